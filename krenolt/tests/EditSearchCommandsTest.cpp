// The property sheet of the selection by edit mode and the redraw of a selected line on a demo-town
// copy: each mode opens its sheet with the object's number and level (nothing for branches when
// searching), and a line drawn again keeps its number and replaces its stored points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/EditCommands.h"
#include "krenolt/EditSheets.h"
#include "krenolt/LineTool.h"
#include "krenolt/NodeTool.h"
#include "krenolt/ScrTool.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::ClickAt;
using ulm::testing::DoubleClickAt;
using ulm::testing::MoveTo;
using ulm::testing::PumpPending;

namespace {

// The last sheet asked for: which, its kind, mode, level and number.
struct Call {
  std::string sheet;
  int kind = -1, mode = -1, level = -1;
  long num = -1;
};
Call g_call;
// What the text sheet answers (2: the text's type cannot be split, the command places it itself).
int g_textAnswer = 0;

class EditSearchCommandsTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    ResetToolState();
    g_textAnswer = 0;
    EditSheets() = EDITSHEETS();
    EditSheets().lineMulti = [](CKrenoltView*, int kind, int mode, long num, long, int) {
      g_call = {"line", kind, mode, -1, num};
      return 0;
    };
    EditSheets().text = [](CKrenoltView*, int kind, int mode, int level, long num, CString, CStringList*) {
      g_call = {"text", kind, mode, level, num};
      return g_textAnswer;
    };
    EditSheets().prim = [](CKrenoltView*, bool isNew, long num) {
      g_call = {"icon", 7, isNew ? 1 : 0, -1, num};
      return 0;
    };
    EditSheets().contour = [](CKrenoltView*, int isNew, long num) {
      g_call = {"contour", 15, isNew, -1, num};
      return 0;
    };
    v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(v, nullptr);
  }
  void TearDown() override {
    EditSheets() = EDITSHEETS();
    ResetToolState();
    if (v) GetScrLineTool()->FinishOperation(v);
    MapWindowTest::TearDown();
  }
  CKrenoltView* v = nullptr;
};

TEST_F(EditSearchCommandsTest, EachEditModeOpensItsSheet) {
  CScrObj obj;
  obj.m_VIDOBJ = VID_TEXT;
  obj.m_NUM = 77;
  obj.m_DLEVEL = 12;
  struct Case {
    int editMode;
    bool search;
    Call expected;
  } cases[] = {
      {6, false, {"line", 1, 0, -1, 0}},   {6, true, {"line", 1, 1, -1, 0}},
      {7, false, {"text", 2, 0, 12, 0}},   {7, true, {"text", 2, 1, -1, 0}},
      {8, false, {"icon", 7, 0, -1, 77}},  {8, true, {"icon", 7, 1, -1, 0}},
      {9, false, {"text", 5, 0, 12, 0}},   {11, false, {"text", 6, 0, 12, 0}},
      {12, false, {"text", 8, 0, 12, 0}},  {13, false, {"text", 9, 0, 12, 0}},
      {14, false, {"text", 10, 0, 12, 0}}, {15, false, {"text", 11, 0, 12, 0}},
      {17, false, {"text", 12, 0, 12, 0}}, {16, false, {"contour", 15, 0, -1, 77}},
      {3, true, {"", -1, -1, -1, -1}},     {9, true, {"", -1, -1, -1, -1}},
      {16, true, {"", -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edit mode " << c.editMode << (c.search ? " search" : ""));
    g_call = Call();
    v->m_listSel.RemoveAll();
    v->m_listSel.AddTail(&obj);
    v->m_editMode = c.editMode;
    v->m_bToolBusy = 0;
    ParamSearchInMode(v, c.search);
    EXPECT_EQ(g_call.sheet, c.expected.sheet);
    EXPECT_EQ(g_call.kind, c.expected.kind);
    EXPECT_EQ(g_call.mode, c.expected.mode);
    EXPECT_EQ(g_call.level, c.expected.level);
    EXPECT_EQ(g_call.num, c.expected.num);
    EXPECT_EQ(v->m_prevEditMode, c.editMode);
  }
  v->m_listSel.RemoveAll();
  // The search is offered only in the modes that have one.
  for (int mode = 1; mode <= 17; ++mode) {
    v->m_editMode = mode;
    CCmdUI ui;
    ui.m_nID = 32943;
    ui.DoUpdate(v, TRUE);
    EXPECT_EQ(ui.m_bEnabled != FALSE, mode == 2 || (mode >= 4 && mode <= 8)) << "edit mode " << mode;
  }
  // Without a selection the sheet of the selection opens nothing.
  g_call = Call();
  v->m_editMode = 6;
  ParamSearchInMode(v, false);
  EXPECT_EQ(g_call.sheet, "");
}

// A street name drawn again opens its own kind's sheet for placing again (not the free text's
// sheet for editing); a type that cannot be split is handed to the text tool by the command: the
// label's level, type and kind, its number and its text.
TEST_F(EditSearchCommandsTest, ALabelDrawnAgainOpensItsOwnSheetToPlaceItAgain) {
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* label = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !label;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_LINENAME && o->m_NUM > 0 && !o->m_NAME.IsEmpty()) label = o;
  }
  ASSERT_NE(label, nullptr);
  v->m_editMode = v->m_prevEditMode = 11;
  v->SelectObj(label);
  g_textAnswer = 2;
  g_call = Call();
  ASSERT_TRUE(RedrawSelection(v));
  EXPECT_EQ(g_call.sheet, "text");
  EXPECT_EQ(g_call.kind, VID_LINENAME);
  EXPECT_EQ(g_call.mode, 2);
  EXPECT_EQ(g_call.level, label->m_DLEVEL);
  CScrTool* tool = v->GetCurTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(v->m_bToolBusy);
  EXPECT_EQ(tool->m_vidobj, VID_LINENAME);
  EXPECT_EQ(tool->m_type, label->m_TYPE);
  EXPECT_EQ(tool->m_level, label->m_DLEVEL);
  EXPECT_EQ(std::string(tool->m_text), std::string(label->m_NAME));
  EXPECT_TRUE(v->m_listSel.IsEmpty());
}

