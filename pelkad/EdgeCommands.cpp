// Commands of the edge-list dialog that change the node's structure in memory: the undo
// snapshot and its restoring, a new inner point, the split of an edge at a new inner point, the
// deletion of an edge; and the fourth dialog that asks for a side. Nothing is written here: the
// write-back stores the result.
#include <algorithm>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "pelkad/Editor.h"
#include "pelkad/WorkingSet.h"
#include "res/mirsolt.h"
#include "semvolt/Grafstr.h"
#include "tolvar/StringRc.h"

// ---- the fourth dialog

BEGIN_MESSAGE_MAP(Frtdlg, CDialog)
ON_CBN_SELCHANGE(IDC_PELKAD_SIDE_CHOICE, OnSelchangeChoice)
END_MESSAGE_MAP()

Frtdlg::Frtdlg(CWnd* parent) : CDialog(IDD_PELKAD_SIDE, parent) {}

void Frtdlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PELKAD_SIDE_CHOICE, m_comboChoice);
}

BOOL Frtdlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The order of the two entries is the result: m_nChoice is the list index, and OnAddPoint passes
  // it to AddPoint as the side, 0 for supply and 1 for return.
  m_comboChoice.AddString(CStringRc(IDS_PELKAD_SUFFIX_SUPPLY));
  m_comboChoice.AddString(CStringRc(IDS_PELKAD_SUFFIX_RETURN));
  // Set here as well as in the handler, because SetCurSel sends no selection-change message and OK
  // may be pressed without touching the list.
  m_nChoice = 0;
  m_comboChoice.SetCurSel(0);
  return TRUE;
}

void Frtdlg::OnSelchangeChoice() {
  m_nChoice = m_comboChoice.GetCurSel();
}

// ---- set-up

void Secdlg::Prepare(CDatabNet* net, CDatabNet* meta, CDatabNet* mainDb, long node) {
  m_pMetaDb = meta;
  m_pMainDb = mainDb;
  m_pNetDb = net;
  m_nEdges = 0;
  m_fDefaultDiam = 10;
  // From here on only tested against -1: OnSplitEdge picks the wording of its question by it.
  m_nDiamField = m_pWork->m_nColDIAMEDGE;
  m_nStateRegime = 1;
  m_pWork->m_nNumNode = node;
}

// ---- snapshot and undo

namespace {

// TakeSnapshot stores these arrays in this order and Undo puts them back by position.
CStringArray* const kTexts[] = {&g_arEnd1Text,  &g_arEnd2Text,  &g_arEdgeTypeText, &g_arEdgeDiamText,
                                &g_arEquipText, &g_arStateText, &g_arEquipDiamText};

// Brings the target to exactly n elements; a shorter source fills only the front, so an array that
// lags behind the edge count is never read past its end.
template <class A>
void CopySized(A& to, const A& from, INT_PTR n) {
  to.SetSize(n);
  for (INT_PTR i = 0; i < n && i < from.GetSize(); ++i) to[i] = from[i];
}

// The snapshot's copies of the per-edge arrays of one element type.
template <class A>
std::vector<std::unique_ptr<A>>& CopiesOf(SecdlgSnapshot& s) {
  // Every type not named above the last branch goes to the strings. An edge array of a further
  // element type needs a branch here and a counter in Undo.
  if constexpr (std::is_same_v<A, CArray<int, int>>)
    return s.ints;
  else if constexpr (std::is_same_v<A, CArray<long, long>>)
    return s.longs;
  else if constexpr (std::is_same_v<A, CArray<float, float>>)
    return s.floats;
  else
    return s.strings;
}

}  // namespace

