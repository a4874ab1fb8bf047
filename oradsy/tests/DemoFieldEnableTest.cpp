// The regulator, consumer and source rules of the passport form and the enabling pass of a shown
// level, on real controls of a window offscreen over the demo town's bases (both engines): each
// choice goes through the form's change dispatch as a selection change of its combo, each form
// type's first pass gives its map of enabled columns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FormColumnsTest.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

// A column of the fixture form: its field and control kind (1 text, 2 check, 4 combo of the
// codes 0-6 in order, 18 real number).
struct Col {
  const char* field;
  BYTE ctrl;
};

class DemoFieldEnable : public FormColumnsTest {
 protected:
  void SetUp() override {
    FormColumnsTest::SetUp();
    if (HasFatalFailure()) return;
    Exec("CREATE TABLE enablecodes (NAME VARCHAR(20), CODE INTEGER)");
    const char* names[] = {"Ноль", "Один", "Два", "Три", "Четыре", "Пять", "Шесть"};
    for (int code = 0; code < 7; ++code) {
      CString row;
      row.Format("INSERT INTO enablecodes VALUES ('%s', %d)", names[code], code);
      Exec(row);
    }
  }
  // The form's columns; a combo is filled from `query` with its first entry chosen, a number
  // column shows `number` (empty: nothing).
  void Columns(std::vector<Col> cols, const char* query = "enablecodes", const char* number = "") {
    TearDownColumns();
    std::vector<std::pair<const char*, BYTE>> kinds;
    for (const Col& c : cols) kinds.emplace_back(c.field, c.ctrl);
    MakeColumns(kinds, query);
    if (HasFatalFailure()) return;
    for (int i = 0; i < dlg.m_nColCount; ++i) {
      dlg.m_asColLabel[i] = dlg.m_asColName[i];
      dlg.m_anColTablId[i] = 1;
      const CRect r(210, 10 + 26 * i, 400, 34 + 26 * i);
      ASSERT_TRUE(dlg.m_aStatic[i].Create(dlg.m_asColName[i], WS_CHILD | WS_VISIBLE, r, &host,
                                          CInpPaspDlg::ColCaptionIdAt(i)));
      switch (dlg.m_abColCtrl[i]) {
        case 4:
          dlg.m_abColType[i] = 5;
          dlg.m_aCombo[i].EnableWindow(TRUE);
          break;
        case 18:
          dlg.SetColNumber(i, number);
          dlg.m_asColVal[i] = dlg.GetColNumber(i);
          break;
        case 1:
          dlg.m_asColVal[i] = "текст";
          break;
        default:
          break;
      }
    }
  }
  // The entry of the code chosen in column `field` (the combo's own state, no rule).
  void Set(const char* field, int code) {
    const int k = dlg.FindCol(field);
    ASSERT_GE(k, 0) << field;
    dlg.m_aCombo[k].SetCurSel(code);
    dlg.m_asColVal[k].Format("%d", code);
  }
  // The code chosen through the form's change dispatch.
  void Choose(const char* field, int code) {
    Set(field, code);
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(dlg.FindCol(field)), CBN_SELCHANGE), 0);
  }
  void Type(const char* field, const char* text) {
    const int k = dlg.FindCol(field);
    ASSERT_GE(k, 0) << field;
    dlg.SetColNumber(k, text);
    dlg.m_asColVal[k] = dlg.GetColNumber(k);
  }
  // A column's state: "on"/"off"; a combo's choice as "=code", a number's text as "=text", a
  // text edit with text "*".
  std::string State(const char* field) { return StateAt(dlg.FindCol(field)); }
  std::string StateAt(int k) {
    if (k < 0) return "?";
    const BYTE ctrl = dlg.m_abColCtrl[k];
    CWnd& w = ctrl == 4    ? static_cast<CWnd&>(dlg.m_aCombo[k])
              : ctrl == 2  ? static_cast<CWnd&>(dlg.m_aCheck[k])
              : ctrl == 18 ? static_cast<CWnd&>(dlg.ColEdit(k))
                           : static_cast<CWnd&>(dlg.m_aEdit[k]);
    std::string s = w.IsWindowEnabled() ? "on" : "off";
    if (ctrl == 4 && dlg.m_aCombo[k].GetCurSel() >= 0) s += "=" + std::to_string(dlg.m_aCombo[k].GetCurSel());
    if (ctrl == 18) {
      const CString text = dlg.GetColNumber(k);
      if (!text.IsEmpty()) s += "=" + text.str();
    }
    if (ctrl == 1) {
      CString text;
      dlg.m_aEdit[k].GetWindowText(text);
      if (!text.IsEmpty()) s += "*";
    }
    return s;
  }
  std::string States(std::vector<const char*> fields) {
    std::string s;
    for (const char* f : fields) s += (s.empty() ? "" : " ") + State(f);
    return s;
  }
  void ExpectBox(const char* text) {
    EXPECT_TRUE(m_boxes->Shown(text)) << text;
    m_boxes->Clear();
  }
};

}  // namespace

