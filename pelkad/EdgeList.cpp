// The edge-list dialog of the node-structure editor: the list of a node's inner edges, its sorting
// and column widths (pelkad.ini in the working folder), the counts of inner points and the free
// exits, and the node's valves, pumps and regulators it offers.
#include <cstring>

#include "OpenForward.h"
#include "pelkad/Editor.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"
#include "res/mirsolt.h"
#include "system/FileSystem.h"
#include "system/Profile.h"
#include "tolvar/StringRc.h"

// Shows a node's inner edges as a sortable list and prepares what its buttons and look-ups need.
// The global text arrays run parallel, one index per edge; FillList stores that index as the row's
// item data, and CompareItems uses it to reach the texts again. OnInitDialog settles the columns,
// their widths and the sort tables before it calls FillList, which relies on the same column set.
// The loading methods append the node's valves, pumps and regulators to parallel arrays, which
// FindInnerObject searches by name and MarkEquipmentKinds by edge number.
CStringArray g_arEnd1Text, g_arEnd2Text, g_arEdgeTypeText, g_arEdgeDiamText, g_arEquipText, g_arStateText,
    g_arEquipDiamText;

namespace {

// The two-bit kind of a piece of equipment: 2 with an equipment code, plus 1 for an input.
template <class R, class C, class I>
int EquipmentKind(R& rs, C& code, I& input) {
  int kind = 0;
  // Null is tested before the value, and a zero counts the same as null. Code 7 with a null input
  // gives 2, code 7 with input 1 gives 3.
  if (!rs.IsFieldNull(&code) && code != 0) kind += 2;
  if (!rs.IsFieldNull(&input) && input != 0) kind += 1;
  return kind;
}

// The list-text array a sort key compares (1 to 7).
const CStringArray* SortTexts(int key) {
  // Entry n-1 answers key n, so this order must match the keys that OnInitDialog puts into
  // m_arSortKeys.
  static const CStringArray* const arrays[] = {&g_arEnd1Text,     &g_arEnd2Text,  &g_arEdgeTypeText,
                                               &g_arEdgeDiamText, &g_arEquipText, &g_arStateText,
                                               &g_arEquipDiamText};
  return key >= 1 && key <= 7 ? arrays[key - 1] : nullptr;
}

// Pumps and regulators read alike: name, kind and edge of each row of the node. Only the node's
// own (kind 3), as the structure's loading and the writers take them: another kind's equipment can
// stand under the node's number, and its name would count as one of the node's.
template <class R>
int LoadEquipment(R* rs, long node, const char* table, CStringArray& names, CArray<int, int>& kinds,
                  CArray<int, int>& edges) {
  rs->m_nParams = 1;
  rs->m_NUMNODEParam = node;
  rs->m_strFilter.Format("%s.VIDOBJ=3 AND %s.NUMNODE=?", table, table);
  // A failed open returns before anything is added, so the three arrays keep their common length.
  if (OpenForward(*rs, rs->m_strSelect) != 1) return -1;
  for (; !rs->IsEOF(); rs->MoveNext()) {
    CString name = rs->m_NAMOBJ;
    // FindInnerObject compares names exactly, so padding blanks left here would make a look-up
    // miss.
    name.Trim();
    names.Add(name);
    kinds.Add(EquipmentKind(*rs, rs->m_CODEQUIP, rs->m_INPUT));
    // Without the edge column 0 is stored, so that the three arrays still gain one entry per row.
    edges.Add(rs->m_nNEdgeField > -1 ? int(rs->m_NEDGE) : 0);
  }
  rs->Close();
  return 0;
}

}  // namespace

// ---- the network's regime

Tb_compar::Tb_compar(CDatabNet* db, CString table) : CRecordNet(db, table) {
  m_nFields = 1;
  m_nDefaultType = CRecordset::snapshot;
}

CString Tb_compar::GetDefaultSQL() {
  return "[compar]";
}

void Tb_compar::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[hregime]", m_hregime);
}

