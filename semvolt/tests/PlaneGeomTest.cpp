// Plane geometry: crossings, outlines, clipping, circles and squaring of outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "semvolt/PlaneGeom.h"

TEST(PlaneGeomTest, SegmentCrossings) {
  struct Case {
    double c[8];
    int result;
    double x, y;
  } cases[] = {
      {{0, 0, 2, 2, 0, 2, 2, 0}, 0, 1, 1},
      {{0, 0, 1, 1, 2, 0, 3, -1}, 1, 1, 1},
      {{0, 0, 4, 0, 1, -1, 1, 3}, 0, 1, 0},       // a vertical segment across a horizontal one
      {{1, -1, 1, 3, 0, 0, 4, 0}, 0, 1, 0},       // the same the other way round
      {{0, 0, 1, 1, 1 + 5e-9, 1 + 5e-9, 3, 0}, 0, 1 + 5e-9, 1 + 5e-9},  // misses an end by less than 1e-8
      {{0, 0, 1, 1, 1.5, 1.5, 3, 0}, 1, 1.5, 1.5},
  };
  for (const Case& k : cases) {
    double x = -99, y = -99;
    const double* c = k.c;
    EXPECT_EQ(crosline(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], &x, &y), k.result) << c[0] << c[4];
    EXPECT_NEAR(x, k.x, 1e-9);
    EXPECT_NEAR(y, k.y, 1e-9);
  }
  double x = -99, y = -99;
  EXPECT_EQ(crosline(0, 0, 0, 1, 2, 0, 2, 1, &x, &y), 2);
  EXPECT_EQ(crosline(0, 0, 1, 1, 0, 1, 1, 2, &x, &y), 2);
  EXPECT_EQ(x, -99);
  EXPECT_EQ(y, -99);
}

TEST(PlaneGeomTest, SegmentsClippedByARectangle) {
  double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  EXPECT_EQ(IntersRectSeg(0, 10, 10, 0, 5, 5, 15, 5, &x1, &y1, &x2, &y2), 2);
  EXPECT_DOUBLE_EQ(x1, 10);
  EXPECT_DOUBLE_EQ(y1, 5);
  EXPECT_DOUBLE_EQ(x2, 5);
  EXPECT_DOUBLE_EQ(y2, 5);
  EXPECT_EQ(IntersRectSeg(0, 10, 10, 0, 2, 3, 4, 6, &x1, &y1, &x2, &y2), 2);
  EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({2, 3, 4, 6}));
  EXPECT_EQ(IntersRectSeg(0, 10, 10, 0, 12, 3, 14, 6, &x1, &y1, &x2, &y2), 0);
  // Through the whole rectangle: both crossings, null outputs skipped.
  EXPECT_EQ(IntersRectSeg(0, 10, 10, 0, -5, 4, 15, 4, nullptr, nullptr, &x2, &y2), 2);
  EXPECT_DOUBLE_EQ(x2, 10);
}

// A segment of zero length is a point: it crosses another segment only where it lies on it.
TEST(PlaneGeomTest, ASegmentOfZeroLengthCrossesOnlyWhereItLies) {
  struct Case {
    double c[8];
    int result;
  } cases[] = {
      {{1, 5, 1, 5, 0, 0, 2, 0}, 1},  // a point above a horizontal segment
      {{0, 0, 2, 0, 1, 5, 1, 5}, 1},  // the same the other way round
      {{1, 5, 1, 5, 0, 0, 2, 2}, 1},  // a point off a slanted segment
      {{1, 1, 1, 1, 0, 0, 2, 2}, 0},  // a point on it
      {{0, 0, 2, 0, 1, 0, 1, 0}, 0},  // a point on a horizontal segment
  };
  for (const Case& k : cases) {
    double x = -99, y = -99;
    const double* c = k.c;
    EXPECT_EQ(crosline(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], &x, &y), k.result)
        << c[0] << "," << c[1] << " " << c[4] << "," << c[5];
  }
}

