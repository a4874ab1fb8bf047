// Dates as the database layer keeps them: days since 30 December 1899 as a double, the fraction
// being the time of day; with a status (valid, invalid, null) and spans in days.
#pragma once

#include <ctime>

#include "CString.h"
#include "CTime.h"
#include "wintypes.h"

typedef double DATE;

// Flags of ParseDateTime.
#define VAR_TIMEVALUEONLY ((DWORD)0x00000001)
#define VAR_DATEVALUEONLY ((DWORD)0x00000002)

class ULM_EXPORT COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() = default;
  COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc) {}
  COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) {
    SetDateTimeSpan(lDays, nHours, nMins, nSecs);
  }

  void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) {
    m_span = lDays + (nHours + (nMins + nSecs / 60.0) / 60.0) / 24.0;
    m_status = valid;
  }
  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeSpanStatus status) { m_status = status; }

  double GetTotalDays() const { return m_span; }
  double GetTotalHours() const { return m_span * 24; }
  double GetTotalMinutes() const { return m_span * 24 * 60; }
  double GetTotalSeconds() const { return m_span * 24 * 3600; }
  LONG GetDays() const { return static_cast<LONG>(m_span); }
  LONG GetHours() const;
  LONG GetMinutes() const;
  LONG GetSeconds() const;
  operator double() const { return m_span; }

  COleDateTimeSpan operator+(const COleDateTimeSpan& s) const { return COleDateTimeSpan(m_span + s.m_span); }
  COleDateTimeSpan operator-(const COleDateTimeSpan& s) const { return COleDateTimeSpan(m_span - s.m_span); }
  COleDateTimeSpan operator-() const { return COleDateTimeSpan(-m_span); }
  bool operator==(const COleDateTimeSpan& s) const { return m_span == s.m_span; }
  bool operator<(const COleDateTimeSpan& s) const { return m_span < s.m_span; }
  bool operator>(const COleDateTimeSpan& s) const { return m_span > s.m_span; }

  double m_span = 0;
  DateTimeSpanStatus m_status = valid;
};

class ULM_EXPORT COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  COleDateTime(DATE dtSrc) : m_dt(dtSrc) {}
  COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
  }
  // A time value in local time.
  COleDateTime(__time64_t timeSrc) { *this = timeSrc; }
  COleDateTime(const CTime& timeSrc) { *this = timeSrc.GetTime(); }
  COleDateTime(const SYSTEMTIME& st) {
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  }
  COleDateTime& operator=(__time64_t timeSrc);
  COleDateTime& operator=(DATE dtSrc) {
    m_dt = dtSrc;
    m_status = valid;
    return *this;
  }

  static COleDateTime GetCurrentTime();

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  operator DATE() const { return m_dt; }

  // 0 when the value was set, 1 (the status turns invalid) when a part is out of range.
  int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
  int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

  // The parts; -1 when the value is not valid.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  int GetDayOfYear() const;  // 1 = 1 January
  bool GetAsSystemTime(SYSTEMTIME& st) const;
  // The same moment as a time value read in local time; false when not valid.
  bool GetAsTime(__time64_t& t) const;

  // strftime codes ("%d.%m.%Y %H:%M", "%#d" without leading zeros). Without a format: the date
  // ("dd.mm.yyyy"), then the time ("HH:MM:SS") unless it is midnight. Invalid: "Invalid DateTime";
  // null: empty.
  CString Format(const char* pFormat) const;
  CString Format(DWORD dwFlags = 0, DWORD lcid = 0) const;
  // Reads "dd.mm.yyyy", "yyyy-mm-dd", "dd/mm/yyyy", optionally followed by "hh:mm" or "hh:mm:ss",
  // or a time alone. FALSE (and the status invalid) for any other text.
  bool ParseDateTime(const char* lpszDate, DWORD dwFlags = 0, DWORD lcid = 0);

  COleDateTime operator+(const COleDateTimeSpan& s) const;
  COleDateTime operator-(const COleDateTimeSpan& s) const;
  COleDateTimeSpan operator-(const COleDateTime& d) const;
  COleDateTime& operator+=(const COleDateTimeSpan& s) { return *this = *this + s; }
  COleDateTime& operator-=(const COleDateTimeSpan& s) { return *this = *this - s; }
  bool operator==(const COleDateTime& d) const { return m_status == d.m_status && m_dt == d.m_dt; }
  bool operator!=(const COleDateTime& d) const { return !(*this == d); }
  bool operator<(const COleDateTime& d) const;
  bool operator>(const COleDateTime& d) const { return d < *this; }
  bool operator<=(const COleDateTime& d) const { return !(d < *this); }
  bool operator>=(const COleDateTime& d) const { return !(*this < d); }

  DATE m_dt = 0;
  DateTimeStatus m_status = valid;

 private:
  bool GetTm(struct tm& t) const;
};
