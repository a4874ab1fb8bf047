// The meta recordsets on PostgreSQL: the demo town's meta base copied into a PostgreSQL database
// (its tables made from the schema file), read by every recordset form and compared with a SELECT
// written here. The joined forms with lined-up names ("[MetaTable  ]") read through NativeSQL.
#include <fstream>
#include <sstream>

#include "../DemoTestSupport.h"
#include "db/CRecordset.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempOdbc.h"
#include "testing/TempPostgres.h"
#include "testing/UiTestApp.h"
#include "tolvar/MetaApp.h"
#include "tolvar/MetaDatabase.h"
#include "tolvar/MetaRecordsets.h"

using namespace demotest;
using ulm::testing::TempPostgresDatabase;

namespace {

// SetUp copies rows for these tables alone, in this order. A table that the schema file makes but
// this list leaves out stays empty on the server.
const char* const kMetaTables[] = {"MetaTable", "MetaBlock", "MetaField", "MetaIndex", "MetaIndexField",
                                   "MetaRelation", "MetaRelationField", "MetaGen", "MetaGenCondition", "MetaQuery",
                                   "MetaGlobTit", "MetaGlobNam", "MetaTechTit", "MetaTechNam"};

// Two bases under one application object: the meta base on PostgreSQL as region 2 and the town's
// network base as region 10. The recordsets under test are given ids and flags but no database, so
// the application must be filled before the first of them is made.
class DemoMetaPg : public DemoTownTest {
 protected:
  // A skip or a failed ASSERT returns from here at once and the test body does not run, so each
  // step may rely on the ones before it.
  void SetUp() override {
    std::string why = TempPostgresDatabase::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    DemoTownTest::SetUp();
    // An ASSERT that fails in the base class leaves only that function, so its result is asked for
    // here before the town's files are used.
    if (HasFatalFailure()) return;
    // The last argument 0 keeps a platform already set in the environment. The variable must be
    // there before the application is made, because Qt reads it at that moment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ulm::testing::EnsureUiApp();
    pg = std::make_unique<TempPostgresDatabase>();
    ASSERT_TRUE(pg->IsReady()) << pg->Error();
    // The PostgreSQL base is a data source of the town, beside its own.
    {
      // Opened for appending, so the town's own data sources stay. The block closes the stream and
      // so writes it out before Ulm_Pg is looked up.
      std::ofstream ini(town + "/odbc.ini", std::ios::app);
      ini << "\n[Ulm_Pg]\nDriver=" << ulm::testing::TempOdbcEnvironment::PostgresDriverPath() << "\n";
      for (const auto& [key, value] : pg->DataSourceAttributes()) ini << key << "=" << value << "\n";
    }
    demo::Connection target;
    ASSERT_TRUE(target.Open("Ulm_Pg")) << target.Error();
    std::ifstream in(std::string(ULM_SOURCE_DIR) + "/data/schema/meta.sql");
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& s : ulm::testing::PostgresSchemaStatements(text.str()))
      ASSERT_TRUE(target.Execute(s)) << s << target.Error();
    for (const char* table : kMetaTables) {
      std::vector<demo::ColumnInfo> cols;
      // The column names come from the source base and serve both the SELECT and the Inserter, so
      // values match their columns by position whatever order the schema file uses.
      ASSERT_TRUE(Db(Meta).Columns(table, cols)) << Db(Meta).Error();
      std::vector<std::string> names;
      std::string list;
      for (const auto& c : cols) {
        names.push_back(c.name);
        list += (list.empty() ? "" : ", ") + c.name;
      }
      demo::Inserter out(target, table, names);
      ASSERT_TRUE(out.Ok()) << out.Error();
      for (const auto& row : Query(Meta, "SELECT " + list + " FROM " + table)) {
        std::vector<demo::Value> values;
        // PostgreSQL takes no empty text as a number, so an empty value goes in as a default Value
        // instead of ''.
        for (const std::string& v : row) values.push_back(v.empty() ? demo::Value() : demo::Value(v));
        ASSERT_TRUE(out.Insert(values)) << table << out.Error();
      }
    }
    app = std::make_unique<CZerendApp>(false);
    meta = new CZerendDatabase(app.get(), 2, "DSN=Ulm_Pg", 0);
    // The group is what links a region to its kind of base: net gets 4, and the first check of the
    // test expects region 10 to give the rows with BaseType = 4.
    meta->m_nGroup = 0;
    net = new CZerendDatabase(app.get(), 10, "DSN=Ulm_Net", 0);
    net->m_nGroup = 4;
    // The keys repeat the region numbers given to the constructors; the test asks for region 10 by
    // this number.
    app->m_mapRegDB[2] = meta;
    app->m_mapRegDB[10] = net;
    app->m_pMetaDB = app->m_pMainDB = meta;
    app->m_nMetaRegion = app->m_nMainRegion = 2;
    ASSERT_TRUE(meta->Open());
  }
  // Ends the application while the temporary database still exists. After a skipped SetUp the
  // pointer is null and the reset does nothing.
  void TearDown() override { app.reset(); }

