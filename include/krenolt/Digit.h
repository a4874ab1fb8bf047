// Types of digitizers (table digit of the meta base): code, name and the coefficient that bounds
// the pointing tolerance.
#pragma once

#include "semvolt/DatabNet.h"

class ULM_EXPORT CDigit : public CRecordNet {
 public:
  explicit CDigit(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_TYPDIG = 0;
  CString m_NAMEDIG;
  float m_DIGKOEF = 0;
};

// The item data of a type in a list: the coefficient in thousandths, then three digits of code.
inline DWORD_PTR PackDigitType(BYTE type, float koef) {
  return static_cast<DWORD_PTR>(static_cast<long>(static_cast<double>(koef) * 1000.0) * 1000 + type);
}
inline int DigitTypeOf(DWORD_PTR data) { return static_cast<int>(data % 1000); }
inline double DigitKoefOf(DWORD_PTR data) { return static_cast<double>(data / 1000) * 0.001; }
