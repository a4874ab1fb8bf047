// The driver's handles: environment, connection and statement, their diagnostics and the result
// sets a statement produces. Internal to the driver library; the ODBC entry points in driver/ work
// on these.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "AccessSql.h"
#include "Engine.h"

struct sqlite3;

namespace ulmodbc {

// Prefix of every message text, naming the driver as drivers do.
constexpr const char* kMessagePrefix = "[Ulmavet][ODBC Access driver]";
// The name under which the driver is registered and which the system asks for.
constexpr const char* kDriverName = "Microsoft Access Driver (*.mdb)";

// Native codes the system recognises.
constexpr int kNativeLocked = -1102;
constexpr int kNativeDuplicate = -1605;
// A column there already (S0021), a column not there (S0022), an index or key not there (S0012):
// the pair of the table's -1303/-1305 for columns, and the key's code.
constexpr int kNativeColumnExists = -1503;
constexpr int kNativeNoColumn = -1505;
constexpr int kNativeNoIndex = -1507;

struct DiagRecord {
  std::string state;
  SQLINTEGER native = 0;
  std::string message;
};

struct Handle {
  explicit Handle(SQLSMALLINT t) : type(t) {}
  SQLSMALLINT type;
  std::vector<DiagRecord> diag;
  SQLRETURN lastReturn = SQL_SUCCESS;
  void ClearDiag() { diag.clear(); }
  // Records one diagnostic; the text gets the driver prefix.
  void AddDiag(std::string_view state, SQLINTEGER native, std::string_view message);
  SQLRETURN Error(std::string_view state, SQLINTEGER native, std::string_view message) {
    AddDiag(state, native, message);
    return SQL_ERROR;
  }
  SQLRETURN Info(std::string_view state, std::string_view message) {
    AddDiag(state, 0, message);
    return SQL_SUCCESS_WITH_INFO;
  }
};

struct Dbc;
struct Stmt;

struct Env : Handle {
  Env() : Handle(SQL_HANDLE_ENV) {}
  SQLINTEGER odbcVersion = SQL_OV_ODBC3;
  std::mutex lock;  // guards the list: connections of one environment may live on several threads
  std::vector<Dbc*> connections;
};

// A table of another database reachable under a plain name in this one.
struct LinkedTable {
  std::string name;
  std::string sourceDb;
  std::string sourceTable;
  std::string schema;  // the schema name the source database is attached under
  bool view = false;   // reached through a temporary view of the connection under the link's name
  bool joined = false; // a table of another base joined for the transaction (kUlmAttrJoinBase)
};

// A link whose source database cannot be reached (a file missing or unreadable, a schema missing):
// a statement that names it fails with this message instead of finding no table.
struct BrokenLink {
  std::string name;
  std::string message;
  int native = -1811;  // a file missing; -1206 a file that is no database
};

// One value of a result row kept in memory (static cursors and catalogue results).
struct Cell {
  int type = 5;  // SQLITE_INTEGER 1, SQLITE_FLOAT 2, SQLITE_TEXT 3, SQLITE_BLOB 4, SQLITE_NULL 5
  long long i = 0;
  double d = 0;
  std::string s;  // text or blob bytes
  static Cell Null() { return Cell(); }
  static Cell Int(long long v) {
    Cell c;
    c.type = 1;
    c.i = v;
    return c;
  }
  static Cell Text(std::string v) {
    Cell c;
    c.type = 3;
    c.s = std::move(v);
    return c;
  }
  static Cell TextOrNull(const char* v) { return v ? Text(v) : Null(); }
};
using Row = std::vector<Cell>;

// What a connection keeps between statements so that a statement text met again costs neither its
// translation nor its preparation, and a table's column list is not read again for every
// recordset: translations by Access text, idle prepared statements by the engine's text, column
// lists by table. Everything is dropped when the schema changes (a definition through the
// connection, or on SQLite a schema cookie another connection moved), when a transaction is rolled
// back, when the links are renewed, after a failed statement and when the connection closes.
struct StatementCache {
  static constexpr size_t kMaxStatements = 64;
  static constexpr size_t kMaxTranslations = 256;
  static constexpr size_t kMaxTables = 256;
  bool stampKnown = false;  // the engine's schema stamp was read and the kept column lists hold
  long long stamp = 0;
  std::unordered_map<std::string, ulmjet::Translated> translations;
  std::unordered_map<std::string, std::unique_ptr<EngineStatement>> idle;
  std::unordered_map<std::string, std::vector<CatalogColumn>> columns;           // schema \x1f table
  std::unordered_map<std::string, std::vector<EngineTableColumn>> tableColumns;  // as named
  // SQLColumns results of tables (no stored query among them) by table and column pattern.
  std::unordered_map<std::string, std::vector<Row>> columnRows;
  // Moves whenever what is kept is dropped (a schema change, a rollback, a failure, links
  // renewed): statements the caller keeps prepared hold while it stands still.
  long long generation = 0;
  void Clear() {
    ++generation;
    translations.clear();
    idle.clear();
    columns.clear();
    tableColumns.clear();
    columnRows.clear();
  }
};

struct Dbc : Handle {
  explicit Dbc(Env* e) : Handle(SQL_HANDLE_DBC), env(e) {}
  Env* env;
  sqlite3* db = nullptr;  // the SQLite engine's database, for the parts that speak to it directly
  std::unique_ptr<Engine> engine;
  StatementCache kept;  // declared after the engine: its statements go first
  std::string dsn;
  std::string path;        // the database file as opened
  std::string outConnect;  // the completed connection string
  bool readOnly = false;
  int busyTimeoutMs = 100;
  bool autocommit = true;
  bool openTxn = false;  // an explicit transaction begun by the driver
  bool storedQueryTable = false;  // the server's table of stored queries is known to exist
  long long txnStartChanges = 0;
  bool txnRestarted = false;      // a lock made the driver give up a transaction that had not written
  bool snapshotConflict = false;  // a write met data newer than this connection's open read
  SQLUINTEGER loginTimeout = 0;
  SQLUINTEGER txnIsolation = SQL_TXN_SERIALIZABLE;
  std::vector<Stmt*> statements;
  std::vector<LinkedTable> links;
  std::vector<BrokenLink> brokenLinks;
  bool linksDirty = false;  // the link table changed inside a transaction
  // The transaction changed a schema (a table made, a join's view): its rollback would abort the
  // connection's open cursors, so their rows move into memory first.
  bool schemaChangedInTxn = false;
  int linkSerial = 0;
  // The schema name each file was attached under (links and joins): a file attached again takes the
  // same name, so that a statement kept prepared, which names the schema, still reaches its table.
  std::map<std::string, std::string> fileSchemas;
  // The files attached for joins of other bases (detached when the transaction ends), and the views
  // of joined tables dropped inside a transaction, dropped again when it has ended.
  std::vector<std::string> joinSchemas;
  std::vector<std::string> droppedJoinViews;
  // What the connection's authorizer last refused: a table of an attached file that no link names,
  // or a definition statement on a linked table.
  std::string refusedTable;
  bool refusedDefinition = false;
  bool linking = false;  // the driver itself is attaching the linked files
  // Tables (and their indexes) of the attached files that no link names: database index -> root
  // page -> table. A statement that opens one of them is refused, as the table is not there.
  std::map<int, std::map<int, std::string>> hiddenPages;
  // The names of those tables in capitals, found with the pages: names of letters, digits and '_'
  // (looked for among a statement's words), and the others (looked for anywhere in its text).
  std::unordered_set<std::string> hiddenWordNames;
  std::vector<std::string> hiddenOtherNames;
};

struct ColumnInfo {
  std::string name;
  std::string typeName;
  std::string table;
  std::string baseColumn;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN size = 255;
  SQLSMALLINT digits = 0;
  SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
  bool autoIncrement = false;
};

// A column bound with SQLBindCol.
struct ColBinding {
  SQLSMALLINT cType = 0;
  SQLPOINTER target = nullptr;
  SQLLEN bufferLength = 0;
  SQLLEN* indicator = nullptr;
};

// A parameter bound with SQLBindParameter.
struct ParamBinding {
  bool bound = false;
  SQLSMALLINT ioType = SQL_PARAM_INPUT;
  SQLSMALLINT cType = SQL_C_DEFAULT;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLSMALLINT valueType = SQL_C_CHAR;  // ParamValueType(cType, sqlType), set with them
  SQLULEN columnSize = 0;
  SQLSMALLINT digits = 0;
  SQLPOINTER value = nullptr;
  SQLLEN bufferLength = 0;
  SQLLEN* indicator = nullptr;
  // A value sent at execution time with SQLPutData.
  bool atExec = false;
  bool dataNull = false;
  std::string data;
};

// Which count of rows a statement reports when it has run: none, the rows its INSERT, UPDATE or
// DELETE changed, or those of a table it made from a query.
enum class RunRows : unsigned char { None, Changed, Created };

struct Stmt : Handle {
  explicit Stmt(Dbc* d) : Handle(SQL_HANDLE_STMT), dbc(d) {}
  Dbc* dbc;

