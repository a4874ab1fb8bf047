// Test support: a passport form's columns on real controls of a host window offscreen, over the
// demo town's bases opened as current; the columns are torn down between cases of one test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "DemoBasesTest.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

namespace demotest {

// Builds form columns one by one on live controls without running the form itself: the controls
// are members of dlg, but their parent window is host. SetUp opens the bases, hands three of them
// to dlg and creates host; a test then calls MakeColumns and works on dlg directly. Before another
// MakeColumns in the same test, TearDownColumns must run, because the same control objects are
// created again. TearDown does that clearing itself, then destroys host.
class FormColumnsTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so the failure has to
    // be checked here before the bases are used.
    if (HasFatalFailure()) return;
    Open();
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_pDBCity = GetCurDB(CBS_CITY);
    dlg.m_pDBMeta = GetCurDB(CBS_META);
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 700, nullptr,
                              nullptr));
    // Set by hand, as the fixture never creates dlg's own window.
    dlg.m_bInitBegun = 1;
    dlg.m_bEndCreatForm = 1;
  }
  void TearDownColumns() {
    // Goes over all kMaxCols slots, not m_nColCount: an assertion failing midway through
    // MakeColumns leaves controls behind before the count is set.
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
  // A failed statement returns only from Exec; the calling test goes on unless it checks
  // HasFatalFailure.
  void Exec(const CString& sql) { ASSERT_EQ(dlg.m_pDBNet->ExecuteSQLNet(sql), 1) << sql.str(); }
  // The columns, each with the control of its kind: 4 a combo filled from `query`, 18 a real
  // number (8.2), 19 a date, 9 a button, 2 a check box, any other a text edit holding "текст".
  void MakeColumns(const std::vector<std::pair<const char*, BYTE>>& cols, const char* query) {
    // TearDownColumns leaves this array filled, so it is emptied here to keep entry k matching
    // column k.
    dlg.m_aColLevel.RemoveAll();
    for (size_t k = 0; k < cols.size(); ++k) {
      const int i = static_cast<int>(k);
      COLDESCR c;
      c.QueryVar = query;
      c.NumColQv = 2;
      dlg.m_aColLevel.Add(c);
      dlg.m_asColName[i] = cols[k].first;
      dlg.m_abColCtrl[i] = cols[k].second;
      dlg.m_asColVal[i].Empty();
      // Rows are 24 high at a step of 26: column 2 spans 62 to 86 and column 3 starts at 88.
      const CRect r(10, 10 + 26 * i, 200, 34 + 26 * i);
      const UINT id = dlg.ColCtrlId(i);
      if (cols[k].second == 4) {
        ASSERT_TRUE(dlg.m_aCombo[i].Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, r, &host, id));
      } else if (cols[k].second == 18) {
        dlg.m_abColType[i] = 2;
        dlg.m_asColFormat[i] = "%.2f";
        dlg.m_asColMask[i] = "8.2";
        dlg.m_aEditReal[i].m_bNegative = 1;
        ASSERT_TRUE(dlg.m_aEditReal[i].Create(WS_CHILD | WS_VISIBLE | WS_BORDER, r, &host, id));
        dlg.m_aEditReal[i].SetFormat("8.2");
      } else if (cols[k].second == 19) {
        ASSERT_TRUE(dlg.m_aDateTime[i].Create(WS_CHILD | WS_VISIBLE | DTS_UPDOWN, r, &host, id));
        dlg.SetColDate(i, "2020-05-06 07:08");
      } else if (cols[k].second == 9) {
        ASSERT_TRUE(dlg.m_aBrowse[i].Create("...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r, &host, id));
      } else if (cols[k].second == 2) {
        ASSERT_TRUE(
            dlg.m_aCheck[i].Create(cols[k].first, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, r, &host, id));
      } else {
        ASSERT_TRUE(dlg.m_aEdit[i].Create(WS_CHILD | WS_VISIBLE | WS_BORDER, r, &host, id));
        dlg.m_aEdit[i].SetWindowText("текст");
      }
    }
    dlg.m_nColCount = static_cast<int>(cols.size());
    // Combos are filled in a second pass, once all the controls exist and the count is set.
    for (int i = 0; i < dlg.m_nColCount; ++i)
      if (dlg.m_abColCtrl[i] == 4) {
        ASSERT_TRUE(dlg.OpenColQueryFilter(i, ""));
        dlg.FillComboCol(i);
      }
  }
  CWnd host;
  CInpPaspDlg dlg;
};

}  // namespace demotest
