// Corner arithmetic of the node figures, checked as numbers, and a figure drawn for its pixels.
#include <gtest/gtest.h>

#include "jentrup/Figures.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"

namespace {

// Checks the corner calculations of the node figures against results worked out by hand, then
// paints two figures into an image and samples single pixels. The calculation tests need no window
// or device; the drawing test starts the user interface support first.
TEST(Figures, HexagonOfACircleFigureCutsTowardZero) {
  POINT p[8];
  ASSERT_EQ(jentrup_figures::CirclePolygon(7, 100, 100, 10, p), 6);
  // The fraction is cut after the centre is added: 100 + 8.66 gives 108 and 100 - 8.66 gives 91,
  // so the left side lies 9 from the centre and the right side 8.
  const POINT want[6] = {{100, 90}, {108, 95}, {108, 105}, {100, 110}, {91, 105}, {91, 95}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(p[i].x, want[i].x) << i;
    EXPECT_EQ(p[i].y, want[i].y) << i;
  }
  EXPECT_EQ(jentrup_figures::CirclePolygon(6, 0, 0, 10, p), 8);
  EXPECT_EQ(p[1].x, 7);
  EXPECT_EQ(p[7].y, -7);
}

TEST(Figures, ParallelogramShrinksTowardTheMiddleOfItsDiagonal) {
  double pts[7] = {0, 0, 0, 10, 20, 0, 0.5};
  POINT outer[3], inner[3];
  jentrup_figures::ParalCorners(pts, outer, inner);
  EXPECT_EQ(outer[2].x, 20);
  // The middle of the diagonal from (0,10) to (20,0) is (10,5); halfway to it, corner (0,0)
  // becomes (5,2.5), cut to (5,2).
  const POINT want[3] = {{5, 2}, {5, 7}, {15, 2}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(inner[i].x, want[i].x) << i;
    EXPECT_EQ(inner[i].y, want[i].y) << i;
  }
}

TEST(Figures, PlugBarIsPerpendicularThroughTheEnd) {
  double pts[5] = {10, 10, 10, 0, 4};
  double ax, ay, bx, by;
  ASSERT_TRUE(jentrup_figures::PlugBar(pts, ax, ay, bx, by));
  EXPECT_DOUBLE_EQ(ax, 6);
  EXPECT_DOUBLE_EQ(ay, 10);
  EXPECT_DOUBLE_EQ(bx, 14);
  EXPECT_DOUBLE_EQ(by, 10);
  // Both points coincide, so there is no direction to be perpendicular to.
  double none[5] = {3, 3, 3, 3, 4};
  EXPECT_FALSE(jentrup_figures::PlugBar(none, ax, ay, bx, by));
}

TEST(Figures, FilledFiguresPaintTheirInside) {
  ulm::testing::EnsureUiApp();
  CImageDC dc(60, 40);
  double square[3] = {10, 10, 3};
  Point(square, RGB(0, 0, 0), RGB(0, 0, 255), 1, &dc);
  EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(15, 10), RGB(255, 255, 255));
  double circle[4] = {40, 20, 0.5, 12};
  Circle(circle, RGB(0, 0, 0), RGB(255, 0, 0), 3, &dc);
  EXPECT_EQ(dc.GetPixel(40 + 8, 20), RGB(255, 0, 0));  // between the rings
  EXPECT_EQ(dc.GetPixel(40 - 6, 20), RGB(0, 0, 0));    // the inner ring
}

}  // namespace
