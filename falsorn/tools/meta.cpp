// The meta-database tool the base administration starts after cloning: "meta /link<N>" (or
// "meta /link <N>") re-points the linked tables of region N's base to the files of its own bases.
// Run in the working folder, it finds the main base through mnevo.ini (MARNSHORT, MARN). The
// region's family is its network base, that base's image and calculation bases (reglink rows
// naming it), its town base and the town's names base; a link whose source file is the file of
// another base of a group the family has is pointed at the family's base of that group (a relative
// source is looked for beside the base, then beside the installation's other bases). On a server a
// base is a schema and a link names its source schema as a file name's stem ("calc.mdb" is the
// schema calc). Links to bases the family shares (the city base) stay. Exit code 0 when done, 1 on failure, 2
// for a bad command line; messages on the standard error.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "db/Odbc.h"
#include "system/Profile.h"

// After the framework's types, which the driver manager's header takes as they are.
#include <odbcinst.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// One connection to a base of the driver.
class Base {
 public:
  ~Base() {
    if (connected_) SQLDisconnect(dbc_);
    if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  bool Open(const std::string& dsn) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    const std::string connect = "DSN=" + dsn;
    connected_ = SQL_SUCCEEDED(SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0,
                                                nullptr, SQL_DRIVER_NOPROMPT));
    if (!connected_) Report(SQL_HANDLE_DBC, dbc_, "data source " + dsn);
    return connected_;
  }
  // The rows of a query, every value as text (a null as empty).
  bool Read(const std::string& sql, Rows& rows) {
    rows.clear();
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
    bool ok = SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS));
    if (ok) {
      SQLSMALLINT n = 0;
      SQLNumResultCols(st, &n);
      while (SQL_SUCCEEDED(SQLFetch(st))) {
        std::vector<std::string> row(static_cast<size_t>(n));
        for (SQLSMALLINT i = 0; i < n; ++i) {
          char value[4096] = {};
          SQLLEN length = 0;
          if (SQL_SUCCEEDED(SQLGetData(st, SQLUSMALLINT(i + 1), SQL_C_CHAR, value, sizeof value, &length)) &&
              length != SQL_NULL_DATA)
            row[size_t(i)] = value;
        }
        rows.push_back(std::move(row));
      }
    } else {
      Report(SQL_HANDLE_STMT, st, sql);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return ok;
  }
  // A statement with text parameters.
  bool Run(const std::string& sql, const std::vector<std::string>& values) {
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
    std::vector<SQLLEN> lengths(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      lengths[i] = SQLLEN(values[i].size());
      SQLBindParameter(st, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                       values[i].size() + 1, 0, const_cast<char*>(values[i].data()), lengths[i], &lengths[i]);
    }
    const SQLRETURN rc = SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS);
    const bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
    if (!ok) Report(SQL_HANDLE_STMT, st, sql);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return ok;
  }
  bool Manual() {
    return SQL_SUCCEEDED(
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
  }
  bool End(bool commit) {
    return SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK));
  }

 private:
  static void Report(SQLSMALLINT type, SQLHANDLE h, const std::string& what) {
    SQLCHAR state[6] = {}, text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, h, 1, state, &native, text, sizeof text, &len))) *text = 0;
    std::fprintf(stderr, "meta: %s: %s\n", what.c_str(), reinterpret_cast<char*>(text));
  }
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

// Places of bases on a server: the schema marked so that no file name equals it.
const std::string kSchema = "schema:";

bool IsSchema(const std::string& place) {
  return place.rfind(kSchema, 0) == 0;
}

std::string Entry(const std::string& dsn, const char* key) {
  char value[4096] = {};
  SQLGetPrivateProfileString(dsn.c_str(), key, "", value, sizeof value, "odbc.ini");
  return value;
}

// The database file of a data source, or on a server its schema as a place; empty when neither.
std::string FileOf(const std::string& dsn) {
  const std::string file = Entry(dsn, "DBQ");
  if (!file.empty()) return file;
  const std::string schema = Entry(dsn, "Schema");
  return schema.empty() ? std::string() : kSchema + schema;
}

// The schema a link on a server names: "calc.mdb", "C:\bases\calc" and "calc" are calc.
std::string SchemaOfSource(std::string db) {
  for (auto& ch : db)
    if (ch == '\\') ch = '/';
  size_t slash = db.rfind('/');
  if (slash != std::string::npos) db.erase(0, slash + 1);
  if (db.size() > 4 && strcasecmp(db.c_str() + db.size() - 4, ".mdb") == 0) db.resize(db.size() - 4);
  return kSchema + db;
}

