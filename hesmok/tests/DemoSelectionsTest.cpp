// The selection dialog over the demo town, on both engines: selection documents added by clicks
// with their values (ACTSEL, parsel: one active selection per object kind, replaced and not
// doubled, another person's rows kept), removed and cleared; the run of the active selections
// collects the objects of their queries with the styles of DESSEL and their box; an activation that
// fails on the way leaves the person's selections as they were; the bounds of the saved values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ActiveWindow.h"
#include "DemoBasesTest.h"
#include "DemoDocumentRows.h"
#include "DemoSqlite.h"
#include "hesmok/DialSel.h"
#include "hesmok/DialSelStyle.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TextFiles.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

using SelRows = std::vector<std::vector<std::string>>;

const std::string kSel1 = std::to_string(demo::kSelNodesByTypeDoc);
const std::string kSel2 = std::to_string(demo::kSelNodesAboveDoc);
const std::string kSel3 = std::to_string(demo::kSelLongBranchesDoc);

class DemoSelectionsTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    WritePrivateProfileString("MarnShort", "PERSON", "2", "./mnevo.ini");
  }
  void Prepare(CDialSel& dlg) {
    dlg.m_dbNet = GetCurDB(CBS_NET);
    dlg.m_dbCity = GetCurDB(CBS_CITY);
    dlg.m_dbDoc = GetCurDB(CBS_CITY);
    dlg.m_pParamCur = records;
    dlg.m_pKinds = &kinds;
    dlg.m_pNumbers = &numbers;
    dlg.m_pStyles = &styles;
  }
  // The dialog's sets opened for person 2 without its window, as its handlers use them.
  void OpenForSecondPerson(CDialSel& dlg) {
    Prepare(dlg);
    dlg.m_person = 2;
    ASSERT_TRUE(dlg.OpenDocuments());
    ASSERT_TRUE(dlg.OpenActive());
    dlg.m_pParamStart = records;
  }
  void ExecNet(const std::string& sql) { ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(sql.c_str()), 1) << sql; }
  SelRows NetRows(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  // The nodes-by-type selection takes its objects from a query of its own: the procedure is made
  // from the statement and named by the document.
  void SelectFirstBy(const char* procedure, const std::string& create) {
    CDatabNet* net = GetCurDB(CBS_NET);
    ASSERT_EQ(net->ExecuteSQLNet(create.c_str()), 1);
    ReadTableList(net, net->m_tableTypes, net->m_tableNames);
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(CString(
                  (std::string("UPDATE descrdoc SET QUERYDATA = '") + procedure + "' WHERE CODDOC = " + kSel1).c_str())),
              1);
  }
  // Person 2 has the nodes-by-type and the long-branches selections active.
  void ActivateFirstAndThird() {
    ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, " + kSel1 + ")");
    ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, " + kSel3 + ")");
  }
  // A run of the active selections without the window, which must end with OK.
  void RunActive(CDialSel& dlg) {
    Prepare(dlg);
    dlg.m_interactive = 0;
    ASSERT_EQ(dlg.DoModal(), IDOK);
  }
  // The active selections and saved values of every person, a row each, in key order.
  SelRows Active() { return NetRows("SELECT PERSON, CODDOC FROM ACTSEL ORDER BY PERSON, CODDOC"); }
  SelRows Saved() {
    return NetRows(
        "SELECT PERSON, CODDOC, NUMVAR, VALVAR, VALQUERY FROM parsel ORDER BY PERSON, CODDOC, NUMVAR");
  }
  ParQ records[CDialSel::kMaxParamRecords];
  CArray<BYTE, BYTE> kinds, styles;
  CArray<long, long> numbers;
};

int SelIndexOf(CListBox& box, const char* text) {
  for (int i = 0; i < box.GetCount(); ++i) {
    CString s;
    box.GetText(i, s);
    s.TrimRight();
    if (s == text) return i;
  }
  return -1;
}

std::vector<std::string> SelEntries(CListBox& box) {
  std::vector<std::string> out;
  for (int i = 0; i < box.GetCount(); ++i) {
    CString s;
    box.GetText(i, s);
    s.TrimRight();
    out.push_back(std::string(s));
  }
  return out;
}

}  // namespace

