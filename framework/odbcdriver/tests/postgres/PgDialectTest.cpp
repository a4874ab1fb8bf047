// Plain Access statements on a PostgreSQL data source give the rows the same statements give on a
// database file; what the server's translation cannot express yet is refused before it runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "PgDriverSupport.h"
#include "PgFunctions.h"

using drivertest::Param;
using drivertest::Rows;

namespace {

// Runs the same Access statements on a database file (lite) and on a server (pg), both opened by
// the base class. Tests change the two through Both, so that they hold the same rows, and then
// compare what queries give. Comparing alone would accept a mistake both engines share, so the
// tests also check some results against rows written out here.
class PgDialectTest : public drivertest::PgAndFileTest {
 protected:
  // Runs a statement on both data sources; both must succeed with the same row count.
  void Both(const std::string& sql, const std::vector<Param>& params = {}) {
    // SQLRowCount gives -1 where a count is not known, so -2 stands apart from that answer too.
    SQLLEN liteRows = -2, pgRows = -2;
    // A failed ASSERT leaves only this helper, not the test that called it: the test goes on with
    // the two data sources possibly holding different rows. The first failure reported is
    // therefore the one to read.
    ASSERT_TRUE(SQL_SUCCEEDED(lite.Exec(sql, params, &liteRows))) << sql << ": " << lite.error.message;
    ASSERT_TRUE(SQL_SUCCEEDED(pg.Exec(sql, params, &pgRows))) << sql << ": " << pg.error.message;
    EXPECT_EQ(pgRows, liteRows) << sql;
  }

