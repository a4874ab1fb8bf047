// One connection's transaction reaching another base's tables (kUlmAttrJoinBase), end to end
// through the driver manager.
#include <functional>

#include "DriverTestSupport.h"
#include "db/DriverAttributes.h"

using namespace drivertest;

namespace {

// The network base (nodext, and `shared`) and the calculation base (lnode, ledge, and a `shared`
// of its own), each with a connection; the network connection is in manual-commit mode.
class JoinTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CreateDb("network");
    CreateDb("calc");
    ASSERT_TRUE(calc.Open("DSN=calc")) << calc.error.message;
    for (const char* sql : {"CREATE TABLE lnode (LNODE INTEGER PRIMARY KEY, HEAD DOUBLE)",
                            "CREATE TABLE ledge (LEDGE INTEGER PRIMARY KEY, RES DOUBLE)",
                            "CREATE TABLE shared (K INTEGER PRIMARY KEY, V VARCHAR(10))",
                            "INSERT INTO lnode VALUES (1, 1.5)", "INSERT INTO ledge VALUES (7, 0.25)",
                            "INSERT INTO shared VALUES (1, 'calc')"})
      ASSERT_EQ(calc.Exec(sql), SQL_SUCCESS) << sql << ": " << calc.error.message;
    ASSERT_TRUE(net.Open("DSN=network")) << net.error.message;
    for (const char* sql : {"CREATE TABLE nodext (LNODE INTEGER PRIMARY KEY, NAME VARCHAR(40))",
                            "CREATE TABLE shared (K INTEGER PRIMARY KEY, V VARCHAR(10))",
                            "INSERT INTO shared VALUES (1, 'network')"})
      ASSERT_EQ(net.Exec(sql), SQL_SUCCESS) << sql << ": " << net.error.message;
    ASSERT_EQ(SQLSetConnectAttr(net.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
  }

  // Joins the other connection's base into the connection's transaction, as BasesTransaction::Join
  // asks for it; on failure `into.error` holds the diagnostic.
  static SQLRETURN Join(Connection& into, Connection& other, std::vector<const char*> tables,
                        std::vector<const char*> names = {}) {
    SQLPOINTER known = nullptr;
    SQLINTEGER length = 0;
    SQLRETURN rc = SQLGetConnectAttr(other.dbc, kUlmAttrJoinBase, &known, sizeof known, &length);
    if (!SQL_SUCCEEDED(rc)) {
      into.error = FirstDiag(SQL_HANDLE_DBC, other.dbc);
      return rc;
    }
    UlmJoinBase join{known, tables.empty() ? nullptr : tables.data(), int(tables.size()),
                     names.empty() ? nullptr : names.data()};
    rc = SQLSetConnectAttr(into.dbc, kUlmAttrJoinBase, &join, SQL_IS_POINTER);
    if (!SQL_SUCCEEDED(rc)) into.error = FirstDiag(SQL_HANDLE_DBC, into.dbc);
    return rc;
  }

  static Rows Catalog(Connection& c, const std::function<SQLRETURN(SQLHSTMT)>& call, std::vector<int> columns) {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &st);
    EXPECT_EQ(call(st), SQL_SUCCESS) << FirstDiag(SQL_HANDLE_STMT, st).message;
    Rows out;
    for (auto& row : Connection::ReadAll(st)) {
      std::vector<std::string> picked;
      for (int i : columns) picked.push_back(row[size_t(i)]);
      out.push_back(picked);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return out;
  }
  static Rows Synonyms(Connection& c) {
    return Catalog(
        c, [](SQLHSTMT st) { return SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, (SQLCHAR*)"SYNONYM", SQL_NTS); },
        {2});
  }
  // The state of a statement that names a table the connection does not reach ("42S02").
  static std::string MissingState(Connection& c, const std::string& table) {
    EXPECT_NE(c.Exec("SELECT * FROM " + table), SQL_SUCCESS) << table << " is reached";
    return c.error.state;
  }
  bool End(bool commit) { return SQLEndTran(SQL_HANDLE_DBC, net.dbc, commit ? SQL_COMMIT : SQL_ROLLBACK) == SQL_SUCCESS; }

