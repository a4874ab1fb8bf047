// Network tables as the calculation reads them: sources with their conditions by regime, nodes
// with their topological type, fixed-pressure nodes.
#pragma once

#include "semvolt/DatabNet.h"

class ULM_EXPORT CSource : public CRecordNet {
 public:
  CSource(CDatabNet* db, int system, int regime, bool join);
  void SetParams(long lnode);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int GetSourceZone() const;
  unsigned char GetSourceState() const;
  float GetCalcFlow() const;

  int m_nSystem, m_nRegime;
  bool m_bJoin;
  CString m_strCC;
  long m_LNODEParam = -1;
  bool m_bIsnap = false;
  long m_NUMNODE = 0;
  int m_PRIOR = 0;
  // Water and sewerage; gas; electric.
  float m_FIXFLOW = 0, m_FIXPRESS = 0, m_CALCFLOW = 0, m_QWORK = 0, m_POUT = 0, m_VOLT = 0;
  long m_LNODE = 0;
  BYTE m_WHATW = 2, m_WHATOUT = 0;
  BOOL m_ISNAP = 0;
  // Heat, by regime (C current, N nominal).
  float m_GHFIX = 0, m_HFIX = 0, m_HFIXC = 0, m_HINC = 0, m_HINN = 0, m_HMAXPST = 0, m_HMAXPSTC = 0, m_HMINPST = 0,
        m_HMINPSTC = 0, m_HOUTC = 0, m_HOUTN = 0, m_QCALCC = 0, m_QCALCN = 0, m_QFEEDC = 0, m_QFEEDN = 0,
        m_QMAXPST = 0, m_QMAXPSTC = 0, m_QMINPST = 0, m_QMINPSTC = 0, m_QPOINT = 0, m_QPOINTC = 0;
  BYTE m_WHATK = 0, m_WHATKC = 0, m_STATEC = 0, m_STATEN = 0;
  // Heat with the join of its source edges.
  float m_HEAD = 0, m_HEAD1 = 0, m_LOAD = 0, m_LOAD1 = 0, m_FLOW = 0;
  int m_FLAGB = 0;
};

class ULM_EXPORT CNodeCorresp : public CRecordNet {
 public:
  explicit CNodeCorresp(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  bool IsNodeFict() const { return m_bFict && m_FICT; }
  long m_NUMNODE = 0;
  CString m_NAMENODE;
  BYTE m_TYPENODE = 0, m_INDNODE = 0, m_TYPETOPO = 0, m_STRUCT = 0, m_INVALV = 0, m_CODTECH = 0;
  BOOL m_PUMP = 0, m_FICT = 0;
  bool m_bFict = false;
};

// Fixed-pressure nodes; mode bit 1 joins lnode, bit 2 joins node.
class ULM_EXPORT CFixNode : public CRecordNet {
 public:
  CFixNode(CDatabNet* db, int mode);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_nMode;
  long m_NUMNODE = 0, m_LNODE = 0;
  float m_FIXPRESS = 0, m_FIXFLOW = 0, m_SQUARE = 0;
  CString m_NAMENODE;
};

// Each connection point with the point at the other end of its branch on the same line, the
// near point's calculation node in the regime's variant and the far node's type.
class ULM_EXPORT CNodBr : public CRecordNet {
 public:
  CNodBr(CDatabNet* db, int system, int regime, bool byNode, long value);
  // By node (the node's branches) or by branch (both directions of it); -1 reads every pair.
  void SetParam(bool byNode, long value);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_nSystem, m_nRegime;
  bool m_bByNode = true;
  long m_nParam = -1;
  CString m_strFixed;
  long m_NUMNODE = 0, m_ANUMNODE = 0, m_NBRANCH = 0, m_LNODE = 0;
  BYTE m_NODEXT = 0, m_TYPETOPO = 0;
  BOOL m_FICT = 0;
};

// The inner edges of node structures with their valves and node names, of one node or of all.
class ULM_EXPORT CEdgeSTr : public CRecordNet {
 public:
  CEdgeSTr(CDatabNet* db, int system, long numnode);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The valve's resistance in the regime (0 without a valve or a value).
  float GetValveRes(int regime) const;
  // The valve's opening in the regime (0.1 when it holds none).
  double GetValveOpening(int regime) const;
  int m_nSystem;
  long m_NodeParam;
  bool m_bRes = false, m_bRollv = false, m_bMayLoc = false, m_bWhateq = false;
  long m_NUMNODE = 0, m_NEDGE = 0;
  BYTE m_CODDISP1 = 0, m_CODDISP2 = 0;
  int m_NNODE1 = 0, m_NNODE2 = 0;
  CString m_NAMOBJ, m_NAMENODE;
  float m_RES = 0, m_RESN = 0, m_DIAMEDGE = 0;
  int m_FROLLV = 0, m_NUMROLLV = 0, m_PERCOPN = 0;
  BYTE m_nomaybeloc = 0, m_WHATEQ = 0, m_FCODEDGE = 1;
};

// Heat-regulation points with the connection point they stand at.
class ULM_EXPORT CRPut : public CRecordNet {
 public:
  explicit CRPut(CDatabNet* db);
  void Init(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMPOINT = 0, m_NUMNODE = 0, m_NBRANCH = 0, m_PointNBRANCH = 0, m_LNODE = 0;
  CString m_NAMPOINT;
};

// Links of the cascade calculation: a source feeding from a consumer, with the calculation nodes
// and components of both sides up to a component bound.
class ULM_EXPORT CRCascCalc : public CRecordNet {
 public:
  CRCascCalc(CDatabNet* db, int system, long maxGlcomp);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // 0 no link (a return-line point of a heat source), 1 a link within a component, 2 across two.
  int GetLinkKind() const;
  int m_nSystem;
  long m_nMaxGlcomp;
  long m_GLCOMPs = 0, m_GLCOMPc = 0, m_LNODEs = 0, m_LNODEc = 0, m_NUMNODEs = 0, m_NUMNODEc = 0;
  CString m_NAMENODE, m_CODCONS;
  int m_NODEXT = 0, m_MODEHEAT = 6;
  long m_GLCOMPci = 0, m_LNODEci = 0;
  float m_GREAL = 0;
  double m_VOLTc = 0, m_VOLTs = 0;
};

ULM_EXPORT CString GetNodeName(long numnode);
// "NBRANCH In(...)" of the node's branch ends and their count; -1 when they cannot be read.
ULM_EXPORT int GetNodeBranchList(CDatabNet* db, unsigned char system, long numnode, CString& list);
ULM_EXPORT CString GetCascadeColumn(int system);
// The cascade load of a consumer (and its load for gas and electric networks); the code is bound.
ULM_EXPORT int SetCascadeLoad(CDatabNet* db, int system, CString codcons, float value);
