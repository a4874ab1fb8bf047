/*
 * Wraps ODBC handles and return codes so that callers see booleans, text cells and one error
 * string. PrepareOdbcFolder sets the environment that later connections rely on, so it runs before
 * the first Open. A Connection owns an environment and a connection handle; each of its statement
 * calls allocates a statement, copies any failure text into m_error and then frees the statement.
 * An Inserter instead keeps one prepared statement for its lifetime and borrows the connection's
 * handle. The free functions at the end turn failures from both into exceptions.
 */
#include "OdbcLink.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace demo {

// Serves as the section name in odbcinst.ini, so a data source has to name its driver with exactly
// this text to be matched to the library.
const char* const kAccessDriver = "Microsoft Access Driver (*.mdb)";

// Rewrites the driver file but keeps the data source file, so it can be repeated on a folder that
// already has data sources. On failure it returns before any environment variable is changed.
bool PrepareOdbcFolder(const std::string& folder, const std::string& driverLibrary, std::string& error) {
  std::ofstream inst(folder + "/odbcinst.ini", std::ios::trunc);
  inst << "[ODBC]\nTrace=No\n\n[" << kAccessDriver
       << "]\nDescription=Access databases over SQLite\nDriver=" << driverLibrary
       << "\nSetup=" << driverLibrary << "\nUsageCount=1\n";
  if (!inst) {
    error = "cannot write " + folder + "/odbcinst.ini";
    return false;
  }
  inst.close();
  // Append mode creates odbc.ini when it is absent and leaves existing entries alone; nothing is
  // written here.
  std::ofstream ini(folder + "/odbc.ini", std::ios::app);
  if (!ini) {
    error = "cannot write " + folder + "/odbc.ini";
    return false;
  }
  // ODBCINSTINI is a bare file name because the driver manager looks for it inside ODBCSYSINI,
  // while ODBCINI holds a full path. The last argument 1 replaces values inherited from the shell.
  setenv("ODBCSYSINI", folder.c_str(), 1);
  setenv("ODBCINSTINI", "odbcinst.ini", 1);
  setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
  return true;
}

// The driver manager resolves odbc.ini through ODBCINI, so PrepareOdbcFolder must have run for the
// entry to land in the working folder.
bool SetDataSourceDescription(const std::string& dsn, const std::string& description) {
  return SQLWritePrivateProfileString(dsn.c_str(), "Description", description.c_str(), "odbc.ini");
}

// Works line by line: a semicolon ends a statement only as the last character of a line. The lines
// "CREATE TABLE t (", "id INT" and ");" give one statement with its inner line breaks kept and the
// semicolon removed, while "A; B;" on one line stays a single entry "A; B".
std::vector<std::string> SplitScript(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    std::string line = text.substr(i, j - i);
    i = j + 1;
    size_t k = line.find_first_not_of(" \t\r");
    // Only lines that begin with the dashes, after any indent, are dropped; a comment behind code
    // stays in the statement.
    if (k == std::string::npos || line.compare(k, 2, "--") == 0) continue;
    // Trailing blanks and the carriage return of a CRLF file go first, otherwise they would hide
    // the semicolon from the test below.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (!line.empty() && line.back() == ';') {
      line.pop_back();
      current += line;
      if (current.find_first_not_of(" \t\n") != std::string::npos) out.push_back(current);
      current.clear();
    } else {
      current += line + "\n";
    }
  }
  // A last statement without a semicolon still counts.
  if (current.find_first_not_of(" \t\n") != std::string::npos) out.push_back(current);
  return out;
}

Connection::Connection() {
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
  // The ODBC version has to be declared before a connection handle can be allocated from the
  // environment.
  SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
}

