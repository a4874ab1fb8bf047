// The recordset base whose unfilled numbers read as 0.
#include "semvolt/RecordNetNullZero.h"

#include <algorithm>

// Makes null numeric columns read as 0 while still telling which of them were null. Bind notes the
// address and type of each number before handing it to the exchange function, and Move uses these
// notes after every fetch to zero the null ones and list them for WasNull. The addresses are kept
// as raw pointers, so bound variables must live as long as the recordset.
CRecordNetNullZero::CRecordNetNullZero(CDatabNet* db, CString table) : CRecordNet(db, table) {
  m_nDefaultType = snapshot;
}

void CRecordNetNullZero::Remember(void* p, Kind kind) {
  // The same fields are bound again on later exchanges, so a known address is not added twice.
  for (const auto& e : m_numbers)
    if (e.first == p) return;
  m_numbers.emplace_back(p, kind);
}

void CRecordNetNullZero::Bind(CFieldExchange* pFX, LPCTSTR name, float& v) {
  Remember(&v, kFloat);
  RFX_Single(pFX, name, v);
}
void CRecordNetNullZero::Bind(CFieldExchange* pFX, LPCTSTR name, double& v) {
  Remember(&v, kDouble);
  RFX_Double(pFX, name, v);
}
void CRecordNetNullZero::Bind(CFieldExchange* pFX, LPCTSTR name, BYTE& v) {
  Remember(&v, kByte);
  RFX_Byte(pFX, name, v);
}
void CRecordNetNullZero::Bind(CFieldExchange* pFX, LPCTSTR name, int& v) {
  Remember(&v, kInt);
  RFX_Int(pFX, name, v);
}
void CRecordNetNullZero::Bind(CFieldExchange* pFX, LPCTSTR name, long& v) {
  Remember(&v, kLong);
  RFX_Long(pFX, name, v);
}
void CRecordNetNullZero::Bind(CFieldExchange* pFX, LPCTSTR name, CString& v) {
  RFX_Text(pFX, name, v, 255);
}

bool CRecordNetNullZero::WasNull(const void* p) const {
  return std::find(m_nulls.begin(), m_nulls.end(), p) != m_nulls.end();
}

void CRecordNetNullZero::Move(long rows, WORD fetchType) {
  CRecordNet::Move(rows, fetchType);
  // Cleared before the end test, so no null of the previous row survives past the last one.
  m_nulls.clear();
  if (IsEOF() || IsBOF()) return;
  for (const auto& [p, kind] : m_numbers) {
    if (!IsFieldNull(p)) continue;
    m_nulls.push_back(p);
    // The pointer has no type, so the kind decides how many bytes are written.
    switch (kind) {
      case kFloat:
        *static_cast<float*>(p) = 0;
        break;
      case kDouble:
        *static_cast<double*>(p) = 0;
        break;
      case kByte:
        *static_cast<BYTE*>(p) = 0;
        break;
      case kInt:
        *static_cast<int*>(p) = 0;
        break;
      case kLong:
        *static_cast<long*>(p) = 0;
        break;
    }
  }
}
