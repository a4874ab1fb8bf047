// The documents dialog: the documents of one or more document lists, of which the user picks some
// and has them built into the document result records the caller lends; a list of one document, or
// one whose documents share their parameters, is built at once. The object is also the working
// state of the builder.
#pragma once

#include <utility>
#include <vector>

#include "core/CArray.h"
#include "core/CList.h"
#include "core/CString.h"
#include "hesmok/DocRecordsets.h"
#include "hesmok/DocResult.h"
#include "hesmok/DocSpaces.h"
#include "hesmok/LazyRecords.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

// Capacities of the result records of one run, from section DOCUM of ./Fasq.ini.
ULM_EXPORT void ReadDocumLimits(int& maxDoc, int& maxPar, int& maxRow, int& maxCol, int& maxRowName,
                                int& maxColName, int& maxRowAgr);

class ULM_EXPORT CDialDoc : public CDialog {
 public:
  enum {
    IDD = 3501,
    kMaxListRows = 150,
    kMaxRunDocs = 20,
    kMaxAgrKeyCols = 20,
    kMaxHeadRows = 500,
    kMaxHeadParams = 5,
    kMaxSideKeys = 20
  };
  explicit CDialDoc(UINT nIDTemplate = IDD, CWnd* pParent = nullptr);
  ~CDialDoc() override;

  // The builder: builds the documents of m_arrDocSel and ends the dialog (unless m_bKeepOpen).
  void BuildDocuments();
  // 0 go on; 1 the query is missing; 2 the user declined a large document; -1 no count.
  int CheckRowCount();
  // Row writers and their helpers. nBlock is 1 for the first block of the document whose rows are
  // written: its first row also describes the document's columns.
  int FillRow(int nRow, BYTE nSide, int nBlock);
  // A row of a cross table: its dynamic columns, each the value of the result's column of that name.
  int FillCrossRow(int nRow, int nBlock);
  // A cross table's value printed with the format and divisor of dynamic column i.
  CString CrossNumberText(CString value, int i);
  // Transposed documents: the rows of the query become columns. Without dynamic column names each
  // data row nRow is column nRow + 1; with them the whole table is built at once, a column per
  // name, each the data row whose [NAMECOL] is that name (repeated names take consecutive rows).
  int FillTransRow(int nRow, BYTE nSide);
  int FillTransTable();
  void FillTransColumn(int nCol);
  void FillTransEmptyColumn(int nCol);
  // The side heading of a transposed document: the names of the data query's columns (from the
  // second column when the first is [NAMECOL]).
  int FillSideHeadNames(int nDoc);
  int FillTransSideHead(int nDoc);
  void AddRowNumber(int nRow, int nBlock);
  // Keeps the column descriptions for the rows of a block, each with its column of the data query.
  void KeepColumns();
  static void WidenFormat(CString& strFormat);
  // Describes the current column description as document column `position` (no unit suffix).
  void DescribeFixedColumn(int position);
  // The statement that opens a source without parameters: the call of a stored query of the base,
  // else the rows of the table or view.
  static CString SourceStatement(CDatabNet* db, const CString& name);
  BOOL CheckFieldNames();
  // Column descriptions and classifier names.
  bool OpenColumnDescr();
  void MakeClassFilters();
  bool GetTechClassName(CString* pName);
  bool GetGlobClassName(CString* pName);
  // The same for the classifier numbered `cls`.
  bool TechClassName(int cls, CString* pName);
  bool GlobClassName(int cls, CString* pName);
  // The document's total rows; the first key column other than 0 in *pFirstKeyCol.
  int ReadAggregates(int* pFirstKeyCol);
  // The multi-level column heading of the document from its heading query: RowHead cells level by
  // level and the per-column formats, divisors, total kinds, reform codes, data types and dynamic
  // column names. 1, or 0 (after message 3101 when the heading is too large for the document).
  int BuildHeading(CString strQuery, int nDocIndex);
  // Header columns: the names of the first nSide description rows' shown columns (after the
  // side-heading rows) into m_arrSideKey; FALSE after message 3085 when the description is shorter.
  BOOL CollectSideKeys(BYTE nSide);
  // The side-heading values of the current data row into m_arrSideCur and, in *pFirst, the first
  // header column whose value differs from the previous row (nSide when none): FALSE when the data
  // query lacks one of them.
  BOOL FindSideChange(BYTE nSide, BYTE* pFirst);
  // The cells of the document's header columns, each spanning the rows of equal values and broken
  // wherever an outer column changes, appended to ColHead: FALSE when a classifier name cannot be read.
  // The cells come from the rows the blocks gathered (CollectHeadRows); a block's first row begins a
  // cell in every header column.
  BOOL BuildHeadColumns(BYTE nHeadCols, int nDoc, int nPasses);
  // Before a document's blocks: no header-column rows gathered yet.
  void StartHeadRows();
  // The header-column values of every row of the open data query, as rows of the given block; the
  // query is walked again from its first row after. False when it cannot be walked again.
  bool CollectHeadRows(int block);
  // The side-header query: a block per row, its base in the last column [NUMREG] and its group texts
  // in the others; false after a message when the document cannot be built.
  bool ReadSideHeadBases();
  // After the blocks: equal neighbouring group texts of a side column merge; the cells span the rows
  // of their blocks, and those of blocks without rows are dropped.
  void MergeBlockSides();
  // Appends the [TitleDoc] texts of the document's title query to the text lines: their number.
  int RunTitleQuery();
  // Runs the document's hook (DLLNAME, FUNCNAME) with its code and this window; false abandons.
  bool CallDocHook();
  // The search area a search document reads, for its title: text 3102 and the names of its first and
  // last map squares; empty when the squares cannot be named.
  void GetSearchAreaText(CString* pText);
  // The parameter step: opens the document's query into m_pRecData; 0 cancels.
  int InputParams();
  // The person's saved values of the document's parameters (PARSEL), in the parameters' order.
  bool ReadSavedParams();
  // The document's parameters are all of kinds the parameter dialog asks (no lists, no heading).
  bool PlainParams();

