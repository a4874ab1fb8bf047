// Dropping and adding primary and foreign keys of existing tables, as the system does when it
// rebuilds the indexes and relations of its tables, through the driver manager.
#include "DriverTestSupport.h"

using namespace drivertest;

namespace {

class KeysTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CreateDb("net");
    ASSERT_TRUE(c.Open("DSN=net")) << c.error.message << " " << c.error.state;
    for (const char* sql : {
             "CREATE TABLE branch (num LONG, name TEXT(20), CONSTRAINT pk_branch PRIMARY KEY (num))",
             "CREATE TABLE pipe (id COUNTER PRIMARY KEY, branch LONG NOT NULL, kind TEXT(10), "
             "CONSTRAINT pipe_branch FOREIGN KEY (branch) REFERENCES branch (num))",
             "CREATE UNIQUE INDEX pipe_kind ON pipe (kind, branch)",
             "CREATE INDEX pipe_br ON pipe (branch)",
             "INSERT INTO branch VALUES (1, 'North')",
             "INSERT INTO branch VALUES (2, 'South')",
             "INSERT INTO pipe (branch, kind) VALUES (1, 'Steel')",
             "INSERT INTO pipe (branch, kind) VALUES (2, 'Cast')",
             "CREATE VIEW steel AS SELECT id, branch FROM pipe WHERE kind = 'steel'",
         })
      ASSERT_EQ(c.Exec(sql), SQL_SUCCESS) << sql << ": " << c.error.message;
  }
  Rows Catalog(SQLRETURN (*call)(SQLHSTMT, const char*), const char* table) {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &st);
    EXPECT_EQ(call(st, table), SQL_SUCCESS) << FirstDiag(SQL_HANDLE_STMT, st).message;
    Rows rows = Connection::ReadAll(st);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return rows;
  }
  // Column and key name of each primary-key column.
  Rows PrimaryKey(const char* table) {
    Rows out;
    for (auto& r : Catalog(
             [](SQLHSTMT st, const char*t) {
               return SQLPrimaryKeys(st, nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQL_NTS);
             },
             table))
      out.push_back({r[3], r[5]});
    return out;
  }
  // Referenced table and column, referring column, key name of each foreign-key column.
  Rows ForeignKeys(const char* table) {
    Rows out;
    for (auto& r : Catalog(
             [](SQLHSTMT st, const char*t) {
               return SQLForeignKeys(st, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                     (SQLCHAR*)t, SQL_NTS);
             },
             table))
      out.push_back({r[2], r[3], r[7], r[11]});
    return out;
  }
  // Unique flag, index name and column of each indexed column.
  Rows Indexes(const char* table) {
    Rows out;
    for (auto& r : Catalog(
             [](SQLHSTMT st, const char*t) {
               return SQLStatistics(st, nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQL_NTS, SQL_INDEX_ALL,
                                    SQL_QUICK);
             },
             table)) {
      if (r[5] == "NULL") continue;
      out.push_back({r[3], r[5], r[8]});
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  Connection c;
};

}  // namespace