// A missing column, a failed open, an empty table and another regime value all give 0, so the
// caller cannot tell them apart. The column is checked first because the field exchange names it,
// and the first row alone decides.
int Tb_compar::IsRegime2() {
  if (isField("HREGIME") < 0) return 0;
  if (OpenForward(*this) != 1) return 0;
  const int result = !IsEOF() && m_hregime == 2 ? 1 : 0;
  Close();
  return result;
}

// ---- the dialog

BEGIN_MESSAGE_MAP(Secdlg, CDialog)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_PELKAD_EDGES, OnColumnClick)
ON_BN_CLICKED(IDC_PELKAD_WRITE, OnWriteStruct)
ON_BN_CLICKED(IDC_PELKAD_INNER_NODE, OnAddPoint)
ON_BN_CLICKED(IDC_PELKAD_SPLIT, OnSplitEdge)
ON_BN_CLICKED(IDC_PELKAD_DELETE, OnDeleteEdge)
ON_BN_CLICKED(IDC_PELKAD_UNDO, OnUndo)
ON_BN_CLICKED(IDC_PELKAD_ADD, OnAddEdge)
ON_BN_CLICKED(IDC_PELKAD_EDIT, OnEditEdge)
ON_NOTIFY(NM_DBLCLK, IDC_PELKAD_EDGES, OnDblClkList)
END_MESSAGE_MAP()

Secdlg::Secdlg(CWnd* parent, Qu_seled* work) : CDialog(IDD_PELKAD_EDGES, parent), m_pWork(work) {}

void Secdlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PELKAD_UNDO, m_btnUndo);
  DDX_Control(pDX, IDC_PELKAD_RETURN_POINTS, m_stReturnLines);
  DDX_Control(pDX, IDC_PELKAD_SUPPLY_POINTS, m_stSupplyLines);
  DDX_Control(pDX, IDC_PELKAD_RETURN_POINTS_LABEL, m_stReturnLinesLabel);
  DDX_Control(pDX, IDC_PELKAD_SUPPLY_POINTS_LABEL, m_stSupplyLinesLabel);
  DDX_Control(pDX, IDC_PELKAD_FREE_LABEL, m_stFreeInputsLabel);
  DDX_Control(pDX, IDC_PELKAD_WRITE, m_btnWrite);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_PELKAD_FREE_INPUTS, m_lbFreeInputs);
  DDX_Control(pDX, IDC_PELKAD_FREE_NOTE, m_stFreeInputsNote);
  DDX_Control(pDX, IDC_PELKAD_ADD, m_btnAddEdge);
  DDX_Control(pDX, IDC_PELKAD_SPLIT, m_btnSplitEdge);
  DDX_Control(pDX, IDC_PELKAD_EDGES, m_lcEdges);
  DDX_Text(pDX, IDC_PELKAD_EDGES_NODE, m_strNodeName);
}

