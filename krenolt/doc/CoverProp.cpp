// The cover settings of the sheet-index window: one screen or several with a least cell size, the
// town's map under the grid and its share of objects, and the colours of cells, grid and names.
// A page of the settings sheet, or a dialog of its own opened from the sheet-index window.
#include <cmath>

#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MapEnv.h"
#include "krenolt/SetupSheet.h"
#include "krenolt/SheetIndex.h"
#include "ui/CDC.h"
#include "ui/CommonDialogs.h"
#include "ui/Gdi.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"

namespace {

// The share of town objects drawn under the grid (a setting of the whole program).
int& TownPercent() {
  // Returned by reference, so OnOK can assign through it. The static value, 25 at first, serves
  // only while there is no application object.
  static int own = 25;
  CKrenoltApp* app = GetKrenoltApp();
  return app ? app->TownPercent : own;
}

// With no record passed, the page loads its own from the ini file.
CPropertyPage* MakeCoverPage(CPropertySheet*) { return new CDCoverProp(true, nullptr, nullptr); }

// The settings sheet offers the page through its hook once this library is loaded.
const bool g_registered = (CSetupPrSh::s_pfnCoverPage = &MakeCoverPage, true);

}  // namespace

int CDCoverProp::GetTownPercent() { return TownPercent(); }

BEGIN_MESSAGE_MAP(CDCoverProp, CPPHelp)
ON_WM_PAINT()
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_COVER_ONE_SCREEN, OnScreens)
ON_BN_CLICKED(IDC_COVER_SCREENS, OnScreens)
ON_BN_CLICKED(IDC_COVER_DRAWTOWN, OnDrawTown)
ON_BN_CLICKED(IDC_COVER_BACK1, OnBack1)
ON_BN_CLICKED(IDC_COVER_BACK2, OnBack2)
ON_BN_CLICKED(IDC_COVER_GRID, OnGrid)
ON_BN_CLICKED(IDC_COVER_TEXT, OnText)
END_MESSAGE_MAP()

CDCoverProp::CDCoverProp(bool asPage, COVERPROP* record, CWnd* owner)
    : CPPHelp(IDD_COVERPROP, asPage), m_pRecord(record), m_pOwner(owner) {
  // A record passed in is edited in place and stays the caller's. Otherwise m_own holds one for
  // the life of the dialog, and m_pRecord points to it, so the rest of the class need not tell the
  // cases apart.
  if (!m_pRecord) {
    m_own = std::make_unique<COVERPROP>();
    m_own->LoadSave(true, MapEnv().fasqIni);
    m_pRecord = m_own.get();
  }
}

CDCoverProp::~CDCoverProp() = default;

BOOL CDCoverProp::OnInitDialog() {
  CPPHelp::OnInitDialog();
  m_slider.SubclassDlgItem(IDC_COVER_PERCENT, this);
  ShowRecord();
  CheckDlgButton(IDC_COVER_DRAWTOWN, m_pRecord->DrawTown ? 1 : 0);
  m_slider.SetRangeMin(0);
  m_slider.SetRangeMax(100);
  // The slider runs against the stored share: 25 percent puts it at 75, and OnOK turns 75 back
  // into 25. Both places must keep the same reversal.
  m_slider.SetPos(100 - TownPercent());
  m_lastPos = m_slider.GetPos();
  ShowPercent();
  // The second background colour can be chosen only when planshet is not zero.
  GetDlgItem(IDC_COVER_BACK2)->EnableWindow(MapEnv().planshet != 0);
  if (!IsPage()) {
    CString caption;
    caption.LoadString(IDS_COVER_SETTINGS);
    SetWindowText(caption);
  }
  return TRUE;
}

void CDCoverProp::ShowRecord() {
  CheckDlgButton(IDC_COVER_ONE_SCREEN, m_pRecord->IsOneScreen ? 1 : 0);
  CheckDlgButton(IDC_COVER_SCREENS, m_pRecord->IsOneScreen ? 0 : 1);
  CString n;
  n.Format("%d", m_pRecord->SQPoints);
  SetDlgItemText(IDC_COVER_SQPOINTS, n);
  // The least cell size matters only with several screens, so the field is disabled for one
  // screen.
  GetDlgItem(IDC_COVER_SQPOINTS)->EnableWindow(!m_pRecord->IsOneScreen);
}