// The regulator's state gives its value: 1 a positive value open for entry (an opening 0 or -1
// becomes 1), 2 and 3 the values 0 and -1 closed; a value of 0 under state 1 is refused.
TEST_F(DemoFieldEnable, ARegulatorsStateGivesItsValue) {
  Columns({{"TYPREG", 4}, {"SOSTREG", 4}, {"REGVAL", 18}, {"DIAMREG", 18}, {"RESREG", 18}});
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = 8;
  dlg.m_fRegValOld = -1;
  struct Step {
    int state;
    const char* want;
    float value;
  };
  const Step steps[] = {{1, "on=1.00", 1}, {2, "off", 0}, {3, "off", -1}, {1, "on=1.00", 1}};
  for (const Step& s : steps) {
    Choose("SOSTREG", s.state - 1);  // the states 1, 2, 3 are the entries from the first
    EXPECT_EQ(State("REGVAL"), s.want) << s.state;
    EXPECT_EQ(dlg.m_fRegVal, s.value) << s.state;
    EXPECT_EQ(dlg.m_bRegValNeeded, s.state == 1 ? 1 : 0);
  }
  EXPECT_EQ(dlg.m_nStateObj, 1);
  dlg.m_nStateObj = 1;
  dlg.ApplySostReg();
  Type("REGVAL", "0");
  EXPECT_FALSE(dlg.ChngTypReg(dlg.FindCol("REGVAL"), "REGVAL"));
  ExpectBox("больше нуля");
  Type("REGVAL", "2.5");
  EXPECT_TRUE(dlg.ChngTypReg(dlg.FindCol("REGVAL"), "REGVAL"));
  EXPECT_EQ(m_boxes->Count(), 0u);

  // An existing regulator's own value stays under state 1.
  dlg.m_fRegValOld = 3.5f;
  dlg.m_fRegVal = 3.5f;
  dlg.m_nStateObj = 1;
  dlg.ApplySostReg();
  EXPECT_EQ(State("REGVAL"), "on=3.50");
  // The value is a stored one: a person who sees it in tenths sees it so.
  dlg.m_anColUnit[dlg.FindCol("REGVAL")] = 7;
  dlg.m_afMeasCoef[7] = 0.1f;
  dlg.ApplySostReg();
  EXPECT_EQ(State("REGVAL"), "on=35.00");
  dlg.m_anColUnit[dlg.FindCol("REGVAL")] = 0;
}

// The resistance the diameter gives reaches the number its edit holds, which the finish writes,
// in the exponent edit as in the real edit.
TEST_F(DemoFieldEnable, ARegulatorsComputedResistanceIsTheNumberItsEditHolds) {
  for (bool exponent : {false, true}) {
    SCOPED_TRACE(exponent);
    Columns({{"DIAMREG", 18}, {"RESREG", 18}});
    dlg.m_nTypInp = 1;
    dlg.m_nNumAlg = 8;
    const int res = dlg.FindCol("RESREG");
    if (exponent) {
      const CRect r(10, 36, 200, 60);
      dlg.m_aEditReal[res].DestroyWindow();
      dlg.m_asColMask[res] = "10.4E";
      dlg.m_asColFormat[res] = "%.4e";
      dlg.m_editRealE.m_bNegative = 1;
      ASSERT_TRUE(dlg.m_editRealE.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, r, &host, dlg.ColCtrlId(res)));
      dlg.m_editRealE.SetFormat(dlg.m_asColMask[res]);
    }
    Type("RESREG", "7");
    Type("DIAMREG", "2");
    EXPECT_TRUE(dlg.ChngTypReg(dlg.FindCol("DIAMREG"), "DIAMREG"));
    EXPECT_DOUBLE_EQ(std::atof(dlg.GetColNumber(res)), 6250.0) << dlg.GetColNumber(res).str();
    if (exponent) dlg.m_editRealE.DestroyWindow();
  }
}

// The diameter gives the resistance 100000 / d^4 (10 → 10); 0 or less is refused and the
// resistance stays. The type names the value's unit; mode 2 of a fixed state holds state 2.
TEST_F(DemoFieldEnable, ARegulatorsDiameterTypeAndModeRules) {
  Columns({{"TYPREG", 4}, {"MODEREG", 4}, {"SOSTREG", 4}, {"REGVAL", 18}, {"DIAMREG", 18}, {"RESREG", 18}});
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = 8;
  const int diam = dlg.FindCol("DIAMREG");
  Type("DIAMREG", "10");
  dlg.m_bRegResEntered = 1;
  EXPECT_TRUE(dlg.ChngTypReg(diam, "DIAMREG"));
  EXPECT_EQ(State("RESREG"), "on=10.00");
  EXPECT_DOUBLE_EQ(dlg.m_dRegDiamFactor, 10.0);
  EXPECT_EQ(dlg.m_bRegResEntered, 0);
  Type("DIAMREG", "2");
  EXPECT_TRUE(dlg.ChngTypReg(diam, "DIAMREG"));
  EXPECT_EQ(State("RESREG"), "on=6250.00");
  // The rule takes the stored diameter and gives the stored resistance: a person who sees the
  // diameter in tens and the resistance in tenths types 1 for 10 and sees 10 as 100.
  dlg.m_anColUnit[diam] = 7;
  dlg.m_afMeasCoef[7] = 10.0f;
  dlg.m_anColUnit[dlg.FindCol("RESREG")] = 8;
  dlg.m_afMeasCoef[8] = 0.1f;
  Type("DIAMREG", "1");
  EXPECT_TRUE(dlg.ChngTypReg(diam, "DIAMREG"));
  EXPECT_EQ(State("RESREG"), "on=100.00");
  EXPECT_DOUBLE_EQ(dlg.m_dRegDiamFactor, 10.0);
  dlg.m_anColUnit[diam] = dlg.m_anColUnit[dlg.FindCol("RESREG")] = 0;
  Type("DIAMREG", "2");
  EXPECT_TRUE(dlg.ChngTypReg(diam, "DIAMREG"));
  for (const char* d : {"0", "-3"}) {
    Type("DIAMREG", d);
    EXPECT_FALSE(dlg.ChngTypReg(diam, "DIAMREG")) << d;
    ExpectBox("Диаметр регулятора");
    EXPECT_EQ(State("RESREG"), "on=6250.00") << d;
  }

  dlg.m_asMeasName[1] = "м";
  dlg.m_asMeasName[2] = "кгс/см2";
  Choose("TYPREG", 2);  // entry 2: type 3
  EXPECT_EQ(dlg.m_nTypReg, 3);
  CString label;
  dlg.m_aStatic[dlg.FindCol("REGVAL")].GetWindowText(label);
  EXPECT_EQ(label, "REGVAL (м)");
  Choose("TYPREG", 0);
  dlg.m_aStatic[dlg.FindCol("REGVAL")].GetWindowText(label);
  EXPECT_EQ(label, "REGVAL (кгс/см2)");

  dlg.m_bRegStateFixed = 1;
  Set("SOSTREG", 0);
  Choose("MODEREG", 2);
  EXPECT_EQ(dlg.m_nModeReg, 2);
  EXPECT_EQ(State("SOSTREG"), "on=1");
  EXPECT_EQ(dlg.m_nStateObj, 2);
  EXPECT_EQ(State("REGVAL"), "off");
  Choose("SOSTREG", 0);
  ExpectBox("только в состоянии 2");
  EXPECT_EQ(dlg.m_nStateObj, 1);
  EXPECT_FALSE(dlg.ChngTypReg(dlg.FindCol("SOSTREG"), "SOSTREG"));
  ExpectBox("только в состоянии 2");
}

