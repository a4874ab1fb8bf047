// Stored queries, linked tables and the catalogue, end to end through the driver manager.
#include <sys/wait.h>

#include "DriverTestSupport.h"

using namespace drivertest;

namespace {

class CatalogTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CreateDb("src");
    CreateDb("net");
    {
      Connection s;
      ASSERT_TRUE(s.Open("DSN=src"));
      ASSERT_EQ(s.Exec("CREATE TABLE valve (num INTEGER PRIMARY KEY, kind VARCHAR(20))"), SQL_SUCCESS);
      ASSERT_EQ(s.Exec("CREATE TABLE node (num INTEGER PRIMARY KEY, name VARCHAR(30))"), SQL_SUCCESS);
      ASSERT_EQ(s.Exec("INSERT INTO valve VALUES (1, 'gate')"), SQL_SUCCESS);
      ASSERT_EQ(s.Exec("INSERT INTO node VALUES (7, 'N7')"), SQL_SUCCESS);
    }
    ASSERT_TRUE(c.Open("DSN=net")) << c.error.message;
    ASSERT_EQ(c.Exec("CREATE TABLE branch (num INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL)"),
              SQL_SUCCESS);
    ASSERT_EQ(c.Exec("CREATE TABLE pipe (id INTEGER PRIMARY KEY, branch INTEGER REFERENCES branch (num), "
                     "len DOUBLE, laid DATETIME)"),
              SQL_SUCCESS);
    ASSERT_EQ(c.Exec("CREATE UNIQUE INDEX pipe_len ON pipe (len, laid)"), SQL_SUCCESS);
    ASSERT_EQ(c.Exec("INSERT INTO branch VALUES (1, 'North'), (2, 'South')"), SQL_SUCCESS);
    ASSERT_EQ(c.Exec("INSERT INTO pipe VALUES (10, 1, 5.5, NULL), (11, 1, 7, NULL), (12, 2, 1, NULL)"),
              SQL_SUCCESS);
    // A table linked under another name, and one under its own.
    ASSERT_EQ(
        c.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('lvalve', 'src.mdb', 'valve'), "
               "('node', '" +
               dir + "/SRC.MDB', 'node')"),
        SQL_SUCCESS)
        << c.error.message;
    ASSERT_EQ(c.Exec("CREATE VIEW northpipes AS SELECT id, len FROM pipe WHERE branch = 1"), SQL_SUCCESS)
        << c.error.message;
  }
  Rows Catalog(SQLRETURN (*call)(SQLHSTMT, const char*, const char*), const char* a, const char* b) {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &st);
    EXPECT_EQ(call(st, a, b), SQL_SUCCESS) << FirstDiag(SQL_HANDLE_STMT, st).message;
    Rows rows = Connection::ReadAll(st);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return rows;
  }
  Rows Tables(const char* name, const char* types) {
    auto rows = Catalog(
        [](SQLHSTMT st, const char* n, const char* t) {
          return SQLTables(st, nullptr, 0, nullptr, 0, (SQLCHAR*)n, SQL_NTS, (SQLCHAR*)t, SQL_NTS);
        },
        name, types);
    Rows out;
    for (auto& r : rows) out.push_back({r[2], r[3]});
    return out;
  }
  Connection c;
};

}  // namespace

