// The system's own Access statements, translated and run on SQLite: each case sets up tables
// (through the translator too), runs one statement and compares rows.
#include <gtest/gtest.h>

#include "DialectCorpus.h"
#include "DialectSupport.h"

namespace ulmjet::testing {
namespace {

[[maybe_unused]] void PrintTo(const DialectCase& c, std::ostream* os) {
  *os << c.name;
}

class DialectCases : public ::testing::TestWithParam<DialectCase> {};

TEST_P(DialectCases, GiveExpectedRows) {
  ULM_SKIP_WHERE_THE_SERVER_DIFFERS();
  const DialectCase& c = GetParam();
  JetDb db;
  for (const std::string& s : c.setup) db.Access(s);
  Rows rows = db.Access(c.statement, c.params);
  if (!c.check.empty()) rows = db.Access(c.check);
  EXPECT_EQ(Comparable(rows), Comparable(c.expected)) << c.statement;
}

INSTANTIATE_TEST_SUITE_P(SystemStatements, DialectCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DialectCase>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace ulmjet::testing