// Handles are released from the inside out: disconnect, then the connection, then the environment
// it was allocated from.
Connection::~Connection() {
  Close();
  if (m_dbc) SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
  if (m_env) SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

// Joins all records of the handle, numbered from 1, as "[state] message" separated by "; ". Call
// it right after the failure and before the handle is freed or used again, since another ODBC call
// on the handle discards its records.
std::string Connection::Diagnostics(short handleType, void* handle) {
  std::string text;
  SQLCHAR state[6] = {0};
  SQLCHAR msg[1024] = {0};
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  for (SQLSMALLINT rec = 1;
       SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, rec, state, &native, msg, sizeof msg, &len)); ++rec) {
    if (!text.empty()) text += "; ";
    text += std::string("[") + reinterpret_cast<char*>(state) + "] " + reinterpret_cast<char*>(msg);
  }
  return text.empty() ? std::string("unknown ODBC error") : text;
}

// Drops any earlier connection first, so one object can be reopened on another source. After a
// failure it stays disconnected.
bool Connection::Open(const std::string& dsn) {
  Close();
  std::string connect = "DSN=" + dsn + ";";
  SQLCHAR out[1024];
  SQLSMALLINT outLen = 0;
  // NOPROMPT makes the driver fail rather than show a dialog when the connection text is not
  // enough.
  SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, out, sizeof out,
                                  &outLen, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    m_error = dsn + ": " + Diagnostics(SQL_HANDLE_DBC, m_dbc);
    return false;
  }
  m_connected = true;
  return true;
}

void Connection::Close() {
  if (m_connected) SQLDisconnect(m_dbc);
  m_connected = false;
}

bool Connection::Execute(const std::string& sql) {
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
  SQLRETURN rc = SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS);
  // ODBC 3 reports an UPDATE or DELETE that matched no rows as SQL_NO_DATA, which is no error
  // here.
  bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
  if (!ok) m_error = Diagnostics(SQL_HANDLE_STMT, st) + " in: " + sql.substr(0, 200);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  return ok;
}

// Stops at the first failing statement. It opens no transaction, so under autocommit the
// statements before it remain in effect.
bool Connection::ExecuteScript(const std::string& text) {
  for (const std::string& s : SplitScript(text))
    if (!Execute(s)) return false;
  return true;
}

// Each row gets one text per result column. NULL and an empty text both come back as an empty
// string, so a caller that must tell them apart has to ask in the SQL.
bool Connection::Query(const std::string& sql, Rows& rows) {
  rows.clear();
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
  SQLRETURN rc = SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS);
  if (!SQL_SUCCEEDED(rc)) {
    m_error = Diagnostics(SQL_HANDLE_STMT, st) + " in: " + sql.substr(0, 200);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return false;
  }
  SQLSMALLINT cols = 0;
  SQLNumResultCols(st, &cols);
  while (SQL_SUCCEEDED(SQLFetch(st))) {
    std::vector<std::string> row;
    // ODBC counts columns from 1, and they are read in rising order because drivers may refuse
    // SQLGetData out of order.
    for (SQLSMALLINT c = 1; c <= cols; ++c) {
      char buf[4096];
      SQLLEN ind = 0;
      if (!SQL_SUCCEEDED(SQLGetData(st, c, SQL_C_CHAR, buf, sizeof buf, &ind)) || ind == SQL_NULL_DATA)
        row.emplace_back();
      else
        row.emplace_back(buf);
    }
    rows.push_back(std::move(row));
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  return true;
}

bool Connection::Tables(std::vector<std::string>& names) {
  names.clear();
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
  // Null catalogue, schema and name mean no restriction; the type "TABLE" keeps views out. Column
  // 3 of the result is the table name.
  SQLRETURN rc = SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, (SQLCHAR*)"TABLE", SQL_NTS);
  if (!SQL_SUCCEEDED(rc)) {
    m_error = Diagnostics(SQL_HANDLE_STMT, st);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return false;
  }
  while (SQL_SUCCEEDED(SQLFetch(st))) {
    char buf[256];
    SQLLEN ind = 0;
    if (SQL_SUCCEEDED(SQLGetData(st, 3, SQL_C_CHAR, buf, sizeof buf, &ind)) && ind != SQL_NULL_DATA)
      names.emplace_back(buf);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  return true;
}