// Keeps one level only: each call overwrites the last snapshot. SplitEdge and DeleteEdge call it
// before they change anything, so Undo returns to the state before the latest of them.
void Secdlg::TakeSnapshot() {
  Qu_seled& ws = *m_pWork;
  m_snap.freeInputsShow = m_nFreeInputsShow;
  m_snap.writeEnabled = m_bWriteEnabled;
  m_snap.addEnabled = m_bAddEnabled;
  m_snap.edges = m_nEdges;
  m_snap.ints.clear();
  m_snap.longs.clear();
  m_snap.floats.clear();
  m_snap.strings.clear();
  // The copies carry no names. Each goes to the end of its type's list, so Undo finds it again
  // only because ForEachEdgeArray visits the arrays in the same order both times.
  ws.ForEachEdgeArray([&](auto& a) {
    using A = std::decay_t<decltype(a)>;
    auto copy = std::make_unique<A>();
    CopySized(*copy, a, m_nEdges);
    CopiesOf<A>(m_snap).push_back(std::move(copy));
  });
  m_snap.texts.clear();
  for (CStringArray* t : kTexts) {
    m_snap.texts.emplace_back();
    m_snap.texts.back().Copy(*t);
  }
  m_snap.chgNum.Copy(m_arChgNum);
  m_snap.chgEdge.Copy(m_arChgEdge);
  m_snap.chgOldName.Copy(m_arChgOldName);
  m_snap.chgNewName.Copy(m_arChgNewName);
  m_snap.chgState.Copy(m_arChgState);
  m_snap.chgKind.Copy(m_arChgKind);
  m_snap.exitName.Copy(ws.m_aExitName);
  m_snap.lineNo.Copy(ws.m_aLineNo);
  m_snap.exitNo.Copy(ws.m_aExitNo);
}

void Secdlg::Undo() {
  Qu_seled& ws = *m_pWork;
  m_nFreeInputsShow = m_snap.freeInputsShow;
  m_bWriteEnabled = m_snap.writeEnabled;
  m_bAddEnabled = m_snap.addEnabled;
  m_nEdges = m_snap.edges;
  // One running position per element type, counted up as the arrays are visited: the third int
  // array takes ints[2], however many arrays of other types came between.
  size_t at[4] = {0, 0, 0, 0};
  ws.ForEachEdgeArray([&](auto& a) {
    using A = std::decay_t<decltype(a)>;
    auto& copies = CopiesOf<A>(m_snap);
    size_t& k = at[std::is_same_v<A, CArray<int, int>>       ? 0
                   : std::is_same_v<A, CArray<long, long>>   ? 1
                   : std::is_same_v<A, CArray<float, float>> ? 2
                                                             : 3];
    if (k < copies.size()) CopySized(a, *copies[k], m_nEdges);
    ++k;
  });
  for (size_t i = 0; i < m_snap.texts.size() && i < std::size(kTexts); ++i) kTexts[i]->Copy(m_snap.texts[i]);
  m_arChgNum.Copy(m_snap.chgNum);
  m_arChgEdge.Copy(m_snap.chgEdge);
  m_arChgOldName.Copy(m_snap.chgOldName);
  m_arChgNewName.Copy(m_snap.chgNewName);
  m_arChgState.Copy(m_snap.chgState);
  m_arChgKind.Copy(m_snap.chgKind);
  ws.m_aExitName.Copy(m_snap.exitName);
  ws.m_aLineNo.Copy(m_snap.lineNo);
  ws.m_aExitNo.Copy(m_snap.exitNo);
  // Without a window the data alone is restored; everything below only brings the controls into
  // line with it.
  if (!GetSafeHwnd()) return;
  m_lbFreeInputs.ResetContent();
  for (INT_PTR i = 0; i < ws.m_aExitName.GetSize(); ++i) m_lbFreeInputs.AddString(ws.m_aExitName[i]);
  ApplyButtonStates();
  // The snapshot has just been used up; the next split or deletion takes a new one and enables the
  // button again.
  m_btnUndo.EnableWindow(FALSE);
  FillList();
}

void Secdlg::OnUndo() {
  Undo();
}