// Add (with the value typed into the parameter input), add of another document of the same object
// kind, of another kind, of the same document again; remove; clear all: the rows follow at once,
// another person's stay; Cancel after a change runs what is left.
TEST_F(DemoSelectionsTest, TheDialogAddsReplacesRemovesAndClearsThePersonsSelections) {
  ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (3, " + kSel2 + ")");
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (3, " + kSel2 + ", 1, '5')");
  const SelRows other = {{"3", kSel2}};
  const SelRows otherSaved = {{"3", kSel2, "1", "5", ""}};
  CDialSel dlg;
  Prepare(dlg);
  bool grabbed = false;
  std::vector<std::string> offered, afterAbove, afterType, afterBranches, afterRemove;
  SelRows rowsAbove, savedAbove, rowsType, savedType, rowsBranches, rowsAgain, rowsRemove, rowsClear;
  auto add = [&](const char* name) {
    dlg.m_lstDocs.SetCurSel(SelIndexOf(dlg.m_lstDocs, name));
    ulm::testing::Click(dlg.GetDlgItem(3157)->m_hWnd);
  };
  ulm::testing::WhenShown(dlg, [&] {
    offered = SelEntries(dlg.m_lstDocs);
    EXPECT_FALSE(dlg.m_lstActive.IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(3122)->IsWindowEnabled());
    ylmtest::WhenActive("Узлы выше отметки (выборка)", [](CWnd* w) {
      CWnd* edit = w->GetDlgItem(3106);
      edit->SetWindowText("");
      ulm::testing::TypeText(edit->m_hWnd, "120");
      ulm::testing::Click(w->GetDlgItem(3012)->m_hWnd);
    });
    add("Узлы выше отметки (выборка)");
    afterAbove = SelEntries(dlg.m_lstActive);
    ulm::testing::PumpPending();
    grabbed = ulm::testing::GrabPng(dlg.m_hWnd, File("selection.png"));
    rowsAbove = Active();
    savedAbove = Saved();
    add("Узлы по типам (выборка)");
    afterType = SelEntries(dlg.m_lstActive);
    rowsType = Active();
    savedType = Saved();
    add("Длинные участки (выборка)");
    afterBranches = SelEntries(dlg.m_lstActive);
    rowsBranches = Active();
    add("Узлы по типам (выборка)");
    rowsAgain = Active();
    dlg.m_lstActive.SetCurSel(SelIndexOf(dlg.m_lstActive, "Длинные участки (выборка)"));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(3154, LBN_SELCHANGE), LPARAM(dlg.m_lstActive.m_hWnd));
    ulm::testing::Click(dlg.GetDlgItem(3159)->m_hWnd);
    afterRemove = SelEntries(dlg.m_lstActive);
    rowsRemove = Active();
    ulm::testing::Click(dlg.GetDlgItem(3122)->m_hWnd);
    rowsClear = Active();
    ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);  // the cleared set was run
  ASSERT_TRUE(grabbed);
  EXPECT_EQ(ulm::testing::ComparePngWithReference(
                File("selection.png"), std::string(ULM_SOURCE_DIR) + "/docs/images/hesmok-selection.png"),
            "");
  EXPECT_EQ(dlg.m_activeCount, 0);
  EXPECT_EQ(kinds.GetSize(), 0);
  EXPECT_EQ(offered, (std::vector<std::string>{"Узлы в границах города", "Узлы по типам (выборка)",
                                               "Узлы выше отметки (выборка)", "Длинные участки (выборка)"}));
  EXPECT_EQ(afterAbove, (std::vector<std::string>{"Узлы выше отметки (выборка)"}));
  EXPECT_EQ(rowsAbove, (SelRows{{"2", kSel2}, {"3", kSel2}}));
  ASSERT_EQ(savedAbove.size(), 2u);
  EXPECT_EQ(savedAbove[0][0] + " " + savedAbove[0][1] + " " + savedAbove[0][2], "2 " + kSel2 + " 1");
  EXPECT_EQ(std::stod(savedAbove[0][3]), 120.0);
  EXPECT_EQ(savedAbove[0][4], "");
  // The nodes by type replace the nodes from a height on: one selection of nodes.
  EXPECT_EQ(afterType, (std::vector<std::string>{"Узлы по типам (выборка)"}));
  EXPECT_EQ(rowsType, (SelRows{{"2", kSel1}, {"3", kSel2}}));
  EXPECT_EQ(savedType, otherSaved);
  // Branches are another kind: both stay; the same document again is not doubled.
  EXPECT_EQ(afterBranches.size(), 2u);
  EXPECT_EQ(rowsBranches, (SelRows{{"2", kSel1}, {"2", kSel3}, {"3", kSel2}}));
  EXPECT_EQ(rowsAgain, rowsBranches);
  EXPECT_EQ(afterRemove, (std::vector<std::string>{"Узлы по типам (выборка)"}));
  EXPECT_EQ(rowsRemove, (SelRows{{"2", kSel1}, {"3", kSel2}}));
  EXPECT_EQ(rowsClear, other);
  EXPECT_EQ(Saved(), otherSaved);
}

