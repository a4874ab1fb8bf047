// The driver's set-up routine, called by the installer (SQLConfigDataSource): adds, configures and
// removes user data sources, creates empty database files (CREATE_DB) and compacts them
// (COMPACT_DB); on a PostgreSQL server a database is a schema of the server's database, which
// CREATE_DB makes and COMPACT_DB vacuums and analyses. Errors go to the installer's error list,
// where SQLInstallerError finds them.
#include <odbcinst.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

#include "DriverHandles.h"
#include "PgEngine.h"
#include "SqliteEngine.h"

using namespace ulmodbc;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

namespace {

BOOL Fail(DWORD code, const std::string& message) {
  std::string text = std::string(kMessagePrefix) + " " + message;
  SQLPostInstallerError(code, text.c_str());
  return FALSE;
}

std::string TrimSpaces(std::string s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A file attribute without quotes and without the sort-order word the system may append.
std::string FileValue(std::string v) {
  v = TrimSpaces(v);
  if (v.size() > 8 && EqualNoCase(v.substr(v.size() - 8), " General"))
    v = TrimSpaces(v.substr(0, v.size() - 8));
  return v;
}

std::string Unquote(std::string v) {
  v = TrimSpaces(v);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  for (auto& ch : v)
    if (ch == '\\') ch = '/';
  return v;
}

BOOL CreateDatabase(const std::string& value, std::string& created) {
  std::string path = Unquote(FileValue(value));
  if (path.empty()) return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE, "CREATE_DB names no file");
  path = ResolveFile(WithDefaultExtension(path));
  if (::access(path.c_str(), F_OK) == 0)
    return Fail(ODBC_ERROR_CREATE_DSN_FAILED, "Database already exists: " + path);
  std::string error;
  int rc = erc::Ok;
  if (auto db = OpenSqliteEngine(path, false, true, 1000, rc, error)) {
    rc = EnsureSystemTables(*db);
    if (rc != erc::Ok) error = db->ErrorMessage();
  }
  if (rc != erc::Ok) {
    ::unlink(path.c_str());
    ::unlink((path + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    return Fail(ODBC_ERROR_CREATE_DSN_FAILED, "Cannot create database '" + path + "': " + error);
  }
  created = path;
  return TRUE;
}

// "src dst": names with blanks are told apart by quotes, by being the same name twice, or by the
// source being an existing file.
bool SplitCompact(const std::string& value, std::string& src, std::string& dst) {
  std::string v = FileValue(value);
  if (!v.empty() && v[0] == '"') {
    size_t close = v.find('"', 1);
    if (close == std::string::npos) return false;
    src = Unquote(v.substr(0, close + 1));
    dst = Unquote(v.substr(close + 1));
    return !dst.empty();
  }
  size_t mid = v.size() / 2;
  if (v.size() % 2 == 1 && v[mid] == ' ' && v.compare(0, mid, v, mid + 1, mid) == 0) {
    src = dst = Unquote(v.substr(0, mid));
    return true;
  }
  for (size_t i = v.find(' '); i != std::string::npos; i = v.find(' ', i + 1)) {
    std::string left = Unquote(v.substr(0, i));
    if (FileExists(FindDatabaseFile(left))) {
      src = left;
      dst = Unquote(v.substr(i + 1));
      return !dst.empty();
    }
  }
  return false;
}

BOOL CompactDatabase(const std::string& value) {
  std::string src, dst;
  if (!SplitCompact(value, src, dst))
    return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE,
                "COMPACT_DB needs an existing source and a destination: " + value);
  std::string srcName = src;
  src = FindDatabaseFile(src);
  // A destination without an extension follows its source, as the source may have got ".mdb".
  if (src != ResolveFile(srcName) && WithDefaultExtension(dst) != dst) dst = WithDefaultExtension(dst);
  dst = ResolveFile(dst);
  if (!FileExists(src)) return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE, "Could not find file '" + src + "'");
  bool inPlace = src == dst;
  if (!inPlace && ::access(dst.c_str(), F_OK) == 0)
    return Fail(ODBC_ERROR_REQUEST_FAILED, "Database already exists: " + dst);
  std::string error;
  int rc = CompactSqliteDatabase(src, dst, error);
  if (rc != erc::Ok) {
    if (erc::Primary(rc) == erc::Busy || erc::Primary(rc) == erc::Locked)
      return Fail(ODBC_ERROR_REQUEST_FAILED,
                  "The database '" + src + "' is in use and cannot be compacted: " + error);
    return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot compact '" + src + "': " + error);
  }
  return TRUE;
}

// The server a request names: its attributes, else those the data source has written. False
// when the request is about database files.
bool ServerTarget(std::map<std::string, std::string>& attrs, PgTarget& t) {
  std::string dsn = attrs.count("DSN") ? TrimSpaces(attrs["DSN"]) : std::string();
  auto attr = [&](const char* key) {
    auto it = attrs.find(key);
    if (it != attrs.end()) return TrimSpaces(it->second);
    return dsn.empty() ? std::string() : DsnAttribute(dsn, key);
  };
  if (!attr("DBQ").empty() || (attr("SERVER").empty() && attr("DATABASE").empty() && attr("SERVICE").empty()))
    return false;
  t.server = attr("SERVER");
  t.port = attr("PORT");
  t.database = attr("DATABASE");
  t.service = attr("SERVICE");
  t.user = attr("UID");
  return true;
}

// A database's name as a schema: a file name without folder and extension ("C:\bases\net.mdb" and
// "net" are "net"), as links name their source schema.
std::string SchemaOf(const std::string& value) {
  std::string name = Unquote(FileValue(value));
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

std::unique_ptr<Engine> OpenServer(const PgTarget& t, std::string& error) {
  int rc = erc::Ok;
  auto e = OpenPgEngine(t, rc, error);
  if (!e) error = "Cannot connect to the server: " + error;
  return e;
}

BOOL CreateServerSchema(PgTarget t, const std::string& value, std::string& created) {
  std::string schema = SchemaOf(value);
  if (schema.empty()) return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE, "CREATE_DB names no database");
  std::string error;
  auto db = OpenServer(t, error);
  if (!db) return Fail(ODBC_ERROR_CREATE_DSN_FAILED, error);
  if (db->Exec("CREATE SCHEMA " + QuoteIdent(schema)) != erc::Ok) {
    std::string why = db->ErrorCode() == erc::ErrorExists ? "Database already exists: " + schema
                                                          : "Cannot create database '" + schema + "': " + db->ErrorMessage();
    return Fail(ODBC_ERROR_CREATE_DSN_FAILED, why);
  }
  // The driver's tables of stored queries and links, as a new database file has them.
  int rc = db->Exec("SET search_path = " + QuoteIdent(schema));
  if (rc == erc::Ok) rc = EnsureSystemTables(*db);
  if (rc != erc::Ok) {
    std::string why = db->ErrorMessage();
    db->Exec("DROP SCHEMA " + QuoteIdent(schema) + " CASCADE");
    return Fail(ODBC_ERROR_CREATE_DSN_FAILED, "Cannot create database '" + schema + "': " + why);
  }
  created = schema;
  return TRUE;
}

// Compacting a schema in place: every table vacuumed and analysed. Another destination would be a
// copy of the schema, which is not done here.
BOOL CompactServerSchema(PgTarget t, const std::string& value) {
  std::string v = TrimSpaces(FileValue(value));
  std::string src = v, dst = v;
  size_t blank = v.find(' ');
  if (blank != std::string::npos) {
    src = v.substr(0, blank);
    dst = TrimSpaces(v.substr(blank + 1));
  }
  src = SchemaOf(src);
  dst = SchemaOf(dst);
  if (src.empty() || src != dst)
    return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE,
                "COMPACT_DB on a server compacts a database in place: give its name twice: " + value);
  std::string error;
  auto db = OpenServer(t, error);
  if (!db) return Fail(ODBC_ERROR_REQUEST_FAILED, error);
  // The schema's tables; a first row without a table tells that the schema is there.
  std::unique_ptr<EngineStatement> st;
  if (db->Prepare("SELECT c.relname FROM pg_catalog.pg_namespace n LEFT JOIN pg_catalog.pg_class c ON "
                  "c.relnamespace = n.oid AND c.relkind IN ('r', 'm') WHERE n.nspname = $1 ORDER BY c.relname NULLS FIRST",
                  st) != erc::Ok)
    return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot compact '" + src + "': " + db->ErrorMessage());
  st->BindText(1, src.data(), src.size());
  bool exists = false;
  std::vector<std::string> tables;
  while (st->Step() == erc::Row) {
    exists = true;
    EngineValue v = st->Value(0);
    if (v.type == kText) tables.emplace_back(v.p, v.n);
  }
  st.reset();
  if (!exists) return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE, "Could not find database '" + src + "'");
  for (const std::string& table : tables)
    if (db->Exec("VACUUM (ANALYZE) " + QuoteIdent(src) + "." + QuoteIdent(table)) != erc::Ok)
      return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot compact '" + src + "': " + db->ErrorMessage());
  return TRUE;
}

}  // namespace

