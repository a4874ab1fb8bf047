// Editing handles and moves of screen objects on a real map window over a copy of the demo town:
// handle counts, squares and cursors, the drags of line points, text heights, node circles and icon
// sides, the rubber band and circle, the whole move and the tracker squares of the drawing.
#include <algorithm>
#include <cmath>

#include "ViewFixture.h"
#include "krenolt/ScrObj.h"
#include "testing/UiTestApp.h"
#include "ui/WinMessages.h"

namespace {

using ulm::testing::PumpPending;

constexpr UINT kArrow = 32512, kSizeAll = 32646, kUp = 32516;

class DocHandlesTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    m_view = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(m_view, nullptr);
    // Two pixels a metre about the objects' place.
    m_view->ZoomTo(2.0 / m_view->GetScale(), m_x0 / 1000.0, m_y0 / 1000.0, true);
    PumpPending();
  }
  // A free object of a kind with points given in thousandths of a metre near the town's middle;
  // the points named in `values` (sizes, angles) are taken as they are.
  CScrObj Make(unsigned char kind, std::initializer_list<CPoint> pts, std::initializer_list<int> values = {}) {
    CScrObj o;
    o.m_VIDOBJ = kind;
    o.m_NREG = 1;
    o.SetNumPoint(int(pts.size()));
    int i = 0;
    for (CPoint p : pts) {
      bool value = std::find(values.begin(), values.end(), i) != values.end();
      o.m_XY[i++] = value ? p : CPoint(p.x + m_x0, p.y + m_y0);
    }
    o.SavePoints();
    return o;
  }
  // A node type of the demo's first network with the figure kind and equipment symbol asked for.
  bool FindNodeType(int figure, bool symbol, short& cn, short& type) {
    for (int c = 0; c < 10; ++c)
      for (int t = 0; t < 200; ++t) {
        CORRESP r;
        if (FindCorresp(c, t, r) && r.TYPESCR == figure && r.IsNUMFIG() == symbol) {
          cn = short(c), type = short(t);
          return true;
        }
      }
    return false;
  }
  CPoint L(int xm, int ym) { return CPoint(m_view->WorldToLogicalX((xm + m_x0) / 1000.0), m_view->WorldToLogicalY((ym + m_y0) / 1000.0)); }
  CKrenoltView* m_view = nullptr;
  int m_x0 = 9800000, m_y0 = 10400000;
};

TEST_F(DocHandlesTest, BranchHandlesSquaresCursorsAndHits) {
  CScrObj b = Make(VID_BRANCH, {{0, 0}, {10000, 0}, {20000, 0}, {30000, 0}, {40000, 0}});
  ASSERT_EQ(b.GetHandleCount(), 5);
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    CRect r;
    bool movable = b.GetHandleRect(n, m_view, r);
    const bool end = n == 1 || n == 5;
    EXPECT_EQ(movable, !end);
    EXPECT_EQ(r.Width(), end ? 4 : 8);
    EXPECT_EQ(r.CenterPoint(), L((n - 1) * 10000, 0));
    bool standard = false;
    EXPECT_EQ(b.GetHandleCursorId(n, &standard), end ? kArrow : kSizeAll);
    EXPECT_TRUE(standard);
    EXPECT_TRUE(b.CanMoveHandle(n));
    EXPECT_EQ(b.HitTestHandle(L((n - 1) * 10000, 0).x + 1, L(0, 0).y - 1, m_view), n);
  }
  EXPECT_FALSE(b.CanMoveHandle(0));
  EXPECT_EQ(b.HitTestHandle(L(5000, 0).x, L(0, 0).y + 20, m_view), 0);
  // Handles that overlap: the highest number wins.
  CScrObj tight = Make(VID_LINE, {{0, 0}, {1, 0}, {2, 0}});
  EXPECT_EQ(tight.HitTestHandle(L(0, 0).x, L(0, 0).y, m_view), 3);
  EXPECT_NE(b.GetHandleCursor(2), nullptr);
}

