// The parameter input dialog of a document: it asks the values of the document's parameters (rows
// of VARIABLE), remembers them per document in the settings file, runs the document's stored query
// with them and leaves the open result to its caller. A document without parameters, or with all its
// values handed over, runs without showing the dialog. A list parameter offers the rows of its own
// list query; a list may depend on other parameters, whose values its query takes, and is filled
// again when they change.
#pragma once

#include "core/CString.h"
#include "hesmok/DocRecordsets.h"
#include "hesmok/DocResult.h"
#include "kulvent/EditCtrls.h"
#include "ui/CDialog.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"

class COleDateTime;

class ULM_EXPORT CDialVar : public CDialog {
 public:
  enum { IDD = 3130, kPlaces = 10, kMaxParams = 9 };
  explicit CDialVar(CWnd* pParent = nullptr);
  ~CDialVar() override;

  // Runs the document's query with the values; ends the dialog with IDOK (rows) or IDCANCEL.
  bool RunQuery();
  // Binds the result's columns from the catalogue: 1, or 0 (the result freed).
  int PrepareQuery();
  // A remembered date text in a picker format of 8 ("dd.MM.yy") or 9 ("dd.MM.yyyy") characters.
  static COleDateTime ParseDateText(const CString& text, const CString& format);
  // A value text as the stamp bound to the query: read by the parameter's picker format (the fields
  // it does not show are their first values), or as "dd.mm.yyyy" when the format names no year.
  static TIMESTAMP_STRUCT ParseDateRecord(const CString& text, const CString& format);
  // The start date of a month format (no day): the month before on its first day, else t.
  static COleDateTime DefaultMonthDate(const COleDateTime& t, const CString& format);
  // A date shown in a picker format (dd, MM, yy, yyyy, HH, mm, ss).
  static CString PickerText(const COleDateTime& t, const CString& format);
  // The squares of the saved search rectangle (first and last column, first and last row) from the
  // section of the settings file: false when a key of it is missing.
  static bool SavedSearchSquares(const CString& iniFile, const CString& section, CString squares[4]);
  // The town's first and last square column and row, in the same order.
  static void TownSquares(CString squares[4]);

  // Set by the caller.
  CDatabNet* m_pDbList = nullptr;
  CDatabNet* m_pDbDoc = nullptr;
  CDatabNet* m_pDbQuery = nullptr;
  CRECVARIABLE* m_pRecVar = nullptr;
  int m_nCodDoc = 0;
  CString m_strQuery, m_strTitle, m_strIniFile, m_strIniSection;
  int m_bDocMode = 0;
  BYTE m_bAsk = 1;
  ParQ* m_pParQ = nullptr;
  ParQ* m_pParQStart = nullptr;
  // One past the last parameter line this input may write (none: no bound).
  ParQ* m_pParQEnd = nullptr;

  // A cross table: its heading query, its column descriptions, its fixed and side-heading columns,
  // and the caller's list that receives the names its result is bound by.
  int m_bCrossTab = 0;
  CString m_strHeadQuery;
  CRECDCOL* m_pRecCol = nullptr;
  BYTE m_nFixedCols = 0, m_nSideHeadCols = 0;
  CStringList* m_pCallerCrossList = nullptr;

  // Values the query takes besides the parameters. The caller's flags: the document is a search
  // document (map squares of the saved search rectangle or of the town), takes the town's extent
  // (DSELECT), or the person and the graphic space; the other modes' values (selection, search,
  // reference) are set by their callers.
  int m_bSearchDoc = 0, m_bDSelectDoc = 0, m_bSpaceParam = 0, m_nSpace = 0;
  int m_bSelMode = 0, m_bSearchMode = 0, m_bRefMode = 0, m_bUseSavedRect = 0, m_bSelExtentFromBase = 0;
  long m_arrSelSquares[6] = {}, m_arrSelCoord[4] = {};
  CString m_strObjNum, m_strObjNum2, m_strRefKey;
  // An empty result is told to the person: in selection mode only when this is set (a document
  // being added; a run passes over an empty selection quietly); a query of extra values only says
  // nothing when m_bQuietExtra is set (its caller tells it) and never in reference mode. The
  // person's Cancel to the question whether to change the values sets m_bUserCancelled.
  BYTE m_bReportEmptySel = 0, m_bQuietExtra = 0, m_bUserCancelled = 0;

  // Which extra values the query takes, from the columns it returns: 1, or 0 when they cannot be read.
  int DetectQueryInputs();
  // Fills the extra values in their fixed order and hands them to the result.
  void FillExtraParams();
  // Found by DetectQueryInputs and PrepareQuery, and filled by FillExtraParams.
  int m_bHasNumInput = 0, m_bHasSquares = 0, m_bNoCentre = 0, m_bNoSquares = 0, m_nDetectedExtra = 0;
  int m_nExtra = 0;
  CString m_arrExtra[kPlaces];
  // A query without parameters that takes an object number but no squares is filtered by it.
  CString m_strFilter;

