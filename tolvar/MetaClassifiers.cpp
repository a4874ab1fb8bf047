// Classifier titles and values of the meta base, technical codes of a city base, and generation
// conditions with the links of described objects to them.
#include "db/CFieldExchange.h"
#include "semvolt/CurBases.h"
#include "tolvar/MetaApp.h"
#include "tolvar/MetaDatabase.h"
#include "tolvar/MetaRecordsets.h"
#include "tolvar/StrFunc.h"

// ---------------------------------------------------------------- classifiers

bool CRZerendCodeName::Init(int nClassID, int nCode, bool bGlob, bool bTitle, int nOptions) {
  // Closing first lets one object be set up again for another class or form.
  Close();
  m_nParams = 0;
  m_nFields = 4;
  m_strFilter.Empty();
  m_strSort.Empty();
  m_nCodeParam = nCode;
  m_bGlob = bGlob;
  m_nClassParam = nClassID;
  m_bTitle = bTitle;
  m_bRsUpdatable = false;
  if (nClassID != -1) {
    // Each "?" must have its RFX call in DoFieldExchange under the same condition and in the same
    // order, since markers are bound by position. For class 7 and value 3, the first marker takes
    // 7 and the second 3.
    ++m_nParams;
    AddAND("[ClassID]=?");
  }
  if (bTitle) {
    m_strSort = "[ClassID]";
    // m_nFields has to equal the number of output columns exchanged: two for titles, three for
    // values. nCode narrows only the list of values.
    m_nFields = 2;
  } else {
    m_strSort = "[ClassValueID]";
    m_nFields = 3;
    if (nCode != -1) {
      AddAND("[ClassValueID]=?");
      ++m_nParams;
    }
  }
  if ((nOptions & 0x2) && !m_strSort.IsEmpty()) m_strSort += " DESC";
  return OpenOnAppBase(this, true);
}

CString CRZerendCodeName::GetDefaultSQL() {
  // The two flags choose one of four sources; the title flag also decides which columns
  // DoFieldExchange reads, so both must be set before opening.
  if (m_bGlob) return m_bTitle ? "[MetaGlobTit]" : "[MetaGlobNam]";
  return m_bTitle ? "[MetaTechTit]" : "[MetaTechNam]";
}

void CRZerendCodeName::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[ClassID]", m_nCode);
  if (m_bTitle) {
    RFX_Text(pFX, "[ClassName]", m_strName, 255);
  } else {
    RFX_Int(pFX, "[ClassValueID]", m_nValueCode);
    RFX_Text(pFX, "[ClassValue]", m_strValue, 255);
  }
  pFX->SetFieldType(CFieldExchange::param);
  if (m_nClassParam != -1) RFX_Int(pFX, "[UpperCodeParam]", m_nClassParam);
  if (!m_bTitle && m_nCodeParam != -1) RFX_Int(pFX, "[CodeParam]", m_nCodeParam);
}

void CRZerendCodeName::GetMap(CMMap<long, CString>& map) {
  // When opening fails, the map keeps its earlier content.
  if (!Open(true)) return;
  map.RemoveAll();
  Requery();
  // The key is the value code alone. In a recordset opened for all classes, a code used by two
  // classes keeps the text read last. The object must have been set up for values, as titles do
  // not fill m_nValueCode.
  for (; !IsEOF(); MoveNext()) map[m_nValueCode] = m_strValue;
}

// ---------------------------------------------------------------- technical codes

CRCodtech::CRCodtech(int nRegion, int nClass) : CTolvarRecordset(nullptr) {
  int cn = -1;
  // A constructor returns no result: after either early return the recordset is left without a
  // database and unopened, so the caller has to check its state before reading.
  if (!GetCnNum(nRegion, cn)) return;
  CZerendDatabase* db = GetRegDB(cn);
  if (!db) return;
  Init(db);
  m_bRsUpdatable = false;
  m_nClassParam = nClass;
  m_nFields = 3;
  m_strSort = "CODSCLAS";
  // The class goes into the filter as text, with no parameter to bind: class 12 gives CODCLAS=12,
  // and -1 leaves all classes in.
  if (nClass != -1) m_strFilter = "CODCLAS=" + str(nClass, 0, 0);
  Open(true);
}