  // Sets up the rows that most worked results below rest on. Pipe Run gets the IDs 1 to 4 from its
  // counter; Node ends with the IDs 1, 2, 12 and 13. Changing a value here changes the literal
  // rows expected in several tests.
  void Fill() {
    Both("CREATE TABLE [Pipe Run] (ID COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, Name TEXT(40) NOT NULL, "
         "Len DOUBLE, Laid DATETIME, Active YESNO, Note MEMO, Diam LONG, Pressure SINGLE)");
    Both("CREATE TABLE Node (ID LONG, Run LONG, Kind SHORT, CONSTRAINT PrimaryKey PRIMARY KEY (ID))");
    // The values are in the order Name, Len, Laid, Active, Diam, with -1 as Access's true. Two
    // runs share Diam 150 to give ties and groups, one has no Len and no Laid to test where nulls
    // sort, and one name holds an apostrophe.
    const std::vector<std::vector<Param>> runs = {
        {Param::T("Main 1"), Param::R(120.5), Param::T("2001-05-04 00:00:00"), Param::I(-1), Param::I(200)},
        {Param::T("Main 2"), Param::R(80), Param::T("1999-12-31 10:20:30"), Param::I(0), Param::I(150)},
        {Param::T("Side's"), Param::N(), Param::N(), Param::I(-1), Param::I(150)},
        {Param::T("Yard"), Param::R(7), Param::T("2010-01-01 00:00:00"), Param::I(0), Param::I(100)},
    };
    for (const auto& p : runs)
      Both("INSERT INTO [Pipe Run] (Name, Len, Laid, Active, Diam) VALUES (?, ?, ?, ?, ?)", p);
    // Without a column list the values go by position: ID, Run, Kind.
    Both("INSERT INTO Node VALUES (1, 1, 1)");
    Both("INSERT INTO Node (ID, Run, Kind) VALUES (2, 1, 2)");
    // Runs 2 and 3 have Diam 150, so this adds nodes 12 and 13, pointing at runs 2 and 3. Their
    // Kind stays Null, which later tests use to select them.
    Both("INSERT INTO Node (ID, Run) SELECT ID + 10, ID FROM [Pipe Run] WHERE Diam = 150");
  }
};

TEST_F(PgDialectTest, PlainStatementsGiveTheRowsOfTheDatabaseFile) {
  Fill();
  struct Case {
    std::string sql;
    std::vector<Param> params;
  };
  const std::vector<Case> cases = {
      {"SELECT ID, Name, Len, Laid, Note, Diam, Pressure FROM [Pipe Run] ORDER BY ID", {}},
      {"SELECT ID, Name FROM [Pipe Run] WHERE Len > ? AND Laid < #2005-01-01# ORDER BY Name", {Param::R(50)}},
      {"SELECT [Pipe Run].Name AS [Run name], Len * 2 FROM [Pipe Run] WHERE Active = True ORDER BY 1", {}},
      {"SELECT Name FROM [Pipe Run] WHERE Active = False AND Note IS NULL ORDER BY Name DESC", {}},
      // Nulls come first in an ascending order, last in a descending one.
      {"SELECT Name, Len FROM [Pipe Run] ORDER BY Len, Name", {}},
      {"SELECT Name, Laid FROM [Pipe Run] ORDER BY Laid DESC", {}},
      // TOP keeps the rows that tie with the last one; without an order it takes the first rows.
      {"SELECT TOP 2 Diam FROM [Pipe Run] ORDER BY Diam", {}},
      {"SELECT TOP 1 Diam FROM [Pipe Run] WHERE Diam = 150", {}},
      {"SELECT DISTINCT TOP 1 Diam FROM [Pipe Run] ORDER BY Diam DESC", {}},
      // Access divides as reals.
      {"SELECT 7 / 2, ID / 2, Diam FROM [Pipe Run] WHERE ID / 2 = 1.5", {}},
      {"SELECT Diam, Count(*), Sum(Len), Max(Name) FROM [Pipe Run] GROUP BY Diam HAVING Count(*) > 1", {}},
      {"SELECT r.Name, n.ID FROM [Pipe Run] AS r INNER JOIN Node n ON n.Run = r.ID ORDER BY n.ID", {}},
      {"SELECT Name FROM [Pipe Run] r WHERE EXISTS (SELECT * FROM Node WHERE Node.Run = r.ID) ORDER BY 1", {}},
      {"SELECT Name FROM [Pipe Run] WHERE ID IN (SELECT Run FROM Node) OR Name = 'Side''s' ORDER BY 1", {}},
      {"SELECT ID FROM Node WHERE Kind IS NOT NULL AND ID BETWEEN ? AND ? ORDER BY ID", {Param::I(1), Param::I(12)}},
      // Tables, columns and aliases are found in any case, as Access finds them.
      {"SELECT name, [pipe run].LEN, diam FROM [PIPE RUN] WHERE DIAM = 150 ORDER BY NAME", {}},
      {"SELECT R.name, n.KIND FROM [Pipe Run] AS r INNER JOIN NODE N ON N.run = R.id ORDER BY r.NAME, N.Id", {}},
      {"SELECT TOP 1 Name FROM [Pipe Run] ORDER BY Name UNION SELECT Name FROM [Pipe Run] WHERE ID = 4", {}},
  };
  // The expected rows are whatever the file gives, so adding a case needs only its text and
  // parameters. Queries without ORDER BY are compared in the order the rows arrive.
  for (const auto& c : cases) EXPECT_EQ(pg.Query(c.sql, c.params), lite.Query(c.sql, c.params)) << c.sql;
  // Sorted, the diameters are 100, 150, 150, 200. TOP 2 ends on the first 150 and the second one
  // ties with it, so three rows come back.
  EXPECT_EQ(pg.Query("SELECT TOP 2 Diam FROM [Pipe Run] ORDER BY Diam"), (Rows{{"100"}, {"150"}, {"150"}}));
}

// The statements build on one another: later ones count on the rows that earlier ones changed or
// removed, so their order matters.
TEST_F(PgDialectTest, WritesToOneTableChangeTheSameRows) {
  Fill();
  // This meets runs 2 and 3. Run 2 goes from 80 to 81.5, while run 3 has no Len and Null plus 1.5
  // stays Null; both count as changed rows.
  Both("UPDATE [Pipe Run] SET Len = Len + ?, Note = 'checked' WHERE Diam = ?", {Param::R(1.5), Param::I(150)});
  // Diam becomes 0 so that the DELETE on Diam = 0 below removes exactly this run.
  Both("UPDATE [Pipe Run] SET [Pipe Run].Active = False, [Pipe Run].Diam = 0 WHERE Name = 'Yard'");
  Both("UPDATE [Pipe Run] AS r SET r.Pressure = 2.5 WHERE r.Active = True");
  // Nodes 12 and 13 have no Kind and go here; node 2 goes next, which leaves node 1 alone.
  Both("DELETE * FROM Node WHERE Kind IS NULL");
  Both("DELETE Node.* FROM Node WHERE ID = 2");
  Both("DELETE FROM [Pipe Run] WHERE Diam = 0");
  // A table named in another case right before its column list.
  Both("INSERT INTO node(ID,Run) VALUES(30,1)");
  // The table is read and written in one statement: node 30 has Run 1, so node 31 gets Run 1 as
  // well.
  Both("INSERT INTO NODE(ID, Run) SELECT 31, Run FROM node WHERE ID=30");
  const std::string all = "SELECT ID, Name, Len, Laid, Note, Diam, Pressure FROM [Pipe Run] ORDER BY ID";
  EXPECT_EQ(pg.Query(all), lite.Query(all));
  EXPECT_EQ(pg.Query("SELECT * FROM Node"), lite.Query("SELECT * FROM Node"));
  // The counter goes on after the rows it numbered.
  Both("INSERT INTO [Pipe Run] (Name) VALUES ('New')");
  // Run 4 was deleted above, yet its number is not given out again: the next one is 5.
  EXPECT_EQ(pg.Query("SELECT ID FROM [Pipe Run] WHERE Name = 'New'"), (Rows{{"5"}}));
  // A number written explicitly moves the numbering past it, as on a file.
  Both("INSERT INTO [Pipe Run] (ID, Name) VALUES (20, 'Given')");
  Both("INSERT INTO [Pipe Run] (Name) VALUES ('After')");
  // After the explicit 20 the counter gives 21. A server sequence left at its own count would have
  // given 6.
  EXPECT_EQ(pg.Query("SELECT ID FROM [Pipe Run] WHERE Name = 'After'"), (Rows{{"21"}}));
  EXPECT_EQ(pg.Query("SELECT ID FROM [Pipe Run] WHERE Name = 'After'"),
            lite.Query("SELECT ID FROM [Pipe Run] WHERE Name = 'After'"));
  Both("DROP TABLE Node");
  // The dropped table must be unknown on the next use, even though this same connection has read
  // and written it before.
  EXPECT_EQ(pg.Exec("SELECT * FROM Node"), SQL_ERROR);
  EXPECT_EQ(pg.error.native, -1305) << pg.error.message;
}

// What looks like a comment is read as operators, and a table named apart from the statement's
// own is refused: on both engines the one named row changes, or nothing does.
TEST_F(PgDialectTest, NoCommentsAndNoForeignTableNames) {
  Fill();
  // 0 --1 is 0 minus minus 1, so node 2 gets Kind 1. Read as an SQL comment, the text would end
  // after the 0 and lose its WHERE, and the Kind of every node would become 0.
  Both("UPDATE Node SET Kind = 0 --1 WHERE ID = 2");
  // Four texts that both engines must refuse: a DELETE and an UPDATE naming a table outside the
  // statement, a block comment, and a date literal with a fraction of a second. Three of them
  // would change node 1 if they were let through.
  for (const char* sql : {"DELETE [Pipe Run].* FROM Node WHERE ID < 5", "UPDATE Node SET [Pipe Run].Kind = 7 WHERE ID = 1",
                          "UPDATE Node SET Kind = 9 /* all */ WHERE ID = 1",
                          "UPDATE Node SET Kind = 9 WHERE ID = 1 AND #2020-01-01 10:00:00.5# > Now()"}) {
    EXPECT_EQ(lite.Exec(sql), SQL_ERROR) << sql;
    EXPECT_EQ(pg.Exec(sql), SQL_ERROR) << sql;
  }
  const std::string all = "SELECT ID, Run, Kind FROM Node ORDER BY ID";
  EXPECT_EQ(pg.Query(all), lite.Query(all));
  // Node 1 still has the Kind from Fill, and node 2 has the 1 computed by the double minus.
  EXPECT_EQ(pg.Query("SELECT ID, Kind FROM Node WHERE ID < 3 ORDER BY ID"), (Rows{{"1", "1"}, {"2", "1"}}));
}

// Only pg runs these statements, since the refusal comes from the server's translation. The list
// mixes reads, writes and definitions, so that a refusal is seen to come before anything has
// changed.
TEST_F(PgDialectTest, WhatTheServerCannotYetBeGivenIsRefusedWhole) {
  Fill();
  const std::string before = "SELECT * FROM [Pipe Run] ORDER BY ID";
  // Kept from before the refusals and compared twice below, once after each loop.
  Rows rows = pg.Query(before);
  for (const char* sql : {
           "SELECT StrConv(Name, 3) FROM [Pipe Run]",
           "SELECT Name FROM [Pipe Run] WHERE Name Like 'M*' ESCAPE '!'",
           "TRANSFORM Count(ID) SELECT Diam FROM [Pipe Run] GROUP BY Diam PIVOT Active",
           "UPDATE [Pipe Run] SET Name = StrConv(Name, 1)",
           "INSERT INTO [Pipe Run] (Name) SELECT Name FROM [Pipe Run] IN 'other.mdb'",
           "ALTER TABLE [Pipe Run] ALTER COLUMN Name TEXT(50) NOT NULL",
           "CREATE TABLE G (ID GUID)",
           "CREATE PROCEDURE q AS SELECT StrConv(Name, 3) FROM [Pipe Run]",
       }) {
    EXPECT_EQ(pg.Exec(sql), SQL_ERROR) << sql;
    EXPECT_EQ(pg.error.state, "HY000") << sql;
    // The code for what cannot be translated differs from the syntax error's -3500 further down,
    // so a program can tell an unsupported statement from a malformed one.
    EXPECT_EQ(pg.error.native, -3251) << sql << ": " << pg.error.message;
  }
  EXPECT_EQ(pg.Query(before), rows);
  // Malformed text stays a syntax error, and a second statement is not run.
  for (const char* sql : {"SELECT Name FROM [Pipe Run", "DELETE FROM Node; DELETE FROM [Pipe Run]"}) {
    // The second text holds two complete statements, each valid alone; it is refused as a whole.
    EXPECT_EQ(pg.Exec(sql), SQL_ERROR) << sql;
    EXPECT_EQ(pg.error.native, -3500) << sql << ": " << pg.error.message;
  }
  // This reads Pipe Run, the table that the second DELETE names, and so shows that the part after
  // the semicolon did not run.
  EXPECT_EQ(pg.Query(before), rows);
}

TEST_F(PgDialectTest, AccessFunctionsAndOperatorsGiveTheRowsOfTheDatabaseFile) {
  Fill();
  // The fifth run brings a Cyrillic name for the functions that count characters and fold case, a
  // diameter of its own for the groups, and a Laid left Null.
  Both("INSERT INTO [Pipe Run] (Name, Len, Diam, Active) VALUES ('Ёлка у дома', 3.25, 50, -1)");
  const std::vector<std::string> cases = {
      // Texts: characters, not bytes; finding and replacing without case; Null & Null only is Null.
      "SELECT ID, UCase(Name), LCase(Name), Len(Name), Left(Name, 2), Right(Name, 3), Mid(Name, 2, 3), Mid$(Name, 3), "
      "InStr(Name, 'a'), InStr(2, Name, 'A'), InStr(1, Name, 'A', 0), Replace(Name, 'MAIN', 'Pipe'), "
      "Trim('  x  ') & '|', LTrim('  x') & RTrim('y  ') & '|', Note & Note, Note & Name FROM [Pipe Run] ORDER BY ID",
      // Operators with Access's precedence and kinds: + joins texts and adds numbers, \ and Mod
      // round, ^ binds tightest.
      "SELECT ID, Name & ' ' & Diam & '/' & Len, Name + '!', Diam + 1, Len + Diam, Diam - 1 + 2, Diam * 2 + 1, "
      "Diam \\ 7, Diam Mod 7, 7.5 Mod 2, 2 ^ 3, -2 ^ 2, 2 + 3 * 4 ^ 2 FROM [Pipe Run] ORDER BY ID",
      "SELECT ID, IIf(Active, 'yes', 'no'), IIf(Len > 50, Len, 0), Switch(Diam = 100, 'a', Diam = 150, 'b'), "
      "Choose(2, 'x', 'y', 'z'), IsNull(Len), Nz(Len, 0), Nz(Note), (Diam > 100) Eqv (Len > 50), "
      "(Diam > 100) Xor (Len > 50), -1 Eqv 0, 5 Xor 3 FROM [Pipe Run] ORDER BY ID",
      // Dates: parts, moving by intervals and days, the boundaries between two dates.
      "SELECT ID, Year(Laid), Month(Laid), Day(Laid), Hour(Laid), Minute(Laid), Second(Laid), Weekday(Laid), "
      "Weekday(Laid, 2), DateAdd('m', 1, Laid), DateAdd('d', 10, Laid), DateAdd('yyyy', -1, Laid), "
      "DateDiff('d', Laid, #2011-01-01#), DateDiff('m', #2001-01-31#, Laid), DateDiff('yyyy', Laid, #1/1/2011#), "
      "DatePart('q', Laid), DatePart('y', Laid), DateValue(Laid), Laid + 1, Laid - 1.5, #2011-01-01# - Laid "
      "FROM [Pipe Run] WHERE Laid IS NOT NULL ORDER BY ID",
      "SELECT DateSerial(2001, 14, 1), DateSerial(2001, 3, 0), TimeSerial(10, 20, 30), CDate('4.5.2001'), "
      "CDate('5/4/2001 1:30 PM'), Year('2001-05-04'), DateAdd('m', 1, #1/31/2001#), DateDiff('ww', #2001-01-06#, #2001-01-08#)",
      // Conversions and numbers: whole numbers stay whole; rounding is half to even.
      "SELECT ID, CStr(Diam), CStr(Len), CInt(2.5), CInt(3.5), CLng(Len), CDbl('1.5'), Val(' 12 3abc'), Str(5), "
      "Abs(-3), Abs(Len), Int(-2.5), Fix(-2.5), Sgn(-7), Round(2.5), Round(Len, 0), Round(3.14159, 2), Sqr(16), "
      "CBool(Diam), Asc('Ж'), Chr(200), AscW('Ж'), ChrW(1046), Space(2) & '|', String(3, 'z') "
      "FROM [Pipe Run] ORDER BY ID",
      // Text compares without case, Cyrillic included; patterns of Like.
      "SELECT ID FROM [Pipe Run] WHERE Name = 'main 1' OR Name = 'ёЛКА У ДОМА' ORDER BY ID",
      "SELECT Name FROM [Pipe Run] ORDER BY Name",
      "SELECT ID FROM [Pipe Run] WHERE Name Like 'm*' ORDER BY ID",
      "SELECT ID FROM [Pipe Run] WHERE Name Like '*[0-9]' OR Name Like 'ё*' ORDER BY ID",
      "SELECT ID FROM [Pipe Run] WHERE Name Not Like '?ain*' ORDER BY ID",
      "SELECT ID FROM [Pipe Run] WHERE Name Like 'main #' AND Name Like '[!x]*' AND Name Like '%1' ORDER BY ID",
      "SELECT ID FROM [Pipe Run] WHERE UCase(Left(Name, 1)) = 'm' ORDER BY ID",
      "SELECT Diam, StDev(Len), Var(Len), Count(*), First(Diam), Last(Diam) FROM [Pipe Run] GROUP BY Diam ORDER BY Diam",
      // Format: named and written formats of dates and numbers, sections, text.
      "SELECT ID, Format(Laid, 'dd.mm.yyyy hh:nn'), Format(Laid), Format(Laid, 'Long Date'), Format(Laid, 'ddd d mmm yy'), "
      "Format(Laid, 'Short Time'), Format(Len, '#,##0.00'), Format(Len, '0.0;(0.0);\"zero\";\"none\"'), "
      "Format(Len * 1000, 'Standard'), Format(Len / 1000, 'Percent'), Format(Len, 'Scientific'), Format(Diam, '00000'), "
      "Format(Name, '>'), Format('2001-05-04', 'yyyy q ww') FROM [Pipe Run] ORDER BY ID",
  };
  // The file supplies the expected values. By Access's rules, 2 + 3 * 4 ^ 2 is 50, month 14 of
  // 2001 is February 2002, and day 0 of March is the last of February. From Saturday 6 to Monday 8
  // January 2001 is one week in DateDiff, because a Sunday lies between.
  for (const auto& c : cases) EXPECT_EQ(pg.Query(c), lite.Query(c)) << c;
  // Parameters take the kind of what they meet.
  const std::string param = "SELECT Name & ?, Diam + ?, Year(?), UCase(?) FROM [Pipe Run] WHERE ID = 1";
  // The kinds differ on purpose: a text is joined to Name, a number is added to Diam 200 to give
  // 202, a date sent as text goes into Year, and a Cyrillic letter is upper-cased.
  const std::vector<Param> values = {Param::T("x"), Param::I(2), Param::T("2001-05-04"), Param::T("ж")};
  EXPECT_EQ(pg.Query(param, values), lite.Query(param, values));
  // Errors of Access's functions are errors on both, never a value.
  for (const char* sql : {"SELECT Mid(Name, 0) FROM [Pipe Run]", "SELECT CInt(40000)", "SELECT Name + 1 FROM [Pipe Run]",
                          "SELECT Diam \\ 0 FROM [Pipe Run]", "SELECT CDate('no date')", "SELECT Left(Name, -1) FROM [Pipe Run]"}) {
    // Causes differ: Mid counts from 1, so 0 is no position; 40000 is above CInt's 32767; a name
    // that is no number cannot be added to 1; then a division by zero, a text that is no date, and
    // a negative length.
    EXPECT_EQ(lite.Exec(sql), SQL_ERROR) << sql;
    EXPECT_EQ(pg.Exec(sql), SQL_ERROR) << sql;
  }
}

// Uses three connections to one server database: the fixture's, one that finds the functions
// installed, and one that finds an old version.
TEST_F(PgDialectTest, TheFunctionsAreInstalledOnceWithTheirVersion) {
  drivertest::Connection second;
  // The connection string is put together from the fixture's own server attributes and user, so
  // this reaches the same database as pg.
  ASSERT_TRUE(second.Open(std::string("Driver={") + drivertest::kDriver + "};" + attrs + ";UID=" + user))
      << second.error.message;
  // One row is expected: a second installation that added its version again would show two.
  EXPECT_EQ(second.Query("SELECT version FROM jet.version"), (Rows{{std::to_string(ulmjet::kJetSchemaVersion)}}));
  // An older version is upgraded when the next connection opens.
  std::string out;
  // RunSql goes to the server directly, not through pg, to set back the version number that the
  // next connection reads.
  ASSERT_TRUE(db->RunSql("UPDATE jet.version SET version = 0", out)) << out;
  drivertest::Connection third;
  ASSERT_TRUE(third.Open(std::string("Driver={") + drivertest::kDriver + "};" + attrs + ";UID=" + user))
      << third.error.message;
  EXPECT_EQ(third.Query("SELECT version FROM jet.version"), (Rows{{std::to_string(ulmjet::kJetSchemaVersion)}}));
  // The version number alone would not show that the functions work after an upgrade, so two of
  // them are called.
  EXPECT_EQ(third.Query("SELECT UCase('ёж'), Format(#2001-05-04#, 'dd.mm.yyyy')"), (Rows{{"ЁЖ", "04.05.2001"}}));
}

// Goes from joined writes through SELECT INTO and indexes to table changes. Copy and the foreign
// key are built on what the first writes leave behind, so the order of the blocks has to stay.
TEST_F(PgDialectTest, JoinedWritesNewTablesAndDefinitionsChangeTheSameRows) {
  Fill();
  const std::string runs = "SELECT ID, Name, Len, Active, Note, Diam FROM [Pipe Run] ORDER BY ID";
  const std::string nodes = "SELECT * FROM Node ORDER BY ID";
  // One table of a join changes, with values read from the other; parameters keep their places.
  Both("UPDATE [Pipe Run] INNER JOIN Node ON Node.Run = [Pipe Run].ID SET [Pipe Run].Len = [Pipe Run].Len + Node.Kind "
       "+ ? WHERE Node.ID = ?",
       {Param::R(0.5), Param::I(2)});
  // Two tables change at once, each from the rows as they were.
  for (auto* c : {&lite, &pg})
    ASSERT_TRUE(SQL_SUCCEEDED(c->Exec("UPDATE [Pipe Run] r INNER JOIN Node n ON n.Run = r.ID SET r.Note = 'n' & n.ID, "
                                      "n.Kind = r.Diam + n.ID WHERE n.ID > ?",
                                      {Param::I(10)})))
        << c->error.message;
  // Run 1 has 120.5 + Kind 2 of node 2 + 0.5 = 123. Nodes 12 and 13 then gave their runs the notes
  // n12 and n13 and took 150 + 12 = 162 and 150 + 13 = 163 as Kind. That two-table update bypasses
  // Both, so its row counts are not compared, only its rows.
  EXPECT_EQ(pg.Query(runs), lite.Query(runs));
  EXPECT_EQ(pg.Query(nodes), lite.Query(nodes));
  // The parameter is in lower case and still meets the run Main 2, so node 12 goes. Pipe Run only
  // selects here and loses nothing.
  Both("DELETE Node.* FROM Node INNER JOIN [Pipe Run] ON Node.Run = [Pipe Run].ID WHERE [Pipe Run].Name = ?",
       {Param::T("main 2")});
  EXPECT_EQ(pg.Query(nodes), lite.Query(nodes));

  // A table made from a query keeps the kinds of its columns: Yes/No, text without case.
  Both("SELECT ID, Name, Active, Len * 2 AS Twice INTO Copy FROM [Pipe Run] WHERE Diam = 150");
  EXPECT_EQ(pg.Query("SELECT * FROM Copy ORDER BY ID"), lite.Query("SELECT * FROM Copy ORDER BY ID"));
  // Finding Main 2 by MAIN 2 shows that the new column took over the comparison without case; a
  // plain text column of the server would find nothing.
  EXPECT_EQ(pg.Query("SELECT ID FROM Copy WHERE Name = 'MAIN 2'"), (Rows{{"2"}}));
  // Copy exists already, so the statement fails and leaves it for the index made below.
  EXPECT_EQ(pg.Exec("SELECT ID INTO Copy FROM [Pipe Run]"), SQL_ERROR);

  for (const char* sql : {"SELECT TOP 50 PERCENT Diam FROM [Pipe Run] ORDER BY Diam",
                          "SELECT TOP 25 PERCENT ID FROM [Pipe Run] ORDER BY ID DESC",
                          "SELECT Name FROM [Pipe Run] WHERE Diam = 100 UNION SELECT Name FROM [Pipe Run] WHERE Diam = 200 "
                          "ORDER BY 1"})
    EXPECT_EQ(pg.Query(sql), lite.Query(sql)) << sql;

  // Indexes belong to their table; a unique one refuses a name differing only in case.
  Both("CREATE UNIQUE INDEX ByName ON [Pipe Run] (Name)");
  // This index is on Copy while the unique one is on Pipe Run; the two forms of DROP INDEX below
  // name the table in different ways.
  Both("CREATE INDEX ByLen ON Copy (Twice DESC) WITH IGNORE NULL");
  for (auto* c : {&lite, &pg}) {
    // Main 1 is in the table since Fill, so MAIN 1 counts as a duplicate under the unique index.
    EXPECT_EQ(c->Exec("INSERT INTO [Pipe Run] (Name) VALUES ('MAIN 1')"), SQL_ERROR);
    EXPECT_EQ(c->error.native, -1605) << c->error.message;
  }
  Both("DROP INDEX ByName ON [Pipe Run]");
  Both("DROP INDEX Copy.ByLen");
  // The text refused a moment ago goes in now, which proves that the unique index is really gone.
  Both("INSERT INTO [Pipe Run] (Name) VALUES ('MAIN 1')");

  // Columns and keys of an existing table.
  Both("ALTER TABLE Node ADD COLUMN Label TEXT(20)");
  // The new column is filled so that comparing SELECT * at the end also checks its values.
  Both("UPDATE Node SET Label = 'n' & ID");
  Both("ALTER TABLE Node DROP COLUMN Kind");
  // The key can be added because the remaining nodes 1, 2 and 13 point at runs 1, 1 and 3, which
  // exist.
  Both("ALTER TABLE Node ADD CONSTRAINT NodeRun FOREIGN KEY (Run) REFERENCES [Pipe Run] (ID)");
  for (auto* c : {&lite, &pg}) {
    // There is no run 99, so the new key refuses the row.
    EXPECT_EQ(c->Exec("INSERT INTO Node (ID, Run) VALUES (50, 99)"), SQL_ERROR);
    EXPECT_EQ(c->error.native, -3201) << c->error.message;
  }
  Both("ALTER TABLE Node DROP CONSTRAINT NodeRun");
  // The same row is accepted once the key is dropped, which shows that the drop took effect.
  Both("INSERT INTO Node (ID, Run) VALUES (50, 99)");
  // SELECT * also compares the set of columns: Kind has gone and Label has come.
  EXPECT_EQ(pg.Query(nodes), lite.Query(nodes));
}

// PostgreSQL folds an unquoted XMIN to xmin, a system column that tables have already. The names
// must therefore reach the server in a form that means the user's columns, in definitions, writes
// and reads alike.
TEST_F(PgDialectTest, ColumnsNamedAsTheServersSystemColumnsKeepTheirNames) {
  Both("CREATE TABLE Links (ID LONG, XMIN DOUBLE, XMAX DOUBLE)");
  Both("INSERT INTO Links (ID, XMIN, XMAX) VALUES (1, 2.5, 4)");
  // XMAX goes from 4 to 5, so the difference read below is 2.5. The system columns would give
  // transaction numbers instead.
  Both("UPDATE Links SET XMAX = XMAX + 1 WHERE XMIN < 5");
  const std::string q = "SELECT ID, XMIN, XMAX, Links.XMAX - Links.XMIN FROM Links";
  EXPECT_EQ(pg.Query(q), lite.Query(q));
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, pg.dbc, &st);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)"SELECT XMIN, XMAX FROM Links", SQL_NTS)));
  // Query returns values only, so the names are read through ODBC: a program must see them in
  // upper case, as they were created.
  for (SQLUSMALLINT c = 1; c <= 2; ++c) {
    SQLCHAR name[64] = {0};
    SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLDescribeCol(st, c, name, sizeof name, &len, &type, &size, &digits, &nullable)));
    EXPECT_STREQ(reinterpret_cast<char*>(name), c == 1 ? "XMIN" : "XMAX");
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

