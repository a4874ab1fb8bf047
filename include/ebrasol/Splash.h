// The consumer editor's splash window: its picture shown for a moment when the editor opens, for
// a caller that asks for it; a key or mouse press closes it at once and goes no further.
#pragma once

#include "ui/CWnd.h"
#include "ui/Gdi.h"

class ULM_EXPORT CESplashWnd : public CWnd {
 public:
  // The switch: the entry point sets it from its splash argument.
  static void EnableSplash(int enable);
  // Shows the window over a parent unless the switch is off or one is shown already.
  static void ShowSplash(CWnd* parent);
  // For every message of the editor's dialog before it is dispatched: a key or mouse press while
  // the window is shown closes it, and the message is dropped (non-zero).
  static BOOL SplashFilterMessage(const MSG* msg);
  // The window shown now, or none.
  static CESplashWnd* Current();

 protected:
  CESplashWnd() = default;
  BOOL Create(CWnd* parent);
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  CBitmap m_bitmap;
};
