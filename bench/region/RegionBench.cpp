// The demo town's 10,000-node region on database files and on a PostgreSQL server, in one run:
// every table of its network and map bases read to the end by the database core (CDatabNet and a
// forward-only recordset, every value of every row), and two users adding rows to one table at the
// same time, each through its own connection of the driver, waiting out the other's locks as the
// system's lock window does. The server is the cluster whose socket folder ULM_PG_SOCKET names
// (scripts/pg-cluster start); without one the server halves are skipped.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../SpawnAndWait.h"
#include "core/MessageBox.h"
#include "db/Odbc.h"
#include "db/db.h"
#include "semvolt/DatabNet.h"
#include "ui/CWinApp.h"

namespace {

constexpr int kNodes = 10000;

std::string Socket() {
  const char* s = std::getenv("ULM_PG_SOCKET");
  return s ? s : "";
}

int QuietMessageBox(HWND, const char* text, const char*, UINT) {
  std::fprintf(stderr, "%s\n", text ? text : "");
  return IDOK;
}

// One database of the cluster for the run, made and dropped through libpq.
bool AdminSql(const std::string& sql) {
  const char* keys[] = {"host", "dbname", "user", nullptr};
  std::string socket = Socket();
  const char* values[] = {socket.c_str(), "postgres", "ulm", nullptr};
  PGconn* c = PQconnectdbParams(keys, values, 0);
  bool ok = PQstatus(c) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(c, sql.c_str());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
  }
  PQfinish(c);
  return ok;
}

// Both towns, made once: the file town's data sources as the generator wrote them, the server
// town's beside them under the same names ending in "_pg".
struct Towns {
  std::string root, database = "ulm_region_bench_" + std::to_string(getpid());
  bool files = false, server = false;
  Towns() {
    char tmpl[] = "/tmp/ulm-region-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    root = tmpl;
    const std::string mkdemo = std::string(ULM_BIN_DIR) + "/mkdemo";
    files = ulmbench::SpawnAndWait({mkdemo, "--out", root + "/files", "--nodes", std::to_string(kNodes)}) == 0;
    if (!files) return;
    std::string ini = Read(root + "/files/odbc.ini");
    if (!Socket().empty() && AdminSql("CREATE DATABASE " + database)) {
      setenv("PGUSER", "ulm", 1);
      server = ulmbench::SpawnAndWait({mkdemo, "--out", root + "/server", "--nodes", std::to_string(kNodes),
                                       "--server", Socket(), "--port", "5432", "--database", database}) == 0;
      if (server) {
        std::istringstream in(Read(root + "/server/odbc.ini"));
        std::string line;
        while (std::getline(in, line)) {
          if (line.size() > 2 && line.front() == '[' && line.back() == ']') line.insert(line.size() - 1, "_pg");
          ini += "\n" + line;
        }
      }
    }
    std::ofstream(root + "/odbc.ini") << ini << "\n";
    setenv("ODBCSYSINI", (root + "/files").c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", (root + "/odbc.ini").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxInitUserInterface();
    AfxSetMessageBoxHandler(&QuietMessageBox);
  }
  ~Towns() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
    if (server || !Socket().empty()) AdminSql("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

Towns& TheTowns() {
  static Towns towns;
  return towns;
}

// The user tables of a connection.
std::vector<std::string> TablesOf(CDatabase& db) {
  std::vector<std::string> out;
  SQLHSTMT st = nullptr;
  if (SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &st) != SQL_SUCCESS) return out;
  if (SQL_SUCCEEDED(SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, (SQLCHAR*)"TABLE", SQL_NTS))) {
    char name[256];
    SQLLEN n = 0;
    SQLBindCol(st, 3, SQL_C_CHAR, name, sizeof name, &n);
    while (SQL_SUCCEEDED(SQLFetch(st))) out.push_back(name);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  return out;
}

// Every table of the region's network base and map base read to the end through the core.
void ReadRegion(benchmark::State& state, bool onServer) {
  Towns& t = TheTowns();
  if (!t.files || (onServer && !t.server)) {
    state.SkipWithError(onServer ? "no server town (ULM_PG_SOCKET names no cluster)" : "the town was not made");
    return;
  }
  const std::string suffix = onServer ? "_pg" : "";
  long rows = 0, values = 0;
  for (auto _ : state) {
    rows = values = 0;
    for (const char* dsn : {"Ulm_Net", "Ulm_Scr"}) {
      CDatabNet db;
      if (db.OpenNet(CString("ODBC;DSN=") + dsn + suffix.c_str(), 1) != 1) {
        state.SkipWithError("the base does not open");
        return;
      }
      for (const std::string& table : TablesOf(db)) {
        CRecordset rs(&db);
        try {
          rs.Open(CRecordset::forwardOnly, ("SELECT * FROM [" + table + "]").c_str(), CRecordset::readOnly);
          short fields = rs.GetODBCFieldCount();
          CDBVariant v;
          while (!rs.IsEOF()) {
            for (short i = 0; i < fields; ++i) rs.GetFieldValue(i, v);
            values += fields;
            ++rows;
            rs.MoveNext();
          }
          rs.Close();
        } catch (CDBException* e) {
          state.SkipWithError(e->m_strError.GetString());
          e->Delete();
          return;
        }
      }
    }
  }
  state.counters["rows"] = double(rows);
  state.counters["values"] = double(values);
  state.SetItemsProcessed(state.iterations() * rows);
}
void BM_ReadRegionFiles(benchmark::State& state) { ReadRegion(state, false); }
void BM_ReadRegionServer(benchmark::State& state) { ReadRegion(state, true); }
BENCHMARK(BM_ReadRegionFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadRegionServer)->Unit(benchmark::kMillisecond)->Iterations(3);

// A user adding rows one statement at a time, each its own transaction, or `perTransaction` rows in
// a transaction (inside one, every statement runs under a savepoint of its own on a server); a row
// the other user's statement holds is tried again, as the lock window's retry does. Returns the
// retries, or -1.
long Writer(const std::string& dsn, int who, int count, int perTransaction) {
  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string connect = "DSN=" + dsn + ";";
  long retries = -1;
  if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT)) &&
      SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st) == SQL_SUCCESS &&
      SQL_SUCCEEDED(SQLPrepare(st, (SQLCHAR*)"INSERT INTO benchw (ID, WHO, V) VALUES (?, ?, ?)", SQL_NTS))) {
    SQLINTEGER id = 0, w = who;
    double v = 0;
    SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr);
    SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &w, 0, nullptr);
    SQLBindParameter(st, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &v, 0, nullptr);
    retries = 0;
    if (perTransaction > 1) SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0);
    for (int i = 0; i < count && retries >= 0; ++i) {
      id = who * 1000000 + i;
      v = i * 0.5;
      for (int attempt = 0;; ++attempt) {
        if (SQL_SUCCEEDED(SQLExecute(st))) break;
        SQLCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLGetDiagRec(SQL_HANDLE_STMT, st, 1, state, &native, nullptr, 0, nullptr);
        if (native != -1102 || attempt > 1000) {
          retries = -1;
          break;
        }
        ++retries;
      }
      if (perTransaction > 1 && ((i + 1) % perTransaction == 0 || i + 1 == count) &&
          !SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT)))
        retries = -1;
    }
  }
  if (st) SQLFreeHandle(SQL_HANDLE_STMT, st);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return retries;
}