// A segment that meets the outline at a corner crosses two sides in one point: that is one
// crossing, and the part inside runs from the corner to the end inside.
TEST(PlaneGeomTest, ACornerIsOneCrossingAndAPointIsNoSegmentThroughTheRectangle) {
  double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  EXPECT_EQ(IntersRectSeg(0, 10, 10, 0, -5, -5, 5, 5, &x1, &y1, &x2, &y2), 2);
  EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({0, 0, 5, 5}));
  // Leaving the rectangle through a corner and going on outside: one crossing, the end outside.
  x1 = y1 = x2 = y2 = -1;
  EXPECT_EQ(IntersRectSeg(0, 10, 10, 0, 15, 20, 5, 0, &x1, &y1, &x2, &y2), 2);
  EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({10, 10, 5, 0}));
  // A diagonal through two opposite corners is the diagonal.
  EXPECT_EQ(IntersRectSeg(0, 10, 10, 0, -5, -5, 15, 15, &x1, &y1, &x2, &y2), 2);
  EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({0, 0, 10, 10}));
  // A segment of zero length below the rectangle is outside; one inside is itself.
  EXPECT_EQ(IntersRectSeg(0, 10, 10, 0, 5, -20, 5, -20, &x1, &y1, &x2, &y2), 0);
  EXPECT_EQ(IntersRectSeg(0, 10, 10, 0, 5, 5, 5, 5, &x1, &y1, &x2, &y2), 2);
  EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({5, 5, 5, 5}));
}

TEST(PlaneGeomTest, CircleThroughThreePoints) {
  double cx = -1, cy = -1, r = -1;
  GetCircle(CPoint(0, 0), CPoint(2, 0), CPoint(0, 2), &cx, &cy, &r);
  EXPECT_DOUBLE_EQ(cx, 1);
  EXPECT_DOUBLE_EQ(cy, 1);
  EXPECT_DOUBLE_EQ(r, std::sqrt(2.0));
  GetCircle(CPoint(-3, 1), CPoint(5, 7), CPoint(9, -1), &cx, &cy, &r);
  for (CPoint p : {CPoint(-3, 1), CPoint(5, 7), CPoint(9, -1)}) EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), r, 1e-9);
  double untouched[3] = {-7, -7, -7};
  GetCircle(CPoint(0, 0), CPoint(1, 1), CPoint(3, 3), &untouched[0], &untouched[1], &untouched[2]);
  GetCircle(CPoint(0, 5), CPoint(1, 5), CPoint(3, 5), &untouched[0], &untouched[1], &untouched[2]);
  EXPECT_EQ(untouched[0] + untouched[1] + untouched[2], -21);
}

TEST(PlaneGeomTest, LinesFromTheCentreLeaveOutlines) {
  CPoint out;
  // Square 0..10: from its centre towards (20, 5) the line leaves through the right side.
  EXPECT_EQ(CPchfpar(CPoint(0, 0), CPoint(10, 0), CPoint(0, 10), CPoint(20, 5), &out), 1);
  EXPECT_EQ(out, CPoint(10, 5));
  // A point inside: the nearest side line.
  EXPECT_EQ(CPchfpar(CPoint(0, 0), CPoint(10, 0), CPoint(0, 10), CPoint(8, 5), &out), 2);
  EXPECT_EQ(out, CPoint(10, 5));
  EXPECT_EQ(CPchfthr(CPoint(0, 0), CPoint(12, 0), CPoint(0, 12), CPoint(3, -10), &out), 1);
  EXPECT_EQ(out.y, 0);
}

// A point inside an outline whose first side is parallel to the line from the centre: the nearest
// side line is found however far it lies (outlines are in thousandths of a map unit), never the
// origin.
TEST(PlaneGeomTest, AParallelFirstSideLeavesTheNearestSideLineToBeFound) {
  CPoint out(-1, -1);
  EXPECT_EQ(CPchfpar(CPoint(0, 0), CPoint(10000, 0), CPoint(0, 4000), CPoint(8000, 2000), &out), 2);
  EXPECT_EQ(out, CPoint(10000, 2000));
  out = CPoint(-1, -1);
  EXPECT_EQ(CPchfthr(CPoint(0, 0), CPoint(12000, 0), CPoint(6000, 9000), CPoint(7000, 4500), &out), 2);
  EXPECT_EQ(out, CPoint(9000, 4500));
}

TEST(PlaneGeomTest, ProjectionOntoTheNearestSide) {
  CPoint out;
  // Unit square of 10: a point right of the right side projects onto it.
  EXPECT_EQ(ProectPerpPar(1, 0, CPoint(0, 0), CPoint(10, 0), CPoint(0, 10), CPoint(14, 4), out, 1.0), 0);
  EXPECT_EQ(out, CPoint(10, 4));
  // Beyond a corner: clamped onto the corner, or onto the extended side without clamping.
  for (int clamp : {1, 0}) {
    int code = ProectPerpPar(clamp, 1, CPoint(0, 0), CPoint(10, 0), CPoint(0, 10), CPoint(30, -1), out, 1.0);
    EXPECT_TRUE(code == 2 || code == -2) << code;
    if (clamp) {
      EXPECT_EQ(out, CPoint(10, 0));
    } else {
      EXPECT_GT(out.x, 10);
    }
  }
  // The scale divides before and multiplies after.
  EXPECT_EQ(ProectPerpPar(1, 0, CPoint(0, 0), CPoint(1000, 0), CPoint(0, 1000), CPoint(1400, 400), out, 100.0), 0);
  EXPECT_EQ(out, CPoint(1000, 400));
}

