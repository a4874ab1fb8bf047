// A recordset over the ODBC column catalogue: one row per column of the tables its restriction
// parameters name (qualifier, owner, table; empty: any), as the driver's column catalogue gives
// them. It derives from the framework's recordset directly, without the system's retry of a locked
// base; a catalogue error comes out of Open as the framework's database exception.
#pragma once

#include "core/CString.h"
#include "db/CRecordset.h"

class ULM_EXPORT CColumns : public CRecordset {
  DECLARE_DYNAMIC(CColumns)

 public:
  explicit CColumns(CDatabase* database);
  ~CColumns() override;

  // The row's columns.
  CString m_strQualifier, m_strOwner, m_strTableName, m_strColumnName;
  int m_nDataType = 0;
  CString m_strTypeName;
  long m_lPrecision = 0, m_lLength = 0;
  int m_nScale = 0, m_nRadix = 0, m_nNullable = 0;
  // The restriction parameters; the column name is not passed to the catalogue.
  CString m_strQualifierParam, m_strOwnerParam, m_strTableNameParam, m_strColumnNameParam;

  // Opens the catalogue read-only on the first row; sql and options are not used.
  BOOL Open(UINT nOpenType = snapshot, LPCTSTR lpszSQL = nullptr, DWORD dwOptions = readOnly) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;
  void Close() override;
  CString GetDefaultConnect() override { return "ODBC;"; }
  CString GetDefaultSQL() override { return ""; }

 private:
  void FetchNext();
  char m_buf[6][256] = {};
  SQLLEN m_ind[11] = {};
  SQLSMALLINT m_dataType = 0, m_scale = 0, m_radix = 0, m_nullable = 0;
  SQLINTEGER m_precision = 0, m_length = 0;
};
