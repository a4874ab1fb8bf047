// The hourly load graph: the 24 coefficients of a graph (one per hour of the day) by which a
// consumer's mean load is spread over the day, read from HGsort and HG, edited in a grid and
// written back. The passport form of a graph fills a CEntHG, calls StatForm and, when it writes its
// tables, WrAfter.
#pragma once

#include "core/CArray.h"
#include "core/CString.h"
#include "semvolt/RecordNetNullZero.h"
#include "ui/CDialog.h"

class CDatabNet;
class CGridCtrl;

// One call of the hourly graph from a form: what it reads and what the user chose.
class ULM_EXPORT CEntHG {
 public:
  CEntHG();
  CEntHG(const CEntHG& other);
  CEntHG& operator=(const CEntHG& other);
  ~CEntHG();

  // Reads the graph (when m_bRead), runs the dialog and reports the choice: false when a table
  // cannot be read or the dialog cannot run.
  bool StatForm();
  // Writes the 24 values of list (list[0] "CODHG=<code>", list[1..24] the hours' values) into HG of
  // db: each hour's row updated or added, in one transaction. True when written.
  bool WrAfter(CDatabNet* db, CArray<CString, const CString&>* list);
  // Nothing to do before the form writes: true.
  bool WrBefore(CDatabNet* db, CArray<CString, const CString&>* list);

  CString m_strName;
  CDatabNet* m_pDb2 = nullptr;
  CDatabNet* m_pDb = nullptr;
  BYTE m_bRead = 0;
  BYTE m_bStart = 0, m_bBack = 0, m_bDone = 0, m_bDone2 = 0, m_bCancelled = 0;
  CStringArray* m_pKeyNames = nullptr;
  CStringArray* m_pKeyValues = nullptr;
  CStringArray* m_pOutNames = nullptr;
  CStringArray* m_pOutValues = nullptr;
  BYTE m_bCleared = 0;
  int m_nUnused = 0;
  BYTE m_bWritePending = 0;
  CStringArray* m_pWrite = nullptr;
  BYTE m_bMeanColumn = 0;
};

// The hour rows of the graphs.
class ULM_EXPORT CRHg : public CRecordNetNullZero {
 public:
  explicit CRHg(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_CODHG = 0, m_HOURG = 0;
  float m_COEFHG = 0;
  // Reads the rows of one graph: the filter "CODHG = ?" with the code bound.
  void SetCode(long code);
  bool m_bCodeParam = false;
  long m_codeParam = 0;
};

// The head rows of the graphs; the mean coefficient only where the table has it.
class ULM_EXPORT CRHgsort : public CRecordNetNullZero {
 public:
  explicit CRHgsort(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_CODHG = 0;
  CString m_NAMHG;
  float m_AVGCOEFHG = 0;
  bool m_bMean = false;
  long m_codeParam = 0;
};

// The dialog of the graph (129): a grid of the 24 hours and their values.
class ULM_EXPORT CHourGraphDlg : public CDialog {
 public:
  CHourGraphDlg(CWnd* parent = nullptr);
  ~CHourGraphDlg() override;
  CGridCtrl* m_pGrid = nullptr;
  CString m_strCaption;
  float m_fMean = 0;
  BYTE m_bNormalise = 0;
  int m_nRow = 1, m_nCol = 1;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnStartOfChain();
  void OnBack();
  void OnDone();
  void OnGridFocus(NMHDR* nm, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void End(int code);
};

// The graph's 24 values as the library keeps them between the dialog and StatForm.
ULM_EXPORT const float* IvrendalValues();
