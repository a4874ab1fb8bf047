// Test support: acting on a modal window once it is the active one.
#pragma once

#include <QTimer>
#include <functional>

#include "core/CString.h"
#include "ui/CWnd.h"

namespace ylmtest {

// Runs act once a window with the caption is the active one (a modal dialog's loop runs it).
inline void WhenActive(const char* caption, std::function<void(CWnd*)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, caption, act]() {
    CWnd* w = CWnd::GetActiveWindow();
    CString title;
    if (w) w->GetWindowText(title);
    if (!w || title != caption || !w->IsWindowVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(w);
  });
  timer->start(5);
}

}  // namespace ylmtest
