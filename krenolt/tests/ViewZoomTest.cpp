// The map window's zoom commands and history on the demo town: the rectangle drawn with the mouse,
// zoom by command at once and by click, back and forward through the views shown, the scroll
// commands and a thumb dragged past 16 bits.
#include <cmath>

#include "ViewFixture.h"
#include "testing/UiTestApp.h"
#include "ui/Gdi.h"
#include "../res/view.h"

namespace {

using ulm::testing::ClickAt;
using ulm::testing::DragScrollThumb;
using ulm::testing::MoveTo;
using ulm::testing::PressAt;
using ulm::testing::PumpPending;
using ulm::testing::ReleaseAt;
using ulm::testing::RightClickAt;

class ViewZoomTest : public MapWindowTest {};

TEST_F(ViewZoomTest, ARectangleDrawnWithTheMouseFillsTheWindow) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(DiffFromFreshPaint(v), 0);
  v->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_RECT);
  EXPECT_EQ(v->m_zoomRectState, 1);
  EXPECT_FALSE(Pane(0).IsEmpty());
  PressAt(v->m_hWnd, 100, 80);
  EXPECT_EQ(v->m_zoomRectState, 2);
  MoveTo(v->m_hWnd, 160, 110);
  MoveTo(v->m_hWnd, 220, 140);
  PumpPending();
  // Mid-drag the window shows the band (kept in the proportions of the window) over the map.
  EXPECT_GT(DiffFromFreshPaint(v), 0);
  const CRect band = v->m_rcRubber;
  EXPECT_EQ(band.left, 100);
  EXPECT_EQ(band.right, 220);
  ReleaseAt(v->m_hWnd, 220, 140);
  PumpPending();
  EXPECT_EQ(v->m_zoomRectState, 3);
  // A click inside zooms: the width of the window over the width of the band, about its middle.
  CRect r = v->m_rcRubber;
  r.NormalizeRect();
  const double zoom = v->GetZoom(), factor = double(v->GetVisibleRect().Width()) / r.Width();
  const double cx = v->ClientToWorldX(int(0.5 * (r.left + r.right)));
  const double cy = v->ClientToWorldY(int(0.5 * (r.top + r.bottom)));
  ClickAt(v->m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
  v->UpdateWindow();
  PumpPending();
  EXPECT_EQ(v->m_zoomRectState, 0);
  EXPECT_NEAR(v->GetZoom(), zoom * factor, 1e-9);
  // (within the pixel and a half the scroll position truncates to)
  EXPECT_NEAR(v->GetCenterX(), cx, 1.5 / v->GetScale());
  EXPECT_NEAR(v->GetCenterY(), cy, 1.5 / v->GetScale());
  // No trace of the band stays.
  EXPECT_EQ(DiffFromFreshPaint(v), 0);
}

TEST_F(ViewZoomTest, ARectangleWithoutSizeOrAClickOutsideZoomsNothing) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  const double zoom = v->GetZoom();
  v->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_RECT);
  PressAt(v->m_hWnd, 100, 80);
  ReleaseAt(v->m_hWnd, 100, 80);
  EXPECT_EQ(v->m_zoomRectState, 0);
  v->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_RECT);
  PressAt(v->m_hWnd, 100, 80);
  MoveTo(v->m_hWnd, 200, 150);
  ReleaseAt(v->m_hWnd, 200, 150);
  ClickAt(v->m_hWnd, 400, 300);
  v->UpdateWindow();
  PumpPending();
  EXPECT_EQ(v->m_zoomRectState, 0);
  EXPECT_EQ(v->GetZoom(), zoom);
  EXPECT_EQ(DiffFromFreshPaint(v), 0);
}

