// Values read from a column of any type: CDBVariant; a binary value of any size: CLongBinary; the
// description of a result column: CODBCFieldInfo.
#pragma once

#include "db/Odbc.h"

#include "core/CString.h"

// A binary value held in one block of memory. m_hData is the block itself (GlobalLock of it gives
// the same address); m_dwDataLength is the number of bytes used.
class ULM_EXPORT CLongBinary {
 public:
  CLongBinary() : m_hData(nullptr), m_dwDataLength(0) {}
  ~CLongBinary();
  CLongBinary(const CLongBinary&) = delete;
  CLongBinary& operator=(const CLongBinary&) = delete;

  // Makes the block hold a copy of the bytes (an empty block for nLength 0).
  void Assign(const void* pData, SQLULEN nLength);
  void Free();
  const unsigned char* GetData() const { return static_cast<const unsigned char*>(m_hData); }

  void* m_hData;
  SQLULEN m_dwDataLength;
};

enum {
  DBVT_NULL = 0,
  DBVT_BOOL = 1,
  DBVT_UCHAR = 2,
  DBVT_SHORT = 3,
  DBVT_LONG = 4,
  DBVT_SINGLE = 5,
  DBVT_DOUBLE = 6,
  DBVT_DATE = 7,
  DBVT_STRING = 8,
  DBVT_BINARY = 9,
};

class ULM_EXPORT CDBVariant {
 public:
  CDBVariant() : m_dwType(DBVT_NULL) { m_lVal = 0; }
  ~CDBVariant() { Clear(); }
  CDBVariant(const CDBVariant&) = delete;
  CDBVariant& operator=(const CDBVariant&) = delete;

  // Frees what the value owns and makes it null.
  void Clear();

  DWORD m_dwType;
  union {
    BOOL m_boolVal;
    unsigned char m_chVal;
    short m_iVal;
    long m_lVal;
    float m_fltVal;
    double m_dblVal;
    TIMESTAMP_STRUCT* m_pdate;
    CString* m_pstring;
    CLongBinary* m_pbinary;
  };
};

struct CODBCFieldInfo {
  CString m_strName;
  SWORD m_nSQLType = 0;
  SQLULEN m_nPrecision = 0;
  SWORD m_nScale = 0;
  SWORD m_nNullability = 0;
};