BOOL Secdlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the control members; the control calls below
  // depend on that.
  CDialog::OnInitDialog();
  for (auto* a : {&m_arChgNum, &m_arChgEdge}) a->RemoveAll();
  for (auto* a : {&m_arChgOldName, &m_arChgNewName}) a->RemoveAll();
  for (auto* a : {&m_arChgState, &m_arChgKind}) a->RemoveAll();
  Qu_seled& ws = *m_pWork;
  // These two flags decide which optional columns exist. FillList works them out in the same way,
  // and the two must agree or texts land under the wrong headings.
  const bool paired = ws.m_nColFlagB >= 0;
  const bool diam = m_nDiamField >= 0;

  // End choices of a new edge.
  m_arChoiceNames.RemoveAll();
  m_arChoiceCodes.RemoveAll();
  // Names and codes are added together so that one index serves both. UpdateChoiceAvail fills
  // m_arChoiceAvail in this same order, so a choice added or moved here needs the same change
  // there.
  auto choice = [this](UINT text, int code) {
    m_arChoiceNames.Add(CStringRc(int(text)));
    m_arChoiceCodes.Add(code);
  };
  if (!paired) {
    choice(IDS_PELKAD_END_POINT, 4);
    choice(IDS_PELKAD_END_EXIT, 5);
  } else {
    choice(IDS_PELKAD_END_SUPPLY_POINT, 0);
    choice(IDS_PELKAD_END_SUPPLY_EXIT, 1);
    if (m_bSupplyOnly != 1) {
      choice(IDS_PELKAD_END_RETURN_POINT, 2);
      choice(IDS_PELKAD_END_RETURN_EXIT, 3);
    }
  }

  // Counts of inner points.
  CString count;
  count.Format("%d", ws.m_nMaxInner1);
  m_stSupplyLines.SetWindowText(count);
  if (ws.m_bPairedLines == 1) {
    count.Format("%d", ws.m_nMaxInner2);
    m_stReturnLines.SetWindowText(count);
  } else {
    m_stSupplyLinesLabel.SetWindowText(CStringRc(IDS_PELKAD_POINTS));
    m_stReturnLinesLabel.ShowWindow(SW_HIDE);
    m_stReturnLines.ShowWindow(SW_HIDE);
  }

  // Columns with their default widths.
  m_lcEdges.DeleteAllItems();
  // The remaining columns move down after a deletion, so index 0 is deleted until the call fails
  // on an empty header.
  while (m_lcEdges.DeleteColumn(0)) {
  }
  CArray<int, int> widths;
  // Stays one above the number of columns, because columns are counted from 1 while the control
  // counts from 0. Without pairs and diameters there are four columns and m_nColumns ends at 5.
  m_nColumns = 1;
  auto column = [&](UINT text, int format, int width) {
    m_lcEdges.InsertColumn(m_nColumns - 1, CStringRc(int(text)), format, width);
    widths.Add(width);
    ++m_nColumns;
  };
  column(IDS_PELKAD_COL_END1, LVCFMT_LEFT, 110);
  column(IDS_PELKAD_COL_END2, LVCFMT_LEFT, 220);
  if (paired) column(IDS_PELKAD_COL_PAIR, LVCFMT_LEFT, 120);
  if (diam) column(IDS_PELKAD_COL_DIAM, LVCFMT_RIGHT, 100);
  column(diam ? IDS_PELKAD_COL_EQUIP : IDS_PELKAD_COL_VALVE, LVCFMT_LEFT, 90);
  column(diam ? IDS_PELKAD_COL_STATE : IDS_PELKAD_COL_VALVE_STATE, LVCFMT_LEFT, 80);
  if (diam) column(IDS_PELKAD_COL_EQUIP_DIAM, LVCFMT_RIGHT, 120);

  // Widths kept in pelkad.ini of the working folder; written there with their defaults at first.
  char folder[1000] = {};
  GetCurrentDirectory(sizeof folder, folder);
  // The full path is kept in a member, so SaveColumnWidths writes to the same file even if the
  // working folder changes while the dialog is open.
  snprintf(m_szIniPath, sizeof m_szIniPath, "%s/pelkad.ini", folder);
  // Tested once before the loop: the first write creates the file, and a test inside the loop
  // would then read the second column's missing key as 100 instead of using its default.
  const bool known = _access(m_szIniPath, 0) == 0;
  for (int n = 1; n < m_nColumns; ++n) {
    CString key;
    // Keys go by position, not by content: WIDTHCOL3 serves the pair, diameter or valve column,
    // whichever stands third.
    key.Format("WIDTHCOL%d", n);
    int width = widths[n - 1];
    if (known) {
      // A key missing from an existing file gives 100, not the column's own default.
      width = int(GetPrivateProfileInt("EDGELIST", key, 100, m_szIniPath));
    } else {
      CString text;
      text.Format("%d", width);
      WritePrivateProfileString("EDGELIST", key, text, m_szIniPath);
    }
    m_lcEdges.SetColumnWidth(n - 1, width);
  }

  // Sorting: the filled order at first, each column its own direction.
  m_nSortColumn = 0;
  m_arSortKeys.RemoveAll();
  m_arSortDirs.RemoveAll();
  // Entry 0 stands for the filled order and entry n for the nth column; -1 drops the key of an
  // absent column. With diameters but no pairs the keys are 0, 1, 2, 4, 5, 6, 7, so the third
  // column sorts by key 4, the edge diameter.
  for (int key : {0, 1, 2, paired ? 3 : -1, diam ? 4 : -1, 5, 6, diam ? 7 : -1})
    if (key >= 0) {
      m_arSortKeys.Add(key);
      m_arSortDirs.Add(1);
    }
  m_nSortKey = m_arSortKeys[m_nSortColumn];
  FillList();

  m_btnOK.ShowWindow(m_bShowOK == 1 ? SW_SHOW : SW_HIDE);  // the way back to the first dialog

  // Free exits: while there are any the structure is not written.
  m_bWriteEnabled = 1;
  m_lbFreeInputs.ResetContent();
  if (ws.m_aExitName.GetSize() > 0) {
    for (INT_PTR i = 0; i < ws.m_aExitName.GetSize(); ++i) m_lbFreeInputs.AddString(ws.m_aExitName[i]);
    m_nFreeInputsShow = SW_SHOW;
    m_bWriteEnabled = 0;
  } else {
    m_nFreeInputsShow = SW_HIDE;
  }
  // A ban on writing holds even when no exit is free.
  if (m_bWriteAllowed == 0) m_bWriteEnabled = 0;
  const int ends = ws.m_nMaxInner1 + ws.m_nMaxInner2 + int(ws.m_aExitName.GetSize());
  m_bAddEnabled = (m_bSupplyOnly == 0 && ends < 2) || (m_bSupplyOnly == 1 && ends < 4) ? 0 : 1;

  m_lbFreeInputs.ShowWindow(m_nFreeInputsShow);
  m_stFreeInputsNote.ShowWindow(m_nFreeInputsShow);
  m_stFreeInputsLabel.ShowWindow(m_nFreeInputsShow);
  m_btnWrite.EnableWindow(m_bWriteEnabled);
  m_btnAddEdge.EnableWindow(m_bAddEnabled);
  UpdateChoiceAvail();
  m_btnUndo.EnableWindow(FALSE);
  m_lcEdges.SetExtendedStyle(m_lcEdges.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  return TRUE;
}

