/*
 * Wraps the ODBC catalogue functions as forward-only cursors. A constructor stores its filters and
 * calls CommonInit; Open then allocates a statement, lets the derived GetFunction run the query,
 * binds the result columns and fetches the first row. Callers therefore test IsEOF before they
 * read, and call MoveNext at the end of each pass. Every fetch fills the bound buffers, which
 * MapValues copies into the public members. CTables chains several queries behind one cursor,
 * while CQueryInfo opens other cursors inside its own GetFunction and leaves its result in arrays.
 */
#include "tolvar/OdbcApi.h"

#include "db/CDatabase.h"
#include "db/Odbc.h"

#include <deque>
#include <string>

#include "core/MessageBox.h"
#include "tolvar/DbmsInfo.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"

// The driver writes length indicators through a cast to SQLLEN*. Where long had 4 bytes and SQLLEN
// 8, each write would spill into the neighbouring indicator, so such a build stops here.
static_assert(sizeof(long) == sizeof(SQLLEN), "indicator buffers are SQLLEN");

namespace {

// How the connection of the cursor being opened keeps unquoted names ('L' lower case, 'U' upper
// case, 0 as written): the catalogue functions of such a driver match names exactly, so the
// system's names, written in any case, are folded to the driver's case first.
thread_local char t_fold = 0;
// Owns the folded copies while the driver reads them. One call may take several filters, and
// push_back on a deque leaves earlier elements in place, so pointers already handed out stay
// valid.
thread_local std::deque<std::string> t_folded;

// Folding applies only when both queries succeed and the quote is the standard double quote. A
// driver that reports SQL_IC_UPPER then gives 'U'; mixed or case-sensitive names give 0.
char FoldMode(void* hdbc) {
  char quote[8] = {0};
  SQLSMALLINT len = 0;
  SQLUSMALLINT idCase = SQL_IC_MIXED;
  if (!SQL_SUCCEEDED(SQLGetInfo(static_cast<SQLHDBC>(hdbc), SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &len)) ||
      std::string(quote) != "\"" ||
      !SQL_SUCCEEDED(SQLGetInfo(static_cast<SQLHDBC>(hdbc), SQL_IDENTIFIER_CASE, &idCase, sizeof idCase, nullptr)))
    return 0;
  return idCase == SQL_IC_LOWER ? 'L' : idCase == SQL_IC_UPPER ? 'U' : 0;
}

// The result points into the caller's string or into t_folded, so it must not be used after the
// next Open on this thread, which clears t_folded. Only ASCII letters change: with 'U', "Orders"
// becomes "ORDERS".
SQLCHAR* Filter(const CString& s) {
  if (!t_fold || s.IsEmpty()) return reinterpret_cast<SQLCHAR*>(PStr(s));
  std::string v = s.str();
  for (char& c : v) {
    if (t_fold == 'L' && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (t_fold == 'U' && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  t_folded.push_back(std::move(v));
  return reinterpret_cast<SQLCHAR*>(t_folded.back().data());
}
SQLSMALLINT FilterLen(const CString& s) { return s.IsEmpty() ? 0 : SQL_NTS; }

}  // namespace

// --- COdbcApi ---------------------------------------------------------------------------------

COdbcApi::~COdbcApi() { Close(); }

// The order matters: GetFunction reads m_nDBMS and the owner filter, so both are set before Open.
// Pass open as false when the constructor still has choices to make that depend on m_nDBMS.
void COdbcApi::CommonInit(void* hdbc, bool open) {
  m_bEOF = true;
  MapValues(true);
  m_hdbc = hdbc;
  m_nDBMS = GetDBMSType(hdbc);
  // This narrows only the queries that pass m_strOwnerFilter on. CIndexes, CForeignKeys and the
  // synonym query of CTables do not use it.
  if (m_nDBMS == 2 && m_strOwnerFilter.IsEmpty()) m_strOwnerFilter = "dbo";
  if (open) Open();
}

// Returns true only when a first row has been fetched, so an empty result and a failed query both
// give false. m_hstmt is overwritten, hence an earlier statement has to be closed before this is
// called again.
bool COdbcApi::Open() {
  SQLHSTMT h = SQL_NULL_HSTMT;
  if (SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(m_hdbc), &h) != SQL_SUCCESS) {
    m_bEOF = true;
    return false;
  }
  m_hstmt = h;
  t_fold = FoldMode(m_hdbc);
  t_folded.clear();
  // Filter folds names only during this call. A cursor opened inside GetFunction runs its own
  // Open, which clears t_folded and leaves t_fold at 0, so a GetFunction must not keep a Filter
  // result across such a nested cursor.
  short rc = GetFunction();
  t_fold = 0;
  if (rc == SQL_SUCCESS) {
    BindColumns();
    return MoveNext();
  }
  m_bEOF = true;
  CString text = "COdbcApi::GetFunction() failed (" + str(rc, 0, 0) + ", SQLSTATE=" + SQLError(m_hstmt) + ")\n";
  // SQL_NO_DATA stays silent because CQueryInfo returns it for a name that is neither a table nor
  // a procedure. Only SQL_ERROR interrupts the user; other codes are just traced.
  if (rc != SQL_NO_DATA) TRACELONG(text);
  if (rc == SQL_ERROR) AfxMessageBox(text, MB_OK);
  return false;
}

// Without a statement the cursor simply reports its end. MapValues is skipped at the end of the
// data, so the members keep the values of the last row.
bool COdbcApi::MoveNext() {
  if (!m_hstmt || SQLFetch(static_cast<SQLHSTMT>(m_hstmt)) != SQL_SUCCESS) {
    m_bEOF = true;
    return false;
  }
  m_bEOF = false;
  MapValues(false);
  return true;
}

// Freeing the statement also drops its column bindings. Clearing the handle makes a second call,
// such as the one from the destructor, do nothing.
void COdbcApi::Close() {
  if (!m_hstmt) return;
  if (SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(m_hstmt)) != SQL_SUCCESS)
    TRACELONG("COdbcApi::~COdbcApi(): retcode != SQL_SUCCESS\n");
  m_hstmt = nullptr;
}

// Character buffers need at least 255 bytes; for fixed-size types the driver ignores the length.
// The indicator is indexed by the column number itself, so m_ind must reach index 13, the highest
// column bound here.
short COdbcApi::SQLBindCol(int column, int cType, void* buffer) {
  return ::SQLBindCol(static_cast<SQLHSTMT>(m_hstmt), static_cast<SQLUSMALLINT>(column), static_cast<SQLSMALLINT>(cType),
                      buffer, 255, reinterpret_cast<SQLLEN*>(&m_ind[column]));
}

// For a NULL the driver leaves the buffer untouched, so without this test the text of an earlier
// row would show up again.
CString COdbcApi::Text(int column, const char* buffer) const {
  if (m_ind[column] == SQL_NULL_DATA) return CString();
  return CString(buffer);
}

// --- CTables -----------------------------------------------------------------------------------

CTables::CTables(void* hdbc, CString name, CString types) {
  // The query waits for the Open at the end, because the flags and the first phase depend on
  // m_nDBMS, which is set here.
  CommonInit(hdbc, false);
  name.TrimRight();
  m_strNameFilter = name;
  m_strTypeFilter = types;
  m_bTables = true;
  m_bSynonyms = m_bProcedures = (m_nDBMS == 2);
  if (!m_strTypeFilter.IsEmpty()) {
    m_strTypeFilter.MakeUpper();
    m_bProcedures = m_bProcedures && m_strTypeFilter.Find("PROCEDURE") >= 0;
    m_bSynonyms = m_bSynonyms && m_strTypeFilter.Find("SYNONYM") >= 0;
    // With m_nDBMS 1 synonyms come from SQLTables in phase 1; with 2 they have a query of their
    // own in phase 2.
    m_bTables = m_strTypeFilter.Find("TABLE") >= 0 || m_strTypeFilter.Find("VIEW") >= 0 ||
                (m_nDBMS == 1 && m_strTypeFilter.Find("SYNONYM") >= 0);
    // Starts at the first query that is wanted. With m_nDBMS 2 the filter "SYNONYM" starts at 2
    // and "PROCEDURE" at 3, so SQLTables is never asked for types it should not list.
    m_nPhase = m_bTables ? 1 : m_bSynonyms ? 2 : m_bProcedures ? 3 : 1;
  }
  Open();
}

short CTables::GetFunction() {
  SQLHSTMT h = static_cast<SQLHSTMT>(m_hstmt);
  switch (m_nPhase) {
    case 1:
      return SQLTables(h, Filter(m_strQualifierFilter), FilterLen(m_strQualifierFilter), Filter(m_strOwnerFilter),
                       FilterLen(m_strOwnerFilter), Filter(m_strNameFilter), FilterLen(m_strNameFilter),
                       Filter(m_strTypeFilter), FilterLen(m_strTypeFilter));
    // The select list repeats the column order of SQLTables (qualifier, owner, name, type,
    // remarks), so the same bindings serve both queries.
    case 2: {
      // The synonyms of the base; the name is a bound parameter, never part of the text.
      CString sql = "SELECT '', '', name, 'SYNONYM', '' FROM sys.all_objects WHERE type='SN'";
      if (!m_strNameFilter.IsEmpty()) {
        sql += " AND name=?";
        // The driver reads the parameter when the statement executes, not here, so the string must
        // live until then; it belongs to m_strNameFilter or t_folded. The null length pointer
        // marks it as zero-terminated.
        SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 255, 0, Filter(m_strNameFilter), 0, nullptr);
      }
      sql += " ORDER BY name";
      return SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.GetString())), SQL_NTS);
    }
    case 3:
      return SQLProcedures(h, Filter(m_strQualifierFilter), FilterLen(m_strQualifierFilter), Filter(m_strOwnerFilter),
                           FilterLen(m_strOwnerFilter), Filter(m_strNameFilter), FilterLen(m_strNameFilter));
    default:
      return SQL_SUCCESS;
  }
}

