// The output settings dialog: colours, font sizes, the table border, the line under document rows,
// the decimal separator and outside programs for hyperlinks, kept in section Global of ./mnevo.ini.
// Only the settings the user changed are written.
#include "ylmask/Options.h"
#include "core/MessageBox.h"
#include "system/Profile.h"
#include "ui/CDialog.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "ylmask/Resource.h"
#include "ylmask/Ylmask.h"

namespace {
// Keeps one row per setting, so the loops over kSettings load, exchange and save them alike. The
// constructor fills m_value and m_start from the file, DoDataExchange and OnColour change m_value,
// and OnOK writes the entries where the two differ. Both arrays share the index of kSettings.
const char* const kIni = ".\\mnevo.ini";
const char* const kSection = "Global";
}  // namespace

// The settings in the order they are written, with their controls and defaults.
const CDlgOptions::Setting CDlgOptions::kSettings[CDlgOptions::kCount] = {
    {"SizeTableBorder", IDC_YL_BORDER, 3, Kind::Size},
    {"SizeZag", IDC_YL_SIZEZAG, 4, Kind::Size},
    {"SizeTextSh", IDC_YL_SIZETEXTSH, 3, Kind::Size},
    {"SizeTextLine", IDC_YL_SIZETEXTLINE, 3, Kind::Size},
    {"SizeAgr", IDC_YL_SIZEAGR, 3, Kind::Size},
    {"ColorWin", IDC_YL_COLORWIN, 12632256, Kind::Colour},
    {"ColorZag", IDC_YL_COLORZAG, 16711680, Kind::Colour},
    {"BgColor", IDC_YL_BGCOLOR, 16744448, Kind::Colour},
    {"TextColorsh", IDC_YL_TEXTCOLORSH, 16777215, Kind::Colour},
    {"TextColor", IDC_YL_TEXTCOLOR, 0, Kind::Colour},
    {"DrawLineTab", IDC_YL_DRAWLINE, 0, Kind::Check},
    {"ShowHiper", IDC_YL_HYPERLINK, 0, Kind::Check},
    {"Decimal_Point", IDC_YL_DECIMAL, 0, Kind::List},
    {"ColorAgr", IDC_YL_COLORAGR, 0, Kind::Colour},
};

// One handler serves a range of ids, so the id of each colour button must lie between the two
// given here.
BEGIN_MESSAGE_MAP(CDlgOptions, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, IDC_YL_COLORWIN, IDC_YL_COLORAGR, OnColour)
END_MESSAGE_MAP()

CDlgOptions::CDlgOptions(CWnd* pParent) : CDialog(IDD_YL_OPTIONS, pParent) {
  for (int i = 0; i < kCount; ++i) {
    int v = (int)GetPrivateProfileInt(kSection, kSettings[i].key, kSettings[i].def, kIni);
    // A stored index other than 0 or 1 would match no list entry. m_start takes the corrected 0
    // too, so the file keeps its value until the user picks another.
    if (kSettings[i].kind == Kind::List && (v < 0 || v > 1)) v = 0;
    m_start[i] = m_value[i] = v;
  }
}

BOOL CDlgOptions::OnInitDialog() {
  // The list must be filled before the base call, whose data exchange selects an entry by index.
  // The entry order is the stored value: 0 point, 1 comma.
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_YL_DECIMAL))) {
    list->AddString("точка");
    list->AddString("запятая");
  }
  CDialog::OnInitDialog();
  return TRUE;
}

void CDlgOptions::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < kCount; ++i) {
    switch (kSettings[i].kind) {
      case Kind::Size:
        DDX_Text(pDX, kSettings[i].control, m_value[i]);
        break;
      case Kind::Check:
        DDX_Check(pDX, kSettings[i].control, m_value[i]);
        break;
      case Kind::List:
        DDX_CBIndex(pDX, kSettings[i].control, m_value[i]);
        break;
      // Nothing to exchange: OnColour puts the chosen colour straight into m_value.
      case Kind::Colour:
        break;
    }
  }
}

void CDlgOptions::OnColour(UINT id) {
  for (int i = 0; i < kCount; ++i) {
    if (kSettings[i].kind != Kind::Colour || kSettings[i].control != int(id)) continue;
    // The stored number is a COLORREF with red in the low byte: 16711680 is 0xFF0000, pure blue.
    CColorDialog dlg(COLORREF(m_value[i]), CC_RGBINIT, this);
    if (dlg.DoModal() == IDOK) {
      m_value[i] = int(dlg.GetColor());
      Invalidate();
    }
  }
}

void CDlgOptions::OnOK() {
  if (!UpdateData(TRUE)) return;
  int written = 0;
  bool failed = false;
  for (int i = 0; i < kCount; ++i) {
    if (m_value[i] == m_start[i]) continue;
    CString text;
    if (kSettings[i].kind == Kind::Colour)
      text.Format("%ld", long(m_value[i]));
    else
      text.Format("%d", m_value[i]);
    if (!WritePrivateProfileString(kSection, kSettings[i].key, text, kIni)) {
      failed = true;
      continue;
    }
    // Marks the setting as saved, so that OK pressed again after a failure writes only those that
    // failed or changed since.
    m_start[i] = m_value[i];
    ++written;
  }
  if (failed) {
    // Not saved: said so, and the dialog stays open with the settings as edited.
    AfxMessageBox("Не удалось записать установки в файл mnevo.ini.", MB_ICONEXCLAMATION);
    return;
  }
  if (written) AfxMessageBox(IDS_YL_SETTINGS_LATER, MB_ICONINFORMATION);
  EndDialog(IDOK);
}

int DlgOptions() {
  CDlgOptions dlg;
  return int(dlg.DoModal());
}