TEST_F(DocHandlesTest, DraggingPointsOfLinesAndTheEndsOfAClosedLine) {
  CImageDC dc(200, 200);
  CScrObj line = Make(VID_LINE, {{0, 0}, {10000, 0}, {10000, 10000}, {0, 0}});
  line.SetClosed(true);
  line.SetMark(1);
  line.DragHandle(&dc, m_view, (m_x0 + 2000) / 1000.0, (m_y0 - 3000) / 1000.0);
  EXPECT_EQ(line.m_XY[0], CPoint(m_x0 + 2000, m_y0 - 3000));
  EXPECT_EQ(line.m_XY[3], line.m_XY[0]);
  EXPECT_EQ(line.m_XY[1], CPoint(m_x0 + 10000, m_y0));
  // An open line moves the dragged point alone; halves of a thousandth round away from zero.
  line.SetClosed(false);
  line.SetMark(4);
  line.DragHandle(&dc, m_view, (m_x0 + 7000.5) / 1000.0, m_y0 / 1000.0);
  EXPECT_EQ(line.m_XY[3], CPoint(m_x0 + 7001, m_y0));
  EXPECT_EQ(line.m_XY[0], CPoint(m_x0 + 2000, m_y0 - 3000));
  EXPECT_EQ(line.m_RECT.left, m_x0 + 2000);  // the bounds follow
}

