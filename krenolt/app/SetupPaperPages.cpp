// Settings pages of graphic input with a digitizer or a raster: the digitizer, the paper map and
// smooth raster moves.
#include <algorithm>
#include <cstdlib>

#include "krenolt/Digit.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/SetupPages.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StrFunc.h"
#include "ui/CDC.h"
#include "ui/Gdi.h"

#include "../res/resource.h"

// Lets the user set up the digitizer, the grid of the paper map and smooth raster moves, loading
// values in OnInitDialog and storing them in OnOK. CDigit reads the digitizer kinds that fill the
// first page's list, and a coefficient from there bounds what OnKillDelta accepts. The digitizer
// and paper pages refuse to open while a digitizer mode is on, and both reset the digitizer state
// after saving.
CDigit::CDigit(CDatabNet* db) : CRecordNet(db, "digit") { m_nFields = 3; }
CString CDigit::GetDefaultSQL() { return "[digit]"; }
void CDigit::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // The columns exchanged here must agree in number with m_nFields from the constructor, so a new
  // column means raising that 3 as well.
  RFX_Byte(pFX, "[TYPDIG]", m_TYPDIG);
  RFX_Text(pFX, "[NAMEDIG]", m_NAMEDIG, 255);
  RFX_Single(pFX, "[DIGKOEF]", m_DIGKOEF);
}

namespace {
CComboBox* Combo(CWnd* page, int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }
// The integer part of the number an edit holds.
int WholeOf(CWnd* page, int id) {
  CString text;
  page->GetDlgItemText(id, text);
  // "12.7" is cut to 12, and text that does not start with a number gives 0.
  return static_cast<int>(std::atof(text));
}
}  // namespace

// ------------------------------------------------------------------ digitizer

BEGIN_MESSAGE_MAP(CSetupDigitP, CSetupPage)
ON_EN_KILLFOCUS(1267, OnKillDelta)
ON_BN_CLICKED(1360, OnCursorColour)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CSetupDigitP::OnInitDialog() {
  CKrenoltApp& a = App();
  FillItems(1301, IDS_ITEMS_PORTS);
  CSetupPage::OnInitDialog();
  // Ports are stored from 1 and listed from 0: port 2 selects entry 1, and OnOK adds the one back.
  Combo(this, 1301)->SetCurSel(GetIniInt(m_section, 1, "Port") - 1);
  const int type = GetIniInt(m_section, 2, "NDig");
  if (CDatabNet* db = GetCurDB(CBS_META)) {
    CDigit digit(db);
    if (sOpen(&digit, 1) == 1) {
      for (; !digit.IsEOF(); digit.MoveNext()) {
        int i = Combo(this, 1300)->AddString(digit.m_NAMEDIG);
        // Type and coefficient are packed into one item value, so OnOK can recover both from the
        // selection after the table is closed.
        Combo(this, 1300)->SetItemData(i, PackDigitType(digit.m_TYPDIG, digit.m_DIGKOEF));
        if (digit.m_TYPDIG == type) {
          Combo(this, 1300)->SetCurSel(i);
          m_koef = digit.m_DIGKOEF;
        }
      }
      digit.Close();
    }
  }
  SetDlgItemText(1267, str(a.DeltaDig, 0, 0));
  const int buttons[4] = {a.DigBut1, a.DigBut2, a.DigBut3, a.DigBut4};
  // The four edits must keep consecutive ids, 1366 to 1369; OnOK counts through them the same way.
  for (int i = 0; i < 4; ++i) SetDlgItemText(1366 + i, str(buttons[i], 0, 0));
  return TRUE;
}

BOOL CSetupDigitP::OnSetActive() {
  // The settings of a digitizer in use stay as they are.
  if (App().GetDigMode() != 0) {
    AfxMessageBox(IDS_DIG_BUSY, MB_ICONEXCLAMATION);
    return FALSE;
  }
  return CSetupPage::OnSetActive();
}