void CTables::BindColumns() {
  for (int i = 0; i < 5; ++i) SQLBindCol(i + 1, SQL_C_CHAR, m_buf[i]);
}

void CTables::MapValues(bool reset) {
  if (reset) return;
  m_strQualifier = Text(1, m_buf[0]);
  m_strOwner = Text(2, m_buf[1]);
  m_strName = Text(3, m_buf[2]);
  if (m_nPhase == 1) {
    m_strType = Text(4, m_buf[3]);
  } else if (m_nPhase == 2) {
    m_strType = "SYNONYM";
  } else {
    m_strType = "PROCEDURE";
    // SQL Server appends a group number to procedure names: in "GetOrders;1" the semicolon is at
    // 9, and Left(9) gives "GetOrders".
    int semi = m_strName.Find(';');
    if (semi > 0) m_strName = m_strName.Left(semi);
  }
  m_strRemarks = Text(5, m_buf[4]);
}

// When the current query has no more rows, goes on to the next wanted one. The phase only rises,
// for instance 1, 2, 3, or 1, 3 when synonyms are not wanted, so the chain ends. Close has to come
// before Open, which would otherwise lose the old handle.
bool CTables::MoveNext() {
  bool got = COdbcApi::MoveNext();
  if (got) return true;
  if (m_bSynonyms && m_nPhase < 2) {
    m_nPhase = 2;
    Close();
    return Open();
  }
  if (m_bProcedures && m_nPhase < 3) {
    m_nPhase = 3;
    Close();
    return Open();
  }
  return false;
}

