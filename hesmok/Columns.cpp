// The column catalogue recordset: SQLColumns on a statement of the recordset's database, its rows
// fetched one at a time into the members.
#include "hesmok/Columns.h"

#include "db/CDatabase.h"

IMPLEMENT_DYNAMIC(CColumns, CRecordset)

namespace {

// To SQLColumns a null pointer means no restriction, whereas an empty string would be a value to
// match, so an empty member has to become null.
SQLCHAR* Restriction(const CString& s) {
  return s.IsEmpty() ? nullptr : reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.GetString()));
}
SQLSMALLINT RestrictionLength(const CString& s) {
  return s.IsEmpty() ? 0 : SQLSMALLINT(SQL_NTS);
}

}  // namespace

CColumns::CColumns(CDatabase* database) : CRecordset(database) {
  m_nFields = 11;
}

CColumns::~CColumns() {
  Close();
}

// The SQL text and the options passed in are ignored: what is listed depends on the qualifier,
// owner and table name members, which must be set before the call. A closed or absent database
// gives FALSE, while ODBC errors are thrown.
BOOL CColumns::Open(UINT nOpenType, LPCTSTR, DWORD) {
  if (IsOpen()) Close();
  if (!m_pDatabase || !m_pDatabase->IsOpen()) return FALSE;
  m_nOpenType = nOpenType == AFX_DB_USE_DEFAULT_TYPE ? snapshot : nOpenType;
  m_dwOptions = readOnly;
  m_strSQL.Empty();
  SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_pDatabase->m_hdbc, &m_hstmt);
  if (!SQL_SUCCEEDED(rc)) {
    m_hstmt = SQL_NULL_HSTMT;
    m_pDatabase->ThrowDBException(rc);
  }
  try {
    // During asynchronous execution the same call is repeated until the driver has finished.
    do {
      rc = SQLColumns(m_hstmt, Restriction(m_strQualifierParam), RestrictionLength(m_strQualifierParam),
                      Restriction(m_strOwnerParam), RestrictionLength(m_strOwnerParam),
                      Restriction(m_strTableNameParam), RestrictionLength(m_strTableNameParam), nullptr, 0);
    } while (rc == SQL_STILL_EXECUTING);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) ThrowDBException(rc, m_hstmt);
    // The driver keeps these addresses and writes to them on each fetch, so the object must stay
    // in place while open. m_ind is indexed by column number less one, but m_buf holds text
    // columns only: column 6 uses m_buf[4] and m_ind[5].
    SQLBindCol(m_hstmt, 1, SQL_C_CHAR, m_buf[0], sizeof m_buf[0], &m_ind[0]);
    SQLBindCol(m_hstmt, 2, SQL_C_CHAR, m_buf[1], sizeof m_buf[1], &m_ind[1]);
    SQLBindCol(m_hstmt, 3, SQL_C_CHAR, m_buf[2], sizeof m_buf[2], &m_ind[2]);
    SQLBindCol(m_hstmt, 4, SQL_C_CHAR, m_buf[3], sizeof m_buf[3], &m_ind[3]);
    SQLBindCol(m_hstmt, 5, SQL_C_SSHORT, &m_dataType, 0, &m_ind[4]);
    SQLBindCol(m_hstmt, 6, SQL_C_CHAR, m_buf[4], sizeof m_buf[4], &m_ind[5]);
    SQLBindCol(m_hstmt, 7, SQL_C_SLONG, &m_precision, 0, &m_ind[6]);
    SQLBindCol(m_hstmt, 8, SQL_C_SLONG, &m_length, 0, &m_ind[7]);
    SQLBindCol(m_hstmt, 9, SQL_C_SSHORT, &m_scale, 0, &m_ind[8]);
    SQLBindCol(m_hstmt, 10, SQL_C_SSHORT, &m_radix, 0, &m_ind[9]);
    SQLBindCol(m_hstmt, 11, SQL_C_SSHORT, &m_nullable, 0, &m_ind[10]);
    FetchNext();
  } catch (CException*) {
    // Frees the statement before the exception goes on, so a failed Open leaves the recordset
    // closed.
    Close();
    throw;
  }
  // The first row has already been fetched, so an end reached here means an empty result, which is
  // shown by both flags being TRUE.
  m_bBOF = m_bEOF;
  return TRUE;
}

void CColumns::FetchNext() {
  // Cleared before each fetch, because for a NULL column the driver sets only the indicator and
  // would leave the previous row's data in the buffer.
  for (auto& b : m_buf) b[0] = 0;
  m_dataType = m_scale = m_radix = m_nullable = 0;
  m_precision = m_length = 0;
  const SQLRETURN rc = SQLFetch(m_hstmt);
  if (rc == SQL_NO_DATA) {
    // The return comes before the members are assigned, so past the end they still hold the last
    // row.
    m_bEOF = TRUE;
    return;
  }
  if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc, m_hstmt);
  m_bEOF = FALSE;
  auto text = [this](int slot, int column) {
    return m_ind[column] == SQL_NULL_DATA ? CString() : CString(m_buf[slot]);
  };
  auto number = [this](int column, long value) { return m_ind[column] == SQL_NULL_DATA ? 0L : value; };
  m_strQualifier = text(0, 0);
  m_strOwner = text(1, 1);
  m_strTableName = text(2, 2);
  m_strColumnName = text(3, 3);
  m_nDataType = int(number(4, m_dataType));
  m_strTypeName = text(4, 5);
  m_lPrecision = number(6, m_precision);
  m_lLength = number(7, m_length);
  m_nScale = int(number(8, m_scale));
  m_nRadix = int(number(9, m_radix));
  m_nNullable = int(number(10, m_nullable));
}

void CColumns::Move(long nRows, WORD wFetchType) {
  // A forward cursor over the catalogue: only the next row can be reached.
  if (!IsOpen() || m_bEOF || nRows != 1 || (wFetchType != SQL_FETCH_RELATIVE && wFetchType != SQL_FETCH_NEXT))
    return;
  FetchNext();
}

// Resetting the handle makes a repeated call harmless, which matters as Open, its error path and
// the destructor all come through here.
void CColumns::Close() {
  if (m_hstmt != SQL_NULL_HSTMT) {
    SQLFreeStmt(m_hstmt, SQL_CLOSE);
    SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
    m_hstmt = SQL_NULL_HSTMT;
  }
  m_bEOF = m_bBOF = TRUE;
}
