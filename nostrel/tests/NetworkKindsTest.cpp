// Every kind of network through the calculation: a small network of each kind, worked by hand, is
// laid into the demo town's bases in place of its heat network, formed, connected and calculated
// through the library and the real solver program, and its stored results are compared with the
// hand values: a water ring fed by a pump with an outlet consumer, a gas pair across a regulator
// station (two pressure zones, the low one feeding the medium one through the cascade), a sewer
// reach whose first pipe runs half full, and an electric feeder of two lines.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "CalcCommand.h"
#include "DemoCurBases.h"
#include "nostrel/Nostrel.h"
#include "nostrel/Localiz.h"
#include "nostrel/Paths.h"
#include "semvolt/CurBases.h"
#include "testing/ProgramPath.h"
#include "testing/TempFolder.h"

namespace {

// Node types of the test's networks, by topological type.
enum { TpSource = 901, TpSimple, TpConsumer, TpStation, TpFixedHead, TpFictSource };

class NetworkKindsTest : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    m_path = std::make_unique<ulm::testing::ScopedEnvironment>(
        "PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str());
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    // The heat network and its graph go; the bases keep their tables.
    for (const char* t :
         {"node", "branch", "nodext", "site", "edge", "valve", "source", "consumer", "regulat", "pstation",
          "pump", "pgroup", "stateqp", "fixnode", "compar", "HeatRegPoint"})
      ASSERT_TRUE(Db(demotest::Net).Execute(std::string("DELETE FROM ") + t)) << t;
    for (const char* t : {"lnode", "lnodec", "ledge", "ledgec", "glcomp", "glcompc", "comcons", "vosppro"})
      ASSERT_TRUE(Db(demotest::Calc).Execute(std::string("DELETE FROM ") + t)) << t;
    const int topo[][2] = {{TpSource, 1}, {TpSimple, 6}, {TpConsumer, 5}, {TpStation, 4}, {TpFixedHead, 7}};
    for (auto& t : topo)
      City("INSERT INTO corresp (VIDOBJ, TYPENODE, TNAMNODE, TYPETOPO, FICT) VALUES (3, " +
           std::to_string(t[0]) + ", 'kind " + std::to_string(t[1]) + "', " + std::to_string(t[1]) + ", 0)");
    City("INSERT INTO corresp (VIDOBJ, TYPENODE, TNAMNODE, TYPETOPO, FICT) VALUES (3, " +
         std::to_string(TpFictSource) + ", 'fictitious source', 1, 1)");
  }
  void TearDown() override {
    DemoCurBasesTest::TearDown();
    m_path.reset();
  }
  void Net(const std::string& sql) {
    ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql << Db(demotest::Net).Error();
  }
  void City(const std::string& sql) {
    ASSERT_TRUE(Db(demotest::City).Execute(sql)) << sql << Db(demotest::City).Error();
  }
  void Node(int n, int type, double height = 0) {
    Net("INSERT INTO node (NUMNODE, NAMENODE, TYPENODE, INDNODE, GEOHNODE) VALUES (" + std::to_string(n) +
        ", 'N" + std::to_string(n) + "', " + std::to_string(type) + ", 1, " + Num(height) + ")");
  }
  // A branch from node a to node b on a line (0: a network of one line), each end with its
  // invert level; the branch's ends are numbered at each node in the order they come.
  void Branch(int nb, int a, int b, int line = 0, double levelA = 0, double levelB = 0) {
    if (!m_branches.count(nb))
      Net("INSERT INTO branch (NBRANCH, NUMNODE, ANUMNODE) VALUES (" + std::to_string(nb) + ", " +
          std::to_string(a) + ", " + std::to_string(b) + ")");
    m_branches[nb] = true;
    for (auto [node, level] : {std::pair<int, double>{a, levelA}, {b, levelB}})
      Net("INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, NLINE, GEODH) VALUES (" + std::to_string(node) +
          ", " + std::to_string(nb) + ", " + std::to_string(++m_ends[node]) + ", " +
          (line ? std::to_string(line) : "Null") + ", " + Num(level) + ")");
  }
  // A pipe section of a branch with its columns.
  void Site(int nb, int nsite, const std::string& columns, const std::string& values) {
    Net("INSERT INTO site (NBRANCH, TFB, NSITE, " + columns + ") VALUES (" + std::to_string(nb) + ", 1, " +
        std::to_string(nsite) + ", " + values + ")");
  }
  static std::string Num(double v) {
    char text[64];
    snprintf(text, sizeof text, "%.17g", v);
    return text;
  }
  void Compar(const std::string& columns = "", const std::string& values = "") {
    Net("INSERT INTO compar (DH, DQ, NIT, RESZERO" + columns + ") VALUES (0.00001, 0.00001, 2000, 1e-8" +
        values + ")");
  }
  // The whole network formed, connected and calculated.
  void Calculate(int system) {
    ASSERT_EQ(VospraForm(system, 0, true), 0);
    EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM glcomp WHERE GLCOMP>0 AND CALC<>2"), 0)
        << Messages();
  }
  // The cascade on: the setting is read when the bases are opened.
  void CascadeOn() {
    std::ofstream(town + "/city3/gengen.ini", std::ios::app) << "HydroCascad=1\n";
    DoneCurBases();
    OpenCurBases();
  }
  std::string Messages() {
    std::string out;
    for (auto& r : Query(demotest::Calc, "SELECT GLCOMP, MESSTYPE, MESSAGE FROM vosppro"))
      out += r[0] + " " + r[1] + " " + r[2] + "\n";
    return out;
  }
  double Value(int group, const std::string& sql) {
    auto rows = Query(group, sql);
    EXPECT_EQ(rows.size(), 1u) << sql;
    return rows.size() == 1 && !rows[0][0].empty() ? std::stod(rows[0][0]) : NAN;
  }
  // The stored head, load and kind of a network node's calculation node.
  double Head(int node) {
    return Value(demotest::Calc, "SELECT HEAD FROM lnode WHERE NUMNODE=" + std::to_string(node));
  }
  double Load(int node) {
    return Value(demotest::Calc, "SELECT LOAD FROM lnode WHERE NUMNODE=" + std::to_string(node));
  }
  // The flow of a branch's edge (on a line), positive from its lower calculation node.
  double Flow(int nb, int line = 0) {
    return Value(demotest::Calc, "SELECT FLOW FROM ledge WHERE FLAGB=0 AND NBRANCH=" + std::to_string(nb) +
                                     (line ? " AND NLINE=" + std::to_string(line) : ""));
  }
  // The flow of a branch from node a towards node b.
  double FlowFrom(int nb, int a) {
    auto rows = Query(
        demotest::Calc,
        "SELECT e.FLOW, l.NUMNODE FROM ledge AS e INNER JOIN lnode AS l ON e.LNODE=l.LNODE WHERE e.FLAGB=0 "
        "AND e.NBRANCH=" +
            std::to_string(nb));
    EXPECT_EQ(rows.size(), 1u);
    if (rows.size() != 1) return NAN;
    double q = std::stod(rows[0][0]);
    return rows[0][1] == std::to_string(a) ? q : -q;
  }
  // The graph as the forming gives it: every edge by the network nodes of its ends, branch, line,
  // kind, resistances and exponent; every calculation node by its network node, kind, the load of a
  // load node, the head of a fixed-head node and the resistance of the others (the rest are results).
  std::multiset<std::string> Graph() {
    std::multiset<std::string> out;
    for (auto& r : Query(demotest::Calc,
                         "SELECT l1.NUMNODE, l2.NUMNODE, e.NBRANCH, e.NLINE, e.FLAGB, e.RES, e.RESL, e.RESM, e.RESH, "
                         "e.RESFL, e.RESFM, e.RESFH, e.QLEL, e.QLEM, e.QLEH, e.DEGR FROM (ledge e INNER JOIN lnode l1 "
                         "ON e.LNODE=l1.LNODE) INNER JOIN lnode l2 ON e.ALNODE=l2.LNODE")) {
      std::string row = "edge " + std::min(r[0], r[1]) + "-" + std::max(r[0], r[1]);
      for (size_t i = 2; i < r.size(); ++i) row += "/" + r[i];
      out.insert(row);
    }
    for (auto& r : Query(demotest::Calc, "SELECT NUMNODE, FL, Round(LOAD, 4), Round(HEAD, 6), RES FROM lnode"))
      out.insert("node " + r[0] + "/" + r[1] + "/" + (r[1] == "1" ? r[2] : "") + "/" + (r[1] == "2" ? r[3] : "") +
                 "/" + (r[1] == "1" ? "" : r[4]));
    return out;
  }
  // Each node formed alone (command D) after the whole network leaves the graph of the whole.
  void ExpectEachNodeFormsAsTheWhole(int system) {
    auto whole = Graph();
    for (auto& n : Query(demotest::Net, "SELECT NUMNODE FROM node ORDER BY NUMNODE")) {
      SCOPED_TRACE("node " + n[0]);
      EXPECT_EQ(VospraNode(std::stol(n[0]), system, 1), 1) << Messages();
      auto alone = Graph();
      std::vector<std::string> lost, gained;
      std::set_difference(whole.begin(), whole.end(), alone.begin(), alone.end(), std::back_inserter(lost));
      std::set_difference(alone.begin(), alone.end(), whole.begin(), whole.end(), std::back_inserter(gained));
      EXPECT_EQ(lost, std::vector<std::string>());
      EXPECT_EQ(gained, std::vector<std::string>());
    }
  }
  std::unique_ptr<ulm::testing::ScopedEnvironment> m_path;
  std::map<int, int> m_ends;
  std::map<int, bool> m_branches;
};

