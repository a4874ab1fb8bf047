// mkregion: creates the databases of a region from the schema files and registers their ODBC data
// sources, or runs statement files on existing data sources. Used by the demo town, the tests and
// whoever sets up an installation by hand. See data/schema/README.md for the command line.
// With --server/--database/--service the bases are schemas of one PostgreSQL database, made by the
// driver's set-up (CREATE_DB) and reached by data sources with Server/Port/Database/Schema.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* kDefaultDriver = "Microsoft Access Driver (*.mdb)";

struct Base {
  std::string dsn;
  std::string file;  // on a server: the schema (a file name's stem)
  std::set<int> groups;
};

// The PostgreSQL database of the bases; empty members are left to the driver's defaults.
struct Server {
  std::string host, port, database, service;
  bool Named() const { return !host.empty() || !database.empty() || !service.empty(); }
  void AddTo(std::vector<std::string>& attrs) const {
    if (!host.empty()) attrs.push_back("Server=" + host);
    if (!port.empty()) attrs.push_back("Port=" + port);
    if (!database.empty()) attrs.push_back("Database=" + database);
    if (!service.empty()) attrs.push_back("Service=" + service);
  }
};

// A base's name as a schema: the file name without folder and extension.
std::string SchemaName(const std::string& file) {
  std::string name = fs::path(file).filename().string();
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

void Usage() {
  std::fprintf(stderr,
               "usage: mkregion [--schema DIR] [--driver NAME] DSN:FILE:GROUP[,GROUP...] ...\n"
               "       mkregion [--schema DIR] [--driver NAME] [--server HOST] [--port N] [--database DB]\n"
               "                [--service NAME] DSN:SCHEMA:GROUP[,GROUP...] ...\n"
               "       mkregion --run DSN FILE.sql ...\n");
}

std::string ReadFile(const fs::path& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = bool(in);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The groups a schema file serves: its line "-- groups: 0 6".
std::set<int> SchemaGroups(const std::string& text) {
  std::set<int> groups;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("-- groups:", 0) != 0) continue;
    std::istringstream nums(line.substr(10));
    int g;
    while (nums >> g) groups.insert(g);
    break;
  }
  return groups;
}

// Splits a statement file at the semicolons outside quotes and brackets; "--" starts a comment
// that runs to the end of the line.
std::vector<std::string> SplitStatements(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      cur += c;
      if (c == quote) {
        if (quote != ']' && i + 1 < text.size() && text[i + 1] == quote) {
          cur += text[++i];
        } else {
          quote = 0;
        }
      }
      continue;
    }
    if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      while (i < text.size() && text[i] != '\n') ++i;
      cur += '\n';
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    if (c == '[') quote = ']';
    if (c == ';') {
      out.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  out.push_back(cur);
  std::vector<std::string> kept;
  for (auto& s : out) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) continue;
    size_t e = s.find_last_not_of(" \t\r\n");
    kept.push_back(s.substr(b, e - b + 1));
  }
  return kept;
}

std::string InstallerError() {
  DWORD code = 0;
  char msg[512] = {};
  WORD len = 0;
  if (SQLInstallerError(1, &code, msg, sizeof msg, &len) == SQL_SUCCESS) return msg;
  return "the installer gave no reason";
}

std::string Diagnostic(SQLSMALLINT type, SQLHANDLE h) {
  SQLCHAR state[6] = {}, text[1024] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  if (SQL_SUCCEEDED(SQLGetDiagRec(type, h, 1, state, &native, text, sizeof text, &len)))
    return std::string(reinterpret_cast<char*>(state)) + " (" + std::to_string(native) +
           "): " + reinterpret_cast<char*>(text);
  return "unknown error";
}

// Attribute list for the installer: entries ended by a zero, the list by a second zero.
std::string Attributes(const std::vector<std::string>& entries) {
  std::string list;
  for (const auto& e : entries) {
    list += e;
    list += '\0';
  }
  list += '\0';
  return list;
}

// Runs the statements on a data source as one transaction: all of them or none.
bool RunStatements(const std::string& dsn,
                   const std::vector<std::pair<std::string, std::string>>& statements) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string connect = "DSN=" + dsn + ";";
  SQLRETURN rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                  SQL_DRIVER_NOPROMPT);
  bool ok = SQL_SUCCEEDED(rc);
  if (!ok)
    std::fprintf(stderr, "mkregion: cannot connect to %s: %s\n", dsn.c_str(),
                 Diagnostic(SQL_HANDLE_DBC, dbc).c_str());
  if (ok) {
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    for (const auto& [where, sql] : statements) {
      SQLHSTMT st = SQL_NULL_HSTMT;
      SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
      rc = SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS);
      if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        std::fprintf(stderr, "mkregion: %s: %s\n  in: %s\n", where.c_str(),
                     Diagnostic(SQL_HANDLE_STMT, st).c_str(), sql.c_str());
        ok = false;
      }
      SQLFreeHandle(SQL_HANDLE_STMT, st);
      if (!ok) break;
    }
    SQLEndTran(SQL_HANDLE_DBC, dbc, ok ? SQL_COMMIT : SQL_ROLLBACK);
    SQLDisconnect(dbc);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return ok;
}

std::vector<std::pair<std::string, std::string>> StatementsOf(const fs::path& file, bool& ok) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string text = ReadFile(file, ok);
  if (!ok) {
    std::fprintf(stderr, "mkregion: cannot read %s\n", file.string().c_str());
    return out;
  }
  for (auto& s : SplitStatements(text)) out.emplace_back(file.filename().string(), s);
  return out;
}

