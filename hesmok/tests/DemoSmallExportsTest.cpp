// The class reports and small exports over the demo town, on both engines: a list's documents run
// with the person's values for their time, the current person's active selections cleared (another
// person's kept), the person's units, a program started by a long command line.
#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ActiveWindow.h"
#include "DemoBasesTest.h"
#include "DemoDocumentRows.h"
#include "DemoSqlite.h"
#include "hesmok/ClassReports.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "testing/TextFiles.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

class DemoSmallExportsTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  void ExecNet(const std::string& sql) { ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(sql.c_str()), 1) << sql; }
  long NetCount(const std::string& sql) {
    auto rows = Sql(File("network.mdb"), sql);
    return rows.empty() ? -1 : std::stol(rows[0][0]);
  }
  void SetPerson(int person) {
    WritePrivateProfileString("MarnShort", "PERSON", std::to_string(person).c_str(), "./mnevo.ini");
  }
  // The person's parameter values, a line "CODDOC NUMVAR VALVAR" each, in key order.
  std::vector<std::string> Values(int person) {
    std::vector<std::string> out;
    for (const auto& r :
         Sql(File("network.mdb"), "SELECT CODDOC, NUMVAR, VALVAR FROM parsel WHERE PERSON = " +
                                      std::to_string(person) + " ORDER BY CODDOC, NUMVAR"))
      out.push_back(r[0] + " " + r[1] + " " + r[2]);
    return out;
  }
};

// Acts once on the documents dialog while it is the active window; stops looking when it goes.
class OnDocumentsDialog {
 public:
  explicit OnDocumentsDialog(std::function<void(CWnd*)> act) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
      CWnd* w = CWnd::GetActiveWindow();
      CString title;
      if (w) w->GetWindowText(title);
      if (!w || title != "Документы" || !w->IsWindowVisible()) return;
      m_timer.stop();
      shown = true;
      act(w);
    });
    m_timer.start(5);
  }
  bool shown = false;

 private:
  QTimer m_timer;
};

}  // namespace

TEST_F(DemoSmallExportsTest, ClearingTheActiveSelectionsKeepsAnotherPersonsRows) {
  SetPerson(2);
  for (int person : {2, 3}) {
    ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (" + std::to_string(person) + ", 7101)");
    ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (" + std::to_string(person) +
            ", 7101, 1, 'x')");
  }
  EXPECT_EQ(DelActSel(), 1);
  EXPECT_EQ(NetCount("SELECT COUNT(*) FROM ACTSEL WHERE PERSON = 2"), 0);
  EXPECT_EQ(NetCount("SELECT COUNT(*) FROM parsel WHERE PERSON = 2"), 0);
  EXPECT_EQ(NetCount("SELECT COUNT(*) FROM ACTSEL WHERE PERSON = 3"), 1);
  EXPECT_EQ(NetCount("SELECT COUNT(*) FROM parsel WHERE PERSON = 3"), 1);
}

// The person's values and active selections go together: a selection that cannot be deleted keeps
// its values, and the failure is told (the values went first and 1 came back for a deletion of the
// values alone that failed).
TEST_F(DemoSmallExportsTest, ClearingTheActiveSelectionsDeletesTheValuesAndSelectionsOrNeither) {
  SetPerson(2);
  ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, 7101)");
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (2, 7101, 1, 'x')");
  for (const char* table : {"ACTSEL", "parsel"}) {
    SCOPED_TRACE(table);
    RefuseWrites(File("network.mdb"), table, "DELETE");
    EXPECT_EQ(DelActSel(), 0);
    EXPECT_TRUE(m_boxes->Shown("refused by the test"));
    m_boxes->Clear();
    AllowWrites(File("network.mdb"), table);
    EXPECT_FALSE(GetCurDB(CBS_NET)->IsInTransaction());
    EXPECT_EQ(NetCount("SELECT COUNT(*) FROM ACTSEL WHERE PERSON = 2"), 1);
    EXPECT_EQ(NetCount("SELECT COUNT(*) FROM parsel WHERE PERSON = 2"), 1);
  }
  EXPECT_EQ(DelActSel(), 1);
  EXPECT_EQ(NetCount("SELECT COUNT(*) FROM ACTSEL WHERE PERSON = 2"), 0);
  EXPECT_EQ(NetCount("SELECT COUNT(*) FROM parsel WHERE PERSON = 2"), 0);
}

