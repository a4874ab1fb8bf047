// Reads the branch table of the driver's benchmarks through unixODBC and a data source of the
// driver: forward-only cursor, six bound columns, rowsets of 100.
#pragma once

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <string>

// Connects once with the caller's connection string, then in each pass runs the query on a new
// statement and fetches the table block by block into arrays on the stack. Taking the connection
// as a string lets the SQLite and PostgreSQL benchmarks share the same reading code. The caller
// must have the table filled beforehand; connecting and disconnecting are outside the measured
// loop.
inline void ReadThroughOdbc(benchmark::State& state, const std::string& connect) {
  constexpr int kRows = 100000;
  constexpr int kRowset = 100;
  const char* kQuery = "SELECT NBRANCH, NUMNODE, ANUMNODE, LENGTH, DIAM, NAME FROM branch";
  SQLHENV env;
  SQLHDBC dbc;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                      SQL_DRIVER_NOPROMPT))) {
    state.SkipWithError("cannot connect through the driver");
    return;
  }
  // One array per column: element i of every array belongs to row i of the current rowset, and
  // each fetch overwrites them.
  SQLINTEGER nb[kRowset], nn[kRowset], an[kRowset];
  double len[kRowset], diam[kRowset];
  char name[kRowset][64];
  SQLLEN ind[6][kRowset];
  SQLULEN fetched = 0;
  long long rows = 0;
  for (auto _ : state) {
    SQLHSTMT st;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)(SQLULEN)kRowset, 0);
    // The driver reports here how many rows a fetch delivered, so a short last rowset is not read
    // past its end. The full table takes 100000 / 100 = 1000 fetches, and one more that finds no
    // data and ends the loop.
    SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLExecDirect(st, (SQLCHAR*)kQuery, SQL_NTS);
    SQLBindCol(st, 1, SQL_C_SLONG, nb, 0, ind[0]);
    SQLBindCol(st, 2, SQL_C_SLONG, nn, 0, ind[1]);
    SQLBindCol(st, 3, SQL_C_SLONG, an, 0, ind[2]);
    SQLBindCol(st, 4, SQL_C_DOUBLE, len, 0, ind[3]);
    SQLBindCol(st, 5, SQL_C_DOUBLE, diam, 0, ind[4]);
    // The size given is that of one element, 64 bytes, which is also the step between rows.
    SQLBindCol(st, 6, SQL_C_CHAR, name, sizeof name[0], ind[5]);
    long long sum = 0;
    double total = 0;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
      for (SQLULEN i = 0; i < fetched; ++i) {
        sum += nb[i] + nn[i] + an[i];
        total += len[i] + diam[i];
      }
      rows += fetched;
    }
    // Freeing the statement closes its cursor and drops the bindings, so the next pass can start
    // afresh.
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(total);
  }
  if (rows % kRows != 0) state.SkipWithError("not every row arrived");
  state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}
