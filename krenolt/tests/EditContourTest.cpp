// Contours found automatically on a demo-town copy: the walk along the branches closes a region,
// whose contour row, outer-node marks and map object are written only when the sheet accepts it;
// walking the region again moves its marks to a new contour and removes the old one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CommitRefusal.h"
#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/ContourTool.h"
#include "krenolt/EditSheets.h"
#include "krenolt/ObjSheets.h"
#include "krenolt/ScrTool.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

class EditContourTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    ResetToolState();
    EditSheets() = EDITSHEETS();
  }
  void TearDown() override {
    EditSheets() = EDITSHEETS();
    MapWindowTest::TearDown();
  }
  long Count(const std::string& file, const std::string& sql) { return std::stol(Sql(file, sql)[0][0]); }
  // OK in the contour sheet when it opens (a single type at a single shown level opens none),
  // noting the type and level chosen there.
  void AcceptContourSheet(int& type, int& level) {
    WhenActive<CSheetContour>([&type, &level](CSheetContour& sheet) {
      CParContour& page = sheet.m_contour;
      const int sel = page.m_listTypes.GetCurSel();
      if (LEVELS* rec = sel >= 0 ? page.m_listTypes.GetItemCorresp(POSITION(page.m_listTypes.GetItemData(sel))) : nullptr)
        type = rec->TYPE;
      if (page.m_comboLevels.GetCurSel() >= 0) level = int(page.m_comboLevels.GetItemData(page.m_comboLevels.GetCurSel()));
      ulm::testing::Click(sheet.GetDlgItem(IDOK)->m_hWnd);
    });
  }
  // The first branch from whose start or end a walk closes a region.
  bool FindWalk(long& branch, bool& fromStart, CONTOURWALK& walk) {
    for (auto& r : Sql(File("network.mdb"), "SELECT NBRANCH FROM branch ORDER BY NBRANCH LIMIT 200"))
      for (bool s : {true, false})
        if (WalkContour(GetCurDB(4), GetCurDB(14), std::stol(r[0]), s, walk) == 1) {
          branch = std::stol(r[0]);
          fromStart = s;
          return true;
        }
    return false;
  }
};

TEST_F(EditContourTest, AWalkedRegionIsStoredOnlyWhenAcceptedAndReplacesItsOldContour) {
  const std::string net = File("network.mdb"), graphics = File("graphics.mdb");
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  long branch = 0;
  bool fromStart = true;
  CONTOURWALK walk;
  ASSERT_TRUE(FindWalk(branch, fromStart, walk));
  // The walk comes back to where it began, one outer-node row per step.
  ASSERT_GE(walk.nodes.size(), 3u);
  const std::string B = std::to_string(branch);
  auto ends = Sql(net, "SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH = " + B)[0];
  EXPECT_EQ(walk.nodes.back(), std::stol(ends[fromStart ? 0 : 1]));
  EXPECT_EQ(walk.branches.front(), branch);
  EXPECT_EQ(walk.outline.front(), walk.outline.back());
  EXPECT_GT(walk.area2, 1.0);

  const long contours = Count(net, "SELECT count(*) FROM contour");
  const std::string marks = "SELECT count(*) FROM nodext WHERE NUMNODE = " + std::to_string(walk.nodes[0]) +
                            " AND NBRANCH = " + B + " AND IDCONTOUR IS NOT NULL";
  const long marked = Count(net, marks);
  // Declined in its sheet: nothing is written.
  EditSheets().contour = [](CKrenoltView*, int, long) { return 0; };
  EXPECT_EQ(v->BuildContour(branch, fromStart, false), 0);
  EXPECT_EQ(Count(net, "SELECT count(*) FROM contour"), contours);
  EXPECT_EQ(Count(net, marks), marked);

  // Accepted in the contour sheet with the type and level it offers; the contour is drawn with them.
  EditSheets().contour = nullptr;
  int type = -1, level = -1;
  AcceptContourSheet(type, level);
  ASSERT_EQ(v->BuildContour(branch, fromStart, false), 1);
  const long id = std::stol(Sql(net, "SELECT max(IDCONTOUR) FROM contour")[0][0]);
  auto row = Sql(net, "SELECT NAMEPLOT, SQPLOT FROM contour WHERE IDCONTOUR = " + std::to_string(id));
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "Automatic" + std::to_string(id));
  EXPECT_NEAR(std::stod(row[0][1]), walk.area2 / 2, 0.01 + walk.area2 * 1e-6);
  for (size_t i = 0; i < walk.nodes.size(); ++i) {
    auto m = Sql(net, "SELECT IDCONTOUR, NINCONTOUR FROM nodext WHERE NUMNODE = " + std::to_string(walk.nodes[i]) +
                          " AND NBRANCH = " + std::to_string(walk.branches[i]));
    // A two-pipe network has a row for each pipe of the branch at the node.
    ASSERT_GE(m.size(), 1u);
    for (auto& r : m) {
      EXPECT_EQ(std::stol(r[0]), id);
      EXPECT_EQ(std::stol(r[1]), long(i));
    }
  }
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 15 AND NUM = " + std::to_string(id)), 1);
  CScrObj* obj = doc->FindScrObj(GetCurBaseNum(), VID_CONTOUR, int(id));
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->GetPointCount(), int(walk.outline.size()));
  if (type >= 0) {
    EXPECT_EQ(obj->m_TYPE, type);
    EXPECT_EQ(obj->m_DLEVEL, level);
  }

  // The same region again: a new contour takes its marks, the old one goes from the base and the map.
  AcceptContourSheet(type, level);
  ASSERT_EQ(v->BuildContour(branch, fromStart, true), 1);
  const long id2 = std::stol(Sql(net, "SELECT max(IDCONTOUR) FROM contour")[0][0]);
  EXPECT_EQ(id2, id + 1);
  EXPECT_EQ(Count(net, "SELECT count(*) FROM contour WHERE IDCONTOUR = " + std::to_string(id)), 0);
  EXPECT_EQ(Count(net, "SELECT count(DISTINCT NUMNODE * 1000000 + NBRANCH) FROM nodext WHERE IDCONTOUR = " +
                           std::to_string(id2)),
            long(walk.nodes.size()));
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 15 AND NUM = " + std::to_string(id)), 0);
  EXPECT_EQ(doc->FindScrObj(GetCurBaseNum(), VID_CONTOUR, int(id)), nullptr);
  // Taken for editing in the contour mode.
  EXPECT_EQ(v->m_editMode, 16);
  ASSERT_FALSE(v->m_listSel.IsEmpty());
  EXPECT_EQ(v->m_listSel.GetHead()->m_NUM, int(id2));
}

