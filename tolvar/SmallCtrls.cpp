/*
 * Holds a progress bar that pauses when full, a combo box that mirrors the tabs of a property
 * sheet, a static text that acts as a link, and an About dialog. The combo box copies the tab
 * titles in Fill and sends the user's choice back to the sheet. The link tracks the mouse and its
 * visited state in flags, from which CtlColor picks the colour at each repaint.
 */
#include "tolvar/SmallCtrls.h"

#include "system/Process.h"
#include "system/SysInfo.h"
#include "ui/CDC.h"

// ---------------------------------------------------------------- CTolvarProgress

int CTolvarProgress::SetPos(int pos) {
  int previous = CProgressCtrl::SetPos(pos);
  int lower = 0, upper = 0;
  GetRange(lower, upper);
  if (pos == upper && m_nEndPause > 0) Sleep(static_cast<DWORD>(m_nEndPause));
  return previous;
}

int CTolvarProgress::StepIt() {
  int previous = CProgressCtrl::StepIt();
  int lower = 0, upper = 0;
  GetRange(lower, upper);
  // The base call returns the position before the step: in a range of 0 to 10 with step 1, a
  // return of 9 means the bar has just reached 10.
  if (previous == upper - 1 && m_nEndPause > 0) Sleep(static_cast<DWORD>(m_nEndPause));
  return previous;
}

// ---------------------------------------------------------------- CPSComboBox

BEGIN_MESSAGE_MAP(CPSComboBox, CComboBox)
ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelchange)
END_MESSAGE_MAP()

int CPSComboBox::Fill() {
  ResetContent();
  if (!m_pSheet) return 0;
  CTabCtrl* tabs = m_pSheet->GetTabControl();
  if (!tabs || !tabs->m_hWnd) return 0;
  int n = tabs->GetItemCount();
  for (int i = 0; i < n; ++i) {
    char text[128] = "";
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 127;
    tabs->GetItem(i, &item);
    // Rows must keep the order of the tabs, since OnSelchange passes the row number on as the page
    // index; a sorting box would open the wrong page.
    AddString(text);
  }
  SetCurSel(m_pSheet->GetActiveIndex());
  return n;
}

void CPSComboBox::OnSelchange() {
  if (m_pSheet) m_pSheet->SetActivePage(GetCurSel());
}

// ---------------------------------------------------------------- CStaticLink

BEGIN_MESSAGE_MAP(CStaticLink, CStatic)
ON_WM_MOUSEMOVE()
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CStaticLink::~CStaticLink() = default;

void CStaticLink::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  // A static reports clicks only with this style.
  if (!(GetStyle() & SS_NOTIFY)) ModifyStyle(0, SS_NOTIFY);
}

COLORREF CStaticLink::GetTextColor() const {
  return m_bOverControl ? m_colorHover : m_bVisited ? m_colorVisited : m_colorUnvisited;
}

HBRUSH CStaticLink::CtlColor(CDC* pDC, UINT) {
  if (!(GetStyle() & SS_NOTIFY)) ModifyStyle(0, SS_NOTIFY);
  // Only left, centred and right-aligned text is drawn as a link; icons, frames and other static
  // types keep their default painting.
  if ((GetStyle() & 0xFF) > SS_RIGHT) return nullptr;
  // The underlined font is derived once, at the first paint, from the control's own font or else
  // from the one in the device context.
  if (!m_font.GetSafeHandle()) {
    LOGFONT lf{};
    if (CFont* f = GetFont())
      f->GetLogFont(&lf);
    else if (CFont* f = pDC->GetCurrentFont())
      f->GetLogFont(&lf);
    lf.lfUnderline = TRUE;
    m_font.CreateFontIndirect(&lf);
  }
  pDC->SelectObject(&m_font);
  pDC->SetTextColor(GetTextColor());
  pDC->SetBkMode(TRANSPARENT);
  // A hollow brush together with transparent text mode lets the parent's background show through.
  return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
}

void CStaticLink::OnClicked() {
  // Without a set target the visible text is the target, and it is kept for later clicks.
  if (m_link.IsEmpty()) GetWindowText(m_link);
  HINSTANCE h = ::ShellExecute(nullptr, "open", m_link, nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32.
  if (reinterpret_cast<intptr_t>(h) <= 32)
    MessageBeep(0);
  else
    Invalidate();
  m_bVisited = true;
}

void CStaticLink::OnMouseMove(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  m_bOverControl = client.PtInRect(point) != FALSE;
  if (m_bOverControl) {
    // Without the capture no mouse move would arrive once the pointer has left, and the hover
    // colour would stay.
    if (CWnd::GetCapture() != this) SetCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
  } else {
    if (CWnd::GetCapture() == this) ::ReleaseCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  }
  Invalidate();
}

// ---------------------------------------------------------------- CAboutDlg

CAboutDlg::CAboutDlg(CWnd* pParent, bool bRun) : CDialog("IDD_ABOUT", pParent) {
  // With bRun the constructor returns only after the dialog has been closed.
  if (bRun) DoModal();
}