  // Read by the caller.
  CRECQDATA* m_pRecData = nullptr;
  // 1002: a cross table's result lacks a column of its list.
  int m_nOpenError = 0, m_nCrossCols = 0;
  int m_nParams = 0, m_nFound = 0, m_nRepeat = 0, m_bAborted = 0, m_nRowsCounted = 0;
  int m_nPerson = 1, m_nPersonParam = 0;
  BYTE m_bPersonParam = 0;
  // The parameters that the heading query takes too (HEAD set), in order: at most kMaxHeadParams.
  enum { kMaxHeadParams = 5 };
  int m_nHeadParams = 0;
  BYTE m_arrHeadType[kMaxHeadParams] = {}, m_arrHeadPlaces[kMaxHeadParams] = {};
  CString m_arrHeadCode[kMaxHeadParams], m_arrHeadValue[kMaxHeadParams];

  // Per parameter, in the order of NUMVAR.
  CString m_arrValue[kPlaces], m_arrCode[kPlaces], m_arrName[kPlaces], m_arrFormat[kPlaces],
      m_arrDefVal[kPlaces], m_arrListQuery[kPlaces], m_arrListText[kPlaces];
  BYTE m_arrType[kPlaces] = {}, m_arrCtrlKind[kPlaces] = {}, m_arrWidth[kPlaces] = {},
       m_arrDigits[kPlaces] = {}, m_arrPlaces[kPlaces] = {}, m_arrFeedTarget[kPlaces] = {},
       m_arrNameLen[kPlaces] = {}, m_arrKeyCol[kPlaces] = {}, m_arrListRows[kPlaces] = {};
  int m_arrNoData[kPlaces] = {}, m_arrAuto[kPlaces] = {}, m_arrIsInteger[kPlaces] = {},
      m_arrHead[kPlaces] = {};
  TIMESTAMP_STRUCT m_arrDateRec[kPlaces] = {};
  CString m_strSection;

  CStatic m_arrLabel[kPlaces];
  CEdit m_arrEdit[kPlaces];
  CEditInt m_arrEditInt[kPlaces];
  CEditReal m_arrEditReal[kPlaces];
  CDateTimeCtrl m_arrDatePicker[kPlaces];
  CComboBox m_arrCombo[kPlaces];
  CListBox m_arrListBox[kPlaces];
  CButton m_btnRun, m_btnCancel;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // Watches the drop-down lists of the parameters that feed a list.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnRun();
  DECLARE_MESSAGE_MAP()

 private:
  // Reads the parameter rows: false after a message (the dialog ended).
  bool ReadParams();
  void SizeDialog(int rows);
  // Makes the label and the control of parameter i with its start value: false when its list
  // query fails.
  bool CreateParamControls(int i);
  // Reads an edit's, a number's or a date's value from its control and remembers it.
  void ReadPlainValue(int i);
  void Remember(int i, const CString& text);
  CString Remembered(int i);
  void AddParQ(int i, const CString& text);

  // Lists. The list query of parameter i, with the current values of the parameters that feed it:
  // 1 open with rows in m_pRecList, else 0 (nothing left open; an empty list is told and stops).
  int OpenListQuery(int i);
  void CloseListQuery();
  void FillComboBox(int i);
  void FillListBox(int i);
  // The value and the shown text of entry sel of the list of parameter i (the list query open).
  void TakeComboValue(int i, int sel);
  void TakeListBoxValue(int i, int sel);
  // The shown text of the row whose key is the parameter's value: false when the list cannot open.
  bool LookUpListText(int i);
  // Reads the chosen entry of list parameter i into its value and remembers it: false when its list
  // query fails. No entry chosen keeps the value.
  bool ReadListValue(int i);
  // Takes the current values of the feeding parameters and fills their lists again.
  // changed: a feeding value differs from the one the lists were filled for; the lists are filled
  // again then, or always. False when a list query failed (the dialog ended).
  bool RefreshDependentLists(bool* changed, bool always);
  void RefillDependentList(int j);
  bool IsList(int i) const;
  bool IsFed(int i) const;
  // The '?' places of the extra values the query takes.
  int ExtraPlaces() const;
  CRECQLIST* m_pRecList = nullptr;
  int m_nSelIndex = 0, m_bListsFresh = 0, m_nDropLists = 0, m_nPlainLabelWidth = 0, m_nPlainCtrlWidth = 0;
  int m_nLabelWidth = 0, m_nCtrlWidth = 0, m_nNextY = 0, m_nQueryPlaces = 0;
  static constexpr int kCharWidth = 12;
};