// A definition statement whose failure (a table that is not there) does not matter here.
void Define(CDatabase& db, const char* sql) {
  try {
    db.ExecuteSQL(sql);
  } catch (CDBException* e) {
    e->Delete();
  }
}

void TwoWriters(benchmark::State& state, bool onServer) {
  Towns& t = TheTowns();
  if (!t.files || (onServer && !t.server)) {
    state.SkipWithError(onServer ? "no server town (ULM_PG_SOCKET names no cluster)" : "the town was not made");
    return;
  }
  const std::string dsn = std::string("Ulm_Net") + (onServer ? "_pg" : "");
  const int each = int(state.range(0));
  const int perTransaction = state.range(1) > 1 ? int(state.range(1)) : 1;
  CDatabNet db;
  if (db.OpenNet(("ODBC;DSN=" + dsn).c_str(), 0) != 1) {
    state.SkipWithError("the base does not open");
    return;
  }
  long retries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Define(db, "DROP TABLE benchw");
    Define(db, "CREATE TABLE benchw (ID LONG PRIMARY KEY, WHO LONG, V DOUBLE)");
    state.ResumeTiming();
    std::atomic<long> r1{0}, r2{0};
    std::thread a([&] { r1 = Writer(dsn, 1, each, perTransaction); });
    std::thread b([&] { r2 = Writer(dsn, 2, each, perTransaction); });
    a.join();
    b.join();
    if (r1 < 0 || r2 < 0) {
      state.SkipWithError("a writer failed");
      break;
    }
    retries += r1 + r2;
  }
  Define(db, "DROP TABLE benchw");
  state.counters["retries"] = double(retries);
  state.SetItemsProcessed(state.iterations() * 2 * each);
}
void BM_TwoWritersFiles(benchmark::State& state) { TwoWriters(state, false); }
void BM_TwoWritersServer(benchmark::State& state) { TwoWriters(state, true); }
// Rows per writer, rows per transaction.
BENCHMARK(BM_TwoWritersFiles)->Args({2000, 1})->Args({2000, 20})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TwoWritersServer)->Args({2000, 1})->Args({2000, 20})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
