// Monitors of windows, and mouse tracking with WM_MOUSEHOVER and WM_MOUSELEAVE.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

class CHoverWnd : public CWnd {
 public:
  int hovers = 0, leaves = 0;
  CPoint hoverAt;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MOUSEHOVER) {
      ++hovers;
      hoverAt = CPoint((short)LOWORD(lParam), (short)HIWORD(lParam));
    }
    if (message == WM_MOUSELEAVE) ++leaves;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

void MoveMouse(HWND h, int x, int y) {
  auto* w = static_cast<QWidget*>(WidgetOf(h));
  QPointF p(x, y);
  QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void LeaveMouse(HWND h) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(static_cast<QWidget*>(WidgetOf(h)), &e);
}

TEST(MonitorTest, WindowsOnAndOffTheScreenFindTheirMonitor) {
  EnsureUiApp();
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "m", WS_POPUP, 10, 10, 100, 80, nullptr, nullptr));
  HMONITOR m = MonitorFromWindow(w.m_hWnd, MONITOR_DEFAULTTONULL);
  ASSERT_NE(m, nullptr);
  MONITORINFO mi{sizeof mi};
  ASSERT_TRUE(GetMonitorInfo(m, &mi));
  EXPECT_EQ(mi.rcMonitor.right - mi.rcMonitor.left, screen.width());
  EXPECT_EQ(mi.dwFlags, (DWORD)MONITORINFOF_PRIMARY);
  // A window restored far outside every monitor has none, unless the nearest is asked for.
  w.MoveWindow(screen.right() + 5000, 10, 100, 80);
  EXPECT_EQ(MonitorFromWindow(w.m_hWnd, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromWindow(w.m_hWnd, MONITOR_DEFAULTTONEAREST), m);
  EXPECT_EQ(MonitorFromWindow(w.m_hWnd, MONITOR_DEFAULTTOPRIMARY), m);
  EXPECT_EQ(MonitorFromPoint(POINT{screen.left(), screen.top()}, MONITOR_DEFAULTTONULL), m);
  EXPECT_FALSE(GetMonitorInfo(reinterpret_cast<HMONITOR>(99), &mi));
  EXPECT_FALSE(GetMonitorInfo(nullptr, &mi));
  w.DestroyWindow();
}

TEST(TrackMouseTest, HoverAndLeaveComeOncePerRequest) {
  EnsureUiApp();
  CHoverWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "h", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr));
  PumpPending();
  TRACKMOUSEEVENT tme{sizeof tme, TME_HOVER | TME_LEAVE, w.m_hWnd, 50};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  TRACKMOUSEEVENT q{sizeof q, TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&q));
  EXPECT_EQ(q.hwndTrack, w.m_hWnd);
  EXPECT_EQ(q.dwFlags, (DWORD)(TME_HOVER | TME_LEAVE));
  MoveMouse(w.m_hWnd, 30, 20);
  ASSERT_TRUE(PumpUntil([&] { return w.hovers == 1; }));
  EXPECT_EQ(w.hoverAt, CPoint(30, 20));
  // Hover came once: its request is spent, so a move starts no new hover time; the leave request
  // stays until the mouse goes.
  TRACKMOUSEEVENT spent{sizeof spent, TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&spent));
  EXPECT_EQ(spent.dwFlags, (DWORD)TME_LEAVE);
  MoveMouse(w.m_hWnd, 31, 20);
  PumpUntil([] { return false; }, 500);  // ten hover times
  EXPECT_EQ(w.hovers, 1);
  LeaveMouse(w.m_hWnd);
  LeaveMouse(w.m_hWnd);
  ASSERT_TRUE(PumpUntil([&] { return w.leaves == 1; }));
  PumpPending();
  EXPECT_EQ(w.leaves, 1);
  // A cancelled request sends nothing.
  TRACKMOUSEEVENT cancel{sizeof cancel, TME_LEAVE, w.m_hWnd, 0};
  ASSERT_TRUE(TrackMouseEvent(&cancel));
  cancel.dwFlags = TME_LEAVE | TME_CANCEL;
  ASSERT_TRUE(TrackMouseEvent(&cancel));
  LeaveMouse(w.m_hWnd);
  PumpPending();
  EXPECT_EQ(w.leaves, 1);
  TRACKMOUSEEVENT bad{sizeof bad, TME_LEAVE, reinterpret_cast<HWND>(0x77), 0};
  EXPECT_FALSE(TrackMouseEvent(&bad));
  w.DestroyWindow();
}

}  // namespace
