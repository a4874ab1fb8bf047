// Access statements the driver runs in more than one step: translations of several SQLite
// statements (one unit or nothing), external dBase tables loaded for a statement, joined writes.
#include <sqlite3.h>

#include <cstring>

#include "DriverTestSupport.h"

using namespace drivertest;

namespace {

struct DbfField {
  const char* name;
  char type;
  unsigned char length;
  unsigned char decimals;
};

// A dBase III file as the system's own writer makes them (plain ASCII text here).
void WriteDbf(const std::string& path, const std::vector<DbfField>& fields, const std::vector<std::vector<std::string>>& rows) {
  std::string out(32, '\0');
  unsigned recordLength = 1;
  for (const auto& f : fields) recordLength += f.length;
  unsigned headerLength = 32 + 32 * unsigned(fields.size()) + 1;
  out[0] = 0x03;
  out[1] = 124;
  out[2] = 5;
  out[3] = 17;
  uint32_t count = uint32_t(rows.size());
  std::memcpy(&out[4], &count, 4);
  out[8] = char(headerLength & 0xff);
  out[9] = char(headerLength >> 8);
  out[10] = char(recordLength & 0xff);
  out[11] = char(recordLength >> 8);
  for (const auto& f : fields) {
    std::string d(32, '\0');
    std::memcpy(&d[0], f.name, std::strlen(f.name));
    d[11] = f.type;
    d[16] = char(f.length);
    d[17] = char(f.decimals);
    out += d;
  }
  out += '\x0D';
  for (const auto& r : rows) {
    out += ' ';
    for (size_t i = 0; i < fields.size(); ++i) {
      std::string v = r[i];
      if (fields[i].type == 'N')
        v = std::string(fields[i].length - v.size(), ' ') + v;
      else
        v += std::string(fields[i].length - v.size(), ' ');
      out += v;
    }
  }
  out += '\x1A';
  std::ofstream(path, std::ios::binary) << out;
}

class DialectTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    CreateDb("net");
    ASSERT_TRUE(c.Open("DSN=net"));
    ASSERT_EQ(c.Exec("CREATE TABLE node (NUMNODE LONG PRIMARY KEY, NAMENODE TEXT(30), GEOHNODE DOUBLE)"), SQL_SUCCESS)
        << c.error.message;
    ASSERT_EQ(c.Exec("INSERT INTO node VALUES (1, 'K1', 100)"), SQL_SUCCESS);
    ASSERT_EQ(c.Exec("INSERT INTO node VALUES (2, 'TK2', 98)"), SQL_SUCCESS);
  }
  Connection c;
};

}  // namespace