void Secdlg::ApplyButtonStates() {
  if (!GetSafeHwnd()) return;
  // The value is passed on as a show command, not a yes or no: 0 hides the three controls, and the
  // 5 set by DeleteEdge is SW_SHOW.
  m_lbFreeInputs.ShowWindow(m_nFreeInputsShow);
  m_stFreeInputsNote.ShowWindow(m_nFreeInputsShow);
  m_stFreeInputsLabel.ShowWindow(m_nFreeInputsShow);
  m_btnWrite.EnableWindow(m_bWriteEnabled);
  m_btnAddEdge.EnableWindow(m_bAddEnabled);
}

// ---- inner points and splits

int Secdlg::SelectedRow() {
  if (!GetSafeHwnd()) return -1;
  // The item's data, not its place in the list, is the row in the edge arrays. The first selected
  // item counts; -1 means there is none.
  for (int i = 0; i < m_lcEdges.GetItemCount(); ++i)
    if (m_lcEdges.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) return int(m_lcEdges.GetItemData(i));
  return -1;
}

// Side 0 adds a supply point, 1 a return point, 2 one of each; -1 (dialog cancelled) adds none and
// only works out the add button again. A point is nothing but a raised counter here, from which
// its number follows.
void Secdlg::AddPoint(int side) {
  Qu_seled& ws = *m_pWork;
  CString text;
  if (side == 0 || side == 2) {
    ++ws.m_nMaxInner1;
    text.Format("%d", ws.m_nMaxInner1);
    if (GetSafeHwnd()) m_stSupplyLines.SetWindowText(text);
  }
  if (side == 1 || side == 2) {
    ++ws.m_nMaxInner2;
    text.Format("%d", ws.m_nMaxInner2);
    if (GetSafeHwnd()) m_stReturnLines.SetWindowText(text);
  }
  if (side != -1 && m_arChoiceAvail.GetSize() > 0) {
    m_arChoiceAvail[0] = ws.m_nMaxInner1 != 0 ? 1 : 0;
    if (ws.m_bPairedLines && m_bSupplyOnly == 0 && m_arChoiceAvail.GetSize() > 2)
      m_arChoiceAvail[2] = ws.m_nMaxInner2 != 0 ? 1 : 0;
  }
  // An edge needs two ends, so inner points and free exits together must be at least two: one
  // point and one free exit will do, a single point will not.
  m_bAddEnabled = ws.m_nMaxInner1 + ws.m_nMaxInner2 + ws.m_aExitName.GetSize() > 1 ? 1 : 0;
  if (GetSafeHwnd()) m_btnAddEdge.EnableWindow(m_bAddEnabled);
}

void Secdlg::OnAddPoint() {
  Qu_seled& ws = *m_pWork;
  int side = 0;
  if (ws.m_bPairedLines) {
    // In this mode the lines are edited in pairs, so both sides get a point and there is nothing
    // to ask.
    if (m_bSupplyOnly == 1) {
      side = 2;
    } else {
      // The edge list is its parent, so the list is active again once it closes.
      Frtdlg dlg(this);
      dlg.m_pWorkSet = m_pWork;
      side = dlg.DoModal() == IDOK ? dlg.m_nChoice : -1;
    }
  }
  AddPoint(side);
}

