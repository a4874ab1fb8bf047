// The library's record classes: calculation parameters, consumers and specific flows.
#include "ruvalk/Ruvalk.h"

#include <algorithm>

// ---- CCompar

CCompar::CCompar(CDatabNet* db, CString table) : CRuvalkRecord(db, table) {
  // Stays 0 until RdCompar has found out which columns the table has; call that before opening the
  // record.
  m_nFields = 0;
}

CString CCompar::GetDefaultSQL() {
  return "[COMPAR]";
}

// Starts at 1 for the regime column, which is bound in every case. HREGIME is not counted because
// it replaces REGIME rather than adding a column. With only TYPDAT and THW present the count is 3.
void CCompar::Count() {
  m_nFields = 1;
  for (int i : {m_iTYPDAT, m_iRESZERO, m_iTOUTTAIR, m_iCWATER, m_iNORMCONS, m_iTHW, m_iTCW, m_iCLOADCIRC})
    if (i >= 0) ++m_nFields;
}

// The conditions must match those in Count, or the number of bound columns would differ from
// m_nFields.
void CCompar::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, m_strRegimeColumn, m_REGIME);
  if (m_iTYPDAT >= 0) Bind(pFX, "[TYPDAT]", m_TYPDAT);
  if (m_iRESZERO >= 0) Bind(pFX, "[RESZERO]", m_RESZERO);
  if (m_iTOUTTAIR >= 0) Bind(pFX, "[TOUTTAIR]", m_TOUTTAIR);
  if (m_iCWATER >= 0) Bind(pFX, "[CWATER]", m_CWATER);
  if (m_iNORMCONS >= 0) Bind(pFX, "[NORMCONS]", m_NORMCONS);
  if (m_iTHW >= 0) Bind(pFX, "[THW]", m_THW);
  if (m_iTCW >= 0) Bind(pFX, "[TCW]", m_TCW);
  if (m_iCLOADCIRC >= 0) Bind(pFX, "[CLOADCIRC]", m_CLOADCIRC);
}

