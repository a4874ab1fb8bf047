// Rubber bands drawn on a picture: shapes of the band, and a band drawn twice leaves no trace.
#include <gtest/gtest.h>

#include <vector>

#include "semvolt/Selection.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "ui/CWnd.h"
#include "ui/Gdi.h"

namespace {

std::vector<COLORREF> Pixels(CDC& dc, int w, int h) {
  std::vector<COLORREF> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(dc.GetPixel(x, y));
  return out;
}

// A picture with some colours under the band.
void Paint(CDC& dc) {
  dc.FillSolidRect(0, 0, 120, 90, RGB(250, 250, 240));
  dc.FillSolidRect(20, 10, 40, 50, RGB(30, 120, 200));
  dc.FillSolidRect(50, 40, 60, 30, RGB(200, 40, 40));
}

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ulm::testing::EnsureUiApp(); }
};

}  // namespace

TEST_F(SelectionTest, BandsKeepTheirShape) {
  CImageDC dc(120, 90);
  Paint(dc);
  const auto before = Pixels(dc, 120, 90);
  dc.SelectStockObject(NULL_BRUSH);
  // An empty rectangle: nothing drawn, collapsed to the point.
  RECT r = {0, 0, 0, 0};
  StartSelection(&dc, POINT{30, 20}, &r, 2);
  EXPECT_EQ(CRect(r), CRect(30, 20, 30, 20));
  EXPECT_EQ(Pixels(dc, 120, 90), before);
  // Proportion 200 by 100: the band's height follows the horizontal distance.
  r = {0, 0, 0, 0};
  UpdateSelection(&dc, POINT{50, -7}, &r, 2, CRect(0, 0, 200, 100));
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, -25);
  // A proportion without width leaves the band as it is.
  RECT same = r;
  UpdateSelection(&dc, POINT{80, 30}, &r, 2, CRect(5, 5, 5, 40));
  EXPECT_EQ(CRect(r), CRect(same));
  // Fixed size 5 by 4 becomes 4 by 4 around the mouse and stays so.
  RECT f = {0, 0, 5, 4};
  StartSelection(&dc, POINT{60, 40}, &f, 4);
  EXPECT_EQ(CRect(f), CRect(58, 38, 62, 42));
  UpdateSelection(&dc, POINT{71, 33}, &f, 4, CRect());
  EXPECT_EQ(CRect(f), CRect(69, 31, 73, 35));
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
}

TEST_F(SelectionTest, ABandDrawnTwiceLeavesThePictureIntact) {
  CImageDC dc(120, 90);
  Paint(dc);
  const auto before = Pixels(dc, 120, 90);
  dc.SelectStockObject(NULL_BRUSH);
  RECT r = {0, 0, 0, 0};
  StartSelection(&dc, POINT{10, 10}, &r, 2);
  for (POINT p : {POINT{40, 30}, POINT{90, 60}, POINT{70, 80}, POINT{15, 5}})
    UpdateSelection(&dc, p, &r, 2, CRect(0, 0, 4, 3));
  EXPECT_NE(Pixels(dc, 120, 90), before);
  ClearSelection(&dc, &r, 2, 0, 0, 0);
  EXPECT_EQ(Pixels(dc, 120, 90), before);
  // The next drag's start erases the band shown so far.
  r = {0, 0, 0, 0};
  StartSelection(&dc, POINT{10, 10}, &r, 2);
  UpdateSelection(&dc, POINT{100, 70}, &r, 2, CRect(0, 0, 9, 7));
  StartSelection(&dc, POINT{5, 5}, &r, 2);
  EXPECT_EQ(Pixels(dc, 120, 90), before);
  // A line band.
  RECT line = {3, 4, 100, 80};
  ClearSelection(&dc, &line, 5, 0, PS_SOLID, 1);
  EXPECT_NE(dc.GetPixel(3, 4), before[4 * 120 + 3]);
  ClearSelection(&dc, &line, 5, 0, PS_SOLID, 1);
  EXPECT_EQ(Pixels(dc, 120, 90), before);
}

TEST_F(SelectionTest, OutlinesAreDrawnHollowAndInvalidatedAsABand) {
  CImageDC dc(60, 60);
  dc.FillSolidRect(0, 0, 60, 60, RGB(255, 255, 255));
  RECT r = {10, 10, 50, 50};
  DrawRectBounds(&dc, &r, RGB(0, 0, 255), 3, PS_DASH);
  DrawRectBounds(&dc, &r, RGB(255, 0, 0), 1, PS_SOLID);
  EXPECT_EQ(dc.GetPixel(30, 10), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(30, 30), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);

  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "band", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  w.ValidateRect(nullptr);
  CRect box(110, 60, 10, 10);  // given the wrong way round
  InvalRectBounds(&w, &box, TRUE, 3);
  CRgn got;
  got.CreateRectRgn(0, 0, 0, 0);
  w.GetUpdateRgn(&got);
  CRgn outer, inner, band;
  outer.CreateRectRgn(7, 7, 113, 63);
  inner.CreateRectRgn(13, 13, 107, 57);
  band.CreateRectRgn(0, 0, 0, 0);
  band.CombineRgn(&outer, &inner, RGN_DIFF);
  EXPECT_TRUE(got.EqualRgn(&band));
  w.DestroyWindow();
}
