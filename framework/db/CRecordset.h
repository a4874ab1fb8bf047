// The recordset: the rows of a table, a view, a statement or a stored query on a CDatabase, read
// into the members that the derived class names in DoFieldExchange, and written back through
// generated INSERT/UPDATE/DELETE statements with bound parameters.
#pragma once

#include <memory>

#include "core/CObject.h"
#include "core/CString.h"
#include "db/CDBException.h"
#include "db/CDBVariant.h"
#include "db/CDatabase.h"
#include "db/CFieldExchange.h"
#include "db/Odbc.h"

#define AFX_DB_USE_DEFAULT_TYPE (0xffffffff)
#define DEFAULT_FIELD_TYPE SQL_TYPE_NULL

// Status of a row of a rowset (GetRowStatus).
#define SQL_ROW_STATUS_OK SQL_ROW_SUCCESS

struct CRecordsetImpl;

class ULM_EXPORT CRecordset : public CObject {
  DECLARE_DYNAMIC(CRecordset)

 public:
  enum OpenType : UINT { dynaset = 0, snapshot = 1, forwardOnly = 2, dynamic = 3 };
  enum OpenOptions : DWORD {
    none = 0x0,
    readOnly = 0x0004,
    appendOnly = 0x0008,
    skipDeletedRecords = 0x0010,
    noDirtyFieldCheck = 0x0020,
    useBookmarks = 0x0100,
    useMultiRowset = 0x0200,
    userAllocMultiRowBuffers = 0x0400,
    useExtendedFetch = 0x0800,
    executeDirect = 0x2000,
    optimizeBulkAdd = 0x4000,
    firstBulkAdd = 0x8000,
  };
  enum EditMode { noMode = 0, edit = 1, addnew = 2 };

  explicit CRecordset(CDatabase* pDatabase = nullptr);
  ~CRecordset() override;
  CRecordset(const CRecordset&) = delete;
  CRecordset& operator=(const CRecordset&) = delete;

  // Opens on the default SQL (GetDefaultSQL) or the text given: a table name (plain or in
  // brackets), a FROM expression, a full SELECT, or a "{CALL ...}" text. m_strFilter and m_strSort
  // are added as " WHERE " and " ORDER BY " (not to a CALL). Returns TRUE; failures throw.
  virtual BOOL Open(UINT nOpenType = AFX_DB_USE_DEFAULT_TYPE, LPCTSTR lpszSQL = nullptr,
                    DWORD dwOptions = none);
  virtual void Close();
  BOOL IsOpen() const;
  // Runs the statement again with the current parameters, filter and sort.
  virtual BOOL Requery();

  BOOL IsBOF() const { return m_bBOF; }
  BOOL IsEOF() const { return m_bEOF; }
  BOOL IsDeleted() const { return m_bDeleted; }