// A silent run of the person's active selections: the objects of each query in its order, the
// document's kind, the style its [select] value has in DESSEL (255 for a value without a style, 1
// for a document without styles), the saved value taken by the query, and the box of the squares.
TEST_F(DemoSelectionsTest, TheRunCollectsTheObjectsOfTheActiveSelectionsWithTheirStyles) {
  for (const std::string& code : {kSel1, kSel2, kSel3})
    ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, " + code + ")");
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (2, " + kSel2 + ", 1, '120')");
  CDialSel dlg;
  Prepare(dlg);
  dlg.m_interactive = 0;
  dlg.m_goTo = 1;
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_activeCount, 3);
  struct Want {
    BYTE kind;
    long number;
    BYTE style;
  };
  std::vector<Want> want;
  double minX = 1e18, maxX = -1e18, minY = 1e18, maxY = -1e18;
  // Types 1-3 have styles 2-4, the others none (255); a row of the value of the row before keeps its
  // style, and rows of value 0 at the start of the document keep style 0.
  BYTE last = 0, lastStyle = 0;
  for (const auto& r : NetRows("SELECT NUMNODE, TYPENODE, SQX, SQY FROM node ORDER BY NUMNODE")) {
    const BYTE type = BYTE(r[1].empty() ? 0 : std::stoi(r[1]));
    const BYTE style = type == last ? lastStyle : BYTE(type >= 1 && type <= 3 ? type + 1 : 255);
    last = type;
    lastStyle = style;
    want.push_back({3, std::stol(r[0]), style});
    minX = std::min(minX, std::stod(r[2]));
    maxX = std::max(maxX, std::stod(r[2]));
    minY = std::min(minY, std::stod(r[3]));
    maxY = std::max(maxY, std::stod(r[3]));
  }
  const SelRows above = NetRows("SELECT NUMNODE FROM node WHERE GEOHNODE >= 120 ORDER BY NUMNODE");
  ASSERT_FALSE(above.empty());
  for (const auto& r : above) want.push_back({3, std::stol(r[0]), 1});
  for (const auto& r : NetRows("SELECT NBRANCH FROM branch WHERE LENGTHB > 100 ORDER BY NBRANCH"))
    want.push_back({0, std::stol(r[0]), 1});
  ASSERT_EQ(numbers.GetSize(), int(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kinds[int(i)], want[i].kind);
    EXPECT_EQ(numbers[int(i)], want[i].number);
    EXPECT_EQ(styles[int(i)], want[i].style);
  }
  EXPECT_EQ(dlg.m_minX, minX);
  EXPECT_EQ(dlg.m_maxX, maxX);
  EXPECT_EQ(dlg.m_minY, minY);
  EXPECT_EQ(dlg.m_maxY, maxY);
}

