// The Access functions as queries call them, through the translator on a real SQLite connection.
#include <gtest/gtest.h>

#include <ctime>

#include "DialectSupport.h"

namespace ulmjet::testing {
namespace {

// One row of a test table: the expression to evaluate and the text its single value must come back
// as.
struct Expr {
  // Pasted straight after "SELECT ", so it has to stand without a FROM clause and may not need a
  // table or a parameter.
  const char* access;  // an Access expression
  // Dates are written as yyyy-mm-dd hh:nn:ss and True as -1 or 1 depending on the expression:
  // CBool(5) gives -1, a comparison gives 1.
  const char* expected;
};

// Evaluates each expression with SELECT and compares its text.
void ExpectValues(const std::vector<Expr>& list) {
  // One database serves the whole list; the expressions read no tables, so their order does not
  // matter.
  JetDb db;
  for (const Expr& e : list) {
    Rows r = db.Access(std::string("SELECT ") + e.access);
    // An ASSERT leaves this helper at once, so a wrong row count skips the rest of the list, while
    // a wrong value below is reported and the loop goes on. It also guards the r[0] that follows.
    ASSERT_EQ(r.size(), 1u) << e.access;
    // Both sides go through Comparable, so a change to that helper affects the expected texts as
    // much as the results.
    EXPECT_EQ(Comparable(Rows{Row{r[0][0]}}), Comparable(Rows{Row{e.expected}})) << e.access;
  }
}

// Positions and lengths count characters, not UTF-8 bytes, where a Cyrillic letter takes two:
// 'ПРОВОД' starts at character 6 of 'Трубопровод'. Searches ignore case unless the last argument
// of InStr is 0, which is why 'B' is not found in 'abc' there. Asc and Chr use the Windows-1251
// code page (Я is 223), AscW and ChrW use Unicode (Я is 1071).
TEST(Functions, TextCountsCharactersAndFoldsCyrillic) {
  ULM_SKIP_WHERE_THE_SERVER_DIFFERS();
  ExpectValues({
      {"Len('Узел №5')", "7"},
      {"Left('Магистраль', 4)", "Маги"},
      {"Right('Магистраль', 3)", "аль"},
      {"Right('ab', 5)", "ab"},
      {"Mid('Магистраль', 2, 3)", "аги"},
      {"Mid('Магистраль', 8)", "аль"},
      {"Left$('Магистраль', 2) & Mid$('abc', 2, 1) & UCase$('ж')", "МаbЖ"},
      {"Mid('abc', 10)", ""},
      {"UCase('ёлка Street')", "ЁЛКА STREET"},
      {"LCase('ЁЛКА ЖУК')", "ёлка жук"},
      {"InStr('Трубопровод', 'ПРОВОД')", "6"},
      {"InStr(7, 'Трубопровод', 'о')", "8"},
      {"InStr(1, 'abc', 'B', 0)", "0"},
      {"InStr('abc', '')", "1"},
      {"Trim('  a b  ') & '|'", "a b|"},
      {"LTrim('  a ') & '|'", "a |"},
      {"RTrim('  a ') & '|'", "  a|"},
      {"Space(3) & '|'", "   |"},
      {"String(3, 'жук')", "жжж"},
      {"String(2, 65)", "AA"},
      {"Asc('Я')", "223"},
      {"Chr(192) & Chr(65)", "АA"},
      {"AscW('Я')", "1071"},
      {"ChrW(1105)", "ё"},
      {"Replace('Узел узел', 'УЗЕЛ', 'node')", "node node"},
      {"Nz(Null, 'none')", "none"},
      {"Nz(Null) & '|'", "|"},
      {"Nz(5, 0)", "5"},
      {"Len(Null) Is Null", "1"},
      {"Mid('Узел', 1, 1) = 'у'", "1"},
      {"Mid('Узел', 1, 1) In ('у', 'x')", "1"},
      {"'Б' & 'а' In ('бА') And 'b' Not In ('B')", "0"},
      {"'Б' & 'а' In ('бА')", "1"},
      {"{fn CONCAT('Уз', 'ел')} & {fn LOCATE('е', 'Узел')} & {fn LOCATE('a', 'abca', 2)}", "Узел34"},
      {"{fn UCASE('ж')} & {fn LCASE('Ж')} & {fn DAYOFMONTH('2020-03-15')}", "Жж15"},
      {"UCase('a') > 'B'", "0"},
  });
}

// Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, in CInt as well as Round.
// Int goes down and Fix goes towards zero: -2.5 becomes -3 and -2. Text may carry a decimal comma,
// as '-1,5' does. IsNull(Null) & IsNull(0) joins "-1" and "0", hence "-10".
TEST(Functions, ConversionsAndRounding) {
  ULM_SKIP_WHERE_THE_SERVER_DIFFERS();
  ExpectValues({
      {"Val('  12.5abc')", "12.5"},
      {"Val('1 2 3')", "123"},
      {"Val('abc')", "0"},
      {"Val('&H1F')", "31"},
      {"Str(5)", " 5"},
      {"Str(-2.5)", "-2.5"},
      {"CStr(2.50)", "2.5"},
      {"CStr(1e20)", "1E+20"},
      {"CInt(2.5)", "2"},
      {"CInt(3.5)", "4"},
      {"CInt('-1,5')", "-2"},
      {"CLng('123456')", "123456"},
      {"CByte(255)", "255"},
      {"CDbl('3,25')", "3.25"},
      {"CSng(0.1)", "0.1"},
      {"CBool(5)", "-1"},
      {"CBool('False')", "0"},
      {"CDate('15.03.2020 10:20')", "2020-03-15 10:20:00"},
      {"CDate(43905.5)", "2020-03-15 12:00:00"},
      {"Round(2.5)", "2.0"},
      {"Round(3.5)", "4.0"},
      {"Round(-2.5)", "-2.0"},
      {"Round(0.125, 2)", "0.12"},
      {"Round(1.005, 1)", "1.0"},
      {"Round(7)", "7"},
      {"Int(-2.5)", "-3"},
      {"Fix(-2.5)", "-2"},
      {"Sgn(-0.1)", "-1"},
      {"Abs(-3)", "3"},
      {"Sqr(16)", "4.0"},
      {"Round(Exp(1), 4)", "2.7183"},
      {"Log(1)", "0.0"},
      {"IIf(Null, 1, 2)", "2"},
      {"Switch(1 = 2, 'a', 2 = 2, 'b')", "b"},
      {"IIf(Switch(1 = 2, 'a') Is Null, 1, 0)", "1"},
      {"Choose(2, 'a', 'b', 'c')", "b"},
      {"IIf(Choose(4, 'a', 'b') Is Null, 1, 0)", "1"},
      {"IsNull(Null) & IsNull(0)", "-10"},
      {"7 / 2", "3.5"},
      {"7 \\ 2", "3"},
      {"-7 Mod 3", "-1"},
  });
}

// Day numbers count from 1899-12-30, so 43905 is 2020-03-15. The fraction is a time of day even
// below zero: -1.5 is one day back and then noon, 1899-12-29 12:00, not a day and a half back.
// DateAdd stops at the end of a shorter month, whereas DateSerial carries over: month 13 is next
// January, day 0 the last day of the month before. DateDiff counts boundaries crossed, so 10:59 to
// 11:00 is one hour.
TEST(Functions, DatesFromTextAccessDatesAndDayNumbers) {
  ULM_SKIP_WHERE_THE_SERVER_DIFFERS();
  ExpectValues({
      {"Year('2020-03-15 10:20:30')", "2020"},
      {"Month(#3/15/2020#)", "3"},
      {"Day(43905)", "15"},
      {"Hour('10:20:30')", "10"},
      {"Minute('2020-03-15 10:20:30')", "20"},
      {"Second('2020-03-15 10:20:30')", "30"},
      {"Weekday(#3/15/2020#)", "1"},
      {"Weekday(#3/15/2020#, 2)", "7"},
      {"DateValue('15.03.2020 10:20')", "2020-03-15 00:00:00"},
      {"TimeValue('2020-03-15 10:20:30')", "1899-12-30 10:20:30"},
      {"DateSerial(2020, 13, 1)", "2021-01-01 00:00:00"},
      {"DateSerial(2020, 3, 0)", "2020-02-29 00:00:00"},
      {"DateSerial(99, 1, 1)", "1999-01-01 00:00:00"},
      {"DateAdd('m', 1, #1/31/2020#)", "2020-02-29 00:00:00"},
      {"DateAdd('yyyy', -1, #2/29/2020#)", "2019-02-28 00:00:00"},
      {"DateAdd('h', 25, '2020-03-15 10:00:00')", "2020-03-16 11:00:00"},
      {"DateAdd('d', -1, #3/1/2020#)", "2020-02-29 00:00:00"},
      // A written date moves by days and gives the days between two dates.
      {"#2/28/2020# + 1", "2020-02-29 00:00:00"},
      {"1.5 + #2/28/2020#", "2020-02-29 12:00:00"},
      {"#3/1/2020# - 1", "2020-02-29 00:00:00"},
      {"#3/1/2020# - #2/28/2020#", "2.0"},
      {"DateDiff('d', #2/27/2020#, #3/1/2020#)", "3"},
      {"DateDiff('m', #1/31/2020#, #2/1/2020#)", "1"},
      {"DateDiff('yyyy', #12/31/2019#, #1/1/2020#)", "1"},
      {"DateDiff('h', '2020-03-15 10:59:00', '2020-03-15 11:00:00')", "1"},
      {"DateDiff('n', '2020-03-15 11:00:00', '2020-03-15 10:00:00')", "-60"},
      {"DatePart('q', #8/1/2020#)", "3"},
      {"DatePart('y', #3/1/2020#)", "61"},
      {"DatePart('ww', #1/5/2020#)", "2"},
      {"CDate(-1.5)", "1899-12-29 12:00:00"},
  });
}

// A second section formats negatives and supplies its own sign, so -2 with '0;(0)' prints (2)
// without a minus; a third section takes zero. In dates "mm" means the month, except after hours,
// where it means minutes: 'hh:mm' gives 14:07 while 'dd.mm.yyyy' gives month 03.
TEST(Functions, FormatNumbersAndDates) {
  ULM_SKIP_WHERE_THE_SERVER_DIFFERS();
  ExpectValues({
      {"Format(1234.5, '0.00')", "1234.50"},
      {"Format(1234.5, '#,##0.0')", "1,234.5"},
      {"Format(0.5, '0%')", "50%"},
      {"Format(0.125, '0.00')", "0.12"},
      {"Format(3, '000')", "003"},
      {"Format(-3.14159, '0.0##')", "-3.142"},
      {"Format(-2, '0;(0)')", "(2)"},
      {"Format(0, '0;(0);\"zero\"')", "zero"},
      {"Format(12345.678, 'Standard')", "12,345.68"},
      {"Format(2.5, 'Fixed')", "2.50"},
      {"Format(1234.5, '0.00E+00')", "1.23E+03"},
      {"Format(1, 'Yes/No')", "Yes"},
      {"Format(7)", "7"},
      {"Format('2020-03-05 14:07:09', 'dd.mm.yyyy hh:nn:ss')", "05.03.2020 14:07:09"},
      {"Format(#3/5/2020#, 'd/m/yy')", "5/3/20"},
      {"Format(#3/5/2020#, 'mmmm yyyy')", "March 2020"},
      {"Format('2020-03-05 14:07:09', 'hh:mm')", "14:07"},
      {"Format('2020-03-05 14:07:09', 'h:nn AM/PM')", "2:07 PM"},
      {"Format(#3/5/2020#, 'Short Date')", "05.03.2020"},
      {"Format(Null, '0.00') & '|'", "|"},
      {"Format('текст', '>')", "ТЕКСТ"},
  });
}

TEST(Functions, NowDateAndTimeAreTheLocalClock) {
  ULM_SKIP_WHERE_THE_SERVER_DIFFERS();
  JetDb db;
  Rows r = db.Access("SELECT Now(), Date(), Time(), Year(Now())");
  ASSERT_EQ(r.size(), 1u);
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // Now() is expected in local time, so the year to compare with comes from localtime_r and not
  // from UTC.
  localtime_r(&t, &tm);
  EXPECT_EQ(r[0][3], std::to_string(tm.tm_year + 1900));
  // All four values come from one statement, and Now() and Date() must agree on the day.
  EXPECT_EQ(r[0][0].substr(0, 10), r[0][1].substr(0, 10));
  EXPECT_EQ(r[0][1].substr(10), " 00:00:00");
  // A time without a date lies on day zero, 1899-12-30.
  EXPECT_EQ(r[0][2].substr(0, 11), "1899-12-30 ");
}

// SQLite's own safety setting (the server's stored queries are in DriverCatalogTest).
#ifndef ULM_DRIVER_ON_POSTGRES
TEST(Functions, UsableInViewsOfAnUntrustedSchema) {
  ULM_SKIP_WHERE_THE_SERVER_DIFFERS();
  // Stored queries become views; a database opened with its schema untrusted still runs them.
  JetDb db;
  db.Access("CREATE TABLE n (S TEXT(20), V DOUBLE)");
  db.Access("INSERT INTO n VALUES ('Узел', 2.5)");
  Translated t;
  std::string error;
  // Translates without running, because the SELECT text itself is needed for the view below.
  ASSERT_TRUE(
      Translate("SELECT Left(S, 2) & Format(V, '0.0') AS X, First(V) AS F FROM n GROUP BY S", {}, t, error));
  db.Exec("CREATE VIEW q AS " + t.statements[0]);
  // With this setting SQLite refuses application-defined functions inside views unless they were
  // registered as innocuous. A function registered without that flag would work in a plain SELECT
  // and fail in the query below.
  db.Exec("PRAGMA trusted_schema = OFF");
  EXPECT_EQ(db.Query("SELECT X, F FROM q"), (Rows{{"Уз2.5", "2.5"}}));
}
#endif

TEST(Functions, AggregatesFirstLastAndSpread) {
  ULM_SKIP_WHERE_THE_SERVER_DIFFERS();
  JetDb db;
  db.Access("CREATE TABLE m (G LONG, V DOUBLE)");
  // The insertion order matters: First and Last are expected to give the 2 and the 5 of group 1.
  for (const char* v : {"(1, 2)", "(1, 4)", "(1, Null)", "(1, 4)", "(1, 5)", "(2, 7)"})
    db.Access(std::string("INSERT INTO m VALUES ") + v);
  // The Null is not counted: 2, 4, 4, 5 have mean 3.75 and squared deviations adding up to 4.75.
  // Var divides by 3 (1.583333), VarP by 4 (1.1875). Group 2 has a single value, so the sample
  // forms would divide by zero and give Null, while the population forms give 0.
  EXPECT_EQ(Comparable(db.Access(
                "SELECT G, First(V), Last(V), Round(StDev(V), 6), Round(Var(V), 6), StDevP(V), VarP(V) FROM m "
                "GROUP BY G ORDER BY G")),
            Comparable(Rows{{"1", "2.0", "5.0", "1.258306", "1.583333", "1.08972473588517", "1.1875"},
                            {"2", "7.0", "7.0", "NULL", "NULL", "0.0", "0.0"}}));
}

TEST(Functions, CollationOrdersCyrillicWithoutCase) {
  ULM_SKIP_WHERE_THE_SERVER_DIFFERS();
  JetDb db;
  db.Access("CREATE TABLE n (S TEXT(20))");
  for (const char* v : {"'жук'", "'Ёж'", "'ель'", "'Яма'", "'Ель'", "'аист'", "'Zoo'", "'abc'"})
    db.Access(std::string("INSERT INTO n VALUES (") + v + ")");
  // 'Ель' and 'ель' are equal to the default collation, so the binary key settles their order,
  // capital first. Ё must sort between Е and Ж, although its code point lies outside the А to я
  // range.
  Rows r = db.Access("SELECT S FROM n ORDER BY S, S COLLATE BINARY");
  EXPECT_EQ(r, (Rows{{"abc"}, {"Zoo"}, {"аист"}, {"Ель"}, {"ель"}, {"Ёж"}, {"жук"}, {"Яма"}}));
  EXPECT_EQ(db.Access("SELECT count(*) FROM n WHERE S = 'ЕЛЬ'"), (Rows{{"2"}}));
  // 'Яма' is the last word and still comes before 'яя', since м precedes я.
  EXPECT_EQ(db.Access("SELECT count(*) FROM n WHERE S > 'яя'"), (Rows{{"0"}}));
}

// Both wildcard sets work, * and ? as well as % and _. A # takes one digit, [!a-c] excludes a
// range, and brackets make a wildcard literal, as in a[*]c. Ranges and lists ignore case too.
TEST(Functions, LikePatterns) {
  ULM_SKIP_WHERE_THE_SERVER_DIFFERS();
  struct {
    const char* value;
    const char* pattern;
    bool match;
  } cases[] = {
      {"Трубопровод", "труб*", true},
      {"Трубопровод", "*ПРОВОД", true},
      {"Трубопровод", "*пров", false},
      {"К12", "К##", true},
      {"К1А", "К##", false},
      {"abc", "a?c", true},
      {"abc", "a_c", true},
      {"abc", "%b%", true},
      {"b", "[a-c]", true},
      {"d", "[!a-c]", true},
      {"Ж", "[а-я]", true},
      {"ё", "[ЁЖ]", true},
      {"a*c", "a[*]c", true},
      {"abc", "a[*]c", false},
      {"", "*", true},
      {"", "?", false},
      {"aaa", "*a*a*a*", true},
      {"aa", "*a*a*a*", false},
  };
  JetDb db;
  for (const auto& c : cases) {
    // Value and pattern are pasted between single quotes, so a new case may not contain an
    // apostrophe.
    Rows r = db.Access(std::string("SELECT '") + c.value + "' Like '" + c.pattern + "'");
    EXPECT_EQ(r, (Rows{{c.match ? "1" : "0"}})) << c.value << " Like " << c.pattern;
  }
  // A Null operand makes the result Null, not False.
  EXPECT_EQ(db.Access("SELECT Null Like 'a' Is Null"), (Rows{{"1"}}));
  // Patterns that change from row to row.
  db.Access("CREATE TABLE p (V TEXT(20), P TEXT(20))");
  db.Access("INSERT INTO p VALUES ('Узел', 'у*')");
  db.Access("INSERT INTO p VALUES ('Узел', 'x*')");
  db.Access("INSERT INTO p VALUES ('К12', 'К##')");
  // The first two rows share their value and differ only in the pattern, so a matcher that kept
  // the pattern of the first row would answer 1 for the second.
  EXPECT_EQ(db.Access("SELECT V Like P FROM p"), (Rows{{"1"}, {"0"}, {"1"}}));
}

// The limits behind the cases: CInt holds 16 bits, so 40000 overflows; CByte starts at 0; Mid
// counts from 1; Switch needs pairs. The smallest 64-bit integer Mod -1 is special because its
// quotient does not fit in 64 bits, and the plain C++ operation is undefined.
TEST(Functions, WrongArgumentsGiveErrorsNotCrashes) {
  ULM_SKIP_WHERE_THE_SERVER_DIFFERS();
  struct {
    const char* sql;
    const char* message;
  } cases[] = {
      {"SELECT Left('abc')", "wrong number of arguments"},
      {"SELECT Mid('abc', 0)", "Invalid procedure call"},
      {"SELECT Left('abc', -1)", "Invalid procedure call"},
      {"SELECT CInt('abc')", "Type mismatch"},
      {"SELECT CInt(40000)", "Overflow"},
      {"SELECT CByte(-1)", "Overflow"},
      {"SELECT Sqr(-1)", "Invalid procedure call"},
      {"SELECT Log(0)", "Invalid procedure call"},
      {"SELECT 5 Mod 0", "Division by zero"},
      {"SELECT Year('not a date')", "Type mismatch"},
      {"SELECT DateAdd('x', 1, #1/1/2020#)", "Invalid procedure call"},
      {"SELECT Switch(1)", "Invalid procedure call"},
      {"SELECT Space(1e12)", "Invalid procedure call"},
      {"SELECT Chr(300)", "Invalid procedure call"},
      {"SELECT -9223372036854775808 Mod -1", "Overflow"},
      {"SELECT 1e300 \\ 3", "Overflow"},
      {"SELECT Year(1e308)", "Type mismatch"},
      {"SELECT DateAdd('d', 1e300, #1/1/2020#)", "Invalid procedure call"},
      {"SELECT DateSerial(1e300, 1, 1)", "Invalid procedure call"},
#ifdef ULM_DRIVER_ON_POSTGRES
      {"SELECT NoSuchFunction(1)", "Undefined function 'NoSuchFunction'"},  // the translation knows it
#else
      {"SELECT NoSuchFunction(1)", "no such function"},
#endif
      {"SELECT 'abc' + 1", "Type mismatch"},
      {"SELECT 'abc' - 1", "Type mismatch"},
      {"SELECT #1/1/2020# + 1e9", "Overflow"},
  };
  // The statements share one connection, so each failure must leave it usable for the next.
  JetDb db;
  for (const auto& c : cases) {
    std::string error = db.AccessError(c.sql);
    // The expected text need only occur somewhere in the error, which leaves room for a prefix or
    // details around it.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.sql << " -> " << error;
  }
}

}  // namespace
}  // namespace ulmjet::testing
