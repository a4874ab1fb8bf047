// The network database and the recordset base of every table class: each database operation runs
// in one retry loop that waits out a database locked by another user (showing the lock window),
// counts duplicate keys on request and shows every other error as one message.
#pragma once

#include "core/CArray.h"
#include "core/CString.h"
#include "db/CDatabase.h"
#include "db/CRecordset.h"
#include "ui/CDialog.h"

class CDatabNet;

// Results of the database operations: 1 done, 0 failed (message shown), -1 the user gave up.
enum { DBNET_DONE = 1, DBNET_FAILED = 0, DBNET_GAVEUP = -1 };

// The kind of a bound value that ExecuteBoundNet binds as a real number (its text read as one).
constexpr int kBoundReal = 2;

// Classifier of database exceptions and the lock window shown while a lock is waited out.
class ULM_EXPORT BlokDial : public CDialog {
 public:
  explicit BlokDial(CWnd* pParent = nullptr);
  ~BlokDial() override;
  BlokDial(const BlokDial&) = delete;
  BlokDial& operator=(const BlokDial&) = delete;

  // Verdicts of TestBlok.
  enum { LOCKED = 0, ERROR_SHOWN = 1, GAVE_UP = 2, DUPLICATE = 3 };

  void InitBlok(CDatabNet* db);
  int TestBlok(CDatabNet* db, CDBException* e);
  int TestBlok(CDatabNet* db, int countDuplicates, CDBException* e);

  // Start of an operation of the owner: the window of the previous one is gone, no give-up. The
  // operation's text is loaded only where it is shown (OperationText).
  void BeginOperation(UINT nOperation);
  // The text of the current operation, loaded from the resources in force now.
  CString OperationText() const;
  // End of an operation: the lock window, when shown, is destroyed.
  void EndOperation();

  // The lock window (null while none is shown).
  HWND GetLockWindow() const;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;      // the window's button: give up waiting; the window stays
  void OnCancel() override;  // Escape: nothing

  // Called with the lock window each time one is created (tests answer it through this).
  typedef void (*LockWindowObserver)(BlokDial* dial, HWND hWnd);
  static void SetLockWindowObserver(LockWindowObserver observer);

  // Shown texts (bound to the window's controls).
  CString m_strShownOperation, m_strShownStatement, m_strShownError, m_strShownSource;
  int m_bGiveUp;
  int m_bShown;
  int m_bQuiet;
  int m_nDuplicates;
  int m_nLockAttempts = 0;  // attempts of the current operation that met a lock
  CString m_strState, m_strNative, m_strError;
  CString m_strSource, m_strStatement;
  CString m_strLockState, m_strDupState, m_strDupNative;
  CStringArray m_lockNatives;

 private:
  void ShowLockWindow();
  void PumpLockWindow();
  void DestroyLockWindow();
  CWnd* m_pParentLock;
  DWORD m_dwLastAttempt;
  UINT m_nOperation = 0;  // the current operation's text id
};

class ULM_EXPORT CDatabNet : public CDatabase {
 public:
  CDatabNet();
  ~CDatabNet() override;

  int OpenNet(CString source, int readOnly);
  int ExecuteSQLNet(CString sql);
  // A statement with '?' parameters, each bound from values: as a real number where asNumber says
  // kBoundReal, as a whole number where it says another non-zero value, else as text; in the retry
  // loop like ExecuteSQLNet. Values never become SQL text. The statement stays prepared on the
  // connection for the next run of the same text (db/KeptStatements.h). rowsChanged, when given,
  // receives the rows the statement changed (-1 when it did not run).
  int ExecuteBoundNet(CString sql, const CStringArray& values, const CArray<int, int>& asNumber,
                      long* rowsChanged = nullptr);
  int ExecuteJoinUpdate(CString table, CString joined, CString setClause, CString where);
  int ExecuteJoinDelete(CString table, CString joined, CString where);
  int isTable(CString name);
  int isQuery(CString name);
  int isLinked(CString name);
  bool GetStatFuncTable(CString func, CString table, CString field, long& value);
  bool GetMaxTable(CString table, CString field, long& value);
  bool GetCountTable(CString table, CString field, long& value);
  void ThrowDBException(RETCODE nRetCode, SQLHSTMT hstmt = SQL_NULL_HSTMT) override;

  // The statement last given to ExecuteSQLNet (what the join helpers built).
  const CString& GetLastStatement() const { return m_blok.m_strStatement; }

  int m_nDBMS;
  BlokDial m_blok;
  CString m_strLastState;
  CString m_strLastNative;
  CStringArray m_tableTypes;
  CStringArray m_tableNames;

 private:
  int FindObject(CString name, const char* type);
};

class ULM_EXPORT CRecordNet : public CRecordset {
 public:
  CRecordNet();
  CRecordNet(CDatabNet* db, CString tableOrSql);
  ~CRecordNet() override;

  void InitRecordNet(CDatabNet* db, CString tableOrSql);
  CDatabNet* GetDatabNet();
  int OpenNet(CString sql, DWORD options, CString keyField, UINT openType);
  int OpenNet(CString sql, DWORD options, CString keyField, UINT openType, UINT mode);
  void Close() override;
  int RequeryNet();
  int DeleteNet();
  int UpdateNet(int countDuplicates);
  int GetFieldValueNet(const char* column, CString& value);
  int GetFieldValueNet(short index, CString& value);
  int isField(CString name);
  void AddAND(CString condition);
  void ThrowDBException(RETCODE nRetCode, SQLHSTMT hstmt = SQL_NULL_HSTMT) override;

  CDatabNet* m_pSharedDb;
  BlokDial m_blok;
  long m_nNext;
  CString m_strLastState;
  CString m_strLastNative;
  CString m_strTableOrSql;
  CStringArray m_columns;
  // The text the last OpenNet gave the framework (empty: its default SQL), so that a recordset the
  // framework closed on a failed requery is opened again as it was.
  CString m_strOpenedText;

 protected:
  int GetNumNext(CString keyField);
  bool RemoveForwardOnlyIf(UINT mode, UINT& openType);
};

// Opens rs in one of the standard ways: 1 forward-only read-only, 2 for appending, others for
// reading and writing (dynaset or snapshot by the process-wide flag).
ULM_EXPORT int sOpen(CRecordNet* rs, int kind);

// The process-wide dynaset flag (set at start-up from mnevo.ini).
ULM_EXPORT bool GetIsDynaset();
ULM_EXPORT void SetIsDynaset(bool value);

// The upper-cased names of a table's columns as the catalogue lists them.
ULM_EXPORT void ReadColumnList(void* hdbc, CString table, CStringArray& names);
// Every catalogue object of an open database: upper-cased names and their types.
ULM_EXPORT void ReadTableList(CDatabase* db, CStringArray& types, CStringArray& names);
