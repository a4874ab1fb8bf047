// Inner edges generated from the first dialog's choice (the standard structure, or the node's
// stored scheme), their diameters, and the seven texts of each edge in the edge list.
#include <algorithm>

#include "pelkad/Editor.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"
#include "semvolt/Grafstr.h"

// Fills the working set's parallel per-edge arrays with the inner edges the user chose, gives them
// diameters and turns each row into display text. GenerateEdges serves the path through the edge
// list, and SchemeWriteEdges the one that writes at once; both append through NewEdge, so the row
// count and the list's edge count grow together. Ends are pairs of a number and a code, 1 for an
// input and 2 for an inner point. On paired pipes odd numbers are supply and even ones return.
// FillListTexts runs after the rows are complete and just before the list opens.
int EdgeNumberOfPipe(int pipe, int n) {
  // Branch 3 has supply input 5 and return input 6; with pipe 0 its number stays 3.
  if (pipe == 1) return 2 * n - 1;
  if (pipe == 2) return 2 * n;
  return n;
}

namespace {

// The exit number of line k (from 0) of branch b (from 0) as the loaded exit list gives them: the
// k-th exit of the b-th branch; -1 when the branch has no such line.
int InputOfLine(const Qu_seled& ws, int b, int k) {
  int branch = -1, line = 0;
  for (INT_PTR i = 0; i < ws.m_aNBRANCH.GetSize(); ++i) {
    if (i == 0 || ws.m_aNBRANCH[i] != ws.m_aNBRANCH[i - 1]) {
      ++branch;
      line = 0;
    } else {
      ++line;
    }
    if (branch == b && line == k) return ws.m_aNODEXT[i];
  }
  return -1;
}

// One generated edge: appended to the working set and counted by the edge list.
struct NewEdge {
  // Holds references, so it must not outlive the call that builds it.
  Qu_seled& ws;
  Secdlg& list;
  int level, valveType;
  void Add(int n1, int c1, int n2, int c2, const CString& name, int kind, int turns, int position, int source,
           int codtv, int even1, int even2, int pair) {
    ws.AddEdgeRow(n1, c1, n2, c2, name, kind, 10, level, turns, position, source, codtv, even1, even2, pair,
                  5);
    // FillListTexts sizes its arrays by this count; a row added without it would not be shown.
    ++list.m_nEdges;
  }
};

// The lists of free inputs are emptied first, because this structure joins the inputs itself.
void StandardStructure(Qu_seled& ws, Fstdlg& first, Secdlg& list, NewEdge& add) {
  ws.m_aExitName.RemoveAll();
  ws.m_aLineNo.RemoveAll();
  ws.m_aExitNo.RemoveAll();
  list.m_bEdgesChanged = 1;
  const bool paired = ws.m_nColFlagB >= 0;
  // With valves, an edge's object is named after a number and looked up in the list for its turns,
  // position and source. Without them the edge has no name, kind 0 and source -1.
  auto valve = [&](int number, CString& name, int& kind, int& turns, int& position, int& source) {
    if (first.m_bValves) {
      name.Format("%d", number);
      kind = 1;
      source = list.FindInnerObject(name, 1, &turns, &position);
    } else {
      name.Empty();
      kind = 0;
      turns = position = 100;
      source = -1;
    }
  };
  CString name;
  int kind = 0, turns = 0, position = 0, source = -1;
  if (ws.m_nColNLINE >= 0 && !paired) {
    // Each line's inner point joins that line's input of every branch.
    first.m_bValves = 0;
    // The first branch's line count stands for all of them; the entry withdraws the standard
    // choice when the counts differ. Three branches of 2 lines give six edges, three at inner
    // point 1 and three at point 2.
    const int lines = ws.m_aExitCount.GetSize() > 0 ? ws.m_aExitCount[0] : 0;
    for (int b = 0; b < ws.m_nBranches; ++b)
      for (int k = 0; k < lines; ++k) {
        const int input = InputOfLine(ws, b, k);
        // A branch with fewer lines simply gets no edge for the missing one.
        if (input < 0) continue;
        add.Add(k + 1, 2, input, 1, CString(), 0, 1, 1, -1, 0, k, k, 0);
      }
    return;
  }
  const int p = paired ? 1 : 0;
  // Two branches need no inner point: input joins input, 1 to 2 on single pipes, or 1 to 3 for
  // supply and 2 to 4 for return.
  if (ws.m_nBranches == 2) {
    valve(1, name, kind, turns, position, source);
    add.Add(EdgeNumberOfPipe(p, 1), 1, EdgeNumberOfPipe(p, 2), 1, name, kind, turns, position, source,
            add.valveType, 0, 0, 1);
    if (paired) {
      valve(2, name, kind, turns, position, source);
      add.Add(2, 1, 4, 1, name, kind, turns, position, source, add.valveType, 1, 1, 2);
    }
    return;
  }
  // Every branch is joined to a common inner point. With 3 paired branches, inner point 1 takes
  // inputs 1, 3, 5 and point 2 takes 2, 4, 6; an edge's valve has the number of its input, so no
  // two share a name.
  for (int i = 1; i <= ws.m_nBranches; ++i) {
    const int n = EdgeNumberOfPipe(p, i);
    valve(n, name, kind, turns, position, source);
    add.Add(EdgeNumberOfPipe(p, 1), 2, n, 1, name, kind, turns, position, source, add.valveType, 0, 0, 1);
    if (paired) {
      valve(2 * i, name, kind, turns, position, source);
      add.Add(2, 2, 2 * i, 1, name, kind, turns, position, source, add.valveType, 1, 1, 2);
    }
  }
}

// Whether an input end of a scheme edge is one the node has (paired pipes: supply inputs 2j - 1,
// return inputs 2j for its branches j).
bool InputInRange(const Qu_seled& ws, int number) {
  // Rounding up folds both pipes onto their branch: 5 and 6 both give 3, so a node of 3 branches
  // accepts 1 to 6.
  if (ws.m_nColFlagB >= 0) return number >= 1 && (number + 1) / 2 <= ws.m_nBranches;
  if (ws.m_nColNLINE >= 0) return true;
  return number <= ws.m_nBranches;
}

// The scheme's edges appended in order; with `write` the scheme write's rules (no range test,
// pumps and regulators on their inlets).
void SchemeStructure(Qu_seled& ws, Secdlg& list, Tb_edged& scheme, NewEdge& add, bool write) {
  const bool paired = ws.m_nColFlagB >= 0;
  for (INT_PTR i = 0; i < scheme.m_aName.GetSize(); ++i) {
    const int b = scheme.m_aBegNNode[i], bc = scheme.m_aBegCodDisp[i];
    const int e = scheme.m_aEndNNode[i], ec = scheme.m_aEndCodDisp[i];
    // An edge whose two ends are the same point joins nothing and is left out.
    if (b == e && bc == ec) continue;
    int pb = 0, pe = 0, pair = 0;
    if (paired) {
      pb = b % 2 == 0 ? 1 : 0;
      pe = e % 2 == 0 ? 1 : 0;
      // Pair code 1 is supply to supply, 2 return to return, and 3 an edge between the pipes: ends
      // 1 and 3 give 1, ends 1 and 2 give 3.
      pair = pb == pe ? pb + 1 : 3;
    }
    CString name = scheme.m_aName[i];
    name.Trim();
    const int kind = scheme.m_aWhatEq[i];
    int turns = 0, position = 0, source = 0, codtv = add.valveType;
    if (!name.IsEmpty()) source = list.FindInnerObject(name, kind, &turns, &position);
    // Only ends with code 1 are tested, as inner points are not bounded by the number of branches.
    if (!write && ((bc == 1 && !InputInRange(ws, b)) || (ec == 1 && !InputInRange(ws, e)))) continue;
    // For a pump these columns take on other meanings: turns holds the code of its inlet end,
    // codtv the number of that end, and position its state. LoadPumps fills the rows in the same
    // way.
    if (write && kind == 10) {
      for (INT_PTR p = 0; p < ws.m_aPumpNAMOBJ.GetSize(); ++p)
        if (ws.m_aPumpNAMOBJ[p] == name) {
          turns = ws.m_aPumpInCodDisp[p];
          codtv = ws.m_aPumpInNNode[p];
          position = ws.m_aPumpSTATEC[p];
          break;
        }
    } else if (write && kind == 41) {
      for (INT_PTR r = 0; r < ws.m_aRegNAMOBJ.GetSize(); ++r)
        if (ws.m_aRegNAMOBJ[r] == name) {
          turns = ws.m_aRegInCodDisp[r];
          codtv = ws.m_aRegInNNode[r];
          position = ws.m_aRegSTATEC[r];
          break;
        }
    }
    add.Add(b, bc, e, ec, name, kind, turns, position, source, codtv, pb, pe, pair);
    // The row just added is the last one, so the scheme's diameter goes there; the callers use it
    // later as the base.
    const INT_PTR last = ws.m_aDiam.GetSize() - 1;
    ws.m_aDIAMEDGE[last] = ws.m_aDiam[last] = scheme.m_aDiam[i];
  }
  if (write) return;
  // The inputs the scheme joins are no longer free.
  for (INT_PTR x = 0; x < scheme.m_aExitNodes.GetSize(); ++x)
    for (INT_PTR f = 0; f < ws.m_aExitNo.GetSize(); ++f)
      if (ws.m_aExitNo[f] == scheme.m_aExitNodes[x]) {
        // The three lists run in parallel, so one index leaves them all. The loop stops at once
        // because later entries have moved down.
        if (f < ws.m_aExitName.GetSize()) ws.m_aExitName.RemoveAt(f);
        if (f < ws.m_aLineNo.GetSize()) ws.m_aLineNo.RemoveAt(f);
        ws.m_aExitNo.RemoveAt(f);
        break;
      }
}

// An edge's diameter: the larger of its two ends' values, an input's from its pipe.
float EndsDiameter(Qu_seled& ws, Secdlg& list, INT_PTR i, float base) {
  // An input's pipe can raise the base but not lower it. With base 50 and two inputs of 40 the
  // result is 50, where GenerateEdges would give 40.
  const float begin = ws.m_aCODDISP1[i] == 1 ? std::max(base, list.GetEquipDiameter(ws.m_aNNODE1[i])) : base;
  const float end = ws.m_aCODDISP2[i] == 1 ? std::max(base, list.GetEquipDiameter(ws.m_aNNODE2[i])) : base;
  return begin > end ? begin : end;
}

}  // namespace

