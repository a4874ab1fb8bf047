// Whether points and objects lie in a graphic space: circles, closed outlines and the three criteria.
#include <gtest/gtest.h>

#include "semvolt/GraphSpace.h"

namespace {

// Points in thousandths, as the map keeps outlines.
CArray<CPoint, CPoint&> Thousandths(std::initializer_list<std::pair<double, double>> pts) {
  CArray<CPoint, CPoint&> out;
  for (auto [x, y] : pts) {
    // The casts cut off any fraction of a thousandth. The whole-number coordinates used below
    // convert exactly, 12 to 12000.
    CPoint p(int(x * 1000), int(y * 1000));
    // The array's argument type is a non-const CPoint&, so the point has to be a named variable; a
    // temporary would not bind to it.
    out.Add(p);
  }
  return out;
}

TEST(GraphSpace, CircleExcludesItsBorderOutlineIncludesIt) {
  // The first point is the centre and the second lies on the circle, so the radius is sqrt(9 + 16)
  // = 5. A point at distance 4.9 is inside, one at exactly 5 is not.
  double cx[] = {0, 3}, cy[] = {0, 4};  // radius 5
  EXPECT_TRUE(IsPtInSpace(true, 2, cx, cy, 4.9, 0));
  EXPECT_FALSE(IsPtInSpace(true, 2, cx, cy, 5, 0));
  EXPECT_FALSE(IsPtInSpace(true, 1, cx, cy, 0, 0)) << "a circle without its second point";
  // A closed diamond: the point level with a vertex, a vertex and an edge point are inside.
  double dx[] = {0, 1, 2, 1, 0}, dy[] = {1, 0, 1, 2, 1};
  // A horizontal line through this point also runs through the vertex (2,1), where two edges meet;
  // counting both as crossings would wrongly put the point outside.
  EXPECT_TRUE(IsPtInSpace(false, 5, dx, dy, 0.5, 1));
  EXPECT_TRUE(IsPtInSpace(false, 5, dx, dy, 2, 1));
  EXPECT_TRUE(IsPtInSpace(false, 5, dx, dy, 1.5, 0.5));
  EXPECT_FALSE(IsPtInSpace(false, 5, dx, dy, 2.01, 1));
  // The point is inside the diamond's bounding box but beyond its edge x + y = 1, since 0.2 + 0.2
  // is only 0.4.
  EXPECT_FALSE(IsPtInSpace(false, 5, dx, dy, 0.2, 0.2));
}

TEST(GraphSpace, CriteriaDecideWhichPointsMustLieInside) {
  // The square (0,0)-(10,10), closed.
  double xs[] = {0, 10, 10, 0, 0}, ys[] = {0, 0, 10, 10, 0};
  // Centres are in thousandths while the square is in whole units; the 1000.0 passed to
  // IsObjInSpace relates the two, so 5000 means 5.
  CPoint in(5000, 5000), out(20000, 5000);
  auto straddling = Thousandths({{2, 2}, {8, 8}, {12, 8}});
  auto within = Thousandths({{2, 2}, {8, 8}});
  auto outside = Thousandths({{12, 2}, {18, 8}});
  CArray<CPoint, CPoint&> empty;
  // In each case below the centre alone would give the opposite answer to the points, so a
  // criterion that looks at the wrong one fails.
  struct Case {
    const char* what;
    int criterion;
    unsigned char kind;
    CPoint centre;
    const CArray<CPoint, CPoint&>* points;
    bool inside;
  } cases[] = {
      {"centre criterion ignores the outline", 1, 0, in, &outside, true},
      {"centre criterion, centre outside", 1, 0, out, &within, false},
      {"all points: one outside", 2, 0, in, &straddling, false},
      {"all points: every one inside", 2, 0, out, &within, true},
      {"all points: a contour", 2, 15, in, &straddling, false},
      {"all points: a line", 2, 1, out, &within, true},
      {"an edge is judged by its centre", 2, 4, in, &outside, true},
      {"a node is judged by its centre", 3, 3, out, &within, false},
      {"any point: one inside", 3, 0, out, &straddling, true},
      {"any point: none inside", 3, 0, in, &outside, false},
      {"all points of an empty outline", 2, 0, out, &empty, true},
      {"any point of an empty outline", 3, 0, in, &empty, false},
      {"an unknown criterion takes all points", 7, 0, in, &straddling, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsObjInSpace(false, c.criterion, 5, xs, ys, c.kind, c.centre, c.points, 1000.0), c.inside) << c.what;
}

}  // namespace