// Creates a query with parameters, a view and an action query, runs them through CALL, and drops
// the first two in the end.
TEST_F(PgDialectTest, StoredQueriesRunWithTheirParameters) {
  Fill();
  // The values of a CALL fill the parameters in the order declared here, d first and the date
  // second.
  Both("CREATE PROCEDURE RunsOf (d LONG, [laid after] DATETIME) AS SELECT Name FROM [Pipe Run] "
       "WHERE Diam = d AND (Laid > [laid after] OR Laid IS NULL) ORDER BY Name");
  Both("CREATE VIEW Big AS SELECT Name, Len FROM [Pipe Run] WHERE Len > 50");
  Both("CREATE PROCEDURE Widen AS UPDATE [Pipe Run] SET Diam = Diam + 1 WHERE Diam < 150");
  // The system binds the values of a stored query as texts.
  const std::vector<Param> args = {Param::T("150"), Param::T("1999-06-01")};
  EXPECT_EQ(pg.Query("{CALL RunsOf(?, ?)}", args), lite.Query("{CALL RunsOf(?, ?)}", args));
  // The text 150 has to compare as a number and the second text as a date. Main 2 was laid after 1
  // June 1999, and Side's has no date and comes in through the IS NULL branch.
  EXPECT_EQ(pg.Query("{CALL RunsOf(?, ?)}", args), (Rows{{"Main 2"}, {"Side's"}}));
  // A query without parameters is a view the next query reads.
  for (const char* sql : {"SELECT * FROM Big ORDER BY Name", "SELECT Count(*) FROM Big WHERE Name Like 'main*'",
                          "{CALL Big}"})
    EXPECT_EQ(pg.Query(sql), lite.Query(sql)) << sql;
  // Only Yard has a Diam below 150, so it alone goes from 100 to 101. Both also compares the row
  // count that CALL reports.
  Both("{CALL Widen}");
  const std::string diam = "SELECT ID, Diam FROM [Pipe Run] ORDER BY ID";
  EXPECT_EQ(pg.Query(diam), lite.Query(diam));
  const std::string declared = "PARAMETERS [which id] LONG; SELECT Name FROM [Pipe Run] WHERE ID = [which id]";
  // Here the parameter is declared in the statement itself rather than in a stored query, and its
  // value again comes as text.
  EXPECT_EQ(pg.Query(declared, {Param::T("2")}), lite.Query(declared, {Param::T("2")}));
  for (auto* c : {&lite, &pg}) {
    // One value for two parameters is an error, not a run with the second one Null.
    EXPECT_EQ(c->Exec("{CALL RunsOf(?)}", {Param::T("150")}), SQL_ERROR);
    // Big exists, and the name is taken in any case.
    EXPECT_EQ(c->Exec("CREATE VIEW big AS SELECT 1"), SQL_ERROR);
  }
  Both("DROP PROCEDURE runsof");
  Both("DROP VIEW Big");
  for (auto* c : {&lite, &pg}) {
    // The query was dropped as runsof but created as RunsOf. Calling it now gives the same code as
    // a missing table.
    EXPECT_EQ(c->Exec("{CALL RunsOf(?, ?)}", args), SQL_ERROR);
    EXPECT_EQ(c->error.native, -1305) << c->error.message;
    EXPECT_EQ(c->Exec("SELECT * FROM Big"), SQL_ERROR);
  }
}

