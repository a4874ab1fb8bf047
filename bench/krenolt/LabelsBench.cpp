// Flow labels of the calculation results over the whole map of a town of 10,000 nodes: the map view
// reads the result rows of every branch, makes a label for each line of each branch and lays them
// out, against the raw read of the same result rows with the SQLite library in the same run.
// Goal: the labels within 3 times the raw read.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "../BenchTown.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/VospResults.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/StrFunc.h"
#include "ui/CDC.h"

namespace {

// The town with a result row for each line of each branch (supply and return of a heat network),
// written straight into the calculation base before anything is measured.
struct LabelsTown {
  ulmbench::BenchTown town{"ulm-labels-bench", 10000, {4}};
  std::string table;
  bool ok = false;
  LabelsTown() {
    if (!town.ok) return;
    CNPARAMS params;
    ReadAllCn(params);
    MapEnv() = MAPENV();
    MapEnv().system = 1;
    MapEnv().regime = 1;
    table = std::string("ledge") + GetCC(1, 1).GetString();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((town.folder + "/calc.mdb").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
      sqlite3_close(db);
      return;
    }
    const std::string attach = "ATTACH DATABASE '" + town.folder + "/network.mdb' AS n";
    std::string fill = "DELETE FROM " + table + ";";
    for (int flagb : {1, 2})
      fill += "INSERT INTO " + table +
              " (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, FLOW) SELECT NBRANCH * 2 + " +
              std::to_string(flagb - 1) + ", NBRANCH, " + std::to_string(flagb) +
              ", 0, 0, NBRANCH * 0.125 FROM n.branch;";
    ok = sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, ("BEGIN;" + fill + "COMMIT;").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
  }
};

LabelsTown& TheTown() {
  static std::unique_ptr<LabelsTown> town = std::make_unique<LabelsTown>();
  return *town;
}

// The view's flow labels of the whole town: results read, labels made and laid out.
void BM_FlowLabels(benchmark::State& state) {
  LabelsTown& t = TheTown();
  if (!t.ok) return state.SkipWithError("the town or its results could not be made");
  CKrenoltDoc doc;
  const long objects = doc.ReadRegionObjs();
  CKrenoltView view;
  view.m_pDocument = &doc;
  view.ZoomToExtentOf(1280, 960);
  long labels = 0;
  for (auto _ : state) {
    labels = ShowBranchFlows(&view);
    state.PauseTiming();
    ShowBranchFlows(&view);  // the second call takes them away again
    state.ResumeTiming();
  }
  FreeResultLabels(&view);
  view.m_pDocument = nullptr;
  state.counters["objects"] = double(objects);
  state.counters["labels"] = double(labels);
}

// The same result rows with the SQLite library.
void BM_SqliteResultRows(benchmark::State& state) {
  LabelsTown& t = TheTown();
  if (!t.ok) return state.SkipWithError("the town or its results could not be made");
  const std::string sql = "SELECT NBRANCH, FLAGB, FLOW FROM " + t.table +
                          " WHERE FLAGB=0 OR FLAGB=1 OR FLAGB=2 ORDER BY NBRANCH, FLAGB";
  long rows = 0;
  for (auto _ : state) {
    rows = 0;
    sqlite3* db = nullptr;
    sqlite3_open_v2((t.town.folder + "/calc.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    double sum = 0;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      sum += sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_double(st, 2);
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  state.counters["rows"] = double(rows);
}

}  // namespace

BENCHMARK(BM_FlowLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteResultRows)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
