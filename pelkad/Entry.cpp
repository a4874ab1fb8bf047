// The editor of one node's inner structure as the map calls it: the node's working set, the
// classifier lists and equipment, the first dialog while the node has no inner edges, the
// generation of edges and the edge list, in a loop until the user closes the list.
#include "pelkad/Editor.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"
#include "semvolt/Descr.h"

namespace {

// Every per-edge array of the working set emptied (going back to the first dialog).
void EmptyEdges(Qu_seled& ws) {
  ws.ForEachEdgeArray([](auto& a) { a.RemoveAll(); });
}

// The loading steps and the editor loop of one call; the objects live on the caller's stack.
int RunEditor(CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers, CDatabNet* mainDb, CDatabNet* meta,
              const CString& text, long node) {
  Tb_valv valves(net, "VALVE");
  Qu_seled ws(net, "EDGE", graphics);
  ws.TakeValveColumns(valves);
  Tb_edged scheme(net, "EDGEGED");
  Fstdlg first(nullptr, &ws);
  Secdlg list(nullptr, &ws);
  list.Prepare(net, meta, mainDb, node);
  if (list.LoadChoices(net, classifiers, &valves) < 0) return 1;

  // The structure.
  ws.m_nTplev = classifiers->isTable("TPLEV");
  list.m_nEdges = ws.LoadStruct(classifiers, text);
  if (list.m_nEdges < 0) return 1;
  if (list.LoadPumpsAndRegulators(net) < 0) return 1;
  first.m_nBranches = ws.m_nBranches;
  if (first.m_nBranches < 0) return 1;
  if (ws.m_aLevels.GetSize() > 1) {
    Tb_subl sublayers(mainDb, "SUBLAY");
    if (sublayers.LoadLevelNames(&ws) < 0) return 1;
  }

  // The kind of base: paired pipes, or lines numbered.
  first.m_nLineField = -1;
  if (ws.m_nColFlagB < 0) {
    first.m_bReturnEqual = 0;
    if (ws.m_nColNLINE >= 0) {
      ws.m_nDefRoll = 1;
      first.m_nLineField = ws.m_nColNLINE;
    }
  } else {
    first.m_bReturnEqual = 1;
    if (net->isTable("COMPAR") >= 0) {
      Tb_compar compar(net, "COMPAR");
      list.m_nStateRegime = compar.IsRegime2();
    }
  }

  // Valve types: type 14 is the default of new edges.
  int valveType = 0;
  if (ws.m_nVospra > 0) {
    Tb_globnm types(meta, "METAGLOBNAM");
    list.m_nEditorOption = types.LoadClassValues(&list);
    if (list.m_nEditorOption < 0) return 1;
    valveType = list.m_arClassIds[list.m_nEditorOption];
  }

  // A standard structure needs the same exits on every branch.
  if (ws.m_nColFlagB >= 0) {
    if (ws.m_nExtraExits != ws.m_nBranches) first.m_bRegular = first.m_bReturnEqual = 0;
  } else if (ws.m_nColNLINE >= 0) {
    bool equal = ws.m_bMultiLine <= 0;
    for (int b = 1; b < ws.m_nBranches && b < ws.m_aExitCount.GetSize(); ++b)
      if (ws.m_aExitCount[b] != ws.m_aExitCount[b - 1]) equal = false;
    if (!equal) first.m_bRegular = first.m_bReturnEqual = 0;
    first.m_nDefaultLines = ws.m_aExitCount.GetSize() > 0 ? ws.m_aExitCount[0] : 0;
  }

  list.m_strNodeName = first.m_strNodeName = list.m_strNote = ws.m_strNodeName;
  first.m_arInputNames.Copy(ws.m_aExitName);
  first.m_arInputSides.Copy(ws.m_aLineNo);
  first.m_arInputCodes.Copy(ws.m_aExitNo);
  ws.m_aExitName.RemoveAll();
  ws.m_aLineNo.RemoveAll();
  ws.m_aExitNo.RemoveAll();
  list.m_bWriteAllowed = list.m_nEdges == 0 ? 1 : 0;
  list.m_bWritten = list.m_nEdges == 0 ? 0 : 1;
  first.m_nPairedField = ws.m_nColFlagB;

  int schemeState = 0;
  if (net->isTable("EDGEGED") >= 0 || net->isLinked("EDGEGED") >= 0)
    schemeState = scheme.LoadEdges(node, ws.m_nColFlagB);

  for (;;) {
    if (ws.m_nExitsOdd == scheme.m_nExitOdd && ws.m_nExitsEven == scheme.m_nExitEven) schemeState = 2;
    list.m_nSchemeState = ws.m_nSchemeState = schemeState;
    if (list.m_nEdges != 0) {
      list.m_bShowOK = list.m_bSupplyOnly = first.m_bStandard = 0;
    } else {
      const int level = ws.m_nNodeLevel > -1         ? ws.m_nNodeLevel
                        : ws.m_aLevels.GetSize() > 0 ? ws.m_aLevels[0]
                                                     : 0;
      if (scheme.m_aName.GetSize() > 0) {
        first.m_nSupplyLines = scheme.m_nInnerOdd;
        first.m_nReturnLines = scheme.m_nInnerEven;
      }
      first.m_nSchemeState = schemeState;
      list.m_bShowOK = 1;
      if (ws.m_nStruct != 2) {
        if (first.DoModal() != IDOK) return 0;
        ws.m_nMaxInner1 = first.m_nSupplyLines;
        ws.m_nMaxInner2 = first.m_nReturnLines;
        // Written at once from the scheme through the write-back of the edge list.
        if (first.m_bSchemeWrite == 1) {
          SchemeWriteEdges(ws, list, scheme, level, valveType);
          list.WriteStruct();
          return list.m_nRedraw;
        }
      }
      list.m_bSupplyOnly = first.m_bReturnEqual;
      GenerateEdges(ws, first, list, scheme, level, valveType);
      // A node type whose standard structure is written without a dialog: likewise.
      if (ws.m_nStruct == 2 && list.m_bWriteAllowed == 1) {
        list.WriteStruct();
        return list.m_nRedraw;
      }
    }
    FillListTexts(ws, list);
    if (list.DoModal() != IDOK) return list.m_nRedraw;
    EmptyEdges(ws);
  }
}

}  // namespace

