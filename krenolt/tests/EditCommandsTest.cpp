// The editing commands of the map view on a demo-town copy: a node's map object deleted with or
// without its branches' lines, copies of a line and of an icon (each listed once, nothing else
// dropped).
#include <gtest/gtest.h>

#include <string>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/EditEnv.h"
#include "krenolt/NodeTool.h"
#include "krenolt/PrimTool.h"
#include "krenolt/ScrTool.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"

using namespace demotest;
using ulm::testing::ClickAt;
using ulm::testing::MessageBoxAnswerer;
using ulm::testing::MoveTo;
using ulm::testing::PumpPending;

namespace {

// Each test works on the one map window v: Pick clicks an object so that it becomes the selection,
// a WM_COMMAND message acts on that selection, and Count then reads the database files to check
// what was written.
class EditCommandsTest : public MapWindowTest {
 protected:
  // A fatal assertion leaves only the function it stands in, so the failure state is asked for
  // after each step that can raise one; otherwise the window would be created on a half-built
  // fixture.
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    if (HasFatalFailure()) return;
    ResetToolState();
    v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(v, nullptr);
  }
  void TearDown() override {
    ResetToolState();
    GetScrPrimTool()->FinishOperation(v);
    MapWindowTest::TearDown();
  }
  // Reads the first column of the first row only, so the query must return at least one row with a
  // number in it, as a plain count(*) does.
  long Count(const std::string& file, const std::string& sql) { return std::stol(Sql(file, sql)[0][0]); }
  // Clicks an object of the document in an edit mode; the picked object.
  CScrObj* Pick(CScrObj* o, int mode) {
    // A line is clicked in the middle of its first segment.
    const CPoint at = o->m_VIDOBJ == VID_LINE ? CPoint((o->m_XY[0].x + o->m_XY[1].x) / 2, (o->m_XY[0].y + o->m_XY[1].y) / 2)
                                              : o->GetRefPoint();
    // Object points are in thousandths while ZoomTo and ClientOf take whole units, so 12345 is
    // passed as 12.345.
    v->ZoomTo(2.0 / v->GetScale(), at.x / 1000.0, at.y / 1000.0, true);
    PumpPending();
    v->m_editMode = v->m_prevEditMode = mode;
    // The client point is worked out after the zoom, because zooming changes which pixel shows the
    // object.
    const CPoint p = ClientOf(v, at.x / 1000.0, at.y / 1000.0);
    MoveTo(v->m_hWnd, p.x, p.y);
    ClickAt(v->m_hWnd, p.x, p.y);
    PumpPending();
    // The click may select a neighbour or nothing (null), so the caller compares the result with
    // the object it asked for.
    return v->m_listSel.IsEmpty() ? nullptr : v->m_listSel.GetHead();
  }
  CKrenoltView* v = nullptr;
};

TEST_F(EditCommandsTest, ANodesMapObjectIsDeletedWithItsNameAndItsBranchesLinesAsTheSettingSays) {
  const std::string graphics = File("graphics.mdb"), net = File("network.mdb");
  // Branches are counted as distinct numbers, since nodext can hold several rows for one branch at
  // a node.
  auto nodes = Sql(net, "SELECT n.NUMNODE FROM node n JOIN nodext e ON e.NUMNODE = n.NUMNODE WHERE n.TYPENODE = 3 "
                        "GROUP BY n.NUMNODE HAVING count(DISTINCT e.NBRANCH) >= 2 ORDER BY n.NUMNODE DESC");
  ASSERT_GE(nodes.size(), 4u);
  CKrenoltDoc* doc = v->GetDocument();
  size_t next = 0;
  for (int keep : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "FLDelBrAfterNode " << keep);
    EditEnv().FLDelBrAfterNode = keep;
    // A node whose branches' far nodes are not deleted in an earlier case.
    const long N = std::stol(nodes[next += 2][0]);
    CScrObj* node = doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(N));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(Pick(node, 2), node);
    const std::string branches = "(SELECT NBRANCH FROM nodext WHERE NUMNODE = " + std::to_string(N) + ")";
    auto drawn = Sql(net, "SELECT DISTINCT NBRANCH FROM nodext WHERE NUMNODE = " + std::to_string(N));
    // Counted before the delete as the reference for the check below; it must be above zero, or
    // finding no lines afterwards would prove nothing.
    const long lines = Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 0 AND NUM IN (" + [&] {
      std::string s;
      for (auto& r : drawn) s += (s.empty() ? "" : ",") + r[0];
      return s;
    }() + ")");
    ASSERT_GT(lines, 0);
    const long nodesInTable = Count(net, "SELECT count(*) FROM node");
    // The answerer has to exist before the command is sent: SendMessage returns only when the
    // command is done, and the question is asked within it.
    MessageBoxAnswerer answers(IDYES);
    v->SendMessage(WM_COMMAND, 57632);
    PumpPending();
    EXPECT_TRUE(answers.Shown("узла"));
    EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 3 AND NUM = " + std::to_string(N)), 0);
    EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scrxy WHERE VIDOBJ = 3 AND NUM = " + std::to_string(N)), 0);
    // A name label has its own number, tied to the node through grafnam, so the label is looked
    // for by that join and not by the node's number.
    EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr s JOIN grafnam g ON g.NUMSCRIPT = s.NUM AND g.VIDOBJ = 5 "
                              "WHERE s.VIDOBJ = 5 AND g.NUM = " + std::to_string(N)),
              0);
    std::string list;
    for (auto& r : drawn) list += (list.empty() ? "" : ",") + r[0];
    // With the setting at 1 the lines of all the node's branches are gone; at 0 as many remain as
    // before.
    EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 0 AND NUM IN (" + list + ")"), keep ? 0 : lines);
    EXPECT_EQ(doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(N)), nullptr);
    // Only the map object goes: the network keeps its node.
    EXPECT_EQ(Count(net, "SELECT count(*) FROM node"), nodesInTable);
  }
}

