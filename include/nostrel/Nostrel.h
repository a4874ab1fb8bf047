// The calculation commands of the hydraulic library Nostrel. Every command builds a calculation
// object for the call, runs a command string on the current bases and returns. The commands are
// exported under plain names, so that programs may also find them by name at run time
// (LoadLibrary("Nostrel") / GetProcAddress).
#pragma once

#include <vector>

#include "nostrel/CalcTables.h"
#include "nostrel/Compar.h"

class CWinApp;
class CWnd;
class FormStru;

extern "C" {
// Automatic calculation of the marked components.
ULM_EXPORT int VospraCalcAuto(int unused, CDatabNet* unusedDb, int system, bool useCompar, bool full);
ULM_EXPORT int VospraCalcAutoRegime(int system, int regime, bool useCompar, bool full);
ULM_EXPORT int VospraCalcAutoAll(int system);
// Forming of the whole calculation graph ("F" + regime; 0: both regimes of a heat network as allowed).
ULM_EXPORT int VospraForm(int system, int regime, bool useCompar);
// Runs the host application's command line; an empty one shows the calculation window.
ULM_EXPORT int VospraAnyApp(CWinApp* app, int system, bool useCompar, const char* title);
// After an edit at a node: records the node as changed and forms the graph anew at it.
ULM_EXPORT int VospraNode(long node, int system, int regime);
// After an edit of a branch: forms its edges anew.
ULM_EXPORT int VospraBranch(long branch, int system, int regime);
// Boundary conditions of the calculation nodes from the consumers (-1: the whole network).
ULM_EXPORT int VospraUstBound(long number, CDatabNet* unusedDb, int system);
// Connection by the zones of the heat-regulation points (heat, nominal regime).
ULM_EXPORT int VospraConnectPUT();
ULM_EXPORT bool GetFormStru(FormStru** reader, bool create, CDatabNet* db, bool allNodes, BYTE system, BYTE regime);
// Adds the component column to an older calculation edge table: 1 added, 0 nothing to do, -1 failed.
ULM_EXPORT int CreateLedgeGlcomp(CDatabNet* db, int system, int regime);
// Copies the component of the calculation nodes into the edges (node -1: every edge); 1 or -1.
ULM_EXPORT int FillLedgeGlcomp(CDatabNet* db, int system, int regime, long node);
// Edit hooks: after an object's tables were written the calculation graph follows, by a patch of
// the affected rows, a mark for recalculation or a forming of the node anew. Every hook that
// writes more than one statement writes them in one transaction.
// The connection mark, a component to calculate, a deleted component (-1: none); 0 or the step that failed.
ULM_EXPORT int CorGlcomp2(int system, int regime, int calcAll, int glcompRecalc, int glcompDelete);
ULM_EXPORT int EdInputBranch2(long numnode, long nbranch, int system, int regime);
ULM_EXPORT int EdNode2(long numnode, int system, int regime);
ULM_EXPORT int EdComconsGlcomp2(long numnode, int system, int regime);
ULM_EXPORT int CorPstation2(long numnode, int system, int regime);
ULM_EXPORT int EdSourceGlcomp2(long numnode, bool full, int system, int regime);
ULM_EXPORT int EdSiteGlcomp2(long lnode, int system, int regime);
ULM_EXPORT int DelNbrLedge2(int system, int regime, long nbranch);
ULM_EXPORT int EdGeoD2(long numnode, int system, int regime);
ULM_EXPORT int CorRegul2(long numnode, int system, int regime, float value1, float value2, int kindA, int kindB,
                         long branchA, long branchB, int sideA, int sideB, int otherA, int otherB, double extra1,
                         double extra2);
// The type of the pump station at a node, -1 when there is none.
ULM_EXPORT int GetPstFlagB(long numnode);
// Consumer connections of one node (or -1: all) and their calculation nodes.
ULM_EXPORT bool FormCom(long node, int system);
ULM_EXPORT bool FormCom2(bool byEdge, bool clearFirst, long node, int system);
ULM_EXPORT bool ConnectConsum(int system, int regime, long node, int typetopo);
// The load of the consumers that a damaged branch of the heat network cuts off, shown in a
// message; the result of the localisation run (1 ended). The system and the last argument are
// not used.
ULM_EXPORT int LoadBr(CWnd* owner, long person, long system, long nbranch, double* load);
}

// The regulator hook with the branch the regulator acts on (negative: the node itself).
ULM_EXPORT int CorRegul3(long numnode, long nbranch, int system, int regime, float value1, float value2, int kindA,
                         int kindB, long branchA, long branchB, int sideA, int sideB, int otherA, int otherB,
                         double extra1, double extra2);
// The calculation nodes of a network node with their components, in LNODE order; -1 on failure.
ULM_EXPORT int ListNodeLnodes(long numnode, std::vector<long>& lnodes, std::vector<long>& glcomps, int system,
                              int regime);
