// The object reference dialog: which reference documents (descrdoc rows with REFER) describe the
// map objects the caller hands over, and what they say about each of them. The documents that fit
// the objects' kind and codes are found; one is built at once, several are offered for a choice;
// every chosen document's query is run once per object and its rows are written into the document
// result records the caller lends. The associated modes build only the document that carries the
// associated-document marker in its name; the priority modes look for a row with IsPrior set.
// The same class, never shown, holds the classifier look-ups other dialogs use.
#pragma once

#include <vector>

#include "core/CArray.h"
#include "core/CString.h"
#include "hesmok/DocRecordsets.h"
#include "hesmok/DocResult.h"
#include "hesmok/Refer.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

// A message that a described column is missing from a document's query: the column (in brackets)
// and the document's name.
ULM_EXPORT void PutMessColNotInQuery(CString column, CString document);
// A date-time text "yyyy-mm-dd hh:mi..." shown in a date format ("dd.MM.yyyy HH:mm"); the seconds
// are 0. A text too short for a date is given back unchanged.
ULM_EXPORT CString FormatDateText(CString text, CString format);
// Copies a linked file into the folder Ref of the working folder as FileAss<n>.<extension> (the
// folder is made when missing and emptied for n = 1): false when there is no extension, no such
// file, or the copy fails; else *copy is the copy's path.
ULM_EXPORT bool CopyAssFile(int n, CString path, CString* copy);

// The cell of a link column: a link " Просмотр" to an address of the web (http, https, file) or to a
// file of the machine; any other value as escaped text.
ULM_EXPORT CString ReferLinkCell(const CString& value);
// Whether a cell is such a link, as ReferLinkCell makes it.
ULM_EXPORT bool IsReferLinkCell(const CString& text);
// Whether a column's number format can be given to the formatter: digits with at most one point,
// at most three on either side ("8.2", ".2").
ULM_EXPORT bool PlainNumberFormat(const CString& format);

class ULM_EXPORT CDialRef : public CDialog {
 public:
  enum {
    IDD = 3500,
    kMaxDocs = 50,
    kMaxLinks = 51,
    kMaxTotals = 30,
    kUnits = 120,
  };
  // The modes the caller chooses.
  enum { kRefer = 0, kAssociated = 1, kPriorTest = 2, kPriorAssociated = 3 };
  explicit CDialRef(CWnd* pParent = nullptr);
  ~CDialRef() override;

  // The build: every chosen document for every object; ends the dialog (OK or Cancel).
  void BuildReferences();
  // The parameter dialog's path for a document that takes the object through it.
  bool RunRefParamDialog(BYTE applies, long number, CString text);
  void SetDataFilter(int index);
  void SetNodeDataFilter(BYTE tech, BYTE topo, int index);
  // 1-based place of the first row from the current one on whose IsPrior is not 0; 0 when none.
  int FindPriorRow();
  // The selection of the reference documents.
  void SetEquipTypeFilter(CString* filter);
  void AddNodeDocFilter(CString* filter);
  // Row values: 1, or 0 (a column missing, a classifier look-up failed).
  int FillRow(int row);
  void AddToTotal(int row, double value);
  void WriteTotalRow(int row, CString caption, CString format);
  // Units and classifier names.
  int ReadUnits(CString number);
  bool GetTechClassName(CString& text);
  bool GetGlobClassName(CString& text);
  // The name a classifier cell shows for its value text (field type 4 codtech, 8 MetaGlobNam):
  // empty for an empty value and for a code no classifier value can have; false when the look-up
  // cannot be made.
  bool CellClassName(BYTE fieldType, int classId, CString& text);

