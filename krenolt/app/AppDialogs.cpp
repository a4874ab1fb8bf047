// The start window and the about box.
#include "krenolt/AppDialogs.h"

#include "tolvar/ProfileFunc.h"
#include "ui/CDC.h"
#include "ui/Controls.h"
#include "../res/shell.h"

CStartDlg::CStartDlg(bool graphicInput) : CDialog(IDD_START), m_bInput(graphicInput) {}

CStartDlg::~CStartDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CStartDlg::CreateStart(CWnd* parent) { return Create(IDD_START, parent); }

BOOL CStartDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  {
    CClientDC screen(nullptr);
    if (screen.GetDeviceCaps(BITSPIXEL) < 16) m_background = RGB(255, 255, 255);
  }
  m_brush.CreateSolidBrush(m_background);
  m_fontName.CreatePointFont(200, "Times");
  m_fontText.CreatePointFont(100, "MS Sans Serif");
  m_fontSmall.CreatePointFont(75, "MS Sans Serif");
  SetDlgItemText(IDC_START_NAME, m_bInput ? "Tavimor" : "Krenolt");
  if (CWnd* w = GetDlgItem(IDC_START_NAME)) w->SetFont(&m_fontName);
  if (CWnd* w = GetDlgItem(IDC_START_TITLE)) {
    w->SetFont(&m_fontName);
    w->SetWindowText("");
    w->ShowWindow(SW_HIDE);
  }
  if (CWnd* w = GetDlgItem(IDC_START_INFO)) w->SetFont(&m_fontText);
  // The bar is a thin line at the bottom of its place, the step's text right above it.
  if (CWnd* bar = GetDlgItem(IDC_START_PROGRESS)) {
    CRect r;
    bar->GetWindowRect(&r);
    ScreenToClient(&r);
    r.top = r.bottom - 7;
    bar->MoveWindow(&r);
    static_cast<CProgressCtrl*>(bar)->SetRange(0, 100);
    if (CWnd* text = GetDlgItem(IDC_START_STEP)) {
      text->SetFont(&m_fontSmall);
      text->MoveWindow(r.left, r.top - 1 - 15, r.Width(), 15);
    }
  }
  return TRUE;
}

int CStartDlg::SetProgress(int percent, CString text) {
  auto* bar = static_cast<CProgressCtrl*>(GetSafeHwnd() ? GetDlgItem(IDC_START_PROGRESS) : nullptr);
  if (!bar) return 0;
  bar->ShowWindow(SW_SHOW);
  bar->SetPos(percent);
  if (!text.IsEmpty()) SetDlgItemText(IDC_START_STEP, text);
  UpdateWindow();
  return percent;
}

void CStartDlg::SetTitleText(CString text) {
  if (GetSafeHwnd()) SetDlgItemText(IDC_START_NAME, text);
}

CDAbout::CDAbout() : CDialog(IDD_ABOUTBOX) {}

BOOL CDAbout::OnInitDialog() {
  CDialog::OnInitDialog();
  m_link.SubclassDlgItem(IDC_ABOUT_LINK, this);
  VS_FIXEDFILEINFO info;
  if (GetVerFixedInfo(info, nullptr)) {
    CString version;
    version.Format("%d.%d.%d.%d", HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS),
                   HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS));
    CString format;
    GetDlgItemText(IDC_ABOUT_VERSION, format);
    m_strText.Format(format, version.GetString());
    SetDlgItemText(IDC_ABOUT_VERSION, m_strText);
  }
  return TRUE;
}
