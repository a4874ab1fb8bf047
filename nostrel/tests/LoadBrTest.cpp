// The load a damaged branch of the demo town's heat network cuts off, through the by-name export.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "DemoCurBases.h"
#include "nostrel/Localiz.h"
#include "system/Module.h"

namespace {

class LoadBrTest : public demotest::DemoCurBasesTest {};

TEST_F(LoadBrTest, PipesReportTheLoadOfTheConsumersLeftOnTheDamagedSide) {
  HINSTANCE lib = LoadLibrary("Nostrel");
  ASSERT_NE(lib, nullptr);
  auto loadBr = reinterpret_cast<int (*)(CWnd*, long, long, long, double*)>(GetProcAddress(lib, "LoadBr"));
  ASSERT_NE(loadBr, nullptr);
  // Every consumer's own load (LOADH + LOADHW + LOADV, empty as 0) and row count by node.
  std::map<long, double> load;
  std::map<long, int> rows;
  for (auto& r : Query(demotest::Net, "SELECT NUMNODE, LOADH, LOADHW, LOADV FROM consumer")) {
    long n = std::stol(r[0]);
    for (size_t i = 1; i < 4; ++i) load[n] += r[i].empty() ? 0 : std::stod(r[i]);
    ++rows[n];
  }
  int loaded = 0;
  for (auto& p : Query(demotest::Net, "SELECT NBRANCH FROM nodext GROUP BY NBRANCH HAVING count(*)=4 ORDER BY NBRANCH")) {
    long pipe = std::stol(p[0]);
    SCOPED_TRACE(pipe);
    double untouched = -7;
    m_boxes->Clear();
    int r = loadBr(nullptr, 1, 99, pipe, &untouched);
    EXPECT_EQ(untouched, -7);
    // A pipe still fed from both sides (-2) or from neither (-3) is said so, and one whose search
    // finds a path without anything to cut (-4) fails; every other ends.
    ASSERT_TRUE(r == 1 || r == -2 || r == -3 || r == -4) << r;
    if (r != 1) continue;
    // The same run again to learn which consumers it counted: their own loads and rows add up to
    // the load shown, with the information icon.
    CMMap<long, long> branches, edges;
    branches[pipe] = 0;
    CLocaliz run(nullptr, 1, 1, 1, true, false, false, 3, &branches, &edges);
    ASSERT_EQ(run.Run(), 1);
    double sum = 0;
    int count = 0;
    std::set<long> counted;
    long comp = run.m_comp[size_t(run.m_starts[0])];
    for (long k = 0; k < run.m_nNodes; ++k)
      if (run.m_nodes[size_t(k)].kind == 5 && run.m_comp[size_t(k)] == comp) counted.insert(run.m_nodes[size_t(k)].NUMNODE);
    for (long n : counted) {
      sum += load[n];
      count += rows[n];
    }
    EXPECT_NEAR(run.GetLoad(), sum, 1e-6 * std::max(1.0, sum));
    EXPECT_EQ(run.GetLoadRowCount(), count);
    if (sum > 0) ++loaded;
    ASSERT_GE(m_boxes->Count(), 1u);
    const auto& box = m_boxes->Boxes().back();
    EXPECT_NE(box.type & MB_ICONINFORMATION, 0u);
    // "... <load> (узлов <nodes>, строк <rows>)": the numbers of the run.
    size_t open = box.text.rfind('(');
    ASSERT_NE(open, std::string::npos) << box.text;
    size_t start = box.text.rfind(' ', open - 2) + 1;
    EXPECT_NEAR(std::stod(box.text.substr(start, open - 1 - start)), run.GetLoad(), 1e-6 * std::max(1.0, sum))
        << box.text;
    std::string counts = "(узлов " + std::to_string(run.GetLoadNodeCount()) + ", строк " + std::to_string(count) + ")";
    EXPECT_NE(box.text.find(counts), std::string::npos) << box.text;
    m_boxes->Clear();
  }
  EXPECT_GT(loaded, 0);
  FreeLibrary(lib);
}

// A whole load cut off is shown with its decimals, not padded with zeros ("000012").
TEST_F(LoadBrTest, AWholeLoadIsShownWithItsDecimals) {
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE consumer SET LOADH=12, LOADHW=0, LOADV=0"));
  auto loadBr = reinterpret_cast<int (*)(CWnd*, long, long, long, double*)>(GetProcAddress(LoadLibrary("Nostrel"), "LoadBr"));
  ASSERT_NE(loadBr, nullptr);
  bool shown = false;
  for (auto& p : Query(demotest::Net, "SELECT NBRANCH FROM nodext GROUP BY NBRANCH HAVING count(*)=4 ORDER BY NBRANCH")) {
    m_boxes->Clear();
    if (loadBr(nullptr, 1, 99, std::stol(p[0]), nullptr) != 1) continue;
    ASSERT_GE(m_boxes->Count(), 1u);
    const std::string text = m_boxes->Boxes().back().text;
    size_t open = text.rfind('(');
    size_t start = text.rfind(' ', open - 2) + 1;
    const std::string load = text.substr(start, open - 1 - start);
    char want[64];
    snprintf(want, sizeof want, "%.6f", std::stod(load));
    EXPECT_EQ(load, want) << text;
    shown = shown || std::stod(load) > 0;
    m_boxes->Clear();
    if (shown) break;
  }
  EXPECT_TRUE(shown);
}

}  // namespace
