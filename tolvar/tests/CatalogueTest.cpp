/*
 * Tests the catalogue functions (tables, columns, indexes, keys, query parameters, driver type,
 * error texts and compaction) mostly against real databases reached through ODBC. The Catalogue
 * fixture builds an SQLite file, AccessCatalogue two linked .mdb files, and both set up the driver
 * environment before they connect. The tests then compare what the functions report with the
 * tables, views and indexes created by the fixture's SQL. Two tests need no connection and call
 * their functions directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>


#include "db/CDatabase.h"
#include "db/Odbc.h"

#include <odbcinst.h>
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#include "tolvar/DbmsInfo.h"
#include "tolvar/OdbcApi.h"

using ulm::testing::TempOdbcEnvironment;

namespace {

// A real database through the stock SQLite ODBC driver, with tables, a view, an index and a key.
class Catalogue : public ulm::testing::TempFolderTest {
 protected:
  // The environment comes first because the connection string names its driver. The file is made
  // anew in the test's temporary folder.
  void SetUp() override {
    odbc = std::make_unique<TempOdbcEnvironment>();
    CString connect = CString("DRIVER={") + TempOdbcEnvironment::kSqliteDriver + "};Database=" + m_folder.File("net.db").c_str() + ";";
    ASSERT_TRUE(db.OpenEx(connect, CDatabase::noOdbcDialog));
    const char* ddl[] = {
        "CREATE TABLE node (NUMNODE INTEGER PRIMARY KEY, NAME VARCHAR(50) DEFAULT 'безымянный', H DOUBLE)",
        "CREATE TABLE branch (NBRANCH INTEGER PRIMARY KEY, NODE1 INTEGER REFERENCES node(NUMNODE), L DOUBLE)",
        "CREATE TABLE node_x (ID INTEGER)",
        "CREATE UNIQUE INDEX branch_node ON branch (NODE1, NBRANCH)",
        "CREATE VIEW longpipes AS SELECT NBRANCH, L FROM branch WHERE L > 100",
    };
    for (const char* s : ddl) db.ExecuteSQL(s);
  }
  void TearDown() override { db.Close(); }

  // Declared before db, so it is destroyed after it and the drivers outlast the connection.
  std::unique_ptr<TempOdbcEnvironment> odbc;
  CDatabase db;
};

}  // namespace

TEST_F(Catalogue, TablesAndViewsAndExactNames) {
  CMStringTo<int> tables;
  // Three tables and a view were created; the driver may list more, hence "at least".
  EXPECT_GE(GetTables(db.m_hdbc, tables, 0), 4);
  int kind = 0;
  EXPECT_TRUE(tables.Lookup("node", kind));
  EXPECT_EQ(kind, 1);
  EXPECT_TRUE(tables.Lookup("longpipes", kind));
  EXPECT_EQ(kind, 2);
  // The same map is filled again with views alone. That "node" is gone shows that the function
  // clears earlier entries.
  GetTables(db.m_hdbc, tables, 2);
  EXPECT_TRUE(tables.HasKey("longpipes"));
  EXPECT_FALSE(tables.HasKey("node"));
  // "_" is a pattern character: node_x must not answer for "nodeax", and names ignore case.
  EXPECT_TRUE(IsTable(&db, "NODE_X", ""));
  EXPECT_FALSE(IsTable(&db, "nodeax", ""));
  CString owner, type;
  EXPECT_TRUE(IsTable2(&db, "Node", "TABLE", &owner, &type));
  EXPECT_EQ(type, "TABLE");
  // Trailing blanks in the name asked for must not prevent the match.
  CTables trimmed(db.m_hdbc, "node   ", "TABLE");
  ASSERT_FALSE(trimmed.IsEOF());
  EXPECT_EQ(trimmed.m_strName, "node");
  EXPECT_FALSE(IsTable(&db, "missing", ""));
  // Both a system table and the lower-case spelling give 0, so the type name is compared with
  // regard to case.
  EXPECT_EQ(GetTableTypeN("SYSTEM TABLE"), 0);
  EXPECT_EQ(GetTableTypeN("table"), 0);
}

TEST_F(Catalogue, ColumnsIndexesAndForeignKeys) {
  int count = 0;
  bool sawDefault = false;
  for (COdbcColumns c(db.m_hdbc, "node", ""); !c.IsEOF(); c.MoveNext()) {
    ++count;
    if (c.m_strColumn == "NAME") {
      EXPECT_EQ(c.m_nDataType, SQL_VARCHAR);
      EXPECT_EQ(c.m_nColumnSize, 50);
      // Searched for rather than compared, because a driver may return the default with its
      // quotes.
      sawDefault = c.m_strDefault.Find("безымянный") >= 0;
    }
  }
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(sawDefault);
  int parts = 0;
  for (CIndexes ix(db.m_hdbc, "branch"); !ix.IsEOF(); ix.MoveNext()) {
    // ODBC can put a row of table statistics among the indexes; CIndexes must skip it.
    EXPECT_NE(ix.m_nType, SQL_TABLE_STAT);
    if (ix.m_strIndexName == "branch_node") {
      EXPECT_EQ(ix.m_nNonUnique, 0);
      ++parts;
    }
  }
  // An index gives one row for each of its columns, here NODE1 and NBRANCH.
  EXPECT_EQ(parts, 2);
  // The table with the primary key comes first, the one that refers to it second.
  CForeignKeys fk(db.m_hdbc, "node", "branch");
  ASSERT_FALSE(fk.IsEOF());
  EXPECT_EQ(fk.m_strPkColumn, "NUMNODE");
  EXPECT_EQ(fk.m_strFkColumn, "NODE1");
}

TEST_F(Catalogue, ResultColumnsOfAView) {
  CLList<QUERYCOL> cols;
  EXPECT_EQ(GetColumns(db.m_hdbc, "longpipes", cols, 3), 2);
  EXPECT_EQ(cols.GetHead().name, "NBRANCH");
  // The last argument of GetColumns comes back as the kind of the columns found.
  EXPECT_EQ(cols.GetHead().kind, 3);
  // An unknown query gives no columns instead of an exception.
  EXPECT_EQ(GetColumns(db.m_hdbc, "no_such_query", cols, 3), 0);
}

// An answer from the driver is kept as it is, even a blank, which in ODBC means that quoting is
// not supported. Without an answer the double quote is used, whatever the buffer holds: {false,
// "`"} still gives "\"".
TEST(QueryInfoQuote, DriversAnswerIsKeptEvenWhenBlank) {
  struct {
    bool answered;
    const char* answer;
    const char* quote;
  } cases[] = {
      {true, "\"", "\""}, {true, "`", "`"}, {true, " ", " "}, {true, "", ""}, {false, "", "\""}, {false, "`", "\""},
  };
  for (const auto& c : cases) EXPECT_EQ(IdentifierQuote(c.answered, c.answer), c.quote) << c.answer;
}

TEST_F(Catalogue, DbmsOfDriverNamesAndConnection) {
  EXPECT_EQ(GetDBMSType(CString("Microsoft Access Driver (*.mdb)")), 1);
  EXPECT_EQ(GetDBMSType(CString("sql server native client")), 2);
  // A name that fits two systems takes Access before Oracle. The neighbouring lines show that case
  // does not matter and that an unknown name gives 0.
  EXPECT_EQ(GetDBMSType(CString("ACCESS and ORACLE")), 1);
  EXPECT_EQ(GetDBMSType(CString("dBase")), 4);
  EXPECT_EQ(GetDBMSType(CString("PostgreSQL")), 0);
  EXPECT_FALSE(GetDBMSName(db.m_hdbc).IsEmpty());
  EXPECT_EQ(GetDBMSType(db.m_hdbc), 0);  // the stock SQLite driver is "other"
  CString keywords;
  if (GetSQL_Keywords(db.m_hdbc, &keywords) == 0) {
    // With a comma at both ends, a search for ",WORD," also finds the first and the last keyword.
    EXPECT_EQ(keywords.Left(1), ",");
    EXPECT_EQ(keywords.Right(1), ",");
  }
}

TEST_F(Catalogue, StatementErrorTexts) {
  SQLHSTMT h;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &h), SQL_SUCCESS);
  CString text;
  // A fresh statement has no diagnostics, so there is neither an error nor a text.
  EXPECT_FALSE(GetSQLError(h, text));
  EXPECT_TRUE(SQLError(h).IsEmpty());
  EXPECT_EQ(SQLExecDirect(h, (SQLCHAR*)"SELECT * FROM nowhere", SQL_NTS), SQL_ERROR);
  EXPECT_TRUE(GetSQLError(h, text));
  EXPECT_FALSE(text.IsEmpty());
  // SQLError puts five characters, the length of an SQLSTATE, before the text that GetSQLError
  // gives.
  EXPECT_EQ(SQLError(h).GetLength(), 5 + text.GetLength());
  SQLFreeHandle(SQL_HANDLE_STMT, h);
}

TEST(CompactStats, ReclaimableSpaceOfADatabaseFile) {
  ulm::testing::TempFolder dir;
  long reclaim = -1;
  unsigned long size = 0;
  // An absent file and one that is not a database are both refused; the second call also shows
  // that the size pointer may be null.
  EXPECT_FALSE(GetCRSA("absent", &size, reclaim));
  FILE* f = fopen("plain.mdb", "wb");
  fputs("not a database", f);
  fclose(f);
  EXPECT_FALSE(GetCRSA("plain", nullptr, reclaim));
}

namespace {

// A network database of our Access-compatible driver, with a table linked from a second file, a
// stored query without parameters (a view) and one with parameters.
class AccessCatalogue : public ulm::testing::TempFolderTest {
 protected:
  static bool CreateMdb(const std::string& file) {
    std::string attrs = "CREATE_DB=" + file + " General";
    // The installer expects a list of strings closed by an empty one, so two zero characters must
    // end the buffer.
    attrs.push_back('\0');
    attrs.push_back('\0');
    return SQLConfigDataSource(nullptr, ODBC_ADD_DSN, TempOdbcEnvironment::kAccessDriver, attrs.data());
  }
  // The source file with "valve" is complete and closed before the main database records its link
  // to it.
  void SetUp() override {
    odbc = std::make_unique<TempOdbcEnvironment>();
    net = m_folder.File("net.mdb");
    ASSERT_TRUE(CreateMdb(m_folder.File("src.mdb")));
    ASSERT_TRUE(CreateMdb(net));
    {
      CDatabase src;
      ASSERT_TRUE(src.OpenEx(Connect(m_folder.File("src.mdb")), CDatabase::noOdbcDialog));
      src.ExecuteSQL("CREATE TABLE valve (NUM INTEGER PRIMARY KEY, KIND VARCHAR(20))");
      src.Close();
    }
    ASSERT_TRUE(db.OpenEx(Connect(net), CDatabase::noOdbcDialog));
    const char* ddl[] = {
        "CREATE TABLE node (NUMNODE INTEGER PRIMARY KEY, NAME VARCHAR(50))",
        "CREATE TABLE branch (NBRANCH INTEGER PRIMARY KEY, NODE1 INTEGER REFERENCES node (NUMNODE), L DOUBLE)",
        "CREATE UNIQUE INDEX branch_node ON branch (NODE1, NBRANCH)",
        "INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('lvalve', 'src.mdb', 'valve')",
        "CREATE VIEW longpipes AS SELECT NBRANCH, L FROM branch WHERE L > 100",
        "CREATE PROCEDURE pipesof (pnode LONG, pmin DOUBLE) AS SELECT NBRANCH, L FROM branch WHERE NODE1 = pnode AND L >= pmin",
    };
    for (const char* s : ddl) db.ExecuteSQL(s);
    db.Close();
    ASSERT_TRUE(db.OpenEx(Connect(net), CDatabase::noOdbcDialog));  // links are attached at connection
  }
  void TearDown() override {
    // The compaction test closes the connection itself and may stop before opening it again.
    if (db.IsOpen()) db.Close();
  }
  static CString Connect(const std::string& file) {
    return CString("DRIVER={") + TempOdbcEnvironment::kAccessDriver + "};DBQ=" + file.c_str() + ";";
  }

  std::unique_ptr<TempOdbcEnvironment> odbc;
  std::string net;
  CDatabase db;
};

}  // namespace

TEST_F(AccessCatalogue, TablesViewsAndLinkedTables) {
  EXPECT_EQ(GetDBMSType(db.m_hdbc), 1);
  CMStringTo<int> tables;
  // The request is a sum of bits, while the kinds that come back are plain numbers: the linked
  // table is reported as 3.
  GetTables(db.m_hdbc, tables, 1 | 2 | 8);
  int kind = 0;
  ASSERT_TRUE(tables.Lookup("node", kind));
  EXPECT_EQ(kind, 1);
  ASSERT_TRUE(tables.Lookup("longpipes", kind));
  EXPECT_EQ(kind, 2);
  ASSERT_TRUE(tables.Lookup("lvalve", kind));
  EXPECT_EQ(kind, 3);
  EXPECT_FALSE(tables.HasKey("jet_link"));  // the driver's own tables are system tables
  CString owner, type;
  EXPECT_TRUE(IsTable2(&db, "LVALVE", "SYNONYM", &owner, &type));
  EXPECT_EQ(type, "SYNONYM");
  EXPECT_TRUE(IsTable(&db, "longpipes", "VIEW"));
  // Read as a pattern, "long_ipes" would match "longpipes"; it must be taken literally.
  EXPECT_FALSE(IsTable(&db, "long_ipes", ""));
  // Columns of a linked table come from its source file.
  int count = 0;
  for (COdbcColumns c(db.m_hdbc, "lvalve", ""); !c.IsEOF(); c.MoveNext()) ++count;
  // These are NUM and KIND of "valve", the table behind the link.
  EXPECT_EQ(count, 2);
}

TEST_F(AccessCatalogue, IndexesKeysAndQueryParameters) {
  int parts = 0;
  for (CIndexes ix(db.m_hdbc, "branch"); !ix.IsEOF(); ix.MoveNext())
    if (ix.m_strIndexName == "branch_node") ++parts;
  EXPECT_EQ(parts, 2);
  CForeignKeys fk(db.m_hdbc, "node", "branch");
  ASSERT_FALSE(fk.IsEOF());
  EXPECT_EQ(fk.m_strFkColumn, "NODE1");
  // A stored query with parameters: its parameters in declaration order, then its result columns.
  std::vector<std::string> params, columns;
  // One listing holds both sorts of rows; they are split here so that the order of each can be
  // checked on its own.
  for (CProcColumns pc(db.m_hdbc, "pipesof"); !pc.IsEOF(); pc.MoveNext()) {
    if (pc.IsParam()) params.push_back(pc.name.str());
    if (pc.IsColumn()) columns.push_back(pc.name.str());
  }
  EXPECT_EQ(params, (std::vector<std::string>{"pnode", "pmin"}));
  EXPECT_EQ(columns, (std::vector<std::string>{"NBRANCH", "L"}));
  // On Access stored queries are listed as views, with or without parameters.
  CMStringTo<int> views;
  GetTables(db.m_hdbc, views, 2);
  int kind = 0;
  EXPECT_TRUE(views.Lookup("pipesof", kind));
  EXPECT_EQ(kind, 2);
}

TEST_F(AccessCatalogue, CompactionThroughTheInstaller) {
  db.ExecuteSQL("CREATE TABLE bulk (ID INTEGER PRIMARY KEY, T VARCHAR(200))");
  // Some 76000 characters go in and the table is then dropped, which leaves free space in the file
  // for compaction to reclaim.
  for (int i = 0; i < 400; ++i) {
    CString sql;
    sql.Format("INSERT INTO bulk VALUES (%d, '%s')", i, static_cast<const char*>(CString('x', 190)));
    db.ExecuteSQL(sql);
  }
  db.ExecuteSQL("DROP TABLE bulk");
  // The file is measured and compacted with no connection of the test open on it.
  db.Close();
  unsigned long before = 0;
  long reclaim = -1;
  // A base name without extension measures its .mdb file.
  std::string base = net.substr(0, net.size() - 4);
  ASSERT_TRUE(GetCRSA(base.c_str(), &before, reclaim));
  EXPECT_GT(reclaim, 0);
  // The reclaimable space is part of the file, so it cannot exceed the size.
  EXPECT_LE(static_cast<unsigned long>(reclaim), before);
  // Nonzero means success; the absent file at the end of the test gives 0.
  EXPECT_NE(CompactDB(nullptr, net.c_str()), 0);
  unsigned long after = 0;
  ASSERT_TRUE(GetCRSA(net.c_str(), &after, reclaim));
  EXPECT_LT(after, before);
  // Right after compaction nothing is left to reclaim.
  EXPECT_EQ(reclaim, 0);
  // The data are still there.
  ASSERT_TRUE(db.OpenEx(Connect(net), CDatabase::noOdbcDialog));
  EXPECT_TRUE(IsTable(&db, "node", "TABLE"));
  EXPECT_EQ(CompactDBDriver(nullptr, m_folder.File("absent.mdb").c_str(), TempOdbcEnvironment::kAccessDriver), 0);
}
