// The driver's tests on a throw-away database of the test cluster: the database, the driver
// manager's files of the test, and the attributes that name the database in a data source.
#pragma once

#include <memory>
#include <string>

#include "../DriverTestSupport.h"
#include "testing/TempPostgres.h"

namespace drivertest {

class PgDriverTest : public DriverTest {
 protected:
  void SetUp() override {
    using ulm::testing::TempPostgresDatabase;
    if (!TempPostgresDatabase::Unavailable().empty()) GTEST_SKIP() << TempPostgresDatabase::Unavailable();
    db = std::make_unique<TempPostgresDatabase>();
    ASSERT_TRUE(db->IsReady()) << db->Error();
    DriverTest::SetUp();
    auto a = db->DataSourceAttributes();
    attrs = "SERVER=" + a["Servername"] + ";PORT=" + a["Port"] + ";DATABASE=" + a["Database"];
    user = a["Username"];
  }
  std::unique_ptr<ulm::testing::TempPostgresDatabase> db;
  std::string attrs, user;  // Server, Port and Database of a data source; the cluster's user
};

// A database of the test cluster (pg) beside a database file (lite), both open through the
// driver, for running the same statements on both.
class PgAndFileTest : public PgDriverTest {
 protected:
  void SetUp() override {
    PgDriverTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pg.Open(std::string("Driver={") + kDriver + "};" + attrs + ";UID=" + user)) << pg.error.message;
    ASSERT_TRUE(lite.Open(FileConnect(CreateDb("t")))) << lite.error.message;
  }
  Connection lite, pg;
};

}  // namespace drivertest
