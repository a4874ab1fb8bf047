// The node-structure editor: its first dialog (how the structure is to be started), its edge-list
// dialog with the node's equipment lists, the generation of inner edges, the seven texts of the
// list's columns (the library's only process-wide state) and the entry `Pelkad` the map calls.
#pragma once

#include <memory>
#include <vector>

#include "core/CArray.h"
#include "pelkad/Classifiers.h"
#include "semvolt/DatabNet.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class Qu_seled;
class Tb_edged;
class Tb_valv;
class Tb_pump;
class Tb_regul;

// The texts of the edge list's columns, one element per edge of the working set.
ULM_EXPORT extern CStringArray g_arEnd1Text, g_arEnd2Text, g_arEdgeTypeText, g_arEdgeDiamText, g_arEquipText,
    g_arStateText, g_arEquipDiamText;

// Supply points and inputs of paired pipes are odd (pipe 1: 2n - 1), return ones even (pipe 2: 2n);
// any other pipe numbers them n.
ULM_EXPORT int EdgeNumberOfPipe(int pipe, int n);
// A count typed by the user: digits only, blanks around them allowed; -1 for anything else.
ULM_EXPORT int ParseDigits(CString text);

// Whether the network's hydraulic regime is regime 2 (COMPAR.HREGIME).
class ULM_EXPORT Tb_compar : public CRecordNet {
 public:
  Tb_compar(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // 1 when the first row's regime is 2; 0 otherwise, whatever went wrong.
  int IsRegime2();
  BYTE m_hregime = 0;
};

// The first dialog: a standard structure (with or without valves), a number of lines to join by
// hand, or the node's stored scheme (going on to the edge list, or written at once).
class ULM_EXPORT Fstdlg : public CDialog {
 public:
  Fstdlg(CWnd* parent, Qu_seled* work);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void UpdateControls();

  CEdit m_editReturn, m_editSupply;
  CStatic m_stSupplyLabel, m_stReturnLabel;
  CButton m_btnFromScheme, m_chkReturnEqual, m_chkStandard, m_chkValves, m_btnSchemeWrite;
  CListBox m_lbInputs;
  CStatic m_stNodeName;

  int m_bRegular = 1, m_nPairedField = -1, m_nBranches = 0, m_bFirstInit = 1, m_nLineField = -1,
      m_nSchemeState = 0, m_bSchemeWrite = 0, m_nSupplyLines = 0, m_nReturnLines = 0, m_bReturnEqual = 0,
      m_bStandard = 1, m_bValves = 1, m_nDefaultLines = 0, m_bFromScheme = 0;
  CString m_strNodeName, m_strSupplyLines, m_strReturnLines, m_strLinesLabel;
  CStringArray m_arInputNames;
  CArray<int, int> m_arInputSides, m_arInputCodes;
  Qu_seled* m_pWorkSet;

 protected:
  afx_msg void OnStandard();
  afx_msg void OnReturnEqual();
  afx_msg void OnValves();
  afx_msg void OnFromScheme();
  afx_msg void OnKillfocusSupply();
  afx_msg void OnKillfocusReturn();
  afx_msg void OnSchemeWrite();
  DECLARE_MESSAGE_MAP()

 private:
  void DefaultCounts();
  void ShowCounts();
  // Reads a count from its edit; a text that is no count is said and the old count comes back.
  bool TakeCount(CEdit& edit, int& count, CString& text);
};

// The fourth dialog: one of two sides (supply, return) for a new inner point.
class ULM_EXPORT Frtdlg : public CDialog {
 public:
  explicit Frtdlg(CWnd* parent);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  CComboBox m_comboChoice;
  int m_nChoice = 0;
  Qu_seled* m_pWorkSet = nullptr;