bool Connection::Columns(const std::string& table, std::vector<ColumnInfo>& columns) {
  columns.clear();
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
  SQLRETURN rc = SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)table.c_str(), SQL_NTS, nullptr, 0);
  if (!SQL_SUCCEEDED(rc)) {
    m_error = Diagnostics(SQL_HANDLE_STMT, st);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return false;
  }
  // The result layout is fixed by ODBC: 4 is the name, 5 the type code, 7 the size and 11 the
  // nullability.
  while (SQL_SUCCEEDED(SQLFetch(st))) {
    ColumnInfo c;
    char name[256] = {0};
    SQLLEN ind = 0;
    SQLSMALLINT type = 0, nullable = 1;
    SQLINTEGER size = 0;
    SQLGetData(st, 4, SQL_C_CHAR, name, sizeof name, &ind);
    SQLGetData(st, 5, SQL_C_SSHORT, &type, 0, &ind);
    if (!SQL_SUCCEEDED(SQLGetData(st, 7, SQL_C_SLONG, &size, 0, &ind)) || ind == SQL_NULL_DATA) size = 0;
    SQLGetData(st, 11, SQL_C_SSHORT, &nullable, 0, &ind);
    c.name = name;
    c.sqlType = type;
    c.size = size;
    // A driver that answers "unknown" counts as nullable; only a definite no clears the flag.
    c.nullable = nullable != SQL_NO_NULLS;
    columns.push_back(c);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  return true;
}

bool Connection::PrimaryKey(const std::string& table, std::vector<std::string>& columns) {
  columns.clear();
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
  SQLRETURN rc = SQLPrimaryKeys(st, nullptr, 0, nullptr, 0, (SQLCHAR*)table.c_str(), SQL_NTS);
  if (!SQL_SUCCEEDED(rc)) {
    m_error = Diagnostics(SQL_HANDLE_STMT, st);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return false;
  }
  // Sorting on the key sequence (column 5) makes the order independent of the driver: (2, "B"),
  // (1, "A") gives A, B. A table without a primary key gives an empty list and true.
  std::vector<std::pair<int, std::string>> keyed;
  while (SQL_SUCCEEDED(SQLFetch(st))) {
    char name[256] = {0};
    SQLLEN ind = 0;
    SQLSMALLINT seq = 0;
    SQLGetData(st, 4, SQL_C_CHAR, name, sizeof name, &ind);
    SQLGetData(st, 5, SQL_C_SSHORT, &seq, 0, &ind);
    keyed.push_back({seq, name});
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  std::sort(keyed.begin(), keyed.end());
  for (auto& k : keyed) columns.push_back(k.second);
  return true;
}

// There is no separate start call in ODBC: with autocommit off, the following statements gather in
// one transaction until Commit or Rollback.
bool Connection::Begin() {
  if (!SQL_SUCCEEDED(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0))) {
    m_error = Diagnostics(SQL_HANDLE_DBC, m_dbc);
    return false;
  }
  return true;
}

bool Connection::Commit() {
  bool ok = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT));
  if (!ok) m_error = Diagnostics(SQL_HANDLE_DBC, m_dbc);
  SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
  return ok;
}

// The transaction must end before autocommit returns, because switching autocommit on commits
// whatever is still open. m_error is left as it was, so the message that led to the rollback stays
// readable.
bool Connection::Rollback() {
  bool ok = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK));
  SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
  return ok;
}

