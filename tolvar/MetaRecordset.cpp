// The recordset base of the meta layer, the common part of described objects and the base of the
// meta recordsets.
#include <cstdio>

#include "core/MessageBox.h"
#include "db/CFieldExchange.h"
#include "db/Odbc.h"
#include "tolvar/MetaApp.h"
#include "tolvar/MetaDatabase.h"
#include "tolvar/MetaRecordsets.h"
#include "tolvar/OdbcApi.h"
#include "tolvar/StrFunc.h"

// ---------------------------------------------------------------- CTolvarRecordset

CTolvarRecordset::CTolvarRecordset(CZerendDatabase* pDb) : CRecordset(nullptr) { CTolvarRecordset::Init(pDb); }

// Closes through this class's own Close, because a virtual call made in a destructor does not
// reach a derived override.
CTolvarRecordset::~CTolvarRecordset() { Close(); }

void CTolvarRecordset::Init(CZerendDatabase* pDb) {
  // Both pointers name the same database: m_pZDB gives access to the members of CZerendDatabase,
  // m_pDatabase is the one CRecordset works with.
  m_pZDB = pDb;
  m_pDatabase = pDb;
}

void CTolvarRecordset::Close() {
  if (m_pDatabase) CRecordset::Close();
}

bool CTolvarRecordset::Open(bool bCatch) {
  // Remembered beyond this call, since a later requery in OpenOnAppBase or CRMeta::Init consults
  // it to decide whether errors are shown or thrown.
  m_bCatch = bCatch;
  if (!m_pZDB || !m_pZDB->Open()) return false;
  if (IsOpen()) {
    Close();
    if (IsOpen()) return true;
  }
  UINT type = AFX_DB_USE_DEFAULT_TYPE;
  // The cursor type and options are fixed at opening. That is why CRMeta::Init reopens, instead of
  // requerying, when the updatable or append mode changes.
  if (m_bRsUpdatable) {
    m_dwOpenOptions = m_bAppend ? 0x4018 : CRecordset::skipDeletedRecords;
  } else {
    m_dwOpenOptions = CRecordset::readOnly;
    type = m_pZDB->m_bJetDAO ? CRecordset::forwardOnly : CRecordset::snapshot;
  }
  if (!m_bCatch) return CRecordset::Open(type, nullptr, m_dwOpenOptions) != 0;
  try {
    CRecordset::Open(type, nullptr, m_dwOpenOptions);
    return true;
  } catch (CDBException* e) {
    CString text = str(e->m_nRetCode, 0, 0) + "\n" + e->m_strStateNativeOrigin + e->m_strError + "\n" + GetSQL();
    // Mode "w" truncates the file, so Select.err holds the latest failure alone, with the SQL text
    // on its last lines.
    if (FILE* f = std::fopen("Select.err", "w")) {
      std::fputs(text.GetString(), f);
      std::fclose(f);
    }
    TRACELONG(text + "\n");
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    e->Delete();
    return false;
  }
}

// A 0 can mean a reported database error as well as an Update that itself answered 0.
int CTolvarRecordset::UpdateTC() {
  try {
    return Update();
  } catch (CDBException* e) {
    e->ReportError(MB_OK);
    e->Delete();
    return 0;
  }
}

// A database error is shown and swallowed, so the caller learns nothing of it from this call.
void CTolvarRecordset::MoveNext() {
  try {
    CRecordset::MoveNext();
  } catch (CDBException* e) {
    e->ReportError(MB_OK);
    e->Delete();
  }
}

// The :: is needed, as the member of the same name would otherwise hide the free function.
void CTolvarRecordset::AddAND(CString cond) { ::AddAND(m_strFilter, cond); }
void CTolvarRecordset::AddANDLang(CString cond) { ::AddANDLang(m_strFilter, cond); }

