// Services of the calculation tables and the connection of components on a small base made from
// the schema (city, network and calculation tables in one file).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../Calc.h"
#include "nostrel/CalcSums.h"
#include "nostrel/Compar.h"
#include "nostrel/Equipment.h"
#include "nostrel/NetRecordsets.h"
#include "nostrel/NodeEdgeSet.h"
#include "core/Utf8.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#include "testing/UiTestApp.h"

namespace {

class CalcBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("mkregion"),
                                      {"--schema", std::string(ULM_SOURCE_DIR) + "/data/schema", "calc:calc.mdb:3,4,16"},
                                      m_folder.Path());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(m_db.OpenNet("ODBC;DSN=calc", 0), 1);
  }
  // Runs statements separated by ';'.
  void Run(const char*, const std::string& statements) {
    size_t start = 0;
    while (start < statements.size()) {
      size_t end = statements.find(';', start);
      if (end == std::string::npos) end = statements.size();
      ASSERT_EQ(m_db.ExecuteSQLNet(statements.substr(start, end - start).c_str()), 1);
      start = end + 1;
    }
  }
  ulm::testing::TempFolder m_folder;
  ulm::testing::TempOdbcEnvironment m_odbc{m_folder.Path()};
  long Value(const CString& sql) {
    QueryRows rows;
    EXPECT_TRUE(ReadRows(&m_db, sql, rows));
    return rows.empty() || rows[0][0].IsEmpty() ? -999 : AsLong(rows[0][0]);
  }
  CDatabNet m_db;
};

TEST_F(CalcBaseTest, ComponentColumnIsAddedOnceAndOnlyWhereTheTableExists) {
  EXPECT_EQ(CreateLedgeGlcomp(&m_db, 1, 1), 0);  // the column is there
  ASSERT_EQ(m_db.ExecuteSQLNet("ALTER TABLE ledge DROP COLUMN GLCOMP"), 1);
  EXPECT_EQ(CreateLedgeGlcomp(&m_db, 1, 1), 1);
  EXPECT_TRUE(HasTableColumn(&m_db, "ledge", "GLCOMP"));
  EXPECT_EQ(CreateLedgeGlcomp(&m_db, 1, 1), 0);
  ASSERT_EQ(m_db.ExecuteSQLNet("DROP TABLE ledgec"), 1);
  EXPECT_EQ(CreateLedgeGlcomp(&m_db, 1, 2), 0);  // no current-regime edge table
  EXPECT_FALSE(IsTable(&m_db, "ledgec", "TABLE"));
}