// Probes the columns, then opens the table once to read the regime and closes it again. The column
// indexes stay set, so a caller can reopen the record for other values. 255 means that the table
// could not be opened or has no row.
unsigned char CCompar::RdCompar() {
  m_strRegimeColumn = "[REGIME]";
  m_iHREGIME = Has("HREGIME");
  m_iTYPDAT = Has("TYPDAT");
  m_iRESZERO = Has("RESZERO");
  m_iTOUTTAIR = Has("TOUTTAIR");
  m_iCWATER = Has("CWATER");
  m_iNORMCONS = Has("NORMCONS");
  m_iTHW = Has("THW");
  m_iTCW = Has("TCW");
  m_iCLOADCIRC = Has("CLOADCIRC");
  // HREGIME wins where the table has it, and its value lands in the same m_REGIME. The choice must
  // precede the opening, which binds the column by this name.
  if (m_iHREGIME >= 0) m_strRegimeColumn = "[HREGIME]";
  Count();
  if (OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 255;
  if (!IsEOF()) {
    unsigned char regime = m_REGIME;
    Close();
    return regime;
  }
  AfxMessageBox("Не найдена запись в COMPAR", MB_OK);
  Close();
  return 255;
}

// ---- CRConsumer

CRConsumer::CRConsumer(CDatabNet* db, CString table) : CRuvalkRecord(db, table) {
  // Optional columns are looked up once, before any opening. A negative index means absent: the
  // column is then neither counted nor bound, and ReadConsLoads puts a default in its place.
  m_bVVENT = Has("VVENT") >= 0;
  m_iKOEFCIRC = Has("KOEFCIRC");
  m_iLOADV = Has("LOADV");
  m_iLOADT = Has("LOADT");
  m_iLOADC = Has("LOADC");
  m_iQHCascad = Has("QHCascad");
  m_iMODEHW = Has("MODEHW");
  m_iMODEV = Has("MODEV");
  m_iMODEC = Has("MODEC");
  m_iMODET = Has("MODET");
  Count();
}

CString CRConsumer::GetDefaultSQL() {
  return "[consumer]";
}

void CRConsumer::Count() {
  // The 13 columns bound without a condition plus the optional ones, at most 13 + 1 + 9 = 23. A
  // new column needs a change here and in DoFieldExchange.
  m_nFields = 13 + (m_bVVENT ? 1 : 0);
  for (int i :
       {m_iKOEFCIRC, m_iLOADV, m_iLOADT, m_iLOADC, m_iQHCascad, m_iMODEHW, m_iMODEV, m_iMODEC, m_iMODET})
    if (i >= 0) ++m_nFields;
}

// Takes effect at the next opening. The code is bound, so a quote in it stays part of the value.
void CRConsumer::SetCodeParam(const CString& code) {
  m_strFilter = "CODCONS=?";
  m_codeParam = code;
  m_nParamKind = 1;
  m_nParams = 1;
}

// Replaces a filter set by SetCodeParam, as the two share m_strFilter and m_nParamKind.
void CRConsumer::SetNodeOrderParam(long node, int order) {
  m_strFilter = "NUMNODE=? AND NUMORDER=?";
  m_nodeParam = node;
  m_orderParam = order;
  m_nParamKind = 2;
  m_nParams = 2;
}

void CRConsumer::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "[CODCONS]", m_CODCONS, 255);
  Bind(pFX, "[NUMNODE]", m_NUMNODE);
  Bind(pFX, "[NUMORDER]", m_NUMORDER);
  Bind(pFX, "[MODEHEAT]", m_MODEHEAT);
  Bind(pFX, "[LOADH]", m_LOADH);
  Bind(pFX, "[CODSCHEM]", m_CODSCHEM);
  Bind(pFX, "[LOADHW]", m_LOADHW);
  Bind(pFX, "[CODSYSTH]", m_CODSYSTH);
  Bind(pFX, "[CODSCHHW]", m_CODSCHHW);
  Bind(pFX, "[CODSCHHWOP]", m_CODSCHHWOP);
  Bind(pFX, "[LOADCIRC]", m_LOADCIRC);
  Bind(pFX, "[CODSPF]", m_CODSPF);
  Bind(pFX, "[GREAL]", m_GREAL);
  if (m_iKOEFCIRC >= 0) Bind(pFX, "[KOEFCIRC]", m_KOEFCIRC);
  if (m_iLOADV >= 0) Bind(pFX, "[LOADV]", m_LOADV);
  if (m_iLOADT >= 0) Bind(pFX, "[LOADT]", m_LOADT);
  if (m_iLOADC >= 0) Bind(pFX, "[LOADC]", m_LOADC);
  if (m_iQHCascad >= 0) Bind(pFX, "[QHCascad]", m_QHCascad);
  if (m_bVVENT) Bind(pFX, "[VVENT]", m_VVENT);
  if (m_iMODEHW >= 0) Bind(pFX, "[MODEHW]", m_MODEHW);
  if (m_iMODEV >= 0) Bind(pFX, "[MODEV]", m_MODEV);
  if (m_iMODEC >= 0) Bind(pFX, "[MODEC]", m_MODEC);
  if (m_iMODET >= 0) Bind(pFX, "[MODET]", m_MODET);
  // Parameters are matched to the "?" marks by order, so node comes before order as in the filter.
  // With kind 0, as when CorrConsComcFilter sets its own filter text, none is bound.
  if (m_nParamKind == 1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Text(pFX, "[CodeParam]", m_codeParam, 255);
  } else if (m_nParamKind == 2) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NodeParam]", m_nodeParam);
    RFX_Int(pFX, "[OrderParam]", m_orderParam);
  }
}

// ---- CRSpecflow

CRSpecflow::CRSpecflow(CDatabNet* db, CString table) : CRuvalkRecord(db, table) {
  // VENT2 is optional: it raises the count from 13 to 14, and ReadSpecFlow tests the same flag
  // before using the value.
  m_bVENT2 = Has("VENT2") >= 0;
  m_nFields = 13 + (m_bVENT2 ? 1 : 0);
}

CString CRSpecflow::GetDefaultSQL() {
  return "[specflow]";
}

void CRSpecflow::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[CODSPF]", m_CODSPF);
  Bind(pFX, "[OTOPZ]", m_OTOPZ);
  Bind(pFX, "[OTOPN]", m_OTOPN);
  Bind(pFX, "[OTOPP]", m_OTOPP);
  Bind(pFX, "[GV_O]", m_GV_O);
  Bind(pFX, "[GV_PAR]", m_GV_PAR);
  Bind(pFX, "[GV_POS]", m_GV_POS);
  Bind(pFX, "[GV_SM]", m_GV_SM);
  Bind(pFX, "[GV_C]", m_GV_C);
  Bind(pFX, "[VENT]", m_VENT);
  Bind(pFX, "[TECHZ]", m_TECHZ);
  Bind(pFX, "[TECHO]", m_TECHO);
  Bind(pFX, "[COND]", m_COND);
  // Bound last and under the same flag as the count, so a table without the column still opens
  // with 13 fields.
  if (m_bVENT2) Bind(pFX, "[VENT2]", m_VENT2);
}