void GenerateEdges(Qu_seled& ws, Fstdlg& first, Secdlg& list, Tb_edged& scheme, int level, int valveType) {
  NewEdge add{ws, list, level, valveType};
  // Diameters are worked out for rows from here on, so rows already in the working set keep
  // theirs.
  const INT_PTR before = ws.m_aNEDGE.GetSize();
  // The scheme choice outranks the standard one, whose flag may still be set behind it.
  if ((ws.m_nStruct == 2 || first.m_bStandard == 1) && first.m_bFromScheme == 0) {
    StandardStructure(ws, first, list, add);
  } else {
    // The dialog's copies restore the full input lists, which an earlier pass of the entry's loop
    // may have shortened. If neither source is chosen, no edge is made and the list opens with
    // these inputs free.
    ws.m_aExitName.Copy(first.m_arInputNames);
    ws.m_aLineNo.Copy(first.m_arInputSides);
    ws.m_aExitNo.Copy(first.m_arInputCodes);
    if (first.m_bFromScheme == 1) {
      list.m_bSupplyOnly = 0;
      SchemeStructure(ws, list, scheme, add, false);
    }
  }
  if (list.m_nDiamField < 0) return;
  for (INT_PTR i = before; i < ws.m_aNEDGE.GetSize(); ++i) {
    // The end value replaces the base for an input, and wins a tie.
    const float base = first.m_bFromScheme == 1 ? ws.m_aDiam[i] : 10.0f;
    // An edge from an inner point with base 10 to an input of 80 gets 80; between inputs of 40 and
    // 50 it gets 50 and the base plays no part.
    const float b = ws.m_aCODDISP1[i] == 1 ? list.GetEquipDiameter(ws.m_aNNODE1[i]) : base;
    const float e = ws.m_aCODDISP2[i] == 1 ? list.GetEquipDiameter(ws.m_aNNODE2[i]) : base;
    ws.m_aDIAMEDGE[i] = ws.m_aDiam[i] = b > e ? b : e;
  }
}