  Connection net;
  Connection calc;
};

}  // namespace

TEST_F(JoinTest, AJoinedTableIsReadAndWrittenInTheTransactionAndGoesWhenItEnds) {
  ULM_FILES_ONLY("a server's bases are never joined");
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    ASSERT_EQ(Join(net, calc, {"lnode"}), SQL_SUCCESS) << net.error.message;
    EXPECT_EQ(net.Query("SELECT HEAD FROM lnode WHERE LNODE = 1"), (Rows{{"1.5"}}));
    ASSERT_EQ(net.Exec("UPDATE lnode SET HEAD = HEAD + 1 WHERE LNODE = 1"), SQL_SUCCESS) << net.error.message;
    ASSERT_EQ(net.Exec("INSERT INTO lnode (LNODE, HEAD) VALUES (2, 3)"), SQL_SUCCESS) << net.error.message;
    ASSERT_EQ(net.Exec("INSERT INTO nodext (LNODE, NAME) VALUES (2, 'N2')"), SQL_SUCCESS) << net.error.message;
    EXPECT_EQ(net.Query("SELECT n.NAME, l.HEAD FROM nodext n INNER JOIN lnode l ON l.LNODE = n.LNODE"),
              (Rows{{"N2", "3"}}));
    // The joined forms of update and delete, over the base's own table and the joined one.
    ASSERT_EQ(net.Exec("UPDATE lnode INNER JOIN nodext ON nodext.LNODE = lnode.LNODE SET lnode.HEAD = 4 "
                       "WHERE nodext.NAME = 'N2'"),
              SQL_SUCCESS)
        << net.error.message;
    ASSERT_EQ(net.Exec("INSERT INTO lnode (LNODE, HEAD) VALUES (3, 0)"), SQL_SUCCESS) << net.error.message;
    ASSERT_EQ(net.Exec("DELETE lnode.* FROM lnode LEFT JOIN nodext ON nodext.LNODE = lnode.LNODE "
                       "WHERE nodext.LNODE Is Null AND lnode.HEAD = 0"),
              SQL_SUCCESS)
        << net.error.message;
    // Only the tables named are reached; the network base's own `shared` was not asked for.
    EXPECT_EQ(MissingState(net, "ledge"), "42S02");
    // The calculation base's own connection sees nothing of it before the commit.
    EXPECT_EQ(calc.Query("SELECT Count(*) FROM lnode"), (Rows{{"1"}}));
    ASSERT_TRUE(End(commit));

    EXPECT_EQ(calc.Query("SELECT LNODE, HEAD FROM lnode ORDER BY LNODE"),
              commit ? (Rows{{"1", "2.5"}, {"2", "4"}}) : (Rows{{"1", "1.5"}}));
    EXPECT_EQ(net.Query("SELECT Count(*) FROM nodext"), (Rows{{commit ? "1" : "0"}}));
    EXPECT_EQ(MissingState(net, "lnode"), "42S02");
    EXPECT_EQ(Synonyms(net), Rows{});
    ASSERT_TRUE(End(true));
    // Undo the committed run so that the rolled-back one starts alike.
    if (commit) {
      ASSERT_EQ(calc.Exec("DELETE FROM lnode WHERE LNODE = 2"), SQL_SUCCESS);
      ASSERT_EQ(calc.Exec("UPDATE lnode SET HEAD = 1.5"), SQL_SUCCESS);
      ASSERT_EQ(net.Exec("DELETE FROM nodext"), SQL_SUCCESS);
      ASSERT_TRUE(End(true));
    }
  }
}

