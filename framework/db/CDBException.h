// The database exception: every failed ODBC call of the database classes ends in one, carrying the
// return code and every diagnostic record of the handle that failed.
#pragma once

#include <string>

#include "db/Odbc.h"

#include "core/CString.h"
#include "core/Exception.h"

class CDatabase;

// Return codes of failures that the framework itself detects (no ODBC diagnostic behind them).
enum : RETCODE {
  AFX_SQL_ERROR = 1000,
  AFX_SQL_ERROR_CONNECT_FAIL = 1001,
  AFX_SQL_ERROR_RECORDSET_READONLY = 1002,
  AFX_SQL_ERROR_NO_CURRENT_RECORD = 1003,
  AFX_SQL_ERROR_NO_ROWS_AFFECTED = 1004,
  AFX_SQL_ERROR_MULTIPLE_ROWS_AFFECTED = 1005,
  AFX_SQL_ERROR_RECORDSET_FORWARD_ONLY = 1006,
  AFX_SQL_ERROR_FIELD_NOT_FOUND = 1007,
  AFX_SQL_ERROR_ILLEGAL_MODE = 1008,
  AFX_SQL_ERROR_PARAM_MISMATCH = 1009,
  AFX_SQL_ERROR_INCORRECT_ROWSET = 1010,
  AFX_SQL_ERROR_DATA_TRUNCATED = 1011,
};

class ULM_EXPORT CDBException : public CException {
 public:
  explicit CDBException(RETCODE nRetCode = SQL_SUCCESS);
  ~CDBException() override = default;

  BOOL GetErrorMessage(char* pszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  // Shows m_strError in a message box.
  int ReportError(UINT nType = 0x30 /* MB_ICONEXCLAMATION */, UINT nMessageID = 0) override;

  // Fills the texts from every diagnostic record of the handle (environment, connection or
  // statement, whichever is given, the most specific first).
  void BuildErrorString(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt);

  // The return code of the failed call (SQL_ERROR ...) or one of the AFX_SQL_ERROR codes.
  RETCODE m_nRetCode;
  // The message texts of the records (without their origin prefix), joined with "\n".
  CString m_strError;
  // One line per record: "State:<state>,Native:<code>,Origin:<origin>\n", the state in its ODBC 2
  // form ("S1000" where the driver manager says "HY000").
  CString m_strStateNativeOrigin;
};

// The ODBC 2 form of an ODBC 3 state ("HY000" -> "S1000", "42S02" -> "S0002"); others unchanged.
ULM_EXPORT std::string AfxOdbc2State(const std::string& state);

// Throws a CDBException for the return code; the records are read from the statement handle when
// given, else from the database's connection.
[[noreturn]] ULM_EXPORT void AfxThrowDBException(RETCODE nRetCode, CDatabase* pdb, SQLHSTMT hstmt);
// Throws a framework-detected failure with its own state and text.
[[noreturn]] ULM_EXPORT void AfxThrowDBFrameworkException(RETCODE nRetCode, const char* pszState,
                                                          const char* pszText);