bool CTolvarRecordset::BeginTrans() { return m_pDatabase && m_pDatabase->BeginTrans(); }
bool CTolvarRecordset::CommitTrans() { return m_pDatabase && m_pDatabase->CommitTrans(); }

// Sort, filter and counts must be set before the call. An open recordset is requeried, and with
// m_bCatch off its exception travels on to the caller; a closed one is opened with errors caught.
bool OpenOnAppBase(CTolvarRecordset* pRs, bool bMetaBase) {
  CZerendApp* app = GetZerendApp();
  if (!app) return false;
  CZerendDatabase* db = bMetaBase ? app->m_pMetaDB : app->m_pMainDB;
  if (!db) return false;
  pRs->Init(db);
  if (pRs->IsOpen()) {
    try {
      return pRs->Requery() != 0;
    } catch (CDBException* e) {
      if (!pRs->m_bCatch) throw;
      e->ReportError(MB_OK);
      e->Delete();
      return false;
    }
  }
  return pRs->Open(true);
}

// ---------------------------------------------------------------- CMetaObject

void CMetaObject::DFX(CFieldExchange* pFX) {
  RFX_Int(pFX, "[GenConditionID]", m_nGenCondition);
  RFX_Int(pFX, "[IsStrict]", m_nIsStrict);
  RFX_Int(pFX, "[IsStrictFalse]", m_nIsStrictFalse);
}

// Yields 3 when conditions are not applied. Without a condition a default of 1 or 2 is taken over,
// and 0 becomes 3. With one, its value picks between the two strictness numbers. CDCheckList later
// lists the objects at 2 and counts those at 1.
int CMetaObject::GetNess(int nDefault, bool bHasCondition, bool bConditionValue, bool bApply) {
  int ness = 3;
  if (!bApply) {
    ness = 3;
  } else if (!bHasCondition) {
    ness = nDefault == 1 || nDefault == 2 ? nDefault : 3;
  } else {
    m_nIsStrict = ReStrict(m_nIsStrict, true);
    m_nIsStrictFalse = ReStrict(m_nIsStrictFalse, false);
    ness = bConditionValue ? m_nIsStrict : m_nIsStrictFalse;
  }
  m_nNess = static_cast<BYTE>(ness);
  return ness;
}

CString CMetaObject::GetAsk(int nWidth, bool bDescr, bool bID) {
  m_strAsk.Empty();
  if (bID) m_strAsk += str(m_nID, static_cast<BYTE>(nWidth), 0) + ". ";
  m_strAsk += m_strName;
  if (bDescr && !m_strDescr.IsEmpty()) m_strAsk += ". " + m_strDescr;
  return m_strAsk;
}

namespace {
bool g_strictInit = false;
bool g_strictOld[2] = {false, false};  // IsStrict, IsStrictFalse
}  // namespace

bool InitStrictOld() {
  if (g_strictInit) return true;
  // Set before the database is tried, so a failed lookup is not repeated until ResetStrictOld
  // clears the flag.
  g_strictInit = true;
  CZerendDatabase* db = nullptr;
  if (CZerendApp* app = GetZerendApp()) db = app->m_pMetaDB;
  if (!db || !db->Open()) return true;
  const char* cols[2] = {"IsStrict", "IsStrictFalse"};
  for (int i = 0; i < 2; ++i) {
    COdbcColumns c(db->m_hdbc, "MetaGen", cols[i]);
    // A bit column holds plain yes or no instead of a strictness number, and ReStrict then has to
    // translate it.
    g_strictOld[i] = !c.IsEOF() && c.m_nDataType == SQL_BIT;
  }
  return true;
}

void ResetStrictOld() { g_strictInit = false; }

bool IsStrictOld(bool bTrue) {
  InitStrictOld();
  return g_strictOld[bTrue ? 0 : 1];
}