TEST_F(CalcBaseTest, EdgesTakeTheComponentOfTheirNodes) {
  Run("calc",
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (1, 10, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (2, 10, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (3, 20, 2);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (4, 30, 3);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (1, 1, 3);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (2, 3, 4);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (3, 2, 1)");
  // Whole network: by the start node.
  EXPECT_EQ(FillLedgeGlcomp(&m_db, 1, 1, -1), 1);
  EXPECT_EQ(Value("SELECT GLCOMP FROM ledge WHERE NLEDGE=1"), 1);
  EXPECT_EQ(Value("SELECT GLCOMP FROM ledge WHERE NLEDGE=2"), 2);
  EXPECT_EQ(Value("SELECT GLCOMP FROM ledge WHERE NLEDGE=3"), 1);
  // One network node: the edges touching its calculation nodes at either end.
  ASSERT_EQ(m_db.ExecuteSQLNet("UPDATE ledge SET GLCOMP=Null"), 1);
  EXPECT_EQ(FillLedgeGlcomp(&m_db, 1, 1, 20), 1);
  EXPECT_EQ(Value("SELECT GLCOMP FROM ledge WHERE NLEDGE=1"), 2);
  EXPECT_EQ(Value("SELECT GLCOMP FROM ledge WHERE NLEDGE=2"), 2);
  EXPECT_EQ(Value("SELECT GLCOMP FROM ledge WHERE NLEDGE=3"), -999);
}

TEST_F(CalcBaseTest, CascadeLoadFindsTheConsumerByItsCodeWhateverItHolds) {
  Run("calc",
      "INSERT INTO consumer (CODCONS, QHCASCAD) VALUES ('A''1', 0);"
      "INSERT INTO consumer (CODCONS, QHCASCAD) VALUES ('A', 0);"
      "INSERT INTO consumer (CODCONS, QHCASCAD) VALUES ('B', 0)");
  EXPECT_EQ(SetCascadeLoad(&m_db, 1, "A'1", 12), 1);
  EXPECT_EQ(SetCascadeLoad(&m_db, 1, "' OR ''='", 99), 1);  // matches no code, changes nothing
  EXPECT_EQ(Value("SELECT QHCASCAD FROM consumer WHERE CODCONS='A''1'"), 12);
  EXPECT_EQ(Value("SELECT Sum(QHCASCAD) FROM consumer"), 12);
}

// Sums per component of the regime's own nodes; one component's row once the statement takes its
// condition, also after a first opening without it; one consumer's loads with empty ones as 0.
TEST_F(CalcBaseTest, SumsPerComponentAndTheLoadsOfOneConsumer) {
  Run("calc",
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (1, 101, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (2, 102, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (3, 103, 2);"
      "INSERT INTO lnodec (LNODE, NUMNODE, GLCOMP) VALUES (7, 101, 4);"
      "INSERT INTO comcons (NUMNODE, LNODE, LNODEC, QWATERP, QHW, QHWI, QHWC) VALUES (101, 1, 7, 10, Null, 1, 3);"
      "INSERT INTO comcons (NUMNODE, LNODE, QWATERP, QHW, QHWI) VALUES (102, 2, 5, 2, 0);"
      "INSERT INTO comcons (NUMNODE, LNODE, QWATERP, QHW, QHWI) VALUES (103, 3, 7, 1, 1);"
      "INSERT INTO consumer (CODCONS, NUMNODE, LOADH, LOADHW, LOADV) VALUES ('1', 101, 100, 20, 5);"
      "INSERT INTO consumer (CODCONS, NUMNODE, LOADH, LOADHW, LOADV) VALUES ('2', 101, 50, Null, Null);"
      "INSERT INTO consumer (CODCONS, NUMNODE, LOADH, LOADHW, LOADV) VALUES ('3', 103, 7, 1, 0);"
      "INSERT INTO source (NUMNODE, QPOINT) VALUES (101, 4);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (101, 1, 1, 1);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (101, 1, 2, 3)");
  CSumCons cons(&m_db, 1);
  EXPECT_TRUE(cons.m_bLOADV);
  // The consumer table has the conditioning and technology loads too; left empty, they add nothing.
  EXPECT_TRUE(cons.m_bLOADC && cons.m_bLOADT);
  ASSERT_EQ(cons.Open(-1), 1);
  std::map<long, double> all;
  for (; !cons.IsEOF(); cons.MoveNext()) all[cons.m_GLCOMP] = cons.GetSumLoad();
  EXPECT_EQ(all, (std::map<long, double>{{1, 175}, {2, 8}}));
  for (int g : {2, 1}) {
    SCOPED_TRACE(g);
    ASSERT_EQ(cons.Open(g), 1);
    ASSERT_FALSE(cons.IsEOF());
    EXPECT_EQ(cons.m_GLCOMP, g);
    EXPECT_EQ(cons.GetSumLoad(), all[g]);
    cons.MoveNext();
    EXPECT_TRUE(cons.IsEOF());
  }
  ASSERT_EQ(cons.OpenCons(101), 1);
  std::vector<double> loads;
  for (; !cons.IsEOF(); cons.MoveNext()) {
    EXPECT_EQ(cons.m_GLCOMP, 101);
    loads.push_back(cons.GetSumLoad());
  }
  std::sort(loads.begin(), loads.end());
  EXPECT_EQ(loads, (std::vector<double>{50, 125}));
  ASSERT_EQ(cons.OpenCons(999), 1);
  EXPECT_TRUE(cons.IsEOF());

  CSumComcons links(&m_db, 1);
  ASSERT_EQ(links.Open(1), 1);
  ASSERT_FALSE(links.IsEOF());
  EXPECT_EQ(links.ValueOf(links.m_Sum_QWATERP), 15);
  EXPECT_EQ(links.ValueOf(links.m_Sum_QHW), 2);  // an empty value adds nothing
  EXPECT_EQ(links.ValueOf(links.m_Sum_QHWI), 1);
  // The current regime reads its own nodes and link columns.
  CSumComcons current(&m_db, 2);
  ASSERT_EQ(current.Open(-1), 1);
  ASSERT_FALSE(current.IsEOF());
  EXPECT_EQ(current.m_GLCOMP, 4);
  EXPECT_EQ(current.ValueOf(current.m_Sum_QHW), 3);
  // Only the supply-line end of a source counts.
  CSumSource sources(&m_db, 1);
  ASSERT_EQ(sources.Open(-1), 1);
  ASSERT_FALSE(sources.IsEOF());
  EXPECT_EQ(sources.m_GLCOMP, 1);
  EXPECT_EQ(sources.ValueOf(sources.m_Sum_QPOINT), 4);
  sources.MoveNext();
  EXPECT_TRUE(sources.IsEOF());
}

TEST_F(CalcBaseTest, SourceStateFollowsTheRegime) {
  Run("calc", "INSERT INTO source (NUMNODE, PRIOR, STATEN, STATEC, WHATK, WHATKC) VALUES (5, 1, 1, 0, 2, 1)");
  for (int regime : {1, 2}) {
    CSource rs(&m_db, 1, regime, false);
    ASSERT_EQ(sOpen(&rs, 1), 1);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetSourceState(), regime == 1 ? 1 : 0);
    EXPECT_EQ(rs.m_WHATK, 2);
    rs.Close();
  }
}

// A consumer's component is read through the number of the calculation worked: a heat network's
// first calculation by LNODE in lnode, its second by LNODEC in lnodec; a network of one
// calculation (water) by LNODE in any regime. The numbers differ between the calculations, and
// each names another node in the other's table.
TEST_F(CalcBaseTest, AConsumersComponentIsReadThroughItsOwnCalculationsNumber) {
  Run("calc",
      "INSERT INTO glcomp (GLCOMP, CALC) VALUES (1, 2);"
      "INSERT INTO glcomp (GLCOMP, CALC) VALUES (2, 2);"
      "INSERT INTO glcompc (GLCOMP, CALC) VALUES (4, 2);"
      "INSERT INTO glcompc (GLCOMP, CALC) VALUES (5, 2);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (1, 101, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (7, 102, 2);"
      "INSERT INTO lnodec (LNODE, NUMNODE, GLCOMP) VALUES (7, 101, 4);"
      "INSERT INTO lnodec (LNODE, NUMNODE, GLCOMP) VALUES (1, 102, 5);"
      "INSERT INTO comcons (NUMNODE, LNODE, LNODEC) VALUES (101, 1, 7)");
  const struct {
    int system, regime;
    int component;
  } cases[] = {{1, 1, 1}, {1, 2, 4}, {2, 1, 1}, {2, 2, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(GetNodeGlcomp(&m_db, c.system, c.regime, 101, true), c.component)
        << "system " << c.system << " regime " << c.regime;
}

// Two branches of a heat network: 10 from node 1 to node 2 and 11 from node 2 to the fictitious
// node 3; every end on both lines.
class NetRowsTest : public CalcBaseTest {
 protected:
  void SetUp() override {
    CalcBaseTest::SetUp();
    if (HasFatalFailure()) return;
    Run("calc",
        "INSERT INTO corresp (VIDOBJ, TYPENODE, TYPETOPO, FICT) VALUES (1, 1, 2, 0);"
        "INSERT INTO corresp (VIDOBJ, TYPENODE, TYPETOPO, FICT) VALUES (1, 2, 4, 1);"
        "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (1, 'N1', 1);"
        "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (2, 'N2', 1);"
        "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (3, 'N3', 2);"
        "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE, LNODEC) VALUES (1, 10, 1, 11, 111);"
        "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE, LNODEC) VALUES (1, 10, 2, 12, 112);"
        "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE, LNODEC) VALUES (2, 10, 1, 21, 121);"
        "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE, LNODEC) VALUES (2, 10, 2, 22, 122);"
        "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE, LNODEC) VALUES (2, 11, 3, 23, 123);"
        "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE, LNODEC) VALUES (2, 11, 4, 24, 124);"
        "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE, LNODEC) VALUES (3, 11, 1, 31, 131);"
        "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE, LNODEC) VALUES (3, 11, 2, 32, 132)");
  }
};

TEST_F(NetRowsTest, BranchNeighboursStayOnTheirLine) {
  struct Case {
    bool byNode;
    long value;
    int regime;
    const char* rows;  // near node, far node, branch, near point, its calculation node, far fict, topo
  } cases[] = {
      {false, 10, 1, "1>2/10/1/11/0/2 1>2/10/2/12/0/2 2>1/10/1/21/0/2 2>1/10/2/22/0/2 "},
      {true, 2, 2, "2>1/10/1/121/0/2 2>1/10/2/122/0/2 2>3/11/3/123/1/4 2>3/11/4/124/1/4 "},
      {true, 3, 1, "3>2/11/1/31/0/2 3>2/11/2/32/0/2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    CNodBr rs(&m_db, 1, c.regime, c.byNode, c.value);
    ASSERT_EQ(sOpen(&rs, 1), 1);
    std::multiset<std::string> got, want;
    for (; !rs.IsEOF(); rs.MoveNext())
      got.insert(std::to_string(rs.m_NUMNODE) + ">" + std::to_string(rs.m_ANUMNODE) + "/" +
                 std::to_string(rs.m_NBRANCH) + "/" + std::to_string(rs.m_NODEXT) + "/" + std::to_string(rs.m_LNODE) +
                 "/" + std::to_string(rs.m_FICT ? 1 : 0) + "/" + std::to_string(rs.m_TYPETOPO));
    std::istringstream in(c.rows);
    for (std::string w; in >> w;) want.insert(w);
    EXPECT_EQ(got, want);
  }
}

TEST_F(NetRowsTest, InnerEdgesComeWithOrWithoutTheirValveAndValuesByRegime) {
  Run("calc",
      "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, FCODEDGE) VALUES (7, 2, 1, 1, 2, 3, 1);"
      "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, FCODEDGE) VALUES (5, 2, 2, 3, 1, 3, 1);"
      "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, FCODEDGE) VALUES (9, 1, 1, 1, 1, 2, 3);"
      "INSERT INTO valve (NUMNODE, NAMOBJ, NEDGE, FROLLV, RES, RESN, PERCOPN) VALUES (2, 'V5', 5, 4, 0.5, 0.25, Null)");
  CEdgeSTr all(&m_db, 1, -1);
  ASSERT_EQ(sOpen(&all, 1), 1);
  std::vector<std::pair<long, long>> order;
  for (; !all.IsEOF(); all.MoveNext()) {
    order.push_back({all.m_NUMNODE, all.m_NEDGE});
    if (all.m_NEDGE == 9) {
      EXPECT_EQ(all.m_FCODEDGE, 3);
      EXPECT_EQ(all.m_NAMENODE, CString("N1"));
      EXPECT_TRUE(all.m_NAMOBJ.IsEmpty());
      EXPECT_EQ(all.GetValveRes(2), 0.0f);      // no valve: no resistance
      EXPECT_EQ(all.GetValveOpening(2), 0.1);  // and the opening of an empty value
    }
  }
  EXPECT_EQ(order, (std::vector<std::pair<long, long>>{{1, 9}, {2, 5}, {2, 7}}));
  CEdgeSTr one(&m_db, 1, 2);
  ASSERT_EQ(sOpen(&one, 1), 1);
  ASSERT_FALSE(one.IsEOF());
  EXPECT_EQ(one.m_NEDGE, 5);
  EXPECT_EQ(one.m_NAMOBJ, CString("V5"));
  EXPECT_FLOAT_EQ(one.GetValveRes(2), 0.5f);   // current: the plain columns
  EXPECT_EQ(one.GetValveOpening(2), 4);
  EXPECT_FLOAT_EQ(one.GetValveRes(1), 0.25f);  // nominal: the nominal ones
  EXPECT_EQ(one.GetValveOpening(1), 0.1);      // no nominal opening
  one.MoveNext();
  ASSERT_FALSE(one.IsEOF());
  EXPECT_EQ(one.m_NEDGE, 7);
  // The node's edge set takes the ends and line of the row: point 3 and side 3 of the supply line.
  CNodeEdgeSet set;
  set.TakeEdgeRow(1, true, false, &one);
  EXPECT_EQ(set.m_nMaxConn1, 1);
  EXPECT_EQ(set.m_nMaxInner1, 3);
  EXPECT_EQ(set.m_nCounted[0], 1);
  EXPECT_EQ(set.m_nMaxConn2 + set.m_nMaxInner2, 0);
  one.MoveNext();
  EXPECT_TRUE(one.IsEOF());
}

// The pump curve's edge terms by control type, with the empty control values of a running pump.
TEST(PumpCurveTest, TermsByControlType) {
  struct Case {
    int type;
    bool empty;
    double value;
    int state;
    int result;
    float a, b;
  } cases[] = {
      {1, false, 0.5, 1, 1, -40, 2e-5f},               // the curve as it stands
      {2, true, 0, 1, 1, -40, 2e-5f},                  // no speed given: full speed
      {2, false, 0.5, 1, 1, -10, 2e-5f},               // half speed, exponent 2: the same resistance
      {2, false, 0, 1, 0, 0, 0},                       // stopped by its speed: refused
      {3, true, 0, 1, 1, -40, 2e-5f},                  // no throttle given: open
      {3, false, 0.5, 1, 1, -40, 4e-5f},               // half closed: twice the resistance
      {3, false, 1, 1, 0, 0, 0},                       // fully closed: refused
      {7, false, 1, 1, -1, 0, 0},                      // an unknown control type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.value);
    float a = 0, b = 0;
    EXPECT_EQ(PumpCurveTerms(c.type, 40, 2e-5, 2, c.empty, c.value, c.state, a, b), c.result);
    if (c.result == 1) {
      EXPECT_FLOAT_EQ(a, c.a);
      EXPECT_FLOAT_EQ(b, c.b);
    }
  }
}

// The running pumps of a station with their curve (pumps standing by are not read), positioned by
// node and edge, and their edge terms.
TEST_F(NetRowsTest, RunningPumpsWithTheirCurves) {
  Run("calc",
      "INSERT INTO pgroup (NUMNODE, NGROUP, HF, SF, BET, QMIN, QMAX, TYPCONTR) VALUES (5, 1, 36, 1.6e-5, 2, 100, 600, 2);"
      "INSERT INTO pump (NUMNODE, NUMPUMP, NGROUP, NAMOBJ, NEDGE, WHATEQ, VALCONTR, VALCONTRN) VALUES (5, 1, 1, 'P1', 40, 10, 0.5, Null);"
      "INSERT INTO pump (NUMNODE, NUMPUMP, NGROUP, NAMOBJ, NEDGE, WHATEQ, VALCONTR, VALCONTRN) VALUES (5, 2, 1, 'P2', 40, 10, 1, 1);"
      "INSERT INTO pump (NUMNODE, NUMPUMP, NGROUP, NAMOBJ, NEDGE, WHATEQ, VALCONTR, VALCONTRN) VALUES (5, 3, 1, 'P3', 41, 10, 1, 1);"
      "INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC, STATEN, IDMEAS) VALUES (3, 5, 10, 'P1', 1, 1, 11);"
      "INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC, STATEN, IDMEAS) VALUES (3, 5, 10, 'P2', 0, 4, 12);"
      "INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC, STATEN, IDMEAS) VALUES (3, 5, 10, 'P3', 1, 1, 13)");
  CPumpRes now(&m_db, 1, 2);
  ASSERT_EQ(now.ReNode(5, -1), 1);
  std::vector<int> ids;
  for (; !now.IsEOF(); now.MoveNext()) ids.push_back(now.IDMEAS);
  EXPECT_EQ(ids, (std::vector<int>{11, 13}));  // P2 stands by now
  ASSERT_EQ(now.ReNode(5, 40), 1);
  ASSERT_FALSE(now.IsEOF());
  EXPECT_EQ(now.NAMOBJ, CString("P1"));
  ASSERT_TRUE(now.PG_BTC());
  EXPECT_FLOAT_EQ(now.A, -9);
  EXPECT_FLOAT_EQ(now.B, 1.6e-5f);
  // Nominal: P2 works (state 4); P1 has no nominal speed, which is said and taken as full speed.
  CPumpRes nominal(&m_db, 1, 1);
  EXPECT_TRUE(nominal.IsMoveTo(5, 40));
  ASSERT_TRUE(nominal.IsHere(5, 40));
  EXPECT_EQ(nominal.NAMOBJ, CString("P1"));
  EXPECT_TRUE(nominal.PG_BTC());
  EXPECT_FLOAT_EQ(nominal.A, -36);
  nominal.MoveNext();
  EXPECT_TRUE(nominal.IsHere(5, 40));
  EXPECT_EQ(nominal.NAMOBJ, CString("P2"));
  EXPECT_TRUE(nominal.IsMoveTo(5, 41));
  EXPECT_EQ(nominal.NAMOBJ, CString("P3"));
  EXPECT_FALSE(nominal.IsHere(6, -1));
  // The station joined with its branch ends.
  Run("calc",
      "INSERT INTO pstation (NUMNODE, TYPPST, INPUT) VALUES (5, 1, 70);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (5, 70, 1, 100);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (5, 71, 3, 101)");
  CPstationCalc ends(&m_db, 1, 1, 4);
  ends.SetNumnodeParam(5);
  ASSERT_EQ(sOpen(&ends, 1), 1);
  std::vector<long> lnodes;
  for (; !ends.IsEOF(); ends.MoveNext()) {
    EXPECT_EQ(ends.INPUT, 70);
    lnodes.push_back(ends.LNODE);
  }
  std::sort(lnodes.begin(), lnodes.end());
  EXPECT_EQ(lnodes, (std::vector<long>{100, 101}));
  CPumpCalc list(&m_db);
  ASSERT_EQ(sOpen(&list, 1), 1);
  long count = 0;
  for (; !list.IsEOF(); list.MoveNext()) ++count;
  EXPECT_EQ(count, 3);
}

// The regulators positioned by node, then by node and edge, and by node again: each re-query takes
// the parameters it is given, whatever the count the recordset was opened with.
TEST_F(NetRowsTest, RegulatorsByNodeAndByEdge) {
  Run("calc",
      "INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, REGVAL, TYPREG) VALUES (5, 40, 'R40', 30, 1);"
      "INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, REGVAL, TYPREG) VALUES (5, 41, 'R41', 20, 3);"
      "INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, REGVAL, TYPREG) VALUES (6, 42, 'R42', 10, 1)");
  CRegulat rs(&m_db, 1);
  auto names = [&rs]() {
    std::vector<std::string> out;
    for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(rs.NAMOBJ.GetString());
    return out;
  };
  ASSERT_EQ(rs.ReNode(5, -1), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"R40", "R41"}));
  ASSERT_EQ(rs.ReNode(5, 41), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"R41"}));
  ASSERT_EQ(rs.ReNode(6, -1), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"R42"}));
  ASSERT_EQ(rs.ReNode(-1, -1), 1);
  EXPECT_EQ(names().size(), 3u);
}

TEST_F(NetRowsTest, RegulationPointsWithTheirConnectionPoint) {
  Run("calc",
      "INSERT INTO HeatRegPoint (NUMPOINT, NUMNODE, NBRANCH, NAMPOINT) VALUES (2, 2, 11, 'P2');"
      "INSERT INTO HeatRegPoint (NUMPOINT, NUMNODE, NBRANCH, NAMPOINT) VALUES (1, 1, 10, 'P1');"
      "INSERT INTO HeatRegPoint (NUMPOINT, NUMNODE, NBRANCH, NAMPOINT) VALUES (3, 1, 99, 'nowhere')");
  CRPut rs(&m_db);
  ASSERT_EQ(sOpen(&rs, 1), 1);
  std::vector<std::string> got;
  for (; !rs.IsEOF(); rs.MoveNext())
    got.push_back(std::to_string(rs.m_NUMPOINT) + std::string(rs.m_NAMPOINT) + "/" + std::to_string(rs.m_NBRANCH) +
                  "/" + std::to_string(rs.m_LNODE));
  std::sort(got.begin(), got.end());
  // A point joins every connection point of its branch end (both lines); a point off the network
  // does not come.
  EXPECT_EQ(got, (std::vector<std::string>{"1P1/10/11", "1P1/10/12", "2P2/11/23", "2P2/11/24"}));
}

TEST_F(NetRowsTest, CascadeLinksUpToTheComponentBound) {
  // The source at node 1 feeds from the consumer K at node 3, whose supply side lies in
  // component 1 and return side in component 2.
  Run("calc",
      "INSERT INTO source (NUMNODE, PRIOR, CODCONS) VALUES (1, 1, 'K');"
      "INSERT INTO consumer (CODCONS, NUMNODE, MODEHEAT, GREAL) VALUES ('K', 3, 2, 4.5);"
      "INSERT INTO comcons (NUMNODE, LNODE, LNODEI) VALUES (3, 31, 32);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (11, 1, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (12, 1, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (31, 3, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (32, 3, 2)");
  for (long bound : {1L, 2L}) {
    SCOPED_TRACE(bound);
    CRCascCalc rs(&m_db, 1, bound);
    ASSERT_EQ(sOpen(&rs, 1), 1);
    std::map<int, int> kindByPoint;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      kindByPoint[rs.m_NODEXT] = rs.GetLinkKind();
      EXPECT_EQ(rs.m_CODCONS, CString("K"));
      EXPECT_EQ(rs.m_NAMENODE, CString("N3"));
      EXPECT_EQ(rs.m_NUMNODEc, 3);
      EXPECT_EQ(rs.m_MODEHEAT, 2);
      EXPECT_FLOAT_EQ(rs.m_GREAL, 4.5f);
    }
    // The return-side component 2 lies above bound 1; with bound 2 the supply point links across
    // two components and the return point is no link.
    if (bound == 1)
      EXPECT_TRUE(kindByPoint.empty());
    else
      EXPECT_EQ(kindByPoint, (std::map<int, int>{{1, 2}, {2, 0}}));
  }
}

