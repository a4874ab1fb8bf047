// The selection dialog: the person switches selection documents (descrdoc rows with DSELECT) on and
// off, each with the parameter values he gives it (tables ACTSEL and parsel of the network base),
// and runs them: every active selection's query runs with its saved values and the objects it
// returns are collected, each with the highlight style its [select] value has in DESSEL, into the
// caller's arrays, with the bounding box of their coordinates when asked. Without showing itself it
// runs the person's active selections for the map.
#pragma once

#include <functional>

#include "core/CArray.h"
#include "core/CString.h"
#include "hesmok/DocRecordsets.h"
#include "hesmok/DocResult.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

// One entry of the style table of a run: a [select] value of a document and its highlight style.
struct SelStyleEntry {
  int code = 0;
  int value = 0;
  BYTE style = 0;
};

class ULM_EXPORT CDialSel : public CDialog {
 public:
  enum { IDD = 3502, kMaxCodes = 100, kMaxActive = 30, kMaxParamRecords = 8, kMaxSilentValues = 10 };
  explicit CDialSel(CWnd* pParent = nullptr);
  ~CDialSel() override;

  // Set by the caller: the network (ACTSEL, parsel, the queries), city (descrdoc, VARIABLE, DESSEL,
  // ListDocs) and documents bases; the result arrays; the parameter records (8).
  CDatabNet* m_dbNet = nullptr;
  CDatabNet* m_dbCity = nullptr;
  CDatabNet* m_dbDoc = nullptr;
  CArray<BYTE, BYTE>* m_pKinds = nullptr;
  CArray<long, long>* m_pNumbers = nullptr;
  CArray<BYTE, BYTE>* m_pStyles = nullptr;
  CRUni* m_pResult = nullptr;
  CRECDESCR* m_pDocs = nullptr;
  CRECACTSEL* m_pActive = nullptr;
  CRECPARSEL* m_pParams = nullptr;
  CRECDESSEL* m_pStyleRows = nullptr;
  CRECVARIABLE* m_pVars = nullptr;
  CRECLIST* m_pLists = nullptr;
  SelStyleEntry* m_pStyleTable = nullptr;
  SelStyleEntry* m_pStyleCur = nullptr;
  CString m_strQuery, m_strDocName, m_strMessage, m_strMessageFormat;
  int m_curDoc = 0;
  int m_person = 1;
  int m_paramCount = 0;
  int m_styleCapacity = 8;
  int m_styleCount = 0;
  int m_docCodes[kMaxCodes] = {};
  int m_activeCodes[kMaxCodes] = {};
  int m_number = 0;
  int m_value1 = 0, m_value2 = 0;
  int m_listCount = 0;
  int m_listCodes[kMaxCodes] = {};
  BYTE m_curKind = 0;
  BYTE m_variant = 1;
  BYTE m_lastSelect = 0, m_lastStyle = 0;
  int m_interactive = 1;
  int m_skipDoc = 0;
  int m_sheetRange[6] = {};
  CString m_styleNames[10];
  CString m_paramValues[kMaxSilentValues];
  CString m_strText;
  BYTE m_styleNameCount = 0;
  BYTE m_styleKinds[10] = {};
  BYTE m_adding = 0;
  BYTE m_changed = 0;
  BYTE m_goToBlocked = 0;
  BYTE m_pairMode = 0;
  BYTE m_immediateMode = 0;
  int m_activeCount = 0;
  int m_goTo = 0;
  double m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
  // Out: the box was made of the rows' squares ([SQX], [SQY]), not of their centres.
  bool m_boxInSquares = false;
  double m_x = 0, m_y = 0;
  int m_pairCodes[4] = {53, 54, 55, 56};
  BYTE m_layoutOn = 0;
  BYTE m_extraValue = 0;
  int m_lastCx = 0, m_lastCy = 0;
  CString m_strIni, m_strSection;
  CString m_strDocList;
  ParQ* m_pParamCur = nullptr;
  ParQ* m_pParamStart = nullptr;

  CButton m_chkGoTo;
  CButton m_frameDocs, m_frameActive;
  CButton m_btnAdd, m_btnRun, m_btnClear, m_btnStyles, m_btnRemove, m_btnCancel;
  CListBox m_lstActive, m_lstDocs;

  // The documents and the person's active selections (this dialog's recordsets).
  bool OpenDocuments();
  bool ReadDocumentList();
  void FillLists();
  bool FindDocument();
  CString GetDocName(int code);
  BYTE GetDocKind(int code);
  bool UpdateGoToBox();

  // The person's active selections and their saved values.
  bool OpenActive();
  bool ReadActiveCodes(int& count, int* codes);
  int FindActiveOfKind();
  bool AddActive();
  bool DeleteActive();
  bool DeactivateAt(int index);
  // Runs the writes of one change inside one transaction of the network base (unless the caller
  // holds one): committed when they all succeed, else rolled back with the active set read again.
  bool InOneTransaction(const std::function<bool()>& writes);
  bool DeleteParams();
  bool ReadParams();
  bool WriteParams();
  bool ReadParamNames();
  bool ClearPersonSelections();
  // Switches m_curDoc on with the values of the parameter records (m_paramCount), replacing its
  // old values and an active selection of the same object kind; all of it or nothing.
  bool Activate();
  // fromAdd: the values matter only (the result is closed at once).
  bool RunParamDialog(bool fromAdd);

  // The path, trace and local selection pairs: the pair's documents from the mode's list (false:
  // the dialog is to be cancelled), their first saved values read back, the caller's number and text
  // stored as both documents' value and the documents switched on.
  bool PreparePair();
  bool ReadPairValues();
  bool ActivatePair();
  // The first entry of m_pairCodes of the pair a mode uses.
  int PairStart() const;

  // The run.
  bool RunSelection();
  bool LoadStyleTable();
  void LookupStyle(BYTE value, BYTE& style);
  bool CollectObjects(int docIndex);
  bool ReadStyles();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnAdd();
  afx_msg void OnRun();
  afx_msg void OnRemove();
  afx_msg void OnClearAll();
  afx_msg void OnStyles();
  afx_msg void OnSelchangeActiveList();
  afx_msg void OnGoToCheck();
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // Frees the recordsets this dialog keeps open and the style table.
  void FreeAll();
  // Ends the dialog (IDOK or IDCANCEL) with its recordsets freed.
  void Finish(int result);
  void ArrangeControls(int cx, int cy);
  // Moves a control's right, top and bottom edges by these amounts.
  void ShiftControlEdges(int id, int dRight, int dTop, int dBottom);
  bool HasGoToColumn() const;
  bool m_boxSet = false;
  // Rows of the pair's list read by PreparePair.
  int m_pairRows = 0;
};
