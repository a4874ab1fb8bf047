// Reads and changes of a demo database file with the SQLite library itself, apart from our driver:
// the independent side of the checks.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <strings.h>

#include <string>
#include <vector>

namespace demotest {

// The driver's text collation, as far as these reads need it (ASCII case folded).
inline int NoCase(void*, int n1, const void* a, int n2, const void* b) {
  int n = n1 < n2 ? n1 : n2;
  int r = strncasecmp(static_cast<const char*>(a), static_cast<const char*>(b), size_t(n));
  return r ? r : n1 - n2;
}

// Rows of a statement on a database file, every value as text ("" for NULL).
inline std::vector<std::vector<std::string>> Sql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::vector<std::vector<std::string>> rows;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_create_collation(db, "JETNOCASE", SQLITE_UTF8, nullptr, NoCase);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << ": " << sql;
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      const unsigned char* t = sqlite3_column_text(st, i);
      row.push_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    rows.push_back(row);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

inline void Exec(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_create_collation(db, "JETNOCASE", SQLITE_UTF8, nullptr, NoCase);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << ": " << sql;
  sqlite3_free(err);
  sqlite3_close(db);
}

}  // namespace demotest
