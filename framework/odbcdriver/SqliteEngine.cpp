// The SQLite engine: statements and the connection's state through the SQLite library.
#include "SqliteEngine.h"

#include <sqlite3.h>
#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <unistd.h>

#include "DriverHandles.h"
#include "SqlFunctions.h"

namespace ulmodbc {

namespace {
std::string Str(const char* p) { return p ? std::string(p) : std::string(); }

// Keeps the lock code of a read that a lock stopped, for the catalogue (TakeLockMet).
inline void NoteLock(int& note, int rc) {
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) note = rc;
}
}  // namespace

SqliteStatement::~SqliteStatement() { sqlite3_finalize(st_); }

int SqliteStatement::ParamCount() { return sqlite3_bind_parameter_count(st_); }

bool SqliteStatement::ParamsNumbered() {
  // The statement's text, and so its parameters, stay what they were prepared as.
  if (numbered_ < 0) {
    numbered_ = 0;
    int n = sqlite3_bind_parameter_count(st_);
    for (int k = 1; k <= n && !numbered_; ++k)
      if (sqlite3_bind_parameter_name(st_, k)) numbered_ = 1;
  }
  return numbered_ != 0;
}

int SqliteStatement::BindNull(int slot) { return sqlite3_bind_null(st_, slot); }
int SqliteStatement::BindInt(int slot, long long v) { return sqlite3_bind_int64(st_, slot, v); }
int SqliteStatement::BindDouble(int slot, double v) { return sqlite3_bind_double(st_, slot, v); }

