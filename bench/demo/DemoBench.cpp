// Time to make a town with the generator program (all nine bases, their data sources, the meta
// description and the settings files), for 300, 10,000 and 100,000 nodes; beside it, raw SQLite
// inserting the same number of rows into one file, the floor of what writing through any layer costs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../SpawnAndWait.h"

namespace {

std::string TempFolder() {
  char tmpl[] = "/tmp/ulm-demo-bench-XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? d : "/tmp";
}

void BM_MakeTown(benchmark::State& state) {
  std::string folder = TempFolder() + "/run";
  std::string nodes = std::to_string(state.range(0));
  for (auto _ : state) {
    int rc = ulmbench::SpawnAndWait({std::string(ULM_BIN_DIR) + "/mkdemo", "--out", folder, "--nodes", nodes, "--force"});
    if (rc != 0) state.SkipWithError("mkdemo failed");
  }
  state.counters["nodes"] = double(state.range(0));
  std::error_code ec;
  std::filesystem::remove_all(folder.substr(0, folder.rfind('/')), ec);
}
BENCHMARK(BM_MakeTown)->Arg(300)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// About 30 rows a node are written over all bases; raw SQLite writes as many into one table.
void BM_RawSqliteRows(benchmark::State& state) {
  std::string folder = TempFolder();
  std::string file = folder + "/raw.db";
  long rows = state.range(0) * 30;
  for (auto _ : state) {
    unlink(file.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t (a INTEGER, b INTEGER, c REAL, d TEXT, PRIMARY KEY (a, b)); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?)", -1, &st, nullptr);
    for (long i = 0; i < rows; ++i) {
      sqlite3_bind_int64(st, 1, i / 8);
      sqlite3_bind_int64(st, 2, i % 8);
      sqlite3_bind_double(st, 3, double(i) * 0.5);
      sqlite3_bind_text(st, 4, "ТК-12345", -1, SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  state.counters["rows"] = double(rows);
  unlink(file.c_str());
  rmdir(folder.c_str());
}
BENCHMARK(BM_RawSqliteRows)->Arg(300)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
