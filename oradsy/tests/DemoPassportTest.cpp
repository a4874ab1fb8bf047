// The passport form over the demo town, on both engines: the chamber's form opened, shown with
// the values of its rows, edited by real keys and clicks and written in one transaction, read
// back apart from our driver.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CommitRefusal.h"
#include "DemoFormBases.h"
#include "DemoBasesTest.h"
#include "FormActGuard.h"
#include "DemoFormKinds.h"
#include "DemoForms.h"
#include "DemoSqlite.h"
#include "kulvent/GridCtrl.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/LocResDialogs.h"
#include "oradsy/Recordsets.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "testing/UiFileAnswer.h"
#include "testing/UiFontAnswer.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "ui/CommonDialogs.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::WhenShown;

namespace {

class DemoPassportTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  void Prepare(CInpPaspDlg& dlg, int program, const std::string& node) {
    demotest::SetFormBases(dlg);
    dlg.m_nCodProgram = static_cast<BYTE>(program);
    dlg.m_sTabl = "node";
    dlg.m_asKeyField[0] = "NUMNODE";
    dlg.m_asKeyVal[0] = node.c_str();
    dlg.m_nKeys = node.empty() ? 0 : 1;
    dlg.m_asKeyIn[0] = node.c_str();
  }
  std::vector<std::vector<std::string>> Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  // Deletes the chamber `node` of the caption through its passport form, the deletion confirmed;
  // the form's answer.
  int DeleteChamber(CInpPaspDlg& dlg, const std::string& node, const char* caption) {
    m_boxes->Answer("удалить объект", IDYES);
    Prepare(dlg, demo::kChamberForm, node);
    dlg.m_nFormMode = 2;
    dlg.m_bUseFilter = 1;
    dlg.m_sObjName = "Камера";
    dlg.m_sCaption = caption;
    return RunPassportForm(dlg);
  }
  // A chamber of the demo (TYPENODE 3) with its name.
  std::vector<std::string> Chamber() {
    auto rows = Net("SELECT NUMNODE, NAMENODE, GEOHNODE FROM node WHERE TYPENODE=3 ORDER BY NUMNODE");
    EXPECT_FALSE(rows.empty());
    return rows.empty() ? std::vector<std::string>{"", "", ""} : rows[0];
  }
  // Replaces the text of a column's edit as a user does: select all, type.
  static void Retype(CInpPaspDlg& dlg, int col, const char* text) {
    CWnd* edit = dlg.GetDlgItem(dlg.ColCtrlId(col));
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    ulm::testing::TypeText(edit->m_hWnd, text);
  }
  // The meta id of a table of the region's network base.
  int MetaTableId(const char* table) {
    const auto rows = Sql(File("main.mdb"),
                          "SELECT Table_ID FROM MetaTable WHERE NUMREG=" + std::to_string(GetCurBaseNum()) +
                              " AND TableName='" + table + "'");
    return rows.empty() ? 0 : std::atoi(rows[0][0].c_str());
  }
  // Button 4002; a form that stays open after it (a refused value) is cancelled.
  static void FinishOrCancel(CInpPaspDlg& dlg) {
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    if (StillOpen(dlg))
      if (CWnd* cancel = dlg.GetDlgItem(IDCANCEL)) Click(cancel->m_hWnd);
  }
  static CString Text(CInpPaspDlg& dlg, int id) {
    CString s;
    if (CWnd* w = dlg.GetDlgItem(id)) w->GetWindowText(s);
    return s;
  }
  void TearDown() override { DemoBasesTest::TearDown(); }
};

double Num(const std::string& s) {
  return std::strtod(s.c_str(), nullptr);
}

}  // namespace

// The whole description of the chamber's form loads: levels, sublevels, columns and the keys of
// both tables, the fixed pressure led from its node.
TEST_F(DemoPassportTest, TheChambersDescriptionLoadsWithTheKeysOfItsTables) {
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  ASSERT_EQ(dlg.LoadFormInp(), 1);
  EXPECT_EQ(dlg.m_nTypInp, 1);
  EXPECT_EQ(dlg.m_sTablIn, "222");
  ASSERT_EQ(dlg.LoadFormDescr(), 1);
  EXPECT_EQ(dlg.m_nLevels, 1);
  EXPECT_EQ(dlg.m_nFormCods, 2);
  EXPECT_EQ(dlg.m_aColAll.GetSize(), 7);
  ASSERT_EQ(dlg.FormKeyList(), 1);
  ASSERT_EQ(dlg.m_nFullTabl, 2);
  EXPECT_EQ(dlg.m_asFullTablName[0], "NODE");
  EXPECT_EQ(dlg.m_asFullTablName[1], "FIXNODE");
  CTableKey* fix = dlg.FindTablKey("fixnode");
  ASSERT_NE(fix, nullptr);
  ASSERT_EQ(fix->m_nKey, 1);
  EXPECT_EQ(fix->m_asKeyField[0], "NUMNODE");
  EXPECT_EQ(fix->m_sLeadTabl, "NODE");
  EXPECT_EQ(fix->m_sFiltrInp, "TYPENODE=3");
  ASSERT_EQ(fix->m_nRelFld, 1);
  EXPECT_EQ(fix->m_asLeadFld[0], "NUMNODE");
  CTableKey* node = dlg.FindTablKey("NODE");
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->m_nUnicInd, 1);
  EXPECT_EQ(node->m_asUnicIndFld[0], "NAMENODE");
  dlg.FreeLists();
}

// An existing chamber: the first sublevel shows its row's values; a new name, height and fixed
// pressure are written by button 4002 in one transaction: an UPDATE of node, an INSERT of fixnode.
TEST_F(DemoPassportTest, AChambersEditIsWrittenToBothTablesByTheFinishButton) {
  const auto ch = Chamber();
  ASSERT_TRUE(Net("SELECT NUMNODE FROM fixnode WHERE NUMNODE=" + ch[0]).empty());
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  CString shownNum, shownName, shownHeight, finCaption, title;
  int cols = 0;
  WhenShown(dlg, [&] {
    cols = dlg.m_nColCount;
    shownNum = Text(dlg, dlg.ColCtrlId(0));
    shownName = Text(dlg, dlg.ColCtrlId(1));
    shownHeight = Text(dlg, dlg.ColCtrlId(2));
    finCaption = Text(dlg, IDC_OR_FIN);
    dlg.GetWindowText(title);
    Retype(dlg, 1, "Камера O'Neil");
    Retype(dlg, 2, "123.45");
    Retype(dlg, 3, "250");  // centimetres
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  EXPECT_EQ(cols, 4);
  EXPECT_EQ(std::string(shownNum), ch[0]);
  EXPECT_EQ(std::string(shownName), ch[1]);
  char height[32];
  std::snprintf(height, sizeof height, "%.2f", Num(ch[2]));
  EXPECT_EQ(std::string(shownHeight), height);
  EXPECT_EQ(finCaption, "Готово");
  EXPECT_NE(std::string(title).find("Основные данные"), std::string::npos) << title;
  EXPECT_EQ(dlg.m_nFormMode, 1);
  EXPECT_EQ(dlg.m_bWritten, 1);
  auto row = Net("SELECT NAMENODE, GEOHNODE FROM node WHERE NUMNODE=" + ch[0]);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "Камера O'Neil");
  EXPECT_NEAR(Num(row[0][1]), 123.45, 1e-4);
  auto fix = Net("SELECT FIXPRESS FROM fixnode WHERE NUMNODE=" + ch[0]);
  ASSERT_EQ(fix.size(), 1u);
  EXPECT_NEAR(Num(fix[0][0]), 2.5, 1e-6);  // 250 cm kept in metres
  dlg.FreeLists();
}

// A chamber that has its fixed pressure already: the form shows it (metres in centimetres) and the
// finish updates that row; opened a second time, the row is neither inserted again nor doubled.
TEST_F(DemoPassportTest, AChambersExistingFixedPressureIsShownAndUpdated) {
  const auto ch = Chamber();
  ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(
                ("INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + ch[0] + ", 4)").c_str()),
            1);
  for (const char* typed : {"310", ""}) {
    SCOPED_TRACE(typed);
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, ch[0]);
    CString shown;
    WhenShown(dlg, [&] {
      shown = Text(dlg, dlg.ColCtrlId(3));
      if (*typed) Retype(dlg, 3, typed);
      FinishOrCancel(dlg);
    });
    EXPECT_EQ(RunPassportForm(dlg), IDOK);
    EXPECT_EQ(m_boxes->Count(), 0u);
    m_boxes->Clear();
    EXPECT_EQ(dlg.m_nFormMode, 1);
    EXPECT_NEAR(Num(std::string(shown)), *typed ? 400.0 : 310.0, 1e-6) << shown;
    const auto fix = Net("SELECT FIXPRESS FROM fixnode WHERE NUMNODE=" + ch[0]);
    ASSERT_EQ(fix.size(), 1u);
    EXPECT_NEAR(Num(fix[0][0]), 3.1, 1e-6);
    dlg.FreeLists();
  }
}

// A new chamber goes through both sublevels: the second takes a type from its list and a check
// box; finishing the last one inserts the row with the next free number.
TEST_F(DemoPassportTest, ANewChamberIsEnteredOverTwoSublevelsAndGetsTheNextNumber) {
  const auto max = Net("SELECT MAX(NUMNODE) FROM node");
  const long next = std::atol(max[0][0].c_str()) + 1;
  const long fixRows = std::atol(Net("SELECT COUNT(*) FROM fixnode")[0][0].c_str());
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  int runs = 0;
  CString firstCaption, secondCaption, defHeight;
  int typeItems = 0;
  std::function<void()> act;
  act = [&] {
    ++runs;
    if (runs == 1) {
      firstCaption = Text(dlg, IDC_OR_FIN);
      defHeight = Text(dlg, dlg.ColCtrlId(2));
      Retype(dlg, 1, "Новая камера");
      WhenShown(dlg, act);  // the next run
      Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
      return;
    }
    secondCaption = Text(dlg, IDC_OR_FIN);
    typeItems = dlg.m_aCombo[0].GetCount();
    CButton& sost = dlg.m_aCheck[1];
    if (sost.GetCheck()) Click(sost.m_hWnd);  // switched off
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  };
  WhenShown(dlg, act);
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(firstCaption, "Далее");
  EXPECT_EQ(secondCaption, "Готово");
  EXPECT_EQ(defHeight, "100.00");
  EXPECT_GT(typeItems, 0);
  auto row = Net("SELECT NAMENODE, GEOHNODE, TYPENODE, SOST FROM node WHERE NUMNODE=" + std::to_string(next));
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "Новая камера");
  EXPECT_NEAR(Num(row[0][1]), 100.0, 1e-6);
  EXPECT_EQ(row[0][2], "3");
  EXPECT_EQ(row[0][3], "0");
  // The fixed pressure of the first sublevel is the new chamber's own row, written after it.
  EXPECT_EQ(Net("SELECT COUNT(*) FROM fixnode WHERE NUMNODE=" + std::to_string(next))[0][0], "1");
  EXPECT_EQ(std::atol(Net("SELECT COUNT(*) FROM fixnode")[0][0].c_str()), fixRows + 1);
  dlg.FreeLists();
}

// A failing second table takes the first table's change back: nothing of the form is written and
// the form stays open.
TEST_F(DemoPassportTest, AFailingSecondTableLeavesTheFirstTableAsItWas) {
  const auto ch = Chamber();
  RefuseWrites(File("network.mdb"), "fixnode", "INSERT");
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  bool stayed = false;
  WhenShown(dlg, [&] {
    Retype(dlg, 1, "Не записанная");
    Retype(dlg, 3, "300");
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    stayed = StillOpen(dlg);
    if (stayed) Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
  EXPECT_TRUE(stayed);
  AllowWrites(File("network.mdb"), "fixnode");
  EXPECT_GE(m_boxes->Count(), 1u);
  m_boxes->Clear();
  EXPECT_EQ(Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + ch[0])[0][0], ch[1]);
  EXPECT_TRUE(Net("SELECT NUMNODE FROM fixnode WHERE NUMNODE=" + ch[0]).empty());
  dlg.FreeLists();
}

// Refusals that keep the form open and write nothing: a name another node has (the unique index),
// and a text over its length, which the name's edit does not take.
TEST_F(DemoPassportTest, RefusedValuesWriteNothing) {
  const auto ch = Chamber();
  const auto other =
      Net("SELECT NAMENODE FROM node WHERE NAMENODE IS NOT NULL AND NUMNODE<>" + ch[0] + " ORDER BY NUMNODE");
  ASSERT_FALSE(other.empty());
  struct Case {
    int col;
    std::string text;
    const char* says;
  };
  const Case cases[] = {{1, other[0][0], "уже есть"}};
  for (const Case& c : cases) {
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, ch[0]);
    WhenShown(dlg, [&] {
      Retype(dlg, c.col, c.text.c_str());
      Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
      if (StillOpen(dlg)) Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(dlg), IDCANCEL) << c.text;
    ASSERT_EQ(m_boxes->Count(), 1u) << c.text;
    EXPECT_NE(m_boxes->Boxes()[0].text.find(c.says), std::string::npos) << m_boxes->Boxes()[0].text;
    m_boxes->Clear();
    dlg.FreeLists();
  }
  // The name's edit takes no more than its format's 50 characters.
  {
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, ch[0]);
    CString typed;
    WhenShown(dlg, [&] {
      Retype(dlg, 1, std::string(51, 'x').c_str());
      dlg.GetDlgItem(dlg.ColCtrlId(1))->GetWindowText(typed);
      Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
    EXPECT_EQ(typed, CString(std::string(50, 'x').c_str()));
    dlg.FreeLists();
  }
  auto row = Net("SELECT NAMENODE, GEOHNODE FROM node WHERE NUMNODE=" + ch[0]);
  EXPECT_EQ(row[0][0], ch[1]);
  EXPECT_EQ(row[0][1], ch[2]);
}

// A sublevel of a TYPFORM the form does not know is refused before anything is shown.
TEST_F(DemoPassportTest, AnUnknownFormTypeIsRefused) {
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kBadTypeForm, Chamber()[0]);
  EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text.rfind("TYPFORM=4 в NAMFORM=Особая в ", 0), 0u)
      << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  dlg.FreeLists();
}

// A new node over two levels on two tables: steps forward, first and back keep what was typed;
// the node is written when its level ends, its fixed pressure at the form's end under its number.
TEST_F(DemoPassportTest, LevelsStepForwardBackAndFirstAndEachTableIsWrittenAtItsLevelsEnd) {
  const long next = std::atol(Net("SELECT MAX(NUMNODE) FROM node")[0][0].c_str()) + 1;
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kNodeLevelsForm, "");
  std::vector<std::string> seen;  // per run: level.sublevel, the first column's text, buttons on
  // Per run: what the user does, and whether the sublevel is then finished by button 4002.
  std::vector<std::pair<std::function<void()>, bool>> steps = {
      {[&] { Retype(dlg, 0, "Узел уровней"); }, true},
      {[&] { Click(dlg.GetDlgItem(IDC_OR_FIRST)->m_hWnd); }, false},
      {[&] {}, true},
      {[&] { Click(dlg.GetDlgItem(IDC_OR_BACK)->m_hWnd); }, false},
      {[&] {}, true},
      {[&] { Retype(dlg, 0, "55.5"); }, true},
      {[&] {
         Retype(dlg, 0, "7.5");
         Retype(dlg, 1, "12");
       },
       true},
  };
  size_t run = 0;
  std::function<void()> act = [&] {
    const size_t at = run++;
    seen.push_back(std::to_string(dlg.m_nLevel) + "." + std::to_string(dlg.m_nSubLevel) + " " +
                   std::string(Text(dlg, dlg.ColCtrlId(0))) + " " +
                   (dlg.GetDlgItem(IDC_OR_FIRST)->IsWindowEnabled() ? "first" : "-"));
    if (at >= steps.size()) {
      Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
      return;
    }
    if (at + 1 < steps.size()) WhenShown(dlg, act);
    steps[at].first();
    if (steps[at].second) Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  };
  WhenShown(dlg, act);
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  const std::vector<std::string> expected = {"1.1  -",     "1.2  first",         "1.1 Узел уровней -",
                                             "1.2  first", "1.1 Узел уровней -", "1.2  first",
                                             "2.1  -"};
  EXPECT_EQ(seen, expected);
  auto node = Net("SELECT NAMENODE, GEOHNODE FROM node WHERE NUMNODE=" + std::to_string(next));
  ASSERT_EQ(node.size(), 1u);
  EXPECT_EQ(node[0][0], "Узел уровней");
  EXPECT_NEAR(Num(node[0][1]), 55.5, 1e-4);
  auto fix = Net("SELECT FIXPRESS, FIXFLOW FROM fixnode WHERE NUMNODE=" + std::to_string(next));
  ASSERT_EQ(fix.size(), 1u);
  EXPECT_NEAR(Num(fix[0][0]), 7.5, 1e-6);
  EXPECT_NEAR(Num(fix[0][1]), 12.0, 1e-6);
  dlg.FreeLists();
}

