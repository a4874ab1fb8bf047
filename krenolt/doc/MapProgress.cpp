// The status-bar progress indicator of the map program.
#include "krenolt/MapProgress.h"

#include <cmath>

#include "krenolt/KrenoltApp.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"
#include "ui/Controls.h"
#include "ui/DocView.h"

// Shows the progress of a long pass in a bar laid over pane 1 of the status bar, and sends status
// texts to the application object or the main window. SetStatusBar has to come first; a start
// through ShowProgress then resets the bar, StepProgress counts the items, and a stop only hides
// the control for reuse. All callers of MapProgress share one static object, so a second start
// resets the count of a pass still running.
CMapProgress& MapProgress() {
  static CMapProgress progress;
  return progress;
}

void ShowMapStatusText(const CString& text, int pane, int flash) {
  if (CKrenoltApp* app = GetKrenoltApp()) {
    app->ShowStatusText(text, pane, flash);
    return;
  }
  // Without the program's application object (a map window inside another program) the main
  // window's status bar, when it has one, shows the text.
  CWnd* main = AfxGetMainWnd();
  if (!main || !::IsWindow(main->GetSafeHwnd())) return;
  if (auto* bar = dynamic_cast<CStatusBar*>(main->GetDlgItem(AFX_IDW_STATUS_BAR)))
    bar->SetPaneText(pane, text);
}

void RestoreMapStatusText() {
  if (CKrenoltApp* app = GetKrenoltApp()) {
    app->RestoreStatusText(true);
    return;
  }
  ShowMapStatusText(CString(), 0, 0);
}

CMapProgress::~CMapProgress() { delete m_pProgress; }

// The control is a child of its status bar, so a new bar drops it; the next start creates another.
void CMapProgress::SetStatusBar(CStatusBar* bar) {
  if (bar == m_pStatusBar) return;
  if (m_pProgress && ::IsWindow(m_pProgress->m_hWnd)) m_pProgress->DestroyWindow();
  delete m_pProgress;
  m_pProgress = nullptr;
  m_pStatusBar = bar;
}

bool CMapProgress::EnsureProgressCtrl() {
  if (m_pProgress && ::IsWindow(m_pProgress->m_hWnd)) return true;
  if (!m_pStatusBar || !::IsWindow(m_pStatusBar->m_hWnd)) return false;
  CRect r;
  m_pStatusBar->GetItemRect(1, &r);
  delete m_pProgress;
  m_pProgress = new CProgressCtrl;
  if (!m_pProgress->Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, r, m_pStatusBar, 1085)) {
    delete m_pProgress;
    m_pProgress = nullptr;
    return false;
  }
  return true;
}

CProgressCtrl* CMapProgress::GetProgressCtrl() { return EnsureProgressCtrl() ? m_pProgress : nullptr; }

bool CMapProgress::ShowProgress(bool start, int count) {
  if (!start) {
    if (m_pProgress && ::IsWindow(m_pProgress->m_hWnd)) m_pProgress->ShowWindow(SW_HIDE);
    return true;
  }
  // The flag suppresses one start only: it is cleared here and the caller gets false.
  if (m_bSkipNextProgress) {
    m_bSkipNextProgress = false;
    return false;
  }
  if (!EnsureProgressCtrl()) return false;
  m_pProgress->ShowWindow(SW_SHOW);
  m_pProgress->SetRange(0, 100);
  m_pProgress->SetStep(1);
  m_pProgress->SetPos(0);
  m_nProgressCount = 0;
  // Rounding up keeps the steps within the range of 100: a count of 250 gives one step per 3
  // items, 83 in all.
  m_nProgressStepEvery = int(std::ceil(count * 0.01));
  return true;
}

int CMapProgress::StepProgress(bool* ticked) {
  bool tick = false;
  if (++m_nProgressCount >= m_nProgressStepEvery) {
    m_nProgressCount = 0;
    // The count restarts even while the bar is hidden, but then no tick is reported.
    if (m_pProgress && ::IsWindow(m_pProgress->m_hWnd) && m_pProgress->IsWindowVisible()) {
      m_pProgress->StepIt();
      tick = true;
    }
  }
  if (ticked) {
    *ticked = tick;
    if (tick && !m_bNoPump) {
      // Only the indicator's own messages: other windows' input and posted messages wait for the
      // end of the pass.
      MSG msg;
      while (::PeekMessage(&msg, m_pProgress->m_hWnd, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_PAINT) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
      m_pProgress->UpdateWindow();
    }
  }
  return m_nProgressCount;
}

bool CMapProgress::SetNoPump(bool value) {
  bool old = m_bNoPump;
  m_bNoPump = value;
  return old;
}
