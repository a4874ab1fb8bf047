// Column rules as tables of cases, on real controls offscreen over the demo town's bases (both
// engines): a site's insulation and number chains, a line's feeder, node and object, a pump
// group's control columns, a consumer's heat post, an organisation, a street's state, a laying
// kind, an owner kind and a use form, each choice handed to the form's change dispatch; the
// pipe's rules on forms without a subtype column; and the enabling pass of the form types and
// column sets that give each its own map of enabled columns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FormColumnsTest.h"

using namespace demotest;

namespace {

// A column of a case: field, control kind (1 text, 2 check box, 4 combo, 18 number, 19 date) and, for a
// combo, its query (empty: the codes 0-8 and 17, each entry's place its code but 17's, 9).
struct Col {
  const char* field;
  BYTE ctrl;
  const char* query = "";
};

class DemoRuleTables : public FormColumnsTest {
 protected:
  void SetUp() override {
    FormColumnsTest::SetUp();
    if (HasFatalFailure()) return;
    dlg.m_pDBMain = GetCurDB(6);
    dlg.m_pDBNames = GetCurDB(1);
    Exec("CREATE TABLE rulecodes (NAME VARCHAR(20), CODE INTEGER)");
    const char* names[] = {"Ноль", "Один", "Два", "Три", "Четыре", "Пять", "Шесть", "Семь", "Восемь"};
    for (int code = 0; code < 9; ++code) {
      CString row;
      row.Format("INSERT INTO rulecodes VALUES ('%s', %d)", names[code], code);
      Exec(row);
    }
    Exec("INSERT INTO rulecodes VALUES ('Семнадцать', 17)");
    // The insulations of a material, the sub-feeders (or nodes) of a feeder, the objects of a node.
    Exec("CREATE TABLE ruleisol (NAME VARCHAR(20), CODE INTEGER, CODMAT INTEGER)");
    Exec("INSERT INTO ruleisol VALUES ('Минвата', 11, 1)");
    Exec("INSERT INTO ruleisol VALUES ('Пенополиуретан', 12, 1)");
    Exec("INSERT INTO ruleisol VALUES ('Пенобетон', 21, 2)");
    Exec("CREATE TABLE rulefeed (NAME VARCHAR(20), CODE INTEGER, NUMF INTEGER)");
    Exec("INSERT INTO rulefeed VALUES ('Отвод 1-1', 11, 1)");
    Exec("INSERT INTO rulefeed VALUES ('Отвод 1-2', 12, 1)");
    Exec("INSERT INTO rulefeed VALUES ('Отвод 2-1', 21, 2)");
    Exec("CREATE TABLE ruleobj (NAME VARCHAR(20), CODE INTEGER, NUMNODE INTEGER)");
    Exec("INSERT INTO ruleobj VALUES ('Камера 11', 111, 11)");
    Exec("INSERT INTO ruleobj VALUES ('Павильон 11', 112, 11)");
    Exec("INSERT INTO ruleobj VALUES ('Камера 12', 121, 12)");
  }
  // The form's columns: combos filled from their queries with their first entry chosen, numbers
  // showing 5, texts "текст".
  void Columns(const std::vector<Col>& cols) {
    TearDownColumns();
    std::vector<std::pair<const char*, BYTE>> kinds;
    for (const Col& c : cols) kinds.emplace_back(c.field, c.ctrl);
    MakeColumns(kinds, "rulecodes");
    if (HasFatalFailure()) return;
    for (int i = 0; i < dlg.m_nColCount; ++i) {
      dlg.m_anColTablId[i] = 1;
      if (dlg.m_abColCtrl[i] == 4) {
        dlg.m_abColType[i] = 5;
        if (*cols[i].query) {
          dlg.m_aColLevel[i].QueryVar = cols[i].query;
          ASSERT_TRUE(dlg.OpenColQueryFilter(i, ""));
          dlg.FillComboCol(i);
        }
        dlg.m_aCombo[i].EnableWindow(TRUE);
        if (dlg.m_aCombo[i].GetCount() > 0)
          dlg.m_asColVal[i].Format("%ld", long(dlg.m_aCombo[i].GetItemData(0)));
      } else if (dlg.m_abColCtrl[i] == 18) {
        dlg.SetColNumber(i, "5");
        dlg.m_asColVal[i] = dlg.GetColNumber(i);
      } else if (dlg.m_abColCtrl[i] == 1) {
        dlg.m_asColVal[i] = "текст";
      }
    }
  }
  // The entry of the code chosen in the combo of `field` (in a list of another query, the entry
  // of that place), its value taken as the form does.
  void Set(const char* field, int code) {
    const int k = dlg.FindCol(field);
    ASSERT_GE(k, 0) << field;
    const int entry = code == 17 ? 9 : code;
    ASSERT_LT(entry, dlg.m_aCombo[k].GetCount()) << field;
    dlg.m_aCombo[k].SetCurSel(entry);
    dlg.m_asColVal[k].Format("%ld", long(dlg.m_aCombo[k].GetItemData(entry)));
  }
  // The code chosen and handed to the form's change dispatch as a selection change.
  void Choose(const char* field, int code) {
    Set(field, code);
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(dlg.FindCol(field)), CBN_SELCHANGE), 0);
  }
  // A column's state: "on"/"off"; a combo's chosen text after "=" and its count after "/"; a
  // number's text after "="; "*" for a text edit with text or a ticked check box.
  std::string StateAt(int k) {
    const BYTE ctrl = dlg.m_abColCtrl[k];
    CWnd& w = ctrl == 4    ? static_cast<CWnd&>(dlg.m_aCombo[k])
              : ctrl == 2  ? static_cast<CWnd&>(dlg.m_aCheck[k])
              : ctrl == 19 ? static_cast<CWnd&>(dlg.m_aDateTime[k])
              : ctrl == 18 ? static_cast<CWnd&>(dlg.ColEdit(k))
                           : static_cast<CWnd&>(dlg.m_aEdit[k]);
    std::string s = w.IsWindowEnabled() ? "on" : "off";
    if (ctrl == 4) {
      const int sel = dlg.m_aCombo[k].GetCurSel();
      if (sel >= 0) {
        CString text;
        dlg.m_aCombo[k].GetLBText(sel, text);
        s += "=" + text.str();
      }
      s += "/" + std::to_string(dlg.m_aCombo[k].GetCount());
    }
    if (ctrl == 18 && !dlg.GetColNumber(k).IsEmpty()) s += "=" + dlg.GetColNumber(k).str();
    if (ctrl == 1) {
      CString text;
      dlg.m_aEdit[k].GetWindowText(text);
      if (!text.IsEmpty()) s += "*";
    }
    if (ctrl == 2 && dlg.m_aCheck[k].GetCheck() == BST_CHECKED) s += "*";
    if (ctrl == 19 && dlg.GetColDate(k).Left(4) != "1800") s += "*";
    return s;
  }
  std::string Map() {
    std::string s;
    for (int k = 0; k < dlg.m_nColCount; ++k) s += (s.empty() ? "" : " ") + StateAt(k);
    return s;
  }
};

}  // namespace

