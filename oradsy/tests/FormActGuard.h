// A test's act on a modal window (a passport form or one of its dialogs) that must never leave the
// test waiting: a fatal assertion inside the act returns from it at once, and the window would
// stay in its loop with nobody to answer it. Declared first in the act, the guard ends that window
// with IDCANCEL (its own Cancel step is not run: nothing is written by it) when the act leaves on
// a fatal failure.
#pragma once

#include <gtest/gtest.h>

#include "ui/CDialog.h"

namespace demotest {

class EndOnFatalFailure {
 public:
  explicit EndOnFatalFailure(CDialog& dlg) : m_dlg(dlg) {}
  EndOnFatalFailure(const EndOnFatalFailure&) = delete;
  EndOnFatalFailure& operator=(const EndOnFatalFailure&) = delete;
  ~EndOnFatalFailure() {
    if (::testing::Test::HasFatalFailure() && m_dlg.m_hWnd && m_dlg.ContinueModal()) m_dlg.EndDialog(IDCANCEL);
  }

 private:
  CDialog& m_dlg;
};

// The window is still in its loop: shown and not ended (a form that has ended stays on the screen
// until its loop returns, and a second click there would run its step again).
inline bool StillOpen(CWnd& w) { return w.m_hWnd && w.IsWindowVisible() && w.ContinueModal(); }

}  // namespace demotest