// A catalogue call's rows without the catalogue's name (the file's, or the server database's).
template <typename Call>
Rows Catalogue(drivertest::Connection& c, Call call) {
  // Gives a failed call and a call without rows the same empty result, so a caller has to check
  // for rows before it compares.
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &st);
  Rows rows;
  if (SQL_SUCCEEDED(call(st))) rows = drivertest::Connection::ReadAll(st);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  // Every cell is looked at and not just the first column, because SQLForeignKeys gives the
  // catalogue twice in a row. A table or column named t, or starting with ulm_t, would be masked
  // as well, so tests that use this must avoid such names.
  for (auto& r : rows)
    for (auto& v : r)
      if (v == "t" || v.find("ulmaccess-test") != std::string::npos || v.rfind("ulm_t", 0) == 0) v = "<catalogue>";
  return rows;
}

// The objects made first give each catalogue call something to list: a unique index, a foreign
// key, a view and a query with a parameter.
TEST_F(PgDialectTest, TheCatalogueShowsWhatTheDatabaseFileShows) {
  Fill();
  Both("CREATE UNIQUE INDEX ByName ON [Pipe Run] (Name)");
  Both("ALTER TABLE Node ADD CONSTRAINT NodeRun FOREIGN KEY (Run) REFERENCES [Pipe Run] (ID)");
  Both("CREATE VIEW Big AS SELECT Name, Len, Active FROM [Pipe Run] WHERE Len > 50");
  Both("CREATE PROCEDURE RunsOf (d LONG) AS SELECT ID, Name FROM [Pipe Run] WHERE Diam = d");
  // The call is handed over as a function so that both data sources get exactly the same
  // arguments.
  auto both = [&](auto call, const char* what) {
    Rows expected = Catalogue(lite, call);
    // Without this, a call that fails on both sides would compare empty with empty and pass.
    EXPECT_FALSE(expected.empty()) << what;
    EXPECT_EQ(Catalogue(pg, call), expected) << what;
  };
  both([](SQLHSTMT st) { return SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, (SQLCHAR*)"TABLE,VIEW", SQL_NTS); },
       "SQLTables");
  for (const char* table : {"Pipe Run", "Node", "Big", "RunsOf"})
    both([&](SQLHSTMT st) { return SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)table, SQL_NTS, nullptr, 0); },
         table);
  both([](SQLHSTMT st) { return SQLStatistics(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"Pipe Run", SQL_NTS, SQL_INDEX_ALL, 0); },
       "SQLStatistics");
  both([](SQLHSTMT st) { return SQLPrimaryKeys(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"Node", SQL_NTS); }, "SQLPrimaryKeys");
  // Only the last table argument is given, so this asks for the keys that Node declares and not
  // for those that refer to it.
  both([](SQLHSTMT st) { return SQLForeignKeys(st, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, (SQLCHAR*)"Node", SQL_NTS); },
       "SQLForeignKeys");
  both([](SQLHSTMT st) { return SQLProcedures(st, nullptr, 0, nullptr, 0, nullptr, 0); }, "SQLProcedures");
  both([](SQLHSTMT st) { return SQLProcedureColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"RunsOf", SQL_NTS, nullptr, 0); },
       "SQLProcedureColumns");
}

