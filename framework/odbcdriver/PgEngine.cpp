// The PostgreSQL engine over libpq. Statements are prepared on the server (named, parameters
// untyped so that the server infers them), values travel as text (blobs in binary), and rows are
// read one at a time in libpq's single-row mode. A connection runs one query at a time: when a
// statement needs the connection while another one's rows are still being read, the rest of those
// rows is read into memory first, and that statement goes on from there.
#include "PgEngine.h"

#include "PgFunctions.h"
#include "SqlFunctions.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <set>

namespace ulmodbc {

namespace {

// Type identifiers of the built-in types.
constexpr Oid kOidBool = 16, kOidBytea = 17, kOidInt8 = 20, kOidInt2 = 21, kOidInt4 = 23, kOidFloat4 = 700, kOidFloat8 = 701,
              kOidNumeric = 1700, kOidTimestamp = 1114, kOidTimestampTz = 1184, kOidDate = 1082, kOidText = 25,
              kOidVarchar = 1043, kOidBpchar = 1042;

// The engine code of a server error (by its SQLSTATE).
int CodeOfState(const char* state) {
  std::string s = state ? state : "";
  if (s == "23505") return erc::ConstraintUnique;
  if (s == "23502") return erc::ConstraintNotNull;
  if (s == "23503") return erc::ConstraintForeignKey;
  if (s.rfind("23", 0) == 0) return erc::Constraint;
  if (s == "55P03" || s == "40P01" || s == "57014") return erc::Busy;
  if (s == "40001") return erc::BusySnapshot;
  if (s == "25006" || s == "42501") return erc::ReadOnly;  // read-only transaction, no right to write
  if (s == "42P01") return erc::ErrorNoTable;
  if (s == "42703") return erc::ErrorNoColumn;
  if (s == "42P07" || s == "42710" || s == "42723") return erc::ErrorExists;
  if (s == "42701") return erc::ErrorColumnExists;
  if (s == "42883") return erc::ErrorNoFunction;
  if (s == "42601") return erc::ErrorSyntax;
  if (s == "42P16") return erc::ErrorKeyExists;
  if (s == "42704") return erc::ErrorNoKey;
  if (s == "53100") return erc::Full;
  if (s.rfind("08", 0) == 0) return erc::CantOpen;
  return erc::Error;
}

// Access's type name of a column of the given server type.
std::string AccessTypeOf(Oid type) {
  switch (type) {
    case kOidBool:
      // A computed truth value reads -1 for true as in Access; only Yes/No columns read as bits.
      return "SMALLINT";
    case kOidBytea:
      return "LONGBINARY";
    case kOidInt2:
      return "SMALLINT";
    case kOidInt4:
    case kOidInt8:
      return "INTEGER";
    case kOidFloat4:
      return "REAL";
    case kOidFloat8:
    case kOidNumeric:
      return "DOUBLE";
    case kOidTimestamp:
    case kOidTimestampTz:
    case kOidDate:
      return "DATETIME";
    case kOidVarchar:
    case kOidBpchar:
      return "VARCHAR";
    case kOidText:
      return "LONGCHAR";
    default:
      return std::string();
  }
}

// The Access type a stored column declares beyond its server type: a counter, or the schema's
// Yes/No and Byte types (columns a, types t and tn of the catalogue query).
const char* const kDeclaredTypeSql =
    "CASE WHEN a.attidentity <> '' THEN 'COUNTER' WHEN tn.nspname = 'jet' AND t.typname = 'yesno' THEN 'BIT' "
    "WHEN tn.nspname = 'jet' AND t.typname = 'byte' THEN 'BYTE' "
    "WHEN tn.nspname = 'jet' AND t.typname = 'single' THEN 'REAL' ELSE '' END, "
    "CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE t.oid END";
const char* const kTypeJoins =
    " JOIN pg_catalog.pg_type t ON t.oid = a.atttypid JOIN pg_catalog.pg_namespace tn ON tn.oid = t.typnamespace";

// The declared Access type from the catalogue's columns: the declared name, else the server type
// with its size (text lengths, Currency's scale).
std::string DeclaredType(const char* declared, const char* baseOid, const char* typmod = nullptr) {
  if (declared && *declared) return declared;
  Oid base = Oid(std::strtoul(baseOid, nullptr, 10));
  int mod = typmod ? std::atoi(typmod) : -1;
  if ((base == kOidVarchar || base == kOidBpchar) && mod > 4) return "VARCHAR(" + std::to_string(mod - 4) + ")";
  if (base == kOidNumeric && mod == ((19 << 16) | 4) + 4) return "CURRENCY";
  return AccessTypeOf(base);
}

// The Access name of a column stored under a mapped name (the server's system column names).
std::string AccessName(std::string name) {
  const size_t n = std::strlen(ulmjet::kPgSystemColumnPrefix);
  if (name.size() > n && name.compare(0, n, ulmjet::kPgSystemColumnPrefix) == 0) name.erase(0, n);
  return name;
}

bool ChangesDefinitions(const std::string& word) {
  return word == "CREATE" || word == "DROP" || word == "ALTER" || word == "CALL" || word == "DO";
}

std::string FirstWord(std::string_view sql) {
  size_t i = 0;
  while (i < sql.size() && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '(')) ++i;
  std::string w;
  while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
    w += char(std::toupper(static_cast<unsigned char>(sql[i++])));
  return w;
}

// What a statement does to a whole table: makes it, drops it, or neither; `name` is the table's
// name as the statement writes it (quoted), for the server to resolve.
enum class TableDefinition { None, Create, Drop };
TableDefinition TableDefinitionOf(std::string_view sql, std::string& name) {
  auto word = [&](size_t& i) {
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    std::string w;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
      w += char(std::toupper(static_cast<unsigned char>(sql[i++])));
    return w;
  };
  size_t i = 0;
  std::string first = word(i);
  if ((first != "CREATE" && first != "DROP") || word(i) != "TABLE") return TableDefinition::None;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  size_t start = i;
  if (i < sql.size() && sql[i] == '"') {
    for (++i; i < sql.size(); ++i)
      if (sql[i] == '"' && !(i + 1 < sql.size() && sql[i + 1] == '"')) break;
      else if (sql[i] == '"') ++i;
    ++i;
  } else {
    while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_')) ++i;
  }
  name.assign(sql.substr(start, i > sql.size() ? sql.size() - start : i - start));
  if (name.empty() || name == "IF" || name == "if") return TableDefinition::None;
  return first == "CREATE" ? TableDefinition::Create : TableDefinition::Drop;
}

// Advisory locks of tables are keyed by the table's oid within a space of the driver's own.
const char* const kTableLockKey = "(x'554c4d00'::bigint << 32) | ";

}  // namespace

class PgStatement;

