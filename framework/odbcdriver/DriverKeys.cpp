// Dropping and adding the keys of an existing table (ALTER TABLE ... DROP CONSTRAINT / ADD
// CONSTRAINT ... PRIMARY KEY | FOREIGN KEY). SQLite keeps primary and foreign keys with the table,
// so the table is built anew with the changed keys in one transaction: the new table, its rows,
// the old table dropped, the new one renamed, then its indexes and triggers (COUNTER numbering)
// created again. Views refer to tables by name and find the new table under the old name.
#include <sqlite3.h>

#include "AccessSql.h"
#include "DriverHandles.h"
#include "TableSchema.h"

namespace ulmodbc {

namespace {

struct SchemaObject {
  std::string type, name, sql;
};

std::vector<SchemaObject> ReadObjects(sqlite3* db, const char* sql, const std::string& arg) {
  std::vector<SchemaObject> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, arg.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto txt = [&](int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
      };
      out.push_back({txt(0), txt(1), txt(2)});
    }
  }
  sqlite3_finalize(st);
  return out;
}

// Tables (this one included) whose foreign keys refer to the table.
bool IsReferenced(sqlite3* db, const std::string& table) {
  sqlite3_stmt* st = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db,
                         "SELECT 1 FROM main.sqlite_master AS m, pragma_foreign_key_list(m.name) AS f "
                         "WHERE m.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE",
                         -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    found = sqlite3_step(st) == SQLITE_ROW;
  }
  sqlite3_finalize(st);
  return found;
}

// Rows of any table that break a foreign key, or keys that no longer refer to a unique key (an
// error of the check itself).
bool ForeignKeysHold(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA main.foreign_key_check", -1, &st, nullptr) != SQLITE_OK) return false;
  int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

int Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// Builds the table anew from newCreate (a CREATE TABLE text of the same columns under the table's
// name). All or nothing.
SQLRETURN Rebuild(Stmt* s, const std::string& table, const std::string& newCreate, int& failedRc) {
  Dbc* c = s->dbc;
  sqlite3* db = c->db;
  // Dropping the old table would run the foreign-key actions of the tables referring to it
  // (deleting their rows on cascade): the keys are switched off for the rebuild, which is possible
  // only outside a transaction.
  bool outside = c->autocommit && sqlite3_get_autocommit(db);
  if (!outside && IsReferenced(db, table))
    return s->Error("S1000", -3211,
                    "The keys of table '" + table +
                        "' cannot be changed inside a transaction while other tables refer to it");
  // Undoing a schema change aborts every statement of the connection that is still reading: the
  // rows left to the open cursors are moved into memory first, so that they survive a failure.
  DetachOtherCursors(s);
  if (outside) Exec(db, "PRAGMA foreign_keys=OFF");
  Exec(db, "PRAGMA legacy_alter_table=ON");
  auto restore = [&] {
    Exec(db, "PRAGMA legacy_alter_table=OFF");
    if (outside) Exec(db, "PRAGMA foreign_keys=ON");
  };
  SQLRETURN r = EnsureTransaction(c, s);
  if (r != SQL_SUCCESS) {
    restore();
    return r;
  }
  int rc = Exec(db, "SAVEPOINT ulm_keys");
  if (rc != SQLITE_OK) {
    restore();
    failedRc = rc;
    return SqliteError(s, db, rc);
  }
  auto fail = [&](SQLRETURN ret) {
    failedRc = rc;
    Exec(db, "ROLLBACK TO ulm_keys; RELEASE ulm_keys");
    restore();
    return ret;
  };
  std::vector<SchemaObject> dependents =
      ReadObjects(db,
                  "SELECT type, name, sql FROM main.sqlite_master WHERE tbl_name = ?1 COLLATE NOCASE AND "
                  "type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY rowid",
                  table);
  std::string scratch = "jet_rebuild$" + table, created;
  if (!ulmjet::RenameInCreate(newCreate, scratch, created))
    return fail(s->Error("S1000", -1, "Cannot read the definition of table '" + table + "'"));
  const std::string steps[] = {
      created,
      "INSERT INTO main." + QuoteIdent(scratch) + " SELECT * FROM main." + QuoteIdent(table),
      "DROP TABLE main." + QuoteIdent(table),
      "ALTER TABLE main." + QuoteIdent(scratch) + " RENAME TO " + QuoteIdent(table),
  };
  for (const std::string& step : steps) {
    rc = Exec(db, step);
    if (rc != SQLITE_OK) return fail(SqliteError(s, db, rc));
  }
  for (const SchemaObject& o : dependents) {
    rc = Exec(db, o.sql);
    if (rc != SQLITE_OK) return fail(SqliteError(s, db, rc));
  }
  if (!ForeignKeysHold(db))
    return fail(s->Error("S1000", -3201,
                         "Cannot change the keys of table '" + table +
                             "': rows or relationships of the database would break referential integrity"));
  rc = Exec(db, "RELEASE ulm_keys");
  if (rc != SQLITE_OK) return fail(SqliteError(s, db, rc));
  restore();
  s->rowCount = 0;
  return SQL_SUCCESS;
}

}  // namespace

