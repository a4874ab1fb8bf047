// The driver on a fresh demo town, through the driver manager as the system uses it (ODBC 2
// states): names that name nothing, tables of other database files, linked tables, the names of
// result columns and keys. A refused statement writes nothing to any file of the town.
#include <sqlite3.h>

#include <cstdlib>
#include <sstream>

#include "DriverTestSupport.h"

using namespace drivertest;

namespace {

// Everything a database file holds: its schema and every row of every table, read with the
// library itself, beside the driver.
std::string Dump(const std::string& file) {
  std::ostringstream out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open " + file;
  }
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master ORDER BY name", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const unsigned char* sql = sqlite3_column_text(st, 2);
    out << type << ' ' << name << ' ' << (sql ? reinterpret_cast<const char*>(sql) : "") << '\n';
    if (type == "table") tables.push_back(name);
  }
  sqlite3_finalize(st);
  for (const std::string& t : tables) {
    std::string q = "SELECT * FROM \"" + t + "\" ORDER BY rowid";
    if (sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr) != SQLITE_OK) continue;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* v = sqlite3_column_text(st, i);
        out << (v ? reinterpret_cast<const char*>(v) : "NULL") << '|';
      }
      out << '\n';
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out.str();
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size()))
    text.replace(p, what.size(), with);
  return text;
}

class TownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ulmaccess-town-XXXXXX";
    dir = mkdtemp(tmpl);
    town = dir + "/town";
    std::string log = dir + "/mkdemo.log";
    std::string command = std::string(ULM_BIN_DIR) + "/mkdemo --out " + town + " --nodes 30 >" + log + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << std::ifstream(log).rdbuf();
    ulm::testing::UseOdbcFiles(town + "/odbc.ini");
    ASSERT_TRUE(net.Open("DSN=Ulm_Net")) << net.error.message;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // The files a statement on the network base may reach: its own, and those its links name.
  std::string Town() { return Dump(town + "/network.mdb") + Dump(town + "/city.mdb") + Dump(town + "/calc.mdb"); }

  std::vector<std::string> ColumnNames(const std::string& sql) {
    std::vector<std::string> names;
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, net.dbc, &st);
    EXPECT_EQ(SQLPrepare(st, (SQLCHAR*)sql.c_str(), SQL_NTS), SQL_SUCCESS) << sql;
    SQLSMALLINT n = 0;
    SQLNumResultCols(st, &n);
    for (SQLUSMALLINT i = 1; i <= n; ++i) {
      SQLCHAR name[256] = {0};
      SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      SQLDescribeCol(st, i, name, sizeof name, &len, &type, &size, &digits, &nullable);
      names.push_back(reinterpret_cast<char*>(name));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return names;
  }

  std::string dir, town;
  Connection net{SQL_OV_ODBC2};
};

struct Refused {
  const char* sql;  // %TOWN% stands for the town's folder
  std::vector<Param> params;
  const char* state;
  SQLINTEGER native;
  const char* message;
};

