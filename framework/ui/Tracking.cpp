// Monitors (the Qt screens) and mouse tracking (WM_MOUSEHOVER, WM_MOUSELEAVE).
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <map>

#include "ui/internal/WndImpl.h"

namespace ulm::ui {
namespace {

// Monitor handles are the screens' positions in Qt's list, from 1.
QList<QScreen*> Screens() {
  EnsureApplication();
  return QGuiApplication::screens();
}

// One is added so that the first screen does not become a null handle: index 0 gives handle 1, and
// index -1 (no screen) gives null. GetMonitorInfo takes the one off again.
HMONITOR HandleOf(int index) {
  return index < 0 ? nullptr : reinterpret_cast<HMONITOR>((uintptr_t)index + 1);
}

int PrimaryIndex() {
  QList<QScreen*> s = Screens();
  int i = (int)s.indexOf(QGuiApplication::primaryScreen());
  return i >= 0 ? i : (s.isEmpty() ? -1 : 0);
}

// Picks the screen that shares the largest area with r. The comparison is strict, so of two equal
// shares the earlier screen in the list wins. The flags matter only when no screen is touched.
HMONITOR FromQRect(const QRect& r, DWORD dwFlags) {
  QList<QScreen*> s = Screens();
  int best = -1;
  long long bestArea = 0;
  for (int i = 0; i < s.size(); ++i) {
    QRect x = s[i]->geometry() & r;
    long long area = x.isEmpty() ? 0 : (long long)x.width() * x.height();
    if (area > bestArea) best = i, bestArea = area;
  }
  // An empty rectangle (a point) lies on the screen that contains it.
  if (best < 0)
    for (int i = 0; i < s.size(); ++i)
      if (s[i]->geometry().contains(r.topLeft())) best = i;
  if (best >= 0) return HandleOf(best);
  if (dwFlags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(PrimaryIndex());
  if (dwFlags == MONITOR_DEFAULTTONEAREST) {
    long long bestDist = -1;
    for (int i = 0; i < s.size(); ++i) {
      QRect g = s[i]->geometry();
      // The gap on each axis is zero where the ranges overlap. A screen spanning x 0 to 1919 and a
      // rectangle starting at x 2000 give dx = 81; with dy = 0 the squared distance is 6561.
      long long dx =
          r.right() < g.left() ? g.left() - r.right() : (r.left() > g.right() ? r.left() - g.right() : 0);
      long long dy =
          r.bottom() < g.top() ? g.top() - r.bottom() : (r.top() > g.bottom() ? r.top() - g.bottom() : 0);
      long long d = dx * dx + dy * dy;
      if (bestDist < 0 || d < bestDist) best = i, bestDist = d;
    }
    return HandleOf(best);
  }
  return nullptr;
}

// What one window asked for through TrackMouseEvent. Both requests are used up by the message they
// lead to, while the entry and its timer stay for the next request.
struct Tracking {
  bool leave = false;
  bool hover = false;
  DWORD hoverTime = 400;
  QTimer* timer = nullptr;
  QPoint last;
};

std::map<HWND, Tracking>& tracked() {
  static std::map<HWND, Tracking> m;
  return m;
}

void StopHover(Tracking& t) {
  t.hover = false;
  if (t.timer) t.timer->stop();
}

void StartHover(HWND h, Tracking& t) {
  if (!t.timer) {
    QWidget* w = Widget(h);
    if (!w) return;
    // The widget owns the timer, so erasing the map entry does not delete it.
    t.timer = new QTimer(w);
    t.timer->setSingleShot(true);
    // The handler keeps the handle and looks the entry up again, because ForgetMouseTracking may
    // have erased it since the timer was started.
    QObject::connect(t.timer, &QTimer::timeout, [h] {
      auto it = tracked().find(h);
      if (it == tracked().end() || !it->second.hover) return;
      it->second.hover = false;
      QPoint p = it->second.last;
      ::PostMessage(h, WM_MOUSEHOVER, 0, MAKELPARAM(p.x(), p.y()));
    });
  }
  // Starting a running timer begins its interval anew, which is how each mouse move puts the hover
  // off.
  t.timer->start((int)t.hoverTime);
}

}  // namespace

// Called for the mouse events of every window: a move restarts the hover time, leaving ends the
// tracking with WM_MOUSELEAVE.
void NoteMouseTracking(WndRec* rec, QEvent* e) {
  if (!rec || tracked().empty()) return;
  auto it = tracked().find(rec->h);
  if (it == tracked().end()) return;
  Tracking& t = it->second;
  if (e->type() == QEvent::MouseMove) {
    t.last = static_cast<QMouseEvent*>(e)->position().toPoint();
    if (t.hover) StartHover(rec->h, t);
  } else if (e->type() == QEvent::Leave) {
    StopHover(t);
    if (t.leave) {
      // Cleared before posting: one request gives one WM_MOUSELEAVE, and the window must ask again
      // for the next.
      t.leave = false;
      ::PostMessage(rec->h, WM_MOUSELEAVE, 0, 0);
    }
  }
}

// Forgets the tracking of a window that goes.
void ForgetMouseTracking(HWND h) {
  tracked().erase(h);
}

}  // namespace ulm::ui

using namespace ulm::ui;

HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags) {
  if (!lprc) return nullptr;
  // A RECT excludes its right and bottom edges, but a QRect made of two points includes them: left
  // 0 and right 100 become 0 to 99, still 100 wide.
  return FromQRect(QRect(QPoint(lprc->left, lprc->top), QPoint(lprc->right - 1, lprc->bottom - 1)), dwFlags);
}

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) {
  return FromQRect(QRect(pt.x, pt.y, 1, 1), dwFlags);
}

HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags) {
  RECT rc{};
  if (!::GetWindowRect(hWnd, &rc))
    return dwFlags == MONITOR_DEFAULTTONULL ? nullptr : HandleOf(PrimaryIndex());
  if (rc.right <= rc.left || rc.bottom <= rc.top) return MonitorFromPoint(POINT{rc.left, rc.top}, dwFlags);
  return MonitorFromRect(&rc, dwFlags);
}

BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  QList<QScreen*> s = Screens();
  int i = (int)(uintptr_t)hMonitor - 1;
  if (!lpmi || i < 0 || i >= s.size()) return FALSE;
  QRect g = s[i]->geometry(), a = s[i]->availableGeometry();
  // Left plus width gives the excluded edge a RECT needs: 0 + 1920 = 1920, where QRect::right()
  // would say 1919.
  lpmi->rcMonitor = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  lpmi->rcWork = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
  lpmi->dwFlags = s[i] == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
  if (!lpEventTrack || lpEventTrack->cbSize < sizeof(TRACKMOUSEEVENT)) return FALSE;
  DWORD f = lpEventTrack->dwFlags;
  if (f & TME_QUERY) {
    // Tells which window is tracked for what.
    for (auto& [h, t] : tracked()) {
      // Entries stay in the map after their requests are used up or cancelled, so idle ones are
      // passed over.
      if (!t.hover && !t.leave) continue;
      lpEventTrack->hwndTrack = h;
      lpEventTrack->dwFlags = (t.hover ? TME_HOVER : 0) | (t.leave ? TME_LEAVE : 0);
      lpEventTrack->dwHoverTime = t.hoverTime;
      return TRUE;
    }
    lpEventTrack->dwFlags = 0;
    lpEventTrack->hwndTrack = nullptr;
    return TRUE;
  }
  HWND h = lpEventTrack->hwndTrack;
  WndRec* r = Lookup(h);
  if (!r || !r->widget) return FALSE;
  Tracking& t = tracked()[h];
  if (f & TME_CANCEL) {
    // Cancelling touches just the kinds named in the flags; the other request goes on.
    if (f & TME_LEAVE) t.leave = false;
    if (f & TME_HOVER) StopHover(t);
    return TRUE;
  }
  if (f & TME_LEAVE) {
    // A mouse already outside the window leaves at once.
    QPoint local = r->widget->mapFromGlobal(QCursor::pos());
    if (!r->widget->underMouse() && !r->widget->rect().contains(local)) {
      ::PostMessage(h, WM_MOUSELEAVE, 0, 0);
    } else {
      t.leave = true;
    }
  }
  if (f & TME_HOVER) {
    t.hover = true;
    t.hoverTime = lpEventTrack->dwHoverTime == HOVER_DEFAULT ? 400 : lpEventTrack->dwHoverTime;
    StartHover(h, t);
  }
  return TRUE;
}
