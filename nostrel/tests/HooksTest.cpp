// Edit hooks and the branch command on the formed graph of the demo town.
#include <gtest/gtest.h>

#include "../Calc.h"
#include "DemoCurBases.h"
#include "nostrel/Equipment.h"
#include "nostrel/Nostrel.h"
#include "system/Module.h"

namespace {

class NostrelHooksTest : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(VospraForm(1, 0, true), 0);
  }
  long Calc(const std::string& sql) { return Count(demotest::Calc, sql); }
};

TEST_F(NostrelHooksTest, ComponentMarksAllOrNothing) {
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE glcomp SET CALC=2"));
  EXPECT_EQ(CorGlcomp2(1, 1, -1, -1, -1), 0);
  EXPECT_EQ(Calc("SELECT count(*) FROM glcomp WHERE CALC<>2"), 0);
  EXPECT_EQ(CorGlcomp2(1, 1, 1, 1, -1), 0);
  EXPECT_EQ(Calc("SELECT CALC FROM glcomp WHERE GLCOMP=0"), 1);
  EXPECT_EQ(Calc("SELECT CALC FROM glcomp WHERE GLCOMP=1"), 1);
  // A failing second step leaves the first undone.
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE glcomp SET CALC=2"));
  SetFailingStatement("SET CALC=1 WHERE GLCOMP=1");
  EXPECT_EQ(CorGlcomp2(1, 1, 0, 1, -1), 2);
  SetFailingStatement(nullptr);
  m_boxes.reset();
  EXPECT_EQ(Calc("SELECT count(*) FROM glcomp WHERE CALC<>2"), 0);
}

TEST_F(NostrelHooksTest, SourceEditPatchesItsEdgesOrLeavesAnOffSourceAlone) {
  // The CHP's curve changes: its head edge takes the new head at zero flow.
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE source SET HMAXPST=60, HMINPST=60 WHERE NUMNODE=1"));
  EXPECT_EQ(EdSourceGlcomp2(1, false, 1, 1), 1);
  EXPECT_EQ(Calc("SELECT RES FROM ledge WHERE NBRANCH=1 AND FLAGB=14"), -60);
  EXPECT_EQ(Calc("SELECT RES FROM ledge WHERE NBRANCH=1 AND FLAGB=15"), 0);
  // The CHP feeds a fixed flow now: its return node is a flow node, whose head is a result (none
  // until calculated, not 0).
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE source SET WHATK=1, QPOINT=5 WHERE NUMNODE=1"));
  EXPECT_EQ(EdSourceGlcomp2(1, false, 1, 1), 1);
  auto b = Query(demotest::Calc, "SELECT l.FL, l.LOAD, l.HEAD FROM lnode AS l INNER JOIN ledge AS e ON "
                                 "e.ALNODE=l.LNODE WHERE e.NBRANCH=1 AND e.FLAGB=14");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0][0], "1");
  EXPECT_EQ(std::stod(b[0][1]), -5);
  EXPECT_EQ(b[0][2], "");
  // The boiler house is off now: nothing to patch.
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE source SET STATEC=0 WHERE NUMNODE=2"));
  auto before = Query(demotest::Calc, "SELECT NLEDGE, RES FROM ledgec ORDER BY NLEDGE");
  EXPECT_EQ(EdSourceGlcomp2(2, false, 1, 2), 1);
  EXPECT_EQ(before, Query(demotest::Calc, "SELECT NLEDGE, RES FROM ledgec ORDER BY NLEDGE"));
  // A node without a source.
  EXPECT_EQ(EdSourceGlcomp2(3, false, 1, 1), 0);
}

