// An in-memory SQLite database with the Access functions, for running translated statements; built
// with ULM_DRIVER_ON_POSTGRES, a throw-away database of the test cluster reached through the driver,
// where the same Access statements run with the server's translation.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AccessSql.h"
#include "DriverTestSupport.h"
#include "SqlFunctions.h"

namespace ulmjet::testing {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

#ifdef ULM_DRIVER_ON_POSTGRES
class JetDb {
 public:
  JetDb() : dir_(drivertest::MakeDriverFolder()) {
    if (!server_.IsReady()) {
      ADD_FAILURE() << server_.Error();
      return;
    }
    auto a = server_.DataSourceAttributes();
    EXPECT_TRUE(c_.Open(std::string("Driver={") + drivertest::kDriver + "};SERVER=" + a["Servername"] +
                        ";PORT=" + a["Port"] + ";DATABASE=" + a["Database"] + ";UID=" + a["Username"]))
        << c_.error.state << " " << c_.error.message;
  }
  ~JetDb() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  JetDb(const JetDb&) = delete;
  JetDb& operator=(const JetDb&) = delete;

  // An Access statement through the driver; returns its rows (none for a write).
  Rows Access(const std::string& sql, const std::vector<std::string>& params = {},
              const std::vector<std::string>& = {}) {
    std::string error;
    Rows rows = Run(sql, params, error);
    if (!error.empty()) ADD_FAILURE() << sql << ": " << error;
    return rows;
  }
  // The driver's message for an Access statement that fails; empty when it runs.
  std::string AccessError(const std::string& sql) {
    std::string error;
    Run(sql, {}, error);
    return error;
  }

 private:
  Rows Run(const std::string& sql, const std::vector<std::string>& params, std::string& error) {
    std::vector<drivertest::Param> p;
    for (const auto& v : params) p.push_back(drivertest::Param::T(v));
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, c_.dbc, &st);
    Rows rows;
    SQLRETURN rc = c_.Run(st, sql, p);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
      error = c_.error.message;
    } else {
      SQLSMALLINT cols = 0;
      SQLNumResultCols(st, &cols);
      if (cols > 0) rows = drivertest::Connection::ReadAll(st);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return rows;
  }


  std::string dir_;
  ulm::testing::TempPostgresDatabase server_;
  drivertest::Connection c_;
};
#else

class JetDb {
 public:
  JetDb() {
    EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    EXPECT_EQ(RegisterAccessFunctions(db_), SQLITE_OK);
  }
  ~JetDb() { sqlite3_close(db_); }
  JetDb(const JetDb&) = delete;
  JetDb& operator=(const JetDb&) = delete;

  sqlite3* db() const { return db_; }

  // Runs SQLite text directly (set-up); fails the test on an error.
  void Exec(const std::string& sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (msg ? msg : "");
    sqlite3_free(msg);
  }

  // Rows of SQLite text; values as text, "NULL" for Null. error receives SQLite's message.
  Rows Query(const std::string& sql, const std::vector<std::string>& params = {},
             std::string* error = nullptr) {
    Rows rows;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK) {
      if (error)
        *error = sqlite3_errmsg(db_);
      else
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return rows;
    }
    for (size_t i = 0; i < params.size(); ++i)
      sqlite3_bind_text(st, int(i) + 1, params[i].c_str(), -1, SQLITE_TRANSIENT);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      Row r;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        r.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
      rows.push_back(r);
    }
    if (rc != SQLITE_DONE) {
      if (error)
        *error = sqlite3_errmsg(db_);
      else
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    }
    sqlite3_finalize(st);
    return rows;
  }

  // Translates an Access statement and runs its SQLite statements in order; returns the rows of
  // the last one.
  // The message for an Access statement that fails (the translator's or SQLite's); empty when it runs.
  std::string AccessError(const std::string& sql) {
    Translated t;
    std::string error;
    if (!Translate(sql, {}, t, error)) return error;
    for (const std::string& s : t.statements) {
      Query(s, {}, &error);
      if (!error.empty()) break;
    }
    return error;
  }

  Rows Access(const std::string& sql, const std::vector<std::string>& params = {},
              const std::vector<std::string>& named = {}) {
    Translated t;
    std::string error;
    if (!Translate(sql, named, t, error)) {
      ADD_FAILURE() << sql << ": " << error;
      return {};
    }
    Rows rows;
    for (const std::string& s : t.statements) {
      std::string err;
      rows = Query(s, params, &err);
      if (!err.empty()) {
        ADD_FAILURE() << sql << "\n -> " << s << ": " << err;
        return {};
      }
    }
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};
#endif

// Rows as compared: on a server every number as its value ("%.15g"), since SQLite gives each value
// its own type (5 or 5.0 in one column, an integer that overflows as a real) where the server gives
// the column's, and it writes reals with 15 digits; on a file the texts as they are.
inline Rows Comparable(Rows rows) {
#ifdef ULM_DRIVER_ON_POSTGRES
  for (Row& r : rows)
    for (std::string& v : r) {
      char* end = nullptr;
      const double d = std::strtod(v.c_str(), &end);
      if (v.empty() || *end != 0 || v.find_first_not_of("0123456789.eE+-") != std::string::npos) continue;
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.15g", d);
      v = buf;
    }
#endif
  return rows;
}

}  // namespace ulmjet::testing