// What the form remembers in ./rizire.ini is plain ini text: each entered value under its table,
// and the key values of each written table (never a filter text) under the region's section.
TEST_F(DemoPassportTest, TheRememberedValuesAndKeysAreReadBackAsPlainIniText) {
  const auto ch = Chamber();
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  WhenShown(dlg, [&] {
    Retype(dlg, 1, "Камера O'Neil");
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  dlg.FreeLists();
  const std::string script =
      "import configparser\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read('" +
      File("rizire.ini") +
      "', encoding='utf-8')\n"
      "print(c['NODE']['NAMENODE'])\n"
      "print(c['PrevFilter_" +
      std::to_string(GetCurBaseNum()) + "']['NODE.NUMNODE'])\n";
  FILE* p = popen(("python3 -c \"$(cat <<'PY'\n" + script + "PY\n)\"").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(out, "Камера O'Neil\n" + ch[0] + "\n");
}

// A unique index whose duplicate query cannot run lets nothing through.
TEST_F(DemoPassportTest, AUniqueCheckThatCannotRunWritesNothing) {
  const auto ch = Chamber();
  CDatabNet* main = GetCurDB(6);
  CString sql;
  sql.Format(
      "INSERT INTO MetaField (Table_ID, Block_ID, Field_ID, FieldNumber, FieldName, FieldType, NUMREG) "
      "SELECT "
      "Table_ID, 0, 900, 900, 'NOSUCHCOLUMN', 1, NUMREG FROM MetaTable WHERE NUMREG=%d AND TableName='node'",
      GetCurBaseNum());
  ASSERT_EQ(main->ExecuteSQLNet(sql), 1);
  sql.Format(
      "INSERT INTO MetaIndexField (Table_ID, Index_ID, FieldNumber, Field_ID, NUMREG) SELECT Table_ID, 2, 1, "
      "900, "
      "NUMREG FROM MetaTable WHERE NUMREG=%d AND TableName='node'",
      GetCurBaseNum());
  ASSERT_EQ(main->ExecuteSQLNet(sql), 1);
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  dlg.SetFieldVal("NODE", "NOSUCHCOLUMN", "x", 1);
  WhenShown(dlg, [&] {
    Retype(dlg, 1, "Непроверенная");
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    if (StillOpen(dlg)) Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
  bool said = false;
  for (auto& b : m_boxes->Boxes())
    if (b.text.find("уникальность") != std::string::npos) said = true;
  EXPECT_TRUE(said);
  m_boxes->Clear();
  EXPECT_EQ(Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + ch[0])[0][0], ch[1]);
  dlg.FreeLists();
}

// The key check of the finish over a small table of records: an index another row holds refuses
// the values and says which; an equipment form leaves an index on the name's number to the names;
// the node, the object's own, is named only on a laying form, which tells its duplicate by node,
// object, year and month.
TEST_F(DemoPassportTest, TheKeyCheckNamesTheDuplicateAsTheFormKindTellsIt) {
  auto* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE TABLE worklog (NUMREC INTEGER, NUMNODE INTEGER, NAMOBJ VARCHAR(40), "
                               "YEAR INTEGER, MONTH INTEGER, NUMNAME INTEGER)"),
            1);
  ASSERT_EQ(net->ExecuteSQLNet("INSERT INTO worklog VALUES (1, 10, 'Труба O''Neil', 2020, 5, 7)"), 1);
  struct Case {
    BYTE typInp, numAlg2;
    std::vector<const char*> index;
    bool passes;
    std::string told;  // the message, when refused
  };
  const std::string dup = " - такие значения уже есть у другого объекта.";
  const std::string laying = "Запись.\n10, объект 'Труба O'Neil', год 2020, месяц 5" + dup;
  const std::vector<Case> cases = {
      {1, 0, {"NUMNAME", "YEAR"}, false, "Запись. Имя=7 Год=2020 " + dup},
      {4, 0, {"NUMNAME", "YEAR"}, true, ""},
      {4, 0, {"NAMOBJ", "YEAR"}, false, "Запись. Объект=Труба O'Neil Год=2020 " + dup},
      {5, 0, {"NUMNODE", "NAMOBJ"}, false, "Запись. Объект=Труба O'Neil " + dup},
      {34, 0, {"NUMNODE", "NAMOBJ"}, false, "Запись. Узел=10 Объект=Труба O'Neil " + dup},
      {34, 1, {"NUMNODE", "NAMOBJ", "YEAR", "MONTH"}, false, laying},
      // Another month is free.
      {34, 1, {"NUMNODE", "NAMOBJ", "YEAR", "NUMREC"}, true, ""},
  };
  const std::map<std::string, const char*> descr = {{"NUMNODE", "Узел"}, {"NAMOBJ", "Объект"},
                                                    {"YEAR", "Год"},     {"MONTH", "Месяц"},
                                                    {"NUMNAME", "Имя"},  {"NUMREC", "Номер"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.typInp) + "/" + c.index[0] + "," + c.index[1]);
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, "");
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg2 = c.numAlg2;
    dlg.m_nFormMode = 0;
    dlg.m_sCaption = "Запись";
    dlg.m_nColCount = 1;
    dlg.m_asColName[0] = c.index[0];
    auto* key = AddNumberKey(dlg, "WORKLOG", {"NUMREC"});
    key->m_nUnicInd = 1;
    key->m_abUnicIndFld[0] = static_cast<BYTE>(c.index.size());
    for (size_t j = 0; j < c.index.size(); ++j) {
      key->m_asUnicIndFld[j] = c.index[j];
      key->m_asUnicIndDescr[j] = descr.at(c.index[j]);
    }
    dlg.SetFieldVal("WORKLOG", "NUMREC", "2", 2);
    dlg.SetFieldVal("WORKLOG", "NUMNODE", "10", 2);
    dlg.SetFieldVal("WORKLOG", "NAMOBJ", "Труба O'Neil", 1);
    dlg.SetFieldVal("WORKLOG", "YEAR", "2020", 2);
    dlg.SetFieldVal("WORKLOG", "MONTH", "5", 2);
    dlg.SetFieldVal("WORKLOG", "NUMNAME", "7", 2);
    m_boxes->Clear();
    EXPECT_EQ(dlg.ContrValUnicKey("WORKLOG") != FALSE, c.passes);
    if (c.passes) {
      EXPECT_EQ(m_boxes->Count(), 0u);
    } else {
      ASSERT_EQ(m_boxes->Count(), 1u);
      EXPECT_EQ(m_boxes->Boxes()[0].text, c.told);
    }
    m_boxes->Clear();
    dlg.FreeLists();
  }
}

// Opening the pump group table looks up its optional characteristic columns: a base without one
// is told so once, with the column's name, and the opening goes on with the group's row.
TEST_F(DemoPassportTest, APumpGroupTableWithoutACharacteristicColumnIsToldOnceAndOpens) {
  const auto group = Net("SELECT NUMNODE, NGROUP, NLABEL FROM pgroup ORDER BY NUMNODE, NGROUP");
  ASSERT_FALSE(group.empty());
  auto open = [&](int times) {
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, "");
    AddNumberKey(dlg, "PGROUP", {"NUMNODE", "NGROUP"}, {group[0][0].c_str(), group[0][1].c_str()});
    for (int i = 0; i < times; ++i) EXPECT_EQ(dlg.OpenTabl("PGROUP"), 1);
    EXPECT_EQ(std::string(dlg.GetFieldVal("PGROUP", "NLABEL").GetString()), group[0][2]);
    const std::pair<int, int> flags{dlg.m_bCodModNQ, dlg.m_bCodModHQ};
    dlg.FreeLists();
    return flags;
  };
  m_boxes->Clear();
  EXPECT_EQ(open(1), std::make_pair(1, 1));
  EXPECT_EQ(m_boxes->Count(), 0u);
  auto* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet("DROP VIEW PGroupPump"), 1);
  ASSERT_EQ(net->ExecuteSQLNet("ALTER TABLE pgroup DROP COLUMN CodModHQ"), 1);
  EXPECT_EQ(open(2), std::make_pair(1, 0));
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "В таблице групп насосов нет столбца CodModHQ");
  EXPECT_EQ(m_boxes->Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONSTOP));
  m_boxes->Clear();
}

// A cadastre form opened on a contour: a plot is the one that names the contour, keyed and
// captioned by its cadastre number; a contour without a plot opens a new plot on it, never the
// plot whose number reads like the contour; a text that is no number names the plot. A land line
// takes its row's cadastre number as its caption.
TEST_F(DemoPassportTest, ACadastreFormOpensThePlotOfItsContour) {
  auto* net = GetCurDB(CBS_NET);
  for (const char* sql :
       {"CREATE TABLE cadast (CODCADAST VARCHAR(30), IDCONTOUR INTEGER, NAMPLOT VARCHAR(40))",
        "INSERT INTO cadast VALUES ('77:01:01', 501, 'Участок')",
        "INSERT INTO cadast VALUES ('502', 9, 'Чужой')",
        "CREATE TABLE zuline (NUMLINE INTEGER, CODCADAST VARCHAR(30))",
        "INSERT INTO zuline VALUES (5, '77:01:02')"})
    ASSERT_EQ(net->ExecuteSQLNet(sql), 1) << sql;
  struct Case {
    BYTE typInp;
    const char *table, *field, *handed, *codCadast;
    int mode;
    std::string caption, name, contourWritten;
  };
  const Case cases[] = {
      {31, "CADAST", "CODCADAST", "501", "", 1, "77:01:01", "Участок", "501"},
      {31, "CADAST", "CODCADAST", "502", "", 0, "Форма", "", "502"},
      // A text that is no number is the plot's number itself, bound as a text.
      {31, "CADAST", "CODCADAST", "77:01:01", "", 1, "77:01:01", "Участок", ""},
      {31, "CADAST", "CODCADAST", "1' OR '1'='1", "", 0, "1' OR '1'='1", "", ""},
      {31, "CADAST", "CODCADAST", "", "77:01:01", 1, "77:01:01", "Участок", ""},
      {33, "ZULINE", "NUMLINE", "5", "", 1, "77:01:02", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.handed + "/" + c.codCadast);
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, "");
    dlg.m_nTypInp = c.typInp;
    dlg.m_sCaption = "Форма";
    dlg.m_sTablLevel = c.table;
    dlg.m_strCodCadast = c.codCadast;
    auto* key = AddNumberKey(dlg, c.table, {c.field});
    key->m_abKeyType[0] = c.typInp == 31 ? 1 : 2;
    dlg.m_asKeyField[0] = c.field;
    dlg.m_asKeyVal[0] = c.handed;
    dlg.m_nKeys = *c.handed ? 1 : 0;
    dlg.m_asKeyIn[0] = c.handed;
    ASSERT_EQ(dlg.OpenFormTabl(), 1);
    EXPECT_EQ(int(dlg.m_nFormMode), c.mode);
    EXPECT_EQ(std::string(dlg.m_sCaption.GetString()), c.caption);
    if (c.typInp == 31) {
      EXPECT_EQ(std::string(dlg.GetFieldVal("CADAST", "NAMPLOT").GetString()), c.name);
      const bool written = !dlg.IsFieldValRead("CADAST", "IDCONTOUR");
      EXPECT_EQ(written ? std::string(dlg.GetFieldVal("CADAST", "IDCONTOUR").GetString()) : std::string(),
                c.contourWritten);
    }
    dlg.FreeLists();
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// Every fixed capacity of the form refuses one more with a message and loads nothing further:
// levels, sublevel forms, columns shown on a sublevel, fields of a key.
TEST_F(DemoPassportTest, OnePastEachCapacityIsRefusedWithAMessage) {
  CDatabNet* city = GetCurDB(CBS_CITY);
  CDatabNet* main = GetCurDB(6);
  const int nodeId = MetaTableId("node");
  auto exec = [](CDatabNet* db, const CString& sql) { ASSERT_EQ(db->ExecuteSQLNet(sql), 1) << sql; };
  CString sql;
  // Program 50: 21 levels. Program 51: 51 sublevel forms on one level. Form 5200: 21 columns.
  exec(city, "INSERT INTO FORMINP (CODPROGRAM, TYPINP) VALUES (50, 1)");
  exec(city, "INSERT INTO FORMINP (CODPROGRAM, TYPINP) VALUES (51, 1)");
  for (int i = 1; i <= 21; ++i) {
    sql.Format("INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, TABLE_ID) VALUES (50, %d, %d)", i, nodeId);
    exec(city, sql);
  }
  exec(city, "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, TABLE_ID) VALUES (51, 1, " +
                 CString(std::to_string(nodeId).c_str()) + ")");
  for (int i = 1; i <= 51; ++i) {
    sql.Format(
        "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, TYPFORM) VALUES (51, 1, %d, %d, 1)", i,
        5100 + i);
    exec(city, sql);
  }
  for (int i = 1; i <= 21; ++i) {
    sql.Format(
        "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL) VALUES (5200, %d, %d, "
        "2, "
        "'c%d', 1)",
        i, nodeId, i);
    exec(city, sql);
  }
  struct Case {
    int program;
    const char* says;
  };
  for (const Case& c : {Case{50, "больше 20 уровней"}, Case{51, "больше 50 подуровней"}}) {
    CInpPaspDlg dlg;
    Prepare(dlg, c.program, "");
    dlg.m_nNumReg = GetCurBaseNum();
    EXPECT_EQ(dlg.LoadFormDescr(), 0) << c.program;
    ASSERT_EQ(m_boxes->Count(), 1u) << c.program;
    EXPECT_NE(m_boxes->Boxes()[0].text.find(c.says), std::string::npos) << m_boxes->Boxes()[0].text;
    m_boxes->Clear();
  }
  {
    CInpPaspDlg dlg;
    Prepare(dlg, 51, "");
    dlg.m_nNumReg = GetCurBaseNum();
    dlg.m_anFormCod[0] = 5200;
    dlg.m_nFormCods = 1;
    ASSERT_EQ(dlg.ReadFormCol(), 1);
    dlg.m_nFullTabl = 1;
    dlg.m_anFullTablId[0] = nodeId;
    dlg.m_asFullTablName[0] = "NODE";
    EXPECT_EQ(dlg.CreateColumns(5200), 0);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_NE(m_boxes->Boxes()[0].text.find("больше 20 столбцов"), std::string::npos)
        << m_boxes->Boxes()[0].text;
    m_boxes->Clear();
  }
  {
    // A primary index of eleven fields.
    for (int i = 1; i <= 10; ++i) {
      sql.Format(
          "INSERT INTO MetaIndexField (Table_ID, Index_ID, FieldNumber, Field_ID, NUMREG) VALUES (%d, 1, %d, "
          "%d, %d)",
          nodeId, 10 + i, 1 + (i % 8), GetCurBaseNum());
      exec(main, sql);
    }
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, "");
    dlg.m_nNumReg = GetCurBaseNum();
    EXPECT_EQ(dlg.AddTablKey(nodeId), 0);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_NE(m_boxes->Boxes()[0].text.find("больше 10 полей"), std::string::npos)
        << m_boxes->Boxes()[0].text;
    m_boxes->Clear();
    EXPECT_EQ(dlg.m_nFullTabl, 0);
    dlg.FreeLists();
  }
}

// A column whose field the meta description lacks would show empty and drop what the user typed
// into it: the sublevel is refused with a message naming the column and its table.
TEST_F(DemoPassportTest, ColumnOfAnUndescribedFieldRefusesTheSublevel) {
  CDatabNet* city = GetCurDB(CBS_CITY);
  const int nodeId = MetaTableId("node");
  CString sql;
  sql.Format(
      "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, WIDTHCNTRL) VALUES (5300, 1, "
      "%d, 99999, 'Поле без описания', 1, 10)",
      nodeId);
  ASSERT_EQ(city->ExecuteSQLNet(sql), 1) << sql;
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_anFormCod[0] = 5300;
  dlg.m_nFormCods = 1;
  ASSERT_EQ(dlg.ReadFormCol(), 1);
  dlg.m_nFullTabl = 1;
  dlg.m_anFullTablId[0] = nodeId;
  dlg.m_asFullTablName[0] = "NODE";
  EXPECT_EQ(dlg.CreateColumns(5300), 0);
  ASSERT_EQ(m_boxes->Count(), 1u);
  const std::string said = m_boxes->Boxes()[0].text;
  EXPECT_NE(said.find("не описано поле"), std::string::npos) << said;
  EXPECT_NE(said.find("Поле без описания"), std::string::npos) << said;
  m_boxes->Clear();
  dlg.FreeLists();
}

// A later table of the form is led by the relation whose leading fields are the leading table's key,
// whatever relation comes first; a table led from an earlier one by no such relation refuses the
// form (its rows would be read and written apart from the object's); one led by no table of the
// form is keyed by its own values.
TEST_F(DemoPassportTest, ALaterTableIsLedOnlyByARelationOnTheLeadingKey) {
  const int nodeId = MetaTableId("node"), fixId = MetaTableId("fixnode"), reg = GetCurBaseNum();
  CDatabNet* main = GetCurDB(6);
  ASSERT_NE(main, nullptr);
  auto fieldId = [&](int table, const char* name) {
    const auto rows = Sql(File("main.mdb"), "SELECT Field_ID FROM MetaField WHERE NUMREG=" + std::to_string(reg) +
                                                " AND Table_ID=" + std::to_string(table) + " AND FieldName='" +
                                                name + "'");
    return rows.empty() ? 0 : std::atoi(rows[0][0].c_str());
  };
  CString sql;
  // A relation by the node's name, ahead of the one by its number.
  sql.Format(
      "INSERT INTO MetaRelation (Relation_ID, Table_ID, ForeignTable_ID, IsOneToOne, NUMREG) VALUES (-1, %d, %d, 1, "
      "%d)",
      nodeId, fixId, reg);
  ASSERT_EQ(main->ExecuteSQLNet(sql), 1) << sql;
  sql.Format(
      "INSERT INTO MetaRelationField (NUMREG, Relation_ID, FieldNumber, Field_ID, ForeignField_ID) VALUES (%d, -1, 0, "
      "%d, %d)",
      reg, fieldId(nodeId, "NAMENODE"), fieldId(fixId, "NUMNODE"));
  ASSERT_EQ(main->ExecuteSQLNet(sql), 1) << sql;
  CString byNumber;
  byNumber.Format("DELETE FROM MetaRelation WHERE NUMREG=%d AND Table_ID=%d AND ForeignTable_ID=%d AND Relation_ID>0",
                  reg, nodeId, fixId);
  CString byName;
  byName.Format("DELETE FROM MetaRelation WHERE NUMREG=%d AND Relation_ID=-1", reg);
  struct Step {
    const char* before;  // the relation taken away first
    int result;
    const char* said;  // the message, or the leading table taken
  } steps[] = {{"", 1, "NODE"},
               {byNumber.GetString(), 0, "Отсутствуют связи по определяющим индексам"},
               {byName.GetString(), 1, ""}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.said);
    if (*step.before) ASSERT_EQ(main->ExecuteSQLNet(step.before), 1);
    m_boxes->Clear();
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, "");
    dlg.m_nNumReg = reg;
    ASSERT_EQ(dlg.LoadFormInp(), 1);
    ASSERT_EQ(dlg.LoadFormDescr(), 1);
    EXPECT_EQ(dlg.FormKeyList(), step.result);
    if (step.result) {
      EXPECT_EQ(m_boxes->Count(), 0u);
      CTableKey* fix = dlg.FindTablKey("FIXNODE");
      ASSERT_NE(fix, nullptr);
      EXPECT_EQ(fix->m_sLeadTabl, step.said);
      ASSERT_EQ(fix->m_nRelFld, *step.said ? 1 : 0);
      if (*step.said) {
        EXPECT_EQ(fix->m_asLeadFld[0], "NUMNODE");
        EXPECT_EQ(fix->m_asThisFld[0], "NUMNODE");
      }
    } else {
      EXPECT_TRUE(m_boxes->Shown(step.said));
    }
    m_boxes->Clear();
    dlg.FreeLists();
  }
}

// A table whose primary index has no fields, or a field the meta description does not describe,
// refuses the form with a message: keyed by a part of its key or by nothing, its rows would be read,
// written and deleted apart from the object's.
TEST_F(DemoPassportTest, AKeyTheMetaDescriptionLeavesIncompleteRefusesTheForm) {
  const int nodeId = MetaTableId("node"), reg = GetCurBaseNum();
  CDatabNet* main = GetCurDB(6);
  ASSERT_NE(main, nullptr);
  const auto primary = Sql(File("main.mdb"), "SELECT Index_ID FROM MetaIndex WHERE NUMREG=" + std::to_string(reg) +
                                                 " AND Table_ID=" + std::to_string(nodeId) + " AND IsPrimary<>0");
  ASSERT_EQ(primary.size(), 1u);
  CString where;
  where.Format("NUMREG=%d AND Table_ID=%d AND Index_ID=%s", reg, nodeId, primary[0][0].c_str());
  struct Case {
    CString change;
    const char* said;
  } cases[] = {{"UPDATE MetaIndexField SET Field_ID=-7 WHERE " + where, "'Field_ID=-7' таблицы NODE"},
               {"DELETE FROM MetaIndexField WHERE " + where, "MetaIndexField отсутствует"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    ASSERT_EQ(main->ExecuteSQLNet(c.change), 1) << c.change;
    m_boxes->Clear();
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kBadTypeForm, "");  // a form of the node table alone
    dlg.m_nNumReg = reg;
    ASSERT_EQ(dlg.LoadFormInp(), 1);
    ASSERT_EQ(dlg.LoadFormDescr(), 1);
    EXPECT_EQ(dlg.FormKeyList(), 0);
    EXPECT_TRUE(m_boxes->Shown(c.said));
    m_boxes->Clear();
    dlg.FreeLists();
  }
}

// A new row's number key is numbered among the rows that share the key values known before it: a
// new site's number follows the last site of its branch and pipe, not the network's last.
TEST_F(DemoPassportTest, ANewSitesNumberFollowsTheLastSiteOfItsBranchAndPipe) {
  const long highest = std::atol(Net("SELECT MAX(NSITE) FROM site")[0][0].c_str());
  const auto groups = Net("SELECT NBRANCH, TFB, MAX(NSITE) FROM site GROUP BY NBRANCH, TFB ORDER BY NBRANCH, TFB");
  std::vector<std::string> group;
  for (const auto& g : groups)
    if (std::atol(g[2].c_str()) < highest) group = g;
  ASSERT_FALSE(group.empty());
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  AddNumberKey(dlg, "SITE", {"NBRANCH", "TFB", "NSITE"}, {group[0].c_str(), group[1].c_str()});
  long next = 0;
  ASSERT_EQ(dlg.NewNumKey("SITE", "NSITE", &next), 1);
  EXPECT_EQ(next, std::atol(group[2].c_str()) + 1);
  // The first field of a key is numbered past every row of the table.
  ASSERT_EQ(dlg.NewNumKey("SITE", "NBRANCH", &next), 1);
  EXPECT_EQ(next, std::atol(Net("SELECT MAX(NBRANCH) FROM site")[0][0].c_str()) + 1);
  dlg.FreeLists();
}