// The branches of the chosen node: a node with branches lists them with the regulator's own
// chosen; a node whose query gives none leaves the list empty and fails; the existing regulator's
// list is filled as the form opens. A source's operation kind follows its WHATW entry.
TEST_F(DemoFieldEnable, TheBranchChoiceFollowsTheChosenNode) {
  Exec("CREATE TABLE regbranch (NAME VARCHAR(20), NBRANCH INTEGER, NUMNODE INTEGER, WHEREBR INTEGER)");
  Exec("INSERT INTO regbranch VALUES ('Ветвь 11', 11, 5, 1)");
  Exec("INSERT INTO regbranch VALUES ('Ветвь 12', 12, 5, 2)");
  Exec("INSERT INTO regbranch VALUES ('Ветвь 13', 13, 5, 1)");
  Exec("INSERT INTO regbranch VALUES ('Ветвь 21', 21, 7, 2)");
  Exec("INSERT INTO regbranch VALUES ('Ветвь 31', 31, 11, 1)");
  Columns({{"NUMNODE", 4}, {"NBRANCH", 4}}, "regbranch");
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = 9;
  dlg.m_nTypReg = 4;
  dlg.m_nFormMode = 1;
  dlg.m_nRegBranch = 12;
  dlg.m_strChosenNode = "5";
  ASSERT_EQ(dlg.FillDepCombos(1), 1);
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 3);
  EXPECT_EQ(dlg.m_aCombo[1].GetCurSel(), 1);
  EXPECT_EQ(m_boxes->Count(), 0u);
  EXPECT_EQ(dlg.m_asColVal[1], "Ветвь 12");

  // Another node chosen: its branches, none matching the old name.
  dlg.m_strChosenNode = "7";
  EXPECT_TRUE(dlg.ChngNumNode(1));
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 1);
  EXPECT_EQ(dlg.m_aCombo[1].GetCurSel(), -1);
  dlg.m_strChosenNode = "9";
  EXPECT_FALSE(dlg.ChngNumNode(1));
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 0);
  EXPECT_EQ(dlg.m_abColQueryOpen[1], 0);
  dlg.m_strChosenNode = "5 OR 1=1";
  EXPECT_FALSE(dlg.ChngNumNode(1));
  dlg.m_strChosenNode.Empty();
  EXPECT_TRUE(dlg.ChngNumNode(1));
  // A type without a controlled branch, or a new regulator, is not refilled by the dependency.
  dlg.m_strChosenNode = "5";
  dlg.m_nTypReg = 2;
  ASSERT_EQ(dlg.FillDepCombos(1), 1);
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 0);

  // A node chosen on the new regulator's form refills the branches after it.
  dlg.m_nTypReg = 5;
  dlg.m_nFormMode = 0;
  dlg.m_nNumAlg2 = 9;
  const int node = 0;
  ASSERT_GE(dlg.m_aCombo[node].SelectString(-1, "Ветвь 21"), 0);
  dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(node), CBN_SELCHANGE), 0);
  EXPECT_EQ(dlg.m_strChosenNode, "21");
  EXPECT_EQ(dlg.m_abColErr[node], 1);  // node 21 has no branch here
  // The form's one level: a finishing refused while the node is, and the form ends once it is taken.
  dlg.m_nLevels = dlg.m_nSubLevels = 1;
  dlg.m_abLevel[0] = dlg.m_nLevel;
  dlg.m_abSubLevel[0] = dlg.m_nSubLevel;
  dlg.m_anColTablId[0] = dlg.m_anColTablId[1] = 0;  // the columns are the form's own, written nowhere
  dlg.m_nModalResult = 0;
  dlg.OnButfin();
  EXPECT_EQ(dlg.m_nModalResult, 0);
  ExpectBox("номер ветви");
  // A node with branches chosen afterwards is taken, and the column is clear again.
  ASSERT_GE(dlg.m_aCombo[node].SelectString(-1, "Ветвь 11"), 0);
  dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(node), CBN_SELCHANGE), 0);
  EXPECT_EQ(dlg.m_abColErr[node], 0);
  // With its branch chosen the form finishes.
  ASSERT_EQ(dlg.m_aCombo[1].GetCount(), 1);
  dlg.m_aCombo[1].SetCurSel(0);
  dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(1), CBN_SELCHANGE), 0);
  EXPECT_EQ(dlg.m_abColErr[1], 0);
  dlg.OnButfin();
  EXPECT_EQ(dlg.m_bFinErr, 0);
  EXPECT_EQ(dlg.m_nModalResult, IDCANCEL);
  EXPECT_EQ(dlg.m_strChosenNode, "11");
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 1);
  TearDownColumns();

  Columns({{"WHATW", 4}});
  dlg.m_nNumAlg = 5;
  dlg.m_sSiteTabl = "source";
  struct Case {
    int entry;
    BYTE what;
  };
  dlg.m_nWhat = 0;
  for (const Case& c : {Case{1, 2}, Case{0, 1}, Case{4, 1}}) {
    Choose("WHATW", c.entry);
    EXPECT_EQ(dlg.m_nWhat, c.what) << c.entry;
  }
}