// Each choice through the change dispatch opens, closes or refills the columns it decides, and a
// refill that leaves nothing to choose refuses the change.
TEST_F(DemoRuleTables, EachChoiceOpensClosesOrRefillsTheColumnsItDecides) {
  struct Step {
    const char* field;
    int code;          // the code chosen; in a list of another query, the entry's place
    const char* want;  // the map of every column after the choice
    bool refused;
  };
  struct Case {
    const char* name;
    BYTE typInp, alg;
    const char* table;
    BYTE givLoad;
    std::vector<Col> cols;
    std::vector<Step> steps;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"a site's insulation gives the next column its material's entries",
       2,
       17,
       "site",
       0,
       {{"CODISOL", 4}, {"CODISOLM", 4, "ruleisol"}},
       {{"CODISOL", 1, "on=Один/10 on=Минвата/2", false},
        {"CODISOL", 2, "on=Два/10 off=Пенобетон/1", false},
        {"CODISOL", 3, "on=Три/10 off/0", false}}},
      {"a site's feeder gives its sub-feeders; none to choose refuses",
       2,
       51,
       "site",
       0,
       {{"NUMF", 4}, {"NUMSF", 4, "rulefeed"}},
       {{"NUMF", 1, "on=Один/10 on=Отвод 1-1/2", false},
        {"NUMF", 2, "on=Два/10 off=Отвод 2-1/1", false},
        {"NUMF", 3, "on=Три/10 off/0", true}}},
      {"a line's feeder gives its nodes and the first node its objects; a node its objects; a feeder "
       "without nodes closes the objects and refuses",
       34,
       1,
       "line",
       0,
       {{"NUMF", 4}, {"NUMNODE", 4, "rulefeed"}, {"NAMOBJ", 4, "ruleobj"}},
       {{"NUMF", 1, "on=Один/10 on=Отвод 1-1/2 on=Камера 11/2", false},
        {"NUMNODE", 1, "on=Один/10 on=Отвод 1-2/2 off=Камера 12/1", false},
        {"NUMF", 2, "on=Два/10 off=Отвод 2-1/1 off/0", false},
        {"NUMF", 1, "on=Один/10 on=Отвод 1-1/2 on=Камера 11/2", false},
        {"NUMF", 3, "on=Три/10 off/0 off/0", true}}},
      {"a pump group's control: 3 opens the calculated value, whose 2 or 3 opens the power",
       1,
       3,
       "PGROUP",
       0,
       {{"TYPCONTR", 4}, {"CODCALCV", 4}, {"CODPOW", 4}},
       {{"TYPCONTR", 1, "on=Один/10 off/10 off/10", false},
        {"TYPCONTR", 3, "on=Три/10 on=Ноль/10 off/10", false},
        {"CODCALCV", 2, "on=Три/10 on=Два/10 on=Ноль/10", false},
        {"CODCALCV", 1, "on=Три/10 on=Один/10 off/10", false},
        {"CODCALCV", 3, "on=Три/10 on=Три/10 on=Ноль/10", false},
        {"TYPCONTR", 2, "on=Два/10 off/10 off/10", false}}},
      {"a pump group's control columns beyond the fifth column are left alone",
       1,
       3,
       "PGROUP",
       0,
       {{"TYPCONTR", 4}, {"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"CODCALCV", 4}, {"CODPOW", 4}},
       {{"TYPCONTR", 1, "on=Один/10 on* on* on* on* on=Ноль/10 on=Ноль/10", false},
        {"TYPCONTR", 3, "on=Три/10 on* on* on* on* on=Ноль/10 on=Ноль/10", false}}},
      {"a consumer's heat post with given loads",
       5,
       16,
       "consumer",
       2,
       {{"CODHPOST", 4}, {"CODGIVLOAD", 4}, {"CODHIGH", 1}},
       {{"CODHPOST", 1, "on=Один/10 on=Один/10 off", false},
        {"CODHPOST", 4, "on=Четыре/10 off/10 on", false},
        {"CODHPOST", 3, "on=Три/10 off/10 off", false},
        {"CODHPOST", 5, "on=Пять/10 off/10 on", false},
        {"CODHPOST", 6, "on=Шесть/10 off/10 on", false},
        {"CODHPOST", 2, "on=Два/10 on=Один/10 off", false}}},
      {"a consumer's heat post with the given-load code other than 1 or 2",
       5,
       16,
       "consumer",
       0,
       {{"CODHPOST", 4}, {"CODGIVLOAD", 4}, {"CODHIGH", 1}},
       {{"CODHPOST", 2, "on=Два/10 on=Ноль/10 off", false}}},
      {"an organisation code 3 opens the organisation's list",
       1,
       34,
       "source",
       0,
       {{"CODEXPORG", 4}, {"CODORG", 4}},
       {{"CODEXPORG", 1, "on=Один/10 off/10", false},
        {"CODEXPORG", 3, "on=Три/10 on=Ноль/10", false},
        {"CODEXPORG", 2, "on=Два/10 off/10", false}}},
      {"a street's state 3 closes the state list; another opens it on its first entry",
       1,
       35,
       "x",
       0,
       {{"CODSTREET", 4}, {"STATESTREET", 4}},
       {{"CODSTREET", 3, "on=Три/10 off/10", false}, {"CODSTREET", 2, "on=Два/10 on=Ноль/10", false}}},
      {"a street's state on a form without the state list changes nothing",
       1,
       35,
       "x",
       0,
       {{"CODSTREET", 4}, {"NAME", 1}},
       {{"CODSTREET", 3, "on=Три/10 on*", false}}},
      {"a line's laying kind 4 closes every laying list, the support and the sleeve",
       34,
       2,
       "line",
       0,
       {{"CODHLAY", 4}, {"CODULAY", 4}, {"CODUPLAY", 4}, {"CODPLAY", 4}, {"CODINLAY", 4}, {"TYPOP", 1},
        {"CODEF", 2}},
       {{"CODHLAY", 4, "on=Четыре/10 off/10 off/10 off/10 off/10 off off", false}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Columns(c.cols);
    if (HasFatalFailure()) return;
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg = dlg.m_nNumAlg2 = c.alg;
    dlg.m_nSystem = 1;
    dlg.m_nFormMode = 1;
    dlg.m_sTabl = c.table;
    dlg.m_nCodGivLoad = c.givLoad;
    const int ef = dlg.FindCol("CODEF");
    if (ef >= 0) dlg.m_aCheck[ef].SetCheck(BST_CHECKED);
    for (const Step& s : c.steps) {
      Choose(s.field, s.code);
      EXPECT_EQ(Map(), s.want) << s.field << " " << s.code;
      EXPECT_EQ(dlg.m_abColErr[dlg.FindCol(s.field)], s.refused ? 1 : 0) << s.field << " " << s.code;
    }
    EXPECT_EQ(m_boxes->Count(), 0u);
  }
}

// The enabling pass of the form types and column sets the other maps leave out: a valve's type,
// a link's type, a laying kind 4 on a line and on a site, the wall columns by their count, a pump
// group without its diameter, a subkind, the pump group's control by the opening values, a line's
// length, and the data columns behind the data-present check.
TEST_F(DemoRuleTables, TheFirstPassGivesEachFormItsMap) {
  struct Case {
    const char* name;
    BYTE typInp, alg, formMode;
    const char* table;
    std::vector<Col> cols;
    std::function<void()> prepare;
    const char* want;
  };
  const std::vector<Col> laying = {{"CODHLAY", 4},  {"CODULAY", 4}, {"CODUPLAY", 4}, {"CODPLAY", 4},
                                   {"CODINLAY", 4}, {"TYPOP", 1},   {"CODEF", 2}};
  const auto kind4 = [&] {
    Set("CODHLAY", 4);
    dlg.m_aCheck[6].SetCheck(BST_CHECKED);
  };
  // The wall list itself is switched through the form's window (the shown forms' tests see it);
  // here its choice is cleared in numbers.
  const std::vector<Col> twoWalls = {
      {"LENSITE", 18}, {"WPIPE", 4}, {"WPIPE", 18}, {"OUTD", 18}, {"PPIPE", 18}};
  // clang-format off
  const std::vector<Case> cases = {
      {"valve type 17", 3, 6, 1, "valve", {{"TYPVAL", 4}, {"CODLABV", 4}, {"CODROLLV", 4}},
       [&] { Set("TYPVAL", 17); }, "on=Семнадцать/10 off/10 off/10"},
      {"valve type 3", 3, 6, 1, "valve", {{"TYPVAL", 4}, {"CODLABV", 4}, {"CODROLLV", 4}},
       [&] {
         Set("TYPVAL", 3);
         dlg.m_aCombo[1].SetCurSel(-1);
       },
       "on=Три/10 on=Ноль/10 on=Ноль/10"},
      {"link type 4", 3, 7, 1, "valve", {{"TYPLINK", 4}, {"NUMLINK", 18}, {"NOTE", 1}},
       [&] { Set("TYPLINK", 4); }, "on=Четыре/10 off off"},
      {"link type 1", 3, 7, 1, "valve", {{"TYPLINK", 4}, {"NUMLINK", 18}, {"NOTE", 1}},
       [&] { Set("TYPLINK", 1); }, "on=Один/10 on=5.00 on*"},
      {"a new line laid by kind 4", 34, 2, 0, "line", laying, kind4,
       "on=Четыре/10 off/10 off/10 off/10 off/10 off off"},
      {"a new site laid by kind 4", 2, 11, 0, "site", laying, kind4,
       "on=Четыре/10 off/10 off/10 off/10 off/10 off off"},
      {"an existing line keeps the kind it was read with", 34, 2, 1, "line", laying,
       [&] {
         kind4();
         Set("CODHLAY", 1);
       },
       "on=Один/10 off/10 off/10 off/10 off/10 off off"},
      {"an existing pipe in the assortment: two wall columns, the list", 2, 1, 1, "site", twoWalls,
       [&] { dlg.m_nModeDefD = 1; }, "off=5.00 on=Ноль/10 off=5.00 off=5.00 off=5.00"},
      {"an existing pipe in numbers: two wall columns, the number", 2, 1, 1, "site", twoWalls,
       [&] { dlg.m_nModeDefD = 2; }, "off=5.00 on/10 on=5.00 on=5.00 on=5.00"},
      {"one wall column is left as it is", 2, 1, 1, "site", {{"WPIPE", 18}, {"OUTD", 18}, {"PPIPE", 18}},
       [&] { dlg.m_nModeDefD = 1; }, "on=5.00 on=5.00 on=5.00"},
      {"three wall columns are left as they are", 2, 2, 1, "site",
       {{"WPIPE", 4}, {"WPIPE", 18}, {"WPIPE", 18}, {"OUTD", 18}}, [&] { dlg.m_nModeDefD = 1; },
       "on=Ноль/10 on=5.00 on=5.00 on=5.00"},
      {"a pump group without its diameter", 1, 1, 1, "PGROUP", {{"DFACT", 18}, {"RFACT", 18}},
       [&] { dlg.m_bDFactOne = 1; }, "off=5.00 on=5.00"},
      {"a subkind of 3 opens what follows", 1, 7, 1, "x", {{"KIND", 4}, {"A", 18}, {"B", 4}},
       [&] { Set("KIND", 3); }, "on=Три/10 on=5.00 on=Ноль/10"},
      {"the pump group's control other than 3 closes both", 1, 3, 1, "pgroup",
       {{"TYPCONTR", 4}, {"CODCALCV", 4}, {"CODPOW", 4}},
       [&] {
         Set("TYPCONTR", 1);
         Set("CODCALCV", 1);
       },
       "on=Один/10 off/10 off/10"},
      {"an existing line's length", 31, 2, 1, "x", {{"LENSITE", 18}}, [] {}, "off=5.00"},
      {"an existing section's length", 33, 2, 1, "x", {{"LENSITE", 18}}, [] {}, "off=5.00"},
      {"a new section's length", 33, 2, 0, "x", {{"LENSITE", 18}}, [] {}, "on=5.00"},
      {"a site's case columns behind a clear check", 2, 15, 1, "site", {{"CHECK", 2}, {"A", 18}, {"B", 1}},
       [&] { dlg.m_bCodCaseCol = 1; }, "on off off"},
      {"a site without case columns", 2, 15, 1, "site", {{"CHECK", 2}, {"A", 18}, {"B", 1}}, [] {},
       "on on=5.00 on*"},
      {"a consumer's data behind a clear check", 5, 22, 1, "consumer", {{"CHECK", 2}, {"A", 18}, {"B", 1}},
       [] {}, "on off off"},
      {"a consumer's data behind a ticked check", 5, 22, 1, "consumer", {{"CHECK", 2}, {"A", 18}, {"B", 1}},
       [&] { dlg.m_bEnableCheck = TRUE; }, "on on=5.00 on*"},
      {"any form of algorithm 33 behind a clear check", 9, 33, 1, "x", {{"CHECK", 2}, {"A", 18}, {"B", 1}},
       [] {}, "on off off"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Columns(c.cols);
    if (HasFatalFailure()) return;
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg = dlg.m_nNumAlg2 = c.alg;
    dlg.m_nSystem = 1;
    dlg.m_nFormMode = c.formMode;
    dlg.m_sTabl = c.table;
    dlg.m_nModeDefD = 2;
    dlg.m_nCodHLay = 4;
    dlg.m_bDFactOne = 0;
    dlg.m_bCodCaseCol = 0;
    dlg.m_bEnableCheck = FALSE;
    dlg.m_nFirstCheckCol = 0;
    c.prepare();
    dlg.EnableByVals();
    EXPECT_EQ(Map(), c.want);
    EXPECT_EQ(dlg.m_bKeepUseSel, 0);
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The pipe's dimension mode and material on forms without a subtype column (the town's
// assortment: seamless steel DN 100 is position 4, outer diameter 108, walls 4.5 mm as pipe 41;
// polyethylene DN 100 position 32, 110, walls 6.5 mm as pipe 321): numbers only change the mode;
// an existing pipe back on the assortment is looked up again with no wall matched yet; a material
// looks up the position and first wall, which the row takes as numbers; a subtype column on a
// form of another algorithm counts as none; a subtype chosen without a diameter is filtered by
// the material alone.
TEST_F(DemoRuleTables, APipeWithoutSubtypesIsLookedUpByTheRuleItself) {
  Columns({{"CODMAT", 4}, {"DIAM", 18}, {"MODEDEFD", 4}, {"WPIPE", 18}, {"OUTD", 18}, {"PPIPE", 18}});
  if (HasFatalFailure()) return;
  dlg.m_nTypInp = 2;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 1;
  dlg.m_nSystem = 1;
  dlg.m_nFormMode = 1;
  dlg.m_sTabl = "site";
  dlg.m_strCodMatP = "1";
  dlg.m_strDiam = "100";
  dlg.m_nModeDefD = 1;
  Set("CODMAT", 1);

  Choose("MODEDEFD", 1);
  EXPECT_EQ(dlg.m_nModeDefD, 2);
  EXPECT_EQ(Map(), "on=Один/10 on=5.00 on=Один/10 on=5.00 on=5.00 on=5.00");
  EXPECT_EQ(dlg.GetFieldVal("site", "IDPIPE"), "");

  dlg.m_nIdSort = 0;
  dlg.m_strIdPipe = "41";
  Choose("MODEDEFD", 0);
  EXPECT_EQ(dlg.m_abColErr[2], 0);
  EXPECT_EQ(dlg.m_nModeDefD, 1);
  EXPECT_EQ(dlg.m_nIdSort, 4);
  EXPECT_EQ(dlg.m_strIdPipe, "-1");

  const struct {
    int mat;
    const char* idPipe;
    const char* wall;
    double outD;
  } materials[] = {{3, "321", "6.5", 110}, {1, "41", "4.5", 108}};
  for (const auto& m : materials) {
    Choose("CODMAT", m.mat);
    EXPECT_EQ(dlg.m_abColErr[0], 0) << m.mat;
    EXPECT_EQ(dlg.m_strCodMatP, std::to_string(m.mat).c_str());
    EXPECT_EQ(dlg.GetFieldVal("site", "IDPIPE"), m.idPipe);
    EXPECT_EQ(dlg.GetFieldVal("site", "WPIPE"), m.wall);
    EXPECT_DOUBLE_EQ(std::atof(dlg.GetFieldVal("site", "OUTD")), m.outD) << m.mat;
    EXPECT_EQ(dlg.m_strIdPipe, m.idPipe);
  }
  EXPECT_EQ(m_boxes->Count(), 0u);

  // A subtype column on a resistance form is none: the material looks the pipe up all the same,
  // and the column's list is left alone.
  dlg.FreeLists();
  Columns({{"CODMAT", 4}, {"SUBTYPP", 4}, {"MODEDEFD", 4}});
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 3;
  Set("CODMAT", 3);
  dlg.m_aCombo[1].SetCurSel(5);
  ASSERT_TRUE(dlg.ChngPipe(0, "CODMAT"));
  EXPECT_EQ(dlg.GetFieldVal("site", "IDPIPE"), "321");
  EXPECT_EQ(StateAt(1), "on=Пять/10");

  // A subtype without a diameter: the material alone filters the subtypes.
  Exec("CREATE TABLE rulesubtyp (NAMESUB VARCHAR(20), CODMATP INTEGER, SUBTYPP INTEGER, DIAM REAL)");
  Exec("INSERT INTO rulesubtyp VALUES ('Бесшовная', 1, 1, 100)");
  Exec("INSERT INTO rulesubtyp VALUES ('Сварная', 1, 2, 100)");
  Columns({{"CODMAT", 4}, {"SUBTYPP", 4, "rulesubtyp"}});
  dlg.m_aColLevel[1].NumColQv = 3;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 1;
  dlg.m_strCodMatP = "1";
  dlg.m_strDiam = "0";
  dlg.m_nModeDefD = 1;
  dlg.m_aCombo[1].SetCurSel(1);
  dlg.ChngPipe(1, "SUBTYPP");
  EXPECT_EQ(dlg.m_strPipeFilter, "CODMATP=1");
  EXPECT_EQ(dlg.m_strSubTypP, "2");
  m_boxes->Clear();
}

// A diameter typed as a number on a pipe form is looked up once the edit is left, not on each
// keystroke: one in the assortment is taken (the position's pipe), one outside it is refused with
// the message and marks the column until a diameter of the assortment is typed.
TEST_F(DemoRuleTables, ATypedDiameterIsLookedUpOnceTheEditIsLeft) {
  Columns({{"CODMAT", 4}, {"DIAM", 18}, {"MODEDEFD", 4}, {"WPIPE", 18}, {"OUTD", 18}, {"PPIPE", 18}});
  if (HasFatalFailure()) return;
  // The diameter is a whole number, as the assortment's.
  dlg.m_asColFormat[1] = "%.0f";
  dlg.m_asColMask[1] = "8.0";
  dlg.m_aEditReal[1].SetFormat("8.0");
  dlg.m_nTypInp = 2;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 1;
  dlg.m_nSystem = 1;
  dlg.m_nFormMode = 1;
  dlg.m_sTabl = "site";
  dlg.m_strCodMatP = "1";
  dlg.m_nModeDefD = 1;
  Set("CODMAT", 1);
  const struct {
    const char* typed;
    bool taken;
    const char* idPipe;
  } cases[] = {{"999", false, ""}, {"100", true, "41"}, {"77", false, "41"}, {"100", true, "41"}};
  for (const auto& c : cases) {
    dlg.SetFieldVal("site", "IDPIPE", "", 0);
    dlg.SetColNumber(1, c.typed);
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(1), EN_CHANGE), 0);
    EXPECT_EQ(m_boxes->Count(), 0u) << c.typed << ": typing alone looks nothing up";
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(1), EN_KILLFOCUS), 0);
    EXPECT_EQ(m_boxes->Count(), c.taken ? 0u : 1u) << c.typed;
    EXPECT_EQ(dlg.m_abColErr[1], c.taken ? 0 : 1) << c.typed;
    if (c.taken) EXPECT_EQ(dlg.GetFieldVal("site", "IDPIPE"), c.idPipe) << c.typed;
    m_boxes->Clear();
    // Left again without typing: nothing is looked up and the mark stays.
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(1), EN_KILLFOCUS), 0);
    EXPECT_EQ(m_boxes->Count(), 0u) << c.typed << " left again";
    EXPECT_EQ(dlg.m_abColErr[1], c.taken ? 0 : 1) << c.typed << " left again";
  }
}