TEST_F(TownTest, RefusedStatementsGiveTheAccessErrorAndWriteNothing) {
  ASSERT_EQ(net.Exec("CREATE TABLE pipe (NUM COUNTER CONSTRAINT pk PRIMARY KEY, NAME TEXT(20))"), SQL_SUCCESS);
  const Refused cases[] = {
      // A name that names nothing is a parameter without a value, never a text.
      {"SELECT TOP 1 [NoSuchField], NAMENODE FROM node", {}, "07002", -3010, "Too few parameters. Expected 1."},
      {"SELECT Count(*) FROM node WHERE [NoSuchField]='NoSuchField'", {}, "07002", -3010, "Expected 1."},
      {"UPDATE node SET NAMENODE=[NoSuchField] WHERE NUMNODE > 0", {}, "07002", -3010, "Expected 1."},
      {"SELECT [NoSuchField]-1 FROM node", {}, "07002", -3010, "Expected 1."},
      {"SELECT [a], [b] + [a], NAMENODE FROM node WHERE NUMNODE=?", {Param::I(1)}, "07002", -3010, "Expected 2."},
      {"SELECT node.NoA, node.NoB FROM node", {}, "07002", -3010, "Expected 2."},
      {"UPDATE node SET NoA=1, NoB=2", {}, "07002", -3010, "Expected 2."},
      {"UPDATE node SET node.NoA=1", {}, "07002", -3010, "Expected 1."},
      // Definitions name a missing column as missing.
      {"CREATE INDEX ix ON node (NoCol)", {}, "S0022", -1505, "'NoCol'"},
      {"ALTER TABLE node DROP COLUMN NoCol", {}, "S0022", -1505, "no field named 'NoCol' in table 'node'"},
      {"ALTER TABLE node ADD COLUMN NAMENODE TEXT(10)", {}, "S0021", -1503, "'NAMENODE' already exists"},
      {"DROP INDEX NoIndex ON node", {}, "S0012", -1507, "No such index 'NoIndex' on table 'node'."},
      {"UPDATE branch INNER JOIN node ON branch.NUMNODE = node.NUMNODE SET branch.NPARAL = [NoLoad] WHERE "
       "node.NUMNODE = 1",
       {}, "07002", -3010, "Expected 1."},
      {"SELECT NAMENODE, [Heat loss] INTO lossreport FROM node", {}, "07002", -3010, "Expected 1."},
      // Definitions of linked tables stay with their own file.
      {"ALTER TABLE corresp ADD COLUMN EXTRA LONG", {}, "S1000", -3611, "linked data sources"},
      {"DROP TABLE [corresp]", {}, "S1000", -3611, "linked data sources"},
      {"CREATE INDEX byflow ON ledge (FLOW)", {}, "S1000", -3611, "linked data sources"},
      {"DROP INDEX PrimaryKey ON lnode", {}, "S1000", -3611, "linked data sources"},
      {"DROP INDEX [glcomp].[PrimaryKey]", {}, "S1000", -3611, "linked data sources"},
      // Tables of an attached file that no link names are not there.
      {"SELECT * FROM tpline", {}, "S0002", -1305, "'tpline'"},
      {"SELECT Count(*) FROM tpfont", {}, "S0002", -1305, "'tpfont'"},
      {"SELECT NoSuchField FROM tpfont", {}, "S0002", -1305, "'tpfont'"},
      {"DELETE FROM tpfont", {}, "S0002", -1305, "'tpfont'"},
      {"INSERT INTO tpfont (NUMFONT, NAMFONT) VALUES (99, 'Arial')", {}, "S0002", -1305, "'tpfont'"},
      // Keys refuse Null; a whole-number key is not numbered by the database.
      {"UPDATE node SET NUMNODE=Null WHERE NUMNODE=(SELECT Min(NUMNODE) FROM node)", {}, "S1000", -3058, "cannot contain a Null value"},
      {"INSERT INTO node (NAMENODE) VALUES ('K99')", {}, "S1000", -3058, "cannot contain a Null value"},
      {"INSERT INTO node (NUMNODE, NAMENODE) VALUES (?, 'K99')", {Param::N()}, "S1000", -3058, "Null value"},
      {"INSERT INTO node (NAMENODE, NUMNODE) SELECT NAMENODE & 'x', Null FROM node", {}, "S1000", -3058,
       "Null value"},
      {"INSERT INTO node (NAMENODE) SELECT NAMENODE FROM node WHERE NUMNODE=(SELECT Min(NUMNODE) FROM node)", {}, "S1000", -3058, "Null value"},
      {"UPDATE node INNER JOIN branch ON node.NUMNODE = branch.ANUMNODE SET node.NUMNODE = Null WHERE "
       "branch.NBRANCH = (SELECT Min(NBRANCH) FROM branch)",
       {}, "S1000", -3058, "Null value"},
      // Tables of another database file are read for the statement only.
      {"SELECT * FROM [%TOWN%/nosuch.mdb].node", {}, "S1000", -1811, "Could not find file"},
      {"SELECT * INTO copy FROM nosuchtable IN '%TOWN%/city.mdb'", {}, "S0002", -1305, "'nosuchtable'"},
      {"INSERT INTO [%TOWN%/city.mdb].tpfont (NUMFONT) VALUES (99)", {}, "37000", -3500, "read only"},
      {"SELECT * INTO tpcopy IN '%TOWN%/city.mdb' FROM node", {}, "37000", -3500, "read only"},
  };
  std::string before = Town();
  for (const Refused& k : cases) {
    std::string sql = Replace(k.sql, "%TOWN%", town);
    SCOPED_TRACE(sql);
    EXPECT_EQ(net.Exec(sql, k.params), SQL_ERROR);
    EXPECT_EQ(net.error.state, k.state) << net.error.message;
    EXPECT_EQ(net.error.native, k.native) << net.error.message;
    EXPECT_NE(net.error.message.find(k.message), std::string::npos) << net.error.message;
    EXPECT_EQ(Town(), before);
  }
  // What stays allowed: a COUNTER key numbers itself, linked tables are read and written.
  ASSERT_EQ(net.Exec("INSERT INTO pipe (NAME) VALUES ('a')"), SQL_SUCCESS) << net.error.message;
  EXPECT_EQ(net.Query("SELECT NUM, NAME FROM pipe"), (Rows{{"1", "a"}}));
  EXPECT_EQ(net.Query("SELECT Count(*) FROM node WHERE NUMNODE Is Null"), (Rows{{"0"}}));
  EXPECT_NE(net.Query("SELECT Count(*) FROM corresp"), (Rows{{"0"}}));
  ASSERT_EQ(net.Exec("INSERT INTO glcomp (GLCOMP, CALC) VALUES (5, 1)"), SQL_SUCCESS) << net.error.message;
  EXPECT_EQ(net.Query("SELECT CALC FROM glcomp WHERE GLCOMP=5"), (Rows{{"1"}}));
}

