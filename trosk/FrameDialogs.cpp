// The scheme window's frame placement in the map's settings file and the zoom-factor dialog.
#include <cstdlib>

#include "system/Profile.h"
#include "tolvar/StringRc.h"
#include "trosk/Resource.h"
#include "trosk/Viewer.h"
#include "ui/CWnd.h"

namespace trosk {

CWindowPlacementIni::CWindowPlacementIni() : WINDOWPLACEMENT{} {
  // GetWindowPlacement needs the structure's size in length before it is called.
  length = sizeof(WINDOWPLACEMENT);
}

// With no window, or when its placement cannot be read, nothing is written and earlier entries
// stay.
void CWindowPlacementIni::SaveToIni(CString section, CString file, CWnd* window) {
  if (!window || !window->GetWindowPlacement(this)) return;
  auto put = [&](const char* key, long value) {
    CString text;
    text.Format("%d", int(value));
    WritePrivateProfileString(section, key, text, file);
  };
  put("wp.showCmd", showCmd);
  put("wp.flags", flags);
  // Negative minimized and maximized positions are stored as 0, so (-1, -1) becomes 0 and 0; the
  // normal rectangle below keeps its sign.
  put("wp.ptMinPosition.x", std::max(0L, long(ptMinPosition.x)));
  put("wp.ptMinPosition.y", std::max(0L, long(ptMinPosition.y)));
  put("wp.ptMaxPosition.x", std::max(0L, long(ptMaxPosition.x)));
  put("wp.ptMaxPosition.y", std::max(0L, long(ptMaxPosition.y)));
  put("wp.left", rcNormalPosition.left);
  put("wp.right", rcNormalPosition.right);
  put("wp.top", rcNormalPosition.top);
  put("wp.bottom", rcNormalPosition.bottom);
}

// The placement is saved as a window loses activation, into one section for all scheme windows, so
// the last one left overwrites the others.
void ChildTrosk::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
  if (!activate) CWindowPlacementIni().SaveToIni("TroskPos", "./Fasq.ini", this);
}

BEGIN_MESSAGE_MAP(CPlusMinusDlg, CDialog)
ON_EN_CHANGE(IDC_TROSK_ZOOM_FACTOR, OnChangeEditPlusmin)
END_MESSAGE_MAP()

CPlusMinusDlg::CPlusMinusDlg(CWnd* parent) : CDialog(IDD_TROSK_ZOOM, parent), m_pParentView(parent) {}

// OnInitDialog runs inside this call, so m_bPlus must be set before it to choose the caption.
BOOL CPlusMinusDlg::Create() {
  return CDialog::Create(IDD_TROSK_ZOOM, m_pParentView);
}

BOOL CPlusMinusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* label = GetDlgItem(IDC_TROSK_ZOOM_CAPTION))
    label->SetWindowText(CStringRc(m_bPlus ? IDS_TROSK_ENLARGE : IDS_TROSK_REDUCE));
  return TRUE;
}

void CPlusMinusDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TROSK_ZOOM_FACTOR, m_strFactor);
}

void CPlusMinusDlg::OnChangeEditPlusmin() {
  if (CWnd* edit = GetDlgItem(IDC_TROSK_ZOOM_FACTOR)) edit->GetWindowText(m_strFactor);
  // atof gives 0 for empty or non-numeric text too, so clearing the field also brings the message;
  // m_strFactor keeps the text all the same.
  if (atof(m_strFactor.GetString()) == 0) AfxMessageBox(CStringRc(IDS_TROSK_ZERO_FACTOR), MB_ICONSTOP);
}

}  // namespace trosk
