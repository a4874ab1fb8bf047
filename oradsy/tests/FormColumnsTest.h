// Test support: a passport form's columns on real controls of a host window offscreen, over the
// demo town's bases opened as current; the columns are torn down between cases of one test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "DemoBasesTest.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

namespace demotest {

class FormColumnsTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_pDBCity = GetCurDB(CBS_CITY);
    dlg.m_pDBMeta = GetCurDB(CBS_META);
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 700, nullptr,
                              nullptr));
    dlg.m_bInitBegun = 1;
    dlg.m_bEndCreatForm = 1;
  }
  void TearDownColumns() {
    for (int k = 0; k < CInpPaspDlg::kMaxCols; ++k) {
      for (CWnd* w : std::initializer_list<CWnd*>{&dlg.m_aCombo[k], &dlg.m_aEdit[k], &dlg.m_aCheck[k],
                                                  &dlg.m_aEditReal[k], &dlg.m_aBrowse[k], &dlg.m_aDateTime[k],
                                                  &dlg.m_aStatic[k]})
        if (w->m_hWnd) w->DestroyWindow();
      dlg.m_abColType[k] = 0;
      dlg.m_asColFormat[k].Empty();
      dlg.m_asColVal[k].Empty();
      dlg.m_asColLabel[k].Empty();
      dlg.m_anColTablId[k] = 0;
      dlg.m_abColErr[k] = 0;
    }
    dlg.m_nColCount = 0;
  }
  void TearDown() override {
    TearDownColumns();
    if (host.m_hWnd) host.DestroyWindow();
    dlg.FreeLists();
    DemoBasesTest::TearDown();
  }
  void Exec(const CString& sql) { ASSERT_EQ(dlg.m_pDBNet->ExecuteSQLNet(sql), 1) << sql.str(); }
  CWnd host;
  CInpPaspDlg dlg;
};

}  // namespace demotest
