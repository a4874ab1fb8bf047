// Small services of the library: rows of a query as texts, numbers for statements, texts of the
// language library.
#include <cstdarg>

#include "Calc.h"
#include "db/CRecordset.h"
#include "semvolt/CurBases.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

namespace {
// A recordset over any SELECT, read column by column as text.
class CAnyRows : public CRecordNet {
 public:
  CAnyRows(CDatabNet* db, const CString& sql) : CRecordNet(db, sql) {}
};
}  // namespace

// Reads the whole result into memory, one text per selected column in SELECT order, so callers
// index a row by column position. The rows are emptied first: a failed open gives false and no
// rows, while true with no rows means an empty result.
bool ReadRows(CDatabNet* db, CString sql, QueryRows& rows) {
  rows.clear();
  CAnyRows rs(db, sql);
  if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  short n = rs.GetODBCFieldCount();
  while (!rs.IsEOF()) {
    std::vector<CString> row(size_t(n > 0 ? n : 0));
    for (short i = 0; i < n; ++i) rs.GetFieldValue(i, row[size_t(i)]);
    rows.push_back(std::move(row));
    rs.MoveNext();
  }
  rs.Close();
  return true;
}

CString Num(double value) {
  return str(value, 0, 0);
}

CString Fixed(double value, int decimals) {
  CString out;
  out.Format("%.*f", decimals, value);
  return out;
}

// The arguments go through a C variable argument list, so callers pass a CString by GetString()
// and not as an object.
CString NostrelText(int id, ...) {
  CStringRc text(id);
  va_list args;
  va_start(args, id);
  CString out = FormatNumberedV(text, args);
  va_end(args);
  return out;
}

// Name and type must match at the same position of the two lists, ignoring case. A missing or
// closed database gives false, just like a missing table.
bool IsTable(CDatabNet* db, CString name, CString type) {
  if (!db || !db->IsOpen()) return false;
  CStringArray types, names;
  ReadTableList(db, types, names);
  for (int i = 0; i < names.GetSize(); ++i)
    if (names[i].CompareNoCase(name) == 0 && types[i].CompareNoCase(type) == 0) return true;
  return false;
}

bool HasTableColumn(CDatabNet* db, const CString& table, const char* column) {
  if (!db || !db->IsOpen()) return false;
  CStringArray names;
  ReadColumnList(db->m_hdbc, table, names);
  for (int i = 0; i < names.GetSize(); ++i)
    if (names[i].CompareNoCase(column) == 0) return true;
  return false;
}

// The net database is chosen when it has lnode linked; otherwise calc, and net again when there is
// no calc. The result is null only when both are.
CDatabNet* CalcWriteDb(CDatabNet* net, CDatabNet* calc) {
  return (net && net->isLinked("lnode") >= 0) ? net : (calc ? calc : net);
}

// An exception from the commit counts as a failure like a FALSE result, and either leads to a
// rollback. The database must not be null.
bool CommitOrRollBack(CDatabNet* db) {
  bool ok = false;
  try {
    ok = db->CommitTrans() != FALSE;
  } catch (CDBException* e) {
    e->Delete();
  }
  if (!ok) RollBackQuietly(db);
  return ok;
}

// Does nothing outside a transaction and swallows the exception of a failed rollback, so failure
// paths can call it without a further error.
void RollBackQuietly(CDatabNet* db) {
  if (!db || !db->IsInTransaction()) return;
  try {
    db->Rollback();
  } catch (CDBException* e) {
    e->Delete();
  }
}

CDatabNet* CurCalcWriteDb() {
  return CalcWriteDb(GetCurDB(4), GetCurDB(16));
}
