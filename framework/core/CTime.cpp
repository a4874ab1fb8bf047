/*
 * Turns 64-bit second counts into calendar fields, text and archive data. The calendar getters go
 * through Local, while both CTime formatters break the time down first and share UlmFormatTm.
 * CTimeSpan::Format does its own parsing, since a span has no calendar date. The archive operators
 * narrow values to 32 bits on the way out and widen them again on the way in.
 */
#include "CTime.h"

#include <cstring>
#include <string>

#include "CArchive.h"

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 ||
      nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59) {
    m_time = -1;
    return;
  }
  // struct tm counts years from 1900 and months from 0, so March 2024 is stored as tm_year 124 and
  // tm_mon 2.
  struct tm t = {};
  t.tm_year = nYear - 1900;
  t.tm_mon = nMonth - 1;
  t.tm_mday = nDay;
  t.tm_hour = nHour;
  t.tm_min = nMin;
  t.tm_sec = nSec;
  // mktime reads only the sign of tm_isdst, and a negative value lets the zone rules decide.
  t.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
  m_time = static_cast<__time64_t>(mktime(&t));
}

CTime CTime::GetCurrentTime() {
  return CTime(static_cast<__time64_t>(time(nullptr)));
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
  // With a null ptm the result lives in a per-thread buffer, so it lasts only until the next such
  // call on the same thread.
  static thread_local struct tm own;
  if (!ptm) ptm = &own;
  time_t t = static_cast<time_t>(m_time);
  return localtime_r(&t, ptm);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
  static thread_local struct tm own;
  if (!ptm) ptm = &own;
  time_t t = static_cast<time_t>(m_time);
  return gmtime_r(&t, ptm);
}

namespace {
struct tm Local(__time64_t v) {
  struct tm t = {};
  time_t tt = static_cast<time_t>(v);
  // A time that cannot be broken down leaves all fields zero, so GetYear then gives 1900, GetMonth
  // 1 and GetDay 0.
  if (!localtime_r(&tt, &t)) std::memset(&t, 0, sizeof t);
  return t;
}
}  // namespace

int CTime::GetYear() const {
  return Local(m_time).tm_year + 1900;
}
int CTime::GetMonth() const {
  return Local(m_time).tm_mon + 1;
}
int CTime::GetDay() const {
  return Local(m_time).tm_mday;
}
int CTime::GetHour() const {
  return Local(m_time).tm_hour;
}
int CTime::GetMinute() const {
  return Local(m_time).tm_min;
}
int CTime::GetSecond() const {
  return Local(m_time).tm_sec;
}
int CTime::GetDayOfWeek() const {
  return Local(m_time).tm_wday + 1;
}
int CTime::GetDayOfYear() const {
  return Local(m_time).tm_yday + 1;
}

CString UlmFormatTm(const char* pszFormat, const struct tm& t) {
  std::string out;
  if (!pszFormat) return CString();
  for (const char* p = pszFormat; *p; ++p) {
    // A lone '%' at the end of the format has no code after it and is copied as it stands.
    if (*p != '%' || !p[1]) {
      out.push_back(*p);
      continue;
    }
    ++p;
    bool noZeros = false;
    if (*p == '#') {
      noZeros = true;
      ++p;
      if (!*p) break;
    }
    if (*p == '%') {
      out.push_back('%');
      continue;
    }
    char fmt[3] = {'%', *p, '\0'};
    char buf[256];
    // strftime returns 0 for an empty result, and the piece then adds nothing.
    size_t n = strftime(buf, sizeof buf, fmt, &t);
    std::string piece(buf, n);
    if (noZeros) {
      // Leading zeros of every number in the piece go ("%#d" -> "5", "%#x" dates too).
      std::string cut;
      for (size_t i = 0; i < piece.size(); ++i) {
        // Only zeros that begin a run of digits are candidates, so the zeros inside "2005" stay.
        bool startOfNumber = (i == 0 || !(piece[i - 1] >= '0' && piece[i - 1] <= '9'));
        if (startOfNumber && piece[i] == '0' && i + 1 < piece.size() && piece[i + 1] >= '0' &&
            piece[i + 1] <= '9') {
          // Skips zeros while another digit follows, which keeps the last digit: "05" becomes "5",
          // "00" becomes "0" and "03/07" becomes "3/7".
          size_t j = i;
          while (j + 1 < piece.size() && piece[j] == '0' && piece[j + 1] >= '0' && piece[j + 1] <= '9') ++j;
          i = j;
          cut.push_back(piece[i]);
          continue;
        }
        cut.push_back(piece[i]);
      }
      piece = cut;
    }
    out += piece;
  }
  return CString(std::move(out));
}

CString CTime::Format(const char* pszFormat) const {
  struct tm t;
  if (!GetLocalTm(&t)) return CString();
  return UlmFormatTm(pszFormat, t);
}

CString CTime::FormatGmt(const char* pszFormat) const {
  struct tm t;
  if (!GetGmtTm(&t)) return CString();
  return UlmFormatTm(pszFormat, t);
}

// Hours, minutes and seconds are what remains after the larger unit: 93784 seconds with "%D
// %H:%M:%S" gives "1 02:03:04". Unknown codes are copied with their '%'.
CString CTimeSpan::Format(const char* pszFormat) const {
  CString out;
  if (!pszFormat) return out;
  for (const char* p = pszFormat; *p; ++p) {
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    ++p;
    switch (*p) {
      case 'D':
        out.AppendFormat("%lld", static_cast<long long>(GetDays()));
        break;
      case 'H':
        out.AppendFormat("%02ld", static_cast<long>(GetHours()));
        break;
      case 'M':
        out.AppendFormat("%02ld", static_cast<long>(GetMinutes()));
        break;
      case 'S':
        out.AppendFormat("%02ld", static_cast<long>(GetSeconds()));
        break;
      case '%':
        out += '%';
        break;
      default:
        out += '%';
        out += *p;
        break;
    }
  }
  return out;
}

CArchive& operator<<(CArchive& ar, CTime t) {
  return ar << static_cast<DWORD>(t.GetTime());
}
CArchive& operator>>(CArchive& ar, CTime& t) {
  DWORD v;
  ar >> v;
  t = CTime(static_cast<__time64_t>(v));
  return ar;
}
CArchive& operator<<(CArchive& ar, CTimeSpan t) {
  // Stored signed, unlike a time, so that a negative span keeps its sign.
  return ar << static_cast<LONG>(t.GetTimeSpan());
}
CArchive& operator>>(CArchive& ar, CTimeSpan& t) {
  LONG v;
  ar >> v;
  t = CTimeSpan(static_cast<__time64_t>(v));
  return ar;
}