// --- COdbcColumns ------------------------------------------------------------------------------

COdbcColumns::COdbcColumns(void* hdbc, CString table, CString column) {
  // CommonInit runs the query at once, so the filters must be stored before it. The constructors
  // below follow the same order.
  m_strTableFilter = table;
  m_strColumnFilter = column;
  CommonInit(hdbc, true);
}

// The driver takes the table and column names as search patterns, in which '_' and '%' are
// wildcards. A filter such as "A_B" can also return columns of a table "AXB".
short COdbcColumns::GetFunction() {
  return SQLColumns(static_cast<SQLHSTMT>(m_hstmt), Filter(m_strQualifierFilter), FilterLen(m_strQualifierFilter),
                    Filter(m_strOwnerFilter), FilterLen(m_strOwnerFilter), Filter(m_strTableFilter),
                    FilterLen(m_strTableFilter), Filter(m_strColumnFilter), FilterLen(m_strColumnFilter));
}

// The numbers are the result columns of SQLColumns, with 8 and 10 left out. MapValues must test
// the indicator of the same number, not the index of the buffer.
void COdbcColumns::BindColumns() {
  SQLBindCol(1, SQL_C_CHAR, m_buf[0]);
  SQLBindCol(2, SQL_C_CHAR, m_buf[1]);
  SQLBindCol(3, SQL_C_CHAR, m_buf[2]);
  SQLBindCol(4, SQL_C_CHAR, m_buf[3]);
  SQLBindCol(5, SQL_C_SSHORT, &m_dataType);
  SQLBindCol(6, SQL_C_CHAR, m_more[0]);
  SQLBindCol(7, SQL_C_SLONG, &m_columnSize);
  SQLBindCol(9, SQL_C_SLONG, &m_decimalDigits);
  SQLBindCol(11, SQL_C_SSHORT, &m_nullable);
  SQLBindCol(12, SQL_C_CHAR, m_more[1]);
  SQLBindCol(13, SQL_C_CHAR, m_more[2]);
}

