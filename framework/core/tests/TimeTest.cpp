// Times: local time and daylight saving from the zone database, formatting, spans, and the
// database layer's dates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/core.h"

namespace {

// Sets the process time zone for one test and puts the old one back.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    const char* old = std::getenv("TZ");
    // Keeps an unset TZ apart from an empty one, so that the destructor can remove the variable
    // again. The value is copied because setenv may invalidate the pointer that getenv returned.
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    // The C library takes over a changed TZ when tzset runs, so both the constructor and the
    // destructor call it after touching the variable.
    tzset();
  }
  ~ZoneScope() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_;
  std::string old_;
};

TEST(CTimeTest, LocalTimeFollowsHistoricalDaylightSaving) {
  ZoneScope zone("Europe/Moscow");
  struct Case {
    int y, mo, d, h, mi, s;
    __time64_t utc;
  };
  // The same local noon is 08:00 UTC in July 2010 and 09:00 UTC in January 2010, so no fixed
  // offset could satisfy both rows.
  const Case cases[] = {
      {2010, 7, 1, 12, 0, 0, 1277971200},    // summer time then, UTC+4
      {2010, 1, 1, 12, 0, 0, 1262336400},    // winter time, UTC+3
      {2013, 1, 1, 12, 0, 0, 1357027200},    // the years of permanent UTC+4
      {2010, 3, 28, 1, 59, 59, 1269730799},  // the last second before the clocks went forward
  };
  for (const Case& c : cases) {
    CTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(t.GetTime(), c.utc) << c.y << "-" << c.mo;
    EXPECT_EQ(t.GetHour(), c.h);
    EXPECT_EQ(t.GetDay(), c.d);
  }
  CTime before(2010, 3, 28, 1, 59, 59);
  // The span is added to the count of UTC seconds, so one second later the local clock shows
  // 03:00:00.
  CTime after = before + CTimeSpan(0, 0, 0, 1);
  EXPECT_EQ(after.GetHour(), 3);  // 02:00 did not exist that night
  EXPECT_EQ(after.Format("%H:%M:%S"), "03:00:00");
  // In winter 2010 a day from noon to noon is 24 hours, across the spring change 23.
  EXPECT_EQ((CTime(2010, 3, 28, 12, 0, 0) - CTime(2010, 3, 27, 12, 0, 0)).GetTotalHours(), 23);
  // Month 13 and hour 24 give -1 instead of rolling over into the next year or day.
  EXPECT_EQ(CTime(2010, 13, 1, 0, 0, 0).GetTime(), -1);
  EXPECT_EQ(CTime(2010, 1, 1, 24, 0, 0).GetTime(), -1);
}