 protected:
  afx_msg void OnSelchangeChoice();
  DECLARE_MESSAGE_MAP()
};

class Secdlg;

// The third dialog: one inner edge, its two ends (an end choice and within it an inner point or a
// free exit), its diameter, line type and level, and the equipment on it. Mode 5 is an edge being
// added, 1 an existing one. The owner fills the members before DoModal and reads them after OK.
class ULM_EXPORT Thrdlg : public CDialog {
 public:
  explicit Thrdlg(CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CStatic m_stNameLabel, m_stDiamLabel;
  CComboBox m_cbEquipType;
  CStatic m_stStateLabel;
  CComboBox m_cbState;
  CStatic m_stLevelLabel;
  CComboBox m_cbLevel;
  CStatic m_stLineTypeLabel;
  CComboBox m_cbLineType;
  CStatic m_stPositionLabel;
  CEdit m_editPosition;
  CStatic m_stTurnsLabel;
  CEdit m_editTurns;
  CStatic m_stEquipDiamLabel;
  CEdit m_editEquipDiam, m_editName;
  CStatic m_stOpeningLabel;
  CComboBox m_cbOpening;
  CEdit m_editDiam;
  CComboBox m_cbIndex2, m_cbIndex1, m_cbChoice2, m_cbChoice1;

  CString m_strName;
  int m_nSupplyLines = 0, m_nReturnLines = 0, m_nPosition = 100, m_nLineType = 0, m_nLevel = 0,
      m_nValveClass = 0, m_nMode = 5, m_bChanged = 0, m_nChoice1 = -1, m_nChoice2 = -1, m_nIndex1 = -1,
      m_nIndex2 = -1, m_nSelChoice1 = 0, m_nSelChoice2 = 0, m_nSelIndex1 = 0, m_nSelIndex2 = 0,
      m_nChoices = 0, m_nOpening = 1, m_nTurns = 100, m_nEqFlags = 0, m_nDiamFromEdge = 1, m_nWhatEq = 0;
  int m_nInPoint[2] = {-1, -1}, m_nInKind[2] = {-1, -1};
  int m_nInPointSel = -1, m_nInKindSel = -1, m_nOrigWhatEq = 0, m_nStateItem = -1;
  long m_nEdge = 0;
  float m_fDiam = 0, m_fEquipDiam = 0;
  CString m_strOrigName;
  int m_bPaired = 0;
  CStringArray m_arChoiceNames;
  CArray<int, int> m_arChoiceCodes, m_arChoiceOk1, m_arChoiceOk2, m_arInputFree1, m_arInputFree2;
  CStringArray m_arLineNames;
  CArray<int, int> m_arLineNumbers, m_arLineSide, m_arLineFree1, m_arLineFree2;
  CArray<int, int> m_arChoiceMap1, m_arChoiceMap2, m_arIndexMap1, m_arIndexMap2, m_arLevelMap;
  Secdlg* m_pOwner = nullptr;
  Qu_seled* m_pSet = nullptr;

  // The entries (inner points or free exits) of end choice c, in list order.
  std::vector<int> Entries(int c) const;
  // Whether end 1 (end 2) may take entry e of choice c, and setting it.
  int& Free(int end, int c, int e);
  // The equipment types offered; the item of m_nWhatEq (0 when none).
  int FillEquipTypes();
  // The larger diameter of the free exits at the ends, the owner's default without one.
  void DefaultDiameter();

 protected:
  void OnOK() override;
  afx_msg void OnKillFocusIndex1();
  afx_msg void OnKillFocusIndex2();
  afx_msg void OnSelChangeChoice1();
  afx_msg void OnSelChangeChoice2();
  afx_msg void OnSelChangeIndex1();
  afx_msg void OnSelChangeIndex2();
  afx_msg void OnKillFocusDiameter();
  afx_msg void OnAccept();
  afx_msg void OnKillFocusName();
  afx_msg void OnSetFocusName();
  afx_msg void OnSelChangeEquipType();
  afx_msg void OnSelChangeOpening();
  afx_msg void OnKillFocusEquipDiameter();
  afx_msg void OnKillFocusTurns();
  afx_msg void OnKillFocusPosition();
  afx_msg void OnSelChangeLineType();
  afx_msg void OnSelChangeLevel();
  afx_msg void OnSelChangeState();
  DECLARE_MESSAGE_MAP()

 private:
  void ChangeChoice(int end);
  void KillFocusIndex(int end);
  void SelChangeIndex(int end);
  void FillChoices();
  void FillIndex(int end);
  void FillLevels(int select);
  void ShowEquipment(int show);
  void SetNumber(CEdit& edit, const char* format, double value);
  void SetChanged() {
    if (m_nMode == 1) m_bChanged = 1;
  }
  CArray<int, int> m_arTypeMap;  // item of 1005 to the owner's kind
  // The owner's change-list entry this dialog noted for its equipment (-1: none) and the mode
  // before it: a later name check takes it back, so only the last name typed counts.
  INT_PTR m_nNoted = -1;
  int m_nModeBeforeNote = 0;
};

// What the edge list's undo gives back: the button states, the per-edge arrays of the working set
// (by element type, in the working set's order), the seven list texts, the change list and the
// free exits.
struct SecdlgSnapshot {
  int freeInputsShow = 0, writeEnabled = 0, addEnabled = 0, edges = 0;
  std::vector<std::unique_ptr<CArray<int, int>>> ints;
  std::vector<std::unique_ptr<CArray<long, long>>> longs;
  std::vector<std::unique_ptr<CArray<float, float>>> floats;
  std::vector<std::unique_ptr<CStringArray>> strings;
  std::vector<CStringArray> texts;
  CArray<long, long> chgNum, chgEdge;
  CStringArray chgOldName, chgNewName;
  CArray<int, int> chgState, chgKind;
  CStringArray exitName;
  CArray<int, int> lineNo, exitNo;
};

// The edge-list dialog: the node's inner edges with their ends, pair, diameter and equipment, the
// counts of inner points and the exits no edge joins yet. It holds the classifier lists and the
// node's valves, pumps and regulators the editor offers.
class ULM_EXPORT Secdlg : public CDialog, public EdgeListChoices {
 public:
  Secdlg(CWnd* parent, Qu_seled* work);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The node's equipment; -1 when its table cannot be read (the lists stay as they were).
  int LoadValveList(Tb_valv* valves);
  int LoadPumpList(Tb_pump* pumps);
  int LoadRegulatorList(Tb_regul* regulators);
  // Gives the working set's edges carrying a loaded pump (10) or regulator (41) its kind.
  void MarkEquipmentKinds(int whateq);
  // What every entry reads before the node's structure: whether the base has pumps and
  // regulators, the equipment kinds (DESEQUIP) with the name length, the node's valves and the
  // states; after it, the node's pumps and regulators with their edges' kinds. -1 when a table
  // cannot be read.
  int LoadChoices(CDatabNet* net, CDatabNet* classifiers, Tb_valv* valves);
  int LoadPumpsAndRegulators(CDatabNet* net);

