// The grid's title tip.
#include "kulvent/TitleTip.h"

#include "ui/CDC.h"
#include "ui/ui.h"

// Shows the full text of a grid cell in a popup over it when the cell is too narrow. Create must
// run before Show, because it makes the window and sets the parent whose coordinates and font Show
// uses. Once shown, the tip holds the mouse capture, so it sees movement outside itself. Leaving
// the hover area, a click or a key hides it and posts the message on, so the grid goes on working
// as if nothing lay over it.
BEGIN_MESSAGE_MAP(CGridTitleTip, CWnd)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CGridTitleTip::CGridTitleTip() {
  WNDCLASS wc;
  // The window class is looked up first, so a later tip uses the one already registered.
  if (!GetClassInfo(nullptr, TITLETIP_CLASSNAME, &wc)) {
    wc = WNDCLASS{};
    wc.style = CS_SAVEBITS;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // Win32 takes a system colour as a class brush only with 1 added to its index.
    wc.hbrBackground = (HBRUSH)(COLOR_INFOBK + 1);
    wc.lpszClassName = TITLETIP_CLASSNAME;
    // The framework has no resource exception: a class that cannot be registered is not supported.
    if (!AfxRegisterClass(&wc)) AfxThrowNotSupportedException();
  }
}

CGridTitleTip::~CGridTitleTip() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CGridTitleTip::Create(CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  // The window starts hidden, and its 10 by 10 size is a placeholder until Show sets the real one.
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TITLETIP_CLASSNAME, nullptr, WS_BORDER | WS_POPUP, 0, 0, 10, 10,
                  nullptr, nullptr);
}

void CGridTitleTip::Show(CRect rectTitle, LPCTSTR lpszTitleText, int xoffset, LPRECT lpHoverRect,
                         const LOGFONT* lpLogFont) {
  if (!GetSafeHwnd() || rectTitle.IsRectEmpty()) return;
  m_rectHover = lpHoverRect ? CRect(*lpHoverRect) : rectTitle;
  m_pParentWnd->ClientToScreen(m_rectHover);
  ScreenToClient(m_rectHover);
  // A visible tip is left as it is, and none appears while no window of this thread has the focus.
  if (IsWindowVisible() || !::GetFocus()) return;
  m_rectTitle = CRect(-1 - xoffset, -1, rectTitle.Width() - xoffset, rectTitle.Height() + 1);
  m_pParentWnd->ClientToScreen(rectTitle);
  CClientDC dc(this);
  CString strTitle = CString(" ") + lpszTitleText + " ";
  CFont font;
  CFont* pOldFont;
  if (lpLogFont) {
    font.CreateFontIndirect(lpLogFont);
    pOldFont = dc.SelectObject(&font);
  } else {
    pOldFont = dc.SelectObject(m_pParentWnd->GetFont());
  }
  CSize size = dc.GetTextExtent(strTitle);
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  // Some synthesized fonts draw wider than the measured extent; the overhang makes room for that.
  size.cx += tm.tmOverhang;
  CRect rectDisplay = rectTitle;
  rectDisplay.left += xoffset;
  // The offset counts on both sides. For a cell from 0 to 100 and an offset of 5, a text 86 wide
  // ends at 96, beyond 95, and is shown; one 85 wide is not.
  rectDisplay.right = rectDisplay.left + size.cx + xoffset;
  // Only a text that does not fit its cell is shown.
  if (rectDisplay.right > rectTitle.right - xoffset) {
    // The window goes up before the text is drawn straight into it, and without activation, so the
    // keyboard focus stays where it was.
    SetWindowPos(nullptr, rectDisplay.left, rectDisplay.top, rectDisplay.Width(), rectDisplay.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(0, 0, strTitle);
    SetWindowText(strTitle);
    SetCapture();
  }
  // The local font is destroyed before the device context and must not be selected into it by
  // then.
  dc.SelectObject(pOldFont);
}

void CGridTitleTip::Hide() {
  if (!::IsWindow(GetSafeHwnd())) return;
  // Capture held by another window is left alone.
  if (GetCapture() == this) ReleaseCapture();
  ShowWindow(SW_HIDE);
}

void CGridTitleTip::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_rectHover.PtInRect(point)) return;
  // Hiding comes before the search, so that WindowFromPoint can find what lay under the tip.
  Hide();
  // The move goes on to the window below (the grid when that is the tip itself).
  ClientToScreen(&point);
  CWnd* pWnd = WindowFromPoint(point);
  if (!pWnd || pWnd == this) pWnd = m_pParentWnd;
  if (!pWnd) return;
  pWnd->ScreenToClient(&point);
  pWnd->PostMessage(WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y));
}

void CGridTitleTip::ForwardButton(UINT message, UINT nFlags, CPoint point) {
  // The point is turned into screen coordinates first, then into those of the window that receives
  // the click.
  ClientToScreen(&point);
  Hide();
  CWnd* pWnd = WindowFromPoint(point);
  if (!pWnd || pWnd == this) pWnd = m_pParentWnd;
  if (!pWnd) return;
  pWnd->ScreenToClient(&point);
  pWnd->PostMessage(message, nFlags, MAKELPARAM(point.x, point.y));
}

void CGridTitleTip::OnLButtonDown(UINT nFlags, CPoint point) {
  ForwardButton(WM_LBUTTONDOWN, nFlags, point);
}

void CGridTitleTip::OnRButtonDown(UINT nFlags, CPoint point) {
  ForwardButton(WM_RBUTTONDOWN, nFlags, point);
}

void CGridTitleTip::OnKeyDown(UINT nChar, UINT, UINT nFlags) {
  Hide();
  if (m_pParentWnd) m_pParentWnd->PostMessage(WM_KEYDOWN, nChar, MAKELPARAM(1, nFlags));
}

// Sees messages before they are dispatched; TRUE ends their handling here, so a click or key
// caught here does not reach the handlers above as well.
BOOL CGridTitleTip::PreTranslateMessage(MSG* pMsg) {
  switch (pMsg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      // With the capture held, points left of or above the tip are negative; the casts keep 0xFFFB
      // as -5 instead of 65531.
      CPoint pt((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
      ForwardButton(pMsg->message, (UINT)pMsg->wParam, pt);
      return TRUE;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      Hide();
      // The whole lParam goes on, so the repeat count and key flags survive.
      if (m_pParentWnd) m_pParentWnd->PostMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
      return TRUE;
    default:
      break;
  }
  if (::GetFocus() == nullptr) {
    Hide();
    return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}