TEST_F(CatalogTest, StoredQueriesWithoutParametersAreViewsAndNest) {
  // A query on a query.
  ASSERT_EQ(c.Exec("CREATE VIEW longnorth AS SELECT id FROM northpipes WHERE len > 6"), SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(c.Query("SELECT * FROM longnorth"), (Rows{{"11"}}));
  EXPECT_EQ(c.Query("{CALL longnorth}"), (Rows{{"11"}}));
  EXPECT_EQ(c.Query("SELECT NAME, PARAMS, SQLTEXT FROM jet_query WHERE NAME = 'longnorth'"),
            (Rows{{"longnorth", "", "SELECT id FROM northpipes WHERE len > 6"}}));
  // The name is taken; dropping removes both the stored text and the view.
  EXPECT_EQ(c.Exec("CREATE VIEW longnorth AS SELECT 1"), SQL_ERROR);
  EXPECT_EQ(c.error.state, "42S01");
  ASSERT_EQ(c.Exec("DROP VIEW longnorth"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(c.Exec("SELECT * FROM longnorth"), SQL_ERROR);
  EXPECT_EQ(c.Query("SELECT count(*) FROM jet_query WHERE NAME = 'longnorth'"), (Rows{{"0"}}));
  EXPECT_EQ(c.Exec("DROP PROCEDURE longnorth"), SQL_ERROR);
  EXPECT_EQ(c.Exec("{CALL nosuchquery}"), SQL_ERROR);
  EXPECT_EQ(c.error.state, "42S02");
  // A stored query with a broken body is not stored at all.
  EXPECT_EQ(c.Exec("CREATE VIEW broken AS SELECT nothing FROM nowhere"), SQL_ERROR);
  EXPECT_EQ(c.Query("SELECT count(*) FROM jet_query WHERE NAME = 'broken'"), (Rows{{"0"}}));

  // A query written straight into the table becomes a view on the next connection.
  ASSERT_EQ(c.Exec("INSERT INTO jet_query VALUES ('southpipes', '', 'SELECT id FROM pipe WHERE branch = 2')"),
            SQL_SUCCESS);
  Connection again;
  ASSERT_TRUE(again.Open("DSN=net"));
  EXPECT_EQ(again.Query("SELECT id FROM southpipes"), (Rows{{"12"}}));
}

TEST_F(CatalogTest, StoredQueriesWithParametersRunInDeclarationOrder) {
  ASSERT_EQ(c.Exec("CREATE PROCEDURE pipesof (pbranch LONG, pmin DOUBLE) AS "
                   "SELECT id FROM northpipes WHERE len >= pmin AND id IN (SELECT id FROM pipe WHERE branch "
                   "= pbranch)"),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(c.Query("{CALL pipesof(?, ?)}", {Param::I(1), Param::R(6)}), (Rows{{"11"}}));
  EXPECT_EQ(c.Query("{CALL pipesof(?, ?)}", {Param::I(1), Param::R(0)}), (Rows{{"10"}, {"11"}}));
  // Parameters bound as text take their declared types: "3" compares as the number 3, not as text
  // (a text is greater than any number).
  ASSERT_EQ(c.Exec("CREATE PROCEDURE abovefive (p LONG) AS SELECT id FROM pipe WHERE p > 5"), SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(c.Query("{CALL abovefive(?)}", {Param::T("3")}), Rows{});
  // Wrong numbers of parameters are refused.
  EXPECT_EQ(c.Exec("{CALL pipesof(?)}", {Param::I(1)}), SQL_ERROR);
  EXPECT_EQ(c.Exec("{CALL pipesof(?, ?)}", {Param::I(1)}), SQL_ERROR);
  EXPECT_EQ(c.error.state, "07002");
  // An action query with a parameter.
  ASSERT_EQ(c.Exec("CREATE PROCEDURE renamebranch (pnum LONG, pname TEXT) AS UPDATE branch SET name = pname "
                   "WHERE num = pnum"),
            SQL_SUCCESS)
      << c.error.message;
  SQLLEN count = 0;
  ASSERT_EQ(c.Exec("{CALL renamebranch(?, ?)}", {Param::I(2), Param::T("Юг")}, &count), SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(c.Query("SELECT name FROM branch WHERE num = 2"), (Rows{{"Юг"}}));
}

TEST_F(CatalogTest, LinkedTablesAreReadAndWrittenUnderTheirNames) {
  EXPECT_EQ(c.Query("SELECT kind FROM lvalve"), (Rows{{"gate"}}));
  EXPECT_EQ(c.Query("SELECT name FROM node"), (Rows{{"N7"}}));
  ASSERT_EQ(c.Exec("INSERT INTO lvalve (num, kind) VALUES (2, 'ball')"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("UPDATE lvalve SET kind = 'check' WHERE num = 1"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("INSERT INTO node (num, name) VALUES (8, 'N8')"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("DELETE FROM node WHERE num = 7"), SQL_SUCCESS) << c.error.message;
  // A join across the two files.
  EXPECT_EQ(c.Query("SELECT count(*) FROM pipe, lvalve"), (Rows{{"6"}}));
  {
    Connection s;
    ASSERT_TRUE(s.Open("DSN=src"));
    EXPECT_EQ(s.Query("SELECT num, kind FROM valve ORDER BY num"), (Rows{{"1", "check"}, {"2", "ball"}}));
    EXPECT_EQ(s.Query("SELECT num FROM node"), (Rows{{"8"}}));
  }
  // Duplicates in the source keep their code; a new connection attaches the links again.
  EXPECT_EQ(c.Exec("INSERT INTO lvalve (num, kind) VALUES (2, 'again')"), SQL_ERROR);
  EXPECT_EQ(c.error.state, "23000");
  EXPECT_EQ(c.error.native, -1605);
  Connection again;
  ASSERT_TRUE(again.Open("DSN=net"));
  EXPECT_EQ(again.Query("SELECT count(*) FROM lvalve"), (Rows{{"2"}}));
  // Unlinking removes the name; inside a transaction, once it is committed.
  ASSERT_EQ(SQLSetConnectAttr(again.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0),
            SQL_SUCCESS);
  ASSERT_EQ(again.Exec("DELETE FROM jet_link WHERE NAME = 'lvalve'"), SQL_SUCCESS);
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, again.dbc, SQL_COMMIT), SQL_SUCCESS);
  EXPECT_EQ(again.Exec("SELECT * FROM lvalve"), SQL_ERROR);
  EXPECT_EQ(again.error.state, "42S02");
  ASSERT_EQ(
      again.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('v2', 'src.mdb', 'valve')"),
      SQL_SUCCESS);
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, again.dbc, SQL_COMMIT), SQL_SUCCESS);
  EXPECT_EQ(again.Query("SELECT count(*) FROM v2"), (Rows{{"2"}}));
}

// A stored query over a linked table reads the linked rows in every connection, and goes when it
// is dropped.
TEST_F(CatalogTest, AQueryOverALinkedTableReadsItsRowsInEveryConnection) {
  ASSERT_EQ(c.Exec("CREATE VIEW named AS SELECT num, name FROM node WHERE num > 5"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(c.Query("SELECT * FROM named"), (Rows{{"7", "N7"}}));
  Connection again;
  ASSERT_TRUE(again.Open("DSN=net"));
  EXPECT_EQ(again.Query("SELECT name FROM [named] WHERE num = 7"), (Rows{{"N7"}})) << again.error.message;
  // Its columns are in the catalogue, as a view's are.
  auto columns = Catalog(
      [](SQLHSTMT st, const char* n, const char*) {
        return SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)n, SQL_NTS, nullptr, 0);
      },
      "named", nullptr);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[1][3], "name");
  ASSERT_EQ(again.Exec("DROP VIEW named"), SQL_SUCCESS) << again.error.message;
  EXPECT_EQ(again.Exec("SELECT * FROM named"), SQL_ERROR);
  EXPECT_EQ(again.Query("SELECT count(*) FROM jet_query WHERE NAME = 'named'"), (Rows{{"0"}}));
}

// A stored query over linked tables reads them, also on a connection opened later, and goes when it
// is dropped.
TEST_F(CatalogTest, StoredQueriesReadLinkedTables) {
  ASSERT_EQ(c.Exec("CREATE VIEW gates AS SELECT lvalve.num, node.name FROM lvalve, node WHERE lvalve.kind = 'gate'"),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(c.Query("SELECT num, name FROM gates"), (Rows{{"1", "N7"}}));
  EXPECT_EQ(Tables("gates", nullptr), (Rows{{"gates", "VIEW"}}));
  Connection again;
  ASSERT_TRUE(again.Open("DSN=net"));
  EXPECT_EQ(again.Query("SELECT count(*) FROM gates WHERE name = 'N7'"), (Rows{{"1"}}));
  ASSERT_EQ(again.Exec("DROP VIEW gates"), SQL_SUCCESS) << again.error.message;
  EXPECT_EQ(again.Exec("SELECT * FROM gates"), SQL_ERROR);
  EXPECT_EQ(again.error.state, "42S02");
}

// Joined writes change the rows of a linked table (a view on a server, whose rows have no address
// of their own), only those the join selects.
TEST_F(CatalogTest, JoinedWritesChangeALinkedTable) {
  ASSERT_EQ(c.Exec("INSERT INTO node (num, name) VALUES (1, 'N1'), (2, 'N2')"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("UPDATE node INNER JOIN pipe ON node.num = pipe.branch SET node.name = 'on ' & pipe.id "
                   "WHERE pipe.len > 6"),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(c.Query("SELECT num, name FROM node ORDER BY num"), (Rows{{"1", "on 11"}, {"2", "N2"}, {"7", "N7"}}));
  ASSERT_EQ(c.Exec("DELETE node.* FROM node INNER JOIN pipe ON node.num = pipe.branch WHERE pipe.id = 12"),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(c.Query("SELECT num, name FROM node ORDER BY num"), (Rows{{"1", "on 11"}, {"7", "N7"}}));

  // A link under another name (on a file a view over the attached table), with and without an
  // alias; the row counts are the rows changed.
  ASSERT_EQ(c.Exec("INSERT INTO lvalve (num, kind) VALUES (2, 'ball')"), SQL_SUCCESS) << c.error.message;
  SQLLEN count = -1;
  ASSERT_EQ(c.Exec("UPDATE lvalve AS v INNER JOIN pipe ON v.num = pipe.id - 10 SET v.kind = v.kind & pipe.len "
                   "WHERE pipe.branch = 1",
                   {}, &count),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(count, 1);
  count = -1;
  ASSERT_EQ(c.Exec("DELETE lvalve.* FROM lvalve INNER JOIN pipe ON lvalve.num = pipe.id - 10 WHERE pipe.id = 12",
                   {}, &count),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(count, 1);
  Connection s;
  ASSERT_TRUE(s.Open("DSN=src"));
  EXPECT_EQ(s.Query("SELECT num, kind FROM valve ORDER BY num"), (Rows{{"1", "gate7"}}));
}

// A link under its own name reads its own source also where a base linked before it has a table of
// that name that no link names. A link whose base cannot be reached fails every statement that
// names it, itself or through a stored query, as that base's missing file (S1000, -1811), never as
// no table found or no rows.
TEST_F(CatalogTest, LinksReachTheirOwnSourceOrSayWhyNot) {
  CreateDb("early");
  CreateDb("late");
  for (const char* base : {"early", "late"}) {
    Connection b;
    ASSERT_TRUE(b.Open(std::string("DSN=") + base));
    ASSERT_EQ(b.Exec("CREATE TABLE lines (num INTEGER PRIMARY KEY, base VARCHAR(10))"), SQL_SUCCESS);
    ASSERT_EQ(b.Exec(std::string("INSERT INTO lines VALUES (1, '") + base + "')"), SQL_SUCCESS);
  }
  ASSERT_EQ(c.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('elines', 'early.mdb', 'lines'), "
                   "('lines', 'late.mdb', 'lines'), ('gone', 'nosuch.mdb', 'gone')"),
            SQL_SUCCESS)
      << c.error.message;
  ASSERT_EQ(c.Exec("INSERT INTO jet_query (NAME, SQLTEXT) VALUES ('overgone', 'SELECT * FROM gone')"), SQL_SUCCESS);
#ifndef ULM_DRIVER_ON_POSTGRES
  // A file that is there but is no database.
  std::ofstream(dir + "/notes.mdb") << "not a database\n";
  ASSERT_EQ(c.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('noted', 'notes.mdb', 'noted')"),
            SQL_SUCCESS);
#endif
  for (Connection* on : {&c, static_cast<Connection*>(nullptr)}) {
    Connection fresh;
    if (!on) {
      ASSERT_TRUE(fresh.Open("DSN=net")) << fresh.error.message;
    }
    Connection& k = on ? *on : fresh;
    EXPECT_EQ(k.Query("SELECT num, base FROM lines"), (Rows{{"1", "late"}})) << k.error.message;
    EXPECT_EQ(k.Query("SELECT l.base, e.base FROM lines AS l INNER JOIN elines AS e ON l.num = e.num"),
              (Rows{{"late", "early"}}))
        << k.error.message;
    struct Case {
      const char* sql;
      int native;
      const char* names;
    };
    std::vector<Case> cases = {{"SELECT * FROM gone", -1811, "nosuch"},
                               {"SELECT count(*) FROM gone", -1811, "nosuch"},
                               {"INSERT INTO gone (num) VALUES (1)", -1811, "nosuch"},
                               {"SELECT lines.num FROM lines INNER JOIN gone ON lines.num = gone.num", -1811, "nosuch"}};
    if (!on) cases.push_back({"SELECT * FROM overgone", -1811, "nosuch"});
#ifndef ULM_DRIVER_ON_POSTGRES
    cases.push_back({"SELECT * FROM noted", -1206, "notes.mdb"});
#endif
    for (const Case& t : cases) {
      EXPECT_EQ(k.Exec(t.sql), SQL_ERROR) << t.sql;
      EXPECT_EQ(k.error.native, t.native) << t.sql << ": " << k.error.message;
      EXPECT_NE(k.error.message.find(t.names), std::string::npos) << t.sql << ": " << k.error.message;
    }
  }
}

// A link table of the short form (NAME, SOURCE) names only the file; the table keeps its name.
TEST_F(CatalogTest, ShortLinkTableNamesTheFile) {
  CreateDb("other");
  Connection o;
  ASSERT_TRUE(o.Open("DSN=other"));
  ASSERT_EQ(o.Exec("DROP TABLE jet_link"), SQL_SUCCESS);
  ASSERT_EQ(o.Exec("CREATE TABLE jet_link (NAME TEXT(64), SOURCE TEXT(255))"), SQL_SUCCESS);
  ASSERT_EQ(o.Exec("INSERT INTO jet_link VALUES ('valve', 'src.mdb')"), SQL_SUCCESS) << o.error.message;
  EXPECT_EQ(o.Query("SELECT kind FROM valve"), (Rows{{"gate"}}));
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, o.dbc, &st);
  ASSERT_EQ(SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, (SQLCHAR*)"SYNONYM", SQL_NTS), SQL_SUCCESS);
  Rows rows = Connection::ReadAll(st);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][2], "valve");
}

TEST_F(CatalogTest, TablesByTypeAndName) {
  EXPECT_EQ(Tables(nullptr, "TABLE"), (Rows{{"branch", "TABLE"}, {"pipe", "TABLE"}}));
  EXPECT_EQ(Tables(nullptr, "'VIEW'"), (Rows{{"northpipes", "VIEW"}}));
  EXPECT_EQ(Tables(nullptr, "SYSTEM TABLE"),
            (Rows{{"jet_link", "SYSTEM TABLE"}, {"jet_query", "SYSTEM TABLE"}}));
  EXPECT_EQ(Tables(nullptr, "SYNONYM"), (Rows{{"lvalve", "SYNONYM"}, {"node", "SYNONYM"}}));
  EXPECT_EQ(Tables("%pipe%", "'TABLE','VIEW'"), (Rows{{"pipe", "TABLE"}, {"northpipes", "VIEW"}}));
  EXPECT_EQ(Tables("PIPE", nullptr), (Rows{{"pipe", "TABLE"}}));
  EXPECT_EQ(Tables("nothing", nullptr), Rows{});
  EXPECT_EQ(Tables(nullptr, nullptr).size(), 7u);
  // Patterns in any case of their letters, with one-character wildcards and escapes, and a stored
  // query beside the tables.
  ASSERT_EQ(c.Exec("CREATE PROCEDURE Pipe_List AS SELECT id FROM pipe"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(Tables("P_PE", nullptr), (Rows{{"pipe", "TABLE"}}));
  EXPECT_EQ(Tables("pipe_%", nullptr), (Rows{{"Pipe_List", "VIEW"}}));
  EXPECT_EQ(Tables("PIPE\\_LIST", nullptr), (Rows{{"Pipe_List", "VIEW"}}));
  EXPECT_EQ(Tables("pipe\\_", nullptr), Rows{});
  auto listColumns = Catalog(
      [](SQLHSTMT st, const char* t, const char*) {
        return SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQL_NTS, nullptr, 0);
      },
      "PIPE_LIST", nullptr);
  ASSERT_EQ(listColumns.size(), 1u);
  EXPECT_EQ(listColumns[0][2], "Pipe_List");
  // The one catalogue is the database file without its extension.
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &st);
  ASSERT_EQ(SQLTables(st, (SQLCHAR*)SQL_ALL_CATALOGS, SQL_NTS, (SQLCHAR*)"", 0, (SQLCHAR*)"", 0, nullptr, 0),
            SQL_SUCCESS);
  Rows cats = Connection::ReadAll(st);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  ASSERT_EQ(cats.size(), 1u);
  EXPECT_EQ(cats[0][0], dir + "/net");
}

TEST_F(CatalogTest, ColumnsKeysAndIndexes) {
  auto columns = Catalog(
      [](SQLHSTMT st, const char* t, const char*) {
        return SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQL_NTS, nullptr, 0);
      },
      "pipe", nullptr);
  ASSERT_EQ(columns.size(), 4u);
  // name, data type, type name, size, nullable, ordinal
  auto pick = [](const std::vector<std::string>& r) {
    return std::vector<std::string>{r[3], r[4], r[5], r[6], r[10], r[16]};
  };
  EXPECT_EQ(pick(columns[0]), (std::vector<std::string>{"id", "4", "INTEGER", "10", "1", "1"}));
  EXPECT_EQ(pick(columns[2]), (std::vector<std::string>{"len", "8", "DOUBLE", "15", "1", "3"}));
  EXPECT_EQ(pick(columns[3]), (std::vector<std::string>{"laid", "93", "DATETIME", "19", "1", "4"}));
  auto branch = Catalog(
      [](SQLHSTMT st, const char* t, const char* col) {
        return SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQL_NTS, (SQLCHAR*)col, SQL_NTS);
      },
      "branch", "name");
  ASSERT_EQ(branch.size(), 1u);
  EXPECT_EQ(pick(branch[0]), (std::vector<std::string>{"name", "12", "VARCHAR", "40", "0", "2"}));
  auto linked = Catalog(
      [](SQLHSTMT st, const char* t, const char*) {
        return SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQL_NTS, nullptr, 0);
      },
      "lvalve", nullptr);
  ASSERT_EQ(linked.size(), 2u);
  EXPECT_EQ(linked[1][3], "kind");

  auto stats = Catalog(
      [](SQLHSTMT st, const char* t, const char*) {
        return SQLStatistics(st, nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQL_NTS, SQL_INDEX_ALL, SQL_QUICK);
      },
      "pipe", nullptr);
  Rows idx;
  for (auto& r : stats) idx.push_back({r[3], r[5], r[7], r[8]});
  EXPECT_EQ(
      idx,
      (Rows{{"0", "PrimaryKey", "1", "id"}, {"0", "pipe_len", "1", "len"}, {"0", "pipe_len", "2", "laid"}}));

  auto keys =
      Catalog([](SQLHSTMT st, const char* t,
                 const char*) { return SQLPrimaryKeys(st, nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQL_NTS); },
              "branch", nullptr);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0][3], "num");

  auto fks = Catalog(
      [](SQLHSTMT st, const char* pk, const char* fk) {
        return SQLForeignKeys(st, nullptr, 0, nullptr, 0, (SQLCHAR*)pk, SQL_NTS, nullptr, 0, nullptr, 0,
                              (SQLCHAR*)fk, SQL_NTS);
      },
      "branch", "pipe");
  ASSERT_EQ(fks.size(), 1u);
  EXPECT_EQ((std::vector<std::string>{fks[0][2], fks[0][3], fks[0][6], fks[0][7], fks[0][8]}),
            (std::vector<std::string>{"branch", "num", "pipe", "branch", "1"}));
}

