// The solver's diagnostics of a component read from crafted output files: the messages each
// status word and regulator line gives, and whether the component's calculation may go on.
#include <gtest/gtest.h>

#include "../Calc.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"

namespace {

class SolverDiagTest : public ulm::testing::TempFolderTest {
 protected:
  // A component of three nodes and three edges, the last two regulator edges (positions 2 and 3):
  // one holding a pressure (type 1), one a flow (type 3).
  void Load(CMWinVospDlg& d) {
    SolverArrays& a = d.m_arr;
    a.nodeCount = 4;
    a.lnode = {0, 11, 12, 13, 0};
    a.edgeCount = 3;
    a.firstReg = 2;
    a.nledge = {0, 101, 201, 202};
    a.nbranch = {0, 7, 7, 8};
    a.flagb = {0, 5, 13, 13};
    a.regulated = 2;
    a.regSetting = {30, 5};
    a.regType = {1, 3};
    a.regNode = {"У1", "У2"};
    a.regObject = {"РД-1", ""};
    a.regResult = {0, 0};
    a.regFlow = {0, 4.5};
    a.regHead = {28.5, 0};
  }
};

TEST_F(SolverDiagTest, StatusWordsAndRegulatorLines) {
  const std::string line2 = "3 4 0.01 0.01 0 1 1 0 990 2\n";
  struct Case {
    const char* what;
    std::string text;
    int result;
    std::vector<int> kinds;
    std::vector<double> resistances;  // stored when not empty
    const char* box;
  } cases[] = {
      {"solved", "0 0\n" + line2 + "2 0 0.5\n3 0 0.25\n", 1, {}, {0.5, 0.25}, nullptr},
      {"regulator flags", "0 36\n" + line2 + "2 5 0.5\n3 1 0.25\n", 1, {17, 23, 20}, {0.5, 0.25}, nullptr},
      {"budget spent", "0 12\n" + line2 + "2 0 0.5\n3 0 0.25\n", 1, {17, 18}, {0.5, 0.25}, nullptr},
      {"disconnected", "0 2\n" + line2 + "2 0 0.5\n3 0 0.25\n", 0, {15}, {}, nullptr},
      {"zero-resistance loop", "0 16\n" + line2 + "2 0 0.5\n3 0 0.25\n1 4 9 -1 \n", 0, {16, 255, 255, 255}, {},
       nullptr},
      {"regulator line of another edge", "0 0\n" + line2 + "1 0 0.5\n3 0 0.25\n", 0, {29}, {}, nullptr},
      {"regulator line beyond the edges", "0 0\n" + line2 + "2 0 0.5\n4 0 0.25\n", 0, {29}, {}, nullptr},
      {"no second line", "0 0\n", 0, {}, {}, "Err 751"},
      {"empty", "", 0, {}, {}, "Err 750"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ulm::testing::MessageBoxAnswerer boxes(IDOK);
    CMWinVospDlg d;
    d.m_nIter = 990;
    Load(d);
    d.m_out = ParseSolverOutput(c.text, 2);
    EXPECT_EQ(d.ReadSolverDiagnostics("sas0001.out", 1, 2, 4, 2), c.result);
    std::vector<int> kinds;
    for (auto& m : d.m_messages) {
      kinds.push_back(m.type);
      EXPECT_EQ(m.level, 254);
      EXPECT_EQ(m.component, 1);
    }
    EXPECT_EQ(kinds, c.kinds);
    if (!c.resistances.empty()) {
      EXPECT_EQ(d.m_arr.regResult, c.resistances);
    }
    if (c.box) {
      EXPECT_TRUE(boxes.Shown(c.box));
    } else {
      EXPECT_EQ(boxes.Count(), 0u);
    }
  }
}

TEST_F(SolverDiagTest, MessagesNameTheRegulatorAndTheLoopMembers) {
  CMWinVospDlg d;
  Load(d);
  d.m_out = ParseSolverOutput("0 32\n3 4 0.01 0.01 0 1 1 0 990 2\n2 1 0.5\n3 9 0.25\n", 2);
  ASSERT_EQ(d.ReadSolverDiagnostics("sas0001.out", 1, 2, 4, 2), 1);
  ASSERT_EQ(d.m_messages.size(), 2u);
  // The pressure regulator compares its setting with the head reached, the flow regulator with
  // the flow.
  EXPECT_NE(d.m_messages[0].text.Find("'У1'"), -1);
  EXPECT_NE(d.m_messages[0].text.Find("'РД-1'"), -1);
  EXPECT_NE(d.m_messages[0].text.Find("(30 получено 28.500000)"), -1) << d.m_messages[0].text.GetString();
  EXPECT_NE(d.m_messages[1].text.Find("(5 получено 4.500000)"), -1) << d.m_messages[1].text.GetString();

  CMWinVospDlg loop;
  Load(loop);
  loop.m_out = ParseSolverOutput("0 16\n3 4 0.01 0.01 0 1 1 0 990 2\n2 0 1\n3 0 1\n1 4 6 9 -1\n", 2);
  ASSERT_EQ(loop.ReadSolverDiagnostics("sas0001.out", 1, 2, 4, 2), 0);
  ASSERT_EQ(loop.m_messages.size(), 5u);
  EXPECT_EQ(loop.m_messages[1].text, "    ledge.NLEDGE=   101");
  EXPECT_EQ(loop.m_messages[2].text, "    lnode.LNODE  =    11");  // the link of node 1
  EXPECT_EQ(loop.m_messages[3].text, "    lnode.LNODE  =    13");  // the link of node 3
  EXPECT_EQ(loop.m_messages[4].text, "    NUM=    9?");
}

}  // namespace
