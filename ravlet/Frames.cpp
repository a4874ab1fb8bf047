// The editor's main frame and the child frame of a scheme window.
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "system/Process.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CAboutLink, CStatic)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

INT_PTR CAboutLink::OpenLink() {
  if (m_strLink.IsEmpty()) return 0;
  const CString target = m_strLink.Find('@') >= 0 ? "mailto:" + m_strLink : m_strLink;
  return reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL));
}

void CAboutLink::OnLButtonDown(UINT, CPoint) {
  if (m_strLink.IsEmpty()) GetWindowText(m_strLink);
  if (m_strLink.IsEmpty()) return;
  if (OpenLink() > 32) {
    m_clrText = RGB(128, 0, 128);
    Invalidate();
  } else {
    MessageBeep(MB_OK);
  }
}

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < 3; ++i) {
    m_links[i].SubclassDlgItem(IDC_ABOUT_LINK_FIRST + i, this);
    m_links[i].GetWindowText(m_links[i].m_strLink);
  }
  return TRUE;
}