// Sends long values in pieces while a statement runs, reads the binary one back whole, and then
// scrolls a static cursor over rows added to the same table.
TEST_F(PgDialectTest, ValuesAtExecutionAndStaticCursors) {
  Both("CREATE TABLE Shape (ID LONG, Outline LONGBINARY, Note MEMO, Name TEXT(20))");
  std::string blob(3000, '\0');
  // Steps of 7 run through all 256 byte values before they repeat, so the data holds zero bytes,
  // quotes and backslashes, which a text path would cut or change.
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = char(i * 7);
  for (auto* c : {&lite, &pg}) {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, c->dbc, &st);
    SQLINTEGER id = 7;
    // The driver reads these indicators through their addresses at execution, so they must live
    // until the insert has finished. Three of them announce that the value will come later.
    SQLLEN idInd = 0, blobInd = SQL_LEN_DATA_AT_EXEC(0), noteInd = SQL_DATA_AT_EXEC, nameInd = SQL_DATA_AT_EXEC;
    // For a value sent later, the bound pointer is only a mark that SQLParamData hands back; the
    // number behind it tells which parameter is wanted.
    int tokens[] = {1, 2, 3};
    SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &idInd);
    SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, 0, 0, &tokens[0], 0, &blobInd);
    SQLBindParameter(st, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR, 0, 0, &tokens[1], 0, &noteInd);
    SQLBindParameter(st, 4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 0, 0, &tokens[2], 0, &nameInd);
    ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"INSERT INTO Shape (ID, Outline, Note, Name) VALUES (?, ?, ?, ?)", SQL_NTS),
              SQL_NEED_DATA);
    SQLPOINTER token = nullptr;
    SQLRETURN rc;
    // Each call asks for the next parameter that still lacks its value. The call after the last
    // value runs the INSERT, so the rc that ends the loop is the result of the statement.
    while ((rc = SQLParamData(st, &token)) == SQL_NEED_DATA) {
      int which = *static_cast<int*>(token);
      if (which == 1) {
        // The loop sends 1000 bytes at a time, so the length of blob must stay a multiple of 1000;
        // at 3000 that is three pieces.
        for (size_t off = 0; off < blob.size(); off += 1000) SQLPutData(st, blob.data() + off, 1000);
      } else if (which == 2) {
        // The two pieces must arrive as one text, also with letters that take more than one byte.
        SQLPutData(st, (SQLPOINTER) "Участок ", SQL_NTS);
        SQLPutData(st, (SQLPOINTER) "№5", SQL_NTS);
      } else {
        // Null can be sent at execution time too, in place of any piece.
        SQLPutData(st, nullptr, SQL_NULL_DATA);
      }
    }
    EXPECT_EQ(rc, SQL_SUCCESS) << drivertest::FirstDiag(SQL_HANDLE_STMT, st).message;
    SQLFreeHandle(SQL_HANDLE_STMT, st);
  }
  const std::string q = "SELECT ID, Note, Name FROM Shape";
  EXPECT_EQ(pg.Query(q), lite.Query(q));
  // Null is shown as the word NULL in these rows.
  EXPECT_EQ(pg.Query(q), (Rows{{"7", "Участок №5", "NULL"}}));
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, pg.dbc, &st);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)"SELECT Outline FROM Shape", SQL_NTS)));
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  // The buffer is larger than the 3000 bytes, so one SQLGetData takes everything and returns plain
  // SQL_SUCCESS. The x filling makes a length reported too large show up as a difference.
  std::string back(4000, 'x');
  SQLLEN len = 0;
  ASSERT_EQ(SQLGetData(st, 1, SQL_C_BINARY, back.data(), SQLLEN(back.size()), &len), SQL_SUCCESS);
  back.resize(size_t(len));
  EXPECT_EQ(back, blob);
  SQLFreeHandle(SQL_HANDLE_STMT, st);

  // A static cursor knows its rows and scrolls both ways.
  for (int i = 1; i <= 5; ++i) Both("INSERT INTO Shape (ID, Name) VALUES (?, 'n')", {Param::I(i * 10)});
  SQLAllocHandle(SQL_HANDLE_STMT, pg.dbc, &st);
  // The cursor type has to be set before the statement is executed.
  SQLSetStmtAttr(st, SQL_ATTR_CURSOR_TYPE, (SQLPOINTER)SQL_CURSOR_STATIC, 0);
  SQLINTEGER id = 0;
  SQLLEN ind = 0;
  // Each fetch below writes its ID into this variable, so the checks read it after every move.
  SQLBindCol(st, 1, SQL_C_SLONG, &id, 0, &ind);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)"SELECT ID FROM Shape WHERE Name = 'N' ORDER BY ID", SQL_NTS)));
  SQLLEN count = 0;
  SQLRowCount(st, &count);
  // The names were written as n and are found by N. The first row, ID 7, has no name and stays
  // out, which leaves 10 to 50.
  EXPECT_EQ(count, 5);
  ASSERT_EQ(SQLFetchScroll(st, SQL_FETCH_LAST, 0), SQL_SUCCESS);
  EXPECT_EQ(id, 50);
  // Absolute positions count from 1, so row 2 is ID 20, and one step back from there is 10.
  ASSERT_EQ(SQLFetchScroll(st, SQL_FETCH_ABSOLUTE, 2), SQL_SUCCESS);
  EXPECT_EQ(id, 20);
  ASSERT_EQ(SQLFetchScroll(st, SQL_FETCH_PRIOR, 0), SQL_SUCCESS);
  EXPECT_EQ(id, 10);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