// Rewrites the display texts of row r, or appends them where the arrays do not reach that far.
// Several new rows must therefore be passed in ascending order, or their texts land in the wrong
// rows.
void Secdlg::RowTexts(int r) {
  Qu_seled& ws = *m_pWork;
  auto put = [&](CStringArray& a, const CString& text) {
    if (r < a.GetSize())
      a[r] = text;
    else
      a.Add(text);
  };
  // An exit (kind 1) is shown by name, found through its node number, and stays blank if the
  // number is unknown; an inner point is shown by its number.
  auto endText = [&](int kind, int nnode, int even) {
    CString t;
    if (kind == 1) {
      for (INT_PTR i = 0; i < ws.m_aNODEXT.GetSize(); ++i)
        if (ws.m_aNODEXT[i] == nnode) return ws.GetExitName(int(i), even);
      return t;
    }
    t.Format("%5d", nnode);
    return t;
  };
  put(g_arEnd1Text, endText(ws.m_aCODDISP1[r], ws.m_aNNODE1[r], ws.m_aEven1[r]));
  put(g_arEnd2Text, endText(ws.m_aCODDISP2[r], ws.m_aNNODE2[r], ws.m_aEven2[r]));
  if (ws.m_bPairedLines) {
    // Ends on the same line give that line's own text; ends on different lines, such as 0 and 1,
    // give text 2.
    const int type = ws.m_aEven1[r] == ws.m_aEven2[r] ? ws.m_aEven1[r] : 2;
    put(g_arEdgeTypeText, type >= 0 && type < ws.m_aStateText.GetSize() ? ws.m_aStateText[type] : CString());
  }
  CString diam;
  diam.Format("%5.0f", ws.m_aDIAMEDGE[r]);
  put(g_arEdgeDiamText, diam);
  put(g_arEquipText, ws.m_aNAMOBJ[r]);
  // The state of the edge's own kind, as the list's other rows show it (the state table holds
  // every kind's states, so a code is no position in it).
  put(g_arStateText, ws.m_aNAMOBJ[r].IsEmpty() ? CString() : EdgeStateText(ws, *this, r));
  CString equipDiam;
  equipDiam.Format("%5.0f", ws.m_aDiam[r]);
  put(g_arEquipDiamText, equipDiam);
}

