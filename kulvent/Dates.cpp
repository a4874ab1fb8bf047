// Calendar arithmetic on local time (64-bit seconds; daylight saving from the time-zone database).
#include "kulvent/Dates.h"

#include <cstdlib>
#include <ctime>

namespace {

struct Ymd {
  int y, m, d, h, min;
};

Ymd Split(CTime t) {
  struct tm tm = {};
  if (!t.GetLocalTm(&tm)) return {0, 0, 0, 0, 0};
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

// Local time of a date and hour; a day beyond the month's length rolls over into the next month.
CTime Make(int y, int m, int d, int h = 0) {
  struct tm tm = {};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_isdst = -1;
  return CTime(static_cast<__time64_t>(mktime(&tm)));
}

// The number after position p up to the next '.' (or the end), as atoi reads it.
int Number(const CString& s, int from, int to) {
  return atoi(s.Mid(from, to < 0 ? s.GetLength() - from : to - from));
}

// Reads a year as sr2dt does: two digits widened, years before 1971 refused.
int Year(int year, int* out) {
  if (year < 0) return -13;
  if (year <= 99) year += year > 49 ? 1900 : 2000;
  if (year < 1971) return -23;
  *out = year;
  return 0;
}

// Reads "month.year" into the first day of that month.
int MonthYear(CString text, CTime& out) {
  int p = text.Find('.', 1);
  if (p < 1) return -13;
  int month = Number(text, 0, p);
  if (month < 1 || month > 12) return -13;
  int year;
  if (int r = Year(Number(text, p + 1, -1), &year)) return r;
  out = Make(year, month, 1);
  return 0;
}

// The ten-day period of a day: 0 from the 1st, 1 from the 11th, 2 from the 21st.
int Decade(int day) {
  return day >= 21 ? 2 : day >= 11 ? 1 : 0;
}

CTime NextDecade(CTime t) {
  Ymd a = Split(t);
  int k = Decade(a.d);
  if (k < 2) return Make(a.y, a.m, 10 * (k + 1) + 1);
  return a.m == 12 ? Make(a.y + 1, 1, 1) : Make(a.y, a.m + 1, 1);
}

CTime PrevDecade(CTime t) {
  Ymd a = Split(t);
  int k = Decade(a.d);
  if (k > 0) return Make(a.y, a.m, 10 * (k - 1) + 1);
  return a.m == 1 ? Make(a.y - 1, 12, 21) : Make(a.y, a.m - 1, 21);
}

}  // namespace

CTime Midnight(CTime t) {
  Ymd a = Split(t);
  // 23 o'clock belongs to the next day: a day of 25 hours ends there.
  return Make(a.y, a.m, a.h == 23 ? a.d + 1 : a.d);
}

int DayinMonth(int month, int year) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || year <= 0) return -13;
  return month == 2 ? days[1] + (LenYear(year) == 366) : days[month - 1];
}

int LenYear(int year) {
  return (year % 4 == 0 && (year % 400 == 0 || year % 100 != 0)) ? 366 : 365;
}

int sr2dt(CString text, CTime& out) {
  text.Trim(' ');
  if (text.IsEmpty()) return -13;
  int p1 = text.Find('.');
  if (p1 < 1) return -13;
  int day = Number(text, 0, p1);
  if (day < 1 || day > 31) return -13;
  int p2 = text.ReverseFind('.');
  if (p2 < p1 + 2) return -13;
  int month = Number(text, p1 + 1, p2);
  if (month < 1 || month > 12) return -13;
  int year;
  if (int r = Year(Number(text, p2 + 1, -1), &year)) return r;
  out = Make(year, month, day);
  return 0;
}

int sr2dtDMY(CString text, CTime& out, unsigned char kind) {
  if (kind == 1 || kind == 2) return sr2dt(text, out);
  text.Trim(' ');
  if (text.IsEmpty()) return -13;
  if (kind == 3) return MonthYear(text, out);
  if (kind == 5) {
    // "Nд mm.yyyy": the N-th ten-day period of the month.
    int n = atoi(text.Left(1));
    if (n < 1 || n > 3 || text.Mid(1, 2) != "д ") return -13;
    CTime m;
    if (int r = MonthYear(text.Mid(3), m)) return r;
    Ymd a = Split(m);
    out = Make(a.y, a.m, 10 * n - 9);
    return 0;
  }
  int p = text.Find('.', 1);
  if (p < 1 && kind != 4) return -13;
  int year;
  if (int r = Year(Number(text, 0, p), &year)) return r;
  out = Make(year, 1, 1);
  return 0;
}

CString dt2sr(CTime t) {
  return t.Format("%d.%m.%Y");
}