// Water: a reservoir (20 m) feeds a pump station (40 m at no flow, 0.001·Q² less with flow); behind
// it a ring A–B–C with a load of 100 m³/h at C, and an outlet consumer of resistance 0.2 beside the
// station. The pipe to the ring is of a kind whose law has the exponent 1.852.
TEST_F(NetworkKindsTest, AWaterRingWithAPumpAndAnOutlet) {
  Compar(", REGIME", ", 1");
  Net("INSERT INTO ff (NFORMMAT, NAMEFF, DEGR) VALUES (1, 'steel', 2)");
  Net("INSERT INTO ff (NFORMMAT, NAMEFF, DEGR) VALUES (2, 'old cast iron', 1.852)");
  Node(1, TpSource);
  Node(2, TpStation);
  Node(3, TpSimple);
  Node(4, TpSimple);
  Node(5, TpConsumer);
  Node(6, TpConsumer);
  Net("INSERT INTO source (NUMNODE, PRIOR, WHATW, FIXPRESS) VALUES (1, 1, 2, 20)");
  Net("INSERT INTO pstation (NUMNODE, INPUT) VALUES (2, 1)");
  Net("INSERT INTO pgroup (NUMNODE, NGROUP, HF, SF, BET, QMIN, QMAX, TYPCONTR) VALUES (2, 1, 40, 0.001, 2, "
      "0, 1000, 1)");
  Net("INSERT INTO pump (NUMNODE, NUMPUMP, NGROUP, NAMOBJ) VALUES (2, 1, 1, 'H1')");
  Net("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC, STATEN, IDMEAS) VALUES (9, 2, 10, 'H1', "
      "1, 1, 1)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK) VALUES ('C5', 5, 100, 1)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, WHATK, RES) VALUES ('O6', 6, 3, 0.2)");
  const double r0 = 1e-4, r5 = 2e-3, r1 = 1e-3, r2 = 2e-3, r3 = 4e-3, r4 = 1e-3, ro = 0.2;
  struct {
    int nb, a, b, kind;
    double res;
  } pipes[] = {{1, 1, 2, 1, r0}, {2, 2, 3, 2, r5}, {3, 3, 4, 1, r1},
               {4, 4, 5, 1, r2}, {5, 3, 5, 1, r3}, {6, 2, 6, 1, r4}};
  for (auto& p : pipes) {
    Branch(p.nb, p.a, p.b);
    Site(p.nb, 1, "RES, NFORMMAT", Num(p.res) + ", " + std::to_string(p.kind));
  }
  Calculate(2);

  // By hand. The station's outlet holds 20 - r0·Q² + 40 - 0.001·Q² with Q = 100 + q, the outlet's
  // flow q; the outlet's pipe and the outlet lose (r4 + ro)·q² of it.
  const double a = 0.001 + r0, c = r4 + ro;
  const double A = a + c, B = 200 * a, C = a * 1e4 - 60;
  const double q = (-B + std::sqrt(B * B - 4 * A * C)) / (2 * A);
  const double total = 100 + q, hOut = 60 - a * total * total;
  // The ring: the direct pipe A–C and the way A–B–C share the 100 m³/h by their resistances.
  const double q3 = 100 / (1 + std::sqrt(r3 / (r1 + r2))), q12 = 100 - q3;
  const double hA = hOut - r5 * std::pow(100, 1.852);
  EXPECT_NEAR(FlowFrom(6, 2), q, 1e-3);
  EXPECT_NEAR(Load(6), q, 1e-3);
  EXPECT_NEAR(Head(6), ro * q * q, 1e-3);
  // The outlet consumer's computed load is its own flow at that head (its resistance taken as given).
  EXPECT_NEAR(Value(demotest::Calc, "SELECT CalcLoad FROM comcons WHERE NUMNODE=6"), q, 1e-3);
  EXPECT_NEAR(FlowFrom(1, 1), total, 1e-3);
  EXPECT_NEAR(Load(1), -total, 1e-3);
  EXPECT_NEAR(Value(demotest::Net, "SELECT CALCFLOW FROM source WHERE NUMNODE=1"), -total, 1e-3);
  EXPECT_NEAR(FlowFrom(2, 2), 100, 1e-3);
  EXPECT_NEAR(FlowFrom(5, 3), q3, 1e-3);
  EXPECT_NEAR(FlowFrom(3, 3), q12, 1e-3);
  EXPECT_NEAR(FlowFrom(4, 4), q12, 1e-3);
  EXPECT_NEAR(Head(3), hA, 1e-3);
  EXPECT_NEAR(Head(4), hA - r1 * q12 * q12, 1e-3);
  EXPECT_NEAR(Head(5), hA - r3 * q3 * q3, 1e-3);
  EXPECT_NEAR(Value(demotest::Net, "SELECT HCALCC FROM pstation WHERE NUMNODE=2"), 40 - 0.001 * total * total,
              1e-3);
  EXPECT_NEAR(Value(demotest::Net, "SELECT QCALCC FROM pstation WHERE NUMNODE=2"), total, 1e-3);
  ExpectEachNodeFormsAsTheWhole(2);
}

