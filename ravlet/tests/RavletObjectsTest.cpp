// The process-control window's frame: its stored points, its handles, its font and the character
// width of an empty text.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ravlet/Ravlet.h"

namespace {

// A horizontal window 40 x 10 scheme units with its lower left corner at (0, 10).
CDrawAsu MakeWindow(BYTE direction) {
  CDrawAsu w;
  for (CPoint p :
       {CPoint(2000, 1500), CPoint(0, 1000), CPoint(2000, 1000), CPoint(4000, 1000), CPoint(4000, 1500),
        CPoint(4000, 2000), CPoint(2000, 2000), CPoint(0, 2000), CPoint(0, 1500)})
    w.AddPoint(p);
  w.m_nDirection = direction;
  MeasureFrame(w.m_points, w.m_nWidth, w.m_nHeight);
  return w;
}

TEST(RavletAsuWindow, AHorizontalWindowStoresThreePointsSquareToItsDirection) {
  CDrawAsu w = MakeWindow(0);
  EXPECT_EQ(w.m_nWidth, 40);
  EXPECT_EQ(w.m_nHeight, 10);
  EXPECT_EQ(w.m_rcPos, CRect(0, 2000, 4000, 1000));
  // A frame a little off square still stores a square one.
  w.m_points[3].y += 40;
  double xs[3], ys[3];
  ASSERT_EQ(w.GetPoints(xs, ys), 3);
  EXPECT_EQ(ys[1], ys[0]);
  EXPECT_EQ(xs[2], xs[1]);
  EXPECT_EQ(xs[0], 0);
  EXPECT_EQ(xs[1], 40);
}

TEST(RavletAsuWindow, HandlesMoveSidesScaleAndTurnOnlyAtAnAngle) {
  // A side handle dragged to its own distance from the centre changes nothing; to another, the
  // side follows the mouse's distance whatever its direction.
  const std::vector<CPoint> start = MakeWindow(0).m_points;
  CDrawAsu still = MakeWindow(0);
  still.MoveHandleTo(4, CPoint(2000, 3500));
  EXPECT_EQ(still.m_points, start);
  CDrawAsu wider = MakeWindow(0);
  wider.MoveHandleTo(4, CPoint(2000, 4500));
  EXPECT_EQ(wider.m_points[3], CPoint(5000, 1000));
  EXPECT_EQ(wider.m_points[5], CPoint(5000, 2000));
  EXPECT_EQ(wider.m_points[1], start[1]);
  EXPECT_EQ(wider.m_nWidth, 50);

  // A corner of a horizontal window scales it about its centre, square to its direction.
  CDrawAsu h = MakeWindow(0);
  h.MoveHandleTo(5, CPoint(6000, 2500));
  EXPECT_EQ(h.m_points[0], start[0]);
  EXPECT_EQ(h.m_points[1].y, h.m_points[3].y);
  EXPECT_EQ(h.m_points[1].x, h.m_points[7].x);
  EXPECT_GT(h.m_nWidth, 40);
  EXPECT_EQ(h.m_nAngle, 0);
  // At an angle the same drag turns it too.
  CDrawAsu a = MakeWindow(2);
  a.MoveHandleTo(5, CPoint(6000, 2500));
  EXPECT_NE(a.m_points[1].y, a.m_points[3].y);
  EXPECT_NE(a.m_nAngle, 0);
}

TEST(RavletAsuWindow, AnEmptyTextCountsAsOneCharacter) {
  CDrawAsu w = MakeWindow(0);
  w.m_strName.Empty();
  w.m_strInitText.Empty();
  int h = 0, cw = 0;
  w.FontSize(1.0, 1024, h, cw);
  EXPECT_EQ(h, int(10 * 4.5));
  EXPECT_EQ(cw, int(40 * 3.33));
  EXPECT_EQ(w.CharWidth(), 40);
  // The fixed sizes with an empty text: no division by zero, the width becomes 0 characters wide
  // only through the stretch, and the height follows.
  w.ApplyFixedSettings(20, 10, "???");
  EXPECT_EQ(w.m_nHeight, 20);
  EXPECT_EQ(w.m_nWidth, 30);
  EXPECT_EQ(w.m_strName, "???");
}

}  // namespace
