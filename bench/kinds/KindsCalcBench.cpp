// The calculation of the water supply network of the 10,000-node town against its heat network,
// end to end as the calculation program runs it on the current base (reading the components from
// the bases, the solver, storing the results, each stage's share a counter); goal: the water network
// within 1.5 times the heat network's time. Each network's calculation nodes and its time per node are
// counters, as the town's water network has fewer nodes than its heat network.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "../SpawnAndWait.h"
#include "Calc.h"
#include "core/MessageBox.h"
#include "nostrel/Nostrel.h"
#include "semvolt/CurBases.h"

namespace {

int QuietBox(HWND, const char*, const char*, UINT) {
  return IDOK;
}

// The town, made once for both networks and removed at the end.
struct Town {
  std::string root, folder;
  bool ok = false;
  Town() {
    char tmpl[] = "/tmp/ulm-kinds-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    root = tmpl;
    folder = root + "/run";
    ok = ulmbench::SpawnAndWait(
             {std::string(ULM_BIN_DIR) + "/mkdemo", "--out", folder, "--nodes", "10000"}) == 0;
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
    setenv("PATH", (std::string(ULM_BIN_DIR) + ":/usr/bin:/bin").c_str(), 1);
  }
  ~Town() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
  // Makes a network base the current region, as the region chooser does.
  void SetCurrentRegion(int region) const {
    const std::string path = folder + "/mnevo.ini";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::ofstream(path, std::ios::trunc) << std::regex_replace(text.str(), std::regex("(^|\n)Nregion=[^\n]*"),
                                                               "$1Nregion=" + std::to_string(region));
  }
};

Town& TheTown() {
  static Town town;
  return town;
}

// range(0): the system (1 heat, 2 water), range(1): its network base in the demo town.
void BM_CalculateNetwork(benchmark::State& state) {
  const int system = int(state.range(0)), region = int(state.range(1));
  Town& town = TheTown();
  if (!town.ok) {
    state.SkipWithError("mkdemo failed");
    return;
  }
  const std::string previous = std::filesystem::current_path();
  if (chdir(town.folder.c_str()) != 0) return;
  town.SetCurrentRegion(region);
  AfxSetMessageBoxHandler(QuietBox);
  SetCurBasesCommandLine("");
  if (InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) != 1) {
    state.SkipWithError("bases");
    return;
  }
  VospraForm(system, 1, true);  // forms and calculates once
  CDatabNet* net = GetCurDB(4);
  long nodes = 0;
  net->GetCountTable("lnode", "LNODE", nodes);
  double stages[5] = {0, 0, 0, 0, 0};
  for (auto _ : state) {
    state.PauseTiming();
    net->ExecuteSQLNet("UPDATE glcomp SET CALC=1 WHERE CALC=2 AND GLCOMP>0");
    net->ExecuteSQLNet("UPDATE lnode SET HEAD=Null");
    net->ExecuteSQLNet("UPDATE ledge SET FLOW=Null");
    GetSolverStageTimes(nullptr);
    state.ResumeTiming();
    VospraCalcAutoRegime(system, 1, true, false);
    state.PauseTiming();
    double s[5];
    GetSolverStageTimes(s);
    for (int i = 0; i < 5; ++i) stages[i] += s[i];
    state.ResumeTiming();
  }
  const char* names[5] = {"read_bases_s", "write_files_s", "solve_s", "read_output_s", "store_results_s"};
  for (int i = 0; i < 5; ++i) state.counters[names[i]] = stages[i] / double(state.iterations());
  state.counters["calc_nodes"] = double(nodes);
  state.counters["per_node"] = benchmark::Counter(double(nodes) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  DoneCurBases();
  town.SetCurrentRegion(10);
  if (chdir(previous.c_str()) != 0) return;
}
BENCHMARK(BM_CalculateNetwork)
    ->ArgNames({"system", "region"})
    ->Args({1, 10})
    ->Args({2, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