  // Set by the caller.
  CDatabNet* m_pDbMeta = nullptr;
  CDatabNet* m_pDbNet = nullptr;
  CDatabNet* m_pDbDoc = nullptr;
  CString m_strLists;
  int m_bNoSpace = 1;
  ListDoc* m_pListDoc = nullptr;
  ParQ* m_pParQ = nullptr;
  DCol* m_pDCol = nullptr;
  RowHead* m_pRowHead = nullptr;
  ColHead* m_pColHead = nullptr;
  // Where the heading and side-heading records are lent unmade: each is made before it is written.
  LazyRecords<RowHead>* m_pHeadRoom = nullptr;
  LazyRecords<ColHead>* m_pSideRoom = nullptr;
  SAgreg* m_pSAgreg = nullptr;
  CArray<Data, Data>* m_pData = nullptr;
  CStringArray* m_pLines = nullptr;
  BYTE m_bKeepOpen = 0;

  // Read by the caller.
  int m_nResult = 0;
  int m_bSameParam = 0;
  BYTE m_nDocsBuilt = 0;
  int m_nListDocs = 0;
  BYTE m_nDocsToBuild = 0;
  int m_nBlocks = 1;
  int m_nParamResult = 0;
  int m_bParamAbort = 0;
  BYTE m_bCancelled = 0;
  BYTE m_bGlobNamOpen = 0, m_bCodTechOpen = 0;
  CRECGLOBNAM* m_pRecGlobNam = nullptr;
  CRECCODTECH* m_pRecCodTech = nullptr;

