// The edge-list commands that run the third dialog: adding an inner edge (with its return twin in
// supply-only mode) and editing the selected one. The working set's row and the list's texts take
// the dialog's results; the write-back stores them.
#include <algorithm>
#include <set>

#include "pelkad/Editor.h"
#include "pelkad/WorkingSet.h"
#include "res/mirsolt.h"
#include "semvolt/Grafstr.h"
#include "tolvar/StringRc.h"

namespace {

CString Number(const char* format, double value) {
  CString t;
  t.Format(format, value);
  return t;
}

// The kind's name after the equipment's name, where the kind is known.
CString EquipmentText(const Secdlg& list, CString name, int whateq) {
  for (INT_PTR k = 0; whateq >= 0 && k < list.m_arKindCodes.GetSize(); ++k)
    if (list.m_arKindCodes[k] == whateq) return name + " " + list.m_arKindNames[k];
  return name;
}

// The name of the first state of kind `whateq` with code `state`.
CString StateName(const Secdlg& list, int state, int whateq, int* row = nullptr) {
  // The state tables run in parallel, and a row counts only if both its code and its kind match.
  // The index goes out through `row` for callers that need more than the name.
  for (INT_PTR i = 0; i < list.m_arStateCodes.GetSize(); ++i)
    if (list.m_arStateCodes[i] == state && i < list.m_arStateKinds.GetSize() &&
        list.m_arStateKinds[i] == whateq) {
      if (row) *row = int(i);
      return i < list.m_arStateNames.GetSize() ? list.m_arStateNames[i] : CString();
    }
  if (row) *row = -1;
  return CString();
}

// The inner points of the node as the third dialog lists them, supply ones first; `end1` and
// `end2` are the points the ends may take (-1: every point).
void FillInnerPoints(Thrdlg& dlg, const Qu_seled& ws, int end1, int end2) {
  // One point goes into five arrays at the same index, which the dialog later uses as the entry
  // number of that point. The arrays must therefore grow together.
  auto add = [&](int number, int side) {
    CString label;
    label.Format("%5d", number);
    dlg.m_arLineNames.Add(label);
    dlg.m_arLineNumbers.Add(number);
    dlg.m_arLineSide.Add(side);
    // An end that is not a point comes in as 0. Point numbers start at 1, so 0 matches none and
    // closes every point to that end, while -1 opens them all.
    dlg.m_arLineFree1.Add(end1 < 0 || end1 == number ? 1 : 0);
    dlg.m_arLineFree2.Add(end2 < 0 || end2 == number ? 1 : 0);
  };
  // On paired lines supply points take odd numbers and return points even ones: two of each are
  // listed as 1, 3, 2, 4. Without pairing the first loop counts 1, 2, 3 instead.
  for (int k = 0; k < ws.m_nMaxInner1; ++k) add(ws.m_bPairedLines ? 2 * k + 1 : k + 1, 0);
  for (int k = 0; k < ws.m_nMaxInner2; ++k) add(2 * k + 2, 1);
  dlg.m_nSupplyLines = ws.m_nMaxInner1;
  dlg.m_nReturnLines = ws.m_nMaxInner2;
  dlg.m_bPaired = ws.m_bPairedLines;
}

int Position(const CArray<int, int>& a, int value, int none) {
  for (INT_PTR i = 0; i < a.GetSize(); ++i)
    if (a[i] == value) return int(i);
  return none;
}

}  // namespace