TEST_F(CatalogTest, ProceduresAndTheirColumns) {
  auto procs =
      Catalog([](SQLHSTMT st, const char* n,
                 const char*) { return SQLProcedures(st, nullptr, 0, nullptr, 0, (SQLCHAR*)n, SQL_NTS); },
              "%", nullptr);
  ASSERT_EQ(procs.size(), 1u);
  EXPECT_EQ(procs[0][2], "northpipes");
  EXPECT_EQ(procs[0][3], "0");
  auto cols = Catalog(
      [](SQLHSTMT st, const char* n, const char*) {
        return SQLProcedureColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)n, SQL_NTS, nullptr, 0);
      },
      "northpipes", nullptr);
  Rows got;
  for (auto& r : cols) got.push_back({r[3], r[4], r[5]});
  EXPECT_EQ(got, (Rows{{"id", "3", "4"}, {"len", "3", "8"}}));

  ASSERT_EQ(c.Exec("CREATE PROCEDURE bybranch (pbranch LONG, pname TEXT(40)) AS SELECT id FROM pipe WHERE "
                   "branch = pbranch"),
            SQL_SUCCESS)
      << c.error.message;
  cols = Catalog(
      [](SQLHSTMT st, const char* n, const char*) {
        return SQLProcedureColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)n, SQL_NTS, nullptr, 0);
      },
      "bybranch", nullptr);
  got.clear();
  for (auto& r : cols) got.push_back({r[3], r[4], r[5]});
  EXPECT_EQ(got, (Rows{{"pbranch", "1", "4"}, {"pname", "1", "12"}, {"id", "3", "4"}}));
  // Parameter queries are listed as views too.
  EXPECT_EQ(Tables("bybranch", "VIEW"), (Rows{{"bybranch", "VIEW"}}));
}

