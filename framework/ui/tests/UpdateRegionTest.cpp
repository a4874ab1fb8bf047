// Update regions: what is invalid is what the next paint covers; validated parts are not painted.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

class CPaintLog : public CWnd {
 public:
  COLORREF m_color = RGB(0, 160, 0);
  int m_paints = 0;
  CRect m_rcPaint;          // the paint context's rectangle
  CRect m_updateBefore;     // GetUpdateRect before the paint context
  BOOL m_insideRegion = 0;  // the update region holds the point (50, 30)
  BOOL m_edgeRegion = 0;    // ... and the point (8, 8)

 protected:
  afx_msg void OnPaint() {
    ++m_paints;
    GetUpdateRect(&m_updateBefore);
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(&rgn);
    m_insideRegion = rgn.PtInRegion(50, 30);
    m_edgeRegion = rgn.PtInRegion(8, 8);
    CPaintDC dc(this);
    m_rcPaint = dc.m_ps.rcPaint;
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, m_color);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPaintLog, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

QRgb PixelAt(HWND h, int x, int y) {
  QImage img = static_cast<QWidget*>(WidgetOf(h))->grab().toImage();
  return img.pixel(x, y) & 0xFFFFFF;
}

class UpdateRegionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(w.CreateEx(0, nullptr, "upd", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    w.UpdateWindow();
    PumpPending();
    ASSERT_GE(w.m_paints, 1);
    w.m_paints = 0;
  }
  void TearDown() override { w.DestroyWindow(); }
  CPaintLog w;
};

TEST_F(UpdateRegionTest, InvalidRectangleIsWhatTheNextPaintCoversThenNothingIsLeft) {
  CRect upd;
  EXPECT_FALSE(w.GetUpdateRect(&upd));
  EXPECT_TRUE(upd.IsRectEmpty());
  w.InvalidateRect(CRect(10, 10, 50, 50));
  w.InvalidateRect(CRect(40, 20, 60, 30));
  EXPECT_TRUE(w.GetUpdateRect(&upd));
  EXPECT_EQ(upd, CRect(10, 10, 60, 50));
  // Outside the client area nothing is invalid.
  w.ValidateRect(nullptr);
  w.InvalidateRect(CRect(190, 90, 400, 300));
  EXPECT_TRUE(w.GetUpdateRect(&upd));
  EXPECT_EQ(upd, CRect(190, 90, 200, 100));
  ASSERT_TRUE(PumpUntil([&] { return w.m_paints == 1; }));
  EXPECT_EQ(w.m_updateBefore, CRect(190, 90, 200, 100));
  EXPECT_EQ(w.m_rcPaint, CRect(190, 90, 200, 100));
  EXPECT_FALSE(w.GetUpdateRect(&upd));
}

TEST_F(UpdateRegionTest, ValidatedPartsAreNotPaintedAgain) {
  w.InvalidateRect(CRect(10, 10, 50, 50));
  w.ValidateRect(CRect(10, 10, 50, 50));
  CRect upd;
  EXPECT_FALSE(w.GetUpdateRect(&upd));
  PumpPending();
  PumpPending();
  EXPECT_EQ(w.m_paints, 0);

  // Half validated: the paint covers the rest only, and the validated half keeps its picture.
  w.m_color = RGB(200, 0, 0);
  w.InvalidateRect(CRect(0, 0, 100, 100));
  w.ValidateRect(CRect(50, 0, 100, 100));
  ASSERT_TRUE(PumpUntil([&] { return w.m_paints == 1; }));
  EXPECT_EQ(w.m_rcPaint, CRect(0, 0, 50, 100));
  EXPECT_EQ(PixelAt(w.m_hWnd, 25, 50), qRgb(200, 0, 0) & 0xFFFFFF);
  EXPECT_EQ(PixelAt(w.m_hWnd, 75, 50), qRgb(0, 160, 0) & 0xFFFFFF);
}

TEST_F(UpdateRegionTest, RegionInvalidatesOnlyItsBand) {
  // A frame 3 wide around (10, 10, 110, 60): outer (7, 7, 113, 63) less inner (13, 13, 107, 57).
  CRgn outer, inner, band;
  outer.CreateRectRgn(7, 7, 113, 63);
  inner.CreateRectRgn(13, 13, 107, 57);
  band.CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(band.CombineRgn(&outer, &inner, RGN_DIFF), COMPLEXREGION);
  w.m_color = RGB(200, 0, 0);
  w.InvalidateRgn(&band);
  CRgn got;
  got.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(w.GetUpdateRgn(&got), COMPLEXREGION);
  EXPECT_TRUE(got.EqualRgn(&band));
  CRect upd;
  EXPECT_TRUE(w.GetUpdateRect(&upd));
  EXPECT_EQ(upd, CRect(7, 7, 113, 63));
  ASSERT_TRUE(PumpUntil([&] { return w.m_paints == 1; }));
  EXPECT_TRUE(w.m_edgeRegion);
  EXPECT_FALSE(w.m_insideRegion);
  EXPECT_EQ(PixelAt(w.m_hWnd, 8, 8), qRgb(200, 0, 0) & 0xFFFFFF);
  EXPECT_EQ(PixelAt(w.m_hWnd, 50, 30), qRgb(0, 160, 0) & 0xFFFFFF);
  EXPECT_EQ(PixelAt(w.m_hWnd, 150, 80), qRgb(0, 160, 0) & 0xFFFFFF);
  // A handle that is no region is refused.
  EXPECT_FALSE(::InvalidateRgn(w.m_hWnd, reinterpret_cast<HRGN>(0x5), TRUE));
  EXPECT_EQ(::GetUpdateRgn(w.m_hWnd, reinterpret_cast<HRGN>(0x5), FALSE), ERROR);
}

TEST_F(UpdateRegionTest, RedrawWindowHonoursItsFlags) {
  CPaintLog child;
  ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(100, 10, 150, 60), &w, 5));
  PumpPending();
  w.m_paints = child.m_paints = 0;
  CRect upd;

  // Invalidate and paint now, without a pump: the window alone unless RDW_ALLCHILDREN.
  w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(w.m_paints, 1);
  EXPECT_EQ(child.m_paints, 0);
  w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(w.m_paints, 2);
  EXPECT_EQ(child.m_paints, 1);
  EXPECT_EQ(child.m_rcPaint, CRect(0, 0, 50, 50));

  // A rectangle of the parent reaches the child in the child's coordinates.
  w.RedrawWindow(CRect(120, 20, 130, 30), nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  EXPECT_TRUE(child.GetUpdateRect(&upd));
  EXPECT_EQ(upd, CRect(20, 10, 30, 20));
  // Validation takes it back again: no paint follows.
  w.RedrawWindow(nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
  EXPECT_FALSE(child.GetUpdateRect(&upd));
  EXPECT_FALSE(w.GetUpdateRect(&upd));
  PumpPending();
  PumpPending();
  EXPECT_EQ(w.m_paints, 2);
  EXPECT_EQ(child.m_paints, 1);
  // RDW_UPDATENOW alone paints nothing that is valid.
  w.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(w.m_paints, 2);
  child.DestroyWindow();
}

}  // namespace