void Secdlg::FillList() {
  m_lcEdges.DeleteAllItems();
  const bool paired = m_pWork->m_nColFlagB >= 0;
  const bool diam = m_nDiamField >= 0;
  for (int i = 0; i < m_nEdges && i < g_arEnd1Text.GetSize(); ++i) {
    // An edge lacking either end text gets no row, so row numbers and edge indexes can differ.
    if (g_arEnd1Text[i].IsEmpty() || g_arEnd2Text[i].IsEmpty()) continue;
    const int item = m_lcEdges.InsertItem(m_lcEdges.GetItemCount(), g_arEnd1Text[i]);
    // The edge index travels with the row through sorting; a row's position does not identify its
    // edge.
    m_lcEdges.SetItemData(item, DWORD_PTR(i));
    // The running subitem number skips absent columns just as the column set-up does.
    int sub = 1;
    m_lcEdges.SetItemText(item, sub++, g_arEnd2Text[i]);
    if (paired) m_lcEdges.SetItemText(item, sub++, g_arEdgeTypeText[i]);
    if (diam) m_lcEdges.SetItemText(item, sub++, g_arEdgeDiamText[i]);
    m_lcEdges.SetItemText(item, sub++, g_arEquipText[i]);
    m_lcEdges.SetItemText(item, sub++, g_arStateText[i]);
    if (diam && !g_arEquipText[i].IsEmpty()) m_lcEdges.SetItemText(item, sub, g_arEquipDiamText[i]);
  }
  // Direction and key are packed into one number, the direction in the lowest bit: key 4 with
  // direction 1 gives 9, which CompareItems splits back into 1 and 4. Key 0 leaves the rows as
  // filled.
  if (m_nSortKey > 0) m_lcEdges.SortItems(CompareItems, DWORD_PTR(m_nSortDir + 2 * m_nSortKey));
}

