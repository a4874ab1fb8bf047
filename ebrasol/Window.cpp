// The consumer editor's window: fitted to the screen and scrolled where the screen is smaller
// than the dialog, and its icon (shown also when the dialog is minimised).
#include <algorithm>

#include "EbrasolText.h"
#include "ebrasol/Ebrasol.h"
#include "ebrasol/Resource.h"
#include "res/Templates.h"
#include "ui/CDC.h"
#include "ui/Gdi.h"

void CEConsStateDlg::FitToScreen(int screenWidth, int screenHeight) {
  // The dialog's size as it was made: what scrolling shows whole.
  if (m_startRect.IsRectEmpty()) {
    GetWindowRect(&m_startRect);
    CRect client;
    GetClientRect(&client);
    m_fullClient = client.Size();
  }
  int width = m_startRect.Width(), height = m_startRect.Height();
  if (height > screenHeight) height = screenHeight - 20;
  if (width > screenWidth) width = screenWidth - 120;
  MoveWindow(0, 0, width, height);
  CenterWindow();
  m_scrollX = m_scrollY = 0;
  UpdateScrollRanges();
}

// The ranges are what the client area leaves unseen of the dialog as it was made.
void CEConsStateDlg::UpdateScrollRanges() {
  if (m_startRect.IsRectEmpty()) return;
  CRect client;
  GetClientRect(&client);
  m_rangeX = std::max(0, int(m_fullClient.cx) - client.Width());
  m_rangeY = std::max(0, int(m_fullClient.cy) - client.Height());
  SetScrollRange(SB_HORZ, 0, m_rangeX, FALSE);
  SetScrollRange(SB_VERT, 0, m_rangeY, TRUE);
  ShowScrollBar(SB_HORZ, m_rangeX > 0);
  ShowScrollBar(SB_VERT, m_rangeY > 0);
  // A larger window shows what was scrolled away.
  Scroll(SB_HORZ, std::min(m_scrollX, m_rangeX) - m_scrollX);
  Scroll(SB_VERT, std::min(m_scrollY, m_rangeY) - m_scrollY);
}

void CEConsStateDlg::Scroll(int bar, int delta) {
  if (delta == 0) return;
  int& pos = bar == SB_VERT ? m_scrollY : m_scrollX;
  pos += delta;
  SetScrollPos(bar, pos, TRUE);
  if (bar == SB_VERT)
    ScrollWindow(0, -delta);
  else
    ScrollWindow(-delta, 0);
}

void CEConsStateDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  UpdateScrollRanges();
}

void CEConsStateDlg::ScrollBy(int bar, UINT code, UINT thumb) {
  const int r = bar == SB_VERT ? m_rangeY : m_rangeX;
  const int pos = bar == SB_VERT ? m_scrollY : m_scrollX;
  const int line = std::max(1, r / 100), page = std::max(1, r / 10);
  int delta = 0;
  switch (code) {
    case SB_LINEUP:
      delta = -std::min(line, pos);
      break;
    case SB_LINEDOWN:
      delta = std::min(line, r - pos);
      break;
    case SB_PAGEUP:
      delta = -std::min(page, pos);
      break;
    case SB_PAGEDOWN:
      delta = std::min(page, r - pos);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      delta = std::clamp(int(thumb), 0, r) - pos;
      break;
    default:
      return;
  }
  Scroll(bar, delta);
}

void CEConsStateDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  ScrollBy(SB_VERT, code, pos);
  CDialog::OnVScroll(code, pos, bar);
}

void CEConsStateDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  ScrollBy(SB_HORZ, code, pos);
  CDialog::OnHScroll(code, pos, bar);
}

void CEConsStateDlg::SetEditorIcon() {
  m_hIcon = ::LoadIcon(EbrasolLanguage(), MAKEINTRESOURCE(IDI_EB_ICON));
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
}

void CEConsStateDlg::OnPaint() {
  if (!IsIconic() || !m_hIcon) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.DrawIcon((client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2,
              (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2, m_hIcon);
}