// Turns a choice code and the dialog's entry index into the node's own number. Even codes are
// inner points and give kind 2, odd ones are exits with kind 1. Codes 0 and 1 lie on side 0, 2 and
// 3 on side 1, higher ones on side 2. An exit index outside the list yields -1 and an empty text.
int Secdlg::DescribeEnd(int code, int index, int* pKind, int* pSide, CString* pText) {
  Qu_seled& ws = *m_pWork;
  int number = -1;
  *pSide = code <= 1 ? 0 : code <= 3 ? 1 : 2;
  if (code % 2 == 0) {
    // The points share one list with the supply ones first, so a return index is reduced by their
    // count: with three supply points, code 2 and index 4 give 2 * (4 - 3) + 2 = 4, while code 0
    // and index 1 give 3.
    number = code == 0 ? 2 * index + 1 : code == 2 ? 2 * (index - ws.m_nMaxInner1) + 2 : index + 1;
    *pKind = 2;
    pText->Format("%5d", number);
  } else {
    *pKind = 1;
    const bool known = index >= 0 && index < ws.m_aExitNo.GetSize();
    number = known ? ws.m_aExitNo[index] : -1;
    *pText = known && index < ws.m_aExitName.GetSize() ? ws.m_aExitName[index] : CString();
  }
  return number;
}

// ---- adding

