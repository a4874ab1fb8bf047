// The demo region's water supply, gas, sewerage and electric networks hold together: each network's
// rows resolve within its bases and across to its city and main base, it is connected to its
// sources, and each kind has the rows its calculation reads (sources and loads that balance, the
// sewer's falls, the gas zones, the electric lines).
#include <cmath>
#include <fstream>
#include <map>
#include <queue>
#include <sstream>

#include "DemoTestSupport.h"

using namespace demotest;

namespace {

// The data source of a kind's base of a group.
std::string Dsn(int system, int group) {
  for (const demo::DemoBase& b : demo::DemoBases())
    if (b.system == system && b.group == group) return b.dsn;
  ADD_FAILURE() << "no base of group " << group << " of system " << system;
  return "Ulm_Main";
}

const int kKinds[] = {2, 3, 4, 5};

// Node types and branch types of the kinds, as the generator numbers them.
enum { WaterHydrant = 5, WaterStation = 6, SewerOutfall = 5, SewerGravity = 1, SewerLateral = 3 };

}  // namespace

TEST_F(DemoTownTest, EveryKindOfNetworkHoldsTogether) {
  struct Check {
    const char* what;
    const char* sql;  // counts the rows of the network base that break the rule
  };
  const Check checks[] = {
      {"branch ends are two nodes",
       "SELECT count(*) FROM branch WHERE NUMNODE NOT IN (SELECT NUMNODE FROM node) "
       "OR ANUMNODE NOT IN (SELECT NUMNODE FROM node) OR NUMNODE = ANUMNODE"},
      {"outer nodes lie at an end of their branch",
       "SELECT count(*) FROM nodext x LEFT JOIN branch b ON x.NBRANCH = b.NBRANCH "
       "WHERE b.NBRANCH IS NULL OR (x.NUMNODE <> b.NUMNODE AND x.NUMNODE <> b.ANUMNODE)"},
      {"each end of a branch has an outer node per line",
       "SELECT count(*) FROM branch b WHERE (SELECT count(*) FROM nodext x WHERE x.NBRANCH = b.NBRANCH) <> "
       "2 * b.NPARAL"},
      {"each line of a branch has its pipe or conductor",
       "SELECT count(*) FROM branch b WHERE (SELECT count(*) FROM site s WHERE s.NBRANCH = b.NBRANCH) <> "
       "b.NPARAL"},
      {"pipes and conductors have a size, a length and a resistance",
       "SELECT count(*) FROM site WHERE NBRANCH NOT IN (SELECT NBRANCH FROM branch) OR DIAM <= 0 OR LENGTH "
       "<= 0 "
       "OR RES <= 0"},
      {"consumers stand on nodes and draw a load",
       "SELECT count(*) FROM consumer c LEFT JOIN node n ON c.NUMNODE = n.NUMNODE WHERE n.NUMNODE IS NULL "
       "OR (c.WHATK = 3 AND NOT c.RES > 0) OR (c.WHATK <> 3 AND NOT (c.LOAD > 0 OR c.LOADEL > 0))"},
      {"sources and fixed nodes stand on nodes",
       "SELECT (SELECT count(*) FROM source WHERE NUMNODE NOT IN (SELECT NUMNODE FROM node)) + "
       "(SELECT count(*) FROM fixnode WHERE NUMNODE NOT IN (SELECT NUMNODE FROM node))"},
      {"consumers are at addresses",
       "SELECT count(*) FROM consumer c WHERE c.NUMAREA IS NOT NULL AND c.NUMAREA NOT IN (SELECT NUMAREA "
       "FROM area)"},
  };
  for (int system : kKinds) {
    SCOPED_TRACE("system " + std::to_string(system));
    const std::string net = Dsn(system, Net), scr = Dsn(system, Scr), city = Dsn(system, City);
    for (const Check& c : checks) EXPECT_EQ(Count(net, c.sql), 0) << c.what;
    // The sewerage has no consumers: its loads are the inflows of its sources.
    if (system != 4) {
      EXPECT_GT(Count(net, "SELECT count(*) FROM consumer"), 0);
    }
    // Every node and branch is drawn, with a type of its own city base on a level of the main base.
    EXPECT_EQ(Column(net, "SELECT NUMNODE FROM node"), Column(scr, "SELECT NUM FROM scr WHERE VIDOBJ = 3"));
    EXPECT_EQ(Column(net, "SELECT NBRANCH FROM branch"), Column(scr, "SELECT NUM FROM scr WHERE VIDOBJ = 0"));
    EXPECT_EQ(Count(scr,
                    "SELECT count(*) FROM scr s WHERE NOT EXISTS (SELECT 1 FROM scrsq q WHERE q.VIDOBJ = "
                    "s.VIDOBJ AND q.NUM = s.NUM)"),
              0);
    auto nodeTypes = Column(city, "SELECT TYPENODE FROM corresp");
    for (auto& t : Column(net, "SELECT DISTINCT TYPENODE FROM node"))
      EXPECT_TRUE(nodeTypes.count(t)) << "node type " << t;
    auto lineTypes = Column(city, "SELECT TYPBLINE FROM tpline WHERE VIDOBJ = 0");
    for (auto& t : Column(net, "SELECT DISTINCT TYPBLINE FROM branch"))
      EXPECT_TRUE(lineTypes.count(t)) << "line type " << t;
    auto levels = Column(Main, "SELECT DLEVEL FROM sublay");
    for (auto& l : Column(scr, "SELECT DISTINCT DLEVEL FROM scr"))
      EXPECT_TRUE(levels.count(l)) << "level " << l;
    // The kind's bases are linked in the main base under its system, and its city base's settings name it.
    EXPECT_EQ(
        Count(Main, "SELECT count(*) FROM reglink r JOIN nregion n ON r.NUMREG = n.NUMREG WHERE r.TYPSYS = " +
                        std::to_string(system) + " AND n.GRUPREG IN (4, 14, 16)"),
        3);
    long cityBase = Count(Main,
                          "SELECT r.NUMCNREG FROM reglink r JOIN nregion n ON r.NUMREG = n.NUMREG WHERE "
                          "n.GRUPREG = 4 AND r.TYPSYS = " +
                              std::to_string(system));
    std::ifstream ini(town + "/city" + std::to_string(cityBase) + "/gengen.ini");
    std::stringstream settings;
    settings << ini.rdbuf();
    EXPECT_NE(settings.str().find("SYSTEM=" + std::to_string(system) + "\n"), std::string::npos)
        << settings.str();
    // Every node is reached from a source or a fixed node.
    std::set<std::string> reached =
        Reached(Query(net, "SELECT NUMNODE, ANUMNODE FROM branch"),
                Column(net, "SELECT NUMNODE FROM source UNION SELECT NUMNODE FROM fixnode"));
    EXPECT_EQ(reached, Column(net, "SELECT NUMNODE FROM node"));
  }
}