TEST_F(EditCommandsTest, CopiesAreListedOnceAndWrittenAndNothingElseIsDropped) {
  CKrenoltDoc* doc = v->GetDocument();
  const std::string town = File("town.mdb"), graphics = File("graphics.mdb");
  CScrObj* line = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !line;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_LINE && o->m_NUMPOINT >= 2) line = o;
  }
  ASSERT_NE(line, nullptr);
  // The old tail and the count are kept together: a copy that pushed out the last object would
  // leave the count unchanged and the tail missing.
  CScrObj* const tail = doc->m_ObjList.GetTail();
  const int count = int(doc->m_ObjList.GetCount());
  const long townLines = Count(town, "SELECT count(*) FROM scrc WHERE VIDOBJ = 1");
  // The line is taken as the pop-up list of objects under the cursor gives it.
  v->m_editMode = v->m_prevEditMode = 6;
  v->SelectObj(line);
  const CPoint first = line->m_XY[0];
  v->SendMessage(WM_COMMAND, 57634);
  PumpPending();
  EXPECT_TRUE(v->m_listSel.IsEmpty());
  EXPECT_EQ(int(doc->m_ObjList.GetCount()), count + 1);
  EXPECT_TRUE(doc->m_ObjList.Find(tail));
  CScrObj* copy = doc->m_ObjList.GetTail();
  EXPECT_EQ(copy->m_VIDOBJ, VID_LINE);
  EXPECT_GT(copy->m_NUM, 0);
  EXPECT_NE(copy->m_NUM, line->m_NUM);
  // The copy is shifted by 10000 thousandths on both axes, so a line starting at (5000, 7000) gets
  // a copy starting at (15000, 17000), while the source stays put.
  EXPECT_EQ(copy->m_XY[0], first + CPoint(10000, 10000));
  EXPECT_EQ(line->m_XY[0], first);
  EXPECT_EQ(Count(town, "SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), townLines + 1);

  // A new icon is placed by one click and written at once; its copy waits in the icon tool and a
  // click places it, listed once.
  const long icons = Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 7");
  // The level is borrowed from an icon already stored, so the demo town must have at least one.
  const int level = std::stoi(Sql(graphics, "SELECT DLEVEL FROM scr WHERE VIDOBJ = 7")[0][0]);
  CScrPrimTool* tool = GetScrPrimTool();
  tool->SetToolParam(1, level, CString());
  tool->SetToolParam(8, 1, CString());
  // Parameters 4 and 5 come back below as the icon's third point, and parameter 9 as the y of its
  // second point.
  tool->SetToolParam(4, 2000, CString());
  tool->SetToolParam(5, 2000, CString());
  tool->SetToolParam(9, 45000, CString());
  v->m_editMode = v->m_prevEditMode = 8;
  v->m_bToolBusy = 1;
  MoveTo(v->m_hWnd, 150, 150);
  ClickAt(v->m_hWnd, 150, 150);
  PumpPending();
  EXPECT_FALSE(v->m_bToolBusy);
  ASSERT_EQ(int(doc->m_ObjList.GetCount()), count + 2);
  CScrObj* icon = doc->m_ObjList.GetTail();
  ASSERT_EQ(icon->m_VIDOBJ, VID_ICON);
  EXPECT_GT(icon->m_NUM, 0);
  EXPECT_EQ(icon->m_XY[0], ClientToMilli(v, CPoint(150, 150)));
  EXPECT_EQ(icon->m_XY[1].y, 45000);
  EXPECT_EQ(icon->m_XY[2], CPoint(2000, 2000));
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 7"), icons + 1);
  // The selection is cleared first so that the copy command acts on the new icon alone.
  v->DeselectAll(true);
  v->SelectObj(icon);
  v->SendMessage(WM_COMMAND, 57634);
  PumpPending();
  // Unlike the line's copy, the icon's is not listed by the command itself: the count stays the
  // same and the tool stays busy until the next click.
  EXPECT_EQ(int(doc->m_ObjList.GetCount()), count + 2);
  EXPECT_TRUE(v->m_bToolBusy);
  MoveTo(v->m_hWnd, 200, 200);
  ClickAt(v->m_hWnd, 200, 200);
  PumpPending();
  EXPECT_EQ(int(doc->m_ObjList.GetCount()), count + 3);
  EXPECT_TRUE(doc->m_ObjList.Find(tail));
  CScrObj* placed = doc->m_ObjList.GetTail();
  int listed = 0;
  // Each match adds one, so a copy listed twice gives 2; Find would stop at the first and miss it.
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) listed += doc->m_ObjList.GetNext(pos) == placed;
  EXPECT_EQ(listed, 1);
  EXPECT_NE(placed, icon);
  EXPECT_GT(placed->m_NUM, icon->m_NUM);
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 7"), icons + 2);
  EXPECT_EQ(placed->m_XY[0], ClientToMilli(v, CPoint(200, 200)));
  EXPECT_EQ(placed->m_XY[2], CPoint(2000, 2000));
  EXPECT_FALSE(v->m_bToolBusy);
}

}  // namespace
