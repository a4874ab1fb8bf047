// One ODBC connection over the process-wide environment.
#include "db/CDatabase.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "db/CRecordset.h"
#include "db/KeptStatements.h"

// Opens an ODBC connection from a data-source name or connect text, asks the driver how it quotes
// and folds names, then runs statements and transactions on it. m_hdbc is the shared state that
// tells whether the connection is open, and a failed connect sets it back to null. What is learned
// at opening steers updates, transactions and the rewriting of bracketed names. Recordsets listed
// through Attach are closed by Close before the handle goes. ODBC failures that are reported leave
// as a thrown CDBException.
SQLHENV AfxGetHENV() {
  // The static is initialised once, even when several threads arrive together. The version must be
  // set before a connection handle can be allocated on the environment. After a failed allocation
  // the static keeps the null handle, which OpenEx tests for.
  static SQLHENV henv = [] {
    SQLHENV h = SQL_NULL_HENV;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
      SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return h;
  }();
  return henv;
}

namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::char_traits<char>::length(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The connect text as the driver manager takes it: without the "ODBC;" prefix of the system's
// texts, and without a "DSN=ODBC;" wrapper that arises when a full connect text is handed on as a
// data-source name.
std::string NormalizeConnect(std::string s) {
  // The prefixes can be nested, so stripping repeats until neither is left:
  // "DSN=ODBC;ODBC;DSN=Plant" loses 9 characters, then 5, and ends as "DSN=Plant".
  for (;;) {
    if (StartsWithNoCase(s, "ODBC;")) {
      s.erase(0, 5);
    } else if (StartsWithNoCase(s, "DSN=ODBC;")) {
      s.erase(0, 9);
    } else {
      break;
    }
  }
  return s;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDatabase, CObject)

CDatabase::CDatabase()
    : m_hdbc(SQL_NULL_HDBC),
      m_bUpdatable(FALSE),
      m_bTransactions(FALSE),
      m_bInTransaction(FALSE),
      m_dwLoginTimeout(15),
      m_dwQueryTimeout(15) {}

// In a destructor the virtual call reaches CDatabase's own Close, not an override in a derived
// class.
CDatabase::~CDatabase() {
  Close();
}

BOOL CDatabase::Open(LPCTSTR lpszDSN, BOOL bExclusive, BOOL bReadOnly, LPCTSTR lpszConnect,
                     BOOL bUseCursorLib) {
  std::string dsn = lpszDSN ? lpszDSN : "";
  std::string connect = NormalizeConnect(lpszConnect ? lpszConnect : "");
  if (dsn.find('=') != std::string::npos) {
    // A connect text given in place of the name.
    std::string given = NormalizeConnect(dsn);
    // The text given as the name goes first, because ODBC uses the first occurrence of a repeated
    // keyword. "DSN=Plant" with "ODBC;UID=a" gives "DSN=Plant;UID=a".
    connect = connect.empty() ? given : given + (given.empty() || given.back() == ';' ? "" : ";") + connect;
  } else if (!dsn.empty()) {
    // The default "ODBC;" has been normalised to nothing by now, so the name "Plant" alone gives
    // "DSN=Plant;".
    connect = "DSN=" + dsn + ";" + connect;
  }
  DWORD options = noOdbcDialog;
  if (bExclusive) options |= openExclusive;
  if (bReadOnly) options |= openReadOnly;
  if (bUseCursorLib) options |= useCursorLib;
  return OpenEx(connect.c_str(), options);
}

BOOL CDatabase::OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions) {
  if (IsOpen()) Close();
  std::string connect = NormalizeConnect(lpszConnectString ? lpszConnectString : "");
  SQLHENV henv = AfxGetHENV();
  if (henv == SQL_NULL_HENV)
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_CONNECT_FAIL, "HY001", "No ODBC environment");
  SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_DBC, henv, &m_hdbc);
  if (!SQL_SUCCEEDED(rc)) {
    m_hdbc = SQL_NULL_HDBC;
    AfxThrowDBException(rc, this, SQL_NULL_HSTMT);
  }
  // The login timeout must be set before connecting to have an effect. A value of -1 leaves the
  // driver's own default in place.
  if (m_dwLoginTimeout != static_cast<DWORD>(-1))
    SQLSetConnectAttr(m_hdbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(m_dwLoginTimeout)), 0);
  if (dwOptions & openReadOnly)
    SQLSetConnectAttr(m_hdbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
  // The framework keeps its own copy of the rows of a scrollable recordset, so the driver manager's
  // cursor library is never needed; the option is accepted and has no further effect.

  SQLCHAR out[2048] = {0};
  SQLSMALLINT outLen = 0;
  // Without a window and with SQL_DRIVER_NOPROMPT no dialog can appear, so the text must hold all
  // that the driver needs. The completed text comes back in out.
  rc = SQLDriverConnect(m_hdbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, out, sizeof out,
                        &outLen, SQL_DRIVER_NOPROMPT);
  if (rc == SQL_NO_DATA) {
    SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = SQL_NULL_HDBC;
    return FALSE;
  }
  if (!SQL_SUCCEEDED(rc)) {
    auto* e = new CDBException(rc);
    // The diagnostic records belong to the connection handle and vanish with it, so they are read
    // before it is freed. m_hdbc is then nulled so that IsOpen is false when the caller catches
    // the exception.
    e->BuildErrorString(henv, m_hdbc, SQL_NULL_HSTMT);
    SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = SQL_NULL_HDBC;
    throw e;
  }
  // NormalizeConnect strips the "ODBC;" again, so this text can be handed back to Open or OpenEx.
  m_strConnect = CString("ODBC;") + reinterpret_cast<const char*>(out);
  // The remembered table types may come from another database.
  m_tableTypes.clear();
  ReadDriverInfo();
  // This has to follow ReadDriverInfo, which starts by setting m_bUpdatable to TRUE.
  if (dwOptions & openReadOnly) m_bUpdatable = FALSE;
  return TRUE;
}

