// The small exports over the demo town, on both engines: the current person's active selections
// cleared (another person's kept), the person's units, a program started by a long command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
