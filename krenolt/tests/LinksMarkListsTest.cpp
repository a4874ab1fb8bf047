// Stored lists of marked objects on the demo town's network base, and the two lists of a page.
#include <memory>

#include "CommitRefusal.h"
#include "ProgramTexts.h"
#include "MapTownTest.h"
#include "krenolt/MarkLists.h"
#include "system/Module.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"

class LinksMarkListsTest : public MapTownTest {
 protected:
  void SetUp() override {
    MapTownTest::SetUp();
    // The map program's texts.
    HINSTANCE texts = KrenoltTexts();
    ASSERT_NE(texts, nullptr);
  }
};

// The list is rewritten in its order; a rewrite that fails halfway (a number twice) leaves the old
// list whole and says so.
TEST_F(LinksMarkListsTest, StoredListIsRewrittenWholeOrNotAtAll) {
  ASSERT_TRUE(WriteListMark(5, 3, {10, 0, 20, 30}));
  ASSERT_TRUE(WriteListMark(5, 0, {99}));
  std::vector<long> read;
  ASSERT_TRUE(ReadListMark(5, 3, read));
  EXPECT_EQ(read, (std::vector<long>{10, 20, 30}));

  auto boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
  EXPECT_FALSE(WriteListMark(5, 3, {40, 50, 40}));
  ASSERT_GE(boxes->Count(), 1u);
  EXPECT_TRUE(boxes->Shown("прежний список сохранён"));
  boxes.reset();
  ASSERT_TRUE(ReadListMark(5, 3, read));
  EXPECT_EQ(read, (std::vector<long>{10, 20, 30}));
  EXPECT_FALSE(GetCurDB(CBS_NET)->IsInTransaction());
  // An empty list deletes the person's rows of that kind only.
  ASSERT_TRUE(WriteListMark(5, 3, {}));
  ASSERT_TRUE(ReadListMark(5, 3, read));
  EXPECT_TRUE(read.empty());
  ASSERT_TRUE(ReadListMark(5, 0, read));
  EXPECT_EQ(read, (std::vector<long>{99}));
}

// A rewrite whose commit the base refuses fails without an exception: the old list stays, the base
// is left outside any transaction and the user is told.
TEST_F(LinksMarkListsTest, ARefusedCommitKeepsTheOldList) {
  ASSERT_TRUE(WriteListMark(5, 3, {10, 20}));
  demotest::RefuseCommits(File("network.mdb"), "listmark", {"INSERT", "DELETE"});
  auto boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
  bool written = true;
  EXPECT_NO_THROW(written = WriteListMark(5, 3, {30}));
  demotest::AllowCommits(File("network.mdb"));
  EXPECT_FALSE(written);
  EXPECT_FALSE(GetCurDB(CBS_NET)->IsInTransaction());
  EXPECT_TRUE(boxes->Shown("прежний список сохранён"));
  boxes.reset();
  std::vector<long> read;
  ASSERT_TRUE(ReadListMark(5, 3, read));
  EXPECT_EQ(read, (std::vector<long>{10, 20}));
}

// Copying adds each number once; removing and then copying act on the remaining entries.
TEST(MarkLists, CopyAndRemove) {
  MARKLISTS m;
  m.list[0] = {1, 2, 3};
  m.list[1] = {3};
  EXPECT_EQ(m.Copy(0, {0, 2}), (std::vector<int>{1}));
  EXPECT_EQ(m.list[1], (std::vector<long>{3, 1}));
  m.Remove(0, {0, 1});
  EXPECT_EQ(m.list[0], (std::vector<long>{3}));
  m.Remove(1, {0});
  EXPECT_EQ(m.Copy(1, {0}), (std::vector<int>{1}));
  EXPECT_EQ(m.list[0], (std::vector<long>{3, 1}));
}
