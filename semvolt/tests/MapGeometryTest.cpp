// Map geometry without a database: square filters, figure sizes, the squares a segment covers
// (against an exact brute-force cover), outline codings, level records and the opening state.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>

#include "semvolt/DrawTypes.h"
#include "semvolt/GrafGeom.h"
#include "semvolt/Grafstr.h"
#include "semvolt/MapTables.h"
#include "semvolt/ScrQuery.h"

TEST(SquareFilter, PlainTextAndAggregatedForms) {
  // Left and right are both 3, so the column condition shrinks to an equality, while the rows keep
  // a range from 7 to 9.
  RECT r{3, 7, 3, 9};
  EXPECT_EQ(GetSQFilter(&r, false, false), "SQX=3 AND SQY>=7 AND SQY<=9");
  EXPECT_EQ(GetSQFilter(&r, true, false), "trim(SQX)='3' AND trim(SQY)>='7' AND trim(SQY)<='9'");
  // The aggregated form tests whether a group's extent overlaps the rectangle, so it keeps both
  // bounds even for a single column. A group with squares only in columns 2 and 4 passes the
  // column part for 3.
  EXPECT_EQ(GetSQFilter(&r, false, true), "Max(SQX)>=3 AND Min(SQX)<=3 AND Max(SQY)>=7 AND Min(SQY)<=9");
  // Bounds beyond the signed 16-bit range are clamped to -32768 and 32767 before they go into the
  // text.
  RECT wide{-40000, 0, 40000, 0};
  EXPECT_EQ(GetSQFilter(&wide, false, false), "SQX>=-32768 AND SQX<=32767 AND SQY=0");
}

namespace {
grafgeom::Figure Fig(int kind, std::vector<double> x, std::vector<double> y) {
  grafgeom::Figure f;
  f.kind = kind;
  f.x = std::move(x);
  f.y = std::move(y);
  return f;
}
}  // namespace

// CalcSize returns 0 when it could work out the figure, 1 for a point count the kind does not
// allow, and 2 for a figure without extent.
TEST(FigureSize, LinesContoursLabelsAndBadPointCounts) {
  // The size of an open line is its length, 10 + 10. Its centre stays on the line, here at the
  // corner halfway along, not in the middle of the bounding box at (5,5).
  auto open = Fig(1, {0, 10, 10}, {0, 0, 10});
  ASSERT_EQ(grafgeom::CalcSize(open), 0);
  EXPECT_DOUBLE_EQ(open.size, 20);
  EXPECT_DOUBLE_EQ(open.cx, 10);
  EXPECT_DOUBLE_EQ(open.cy, 0);

  auto square = Fig(15, {0, 10, 10, 0, 0}, {0, 0, 10, 10, 0});
  square.closed = true;
  ASSERT_EQ(grafgeom::CalcSize(square), 0);
  EXPECT_DOUBLE_EQ(square.cx, 5);
  EXPECT_DOUBLE_EQ(square.cy, 5);
  // For a contour the size is twice the distance from the centre to a corner: sqrt(25 + 25)
  // doubled, about 14.14.
  EXPECT_DOUBLE_EQ(square.size, 2 * std::sqrt(50.0));

  auto label = Fig(5, {0, 3, -1}, {0, 0, 0});
  label.nameLength = 3;
  ASSERT_EQ(grafgeom::CalcSize(label), 0);
  // CalcSize changes the figure it is given: the third x goes in as -1 and comes back as 1.5, the
  // same value as the size.
  EXPECT_DOUBLE_EQ(label.x[2], 1.5);
  EXPECT_DOUBLE_EQ(label.size, 1.5);
  ASSERT_EQ(label.fx.size(), 4u);
  EXPECT_DOUBLE_EQ(label.fy[2], 1.5);  // the corner above the end of the base line

  auto node = Fig(3, {100}, {200});
  node.nodeForm = 6;
  // A node has one point only, so its extent comes from the half-width: 2 * 5 = 10, with four
  // outline points built around it.
  node.half = 5;
  ASSERT_EQ(grafgeom::CalcSize(node), 0);
  EXPECT_DOUBLE_EQ(node.size, 10);
  EXPECT_EQ(node.fx.size(), 4u);

  auto edgeTooMany = Fig(4, {0, 1, 2}, {0, 0, 0});
  EXPECT_EQ(grafgeom::CalcSize(edgeTooMany), 1);
  auto iconTwo = Fig(7, {0, 0}, {0, 0});
  EXPECT_EQ(grafgeom::CalcSize(iconTwo), 1);
  // Two points are a valid count for a line, but they coincide, so the length is zero and the
  // result is 2 instead of 1.
  auto point = Fig(1, {5, 5}, {5, 5});
  EXPECT_EQ(grafgeom::CalcSize(point), 2);
}

