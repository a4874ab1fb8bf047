// A recordset base of a network table whose unfilled numbers read as 0: it binds through helpers
// that remember the bound numbers and, after every move, sets the null ones to 0 (a byte too, which
// the framework reads as 255), so that an unfilled value never enters a sum as the framework's
// stand-in for a null. The pump-station and consumer-load libraries' records derive from it.
#pragma once

#include <utility>
#include <vector>

#include "semvolt/DatabNet.h"

class ULM_EXPORT CRecordNetNullZero : public CRecordNet {
 public:
  CRecordNetNullZero(CDatabNet* db, CString table);
  void Move(long rows, WORD fetchType = SQL_FETCH_RELATIVE) override;
  // Whether the bound number was null in the current row (it reads as 0).
  bool WasNull(const void* p) const;

 protected:
  void Bind(CFieldExchange* pFX, LPCTSTR name, float& v);
  void Bind(CFieldExchange* pFX, LPCTSTR name, double& v);
  void Bind(CFieldExchange* pFX, LPCTSTR name, BYTE& v);
  void Bind(CFieldExchange* pFX, LPCTSTR name, int& v);
  void Bind(CFieldExchange* pFX, LPCTSTR name, long& v);
  void Bind(CFieldExchange* pFX, LPCTSTR name, CString& v);

 private:
  enum Kind { kFloat, kDouble, kByte, kInt, kLong };
  void Remember(void* p, Kind kind);
  std::vector<std::pair<void*, Kind>> m_numbers;
  std::vector<const void*> m_nulls;
};