// On a site's form the calculation edges (LEDGE) listed to write take only their table's own
// writing steps: no statement of the form's values makes a calculation edge.
TEST_F(DemoPassportTest, ASiteFormWritesNoCalculationEdgeOfItsOwn) {
  const std::string edges = Sql(File("calc.mdb"), "SELECT COUNT(*) FROM ledge")[0][0];
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nTypInp = 2;
  AddNumberKey(dlg, "LEDGE", {"NLEDGE"});
  dlg.m_sTabl = "LEDGE";
  ASSERT_EQ(dlg.AddTablWrite("LEDGE", 0), 1);
  EXPECT_EQ(dlg.WriteTabl(), 1);
  EXPECT_EQ(m_boxes->Count(), 0u);
  EXPECT_EQ(Sql(File("calc.mdb"), "SELECT COUNT(*) FROM ledge")[0][0], edges);
  m_boxes->Clear();
  dlg.FreeLists();
}

// A FORMLINE table without the level algorithm and fictitious-level columns still describes the
// form: every level reads 0 for them.
TEST_F(DemoPassportTest, LevelsLoadFromAFormLineTableWithoutTheOptionalColumns) {
  CDatabNet* city = GetCurDB(CBS_CITY);
  for (const char* column : {"NUMALG", "FICTLEVEL"})
    ASSERT_EQ(city->ExecuteSQLNet(CString("ALTER TABLE FORMLINE DROP COLUMN ") + column), 1) << column;
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_bOneTabl = 1;
  ASSERT_EQ(dlg.LoadFormDescr(), 1);
  EXPECT_EQ(m_boxes->Count(), 0u);
  ASSERT_GT(dlg.m_nLevels, 0);
  for (int i = 0; i < dlg.m_nLevels; ++i) {
    EXPECT_EQ(dlg.m_abLevelAlg[i], 0) << i;
    EXPECT_EQ(dlg.m_anFictLevel[i], 0) << i;
  }
  EXPECT_EQ(dlg.m_nBackCnt, dlg.m_abLevel[0]);
  dlg.FreeLists();
}


// A counted level without a document (COUNT set, CODDOC 0) is a description error that is told
// with the stop icon; the level still opens with its sublevels.
TEST_F(DemoPassportTest, ACountedLevelWithoutADocumentIsToldAndOpens) {
  CDatabNet* city = GetCurDB(CBS_CITY);
  CString sql;
  sql.Format("UPDATE FORMLINE SET [COUNT]=1, CODDOC=0 WHERE CODPROGRAM=%d AND NLEVEL=1", demo::kChamberForm);
  ASSERT_EQ(city->ExecuteSQLNet(sql), 1) << sql;
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  ASSERT_EQ(dlg.LoadFormDescr(), 1);
  dlg.m_nLevel = 1;
  EXPECT_EQ(dlg.LoadFormLevel(), 1);
  EXPECT_GT(dlg.m_nSubLevels, 0);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "FORMLINE.CODDOC=0  FORMLINE.COUNT#0");
  m_boxes->Clear();
  dlg.FreeLists();
}
// A FORMCOL table without the hidden, default and uncorrectable columns still gives the form its
// columns (0, empty, 0); a missing field id is told and the column is still taken, with id 0.
TEST_F(DemoPassportTest, ColumnsLoadFromAFormColTableWithoutTheOptionalColumns) {
  CDatabNet* city = GetCurDB(CBS_CITY);
  for (const char* column : {"NoSee", "DefValue", "NoCor"})
    ASSERT_EQ(city->ExecuteSQLNet(CString("ALTER TABLE FORMCOL DROP COLUMN ") + column), 1) << column;
  CString sql;
  sql.Format(
      "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, WIDTHCNTRL) VALUES "
      "(5300, 1, %d, NULL, 'Без поля', 1, 10), (5300, 2, %d, 1, 'Номер', 2, 10)",
      MetaTableId("node"), MetaTableId("node"));
  ASSERT_EQ(city->ExecuteSQLNet(sql), 1) << sql;
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_anFormCod[0] = 5300;
  dlg.m_nFormCods = 1;
  ASSERT_EQ(dlg.ReadFormCol(), 1);
  ASSERT_EQ(dlg.m_aColAll.GetSize(), 2);
  EXPECT_EQ(dlg.m_aColAll[0].FieldId, 0);
  for (int i = 0; i < dlg.m_aColAll.GetSize(); ++i) {
    EXPECT_FALSE(dlg.m_aColAll[i].NoSee) << i;
    EXPECT_TRUE(dlg.m_aColAll[i].DefValue.IsEmpty()) << i;
    EXPECT_FALSE(dlg.m_aColAll[i].NoCor) << i;
  }
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "FORMCOL.FIELDID = NULL");
  m_boxes->Clear();
  dlg.FreeLists();
}

// Enter in a column's edit finishes the sublevel as button 4002 does (rizire.ini without YesEnter):
// the changed chamber is written; with YesEnter=0 Enter does nothing and the form stays open.
TEST_F(DemoPassportTest, EnterFinishesTheSublevelUnlessYesEnterIsZero) {
  const auto ch = Chamber();
  for (int yesEnter : {1, 0}) {
    SCOPED_TRACE(yesEnter);
    if (yesEnter == 0) WritePrivateProfileString("SETUP", "YesEnter", "0", "./rizire.ini");
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, ch[0]);
    bool stayed = false;
    WhenShown(dlg, [&] {
      Retype(dlg, 1, yesEnter ? "Камера по Enter" : "Не по Enter");
      ulm::testing::PressKey(dlg.GetDlgItem(dlg.ColCtrlId(1))->m_hWnd, VK_RETURN);
      ulm::testing::PumpPending();
      if (yesEnter) return;
      stayed = StillOpen(dlg);
      if (stayed) Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(dlg), yesEnter ? IDOK : IDCANCEL);
    EXPECT_EQ(dlg.m_bWritten, yesEnter);
    EXPECT_EQ(stayed, !yesEnter);
    EXPECT_EQ(Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + ch[0])[0][0],
              yesEnter ? "Камера по Enter" : "Камера по Enter");
    dlg.FreeLists();
  }
}

namespace {

// What the address service saw when the form asked it to delete an address.
struct AddressSeen {
  int calls = 0;
  long area = 0;
  std::string table;
  CDatabNet* joined = nullptr;  // the connection the removal was given (null: the base's own)
  std::function<void()> probe;
} g_address;

bool RecordDelAddress(CAdrObj& address) {
  ++g_address.calls;
  g_address.area = address.m_nNumArea;
  g_address.table = address.m_sTabl.str();
  g_address.joined = address.m_pDBJoined;
  if (g_address.probe) g_address.probe();
  return true;
}

}  // namespace

// Deletion mode: after Yes the chamber and its fixed pressure go in one transaction. On files its
// address goes in it too, removed on the network connection before the commit (another reader
// still sees the node then); a server takes it only after that commit (another reader no longer
// sees the node). A deletion that fails on the dependent table takes nothing and says so with the
// deletion's code; without the creator's filter flag nothing is asked and nothing deleted.
TEST_F(DemoPassportTest, DeletionTakesTheObjectWithItsDependentRowsAndThenItsAddress) {
  const bool onServer = !ServerSchemaOf(File("townnames.mdb")).empty();
  CDatabNet* net = GetCurDB(CBS_NET);
  const std::string n = std::to_string(std::atol(Net("SELECT MAX(NUMNODE) FROM node")[0][0].c_str()) + 1);
  auto add = [&] {
    ASSERT_EQ(net->ExecuteSQLNet(("INSERT INTO node (NUMNODE, NAMENODE, TYPENODE, NUMAREA) VALUES (" + n +
                                  ", 'Удаляемая', 3, 77)")
                                     .c_str()),
              1);
    ASSERT_EQ(net->ExecuteSQLNet(("INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + n + ", 5)").c_str()),
              1);
  };
  add();
  CAdrObj::s_pDelAddress = &RecordDelAddress;
  g_address = {};
  std::string nodesSeenByAddress;
  g_address.probe = [&] { nodesSeenByAddress = Net("SELECT COUNT(*) FROM node WHERE NUMNODE=" + n)[0][0]; };
  struct Case {
    bool useFilter;
    bool refuseFixnode;
  };
  for (const Case c : {Case{true, true}, Case{false, false}, Case{true, false}}) {
    SCOPED_TRACE(std::to_string(c.useFilter) + std::to_string(c.refuseFixnode));
    if (c.refuseFixnode) RefuseWrites(File("network.mdb"), "fixnode", "DELETE");
    m_boxes->Answer("удалить объект", IDYES);
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, n);
    dlg.m_nFormMode = 2;
    dlg.m_bUseFilter = c.useFilter;
    dlg.m_sObjName = "Камера";
    dlg.m_sCaption = "Удаляемая";
    EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
    if (c.refuseFixnode) AllowWrites(File("network.mdb"), "fixnode");
    const bool gone = c.useFilter && !c.refuseFixnode;
    EXPECT_EQ(Net("SELECT COUNT(*) FROM node WHERE NUMNODE=" + n)[0][0], gone ? "0" : "1");
    EXPECT_EQ(Net("SELECT COUNT(*) FROM fixnode WHERE NUMNODE=" + n)[0][0], gone ? "0" : "1");
    // Asked; and when the deletion failed, the database core's message and the form's.
    ASSERT_EQ(m_boxes->Count(), !c.useFilter ? 1u : c.refuseFixnode ? 3u : 1u);
    if (!c.useFilter) {
      EXPECT_TRUE(m_boxes->Shown("не задан отбор"));
    }
    if (c.useFilter) {
      EXPECT_NE(m_boxes->Boxes()[0].text.find("Камера - удалить объект: Удаляемая"), std::string::npos)
          << m_boxes->Boxes()[0].text;
      EXPECT_NE(m_boxes->Boxes()[0].text.find("NUMNODE=" + n), std::string::npos);
    }
    if (c.refuseFixnode) {
      EXPECT_TRUE(m_boxes->Shown("Объект не удалён. Код удаления 4.")) << m_boxes->Boxes()[1].text;
    }
    EXPECT_EQ(g_address.calls, gone ? 1 : 0);
    if (gone) EXPECT_EQ(g_address.joined, onServer ? nullptr : dlg.m_pDBNet);
    m_boxes->Clear();
    dlg.FreeLists();
  }
  EXPECT_EQ(g_address.area, 77);
  EXPECT_EQ(g_address.table, "NODE");
  EXPECT_EQ(nodesSeenByAddress, onServer ? "0" : "1");
  CAdrObj::s_pDelAddress = nullptr;
}

// On files a deleted object's address rows (its use row and its area) are removed in the deletion's
// transaction, one commit over both files: an address base that refuses the commit keeps the object
// and its address, the deletion failed and said so. A server removes them after the object's
// commit, in a transaction of their own: the object is then gone whatever the address base answers.
TEST_F(DemoPassportTest, ADeletedObjectsAddressIsRemovedInItsTransaction) {
  const std::string names = File("townnames.mdb");
  const bool onServer = !ServerSchemaOf(names).empty();
  const std::string n = std::to_string(std::atol(Net("SELECT MAX(NUMNODE) FROM node")[0][0].c_str()) + 1);
  const std::string area = "9101", base = std::to_string(GetCurBaseNum());
  auto count = [&](const std::string& file, const std::string& sql) { return Sql(file, sql)[0][0]; };
  CDatabNet* net = GetCurDB(CBS_NET);
  for (const bool refuse : {true, false}) {
    SCOPED_TRACE(refuse);
    if (count(File("network.mdb"), "SELECT COUNT(*) FROM node WHERE NUMNODE=" + n) == "0")
      ASSERT_EQ(net->ExecuteSQLNet(("INSERT INTO node (NUMNODE, NAMENODE, TYPENODE, NUMAREA) VALUES (" + n +
                                    ", 'Удаляемая с адресом', 3, " + area + ")")
                                       .c_str()),
                1);
    if (count(names, "SELECT COUNT(*) FROM area WHERE NUMAREA=" + area) == "0")
      Exec(names, "INSERT INTO area (NUMAREA, STREET, DISTRICT, ADDRESS) VALUES (" + area + ", 1, 0, '7')");
    if (count(names, "SELECT COUNT(*) FROM useadr WHERE NUMAREA=" + area) == "0")
      Exec(names, "INSERT INTO useadr (NUMAREA, NUMREG, TYPADR, EXGRAFOBJ, NUMADR) VALUES (" + area + ", " + base +
                      ", 10, 0, 1)");
    if (refuse) RefuseCommits(names, "useadr", {"DELETE"});
    CInpPaspDlg dlg;
    EXPECT_EQ(DeleteChamber(dlg, n, "Удаляемая с адресом"), IDCANCEL);
    if (refuse) AllowCommits(names);
    EXPECT_FALSE(dlg.m_pDBNet->IsInTransaction());
    const bool kept = refuse && !onServer;
    EXPECT_EQ(count(File("network.mdb"), "SELECT COUNT(*) FROM node WHERE NUMNODE=" + n), kept ? "1" : "0");
    EXPECT_EQ(count(names, "SELECT COUNT(*) FROM useadr WHERE NUMAREA=" + area), refuse ? "1" : "0");
    EXPECT_EQ(count(names, "SELECT COUNT(*) FROM area WHERE NUMAREA=" + area), refuse ? "1" : "0");
    EXPECT_EQ(m_boxes->Shown("Объект не удалён"), kept);
    m_boxes->Clear();
    dlg.FreeLists();
  }
}

// An object whose address number names no area (its area went with another object's deletion where
// the uses are not counted) has no address rows to remove: it is deleted on files as on a server,
// and the deletion is not told as failed; so is one whose area is kept but has no use of it.
TEST_F(DemoPassportTest, AnObjectWhoseAreaIsGoneIsDeleted) {
  const std::string names = File("townnames.mdb");
  const std::string area = "9102";
  for (const bool areaKept : {true, false}) {
    SCOPED_TRACE(areaKept);
    const std::string n = std::to_string(std::atol(Net("SELECT MAX(NUMNODE) FROM node")[0][0].c_str()) + 1);
    Exec(names, "DELETE FROM area WHERE NUMAREA=" + area);
    Exec(names, "DELETE FROM useadr WHERE NUMAREA=" + area);
    if (areaKept) Exec(names, "INSERT INTO area (NUMAREA, STREET, DISTRICT, ADDRESS) VALUES (" + area + ", 1, 0, '9')");
    ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(("INSERT INTO node (NUMNODE, NAMENODE, TYPENODE, NUMAREA) VALUES (" +
                                                n + ", 'Без области', 3, " + area + ")")
                                                   .c_str()),
              1);
    CInpPaspDlg dlg;
    EXPECT_EQ(DeleteChamber(dlg, n, "Без области"), IDCANCEL);
    EXPECT_FALSE(dlg.m_pDBNet->IsInTransaction());
    EXPECT_EQ(Net("SELECT COUNT(*) FROM node WHERE NUMNODE=" + n)[0][0], "0");
    EXPECT_FALSE(m_boxes->Shown("Объект не удалён"));
    m_boxes->Clear();
    dlg.FreeLists();
  }
}

// A heating branch's site with a site symbol is deleted on both pipe sides, each side's rows by
// the key with TFB 1 and 2 exchanged; a branch without a site row on a side deletes the other.
TEST_F(DemoPassportTest, AHeatSiteWithItsSymbolIsDeletedOnBothSides) {
  auto both =
      Net("SELECT NBRANCH, NSITE FROM site s WHERE TFB=1 AND EXISTS (SELECT 1 FROM site t WHERE "
          "t.NBRANCH=s.NBRANCH "
          "AND t.TFB=2 AND t.NSITE=s.NSITE) ORDER BY NBRANCH");
  ASSERT_FALSE(both.empty());
  const std::string b = both[0][0], s = both[0][1];
  const std::string others = Net("SELECT COUNT(*) FROM site WHERE NBRANCH<>" + b)[0][0];
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  const int siteId = MetaTableId("site");
  ASSERT_EQ(dlg.AddTablKey(siteId), 1);
  dlg.SetKeyVal("SITE", "NBRANCH", b.c_str());
  dlg.SetKeyVal("SITE", "TFB", "2");
  dlg.SetKeyVal("SITE", "NSITE", s.c_str());
  dlg.m_nTypInp = 2;
  dlg.m_nPart = 2;
  dlg.m_nSymSite = 1;
  dlg.m_nSystem = 1;
  dlg.m_sSideField = "TFB";
  ASSERT_EQ(dlg.DelObject("SITE"), TRUE) << dlg.m_nDelResult;
  EXPECT_EQ(dlg.m_sTfb, "2");
  EXPECT_EQ(Net("SELECT COUNT(*) FROM site WHERE NBRANCH=" + b + " AND NSITE=" + s)[0][0], "0");
  EXPECT_EQ(Net("SELECT COUNT(*) FROM site WHERE NBRANCH<>" + b)[0][0], others);
  // Nothing left on either side: the deletion says there was no row.
  EXPECT_EQ(dlg.DelObject("SITE"), FALSE);
  EXPECT_EQ(dlg.m_nDelResult, 6);
  dlg.FreeLists();
}

