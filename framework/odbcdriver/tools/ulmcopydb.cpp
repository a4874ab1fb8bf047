// ulmcopydb: copies a database of our driver into another one of it, so that a site moves a region
// base from database files to a PostgreSQL server and back without loss: every table with its
// columns (as the catalogue reports their Access types), required columns and primary key, its
// rows, and the stored queries and links. The target is written in one transaction; tables it
// already has are refused before anything is written.
//   ulmcopydb FROM TO     FROM and TO are data source names or connection strings
#include <sql.h>
#include <sqlext.h>

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One column as SQLColumns reports it; Definition turns it back into SQL, and CopyRows looks at
// the type to choose between text and bytes.
struct Column {
  std::string name, type;
  long size = 0;
  bool required = false;
};

class Db {
 public:
  // ODBC wants this order: disconnect, then free the connection, then its environment. An open
  // transaction makes SQLDisconnect fail, so End must have been called before a Db that used
  // Manual goes away.
  ~Db() {
    if (connected_) SQLDisconnect(dbc_);
    if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  bool Open(std::string connect) {
    // A string without an equals sign is taken as a data source name: region becomes DSN=region.
    if (connect.find('=') == std::string::npos) connect = "DSN=" + connect;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    // The version has to be set before a connection handle can be allocated from the environment.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                    SQL_DRIVER_NOPROMPT);
    connected_ = SQL_SUCCEEDED(rc);
    if (!connected_) error = Diag(SQL_HANDLE_DBC, dbc_);
    return connected_;
  }
  SQLHSTMT Stmt() {
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
    return st;
  }
  // Returns false so that it can close an || chain after a failed call. It must run before the
  // statement is freed, because the diagnostics go with the handle.
  bool Fail(SQLHSTMT st, const std::string& what) {
    error = what + ": " + Diag(SQL_HANDLE_STMT, st);
    return false;
  }
  bool Exec(const std::string& sql) {
    SQLHSTMT st = Stmt();
    SQLRETURN rc = SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS);
    // SQL_NO_DATA is success here: an ODBC 3 DELETE that finds no rows returns it, as when Copy
    // empties a stored-query table that is already empty.
    bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA || Fail(st, sql);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return ok;
  }
  // From here on, what is written stays uncommitted until End.
  bool Manual() {
    return SQL_SUCCEEDED(
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
  }
  bool End(bool commit) { return SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK)); }

  // Formats the first diagnostic record only, as in 42S01 (-1303) followed by the driver's text.
  static std::string Diag(SQLSMALLINT type, SQLHANDLE h) {
    SQLCHAR state[6] = {}, text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    if (SQL_SUCCEEDED(SQLGetDiagRec(type, h, 1, state, &native, text, sizeof text, &len)))
      return std::string(reinterpret_cast<char*>(state)) + " (" + std::to_string(native) + ") " +
             reinterpret_cast<char*>(text);
    return "unknown error";
  }

  std::string error;

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

// A text column of the current row; `null` tells a Null.
std::string Text(SQLHSTMT st, SQLUSMALLINT col, bool* null = nullptr) {
  std::string out;
  char buf[4096];
  SQLLEN ind = 0;
  SQLRETURN rc;
  // SQL_SUCCESS_WITH_INFO means the buffer was too small and more is to come; SQL_SUCCESS marks
  // the last piece.
  while ((rc = SQLGetData(st, col, SQL_C_CHAR, buf, sizeof buf, &ind)) == SQL_SUCCESS_WITH_INFO ||
         rc == SQL_SUCCESS) {
    if (ind == SQL_NULL_DATA) {
      if (null) *null = true;
      return out;
    }
    // The indicator gives the length still to be read, not the length put in the buffer, and one
    // byte goes to the terminator. A value of 5000 characters arrives as 4095 (indicator 5000) and
    // then 905 (indicator 905).
    size_t got = ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof buf) ? sizeof buf - 1 : size_t(ind);
    out.append(buf, got);
    if (rc == SQL_SUCCESS) break;
  }
  if (null) *null = false;
  return out;
}

std::string Bracket(const std::string& name) { return "[" + name + "]"; }

// The tables of a kind ("TABLE", "SYSTEM TABLE") of the database.
bool Tables(Db& db, const char* kind, std::vector<std::string>& out) {
  SQLHSTMT st = db.Stmt();
  bool ok = SQL_SUCCEEDED(SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, (SQLCHAR*)kind, SQL_NTS)) ||
            db.Fail(st, "the list of tables");
  while (ok && SQL_SUCCEEDED(SQLFetch(st))) out.push_back(Text(st, 3));
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  return ok;
}

