// Bound statements of map editing.
#include "krenolt/EditSql.h"

#include "semvolt/DatabNet.h"
#include "tolvar/StringRc.h"

CString NumText(long v) {
  CString s;
  s.Format("%ld", v);
  return s;
}

int ExecNumbers(CDatabNet* db, const CString& sql, std::initializer_list<long> values) {
  CStringArray v;
  CArray<int, int> asNumber;
  for (long x : values) {
    v.Add(NumText(x));
    asNumber.Add(1);
  }
  return db->ExecuteBoundNet(sql, v, asNumber);
}

bool ReadTextRows(CDatabNet* db, const CString& sql, int columns, std::vector<std::vector<CString>>& rows) {
  CRecordNet rs(db, sql);
  if (rs.OpenNet(sql, 0, "", CRecordset::forwardOnly) != 1) return false;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    std::vector<CString> row(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) rs.GetFieldValueNet(short(i), row[size_t(i)]);
    rows.push_back(row);
  }
  rs.Close();
  return true;
}

bool BeginOperation(CDatabNet* db, int what) {
  if (!db) return false;
  if (db->IsInTransaction()) return true;
  if (!db->CanTransact() || !db->BeginTrans()) {
    AfxMessageBoxFE(24231, what);
    return false;
  }
  return true;
}