// A calculation object on the test base (network and calculation tables in one connection).
class ConnectTest : public CalcBaseTest {
 protected:
  void SetUp() override {
    CalcBaseTest::SetUp();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ulm::testing::EnsureUiApp();
    m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
  }
  void TearDown() override {
    // Every message shown fails the test, unless the test took the answerer away.
    if (m_boxes)
      for (auto& box : m_boxes->Boxes()) ADD_FAILURE() << "message box: " << box.text;
  }
  void Attach(CMWinVospDlg& d) {
    d.pNetDB = d.pCalcDB = &m_db;
    d.nSystem = 1;
    d.nRegime = 1;
    d.m_strCC = "";
  }
  std::unique_ptr<ulm::testing::MessageBoxAnswerer> m_boxes;
};

TEST_F(ConnectTest, PartsAreNumberedBySourcePriorityThenAfterTheHighest) {
  // Four parts: one fed by the source of priority 3, one by priority 7, two without a source,
  // and an isolated node; old component rows 1, 2, 4, 5, 6 are stale.
  Run("calc",
      "INSERT INTO source (NUMNODE, PRIOR, STATEN, STATEC) VALUES (100, 3, 1, 1);"
      "INSERT INTO source (NUMNODE, PRIOR, STATEN, STATEC) VALUES (200, 7, 1, 1);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT) VALUES (100, 1, 1);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT) VALUES (200, 2, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (1, 100);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (2, 101);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (3, 200);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (4, 201);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (5, 300);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (6, 301);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (7, 400, 5);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (8, 500);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (9, 501);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (1, 1, 2);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (2, 3, 4);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (3, 5, 6);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (4, 8, 9);"
      "INSERT INTO glcomp (GLCOMP, CALC) VALUES (0, 0);"
      "INSERT INTO glcomp (GLCOMP, CALC) VALUES (1, 1);"
      "INSERT INTO glcomp (GLCOMP, CALC) VALUES (2, 1);"
      "INSERT INTO glcomp (GLCOMP, CALC) VALUES (4, 2);"
      "INSERT INTO glcomp (GLCOMP, CALC) VALUES (6, 0)");
  CMWinVospDlg d;
  Attach(d);
  ASSERT_TRUE(d.ConnectComp(true, true, false));
  EXPECT_EQ(Value("SELECT GLCOMP FROM lnode WHERE LNODE=2"), 3);
  EXPECT_EQ(Value("SELECT GLCOMP FROM lnode WHERE LNODE=4"), 7);
  EXPECT_EQ(Value("SELECT GLCOMP FROM lnode WHERE LNODE=6"), 8);
  // The isolated node's part takes 9 without being written, so the last part is 10.
  EXPECT_EQ(Value("SELECT GLCOMP FROM lnode WHERE LNODE=9"), 10);
  EXPECT_EQ(Value("SELECT GLCOMP FROM lnode WHERE LNODE=7"), 5);  // a single node keeps its number
  EXPECT_EQ(Value("SELECT GLCOMP FROM ledge WHERE NLEDGE=3"), 8);
  EXPECT_EQ(Value("SELECT GLCOMP FROM ledge WHERE NLEDGE=4"), 10);
  QueryRows rows;
  ASSERT_TRUE(ReadRows(&m_db, "SELECT GLCOMP, CALC FROM glcomp ORDER BY GLCOMP", rows));
  std::vector<std::pair<long, long>> marks;
  for (auto& r : rows) marks.push_back({AsLong(r[0]), AsLong(r[1])});
  EXPECT_EQ(marks, (std::vector<std::pair<long, long>>{{0, 2}, {3, 1}, {7, 1}, {8, 0}, {10, 0}}));
  // A second connection writes no node and keeps the marks.
  ASSERT_TRUE(d.ConnectComp(true, true, false));
  EXPECT_EQ(Value("SELECT count(*) FROM glcomp"), 5);
}

