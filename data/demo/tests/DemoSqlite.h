// Reads and changes of a demo database file with the SQLite library itself, apart from our driver:
// the independent side of the checks. When the tests run on the demo town on a server
// (DemoServerTown.h), a base's file is not there: the statement runs on the schema named as the
// file (without folder and .mdb) with libpq (testing/PgRows.h), also apart from our driver.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <strings.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoServerTown.h"
#include "testing/PgRows.h"

namespace demotest {

// The schema of the server's town that stands for a base's file; empty when the file is read.
inline std::string ServerSchemaOf(const std::string& file) {
  if (!OnServer() || std::filesystem::exists(file)) return std::string();
  return std::filesystem::path(file).stem().string();
}

// The driver's text collation, as far as these reads need it (ASCII case folded).
inline int NoCase(void*, int n1, const void* a, int n2, const void* b) {
  int n = n1 < n2 ? n1 : n2;
  int r = strncasecmp(static_cast<const char*>(a), static_cast<const char*>(b), size_t(n));
  return r ? r : n1 - n2;
}

// Rows of a statement on a database file, every value as text ("" for NULL).
inline std::vector<std::vector<std::string>> Sql(const std::string& file, const std::string& sql) {
  const std::string schema = ServerSchemaOf(file);
  if (!schema.empty()) {
    ulm::testing::PgRowsResult r = ulm::testing::PgRows(ServerTownDatabase(), schema, sql);
    EXPECT_TRUE(r.ok) << r.error;
    return r.rows;
  }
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
  const std::string schema = ServerSchemaOf(file);
  if (!schema.empty()) {
    ulm::testing::PgRowsResult r = ulm::testing::PgRows(ServerTownDatabase(), schema, sql);
    EXPECT_TRUE(r.ok) << r.error;
    return;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_create_collation(db, "JETNOCASE", SQLITE_UTF8, nullptr, NoCase);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << ": " << sql;
  sqlite3_free(err);
  sqlite3_close(db);
}

// Makes every `op` (INSERT, UPDATE or DELETE) of a row of `table` for which `when` holds (written
// with NEW. and OLD. as in a trigger; every row when empty) fail with an error saying `message`, on
// either engine: a write another program or a full disk refuses. Gives the trigger's name.
inline std::string RefuseWrites(const std::string& file, const std::string& table, const std::string& op,
                                const std::string& when = std::string(),
                                const std::string& message = "refused by the test") {
  static std::atomic<int> n{0};
  const std::string name = "ulm_refuse_" + std::to_string(++n);
  if (ServerSchemaOf(file).empty()) {
    Exec(file, "CREATE TRIGGER " + name + " BEFORE " + op + " ON " + table + (when.empty() ? "" : " WHEN " + when) +
                   " BEGIN SELECT RAISE(ABORT, '" + message + "'); END");
    return name;
  }
  const std::string row = op == "DELETE" ? "OLD" : "NEW";
  Exec(file, "CREATE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF " +
                 (when.empty() ? "true" : when) + " THEN RAISE EXCEPTION '" + message + "'; END IF; RETURN " + row +
                 "; END $$; CREATE TRIGGER " + name + " BEFORE " + op + " ON " + table + " FOR EACH ROW EXECUTE FUNCTION " +
                 name + "()");
  return name;
}

// ---- Engine-aware helpers: one form for a base on a file and for its schema on the server ----

// Ends every refusal RefuseWrites set on `table`: its writes go through again.
inline void AllowWrites(const std::string& file, const std::string& table) {
  if (ServerSchemaOf(file).empty()) {
    for (const auto& r : Sql(file, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'ulm_refuse_%' "
                                   "AND lower(tbl_name) = lower('" + table + "')"))
      Exec(file, "DROP TRIGGER " + r[0]);
    return;
  }
  for (const auto& r : Sql(file, "SELECT t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                 "WHERE c.relnamespace = current_schema()::regnamespace AND t.tgname LIKE 'ulm_refuse_%' "
                                 "AND lower(c.relname) = lower('" + table + "')"))
    Exec(file, "DROP FUNCTION " + r[0] + "() CASCADE");
}

// Drops a table of a base; on the server also the links and stored queries of any base that read
// it (PgRows drops with CASCADE; on a file they stay, and fail when used).
inline void DropTable(const std::string& file, const std::string& table) { Exec(file, "DROP TABLE " + table); }

// Whether the base holds a table of that name (in any case).
inline bool HasTable(const std::string& file, const std::string& table) {
  const std::string sql =
      ServerSchemaOf(file).empty()
          ? "SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') AND lower(name) = lower('" + table + "')"
          : "SELECT count(*) FROM pg_class WHERE relnamespace = current_schema()::regnamespace AND relkind IN ('r', 'v') "
            "AND lower(relname) = lower('" + table + "')";
  return Sql(file, sql).at(0).at(0) != "0";
}

}  // namespace demotest