void SchemeWriteEdges(Qu_seled& ws, Secdlg& list, Tb_edged& scheme, int level, int valveType) {
  NewEdge add{ws, list, level, valveType};
  const INT_PTR before = ws.m_aNEDGE.GetSize();
  SchemeStructure(ws, list, scheme, add, true);
  if (list.m_nDiamField < 0) return;
  for (INT_PTR i = before; i < ws.m_aNEDGE.GetSize(); ++i) {
    // Reads the scheme's diameter from m_aDiam as the base, so it must come before that value is
    // replaced below.
    ws.m_aDIAMEDGE[i] = EndsDiameter(ws, list, i, ws.m_aDiam[i]);
    // A valve shows its own diameter from the valve list; if its name is not found there, the
    // scheme's value stays.
    if (ws.m_aWHATEQ[i] == 1) {
      for (INT_PTR v = 0; v < list.m_arValveNames.GetSize(); ++v)
        if (list.m_arValveNames[v] == ws.m_aNAMOBJ[i]) {
          ws.m_aDiam[i] = list.m_arValveDiam[v];
          break;
        }
    } else {
      ws.m_aDiam[i] = ws.m_aDIAMEDGE[i];
    }
  }
}

namespace {

// An inner point is shown by its number, an input by the name of the exit that has this number, or
// by nothing if no exit does.
CString EndText(Qu_seled& ws, int kind, int number, int even) {
  CString text;
  if (kind != 1) {
    text.Format("%5d", number);
    return text;
  }
  for (INT_PTR k = 0; k < ws.m_aNODEXT.GetSize(); ++k)
    if (ws.m_aNODEXT[k] == number) return ws.GetExitName(int(k), even);
  return text;
}

}  // namespace

