// The column catalogue recordset over the demo town's network base, on both engines: a table's
// columns with their type names, every table's without a restriction, the column-name parameter
// without effect.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DemoBasesTest.h"
#include "hesmok/Columns.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"

using namespace demotest;

namespace {

class DemoColumnsTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  // The upper-cased names of the columns the set lists, with the tables they belong to.
  static std::set<std::string> Read(CColumns& set, std::set<std::string>* tables = nullptr) {
    std::set<std::string> names;
    for (; !set.IsEOF(); set.MoveNext()) {
      CString name = set.m_strColumnName, table = set.m_strTableName;
      name.MakeUpper();
      table.MakeUpper();
      names.insert(std::string(name));
      if (tables) tables->insert(std::string(table));
      EXPECT_FALSE(set.m_strTypeName.IsEmpty()) << name.GetString();
    }
    return names;
  }
};

}  // namespace

TEST_F(DemoColumnsTest, TheCatalogueListsATablesColumnsOrEveryTables) {
  CColumns node(GetCurDB(CBS_NET));
  EXPECT_TRUE(node.IsKindOf(RUNTIME_CLASS(CRecordset)));
  node.m_strTableNameParam = "node";
  node.m_strColumnNameParam = "NAMENODE";  // no effect on the rows
  ASSERT_TRUE(node.Open());
  std::set<std::string> tables;
  const auto columns = Read(node, &tables);
  EXPECT_EQ(tables, (std::set<std::string>{"NODE"}));
  for (const char* c : {"NUMNODE", "TYPENODE", "NAMENODE", "GEOHNODE", "SQX", "SQY"})
    EXPECT_EQ(columns.count(c), 1u) << c;
  node.Close();
  EXPECT_FALSE(node.IsOpen());

  CColumns all(GetCurDB(CBS_NET));
  ASSERT_TRUE(all.Open());
  tables.clear();
  const auto every = Read(all, &tables);
  EXPECT_EQ(tables.count("NODE"), 1u);
  EXPECT_EQ(tables.count("BRANCH"), 1u);
  EXPECT_GT(every.size(), columns.size());
}