class PgEngine final : public Engine {
 public:
  // sessionKey: the server and database the session is on, under which it is kept for the
  // process's next connection there when this one closes; empty: it is closed.
  PgEngine(PGconn* conn, std::string sessionKey) : conn_(conn), sessionKey_(std::move(sessionKey)) {}
  ~PgEngine() override;
  int Prepare(std::string_view sql, std::unique_ptr<EngineStatement>& out, std::string* tail = nullptr) override;
  int Exec(const std::string& sql) override;
  std::string ErrorMessage() override { return message_; }
  int ErrorCode() override { return code_; }
  long long Changes() override { return changes_; }
  long long TotalChanges() override { return totalChanges_; }
  bool Autocommit() override;
  bool ReadOnlyDatabase() override { return readOnly_; }
  bool ColumnConstraints(const EngineColumn&, bool&, bool&) override { return false; }
  std::string UnknownColumn() override;
  bool HasObject(std::string_view name, bool viewOnly) override;
  std::vector<EngineTableColumn> TableColumns(std::string_view table) override;
  // The catalogue from pg_catalog: the objects of the data source's schema.
  std::vector<std::string> ObjectNames(bool views, std::string_view pattern = {}) override;
  bool FindObject(std::string_view name, std::string& stored) override;
  std::vector<CatalogColumn> Columns(const std::string& schema, const std::string& table) override;
  std::vector<CatalogIndex> Indexes(const std::string& schema, const std::string& table) override;
  std::vector<CatalogForeignKey> ForeignKeyList(const std::string& schema, const std::string& table) override;
  std::vector<ulmjet::TableKey> DeclaredKeys(const std::string& schema, const std::string& table) override;
  int Savepoint(const char* name) override;
  int Release(const char* name) override;
  void RollbackTo(const char* name) override;
  bool CommitWouldFail(std::string& why) override;
  EngineDialect Dialect() override { return EngineDialect::Postgres; }

  // Session settings made once the connection is open.
  int Setup(const PgTarget& target);

  PGconn* conn() { return conn_; }
  // Takes the connection from the statement that is still reading (its rows go into memory). When
  // it is taken for anything but a statement's run (`by` null), the commands kept for the next
  // statement go first, unless `sendKept` is false.
  void Claim(PgStatement* by, bool sendKept = true);
  // A statement's results have all been read: a pipeline it ran in ends.
  void Finished(PgStatement* st) {
    if (active_ == st) active_ = nullptr;
    EndPipeline();
  }
  // Keeps a command without results (BEGIN, SAVEPOINT, RELEASE SAVEPOINT) to go to the server with
  // the next statement, in one round trip.
  void Keep(std::string command) {
    if (command == "BEGIN") keptBegin_ = true;
    kept_.push_back(std::move(command));
  }
  // Whether a transaction is open, counting one begun by a kept command.
  bool HasKept() const { return !kept_.empty(); }
  bool InTransaction() { return keptBegin_ || PQtransactionStatus(conn_) == PQTRANS_INTRANS; }
  // Sends the kept commands and then runs the prepared statement in one pipeline, in single-row
  // mode; the kept commands' results are read here: an error of one of them is the statement's.
  int SendPipelined(const char* name, int count, const char* const* values, const int* lengths, const int* formats);
  // Keeps the error of a result (or of the connection when res is null); returns its code.
  // `sql` is the statement that failed, when known.
  int Fail(const PGresult* res, std::string_view sql = {});
  // The Access wording of a server error of the given SQLSTATE (message_ and code_ hold it).
  void AccessMessage(const std::string& state);
  void Counted(const PGresult* res);
  int NextSerial() { return ++serial_; }
  void KeepError(int code, std::string message) {
    code_ = code;
    message_ = std::move(message);
  }
  // Runs one query with text parameters and gives its result (owned by the caller), or null.
  PGresult* Query(const char* sql, std::initializer_list<std::string_view> params);
  // The declared Access type of a column of a stored table (empty when it has none beyond its
  // server type); read once per table and kept until a definition changes.
  std::string StoredType(Oid table, int column);
  void ForgetTypes() {
    storedTypes_.clear();
    typedTables_.clear();
    namesRead_ = false;
  }
  const ulmjet::StoredNames* Names() override;
  void ForgetNames() override { namesRead_ = false; }
  // Installs or upgrades the schema of Access functions when the database has an older one.
  int InstallFunctions();

  // A table a live session made cannot be dropped by another session (so a table can serve as a
  // lock between users): the making session holds an advisory lock keyed by the table's oid until
  // it drops the table or ends. Before a DROP TABLE the dropping session takes that lock too:
  // erc::ErrorTableInUse when another session holds it; `oid` is the table's (0: no such table).
  int TakeTableToDrop(const std::string& name, unsigned& oid);
  // After a CREATE TABLE or DROP TABLE ran (`ok`: it succeeded): the maker's lock is taken, or the
  // locks of a dropped table are let go once the drop is committed.
  void TableDefined(TableDefinition kind, const std::string& name, unsigned oid, bool ok);

 private:
  PGconn* conn_;
  std::string sessionKey_;
  PgStatement* active_ = nullptr;
  std::string message_;
  int code_ = erc::Ok;
  long long changes_ = 0, totalChanges_ = 0;
  bool readOnly_ = false;
  int serial_ = 0;
  std::vector<std::string> kept_;  // commands that go with the next statement
  std::unordered_map<std::string, std::string> queryNames_;  // catalogue query text -> prepared name
  bool keptBegin_ = false;         // one of them begins a transaction
  bool pipelined_ = false;         // a statement runs in a pipeline
  std::map<std::string, bool> implicitTxn_;  // savepoints that began the transaction themselves
  std::map<std::pair<Oid, int>, std::string> storedTypes_;
  std::set<Oid> typedTables_;
  ulmjet::StoredNames names_;
  bool namesRead_ = false;
  // Tables whose maker's lock this session holds; those made and those dropped in the running
  // transaction, whose locks follow its end.
  std::set<unsigned> madeTables_, madeInTransaction_, droppedInTransaction_;
  // A transaction ended: committed or not.
  void TransactionEnded(bool committed);
  void Unlock(unsigned oid);
  // Sends the kept commands alone (one round trip); their error is kept.
  void SendKept();
  // Reads the end of a pipeline (its sync) and leaves pipeline mode.
  void EndPipeline();
};

class PgStatement final : public EngineStatement {
 public:
  PgStatement(PgEngine* e, std::string name, std::string sql) : e_(e), name_(std::move(name)), sql_(std::move(sql)) {
    definition_ = TableDefinitionOf(sql_, table_);
  }
  ~PgStatement() override;
  // Describes the prepared statement: its parameters and result columns.
  int Describe();
  int ParamCount() override { return int(values_.size()); }
  bool ParamsNumbered() override { return true; }
  int BindNull(int slot) override { return Set(slot, nullptr, 0, 0); }
  int BindInt(int slot, long long v) override {
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%lld", v);
    return Set(slot, buf, size_t(n), 0);
  }
  int BindDouble(int slot, double v) override {
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "%.17g", v);
    return Set(slot, buf, size_t(n), 0);
  }
  int BindText(int slot, const char* text, size_t length) override { return Set(slot, text ? text : "", length, 0); }
  int BindBlob(int slot, const void* data, size_t length) override {
    return Set(slot, data ? static_cast<const char*>(data) : "", length, 1);
  }
  int Step() override;
  void Reset() override;
  void ClearBindings() override {
    for (auto& v : values_) v.isNull = true;
  }
  int ColumnCount() override { return int(cols_.size()); }
  EngineColumn Column(int col) override;
  EngineValue Value(int col) override;
  bool ReadOnly() override {
    std::string w = FirstWord(sql_);
    return w == "SELECT" || w == "VALUES";
  }
  std::string Text() override { return sql_; }
  // Reads the rest of the rows into memory, so that the connection is free.
  void Buffer();
  // Ends the savepoint the query read under: released, or undone when the query failed.
  void EndGuard(bool failed);

 private:
  struct Param {
    bool isNull = true;
    std::string bytes;
    int format = 0;
  };
  struct Col {
    std::string name;
    Oid type = 0;
    Oid table = 0;  // the stored table and column it reads, when it reads one
    int column = 0;
  };
  int Set(int slot, const char* p, size_t n, int format) {
    if (slot < 1 || slot > int(values_.size())) return erc::Range;
    Param& v = values_[size_t(slot - 1)];
    v.isNull = p == nullptr;
    v.bytes.assign(p ? p : "", p ? n : 0);
    v.format = format;
    return erc::Ok;
  }
  // Takes the next result of the running query: erc::Row, erc::Done or an error.
  int Next();
  void Drop(PGresult*& r) {
    if (r) PQclear(r);
    r = nullptr;
  }

  PgEngine* e_;
  std::string name_, sql_;
  std::vector<Param> values_;
  std::vector<Col> cols_;
  enum { Idle, Running, Buffered, Finished } state_ = Idle;
  PGresult* row_ = nullptr;            // the current row
  std::deque<PGresult*> buffered_;     // rows read ahead when the connection was needed
  int end_ = erc::Done;                // how a buffered read ended
  std::vector<std::string> unescaped_;  // blob values of the current row
  std::string guard_;                   // the savepoint of a query read inside a transaction
  TableDefinition definition_ = TableDefinition::None;  // a table it makes or drops, and its name
  std::string table_;
  unsigned tableOid_ = 0;
};

