// The form's network readers over the demo town, on both engines, each against the rows read
// apart from our driver.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DemoBasesTest.h"
#include "DemoSqlite.h"
#include "oradsy/InpPaspDlg.h"
#include "semvolt/CurBases.h"

using namespace demotest;

namespace {

class DemoNetReaders : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    dlg.m_pDBNet = GetCurDB(CBS_NET);
  }
  std::vector<std::vector<std::string>> Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  // A node that no branch touches.
  long Lonely() { return std::stol(Net("SELECT Max(NUMNODE) FROM node")[0][0]) + 1000; }
  CInpPaspDlg dlg;
};

long L(const std::string& s) {
  return std::stol(s);
}

}  // namespace

// The node across the only branch leaving a node, across the only one arriving at a node that none
// leaves, and 0 for a node without branches; the object's own adjacent node looks at arrivals
// first and fails, leaving its output, without a branch.
TEST_F(DemoNetReaders, TheNodeAcrossABranchLeavingElseArriving) {
  const auto leaving =
      Net("SELECT NUMNODE, ANUMNODE FROM branch WHERE NUMNODE IN "
          "(SELECT NUMNODE FROM branch GROUP BY NUMNODE HAVING Count(*)=1) ORDER BY NUMNODE");
  ASSERT_FALSE(leaving.empty());
  long other = -1;
  ASSERT_TRUE(dlg.ReadBranchNodes(L(leaving[0][0]), &other));
  EXPECT_EQ(other, L(leaving[0][1]));

  const auto arriving =
      Net("SELECT ANUMNODE, NUMNODE FROM branch WHERE ANUMNODE NOT IN (SELECT NUMNODE FROM branch) AND "
          "ANUMNODE IN "
          "(SELECT ANUMNODE FROM branch GROUP BY ANUMNODE HAVING Count(*)=1) ORDER BY ANUMNODE");
  ASSERT_FALSE(arriving.empty());
  ASSERT_TRUE(dlg.ReadBranchNodes(L(arriving[0][0]), &other));
  EXPECT_EQ(other, L(arriving[0][1]));

  ASSERT_TRUE(dlg.ReadBranchNodes(Lonely(), &other));
  EXPECT_EQ(other, 0);

  dlg.m_nObjNum = static_cast<int>(arriving[0][0].empty() ? 0 : L(arriving[0][0]));
  long adj = -1;
  ASSERT_TRUE(dlg.ReadObjAdjNode(&adj));
  EXPECT_EQ(adj, L(arriving[0][1]));
  dlg.m_nObjNum = static_cast<int>(Lonely());
  adj = -7;
  EXPECT_FALSE(dlg.ReadObjAdjNode(&adj));
  EXPECT_EQ(adj, -7);

  CString name = "x";
  const auto node = Net("SELECT NUMNODE, NAMENODE FROM node WHERE NAMENODE IS NOT NULL ORDER BY NUMNODE");
  ASSERT_TRUE(dlg.ReadNodeName(L(node[0][0]), name));
  EXPECT_EQ(name, node[0][1].c_str());
  EXPECT_FALSE(dlg.ReadNodeName(Lonely(), name));
  EXPECT_TRUE(name.IsEmpty());
}

