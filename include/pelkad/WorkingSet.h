// The working set of one node's inner structure: the recordset of the node's edges (EDGE left-joined
// with VALVE) and the parallel arrays of its edges, line types and levels, exits, pumps and
// regulators, with the node's settings. Each entry of the library builds one on its stack, completes
// its select list, loads it (LoadStruct) and hands it to its dialogs and writers.
#pragma once

#include "core/CArray.h"
#include "semvolt/DatabNet.h"

class Tb_scr;
class Tb_scrxy;
class Tb_valv;
class StructRun;

class ULM_EXPORT Qu_seled : public CRecordNet {
 public:
  Qu_seled(CDatabNet* net, CString table, CDatabNet* graphics);
  // One of a run of nodes (pelkad/StructRun.h): the node's screen recordsets are the run's, made
  // once for it, where the run draws on these bases.
  Qu_seled(CDatabNet* net, CString table, CDatabNet* graphics, StructRun* run);
  ~Qu_seled() override;
  Qu_seled(const Qu_seled&) = delete;
  Qu_seled& operator=(const Qu_seled&) = delete;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  // The optional valve columns the VALVE table has (NUMROLLV, DIAMV, CODTV, RES), added to the
  // select list in that order.
  void TakeValveColumns(const Tb_valv& valves);
  // Fills the working set for the node m_nNumNode: the number of edges, -1 when the load failed (a
  // node without exits or without a usable position on the map is said in a message of its own).
  // The recordset's filter becomes "EDGE.NUMNODE=?" with the node as its parameter, and every
  // statement of the load binds the node's values as parameters, so that the connection's kept
  // statements serve every node. The text is not read.
  int LoadStruct(CDatabNet* classifiers, CString text);
  void AddEdgeRow(int nnode1, int coddisp1, int nnode2, int coddisp2, CString name, int whateq, float diam,
                  int level, int numroll, int froll, int diamFromEdge, int codtv, int even1, int even2,
                  int fcodedge, int status);
  // The display name of an exit: the far node, its parallel number and the line's suffix (0 and
  // 1 with paired pipes) or the line number.
  CString GetExitName(int exit, int line);
  // The inner point of a line (1 supply, 2 return) of a pair; -1 for another line.
  int ExitToNNode(int line, int pair);
  // Calls f on every per-edge array, always in the same order.
  template <class F>
  void ForEachEdgeArray(F f) {
    f(m_aNEDGE);
    for (auto* a : {&m_aNNODE1, &m_aNNODE2, &m_aCODDISP1, &m_aCODDISP2, &m_aEven1, &m_aEven2, &m_aWHATEQ,
                    &m_aEqFlags, &m_aNUMROLLV, &m_aFROLLV, &m_aPERCOPN, &m_aFCODEDGE, &m_aTPEDGE, &m_aStatus,
                    &m_aCODTV, &m_aLevel, &m_aDiamFromEdge, &m_aScrLevel, &m_aScrType})
      f(*a);
    f(m_aNAMOBJ);
    f(m_aDIAMEDGE);
    f(m_aDiam);
  }
  // Draws the edges with status 5 (and 1 on nodes of presentation 6) as map objects of kind 4
  // through the map-object writer on `graphics`: the graphics base (m_pDbGraph), or the connection
  // the edit joined it into, which then also reads the branches' objects. countOnly only counts. 0
  // when done, 1 when the geometry cannot be built (nothing written), else the writer's code.
  // *processed counts the edges handled.
  int WriteInnerGraphics(CDatabNet* graphics, CDatabNet* mainBase, int edgeCount, int* processed,
                         int countOnly);

  // Bound columns.
  long m_NUMNODE = 0, m_NEDGE = 0;
  BYTE m_CODDISP1 = 0;
  int m_NNODE1 = 0;
  BYTE m_CODDISP2 = 0;
  int m_NNODE2 = 0;
  BYTE m_TPEDGE = 0;
  CString m_NAMOBJ;
  int m_FROLLV = 0, m_CODEQUIP = 0;
  BOOL m_INPUT = 0;
  float m_DIAMEDGE = 0;
  BYTE m_WHATEQ = 0;
  int m_NUMROLLV = 0;
  float m_DIAMV = 0;
  int m_CODTV = 0;
  float m_RES = 0;
  BYTE m_FCODEDGE = 0;
  int m_PERCOPN = 0;

