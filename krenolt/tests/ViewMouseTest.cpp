// The map window under the mouse: the wheel zooms about the cursor, the hand pan drags the map, a
// click picks the node under it, and the grid of map squares.
#include <cmath>

#include "ViewFixture.h"
#include "krenolt/ScrTool.h"
#include "testing/UiTestApp.h"
#include "../res/view.h"

namespace {

using ulm::testing::ClickAt;
using ulm::testing::DragWithMouse;
using ulm::testing::MoveTo;
using ulm::testing::PressAt;
using ulm::testing::ReleaseAt;
using ulm::testing::PumpPending;
using ulm::testing::WheelAt;

class ViewMouseTest : public MapWindowTest {
 protected:
  // A map window zoomed to `scale` pixels per metre about the town's middle.
  CKrenoltView* OpenZoomed(double scale) {
    CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    if (!v) return nullptr;
    CKrenoltDoc* doc = v->GetDocument();
    v->ZoomTo(scale / v->GetScale(), (doc->m_rcExtent.left + doc->m_rcExtent.right) / 2.0,
              (doc->m_rcExtent.top + doc->m_rcExtent.bottom) / 2.0, true);
    PumpPending();
    return v;
  }
};

TEST_F(ViewMouseTest, TheWheelZoomsAboutTheCursor) {
  struct Case {
    int wheelDir, delta;
    bool in;
  } cases[] = {{1, -120, true}, {1, 120, false}, {0, 120, true}, {1, -240, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dir " << c.wheelDir << " delta " << c.delta);
    CKrenoltView* v = OpenZoomed(1.0);
    ASSERT_NE(v, nullptr);
    MapEnv().wheelDir = c.wheelDir;
    const CPoint p(300, 150);
    double wx = v->ClientToWorldX(p.x), wy = v->ClientToWorldY(p.y);
    double cx = v->GetCenterX(), cy = v->GetCenterY(), zoom = v->GetZoom();
    WheelAt(v->m_hWnd, p.x, p.y, c.delta);
    PumpPending();
    // One zoom step per message whatever its size; the centre moves 10 % towards the cursor point
    // in, 9.1 % away from it out (within the pixel the scroll position rounds to).
    const double k = MapEnv().wheelFactor, t = c.in ? 1 - k : 1 - 1 / k;
    EXPECT_NEAR(v->GetZoom(), c.in ? zoom * k : zoom / k, 1e-9);
    const double px = 1.0 / v->GetScale();
    EXPECT_NEAR(v->GetCenterX(), cx + (cx - wx) * t, px);
    EXPECT_NEAR(v->GetCenterY(), cy + (cy - wy) * t, px);
    // The scale pane follows.
    EXPECT_STREQ(Pane(3), FormatScaleText(v->GetZoom()));
    EXPECT_STRNE(Pane(3), FormatScaleText(zoom));
    MapEnv().wheelDir = 1;
  }
}

TEST_F(ViewMouseTest, SmallWheelTurnsAddUpToANotch) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  const double zoom = v->GetZoom();
  // A touchpad's small turns: nothing until they make a notch, then one zoom step.
  for (int i = 0; i < 7; ++i) WheelAt(v->m_hWnd, 300, 150, -15);
  PumpPending();
  EXPECT_EQ(v->GetZoom(), zoom);
  WheelAt(v->m_hWnd, 300, 150, -15);
  PumpPending();
  EXPECT_NEAR(v->GetZoom(), zoom * MapEnv().wheelFactor, 1e-9);
}

TEST_F(ViewMouseTest, AWheelZoomOutBeyondTheLoadedSquaresDoesNothing) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  PumpPending();
  // The whole town fits: one step out would show squares that are not loaded.
  double zoom = v->GetZoom(), cx = v->GetCenterX();
  ASSERT_FALSE(v->IsAreaLoaded(zoom / MapEnv().wheelFactor, cx, v->GetCenterY()));
  WheelAt(v->m_hWnd, 100, 100, 120);
  PumpPending();
  EXPECT_EQ(v->GetZoom(), zoom);
  EXPECT_EQ(v->GetCenterX(), cx);
}

