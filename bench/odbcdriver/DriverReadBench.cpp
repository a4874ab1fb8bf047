// Reads 100,000 rows of a network-like table through the driver (bound columns, rowsets of 100)
// and through the SQLite library directly, in the same run.
#include <benchmark/benchmark.h>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "OdbcRead.h"

namespace {

const char* kQuery = "SELECT NBRANCH, NUMNODE, ANUMNODE, LENGTH, DIAM, NAME FROM branch";

struct Setup {
  std::string dir;
  std::string file;
  Setup() {
    char tmpl[] = "/tmp/ulmaccess-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    file = dir + "/net.mdb";
    std::string lib = std::string(ULM_BIN_DIR) + "/libulmaccess.so";
    std::ofstream(dir + "/odbcinst.ini")
        << "[Microsoft Access Driver (*.mdb)]\nDriver=" << lib << "\nSetup=" << lib << "\n";
    std::ofstream(dir + "/odbc.ini") << "";
    setenv("ODBCSYSINI", dir.c_str(), 1);
    setenv("ODBCINI", (dir + "/odbc.ini").c_str(), 1);
    std::string attrs = "DSN=bench;DBQ=" + file + ";CREATE_DB=" + file + ";";
    for (auto& ch : attrs)
      if (ch == ';') ch = '\0';
    attrs.push_back('\0');
    SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)", attrs.data());
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(
        db,
        "CREATE TABLE branch (NBRANCH INTEGER PRIMARY KEY, NUMNODE INTEGER, ANUMNODE INTEGER, "
        "LENGTH DOUBLE, DIAM DOUBLE, NAME VARCHAR(30));"
        "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM s WHERE i < 100000) "
        "INSERT INTO branch SELECT i, i, i + 1, i * 0.75, 0.1 + (i % 7) * 0.05, 'Участок ' || i FROM s;",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ~Setup() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Setup& Data() {
  static Setup s;
  return s;
}

void DirectSqlite(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Data().file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  long long rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
    long long sum = 0;
    double len = 0;
    char name[64];
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_int(st, 2);
      len += sqlite3_column_double(st, 3) + sqlite3_column_double(st, 4);
      const unsigned char* t = sqlite3_column_text(st, 5);
      std::strncpy(name, reinterpret_cast<const char*>(t), sizeof name - 1);
      ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(len);
    benchmark::DoNotOptimize(name);
  }
  state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  sqlite3_close(db);
}

void ThroughDriver(benchmark::State& state) {
  Data();  // the database and its data source exist before the driver manager starts
  ReadThroughOdbc(state, "DSN=bench");
}

}  // namespace

BENCHMARK(DirectSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughDriver)->Unit(benchmark::kMillisecond);
// The same read on a PostgreSQL server: PgReadBench.cpp.
BENCHMARK_MAIN();
