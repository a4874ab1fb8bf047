// The map of a 100,000-node town read whole: every screen object of the graphics base with its
// squares and outline points through CQueryScr in rowsets of 100 (our driver, the database core),
// and the same joined SELECT through the SQLite library on the same file in the same run. Goal: the
// query within twice the library's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../BenchTown.h"

#include "core/MessageBox.h"
#include "semvolt/CurBases.h"
#include "semvolt/ScrQuery.h"
#include "ui/CWinApp.h"

namespace {

// The town, made once per run in a folder of its own, with the current bases opened on it.
struct Town : ulmbench::BenchTown {
  Town() : BenchTown("ulm-map-bench", 100000, {14}) {}
};

Town& TheTown() {
  static Town town;
  return town;
}

void BM_QueryScrRowsets(benchmark::State& state) {
  Town& t = TheTown();
  if (!t.ok) return state.SkipWithError("the town could not be made or opened");
  long rows = 0;
  double sum = 0;
  for (auto _ : state) {
    CQueryScr q(GetCurDB(14), 4);
    q.SetRowsetSize(100);
    if (q.OpenNet("", CRecordset::readOnly | CRecordset::useMultiRowset, "", CRecordset::forwardOnly) != 1)
      return state.SkipWithError("the query did not open");
    rows = 0;
    for (; !q.IsEOF(); q.MoveNext()) {
      ++rows;
      sum += q.m_X + q.m_NUM + q.m_NAME.GetLength();
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["rows"] = double(rows);
}

int NoCase(void*, int n1, const void* a, int n2, const void* b) {
  int n = n1 < n2 ? n1 : n2;
  int r = strncasecmp(static_cast<const char*>(a), static_cast<const char*>(b), size_t(n));
  return r ? r : n1 - n2;
}

void BM_SqliteJoin(benchmark::State& state) {
  Town& t = TheTown();
  if (!t.ok) return state.SkipWithError("the town could not be made or opened");
  sqlite3* db = nullptr;
  sqlite3_open_v2((t.folder + "/graphics.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_create_collation(db, "JETNOCASE", SQLITE_UTF8, nullptr, NoCase);
  const char* sql =
      "SELECT scr.VIDOBJ, scr.NUM, scr.DLEVEL, scr.TYPE, scr.NAME, scr.NUMPOINT, scrxy.NPOINT, scrxy.X, scrxy.Y "
      "FROM (scrsq INNER JOIN scr ON (scrsq.NUM = scr.NUM) AND (scrsq.VIDOBJ = scr.VIDOBJ)) INNER JOIN scrxy ON "
      "(scr.NUM = scrxy.NUM) AND (scr.VIDOBJ = scrxy.VIDOBJ) ORDER BY scr.VIDOBJ, scr.NUM, scrxy.NPOINT";
  long rows = 0;
  double sum = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return state.SkipWithError(sqlite3_errmsg(db));
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      const unsigned char* name = sqlite3_column_text(st, 4);
      sum += sqlite3_column_double(st, 7) + sqlite3_column_int(st, 1) + (name ? std::string((const char*)name).size() : 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  benchmark::DoNotOptimize(sum);
  state.counters["rows"] = double(rows);
}

BENCHMARK(BM_SqliteJoin)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueryScrRowsets)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