// Splits row d at a new inner point: the old row keeps its first end, a new row below it takes the
// second. Where lines go in pairs, the twin row is split along with it. keepOnFirst tells which
// half keeps the equipment of row d.
void Secdlg::SplitEdge(int d, bool keepOnFirst) {
  Qu_seled& ws = *m_pWork;
  TakeSnapshot();
  const int add = m_bSupplyOnly == 1 ? 2 : 1;
  m_nEdges += add;
  ws.ForEachEdgeArray([&](auto& a) { a.SetSize(m_nEdges); });
  // f is the first new row. A pair must stay together, so its copies start after both rows: at d +
  // 2 when d is the upper row, at d + 1 when it is the lower.
  int f = d + 1;
  if (add == 2) f = ws.m_aFCODEDGE[d] != 2 ? d + 2 : d + 1;
  // Runs from the end downwards so that no row is overwritten before it has been moved. It also
  // fills the new rows: with d = 1 and five rows after growing, row 4 takes 3, 3 takes 2 and 2
  // takes 1, leaving row 2 a copy of the split row.
  for (int i = m_nEdges - 1; i >= f; --i) ws.ForEachEdgeArray([&](auto& a) { a[i] = a[i - add]; });
  int first = d;
  auto touched = [&](int row) {
    // Only an unchanged row turns into a changed one; a row with status 5 is not stored yet and
    // must stay new.
    if (ws.m_aStatus[row] == 0) ws.m_aStatus[row] = 1;
  };
  auto fresh = [&](int row) {
    // The copied edge number has to go, or two rows would claim the same stored edge.
    ws.m_aNEDGE[row] = 0;
    ws.m_aStatus[row] = 5;
    ws.m_aScrLevel[row] = ws.m_aScrType[row] = -1;
  };
  if (add == 1) {
    touched(d);
    fresh(d + 1);
    int n;
    const int pair = ws.m_aFCODEDGE[d];
    // In paired lines supply points have odd numbers and return points even ones. An edge of code
    // 3 gives no side itself, so the parity of its second end decides.
    const bool odd = pair == 1 || (pair == 3 && ws.m_aNNODE2[d] % 2 == 1);
    if (!ws.m_bPairedLines) {
      n = ++ws.m_nMaxInner1;
    } else if (odd || (pair != 2 && pair != 3)) {
      // The third supply point becomes 5, the third return point 6. The rest of a code 3 edge now
      // joins two points of one parity, so it takes that line's code while the first half stays 3.
      n = 2 * ++ws.m_nMaxInner1 - 1;
      if (pair == 3) ws.m_aFCODEDGE[d + 1] = 1;
    } else {
      n = 2 * ++ws.m_nMaxInner2;
      if (pair == 3) ws.m_aFCODEDGE[d + 1] = 2;
    }
    ws.m_aNNODE2[d] = n;
    ws.m_aCODDISP2[d] = 2;
    ws.m_aNNODE1[d + 1] = n;
    ws.m_aCODDISP1[d + 1] = 2;
    // The copying left the equipment name on both halves; one has to lose it, or the same
    // equipment would stand on two edges.
    if (!ws.m_aNAMOBJ[d].IsEmpty()) ws.m_aNAMOBJ[keepOnFirst ? d + 1 : d].Empty();
  } else {
    ++ws.m_nMaxInner1;
    ++ws.m_nMaxInner2;
    const bool supply = ws.m_aFCODEDGE[d] == 1;
    const int p = supply ? d : d - 1;  // the pair p, p + 1; its copies p + 2, p + 3
    first = p;
    touched(p);
    touched(p + 1);
    fresh(p + 2);
    fresh(p + 3);
    const int s = 2 * ws.m_nMaxInner1 - 1;
    const int r = supply ? 2 * ws.m_nMaxInner2 : 2 * ws.m_nMaxInner1;
    ws.m_aNNODE2[p] = ws.m_aNNODE1[p + 2] = s;
    ws.m_aNNODE2[p + 1] = ws.m_aNNODE1[p + 3] = r;
    ws.m_aCODDISP2[p] = ws.m_aCODDISP1[p + 2] = ws.m_aCODDISP2[p + 1] = ws.m_aCODDISP1[p + 3] = 2;
    // The copy of row d is d + 2 for either row of the pair. The answer covers the selected row
    // only: its twin always keeps its equipment on the first half.
    if (!ws.m_aNAMOBJ[d].IsEmpty()) ws.m_aNAMOBJ[keepOnFirst ? d + 2 : d].Empty();
    ws.m_aNAMOBJ[supply ? p + 3 : p + 2].Empty();
  }
  // Every row from the split downwards has moved, so all their texts are made again, in ascending
  // order as RowTexts needs.
  for (int r = first; r < m_nEdges; ++r) RowTexts(r);
  if (ws.m_aExitName.GetSize() == 0) m_bWriteEnabled = 1;
  m_bEdgesChanged = 1;
  if (!GetSafeHwnd()) return;
  FillList();
  CString text;
  text.Format("%d", ws.m_nMaxInner1);
  m_stSupplyLines.SetWindowText(text);
  if (ws.m_bPairedLines) {
    text.Format("%d", ws.m_nMaxInner2);
    m_stReturnLines.SetWindowText(text);
  }
  if (m_bWriteEnabled) m_btnWrite.EnableWindow(TRUE);
  m_btnUndo.EnableWindow(TRUE);
}

