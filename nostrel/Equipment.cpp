// Regulators of the network as the calculation and the map read them.
#include "nostrel/Equipment.h"

#include "Calc.h"
#include "semvolt/CurBases.h"
#include "tolvar/SysPred.h"

CRegulat::CRegulat(CDatabNet* db, unsigned char system) : CRecordNet(db, "regulat") {
  Init(db, system);
}

void CRegulat::Init(CDatabNet* db, unsigned char system) {
  InitRecordNet(db, "regulat");
  m_nSystem = system;
  SetParam(-1, -1);
  m_bHasNedge = HasTableColumn(db, "regulat", "NEDGE");
  m_nFields = 13 + (IsSystemHeat(system) ? 4 : 0) + (m_bHasNedge ? 4 : 0);
  m_strSort = "[NUMNODE]";
}

void CRegulat::SetParam(int numnode, int nedge) {
  m_strFilter.Empty();
  m_nParams = 0;
  m_NumnodeParam = numnode;
  m_NEDGEParam = nedge;
  if (numnode != -1) {
    AddAND("[regulat].[NUMNODE]=?");
    ++m_nParams;
  }
  if (nedge != -1) {
    AddAND("[regulat].[NEDGE]=?");
    ++m_nParams;
  }
}

int CRegulat::ReNode(int numnode, int nedge) {
  SetParam(numnode, nedge);
  return IsOpen() ? RequeryNet() : sOpen(this, 1);
}

bool CRegulat::IsMoveTo(int numnode, int nedge) {
  if (!IsOpen() && sOpen(this, 1) != 1) return false;
  while (!IsEOF()) {
    bool below = nedge < 0 ? NUMNODE < numnode : (NUMNODE < numnode || (NUMNODE == numnode && NEDGE < nedge));
    if (!below) return true;
    MoveNext();
  }
  return false;
}

bool CRegulat::IsHere(int numnode, int nedge) {
  return !IsEOF() && NUMNODE == numnode && (nedge < 0 || NEDGE == nedge);
}

CString CRegulat::GetDefaultSQL() {
  return "[regulat]";
}

void CRegulat::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Single(pFX, "[DIAMREG]", DIAMREG);
  RFX_Single(pFX, "[HRCALCC]", HRCALCC);
  RFX_Byte(pFX, "[MODEREG]", MODEREG);
  RFX_Long(pFX, "[NBRANCH]", NBRANCH);
  RFX_Byte(pFX, "[NGROUP]", NGROUP);
  RFX_Long(pFX, "[NUMNODE]", NUMNODE);
  RFX_Single(pFX, "[QRCALCC]", QRCALCC);
  RFX_Single(pFX, "[REGVAL]", REGVAL);
  RFX_Single(pFX, "[RESREG]", RESREG);
  RFX_Single(pFX, "[RESREGC]", RESREGC);
  RFX_Byte(pFX, "[TYPOBJREG]", TYPOBJREG);
  RFX_Byte(pFX, "[TYPREG]", TYPREG);
  RFX_Byte(pFX, "[WHEREBR]", WHEREBR);
  if (m_bHasNedge) {
    RFX_Text(pFX, "[NAMOBJ]", NAMOBJ);
    RFX_Long(pFX, "[NEDGE]", NEDGE);
    RFX_Byte(pFX, "[INPUTCODDISP]", INPUTCODDISP);
    RFX_Int(pFX, "[INPUTNNODE]", INPUTNNODE);
  }
  if (IsSystemHeat(m_nSystem)) {
    RFX_Single(pFX, "[REGVALN]", REGVALN);
    RFX_Single(pFX, "[RESREGN]", RESREGN);
    RFX_Single(pFX, "[QRCALCN]", QRCALCN);
    RFX_Single(pFX, "[HRCALCN]", HRCALCN);
  }
  pFX->SetFieldType(CFieldExchange::param);
  if (m_NumnodeParam != -1) RFX_Long(pFX, "[NumnodeParam]", m_NumnodeParam);
  if (m_NEDGEParam != -1) RFX_Long(pFX, "[NEDGEParam]", m_NEDGEParam);
}

void CRegulat::Move(long rows, WORD fetchType) {
  CRecordNet::Move(rows, fetchType);
  // Every positioned row has a usable NEDGE: -1 when the table has none or it is empty.
  if (!IsEOF() && (!m_bHasNedge || IsFieldNull(&NEDGE))) NEDGE = -1;
}

extern "C" int GetRegulat(int system, CRegulat** regulat, bool open) {
  if (open) {
    *regulat = new CRegulat(GetCurDB(4), BYTE(system));
    return sOpen(*regulat, 1) == 1 ? 1 : 0;
  }
  if (!*regulat) return 0;
  (*regulat)->Close();
  delete *regulat;
  *regulat = nullptr;
  return 1;
}