TEST_F(DemoTownTest, WaterNetworkHasTwoSourcesAPumpStationHydrantsAndOutlets) {
  const std::string net = Dsn(2, Net);
  long nodes = Count(net, "SELECT count(*) FROM node");
  EXPECT_GE(nodes, 120);
  EXPECT_LE(nodes, 200);
  // The intake held at its head, the well pumping a fixed flow below the least demand of the town.
  EXPECT_EQ(Count(net, "SELECT count(*) FROM source WHERE WHATW = 2 AND FIXPRESS > 0"), 1);
  EXPECT_EQ(Count(net, "SELECT count(*) FROM source WHERE WHATW = 1 AND FIXFLOW > 0"), 1);
  auto balance = Query(net,
                       "SELECT (SELECT sum(FIXFLOW) FROM source WHERE WHATW = 1), sum(LOADMIN), sum(LOAD), "
                       "sum(LOADMAX) FROM consumer WHERE WHATK <> 3");
  ASSERT_EQ(balance.size(), 1u);
  EXPECT_LT(std::stod(balance[0][0]), std::stod(balance[0][1]));
  EXPECT_LT(std::stod(balance[0][1]), std::stod(balance[0][3]));
  EXPECT_DOUBLE_EQ(std::stod(balance[0][2]), std::stod(balance[0][3]));
  // The pump station on a node of its type, its group's curve lifting the water over the town.
  EXPECT_EQ(
      Count(net, "SELECT count(*) FROM pstation p JOIN node n ON p.NUMNODE = n.NUMNODE WHERE n.TYPENODE = " +
                     std::to_string(WaterStation)),
      1);
  auto pump = Query(net, "SELECT H0 FROM pgroup");
  auto intake =
      Query(net,
            "SELECT s.FIXPRESS, n.GEOHNODE FROM source s JOIN node n ON s.NUMNODE = n.NUMNODE WHERE "
            "s.WHATW = 2");
  auto highest = Query(net, "SELECT max(GEOHNODE) FROM node");
  ASSERT_EQ(pump.size(), 1u);
  ASSERT_EQ(intake.size(), 1u);
  double head = std::stod(pump[0][0]) + std::stod(intake[0][0]) + std::stod(intake[0][1]);
  EXPECT_GT(head, std::stod(highest[0][0]) + 25.0);
  EXPECT_GE(Count(net, "SELECT count(*) FROM pump"), 2);
  // Hydrants on the mains, and outlets whose flow follows the head.
  EXPECT_GT(Count(net, "SELECT count(*) FROM node WHERE TYPENODE = " + std::to_string(WaterHydrant)), 0);
  EXPECT_GT(Count(net, "SELECT count(*) FROM consumer WHERE WHATK = 3 AND RES > 0"), 0);
  // Regimes 1-3 read the consumers' least, stored and greatest loads, or the hourly graphs.
  EXPECT_EQ(
      Count(net,
            "SELECT count(*) FROM consumer WHERE WHATK <> 3 AND NOT (LOADMIN > 0 AND LOADMIN < LOADMAX)"),
      0);
  EXPECT_EQ(Count(net,
                  "SELECT count(*) FROM consumer WHERE CODHGWO IS NOT NULL AND CODHGWO NOT IN (SELECT CODHG "
                  "FROM HGsort)"),
            0);
  EXPECT_EQ(Count(net, "SELECT count(*) FROM HG"), 48);
  EXPECT_EQ(Count(net, "SELECT count(*) FROM compar WHERE REGIME BETWEEN 1 AND 3"), 1);
  EXPECT_EQ(Count(net, "SELECT count(*) FROM site WHERE NFORMMAT NOT IN (SELECT NFORMMAT FROM ff)"), 0);
}