namespace {

// Sessions this process has closed, kept for its next connection to the same database: starting a
// server session costs the server many times more than resetting one, and the programs open and
// close bases often. A kept session is reset (DISCARD ALL: no prepared statement, temporary table,
// lock or setting of its last user stays) and set up again as a new one is. Only the process that
// kept a session takes it again (a child made by fork shares its sockets).
class IdleSessions {
 public:
  PGconn* Take(const std::string& key) {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = idle_.lower_bound(key); it != idle_.end() && it->first == key; ++it) {
      if (it->second.owner != getpid()) continue;
      PGconn* conn = it->second.conn;
      idle_.erase(it);
      return conn;
    }
    return nullptr;
  }
  // When the kept sessions are as many as allowed, the one kept longest goes: the database used
  // last is the likeliest to be opened again.
  void Put(const std::string& key, PGconn* conn) {
    std::lock_guard<std::mutex> guard(lock_);
    if (closed_) {
      PQfinish(conn);
      return;
    }
    if (idle_.count(key) >= kPerDatabase) DropOldest(idle_.lower_bound(key), idle_.upper_bound(key));
    if (idle_.size() >= kInAll) DropOldest(idle_.begin(), idle_.end());
    idle_.insert({key, {conn, getpid(), ++kept_}});
  }
  // At the end of the process (or of the driver): the sessions are closed.
  void Close() {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    for (auto& [key, kept] : idle_)
      if (kept.owner == getpid()) PQfinish(kept.conn);
    idle_.clear();
  }

 private:
  static constexpr size_t kPerDatabase = 4, kInAll = 16;
  struct Kept {
    PGconn* conn;
    pid_t owner;
    unsigned long order;  // when it was kept
  };
  template <class It>
  void DropOldest(It from, It to) {
    It oldest = to;
    for (It it = from; it != to; ++it)
      if (oldest == to || it->second.order < oldest->second.order) oldest = it;
    if (oldest == to) return;
    // A session a forked child inherited belongs to its parent: the child only forgets it.
    if (oldest->second.owner == getpid()) PQfinish(oldest->second.conn);
    idle_.erase(oldest);
  }
  std::mutex lock_;
  std::multimap<std::string, Kept> idle_;
  unsigned long kept_ = 0;
  bool closed_ = false;
};

// Never destroyed (an engine may close after the driver's statics): the closer below ends the
// sessions once the process or the driver ends.
IdleSessions& Idle() {
  static IdleSessions* idle = new IdleSessions;
  return *idle;
}

struct IdleCloser {
  ~IdleCloser() { Idle().Close(); }
} idleCloser;

// Whether the session can serve another connection: open, outside a transaction, reset.
bool ResetForReuse(PGconn* conn) {
  if (PQstatus(conn) != CONNECTION_OK || PQpipelineStatus(conn) != PQ_PIPELINE_OFF ||
      PQtransactionStatus(conn) != PQTRANS_IDLE)
    return false;
  PGresult* r = PQexec(conn, "DISCARD ALL");
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  return ok;
}

}  // namespace

PgEngine::~PgEngine() {
  if (!conn_) return;
  if (!sessionKey_.empty() && !active_ && ResetForReuse(conn_))
    Idle().Put(sessionKey_, conn_);
  else
    PQfinish(conn_);
}

void PgEngine::Claim(PgStatement* by, bool sendKept) {
  if (active_ && active_ != by) {
    PgStatement* st = active_;
    active_ = nullptr;
    st->Buffer();
  }
  active_ = by;
  if (!by && sendKept) SendKept();
}

void PgEngine::SendKept() {
  if (kept_.empty()) return;
  std::string sql;
  for (const std::string& c : kept_) sql += (sql.empty() ? "" : "; ") + c;
  kept_.clear();
  keptBegin_ = false;
  PGresult* res = PQexec(conn_, sql.c_str());
  ExecStatusType st = PQresultStatus(res);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail(res, sql);
  PQclear(res);
}