std::string Folder(const std::string& file) {
  size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// A link's source as a full path: relative names are relative to the linking base's folder.
std::string Absolute(const std::string& source, const std::string& folder) {
  if (!source.empty() && (source[0] == '/' || source[0] == '\\')) return source;
  return folder + source;
}

std::string Canonical(const std::string& path) {
  if (IsSchema(path) || path.empty()) return path;
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string arg;
  for (int i = 1; i < argc; ++i) arg += argv[i];
  if (arg.rfind("/link", 0) != 0 || arg.size() == 5) {
    std::fprintf(stderr, "usage: meta /link<region number>\n");
    return 2;
  }
  char* end = nullptr;
  const long region = std::strtol(arg.c_str() + 5, &end, 10);
  if (!end || *end) {
    std::fprintf(stderr, "meta: not a region number: %s\n", arg.c_str() + 5);
    return 2;
  }
  char main[50] = {};
  GetPrivateProfileString("MARNSHORT", "MARN", "", main, sizeof main, "./mnevo.ini");
  Rows regions, rows;
  std::map<long, std::pair<int, std::string>> bases;  // number -> group, source
  std::map<int, long> family;                         // group -> number
  {
    Base db;
    if (!*main || !db.Open(main)) {
      std::fprintf(stderr, "meta: the main base (MARN of mnevo.ini) does not open\n");
      return 1;
    }
    if (!db.Read("SELECT NUMREG, GRUPREG, PATH FROM nregion", regions)) return 1;
    for (auto& r : regions) bases[std::atol(r[0].c_str())] = {std::atoi(r[1].c_str()), r[2]};
    if (!bases.count(region)) {
      std::fprintf(stderr, "meta: region %ld is not in nregion\n", region);
      return 1;
    }
    // The family: network base, its image and calculation bases, its town and the town's names base.
    long net = region;
    if (bases[region].first != 4) {
      if (!db.Read("SELECT NUMCNREG FROM reglink WHERE NUMREG=" + std::to_string(region), rows) ||
          rows.empty()) {
        std::fprintf(stderr, "meta: region %ld has no network base\n", region);
        return 1;
      }
      net = std::atol(rows[0][0].c_str());
    }
    family[4] = net;
    if (db.Read("SELECT NUMREG FROM reglink WHERE NUMCNREG=" + std::to_string(net), rows))
      for (auto& r : rows) {
        long n = std::atol(r[0].c_str());
        if (bases.count(n)) family[bases[n].first] = n;
      }
    if (db.Read(
            "SELECT NUMTWREG FROM reglink WHERE NUMREG=" + std::to_string(net) + " AND NUMTWREG Is Not Null",
            rows) &&
        !rows.empty()) {
      long town = std::atol(rows[0][0].c_str());
      family[2] = town;
      if (db.Read("SELECT NUMGRREG FROM citylink WHERE NUMREG=" + std::to_string(town), rows) &&
          !rows.empty() && !rows[0][0].empty())
        family[1] = std::atol(rows[0][0].c_str());
    }
  }
  // The files of every base, and the family's file of each group.
  std::map<std::string, int> groupOfFile;
  for (auto& [number, b] : bases) {
    std::string file = FileOf(b.second);
    if (!file.empty() && !groupOfFile.count(Canonical(file))) groupOfFile[Canonical(file)] = b.first;
  }
  std::map<int, std::string> familyFile;
  for (auto& [group, number] : family) familyFile[group] = FileOf(bases[number].second);
  const std::string own = FileOf(bases[region].second);
  if (own.empty()) {
    std::fprintf(stderr, "meta: the data source %s of region %ld names no file or schema\n",
                 bases[region].second.c_str(), region);
    return 1;
  }
  Base base;
  if (!base.Open(bases[region].second)) return 1;
  if (!base.Read("SELECT NAME, SOURCEDB FROM jet_link", rows)) return 1;
  const std::string folder = Folder(own);
  int changed = 0;
  // Every link is re-pointed, or none: one transaction (and one write of the file) for all.
  const bool inTrans = base.Manual();
  // A base copied into another folder keeps links relative to the folder it came from: a relative
  // source is looked for beside the base itself, then beside every base of the installation.
  std::vector<std::string> folders{folder};
  for (auto& [file, group] : groupOfFile) folders.push_back(Folder(file));
  const bool onServer = IsSchema(own);
  for (auto& r : rows) {
    std::string source;
    auto g = groupOfFile.end();
    if (onServer) {
      source = SchemaOfSource(r[1]);
      g = groupOfFile.find(source);
    } else {
      for (const std::string& f : folders) {
        source = Canonical(Absolute(r[1], f));
        if ((g = groupOfFile.find(source)) != groupOfFile.end()) break;
      }
    }
    if (g == groupOfFile.end() || !familyFile.count(g->second) || familyFile[g->second].empty()) continue;
    std::string target = familyFile[g->second];
    if (Canonical(target) == source || IsSchema(target) != onServer) continue;
    if (onServer) {
      // A link names its schema as a file of that name.
      target = target.substr(kSchema.size()) + ".mdb";
    } else if (Folder(Canonical(target)) == Folder(Canonical(own))) {
      // A file of the base's own folder is named relative to it, as the links name their sources.
      target = target.substr(Folder(target).size());
    }
    if (!base.Run("UPDATE jet_link SET SOURCEDB=? WHERE NAME=?", {target, r[0]})) {
      if (inTrans) base.End(false);
      return 1;
    }
    ++changed;
  }
  if (inTrans && !base.End(true)) {
    std::fprintf(stderr, "meta: the links could not be written\n");
    return 1;
  }
  std::printf("meta: region %ld: %d links re-pointed\n", region, changed);
  return 0;
}