// The person's units, the first person's when he has none, kinds from 120 on left out.
TEST_F(DemoSmallExportsTest, ThePersonsUnitsOrTheFirstPersons) {
  CString names[120];
  float values[120];
  ExecNet(
      "INSERT INTO Selmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, SIGNMEAS, CTRCAN) VALUES (2, 0, 0, 5, 'т/ч', "
      "3.6)");
  SetPerson(2);
  ASSERT_EQ(ReadSelMeas(names, values), 1);
  EXPECT_EQ(names[5], "т/ч");
  EXPECT_FLOAT_EQ(values[5], 3.6f);
  EXPECT_EQ(names[demo::kLengthParam], "");
  EXPECT_FLOAT_EQ(values[demo::kLengthParam], 1.0f);
  SetPerson(4);
  ASSERT_EQ(ReadSelMeas(names, values), 1);
  EXPECT_EQ(names[5], "");
  EXPECT_EQ(names[demo::kLengthParam], "км");
  EXPECT_FLOAT_EQ(values[demo::kLengthParam], 1000.0f);
  ExecNet("DELETE FROM Selmeas WHERE PERSON = 1");
  ASSERT_EQ(ReadSelMeas(names, values), 0);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find(" 1 "), std::string::npos) << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
}

// A command line of any length: its words reach the program, no shell reads it.
TEST_F(DemoSmallExportsTest, AProgramStartsFromALongCommandLine) {
  const std::string name = town + "/" + std::string(80, 'n') + ";echo";
  ASSERT_TRUE(CallProg(CString(("touch \"" + name + "\"").c_str())));
  EXPECT_TRUE(ulm::testing::PumpUntil([&] { return std::filesystem::exists(name); }));
  EXPECT_FALSE(CallProg("no-such-program-of-the-town x"));
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("no-such-program-of-the-town x"), std::string::npos);
  m_boxes->Clear();
}

// A class report runs the list's documents with one value in every parameter of the person for the
// time they run (the value looked up is bound, whatever its characters); the person's earlier
// values of the list go, another person's stay.
TEST_F(DemoSmallExportsTest, AClassReportSetsThePersonsValuesForTheTimeItsListRuns) {
  CDatabNet* city = GetCurDB(CBS_CITY);
  for (const char* row : {"7101, 'NUMNODE', 1", "7102, 'NBRANCH', 1", "7102, 'LENGTHB', 2"})
    ASSERT_EQ(
        city->ExecuteSQLNet(CString("INSERT INTO VARIABLE (CODDOC, CODVAR, NUMVAR) VALUES (") + row + ")"),
        1);
  const std::string node = Sql(File("network.mdb"), "SELECT MIN(NUMNODE) FROM node")[0][0];
  ExecNet("UPDATE node SET NAMENODE = 'Д''Арк' WHERE NUMNODE = " + node);
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (3, 7101, 1, 'чужое')");
  // The report list's number from the base's settings: "LDREPORT" names one when a filter is given.
  WritePrivateProfileString("GENGEN", "LDREPORT", "222", File("city3/gengen.ini").c_str());
  Close();
  Open();
  struct Case {
    const char* key;
    int defList;
    int classValue;
    const char* filter;
    const char* value;  // of every parameter while the list runs; nullptr: none
    int result;
  };
  const std::string byNode = "NUMNODE = " + node;
  const Case cases[] = {
      {"LDNODES", 222, 5, "", "5", 1},
      {"LDNODES", 222, -1, byNode.c_str(), "Д'Арк", 1},
      {"LDREPORT", 41, 7, "NUMNODE > 0", "7", 1},
      {"LDNODES", 222, -2, "", nullptr, 1},
      {"LDNODES", 222, -1, "NUMNODE < 0", nullptr, -1},  // nothing to look up: no run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.classValue) + " " + c.filter);
    ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (2, 7101, 1, 'прежнее')");
    std::vector<std::string> during;
    OnDocumentsDialog dialog([&](CWnd* w) {
      during = Values(2);
      ulm::testing::Click(w->GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(CallClassRepFilter(2, c.key, c.defList, c.classValue, "node", "NAMENODE", c.filter, false),
              c.result);
    EXPECT_EQ(dialog.shown, c.result == 1);
    if (c.value) {
      const std::string v = c.value;
      EXPECT_EQ(during, (std::vector<std::string>{"7101 1 " + v, "7102 1 " + v, "7102 2 " + v}));
    } else {
      EXPECT_EQ(during, std::vector<std::string>{});
    }
    EXPECT_EQ(Values(2), std::vector<std::string>{}) << "the list's values are taken back";
    EXPECT_EQ(Values(3), std::vector<std::string>{"7101 1 чужое"});
  }
}

// "LDREPORT" without a filter is the report list itself: no values are set or taken.
TEST_F(DemoSmallExportsTest, TheReportListTouchesNoValues) {
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (2, 7101, 1, 'прежнее')");
  // The report list opens the dialog of the lists, which is cancelled here.
  auto cancelList = [] {
    ylmtest::WhenActive("Списки документов",
                        [](CWnd* w) { ulm::testing::Click(w->GetDlgItem(IDCANCEL)->m_hWnd); });
  };
  cancelList();
  EXPECT_EQ(CallClassRep(2, "LDREPORT", 222, 5, "node", "NAMENODE", true), 1);
  cancelList();
  EXPECT_EQ(CallClassRepFilter(2, "LDREPORT", 222, 5, "node", "NAMENODE", "", true), 1);
  EXPECT_EQ(Values(2), std::vector<std::string>{"7101 1 прежнее"});
}
