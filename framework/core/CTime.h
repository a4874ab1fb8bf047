// Points in time as seconds since 1 January 1970 UTC (64-bit), read and built in local time with
// daylight saving from the time zone database; and spans between them.
#pragma once

#include <ctime>

#include "CString.h"
#include "wintypes.h"

class CArchive;

typedef int64_t __time64_t;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
ULM_EXPORT void GetLocalTime(SYSTEMTIME* lpSystemTime);
ULM_EXPORT void GetSystemTime(SYSTEMTIME* lpSystemTime);

class ULM_EXPORT CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(__time64_t time) : m_timeSpan(time) {}
  CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
      : m_timeSpan(nSecs + 60 * (static_cast<__time64_t>(nMins) +
                                 60 * (nHours + 24 * static_cast<__time64_t>(lDays)))) {}

  LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
  LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const { return m_timeSpan; }
  LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
  __time64_t GetTimeSpan() const { return m_timeSpan; }
  // "%D" days, "%H" hours, "%M" minutes, "%S" seconds, "%%" a percent sign.
  CString Format(const char* pszFormat) const;

  CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_timeSpan + s.m_timeSpan); }
  CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_timeSpan - s.m_timeSpan); }
  CTimeSpan operator-() const { return CTimeSpan(-m_timeSpan); }
  CTimeSpan& operator+=(CTimeSpan s) {
    m_timeSpan += s.m_timeSpan;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan s) {
    m_timeSpan -= s.m_timeSpan;
    return *this;
  }
  auto operator<=>(const CTimeSpan&) const = default;

 private:
  __time64_t m_timeSpan = 0;
};

class ULM_EXPORT CTime {
 public:
  CTime() = default;
  CTime(__time64_t time) : m_time(time) {}
  // Local time; nDST: 0 standard time, positive daylight time, negative decided by the zone rules.
  // An impossible date or time gives the time value -1.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

  CTime(const SYSTEMTIME& st, int nDST = -1)
      : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

  static CTime GetCurrentTime();

  __time64_t GetTime() const { return m_time; }
  // Broken-down time (null when the value cannot be represented).
  struct tm* GetLocalTm(struct tm* ptm) const;
  struct tm* GetGmtTm(struct tm* ptm) const;

  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  int GetDayOfYear() const;  // 1 = 1 January

  // strftime codes in local time; "%#d" (any code with '#') drops leading zeros.
  CString Format(const char* pszFormat) const;
  CString FormatGmt(const char* pszFormat) const;

  CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
  CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
  CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
  CTime& operator+=(CTimeSpan s) {
    m_time += s.GetTimeSpan();
    return *this;
  }
  CTime& operator-=(CTimeSpan s) {
    m_time -= s.GetTimeSpan();
    return *this;
  }
  auto operator<=>(const CTime&) const = default;

 private:
  __time64_t m_time = 0;
};

// Archives keep a time as a 32-bit count of seconds, as the system's files do.
ULM_EXPORT CArchive& operator<<(CArchive& ar, CTime t);
ULM_EXPORT CArchive& operator>>(CArchive& ar, CTime& t);
ULM_EXPORT CArchive& operator<<(CArchive& ar, CTimeSpan t);
ULM_EXPORT CArchive& operator>>(CArchive& ar, CTimeSpan& t);

// strftime with the "%#x" flag (no leading zeros) on a broken-down time; shared with COleDateTime.
ULM_EXPORT CString UlmFormatTm(const char* pszFormat, const struct tm& t);