TEST_F(EditSearchCommandsTest, ALineDrawnAgainKeepsItsNumberAndReplacesItsPoints) {
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* line = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !line;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_LINE && o->m_TYPE == 1 && o->m_NUM > 0) line = o;
  }
  ASSERT_NE(line, nullptr);
  const int num = line->m_NUM, region = line->m_NREG;
  const std::string town = File("town.mdb");
  const std::string lines = "SELECT count(*) FROM scrc WHERE VIDOBJ = 1";
  const long before = std::stol(Sql(town, lines)[0][0]);
  const CPoint at = line->m_XY[0];
  v->ZoomTo(2.0 / v->GetScale(), at.x / 1000.0, at.y / 1000.0, true);
  PumpPending();
  v->m_editMode = v->m_prevEditMode = 6;
  v->SelectObj(line);
  ASSERT_TRUE(RedrawSelection(v));
  EXPECT_TRUE(v->m_bToolBusy);
  EXPECT_EQ(doc->FindScrObj(region, VID_LINE, num), nullptr);
  // Three presses and a double click draw it anew.
  const CPoint c = ClientOf(v, at.x / 1000.0, at.y / 1000.0);
  for (int i = 0; i < 3; ++i) {
    MoveTo(v->m_hWnd, c.x + 30 * i, c.y - 20 * (i % 2));
    ClickAt(v->m_hWnd, c.x + 30 * i, c.y - 20 * (i % 2));
    PumpPending();
  }
  DoubleClickAt(v->m_hWnd, c.x + 60, c.y);
  PumpPending();
  CScrObj* again = doc->FindScrObj(region, VID_LINE, num);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->m_NUMPOINT, 3);
  EXPECT_EQ(std::stol(Sql(town, lines)[0][0]), before);
  EXPECT_EQ(Sql(town, "SELECT NUMPOINT FROM scrc WHERE VIDOBJ = 1 AND NUM = " + std::to_string(num))[0][0], "3");
}

