// Connections: the connection string and the data source's attributes, opening the database (a
// file, or a database on a PostgreSQL server) and transactions.
#include <odbcinst.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include <filesystem>

#include "Dbase.h"
#include "DriverHandles.h"
#include "PgEngine.h"
#include "SqliteEngine.h"

namespace ulmodbc {

bool CreateQueryView(Dbc* c, const StoredQuery& q, Handle* h);

namespace {

// Splits "KEY=value;KEY={va;lue};" into upper-cased keys and values.
std::map<std::string, std::string> ParseConnectionString(std::string_view s) {
  std::map<std::string, std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ';' || s[i] == ' ')) ++i;
    size_t eq = s.find('=', i);
    if (eq == std::string_view::npos) break;
    std::string key = ToUpperAscii(s.substr(i, eq - i));
    while (!key.empty() && key.back() == ' ') key.pop_back();
    i = eq + 1;
    std::string value;
    if (i < s.size() && s[i] == '{') {
      size_t close = s.find('}', i + 1);
      if (close == std::string_view::npos) close = s.size();
      value = std::string(s.substr(i + 1, close - i - 1));
      i = close + 1;
      while (i < s.size() && s[i] != ';') ++i;
    } else {
      size_t semi = s.find(';', i);
      if (semi == std::string_view::npos) semi = s.size();
      value = std::string(s.substr(i, semi - i));
      i = semi;
    }
    if (!out.count(key)) out[key] = value;
  }
  return out;
}

}  // namespace

std::string DsnAttribute(const std::string& dsn, const char* key) {
  char buf[1024] = {0};
  SQLGetPrivateProfileString(dsn.c_str(), key, "", buf, sizeof buf, "odbc.ini");
  return buf;
}

namespace {

bool IsTrue(const std::string& v) {
  std::string u = ToUpperAscii(v);
  return u == "1" || u == "YES" || u == "TRUE" || u == "ON" || u == "-1";
}

// Stored queries without parameters are views too; those written straight into the table of
// stored queries (a copied or restored database) get theirs when the database is opened.
void CreateMissingQueryViews(Dbc* c) {
  if (c->readOnly || c->engine->ReadOnlyDatabase()) return;
  // The names of the tables and views are read once, not once for every query.
  std::vector<std::string> objects;
  bool objectsRead = false;
  auto exists = [&](const std::string& name) {
    if (!objectsRead) {
      objects = c->engine->ObjectNames(false);
      for (auto& v : c->engine->ObjectNames(true)) objects.push_back(std::move(v));
      objectsRead = true;
    }
    return std::any_of(objects.begin(), objects.end(), [&](const std::string& o) { return EqualNoCase(o, name); });
  };
  for (const auto& q : ListStoredQueries(c)) {
    if (!q.params.empty()) continue;
    if (!exists(q.name)) {
      Handle scratch(SQL_HANDLE_DBC);
      // A query over a link whose source cannot be reached says so where it is used.
      if (!CreateQueryView(c, q, &scratch) && !scratch.diag.empty())
        if (const BrokenLink* broken = BrokenLinkNamed(c, scratch.diag[0].message);
            broken || scratch.diag[0].native == -1811 || scratch.diag[0].native == -1206)
          c->brokenLinks.push_back({q.name, scratch.diag[0].message, scratch.diag[0].native});
    }
  }
}

}  // namespace