TEST(FigureSize, WriterAreaOfAClosedOutline) {
  // Without a database the writer reports state -1, yet its area calculation still works, because
  // it needs only m_x and m_y.
  Cgrafstr g(nullptr, "", 0, nullptr);
  EXPECT_EQ(g.m_nState, -1);
  for (double v : {0.0, 10.0, 10.0, 0.0, 0.0}) g.m_x.Add(v);
  for (double v : {0.0, 0.0, 10.0, 10.0, 0.0}) g.m_y.Add(v);
  EXPECT_DOUBLE_EQ(g.GetSquare(), 100);
  // The last point becomes (1,0) and no longer equals the first, so the outline counts as open and
  // has no area.
  g.m_x[4] = 1;  // not closed
  EXPECT_DOUBLE_EQ(g.GetSquare(), 0);
}

namespace {
// Exact test: does the segment (integer thousandths) meet the closed square [x0,x1]x[y0,y1]?
bool Meets(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  auto inside = [&](int64_t x, int64_t y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
  // This check must come first: a segment lying wholly within the square crosses none of its
  // sides, and the side tests below would miss it.
  if (inside(ax, ay) || inside(bx, by)) return true;
  auto cross = [](int64_t ox, int64_t oy, int64_t px, int64_t py, int64_t qx, int64_t qy) {
    // Only the sign is needed, and it must be exact. The 128-bit products cannot overflow for
    // differences that fit in 64 bits.
    __int128 v = __int128(px - ox) * (qy - oy) - __int128(py - oy) * (qx - ox);
    return v > 0 ? 1 : v < 0 ? -1 : 0;
  };
  // This is only a bounding-box check, so it means "on the segment" only for a point already known
  // to be collinear, which is why each use is paired with a zero cross product.
  auto onSeg = [](int64_t ox, int64_t oy, int64_t px, int64_t py, int64_t qx, int64_t qy) {
    return std::min(ox, px) <= qx && qx <= std::max(ox, px) && std::min(oy, py) <= qy && qy <= std::max(oy, py);
  };
  auto hit = [&](int64_t cx, int64_t cy, int64_t dx, int64_t dy) {
    int d1 = cross(cx, cy, dx, dy, ax, ay), d2 = cross(cx, cy, dx, dy, bx, by);
    int d3 = cross(ax, ay, bx, by, cx, cy), d4 = cross(ax, ay, bx, by, dx, dy);
    // Strictly opposite signs on both sides mean a true crossing. Touching ends and collinear
    // overlaps give a zero and are left to the next test.
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    return (d1 == 0 && onSeg(cx, cy, dx, dy, ax, ay)) || (d2 == 0 && onSeg(cx, cy, dx, dy, bx, by)) ||
           (d3 == 0 && onSeg(ax, ay, bx, by, cx, cy)) || (d4 == 0 && onSeg(ax, ay, bx, by, dx, dy));
  };
  return hit(x0, y0, x1, y0) || hit(x1, y0, x1, y1) || hit(x1, y1, x0, y1) || hit(x0, y1, x0, y0);
}
}  // namespace

TEST(SquareCover, SegmentsCoverExactlyTheSquaresTheyMeet) {
  // Endpoints off the square borders, crossings anywhere (also through square corners).
  std::mt19937 rng(7);
  const int size = 250;
  // The generator has a fixed seed, so every run draws the same segments and a failing round can
  // be repeated.
  for (int round = 0; round < 3000; ++round) {
    int64_t p[4];
    for (int64_t& v : p) {
      // Values run from 1 to 2000000 and are drawn again on a multiple of 250000, so each endpoint
      // belongs to exactly one square.
      do v = int64_t(rng() % 2000000) + 1;
      while (v % (size * 1000) == 0);
    }
    if (round % 5 == 0) {  // through a square corner
      int64_t cx = int64_t(1 + rng() % 6) * size * 1000, cy = int64_t(1 + rng() % 6) * size * 1000;
      // The second end mirrors the first through the corner, which becomes the midpoint: with the
      // corner at 500000, 300000 goes to 700000.
      p[2] = 2 * cx - p[0];
      p[3] = 2 * cy - p[1];
      // Mirroring can leave the tested area, for example 600000 through 250000 gives -100000; such
      // rounds are skipped.
      if (p[2] <= 0 || p[3] <= 0 || p[2] % (size * 1000) == 0 || p[3] % (size * 1000) == 0) continue;
    }
    grafgeom::Cover c(size, size, 1000.0);
    c.AddLine(p[0] / 1000.0, p[1] / 1000.0, p[2] / 1000.0, p[3] / 1000.0);
    std::set<std::pair<int, int>> got, want;
    for (size_t i = 0; i < c.sx.size(); ++i) got.insert({c.sx[i], c.sy[i]});
    EXPECT_EQ(got.size(), c.sx.size()) << "no square twice";
    // Mirrored ends stay below 3000000, that is square 11, so indexes 0 to 16 hold every square
    // that can be met. The squares are closed, so a segment through a corner is expected in all
    // four around it.
    for (int i = 0; i <= 16; ++i)
      for (int j = 0; j <= 16; ++j)
        if (Meets(p[0], p[1], p[2], p[3], int64_t(i) * size * 1000, int64_t(j) * size * 1000,
                  int64_t(i + 1) * size * 1000, int64_t(j + 1) * size * 1000))
          want.insert({i, j});
    ASSERT_EQ(got, want) << p[0] << "," << p[1] << " - " << p[2] << "," << p[3];
  }
}

TEST(SquareCover, ShortSegments) {
  grafgeom::Cover inside(250, 250, 1000);
  inside.AddLine(10, 10, 20, 30);
  EXPECT_EQ(inside.sx.size(), 1u);
  grafgeom::Cover neighbour(250, 250, 1000);
  // The line passes x = 250 once and stays in row 0. The vectors are compared directly, so the
  // order from the start point counts too.
  neighbour.AddLine(10, 10, 260, 20);
  EXPECT_EQ(neighbour.sx, (std::vector<int>{0, 1}));
  EXPECT_EQ(neighbour.sy, (std::vector<int>{0, 0}));
}

TEST(OutlineCoding, TextAndBytes) {
  CArray<CPoint, CPoint&> pts;
  pts.SetSize(3);
  // A semicolon separates x from y and a space separates points; the scale turns 1.500 into 1500.
  EXPECT_EQ(DivXY(1000.0, "1.500;-2.250 3;4 bad 7;8", 3, &pts, false, 1, 3), 3);
  EXPECT_EQ(pts[0], CPoint(1500, -2250));
  EXPECT_EQ(pts[1], CPoint(3000, 4000));
  CByteArray bytes;
  // Each coordinate is stored as four bytes, lowest first: -1500 becomes 24 FA FF FF in
  // hexadecimal. One point thus takes eight bytes.
  const int32_t v[2] = {-1500, 2000};
  for (int32_t x : v)
    for (int k = 0; k < 4; ++k) bytes.Add(BYTE(uint32_t(x) >> (8 * k)));
  CArray<CPoint, CPoint&> one;
  one.SetSize(1);
  EXPECT_EQ(DivXYB(1000.0, bytes, 1, &one, false, 1, 3), 1);
  EXPECT_EQ(one[0], CPoint(-1500, 2000));
  EXPECT_EQ(DivXYB(1000.0, bytes, 2, &one, false, 1, 3), 0);  // the bytes of one point only
}

TEST(LevelRecords, RangesTplevKeysAndAlternativeScale) {
  LEVELS own;
  own.LEVMN = 3;
  own.LEVMX = 5;
  own.InitLev(nullptr);
  EXPECT_EQ(own.levels, (std::vector<int>{3, 4, 5}));
  // A reversed range yields no levels, but GetMinLevel still answers with LEVMN.
  own.LEVMN = 5;
  own.LEVMX = 3;
  own.InitLev(nullptr);
  EXPECT_EQ(own.GetNumLevels(), 0);
  EXPECT_EQ(own.GetMinLevel(), 5);
  LEVELS byTable;
  byTable.tplev = 1;
  byTable.InitLev(nullptr);
  EXPECT_EQ(byTable.GetMinLevel(), -1);
  EXPECT_EQ(byTable.GetMaxLevel(), -1);
  LEVELS k;
  k.CN = 12;
  k.VIDOBJ = 3;
  k.TYPE = 7;
  EXPECT_EQ(k.GetKey(), 70312);
  k.alterA = 2;
  k.alterB = 0.5;
  EXPECT_TRUE(k.CalcIsAlterMash());
  // With these values the result is (6 + 4) / 4 = 2.5; a record without the alternative scale
  // returns its first argument unchanged, as checked below.
  EXPECT_DOUBLE_EQ(k.ApplyAlterMash(3, 4, 2), (3 * 4 * 0.5 + 4) / 4);
  LEVELS off;
  EXPECT_FALSE(off.CalcIsAlterMash());
  EXPECT_DOUBLE_EQ(off.ApplyAlterMash(3, 4, 2), 3);
  // The text key is built without CN, which is 12 here.
  EXPECT_EQ(k.GetAlterMashKey(1), "V3_T7_A1");
}

TEST(LevelRecords, LookupByKeyAndLowestType) {
  ListLevels list;
  LEVELS a, b;
  a.CN = 1;
  a.VIDOBJ = 0;
  a.TYPE = 5;
  b = a;
  b.TYPE = 2;
  list.AddTail(&a);
  list.AddTail(&b);
  LEVELS* found = nullptr;
  // Type -1 accepts any type and picks the lowest, so b with type 2 wins over a with type 5
  // although it was added later.
  ASSERT_TRUE(list.Lookup2(1, 0, -1, found));
  EXPECT_EQ(found, &b);
  EXPECT_FALSE(list.Lookup2(1, 0, 3, found));
  // The list keeps pointers to the local records, which are destroyed before it because they are
  // declared after it, so it is emptied while they still exist.
  list.RemoveAll();
}

// City bases numbered 100 and above: the records of another base and kind whose level key
// (TYPE × 10000 + VIDOBJ × 100 + CN) is the same number stay apart.
TEST(LevelRecords, LookupKeepsBasesAndKindsOfOneKeyNumberApart) {
  ListLevels list;
  LEVELS branch103, line3;
  branch103.CN = 103;
  branch103.VIDOBJ = 0;
  branch103.TYPE = 5;
  line3.CN = 3;
  line3.VIDOBJ = 1;
  line3.TYPE = 5;
  // Both keys come to 50103: 50000 + 0 + 103 and 50000 + 100 + 3. A lookup that compared only this
  // number could return the wrong record.
  ASSERT_EQ(branch103.GetKey(), line3.GetKey());
  list.AddTail(&branch103);
  list.AddTail(&line3);
  LEVELS* found = nullptr;
  ASSERT_TRUE(list.Lookup2(103, 0, 5, found));
  EXPECT_EQ(found, &branch103);
  ASSERT_TRUE(list.Lookup2(3, 1, 5, found));
  EXPECT_EQ(found, &line3);
  list.RemoveAll();
}

TEST(OpeningState, ByCounts) {
  // The result is 1 when all are open, 2 when only some are, and 0 for none, for a count above the
  // total and for a total of zero.
  EXPECT_EQ(propen(3, 3), 1);
  EXPECT_EQ(propen(1, 3), 2);
  EXPECT_EQ(propen(0, 3), 0);
  EXPECT_EQ(propen(5, 3), 0);
  EXPECT_EQ(propen(1, 0), 0);
}

TEST(ObjectKinds, Predicates) {
  for (int k = 0; k < 17; ++k) {
    EXPECT_EQ(IsVidobjText(k), k == 2 || k == 5 || k == 6 || (k >= 8 && k <= 12)) << k;
    EXPECT_EQ(IsVidobjDelImage(k), k != 1 && k != 15) << k;
  }
  EXPECT_EQ(GetVidobjName(7), 8);
  EXPECT_EQ(VidobjCharOf(12), 15);
}