  // Every move goes through the virtual Move, which derived classes override.
  virtual void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE);
  void MoveNext() { Move(1, SQL_FETCH_NEXT); }
  void MovePrev() { Move(-1, SQL_FETCH_PRIOR); }
  void MoveFirst() { Move(1, SQL_FETCH_FIRST); }
  void MoveLast() { Move(-1, SQL_FETCH_LAST); }
  // 1 is the first row, -1 the last.
  void SetAbsolutePosition(long nRows) { Move(nRows, SQL_FETCH_ABSOLUTE); }
  // The number of rows seen so far (all of them after MoveLast or the end was reached).
  long GetRecordCount() const { return m_lRecordCount; }

  virtual void AddNew();
  virtual void Edit();
  // Writes the new or edited row; FALSE when no field was changed. A row that is gone throws.
  virtual BOOL Update();
  virtual void Delete();
  virtual void CancelUpdate();
  int GetEditMode() const { return m_nEditMode; }

  BOOL CanUpdate() const { return m_bUpdatable; }
  BOOL CanAppend() const { return m_bAppendable; }
  BOOL CanScroll() const { return m_bScrollable; }
  BOOL CanRestart() const { return TRUE; }
  BOOL CanTransact() const { return m_pDatabase != nullptr && m_pDatabase->CanTransact(); }
  BOOL CanBookmark() const { return FALSE; }

  // pv is the address of a bound member (null: every field).
  void SetFieldNull(void* pv, BOOL bNull = TRUE);
  BOOL IsFieldNull(void* pv) const;
  BOOL IsFieldNullable(void* pv) const;
  void SetFieldDirty(void* pv, BOOL bDirty = TRUE);
  BOOL IsFieldDirty(void* pv) const;
  // nIndex counts the parameters from 0.
  void SetParamNull(int nIndex, BOOL bNull = TRUE);

  // Values of any result column of the current row, bound or not; a null reads as "" / DBVT_NULL.
  void GetFieldValue(LPCTSTR lpszName, CString& strValue);
  void GetFieldValue(short nIndex, CString& strValue);
  void GetFieldValue(LPCTSTR lpszName, CDBVariant& varValue, short nFieldType = DEFAULT_FIELD_TYPE);
  void GetFieldValue(short nIndex, CDBVariant& varValue, short nFieldType = DEFAULT_FIELD_TYPE);
  short GetODBCFieldCount() const;
  void GetODBCFieldInfo(short nIndex, CODBCFieldInfo& fieldinfo);
  void GetODBCFieldInfo(LPCTSTR lpszName, CODBCFieldInfo& fieldinfo);

  // Rowsets (useMultiRowset).
  DWORD GetRowsetSize() const { return m_dwRowsetSize; }
  virtual void SetRowsetSize(DWORD dwNewRowsetSize);
  DWORD GetRowsFetched() const { return m_dwRowsFetched; }
  // nRow counts from 1.
  WORD GetRowStatus(WORD wRow) const;

  const CString& GetSQL() const { return m_strSQL; }
  const CString& GetTableName() const { return m_strTableName; }
  DWORD GetOptions() const { return m_dwOptions; }
  UINT GetOpenType() const { return m_nOpenType; }

  virtual CString GetDefaultConnect();
  virtual CString GetDefaultSQL();
  virtual void DoFieldExchange(CFieldExchange* pFX);
  virtual void DoBulkFieldExchange(CFieldExchange* pFX);

  // Throws CDBException for a failed call on the recordset's statement (or the one given).
  virtual void ThrowDBException(RETCODE nRetCode, SQLHSTMT hstmt = SQL_NULL_HSTMT);
  void Check(RETCODE nRetCode);

  CDatabase* m_pDatabase;
  SQLHSTMT m_hstmt;
  CString m_strFilter;
  CString m_strSort;
  UINT m_nFields;
  UINT m_nParams;
  UINT m_nDefaultType;

 protected:
  friend class CFieldExchange;
  friend class CDatabase;
  friend struct CRecordsetImpl;

  BOOL m_bBOF;
  BOOL m_bEOF;
  BOOL m_bDeleted;
  BOOL m_bUpdatable;
  BOOL m_bAppendable;
  BOOL m_bScrollable;
  long m_lRecordCount;
  int m_nEditMode;
  DWORD m_dwRowsetSize;
  DWORD m_dwRowsFetched;
  UINT m_nOpenType;
  DWORD m_dwOptions;
  CString m_strSQL;
  CString m_strTableName;
  std::unique_ptr<CRecordsetImpl> m_pImpl;

 private:
  void BuildSQL();
  void Execute();
  void ReleaseStatement();
  void AllocateBulk();
  void Bind();
  void DecideUpdatable();
  bool FetchRow(SQLHSTMT hstmt, std::string& row);
  void RowFromBuffers(SQLHSTMT hstmt, std::string& row, const char* base);
  void LoadFromBuffers();
  void MaterializeCurrent();
  bool EnsureCached(long index);
  void ReadAllIfScrollable();
  void LoadCurrent();
  void RefreshCurrent();
  void MoveBulk(long nRows, WORD wFetchType);
  void ReadKeys();
  std::string EncodeMembers() const;
  int FieldIndex(void* pv) const;
  int ColumnIndex(LPCTSTR lpszName) const;
  void RequireCurrent() const;
  // Runs a generated write; returns the number of rows it changed.
  long RunWrite(const std::string& sql, const void* params);
  void WhereOfRow(std::string& sql, void* params);
  void WriteOneRow(const std::string& sql, void* params, const std::string& where, void* whereParams,
                   const char* pszNothing);
};
