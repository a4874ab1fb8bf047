// Windows: a CWnd owns one on-screen window, known to the rest of the system by its HWND. Handles
// come from a process-wide table and are never reused, so that they stay valid to compare and to
// test with IsWindow after the window is gone. Messages keep their numbers: SendMessage calls the
// window procedure at once, PostMessage queues the message for the message loop.
#pragma once

#include "core/CString.h"
#include "core/Geometry.h"
#include "core/MessageBox.h"
#include "core/wintypes.h"
#include "ui/CCmdTarget.h"
#include "ui/LogFont.h"
#include "ui/WinMessages.h"

class CWnd;
class CFont;
class CDataExchange;
class CMenu;
class CScrollBar;
class CDC;
class CRgn;
struct PAINTSTRUCT;

typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// Special parents and z-order positions.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)(intptr_t)-1)
#define HWND_NOTOPMOST ((HWND)(intptr_t)-2)

// Window classes the framework registers itself: custom classes of the system register their own
// names through AfxRegisterClass/AfxRegisterWndClass and get a plain window.
struct WNDCLASS {
  UINT style;
  void* lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCTSTR lpszMenuName;
  LPCTSTR lpszClassName;
};
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

ULM_EXPORT BOOL AfxRegisterClass(WNDCLASS* lpWndClass);
ULM_EXPORT BOOL GetClassInfo(HINSTANCE hInstance, LPCTSTR lpszClassName, WNDCLASS* lpWndClass);
ULM_EXPORT LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0, HBRUSH hbrBackground = 0,
                                       HICON hIcon = 0);

class ULM_EXPORT CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  CWnd();
  virtual ~CWnd();

  HWND m_hWnd;
  // Both accept a null object (and then give NULL), as the system's code relies on.
  operator HWND() const;
  HWND GetSafeHwnd() const;

  // ---- Handles
  // The object of a window (the framework's own object for windows nobody attached); NULL for a
  // handle that names no live window.
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // ---- Creation and destruction
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void PreSubclassWindow();
  // Called after the last message of the window; self-deleting windows delete themselves here.
  virtual void PostNcDestroy();

  // ---- Messages
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Lets each window from this one up to its top-level parent see a message before it is dispatched.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
  LRESULT Default();
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
  // Asks the update handlers of the command route about each child control with a command id.
  void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
  virtual void DoDataExchange(CDataExchange* pDX);
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // ---- Modal loops run on this window
  int RunModalLoop(DWORD dwFlags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);

  // ---- Relations
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* pWndNewParent);
  CWnd* GetOwner() const;
  void SetOwner(CWnd* pOwnerWnd);
  CWnd* GetTopLevelParent() const;
  CWnd* GetParentOwner() const;
  CWnd* GetTopLevelOwner() const;
  static CWnd* GetSafeOwner(CWnd* pParent = nullptr, HWND* pWndTop = nullptr);
  CWnd* GetWindow(UINT nCmd) const;
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
  BOOL IsChild(const CWnd* pWnd) const;
  CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
  static CWnd* GetActiveWindow();
  CWnd* SetActiveWindow();
  static CWnd* GetForegroundWindow();
  BOOL SetForegroundWindow();
  static CWnd* GetDesktopWindow();
  static CWnd* WindowFromPoint(POINT point);
  CWnd* ChildWindowFromPoint(POINT point) const;

  // ---- Dialog items
  CWnd* GetDlgItem(int nID) const;
  void GetDlgItem(int nID, HWND* phWnd) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int nID);
  void SetDlgItemText(int nID, LPCTSTR lpszString);
  int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;

  // ---- Text, style, state
  void SetWindowText(LPCTSTR lpszString);
  int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;
  void SetIcon(HICON hIcon, BOOL bBigIcon);
  HICON GetIcon(BOOL bBigIcon) const;

  // ---- Position
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  void BringWindowToTop();
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
  virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);

  // ---- Painting
  // Drawing contexts of the window (made by the drawing layer): the client area, the whole window,
  // and the context of a WM_PAINT.
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* pDC);
  CDC* BeginPaint(PAINTSTRUCT* lpPaint);
  void EndPaint(const PAINTSTRUCT* lpPaint);
  // The window's menu bar (kept by the menu layer).
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* pMenu);
  void DrawMenuBar();
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  // The update region: what is invalid and not yet painted (client coordinates). A paint event
  // repaints only that; parts validated again before it are not repainted.
  void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void ValidateRgn(CRgn* pRgn);
  int GetUpdateRgn(CRgn* pRgn, BOOL bErase = FALSE);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
  void SetRedraw(BOOL bRedraw = TRUE);
  // Paint count of the window (how many WM_PAINT it has received), for tests of repainting.
  int GetPaintCount() const;

  // ---- Scrolling
  int GetScrollPos(int nBar) const;
  int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
  void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;
  void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  int GetScrollLimit(int nBar);
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
  void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);

  // ---- Input
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
  BOOL KillTimer(UINT_PTR nIDEvent);
  void DragAcceptFiles(BOOL bAccept = TRUE);

  // ---- Message boxes owned by this window
  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

  // The drawing-context object of a handle, supplied by the drawing layer (NULL until it exists).
  static CDC* DCFromHandle(HDC hDC);

  // ---- Default message handlers (called from message tables; each does the default processing)
 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg UINT OnGetDlgCode();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);

  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

 public:
  // Framework state of the object.
  int m_nModalResult = -1;
  UINT m_nFlags = 0;  // WF_* below
};