  // Working state.
  CDatabNet* m_pDbQuery = nullptr;
  // The network base as the run began, before any block switched m_pDbNet.
  CDatabNet* m_pDbRunNet = nullptr;
  CRECDESCR* m_pRecDescr = nullptr;
  CRECQDATA* m_pRecData = nullptr;
  CRECDCOL* m_pRecCol = nullptr;
  CRECVARIABLE* m_pRecVar = nullptr;
  // A column description as the row writer takes it. The descriptions stay the same while the rows
  // of a block are written: they are read once per block, not walked again for every row, and each
  // keeps where the data query's current row holds the text of its column.
  struct KeptColumn {
    CString field;  // "[" + NAMSQLCOL + "]"
    CString title, format;
    BYTE width = 0, dataType = 0, align = 0, totalKind = 0, reform = 0, fieldType = 0;
    bool totalKindNull = false;
    BOOL see = 0, noSeeAgr = 0;
    int unit = 0, classId = 0;
    const CString* value = nullptr;  // none when the data query has no column of that name
  };
  std::vector<KeptColumn> m_arrKeptCols;
  int m_nCodDoc = 0;
  int m_arrDocSel[kMaxListRows] = {};
  int m_arrListDoc[kMaxListRows] = {};
  int m_arrDocAvail[kMaxListRows] = {};
  int m_nDocSel = 0;
  BYTE m_nDocAvail = 0;
  BYTE m_arrAgrKeyCol[kMaxAgrKeyCols] = {};
  BYTE m_nAgrKeyCols = 0;
  CString m_strQueryData, m_strQueryHead, m_strQuerySide, m_strQueryTitle, m_strDllName, m_strFuncName;
  CString m_strMsg, m_strDocName, m_strFilterTech, m_strFilterGlob;
  CString m_strFasqIni, m_strNregSection;
  int m_nPerson = 1;
  int m_bSearch = 0, m_bDSelect = 0, m_bNumbering = 0, m_bTrans = 0, m_bCrossTab = 0;
  int m_bUseSpace = 0, m_bSpaceParam = 0, m_bMeasures = 0, m_bColFormats = 0, m_bColDataTypes = 0;
  // The graphic space the documents are restricted to (m_bUseSpace): its number and name.
  int m_nSpace = 0;
  CString m_strSpaceName;
  DocSpaceChoice m_spaces;
  // The window's size, followed and kept.
  DocDialogSize m_size;
  int m_nMinColWidth = 0;
  BYTE m_nSideCols = 0, m_nSideHeadCols = 0;
  // The classifier code of the cell being named, as read (a code no byte holds names no class).
  int m_nCellClass = 0;
  int m_nDynCols = 0, m_nTransRows = 0, m_nCrossDescribed = 0;
  BYTE m_bNoSeeAgr = 0;
  int m_bRecColOpen = 0;
  int m_nMaxDoc = 30, m_nMaxPar = 10, m_nMaxRow = 150, m_nMaxCol = 100, m_nMaxRowName = 400,
      m_nMaxColName = 10000, m_nMaxRowAgr = 30;
  int m_nBlockCount = 0, m_nRowBase = 0;
  // A document over several bases: per block (a row of the side-header query) its base, the rows
  // built in it and the side cells of its group texts.
  struct BlockSide {
    int block = 0, col = 0, rows = 0;
    CString text;
  };
  CArray<int, int> m_arrBlockBase, m_arrBlockRows;
  CArray<BlockSide, BlockSide> m_arrBlockSide;
  int m_nGivenRows = 0, m_nProgressRows = 0, m_nVarRows = 0;
  int m_nRunTotals = 0;  // total rows written by this run
  int m_nTitleParams = 0;
  CString m_arrTitleParamValue[20];
  // The values the first accepted input of a document gave, which its later blocks take without
  // asking again (m_nSameParamVals of them; 0 until the document's first input is accepted).
  int m_nSameParamVals = 0;
  CString m_arrSameParamValue[10];
  // A list whose documents share one input (its SameParam): the values entered so far in the run, by
  // parameter code; a later document whose parameters are all among them is not asked again.
  int m_bListShared = 0;
  std::vector<std::pair<CString, CString>> m_sharedValues;
  bool TakeSharedValues(CString* values, int room);
  void KeepSharedValues(const CString* codes, const CString* values, int count);
  // The document's parameters as the input left them, for the title query.
  CString m_arrTitleParamName[10];
  BYTE m_arrTitleParamType[10] = {}, m_arrTitleParamFeed[10] = {}, m_arrTitleParamSlots[10] = {};
  int m_arrTitleParamNoData[10] = {};
  TIMESTAMP_STRUCT m_arrTitleParamDate[10] = {};
  int m_nPersonParam = 0;
  BYTE m_bNoParsel = 1, m_bPersonParam = 0;
  double m_dValue = 0;
  // The header columns' names (bracketed) and their values in the current and the previous data row.
  CStringArray m_arrSideKey;
  CString m_arrSideCur[kMaxSideKeys], m_arrSidePrev[kMaxSideKeys];
  // The header-column values of the document's rows in the order they are written, each with the
  // block it lies in; gathering stops for good at a row without them.
  struct HeadRow {
    int block = 0;
    std::vector<CString> values;
  };
  std::vector<HeadRow> m_headRows;
  bool m_bHeadRowsEnded = false;
  // Per document column, from the heading query.
  CString m_arrColFormat[500];
  float m_arrColDivisor[1000] = {};
  BYTE m_arrColTotalKind[500] = {}, m_arrColReform[1000] = {}, m_arrColDataType[1000] = {};
  CStringList m_listDynCols, m_listCrossVals;
  // The document's parameters that its heading query takes (HEAD set), with their values.
  int m_nHeadParams = 0;
  BYTE m_arrHeadParamPlaces[kMaxHeadParams] = {}, m_arrHeadParamType[kMaxHeadParams] = {};
  CString m_arrHeadParamCode[kMaxHeadParams], m_arrHeadParamValue[kMaxHeadParams];
  CString m_arrMeasureName[150];
  float m_arrMeasureFactor[1000] = {};

  CListBox m_lstAvail, m_lstChosen;
  CProgressCtrl m_progress;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnAdd();
  afx_msg void OnAddAllDocs();
  afx_msg void OnRemove();
  afx_msg void OnBuild();
  afx_msg void OnResult();
  afx_msg void OnDblclkDocList();
  afx_msg void OnSpaceCheck();
  afx_msg void OnSpaceChosen();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // Adds entry i of the offered documents to the ones to build (once).
  void AddDocToBuild(int i);
  // Moves m_pRecDescr to the row of a code (requeried first); false when there is none.
  bool FindDescr(int code);
  // Frees the recordsets of a run.
  void FreeRunSets();
  // Ends the dialog with Cancel unless it is kept open.
  void CancelRun();
  void ShowProgress(bool show);
  // The parameter step of a document with parameters: the parameter dialog, asked again when the
  // user wants to change the values.
  int InputParamValues();
  // A number printed with a number column's format "w.p" as "%<w+5>.<p+5>f" (the precision at
  // most 30), without leading spaces; with `fallbackPrecision` for an empty format, "0.0" or one
  // without a width.
  CString NumberText(double number, const CString& format, int fallbackPrecision);
  // The formats already worked out by NumberText, with their conversion and precision (-1: the
  // conversion is printed as it is).
  std::vector<std::pair<CString, std::pair<CString, int>>> m_numberConversions;
};
