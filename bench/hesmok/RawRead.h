// The floor the documents library's benchmarks are measured against: a query's rows read straight
// from a SQLite file, every column as text; and the page-fault count both benchmarks report.
#pragma once

#include <sqlite3.h>
#include <sys/resource.h>

#include <string>

namespace ulmbench {

// Opens the file read-only, steps through the statement's rows reading the first `columns` columns
// as text, and closes: the number of rows read (-1 when the file or the statement cannot be opened).
inline long RawReadRows(const std::string& file, const char* sql, int columns) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  long rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) sqlite3_column_text(st, c);
    ++rows;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

// The minor page faults of the process so far: each is a first touch of a fresh memory page.
inline long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

}  // namespace ulmbench