// Accepts values from m_koef to 100 times m_koef, both ends included. With m_koef 0.1, an entry of
// 0.05 is reported against the limit 0.1 and 20 against 10. A refused entry is replaced by the
// value in force.
void CSetupDigitP::OnKillDelta() {
  CString text, limit, message;
  GetDlgItemText(1267, text);
  const double v = std::atof(text);
  if (v >= m_koef && v <= 100 * m_koef) return;
  limit.Format("%g", v < m_koef ? m_koef : 100 * m_koef);
  AfxFormatString1(message, v < m_koef ? IDS_DIG_TOO_SMALL : IDS_DIG_TOO_LARGE, limit);
  AfxMessageBox(message, MB_ICONEXCLAMATION);
  CString stored;
  stored.Format("%5.2f", App().DeltaDig);
  SetDlgItemText(1267, stored);
}

void CSetupDigitP::OnCursorColour() {
  CKrenoltApp& a = App();
  COLORREF c = a.ColorCursorDig;
  if (!PickColour(c)) return;
  // The colour is stored at once, not in OnOK, because OnPaint draws with the application's value.
  UpdateIniDword(m_section, "ColorCursorDig", c, a.ColorCursorDig);
  Invalidate();
}

void CSetupDigitP::OnPaint() {
  CPaintDC dc(this);
  CWnd* mark = GetDlgItem(3044);
  CWnd* button = GetDlgItem(1360);
  if (!mark || !button) return;
  CRect m, b;
  mark->GetWindowRect(&m);
  button->GetWindowRect(&b);
  ScreenToClient(&m);
  ScreenToClient(&b);
  // A cross in the cursor's colour, in a square from the label down to the button.
  const int side = b.top - m.top, cx = (m.left + m.right) / 2;
  // With the label from 100 to 160 across and its top at 40, and the button's top at 70, the side
  // is 30. The square spans 115 to 145 and 40 to 70, and the lines cross at (130, 55).
  CRect sq(cx - side / 2, m.top, cx - side / 2 + side, b.top);
  CPen pen(PS_SOLID, 1, App().ColorCursorDig);
  CPen* old = dc.SelectObject(&pen);
  dc.MoveTo(sq.left, sq.top + side / 2);
  dc.LineTo(sq.right, sq.top + side / 2);
  dc.MoveTo(sq.left + side / 2, sq.top);
  dc.LineTo(sq.left + side / 2, sq.bottom);
  dc.SelectObject(old);
}

void CSetupDigitP::OnOK() {
  if (!TakeControls()) return;
  CKrenoltApp& a = App();
  WriteIniInt(m_section, Combo(this, 1301)->GetCurSel() + 1, "Port");
  const int sel = Combo(this, 1300)->GetCurSel();
  const DWORD_PTR data = sel < 0 ? 0 : Combo(this, 1300)->GetItemData(sel);
  // No selection is stored as type -1.
  WriteIniInt(m_section, sel < 0 ? -1 : DigitTypeOf(data), "NDig");
  m_koef = DigitKoefOf(data);
  CString text;
  GetDlgItemText(1267, text);
  UpdateIniDouble(m_section, "DeltaDig", std::atof(text), a.DeltaDig);
  int* fields[4] = {&a.DigBut1, &a.DigBut2, &a.DigBut3, &a.DigBut4};
  for (int i = 0; i < 4; ++i) {
    CString key;
    key.Format("DigBut%d", i + 1);
    UpdateIniInt2(m_section, key, WholeOf(this, 1366 + i), *fields[i]);
  }
  a.SetDigState(0);
  CSetupPage::OnOK();
}

// ------------------------------------------------------------------ paper

BEGIN_MESSAGE_MAP(CSetupPaperP, CSetupPage)
ON_CBN_CLOSEUP(1256, OnGridType)
ON_EN_KILLFOCUS(1260, OnKillSquares)
END_MESSAGE_MAP()

