// Bound statements of map editing.
#include "krenolt/EditSql.h"

#include <cstdlib>

#include "krenolt/MapEnv.h"
#include "krenolt/ScrObj.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/DatabNet.h"
#include "tolvar/StringRc.h"
#include "../res/edit.h"

CString NumText(long v) {
  CString s;
  s.Format("%ld", v);
  return s;
}

int ExecNumbers(CDatabNet* db, const CString& sql, std::initializer_list<long> values, long* rowsChanged) {
  CStringArray v;
  CArray<int, int> asNumber;
  for (long x : values) {
    v.Add(NumText(x));
    asNumber.Add(1);
  }
  return db->ExecuteBoundNet(sql, v, asNumber, rowsChanged);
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

bool BranchPassportLength(CDatabNet* net, long branch, double& length) {
  length = 0;
  if (!net) return false;
  if (net->isTable("site") < 0) return true;
  const CString b = NumText(branch);
  std::vector<std::vector<CString>> rows;
  if (!ReadTextRows(net,
                    "SELECT sum(LENGTH) FROM site WHERE NBRANCH = " + b +
                        " AND TFB = (SELECT min(TFB) FROM site WHERE NBRANCH = " + b + ")",
                    1, rows))
    return false;
  if (!rows.empty() && !rows[0][0].IsEmpty()) length = atof(rows[0][0]);
  return true;
}

double MapLengthMetres(const CScrObj* line) {
  const double mash = MapEnv().mash > 0 ? MapEnv().mash : 1.0;
  return line ? line->GetLength() / 1000.0 * mash : 0;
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

bool BeginOperation(BasesTransaction& bases, CDatabNet* db, int what) {
  if (!db) return false;
  return bases.Begin(db, [what](CDatabNet* d) { return BeginOperation(d, what); });
}

bool CommitOperation(BasesTransaction& bases, int what) {
  if (bases.Commit()) return true;
  AfxMessageBoxFE(IDS_EDIT_NOT_COMMITTED, what);
  return false;
}
