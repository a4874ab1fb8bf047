#include <gtest/gtest.h>

#include <cstring>

#include "db/CDatabase.h"
#include "db/Odbc.h"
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

  std::unique_ptr<TempOdbcEnvironment> odbc;
  CDatabase db;
};

}  // namespace

TEST_F(Catalogue, TablesAndViewsAndExactNames) {
  CMStringTo<int> tables;
  EXPECT_GE(GetTables(db.m_hdbc, tables, 0), 4);
  int kind = 0;
  EXPECT_TRUE(tables.Lookup("node", kind));
  EXPECT_EQ(kind, 1);
  EXPECT_TRUE(tables.Lookup("longpipes", kind));
  EXPECT_EQ(kind, 2);
  GetTables(db.m_hdbc, tables, 2);
  EXPECT_TRUE(tables.HasKey("longpipes"));
  EXPECT_FALSE(tables.HasKey("node"));
  // "_" is a pattern character: node_x must not answer for "nodeax", and names ignore case.
  EXPECT_TRUE(IsTable(&db, "NODE_X", ""));
  EXPECT_FALSE(IsTable(&db, "nodeax", ""));
  CString owner, type;
  EXPECT_TRUE(IsTable2(&db, "Node", "TABLE", &owner, &type));
  EXPECT_EQ(type, "TABLE");
  CTables trimmed(db.m_hdbc, "node   ", "TABLE");
  ASSERT_FALSE(trimmed.IsEOF());
  EXPECT_EQ(trimmed.m_strName, "node");
  EXPECT_FALSE(IsTable(&db, "missing", ""));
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
      sawDefault = c.m_strDefault.Find("безымянный") >= 0;
    }
  }
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(sawDefault);
  int parts = 0;
  for (CIndexes ix(db.m_hdbc, "branch"); !ix.IsEOF(); ix.MoveNext()) {
    EXPECT_NE(ix.m_nType, SQL_TABLE_STAT);
    if (ix.m_strIndexName == "branch_node") {
      EXPECT_EQ(ix.m_nNonUnique, 0);
      ++parts;
    }
  }
  EXPECT_EQ(parts, 2);
  CForeignKeys fk(db.m_hdbc, "node", "branch");
  ASSERT_FALSE(fk.IsEOF());
  EXPECT_EQ(fk.m_strPkColumn, "NUMNODE");
  EXPECT_EQ(fk.m_strFkColumn, "NODE1");
}

TEST_F(Catalogue, ResultColumnsOfAView) {
  CLList<QUERYCOL> cols;
  EXPECT_EQ(GetColumns(db.m_hdbc, "longpipes", cols, 3), 2);
  EXPECT_EQ(cols.GetHead().name, "NBRANCH");
  EXPECT_EQ(cols.GetHead().kind, 3);
  EXPECT_EQ(GetColumns(db.m_hdbc, "no_such_query", cols, 3), 0);
}

TEST_F(Catalogue, DbmsOfDriverNamesAndConnection) {
  EXPECT_EQ(GetDBMSType(CString("Microsoft Access Driver (*.mdb)")), 1);
  EXPECT_EQ(GetDBMSType(CString("sql server native client")), 2);
  EXPECT_EQ(GetDBMSType(CString("ACCESS and ORACLE")), 1);
  EXPECT_EQ(GetDBMSType(CString("dBase")), 4);
  EXPECT_EQ(GetDBMSType(CString("PostgreSQL")), 0);
  EXPECT_FALSE(GetDBMSName(db.m_hdbc).IsEmpty());
  EXPECT_EQ(GetDBMSType(db.m_hdbc), 0);  // the stock SQLite driver is "other"
  CString keywords;
  if (GetSQL_Keywords(db.m_hdbc, &keywords) == 0) {
    EXPECT_EQ(keywords.Left(1), ",");
    EXPECT_EQ(keywords.Right(1), ",");
  }
}

TEST_F(Catalogue, StatementErrorTexts) {
  SQLHSTMT h;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &h), SQL_SUCCESS);
  CString text;
  EXPECT_FALSE(GetSQLError(h, text));
  EXPECT_TRUE(SQLError(h).IsEmpty());
  EXPECT_EQ(SQLExecDirect(h, (SQLCHAR*)"SELECT * FROM nowhere", SQL_NTS), SQL_ERROR);
  EXPECT_TRUE(GetSQLError(h, text));
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_EQ(SQLError(h).GetLength(), 5 + text.GetLength());
  SQLFreeHandle(SQL_HANDLE_STMT, h);
}

TEST(CompactStats, ReclaimableSpaceOfADatabaseFile) {
  ulm::testing::TempFolder dir;
  long reclaim = -1;
  unsigned long size = 0;
  EXPECT_FALSE(GetCRSA("absent", &size, reclaim));
  FILE* f = fopen("plain.mdb", "wb");
  fputs("not a database", f);
  fclose(f);
  EXPECT_FALSE(GetCRSA("plain", nullptr, reclaim));
}