// A text the finishing refused and then corrected is finished afresh: the form ends.
TEST_F(DemoFieldEnable, ACorrectedTextIsFinishedAgain) {
  Columns({{"COSINUSFI", 1}});
  dlg.m_nTypInp = 5;
  dlg.m_nSystem = 5;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 4;
  dlg.m_nFormMode = 1;
  dlg.m_nLevels = dlg.m_nSubLevels = 1;
  dlg.m_abLevel[0] = dlg.m_nLevel;
  dlg.m_abSubLevel[0] = dlg.m_nSubLevel;
  dlg.m_anColTablId[0] = 0;  // the column is the form's own, written nowhere
  auto type = [&](const char* text) {
    dlg.m_aEdit[0].SetWindowText(text);
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(0), EN_CHANGE), 0);
  };
  type("1.5");
  dlg.m_nModalResult = 0;
  dlg.OnButfin();
  EXPECT_EQ(dlg.m_bFinErr, 0);
  EXPECT_EQ(dlg.m_nModalResult, 0);
  EXPECT_EQ(dlg.m_abColErr[0], 1);
  EXPECT_EQ(m_boxes->Count(), 1u);
  m_boxes->Clear();
  // Finished again unchanged, the rule refuses it again and says so (it was passed over, and the
  // finish refused without a word).
  dlg.OnButfin();
  EXPECT_EQ(dlg.m_nModalResult, 0);
  EXPECT_EQ(m_boxes->Count(), 1u);
  m_boxes->Clear();
  type("0.85");
  EXPECT_EQ(dlg.m_abColErr[0], 0);
  dlg.OnButfin();
  EXPECT_EQ(dlg.m_bFinErr, 0);
  EXPECT_EQ(dlg.m_nModalResult, IDCANCEL);
  EXPECT_EQ(m_boxes->Count(), 0u);
  TearDownColumns();
}

// A column a rule has marked in error keeps the form from finishing, but on a site's form of the
// first three algorithms, whose finish clears the mark; an equipment form clears nothing.
TEST_F(DemoFieldEnable, AColumnInErrorStopsTheFinishButOnASitesFirstAlgorithms) {
  struct Case {
    BYTE typInp, numAlg;
    bool finishes;
  } cases[] = {{3, 1, false}, {3, 4, false}, {1, 1, false}, {2, 4, false}, {2, 1, true}, {2, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.typInp) << "/" << int(c.numAlg));
    Columns({{"PRIMNOTE", 1}});
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg = dlg.m_nNumAlg2 = c.numAlg;
    dlg.m_nFormMode = 1;
    dlg.m_nLevels = dlg.m_nSubLevels = 1;
    dlg.m_abLevel[0] = dlg.m_nLevel;
    dlg.m_abSubLevel[0] = dlg.m_nSubLevel;
    dlg.m_anColTablId[0] = 0;  // the column is the form's own, written nowhere
    dlg.m_abColErr[0] = 1;
    dlg.m_nModalResult = 0;
    dlg.OnButfin();
    EXPECT_EQ(dlg.m_nModalResult, c.finishes ? IDCANCEL : 0);
    EXPECT_EQ(dlg.m_bFinErr, c.finishes ? 0 : 1);
    m_boxes->Clear();
    TearDownColumns();
  }
}