TEST_F(DemoTownTest, SewerPipesFallTowardsTheOutfall) {
  const std::string net = Dsn(4, Net);
  auto outfall =
      Column(net, "SELECT f.NUMNODE FROM fixnode f JOIN node n ON f.NUMNODE = n.NUMNODE WHERE n.TYPENODE = " +
                      std::to_string(SewerOutfall));
  ASSERT_EQ(outfall.size(), 1u);
  // The gravity pipes and the outlets' laterals form a tree around the outfall.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> adj;  // node -> (node, branch)
  std::map<std::string, double> length;
  long gravity = 0;
  for (auto& r : Query(net, "SELECT NBRANCH, NUMNODE, ANUMNODE, LENGTHB FROM branch WHERE TYPBLINE IN (" +
                                std::to_string(SewerGravity) + ", " + std::to_string(SewerLateral) + ")")) {
    adj[r[1]].push_back({r[2], r[0]});
    adj[r[2]].push_back({r[1], r[0]});
    length[r[0]] = std::stod(r[3]);
    ++gravity;
  }
  std::map<std::pair<std::string, std::string>, double> invert;  // (node, branch) -> invert level
  for (auto& r : Query(net, "SELECT NUMNODE, NBRANCH, GEODH FROM nodext"))
    invert[{r[0], r[1]}] = std::stod(r[2]);
  std::map<std::string, std::string> reachedBy{{*outfall.begin(), ""}};  // node -> its branch downwards
  std::queue<std::string> q;
  q.push(*outfall.begin());
  long walked = 0;
  for (; !q.empty(); q.pop())
    for (auto& [up, b] : adj[q.front()]) {
      if (b == reachedBy[q.front()]) continue;
      ASSERT_TRUE(reachedBy.emplace(up, b).second) << "a loop of gravity pipes at node " << up;
      q.push(up);
      ++walked;
      // The upper end lies higher by at least the least slope of a pipe (0.25 %).
      double fall = invert[{up, b}] - invert[{q.front(), b}];
      EXPECT_GE(fall / length[b], 0.0024) << "branch " << b << " falls " << fall << " m";
    }
  EXPECT_EQ(walked, gravity);
  // Inverts lie under the ground.
  EXPECT_EQ(Count(net,
                  "SELECT count(*) FROM nodext x JOIN node n ON x.NUMNODE = n.NUMNODE WHERE x.GEODH >= "
                  "n.GEOHNODE"),
            0);
  // The buildings' outlets flow in; the pumping station is the one pumped inflow (zone 1 of the
  // calculation), the outlets' component is a gravity one (zone 3).
  EXPECT_EQ(Count(net, "SELECT count(*) FROM source WHERE ISNAP <> 0 AND WHATW = 1 AND FIXFLOW > 0"), 1);
  EXPECT_GT(Count(net, "SELECT count(*) FROM source WHERE ISNAP = 0 AND WHATW = 1 AND FIXFLOW > 0"), 10);
  EXPECT_EQ(Count(net, "SELECT count(*) FROM source WHERE WHATW <> 1"), 0);
}

