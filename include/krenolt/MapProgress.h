// The status-bar progress indicator of long passes over the map objects (reading, writing,
// drawing): a progress bar over the second pane of the main frame's status bar, advanced in
// percent steps. While a pass runs, its steps let the indicator repaint and hold every other
// window's input until the pass has ended, so that no command (closing the window) changes the
// lists being walked.
#pragma once

#include "core/CString.h"

class CProgressCtrl;
class CStatusBar;

class CMapProgress {
 public:
  ~CMapProgress();
  // The status bar whose pane 1 the indicator covers (the main frame's; none: nothing is shown).
  void SetStatusBar(CStatusBar* bar);
  bool EnsureProgressCtrl();
  CProgressCtrl* GetProgressCtrl();
  bool ShowProgress(bool start, int count);
  int StepProgress(bool* ticked);
  bool IsNoPump() const { return m_bNoPump; }
  bool SetNoPump(bool value);
  void SkipNextProgress() { m_bSkipNextProgress = true; }

 private:
  CStatusBar* m_pStatusBar = nullptr;
  CProgressCtrl* m_pProgress = nullptr;
  int m_nProgressStepEvery = 0;
  int m_nProgressCount = 0;
  bool m_bSkipNextProgress = false;
  bool m_bNoPump = false;
};

// The program's one indicator.
CMapProgress& MapProgress();

// A text in a pane of the status bar: through the program's application (with its lock) when it
// runs, else in the main window's status bar when it has one. Serves the map's passes, which may
// run before their window has a view.
void ShowMapStatusText(const CString& text, int pane = 0, int flash = 0);
// The idle text back in pane 0 (the application's lock released).
void RestoreMapStatusText();