// A heat line from the source node 100 over node 200 to node 300: branch 10 (100-200) and branch
// 20 (200-300), supply edges between odd points and return edges between even ones.
TEST_F(ConnectTest, RegulationPointsNumberTheZonesBeyondThem) {
  Run("calc",
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (100, 10, 1, 1);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (100, 10, 2, 2);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (200, 10, 1, 3);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (200, 10, 2, 4);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (200, 20, 3, 3);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (200, 20, 4, 4);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (300, 20, 1, 5);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (300, 20, 2, 6);"
      "INSERT INTO HeatRegPoint (NUMPOINT, NUMNODE, NBRANCH) VALUES (1, 200, 20);"
      "INSERT INTO HeatRegPoint (NUMPOINT, NUMNODE, NBRANCH) VALUES (2, 100, 10);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (1, 100, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (2, 100, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (3, 200, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (4, 200, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (5, 300, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (6, 300, 1);"
      "INSERT INTO ledge (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE) VALUES (1, 100, 15, 1, 2);"
      "INSERT INTO ledge (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE) VALUES (2, 10, 1, 1, 3);"
      "INSERT INTO ledge (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE) VALUES (3, 10, 2, 4, 2);"
      "INSERT INTO ledge (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE) VALUES (4, 20, 1, 3, 5);"
      "INSERT INTO ledge (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE) VALUES (5, 20, 2, 6, 4);"
      "INSERT INTO ledge (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE) VALUES (6, 300, 3, 5, 6)");
  auto zones = [&] {
    QueryRows rows;
    EXPECT_TRUE(ReadRows(&m_db, "SELECT NUMPOINT FROM lnode ORDER BY LNODE", rows));
    std::vector<long> out;
    for (auto& r : rows) out.push_back(r[0].IsEmpty() ? -1 : AsLong(r[0]));
    return out;
  };
  CMWinVospDlg d;
  Attach(d);
  ASSERT_TRUE(d.ConnectComp(false, false, true));
  // Point 1 numbers what lies beyond it on branch 20, point 2 what lies beyond it on branch 10;
  // the source's own part follows after the highest point.
  EXPECT_EQ(zones(), (std::vector<long>{3, 3, 2, 2, 1, 1}));
  EXPECT_TRUE(d.m_messages.empty());
  // The components are left alone.
  EXPECT_EQ(Value("SELECT count(*) FROM lnode WHERE GLCOMP=1"), 6);
  // A bypass from node 300 back to node 200 joins both zones: the first point's number holds and
  // the merge is reported.
  Run("calc", "INSERT INTO ledge (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE) VALUES (7, 30, 5, 5, 3)");
  ASSERT_TRUE(d.ConnectComp(false, false, true));
  EXPECT_EQ(zones(), (std::vector<long>{3, 3, 1, 1, 1, 1}));
  ASSERT_EQ(d.m_messages.size(), 1u);
  EXPECT_EQ(d.m_messages[0].type, 26);
  EXPECT_EQ(d.m_messages[0].text, CString("Точки регулирования 1 и 2 в одной зоне 1"));
  // Outside the nominal heat regime there are no zones.
  d.nRegime = 2;
  d.m_strCC = "c";
  EXPECT_TRUE(d.ConnectComp(false, false, true));
}

