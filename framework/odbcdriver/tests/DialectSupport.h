// An in-memory SQLite database with the Access functions, for running translated statements.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "AccessSql.h"
#include "SqlFunctions.h"

namespace ulmjet::testing {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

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

}  // namespace ulmjet::testing
