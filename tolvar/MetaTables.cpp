// Meta recordsets of tables and stored queries, their SQL texts, blocks and fields.
#include "db/CFieldExchange.h"
#include "tolvar/MetaApp.h"
#include "tolvar/MetaDatabase.h"
#include "tolvar/MetaRecordsets.h"
#include "tolvar/StrFunc.h"

namespace {

// Joins a sort piece with ", ".
void AddSort(CString& sort, const CString& piece) {
  if (!sort.IsEmpty()) sort += ", ";
  sort += piece;
}

}  // namespace

// ---------------------------------------------------------------- records

bool CZerendTables::m_IsMetaQueryInit = false;
bool CZerendTables::m_IsMetaQuery = false;
bool CZerendTables::m_bMSSQLParam = false;

// Returns 1 on the call that did the lookup and 0 when the answer was already known. A missing
// meta database is remembered too, as no MetaQuery.
int CZerendTables::InitIsMetaQuery() {
  if (m_IsMetaQueryInit) return 0;
  CZerendApp* app = GetZerendApp();
  CZerendDatabase* meta = app ? GetRegDB(app->m_nMetaRegion) : nullptr;
  m_IsMetaQuery = meta && meta->IsTable("MetaQuery", "TABLE", nullptr, nullptr);
  // The test of m_IsMetaQuery also guards the pointer, since it can be true only when meta is not
  // null.
  m_bMSSQLParam = m_IsMetaQuery && meta->IsField("MetaQuery", "MSSQL_PARAMS");
  m_IsMetaQueryInit = true;
  return 1;
}

bool CZerendTables::IsMetaQuery() {
  InitIsMetaQuery();
  return m_IsMetaQuery;
}

void CZerendTables::ResetIsMetaQuery() { m_IsMetaQueryInit = m_IsMetaQuery = m_bMSSQLParam = false; }

// Variants count from 0 to kVariants - 1. An index outside that range empties both outputs, so the
// caller does not go on with old text.
bool CZerendTables::GetSQLv(int nVariant, CString& sSQL, CString& sParams) const {
  if (nVariant < 0 || nVariant >= kVariants) {
    sSQL.Empty();
    sParams.Empty();
    return false;
  }
  sSQL = m_strSQL[nVariant];
  sParams = m_strSQLParams[nVariant];
  return true;
}

// An index out of range changes nothing and answers false.
bool CZerendTables::SetSQLv(int nVariant, CString sSQL, CString sParams) {
  if (nVariant < 0 || nVariant >= kVariants) return false;
  m_strSQL[nVariant] = sSQL;
  m_strSQLParams[nVariant] = sParams;
  return true;
}

// Brings the field length and nLen into line for type 1; other types pass untouched. False means
// that something was changed. With length 10 and maximum 20, an nLen of 25 becomes 20 and an nLen
// of 5 becomes 10.
bool CZerendFields::NormalizeLen(int& nLen) {
  if (m_nType != 1) return true;
  bool ok = true;
  // This limit comes first, so that raising nLen to m_nFieldLen at the end cannot push it over the
  // maximum. Length 30, maximum 20 and nLen 25 end as 20 and 20.
  if (m_nFieldLen > m_nFieldMaxLen) {
    m_nFieldLen = m_nFieldMaxLen;
    ok = false;
  }
  if (nLen > m_nFieldMaxLen) {
    nLen = m_nFieldMaxLen;
    ok = false;
  }
  if (nLen < m_nFieldLen) {
    nLen = m_nFieldLen;
    ok = false;
  }
  return ok;
}

// ---------------------------------------------------------------- tables

bool CRZerendTables::Init(int nRegion, bool bMetaBase, CString sName) {
  // A name that is not empty switches MyPrepare to the lookup by name, where the id, the kinds of
  // table and the sort play no part.
  m_strNameParam = sName;
  m_nOptions = 0;
  return CRMeta::Init(nRegion, -1, 0x2408, bMetaBase, false, false, 0);
}

bool CRZerendTables::Init(int nRegion, int nID, long lInclude, bool bMetaBase, bool bUpdatable, bool bAppend,
                          int nOptions) {
  // Without this a name left from an earlier lookup would still take precedence over nID in
  // MyPrepare.
  m_strNameParam.Empty();
  return CRMeta::Init(nRegion, nID, lInclude, bMetaBase, bUpdatable, bAppend, nOptions);
}