TEST_F(ConnectTest, TimingFileOfTheConnection) {
  Run("calc",
      "INSERT INTO source (NUMNODE, PRIOR, STATEN) VALUES (100, 1, 1);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT) VALUES (100, 1, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (1, 100);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (2, 200);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (1, 1, 2)");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(m_folder.Path().c_str()), 0);
  CMWinVospDlg d;
  Attach(d);
  d.m_bTiming = true;
  bool ok = d.ConnectComp(true, true, false);
  std::ifstream in("TimeConnectComp.out");
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);) {
    // Every line is a key and a time of day.
    size_t dash = line.rfind('-');
    ASSERT_NE(dash, std::string::npos) << line;
    EXPECT_EQ(line.size() - dash - 1, 8u) << line;
    keys.push_back(line.substr(0, dash));
  }
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_TRUE(ok);
  EXPECT_EQ(keys, (std::vector<std::string>{"BegTime", "EndReadLnodeTime", "EndReadLedgeTime", "EndComp",
                                            "EndGLCOMP", "EndTime"}));
}

// A message longer than the message column keeps its beginning in whole characters.
TEST_F(ConnectTest, AnOverlongMessageIsCutToTheColumnInWholeCharacters) {
  CMWinVospDlg d;
  Attach(d);
  std::string text;
  for (int i = 0; i < 300; ++i) text += i % 2 ? "ж" : "z";  // 450 bytes, 300 characters
  d.AddMessage(3, text.c_str(), 5, 254);
  QueryRows rows;
  ASSERT_TRUE(ReadRows(&m_db, "SELECT GLCOMP, MESSTYPE, MESSAGE FROM vosppro", rows));
  ASSERT_EQ(rows.size(), 1u);
  std::string stored = rows[0][2].GetString();
  EXPECT_EQ(stored, text.substr(0, stored.size()));
  EXPECT_EQ(ulm::utf8::Count(stored), 255u);
}

