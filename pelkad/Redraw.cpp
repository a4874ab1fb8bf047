// The export that draws a node's inner edges on the map again without a dialog: the node's
// structure loaded as the editor loads it, every edge written anew as a map object (or only
// counted), in one transaction over the network and graphics bases (one connection where the
// graphics base joins the network's). The recordsets the load reads are kept for the next call
// (StructRun.h).
#include <memory>

#include "StructRun.h"
#include "StructTransaction.h"
#include "pelkad/Classifiers.h"
#include "pelkad/Editor.h"
#include "pelkad/Pelkad.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"

namespace {

int Redraw(StructRun& run, CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers, CDatabNet* mainDb,
           CDatabNet* meta, const CString& text, long node, int countOnly) {
  // The node's transaction is begun before its rows are read, so that its reads and its writes see
  // one state of the bases, and each base is locked once for the node rather than once for every
  // statement. Nothing is kept unless the whole node is written; counting writes nothing. The map
  // objects are read and written through the connection the graphics base is joined into, where
  // it is (the run's recordsets of the graphics connection then stay unused).
  StructTransaction transaction;
  CDatabNet* objects = graphics;
  if (!countOnly) {
    objects = transaction.JoinGraphics(net, graphics, false);
    if (!objects || !transaction.Begin({classifiers})) return 1;
  }
  // The run's recordsets are closed before the commit ends the join their statements reach the
  // graphics tables through.
  auto commit = [&] {
    run.CloseAll();
    return transaction.Commit();
  };
  ValveList& valves = run.Get(run.m_pValves, [&] { return std::make_unique<ValveList>(net, "VALVE"); });
  Qu_seled ws(net, "EDGE", objects, &run);
  ws.TakeValveColumns(valves);
  Secdlg list(nullptr, &ws);
  list.Prepare(net, meta, mainDb, node);

  if (valves.IsOpen()) valves.Close();
  if (list.LoadValveList(&valves) < 0) return 1;
  // The bases' table lists as read when they were opened (here and for TPLEV and EDGEGED below),
  // asked once for the run.
  if (run.m_nInstructField == -2)
    run.m_nInstructField =
        classifiers->isTable("DESEQUIP") >= 0 ? Tb_dseq(classifiers, "DESEQUIP").m_nInstructField : -1;
  Tb_eqst& states = run.Get(
      run.m_pStates, [&] { return std::make_unique<Tb_eqst>(classifiers, "EQSTATE", run.m_nInstructField); });
  // The states are the same for every node: kept with the run's readings while the classifier
  // base's rows stay as they were.
  StructRun::Readings* const kept = run.m_pReadings;
  if (kept && kept->statesDiamField == list.m_nDiamField) {
    list.m_arStateCodes.Append(kept->stateCodes);
    list.m_arStateNames.Append(kept->stateNames);
    list.m_arStateKinds.Append(kept->stateKinds);
  } else {
    if (states.IsOpen()) states.Close();
    if (states.LoadStates(&list) < 0) return 1;
    if (kept) {
      kept->stateCodes.RemoveAll();
      kept->stateNames.RemoveAll();
      kept->stateKinds.RemoveAll();
      kept->stateCodes.Append(list.m_arStateCodes);
      kept->stateNames.Append(list.m_arStateNames);
      kept->stateKinds.Append(list.m_arStateKinds);
      kept->statesDiamField = list.m_nDiamField;
    }
  }
  if (run.m_nTplevTable == -2) run.m_nTplevTable = classifiers->isTable("TPLEV");
  ws.m_nTplev = run.m_nTplevTable;
  list.m_nEdges = ws.LoadStruct(classifiers, text);
  if (list.m_nEdges < 0) return 1;
  // A node type without inner valves has no inner edges to draw: nothing is written.
  if (ws.m_nInvalv == 0) return countOnly || commit() ? 0 : 1;

  int schemeState = 0;
  if (run.m_nSchemeTable == -2)
    run.m_nSchemeTable = net->isTable("EDGEGED") >= 0 || net->isLinked("EDGEGED") >= 0 ? 1 : -1;
  if (run.m_nSchemeTable > 0) {
    Tb_edged& scheme = run.Get(run.m_pScheme, [&] { return std::make_unique<Tb_edged>(net, "EDGEGED"); });
    scheme.ForgetEdges();
    schemeState = scheme.LoadEdges(node, ws.m_nColFlagB);
    if (ws.m_nExitsOdd == scheme.m_nExitOdd && ws.m_nExitsEven == scheme.m_nExitEven) schemeState = 2;
    if (schemeState > 0) {
      ws.m_nMaxInner1 = scheme.m_nInnerOdd;
      ws.m_nMaxInner2 = scheme.m_nInnerEven;
    }
  }
  for (INT_PTR e = 0; e < ws.m_aStatus.GetSize(); ++e) ws.m_aStatus[e] = 5;
  for (INT_PTR e = 0; e < ws.m_aDiamFromEdge.GetSize(); ++e) ws.m_aDiamFromEdge[e] = 1;
  ws.m_nSchemeState = schemeState;

  int processed = 0;
  if (ws.WriteInnerGraphics(objects, mainDb, list.m_nEdges, &processed, countOnly) != 0) return 1;
  if (!countOnly && !commit()) return 1;
  return processed > 0 ? 0 : 2;
}

}  // namespace

extern "C" ULM_EXPORT int WrStStr(CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers,
                                  CDatabNet* mainDb, CDatabNet* meta, CString text, long node,
                                  int countOnly) {
  if (!PelkadLoaded()) return 1;
  // The recordsets of the last call serve this one where its bases are still as they were.
  StructRun* kept = KeptStructRun(net, graphics, classifiers);
  std::unique_ptr<StructRun> own;
  if (!kept) own = std::make_unique<StructRun>(net, graphics, classifiers);
  StructRun& run = kept ? *kept : *own;
  const int result = Redraw(run, net, graphics, classifiers, mainDb, meta, text, node, countOnly);
  run.CloseAll();
  return result;
}
