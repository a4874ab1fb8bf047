// The exchange files with the solver, written and read by the library and read and written by the
// solver's own core.
#include <gtest/gtest.h>

#include <sstream>

#include <clocale>
#include <cmath>
#include <limits>

#include "../Solver.h"
#include "Vosp.h"

namespace {

// n load nodes each hung from one fixed-head node by a pipe, ground node last.
SolverInput Star(int n) {
  SolverInput in;
  in.dh = 1e-7;
  in.dq = 2.5e-8;
  in.nit = 100;
  in.nodes.push_back({10, 2, 50, 0});
  for (int i = 0; i < n; ++i) in.nodes.push_back({0, 1, 0.5, 0});
  in.nodes.push_back({0, 2, 0, 0});
  for (int i = 1; i <= n; ++i) in.edges.push_back({1, i + 1, 0.001, 2, 0});
  in.counts[1] = n;
  in.counts[2] = 1;
  return in;
}

}  // namespace

TEST(SolverFilesTest, LargeCountsAndSmallTolerancesReachTheSolver) {
  // Counts of six digits and more stay separate fields; tolerances below 5e-7 are not cut to 0.
  SolverInput in = Star(100000);
  in.counts[0] = 123456;  // carried through unchanged
  std::string text = FormatSolverInput(in);
  EXPECT_EQ(text.substr(0, text.find('\n', 4) + 1), "0 0\n100000 100002 1e-07 2.5e-08 123456 100000 1 0 100 0\n");
  vosp::Session session;
  vosp::Network net;
  std::string output, error;
  ASSERT_TRUE(vosp::SolveText(text, "chain.vosp", session, net, output, error)) << error;
  EXPECT_EQ(net.M, 100000);
  EXPECT_EQ(net.N, 100002);
  EXPECT_FLOAT_EQ(net.DH, 1e-7f);
  EXPECT_FLOAT_EQ(net.DQ, 2.5e-8f);
  SolverOutput out = ParseSolverOutput(output, 0);
  ASSERT_TRUE(out.hasLine1 && out.hasLine2);
  EXPECT_EQ(out.status & ~kSolverBudget, 0);
  ASSERT_EQ(out.values.size(), size_t(100001 + 100000));
  // The fixed-head node supplies every load; the last node and pipe read back as the last values.
  double v = 0;
  ASSERT_TRUE(ParseSolverValue(out.values[0], 1e30, v));
  EXPECT_NEAR(v, -50000, 0.5);
  ASSERT_TRUE(ParseSolverValue(out.values[100000], 1e30, v));
  EXPECT_NEAR(v, 10 + 50 - 0.001 * 0.25, 1e-3);  // pressure head above the node's own height
  ASSERT_TRUE(ParseSolverValue(out.values.back(), 1e10, v));
  EXPECT_NEAR(v, 0.5, 1e-4);
}

TEST(SolverFilesTest, RegulatorEdgesAndNumbersInAnyLocale) {
  SolverInput in;
  in.nodes = {{10, 2, 50, 0}, {0, -2, 4.5, 30}, {0, 2, 0, 0}};
  in.regulated = 1;
  in.edges.push_back({1, 2, 0.25, 2, 0});
  SolverInput::Edge reg{2, 1, 1.5, 2, 0, true, 1e-7, 1};
  in.edges.push_back(reg);
  const char* old = setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  setlocale(LC_NUMERIC, "ru_RU.UTF-8");  // a decimal comma where the locale exists
  std::string text = FormatSolverInput(in);
  setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text,
            "0 0\n2 3 0.01 0.01 0 0 0 0 1000 1\n10 2 50 0\n0 -2 4.5 30\n0 2 0 0\n"
            "    1     2 0.25 2 0\n    2     1 1.5 2 0 1e-07 1\n");
  for (char c : text) EXPECT_NE(c, '\r');
}

