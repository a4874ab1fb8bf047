// Regulators as the calculation and the map read them.
#pragma once

#include "semvolt/DatabNet.h"

// One row of regulat.
struct ULM_EXPORT REGULAT {
  float DIAMREG = 0, HRCALCC = 0, HRCALCN = 0;
  BYTE MODEREG = 0;
  CString NAMOBJ;
  long NBRANCH = 0, NUMNODE = 0, NEDGE = -1;
  BYTE INPUTCODDISP = 0;
  int INPUTNNODE = 0;
  BYTE NGROUP = 0;
  float QRCALCC = 0, QRCALCN = 0, REGVAL = 0, REGVALN = 0, RESREG = 0, RESREGC = 0, RESREGN = 0;
  BYTE TYPOBJREG = 0, TYPREG = 0, WHEREBR = 0;
};

class ULM_EXPORT CRegulat : public CRecordNet, public REGULAT {
 public:
  CRegulat(CDatabNet* db, unsigned char system);
  void Init(CDatabNet* db, unsigned char system);
  void SetParam(int numnode, int nedge);
  int ReNode(int numnode, int nedge);
  // Moves forward to the rows of (numnode, nedge) in the order NUMNODE, NEDGE; false at the end.
  bool IsMoveTo(int numnode, int nedge);
  bool IsHere(int numnode, int nedge);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void Move(long rows, WORD fetchType) override;

  BYTE m_nSystem = 1;
  long m_NumnodeParam = -1, m_NEDGEParam = -1;
  bool m_bHasNedge = false;
};

extern "C" {
// Opens (open true) or frees the regulator recordset of the current network base; 1 or 0.
ULM_EXPORT int GetRegulat(int system, CRegulat** regulat, bool open);
}