// The handle of a window object that may be null.
inline HWND ulm_SafeHwnd(const CWnd* p) {
  return p ? p->m_hWnd : nullptr;
}

// Flags of m_nFlags.
#define WF_CONTINUEMODAL 0x0001
#define WF_MODALLOOP 0x0002
#define WF_TEMPORARY 0x0004

// Flags of RunModalLoop.
#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

// ---- The plain platform functions on handles.
ULM_EXPORT LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
ULM_EXPORT BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
ULM_EXPORT BOOL PostThreadMessage(DWORD idThread, UINT message, WPARAM wParam, LPARAM lParam);
ULM_EXPORT void PostQuitMessage(int nExitCode);
// Removes (PM_REMOVE) or looks at the next message for hWnd and its children (NULL: any window).
// Input for other windows is held back while a filtered look runs.
ULM_EXPORT BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Waits for the next message; FALSE for WM_QUIT.
ULM_EXPORT BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
ULM_EXPORT BOOL TranslateMessage(const MSG* lpMsg);
ULM_EXPORT LRESULT DispatchMessage(const MSG* lpMsg);
ULM_EXPORT BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
ULM_EXPORT BOOL WaitMessage();
ULM_EXPORT UINT RegisterWindowMessage(LPCTSTR lpString);
ULM_EXPORT BOOL IsWindow(HWND hWnd);
ULM_EXPORT BOOL IsWindowVisible(HWND hWnd);
ULM_EXPORT BOOL IsWindowEnabled(HWND hWnd);
ULM_EXPORT BOOL EnableWindow(HWND hWnd, BOOL bEnable);
ULM_EXPORT BOOL ShowWindow(HWND hWnd, int nCmdShow);
ULM_EXPORT BOOL DestroyWindow(HWND hWnd);
ULM_EXPORT HWND GetParent(HWND hWnd);
ULM_EXPORT HWND GetDlgItem(HWND hDlg, int nID);
ULM_EXPORT int GetDlgCtrlID(HWND hWnd);
ULM_EXPORT HWND GetFocus();
ULM_EXPORT HWND SetFocus(HWND hWnd);
ULM_EXPORT HWND GetActiveWindow();
ULM_EXPORT HWND GetDesktopWindow();
ULM_EXPORT int GetWindowText(HWND hWnd, LPTSTR lpString, int nMaxCount);
ULM_EXPORT BOOL SetWindowText(HWND hWnd, LPCTSTR lpString);
ULM_EXPORT LONG_PTR GetWindowLong(HWND hWnd, int nIndex);
ULM_EXPORT LONG_PTR SetWindowLong(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
ULM_EXPORT UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
ULM_EXPORT BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
ULM_EXPORT BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
ULM_EXPORT BOOL UpdateWindow(HWND hWnd);
ULM_EXPORT BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);
ULM_EXPORT BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
ULM_EXPORT BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
ULM_EXPORT BOOL ValidateRgn(HWND hWnd, HRGN hRgn);
ULM_EXPORT BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// Copies the update region into hRgn (an existing region); returns its kind (NULLREGION ...).
ULM_EXPORT int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
ULM_EXPORT BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
ULM_EXPORT BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
ULM_EXPORT int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
ULM_EXPORT BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
ULM_EXPORT BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
ULM_EXPORT HWND WindowFromPoint(POINT pt);
ULM_EXPORT HWND SetCapture(HWND hWnd);
ULM_EXPORT BOOL ReleaseCapture();
ULM_EXPORT HWND GetCapture();
ULM_EXPORT BOOL EndDialog(HWND hDlg, INT_PTR nResult);
ULM_EXPORT DWORD GetTickCount();
ULM_EXPORT DWORD GetMessageTime();
ULM_EXPORT DWORD GetMessagePos();
ULM_EXPORT DWORD GetQueueStatus(UINT flags);