void COdbcColumns::MapValues(bool reset) {
  if (reset) {
    m_nDataType = 0;
    m_nDecimalDigits = 0;
    m_nColumnSize = 0;
    return;
  }
  m_strQualifier = Text(1, m_buf[0]);
  m_strOwner = Text(2, m_buf[1]);
  m_strTable = Text(3, m_buf[2]);
  m_strColumn = Text(4, m_buf[3]);
  m_nDataType = m_dataType;
  m_strTypeName = Text(6, m_more[0]);
  // A NULL leaves the number from an earlier row in the buffer, so the indicator decides and NULL
  // becomes 0.
  m_nColumnSize = m_ind[7] == SQL_NULL_DATA ? 0 : m_columnSize;
  m_nDecimalDigits = m_ind[9] == SQL_NULL_DATA ? 0 : m_decimalDigits;
  m_nNullable = static_cast<unsigned short>(m_nullable);
  m_strColRemarks = Text(12, m_more[1]);
  m_strDefault = Text(13, m_more[2]);
}

// --- CIndexes ----------------------------------------------------------------------------------

CIndexes::CIndexes(void* hdbc, CString table) {
  m_strTable = table;
  CommonInit(hdbc, true);
}

short CIndexes::GetFunction() {
  // m_strTable is the filter here but receives the table name of each fetched row in MapValues, so
  // a later Open would search for the name fetched last.
  CString table = m_strTable;
  return SQLStatistics(static_cast<SQLHSTMT>(m_hstmt), Filter(m_strTableQualifier), FilterLen(m_strTableQualifier),
                       Filter(m_strTableOwner), FilterLen(m_strTableOwner), Filter(table), FilterLen(table),
                       SQL_INDEX_ALL, SQL_QUICK);
}

void CIndexes::BindColumns() {
  SQLBindCol(1, SQL_C_CHAR, m_buf[0]);
  SQLBindCol(2, SQL_C_CHAR, m_buf[1]);
  SQLBindCol(3, SQL_C_CHAR, m_buf[2]);
  SQLBindCol(4, SQL_C_SSHORT, &m_nonUnique);
  SQLBindCol(5, SQL_C_CHAR, m_more[0]);
  SQLBindCol(6, SQL_C_CHAR, m_more[1]);
  SQLBindCol(7, SQL_C_SSHORT, &m_type);
  SQLBindCol(8, SQL_C_SSHORT, &m_ordinal);
  SQLBindCol(9, SQL_C_CHAR, m_more[2]);
}

void CIndexes::MapValues(bool reset) {
  if (reset) {
    // Marks that no row has been read yet; a fetched row replaces all three values.
    m_nNonUnique = m_nType = m_nOrdinal = -1;
    return;
  }
  m_strTableQualifier = Text(1, m_buf[0]);
  m_strTableOwner = Text(2, m_buf[1]);
  m_strTable = Text(3, m_buf[2]);
  m_nNonUnique = m_nonUnique;
  m_strIndexQualifier = Text(5, m_more[0]);
  m_strIndexName = Text(6, m_more[1]);
  m_nType = m_type;
  m_nOrdinal = m_ordinal;
  m_strColumn = Text(9, m_more[2]);
}