// Only pg takes part here: the linked table lies in another schema of the server, which the test
// makes itself.
TEST_F(PgDialectTest, LinkedTablesReadAndWriteATableOfAnotherSchema) {
  std::string out;
  // The table is created on the server directly, with mixed-case names and the collation
  // jet.nocase. The search for SECOND below depends on that collation.
  ASSERT_TRUE(db->RunSql("CREATE SCHEMA city; CREATE TABLE city.\"Corresp\" (\"ID\" integer PRIMARY KEY, "
                         "\"Name\" varchar(20) COLLATE jet.nocase); INSERT INTO city.\"Corresp\" VALUES (1, 'first')",
                         out))
      << out;
  // The link names a file city.mdb and the table in lower case; what it reaches is Corresp in the
  // schema city.
  ASSERT_TRUE(SQL_SUCCEEDED(pg.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('corresp', "
                                    "'C:\\bases\\city.mdb', 'corresp')")))
      << pg.error.message;
  ASSERT_TRUE(SQL_SUCCEEDED(pg.Exec("INSERT INTO corresp (ID, Name) VALUES (2, 'second')"))) << pg.error.message;
  EXPECT_EQ(pg.Query("SELECT ID, Name FROM corresp WHERE Name = 'SECOND' OR ID = 1 ORDER BY ID"),
            (Rows{{"1", "first"}, {"2", "second"}}));
  ASSERT_TRUE(db->RunSql("SELECT count(*) FROM city.\"Corresp\"", out));
  // The output of RunSql is searched as text. The count 2 shows that the row inserted through the
  // link went into the real table.
  EXPECT_NE(out.find("2"), std::string::npos) << out;
  EXPECT_EQ(Catalogue(pg, [](SQLHSTMT st) {
              return SQLTables(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"corresp", SQL_NTS, nullptr, 0);
            }),
            (Rows{{"<catalogue>", "NULL", "corresp", "SYNONYM", "NULL"}}));
  // A link's definition belongs to its own base.
  EXPECT_EQ(pg.Exec("CREATE INDEX ByName ON corresp (Name)"), SQL_ERROR);
  // The index is refused with a code of its own, unlike the -1305 of a table that is not found.
  EXPECT_EQ(pg.error.native, -3611) << pg.error.message;
  // Removing the row removes the link, not the table.
  ASSERT_TRUE(SQL_SUCCEEDED(pg.Exec("DELETE FROM jet_link WHERE NAME = 'corresp'")));
  EXPECT_EQ(pg.Exec("SELECT * FROM corresp"), SQL_ERROR);
  EXPECT_EQ(pg.error.native, -1305) << pg.error.message;
  ASSERT_TRUE(db->RunSql("SELECT count(*) FROM city.\"Corresp\"", out));
  // The link has gone, but both rows are still there.
  EXPECT_NE(out.find("2"), std::string::npos) << out;
}

