#include "RegionFixture.h"

#include <fstream>

#include "testing/RunProgram.h"

namespace semvolt_test {

void RegionTest::MakeBases(const std::vector<std::string>& args) {
  auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("mkregion"), args, m_folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.output;
}

void RegionTest::Run(const std::string& dsn, const std::string& statements) {
  static int n = 0;
  std::string name = "run" + std::to_string(++n) + ".sql";
  WriteFile(name, statements);
  auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("mkregion"), {"--run", dsn, name}, m_folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.output;
}

void RegionTest::WriteFile(const std::string& name, const std::string& text) {
  std::ofstream(m_folder.File(name), std::ios::binary) << text;
}

}  // namespace semvolt_test
