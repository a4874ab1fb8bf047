// The SQLite engine: a database file opened with the driver's settings.
#pragma once

#include "Engine.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ulmodbc {

class SqliteStatement final : public EngineStatement {
 public:
  // lockNote: where the engine keeps the lock code of a step that a lock stopped (null: nowhere).
  explicit SqliteStatement(sqlite3_stmt* st, int* lockNote = nullptr) : st_(st), lockNote_(lockNote) {}
  ~SqliteStatement() override;
  int ParamCount() override;
  bool ParamsNumbered() override;
  int BindNull(int slot) override;
  int BindInt(int slot, long long v) override;
  int BindDouble(int slot, double v) override;
  int BindText(int slot, const char* text, size_t length) override;
  int BindTextInPlace(int slot, const char* text, size_t length) override;
  int BindBlob(int slot, const void* data, size_t length) override;
  int Step() override;
  void Reset() override;
  void ClearBindings() override;
  int ColumnCount() override;
  EngineColumn Column(int col) override;
  EngineValue Value(int col) override;
  void Values(int count, EngineValue* out) override;
  bool ReadOnly() override;
  std::string Text() override;
  long long Recompiled() override;
  sqlite3_stmt* Native() const { return st_; }

 private:
  sqlite3_stmt* st_;
  int* lockNote_;
  int numbered_ = -1;  // ParamsNumbered, once known
};

class SqliteEngine final : public Engine {
 public:
  // Works on an open database, which it closes when it owns it.
  explicit SqliteEngine(sqlite3* db, bool owns = false) : db_(db), owns_(owns) {}
  ~SqliteEngine() override;
  EngineDialect Dialect() override { return EngineDialect::Sqlite; }
  int Prepare(std::string_view sql, std::unique_ptr<EngineStatement>& out, std::string* tail = nullptr) override;
  int Exec(const std::string& sql) override;
  std::string ErrorMessage() override;
  int ErrorCode() override;
  long long Changes() override;
  long long TotalChanges() override;
  bool Autocommit() override;
  bool ReadOnlyDatabase() override;
  bool ColumnConstraints(const EngineColumn& c, bool& notNull, bool& autoIncrement) override;
  std::string UnknownColumn() override;
  bool HasObject(std::string_view name, bool viewOnly) override;
  std::vector<EngineTableColumn> TableColumns(std::string_view table) override;
  std::vector<std::string> ObjectNames(bool views, std::string_view pattern = {}) override;
  bool FindObject(std::string_view name, std::string& stored) override;
  std::vector<CatalogColumn> Columns(const std::string& schema, const std::string& table) override;
  std::vector<CatalogIndex> Indexes(const std::string& schema, const std::string& table) override;
  std::vector<CatalogForeignKey> ForeignKeyList(const std::string& schema, const std::string& table) override;
  std::vector<ulmjet::TableKey> DeclaredKeys(const std::string& schema, const std::string& table) override;
  int Savepoint(const char* name) override;
  int Release(const char* name) override;
  void RollbackTo(const char* name) override;
  bool SchemaStamp(long long& stamp) override;
  bool DataStamp(long long& stamp) override;
  bool CommitWouldFail(std::string& why) override;
  int TakeLockMet() override {
    int rc = lockNote_;
    lockNote_ = 0;
    return rc;
  }
  sqlite3* Native() const { return db_; }

 private:
  sqlite3* db_;
  bool owns_;
  sqlite3_stmt* schemaVersion_ = nullptr;  // PRAGMA schema_version, prepared once
  // PRAGMA data_version of each attached base, prepared once for each name.
  std::vector<std::pair<std::string, sqlite3_stmt*>> dataVersions_;
  // Statements of transaction control run through Exec, prepared once each (BEGIN, COMMIT, ...).
  std::vector<std::pair<std::string, sqlite3_stmt*>> control_;
  std::vector<long long> dataSeen_;  // the figures the data stamp was last counted on
  long long dataStamp_ = 0;
  int lockNote_ = 0;  // the lock code of the last read a lock stopped, until taken
};

// Opens a database file with the driver's settings (rollback journal, functions, lock wait); for the
// connection and for the set-up routine.
int OpenDatabase(const std::string& path, bool readOnly, bool create, int busyTimeoutMs, sqlite3** db,
                 std::string& error);
// Opens a database file with the driver's settings (see OpenDatabase); null with the code and the
// message when it cannot be opened.
std::unique_ptr<SqliteEngine> OpenSqliteEngine(const std::string& path, bool readOnly, bool create,
                                               int busyTimeoutMs, int& rc, std::string& error);

// Makes the connection wait up to timeoutMs for a lock of its files (see SqliteLocks.cpp).
void InstallLockWait(sqlite3* db, int timeoutMs);

// Crash tests: with ULM_KILL_AT=commit-files[:N] the files are reached through a layer that stops
// the process at the N-th write, sync, truncation or removal of a file made inside a CommitScope
// (the driver's commits). Without that setting it installs nothing.
void InstallCommitStops();
struct CommitScope {
  CommitScope();
  ~CommitScope();
  CommitScope(const CommitScope&) = delete;
  CommitScope& operator=(const CommitScope&) = delete;
};

// Writes a database file anew without its free space: in place when dst is src, else into the new
// file dst (which gets the driver's settings too; removed again on failure).
int CompactSqliteDatabase(const std::string& src, const std::string& dst, std::string& error);

}  // namespace ulmodbc
