// Statements written for a database file run on a server schema: names found in any case, SQLite's
// functions and value texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/PgRows.h"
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
                           "VALUES (1, 'Тк-1', 2, 3), (2, NULL, 0.25, 4); CREATE TABLE network.nodext (\"NUMNODE\" INTEGER, "
                           "\"NODEXT\" INTEGER); INSERT INTO network.nodext VALUES (1, 1), (1, 2), (2, 3)",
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
      // A table and its column of one name in another case: the place tells which is meant.
      {"SELECT count(*), max(nodext.NODEXT) FROM NODEXT WHERE nodext % 2 = 1", {{"2", "3"}}},
      {"SELECT count(*) FROM node JOIN nodext ON nodext.numnode = node.numnode AND [nodext] = 2", {{"1"}}},
      {"SELECT n.numnode, x.nodext FROM node n, nodext x WHERE x.numnode = n.numnode AND nodext IN "
       "(SELECT max(nodext) FROM nodext)",
       {{"2", "3"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.sql), c.rows) << c.sql;
  // Changes; an error says what was sent.
  Run("INSERT INTO node (numnode, name) VALUES (3, 'x'); UPDATE node SET level = 1e20 WHERE numnode = 3");
  EXPECT_EQ(Run("SELECT level FROM node WHERE numnode = 3"), (Rows{{"1.0e+20"}}));
  PgRowsResult bad = PgRows(db->Name(), "network", "SELECT nothing FROM node");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("sent: SELECT nothing FROM \"Node\""), std::string::npos) << bad.error;
}

TEST(SqliteRealText, AsSqliteWritesReals) {
  EXPECT_EQ(SqliteRealText(2), "2.0");
  EXPECT_EQ(SqliteRealText(-0.125), "-0.125");
  EXPECT_EQ(SqliteRealText(0.1), "0.1");
  EXPECT_EQ(SqliteRealText(1e20), "1.0e+20");
  EXPECT_EQ(SqliteRealText(123456.789), "123456.789");
}

}  // namespace
