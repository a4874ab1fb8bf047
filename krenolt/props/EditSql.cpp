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

bool BeginOperation(CDatabNet* db, int what) {
  if (!db) return false;
  if (db->IsInTransaction()) return true;
  if (!db->CanTransact() || !db->BeginTrans()) {
    AfxMessageBoxFE(24231, what);
    return false;
  }
  return true;
}