void Secdlg::OnAddEdge() {
  // Until the dialog returns two valid ends, the working set's rows and exits stay as they were.
  // After that the rows are added first, and the free exits and the buttons that depend on them
  // follow.
  Qu_seled& ws = *m_pWork;
  // Over the list while it is shown, so that it is active again when the editor closes.
  Thrdlg dlg(GetSafeHwnd() ? this : nullptr);
  TakeSnapshot();
  dlg.m_pOwner = this;
  dlg.m_pSet = &ws;
  // Mode 5 marks a new edge for the dialog: the two ends then exclude each other's entries, and
  // the equipment's diameter follows the edge's.
  dlg.m_nMode = 5;
  dlg.m_strName.Empty();
  dlg.m_nEqFlags = 0;
  dlg.m_nValveClass = m_nEditorOption;
  for (INT_PTR k = 0; k < m_arChoiceAvail.GetSize() && k < m_arChoiceCodes.GetSize(); ++k) {
    const int avail = m_arChoiceAvail[k];
    dlg.m_arChoiceCodes.Add(m_arChoiceCodes[k]);
    dlg.m_arChoiceOk1.Add(avail);
    dlg.m_arChoiceOk2.Add(avail);
    // An unavailable choice keeps its place with an empty name, so that the dialog's choice
    // indexes stay those of the owner's list.
    dlg.m_arChoiceNames.Add(avail ? m_arChoiceNames[k] : CString());
  }
  for (INT_PTR i = 0; i < ws.m_aExitName.GetSize(); ++i) {
    dlg.m_arInputFree1.Add(1);
    dlg.m_arInputFree2.Add(1);
  }
  FillInnerPoints(dlg, ws, -1, -1);
  dlg.m_nLevel = Position(ws.m_aLevels, ws.m_nNodeLevel, -1) >= 0 ? ws.m_nNodeLevel
                 : ws.m_aLevels.GetSize() > 0                     ? ws.m_aLevels[0]
                                                                  : 0;
  dlg.m_nDiamFromEdge = 1;
  if (dlg.DoModal() != IDOK) return;
  // A dialog closed without two ends adds nothing.
  if (dlg.m_nChoice1 < 0 || dlg.m_nChoice2 < 0 || dlg.m_nIndex1 < 0 || dlg.m_nIndex2 < 0) return;

  const bool paired = ws.m_bPairedLines != 0;
  // A twin needs a separate return side, so supply-only mode on unpaired lines adds a single row.
  const bool twin = m_bSupplyOnly == 1 && paired;
  CString name = dlg.m_strName;
  name.Trim();
  const int codtvValve =
      ws.m_nVospra > 0 && dlg.m_nValveClass >= 0 && dlg.m_nValveClass < m_arClassIds.GetSize()
          ? m_arClassIds[dlg.m_nValveClass]
          : -1;
  // One row of the working set and its seven texts.
  auto addRow = [&](int code1, int index1, int code2, int index2, const CString& rowName, int whateq,
                    int flags, bool withEquipment) {
    int kind1, kind2, side1, side2;
    CString text1, text2;
    const int n1 = DescribeEnd(code1, index1, &kind1, &side1, &text1);
    const int n2 = DescribeEnd(code2, index2, &kind2, &side2, &text2);
    ws.AddEdgeRow(n1, kind1, n2, kind2, rowName, whateq, dlg.m_fDiam, dlg.m_nLevel, dlg.m_nTurns,
                  dlg.m_nPosition, dlg.m_nDiamFromEdge, -1, side1, side2, -1, 5);
    const int r = int(ws.m_aNEDGE.GetSize()) - 1;
    ws.m_aEqFlags[r] = flags;
    ws.m_aDiam[r] = dlg.m_fEquipDiam;
    ws.m_aTPEDGE[r] = dlg.m_nLineType >= 0 && dlg.m_nLineType < ws.m_aTYPBLINE.GetSize()
                          ? ws.m_aTYPBLINE[dlg.m_nLineType]
                          : ws.m_aTPEDGE[r];
    // CODTV has two meanings, set by the kind: a class id for 0, 1 and 80, and the number of the
    // chosen input point for 10, 35 and 41. Other kinds store -1.
    if (whateq == 0 || whateq == 1 || whateq == 80) {
      ws.m_aCODTV[r] = codtvValve;
      ws.m_aPERCOPN[r] = paired ? dlg.m_nPosition : -1;
    } else if (whateq == 10 || whateq == 35 || whateq == 41) {
      ws.m_aCODTV[r] = dlg.m_nInPointSel;
      ws.m_aPERCOPN[r] = -1;
    } else {
      ws.m_aCODTV[r] = ws.m_aPERCOPN[r] = -1;
    }
    g_arEnd1Text.Add(text1);
    g_arEnd2Text.Add(text2);
    if (paired) {
      // Both ends on side 0 make type 1, both on side 1 type 2, and ends on different sides type
      // 3. The text table starts at 0, hence the type less one.
      const int type = side1 == side2 ? side1 + 1 : 3;
      ws.m_aFCODEDGE[r] = type;
      g_arEdgeTypeText.Add(type - 1 < ws.m_aStateText.GetSize() ? ws.m_aStateText[type - 1] : CString());
    } else {
      ws.m_aFCODEDGE[r] = -1;
    }
    g_arEdgeDiamText.Add(Number("%5.0f", dlg.m_fDiam));
    if (withEquipment) {
      g_arEquipText.Add(whateq >= 0 ? EquipmentText(*this, dlg.m_strName, whateq) : dlg.m_strName);
      g_arStateText.Add(whateq > 0 && dlg.m_nStateItem >= 0 && dlg.m_nStateItem < m_arStateNames.GetSize()
                            ? m_arStateNames[dlg.m_nStateItem]
                            : CString());
      g_arEquipDiamText.Add(Number("%5.0f", dlg.m_fEquipDiam));
    } else {
      // The twin has no equipment but still needs an entry in each of these lists, otherwise the
      // texts of later rows would stand one row too high.
      g_arEquipText.Add(CString());
      g_arStateText.Add(CString());
      g_arEquipDiamText.Add(CString());
    }
    ++m_nEdges;
  };
  const int code1 = dlg.m_arChoiceCodes[dlg.m_nChoice1], code2 = dlg.m_arChoiceCodes[dlg.m_nChoice2];
  addRow(code1, dlg.m_nIndex1, code2, dlg.m_nIndex2, name, dlg.m_nWhatEq, dlg.m_nEqFlags, true);
  m_nSortColumn = m_nSortKey = 0;
  // The return twin joins the return counterparts of the new edge's ends.
  auto counterpart = [&](int code, int index, int* twinCode) {
    *twinCode = code == 0 ? 2 : 3;
    // Point indexes move past the supply points: with three of them, index 1 (point 3) becomes 4
    // (point 4). For an exit the next entry is taken, so a supply exit has to be followed directly
    // by its return exit.
    return code == 0 ? index + ws.m_nMaxInner1 : index + 1;
  };
  int twin1 = -1, twin2 = -1, twinCode1 = -1, twinCode2 = -1;
  if (twin) {
    twin1 = counterpart(code1, dlg.m_nIndex1, &twinCode1);
    twin2 = counterpart(code2, dlg.m_nIndex2, &twinCode2);
    addRow(twinCode1, twin1, twinCode2, twin2, CString(), 0, 0, false);
  }
  FillList();

  // The exits used leave the free ones; an exit choice without a free exit left is withdrawn.
  std::set<int> used;
  auto take = [&](int code, int index) {
    if (code % 2 == 0 || index < 0) return;
    used.insert(index);
    dlg.m_arInputFree1.SetAtGrow(index, 0);
    dlg.m_arInputFree2.SetAtGrow(index, 0);
  };
  take(code1, dlg.m_nIndex1);
  take(code2, dlg.m_nIndex2);
  if (twin) {
    take(twinCode1, twin1);
    take(twinCode2, twin2);
  }
  // This must run before the removal below, while the free flags and the exit list still share
  // their indexes. On paired lines code 1 looks for exits of side 0 and code 3 for those of side
  // 1; otherwise one open exit is enough.
  for (INT_PTR c = 0; c < m_arChoiceCodes.GetSize() && c < m_arChoiceAvail.GetSize(); ++c) {
    const int code = m_arChoiceCodes[c];
    if (code % 2 == 0) continue;
    bool left = false;
    for (INT_PTR i = 0; i < ws.m_aExitName.GetSize() && !left; ++i) {
      if (paired && (i >= ws.m_aLineNo.GetSize() || ws.m_aLineNo[i] != (code - 1) / 2)) continue;
      left = (i < dlg.m_arInputFree1.GetSize() && dlg.m_arInputFree1[i]) ||
             (i < dlg.m_arInputFree2.GetSize() && dlg.m_arInputFree2[i]);
    }
    if (!left) m_arChoiceAvail[c] = 0;
  }
  // Removal goes from the highest index down, so the lower ones stay valid: of 2 and 5, taking out
  // 2 first would move 5 to 4. The set also drops an index noted twice.
  for (auto it = used.rbegin(); it != used.rend(); ++it) {
    const int i = *it;
    if (i < ws.m_aExitName.GetSize()) ws.m_aExitName.RemoveAt(i);
    if (i < ws.m_aLineNo.GetSize()) ws.m_aLineNo.RemoveAt(i);
    if (i < ws.m_aExitNo.GetSize()) ws.m_aExitNo.RemoveAt(i);
  }

  m_bWriteEnabled = 1;
  if (GetSafeHwnd()) m_lbFreeInputs.ResetContent();
  if (ws.m_aExitName.GetSize() > 0) {
    if (GetSafeHwnd())
      for (INT_PTR i = 0; i < ws.m_aExitName.GetSize(); ++i) m_lbFreeInputs.AddString(ws.m_aExitName[i]);
    m_nFreeInputsShow = 5;
    m_bWriteEnabled = 0;
  } else {
    m_nFreeInputsShow = 0;
  }
  // An edge needs two ends, and a supply edge with its twin needs four. With two inner points and
  // one exit left, for example, 3 is below 4 and adding is switched off in supply-only mode.
  const int ends = ws.m_nMaxInner1 + ws.m_nMaxInner2 + int(ws.m_aExitName.GetSize());
  m_bAddEnabled = (m_bSupplyOnly == 0 && ends < 2) || (m_bSupplyOnly == 1 && ends < 4) ? 0 : 1;
  ApplyButtonStates();
  if (GetSafeHwnd()) m_btnUndo.EnableWindow(TRUE);
  m_bEdgesChanged = 1;
}

