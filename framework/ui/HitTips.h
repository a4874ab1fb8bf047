// Tips that a window answers by hit test, right presses outside the client area (on a frame's menu
// bar), and icons copied from the images of image lists and tool bars.
#pragma once

#include "ui/CWnd.h"

class CImageList;
class CToolBar;

// A tool of a tip as a window's hit test describes it. lpszText is a copy made with malloc
// (strdup), which the framework frees after showing it.
struct TOOLINFO {
  UINT cbSize = sizeof(TOOLINFO);
  UINT uFlags = 0;  // TTF_* below
  HWND hwnd = nullptr;
  UINT_PTR uId = 0;
  RECT rect = {0, 0, 0, 0};  // the tool's area in the window's client coordinates
  HINSTANCE hinst = nullptr;
  LPSTR lpszText = nullptr;
  LPARAM lParam = 0;
};
typedef TOOLINFO* LPTOOLINFO;
#define TTF_CENTERTIP 0x0002       // the tip stands below the middle of the tool's area
#define TTF_TRACK 0x0020           // placed by the program, not by the resting mouse
#define TTF_TRANSPARENT 0x0100     // mouse input passes through the tip
#define TTF_ALWAYSTIP 0x40000000u  // shown even while the window is not active
#define TTF_NOTBUTTON 0x80000000u  // not a button's tip (no status prompt on a press)

// A window whose tips come from a hit test: with its tips enabled, the mouse resting over it asks
// OnToolHitTest for the tool under the client point; -1 (or an empty text) shows no tip.
class ULM_EXPORT CToolHitTest {
 public:
  virtual ~CToolHitTest() = default;
  virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const = 0;
};
#define WF_TOOLTIPS 0x0100  // CWnd::m_nFlags: tips by hit test are on
// Switches the hit-test tips of a window (a CToolHitTest) on or off; the previous state.
ULM_EXPORT BOOL EnableToolTips(CWnd* pWnd, BOOL bEnable = TRUE);
// Hides the tip shown now.
ULM_EXPORT void CancelToolTips();

// A right press outside the client area: wParam the hit area, lParam the screen point. A frame
// gets it for a press on its menu bar (HTMENU), a window for one on its own scroll bars (HTHSCROLL,
// HTVSCROLL: these pass the message loop's pre-translation first). The left and middle presses
// likewise.
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCMBUTTONDOWN 0x00A7
#define HTNOWHERE 0
#ifndef HTCLIENT
#define HTCLIENT 1
#endif
#define HTCAPTION 2
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define ON_WM_NCRBUTTONDOWN()                                                                           \
  AFX_MSG_ENTRY(WM_NCRBUTTONDOWN,                                                                       \
                AFX_THIS->OnNcRButtonDown((UINT)_c.wParam,                                              \
                                          CPoint((short)LOWORD(_c.lParam), (short)HIWORD(_c.lParam))); \
                return 0;)

// A copy of one image as an icon of its own; the caller destroys it (DestroyIcon, which frees such
// icons while the icons of the resource libraries stay shared). Null when there is no such image.
// A tool bar's image leaves out the grey of its image well.
ULM_EXPORT HICON ExtractIcon(CImageList& list, int nImage);
ULM_EXPORT HICON ExtractIcon(const CToolBar& bar, int iImage);
