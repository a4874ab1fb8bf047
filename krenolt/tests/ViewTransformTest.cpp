// The map view's coordinate transforms over random scales, origins and scroll positions: each
// against its formula (truncation toward zero, the +0.5 of client rectangles), round trips within
// a pixel, rectangle forms normalised, and a derived view's overrides used by the rectangle forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "krenolt/KrenoltView.h"

namespace {

struct ViewSetup {
  double S, X0, Y0;
  int H, sx, sy;
};

// Scales from a pixel per 100 m to 100 pixels per metre, origins on either side of 0, scroll positions
// before the start of the extent and far beyond 32767.
ViewSetup RandomSetup(std::mt19937& rng) {
  // The logical extent covers at most 1000 km, so thousandths of a map unit stay within an int.
  std::uniform_real_distribution<double> logScale(-2.0, 2.0), origin(-500000.0, 500000.0);
  const double S = std::pow(10.0, logScale(rng));
  const int extent = int(std::min(3000000.0, S * 1000000.0));
  std::uniform_int_distribution<int> height(1, std::max(1, extent)), scroll(-5000, extent);
  return {S, std::floor(origin(rng)), std::floor(origin(rng)), height(rng), scroll(rng), scroll(rng)};
}

void Apply(CKrenoltView& v, const ViewSetup& s) {
  v.m_scale = s.S;
  v.m_originX = s.X0;
  v.m_originY = s.Y0;
  v.m_logicalHeight = s.H;
  v.m_scrollX = s.sx;
  v.m_scrollY = s.sy;
}

TEST(ViewTransforms, EachFollowsItsFormulaAndRoundTripsWithinAPixel) {
  std::mt19937 rng(20261215);
  std::uniform_int_distribution<int> client(-2000, 4000);
  CKrenoltView v;
  for (int round = 0; round < 3000; ++round) {
    const ViewSetup s = RandomSetup(rng);
    Apply(v, s);
    const int cx = client(rng), cy = client(rng);
    SCOPED_TRACE(testing::Message() << "S " << s.S << " X0 " << s.X0 << " Y0 " << s.Y0 << " H " << s.H << " scroll "
                                    << s.sx << "," << s.sy << " client " << cx << "," << cy);
    const double wx = v.ClientToWorldX(cx), wy = v.ClientToWorldY(cy);
    ASSERT_DOUBLE_EQ(wx, (s.sx + cx) / s.S + s.X0);
    ASSERT_DOUBLE_EQ(wy, (double(s.H) - s.sy - cy) / s.S + s.Y0);
    // Truncation toward zero, also for points left of or below the origin.
    ASSERT_EQ(v.WorldToLogicalX(wx), int(std::trunc(s.S * (wx - s.X0))));
    ASSERT_EQ(v.WorldToLogicalY(wy), int(std::trunc(s.S * (wy - s.Y0))));
    ASSERT_LE(std::abs(v.WorldToClientX(wx) - cx), 1);
    ASSERT_LE(std::abs(v.WorldToClientY(wy) - cy), 1);
    // Client and logical points convert exactly both ways.
    const CPoint lp = v.ClientToLogical(CPoint(cx, cy));
    ASSERT_EQ(lp, CPoint(cx + s.sx, s.H - cy - s.sy));
    ASSERT_EQ(v.LogicalToClient(lp), CPoint(cx, cy));
    // Logical to thousandths: truncated without the half.
    int mx = lp.x, my = lp.y;
    v.LogicalToWorldMilliX(mx);
    v.LogicalToWorldMilliY(my);
    ASSERT_EQ(mx, int(std::trunc((lp.x / s.S + s.X0) * 1000)));
    ASSERT_EQ(my, int(std::trunc((lp.y / s.S + s.Y0) * 1000)));
  }
}

TEST(ViewTransforms, RectangleFormsComeOutNormalisedWithTheHalfWhereItBelongs) {
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> client(-1000, 3000), size(0, 800);
  CKrenoltView v;
  for (int round = 0; round < 2000; ++round) {
    const ViewSetup s = RandomSetup(rng);
    Apply(v, s);
    const int l = client(rng), t = client(rng);
    SCOPED_TRACE(testing::Message() << "S " << s.S << " X0 " << s.X0 << " Y0 " << s.Y0 << " H " << s.H << " scroll "
                                    << s.sx << "," << s.sy << " at " << l << "," << t);
    const CRect c(l, t, l + size(rng), t + size(rng));
    CRect m = c;
    v.ClientRectToWorldMilli(m);
    // The world y of the client's bottom edge becomes the top: still top <= bottom.
    ASSERT_EQ(m.left, int(std::trunc(v.ClientToWorldX(c.left) * 1000 + 0.5)));
    ASSERT_EQ(m.top, int(std::trunc(v.ClientToWorldY(c.bottom) * 1000 + 0.5)));
    ASSERT_EQ(m.bottom, int(std::trunc(v.ClientToWorldY(c.top) * 1000 + 0.5)));
    ASSERT_LE(m.left, m.right);
    ASSERT_LE(m.top, m.bottom);
    // And back to the client within a pixel on each edge.
    CRect back = m;
    v.WorldMilliRectToClient(back);
    ASSERT_LE(back.left, back.right);
    ASSERT_LE(back.top, back.bottom);
    ASSERT_LE(std::abs(back.left - c.left), 1);
    ASSERT_LE(std::abs(back.right - c.right), 1);
    ASSERT_LE(std::abs(back.top - c.top), 1);
    ASSERT_LE(std::abs(back.bottom - c.bottom), 1);
    CRect logical = m;
    v.WorldMilliRectToLogical(logical);
    ASSERT_LE(logical.left, logical.right);
    ASSERT_LE(logical.top, logical.bottom);
  }
}

// A view that shifts its logical x and reads thousandths doubled, as a derived view replaces the
// transforms.
class ShiftedView : public CKrenoltView {
 public:
  int WorldToLogicalX(double x) override { return CKrenoltView::WorldToLogicalX(x) + 7; }
  int LogicalToWorldMilliY(int& v) override {
    v *= 2;
    return v;
  }
};

TEST(ViewTransforms, TheRectangleFormsGoThroughADerivedViewsOverrides) {
  ShiftedView v;
  Apply(v, {1.0, 0, 0, 1000, 0, 0});
  CRect r(10000, 20000, 30000, 40000);
  v.WorldMilliRectToLogical(r);
  EXPECT_EQ(r, CRect(17, 20, 37, 40));
  r = CRect(10000, 20000, 30000, 40000);
  v.WorldMilliRectToClient(r);
  EXPECT_EQ(r.left, 17);
  r = CRect(1, 2, 3, 4);
  v.LogicalRectToWorldMilli(r);
  EXPECT_EQ(r, CRect(1000, 4, 3000, 8));
}

}  // namespace
