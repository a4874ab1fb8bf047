// The start window and the about box.
#include "krenolt/AppDialogs.h"

#include "krenolt/KrenoltApp.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/MapTables.h"
#include "semvolt/NetObjects.h"
#include "tolvar/ProfileFunc.h"
#include "ui/CDC.h"
#include "ui/Controls.h"
#include "../res/shell.h"

// Runs three dialogs: a start window that stays open while progress is reported to it, an about
// box that shows the program's version, and a dialog for choosing a name and a class. The start
// window is created without a modal loop; its owner calls CreateStart first and then SetProgress
// and SetTitleText, which do nothing while there is no window. The name dialog fills its lists
// from two bases, leaves the choice in m_nName and m_nClass, and remembers the last name for the
// next time it is opened.
CStartDlg::CStartDlg(bool graphicInput) : CDialog(IDD_START), m_bInput(graphicInput) {}

CStartDlg::~CStartDlg() {
  // The window can outlive its last use, so it is taken down here, while the object is still a
  // complete CStartDlg.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CStartDlg::CreateStart(CWnd* parent) { return Create(IDD_START, parent); }

BOOL CStartDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  {
    CClientDC screen(nullptr);
    // With fewer than 16 bits per pixel, for example a 256-colour screen, the background falls
    // back to white. This has to be settled before the brush below is made from the colour.
    if (screen.GetDeviceCaps(BITSPIXEL) < 16) m_background = RGB(255, 255, 255);
  }
  m_brush.CreateSolidBrush(m_background);
  // Sizes are in tenths of a point, so 200 is 20 points and 75 is 7.5. The fonts are members
  // because the controls go on using them after this method returns.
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
    // GetWindowRect gives screen coordinates, while MoveWindow places a child in its parent's
    // client area.
    ScreenToClient(&r);
    r.top = r.bottom - 7;
    bar->MoveWindow(&r);
    static_cast<CProgressCtrl*>(bar)->SetRange(0, 100);
    if (CWnd* text = GetDlgItem(IDC_START_STEP)) {
      text->SetFont(&m_fontSmall);
      // With the bar's bottom at 200 its top is 193; the text then runs from 177 to 192, one pixel
      // clear of the bar.
      text->MoveWindow(r.left, r.top - 1 - 15, r.Width(), 15);
    }
  }
  return TRUE;
}

// Returns the percentage it was given, or 0 when the window or the bar does not exist. An empty
// text leaves the previous step's text standing.
int CStartDlg::SetProgress(int percent, CString text) {
  auto* bar = static_cast<CProgressCtrl*>(GetSafeHwnd() ? GetDlgItem(IDC_START_PROGRESS) : nullptr);
  if (!bar) return 0;
  bar->ShowWindow(SW_SHOW);
  bar->SetPos(percent);
  if (!text.IsEmpty()) SetDlgItemText(IDC_START_STEP, text);
  // Repaints at once, so the progress shows even if the caller does not return to the message loop
  // between steps.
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
    // Each half of the version holds two 16-bit parts: 0x00010002 and 0x00030004 give 1.2.3.4.
    version.Format("%d.%d.%d.%d", HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS),
                   HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS));
    CString format;
    GetDlgItemText(IDC_ABOUT_VERSION, format);
    // The control's own text from the dialog resource serves as the format, so the wording around
    // the number stays in the resource.
    m_strText.Format(format, version.GetString());
    SetDlgItemText(IDC_ABOUT_VERSION, m_strText);
  }
  return TRUE;
}

// ------------------------------------------------------------------ name and class

int VV_BRANCH::s_nLastName = -1;

VV_BRANCH::VV_BRANCH(CWnd* parent) : CDialog(IDD_NAME_CLASS, parent) {}

BOOL VV_BRANCH::OnInitDialog() {
  CDialog::OnInitDialog();
  m_nClass = 0;
  SetWindowText(m_strTitle);
  auto* names = static_cast<CComboBox*>(GetDlgItem(IDC_NC_NAMES));
  auto* classes = static_cast<CComboBox*>(GetDlgItem(IDC_NC_CLASSES));
  if (m_bShowNames) {
    GetDlgItem(IDC_NC_NAMES_LABEL)->ShowWindow(SW_SHOW);
    names->ShowWindow(SW_SHOW);
    // The list of names whose kind of address is 3, in the main base; its names in the town's.
    CTpListNm list(GetCurDB(CBS_MAIN));
    list.m_strFilter = "TYPADR=3";
    if (sOpen(&list, 1) != 1 || list.IsEOF()) {
      AfxMessageBox(IDS_NC_NO_LIST, MB_ICONEXCLAMATION);
    } else {
      // Copied out before the recordset is closed; the number then selects the matching names in
      // the other base.
      const int numList = list.m_rec.NUMTPNAM;
      list.Close();
      Tb_listn rows(GetCurDB(CBS_TOWNNAMES), "listname");
      rows.m_strFilter.Format("TYPNAM=%d", numList);
      if (sOpen(&rows, 1) == 1) {
        for (; !rows.IsEOF(); rows.MoveNext()) {
          int i = names->AddString(rows.m_NAME);
          // The item carries the name's number, which OnOK reads back, because a position in the
          // list says nothing about the name.
          names->SetItemData(i, static_cast<DWORD_PTR>(rows.m_NUMNAME));
          if (rows.m_NUMNAME == s_nLastName) names->SetCurSel(i);
        }
        rows.Close();
      }
      // The last used name may be unknown or no longer in the list; then the first entry is
      // selected.
      if (names->GetCurSel() < 0 && names->GetCount() > 0) names->SetCurSel(0);
    }
  }
  CKrenoltApp* app = GetKrenoltApp();
  if (app && app->IsHeatSystem() && !m_bNoClass) {
    GetDlgItem(IDC_NC_CLASSES_LABEL)->ShowWindow(SW_SHOW);
    classes->ShowWindow(SW_SHOW);
    FillClassCombo(classes, 13, -1);
  } else {
    GetDlgItem(IDC_NC_CLASSES_LABEL)->EnableWindow(FALSE);
    classes->EnableWindow(FALSE);
  }
  // In the silent mode the dialog confirms itself with the preselected entries. The command is
  // posted, not sent, so OnOK runs only after the initialisation has finished.
  if (!m_bShow) PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return TRUE;
}

void VV_BRANCH::OnOK() {
  if (m_bShowNames) {
    auto* names = static_cast<CComboBox*>(GetDlgItem(IDC_NC_NAMES));
    int sel = names->GetCurSel();
    m_nName = sel < 0 ? -1 : static_cast<int>(names->GetItemData(sel));
    // Shared by all instances, so the next dialog preselects this name; -1 means that nothing was
    // selected.
    s_nLastName = m_nName;
  }
  CKrenoltApp* app = GetKrenoltApp();
  if (app && app->IsHeatSystem()) {
    auto* classes = static_cast<CComboBox*>(GetDlgItem(IDC_NC_CLASSES));
    int sel = classes->GetCurSel();
    // Without a selection, as when m_bNoClass left the list unfilled, the class stays at the 0 set
    // in OnInitDialog.
    if (sel >= 0) m_nClass = static_cast<int>(classes->GetItemData(sel));
  }
  CDialog::OnOK();
}
