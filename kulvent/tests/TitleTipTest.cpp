// The grid's title tip over cut cells, with its mouse and keys passed on to the grid.
#include <gtest/gtest.h>

#include "kulvent/GridCtrl.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

class CTipGrid : public CGridCtrl {
 public:
  using CGridCtrl::CGridCtrl;
  CGridTitleTip& Tip() { return m_TitleTip; }
};

class TitleTip : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                               nullptr));
  }
  void TearDown() override { owner.DestroyWindow(); }
  void Make(CTipGrid& g) {
    ASSERT_TRUE(g.Create(CRect(0, 0, 400, 300), &owner, 6099));
    for (int c = 0; c < 3; ++c) g.SetColumnWidth(c, 60);
    for (int r = 0; r < 4; ++r) g.SetRowHeight(r, 20);
    g.SetItemText(1, 1, "очень длинный текст ячейки");
    g.SetItemText(2, 1, "коротко");
    g.SetItemText(1, 2, "ещё один длинный текст");
    g.SetFocus();
  }
  CWnd owner;
};

}  // namespace

TEST_F(TitleTip, ShowsCutTextsOnlyAndPassesInputOn) {
  CTipGrid g(4, 3, 1, 1);
  Make(g);
  ASSERT_NE(g.Tip().GetSafeHwnd(), nullptr);
  char cls[32] = {};
  ::GetClassName(g.Tip().m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "ZTitleTip");
  // A text that fits shows nothing.
  g.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(90, 50));
  EXPECT_FALSE(g.Tip().IsWindowVisible());
  // A cut text shows whole, over its cell and wider than it.
  g.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(90, 30));
  ASSERT_TRUE(g.Tip().IsWindowVisible());
  CRect tip, cell;
  g.Tip().GetWindowRect(tip);
  g.GetCellRect(1, 1, cell);
  g.ClientToScreen(cell);
  EXPECT_NEAR(tip.left, cell.left, 2);  // the popup's frame
  EXPECT_GT(tip.Width(), cell.Width());
  EXPECT_EQ(CWnd::GetCapture(), &g.Tip());
  // Moving to the next cut cell: the first tip goes, the forwarded move shows the second.
  CPoint next(150, 30);
  g.ClientToScreen(&next);
  g.Tip().ScreenToClient(&next);
  g.Tip().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(next.x, next.y));
  PumpPending();
  ASSERT_TRUE(g.Tip().IsWindowVisible());
  g.Tip().GetWindowRect(tip);
  g.GetCellRect(1, 2, cell);
  g.ClientToScreen(cell);
  EXPECT_NEAR(tip.left, cell.left, 2);  // the popup's frame
  // A click on the tip reaches the grid as a click on the cell below.
  g.Tip().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PumpPending();
  EXPECT_FALSE(g.Tip().IsWindowVisible());
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 2));
  g.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(150, 30));
  // A key while the tip shows goes to the grid.
  g.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(90, 30));
  ASSERT_TRUE(g.Tip().IsWindowVisible());
  g.Tip().SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  PumpPending();
  EXPECT_FALSE(g.Tip().IsWindowVisible());
  EXPECT_EQ(g.GetFocusCell(), CCellID(2, 2));
}

TEST_F(TitleTip, NoTipWhenDisabledBeforeCreate) {
  CTipGrid g(4, 3, 1, 1);
  g.EnableTitleTips(FALSE);
  Make(g);
  EXPECT_EQ(g.Tip().GetSafeHwnd(), nullptr);
  g.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(90, 30));
  EXPECT_EQ(g.Tip().GetSafeHwnd(), nullptr);
}
