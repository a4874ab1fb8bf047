// Graphic spaces of the demo town: stored outlines by shape, deleting spaces and their objects whole
// (no points, squares or labels left behind), and failures that leave the tables as they were.
#include <gtest/gtest.h>

#include "CommitRefusal.h"
#include "DemoBasesTest.h"
#include "DemoSqlite.h"
#include "krenolt/GraphSpaces.h"
#include "semvolt/CurBases.h"
#include "semvolt/GraphSpace.h"

using namespace demotest;

namespace {

// Runs the space operations through db, then checks their effect with separate SQL on
// graphics.mdb, so a wrong return value and a wrong table show up independently. The tests that
// make writes or commits fail look for unchanged rows as well as for -1.
class DocSpacesTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    // A fatal failure in the base SetUp only ends that function, so without this check Open would
    // run on bases that were not prepared.
    if (HasFatalFailure()) return;
    Open();
    db = GetCurDB(14);
  }
  // The query must give at least one row with a number first. A count(*) always does; a plain
  // SELECT needs its row to exist.
  long Count(const std::string& sql) { return std::stol(Sql(File("graphics.mdb"), sql)[0][0]); }
  // Counts point, square and label rows whose screen object is gone. Labels refer to it by
  // NUMSCRIPT, the other two by NUM. The three counts cannot be negative, so a sum of 0 means that
  // none of the tables has such a row.
  long Orphans() {
    return Count("SELECT count(*) FROM scrxy x WHERE NOT EXISTS (SELECT 1 FROM scr s WHERE s.VIDOBJ = x.VIDOBJ AND "
                 "s.NUM = x.NUM)") +
           Count("SELECT count(*) FROM scrsq q WHERE NOT EXISTS (SELECT 1 FROM scr s WHERE s.VIDOBJ = q.VIDOBJ AND "
                 "s.NUM = q.NUM)") +
           Count("SELECT count(*) FROM grafnam g WHERE NOT EXISTS (SELECT 1 FROM scr s WHERE s.VIDOBJ = g.VIDOBJ AND "
                 "s.NUM = g.NUMSCRIPT)");
  }
  CDatabNet* db = nullptr;
};

