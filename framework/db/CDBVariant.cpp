// Variant values and binary blocks of the database classes.
#include "db/CDBVariant.h"

#include <cstdlib>
#include <cstring>

// Owned memory is freed here with matching calls: malloc blocks by free, the objects behind a
// variant's pointers by delete according to m_dwType.
CLongBinary::~CLongBinary() {
  Free();
}

void CLongBinary::Free() {
  std::free(m_hData);
  m_hData = nullptr;
  m_dwDataLength = 0;
}

void CLongBinary::Assign(const void* pData, SQLULEN nLength) {
  Free();
  // Zero bytes still get a one-byte block, as malloc(0) may return null.
  m_hData = std::malloc(nLength ? nLength : 1);
  if (nLength) std::memcpy(m_hData, pData, nLength);
  m_dwDataLength = nLength;
}

void CDBVariant::Clear() {
  switch (m_dwType) {
    case DBVT_DATE:
      delete m_pdate;
      break;
    case DBVT_STRING:
      delete m_pstring;
      break;
    case DBVT_BINARY:
      delete m_pbinary;
      break;
    default:
      break;
  }
  m_dwType = DBVT_NULL;
  m_lVal = 0;
}
