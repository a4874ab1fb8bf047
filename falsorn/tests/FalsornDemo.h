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
  std::string One(const std::string& file, const std::string& sql) {
    auto rows = Rows(file, sql);
    return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0];
  }
};

}  // namespace falsorn_test
