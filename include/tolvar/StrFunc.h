// Text helpers of the common library: numbers for filters and ini files, padding, replacement,
// joining of filter conditions, SQL laid out for display, time stamps, zero-separated lists.
#pragma once

#include <vector>

#include "core/CArray.h"
#include "core/CString.h"

ULM_EXPORT CString str(double value, BYTE width, BYTE decimals);
// The printf conversion of a number in a unit's stored format: a format of a width and decimals
// ("8", "8.3", ".1": at most two digits each) stands between "%" and "f"; any other text (a format
// typed wrong in the units' table) gives the fallback's conversion instead of reaching printf.
ULM_EXPORT CString FixedConversion(const CString& form, const CString& fallback);
ULM_EXPORT CString repeat(CString s, UINT n);
ULM_EXPORT CString space(UINT n);
ULM_EXPORT CString padr(CString s, int len, char c);
ULM_EXPORT CString padr(CString s, int len);
ULM_EXPORT CString padl(CString s, int len, char c);
ULM_EXPORT CString padl(CString s, int len);
ULM_EXPORT CString upper(CString s);
ULM_EXPORT CString lower(CString s);
ULM_EXPORT void trim(CString& s);
ULM_EXPORT CString Last(CString s);
ULM_EXPORT CString LeftOf(CString text, CString separator);
ULM_EXPORT bool IsMeta(CString name);
// Pointer to the characters of the caller's own string (valid while it lives unchanged); null
// when it is empty. Taken by reference so that the pointer never refers to a temporary copy.
ULM_EXPORT char* PStr(const CString& s);
ULM_EXPORT unsigned char* UPStr(const CString& s);

ULM_EXPORT CString replace(CString source, CString what, CString with, int count, bool untilStable);
ULM_EXPORT CString despace(CString s);
ULM_EXPORT CString HTMLSpace(CString s);
ULM_EXPORT CString NBSP(CString s);
ULM_EXPORT CString repbr(CString s, CString word, CString brk);

ULM_EXPORT void AddAND2(CString& filter, CString condition, bool parenthesise, CString op);
ULM_EXPORT void AddAND(CString& filter, CString condition, CString op = " AND ");
ULM_EXPORT void AddANDLang(CString& filter, CString condition, CString op = "AND");

ULM_EXPORT CString SQL_HTML_EOL(CString sql);
ULM_EXPORT CString SQL_EOL(CString sql);

ULM_EXPORT CString strdatetime1();
ULM_EXPORT CString strtime1();
ULM_EXPORT CString strdate1();
// The time stamp of a given moment (seconds since the epoch, local time, and milliseconds).
ULM_EXPORT CString strdatetime1At(long long seconds, int milliseconds);

ULM_EXPORT CString GetCC(int systemType, int regime);
// Splits a zero-separated list; pieces go to out from index 0 (growing it as needed).
ULM_EXPORT int DivZero(const char* buffer, int length, BYTE separator, CStringArray* out);

// Long texts to the debug trace, cut into lines of at most 73 characters.
ULM_EXPORT void TRACELONG(CString text);
ULM_EXPORT std::vector<CString> TraceLongPieces(const CString& text);
ULM_EXPORT void TRACE_(CString text);