// ---- editing

int Secdlg::EditEdge(int row) {
  // Returns 1 once the row holds the dialog's values, and 0 if an accepted dialog changed nothing.
  // The exits added to the working set for the dialog are still there on return; OnEditEdge takes
  // them out.
  Qu_seled& ws = *m_pWork;
  Thrdlg dlg(GetSafeHwnd() ? this : nullptr);
  dlg.m_pOwner = this;
  dlg.m_pSet = &ws;
  dlg.m_nMode = 1;
  dlg.m_bChanged = 0;
  dlg.m_fDiam = ws.m_aDIAMEDGE[row];
  dlg.m_nEdge = ws.m_aNEDGE[row];
  dlg.m_strName = ws.m_aNAMOBJ[row];
  dlg.m_nEqFlags = ws.m_aEqFlags[row];
  dlg.m_strOrigName = ws.m_aNAMOBJ[row];
  // The name check compares trimmed names, so the original has to be trimmed too, or an untouched
  // name would count as a rename.
  dlg.m_strOrigName.Trim();
  dlg.m_nWhatEq = dlg.m_nOrigWhatEq = ws.m_aWHATEQ[row];
  dlg.m_nTurns = ws.m_aNUMROLLV[row];
  dlg.m_nPosition = m_nStateRegime == 1 ? ws.m_aFROLLV[row] : ws.m_aPERCOPN[row];
  dlg.m_nDiamFromEdge = ws.m_aDiamFromEdge[row];
  dlg.m_nLineType = Position(ws.m_aTYPBLINE, ws.m_aTPEDGE[row], 0);
  dlg.m_nLevel = Position(ws.m_aLevels, ws.m_aLevel[row], -1) >= 0 ? ws.m_aLevel[row]
                 : ws.m_aLevels.GetSize() > 0                      ? ws.m_aLevels[0]
                                                                   : ws.m_aLevel[row];
  dlg.m_fEquipDiam = ws.m_aDiam[row];
  dlg.m_nValveClass = m_nEditorOption;

  // The equipment's opening and its row in the state table.
  int opening = 1;
  // The state table is searched by opening code. Kind 1 derives it from position and turns; 80, 10
  // and 41 use the position itself. For 10 and 41 two row fields carry the input end: its number
  // in CODTV and its kind in NUMROLLV.
  switch (dlg.m_nWhatEq) {
    case 1:
      opening = propen(dlg.m_nPosition, dlg.m_nTurns);
      if (ws.m_nVospra > 0) dlg.m_nValveClass = Position(m_arClassIds, ws.m_aCODTV[row], m_nEditorOption);
      break;
    case 80:
      opening = dlg.m_nPosition;
      break;
    case 10:
    case 41:
      dlg.m_nInPointSel = ws.m_aCODTV[row];
      dlg.m_nInKindSel = ws.m_aNUMROLLV[row];
      opening = dlg.m_nPosition;
      break;
    default:
      break;
  }
  int stateRow = -1;
  StateName(*this, opening, dlg.m_nWhatEq, &stateRow);
  dlg.m_nStateItem = stateRow;
  dlg.m_nOpening = stateRow >= 0 ? m_arStateCodes[stateRow] : -1;

  // Ends: the node's full list of choices, each end fixed to its own.
  dlg.m_nChoice1 = ws.ExitToNNode(ws.m_aCODDISP1[row], ws.m_aEven1[row]);
  dlg.m_nChoice2 = ws.ExitToNNode(ws.m_aCODDISP2[row], ws.m_aEven2[row]);
  const int choice1 = dlg.m_nChoice1, choice2 = dlg.m_nChoice2;
  m_arChoiceNames.RemoveAll();
  m_arChoiceCodes.RemoveAll();
  const UINT paired[] = {IDS_PELKAD_END_SUPPLY_POINT, IDS_PELKAD_END_SUPPLY_EXIT, IDS_PELKAD_END_RETURN_POINT,
                         IDS_PELKAD_END_RETURN_EXIT};
  const UINT single[] = {IDS_PELKAD_END_POINT, IDS_PELKAD_END_EXIT};
  if (ws.m_nColFlagB >= 0)
    for (int c = 0; c < 4; ++c) {
      m_arChoiceNames.Add(CStringRc(int(paired[c])));
      m_arChoiceCodes.Add(c);
    }
  else
    for (int c = 0; c < 2; ++c) {
      m_arChoiceNames.Add(CStringRc(int(single[c])));
      m_arChoiceCodes.Add(c + 4);
    }
  for (INT_PTR c = 0; c < m_arChoiceCodes.GetSize(); ++c) {
    dlg.m_arChoiceNames.Add(m_arChoiceNames[c]);
    dlg.m_arChoiceCodes.Add(m_arChoiceCodes[c]);
    // One flag per end leaves a single item in each choice box, so an edited edge cannot move to
    // another kind of end.
    dlg.m_arChoiceOk1.Add(c == choice1 ? 1 : 0);
    dlg.m_arChoiceOk2.Add(c == choice2 ? 1 : 0);
  }

  // An exit end is offered as a free exit of its own end for the time of the dialog.
  if (ws.m_aCODDISP1[row] == 1 || ws.m_aCODDISP2[row] == 1) {
    // The exits that are really free are closed to both ends. The edge's own are appended after
    // them, which is why they can be removed from the tail later. With three free exits and both
    // ends on exits, entries 3 and 4 are added, open to end 1 and end 2 respectively.
    for (INT_PTR i = 0; i < ws.m_aExitName.GetSize(); ++i) {
      dlg.m_arInputFree1.Add(0);
      dlg.m_arInputFree2.Add(0);
    }
    for (int end = 1; end <= 2; ++end) {
      if ((end == 1 ? ws.m_aCODDISP1[row] : ws.m_aCODDISP2[row]) != 1) continue;
      const int number = end == 1 ? ws.m_aNNODE1[row] : ws.m_aNNODE2[row];
      const int side = end == 1 ? ws.m_aEven1[row] : ws.m_aEven2[row];
      ws.m_aExitName.Add(ws.GetExitName(Position(ws.m_aNODEXT, number, -1), side));
      ws.m_aLineNo.Add(side);
      ws.m_aExitNo.Add(number);
      dlg.m_arInputFree1.Add(end == 1 ? 1 : 0);
      dlg.m_arInputFree2.Add(end == 2 ? 1 : 0);
    }
  }
  FillInnerPoints(dlg, ws, ws.m_aCODDISP1[row] == 2 ? ws.m_aNNODE1[row] : 0,
                  ws.m_aCODDISP2[row] == 2 ? ws.m_aNNODE2[row] : 0);

  // A cancelled dialog leaves the change list as it was.
  const INT_PTR changes = m_arChgNum.GetSize();
  if (dlg.DoModal() != IDOK) {
    m_bEditCancelled = 1;
    for (auto* a : {&m_arChgNum, &m_arChgEdge}) a->SetSize(changes);
    for (auto* a : {&m_arChgOldName, &m_arChgNewName}) a->SetSize(changes);
    for (auto* a : {&m_arChgState, &m_arChgKind}) a->SetSize(changes);
    return dlg.m_bChanged;
  }
  if (dlg.m_bChanged != 1) return 0;

  CString name = dlg.m_strName;
  name.Trim();
  // The name check leaves mode 0 once it noted the removal of the edge's equipment (the change list
  // removes it); the edge's own values changed in the same dialog still make it a changed edge.
  const bool edgeChanged = dlg.m_fDiam != ws.m_aDIAMEDGE[row] ||
                           (dlg.m_nLineType >= 0 && dlg.m_nLineType < ws.m_aTYPBLINE.GetSize() &&
                            ws.m_aTYPBLINE[dlg.m_nLineType] != ws.m_aTPEDGE[row]);
  ws.m_aNAMOBJ[row] = name;
  ws.m_aWHATEQ[row] = dlg.m_nWhatEq;
  ws.m_aEqFlags[row] = dlg.m_nEqFlags;
  ws.m_aDIAMEDGE[row] = dlg.m_fDiam;
  ws.m_aFROLLV[row] = dlg.m_nPosition;
  if (dlg.m_nLineType >= 0 && dlg.m_nLineType < ws.m_aTYPBLINE.GetSize())
    ws.m_aTPEDGE[row] = ws.m_aTYPBLINE[dlg.m_nLineType];
  ws.m_aDiam[row] = dlg.m_fEquipDiam;
  ws.m_aLevel[row] = dlg.m_nLevel;
  ws.m_aDiamFromEdge[row] = dlg.m_nDiamFromEdge;
  // A status already set is kept. From 0, mode 0 with changed edge values gives 1, mode 0 without
  // them stays 0, and otherwise the mode is stored.
  if (ws.m_aStatus[row] == 0) ws.m_aStatus[row] = dlg.m_nMode == 0 && edgeChanged ? 1 : dlg.m_nMode;
  if (ws.m_bPairedLines) ws.m_aPERCOPN[row] = dlg.m_nPosition;
  // NUMROLLV holds turns for 1 and 80 but the input end's kind for 10 and 41, so it is written by
  // kind. For other kinds both fields keep their values.
  if (dlg.m_nWhatEq == 1 || dlg.m_nWhatEq == 80) {
    ws.m_aNUMROLLV[row] = dlg.m_nTurns;
    if (ws.m_nVospra > 0 && dlg.m_nValveClass >= 0 && dlg.m_nValveClass < m_arClassIds.GetSize())
      ws.m_aCODTV[row] = m_arClassIds[dlg.m_nValveClass];
  } else if (dlg.m_nWhatEq == 10 || dlg.m_nWhatEq == 41) {
    ws.m_aNUMROLLV[row] = dlg.m_nInKindSel;
    ws.m_aCODTV[row] = dlg.m_nInPointSel;
  }
  return 1;
}

