// Database exceptions: the texts are built from every diagnostic record of the failed handle.
#include "db/CDBException.h"

#include <cstring>
#include <string>
#include <utility>

#include "core/MessageBox.h"
#include "db/CDatabase.h"

CDBException::CDBException(RETCODE nRetCode) : m_nRetCode(nRetCode) {}

// Copies as much of the text as fits. An empty text still leaves a terminated empty string in the
// buffer, but the result is then FALSE.
BOOL CDBException::GetErrorMessage(char* pszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!pszError || nMaxError == 0) return FALSE;
  std::strncpy(pszError, m_strError.GetString(), nMaxError - 1);
  // strncpy writes no terminator when the text fills the space, so it is set here.
  pszError[nMaxError - 1] = '\0';
  return !m_strError.IsEmpty();
}

// The exception's own text comes first, then the message with the given number, and last a fixed
// text, so the box is not empty when the exception has no text.
int CDBException::ReportError(UINT nType, UINT nMessageID) {
  if (!m_strError.IsEmpty()) return AfxMessageBox(m_strError.GetString(), nType);
  if (nMessageID) return AfxMessageBox(nMessageID, nType);
  return AfxMessageBox("Database error", nType);
}

namespace {

// Splits a driver message "[vendor][component]text" into its origin "[vendor][component]" and text.
void SplitOrigin(const std::string& msg, std::string& origin, std::string& text) {
  size_t pos = 0;
  // Each round steps over one bracketed group: for "[A][B] x" pos ends at 6, which gives the
  // origin "[A][B]" and, after the blank, the text "x". A bracket that is not closed stays part of
  // the text.
  while (pos < msg.size() && msg[pos] == '[') {
    size_t close = msg.find(']', pos);
    if (close == std::string::npos) break;
    pos = close + 1;
  }
  origin = msg.substr(0, pos);
  while (pos < msg.size() && (msg[pos] == ' ' || msg[pos] == '\t')) ++pos;
  text = msg.substr(pos);
}

}  // namespace

// The system compares states in their ODBC 2 form ("S1000" for a lock, "S0002" for a missing
// table), as its drivers reported them. The environment is ODBC 3, where the driver manager hands
// the same conditions over as "HY000", "42S02" ...; they are written back in the older form.
std::string AfxOdbc2State(const std::string& state) {
  if (state.size() != 5) return state;
  // The class "HY" maps as a whole and keeps its last three characters, so "HY010" becomes
  // "S1010". The table below holds states that need a pair of their own; others pass through
  // unchanged.
  if (state.compare(0, 2, "HY") == 0) return "S1" + state.substr(2);
  static const std::pair<const char*, const char*> kMap[] = {
      {"42S01", "S0001"}, {"42S02", "S0002"}, {"42S11", "S0011"}, {"42S12", "S0012"},
      {"42S21", "S0021"}, {"42S22", "S0022"}, {"07009", "S1002"}, {"42000", "37000"},
  };
  for (const auto& [from, to] : kMap)
    if (state == from) return to;
  return state;
}

namespace {

// Adds the handle's diagnostic records to the exception: one line for each in
// m_strStateNativeOrigin, and the texts in m_strError separated by line feeds. Record numbers
// start at 1 and the loop runs until the driver manager has no more.
void AppendRecords(CDBException* e, SQLSMALLINT type, SQLHANDLE handle) {
  if (handle == SQL_NULL_HANDLE) return;
  for (SQLSMALLINT rec = 1;; ++rec) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    SQLCHAR small[512];
    SQLRETURN rc = SQLGetDiagRec(type, handle, rec, state, &native, small, sizeof small, &len);
    // SQL_SUCCESS_WITH_INFO does not end the loop, since it can mean that the text was cut, which
    // is handled next.
    if (rc == SQL_NO_DATA || rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) break;
    std::string msg;
    // len is the full length without the terminator, so a text of 512 bytes no longer fits into
    // small. The same record is then read again into a buffer of len + 1 bytes.
    if (len >= static_cast<SQLSMALLINT>(sizeof small)) {
      std::string big(static_cast<size_t>(len) + 1, '\0');
      SQLGetDiagRec(type, handle, rec, state, &native, reinterpret_cast<SQLCHAR*>(big.data()),
                    static_cast<SQLSMALLINT>(big.size()), &len);
      msg.assign(big.c_str());
    } else {
      msg.assign(reinterpret_cast<const char*>(small));
    }
    std::string origin, text;
    SplitOrigin(msg, origin, text);
    CString line;
    line.Format("State:%s,Native:%ld,Origin:%s\n",
                AfxOdbc2State(reinterpret_cast<const char*>(state)).c_str(), static_cast<long>(native),
                origin.c_str());
    e->m_strStateNativeOrigin += line;
    if (!e->m_strError.IsEmpty()) e->m_strError += "\n";
    e->m_strError += text.c_str();
  }
}

}  // namespace

// Reads one handle only, the most specific one given: the statement before the connection before
// the environment.
void CDBException::BuildErrorString(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt) {
  if (hstmt != SQL_NULL_HSTMT)
    AppendRecords(this, SQL_HANDLE_STMT, hstmt);
  else if (hdbc != SQL_NULL_HDBC)
    AppendRecords(this, SQL_HANDLE_DBC, hdbc);
  else if (henv != SQL_NULL_HENV)
    AppendRecords(this, SQL_HANDLE_ENV, henv);
  // A record with an empty text still leaves its state line, so both strings are empty only when
  // no record was read.
  if (m_strError.IsEmpty() && m_strStateNativeOrigin.IsEmpty()) {
    // A failure without diagnostics still says what it was.
    CString text;
    text.Format("ODBC call failed with return code %d", static_cast<int>(m_nRetCode));
    m_strError = text;
    m_strStateNativeOrigin = "State:S1000,Native:0,Origin:[Ulmavet][Database classes]\n";
  }
}

// Call this before another ODBC call on the same handle, because that call would discard the
// diagnostics read here. The exception is allocated with new and belongs to whoever catches it.
// Without a database the connection handle counts as null.
void AfxThrowDBException(RETCODE nRetCode, CDatabase* pdb, SQLHSTMT hstmt) {
  auto* e = new CDBException(nRetCode);
  e->BuildErrorString(AfxGetHENV(), pdb ? pdb->m_hdbc : SQL_NULL_HDBC, hstmt);
  throw e;
}

// Raises an error with a state and text chosen by the caller, without asking ODBC for records. The
// state may be in the newer or the older form, since it passes through AfxOdbc2State, but it must
// not be null because a std::string is built from it.
void AfxThrowDBFrameworkException(RETCODE nRetCode, const char* pszState, const char* pszText) {
  auto* e = new CDBException(nRetCode);
  e->m_strError = pszText;
  CString line;
  line.Format("State:%s,Native:0,Origin:[Ulmavet][Database classes]\n", AfxOdbc2State(pszState).c_str());
  e->m_strStateNativeOrigin = line;
  throw e;
}