TEST_F(ViewMouseTest, TheHandPanMovesTheMapByTheDrag) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  v->SendMessage(WM_COMMAND, ID_VIEW_HAND_PAN);
  ASSERT_EQ(v->m_handPan, 1);
  double wx = v->ClientToWorldX(300), wy = v->ClientToWorldY(200);
  DragWithMouse(v->m_hWnd, 300, 200, 240, 170);
  PumpPending();
  EXPECT_EQ(v->m_handPan, 1);
  // The world point that lay under the press lies under the release.
  EXPECT_NEAR(v->ClientToWorldX(240), wx, 1.0 / v->GetScale());
  EXPECT_NEAR(v->ClientToWorldY(170), wy, 1.0 / v->GetScale());
  // The centre kept in the buffer settings follows the scrolled window.
  CRect client;
  v->GetClientRect(&client);
  EXPECT_NEAR(v->GetCenterX(), v->ClientToWorldX(client.Width() / 2), 1.0 / v->GetScale());
  EXPECT_EQ(v->GetDocument()->XTek, v->GetCenterX());
  // A second command ends the mode; the press then picks again.
  v->SendMessage(WM_COMMAND, ID_VIEW_HAND_PAN);
  EXPECT_EQ(v->m_handPan, 0);
}

TEST_F(ViewMouseTest, AClickPicksTheNodeUnderItAndASecondClickDropsIt) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  v->m_editMode = 2;  // nodes
  // A node of the current base near the middle of the window.
  CRect client;
  v->GetClientRect(&client);
  CScrObj* node = nullptr;
  CPoint at;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !node;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum() || o->m_XY.GetSize() < 1) continue;
    CPoint p(v->WorldToClientX(o->m_XY[0].x / 1000.0), v->WorldToClientY(o->m_XY[0].y / 1000.0));
    CRect inner = client;
    inner.DeflateRect(50, 50);
    if (inner.PtInRect(p)) node = o, at = p;
  }
  ASSERT_NE(node, nullptr);
  ::UpdateWindow(v->m_hWnd);
  PumpPending();
  ClearMarkedList();
  ClickAt(v->m_hWnd, at.x + 2, at.y - 1);
  PumpPending();
  ASSERT_EQ(v->m_listSel.GetCount(), 1);
  EXPECT_EQ(v->m_listSel.GetHead(), node);
  EXPECT_EQ(node->GetMark(), 1);
  // The marked list the other parts read gets a marker: the node's identity without points.
  ASSERT_EQ(MarkedList().GetCount(), 1);
  auto* marker = static_cast<CScrObj*>(MarkedList().GetHead());
  EXPECT_NE(marker, node);
  EXPECT_EQ(marker->m_NUM, node->m_NUM);
  EXPECT_EQ(marker->m_VIDOBJ, VID_NODE);
  EXPECT_EQ(marker->m_NUMPOINT, -1);
  ClickAt(v->m_hWnd, at.x, at.y);
  PumpPending();
  EXPECT_TRUE(v->m_listSel.IsEmpty());
  EXPECT_EQ(node->GetMark(), 0);
  EXPECT_TRUE(MarkedList().IsEmpty());
  // Before the view's first zoom a press does nothing.
  v->m_rcVisible.left = -1;
  ClickAt(v->m_hWnd, at.x, at.y);
  PumpPending();
  EXPECT_TRUE(v->m_listSel.IsEmpty());
}

