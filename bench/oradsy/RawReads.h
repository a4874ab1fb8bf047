// The raw side of the passport benchmarks: statements read with the SQLite library itself.
#pragma once

#include <sqlite3.h>

#include <string>

namespace ulmbench {

// Every value of every row of a statement, as the raw reader's work; the bytes read.
inline size_t ReadAll(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  size_t bytes = 0;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return 0;
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      const unsigned char* v = sqlite3_column_text(st, i);
      bytes += v ? std::char_traits<char>::length(reinterpret_cast<const char*>(v)) : 0;
    }
  sqlite3_finalize(st);
  return bytes;
}

// The first value of a statement's first row; empty without one.
inline std::string One(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  std::string v;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
      sqlite3_column_text(st, 0))
    v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return v;
}

}  // namespace ulmbench