// A valve's state without a switching time, finished unchanged, keeps no time: the empty date the
// picker shows is not written as the year 1800.
TEST_F(DemoPassportTest, AStateWithoutASwitchingTimeFinishedUnchangedKeepsNoTime) {
  const auto valve =
      Net("SELECT NUMNODE, NAMOBJ FROM stateqp WHERE WHATEQ=1 AND DATSW IS NULL ORDER BY NUMNODE, NAMOBJ");
  ASSERT_FALSE(valve.empty());
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kEquipmentStateForm, valve[0][0]);
  dlg.m_sTabl = "stateqp";
  const char* fields[] = {"VIDOBJ", "NUMNODE", "WHATEQ", "NAMOBJ"};
  const std::string values[] = {"3", valve[0][0], "1", valve[0][1]};
  for (int i = 0; i < 4; ++i) {
    dlg.m_asKeyField[i] = fields[i];
    dlg.m_asKeyVal[i] = values[i].c_str();
  }
  dlg.m_nKeys = 4;
  CString shown;
  WhenShown(dlg, [&] {
    shown = dlg.GetColDate(3);
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  EXPECT_EQ(shown, "1800-01-01 00:00:00");
  EXPECT_EQ(dlg.m_bWritten, 1);
  EXPECT_EQ(Net("SELECT COUNT(*) FROM stateqp WHERE WHATEQ=1 AND DATSW IS NULL AND NUMNODE=" + valve[0][0] +
                " AND NAMOBJ='" + valve[0][1] + "'")[0][0],
            "1");
  dlg.FreeLists();
}

// A number entered in another unit is stored whole in the base unit: 9999.999 cm are 99.99999 m,
// not the six digits "100".
TEST_F(DemoPassportTest, ANumberInAnotherUnitIsStoredWhole) {
  const auto ch = Chamber();
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  WhenShown(dlg, [&] {
    Retype(dlg, 3, "9999.999");  // centimetres
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  EXPECT_EQ(dlg.GetFieldVal("FIXNODE", "FIXPRESS"), "99.99999");
  const auto fix = Net("SELECT FIXPRESS FROM fixnode WHERE NUMNODE=" + ch[0]);
  ASSERT_EQ(fix.size(), 1u);
  EXPECT_NEAR(Num(fix[0][0]), 99.99999, 5e-6);
  dlg.FreeLists();
}

// A number the form shows rounded to its column's format (in the person's unit) and that is left
// as shown keeps every digit stored; one typed anew is stored as typed.
TEST_F(DemoPassportTest, ANumberShownRoundedAndLeftAsShownKeepsItsStoredDigits) {
  const auto ch = Chamber();
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet(("UPDATE node SET GEOHNODE=123.456 WHERE NUMNODE=" + ch[0]).c_str()), 1);
  ASSERT_EQ(net->ExecuteSQLNet(("INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + ch[0] + ", 4.123456)").c_str()),
            1);
  struct Case {
    const char* height;  // typed into the height column, or nothing
    double heightStored;
  } cases[] = {{"", 123.456}, {"123.5", 123.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, ch[0]);
    CString height, pressure;
    WhenShown(dlg, [&] {
      height = Text(dlg, dlg.ColCtrlId(2));
      pressure = Text(dlg, dlg.ColCtrlId(3));
      Retype(dlg, 1, "Камера округлённая");
      if (*c.height) Retype(dlg, 2, c.height);
      Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(dlg), IDOK);
    EXPECT_EQ(std::string(height), "123.46");
    EXPECT_EQ(std::string(pressure), "412.346");  // centimetres, three decimals
    const auto row = Net("SELECT NAMENODE, GEOHNODE FROM node WHERE NUMNODE=" + ch[0]);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], "Камера округлённая");
    EXPECT_NEAR(Num(row[0][1]), c.heightStored, 1e-9);
    const auto fix = Net("SELECT FIXPRESS FROM fixnode WHERE NUMNODE=" + ch[0]);
    ASSERT_EQ(fix.size(), 1u);
    EXPECT_NEAR(Num(fix[0][0]), 4.123456, 1e-9);
    dlg.FreeLists();
  }
}

// A new chamber's fixed pressure entered on its first sublevel is written under the chamber's own
// new number (the node is written first, then the pressure it leads), not under a number of the
// pressure table's own; stepped back to, the pressure shows in the person's unit again: 250 cm stay
// 250 cm, stored once as 2.5 m.
TEST_F(DemoPassportTest, ANewChambersPressureIsWrittenUnderItsNumberAndShownInItsUnitAgain) {
  const std::string pressures = Net("SELECT COUNT(*) FROM fixnode")[0][0];
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "stepped back" : "straight on");
    const CString name = back ? "Камера шаг назад" : "Камера с давлением";
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, "");  // a new chamber, entered over both sublevels
    std::vector<std::string> shown;  // the pressure column's text each time the first sublevel shows
    std::vector<std::function<void()>> steps = {[&] {
      Retype(dlg, 1, name);
      Retype(dlg, 3, "250");  // centimetres
      Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    }};
    if (back) {
      steps.push_back([&] { Click(dlg.GetDlgItem(IDC_OR_BACK)->m_hWnd); });
      steps.push_back([&] { Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd); });
    }
    steps.push_back([&] { Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd); });
    size_t run = 0;
    std::function<void()> act = [&] {
      const size_t at = run++;
      if (dlg.m_nSubLevel == 1) shown.push_back(std::string(Text(dlg, dlg.ColCtrlId(3))));
      if (at >= steps.size()) {
        Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
        return;
      }
      if (at + 1 < steps.size()) WhenShown(dlg, act);
      steps[at]();
    };
    WhenShown(dlg, act);
    EXPECT_EQ(RunPassportForm(dlg), IDOK);
    ASSERT_EQ(shown.size(), back ? 2u : 1u);
    if (back) EXPECT_EQ(shown[1], "250.000");
    const auto node = Net("SELECT NUMNODE FROM node WHERE NAMENODE='" + std::string(name) + "'");
    ASSERT_EQ(node.size(), 1u);
    const auto fix = Net("SELECT NUMNODE, FIXPRESS FROM fixnode WHERE FIXPRESS IS NOT NULL AND NUMNODE=" +
                         node[0][0]);
    ASSERT_EQ(fix.size(), 1u);
    EXPECT_NEAR(Num(fix[0][1]), 2.5, 1e-9);
    dlg.FreeLists();
  }
  // One row for each chamber, none under another node's number.
  EXPECT_EQ(std::atoi(Net("SELECT COUNT(*) FROM fixnode")[0][0].c_str()), std::atoi(pressures.c_str()) + 2);
}

// A site meant for every line of a branch (networks of lines, systems 5 and 9) is written on each
// line: the site at the same place among that line's sites, or a new one where the line lacks it.
TEST_F(DemoPassportTest, ASiteForEveryLineIsWrittenOnEachLineOfItsBranch) {
  auto* net = GetCurDB(CBS_NET);
  auto exec = [&](const std::string& sql) { ASSERT_EQ(net->ExecuteSQLNet(sql.c_str()), 1) << sql; };
  const auto branches = Net("SELECT NBRANCH, MIN(NSITE) FROM site WHERE TFB=1 GROUP BY NBRANCH ORDER BY NBRANCH");
  ASSERT_FALSE(branches.empty());
  const std::string b = branches[0][0], first = branches[0][1];
  const std::string node = Net("SELECT MIN(NUMNODE) FROM nodext WHERE NBRANCH=" + b)[0][0];
  exec("DELETE FROM site WHERE NBRANCH=" + b + " AND TFB=2");
  exec("UPDATE site SET NLINE=1 WHERE NBRANCH=" + b);
  for (int line : {2, 3})
    exec("INSERT INTO site (NBRANCH, TFB, NSITE, NLINE, DIAM) SELECT NBRANCH, TFB, NSITE+" +
         std::to_string(50 * (line - 1)) + ", " + std::to_string(line) + ", DIAM FROM site WHERE NBRANCH=" + b +
         " AND NLINE=1");
  exec("UPDATE nodext SET NLINE=1 WHERE NBRANCH=" + b);
  exec("INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, NLINE) VALUES (" + node + ", " + b + ", 91, 2)");
  exec("INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, NLINE) VALUES (" + node + ", " + b + ", 92, 3)");
  const std::string rows = Net("SELECT COUNT(*) FROM site WHERE NBRANCH=" + b)[0][0];
  // Line 2 is shown: its first site.
  const std::string shown = std::to_string(std::atol(first.c_str()) + 50);
  auto write = [&](const char* diam) {
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, "");
    dlg.m_nNumReg = GetCurBaseNum();
    dlg.m_nTypInp = 2;
    dlg.m_nSystem = 5;
    dlg.m_nSymSite = 1;
    dlg.m_nFormMode = 1;
    const int siteId = MetaTableId("site");
    ASSERT_EQ(dlg.AddTablKey(siteId), 1);
    dlg.SetKeyVal("SITE", "NBRANCH", b.c_str());
    dlg.SetKeyVal("SITE", "TFB", "1");
    dlg.SetKeyVal("SITE", "NSITE", shown.c_str());
    ASSERT_EQ(dlg.OpenTabl("SITE"), 1);  // the row as the form reads it (its line among its values)
    dlg.SetFieldVal("SITE", "DIAM", diam, 2);
    ASSERT_EQ(dlg.AddTablWrite("SITE", siteId), 1);
    ASSERT_EQ(dlg.WriteTabl(), 1);
    // The form goes on with the site it shows.
    EXPECT_EQ(dlg.GetKeyVal("SITE", "NSITE"), CString(shown.c_str()));
    EXPECT_EQ(dlg.GetFieldVal("SITE", "NLINE"), "2");
    dlg.FreeLists();
  };
  write("777");
  EXPECT_EQ(Net("SELECT NLINE, NSITE FROM site WHERE NBRANCH=" + b + " AND DIAM=777 ORDER BY NLINE"),
            (std::vector<std::vector<std::string>>{{"1", first},
                                                   {"2", shown},
                                                   {"3", std::to_string(std::atol(first.c_str()) + 100)}}));
  EXPECT_EQ(Net("SELECT COUNT(*) FROM site WHERE NBRANCH=" + b)[0][0], rows);
  // Line 3 without sites gets the site as a new one, numbered on after the branch's last.
  const long last = std::atol(Net("SELECT MAX(NSITE) FROM site WHERE NBRANCH=" + b + " AND NLINE<>3")[0][0].c_str());
  exec("DELETE FROM site WHERE NBRANCH=" + b + " AND NLINE=3");
  write("555");
  EXPECT_EQ(Net("SELECT NLINE, NSITE FROM site WHERE NBRANCH=" + b + " AND DIAM=555 ORDER BY NLINE"),
            (std::vector<std::vector<std::string>>{
                {"1", first}, {"2", shown}, {"3", std::to_string(last + 1)}}));
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// A group of heating branches with the site symbol: each branch's site of the same pipe and number
// takes the values on both pipes; a branch without that site is left as it was and named.
TEST_F(DemoPassportTest, AGroupOfBranchesWritesEachBranchsOwnSiteOnBothPipes) {
  auto* net = GetCurDB(CBS_NET);
  const auto both = Net(
      "SELECT NBRANCH FROM site WHERE NSITE=1 GROUP BY NBRANCH HAVING MIN(TFB)=1 AND MAX(TFB)=2 ORDER BY NBRANCH");
  ASSERT_GE(both.size(), 3u);
  const std::string b1 = both[0][0], b2 = both[1][0], b3 = both[2][0];
  // The third branch's sites bear other numbers: it has no site 1.
  ASSERT_EQ(net->ExecuteSQLNet(("UPDATE site SET NSITE=NSITE+10 WHERE NBRANCH=" + b3).c_str()), 1);
  const auto third = Net("SELECT TFB, NSITE, DIAM FROM site WHERE NBRANCH=" + b3 + " ORDER BY TFB, NSITE");
  CArray<long, long> group;
  for (const std::string& b : {b1, b2, b3}) group.Add(std::atol(b.c_str()));
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_sTabl = "SITE";
  dlg.m_nTypInp = 2;
  dlg.m_nSystem = 1;
  dlg.m_nSymSite = 1;
  dlg.m_nFormMode = 1;
  dlg.m_bGroupInp = 1;
  dlg.m_pGroupObj = &group;
  const int siteId = MetaTableId("site");
  ASSERT_EQ(dlg.AddTablKey(siteId), 1);
  dlg.SetKeyVal("SITE", "NBRANCH", b1.c_str());
  dlg.SetKeyVal("SITE", "TFB", "1");
  dlg.SetKeyVal("SITE", "NSITE", "1");
  ASSERT_EQ(dlg.OpenTabl("SITE"), 1);
  dlg.SetFieldVal("SITE", "DIAM", "777", 2);
  ASSERT_EQ(dlg.AddTablWrite("SITE", siteId), 1);
  m_boxes->SetDefaultAnswer(IDOK);
  ASSERT_EQ(dlg.WriteTabl(), 1);
  EXPECT_EQ(Net("SELECT NBRANCH, TFB FROM site WHERE DIAM=777 ORDER BY NBRANCH, TFB"),
            (std::vector<std::vector<std::string>>{{b1, "1"}, {b1, "2"}, {b2, "1"}, {b2, "2"}}));
  EXPECT_EQ(Net("SELECT TFB, NSITE, DIAM FROM site WHERE NBRANCH=" + b3 + " ORDER BY TFB, NSITE"), third);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find(b3), std::string::npos) << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  dlg.m_pGroupObj = nullptr;
  dlg.FreeLists();
}

// A group of consumers is a group of nodes: the form shows the first node's first consumer, and its
// value goes to every consumer of each marked node (several at one node), not to the consumers
// whose codes read like the nodes' numbers; consumers of other nodes keep theirs.
TEST_F(DemoPassportTest, AGroupOfConsumersWritesEveryConsumerOfEachMarkedNode) {
  auto* net = GetCurDB(CBS_NET);
  const auto nodes = Net("SELECT NUMNODE, MIN(CODCONS) FROM consumer GROUP BY NUMNODE ORDER BY NUMNODE");
  ASSERT_GE(nodes.size(), 3u);
  const std::string n1 = nodes[0][0], n2 = nodes[1][0];
  // A second consumer at the first node, and one whose code is the second node's number.
  ASSERT_EQ(net->ExecuteSQLNet(("INSERT INTO consumer (CODCONS, NUMNODE, NAMCONS) VALUES ('zz01', " + n1 +
                                ", 'Второй ввод')")
                                   .c_str()),
            1);
  ASSERT_EQ(net->ExecuteSQLNet(("INSERT INTO consumer (CODCONS, NUMNODE, NAMCONS) VALUES ('" + n2 + "', " +
                                nodes[2][0] + ", 'Чужой код')")
                                   .c_str()),
            1);
  const auto expected =
      Net("SELECT CODCONS FROM consumer WHERE NUMNODE IN (" + n1 + "," + n2 + ") ORDER BY CODCONS");
  ASSERT_EQ(expected.size(), 3u);
  CArray<long, long> group;
  for (const std::string& n : {n1, n2, std::string("99999999")}) group.Add(std::atol(n.c_str()));
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_sTabl = "CONSUMER";
  dlg.m_nTypInp = 5;
  dlg.m_bGroupInp = 1;
  dlg.m_pGroupObj = &group;
  dlg.m_asKeyIn[0] = n1.c_str();
  const int consumerId = MetaTableId("consumer");
  ASSERT_EQ(dlg.AddTablKey(consumerId), 1);
  // The group's first number is handed as the form's key.
  dlg.SetKeyVal("CONSUMER", "CODCONS", n1.c_str());
  ASSERT_EQ(dlg.OpenTabl("CONSUMER"), 1);
  EXPECT_EQ(std::string(dlg.GetFieldVal("CONSUMER", "CODCONS").GetString()), nodes[0][1]);
  EXPECT_EQ(std::string(dlg.m_sNodeNum.GetString()), n1);
  dlg.m_nFormMode = 1;
  dlg.SetFieldVal("CONSUMER", "HBUILD", "12.5", 2);
  ASSERT_EQ(dlg.AddTablWrite("CONSUMER", consumerId), 1);
  m_boxes->SetDefaultAnswer(IDOK);
  ASSERT_EQ(dlg.WriteTabl(), 1);
  EXPECT_EQ(Net("SELECT CODCONS FROM consumer WHERE ABS(HBUILD-12.5)<0.001 ORDER BY CODCONS"), expected);
  EXPECT_EQ(m_boxes->Count(), 0u);

  // A table led by the consumer in the same write: each consumer's own row takes the value.
  ASSERT_EQ(net->ExecuteSQLNet("CREATE TABLE consnote (CODCONS VARCHAR(20), NOTE VARCHAR(40))"), 1);
  ASSERT_EQ(
      net->ExecuteSQLNet("INSERT INTO consnote (CODCONS, NOTE) SELECT CODCONS, 'прежняя' FROM consumer"), 1);
  auto* note = AddNumberKey(dlg, "CONSNOTE", {"CODCONS"});
  note->m_abKeyType[0] = 1;
  note->m_sLeadTabl = "CONSUMER";
  note->m_nRelFld = 1;
  note->m_asLeadFld[0] = "CODCONS";
  note->m_asThisFld[0] = "CODCONS";
  ASSERT_EQ(dlg.FormKeyTabl("CONSNOTE"), 1);
  ASSERT_EQ(dlg.OpenTabl("CONSNOTE"), 1);
  dlg.m_nFormMode = 1;
  dlg.SetFieldVal("CONSUMER", "HBUILD", "7.25", 2);
  dlg.SetFieldVal("CONSNOTE", "NOTE", "общая", 1);
  ASSERT_EQ(dlg.AddTablWrite("CONSUMER", consumerId), 1);
  ASSERT_EQ(dlg.AddTablWrite("CONSNOTE", 0), 1);
  ASSERT_EQ(dlg.WriteTabl(), 1);
  EXPECT_EQ(Net("SELECT CODCONS FROM consumer WHERE ABS(HBUILD-7.25)<0.001 ORDER BY CODCONS"), expected);
  EXPECT_EQ(Net("SELECT CODCONS FROM consnote WHERE NOTE='общая' ORDER BY CODCONS"), expected);
  EXPECT_EQ(Net("SELECT COUNT(*) FROM consnote WHERE NOTE='прежняя'")[0][0],
            std::to_string(std::atol(Net("SELECT COUNT(*) FROM consumer")[0][0].c_str()) - 3));
  // The form is back at its own consumer.
  EXPECT_EQ(std::string(dlg.GetKeyVal("CONSUMER", "CODCONS").GetString()), nodes[0][1]);
  EXPECT_EQ(m_boxes->Count(), 0u);
  dlg.m_pGroupObj = nullptr;
  dlg.FreeLists();
}

// A group of heating consumers given a heating load: after the commit every consumer of the marked
// nodes has its loads worked out from the load given in the form, not only the first one.
TEST_F(DemoPassportTest, AGroupOfConsumersGivenAHeatingLoadWritesEachConsumersLoads) {
  auto* net = GetCurDB(CBS_NET);
  const auto nodes = Net("SELECT NUMNODE, MIN(CODCONS) FROM consumer GROUP BY NUMNODE ORDER BY NUMNODE");
  ASSERT_GE(nodes.size(), 2u);
  const std::string n1 = nodes[0][0], n2 = nodes[1][0], in = "(" + n1 + "," + n2 + ")";
  ASSERT_EQ(net->ExecuteSQLNet(("UPDATE consumer SET LOADH=1, QHMAX=1 WHERE NUMNODE IN " + in).c_str()), 1);
  CArray<long, long> group;
  for (const std::string& n : {n1, n2}) group.Add(std::atol(n.c_str()));
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_sTabl = "CONSUMER";
  dlg.m_nTypInp = 5;
  dlg.m_nSystem = 1;
  dlg.m_nNumAlg = 3;
  dlg.m_bGroupInp = 1;
  dlg.m_pGroupObj = &group;
  dlg.m_asKeyIn[0] = n1.c_str();
  const int consumerId = MetaTableId("consumer");
  ASSERT_EQ(dlg.AddTablKey(consumerId), 1);
  dlg.SetKeyVal("CONSUMER", "CODCONS", n1.c_str());
  ASSERT_EQ(dlg.OpenTabl("CONSUMER"), 1);
  dlg.m_nFormMode = 1;
  // The heating mode's column, changed to "given" (4) with a given heating load of 5.
  dlg.m_bLineForm = 1;
  dlg.m_nColCount = 1;
  dlg.m_asColName[0] = "MODEHEAT";
  dlg.m_asColValOld[0] = "1";
  dlg.m_asColVal[0] = "4";
  dlg.m_nModeHeat = 4;
  dlg.m_fGivenH = 5;
  dlg.SetFieldVal("CONSUMER", "MODEHEAT", "4", 2);
  ASSERT_EQ(dlg.AddTablWrite("CONSUMER", consumerId), 1);
  m_boxes->SetDefaultAnswer(IDOK);
  ASSERT_EQ(dlg.WriteTabl(), 1);
  EXPECT_EQ(m_boxes->Count(), 0u);
  const auto loads = Net("SELECT CODCONS, LOADH FROM consumer WHERE NUMNODE IN " + in + " ORDER BY CODCONS");
  ASSERT_GE(loads.size(), 2u);
  for (const auto& row : loads) {
    SCOPED_TRACE(row[0]);
    EXPECT_GT(std::abs(Num(row[1]) - 1), 1e-6);
    EXPECT_NEAR(Num(row[1]), Num(loads[0][1]), 1e-6 * std::abs(Num(loads[0][1])));
  }
  // The form is back at its own consumer.
  EXPECT_EQ(std::string(dlg.GetKeyVal("CONSUMER", "CODCONS").GetString()), nodes[0][1]);
  dlg.m_pGroupObj = nullptr;
  dlg.FreeLists();
}

