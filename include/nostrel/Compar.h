// Calculation parameters of a network base (compar), the heads at the ends of branches for the
// map, and the code of the host program.
#pragma once

#include "semvolt/DatabNet.h"

struct ULM_EXPORT COMPAR {
  int NIT = 1000;
  float DH = 0.05f;
  float DQ = 0.5f;
  double RESZERO = 1e-8;
  BYTE REGIME = 1;
  BYTE HREGIME = 1;
  BYTE EREGIME2 = 1;
  float CLEAK = 0;
  float KOEFLEAK = 0;
  BYTE MODELEAK = 0;
  BYTE FORMNCALCG = 4;
  int WasCur = 1;
  BYTE TYPDAT = 0;
  BYTE HCALC = 0;
  void SetDefault() {
    NIT = 1000;
    DH = 0.05f;
    DQ = 0.5f;
    RESZERO = 1e-8;
  }
};

class ULM_EXPORT CReCompar : public CRecordNet, public COMPAR {
 public:
  CReCompar(CDatabNet* db, unsigned char system);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_nSystem;
  bool m_bFormncalcg = false, m_bWasCur = false;
  BOOL m_bWasCurValue = TRUE;
};

// The first row of compar for the system; false (after a message) when there is none.
ULM_EXPORT bool GetCompar(CDatabNet* db, int system, COMPAR& out);
// The four numeric parameters written back into the first row of compar (the settings dialog).
ULM_EXPORT bool PutCompar(CDatabNet* db, const COMPAR& values);

// One row per pipe edge of a branch with the head (and temperature) at the branch's end ANUMNODE.
class ULM_EXPORT CRANodeHead : public CRecordNet {
 public:
  CRANodeHead(CDatabNet* db, int system, int regime);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_nSystem, m_nRegime;
  CString m_strCC;
  long m_NBRANCH = 0, m_ANUMNODE = 0;
  BYTE m_FLAGB = 0;
  float m_HEAD = 0;
  bool m_bTemper = false;
  float m_TEMPER = 0;
};

ULM_EXPORT int SetProgram(int code);
ULM_EXPORT int GetProgram();

// The component of a network node (or, with `consumer`, of a consumer node's calculation node)
// and of a branch's pipe edges; -1 when none or not unique.
ULM_EXPORT int GetNodeGlcomp(CDatabNet* db, int system, int regime, long number, bool consumer);
ULM_EXPORT int GetBranchGlcomp(CDatabNet* db, int system, int regime, long nbranch);