// Heads, loads, heights and resistances of single-precision columns reach the solver unchanged.
TEST(SolverFilesTest, ValuesKeepEveryDigitOfTheirColumns) {
  const float height = 121.41f, head = 160.876907f, load = 123456.7f, res = 1.2345678e-5f, degr = 1.85f;
  SolverInput in;
  in.nodes = {{height, 2, head, 0}, {0, 1, load, 0}, {0, 2, 0, 0}};
  in.edges.push_back({1, 2, res, degr, 0});
  std::istringstream text(FormatSolverInput(in));
  std::string line;
  std::getline(text, line);
  std::getline(text, line);
  double x = 0, y = 0, c = 0, s = 0, code = 0, q0 = 0;
  long fl = 0, from = 0, to = 0;
  text >> x >> fl >> y >> c;
  EXPECT_EQ(float(x), height);
  EXPECT_EQ(float(y), head);
  text >> x >> fl >> y >> c;
  EXPECT_EQ(float(y), load);
  text >> x >> fl >> y >> c >> from >> to >> s >> code >> q0;
  EXPECT_EQ(to, 2);
  EXPECT_EQ(float(s), res);
  EXPECT_EQ(float(code), degr);
}

TEST(SolverFilesTest, OutputIsReadWhole) {
  // Status, regulator lines, and the value lines after them.
  SolverOutput out = ParseSolverOutput("0 32\r\n2 3 0.01 0.01 0 0 0 0 997 1\n2 5 0.75 \n12.5\n-3\n0.25\n", 1);
  EXPECT_TRUE(out.hasLine1);
  EXPECT_EQ(out.status, 32);
  ASSERT_EQ(out.regulators.size(), 1u);
  EXPECT_TRUE(out.regulators[0].ok);
  EXPECT_EQ(out.regulators[0].edge, 2);
  EXPECT_EQ(out.regulators[0].flags, 5);
  EXPECT_DOUBLE_EQ(out.regulators[0].res, 0.75);
  EXPECT_EQ(out.values, (std::vector<std::string>{"12.5", "-3", "0.25"}));

  // A zero-resistance loop: its members up to -1, and no values.
  out = ParseSolverOutput("0 16\n5 4 0.01 0.01 0 0 0 0 1000 0\n3 1 2 7 -1 \n", 0);
  EXPECT_EQ(out.loop, (std::vector<long>{3, 1, 2, 7}));
  EXPECT_TRUE(out.values.empty());

  // Short files.
  out = ParseSolverOutput("0 0\n", 0);
  EXPECT_TRUE(out.hasLine1);
  EXPECT_FALSE(out.hasLine2);
  out = ParseSolverOutput("0 0\n2 3 0.01 0.01 0 0 0 0 1000 2\n2 0 1\n", 2);
  EXPECT_EQ(out.regLinesRead, 1);
  out = ParseSolverOutput("", 0);
  EXPECT_FALSE(out.hasLine1);
}

TEST(SolverFilesTest, BadValuesAreRecognised) {
  struct Case {
    const char* line;
    double limit;
    bool ok;
    double value;
  } cases[] = {
      {"12.5", 1e30, true, 12.5},
      {"  -0.0001 ", 1e30, true, -0.0001},
      {"1e29", 1e30, true, 1e29},
      {"1e30", 1e30, false, 0},
      {"-1e30", 1e30, false, 0},
      {"2e10", 1e10, false, 0},
      {"-nan", 1e30, false, 0},
      {"inf", 1e30, false, 0},
      {"1.#INF", 1e30, false, 0},
      {"-1.#IND", 1e30, false, 0},
      {"", 1e30, false, 0},
      {"1 2", 1e30, false, 0},
      {"12,5", 1e30, false, 0},
      {"abc", 1e30, false, 0},
  };
  for (const auto& c : cases) {
    double v = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ParseSolverValue(c.line, c.limit, v), c.ok) << c.line;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.line;
    }
  }
}
