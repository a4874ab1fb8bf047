/*
 * Converts between calendar parts and a day count held in a double, and builds parsing,
 * formatting, comparison and arithmetic on that. Parts, time values and text all enter through
 * SetDateTime, which checks ranges and sets the status. The getters and formatters leave through
 * GetTm, which refuses a value that is not valid and has Split break the number up. Before day 0
 * the stored number does not run evenly with time, so arithmetic and ordering go through ToLinear
 * first.
 */
#include "COleDateTime.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

constexpr double kMinDate = -657434.0;         // 1 January 100
constexpr double kMaxDate = 2958465.99999999;  // 31 December 9999, end of day
constexpr long long kEpochOffset = 25569;      // 1899-12-30 to 1970-01-01 in days

// Days from 1 January 1970 to a Gregorian date. Years are counted from March, so the leap day
// comes last and month lengths follow one formula; 400-year eras of 146097 days do the rest. For 1
// January 1970 the year becomes 1969, era 4, day 135080 of the era, and 584388 + 135080 - 719468 =
// 0.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to get the floor.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil. Day -25569 gives era 4, year 299 of the era, day 304 counted from
// March, and so 30 December 1899.
void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, so the calendar year is one
  // higher.
  y = static_cast<int>(yy + (m <= 2));
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The stored value on a straight time line (negative values keep the time as a positive fraction).
double ToLinear(double dt) {
  // Example: -1.25 is 29 December 1899, 06:00, that is day -1 plus a quarter; on the straight line
  // it becomes -0.75.
  if (dt >= 0) return dt;
  double day = std::trunc(dt);
  return day + (day - dt);
}

double FromLinear(double lin) {
  // floor, not trunc, finds the day the moment lies in: -0.75 gives day -1 and fraction 0.25,
  // stored again as -1.25.
  double day = std::floor(lin);
  double frac = lin - day;
  return day >= 0 ? day + frac : day - frac;
}

struct Parts {
  int year, month, day, hour, minute, second, wday, yday;
};

bool Split(double dt, Parts& p) {
  // Written as a negated range test so that NaN is refused too.
  if (!(dt >= kMinDate && dt <= kMaxDate)) return false;
  double lin = ToLinear(dt);
  long long day = static_cast<long long>(std::floor(lin));
  // Rounded to whole seconds, because a fraction such as 1/24 has no exact binary form and
  // truncating could lose a second.
  long long secs = std::llround((lin - static_cast<double>(day)) * 86400.0);
  // Less than half a second before midnight rounds to 86400, which is 00:00:00 of the next day.
  if (secs >= 86400) {
    ++day;
    secs -= 86400;
  }
  CivilFromDays(day - kEpochOffset, p.year, p.month, p.day);
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  // 1899-12-30 was a Saturday.
  p.wday = static_cast<int>(((day % 7) + 7 + 6) % 7);
  p.yday = static_cast<int>(day - kEpochOffset - DaysFromCivil(p.year, 1, 1));
  return true;
}

// Reads an unsigned number of at most maxDigits digits; the count of digits read in nDigits.
bool Number(const char*& s, int& value, int maxDigits, int* nDigits = nullptr) {
  int n = 0;
  value = 0;
  while (std::isdigit(static_cast<unsigned char>(*s)) && n < maxDigits) {
    value = value * 10 + (*s - '0');
    ++s;
    ++n;
  }
  if (nDigits) *nDigits = n;
  // A digit left over after maxDigits is a failure: "12345" read with a limit of 4 fails. The
  // pointer has moved even then, so a caller that wants to try another reading must restore it.
  return n > 0 && !std::isdigit(static_cast<unsigned char>(*s));
}

void SkipSpaces(const char*& s) {
  while (*s == ' ' || *s == '\t') ++s;
}

// Reads hours and minutes with optional seconds, one or two digits each. Ranges are not checked
// here; SetDateTime later turns down an hour such as 25.
bool ParseTime(const char*& s, int& h, int& m, int& sec) {
  if (!Number(s, h, 2) || *s != ':') return false;
  ++s;
  if (!Number(s, m, 2)) return false;
  sec = 0;
  if (*s == ':') {
    ++s;
    if (!Number(s, sec, 2)) return false;
  }
  return true;
}

}  // namespace

void GetLocalTime(SYSTEMTIME* st) {
  if (!st) return;
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm t;
  localtime_r(&ts.tv_sec, &t);
  *st = {static_cast<WORD>(t.tm_year + 1900), static_cast<WORD>(t.tm_mon + 1),
         static_cast<WORD>(t.tm_wday),        static_cast<WORD>(t.tm_mday),
         static_cast<WORD>(t.tm_hour),        static_cast<WORD>(t.tm_min),
         static_cast<WORD>(t.tm_sec),         static_cast<WORD>(ts.tv_nsec / 1000000)};
}