SQLRETURN Connect(Dbc* c, std::string_view connectionString) {
  if (c->engine) return c->Error("08002", 0, "Connection name in use");
  auto attrs = ParseConnectionString(connectionString);
  std::string dsn = attrs.count("DSN") ? attrs["DSN"] : "";
  auto attr = [&](const char* key) -> std::string {
    auto it = attrs.find(key);
    if (it != attrs.end()) return it->second;
    return dsn.empty() ? std::string() : DsnAttribute(dsn, key);
  };
  std::string dbq = attr("DBQ");
  std::string defaultDir = attr("DEFAULTDIR");
  std::string ro = attr("READONLY");
  std::string busy = attr("BUSYTIMEOUT");
  if (!busy.empty()) {
    long v = std::strtol(busy.c_str(), nullptr, 10);
    if (v >= 0 && v < 600000) c->busyTimeoutMs = int(v);
  }
  // A database on a PostgreSQL server: named by server, database and schema (or a service name)
  // in place of a file.
  if (dbq.empty() && (!attr("SERVER").empty() || !attr("DATABASE").empty() || !attr("SERVICE").empty())) {
    PgTarget t;
    t.server = attr("SERVER");
    t.port = attr("PORT");
    t.database = attr("DATABASE");
    t.schema = attr("SCHEMA");
    t.service = attr("SERVICE");
    t.user = attr("UID");
    // A server's rows stay locked while their writer's transaction runs: without BusyTimeout a
    // statement waits a second for them before the lock code comes back.
    if (!busy.empty()) t.busyTimeoutMs = c->busyTimeoutMs;
    t.connectTimeoutSec = int(c->loginTimeout);
    int rc = erc::Ok;
    std::string error;
    auto engine = OpenPgEngine(t, rc, error);
    if (!engine) {
      std::string where = !t.service.empty() ? "service '" + t.service + "'" : "database '" + t.database + "'";
      return c->Error(erc::Primary(rc) == erc::Busy ? "S1000" : "08001",
                      erc::Primary(rc) == erc::Busy ? kNativeLocked : -1811, "Cannot open " + where + ": " + error);
    }
    if (!ro.empty() && IsTrue(ro)) c->readOnly = true;
    c->engine = std::move(engine);
    c->dsn = dsn;
    c->path = t.database;
    c->autocommit = true;
    c->openTxn = false;
    c->storedQueryTable = false;
    // The completed connection string names the database as given; never a password.
    c->outConnect.clear();
    if (!dsn.empty()) c->outConnect += "DSN=" + dsn + ";";
    if (!t.service.empty()) c->outConnect += "SERVICE=" + t.service + ";";
    if (!t.server.empty()) c->outConnect += "SERVER=" + t.server + ";";
    if (!t.port.empty()) c->outConnect += "PORT=" + t.port + ";";
    if (!t.database.empty()) c->outConnect += "DATABASE=" + t.database + ";";
    if (!t.schema.empty()) c->outConnect += "SCHEMA=" + t.schema + ";";
    if (!t.user.empty()) c->outConnect += "UID=" + t.user + ";";
    if (c->readOnly) c->outConnect += "READONLY=1;";
    if (!busy.empty()) c->outConnect += "BUSYTIMEOUT=" + std::to_string(c->busyTimeoutMs) + ";";
    // The driver's own tables of stored queries and links, as a new database file has them.
    if (!c->readOnly && !c->engine->ReadOnlyDatabase() &&
        (!c->engine->HasObject("jet_query", false) || !c->engine->HasObject("jet_link", false)))
      EnsureSystemTables(*c->engine);
    RefreshLinks(c);
    CreateMissingQueryViews(c);
    return SQL_SUCCESS;
  }
  if (dbq.empty()) {
    if (!dsn.empty() && DsnAttribute(dsn, "Driver").empty() && !attrs.count("DRIVER"))
      return c->Error("IM002", 0, "Data source name not found and no default driver specified: " + dsn);
    return c->Error("08001", -1811, "No database file given (DBQ)");
  }
  for (auto& ch : dbq)
    if (ch == '\\') ch = '/';
  if (dbq[0] != '/' && !defaultDir.empty()) {
    for (auto& ch : defaultDir)
      if (ch == '\\') ch = '/';
    dbq = defaultDir + "/" + dbq;
  }
  // A folder of dBase tables: each .dbf file a table of that name in a database of the connection's
  // own, read only.
  {
    std::error_code ec;
    std::string folder = dbq;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (std::filesystem::is_directory(folder, ec)) {
      int rc = erc::Ok;
      std::string error;
      std::unique_ptr<SqliteEngine> opened = OpenSqliteEngine(":memory:", false, true, c->busyTimeoutMs, rc, error);
      if (!opened) return c->Error("08001", -1811, "Cannot open the folder '" + folder + "': " + error);
      for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        if (!entry.is_regular_file(ec) || ext != ".dbf") continue;
        if (!ulmjet::LoadDbaseIntoTable(*opened, entry.path().string(), entry.path().stem().string(), error))
          return c->Error("08001", -1811, "Cannot read '" + entry.path().string() + "': " + error);
      }
      c->db = opened->Native();
      c->engine = std::move(opened);
      c->dsn = dsn;
      c->path = folder;
      c->readOnly = true;
      c->autocommit = true;
      c->openTxn = false;
      c->storedQueryTable = false;
      c->outConnect = (dsn.empty() ? std::string() : "DSN=" + dsn + ";") + "DBQ=" + folder + ";READONLY=1;";
      InstallAuthorizer(c);
      return SQL_SUCCESS;
    }
  }
  std::string path = FindDatabaseFile(dbq);
  if (!FileExists(path)) return c->Error("08001", -1811, "Could not find file '" + dbq + "'");
  if (!ro.empty() && IsTrue(ro)) c->readOnly = true;
  std::string error;
  int rc = erc::Ok;
  std::unique_ptr<SqliteEngine> opened = OpenSqliteEngine(path, c->readOnly, false, c->busyTimeoutMs, rc, error);
  if (!opened) {
    int native = erc::Primary(rc) == erc::Busy ? kNativeLocked : erc::Primary(rc) == erc::NotADb ? -1206 : -1811;
    const char* state = erc::Primary(rc) == erc::Busy ? "S1000" : "08001";
    return c->Error(state, native, "Cannot open database '" + path + "': " + error);
  }
  c->db = opened->Native();
  c->engine = std::move(opened);
  c->dsn = dsn;
  c->path = path;
  c->autocommit = true;
  c->openTxn = false;
  c->storedQueryTable = false;
  c->outConnect.clear();
  if (!dsn.empty()) c->outConnect += "DSN=" + dsn + ";";
  c->outConnect += "DBQ=" + path + ";";
  InstallAuthorizer(c);
  if (c->readOnly) c->outConnect += "READONLY=1;";
  if (!busy.empty()) c->outConnect += "BUSYTIMEOUT=" + std::to_string(c->busyTimeoutMs) + ";";
  // A linked file that another connection's commit held past the wait: the open fails as locked.
  if (RefreshLinks(c) != erc::Ok) {
    std::string why = "a linked file is in use";
    for (const BrokenLink& b : c->brokenLinks)
      if (b.native == kNativeLocked) why = b.message;
    Disconnect(c);
    return c->Error("S1000", kNativeLocked, "Cannot open database '" + path + "': " + why);
  }
  CreateMissingQueryViews(c);
  return SQL_SUCCESS;
}