// Both bases have a `shared`: the calculation base's is joined under another name and written under
// it in every form of statement, the network base's own staying untouched.
TEST_F(JoinTest, ATableJoinedUnderAnotherNameIsWrittenInItsOwnFile) {
  ULM_FILES_ONLY("a server's bases are never joined");
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    ASSERT_EQ(Join(net, calc, {"shared", "lnode"}, {"calc_shared", nullptr}), SQL_SUCCESS) << net.error.message;
    EXPECT_EQ(net.Query("SELECT V FROM calc_shared"), (Rows{{"calc"}}));
    EXPECT_EQ(net.Query("SELECT V FROM shared"), (Rows{{"network"}}));
    for (const char* sql : {"INSERT INTO calc_shared (K, V) VALUES (2, 'two')",
                            "INSERT INTO [calc_shared] SELECT 3 AS K, 'three' AS V FROM lnode",
                            "UPDATE calc_shared SET V = 'one' WHERE calc_shared.K = 1",
                            "UPDATE calc_shared AS s SET s.V = s.V & '!' WHERE s.K = 3",
                            "UPDATE calc_shared INNER JOIN lnode ON lnode.LNODE = calc_shared.K "
                            "SET calc_shared.V = 'joined' WHERE lnode.HEAD > 1",
                            "DELETE FROM calc_shared WHERE K = 2",
                            "INSERT INTO calc_shared (K, V) VALUES (4, 'four')",
                            "DELETE calc_shared.* FROM calc_shared LEFT JOIN lnode ON lnode.LNODE = calc_shared.K "
                            "WHERE lnode.LNODE Is Null AND calc_shared.K = 4"})
      ASSERT_EQ(net.Exec(sql), SQL_SUCCESS) << sql << ": " << net.error.message;
    EXPECT_EQ(net.Query("SELECT K, V FROM calc_shared ORDER BY K"), (Rows{{"1", "joined"}, {"3", "three!"}}));
    EXPECT_EQ(calc.Query("SELECT Count(*) FROM shared"), (Rows{{"1"}}));
    ASSERT_TRUE(End(commit));

    EXPECT_EQ(calc.Query("SELECT K, V FROM shared ORDER BY K"),
              commit ? (Rows{{"1", "joined"}, {"3", "three!"}}) : (Rows{{"1", "calc"}}));
    EXPECT_EQ(net.Query("SELECT K, V FROM shared"), (Rows{{"1", "network"}}));
    EXPECT_EQ(MissingState(net, "calc_shared"), "42S02");
    ASSERT_TRUE(End(true));
    if (commit) {
      ASSERT_EQ(calc.Exec("DELETE FROM shared WHERE K <> 1"), SQL_SUCCESS);
      ASSERT_EQ(calc.Exec("UPDATE shared SET V = 'calc'"), SQL_SUCCESS);
    }
  }
  // Under a name the base has not, the write tells the rows it changed.
  ASSERT_EQ(Join(net, calc, {"lnode"}, {"calc_lnode"}), SQL_SUCCESS) << net.error.message;
  for (const char* sql : {"UPDATE calc_lnode SET HEAD = 2 WHERE LNODE = 1", "DELETE FROM calc_lnode WHERE LNODE = 1",
                          "INSERT INTO calc_lnode (LNODE, HEAD) VALUES (1, 1.5)"}) {
    SQLLEN changed = -1;
    ASSERT_EQ(net.Exec(sql, {}, &changed), SQL_SUCCESS) << sql << ": " << net.error.message;
    EXPECT_EQ(changed, 1) << sql;
  }
  ASSERT_TRUE(End(false));
  // A name the base has, or one name asked for two tables: nothing is joined.
  for (const auto& [tables, names] :
       std::vector<std::pair<std::vector<const char*>, std::vector<const char*>>>{
           {{"lnode", "shared"}, {nullptr, "nodext"}}, {{"lnode", "ledge"}, {"calc_t", "calc_t"}}}) {
    EXPECT_NE(Join(net, calc, tables, names), SQL_SUCCESS);
    EXPECT_EQ(net.error.state, "42S01") << net.error.message;
    EXPECT_EQ(MissingState(net, "lnode"), "42S02");
    EXPECT_EQ(MissingState(net, "calc_t"), "42S02");
  }
  ASSERT_TRUE(End(false));
}

