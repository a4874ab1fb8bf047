// Small networks written by hand, each with its expected output file: the solver must reproduce
// the file exactly, and every written solution must hold on its own (balance and head losses).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GridNetwork.h"
#include "Network.h"
#include "TestSupport.h"
#include "Vosp.h"

using namespace vosptest;

namespace {

struct Case {
  const char* name;
  int status;  // status word expected on line 1
};

const Case kCases[] = {
    {"tree", 0},  // heads and flows checked by hand: -15, 52.75, 57.25; 15, 5
    {"ring", 0},
    {"twofixed", 0},      // the exchange between two sources: sqrt(10/0.05)
    {"valve", 0},         // open from the smaller node: sqrt(1000); closed: -sqrt(10/9999)
    {"fixedflow", 0x04},  // fixed flow 12 kept; a load fed only by a fixed-flow edge
    {"headdiff", 0},
    {"gas", 0},
    {"reg_free", 0},
    {"reg_boundA", 0x20},
    {"reg_boundB", 0x20},
    {"reg_noinfl", 0x20},
    {"reg_ring", 0},
    {"zeroloop", 0x10},
    {"nosource", 0},
    {"nit1", 0x08},
    // A reference height of 10 with fewer edges than nodes: every fixed head is taken relative to it,
    // the first nodes' too (node 2: 10 + 50 - 0.01·10² - 5 = 54).
    {"reference", 0},
    // A dead end behind an edge of exponent 0.5 carries no flow and loses no head (not 0·∞).
    {"lowexp", 0},
    // Valves as tree edges: open from the smaller node number whichever way the tree runs
    // (node 2: 60 - 0.01·10² = 59), closed the other way (node 3: 60 - 9999·0.1² = -39.99).
    {"valve_tree", 0},
    // Networks that cannot be solved still settle their regulators on the bounds, and the lines say
    // where: loops without resistance (node 4 at bound B with no influence, node 5 at bound B at
    // once), and a forest given as the initial status (node 3 at bound B).
    {"reg_zeroloop", 0x30},
    {"reg_forest", 0x22},
};

class VospCase : public ::testing::TestWithParam<Case> {};

TEST_P(VospCase, GivesTheExpectedOutputAndAValidSolution) {
  const Case& c = GetParam();
  const std::string input = ReadText(DataPath(std::string(c.name) + ".vosp"));
  const std::string expected = ReadText(DataPath(std::string(c.name) + ".out"));
  ASSERT_FALSE(input.empty());
  vosp::Session session;
  vosp::Network net;
  std::string output, error;
  ASSERT_TRUE(vosp::SolveText(input, c.name, session, net, output, error)) << error;
  EXPECT_EQ(net.status, c.status);
  EXPECT_EQ(output, expected);
  if (!(net.status & 0x12)) {
    EXPECT_EQ(CheckSolution(input, output), "");
  }
}

INSTANTIATE_TEST_SUITE_P(VospNetworks, VospCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string Solve(const std::string& name, vosp::Session& session, vosp::Network& net) {
  std::string output, error;
  EXPECT_TRUE(vosp::SolveText(ReadText(DataPath(name + ".vosp")), name, session, net, output, error))
      << error;
  return output;
}

// A tree has no balancing loop: no sweep, no budget used; the heads follow from the loads alone.
TEST(VospNetworks, TreeUsesNoBudget) {
  vosp::Session session;
  vosp::Network net;
  Solve("tree", session, net);
  EXPECT_EQ(net.balancing, 0);
  EXPECT_EQ(net.budget, 100);
}

// Two sources joined by pipes close a loop through the ground node, a balancing loop of its own.
TEST(VospNetworks, TwoSourcesFormABalancingLoop) {
  vosp::Session session;
  vosp::Network net;
  Solve("twofixed", session, net);
  EXPECT_EQ(net.balancing, 2);  // the loop through the ground and the ring of the three pipes
}

// With a budget of one the status carries 0x08 even though the single sweep is all there is.
TEST(VospNetworks, BudgetOfOneIsReportedSpent) {
  vosp::Session session;
  vosp::Network net;
  Solve("nit1", session, net);
  EXPECT_EQ(net.budget, 0);
  EXPECT_TRUE(net.status & 0x08);
}

// Loops made only of edges without resistance: no solution, the loop lists instead, each list being
// a closed loop of edges.
TEST(VospNetworks, ZeroResistanceLoopsGiveLoopLists) {
  vosp::Session session;
  vosp::Network net;
  const std::string out = Solve("zeroloop", session, net);
  EXPECT_EQ(out, "0 16\n6 5 0.001000 0.001000 0 3 1 0 200 0\n3 5 -1 \n2 5 4 -1 \n");
}

// The relaxation factor and the sampling offset carry from one file of a list to the next: the same
// file solved second takes another path (another budget left) to the same heads.
TEST(VospNetworks, RelaxationCarriesToTheNextFile) {
  vosp::Session session;
  vosp::Network first, second;
  const std::string a = Solve("reg_ring", session, first);
  EXPECT_NE(session.relaxation, 0.25);
  const std::string b = Solve("reg_ring", session, second);
  EXPECT_EQ(a, ReadText(DataPath("reg_ring.out")));
  EXPECT_EQ(b, ReadText(DataPath("reg_ring.second.out")));
  EXPECT_NE(first.budget, second.budget);
  EXPECT_EQ(CheckSolution(ReadText(DataPath("reg_ring.vosp")), b), "");
}

// A file without regulators raises the relaxation factor by 1.4 (up to 1), and the next file starts
// from it: the regulated ring after the tree takes another path than after a fresh start.
TEST(VospNetworks, FileWithoutRegulatorsRaisesTheRelaxation) {
  vosp::Session session;
  vosp::Network tree1, tree2, ring;
  Solve("tree", session, tree1);
  EXPECT_DOUBLE_EQ(session.relaxation, 0.35);
  Solve("tree", session, tree2);
  EXPECT_DOUBLE_EQ(session.relaxation, 0.49);
  for (int i = 0; i < 5; ++i) {
    vosp::Network again;
    Solve("tree", session, again);
  }
  EXPECT_EQ(session.relaxation, 1.0);

  vosp::Session fresh;
  vosp::Network first;
  Solve("tree", fresh, first);
  const std::string out = Solve("reg_ring", fresh, ring);
  EXPECT_EQ(out, ReadText(DataPath("reg_ring.after_tree.out")));
  EXPECT_NE(out, ReadText(DataPath("reg_ring.out")));
  EXPECT_EQ(CheckSolution(ReadText(DataPath("reg_ring.vosp")), out), "");
}

// Status bits given on line 1 act as found: with 0x02 nothing is solved and the output ends after
// the counts; with 0x04 the results are still written.
TEST(VospNetworks, InitialStatusBitsActAsFound) {
  std::string input = ReadText(DataPath("tree.vosp"));
  vosp::Session session;
  vosp::Network forest, fixed;
  std::string output, error;
  ASSERT_TRUE(vosp::SolveText("0 2" + input.substr(3), "tree", session, forest, output, error));
  EXPECT_EQ(output, "0 2\n2 4 0.001000 0.001000 0 2 1 0 100 0\n");
  ASSERT_TRUE(vosp::SolveText("0 4" + input.substr(3), "tree", session, fixed, output, error));
  std::string expected = ReadText(DataPath("tree.out"));
  expected[2] = '4';
  EXPECT_EQ(output, expected);
}

// A street mesh of 400 nodes with two sources: hundreds of loops, every one balanced.
TEST(VospNetworks, GeneratedMeshHoldsEverywhere) {
  const std::string input = vospbench::GridNetworkText(400, 100000);
  vosp::Session session;
  vosp::Network net;
  std::string output, error;
  ASSERT_TRUE(vosp::SolveText(input, "mesh", session, net, output, error)) << error;
  EXPECT_EQ(net.status, 0);
  EXPECT_GT(net.balancing, 300);
  EXPECT_EQ(CheckSolution(input, output), "");
}

// Street meshes of the benchmarks' generator, square law and power law 1.852, tolerances 0.01 and
// 0.0001: hundreds of loops and thousands of sweeps give exactly the checked-in outputs, to the
// last digit.
TEST(VospNetworks, GeneratedMeshesGiveTheirCheckedInOutputs) {
  for (const char* law : {"2", "1.852"})
    for (const char* tolerance : {"0.01", "0.0001"}) {
      const std::string name = std::string("grid_1000_") + law + "_" + tolerance;
      const std::string input = vospbench::GridNetworkText(1000, 1000000, std::atof(law), std::atof(tolerance));
      vosp::Session session;
      vosp::Network net;
      std::string output, error;
      ASSERT_TRUE(vosp::SolveText(input, name, session, net, output, error)) << error;
      EXPECT_EQ(output, ReadText(DataPath(name + ".out"))) << name;
    }
}

// The edge order of a line does not turn the edge: flows are reported from the smaller node number.
TEST(VospNetworks, EdgeLinesInEitherNodeOrderGiveTheSameOutput) {
  std::string input = ReadText(DataPath("ring.vosp"));
  std::string turned = input;
  for (const char* pair : {"    1     2 ", "    2     3 ", "    4     3 "}) {
    std::string p(pair);
    std::string q = p;
    std::swap(q[4], q[10]);
    turned.replace(turned.find(p), p.size(), q);
  }
  ASSERT_NE(turned, input);
  vosp::Session s1, s2;
  vosp::Network n1, n2;
  std::string o1, o2, error;
  ASSERT_TRUE(vosp::SolveText(input, "ring", s1, n1, o1, error));
  ASSERT_TRUE(vosp::SolveText(turned, "ring", s2, n2, o2, error));
  EXPECT_EQ(o1, o2);
}

}  // namespace

namespace {

// The independent check itself notices a flow that breaks the balance and a head that breaks a loss.
TEST(VospSolutionCheck, NoticesBrokenBalanceAndHeads) {
  const std::string input = ReadText(DataPath("ring.vosp"));
  const std::string good = ReadText(DataPath("ring.out"));
  std::string flow = good, head = good;
  flow.replace(flow.find("9.7784"), 6, "9.8784");
  head.replace(head.find("51.7168"), 7, "51.8168");
  EXPECT_NE(CheckSolution(input, flow).find("out of balance"), std::string::npos);
  EXPECT_NE(CheckSolution(input, head).find("misses its head loss"), std::string::npos);
}

}  // namespace

// The demo town's heat network in its current regime, with a budget that runs out at several points
// of the regulator's iteration, some of them inside a probe of its influence. A probe cut short
// judges nothing: the regulator is never marked without influence or acting against its bounds
// (and then put on bound A) from a half-solved probe, and the file holds a solution, not the
// probe's flows.
TEST(VospNetworks, ABudgetSpentInARegulatorsProbeJudgesNothing) {
  const std::string input = ReadText(DataPath("demo_heat_current.vosp"));
  ASSERT_FALSE(input.empty());
  const size_t line2 = input.find('\n') + 1, line3 = input.find('\n', line2);
  std::vector<std::string> fields;
  for (size_t i = line2; i < line3;) {
    size_t j = input.find_first_of(" \n", i);
    if (j > i) fields.push_back(input.substr(i, j - i));
    i = j + 1;
  }
  ASSERT_EQ(fields.size(), 10u);
  for (int budget : {150, 250, 400, 525, 650, 800, 825}) {
    SCOPED_TRACE(budget);
    fields[8] = std::to_string(budget);
    std::string line;
    for (auto& f : fields) line += f + " ";
    const std::string text = input.substr(0, line2) + line + input.substr(line3);
    vosp::Session session;
    vosp::Network net;
    std::string output, error;
    ASSERT_TRUE(vosp::SolveText(text, "demo", session, net, output, error)) << error;
    EXPECT_TRUE(net.status & 0x08);
    ASSERT_EQ(net.regs.size(), 1u);
    EXPECT_EQ(net.regs[0].flags & (vosp::kRegNoInfluence | vosp::kRegAgainstBounds), 0);
    EXPECT_EQ(CheckSolution(text, output), "");
  }
}