// Numbers from a non-bit column pass unchanged. For a bit column, yes may arrive as -1 or 1: it
// becomes 1 for IsStrict and 3 for IsStrictFalse, while 0 becomes 2 for either.
int ReStrict(int nValue, bool bTrue) {
  if (!IsStrictOld(bTrue)) return nValue;
  bool yes = nValue < 0 || nValue == 1;
  return yes ? (bTrue ? 1 : 3) : 2;
}

// ---------------------------------------------------------------- CRMeta

CRMeta::CRMeta() { m_bRsUpdatable = false; }

void CRMeta::ParseInclude() {
  // Slot i of m_bInclude belongs to bits[i], and the order is not ascending. 0x2408 sets slots 0,
  // 6 and 7.
  static const long bits[8] = {0x8, 0x10, 0x20, 0x40, 0x80, 0x800, 0x400, 0x2000};
  for (int i = 0; i < 8; ++i) m_bInclude[i] = (m_lInclude & bits[i]) != 0;
}

bool CRMeta::AddDESC() {
  if ((m_nOptions & 0x2) && !m_strSort.IsEmpty()) {
    // In SQL the word applies to the last column of the list; those before it stay ascending.
    m_strSort += " DESC";
    return true;
  }
  return false;
}

// Exchanges one column on either base, so the field counts need not depend on which base is open.
void CRMeta::RegionOrDefault(CFieldExchange* pFX, const CString& prefix) {
  if (m_bMetaBase)
    RFX_Byte(pFX, prefix + "[DefaultGen]", m_nDefaultGen);
  else
    RFX_Int(pFX, prefix + "[NUMREG]", m_nRegion);
}

// Stores the request, lets MyPrepare build filter and sort, then requeries if database and mode
// are unchanged and reopens otherwise.
bool CRMeta::Init(int nRegion, long nID, long lInclude, bool bMetaBase, bool bUpdatable, bool bAppend, int nOptions) {
  m_bRegionFilter = false;
  bool reopen = false;
  m_nRegionParam = nRegion;
  m_lIDParam = nID;
  m_lInclude = lInclude;
  if (m_bMetaBase != bMetaBase) {
    Close();
    m_bMetaBase = bMetaBase;
    reopen = true;
  }
  if (m_bRsUpdatable != bUpdatable || m_bAppend != bAppend) {
    m_bRsUpdatable = bUpdatable;
    m_bAppend = bAppend;
    reopen = true;
  }
  m_nOptions = nOptions;
  // Region 6003 becomes 3 with no region filter. On the main base 3 stays 3 and the filter is on;
  // on the meta base 3 is replaced by the group of that region's database, if GetRegDB finds one.
  if (m_nRegionParam >= 6000) {
    m_nRegionParam -= 6000;
  } else if (!m_bMetaBase) {
    m_bRegionFilter = true;
  } else if (m_nRegionParam != -1) {
    if (CZerendDatabase* db = GetRegDB(m_nRegionParam)) m_nRegionParam = db->m_nGroup;
  }
  m_nFields = 0;
  m_nParams = 0;
  m_strFilter.Empty();
  m_strSort.Empty();
  ParseInclude();
  CZerendApp* app = GetZerendApp();
  CZerendDatabase* db = app ? (m_bMetaBase ? app->m_pMetaDB : app->m_pMainDB) : nullptr;
  if (!db) return false;
  if (db != m_pZDB) {
    // Must come before Init replaces the database pointers, so that the cursor is closed while
    // they still name its own database.
    Close();
    reopen = true;
  }
  CTolvarRecordset::Init(db);
  // Relies on the emptied filter, sort and counts and on the parsed include bits above, as
  // MyPrepare appends its conditions.
  MyPrepare();
  if (IsOpen() && !reopen) {
    if (!m_bCatch) return Requery() != 0;
    try {
      return Requery() != 0;
    } catch (CDBException* e) {
      TRACELONG(GetSQL() + "\n");
      e->ReportError(MB_OK);
      e->Delete();
      return false;
    }
  }
  if (IsOpen()) Close();
  return Open(true);
}