// A group write refused at its second branch leaves no branch written: the first branch's sites
// keep their values, the base is out of its transaction, and the form, back at its own branch,
// writes the whole group once the base takes the rows.
TEST_F(DemoPassportTest, AGroupWriteRefusedHalfWayLeavesNoObjectWritten) {
  auto* net = GetCurDB(CBS_NET);
  const auto both =
      Net("SELECT NBRANCH FROM site WHERE NSITE=1 GROUP BY NBRANCH HAVING MIN(TFB)=1 AND MAX(TFB)=2 ORDER BY "
          "NBRANCH");
  ASSERT_GE(both.size(), 2u);
  const std::string b1 = both[0][0], b2 = both[1][0];
  const std::string sites = "SELECT NBRANCH, TFB, DIAM FROM site WHERE NSITE=1 AND NBRANCH IN (" + b1 + "," +
                            b2 + ") ORDER BY NBRANCH, TFB";
  const auto before = Net(sites);
  CArray<long, long> group;
  for (const std::string& b : {b1, b2}) group.Add(std::atol(b.c_str()));
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_sTabl = "SITE";
  dlg.m_nTypInp = 2;
  dlg.m_nSystem = 1;
  dlg.m_nSymSite = 1;
  dlg.m_nFormMode = 1;
  dlg.m_bGroupInp = 1;
  dlg.m_pGroupObj = &group;
  const int siteId = MetaTableId("site");
  ASSERT_EQ(dlg.AddTablKey(siteId), 1);
  dlg.SetKeyVal("SITE", "NBRANCH", b1.c_str());
  dlg.SetKeyVal("SITE", "TFB", "1");
  dlg.SetKeyVal("SITE", "NSITE", "1");
  ASSERT_EQ(dlg.OpenTabl("SITE"), 1);
  dlg.SetFieldVal("SITE", "DIAM", "777", 2);
  ASSERT_EQ(dlg.AddTablWrite("SITE", siteId), 1);
  RefuseWrites(File("network.mdb"), "site", "UPDATE", "NEW.NBRANCH=" + b2);
  m_boxes->SetDefaultAnswer(IDOK);
  EXPECT_EQ(dlg.WriteTabl(), 0);
  EXPECT_FALSE(net->IsInTransaction());
  EXPECT_EQ(Net(sites), before);
  EXPECT_TRUE(m_boxes->Shown("Паспорт не записан"));
  m_boxes->Clear();
  EXPECT_EQ(std::string(dlg.GetKeyVal("SITE", "NBRANCH").GetString()), b1);
  AllowWrites(File("network.mdb"), "site");
  ASSERT_EQ(dlg.AddTablWrite("SITE", siteId), 1);
  ASSERT_EQ(dlg.WriteTabl(), 1);
  EXPECT_EQ(Net("SELECT NBRANCH, TFB FROM site WHERE DIAM=777 ORDER BY NBRANCH, TFB"),
            (std::vector<std::vector<std::string>>{{b1, "1"}, {b1, "2"}, {b2, "1"}, {b2, "2"}}));
  EXPECT_EQ(m_boxes->Count(), 0u);
  dlg.m_pGroupObj = nullptr;
  dlg.FreeLists();
}

namespace {

// A form whose first next-number read is stale: another user has taken that number since.
class StaleNumberDlg : public CInpPaspDlg {
 public:
  int reads = 0;
  int NewNumKey(CString table, CString field, long* number) override {
    if (reads++ > 0) return CInpPaspDlg::NewNumKey(table, field, number);
    if (!CInpPaspDlg::NewNumKey(table, field, number)) return 0;
    --*number;
    return 1;
  }
};

}  // namespace

// A new chamber whose number was taken by another user between the read and the insert is written
// again, silently, under the next number; the other user's row stays as it was.
TEST_F(DemoPassportTest, ANumberTakenMeanwhileIsReplacedByTheNextOne) {
  const auto max = Net("SELECT MAX(NUMNODE) FROM node")[0][0];
  const std::string taken = Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + max)[0][0];
  const std::string next = std::to_string(std::atol(max.c_str()) + 1);
  StaleNumberDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  std::function<void()> act = [&] {
    if (dlg.m_nSubLevel == 1) {
      Retype(dlg, 1, "Камера без спора");
      WhenShown(dlg, act);
    }
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  };
  WhenShown(dlg, act);
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  EXPECT_EQ(dlg.reads, 2);
  EXPECT_EQ(m_boxes->Count(), 0u);
  EXPECT_EQ(Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + max)[0][0], taken);
  auto row = Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + next);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "Камера без спора");
  dlg.FreeLists();
}

namespace {

// The connection the address rows were last written on.
CDatabNet* g_addressWrittenOn = nullptr;

long WriteDemoAddress(CAreaStat& state) {
  g_addressWrittenOn = state.m_pDBNames;
  return state.m_pDBNames->ExecuteSQLNet(
             "INSERT INTO useadr (NUMAREA, NUMREG, TYPADR) VALUES (9001, 12, 1)") == 1
             ? 9001
             : 0;
}

}  // namespace

// The address rows written with an object are committed with the object's tables and rolled back
// with them: a write whose second table fails leaves no address row and no NUMAREA. On files they
// are written on the object's connection, the address base's tables joined into its transaction
// (one commit over both files); a server writes them on the address base's own connection.
TEST_F(DemoPassportTest, TheAddressIsCommittedAfterTheObjectAndRolledBackWithIt) {
  const bool onServer = !ServerSchemaOf(File("townnames.mdb")).empty();
  const auto ch = Chamber();
  const std::string oldArea = Net("SELECT NUMAREA FROM node WHERE NUMNODE=" + ch[0])[0][0];
  CAreaStat::s_pWrAddresAfter = &WriteDemoAddress;
  for (bool fail : {true, false}) {
    SCOPED_TRACE(fail);
    if (fail) RefuseWrites(File("network.mdb"), "fixnode", "INSERT");
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, ch[0]);
    WhenShown(dlg, [&] {
      dlg.m_bAddrWrite = 1;
      Retype(dlg, 3, "300");
      Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
      if (fail && StillOpen(dlg)) Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    g_addressWrittenOn = nullptr;
    EXPECT_EQ(RunPassportForm(dlg), fail ? IDCANCEL : IDOK);
    if (fail) AllowWrites(File("network.mdb"), "fixnode");
    EXPECT_EQ(g_addressWrittenOn, onServer ? dlg.m_pDBNames : dlg.m_pDBNet);
    EXPECT_EQ(Sql(File("townnames.mdb"), "SELECT COUNT(*) FROM useadr WHERE NUMAREA=9001")[0][0],
              fail ? "0" : "1");
    EXPECT_EQ(Net("SELECT NUMAREA FROM node WHERE NUMNODE=" + ch[0])[0][0], fail ? oldArea : "9001");
    EXPECT_EQ(Net("SELECT COUNT(*) FROM fixnode WHERE NUMNODE=" + ch[0])[0][0], fail ? "0" : "1");
    // A failed write keeps its address rows for the next attempt.
    EXPECT_EQ(dlg.m_bAddrWrite, fail ? 1 : 0);
    // A failed write: the database core's message, the address taken back, nothing written.
    EXPECT_EQ(m_boxes->Count(), fail ? 3u : 0u);
    EXPECT_EQ(m_boxes->Shown("Адрес объекта снят"), fail);
    m_boxes->Clear();
    dlg.FreeLists();
  }
  CAreaStat::s_pWrAddresAfter = nullptr;
}

// A new chamber written with its address, whose number another user took meanwhile: the second
// attempt writes the chamber with the address rows written once for both attempts.
TEST_F(DemoPassportTest, ANumberTakenMeanwhileKeepsTheObjectsAddress) {
  const auto max = Net("SELECT MAX(NUMNODE) FROM node")[0][0];
  const std::string next = std::to_string(std::atol(max.c_str()) + 1);
  CAreaStat::s_pWrAddresAfter = &WriteDemoAddress;
  StaleNumberDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  std::function<void()> act = [&] {
    dlg.m_bAddrWrite = 1;
    if (dlg.m_nSubLevel == 1) {
      Retype(dlg, 1, "Камера с адресом");
      WhenShown(dlg, act);
    }
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  };
  WhenShown(dlg, act);
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  CAreaStat::s_pWrAddresAfter = nullptr;
  EXPECT_EQ(dlg.reads, 2);
  EXPECT_EQ(m_boxes->Count(), 0u);
  EXPECT_EQ(Net("SELECT NAMENODE, NUMAREA FROM node WHERE NUMNODE=" + next),
            (std::vector<std::vector<std::string>>{{"Камера с адресом", "9001"}}));
  EXPECT_EQ(Sql(File("townnames.mdb"), "SELECT COUNT(*) FROM useadr WHERE NUMAREA=9001")[0][0], "1");
  dlg.FreeLists();
}

// A heating site's local resistances: the class list with its blank last entry, the counts written
// on both pipe sides of a symmetric site (a zero count writes nothing), each side replaced whole in
// one transaction, so that a refused insert leaves the site's rows as they were; on system 2 the
// site's rows are replaced without a side.
TEST_F(DemoPassportTest, ASitesLocalResistancesAreReplacedOnBothSidesInOneTransaction) {
  const auto at = Net("SELECT NBRANCH, COUNT(*) FROM SITELR GROUP BY NBRANCH");
  ASSERT_EQ(at.size(), 1u);
  const std::string b = at[0][0];
  auto rowsOf = [&] {
    std::string out;
    for (auto& r : Net("SELECT TFB, CODLR, NUMLR FROM SITELR WHERE NBRANCH=" + b + " ORDER BY TFB, CODLR"))
      out += r[0] + "|" + r[1] + "|" + r[2] + ";";
    return out;
  };
  const std::string demoRows = "1|1|2;1|3|1;2|1|2;2|3|1;";
  ASSERT_EQ(rowsOf(), demoRows);
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_nSystem = 1;
  CRecLocResCls classes(GetCurDB(CBS_META), "LOCRES", 1);
  classes.m_strSort = "CODLR";
  ASSERT_EQ(classes.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly), 1);
  dlg.m_pRecLocRes = &classes;
  EXPECT_EQ(dlg.ReadLocResList(), 4);
  dlg.m_pRecLocRes = nullptr;
  ASSERT_EQ(dlg.m_asLocResVal1.GetSize(), 4);
  EXPECT_EQ(dlg.m_asLocResVal1[1], "Тройник на проход");
  EXPECT_EQ(std::atof(dlg.m_asLocResVal2[1]), 1.0);
  EXPECT_EQ(dlg.m_asLocResVal1[3], "");
  EXPECT_EQ(dlg.m_anLocRes2[3], 0);
  const int siteId = MetaTableId("site");
  ASSERT_EQ(dlg.AddTablKey(siteId), 1);
  dlg.SetKeyVal("SITE", "NBRANCH", b.c_str());
  dlg.SetKeyVal("SITE", "TFB", "2");
  dlg.m_nFormMode = 1;
  dlg.m_nSymSite = 1;
  dlg.m_aSrcByte.NFORM = 3;
  for (int count : {1, 3, 0}) dlg.m_anLocRes1.Add(count);
  RefuseWrites(File("network.mdb"), "SITELR", "INSERT");
  EXPECT_FALSE(dlg.WrSiteLR());
  AllowWrites(File("network.mdb"), "SITELR");
  EXPECT_EQ(rowsOf(), demoRows);
  EXPECT_EQ(m_boxes->Count(), 1u);  // the database core's message
  m_boxes->Clear();
  ASSERT_TRUE(dlg.WrSiteLR());
  EXPECT_EQ(rowsOf(), "1|1|1;1|2|3;2|1|1;2|2|3;");
  dlg.m_nSystem = 2;
  dlg.m_anLocRes1.SetAt(2, 4);
  ASSERT_TRUE(dlg.WrSiteLR());
  EXPECT_EQ(Net("SELECT COUNT(*) FROM SITELR WHERE NBRANCH=" + b + " AND TFB IS NOT NULL")[0][0], "0");
  EXPECT_EQ(Net("SELECT SUM(NUMLR) FROM SITELR WHERE NBRANCH=" + b)[0][0], "8");
  dlg.FreeLists();
}

// A new object starts from the row last written in its table, found again by the key values saved
// in rizire.ini (the new object's own key stays empty); a saved value that is no number of the key
// finds nothing and the column defaults are shown. Columns still empty propose the value entered
// last in them.
TEST_F(DemoPassportTest, ANewObjectStartsFromTheRowLastWrittenFoundByItsSavedKeys) {
  const auto ch = Chamber();
  {
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, ch[0]);
    WhenShown(dlg, [&] {
      Retype(dlg, 2, "123.45");
      Retype(dlg, 3, "250");
      Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    });
    ASSERT_EQ(RunPassportForm(dlg), IDOK);
    dlg.FreeLists();
  }
  const std::string section = "PrevFilter_" + std::to_string(GetCurBaseNum());
  for (const char* saved : {"", "1 OR 1=1"}) {
    SCOPED_TRACE(saved);
    if (*saved) WritePrivateProfileString(section.c_str(), "NODE.NUMNODE", saved, "./rizire.ini");
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, "");
    CString number, name, height, pressure;
    WhenShown(dlg, [&] {
      number = Text(dlg, dlg.ColCtrlId(0));
      name = Text(dlg, dlg.ColCtrlId(1));
      height = Text(dlg, dlg.ColCtrlId(2));
      pressure = Text(dlg, dlg.ColCtrlId(3));
      Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
    EXPECT_EQ(number, "");
    // The node's name is unique: the last row's is not proposed.
    EXPECT_EQ(std::string(name), "");
    EXPECT_EQ(height, *saved ? "100.00" : "123.45");
    // A column the row does not fill proposes the value entered last (rizire.ini [NODE]); a
    // unique name or a key never is.
    EXPECT_EQ(pressure, "250.000");
    EXPECT_EQ(m_boxes->Count(), 0u);
    dlg.FreeLists();
  }
}

// The first chamber's form as the user sees it, compared with docs/images/passport-chamber.png.
TEST_F(DemoPassportTest, TheFirstChambersFormLooksAsItsPicture) {
  const std::string first = Net("SELECT MIN(NUMNODE) FROM node WHERE TYPENODE=3")[0][0];
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, first);
  const std::string png = File("passport-chamber.png");
  bool saved = false;
  WhenShown(dlg, [&] {
    ulm::testing::PumpPending();
    saved = ulm::testing::GrabPng(dlg.m_hWnd, png);
    Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ulm::testing::ComparePngWithReference(png, ULM_SOURCE_DIR "/docs/images/passport-chamber.png"),
            "");
  dlg.FreeLists();
}

// The core's column rules: a node's name alone makes a unique index, known on a new object only;
// the caption's key field is found by its value; a load mode gives the load from the actual or
// the greatest load in its unit, 0 gives none and 4 leaves the load alone.
TEST_F(DemoPassportTest, TheCoreRulesKnowUniqueFieldsCaptionsAndLoadModes) {
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  ASSERT_TRUE(dlg.LoadFormInp() && dlg.LoadFormDescr() && dlg.FormKeyList());
  dlg.m_nFormMode = 0;
  EXPECT_TRUE(dlg.IsUnicKeyField("node", "NameNode"));
  EXPECT_FALSE(dlg.IsUnicKeyField("NODE", "GEOHNODE"));
  dlg.m_nFormMode = 1;
  EXPECT_FALSE(dlg.IsUnicKeyField("NODE", "NAMENODE"));
  dlg.m_nFormMode = 0;
  dlg.m_nTypInp = 9;
  EXPECT_FALSE(dlg.IsUnicKeyField("NODE", "NAMENODE"));

  dlg.SetFieldVal("NODE", "NUMNODE", "17 ", 0);
  dlg.m_sCaption = "17";
  dlg.FindCaptionField("NODE");
  EXPECT_EQ(dlg.m_sCaption2, "NUMNODE");

  struct Case {
    const char* mode;
    const char* load;
  };
  const char* names[] = {"MODEHEAT", "QHMAX", "QHFACT"};
  for (const Case& c :
       {Case{"4", "9.5"}, Case{"0", "0.0"}, Case{"1", "1.25"}, Case{"2", "3"}, Case{"7", "7"}}) {
    SCOPED_TRACE(c.mode);
    dlg.m_nColCount = 3;
    for (int i = 0; i < 3; ++i) {
      dlg.m_asColName[i] = names[i];
      dlg.m_anColUnit[i] = 0;
    }
    dlg.m_asColVal[0] = c.mode;
    dlg.m_asColVal[1] = "3";
    dlg.m_asColVal[2] = "2.5";
    dlg.m_anColUnit[2] = 5;  // the actual load in a unit of half the base unit
    dlg.m_afMeasCoef[5] = 0.5f;
    dlg.SetFieldVal("CONSUMER", "LOADH", "9.5", 0);
    EXPECT_TRUE(dlg.CalcLoadsMode("CONSUMER"));
    // Another mode takes the first column, here the mode column itself.
    EXPECT_EQ(std::string(dlg.GetFieldVal("CONSUMER", "LOADH")), c.load);
  }
  // A unit whose coefficient the unit table leaves empty counts as the base unit, as where the
  // column is shown and where the other load modes are stored: the load is not zeroed.
  dlg.m_asColVal[0] = "1";
  dlg.m_afMeasCoef[5] = 0.0f;
  EXPECT_TRUE(dlg.CalcLoadsMode("CONSUMER"));
  EXPECT_EQ(std::string(dlg.GetFieldVal("CONSUMER", "LOADH")), "2.5");
  dlg.FreeLists();
}

// Every program code of the demo's form description loads with its levels, sublevels and columns,
// and the keys of all its tables come from the meta description.
TEST_F(DemoPassportTest, EveryDemoProgramLoadsItsDescriptionAndBuildsItsKeys) {
  const auto programs = Sql(File("city.mdb"), "SELECT CODPROGRAM FROM FORMINP ORDER BY CODPROGRAM");
  ASSERT_GE(programs.size(), 17u);
  for (const auto& p : programs) {
    SCOPED_TRACE(p[0]);
    CInpPaspDlg dlg;
    Prepare(dlg, std::atoi(p[0].c_str()), "");
    dlg.m_nNumReg = GetCurBaseNum();
    ASSERT_EQ(dlg.LoadFormInp(), 1);
    ASSERT_EQ(dlg.LoadFormDescr(), 1);
    ASSERT_EQ(dlg.FormKeyList(), 1);
    EXPECT_GE(dlg.m_nFullTabl, 1);
    for (int t = 0; t < dlg.m_nFullTabl; ++t) {
      CTableKey* key = dlg.FindTablKey(dlg.m_asFullTablName[t]);
      ASSERT_NE(key, nullptr);
      EXPECT_GE(key->m_nKey, 1) << key->m_sTabl;
    }
    dlg.FreeLists();
  }
  // The pump station's form leads its groups from the node and its pumps from the groups.
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kPumpStationForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  ASSERT_TRUE(dlg.LoadFormInp() && dlg.LoadFormDescr() && dlg.FormKeyList());
  EXPECT_EQ(dlg.m_nLevels, 4);
  EXPECT_EQ(dlg.m_anFictLevel[0], 1);
  CTableKey* pump = dlg.FindTablKey("PUMP");
  ASSERT_NE(pump, nullptr);
  EXPECT_EQ(pump->m_sLeadTabl, "PGROUP");
  EXPECT_EQ(pump->m_nRelFld, 2);
  dlg.FreeLists();
}

