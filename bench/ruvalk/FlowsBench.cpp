// The design flows of every consumer of a 10,000-node town: `CorrConsComcFilter` (the flows in one
// transaction, then the network rebuilt and calculated), its flows alone (the same loop of
// `ClcGrealOneRec` in one transaction), and raw SQLite reading the consumers and specific flows
// with prepared statements and writing the same flows in one transaction. Goal: the flows within
// three times the raw work.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "../BenchTown.h"

#include "nostrel/Nostrel.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"

namespace {

struct Town : ulmbench::BenchTown {
  Town() : BenchTown("ulm-ruvalk-bench", 10000, {3, 4}) {}
};

Town& TheTown() {
  static Town town;
  return town;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}
// The process's processor time: the library and raw SQLite both work in this process, so their
// processor times compare even on a loaded machine, where waits for the disk swamp the wall time.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The library's flows of every consumer with a node, as CorrConsComcFilter computes them.
bool LibraryFlows() {
  CDatabNet* net = GetCurDB(4);
  CRConsumer rec(net, "CONSUMER");
  rec.m_strFilter = "NUMNODE IS NOT NULL";
  rec.m_strSort = "CODSPF";
  if (rec.OpenNet("", CRecordset::none, "", UINT(-1)) != 1) return false;
  bool ok = ReadSpecFlow(net);
  const bool own = net->CanTransact() && !net->IsInTransaction() && net->BeginTrans();
  for (; ok && !rec.IsEOF(); rec.MoveNext()) ok = ClcGrealOneRec(net, GetCurDB(3), &rec, 1) == 1;
  rec.Close();
  if (own) ok = ok ? net->CommitTrans() != FALSE : (net->Rollback(), false);
  return ok;
}

// The flows the library wrote, by code (read outside the timing).
std::vector<std::pair<std::string, double>> StoredFlows(Town& t) {
  std::vector<std::pair<std::string, double>> flows;
  sqlite3* db = nullptr;
  sqlite3_open((t.folder + "/network.mdb").c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT CODCONS, GREAL FROM consumer WHERE NUMNODE IS NOT NULL", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    flows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                       sqlite3_column_double(st, 1));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return flows;
}

// Raw SQLite: every column of the consumers with a node and the specific flows read, and the
// flows written by code with a prepared statement in one transaction.
void RawFlows(Town& t, const std::vector<std::pair<std::string, double>>& flows) {
  sqlite3* db = nullptr;
  sqlite3_open((t.folder + "/network.mdb").c_str(), &db);
  long cells = 0;
  for (const char* sql :
       {"SELECT * FROM specflow", "SELECT * FROM consumer WHERE NUMNODE IS NOT NULL ORDER BY CODSPF"}) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(st); ++c) cells += sqlite3_column_type(st, c) != SQLITE_NULL;
    sqlite3_finalize(st);
  }
  benchmark::DoNotOptimize(cells);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* up = nullptr;
  sqlite3_prepare_v2(db, "UPDATE consumer SET GREAL = ? WHERE CODCONS = ?", -1, &up, nullptr);
  for (const auto& [code, flow] : flows) {
    sqlite3_bind_double(up, 1, flow);
    sqlite3_bind_text(up, 2, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(up);
    sqlite3_reset(up);
  }
  sqlite3_finalize(up);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// The library's flows and the raw work in turns, each timed; the ratio of their sums.
void BM_FlowsAgainstRaw(benchmark::State& state) {
  Town& t = TheTown();
  if (!t.ok) return state.SkipWithError("the town could not be made or opened");
  if (!LibraryFlows()) return state.SkipWithError("the flows could not be computed");
  const auto flows = StoredFlows(t);
  double library = 0, raw = 0, libraryCpu = 0, rawCpu = 0;
  for (auto _ : state) {
    // Every flow wiped first (not timed): the library writes only the flows that change.
    sqlite3* db = nullptr;
    sqlite3_open((t.folder + "/network.mdb").c_str(), &db);
    sqlite3_exec(db, "UPDATE consumer SET GREAL = 0 WHERE NUMNODE IS NOT NULL", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    auto start = Clock::now();
    double cpu = CpuSeconds();
    if (!LibraryFlows()) return state.SkipWithError("the flows could not be computed");
    library += Seconds(start);
    libraryCpu += CpuSeconds() - cpu;
    start = Clock::now();
    cpu = CpuSeconds();
    RawFlows(t, flows);
    raw += Seconds(start);
    rawCpu += CpuSeconds() - cpu;
  }
  const double n = double(state.iterations());
  state.counters["consumers"] = double(flows.size());
  state.counters["flows_ms"] = library * 1000 / n;
  state.counters["raw_ms"] = raw * 1000 / n;
  state.counters["flows_per_raw"] = raw > 0 ? library / raw : 0;
  state.counters["flows_cpu_ms"] = libraryCpu * 1000 / n;
  state.counters["raw_cpu_ms"] = rawCpu * 1000 / n;
  state.counters["cpu_flows_per_raw"] = rawCpu > 0 ? libraryCpu / rawCpu : 0;
}
BENCHMARK(BM_FlowsAgainstRaw)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole command: the flows, the network rebuilt, every component calculated.
void BM_CorrConsComcFilter(benchmark::State& state) {
  Town& t = TheTown();
  if (!t.ok) return state.SkipWithError("the town could not be made or opened");
  // The calculation graph of both variants formed once (not timed): the command recalculates it.
  for (int variant : {1, 2})
    if (VospraForm(1, variant, true) != 0) return state.SkipWithError("the calculation graph could not be formed");
  for (auto _ : state)
    if (!CorrConsComcFilter(GetCurDB(4), GetCurDB(3), "NUMNODE IS NOT NULL", 1))
      return state.SkipWithError("the command failed");
}
BENCHMARK(BM_CorrConsComcFilter)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