void CDatabase::ReadDriverInfo() {
  char buf[256];
  SQLSMALLINT len = 0;
  m_strQuote = "";
  if (SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_IDENTIFIER_QUOTE_CHAR, buf, sizeof buf, &len))) {
    std::string q(buf);
    // ODBC drivers answer with a single blank when they have no identifier quote. It is kept as an
    // empty text, for which QuoteName returns the bare name.
    if (q != " ") m_strQuote = q.c_str();
  }
  m_strDBMSName = "";
  if (SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_DBMS_NAME, buf, sizeof buf, &len))) m_strDBMSName = buf;
  // Drivers of the standard's quoting that fold unquoted names. SQLite (mixed case, brackets
  // taken) and our Access-compatible driver (brackets are its own quotes) keep the text as written.
  m_cFoldNames = 0;
  // Mixed is the starting value, and only the plain lower and upper answers lead to folding.
  SQLUSMALLINT idCase = SQL_IC_MIXED;
  if (m_strQuote == "\"" &&
      SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_IDENTIFIER_CASE, &idCase, sizeof idCase, nullptr)))
    m_cFoldNames = idCase == SQL_IC_LOWER ? 'L' : idCase == SQL_IC_UPPER ? 'U' : 0;
  SQLUSMALLINT txn = SQL_TC_NONE;
  m_bTransactions =
      SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_TXN_CAPABLE, &txn, sizeof txn, nullptr)) && txn != SQL_TC_NONE;
  m_bUpdatable = TRUE;
  if (SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_DATA_SOURCE_READ_ONLY, buf, sizeof buf, &len)) && buf[0] == 'Y')
    m_bUpdatable = FALSE;
  SQLUINTEGER mode = SQL_MODE_READ_WRITE;
  if (SQL_SUCCEEDED(SQLGetConnectAttr(m_hdbc, SQL_ATTR_ACCESS_MODE, &mode, 0, nullptr)) &&
      mode == SQL_MODE_READ_ONLY)
    m_bUpdatable = FALSE;
}

void CDatabase::Close() {
  // Recordsets on the connection lose their statements first.
  std::vector<CRecordset*> open = m_recordsets;
  // The loop runs over a copy of the list, so a recordset may detach itself while it closes
  // without disturbing the iteration.
  for (CRecordset* prs : open) prs->Close();
  if (m_hdbc == SQL_NULL_HDBC) return;
  // SQLDisconnect is refused while a transaction is open, so uncommitted work is rolled back
  // first.
  if (m_bInTransaction) {
    SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
    m_bInTransaction = FALSE;
  }
  // Kept statements are looked up by the connection handle, so they are dropped while it is still
  // valid.
  AfxForgetKeptStatements(m_hdbc);
  SQLDisconnect(m_hdbc);
  SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
  m_hdbc = SQL_NULL_HDBC;
  m_strConnect.Empty();
}