// The consumers' rows of the calculation: one a node with consumers (loads summed, the largest
// type but 3 when all are outlets, outlets' resistances in parallel), one of no load (type 1) for a
// consumer node without consumers, and a consumer whose node is gone is detached from it.
TEST_F(NetworkKindsTest, ConsumerRowsOfEveryNodeAndNoneOfAGoneNode) {
  Node(1, TpConsumer);
  Node(2, TpConsumer);
  Node(3, TpConsumer);
  Node(4, TpSimple);
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK, RES) VALUES ('A', 1, 10, 1, 0)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK, RES) VALUES ('B', 1, 5, 2, -1)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK, RES) VALUES ('C', 2, 0, 3, 4)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK, RES) VALUES ('D', 2, 0, 3, 4)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK, RES) VALUES ('E', 99, 7, 1, 0)");
  ASSERT_TRUE(FormCom(-1, 2));
  auto rows = Query(demotest::Calc, "SELECT NUMNODE, LOAD, WHATK, RES FROM comcons ORDER BY NUMNODE");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "15", "2", "0"}));
  EXPECT_EQ(rows[1][0], "2");
  EXPECT_EQ(rows[1][2], "3");
  EXPECT_NEAR(std::stod(rows[1][3]), 1, 1e-6);  // two outlets of 4: 1/(1/2 + 1/2)²
  EXPECT_EQ(rows[2], (std::vector<std::string>{"3", "0", "1", "0"}));
  EXPECT_EQ(Query(demotest::Net, "SELECT NUMNODE FROM consumer WHERE CODCONS='E'")[0][0], "");
}

