// Definition statements of the meta database: copying and dropping tables, queries and links,
// dropping constraints, indexes and foreign keys, linking a table of another base, storing a query.
// Every name goes into a statement quoted for the connection; values of our driver's link table
// are bound.
#include <vector>

#include "core/MessageBox.h"
#include "db/Odbc.h"
#include "res/resource.h"
#include "tolvar/MetaDatabase.h"
#include "tolvar/OdbcApi.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

namespace {

// Runs a statement with bound text values on a connection; throws CDBException on failure.
void ExecBound(CZerendDatabase& db, const CString& sql, const std::vector<CString>& values) {
  TRACELONG(sql + "\n");
  SQLHSTMT h = SQL_NULL_HSTMT;
  db.Check(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &h));
  std::string text = db.NativeSQL(sql.str());
  std::vector<std::string> copies;
  std::vector<SQLLEN> lengths(values.size());
  for (const CString& v : values) copies.push_back(v.str());
  SQLRETURN rc = SQLPrepare(h, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
  for (size_t i = 0; SQL_SUCCEEDED(rc) && i < copies.size(); ++i) {
    lengths[i] = static_cast<SQLLEN>(copies[i].size());
    rc = SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                          copies[i].size() + 1, 0, copies[i].data(), 0, &lengths[i]);
  }
  if (SQL_SUCCEEDED(rc)) rc = SQLExecute(h);
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
    try {
      db.ThrowDBException(rc, h);
    } catch (...) {
      SQLFreeHandle(SQL_HANDLE_STMT, h);
      throw;
    }
  }
  SQLFreeHandle(SQL_HANDLE_STMT, h);
}

// The catalogue's own spelling of a name of the given type ("" when there is none).
CString CatalogueName(CZerendDatabase& db, const CString& name, const CString& type) {
  CString want = lower(name);
  for (CTables t(db.m_hdbc, name, type); !t.IsEOF(); t.MoveNext())
    if (lower(t.m_strName) == want) return t.m_strName;
  return CString();
}

}  // namespace

bool CZerendDatabase::DeleteLink(const CString& name) {
  // A link of our Access-compatible driver is its row of jet_link: removing the row removes the
  // link and leaves its source as it is.
  CString exact = CatalogueName(*this, name, "SYNONYM");
  if (exact.IsEmpty()) return true;
  ExecBound(*this, "DELETE FROM jet_link WHERE NAME = ?", {exact});
  return true;
}

bool CZerendDatabase::DropObject(const CString& name, const CString& owner, const CString& type, CString& error) {
  try {
    if (IsAccessFile() && upper(type) == "SYNONYM") return DeleteLink(name);
    CString qname, qowner;
    if (!QuoteIdent(name, qname, false)) {
      error = CStringRc(IDS_META_BAD_NAME, 0, name.GetString());
      return false;
    }
    if (!owner.IsEmpty()) {
      if (!QuoteIdent(owner, qowner, false)) {
        error = CStringRc(IDS_META_BAD_NAME, 0, owner.GetString());
        return false;
      }
      qname = qowner + "." + qname;
    }
    ExecuteSQL("DROP " + upper(type) + " " + qname, 1, nullptr);
    return true;
  } catch (CDBException* e) {
    error = e->m_strError;
    e->Delete();
    return false;
  }
}

int CZerendDatabase::CopyTable(CString src, CString& dst, bool deleteSrc, bool reopenDAO) {
  if (!Open()) return 0;
  dst = src;
  int count = 0;
  while (IsTable(dst, "", nullptr, nullptr)) {
    ++count;
    CString next = "_" + dst;
    if (m_nMaxTableNameLen > 0) next = next.Left(m_nMaxTableNameLen);
    // A name of underscores only as long as the limit gives itself again: there is no free name.
    if (next == dst) return 0;
    dst = next;
  }
  if (count == 0) return 0;
  CString qsrc, qdst;
  if (!QuoteIdent(src, qsrc) || !QuoteIdent(dst, qdst)) return 0;
  CString error;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!Open()) return 0;
    try {
      ExecuteSQL("SELECT * INTO " + qdst + " FROM " + qsrc, 1, nullptr);
      if (reopenDAO) ReOpen(false, true);
      error.Empty();
      break;
    } catch (CDBException* e) {
      error = e->m_strError;
      e->Delete();
      if (attempt == 0) ReOpen(true, true);
    }
  }
  if (!error.IsEmpty()) {
    AfxShowMessageBox(nullptr, src + "->" + dst + "\n\n" + error, CStringRc(IDS_META_COPY_FAILED), MB_ICONEXCLAMATION);
    return 0;
  }
  if (deleteSrc && !DeleteTable(src, true, "")) return 0;
  return count;
}