BOOL CSetupPaperP::OnInitDialog() {
  CKrenoltApp& a = App();
  FillItems(1256, IDS_ITEMS_GRIDTYPE);
  FillItems(1287, IDS_ITEMS_SETSQ);
  FillItems(1288, IDS_ITEMS_CODGRID);
  CSetupPage::OnInitDialog();
  // Scales of the paper map by their codes (1:500 is 1 ...).
  Show(1257, true);
  Show(1259, true);
  const int scale = GetIniInt(m_section, 2, "PlPaper");
  CMetaGlNam names(GetCurDB(CBS_META));
  if (names.ReadKlassif(2702)) {
    int i = 0;
    // Names and codes run in parallel. The index advances in the loop header, so the continue for
    // a zero code does not put them out of step.
    for (POSITION pos = names.m_values.GetHeadPosition(); pos; ++i) {
      CString name = names.m_values.GetNext(pos);
      if (names.m_codes[i] == 0) continue;
      int item = Combo(this, 1257)->AddString(name);
      Combo(this, 1257)->SetItemData(item, static_cast<DWORD_PTR>(names.m_codes[i]));
      if (names.m_codes[i] == scale) Combo(this, 1257)->SetCurSel(item);
    }
    // This entry gets no code as item data, so choosing it cannot change the stored scale in OnOK.
    if (names.m_nCodes == 0) Combo(this, 1257)->AddString("Err MetaGlobNam->2702");
  }
  Combo(this, 1256)->SetCurSel(a.TypGrid);
  m_nGridType = a.TypGrid;
  const int setSq = GetIniInt(m_section, 0, "TypSetSq");
  // A missing or zero setting shows entry 1.
  Combo(this, 1287)->SetCurSel(setSq == 0 ? 1 : setSq);
  ShowGrid();
  return TRUE;
}

// Only grid type 1 uses the anchor and the count, so their controls are enabled for it alone.
// Turning the grid on loads both from the stored settings over whatever the controls held, which
// is why OnGridType calls this only on a real change.
void CSetupPaperP::ShowGrid() {
  CKrenoltApp& a = App();
  CComboBox* type = Combo(this, 1256);
  CComboBox* anchor = Combo(this, 1288);
  if (!type || !anchor) return;  // a late notification of a page already closed
  const bool grid = type->GetCurSel() == 1;
  for (int id : {1288, 1289, 1260, 1290}) Enable(id, grid);
  if (!grid) return;
  anchor->SetCurSel(GetIniInt(m_section, 0, "CodGrid"));
  SetDlgItemInt(1260, a.NumSqT);
}

void CSetupPaperP::OnGridType() {
  m_bRedraw = true;
  // A list closed on the type it had keeps the count typed meanwhile.
  const int type = Combo(this, 1256) ? Combo(this, 1256)->GetCurSel() : -1;
  if (type == m_nGridType) return;
  m_nGridType = type;
  ShowGrid();
}

BOOL CSetupPaperP::OnSetActive() {
  // Saving this page resets the digitizer state too, so it is locked under the same condition as
  // the digitizer page.
  if (App().GetDigMode() != 0) {
    AfxMessageBox(IDS_DIG_BUSY, MB_ICONEXCLAMATION);
    return FALSE;
  }
  return CSetupPage::OnSetActive();
}

// Checks the grid count and, if say is set, reports the fault and returns the focus to the edit.
// The tests run in order and a later fault replaces an earlier one. Without a grid any count
// passes.
bool CSetupPaperP::CheckSquares(bool say) {
  CKrenoltApp& a = App();
  CString text;
  GetDlgItemText(1260, text);
  const int n = std::atoi(text);
  m_nSquares = n;
  const int type = Combo(this, 1256)->GetCurSel();
  m_nRefused = -1;
  if (type <= 0) return true;
  const int k = a.numsq ? 2 * a.numsq : 1;
  const int least = a.planshet ? 2 : 1;
  UINT fault = 0;
  if (n < least) fault = IDS_GRID_TOO_FEW;
  if (a.planshet && n == k) fault = IDS_GRID_IS_SHEET;
  // The count must divide both sides scaled by k. With numsq 5, k is 10; for sides of 50, n = 4
  // passes as 500 % 4 is 0, while n = 3 leaves 2 and is refused. The n > 0 test prevents a
  // division by zero.
  if (type == 1 && n > 0 && ((a.Sizx * k) % n != 0 || (a.Sizy * k) % n != 0)) fault = IDS_GRID_NOT_DIVIDING;
  if (!fault) return true;
  // Kept for OnKillActive, which uses it to tell whether this count was already reported.
  m_nRefused = n;
  if (!say) return false;
  CString message;
  if (fault == IDS_GRID_NOT_DIVIDING)
    AfxFormatString2(message, fault, str(a.Sizx, 0, 0), str(a.Sizy, 0, 0));
  else
    message.LoadString(fault);
  AfxMessageBox(message, MB_ICONEXCLAMATION);
  SetDlgItemInt(1260, n);
  if (CWnd* edit = GetDlgItem(1260); edit && edit->IsWindowEnabled()) edit->SetFocus();
  return false;
}