// The current regime reads FROLLV, any other PERCOPN. Valves pass that through propen with their
// turns. For pumps and regulators the value is already the state code, and NUMROLLV holds their
// inlet code, so it must not be used as turns.
CString EdgeStateText(const Qu_seled& ws, const Secdlg& list, INT_PTR i) {
  const int kind = ws.m_aWHATEQ[i];
  const bool current = list.m_nStateRegime == 1;
  int code;
  if (kind == 1 || kind == 80)
    code = propen(current ? ws.m_aFROLLV[i] : ws.m_aPERCOPN[i], ws.m_aNUMROLLV[i]);
  else if (kind == 10 || kind == 35 || kind == 41)
    code = current ? ws.m_aFROLLV[i] : ws.m_aPERCOPN[i];
  else
    return CString();
  // Both code and kind must match, since one code can stand for different states in different
  // kinds of equipment.
  for (INT_PTR k = 0; k < list.m_arStateCodes.GetSize(); ++k)
    if (list.m_arStateCodes[k] == code && list.m_arStateKinds[k] == kind) return list.m_arStateNames[k];
  return CString();
}

void FillListTexts(Qu_seled& ws, Secdlg& list) {
  const int n = list.m_nEdges;
  for (CStringArray* a : {&g_arEnd1Text, &g_arEnd2Text, &g_arEdgeTypeText, &g_arEdgeDiamText, &g_arEquipText,
                          &g_arStateText, &g_arEquipDiamText}) {
    // Emptying before sizing leaves blank strings, so texts from an earlier pass cannot show
    // through in rows not filled below.
    a->RemoveAll();
    a->SetSize(n);
  }
  const bool paired = ws.m_nColFlagB >= 0;
  for (int i = 0; i < n && i < ws.m_aNEDGE.GetSize(); ++i) {
    g_arEnd1Text[i] = EndText(ws, ws.m_aCODDISP1[i], ws.m_aNNODE1[i], ws.m_aEven1[i]);
    g_arEnd2Text[i] = EndText(ws, ws.m_aCODDISP2[i], ws.m_aNNODE2[i], ws.m_aEven2[i]);
    // A pair code outside 1-3 has no type text.
    if (paired && ws.m_aFCODEDGE[i] >= 1 && ws.m_aFCODEDGE[i] <= ws.m_aStateText.GetSize())
      g_arEdgeTypeText[i] = ws.m_aStateText[ws.m_aFCODEDGE[i] - 1];
    g_arEdgeDiamText[i].Format("%5.0f", ws.m_aDIAMEDGE[i]);
    CString equip = ws.m_aNAMOBJ[i];
    // The first matching kind adds its name after the object's; an unknown kind leaves the
    // object's name alone.
    for (INT_PTR k = 0; k < list.m_arKindCodes.GetSize(); ++k)
      if (list.m_arKindCodes[k] == ws.m_aWHATEQ[i]) {
        equip += " " + list.m_arKindNames[k];
        break;
      }
    g_arEquipText[i] = equip;
    g_arStateText[i] = EdgeStateText(ws, list, i);
    // This is the equipment's diameter; the edge's own one is in g_arEdgeDiamText, and the two can
    // differ for a valve.
    g_arEquipDiamText[i].Format("%5.0f", ws.m_aDiam[i]);
  }
}
