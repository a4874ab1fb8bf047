// Placement of symbol points and boxes on a device, checked as numbers.
#include <gtest/gtest.h>

#include "ostevan/Elements.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"

namespace {

struct PlaceCase {
  int x, y;
  double scale;
  int angle;
  int ax, ay;
  LONG wantX, wantY;
};

TEST(Placement, OneScaleCutsTowardZeroAndMirrorsAboutTheCentre) {
  const PlaceCase cases[] = {
      {120, 100, 1.5, 0, 0, 0, 30, 0},
      {120, 100, 1.5, 90, 0, 0, 0, 30},  // cos of 90 degrees is a tiny negative: cut to 0
      {100, 100, 3.7, 33, 50, 60, 50, 60},
      {100, 150, -2, 0, 0, 0, 0, 100},  // x = 100 is not mirrored
      {120, 100, -1, 0, 10, 10, -10, 10},
      {150, 130, 0, 45, 7, 8, 7, 8},  // scale 0: every point on the anchor
      {110, 110, 1, 45, 0, 0, 0, 14},
  };
  for (const PlaceCase& c : cases) {
    CPoint p = CElementIE::PlacePoint(nullptr, c.x, c.y, c.scale, c.ax, c.ay, c.angle);
    EXPECT_EQ(p.x, c.wantX) << c.x << "," << c.y << " scale " << c.scale << " angle " << c.angle;
    EXPECT_EQ(p.y, c.wantY) << c.x << "," << c.y << " scale " << c.scale << " angle " << c.angle;
  }
}

TEST(Placement, TwoScalesAddAHalfAndIgnoreTheVerticalSign) {
  // The one-scale form cuts, the two-scale form rounds: they differ by one unit here.
  CPoint one = CElementIE::PlacePoint(nullptr, 103, 100, 1.25, 0, 0, 0);
  CPoint two = CElementIE::PlacePoint(nullptr, 103, 100, 1.25, 1.25, 0, 0, 0);
  EXPECT_EQ(one.x, 3);
  EXPECT_EQ(two.x, 4);
  // A negative vertical scale neither mirrors nor turns the point over.
  CPoint neg = CElementIE::PlacePoint(nullptr, 100, 120, 1.0, -2.0, 0, 0, 0);
  EXPECT_EQ(neg.x, 0);
  EXPECT_EQ(neg.y, 40);
  // ...but the box of such a scale has its top below its bottom.
  CRect box = CElementIE::PlaceBox(nullptr, 80, 90, 120, 110, 1.0, -2.0, 0, 0, 0);
  EXPECT_GT(box.top, box.bottom);
  EXPECT_EQ(box.left, -20);
  EXPECT_EQ(box.right, 20);
}

TEST(Placement, BoxesTurnOnlyTheirCentre) {
  CRect r = CElementIE::PlaceBox(nullptr, 120, 90, 160, 110, 1.0, 0, 0, 90);
  // The centre (140, 100) turns to (0, 40); the box keeps its width and height.
  EXPECT_EQ(r, CRect(-20, 30, 20, 50));
  CRect empty = CElementIE::PlaceBox(nullptr, 0, 0, 200, 200, 0.0, 5, 6, 0);
  EXPECT_EQ(empty, CRect(5, 6, 5, 6));
}

TEST(Placement, ImageContextWithUpwardViewportFlipsY) {
  ulm::testing::EnsureUiApp();
  CImageDC dc(50, 50);
  // The plain text mapping has the viewport extent (1, 1): symbol y runs up.
  EXPECT_TRUE(CElementIE::FlipsY(&dc));
  CPoint p = CElementIE::PlacePoint(&dc, 100, 120, 1.0, 0, 0, 0);
  EXPECT_EQ(p.y, -20);
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetViewportExt(100, -100);
  EXPECT_FALSE(CElementIE::FlipsY(&dc));
  CDC detached;  // no attribute handle: never flips
  EXPECT_FALSE(CElementIE::FlipsY(&detached));
}

}  // namespace
