// The export the map calls for the properties of one inner edge: the edge's node loaded as the
// editor loads it, the third dialog on that edge alone, and the edge-list write-back when the user
// changed something and confirmed.
#include "OpenForward.h"
#include "pelkad/Classifiers.h"
#include "pelkad/Editor.h"
#include "pelkad/Pelkad.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"

namespace {

// The node of an edge: 0 found, -1 when the edge table cannot be read or has no such edge.
int NodeOfEdge(CDatabNet* net, long edge, long* node) {
  Tb_edge rs(net, "EDGE");
  rs.m_nParams = 1;
  rs.m_NEDGEParam = edge;
  rs.m_strFilter = "NEDGE=?";
  if (OpenForward(rs) != 1) return -1;
  const bool found = !rs.IsEOF();
  if (found) *node = rs.m_NUMNODE;
  rs.Close();
  return found ? 0 : -1;
}

int EdgeProperties(CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers, CDatabNet* mainDb,
                   CDatabNet* meta, const CString& text, long edge) {
  long node = 0;
  if (NodeOfEdge(net, edge, &node) < 0) return -1;

  Tb_valv valves(net, "VALVE");
  Qu_seled ws(net, "EDGE", graphics);
  ws.TakeValveColumns(valves);
  Secdlg list(nullptr, &ws);
  list.Prepare(net, meta, mainDb, node);
  list.m_bWritten = 1;
  if (list.LoadChoices(net, classifiers, &valves) < 0) return 1;
  ws.m_nTplev = classifiers->isTable("TPLEV");
  const int edges = ws.LoadStruct(classifiers, text);
  if (edges < 0) return 1;
  if (ws.m_aLevels.GetSize() > 1) {
    Tb_subl sublayers(mainDb, "SUBLAY");
    if (sublayers.LoadLevelNames(&ws) < 0) return 1;
  }
  if (ws.m_nColFlagB >= 0) {
    if (net->isTable("COMPAR") >= 0) {
      Tb_compar compar(net, "COMPAR");
      list.m_nStateRegime = compar.IsRegime2();
    }
  } else if (ws.m_nColNLINE >= 0) {
    ws.m_nDefRoll = 1;
  }
  if (ws.m_nVospra > 0) {
    Tb_globnm types(meta, "METAGLOBNAM");
    list.m_nEditorOption = types.LoadClassValues(&list);
    if (list.m_nEditorOption < 0) return 1;
  }
  list.m_strNote = ws.m_strNodeName;
  int row = -1;
  for (int i = 0; i < edges && row < 0; ++i)
    if (ws.m_aNEDGE[i] == edge) row = i;
  if (row < 0) return 1;
  list.m_nEdges = edges;
  if (list.LoadPumpsAndRegulators(net) < 0) return 1;

  list.UpdateChoiceAvail();
  ws.m_aExitName.RemoveAll();
  ws.m_aLineNo.RemoveAll();
  ws.m_aExitNo.RemoveAll();
  if (list.EditEdge(row) == 1 && list.m_bEditCancelled == 0) list.WriteStruct();
  return list.m_nRedraw;
}

}  // namespace

extern "C" ULM_EXPORT int edgprop(CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers,
                                  CDatabNet* mainDb, CDatabNet* meta, CString text, long edge, int) {
  if (!PelkadLoaded()) return 1;
  return EdgeProperties(net, graphics, classifiers, mainDb, meta, text, edge);
}
