// Kept apart from the framework's headers: the driver manager's headers declare platform types of
// their own.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"

using namespace ulm::testing;

// The environment reaches the real driver manager: drivers installed, a source added, and a
// connection through the stock SQLite driver.
TEST(TempOdbcEnvironmentTest, DriverManagerSeesDriversAndSources) {
  TempFolder folder;
  {
    TempOdbcEnvironment odbc;
    EXPECT_EQ(std::string(getenv("ODBCINI")), folder.File("odbc.ini"));
    char drivers[4096];
    WORD used = 0;
    ASSERT_TRUE(SQLGetInstalledDrivers(drivers, sizeof drivers, &used));
    std::string all;
    for (const char* p = drivers; *p; p += strlen(p) + 1) all += std::string(p) + ";";
    EXPECT_NE(all.find("SQLite3;"), std::string::npos) << all;
    EXPECT_NE(all.find("Microsoft Access Driver (*.mdb);"), std::string::npos) << all;

    ASSERT_TRUE(odbc.AddDataSource("TestDb", odbc.kSqliteDriver, {{"Database", folder.File("t.db")}}));
    SQLHENV env;
    SQLHDBC dbc;
    SQLHSTMT st;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    SQLRETURN rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)"DSN=TestDb;", SQL_NTS, nullptr, 0, nullptr,
                                    SQL_DRIVER_NOPROMPT);
    ASSERT_TRUE(SQL_SUCCEEDED(rc));
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)"SELECT 6*7", SQL_NTS)));
    ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(st)));
    SQLINTEGER v = 0;
    SQLGetData(st, 1, SQL_C_SLONG, &v, 0, nullptr);
    EXPECT_EQ(v, 42);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
  EXPECT_NE(getenv("ODBCINI") ? std::string(getenv("ODBCINI")) : std::string(), folder.File("odbc.ini"));
}

// Tests of one process each have their own data sources: the driver manager reads the drivers'
// folder once per process and keeps what it read of the files, so a later environment, after an
// earlier one's folder is gone, still finds the drivers, and sees its own sources and no others.
TEST(TempOdbcEnvironmentTest, EnvironmentsOneAfterAnotherInOneProcessEachSeeTheirOwnSources) {
  for (int round = 0; round < 3; ++round) {
    TempFolder folder;
    TempOdbcEnvironment odbc;
    char value[256] = {0};
    SQLGetPrivateProfileString("Earlier", "Database", "", value, sizeof value, "odbc.ini");
    EXPECT_STREQ(value, "") << "round " << round;
    std::string file = folder.File("own.mdb");
    std::string attrs = "DSN=Own;DBQ=" + file + ";CREATE_DB=" + file + " General;";
    for (auto& ch : attrs)
      if (ch == ';') ch = '\0';
    attrs.push_back('\0');
    ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, TempOdbcEnvironment::kAccessDriver, attrs.data()))
        << "round " << round;
    SQLGetPrivateProfileString("Own", "DBQ", "", value, sizeof value, "odbc.ini");
    EXPECT_EQ(std::string(value), file);
    // Written behind the driver manager's back, as a program the test starts would.
    ASSERT_TRUE(odbc.AddDataSource("Earlier", odbc.kSqliteDriver, {{"Database", folder.File("t.db")}}));
    EXPECT_TRUE(std::filesystem::exists(file));
  }
}