TEST_F(KeysTest, KeysAreDroppedAndAddedAgainKeepingTheTable) {
  ASSERT_EQ(PrimaryKey("pipe"), (Rows{{"id", "PrimaryKey"}}));
  ASSERT_EQ(PrimaryKey("branch"), (Rows{{"num", "pk_branch"}}));
  ASSERT_EQ(ForeignKeys("pipe"), (Rows{{"branch", "num", "branch", "pipe_branch"}}));

  // The statements the system sends when it rebuilds indexes and relations: names lower-cased.
  ASSERT_EQ(c.Exec("ALTER TABLE [pipe] DROP CONSTRAINT [pipe_branch];"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("ALTER TABLE [pipe] DROP CONSTRAINT [primarykey]"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("ALTER TABLE [pipe] DROP CONSTRAINT [pipe_kind]"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(PrimaryKey("pipe"), Rows{});
  EXPECT_EQ(ForeignKeys("pipe"), Rows{});
  EXPECT_EQ(Indexes("pipe"), (Rows{{"1", "pipe_br", "branch"}}));
  // Rows, the view, text without case, NOT NULL and COUNTER numbering all survive.
  EXPECT_EQ(c.Query("SELECT id, branch FROM steel"), (Rows{{"1", "1"}}));
  EXPECT_EQ(c.Exec("INSERT INTO pipe (branch, kind) VALUES (NULL, 'x')"), SQL_ERROR);
  ASSERT_EQ(c.Exec("INSERT INTO pipe (branch, kind) VALUES (7, 'PE')"), SQL_SUCCESS) << c.error.message;
  // A server's numbering is not taken back by the INSERT that failed (other sessions may number
  // meanwhile): it goes on after the number that INSERT took.
  const std::string next = kOnServer ? "4" : "3";
  EXPECT_EQ(c.Query("SELECT id, kind FROM pipe WHERE kind = 'pe'"), (Rows{{next, "PE"}}));
  ASSERT_EQ(c.Exec("DELETE FROM pipe WHERE id = " + next), SQL_SUCCESS);

  // Added back under new names; the catalogue shows them and they are enforced.
  ASSERT_EQ(c.Exec("ALTER TABLE pipe ADD CONSTRAINT pk_pipe PRIMARY KEY (id)"), SQL_SUCCESS)
      << c.error.message;
  ASSERT_EQ(c.Exec("ALTER TABLE pipe ADD CONSTRAINT rel_pipe FOREIGN KEY (branch) REFERENCES branch (num) "
                   "ON DELETE CASCADE"),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(PrimaryKey("pipe"), (Rows{{"id", "pk_pipe"}}));
  EXPECT_EQ(ForeignKeys("pipe"), (Rows{{"branch", "num", "branch", "rel_pipe"}}));
  EXPECT_EQ(Indexes("pipe"), (Rows{{"0", "pk_pipe", "id"}, {"1", "pipe_br", "branch"}}));
  EXPECT_EQ(c.Exec("INSERT INTO pipe (branch, kind) VALUES (9, 'x')"), SQL_ERROR);
  EXPECT_EQ(c.Exec("INSERT INTO pipe (id, branch, kind) VALUES (1, 1, 'x')"), SQL_ERROR);
  ASSERT_EQ(c.Exec("INSERT INTO pipe (branch, kind) VALUES (2, 'PE')"), SQL_SUCCESS) << c.error.message;
  // A file numbers after the largest number kept; a server after every number it gave.
  EXPECT_EQ(c.Query("SELECT id FROM pipe WHERE kind = 'pe'"), (Rows{{kOnServer ? "6" : "3"}}));
  ASSERT_EQ(c.Exec("DELETE FROM branch WHERE num = 2"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(c.Query("SELECT id FROM pipe ORDER BY id"), (Rows{{"1"}}));
}

TEST_F(KeysTest, AFailedChangeLeavesTheTableAsItWas) {
  ASSERT_EQ(c.Exec("INSERT INTO pipe (branch, kind) VALUES (1, 'Cast')"), SQL_SUCCESS);
  ASSERT_EQ(c.Exec("ALTER TABLE pipe DROP CONSTRAINT pipe_branch"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("INSERT INTO pipe (branch, kind) VALUES (5, 'Orphan')"), SQL_SUCCESS);
  ASSERT_EQ(c.Exec("CREATE TABLE meter (site LONG REFERENCES branch (num))"), SQL_SUCCESS);
  const Rows rows = c.Query("SELECT id, branch, kind FROM pipe ORDER BY id");
  const Rows indexes = Indexes("pipe");
  struct Case {
    const char* sql;
    const char* state;
  } cases[] = {
      // Rows that break the new key.
      {"ALTER TABLE pipe ADD CONSTRAINT fk2 FOREIGN KEY (branch) REFERENCES branch (num)", "HY000"},
      // A key other tables refer to.
      {"ALTER TABLE branch DROP CONSTRAINT pk_branch", "HY000"},
      // The table has a primary key; the name is taken.
      {"ALTER TABLE pipe ADD CONSTRAINT pk2 PRIMARY KEY (kind)", "42S11"},
      {"ALTER TABLE pipe ADD CONSTRAINT pipe_kind PRIMARY KEY (kind)", "42S11"},
      {"ALTER TABLE pipe DROP CONSTRAINT nosuch", "42S12"},
      {"ALTER TABLE nosuch DROP CONSTRAINT PrimaryKey", "42S02"},
      {"ALTER TABLE pipe ADD CONSTRAINT fk3 FOREIGN KEY (branch)", "42000"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(c.Exec(k.sql), SQL_ERROR) << k.sql;
    EXPECT_EQ(c.error.state, k.state) << k.sql << ": " << c.error.message;
  }
  ASSERT_EQ(c.Exec("ALTER TABLE pipe DROP CONSTRAINT PrimaryKey"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(c.Exec("ALTER TABLE pipe ADD CONSTRAINT pk2 PRIMARY KEY (branch)"), SQL_ERROR);
  EXPECT_EQ(c.error.state, "23000") << c.error.message;
  // A Null in the key: refused, not numbered (the whole-number key would be the row id).
  ASSERT_EQ(c.Exec("INSERT INTO pipe (branch, kind) VALUES (1, Null)"), SQL_SUCCESS);
  ASSERT_EQ(c.Exec("CREATE TABLE tally (n LONG, note TEXT(5))"), SQL_SUCCESS);
  ASSERT_EQ(c.Exec("INSERT INTO tally VALUES (Null, 'a')"), SQL_SUCCESS);
  for (const char* sql : {"ALTER TABLE pipe ADD CONSTRAINT pk2 PRIMARY KEY (id, kind)",
                          "ALTER TABLE tally ADD CONSTRAINT pk2 PRIMARY KEY (n)"}) {
    EXPECT_EQ(c.Exec(sql), SQL_ERROR) << sql;
    EXPECT_NE(c.error.message.find("Null"), std::string::npos) << c.error.message;
  }
  EXPECT_EQ(c.Query("SELECT n FROM tally"), (Rows{{"NULL"}}));
  EXPECT_EQ(c.Exec("ALTER TABLE pipe ADD CONSTRAINT pk3 PRIMARY KEY (nosuch)"), SQL_ERROR);
  ASSERT_EQ(c.Exec("DELETE FROM pipe WHERE kind Is Null"), SQL_SUCCESS);
  EXPECT_EQ(PrimaryKey("pipe"), Rows{});
  EXPECT_EQ(c.Query("SELECT id, branch, kind FROM pipe ORDER BY id"), rows);
  Rows without;
  for (auto& r : indexes)
    if (r[1] != "PrimaryKey") without.push_back(r);
  EXPECT_EQ(Indexes("pipe"), without);
  EXPECT_EQ(PrimaryKey("branch"), (Rows{{"num", "pk_branch"}}));
}

TEST_F(KeysTest, ColumnConstraintsAndTransactions) {
  ASSERT_EQ(c.Exec("CREATE TABLE meter (num LONG CONSTRAINT pk_meter PRIMARY KEY NOT NULL, "
                   "site LONG CONSTRAINT meter_branch REFERENCES branch (num) DEFAULT 1, note MEMO)"),
            SQL_SUCCESS)
      << c.error.message;
  ASSERT_EQ(c.Exec("INSERT INTO meter VALUES (4, 2, 'Abc')"), SQL_SUCCESS);
  EXPECT_EQ(ForeignKeys("meter"), (Rows{{"branch", "num", "site", "meter_branch"}}));
  // Manual commit: a table no other refers to changes inside the transaction, and a rollback
  // takes the change back; one others refer to cannot change there.
  ASSERT_EQ(SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
  ASSERT_EQ(c.Exec("ALTER TABLE meter DROP CONSTRAINT pk_meter"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(PrimaryKey("meter"), Rows{});
  EXPECT_EQ(c.Exec("ALTER TABLE branch DROP CONSTRAINT pk_branch"), SQL_ERROR);
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, c.dbc, SQL_ROLLBACK), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0), SQL_SUCCESS);
  EXPECT_EQ(PrimaryKey("meter"), (Rows{{"num", "pk_meter"}}));
  // The rest of each column's definition stays.
  ASSERT_EQ(c.Exec("ALTER TABLE meter DROP CONSTRAINT pk_meter"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("ALTER TABLE meter DROP CONSTRAINT meter_branch"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(ForeignKeys("meter"), Rows{});
  EXPECT_EQ(c.Exec("INSERT INTO meter (num) VALUES (NULL)"), SQL_ERROR);
  ASSERT_EQ(c.Exec("INSERT INTO meter (num) VALUES (5)"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(c.Query("SELECT num, site, note FROM meter WHERE note = 'ABC' OR num = 5 ORDER BY num"),
            (Rows{{"4", "2", "Abc"}, {"5", "1", "NULL"}}));
}

TEST_F(KeysTest, AReadingCursorOnTheTableDoesNotStopTheChange) {
  ASSERT_EQ(c.Exec("INSERT INTO pipe (branch, kind) VALUES (1, 'PE')"), SQL_SUCCESS);
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &st);
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT kind FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  ASSERT_EQ(c.Exec("ALTER TABLE pipe DROP CONSTRAINT PrimaryKey"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(PrimaryKey("pipe"), Rows{});
  // The cursor goes on with the rows it had.
  EXPECT_EQ(Connection::ReadAll(st), (Rows{{"Cast"}, {"PE"}}));
  // Also when the change fails and is undone.
  ASSERT_EQ(SQLCloseCursor(st), SQL_SUCCESS);
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT kind FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  EXPECT_EQ(c.Exec("ALTER TABLE pipe ADD CONSTRAINT pk PRIMARY KEY (branch)"), SQL_ERROR);
  EXPECT_EQ(Connection::ReadAll(st), (Rows{{"Cast"}, {"PE"}}));
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

TEST_F(KeysTest, UniqueConstraintsAreIndexesDroppedByTheirNames) {
  ASSERT_EQ(c.Exec("CREATE TABLE gauge (num LONG UNIQUE, code TEXT(10) CONSTRAINT uq_code UNIQUE NOT NULL, "
                   "a LONG, b LONG, UNIQUE (a, b))"),
            SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(Indexes("gauge"), (Rows{{"0", "Index_a_b", "a"},
                                    {"0", "Index_a_b", "b"},
                                    {"0", "Index_num", "num"},
                                    {"0", "uq_code", "code"}}));
  ASSERT_EQ(c.Exec("INSERT INTO gauge VALUES (1, 'x', 1, 1)"), SQL_SUCCESS);
  EXPECT_EQ(c.Exec("INSERT INTO gauge VALUES (2, 'X', 2, 2)"), SQL_ERROR);  // without case
  EXPECT_EQ(c.Exec("INSERT INTO gauge VALUES (2, NULL, 2, 2)"), SQL_ERROR);
  for (const char* name : {"index_num", "UQ_CODE", "index_a_b"})
    ASSERT_EQ(c.Exec(std::string("ALTER TABLE gauge DROP CONSTRAINT [") + name + "]"), SQL_SUCCESS)
        << name << ": " << c.error.message;
  EXPECT_EQ(Indexes("gauge"), Rows{});
  EXPECT_EQ(c.Exec("INSERT INTO gauge VALUES (1, 'X', 1, 1)"), SQL_SUCCESS) << c.error.message;
}
