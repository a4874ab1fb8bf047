// The calculation of the demo region's water supply, gas, sewerage and electric networks, run by
// the real calculation program on each network base in turn, stores results that stand up to a
// check of their own read from the calculation bases: every node's flows balance its load, every
// edge's flow and the heads at its ends keep the edge's law, and the heads read soundly in each
// kind's units (water pressures of tens of metres, sewer levels under the ground, gas pressures and
// voltages of their zone's source).
#include <cmath>
#include <filesystem>
#include <map>

#include "DemoTestSupport.h"

using namespace demotest;

namespace {

// The solver's tolerances with the rounding of its output (four decimals) and of the stored
// single-precision values: a head in the kind's units, a flow.
constexpr double kHeadTol = 0.05, kHeadRel = 1e-3, kFlowTol = 0.1, kFlowRel = 1e-4;
// The electric network carries a node of the first voltage class (a phase of a 0.4 kV line) at
// its phase values in the solver: its head and the flows of its edges are stored multiplied by
// this factor, its load by kLine.
constexpr double kPhase = 0.5773672, kLine = 1.732;

double Num(const std::string& s) {
  return s.empty() ? 0.0 : std::stod(s);
}

struct Base {
  int number = 0;
  std::string dsn;
};

Base BaseOf(int system, int group) {
  for (const demo::DemoBase& b : demo::DemoBases())
    if (b.system == system && b.group == group) return {b.number, b.dsn};
  ADD_FAILURE() << "no base of group " << group << " of system " << system;
  return {};
}

struct CalcNode {
  long numnode = 0;
  int fl = 0;
  double head = 0, load = 0;
  double value = 0;       // the head in the solver's terms
  double solverLoad = 0;  // the load in the solver's terms
  bool firstClass = false;
};

}  // namespace

class DemoKindsResultsTest : public DemoTownTest {
 protected:
  // Checks the stored results of one calculated component; `variant` is its zone (gas, electric,
  // sewerage), `height` the ground of each network node, `firstClass` the network nodes of the
  // first voltage class.
  void CheckComponent(int system, const std::string& calc, long g, int variant,
                      const std::map<long, double>& height, const std::set<long>& firstClass) {
    SCOPED_TRACE("component " + std::to_string(g) + " of zone " + std::to_string(variant));
    std::map<long, CalcNode> nodes;
    std::set<long> phase;  // the calculation nodes of the first voltage class
    for (auto& r : Query(
             calc, "SELECT LNODE, NUMNODE, FL, HEAD, LOAD FROM lnode WHERE GLCOMP = " + std::to_string(g))) {
      CalcNode n;
      n.numnode = std::stol(r[1]);
      n.fl = std::stoi(r[2]);
      n.head = Num(r[3]);
      n.load = Num(r[4]);
      long l = std::stol(r[0]);
      if (system == 5 && variant > 0 && firstClass.count(n.numnode)) phase.insert(l);
      n.firstClass = phase.count(l) && n.fl == 1;
      // The solver's head: over the node's ground for water and sewerage, the squares of the
      // pressure (medium and high gas zones) or pascals (low zone), phase voltages.
      auto h = height.find(n.numnode);
      double ground = (system == 2 || system == 4) && h != height.end() ? h->second : 0.0;
      if (system == 3)
        n.value = variant == 3 ? n.head * 9800 : std::pow(n.head * 100 * 0.0098, 2);
      else
        n.value = n.head + ground;
      n.solverLoad = n.load;
      if (n.firstClass) {
        n.value = n.head / kPhase;
        n.solverLoad = n.load / kLine;
      }
      nodes[l] = n;
    }
    ASSERT_FALSE(nodes.empty());
    const char* zone = variant == 1 ? "H" : variant == 2 ? "M" : "L";
    std::string gasLaw = system == 3 ? std::string(", RES") + zone + ", QLE" + zone + ", RESF" + zone : "";
    auto edges = Query(calc, "SELECT NLEDGE, LNODE, ALNODE, RES, DEGR, FLAGB, FLOW" + gasLaw +
                                 " FROM ledge WHERE GLCOMP = " + std::to_string(g));
    ASSERT_FALSE(edges.empty());
    std::map<long, double> out, through;  // per node: the flows leaving it, and all its flows
    int laws = 0;
    for (auto& e : edges) {
      long a = std::stol(e[1]), b = std::stol(e[2]);
      ASSERT_TRUE(nodes.count(a) && nodes.count(b)) << "edge " << e[0] << " leaves its component";
      const CalcNode &na = nodes[a], &nb = nodes[b];
      double res = Num(e[3]), degr = Num(e[4]), q = Num(e[6]);
      int flagb = std::stoi(e[5]);
      if (phase.count(a) || phase.count(b)) q /= kPhase;
      out[a] += q;
      out[b] -= q;
      through[a] += std::abs(q);
      through[b] += std::abs(q);
      if (flagb == 13 || degr >= 99999) continue;  // a regulator's or a fixed flow: no law of its own
      // The head lost from the edge's first node to its second by its law, and the head of the
      // second node the law gives, in the kind's units.
      double lost, drop = na.value - nb.value;
      if (system == 3) {
        double scale = variant == 3 ? 1 : 10000, aq = std::abs(q);
        double r = Num(e[7]) * scale, flowOfLaw = Num(e[8]), second = Num(e[9]) * scale;
        lost = (r * std::pow(aq, 0.75) * std::pow(aq + flowOfLaw, 0.25) + second * aq) * q;
        // Back into metres of water at the second node.
        double p = na.value - lost;
        double head = variant == 3 ? p / 9800 : std::copysign(std::sqrt(std::abs(p)), p) / 100 / 0.0098;
        EXPECT_NEAR(nb.head, head, kHeadTol + kHeadRel * std::abs(na.head - head))
            << "edge " << e[0] << " (" << a << " -> " << b << "), flow " << e[6];
        ++laws;
        continue;
      }
      if (degr <= 0) {
        // A constant head difference (a pump's lift) from the smaller calculation node to the
        // greater, with its resistance |DEGR| of the square law.
        double qs = a < b ? q : -q;
        lost = res + std::abs(degr) * std::abs(qs) * qs;
        if (a > b) lost = -lost;
      } else {
        lost = res * std::pow(std::abs(q), degr - 1) * q;
      }
      EXPECT_NEAR(drop, lost, kHeadTol + kHeadRel * std::abs(lost))
          << "edge " << e[0] << " (" << a << " -> " << b << "), flow " << e[6] << ", heads " << na.head
          << " and " << nb.head;
      ++laws;
    }
    EXPECT_GT(laws, 0);
    for (auto& [l, n] : nodes) {
      if (n.fl == 2) continue;  // a fixed head takes what the others leave
      EXPECT_NEAR(out[l] + n.solverLoad, 0.0, kFlowTol + kFlowRel * through[l])
          << "node " << l << " (network node " << n.numnode << ") out of balance";
    }

    // The heads in the kind's units.
    double source = 0, sourceHead = 0;
    for (auto& [l, n] : nodes)
      if (n.fl == 2) source = std::max(source, n.value), sourceHead = std::max(sourceHead, n.head);
    for (auto& [l, n] : nodes) {
      SCOPED_TRACE("node " + std::to_string(l) + " (network node " + std::to_string(n.numnode) + ")");
      if (system == 2 && n.fl == 1 && n.load > 0) {
        // A consumer's pressure: tens of metres.
        EXPECT_GT(n.head, 10.0);
        EXPECT_LT(n.head, 100.0);
      } else if (system == 4 && variant == 3) {
        // The gravity network's levels lie under the ground.
        EXPECT_LT(n.head, 0.0);
      } else if (system == 3) {
        // Pressures are their zone's, a little under its source's.
        EXPECT_LE(n.head, sourceHead + kHeadTol);
        EXPECT_GT(n.head, 0.9 * sourceHead);
      } else if (system == 5) {
        // So are voltages (one of the first class as its line's).
        EXPECT_LE(n.value, source + kHeadTol);
        EXPECT_GT(n.value, 0.9 * source);
      }
    }
  }
};