  CString m_strSelect;
  int m_nColDIAMEDGE = -1, m_nColWHATEQ = -1, m_nColNUMROLLV = -1, m_nColDIAMV = -1, m_nColCODTV = -1,
      m_nColRES = -1, m_nColFlagB = -1, m_nColNLINE = -1, m_nTplev = -1;

  // The node.
  long m_nNumNode = 0;
  CString m_strNodeName;
  int m_nTypeNode = 0, m_nTypeScr = 0, m_nInvalv = 0, m_nStruct = 0;
  int m_nNodeLevel = -1;
  float m_fNodeX = 0, m_fNodeY = 0;
  int m_bGeomOk = 1;
  int m_bPairedLines = 0, m_bMultiLine = 0, m_bPump = 0, m_bRegul = 0;
  int m_nBranches = 0, m_nExtraExits = 0, m_nExitsOdd = 0, m_nExitsEven = 0;
  int m_nMaxInner1 = 0, m_nMaxInner2 = 0, m_nSchemeState = 0;
  int m_nVospra = 0, m_nModeCond = 2;
  float m_fShiftVal = 1.5f;
  int m_nSizX = 250, m_nSizY = 250;
  int m_nDefRoll = 100;
  CString m_strParal, m_strLine;
  CDatabNet* m_pDbNet;
  CDatabNet* m_pDbGraph;
  Tb_scr* m_pScr;
  long m_NUMNODEParam = 0;  // the node of the filter "EDGE.NUMNODE=?" (m_nParams 1)
  Tb_scrxy* m_pScrxy = nullptr;
  bool m_bOwnScreen = true;  // m_pScr and m_pScrxy made for this working set, not the run's
  // The recordsets of a run of nodes that the load and the drawing take theirs from (see
  // pelkad/StructRun.h); null: each call makes its own.
  StructRun* m_pRun = nullptr;

  // Per edge.
  CArray<long, long> m_aNEDGE;
  CArray<int, int> m_aNNODE1, m_aNNODE2, m_aCODDISP1, m_aCODDISP2, m_aEven1, m_aEven2;
  CStringArray m_aNAMOBJ;
  CArray<int, int> m_aWHATEQ, m_aEqFlags;
  CArray<float, float> m_aDIAMEDGE;
  CArray<int, int> m_aNUMROLLV, m_aFROLLV, m_aPERCOPN, m_aFCODEDGE, m_aTPEDGE, m_aStatus, m_aCODTV, m_aLevel,
      m_aDiamFromEdge;
  CArray<float, float> m_aDiam;
  CArray<int, int> m_aScrLevel, m_aScrType;

  // Line types and levels.
  CArray<int, int> m_aTYPBLINE;
  CStringArray m_aNAMTP;
  CArray<float, float> m_aSIZEVAL;
  CArray<int, int> m_aLevels;
  CStringArray m_aLevelNames;
  CArray<int, int> m_aTplevLevel, m_aTplevType;

  // Per exit (m_aExitCount per branch).
  CArray<long, long> m_aNBRANCH;
  CArray<int, int> m_aNODEXT, m_aExitNo;
  CStringArray m_aFarName;
  CArray<int, int> m_aNPARAL, m_aFromHere, m_aTFB;
  CArray<float, float> m_aDIAM;
  CArray<int, int> m_aNLINE, m_aLineNo;
  CStringArray m_aExitName;
  CArray<int, int> m_aExitCount;

  CStringArray m_aLineSuffix, m_aStateText;

  // Pumps and regulators of the node.
  CArray<long, long> m_aPumpNEDGE;
  CStringArray m_aPumpNAMOBJ;
  CArray<int, int> m_aPumpInCodDisp, m_aPumpInNNode, m_aPumpEqFlags;
  CArray<float, float> m_aPumpVALCONTR, m_aPumpVALCONTRN;
  CArray<int, int> m_aPumpSTATEC, m_aPumpSTATEN;
  CArray<long, long> m_aRegNEDGE;
  CStringArray m_aRegNAMOBJ;
  CArray<int, int> m_aRegInCodDisp, m_aRegInNNode, m_aRegSTATEC, m_aRegSTATEN;

 private:
  bool LoadPosition();
  void LoadEdgeObjects();
  bool LoadPumps();
  bool LoadRegulators();
};

// Whether the library's language library was loaded (every entry refuses without it).
ULM_EXPORT BOOL PelkadLoaded();
