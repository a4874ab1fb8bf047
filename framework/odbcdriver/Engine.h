// The database engine under the driver: one open database (Engine) and its prepared statements
// (EngineStatement). The ODBC layer and the translator speak only to these interfaces; each engine
// (SQLite files, later a server) implements them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TableSchema.h"

namespace ulmodbc {

// Result codes of the engine calls. They follow the SQLite library's numbering, which its engine
// passes through unchanged; another engine maps its errors onto them. The low byte is the primary
// code, the higher bits an extended code.
namespace erc {
constexpr int Ok = 0;
constexpr int Error = 1;
constexpr int Busy = 5;
constexpr int Locked = 6;
constexpr int ReadOnly = 8;
constexpr int IoErr = 10;
constexpr int Corrupt = 11;
constexpr int Full = 13;
constexpr int CantOpen = 14;
constexpr int Constraint = 19;
constexpr int Mismatch = 20;
constexpr int Misuse = 21;
constexpr int Auth = 23;
constexpr int Range = 25;
constexpr int NotADb = 26;
constexpr int Row = 100;
constexpr int Done = 101;
constexpr int BusySnapshot = Busy | (2 << 8);
constexpr int ConstraintForeignKey = Constraint | (3 << 8);
constexpr int ConstraintNotNull = Constraint | (5 << 8);
constexpr int ConstraintPrimaryKey = Constraint | (6 << 8);
constexpr int ConstraintUnique = Constraint | (8 << 8);
constexpr int ConstraintRowid = Constraint | (10 << 8);
// Kinds of compile errors an engine that does not describe them in SQLite's words reports (the
// SQLite engine's messages are read instead).
constexpr int ErrorNoTable = Error | (100 << 8);
constexpr int ErrorNoColumn = Error | (101 << 8);
constexpr int ErrorExists = Error | (102 << 8);
constexpr int ErrorNoFunction = Error | (103 << 8);
constexpr int ErrorSyntax = Error | (104 << 8);
// A second primary key; a key or index that is not there; rows that break a key being added.
constexpr int ErrorKeyExists = Error | (105 << 8);
constexpr int ErrorNoKey = Error | (106 << 8);
constexpr int ErrorKeyBroken = Error | (107 << 8);
// A table another session holds (a server keeps a table its maker's session is still using).
constexpr int ErrorTableInUse = Error | (108 << 8);
// A column added that the table has already.
constexpr int ErrorColumnExists = Error | (109 << 8);
constexpr int Primary(int rc) { return rc & 0xff; }
}  // namespace erc

// Kinds of values (the numbering of Cell::type).
enum ValueType : int { kInteger = 1, kFloat = 2, kText = 3, kBlob = 4, kNull = 5 };

// One value of the current row; text and blob bytes stay the engine's until the next step or reset.
struct EngineValue {
  int type = kNull;
  long long i = 0;
  double d = 0;
  const char* p = nullptr;
  size_t n = 0;
};

struct ColumnInfo;

// Where a result column comes from: its name, declared type and source table (empty when computed).
struct EngineColumn {
  std::string name;
  std::string declType;
  std::string table;
  std::string baseColumn;
  std::string database;  // the schema of the source table
};

// A column of a stored table, in the order of its definition.
struct EngineTableColumn {
  std::string name;
  std::string declType;
  bool key = false;  // part of the primary key
};

// The catalogue of a table. `schema` names where the table lives as the engine knows it; empty or
// "main" is the database's own.
struct CatalogColumn {
  std::string name;
  std::string declType;
  bool notNull = false;
  bool hasDefault = false;
  std::string def;
  int keyOrdinal = 0;  // place in the primary key from 1; 0 when not part of it
};
struct CatalogIndex {
  std::string name;  // as stored
  bool unique = false;
  bool primary = false;              // the index of the primary key
  std::vector<std::string> columns;  // in key order; empty for an expression
};
// One foreign key: its columns and the columns they refer to (empty: the other table's key).
struct CatalogForeignKey {
  int id = 0;
  std::string refTable;
  std::vector<std::string> from, to;
  std::string onUpdate, onDelete;
};

class EngineStatement {
 public:
  virtual ~EngineStatement() = default;
  // Parameters: their number, and whether they are numbered ("?N", bound by number) or plain "?".
  virtual int ParamCount() = 0;
  virtual bool ParamsNumbered() = 0;
  virtual int BindNull(int slot) = 0;
  virtual int BindInt(int slot, long long v) = 0;
  virtual int BindDouble(int slot, double v) = 0;
  virtual int BindText(int slot, const char* text, size_t length) = 0;
  // A text that stays where it is, unchanged, while the statement runs, and is bound again before
  // any later run (a write's value, read in its one step): the engine need not copy it.
  virtual int BindTextInPlace(int slot, const char* text, size_t length) { return BindText(slot, text, length); }
  virtual int BindBlob(int slot, const void* data, size_t length) = 0;
  // Runs to the next row: erc::Row, erc::Done or an error code.
  virtual int Step() = 0;
  // Back to the start, keeping the bound values; ClearBindings forgets them.
  virtual void Reset() = 0;
  virtual void ClearBindings() = 0;
  virtual int ColumnCount() = 0;
  virtual EngineColumn Column(int col) = 0;
  virtual EngineValue Value(int col) = 0;
  // The values of columns 0..count-1 of the current row in one call (reading bound rowsets).
  virtual void Values(int count, EngineValue* out) {
    for (int i = 0; i < count; ++i) out[i] = Value(i);
  }
  // Whether the statement only reads.
  virtual bool ReadOnly() = 0;
  // The statement's text as the engine runs it.
  virtual std::string Text() = 0;
  // How often the engine compiled the statement anew since it was prepared (its result columns
  // may differ after that).
  virtual long long Recompiled() { return 0; }
  // The driver's description of the result columns, kept with the statement while it is not
  // compiled anew (at describedAt) when no column's type depends on the row read.
  std::shared_ptr<const std::vector<ColumnInfo>> described;
  long long describedAt = -1;
};

// Binds a value read from another statement.
inline int BindValue(EngineStatement* st, int slot, const EngineValue& v) {
  switch (v.type) {
    case kInteger:
      return st->BindInt(slot, v.i);
    case kFloat:
      return st->BindDouble(slot, v.d);
    case kText:
      return st->BindText(slot, v.p, v.n);
    case kBlob:
      return st->BindBlob(slot, v.p, v.n);
    default:
      return st->BindNull(slot);
  }
}

// The SQL an engine speaks: the translator's output is SQLite's.
enum class EngineDialect { Sqlite, Postgres };

class Engine {
 public:
  virtual ~Engine() = default;
  virtual EngineDialect Dialect() = 0;
  // Prepares one statement; `tail` (when given) receives the text after its end.
  virtual int Prepare(std::string_view sql, std::unique_ptr<EngineStatement>& out, std::string* tail = nullptr) = 0;
  // Runs statements that return nothing the caller needs.
  virtual int Exec(const std::string& sql) = 0;
  // The message and extended code of the last failed call.
  virtual std::string ErrorMessage() = 0;
  virtual int ErrorCode() = 0;
  // Rows written by the last INSERT, UPDATE or DELETE, and by the connection in all.
  virtual long long Changes() = 0;
  virtual long long TotalChanges() = 0;
  // Whether no transaction is open.
  virtual bool Autocommit() = 0;
  virtual bool ReadOnlyDatabase() = 0;
  // Whether a column of a table may hold Null and numbers itself; false when unknown.
  virtual bool ColumnConstraints(const EngineColumn& c, bool& notNull, bool& autoIncrement) = 0;
  // The name the last failed preparation reported as naming no column; empty for other errors.
  virtual std::string UnknownColumn() = 0;
  // Catalogue: whether a table or view (or only a view) of that name exists in the database,
  // without regard to case, and the columns of a table (empty when there is none).
  virtual bool HasObject(std::string_view name, bool viewOnly) = 0;
  virtual std::vector<EngineTableColumn> TableColumns(std::string_view table) = 0;
  // Catalogue: the names of the database's own tables (or views), the stored name of a table or
  // view named without regard to case, and a table's columns, indexes, foreign keys and the keys
  // as declared (with their names). A catalogue pattern without escapes (% and _, case ignored)
  // lets ObjectNames leave out names that cannot match it; the caller still matches each name.
  virtual std::vector<std::string> ObjectNames(bool views, std::string_view pattern = {}) = 0;
  virtual bool FindObject(std::string_view name, std::string& stored) = 0;
  virtual std::vector<CatalogColumn> Columns(const std::string& schema, const std::string& table) = 0;
  virtual std::vector<CatalogIndex> Indexes(const std::string& schema, const std::string& table) = 0;
  virtual std::vector<CatalogForeignKey> ForeignKeyList(const std::string& schema, const std::string& table) = 0;
  virtual std::vector<ulmjet::TableKey> DeclaredKeys(const std::string& schema, const std::string& table) = 0;
  // The stored names of the tables and views and their columns, for an engine that matches names
  // only as written; null when the engine finds names in any case itself.
  virtual const ulmjet::StoredNames* Names() { return nullptr; }
  // Reads the names again at the next Names() (another session may have made tables or columns).
  virtual void ForgetNames() {}
  // A number that changes whenever the database's schema changes, by this connection or another
  // (SQLite's schema cookie); false where the engine cannot tell it cheaply. The connection keeps
  // translations, prepared statements and column lists while it stays the same.
  virtual bool SchemaStamp(long long& stamp) {
    (void)stamp;
    return false;
  }
  // Outside a transaction, a number that changes whenever the data of any of the connection's bases
  // may have changed since: a commit of another connection, a change of this one (kept or rolled
  // back); false inside a transaction, and where the engine cannot tell it cheaply (a server).
  virtual bool DataStamp(long long& stamp) {
    (void)stamp;
    return false;
  }
  // Inside a transaction, whether a COMMIT now would be refused for what the transaction holds (a
  // deferred constraint broken, a transaction the server gave up), with the reason; the check keeps
  // everything the transaction wrote. False outside a transaction and where the engine cannot tell.
  virtual bool CommitWouldFail(std::string& why) {
    (void)why;
    return false;
  }
  // The lock code of the last read that a lock held past the busy wait stopped since the last call
  // (0 when none), and forgets it: a catalogue call that read less than there is says so.
  virtual int TakeLockMet() { return 0; }
  // A unit of work that can be undone without ending the transaction.
  virtual int Savepoint(const char* name) = 0;
  virtual int Release(const char* name) = 0;
  // Undoes the unit and ends it.
  virtual void RollbackTo(const char* name) = 0;
};

}  // namespace ulmodbc
