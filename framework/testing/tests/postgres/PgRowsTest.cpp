// Statements written for a database file run on a server schema: names found in any case, SQLite's
// functions and value texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/PgRows.h"
#include "testing/RunProgram.h"
#include "testing/TempPostgres.h"

using namespace ulm::testing;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class PgRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why = TempPostgresDatabase::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    db = std::make_unique<TempPostgresDatabase>();
    ASSERT_TRUE(db->IsReady()) << db->Error();
    std::string out;
    ASSERT_TRUE(db->RunSql("CREATE SCHEMA network; CREATE TABLE network.\"Node\" (\"NUMNODE\" INTEGER, \"Name\" "
                           "VARCHAR(20), \"Level\" DOUBLE PRECISION, \"Order\" INTEGER); INSERT INTO network.\"Node\" "
                           "VALUES (1, 'Тк-1', 2, 3), (2, NULL, 0.25, 4); CREATE TABLE network.\"desspace\" (\"Person\" "
                           "INTEGER); CREATE TABLE network.\"spacelist\" (\"PERSON\" INTEGER, \"NumSpace\" INTEGER); "
                           "INSERT INTO network.\"spacelist\" VALUES (7, 1); CREATE TABLE network.\"nodext\" (\"NUMNODE\" "
                           "INTEGER, \"NODEXT\" INTEGER); INSERT INTO network.nodext VALUES (1, 2), (1, 1), (2, 1); "
                           "CREATE TABLE network.lnode (\"LNODE\" INTEGER, \"NUMNODE\" INTEGER); INSERT INTO "
                           "network.lnode VALUES (7, 1)",
                           out))
        << out;
  }
  Rows Run(const std::string& sql) {
    PgRowsResult r = PgRows(db->Name(), "network", sql);
    EXPECT_TRUE(r.ok) << r.error;
    return r.rows;
  }
  std::unique_ptr<TempPostgresDatabase> db;
};