bool CIndexes::MoveNext() {
  m_type = 0;
  for (;;) {
    if (!COdbcApi::MoveNext()) return false;
    // m_nType has just been copied by MapValues inside the base call, so it belongs to the current
    // row.
    if (m_nType != SQL_TABLE_STAT) return true;  // the table's statistics row is skipped
  }
}

// --- CForeignKeys ------------------------------------------------------------------------------

CForeignKeys::CForeignKeys(void* hdbc, CString pkTable, CString fkTable) {
  m_strPkTableFilter = pkTable;
  m_strFkTableFilter = fkTable;
  CommonInit(hdbc, true);
}

// Given both names, the rows are limited to keys of the second table that refer to the first.
// Qualifiers and owners are not passed.
short CForeignKeys::GetFunction() {
  return SQLForeignKeys(static_cast<SQLHSTMT>(m_hstmt), nullptr, 0, nullptr, 0, Filter(m_strPkTableFilter),
                        FilterLen(m_strPkTableFilter), nullptr, 0, nullptr, 0, Filter(m_strFkTableFilter),
                        FilterLen(m_strFkTableFilter));
}

void CForeignKeys::BindColumns() {
  // Columns 1 to 8 go to m_more[0] to m_more[7]. The key name, column 12, follows in m_more[8], so
  // there the index no longer matches the column number.
  for (int c = 1; c <= 8; ++c) SQLBindCol(c, SQL_C_CHAR, m_more[c - 1]);
  SQLBindCol(9, SQL_C_SSHORT, &m_keySeq);
  SQLBindCol(12, SQL_C_CHAR, m_more[8]);
}

void CForeignKeys::MapValues(bool reset) {
  if (reset) return;
  m_strPkQualifier = Text(1, m_more[0]);
  m_strPkOwner = Text(2, m_more[1]);
  m_strPkTable = Text(3, m_more[2]);
  m_strPkColumn = Text(4, m_more[3]);
  m_strFkQualifier = Text(5, m_more[4]);
  m_strFkOwner = Text(6, m_more[5]);
  m_strFkTable = Text(7, m_more[6]);
  m_strFkColumn = Text(8, m_more[7]);
  // A key over several columns gives one row for each column; this number, counted from 1, is the
  // column's place in the key.
  m_nKeySeq = m_keySeq;
  m_strFkName = Text(12, m_more[8]);
}

// --- CProcedures and CProcColumns --------------------------------------------------------------

CProcedures::CProcedures(void* hdbc, CString name) {
  m_strNameFilter = name;
  CommonInit(hdbc, true);
}

short CProcedures::GetFunction() {
  return SQLProcedures(static_cast<SQLHSTMT>(m_hstmt), Filter(m_strQualifierFilter), FilterLen(m_strQualifierFilter),
                       Filter(m_strOwnerFilter), FilterLen(m_strOwnerFilter), Filter(m_strNameFilter),
                       FilterLen(m_strNameFilter));
}

void CProcedures::BindColumns() {
  for (int i = 0; i < 3; ++i) SQLBindCol(i + 1, SQL_C_CHAR, m_buf[i]);
}

void CProcedures::MapValues(bool reset) {
  if (reset) return;
  m_strQualifier = Text(1, m_buf[0]);
  m_strOwner = Text(2, m_buf[1]);
  m_strName = Text(3, m_buf[2]);
}

CProcColumns::CProcColumns(void* hdbc, CString procedure) {
  m_strNameFilter = procedure;
  CommonInit(hdbc, true);
}

// The null column name asks for every column of the procedure, parameters and result columns
// alike.
short CProcColumns::GetFunction() {
  return SQLProcedureColumns(static_cast<SQLHSTMT>(m_hstmt), Filter(m_strQualifierFilter),
                             FilterLen(m_strQualifierFilter), Filter(m_strOwnerFilter), FilterLen(m_strOwnerFilter),
                             Filter(m_strNameFilter), FilterLen(m_strNameFilter), nullptr, 0);
}

void CProcColumns::BindColumns() {
  for (int i = 0; i < 3; ++i) SQLBindCol(i + 1, SQL_C_CHAR, m_buf[i]);
  SQLBindCol(4, SQL_C_CHAR, m_more[0]);
  SQLBindCol(5, SQL_C_SSHORT, &m_kind);
  SQLBindCol(6, SQL_C_SSHORT, &m_dataType);
  SQLBindCol(7, SQL_C_CHAR, m_more[1]);
  SQLBindCol(8, SQL_C_SLONG, &m_size);
}