int SqliteStatement::BindText(int slot, const char* text, size_t length) {
  return sqlite3_bind_text64(st_, slot, length ? text : "", length, SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SqliteStatement::BindTextInPlace(int slot, const char* text, size_t length) {
  return sqlite3_bind_text64(st_, slot, length ? text : "", length, SQLITE_STATIC, SQLITE_UTF8);
}

int SqliteStatement::BindBlob(int slot, const void* data, size_t length) {
  // An empty value is an empty blob, not Null.
  if (!length) return sqlite3_bind_zeroblob(st_, slot, 0);
  return sqlite3_bind_blob64(st_, slot, data, length, SQLITE_TRANSIENT);
}

int SqliteStatement::Step() {
  int rc = sqlite3_step(st_);
  if (lockNote_) NoteLock(*lockNote_, rc);
  return rc;
}
void SqliteStatement::Reset() { sqlite3_reset(st_); }
void SqliteStatement::ClearBindings() { sqlite3_clear_bindings(st_); }
int SqliteStatement::ColumnCount() { return sqlite3_column_count(st_); }

EngineColumn SqliteStatement::Column(int col) {
  EngineColumn c;
  c.name = Str(sqlite3_column_name(st_, col));
  c.declType = Str(sqlite3_column_decltype(st_, col));
  c.table = Str(sqlite3_column_table_name(st_, col));
  c.baseColumn = Str(sqlite3_column_origin_name(st_, col));
  c.database = Str(sqlite3_column_database_name(st_, col));
  // A column of a join in parentheses that shares its name with a column of another table there
  // comes back from SQLite as "name:1"; the column keeps its own name.
  const size_t n = c.baseColumn.size();
  if (n && c.name.size() > n + 1 && c.name.compare(0, n, c.baseColumn) == 0 && c.name[n] == ':' &&
      c.name.find_first_not_of("0123456789", n + 1) == std::string::npos)
    c.name = c.baseColumn;
  return c;
}

namespace {

// The row's value is read through its value object, written straight into its place.
inline void ReadValue(sqlite3_stmt* st, int col, EngineValue& v) {
  sqlite3_value* val = sqlite3_column_value(st, col);
  v.type = sqlite3_value_type(val);
  v.i = 0;
  v.d = 0;
  v.p = nullptr;
  v.n = 0;
  switch (v.type) {
    case SQLITE_INTEGER:
      v.i = sqlite3_value_int64(val);
      break;
    case SQLITE_FLOAT:
      v.d = sqlite3_value_double(val);
      break;
    case SQLITE_TEXT:
      v.p = reinterpret_cast<const char*>(sqlite3_value_text(val));
      v.n = size_t(sqlite3_value_bytes(val));
      break;
    case SQLITE_BLOB:
      v.p = static_cast<const char*>(sqlite3_value_blob(val));
      v.n = size_t(sqlite3_value_bytes(val));
      break;
    default:
      break;
  }
}

}  // namespace

EngineValue SqliteStatement::Value(int col) {
  EngineValue v;
  ReadValue(st_, col, v);
  return v;
}

void SqliteStatement::Values(int count, EngineValue* out) {
  for (int i = 0; i < count; ++i) ReadValue(st_, i, out[i]);
}

bool SqliteStatement::ReadOnly() { return sqlite3_stmt_readonly(st_) != 0; }
std::string SqliteStatement::Text() { return Str(sqlite3_sql(st_)); }

long long SqliteStatement::Recompiled() { return sqlite3_stmt_status(st_, SQLITE_STMTSTATUS_REPREPARE, 0); }

SqliteEngine::~SqliteEngine() {
  sqlite3_finalize(schemaVersion_);
  for (auto& named : dataVersions_) sqlite3_finalize(named.second);
  for (auto& kept : control_) sqlite3_finalize(kept.second);
  // Statements still open keep the database until they are finalized.
  if (owns_) sqlite3_close_v2(db_);
}

bool SqliteEngine::SchemaStamp(long long& stamp) {
  if (!schemaVersion_ && sqlite3_prepare_v3(db_, "PRAGMA main.schema_version", -1, SQLITE_PREPARE_PERSISTENT,
                                            &schemaVersion_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(schemaVersion_);
    schemaVersion_ = nullptr;
    return false;
  }
  bool ok = sqlite3_step(schemaVersion_) == SQLITE_ROW;
  if (ok) stamp = sqlite3_column_int64(schemaVersion_, 0);
  sqlite3_reset(schemaVersion_);
  return ok;
}

bool SqliteEngine::CommitWouldFail(std::string& why) {
  if (sqlite3_get_autocommit(db_)) return false;
  // A deferred foreign key still broken makes the COMMIT fail (the transaction then stays open).
  int pending = 0, highest = 0;
  if (sqlite3_db_status(db_, SQLITE_DBSTATUS_DEFERRED_FKS, &pending, &highest, 0) != SQLITE_OK || pending == 0)
    return false;
  why = "FOREIGN KEY constraint failed";
  return true;
}

bool SqliteEngine::DataStamp(long long& stamp) {
  // Inside a transaction the connection's own changes could still be taken back (a rollback moves
  // none of the figures below): no stamp is told there.
  if (!sqlite3_get_autocommit(db_)) return false;
  // The data version of each attached base (moved by another connection's commit) and this
  // connection's own changes; the stamp moves whenever any of them is not as last counted. Outside a
  // transaction whatever the connection changes after the stamp moves the second, even if rolled back.
  std::vector<long long> now;
  for (int i = 0; const char* name = sqlite3_db_name(db_, i); ++i) {
    auto named = std::find_if(dataVersions_.begin(), dataVersions_.end(),
                              [&](const auto& n) { return n.first == name; });
    if (named == dataVersions_.end()) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v3(db_, ("PRAGMA " + QuoteIdent(name) + ".data_version").c_str(), -1, SQLITE_PREPARE_PERSISTENT,
                             &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
      }
      named = dataVersions_.insert(dataVersions_.end(), {name, st});
    }
    const bool ok = sqlite3_step(named->second) == SQLITE_ROW;
    if (ok) now.push_back(sqlite3_column_int64(named->second, 0));
    sqlite3_reset(named->second);
    if (!ok) return false;
    // A base attached in another's place moves the stamp too.
    const char* file = sqlite3_db_filename(db_, name);
    now.push_back(static_cast<long long>(std::hash<std::string_view>()(file ? file : "")));
  }
  now.push_back(sqlite3_total_changes64(db_));
  if (now != dataSeen_) {
    dataSeen_ = std::move(now);
    ++dataStamp_;
  }
  stamp = dataStamp_;
  return true;
}

int SqliteEngine::Prepare(std::string_view sql, std::unique_ptr<EngineStatement>& out, std::string* tail) {
  out.reset();
  sqlite3_stmt* st = nullptr;
  const char* end = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), int(sql.size()), &st, &end);
  if (tail) *tail = end ? std::string(end, sql.data() + sql.size()) : std::string();
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    return rc;
  }
  if (st) out = std::make_unique<SqliteStatement>(st, &lockNote_);
  return SQLITE_OK;
}