int RunFiles(int argc, char** argv, int i) {
  if (i >= argc) {
    Usage();
    return 2;
  }
  std::string dsn = argv[i++];
  std::vector<std::pair<std::string, std::string>> all;
  for (; i < argc; ++i) {
    bool ok = false;
    auto part = StatementsOf(argv[i], ok);
    if (!ok) return 1;
    all.insert(all.end(), part.begin(), part.end());
  }
  return RunStatements(dsn, all) ? 0 : 1;
}

bool ParseBase(const std::string& arg, Base& base) {
  size_t a = arg.find(':');
  size_t b = arg.rfind(':');
  if (a == std::string::npos || b == a) return false;
  base.dsn = arg.substr(0, a);
  base.file = arg.substr(a + 1, b - a - 1);
  std::string groups = arg.substr(b + 1);
  std::replace(groups.begin(), groups.end(), ',', ' ');
  std::istringstream in(groups);
  std::string g;
  while (in >> g) {
    char* end = nullptr;
    long v = std::strtol(g.c_str(), &end, 10);
    if (*end || v < 0 || v > 255) return false;
    base.groups.insert(int(v));
  }
  return !base.dsn.empty() && !base.file.empty() && !base.groups.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::string schema = ULM_SCHEMA_DIR;
  if (const char* env = std::getenv("ULM_SCHEMA_DIR")) schema = env;
  std::string driver = kDefaultDriver;
  std::vector<Base> bases;
  Server server;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--run") return RunFiles(argc, argv, i + 1);
    if (a == "--schema" && i + 1 < argc) {
      schema = argv[++i];
    } else if (a == "--driver" && i + 1 < argc) {
      driver = argv[++i];
    } else if (a == "--server" && i + 1 < argc) {
      server.host = argv[++i];
    } else if (a == "--port" && i + 1 < argc) {
      server.port = argv[++i];
    } else if (a == "--database" && i + 1 < argc) {
      server.database = argv[++i];
    } else if (a == "--service" && i + 1 < argc) {
      server.service = argv[++i];
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else {
      Base b;
      if (!ParseBase(a, b)) {
        std::fprintf(stderr, "mkregion: not DSN:FILE:GROUPS: %s\n", a.c_str());
        Usage();
        return 2;
      }
      bases.push_back(b);
    }
  }
  if (bases.empty()) {
    Usage();
    return 2;
  }
  // The schema files and the groups each serves, in name order.
  std::vector<std::pair<fs::path, std::set<int>>> files;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(schema, ec))
    if (e.path().extension() == ".sql") {
      bool ok = false;
      files.emplace_back(e.path(), SchemaGroups(ReadFile(e.path(), ok)));
    }
  if (ec) {
    std::fprintf(stderr, "mkregion: cannot read the schema folder %s\n", schema.c_str());
    return 1;
  }
  std::sort(files.begin(), files.end());

  const bool onServer = server.Named();
  // A base's place: its file, or on a server its schema.
  auto placeOf = [&](const Base& b) { return onServer ? SchemaName(b.file) : fs::absolute(b.file).string(); };
  int failures = 0;
  std::set<std::string> made;  // places created in this run (several data sources may share one)
  for (auto& b : bases) {
    std::string place = placeOf(b);
    bool fresh = !made.count(place);
    if (onServer && place.empty()) {
      std::fprintf(stderr, "mkregion: %s names no schema\n", b.dsn.c_str());
      ++failures;
      continue;
    }
    if (!onServer && fresh && fs::exists(place)) {
      std::fprintf(stderr, "mkregion: %s exists already; not touched\n", place.c_str());
      ++failures;
      continue;
    }
    std::vector<std::string> attrs = {"DSN=" + b.dsn, "DESCRIPTION=" + b.dsn};
    if (onServer) {
      // The set-up makes the schema (refused when it exists) and writes it into the data source.
      server.AddTo(attrs);
      attrs.push_back(fresh ? "CREATE_DB=" + place : "Schema=" + place);
    } else {
      if (fresh) {
        std::string create = Attributes({"CREATE_DB=" + place});
        if (!SQLConfigDataSource(nullptr, ODBC_ADD_DSN, driver.c_str(), create.data())) {
          std::fprintf(stderr, "mkregion: cannot create %s: %s\n", place.c_str(), InstallerError().c_str());
          ++failures;
          continue;
        }
      }
      attrs.push_back("DBQ=" + place);
    }
    std::string add = Attributes(attrs);
    if (!SQLConfigDataSource(nullptr, ODBC_ADD_DSN, driver.c_str(), add.data())) {
      std::fprintf(stderr, "mkregion: cannot %s %s: %s\n", onServer && fresh ? "create the schema of" : "register",
                   b.dsn.c_str(), InstallerError().c_str());
      if (fresh && !onServer) fs::remove(place, ec);
      ++failures;
      continue;
    }
    if (!fresh) continue;  // the tables came with the first data source of the place
    made.insert(place);
    std::set<int> groups = b.groups;
    for (auto& other : bases)
      if (placeOf(other) == place) groups.insert(other.groups.begin(), other.groups.end());
    std::vector<std::pair<std::string, std::string>> statements;
    for (auto& [path, served] : files) {
      bool wanted = std::any_of(served.begin(), served.end(), [&](int g) { return groups.count(g) > 0; });
      if (!wanted) continue;
      bool ok = false;
      auto part = StatementsOf(path, ok);
      statements.insert(statements.end(), part.begin(), part.end());
    }
    if (!RunStatements(b.dsn, statements)) {
      std::string remove = Attributes({"DSN=" + b.dsn});
      SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, driver.c_str(), remove.data());
      if (onServer)
        std::fprintf(stderr, "mkregion: the schema %s stays on the server without the region's tables\n",
                     place.c_str());
      else
        fs::remove(place, ec);
      made.erase(place);
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