// A node drawn again 20 m away takes its branches with it: the end of each of its branch lines
// at the node lies at the new figure, on the map and in the screen table.
TEST_F(EditSearchCommandsTest, ANodeDrawnAgainElsewhereTakesItsBranchesEnds) {
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* node = nullptr;
  std::vector<long> branches;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !node;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->m_NUM <= 0 || o->m_NREG != GetCurBaseNum()) continue;
    // A node whose branch lines all end at it.
    branches.clear();
    bool ended = true;
    const CPoint ref = o->GetRefPoint();
    for (auto& r : Sql(File("network.mdb"), "SELECT DISTINCT NBRANCH FROM nodext WHERE NUMNODE = " + std::to_string(o->m_NUM)))
      if (CScrObj* l = doc->FindScrObj(o->m_NREG, VID_BRANCH, std::stoi(r[0])); l && l->GetPointCount() >= 2) {
        branches.push_back(std::stol(r[0]));
        auto d = [&](CPoint p) { return std::hypot(double(p.x - ref.x), double(p.y - ref.y)) / 1000; };
        ended = ended && std::min(d(l->m_XY[0]), d(l->m_XY[l->GetPointCount() - 1])) < 5.0;
      }
    if (!branches.empty() && ended) node = o;
  }
  ASSERT_NE(node, nullptr);
  const int num = node->m_NUM, region = node->m_NREG;
  const CPoint at = node->GetRefPoint();
  // 20 m towards the middle of the map, which the view can centre on.
  const double x = at.x / 1000.0 + (at.x / 1000.0 < v->GetCenterX() ? 20 : -20), y = at.y / 1000.0;
  v->ZoomTo(2.0 / v->GetScale(), x, y, true);
  PumpPending();
  CRect client;
  v->GetClientRect(&client);
  ASSERT_TRUE(client.PtInRect(ClientOf(v, x, y)));
  v->m_editMode = v->m_prevEditMode = 2;
  v->SelectObj(node);
  ASSERT_TRUE(RedrawSelection(v));
  // The figure by one click, from the type's settings: a circle of 1.5 m, a square of 2 m.
  CScrNodeTool* tool = GetScrNodeTool();
  tool->m_set.TypVvod = 0;
  tool->m_set.PrimEx = 1;
  tool->m_set.Radius = 1.5;
  tool->m_set.dx1 = 2, tool->m_set.dy1 = 0, tool->m_set.dx2 = 0, tool->m_set.dy2 = 2;
  const CPoint c = ClientOf(v, x, y);
  MoveTo(v->m_hWnd, c.x, c.y);
  ClickAt(v->m_hWnd, c.x, c.y);
  PumpPending();
  CScrObj* again = doc->FindScrObj(region, VID_NODE, num);
  ASSERT_NE(again, nullptr);
  const CPoint ref = again->GetRefPoint();
  for (long b : branches) {
    SCOPED_TRACE("branch " + std::to_string(b));
    CScrObj* line = doc->FindScrObj(region, VID_BRANCH, int(b));
    ASSERT_NE(line, nullptr);
    auto near = [&](double px, double py) { return std::hypot(px - ref.x / 1000.0, py - ref.y / 1000.0); };
    const int n = line->GetPointCount();
    const double onMap = std::min(near(line->m_XY[0].x / 1000.0, line->m_XY[0].y / 1000.0),
                                  near(line->m_XY[n - 1].x / 1000.0, line->m_XY[n - 1].y / 1000.0));
    EXPECT_LT(onMap, 5.0);
    auto pts = Sql(File("graphics.mdb"), "SELECT X, Y FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + std::to_string(b) +
                                             " ORDER BY NPOINT");
    ASSERT_GE(pts.size(), 2u);
    EXPECT_LT(std::min(near(std::stod(pts.front()[0]), std::stod(pts.front()[1])),
                       near(std::stod(pts.back()[0]), std::stod(pts.back()[1]))),
              5.0);
  }
}

// In graphic input the right button finishes the edit step: a line being drawn ends as with a
// double click (the point that followed the mouse dropped), is written, and the tool is free.
TEST_F(EditSearchCommandsTest, TheRightButtonFinishesALineBeingDrawn) {
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* line = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !line;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_LINE && o->m_TYPE == 1 && o->m_NUM > 0) line = o;
  }
  ASSERT_NE(line, nullptr);
  const int num = line->m_NUM, region = line->m_NREG;
  const CPoint at = line->m_XY[0];
  v->ZoomTo(2.0 / v->GetScale(), at.x / 1000.0, at.y / 1000.0, true);
  PumpPending();
  v->m_editMode = v->m_prevEditMode = 6;
  v->SelectObj(line);
  ASSERT_TRUE(RedrawSelection(v));
  const CPoint c = ClientOf(v, at.x / 1000.0, at.y / 1000.0);
  for (int i = 0; i < 3; ++i) {
    MoveTo(v->m_hWnd, c.x + 30 * i, c.y - 20 * (i % 2));
    ClickAt(v->m_hWnd, c.x + 30 * i, c.y - 20 * (i % 2));
    PumpPending();
  }
  MoveTo(v->m_hWnd, c.x + 90, c.y + 40);
  ulm::testing::RightClickAt(v->m_hWnd, c.x + 90, c.y + 40);
  PumpPending();
  EXPECT_FALSE(v->m_bToolBusy);
  CScrObj* again = doc->FindScrObj(region, VID_LINE, num);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->m_NUMPOINT, 3);
  EXPECT_EQ(Sql(File("town.mdb"), "SELECT NUMPOINT FROM scrc WHERE VIDOBJ = 1 AND NUM = " + std::to_string(num))[0][0],
            "3");
}

}  // namespace
