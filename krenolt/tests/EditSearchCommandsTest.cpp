// The property sheet of the selection by edit mode and the redraw of a selected line on a demo-town
// copy: each mode opens its sheet with the object's number and level (nothing for branches when
// searching), and a line drawn again keeps its number and replaces its stored points.
#include <gtest/gtest.h>

#include <string>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/EditCommands.h"
#include "krenolt/EditSheets.h"
#include "krenolt/LineTool.h"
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

class EditSearchCommandsTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    ResetToolState();
    EditSheets() = EDITSHEETS();
    EditSheets().lineMulti = [](CKrenoltView*, int kind, int mode, long num, long, int) {
      g_call = {"line", kind, mode, -1, num};
      return 0;
    };
    EditSheets().text = [](CKrenoltView*, int kind, int mode, int level, long num, CString, CStringList*) {
      g_call = {"text", kind, mode, level, num};
      return 0;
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
