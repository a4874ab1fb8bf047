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
#include <cstring>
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

// The raw work's tables on the calculation file, made once outside the timing: with the keys and
// indexes of the calculation tables (bench_k_*), and bare (bench_*, the earlier comparison).
void MakeRawTables(Town& t) {
  sqlite3* calc = nullptr;
  sqlite3_open((t.folder + "/calc.mdb").c_str(), &calc);
  sqlite3_exec(calc,
               "CREATE TABLE IF NOT EXISTS bench_k_lnode (LNODE INTEGER PRIMARY KEY, NUMNODE INTEGER, GLCOMP INTEGER, "
               "FL INTEGER, HEAD REAL, RES REAL, LOAD REAL); CREATE INDEX IF NOT EXISTS bench_k_lnode_n ON "
               "bench_k_lnode (NUMNODE); CREATE TABLE IF NOT EXISTS bench_k_side (NUMNODE INTEGER, NODEXT INTEGER, "
               "LNODE INTEGER, PRIMARY KEY (NUMNODE, NODEXT)); CREATE TABLE IF NOT EXISTS bench_k_ledge (NLEDGE "
               "INTEGER PRIMARY KEY, NBRANCH INTEGER, FLAGB INTEGER, LNODE INTEGER, ALNODE INTEGER, RES REAL, DEGR "
               "REAL); CREATE INDEX IF NOT EXISTS bench_k_ledge_l ON bench_k_ledge (LNODE); CREATE INDEX IF NOT "
               "EXISTS bench_k_ledge_a ON bench_k_ledge (ALNODE); CREATE INDEX IF NOT EXISTS bench_k_ledge_b ON "
               "bench_k_ledge (NBRANCH); CREATE TABLE IF NOT EXISTS bench_k_comcons (NUMNODE INTEGER, LNODE INTEGER, "
               "LNODEI INTEGER, QWATERP REAL, QHW REAL, QHWI REAL); CREATE INDEX IF NOT EXISTS bench_k_comcons_n ON "
               "bench_k_comcons (NUMNODE); CREATE TABLE IF NOT EXISTS bench_k_glcomp (GLCOMP INTEGER PRIMARY KEY, "
               "CALC INTEGER); "
               "CREATE TABLE IF NOT EXISTS bench_lnode (LNODE INTEGER, NUMNODE INTEGER, FL INTEGER, HEAD REAL, RES "
               "REAL, LOAD REAL); CREATE TABLE IF NOT EXISTS bench_side (NUMNODE INTEGER, NODEXT INTEGER, LNODE "
               "INTEGER); CREATE TABLE IF NOT EXISTS bench_ledge (NLEDGE INTEGER, NBRANCH INTEGER, FLAGB INTEGER, "
               "LNODE INTEGER, ALNODE INTEGER, RES REAL, DEGR REAL); CREATE TABLE IF NOT EXISTS bench_comcons "
               "(NUMNODE INTEGER, LNODE INTEGER, LNODEI INTEGER, QWATERP REAL, QHW REAL, QHWI REAL); CREATE TABLE IF "
               "NOT EXISTS bench_glcomp (GLCOMP INTEGER, CALC INTEGER);",
               nullptr, nullptr, nullptr);
  sqlite3_close(calc);
}

// One value of a graph row as SQLite holds it.
struct Cell {
  int type = SQLITE_NULL;
  sqlite3_int64 i = 0;
  double d = 0;
};
struct TableRows {
  int columns = 0;
  std::vector<Cell> cells;
  long Count() const { return columns ? long(cells.size()) / columns : 0; }
};

TableRows ReadRows(sqlite3* db, const char* sql) {
  TableRows rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return rows;
  rows.columns = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int c = 0; c < rows.columns; ++c) {
      Cell cell;
      cell.type = sqlite3_column_type(st, c);
      if (cell.type == SQLITE_INTEGER) cell.i = sqlite3_column_int64(st, c);
      if (cell.type == SQLITE_FLOAT) cell.d = sqlite3_column_double(st, c);
      rows.cells.push_back(cell);
    }
  sqlite3_finalize(st);
  return rows;
}

// The graph rows the forming and connection left (calculation nodes, branch-end numbers, edges,
// combined consumer loads, components), read outside the timing so the raw work writes the same.
struct GraphRows {
  TableRows lnode, side, ledge, comcons, glcomp;
};

