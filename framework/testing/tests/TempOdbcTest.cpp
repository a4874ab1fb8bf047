// Kept apart from the framework's headers: the driver manager's headers declare platform types of
// their own.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>
#include <string.h>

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