void CRZerendTables::MyPrepare() {
  m_strFilter.Empty();
  m_strSort.Empty();
  m_nParams = 0;
  if (m_nRegionParam != -1) {
    // With the filter flag on, the region is matched against [NUMREG]; otherwise against
    // [BaseType]. Either way it takes one marker, so DoFieldExchange can test the region alone.
    AddAND(m_bRegionFilter ? "[NUMREG]=?" : "[BaseType]=?");
    ++m_nParams;
  }
  if (!m_strNameParam.IsEmpty()) {
    m_nFields = 11;
    AddAND("[TableName]=?");
    ++m_nParams;
    return;
  }
  bool gen = Inc(0x800);
  // The id plus either the three columns of CMetaObject::DFX or the ten other table columns.
  m_nFields = gen ? 1 + 3 : 1 + 10;
  // 1 selects the [MetaGen] rows of tables, and SubObject_ID 0 those that concern the table
  // itself.
  if (gen) AddAND("[ObjectType]=1 AND [SubObject_ID]=0");
  if (m_lIDParam != -1) {
    AddAND("[MetaTable].[Table_ID]=?");
    ++m_nParams;
  }
  // The kinds asked for are joined with OR in a string of their own and then added to the filter
  // as one condition. 0x408 gives tables of type 1 or stored queries.
  CString kind;
  if (Inc(0x8)) ::AddANDLang(kind, "[IsTable]<>0 AND [TableType]=1", "OR");
  if (Inc(0x2000)) ::AddANDLang(kind, "[IsTable]<>0 AND [TableType]=2", "OR");
  if (Inc(0x400)) ::AddANDLang(kind, "[IsTable]=0", "OR");
  // With all three bits, as in 0x2408, the kind condition is emptied instead of being spelled out.
  if (Inc(0x8) && Inc(0x2000) && Inc(0x400)) kind.Empty();
  AddANDLang(kind);
  // 0x10 takes precedence over 0x8; with neither there is no sort, and AddDESC does nothing.
  if (m_nOptions & 0x10)
    m_strSort = "[TableName]";
  else if (m_nOptions & 0x8)
    m_strSort = "[MetaTable].[Table_ID]";
  AddDESC();
}

CString CRZerendTables::GetDefaultSQL() {
  // The same test as in DoFieldExchange: a lookup by name reads full table rows even if 0x800 is
  // set.
  if (m_strNameParam.IsEmpty() && Inc(0x800))
    return "[MetaTable]\nINNER JOIN [MetaGen] ON [MetaTable].[Table_ID] = [MetaGen].[Object_ID]";
  return "[MetaTable]";
}

void CRZerendTables::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  if (m_strNameParam.IsEmpty() && Inc(0x800)) {
    RFX_Int(pFX, "[MetaTable].[Table_ID]", m_nID);
    CMetaObject::DFX(pFX);
  } else {
    RFX_Int(pFX, "[Table_ID]", m_nID);
    RFX_Text(pFX, "[TableName]", m_strName, 255);
    RFX_Text(pFX, "[TableDescr]", m_strDescr, 255);
    RFX_Bool(pFX, "[IsTable]", m_bIsTable);
    RFX_Bool(pFX, "[IsBlock]", m_bIsBlock);
    RFX_Int(pFX, "[TableType]", m_nType);
    RFX_Byte(pFX, "[BaseType]", m_nBaseType);
    RFX_Text(pFX, "[Condition]", m_strCondition, 255);
    RegionOrDefault(pFX, "");
    RFX_Text(pFX, "[Comment]", m_strComment, 3000);
    RFX_Int(pFX, "[ModeName]", m_nModeName);
  }
  pFX->SetFieldType(CFieldExchange::param);
  if (m_nRegionParam != -1) RFX_Int(pFX, "[NumregParam]", m_nRegionParam);
  if (!m_strNameParam.IsEmpty()) {
    RFX_Text(pFX, "[TableNameParam]", m_strNameParam, 255);
  } else if (m_lIDParam != -1) {
    RFX_Long(pFX, "[IDParam]", m_lIDParam);
  }
}

// Kinds count from 1 while the stored variants count from 0, so kind 2 reads variant 1. A table
// with no row in MetaQuery gives empty texts and true; false means a bad kind or a recordset that
// did not open.
bool CRZerendTables::GetSQLv(int nKind, CString& sSQL, CString& sParams) {
  CZerendTables::InitIsMetaQuery();
  if (m_IsMetaQuery) {
    if (nKind < 1 || nKind > 4) return false;
    CRZerendQueries q(-1, m_nID, false, false, 0);
    if (!q.IsOpen()) return false;
    if (q.IsEOF()) {
      sSQL.Empty();
      sParams.Empty();
      return true;
    }
    return q.CZerendTables::GetSQLv(nKind - 1, sSQL, sParams);
  }
  // Without MetaQuery there is one text per table, held in [Comment], and the kind is not looked
  // at.
  sSQL = m_strComment;
  sParams.Empty();
  return true;
}

