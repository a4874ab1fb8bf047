// The measuring instruments page of a node on a generated region: the parameters with and without
// an instrument, the types of the selected one, and what OK writes into instmeas.
#include "DialogAnswers.h"
#include "RegionFixture.h"
#include "db/CRecordset.h"
#include "semvolt/CurBases.h"
#include "semvolt/Instmeas.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "ui/CPropertySheet.h"
#include "ui/Controls.h"

using namespace semvolt_test;

namespace {

class InstmeasTest : public FullRegionTest {
 protected:
  void SetUp() override {
    FullRegionTest::SetUp();
    if (IsSkipped()) return;  // no server for the bases
    ulm::testing::EnsureUiApp();
    Run("mainsrc",
        "INSERT INTO MetaGlobNam (ClassID, ClassValueID, ClassValue) VALUES (50, 1, 'Давление');"
        "INSERT INTO MetaGlobNam (ClassID, ClassValueID, ClassValue) VALUES (50, 2, 'Температура');"
        "INSERT INTO MetaGlobNam (ClassID, ClassValueID, ClassValue) VALUES (50, 3, 'Расход');"
        "INSERT INTO typmeas (TYPPAR, TYPMEAS, SIGNMEAS) VALUES (1, 1, 'P1');"
        "INSERT INTO typmeas (TYPPAR, TYPMEAS, SIGNMEAS) VALUES (1, 2, 'P2');"
        "INSERT INTO typmeas (TYPPAR, TYPMEAS, SIGNMEAS) VALUES (2, 1, 'T1');"
        "INSERT INTO typmeas (TYPPAR, TYPMEAS, SIGNMEAS) VALUES (2, 2, 'T2')");
    Run("net12", SchemaText("network.sql") +
                     ";INSERT INTO instmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, TYPMEAS, FORMOUT, FORMINP) "
        "VALUES (1, 0, 5, 1, 2, 'out1.frm', 'in1.frm');"
        "INSERT INTO instmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, TYPMEAS, FORMOUT, FORMINP) "
        "VALUES (1, 0, 5, 2, 1, 'out2.frm', 'in2.frm')");
    SetCurBasesCommandLine("");
    ASSERT_EQ(InitCurBases2(0xFFFFFFFFUL, nullptr), 1);
  }
  void TearDown() override {
    DoneCurBases();
    SetCurBasesCommandLine(nullptr);
  }
  // TYPMEAS, FORMOUT and FORMINP of the node's row of a parameter.
  std::string Row(int typpar) {
    CRecordset rs(GetCurDB(4));
    rs.Open(CRecordset::snapshot,
            ("SELECT TYPMEAS, FORMOUT, FORMINP FROM instmeas WHERE PERSON = 1 AND TOBJECT = 0 AND NUMNODE = 5 "
             "AND TYPPAR = " + std::to_string(typpar)).c_str(),
            CRecordset::readOnly);
    if (rs.IsEOF()) return "none";
    std::string out;
    for (short i = 0; i < 3; ++i) {
      CString v;
      rs.GetFieldValue(i, v);
      out += (i ? " " : "") + v.str();
    }
    return out;
  }
};

// Selects the entry of a list whose item data is `data` and tells the page.
void Choose(CWnd* page, int list, int data) {
  auto* box = static_cast<CListBox*>(page->GetDlgItem(list));
  for (int i = 0; i < box->GetCount(); ++i)
    if (int(box->GetItemData(i)) == data) box->SetCurSel(i);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), (LPARAM)box->m_hWnd);
}

int SelectedData(CWnd* page, int list) {
  auto* box = static_cast<CListBox*>(page->GetDlgItem(list));
  int i = box->GetCurSel();
  return i == LB_ERR ? -1 : int(box->GetItemData(i));
}

std::string Text(CWnd* page, int id) {
  CString s;
  page->GetDlgItemText(id, s);
  return s.str();
}

}  // namespace

TEST_F(InstmeasTest, AParameterShownAgainShowsItsStoredValuesBeneathThePagesEdits) {
  std::string listed, out1Back, in1Back, out2, types2Back;
  int type1Back = -2;
  {
    DialogAnswerer answer([&](HWND h) {
      auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(h));
      if (!sheet) return;
      CWnd* page = sheet->GetActivePage();
      if (!page) return;
      auto* have = static_cast<CListBox*>(page->GetDlgItem(8231));
      for (int i = 0; i < have->GetCount(); ++i) {
        CString t;
        have->GetText(i, t);
        listed += t.str() + ";";
      }
      // Parameter 1: another instrument type only.
      Choose(page, 8231, 1);
      Choose(page, 8006, 1);
      // Parameter 2: a new input form only.
      Choose(page, 8231, 2);
      out2 = Text(page, 8034);
      page->SetDlgItemText(8032, "new.frm");
      page->SendMessage(WM_COMMAND, MAKEWPARAM(8035, BN_CLICKED), (LPARAM)page->GetDlgItem(8035)->m_hWnd);
      // Back to parameter 1: its forms are the stored ones, its type the chosen one; the forms
      // applied as shown change nothing.
      Choose(page, 8231, 1);
      out1Back = Text(page, 8034);
      in1Back = Text(page, 8032);
      type1Back = SelectedData(page, 8006);
      page->SendMessage(WM_COMMAND, MAKEWPARAM(8035, BN_CLICKED), (LPARAM)page->GetDlgItem(8035)->m_hWnd);
      // Back to parameter 2: its type is the stored one.
      Choose(page, 8231, 2);
      types2Back = std::to_string(SelectedData(page, 8006));
      sheet->PressButton(PSBTN_OK);
    });
    ulm::testing::MessageBoxAnswerer boxes(IDOK);
    EXPECT_EQ(UstInstmeasPage(1, 0, 5, GetCurDB(0), GetCurDB(4)), 1);
    EXPECT_EQ(boxes.Count(), 0u);
  }
  EXPECT_EQ(listed, "Давление (P2);Температура (T1);");
  EXPECT_EQ(out2, "out2.frm");
  EXPECT_EQ(out1Back, "out1.frm");
  EXPECT_EQ(in1Back, "in1.frm");
  EXPECT_EQ(type1Back, 1);
  EXPECT_EQ(types2Back, "1");
  EXPECT_EQ(Row(1), "1 out1.frm in1.frm");
  EXPECT_EQ(Row(2), "1 out2.frm new.frm");
  EXPECT_EQ(Row(3), "none");
}