void CProcColumns::MapValues(bool reset) {
  if (reset) return;
  m_strQualifier = Text(1, m_buf[0]);
  m_strOwner = Text(2, m_buf[1]);
  m_strName = Text(3, m_buf[2]);
  // name, kind, dataType and size are the QUERYCOL part of this cursor, which is why CQueryInfo
  // can hand the cursor itself to AddColumn.
  name = Text(4, m_more[0]);
  kind = m_kind;
  dataType = m_dataType;
  typeName = Text(7, m_more[1]);
  size = m_ind[8] == SQL_NULL_DATA ? 0 : m_size;
}

// --- CQueryInfo --------------------------------------------------------------------------------

CString IdentifierQuote(bool answered, const char* answer) {
  // Without an answer from the driver the standard double quote is assumed, so [Orders] becomes
  // "Orders".
  if (!answered || !answer) return "\"";
  // One character; a blank answer means names are not quoted, and the brackets become blanks.
  return CString(answer).Left(1);
}

CQueryInfo::CQueryInfo(void* hdbc, CString query) {
  m_strQuery = query;
  CommonInit(hdbc, true);
}

void CQueryInfo::AddColumn(bool isColumn, int index, const QUERYCOL* col) {
  if (index < 0 || index >= kMax) return;  // a query with more than 256 is cut
  (isColumn ? m_columns : m_params)[index] = *col;
}

// Describes a table or procedure without running it: looks the name up, builds a SELECT or CALL
// text, prepares it and reads the result columns from the prepared statement. Parameters come from
// the catalogue.
short CQueryInfo::GetFunction() {
  // Frees the statement that Open has just allocated; a new one is allocated once both lookups
  // below are closed. The braces around each lookup end its cursor before the next step.
  Close();
  m_nColumns = m_nParams = 0;
  bool isTable, isProc;
  {
    CTables t(m_hdbc, m_strQuery, "VIEW,TABLE,SYNONYM");
    isTable = !t.IsEOF();
  }
  {
    CProcedures p(m_hdbc, m_strQuery);
    isProc = !p.IsEOF();
  }
  if (!isTable && !isProc) return SQL_NO_DATA;
  SQLHSTMT h = SQL_NULL_HSTMT;
  SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(m_hdbc), &h);
  if (rc != SQL_SUCCESS) return rc;
  m_hstmt = h;
  CString sql;
  // A name found both as table and as procedure is treated as a procedure.
  if (!isProc && m_nDBMS != 1) {
    sql = "SELECT * FROM [" + m_strQuery + "]";
  } else {
    CString args;
    CProcColumns pc(m_hdbc, m_strQuery);
    while (!pc.IsEOF()) {
      if (pc.IsParam()) {
        AddColumn(false, m_nParams, &pc);
        if (m_nParams < kMax) ++m_nParams;
        // One "1" stands in for each parameter, so two parameters give "{CALL [Name](1,1)}". The
        // statement is never executed; only the number of arguments matters.
        AddAND(args, "1", ",");
      } else if (pc.IsColumn()) {
        AddColumn(true, m_nColumns, &pc);
        if (m_nColumns < kMax) ++m_nColumns;
      }
      pc.MoveNext();
    }
    sql = "{CALL [" + m_strQuery + "]" + (args.IsEmpty() ? CString() : "(" + args + ")") + "}";
    // For this kind the columns and parameters collected from the catalogue are the final result,
    // and nothing is prepared.
    if (m_nDBMS == 1) return SQL_SUCCESS;
  }
  char answer[4] = "";
  SQLSMALLINT len = 0;
  bool answered =
      SQLGetInfo(static_cast<SQLHDBC>(m_hdbc), SQL_IDENTIFIER_QUOTE_CHAR, answer, sizeof answer, &len) == SQL_SUCCESS;
  CString quote = IdentifierQuote(answered, answer);
  sql.Replace("[", quote);
  sql.Replace("]", quote);
  rc = SQLPrepare(h, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.GetString())), SQL_NTS);
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
    AfxMessageBox(m_strQuery + "\n\n" + SQLError(h), MB_OK);
    return rc;
  }
  SQLSMALLINT count = 0;
  SQLNumResultCols(h, &count);
  // What the prepared statement reports replaces the columns collected from the catalogue; the
  // parameters stay.
  m_nColumns = 0;
  for (int c = 1; c <= count && c <= kMax; ++c) {
    SQLCHAR colName[255] = "";
    SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN colSize = 0;
    rc = SQLDescribeCol(h, static_cast<SQLUSMALLINT>(c), colName, sizeof colName, &nameLen, &type, &colSize, &digits,
                        &nullable);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
      AfxMessageBox(SQLError(h), MB_OK);
      return rc;
    }
    QUERYCOL q;
    q.kind = 3;
    q.name = reinterpret_cast<char*>(colName);
    q.dataType = type;
    q.size = static_cast<long>(colSize);
    AddColumn(true, c - 1, &q);
    // Raised only after a column is stored, so after a failure the count still covers just the
    // filled entries.
    m_nColumns = static_cast<short>(c);
  }
  return SQL_SUCCESS;
}