void Secdlg::OnSplitEdge() {
  const int d = SelectedRow();
  // Nothing is selected. The question below is asked only when the edge carries equipment; Yes
  // leaves it on the first half.
  if (d < 0) return;
  bool keepOnFirst = true;
  if (!m_pWork->m_aNAMOBJ[d].IsEmpty())
    keepOnFirst =
        AfxMessageBox(CStringRc(m_nDiamField > -1 ? IDS_PELKAD_SPLIT_VALVE : IDS_PELKAD_SPLIT_EQUIP),
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
  SplitEdge(d, keepOnFirst);
}

// ---- deleting an edge

void Secdlg::DeleteEdge(int row) {
  // The order matters: the exits and change entries are read from the rows by index, so both are
  // taken before the rows are removed.
  Qu_seled& ws = *m_pWork;
  TakeSnapshot();
  const bool pairs = m_bSupplyOnly == 1 && ws.m_bPairedLines;
  int rows[2] = {row, -1};
  if (pairs) {
    // The supply row stands directly above its return row. A twin outside the list is ignored and
    // the row is deleted alone.
    const int twin = ws.m_aFCODEDGE[row] == 1 ? row + 1 : row - 1;
    if (twin >= 0 && twin < m_nEdges) {
      // Sorted so that one removal of two rows starting at rows[0] takes both.
      rows[0] = std::min(row, twin);
      rows[1] = std::max(row, twin);
    }
  }
  // The exits of the row (both rows of a pair, the supply one first) go back to the free ones.
  auto giveBack = [&](int r, int kind, int nnode, int even) {
    if (kind != 1) return;
    const int code = pairs ? 1 : ws.m_bPairedLines ? 2 * even + 1 : 5;
    for (INT_PTR c = 0; c < m_arChoiceCodes.GetSize() && c < m_arChoiceAvail.GetSize(); ++c)
      if (m_arChoiceCodes[c] == code) m_arChoiceAvail[c] = 1;
    CString name;
    for (INT_PTR i = 0; i < ws.m_aNODEXT.GetSize(); ++i)
      if (ws.m_aNODEXT[i] == nnode) name = ws.GetExitName(int(i), even);
    // These three arrays run in parallel, one entry for each free exit, so they must grow
    // together.
    ws.m_aExitName.Add(name);
    ws.m_aLineNo.Add(even);
    ws.m_aExitNo.Add(nnode);
    if (GetSafeHwnd()) m_lbFreeInputs.AddString(name);
    m_nFreeInputsShow = 5;
    // A free exit blocks writing until it is connected again.
    m_bWriteEnabled = 0;
    m_bAddEnabled = 1;
    (void)r;
  };
  for (int end = 1; end <= 2; ++end)
    for (int r : rows) {
      if (r < 0) continue;
      if (end == 1)
        giveBack(r, ws.m_aCODDISP1[r], ws.m_aNNODE1[r], ws.m_aEven1[r]);
      else
        giveBack(r, ws.m_aCODDISP2[r], ws.m_aNNODE2[r], ws.m_aEven2[r]);
    }
  // Stored edges leave an entry in the change list.
  for (int r : rows) {
    // An edge with status 5 was never stored, so there is nothing to record for it.
    if (r < 0 || ws.m_aStatus[r] == 5) continue;
    m_arChgNum.Add(ws.m_aNEDGE[r]);
    m_arChgEdge.Add(ws.m_aNEDGE[r]);
    m_arChgOldName.Add(ws.m_aEqFlags[r] != 0 ? CString() : ws.m_aNAMOBJ[r]);
    m_arChgNewName.Add(CString());
    // The six change arrays are parallel too; a deletion is entered with state 4 and an empty new
    // name.
    m_arChgState.Add(4);
    m_arChgKind.Add(ws.m_aWHATEQ[r]);
  }
  const int count = rows[1] < 0 ? 1 : 2;
  // The type texts are filled for paired lines only, so they are left alone otherwise.
  for (CStringArray* t : kTexts)
    if ((t != &g_arEdgeTypeText || ws.m_bPairedLines) && rows[0] < t->GetSize()) t->RemoveAt(rows[0], count);
  ws.ForEachEdgeArray([&](auto& a) {
    // The count is cut to what the array still holds, since an array may be shorter than the edge
    // list.
    if (rows[0] < a.GetSize()) a.RemoveAt(rows[0], std::min<INT_PTR>(count, a.GetSize() - rows[0]));
  });
  m_nEdges -= count;
  if (ws.m_aExitName.GetSize() == 0) m_bWriteEnabled = 1;
  m_bEdgesChanged = 1;
  if (!GetSafeHwnd()) return;
  FillList();
  ApplyButtonStates();
  m_btnUndo.EnableWindow(TRUE);
}

void Secdlg::OnDeleteEdge() {
  const int row = SelectedRow();
  if (row >= 0) DeleteEdge(row);
}