// Objects of several kinds opened on the screen: each form shows its first column with the row's
// value; a new text typed there is written by button 4002 and read back.
TEST_F(DemoPassportTest, ObjectsOfEachKindShowTheirRowAndWriteAnEdit) {
  struct Kind {
    int program;
    const char* table;
    const char* key;
    const char* field;
  };
  const Kind kinds[] = {{demo::kChpForm, "node", "NUMNODE", "NAMENODE"},
                        {demo::kValveForm, "valve", "NEDGE", "NAMOBJ"},
                        {demo::kRegulatorForm, "regulat", "NEDGE", "NAMOBJ"},
                        {demo::kSourceForm, "source", "NUMNODE", "NAMESRC"},
                        {demo::kConsumerForm, "consumer", "CODCONS", "NAMCONS"}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.table);
    const std::string where =
        std::string(" FROM ") + k.table + (k.program == demo::kChpForm ? " WHERE TYPENODE=1" : "");
    const auto row = Net(std::string("SELECT ") + k.key + ", " + k.field + where + " ORDER BY " + k.key);
    ASSERT_FALSE(row.empty());
    CInpPaspDlg dlg;
    Prepare(dlg, k.program, row[0][0]);
    dlg.m_sTabl = k.table;
    dlg.m_asKeyField[0] = k.key;
    CString shown;
    const std::string typed = std::string("Изм. O'Neil ") + k.table;
    WhenShown(dlg, [&] {
      shown = Text(dlg, dlg.ColCtrlId(0));
      Retype(dlg, 0, typed.c_str());
      Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(dlg), IDOK);
    EXPECT_EQ(std::string(shown), row[0][1]);
    const bool textKey = std::string(k.key) == "CODCONS";
    const std::string key = textKey ? "'" + row[0][0] + "'" : row[0][0];
    EXPECT_EQ(
        Net(std::string("SELECT ") + k.field + " FROM " + k.table + " WHERE " + k.key + "=" + key)[0][0],
        typed);
    EXPECT_EQ(m_boxes->Count(), 0u);
    m_boxes->Clear();
    dlg.FreeLists();
  }
}

// A heating site written with its site symbol gets the same values on both pipe sides in one
// transaction: an update on each side that has its row, a new row where the other side has none;
// a refused second side leaves the first as it was.
TEST_F(DemoPassportTest, AHeatSiteWithItsSymbolIsWrittenOnBothSides) {
  auto both =
      Net("SELECT NBRANCH, NSITE, DIAM FROM site s WHERE TFB=1 AND EXISTS (SELECT 1 FROM site t WHERE "
          "t.NBRANCH=s.NBRANCH AND t.TFB=2 AND t.NSITE=s.NSITE) ORDER BY NBRANCH");
  ASSERT_FALSE(both.empty());
  const std::string b = both[0][0], s = both[0][1];
  const int siteId = MetaTableId("site");
  auto diams = [&] {
    std::string out;
    for (auto& r : Net("SELECT TFB, DIAM FROM site WHERE NBRANCH=" + b + " AND NSITE=" + s + " ORDER BY TFB"))
      out += r[0] + ":" + std::to_string(std::lround(Num(r[1]) * 1000)) + ";";
    return out;
  };
  auto write = [&](const char* diam) {
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kBranchForm, "");
    dlg.m_nNumReg = GetCurBaseNum();
    EXPECT_EQ(dlg.AddTablKey(siteId), 1);
    dlg.SetKeyVal("SITE", "NBRANCH", b.c_str());
    dlg.SetKeyVal("SITE", "TFB", "1");
    dlg.SetKeyVal("SITE", "NSITE", s.c_str());
    dlg.m_nFullTabl = 1;
    dlg.m_nTablIdCur = siteId;
    EXPECT_EQ(dlg.PrepLevelTabl(), 1);
    dlg.m_nTypInp = 2;
    dlg.m_nSymSite = 1;
    dlg.m_nSystem = 1;
    dlg.SetFieldVal("SITE", "DIAM", diam, 2);
    dlg.AddTablWrite("SITE", siteId);
    const int written = dlg.WriteTabl();
    dlg.FreeLists();
    return written;
  };
  ASSERT_EQ(write("0.25"), 1);
  EXPECT_EQ(diams(), "1:250;2:250;");
  // The return pipe's row gone: the next write makes it again.
  ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(
                ("DELETE FROM site WHERE NBRANCH=" + b + " AND NSITE=" + s + " AND TFB=2").c_str()),
            1);
  ASSERT_EQ(write("0.3"), 1);
  EXPECT_EQ(diams(), "1:300;2:300;");
  RefuseWrites(File("network.mdb"), "site", "UPDATE", "NEW.TFB=2");
  EXPECT_EQ(write("0.35"), 0);
  AllowWrites(File("network.mdb"), "site");
  EXPECT_EQ(diams(), "1:300;2:300;");
  EXPECT_GE(m_boxes->Count(), 1u);
  m_boxes->Clear();
}

// The classifier texts the compensator dialog is given: at most five names of a codtech class and
// of a MetaGlobNam class, in code order; a class without rows says so and gives none.
TEST_F(DemoPassportTest, AtMostFiveTextsOfAClassifierClassAreRead) {
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kBranchForm, "");
  CString names[5];
  EXPECT_EQ(dlg.ReadCodTechNames(1, names), 2);
  EXPECT_EQ(names[0], "Трубопровод подающий");
  EXPECT_EQ(names[1], "Трубопровод обратный");
  CString texts[5];
  EXPECT_EQ(dlg.ReadGlobNamTexts(3, texts), 5);  // six purposes of buildings, five read
  EXPECT_EQ(texts[0], "Жилой дом");
  EXPECT_EQ(texts[4], "Административное здание");
  EXPECT_EQ(dlg.m_nCodClas, 3);
  EXPECT_EQ(dlg.ReadGlobNamTexts(99, texts), 0);
  EXPECT_EQ(dlg.ReadCodTechNames(99, names), 0);
  ASSERT_EQ(m_boxes->Count(), 2u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "MetaGlobNam нет строк: MetaGlobNam.ClassID=99");
  EXPECT_EQ(m_boxes->Boxes()[1].text, "CODTECH нет строк: CODCLAS=99");
  m_boxes->Clear();
}

// A system-3 site of diameter 150 lists, per resistance type, the class row of its diameter or the
// last one below it: type 1 (rows at 100, 125, 200) gives the row of 125, type 2 (150, 200) the
// row of 150; at diameter 110 type 2 has no row at or below it and gives nothing.
TEST_F(DemoPassportTest, ASystem3SiteListsPerTypeTheClassRowOfItsDiameterOrTheLastBelow) {
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kBranchForm, "");
  dlg.m_nSystem = 3;
  EXPECT_EQ(dlg.ReadLocResByDiam(150), 3);
  ASSERT_EQ(dlg.m_anLocRes2.GetSize(), 3);
  EXPECT_EQ(dlg.m_anLocRes2[0], 2);
  EXPECT_EQ(dlg.m_anLocRes2[1], 4);
  EXPECT_EQ(dlg.m_anLocRes2[2], 0);
  EXPECT_NEAR(std::atof(dlg.m_asLocResVal2[0]), 0.6, 1e-6);
  dlg.m_anLocRes2.RemoveAll();
  dlg.m_asLocResVal1.RemoveAll();
  dlg.m_asLocResVal2.RemoveAll();
  EXPECT_EQ(dlg.ReadLocResByDiam(110), 2);
  EXPECT_EQ(dlg.m_anLocRes2[0], 1);
}

// A new node over two levels of one table that is not written at the first level's end: Cancel on
// the second level writes the one table the form holds, with what the first level took; the
// second level's typed height, never finished, is not written.
TEST_F(DemoPassportTest, CancelOnALaterLevelWritesTheOneTableTheFormHolds) {
  CDatabNet* city = GetCurDB(CBS_CITY);
  const std::string nodeId = std::to_string(MetaTableId("node"));
  for (const std::string& sql :
       {std::string("INSERT INTO FORMINP (CODPROGRAM, TYPINP) VALUES (53, 1)"),
        "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, MAYWRITE, TABLE_ID) VALUES (53, 1, 0, " + nodeId + ")",
        "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, MAYWRITE, TABLE_ID) VALUES (53, 2, 0, " + nodeId + ")",
        std::string("INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, TYPFORM) VALUES (53, 1, 1, "
                    "201, 1)"),
        std::string("INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, TYPFORM) VALUES (53, 2, 1, "
                    "202, 1)")})
    ASSERT_EQ(city->ExecuteSQLNet(sql.c_str()), 1) << sql;
  const long next = std::atol(Net("SELECT MAX(NUMNODE) FROM node")[0][0].c_str()) + 1;
  CInpPaspDlg dlg;
  Prepare(dlg, 53, "");
  std::vector<std::string> seen;
  std::function<void()> act = [&] {
    seen.push_back(std::to_string(dlg.m_nLevel) + "." + std::to_string(dlg.m_nSubLevel));
    if (seen.size() == 1) {
      Retype(dlg, 0, "Узел отмены");
      WhenShown(dlg, act);
      Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
      return;
    }
    Retype(dlg, 0, "77.7");
    Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  };
  WhenShown(dlg, act);
  RunPassportForm(dlg);
  EXPECT_EQ(seen, (std::vector<std::string>{"1.1", "2.1"}));
  auto node = Net("SELECT NAMENODE, GEOHNODE FROM node WHERE NUMNODE=" + std::to_string(next));
  ASSERT_EQ(node.size(), 1u);
  EXPECT_EQ(node[0][0], "Узел отмены");
  EXPECT_NE(node[0][1], "77.7");
  dlg.FreeLists();
}

// A pump's state shows its switching time in a date picker; a new time set there is written as
// the table's date. A row without one shows the empty date 1800-01-01, and the second and third
// columns switch as the rules ask (the empty date on the one switched off).
TEST_F(DemoPassportTest, ADateColumnShowsItsRowsDateAndWritesANewOne) {
  const auto pump = Net("SELECT NUMNODE, NAMOBJ FROM stateqp WHERE WHATEQ=10 ORDER BY NAMOBJ");
  ASSERT_FALSE(pump.empty());
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kEquipmentStateForm, pump[0][0]);
  dlg.m_sTabl = "stateqp";
  const char* fields[] = {"VIDOBJ", "NUMNODE", "WHATEQ", "NAMOBJ"};
  const std::string values[] = {"3", pump[0][0], "10", pump[0][1]};
  for (int i = 0; i < 4; ++i) {
    dlg.m_asKeyField[i] = fields[i];
    dlg.m_asKeyVal[i] = values[i].c_str();
  }
  dlg.m_nKeys = 4;
  CString shown, switchedOff;
  int ctrl = 0;
  WhenShown(dlg, [&] {
    ctrl = dlg.m_abColCtrl[3];
    shown = dlg.GetColDate(3);
    SYSTEMTIME st{};
    st.wYear = 2026;
    st.wMonth = 11;
    st.wDay = 5;
    st.wHour = 9;
    st.wMinute = 30;
    dlg.m_aDateTime[3].SetTime(&st);
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  EXPECT_EQ(ctrl, 19);
  EXPECT_EQ(shown, "2026-10-01 08:00:00");
  const auto written = Net("SELECT DATSW FROM stateqp WHERE WHATEQ=10 AND NUMNODE=" + pump[0][0] +
                           " AND NAMOBJ='" + pump[0][1] + "'");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0][0].substr(0, 16), "2026-11-05 09:30");
  dlg.FreeLists();

  // A valve's state has no switching time.
  const auto valve = Net("SELECT NUMNODE, NAMOBJ FROM stateqp WHERE WHATEQ=1 ORDER BY NUMNODE, NAMOBJ");
  ASSERT_FALSE(valve.empty());
  CInpPaspDlg dlg2;
  Prepare(dlg2, demo::kEquipmentStateForm, valve[0][0]);
  dlg2.m_sTabl = "stateqp";
  const std::string values2[] = {"3", valve[0][0], "1", valve[0][1]};
  for (int i = 0; i < 4; ++i) {
    dlg2.m_asKeyField[i] = fields[i];
    dlg2.m_asKeyVal[i] = values2[i].c_str();
  }
  dlg2.m_nKeys = 4;
  bool secondOn = false, thirdOn = true;
  WhenShown(dlg2, [&] {
    shown = dlg2.GetColDate(3);
    dlg2.EnableDateCols(TRUE);  // the second column on, the third off
    secondOn = dlg2.m_aCheck[1].IsWindowEnabled() != FALSE;
    thirdOn = dlg2.m_aCheck[2].IsWindowEnabled() != FALSE;
    Click(dlg2.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg2), IDCANCEL);
  EXPECT_EQ(shown, "1800-01-01 00:00:00");
  EXPECT_TRUE(secondOn);
  EXPECT_FALSE(thirdOn);
  dlg2.FreeLists();
}

namespace {

// The form with its two local-resistance dialogs handed to the test as they are shown.
class LocResInputForm : public CInpPaspDlg {
 public:
  std::function<void(CDialLocRes&)> onChoice;
  std::function<void(CDialFont&)> onGrid;
  INT_PTR RunLocResDlg(CDialLocRes& d) override {
    if (onChoice) WhenShown(d, [&] { onChoice(d); });
    return CInpPaspDlg::RunLocResDlg(d);
  }
  INT_PTR RunCountGrid(CDialFont& d) override {
    if (onGrid) WhenShown(d, [&] { onGrid(d); });
    return CInpPaspDlg::RunCountGrid(d);
  }
};

}  // namespace

// A heating site's resistances: the grid lists the class rows with the site's counts and an empty
// last row; the counts typed give the LOCRES column (count times coefficient) and replace the
// site's rows on its side at once in form mode 1 (a zero count writes nothing). The compensator
// opens on the class of the site's loss, a class change lists that class's rows, and the row
// chosen gives LOCPOT and the site's one row.
TEST_F(DemoPassportTest, ASitesResistancesAndCompensatorAreEnteredInTheirDialogs) {
  const std::string b = Net("SELECT NBRANCH FROM SITELR GROUP BY NBRANCH").at(0).at(0);
  auto rowsOf = [&] {
    std::string out;
    for (auto& r : Net("SELECT TFB, CODLR, NUMLR FROM SITELR WHERE NBRANCH=" + b + " ORDER BY TFB, CODLR"))
      out += r[0] + "|" + r[1] + "|" + r[2] + ";";
    return out;
  };
  LocResInputForm dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_nSystem = 1;
  dlg.m_nFormMode = 1;
  dlg.m_sDiamText = "150";
  const int siteId = MetaTableId("site");
  ASSERT_EQ(dlg.AddTablKey(siteId), 1);
  dlg.SetKeyVal("SITE", "NBRANCH", b.c_str());
  dlg.SetKeyVal("SITE", "TFB", "1");
  dlg.m_nColCount = 2;
  dlg.m_asColName[0] = "LOCRES";
  dlg.m_asColName[1] = "LOCPOT";
  dlg.m_abColType[0] = dlg.m_abColType[1] = 2;
  dlg.m_asColFormat[0] = dlg.m_asColFormat[1] = "%.2f";

  dlg.m_aSrcByte.NFORM = 3;
  std::vector<std::string> shown;
  int gridRows = 0;
  dlg.onGrid = [&](CDialFont& g) {
    gridRows = g.m_pGrid->GetRowCount();
    for (int r = 1; r < gridRows; ++r)
      shown.push_back(std::string(g.m_pGrid->GetItemText(r, 0)) + "|" +
                      std::string(g.m_pGrid->GetItemText(r, 2)));
    g.m_pGrid->SetItemText(1, 2, "1");
    g.m_pGrid->SetItemText(2, 2, "2x");  // the leading digits count
    g.m_pGrid->SetItemText(3, 2, "");
    Click(g.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  };
  ASSERT_TRUE(dlg.InputSiteLocRes());
  EXPECT_EQ(gridRows, 5);
  EXPECT_EQ(shown, (std::vector<std::string>{"Отвод 90°|2", "Тройник на проход|", "Задвижка|1", "|"}));
  EXPECT_EQ(dlg.m_asColVal[0], "2.50");  // 1 x 0.5 + 2 x 1.0
  EXPECT_EQ(rowsOf(), "1|1|1;1|2|2;2|1|2;2|3|1;");

  // The compensator opens on the class of the site's loss (its first row's code 1, of class 1).
  dlg.m_aSrcByte.NFORM = 2;
  std::vector<std::string> firstList, secondList;
  auto listOf = [](CDialLocRes& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.m_list.GetItemCount(); ++i)
      out.push_back(std::string(d.m_list.GetItemText(i, 0)) + "|" + std::string(d.m_list.GetItemText(i, 1)));
    return out;
  };
  int classes = 0;
  dlg.onChoice = [&](CDialLocRes& d) {
    classes = d.m_combo.GetCount();
    firstList = listOf(d);
    d.m_combo.SetCurSel(1);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_LR_CLASS, CBN_CLOSEUP), (LPARAM)d.m_combo.m_hWnd);
    secondList = listOf(d);
    Click(d.GetDlgItem(IDOK)->m_hWnd);  // nothing chosen: the dialog stays
    d.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Click(d.GetDlgItem(IDOK)->m_hWnd);
  };
  ASSERT_TRUE(dlg.InputSiteLocRes());
  EXPECT_EQ(classes, 2);
  EXPECT_EQ(firstList, (std::vector<std::string>{"Сальниковый|0.200000"}));
  EXPECT_EQ(secondList, (std::vector<std::string>{"Сальниковый|1.700000"}));
  EXPECT_EQ(dlg.m_nLocResCode, 3);
  EXPECT_EQ(dlg.m_asColVal[1], "1.70");
  EXPECT_EQ(rowsOf(), "1|3|1;2|1|2;2|3|1;");

  // A diameter that is no number lists nothing and says so; Cancel leaves the columns alone.
  dlg.m_sDiamText = "150 OR 1=1";
  dlg.m_asColVal[1] = "9.99";
  int listed = -1;
  dlg.onChoice = [&](CDialLocRes& d) {
    listed = d.m_list.GetItemCount();
    Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
  };
  EXPECT_FALSE(dlg.InputSiteLocRes());
  EXPECT_EQ(listed, 0);
  EXPECT_EQ(dlg.m_asColVal[1], "9.99");
  ASSERT_EQ(m_boxes->Count(), 1u);
  // The class of the site's loss now: code 3, of class 2.
  EXPECT_EQ(m_boxes->Boxes()[0].text, "Тепловая сеть надземная - нет компенсаторов для диаметра 150 OR 1=1");
  m_boxes->Clear();
  dlg.FreeLists();
}