  // The statement as prepared.
  std::string sql;
  ulmjet::Translated tr;
  bool prepared = false;
  int paramsNeeded = 0;
  std::vector<std::string> runStatements;  // SQLite texts run by SQLExecute
  std::unique_ptr<EngineStatement> main;   // the prepared single statement
  bool mainKeepable = false;  // main goes back to the connection's cache (under runStatements[0])
  bool mainFromKept = false;  // main was taken from that cache
  // What running runStatements does besides rows (LearnRunEffects), known from its first run.
  bool runEffectsKnown = false;
  bool runChangesSchema = false;
  bool runMentionsLinks = false;
  RunRows runRows = RunRows::None;
  bool recordRuns = false;  // the statement record was on when it was prepared: its runs go there too

  // The result set.
  bool hasResult = false;
  std::vector<ColumnInfo> cols;
  // The engine statement's kept description that cols is a copy of, if any (DescribeColumns).
  std::shared_ptr<const std::vector<ColumnInfo>> colsFrom;
  long long colsStamp = 0;  // kUlmAttrColumnsStamp: a new number whenever cols is described anew
  bool cached = false;  // rows held in memory (static cursor, catalogue) rather than read live
  std::vector<Row> rows;
  long long rowPos = -1;  // cached: index of the first row of the current rowset; -1 before start
  long long rowsetStart = -1;
  bool livePending = false;  // live: a stepped row waits to be fetched
  bool liveDone = false;
  bool liveOnRow = false;        // live: the current row is the statement's row
  bool haveDetachedRow = false;  // a live cursor moved into memory keeps its current row here
  Row detachedRow;
  // A forward-only live cursor moved into memory stays forward-only, numbers its rows on from those
  // it had fetched (rowNumberBase), and gives the error of a row it could not read where that row
  // would have come.
  bool detachedForwardOnly = false;
  long long rowNumberBase = 0;
  bool detachedFailed = false;
  int detachedRc = 0, detachedCode = 0;
  std::string detachedMessage;
  long long rowCount = -1;
  // SQLGetData state.
  int getDataCol = -1;
  SQLLEN getDataOffset = 0;