TEST_F(DocHandlesTest, TextHeightHandles) {
  CImageDC dc(200, 200);
  CScrObj t = Make(VID_TEXT, {{0, 0}, {10000, 0}, {2000, 0}}, {2});
  t.m_NAME = "abcd";
  t.SetPosition(m_view);
  EXPECT_EQ(t.GetHandleCount(), 4);
  // The frame's corners: the base line, then the far side.
  EXPECT_EQ(t.GetHandle(1, m_view), L(0, 0));
  EXPECT_EQ(t.GetHandle(2, m_view), L(10000, 0));
  EXPECT_EQ(t.GetHandle(3, m_view), L(10000, 2000));
  struct Case {
    double y;
    int height;
  } cases[] = {{5.2, 5200}, {-3.0006, 3001}, {0.0, 1}, {0.0000001, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    t.SetMark(3);
    t.DragHandle(&dc, m_view, m_x0 / 1000.0 + 4, m_y0 / 1000.0 + c.y);
    EXPECT_EQ(t.m_XY[2].x, c.height);
    EXPECT_EQ(t.m_XY[0], CPoint(m_x0, m_y0));
  }
  bool standard = false;
  EXPECT_EQ(t.GetHandleCursorId(3, &standard), kUp);
  EXPECT_TRUE(t.CanMoveHandle(4));
  // A height of -1 metre is fixed.
  t.m_XY[2].x = -1000;
  EXPECT_EQ(t.GetHandleCursorId(4, &standard), kArrow);
  EXPECT_FALSE(t.CanMoveHandle(3));
  EXPECT_TRUE(t.CanMoveHandle(1));
  EXPECT_EQ(t.GetPointTipText(m_view, CPoint(0, 0)), "");
}

TEST_F(DocHandlesTest, NodeFiguresHandlesAndTheRadiusDrag) {
  CImageDC dc(200, 200);
  short cn = 0, type = 0;
  // A circle with its own radius and an equipment symbol: eight handles, all draggable.
  ASSERT_TRUE(FindNodeType(3, true, cn, type));
  CScrObj n = Make(VID_NODE, {{0, 0}, {5000, 0}}, {1});
  n.m_CNNUM = cn, n.m_TYPE = type;
  n.SetPosition(m_view);
  ASSERT_EQ(n.GetHandleCount(), 8);
  double fig[22] = {0}, size = 0, scaled = 0;
  ASSERT_TRUE(n.CalcFigure(true, m_view, fig, &size, &scaled, nullptr));
  const int d = int(m_view->GetScale() * scaled);
  EXPECT_GT(d, 4);
  const CPoint c = L(0, 0);
  const CPoint expect[8] = {{c.x + d, c.y}, {c.x, c.y - d}, {c.x - d, c.y}, {c.x, c.y + d},
                            {c.x + d, c.y + d}, {c.x + d, c.y - d}, {c.x - d, c.y - d}, {c.x - d, c.y + d}};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_EQ(n.GetHandle(k + 1, m_view), expect[k]);
    CRect r;
    EXPECT_TRUE(n.GetHandleRect(k + 1, m_view, r));
    EXPECT_TRUE(n.CanMoveHandle(k + 1));
    bool standard = false;
    EXPECT_EQ(n.GetHandleCursorId(k + 1, &standard), k < 4 ? kSizeAll : 3001u);
  }
  // The radius follows the cursor's distance from the centre.
  n.SetMark(1);
  n.DragHandle(&dc, m_view, (m_x0 + 3000) / 1000.0, (m_y0 + 4000) / 1000.0);
  EXPECT_EQ(n.m_XY[1].x, 5000);
  n.DragHandle(&dc, m_view, (m_x0 + 6000) / 1000.0, (m_y0 + 8000) / 1000.0);
  EXPECT_EQ(n.m_XY[1].x, 10000);
  EXPECT_EQ(n.m_XY[0], CPoint(m_x0, m_y0));
  // With the code's high part 2 a corner handle turns the figure: a quarter turn counter-clockwise.
  n.SetCodeHigh(2);
  n.SetMark(5);
  CPoint h = n.GetHandle(5, m_view);
  ASSERT_EQ(n.GetFigParam(false), 0);
  int hx = h.x - c.x, hy = h.y - c.y;
  n.DragHandle(&dc, m_view, m_x0 / 1000.0 - hy / m_view->GetScale(), m_y0 / 1000.0 + hx / m_view->GetScale());
  EXPECT_NEAR(n.GetFigParam(false), 90000, 500);
  EXPECT_EQ(m_view->m_bNodeTurned, 1);
  // The handles turn with the figure.
  CPoint turned = n.GetHandle(1, m_view);
  EXPECT_NEAR(turned.x, c.x, 1);
  EXPECT_NEAR(turned.y, c.y + int(m_view->GetScale() * 10.0), 1);

  // A circle of the type's size without a symbol: four corner handles, fixed and not draggable.
  ASSERT_TRUE(FindNodeType(6, false, cn, type));
  CScrObj s = Make(VID_NODE, {{0, 0}});
  s.m_CNNUM = cn, s.m_TYPE = type;
  EXPECT_EQ(s.GetHandleCount(), 4);
  EXPECT_FALSE(s.CanMoveHandle(1));
  CRect r;
  EXPECT_FALSE(s.GetHandleRect(1, m_view, r));
  EXPECT_EQ(r.Width(), 4);
  // A type without a correspondence: four handles of movable size, none draggable, drags change nothing.
  CScrObj u = Make(VID_NODE, {{0, 0}, {1000, 0}});
  u.m_CNNUM = 99, u.m_TYPE = 999;
  EXPECT_EQ(u.GetHandleCount(), 4);
  EXPECT_TRUE(u.GetHandleRect(1, m_view, r));
  EXPECT_FALSE(u.CanMoveHandle(1));
  u.SetMark(1);
  u.DragHandle(&dc, m_view, 1.0, 1.0);
  EXPECT_EQ(u.m_XY[1], CPoint(m_x0 + 1000, m_y0));
}

TEST_F(DocHandlesTest, RotationAngles) {
  struct Case {
    int x1, y1, x2, y2, start, result;
  } cases[] = {
      {10, 0, 0, 10, 0, 90000},           // counter-clockwise right angle
      {10, 0, 0, -10, 0, -90000},         // clockwise
      {10, 0, -10, 0, 0, 180000},         // a half-turn counts as positive
      {10, 0, 0, 10, 300000, 30000},      // wraps at a full turn
      {10, 0, 0, -10, -300000, -30000},   // and keeps the sign of the sum
      {0, 0, 0, 10, 5000, 5000},          // an arm of length 0 changes nothing
  };
  for (const Case& c : cases) {
    int a = c.start;
    AddRotationAngle(0, 0, c.x1, c.y1, c.x2, c.y2, &a);
    EXPECT_EQ(a, c.result) << c.x2 << "," << c.y2 << " from " << c.start;
  }
}