GraphRows ReadGraph(Town& t) {
  GraphRows g;
  sqlite3* net = nullptr;
  sqlite3* calc = nullptr;
  sqlite3_open((t.folder + "/network.mdb").c_str(), &net);
  sqlite3_open((t.folder + "/calc.mdb").c_str(), &calc);
  g.lnode = ReadRows(calc, "SELECT LNODE, NUMNODE, GLCOMP, FL, HEAD, RES, LOAD FROM lnode");
  g.side = ReadRows(net, "SELECT NUMNODE, NODEXT, LNODE FROM nodext");
  g.ledge = ReadRows(calc, "SELECT NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, RES, DEGR FROM ledge");
  g.comcons = ReadRows(calc, "SELECT NUMNODE, LNODE, LNODEI, QWATERP, QHW, QHWI FROM comcons");
  g.glcomp = ReadRows(calc, "SELECT GLCOMP, CALC FROM glcomp");
  sqlite3_close(net);
  sqlite3_close(calc);
  return g;
}

// Raw SQLite: the network rows the forming reads (nodes, branches, node ends, inner edges with
// their valves, sources, pipe sections, consumers and fixed flows), and the graph rows the forming
// and connection leave, written with prepared statements in one transaction on the calculation
// file into tables with the keys and indexes of the calculation tables (bench_k_*). Without the
// graph (bare), the earlier comparison: the first six reads, and as many rows of numbers written
// into tables without keys or indexes (bench_*).
void RawWork(Town& t, const GraphRows* graph = nullptr) {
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
        "SELECT * FROM source", "SELECT * FROM site", "SELECT * FROM consumer", "SELECT * FROM specflow"}) {
    if (!graph && (strstr(sql, "consumer") || strstr(sql, "specflow"))) continue;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(net, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_finalize(st);
  }
  const char* p = graph ? "bench_k_" : "bench_";
  auto table = [p](const char* name) { return std::string(p) + name; };
  sqlite3_exec(calc, ("BEGIN; DELETE FROM " + table("lnode") + "; DELETE FROM " + table("side") + "; DELETE FROM " +
                      table("ledge") + "; DELETE FROM " + table("comcons") + "; DELETE FROM " + table("glcomp"))
                         .c_str(),
               nullptr, nullptr, nullptr);
  auto insert = [&](const char* name, const TableRows* from, long count, int columns) {
    std::string sql = "INSERT INTO " + table(name) + " VALUES (?";
    for (int c = 2; c <= columns; ++c) sql += ", ?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(calc, sql.c_str(), -1, &st, nullptr);
    for (long i = 0; i < count; ++i) {
      for (int c = 1; c <= columns; ++c) {
        if (!from) {
          sqlite3_bind_int64(st, c, i + c);
          continue;
        }
        const Cell& cell = from->cells[size_t(i * columns + c - 1)];
        if (cell.type == SQLITE_INTEGER)
          sqlite3_bind_int64(st, c, cell.i);
        else if (cell.type == SQLITE_FLOAT)
          sqlite3_bind_double(st, c, cell.d);
        else
          sqlite3_bind_null(st, c);
      }
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  };
  if (graph) {
    for (auto [name, rows] : {std::pair{"lnode", &graph->lnode}, std::pair{"side", &graph->side},
                              std::pair{"ledge", &graph->ledge}, std::pair{"comcons", &graph->comcons},
                              std::pair{"glcomp", &graph->glcomp}})
      insert(name, rows, rows->Count(), rows->columns);
  } else {
    long sides = 0, edges = 0;
    GetCurDB(4)->GetCountTable("nodext", "NUMNODE", sides);
    GetCurDB(4)->GetCountTable("ledge", "NLEDGE", edges);
    insert("lnode", nullptr, Count("lnode"), 6);
    insert("side", nullptr, sides, 3);
    insert("ledge", nullptr, edges, 7);
  }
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
  MakeRawTables(t);
  double raw = 0, rawBare = 0;
  for (auto _ : state) {
    VospraForm(1, 1, true);
    state.PauseTiming();
    GraphRows graph = ReadGraph(t);
    // The raw tables hold the previous run's rows, as the calculation tables do: the first run
    // fills them once untimed.
    if (raw == 0) {
      RawWork(t, &graph);
      RawWork(t);
    }
    auto start = std::chrono::steady_clock::now();
    RawWork(t, &graph);
    raw += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    RawWork(t);
    rawBare += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
  // The earlier comparison: fewer network rows read, rows written into tables without keys.
  state.counters["raw_bare_ms"] = rawBare * 1000 / n;
  state.counters["form_per_raw_bare"] = rawBare > 0 ? forming / rawBare : 0;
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
  MakeRawTables(t);
  VospraForm(1, 1, true);
  GraphRows graph = ReadGraph(t);
  RawWork(t, &graph);
  for (auto _ : state) RawWork(t, &graph);
}

BENCHMARK(BM_FormAndConnect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Connect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