std::string CDatabase::TableType(const std::string& name) {
  // The answer is remembered under the name as passed in, an empty one included, until the next
  // successful OpenEx.
  auto it = m_tableTypes.find(name);
  if (it != m_tableTypes.end()) return it->second;
  std::string type;
  SQLHSTMT h = SQL_NULL_HSTMT;
  if (IsOpen() && SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &h))) {
    std::string n = CatalogName(name);
    if (SQL_SUCCEEDED(SQLTables(h, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(n.data()), SQL_NTS,
                                nullptr, 0))) {
      // The name is a search pattern ('_' matches any character): take the row that names it.
      auto upper = [](std::string v) {
        for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return v;
      };
      while (SQL_SUCCEEDED(SQLFetch(h))) {
        char table[512] = {0}, buf[128] = {0};
        SQLLEN ind1 = 0, ind2 = 0;
        // Column 3 of the SQLTables result is the table name and column 4 its type. They are read
        // in ascending order, as some drivers demand of SQLGetData.
        if (!SQL_SUCCEEDED(SQLGetData(h, 3, SQL_C_CHAR, table, sizeof table, &ind1)) || ind1 == SQL_NULL_DATA)
          continue;
        // As a pattern "A_B" also finds "AXB", which is skipped here. Case is ignored because the
        // catalogue may hold the name folded.
        if (upper(table) != upper(name)) continue;
        if (SQL_SUCCEEDED(SQLGetData(h, 4, SQL_C_CHAR, buf, sizeof buf, &ind2)) && ind2 != SQL_NULL_DATA)
          type = buf;
        break;
      }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, h);
  }
  m_tableTypes[name] = type;
  return type;
}

// The list holds plain pointers that it does not own. Attaching the same recordset twice leaves
// one entry, so Close meets it once.
void CDatabase::Attach(CRecordset* prs) {
  if (std::find(m_recordsets.begin(), m_recordsets.end(), prs) == m_recordsets.end())
    m_recordsets.push_back(prs);
}

void CDatabase::Detach(CRecordset* prs) {
  m_recordsets.erase(std::remove(m_recordsets.begin(), m_recordsets.end(), prs), m_recordsets.end());
}

void CDatabase::ThrowDBException(RETCODE nRetCode) {
  AfxThrowDBException(nRetCode, this, SQL_NULL_HSTMT);
}

void CDatabase::ThrowDBException(RETCODE nRetCode, SQLHSTMT hstmt) {
  AfxThrowDBException(nRetCode, this, hstmt);
}

// Codes other than these three throw, SQL_INVALID_HANDLE among them.
void CDatabase::Check(RETCODE nRetCode, SQLHSTMT hstmt) {
  if (nRetCode == SQL_SUCCESS || nRetCode == SQL_SUCCESS_WITH_INFO || nRetCode == SQL_NO_DATA) return;
  if (hstmt == SQL_NULL_HSTMT)
    ThrowDBException(nRetCode);
  else
    ThrowDBException(nRetCode, hstmt);
}

// As with the login timeout, -1 means that the attribute is not touched.
void CDatabase::OnSetOptions(SQLHSTMT hstmt) {
  if (m_dwQueryTimeout != static_cast<DWORD>(-1))
    SQLSetStmtAttr(hstmt, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(m_dwQueryTimeout)), 0);
}

void CDatabase::ExecuteSQL(LPCTSTR lpszSQL) {
  if (!IsOpen())
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_CONNECT_FAIL, "08003", "The database is not open");
  SQLHSTMT hstmt = SQL_NULL_HSTMT;
  SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &hstmt);
  if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc);
  OnSetOptions(hstmt);
  std::string sql = NativeSQL(lpszSQL ? lpszSQL : "");
  if (AfxIsDefinition(sql)) AfxForgetKeptStatements(m_hdbc);
  rc = SQLExecDirect(hstmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
  bool first = true;
  // A batch reports the failure of a later statement only when SQLMoreResults reaches it, so the
  // results are drained. The normal end is SQL_NO_DATA, which SQLExecDirect itself may also return
  // for an update or delete that touches no row.
  while (SQL_SUCCEEDED(rc)) {
    rc = SQLMoreResults(hstmt);
    first = false;
  }
  if (rc == SQL_ERROR && !first) {
    // A driver without further results to give may not know SQLMoreResults at all.
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    // IM001 means that the driver does not support the function. It is forgiven only after the
    // statement itself has succeeded, which is what first being false shows.
    if (SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, hstmt, 1, state, &native, nullptr, 0, &len)) &&
        std::string(reinterpret_cast<char*>(state)) == "IM001")
      rc = SQL_NO_DATA;
  }
  if (rc != SQL_NO_DATA) {
    auto* e = new CDBException(rc);
    // Reading a record with SQLGetDiagRec does not remove it, so the exception still gets the full
    // set before the statement is freed.
    e->BuildErrorString(AfxGetHENV(), m_hdbc, hstmt);
    SQLFreeHandle(SQL_HANDLE_STMT, hstmt);
    throw e;
  }
  SQLFreeHandle(SQL_HANDLE_STMT, hstmt);
}