TEST_F(DemoKindsResultsTest, EveryKindsStoredResultsKeepTheirBalanceAndTheirLaws) {
  const std::string vospra = ulm::testing::BuiltProgram("vospra");
  if (!std::filesystem::exists(vospra)) GTEST_SKIP() << "the calculation program is not built";
  for (int system : {2, 3, 4, 5}) {
    SCOPED_TRACE("system " + std::to_string(system));
    Base net = BaseOf(system, Net), calc = BaseOf(system, Calc);
    SetCurrentRegion(town, net.number);
    auto r = ulm::testing::RunProgram("env", {"QT_QPA_PLATFORM=offscreen", vospra, "F"}, town, 300);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::map<long, double> height;
    for (auto& row : Query(net.dsn, "SELECT NUMNODE, GEOHNODE FROM node"))
      height[std::stol(row[0])] = Num(row[1]);
    // The nodes of the first voltage class: those whose consumers' greatest class is the first.
    std::set<long> firstClass;
    if (system == 5)
      for (auto& row :
           Query(net.dsn, "SELECT NUMNODE FROM consumer GROUP BY NUMNODE HAVING max(VOLTNOM) = 0"))
        firstClass.insert(std::stol(row[0]));
    const char* zone = system == 3 ? "GASTYPE" : system == 5 ? "ELTYPE" : system == 4 ? "SEWTYPE" : "0";
    auto comps =
        Query(calc.dsn, std::string("SELECT GLCOMP, ") + zone + " FROM glcomp WHERE CALC = 2 AND GLCOMP > 0");
    EXPECT_FALSE(comps.empty()) << "no component calculated";
    // Every component of the network is calculated.
    EXPECT_EQ(Count(calc.dsn, "SELECT count(*) FROM glcomp WHERE GLCOMP > 0 AND CALC <> 2"), 0);
    for (auto& c : comps)
      CheckComponent(system, calc.dsn, std::stol(c[0]), c[1].empty() ? 0 : std::stoi(c[1]), height,
                     firstClass);
  }
  SetCurrentRegion(town, demo::kHeatNetworkBase);
}