TEST_F(ViewZoomTest, ZoomCommandsAtOnceOrAtTheNextClick) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  doc->KoefPlMI = 2.0;
  // Without a click: at once about the centre.
  doc->PrPoint = 0;
  doc->PrKoefPlMI = 0;
  double zoom = v->GetZoom(), cx = v->GetCenterX();
  v->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_IN);
  EXPECT_NEAR(v->GetZoom(), zoom * 2, 1e-9);
  EXPECT_NEAR(v->GetCenterX(), cx, 1.0 / v->GetScale());
  v->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_OUT);
  EXPECT_NEAR(v->GetZoom(), zoom, 1e-9);
  // With a click: the frame follows the mouse, the click zooms about its point.
  doc->PrPoint = 1;
  v->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_IN);
  EXPECT_EQ(v->m_zoomRectDir, 1);
  MoveTo(v->m_hWnd, 250, 200);
  EXPECT_EQ(v->m_rubberZoomState, 2);
  EXPECT_EQ(v->m_rcRubber.Width(), v->GetVisibleRect().Width() / 2 / 2 * 2);
  const double wx = v->ClientToWorldX(250), wy = v->ClientToWorldY(200);
  ClickAt(v->m_hWnd, 250, 200);
  PumpPending();
  EXPECT_EQ(v->m_zoomRectDir, 0);
  EXPECT_EQ(v->m_rubberZoomState, 0);
  EXPECT_NEAR(v->GetZoom(), zoom * 2, 1e-9);
  EXPECT_NEAR(v->GetCenterX(), wx, 1.5 / v->GetScale());
  EXPECT_NEAR(v->GetCenterY(), wy, 1.5 / v->GetScale());
  // The right button cancels an armed zoom.
  v->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_OUT);
  MoveTo(v->m_hWnd, 240, 190);
  RightClickAt(v->m_hWnd, 240, 190);
  v->UpdateWindow();
  PumpPending();
  EXPECT_EQ(v->m_zoomRectDir, 0);
  EXPECT_NEAR(v->GetZoom(), zoom * 2, 1e-9);
  // Nothing of the cancelled zoom's frame stays on the window.
  EXPECT_EQ(DiffFromRepaint(v), 0);
  // Cancelled before the mouse moved: no frame follows the mouse afterwards.
  v->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_IN);
  EXPECT_EQ(v->m_rubberZoomState, 1);
  RightClickAt(v->m_hWnd, 240, 190);
  PumpPending();
  EXPECT_EQ(v->m_rubberZoomState, 0);
  MoveTo(v->m_hWnd, 260, 210);
  EXPECT_EQ(v->m_rubberZoomState, 0);
  v->UpdateWindow();
  PumpPending();
  EXPECT_EQ(DiffFromRepaint(v), 0);
}

// With two map windows the scale of the one made active is the current scale again.
TEST_F(ViewZoomTest, TheActiveWindowsZoomIsTheCurrentOne) {
  CKrenoltView* first = OpenZoomed(1.0);
  ASSERT_NE(first, nullptr);
  CKrenoltView* second = OpenZoomed(4.0);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first->GetZoom(), second->GetZoom());
  EXPECT_EQ(MapEnv().currentZoom, second->GetZoom());
  m_frame->MDIActivate(first->GetParentFrame());
  PumpPending();
  EXPECT_EQ(MapEnv().currentZoom, first->GetZoom());
  EXPECT_EQ(FormatScaleText(-1), FormatScaleText(first->GetZoom()));
  m_frame->MDIActivate(second->GetParentFrame());
  PumpPending();
  EXPECT_EQ(MapEnv().currentZoom, second->GetZoom());
}

