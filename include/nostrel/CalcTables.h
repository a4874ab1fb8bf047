// The calculation graph of a network: calculation nodes (lnode), edges (ledge), components
// (glcomp) and the network nodes changed since the last calculation, in the nominal variant and,
// for the current regime of a heat network, the variant with the suffix "c".
#pragma once

#include "semvolt/DatabNet.h"

// Calculation nodes of one variant; every row, or those of one network node or one LNODE.
class ULM_EXPORT CLnode : public CRecordNet {
 public:
  CLnode(CDatabNet* db, int system, int regime, long numnode);
  void Init(CDatabNet* db, int system, int regime, long numnode);
  void SetParam(int numnode, int lnode);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_nSystem = 0, m_nRegime = 0;
  CString m_strCC;
  long m_NumnodeParam = -1, m_LnodeParam = -1;
  long m_LNODE = 0, m_NUMNODE = 0;
  int m_GLCOMP = 0;
  long m_FL = 0;
  float m_HEAD = 0, m_RES = 0, m_LOAD = 0;
  int m_NUMPOINT = 0;
  BYTE m_FLTT = 0;
  float m_TEMPER = 0;
  bool m_bNumpoint = false, m_bFltt = false;
};

// The data of a calculation edge row with the table it belongs to.
struct ULM_EXPORT LEDGE {
  int system = 0, regime = 0;
  CString m_strTable, m_strSQL;
  long m_NLEDGE = 0, m_NBRANCH = 0;
  int m_NLINE = 0, m_FLAGB = 0;
  long m_LNODE = 0, m_ALNODE = 0;
  float m_RES = 0, m_RESL = 0, m_RESM = 0, m_RESH = 0, m_RESFL = 0, m_RESFM = 0, m_RESFH = 0, m_QLEL = 0,
        m_QLEM = 0, m_QLEH = 0, m_DEGR = 0, m_FLOW = 0;
};

class ULM_EXPORT CRLedge : public CRecordNet, public LEDGE {
 public:
  CRLedge(CDatabNet* db, int system, int regime);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
};

// The edge recordset of the other modules; `copy` reads the working copy ledgecop.
class ULM_EXPORT CLedge : public CRLedge {
 public:
  CLedge(CDatabNet* db, int system, int regime, bool copy);
  void DoFieldExchange(CFieldExchange* pFX) override;
};

// Components; an absent CALCTT or type column reads 255.
class ULM_EXPORT CGlcomp : public CRecordNet {
 public:
  CGlcomp(CDatabNet* db, unsigned char system, unsigned char regime);
  void SetParam(int glcomp);
  CString m_GetHTColName() const;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  BYTE m_nSystem = 0, m_nRegime = 0;
  BYTE m_CALC = 0, m_CALCTT = 255, m_TYPE = 255;
  CString m_NAMECOMP;
  int m_GLCOMP = 0;
  int m_GLCOMPParam = -1;
  bool m_bCalctt = false, m_bType = false;
};

ULM_EXPORT CString GetGlcompName(CDatabNet* db, unsigned char system, unsigned char regime, int glcomp);
ULM_EXPORT bool GetMaxLnode(CDatabNet* db, int system, int regime, long& result);
ULM_EXPORT bool GetCountLedge(CDatabNet* db, int system, int regime, long& result);

// The changed-nodes list: 1 created / done, 0 already there / just created, -1 failure.
ULM_EXPORT int CreateGlcompNodeCh(CDatabNet* db, unsigned char system, unsigned char regime);
ULM_EXPORT int ClearGlcompNodeCh(CDatabNet* db, unsigned char system, unsigned char regime);
ULM_EXPORT int AddGlcompNodeCh(CDatabNet* db, unsigned char system, unsigned char regime, long numnode);
// Calculated components holding a changed node are marked for calculation again; the count.
ULM_EXPORT int ResetChangedGlcomp(CDatabNet* db, unsigned char system, unsigned char regime);

// "Nostrel Err " + text with up to two numbers (-3: not given) in a message box.
ULM_EXPORT void ShowCalcError(CString text, double a, double b);
// Its text alone.
ULM_EXPORT CString CalcErrorText(CString text, double a, double b);