// A selection whose query finds nothing: a run passes over it without a word (the map refreshes its
// selections without showing anything) and collects the other documents' objects; a document being
// added says that it found nothing, and with values the person may change them (No adds nothing).
TEST_F(DemoSelectionsTest, AnEmptySelectionIsToldWhenAddedAndPassedOverInARun) {
  ASSERT_NO_FATAL_FAILURE(SelectFirstBy("qSelNoNodes",
                                        "CREATE PROCEDURE qSelNoNodes (x0 LONG, x1 LONG, y0 LONG, y1 LONG) AS SELECT "
                                        "NUMNODE AS num, TYPENODE AS [select], SQX, SQY FROM node WHERE NUMNODE < 0"));
  const SelRows branches = NetRows("SELECT NBRANCH FROM branch WHERE LENGTHB > 100 ORDER BY NBRANCH");
  ASSERT_FALSE(branches.empty());
  {
    ActivateFirstAndThird();
    ulm::testing::MessageBoxAnswerer boxes(IDOK);
    CDialSel dlg;
    ASSERT_NO_FATAL_FAILURE(RunActive(dlg));
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Boxes()[0].text : "");
    EXPECT_EQ(numbers.GetSize(), int(branches.size()));
    ExecNet("DELETE FROM ACTSEL");
  }
  ulm::testing::MessageBoxAnswerer boxes(IDNO);
  CDialSel dlg;
  Prepare(dlg);
  size_t afterFirst = 0;
  SelRows activeAfter;
  ulm::testing::WhenShown(dlg, [&] {
    dlg.m_lstDocs.SetCurSel(SelIndexOf(dlg.m_lstDocs, "Узлы по типам (выборка)"));
    ulm::testing::Click(dlg.GetDlgItem(3157)->m_hWnd);
    afterFirst = boxes.Count();
    ylmtest::WhenActive("Узлы выше отметки (выборка)", [](CWnd* w) {
      CWnd* edit = w->GetDlgItem(3106);
      edit->SetWindowText("");
      ulm::testing::TypeText(edit->m_hWnd, "9999");
      ulm::testing::Click(w->GetDlgItem(3012)->m_hWnd);
    });
    dlg.m_lstDocs.SetCurSel(SelIndexOf(dlg.m_lstDocs, "Узлы выше отметки (выборка)"));
    ulm::testing::Click(dlg.GetDlgItem(3157)->m_hWnd);
    activeAfter = Active();
    ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(afterFirst, 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("'Узлы по типам (выборка)'"), std::string::npos) << boxes.Boxes()[0].text;
  ASSERT_EQ(boxes.Count(), 2u) << boxes.Boxes().back().text << " active: " << activeAfter.size();
  EXPECT_NE(boxes.Boxes()[1].text.find("Изменить значения?"), std::string::npos) << boxes.Boxes()[1].text;
  EXPECT_TRUE(activeAfter.empty());
}

// A selection document whose query does not name its objects by [num] is refused with a message
// that says so: it marks no objects (it marked object 0 for every row), and the run goes on.
TEST_F(DemoSelectionsTest, ASelectionWithoutObjectNumbersIsRefusedByName) {
  ASSERT_NO_FATAL_FAILURE(SelectFirstBy("qSelNoNum",
                                        "CREATE PROCEDURE qSelNoNum (x0 LONG, x1 LONG, y0 LONG, y1 LONG) AS SELECT "
                                        "NUMNODE, TYPENODE AS [select], SQX, SQY FROM node"));
  ActivateFirstAndThird();
  const SelRows branches = NetRows("SELECT NBRANCH FROM branch WHERE LENGTHB > 100 ORDER BY NBRANCH");
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  CDialSel dlg;
  ASSERT_NO_FATAL_FAILURE(RunActive(dlg));
  ASSERT_EQ(numbers.GetSize(), int(branches.size()));
  for (int i = 0; i < numbers.GetSize(); ++i) EXPECT_EQ(kinds[i], 0) << i;
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("qSelNoNum"), std::string::npos) << boxes.Boxes()[0].text;
  EXPECT_NE(boxes.Boxes()[0].text.find("'num'"), std::string::npos) << boxes.Boxes()[0].text;
}