// Loads a base gives per calculation node in its table NodeLoad come after the consumers': a water
// source of 20 m feeds a simple node and behind it a consumer of 10 m³/h; NodeLoad gives the simple
// node 5 m³/h, which the next forming carries into the calculation.
TEST_F(NetworkKindsTest, LoadsOfNodeLoadComeAfterTheConsumers) {
  Compar(", REGIME", ", 1");
  Node(1, TpSource);
  Node(2, TpSimple);
  Node(3, TpConsumer);
  Net("INSERT INTO source (NUMNODE, PRIOR, WHATW, FIXPRESS) VALUES (1, 1, 2, 20)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK) VALUES ('C3', 3, 10, 1)");
  Branch(1, 1, 2);
  Site(1, 1, "RES", "0.01");
  Branch(2, 2, 3);
  Site(2, 1, "RES", "0.02");
  Calculate(2);
  EXPECT_NEAR(FlowFrom(1, 1), 10, 1e-3);
  long lnode = long(Value(demotest::Calc, "SELECT LNODE FROM lnode WHERE NUMNODE=2"));
  Net("CREATE TABLE NodeLoad (LNODE long, LOAD float, HKNOWN float, WHATK long, RES float)");
  Net("INSERT INTO NodeLoad (LNODE, LOAD, WHATK, RES) VALUES (" + std::to_string(lnode) + ", 5, 1, 0)");
  Calculate(2);
  ASSERT_EQ(long(Value(demotest::Calc, "SELECT LNODE FROM lnode WHERE NUMNODE=2")), lnode);
  EXPECT_NEAR(Load(2), 5, 1e-3);
  EXPECT_NEAR(Load(3), 10, 1e-3);
  EXPECT_NEAR(FlowFrom(1, 1), 15, 1e-3);
  EXPECT_NEAR(Head(3), 20 - 0.01 * 15 * 15 - 0.02 * 10 * 10, 1e-3);
}

// Water: two pump stations in a row feed a load of 100 m³/h. The first station's regulator is of
// an object kind the calculation does not solve, so the station stands by its pumps alone: no
// regulator edge is looked for and both stations get their heads and flows.
TEST_F(NetworkKindsTest, AStationsRegulatorOfAnotherKindLeavesEveryStationItsResults) {
  Compar(", REGIME", ", 1");
  Node(1, TpSource);
  Node(2, TpStation);
  Node(3, TpStation);
  Node(4, TpConsumer);
  Net("INSERT INTO source (NUMNODE, PRIOR, WHATW, FIXPRESS) VALUES (1, 1, 2, 20)");
  for (int st : {2, 3}) {
    const std::string n = std::to_string(st);
    Net("INSERT INTO pstation (NUMNODE, INPUT) VALUES (" + n + ", " + std::to_string(st - 1) + ")");
    Net("INSERT INTO pgroup (NUMNODE, NGROUP, HF, SF, BET, QMIN, QMAX, TYPCONTR) VALUES (" + n +
        ", 1, 40, 0.001, 2, 0, 1000, 1)");
    Net("INSERT INTO pump (NUMNODE, NUMPUMP, NGROUP, NAMOBJ) VALUES (" + n + ", 1, 1, 'H" + n + "')");
    Net("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC, STATEN, IDMEAS) VALUES (9, " + n +
        ", 10, 'H" + n + "', 1, 1, 1)");
  }
  Net("INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, MODEREG, REGVAL, TYPOBJREG, TYPREG) VALUES (2, 90000, "
      "'R2', 3, 50, 2, 3)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK) VALUES ('C4', 4, 100, 1)");
  for (int nb : {1, 2, 3}) {
    Branch(nb, nb, nb + 1);
    Site(nb, 1, "RES, NFORMMAT", "0.0001, 1");
  }
  Net("INSERT INTO ff (NFORMMAT, NAMEFF, DEGR) VALUES (1, 'steel', 2)");
  Calculate(2);
  for (int st : {2, 3}) {
    SCOPED_TRACE(st);
    const std::string n = std::to_string(st);
    EXPECT_NEAR(Value(demotest::Net, "SELECT QCALCC FROM pstation WHERE NUMNODE=" + n), 100, 1e-3);
    EXPECT_NEAR(Value(demotest::Net, "SELECT HCALCC FROM pstation WHERE NUMNODE=" + n), 40 - 0.001 * 100 * 100,
                1e-3);
  }
  // The regulator the calculation did not solve keeps what it held.
  EXPECT_TRUE(Query(demotest::Net, "SELECT RESREGC FROM regulat WHERE NEDGE=90000")[0][0].empty());
}

