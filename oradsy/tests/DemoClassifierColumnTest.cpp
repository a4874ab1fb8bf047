// The demo town's classifier column on a passport form, on both engines: a pipe section's laying,
// a field the meta description gives type 8 (a MetaGlobNam class), shown as the names of its
// class with the stored code chosen, another name chosen as a hand does it, and the code written
// by button 4002, read back apart from our driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoBasesTest.h"
#include "FormActGuard.h"
#include "DemoSiteForms.h"
#include "DemoSqlite.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::WhenShown;

namespace {

class DemoClassifierColumnTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  std::vector<std::vector<std::string>> Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
};

}  // namespace

TEST_F(DemoClassifierColumnTest, ASitesLayingIsChosenByItsNameAndWrittenAsItsCode) {
  // The meta description names the field's classifier: MetaGlobNam class 1.
  EXPECT_EQ(Sql(File("main.mdb"),
                "SELECT MetaField.FieldType, MetaField.ClassID FROM MetaField INNER JOIN MetaTable ON "
                "MetaField.Table_ID = MetaTable.Table_ID AND MetaField.NUMREG = MetaTable.NUMREG WHERE "
                "MetaTable.NUMREG = " +
                    std::to_string(GetCurBaseNum()) +
                    " AND MetaTable.TableName = 'site' AND MetaField.FieldName = 'CODLAYING'"),
            (std::vector<std::vector<std::string>>{{"8", "1"}}));
  const auto site = Net("SELECT NBRANCH, NSITE, CODLAYING FROM site WHERE TFB=1 ORDER BY NBRANCH, NSITE")[0];
  const int stored = std::stoi(site[2]);
  const int chosen = stored == 3 ? 1 : 3;
  CInpPaspDlg form;
  form.m_pDBNet = GetCurDB(CBS_NET);
  form.m_pDBCity = GetCurDB(CBS_CITY);
  form.m_pDBMain = GetCurDB(6);
  form.m_pDBMeta = GetCurDB(CBS_META);
  form.m_pDBNames = GetCurDB(1);
  form.m_nCodProgram = demo::kSiteLayingForm;
  form.m_sTabl = "site";
  const CString keys[3][2] = {{"NBRANCH", site[0].c_str()}, {"TFB", "1"}, {"NSITE", site[1].c_str()}};
  for (int i = 0; i < 3; ++i) {
    form.m_asKeyField[i] = keys[i][0];
    form.m_asKeyVal[i] = keys[i][1];
    form.m_asKeyIn[i] = keys[i][1];
  }
  form.m_nKeys = 3;
  std::vector<std::string> names;
  int shown = -2, type = 0;
  long cls = 0;
  CString value;
  WhenShown(form, [&] {
    const EndOnFatalFailure guard(form);
    ulm::testing::PumpPending();
    const int k = form.FindCol("CODLAYING");
    ASSERT_GE(k, 0);
    type = form.m_abColFldType[k];
    cls = form.m_anColClass[k];
    CComboBox& combo = form.m_aCombo[k];
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      names.push_back(text.Trim().GetString());
    }
    shown = combo.GetCurSel();
    // The name chosen as a hand does it: the selection and its notice.
    combo.SetCurSel(chosen - 1);
    form.SendMessage(WM_COMMAND, MAKEWPARAM(form.ColCtrlId(k), CBN_SELCHANGE), LPARAM(combo.m_hWnd));
    // The rules' access to the column turns the chosen name into its code through the same class.
    form.GetColVal(k, "");
    value = form.m_asColVal[k];
    Click(form.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(form), IDOK);
  EXPECT_EQ(type, 8);
  EXPECT_EQ(cls, 1);
  EXPECT_EQ(names, (std::vector<std::string>{"Подземная канальная", "Подземная бесканальная", "Надземная"}));
  EXPECT_EQ(shown, stored - 1);
  EXPECT_EQ(value, CString(std::to_string(chosen).c_str()));
  EXPECT_EQ(Net("SELECT CODLAYING FROM site WHERE NBRANCH=" + site[0] + " AND TFB=1 AND NSITE=" + site[1]),
            (std::vector<std::vector<std::string>>{{std::to_string(chosen)}}));
  EXPECT_EQ(m_boxes->Count(), 0u);
  form.FreeLists();
}
