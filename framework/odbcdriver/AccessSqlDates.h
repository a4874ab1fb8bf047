// Date and time values as the driver keeps them: the text 'yyyy-mm-dd hh:mm:ss' in the database,
// the Access day number (days since 1899-12-30, the time as the fraction) in calculations.
#pragma once

#include <string>
#include <string_view>

namespace ulmjet {

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
};

// Reads a date and/or time written as the system writes them: "yyyy-mm-dd[ hh:mm[:ss]]" (also with
// 'T' or '/' separators), "m/d/yyyy[ time]" (Access #dates#), "d.m.yyyy[ time]" and a time alone
// "hh:mm[:ss][ AM|PM]" (which gives the day 1899-12-30). Two-digit years 0-29 are 2000-2029, 30-99
// are 1930-1999. Returns false for anything else or an impossible date.
bool ParseDateText(std::string_view text, DateParts& out);

// 'yyyy-mm-dd hh:mm:ss'.
std::string FormatDateText(const DateParts& d);

// Access day number of a date and back (the fraction holds the time; before 1899-12-30 the
// fraction still counts forward from midnight, as Access does).
double DateToSerial(const DateParts& d);
// Whether a day number lies in the years 100 to 9999, the dates Access knows.
bool SerialInRange(double serial);
DateParts SerialToDate(double serial);

// Days from 1970-01-01 of a civil date (any month and day overflow is carried) and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d);
void CivilFromDays(long long z, int& y, int& m, int& d);
int DaysInMonth(int year, int month);

}  // namespace ulmjet
