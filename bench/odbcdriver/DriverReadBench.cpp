// Reads 100,000 rows of a network-like table through the driver (bound columns, rowsets of 100)
// and through the SQLite library directly, in the same run; then updates 10,000 of them by key
// with a statement prepared once, both ways.
#include <benchmark/benchmark.h>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "OdbcRead.h"

namespace {

// Compares SQLite called directly with the same work done through the ODBC driver, for reading and
// for keyed updates. All four benchmarks share one temporary database, built on the first call of
// Data() and removed at process exit. Both readers run the same column list and both writers the
// same UPDATE text, so the difference between a pair is the cost of the driver and its manager.
// The writers also count changed rows and report an error when the total falls short.
const char* kQuery = "SELECT NBRANCH, NUMNODE, ANUMNODE, LENGTH, DIAM, NAME FROM branch";

struct Setup {
  std::string dir;
  std::string file;
  // The order matters: the ini files and the variables naming them must exist before
  // SQLConfigDataSource, which finds the driver through them. The table is then filled with SQLite
  // itself, so the set-up does not depend on the driver's SQL.
  Setup() {
    char tmpl[] = "/tmp/ulmaccess-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    file = dir + "/net.mdb";
    std::string lib = std::string(ULM_BIN_DIR) + "/libulmaccess.so";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(dir + "/odbcinst.ini")
        << "[Microsoft Access Driver (*.mdb)]\nDriver=" << lib << "\nSetup=" << lib << "\n";
    std::ofstream(dir + "/odbc.ini") << "";
    setenv("ODBCSYSINI", dir.c_str(), 1);
    setenv("ODBCINI", (dir + "/odbc.ini").c_str(), 1);
    std::string attrs = "DSN=bench;DBQ=" + file + ";CREATE_DB=" + file + ";";
    // The installer wants each pair ended by a null and the list ended by one more. The text is
    // written with semicolons and converted: DSN=bench;DBQ=x; becomes DSN=bench, null, DBQ=x,
    // null, and the push_back below adds the closing null.
    for (auto& ch : attrs)
      if (ch == ';') ch = '\0';
    attrs.push_back('\0');
    SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)", attrs.data());
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // Keys run from 1 to 100000 without gaps, which the writers rely on when they update keys 1 to
    // kWrites. Row 7, for example, gets ANUMNODE 8, LENGTH 5.25 and DIAM 0.1.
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
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Setup& Data() {
  // A function-local static is built once, on first use, whichever benchmark a filter selects.
  static Setup s;
  return s;
}

void DirectSqlite(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Data().file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  long long rows = 0;
  for (auto _ : state) {
    // Prepared anew in each pass, because the ODBC reader also allocates and executes a new
    // statement each time.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
    long long sum = 0;
    double len = 0;
    char name[64];
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_int(st, 2);
      len += sqlite3_column_double(st, 3) + sqlite3_column_double(st, 4);
      const unsigned char* t = sqlite3_column_text(st, 5);
      // The copy stands for the driver's filling of a bound character buffer. The longest name
      // takes 21 bytes in UTF-8, so it fits and strncpy pads the rest with nulls.
      std::strncpy(name, reinterpret_cast<const char*>(t), sizeof name - 1);
      ++rows;
    }
    sqlite3_finalize(st);
    // Without these the compiler could drop the sums and the conversions feeding them.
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

// Writes: 10,000 rows of the table updated by key in one transaction, the statement prepared once
// and run with each row's values bound, as the product's writers run their kept statements. The
// driver's cost of each execution over SQLite's own.
constexpr int kWrites = 10000;
const char* kWrite = "UPDATE branch SET LENGTH = ?, NAME = ? WHERE NBRANCH = ?";

void DirectSqliteWrites(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(Data().file.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, kWrite, -1, &st, nullptr);
  char name[32];
  long long changed = 0;
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 1; i <= kWrites; ++i) {
      // The reset comes before snprintf and the binds: SQLite refuses to bind on a statement that
      // has been stepped and not reset.
      sqlite3_reset(st);
      int n = std::snprintf(name, sizeof name, "Участок %d", i);
      sqlite3_bind_double(st, 1, i * 0.5);
      // SQLITE_STATIC makes SQLite use the buffer in place, so name must stay unchanged until the
      // step is done.
      sqlite3_bind_text(st, 2, name, n, SQLITE_STATIC);
      sqlite3_bind_int(st, 3, i);
      sqlite3_step(st);
      // Each key matches one row, so a full pass adds kWrites; SQLite counts a matched row even
      // when its new values equal the old.
      changed += sqlite3_changes(db);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (changed != (long long)kWrites * state.iterations()) state.SkipWithError("not every row changed");
}

void WritesThroughDriver(benchmark::State& state) {
  Data();
  SQLHENV env;
  SQLHDBC dbc;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  // The ODBC version has to be declared before a connection handle is allocated from the
  // environment.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)"DSN=bench", SQL_NTS, nullptr, 0, nullptr,
                                      SQL_DRIVER_NOPROMPT))) {
    state.SkipWithError("cannot connect through the driver");
    return;
  }
  // With autocommit on, each execution would be its own transaction; off, the pass is one
  // transaction ended by SQLEndTran, like BEGIN and COMMIT in the direct version.
  SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0);
  SQLHSTMT st;
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
  SQLPrepare(st, (SQLCHAR*)kWrite, SQL_NTS);
  // The parameters are bound by address and read at each SQLExecute, so these variables must
  // outlive the loop, and assigning to them is all a new row needs.
  double length = 0;
  char name[32];
  SQLINTEGER key = 0;
  // SQL_NTS tells the driver to find the length of name by its terminating null, which snprintf
  // writes.
  SQLLEN nameInd = SQL_NTS;
  SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &length, 0, nullptr);
  SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 30, 0, name, sizeof name, &nameInd);
  SQLBindParameter(st, 3, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &key, 0, nullptr);
  long long changed = 0;
  for (auto _ : state) {
    for (int i = 1; i <= kWrites; ++i) {
      length = i * 0.25;
      std::snprintf(name, sizeof name, "Участок %d", i);
      key = i;
      // Leaving early makes the changed total too small, which the check at the end reports.
      if (!SQL_SUCCEEDED(SQLExecute(st))) break;
      SQLLEN rows = 0;
      SQLRowCount(st, &rows);
      changed += rows;
    }
    SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  if (changed != (long long)kWrites * state.iterations()) state.SkipWithError("not every row changed");
}

}  // namespace

BENCHMARK(DirectSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughDriver)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectSqliteWrites)->Unit(benchmark::kMillisecond);
BENCHMARK(WritesThroughDriver)->Unit(benchmark::kMillisecond);
// The same read on a PostgreSQL server: PgReadBench.cpp.
BENCHMARK_MAIN();