// Gas: a medium-pressure source (30 m of water, 0.294 MPa) feeds a regulator station, drawn as a
// consumer of the medium network whose load is what the low-pressure source behind it (0.3 m,
// 2.9 kPa) delivers; that source feeds a consumer of 50 m³/h. The cascade calculates the low
// network first, gives its flow to the station's consumer and then calculates the medium network.
// Each pipe has other resistances in the other zones, so a wrong zone shows.
TEST_F(NetworkKindsTest, AGasPairAcrossARegulatorStation) {
  CascadeOn();
  Compar();
  Node(1, TpSource, 140);
  Node(2, TpConsumer, 150);
  Node(3, TpSource, 150);
  Node(4, TpConsumer, 120);
  Net("INSERT INTO source (NUMNODE, PRIOR, WHATOUT, POUT, STATEC) VALUES (1, 1, 2, 30, 1)");
  Net("INSERT INTO source (NUMNODE, PRIOR, WHATOUT, POUT, STATEC, CODCONS) VALUES (3, 2, 2, 0.3, 1, 'REG')");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK) VALUES ('REG', 2, 0, 1)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK) VALUES ('C4', 4, 50, 1)");
  Branch(1, 1, 2);
  Branch(2, 3, 4);
  const std::string zones = "RESL, RESM, RESH, RESFL, RESFM, RESFH, QLEL, QLEM, QLEH";
  Site(1, 1, zones, "1, 1e-6, 1e-8, 1, 1e-7, 1e-9, 1, 5, 7");
  Site(2, 1, zones, "0.1, 1e-3, 1e-5, 0.01, 1e-4, 1e-6, 5, 6, 7");
  Calculate(3);

  // The gas law loses (R·|Q|^0.75·(|Q| + g)^0.25 + E·|Q|)·Q.
  auto loss = [](double r, double e, double g, double q) {
    return (r * std::pow(q, 0.75) * std::pow(q + g, 0.25) + e * q) * q;
  };
  // Low pressure: pascals, the zone's columns as they are.
  const double low = (0.3 * 9800 - loss(0.1, 0.01, 5, 50)) / 9800;
  // Medium pressure: squares of the pressure scaled by 100 (0.0098 MPa a metre), resistances by
  // 100², the flow value as it is.
  const double p2 = std::pow(30 * 100 * 0.0098, 2) - loss(1e-6 * 1e4, 1e-7 * 1e4, 5, 50);
  const double medium = std::sqrt(p2) / 100 / 0.0098;
  EXPECT_NEAR(Head(4), low, 1e-5);
  EXPECT_NEAR(Head(2), medium, 1e-3);
  EXPECT_NEAR(Head(1), 30, 1e-5);
  EXPECT_NEAR(Head(3), 0.3, 1e-6);
  for (int nb : {1, 2}) EXPECT_NEAR(Flow(nb), 50, 1e-3) << nb;
  EXPECT_NEAR(Load(1), -50, 1e-3);
  EXPECT_NEAR(Load(3), -50, 1e-3);
  EXPECT_NEAR(Load(2), 50, 1e-3);
  // The station's consumer took the low network's flow; each source its computed flow.
  EXPECT_NEAR(Value(demotest::Net, "SELECT QCASCAD FROM consumer WHERE CODCONS='REG'"), 50, 1e-3);
  EXPECT_NEAR(Value(demotest::Net, "SELECT LOAD FROM consumer WHERE CODCONS='REG'"), 50, 1e-3);
  for (int n : {1, 3})
    EXPECT_NEAR(Value(demotest::Net, "SELECT CALCFLOW FROM source WHERE NUMNODE=" + std::to_string(n)), -50,
                1e-3);
  // The components are of the zones of their sources.
  EXPECT_EQ(Count(demotest::Calc,
                  "SELECT g.GASTYPE FROM glcomp AS g INNER JOIN lnode AS l ON g.GLCOMP=l.GLCOMP "
                  "WHERE l.NUMNODE=1"),
            2);
  EXPECT_EQ(Count(demotest::Calc,
                  "SELECT g.GASTYPE FROM glcomp AS g INNER JOIN lnode AS l ON g.GLCOMP=l.GLCOMP "
                  "WHERE l.NUMNODE=3"),
            3);
  // The path search weighs each gas pipe by the resistance of its component's pressure level.
  for (auto& g : Query(demotest::Calc, "SELECT GLCOMP, GASTYPE FROM glcomp WHERE GLCOMP>0")) {
    std::vector<VOSPRAPATHEDGE> edges;
    ASSERT_TRUE(ReadVospraPath(GetCurDB(4), 3, 1, std::stoi(g[0]), edges));
    const char* column = g[1] == "1" ? "RESH" : g[1] == "2" ? "RESM" : "RESL";
    int pipes = 0;
    for (auto& e : edges) {
      if (e.FLAGB != 0) continue;
      ++pipes;
      EXPECT_NEAR(e.GetWeight(1), Value(demotest::Calc, std::string("SELECT ") + column +
                                                            " FROM ledge WHERE NLEDGE=" + std::to_string(e.NLEDGE)),
                  1e-12);
      EXPECT_GT(e.GetWeight(1), 0);
    }
    EXPECT_EQ(pipes, 1) << g[0];
  }
  // An edit of a source's outlet pressure reaches its calculation node as that pressure.
  Net("UPDATE source SET POUT=35 WHERE NUMNODE=1");
  ASSERT_EQ(EdSourceGlcomp2(1, false, 3, 1), 1);
  EXPECT_NEAR(Head(1), 35, 1e-5);
  EXPECT_EQ(Count(demotest::Calc, "SELECT FL FROM lnode WHERE NUMNODE=1"), 2);
  ExpectEachNodeFormsAsTheWhole(3);
}

