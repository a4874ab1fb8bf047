// Utilities of the schemes library shared with the editor.
#include "semvolt/CurBases.h"
#include "trosk/Recordsets.h"

namespace {

// One whole number of a table of the meta description, the table and field names bound as
// parameters (never pasted into the statement).
class CMetaLookup : public CRecordNet {
 public:
  CMetaLookup(CDatabNet* db, const char* sql, int params) : CRecordNet(db, "") {
    m_strSql = sql;
    m_nFields = 1;
    m_nParams = params;
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[VALUE]", m_value);
    pFX->SetFieldType(CFieldExchange::param);
    if (m_nParams == 2) {
      RFX_Text(pFX, "[P1]", m_name, 255);
      RFX_Long(pFX, "[P2]", m_region);
    } else {
      RFX_Long(pFX, "[P1]", m_id);
      RFX_Long(pFX, "[P2]", m_region);
      RFX_Text(pFX, "[P3]", m_name, 255);
    }
  }
  bool Read(long& value) {
    if (OpenNet(m_strSql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
    const bool found = !IsEOF() && !IsFieldNull(&m_value);
    if (found) value = m_value;
    Close();
    return found;
  }
  CString m_strSql, m_name;
  long m_value = 0, m_id = 0, m_region = 0;
};

}  // namespace

int GetLengthOfField(CDatabNet* db, CString table, CString field) {
  if (!db) return 20;
  CMetaLookup tables(db, "SELECT Table_ID FROM MetaTable WHERE TableName=? AND NUMREG=?", 2);
  tables.m_name = table;
  tables.m_region = GetCurBaseNum();
  long id = 0, length = 0;
  if (!tables.Read(id)) return 20;
  CMetaLookup fields(db, "SELECT FieldLen FROM MetaField WHERE Table_ID=? AND NUMREG=? AND FieldName=?", 3);
  fields.m_id = id;
  fields.m_region = GetCurBaseNum();
  fields.m_name = field;
  if (!fields.Read(length)) return 20;
  return int(length);
}