TEST_F(JoinTest, TheCatalogueShowsJoinedTablesAsLinksWhileTheJoinLasts) {
  ULM_FILES_ONLY("a server's bases are never joined");
  // Every table of the calculation base, but for the name the network base has itself.
  ASSERT_EQ(Join(net, calc, {}), SQL_SUCCESS) << net.error.message;
  EXPECT_EQ(Synonyms(net), (Rows{{"ledge"}, {"lnode"}}));
  EXPECT_EQ(net.Query("SELECT V FROM shared"), (Rows{{"network"}}));
  EXPECT_EQ(Catalog(
                net,
                [](SQLHSTMT st) { return SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"ledge", SQL_NTS, nullptr, 0); },
                {3}),
            (Rows{{"LEDGE"}, {"RES"}}));
  EXPECT_EQ(Catalog(
                net, [](SQLHSTMT st) { return SQLPrimaryKeys(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"lnode", SQL_NTS); },
                {3}),
            (Rows{{"LNODE"}}));
  ASSERT_TRUE(End(true));
  EXPECT_EQ(Synonyms(net), Rows{});
  EXPECT_EQ(Catalog(
                net,
                [](SQLHSTMT st) { return SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"ledge", SQL_NTS, nullptr, 0); },
                {3}),
            Rows{});
}

