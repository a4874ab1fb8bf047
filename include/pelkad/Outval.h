// The valve writer of a node's inner structure: one object opens the edge, valve and state tables
// of the network base once; the caller fills the members for one valve (or one edge without
// equipment) and calls writval, which changes or adds the inner edge, the valve row with its
// resistances and the state row, or deletes the valve and its edge along the meta relations.
#pragma once

#include <memory>

#include "core/CArray.h"
#include "semvolt/DatabNet.h"

class Tb_valv;
class Tb_steq;
class Tb_edge;
class DynDel;

class ULM_EXPORT COutval {
 public:
  // pDb holds EDGE, VALVE and STATEQP; pResDb the valve resistances; pRelDb the meta relations
  // of the deleters.
  COutval(CDatabNet* pDb, unsigned long dwOptions, CDatabNet* pResDb, CDatabNet* pRelDb);
  virtual ~COutval();
  COutval(const COutval&) = delete;
  COutval& operator=(const COutval&) = delete;

  // By m_nOperation: 1 change the valve and its edge, 2 the valve only, 3 the edge only, 4 delete
  // the valve and its edge, 5 add the valve with a new edge (its number comes back in m_lNEdge);
  // others do nothing. 0 when done, else a failure code with its text in m_strError.
  int writval();

  int m_bOpenFailed = 0;
  long m_lNumNode = 0;
  long m_lNEdge = 0;
  int m_nNNode1 = 0, m_nNNode2 = 0;
  int m_nCodDisp1 = 0, m_nCodDisp2 = 0;
  float m_fDiamEdge = 0;
  int m_nFCodEdge = -1;
  int m_nTpEdge = -1;
  CString m_strNamObj;
  float m_fDiamV = 0;
  int m_nNumRollV = 0, m_nFRollV = -1, m_nPercOpn = -1, m_nCodTV = -1;
  int m_nOperation = 0;
  int m_nWhatEq = 1;
  CString m_strError;
  unsigned long m_dwOptions;
  CDatabNet* m_pDb;
  CDatabNet* m_pResDb;
  CDatabNet* m_pRelDb;
  Tb_valv* m_pValv = nullptr;
  Tb_steq* m_pSteq = nullptr;
  Tb_edge* m_pEdge = nullptr;
  int m_bDeleters = 0;
  // Database errors during a write are shown (0) or only returned (1).
  int m_bQuiet = 0;
  CStringArray m_aValvKeyNames, m_aValvKeyValues, m_aEdgeKeyNames, m_aEdgeKeyValues;
  DynDel* m_pValvDel = nullptr;
  DynDel* m_pEdgeDel = nullptr;

 private:
  int ChangeValve(bool withEdge);
  int ChangeEdgeOnly();
  int DeleteValve();
  int AddValve();
  void SetValveValues();
  void SetResistances();
  int WriteState(int mode);
};
