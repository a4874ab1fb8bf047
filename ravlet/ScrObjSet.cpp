// The editor's recordset over the map's screen objects (SCR).
#include "ravlet/ScrObjSet.h"

CScrObjSet::CScrObjSet(CDatabNet* db) : CSchemeNetRecord(db, "SCR", "[scr]") {
  m_bXY = Has("XY");
  CountFields(6, {m_bXY});
}

void CScrObjSet::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUM]", m_NUM);
  RFX_Int(pFX, "[TYPE]", m_TYPE);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
  RFX_Single(pFX, "[XCENTER]", m_XCENTER);
  RFX_Single(pFX, "[YCENTER]", m_YCENTER);
  // The outline of a long line holds far more than 255 characters: read whole, never cut.
  if (m_bXY) RFX_Text(pFX, "[XY]", m_XY, 125000);
}

int CScrObjSet::OpenObject(int kind, long num) {
  m_strFilter.Format("NUM=%ld AND VIDOBJ=%d", num, kind);
  return OpenNet(CString(), CRecordset::readOnly, CString(), CRecordset::forwardOnly);
}