extern "C" BOOL INSTAPI ConfigDSN(HWND, WORD request, LPCSTR driver, LPCSTR attributes) {
  try {
    std::map<std::string, std::string> attrs;
    std::map<std::string, std::string> spelled;
    for (const char* p = attributes; p && *p; p += std::strlen(p) + 1) {
      std::string entry(p);
      size_t eq = entry.find('=');
      std::string key = TrimSpaces(entry.substr(0, eq));
      std::string value = eq == std::string::npos ? std::string() : entry.substr(eq + 1);
      attrs[ToUpperAscii(key)] = value;
      spelled[ToUpperAscii(key)] = key;
    }
    std::string driverName = driver && *driver ? driver : kDriverName;
    std::string created;
    PgTarget server;
    bool onServer = (attrs.count("CREATE_DB") || attrs.count("COMPACT_DB")) && ServerTarget(attrs, server);
    if (attrs.count("CREATE_DB") &&
        !(onServer ? CreateServerSchema(server, attrs["CREATE_DB"], created) : CreateDatabase(attrs["CREATE_DB"], created)))
      return FALSE;
    if (attrs.count("COMPACT_DB") &&
        !(onServer ? CompactServerSchema(server, attrs["COMPACT_DB"]) : CompactDatabase(attrs["COMPACT_DB"])))
      return FALSE;
    std::string dsn = attrs.count("DSN") ? TrimSpaces(attrs["DSN"]) : std::string();
    if (dsn.empty()) {
      if (attrs.count("CREATE_DB") || attrs.count("COMPACT_DB")) return TRUE;
      return Fail(ODBC_ERROR_INVALID_NAME, "No data source name (DSN) given");
    }
    if (!SQLValidDSN(dsn.c_str())) return Fail(ODBC_ERROR_INVALID_NAME, "Invalid data source name: " + dsn);
    switch (request) {
      case ODBC_ADD_DSN:
      case ODBC_CONFIG_DSN:
      case ODBC_ADD_SYS_DSN:
      case ODBC_CONFIG_SYS_DSN: {
        if (!SQLWriteDSNToIni(dsn.c_str(), driverName.c_str()))
          return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot write the data source " + dsn);
        if (!created.empty() && onServer && !attrs.count("SCHEMA")) attrs["SCHEMA"] = created;
        if (!created.empty() && !onServer && !attrs.count("DBQ")) attrs["DBQ"] = created;
        // The attributes a data source keeps; user name and password are never written.
        static const std::pair<const char*, const char*> kept[] = {{"DESCRIPTION", "Description"},
                                                                   {"DBQ", "DBQ"},
                                                                   {"DEFAULTDIR", "DefaultDir"},
                                                                   {"READONLY", "ReadOnly"},
                                                                   {"BUSYTIMEOUT", "BusyTimeout"},
                                                                   {"SERVER", "Server"},
                                                                   {"PORT", "Port"},
                                                                   {"DATABASE", "Database"},
                                                                   {"SCHEMA", "Schema"},
                                                                   {"SERVICE", "Service"}};
        for (const auto& [key, name] : kept) {
          auto it = attrs.find(key);
          if (it == attrs.end()) continue;
          std::string value = it->second;
          if (std::string(key) == "DBQ" || std::string(key) == "DEFAULTDIR") value = FileValue(value);
          if (!SQLWritePrivateProfileString(dsn.c_str(), name, value.c_str(), "odbc.ini"))
            return Fail(ODBC_ERROR_REQUEST_FAILED,
                        "Cannot write the attribute " + std::string(name) + " of " + dsn);
        }
        return TRUE;
      }
      case ODBC_REMOVE_DSN:
      case ODBC_REMOVE_SYS_DSN:
        if (!SQLRemoveDSNFromIni(dsn.c_str()))
          return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot remove the data source " + dsn);
        return TRUE;
      default:
        return Fail(ODBC_ERROR_INVALID_REQUEST_TYPE, "Invalid request " + std::to_string(request));
    }
  } catch (...) {
    return Fail(ODBC_ERROR_OUT_OF_MEM, "Out of memory");
  }
}