// A message table of a narrower column cuts its messages to that column; a base without the
// regime's message table takes none, and the deletion of all messages (component 0) is refused too.
TEST_F(ConnectTest, MessagesTakeTheirColumnsWidthAndNeedTheirTable) {
  Run("calc", "DROP TABLE vosppro; CREATE TABLE vosppro (GLCOMP INTEGER, MESSLEV BYTE, MESSTYPE SMALLINT, "
              "MESSAGE VARCHAR(12)); DROP TABLE vospproc");
  EXPECT_TRUE(IsVospProTable(&m_db, 1, 1));
  EXPECT_TRUE(AddVospPro(&m_db, 1, 1, 4, 13, 254, "Котельная Южная, узел 7"));
  EXPECT_TRUE(AddVospPro(&m_db, 2, 2, 5, 13, 254, "water"));  // other kinds have one table
  QueryRows rows;
  ASSERT_TRUE(ReadRows(&m_db, "SELECT GLCOMP, MESSTYPE, MESSLEV, MESSAGE FROM vosppro ORDER BY GLCOMP", rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[0][3].GetString()), "Котельная Юж");
  EXPECT_EQ(AsLong(rows[0][1]), 13);
  EXPECT_EQ(AsLong(rows[0][2]), 254);
  EXPECT_FALSE(IsVospProTable(&m_db, 1, 2));
  EXPECT_FALSE(AddVospPro(&m_db, 1, 2, 4, 13, 254, "current"));
  EXPECT_FALSE(DelVospPro(&m_db, 1, 2, 0));
  EXPECT_TRUE(DelVospPro(&m_db, 1, 1, 4));
  EXPECT_EQ(Value("SELECT count(*) FROM vosppro"), 1);
  EXPECT_TRUE(DelVospPro(&m_db, 1, 1, 0));
  EXPECT_EQ(Value("SELECT count(*) FROM vosppro"), 0);
}

// A component is named after its sources as far as whole names fit the base's own name column: a
// name that does not fit is left out and a later shorter one still comes.
TEST_F(ConnectTest, AComponentsNameFitsItsColumn) {
  Run("calc", "DROP TABLE glcomp; CREATE TABLE glcomp (GLCOMP SMALLINT NOT NULL, CALC BYTE, CALCTT BYTE, "
              "NAMECOMP VARCHAR(30), CONSTRAINT PK_glcomp PRIMARY KEY (GLCOMP))");
  Run("calc",
      "INSERT INTO corresp (VIDOBJ, TYPENODE, TYPETOPO) VALUES (1, 1, 1);"
      "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (1, 'Котельная Северная', 1);"
      "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (2, 'Котельная Южная и Западная', 1);"
      "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (3, 'ТЭЦ', 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (1, 1, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (2, 2, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) VALUES (3, 3, 1);"
      "INSERT INTO glcomp (GLCOMP, CALC) VALUES (1, 2)");
  CMWinVospDlg d;
  Attach(d);
  ASSERT_EQ(FillCompNames(&m_db, 1, 1, 5, -1), 1);
  QueryRows rows;
  ASSERT_TRUE(ReadRows(&m_db, "SELECT NAMECOMP FROM glcomp WHERE GLCOMP=1", rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0][0].GetString()), "Котельная Северная,ТЭЦ");
}