// An activation whose new row cannot be written takes nothing away: the document of the same kind
// stays active with its value (it was deleted and the new row refused before).
TEST_F(DemoSelectionsTest, AnActivationThatFailsLeavesThePersonsSelectionsAsTheyWere) {
  ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, " + kSel2 + ")");
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (2, " + kSel2 + ", 1, '120')");
  const SelRows active = Active(), saved = Saved();
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  CDialSel dlg;
  OpenForSecondPerson(dlg);
  RefuseWrites(File("network.mdb"), "ACTSEL", "INSERT", "", "refused");
  dlg.m_curDoc = demo::kSelNodesByTypeDoc;
  dlg.m_paramCount = 0;
  EXPECT_FALSE(dlg.Activate());
  EXPECT_EQ(Active(), active);
  EXPECT_EQ(Saved(), saved);
  // A refused value takes the new row and the old ones' deletion back too.
  AllowWrites(File("network.mdb"), "ACTSEL");
  RefuseWrites(File("network.mdb"), "parsel", "INSERT", "", "refused");
  dlg.m_curDoc = demo::kSelNodesAboveDoc;
  records[0].paramText = "200";
  dlg.m_paramCount = 1;
  EXPECT_FALSE(dlg.Activate());
  EXPECT_EQ(Active(), active);
  EXPECT_EQ(Saved(), saved);
  AllowWrites(File("network.mdb"), "parsel");
  records[0].paramText = "200";
  records[0].paramKey = std::string(45, 'k').c_str();
  EXPECT_TRUE(dlg.Activate());
  EXPECT_EQ(Active(), active);
  EXPECT_EQ(Saved(), (SelRows{{"2", kSel2, "1", "200", std::string(40, 'k')}}));
}

// A removal that fails on the way keeps the selection with its values: they are not deleted while the
// selection stays.
TEST_F(DemoSelectionsTest, ARemovalThatFailsKeepsTheSelectionWithItsValues) {
  ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, " + kSel2 + ")");
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (2, " + kSel2 + ", 1, '120')");
  const SelRows active = Active(), saved = Saved();
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  CDialSel dlg;
  OpenForSecondPerson(dlg);
  RefuseWrites(File("network.mdb"), "ACTSEL", "DELETE", "", "refused");
  dlg.m_activeCodes[0] = demo::kSelNodesAboveDoc;
  EXPECT_FALSE(dlg.DeactivateAt(0));
  EXPECT_EQ(Active(), active);
  EXPECT_EQ(Saved(), saved);
}

// Clear all takes the person's saved values and active selections together: when the selections
// cannot be deleted the values stay with them and the failure is reported; once the deletion goes
// through, both are gone and another person's rows stay.
TEST_F(DemoSelectionsTest, ClearAllDeletesTheValuesAndSelectionsTogetherOrNeither) {
  ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, " + kSel2 + ")");
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (2, " + kSel2 + ", 1, '120')");
  ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (3, " + kSel2 + ")");
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (3, " + kSel2 + ", 1, '5')");
  const SelRows active = Active(), saved = Saved();
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  CDialSel dlg;
  OpenForSecondPerson(dlg);
  RefuseWrites(File("network.mdb"), "ACTSEL", "DELETE", "", "refused");
  EXPECT_FALSE(dlg.ClearPersonSelections());
  EXPECT_FALSE(GetCurDB(CBS_NET)->IsInTransaction());
  EXPECT_EQ(Active(), active);
  EXPECT_EQ(Saved(), saved);
  AllowWrites(File("network.mdb"), "ACTSEL");
  EXPECT_TRUE(dlg.ClearPersonSelections());
  EXPECT_FALSE(GetCurDB(CBS_NET)->IsInTransaction());
  EXPECT_EQ(Active(), (SelRows{{"3", kSel2}}));
  EXPECT_EQ(Saved(), (SelRows{{"3", kSel2, "1", "5", ""}}));
}

// The saved values read back: at most 8 into the parameter records, 10 in a silent run; the second
// text stands for the value where there is one.
TEST_F(DemoSelectionsTest, SavedValuesAreReadUpToTheirRecords) {
  for (int i = 1; i <= 11; ++i)
    ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR, VALQUERY) VALUES (2, " + kSel2 + ", " +
            std::to_string(i) + ", 'v" + std::to_string(i) + "', " + (i == 2 ? "'name'" : "NULL") + ")");
  for (int interactive : {1, 0}) {
    SCOPED_TRACE(interactive);
    CDialSel dlg;
    Prepare(dlg);
    dlg.m_person = 2;
    dlg.m_pParamStart = records;
    dlg.m_interactive = interactive;
    dlg.m_curDoc = demo::kSelNodesAboveDoc;
    ASSERT_TRUE(dlg.ReadParams());
    EXPECT_EQ(dlg.m_paramCount, interactive ? 8 : 10);
    if (interactive) {
      EXPECT_EQ(std::string(records[0].paramText), "v1");
      EXPECT_EQ(std::string(records[1].paramText), "name");
      EXPECT_EQ(std::string(records[7].paramText), "v8");
    } else {
      EXPECT_EQ(std::string(dlg.m_paramValues[1]), "v2");
      EXPECT_EQ(std::string(dlg.m_paramValues[9]), "v10");
    }
  }
}