// Keyboard state as the messages being processed saw it: high bit set while the key is down, low
// bit toggled (Caps Lock, Num Lock). Left and right Ctrl and Shift have their own codes.
ULM_EXPORT SHORT GetKeyState(int nVirtKey);
ULM_EXPORT SHORT GetAsyncKeyState(int vKey);

#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

// Cursor.
ULM_EXPORT HCURSOR SetCursor(HCURSOR hCursor);
ULM_EXPORT HCURSOR GetCursor();
ULM_EXPORT HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName);
// The window's class name ("Button", "#32770", a registered class ...); its length, 0 on failure.
ULM_EXPORT int GetClassName(HWND hWnd, LPTSTR lpClassName, int nMaxCount);
ULM_EXPORT BOOL GetCursorPos(LPPOINT lpPoint);
ULM_EXPORT BOOL SetCursorPos(int x, int y);
ULM_EXPORT BOOL ClipCursor(const RECT* lpRect);
ULM_EXPORT BOOL GetClipCursor(LPRECT lpRect);
ULM_EXPORT int ShowCursor(BOOL bShow);

// System information.
ULM_EXPORT COLORREF GetSysColor(int nIndex);
ULM_EXPORT HBRUSH GetSysColorBrush(int nIndex);
ULM_EXPORT int GetSystemMetrics(int nIndex);

// Monitors: the screens the windows show on.
ULM_DECLARE_HANDLE(HMONITOR);
#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001
struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
typedef MONITORINFO* LPMONITORINFO;
// The monitor that holds most of the window (rectangle, point); with none, dwFlags decides:
// NULL, the primary monitor or the nearest one.
ULM_EXPORT HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags);
ULM_EXPORT HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags);
ULM_EXPORT HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
ULM_EXPORT BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi);

// Mouse tracking: WM_MOUSELEAVE when the mouse leaves the window, WM_MOUSEHOVER when it rests
// in it for the hover time; each is sent once per request.
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
typedef TRACKMOUSEEVENT* LPTRACKMOUSEEVENT;
ULM_EXPORT BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
#define _TrackMouseEvent TrackMouseEvent
ULM_EXPORT void MessageBeep(UINT uType);
ULM_EXPORT int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType);
// Rectangle of the whole desktop and of its work area, and of the monitor nearest a window.
#define SPI_GETWORKAREA 0x0030
// Lines scrolled per wheel notch (UINT*; -1 scrolls a page): the desktop's setting.
#define SPI_GETWHEELSCROLLLINES 0x0068
// The fonts and sizes of window parts (NONCLIENTMETRICS*; cbSize set by the caller).
#define SPI_GETNONCLIENTMETRICS 0x0029
struct NONCLIENTMETRICS {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONT lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONT lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONT lfMenuFont;
  LOGFONT lfStatusFont;
  LOGFONT lfMessageFont;
};
ULM_EXPORT BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);
ULM_EXPORT BOOL GetMonitorRect(HWND hWnd, LPRECT lpMonitor, LPRECT lpWork);

inline int GetScrollPos(HWND hWnd, int nBar) {
  return CWnd::FromHandle(hWnd) ? CWnd::FromHandle(hWnd)->GetScrollPos(nBar) : 0;
}