// Sewerage: a pumped inflow at a manhole 10 m high runs through a pipe of 300 mm falling 0.5 m over
// 100 m, then through one falling 0.2 m over 50 m to an outfall held at its level. The inflow is
// the flow of the first pipe half full: a wetted half-circle of hydraulic radius D/4.
TEST_F(NetworkKindsTest, ASewerReachWhoseFirstPipeRunsHalfFull) {
  Compar();
  const double d = 0.3, i = 0.005, r = d / 4;
  const double v = 71.4 * std::pow(r, 0.666 - 0.014 * std::sqrt(r)) * std::sqrt(i);
  const double q = v * d * d / 8 * M_PI * 3600;  // m³/h
  Node(1, TpSource, 10);
  Node(2, TpSimple, 9.5);
  Node(3, TpFixedHead, 9.3);
  Net("INSERT INTO source (NUMNODE, PRIOR, WHATW, FIXFLOW, ISNAP) VALUES (1, 1, 1, " + Num(q) + ", 1)");
  Net("INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (3, 0)");
  Branch(1, 1, 2, 0, 10, 9.5);
  Branch(2, 2, 3, 0, 9.5, 9.3);
  const double r1 = 1e-5, r2 = 2e-5;
  Site(1, 1, "DIAM, LENGTH, RES", "300, 100, " + Num(r1));
  Site(2, 1, "DIAM, LENGTH, RES", "300, 50, " + Num(r2));
  Calculate(4);

  EXPECT_NEAR(FlowFrom(1, 1), q, 1e-3);
  EXPECT_NEAR(FlowFrom(2, 2), q, 1e-3);
  EXPECT_NEAR(Load(1), -q, 1e-3);
  EXPECT_NEAR(Load(3), q, 1e-3);
  EXPECT_NEAR(Head(3), 0, 1e-6);
  EXPECT_NEAR(Head(2), 9.3 + r2 * q * q - 9.5, 1e-4);
  EXPECT_NEAR(Head(1), 9.3 + (r1 + r2) * q * q - 10, 1e-4);
  // The pipes' velocity and filling: the first half full at v; the second, flatter, fuller and slower.
  // (The solver's input carries six significant digits of the inflow.)
  EXPECT_NEAR(Value(demotest::Net, "SELECT INFILL FROM site WHERE NBRANCH=1"), 0.5, 1e-5);
  EXPECT_NEAR(Value(demotest::Net, "SELECT VELOCITY FROM site WHERE NBRANCH=1"), v, 1e-5);
  double filling2 = Value(demotest::Net, "SELECT INFILL FROM site WHERE NBRANCH=2");
  EXPECT_GT(filling2, 0.5);
  EXPECT_LT(filling2, 1);
  double v2 = Value(demotest::Net, "SELECT VELOCITY FROM site WHERE NBRANCH=2");
  EXPECT_GT(v2, 0);
  EXPECT_LT(v2, v);
  EXPECT_EQ(Count(demotest::Calc, "SELECT SEWTYPE FROM glcomp WHERE GLCOMP=1"), 1);
  ExpectEachNodeFormsAsTheWhole(4);
}

// Electric: a source of 400 V feeds a consumer of 50 kW (voltage class 1) over two lines of one
// branch (0.02 and 0.03 Ω); from it one line of 0.05 Ω feeds a consumer of 20 kW of the first
// voltage class, whose values the calculation takes as phase values (× 0.5773672) and back
// (load × 1.732); a consumer node without consumers hangs on the first. The laws are linear: a line
// loses R·I volts. Heights do not count.
TEST_F(NetworkKindsTest, AnElectricFeederOfTwoLines) {
  Compar(", EREGIME, EREGIME2", ", 1, 1");
  Net("INSERT INTO cnvolt (CODV, VOLT) VALUES (0, 400)");
  Net("INSERT INTO cnvolt (CODV, VOLT) VALUES (1, 400)");
  Node(1, TpSource, 100);
  Node(2, TpConsumer, 120);
  Node(3, TpConsumer, 90);
  Net("INSERT INTO source (NUMNODE, PRIOR, VOLT, STATEC) VALUES (1, 1, 400, 1)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOADEL, VOLTNOM, WHATK) VALUES ('C2', 2, 50, 1, 1)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOADEL, VOLTNOM, WHATK) VALUES ('C3', 3, 20, 0, 1)");
  Branch(1, 1, 2, 1);
  Branch(1, 1, 2, 2);
  Branch(2, 2, 3, 1);
  Site(1, 1, "NLINE, RES", "1, 0.02");
  Site(1, 2, "NLINE, RES", "2, 0.03");
  Site(2, 1, "NLINE, RES", "1, 0.05");
  // A consumer node without consumers behind node 2 carries no current and has no voltage class:
  // its voltage is the line's.
  Node(4, TpConsumer);
  Branch(3, 2, 4, 1);
  Site(3, 1, "NLINE, RES", "1, 0.05");
  Calculate(5);

  const double phase = 0.5773672, line = 1.732;
  const double i2 = 50000 / (400 * std::sqrt(3.0)), i3 = 20000 / (400 * std::sqrt(3.0)) * phase;
  const double total = i2 + i3;
  const double u2 = 400 - 0.02 * 0.6 * total, u3 = u2 - 0.05 * i3;
  EXPECT_NEAR(Flow(1, 1), 0.6 * total, 1e-3);
  EXPECT_NEAR(Flow(1, 2), 0.4 * total, 1e-3);
  EXPECT_NEAR(Head(1), 400, 1e-4);
  EXPECT_NEAR(Load(1), -total, 1e-3);
  EXPECT_NEAR(Value(demotest::Net, "SELECT CALCFLOW FROM source WHERE NUMNODE=1"), -total, 1e-3);
  EXPECT_NEAR(Head(2), u2, 1e-4);
  EXPECT_NEAR(Load(2), i2, 1e-3);
  EXPECT_NEAR(Head(3), u3 * phase, 1e-4);
  EXPECT_NEAR(Load(3), i3 * line, 1e-3);
  EXPECT_NEAR(Flow(2, 1), i3 * phase, 1e-3);
  EXPECT_NEAR(Head(4), u2, 1e-4);
  EXPECT_NEAR(Flow(3, 1), 0, 1e-6);
  EXPECT_EQ(Count(demotest::Calc, "SELECT ELTYPE FROM glcomp WHERE GLCOMP=1"), 2);
  ExpectEachNodeFormsAsTheWhole(5);
}