int PgEngine::SendPipelined(const char* name, int count, const char* const* values, const int* lengths,
                            const int* formats) {
  std::vector<std::string> commands;
  commands.swap(kept_);
  keptBegin_ = false;
  if (!PQenterPipelineMode(conn_)) return Fail(nullptr);
  pipelined_ = true;
  bool sent = true;
  for (const std::string& c : commands)
    sent = sent && PQsendQueryParams(conn_, c.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
  sent = sent && PQsendQueryPrepared(conn_, name, count, values, lengths, formats, 0) && PQpipelineSync(conn_);
  if (!sent) {
    int rc = Fail(nullptr);
    EndPipeline();
    return rc;
  }
  // Each command's result, then the end of its results. After a command that failed, the rest of
  // the pipeline is not run: its results, the statement's, and the sync are read here.
  int rc = erc::Ok;
  for (const std::string& c : commands) {
    while (PGresult* r = PQgetResult(conn_)) {
      ExecStatusType st = PQresultStatus(r);
      if (rc == erc::Ok && st != PGRES_COMMAND_OK) rc = Fail(r, c);
      PQclear(r);
    }
  }
  if (rc != erc::Ok) {
    while (PGresult* r = PQgetResult(conn_)) PQclear(r);
    EndPipeline();
    return rc;
  }
  // The statement's rows come one at a time, as outside a pipeline.
  PQsetSingleRowMode(conn_);
  return erc::Ok;
}

void PgEngine::EndPipeline() {
  if (!pipelined_) return;
  pipelined_ = false;
  // The sync's result; a lost connection gives none.
  while (PGresult* r = PQgetResult(conn_)) {
    bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    PQclear(r);
    if (sync) break;
  }
  PQexitPipelineMode(conn_);
}

int PgEngine::Fail(const PGresult* res, std::string_view sql) {
  const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  code_ = res ? CodeOfState(state) : erc::CantOpen;
  if (primary)
    message_ = primary;
  else
    message_ = PQerrorMessage(conn_);
  // A key added over rows that break it is refused as a change of the table, not of a row.
  if (FirstWord(sql) == "ALTER") {
    if (code_ == erc::ConstraintForeignKey) code_ = erc::ErrorKeyBroken;
    if (code_ == erc::ConstraintNotNull) {
      code_ = erc::Error;
      message_ = std::string(ulmjet::kNullKeyMessage) + " (" + message_ + ")";
    }
  }
  while (!message_.empty() && (message_.back() == '\n' || message_.back() == ' ')) message_.pop_back();
  AccessMessage(state ? state : "");
  if (code_ == erc::CantOpen && PQstatus(conn_) == CONNECTION_BAD) message_ = "connection lost: " + message_;
  return code_;
}

void PgEngine::AccessMessage(const std::string& state) {
  if (state == "22P02") {
    // A text that does not read as the number or date it must be.
    message_ = "Type mismatch (" + message_ + ")";
  } else if (state == "22003" || state == "22008") {
    // A number or date beyond what its type holds.
    message_ = "Overflow (" + message_ + ")";
  } else if (state == "42883" && message_.rfind("function jet.", 0) == 0) {
    // An Access function called with arguments none of its forms takes: too many or too few, as
    // on a file, or of a kind it has no form for.
    size_t open = message_.find('('), close = message_.find(')', open);
    if (open == std::string::npos || close == std::string::npos) return;
    std::string name = message_.substr(13, open - 13), args = message_.substr(open + 1, close - open - 1);
    int count = args.empty() ? 0 : 1;
    for (char c : args) count += c == ',';
    bool takes = false;
    if (!ulmjet::PgJetArity(name, count, takes)) return;
    code_ = erc::Error;
    message_ = takes ? "Type mismatch in the arguments of " + name + "()"
                     : "wrong number of arguments to function " + name + "()";
  }
}

void PgEngine::Counted(const PGresult* res) {
  const char* n = PQcmdTuples(const_cast<PGresult*>(res));
  std::string w = FirstWord(PQcmdStatus(const_cast<PGresult*>(res)));
  if (ChangesDefinitions(w)) ForgetTypes();
  // A table made from a query (CREATE TABLE ... AS) counts the rows it received; a query counts none.
  bool made = w == "SELECT" && PQnfields(res) == 0;
  if (n && *n && (made || (w != "SELECT" && w != "CREATE"))) {
    changes_ = std::atoll(n);
    totalChanges_ += changes_;
  }
}

bool PgEngine::Autocommit() {
  if (keptBegin_) return false;
  PGTransactionStatusType t = PQtransactionStatus(conn_);
  if (t == PQTRANS_ACTIVE) {
    // A read in progress: ask the server once it is free.
    Claim(nullptr);
    t = PQtransactionStatus(conn_);
  }
  return t == PQTRANS_IDLE;
}

PGresult* PgEngine::Query(const char* sql, std::initializer_list<std::string_view> params) {
  Claim(nullptr);
  std::vector<std::string> values(params.begin(), params.end());
  std::vector<const char*> ptrs;
  for (const auto& v : values) ptrs.push_back(v.c_str());
  // The catalogue and set-up queries are few and asked again and again (the column list of a table
  // at every recordset): each is prepared once per connection, so that the server plans it once.
  // A prepared statement outlives a rolled-back transaction; the names are the connection's own.
  auto known = queryNames_.find(sql);
  if (known == queryNames_.end()) {
    std::string name = "ulm_q" + std::to_string(queryNames_.size() + 1);
    PGresult* prepared = PQprepare(conn_, name.c_str(), sql, int(ptrs.size()), nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
      Fail(prepared);
      PQclear(prepared);
      return nullptr;
    }
    PQclear(prepared);
    known = queryNames_.emplace(sql, std::move(name)).first;
  }
  PGresult* res = PQexecPrepared(conn_, known->second.c_str(), int(ptrs.size()), ptrs.data(), nullptr, nullptr, 0);
  ExecStatusType st = PQresultStatus(res);
  if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
    Fail(res);
    PQclear(res);
    return nullptr;
  }
  return res;
}

int PgEngine::Setup(const PgTarget& target) {
  // Dates come as yyyy-mm-dd hh:mm:ss, the form the driver reads and stores; quotes alone escape in
  // string literals of the translated text.
  int rc = Exec("SET DateStyle = ISO, YMD; SET IntervalStyle = postgres; SET standard_conforming_strings = on");
  if (rc != erc::Ok) return rc;
  std::string wait = std::to_string(target.busyTimeoutMs > 0 ? target.busyTimeoutMs : 1) + "ms";
  std::string idle = std::to_string(target.idleInTransactionSec > 0 ? target.idleInTransactionSec : 0) + "s";
  PGresult* r = Query("SELECT set_config('lock_timeout', $1, false), "
                      "set_config('idle_in_transaction_session_timeout', $2, false)",
                      {wait, idle});
  if (!r) return code_;
  PQclear(r);
  if (!target.schema.empty()) {
    r = Query("SELECT set_config('search_path', quote_ident($1), false), "
              "EXISTS (SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = $1)",
              {target.schema});
    if (!r) return code_;
    bool exists = std::strcmp(PQgetvalue(r, 0, 1), "t") == 0;
    PQclear(r);
    if (!exists) {
      code_ = erc::CantOpen;
      message_ = "schema \"" + target.schema + "\" does not exist";
      return code_;
    }
  }
  rc = InstallFunctions();
  if (rc != erc::Ok) return rc;
  r = Query("SELECT pg_catalog.pg_is_in_recovery() OR current_setting('default_transaction_read_only') = 'on'", {});
  if (!r) return code_;
  readOnly_ = std::strcmp(PQgetvalue(r, 0, 0), "t") == 0;
  PQclear(r);
  return erc::Ok;
}

int PgEngine::Prepare(std::string_view sql, std::unique_ptr<EngineStatement>& out, std::string* tail) {
  out.reset();
  if (tail) tail->clear();
  Claim(nullptr);
  std::string name = "ulm_s" + std::to_string(NextSerial());
  std::string text(sql);
  PGresult* res = PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr);
  if (PQresultStatus(res) != PGRES_COMMAND_OK) {
    int rc = Fail(res);
    PQclear(res);
    return rc;
  }
  PQclear(res);
  auto st = std::make_unique<PgStatement>(this, name, text);
  int rc = st->Describe();
  if (rc != erc::Ok) return rc;
  out = std::move(st);
  return erc::Ok;
}

int PgEngine::Exec(const std::string& sql) {
  // A BEGIN goes to the server with the next statement.
  if (sql == "BEGIN" && !InTransaction()) {
    Claim(nullptr, false);
    if (PQtransactionStatus(conn_) == PQTRANS_IDLE) {
      Keep(sql);
      return erc::Ok;
    }
  }
  // The kept commands go with this one in one round trip; a rollback goes alone, so that it runs
  // whatever happened to them.
  bool rollback = sql.rfind("ROLLBACK", 0) == 0;
  Claim(nullptr, rollback);
  std::string text = sql;
  if (!kept_.empty()) {
    for (auto c = kept_.rbegin(); c != kept_.rend(); ++c) text = *c + "; " + text;
    kept_.clear();
    keptBegin_ = false;
  }
  PGresult* res = PQexec(conn_, text.c_str());
  ExecStatusType st = PQresultStatus(res);
  int rc = erc::Ok;
  if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK)
    Counted(res);
  else
    rc = Fail(res, sql);
  // A COMMIT of a transaction the server had given up answers ROLLBACK: nothing was kept, which
  // must not pass for a commit.
  if (rc == erc::Ok && sql == "COMMIT" && std::strcmp(PQcmdStatus(res), "ROLLBACK") == 0) {
    code_ = rc = erc::Error;
    message_ = "the transaction was rolled back by the server after an error; nothing of it was kept";
  }
  PQclear(res);
  if ((sql == "COMMIT" || sql == "ROLLBACK") && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
    std::string message = message_;
    int code = code_;
    TransactionEnded(sql == "COMMIT" && rc == erc::Ok);
    KeepError(code, message);
  }
  return rc;
}

