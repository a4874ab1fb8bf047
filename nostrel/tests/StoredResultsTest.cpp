// What the calculation program stores for the demo region's networks stands up to the laws of the
// edges between the heads stored at their ends (tests/check_stored.py, read from the bases alone):
// pipes and pumps, regulator edges and the nodes they hold, pump stations' and heat sources' rows,
// in both regimes of the heat network. The laws of gas pipes and electric lines, in their own
// units, are checked by the demo's own test of every kind.
#include <filesystem>

#include "Checkers.h"
#include "DemoTestSupport.h"
#include "testing/ProgramPath.h"

using namespace demotest;

namespace {

struct Kind {
  int system;
  int region;
  const char* net;
  const char* calc;
};

class StoredResultsTest : public DemoTownTest {
 protected:
  // Calculates the current region with the real program ("F": forming, connection, solver).
  void Calculate(int region) {
    SetCurrentRegion(town, region);
    auto r = ulm::testing::RunProgram(
        "env",
        {"QT_QPA_PLATFORM=offscreen", "PATH=" + ulm::testing::ProgramSearchPath(ULM_BIN_DIR), vospra, "F"}, town,
        300);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    output = r.output;
  }
  void Check(const Kind& k, const char* cc) {
    SCOPED_TRACE(std::string(k.net) + cc);
    auto r = nostrel_test::RunChecker("check_stored.py", {town, k.net, k.calc, std::to_string(k.system), cc});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "ok\n");
  }
  void TearDown() override { SetCurrentRegion(town, demo::kHeatNetworkBase); }
  const std::string vospra = ulm::testing::BuiltProgram("vospra");
  std::string output;
};

TEST_F(StoredResultsTest, EveryKindsEdgesStationsAndSourcesKeepTheirLaws) {
  const Kind kinds[] = {{1, 10, "network", "calc"}, {2, 20, "water", "watercalc"}, {4, 40, "sewer", "sewercalc"},
                        {3, 30, "gas", "gascalc"}, {5, 50, "elec", "eleccalc"}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.net);
    ASSERT_NO_FATAL_FAILURE(Calculate(k.region));
    // Only a heat network has a current regime with graph tables of its own.
    EXPECT_EQ(output.find("current:") != std::string::npos, k.system == 1) << output;
    EXPECT_NE(output.find(k.system == 1 ? "nominal: " : "calculation: "), std::string::npos) << output;
    if (k.system == 3 || k.system == 5) continue;
    Check(k, "");
    if (k.system == 1) Check(k, "c");
  }
}

// A pump station whose regulator holds its outlet, in a town whose inner-edge flow regulator bears
// the station's node number as its edge number (edges and nodes are numbered apart): the station's
// regulator edge is solved with its own regulator, its row gets the resistance the solver settled
// on, and the flow regulator holds its flow from its input to its output.
TEST_F(StoredResultsTest, AStationsRegulatorAndAFlowRegulatorOfTheSameNumber) {
  demo::Connection& net = Db(Net);
  demo::Rows station;
  ASSERT_TRUE(net.Query("SELECT NUMNODE FROM pstation", station) && station.size() == 1u);
  const std::string ps = station[0][0];
  demo::Rows inner;
  ASSERT_TRUE(net.Query("SELECT NUMNODE, CODDISP1, NNODE1 FROM edge WHERE WHATEQ=1 AND NEDGE=" + ps, inner) &&
              inner.size() == 1u)
      << "the demo has a valve on the edge of the station's number";
  for (const std::string& sql : {
           "UPDATE edge SET WHATEQ=41 WHERE NEDGE=" + ps,
           "INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, MODEREG, REGVAL, REGVALN, TYPOBJREG, TYPREG, INPUTCODDISP, "
           "INPUTNNODE) VALUES (" + inner[0][0] + ", " + ps + ", 'РР-2', 1, 20, 20, 1, 3, " + inner[0][1] + ", " +
               inner[0][2] + ")",
           "INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, MODEREG, REGVAL, REGVALN, TYPOBJREG, TYPREG) VALUES (" + ps +
               ", 90000, 'РД станции', 2, 190, 190, 1, 2)",
       })
    ASSERT_TRUE(net.Execute(sql)) << sql << ": " << net.Error();
  ASSERT_NO_FATAL_FAILURE(Calculate(demo::kHeatNetworkBase));
  const Kind heat{1, 10, "network", "calc"};
  Check(heat, "");
  Check(heat, "c");
  // The station's regulator row carries what the solver settled on in both regimes.
  demo::Rows reg;
  ASSERT_TRUE(net.Query("SELECT RESREGN, RESREGC, HRCALCN, HRCALCC FROM regulat WHERE NEDGE=90000", reg));
  ASSERT_EQ(reg.size(), 1u);
  for (const std::string& v : reg[0]) EXPECT_FALSE(v.empty());
}

// A regulator that holds nothing in a regime (no setting, or the fixed resistance of the setting
// -1) stays an inner edge of its node that passes water: open, its two ends are one calculation
// node; with its resistance, an edge of the square law. The demo's regulator stands on the supply
// between its node's inputs and the branch to a consumer.
TEST_F(StoredResultsTest, ARegulatorWithoutASettingPassesItsWater) {
  demo::Connection& net = Db(Net);
  demo::Rows reg;
  ASSERT_TRUE(net.Query("SELECT NUMNODE, NEDGE FROM regulat", reg) && reg.size() == 1u);
  const std::string node = reg[0][0], nedge = reg[0][1];
  demo::Rows out;
  ASSERT_TRUE(net.Query("SELECT e.CODDISP1, e.NNODE1, e.CODDISP2, e.NNODE2 FROM edge AS e WHERE e.NEDGE=" + nedge, out) &&
              out.size() == 1u);
  const std::string side = out[0][0] == "1" ? out[0][1] : out[0][3];  // the connection it leads to
  for (const char* setting : {"0", "-1"}) {
    SCOPED_TRACE(setting);
    ASSERT_TRUE(net.Execute(std::string("UPDATE regulat SET REGVAL=") + setting + ", RESREG=0.5"));
    ASSERT_NO_FATAL_FAILURE(Calculate(demo::kHeatNetworkBase));
    Check({1, 10, "network", "calc"}, "c");
    demo::Rows sides, edges;
    ASSERT_TRUE(net.Query("SELECT NODEXT, LNODEC FROM nodext WHERE NUMNODE=" + node + " AND NODEXT IN (1, " + side +
                              ") ORDER BY NODEXT",
                          sides) &&
                sides.size() == 2u);
    ASSERT_TRUE(Db(Calc).Query("SELECT FLAGB, RES, DEGR FROM ledgec WHERE NBRANCH=" + nedge, edges));
    if (std::string(setting) == "0") {
      EXPECT_EQ(sides[0][1], sides[1][1]) << "the open regulator joins its ends";
      EXPECT_TRUE(edges.empty());
    } else {
      EXPECT_NE(sides[0][1], sides[1][1]);
      ASSERT_EQ(edges.size(), 1u);
      EXPECT_EQ(edges[0][0], "5");
      EXPECT_EQ(std::stod(edges[0][1]), 0.5);
      EXPECT_EQ(std::stod(edges[0][2]), 2.0);
    }
  }
}

}  // namespace