  // Rows of a SELECT on the PostgreSQL copy, as texts.
  demo::Rows PgQuery(const std::string& sql) {
    demo::Rows rows;
    // Reads through the connection of meta, so it works only once SetUp has opened it. The plain
    // CRecordset keeps the expected rows apart from the meta recordset classes.
    CRecordset rs(meta);
    rs.Open(CRecordset::snapshot, sql.c_str(), CRecordset::readOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::vector<std::string> row;
      for (short i = 0; i < rs.GetODBCFieldCount(); ++i) {
        CString v;
        rs.GetFieldValue(i, v);
        row.push_back(v.str());
      }
      rows.push_back(row);
    }
    return rows;
  }
  int TableId(const std::string& name) {
    // The name must be in MetaTable: the first row is taken without a look at whether there is
    // one.
    return std::stoi(PgQuery("SELECT [Table_ID] FROM [MetaTable] WHERE [TableName] = '" + name + "'")[0][0]);
  }
  static std::string S(const CString& s) { return s.str(); }

  std::unique_ptr<TempPostgresDatabase> pg;
  std::unique_ptr<CZerendApp> app;
  CZerendDatabase* meta = nullptr;
  CZerendDatabase* net = nullptr;
};

}  // namespace

TEST_F(DemoMetaPg, EveryRecordsetFormReadsWhatItsSelectReads) {
  // Answers message boxes with OK so that an error cannot hold up the run; their texts are
  // reported at the end.
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  EXPECT_FALSE(meta->m_bJetDAO);
  // Tables of a kind of base (region 10 is a network base), sorted by name.
  CRZerendTables tables(10, -1, 0x8, true, false, false, 0x10);
  demo::Rows got;
  for (; !tables.IsEOF(); tables.MoveNext()) got.push_back({std::to_string(tables.m_nID), S(tables.m_strName)});
  // The rows are compared by position, so the sort order is checked along with the contents.
  EXPECT_EQ(got, PgQuery("SELECT [Table_ID], [TableName] FROM [MetaTable] WHERE [BaseType] = 4 AND [IsTable] <> 0 "
                         "AND [TableType] = 1 ORDER BY [TableName]"));
  // Two empty results would be equal too, hence the separate check.
  EXPECT_FALSE(got.empty());

  int node = TableId("node");
  std::string n = std::to_string(node);
  CRZerendFields fields(-1, node, -1, -1, 0x10, true, false, false, 0x4, -1);
  got.clear();
  for (; !fields.IsEOF(); fields.MoveNext()) got.push_back({S(fields.m_strBlockName), S(fields.m_strName)});
  EXPECT_EQ(got, PgQuery("SELECT [MetaBlock].[BlockName], [MetaField].[FieldName] FROM [MetaBlock] INNER JOIN "
                         "[MetaField] ON [MetaBlock].[Table_ID] = [MetaField].[Table_ID] AND [MetaBlock].[Block_ID] = "
                         "[MetaField].[Block_ID] WHERE [MetaField].[Table_ID] = " + n +
                         " ORDER BY [MetaBlock].[BlockNumber], [MetaField].[FieldNumber]"));

  CRZerendIndexFields idx(-1, node, -1, -1, 0x60, true, false, false, 0);
  got.clear();
  for (; !idx.IsEOF(); idx.MoveNext()) got.push_back({S(idx.m_strName), S(idx.m_strFieldName)});
  // Only the number of rows is compared: a join that loses or doubles an index field changes it.
  EXPECT_EQ(got.size(), PgQuery("SELECT [Field_ID] FROM [MetaIndexField] WHERE [Table_ID] = " + n).size());
  EXPECT_FALSE(got.empty());

  // The joined relation forms, their column names lined up with blanks.
  CRZerendRelationFields rel(-1, -1, -1, -1, -1, 0x8, true, false, false, 0);
  got.clear();
  for (; !rel.IsEOF(); rel.MoveNext()) got.push_back({S(rel.m_strName), S(rel.m_strTableName), S(rel.m_strForeignTableName)});
  EXPECT_EQ(got, PgQuery("SELECT r.[RelationName], t.[TableName], f.[TableName] FROM ([MetaRelation] r LEFT JOIN "
                         "[MetaTable] t ON r.[Table_ID] = t.[Table_ID]) LEFT JOIN [MetaTable] f ON r.[ForeignTable_ID] "
                         "= f.[Table_ID] ORDER BY r.[Table_ID], r.[ForeignTable_ID], r.[Relation_ID]"));
  EXPECT_FALSE(got.empty());
  CRZerendRelationFields pairs(-1, -1, -1, -1, -1, 0x28, true, false, false, 0);
  int count = 0;
  for (; !pairs.IsEOF(); pairs.MoveNext()) {
    // A field pair whose foreign field was not found by the join would show up as an empty name.
    EXPECT_FALSE(pairs.m_strForeignFieldName.IsEmpty());
    ++count;
  }
  EXPECT_EQ(count, std::stoi(PgQuery("SELECT count(*) FROM [MetaRelationField]")[0][0]));
  // The region of a kind of base on the joined form takes both copies of the table.
  CRZerendRelationFields ofNet(10, -1, -1, -1, -1, 0x8, true, false, false, 0);
  count = 0;
  for (; !ofNet.IsEOF(); ofNet.MoveNext()) ++count;
  // The graphics base's relations (its map objects' points and squares) are another region's.
  int ofNetwork = 0;
  // Column 1 of got is the relation's own table. With 12 relations, 2 of them from scr, ofNetwork
  // becomes 10.
  for (const auto& r : got) ofNetwork += r[1] == "scr" ? 0 : 1;
  // Without at least one scr relation the next check would also pass for a form that ignores the
  // region.
  EXPECT_LT(ofNetwork, static_cast<int>(got.size()));
  EXPECT_EQ(count, ofNetwork);

  CRZerendRelationFields gen(-1, -1, -1, -1, -1, 0x800, true, false, false, 0);
  ASSERT_FALSE(gen.IsEOF());
  EXPECT_EQ(gen.m_nGenCondition, 1);

  CRZerendCodeName kinds(14, -1, true, false, 0);
  count = 0;
  for (; !kinds.IsEOF(); kinds.MoveNext()) ++count;
  // A literal, not the result of a SELECT: if this list changes in the demo data, the number must
  // change with it.
  EXPECT_EQ(count, 9);

  // The stored query's text.
  CRZerendTables q(-1, TableId("longpipes"), 0x2408, true, false, false, 0);
  CString sql, params;
  ASSERT_TRUE(q.GetSQLv(1, sql, params));
  EXPECT_EQ(S(sql), "SELECT NBRANCH, LENGTHB FROM branch WHERE LENGTHB > 100");
  // Any box shown during the test fails it, even when all rows matched.
  for (auto& box : boxes.Boxes()) ADD_FAILURE() << box.text;
}