  void FillList();
  void UpdateChoiceAvail();
  // A valve (1), pump (10) or regulator (41) of the node by name: 0 found, 1 not, -1 no name. A
  // valve gives its turns (pA) and its state (pB) by the regime flag.
  int FindInnerObject(CString name, int kind, int* pA, int* pB);
  // The diameter of an exit's pipe, 10 when it has none.
  float GetEquipDiameter(int exitNo);
  static int CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
  // Stores the edited structure: the change list, the edges with their equipment and the node's
  // inner map objects, in one transaction. m_nRedraw tells the caller: 4 when written, 1 (or what
  // an earlier write left) when nothing could be; the pending changes then stay. Returns 0.
  int WriteStruct();
  // The settings every entry gives the list before loading a node: the bases, no edges yet, the
  // default diameter 10, the diameter column of the working set and the regime flag 1.
  void Prepare(CDatabNet* net, CDatabNet* meta, CDatabNet* mainDb, long node);
  // The undo snapshot, taken by each changing command before it changes anything, and its
  // restoring.
  void TakeSnapshot();
  void Undo();
  // A new inner point on side 0 (supply, or any without paired pipes), 1 (return), 2 (both);
  // -1 changes no count.
  void AddPoint(int side);
  // Splits edge row d at a new inner point; the equipment stays on the first half or moves to
  // the second.
  void SplitEdge(int d, bool keepOnFirst);
  // Deletes edge row (with its return twin in supply-only mode): its exits free again, a stored
  // edge noted in the change list.
  void DeleteEdge(int row);
  // The seven list texts of row r, replaced or appended.
  void RowTexts(int r);
  // The row of the selected item of the list; -1 without one.
  int SelectedRow();
  // The point number (NNODE) of an end given by its end-choice code and its index among the
  // inner points (even codes) or free exits (odd codes), with its kind, side and text.
  int DescribeEnd(int code, int index, int* pKind, int* pSide, CString* pText);
  // The third dialog on edge row `row`: 1 when it closed with OK and a change (the row then holds
  // the new values), 0 with OK and no change; otherwise m_bEditCancelled is 1 and the result is
  // the editor's change flag.
  int EditEdge(int row);
  // A new edge described in the third dialog (with its return twin in supply-only mode).
  void OnAddEdge();
  // The third dialog on the selected edge.
  void OnEditEdge();
  SecdlgSnapshot m_snap;