void GetSystemTime(SYSTEMTIME* st) {
  if (!st) return;
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm t;
  gmtime_r(&ts.tv_sec, &t);
  *st = {static_cast<WORD>(t.tm_year + 1900), static_cast<WORD>(t.tm_mon + 1),
         static_cast<WORD>(t.tm_wday),        static_cast<WORD>(t.tm_mday),
         static_cast<WORD>(t.tm_hour),        static_cast<WORD>(t.tm_min),
         static_cast<WORD>(t.tm_sec),         static_cast<WORD>(ts.tv_nsec / 1000000)};
}

// The sign is put back after splitting the absolute fraction, so a span of -1.5 days gives -12
// hours, next to -1 from GetDays.
LONG COleDateTimeSpan::GetHours() const {
  double frac = std::fabs(m_span - std::trunc(m_span));
  long long secs = std::llround(frac * 86400.0);
  return static_cast<LONG>((secs / 3600) % 24) * (m_span < 0 ? -1 : 1);
}
LONG COleDateTimeSpan::GetMinutes() const {
  double frac = std::fabs(m_span - std::trunc(m_span));
  long long secs = std::llround(frac * 86400.0);
  return static_cast<LONG>((secs / 60) % 60) * (m_span < 0 ? -1 : 1);
}
LONG COleDateTimeSpan::GetSeconds() const {
  double frac = std::fabs(m_span - std::trunc(m_span));
  long long secs = std::llround(frac * 86400.0);
  return static_cast<LONG>(secs % 60) * (m_span < 0 ? -1 : 1);
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  // The month is tested before DaysInMonth uses it as an array index; keep that order.
  if (nYear < 100 || nYear > 9999 || nMonth < 1 || nMonth > 12 || nDay < 1 ||
      nDay > DaysInMonth(nYear, nMonth) || nHour < 0 || nHour > 23 || nMin < 0 || nMin > 59 || nSec < 0 ||
      nSec > 59) {
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  double day = static_cast<double>(
      DaysFromCivil(nYear, static_cast<unsigned>(nMonth), static_cast<unsigned>(nDay)) + kEpochOffset);
  double frac = (nHour * 3600 + nMin * 60 + nSec) / 86400.0;
  // Before day 0 the time is subtracted, so that the fraction's size stays the time of day: 29
  // December 1899, 06:00 is -1 - 0.25.
  m_dt = day >= 0 ? day + frac : day - frac;
  m_status = valid;
  return 0;
}

COleDateTime& COleDateTime::operator=(__time64_t timeSrc) {
  time_t t = static_cast<time_t>(timeSrc);
  struct tm lt;
  if (!localtime_r(&t, &lt)) {
    m_dt = 0;
    m_status = invalid;
    return *this;
  }
  SetDateTime(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
  return *this;
}

COleDateTime COleDateTime::GetCurrentTime() {
  return COleDateTime(static_cast<__time64_t>(time(nullptr)));
}

// Leaves t untouched on failure. A null value fails here just like an invalid one, so callers that
// tell them apart test m_status first.
bool COleDateTime::GetTm(struct tm& t) const {
  Parts p;
  if (m_status != valid || !Split(m_dt, p)) return false;
  std::memset(&t, 0, sizeof t);
  t.tm_year = p.year - 1900;
  t.tm_mon = p.month - 1;
  t.tm_mday = p.day;
  t.tm_hour = p.hour;
  t.tm_min = p.minute;
  t.tm_sec = p.second;
  t.tm_wday = p.wday;
  t.tm_yday = p.yday;
  // Lets mktime work out whether daylight saving time applies, which the stored value does not
  // say.
  t.tm_isdst = -1;
  return true;
}

int COleDateTime::GetYear() const {
  struct tm t;
  return GetTm(t) ? t.tm_year + 1900 : -1;
}
int COleDateTime::GetMonth() const {
  struct tm t;
  return GetTm(t) ? t.tm_mon + 1 : -1;
}
int COleDateTime::GetDay() const {
  struct tm t;
  return GetTm(t) ? t.tm_mday : -1;
}
int COleDateTime::GetHour() const {
  struct tm t;
  return GetTm(t) ? t.tm_hour : -1;
}
int COleDateTime::GetMinute() const {
  struct tm t;
  return GetTm(t) ? t.tm_min : -1;
}
int COleDateTime::GetSecond() const {
  struct tm t;
  return GetTm(t) ? t.tm_sec : -1;
}
int COleDateTime::GetDayOfWeek() const {
  struct tm t;
  return GetTm(t) ? t.tm_wday + 1 : -1;
}
int COleDateTime::GetDayOfYear() const {
  struct tm t;
  return GetTm(t) ? t.tm_yday + 1 : -1;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
  struct tm t;
  if (!GetTm(t)) return false;
  // Milliseconds are 0 because Split has already rounded to whole seconds.
  st = {static_cast<WORD>(t.tm_year + 1900), static_cast<WORD>(t.tm_mon + 1),
        static_cast<WORD>(t.tm_wday),        static_cast<WORD>(t.tm_mday),
        static_cast<WORD>(t.tm_hour),        static_cast<WORD>(t.tm_min),
        static_cast<WORD>(t.tm_sec),         0};
  return true;
}

bool COleDateTime::GetAsTime(__time64_t& out) const {
  struct tm t;
  if (!GetTm(t)) return false;
  time_t v = mktime(&t);
  if (v == static_cast<time_t>(-1)) return false;
  out = static_cast<__time64_t>(v);
  return true;
}

CString COleDateTime::Format(const char* pFormat) const {
  if (m_status == null) return CString();
  struct tm t;
  if (!GetTm(t)) return CString("Invalid DateTime");
  return UlmFormatTm(pFormat, t);
}

CString COleDateTime::Format(DWORD dwFlags, DWORD) const {
  if (m_status == null) return CString();
  struct tm t;
  if (!GetTm(t)) return CString("Invalid DateTime");
  bool hasTime = t.tm_hour || t.tm_min || t.tm_sec;
  // Day 0, 30 December 1899, stands for "no date", as SetTime and ParseDateTime store a time alone
  // on it. So 0.5 prints as "12:00:00" and 1.5 as "31.12.1899 12:00:00", while 0 has no time
  // either and prints its date.
  bool hasDate = !(t.tm_year == -1 && t.tm_mon == 11 && t.tm_mday == 30);
  if (dwFlags & VAR_DATEVALUEONLY) return UlmFormatTm("%d.%m.%Y", t);
  if (dwFlags & VAR_TIMEVALUEONLY) return UlmFormatTm("%H:%M:%S", t);
  if (!hasDate && hasTime) return UlmFormatTm("%H:%M:%S", t);
  return UlmFormatTm(hasTime ? "%d.%m.%Y %H:%M:%S" : "%d.%m.%Y", t);
}

bool COleDateTime::ParseDateTime(const char* lpszDate, DWORD dwFlags, DWORD) {
  auto fail = [this] {
    m_dt = 0;
    m_status = invalid;
    return false;
  };
  if (!lpszDate) return fail();
  const char* s = lpszDate;
  SkipSpaces(s);
  // Parts missing from the text keep these values: day 0 at midnight.
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, sec = 0;
  const char* start = s;
  int a, nA;
  bool haveDate = false;
  // A number followed by a date separator starts a date. In "14:30" the colon follows, so the text
  // is read again from the start as a time.
  if (Number(s, a, 4, &nA) && (*s == '.' || *s == '-' || *s == '/')) {
    char sep = *s++;
    int b, c, nC;
    if (!Number(s, b, 2) || *s != sep) return fail();
    ++s;
    if (!Number(s, c, 4, &nC)) return fail();
    // Four leading digits mean year, month, day; one or two mean day, month, year. A two-digit
    // year below 30 falls in the 2000s: 29 is 2029, 30 is 1930.
    if (nA == 4) {
      y = a;
      mo = b;
      d = c;
      if (nC > 2) return fail();
    } else {
      if (nA > 2) return fail();
      d = a;
      mo = b;
      y = c;
      if (nC == 2)
        y += y < 30 ? 2000 : 1900;
      else if (nC != 4)
        return fail();
    }
    haveDate = true;
    SkipSpaces(s);
  } else {
    s = start;
  }
  bool haveTime = false;
  if (*s) {
    if (!ParseTime(s, h, mi, sec)) return fail();
    haveTime = true;
    SkipSpaces(s);
    if (*s) return fail();
  }
  if (!haveDate && !haveTime) return fail();
  if (dwFlags & VAR_DATEVALUEONLY) h = mi = sec = 0;
  if (dwFlags & VAR_TIMEVALUEONLY) {
    y = 1899;
    mo = 12;
    d = 30;
  }
  // Dates that do not exist, such as 30.02.2024, are caught only here.
  if (SetDateTime(y, mo, d, h, mi, sec) != 0) return fail();
  return true;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& s) const {
  COleDateTime r;
  if (m_status != valid) {
    r.m_status = m_status;
    return r;
  }
  // Adding to the stored number would go wrong before day 0. From -1.75 (29 December 1899, 18:00),
  // half a day gives -0.25 + 0.5 = 0.25, 06:00 on the 30th; a plain sum, -1.25, would be 06:00 on
  // the 29th.
  double v = FromLinear(ToLinear(m_dt) + s.m_span);
  r.m_dt = v;
  r.m_status = (v >= kMinDate && v <= kMaxDate) ? valid : invalid;
  return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& s) const {
  return *this + COleDateTimeSpan(-s.m_span);
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& d) const {
  COleDateTimeSpan r(ToLinear(m_dt) - ToLinear(d.m_dt));
  // The difference is still computed, but its status warns that it has no meaning.
  if (m_status != valid || d.m_status != valid) r.m_status = COleDateTimeSpan::invalid;
  return r;
}

bool COleDateTime::operator<(const COleDateTime& d) const {
  // On the raw numbers 18:00 on 29 December 1899 (-1.75) would sort before 06:00 (-1.25). The
  // status plays no part, unlike in operator==.
  return ToLinear(m_dt) < ToLinear(d.m_dt);
}
