// Test support: a node's working set loaded on the current bases as the editor loads it, and its
// content as text in the form check_structure.py writes (edges, pumps and regulators by edge
// number, so that the order of the rows does not matter).
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"
#include "semvolt/CurBases.h"

// Loads one node's working set from the current bases and turns it into comparable text. The
// constructor dereferences GetCurDB(4) and GetCurDB(3), so both bases must be set before it runs.
// It gives the working set its valve columns, node number and table flags first and calls
// LoadStruct last, keeping the result in edges. Dump then reads the arrays of that working set and
// formats its rows through Fmt into one string.
struct LoadedStructure {
  explicit LoadedStructure(long node) {
    CDatabNet* net = GetCurDB(4);
    valves = std::make_unique<Tb_valv>(net, "VALVE");
    ws = std::make_unique<Qu_seled>(net, "EDGE", GetCurDB(14));
    ws->TakeValveColumns(*valves);
    ws->m_nNumNode = node;
    // Zero is a valid answer of isTable, so presence is tested with >= 0; m_nTplev below keeps the
    // raw answer instead of a flag.
    ws->m_bPump = net->isTable("PUMP") >= 0;
    ws->m_bRegul = net->isTable("REGULAT") >= 0;
    ws->m_nTplev = GetCurDB(3)->isTable("TPLEV");
    edges = ws->LoadStruct(GetCurDB(3), CString());
  }
  // Declared ahead of ws and so destroyed after it: the valve table outlives the working set that
  // took its columns.
  std::unique_ptr<Tb_valv> valves;
  std::unique_ptr<Qu_seled> ws;
  int edges = -1;
};

// Text beyond 1023 characters is cut, its closing newline included. Variadic arguments are not
// converted, so callers cast a CString to const char* themselves.
inline std::string Fmt(const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

inline std::string Dump(Qu_seled& w) {
  std::string out =
      Fmt("node %ld name=%s type=%d scr=%d struct=%d branches=%d extra=%d odd=%d even=%d at=%.2f,%.2f\n",
          w.m_nNumNode, (const char*)w.m_strNodeName, w.m_nTypeNode, w.m_nTypeScr, w.m_nStruct, w.m_nBranches,
          w.m_nExtraExits, w.m_nExitsOdd, w.m_nExitsEven, w.m_fNodeX, w.m_fNodeY);
  // Exits go straight to the output in array order, so here a different row order does change the
  // dump.
  for (INT_PTR i = 0; i < w.m_aNODEXT.GetSize(); ++i)
    out += Fmt("exit %ld %d far=%s here=%d paral=%d diam=%.1f line=%d\n", w.m_aNBRANCH[i], w.m_aNODEXT[i],
               (const char*)w.m_aFarName[i], w.m_aFromHere[i], w.m_aNPARAL[i], w.m_aDIAM[i], w.m_aLineNo[i]);
  std::vector<std::string> lines;
  for (INT_PTR e = 0; e < w.m_aNEDGE.GetSize(); ++e)
    lines.push_back(
        Fmt("edge %ld %d:%d %d:%d name=%s kind=%d turns=%d pos=%d diam=%.1f fromedge=%d diamedge=%.1f "
            "percopn=%d fcod=%d codtv=%d flags=%d tp=%d level=%d\n",
            w.m_aNEDGE[e], w.m_aCODDISP1[e], w.m_aNNODE1[e], w.m_aCODDISP2[e], w.m_aNNODE2[e],
            (const char*)w.m_aNAMOBJ[e], w.m_aWHATEQ[e], w.m_aNUMROLLV[e], w.m_aFROLLV[e], w.m_aDiam[e],
            w.m_aDiamFromEdge[e], w.m_aDIAMEDGE[e], w.m_aPERCOPN[e], w.m_aFCODEDGE[e], w.m_aCODTV[e],
            w.m_aEqFlags[e], w.m_aTPEDGE[e], w.m_aLevel[e]));
  for (INT_PTR p = 0; p < w.m_aPumpNEDGE.GetSize(); ++p)
    lines.push_back(Fmt("pump %ld name=%s in=%d:%d state=%d/%d\n", w.m_aPumpNEDGE[p],
                        (const char*)w.m_aPumpNAMOBJ[p], w.m_aPumpInCodDisp[p], w.m_aPumpInNNode[p],
                        w.m_aPumpSTATEC[p], w.m_aPumpSTATEN[p]));
  for (INT_PTR r = 0; r < w.m_aRegNEDGE.GetSize(); ++r)
    lines.push_back(Fmt("regulator %ld name=%s in=%d:%d state=%d/%d\n", w.m_aRegNEDGE[r],
                        (const char*)w.m_aRegNAMOBJ[r], w.m_aRegInCodDisp[r], w.m_aRegInNNode[r],
                        w.m_aRegSTATEC[r], w.m_aRegSTATEN[r]));
  // The order is that of text, not of numbers: "edge 10" comes before "edge 9", and edges precede
  // pumps and regulators.
  std::sort(lines.begin(), lines.end());
  for (auto& l : lines) out += l;
  return out;
}
