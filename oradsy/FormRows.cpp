// Reading rows of a SELECT as texts.
#include "FormRows.h"

namespace oradsy {

bool ReadRows(CDatabNet* db, const CString& sql, int columns, Rows& rows, std::vector<CString>* names) {
  rows.clear();
  if (!db) return false;
  CRecordNet set(db, "");
  // A base told to keep quiet about its failures keeps quiet about the reads on it too.
  set.m_blok.m_bQuiet = db->m_blok.m_bQuiet;
  if (set.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  const short count = columns > 0 ? static_cast<short>(columns) : set.GetODBCFieldCount();
  if (names) {
    names->clear();
    for (short i = 0; i < count; ++i) {
      CODBCFieldInfo info;
      set.GetODBCFieldInfo(i, info);
      CString n = info.m_strName;
      n.MakeUpper();
      names->push_back(n);
    }
  }
  for (; !set.IsEOF(); set.MoveNext()) {
    std::vector<CString> row;
    for (short i = 0; i < count; ++i) {
      CString v;
      set.GetFieldValueNet(i, v);
      v.TrimRight();
      row.push_back(v);
    }
    rows.push_back(std::move(row));
  }
  set.Close();
  return true;
}

}  // namespace oradsy
