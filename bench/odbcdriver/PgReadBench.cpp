// Reads the same 100,000 rows on a PostgreSQL server through the driver (bound columns, rowsets of
// 100) and through libpq directly (single-row mode, every value converted), in the same run. Runs
// on the cluster whose socket folder ULM_PG_SOCKET names (scripts/pg-cluster start); without one
// both are skipped.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "OdbcRead.h"

namespace {

// Compares libpq called directly with the ODBC driver on a PostgreSQL table created for this
// process. Data() makes the database and fills the table on first use, and its destructor drops
// the database at exit. Both benchmarks check the ready flag first and report an error when there
// is no server or the set-up failed. Each closes its own connection, since PostgreSQL will not
// drop a database that still has sessions.
std::string Socket() {
  const char* s = std::getenv("ULM_PG_SOCKET");
  return s ? s : "";
}

PGconn* Connect(const std::string& database) {
  const char* keys[] = {"host", "port", "dbname", "user", nullptr};
  // Kept in a variable because values holds a pointer into it until the connection is made.
  std::string socket = Socket();
  const char* values[] = {socket.c_str(), "5432", database.c_str(), "ulm", nullptr};
  PGconn* c = PQconnectdbParams(keys, values, 0);
  if (PQstatus(c) != CONNECTION_OK) {
    // libpq hands back a connection object even for a failed attempt, and it must be released.
    // Callers get either an open connection, which they finish themselves, or null.
    PQfinish(c);
    return nullptr;
  }
  return c;
}

bool Run(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  // Commands without rows and queries with rows report success differently. For several statements
  // in one string PQexec returns the last result, and an error stops the rest.
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  PQclear(r);
  return ok;
}

// A database of its own for the run, made and dropped here.
struct PgData {
  // The process id keeps runs going on at the same time from sharing a database.
  std::string name = "ulm_bench_" + std::to_string(getpid());
  bool ready = false;
  PgData() {
    if (Socket().empty()) return;
    PGconn* admin = Connect("postgres");
    // Sent on its own, because PostgreSQL does not allow CREATE DATABASE inside a transaction
    // block.
    if (!admin || !Run(admin, "CREATE DATABASE " + name)) {
      if (admin) PQfinish(admin);
      return;
    }
    PQfinish(admin);
    PGconn* c = Connect(name);
    // The column names are quoted because PostgreSQL folds unquoted names to lower case.
    ready = c && Run(c,
                     "CREATE TABLE branch (\"NBRANCH\" integer PRIMARY KEY, \"NUMNODE\" integer, \"ANUMNODE\" integer, "
                     "\"LENGTH\" double precision, \"DIAM\" double precision, \"NAME\" varchar(30));"
                     "INSERT INTO branch SELECT i, i, i + 1, i * 0.75, 0.1 + (i % 7) * 0.05, 'Участок ' || i "
                     "FROM generate_series(1, 100000) i; ANALYZE branch");
    if (c) PQfinish(c);
  }
  ~PgData() {
    if (Socket().empty()) return;
    if (PGconn* admin = Connect("postgres")) {
      // IF EXISTS covers a run whose database was never created.
      Run(admin, "DROP DATABASE IF EXISTS " + name);
      PQfinish(admin);
    }
  }
};

PgData& Data() {
  static PgData d;
  return d;
}

void DirectLibpq(benchmark::State& state) {
  if (!Data().ready) {
    state.SkipWithError("no PostgreSQL test cluster (ULM_PG_SOCKET)");
    return;
  }
  PGconn* c = Connect(Data().name);
  long long rows = 0;
  for (auto _ : state) {
    PQsendQuery(c, "SELECT \"NBRANCH\", \"NUMNODE\", \"ANUMNODE\", \"LENGTH\", \"DIAM\", \"NAME\" FROM branch");
    // Single-row mode can be chosen only after the query is sent and before its first result is
    // taken.
    PQsetSingleRowMode(c);
    long long sum = 0;
    double len = 0;
    char name[64];
    // Results must be read until null before the next query can be sent. After the rows comes a
    // closing result with none, whose status differs, so it is cleared but not counted.
    while (PGresult* r = PQgetResult(c)) {
      if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        // libpq returns values as text here, so converting them is part of the measured work.
        sum += std::atoi(PQgetvalue(r, 0, 0)) + std::atoi(PQgetvalue(r, 0, 1)) + std::atoi(PQgetvalue(r, 0, 2));
        len += std::strtod(PQgetvalue(r, 0, 3), nullptr) + std::strtod(PQgetvalue(r, 0, 4), nullptr);
        std::strncpy(name, PQgetvalue(r, 0, 5), sizeof name - 1);
        ++rows;
      }
      PQclear(r);
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(len);
    benchmark::DoNotOptimize(name);
  }
  state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  PQfinish(c);
}

void ThroughDriverPg(benchmark::State& state) {
  if (!Data().ready) {
    state.SkipWithError("no PostgreSQL test cluster (ULM_PG_SOCKET)");
    return;
  }
  std::string lib = std::string(ULM_BIN_DIR) + "/libulmaccess.so";
  // Naming the library by its path avoids the need for a data source or ini files.
  std::string connect = "Driver=" + lib + ";SERVER=" + Socket() + ";PORT=5432;DATABASE=" + Data().name + ";UID=ulm";
  ReadThroughOdbc(state, connect);
}

}  // namespace

BENCHMARK(DirectLibpq)->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughDriverPg)->Unit(benchmark::kMillisecond);
