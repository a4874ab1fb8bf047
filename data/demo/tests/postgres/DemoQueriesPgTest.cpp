// The demo town's stored queries on a server: the network base's schema made in a server database
// by mkregion through our driver, the tables the queries read copied there row by row, the queries
// stored there in their Access text, and each query read on both engines through the driver: the
// same column names, the same catalogue types, the same rows.
#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

#include <sql.h>

#include "../DemoTestSupport.h"
#include "testing/RunProgram.h"
#include "testing/TempOdbc.h"
#include "testing/TempPostgres.h"

using namespace demotest;
using ulm::testing::TempPostgresDatabase;

namespace {

class DemoQueriesPg : public DemoTownTest {
 protected:
  void SetUp() override {
    std::string why = TempPostgresDatabase::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    pg = std::make_unique<TempPostgresDatabase>();
    ASSERT_TRUE(pg->IsReady()) << pg->Error();
    auto a = pg->DataSourceAttributes();
    std::ofstream ini(town + "/odbc.ini", std::ios::app);
    ini << "\n[Ulm_NetPg]\nDriver=" << ulm::testing::TempOdbcEnvironment::AccessDriverPath()
        << "\nServer=" << a["Servername"] << "\nPort=" << a["Port"] << "\nDatabase=" << a["Database"]
        << "\nUID=" << a["Username"] << "\n";
  }

  static std::vector<std::pair<std::string, int>> Described(demo::Connection& c, const std::string& name) {
    std::vector<demo::ColumnInfo> cols;
    EXPECT_TRUE(c.Columns(name, cols)) << name << ": " << c.Error();
    std::vector<std::pair<std::string, int>> out;
    for (const auto& col : cols) out.emplace_back(col.name, col.sqlType);
    return out;
  }
  static demo::Rows Sorted(demo::Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  std::unique_ptr<TempPostgresDatabase> pg;
};

}  // namespace

TEST_F(DemoQueriesPg, StoredQueriesGiveTheSameRowsOnBothEngines) {
  auto made = ulm::testing::RunProgram(ulm::testing::BuiltProgram("mkregion"),
                                       {"--run", "Ulm_NetPg", std::string(ULM_SOURCE_DIR) + "/data/schema/network.sql",
                                        std::string(ULM_SOURCE_DIR) + "/data/schema/equipment.sql"},
                                       std::string(), 120);
  ASSERT_EQ(made.exitCode, 0) << made.output;
  demo::Connection server;
  ASSERT_TRUE(server.Open("Ulm_NetPg")) << server.Error();
  demo::Rows queries = Query(Net, "SELECT NAME, SQLTEXT FROM jet_query ORDER BY NAME");
  ASSERT_GE(queries.size(), 2u);
  // The tables the queries read, with their rows.
  ASSERT_TRUE(server.Begin()) << server.Error();
  std::set<std::string> copied, tableColumns;
  const std::regex from(R"(\bFROM\s+\[?(\w+)\]?)", std::regex::icase);
  for (const auto& q : queries)
    for (std::sregex_iterator m(q[1].begin(), q[1].end(), from), end; m != end; ++m) {
      std::string table = (*m)[1];
      if (!copied.insert(table).second) continue;
      std::vector<demo::ColumnInfo> cols;
      ASSERT_TRUE(Db(Net).Columns(table, cols)) << Db(Net).Error();
      std::vector<std::string> names;
      std::string list;
      for (const auto& c : cols) {
        names.push_back(c.name);
        tableColumns.insert(c.name);
        list += (list.empty() ? "[" : ", [") + c.name + "]";
      }
      ASSERT_TRUE(server.Execute("DELETE FROM [" + table + "]")) << server.Error();
      demo::Inserter out(server, table, names);
      ASSERT_TRUE(out.Ok()) << out.Error();
      for (const auto& row : Query(Net, "SELECT " + list + " FROM [" + table + "]")) {
        std::vector<demo::Value> values;
        for (const std::string& v : row) values.push_back(v.empty() ? demo::Value() : demo::Value(v));
        ASSERT_TRUE(out.Insert(values)) << table << ": " << out.Error();
      }
    }
  ASSERT_TRUE(server.Commit()) << server.Error();
  // Queries the schema does not make are stored on the server in their Access text.
  for (const auto& q : queries) {
    demo::Rows there;
    ASSERT_TRUE(server.Query("SELECT NAME FROM jet_query WHERE NAME = '" + q[0] + "'", there)) << server.Error();
    if (there.empty()) ASSERT_TRUE(server.Execute("CREATE VIEW [" + q[0] + "] AS " + q[1])) << q[1] << server.Error();
  }
  for (const auto& q : queries) {
    SCOPED_TRACE(q[0]);
    // A file describes a computed column as text (SQLite does not know what it computes); the
    // server describes it by what it computes. Every other column has one type on both.
    auto onServer = Described(server, q[0]), onFile = Described(Db(Net), q[0]);
    ASSERT_EQ(onServer.size(), onFile.size());
    for (size_t i = 0; i < onFile.size(); ++i) {
      EXPECT_EQ(onServer[i].first, onFile[i].first);
      if (onFile[i].second == SQL_VARCHAR && onServer[i].second != SQL_VARCHAR && !tableColumns.count(onFile[i].first))
        continue;
      EXPECT_EQ(onServer[i].second, onFile[i].second) << onFile[i].first;
    }
    demo::Rows rows;
    ASSERT_TRUE(server.Query("SELECT * FROM [" + q[0] + "]", rows)) << server.Error();
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(Sorted(rows), Sorted(Query(Net, "SELECT * FROM [" + q[0] + "]")));
  }
}
