// The pipe section's columns on a shown passport form over the demo town (both engines): material,
// diameter, subtype and wall thickness chosen in turn through the form's change dispatch, with
// the position's outer diameter and the permitted pressure shown locked, and the dimension mode
// switched between the assortment and entered numbers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DemoFormBases.h"
#include "DemoBasesTest.h"
#include "DemoForms.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

class DemoPipeRules : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    demotest::SetFormBases(dlg);
    auto net = [&](const char* sql) { ASSERT_EQ(dlg.m_pDBNet->ExecuteSQLNet(sql), 1) << sql; };
    net("CREATE TABLE rulemat (NAME VARCHAR(20), CODMATP INTEGER)");
    net("INSERT INTO rulemat VALUES ('Сталь', 1)");
    net("INSERT INTO rulemat VALUES ('Полиэтилен', 3)");
    net("CREATE TABLE rulesubtyp (NAMESUB VARCHAR(20), CODMATP INTEGER, SUBTYPP INTEGER, DIAM REAL)");
    net("INSERT INTO rulesubtyp VALUES ('Бесшовная', 1, 1, 100)");
    net("INSERT INTO rulesubtyp VALUES ('Сварная', 1, 2, 100)");
    net("INSERT INTO rulesubtyp VALUES ('ПЭ-100', 3, 1, 100)");
    // The town's assortment at DN 100: seamless steel is position 4 (outer diameter 108; walls
    // 4.5 mm, pipe 41, 1.6 MPa and 6.8 mm, pipe 42, 2.5 MPa), welded steel position 18 (114;
    // pipes 181, 182 alike), polyethylene position 32 (110; walls 6.5 mm, pipe 321, 0.6 MPa and
    // 10 mm, pipe 322, 1.0 MPa).
  }
  void TearDown() override {
    dlg.FreeLists();
    DemoBasesTest::TearDown();
  }
  // Runs act on the shown chamber form whose columns are replaced by a pipe level's.
  void OnPipeForm(const std::function<void()>& act) {
    const auto chambers =
        Sql(File("network.mdb"), "SELECT NUMNODE FROM node WHERE TYPENODE=3 ORDER BY NUMNODE");
    ASSERT_FALSE(chambers.empty());
    dlg.m_nCodProgram = static_cast<BYTE>(demo::kChamberForm);
    dlg.m_sTabl = "node";
    dlg.m_asKeyField[0] = "NUMNODE";
    dlg.m_asKeyVal[0] = chambers[0][0].c_str();
    dlg.m_asKeyIn[0] = chambers[0][0].c_str();
    dlg.m_nKeys = 1;
    bool ran = false;
    ulm::testing::WhenShown(dlg, [&] {
      dlg.DestroyColumns();
      PipeColumns();
      ran = true;
      act();
      dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }
  void PipeColumns() {
    struct Col {
      const char* field;
      BYTE type;
      const char* query;
      BYTE qv;
    };
    const Col cols[] = {{"CODMAT", 5, "rulemat", 2}, {"DIAM", 2, "", 0},
                        {"MODEDEFD", 5, "", 0},      {"SUBTYPP", 5, "rulesubtyp", 3},
                        {"WPIPE", 5, "", 0},         {"WPIPE", 2, "", 0},
                        {"OUTD", 2, "", 0},          {"PPIPE", 2, "", 0}};
    dlg.m_aColLevel.RemoveAll();
    dlg.m_nColCount = 8;
    for (int i = 0; i < 8; ++i) {
      COLDESCR c;
      c.QueryVar = cols[i].query;
      c.NumColQv = cols[i].qv;
      c.Format = "3.1";
      dlg.m_aColLevel.Add(c);
      dlg.m_asColName[i] = cols[i].field;
      dlg.m_abColType[i] = cols[i].type;
      dlg.m_abColCtrl[i] = cols[i].type == 5 ? 4 : 1;
      dlg.m_asColFormat[i] = cols[i].type == 2 ? "%.2f" : "";
      dlg.m_asColVal[i].Empty();
      dlg.m_anColTablId[i] = 1;
      const CRect r(10, 40 + 24 * i, 220, 62 + 24 * i);
      if (cols[i].type == 5)
        ASSERT_TRUE(
            dlg.m_aCombo[i].Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, r, &dlg, dlg.ColCtrlId(i)));
      else
        ASSERT_TRUE(dlg.m_aEdit[i].Create(WS_CHILD | WS_VISIBLE | WS_BORDER, r, &dlg, dlg.ColCtrlId(i)));
    }
    dlg.m_aEdit[1].SetWindowText("100");
    dlg.m_asColVal[1] = "100";
    dlg.m_aCombo[2].AddString("Из сортамента");
    dlg.m_aCombo[2].AddString("Вводом");
    ASSERT_TRUE(dlg.OpenColQueryFilter(0, ""));
    dlg.FillComboCol(0);
    dlg.m_aCombo[0].SetCurSel(-1);
    dlg.m_nTypInp = 2;
    dlg.m_nNumAlg = 1;
    dlg.m_nSystem = 1;
    dlg.m_nFormMode = 0;
    dlg.m_nModeDefD = 2;
    dlg.m_strCodMatP = "1";
    dlg.m_strDiam = "100";
  }
  // Chooses an entry of a column's combo as the user does.
  void Pick(int col, int entry) {
    dlg.m_aCombo[col].SetCurSel(entry);
    dlg.m_abColErr[col] = 0;
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(col), CBN_SELCHANGE), 0);
  }
  std::string Text(int col) {
    CString t;
    if (dlg.m_aCombo[col].m_hWnd) {
      const int sel = dlg.m_aCombo[col].GetCurSel();
      if (sel >= 0) dlg.m_aCombo[col].GetLBText(sel, t);
    } else {
      dlg.m_aEdit[col].GetWindowText(t);
    }
    return t.Trim().str();
  }
  bool On(int col) {
    return (dlg.m_aCombo[col].m_hWnd ? static_cast<CWnd&>(dlg.m_aCombo[col]) : dlg.m_aEdit[col])
               .IsWindowEnabled() != FALSE;
  }
  CInpPaspDlg dlg;
};

}  // namespace

