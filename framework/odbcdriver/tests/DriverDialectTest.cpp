// Access statements the driver runs in more than one step: translations of several SQLite
// statements (one unit or nothing), external dBase tables loaded for a statement, joined writes.
#include <sqlite3.h>

#include <cstring>

#include "DriverTestSupport.h"

using namespace drivertest;

namespace {

class DialectTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CreateDb("net");
    ASSERT_TRUE(c.Open("DSN=net"));
    ASSERT_EQ(c.Exec("CREATE TABLE node (NUMNODE LONG PRIMARY KEY, NAMENODE TEXT(30), GEOHNODE DOUBLE)"),
              SQL_SUCCESS)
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
  ASSERT_EQ(
      sqlite3_exec(raw, "CREATE TRIGGER \"jet_counter$valve$NUM\" AFTER INSERT ON other BEGIN SELECT 1; END",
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
  ASSERT_EQ(
      c.Exec("UPDATE branch INNER JOIN node ON branch.NUMNODE = node.NUMNODE SET branch.RES = node.GEOHNODE "
             "WHERE node.NAMENODE = ?",
             {Param::T("TK2")}, &count),
      SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(count, 2);
  ASSERT_EQ(c.Exec("DELETE branch.* FROM branch INNER JOIN node ON branch.NUMNODE = node.NUMNODE WHERE "
                   "node.GEOHNODE > 99",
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

// A joined update through nested joins, a table joined to itself under an alias, and names
// written in another case than the table's, as the calculation sends it about a table it has just
// made.
TEST_F(DialectTest, JoinedUpdateThroughAnAliasFindsNamesInAnyCase) {
  ASSERT_EQ(c.Exec("SELECT NUMNODE, NUMNODE * 10 AS LNODE, NUMNODE AS NBRANCH, NUMNODE AS NODEXT INTO nodext FROM node"),
            SQL_SUCCESS)
      << c.error.message;
  ASSERT_EQ(c.Exec("INSERT INTO nodext (NUMNODE, LNODE, NBRANCH, NODEXT) VALUES (3, 30, 1, 3)"), SQL_SUCCESS)
      << c.error.message;
  ASSERT_EQ(c.Exec("CREATE TABLE comcons (NUMNODE LONG, LNODE LONG)"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("INSERT INTO comcons VALUES (1, 0), (2, 0)"), SQL_SUCCESS);
  SQLLEN count = 0;
  ASSERT_EQ(c.Exec("UPDATE (([node]\nINNER JOIN [nodext] ON [node].[NUMNODE] = [nodext].[NUMNODE])\n"
                   "INNER JOIN [nodext] AS [nodext_1] ON [nodext].[NBRANCH] = [nodext_1].[NBRANCH] AND "
                   "[nodext_1].[NUMNODE]<>[nodext].[NUMNODE])\nINNER JOIN [comcons] ON [node].[NUMNODE] = "
                   "[comcons].[NUMNODE] SET [comcons].[LNODE] = [nodext_1].[lnode] WHERE nodext.NODEXT Mod 2=1 AND "
                   "nodext_1.nodext Mod 2=1",
                   {}, &count),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(c.Query("SELECT NUMNODE, LNODE FROM comcons ORDER BY NUMNODE"), (Rows{{"1", "30"}, {"2", "0"}}));
}

// A select item named as a table (here in another case) is no qualifier: the table's own name and
// its alias still qualify its columns (on a server names are written as stored).
TEST_F(DialectTest, ASelectItemNamedAsATableLeavesTheTableItsQualifiers) {
  ASSERT_EQ(c.Exec("CREATE TABLE lnode (LNODE LONG, NUMNODE LONG)"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("CREATE TABLE tempcons (LNODE LONG, LOAD DOUBLE)"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("INSERT INTO lnode VALUES (10, 1), (20, 2)"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("INSERT INTO tempcons SELECT lnode.LNODE AS LNODE, Sum(GEOHNODE) AS LOAD FROM node "
                   "INNER JOIN lnode ON node.NUMNODE=lnode.NUMNODE GROUP BY lnode.LNODE"),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(c.Query("SELECT LNODE, LOAD FROM tempcons ORDER BY LNODE"), (Rows{{"10", "100"}, {"20", "98"}}));
  EXPECT_EQ(c.Query("SELECT l.NUMNODE AS L, NODE.NAMENODE AS LNODE FROM lnode AS l INNER JOIN node "
                    "ON l.NUMNODE = node.NUMNODE WHERE L.LNODE = 20"),
            (Rows{{"2", "TK2"}}));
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
  ASSERT_EQ(c.Exec("INSERT INTO node (NUMNODE, NAMENODE) SELECT NUMNODE, NAME FROM [dBase III;database=" +
                       dbfolder + "].[cons] WHERE NUMNODE > 5",
                   {}, &count),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(c.Query("SELECT NAMENODE FROM node WHERE NUMNODE = 7"), (Rows{{"Nobody"}}));
  EXPECT_EQ(c.Query("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table'"), (Rows{{"0"}}));

  // A missing file is a clear error and the statement changes nothing.
  EXPECT_EQ(c.Exec("INSERT INTO node (NUMNODE, NAMENODE) SELECT NUMNODE, NAME FROM [dBase III;database=" +
                   dbfolder + "].[missing]"),
            SQL_ERROR);
  EXPECT_NE(c.error.message.find("missing"), std::string::npos) << c.error.message;
  EXPECT_EQ(c.Query("SELECT count(*) FROM node"), (Rows{{"3"}}));
}

// A path query of the system as it stands (nested joins, [a]![b], Eqv, IIf, ^, aliases used in
// later columns, SELECT ... INTO) builds its table with the values the statement defines.
TEST_F(DialectTest, PathQueryOfTheSystemBuildsItsTable) {
  for (const char* sql : {
           "INSERT INTO node VALUES (3, 'C', 95)",
           "UPDATE node SET NAMENODE = 'A' WHERE NUMNODE = 1",
           "UPDATE node SET NAMENODE = 'B', GEOHNODE = 90 WHERE NUMNODE = 2",
           "CREATE TABLE lnode (LNODE LONG, NUMNODE LONG, HEAD DOUBLE)",
           "INSERT INTO lnode VALUES (1, 1, 50), (2, 2, 40), (3, 3, 45)",
           "CREATE TABLE pathobj (NUM LONG, NUMPATH LONG, USEORDER LONG, VIDOBJ BYTE)",
           "INSERT INTO pathobj VALUES (100, 1, 1, 0), (101, 1, 2, 0), (102, 1, 3, 0)",
           "CREATE TABLE branch (NBRANCH LONG, NUMNODE LONG, ANUMNODE LONG, NPARAL BYTE)",
           "INSERT INTO branch VALUES (10, 1, 2, 1), (11, 3, 2, 1), (12, 1, 3, 1)",
           "CREATE TABLE ledge (NLEDGE LONG, NBRANCH LONG, LNODE LONG, ALNODE LONG, FLOW DOUBLE, RES DOUBLE, "
           "FLAGB BYTE)",
           "INSERT INTO ledge VALUES (100, 10, 1, 2, 5.0, 0.3, 1), (101, 11, 2, 3, 4.0, 0.2, 2), (102, 12, "
           "1, 3, 1.0, 0.1, 3)",
           "CREATE TABLE Glob49 (ClassValueID BYTE, ClassValue TEXT(20))",
           "INSERT INTO Glob49 VALUES (1, 'supply'), (2, 'return'), (3, 'other')",
           "CREATE TABLE site (NBRANCH LONG, DIAM DOUBLE, LENGTH DOUBLE, OUTD DOUBLE, WPIPE DOUBLE, TFB "
           "BYTE)",
           "INSERT INTO site VALUES (10, 0.2, 100, 0.219, 0.006, 1)",
       }) {
    ASSERT_EQ(c.Exec(sql), SQL_SUCCESS) << sql << ": " << c.error.message;
  }
  std::string query =
      "SELECT DISTINCTROW \t\tbranch.NBRANCH AS num, \t\tpathobj.USEORDER, \t\tnode.NAMENODE, "
      "\t\tnode_1.NAMENODE AS "
      "anamenode, \t\tGlob49.ClassValue AS tfbname, \t\tsite.DIAM, site.LENGTH, \t\tledge.RES, "
      "\t\tIIf(([ledge]![lnode]<["
      "ledge]![alnode]) Eqv ([lnode].[numnode]=[branch].[numnode]), [ledge]![FLOW],-[ledge]![flow]) AS flow, "
      "\t\tIIf([lnode]![numnode]=[branch]![numnode],[lnode]![Head],[lnode_1]![Head]) AS Head, "
      "\t\tIIf([lnode]![numnode]=[branch]![numnode],[lnode_1]![Head],[lnode]![Head]) AS heada, "
      "\t\tnode.GEOHNODE AS "
      "geoh, \t\tnode_1.GEOHNODE AS geoha, \t\tAbs([flow])*358.7/(([site]![outd]-2*[site]![wpipe])^2) AS v, "
      "\t\tAbs([lnode]![HEAD]-[HEADA])/IIf([site]![length]>0,[site]![length],1) AS dh, "
      "\t\t[geoh]+[lnode]![head]-[geoha]-[heada] AS DFH, \t\tledge.FLAGB, \t\tpathobj.NUMPATH, "
      "\t\tbranch.NPARAL "
      "\t\tINTO __piezomtmp \t\tFROM (lnode INNER JOIN (node INNER JOIN (pathobj INNER JOIN ((node AS node_1 "
      "INNER "
      "JOIN (lnode AS lnode_1 INNER JOIN (branch INNER JOIN ledge ON branch.NBRANCH = ledge.NBRANCH) ON "
      "lnode_1.LNODE "
      "= ledge.ALNODE) ON node_1.NUMNODE = branch.ANUMNODE) INNER JOIN Glob49 ON ledge.FLAGB = "
      "Glob49.ClassValueID) "
      "ON pathobj.NUM = ledge.NLEDGE) ON node.NUMNODE = branch.NUMNODE) ON lnode.LNODE = ledge.LNODE) LEFT "
      "JOIN site "
      "ON branch.NBRANCH = site.NBRANCH \t\tWHERE (((ledge.FLAGB)=1 Or (ledge.FLAGB)=2) AND "
      "((pathobj.NUMPATH)=1) AND "
      "((site.TFB)=[ledge].[flagb] Or (site.TFB) Is Null) AND ((pathobj.VIDOBJ)=0)) \t\tORDER BY "
      "pathobj.USEORDER, "
      "node.NAMENODE, node_1.NAMENODE, Glob49.ClassValue DESC;";
  SQLLEN count = 0;
  ASSERT_EQ(c.Exec(query, {}, &count), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(count, 2);
  EXPECT_EQ(
      c.Query(
          "SELECT num, USEORDER, NAMENODE, anamenode, tfbname, flow, Head, heada, dh, DFH FROM __piezomtmp "
          "ORDER BY USEORDER"),
      (Rows{{"10", "1", "A", "B", "supply", "5", "50", "40", "0.1", "20"},
            {"11", "2", "C", "B", "return", "-4", "45", "40", "0", "5"}}));
  Rows v = c.Query("SELECT round(v, 1) FROM __piezomtmp ORDER BY USEORDER");
  EXPECT_EQ(v, (Rows{{"41856.3"}, {"NULL"}}));
}

TEST_F(DialectTest, SelectIntoKeepsTheTypesOfTheCopiedColumns) {
  ASSERT_EQ(c.Exec("CREATE TABLE meas (ID COUNTER, NUMNODE LONG, TAKEN DATETIME, NOTE TEXT(20))"),
            SQL_SUCCESS);
  ASSERT_EQ(c.Exec("INSERT INTO meas (NUMNODE, TAKEN, NOTE) VALUES (1, #3/15/2020#, 'Gauge')"), SQL_SUCCESS);
  SQLLEN count = 0;
  ASSERT_EQ(c.Exec("SELECT meas.ID, node.NAMENODE, meas.TAKEN, meas.NOTE, GEOHNODE * 2 AS H2 INTO copy "
                   "FROM meas INNER JOIN node ON meas.NUMNODE = node.NUMNODE",
                   {}, &count),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(count, 1);
  // Text columns of the copy compare without case, also with columns of other tables.
  EXPECT_EQ(c.Query("SELECT count(*) FROM copy INNER JOIN meas ON copy.NOTE = UCase(meas.NOTE)"),
            (Rows{{"1"}}));
  EXPECT_EQ(c.Query("SELECT ID, NAMENODE, TAKEN, H2 FROM copy WHERE NAMENODE = 'k1'"),
            (Rows{{"1", "K1", "2020-03-15 00:00:00", "200"}}));
  // The date column is described as a date; the counter numbers the rows added to the copy.
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &st);
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT TAKEN, ID FROM copy", SQL_NTS), SQL_SUCCESS);
  SQLSMALLINT type = 0;
  SQLDescribeCol(st, 1, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr);
  EXPECT_EQ(type, SQL_TYPE_TIMESTAMP);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  ASSERT_EQ(c.Exec("INSERT INTO copy (NOTE) VALUES ('x')"), SQL_SUCCESS);
  EXPECT_EQ(c.Query("SELECT ID FROM copy WHERE NOTE = 'x'"), (Rows{{"2"}}));
  // A column named twice is refused as Access refuses it, not renamed.
  EXPECT_EQ(c.Exec("SELECT NOTE, NOTE INTO copy2 FROM meas"), SQL_ERROR);
  // A failure while the table is filled leaves no table, and an open cursor keeps its rows.
  SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &st);
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT NAMENODE FROM node ORDER BY NUMNODE", SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  EXPECT_EQ(c.Exec("SELECT NOTE + 1 AS BAD INTO copy3 FROM meas"), SQL_ERROR);
  EXPECT_EQ(Connection::ReadAll(st), (Rows{{"TK2"}}));
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  EXPECT_EQ(c.Exec("SELECT * FROM copy3"), SQL_ERROR);
}

// Access takes every name it cannot resolve for a parameter and says how many values it still
// lacks: each unknown name once, qualified or not, wherever it stands (the target of an assignment
// too), and the statement's `?` markers only when the caller has bound no value to them. Nothing
// is written.
TEST_F(DialectTest, UnknownNamesAreParametersCountedOncePerStatement) {
  ASSERT_EQ(c.Exec("CREATE TABLE branch (NBRANCH LONG, NUMNODE LONG, RES DOUBLE)"), SQL_SUCCESS);
  ASSERT_EQ(c.Exec("INSERT INTO branch VALUES (10, 1, 1)"), SQL_SUCCESS);
  Connection old{SQL_OV_ODBC2};
  ASSERT_TRUE(old.Open("DSN=net")) << old.error.message;
  struct Case {
    const char* sql;
    std::vector<Param> params;
    int expected;
  };
  const Case cases[] = {
      {"SELECT node.NoA, node.NoB FROM node", {}, 2},
      {"SELECT [node].[NoA], node!NoA, node.NoB FROM node", {}, 2},
      {"SELECT n.NoA, n.NoA * 2 FROM node AS n", {}, 1},
      {"SELECT NoA, NoA + 1, [noa] FROM node WHERE NoA > 0", {}, 1},
      {"SELECT [a], [b] + [a], NAMENODE FROM node WHERE NUMNODE = ?", {Param::I(1)}, 2},
      {"SELECT NoA FROM node WHERE NUMNODE = ? AND NAMENODE = ?", {Param::I(1)}, 2},
      {"UPDATE node SET NoA=1, NoB=2", {}, 2},
      {"UPDATE node SET node.NoA=1", {}, 1},
      {"UPDATE node SET NAMENODE = NoA WHERE NoB > 0 AND NoA < 5", {}, 2},
      {"UPDATE node SET NoA = NoB, GEOHNODE = ? WHERE NUMNODE = ?", {Param::R(1), Param::I(1)}, 2},
      {"UPDATE branch INNER JOIN node ON branch.NUMNODE = node.NUMNODE SET branch.NoA = 1, node.GEOHNODE = "
       "branch.NoB WHERE node.NUMNODE = 1",
       {},
       2},
      {"DELETE FROM node WHERE NoA = ? OR NoB = NoA", {Param::I(1)}, 2},
      {"INSERT INTO node (NUMNODE, NAMENODE) SELECT NUMNODE + 10, NoA FROM node WHERE NoB IS NULL", {}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sql);
    EXPECT_EQ(old.Exec(k.sql, k.params), SQL_ERROR);
    EXPECT_EQ(old.error.state, "07002") << old.error.message;
    EXPECT_EQ(old.error.native, -3010) << old.error.message;
    EXPECT_NE(old.error.message.find("Too few parameters. Expected " + std::to_string(k.expected) + "."),
              std::string::npos)
        << old.error.message;
  }
  EXPECT_EQ(c.Query("SELECT NUMNODE, NAMENODE, GEOHNODE FROM node ORDER BY NUMNODE"),
            (Rows{{"1", "K1", "100"}, {"2", "TK2", "98"}}));
  EXPECT_EQ(c.Query("SELECT NBRANCH, NUMNODE, RES FROM branch"), (Rows{{"10", "1", "1"}}));
}

// A table that is neither the base's own nor linked is missing, whatever unknown names the
// statement holds besides: Access looks for the tables before it takes a name for a parameter.
TEST_F(DialectTest, AMissingTableIsReportedBeforeAnyUnknownName) {
  CreateDb("other");
  {
    Connection o;
    ASSERT_TRUE(o.Open("DSN=other")) << o.error.message;
    ASSERT_EQ(o.Exec("CREATE TABLE shown (NUM LONG)"), SQL_SUCCESS) << o.error.message;
    ASSERT_EQ(o.Exec("CREATE TABLE unlinked (NUM LONG, NAME TEXT(10))"), SQL_SUCCESS) << o.error.message;
  }
  ASSERT_EQ(
      c.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('shown', 'other.mdb', 'shown')"),
      SQL_SUCCESS)
      << c.error.message;
  ASSERT_EQ(c.Query("SELECT count(*) FROM shown"), (Rows{{"0"}}));
  Connection old{SQL_OV_ODBC2};
  ASSERT_TRUE(old.Open("DSN=net")) << old.error.message;
  struct Case {
    const char* sql;
    const char* table;
  };
  const Case cases[] = {
      {"SELECT NoCol FROM unlinked", "unlinked"},
      {"SELECT NoCol, NAME FROM unlinked", "unlinked"},
      {"SELECT NoCol FROM nosuch", "nosuch"},
      {"SELECT node.NoA FROM node INNER JOIN nosuch ON node.NUMNODE = nosuch.NUM", "nosuch"},
      {"SELECT NoA FROM node WHERE NUMNODE IN (SELECT NUM FROM unlinked)", "unlinked"},
      {"SELECT NoA FROM node WHERE NUMNODE IN (SELECT NUM FROM nosuch)", "nosuch"},
      {"UPDATE unlinked SET NoA = 1", "unlinked"},
      {"UPDATE nosuch SET NoA = NoB", "nosuch"},
      {"UPDATE node SET NoA = 1 WHERE NUMNODE IN (SELECT NUM FROM unlinked)", "unlinked"},
      {"DELETE FROM unlinked WHERE NoA = 1", "unlinked"},
      {"INSERT INTO node (NUMNODE) SELECT NoA FROM unlinked", "unlinked"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sql);
    EXPECT_EQ(old.Exec(k.sql), SQL_ERROR);
    EXPECT_EQ(old.error.state, "S0002") << old.error.message;
    EXPECT_EQ(old.error.native, -1305) << old.error.message;
    EXPECT_NE(old.error.message.find("'" + std::string(k.table) + "'"), std::string::npos)
        << old.error.message;
  }
}

// Definition statements and the column list of an INSERT name what is missing or there already
// in Access's words: never as a parameter, never in the database's own words or by the name the
// driver keeps an index under.
TEST_F(DialectTest, DefinitionsNameTheMissingOrExistingColumnOrIndex) {
  Connection old{SQL_OV_ODBC2};
  ASSERT_TRUE(old.Open("DSN=net")) << old.error.message;
  ASSERT_EQ(old.Exec("CREATE INDEX byname ON node (NAMENODE)"), SQL_SUCCESS) << old.error.message;
  struct Case {
    const char* sql;
    const char* state;
    SQLINTEGER native;
    const char* message;
  };
  const Case cases[] = {
      {"CREATE INDEX ix ON node (NoCol)", "S0022", -1505,
       "Invalid field definition 'NoCol' in definition of index or relationship."},
      {"CREATE UNIQUE INDEX ix ON [node] (NAMENODE, [No Col])", "S0022", -1505,
       "Invalid field definition 'No Col' in definition of index or relationship."},
      {"ALTER TABLE node DROP COLUMN NoCol", "S0022", -1505,
       "There is no field named 'NoCol' in table 'node'."},
      {"ALTER TABLE [node] DROP [NoCol]", "S0022", -1505, "There is no field named 'NoCol' in table 'node'."},
      {"ALTER TABLE node ADD COLUMN NAMENODE TEXT(10)", "S0021", -1503,
       "Field 'NAMENODE' already exists in table 'node'."},
      {"ALTER TABLE node ADD geohnode DOUBLE", "S0021", -1503,
       "Field 'geohnode' already exists in table 'node'."},
      {"INSERT INTO node (NUMNODE, NoCol) VALUES (3, 'x')", "S0022", -1505,
       "The INSERT INTO statement contains the following unknown field name: 'NoCol'."},
      {"INSERT INTO node (NUMNODE, [No Col]) SELECT NUMNODE + 10, NAMENODE FROM node", "S0022", -1505,
       "unknown field name: 'No Col'."},
      {"DROP INDEX ix ON node", "S0012", -1507, "No such index 'ix' on table 'node'."},
      {"DROP INDEX [node].[ix]", "S0012", -1507, "No such index 'ix' on table 'node'."},
      {"DROP INDEX byname ON branch", "S0002", -1305, "'branch'"},
      {"ALTER TABLE node DROP CONSTRAINT NoKey", "S0012", -1507, "'NoKey' is not an index or constraint"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sql);
    EXPECT_EQ(old.Exec(k.sql), SQL_ERROR);
    EXPECT_EQ(old.error.state, k.state) << old.error.message;
    EXPECT_EQ(old.error.native, k.native) << old.error.message;
    EXPECT_NE(old.error.message.find(k.message), std::string::npos) << old.error.message;
    EXPECT_EQ(old.error.message.find("node$"), std::string::npos) << old.error.message;
  }
  // What the system does at start-up: add a column when it is missing. The second time the column
  // is there, and Access's answer says so.
  ASSERT_EQ(old.Exec("ALTER TABLE node ADD COLUMN DPI SMALLINT"), SQL_SUCCESS) << old.error.message;
  EXPECT_EQ(old.Exec("ALTER TABLE node ADD COLUMN DPI SMALLINT"), SQL_ERROR);
  EXPECT_EQ(old.error.state, "S0021") << old.error.message;
  EXPECT_EQ(old.Exec("ALTER TABLE node DROP COLUMN DPI"), SQL_SUCCESS) << old.error.message;
  EXPECT_EQ(old.Exec("DROP INDEX byname ON node"), SQL_SUCCESS) << old.error.message;
  EXPECT_EQ(old.Exec("DROP INDEX byname ON node"), SQL_ERROR);
  EXPECT_EQ(old.error.state, "S0012") << old.error.message;
  EXPECT_EQ(c.Query("SELECT NUMNODE, NAMENODE, GEOHNODE FROM node ORDER BY NUMNODE"),
            (Rows{{"1", "K1", "100"}, {"2", "TK2", "98"}}));
}