int PgEngine::TakeTableToDrop(const std::string& name, unsigned& oid) {
  oid = 0;
  PGresult* r = Query((std::string("SELECT c.oid, pg_catalog.pg_try_advisory_lock(") + kTableLockKey +
                       "c.oid::bigint) FROM pg_catalog.pg_class c WHERE c.oid = pg_catalog.to_regclass($1) "
                       "AND c.relkind IN ('r', 'p')")
                          .c_str(),
                      {name});
  // A table that is not there is left for the DROP to report.
  if (!r) return erc::Ok;
  bool taken = true;
  if (PQntuples(r) == 1) {
    oid = unsigned(std::strtoul(PQgetvalue(r, 0, 0), nullptr, 10));
    taken = std::strcmp(PQgetvalue(r, 0, 1), "t") == 0;
  }
  PQclear(r);
  if (taken) return erc::Ok;
  std::string shown = name;
  if (shown.size() >= 2 && shown.front() == '"') shown = shown.substr(1, shown.size() - 2);
  KeepError(erc::ErrorTableInUse, "The database engine could not lock table '" + shown +
                                      "' because it is already in use by another person or process.");
  oid = 0;
  return code_;
}

void PgEngine::Unlock(unsigned oid) {
  PGresult* r = Query((std::string("SELECT pg_catalog.pg_advisory_unlock(") + kTableLockKey + "$1::bigint)").c_str(),
                      {std::to_string(oid)});
  if (r) PQclear(r);
}

void PgEngine::TableDefined(TableDefinition kind, const std::string& name, unsigned oid, bool ok) {
  std::string message = message_;
  int code = code_;
  bool inTransaction = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
  if (kind == TableDefinition::Create && ok) {
    PGresult* r = Query((std::string("SELECT c.oid, pg_catalog.pg_try_advisory_lock(") + kTableLockKey +
                         "c.oid::bigint) FROM pg_catalog.pg_class c WHERE c.oid = pg_catalog.to_regclass($1)")
                            .c_str(),
                        {name});
    if (r && PQntuples(r) == 1 && std::strcmp(PQgetvalue(r, 0, 1), "t") == 0) {
      unsigned made = unsigned(std::strtoul(PQgetvalue(r, 0, 0), nullptr, 10));
      madeTables_.insert(made);
      if (inTransaction) madeInTransaction_.insert(made);
    }
    if (r) PQclear(r);
  } else if (kind == TableDefinition::Drop && oid != 0) {
    // The lock taken for the drop goes at once: until the drop's transaction ends, the server's
    // own lock of the table keeps others out. The maker's lock goes once the drop is committed.
    Unlock(oid);
    if (ok && madeTables_.count(oid)) {
      if (inTransaction)
        droppedInTransaction_.insert(oid);
      else {
        Unlock(oid);
        madeTables_.erase(oid);
      }
    }
  }
  KeepError(code, message);
}

void PgEngine::TransactionEnded(bool committed) {
  // Committed: the dropped tables' locks go. Rolled back: the tables made in it are gone again,
  // and the dropped ones are back with their maker's lock.
  for (unsigned oid : committed ? droppedInTransaction_ : madeInTransaction_) {
    Unlock(oid);
    madeTables_.erase(oid);
  }
  madeInTransaction_.clear();
  droppedInTransaction_.clear();
}

std::string PgEngine::UnknownColumn() {
  if (code_ != erc::ErrorNoColumn) return std::string();
  // column "x" does not exist / column t.x does not exist
  size_t q1 = message_.find('"');
  size_t q2 = q1 == std::string::npos ? q1 : message_.find('"', q1 + 1);
  if (q2 != std::string::npos) return message_.substr(q1 + 1, q2 - q1 - 1);
  const std::string mark = "column ";
  size_t p = message_.find(mark);
  if (p == std::string::npos) return std::string();
  size_t e = message_.find(' ', p + mark.size());
  return message_.substr(p + mark.size(), e == std::string::npos ? e : e - p - mark.size());
}