TEST_F(NostrelHooksTest, GeometryEditMarksEveryComponentOfTheNode) {
  // A node with more calculation nodes than any fixed list would hold.
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE glcomp SET CALC=2"));
  for (int i = 0; i < 120; ++i) {
    std::string n = std::to_string(100000 + i), g = std::to_string(1000 + i);
    ASSERT_TRUE(Db(demotest::Calc).Execute("INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (" + n + ", 77777, " +
                                           g + ")"));
    ASSERT_TRUE(Db(demotest::Calc).Execute("INSERT INTO glcomp (GLCOMP, CALC) VALUES (" + g + ", 2)"));
  }
  EXPECT_EQ(EdGeoD2(77777, 1, 1), 1);
  EXPECT_EQ(Calc("SELECT count(*) FROM glcomp WHERE GLCOMP>=1000 AND CALC=1"), 120);
}

// A regulator's new setting reaches its own edge, in its own node: a station's regulator edge
// elsewhere that names a node of the same number as the regulator's edge is left alone.
TEST_F(NostrelHooksTest, ASettingReachesTheRegulatorsOwnEdge) {
  demo::Connection& calc = Db(demotest::Calc);
  ASSERT_TRUE(calc.Execute("UPDATE glcomp SET CALC=2"));
  for (const char* sql : {
           "INSERT INTO glcomp (GLCOMP, CALC) VALUES (905, 2)", "INSERT INTO glcomp (GLCOMP, CALC) VALUES (906, 2)",
           // The station 88001's regulator edge: it names the station's node.
           "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (95001, 88001, 905)",
           "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (95002, 88001, 905)",
           "INSERT INTO ledge (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, DEGR, FLOW) VALUES (96001, 88001, 13, 95001, "
           "95002, 2, 0)",
           // The regulator on inner edge 88001 of node 88500.
           "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (95003, 88500, 906)",
           "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (95004, 88500, 906)",
           "INSERT INTO ledge (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, DEGR, FLOW) VALUES (96002, 88001, 13, 95003, "
           "95004, 99999, 20)",
       })
    ASSERT_TRUE(calc.Execute(sql)) << sql;
  EXPECT_EQ(CorRegul3(88500, 88001, 1, 1, 30, 20, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(Calc("SELECT FLOW FROM ledge WHERE NLEDGE=96002"), 30);
  EXPECT_EQ(Calc("SELECT DEGR FROM ledge WHERE NLEDGE=96001"), 2);
  EXPECT_EQ(Calc("SELECT FLOW FROM ledge WHERE NLEDGE=96001"), 0);
  EXPECT_EQ(Calc("SELECT CALC FROM glcomp WHERE GLCOMP=906"), 1);
  EXPECT_EQ(Calc("SELECT CALC FROM glcomp WHERE GLCOMP=905"), 2);
  // The station's own regulator, named by its own edge number as its form writes it: its edge
  // names the station's node.
  ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO pstation (NUMNODE, INPUT) VALUES (88001, 1)"));
  ASSERT_TRUE(calc.Execute("UPDATE glcomp SET CALC=2 WHERE GLCOMP=906"));
  EXPECT_EQ(CorRegul3(88001, 90000, 1, 1, 40, 20, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(Calc("SELECT FLOW FROM ledge WHERE NLEDGE=96001"), 40);
  EXPECT_EQ(Calc("SELECT DEGR FROM ledge WHERE NLEDGE=96001"), 99999);
  EXPECT_EQ(Calc("SELECT FLOW FROM ledge WHERE NLEDGE=96002"), 30);
  EXPECT_EQ(Calc("SELECT CALC FROM glcomp WHERE GLCOMP=905"), 1);
  EXPECT_EQ(Calc("SELECT CALC FROM glcomp WHERE GLCOMP=906"), 2);
}

// A node formed anew has no head at its load nodes until its component is calculated again: the
// map shows none there rather than 0.
TEST_F(NostrelHooksTest, ANodeFormedAnewHasNoHeadsUntilCalculated) {
  demo::Rows consumer;
  ASSERT_TRUE(Db(demotest::Net).Query("SELECT NUMNODE FROM consumer ORDER BY NUMNODE", consumer) && !consumer.empty());
  const std::string node = consumer[0][0];
  ASSERT_GE(EdNode2(std::stol(node), 1, 1), 0);
  EXPECT_GT(Calc("SELECT count(*) FROM lnode WHERE FL=1 AND NUMNODE=" + node), 0);
  EXPECT_EQ(Calc("SELECT count(*) FROM lnode WHERE FL=1 AND HEAD Is Not Null AND NUMNODE=" + node), 0);
}

// A node command that cannot look its node up (the node table unreadable) fails: its caller must
// not take the graph for formed anew.
TEST_F(NostrelHooksTest, ANodeCommandThatCannotReadItsNodeFails) {
  demo::Rows node;
  ASSERT_TRUE(Db(demotest::Net).Query("SELECT NUMNODE FROM nodext ORDER BY NUMNODE", node) && !node.empty());
  // The server keeps the table under the views of the stored queries, which no statement of the
  // test's connection may drop; the result's mapping is the same on both engines.
  if (demotest::OnServer()) GTEST_SKIP() << "the node table cannot be dropped under its views";
  ASSERT_TRUE(Db(demotest::Net).Execute("DROP TABLE nodext"));
  m_boxes->Clear();
  EXPECT_EQ(VospraNode(std::stol(node[0][0]), 1, 1), -1);
  m_boxes.reset();
}

TEST_F(NostrelHooksTest, BranchCommandTakesTheSumOfItsSectionsAndKeepsItsComponent) {
  // A long branch has two pipe sections on each line: its edge takes their sum.
  auto b = Query(demotest::Net, "SELECT NBRANCH, Sum(RES) FROM site WHERE TFB=1 GROUP BY NBRANCH HAVING count(*)=2");
  ASSERT_FALSE(b.empty());
  const std::string branch = b[0][0];
  EXPECT_NEAR(std::stod(Query(demotest::Calc, "SELECT RES FROM ledge WHERE FLAGB=1 AND NBRANCH=" + branch)[0][0]),
              std::stod(b[0][1]), 1e-3);
  long comp = Calc("SELECT GLCOMP FROM ledge WHERE FLAGB=1 AND NBRANCH=" + branch);
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE site SET RES=RES*2 WHERE NBRANCH=" + branch));
  EXPECT_EQ(VospraBranch(std::stol(branch), 1, 1), -1);  // a step ran
  EXPECT_NEAR(std::stod(Query(demotest::Calc, "SELECT RES FROM ledge WHERE FLAGB=1 AND NBRANCH=" + branch)[0][0]),
              2 * std::stod(b[0][1]), 1e-3);
  EXPECT_EQ(Calc("SELECT count(*) FROM ledge WHERE NBRANCH=" + branch + " AND FLAGB<=2"), 2);
  EXPECT_EQ(Calc("SELECT GLCOMP FROM ledge WHERE FLAGB=1 AND NBRANCH=" + branch), comp);
  EXPECT_EQ(Calc("SELECT CALC FROM glcomp WHERE GLCOMP=" + std::to_string(comp)), 1);
}

TEST_F(NostrelHooksTest, RegulatorsAreReadInNodeOrderWithTheirEdge) {
  auto get = reinterpret_cast<int (*)(int, CRegulat**, bool)>(GetProcAddress(LoadLibrary("Nostrel"), "GetRegulat"));
  ASSERT_NE(get, nullptr);
  CRegulat* reg = nullptr;
  ASSERT_EQ(get(1, &reg, true), 1);
  auto row = Query(demotest::Net, "SELECT NUMNODE, NEDGE FROM regulat");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_TRUE(reg->IsMoveTo(std::stoi(row[0][0]), -1));
  EXPECT_TRUE(reg->IsHere(std::stoi(row[0][0]), std::stoi(row[0][1])));
  EXPECT_EQ(reg->REGVALN, 129.0f);
  EXPECT_FALSE(reg->IsHere(std::stoi(row[0][0]) + 1, -1));
  EXPECT_EQ(get(1, &reg, false), 1);
  EXPECT_EQ(reg, nullptr);
  EXPECT_EQ(get(1, &reg, false), 0);
}

}  // namespace
