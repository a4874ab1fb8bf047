// The demo town's map sheets: every square of every sheet is named and its name read back, and the
// map listing names the objects of a square.
#include "DemoCurBases.h"
#include "semvolt/NameSqPl.h"

using namespace demotest;

TEST_F(DemoCurBasesTest, EverySquareOfTheSheetsIsNamedAndReadBack) {
  CNameSqPl names(GetCurDB(2), GetCurDB(1));
  demo::Rows sheets = Query(Names, "SELECT CODPL, SQX, SQY FROM codcod");
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(CNameSqPl::m_listCodcod.GetCount(), long(sheets.size()));
  std::set<std::string> seen;
  for (const auto& s : sheets) {
    int sx = std::stoi(s[1]), sy = std::stoi(s[2]);
    for (int dx = 0; dx < 4; ++dx)
      for (int dy = 0; dy < 4; ++dy) {
        CString name = names.NameSq(sx + dx, sy + dy);
        ASSERT_TRUE(seen.insert(name.str()).second) << name.str();
        EXPECT_EQ(names.NamePlMin(sx + dx, sy + dy).str(), std::string(4 - s[0].size(), ' ') + s[0]);
        int x = -1, y = -1;
        ASSERT_TRUE(names.SqName(name, &x, &y)) << name.str();
        EXPECT_EQ(x, sx + dx);
        EXPECT_EQ(y, sy + dy);
      }
  }
}

TEST_F(DemoTownTest, MapListingNamesTheObjectsOfASquare) {
  auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("lsmap"), {}, town);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  long sheets = Count(Names, "SELECT count(*) FROM codcod");
  EXPECT_NE(r.output.find("map sheets: " + std::to_string(sheets) + " (sheets of 4 x 4 squares)"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("sheet '   1' at square"), std::string::npos) << r.output;
  // A chamber's square by its name: its nodes by name, its branches as "start - end", its valves.
  EXPECT_NE(r.output.find("square '   "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("  node "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" - "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("  valve "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Ошибка"), std::string::npos) << r.output;
  // A square named on the command line, and a name that is no square.
  auto named = ulm::testing::RunProgram(ulm::testing::BuiltProgram("lsmap"), {"   1А"}, town);
  EXPECT_EQ(named.exitCode, 0) << named.output;
  EXPECT_NE(named.output.find("square '   1А'"), std::string::npos) << named.output;
  auto bad = ulm::testing::RunProgram(ulm::testing::BuiltProgram("lsmap"), {"XX"}, town);
  EXPECT_EQ(bad.exitCode, 1) << bad.output;
}