  // Attributes.
  SQLULEN cursorType = SQL_CURSOR_FORWARD_ONLY;
  SQLULEN concurrency = SQL_CONCUR_READ_ONLY;
  SQLULEN rowArraySize = 1;
  SQLULEN rowsetSize = 1;  // the ODBC 2 rowset size used by SQLExtendedFetch
  SQLULEN bindType = SQL_BIND_BY_COLUMN;
  SQLULEN* rowsFetchedPtr = nullptr;
  SQLUSMALLINT* rowStatusPtr = nullptr;
  SQLLEN* bindOffsetPtr = nullptr;
  SQLULEN maxRows = 0;
  SQLULEN queryTimeout = 0;
  SQLULEN paramsetSize = 1;
  SQLULEN* paramsProcessedPtr = nullptr;
  SQLUSMALLINT* paramStatusPtr = nullptr;
  SQLULEN useBookmarks = SQL_UB_OFF;
  SQLULEN noscan = SQL_NOSCAN_OFF;
  SQLULEN retrieveData = SQL_RD_ON;
  SQLULEN rowNumber = 0;

  // Parameters whose values come with SQLParamData/SQLPutData.
  bool needData = false;
  std::vector<int> atExecParams;  // 0-based parameter indexes, in order
  int atExecCurrent = -1;