SQLRETURN ExecAlterKey(Stmt* s, int& failedRc) {
  failedRc = SQLITE_OK;
  Dbc* c = s->dbc;
  sqlite3* db = c->db;
  const ulmjet::Translated& tr = s->tr;
  std::vector<SchemaObject> found = ReadObjects(
      db, "SELECT type, name, sql FROM main.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
      tr.keyTable);
  if (found.empty()) return s->Error("S0002", -1305, "Cannot find table '" + tr.keyTable + "'");
  const std::string table = found[0].name, create = found[0].sql;
  std::string storage = ulmjet::IndexStorageName(table, tr.keyName);
  bool isIndex = !ReadObjects(db,
                              "SELECT type, name, sql FROM main.sqlite_master WHERE type = 'index' AND "
                              "name = ?1 COLLATE NOCASE",
                              storage)
                      .empty();
  std::string changed;
  if (tr.keySql.empty()) {
    // A UNIQUE constraint or a primary key added as an index is kept as that index.
    if (isIndex) {
      SQLRETURN r = EnsureTransaction(c, s);
      if (r != SQL_SUCCESS) return r;
      int rc = Exec(db, "DROP INDEX main." + QuoteIdent(storage));
      if (rc != SQLITE_OK) {
        failedRc = rc;
        return SqliteError(s, db, rc);
      }
      s->rowCount = 0;
      return SQL_SUCCESS;
    }
    if (!ulmjet::DropKeyFromCreate(create, table, tr.keyName, changed))
      return s->Error("S0012", -1507,
                      "'" + tr.keyName + "' is not an index or constraint of table '" + table + "'");
    return Rebuild(s, table, changed, failedRc);
  }
  // Adding: the name must be new among the table's indexes and keys.
  int ordinal = 0;
  bool named = isIndex, hasPrimary = false;
  std::vector<ulmjet::TableKey> keys = ulmjet::DeclaredKeys(create);
  for (const auto& k : keys) {
    if (!k.primary) ++ordinal;
    if (k.primary) hasPrimary = true;
    std::string name = ulmjet::KeyName(k, table, ordinal);
    if (name.size() == tr.keyName.size() && EqualNoCase(name, tr.keyName)) named = true;
  }
  if (named) return s->Error("S0011", -1403, "Index or constraint '" + tr.keyName + "' already exists");
  if (tr.keyPrimary && hasPrimary)
    return s->Error("S0011", -1609, "Table '" + table + "' already has a primary key");
  if (tr.keyPrimary) {
    // Rows with a Null in the key refuse a primary key, as in Access (SQLite would take them, and a
    // whole-number key would even give them new numbers).
    std::vector<ulmjet::TableKey> added = ulmjet::DeclaredKeys("CREATE TABLE k (" + tr.keySql + ")");
    if (added.empty() || added[0].columns.empty())
      return s->Error("S1000", -1, "Cannot read the primary key '" + tr.keyName + "'");
    std::string sql = "SELECT 1 FROM main." + QuoteIdent(table) + " WHERE ";
    for (size_t i = 0; i < added[0].columns.size(); ++i)
      sql += (i ? " OR " : "") + QuoteIdent(added[0].columns[i]) + " IS NULL";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, (sql + " LIMIT 1").c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(st);
      failedRc = rc;
      return SqliteError(s, db, rc);
    }
    rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc == SQLITE_ROW) return s->Error("S1000", -3058, "Index or primary key cannot contain a Null value");
    if (rc != SQLITE_DONE) {
      failedRc = rc;
      return SqliteError(s, db, rc);
    }
  }
  if (!ulmjet::AddConstraintToCreate(create, tr.keySql, changed))
    return s->Error("S1000", -1, "Cannot read the definition of table '" + table + "'");
  return Rebuild(s, table, changed, failedRc);
}

}  // namespace ulmodbc