// Answers -1 for an unsupported kind or a recordset that cannot be opened, 0 when the table has no
// row in [MetaTable], and otherwise the result of Update.
int CRZerendTables::WriteSQLv(int nTableID, int nKind, CString sSQL, CString sParams) {
  CZerendTables::InitIsMetaQuery();
  if (m_IsMetaQuery) {
    // -1 stands for the kind of the database this recordset is attached to; with no database it
    // remains -1 and is rejected below.
    if (nKind == -1) nKind = m_pZDB ? m_pZDB->GetDBMSType() : -1;
    // Only the Access and SQL Server texts have columns: another kind's text would be lost while
    // the write answered success.
    if (nKind < 1 || nKind > 2) return -1;
    CRZerendQueries q(-1, nTableID, true, false, 0);
    if (!q.IsOpen()) return -1;
    if (q.IsEOF()) {
      q.AddNew();
      // Has to follow AddNew, which clears the fields for the new row.
      q.m_nID = nTableID;
    } else {
      q.Edit();
    }
    q.SetSQLv(nKind - 1, sSQL, sParams);
    return q.Update();
  }
  // Reopens this very recordset for writing on the meta base, so whatever rows it held before are
  // gone. 0x2408 leaves the kind of table open, and the id alone decides.
  if (!Init(-1, nTableID, 0x2408, true, true, false, 0)) return -1;
  if (IsEOF()) {
    Close();
    return 0;
  }
  Edit();
  m_strComment = sSQL;
  return Update();
}

// ---------------------------------------------------------------- queries

CRZerendQueries::CRZerendQueries(int nRegion, int nID, bool bUpdatable, bool bAppend, int nOptions) {
  // The result is not kept, so callers have to test IsOpen. The base is always the meta base.
  CRMeta::Init(nRegion, nID, 0x400, true, bUpdatable, bAppend, nOptions);
}

void CRZerendQueries::MyPrepare() {
  // Must run first, because m_bMSSQLParam decides here and in DoFieldExchange whether the fourth
  // column exists. The region is not used in the filter.
  CZerendTables::InitIsMetaQuery();
  m_nFields = m_bMSSQLParam ? 4 : 3;
  m_nParams = 0;
  if (m_lIDParam != -1) {
    AddAND("[Table_ID]=?");
    ++m_nParams;
  }
}

CString CRZerendQueries::GetDefaultSQL() { return "[MetaQuery]"; }

void CRZerendQueries::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[Table_ID]", m_nID);
  // Variant 0 is the Access text and variant 1 the SQL Server text, which fits the kinds 1 and 2
  // of WriteSQLv.
  RFX_Text(pFX, "[ACCESS_SQL]", CZerendTables::m_strSQL[0], 3000);
  RFX_Text(pFX, "[MSSQL_SQL]", CZerendTables::m_strSQL[1], 3000);
  if (m_bMSSQLParam) RFX_Text(pFX, "[MSSQL_PARAMS]", m_strSQLParams[1], 3000);
  pFX->SetFieldType(CFieldExchange::param);
  if (m_lIDParam != -1) RFX_Long(pFX, "[IDParam]", m_lIDParam);
}

// ---------------------------------------------------------------- blocks

bool CRZerendBlocks::Init(int nRegion, int nTable, int nID, long lInclude, bool bMetaBase, bool bUpdatable,
                          bool bAppend, int nOptions) {
  // Stored ahead of CRMeta::Init, which builds the filter from it through MyPrepare.
  m_nTableParam = nTable;
  return CRMeta::Init(nRegion, nID, lInclude, bMetaBase, bUpdatable, bAppend, nOptions);
}

