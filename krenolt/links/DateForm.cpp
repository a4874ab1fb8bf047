/*
 * Reads the DateForm table and hands out the formats whose Input flag is set, as three parallel
 * lists and an array of codes.
 */
#include "krenolt/DateForm.h"

// m_nFields must match the number of columns bound in DoFieldExchange.
CDateForm::CDateForm(CDatabNet* db) : CRecordNet(db, "DateForm") { m_nFields = 5; }

CString CDateForm::GetDefaultSQL() { return "[DateForm]"; }

void CDateForm::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[Code]", m_Code);
  RFX_Text(pFX, "[Format]", m_Format, 255);
  RFX_Text(pFX, "[FormatW]", m_FormatW, 255);
  RFX_Bool(pFX, "[Input]", m_Input);
  RFX_Text(pFX, "[NameFormat]", m_NameFormat, 255);
}

bool CDateForm::LoadFormats(CStringList* names, CStringList* formats, CStringList* formatsW, int* codes) {
  m_strFilter = "Input<>0";
  if (sOpen(this, 1) != 1) return false;
  // Stops after 51 rows, so codes must have room for 51 entries.
  for (int n = 0; !IsEOF() && n < 51; MoveNext(), ++n) {
    names->AddTail(m_NameFormat);
    formats->AddTail(m_Format);
    formatsW->AddTail(m_FormatW);
    codes[n] = m_Code;
  }
  Close();
  return true;
}