TEST_F(DemoTownTest, GasNetworkHasAHighAndAMediumZoneAcrossItsRegulator) {
  const std::string net = Dsn(3, Net);
  // The zones of the sources' outlet pressures (metres of water, 0.0098 MPa each): above 0.3 MPa
  // high, above 0.005 MPa medium.
  auto sources = Query(net, "SELECT NUMNODE, POUT, CODCONS FROM source WHERE WHATOUT = 2 ORDER BY POUT DESC");
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_GT(std::stod(sources[0][1]) * 0.0098, 0.3);
  double medium = std::stod(sources[1][1]) * 0.0098;
  EXPECT_GT(medium, 0.005);
  EXPECT_LE(medium, 0.3);
  // The medium zone's source feeds the regulator's consumer of the high zone, which draws what the
  // medium zone's consumers draw; the zones are not joined by a pipe.
  const std::string regulator = sources[1][2];
  ASSERT_FALSE(regulator.empty());
  auto inlet = Query(net, "SELECT NUMNODE, LOAD FROM consumer WHERE CODCONS = '" + regulator + "'");
  ASSERT_EQ(inlet.size(), 1u);
  std::set<std::string> zone = Reached(Query(net, "SELECT NUMNODE, ANUMNODE FROM branch"), {sources[1][0]});
  EXPECT_FALSE(zone.count(sources[0][0]));
  EXPECT_FALSE(zone.count(inlet[0][0]));
  double drawn = 0;
  for (auto& r : Query(net, "SELECT NUMNODE, LOAD FROM consumer"))
    if (zone.count(r[0])) drawn += std::stod(r[1]);
  EXPECT_GT(drawn, 0);
  EXPECT_NEAR(std::stod(inlet[0][1]), drawn, 0.01 * drawn);
  // Every pipe has its resistance in each zone.
  EXPECT_EQ(
      Count(net, "SELECT count(*) FROM site WHERE NOT (RESL > 0 AND RESM > 0 AND RESH > 0 AND QLEM > 0)"), 0);
}

TEST_F(DemoTownTest, ElectricNetworkHasTwoNumberedLinesAndTwoVoltages) {
  const std::string net = Dsn(5, Net);
  // The 10 kV cables carry two lines, numbered 1 and 2 in their conductors and at their ends.
  EXPECT_GT(Count(net, "SELECT count(*) FROM branch WHERE NPARAL = 2"), 0);
  EXPECT_EQ(Count(net, "SELECT count(*) FROM branch WHERE NPARAL NOT IN (1, 2)"), 0);
  EXPECT_EQ(Count(net,
                  "SELECT count(*) FROM site s JOIN branch b ON s.NBRANCH = b.NBRANCH WHERE s.NLINE IS NULL "
                  "OR s.NLINE < 1 OR s.NLINE > b.NPARAL OR s.NSITE <> s.NLINE"),
            0);
  EXPECT_EQ(
      Count(net,
            "SELECT count(*) FROM nodext x JOIN branch b ON x.NBRANCH = b.NBRANCH WHERE x.NLINE IS NULL "
            "OR x.NLINE < 1 OR x.NLINE > b.NPARAL"),
      0);
  EXPECT_EQ(Count(net,
                  "SELECT count(*) FROM (SELECT NUMNODE, NBRANCH, NLINE FROM nodext GROUP BY NUMNODE, "
                  "NBRANCH, NLINE HAVING count(*) > 1) AS twice"),
            0);
  // The 10 kV substation (zone 1) and the bus of a transformer substation at 0.4 kV (zone 2), which
  // feeds the substation's consumer of the 10 kV network.
  EXPECT_EQ(Count(net, "SELECT count(*) FROM source WHERE VOLT = 10500"), 1);
  EXPECT_EQ(Count(net, "SELECT count(*) FROM source WHERE VOLT = 400"), 1);
  EXPECT_EQ(Count(net, "SELECT count(*) FROM source"), 2);
  auto bus = Query(net, "SELECT CODCONS FROM source WHERE VOLT = 400");
  ASSERT_EQ(bus.size(), 1u);
  EXPECT_EQ(Count(net, "SELECT count(*) FROM consumer WHERE CODCONS = '" + bus[0][0] + "' AND VOLTNOM = 2"),
            1);
  // Loads in both regimes, at a voltage class of the network.
  EXPECT_EQ(Count(net,
                  "SELECT count(*) FROM consumer WHERE NOT (LOADEL > 0 AND LOADMINEL > 0 AND LOADMINEL < "
                  "LOADMAXEL) OR VOLTNOM NOT IN (SELECT CODV FROM cnvolt)"),
            0);
  EXPECT_EQ(
      Count(net,
            "SELECT count(*) FROM compar WHERE EREGIME IS NOT NULL AND EREGIME2 IS NOT NULL AND EREGIME "
            "<> EREGIME2"),
      1);
}
