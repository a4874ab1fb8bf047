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