// Moves the screen choice and the cell size from the controls into the record.
void CDCoverProp::TakeScreens() {
  m_pRecord->IsOneScreen = IsDlgButtonChecked(IDC_COVER_ONE_SCREEN) != 0;
  CString text;
  GetDlgItemText(IDC_COVER_SQPOINTS, text);
  char* end = nullptr;
  // Text that does not start with a number leaves end at the beginning and is refused. "12.6" is
  // rounded to 13, and characters after the number are ignored.
  const double v = std::strtod(text, &end);
  // A cell must be at least a pixel; anything else keeps the size there was.
  if (end != text.GetString() && std::isfinite(v) && v >= 1 && v <= 100000) m_pRecord->SQPoints = int(std::lround(v));
}

void CDCoverProp::OnScreens() {
  // The controls are read before they are rewritten; the other way round, ShowRecord would replace
  // a size just typed with the old one. A refused size is replaced by the one in the record.
  TakeScreens();
  ShowRecord();
}

void CDCoverProp::OnDrawTown() {
  if (IsDlgButtonChecked(IDC_COVER_DRAWTOWN)) ShowRecord();
}

// Works on a reference to a field of the record, so the colour chosen is in place before the
// swatch is repainted; a cancelled dialog changes nothing.
void CDCoverProp::ChooseColour(COLORREF& colour, int swatch) {
  DWORD flags = CC_FULLOPEN | CC_RGBINIT;
  CClientDC dc(this);
  if (dc.GetDeviceCaps(BITSPIXEL) >= 16) flags |= CC_SOLIDCOLOR;
  CColorDialog dlg(colour, flags, this);
  if (dlg.DoModal() != IDOK) return;
  colour = dlg.GetColor();
  // The swatch rectangle comes in screen coordinates and is converted for this window. Only that
  // part is invalidated, and OnPaint then draws it from the record.
  if (CWnd* w = GetDlgItem(swatch)) {
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    InvalidateRect(&r, TRUE);
  }
}

void CDCoverProp::OnBack1() { ChooseColour(m_pRecord->BackColor1, IDC_COVER_SWATCH_BACK1); }
void CDCoverProp::OnBack2() { ChooseColour(m_pRecord->BackColor2, IDC_COVER_SWATCH_BACK2); }
void CDCoverProp::OnGrid() { ChooseColour(m_pRecord->SetkaColor, IDC_COVER_SWATCH_GRID); }
void CDCoverProp::OnText() { ChooseColour(m_pRecord->TextColor, IDC_COVER_SWATCH_TEXT); }

void CDCoverProp::OnPaint() {
  CPaintDC dc(this);
  const std::pair<int, COLORREF> swatches[] = {{IDC_COVER_SWATCH_BACK1, m_pRecord->BackColor1},
                                               {IDC_COVER_SWATCH_BACK2, m_pRecord->BackColor2},
                                               {IDC_COVER_SWATCH_GRID, m_pRecord->SetkaColor},
                                               {IDC_COVER_SWATCH_TEXT, m_pRecord->TextColor}};
  for (const auto& [id, colour] : swatches) {
    CWnd* w = GetDlgItem(id);
    if (!w) continue;
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    // The fill stays inside the control's frame: 3 pixels at the left and top, 5 at the right and
    // 4 at the bottom. A 40 x 20 control gets a 32 x 13 patch.
    dc.FillSolidRect(r.left + 3, r.top + 3, r.Width() - 8, r.Height() - 7, colour);
  }
}

void CDCoverProp::ShowPercent() {
  CString t;
  t.Format("%d", m_slider.GetPos());
  SetDlgItemText(IDC_COVER_PERCENT_TEXT, t);
}

void CDCoverProp::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CPPHelp::OnHScroll(nSBCode, nPos, pScrollBar);
  // The pointer is null when the message comes from the window's own scroll bar, hence the test
  // before the control number is asked for.
  if (pScrollBar && pScrollBar->GetDlgCtrlID() == IDC_COVER_PERCENT) ShowPercent();
}

void CDCoverProp::OnOK() {
  TakeScreens();
  const bool drawTown = IsDlgButtonChecked(IDC_COVER_DRAWTOWN) != 0;
  const int percent = 100 - m_slider.GetPos();
  // The comparison has to precede the assignments below, which make both sides equal.
  if (drawTown != m_pRecord->DrawTown || percent != TownPercent()) m_pRecord->m_bChanged = true;
  m_pRecord->DrawTown = drawTown;
  TownPercent() = percent;
  // The share belongs to the whole program and is stored apart from the record, which saves itself
  // in the next step.
  WriteGlobalInt(percent, "TownPercent");
  m_pRecord->LoadSave(false, MapEnv().fasqIni);
  CPPHelp::OnOK();
}