TEST_F(DialectTest, SeveralStatementsAreOneUnit) {
  // A counter column is a table and a trigger; both or neither.
  ASSERT_EQ(c.Exec("CREATE TABLE pipe (NUM COUNTER CONSTRAINT pk PRIMARY KEY, NAME TEXT(20))"), SQL_SUCCESS)
      << c.error.message;
  ASSERT_EQ(c.Exec("INSERT INTO pipe (NAME) VALUES ('a')"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(c.Query("SELECT NUM, NAME FROM pipe"), (Rows{{"1", "a"}}));

  // The trigger's name is taken in advance, so the second step fails: the table must not stay.
  // (Access has no triggers: the obstacle is made with the SQLite library itself.)
  ASSERT_EQ(c.Exec("CREATE TABLE other (x INTEGER)"), SQL_SUCCESS);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/net.mdb").c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "CREATE TRIGGER \"jet_counter$valve$NUM\" AFTER INSERT ON other BEGIN SELECT 1; END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  EXPECT_EQ(c.Exec("CREATE TABLE valve (NUM COUNTER, KIND TEXT(10))"), SQL_ERROR);
  EXPECT_EQ(c.Exec("SELECT * FROM valve"), SQL_ERROR);
  EXPECT_EQ(c.error.state, "42S02");

  // The same inside an open transaction: the failed statement leaves the earlier work intact.
  ASSERT_EQ(SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
  ASSERT_EQ(c.Exec("INSERT INTO pipe (NAME) VALUES ('b')"), SQL_SUCCESS);
  EXPECT_EQ(c.Exec("CREATE TABLE valve (NUM COUNTER, KIND TEXT(10))"), SQL_ERROR);
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, c.dbc, SQL_COMMIT), SQL_SUCCESS);
  EXPECT_EQ(c.Query("SELECT NAME FROM pipe ORDER BY NUM"), (Rows{{"a"}, {"b"}}));
}

TEST_F(DialectTest, JoinedWritesCountTheirRows) {
  ASSERT_EQ(c.Exec("CREATE TABLE branch (NBRANCH LONG, NUMNODE LONG, RES DOUBLE)"), SQL_SUCCESS);
  ASSERT_EQ(c.Exec("INSERT INTO branch VALUES (10, 1, 1), (11, 2, 1), (12, 2, 1)"), SQL_SUCCESS);
  SQLLEN count = 0;
  ASSERT_EQ(c.Exec("UPDATE branch INNER JOIN node ON branch.NUMNODE = node.NUMNODE SET branch.RES = node.GEOHNODE "
                   "WHERE node.NAMENODE = ?",
                   {Param::T("TK2")}, &count),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(count, 2);
  ASSERT_EQ(c.Exec("DELETE branch.* FROM branch INNER JOIN node ON branch.NUMNODE = node.NUMNODE WHERE node.GEOHNODE > 99",
                   {}, &count),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(c.Query("SELECT NBRANCH, RES FROM branch ORDER BY NBRANCH"), (Rows{{"11", "98"}, {"12", "98"}}));
  // A definition statement does not report the rows of the write before it.
  ASSERT_EQ(c.Exec("CREATE INDEX byres ON branch (RES)", {}, &count), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(count, 0);
  ASSERT_EQ(c.Exec("SELECT NBRANCH INTO copied FROM branch", {}, &count), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(count, 2);
  EXPECT_EQ(c.Query("SELECT count(*) FROM copied"), (Rows{{"2"}}));
}

TEST_F(DialectTest, ExternalDbaseTablesInAStatement) {
  std::string folder = dir + "/Import";
  std::filesystem::create_directory(folder);
  WriteDbf(folder + "/CONS.DBF", {{"NUMNODE", 'N', 6, 0}, {"NAME", 'C', 12, 0}, {"LOAD", 'N', 8, 2}},
           {{"2", "School", "1.25"}, {"1", "Bath", "0.50"}, {"7", "Nobody", "3.00"}});
  // The folder as the system writes it, with a backslash at the end; the file in another case.
  std::string dbfolder = folder + "\\";
  Rows joined = c.Query("SELECT n.NAMENODE, e.NAME, e.LOAD FROM [dBase III;database=" + dbfolder +
                        "].[cons] AS e INNER JOIN node AS n ON n.NUMNODE = e.NUMNODE ORDER BY n.NUMNODE");
  EXPECT_EQ(joined, (Rows{{"K1", "Bath", "0.5"}, {"TK2", "School", "1.25"}}));
  // An import in one statement; the temporary table is gone afterwards.
  SQLLEN count = 0;
  ASSERT_EQ(c.Exec("INSERT INTO node (NUMNODE, NAMENODE) SELECT NUMNODE, NAME FROM [dBase III;database=" + dbfolder +
                       "].[cons] WHERE NUMNODE > 5",
                   {}, &count),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(c.Query("SELECT NAMENODE FROM node WHERE NUMNODE = 7"), (Rows{{"Nobody"}}));
  EXPECT_EQ(c.Query("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table'"), (Rows{{"0"}}));

  // A missing file is a clear error and the statement changes nothing.
  EXPECT_EQ(c.Exec("INSERT INTO node (NUMNODE, NAMENODE) SELECT NUMNODE, NAME FROM [dBase III;database=" + dbfolder +
                   "].[missing]"),
            SQL_ERROR);
  EXPECT_NE(c.error.message.find("missing"), std::string::npos) << c.error.message;
  EXPECT_EQ(c.Query("SELECT count(*) FROM node"), (Rows{{"3"}}));
}