TEST_F(JoinTest, AJoinThatCannotBeMadeJoinsNothingAndLeavesTheTransactionGoing) {
  ULM_FILES_ONLY("a server's bases are never joined");
  struct Case {
    const char* what;
    std::vector<const char*> tables;
    const char* state;
  } cases[] = {
      {"a name of the base's own among them", {"lnode", "SHARED"}, "42S01"},
      {"a table the other base does not have", {"lnode", "nosuch"}, "42S02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Join(net, calc, c.tables), SQL_ERROR);
    EXPECT_EQ(net.error.state, c.state) << net.error.message;
    EXPECT_EQ(MissingState(net, "lnode"), "42S02");
  }
  // The base to join in a transaction of its own.
  ASSERT_EQ(SQLSetConnectAttr(calc.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
  EXPECT_EQ(Join(net, calc, {"lnode"}), SQL_ERROR);
  ASSERT_EQ(SQLSetConnectAttr(calc.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0), SQL_SUCCESS);
  // A file not attached yet, once the transaction has written: no file is attached inside it.
  ASSERT_EQ(net.Exec("INSERT INTO nodext (LNODE, NAME) VALUES (5, 'N5')"), SQL_SUCCESS) << net.error.message;
  EXPECT_EQ(Join(net, calc, {"lnode"}), SQL_ERROR);
  EXPECT_NE(net.error.message.find("inside a transaction"), std::string::npos) << net.error.message;
  EXPECT_EQ(MissingState(net, "lnode"), "42S02");
  ASSERT_TRUE(End(true));
  EXPECT_EQ(net.Query("SELECT NAME FROM nodext"), (Rows{{"N5"}}));
  // Outside a transaction.
  ASSERT_EQ(SQLSetConnectAttr(net.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0), SQL_SUCCESS);
  EXPECT_EQ(Join(net, calc, {"lnode"}), SQL_ERROR);
  EXPECT_EQ(net.error.state, "HY010");
  EXPECT_EQ(MissingState(net, "lnode"), "42S02");
}

TEST_F(JoinTest, AFileALinkAttachedIsJoinedInsideABegunTransactionAndTheLinkStays) {
  ULM_FILES_ONLY("a server's bases are never joined");
  ASSERT_EQ(net.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('ledge', 'calc.mdb', 'ledge')"),
            SQL_SUCCESS);
  ASSERT_TRUE(End(true));
  ASSERT_EQ(net.Exec("INSERT INTO nodext (LNODE, NAME) VALUES (1, 'N1')"), SQL_SUCCESS) << net.error.message;
  // The linked table itself named among them is no clash: the name reaches that very table.
  ASSERT_EQ(Join(net, calc, {"lnode", "ledge"}), SQL_SUCCESS) << net.error.message;
  ASSERT_EQ(net.Exec("UPDATE lnode SET HEAD = 9"), SQL_SUCCESS) << net.error.message;
  ASSERT_EQ(net.Exec("UPDATE ledge SET RES = 4"), SQL_SUCCESS) << net.error.message;
  ASSERT_TRUE(End(true));
  EXPECT_EQ(calc.Query("SELECT l.HEAD, e.RES FROM lnode l, ledge e"), (Rows{{"9", "4"}}));
  EXPECT_EQ(MissingState(net, "lnode"), "42S02");
  EXPECT_EQ(net.Query("SELECT RES FROM ledge"), (Rows{{"4"}}));
  EXPECT_EQ(Synonyms(net), (Rows{{"ledge"}}));
}

TEST_F(JoinTest, AJoinEndedAtOnceStaysEndedWhateverTheTransactionDoes) {
  ULM_FILES_ONLY("a server's bases are never joined");
  // A file attached before the calculation base's has a table `lnode` too, which no link names: the
  // joined lnode is then reached through a view of the connection.
  CreateDb("graphics");
  {
    Connection g;
    ASSERT_TRUE(g.Open("DSN=graphics"));
    ASSERT_EQ(g.Exec("CREATE TABLE icon (K INTEGER PRIMARY KEY)"), SQL_SUCCESS);
    ASSERT_EQ(g.Exec("CREATE TABLE lnode (LNODE INTEGER PRIMARY KEY, HEAD DOUBLE)"), SQL_SUCCESS);
    ASSERT_EQ(g.Exec("INSERT INTO lnode VALUES (1, -1)"), SQL_SUCCESS);
  }
  ASSERT_EQ(net.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('icon', 'graphics.mdb', 'icon')"),
            SQL_SUCCESS);
  ASSERT_TRUE(End(true));
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    ASSERT_EQ(Join(net, calc, {"lnode"}), SQL_SUCCESS) << net.error.message;
    EXPECT_EQ(net.Query("SELECT HEAD FROM lnode"), (Rows{{"1.5"}}));
    ASSERT_EQ(net.Exec("INSERT INTO nodext (LNODE, NAME) VALUES (1, 'N1')"), SQL_SUCCESS) << net.error.message;
    ASSERT_EQ(SQLSetConnectAttr(net.dbc, kUlmAttrJoinBase, nullptr, SQL_IS_POINTER), SQL_SUCCESS);
    EXPECT_EQ(MissingState(net, "lnode"), "42S02");
    EXPECT_EQ(Synonyms(net), (Rows{{"icon"}}));
    ASSERT_TRUE(End(commit));
    EXPECT_EQ(MissingState(net, "lnode"), "42S02");
    EXPECT_EQ(Catalog(
                  net,
                  [](SQLHSTMT st) { return SQLTables(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"lnode", SQL_NTS, nullptr, 0); },
                  {2, 3}),
              Rows{});
    EXPECT_EQ(net.Query("SELECT Count(*) FROM nodext"), (Rows{{commit ? "1" : "0"}}));
    ASSERT_EQ(net.Exec("DELETE FROM nodext"), SQL_SUCCESS);
    ASSERT_TRUE(End(true));
  }
  // Nothing of the joins is left in the way of the next.
  ASSERT_EQ(Join(net, calc, {"lnode"}), SQL_SUCCESS) << net.error.message;
  EXPECT_EQ(net.Query("SELECT HEAD FROM lnode"), (Rows{{"1.5"}}));
}

TEST_F(JoinTest, ABaseWithoutAFileIsNeverJoined) {
  // A folder of dBase tables has no file to attach.
  std::filesystem::create_directory(dir + "/dbf");
  WriteDbf(dir + "/dbf/pumps.dbf", {{"NUM", 'N', 5, 0}}, {{"1"}});
  Connection folder;
  ASSERT_TRUE(folder.Open(std::string("Driver={") + kDriver + "};DBQ=" + dir + "/dbf")) << folder.error.message;
  EXPECT_EQ(Join(net, folder, {}), SQL_ERROR);
  EXPECT_EQ(MissingState(net, "pumps"), "42S02");
  // On a server both ways (the two bases are schemas of one database there).
  if (kOnServer) {
    EXPECT_EQ(Join(net, calc, {"lnode"}), SQL_ERROR);
    EXPECT_NE(net.Exec("SELECT * FROM lnode"), SQL_SUCCESS);
  }
}

namespace {

// A write prepared once and run again later, as a caller keeps it by its text: on a table joined
// under another name it runs again in the next transaction's join under that name, and on a link
// under another name it runs again after the links were read anew (another link added).
TEST_F(JoinTest, AWritePreparedOnceRunsAgainUnderTheSameNameLater) {
  ULM_FILES_ONLY("a server's bases are never joined");
  SQLHSTMT st = nullptr;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, net.dbc, &st), SQL_SUCCESS);
  ASSERT_EQ(Join(net, calc, {"shared"}, {"calc_shared"}), SQL_SUCCESS) << net.error.message;
  ASSERT_EQ(SQLPrepare(st, (SQLCHAR*)"UPDATE calc_shared SET V = V & '+' WHERE K = 1", SQL_NTS), SQL_SUCCESS)
      << FirstDiag(SQL_HANDLE_STMT, st).message;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "second join" : "first join");
    if (round) {
      ASSERT_EQ(Join(net, calc, {"shared"}, {"calc_shared"}), SQL_SUCCESS) << net.error.message;
    }
    EXPECT_EQ(SQLExecute(st), SQL_SUCCESS) << FirstDiag(SQL_HANDLE_STMT, st).message;
    ASSERT_TRUE(End(true));
  }
  EXPECT_EQ(calc.Query("SELECT V FROM shared WHERE K = 1"), (Rows{{"calc++"}}));
  EXPECT_EQ(net.Query("SELECT V FROM shared WHERE K = 1"), (Rows{{"network"}}));

  ASSERT_EQ(SQLSetConnectAttr(net.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0), SQL_SUCCESS);
  ASSERT_EQ(net.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('calc_ledge', 'calc.mdb', 'ledge')"),
            SQL_SUCCESS) << net.error.message;
  ASSERT_EQ(SQLPrepare(st, (SQLCHAR*)"UPDATE calc_ledge SET RES = RES + 1 WHERE LEDGE = 7", SQL_NTS), SQL_SUCCESS)
      << FirstDiag(SQL_HANDLE_STMT, st).message;
  EXPECT_EQ(SQLExecute(st), SQL_SUCCESS) << FirstDiag(SQL_HANDLE_STMT, st).message;
  ASSERT_EQ(net.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('calc_lnode', 'calc.mdb', 'lnode')"),
            SQL_SUCCESS) << net.error.message;
  EXPECT_EQ(SQLExecute(st), SQL_SUCCESS) << FirstDiag(SQL_HANDLE_STMT, st).message;
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  EXPECT_EQ(calc.Query("SELECT RES FROM ledge WHERE LEDGE = 7"), (Rows{{"2.25"}}));
}

}  // namespace