  std::vector<ColBinding> bindings;  // index 0 is column 1
  std::vector<ParamBinding> params;  // index 0 is parameter 1
};

SQLSMALLINT DefaultCType(SQLSMALLINT sqlType);
SQLSMALLINT ParamValueType(SQLSMALLINT cType, SQLSMALLINT sqlType);

// Statement life cycle, used by the entry points.
void CloseCursor(Stmt* s);
// Moves the rest of a live cursor into memory, so that it holds no read transaction.
void DetachLiveCursor(Stmt* s);
// Moves the remaining rows of every other open cursor of the connection into memory.
void DetachOtherCursors(Stmt* s);
// Moves the remaining rows of every open cursor of the connection into memory; whether there was any.
bool DetachConnectionCursors(Dbc* c);
// A live cursor of a database file, and its end: a commit of another connection of the same
// thread that its read blocks moves it into memory (SqliteLocks.cpp).
void NoteLiveCursor(Stmt* s);
void ForgetLiveCursor(Stmt* s);
void FinalizeStatement(Stmt* s);
// Drops what the connection keeps between statements (see StatementCache).
void ForgetKeptStatements(Dbc* c);
// Drops it when the engine's schema stamp moved; whether kept column lists may be used.
bool CheckKeptStatements(Dbc* c);
SQLRETURN Prepare(Stmt* s, std::string_view sql);
SQLRETURN Execute(Stmt* s);
SQLRETURN ParamData(Stmt* s, SQLPOINTER* token);
SQLRETURN PutData(Stmt* s, SQLPOINTER data, SQLLEN length);
void CancelNeedData(Stmt* s);
SQLRETURN Fetch(Stmt* s, SQLSMALLINT orientation, SQLLEN offset, SQLULEN arraySize, SQLULEN* fetched,
                SQLUSMALLINT* status);
SQLRETURN GetData(Stmt* s, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                  SQLLEN* indicator);

// Connection.
SQLRETURN Connect(Dbc* c, std::string_view connectionString);
void Disconnect(Dbc* c);
SQLRETURN EndTransaction(Dbc* c, bool commit);
SQLRETURN SetAutocommit(Dbc* c, bool on);
// Begins the driver's transaction when auto-commit is off and none is open. On a database file it
// begins at the first statement that writes (taking the write lock of every file of the
// connection at once); a statement that only reads before it runs on its own and holds nothing.
SQLRETURN EnsureTransaction(Dbc* c, Handle* h, bool writes = true);
// Renews the links; the lock code when a lock of a linked file did not come within the wait (the
// links of that file then answer with the lock code until renewed by RefreshLockedLinks).
int RefreshLinks(Dbc* c);
// Renews the links outside a transaction when a lock kept one from its file.
void RefreshLockedLinks(Dbc* c);
// Another base whose tables a connection joins into its transaction, as its connection tells it.
struct JoinSource {
  std::string file;  // its database file; empty for a base that has none (a server, a folder)
  bool readOnly = false;
  bool inTransaction = false;
};
JoinSource JoinSourceOf(Dbc* other);
// Reaches the other base's tables (those named; every one when none is) under their own names, or
// those `names` gives them (one for each table named), until the transaction ends, as links do; an
// error, with nothing joined, where that cannot be.
SQLRETURN JoinBase(Dbc* c, const JoinSource& other, const std::vector<std::string>& tables,
                   const std::vector<std::string>& names);
// Ends the connection's joins: their names go, and the files attached for them.
void EndJoins(Dbc* c);
// The links of a database on a PostgreSQL server (views of tables of other schemas).
void RefreshPgLinks(Dbc* c);
// Keeps statements to the tables of the attached files that links name, and definition
// statements away from them.
void InstallAuthorizer(Dbc* c);
// The error for a statement the authorizer refused; SQL_ERROR with nothing recorded otherwise.
SQLRETURN RefusedError(Handle* h, Dbc* c);
// The table of an attached file that no link names which the prepared statement would open;
// empty when there is none.
std::string HiddenTableOf(Dbc* c, EngineStatement* st);
// The files of the connection (its base's and those it attaches), for a lock met on one of them:
// "a file of the base is in use: 'a', 'b'"; empty where it has none.
std::string LockedFilesText(Dbc* c);
// Whether a prepared statement of a database file reads a table of another file (one a link
// attaches) or of the connection's own temporary schema.
bool ReadsOtherFiles(Dbc* c, EngineStatement* st);
// Whether the name is a linked table's.
bool IsLinkName(Dbc* c, std::string_view name);
// The link that cannot reach its source named in an engine's message or as a table (as a whole
// name, in any case); null when there is none.
const BrokenLink* BrokenLinkNamed(Dbc* c, std::string_view text);
// The error of a statement that names a link whose source database cannot be reached.
SQLRETURN BrokenLinkError(Handle* h, const BrokenLink& link);
// For the translator: the linked table itself (schema.table) of a link reached through a view.
ulmjet::LinkSources LinkSourcesOf(Dbc* c);
// The query that lists the link table as NAME, source file, source table (empty when there is
// none); a table with a single SOURCE column names the file, the source table then being NAME.
std::string LinkQuery(sqlite3* db);

// Errors of the connection's engine (codes as in Engine.h), reported the same way.
SQLRETURN EngineError(Handle* h, Dbc* c, int rc, std::string_view context = {});
// The same for an error met earlier: its codes and the engine's message kept.
SQLRETURN KeptEngineError(Handle* h, Dbc* c, int rc, int ext, const std::string& message);

// What the engine's last error says is missing or there already, with the name it gives (as the
// engine writes it: an index under the name it is kept by). noTargetColumn: a column an INSERT or
// UPDATE writes to, or a definition changes (SQLite: "table t has no column named x", a server:
// column "x" of relation "t").
struct EngineFault {
  enum Kind { Other, NoTable, NoColumn, NoTargetColumn, ColumnExists, NoIndex, Exists } kind = Other;
  std::string name;
};
EngineFault ReadEngineFault(Dbc* c);
// Access's answer for a table that is not there.
SQLRETURN MissingTableError(Handle* h, std::string_view table);
// Access's answer for a key or index of a table that is not there (ALTER TABLE .. DROP CONSTRAINT).
SQLRETURN MissingKeyError(Handle* h, std::string_view table, std::string_view key);

// The refusal of a statement or catalogue call that the connection's engine cannot serve.
// what: the part of a statement the other engine's translation cannot express yet.
SQLRETURN NotOnThisEngine(Handle* h, std::string_view what = {});

// Results built by the driver itself (catalogue, type list).
void SetCachedResult(Stmt* s, std::vector<ColumnInfo> cols, std::vector<Row> rows);
ColumnInfo MakeColumn(const char* name, SQLSMALLINT sqlType, SQLULEN size = 128);

// Access type names and their ODBC types.
struct TypeDesc {
  SQLSMALLINT sqlType;
  SQLULEN size;
  SQLSMALLINT digits;
  const char* typeName;
  bool autoIncrement;
};
TypeDesc DescribeDeclaredType(std::string_view declared);

// Catalogue.
SQLRETURN Tables(Stmt* s, std::string_view cat, std::string_view schema, std::string_view name,
                 std::string_view types, bool nameGiven, bool typesGiven);
SQLRETURN Columns(Stmt* s, std::string_view table, std::string_view column, bool columnGiven);
SQLRETURN Statistics(Stmt* s, std::string_view table, bool uniqueOnly);
SQLRETURN PrimaryKeys(Stmt* s, std::string_view table);
SQLRETURN ForeignKeys(Stmt* s, std::string_view pkTable, std::string_view fkTable);
SQLRETURN Procedures(Stmt* s, std::string_view name, bool nameGiven);
SQLRETURN ProcedureColumns(Stmt* s, std::string_view proc, std::string_view column, bool columnGiven);
SQLRETURN TypeInfo(Stmt* s, SQLSMALLINT sqlType);
SQLRETURN SpecialColumns(Stmt* s, std::string_view table);

// The columns of the tables a statement names, for the translator (keys that refuse Null, the
// names of result columns).
ulmjet::TableKeys KeysOf(Dbc* c);

// Stored queries.
struct StoredQuery {
  std::string name;
  std::vector<std::string> params;
  std::vector<std::string> paramTypes;
  std::string text;
};
bool FindStoredQuery(Dbc* c, std::string_view name, StoredQuery& q);
// The stored queries; a catalogue pattern without escapes lets a server leave out names that
// cannot match it (the caller still matches each name).
std::vector<StoredQuery> ListStoredQueries(Dbc* c, std::string_view pattern = {});
// Splits a stored parameter list "a TEXT, [b c] LONG" into names and types.
void ParseParams(std::string_view params, std::vector<std::string>& names, std::vector<std::string>& types);

// Information.
SQLRETURN GetInfo(Dbc* c, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                  SQLSMALLINT* stringLength);

// Helpers.
std::string ToUpperAscii(std::string_view s);
bool EqualNoCase(std::string_view a, std::string_view b);
// ODBC search pattern (% and _ with \ escapes) compared without regard to case.
bool MatchPattern(std::string_view pattern, std::string_view text);
std::string QuoteIdent(std::string_view name);
// Copies a text into an ODBC output buffer; SQL_SUCCESS_WITH_INFO (01004) when cut.
SQLRETURN PutString(Handle* h, std::string_view text, SQLCHAR* buffer, SQLLEN bufferLength,
                    SQLSMALLINT* lengthOut);
SQLRETURN PutStringLen(Handle* h, std::string_view text, SQLCHAR* buffer, SQLLEN bufferLength,
                       SQLINTEGER* lengthOut);
std::string FromOdbcString(const SQLCHAR* text, SQLINTEGER length);
// Resolves a database file name written with '\' or '/' separators and any case.
std::string ResolveFile(std::string_view path);
bool FileExists(const std::string& path);
// A database name without an extension names the .mdb file of that name, as the system's names do
// (a database's reported name is its file without ".mdb").
std::string WithDefaultExtension(const std::string& path);
// The existing database file a name stands for: as written, else with the default extension.
std::string FindDatabaseFile(const std::string& name);

// Creates the driver's own tables (stored queries and links) when absent.
int EnsureSystemTables(Engine& db);
// An attribute of a data source as odbc.ini holds it; empty when not written.
std::string DsnAttribute(const std::string& dsn, const char* key);

}  // namespace ulmodbc