CString CRCodtech::GetDefaultSQL() { return "[codtech]"; }

void CRCodtech::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODCLAS]", m_nCode);
  RFX_Int(pFX, "[CODSCLAS]", m_nValueCode);
  RFX_Text(pFX, "[NAME]", m_strValue, 255);
}

// ---------------------------------------------------------------- generation conditions

bool CRZerendGenCondition::Init(int nCondition, bool bUpdatable, int nOptions) {
  // This form reads the conditions themselves, the other one the links of objects to them.
  // Resetting the object members to -1 keeps values of an earlier link set-up from adding markers
  // to this query.
  m_bObjectForm = false;
  m_nConditionParam = nCondition;
  m_nObjectTypeParam = -1;
  m_lObjectParam = m_lSubObjectParam = -1;
  return CRMeta::Init(-1, -1, -1, true, bUpdatable, false, nOptions);
}

bool CRZerendGenCondition::Init(int nObjectType, long nObject, long nSubObject, bool bUpdatable) {
  // MyPrepare and DoFieldExchange read these members, so they are set before the base Init. A
  // value of -1 drops its condition: type 2, object 15, subobject -1 selects the links of that
  // object with any subobject.
  m_bObjectForm = true;
  m_nObjectTypeParam = nObjectType;
  m_lObjectParam = nObject;
  m_lSubObjectParam = nSubObject;
  m_nConditionParam = -1;
  return CRMeta::Init(-1, -1, -1, true, bUpdatable, false, 0);
}

void CRZerendGenCondition::MyPrepare() {
  m_strFilter.Empty();
  m_strSort.Empty();
  m_nFields = m_bObjectForm ? 6 : 4;
  m_nParams = 0;
  auto cond = [this](bool on, const char* text) {
    // The condition text and the parameter count change together, so m_nParams matches the markers
    // in the filter.
    if (!on) return;
    AddAND(text);
    ++m_nParams;
  };
  cond(m_nConditionParam != -1, "[GenConditionID]=?");
  cond(m_nObjectTypeParam != -1, "[ObjectType]=?");
  cond(m_lObjectParam != -1, "[Object_ID]=?");
  cond(m_lSubObjectParam != -1, "[SubObject_ID]=?");
  if (!m_bObjectForm) {
    if (m_nOptions & 0x8) m_strSort = "[GenConditionID]";
    // With both bits set, the name wins over the code because it is assigned last.
    if (m_nOptions & 0x10) m_strSort = "[GenConditionName]";
    AddDESC();
  }
}

CString CRZerendGenCondition::GetDefaultSQL() { return m_bObjectForm ? "MetaGen" : "MetaGenCondition"; }

void CRZerendGenCondition::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  if (m_bObjectForm) {
    RFX_Int(pFX, "ObjectType", m_nObjectType);
    RFX_Long(pFX, "Object_ID", m_lObject);
    RFX_Long(pFX, "SubObject_ID", m_lSubObject);
    RFX_Int(pFX, "[GenConditionID]", m_nCondition);
    RFX_Int(pFX, "IsStrict", m_nStrict);
    RFX_Int(pFX, "IsStrictFalse", m_nStrictFalse);
  } else {
    RFX_Int(pFX, "[GenConditionID]", m_nCondition);
    RFX_Text(pFX, "[GenConditionName]", m_strCondName, 255);
    RFX_Text(pFX, "[GenConditionDescr]", m_strCondDescr, 255);
    RFX_Text(pFX, "[GenConditionExpr]", m_strCondExpr, 2000);
  }
  pFX->SetFieldType(CFieldExchange::param);
  // These tests repeat those of MyPrepare in the same order. With only an object and a subobject
  // given, the object is bound to the first marker and the subobject to the second.
  if (m_nConditionParam != -1) RFX_Int(pFX, "[GenConditionParam]", m_nConditionParam);
  if (m_nObjectTypeParam != -1) RFX_Int(pFX, "[ObjectTypeParam]", m_nObjectTypeParam);
  if (m_lObjectParam != -1) RFX_Long(pFX, "[ObjectIDParam]", m_lObjectParam);
  if (m_lSubObjectParam != -1) RFX_Long(pFX, "[SubObjectIDParam]", m_lSubObjectParam);
}