TEST_F(ConnectTest, TwoSourcesInOnePartTakeTheFirstPriority) {
  Run("calc",
      "INSERT INTO source (NUMNODE, PRIOR, STATEN) VALUES (100, 2, 1);"
      "INSERT INTO source (NUMNODE, PRIOR, STATEN) VALUES (200, 5, 1);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT) VALUES (100, 1, 1);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT) VALUES (200, 1, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (1, 100);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (2, 200);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (1, 1, 2)");
  CMWinVospDlg d;
  Attach(d);
  ASSERT_TRUE(d.ConnectComp(true, true, false));
  EXPECT_EQ(Value("SELECT GLCOMP FROM lnode WHERE LNODE=2"), 2);
  EXPECT_EQ(Value("SELECT count(*) FROM glcomp WHERE GLCOMP=5"), 0);
}

// The first source of a marked heat component must hold a fixed head (kind 2); one that gives a
// fixed flow is reported for its component, with the name of its node.
TEST_F(ConnectTest, AComponentsFirstSourceWithoutAFixedHeadIsReported) {
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    Run("calc", "DELETE FROM source; DELETE FROM nodext; DELETE FROM node; DELETE FROM lnode; DELETE FROM ledge; "
                "DELETE FROM glcomp; DELETE FROM vosppro");
    Run("calc",
        "INSERT INTO source (NUMNODE, PRIOR, STATEN, WHATK) VALUES (100, 1, 1, " + std::to_string(kind) + ");"
        "INSERT INTO source (NUMNODE, PRIOR, STATEN, WHATK) VALUES (101, 2, 1, 2);"
        "INSERT INTO node (NUMNODE, NAMENODE) VALUES (100, 'Котельная ''Южная''');"
        "INSERT INTO node (NUMNODE, NAMENODE) VALUES (101, 'Котельная 2');"
        "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT) VALUES (100, 1, 1);"
        "INSERT INTO lnode (LNODE, NUMNODE) VALUES (1, 100);"
        "INSERT INTO lnode (LNODE, NUMNODE) VALUES (2, 101);"
        "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (1, 1, 2)");
    CMWinVospDlg d;
    Attach(d);
    ASSERT_TRUE(d.ConnectComp(true, true, false));
    QueryRows rows;
    ASSERT_TRUE(ReadRows(&m_db, "SELECT GLCOMP, MESSAGE FROM vosppro WHERE MESSTYPE=13", rows));
    if (kind == 2) {
      EXPECT_TRUE(rows.empty());
      continue;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(AsLong(rows[0][0]), 1);
    EXPECT_NE(rows[0][1].Find("Котельная 'Южная'"), -1) << rows[0][1].GetString();
  }
}

// A fixed-head node of a water network shares its computed inflow out over the sources and
// consumers to be computed there (kind 2), after the known flows and loads (kind 1).
TEST_F(ConnectTest, FixedHeadLoadsAreSharedOverWhatIsToBeComputed) {
  Run("calc",
      "INSERT INTO lnode (LNODE, NUMNODE, FL, LOAD, GLCOMP) VALUES (1, 100, 2, -20, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, FL, LOAD, GLCOMP) VALUES (2, 200, 2, -12, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE, FL, LOAD, GLCOMP) VALUES (3, 300, 1, 4, 1);"
      // Node 1: one source to compute, a known source of 3 and a consumer with a known load of 5.
      "INSERT INTO source (NUMNODE, LNODE, WHATW, FIXFLOW) VALUES (100, 1, 2, Null);"
      "INSERT INTO source (NUMNODE, LNODE, WHATW, FIXFLOW) VALUES (101, 1, 1, 3);"
      "INSERT INTO comcons (NUMNODE, LNODE, WHATK, LOAD) VALUES (110, 1, 1, 5);"
      // Node 2: no source to compute; a consumer to compute beside one of load 4.
      "INSERT INTO comcons (NUMNODE, LNODE, WHATK, LOAD) VALUES (210, 2, 2, Null);"
      "INSERT INTO comcons (NUMNODE, LNODE, WHATK, LOAD) VALUES (211, 2, 1, 4)");
  CMWinVospDlg d;
  Attach(d);
  d.nSystem = 2;
  EXPECT_EQ(d.DistributeFixedHeadLoads(1), 2);
  EXPECT_EQ(Value("SELECT CALCFLOW FROM source WHERE NUMNODE=100"), -20 + 3 - 5);
  EXPECT_EQ(Value("SELECT count(*) FROM source WHERE CALCFLOW Is Not Null"), 1);
  // rest = -12 - 4 = -16; with no source to compute the consumer takes it all, so that the
  // known load and the computed one carry the node's -12.
  EXPECT_EQ(Value("SELECT CalcLoad FROM comcons WHERE NUMNODE=210"), -16);
  // A heat network has none of this.
  d.nSystem = 1;
  EXPECT_EQ(d.DistributeFixedHeadLoads(1), 0);
}

// A node whose consumers stand in one row per inner edge: only the row to be computed takes the
// computed load; the row of a known load keeps none.
TEST_F(ConnectTest, AKnownConsumerBesideOneToComputeKeepsNoComputedLoad) {
  Run("calc",
      "INSERT INTO lnode (LNODE, NUMNODE, FL, LOAD, GLCOMP) VALUES (2, 200, 2, -12, 1);"
      "INSERT INTO comcons (NUMNODE, NEDGE, LNODE, WHATK, LOAD) VALUES (220, 1, 2, 2, Null);"
      "INSERT INTO comcons (NUMNODE, NEDGE, LNODE, WHATK, LOAD) VALUES (220, 2, 2, 1, 4)");
  CMWinVospDlg d;
  Attach(d);
  d.nSystem = 2;
  EXPECT_EQ(d.DistributeFixedHeadLoads(1), 1);
  EXPECT_EQ(Value("SELECT CalcLoad FROM comcons WHERE NEDGE=1"), -16);
  EXPECT_EQ(Value("SELECT CalcLoad FROM comcons WHERE NEDGE=2"), -999);  // none
}

