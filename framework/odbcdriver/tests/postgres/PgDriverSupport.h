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

}  // namespace drivertest
