// Dropping and adding the keys of an existing table (ALTER TABLE ... DROP CONSTRAINT / ADD
// CONSTRAINT ... PRIMARY KEY | FOREIGN KEY). SQLite keeps primary and foreign keys with the table,
// so the table is built anew with the changed keys in one transaction: the new table, its rows,
// the old table dropped, the new one renamed, then its indexes and triggers (COUNTER numbering)
// created again. Views refer to tables by name and find the new table under the old name.
#include "AccessSql.h"
#include "DriverHandles.h"
#include "TableSchema.h"

namespace ulmodbc {

namespace {

struct SchemaObject {
  std::string type, name, sql;
};

std::string TextAt(EngineStatement* st, int i) {
  EngineValue v = st->Value(i);
  return v.type == kText ? std::string(v.p, v.n) : std::string();
}

// Runs a query of the catalogue with one text parameter; whether it gave a row.
bool AnyRow(Engine* db, const std::string& sql, const std::string& arg, int* rcOut = nullptr) {
  std::unique_ptr<EngineStatement> st;
  int rc = db->Prepare(sql, st);
  if (rc == erc::Ok && st) {
    if (st->ParamCount() > 0) st->BindText(1, arg.data(), arg.size());
    rc = st->Step();
  }
  if (rcOut) *rcOut = rc;
  return rc == erc::Row;
}

std::vector<SchemaObject> ReadObjects(Engine* db, const char* sql, const std::string& arg) {
  std::vector<SchemaObject> out;
  std::unique_ptr<EngineStatement> st;
  if (db->Prepare(sql, st) == erc::Ok && st) {
    st->BindText(1, arg.data(), arg.size());
    while (st->Step() == erc::Row) out.push_back({TextAt(st.get(), 0), TextAt(st.get(), 1), TextAt(st.get(), 2)});
  }
  return out;
}

// Tables (this one included) whose foreign keys refer to the table.
bool IsReferenced(Engine* db, const std::string& table) {
  return AnyRow(db,
                "SELECT 1 FROM main.sqlite_master AS m, pragma_foreign_key_list(m.name) AS f "
                "WHERE m.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE",
                table);
}

// Rows of any table that break a foreign key, or keys that no longer refer to a unique key (an
// error of the check itself).
bool ForeignKeysHold(Engine* db) {
  int rc = erc::Ok;
  AnyRow(db, "PRAGMA main.foreign_key_check", std::string(), &rc);
  return rc == erc::Done;
}

// Builds the table anew from newCreate (a CREATE TABLE text of the same columns under the table's
// name). All or nothing.
SQLRETURN Rebuild(Stmt* s, const std::string& table, const std::string& newCreate, int& failedRc) {
  Dbc* c = s->dbc;
  Engine* db = c->engine.get();
  // Dropping the old table would run the foreign-key actions of the tables referring to it
  // (deleting their rows on cascade): the keys are switched off for the rebuild, which is possible
  // only outside a transaction.
  bool outside = c->autocommit && db->Autocommit();
  if (!outside && IsReferenced(db, table))
    return s->Error("S1000", -3211,
                    "The keys of table '" + table +
                        "' cannot be changed inside a transaction while other tables refer to it");
  // Undoing a schema change aborts every statement of the connection that is still reading: the
  // rows left to the open cursors are moved into memory first, so that they survive a failure.
  DetachOtherCursors(s);
  if (outside) db->Exec("PRAGMA foreign_keys=OFF");
  db->Exec("PRAGMA legacy_alter_table=ON");
  auto restore = [&] {
    db->Exec("PRAGMA legacy_alter_table=OFF");
    if (outside) db->Exec("PRAGMA foreign_keys=ON");
  };
  SQLRETURN r = EnsureTransaction(c, s);
  if (r != SQL_SUCCESS) {
    restore();
    return r;
  }
  int rc = db->Savepoint("ulm_keys");
  if (rc != erc::Ok) {
    restore();
    failedRc = rc;
    return EngineError(s, c, rc);
  }
  auto fail = [&](SQLRETURN ret) {
    failedRc = rc;
    db->RollbackTo("ulm_keys");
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
    rc = db->Exec(step);
    if (rc != erc::Ok) return fail(EngineError(s, c, rc));
  }
  for (const SchemaObject& o : dependents) {
    rc = db->Exec(o.sql);
    if (rc != erc::Ok) return fail(EngineError(s, c, rc));
  }
  if (!ForeignKeysHold(db))
    return fail(s->Error("S1000", -3201,
                         "Cannot change the keys of table '" + table +
                             "': rows or relationships of the database would break referential integrity"));
  rc = db->Release("ulm_keys");
  if (rc != erc::Ok) return fail(EngineError(s, c, rc));
  restore();
  s->rowCount = 0;
  return SQL_SUCCESS;
}

}  // namespace

SQLRETURN ExecAlterKey(Stmt* s, int& failedRc) {
  failedRc = erc::Ok;
  Dbc* c = s->dbc;
  Engine* db = c->engine.get();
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
      int rc = db->Exec("DROP INDEX main." + QuoteIdent(storage));
      if (rc != erc::Ok) {
        failedRc = rc;
        return EngineError(s, c, rc);
      }
      s->rowCount = 0;
      return SQL_SUCCESS;
    }
    if (!ulmjet::DropKeyFromCreate(create, table, tr.keyName, changed))
      return MissingKeyError(s, table, tr.keyName);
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
    int rc = erc::Ok;
    if (AnyRow(db, sql + " LIMIT 1", std::string(), &rc))
      return s->Error("S1000", -3058, "Index or primary key cannot contain a Null value");
    if (rc != erc::Done) {
      failedRc = rc;
      return EngineError(s, c, rc);
    }
  }
  if (!ulmjet::AddConstraintToCreate(create, tr.keySql, changed))
    return s->Error("S1000", -1, "Cannot read the definition of table '" + table + "'");
  return Rebuild(s, table, changed, failedRc);
}

}  // namespace ulmodbc