// The branches arriving at a node that also has branches leaving it: only the arriving ones, with
// their flags; at most twenty of them; a node without any branch ends the form after message 4315.
TEST_F(DemoNetReaders, TheBranchesAtTheFormsNodeArrivingFirstAtMostTwenty) {
  const auto both =
      Net("SELECT ANUMNODE FROM branch WHERE ANUMNODE IN (SELECT NUMNODE FROM branch) ORDER BY ANUMNODE");
  ASSERT_FALSE(both.empty());
  dlg.m_nObjNum = static_cast<int>(L(both[0][0]));
  std::set<long> want;
  for (auto& r : Net("SELECT NBRANCH FROM branch WHERE ANUMNODE=" + both[0][0])) want.insert(L(r[0]));
  BYTE count = 0;
  long branches[CInpPaspDlg::kMaxCols] = {};
  BYTE flags[CInpPaspDlg::kMaxCols] = {};
  ASSERT_TRUE(dlg.CheckBranchEnds(&count, branches, flags));
  EXPECT_EQ(std::set<long>(branches, branches + count), want);
  const auto flag = Net("SELECT FLAGB FROM branch WHERE NBRANCH=" + std::to_string(branches[0]));
  BYTE one = 0;
  ASSERT_TRUE(dlg.ReadBranchRow(branches[0], &one));
  EXPECT_EQ(one, flag[0][0].empty() ? 255 : std::stoi(flag[0][0]));
  EXPECT_EQ(flags[0], one);

  // Twenty-two branches arriving at a new node: twenty come back.
  const long hub = Lonely();
  const long first = std::stol(Net("SELECT Max(NBRANCH) FROM branch")[0][0]) + 1;
  CDatabNet* net = GetCurDB(CBS_NET);
  for (long i = 0; i < 22; ++i) {
    CString sql;
    sql.Format("INSERT INTO branch (NBRANCH, NUMNODE, ANUMNODE, FLAGB) VALUES (%ld, %s, %ld, 1)", first + i,
               both[0][0].c_str(), hub);
    ASSERT_EQ(net->ExecuteSQLNet(sql), 1);
  }
  dlg.m_nObjNum = static_cast<int>(hub);
  ASSERT_TRUE(dlg.CheckBranchEnds(&count, branches, flags));
  EXPECT_EQ(count, CInpPaspDlg::kMaxCols);
  EXPECT_EQ(flags[19], 1);

  dlg.m_nObjNum = static_cast<int>(hub + 1);
  EXPECT_FALSE(dlg.CheckBranchEnds(&count, branches, flags));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(dlg.m_nModalResult, IDCANCEL);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "У узла нет ни одного участка.");
  m_boxes->Clear();
}

// The comparison coefficients: nothing read while the base wants no recalculation; a column the
// table lacks reads 0 and is remembered as missing; a NULL reads 0.
TEST_F(DemoNetReaders, TheComparisonCoefficientsReadWhatTheTableHas) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet("UPDATE compar SET COEFEL=0.25, CLOADCIRC=1.5"), 1);
  ASSERT_FALSE(Net("SELECT Count(*) FROM compar WHERE COEFEL=0.25")[0][0] == "0");
  float lin = 9, circ = 9;
  dlg.m_nVospra = 0;
  ASSERT_TRUE(dlg.ReadComparHReg(&lin, &circ));
  EXPECT_EQ(lin, 0);
  EXPECT_EQ(circ, 0);
  EXPECT_EQ(dlg.m_aRuleVal.COEFEL, 0);

  dlg.m_nVospra = 1;
  ASSERT_TRUE(dlg.ReadComparHReg(&lin, &circ));
  EXPECT_TRUE(dlg.m_bHasCLoadLin);
  EXPECT_TRUE(dlg.m_bHasCLoadCirc);
  EXPECT_FLOAT_EQ(lin, 0.4f);  // the demo's share of the supply line
  EXPECT_FLOAT_EQ(circ, 1.5f);
  EXPECT_FLOAT_EQ(dlg.m_aRuleVal.COEFEL, 0.25f);

  // A comparison without the share: read as 0, the rest as before.
  ASSERT_EQ(net->ExecuteSQLNet("ALTER TABLE compar DROP COLUMN CLOADLIN"), 1);
  lin = 9;
  ASSERT_TRUE(dlg.ReadComparHReg(&lin, &circ));
  EXPECT_FALSE(dlg.m_bHasCLoadLin);
  EXPECT_EQ(lin, 0);
  EXPECT_FLOAT_EQ(circ, 1.5f);

  ASSERT_EQ(net->ExecuteSQLNet("UPDATE compar SET COEFEL=NULL, CLOADCIRC=NULL"), 1);
  ASSERT_TRUE(dlg.ReadComparHReg(&lin, &circ));
  EXPECT_EQ(circ, 0);
  EXPECT_EQ(dlg.m_aRuleVal.COEFEL, 0);
}

// The INPUT mark of the rows a filter selects is cleared, the others keep theirs.
TEST_F(DemoNetReaders, TheInputMarkIsClearedOnTheFilteredRowsOnly) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet("ALTER TABLE node ADD COLUMN INPUT BYTE"), 1);
  ASSERT_EQ(net->ExecuteSQLNet("UPDATE node SET INPUT=1"), 1);
  const auto nodes = Net("SELECT NUMNODE FROM node ORDER BY NUMNODE");
  ASSERT_GE(nodes.size(), 2u);
  EXPECT_TRUE(dlg.ResetInputFlag(" node ", ("NUMNODE=" + nodes[0][0]).c_str()));
  EXPECT_EQ(Net("SELECT INPUT FROM node WHERE NUMNODE=" + nodes[0][0])[0][0], "0");
  EXPECT_EQ(Net("SELECT INPUT FROM node WHERE NUMNODE=" + nodes[1][0])[0][0], "1");
}
