// Test support: statements written for a database file (SQLite's dialect) run on a schema of a
// database of the test cluster with libpq, apart from our driver: the independent side of the
// checks a test makes on a base kept on the server.
//
// The server keeps names as they were written and matches a quoted name only so: every bare or
// bracketed name that names a table, view or column of the schema in any case is quoted as stored.
// A few SQLite functions are written as the server has them (ifnull, total, group_concat, round
// with decimals). Values come back as SQLite gives them as text: reals with a decimal point ("2.0"),
// truth values 1/0, "" for NULL. A table is dropped with the views that name it, as SQLite drops it.
#pragma once

#include <string>
#include <vector>

namespace ulm::testing {

struct PgRowsResult {
  bool ok = false;
  std::string error;
  std::vector<std::vector<std::string>> rows;
};

// Runs sql (one statement, or several without rows separated by ';') on the schema of the
// database of the test cluster (its socket from ULM_PG_SOCKET).
PgRowsResult PgRows(const std::string& database, const std::string& schema, const std::string& sql);

// The text the statement is sent as (names quoted, functions written as the server has them).
std::string PgRowsStatement(const std::string& database, const std::string& schema, const std::string& sql);

// A number as SQLite writes a real as text.
std::string SqliteRealText(double v);

}  // namespace ulm::testing
