// Form views: a scroll view whose controls come from a dialog template, laid out in the template's
// dialog units, exchanging data through UpdateData and passing unhandled control commands on to
// the frame.
#include <QFont>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "core/Debug.h"
#include "res/Templates.h"
#include "ui/CDialog.h"
#include "ui/DocView.h"
#include "ui/internal/WndImpl.h"

using namespace ulm::ui;

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)) {}
CFormView::CFormView(LPCTSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {
  // A template named by a string is kept by the view (the caller's text may be temporary).
  if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName;
  }
}

BOOL CFormView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, void* pContext) {
  const ulm::res::DialogTemplate* t = AfxFindDialogTemplate(nullptr, m_lpszTemplateName);
  if (!t || !pParentWnd) {
    TRACE("CFormView: dialog template not found\n");
    return FALSE;
  }
  if (!CreateEx(0, lpszClassName, lpszWindowName, (dwStyle | WS_CHILD) & ~WS_VISIBLE, rect.left, rect.top,
                rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                (HMENU)(UINT_PTR)nID, pContext))
    return FALSE;

  // The template's font decides the dialog units, as for a dialog.
  QFont font = TemplateFont(t, m_baseX, m_baseY);
  const int bx = m_baseX, by = m_baseY;
  auto px = [&](int v) { return (v * bx + 2) / 4; };
  auto py = [&](int v) { return (v * by + 4) / 8; };
  if (WndRec* self = Lookup(m_hWnd); self && self->widget) self->widget->setFont(font);
  CreateTemplateControls(m_hWnd, t, bx, by, nullptr);
  m_sizeTemplate = CSize(px(t->cx), py(t->cy));
  SetScrollSizes(MM_TEXT, m_sizeTemplate);
  if (dwStyle & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
  if (CScrollView::PreTranslateMessage(pMsg)) return TRUE;
  // Tab and the arrow keys move between the form's controls; Enter and Escape stay with them.
  if (pMsg->message == WM_KEYDOWN && pMsg->hwnd != m_hWnd &&
      (pMsg->wParam == VK_TAB || pMsg->wParam == VK_LEFT || pMsg->wParam == VK_RIGHT ||
       pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN))
    return DialogKey(m_hWnd, pMsg);
  return FALSE;
}

BOOL CFormView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CScrollView::OnCommand(wParam, lParam)) return TRUE;
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  UINT code = HIWORD(wParam);
  if (!hWndCtrl || code != BN_CLICKED) return FALSE;
  // The frame routes to its active view first, which has already said no; the frame and the
  // application get their turn as for a menu command.
  CFrameWnd* frame = GetParentFrame();
  return frame && frame->OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr, nullptr);
}