TEST_F(ViewZoomTest, TheHistoryStepsBackAndForwardThroughTheViewsShown) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  v->m_listViewHistory.RemoveAll();
  v->m_posViewHistory = nullptr;
  CKrenoltDoc* doc = v->GetDocument();
  const double x0 = (doc->m_rcExtent.left + doc->m_rcExtent.right) / 2.0;
  const double y0 = (doc->m_rcExtent.top + doc->m_rcExtent.bottom) / 2.0;
  // Three views, each pushed by the paint that shows it.
  std::vector<MASCPOS> shown;
  for (double f : {1.0, 2.0, 1.5}) {
    v->ZoomTo(f, x0 + 20 * shown.size(), y0, true);
    v->UpdateWindow();
    shown.push_back({v->GetZoom(), v->GetCenterX(), v->GetCenterY()});
  }
  ASSERT_EQ(v->GetViewHistoryCount(), 3);
  // The update handlers: back only, after a step both, at the head forward only.
  auto enabled = [&](UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(v, FALSE);
    return ui.m_bEnabled != FALSE;
  };
  EXPECT_TRUE(enabled(ID_VIEW_HISTORY_BACK));
  EXPECT_FALSE(enabled(ID_VIEW_HISTORY_FORWARD));
  v->SendMessage(WM_COMMAND, ID_VIEW_HISTORY_BACK);
  v->UpdateWindow();
  EXPECT_NEAR(v->GetZoom(), shown[1].zoom, 1e-9);
  EXPECT_NEAR(v->GetCenterX(), shown[1].x, 1.0);
  EXPECT_EQ(v->GetViewHistoryCount(), 3);  // painting an entry adds nothing
  EXPECT_TRUE(enabled(ID_VIEW_HISTORY_FORWARD));
  v->SendMessage(WM_COMMAND, ID_VIEW_HISTORY_BACK);
  v->UpdateWindow();
  EXPECT_NEAR(v->GetZoom(), shown[0].zoom, 1e-9);
  EXPECT_FALSE(enabled(ID_VIEW_HISTORY_BACK));
  v->SendMessage(WM_COMMAND, ID_VIEW_HISTORY_FORWARD);
  v->UpdateWindow();
  EXPECT_NEAR(v->GetZoom(), shown[1].zoom, 1e-9);
  // A new view after a step back lands right after the current entry; the later ones stay.
  v->ZoomTo(3.0, -1, -1, false);
  v->UpdateWindow();
  ASSERT_EQ(v->GetViewHistoryCount(), 4);
  EXPECT_NEAR(v->GetViewHistoryCurrent()->zoom, shown[1].zoom * 3, 1e-9);
  EXPECT_NEAR(v->m_listViewHistory.GetTail().zoom, shown[2].zoom, 1e-9);
  // A view within the wheel step and a unit of the current one is not recorded.
  v->ZoomTo(1.05, v->GetCenterX() + 0.5 / 1e9, -1, false);
  v->UpdateWindow();
  EXPECT_EQ(v->GetViewHistoryCount(), 4);
  // The message of the history list goes to an entry by its position.
  POSITION head = v->m_listViewHistory.GetHeadPosition();
  EXPECT_EQ(v->SendMessage(WM_VIEW_GO_HISTORY, reinterpret_cast<WPARAM>(head)), 1);
  EXPECT_NEAR(v->GetZoom(), shown[0].zoom, 1e-9);
}

TEST_F(ViewZoomTest, TheHistoryKeepsItsLatestEntries) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  v->m_listViewHistory.RemoveAll();
  v->m_posViewHistory = nullptr;
  for (int i = 0; i < 1200; ++i) {
    v->m_centerX = 1000 + 5 * i;
    v->PushViewHistory();
  }
  EXPECT_EQ(v->GetViewHistoryCount(), 999);
  EXPECT_EQ(v->m_listViewHistory.GetTail().x, 1000 + 5 * 1199);
  EXPECT_EQ(v->GetViewHistoryCurrent()->x, 1000 + 5 * 1199);
}

TEST_F(ViewZoomTest, ScrollCommandsAndAThumbBeyondSixteenBits) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  const int sx = v->GetScrollPos(SB_HORZ);
  v->SendMessage(WM_COMMAND, ID_VIEW_SCROLL_RIGHT_LINE);
  PumpPending();
  EXPECT_GT(v->GetScrollPos(SB_HORZ), sx);
  v->SendMessage(WM_COMMAND, ID_VIEW_SCROLL_LEFT_END);
  PumpPending();
  EXPECT_EQ(v->GetScrollPos(SB_HORZ), 0);
  v->SendMessage(WM_COMMAND, ID_VIEW_SCROLL_DOWN_PAGE);
  PumpPending();
  EXPECT_GT(v->GetScrollPos(SB_VERT), 0);
  // Zoomed in far the picture is wider than 32767 pixels; dragging the thumb to the end of the
  // bar reaches the end of the picture.
  v->ZoomTo(60.0, -1, -1, false);
  PumpPending();
  ASSERT_GT(v->m_logicalWidth, 32767);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  v->GetScrollInfo(SB_HORZ, &si, SIF_ALL);
  const int end = si.nMax - std::max(0, int(si.nPage) - 1);
  ASSERT_GT(end, 32767);
  DragScrollThumb(v->m_hWnd, SB_HORZ, end);
  PumpPending();
  EXPECT_EQ(v->GetScrollPos(SB_HORZ), end);
  DragScrollThumb(v->m_hWnd, SB_HORZ, 40000);
  PumpPending();
  EXPECT_EQ(v->GetScrollPos(SB_HORZ), 40000);
  // The centre follows the scroll position.
  CRect client;
  v->GetClientRect(&client);
  EXPECT_NEAR(v->GetCenterX(), (client.Width() / 2 + 40000) / v->GetScale() + v->m_originX, 1e-6);
}

}  // namespace