// A rollback keeps the connection's open cursors reading where the transaction changed the
// connection's schema: by a table made in it, or by a table of an already attached file joined under
// another name (a view of the connection).
TEST_F(JoinTest, ACursorReadsOnAfterARollbackOfATransactionThatJoinedUnderAnotherName) {
  ULM_FILES_ONLY("a server's bases are never joined");
  ASSERT_EQ(net.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('ledge', 'calc.mdb', 'ledge')"),
            SQL_SUCCESS);
  for (int k = 1; k <= 4; ++k)
    ASSERT_EQ(net.Exec("INSERT INTO nodext (LNODE, NAME) VALUES (?, 'N')", {Param::I(k)}), SQL_SUCCESS);
  ASSERT_TRUE(End(true));
  for (const bool join : {false, true}) {
    SCOPED_TRACE(join ? "joined under another name" : "a table made");
    ASSERT_EQ(net.Exec("UPDATE nodext SET NAME = 'M' WHERE LNODE = 1"), SQL_SUCCESS) << net.error.message;
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, net.dbc, &st);
    ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT LNODE FROM nodext ORDER BY LNODE", SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
    if (join)
      ASSERT_EQ(Join(net, calc, {"lnode"}, {"lnode_joined1"}), SQL_SUCCESS) << net.error.message;
    else
      ASSERT_EQ(net.Exec("CREATE TABLE scratch (A INTEGER)"), SQL_SUCCESS) << net.error.message;
    ASSERT_TRUE(End(false));
    int more = 0;
    SQLRETURN rc = SQL_SUCCESS;
    while ((rc = SQLFetch(st)) == SQL_SUCCESS) ++more;
    EXPECT_EQ(rc, SQL_NO_DATA) << FirstDiag(SQL_HANDLE_STMT, st).message;
    EXPECT_EQ(more, 3);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
  }
}
