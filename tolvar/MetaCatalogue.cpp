// Catalogue questions of the meta database: which tables, queries, links, columns, indexes and
// foreign keys the database holds, and which tables the meta description lists.
#include "db/Odbc.h"
#include "tolvar/MetaDatabase.h"
#include "tolvar/MetaRecordsets.h"
#include "tolvar/OdbcApi.h"
#include "tolvar/StrFunc.h"

// Answers questions about what the open database holds from its ODBC catalogue, and about which
// tables are described from a CRZerendTables recordset. The methods that read the catalogue call
// Open() first, because they need m_hdbc, and they turn a failed open into 0 or false, which a
// caller cannot tell from an empty result. Result maps are emptied on entry, so nothing of an
// earlier call remains. GetRelations joins both sources: GetTablesD names the described tables,
// the foreign key catalogue gives their keys, and IsRelation looks one name up in that result.
int CZerendDatabase::GetTables(CMStringTo<int>& tables, int kinds) {
  tables.RemoveAll();
  if (!Open()) return 0;
  return ::GetTables(m_hdbc, tables, kinds);
}

bool CZerendDatabase::IsTable(CString name, CString types, CString* owner, CString* type) {
  if (!Open()) return false;
  if (IsDAO()) return IsTableDAO(name, types, type);
  return IsTable2(this, name, types, owner, type);
}

bool CZerendDatabase::IsTableDAO(CString name, CString types, CString* type) {
  // The question of an Access file's collections, answered from the catalogue: a table, a stored
  // query (VIEW) or a link (SYNONYM) of that name.
  if (!Open()) return false;
  types = upper(types);
  // An empty list admits all three kinds. Otherwise a kind counts when its word occurs in the
  // list, so "table,view" admits tables and queries but not links.
  bool tables = types.IsEmpty() || types.Find("TABLE") >= 0;
  bool views = types.IsEmpty() || types.Find("VIEW") >= 0;
  bool synonyms = types.IsEmpty() || types.Find("SYNONYM") >= 0;
  CString found;
  // The look-up itself is not narrowed by type, so that found receives the real type, which is
  // then held against the wanted kinds.
  if (!IsTable2(this, name, "", nullptr, &found)) return false;
  found = upper(found);
  bool ok = (found == "TABLE" && tables) || (found == "SYNONYM" && synonyms) || (found == "VIEW" && views);
  if (ok && type) *type = found;
  return ok;
}

bool CZerendDatabase::IsField(CString table, CString field) {
  if (!Open()) return false;
  COdbcColumns c(m_hdbc, table, field);
  return !c.IsEOF();
}

int CZerendDatabase::GetFields(CString table, CMStringTo<CZerendFields>* fields) {
  fields->RemoveAll();
  if (!Open()) return 0;
  int n = 0;
  for (COdbcColumns c(m_hdbc, table, ""); !c.IsEOF(); c.MoveNext()) {
    CZerendFields f;
    f.m_strName = c.m_strColumn;
    f.m_strDescr = c.m_strColRemarks;
    f.m_nType = static_cast<signed char>(c.m_nDataType);
    f.m_nFieldLen = static_cast<BYTE>(c.m_nColumnSize & 0xFF);
    f.m_nFieldMaxLen = static_cast<BYTE>(c.m_nDecimalDigits & 0xFF);
    f.m_strTypeName = c.m_strTypeName;
    f.m_strDefaultValue = c.m_strDefault;
    // Keys are upper case, so a look-up must fold its name likewise; n counts catalogue rows, not
    // map entries.
    fields->SetAt(upper(c.m_strColumn), f);
    ++n;
  }
  return n;
}

int CZerendDatabase::GetIndexes(CString table, CMStringTo<CZerendIndexFields>* indexes) {
  indexes->RemoveAll();
  if (!Open()) return 0;
  int n = 0;
  CString previous;
  for (CIndexes ix(m_hdbc, table); !ix.IsEOF(); ix.MoveNext()) {
    // An index of two columns gives two rows but counts once. This relies on the rows of one index
    // standing next to each other.
    if (ix.m_strIndexName != previous) ++n;
    previous = ix.m_strIndexName;
    CZerendIndexFields f;
    f.m_strName = ix.m_strIndexName;
    f.m_bUnique = ix.m_nNonUnique == 0;
    f.m_nIndexType = ix.m_nType;
    f.m_nFieldNumber = static_cast<BYTE>(ix.m_nOrdinal & 0xFF);
    f.m_strFieldName = ix.m_strColumn;
    indexes->SetAt(lower(ix.m_strIndexName), f);
  }
  return n;
}

int CZerendDatabase::GetTablesD(int region, int tableId, CMStringTo<bool>& tables) {
  tables.RemoveAll();
  if (region == -1 && tableId == -1) return 0;
  CRZerendTables rs;
  // The table id wins: when both are given, the region is passed as -1 and plays no part.
  bool ok = tableId != -1 ? rs.Init(-1, tableId, 0x2408, true, false, false, 0)
                          : rs.Init(region, -1, 0x2408, true, false, false, 0x11);
  if (!ok) return 0;
  for (; !rs.IsEOF(); rs.MoveNext()) tables.SetAt(lower(rs.m_strName), true);
  rs.Close();
  return static_cast<int>(tables.GetCount());
}

int CZerendDatabase::GetRelations(int region, int tableId, CMStringTo<CString>& relations) {
  relations.RemoveAll();
  if (!Open()) return 0;
  CMStringTo<bool> tables;
  GetTablesD(region, tableId, tables);
  bool all = region == -1 && tableId == -1;
  auto take = [&](CForeignKeys& fk) {
    for (; !fk.IsEOF(); fk.MoveNext()) {
      CString pk = lower(fk.m_strPkTable), fkt = lower(fk.m_strFkTable);
      // The referring table stands after the arrow, and DeleteRelations cuts the text there to
      // find the table it must alter.
      if (all || tables.HasKey(pk) || tables.HasKey(fkt)) relations.SetAt(fk.m_strFkName, pk + "->" + fkt);
    }
  };
  for (POSITION pos = tables.GetStartPosition(); pos;) {
    CString t;
    bool v = false;
    tables.GetNextAssoc(pos, t, v);
    {
      CForeignKeys fk(m_hdbc, t, "");
      take(fk);
    }
    if (tableId != -1) {
      // A single table is asked for in both positions, a region's tables in the first only. A key
      // met twice is stored once, because the map is keyed by its name.
      CForeignKeys fk(m_hdbc, "", t);
      take(fk);
    }
  }
  return static_cast<int>(relations.GetCount());
}

bool CZerendDatabase::IsRelation(CString name, int tableId) {
  if (!Open()) return false;
  CMStringTo<CString> map;
  GetRelations(m_nRegion, tableId, map);
  return map.HasKey(name);
}
