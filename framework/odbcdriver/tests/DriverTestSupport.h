// Test support for the driver: a temporary folder with its own data-source file, the driver
// registered for the whole test process, and small helpers over the ODBC API as the driver manager offers it.
#pragma once

#include <gtest/gtest.h>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ServerDifferences.h"
#include "testing/TempOdbc.h"

#ifdef ULM_DRIVER_ON_POSTGRES
#include <memory>

#include "testing/TempPostgres.h"
#endif

namespace drivertest {

// The driver's tests run twice: on database files, and (built with ULM_DRIVER_ON_POSTGRES, under the
// ctest label postgres) on schemas of a throw-away database of the test cluster.
#ifdef ULM_DRIVER_ON_POSTGRES
inline constexpr bool kOnServer = true;
#else
inline constexpr bool kOnServer = false;
#endif

// Leaves out a test, or the rest of one, that only has a meaning on database files, saying why.
#define ULM_FILES_ONLY(why)                                                         \
  do {                                                                              \
    if (::drivertest::kOnServer) GTEST_SKIP() << "on database files only: " << why; \
  } while (0)

inline const char* kDriver = "Microsoft Access Driver (*.mdb)";

struct Diag {
  std::string state;
  SQLINTEGER native = 0;
  std::string message;
};

inline Diag FirstDiag(SQLSMALLINT type, SQLHANDLE h) {
  Diag d;
  SQLCHAR state[6] = {0};
  SQLCHAR msg[1024] = {0};
  SQLSMALLINT len = 0;
  if (SQL_SUCCEEDED(SQLGetDiagRec(type, h, 1, state, &d.native, msg, sizeof msg, &len))) {
    d.state = reinterpret_cast<char*>(state);
    d.message = reinterpret_cast<char*>(msg);
  }
  return d;
}

// A connection string naming the database file directly.
inline std::string FileConnect(const std::string& file) {
  return std::string("Driver={") + kDriver + "};DBQ=" + file;
}

using Rows = std::vector<std::vector<std::string>>;

// A parameter given to a statement: text, whole number, real number or NULL.
struct Param {
  enum Kind { Text, Int, Real, Null } kind = Null;
  std::string text;
  SQLINTEGER i = 0;
  double d = 0;
  static Param T(std::string v) {
    Param p;
    p.kind = Text;
    p.text = std::move(v);
    return p;
  }
  static Param I(SQLINTEGER v) {
    Param p;
    p.kind = Int;
    p.i = v;
    return p;
  }
  static Param R(double v) {
    Param p;
    p.kind = Real;
    p.d = v;
    return p;
  }
  static Param N() { return Param(); }
};

// One connection through the driver manager.
class Connection {
 public:
  // The handles are allocated by Open, after the test has pointed the driver manager at its files.
  explicit Connection(SQLINTEGER version = SQL_OV_ODBC3) : version_(version) {}
  ~Connection() {
    if (connected) SQLDisconnect(dbc);
    if (dbc) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Open(const std::string& connect) {
    if (!env) {
      SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
      SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQLLEN(version_)), 0);
      SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    }
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    SQLRETURN rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, out, sizeof out,
                                    &outLen, SQL_DRIVER_NOPROMPT);
    connected = SQL_SUCCEEDED(rc);
    if (connected)
      outConnect = reinterpret_cast<char*>(out);
    else
      error = FirstDiag(SQL_HANDLE_DBC, dbc);
    return connected;
  }

  // Runs a statement; on failure error holds the first diagnostic.
  SQLRETURN Exec(const std::string& sql, const std::vector<Param>& params = {}, SQLLEN* rowCount = nullptr) {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    SQLRETURN rc = Run(st, sql, params);
    if (rowCount && SQL_SUCCEEDED(rc)) SQLRowCount(st, rowCount);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return rc;
  }

  // Runs a query and reads every value as text ("NULL" for null).
  Rows Query(const std::string& sql, const std::vector<Param>& params = {}) {
    Rows rows;
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    SQLRETURN rc = Run(st, sql, params);
    if (!SQL_SUCCEEDED(rc)) {
      ADD_FAILURE() << "query failed: " << sql << ": " << error.state << " " << error.message;
      SQLFreeHandle(SQL_HANDLE_STMT, st);
      return rows;
    }
    rows = ReadAll(st);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return rows;
  }

  static Rows ReadAll(SQLHSTMT st) {
    Rows rows;
    SQLSMALLINT cols = 0;
    SQLNumResultCols(st, &cols);
    while (SQL_SUCCEEDED(SQLFetch(st))) {
      std::vector<std::string> row;
      for (SQLUSMALLINT c = 1; c <= cols; ++c) {
        char buf[4096];
        SQLLEN ind = 0;
        SQLRETURN r = SQLGetData(st, c, SQL_C_CHAR, buf, sizeof buf, &ind);
        row.push_back(!SQL_SUCCEEDED(r) ? "<error>" : ind == SQL_NULL_DATA ? "NULL" : std::string(buf));
      }
      rows.push_back(row);
    }
    return rows;
  }

  SQLRETURN Run(SQLHSTMT st, const std::string& sql, const std::vector<Param>& params) {
    std::vector<SQLLEN> inds(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      const Param& p = params[i];
      SQLUSMALLINT n = SQLUSMALLINT(i + 1);
      switch (p.kind) {
        case Param::Text:
          inds[i] = SQL_NTS;
          SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 255, 0,
                           (SQLPOINTER)p.text.c_str(), 0, &inds[i]);
          break;
        case Param::Int:
          inds[i] = 0;
          SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, (SQLPOINTER)&p.i, 0,
                           &inds[i]);
          break;
        case Param::Real:
          inds[i] = 0;
          SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, (SQLPOINTER)&p.d, 0,
                           &inds[i]);
          break;
        case Param::Null:
          inds[i] = SQL_NULL_DATA;
          SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 255, 0, nullptr, 0, &inds[i]);
          break;
      }
    }
    SQLRETURN rc = SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) error = FirstDiag(SQL_HANDLE_STMT, st);
    return rc;
  }

  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;
  bool connected = false;
  std::string outConnect;
  Diag error;

 private:
  SQLINTEGER version_;
};