TEST_F(ViewMouseTest, InGraphicInputTheEditModesToolGetsTheMouse) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  MapEnv().graphicInput = true;
  v->m_editMode = 5;  // the plain tool: it holds the mouse from the press to the release
  ASSERT_NE(v->GetCurTool(), nullptr);
  PressAt(v->m_hWnd, 200, 150);
  PumpPending();
  EXPECT_EQ(::GetCapture(), v->m_hWnd);
  MoveTo(v->m_hWnd, 230, 160);
  ReleaseAt(v->m_hWnd, 230, 160);
  PumpPending();
  EXPECT_NE(::GetCapture(), v->m_hWnd);
  // An object of another kind than the edit mode's is dropped from the selection on the next move;
  // modes without an object kind keep it.
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* branch = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !branch;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_BRANCH) branch = o;
  }
  ASSERT_NE(branch, nullptr);
  struct Case {
    int mode;
    bool kept;
  } cases[] = {{2, false}, {4, true}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    v->m_editMode = c.mode;
    v->m_listSel.RemoveAll();
    v->m_listSel.AddTail(branch);
    branch->SetMark(1);
    MoveTo(v->m_hWnd, 240 + c.mode, 170);
    PumpPending();
    EXPECT_EQ(v->m_listSel.GetCount(), c.kept ? 1 : 0);
  }
  v->m_listSel.RemoveAll();
  branch->SetMark(0);
  MapEnv().graphicInput = false;
}

TEST(ViewTools, EachEditModeFindsItsTool) {
  // Modes 1 and 4 never have a tool; branches, lines and edges share the line tool.
  for (int mode : {1, 4}) EXPECT_EQ(FindScrTool(mode), nullptr) << mode;
  for (auto [mode, kind] : {std::pair{5, 5}, {2, 2}, {3, 6}, {6, 6}, {10, 6}}) {
    ASSERT_NE(FindScrTool(mode), nullptr) << mode;
    EXPECT_EQ(FindScrTool(mode)->GetToolKind(), kind) << mode;
  }
  ResetToolState();
  EXPECT_EQ(SetToolState(4), 0);
  EXPECT_FALSE(IsToolIdle());
  ResetToolState();
  EXPECT_TRUE(IsToolIdle());
}

TEST_F(ViewMouseTest, TheGridDrawsOnlyWholeSteps) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  MapEnv().showGrid = false;
  auto plain = Paint(v);
  MapEnv().showGrid = true;
  struct Case {
    int step;
    bool lines;
  } cases[] = {{0, false}, {-5, false}, {50, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    int oldX = MapEnv().sizx, oldY = MapEnv().sizy;
    MapEnv().sizx = MapEnv().sizy = c.step;
    auto dc = Paint(v);  // a step below one unit would never end the line loop
    MapEnv().sizx = oldX;
    MapEnv().sizy = oldY;
    CRect client;
    v->GetClientRect(&client);
    int grid = 0;
    for (int y = 0; y < client.Height(); ++y)
      for (int x = 0; x < client.Width(); x += 3) grid += dc->GetPixel(x, y) != plain->GetPixel(x, y);
    EXPECT_EQ(grid > 0, c.lines);
  }
  MapEnv().showGrid = false;
}

}  // namespace

namespace {

TEST(ViewScaleText, InTheScaleUnitAndAtTheEnds) {
  MAPENV saved = MapEnv();
  struct Case {
    double mash, unit, zoom;
    const char *format, *sign, *text;
  } cases[] = {
      {1.0, 1.0, 0.005, ".1f", "", "1:2000.0"},
      {1.0, 100.0, 0.001, ".0f", " m", "1:100 m"},      // a unit of 100 and its sign
      {1.0, 1.0, 20.0, ".1f", "", "2.0:1"},              // larger than life
      {1.0, 1.0, 1e9, ".1f", "", "\\infty"},             // N below 1e-7
      {-1.0, 1.0, 1.0, ".1f", "", "\\infty"},            // negative N
      {1.0, 1.0, 0.0, ".1f", "", "\\infty"},
  };
  for (const Case& c : cases) {
    MapEnv().mash = c.mash;
    MapEnv().scaleUnit = c.unit;
    MapEnv().scaleFormat = c.format;
    MapEnv().scaleSign = c.sign;
    EXPECT_STREQ(FormatScaleText(c.zoom), c.text) << c.zoom;
  }
  // A negative zoom means the zoom last set.
  MapEnv().currentZoom = 0.01;
  MapEnv().scaleSign = "";
  EXPECT_STREQ(FormatScaleText(-1), FormatScaleText(0.01));
  MapEnv() = saved;
}

}  // namespace