int Secdlg::CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) {
  const int dir = int(lParamSort % 2), key = int(lParamSort / 2);
  const int a = int(lParam1), b = int(lParam2);
  const CStringArray* texts = SortTexts(key);
  // Without a text array the edge indexes themselves are compared, and here direction 1 means
  // ascending, the reverse of the text comparison below.
  if (!texts) return dir == 1 ? (a > b) - (a < b) : (b > a) - (b < a);
  const CString empty;
  // An index past the end of the array compares as an empty text instead of reading outside it.
  const CString& ta = a < texts->GetSize() ? (*texts)[a] : empty;
  const CString& tb = b < texts->GetSize() ? (*texts)[b] : empty;
  const int c = strcmp(ta.GetString(), tb.GetString());
  return dir == 0 ? c : -c;
}

void Secdlg::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* lv = reinterpret_cast<NM_LISTVIEW*>(pNMHDR);
  // Subitems count from 0, while entry 0 of the sort arrays is the filled order, hence the shift
  // by one.
  m_nSortColumn = lv->iSubItem + 1;
  if (m_nSortColumn < m_arSortDirs.GetSize()) {
    // Directions start at 1 and are flipped before sorting, so the first click on a column sorts
    // ascending and the second descending.
    m_arSortDirs[m_nSortColumn] = m_arSortDirs[m_nSortColumn] ? 0 : 1;
    m_nSortDir = m_arSortDirs[m_nSortColumn];
    m_nSortKey = m_arSortKeys[m_nSortColumn];
    m_lcEdges.SortItems(CompareItems, DWORD_PTR(m_nSortDir + 2 * m_nSortKey));
  }
  *pResult = 0;
}

void Secdlg::UpdateChoiceAvail() {
  Qu_seled& ws = *m_pWork;
  // Line numbers and exit names share an index, so the search stops at the shorter array. Side 0
  // is supply and side 1 return.
  auto freeOnSide = [&ws](int side) {
    for (INT_PTR i = 0; i < ws.m_aLineNo.GetSize() && i < ws.m_aExitName.GetSize(); ++i)
      if (ws.m_aLineNo[i] == side) return 1;
    return 0;
  };
  m_arChoiceAvail.RemoveAll();
  if (ws.m_nColFlagB >= 0) {
    m_arChoiceAvail.Add(ws.m_nMaxInner1 > 0 ? 1 : 0);
    m_arChoiceAvail.Add(freeOnSide(0));
    if (m_bSupplyOnly != 1) {
      m_arChoiceAvail.Add(ws.m_nMaxInner2 > 0 ? 1 : 0);
      m_arChoiceAvail.Add(freeOnSide(1));
    }
  } else {
    m_arChoiceAvail.Add(ws.m_nMaxInner1 > 0 ? 1 : 0);
    m_arChoiceAvail.Add(ws.m_aExitName.GetSize() > 0 ? 1 : 0);
  }
}

void Secdlg::SaveColumnWidths() {
  // Without a list window there are no widths to read, and the stored ones stay as they are.
  if (!m_lcEdges.m_hWnd) return;
  for (int n = 1; n < m_nColumns; ++n) {
    CString key, text;
    key.Format("WIDTHCOL%d", n);
    text.Format("%d", m_lcEdges.GetColumnWidth(n - 1));
    WritePrivateProfileString("EDGELIST", key, text, m_szIniPath);
  }
}

void Secdlg::OnOK() {
  // Unlike Cancel, OK drops the edge count and the free exits held in the working set. The widths
  // must be read before the dialog ends, while the list still exists.
  m_nEdges = 0;
  m_pWork->m_aExitName.RemoveAll();
  SaveColumnWidths();
  EndDialog(IDOK);
}

void Secdlg::OnCancel() {
  SaveColumnWidths();
  EndDialog(IDCANCEL);
}

// ---- look-ups

int Secdlg::FindInnerObject(CString name, int kind, int* pA, int* pB) {
  // The result is -1 for an empty name, 0 when the name is found and 1 when it is not or the kind
  // has no list.
  if (name.IsEmpty()) return -1;
  if (kind == 1) {
    for (INT_PTR i = 0; i < m_arValveNames.GetSize(); ++i)
      if (m_arValveNames[i] == name) {
        *pB = m_nStateRegime == 1 ? m_arValvePos[i] : m_arValvePercent[i];
        *pA = m_arValveTurns[i];
        return 0;
      }
    *pA = *pB = m_pWork->m_nDefRoll;
    return 1;
  }
  const CStringArray* names = kind == 10 ? &m_arPumpNames : kind == 41 ? &m_arRegulNames : nullptr;
  // Regulators get zeros whether found or not. For pumps both outputs stay untouched, so the
  // caller must set them beforehand.
  if (kind == 41) *pA = *pB = 0;
  if (!names) return 1;
  for (INT_PTR i = 0; i < names->GetSize(); ++i)
    if ((*names)[i] == name) return 0;
  return 1;
}

