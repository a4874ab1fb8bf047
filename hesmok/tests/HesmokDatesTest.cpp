// Dates between the bases, the parameter dialogs and the documents: a stamp of a base shown in a
// format, a date of a control made the value of a query parameter.
#include <gtest/gtest.h>

#include "core/COleDateTime.h"
#include "hesmok/ClassReports.h"
#include "hesmok/DialVar.h"

TEST(HesmokDatesTest, AStampOfABaseInAFormat) {
  struct Case {
    const char* stamp;
    const char* format;
    const char* shown;
  };
  const Case cases[] = {
      {"2024-03-07 09:45:31", "%d.%m.%Y %H:%M", "07.03.2024 09:45"},
      {"2024-03-07 09:45:31", "%S", "00"},                   // seconds are not read
      {"2024-03-07", "%d.%m.%Y %H:%M", "07.03.2024 00:00"},  // no time part: midnight
      {"2024-12-31 23:05", "%Y %m %d %H %M", "2024 12 31 23 05"},
      {"", "%d.%m.%Y", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDbDate(c.stamp, c.format), c.shown) << c.stamp << " " << c.format;
}

TEST(HesmokDatesTest, TheFieldsAControlsFormatNames) {
  const COleDateTime time(2024, 3, 7, 9, 45, 31);
  struct Case {
    const char* format;
    int year, month, day, hour, minute, second;
  };
  const Case cases[] = {
      {"dd.MM.yyyy HH:mm:ss", 2024, 3, 7, 9, 45, 31},
      {"dd.MM.yyyy", 2024, 3, 7, 0, 0, 0},  // a date alone: midnight
      {"yyyy", 2024, 1, 1, 0, 0, 0},        // the year alone: the first of January
      {"MM.yyyy HH", 2024, 3, 1, 9, 0, 0},
      {"dd.MM.yyyy mm", 2024, 3, 7, 0, 45, 0},  // each field by itself
  };
  for (const Case& c : cases) {
    TIMESTAMP_STRUCT stamp;
    stamp.fraction = 99;
    const COleDateTime got = DateToTimestamp(time, c.format, &stamp);
    EXPECT_EQ(got, COleDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second)) << c.format;
    EXPECT_EQ(stamp.year, c.year) << c.format;
    EXPECT_EQ(stamp.month, c.month) << c.format;
    EXPECT_EQ(stamp.day, c.day) << c.format;
    EXPECT_EQ(stamp.hour, c.hour) << c.format;
    EXPECT_EQ(stamp.minute, c.minute) << c.format;
    EXPECT_EQ(stamp.second, c.second) << c.format;
    EXPECT_EQ(stamp.fraction, 0u) << c.format;
  }
}

// A value handed over (saved by the person, or carried) is the text its picker showed: the stamp the
// query takes reads each field where the format puts it.
TEST(HesmokDatesTest, AHandedOverDateIsReadByItsFormat) {
  struct Case {
    const char* text;
    const char* format;
    int year, month, day, hour, minute;
  };
  const Case cases[] = {
      {"05.03.2012", "dd.MM.yyyy", 2012, 3, 5, 0, 0},
      {"05.03.12", "dd.MM.yy", 2012, 3, 5, 0, 0},
      {"05.03.50", "dd.MM.yy", 1950, 3, 5, 0, 0},
      {"03.2024", "MM.yyyy", 2024, 3, 1, 0, 0},  // a month: its first day
      {"2024-03-05 14:30", "yyyy-MM-dd HH:mm", 2024, 3, 5, 14, 30},
      {"05.03.2012", "", 2012, 3, 5, 0, 0},
  };
  for (const Case& c : cases) {
    const TIMESTAMP_STRUCT r = CDialVar::ParseDateRecord(c.text, c.format);
    EXPECT_EQ(r.year, c.year) << c.text << " " << c.format;
    EXPECT_EQ(r.month, c.month) << c.text << " " << c.format;
    EXPECT_EQ(r.day, c.day) << c.text << " " << c.format;
    EXPECT_EQ(r.hour, c.hour) << c.text << " " << c.format;
    EXPECT_EQ(r.minute, c.minute) << c.text << " " << c.format;
  }
}