// The styles of an active selection: its states (DESSEL in the order of the styles) with the colours
// the map's settings keep for the screen region, the rows beyond them hidden; its saved values beside.
TEST_F(DemoSelectionsTest, TheStylesOfAnActiveSelectionShowTheMapsColours) {
  ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, " + kSel2 + ")");
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (2, " + kSel2 + ", 1, '120')");
  ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, " + kSel3 + ")");
  const std::string section = "Nreg_" + std::to_string(GetCurScrNumIf());
  struct Case {
    const char* doc;
    std::string settings;
    std::vector<std::string> labels;
    std::vector<int> colours;
    std::string mode;
    std::vector<std::string> params;
  };
  const Case cases[] = {
      {"Узлы выше отметки (выборка)",
       "TSelNode=1\nColorSelNode1=255\n",
       {"Цвет: "},
       {255},
       "Узлы выборки выделяются кругом радиусом 5",
       {"Наименьшая отметка", "120"}},
      {"Длинные участки (выборка)",
       "TSelBranch=0\nColorSelBranch1=4660\n",
       {"Цвет: "},
       {4660},
       "Объекты выборки выделяются цветом",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    ulm::testing::WriteTextFile(File("Fasq.ini"), "[" + section + "]\n" + c.settings);
    CDialSel dlg;
    Prepare(dlg);
    std::vector<std::string> labels, params;
    std::vector<int> colours;
    std::string mode;
    int shownRows = 0;
    bool listEnabled = true;
    const std::string caption = std::string("Оформление выборки - ") + c.doc;
    ulm::testing::WhenShown(dlg, [&] {
      ylmtest::WhenActive(caption.c_str(), [&](CWnd* w) {
        auto* styles = dynamic_cast<CDialSelStyle*>(w);
        if (styles) {
          for (int k = 0; k < CDialSelStyle::kRows; ++k) {
            if (!styles->GetDlgItem(3014 + k)->IsWindowVisible()) continue;
            ++shownRows;
            CString text;
            styles->GetDlgItemText(CDialSelStyle::LabelId(k), text);
            labels.push_back(std::string(text));
            colours.push_back(styles->m_nColors[k]);
          }
          CString text;
          styles->GetDlgItemText(3177, text);
          mode = std::string(text);
          listEnabled = styles->m_lstParams.IsWindowEnabled();
          for (int i = 0; i < styles->m_lstParams.GetItemCount(); ++i) {
            params.push_back(std::string(styles->m_lstParams.GetItemText(i, 0)));
            params.push_back(std::string(styles->m_lstParams.GetItemText(i, 1)));
          }
        }
        ulm::testing::Click(w->GetDlgItem(3136)->m_hWnd);
      });
      dlg.m_lstActive.SetCurSel(SelIndexOf(dlg.m_lstActive, c.doc));
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(3154, LBN_SELCHANGE), LPARAM(dlg.m_lstActive.m_hWnd));
      ulm::testing::Click(dlg.GetDlgItem(3173)->m_hWnd);
      ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    dlg.DoModal();
    EXPECT_EQ(shownRows, int(c.labels.size()));
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(colours, c.colours);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(params, c.params);
    EXPECT_EQ(listEnabled, !c.params.empty());
  }
  // Nothing was changed by looking.
  EXPECT_EQ(Active(), (SelRows{{"2", kSel2}, {"2", kSel3}}));
}

// A path whose second document cannot take its value stores nothing: the first document keeps its
// earlier value and the person's selections stay as they were.
TEST_F(DemoSelectionsTest, APairThatCannotBeStoredWholeChangesNothing) {
  auto execCity = [](const std::string& sql) {
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  };
  execCity("DELETE FROM listdocs WHERE LISTDOC = 25");
  execCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (25, 1, " + kSel1 + ")");
  execCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (25, 2, " + kSel3 + ")");
  ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, " + kSel1 + ")");
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (2, " + kSel1 + ", 1, '7')");
  const SelRows active = Active(), saved = Saved();
  RefuseWrites(File("network.mdb"), "parsel", "INSERT", "NEW.CODDOC = " + kSel3, "refused");
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  CDialSel dlg;
  Prepare(dlg);
  dlg.m_interactive = 0;
  dlg.m_pairMode = 1;
  dlg.m_number = 43;
  dlg.m_strText = "path";
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(GetCurDB(CBS_NET)->IsInTransaction());
  EXPECT_EQ(Active(), active);
  EXPECT_EQ(Saved(), saved);
}

