// Floating control bars: a bar taken out of its frame's layout lives in a small frame of its own,
// and a bar dragged by its empty part docks on the side of the client area it is dropped near.
#include <algorithm>

#include "ui/DocView.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

CMiniFrameWnd::CMiniFrameWnd() = default;

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT) {
  // A top level of its own (not a child of the owner's window), with a tool window's caption.
  return CFrameWnd::Create(lpClassName, lpWindowName, (dwStyle & ~WS_CHILD) | WS_POPUP, rect, nullptr,
                           nullptr, WS_EX_TOOLWINDOW);
}

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
  if (!m_pBar || !m_pBar->m_hWnd) return;
  CRect c;
  GetClientRect(&c);
  m_pBar->MoveWindow(0, 0, c.Width(), c.Height());
}

void CMiniDockFrameWnd::FitTo(CPoint ptScreen) {
  if (!m_pBar) return;
  CSize sz = m_pBar->CalcFixedLayout(FALSE, m_pBar->IsHorz());
  CRect w, c;
  GetWindowRect(&w);
  GetClientRect(&c);
  // The frame's caption and borders around the bar's size.
  int extraX = w.Width() - c.Width(), extraY = w.Height() - c.Height();
  MoveWindow(ptScreen.x, ptScreen.y, sz.cx + extraX, sz.cy + extraY);
  RecalcLayout();
}

void CMiniDockFrameWnd::OnClose() {
  // Closing the small frame hides the bar (the view menu can show it again).
  if (m_pBar && m_pMainFrame)
    m_pMainFrame->ShowControlBar(m_pBar, FALSE, FALSE);
  else
    ShowWindow(SW_HIDE);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (!pBar || !pBar->m_hWnd) return;
  pBar->m_dwStyle |= CBRS_FLOATING;
  if (dwStyle & CBRS_ORIENT_VERT)
    pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_LEFT;
  else if (dwStyle & CBRS_ORIENT_HORZ)
    pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
  CMiniDockFrameWnd* mf = pBar->m_pFloatFrame;
  if (!mf || !::IsWindow(mf->m_hWnd)) {
    mf = new CMiniDockFrameWnd;
    CString title;
    pBar->GetWindowText(title);
    if (!mf->Create(nullptr, title, WS_POPUP | WS_CAPTION | WS_SYSMENU, CRect(point, CSize(100, 40)), this)) {
      delete mf;
      return;
    }
    mf->m_pBar = pBar;
    mf->m_pMainFrame = this;
    pBar->m_pFloatFrame = mf;
  }
  // The bar stays in the frame's list (commands and updates still go through the frame).
  AddControlBar(pBar);
  pBar->m_pDockSite = this;
  if (pBar->GetParent() != mf) pBar->SetParent(mf);
  mf->FitTo(point);
  if (pBar->IsWindowVisible() || (pBar->GetStyle() & WS_VISIBLE)) {
    pBar->ShowWindow(SW_SHOWNA);
    mf->ShowWindow(SW_SHOWNA);
  }
  RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
  if (!pBar) return;
  DWORD align = 0;
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
      align = CBRS_ALIGN_TOP;
      break;
    case AFX_IDW_DOCKBAR_BOTTOM:
      align = CBRS_ALIGN_BOTTOM;
      break;
    case AFX_IDW_DOCKBAR_LEFT:
      align = CBRS_ALIGN_LEFT;
      break;
    case AFX_IDW_DOCKBAR_RIGHT:
      align = CBRS_ALIGN_RIGHT;
      break;
    default:
      break;
  }
  if (align) pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | align;
  if (!(pBar->m_dwStyle & CBRS_ALIGN_ANY)) pBar->m_dwStyle |= CBRS_ALIGN_TOP;
  pBar->m_dwStyle &= ~CBRS_FLOATING;
  if (pBar->m_hWnd && pBar->GetParent() != this) pBar->SetParent(this);
  pBar->m_pDockSite = this;
  if (CMiniDockFrameWnd* mf = pBar->m_pFloatFrame) {
    // Back from floating: its small frame goes.
    pBar->m_pFloatFrame = nullptr;
    mf->m_pBar = nullptr;
    if (::IsWindow(mf->m_hWnd)) mf->DestroyWindow();
  }
  AddControlBar(pBar);
  RecalcLayout();
}

void CFrameWnd::DropControlBar(CControlBar* pBar, CPoint ptCursor, CPoint ptFloat) {
  if (!pBar) return;
  CRect r;
  GetClientAreaRect(&r);
  ClientToScreen(&r);
  const int band = 24;  // how near a side the cursor must be to dock there
  UINT dock = 0;
  if (r.PtInRect(ptCursor)) {
    DWORD allowed = pBar->m_dwDockStyle;
    if ((allowed & CBRS_ALIGN_TOP) && ptCursor.y < r.top + band)
      dock = AFX_IDW_DOCKBAR_TOP;
    else if ((allowed & CBRS_ALIGN_BOTTOM) && ptCursor.y >= r.bottom - band)
      dock = AFX_IDW_DOCKBAR_BOTTOM;
    else if ((allowed & CBRS_ALIGN_LEFT) && ptCursor.x < r.left + band)
      dock = AFX_IDW_DOCKBAR_LEFT;
    else if ((allowed & CBRS_ALIGN_RIGHT) && ptCursor.x >= r.right - band)
      dock = AFX_IDW_DOCKBAR_RIGHT;
  }
  if (dock)
    DockControlBar(pBar, dock);
  else
    FloatControlBar(pBar, ptFloat, pBar->IsHorz() ? CBRS_ORIENT_HORZ : CBRS_ORIENT_VERT);
}