void Secdlg::OnEditEdge() {
  Qu_seled& ws = *m_pWork;
  const int row = SelectedRow();
  if (row < 0) return;
  TakeSnapshot();
  const int r = EditEdge(row);
  if (r == 1) {
    CString name = ws.m_aNAMOBJ[row];
    name.Trim();
    const int whateq = ws.m_aWHATEQ[row];
    if (m_nDiamField >= 0) g_arEdgeDiamText.SetAtGrow(row, Number("%5.0f", ws.m_aDIAMEDGE[row]));
    g_arEquipText.SetAtGrow(row, EquipmentText(*this, name, whateq));
    const int position = m_nStateRegime == 1 ? ws.m_aFROLLV[row] : ws.m_aPERCOPN[row];
    CString state;
    if (whateq == 1 || whateq == 80)
      state = StateName(*this, propen(position, ws.m_aNUMROLLV[row]), whateq);
    else if (whateq == 10 || whateq == 41)
      state = StateName(*this, position, whateq);
    g_arStateText.SetAtGrow(row, state);
    if (m_nDiamField >= 0)
      g_arEquipDiamText.SetAtGrow(
          row, g_arEquipText[row].IsEmpty() ? CString() : Number("%5.0f", ws.m_aDiam[row]));
    if (GetSafeHwnd()) m_btnUndo.EnableWindow(TRUE);
  }
  // The exits the dialog offered go back out of the free ones.
  const int exits = (ws.m_aCODDISP1[row] == 1) + (ws.m_aCODDISP2[row] == 1);
  // EditEdge appended one entry per exit end, cancelled or not, so this runs whatever `r` is and
  // drops as many from the tail of the three parallel lists.
  for (int k = 0; k < exits && ws.m_aExitName.GetSize() > 0; ++k) {
    const INT_PTR last = ws.m_aExitName.GetSize() - 1;
    ws.m_aExitName.RemoveAt(last);
    if (last < ws.m_aLineNo.GetSize()) ws.m_aLineNo.RemoveAt(last);
    if (last < ws.m_aExitNo.GetSize()) ws.m_aExitNo.RemoveAt(last);
  }
  // This test needs the true free list, so it comes after the borrowed exits are gone.
  if (ws.m_aExitName.GetSize() == 0 && r == 1) {
    m_bWriteEnabled = 1;
    if (GetSafeHwnd()) m_btnWrite.EnableWindow(TRUE);
  }
  FillList();
}

void Secdlg::OnDblClkList(NMHDR*, LRESULT* pResult) {
  OnEditEdge();
  *pResult = 0;
}