// An existing site's resistances the base refuses are told, and the LOCRES column keeps its value:
// the finish would write a coefficient the site's rows do not have.
TEST_F(DemoPassportTest, ResistancesTheBaseRefusesLeaveTheSitesColumnAsItWas) {
  const std::string b = Net("SELECT NBRANCH FROM SITELR GROUP BY NBRANCH").at(0).at(0);
  const std::string rows = "SELECT TFB, CODLR, NUMLR FROM SITELR WHERE NBRANCH=" + b + " ORDER BY TFB, CODLR";
  const auto before = Net(rows);
  LocResInputForm dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_nSystem = 1;
  dlg.m_nFormMode = 1;
  ASSERT_EQ(dlg.AddTablKey(MetaTableId("site")), 1);
  dlg.SetKeyVal("SITE", "NBRANCH", b.c_str());
  dlg.SetKeyVal("SITE", "TFB", "1");
  dlg.m_nColCount = 1;
  dlg.m_asColName[0] = "LOCRES";
  dlg.m_abColType[0] = 2;
  dlg.m_asColFormat[0] = "%.2f";
  dlg.m_asColVal[0] = "7.77";
  dlg.m_aSrcByte.NFORM = 3;
  dlg.onGrid = [&](CDialFont& g) {
    g.m_pGrid->SetItemText(1, 2, "3");
    Click(g.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  };
  RefuseWrites(File("network.mdb"), "sitelr", "INSERT");
  EXPECT_FALSE(dlg.InputSiteLocRes());
  AllowWrites(File("network.mdb"), "sitelr");
  EXPECT_EQ(dlg.m_asColVal[0], "7.77");
  EXPECT_EQ(Net(rows), before);
  EXPECT_FALSE(dlg.m_pDBNet->IsInTransaction());
  EXPECT_TRUE(m_boxes->Shown("Местные сопротивления участка не записаны"));
  m_boxes->Clear();
  dlg.FreeLists();
}

// A new site's local resistances wait for its row: entered before the finish, they are written
// after the write, on both pipes of a symmetric heating site.
TEST_F(DemoPassportTest, ANewSitesLocalResistancesAreWrittenAfterItsRow) {
  const auto branches = Net(
      "SELECT NBRANCH, MAX(NSITE) FROM site WHERE NBRANCH NOT IN (SELECT NBRANCH FROM SITELR) GROUP BY NBRANCH "
      "HAVING MIN(TFB)=1 AND MAX(TFB)=2 ORDER BY NBRANCH");
  ASSERT_FALSE(branches.empty());
  const std::string b = branches[0][0], nsite = std::to_string(std::atol(branches[0][1].c_str()) + 1);
  LocResInputForm dlg;
  Prepare(dlg, demo::kChamberForm, "");
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_nSystem = 1;
  dlg.m_nTypInp = 2;
  dlg.m_nFormMode = 0;
  dlg.m_nSymSite = 1;
  dlg.m_aSrcByte.NFORM = 3;
  const int siteId = MetaTableId("site");
  ASSERT_EQ(dlg.AddTablKey(siteId), 1);
  dlg.SetKeyVal("SITE", "NBRANCH", b.c_str());
  dlg.SetKeyVal("SITE", "TFB", "1");
  dlg.SetKeyVal("SITE", "NSITE", nsite.c_str());
  dlg.onGrid = [&](CDialFont& g) {
    g.m_pGrid->SetItemText(1, 2, "2");
    g.m_pGrid->SetItemText(3, 2, "1");
    Click(g.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  };
  ASSERT_TRUE(dlg.InputSiteLocRes());
  // Nothing yet: the site has no row.
  EXPECT_EQ(Net("SELECT COUNT(*) FROM SITELR WHERE NBRANCH=" + b)[0][0], "0");
  dlg.SetFieldVal("SITE", "DIAM", "100", 2);
  ASSERT_EQ(dlg.AddTablWrite("SITE", siteId), 1);
  ASSERT_EQ(dlg.WriteTabl(), 1);
  EXPECT_EQ(m_boxes->Count(), 0u);
  EXPECT_EQ(Net("SELECT COUNT(*) FROM site WHERE NBRANCH=" + b + " AND NSITE=" + nsite)[0][0], "2");
  std::string rows;
  for (auto& r : Net("SELECT TFB, CODLR, NUMLR FROM SITELR WHERE NBRANCH=" + b + " ORDER BY TFB, CODLR"))
    rows += r[0] + "|" + r[1] + "|" + r[2] + ";";
  EXPECT_EQ(rows, "1|1|2;1|3|1;2|1|2;2|3|1;");
  // Written once: a later write of the site leaves them to the user's next input.
  EXPECT_EQ(dlg.m_bWrSiteLR, 0);
  dlg.FreeLists();
}

// A push-button column (TYPECOL 7) shows its caption and stores it as its value; on a pipe site's
// form its click runs the site's local-resistance input, and an input left by Cancel marks the
// column in error. On other forms the click starts nothing.
TEST_F(DemoPassportTest, ASitesButtonColumnStartsTheInputOfItsLocalResistances) {
  CString sql;
  sql.Format(
      "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, WIDTHCNTRL) VALUES (%d, "
      "9, "
      "0, 0, 'Местные сопротивления', 7, 10)",
      demo::kChamberMainForm);
  ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql), 1);
  const auto ch = Chamber();
  LocResInputForm dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  int grids = 0, gridsElsewhere = -1, k = -1;
  BYTE ctrl = 0, errBefore = 1, errAfter = 0;
  CString caption, value;
  dlg.onGrid = [&](CDialFont& g) {
    ++grids;
    Click(g.GetDlgItem(IDCANCEL)->m_hWnd);
  };
  WhenShown(dlg, [&] {
    k = dlg.m_nColCount - 1;
    ctrl = dlg.m_abColCtrl[k];
    caption = Text(dlg, dlg.ColCtrlId(k));
    value = dlg.m_asColVal[k];
    errBefore = dlg.m_abColErr[k];
    Click(dlg.GetDlgItem(dlg.ColCtrlId(k))->m_hWnd);  // a chamber's form: nothing runs
    gridsElsewhere = grids;
    dlg.m_nTypInp = 2;  // as on a pipe site's form
    dlg.m_nNumAlg = 3;
    dlg.m_nSystem = 1;
    dlg.m_aSrcByte.NFORM = 3;
    Click(dlg.GetDlgItem(dlg.ColCtrlId(k))->m_hWnd);
    errAfter = dlg.m_abColErr[k];
    Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
  EXPECT_EQ(k, 4);
  EXPECT_EQ(ctrl, 9);
  EXPECT_EQ(caption, "Ввод...");
  EXPECT_EQ(value, "Ввод...");
  EXPECT_EQ(errBefore, 0);
  EXPECT_EQ(gridsElsewhere, 0);
  EXPECT_EQ(grids, 1);
  EXPECT_EQ(errAfter, 1);
  dlg.FreeLists();
}

// Switching columns on a shown form: a goods type whose query row says NOSORTTG 1 disables the sort
// combo, another enables it; EnableColumns empties and disables from a position on and enables
// again with lists on their first item; EnableInvOwner switches the inventory number and the
// owner from the first of them on, leaving the columns before alone.
TEST_F(DemoPassportTest, ColumnsAreSwitchedByTheGoodsTypeAndTheEnableRules) {
  for (int n : {9, 10}) {
    CString sql;
    sql.Format(
        "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, TYPECNTRL, WIDTHCNTRL, "
        "QUERYVAR, NUMCOLQV) VALUES (%d, %d, 0, 0, 'Список %d', 5, 4, 10, 'SELECT DISTINCT TYPENODE, "
        "TYPENODE AS T, IIF(TYPENODE = 3, 1, 0) AS NOSORTTG FROM node ORDER BY TYPENODE', 1)",
        demo::kChamberMainForm, n, n);
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql), 1);
  }
  const auto ch = Chamber();
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  struct Seen {
    bool sortOn;
    std::string flag;
  };
  std::vector<Seen> bySort;
  bool nameOn = true, sortOff = false, listOn = false;
  int listSel = -1;
  CString name, emptied;
  bool invBefore = false, inv1 = false, own1 = true, inv2 = true, own2 = false, firstAlone = false;
  WhenShown(dlg, [&] {
    const int tg = dlg.m_nColCount - 2, sg = tg + 1;
    dlg.m_asColName[tg] = "CODTG";
    dlg.m_asColName[sg] = "CODSG";
    dlg.m_nTypInp = 13;
    dlg.m_nNumAlg = 1;
    CComboBox& goods = dlg.m_aCombo[tg];
    for (const char* type : {"3", "1", "3"}) {
      goods.SetCurSel(goods.FindStringExact(-1, type));
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(dlg.ColCtrlId(tg), CBN_SELCHANGE), (LPARAM)goods.m_hWnd);
      bySort.push_back({dlg.m_aCombo[sg].IsWindowEnabled() != FALSE, std::string(dlg.m_asRuleText[0])});
    }
    dlg.EnableColumns(tg, FALSE);
    sortOff = !dlg.m_aCombo[sg].IsWindowEnabled() && dlg.m_aCombo[sg].GetCurSel() < 0;
    dlg.EnableColumns(1, FALSE);
    nameOn = dlg.m_aEdit[1].IsWindowEnabled() != FALSE;
    dlg.m_aEdit[1].GetWindowText(emptied);
    dlg.EnableColumns(1, TRUE);
    listOn = dlg.m_aCombo[sg].IsWindowEnabled() != FALSE;
    listSel = dlg.m_aCombo[sg].GetCurSel();
    dlg.m_aEdit[1].SetWindowText("Камера");
    dlg.m_asColName[2] = "INVNUMBER";
    dlg.m_asColName[tg] = "CODOWNER";
    dlg.m_aEdit[1].EnableWindow(FALSE);
    invBefore = dlg.ColEdit(2).IsWindowEnabled() != FALSE;
    dlg.EnableInvOwner(TRUE);
    inv1 = dlg.ColEdit(2).IsWindowEnabled() != FALSE;
    own1 = dlg.m_aCombo[tg].IsWindowEnabled() != FALSE;
    dlg.EnableInvOwner(FALSE);
    inv2 = dlg.ColEdit(2).IsWindowEnabled() != FALSE;
    own2 = dlg.m_aCombo[tg].IsWindowEnabled() != FALSE;
    dlg.m_aEdit[1].GetWindowText(name);
    firstAlone = !dlg.m_aEdit[1].IsWindowEnabled();
    Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
  ASSERT_EQ(bySort.size(), 3u);
  EXPECT_FALSE(bySort[0].sortOn);
  EXPECT_EQ(bySort[0].flag, "1");
  EXPECT_TRUE(bySort[1].sortOn);
  EXPECT_EQ(bySort[1].flag, "0");
  EXPECT_FALSE(bySort[2].sortOn);
  EXPECT_TRUE(sortOff);
  EXPECT_FALSE(nameOn);
  EXPECT_EQ(emptied, "");
  EXPECT_TRUE(listOn);
  EXPECT_EQ(listSel, 0);
  EXPECT_TRUE(invBefore);
  EXPECT_TRUE(inv1);
  EXPECT_FALSE(own1);
  EXPECT_FALSE(inv2);
  EXPECT_TRUE(own2);
  EXPECT_EQ(name, "Камера");  // before the first of the two: untouched
  EXPECT_TRUE(firstAlone);
  dlg.FreeLists();
}

// The count grid's font button: the font chosen is kept in rizire.ini (face, height in pixels,
// weight) for the grids that follow; a cancelled choice changes nothing.
TEST_F(DemoPassportTest, TheCountGridsFontIsChosenAndKept) {
  ulm::testing::FontDialogAnswerer fonts({{"DejaVu Sans Mono", 12, true}, {}});
  CStringArray names, coefs;
  names.Add("Отвод");
  coefs.Add("0.5");
  CArray<int, int> counts;
  counts.Add(2);
  CDialFont g;
  g.m_sCaption = "Сетка";
  g.m_nRows = 2;
  g.m_nCols = 3;
  g.m_bCompact = 1;
  g.m_pCounts = &counts;
  g.m_pNames = &names;
  g.m_pTexts1 = &coefs;
  WhenShown(g, [&] {
    Click(g.GetDlgItem(IDC_OR_LR_FONT)->m_hWnd);
    Click(g.GetDlgItem(IDC_OR_LR_FONT)->m_hWnd);  // cancelled
    Click(g.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(g.DoModal(), IDCANCEL);
  EXPECT_EQ(fonts.Shown(), 2);
  char face[64] = {};
  GetPrivateProfileString("SETUP", "Шрифт надписей", "", face, sizeof face, "./rizire.ini");
  EXPECT_STREQ(face, "DejaVu Sans Mono");
  EXPECT_EQ(GetPrivateProfileInt("SETUP", "Высота надписей", 0, "./rizire.ini"), 16);  // 12 points
  EXPECT_EQ(GetPrivateProfileInt("SETUP", "Вес надписей", 0, "./rizire.ini"), FW_BOLD);
}

namespace {

// The dialogs of a browse column: whether the form's finish button was enabled while a file dialog
// was up; the folder browser answered here (the folder it opened on; it chooses browseFolderAnswer, or
// cancels when that is empty), the others by the answering that was there before.
CInpPaspDlg* browseForm = nullptr;
ulm::ui::CommonDialogHook browseNextHook = nullptr;
std::string browseFolderAnswer, browseFolderOpened;
int browseFolderShown = 0;
bool browseFinEnabled = false;
void AnswerBrowseFolder(const char* kind, void* qt) {
  if (std::string(kind) != "folder") {
    if (browseForm->m_btnFin.IsWindowEnabled()) browseFinEnabled = true;
    if (browseNextHook) browseNextHook(kind, qt);
    return;
  }
  auto* dlg = static_cast<QFileDialog*>(qt);
  ++browseFolderShown;
  browseFolderOpened = dlg->directory().absolutePath().toStdString();
  if (browseFolderAnswer.empty()) {
    QMetaObject::invokeMethod(dlg, "reject");
    return;
  }
  dlg->setDirectory(QString::fromStdString(browseFolderAnswer));
  dlg->selectFile(QString::fromStdString(browseFolderAnswer));
  QMetaObject::invokeMethod(dlg, "accept");
}

}  // namespace

// A browse column (TYPECOL 8) on a level of algorithm 27: its button chooses a file by default, the
// path becomes the column's value and is written; a cancelled choice keeps the value. The folder
// browser opens on the column's value and gives it back when cancelled; the finish button is
// disabled while a choice runs.
TEST_F(DemoPassportTest, ABrowseColumnTakesTheChosenFileOrFolderAndCancelKeepsItsValue) {
  CString sql;
  sql.Format("UPDATE FORMCOL SET TYPECOL=8 WHERE CODFORM=%d AND NUMCOL=2", demo::kChamberMainForm);
  ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql), 1);
  const std::string here = QDir::currentPath().toStdString();
  const std::string file = here + "/plan.dwg", maps = here + "/maps";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(maps)));
  ASSERT_LE(file.size(), 50u);  // NAMENODE's width
  const auto ch = Chamber();
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  browseForm = &dlg;
  browseFolderShown = 0;
  browseFinEnabled = false;
  int k = -1, filesShown = 0;
  BYTE ctrl = 0;
  CString caption, chosenFile, afterCancel, chosenFolder, folderCancelled;
  std::vector<std::string> titles;
  std::string openedOn;
  {
    ulm::testing::FileDialogAnswerer files({file, ""});
    browseNextHook = ulm::ui::SetCommonDialogHook(&AnswerBrowseFolder);
    WhenShown(dlg, [&] {
      dlg.m_nNumAlg = 27;
      k = dlg.FindCol("NAMENODE");
      ctrl = dlg.m_abColCtrl[k];
      caption = Text(dlg, dlg.ColCtrlId(k));
      dlg.m_asColVal[k] = here.c_str();
      browseFolderAnswer = maps;
      chosenFolder = dlg.BrowseFolder(k);
      openedOn = browseFolderOpened;
      browseFolderAnswer.clear();
      folderCancelled = dlg.BrowseFolder(k);
      dlg.m_asColVal[k] = ch[1].c_str();
      Click(dlg.GetDlgItem(dlg.ColCtrlId(k))->m_hWnd);
      chosenFile = dlg.m_asColVal[k];
      Click(dlg.GetDlgItem(dlg.ColCtrlId(k))->m_hWnd);
      afterCancel = dlg.m_asColVal[k];
      Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(dlg), IDOK);
    filesShown = files.Shown();
    titles = files.Titles();
    ulm::ui::SetCommonDialogHook(browseNextHook);
  }
  browseForm = nullptr;
  EXPECT_EQ(ctrl, 20);
  EXPECT_EQ(caption, "Обзор...");
  EXPECT_EQ(browseFolderShown, 2);
  EXPECT_EQ(openedOn, here);
  EXPECT_FALSE(browseFinEnabled);
  EXPECT_EQ(std::string(chosenFolder), maps);
  EXPECT_EQ(std::string(folderCancelled), here);
  EXPECT_EQ(filesShown, 2);
  EXPECT_EQ(titles, std::vector<std::string>({"Обзор файлов", "Обзор файлов"}));
  EXPECT_EQ(std::string(chosenFile), file);
  EXPECT_EQ(std::string(afterCancel), file);
  auto row = Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + ch[0]);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], file);
  dlg.FreeLists();
}

// The folder mode of a browse column comes from the combo before it (a column of no table whose
// choice 2 means a folder); a chosen folder longer than the column's field is refused before the
// write with the form left open, a shorter one is written.
TEST_F(DemoPassportTest, AComboChoosesTheFolderModeAndAPathLongerThanItsFieldIsRefused) {
  CString sql;
  sql.Format("UPDATE FORMCOL SET TYPECOL=8 WHERE CODFORM=%d AND NUMCOL=2", demo::kChamberMainForm);
  ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql), 1);
  sql.Format(
      "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, TYPECNTRL, WIDTHCNTRL, "
      "NUMROWLIST, QUERYVAR, NUMCOLQV, NoSee, NoCor) VALUES (%d, 0, 0, 0, 'Выбор', 5, 4, 10, 2, "
      "'SELECT 1 AS V, ''Файл'' AS T FROM node WHERE NUMNODE=%s UNION SELECT 2, ''Папка'' FROM node WHERE "
      "NUMNODE=%s', 1, 0, 0)",
      demo::kChamberMainForm, Chamber()[0].c_str(), Chamber()[0].c_str());
  ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql), 1);
  const std::string here = QDir::currentPath().toStdString();
  const std::string shortDir = here + "/m", longDir = here + "/" + std::string(60, 'd');
  ASSERT_LE(shortDir.size(), 50u);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(shortDir)));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(longDir)));
  const auto ch = Chamber();
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  browseForm = &dlg;
  browseFolderShown = 0;
  browseNextHook = ulm::ui::SetCommonDialogHook(&AnswerBrowseFolder);
  CString afterLong;
  int boxesAfterLong = 0;
  bool openAfterLong = false;
  WhenShown(dlg, [&] {
    const EndOnFatalFailure guard(dlg);
    dlg.m_nNumAlg = 27;
    const int mode = dlg.FindCol("");
    const int k = dlg.FindCol("NAMENODE");
    ASSERT_EQ(mode, 0);
    CComboBox& combo = dlg.m_aCombo[mode];
    combo.SetCurSel(1);  // "Папка"
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(dlg.ColCtrlId(mode), CBN_SELCHANGE), (LPARAM)combo.m_hWnd);
    browseFolderAnswer = longDir;
    Click(dlg.GetDlgItem(dlg.ColCtrlId(k))->m_hWnd);
    afterLong = dlg.m_asColVal[k];
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    boxesAfterLong = static_cast<int>(m_boxes->Count());
    openAfterLong = StillOpen(dlg);
    if (!openAfterLong) return;  // written with the long name: nothing more to click
    browseFolderAnswer = shortDir;
    Click(dlg.GetDlgItem(dlg.ColCtrlId(k))->m_hWnd);
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  ulm::ui::SetCommonDialogHook(browseNextHook);
  browseForm = nullptr;
  EXPECT_EQ(browseFolderShown, 2);
  EXPECT_EQ(std::string(afterLong), longDir);
  EXPECT_EQ(boxesAfterLong, 1);
  EXPECT_TRUE(openAfterLong);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("длиннее 50"), std::string::npos) << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  EXPECT_EQ(Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + ch[0])[0][0], shortDir);
  dlg.FreeLists();
}

// A stored text longer than its column's format is shown whole, never cut: the finish refuses it
// with the column named and writes nothing until the user shortens it.
TEST_F(DemoPassportTest, ATextLongerThanItsFormatIsShownWholeAndNeverWrittenCut) {
  CString sql;
  sql.Format("UPDATE FORMCOL SET FORMAT='10' WHERE CODFORM=%d AND NUMCOL=2", demo::kChamberMainForm);
  ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql), 1);
  const auto ch = Chamber();
  const std::string longName = "Chamber number twenty";
  ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(
                ("UPDATE node SET NAMENODE='" + longName + "' WHERE NUMNODE=" + ch[0]).c_str()),
            1);
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  CString shown;
  int boxes = 0;
  bool open = false;
  std::string between;
  WhenShown(dlg, [&] {
    const EndOnFatalFailure guard(dlg);
    const int k = dlg.FindCol("NAMENODE");
    ASSERT_GE(k, 0);
    shown = Text(dlg, dlg.ColCtrlId(k));
    Retype(dlg, 2, "123.45");
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    boxes = static_cast<int>(m_boxes->Count());
    open = StillOpen(dlg);
    if (!open) return;  // written: nothing more to click
    between = Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + ch[0])[0][0];
    Retype(dlg, 1, "Chamber 21");
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  EXPECT_EQ(std::string(shown), longName);
  EXPECT_TRUE(open);
  EXPECT_EQ(between, longName);
  EXPECT_EQ(boxes, 1);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("длиннее 10"), std::string::npos) << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  EXPECT_EQ(Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + ch[0])[0][0], "Chamber 21");
  dlg.FreeLists();
}