TEST(CTimeTest, FormatPartsAndSpans) {
  ZoneScope zone("Europe/Moscow");
  CTime t(2010, 7, 1, 9, 5, 3);
  EXPECT_EQ(t.GetYear(), 2010);
  EXPECT_EQ(t.GetMonth(), 7);
  EXPECT_EQ(t.GetMinute(), 5);
  EXPECT_EQ(t.GetSecond(), 3);
  EXPECT_EQ(t.GetDayOfWeek(), 5);  // Thursday; 1 is Sunday
  // The first six months of 2010 have 181 days, so 1 July is day 182.
  EXPECT_EQ(t.GetDayOfYear(), 182);
  struct Case {
    const char* format;
    const char* text;
  };
  // The "#" flag drops the leading zero: the day 01 becomes 1 and the hour 09 becomes 9. "%y%j"
  // joins the two-digit year 10 and the day of the year 182.
  const Case cases[] = {
      {"%d.%m.%Y", "01.07.2010"}, {"%#d.%#m.%Y %#H:%M", "1.7.2010 9:05"}, {"%H:%M:%S", "09:05:03"},
      {"%y%j", "10182"},          {"100%% %A", "100% Thursday"},          {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(t.Format(c.format), c.text) << c.format;
  // Moscow was at UTC+4 that summer, so 09:05 local time is 05:05.
  EXPECT_EQ(t.FormatGmt("%H:%M"), "05:05");

  // The span is 2 days, 1 hour, 1 minute and 1 second. GetHours, GetMinutes and GetSeconds give
  // what is left over after the larger units, while the total is 172800 + 3661 seconds.
  CTimeSpan s = CTime(2010, 7, 3, 10, 6, 4) - t;
  EXPECT_EQ(s.GetDays(), 2);
  EXPECT_EQ(s.GetHours(), 1);
  EXPECT_EQ(s.GetMinutes(), 1);
  EXPECT_EQ(s.GetSeconds(), 1);
  EXPECT_EQ(s.GetTotalSeconds(), 2 * 86400 + 3661);
  EXPECT_EQ(s.Format("%D %H:%M:%S"), "2 01:01:01");
  EXPECT_TRUE(t < t + s);
  EXPECT_EQ(t + s - s, t);
  CTime now = CTime::GetCurrentTime();
  EXPECT_GT(now.GetYear(), 2020);
}

TEST(COleDateTimeTest, SerialDaysPartsAndInvalidDates) {
  struct Case {
    int y, mo, d, h, mi, s;
    double value;
  };
  // The whole part counts days from 30.12.1899 and the fraction is the time of day, so 36526.25 is
  // 06:00 on 1.1.2000. Each row is checked in both directions, from parts to number and back.
  const Case cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0},     {1900, 1, 1, 0, 0, 0, 2.0},
      {2024, 2, 29, 12, 0, 0, 45351.5}, {2000, 1, 1, 6, 0, 0, 36526.25},
      {1800, 1, 1, 0, 0, 0, -36522.0},  {1899, 12, 29, 6, 0, 0, -1.25},  // before the base the time is added
  };
  for (const Case& c : cases) {
    COleDateTime dt(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_DOUBLE_EQ(dt.m_dt, c.value) << c.y;
    COleDateTime back(c.value);
    EXPECT_EQ(back.GetYear(), c.y);
    EXPECT_EQ(back.GetMonth(), c.mo);
    EXPECT_EQ(back.GetDay(), c.d);
    EXPECT_EQ(back.GetHour(), c.h);
  }
  EXPECT_EQ(COleDateTime(2024, 2, 29, 0, 0, 0).GetDayOfWeek(), 5);  // Thursday
  COleDateTime bad;
  // 2023 is not a leap year. SetDate reports the failure by returning 1 and marks the object
  // invalid; from then on the year reads as -1 and Format gives a fixed text.
  EXPECT_EQ(bad.SetDate(2023, 2, 29), 1);
  EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(bad.GetYear(), -1);
  EXPECT_EQ(bad.Format("%Y"), "Invalid DateTime");
  // The last second of a day is the fraction 86399/86400, which a double cannot hold exactly, so
  // the parts must come back right from a slightly inexact value.
  COleDateTime late(2010, 1, 1, 23, 59, 59);
  EXPECT_EQ(late.GetSecond(), 59);  // no rounding into the next day
  EXPECT_EQ(late.GetDay(), 1);
}

TEST(COleDateTimeTest, ParseFormatAndArithmetic) {
  struct Case {
    const char* text;
    bool ok;
    const char* formatted;
  };
  // Dots and slashes mean day first, dashes mean year first, and the short year 21 becomes 2021. A
  // time alone falls on the base date. Spaces around the text are accepted, but a trailing letter,
  // a day the month does not have, hour 25 and an empty text are refused.
  const Case cases[] = {
      {"05.03.2021", true, "05.03.2021 00:00:00"},
      {"2021-03-05", true, "05.03.2021 00:00:00"},
      {"2021-03-05 14:07", true, "05.03.2021 14:07:00"},
      {" 5.3.2021 14:07:09 ", true, "05.03.2021 14:07:09"},
      {"05/03/21", true, "05.03.2021 00:00:00"},
      {"14:30", true, "30.12.1899 14:30:00"},
      {"31.02.2021", false, ""},
      {"2021-03-05 25:00", false, ""},
      {"not a date", false, ""},
      {"05.03.2021x", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    COleDateTime dt;
    EXPECT_EQ(dt.ParseDateTime(c.text), c.ok) << c.text;
    if (c.ok)
      EXPECT_EQ(dt.Format("%d.%m.%Y %H:%M:%S"), c.formatted) << c.text;
    else
      EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid) << c.text;
  }
  COleDateTime d(2021, 3, 5, 14, 7, 0);
  EXPECT_EQ(d.Format(), "05.03.2021 14:07:00");
  // Without a format the time is left out when it is midnight.
  EXPECT_EQ(COleDateTime(2021, 3, 5, 0, 0, 0).Format(), "05.03.2021");
  EXPECT_EQ(d.Format("%#d.%#m.%Y"), "5.3.2021");
  COleDateTime null;
  null.SetStatus(COleDateTime::null);
  // A null date formats as an empty text, unlike an invalid one.
  EXPECT_EQ(null.Format("%Y"), "");

  // 5 March 14:07 plus 1 day and 10 hours is 7 March 00:07, 34 hours later.
  COleDateTime next = d + COleDateTimeSpan(1, 10, 0, 0);
  EXPECT_EQ(next.Format("%d %H"), "07 00");
  EXPECT_NEAR((next - d).GetTotalHours(), 34.0, 1e-9);
  // Across the base date the negative encoding is handled: 29.12.1899 06:00 plus one day.
  COleDateTime early(1899, 12, 29, 6, 0, 0);
  COleDateTime later = early + COleDateTimeSpan(1, 0, 0, 0);
  // Adding 1 to the stored -1.25 would give -0.25. On a continuous scale the start is -1 + 0.25 =
  // -0.75, and one day later is 0.25.
  EXPECT_DOUBLE_EQ(later.m_dt, 0.25);
  EXPECT_TRUE(early < later);
  EXPECT_TRUE(COleDateTime(1899, 12, 29, 18, 0, 0) > early);  // -1.75 is later than -1.25
  EXPECT_NEAR((later - early).GetTotalDays(), 1.0, 1e-9);
}

TEST(COleDateTimeTest, FromAndToLocalTime) {
  ZoneScope zone("Europe/Moscow");
  CTime t(2010, 7, 1, 12, 30, 0);
  COleDateTime d(t);
  EXPECT_EQ(d.Format("%d.%m.%Y %H:%M"), "01.07.2010 12:30");
  __time64_t back = 0;
  // The date carries no zone and is read as local time, so the way back gives the same UTC seconds
  // only while the zone is unchanged.
  ASSERT_TRUE(d.GetAsTime(back));
  EXPECT_EQ(back, t.GetTime());
  SYSTEMTIME st;
  GetLocalTime(&st);
  EXPECT_GT(st.wYear, 2020);
  ASSERT_TRUE(d.GetAsSystemTime(st));
  EXPECT_EQ(CTime(st), t);
  EXPECT_EQ(COleDateTime::GetCurrentTime().GetStatus(), COleDateTime::valid);
}

}  // namespace
