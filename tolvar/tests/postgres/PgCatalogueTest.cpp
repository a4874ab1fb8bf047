// The catalogue cursors on PostgreSQL through psqlODBC: a schema with tables, a view, indexes and
// foreign keys, read back as on the other drivers (names without regard to case).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "db/CDatabase.h"
#include "db/Odbc.h"
#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#include "testing/TempPostgres.h"
#include "tolvar/DbmsInfo.h"
#include "tolvar/OdbcApi.h"

using ulm::testing::TempOdbcEnvironment;
using ulm::testing::TempPostgresDatabase;

namespace {

// Each test gets the same small schema: SetUp connects db to the database held by pg and runs the
// DDL, and the test then reads the catalogue back through that connection.
class PgCatalogue : public ulm::testing::TempFolderTest {
 protected:
  void SetUp() override {
    std::string why = TempPostgresDatabase::Unavailable();
    // A skip leaves SetUp at once and the test body does not run, but TearDown still does, with db
    // never opened.
    if (!why.empty()) GTEST_SKIP() << why;
    odbc = std::make_unique<TempOdbcEnvironment>();
    pg = std::make_unique<TempPostgresDatabase>();
    ASSERT_TRUE(pg->IsReady()) << pg->Error();
    // A connect text of its own: the driver manager keeps the data sources it read first.
    std::string connect = std::string("DRIVER={") + TempOdbcEnvironment::kPostgresDriver + "};";
    // The values go in as they are, without braces, so none of them may hold a semicolon.
    for (const auto& [key, value] : pg->DataSourceAttributes()) connect += key + "=" + value + ";";
    ASSERT_TRUE(db.OpenEx(connect.c_str(), CDatabase::noOdbcDialog));
    // The order matters: branch refers to node by its foreign key, and the index and the view need
    // branch. Names in square brackets are not PostgreSQL syntax, so the statements rely on being
    // translated on their way to the server.
    const char* ddl[] = {
        "CREATE TABLE [node] ([NUMNODE] INTEGER NOT NULL PRIMARY KEY, [NAME] VARCHAR(50) DEFAULT 'безымянный', [H] DOUBLE PRECISION)",
        "CREATE TABLE [branch] ([NBRANCH] INTEGER NOT NULL, [KIND] INTEGER NOT NULL, [NODE1] INTEGER, [L] DOUBLE PRECISION, "
        "CONSTRAINT [branch_key] PRIMARY KEY ([NBRANCH], [KIND]), "
        "CONSTRAINT [branch_node] FOREIGN KEY ([NODE1]) REFERENCES [node] ([NUMNODE]))",
        "CREATE TABLE [node_x] ([ID] INTEGER)",
        "CREATE INDEX [branch_l] ON [branch] ([L])",
        "CREATE VIEW [longpipes] AS SELECT [NBRANCH], [L] FROM [branch] WHERE [L] > 100",
    };
    for (const char* s : ddl) db.ExecuteSQL(s);
  }
  void TearDown() override {
    if (db.IsOpen()) db.Close();
  }

  // Members are destroyed from the last to the first, so the connection goes before the database
  // and the database before the ODBC environment. Keep this order.
  std::unique_ptr<TempOdbcEnvironment> odbc;
  std::unique_ptr<TempPostgresDatabase> pg;
  CDatabase db;
};

}  // namespace

TEST_F(PgCatalogue, TablesViewsAndNamesInAnyCase) {
  EXPECT_EQ(GetDBMSType(db.m_hdbc), 0);
  CMStringTo<int> tables;
  // The four are node, branch, node_x and the view longpipes. The check is a lower bound, so
  // further objects in the database do no harm.
  EXPECT_GE(GetTables(db.m_hdbc, tables, 0), 4);
  int kind = 0;
  EXPECT_TRUE(tables.Lookup("node", kind));
  EXPECT_EQ(kind, 1);
  EXPECT_TRUE(tables.Lookup("longpipes", kind));
  EXPECT_EQ(kind, 2);
  EXPECT_FALSE(tables.HasKey("pg_class"));  // the system's own catalogue is no table of the base
  // With 2 only views are asked for. The same map is used again, so node can be absent only if the
  // call drops the entries of the earlier one.
  GetTables(db.m_hdbc, tables, 2);
  EXPECT_TRUE(tables.HasKey("longpipes"));
  EXPECT_FALSE(tables.HasKey("node"));
  // The underscore is a one-character wildcard in ODBC catalogue patterns. The table must be found
  // under its own name, while nodeax, which the pattern would also cover, must not pass for it.
  EXPECT_TRUE(IsTable(&db, "NODE_X", ""));
  EXPECT_FALSE(IsTable(&db, "nodeax", ""));
  CString owner, type;
  EXPECT_TRUE(IsTable2(&db, "Node", "TABLE", &owner, &type));
  EXPECT_EQ(type, "TABLE");
  // The owner is the schema, here PostgreSQL's default one.
  EXPECT_EQ(owner, "public");
  EXPECT_TRUE(IsTable(&db, "LongPipes", "VIEW"));
  EXPECT_FALSE(IsTable(&db, "longpipes", "TABLE"));
  EXPECT_FALSE(IsTable(&db, "missing", ""));
}