int trday(CTime t) {
  struct tm tm = {};
  if (!t.GetLocalTm(&tm)) return -13;
  return tm.tm_yday + 1;
}

CTime NumDay2Date(int day, int year) {
  if (day < 1 || day > LenYear(year)) return CTime(0);
  return Make(year, 1, day);
}

int disdat(CTime t1, CTime t2) {
  Ymd a = Split(t1), b = Split(t2);
  if (a.y == b.y && a.m == b.m && a.d == b.d) return 1;
  int lo = a.y < b.y ? a.y : b.y, hi = a.y < b.y ? b.y : a.y;
  int n = 1;
  for (int y = lo; y < hi; ++y) n += LenYear(y);
  bool back = b.y < a.y || (b.y == a.y && (b.m < a.m || (b.m == a.m && b.d < a.d)));
  if (back) n = -n;
  return trday(Make(b.y, b.m, b.d)) + n - trday(Make(a.y, a.m, a.d));
}

int disdatTT(CTime t1, CTime t2, unsigned char kind) {
  Ymd a = Split(t1), b = Split(t2);
  switch (kind) {
    case 1:
    case 2:
      return disdat(t1, t2);
    case 3:
      return (b.y - a.y) * 12 + b.m - a.m + 1;
    case 4:
      return b.y - a.y + 1;
    case 5:
      return ((b.y - a.y) * 12 + b.m - a.m) * 3 + Decade(b.d) - Decade(a.d) + 1;
    case 6: {
      // Whole days between the dates (both ends are counted by disdat, in either direction).
      int d = disdat(t1, t2);
      d += d < 0 ? 1 : -1;
      return d * 1440 + (b.h - a.h) * 60 + (b.min - a.min);
    }
    default:
      return 0;
  }
}

CTime NextD(CTime t) {
  return Midnight(t + CTimeSpan(24 * 3600));
}

CTime PrevD(CTime t) {
  return Midnight(t - CTimeSpan(24 * 3600));
}

CTime IntDate(CTime t, int n) {
  if (n >= 1)
    for (int i = 0; i < n - 1; ++i) t = NextD(t);
  else
    for (int i = 0; i < -n - 1; ++i) t = PrevD(t);
  return t;
}

CTime IntMonth(CTime t, int n) {
  if (n == 0) return t;
  Ymd a = Split(t);
  long months = (long)a.y * 12 + (a.m - 1) + n;
  return Make((int)(months / 12), (int)(months % 12) + 1, 1);
}

CTime NextDMY(CTime t, unsigned char kind) {
  switch (kind) {
    case 1:
    case 2:
      return NextD(t);
    case 3:
      return IntMonth(t, 1);
    case 4: {
      Ymd a = Split(t);
      return Make(a.y + 1, a.m, a.d);
    }
    case 5:
      return NextDecade(t);
    default:
      return t;
  }
}

CTime PrevDMY(CTime t, unsigned char kind) {
  switch (kind) {
    case 1:
    case 2:
      return PrevD(t);
    case 3:
      return IntMonth(t, -1);
    case 4: {
      Ymd a = Split(t);
      return Make(a.y - 1, a.m, a.d);
    }
    case 5:
      return PrevDecade(t);
    default:
      return t;
  }
}

CTime IntDMY(CTime t, int n, unsigned char kind) {
  switch (kind) {
    case 1:
    case 2:
      for (int i = 0; i < n; ++i) t = NextD(t);
      for (int i = 0; i < -n; ++i) t = PrevD(t);
      return t;
    case 3:
      return IntMonth(t, n);
    case 4:
      return IntMonth(t, 12 * n);
    case 5: {
      // Whole months first, keeping the day, then the remaining single periods.
      if (n / 3 != 0) {
        Ymd a = Split(t);
        long months = (long)a.y * 12 + (a.m - 1) + n / 3;
        t = Make((int)(months / 12), (int)(months % 12) + 1, a.d);
      }
      for (int i = 0; i < n % 3; ++i) t = NextDecade(t);
      for (int i = 0; i < -(n % 3); ++i) t = PrevDecade(t);
      return t;
    }
    default:
      return t;
  }
}

CTime NextHour(CTime t) {
  CTime t2 = t + CTimeSpan(3600);
  Ymd a = Split(t), b = Split(t2);
  if (b.h == a.h || b.h == a.h + 2) return Make(a.y, a.m, a.d, a.h + 1);
  return t2;
}

CTime PrevHour(CTime t) {
  CTime t2 = t - CTimeSpan(3600);
  Ymd a = Split(t), b = Split(t2);
  // A repeated hour is stepped over; across a missing hour the hour before it is the answer (one
  // hour back from t would give t again).
  if (b.h == a.h) return t - CTimeSpan(7200);
  return t2;
}
