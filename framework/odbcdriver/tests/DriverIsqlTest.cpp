// Any ODBC client works with the driver: the unixODBC command-line client runs a script of the
// system's statements on a data source made through the installer.
#include "DriverTestSupport.h"

using namespace drivertest;

TEST_F(DriverTest, IsqlRunsAScriptOnADataSourceMadeByTheInstaller) {
  if (system("command -v isql >/dev/null 2>&1") != 0) GTEST_SKIP() << "isql is not installed";
  std::string file = dir + "/town.mdb";
  ASSERT_TRUE(
      Config(ODBC_ADD_DSN, "DSN=town;DESCRIPTION=Demo town;DBQ=" + file + ";CREATE_DB=" + file + " General"))
      << InstallerError();
  CheckIsqlScripts(dir, "town");
}
