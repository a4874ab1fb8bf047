// Start-up preparation of the editor: process control (measurement types, key fields, parameter
// and value tables) and the caches of equipment kinds, equipment states and scheme types.
#include "BoundWriter.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "semvolt/Descr.h"
#include "trosk/AsuRecordsets.h"
#include "trosk/AsuTp.h"
#include "trosk/Recordsets.h"
#include "trosk/Trosk.h"

namespace {

CString RcText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

using ravlet::IsPlainIdentifier;

void NoTable(const CString& table) {
  CString text;
  text.Format(RcText(IDS_ASU_NO_TABLE), table.GetString());
  AfxMessageBox(text, MB_OK);
}

void NoColumn(const CString& column, const CString& table) {
  CString text;
  text.Format(RcText(IDS_ASU_NO_COLUMN), column.GetString(), table.GetString());
  AfxMessageBox(text, MB_OK);
}

bool ValueTableExists(CDatabNet* db, const CString& table) {
  SrcDescr catalogue(db);
  return catalogue.isTable(table) >= 0 || db->isLinked(table) >= 0;
}

}  // namespace

bool CRavletApp::InitAsuTables() {
  m_bAsuOn = 0;
  GetKeyValue(-1, "GENGEN", "TABLEASU", CString(), m_strTableAsu);
  GetKeyValue(-1, "GENGEN", "VALTPASU", CString(), m_strValTpAsu);
  m_strTableAsu.Trim();
  m_strValTpAsu.Trim();
  if (m_strTableAsu.IsEmpty() || m_strValTpAsu.IsEmpty()) return false;
  {
    CTypeMeas2 types(GetCurDB(CBS_META));
    if (types.OpenNet(types.GetDefaultSQL(), CRecordset::readOnly, "", CRecordset::forwardOnly) != 1)
      return false;
    if (types.IsEOF()) {
      types.Close();
      return false;
    }
    BYTE previous = 0;
    for (; !types.IsEOF(); types.MoveNext()) {
      if (types.m_ClassValueID != previous) {
        m_arrMeasClassIds.push_back(types.m_ClassValueID);
        m_arrMeasClassNames.push_back(types.m_ClassValue);
        previous = types.m_ClassValueID;
      }
      CAsuTpSet t;
      t.m_strName = types.m_ClassValue;
      t.m_nTypPar = types.m_TYPPAR;
      t.m_nTypMeas = types.m_TYPMEAS;
      t.m_strSignMeas = types.m_SIGNMEAS;
      t.m_strPictMeas = types.m_PICTMEAS;
      m_listAsuTypes.push_back(t);
    }
    types.Close();
  }
  CDatabNet* city = GetCurDB(CBS_CITY);
  if (!city || city->isTable("KeyFieldParamASU") < 0) {
    NoTable("KeyFieldParamASU");
    return false;
  }
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net || net->isTable("PARAMASU") < 0) {
    AfxMessageBox(RcText(IDS_ASU_NO_PARAMASU), MB_ICONEXCLAMATION);
    return false;
  }
  // The value base: the slot's own connection, else one of the editor's to the slot's data source.
  CDatabNet* values = GetCurDB(CBS_LINK11);
  if (!values && !GetCurRegDSN(CBS_LINK11).IsEmpty()) {
    if (!m_pAsuDb) {
      m_pAsuDb = new CDatabNet;
      if (m_pAsuDb->OpenNet("ODBC;DSN=" + GetCurRegDSN(CBS_LINK11), 0) != 1) {
        delete m_pAsuDb;
        m_pAsuDb = nullptr;
      }
    }
    values = m_pAsuDb;
  }
  if (!values) return false;
  CString table = m_strTableAsu, column = m_strValTpAsu;
  table.MakeUpper();
  column.MakeUpper();
  // The names come from the settings file and go into statements: only plain names are taken.
  if (!IsPlainIdentifier(table)) {
    NoTable(table);
    return false;
  }
  if (!IsPlainIdentifier(column)) {
    NoColumn(column, table);
    return false;
  }
  m_nKeyFields = m_nKeyFieldsSet = 0;
  {
    CKeyFieldParamASU keys(city);
    if (keys.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
      for (; !keys.IsEOF(); keys.MoveNext()) {
        ++m_nKeyFields;
        if (keys.m_IsKey) ++m_nKeyFieldsSet;
      }
      keys.Close();
    }
  }
  if (m_nKeyFieldsSet == 0) {
    if (AfxMessageBox(RcText(IDS_ASU_MAKE_KEY_ROW), MB_YESNO) != IDYES) return false;
    CKeyFieldParamASU keys(city);
    if (sOpen(&keys, 2) != 1) return false;
    keys.AddNew();
    keys.m_NameKey = "NameKey";
    keys.m_FieldKey = "KEYASU";
    keys.m_IsKey = TRUE;
    keys.m_QueryList.Empty();
    const int added = keys.UpdateNet(0);
    keys.Close();
    if (added != 1) return false;
    m_nKeyFields = m_nKeyFieldsSet = 1;
    // The imitation's value table is made when it is missing. One that exists is never dropped,
    // whatever it lacks: its rows are the imitation's values; the checks below report what is
    // missing and process control stays off.
    if (!ValueTableExists(values, table)) {
      CString sql;
      sql.Format("CREATE TABLE %s (KEYASU LONG,%s DOUBLE,CONSTRAINT indx PRIMARY KEY(KEYASU) )",
                 table.GetString(), column.GetString());
      values->ExecuteSQLNet(sql);
    } else if (!TableHasColumn(values, table, "KEYASU")) {
      NoColumn("KEYASU", table);
      return false;
    }
  }
  if (!ValueTableExists(values, table)) {
    NoTable(table);
    return false;
  }
  if (!TableHasColumn(values, table, column)) {
    NoColumn(column, table);
    return false;
  }
  m_bAsuOn = 1;
  return true;
}

void CRavletApp::InitTypeCaches() {
  CDatabNet* city = GetCurDB(CBS_CITY);
  // Made again, the caches replace the earlier ones (read through the application each time).
  delete m_pDesequip;
  m_pDesequip = new CDesequip(city);
  m_pDesequip->Init();
  delete m_pEqstate;
  m_pEqstate = new CEqstate(city);
  m_pEqstate->Init();
  bool raster = false;
  if (city && m_nUse != 0 && !TableHasColumn(city, "TYPTROSK", "RASTERPATH")) {
    city->ExecuteSQLNet("ALTER TABLE TYPTROSK ADD RASTERPATH TEXT(255)");
    raster = TableHasColumn(city, "TYPTROSK", "RASTERPATH");
  }
  delete m_pTypeTrosk;
  m_pTypeTrosk = new CTypeTrosk(city, raster);
  m_pTypeTrosk->Init();
}

void CRavletApp::DoneAsuAndCaches() {
  m_listAsuTypes.clear();
  delete m_pAsuDb;
  m_pAsuDb = nullptr;
  delete m_pDesequip;
  m_pDesequip = nullptr;
  delete m_pEqstate;
  m_pEqstate = nullptr;
  delete m_pTypeTrosk;
  m_pTypeTrosk = nullptr;
}
