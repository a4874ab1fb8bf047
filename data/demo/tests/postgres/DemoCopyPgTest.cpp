// A site moves a region base to a server and back: the demo town's network base copied by ulmcopydb
// from its file into a schema of a server database, and from there into a new file. Every table
// has the same columns (names and catalogue types) and rows after each move, and the stored
// queries run there.
#include <odbcinst.h>

#include <algorithm>
#include <fstream>

#include "../DemoTestSupport.h"
#include "testing/RunProgram.h"
#include "testing/TempOdbc.h"
#include "testing/TempPostgres.h"

using namespace demotest;
using ulm::testing::TempPostgresDatabase;

namespace {

class DemoCopyPg : public DemoTownTest {
 protected:
  void SetUp() override {
    std::string why = TempPostgresDatabase::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    pg = std::make_unique<TempPostgresDatabase>();
    ASSERT_TRUE(pg->IsReady()) << pg->Error();
    std::string out;
    ASSERT_TRUE(pg->RunSql("CREATE SCHEMA network", out)) << out;
    auto a = pg->DataSourceAttributes();
    std::ofstream ini(town + "/odbc.ini", std::ios::app);
    ini << "\n[Ulm_NetPg]\nDriver=" << ulm::testing::TempOdbcEnvironment::AccessDriverPath()
        << "\nServer=" << a["Servername"] << "\nPort=" << a["Port"] << "\nDatabase=" << a["Database"]
        << "\nSchema=network\nUID=" << a["Username"] << "\n";
    ini << "\n[Ulm_NetBack]\nDriver=" << ulm::testing::TempOdbcEnvironment::AccessDriverPath() << "\nDBQ=" << town
        << "/back.mdb\n";
  }

  static ulm::testing::ProgramResult CopyDb(const std::string& from, const std::string& to) {
    return ulm::testing::RunProgram(ulm::testing::BuiltProgram("ulmcopydb"), {from, to}, std::string(), 120);
  }
  static demo::Rows Sorted(demo::Connection& c, const std::string& sql) {
    demo::Rows rows;
    EXPECT_TRUE(c.Query(sql, rows)) << sql << ": " << c.Error();
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  static std::vector<std::pair<std::string, int>> Described(demo::Connection& c, const std::string& table) {
    std::vector<demo::ColumnInfo> cols;
    EXPECT_TRUE(c.Columns(table, cols)) << table << ": " << c.Error();
    std::vector<std::pair<std::string, int>> out;
    for (const auto& col : cols) out.emplace_back(col.name, col.sqlType * 1000 + col.size);
    return out;
  }

  std::unique_ptr<TempPostgresDatabase> pg;
};

}  // namespace

TEST_F(DemoCopyPg, TheNetworkBaseMovesToAServerAndBackWithoutLoss) {
  // The new file of the way back, made empty by the driver's set-up.
  std::string back = town + "/back.mdb";
  std::string attrs = std::string("CREATE_DB=") + back + " General";
  attrs.push_back('\0');
  attrs.push_back('\0');
  std::string driver = "Microsoft Access Driver (*.mdb)";
  ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, driver.c_str(), attrs.data()));

  auto there = CopyDb("Ulm_Net", "Ulm_NetPg");
  ASSERT_EQ(there.exitCode, 0) << there.output;
  auto home = CopyDb("Ulm_NetPg", "Ulm_NetBack");
  ASSERT_EQ(home.exitCode, 0) << home.output;
  // A second copy into a database that has the tables is refused and changes nothing.
  auto again = CopyDb("Ulm_Net", "Ulm_NetPg");
  EXPECT_NE(again.exitCode, 0);
  EXPECT_NE(again.output.find("already has"), std::string::npos) << again.output;

  demo::Connection server, file;
  ASSERT_TRUE(server.Open("Ulm_NetPg")) << server.Error();
  ASSERT_TRUE(file.Open("Ulm_NetBack")) << file.Error();
  std::vector<std::string> tables;
  ASSERT_TRUE(Db(Net).Tables(tables)) << Db(Net).Error();
  ASSERT_GT(tables.size(), 10u);
  for (const std::string& t : tables) {
    SCOPED_TRACE(t);
    auto columns = Described(Db(Net), t);
    EXPECT_EQ(Described(server, t), columns);
    EXPECT_EQ(Described(file, t), columns);
    demo::Rows rows = Sorted(Db(Net), "SELECT * FROM [" + t + "]");
    EXPECT_EQ(Sorted(server, "SELECT * FROM [" + t + "]"), rows);
    EXPECT_EQ(Sorted(file, "SELECT * FROM [" + t + "]"), rows);
  }
  // The stored queries came along and run on the server and on the new file.
  demo::Rows queries;
  ASSERT_TRUE(Db(Net).Query("SELECT NAME FROM jet_query", queries)) << Db(Net).Error();
  ASSERT_FALSE(queries.empty());
  for (const auto& q : queries) {
    SCOPED_TRACE(q[0]);
    demo::Rows rows = Sorted(Db(Net), "SELECT * FROM [" + q[0] + "]");
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(Sorted(server, "SELECT * FROM [" + q[0] + "]"), rows);
    EXPECT_EQ(Sorted(file, "SELECT * FROM [" + q[0] + "]"), rows);
  }
}
