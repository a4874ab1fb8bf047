// Test support for the driver: a temporary folder with its own driver registration and data-source
// file, and small helpers over the ODBC API as the driver manager offers it.
#pragma once

#include <gtest/gtest.h>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace drivertest {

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

// A working folder with the driver registered in its own odbcinst.ini and the user data sources in
// its own odbc.ini; nothing outside it is touched.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ulmaccess-test-XXXXXX";
    dir = mkdtemp(tmpl);
    std::string lib = std::string(ULM_BIN_DIR) + "/libulmaccess.so";
    std::ofstream(dir + "/odbcinst.ini")
        << "[" << kDriver << "]\nDescription=Test\nDriver=" << lib << "\nSetup=" << lib << "\nFileUsage=1\n";
    std::ofstream(dir + "/odbc.ini") << "";
    setenv("ODBCSYSINI", dir.c_str(), 1);
    setenv("ODBCINI", (dir + "/odbc.ini").c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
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

  // Creates a database file with a data source of the same name.
  std::string CreateDb(const std::string& name) {
    std::string file = dir + "/" + name + ".mdb";
    EXPECT_TRUE(Config(ODBC_ADD_DSN, "DSN=" + name + ";DBQ=" + file + ";CREATE_DB=" + file + " General"))
        << InstallerError();
    return file;
  }

  std::string dir;
};

}  // namespace drivertest
