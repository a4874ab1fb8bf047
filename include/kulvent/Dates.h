// Calendar arithmetic on local time: dates read and printed as day.month.year, day counts, steps by
// day, month, year, ten-day period and hour. Period kinds: 1 and 2 day, 3 month, 4 year, 5 ten-day
// period (the periods start on the 1st, 11th and 21st), 6 minutes (distances only).
#pragma once

#include "core/CString.h"
#include "core/CTime.h"

extern "C" {
ULM_EXPORT CTime Midnight(CTime t);
ULM_EXPORT int DayinMonth(int month, int year);
ULM_EXPORT int LenYear(int year);
ULM_EXPORT int sr2dt(CString text, CTime& out);
ULM_EXPORT int sr2dtDMY(CString text, CTime& out, unsigned char kind);
ULM_EXPORT CString dt2sr(CTime t);
ULM_EXPORT int trday(CTime t);
ULM_EXPORT CTime NumDay2Date(int day, int year);
ULM_EXPORT int disdat(CTime t1, CTime t2);
ULM_EXPORT int disdatTT(CTime t1, CTime t2, unsigned char kind);
ULM_EXPORT CTime NextD(CTime t);
ULM_EXPORT CTime PrevD(CTime t);
ULM_EXPORT CTime IntDate(CTime t, int n);
ULM_EXPORT CTime IntMonth(CTime t, int n);
ULM_EXPORT CTime NextDMY(CTime t, unsigned char kind);
ULM_EXPORT CTime PrevDMY(CTime t, unsigned char kind);
ULM_EXPORT CTime IntDMY(CTime t, int n, unsigned char kind);
ULM_EXPORT CTime NextHour(CTime t);
ULM_EXPORT CTime PrevHour(CTime t);
}