void Disconnect(Dbc* c) {
  if (!c->engine) return;
  for (Stmt* s : c->statements) FinalizeStatement(s);
  ForgetKeptStatements(c);
  // Work not committed is rolled back, as on any closed connection.
  if (!c->engine->Autocommit()) c->engine->Exec("ROLLBACK");
  c->engine.reset();
  c->db = nullptr;
  c->links.clear();
  EndJoins(c);
  c->brokenLinks.clear();
  c->hiddenPages.clear();
  c->openTxn = false;
  c->storedQueryTable = false;
}

SQLRETURN EnsureTransaction(Dbc* c, Handle* h, bool writes) {
  if (c->autocommit || !c->engine->Autocommit()) return SQL_SUCCESS;
  const bool file = c->engine->Dialect() == EngineDialect::Sqlite;
  // A read-only file refuses the write anyway; begun, its transaction would hold a read of the
  // file until the commit.
  if (file && (!writes || c->readOnly)) return SQL_SUCCESS;
  int rc = c->engine->Exec(file ? "BEGIN IMMEDIATE" : "BEGIN");
  // The connection's own reading cursors keep a read of its files that a writer waiting for them
  // cannot get past, and SQLite does not wait for the lock while they read: their rows move into
  // memory and the lock is waited for.
  if (file && erc::Primary(rc) == erc::Busy && DetachConnectionCursors(c)) rc = c->engine->Exec("BEGIN IMMEDIATE");
  if (rc != erc::Ok) return EngineError(h, c, rc);
  c->openTxn = true;
  c->txnStartChanges = c->engine->TotalChanges();
  return SQL_SUCCESS;
}

SQLRETURN EndTransaction(Dbc* c, bool commit) {
  if (!c->engine) return SQL_SUCCESS;
  if (c->engine->Autocommit()) {
    // The database took back a transaction begun here after an error (a trigger's rollback, a full
    // disk): a commit of its changes keeps nothing and is no success.
    const bool lost = commit && c->openTxn && c->engine->TotalChanges() != c->txnStartChanges;
    c->openTxn = false;
    c->storedQueryTable = false;
    c->schemaChangedInTxn = false;
    EndJoins(c);
    if (lost) {
      ForgetKeptStatements(c);
      return c->Error("S1000", -1, "The transaction was rolled back by the database after an error; nothing of it was written.");
    }
    return SQL_SUCCESS;
  }
  // Cursors stay open across both: SQLite lets a pending read go on after a commit or rollback.
  // What was prepared or read inside the transaction may name what the rollback takes back.
  if (!commit) ForgetKeptStatements(c);
  // A rollback of a changed schema aborts the reads still going: their rows move into memory first.
  if (!commit && c->schemaChangedInTxn) DetachConnectionCursors(c);
  int rc = c->engine->Exec(commit ? "COMMIT" : "ROLLBACK");
  if (rc != erc::Ok) {
    ForgetKeptStatements(c);
    return EngineError(c, c, rc);
  }
  c->openTxn = false;
  c->storedQueryTable = false;
  c->schemaChangedInTxn = false;
  EndJoins(c);
  if (c->linksDirty) {
    c->linksDirty = false;
    RefreshLinks(c);
  }
  return SQL_SUCCESS;
}

SQLRETURN SetAutocommit(Dbc* c, bool on) {
  if (on && !c->autocommit && c->engine) {
    SQLRETURN rc = EndTransaction(c, true);
    if (rc != SQL_SUCCESS) return rc;
  }
  c->autocommit = on;
  return SQL_SUCCESS;
}

}  // namespace ulmodbc