// Makes a temporary folder with an empty odbc.ini and points the driver manager at it, with the
// driver registered for the whole process (see ulm::testing::UseOdbcFiles); returns the folder.
inline std::string MakeDriverFolder() {
  char tmpl[] = "/tmp/ulmaccess-test-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::ofstream(dir + "/odbc.ini") << "";
  setenv("HOME", dir.c_str(), 1);
  ulm::testing::UseOdbcFiles(dir + "/odbc.ini");
  return dir;
}

// A working folder with the user data sources in its own odbc.ini; nothing outside it and the
// process's driver registration is touched.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef ULM_DRIVER_ON_POSTGRES
    using ulm::testing::TempPostgresDatabase;
    if (!TempPostgresDatabase::Unavailable().empty()) GTEST_SKIP() << TempPostgresDatabase::Unavailable();
    ULM_SKIP_WHERE_THE_SERVER_DIFFERS();
    server = std::make_unique<TempPostgresDatabase>();
    ASSERT_TRUE(server->IsReady()) << server->Error();
    // A data source keeps no user name: the cluster's user comes from the environment, as a
    // site's login would.
    setenv("PGUSER", server->DataSourceAttributes()["Username"].c_str(), 1);
#endif
    dir = MakeDriverFolder();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // SQLConfigDataSource with attributes separated by ';' in the text.
  bool Config(WORD request, std::string attrs) {
    for (auto& ch : attrs)
      if (ch == ';') ch = '\0';
    attrs.push_back('\0');
    attrs.push_back('\0');
    return SQLConfigDataSource(nullptr, request, kDriver, attrs.data());
  }

  std::string InstallerError() {
    DWORD code = 0;
    char msg[1024] = {0};
    WORD len = 0;
    if (SQLInstallerError(1, &code, msg, sizeof msg, &len) != SQL_SUCCESS) return std::string();
    return msg;
  }

  // Creates a database file with a data source of the same name; on a server, a schema of that name
  // in the test's database (a database file's name without folder and .mdb names its schema).
  std::string CreateDb(const std::string& name) {
    std::string file = dir + "/" + name + ".mdb";
#ifdef ULM_DRIVER_ON_POSTGRES
    std::string out;
    EXPECT_TRUE(server->RunSql("CREATE SCHEMA \"" + name + "\"", out)) << out;
    auto a = server->DataSourceAttributes();
    EXPECT_TRUE(Config(ODBC_ADD_DSN, "DSN=" + name + ";SERVER=" + a["Servername"] + ";PORT=" + a["Port"] +
                                         ";DATABASE=" + a["Database"] + ";SCHEMA=" + name))
        << InstallerError();
#else
    EXPECT_TRUE(Config(ODBC_ADD_DSN, "DSN=" + name + ";DBQ=" + file + ";CREATE_DB=" + file + " General"))
        << InstallerError();
#endif
    return file;
  }

  std::string dir;
#ifdef ULM_DRIVER_ON_POSTGRES
  std::unique_ptr<ulm::testing::TempPostgresDatabase> server;
#endif
};


// Runs isql in batch mode on the script; returns its output lines.
inline std::vector<std::string> RunIsql(const std::string& dir, const std::string& dsn, const std::string& script) {
  std::string file = dir + "/script.sql";
  std::ofstream(file) << script;
  std::string cmd = "isql -v -b -d'|' " + dsn + " < '" + file + "' 2>&1";
  std::vector<std::string> lines;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return lines;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  pclose(p);
  return lines;
}