// The consumers at an outlet node of a water network (one row per inner edge of the node) each
// take the flow their own resistance lets out at the node's head.
TEST_F(ConnectTest, OutletConsumersTakeTheFlowOfTheirOwnResistance) {
  Run("calc",
      "INSERT INTO comcons (NUMNODE, NEDGE, LNODE, WHATK, RES) VALUES (6, 61, 60, 3, 0.2);"
      "INSERT INTO comcons (NUMNODE, NEDGE, LNODE, WHATK, RES) VALUES (6, 62, 60, 3, 0.8);"
      "INSERT INTO comcons (NUMNODE, NEDGE, LNODE, WHATK, RES, CalcLoad) VALUES (6, 63, 60, 3, 0, 5);"
      "INSERT INTO comcons (NUMNODE, NEDGE, LNODE, WHATK, RES) VALUES (7, 71, 70, 3, 0.5)");
  CMWinVospDlg d;
  Attach(d);
  d.nSystem = 2;
  d.m_arr.outletHeads = {{60, 7.2}, {70, -2}};
  ASSERT_TRUE(d.StoreKindResults(&m_db));
  QueryRows rows;
  ASSERT_TRUE(ReadRows(&m_db, "SELECT NEDGE, CalcLoad FROM comcons ORDER BY NEDGE", rows));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NEAR(AsReal(rows[0][1]), 6, 1e-5);   // sqrt(7.2 / 0.2)
  EXPECT_NEAR(AsReal(rows[1][1]), 3, 1e-5);   // sqrt(7.2 / 0.8)
  EXPECT_TRUE(rows[2][1].IsEmpty());          // no resistance: no flow of its own, none kept
  EXPECT_NEAR(AsReal(rows[3][1]), -2, 1e-5);  // a head below zero takes water in
}

TEST_F(ConnectTest, AFailingStatementLeavesTheNumbersAsTheyWere) {
  Run("calc",
      "INSERT INTO source (NUMNODE, PRIOR, STATEN) VALUES (100, 1, 1);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT) VALUES (100, 1, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (1, 100);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (2, 101);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (1, 1, 2)");
  CMWinVospDlg d;
  Attach(d);
  SetFailingStatement("INSERT INTO glcomp");
  EXPECT_FALSE(d.ConnectComp(true, true, false));
  SetFailingStatement(nullptr);
  EXPECT_EQ(m_boxes->Count(), 1u);  // the failure was shown
  m_boxes.reset();
  EXPECT_EQ(Value("SELECT count(*) FROM lnode WHERE GLCOMP Is Not Null"), 0);
  EXPECT_EQ(Value("SELECT count(*) FROM glcomp"), 0);
}

TEST_F(ConnectTest, LeakageIsSpreadOverTheLinksOfSuppliedComponentsByTheirFlow) {
  Run("calc",
      "INSERT INTO source (NUMNODE, PRIOR, STATEN, QPOINT) VALUES (100, 1, 1, 3);"
      "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (100, 1, 1, 1);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (1, 100);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (2, 101);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (3, 102);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (4, 300);"
      "INSERT INTO lnode (LNODE, NUMNODE) VALUES (5, 301);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (1, 1, 2);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (2, 1, 3);"
      "INSERT INTO ledge (NLEDGE, LNODE, ALNODE) VALUES (3, 4, 5);"
      "INSERT INTO comcons (NUMNODE, LNODE, QWATERP, QHW, QHWI) VALUES (101, 2, 1, 1, 0);"
      "INSERT INTO comcons (NUMNODE, LNODE, QWATERP, QHW, QHWI) VALUES (102, 3, 3, 2, 1);"
      "INSERT INTO comcons (NUMNODE, LNODE, QWATERP, QHW, QHWI) VALUES (300, 4, 5, 0, 0);"
      "INSERT INTO consumer (CODCONS, NUMNODE, LOADH, LOADHW) VALUES ('1', 101, 200, 0);"
      "INSERT INTO consumer (CODCONS, NUMNODE, LOADH, LOADHW) VALUES ('2', 102, 250, 50)");
  struct Case {
    int mode;
    float koef;
    double leak101, leak102, leak300;
  };
  // Mode 2: 0.02 x 500 of loads less the 4 the consumers take = 6, in proportion 1 : 3.
  // Mode 1: the source feeds 3, less than the consumers take: nothing to make up.
  for (const Case& c : {Case{2, 0.02f, 1.5, 4.5, 0}, Case{1, 0, 0, 0, 0}}) {
    SCOPED_TRACE(c.mode);
    CMWinVospDlg d;
    Attach(d);
    d.m_nModeLeak = BYTE(c.mode);
    d.m_fKoefLeak = c.koef;
    d.m_fCLeak = 0.5f;
    ASSERT_TRUE(d.ConnectComp(true, true, false));
    QueryRows rows;
    ASSERT_TRUE(ReadRows(&m_db, "SELECT QLEAK FROM comcons ORDER BY NUMNODE", rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(AsReal(rows[0][0]), c.leak101, 1e-4);
    EXPECT_NEAR(AsReal(rows[1][0]), c.leak102, 1e-4);
    EXPECT_NEAR(AsReal(rows[2][0]), c.leak300, 1e-4);
    // The loads carried onto the nodes include half of the leakage on the supply side.
    ASSERT_TRUE(ReadRows(&m_db, "SELECT LOAD FROM lnode WHERE LNODE=2", rows));
    EXPECT_NEAR(AsReal(rows[0][0]), 1 + 0.5 * c.leak101, 1e-4);
  }
}

TEST_F(ConnectTest, ASecondProcessIsRefusedTheLockUntilTheHolderEnds) {
  CMWinVospDlg d;
  Attach(d);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The holder: takes the lock for forming and waits to be killed.
    CVospLck lock;
    bool ok = lock.Init(nullptr, &m_db) && lock.Lock(1);
    char c = ok ? '1' : '0';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    for (;;) pause();
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, '1');
  CVospLck lock;
  ASSERT_TRUE(lock.Init(&d, &m_db));
  EXPECT_EQ(lock.Kind(), 2);
  EXPECT_FALSE(lock.Lock(2));
  // The refusal names the holder's operation.
  EXPECT_NE(std::string(lock.RefusalText().GetString()).find("(операция 1)"), std::string::npos)
      << lock.RefusalText().GetString();
  EXPECT_FALSE(d.ConnectComp(true, true, false));
  // A holder that ends without releasing blocks nobody.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(lock.Lock(2));
  lock.Unlock();
  close(ready[0]);
  close(ready[1]);
  m_boxes.reset();
}

}  // namespace
