/*
 * Checks rectangle and point arithmetic with half-open rectangles, where the left and top edges
 * belong to the rectangle and the right and bottom ones do not.
 */
#include <gtest/gtest.h>

#include "core/Geometry.h"

TEST(Geometry, RectOperations) {
  CRect a(0, 0, 10, 10), b(5, 5, 20, 15);
  CRect i = a & b;
  EXPECT_EQ(i, CRect(5, 5, 10, 10));
  EXPECT_EQ(a | b, CRect(0, 0, 20, 15));
  CRect none;
  EXPECT_FALSE(none.IntersectRect(CRect(0, 0, 1, 1), CRect(2, 2, 3, 3)));
  EXPECT_TRUE(none.IsRectNull());
  EXPECT_TRUE(a.PtInRect(CPoint(0, 0)));
  EXPECT_FALSE(a.PtInRect(CPoint(10, 5)));
  CRect n(10, 10, 0, 0);
  n.NormalizeRect();
  EXPECT_EQ(n, CRect(0, 0, 10, 10));
  // Each side moves outwards, so the width grows by 2 * 2 to 14 and the height by 2 * 3 to 16,
  // while the centre stays in place.
  a.InflateRect(2, 3);
  EXPECT_EQ(a.Width(), 14);
  EXPECT_EQ(a.Height(), 16);
  EXPECT_EQ(a.CenterPoint(), CPoint(5, 5));
  EXPECT_EQ(CPoint(3, 4) - CPoint(1, 1), CSize(2, 3));
}