// Reads a dBase file through a path written in the statement, in a join, as the source of an
// INSERT and in a joined UPDATE.
TEST_F(PgDialectTest, ExternalDbaseTablesAreReadForAStatement) {
  Fill();
  std::string folder = dir + "/Import";
  std::filesystem::create_directory(folder);
  // A field is given as name, type, width and decimals. The rows are deliberately out of order,
  // and the numbers 1, 2 and 13 are IDs of nodes that Fill makes.
  drivertest::WriteDbf(folder + "/CONS.DBF", {{"NUMNODE", 'N', 6, 0}, {"NAME", 'C', 12, 0}, {"LOAD", 'N', 8, 2}},
                       {{"2", "School", "1.25"}, {"1", "Bath", "0.50"}, {"13", "Nobody", "3.00"}});
  // The path ends in a backslash and the table name is in lower case, while the file is CONS.DBF.
  const std::string file = "[dBase III;database=" + folder + "\\].[cons]";
  const std::string joined = "SELECT n.ID, e.NAME, e.LOAD FROM " + file +
                             " AS e INNER JOIN Node AS n ON n.ID = e.NUMNODE WHERE e.NAME <> 'x' ORDER BY n.ID";
  EXPECT_EQ(pg.Query(joined), lite.Query(joined));
  // The numbers come as values and not as the file's texts: 0.50 reads as 0.5 and 3.00 as 3.
  EXPECT_EQ(pg.Query(joined), (Rows{{"1", "Bath", "0.5"}, {"2", "School", "1.25"}, {"13", "Nobody", "3"}}));
  Both("INSERT INTO Node (ID, Run) SELECT NUMNODE + 100, 1 FROM " + file + " WHERE LOAD > ?", {Param::R(1)});
  // Loads 1.25 and 3.00 are above 1, so nodes 2 + 100 and 13 + 100 are added.
  EXPECT_EQ(pg.Query("SELECT ID FROM Node WHERE ID > 100 ORDER BY ID"), (Rows{{"102"}, {"113"}}));
  // A joined update reads the file's columns as the file writes them, also where a table of the
  // statement has a column of that name in another case (Name).
  Both("UPDATE [Pipe Run] AS r INNER JOIN " + file + " AS e ON r.ID = e.NUMNODE SET r.Note = e.NAME WHERE e.LOAD < 1");
  // Only Bath has a load below 1, so run 1 gets its name. The file's NAME was read here, not the
  // Name of Pipe Run, which would have given Main 1.
  EXPECT_EQ(pg.Query("SELECT ID, Note FROM [Pipe Run] WHERE Note IS NOT NULL"), (Rows{{"1", "Bath"}}));
  EXPECT_EQ(lite.Query("SELECT ID, Note FROM [Pipe Run] WHERE Note IS NOT NULL"), (Rows{{"1", "Bath"}}));
  // The file is read only; a missing file is an error and changes nothing.
  for (auto* c : {&lite, &pg}) {
    EXPECT_EQ(c->Exec("DELETE FROM " + file + " WHERE NUMNODE = 1"), SQL_ERROR);
    EXPECT_EQ(c->Exec("INSERT INTO Node (ID) SELECT NUMNODE FROM [dBase III;database=" + folder + "].[missing]"),
              SQL_ERROR);
    // The message has to name the table that was not found. This error is that of the INSERT, the
    // last statement run.
    EXPECT_NE(c->error.message.find("missing"), std::string::npos) << c->error.message;
  }
  EXPECT_EQ(pg.Query("SELECT Count(*) FROM Node"), lite.Query("SELECT Count(*) FROM Node"));
}