TEST_F(PgCatalogue, ColumnsIndexesAndForeignKeys) {
  std::set<std::string> names;
  bool sawDefault = false;
  for (COdbcColumns c(db.m_hdbc, "NODE", ""); !c.IsEOF(); c.MoveNext()) {
    names.insert(c.m_strColumn.str());
    if (c.m_strColumn.CompareNoCase("NAME") == 0) {
      EXPECT_EQ(c.m_nDataType, SQL_VARCHAR);
      EXPECT_EQ(c.m_nColumnSize, 50);
      // PostgreSQL gives a default back as an expression, with quotes and possibly a type cast, so
      // the text is looked for inside it.
      sawDefault = c.m_strDefault.Find("безымянный") >= 0;
    }
    // psqlODBC names a double precision column FLOAT to an application of ODBC 2.
    if (c.m_strColumn.CompareNoCase("H") == 0) {
      EXPECT_EQ(c.m_nDataType, SQL_FLOAT);
    }
  }
  // The lookup asked for NODE, yet the names come back in lower case, as the server stores them.
  EXPECT_EQ(names, (std::set<std::string>{"numnode", "name", "h"}));
  EXPECT_TRUE(sawDefault);
  int count = 0;
  for (COdbcColumns c(db.m_hdbc, "node", "Name"); !c.IsEOF(); c.MoveNext()) ++count;
  EXPECT_EQ(count, 1);

  std::set<std::string> keyColumns, other;
  for (CIndexes ix(db.m_hdbc, "Branch"); !ix.IsEOF(); ix.MoveNext()) {
    // SQLStatistics can also return a row about the table itself, which names no index; the cursor
    // has to leave it out.
    EXPECT_NE(ix.m_nType, SQL_TABLE_STAT);
    if (ix.m_strIndexName == "branch_key") {
      EXPECT_EQ(ix.m_nNonUnique, 0);
      keyColumns.insert(ix.m_strColumn.str());
    }
    if (ix.m_strIndexName == "branch_l") other.insert(ix.m_strColumn.str());
  }
  // An index gives one row for each of its columns, so the two-column key is gathered over two
  // rows.
  EXPECT_EQ(keyColumns, (std::set<std::string>{"nbranch", "kind"}));
  EXPECT_EQ(other, (std::set<std::string>{"l"}));

  // A name in the second argument asks for the keys that refer to that table; a name in the third
  // asks for the keys the table itself holds.
  CForeignKeys fk(db.m_hdbc, "Node", "");
  ASSERT_FALSE(fk.IsEOF());
  EXPECT_EQ(fk.m_strPkColumn, "numnode");
  EXPECT_EQ(fk.m_strFkTable, "branch");
  EXPECT_EQ(fk.m_strFkColumn, "node1");
  EXPECT_EQ(fk.m_strFkName, "branch_node");
  CForeignKeys held(db.m_hdbc, "", "BRANCH");
  ASSERT_FALSE(held.IsEOF());
  EXPECT_EQ(held.m_strPkTable, "node");
}

TEST_F(PgCatalogue, ResultColumnsOfAView) {
  CLList<QUERYCOL> cols;
  EXPECT_EQ(GetColumns(db.m_hdbc, "longpipes", cols, 1), 2);
  EXPECT_EQ(cols.GetHead().name.CompareNoCase("NBRANCH"), 0);
  // An unknown query has to give a count of 0.
  EXPECT_EQ(GetColumns(db.m_hdbc, "no_such_query", cols, 3), 0);
}
