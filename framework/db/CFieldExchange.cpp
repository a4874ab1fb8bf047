// The RFX_ functions: each names one column or parameter of the recordset being exchanged.
#include "db/CFieldExchange.h"

#include "db/CRecordset.h"

// Turns typed calls from a recordset's field exchange into uniform calls of Exchange or
// ExchangeBulk. The overload chosen by the member's C++ type fixes the RfxKind, which stands in
// for the type once the address is passed as a plain void pointer. Kind and member type must
// therefore agree in size and layout. The single-row calls also name an SQL type, while the bulk
// calls pass the addresses of array pointers instead of values.
CFieldExchange::CFieldExchange(UINT nOperation, CRecordset* prs, bool bBulk)
    : m_nOperation(nOperation), m_nFieldType(outputColumn), m_prs(prs), m_bBulk(bBulk) {}

void RFX_Bool(CFieldExchange* pFX, LPCTSTR szName, BOOL& value) {
  pFX->Exchange(RfxKind::Bool, szName, &value, 0, SQL_BIT);
}
void RFX_Byte(CFieldExchange* pFX, LPCTSTR szName, BYTE& value) {
  pFX->Exchange(RfxKind::Byte, szName, &value, 0, SQL_TINYINT);
}
void RFX_Int(CFieldExchange* pFX, LPCTSTR szName, int& value) {
  pFX->Exchange(RfxKind::Int, szName, &value, 0, SQL_INTEGER);
}
// A long member is 64 bits wide here and needs its own kind, although the SQL type is the same as
// for int.
void RFX_Long(CFieldExchange* pFX, LPCTSTR szName, long& value) {
  pFX->Exchange(RfxKind::Long, szName, &value, 0, SQL_INTEGER);
}
// LONG is 32 bits wide, so it goes as Int; the Long kind would treat the member as 8 bytes and
// overrun it.
void RFX_Long(CFieldExchange* pFX, LPCTSTR szName, LONG& value) {
  pFX->Exchange(RfxKind::Int, szName, &value, 0, SQL_INTEGER);
}
void RFX_Single(CFieldExchange* pFX, LPCTSTR szName, float& value) {
  pFX->Exchange(RfxKind::Single, szName, &value, 0, SQL_REAL);
}
void RFX_Double(CFieldExchange* pFX, LPCTSTR szName, double& value) {
  pFX->Exchange(RfxKind::Double, szName, &value, 0, SQL_DOUBLE);
}
// A length of zero or less falls back to 255. The scale argument is accepted but not used.
void RFX_Text(CFieldExchange* pFX, LPCTSTR szName, CString& value, int nMaxLength, int nColumnType, short) {
  pFX->Exchange(RfxKind::Text, szName, &value, nMaxLength > 0 ? nMaxLength : 255, nColumnType);
}
void RFX_Date(CFieldExchange* pFX, LPCTSTR szName, TIMESTAMP_STRUCT& value) {
  pFX->Exchange(RfxKind::Date, szName, &value, 0, SQL_TYPE_TIMESTAMP);
}
// The three date overloads share one SQL type and differ in kind, which tells what class of object
// the address leads to.
void RFX_Date(CFieldExchange* pFX, LPCTSTR szName, CTime& value) {
  pFX->Exchange(RfxKind::Time, szName, &value, 0, SQL_TYPE_TIMESTAMP);
}
void RFX_Date(CFieldExchange* pFX, LPCTSTR szName, COleDateTime& value) {
  pFX->Exchange(RfxKind::OleDate, szName, &value, 0, SQL_TYPE_TIMESTAMP);
}
void RFX_Binary(CFieldExchange* pFX, LPCTSTR szName, CByteArray& value, int nMaxLength) {
  pFX->Exchange(RfxKind::Binary, szName, &value, nMaxLength > 0 ? nMaxLength : 255, SQL_VARBINARY);
}
// The length is 0 because this kind has no fixed limit.
void RFX_LongBinary(CFieldExchange* pFX, LPCTSTR szName, CLongBinary& value) {
  pFX->Exchange(RfxKind::LongBinary, szName, &value, 0, SQL_LONGVARBINARY);
}

// The caller's pointer is passed by address, so that the framework can store the array it
// allocates there.
void RFX_Bool_Bulk(CFieldExchange* pFX, LPCTSTR szName, BOOL** prgBoolVals, long** prgLengths) {
  pFX->ExchangeBulk(RfxKind::Bool, szName, reinterpret_cast<void**>(prgBoolVals), prgLengths, 0);
}
void RFX_Byte_Bulk(CFieldExchange* pFX, LPCTSTR szName, BYTE** prgByteVals, long** prgLengths) {
  pFX->ExchangeBulk(RfxKind::Byte, szName, reinterpret_cast<void**>(prgByteVals), prgLengths, 0);
}
void RFX_Int_Bulk(CFieldExchange* pFX, LPCTSTR szName, int** prgIntVals, long** prgLengths) {
  pFX->ExchangeBulk(RfxKind::Int, szName, reinterpret_cast<void**>(prgIntVals), prgLengths, 0);
}
void RFX_Long_Bulk(CFieldExchange* pFX, LPCTSTR szName, long** prgLongVals, long** prgLengths) {
  pFX->ExchangeBulk(RfxKind::Long, szName, reinterpret_cast<void**>(prgLongVals), prgLengths, 0);
}
// Int again for 32-bit elements: with the Long kind the array would be stepped through 8 bytes at
// a time.
void RFX_Long_Bulk(CFieldExchange* pFX, LPCTSTR szName, LONG** prgLongVals, long** prgLengths) {
  pFX->ExchangeBulk(RfxKind::Int, szName, reinterpret_cast<void**>(prgLongVals), prgLengths, 0);
}
void RFX_Single_Bulk(CFieldExchange* pFX, LPCTSTR szName, float** prgFltVals, long** prgLengths) {
  pFX->ExchangeBulk(RfxKind::Single, szName, reinterpret_cast<void**>(prgFltVals), prgLengths, 0);
}
void RFX_Double_Bulk(CFieldExchange* pFX, LPCTSTR szName, double** prgDblVals, long** prgLengths) {
  pFX->ExchangeBulk(RfxKind::Double, szName, reinterpret_cast<void**>(prgDblVals), prgLengths, 0);
}
void RFX_Date_Bulk(CFieldExchange* pFX, LPCTSTR szName, TIMESTAMP_STRUCT** prgTSVals, long** prgLengths) {
  pFX->ExchangeBulk(RfxKind::Date, szName, reinterpret_cast<void**>(prgTSVals), prgLengths, 0);
}
void RFX_Text_Bulk(CFieldExchange* pFX, LPCTSTR szName, LPSTR* prgStrVals, long** prgLengths,
                   int nMaxLength) {
  // An entry has at least 2 bytes, room for one character and its closing zero, so 0 and 1 both
  // become 2.
  pFX->ExchangeBulk(RfxKind::Text, szName, reinterpret_cast<void**>(prgStrVals), prgLengths,
                    nMaxLength > 1 ? nMaxLength : 2);
}
void RFX_Binary_Bulk(CFieldExchange* pFX, LPCTSTR szName, BYTE** prgByteVals, long** prgLengths,
                     int nMaxLength) {
  // Binary data has no closing zero, so 1 byte is the least here.
  pFX->ExchangeBulk(RfxKind::Binary, szName, reinterpret_cast<void**>(prgByteVals), prgLengths,
                    nMaxLength > 0 ? nMaxLength : 1);
}