int Secdlg::LoadChoices(CDatabNet* net, CDatabNet* classifiers, Tb_valv* valves) {
  Qu_seled& ws = *m_pWork;
  if (net->isTable("PUMP") >= 0) ws.m_bPump = 1;
  if (net->isTable("REGULAT") >= 0) ws.m_bRegul = 1;
  int instructField = -1;
  {
    SrcDescr tables(classifiers);
    if (tables.isTable("DESEQUIP") >= 0) {
      Tb_dseq kinds(classifiers, "DESEQUIP");
      m_nNameMaxLen = kinds.LoadKinds(ws.m_nColDIAMEDGE, this);
      instructField = kinds.m_nInstructField;
    }
  }
  if (LoadValveList(valves) < 0) return -1;
  Tb_eqst states(classifiers, "EQSTATE", instructField);
  return states.LoadStates(this) < 0 ? -1 : 0;
}

int Secdlg::LoadPumpsAndRegulators(CDatabNet* net) {
  if (m_bPumpTable == 1) {
    Tb_pump pumps(net, "PUMP", 4);
    if (LoadPumpList(&pumps) < 0) return -1;
    MarkEquipmentKinds(10);
  }
  if (m_bRegulTable == 1) {
    Tb_regul regulators(net, "REGULAT", 4);
    if (LoadRegulatorList(&regulators) < 0) return -1;
    MarkEquipmentKinds(41);
  }
  return 0;
}

int Pelkad(CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers, CDatabNet* mainDb, CDatabNet* meta,
           CString text, long node, int) {
  if (!PelkadLoaded()) return 1;
  return RunEditor(net, graphics, classifiers, mainDb, meta, text, node);
}
