// Test support: the demo town's heat network base refuses to change the rows of one unit, by a
// trigger made in the base's file (files only: a server base has no such file).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "DemoTown.h"

// Every update of `table` whose new NAMOBJ ends with `suffix` fails.
inline void RefuseUnitUpdates(const std::string& town, const char* table, const char* suffix) {
  std::string file;
  for (const demo::DemoBase& b : demo::DemoBases())
    if (b.number == demo::kHeatNetworkBase) file = town + "/" + b.file;
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << file;
  const std::string sql = std::string("CREATE TRIGGER refuse_") + table + " BEFORE UPDATE ON " + table +
                          " WHEN NEW.NAMOBJ LIKE '%" + suffix + "' BEGIN SELECT RAISE(ABORT, 'refused'); END";
  const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
  const std::string error = sqlite3_errmsg(raw);
  sqlite3_close(raw);
  ASSERT_EQ(rc, SQLITE_OK) << error;
}