namespace {

// At most this many texts of transaction control kept prepared a connection (the driver's
// savepoints have a few fixed names).
constexpr size_t kMaxControl = 8;

// Whether the text is one statement of transaction control the driver runs again and again
// (BEGIN, COMMIT, ROLLBACK, a savepoint set or released): it is kept prepared.
bool IsKeptControl(const std::string& sql) {
  if (sql == "BEGIN" || sql == "BEGIN IMMEDIATE" || sql == "COMMIT" || sql == "ROLLBACK") return true;
  return (sql.rfind("SAVEPOINT ", 0) == 0 || sql.rfind("RELEASE ", 0) == 0) && sql.find(';') == std::string::npos;
}

}  // namespace

int SqliteEngine::Exec(const std::string& sql) {
  // The end of a transaction: a crash test may stop the process among the writes it makes.
  std::optional<CommitScope> ending;
  if (sql.rfind("COMMIT", 0) == 0 || sql.rfind("RELEASE", 0) == 0) ending.emplace();
  if (!IsKeptControl(sql)) return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  // Parsed once for the connection: a transaction's beginning and end are run like any statement.
  auto kept = std::find_if(control_.begin(), control_.end(), [&](const auto& c) { return c.first == sql; });
  if (kept == control_.end()) {
    if (control_.size() >= kMaxControl) return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK || !st) {
      sqlite3_finalize(st);
      return rc != SQLITE_OK ? rc : sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    kept = control_.insert(control_.end(), {sql, st});
  }
  int rc = sqlite3_step(kept->second);
  sqlite3_reset(kept->second);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

std::string SqliteEngine::ErrorMessage() { return Str(sqlite3_errmsg(db_)); }
int SqliteEngine::ErrorCode() { return sqlite3_extended_errcode(db_); }
long long SqliteEngine::Changes() { return sqlite3_changes64(db_); }
long long SqliteEngine::TotalChanges() { return sqlite3_total_changes64(db_); }
bool SqliteEngine::Autocommit() { return sqlite3_get_autocommit(db_) != 0; }
bool SqliteEngine::ReadOnlyDatabase() { return sqlite3_db_readonly(db_, "main") == 1; }

bool SqliteEngine::ColumnConstraints(const EngineColumn& c, bool& notNull, bool& autoIncrement) {
  if (c.table.empty() || c.baseColumn.empty()) return false;
  int nn = 0, pk = 0, ai = 0;
  if (sqlite3_table_column_metadata(db_, c.database.empty() ? nullptr : c.database.c_str(), c.table.c_str(),
                                    c.baseColumn.c_str(), nullptr, nullptr, &nn, &pk, &ai) != SQLITE_OK)
    return false;
  notNull = nn != 0;
  autoIncrement = ai != 0;
  return true;
}

std::string SqliteEngine::UnknownColumn() {
  static const std::string kMark = "no such column: ";
  std::string message = ErrorMessage();
  size_t p = message.find(kMark);
  return p == std::string::npos ? std::string() : message.substr(p + kMark.size());
}

bool SqliteEngine::HasObject(std::string_view name, bool viewOnly) {
  std::unique_ptr<EngineStatement> st;
  if (Prepare(viewOnly ? "SELECT 1 FROM main.sqlite_master WHERE type='view' AND name = ?1 COLLATE NOCASE"
                       : "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE AND type IN ('table','view')",
              st) != SQLITE_OK ||
      !st)
    return false;
  st->BindText(1, name.data(), name.size());
  return st->Step() == SQLITE_ROW;
}

std::vector<EngineTableColumn> SqliteEngine::TableColumns(std::string_view table) {
  std::vector<EngineTableColumn> out;
  std::string quoted = QuoteIdent(table);
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, ("PRAGMA table_info(" + quoted + ")").c_str(), -1, &st, nullptr);
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      EngineTableColumn c;
      c.name = Str(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      c.declType = Str(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
      c.key = sqlite3_column_int(st, 5) > 0;
      out.push_back(std::move(c));
    }
  sqlite3_finalize(st);
  NoteLock(lockNote_, rc);
  return out;
}

namespace {

// The schema a PRAGMA names: the database's own is main.
std::string SchemaOf(const std::string& schema) {
  return schema.empty() ? std::string("main") : schema;
}

std::string ColumnText(sqlite3_stmt* st, int i) {
  return Str(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
}

// Runs a statement of the catalogue and hands each row to `row`.
template <class F>
void EachRow(sqlite3* db, int& lockNote, const std::string& sql, F row, const std::string* bound = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    if (bound) sqlite3_bind_text(st, 1, bound->c_str(), int(bound->size()), SQLITE_TRANSIENT);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
  }
  sqlite3_finalize(st);
  NoteLock(lockNote, rc);
}

}  // namespace

std::vector<std::string> SqliteEngine::ObjectNames(bool views, std::string_view) {
  std::vector<std::string> out;
  EachRow(db_, lockNote_, views ? "SELECT name FROM main.sqlite_master WHERE type='view'"
                     : "SELECT name FROM main.sqlite_master WHERE type='table'",
          [&](sqlite3_stmt* st) { out.push_back(ColumnText(st, 0)); });
  return out;
}

bool SqliteEngine::FindObject(std::string_view name, std::string& stored) {
  bool found = false;
  std::string n(name);
  EachRow(
      db_, lockNote_, "SELECT name FROM main.sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE",
      [&](sqlite3_stmt* st) {
        if (found) return;
        found = true;
        stored = ColumnText(st, 0);
      },
      &n);
  return found;
}

std::vector<CatalogColumn> SqliteEngine::Columns(const std::string& schema, const std::string& table) {
  std::vector<CatalogColumn> out;
  EachRow(db_, lockNote_, "PRAGMA " + SchemaOf(schema) + ".table_info(" + QuoteIdent(table) + ")", [&](sqlite3_stmt* st) {
    CatalogColumn c;
    c.name = ColumnText(st, 1);
    c.declType = ColumnText(st, 2);
    c.notNull = sqlite3_column_int(st, 3) != 0;
    if (sqlite3_column_type(st, 4) != SQLITE_NULL) {
      c.hasDefault = true;
      c.def = ColumnText(st, 4);
    }
    c.keyOrdinal = sqlite3_column_int(st, 5);
    out.push_back(std::move(c));
  });
  return out;
}

std::vector<CatalogIndex> SqliteEngine::Indexes(const std::string& schema, const std::string& table) {
  std::vector<CatalogIndex> out;
  EachRow(db_, lockNote_, "PRAGMA " + SchemaOf(schema) + ".index_list(" + QuoteIdent(table) + ")", [&](sqlite3_stmt* st) {
    CatalogIndex i;
    i.name = ColumnText(st, 1);
    i.unique = sqlite3_column_int(st, 2) != 0;
    i.primary = ColumnText(st, 3) == "pk";
    out.push_back(std::move(i));
  });
  for (CatalogIndex& i : out)
    EachRow(db_, lockNote_, "PRAGMA " + SchemaOf(schema) + ".index_info(" + QuoteIdent(i.name) + ")",
            [&](sqlite3_stmt* st) { i.columns.push_back(ColumnText(st, 2)); });
  return out;
}

std::vector<CatalogForeignKey> SqliteEngine::ForeignKeyList(const std::string& schema, const std::string& table) {
  std::vector<CatalogForeignKey> out;
  EachRow(db_, lockNote_, "PRAGMA " + SchemaOf(schema) + ".foreign_key_list(" + QuoteIdent(table) + ")",
          [&](sqlite3_stmt* st) {
            int id = sqlite3_column_int(st, 0);
            if (out.empty() || out.back().id != id) {
              CatalogForeignKey k;
              k.id = id;
              k.refTable = ColumnText(st, 2);
              k.onUpdate = ColumnText(st, 5);
              k.onDelete = ColumnText(st, 6);
              out.push_back(std::move(k));
            }
            out.back().from.push_back(ColumnText(st, 3));
            out.back().to.push_back(ColumnText(st, 4));
          });
  return out;
}

std::vector<ulmjet::TableKey> SqliteEngine::DeclaredKeys(const std::string& schema, const std::string& table) {
  std::vector<ulmjet::TableKey> keys;
  EachRow(
      db_, lockNote_, "SELECT sql FROM " + SchemaOf(schema) + ".sqlite_master WHERE type = 'table' AND name = ?1",
      [&](sqlite3_stmt* st) {
        if (sqlite3_column_text(st, 0)) keys = ulmjet::DeclaredKeys(ColumnText(st, 0));
      },
      &table);
  return keys;
}

int SqliteEngine::Savepoint(const char* name) { return Exec(std::string("SAVEPOINT ") + name); }
int SqliteEngine::Release(const char* name) { return Exec(std::string("RELEASE ") + name); }

void SqliteEngine::RollbackTo(const char* name) {
  Exec(std::string("ROLLBACK TO ") + name + "; RELEASE " + name);
}

int OpenDatabase(const std::string& path, bool readOnly, bool create, int busyTimeoutMs, sqlite3** out,
                 std::string& error) {
  *out = nullptr;
  InstallCommitStops();
  sqlite3* db = nullptr;
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (create) flags |= SQLITE_OPEN_CREATE;
  // A connection is used by one thread at a time (the driver's handles are not shared between
  // threads at once): without its own mutex, reading each value of a fetched row locks nothing.
  flags |= SQLITE_OPEN_NOMUTEX;
  // Opens the file and reads its schema, which tells a file that is not a database from one that
  // is; the open's own failure ends it (the engine's code, its message in `error`).
  auto open = [&](bool& opened) {
    opened = false;
    int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
      error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
      sqlite3_close(db);
      db = nullptr;
      return code;
    }
    opened = true;
    sqlite3_extended_result_codes(db, 1);
    InstallLockWait(db, busyTimeoutMs);
    // A quoted name is always a name: one that names nothing is an error, never a text (the
    // translator turns every Access string into a single-quoted one).
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  };
  bool opened = false;
  int rc = open(opened);
  if (!opened) return rc;
  // A writer that died in its transaction left its journal, which a read-only connection cannot
  // play back: a connection that may write the file rolls it back once, then the file is opened
  // read-only again.
  if (rc == SQLITE_READONLY_ROLLBACK && readOnly && access(path.c_str(), W_OK) == 0) {
    sqlite3_close(db);
    db = nullptr;
    sqlite3* rw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &rw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
      InstallLockWait(rw, busyTimeoutMs);
      sqlite3_exec(rw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close(rw);
    rc = open(opened);
    if (!opened) return rc;
  }
  if (rc == SQLITE_OK && !readOnly && !sqlite3_db_readonly(db, "main")) {
    // The rollback journal: a transaction over several files (a base and the files its links
    // attach) commits all of them or none, also when the process dies in the commit. A file still
    // in the write-ahead journal is switched when this connection is alone on it.
    sqlite3_stmt* st = nullptr;
    bool wal = false;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(st);
      wal = rc == SQLITE_ROW &&
            sqlite3_strnicmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal", 3) == 0;
      rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_OK && wal) {
      rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
      // Other connections still have it open in the write-ahead journal; it stays in it for now.
      if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) rc = SQLITE_OK;
    }
  }
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = ulmjet::RegisterAccessFunctions(db);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return rc;
  }
  *out = db;
  return SQLITE_OK;
}

