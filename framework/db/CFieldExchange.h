// Field exchange: a recordset class names its columns and parameters in DoFieldExchange (one row
// at a time) or DoBulkFieldExchange (rowsets) through the RFX_ functions below, and the framework
// binds, reads and writes them through those names and members.
#pragma once

#include "core/CString.h"
#include "db/CDBVariant.h"
#include "db/Odbc.h"

class CRecordset;
class CTime;
class COleDateTime;
class CByteArray;

// The kinds of value a field exchange knows.
enum class RfxKind : int {
  Bool,
  Byte,
  Int,
  Long,
  Single,
  Double,
  Text,
  Date,
  Time,
  OleDate,
  Binary,
  LongBinary
};

class ULM_EXPORT CFieldExchange {
 public:
  // What the exchange is doing; the framework only ever collects the bindings.
  enum RFX_Operation : UINT { Name = 0 };
  // Whether the following RFX_ calls name result columns or '?' parameters.
  enum FieldType : int {
    noFieldType = -1,
    outputColumn = 0,
    param = SQL_PARAM_INPUT,
    inputParam = param,
    outputParam = SQL_PARAM_OUTPUT,
    inoutParam = SQL_PARAM_INPUT_OUTPUT,
  };

  CFieldExchange(UINT nOperation, CRecordset* prs, bool bBulk);

  void SetFieldType(UINT nFieldType) { m_nFieldType = static_cast<int>(nFieldType); }
  BOOL IsFieldType(UINT* pnField) const { return m_nFieldType == outputColumn; }

  // Called by the RFX_ functions: one column or parameter with the address of its member.
  void Exchange(RfxKind kind, LPCTSTR szName, void* pValue, long nMaxLength, int nColumnType);
  // Called by the RFX_..._Bulk functions: the addresses of the array pointers.
  void ExchangeBulk(RfxKind kind, LPCTSTR szName, void** ppValues, long** ppLengths, long nMaxLength);

  UINT m_nOperation;
  int m_nFieldType;
  CRecordset* m_prs;
  bool m_bBulk;
};

// One row at a time. A null byte reads as 255, a null text as empty; IsFieldNull tells nulls apart.
ULM_EXPORT void RFX_Bool(CFieldExchange* pFX, LPCTSTR szName, BOOL& value);
ULM_EXPORT void RFX_Byte(CFieldExchange* pFX, LPCTSTR szName, BYTE& value);
ULM_EXPORT void RFX_Int(CFieldExchange* pFX, LPCTSTR szName, int& value);
ULM_EXPORT void RFX_Long(CFieldExchange* pFX, LPCTSTR szName, long& value);
// A 32-bit LONG member (long is 64 bits here).
ULM_EXPORT void RFX_Long(CFieldExchange* pFX, LPCTSTR szName, LONG& value);
ULM_EXPORT void RFX_Single(CFieldExchange* pFX, LPCTSTR szName, float& value);
ULM_EXPORT void RFX_Double(CFieldExchange* pFX, LPCTSTR szName, double& value);
// nMaxLength counts characters; longer texts are cut to it.
ULM_EXPORT void RFX_Text(CFieldExchange* pFX, LPCTSTR szName, CString& value, int nMaxLength = 255,
                         int nColumnType = SQL_VARCHAR, short nScale = 0);
ULM_EXPORT void RFX_Date(CFieldExchange* pFX, LPCTSTR szName, TIMESTAMP_STRUCT& value);
// Dates read into local time.
ULM_EXPORT void RFX_Date(CFieldExchange* pFX, LPCTSTR szName, CTime& value);
ULM_EXPORT void RFX_Date(CFieldExchange* pFX, LPCTSTR szName, COleDateTime& value);
// A binary value of at most nMaxLength bytes.
ULM_EXPORT void RFX_Binary(CFieldExchange* pFX, LPCTSTR szName, CByteArray& value, int nMaxLength = 255);
// A binary value of any size, read whole.
ULM_EXPORT void RFX_LongBinary(CFieldExchange* pFX, LPCTSTR szName, CLongBinary& value);

// Rowsets: the framework allocates each array (GetRowsetSize() entries; texts and binaries
// nMaxLength bytes per entry) unless the recordset was opened with userAllocMultiRowBuffers. The
// lengths are the byte lengths fetched (SQL_NULL_DATA for a null), never more than fits the entry.
ULM_EXPORT void RFX_Bool_Bulk(CFieldExchange* pFX, LPCTSTR szName, BOOL** prgBoolVals, long** prgLengths);
ULM_EXPORT void RFX_Byte_Bulk(CFieldExchange* pFX, LPCTSTR szName, BYTE** prgByteVals, long** prgLengths);
ULM_EXPORT void RFX_Int_Bulk(CFieldExchange* pFX, LPCTSTR szName, int** prgIntVals, long** prgLengths);
ULM_EXPORT void RFX_Long_Bulk(CFieldExchange* pFX, LPCTSTR szName, long** prgLongVals, long** prgLengths);
ULM_EXPORT void RFX_Long_Bulk(CFieldExchange* pFX, LPCTSTR szName, LONG** prgLongVals, long** prgLengths);
ULM_EXPORT void RFX_Single_Bulk(CFieldExchange* pFX, LPCTSTR szName, float** prgFltVals, long** prgLengths);
ULM_EXPORT void RFX_Double_Bulk(CFieldExchange* pFX, LPCTSTR szName, double** prgDblVals, long** prgLengths);
ULM_EXPORT void RFX_Date_Bulk(CFieldExchange* pFX, LPCTSTR szName, TIMESTAMP_STRUCT** prgTSVals,
                              long** prgLengths);
ULM_EXPORT void RFX_Text_Bulk(CFieldExchange* pFX, LPCTSTR szName, LPSTR* prgStrVals, long** prgLengths,
                              int nMaxLength);
ULM_EXPORT void RFX_Binary_Bulk(CFieldExchange* pFX, LPCTSTR szName, BYTE** prgByteVals, long** prgLengths,
                                int nMaxLength);