bool PgEngine::HasObject(std::string_view name, bool viewOnly) {
  PGresult* r = Query(viewOnly ? "SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                                 "c.relnamespace WHERE lower(c.relname) = lower($1) AND c.relkind IN ('v', 'm') "
                                 "AND n.nspname = current_schema()"
                               : "SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                                 "c.relnamespace WHERE lower(c.relname) = lower($1) AND c.relkind IN ('r', 'p', "
                                 "'v', 'm', 'f') AND n.nspname = current_schema()",
                      {name});
  bool found = r && PQntuples(r) > 0;
  if (r) PQclear(r);
  return found;
}

std::vector<EngineTableColumn> PgEngine::TableColumns(std::string_view table) {
  std::vector<EngineTableColumn> out;
  PGresult* r = Query(
      (std::string("SELECT a.attname, ") + kDeclaredTypeSql +
       ", EXISTS (SELECT 1 FROM pg_catalog.pg_index i WHERE i.indrelid = c.oid "
       "AND i.indisprimary AND a.attnum = ANY (i.indkey)) FROM pg_catalog.pg_class c "
       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
       "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped" +
       kTypeJoins + " WHERE lower(c.relname) = lower($1) AND n.nspname = current_schema() ORDER BY a.attnum")
          .c_str(),
      {table});
  if (!r) return out;
  for (int i = 0; i < PQntuples(r); ++i) {
    EngineTableColumn c;
    c.name = AccessName(PQgetvalue(r, i, 0));
    c.declType = DeclaredType(PQgetvalue(r, i, 1), PQgetvalue(r, i, 2));
    c.key = std::strcmp(PQgetvalue(r, i, 3), "t") == 0;
    out.push_back(std::move(c));
  }
  PQclear(r);
  return out;
}

namespace {

// The table of the data source's schema with that stored name (a parameter $1 of the query).
const char* const kTableOid =
    "(SELECT c.oid FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relname = $1 AND n.nspname = current_schema())";

// The names of a list of column numbers of a table, in the list's order.
std::string ColumnNamesSql(const char* table, const char* numbers) {
  return std::string("ARRAY(SELECT a.attname FROM unnest(") + numbers +
         ") WITH ORDINALITY k(num, ord) LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = " + table +
         " AND a.attnum = k.num ORDER BY k.ord)";
}

// A text array of the server ({a,"b c"}) as its elements.
std::vector<std::string> TextArray(const char* p) {
  std::vector<std::string> out;
  if (!p || *p != '{') return out;
  ++p;
  while (*p && *p != '}') {
    std::string item;
    if (*p == '"') {
      ++p;
      while (*p && *p != '"') {
        if (*p == '\\' && p[1]) ++p;
        item += *p++;
      }
      if (*p == '"') ++p;
    } else {
      while (*p && *p != ',' && *p != '}') item += *p++;
      if (item == "NULL") item.clear();
    }
    out.push_back(AccessName(item));
    if (*p == ',') ++p;
  }
  return out;
}

std::string RuleName(char r) {
  switch (r) {
    case 'c':
      return "CASCADE";
    case 'n':
      return "SET NULL";
    case 'd':
      return "SET DEFAULT";
    case 'r':
      return "RESTRICT";
    default:
      return "NO ACTION";
  }
}

}  // namespace

std::vector<std::string> PgEngine::ObjectNames(bool views, std::string_view pattern) {
  std::vector<std::string> out;
  // An empty pattern keeps every name; lower() of the C collation folds ASCII letters only, as the
  // caller's matching does.
  PGresult* r = Query(views ? "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                              "c.relnamespace WHERE c.relkind IN ('v', 'm') AND n.nspname = current_schema() AND "
                              "($1 = '' OR lower(c.relname COLLATE \"C\") LIKE lower($1 COLLATE \"C\")) ORDER BY 1"
                            : "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                              "c.relnamespace WHERE c.relkind IN ('r', 'p', 'f') AND n.nspname = current_schema() AND "
                              "($1 = '' OR lower(c.relname COLLATE \"C\") LIKE lower($1 COLLATE \"C\")) ORDER BY 1",
                      {pattern});
  if (!r) return out;
  for (int i = 0; i < PQntuples(r); ++i) out.push_back(PQgetvalue(r, i, 0));
  PQclear(r);
  return out;
}

bool PgEngine::FindObject(std::string_view name, std::string& stored) {
  // The name as written first, else the one name that differs from it only in case.
  PGresult* r = Query("SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                      "c.relnamespace WHERE lower(c.relname) = lower($1) AND c.relkind IN ('r', 'p', 'f', 'v', 'm') "
                      "AND n.nspname = current_schema() ORDER BY c.relname <> $1, c.relname",
                      {name});
  bool found = r && PQntuples(r) > 0;
  if (found) stored = PQgetvalue(r, 0, 0);
  if (r) PQclear(r);
  return found;
}

std::vector<CatalogColumn> PgEngine::Columns(const std::string&, const std::string& table) {
  std::vector<CatalogColumn> out;
  std::string sql = std::string("SELECT a.attname, ") + kDeclaredTypeSql +
                    ", a.atttypmod, a.attnotnull, a.atthasdef AND a.attidentity = '', "
                    "pg_catalog.pg_get_expr(d.adbin, d.adrelid), "
                    "coalesce((SELECT k.ord FROM pg_catalog.pg_index i, unnest(i.indkey::int2[]) WITH ORDINALITY "
                    "k(num, ord) WHERE i.indrelid = a.attrelid AND i.indisprimary AND k.num = a.attnum), 0) "
                    "FROM pg_catalog.pg_attribute a" +
                    kTypeJoins +
                    " LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                    "WHERE a.attrelid = " + kTableOid + " AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum";
  PGresult* r = Query(sql.c_str(), {table});
  if (!r) return out;
  for (int i = 0; i < PQntuples(r); ++i) {
    CatalogColumn c;
    c.name = AccessName(PQgetvalue(r, i, 0));
    c.declType = DeclaredType(PQgetvalue(r, i, 1), PQgetvalue(r, i, 2), PQgetvalue(r, i, 3));
    c.keyOrdinal = std::atoi(PQgetvalue(r, i, 7));
    // Required as declared: the server also marks the columns of the primary key, which a
    // database file reports as they were declared.
    c.notNull = std::strcmp(PQgetvalue(r, i, 4), "t") == 0 && c.keyOrdinal == 0;
    c.hasDefault = std::strcmp(PQgetvalue(r, i, 5), "t") == 0;
    if (c.hasDefault) c.def = PQgetvalue(r, i, 6);
    out.push_back(std::move(c));
  }
  PQclear(r);
  return out;
}

std::vector<CatalogIndex> PgEngine::Indexes(const std::string&, const std::string& table) {
  std::vector<CatalogIndex> out;
  std::string sql = "SELECT ic.relname, i.indisunique, i.indisprimary, " +
                    ColumnNamesSql("i.indrelid", "i.indkey::int2[]") +
                    " FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class ic ON ic.oid = i.indexrelid "
                    "WHERE i.indrelid = " + kTableOid + " ORDER BY ic.relname";
  PGresult* r = Query(sql.c_str(), {table});
  if (!r) return out;
  for (int i = 0; i < PQntuples(r); ++i) {
    CatalogIndex x;
    x.name = PQgetvalue(r, i, 0);
    x.unique = std::strcmp(PQgetvalue(r, i, 1), "t") == 0;
    x.primary = std::strcmp(PQgetvalue(r, i, 2), "t") == 0;
    x.columns = TextArray(PQgetvalue(r, i, 3));
    out.push_back(std::move(x));
  }
  PQclear(r);
  return out;
}

std::vector<CatalogForeignKey> PgEngine::ForeignKeyList(const std::string&, const std::string& table) {
  std::vector<CatalogForeignKey> out;
  std::string sql = "SELECT rc.relname, f.confupdtype, f.confdeltype, " + ColumnNamesSql("f.conrelid", "f.conkey") +
                    ", " + ColumnNamesSql("f.confrelid", "f.confkey") +
                    " FROM pg_catalog.pg_constraint f JOIN pg_catalog.pg_class rc ON rc.oid = f.confrelid "
                    "WHERE f.contype = 'f' AND f.conrelid = " + kTableOid + " ORDER BY f.oid";
  PGresult* r = Query(sql.c_str(), {table});
  if (!r) return out;
  for (int i = 0; i < PQntuples(r); ++i) {
    CatalogForeignKey k;
    k.id = i;
    k.refTable = PQgetvalue(r, i, 0);
    k.onUpdate = RuleName(PQgetvalue(r, i, 1)[0]);
    k.onDelete = RuleName(PQgetvalue(r, i, 2)[0]);
    k.from = TextArray(PQgetvalue(r, i, 3));
    k.to = TextArray(PQgetvalue(r, i, 4));
    out.push_back(std::move(k));
  }
  PQclear(r);
  return out;
}

std::vector<ulmjet::TableKey> PgEngine::DeclaredKeys(const std::string&, const std::string& table) {
  std::vector<ulmjet::TableKey> out;
  std::string sql = "SELECT f.contype, f.conname, " + ColumnNamesSql("f.conrelid", "f.conkey") +
                    ", coalesce(rc.relname, ''), " + ColumnNamesSql("f.confrelid", "f.confkey") +
                    " FROM pg_catalog.pg_constraint f LEFT JOIN pg_catalog.pg_class rc ON rc.oid = f.confrelid "
                    "WHERE f.contype IN ('p', 'f') AND f.conrelid = " + kTableOid + " ORDER BY f.oid";
  PGresult* r = Query(sql.c_str(), {table});
  if (!r) return out;
  const std::string own = table + "$";
  for (int i = 0; i < PQntuples(r); ++i) {
    ulmjet::TableKey k;
    k.primary = PQgetvalue(r, i, 0)[0] == 'p';
    // Names the driver gave (table$name) are the declared ones; the server's own are no names.
    std::string name = PQgetvalue(r, i, 1);
    if (name.compare(0, own.size(), own) == 0) k.name = name.substr(own.size());
    k.columns = TextArray(PQgetvalue(r, i, 2));
    k.refTable = PQgetvalue(r, i, 3);
    k.refColumns = TextArray(PQgetvalue(r, i, 4));
    out.push_back(std::move(k));
  }
  PQclear(r);
  return out;
}

const ulmjet::StoredNames* PgEngine::Names() {
  if (namesRead_) return &names_;
  PGresult* r = Query("SELECT c.relname, a.attname, c.relkind = 'v' FROM pg_catalog.pg_class c "
                      "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                      "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                      "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                      "ORDER BY c.relname, a.attnum",
                      {});
  names_.tables.clear();
  if (!r) return &names_;
  for (int i = 0; i < PQntuples(r); ++i) {
    std::string table = PQgetvalue(r, i, 0);
    if (names_.tables.empty() || names_.tables.back().name != table)
      names_.tables.push_back({table, {}, PQgetvalue(r, i, 2)[0] == 't'});
    if (!PQgetisnull(r, i, 1)) names_.tables.back().columns.push_back(PQgetvalue(r, i, 1));
  }
  PQclear(r);
  namesRead_ = true;
  return &names_;
}

std::string PgEngine::StoredType(Oid table, int column) {
  if (!typedTables_.count(table)) {
    typedTables_.insert(table);
    std::string oid = std::to_string(table);
    PGresult* r = Query((std::string("SELECT a.attnum, ") + kDeclaredTypeSql + ", a.atttypmod FROM pg_catalog.pg_attribute a" +
                         kTypeJoins + " WHERE a.attrelid = $1::oid AND a.attnum > 0")
                            .c_str(),
                        {oid});
    if (!r) return std::string();
    for (int i = 0; i < PQntuples(r); ++i)
      storedTypes_[{table, std::atoi(PQgetvalue(r, i, 0))}] =
          DeclaredType(PQgetvalue(r, i, 1), PQgetvalue(r, i, 2), PQgetvalue(r, i, 3));
    PQclear(r);
  }
  auto it = storedTypes_.find({table, column});
  return it == storedTypes_.end() ? std::string() : it->second;
}

int PgEngine::InstallFunctions() {
  auto installed = [&](int& version) {
    PGresult* r = Query("SELECT to_regclass('jet.version') IS NOT NULL", {});
    if (!r) return false;
    bool exists = std::strcmp(PQgetvalue(r, 0, 0), "t") == 0;
    PQclear(r);
    version = 0;
    if (!exists) return true;
    r = Query("SELECT coalesce(max(version), 0) FROM jet.version", {});
    if (!r) return false;
    version = std::atoi(PQgetvalue(r, 0, 0));
    PQclear(r);
    return true;
  };
  int version = 0;
  if (!installed(version)) return code_;
  if (version >= ulmjet::kJetSchemaVersion) return erc::Ok;
  // One session installs; the others wait for it and find the schema current.
  int rc = Exec("BEGIN; SET LOCAL client_min_messages = warning; SELECT pg_catalog.pg_advisory_xact_lock(7433101)");
  if (rc == erc::Ok && !installed(version)) rc = code_;
  if (rc == erc::Ok && version < ulmjet::kJetSchemaVersion) {
    rc = Exec(ulmjet::JetSchemaSql());
    if (rc == erc::Ok)
      rc = Exec("DELETE FROM jet.version; INSERT INTO jet.version VALUES (" +
                std::to_string(ulmjet::kJetSchemaVersion) + ")");
  }
  if (rc == erc::Ok) rc = Exec("COMMIT");
  if (rc != erc::Ok) {
    std::string message = "the Access functions could not be installed in the database: " + message_;
    Exec("ROLLBACK");
    message_ = message;
    code_ = erc::CantOpen;
    return code_;
  }
  return erc::Ok;
}

// The deferred constraints checked now, under a savepoint that is undone when they fail: a COMMIT
// runs the same checks. A transaction the server gave up can commit nothing.
bool PgEngine::CommitWouldFail(std::string& why) {
  if (Autocommit()) return false;
  Claim(nullptr);
  if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
    why = "the transaction was rolled back by the server after an error; nothing of it can be kept";
    return true;
  }
  if (PQtransactionStatus(conn_) != PQTRANS_INTRANS) return false;  // nothing sent yet
  const std::string message = message_;
  const int code = code_;
  if (Exec("SAVEPOINT ulm_commit_check; SET CONSTRAINTS ALL IMMEDIATE; RELEASE SAVEPOINT ulm_commit_check") ==
      erc::Ok)
    return false;
  why = message_;
  Exec("ROLLBACK TO SAVEPOINT ulm_commit_check; RELEASE SAVEPOINT ulm_commit_check");
  message_ = message;
  code_ = code;
  return true;
}

