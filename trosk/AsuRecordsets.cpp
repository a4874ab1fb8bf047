// The process-control tables of scheme windows.
#include "trosk/AsuRecordsets.h"

#include <algorithm>

#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "tolvar/OdbcApi.h"

// ---- CKeyFieldParamASU, CParamASU

CKeyFieldParamASU::CKeyFieldParamASU(CDatabNet* db)
    : CSchemeNetRecord(db, "KeyFieldParamASU", "[KeyFieldParamASU]") {
  // This must equal the number of output columns in DoFieldExchange; change the two together.
  m_nFields = 4;
}
void CKeyFieldParamASU::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "[NameKey]", m_NameKey, 255);
  RFX_Text(pFX, "[FieldKey]", m_FieldKey, 255);
  RFX_Bool(pFX, "[IsKey]", m_IsKey);
  RFX_Text(pFX, "[QueryList]", m_QueryList, 255);
}

// The key count is clamped because it later serves as the bound for indexing m_FieldKey.
CParamASU::CParamASU(CDatabNet* db, int nKeys)
    : CSchemeNetRecord(db, "ParamASU", "[ParamASU]"), m_nKeys(std::clamp(nKeys, 0, int(kMaxKeys))) {
  // Eight columns are fixed and the rest are keys, so three keys make 11 fields.
  m_nFields = 8 + m_nKeys;
}
void CParamASU::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NumNode]", m_NumNode);
  RFX_Int(pFX, "[IDOBJ]", m_IDOBJ);
  RFX_Byte(pFX, "[VidObj]", m_VidObj);
  RFX_Byte(pFX, "[Sxem]", m_Sxem);
  for (int i = 0; i < m_nKeys; ++i) {
    CString column = "[FieldKey]";
    // The first key column carries no number: three keys read [FieldKey], [FieldKey1] and
    // [FieldKey2].
    if (i > 0) column.Format("[FieldKey%d]", i);
    RFX_Text(pFX, column, m_FieldKey[i], 255);
  }
  RFX_Long(pFX, "[TypPar]", m_TypPar);
  RFX_Text(pFX, "[Format]", m_Format, 255);
  RFX_Long(pFX, "[BGColor]", m_BGColor);
  RFX_Long(pFX, "[TextColor]", m_TextColor);
}

// ---- CTableAsu, CTableAsuImit

CTableAsu::CTableAsu(CDatabNet* db, CString table, int nKey)
    : CSchemeNetRecord(db, table, table), m_strTable(table), m_nKey(nKey) {
  char buf[256] = "";
  // The column name is read anew for each recordset. Without the entry it stays empty, which
  // ValueTable in AsuValues.cpp checks before it hands the recordset on.
  GetPrivateProfileString("REGIME", "VALTPASU", "", buf, sizeof buf, GetGenPath() + "GenGen.ini");
  m_strValueColumn = buf;
  m_nFields = 1;
}
CString CTableAsu::GetDefaultSQL() {
  // The name goes out just as the constructor got it, so any brackets are the caller's business;
  // CTableAsuImit adds its own.
  return m_strTable;
}
void CTableAsu::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Double(pFX, "[" + m_strValueColumn + "]", m_dValue);
}

CTableAsuImit::CTableAsuImit(CDatabNet* db, CString table) : CSchemeNetRecord(db, table, "") {
  m_nFields = 2;
}
CString CTableAsuImit::GetDefaultSQL() {
  return "[" + m_strTable + "]";
}
void CTableAsuImit::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[KEYASU]", m_KEYASU);
  RFX_Double(pFX, "[VALUETP]", m_VALUETP);
}

// ---- CQueryList

CQueryList::CQueryList(CDatabNet* db, CString query)
    : CSchemeNetRecord(db, query, "[" + query + "]"), m_strQuery(query) {}
// Call this before OpenList, since DoFieldExchange binds the columns gathered here. It returns 0
// when there is no database or the query shows no columns.
int CQueryList::InitColTabl(CString query) {
  m_lstColumn.RemoveAll();
  CDatabNet* db = GetDatabNet();
  CLList<QUERYCOL> columns;
  if (!db || GetColumns(db->m_hdbc, query, columns, 1) == 0) return 0;
  for (POSITION pos = columns.GetHeadPosition(); pos;)
    m_lstColumn.AddTail("[" + columns.GetNext(pos).name + "]");
  // Only a name and a number are read, so a query of five columns still binds two, and a query of
  // one column binds the name alone.
  m_nFields = std::min<int>(2, int(m_lstColumn.GetCount()));
  return m_lstColumn.IsEmpty() ? 0 : 1;
}
void CQueryList::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // Columns are bound by place and not by name: the first as text, the second as a whole number.
  // The position becomes null after the last one, which ends a short list.
  POSITION pos = m_lstColumn.GetHeadPosition();
  if (pos) RFX_Text(pFX, m_lstColumn.GetNext(pos), m_strName, 255);
  if (pos) RFX_Long(pFX, m_lstColumn.GetNext(pos), m_nValue);
  if (m_nParams == 0) return;
  pFX->SetFieldType(CFieldExchange::param);
  // The values meet the question marks of the call by their order, so this loop must run in the
  // same order as the one in OpenList.
  for (size_t i = 0; i < m_params.size(); ++i) {
    CString name;
    name.Format("[P%d]", int(i + 1));
    RFX_Long(pFX, name, m_params[i]);
  }
}
int CQueryList::OpenList() {
  CDatabNet* db = GetDatabNet();
  if (!db || m_strQuery.IsEmpty() || db->isQuery(m_strQuery) < 0) return 0;
  // Set before the open, because DoFieldExchange skips the parameters while this is 0.
  m_nParams = int(m_params.size());
  CString call = "{CALL " + m_strQuery;
  // Two parameters give {CALL name(?,?)} and none gives {CALL name}, without parentheses.
  for (size_t i = 0; i < m_params.size(); ++i) call += i ? ",?" : "(?";
  call += m_params.empty() ? "}" : ")}";
  return OpenNet(call, CRecordset::readOnly, "", CRecordset::forwardOnly);
}

// ---- CTypeMeas2

CTypeMeas2::CTypeMeas2(CDatabNet* db) : CSchemeNetRecord(db, "TypMeas", "[MetaGlobNam],[TYPMEAS]") {
  // The recordset selects from two tables, and ClassValueID=TYPPAR is what joins them. Without it
  // each row of one would be paired with every row of the other.
  m_strFilter = "ClassID=50 AND ClassValueID=TYPPAR";
  m_nFields = 7;
}
void CTypeMeas2::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[ClassID]", m_ClassID);
  RFX_Byte(pFX, "[ClassValueID]", m_ClassValueID);
  RFX_Text(pFX, "[ClassValue]", m_ClassValue, 255);
  RFX_Int(pFX, "[TYPPAR]", m_TYPPAR);
  RFX_Int(pFX, "[TYPMEAS]", m_TYPMEAS);
  RFX_Text(pFX, "[SIGNMEAS]", m_SIGNMEAS, 255);
  RFX_Text(pFX, "[PICTMEAS]", m_PICTMEAS, 255);
}
