// Interpolation in a two-column lookup table, clamped at both ends, and the small helpers of the
// calculation parameters.
#include <algorithm>
#include <vector>

#include "RuvalkText.h"
#include "ruvalk/Ruvalk.h"

namespace {

// The index of a result column of an open recordset, or -1.
short ColumnIndex(CRecordset* rs, const CString& name) {
  CString wanted = name;
  wanted.Remove('[');
  wanted.Remove(']');
  short n = rs->GetODBCFieldCount();
  for (short i = 0; i < n; ++i) {
    CODBCFieldInfo info;
    rs->GetODBCFieldInfo(i, info);
    if (info.m_strName.CompareNoCase(wanted) == 0) return i;
  }
  return -1;
}

float ReadFloat(CRecordset* rs, short index, bool asShort) {
  CDBVariant v;
  rs->GetFieldValue(index, v, asShort ? SQL_C_SSHORT : SQL_C_FLOAT);
  if (v.m_dwType == DBVT_SHORT) return float(v.m_iVal);
  if (v.m_dwType == DBVT_SINGLE) return v.m_fltVal;
  if (v.m_dwType == DBVT_DOUBLE) return float(v.m_dblVal);
  if (v.m_dwType == DBVT_LONG) return float(v.m_lVal);
  return 0;
}

bool OpenStored(CRecordset* rs) {
  rs->m_strFilter.Empty();
  rs->m_strSort.Empty();
  if (auto* net = dynamic_cast<CRecordNet*>(rs))
    return net->OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1;
  try {
    return rs->Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly) != FALSE;
  } catch (CDBException* e) {
    e->Delete();
    return false;
  }
}

}  // namespace

extern "C" int Extrap(CRecordset* rs, CString keyColumn, CString valueColumn, CString notFoundMessage,
                      float x, unsigned char direction, float* result) {
  if (!rs || !result || !OpenStored(rs)) return 0;
  if (rs->IsEOF()) {
    CString table = rs->GetTableName();
    if (table.IsEmpty())
      if (auto* net = dynamic_cast<CRecordNet*>(rs)) table = net->m_strTableOrSql;
    AfxMessageBox("Отсутствуют записи в таблице " + table, MB_ICONEXCLAMATION);
    rs->Close();
    return 0;
  }
  short key = ColumnIndex(rs, keyColumn), value = ColumnIndex(rs, valueColumn);
  for (auto [index, name] : {std::pair{key, keyColumn}, std::pair{value, valueColumn}})
    if (index < 0) {
      AfxMessageBox("Нет поля " + name, MB_ICONEXCLAMATION);
      rs->Close();
      return 0;
    }
  CString bare = keyColumn;
  bare.Remove('[');
  bare.Remove(']');
  const bool asShort = bare.CompareNoCase("NUMINHAB") == 0;
  // The rows in the table's order (a forward-only reading: its ends are known once all are read).
  std::vector<std::pair<float, float>> rows;
  for (; !rs->IsEOF(); rs->MoveNext())
    rows.push_back({ReadFloat(rs, key, asShort), ReadFloat(rs, value, false)});
  rs->Close();
  // Taken in the order of their keys: a row added to the table later comes last, and a server
  // returns an edited row after the others, whatever the order of the keys.
  std::stable_sort(rows.begin(), rows.end(), [direction](const auto& a, const auto& b) {
    return direction ? a.first < b.first : a.first > b.first;
  });
  const auto& low = direction ? rows.front() : rows.back();
  const auto& high = direction ? rows.back() : rows.front();
  if (x < low.first) {
    *result = low.second;
    return 1;
  }
  if (x > high.first) {
    *result = high.second;
    return 1;
  }
  float prevKey = low.first, prevValue = low.second;
  for (const auto& [k, v] : rows) {
    if (k == x) {
      *result = v;
      return 1;
    }
    if ((direction && k > x) || (!direction && k < x)) {
      *result = prevValue + (v - prevValue) / (k - prevKey) * (x - prevKey);
      return 1;
    }
    prevKey = k;
    prevValue = v;
  }
  AfxMessageBox(notFoundMessage, MB_ICONEXCLAMATION);
  return 0;
}

bool CheckNonZero(float value, const CString& name) {
  if (value != 0) return true;
  AfxMessageBox(RuvalkText(IDS_RUVALK_ZERO_PARAM) + name, MB_ICONEXCLAMATION);
  return false;
}

bool GetCLoadCirc(CDatabNet* db, float* value) {
  CCompar compar(db, "COMPAR");
  compar.RdCompar();
  if (compar.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  *value = 0;
  if (!compar.IsEOF() && compar.m_iCLOADCIRC >= 0) *value = compar.m_CLOADCIRC;
  compar.Close();
  CheckNonZero(*value, "compar.CLOADCIRC");
  return true;
}
