// Any ODBC client works with the driver: the unixODBC command-line client runs a script of the
// system's statements on a data source made through the installer.
#include <cstdio>

#include "DriverTestSupport.h"

using namespace drivertest;

namespace {

// Runs isql in batch mode on the script; returns its output lines.
std::vector<std::string> RunIsql(const std::string& dir, const std::string& dsn, const std::string& script) {
  std::string file = dir + "/script.sql";
  std::ofstream(file) << script;
  std::string cmd = "isql -v -b -d'|' " + dsn + " < '" + file + "' 2>&1";
  std::vector<std::string> lines;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return lines;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  pclose(p);
  return lines;
}

}  // namespace

TEST_F(DriverTest, IsqlRunsAScriptOnADataSourceMadeByTheInstaller) {
  if (system("command -v isql >/dev/null 2>&1") != 0) GTEST_SKIP() << "isql is not installed";
  std::string file = dir + "/town.mdb";
  ASSERT_TRUE(
      Config(ODBC_ADD_DSN, "DSN=town;DESCRIPTION=Demo town;DBQ=" + file + ";CREATE_DB=" + file + " General"))
      << InstallerError();
  std::string script =
      "CREATE TABLE node (NUMNODE INTEGER PRIMARY KEY, NAMENODE VARCHAR(30), GEOHNODE DOUBLE)\n"
      "CREATE TABLE branch (NBRANCH INTEGER PRIMARY KEY, NUMNODE INTEGER, ANUMNODE INTEGER, RES DOUBLE)\n"
      "INSERT INTO node VALUES (1, 'Котельная', 120.5)\n"
      "INSERT INTO node VALUES (2, 'ТК-2', 118)\n"
      "INSERT INTO node VALUES (3, 'ТК-3', 117.25)\n"
      "INSERT INTO branch VALUES (10, 1, 2, 4)\n"
      "INSERT INTO branch VALUES (11, 2, 3, 0)\n"
      "INSERT INTO node VALUES (3, 'duplicate', 0)\n"
      "SELECT NUMNODE, NAMENODE FROM node ORDER BY NUMNODE\n"
      "CREATE VIEW tail AS SELECT b.NBRANCH, n.NAMENODE FROM branch b, node n WHERE n.NUMNODE = b.ANUMNODE\n"
      "SELECT NBRANCH, NAMENODE FROM tail ORDER BY NBRANCH\n";
  auto lines = RunIsql(dir, "town", script);
  std::string all;
  for (auto& l : lines) all += l + "\n";
  EXPECT_NE(all.find("1|Котельная\n2|ТК-2\n3|ТК-3\n"), std::string::npos) << all;
  EXPECT_NE(all.find("10|ТК-2\n11|ТК-3\n"), std::string::npos) << all;
  EXPECT_NE(all.find("[23000]"), std::string::npos) << all;

  std::string access =
      // The joined forms of update and delete.
      "UPDATE branch INNER JOIN node ON branch.ANUMNODE = node.NUMNODE SET branch.RES = branch.RES + 1 "
      "WHERE node.NAMENODE = 'ТК-3'\n"
      "SELECT DISTINCTROW [branch]![NBRANCH], IIf([RES]>0,1/Sqr([RES]),0) AS OHWS FROM branch ORDER BY "
      "NBRANCH\n"
      // Parallel quadratic resistances, as the load distribution sums them.
      "SELECT Iif(Sum(IIf([RES]>0,1/Sqr([RES]),0))>0,1/Sum(IIf([RES]>0,1/Sqr([RES]),0))^2,0) AS RESQ FROM "
      "branch "
      "HAVING (Count(*) Is Not Null)\n"
      "SELECT TOP 1 NUMNODE, NAMENODE & '/' & NUMNODE AS label FROM node WHERE NAMENODE Like 'ТК*' ORDER BY "
      "NUMNODE DESC\n"
      "DELETE branch.* FROM branch INNER JOIN node ON branch.NUMNODE = node.NUMNODE WHERE node.GEOHNODE > "
      "120\n"
      "SELECT count(*) AS n FROM branch\n";
  lines = RunIsql(dir, "town", access);
  all.clear();
  for (auto& l : lines) all += l + "\n";
  EXPECT_NE(all.find("10|0.5\n11|1\n"), std::string::npos) << all;
  EXPECT_NE(all.find("3|ТК-3/3\n"), std::string::npos) << all;
  EXPECT_NE(all.find("0.444444444444444"), std::string::npos) << all;
  EXPECT_NE(all.find("\n1\n"), std::string::npos) << all;
}
