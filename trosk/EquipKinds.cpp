// The recordsets of what a scheme may hold: equipment kinds (with their cache), the drawing types of
// scheme types, the equipment kinds and symbol numbers allowed per scheme type, font and line types.
#include "trosk/Recordsets.h"

// ---- CDesequip

CDesequip::CDesequip(CDatabNet* db) : CSchemeNetRecord(db, "Desequip", "[desequip]") {
  // The count must equal the number of RFX calls in DoFieldExchange, so a column added there
  // raises it too.
  m_nFields = 5;
}
void CDesequip::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  RFX_Byte(pFX, "[NECCOND]", m_NECCOND);
  RFX_Text(pFX, "[NAMWHAT]", m_NAMWHAT, 255);
  RFX_Text(pFX, "[DATANAME]", m_DATANAME, 255);
  RFX_Byte(pFX, "[NUMSYMB]", m_NUMSYMB);
}

// Reads the table once, in WHATEQ order, into m_cache and closes the recordset, so that GetInfo
// can answer from memory. A failed open returns false and adds nothing to the cache.
bool CDesequip::Init() {
  m_strSort = "WHATEQ";
  if (OpenNet("", 0, "", AFX_DB_USE_DEFAULT_TYPE) != 1) return false;
  for (; !IsEOF(); MoveNext()) {
    if (IsFieldNull(&m_NAMWHAT)) m_NAMWHAT.Empty();
    if (IsFieldNull(&m_DATANAME)) m_DATANAME.Empty();
    m_cache.push_back({m_WHATEQ, m_NECCOND, m_NAMWHAT, m_DATANAME, m_NUMSYMB});
  }
  Close();
  return true;
}

// Searches the cache from the front and copies the hit into the fields the exchange also fills, so
// Init must have run first. Should a WHATEQ stand twice, the first row wins.
bool CDesequip::GetInfo(BYTE whateq) {
  for (const Row& r : m_cache)
    if (r.WHATEQ == whateq) {
      m_WHATEQ = r.WHATEQ;
      m_NECCOND = r.NECCOND;
      m_NAMWHAT = r.NAMWHAT;
      m_DATANAME = r.DATANAME;
      m_NUMSYMB = r.NUMSYMB;
      return true;
    }
  // A miss clears only the condition and the name; the other fields keep what they last held, so
  // test the result before using them.
  m_NECCOND = 0;
  m_NAMWHAT.Empty();
  return false;
}

// ---- CTpDraw

CTpDraw::CTpDraw(CDatabNet* db) : CSchemeNetRecord(db, "TPDRAW", "[TPDRAW],[TYPTROSK]") {
  m_nFields = 7;
  // The seven columns stand in the order of the RFX calls below; change both lists and m_nFields
  // together. The inner join drops a tpdraw row whose TYPTROSK is not in typtrosk.
  m_strQuery =
      "SELECT tpdraw.VIDOBJ, tpdraw.TYPE, tpdraw.TYPTROSK, typtrosk.NAMSCHEM, tpdraw.MAYSWITCH, "
      "tpdraw.MAYEDGE, "
      "tpdraw.MAYPGROUP FROM typtrosk INNER JOIN tpdraw ON typtrosk.TYPTROSK = tpdraw.TYPTROSK ORDER BY "
      "tpdraw.TYPTROSK";
}
void CTpDraw::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[TYPE]", m_TYPE);
  RFX_Byte(pFX, "[TYPTROSK]", m_TYPTROSK);
  RFX_Text(pFX, "[NAMSCHEM]", m_NAMSCHEM, 255);
  RFX_Bool(pFX, "[MAYSWITCH]", m_MAYSWITCH);
  RFX_Bool(pFX, "[MAYEDGE]", m_MAYEDGE);
  RFX_Bool(pFX, "[MAYPGROUP]", m_MAYPGROUP);
}

// ---- CWhForTSh

CWhForTSh::CWhForTSh(CDatabNet* db) : CSchemeNetRecord(db, "WhatEQForTypeTrosk", "[WhateqForTypTrosk]") {
  m_nFields = 5;
  // EQUIPUSN leads to EQUIP by the pair CODEQUIP and CODTPEQUIP, and EQUIP's WHATEQ leads to the
  // name in DESEQUIP. Without DISTINCT, two matching items with WHATEQ 3 give two rows for that
  // kind.
  m_strQuery =
      "SELECT EQUIPUSN.VIDOBJ, EQUIPUSN.TYPTROSK, DESEQUIP.WHATEQ, DESEQUIP.NAMWHAT, DESEQUIP.DATANAME  FROM "
      "EQUIPUSN INNER JOIN (DESEQUIP INNER JOIN EQUIP ON DESEQUIP.WHATEQ = EQUIP.WHATEQ) ON "
      "(EQUIPUSN.CODEQUIP = "
      "EQUIP.CODEQUIP) AND (EQUIPUSN.CODTPEQUIP = EQUIP.CODTPEQUIP) ";
}
void CWhForTSh::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[TYPTROSK]", m_TYPTROSK);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  RFX_Text(pFX, "[NAMWHAT]", m_NAMWHAT, 255);
  RFX_Text(pFX, "[DATANAME]", m_DATANAME, 255);
}

// ---- CNumfigForTyptrosk

CNumfigForTyptrosk::CNumfigForTyptrosk(CDatabNet* db)
    : CSchemeNetRecord(db, "NumFigForTypeTrosk", "[Equip],[Equipusn]") {
  m_nFields = 2;
  // One row comes per matching pair of codes, so a symbol number can repeat within a scheme type.
  m_strQuery =
      "SELECT EQUIPUSN.TYPTROSK, EQUIP.NUMFIG  FROM EQUIPUSN INNER JOIN EQUIP ON (EQUIPUSN.CODEQUIP = "
      "EQUIP.CODEQUIP) AND (EQUIPUSN.CODTPEQUIP = EQUIP.CODTPEQUIP)";
}
void CNumfigForTyptrosk::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[TYPTROSK]", m_TYPTROSK);
  RFX_Int(pFX, "[NUMFIG]", m_NUMFIG);
}

// ---- CTPfont, CTpLine

CTPfont::CTPfont(CDatabNet* db) : CSchemeNetRecord(db, "TPFONT", "[tpfont]") {
  // The flag must be set before the fields are counted: with CHARSET the exchange makes four RFX
  // calls, without it three.
  m_bCHARSET = Has("CHARSET");
  CountFields(3, {m_bCHARSET});
}
void CTPfont::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[NUMFONT]", m_NUMFONT);
  RFX_Text(pFX, "[NAMFONT]", m_NAMFONT, 255);
  RFX_Byte(pFX, "[FONTSTYLE]", m_FONTSTYLE);
  // For a table without this column m_CHARSET keeps the value it had.
  if (m_bCHARSET) RFX_Int(pFX, "[CHARSET]", m_CHARSET);
}

CTpLine::CTpLine(CDatabNet* db) : CSchemeNetRecord(db, "TPLINE", "[tpline]") {
  m_nFields = 2;
}
void CTpLine::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[TYPBLINE]", m_TYPBLINE);
}