bool CZerendDatabase::DeleteTable(CString name, bool /*isTable*/, CString /*reserved*/) {
  int failures = 0;
  for (;;) {
    if (!Open()) return false;
    CString owner, type;
    if (!IsTable(name, "", &owner, &type)) return true;
    CString error;
    bool dropped = DropObject(name, owner, type, error);
    // A drop that ran but left the name in the catalogue counts as a failure too, so that the
    // loop ends with the user's choice instead of running forever.
    if (dropped && IsTable(name, "", nullptr, nullptr)) {
      dropped = false;
      error = "DROP " + type + " " + name;
    }
    if (dropped) continue;
    if (++failures >= 10) {
      if (AfxMessageBox(error, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return false;
      failures = 0;
    }
    ReOpen(true, true);
  }
}

bool CZerendDatabase::DeleteSynonym(CString name) {
  // Only a link goes: a local table or query of that name is left alone.
  try {
    if (IsAccessFile()) return DeleteLink(name);
    CString owner, type;
    if (!IsTable(name, "SYNONYM", &owner, &type)) return true;
    CString error;
    DropObject(name, owner, type, error);
  } catch (CDBException* e) {
    e->Delete();
  }
  return true;
}

bool CZerendDatabase::DeleteConstraint(CString table, CString constraint) {
  if (!Open()) return false;
  if (!IsTable(table, "TABLE", nullptr, nullptr)) return true;
  CString qt, qc;
  if (!QuoteIdent(table, qt) || !QuoteIdent(constraint, qc)) return false;
  try {
    ExecuteSQL("ALTER TABLE " + qt + " DROP CONSTRAINT " + qc, 1, nullptr);
  } catch (CDBException* e) {
    e->Delete();
    return false;
  }
  return true;
}

bool CZerendDatabase::DeleteIndexes(CString table) {
  if (!Open()) return false;
  CString owner;
  if (!IsTable(table, "", &owner, nullptr)) return true;
  CMStringTo<CZerendIndexFields> indexes;
  GetIndexes(table, &indexes);
  for (POSITION pos = indexes.GetStartPosition(); pos;) {
    CString index;
    CZerendIndexFields f;
    indexes.GetNextAssoc(pos, index, f);
    CString qt, qi, sql, dropIndex;
    if (!QuoteIdent(table, qt) || !QuoteIdent(index, qi)) return false;
    if (IsAccessFile() || owner.IsEmpty()) {
      dropIndex = "DROP INDEX " + qt + "." + qi;
    } else {
      // Elsewhere an index lives in its table's schema.
      CString qo;
      if (!QuoteIdent(owner, qo)) return false;
      dropIndex = "DROP INDEX " + qo + "." + qi;
    }
    bool constraint = f.m_nIndexType == SQL_INDEX_CLUSTERED || f.m_bUnique;
    sql = constraint ? "ALTER TABLE " + qt + " DROP CONSTRAINT " + qi : dropIndex;
    try {
      ExecuteSQL(sql, 1, nullptr);
    } catch (CDBException* e) {
      // A unique or clustered index made by CREATE INDEX is no constraint of its table on a server:
      // it goes as an index, and the constraint's error is told only when that fails too.
      bool dropped = false;
      if (constraint) {
        try {
          ExecuteSQL(dropIndex, 1, nullptr);
          dropped = true;
        } catch (CDBException* e2) {
          e2->Delete();
        }
      }
      if (!dropped) {
        AfxShowMessageBox(nullptr, e->m_strError.Left(999) + "\n\n[" + sql + "]",
                          CStringRc(IDS_META_INDEX_DROP_FAILED), MB_ICONEXCLAMATION);
        e->Delete();
        return false;
      }
      e->Delete();
    }
  }
  return true;
}

bool CZerendDatabase::DeleteRelations(int region, int tableId) {
  if (!Open()) return false;
  CMStringTo<CString> relations;
  GetRelations(region, tableId, relations);
  while (!relations.IsEmpty()) {
    POSITION pos = relations.GetStartPosition();
    CString name, value;
    relations.GetNextAssoc(pos, name, value);
    relations.RemoveKey(name);
    int arrow = value.Find("->");
    if (arrow < 0) continue;
    CString qt, qn;
    if (!QuoteIdent(value.Mid(arrow + 2), qt) || !QuoteIdent(name, qn)) continue;
    try {
      ExecuteSQL("ALTER TABLE " + qt + " DROP CONSTRAINT " + qn, 1, nullptr);
    } catch (CDBException* e) {
      e->ReportError(MB_OK);
      e->Delete();
    }
  }
  return true;
}

bool CZerendDatabase::CreateSynonym(CString table, CZerendDatabase* source) {
  if (!Open() || !source || !source->Open()) return false;
  if (m_strDBMSName == source->m_strDBMSName && lower(m_strDBName) == lower(source->m_strDBName)) return false;
  if (IsAccessFile()) {
    // A local table or query of that name is never replaced by a link.
    CString type;
    if (IsTable(table, "", nullptr, &type) && upper(type) != "SYNONYM") {
      AfxMessageBox(table + " - " + type, MB_ICONEXCLAMATION);
      return false;
    }
    DeleteSynonym(table);
    if (!source->IsTable(table, "", nullptr, nullptr)) return true;
    CString exact = CatalogueName(*source, table, "");
    try {
      ExecBound(*this, "INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES (?, ?, ?)",
                {table, source->m_strDBName, exact.IsEmpty() ? table : exact});
    } catch (CDBException* e) {
      AfxMessageBox(e->m_strError + " - " + table, MB_ICONEXCLAMATION);
      e->Delete();
      return false;
    }
    return true;
  }
  DeleteSynonym(table);
  CString qt, qdb;
  if (!QuoteIdent(table, qt) || !QuoteIdent(source->m_strDBName, qdb)) return false;
  CString sql = "CREATE SYNONYM " + QuoteName("dbo") + "." + qt + " FOR " + qdb + "." + QuoteName("dbo") + "." + qt;
  try {
    ExecuteSQL(sql, 1, nullptr);
  } catch (CDBException* e) {
    AfxMessageBox(e->m_strError + sql, MB_ICONEXCLAMATION);
    e->Delete();
    return false;
  }
  return true;
}

bool CZerendDatabase::CreateQuery(CString name, CString sql, CString params) {
  trim(sql);
  if (sql.IsEmpty()) return false;
  if (sql.Right(1) == ";") {
    sql = sql.Left(sql.GetLength() - 1);
    trim(sql);
  }
  // A text of a semicolon alone is no query either: the stored one of that name stays.
  if (sql.IsEmpty()) return false;
  if (!Open()) return false;
  if (m_nDBMSType == 2 && sql.Find("SELECT ") >= 0 && sql.Find("ORDER BY ") >= 0 && sql.Find(" TOP ") < 0) {
    // An ordered query is stored by SQL Server only with a TOP clause.
    int p = sql.Find("SELECT ") + 7;
    sql = sql.Left(p) + "TOP 100 PERCENT " + sql.Mid(p);
  }
  CString qn;
  if (!QuoteIdent(name, qn)) return false;
  // The old query is dropped and the new one stored in one transaction (when the caller holds
  // none), so that a text the database refuses leaves the old query in place.
  bool own = false;
  try {
    own = BeginTrans() != FALSE;
  } catch (CDBException* e) {
    e->Delete();
  }
  auto undo = [&] {
    if (!own) return;
    try {
      Rollback();
    } catch (CDBException* e) {
      e->Delete();
    }
  };
  if (!DeleteTable(name, false, "")) {
    undo();
    return false;
  }
  CString statement;
  if (IsAccessFile() || m_nDBMSType == 2) {
    statement = "CREATE PROCEDURE " + qn + " " + params + " AS " + sql;
  } else if (params.IsEmpty()) {
    statement = "CREATE VIEW " + qn + " AS " + sql;
  } else {
    undo();
    AfxMessageBox("CREATE PROCEDURE - " + name + "\n\n" + params, MB_ICONEXCLAMATION);
    return false;
  }
  try {
    ExecuteSQL(statement, 1, nullptr);
    if (own) CommitTrans();
  } catch (CDBException* e) {
    undo();
    TRACELONG(sql + "\n");
    AfxMessageBox(e->m_strError + " - " + name + "\n\n" + statement, MB_ICONEXCLAMATION);
    e->Delete();
    return false;
  }
  return true;
}