// The first entry with this exit number decides. A stored 50 gives 50, while a stored 0 or an
// unknown exit gives 10.
float Secdlg::GetEquipDiameter(int exitNo) {
  Qu_seled& ws = *m_pWork;
  for (INT_PTR i = 0; i < ws.m_aNODEXT.GetSize(); ++i)
    if (ws.m_aNODEXT[i] == exitNo) return ws.m_aDIAM[i] > 0 ? ws.m_aDIAM[i] : 10.0f;
  return 10.0f;
}

// ---- the node's equipment

int Secdlg::LoadValveList(Tb_valv* rs) {
  // The node is bound, so one prepared statement serves every node.
  rs->m_nParams = 1;
  rs->m_NUMNODEParam = m_pWork->m_nNumNode;
  // Only the node's own valves: other kinds' valves can stand under the same number.
  rs->m_strFilter = rs->m_nVidObjField > -1 ? "NUMNODE=? AND VIDOBJ=3" : "NUMNODE=?";
  if (OpenForward(*rs) != 1) return -1;
  for (; !rs->IsEOF(); rs->MoveNext()) {
    CString name = rs->m_NAMOBJ;
    name.Trim();
    m_arValveNames.Add(name);
    const int turns = rs->m_nNumRollVField >= 0 ? rs->m_NUMROLLV : 1;
    // A null position falls back to the number of turns, which is itself 1 when its column is
    // absent. With 8 turns and a null position, 8 is stored.
    m_arValvePos.Add(rs->IsFieldNull(&rs->m_FROLLV) ? turns : rs->m_FROLLV);
    m_arValveTurns.Add(turns);
    m_arValvePercent.Add(rs->m_nPercOpnField >= 0 && !rs->IsFieldNull(&rs->m_PERCOPN) ? rs->m_PERCOPN
                                                                                      : turns);
    m_arValveKind.Add(EquipmentKind(*rs, rs->m_CODEQUIP, rs->m_INPUT));
    // -1 marks a table without the diameter column, distinct from a stored 0.
    m_arValveDiam.Add(rs->m_nDiamVField >= 0 ? rs->m_DIAMV : -1.0f);
  }
  rs->Close();
  return 0;
}

int Secdlg::LoadPumpList(Tb_pump* rs) {
  return LoadEquipment(rs, m_pWork->m_nNumNode, "PUMP", m_arPumpNames, m_arPumpKind, m_arPumpEdge);
}

int Secdlg::LoadRegulatorList(Tb_regul* rs) {
  return LoadEquipment(rs, m_pWork->m_nNumNode, "REGULAT", m_arRegulNames, m_arRegulKind, m_arRegulEdge);
}

// Needs both the equipment lists and the working set's edges loaded beforehand. A pump of kind 3
// on edge 12 sets the flag to 3 where the entry has equipment 10 and edge 12; if two pumps name
// that edge, the later row wins.
void Secdlg::MarkEquipmentKinds(int whateq) {
  const CArray<int, int>& kinds = whateq == 10 ? m_arPumpKind : m_arRegulKind;
  const CArray<int, int>& edges = whateq == 10 ? m_arPumpEdge : m_arRegulEdge;
  Qu_seled& ws = *m_pWork;
  for (INT_PTR p = 0; p < edges.GetSize(); ++p)
    for (INT_PTR j = 0; j < ws.m_aNEDGE.GetSize(); ++j)
      if (ws.m_aWHATEQ[j] == whateq && ws.m_aNEDGE[j] == edges[p]) ws.m_aEqFlags[j] = kinds[p];
}