// A contour whose commit the network base refuses fails without an exception: no contour row and
// no mark is left, the base is outside any transaction, the map gains no contour and the user is told.
TEST_F(EditContourTest, ARefusedCommitLeavesNoContourInTheBaseOrOnTheMap) {
  const std::string net = File("network.mdb"), graphics = File("graphics.mdb");
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  long branch = 0;
  bool fromStart = true;
  CONTOURWALK walk;
  ASSERT_TRUE(FindWalk(branch, fromStart, walk));
  const long contours = Count(net, "SELECT count(*) FROM contour"),
             marked = Count(net, "SELECT count(*) FROM nodext WHERE IDCONTOUR IS NOT NULL"),
             drawn = Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 15");
  const int objects = int(v->GetDocument()->m_ObjList.GetCount());
  int type = -1, level = -1;
  AcceptContourSheet(type, level);
  m_boxes->SetDefaultAnswer(IDOK);
  RefuseCommits(net, "nodext", {"UPDATE"});
  int built = 1;
  EXPECT_NO_THROW(built = v->BuildContour(branch, fromStart, false));
  AllowCommits(net);
  EXPECT_EQ(built, -1);
  EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
  EXPECT_EQ(Count(net, "SELECT count(*) FROM contour"), contours);
  EXPECT_EQ(Count(net, "SELECT count(*) FROM nodext WHERE IDCONTOUR IS NOT NULL"), marked);
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 15"), drawn);
  EXPECT_EQ(int(v->GetDocument()->m_ObjList.GetCount()), objects);
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_NE(m_boxes->Boxes().back().text.find("не приняла"), std::string::npos);
  m_boxes.reset();
}

TEST_F(EditContourTest, ABranchWithoutItsRowOrItsLineEndsTheWalk) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  ulm::testing::MessageBoxAnswerer answers(IDOK);
  EXPECT_EQ(v->BuildContour(99999999, true, false), -1);
  EXPECT_TRUE(answers.Shown("Err 1104"));
  const std::string net = File("network.mdb"), graphics = File("graphics.mdb");
  const std::string b = Sql(net, "SELECT min(NBRANCH) FROM branch")[0][0];
  Sql(graphics, "DELETE FROM scr WHERE VIDOBJ = 0 AND NUM = " + b);
  EXPECT_EQ(v->BuildContour(std::stol(b), true, false), -1);
}

}  // namespace