TEST_F(CatalogTest, TypeListHasTheAccessNames) {
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &st);
  ASSERT_EQ(SQLGetTypeInfo(st, SQL_ALL_TYPES), SQL_SUCCESS);
  std::string names;
  for (auto& r : Connection::ReadAll(st)) names += r[0] + ",";
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  for (const char* n :
       {"BYTE", "SHORT", "SMALLINT", "LONG", "INTEGER", "COUNTER", "SINGLE", "REAL", "DOUBLE", "FLOAT",
        "CURRENCY", "DATETIME", "BIT", "YESNO", "TEXT", "VARCHAR", "MEMO", "LONGCHAR", "LONGBINARY"})
    EXPECT_NE(("," + names).find("," + std::string(n) + ","), std::string::npos) << n;

  // What the system's type-name map picks: the first fitting row per type.
  struct Pick {
    SQLSMALLINT type;
    const char* first;
  } picks[] = {
      {SQL_VARCHAR, "VARCHAR"}, {SQL_INTEGER, "INTEGER"}, {SQL_LONGVARCHAR, "LONGCHAR"}, {SQL_BIT, "BIT"}};
  for (const auto& p : picks) {
    SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &st);
    ASSERT_EQ(SQLGetTypeInfo(st, p.type), SQL_SUCCESS);
    Rows rows = Connection::ReadAll(st);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0][0], p.first);
    if (p.type == SQL_VARCHAR) {
      EXPECT_EQ(rows[0][5], "max length");
    }
    if (p.type == SQL_INTEGER) {
      // Only COUNTER numbers itself.
      for (auto& r : rows) EXPECT_EQ(r[11], r[0] == "COUNTER" ? "1" : "0") << r[0];
    }
  }
  // An ODBC 2 application asks for dates by the old code.
  Connection old(SQL_OV_ODBC2);
  ASSERT_TRUE(old.Open("DSN=net"));
  SQLAllocHandle(SQL_HANDLE_STMT, old.dbc, &st);
  ASSERT_EQ(SQLGetTypeInfo(st, SQL_TIMESTAMP), SQL_SUCCESS);
  Rows rows = Connection::ReadAll(st);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "DATETIME");
  EXPECT_EQ(rows[0][1], "11");
}

// Opening a database leaves its file as it was: a process killed while it opens one with a stored
// query over a linked table leaves that query readable by every later connection.
TEST_F(CatalogTest, AProcessKilledWhileOpeningLeavesItsQueriesReadable) {
  ASSERT_EQ(c.Exec("CREATE VIEW named AS SELECT num, name FROM node WHERE num > 5"), SQL_SUCCESS) << c.error.message;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("ULM_KILL_AT", "query-view", 1);
    Connection opening;
    _exit(opening.Open("DSN=net") && opening.Query("SELECT name FROM [named]") == Rows{{"N7"}} ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Opening makes no view in the file to take out again, so there is no point at which to stop.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  Connection again;
  ASSERT_TRUE(again.Open("DSN=net")) << again.error.message;
  EXPECT_EQ(again.Query("SELECT name FROM [named]"), (Rows{{"N7"}})) << again.error.message;
}
