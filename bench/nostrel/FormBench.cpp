// Forming the calculation graph of a 10,000-node town: the nominal regime through the library's
// command (forming with the working copies, then the connection of components), the forming
// alone, the connection alone, and raw SQLite reading the same network rows and writing as many
// graph rows (calculation nodes, branch-end numbers, edges) in one transaction. Goal: the
// library's forming within five times the raw work.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchTown.h"

#include "core/MessageBox.h"
#include "Calc.h"
#include "nostrel/Nostrel.h"
#include "semvolt/CurBases.h"
#include "ui/CWinApp.h"

namespace {

// The town, made once per run in a folder of its own, with the current bases opened on it.
struct Town : ulmbench::BenchTown {
  Town() : BenchTown("ulm-nostrel-bench", 10000, {4, 16}) {}
};

Town& TheTown() {
  static Town town;
  return town;
}

long Count(const char* table) {
  long n = 0;
  GetCurDB(4)->GetCountTable(table, "NUMNODE", n);
  return n;
}

// Raw SQLite: the network rows the forming reads, and as many graph rows written in one
// transaction on the calculation file (nodes, branch-end numbers into a scratch table, edges).
void RawWork(Town& t) {
  sqlite3* net = nullptr;
  sqlite3* calc = nullptr;
  sqlite3_open((t.folder + "/network.mdb").c_str(), &net);
  sqlite3_open((t.folder + "/calc.mdb").c_str(), &calc);
  long rows = 0;
  for (const char* sql :
       {"SELECT NUMNODE, NAMENODE, INDNODE, TYPENODE FROM node ORDER BY NUMNODE",
        "SELECT NBRANCH, NUMNODE, ANUMNODE FROM branch", "SELECT NUMNODE, NODEXT, NBRANCH FROM nodext ORDER BY 1, 2",
        "SELECT edge.NUMNODE, edge.NEDGE, CODDISP1, NNODE1, CODDISP2, NNODE2, valve.NAMOBJ, valve.RES, valve.RESN, "
        "valve.FROLLV, valve.PERCOPN, valve.NUMROLLV, edge.WHATEQ, edge.FCODEDGE FROM edge LEFT JOIN valve ON "
        "edge.NEDGE=valve.NEDGE ORDER BY 1, 2",
        "SELECT * FROM source", "SELECT * FROM site"}) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(net, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_finalize(st);
  }
  long nodes = Count("lnode"), sides = 0, edges = 0;
  GetCurDB(4)->GetCountTable("nodext", "NUMNODE", sides);
  GetCurDB(4)->GetCountTable("ledge", "NLEDGE", edges);
  sqlite3_exec(calc, "CREATE TABLE IF NOT EXISTS bench_lnode (LNODE INTEGER, NUMNODE INTEGER, FL INTEGER, HEAD REAL, "
                     "RES REAL, LOAD REAL); CREATE TABLE IF NOT EXISTS bench_side (NUMNODE INTEGER, NODEXT INTEGER, "
                     "LNODE INTEGER); CREATE TABLE IF NOT EXISTS bench_ledge (NLEDGE INTEGER, NBRANCH INTEGER, FLAGB "
                     "INTEGER, LNODE INTEGER, ALNODE INTEGER, RES REAL, DEGR REAL);",
               nullptr, nullptr, nullptr);
  sqlite3_exec(calc, "BEGIN; DELETE FROM bench_lnode; DELETE FROM bench_side; DELETE FROM bench_ledge;", nullptr,
               nullptr, nullptr);
  auto insert = [&](const char* sql, long count, int columns) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(calc, sql, -1, &st, nullptr);
    for (long i = 0; i < count; ++i) {
      for (int c = 1; c <= columns; ++c) sqlite3_bind_int64(st, c, i + c);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  };
  insert("INSERT INTO bench_lnode VALUES (?, ?, ?, ?, ?, ?)", nodes, 6);
  insert("INSERT INTO bench_side VALUES (?, ?, ?)", sides, 3);
  insert("INSERT INTO bench_ledge VALUES (?, ?, ?, ?, ?, ?, ?)", edges, 7);
  sqlite3_exec(calc, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(net);
  sqlite3_close(calc);
  benchmark::DoNotOptimize(rows);
}

// The forming and connection of the nominal regime, as "F1" runs them (the calculation after
// them as well). Each stage's share in milliseconds per run; the forming and the connection
// against the raw work, timed in the same run.
void BM_FormAndConnect(benchmark::State& state) {
  Town& t = TheTown();
  if (!t.ok) return state.SkipWithError("the town could not be made or opened");
  GetFormStageTimes(nullptr);
  double raw = 0;
  for (auto _ : state) {
    VospraForm(1, 1, true);
    state.PauseTiming();
    auto start = std::chrono::steady_clock::now();
    RawWork(t);
    raw += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["lnode"] = double(Count("lnode"));
  double s[kFormStages];
  GetFormStageTimes(s);
  const char* names[kFormStages] = {"clear",     "consumers", "read",  "nodes",  "write_nodes", "write_edges",
                                    "statements", "connect_consumers", "loads", "branches", "commit", "connect"};
  double n = double(state.iterations()), forming = 0;
  for (int i = 0; i < kFormStages; ++i) {
    state.counters[std::string(names[i]) + "_ms"] = s[i] * 1000 / n;
    forming += s[i];
  }
  state.counters["form_connect_ms"] = forming * 1000 / n;
  state.counters["raw_ms"] = raw * 1000 / n;
  state.counters["form_per_raw"] = raw > 0 ? forming / raw : 0;
}

// The same regime formed through the exported node command's sibling: a one-branch run would be
// too small, so the forming is timed as the whole command less the connection measured below.
void BM_Connect(benchmark::State& state) {
  Town& t = TheTown();
  if (!t.ok) return state.SkipWithError("the town could not be made or opened");
  auto connect = [] {
    CWinApp* app = AfxGetApp();
    std::string cmd = "C";
    char* old = app ? app->m_lpCmdLine : nullptr;
    if (app) app->m_lpCmdLine = cmd.data();
    VospraAnyApp(app, 1, true, "");
    if (app) app->m_lpCmdLine = old;
  };
  for (auto _ : state) connect();
}

void BM_RawSqlite(benchmark::State& state) {
  Town& t = TheTown();
  if (!t.ok) return state.SkipWithError("the town could not be made or opened");
  for (auto _ : state) RawWork(t);
}

BENCHMARK(BM_FormAndConnect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Connect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