  CButton m_btnUndo;
  CStatic m_stReturnLines, m_stSupplyLines, m_stReturnLinesLabel, m_stSupplyLinesLabel, m_stFreeInputsLabel;
  CButton m_btnWrite, m_btnOK;
  CListBox m_lbFreeInputs;
  CStatic m_stFreeInputsNote;
  CButton m_btnAddEdge, m_btnSplitEdge;
  CListCtrl m_lcEdges;
  CString m_strNodeName, m_strNote;
  int m_nSortDir = 1, m_nNameMaxLen = 3, m_nColumns = 1, m_nEdges = 0, m_bShowOK = 0, m_bWriteAllowed = 0,
      m_nEditorOption = 0, m_bWritten = 0, m_nSortColumn = 0, m_nSortKey = 0, m_nRedraw = 0,
      m_bEdgesChanged = 0, m_nStateRegime = 1, m_nSchemeState = 0, m_nFreeInputsShow = 0, m_bWriteEnabled = 0,
      m_bAddEnabled = 0, m_bSupplyOnly = 0, m_bEditCancelled = 0;
  float m_fDefaultDiam = 10;
  char m_szIniPath[1000] = {};
  CArray<int, int> m_arSortKeys, m_arSortDirs;
  CStringArray m_arChoiceNames;
  CArray<int, int> m_arChoiceAvail, m_arChoiceCodes;
  CStringArray m_arValveNames;
  CArray<int, int> m_arValvePos, m_arValveTurns, m_arValvePercent, m_arValveKind;
  CArray<float, float> m_arValveDiam;
  CStringArray m_arPumpNames;
  CArray<int, int> m_arPumpKind, m_arPumpEdge;
  CStringArray m_arRegulNames;
  CArray<int, int> m_arRegulKind, m_arRegulEdge;
  CArray<long, long> m_arChgNum, m_arChgEdge;
  CStringArray m_arChgOldName, m_arChgNewName;
  CArray<int, int> m_arChgState, m_arChgKind;
  CDatabNet *m_pNetDb = nullptr, *m_pMetaDb = nullptr, *m_pMainDb = nullptr;
  Qu_seled* m_pWork;

 protected:
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnWriteStruct();
  afx_msg void OnAddPoint();
  afx_msg void OnSplitEdge();
  afx_msg void OnDeleteEdge();
  afx_msg void OnUndo();
  afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
  void ApplyButtonStates();
  DECLARE_MESSAGE_MAP()

 private:
  void SaveColumnWidths();
};

// What the first dialog chose, turned into inner edges of the working set (standard structure or
// the node's scheme), with their diameters. level and valveType are the new edges' defaults.
ULM_EXPORT void GenerateEdges(Qu_seled& ws, Fstdlg& first, Secdlg& list, Tb_edged& scheme, int level,
                              int valveType);
// The scheme's edges as the scheme write stores them (pumps and regulators on their inlets).
ULM_EXPORT void SchemeWriteEdges(Qu_seled& ws, Secdlg& list, Tb_edged& scheme, int level, int valveType);
// The seven texts of every edge of the working set.
ULM_EXPORT void FillListTexts(Qu_seled& ws, Secdlg& list);
// The name of edge i's equipment state in the list's regime: the state of the edge's own kind
// with its code (a valve's from its turns); empty for a kind without states or a code not found.
ULM_EXPORT CString EdgeStateText(const Qu_seled& ws, const Secdlg& list, INT_PTR i);

// The editor of a node's inner structure (the map binds it by name): 0 nothing written, 1 a load
// failed, 4 written.
extern "C" ULM_EXPORT int Pelkad(CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers,
                                 CDatabNet* mainDb, CDatabNet* meta, CString text, long node, int type);