TEST_F(PgRowsTest, NamesInAnyCaseAndSqliteFunctionsAndTexts) {
  const struct {
    const char* sql;
    Rows rows;
  } cases[] = {
      // Names as written for a file, bracketed, qualified by an alias; words of the statement stay.
      {"SELECT n.numnode, [name], LEVEL FROM node n WHERE n.NumNode = 1", {{"1", "Тк-1", "2.0"}}},
      {"SELECT count(*), max(level), total(numnode), ifnull(name, '-') FROM node GROUP BY name ORDER BY 2",
       {{"1", "0.25", "2.0", "-"}, {"1", "2.0", "1.0", "Тк-1"}}},
      {"SELECT group_concat(numnode, ';'), round(sum(level) / 3, 2), round(2.5) FROM node", {{"1;2", "0.75", "3.0"}}},
      {"SELECT node.[Order] FROM node WHERE numnode IN (2)", {{"4"}}},
      {"SELECT numnode > 1, 'level' FROM node ORDER BY numnode", {{"0", "level"}, {"1", "level"}}},
      // A table and its column of one name in other cases: the table where a table stands.
      {"SELECT group_concat(NODEXT) FROM (SELECT NODEXT FROM nodext WHERE NUMNODE = 1 ORDER BY NODEXT) AS e",
       {{"1,2"}}},
      {"SELECT count(*) FROM nodext JOIN node ON node.numnode = nodext.numnode WHERE NODEXT = 1", {{"2"}}},
      {"SELECT LNODE FROM lnode WHERE LNODE=7", {{"7"}}},
      {"SELECT l.LNODE, Node.Name FROM LNODE l INNER JOIN node ON l.NumNode = Node.NumNode", {{"7", "Тк-1"}}},
      {"SELECT lnode.lnode FROM lnode WHERE [lnode] IN (SELECT LNODE FROM [LNODE])", {{"7"}}},
      {"SELECT count(*), max(nodext.NODEXT) FROM NODEXT WHERE nodext % 2 = 1", {{"2", "1"}}},
      {"SELECT count(*) FROM node JOIN nodext ON nodext.numnode = node.numnode AND [nodext] = 2", {{"1"}}},
      // A column spelt otherwise in another table is taken as the statement's table spells it.
      {"SELECT person FROM spacelist WHERE Person = 7 AND numspace = 1", {{"7"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.sql), c.rows) << c.sql;
  // Changes; an error says what was sent.
  Run("INSERT INTO node (numnode, name) VALUES (3, 'x'); UPDATE node SET level = 1e20 WHERE numnode = 3");
  EXPECT_EQ(Run("SELECT level FROM node WHERE numnode = 3"), (Rows{{"1.0e+20"}}));
  // A table and its column of one name in other spellings.
  EXPECT_EQ(Run("SELECT nodext.nodext, x.NODEXT FROM nodext, nodext x WHERE x.nodext = 2 AND nodext.NUMNODE = 2"),
            (Rows{{"1", "2"}}));
  // Definitions: SQLite's BLOB, and a dropped column takes the views over it along.
  Run("CREATE VIEW levels AS SELECT level FROM node; ALTER TABLE node ADD COLUMN XYB BLOB; ALTER TABLE node DROP "
      "COLUMN level");
  EXPECT_EQ(Run("SELECT count(*) FROM node WHERE xyb IS NULL"), (Rows{{"3"}}));
  PgRowsResult bad = PgRows(db->Name(), "network", "SELECT nothing FROM node");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("sent: SELECT nothing FROM \"Node\""), std::string::npos) << bad.error;
}

// A table and one of its columns named alike in other cases: the statement's place says which.
TEST_F(PgRowsTest, ATableAndAColumnOfOneNameAreToldApartByTheirPlace) {
  Run("INSERT INTO nodext (numnode, nodext) VALUES (1, 1), (1, 2), (2, 3); "
      "UPDATE nodext SET nodext = 5 WHERE nodext = 3");
  EXPECT_EQ(Run("SELECT count(*) FROM NODEXT WHERE NODEXT % 2 = 1"), (Rows{{"4"}}));
  EXPECT_EQ(Run("SELECT nodext.nodext FROM node JOIN nodext ON nodext.NUMNODE = node.NUMNODE ORDER BY 1"),
            (Rows{{"1"}, {"1"}, {"1"}, {"2"}, {"2"}, {"5"}}));
  EXPECT_EQ(Run("SELECT max([nodext]) FROM [NODEXT]"), (Rows{{"5"}}));
  Run("CREATE INDEX ends_at ON NODEXT (NODEXT)");
  // Dropped with a view that reads it, as from a file.
  Run("CREATE VIEW ends AS SELECT numnode FROM nodext");
  Run("DROP TABLE IF EXISTS nodext; DROP TABLE node CASCADE");
  EXPECT_EQ(Run("SELECT count(*) FROM pg_class WHERE relname IN ('nodext', 'ends', 'Node')"), (Rows{{"0"}}));
}

// The same rows for a program in another language: JSON texts, an error on standard error.
TEST_F(PgRowsTest, ThePgrowsToolPrintsRowsAsJson) {
  ProgramResult r = RunProgram(BuiltProgram("pgrows"), {db->Name(), "network", "SELECT numnode, name, level FROM node "
                                                                            "ORDER BY numnode"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "[[\"1\",\"Тк-1\",\"2.0\"],[\"2\",\"\",\"0.25\"]]\n");
  r = RunProgram(BuiltProgram("pgrows"), {db->Name(), "network", "SELECT 'a\"\\' || chr(9)"});
  EXPECT_EQ(r.output, "[[\"a\\\"\\\\\\u0009\"]]\n");
  r = RunProgram(BuiltProgram("pgrows"), {db->Name(), "network", "SELECT nothing FROM node"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("nothing"), std::string::npos) << r.output;
}

TEST(SqliteRealText, AsSqliteWritesReals) {
  EXPECT_EQ(SqliteRealText(2), "2.0");
  EXPECT_EQ(SqliteRealText(-0.125), "-0.125");
  EXPECT_EQ(SqliteRealText(0.1), "0.1");
  EXPECT_EQ(SqliteRealText(1e20), "1.0e+20");
  EXPECT_EQ(SqliteRealText(123456.789), "123456.789");
}

}  // namespace