// A branch of two lines: each line's edge weighs its own length, and a path over the second line,
// copied into a comparison base (here the same base), keeps that line's edge.
TEST_F(NetworkKindsTest, EachLineOfABranchIsItsOwnEdgeOfAPath) {
  Compar(", EREGIME, EREGIME2", ", 1, 1");
  Net("INSERT INTO cnvolt (CODV, VOLT) VALUES (0, 400)");
  Node(1, TpSource);
  Node(2, TpConsumer);
  Net("INSERT INTO source (NUMNODE, PRIOR, VOLT, STATEC) VALUES (1, 1, 400, 1)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOADEL, VOLTNOM, WHATK) VALUES ('C2', 2, 50, 0, 1)");
  Branch(1, 1, 2, 1);
  Branch(1, 1, 2, 2);
  Site(1, 1, "NLINE, RES, LENGTH", "1, 0.02, 10");
  Site(1, 2, "NLINE, RES, LENGTH", "2, 0.03, 30");
  Calculate(5);
  // Each line weighs its own length by the criterion of lengths.
  std::vector<VOSPRAPATHEDGE> edges;
  ASSERT_TRUE(ReadVospraPath(GetCurDB(4), 5, 1, 1, edges));
  std::map<std::string, double> lengths;
  for (auto& e : edges)
    if (e.NBRANCH == 1) lengths[Query(demotest::Calc, "SELECT NLINE FROM ledge WHERE NLEDGE=" + std::to_string(e.NLEDGE))[0][0]] = e.GetWeight(3);
  EXPECT_EQ(lengths, (std::map<std::string, double>{{"1", 10}, {"2", 30}}));
  auto one = [&](const std::string& sql) {
    auto rows = Query(demotest::Calc, sql);
    EXPECT_EQ(rows.size(), 1u) << sql;
    return rows.size() == 1 ? rows[0][0] : std::string("?");
  };
  std::string a = one("SELECT LNODE FROM lnode WHERE NUMNODE=1"), b = one("SELECT LNODE FROM lnode WHERE NUMNODE=2");
  std::string second = one("SELECT NLEDGE FROM ledge WHERE NBRANCH=1 AND NLINE=2");
  ASSERT_TRUE(Db(demotest::Calc).Execute("INSERT INTO pathname (NUMPATH, NAMEPATH, MODEPATH, PERSON) VALUES (1, 'p', 1, 1)"));
  demo::Rows path = {{"1", "3", a}, {"1", "0", second}, {"2", "3", b}};
  for (auto& r : path)
    ASSERT_TRUE(Db(demotest::Calc).Execute("INSERT INTO pathobj (NUMPATH, USEORDER, VIDOBJ, NUM) VALUES (1, " + r[0] +
                                           ", " + r[1] + ", " + r[2] + ")"));
  EXPECT_EQ(MakeCorrespPath(5, 1, 1, 1, 1, 0, 0, GetCurDB(4), GetCurDB(4)), 0);
  EXPECT_EQ(Query(demotest::Calc, "SELECT USEORDER, VIDOBJ, NUM FROM pathobj WHERE NUMPATH=1 ORDER BY USEORDER, VIDOBJ DESC"),
            path);
}

// The localisation's graph of an electric network: the lines of a branch of two lines and the branch
// beyond meet at their nodes as in the calculation, so each is a line of the graph and the damaged
// branch is found.
TEST_F(NetworkKindsTest, TheLinesOfAnElectricNetworkMeetAtItsNodesInTheLocalisation) {
  Node(1, TpSource);
  Node(2, TpConsumer);
  Node(3, TpConsumer);
  Branch(1, 1, 2, 1);
  Branch(1, 1, 2, 2);
  Branch(2, 2, 3, 1);
  CMMap<long, long> branches, edges;
  branches[2] = 0;
  CLocaliz run(nullptr, 1, 5, 1, false, false, false, 0, &branches, &edges);
  EXPECT_EQ(run.BuildGraph(), 3);
  EXPECT_EQ(run.m_nNodes, 3);
  EXPECT_EQ(m_boxes->Count(), 0u);
  int index = -1;
  EXPECT_TRUE(run.m_mapDamaged.Lookup("2_1", index));
  std::set<std::pair<long, long>> lines;
  for (long k = 0; k < run.m_nBranches; ++k) {
    long a = -1, b = -1;
    EXPECT_TRUE(run.GetBranchEnds(run.m_branches[size_t(k)], a, b, false));
    lines.insert({run.m_branches[size_t(k)].object, run.m_branches[size_t(k)].line});
  }
  EXPECT_EQ(lines, (std::set<std::pair<long, long>>{{1, 1}, {1, 2}, {2, 1}}));
}

// Electric cascade: a transformer station is a consumer of the 10 kV network and the 400 V source of
// the network behind it. The 400 V network (a consumer of 40 kW) is calculated first; its source's
// current at 400 V, as power (U·I·√3 / 1000 kW), is the station's load on the 10 kV network.
TEST_F(NetworkKindsTest, AnElectricStationPassesItsLoadUp) {
  CascadeOn();
  Compar(", EREGIME, EREGIME2", ", 1, 1");
  Net("INSERT INTO cnvolt (CODV, VOLT) VALUES (1, 400)");
  Net("INSERT INTO cnvolt (CODV, VOLT) VALUES (2, 10000)");
  Node(1, TpSource);
  Node(2, TpConsumer);
  Node(3, TpSource);
  Node(4, TpConsumer);
  Net("INSERT INTO source (NUMNODE, PRIOR, VOLT, STATEC) VALUES (1, 1, 10000, 1)");
  Net("INSERT INTO source (NUMNODE, PRIOR, VOLT, STATEC, CODCONS) VALUES (3, 2, 400, 1, 'T2')");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOADEL, VOLTNOM, WHATK) VALUES ('T2', 2, 0, 2, 1)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOADEL, VOLTNOM, WHATK) VALUES ('L4', 4, 40, 1, 1)");
  Branch(1, 1, 2, 1);
  Branch(2, 3, 4, 1);
  Site(1, 1, "NLINE, RES", "1, 2");
  Site(2, 1, "NLINE, RES", "1, 0.1");
  Calculate(5);

  const double low = 40000 / (400 * std::sqrt(3.0));
  const double power = 400 * 0.001 * low * 1.732, high = 1000 * power / (10000 * std::sqrt(3.0));
  EXPECT_NEAR(Flow(2, 1), low, 1e-3);
  EXPECT_NEAR(Head(4), 400 - 0.1 * low, 1e-4);
  EXPECT_NEAR(Value(demotest::Net, "SELECT loadCASCAD FROM consumer WHERE CODCONS='T2'"), power, 1e-3);
  EXPECT_NEAR(Value(demotest::Net, "SELECT LOADEL FROM consumer WHERE CODCONS='T2'"), power, 1e-3);
  EXPECT_NEAR(Flow(1, 1), high, 1e-4);
  EXPECT_NEAR(Head(2), 10000 - 2 * high, 1e-3);
  EXPECT_EQ(Count(demotest::Calc, "SELECT ELTYPE FROM glcomp WHERE GLCOMP=1"), 1);
  EXPECT_EQ(Count(demotest::Calc, "SELECT ELTYPE FROM glcomp WHERE GLCOMP=2"), 2);
}