void CSetupPaperP::OnKillSquares() {
  m_bRedraw = true;
  CheckSquares(true);
}

BOOL CSetupPaperP::OnKillActive() {
  if (!CSetupPage::OnKillActive()) return FALSE;
  // A count the edit's own check has just refused is not refused a second time aloud.
  const int refused = m_nRefused;
  CString text;
  GetDlgItemText(1260, text);
  return CheckSquares(refused < 0 || refused != std::atoi(text)) ? TRUE : FALSE;
}

void CSetupPaperP::OnOK() {
  if (!TakeControls()) return;
  CKrenoltApp& a = App();
  // The paper's scale is stored as its code, which the digitizer reads as the scale.
  const int scale = ComboData(1257);
  // ComboData gives -1 without a selection, and the old scale is then kept.
  if (scale > 0) WriteIniInt(m_section, scale, "PlPaper");
  // No selection is -1, which the cast would turn into 255; max makes it type 0.
  UpdateIniChar(m_section, "typgrid", static_cast<BYTE>(std::max(Combo(this, 1256)->GetCurSel(), 0)), a.TypGrid);
  WriteIniInt(m_section, Combo(this, 1287)->GetCurSel(), "TypSetSq");
  WriteIniInt(m_section, Combo(this, 1288)->GetCurSel(), "CodGrid");
  CString text;
  GetDlgItemText(1260, text);
  UpdateIniChar(m_section, "NumSqT", static_cast<BYTE>(std::atoi(text)), a.NumSqT);
  a.SetDigState(0);
  CSetupPage::OnOK();
}

// ------------------------------------------------------------------ raster

BEGIN_MESSAGE_MAP(CSetupRasterP, CSetupPage)
ON_BN_CLICKED(3146, OnSmooth)
END_MESSAGE_MAP()

BOOL CSetupRasterP::OnInitDialog() {
  CKrenoltApp& a = App();
  CSetupPage::OnInitDialog();
  CheckDlgButton(3146, a.MoveSmooth ? 1 : 0);
  SetDlgItemInt(3147, a.MoveSmoothStep);
  CString step;
  // The leading zeros carry meaning: 500 stands for 0.0500 and must appear as "0500", since OnOK
  // would pad a bare "500" to 5000.
  step.Format("%04d", a.MascSmoothStepMO);
  static_cast<CEdit*>(GetDlgItem(3152))->SetLimitText(4);
  SetDlgItemText(3152, step);
  // Brings the step controls in line with the check box just set.
  OnSmooth();
  return TRUE;
}

void CSetupRasterP::OnSmooth() {
  const bool on = Checked(3146);
  Enable(3147, on);
  Enable(3148, on);
}

void CSetupRasterP::OnOK() {
  if (!TakeControls()) return;
  CKrenoltApp& a = App();
  UpdateIniInt2(m_section, "MoveSmooth", Checked(3146), a.MoveSmooth);
  UpdateIniInt2(m_section, "MoveSmoothStep", WholeOf(this, 3147), a.MoveSmoothStep);
  // The edit holds the first four decimals of the zoom factor's fraction: "25" is 0.25.
  CString digits;
  GetDlgItemText(3152, digits);
  while (digits.GetLength() < 4) digits += '0';
  // "25" was padded to "2500" and is stored as 2500. atoi reads decimal even with leading zeros,
  // so "0500" gives 500.
  UpdateIniInt2(m_section, "MascSmoothStepMO", std::atoi(digits), a.MascSmoothStepMO);
  // Comes after the updates so that it works from the new settings.
  a.CalcSmoothFactor();
  CSetupPage::OnOK();
}
