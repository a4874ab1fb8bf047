/*
 * A property page that works inside a sheet or as a dialog of its own: m_bPage, fixed at
 * construction, decides which base class handles messages and buttons.
 */
#include "tolvar/PPHelp.h"

#include "tolvar/WndFunc.h"

CString CPPHelp::m_HelpFile;

CPPHelp::CPPHelp(UINT nIDTemplate, bool bAsPage, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption), m_bPage(bAsPage) {}

CPPHelp::~CPPHelp() = default;

BEGIN_MESSAGE_MAP(CPPHelp, CPropertyPage)
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CString CPPHelp::SetHelpFile(CString name) {
  CString previous = m_HelpFile;
  m_HelpFile = name;
  return previous;
}

BOOL CPPHelp::PreTranslateMessage(MSG* pMsg) {
  return m_bPage ? CPropertyPage::PreTranslateMessage(pMsg) : CDialog::PreTranslateMessage(pMsg);
}

BOOL CPPHelp::OnInitDialog() {
  CDialog::OnInitDialog();
  GetWindowRect(&m_rcInitial);
  if (m_bPage) {
    // In a sheet the sheet's own buttons close it; the template's buttons are for the page alone.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->ShowWindow(SW_HIDE);
  }
  return TRUE;
}

BOOL CPPHelp::OnSetActive() {
  CPropertyPage::OnSetActive();
  return TRUE;
}

void CPPHelp::OnOK() {
  if (m_bPage)
    CPropertyPage::OnOK();
  else
    CDialog::OnOK();
}

void CPPHelp::OnCancel() {
  // In a sheet the page ignores Cancel and leaves closing to the sheet.
  if (!m_bPage) CDialog::OnCancel();
}

void CPPHelp::OnContextMenu(CWnd* pWnd, CPoint) {
  RunHHOnControl(m_nIDHelp, pWnd, m_HelpFile + ".chm");
}

// Restores the size recorded by OnInitDialog, which must have run before, and keeps the current
// top left corner.
void CPPHelp::Adjust() {
  CRect now;
  GetWindowRect(&now);
  CRect r(now.left, now.top, now.left + m_rcInitial.Width(), now.top + m_rcInitial.Height());
  // A child window is moved in its parent's client coordinates, while GetWindowRect gives screen
  // coordinates.
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
  MoveWindow(&r, TRUE);
  m_bAdjusted = true;
}