TEST_F(DocHandlesTest, IconSidesTurnAndResize) {
  CImageDC dc(200, 200);
  // Centre (0, 0), angle 0, size 4 x 2 m; corners, then the middles bottom, right, top, left.
  auto icon = [&] {
    CScrObj o = Make(VID_ICON, {{0, 0}, {0, 0}, {4000, 2000}, {-2000, -1000}, {2000, -1000}, {2000, 1000},
                                {-2000, 1000}, {0, -1000}, {2000, 0}, {0, 1000}, {-2000, 0}},
                     {1, 2});
    return o;
  };
  struct Case {
    int handle, tx, ty;
    CPoint centre, size;
    int angle;
  } cases[] = {
      // the right side to the right, level with the left one: the icon stays unturned
      {6, 5000, 0, {1500, 0}, {7000, 7000}, 0},
      // the left side to the left, level with the right one: the half-turn less 3.14159 rounds away
      {8, -6000, 0, {-2000, 0}, {8000, 8000}, 0},
      // the top side straight up
      {7, 0, 3000, {0, 1000}, {4000, 4000}, 0},
      // a side dragged onto its opposite: never below one metre
      {6, -2000, 0, {-2000, 0}, {1000, 1000}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    CScrObj o = icon();
    o.SetMark(c.handle);
    o.DragHandle(&dc, m_view, (m_x0 + c.tx) / 1000.0, (m_y0 + c.ty) / 1000.0);
    EXPECT_EQ(o.m_XY[0], CPoint(m_x0 + c.centre.x, m_y0 + c.centre.y));
    EXPECT_EQ(o.m_XY[2], c.size);
    EXPECT_EQ(o.m_XY[1].y, c.angle);
  }
  // A corner handle turned by a right angle about the centre.
  CScrObj o = icon();
  o.SetMark(3);
  o.DragHandle(&dc, m_view, (m_x0 - 1000) / 1000.0, (m_y0 + 2000) / 1000.0);
  EXPECT_EQ(o.m_XY[1].y, 90000);
  EXPECT_EQ(o.m_XY[2], CPoint(4000, 2000));
  // Resizing corners keep the centre and equal components.
  o = icon();
  o.SetMark(1);
  o.DragHandle(&dc, m_view, (m_x0 - 500) / 1000.0, (m_y0 - 3000) / 1000.0);
  EXPECT_EQ(o.m_XY[0], CPoint(m_x0, m_y0));
  EXPECT_EQ(o.m_XY[2].x, o.m_XY[2].y);
  bool standard = true;
  EXPECT_EQ(o.GetHandleCursorId(3, &standard), 3001u);
  EXPECT_FALSE(standard);
  EXPECT_EQ(o.GetHandleCursorId(5, &standard), 3081u);
  EXPECT_EQ(o.GetHandleCursorId(8, &standard), 3080u);
}

TEST_F(DocHandlesTest, RubberBandCircleAndWholeMove) {
  CImageDC dc(200, 200);
  CScrObj b = Make(VID_BRANCH, {{0, 0}, {10000, 0}, {20000, 5000}});
  // (0, 0) reports the end and moves nothing.
  EXPECT_EQ(b.TrackEndPoint(&dc, m_view, 0.0, 0.0), CPoint(m_x0 / 1000, m_y0 / 1000));
  EXPECT_EQ(b.m_XY[0], CPoint(m_x0, m_y0));
  b.SetCodeHigh(1);
  EXPECT_EQ(b.TrackEndPoint(&dc, m_view, m_x0 / 1000.0 + 25.4, m_y0 / 1000.0 + 7.6),
            CPoint(m_x0 / 1000 + 25, m_y0 / 1000 + 8));
  EXPECT_EQ(b.m_XY[2], CPoint(m_x0 + 25400, m_y0 + 7600));

  CScrObj arc = Make(VID_NODE, {{0, 0}, {2000, 0}, {1000, 1000}});
  arc.SetMark(2);
  arc.TrackArc(&dc, m_view, (m_x0 + 4000) / 1000.0, m_y0 / 1000.0);
  EXPECT_EQ(arc.m_XY[1], CPoint(m_x0 + 4000, m_y0));
  for (int mark : {4, 5}) {
    arc.SetMark(mark);
    arc.TrackArc(&dc, m_view, 1.0, 1.0);
    EXPECT_EQ(arc.m_XY[1], CPoint(m_x0 + 4000, m_y0));
    EXPECT_EQ(arc.m_XY[2], CPoint(m_x0 + 1000, m_y0 + 1000));
  }

  // From the reference point: the move puts the centre of the line's points on the cursor.
  CScrObj line = Make(VID_LINE, {{0, 0}, {10000, 0}});
  line.MoveTo(&dc, m_view, true, (m_x0 + 8000) / 1000.0, (m_y0 - 2000) / 1000.0, true);
  EXPECT_EQ(line.m_XY[0], CPoint(m_x0 + 3000, m_y0 - 2000));
  EXPECT_EQ(line.m_XY[1], CPoint(m_x0 + 13000, m_y0 - 2000));
  // From the view's anchor point the move is measured from the saved points: two steps end where
  // the last one says. A branch does not move as a whole; a text moves its base line only.
  m_view->m_ptAnchor = CPoint(100, 100);
  const CPoint anchor(int(std::lround(m_view->ClientToWorldX(100) * 1000)),
                      int(std::lround(m_view->ClientToWorldY(100) * 1000)));
  CScrObj t = Make(VID_TEXT, {{0, 0}, {10000, 0}, {2000, 0}}, {2});
  t.m_NAME = "ab";
  for (int step : {500, 1500}) t.MoveTo(&dc, m_view, false, (anchor.x + step) / 1000.0, anchor.y / 1000.0, false);
  EXPECT_EQ(t.m_XY[0], CPoint(m_x0 + 1500, m_y0));
  EXPECT_EQ(t.m_XY[1], CPoint(m_x0 + 11500, m_y0));
  EXPECT_EQ(t.m_XY[2], CPoint(2000, 0));
  b.MoveTo(&dc, m_view, false, (anchor.x + 1500) / 1000.0, anchor.y / 1000.0, false);
  EXPECT_EQ(b.m_XY[1], CPoint(m_x0 + 10000, m_y0));
}

TEST_F(DocHandlesTest, ToolTipsOfLines) {
  CScrObj b = Make(VID_BRANCH, {{0, 0}, {10000, 0}, {20000, 0}});
  b.SetCodeHigh(1);
  CPoint on = m_view->LogicalToClient(L(10000, 0));
  m_view->ClientToScreen(&on);
  EXPECT_EQ(b.GetPointTipText(m_view, on), " POINTS=3 POINT=2");
  CPoint between = m_view->LogicalToClient(L(15000, 0));
  m_view->ClientToScreen(&between);
  EXPECT_EQ(b.GetPointTipText(m_view, between), " POINTS=3 RIB=1");
}

TEST_F(DocHandlesTest, TrackersOfSelectedObjectsAreDrawn) {
  CKrenoltDoc* doc = m_view->GetDocument();
  CScrObj* branch = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !branch;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_BRANCH && o->m_NUMPOINT >= 2) branch = o;
  }
  ASSERT_NE(branch, nullptr);
  // Show the branch's first point in the window.
  m_view->ZoomTo(2.0 / m_view->GetScale(), branch->m_XY[0].x / 1000.0, branch->m_XY[0].y / 1000.0, true);
  PumpPending();
  CPoint h = m_view->LogicalToClient(branch->GetHandle(1, m_view));
  auto blackAround = [&](CImageDC& dc) {
    int black = 0;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) black += dc.GetPixel(h.x + dx, h.y + dy) == RGB(0, 0, 0);
    return black;
  };
  MapEnv().paperColor = RGB(255, 255, 255);
  m_view->m_listSel.AddTail(branch);
  MapEnv().tMarkBranch = 0;
  auto plain = Paint(m_view);
  MapEnv().tMarkBranch = 2;
  auto marked = Paint(m_view);
  EXPECT_EQ(blackAround(*marked), 9);
  EXPECT_LT(blackAround(*plain), 9);
  m_view->m_listSel.RemoveAll();
}

}  // namespace