// The server keeps savepoints only inside a transaction: outside one, the unit is a transaction of
// its own.
// A savepoint and its release go to the server with the statements that follow them.
int PgEngine::Savepoint(const char* name) {
  if (Autocommit()) {
    implicitTxn_[name] = true;
    Keep("BEGIN");
    return erc::Ok;
  }
  implicitTxn_[name] = false;
  Keep(std::string("SAVEPOINT ") + name);
  return erc::Ok;
}

int PgEngine::Release(const char* name) {
  bool own = implicitTxn_[name];
  implicitTxn_.erase(name);
  if (own) return Exec("COMMIT");
  Keep(std::string("RELEASE SAVEPOINT ") + name);
  return erc::Ok;
}

void PgEngine::RollbackTo(const char* name) {
  bool own = implicitTxn_[name];
  implicitTxn_.erase(name);
  if (own)
    Exec("ROLLBACK");
  else
    Exec(std::string("ROLLBACK TO SAVEPOINT ") + name + "; RELEASE SAVEPOINT " + name);
}

PgStatement::~PgStatement() {
  Reset();
  e_->Finished(this);
  if (PQstatus(e_->conn()) == CONNECTION_OK) {
    e_->Claim(nullptr);
    std::string sql = "DEALLOCATE " + name_;
    PQclear(PQexec(e_->conn(), sql.c_str()));
  }
}

int PgStatement::Describe() {
  PGresult* d = PQdescribePrepared(e_->conn(), name_.c_str());
  if (PQresultStatus(d) != PGRES_COMMAND_OK) {
    int rc = e_->Fail(d);
    PQclear(d);
    return rc;
  }
  values_.assign(size_t(PQnparams(d)), Param());
  cols_.clear();
  for (int i = 0; i < PQnfields(d); ++i) cols_.push_back({PQfname(d, i), PQftype(d, i), PQftable(d, i), PQftablecol(d, i)});
  PQclear(d);
  return erc::Ok;
}

int PgStatement::Step() {
  if (state_ == Idle) {
    e_->Claim(nullptr, false);
    // A query that fails inside a transaction must not end it (the server aborts a transaction at
    // its first error, Access goes on): it reads under a savepoint of its own, released or undone
    // when its rows end, which is always before another statement has the connection. (Statements
    // that write are guarded so by the driver.) The savepoint goes with the query.
    guard_.clear();
    if (!cols_.empty() && e_->InTransaction()) {
      std::string name = "ulm_read" + std::to_string(e_->NextSerial());
      e_->Keep("SAVEPOINT " + name);
      guard_ = name;
    }
    tableOid_ = 0;
    if (definition_ == TableDefinition::Drop) {
      int rc = e_->TakeTableToDrop(table_, tableOid_);
      if (rc != erc::Ok) return rc;
    }
    e_->Claim(this);
    std::vector<const char*> ptrs;
    std::vector<int> lengths, formats;
    for (const Param& v : values_) {
      ptrs.push_back(v.isNull ? nullptr : v.bytes.data());
      lengths.push_back(int(v.bytes.size()));
      formats.push_back(v.format);
    }
    // Savepoints and releases kept for it go in one pipeline with it.
    if (e_->HasKept()) {
      int rc = e_->SendPipelined(name_.c_str(), int(ptrs.size()), ptrs.data(), lengths.data(), formats.data());
      if (rc != erc::Ok) {
        e_->Finished(this);
        // The guard's savepoint was not made when a command before it failed.
        guard_.clear();
        return rc;
      }
    } else {
      if (!PQsendQueryPrepared(e_->conn(), name_.c_str(), int(ptrs.size()), ptrs.data(), lengths.data(),
                               formats.data(), 0))
        return e_->Fail(nullptr);
      PQsetSingleRowMode(e_->conn());
    }
    state_ = Running;
  }
  Drop(row_);
  unescaped_.clear();
  if (state_ == Running) {
    // Another statement may have read these rows into memory meanwhile.
    return Next();
  }
  if (state_ == Buffered) {
    if (!buffered_.empty()) {
      row_ = buffered_.front();
      buffered_.pop_front();
      return erc::Row;
    }
    state_ = Finished;
    return end_;
  }
  return erc::Done;
}

