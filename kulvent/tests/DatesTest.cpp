// Date functions against Python's calendar and time-zone database, and their rules by example.
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>

#include "kulvent/Dates.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

using namespace ulm::testing;

namespace {

// Every day of 1971-2100 in a zone: date, epoch of its local midnight, day of the year, hours long.
const char* kDays = R"(
import sys, datetime, zoneinfo
z = zoneinfo.ZoneInfo(sys.argv[1])
d = datetime.date(1971, 1, 1)
while d.year <= 2100:
    a = datetime.datetime(d.year, d.month, d.day, tzinfo=z)
    n = d + datetime.timedelta(days=1)
    b = datetime.datetime(n.year, n.month, n.day, tzinfo=z)
    print(d.year, d.month, d.day, int(a.timestamp()), d.timetuple().tm_yday, (int(b.timestamp()) - int(a.timestamp())) // 3600)
    d = n
)";

// One output line of the script. The fields are extracted in the order it prints them, so the two
// must change together.
struct Day {
  int y, m, d;
  long long epoch;
  // The length is 24 except on days when the clock changes, where it is 23 or 25.
  int yday, hours;
};

class Dates : public TempFolderTest {
 protected:
  void Zone(const char* tz) {
    // The old setting is released before the new one is built; plain assignment would destroy the
    // old one last, after the new value is in place.
    m_tz.reset();
    m_tz = std::make_unique<ScopedEnvironment>("TZ", tz);
    // The C library keeps the zone it has read, so it must be told to read TZ again.
    tzset();
  }
  // The zone is put back before the base class cleans up, so that later tests do not inherit it.
  void TearDown() override {
    m_tz.reset();
    tzset();
    TempFolderTest::TearDown();
  }
  // A failed run is recorded but does not stop here; the caller's count of days catches short or
  // missing output.
  std::vector<Day> PythonDays(const char* tz) {
    std::string script = m_folder.File("days.py");
    FILE* f = fopen(script.c_str(), "w");
    fputs(kDays, f);
    fclose(f);
    ProgramResult r = RunProgram("python3", {script, tz}, "", 120);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<Day> days;
    std::istringstream in(r.output);
    Day d;
    while (in >> d.y >> d.m >> d.d >> d.epoch >> d.yday >> d.hours) days.push_back(d);
    return days;
  }
  // Builds local time, so its meaning depends on the zone set by Zone beforehand.
  static CTime At(int y, int m, int d, int h = 0, int min = 0) { return CTime(y, m, d, h, min, 0); }
  std::unique_ptr<ScopedEnvironment> m_tz;
};

}  // namespace

TEST_F(Dates, EveryDayAgreesWithPythonInTwoZones) {
  for (const char* tz : {"Europe/Moscow", "America/New_York"}) {
    SCOPED_TRACE(tz);
    std::vector<Day> days = PythonDays(tz);
    Zone(tz);
    // 130 years of 365 days make 47450, plus 32 leap days from 1972 to 2096; 2100 is not a leap
    // year.
    ASSERT_EQ(days.size(), 47482u);
    CTime first = CTime(days[0].epoch);
    int failures = 0;
    // Stops after five bad days, so that one broken rule does not flood the report.
    for (size_t i = 0; i < days.size() && failures < 5; ++i) {
      const Day& d = days[i];
      CString text;
      text.Format("%d.%d.%d", d.d, d.m, d.y);
      CTime t;
      bool ok = sr2dt(text, t) == 0 && t.GetTime() == d.epoch;
      CString shown;
      shown.Format("%02d.%02d.%d", d.d, d.m, d.y);
      ok = ok && dt2sr(t) == shown && trday(t) == d.yday;
      ok = ok && NumDay2Date(d.yday, d.y).GetTime() == d.epoch;
      // Twelve hours and 59 seconds into the day, Midnight must still go back to the day's own
      // start.
      ok = ok && Midnight(CTime(d.epoch + 3600 * 12 + 59)).GetTime() == d.epoch;
      if (i + 1 < days.size()) ok = ok && NextD(t).GetTime() == days[i + 1].epoch;
      if (i > 0) ok = ok && PrevD(t).GetTime() == days[i - 1].epoch;
      // disdat counts both end days: the first day against itself gives 1, the next gives 2, and
      // swapped arguments give -2. The same day stays 1 in either order, hence the special case
      // for i = 0.
      ok = ok && disdat(first, t) == (int)i + 1 && disdat(t, first) == (i ? -(int)i - 1 : 1);
      // Hours: one step per local clock hour, a repeated hour skipped, a missing hour jumped.
      if (d.hours != 24 && i + 1 < days.size()) {
        int steps = 0;
        // The limit of 30 ends the loop if NextHour ever stops advancing.
        for (CTime h = t; h.GetTime() < days[i + 1].epoch && steps < 30; h = NextHour(h)) ++steps;
        // A 23-hour day takes 23 steps. A 25-hour day takes 24, because the repeated hour is
        // passed in one step.
        ok = ok && steps == 23 + (d.hours == 25 ? 1 : 0);
        int back = 0;
        for (CTime h = CTime(days[i + 1].epoch); h.GetTime() > d.epoch && back < 30; h = PrevHour(h)) ++back;
        ok = ok && back >= 23 && back <= 25;
      }
      if (!ok) {
        ++failures;
        ADD_FAILURE() << "day " << text.GetString();
      }
    }
  }
}