  // Set by the caller.
  CDatabNet* m_pDbMeta = nullptr;
  CDatabNet* m_pDbNet = nullptr;
  CDatabNet* m_pDbDoc = nullptr;
  int m_nMode = 0;
  BYTE m_nKind = 0;
  OBJ* m_pObj = nullptr;
  int m_nObjCount = 0;
  ListDoc* m_pListDoc = nullptr;
  ParQ* m_pParQ = nullptr;
  DCol* m_pDCol = nullptr;
  RowHead* m_pRowHead = nullptr;
  ColHead* m_pColHead = nullptr;
  SAgreg* m_pSAgreg = nullptr;
  CArray<Data, Data>* m_pData = nullptr;
  BYTE m_bSized = 0;

  // Read by the caller.
  int m_nPrior = 0;
  BYTE m_nDocsBuilt = 0;
  BYTE m_nDocsChosen = 0;
  BYTE m_nNoDataMsgs = 0;
  int m_nRowsRead = 0;
  int m_nDocAvail = 0;
  int m_nLinks = 0;
  CString m_arrLink[kMaxLinks];
  CString m_strOpenFile;
  // The classifier look-ups: their recordsets are freed by whoever ran the dialog.
  int m_bGlobNamOpen = 0, m_bCodTechOpen = 0;
  CRECGLOBNAM* m_pRecGlobNam = nullptr;
  CRECCODTECH* m_pRecCodTech = nullptr;
  int m_nClassId = 0;
  BYTE m_nClassCode = 0;

  // Working state.
  CDatabNet* m_pDbQuery = nullptr;
  CRECDESCR* m_pRecDescr = nullptr;
  CRECQDATA* m_pRecData = nullptr;
  CRECDCOL* m_pRecCol = nullptr;
  CRECSELMEAS* m_pRecMeas = nullptr;
  int m_nWhatEqRows = 0;
  CArray<int, int> m_arrWhatEq;
  int m_nCodDoc = 0;
  int m_nRefRows = 0;
  int m_nObj = 0;
  int m_arrDocSel[kMaxDocs] = {};
  CString m_arrDocSelName[kMaxDocs];
  int m_arrDocAvail[kMaxDocs] = {};
  int m_nDocSel = 0;
  int m_nShowHiper = -1;
  int m_nDecimalPoint = 0;
  int m_nAssDoc = 0;
  double m_arrUnitDivisor[kUnits] = {};
  CString m_arrUnitName[kUnits];
  CString m_strQueryData, m_strDocName, m_strAssDocName, m_strDataFilter, m_strAssMark, m_strMsg;
  int m_bMeasRead = 0, m_bRefParam = 0, m_bColOpen = 0, m_bDescrOpen = 0;
  BYTE m_bApplies = 1;
  BOOL m_bExistAgr = 0;
  int m_nWidth = 0, m_nHeight = 0;
  CString m_strIni = "./rizire.ini", m_strSection = "SETUP";
  int m_nMaxDoc = 30, m_nMaxPar = 10, m_nMaxRow = 150, m_nMaxCol = 100, m_nMaxRowName = 400,
      m_nMaxColName = 10000, m_nMaxRowAgr = 30;
  int m_nTotalCol = 0;
  double m_arrTotal[kMaxTotals] = {};

  CListBox m_lstAvail, m_lstChosen;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnAddDoc();
  afx_msg void OnRemoveDoc();
  afx_msg void OnBuild();
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // Opens the reference documents of the objects into m_pRecDescr: false (nothing open) on failure.
  bool SelectDocuments();
  // Frees the recordsets of the build and ends the dialog.
  void EndBuild(int result);
  void FreeBuildSets();
  // Opens an associated file after the user's yes: only a file of the machine that is no program.
  void OpenAssFile(const CString& path);
  void ResizeControls(int cx, int cy);
  // The text of a cell of the current row by the column's data type.
  bool CellText(int row, BYTE parType, CString& value);
  // The total a column adds up to: the document's own kind of total where it has one, else the column's.
  BYTE TotalKind(const CRECDCOL& c) const;
  // Decided by a document's first row for all its rows: the described columns a node's empty link
  // leaves out, and the running total each shown column adds to (-1: none).
  std::vector<char> m_arrLeftOut;
  std::vector<int> m_arrTotalSlot;
};
