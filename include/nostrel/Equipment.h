// Pumps, pump stations and regulators as the calculation and the map read them.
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

// Head and resistance terms of a pump-group curve H = HF - SF * Q^BET for the two pump edges:
// A the constant head (negative: a rise), B the resistance. TYPCONTR 1 the curve as it stands,
// 2 a speed control (v the relative speed: similarity laws), 3 a throttle (v its closing). An
// empty control value counts as 1 (type 2) or 0 (type 3) for a running pump (state 1).
// 1 computed, 0 a control value the curve cannot take (0 for type 2, 1 for type 3), -1 an
// unknown control type.
ULM_EXPORT int PumpCurveTerms(int typcontr, double hf, double sf, double bet, bool valueEmpty, double value, int state,
                              float& a, float& b);

// Running pumps (state 1 or 4) of pump groups with their curves and states, by station and group.
class ULM_EXPORT CPumpRes : public CRecordNet {
 public:
  CPumpRes(CDatabNet* db, unsigned char system, unsigned char regime);
  void Init(CDatabNet* db, unsigned char system, unsigned char regime);
  void SetParam(long numnode, long nedge);
  int ReNode(long numnode, long nedge);
  bool IsMoveTo(long numnode, long nedge);
  bool IsHere(long numnode, long nedge);
  // A and B of the current row; false when its control value or type cannot be used.
  bool PG_BTC();
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  CString m_strBaseFilter;
  BYTE m_nSystem = 1, m_nRegime = 1;
  CString m_strStateSuffix;
  float A = 0, B = 0;
  long NUMNODE = 0;
  long m_NumnodeParam = -1, m_NEDGEParam = -1;
  int NGROUP = 0, IDMEAS = 0;
  CString NAMOBJ;
  float HF = 0, SF = 0, BET = 0, QMIN = 0, QMAX = 0;
  int TYPCONTR = 0, STATE = 0;
  float VALCONTR = 0;
  bool m_bHasNedge = false;
  long NEDGE = -1;
  BYTE INPUTCODDISP = 0;
  int INPUTNNODE = 0;
};

// Pump stations, alone (mode 0) or joined with their calculation nodes (1), their pump and
// regulator edges (2) or their branch ends (4).
class ULM_EXPORT CPstationCalc : public CRecordNet {
 public:
  CPstationCalc(CDatabNet* db, int system, int regime, int mode);
  void SetNumnodeParam(long numnode);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_nSystem, m_nRegime, m_nMode;
  CString m_strCC;
  long NUMNODE = 0;
  BYTE TYPPST = 0;
  float QCALCC = 0, QCALCN = 0;
  long INPUT = 0;
  float HINC = 0, HINN = 0, HRCALCN = 0, HCALCC = 0, HCALCN = 0, HRCALCC = 0;
  long m_NumnodeParam = -1;
  long LNODE = 0;
  float HEAD = 0;
  long NLEDGE = 0;
  int FLAGB = 0;
  float FLOW = 0;
  long NBRANCH = 0;
  int NODEXT = 0;
};

// The plain list of pumps.
class ULM_EXPORT CPumpCalc : public CRecordNet {
 public:
  explicit CPumpCalc(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long NUMNODE = 0;
  CString NAMOBJ;
  int CODEQUIP = 0;
  BYTE CODTPEQUIP = 0, INPUT = 0, NGROUP = 0, vidobj = 0;
};

extern "C" {
// Opens (open true) or frees the regulator recordset of the current network base; 1 or 0.
ULM_EXPORT int GetRegulat(int system, CRegulat** regulat, bool open);
}
