// Date texts and Access day numbers.
#include "AccessSqlDates.h"

#include <cmath>
#include <cstdio>

namespace ulmjet {

namespace {

// Converts between date text, broken-down dates and day numbers. ParseDateText picks a layout from
// the first number's digit count and the separator, checks the date, hands a trailing time to
// ReadTime and fills its output once the whole text is accepted. DateToSerial and SerialToDate go
// through a count of days from 1970-01-01, made by DaysFromCivil and CivilFromDays, and shift it
// by this constant. No state is kept between calls.
constexpr long long kSerialEpochDays = -25569;  // 1899-12-30 counted from 1970-01-01

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads an unsigned decimal number of at most maxDigits digits at text[pos].
bool ReadNumber(std::string_view t, size_t& pos, int maxDigits, int& value, int* digits = nullptr) {
  size_t start = pos;
  value = 0;
  while (pos < t.size() && IsDigit(t[pos]) && int(pos - start) < maxDigits)
    value = value * 10 + (t[pos++] - '0');
  if (digits) *digits = int(pos - start);
  return pos > start;
}

void SkipSpaces(std::string_view t, size_t& pos) {
  while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t')) ++pos;
}

// Goes by the digits written, not the value: "29" becomes 2029 and "30" becomes 1930, while "0029"
// stays 29 and then fails ValidDate.
int WidenYear(int year, int digits) {
  if (digits <= 2) return year < 30 ? 2000 + year : 1900 + year;
  return year;
}

bool ValidDate(int y, int m, int d) {
  return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

// Reads "hh:mm[:ss[.fff]][ AM|PM]" at pos.
bool ReadTime(std::string_view t, size_t& pos, DateParts& out) {
  int h, mi, s = 0;
  if (!ReadNumber(t, pos, 2, h) || pos >= t.size() || t[pos] != ':') return false;
  ++pos;
  if (!ReadNumber(t, pos, 2, mi)) return false;
  if (pos < t.size() && t[pos] == ':') {
    ++pos;
    if (!ReadNumber(t, pos, 2, s)) return false;
    if (pos < t.size() && t[pos] == '.') {
      ++pos;
      while (pos < t.size() && IsDigit(t[pos])) ++pos;
    }
  }
  SkipSpaces(t, pos);
  if (pos + 1 < t.size() && (t[pos + 1] == 'M' || t[pos + 1] == 'm')) {
    char c = t[pos];
    if (c == 'A' || c == 'a' || c == 'P' || c == 'p') {
      if (h < 1 || h > 12) return false;
      // 12 AM is hour 0 and 12 PM stays 12; 1 PM becomes 13.
      if (c == 'A' || c == 'a')
        h = h == 12 ? 0 : h;
      else
        h = h == 12 ? 12 : h + 12;
      pos += 2;
    }
  }
  if (h > 23 || mi > 59 || s > 59) return false;
  out.hour = h;
  out.minute = mi;
  out.second = s;
  return true;
}

}  // namespace

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
  return kDays[(month - 1) % 12];
}

long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Counts years from March, so a leap day falls at the end of the year; January and February
  // belong to the year before. For 1970-01-01 y is 1969, era 4, yoe 369 and doy 306, which makes
  // 719468 and so a result of 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (long long)doe - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  // Division truncates toward zero, so negative day counts are shifted first to get the era
  // rounded down.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yoe + era * 400 + (m <= 2));
}

bool ParseDateText(std::string_view text, DateParts& out) {
  size_t pos = 0;
  SkipSpaces(text, pos);
  size_t end = text.size();
  while (end > pos && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  std::string_view t = text.substr(0, end);
  DateParts r;
  // A time alone.
  size_t probe = pos;
  int dummy;
  // Looks ahead with probe so that pos still stands at the start for either reading. The date
  // stays at the DateParts default, which is day number 0.
  if (ReadNumber(t, probe, 2, dummy) && probe < t.size() && t[probe] == ':') {
    if (!ReadTime(t, pos, r) || pos != t.size()) return false;
    out = r;
    return true;
  }
  int a, b, c, da, db, dc;
  if (!ReadNumber(t, pos, 4, a, &da) || pos >= t.size()) return false;
  char sep = t[pos];
  if (sep != '-' && sep != '/' && sep != '.') return false;
  ++pos;
  if (!ReadNumber(t, pos, 2, b, &db) || pos >= t.size() || t[pos] != sep) return false;
  ++pos;
  if (!ReadNumber(t, pos, 4, c, &dc)) return false;
  // "2024-01-05" has four leading digits and is read year first, "5.1.2024" day first, "1/5/2024"
  // month first. A dash after a shorter number also means month first.
  if (da == 4) {  // year first
    r.year = a, r.month = b, r.day = c;
    if (dc > 2) return false;
  } else if (sep == '.') {  // day.month.year
    r.day = a, r.month = b, r.year = WidenYear(c, dc);
  } else {  // month/day/year
    r.month = a, r.day = b, r.year = WidenYear(c, dc);
  }
  if (!ValidDate(r.year, r.month, r.day)) return false;
  // Trailing blanks were cut off above, so whatever is left here must be a separator and a
  // complete time.
  if (pos < t.size()) {
    if (t[pos] != ' ' && t[pos] != 'T' && t[pos] != '\t') return false;
    ++pos;
    SkipSpaces(t, pos);
    if (!ReadTime(t, pos, r) || pos != t.size()) return false;
  }
  out = r;
  return true;
}

std::string FormatDateText(const DateParts& d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                d.second);
  return buf;
}

double DateToSerial(const DateParts& d) {
  long long days = DaysFromCivil(d.year, unsigned(d.month), unsigned(d.day)) - kSerialEpochDays;
  double frac = (d.hour * 3600 + d.minute * 60 + d.second) / 86400.0;
  // Before day 0 the time is subtracted: 06:00 on 1899-12-29 is day -1 with fraction 0.25, giving
  // -1.25.
  return days >= 0 ? double(days) + frac : double(days) - frac;
}

bool SerialInRange(double serial) {
  // The upper bound is exclusive so that times during 9999-12-31, day 2958465, still pass.
  return serial >= -657434.0 && serial < 2958466.0;
}

DateParts SerialToDate(double serial) {
  DateParts r;
  // Truncating toward zero undoes DateToSerial's sign rule: -1.25 splits into day -1 and 0.25,
  // which is 06:00.
  double whole = std::trunc(serial);
  double frac = std::fabs(serial - whole);
  long long secs = std::llround(frac * 86400.0);
  long long days = (long long)whole;
  if (secs >= 86400) {  // rounding carried into the next day
    secs -= 86400;
    days += serial >= 0 ? 1 : -1;
  }
  CivilFromDays(days + kSerialEpochDays, r.year, r.month, r.day);
  r.hour = int(secs / 3600);
  r.minute = int(secs / 60 % 60);
  r.second = int(secs % 60);
  return r;
}

}  // namespace ulmjet