// --- free functions ----------------------------------------------------------------------------

int GetTableTypeN(CString type) {
  // The numbers are not the bits that GetTables takes: a synonym is 3 here but 8 there. The
  // comparison is exact, and any other type gives 0.
  if (type == "TABLE") return 1;
  if (type == "VIEW") return 2;
  if (type == "SYNONYM") return 3;
  if (type == "PROCEDURE") return 4;
  return 0;
}

CString GetTableTypeS(void* hdbc, int kind) {
  switch (kind) {
    case 1: return "TABLE";
    // With m_nDBMS 1 views and synonyms are listed as tables, so the number does not survive a
    // round trip: 2 gives "TABLE", which GetTableTypeN turns into 1.
    case 2: return GetDBMSType(hdbc) == 1 ? "TABLE" : "VIEW";
    case 3: return GetDBMSType(hdbc) == 1 ? "TABLE" : "SYNONYM";
    case 4: return "PROCEDURE";
    default: return CString();
  }
}

// kinds is a sum of bits: 5 asks for "TABLE,PROCEDURE", and 0 leaves the type filter empty.
int GetTables(void* hdbc, CMStringTo<int>& tables, int kinds) {
  CString types;
  if (kinds & 1) AddAND(types, "TABLE", ",");
  if (kinds & 2) AddAND(types, "VIEW", ",");
  if (kinds & 4) AddAND(types, "PROCEDURE", ",");
  if (kinds & 8) AddAND(types, "SYNONYM", ",");
  tables.RemoveAll();
  // Counts rows, not map entries. Keys are in lower case, so the same name under two owners is
  // counted twice but kept once, with the later type.
  int rows = 0;
  for (CTables t(hdbc, "", types); !t.IsEOF(); t.MoveNext()) {
    tables.SetAt(lower(t.m_strName), GetTableTypeN(t.m_strType));
    ++rows;
  }
  return rows;
}

bool IsTable2(CDatabase* db, CString name, CString types, CString* owner, CString* type) {
  if (!db || !db->IsOpen()) return false;
  CString want = lower(name);
  for (CTables t(db->m_hdbc, name, types); !t.IsEOF(); t.MoveNext()) {
    // The driver treats the name as a pattern, so each row is compared in full, ignoring case. The
    // first match wins; without one, owner and type stay untouched.
    if (lower(t.m_strName) == want) {
      if (owner) *owner = t.m_strOwner;
      if (type) *type = t.m_strType;
      return true;
    }
  }
  return false;
}

bool IsTable(CDatabase* db, CString name, CString types) { return IsTable2(db, name, types, nullptr, nullptr); }

int GetColumns(void* hdbc, CString query, CLList<QUERYCOL>& columns, int what) {
  CQueryInfo info(hdbc, query);
  columns.RemoveAll();
  // Bit 2 asks for parameters and bit 1 for columns; 3 gives both, parameters first. An unknown
  // name gives an empty list.
  if (IsContain(what, 2))
    for (int i = 0; i < info.m_nParams; ++i) columns.AddTail(info.m_params[i]);
  if (IsContain(what, 1))
    for (int i = 0; i < info.m_nColumns; ++i) columns.AddTail(info.m_columns[i]);
  return static_cast<int>(columns.GetCount());
}