// A consumer's heating mode 3 under given loads of a heat post 1 or 2 is refused and the mode
// before comes back with its columns; a maximum below the actual load is shown and stands.
TEST_F(DemoFieldEnable, AConsumersModeAndMaximumRules) {
  Columns({{"MODEHEAT", 4}, {"LOADH", 18}, {"QHMAX", 18}, {"QHFACT", 18}, {"GH", 18}}, "enablecodes", "5");
  dlg.m_nTypInp = 5;
  dlg.m_nSystem = 1;
  dlg.m_nNumAlg = 11;
  dlg.m_nFormMode = 1;
  dlg.m_sTabl = "consumer";
  dlg.m_nCodHPost = 2;
  dlg.m_nCodGivLoad = 1;
  dlg.m_nModeHeat = 1;
  Choose("MODEHEAT", 3);
  EXPECT_EQ(m_boxes->Count(), 0u);
  EXPECT_EQ(dlg.m_nModeHeat, 3);
  EXPECT_EQ(States({"LOADH", "QHMAX", "QHFACT", "GH"}), "off=5.00 on=5.00 on=5.00 off");
  dlg.m_nCodGivLoad = 2;
  Choose("MODEHEAT", 2);
  EXPECT_EQ(dlg.m_nModeHeat, 2);
  EXPECT_EQ(m_boxes->Count(), 0u);
  Choose("MODEHEAT", 3);
  ExpectBox("При заданных нагрузках");
  EXPECT_EQ(dlg.m_nModeHeat, 2);
  EXPECT_EQ(State("MODEHEAT"), "on=2");
  EXPECT_EQ(dlg.m_asColVal[0], "2");
  EXPECT_EQ(dlg.m_abColErr[0], 0);
  dlg.m_nCodHPost = 3;
  Choose("MODEHEAT", 0);
  EXPECT_EQ(States({"LOADH", "QHMAX", "QHFACT", "GH"}), "off off off off");

  Columns({{"MODEHEAT", 4}, {"QHMAX", 18}, {"QHFACT", 18}}, "enablecodes", "5");
  Set("MODEHEAT", 1);
  Type("QHMAX", "4");
  EXPECT_TRUE(dlg.ChngConsumer(1, "QHMAX"));
  ExpectBox("меньше фактической");
  EXPECT_FLOAT_EQ(dlg.m_fQhMax, 4);
  EXPECT_EQ(State("QHMAX"), "on=4.00");
  Type("QHMAX", "6");
  EXPECT_TRUE(dlg.ChngConsumer(1, "QHMAX"));
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The hot-water scheme: CLOADLIN outside 0-1 refused; CODSYSTH 1 closes the open scheme and
// zeroes the circulation load; 2 with scheme 2 gives LOADCIRC by the load it follows: the
// consumer's own factor, the comparison's factor, or 0.2 for a new consumer whose comparison has 0.
TEST_F(DemoFieldEnable, TheHotWaterSchemeGivesTheCirculationLoad) {
  const std::vector<Col> cols = {{"MODEHW", 4},     {"CODSYSTH", 4}, {"CODSCHHWOP", 4}, {"CODSCHHW", 4},
                                 {"CLOADLIN", 18},  {"QHWMAX", 18},  {"QHWFACT", 18},   {"LOADCIRC", 18},
                                 {"CLDCIRC", 18}};
  Columns(cols, "enablecodes", "");
  dlg.m_nTypInp = 5;
  dlg.m_nSystem = 1;
  dlg.m_nNumAlg = 12;
  dlg.m_sTabl = "consumer";
  const int lin = dlg.FindCol("CLOADLIN");
  for (auto [text, ok] : {std::pair<const char*, bool>{"1.5", false}, {"-0.1", false}, {"0", true}, {"1", true}}) {
    Type("CLOADLIN", text);
    EXPECT_EQ(dlg.ChngConsumer(lin, "CLOADLIN") != FALSE, ok) << text;
    if (!ok) ExpectBox("от 0 до 1");
  }

  struct Case {
    const char* name;
    BYTE formMode;
    BYTE hasComparFactor;
    float comparFactor, ownFactor;
    const char* want;  // LOADCIRC CLDCIRC
  };
  const Case cases[] = {
      {"own factor", 1, 0, 0, 0.5f, "on=20.00 on=1.00"},
      {"comparison's factor", 1, 1, 0.25f, 0, "off=10.00 on=1.00"},
      {"new, comparison 0", 0, 1, 0, 0, "on=8.00 on=1.00"},
      {"existing, comparison 0", 1, 1, 0, 0, "on=3.00 on=1.00"},
  };
  for (const Case& c : cases) {
    Columns(cols, "enablecodes", "1");
    Type("QHWMAX", "40");
    Type("LOADCIRC", "3");
    dlg.m_nFormMode = c.formMode;
    dlg.m_bHasCLoadCirc = c.hasComparFactor;
    dlg.m_fCLoadCirc = c.comparFactor;
    dlg.m_fCldCirc = c.ownFactor;
    dlg.m_nCodSysTh = 1;
    dlg.m_nCodSchHwOp = 2;
    Set("MODEHW", 2);
    Set("CODSCHHWOP", 2);
    Choose("CODSYSTH", 2);
    EXPECT_EQ(dlg.m_nCodSysTh, 2) << c.name;
    EXPECT_EQ(dlg.m_nCodSchHwOp, 2) << c.name;
    EXPECT_EQ(States({"CODSCHHWOP", "CODSCHHW", "CLOADLIN"}), "on=2 off on=1.00") << c.name;
    dlg.m_nModeHw = 2;
    dlg.m_fQhwBase = 40;
    dlg.EnableConsScheme();
    EXPECT_EQ(States({"LOADCIRC", "CLDCIRC"}), c.want) << c.name;
  }
  // With the consumer's own factor a changed factor follows at once.
  Columns(cols, "enablecodes", "1");
  Set("MODEHW", 2);
  Type("QHWMAX", "40");
  dlg.m_bHasCLoadCirc = 0;
  dlg.m_nCodSysTh = 2;
  dlg.m_nCodSchHwOp = 2;
  Type("CLDCIRC", "0.1");
  EXPECT_TRUE(dlg.ChngConsumer(dlg.FindCol("CLDCIRC"), "CLDCIRC"));
  EXPECT_EQ(State("LOADCIRC"), "on=4.00");
  // The comparison's factor follows the hot-water maximum.
  dlg.m_bHasCLoadCirc = 1;
  dlg.m_fCLoadCirc = 0.5f;
  Type("QHWMAX", "30");
  EXPECT_TRUE(dlg.ChngConsumer(dlg.FindCol("QHWMAX"), "QHWMAX"));
  EXPECT_EQ(State("LOADCIRC"), "on=15.00");
  // A person who sees the hot-water maximum in thousands and the circulation load in units: the
  // load follows the stored maximum.
  const int qhwmax = dlg.FindCol("QHWMAX");
  dlg.m_anColUnit[qhwmax] = 7;
  dlg.m_afMeasCoef[7] = 1000.0f;
  Type("QHWMAX", "0.03");
  EXPECT_TRUE(dlg.ChngConsumer(qhwmax, "QHWMAX"));
  EXPECT_EQ(State("LOADCIRC"), "on=15.00");
  dlg.m_anColUnit[qhwmax] = 0;

  // CODSYSTH 1: the open scheme becomes 1 and closes, the circulation load is 0.0 and closed.
  Set("CODSCHHWOP", 2);
  Choose("CODSYSTH", 1);
  EXPECT_EQ(dlg.m_nCodSysTh, 1);
  EXPECT_EQ(dlg.m_nCodSchHwOp, 1);
  EXPECT_EQ(States({"CODSCHHWOP", "CODSCHHW", "LOADCIRC", "CLDCIRC"}), "off on=0 off=0.0 off=0.0");
  EXPECT_EQ(dlg.GetFieldVal("CONSUMER", "LOADCIRC"), "0.0");
  EXPECT_EQ(dlg.m_fLoadCirc, 0);
}

// The enabling pass of a consumer's load pages: mode 0 closes and empties every column after the
// mode; 4 clears the maximum and actual load (an existing consumer's heating keeps them, closed);
// another mode clears the graph's load; given loads close the maximum and actual load.
TEST_F(DemoFieldEnable, TheFirstPassOfAConsumersLoadPages) {
  struct Case {
    BYTE alg;
    const char* mode;
    BYTE value, formMode, hpost, given;
    const char* want;  // the columns after the mode: load, maximum, actual, graph
  };
  const Case cases[] = {
      {11, "MODEHEAT", 0, 1, 3, 1, "off off off off"},
      {11, "MODEHEAT", 4, 1, 3, 1, "off=5.00 off=5.00 off=5.00 on=5.00"},
      {11, "MODEHEAT", 4, 0, 3, 1, "off=5.00 off off on=5.00"},
      {11, "MODEHEAT", 1, 1, 3, 1, "off=5.00 on=5.00 on=5.00 off"},
      {11, "MODEHEAT", 1, 1, 2, 2, "off=5.00 off=5.00 off=5.00 off"},
      {12, "MODEHW", 4, 1, 3, 1, "off=5.00 off off on=5.00"},
      {12, "MODEHW", 4, 0, 3, 1, "off=5.00 off off on=5.00"},
      {14, "MODEV", 0, 0, 3, 1, "off off off off"},
      {14, "MODEV", 2, 0, 3, 1, "off=5.00 on=5.00 on=5.00 off"},
  };
  for (const Case& c : cases) {
    const std::string m = c.mode;
    const std::string suffix = m == "MODEHEAT" ? "H" : m == "MODEHW" ? "HW" : "V";
    const std::string load = "LOAD" + suffix, max = "Q" + suffix + "MAX", fact = "Q" + suffix + "FACT",
                      graph = suffix == "V" ? "GHV" : "G" + suffix;
    Columns({{c.mode, 4}, {load.c_str(), 18}, {max.c_str(), 18}, {fact.c_str(), 18}, {graph.c_str(), 18}},
            "enablecodes", "5");
    dlg.m_nTypInp = 5;
    dlg.m_nSystem = 1;
    dlg.m_nNumAlg = c.alg;
    dlg.m_nFormMode = c.formMode;
    dlg.m_nCodHPost = c.hpost;
    dlg.m_nCodGivLoad = c.given;
    dlg.m_nModeHeat = dlg.m_nModeHw = dlg.m_nModeV = c.value;
    dlg.m_nCodSysTh = 1;
    dlg.EnableByVals();
    EXPECT_EQ(States({load.c_str(), max.c_str(), fact.c_str(), graph.c_str()}), c.want)
        << c.mode << " " << int(c.value) << " mode " << int(c.formMode);
    EXPECT_EQ(dlg.m_bKeepUseSel, 0);
  }

  // COEFEL: a scheme other than 1 shows 0, closed.
  Columns({{"COEFEL", 18}}, "enablecodes", "3");
  dlg.m_nNumAlg = 17;
  dlg.m_nCodSchem = 2;
  dlg.EnableByVals();
  EXPECT_EQ(State("COEFEL"), "off=0");
  // Scheme 1 with a heating load: the comparison's coefficient, whole, closed.
  Exec("UPDATE compar SET COEFEL=1.234567");
  dlg.m_nVospra = 1;
  dlg.m_nCodSchem = 1;
  dlg.m_nFormMode = 1;
  dlg.m_fLoadH = 5;
  dlg.EnableByVals();
  EXPECT_EQ(State("COEFEL"), "off=1.234567");
}

// The first pass of other form types, each a map of its columns' states.
TEST_F(DemoFieldEnable, TheFirstPassOfEachFormType) {
  struct Case {
    const char* name;
    BYTE typInp, alg, algCol, system, formMode;
    std::vector<Col> cols;
    const char* table;
    const char* want;
  };
  const std::vector<Case> cases = {
      {"pump motor", 1, 18, 18, 1, 1, {{"ELP", 18}, {"UENG", 18}, {"KPDENG", 18}, {"NPUMP", 18}}, "pump",
       "off=5.00 off=5.00 off=5.00 on=5.00"},
      {"priorities", 1, 5, 5, 1, 1, {{"PRIOR", 18}, {"NAMPRIOR", 1}, {"PRIOR", 18}}, "source",
       "off=5.00 on* off=5.00"},
      {"group control 3", 1, 3, 3, 1, 1, {{"TYPCONTR", 4}, {"CODCALCV", 4}, {"CODPOW", 4}}, "pgroup",
       "on=3 on=0 off"},
      {"subkind 7 off", 1, 7, 7, 1, 1, {{"KIND", 4}, {"A", 18}, {"B", 4}}, "x", "on=0 off off"},
      {"existing site", 2, 1, 1, 1, 1, {{"LENSITE", 18}, {"DIAM", 18}}, "site", "off=5.00 on=5.00"},
      {"new site", 2, 1, 1, 1, 0, {{"LENSITE", 18}, {"DIAM", 18}}, "site", "on=5.00 on=5.00"},
      {"flats", 16, 1, 1, 1, 1, {{"KOLOK", 18}, {"KOLBACK", 18}, {"KOLOKI", 18}}, "x",
       "off=5.00 off=5.00 on=5.00"},
      {"water supply 1", 7, 2, 2, 4, 1, {{"SUPPL_WAT", 4}, {"PARTHW", 18}}, "consumer", "on=1 off=0.0"},
      {"water supply 2", 7, 2, 2, 4, 1, {{"SUPPL_WAT", 4}, {"PARTHW", 18}}, "consumer", "on=2 on=5.00"},
      {"data check clear", 1, 21, 21, 1, 1, {{"CHECK", 2}, {"A", 18}, {"B", 1}}, "x", "on off off"},
      {"water norm", 5, 2, 2, 2, 1, {{"LOADNORM", 18}, {"NUMINHAB", 18}}, "consumer", "off=5.00 on=5.00"},
  };
  for (const Case& c : cases) {
    Columns(c.cols, "enablecodes", "5");
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg = c.alg;
    dlg.m_nNumAlg2 = c.algCol;
    dlg.m_nSystem = c.system;
    dlg.m_nFormMode = c.formMode;
    dlg.m_sTabl = c.table;
    dlg.m_bEnableCheck = FALSE;
    dlg.m_nFirstCheckCol = 0;
    dlg.m_nModeDefD = 2;
    if (std::string(c.name) == "group control 3") {
      Set("TYPCONTR", 3);
      Set("CODCALCV", 0);
    }
    if (std::string(c.name) == "water supply 1") {
      Set("SUPPL_WAT", 1);
      dlg.m_asColVal[0].Empty();  // an empty value counts as 1
    }
    if (std::string(c.name) == "water supply 2") Set("SUPPL_WAT", 2);
    dlg.EnableByVals();
    std::string got;
    for (int k = 0; k < dlg.m_nColCount; ++k) got += (got.empty() ? "" : " ") + StateAt(k);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

// The label type of a drawing name type comes from the town's name types; a type the table does
// not hold is refused.
TEST_F(DemoFieldEnable, ALabelTypeIsReadForItsNameType) {
  dlg.m_nNumTpNam = 2;
  dlg.m_nTypNam = 9;
  ASSERT_TRUE(dlg.ReadTypNam());
  EXPECT_EQ(dlg.m_nTypNam, 1);
  dlg.m_nNumTpNam = 77;
  dlg.m_nTypNam = 9;
  EXPECT_FALSE(dlg.ReadTypNam());
  EXPECT_EQ(dlg.m_nTypNam, 9);
}

// A system's calculation form: 4 → 1 and 2 → 1 ask first (No chooses the opening entry again),
// 1 → 2 does not; after the write 1 → 2 forms the calculation scheme of both variants, 2 → 1
// forms nothing, 2 → 4 recalculates; each says what was done.
TEST_F(DemoFieldEnable, TheCalculationFormFormsOrRecalculatesTheScheme) {
  Columns({{"FORMNCALCG", 4}});
  dlg.m_nTypInp = 9;
  dlg.m_nNumAlg = 7;
  dlg.m_nFormNCalcGSel = 4;
  m_boxes->SetDefaultAnswer(IDNO);
  struct Ask {
    BYTE from;
    int to;
    bool asked;
  };
  for (const Ask& a : {Ask{4, 1, true}, Ask{3, 1, true}, Ask{1, 2, false}, Ask{2, 4, false}}) {
    dlg.m_nFormNCalcG = a.from;
    Set("FORMNCALCG", a.to);
    dlg.ChngFormNCalcG(0);
    EXPECT_EQ(m_boxes->Shown("Форма расчёта меняется"), a.asked) << int(a.from) << "->" << a.to;
    EXPECT_EQ(dlg.m_nFormNCalcGNew, a.to);
    EXPECT_EQ(dlg.m_aCombo[0].GetCurSel(), a.asked ? 4 : a.to);
    m_boxes->Clear();
  }

  CDatabNet* calc = GetCurDB(CBS_CALC);
  ASSERT_NE(calc, nullptr);
  auto edges = [&](const char* table) {
    float n = -1;
    EXPECT_TRUE(dlg.GetSqlFloat(calc, CString("SELECT COUNT(*) AS [VALUE] FROM ") + table, &n));
    return n;
  };
  ASSERT_EQ(calc->ExecuteSQLNet("DELETE FROM ledge"), 1);
  ASSERT_EQ(calc->ExecuteSQLNet("DELETE FROM ledgec"), 1);
  dlg.m_nSystem = 1;
  dlg.m_nFormNCalcG = 2;
  dlg.m_nFormNCalcGNew = 1;
  dlg.AfterFormNCalcG(0);
  ExpectBox("не формируется");
  EXPECT_EQ(edges("ledge"), 0);
  dlg.m_nFormNCalcG = 1;
  dlg.m_nFormNCalcGNew = 2;
  dlg.AfterFormNCalcG(0);
  ExpectBox("Расчётная схема сформирована.");
  EXPECT_GT(edges("ledge"), 0);
  EXPECT_GT(edges("ledgec"), 0);
  dlg.m_nFormNCalcG = 2;
  dlg.m_nFormNCalcGNew = 4;
  dlg.AfterFormNCalcG(0);
  ExpectBox("сформирована и рассчитана");
}

// A heat site of resistance form 3 gets the resistance of its pipe by hand: inner diameter
// d = 0.22 - 2 × 0.01 = 0.2, roughness 0.000743 makes log10(3.715 d / e) = 3, λ = 0.25 / 9;
// linear 6375770 × 100 × λ / d^5 = 55345225694.4, local 6375.77 × 2 / d^4 = 7969712.5; the
// site and both calculation variants' edges take the sum. Form 1 keeps the typed resistance.
TEST_F(DemoFieldEnable, ASitesResistanceFollowsItsPipeByTheFormula) {
  float branch = 0;
  ASSERT_TRUE(dlg.GetSqlFloat(dlg.m_pDBNet,
                              "SELECT MIN(NBRANCH) AS [VALUE] FROM site WHERE TFB=1 AND NBRANCH IN "
                              "(SELECT NBRANCH FROM site WHERE TFB=1 GROUP BY NBRANCH HAVING COUNT(*)=1)",
                              &branch));
  ASSERT_GT(branch, 0);
  CString where;
  where.Format(" WHERE NBRANCH=%d AND TFB=1", static_cast<int>(branch));
  Exec("UPDATE site SET NFORM=3, OUTD=0.22, WPIPE=0.01, ROUGHS=0.000743, LOCRES=2, LENGTH=100, RES=5" + where);
  auto* key = new CTableKey;
  key->m_sTabl = "SITE";
  key->m_nKey = 2;
  key->m_asKeyField[0] = "NBRANCH";
  key->m_asKeyVal[0].Format("%d", static_cast<int>(branch));
  key->m_asKeyField[1] = "TFB";
  key->m_asKeyVal[1] = "1";
  dlg.m_listKey.AddTail(key);
  dlg.m_nObjNum = static_cast<int>(branch);
  dlg.m_nSystem = 1;
  ASSERT_TRUE(dlg.CalcSiteRes());
  const double want = 55345225694.4 + 7969712.5;
  float res = 0;
  ASSERT_TRUE(dlg.GetSqlFloat(dlg.m_pDBNet, "SELECT RES AS [VALUE] FROM site" + where, &res));
  EXPECT_NEAR(res / want, 1.0, 1e-5);
  CDatabNet* calc = GetCurDB(CBS_CALC);
  CString edge;
  edge.Format(" WHERE NBRANCH=%d AND FLAGB=1", static_cast<int>(branch));
  for (const char* table : {"ledge", "ledgec"}) {
    float n = 0;
    ASSERT_TRUE(dlg.GetSqlFloat(calc, CString("SELECT COUNT(*) AS [VALUE] FROM ") + table + edge, &n));
    if (n == 0) continue;  // a branch the calculation scheme leaves out
    ASSERT_TRUE(dlg.GetSqlFloat(calc, CString("SELECT MAX(RES) AS [VALUE] FROM ") + table + edge, &res));
    EXPECT_NEAR(res / want, 1.0, 1e-5) << table;
  }
  Exec("UPDATE site SET NFORM=1, RES=5" + where);
  ASSERT_TRUE(dlg.CalcSiteRes());
  ASSERT_TRUE(dlg.GetSqlFloat(dlg.m_pDBNet, "SELECT RES AS [VALUE] FROM site" + where, &res));
  EXPECT_FLOAT_EQ(res, 5);
}

// A pipe of two sections: the resistance worked out after the second section's form is that
// section's own, from its own columns, and the first section keeps its resistance (the pipe's
// first section was read and its value written into every section of the pipe).
TEST_F(DemoFieldEnable, ASectionsResistanceIsWorkedOutFromItsOwnRowAlone) {
  float branch = 0;
  ASSERT_TRUE(dlg.GetSqlFloat(dlg.m_pDBNet,
                              "SELECT MIN(NBRANCH) AS [VALUE] FROM site WHERE TFB=1 AND NBRANCH IN "
                              "(SELECT NBRANCH FROM site WHERE TFB=1 GROUP BY NBRANCH HAVING COUNT(*)=2)",
                              &branch));
  ASSERT_GT(branch, 0);
  CString pipe;
  pipe.Format(" WHERE NBRANCH=%d AND TFB=1", static_cast<int>(branch));
  float second = 0;
  ASSERT_TRUE(dlg.GetSqlFloat(dlg.m_pDBNet, "SELECT MAX(NSITE) AS [VALUE] FROM site" + pipe, &second));
  CString own;
  own.Format(" AND NSITE=%d", static_cast<int>(second));
  // The first section: another length, its resistance given; the second as in the test above.
  Exec("UPDATE site SET NFORM=3, OUTD=0.22, WPIPE=0.01, ROUGHS=0.000743, LOCRES=2, LENGTH=50, RES=5" + pipe);
  Exec("UPDATE site SET LENGTH=100" + pipe + own);
  auto* key = new CTableKey;
  key->m_sTabl = "SITE";
  key->m_nKey = 3;
  const CString fields[3] = {"NBRANCH", "TFB", "NSITE"};
  const int values[3] = {static_cast<int>(branch), 1, static_cast<int>(second)};
  for (int i = 0; i < 3; ++i) {
    key->m_asKeyField[i] = fields[i];
    key->m_asKeyVal[i].Format("%d", values[i]);
  }
  dlg.m_listKey.AddTail(key);
  dlg.m_nObjNum = static_cast<int>(branch);
  dlg.m_nSystem = 1;
  ASSERT_TRUE(dlg.CalcSiteRes());
  float res = 0;
  ASSERT_TRUE(dlg.GetSqlFloat(dlg.m_pDBNet, "SELECT RES AS [VALUE] FROM site" + pipe + own, &res));
  EXPECT_NEAR(res / (55345225694.4 + 7969712.5), 1.0, 1e-5);
  ASSERT_TRUE(dlg.GetSqlFloat(dlg.m_pDBNet, "SELECT RES AS [VALUE] FROM site" + pipe + " AND NSITE<>" +
                                                key->m_asKeyVal[2],
                              &res));
  EXPECT_FLOAT_EQ(res, 5);
}