// Runs scripts of the system's statements with isql on a data source of the driver (a file's or a
// server's) and checks what isql shows.
inline void CheckIsqlScripts(const std::string& dir, const std::string& dsn) {
  std::string script =
      "CREATE TABLE node (NUMNODE INTEGER PRIMARY KEY, NAMENODE VARCHAR(30), GEOHNODE DOUBLE)\n"
      "CREATE TABLE branch (NBRANCH INTEGER PRIMARY KEY, NUMNODE INTEGER, ANUMNODE INTEGER, RES DOUBLE)\n"
      "INSERT INTO node VALUES (1, 'Котельная', 120.5)\n"
      "INSERT INTO node VALUES (2, 'ТК-2', 118)\n"
      "INSERT INTO node VALUES (3, 'ТК-3', 117.25)\n"
      "INSERT INTO branch VALUES (10, 1, 2, 4)\n"
      "INSERT INTO branch VALUES (11, 2, 3, 0)\n"
      "INSERT INTO node VALUES (3, 'duplicate', 0)\n"
      "SELECT NUMNODE, NAMENODE FROM node ORDER BY NUMNODE\n"
      "CREATE VIEW tail AS SELECT b.NBRANCH, n.NAMENODE FROM branch b, node n WHERE n.NUMNODE = b.ANUMNODE\n"
      "SELECT NBRANCH, NAMENODE FROM tail ORDER BY NBRANCH\n";
  auto lines = RunIsql(dir, dsn, script);
  std::string all;
  for (auto& l : lines) all += l + "\n";
  EXPECT_NE(all.find("1|Котельная\n2|ТК-2\n3|ТК-3\n"), std::string::npos) << all;
  EXPECT_NE(all.find("10|ТК-2\n11|ТК-3\n"), std::string::npos) << all;
  EXPECT_NE(all.find("[23000]"), std::string::npos) << all;

  std::string access =
      // The joined forms of update and delete.
      "UPDATE branch INNER JOIN node ON branch.ANUMNODE = node.NUMNODE SET branch.RES = branch.RES + 1 "
      "WHERE node.NAMENODE = 'ТК-3'\n"
      "SELECT DISTINCTROW [branch]![NBRANCH], IIf([RES]>0,1/Sqr([RES]),0) AS OHWS FROM branch ORDER BY "
      "NBRANCH\n"
      // Parallel quadratic resistances, as the load distribution sums them.
      "SELECT Iif(Sum(IIf([RES]>0,1/Sqr([RES]),0))>0,1/Sum(IIf([RES]>0,1/Sqr([RES]),0))^2,0) AS RESQ FROM "
      "branch "
      "HAVING (Count(*) Is Not Null)\n"
      "SELECT TOP 1 NUMNODE, NAMENODE & '/' & NUMNODE AS label FROM node WHERE NAMENODE Like 'ТК*' ORDER BY "
      "NUMNODE DESC\n"
      "DELETE branch.* FROM branch INNER JOIN node ON branch.NUMNODE = node.NUMNODE WHERE node.GEOHNODE > "
      "120\n"
      "SELECT count(*) AS n FROM branch\n";
  lines = RunIsql(dir, dsn, access);
  all.clear();
  for (auto& l : lines) all += l + "\n";
  EXPECT_NE(all.find("10|0.5\n11|1\n"), std::string::npos) << all;
  EXPECT_NE(all.find("3|ТК-3/3\n"), std::string::npos) << all;
  EXPECT_NE(all.find("0.444444444444444"), std::string::npos) << all;
  EXPECT_NE(all.find("\n1\n"), std::string::npos) << all;
}

// A field of a dBase III file written by a test.
struct DbfField {
  const char* name;
  char type;
  unsigned char length;
  unsigned char decimals;
};

// A dBase III file as the system's own writer makes them (plain ASCII text here).
inline void WriteDbf(const std::string& path, const std::vector<DbfField>& fields,
              const std::vector<std::vector<std::string>>& rows) {
  std::string out(32, '\0');
  unsigned recordLength = 1;
  for (const auto& f : fields) recordLength += f.length;
  unsigned headerLength = 32 + 32 * unsigned(fields.size()) + 1;
  out[0] = 0x03;
  out[1] = 124;
  out[2] = 5;
  out[3] = 17;
  uint32_t count = uint32_t(rows.size());
  std::memcpy(&out[4], &count, 4);
  out[8] = char(headerLength & 0xff);
  out[9] = char(headerLength >> 8);
  out[10] = char(recordLength & 0xff);
  out[11] = char(recordLength >> 8);
  for (const auto& f : fields) {
    std::string d(32, '\0');
    std::memcpy(&d[0], f.name, std::strlen(f.name));
    d[11] = f.type;
    d[16] = char(f.length);
    d[17] = char(f.decimals);
    out += d;
  }
  out += '\x0D';
  for (const auto& r : rows) {
    out += ' ';
    for (size_t i = 0; i < fields.size(); ++i) {
      std::string v = r[i];
      if (fields[i].type == 'N')
        v = std::string(fields[i].length - v.size(), ' ') + v;
      else
        v += std::string(fields[i].length - v.size(), ' ');
      out += v;
    }
  }
  out += '\x1A';
  std::ofstream(path, std::ios::binary) << out;
}

}  // namespace drivertest
