// Databases on a server made and compacted by the installer's requests: CREATE_DB makes a schema
// of the server's database (named as a file's stem) with the driver's own tables, and the data
// source it writes names it; COMPACT_DB vacuums and analyses a schema in place.
#include "PgDriverSupport.h"

using namespace drivertest;

namespace {

class PgSetupTest : public PgDriverTest {
 protected:
  void SetUp() override {
    PgDriverTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    setenv("PGUSER", user.c_str(), 1);
  }
  std::string Setting(const std::string& dsn, const char* key) {
    char buf[256] = {0};
    SQLGetPrivateProfileString(dsn.c_str(), key, "", buf, sizeof buf, "odbc.ini");
    return buf;
  }
};

}  // namespace

TEST_F(PgSetupTest, CreateDbMakesASchemaTheDataSourceNamesAndCompactDbVacuumsIt) {
  ASSERT_TRUE(Config(ODBC_ADD_DSN, "DSN=region;" + attrs + ";CREATE_DB=C:\\bases\\network.mdb General"))
      << InstallerError();
  EXPECT_EQ(Setting("region", "Schema"), "network");
  EXPECT_EQ(Setting("region", "Server"), db->DataSourceAttributes()["Servername"]);
  EXPECT_EQ(Setting("region", "DBQ"), "");
  {
    Connection c;
    ASSERT_TRUE(c.Open("DSN=region")) << c.error.message;
    EXPECT_EQ(c.Query("SELECT count(*) FROM jet_query"), (Rows{{"0"}}));
    ASSERT_EQ(c.Exec("CREATE TABLE node (NUMNODE LONG PRIMARY KEY, NAMENODE TEXT(20))"), SQL_SUCCESS);
    ASSERT_EQ(c.Exec("INSERT INTO node VALUES (1, 'K1')"), SQL_SUCCESS);
  }
  // The table lives in the new schema, not in the database's default one.
  std::string out;
  ASSERT_TRUE(db->RunSql("SELECT count(*) FROM network.node", out)) << out;
  EXPECT_NE(out.find('1'), std::string::npos) << out;
  // A second database of that name is refused, the first kept.
  EXPECT_FALSE(Config(ODBC_ADD_DSN, attrs + ";CREATE_DB=network"));
  EXPECT_NE(InstallerError().find("already exists"), std::string::npos);
  // Compacting in place, the server named by its attributes.
  EXPECT_TRUE(Config(ODBC_ADD_DSN, attrs + ";COMPACT_DB=network.mdb network.mdb")) << InstallerError();
  ASSERT_TRUE(db->RunSql("SELECT last_vacuum IS NOT NULL FROM pg_stat_user_tables WHERE schemaname = 'network' AND "
                         "relname = 'node'",
                         out))
      << out;
  EXPECT_NE(out.find('t'), std::string::npos) << out;
  // Not into another database, nor a database that is not there.
  EXPECT_FALSE(Config(ODBC_ADD_DSN, attrs + ";COMPACT_DB=network copy"));
  EXPECT_FALSE(Config(ODBC_ADD_DSN, attrs + ";COMPACT_DB=nosuch nosuch"));
  {
    Connection c;
    ASSERT_TRUE(c.Open("DSN=region")) << c.error.message;
    EXPECT_EQ(c.Query("SELECT NAMENODE FROM node"), (Rows{{"K1"}}));
  }
}