// Real columns are entered in masked edits by their format: no decimals in the integer edit, an
// "E" in the exponent edit, others in the real edit. Letters never arrive, decimals past the
// format are cut, a value wider than its format is shown whole and written back unchanged, an
// empty value stays empty; a format without a point is refused with the column named.
TEST_F(DemoPassportTest, RealColumnsAreEnteredInTheirMaskedEdits) {
  const auto ch = Chamber();
  CString sql;
  sql.Format("UPDATE FORMCOL SET FORMAT='10.3E' WHERE CODFORM=%d AND NUMCOL=4", demo::kChamberMainForm);
  ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql), 1);
  // A height wider than its "8.2"; the chamber has no fixed pressure yet.
  ASSERT_EQ(
      GetCurDB(CBS_NET)->ExecuteSQLNet(("UPDATE node SET GEOHNODE=1234567.5 WHERE NUMNODE=" + ch[0]).c_str()),
      1);
  // Shows the chamber's form, keeps the text of columns 0..3 and lets `act` type; then button 4002.
  auto run = [&](std::function<void(CInpPaspDlg&)> act, std::vector<CString>* shown, const char** kinds) {
    GetCurDB(CBS_NET)->ExecuteSQLNet(("DELETE FROM fixnode WHERE NUMNODE=" + ch[0]).c_str());
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kChamberForm, ch[0]);
    WhenShown(dlg, [&] {
      for (int col = 0; col < 4; ++col) {
        if (shown) shown->push_back(Text(dlg, dlg.ColCtrlId(col)));
        CWnd* w = CWnd::FromHandlePermanent(dlg.GetDlgItem(dlg.ColCtrlId(col))->m_hWnd);
        if (kinds)
          kinds[col] = dynamic_cast<CEditRealE*>(w)  ? "exponent"
                       : dynamic_cast<CEditReal*>(w) ? "real"
                       : dynamic_cast<CEditInt*>(w)  ? "integer"
                                                     : "other";
      }
      if (act) act(dlg);
      FinishOrCancel(dlg);
    });
    EXPECT_EQ(RunPassportForm(dlg), IDOK);
    dlg.FreeLists();
  };
  const char* kinds[4] = {};
  std::vector<CString> first;
  run(nullptr, &first, kinds);
  EXPECT_STREQ(kinds[0], "integer");
  EXPECT_STREQ(kinds[1], "other");
  EXPECT_STREQ(kinds[2], "real");
  EXPECT_STREQ(kinds[3], "exponent");
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(std::string(first[0]), ch[0]);
  EXPECT_EQ(first[2], "1234567.50");  // shown whole, never cut to the format
  EXPECT_EQ(first[3], "");            // no fixed pressure: empty, and written as none
  EXPECT_NEAR(Num(Net("SELECT GEOHNODE FROM node WHERE NUMNODE=" + ch[0])[0][0]), 1234567.5, 1e-6);
  const auto fix = Net("SELECT FIXPRESS FROM fixnode WHERE NUMNODE=" + ch[0]);
  ASSERT_EQ(fix.size(), 1u);
  EXPECT_EQ(fix[0][0], "");
  // Typing: letters never arrive, a third decimal is cut.
  CString typed;
  run(
      [&](CInpPaspDlg& dlg) {
        Retype(dlg, 2, "-1x2.345y");
        typed = Text(dlg, dlg.ColCtrlId(2));
      },
      nullptr, nullptr);
  EXPECT_EQ(typed, "-12.34");
  EXPECT_NEAR(Num(Net("SELECT GEOHNODE FROM node WHERE NUMNODE=" + ch[0])[0][0]), -12.34, 1e-6);
  // The exponent edit shows and gives back the value in its mantissa's decimals.
  sql.Format("UPDATE FORMCOL SET FORMAT='12.5E' WHERE CODFORM=%d AND NUMCOL=3", demo::kChamberMainForm);
  ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql), 1);
  ASSERT_EQ(
      GetCurDB(CBS_NET)->ExecuteSQLNet(("UPDATE node SET GEOHNODE=1234.5 WHERE NUMNODE=" + ch[0]).c_str()),
      1);
  std::vector<CString> third;
  run(nullptr, &third, kinds);
  EXPECT_STREQ(kinds[2], "exponent");
  EXPECT_STREQ(kinds[3], "real");  // one exponent edit a sublevel: the next "E" column takes the real edit
  ASSERT_EQ(third.size(), 4u);
  EXPECT_NE(std::string(third[2]).find("0.12345E+4"), std::string::npos) << third[2];
  EXPECT_NEAR(Num(Net("SELECT GEOHNODE FROM node WHERE NUMNODE=" + ch[0])[0][0]), 1234.5, 1e-6);
  EXPECT_EQ(m_boxes->Count(), 0u);
  // No point in the format: the form does not open and names the column.
  sql.Format("UPDATE FORMCOL SET FORMAT='8' WHERE CODFORM=%d AND NUMCOL=3", demo::kChamberMainForm);
  ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql), 1);
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
  ASSERT_GE(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("нет точки: 'Отметка, м'"), std::string::npos)
      << m_boxes->Boxes()[0].text;
  EXPECT_NE(m_boxes->Boxes()[0].text.find("TABLE_ID="), std::string::npos);
  m_boxes->Clear();
  dlg.FreeLists();
}

// A consumer's form on a base that keys consumers by node and order (KEYCONSUM 2), handed as a
// node's consumer (code 55, its code and node): its contracts' table, keyed by NUMNODE and
// NUMORDER, opens on the consumer's own row and is written under that key, the next order's row at
// the node kept. KEYCONSUM 1, or a consumer handed otherwise, keys nothing by the node.
TEST_F(DemoPassportTest, AConsumersTableKeyedByNodeAndOrderIsTheConsumersOwnRow) {
  const auto cons = Net("SELECT CODCONS, NUMNODE FROM consumer ORDER BY CODCONS");
  ASSERT_FALSE(cons.empty());
  const std::string code = cons[0][0], node = cons[0][1], reg = std::to_string(GetCurBaseNum());
  const std::string t = std::to_string(
      std::atoi(Sql(File("main.mdb"), "SELECT MAX(Table_ID) FROM MetaTable")[0][0].c_str()) + 1);
  const std::string consumer = std::to_string(MetaTableId("consumer"));
  const auto namcons = Sql(File("main.mdb"), "SELECT Field_ID FROM MetaField WHERE NUMREG=" + reg +
                                                 " AND Table_ID=" + consumer + " AND FieldName='NAMCONS'");
  ASSERT_FALSE(namcons.empty());
  const std::string field =
      "INSERT INTO MetaField (Table_ID, Block_ID, Field_ID, FieldNumber, FieldName, "
      "FieldDescr, FieldType, FieldLen, FieldMaxLen, Mandatory, DefaultGen, NUMREG) VALUES (" +
      t + ", 0, ";
  const std::string col =
      "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, "
      "WIDTHCNTRL, NoSee, NoCor) VALUES (6111, ";
  struct Step {
    CDatabNet* db;
    std::string sql;
  };
  const Step steps[] = {
      {GetCurDB(CBS_NET), "UPDATE consumer SET NUMORDER=1 WHERE CODCONS='" + code + "'"},
      {GetCurDB(CBS_NET),
       "CREATE TABLE consdog (NUMNODE INTEGER NOT NULL, NUMORDER INTEGER NOT NULL, NDOG "
       "VARCHAR(20))"},
      {GetCurDB(CBS_NET), "INSERT INTO consdog VALUES (" + node + ", 1, 'Д-1')"},
      {GetCurDB(CBS_NET), "INSERT INTO consdog VALUES (" + node + ", 2, 'Д-2')"},
      {GetCurDB(6),
       "INSERT INTO MetaTable (Table_ID, TableName, TableDescr, IsTable, IsBlock, TableType, "
       "BaseType, DefaultGen, NUMREG) VALUES (" +
           t + ", 'consdog', 'Договоры', 1, 0, 0, 4, 1, " + reg + ")"},
      {GetCurDB(6), field + "1, 1, 'NUMNODE', 'Узел', 2, 4, 0, 1, 1, " + reg + ")"},
      {GetCurDB(6), field + "2, 2, 'NUMORDER', 'Номер', 2, 4, 0, 1, 1, " + reg + ")"},
      {GetCurDB(6), field + "3, 3, 'NDOG', 'Договор', 1, 20, 20, 0, 1, " + reg + ")"},
      {GetCurDB(6),
       "INSERT INTO MetaIndex (Table_ID, Index_ID, IndexName, IsPrimary, IsUnique, IgnoreNulls, "
       "DefaultGen, NUMREG) VALUES (" +
           t + ", 1, 'PrimaryKey', 1, 1, 0, 1, " + reg + ")"},
      {GetCurDB(6),
       "INSERT INTO MetaIndexField (Table_ID, Index_ID, FieldNumber, Field_ID, NUMREG) VALUES (" + t +
           ", 1, 0, 1, " + reg + ")"},
      {GetCurDB(6),
       "INSERT INTO MetaIndexField (Table_ID, Index_ID, FieldNumber, Field_ID, NUMREG) VALUES (" + t +
           ", 1, 1, 2, " + reg + ")"},
      {GetCurDB(CBS_CITY),
       "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, TYPINP, COUNTFIRST) VALUES (61, 'Договор', 5, "
       "0)"},
      {GetCurDB(CBS_CITY),
       "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, COUNT, MAYDELETE, "
       "TABLE_ID, MAYADD, NUMALG, FICTLEVEL) VALUES (61, 1, 'Потребитель', 0, 0, 1, " +
           consumer + ", 1, 0, 0)"},
      {GetCurDB(CBS_CITY),
       "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM) VALUES "
       "(61, 1, 1, 6111, 'Договор', 1)"},
      {GetCurDB(CBS_CITY),
       col + "1, " + consumer + ", " + namcons[0][0] + ", 'Наименование', 1, '60', 20, 0, 0)"},
      {GetCurDB(CBS_CITY), col + "2, " + t + ", 3, 'Договор', 1, '20', 20, 0, 0)"},
  };
  for (const Step& s : steps) ASSERT_EQ(s.db->ExecuteSQLNet(s.sql.c_str()), 1) << s.sql;
  struct Case {
    int keyConsum;
    BYTE whatEq;
    std::string shown;   // the contract the form shows
    std::string typed;   // typed over it and finished
    std::string stored;  // the node's contracts afterwards, by order
  };
  const Case cases[] = {
      {1, 55, "", "", "1:Д-1;2:Д-2;"},
      {2, 0, "", "", "1:Д-1;2:Д-2;"},
      {2, 55, "Д-1", "Д-новый", "1:Д-новый;2:Д-2;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keyConsum) + "/" + std::to_string(c.whatEq));
    Close();
    WritePrivateProfileString("GENGEN", "KEYCONSUM", std::to_string(c.keyConsum).c_str(),
                              File("city3/gengen.ini").c_str());
    Open();
    const std::string rowsBefore = Net("SELECT COUNT(*) FROM consdog")[0][0];
    CInpPaspDlg dlg;
    Prepare(dlg, 61, "");
    dlg.m_sTabl = "consumer";
    dlg.m_asKeyField[0] = "CODCONS";
    dlg.m_asKeyVal[0] = code.c_str();
    dlg.m_nKeys = 1;
    dlg.m_asKeyIn[0] = code.c_str();
    dlg.m_asKeyIn[1] = node.c_str();
    dlg.m_nWhatEq = c.whatEq;
    CString shown;
    WhenShown(dlg, [&] {
      const EndOnFatalFailure guard(dlg);
      shown = Text(dlg, dlg.ColCtrlId(1));
      if (!c.typed.empty()) Retype(dlg, 1, c.typed.c_str());
      FinishOrCancel(dlg);
    });
    RunPassportForm(dlg);
    EXPECT_EQ(std::string(shown), c.shown);
    std::string stored;
    for (const auto& r :
         Net("SELECT NUMORDER, NDOG FROM consdog WHERE NUMNODE=" + node + " ORDER BY NUMORDER"))
      stored += r[0] + ":" + r[1] + ";";
    EXPECT_EQ(stored, c.stored);
    // Keyed by the consumer, the form writes no row of another key.
    if (c.whatEq == 55 && c.keyConsum == 2) EXPECT_EQ(Net("SELECT COUNT(*) FROM consdog")[0][0], rowsBefore);
    EXPECT_EQ(m_boxes->Count(), 0u) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
    m_boxes->Clear();
    dlg.FreeLists();
  }
}

// On a base whose CONSUMER is keyed by node and order, a node's consumer handed by its code (and
// the node) is the row of that code, written under its node and order: the next consumer at the
// node keeps its name. The code is bound as a text.
TEST_F(DemoPassportTest, AConsumerKeyedByNodeAndOrderIsFoundByItsCode) {
  const auto cons = Net("SELECT CODCONS, NUMNODE FROM consumer ORDER BY CODCONS");
  ASSERT_GE(cons.size(), 2u);
  const std::string code = cons[0][0], other = cons[1][0], node = cons[0][1],
                    reg = std::to_string(GetCurBaseNum());
  const std::string consumer = std::to_string(MetaTableId("consumer"));
  auto fieldId = [&](const char* name) {
    const auto r = Sql(File("main.mdb"), "SELECT Field_ID FROM MetaField WHERE NUMREG=" + reg +
                                             " AND Table_ID=" + consumer + " AND FieldName='" + name + "'");
    return r.empty() ? std::string("0") : r[0][0];
  };
  const std::string index = "Table_ID=" + consumer + " AND NUMREG=" + reg +
                            " AND Index_ID=(SELECT Index_ID FROM "
                            "MetaIndex WHERE IsPrimary<>0 AND Table_ID=" +
                            consumer + " AND NUMREG=" + reg + ")";
  const auto primary = Sql(File("main.mdb"), "SELECT Index_ID FROM MetaIndexField WHERE " + index);
  ASSERT_EQ(primary.size(), 1u);
  const std::string c =
      "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, "
      "WIDTHCNTRL, NoSee, NoCor) VALUES (6211, 1, " +
      consumer + ", " + fieldId("NAMCONS") + ", 'Наименование', 1, '60', 20, 0, 0)";
  struct Step {
    CDatabNet* db;
    std::string sql;
  };
  const Step steps[] = {
      {GetCurDB(CBS_NET), "UPDATE consumer SET NUMORDER=1 WHERE CODCONS='" + code + "'"},
      {GetCurDB(CBS_NET),
       "UPDATE consumer SET NUMNODE=" + node + ", NUMORDER=2 WHERE CODCONS='" + other + "'"},
      {GetCurDB(6), "UPDATE MetaIndexField SET Field_ID=" + fieldId("NUMNODE") + " WHERE " + index},
      {GetCurDB(6),
       "INSERT INTO MetaIndexField (Table_ID, Index_ID, FieldNumber, Field_ID, NUMREG) VALUES (" + consumer +
           ", " + primary[0][0] + ", 1, " + fieldId("NUMORDER") + ", " + reg + ")"},
      {GetCurDB(CBS_CITY),
       "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, TYPINP, COUNTFIRST) VALUES (62, 'Абонент', 5, "
       "0)"},
      {GetCurDB(CBS_CITY),
       "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, COUNT, MAYDELETE, "
       "TABLE_ID, MAYADD, NUMALG, FICTLEVEL) VALUES (62, 1, 'Потребитель', 0, 0, 1, " +
           consumer + ", 1, 0, 0)"},
      {GetCurDB(CBS_CITY),
       "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM) VALUES "
       "(62, 1, 1, 6211, 'Абонент', 1)"},
      {GetCurDB(CBS_CITY), c},
  };
  for (const Step& s : steps) ASSERT_EQ(s.db->ExecuteSQLNet(s.sql.c_str()), 1) << s.sql;
  Close();
  WritePrivateProfileString("GENGEN", "KEYCONSUM", "2", File("city3/gengen.ini").c_str());
  Open();
  const auto names = [&] {
    std::string out;
    for (const auto& r :
         Net("SELECT NUMORDER, NAMCONS FROM consumer WHERE NUMNODE=" + node + " ORDER BY NUMORDER"))
      out += r[0] + ":" + r[1] + ";";
    return out;
  };
  const auto before = Net("SELECT NAMCONS FROM consumer WHERE CODCONS='" + code + "'");
  const std::string otherName = Net("SELECT NAMCONS FROM consumer WHERE CODCONS='" + other + "'")[0][0];
  // As the line forms hand it: the code at the key's first field, the node second.
  CInpPaspDlg dlg;
  Prepare(dlg, 62, "");
  dlg.m_sTabl = "consumer";
  dlg.m_asKeyField[0] = "NUMNODE";
  dlg.m_asKeyVal[0] = code.c_str();
  dlg.m_nKeys = 1;
  dlg.m_asKeyIn[0] = code.c_str();
  dlg.m_asKeyIn[1] = node.c_str();
  dlg.m_nWhatEq = 55;
  CString shown;
  WhenShown(dlg, [&] {
    const EndOnFatalFailure guard(dlg);
    shown = Text(dlg, dlg.ColCtrlId(0));
    Retype(dlg, 0, "Абонент O'Neil");
    FinishOrCancel(dlg);
  });
  RunPassportForm(dlg);
  EXPECT_EQ(std::string(shown), before[0][0]);
  EXPECT_EQ(names(), "1:Абонент O'Neil;2:" + otherName + ";");
  EXPECT_EQ(dlg.m_nObjNum, std::atoi(node.c_str()));
  EXPECT_EQ(m_boxes->Count(), 0u) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
  m_boxes->Clear();
  dlg.FreeLists();
}

// The deletion question names a consumer by the form's head on a base that keys consumers by node
// (KEYCONSUM 2), by the caption otherwise; No deletes nothing.
TEST_F(DemoPassportTest, TheConsumersDeletionQuestionNamesItByItsHeadWhereConsumersAreKeyedByNode) {
  const auto cons = Net("SELECT CODCONS FROM consumer ORDER BY CODCONS");
  ASSERT_FALSE(cons.empty());
  const std::string code = cons[0][0], head = "Ввод  - " + code + " . Изменение";
  for (const int keyConsum : {1, 2}) {
    SCOPED_TRACE(keyConsum);
    Close();
    WritePrivateProfileString("GENGEN", "KEYCONSUM", std::to_string(keyConsum).c_str(),
                              File("city3/gengen.ini").c_str());
    Open();
    m_boxes->Answer("удалить объект", IDNO);
    CInpPaspDlg dlg;
    Prepare(dlg, demo::kConsumerForm, "");
    dlg.m_sTabl = "consumer";
    dlg.m_asKeyField[0] = "CODCONS";
    dlg.m_asKeyVal[0] = code.c_str();
    dlg.m_asKeyIn[0] = code.c_str();
    dlg.m_nKeys = 1;
    dlg.m_nFormMode = 2;
    dlg.m_bUseFilter = 1;
    dlg.m_sObjName = "Потребитель";
    dlg.m_sCaption = "Ввод";
    dlg.m_sHeadLine = head.c_str();  // as the form's earlier run on the screen left it
    EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
    ASSERT_EQ(m_boxes->Count(), 1u);
    const std::string asked = m_boxes->Boxes()[0].text;
    EXPECT_NE(asked.find("удалить объект: " + (keyConsum == 2 ? head : std::string("Ввод  "))),
              std::string::npos)
        << asked;
    EXPECT_EQ(Net("SELECT COUNT(*) FROM consumer WHERE CODCONS='" + code + "'")[0][0], "1");
    m_boxes->Clear();
    dlg.FreeLists();
  }
}