// Two working sources of different zones in one component: the component takes the higher zone
// (the smaller number) and the connection says so, in the words of the network's kind.
TEST_F(NetworkKindsTest, SourcesOfDifferentZonesInOneComponentAreReported) {
  struct Case {
    int system;
    const char* column;  // the component's zone
    const char* sources;
    const char* word;  // of the message
  } cases[] = {
      {3, "GASTYPE", "(1, 1, 2, 40, 1), (2, 2, 2, 0.3, 1)", "давления"},
      {5, "ELTYPE", "(1, 1, Null, 400, 1), (2, 2, Null, 10000, 1)", "напряжения"},
      {4, "SEWTYPE", "(1, 1, 2, 0, 0), (2, 2, 2, 0, 1)", "выпуски"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    for (const char* t : {"node", "branch", "nodext", "site", "source", "compar"})
      Net(std::string("DELETE FROM ") + t);
    m_ends.clear();
    m_branches.clear();
    Compar();
    Node(1, TpSource);
    Node(2, TpSource);
    Branch(1, 1, 2, c.system == 5 ? 1 : 0);
    Site(1, 1, "RES, RESH, RESM, RESL, QLEH, QLEM, QLEL", "1, 1, 1, 1, 1, 1, 1");
    std::string columns = c.system == 3   ? "WHATOUT, POUT, STATEC"
                          : c.system == 5 ? "WHATW, VOLT, STATEC"
                                          : "WHATW, FIXPRESS, ISNAP";
    std::string rows = c.sources;
    for (size_t at = 0; (at = rows.find('(', at)) != std::string::npos; ++at) {
      size_t end = rows.find(')', at);
      Net("INSERT INTO source (NUMNODE, PRIOR, " + columns + ") VALUES " + rows.substr(at, end - at + 1));
    }
    ASSERT_EQ(VospraForm(c.system, 0, true), 0);
    nostrel_test::RunCalcCommand(c.system, "C");
    EXPECT_EQ(Count(demotest::Calc, std::string("SELECT ") + c.column + " FROM glcomp WHERE GLCOMP=1"), 1);
    auto messages = Query(demotest::Calc, "SELECT MESSAGE FROM vosppro WHERE GLCOMP=1 AND MESSTYPE=35");
    ASSERT_EQ(messages.size(), 1u) << Messages();
    EXPECT_NE(messages[0][0].find(c.word), std::string::npos) << messages[0][0];
  }
}

// Water: a well drawn as a fictitious source node has no calculation node of its own; the node
// beside it holds the well's head and names its calculation node in the source's row, after a
// whole forming as after a forming of that node alone.
TEST_F(NetworkKindsTest, AFictitiousWaterSourceGivesItsHeadToItsNeighbour) {
  Compar(", REGIME", ", 1");
  Node(1, TpFictSource);
  Node(2, TpSimple);
  Node(3, TpConsumer);
  Net("INSERT INTO source (NUMNODE, PRIOR, WHATW, FIXPRESS) VALUES (1, 1, 2, 25)");
  Net("INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK) VALUES ('C3', 3, 10, 1)");
  Branch(1, 1, 2);
  Branch(2, 2, 3);
  Site(1, 1, "RES", "0.01");
  Site(2, 1, "RES", "0.02");
  Calculate(2);
  for (bool again : {false, true}) {
    SCOPED_TRACE(again);
    if (again) {
      ASSERT_EQ(VospraNode(2, 2, 1), 1);
      ASSERT_EQ(VospraCalcAutoRegime(2, 1, true, true), 0);
    }
    EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode WHERE NUMNODE=1"), 0);
    EXPECT_EQ(Count(demotest::Calc, "SELECT FL FROM lnode WHERE NUMNODE=2"), 2);
    EXPECT_EQ(Count(demotest::Net, "SELECT LNODE FROM source WHERE NUMNODE=1"),
              Count(demotest::Calc, "SELECT LNODE FROM lnode WHERE NUMNODE=2"));
    EXPECT_NEAR(Head(2), 25, 1e-5);
    EXPECT_NEAR(Load(2), -10, 1e-4);
    EXPECT_NEAR(FlowFrom(2, 2), 10, 1e-4);
    EXPECT_NEAR(Head(3), 25 - 0.02 * 100, 1e-4);
    EXPECT_NEAR(Value(demotest::Net, "SELECT CALCFLOW FROM source WHERE NUMNODE=1"), -10, 1e-4);
  }
}

}  // namespace