// Columns A and B give "INSERT INTO t (A, B) VALUES (?, ?)". Names go in unquoted, so they must be
// valid as written. The connection has to stay open for as long as this object is used. A failed
// prepare leaves m_stmt null, which is what Ok tests.
Inserter::Inserter(Connection& c, const std::string& table, const std::vector<std::string>& columns)
    : m_table(table) {
  std::string sql = "INSERT INTO " + table + " (";
  std::string marks;
  for (size_t i = 0; i < columns.size(); ++i) {
    sql += (i ? ", " : "") + columns[i];
    marks += i ? ", ?" : "?";
  }
  sql += ") VALUES (" + marks + ")";
  SQLAllocHandle(SQL_HANDLE_STMT, c.Handle(), &m_stmt);
  if (!SQL_SUCCEEDED(SQLPrepare(m_stmt, (SQLCHAR*)sql.c_str(), SQL_NTS))) {
    m_error = Connection::Connection::Diagnostics(SQL_HANDLE_STMT, m_stmt) + " in: " + sql;
    SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    m_stmt = nullptr;
    return;
  }
  m_columns = columns.size();
}

Inserter::~Inserter() {
  if (m_stmt) SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

bool Inserter::Insert(const std::vector<Value>& row) {
  if (!m_stmt || row.size() != m_columns) {
    m_error = "insert into " + m_table + ": wrong number of values";
    return false;
  }
  // Binding stores addresses that are read only at SQLExecute, so both vectors get their full size
  // up front and never reallocate, and row must stay unchanged until then. Each call binds every
  // parameter anew, replacing the pointers of the previous row.
  std::vector<SQLINTEGER> ints(row.size());
  std::vector<SQLLEN> lens(row.size());
  for (size_t i = 0; i < row.size(); ++i) {
    const Value& v = row[i];
    SQLUSMALLINT n = SQLUSMALLINT(i + 1);
    SQLRETURN rc;
    switch (v.kind) {
      case Value::Int:
        // The parameter is read as a 32-bit integer, hence the copy; the value must fit that
        // range.
        ints[i] = SQLINTEGER(v.i);
        lens[i] = 0;
        rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &ints[i], 0,
                              &lens[i]);
        break;
      case Value::Real:
        lens[i] = 0;
        rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                              const_cast<double*>(&v.d), 0, &lens[i]);
        break;
      case Value::Text:
        // The length excludes the terminator, so only the text itself is stored. The extra 1 in
        // the column size keeps it above zero for an empty text.
        lens[i] = SQLLEN(v.s.size());
        rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, v.s.size() + 1, 0,
                              const_cast<char*>(v.s.c_str()), SQLLEN(v.s.size() + 1), &lens[i]);
        break;
      default:
        // The indicator alone makes the value NULL, so no data pointer is needed.
        lens[i] = SQL_NULL_DATA;
        rc =
            SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &lens[i]);
        break;
    }
    if (!SQL_SUCCEEDED(rc)) {
      m_error = m_table + ": " + Connection::Diagnostics(SQL_HANDLE_STMT, m_stmt);
      return false;
    }
  }
  SQLRETURN rc = SQLExecute(m_stmt);
  if (!SQL_SUCCEEDED(rc)) {
    m_error = m_table + ": " + Connection::Diagnostics(SQL_HANDLE_STMT, m_stmt);
    return false;
  }
  return true;
}

// Opens no transaction itself: for all or nothing, the caller puts it between Begin and Commit and
// rolls back on the exception.
void InsertRows(Connection& c, const std::string& table, const std::vector<std::string>& columns,
                const std::vector<std::vector<Value>>& rows) {
  Inserter in(c, table, columns);
  if (!in.Ok()) throw std::runtime_error(table + ": " + in.Error());
  for (const auto& r : rows)
    if (!in.Insert(r)) throw std::runtime_error(table + ": " + in.Error());
}

void RunOrThrow(Connection& c, const std::string& sql) {
  if (!c.Execute(sql)) throw std::runtime_error(sql + ": " + c.Error());
}

Rows QueryOrThrow(Connection& c, const std::string& sql) {
  Rows rows;
  if (!c.Query(sql, rows)) throw std::runtime_error(sql + ": " + c.Error());
  return rows;
}

// 12.34567 becomes "12.346" and 5 becomes "5.000". The decimal sign follows the C locale, which
// must use a point for the text to work inside SQL.
std::string MapNumber(double v) {
  char buf[64];
  snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

}  // namespace demo
