// One ODBC connection. The modules open it by data-source name or connect text, run statements on
// it, group writes in transactions and make their own catalogue calls on m_hdbc.
#pragma once

#include "db/Odbc.h"

#include <map>
#include <string>
#include <vector>

#include "core/CObject.h"
#include "core/CString.h"
#include "db/CDBException.h"

class CRecordset;

// The process-wide ODBC environment (ODBC 3 behaviour), allocated on first use.
ULM_EXPORT SQLHENV AfxGetHENV();

class ULM_EXPORT CDatabase : public CObject {
  DECLARE_DYNAMIC(CDatabase)

 public:
  // Options of OpenEx.
  enum DbOpenOptions : DWORD {
    openExclusive = 0x0001,
    openReadOnly = 0x0002,
    useCursorLib = 0x0004,
    noOdbcDialog = 0x0008,
    forceOdbcDialog = 0x0010,
  };

  CDatabase();
  ~CDatabase() override;
  CDatabase(const CDatabase&) = delete;
  CDatabase& operator=(const CDatabase&) = delete;

  // Opens by data-source name (or a connect text "ODBC;DSN=...;" in its place). Returns FALSE only
  // when the connection was refused without an ODBC error; every ODBC failure throws CDBException.
  virtual BOOL Open(LPCTSTR lpszDSN, BOOL bExclusive = FALSE, BOOL bReadOnly = FALSE,
                    LPCTSTR lpszConnect = "ODBC;", BOOL bUseCursorLib = TRUE);
  virtual BOOL OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions = 0);
  virtual void Close();
  BOOL IsOpen() const { return m_hdbc != SQL_NULL_HDBC; }

  // Runs a statement that returns no rows.
  void ExecuteSQL(LPCTSTR lpszSQL);

  BOOL BeginTrans();
  BOOL CommitTrans();
  BOOL Rollback();
  BOOL CanTransact() const { return m_bTransactions; }
  BOOL CanUpdate() const { return m_bUpdatable; }
  BOOL IsInTransaction() const { return m_bInTransaction; }

  // The database name the driver reports (the file of a file database), else the data source.
  CString GetDatabaseName() const;
  // "ODBC;" followed by the completed connect text of the open connection.
  const CString& GetConnect() const { return m_strConnect; }

  void SetLoginTimeout(DWORD dwSeconds) { m_dwLoginTimeout = dwSeconds; }
  void SetQueryTimeout(DWORD dwSeconds) { m_dwQueryTimeout = dwSeconds; }
  DWORD GetQueryTimeout() const { return m_dwQueryTimeout; }

  // The driver's identifier quote ("" when it has none) and its DBMS name.
  const CString& GetIdentifierQuote() const { return m_strQuote; }
  const CString& GetDBMSName() const { return m_strDBMSName; }
  // A name quoted for this driver: the quote doubled inside, brackets of the system's text removed,
  // and folded to the case in which the driver keeps unquoted names (see NativeSQL).
  CString QuoteName(const CString& strName) const;
  // A name as the catalogue functions of this driver find it: brackets removed, case folded.
  std::string CatalogName(const std::string& name) const;
  // The statement text as the driver takes it. The system writes names in brackets ("[NUMNODE]")
  // and treats them without regard to case. A driver that folds unquoted names to one case and
  // reads brackets as no quote at all (PostgreSQL) gets each bracketed name (outside string
  // literals, quoted names and comments) in its own quotes and folded to that case, so that
  // "[NUMNODE]" names the column made as NUMNODE; other drivers get the text unchanged.
  std::string NativeSQL(const std::string& sql) const;

  // Throws CDBException for a failed call on this connection (or on the statement given).
  virtual void ThrowDBException(RETCODE nRetCode);
  virtual void ThrowDBException(RETCODE nRetCode, SQLHSTMT hstmt);
  // Throws when the code is not a success (SQL_NO_DATA counts as success).
  void Check(RETCODE nRetCode, SQLHSTMT hstmt = SQL_NULL_HSTMT);

  // Applies the query timeout to a statement of this connection.
  void OnSetOptions(SQLHSTMT hstmt);

  SQLHDBC m_hdbc;
  BOOL m_bUpdatable;
  BOOL m_bTransactions;
  BOOL m_bInTransaction;
  CString m_strConnect;

 private:
  friend class CRecordset;
  void ReadDriverInfo();
  // The catalogue type of a table name ("TABLE", "VIEW" ...; "" when not listed), read once.
  std::string TableType(const std::string& name);
  void Attach(CRecordset* prs);
  void Detach(CRecordset* prs);

  DWORD m_dwLoginTimeout;
  DWORD m_dwQueryTimeout;
  CString m_strQuote;
  CString m_strDBMSName;
  // How the driver keeps unquoted names: 0 as written, 'L' lower case, 'U' upper case, when it
  // does not take the system's brackets.
  char m_cFoldNames = 0;
  std::vector<CRecordset*> m_recordsets;
  std::map<std::string, std::string> m_tableTypes;
};