int PgStatement::Next() {
  int rc = erc::Done;
  bool ended = false;
  while (PGresult* r = PQgetResult(e_->conn())) {
    ExecStatusType st = PQresultStatus(r);
    if (!ended && st == PGRES_SINGLE_TUPLE) {
      row_ = r;
      return erc::Row;
    }
    if (!ended) {
      ended = true;
      if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK)
        e_->Counted(r);
      else
        rc = e_->Fail(r, sql_);
    }
    PQclear(r);
  }
  state_ = Finished;
  e_->Finished(this);
  EndGuard(rc != erc::Done);
  if (definition_ != TableDefinition::None) e_->TableDefined(definition_, table_, tableOid_, rc == erc::Done);
  return rc;
}

void PgStatement::EndGuard(bool failed) {
  if (guard_.empty()) return;
  std::string name;
  name.swap(guard_);
  // The error of the query stays the engine's error; undoing its savepoint keeps the transaction.
  if (!failed) {
    e_->Keep("RELEASE SAVEPOINT " + name);
    return;
  }
  std::string message = e_->ErrorMessage();
  int code = e_->ErrorCode();
  e_->Exec("ROLLBACK TO SAVEPOINT " + name + "; RELEASE SAVEPOINT " + name);
  e_->KeepError(code, message);
}

void PgStatement::Buffer() {
  if (state_ != Running) return;
  // The current row stays where it is; the rest follows it in memory.
  PGresult* current = row_;
  row_ = nullptr;
  int rc;
  while ((rc = Next()) == erc::Row) {
    buffered_.push_back(row_);
    row_ = nullptr;
  }
  row_ = current;
  end_ = rc;
  state_ = Buffered;
}

void PgStatement::Reset() {
  if (state_ == Running) {
    // The rest of the rows is read and dropped: cancelling the query on the server would undo the
    // transaction it runs in.
    bool failed = false;
    while (PGresult* r = PQgetResult(e_->conn())) {
      ExecStatusType st = PQresultStatus(r);
      failed = failed || (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK);
      PQclear(r);
    }
    e_->Finished(this);
    EndGuard(failed);
  }
  Drop(row_);
  for (PGresult*& r : buffered_) Drop(r);
  buffered_.clear();
  unescaped_.clear();
  state_ = Idle;
}

EngineColumn PgStatement::Column(int col) {
  EngineColumn c;
  if (col < 0 || col >= int(cols_.size())) return c;
  c.name = AccessName(cols_[size_t(col)].name);
  const Col& k = cols_[size_t(col)];
  if (k.table != 0 && k.column > 0) c.declType = e_->StoredType(k.table, k.column);
  if (c.declType.empty()) c.declType = AccessTypeOf(k.type);
  return c;
}

EngineValue PgStatement::Value(int col) {
  EngineValue v;
  if (!row_ || col < 0 || col >= PQnfields(row_) || PQgetisnull(row_, 0, col)) return v;
  const char* p = PQgetvalue(row_, 0, col);
  size_t n = size_t(PQgetlength(row_, 0, col));
  switch (PQftype(row_, col)) {
    case kOidBool:
      v.type = kInteger;
      v.i = p[0] == 't' ? -1 : 0;  // Access's true
      break;
    case kOidInt2:
    case kOidInt4:
    case kOidInt8:
      v.type = kInteger;
      v.i = std::strtoll(p, nullptr, 10);
      break;
    case kOidFloat4:
    case kOidFloat8:
    case kOidNumeric:
      v.type = kFloat;
      v.d = std::strtod(p, nullptr);
      break;
    case kOidBytea: {
      size_t len = 0;
      unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &len);
      unescaped_.emplace_back(b ? reinterpret_cast<const char*>(b) : "", b ? len : 0);
      if (b) PQfreemem(b);
      v.type = kBlob;
      v.p = unescaped_.back().data();
      v.n = unescaped_.back().size();
      break;
    }
    case kOidTimestamp:
    case kOidTimestampTz:
      // yyyy-mm-dd hh:mm:ss, as stored dates read; fractions of a second are not kept by Access.
      v.type = kText;
      v.p = p;
      v.n = n > 19 ? 19 : n;
      break;
    case kOidDate:
      // A date alone is midnight of that day.
      unescaped_.emplace_back(std::string(p, n) + " 00:00:00");
      v.type = kText;
      v.p = unescaped_.back().data();
      v.n = unescaped_.back().size();
      break;
    default:
      v.type = kText;
      v.p = p;
      v.n = n;
      break;
  }
  return v;
}

std::unique_ptr<Engine> OpenPgEngine(const PgTarget& target, int& rc, std::string& error) {
  std::vector<const char*> keys, values;
  std::deque<std::string> kept;  // the values, alive until the connection is made
  auto add = [&](const char* k, std::string v) {
    if (v.empty()) return;
    kept.push_back(std::move(v));
    keys.push_back(k);
    values.push_back(kept.back().c_str());
  };
  // No password here: libpq reads the user's password file or the environment itself.
  add("service", target.service);
  add("host", target.server);
  add("port", target.port);
  add("dbname", target.database);
  add("user", target.user);
  if (target.connectTimeoutSec > 0) add("connect_timeout", std::to_string(target.connectTimeoutSec));
  add("client_encoding", "UTF8");
  add("application_name", "ulmaccess");
  keys.push_back(nullptr);
  values.push_back(nullptr);
  std::string key;
  for (size_t i = 0; keys[i]; ++i) key += std::string(keys[i]) + "=" + values[i] + "\n";
  // A session the process closed before on the same database, unless the server has ended it since
  // (its end waits on the socket) or it cannot be set up again.
  while (PGconn* kept = Idle().Take(key)) {
    PQconsumeInput(kept);
    if (PQstatus(kept) != CONNECTION_OK) {
      PQfinish(kept);
      continue;
    }
    auto engine = std::make_unique<PgEngine>(kept, key);
    rc = engine->Setup(target);
    if (rc == erc::Ok) return engine;
    if (PQstatus(kept) == CONNECTION_OK) {
      error = engine->ErrorMessage();
      return nullptr;
    }
  }
  // expand_dbname 0: a database name is only a name, never a connection string of its own.
  PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    error = conn ? PQerrorMessage(conn) : "out of memory";
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    if (conn) PQfinish(conn);
    rc = erc::CantOpen;
    return nullptr;
  }
  // The server's notices (an object that already exists, ...) are not the driver's messages.
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  auto engine = std::make_unique<PgEngine>(conn, key);
  rc = engine->Setup(target);
  if (rc != erc::Ok) {
    error = engine->ErrorMessage();
    return nullptr;
  }
  return engine;
}

}  // namespace ulmodbc
