// The library's lookup recordsets and one-value query results.
#include "Lookups.h"

// The field count must equal the number of columns that DoFieldExchange binds; change both
// together.
CRFunccons::CRFunccons(CDatabNet* db, CString table) : CRuvalkRecord(db, table) {
  m_nFields = 3;
}

// Call before opening: the filter, the value and the parameter count take effect together when the
// query runs.
void CRFunccons::SetCodeParam(int code) {
  m_strFilter = "CODFUNC=?";
  m_codeParam = code;
  m_nParams = 1;
}

void CRFunccons::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[CODFUNC]", m_CODFUNC);
  RFX_Text(pFX, "[NAMFUNC]", m_NAMFUNC, 255);
  Bind(pFX, "[THOUSE]", m_THOUSE);
  // Without SetCodeParam the filter has no "?", so no parameter may be bound.
  if (m_nParams) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Int(pFX, "[CodeParam]", m_codeParam);
  }
}

CRHtbuild::CRHtbuild(CDatabNet* db, CString table) : CRuvalkRecord(db, table) {
  m_nFields = 3;
}

// Both characteristics are bound because CalcLdh names one of them by year: 1958 takes QOLD, 1959
// takes QNEW.
void CRHtbuild::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[VOLBUILD]", m_VOLBUILD);
  Bind(pFX, "[QOLD]", m_QOLD);
  Bind(pFX, "[QNEW]", m_QNEW);
}

CRCorcoeft::CRCorcoeft(CDatabNet* db, CString table) : CRuvalkRecord(db, table) {
  m_nFields = 2;
}

void CRCorcoeft::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[TOUTAIR]", m_TOUTAIR);
  Bind(pFX, "[CORCOEF]", m_CORCOEF);
}

CRCorinhab::CRCorinhab(CDatabNet* db, CString table) : CRuvalkRecord(db, table) {
  m_nFields = 3;
}

// CorrLdhw searches by NUMINHAB when the number of inhabitants is known and by QHMAX otherwise, so
// both are bound.
void CRCorinhab::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NUMINHAB]", m_NUMINHAB);
  Bind(pFX, "[QHMAX]", m_QHMAX);
  Bind(pFX, "[COEFUNEVEN]", m_COEFUNEVEN);
}

// The SELECT goes in place of a table name, and its single "?" makes the parameter count fixed.
CRSumnagr::CRSumnagr(CDatabNet* db, CString sql, CString code) : CRuvalkRecord(db, sql), m_code(code) {
  m_nFields = 2;
  m_nParams = 1;
}

void CRSumnagr::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // Sum first, count second, as in the SELECT of SumLdAftCtp; swapping either side alone would mix
  // the values.
  Bind(pFX, "[Sum_QHMAX]", m_Sum_QHMAX);
  Bind(pFX, "[Cnt]", m_count);
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Text(pFX, "[CodeParam]", m_code, 255);
}

CRConsCount::CRConsCount(CDatabNet* db, CString sql) : CRuvalkRecord(db, sql) {
  m_nFields = 1;
}

void CRConsCount::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[VALUE]", m_VALUE);
}

// CorGlcomp opens this class on Glcomp or Glcompc, so both tables need these three columns.
CRGlcomp::CRGlcomp(CDatabNet* db, CString table) : CRuvalkRecord(db, table) {
  m_nFields = 3;
}

void CRGlcomp::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[GLCOMP]", m_GLCOMP);
  Bind(pFX, "[CALC]", m_CALC);
  RFX_Text(pFX, "[NAMECOMP]", m_NAMECOMP, 255);
}