// The pairs of the map's path, trace and local selection: the mode's list names the pair; the
// caller's number and text become both documents' value, they are switched on and the set runs; the
// immediate mode reads the values back; an empty trace list is refused. A local selection whose list
// fills the first pair only stores that pair (not the starting codes the list did not fill).
TEST_F(DemoSelectionsTest, PathAndLocalSelectionPairsAreStoredRunAndReadBack) {
  auto execCity = [](const std::string& sql) {
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  };
  // The lists of the mode pairs are the test's own: 25 and 77 filled below, 26 and 27 left empty.
  execCity("DELETE FROM listdocs WHERE LISTDOC IN (25, 26, 27, 77)");
  for (int list : {25, 77}) {
    execCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (" + std::to_string(list) + ", 1, " +
             kSel1 + ")");
    execCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (" + std::to_string(list) + ", 2, " +
             kSel3 + ")");
  }
  const std::string text = std::string(45, 'p');
  for (BYTE mode : {1, 3}) {
    SCOPED_TRACE(int(mode));
    ExecNet("DELETE FROM ACTSEL");
    ExecNet("DELETE FROM parsel");
    CDialSel dlg;
    Prepare(dlg);
    dlg.m_interactive = 0;
    dlg.m_pairMode = mode;
    dlg.m_number = 42 + mode;
    dlg.m_strText = text.c_str();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_activeCount, 2);
    const std::string n = std::to_string(42 + mode), t40 = text.substr(0, 40);
    EXPECT_EQ(Active(), (SelRows{{"2", kSel1}, {"2", kSel3}}));
    EXPECT_EQ(Saved(), (SelRows{{"2", kSel1, "1", n, t40}, {"2", kSel3, "1", n, t40}}));
    EXPECT_GT(kinds.GetSize(), 0);
    kinds.RemoveAll();
    numbers.RemoveAll();
    styles.RemoveAll();
  }
  // Read back: both values, then the second alone.
  for (bool both : {true, false}) {
    SCOPED_TRACE(both);
    if (!both) ExecNet("DELETE FROM parsel WHERE CODDOC = " + kSel1);
    CDialSel dlg;
    Prepare(dlg);
    dlg.m_interactive = 0;
    dlg.m_immediateMode = 1;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_value1, both ? 45 : 0);
    EXPECT_EQ(dlg.m_value2, 45);
    EXPECT_EQ(kinds.GetSize(), 0);
  }
  // The trace's list 27 is empty: said, and nothing stored.
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  CDialSel dlg;
  Prepare(dlg);
  dlg.m_interactive = 0;
  dlg.m_pairMode = 2;
  dlg.m_number = 7;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_TRUE(boxes.Shown("27"));
  EXPECT_EQ(Active(), (SelRows{{"2", kSel1}, {"2", kSel3}}));
  // The second variant's path list 26 is empty: its pair is not filled, so no starting code (55, 56)
  // is stored or run, and nothing changes.
  CDialSel second;
  Prepare(second);
  second.m_interactive = 0;
  second.m_pairMode = 1;
  second.m_variant = 2;
  second.m_number = 8;
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(Active(), (SelRows{{"2", kSel1}, {"2", kSel3}}));
}
