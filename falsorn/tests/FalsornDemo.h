// Test support: the demo town with its current bases open, as the shell has them when it calls the
// library, the outside tools found beside the programs, and direct reads of the bases.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "DemoBasesTest.h"
#include "DemoSqlite.h"
#include "semvolt/CurBases.h"

namespace falsorn_test {

class FalsornDemoTest : public demotest::DemoBasesTest {
 protected:
  void SetUp() override {
    demotest::DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    // meta.exe and Compact.exe are the tools beside the programs of the build.
    std::string path = std::string(ULM_BIN_DIR) + ":" + (getenv("PATH") ? getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
    Open();
  }
  // Rows of a statement on a base file of the town (its schema on a server).
  std::vector<std::vector<std::string>> Rows(const std::string& file, const std::string& sql) {
    return demotest::Sql(File(file.c_str()), sql);
  }
  // The first value of a statement on a base file of the town; "<none>" when there is no row.
  std::string One(const std::string& file, const std::string& sql) { return OneAt(File(file.c_str()), sql); }
  // The same on a base file by its full path (a file a test made), never reading past the rows.
  static std::string OneAt(const std::string& path, const std::string& sql) {
    auto rows = demotest::Sql(path, sql);
    return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0];
  }
  int Number(const std::string& sql) {
    const std::string value = One("main.mdb", sql);
    return value == "<none>" || value.empty() ? -1 : std::stoi(value);
  }
  // The highest region number of the town: new bases come after it, whatever networks it has.
  int Highest() { return Number("SELECT max(NUMREG) FROM nregion"); }
  // The demo's heat network region (the current one) and the bases around it, as its rows say.
  struct HeatRegion {
    int net = -1, image = -1, calc = -1, town = -1, city = -1;
  };
  HeatRegion Heat() {
    HeatRegion r;
    r.net = Number("SELECT NUMREG FROM reglink WHERE TYPSYS = 1 AND NUMTWREG IS NOT NULL");
    const std::string dependent =
        "SELECT l.NUMREG FROM reglink l JOIN nregion n ON n.NUMREG = l.NUMREG WHERE "
        "l.NUMCNREG = " +
        std::to_string(r.net) + " AND n.GRUPREG = ";
    r.image = Number(dependent + "14");
    r.calc = Number(dependent + "16");
    r.town = Number("SELECT NUMTWREG FROM reglink WHERE NUMREG = " + std::to_string(r.net));
    r.city = Number("SELECT NUMCNREG FROM reglink WHERE NUMREG = " + std::to_string(r.net));
    return r;
  }
};

}  // namespace falsorn_test