// Transactions do not nest: a second call returns FALSE and leaves the first one running. With
// autocommit off, ODBC starts the transaction itself at the next statement.
BOOL CDatabase::BeginTrans() {
  if (!IsOpen() || !m_bTransactions || m_bInTransaction) return FALSE;
  SQLRETURN rc =
      SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  Check(rc);
  m_bInTransaction = TRUE;
  return TRUE;
}

BOOL CDatabase::CommitTrans() {
  if (!IsOpen() || !m_bInTransaction) return FALSE;
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_COMMIT);
  // After a failed commit m_bInTransaction stays TRUE, so the caller can still call Rollback, and
  // Close would roll back too.
  if (!SQL_SUCCEEDED(rc)) {
    AfxForgetKeptStatements(m_hdbc);
    ThrowDBException(rc);
  }
  // The flag is cleared before autocommit is restored, because Check may throw although the work
  // is already committed.
  m_bInTransaction = FALSE;
  Check(SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0));
  return TRUE;
}

BOOL CDatabase::Rollback() {
  if (!IsOpen() || !m_bInTransaction) return FALSE;
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
  m_bInTransaction = FALSE;
  AfxForgetKeptStatements(m_hdbc);
  if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc);
  Check(SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0));
  return TRUE;
}

CString CDatabase::GetDatabaseName() const {
  if (!IsOpen()) return CString();
  char buf[1024] = {0};
  SQLSMALLINT len = 0;
  // An empty name counts as no answer and leads on to the data-source name.
  if (SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_DATABASE_NAME, buf, sizeof buf, &len)) && buf[0])
    return CString(buf);
  if (SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_DATA_SOURCE_NAME, buf, sizeof buf, &len))) return CString(buf);
  return CString();
}

std::string CDatabase::CatalogName(const std::string& strName) const {
  std::string name = strName;
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
    // Blanks that line up the names of a statement ("[MetaTable  ]") are no part of the name.
    size_t b = name.find_first_not_of(' ', 1), e = name.find_last_not_of(' ', name.size() - 2);
    // For "[MetaTable  ]" b is 1 and e is 9, which yields the 9 characters of "MetaTable". With
    // nothing but blanks inside, b passes e and the name is empty.
    name = b > e || b == std::string::npos ? std::string() : name.substr(b, e + 1 - b);
  }
  if (m_cFoldNames) {
    // Only the letters A to Z are folded; digits, underscores and bytes outside ASCII stay as they
    // are.
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z' && m_cFoldNames == 'L')
        c = static_cast<char>(c - 'A' + 'a');
      else if (c >= 'a' && c <= 'z' && m_cFoldNames == 'U')
        c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return name;
}

std::string CDatabase::NativeSQL(const std::string& sql) const {
  if (!m_cFoldNames) return sql;
  std::string out;
  out.reserve(sql.size() + 8);
  size_t i = 0;
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      // A string literal or a quoted name, its doubled quotes included, goes through unchanged.
      size_t j = i + 1;
      while (j < sql.size()) {
        if (sql[j] == c) {
          if (j + 1 < sql.size() && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // An unclosed quote takes the rest of the statement with it, unchanged.
      size_t end = j < sql.size() ? j + 1 : sql.size();
      out.append(sql, i, end - i);
      i = end;
    } else if ((c == '-' || c == '/') && i + 1 < sql.size() && sql[i + 1] == (c == '-' ? '-' : '*')) {
      // Comments go through unchanged, quotes and brackets in them included.
      size_t j = c == '-' ? sql.find('\n', i) : sql.find("*/", i + 2);
      size_t end = j == std::string::npos ? sql.size() : (c == '-' ? j : j + 2);
      out.append(sql, i, end - i);
      i = end;
    } else if (c == '[') {
      size_t j = sql.find(']', i + 1);
      if (j == std::string::npos) {
        out.append(sql, i, std::string::npos);
        break;
      }
      // The brackets are passed along for CatalogName to strip. With 'L', [NUMNODE] comes out as
      // "numnode" in double quotes.
      out += QuoteName(sql.substr(i, j + 1 - i).c_str()).str();
      i = j + 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

CString CDatabase::QuoteName(const CString& strName) const {
  std::string name = CatalogName(strName.str());
  std::string q = m_strQuote.str();
  if (q.empty()) return CString(name);
  std::string out = q;
  for (char c : name) {
    out += c;
    // A quote inside the name is doubled so that it does not end the name early: a"b becomes
    // "a""b".
    if (q.size() == 1 && c == q[0]) out += c;
  }
  out += q;
  return CString(out);
}
