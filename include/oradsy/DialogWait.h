// The wait cursor a choice dialog shows while it builds itself or works on a choice. It ends only
// what it began: a dialog closed from a click (its own wait long over) leaves the wait cursor of
// the command that opened it running, and a dialog destroyed mid-way ends what it still holds.
#pragma once

#include "ui/CWinApp.h"

namespace oradsy {

class DialogWait {
 public:
  DialogWait() = default;
  DialogWait(const DialogWait&) = delete;
  DialogWait& operator=(const DialogWait&) = delete;
  ~DialogWait() { EndAll(); }

  void Begin() {
    if (CWinApp* app = AfxGetApp()) {
      app->BeginWaitCursor();
      ++m_nBegun;
    }
  }
  // Ends one wait this dialog began; nothing when it holds none.
  void End() {
    if (m_nBegun <= 0) return;
    --m_nBegun;
    if (CWinApp* app = AfxGetApp()) app->EndWaitCursor();
  }
  void EndAll() {
    while (m_nBegun > 0) End();
  }
  int Held() const { return m_nBegun; }

 private:
  int m_nBegun = 0;
};

}  // namespace oradsy