void CRZerendBlocks::MyPrepare() {
  bool gen = Inc(0x800);
  m_nFields = gen ? 5 + 3 : 5;
  m_nParams = 0;
  // 2 selects the [MetaGen] rows of blocks; the join matches the table as Object_ID and the block
  // as SubObject_ID.
  if (gen) AddAND("[MetaGen].[ObjectType]=2");
  if (m_nRegionParam != -1 && m_bRegionFilter) {
    AddAND("[MetaBlock].[NUMREG]=?");
    ++m_nParams;
  }
  if (m_nTableParam != -1) {
    AddAND("[MetaBlock].[Table_ID]=?");
    ++m_nParams;
  }
  if (m_lIDParam != -1) {
    AddAND("[MetaBlock].[Block_ID]=?");
    ++m_nParams;
  }
  if (m_nOptions & 0x4) m_strSort = "[BlockNumber]";
  // Replaces the sort by number when both bits are set, unlike the field recordset, which lists
  // both columns.
  if (m_nOptions & 0x8) m_strSort = "[MetaBlock].[Block_ID]";
  AddDESC();
}

CString CRZerendBlocks::GetDefaultSQL() {
  if (Inc(0x800))
    return "[MetaBlock]\nINNER JOIN [MetaGen] ON  [MetaBlock].[Table_ID] = [MetaGen].[Object_ID]   AND "
           "[MetaBlock].[Block_ID] = [MetaGen].[SubObject_ID]";
  return "[MetaBlock]";
}

void CRZerendBlocks::DoFieldExchange(CFieldExchange* pFX) {
  bool gen = Inc(0x800);
  CString p = gen ? "[MetaBlock]." : "";
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, p + "[Table_ID]", m_nTable);
  RFX_Int(pFX, p + "[Block_ID]", m_nID);
  RFX_Int(pFX, "[BlockNumber]", m_nNumber);
  RFX_Text(pFX, "[BlockName]", m_strName, 255);
  RegionOrDefault(pFX, p);
  if (gen) CMetaObject::DFX(pFX);
  // Parameters go by position: region, table, block id, as MyPrepare adds them.
  pFX->SetFieldType(CFieldExchange::param);
  if (m_nRegionParam != -1 && m_bRegionFilter) RFX_Int(pFX, "[NumregParam]", m_nRegionParam);
  if (m_nTableParam != -1) RFX_Int(pFX, "[TableIDParam]", m_nTableParam);
  if (m_lIDParam != -1) RFX_Long(pFX, "[IDParam]", m_lIDParam);
}

// ---------------------------------------------------------------- fields

bool CRZerendFields::Init(int nRegion, int nTable, int nBlock, int nID, long lInclude, bool bMetaBase,
                          bool bUpdatable, bool bAppend, int nOptions, int nFieldNumber) {
  // These three feed MyPrepare, which runs inside the call below, so they must be set before it.
  m_nTableParam = nTable;
  m_nBlockParam = nBlock;
  m_nFieldNumberParam = nFieldNumber;
  return CRMeta::Init(nRegion, nID, lInclude, bMetaBase, bUpdatable, bAppend, nOptions);
}

void CRZerendFields::MyPrepare() {
  bool blocks = Inc(0x10), gen = Inc(0x800);
  m_nFields = 4;
  m_nParams = 0;
  m_strSort.Empty();
  // Rows of several tables are grouped by table first. With table -1, options 5 and the 0x10 bit,
  // the sort is table id, block number, field number.
  if (m_nTableParam == -1 && m_nOptions != 0) m_strSort = "[MetaField].[Table_ID]";
  if (m_nOptions & 0x4) {
    if (blocks) AddSort(m_strSort, "[BlockNumber]");
    AddSort(m_strSort, "[MetaField].[FieldNumber]");
  }
  if (m_nOptions & 0x8) AddSort(m_strSort, "[MetaField].[Field_ID]");
  AddDESC();
  // Adds a condition together with its parameter count so the two cannot drift apart. The order of
  // the calls must match the parameter part of DoFieldExchange.
  auto cond = [this](bool on, const char* text) {
    if (!on) return;
    AddAND(text);
    ++m_nParams;
  };
  cond(m_nRegionParam != -1 && m_bRegionFilter, "[MetaField].[NUMREG]=?");
  cond(m_nTableParam != -1, "[MetaField].[Table_ID]=?");
  cond(m_nBlockParam != -1, "[MetaField].[Block_ID]=?");
  cond(m_lIDParam != -1, "[MetaField].[Field_ID]=?");
  cond(m_nFieldNumberParam != -1, "[MetaField].[FieldNumber]=?");
  // Starting from the four key columns, 0x10 adds two and the rest is three or eleven: 0x38 gives
  // 4 + 2 + 11 = 17, and 0x800 gives 4 + 3 = 7.
  if (blocks) m_nFields += 2;
  if (gen) {
    m_nFields += 3;
    AddAND("[MetaGen].[ObjectType]=3");
  } else {
    m_nFields += 11;
  }
}

