// Sheet names in codcod of the demo town: renaming writes the row and then the cache, a name with a
// quote is stored and found (the name is a parameter, not SQL text), the name rules, deleting, and a
// failed write that leaves the cache as the table is.
#include <gtest/gtest.h>

#include "DemoBasesTest.h"
#include "DemoSqlite.h"
#include "krenolt/SheetNames.h"
#include "semvolt/CurBases.h"

using namespace demotest;

namespace {

class DocSheetNamesTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    namer = std::make_unique<CNameSqPl>(GetCurDB(2), GetCurDB(1));
    ASSERT_GT(CNameSqPl::m_listCodcod.GetCount(), 0);
    first = CNameSqPl::m_listCodcod.GetHead();
  }
  void TearDown() override {
    namer.reset();
    DemoBasesTest::TearDown();
  }
  std::string Row(int sqx, int sqy) {
    auto r = Sql(File("townnames.mdb"),
                 "SELECT CODPL FROM codcod WHERE SQX = " + std::to_string(sqx) + " AND SQY = " + std::to_string(sqy));
    return r.empty() ? "" : r[0][0];
  }
  std::unique_ptr<CNameSqPl> namer;
  CODCOD* first = nullptr;
};

TEST_F(DocSheetNamesTest, RenameFindAndDelete) {
  const int sx = first->SQX + 1, sy = first->SQY + 2;  // a square inside the first sheet
  EXPECT_EQ(StoreSheetName(sx, sy, "O'Ki", false, 4), 1);
  EXPECT_EQ(Row(first->SQX, first->SQY), "O'Ki");
  EXPECT_STREQ(CString(first->CODPL).Trim().GetString(), "O'Ki");
  int x = -1, y = -1;
  ASSERT_TRUE(FindSheetByName("O'Ki", x, y));
  EXPECT_EQ(x, first->SQX);
  EXPECT_EQ(y, first->SQY);
  EXPECT_FALSE(FindSheetByName("x' OR '1'='1", x, y));
  // Rules: length, blanks and '?' at the ends, a name in use.
  struct Case {
    const char* text;
    int result;
  } cases[] = {{"AB", -3}, {" ABC", -4}, {"?ABC", -4}, {"ABC ", -4}, {"O'Ki", -2}};
  for (auto& c : cases) EXPECT_EQ(StoreSheetName(sx, sy, c.text, false, 4), c.result) << c.text;
  // Deleting removes the row and the cached sheet.
  const auto count = CNameSqPl::m_listCodcod.GetCount();
  const int fx = first->SQX, fy = first->SQY;
  EXPECT_EQ(StoreSheetName(sx, sy, "", true, 4), 1);
  EXPECT_EQ(Row(fx, fy), "");
  EXPECT_EQ(CNameSqPl::m_listCodcod.GetCount(), count - 1);
  // Naming a sheet that has no row adds one at the sheet's first square.
  EXPECT_EQ(StoreSheetName(sx, sy, "NEW1", false, 4), 1);
  EXPECT_EQ(Row(fx, fy), "NEW1");
  EXPECT_EQ(CNameSqPl::m_listCodcod.GetCount(), count);
}

TEST_F(DocSheetNamesTest, AFailedWriteLeavesTheCacheAsTheTable) {
  RefuseWrites(File("townnames.mdb"), "codcod", "UPDATE");
  CString before = first->CODPL;
  EXPECT_NE(StoreSheetName(first->SQX, first->SQY, "ZZZZ", false, 4), 1);
  EXPECT_EQ(first->CODPL, before);
  EXPECT_EQ(Row(first->SQX, first->SQY), std::string(CString(before).Trim().GetString()));
  m_boxes.reset();  // the database's own error box
}

// A sheet whose row another program removed while the cache still names it: naming it stores the
// row (instead of reporting a name stored that no table holds), and deleting its name drops the
// cached name too.
TEST_F(DocSheetNamesTest, ASheetWhoseRowIsGoneIsNamedAndErasedForReal) {
  const int fx = first->SQX, fy = first->SQY;
  Exec(File("townnames.mdb"), "DELETE FROM codcod WHERE SQX = " + std::to_string(fx) + " AND SQY = " +
                                  std::to_string(fy));
  EXPECT_EQ(StoreSheetName(fx, fy, "GONE", false, 4), 1);
  EXPECT_EQ(Row(fx, fy), "GONE");
  EXPECT_STREQ(CString(first->CODPL).Trim().GetString(), "GONE");
  const auto count = CNameSqPl::m_listCodcod.GetCount();
  Exec(File("townnames.mdb"), "DELETE FROM codcod WHERE SQX = " + std::to_string(fx) + " AND SQY = " +
                                  std::to_string(fy));
  EXPECT_EQ(StoreSheetName(fx, fy, "", true, 4), 1);
  EXPECT_EQ(CNameSqPl::m_listCodcod.GetCount(), count - 1);
}

}  // namespace