// An open line keeps its 2 points. Two opposite corners become a rectangle of 4 corners plus the
// first repeated, 5 in all, for kinds 1 and 3 alike. The triangle gets its first point again and
// is stored as 4.
TEST_F(DocSpacesTest, OutlinesAreStoredByShape) {
  struct Case {
    int kind;
    std::vector<std::pair<double, double>> points;
    int stored;
  } cases[] = {{0, {{100, 100}, {150, 100}}, 2},
               {1, {{0, 0}, {10, 20}}, 5},
               {3, {{0, 0}, {10, 20}}, 5},
               {2, {{0, 0}, {10, 0}, {5, 8}}, 4}};
  // Numbers run from 10 in the order of the cases, so space 12, looked at below, is the one of
  // kind 3.
  int number = 10;
  for (auto& c : cases) {
    ASSERT_EQ(StoreGraphSpace(db, 3, number, "Участок «Север»", c.kind, 1, c.points), c.stored) << c.kind;
    EXPECT_EQ(Count("SELECT NUMPOINT FROM desspace WHERE Person = 3 AND NumSpace = " + std::to_string(number)), c.stored);
    EXPECT_EQ(Count("SELECT count(*) FROM spacexy WHERE Person = 3 AND NumSpace = " + std::to_string(number)), c.stored);
    ++number;
  }
  // The rectangle's corners go round and close; its type is a rectangle also when taken from the extent.
  auto r = Sql(File("graphics.mdb"), "SELECT x, y FROM spacexy WHERE Person = 3 AND NumSpace = 12 ORDER BY NUMPOINT");
  // From corners (0, 0) and (10, 20) the second stored corner is (0, 20): the x of the first with
  // the y of the other.
  EXPECT_EQ(r[1], (std::vector<std::string>{"0.0", "20.0"}));
  EXPECT_EQ(r[4], r[0]);
  EXPECT_EQ(Count("SELECT TypSpace FROM desspace WHERE Person = 3 AND NumSpace = 12"), 1);
  // A point that cannot be written leaves no header behind.
  RefuseWrites(File("graphics.mdb"), "spacexy", "INSERT", "NEW.NUMPOINT = 3");
  // A rectangle needs five point rows, so the refusal at NUMPOINT 3 strikes part of the way
  // through, and the points other than the refused one must not remain either.
  EXPECT_EQ(StoreGraphSpace(db, 3, 20, "Неудача", 1, 1, {{0, 0}, {5, 5}}), -1);
  EXPECT_EQ(Count("SELECT count(*) FROM desspace WHERE Person = 3 AND NumSpace = 20"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM spacexy WHERE Person = 3 AND NumSpace = 20"), 0);
  EXPECT_FALSE(m_boxes->Boxes().empty());
  m_boxes.reset();
}

TEST_F(DocSpacesTest, DeletingASpaceIsWhole) {
  ASSERT_GE(RefreshGraphReg(1, 1, 250, 250, nullptr), 0);
  // There must be list rows to delete, or the refusal set on spacelist would have nothing to act
  // on and the failure would not be tested.
  ASSERT_GT(Count("SELECT count(*) FROM spacelist WHERE PERSON = 1 AND NUMSPACE = 1"), 0);
  RefuseWrites(File("graphics.mdb"), "spacelist", "DELETE");
  EXPECT_EQ(DeleteGraphSpace(db, 1, 1), -1);
  EXPECT_EQ(Count("SELECT count(*) FROM desspace WHERE Person = 1 AND NumSpace = 1"), 1);
  EXPECT_GT(Count("SELECT count(*) FROM spacexy WHERE Person = 1 AND NumSpace = 1"), 0);
  AllowWrites(File("graphics.mdb"), "spacelist");
  EXPECT_EQ(DeleteGraphSpace(db, 1, 1), 1);
  // One condition serves all three tables, as SQL column names ignore case: Person and PERSON are
  // the same column.
  for (const char* t : {"desspace", "spacexy", "spacelist"})
    EXPECT_EQ(Count(std::string("SELECT count(*) FROM ") + t + " WHERE PERSON = 1 AND NUMSPACE = 1"), 0) << t;
  m_boxes.reset();
}

TEST_F(DocSpacesTest, ObjectsOfASpaceGoWithAllTheirRows) {
  ASSERT_GE(RefreshGraphReg(1, 1, 250, 250, nullptr), 0);
  // Listed objects of type 3 are counted beforehand as a lower bound for the number reported as
  // deleted, which may also include other types.
  const long nodes = Count("SELECT count(*) FROM spacelist WHERE PERSON = 1 AND NUMSPACE = 1 AND VIDOBJ = 3");
  ASSERT_GT(nodes, 0);
  // The tables must start without orphans, or the later checks could not tell rows left behind by
  // the deletion from older ones.
  ASSERT_EQ(Orphans(), 0);
  const long screen = Count("SELECT count(*) FROM scr");
  // A failure in the middle: nothing deleted.
  RefuseWrites(File("graphics.mdb"), "scrsq", "DELETE", "OLD.VIDOBJ = 5");
  // Only squares of type 5 are refused, so rows of other objects may already be deleted when the
  // failure comes; the unchanged count of scr shows that they were restored.
  EXPECT_EQ(DeleteSpaceObjects(db, 1, 1, 2), -1);
  EXPECT_EQ(Count("SELECT count(*) FROM scr"), screen);
  EXPECT_EQ(Orphans(), 0);
  AllowWrites(File("graphics.mdb"), "scrsq");
  int deleted = DeleteSpaceObjects(db, 1, 1, 2);
  EXPECT_GE(deleted, nodes);
  EXPECT_LT(Count("SELECT count(*) FROM scr"), screen);
  EXPECT_EQ(Count("SELECT count(*) FROM scr s JOIN spacelist l ON l.VIDOBJ = s.VIDOBJ AND l.NUM = s.NUM WHERE "
                  "l.PERSON = 1 AND l.NUMSPACE = 1 AND s.VIDOBJ IN (3, 4, 5, 9)"),
            0);
  EXPECT_EQ(Orphans(), 0);
  m_boxes.reset();
}

// A commit the base refuses fails each operation on spaces without an exception: the tables stay
// as they were, the base is left in no transaction and the user is told.
TEST_F(DocSpacesTest, ARefusedCommitLeavesTheSpacesAsTheyWere) {
  // Here the statements themselves succeed and the failure comes at the commit. IsInTransaction is
  // checked after each call because a transaction left open would take in the next operation's
  // changes.
  ASSERT_GE(RefreshGraphReg(1, 1, 250, 250, nullptr), 0);
  const long spaces = Count("SELECT count(*) FROM desspace"), screen = Count("SELECT count(*) FROM scr");
  RefuseCommits(File("graphics.mdb"), "desspace", {"INSERT", "DELETE"});
  // 0 is not the failure code, so a call that throws before assigning also fails the comparison
  // with -1.
  int stored = 0, deleted = 0, objects = 0;
  EXPECT_NO_THROW(stored = StoreGraphSpace(db, 3, 30, "Отказ", 1, 1, {{0, 0}, {5, 5}}));
  EXPECT_EQ(stored, -1);
  EXPECT_FALSE(db->IsInTransaction());
  EXPECT_NO_THROW(deleted = DeleteGraphSpace(db, 1, 1));
  EXPECT_EQ(deleted, -1);
  EXPECT_FALSE(db->IsInTransaction());
  AllowCommits(File("graphics.mdb"));
  // The first two operations are stopped through desspace, which both change. Deleting objects is
  // stopped through its deletions from spacelist, so the refusal is set anew for that table.
  RefuseCommits(File("graphics.mdb"), "spacelist", {"DELETE"});
  EXPECT_NO_THROW(objects = DeleteSpaceObjects(db, 1, 1, 2));
  EXPECT_EQ(objects, -1);
  EXPECT_FALSE(db->IsInTransaction());
  AllowCommits(File("graphics.mdb"));
  EXPECT_EQ(Count("SELECT count(*) FROM desspace"), spaces);
  EXPECT_EQ(Count("SELECT count(*) FROM spacexy WHERE Person = 3 AND NumSpace = 30"), 0);
  EXPECT_GT(Count("SELECT count(*) FROM spacelist WHERE PERSON = 1 AND NUMSPACE = 1"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM scr"), screen);
  // One box for each of the three refused operations: none fails silently and none reports twice.
  EXPECT_EQ(m_boxes->Boxes().size(), 3u);
  m_boxes.reset();
}

}  // namespace