TEST_F(Dates, ReadingDatesAndPeriods) {
  Zone("Europe/Moscow");
  // The kind selects the form read: 1 and 2 day, month and year, 3 month and year, 4 a year, 5 a
  // ten-day period with its month. Kind 7 is refused. In these cases -13 marks text that does not
  // fit and -23 a year that is not accepted, such as 1950. A 29 February 2011 rolls over to 1
  // March instead of failing.
  struct Case {
    const char* text;
    int kind;
    int result;
    int y, m, d;
  } cases[] = {
      {"1.2.11", 1, 0, 2011, 2, 1},   {" 1.2.50 ", 1, -23, 0, 0, 0}, {"29.02.2011", 2, 0, 2011, 3, 1},
      {"1.13.2011", 1, -13, 0, 0, 0}, {"12.2011", 1, -13, 0, 0, 0},  {"", 1, -13, 0, 0, 0},
      {"0.1.2011", 1, -13, 0, 0, 0},  {"1.1.-5", 1, -13, 0, 0, 0},   {"1.1.2200", 1, 0, 2200, 1, 1},
      {"03.2011", 3, 0, 2011, 3, 1},  {"13.2011", 3, -13, 0, 0, 0},  {"2011", 3, -13, 0, 0, 0},
      {"2011", 4, 0, 2011, 1, 1},     {"11", 4, 0, 2011, 1, 1},      {"1950", 4, -23, 0, 0, 0},
      {"2011.5", 4, 0, 2011, 1, 1},   {"2011", 7, -13, 0, 0, 0},     {"2д 03.2011", 5, 0, 2011, 3, 11},
      {"4д 03.2011", 5, -13, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // An arbitrary start value shows that a refused text leaves the output untouched.
    CTime out(12345);
    EXPECT_EQ(sr2dtDMY(c.text, out, (unsigned char)c.kind), c.result);
    if (c.result == 0)
      EXPECT_EQ(out, At(c.y, c.m, c.d));
    else
      EXPECT_EQ(out.GetTime(), 12345);
  }
  // 1900 divides by 4 but is no leap year, as centuries must divide by 400; 2000 does.
  EXPECT_EQ(DayinMonth(2, 1900), 28);
  EXPECT_EQ(DayinMonth(2, 2000), 29);
  EXPECT_EQ(DayinMonth(13, 2000), -13);
  EXPECT_EQ(DayinMonth(1, 0), -13);
  // 2011 has 365 days, so day 366 gives time 0 instead of running into 2012.
  EXPECT_EQ(NumDay2Date(366, 2011).GetTime(), 0);
  EXPECT_EQ(NumDay2Date(60, 2012), At(2012, 2, 29));
}

TEST_F(Dates, StepsAndDistances) {
  Zone("Europe/Moscow");
  CTime t = At(2011, 5, 10, 14, 30);
  // Late in the evening Midnight gives the coming midnight, unlike at noon.
  EXPECT_EQ(Midnight(At(2011, 5, 10, 23, 30)), At(2011, 5, 11));
  // IntDate counts the start as day 1, so 3 lands two days on. For -1, 0 and 1 the time comes back
  // unchanged, including 14:30.
  EXPECT_EQ(IntDate(t, 3), At(2011, 5, 12));
  EXPECT_EQ(IntDate(t, -3), At(2011, 5, 8));
  for (int n : {-1, 0, 1}) EXPECT_EQ(IntDate(t, n), t);
  // IntDMY counts steps, not days including the start: -3 goes back three full days and drops the
  // time of day.
  EXPECT_EQ(IntDMY(t, -3, 2), At(2011, 5, 7));
  EXPECT_EQ(IntDMY(t, -13, 3), At(2010, 4, 1));
  EXPECT_EQ(IntDMY(t, 2, 4), At(2013, 5, 1));
  EXPECT_EQ(IntMonth(At(2011, 12, 5), 1), At(2012, 1, 1));
  EXPECT_EQ(IntMonth(t, 0), t);
  // 2013 has no 29 February, so the year's step ends on 1 March.
  EXPECT_EQ(NextDMY(At(2012, 2, 29), 4), At(2013, 3, 1));
  EXPECT_EQ(PrevDMY(t, 3), At(2011, 4, 1));
  EXPECT_EQ(NextDMY(t, 9), t);
  EXPECT_EQ(disdat(At(2010, 12, 31), At(2011, 1, 1)), 2);
  EXPECT_EQ(disdat(At(2011, 1, 1), At(2010, 12, 31)), -2);
  EXPECT_EQ(disdat(t, At(2011, 5, 10)), 1);
  // Months and years count both ends: November to February is 4, and 2010 to 2011 is 2. Minutes
  // are plain elapsed time, one day of 1440 plus 135.
  EXPECT_EQ(disdatTT(At(2010, 11, 5), At(2011, 2, 1), 3), 4);
  EXPECT_EQ(disdatTT(At(2010, 11, 5), At(2011, 2, 1), 4), 2);
  EXPECT_EQ(disdatTT(At(2011, 5, 10, 10, 0), At(2011, 5, 11, 12, 15), 6), 1440 + 135);
  // Minutes backwards are the same distance negated.
  EXPECT_EQ(disdatTT(At(2011, 5, 11, 12, 15), At(2011, 5, 10, 10, 0), 6), -(1440 + 135));
  EXPECT_EQ(disdatTT(t, t, 8), 0);
  // Ten-day periods start on the 1st, 11th and 21st, whichever function steps them.
  EXPECT_EQ(NextDMY(At(2011, 5, 15), 5), At(2011, 5, 21));
  EXPECT_EQ(NextDMY(At(2011, 12, 21), 5), At(2012, 1, 1));
  EXPECT_EQ(PrevDMY(At(2011, 1, 1), 5), At(2010, 12, 21));
  // Four periods on from 11 May: 21 May, 1 June, 11 June, 21 June. The distance below gives 5,
  // since it counts the starting period too.
  EXPECT_EQ(IntDMY(At(2011, 5, 11), 4, 5), At(2011, 6, 21));
  EXPECT_EQ(IntDMY(At(2011, 5, 11), -4, 5), At(2011, 4, 1));
  EXPECT_EQ(disdatTT(At(2011, 5, 11), At(2011, 6, 21), 5), 5);
  EXPECT_EQ(disdatTT(At(2011, 5, 11), At(2011, 5, 11), 5), 1);
  // Hours across the summer-time changes of 2010: 2 o'clock is missing in March, repeated in October.
  EXPECT_EQ(NextHour(At(2010, 3, 28, 1)).GetTime(), At(2010, 3, 28, 1).GetTime() + 3600);
  EXPECT_EQ(NextHour(At(2010, 3, 28, 1)).GetHour(), 3);
  CTime h2 = NextHour(At(2010, 10, 31, 1));
  EXPECT_EQ(h2.GetHour(), 2);
  EXPECT_EQ(NextHour(h2).GetHour(), 3);
  // Two real hours pass between the first 2 o'clock and 3 o'clock, because the second 2 o'clock is
  // skipped.
  EXPECT_EQ(NextHour(h2).GetTime() - h2.GetTime(), 7200);
  EXPECT_EQ(PrevHour(At(2010, 10, 31, 3)).GetTime(), At(2010, 10, 31, 3).GetTime() - 3600);
  // Back across the missing hour: 1 o'clock, not 3 o'clock again.
  EXPECT_EQ(PrevHour(At(2010, 3, 28, 3)), At(2010, 3, 28, 1));
  // Years beyond 2037 and the 32-bit end are ordinary dates.
  EXPECT_EQ(dt2sr(IntDMY(At(2037, 12, 31), 40, 2)), "09.02.2038");
}