TEST_F(TownTest, TablesOfAnotherFileAreReadForTheStatement) {
  Connection city{SQL_OV_ODBC2};
  ASSERT_TRUE(city.Open("DSN=Ulm_City")) << city.error.message;
  Rows fonts = city.Query("SELECT NUMFONT, NAMFONT FROM tpfont ORDER BY NUMFONT");
  ASSERT_FALSE(fonts.empty());
  std::string cityBefore = Dump(town + "/city.mdb");
  // The path as written, and relative to the database's folder; the other form with IN.
  EXPECT_EQ(net.Query("SELECT NUMFONT, NAMFONT FROM [" + town + "/city.mdb].tpfont ORDER BY NUMFONT"), fonts);
  EXPECT_EQ(net.Query("SELECT f.NUMFONT, f.NAMFONT FROM [city.mdb].[tpfont] AS f ORDER BY f.NUMFONT"), fonts);
  EXPECT_EQ(net.Query("SELECT NUMFONT, NAMFONT FROM tpfont IN '" + town + "/city.mdb' ORDER BY NUMFONT"), fonts);
  // Copied into a table of this base with the types of its columns: texts compare without case.
  SQLLEN copied = 0;
  ASSERT_EQ(net.Exec("SELECT * INTO fontcopy FROM [" + town + "/city.mdb].tpfont", {}, &copied), SQL_SUCCESS)
      << net.error.message;
  EXPECT_EQ(copied, SQLLEN(fonts.size()));
  EXPECT_EQ(net.Query("SELECT NUMFONT, NAMFONT FROM fontcopy ORDER BY NUMFONT"), fonts);
  std::string upper = fonts[0][1];
  for (auto& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(net.Query("SELECT NUMFONT FROM fontcopy WHERE NAMFONT = ? ORDER BY NUMFONT", {Param::T(upper)}),
            city.Query("SELECT NUMFONT FROM tpfont WHERE NAMFONT = ? ORDER BY NUMFONT", {Param::T(upper)}));
  EXPECT_NE(net.Query("SELECT Count(*) FROM fontcopy WHERE NAMFONT = ?", {Param::T(upper)}), (Rows{{"0"}}));
  EXPECT_EQ(Dump(town + "/city.mdb"), cityBefore);
  // A file name with characters that mean something in SQL is only ever a name.
  std::filesystem::copy_file(town + "/city.mdb", dir + "/it's [odd].mdb");
  EXPECT_EQ(net.Query("SELECT Count(*) FROM tpfont IN '" + dir + "/it''s [odd].mdb'"),
            (Rows{{std::to_string(fonts.size())}}));
}

TEST_F(TownTest, ResultColumnsAreNamedAsAccessNamesThem) {
  const char* joined =
      "SELECT NODE.NAMENODE, NODE_1.NAMENODE, BRANCH.NPARAL, NODE.NUMNODE + 1, BRANCH.NUMNODE AS FROMNODE "
      "FROM NODE INNER JOIN (NODE AS NODE_1 INNER JOIN BRANCH ON NODE_1.NUMNODE = BRANCH.NUMNODE) ON "
      "NODE.NUMNODE = BRANCH.ANUMNODE";
  const std::vector<std::string> expected = {"NODE.NAMENODE", "NODE_1.NAMENODE", "NPARAL", "Expr1003", "FROMNODE"};
  EXPECT_EQ(ColumnNames(joined), expected);
  // A column of a join in parentheses keeps its name where another table there has one like it.
  EXPECT_EQ(ColumnNames("SELECT BRANCH.NUMNODE FROM NODE INNER JOIN (NODE AS NODE_1 INNER JOIN BRANCH ON "
                        "NODE_1.NUMNODE = BRANCH.NUMNODE) ON NODE.NUMNODE = BRANCH.ANUMNODE"),
            (std::vector<std::string>{"NUMNODE"}));
  EXPECT_EQ(ColumnNames("SELECT Count(*), Max(NUMNODE), 'x', NAMENODE FROM node GROUP BY NAMENODE"),
            (std::vector<std::string>{"Expr1000", "Expr1001", "Expr1002", "NAMENODE"}));
  // A caller reads the columns by those names, and a stored query's catalogue gives the same.
  ASSERT_EQ(net.Exec(std::string("CREATE PROCEDURE branchnames AS ") + joined), SQL_SUCCESS) << net.error.message;
  EXPECT_EQ(net.Query("SELECT [NODE_1.NAMENODE] FROM branchnames WHERE FROMNODE = -5"), Rows{});
  EXPECT_EQ(ColumnNames("{CALL branchnames}"), expected);
  EXPECT_EQ(ColumnNames("SELECT * FROM branchnames"), expected);
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, net.dbc, &st);
  ASSERT_EQ(SQLProcedureColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"branchnames", SQL_NTS, nullptr, 0),
            SQL_SUCCESS);
  std::vector<std::string> catalogue;
  for (const auto& row : Connection::ReadAll(st)) catalogue.push_back(row[3]);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  EXPECT_EQ(catalogue, expected);

  // A star over tables that share names gives the shared ones qualified, the others plain.
  const char* star = "SELECT * FROM node INNER JOIN branch ON node.NUMNODE = branch.NUMNODE";
  std::vector<std::string> names = ColumnNames(star);
  auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  EXPECT_TRUE(has("node.NUMNODE") && has("branch.NUMNODE") && has("NAMENODE") && has("NBRANCH"));
  EXPECT_FALSE(has("NUMNODE"));
  ASSERT_EQ(net.Exec(std::string("CREATE PROCEDURE nodebranches AS ") + star), SQL_SUCCESS) << net.error.message;
  EXPECT_EQ(ColumnNames("SELECT * FROM nodebranches"), names);
  EXPECT_EQ(net.Query("SELECT Count([branch.NUMNODE]) FROM nodebranches"), net.Query("SELECT Count(*) FROM branch"));
}

TEST_F(TownTest, BlanksAroundBracketedNamesAreLeftOut) {
  EXPECT_EQ(net.Query("SELECT [NAMENODE ] FROM [node  ] WHERE [ NUMNODE]=1"),
            net.Query("SELECT NAMENODE FROM node WHERE NUMNODE=1"));
}

}  // namespace