CString CRZerendFields::GetDefaultSQL() {
  // Comes before the test of 0x10; this text joins [MetaBlock] too, so the block number and name
  // can be read with both bits set.
  if (Inc(0x800))
    return "[MetaBlock]\nINNER JOIN ([MetaField]\nINNER JOIN [MetaGen] ON  [MetaField].[Table_ID] = "
           "[MetaGen].[Object_ID] AND [MetaField].[Field_ID] = [MetaGen].[SubObject_ID]) ON  [MetaBlock].[Table_ID] = "
           "[MetaField].[Table_ID] AND [MetaBlock].[Block_ID] = [MetaField].[Block_ID]";
  if (Inc(0x10)) {
    CString sql = "[MetaBlock]\nINNER JOIN [MetaField] ON ";
    // On the main base the ids are matched within one region. Without this a field would also pair
    // with the block of another region that has the same table and block ids.
    if (!m_bMetaBase) sql += "[MetaBlock].[NUMREG] = [MetaField].[NUMREG] AND ";
    return sql + "[MetaBlock].[Table_ID] = [MetaField].[Table_ID] AND [MetaBlock].[Block_ID] = [MetaField].[Block_ID] ";
  }
  return "[MetaField]";
}

void CRZerendFields::DoFieldExchange(CFieldExchange* pFX) {
  bool blocks = Inc(0x10), gen = Inc(0x800);
  // [MetaBlock] has [Table_ID] and [Block_ID] as well, so the joined forms need the prefix to be
  // unambiguous.
  CString p = blocks || gen ? "[MetaField]." : "";
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, p + "[Table_ID]", m_nTable);
  RFX_Byte(pFX, p + "[Block_ID]", m_nBlock);
  RFX_Int(pFX, p + "[Field_ID]", m_nID);
  RFX_Int(pFX, p + "[FieldNumber]", m_nNumber);
  if (blocks) {
    RFX_Byte(pFX, "[BlockNumber]", m_nBlockNumber);
    RFX_Text(pFX, "[BlockName]", m_strBlockName, 255);
  }
  if (gen) {
    CMetaObject::DFX(pFX);
  } else {
    RFX_Text(pFX, "[FieldName]", m_strName, 255);
    RFX_Text(pFX, "[FieldDescr]", m_strDescr, 255);
    RFX_Int(pFX, "[FieldType]", m_nType);
    RFX_Byte(pFX, "[FieldLen]", m_nFieldLen);
    RFX_Byte(pFX, "[FieldMaxLen]", m_nFieldMaxLen);
    RFX_Int(pFX, "[ClassID]", m_nClassID);
    RFX_Bool(pFX, "[Mandatory]", m_bMandatory);
    RFX_Text(pFX, "[DefaultValue]", m_strDefaultValue, 255);
    RFX_Text(pFX, "[Condition]", m_strCondition, 255);
    RFX_Text(pFX, "[Comment]", m_strComment, 255);
    RegionOrDefault(pFX, p);
  }
  pFX->SetFieldType(CFieldExchange::param);
  if (m_nRegionParam != -1 && m_bRegionFilter) RFX_Int(pFX, "[NumregParam]", m_nRegionParam);
  if (m_nTableParam != -1) RFX_Int(pFX, "[TableIDParam]", m_nTableParam);
  if (m_nBlockParam != -1) RFX_Int(pFX, "[BlockIDParam]", m_nBlockParam);
  if (m_lIDParam != -1) RFX_Long(pFX, "[IDParam]", m_lIDParam);
  if (m_nFieldNumberParam != -1) RFX_Int(pFX, "[FieldNumberParam]", m_nFieldNumberParam);
}

// Marks in blocks those blocks of the table that contain at least one of the given fields.
// Existing entries of blocks stay. The result counts matching fields, not blocks: two hits in
// block 1 and one in block 2 return 3 and mark two blocks.
int GetBlocks(int nRegion, int nTable, CMStringTo<CZerendFields>& fields, CMMap<long, bool>& blocks) {
  CRZerendFields rs(nRegion, nTable, -1, -1, 0x38, true, false, false, 5, -1);
  int n = 0;
  // A recordset that did not open also answers 0, the same as no match.
  if (!rs.IsOpen()) return 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // The name is upper-cased before the lookup, so the keys of fields are expected in upper case.
    if (fields.HasKey(upper(rs.m_strName))) {
      blocks[rs.m_nBlock] = true;
      ++n;
    }
  }
  rs.Close();
  return n;
}