TEST_F(PgDialectTest, NamesThatNameNothingAreCountedAndNewTablesOfOtherSessionsFound) {
  Fill();
  // Unknown names are parameters without values, counted as on a file, also inside a transaction,
  // which goes on.
  const std::string q = "SELECT ID FROM Node WHERE Kind = [first kind] AND Run = [second run]";
  // With autocommit off, everything up to SQLEndTran is one transaction. PostgreSQL by itself
  // refuses further statements in a transaction after an error, so the second INSERT shows that
  // the driver gets past that.
  for (auto* c : {&lite, &pg}) {
    ASSERT_TRUE(SQL_SUCCEEDED(
        SQLSetConnectAttr(c->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)));
    EXPECT_TRUE(SQL_SUCCEEDED(c->Exec("INSERT INTO Node (ID, Run) VALUES (40, 1)"))) << c->error.message;
    EXPECT_EQ(c->Exec(q), SQL_ERROR);
    EXPECT_EQ(c->error.native, -3010) << c->error.message;
    // Both bracketed names are unknown, hence 2. Kind and Run are columns and are not counted.
    EXPECT_NE(c->error.message.find("Expected 2"), std::string::npos) << c->error.message;
    EXPECT_TRUE(SQL_SUCCEEDED(c->Exec("INSERT INTO Node (ID, Run) VALUES (41, 1)"))) << c->error.message;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, c->dbc, SQL_COMMIT)));
  }
  // The rows from before and after the error were both committed.
  EXPECT_EQ(pg.Query("SELECT ID FROM Node WHERE ID >= 40 ORDER BY ID"), (Rows{{"40"}, {"41"}}));
  // A table another session makes after this one read the names is found in any case.
  drivertest::Connection other;
  ASSERT_TRUE(other.Open(std::string("Driver={") + drivertest::kDriver + "};" + attrs + ";UID=" + user));
  ASSERT_TRUE(SQL_SUCCEEDED(other.Exec("CREATE TABLE Fresh (Code LONG, Label TEXT(10))")));
  ASSERT_TRUE(SQL_SUCCEEDED(other.Exec("INSERT INTO Fresh VALUES (1, 'one')")));
  // pg has been in use since before Fresh was made, so names it has already read cannot be its
  // only source.
  EXPECT_EQ(pg.Query("SELECT code, LABEL FROM fresh"), (Rows{{"1", "one"}}));
}

// Puts several kinds of failure inside one transaction and checks that the work done before and
// after them is committed together.
TEST_F(PgDialectTest, AFailedStatementLeavesTheTransactionGoingOn) {
  Both("CREATE TABLE Node (ID LONG CONSTRAINT PrimaryKey PRIMARY KEY, Kind SHORT)");
  for (auto* c : {&lite, &pg}) {
    ASSERT_TRUE(SQL_SUCCEEDED(
        SQLSetConnectAttr(c->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)));
    EXPECT_TRUE(SQL_SUCCEEDED(c->Exec("INSERT INTO Node VALUES (1, 1)")));
    // The duplicate key fails this statement alone; the row with Kind 1 stays.
    EXPECT_EQ(c->Exec("INSERT INTO Node VALUES (1, 2)"), SQL_ERROR);
    EXPECT_EQ(c->error.native, -1605) << c->error.message;
    EXPECT_EQ(c->Exec("SELECT * FROM Missing"), SQL_ERROR);
    // A query that fails when it runs, at once or after some rows, leaves the transaction going on.
    EXPECT_EQ(c->Exec("SELECT CInt(40000)"), SQL_ERROR);
    // The row inserted earlier in this transaction is still visible after three failed statements.
    EXPECT_EQ(c->Query("SELECT ID FROM Node"), (Rows{{"1"}}));
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, c->dbc, &st);
    // With a single row, 1 * 20000 fits below 32767, so this query succeeds. The statement is
    // freed after one fetch, without reading to the end.
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)"SELECT CInt(ID * 20000) FROM Node ORDER BY ID", SQL_NTS)));
    EXPECT_EQ(SQLFetch(st), SQL_SUCCESS);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    EXPECT_TRUE(SQL_SUCCEEDED(c->Exec("UPDATE Node SET Kind = 3 WHERE ID = 1"))) << c->error.message;
    EXPECT_TRUE(SQL_SUCCEEDED(c->Exec("INSERT INTO Node VALUES (2, 2)"))) << c->error.message;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, c->dbc, SQL_COMMIT)));
  }
  // The first row has the Kind of the later UPDATE, and the second was inserted after the
  // failures, so the whole transaction was kept.
  EXPECT_EQ(pg.Query("SELECT * FROM Node ORDER BY ID"), (Rows{{"1", "3"}, {"2", "2"}}));
  EXPECT_EQ(pg.Query("SELECT * FROM Node ORDER BY ID"), lite.Query("SELECT * FROM Node ORDER BY ID"));
}

// Here the failure comes during fetching, after execution has succeeded, so the transaction has to
// survive an error in SQLFetch too.
TEST_F(PgDialectTest, AQueryFailingAfterSomeRowsLeavesTheTransactionGoingOn) {
  Both("CREATE TABLE Node (ID LONG CONSTRAINT PrimaryKey PRIMARY KEY, Kind SHORT)");
  for (int i = 1; i <= 3; ++i) Both("INSERT INTO Node VALUES (?, 0)", {Param::I(i)});
  for (auto* c : {&lite, &pg}) {
    ASSERT_TRUE(SQL_SUCCEEDED(
        SQLSetConnectAttr(c->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)));
    // This change comes before the failing query and must still be there after the commit.
    EXPECT_TRUE(SQL_SUCCEEDED(c->Exec("INSERT INTO Node VALUES (4, 9)")));
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, c->dbc, &st);
    // Read in the order the rows were written: the first row is given, the second overflows.
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)"SELECT CInt(ID * 20000) FROM Node", SQL_NTS)))
        << drivertest::FirstDiag(SQL_HANDLE_STMT, st).message;
    // The first row is 1 * 20000, which fits; the second would be 40000, above CInt's 32767.
    EXPECT_EQ(SQLFetch(st), SQL_SUCCESS);
    SQLRETURN rc;
    while ((rc = SQLFetch(st)) == SQL_SUCCESS) {
    }
    // SQL_NO_DATA would also end the loop, but it would mean that the overflow was passed over in
    // silence.
    EXPECT_EQ(rc, SQL_ERROR);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    EXPECT_TRUE(SQL_SUCCEEDED(c->Exec("UPDATE Node SET Kind = 8 WHERE ID = 2"))) << c->error.message;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, c->dbc, SQL_COMMIT)));
  }
  // Node 4 comes from before the error and Kind 8 from after it.
  EXPECT_EQ(pg.Query("SELECT * FROM Node ORDER BY ID"), (Rows{{"1", "0"}, {"2", "8"}, {"3", "0"}, {"4", "9"}}));
  EXPECT_EQ(pg.Query("SELECT * FROM Node ORDER BY ID"), lite.Query("SELECT * FROM Node ORDER BY ID"));
}

TEST_F(PgDialectTest, NamesAndTextsReachTheServerQuoted) {
  // A name or a text that closes its quotes stays a name or a text.
  Both("CREATE TABLE [a\"; DROP TABLE x; --] ([b\"c] TEXT(40))");
  // The doubled apostrophe is one character of the text, so the stored value is x'); DROP TABLE y;
  // -- and nothing in it runs.
  Both("INSERT INTO [a\"; DROP TABLE x; --] VALUES ('x''); DROP TABLE y; --')");
  // The C++ text holds one backslash. It must be stored as it is and not be taken as the start of
  // an escape.
  Both("INSERT INTO [a\"; DROP TABLE x; --] VALUES ('back\\slash')");
  const std::string q = "SELECT [b\"c] FROM [a\"; DROP TABLE x; --] ORDER BY 1";
  EXPECT_EQ(pg.Query(q), lite.Query(q));
  // The rows are written out as well, so a change that both engines made to the text in the same
  // way would still be noticed.
  EXPECT_EQ(pg.Query(q), (Rows{{"back\\slash"}, {"x'); DROP TABLE y; --"}}));
}

}  // namespace