// A table that does not exist gives an empty list and still returns true; Copy relies on this to
// skip the driver's own tables when the source lacks them.
bool Columns(Db& db, const std::string& table, std::vector<Column>& out) {
  SQLHSTMT st = db.Stmt();
  bool ok = SQL_SUCCEEDED(SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)table.c_str(), SQL_NTS, nullptr, 0)) ||
            db.Fail(st, "the columns of " + table);
  while (ok && SQL_SUCCEEDED(SQLFetch(st))) {
    Column c;
    c.name = Text(st, 4);
    c.type = Text(st, 6);
    c.size = std::atol(Text(st, 7).c_str());
    // Column 11 is NULLABLE, where 0 means no Nulls; 1 (nullable) and 2 (unknown) both leave the
    // column not required.
    c.required = Text(st, 11) == "0";
    out.push_back(c);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  return ok;
}

// The primary key's name and columns in key order; an empty list when the table has none.
bool PrimaryKey(Db& db, const std::string& table, std::string& name, std::vector<std::string>& cols) {
  SQLHSTMT st = db.Stmt();
  bool ok = SQL_SUCCEEDED(SQLPrimaryKeys(st, nullptr, 0, nullptr, 0, (SQLCHAR*)table.c_str(), SQL_NTS)) ||
            db.Fail(st, "the primary key of " + table);
  std::vector<std::pair<int, std::string>> keyed;
  while (ok && SQL_SUCCEEDED(SQLFetch(st))) {
    // Read into a variable first because the evaluation order of function arguments is not fixed,
    // and a driver may insist that SQLGetData takes columns in ascending order.
    std::string col = Text(st, 4);
    keyed.emplace_back(std::atoi(Text(st, 5).c_str()), col);
    name = Text(st, 6);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  // Sorts by the numeric key position, so 10 comes after 2, and a key on (b, a) is not turned into
  // (a, b).
  std::sort(keyed.begin(), keyed.end());
  for (const auto& k : keyed) cols.push_back(k.second);
  return ok;
}

// The Access definition of a column of the type the catalogue reported.
std::string Definition(const Column& c) {
  std::string type = c.type;
  // Only text types carry a length; without a usable one the column gets 255. A required VARCHAR
  // of size 20 named NAMENODE gives [NAMENODE] VARCHAR(20) NOT NULL.
  if (type == "VARCHAR" || type == "CHAR") type = "VARCHAR(" + std::to_string(c.size > 0 ? c.size : 255) + ")";
  return Bracket(c.name) + " " + type + (c.required ? " NOT NULL" : "");
}

// Copies the rows of a table: every value read as text (binary columns as bytes) and written
// through a prepared INSERT.
bool CopyRows(Db& from, Db& to, const std::string& table, const std::vector<Column>& cols, long& count) {
  // The same column list serves the SELECT and the INSERT, so result column i + 1 always matches
  // parameter i + 1. Columns a and b give the list [a], [b] and the marks ?, ?.
  std::string list, marks;
  for (const Column& c : cols) {
    list += (list.empty() ? "" : ", ") + Bracket(c.name);
    marks += marks.empty() ? "?" : ", ?";
  }
  SQLHSTMT in = from.Stmt(), out = to.Stmt();
  std::string select = "SELECT " + list + " FROM " + Bracket(table);
  std::string insert = "INSERT INTO " + Bracket(table) + " (" + list + ") VALUES (" + marks + ")";
  bool ok = (SQL_SUCCEEDED(SQLExecDirect(in, (SQLCHAR*)select.c_str(), SQL_NTS)) || from.Fail(in, select)) &&
            (SQL_SUCCEEDED(SQLPrepare(out, (SQLCHAR*)insert.c_str(), SQL_NTS)) || to.Fail(out, insert));
  // Bound parameters are read through pointers when SQLExecute runs, so the values and indicators
  // must outlive the column loop and these vectors must not be resized.
  std::vector<std::string> values(cols.size());
  std::vector<SQLLEN> inds(cols.size());
  while (ok) {
    SQLRETURN rc = SQLFetch(in);
    if (rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(rc)) {
      ok = from.Fail(in, select);
      break;
    }
    for (size_t i = 0; i < cols.size(); ++i) {
      bool binary = cols[i].type == "LONGBINARY";
      SQLUSMALLINT col = SQLUSMALLINT(i + 1);
      values[i].clear();
      inds[i] = 0;
      char buf[4096];
      SQLLEN ind = 0;
      SQLRETURN r;
      while ((r = SQLGetData(in, col, binary ? SQL_C_BINARY : SQL_C_CHAR, buf, sizeof buf, &ind)) == SQL_SUCCESS ||
             r == SQL_SUCCESS_WITH_INFO) {
        // Leaves the value empty; the indicator, checked after the loop, is what tells a Null from
        // an empty string.
        if (ind == SQL_NULL_DATA) break;
        // Text pieces lose one byte to the terminator, binary pieces use the whole buffer.
        size_t room = binary ? sizeof buf : sizeof buf - 1;
        values[i].append(buf, ind == SQL_NO_TOTAL || size_t(ind) > room ? room : size_t(ind));
        if (r == SQL_SUCCESS) break;
      }
      inds[i] = ind == SQL_NULL_DATA ? SQL_NULL_DATA : SQLLEN(values[i].size());
      // Bound again for each row because the string may have moved its data as it grew. The extra
      // one keeps the declared size above zero for an empty value.
      SQLBindParameter(out, col, SQL_PARAM_INPUT, binary ? SQL_C_BINARY : SQL_C_CHAR,
                       binary ? SQL_LONGVARBINARY : SQL_VARCHAR, values[i].size() + 1, 0,
                       const_cast<char*>(values[i].data()), SQLLEN(values[i].size()), &inds[i]);
    }
    rc = SQLExecute(out);
    if (!SQL_SUCCEEDED(rc)) ok = to.Fail(out, "a row of " + table);
    ++count;
  }
  SQLFreeHandle(SQL_HANDLE_STMT, in);
  SQLFreeHandle(SQL_HANDLE_STMT, out);
  return ok;
}

// Fails with the message left in the Db whose call went wrong; ending the transaction is left to
// the caller.
bool Copy(Db& from, Db& to) {
  std::vector<std::string> tables, there;
  if (!Tables(from, "TABLE", tables) || !Tables(to, "TABLE", there)) return false;
  // Names are compared without regard to case, so Node in the source clashes with node in the
  // target.
  for (const std::string& t : tables)
    for (const std::string& u : there)
      if (strcasecmp(t.c_str(), u.c_str()) == 0) {
        to.error = "the target already has a table " + u;
        return false;
      }
  if (!to.Manual()) return false;
  for (const std::string& table : tables) {
    std::vector<Column> cols;
    std::string keyName;
    std::vector<std::string> key;
    if (!Columns(from, table, cols) || !PrimaryKey(from, table, keyName, key)) return false;
    std::string create = "CREATE TABLE " + Bracket(table) + " (";
    for (size_t i = 0; i < cols.size(); ++i) create += (i ? ", " : "") + Definition(cols[i]);
    if (!key.empty()) {
      // A key whose name the catalogue does not report is called PrimaryKey. A key on a and b ends
      // the statement with CONSTRAINT [PrimaryKey] PRIMARY KEY ([a], [b])).
      create += ", CONSTRAINT " + Bracket(keyName.empty() ? "PrimaryKey" : keyName) + " PRIMARY KEY (";
      for (size_t i = 0; i < key.size(); ++i) create += (i ? ", " : "") + Bracket(key[i]);
      create += ")";
    }
    create += ")";
    long count = 0;
    if (!to.Exec(create) || !CopyRows(from, to, table, cols, count)) return false;
    // Printed before the commit, so these lines alone do not show that the copy was kept; the exit
    // code does.
    std::printf("%s: %ld rows\n", table.c_str(), count);
  }
  // The stored queries and links: the rows of the driver's own tables, which the target turns into
  // its views when it is opened next.
  for (const char* own : {"jet_query", "jet_link"}) {
    std::vector<Column> cols;
    if (!Columns(from, own, cols)) return false;
    if (cols.empty()) continue;
    long count = 0;
    // The target's own rows are cleared first, so that it ends up with just the source's queries
    // and links.
    if (!to.Exec(std::string("DELETE FROM ") + own) || !CopyRows(from, to, own, cols, count)) return false;
  }
  return true;
}

}  // namespace

// Exits with 2 for wrong usage, 1 for a failed open, copy or commit, and 0 only once the target
// has committed.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ulmcopydb FROM TO\n  FROM, TO: data source names or connection strings of databases "
                         "of the Access-compatible driver (files or PostgreSQL)\n");
    return 2;
  }
  Db from, to;
  if (!from.Open(argv[1])) {
    std::fprintf(stderr, "ulmcopydb: cannot open %s: %s\n", argv[1], from.error.c_str());
    return 1;
  }
  if (!to.Open(argv[2])) {
    std::fprintf(stderr, "ulmcopydb: cannot open %s: %s\n", argv[2], to.error.c_str());
    return 1;
  }
  if (!Copy(from, to)) {
    // Rolls back before the connections close, since a disconnect is refused while a transaction
    // is open.
    to.End(false);
    // Both messages are printed because the failure may have been recorded on either side.
    std::fprintf(stderr, "ulmcopydb: nothing copied: %s%s\n", from.error.c_str(), to.error.c_str());
    return 1;
  }
  if (!to.End(true)) {
    std::fprintf(stderr, "ulmcopydb: the copy could not be committed\n");
    return 1;
  }
  return 0;
}