std::unique_ptr<SqliteEngine> OpenSqliteEngine(const std::string& path, bool readOnly, bool create,
                                               int busyTimeoutMs, int& rc, std::string& error) {
  sqlite3* db = nullptr;
  rc = OpenDatabase(path, readOnly, create, busyTimeoutMs, &db, error);
  if (rc != SQLITE_OK) return nullptr;
  return std::make_unique<SqliteEngine>(db, true);
}

int CompactSqliteDatabase(const std::string& src, const std::string& dst, std::string& error) {
  int rc = SQLITE_OK;
  bool inPlace = src == dst;
  {
    auto db = OpenSqliteEngine(src, false, false, 1000, rc, error);
    if (!db) return rc;
    if (inPlace) {
      rc = db->Exec("VACUUM");
    } else {
      std::unique_ptr<EngineStatement> st;
      rc = db->Prepare("VACUUM INTO ?1", st);
      if (rc == SQLITE_OK && st) {
        st->BindText(1, dst.data(), dst.size());
        rc = st->Step();
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
      }
    }
    if (rc != SQLITE_OK) error = db->ErrorMessage();
  }
  if (rc == SQLITE_OK && !inPlace) {
    // The copy gets the driver's settings like every database of the driver.
    auto copy = OpenSqliteEngine(dst, false, false, 1000, rc, error);
    copy.reset();
    if (rc != SQLITE_OK) ::unlink(dst.c_str());
  }
  return rc;
}

}  // namespace ulmodbc