// Assortment mode, then material, subtype and wall in turn: each choice shows the position's outer
// diameter and the wall's pressure locked; entered numbers open them again, and back.
TEST_F(DemoPipeRules, MaterialDiameterSubtypeAndWallAreChosenInTurn) {
  OnPipeForm([&] {
    dlg.m_aCombo[0].SetCurSel(0);
    Pick(2, 0);
    EXPECT_EQ(dlg.m_abColErr[2], 0);
    EXPECT_EQ(dlg.m_nModeDefD, 1);
    EXPECT_EQ(dlg.m_aCombo[3].GetCount(), 2);
    EXPECT_TRUE(On(3));

    Pick(0, 0);
    EXPECT_EQ(dlg.m_abColErr[0], 0);
    EXPECT_EQ(dlg.m_strCodMatP, "1");
    EXPECT_EQ(Text(3), "Бесшовная");
    EXPECT_EQ(dlg.m_nIdSort, 4);
    EXPECT_EQ(Text(6), "108.00");
    EXPECT_FALSE(On(6));
    EXPECT_EQ(Text(4), "4.5");
    EXPECT_EQ(Text(7), "1.60");
    EXPECT_FALSE(On(7));
    EXPECT_TRUE(On(4));
    EXPECT_FALSE(On(5));

    Pick(4, 1);
    EXPECT_EQ(Text(7), "2.50");
    EXPECT_EQ(dlg.m_strIdPipe, "42");

    Pick(3, 1);
    EXPECT_EQ(dlg.m_abColErr[3], 0);
    EXPECT_EQ(dlg.m_strSubTypP, "2");
    EXPECT_EQ(Text(6), "114.00");
    EXPECT_EQ(Text(4), "4.5");  // the new position's first wall
    EXPECT_EQ(Text(7), "1.60");
    EXPECT_EQ(dlg.m_strIdPipe, "181");

    // Another material: its only subtype and position.
    Pick(0, 1);
    EXPECT_EQ(dlg.m_strCodMatP, "3");
    EXPECT_EQ(dlg.m_aCombo[3].GetCount(), 1);
    EXPECT_EQ(Text(6), "110.00");
    EXPECT_EQ(Text(7), "0.60");

    // Entered numbers: the wall number, OUTD and PPIPE open, the subtype and wall lists close.
    Pick(2, 1);
    EXPECT_EQ(dlg.m_nModeDefD, 2);
    EXPECT_FALSE(On(3));
    EXPECT_EQ(dlg.m_aCombo[3].GetCount(), 0);
    EXPECT_FALSE(On(4));
    EXPECT_TRUE(On(5));
    EXPECT_TRUE(On(6));
    EXPECT_TRUE(On(7));
    // A change of the wall list in number mode does nothing.
    EXPECT_TRUE(dlg.ChngPipe(4, "WPIPE"));

    // And back to the assortment: the subtype list of the material again, OUTD and PPIPE locked;
    // the wall in hand is matched in the refilled list again.
    Pick(2, 0);
    EXPECT_EQ(dlg.m_nModeDefD, 1);
    EXPECT_EQ(dlg.m_strIdPipe, "321");
    EXPECT_EQ(dlg.m_aCombo[3].GetCount(), 1);
    EXPECT_FALSE(On(6));
    EXPECT_FALSE(On(7));
  });
}

// A diameter without a position is refused with a message and marks nothing else; a diameter on a
// heat form without a material column is steel.
TEST_F(DemoPipeRules, ADiameterOutsideTheAssortmentIsRefused) {
  OnPipeForm([&] {
    dlg.m_aCombo[0].SetCurSel(0);
    Pick(2, 0);
    Pick(0, 0);
    dlg.m_aEdit[1].SetWindowText("160");
    m_boxes->Clear();
    EXPECT_FALSE(dlg.ChngPipe(1, "DIAM"));
    EXPECT_EQ(dlg.m_strDiam, "160");
    EXPECT_EQ(m_boxes->Count(), 1u);
    m_boxes->Clear();
    dlg.m_aEdit[1].SetWindowText("100");
    EXPECT_TRUE(dlg.ChngPipe(1, "DIAM"));
    EXPECT_EQ(Text(6), "108.00");

    dlg.m_asColName[0] = "MATERIAL";
    dlg.m_nModeDefD = 2;
    dlg.m_strCodMatP = "2";
    EXPECT_TRUE(dlg.ChngPipe(1, "DIAM"));
    EXPECT_EQ(dlg.m_strCodMatP, "1");
    EXPECT_EQ(dlg.m_strMatName, "СТАЛЬ");
  });
}