TEST(PlaneGeomTest, DirectionPairsAndLocalFrames) {
  double x[2] = {0, 4}, y[2] = {0, 1}, ratio, form;
  perplg(x, y, &ratio, &form);
  EXPECT_DOUBLE_EQ(ratio, -0.25);
  EXPECT_EQ(form, 1);
  double x2[2] = {0, 1}, y2[2] = {0, 4};
  perplg(x2, y2, &ratio, &form);
  EXPECT_DOUBLE_EQ(ratio, -0.25);
  EXPECT_EQ(form, -1);
  // revtur undoes dirtur's frame.
  double xs[3] = {1, 4, 0}, ys[3] = {2, 6, 0};
  double c = 0.6, s = 0.8, p = 0, q = 0, r, t;
  dirtur(xs, ys, 2, &p, &q, c, s, &r, &t);  // even: r replaced by p, t passed on in q
  EXPECT_EQ(r, 0);
  EXPECT_EQ(q, t);
  double r1 = c * (ys[0] - ys[1]) + s * (xs[1] - xs[0]), t1 = s * (ys[0] - ys[1]) - c * (xs[1] - xs[0]);
  revtur(xs, ys, 2, c, s, r1, t1);
  EXPECT_NEAR(xs[2], 4, 1e-12);
  EXPECT_NEAR(ys[2], 6, 1e-12);
  EXPECT_DOUBLE_EQ(hypotpt(POINT{3, 4}), 5);
  EXPECT_DOUBLE_EQ(hypotpt(POINT{1, 1}, POINT{4, 5}), 5);
}

TEST(PlaneGeomTest, SquaringOfOutlines) {
  // A slightly skewed rectangle becomes a rectangle along its longest side.
  std::vector<double> x = {0, 100, 101, 2, 0}, y = {0, 10, 40, 31, 0};
  int n = 5;
  ASSERT_EQ(dirangl(&n, x.data(), y.data(), 3, 0, 0), 0);
  ASSERT_EQ(n, 5);
  EXPECT_EQ(x[4], x[0]);
  EXPECT_EQ(y[4], y[0]);
  double dx0 = x[1] - x[0], dy0 = y[1] - y[0];
  EXPECT_NEAR(dy0 / dx0, 0.1, 1e-9);  // the longest side's direction
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    double ax = x[i + 1] - x[i], ay = y[i + 1] - y[i], bx = x[j + 1] - x[j], by = y[j + 1] - y[j];
    EXPECT_NEAR(ax * bx + ay * by, 0, 1e-6) << "corner " << j;
  }
  // Given a direction: the sides follow it (or its perpendicular).
  std::vector<double> x2 = {0, 50, 51, -1, 0}, y2 = {0, 1, 30, 29, 0};
  n = 5;
  ASSERT_EQ(dirangl(&n, x2.data(), y2.data(), 0, 0, 1), 0);
  EXPECT_NEAR(y2[1] - y2[0], 0, 1e-9);
  EXPECT_NEAR(x2[2] - x2[1], 0, 1e-9);

  // Five sides: refused, outline unchanged; more than 98 points: refused.
  std::vector<double> px = {0, 10, 12, 5, -2, 0}, py = {0, 0, 8, 12, 7, 0};
  auto keepX = px, keepY = py;
  n = 6;
  EXPECT_EQ(dirangl(&n, px.data(), py.data(), 3, 0, 0), -1);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(px, keepX);
  EXPECT_EQ(py, keepY);
  std::vector<double> bx(100), by(100);
  for (int i = 0; i < 100; ++i) {
    bx[i] = 100 * std::cos(i * 2 * M_PI / 99);
    by[i] = 100 * std::sin(i * 2 * M_PI / 99);
  }
  n = 100;
  EXPECT_EQ(dirangl(&n, bx.data(), by.data(), 3, 0, 0), -2);
  // A short side after a long one is thinned away: six points become a rectangle of four sides.
  std::vector<double> tx = {0, 100, 100.2, 101, 0, 0}, ty = {0, 0, 0.1, 40, 40, 0};
  n = 6;
  ASSERT_EQ(dirangl(&n, tx.data(), ty.data(), 3, 0, 0), 0);
  EXPECT_EQ(n, 5);
}
