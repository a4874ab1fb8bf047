// Calculation of the 10,000-node town end to end: reading each component from the bases, writing
// the exchange files, the solver, reading its output and storing the results, each stage's share
// reported as a counter; beside it raw SQLite updating the same node and edge rows in one
// transaction, the floor of storing through any layer.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "../SpawnAndWait.h"
#include "Calc.h"
#include "nostrel/Nostrel.h"
#include "semvolt/CurBases.h"
#include "core/MessageBox.h"

namespace {

// Builds a demo town in a temporary folder, points ODBC and the search path at it and opens its
// bases, then times recalculation alone, with the resets and the raw comparison outside the clock.
// The stage times of each pass are summed and turned into averages and ratios at the end. The
// environment and working folder have to be set before the bases open, and the bases close before
// the folder goes. The handler here answers every message box with OK, so nothing waits for a
// user.
int QuietBox(HWND, const char*, const char*, UINT) {
  return IDOK;
}

double RawUpdate(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  auto start = std::chrono::steady_clock::now();
  // One transaction around all the updates keeps SQLite from committing each row separately, which
  // would swamp the cost being measured.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* nodes = nullptr;
  sqlite3_stmt* edges = nullptr;
  sqlite3_prepare_v2(db, "UPDATE lnode SET HEAD=?, LOAD=? WHERE LNODE=?", -1, &nodes, nullptr);
  sqlite3_prepare_v2(db, "UPDATE ledge SET FLOW=? WHERE NLEDGE=?", -1, &edges, nullptr);
  sqlite3_stmt* list = nullptr;
  sqlite3_prepare_v2(db, "SELECT LNODE FROM lnode", -1, &list, nullptr);
  while (sqlite3_step(list) == SQLITE_ROW) {
    sqlite3_bind_double(nodes, 1, 100.5);
    sqlite3_bind_double(nodes, 2, 1.5);
    sqlite3_bind_int64(nodes, 3, sqlite3_column_int64(list, 0));
    sqlite3_step(nodes);
    // A statement must be reset before its parameters can be bound again; the prepared plan is
    // kept for the next row.
    sqlite3_reset(nodes);
  }
  sqlite3_finalize(list);
  sqlite3_prepare_v2(db, "SELECT NLEDGE FROM ledge", -1, &list, nullptr);
  while (sqlite3_step(list) == SQLITE_ROW) {
    sqlite3_bind_double(edges, 1, 2.5);
    sqlite3_bind_int64(edges, 2, sqlite3_column_int64(list, 0));
    sqlite3_step(edges);
    sqlite3_reset(edges);
  }
  sqlite3_finalize(list);
  sqlite3_finalize(nodes);
  sqlite3_finalize(edges);
  // Rolling back leaves the rows as the calculation stored them; the rollback itself is still
  // inside the measured time.
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sqlite3_close(db);
  return seconds;
}

void BM_CalculateTown(benchmark::State& state) {
  // mkdtemp replaces the X's in this array and returns a pointer into it, so the array must be
  // writable and outlive the last use of made.
  char tmpl[] = "/tmp/ulm-calc-bench-XXXXXX";
  const char* made = mkdtemp(tmpl);
  if (!made) {
    state.SkipWithError("no folder");
    return;
  }
  std::string folder = std::string(made) + "/run";
  if (ulmbench::SpawnAndWait({std::string(ULM_BIN_DIR) + "/mkdemo", "--out", folder, "--nodes",
                              std::to_string(state.range(0))}) != 0) {
    state.SkipWithError("mkdemo failed");
    return;
  }
  setenv("ODBCSYSINI", folder.c_str(), 1);
  setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
  // PATH is replaced, not extended: programs started by bare name are looked for in the build's
  // folder first.
  setenv("PATH", (std::string(ULM_BIN_DIR) + ":/usr/bin:/bin").c_str(), 1);
  std::string previous = std::filesystem::current_path();
  if (chdir(folder.c_str()) != 0) return;
  AfxSetMessageBoxHandler(QuietBox);
  SetCurBasesCommandLine("");
  if (InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) != 1) {
    state.SkipWithError("bases");
    return;
  }
  VospraForm(1, 1, true);  // forms and calculates once
  double stages[5] = {0, 0, 0, 0, 0};
  double raw = 0;
  for (auto _ : state) {
    // Emptying the earlier heads and flows gives every pass the same start, and stays out of the
    // reported time.
    state.PauseTiming();
    CDatabNet* net = GetCurDB(4);
    net->ExecuteSQLNet("UPDATE glcomp SET CALC=1 WHERE CALC=2 AND GLCOMP>0");
    net->ExecuteSQLNet("UPDATE lnode SET HEAD=Null");
    net->ExecuteSQLNet("UPDATE ledge SET FLOW=Null");
    GetSolverStageTimes(nullptr);
    state.ResumeTiming();
    VospraCalcAutoRegime(1, 1, true, false);
    state.PauseTiming();
    double s[5];
    GetSolverStageTimes(s);
    for (int i = 0; i < 5; ++i) stages[i] += s[i];
    raw += RawUpdate(folder + "/calc.mdb");
    state.ResumeTiming();
  }
  double n = double(state.iterations());
  const char* names[5] = {"read_bases_s", "write_files_s", "solve_s", "read_output_s", "store_results_s"};
  for (int i = 0; i < 5; ++i) state.counters[names[i]] = stages[i] / n;
  state.counters["raw_sqlite_store_s"] = raw / n;
  // Seconds spent around the solver per second inside it; storing has its own ratio below. With
  // 0.2, 0.1 and 0.1 s around a 0.8 s solve the result is 0.5. The lower bound of 1e-9 avoids
  // division by zero.
  state.counters["library_per_solve"] = (stages[0] + stages[1] + stages[3]) / std::max(stages[2], 1e-9);
  // Both are sums over the same passes, so the iteration count cancels out.
  state.counters["store_per_raw"] = stages[4] / std::max(raw, 1e-9);
  DoneCurBases();
  if (chdir(previous.c_str()) != 0) return;
  std::error_code ec;
  std::filesystem::remove_all(made, ec);
}
BENCHMARK(BM_CalculateTown)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