// The owner kind and the use form, each kind on a fresh form (texts and dates filled, the code
// chosen): the documents open for 1, the names and code for 2-6 (the person's name for 6), nothing
// for 7, the names and code as they were for 0 and 8; closed columns are cleared (a date to the
// empty date). A date column made as a text edit is left alone. The use form opens the
// registration for 1, the contract for 2 and 3, neither for 0.
TEST_F(DemoRuleTables, EachOwnerKindAndUseFormOpensItsDocuments) {
  const std::vector<Col> owner = {{"CODOW", 4},   {"NUMDOCOW", 1}, {"KEMOW", 1},  {"DATOW", 19},
                                  {"NUMCADA", 1}, {"NAMEJP", 1},   {"NAMEJA", 1}, {"CODTO", 4}};
  const std::vector<Col> ownerTextDate = {{"CODOW", 4}, {"DATOW", 1}, {"NAMEJA", 1}};
  const std::vector<Col> use = {{"CODFORMUSE", 4}, {"NUMOWZ", 1}, {"KEMOWZ", 1},  {"DATOWZ", 19},
                                {"CKEM", 1},       {"NUMDOG", 1}, {"DATDOG", 19}, {"DATBEGDOG", 19},
                                {"ENDDATDOG", 19}, {"SQZ", 18},   {"NUMCADAZ", 1}};
  // clang-format off
  const struct {
    const std::vector<Col>* cols;
    BYTE alg;
    const char* field;
    int code;
    const char* want;  // the columns after the deciding one
  } cases[] = {
      {&owner, 40, "CODOW", 1, "on* on* on* on* off off off/10"},
      {&owner, 40, "CODOW", 2, "off off off off off on* on=Ноль/10"},
      {&owner, 40, "CODOW", 5, "off off off off off on* on=Ноль/10"},
      {&owner, 40, "CODOW", 6, "off off off off on* on* on=Ноль/10"},
      {&owner, 40, "CODOW", 7, "off off off off off off off/10"},
      {&owner, 40, "CODOW", 0, "off off off off off on* on=Ноль/10"},
      {&owner, 40, "CODOW", 8, "off off off off off on* on=Ноль/10"},
      {&ownerTextDate, 40, "CODOW", 2, "on* on*"},
      {&use, 41, "CODFORMUSE", 1, "on* on* on* off off off off off off off"},
      {&use, 41, "CODFORMUSE", 2, "off off off on* on* on* on* on* on=5.00 on*"},
      {&use, 41, "CODFORMUSE", 3, "off off off on* on* on* on* on* on=5.00 on*"},
      {&use, 41, "CODFORMUSE", 0, "off off off off off off off off off off"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.code));
    Columns(*c.cols);
    if (HasFatalFailure()) return;
    dlg.m_nTypInp = 1;
    dlg.m_nNumAlg = dlg.m_nNumAlg2 = c.alg;
    dlg.m_nFormMode = 1;
    dlg.m_sTabl = "source";
    Choose(c.field, c.code);
    EXPECT_EQ(dlg.m_abColErr[0], 0);
    std::string got;
    for (int k = 1; k < dlg.m_nColCount; ++k) got += (got.empty() ? "" : " ") + StateAt(k);
    EXPECT_EQ(got, c.want);
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
}
