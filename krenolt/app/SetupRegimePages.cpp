// Settings pages of the main personality: date formats and switches, calculated regimes, printing,
// and the own scale of the types of one object kind.
#include <algorithm>

#include "krenolt/DateForm.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/SetupPages.h"
#include "krenolt/VospResults.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "tolvar/WndFunc.h"
#include "ui/CDC.h"
#include "ui/Gdi.h"

#include "../res/resource.h"

namespace {
CComboBox* Combo(CWnd* page, int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }

// Colours of the result labels of calculated values: the supply type's (heat networks) and the
// return type's, which is the only one elsewhere.
const char kSupplyColourKey[] = "ColorHQ";
const char kReturnColourKey[] = "ColorHQObr";
// The default depends on the network: red, RGB(255, 0, 0) = 255 as an integer, for a heat system,
// and blue, RGB(0, 0, 255) = 16711680, elsewhere. PickColour stores the user's choice under the
// same key as a plain integer.
COLORREF SupplyColour(const CKrenoltApp& a) {
  return static_cast<COLORREF>(GetGlobalInt(a.IsHeatSystem() ? RGB(255, 0, 0) : RGB(0, 0, 255), kSupplyColourKey));
}
COLORREF ReturnColour() { return static_cast<COLORREF>(GetGlobalInt(RGB(0, 0, 255), kReturnColourKey)); }
}  // namespace

// ------------------------------------------------------------------ switching

BEGIN_MESSAGE_MAP(CSetupSwitch, CSetupPage)
ON_CBN_CLOSEUP(1022, OnFormatChosen)
ON_CBN_CLOSEUP(1339, OnDefaultChosen)
END_MESSAGE_MAP()

BOOL CSetupSwitch::OnInitDialog() {
  CKrenoltApp& a = App();
  // The page works on copies of the date settings and OnOK alone puts them back, so a cancelled
  // dialog leaves the program's values as they were.
  m_format = a.SFORMATDATE;
  m_formatW = a.SFORMATDATEW;
  m_code = a.FORMATDATE;
  m_defDate = a.MODDEFDATE;
  CSetupPage::OnInitDialog();
  m_nCodes = 0;
  if (CDatabNet* db = GetCurDB(CBS_META)) {
    CDateForm forms(db);
    // The three lists and m_codes run in step: entry i of each belongs to the same format.
    // m_nCodes stays 0 when there is no base or the load fails, and that count bounds the search
    // in OnFormatChosen.
    if (forms.LoadFormats(&m_names, &m_formats, &m_formatsW, m_codes)) m_nCodes = static_cast<int>(m_names.GetCount());
  }
  int i = 0;
  for (POSITION pos = m_names.GetHeadPosition(); pos; ++i) {
    // A sorted combo may put the string elsewhere than at i, so the returned index is the one that
    // gets the code and the selection.
    int item = Combo(this, 1022)->AddString(m_names.GetNext(pos));
    Combo(this, 1022)->SetItemData(item, static_cast<DWORD_PTR>(m_codes[i]));
    if (m_codes[i] == m_code) Combo(this, 1022)->SetCurSel(item);
  }
  FillClassCombo(Combo(this, 1339), 1300, m_defDate);
  CheckDlgButton(3151, a.ShowVospraForm ? 1 : 0);
  return TRUE;
}

// Finds the chosen code's place in m_codes while stepping through both format lists, so the two
// strings come from the same entry. With codes 2, 5 and 9, choosing 5 stops at i = 1 with the
// second format of each list. A negative code means there is no choice to take, and nothing
// changes.
void CSetupSwitch::OnFormatChosen() {
  const int code = ComboData(1022);
  if (code < 0) return;
  m_code = code;
  POSITION f = m_formats.GetHeadPosition(), w = m_formatsW.GetHeadPosition();
  for (int i = 0; i < m_nCodes && f && w; ++i) {
    CString format = m_formats.GetNext(f), formatW = m_formatsW.GetNext(w);
    if (m_codes[i] == code) {
      m_format = format;
      m_formatW = formatW;
      break;
    }
  }
}

void CSetupSwitch::OnDefaultChosen() {
  const int code = ComboData(1339);
  if (code >= 0) m_defDate = code;
}

void CSetupSwitch::OnOK() {
  if (!TakeControls()) return;
  CKrenoltApp& a = App();
  // The date settings reach the settings file with the program's own save.
  a.SFORMATDATE = m_format;
  a.SFORMATDATEW = m_formatW;
  a.FORMATDATE = static_cast<BYTE>(m_code);
  a.MODDEFDATE = static_cast<BYTE>(m_defDate);
  UpdateGlobalInt("ShowVospraForm", Checked(3151), a.ShowVospraForm);
  CSetupPage::OnOK();
}

// ------------------------------------------------------------------ regime

BEGIN_MESSAGE_MAP(CSetupRegimeP, CSetupPage)
ON_BN_CLICKED(1360, OnColour1360)
ON_BN_CLICKED(1361, OnColour1361)
ON_BN_CLICKED(1362, OnColour1362)
ON_BN_CLICKED(1363, OnColour1363)
ON_BN_CLICKED(1364, OnColour1364)
ON_BN_CLICKED(1365, OnColour1365)
ON_WM_PAINT()
END_MESSAGE_MAP()

bool CSetupRegimeP::Heat() const { return App().IsHeatSystem(); }

void CSetupRegimeP::DoDataExchange(CDataExchange* pDX) {
  CSetupPage::DoDataExchange(pDX);
  DDX_Control(pDX, 1390, m_editArrow);
  DDX_Control(pDX, 3185, m_editFont);
  DDX_Check(pDX, 1374, m_OldVospPath);
  DDX_Check(pDX, 3206, m_NewPathSett);
  DDX_Check(pDX, 1376, m_LocLastBr);
  DDX_Check(pDX, 1377, m_ProfLast);
  DDX_Check(pDX, 3228, m_AllSegsQ);
  DDX_Check(pDX, 3230, m_TempWithH);
}

BOOL CSetupRegimeP::OnInitDialog() {
  CKrenoltApp& a = App();
  const bool heat = Heat(), vospra = a.VOSPRA;
  // The members must hold the settings before the base OnInitDialog, whose data exchange ticks the
  // boxes from them.
  m_OldVospPath = a.OldVospPath;
  m_NewPathSett = a.NewPathSett;
  m_LocLastBr = a.LocLastBr;
  m_ProfLast = a.ProfLast;
  m_AllSegsQ = a.AllSegsQ;
  // Shown only for heat networks calculating temperatures; unticked otherwise.
  m_TempWithH = heat && a.VOSPRATT ? a.TempWithH : 0;
  FillItems(1375, IDS_ITEMS_PATH);
  FillItems(1378, IDS_ITEMS_PATH);
  CSetupPage::OnInitDialog();
  // The setting counts paths from 1 and the combo from 0: path 2 selects item 1, and OnOK adds the
  // 1 back. A stored 0 selects nothing (-1), which OnOK turns into 0 again.
  Combo(this, 1375)->SetCurSel(a.VospPathNBR - 1);
  Combo(this, 1378)->SetCurSel(a.VospPathNBR_NG - 1);
  m_editArrow.SetFormat("5.2");
  m_editArrow.SetValue(a.SizeStrel);
  m_editFont.SetFormat("5.1");
  m_editFont.SetValue(a.FontSizeHQ);
  // Fonts of result labels: the font types of the current city, the return label type's chosen.
  const TPNAMELEV* ret = a.GetCalcLabelType(false);
  const int font = ret ? ret->NUMFONT : GetGlobalInt(1, "NumFontHQ");
  // A font type is known by its number and named by its face.
  for (POSITION pos = RTpfont.GetHeadPosition(); pos;) {
    const auto* t = static_cast<const TPFONTLEV*>(RTpfont.GetNext(pos));
    if (!t || t->CN != GetCurCnNum()) continue;
    int item = Combo(this, 3188)->AddString(t->NAMFONT);
    Combo(this, 3188)->SetItemData(item, static_cast<DWORD_PTR>(t->NUMFONT));
    if (t->NUMFONT == font) Combo(this, 3188)->SetCurSel(item);
  }
  for (int id : {1360, 1363}) Show(id, !heat);
  for (int id : {1361, 1362, 1365, 1364}) Show(id, heat);
  Show(3230, heat && a.VOSPRATT);
  Show(3103, heat && a.VOSPRATT);
  // Has to come after the two colour button loops: it hides 1363, 1364 and 1365 again, which those
  // loops may just have shown for the kind of network.
  if (!vospra)
    for (int id : {1374, 1375, 3000, 3092, 3206, 3228, 3102, 3100, 3185, 3188, 3191, 3192, 3193, 1363, 1364, 1365, 3157, 3158})
      Show(id, false);
  if (!a.Localiz)
    for (int id : {1376, 3093}) Show(id, false);
  for (int id : {1377, 3095, 1378, 3001}) Show(id, a.Profile != 0);
  Show(3099, a.Profile != 0);
  return TRUE;
}

void CSetupRegimeP::PickColour(int button) {
  CKrenoltApp& a = App();
  // Arrows keep their colours in the settings; result labels theirs under their type's key.
  COLORREF* field = nullptr;
  const char* key = nullptr;
  COLORREF colour = 0;
  switch (button) {
    case 1360:
    case 1361: field = &a.ColorStrel, key = "ColorStrel"; break;
    case 1362: field = &a.ColorStrelObr, key = "ColorStrelObr"; break;
    case 1365: key = kSupplyColourKey, colour = SupplyColour(a); break;
    default: key = kReturnColourKey, colour = ReturnColour(); break;  // 1363, 1364
  }
  if (field) colour = *field;
  // The qualified name is needed because this class's own PickColour(int) hides the base one. The
  // base one changes colour in place; when it returns false nothing has been stored yet, so
  // leaving here keeps the old colour everywhere.
  if (!CSetupPage::PickColour(colour)) return;
  if (field) {
    UpdateGlobalDword(key, colour, *field);
  } else {
    WriteGlobalInt(static_cast<int>(colour), key);
    a.SetCalcLabelColour(button == 1365, colour);
  }
  Invalidate();
}

void CSetupRegimeP::OnPaint() {
  // Created before the early return because it validates the window. Without that, Windows would
  // keep sending WM_PAINT to a page that has nothing to draw.
  CPaintDC dc(this);
  CKrenoltApp& a = App();
  if (!a.VOSPRA) return;
  // Draws an open arrowhead across the control's rectangle: for one from (0, 0) to (20, 10) the
  // pen goes (0, 0), (20, 5), (0, 10). Controls that OnInitDialog hid are skipped, so their arrows
  // vanish with them.
  auto arrow = [&](int id, COLORREF colour) {
    CWnd* w = GetDlgItem(id);
    if (!w || !w->IsWindowVisible()) return;
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(r.left, r.top);
    dc.LineTo(r.right, (r.top + r.bottom) / 2);
    dc.LineTo(r.left, r.bottom);
    // The pen must leave the device context before it is destroyed at the end of the lambda, as
    // GDI does not delete a selected pen.
    dc.SelectObject(old);
  };
  if (Heat()) {
    arrow(3156, a.ColorStrel);
    arrow(3158, SupplyColour(a));
    arrow(3155, a.ColorStrelObr);
    arrow(3157, ReturnColour());
  } else {
    arrow(3156, a.ColorStrelObr);
    arrow(3158, ReturnColour());
  }
}

void CSetupRegimeP::OnOK() {
  if (!TakeControls()) return;
  CKrenoltApp& a = App();
  UpdateGlobalChar("OldVospPath", static_cast<BYTE>(m_OldVospPath), a.OldVospPath);
  UpdateGlobalChar("VospPathNBR", static_cast<BYTE>(Combo(this, 1375)->GetCurSel() + 1), a.VospPathNBR);
  UpdateGlobalChar("VospPathNBR_NG", static_cast<BYTE>(Combo(this, 1378)->GetCurSel() + 1), a.VospPathNBR_NG);
  UpdateGlobalChar("NewPathSett", static_cast<BYTE>(m_NewPathSett), a.NewPathSett);
  UpdateGlobalInt("LocLastBr", m_LocLastBr, a.LocLastBr);
  UpdateGlobalChar("ProfLast", static_cast<BYTE>(m_ProfLast), a.ProfLast);
  UpdateGlobalDouble("SizeStrel", GetWindowNumber(&m_editArrow), a.SizeStrel);
  // Without calculated regimes the font controls are hidden, so their contents are not read and
  // the label settings stay as stored.
  if (a.VOSPRA) {
    bool relayout = UpdateGlobalDouble("FontSizeHQ", GetWindowNumber(&m_editFont), a.FontSizeHQ);
    const int font = ComboData(3188);
    if (font >= 0 && font != GetGlobalInt(1, "NumFontHQ")) {
      WriteGlobalInt(font, "NumFontHQ");
      relayout = true;
    }
    // Precedes the relayout so that the labels are laid out with the font just set. A negative
    // number means no font is selected, and the label types keep theirs.
    if (font >= 0) a.SetCalcLabelFont(font);
    // The result labels shown take the new height and font at once.
    if (relayout) RelayoutAllResultLabels();
    UpdateGlobalInt("AllSegsQ", m_AllSegsQ, a.AllSegsQ);
    UpdateGlobalInt("TempWithH", m_TempWithH, a.TempWithH);
  }
  CSetupPage::OnOK();
}

// ------------------------------------------------------------------ print

BEGIN_MESSAGE_MAP(CSetupPrintP, CSetupPage)
ON_BN_CLICKED(3044, OnMultiPages)
END_MESSAGE_MAP()

CSetupPrintP::CSetupPrintP(bool bAsPage) : CSetupPage(706, bAsPage) {
  // Copies only the print settings part of the application object, so the page edits its own set
  // and OnOK can compare the two. With no application object the page keeps what its base
  // constructed.
  if (CKrenoltApp* a = GetKrenoltApp()) static_cast<FASQ_INI_PRINT&>(*this) = *a;
}

void CSetupPrintP::DoDataExchange(CDataExchange* pDX) {
  CSetupPage::DoDataExchange(pDX);
  DDX_Control(pDX, 3195, m_editSmall);
  DDX_Check(pDX, 1409, Graticule);
  DDX_Check(pDX, 1410, Scale);
  DDX_Check(pDX, 1411, Square);
  DDX_Check(pDX, 1413, SquareCenter);
  DDX_Check(pDX, 1418, PageNumberUp);
  DDX_Check(pDX, 1416, ScaleUp);
  DDX_Check(pDX, 1417, SquareUp);
  DDX_Check(pDX, 1412, Fill);
  DDX_Check(pDX, 3042, AskMasc);
  DDX_Check(pDX, 3044, MultiPages);
  DDX_CBIndex(pDX, 3087, m_Margin);
  DDX_Check(pDX, 1415, PageNumber);
  DDX_Check(pDX, 1414, Boundary);
  DDX_Check(pDX, 1419, PrintRaster);
  DDX_Check(pDX, 3205, ExportOnePage);
  DDX_Check(pDX, 3194, m_NoPrintSmall);
}

BOOL CSetupPrintP::OnInitDialog() {
  CKrenoltApp& a = App();
  m_Margin = MultiPagesMargin;
  m_NoPrintSmall = a.NoPrintSmall;
  // The items must be in the combo before the base call, or the data exchange would find nothing
  // to select. The margin goes through the int m_Margin because DDX_CBIndex does not work on a
  // byte.
  FillItems(3087, IDS_ITEMS_MARGIN);
  CSetupPage::OnInitDialog();
  if (!m_bPage) {
    CString caption;
    caption.LoadString(IDS_PRINT_SETTINGS);
    SetWindowText(caption);
  }
  FillClassCombo(Combo(this, 33328), 3412, PrintColor);
  Show(1419, a.Raster);
  m_editSmall.SetFormat("4.1");
  m_editSmall.SetValue(a.NoPrintSmallSize);
  // Click messages come only when the box is clicked, so the handler is called once here to match
  // the margin controls to the initial tick.
  OnMultiPages();
  return TRUE;
}

void CSetupPrintP::OnMultiPages() {
  const bool on = Checked(3044);
  Enable(3087, on);
  Enable(3088, on);
}

void CSetupPrintP::OnOK() {
  if (!UpdateData(TRUE)) return;
  CKrenoltApp& a = App();
  const char kPrint[] = "Print";
  // No selection gives -1, which would become 255 as a byte; the lower bound turns it into 0, the
  // first margin.
  MultiPagesMargin = static_cast<BYTE>(std::max(m_Margin, 0));
  // The colour is kept as the code of the chosen entry, which the next opening selects again.
  const int colour = ComboData(33328);
  if (colour >= 0) PrintColor = static_cast<BYTE>(colour);
  UpdateIniInt2(kPrint, "Graticule", Graticule, a.Graticule);
  UpdateIniInt2(kPrint, "Scale", Scale, a.Scale);
  UpdateIniInt2(kPrint, "Square", Square, a.Square);
  UpdateIniInt2(kPrint, "PageNumber", PageNumber, a.PageNumber);
  UpdateIniInt2(kPrint, "ScaleUp", ScaleUp, a.ScaleUp);
  UpdateIniInt2(kPrint, "SquareUp", SquareUp, a.SquareUp);
  UpdateIniInt2(kPrint, "PageNumberUp", PageNumberUp, a.PageNumberUp);
  UpdateIniInt2(kPrint, "Boundary", Boundary, a.Boundary);
  UpdateIniInt2(kPrint, "SquareCenter", SquareCenter, a.SquareCenter);
  UpdateIniInt2(kPrint, "Fill", Fill, a.Fill);
  UpdateIniInt2(kPrint, "AskMasc", AskMasc, a.AskMasc);
  UpdateIniInt2(kPrint, "MultiPages", MultiPages, a.MultiPages);
  UpdateIniInt2(kPrint, "PrintRaster", PrintRaster, a.PrintRaster);
  UpdateIniChar(kPrint, "MultiPagesMargin", MultiPagesMargin, a.MultiPagesMargin);
  UpdateIniChar(kPrint, "PrintColor", PrintColor, a.PrintColor);
  UpdateGlobalInt("NoPrintSmall", m_NoPrintSmall, a.NoPrintSmall);
  UpdateGlobalDouble("NoPrintSmallSize", GetWindowNumber(&m_editSmall), a.NoPrintSmallSize);
  UpdateIniInt2(kPrint, "ExportOnePage", ExportOnePage, a.ExportOnePage);
  CSetupPage::OnOK();
}

// ------------------------------------------------------------------ scale of object types

BEGIN_MESSAGE_MAP(CSetupMascObjP, CGraphObjProp)
ON_LBN_SELCHANGE(3139, OnTypesChosen)
ON_BN_CLICKED(3162, FillTypes)
ON_BN_CLICKED(3140, OnApplyChosen)
ON_BN_CLICKED(3143, OnResetChosen)
ON_BN_CLICKED(3145, OnResetAll)
END_MESSAGE_MAP()

void CSetupMascObjP::DoDataExchange(CDataExchange* pDX) {
  CGraphObjProp::DoDataExchange(pDX);
  DDX_Control(pDX, 3142, m_editA);
  DDX_Control(pDX, 3141, m_editB);
}

BOOL CSetupMascObjP::OnInitDialog() {
  m_bRedraw = false;
  CGraphObjProp::OnInitDialog();
  m_editA.SetFormat("7.2");
  m_editB.SetFormat("7.2");
  m_editA.SetWindowText("");
  m_editB.SetWindowText("");
  // Lines and branches have one coefficient: their width.
  const bool second = m_kind != 0 && m_kind != 1;
  for (int id : {3141, 3229})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(second ? SW_SHOW : SW_HIDE);
  CString help;
  help.LoadString(m_kind == 7 ? IDS_MASC_HELP_ICONS : m_kind == 2 ? IDS_MASC_HELP_TEXTS : IDS_MASC_HELP);
  SetDlgItemText(3163, help);
  InitTypeControls();
  ShowLevelControls(false);
  return TRUE;
}

// With box 3162 ticked a type must also have alterOn set; unticked, the base test decides alone.
// The window test comes first because the box can be asked only once the page's window exists.
bool CSetupMascObjP::IsSuitableType(const LEVELS* rec) {
  if (!CGraphObjProp::IsSuitableType(rec)) return false;
  return !(m_hWnd && IsDlgButtonChecked(3162)) || rec->alterOn;
}

// The list keeps a POSITION as item data, not a pointer to the type. Callers use the result
// without a test, so the index must be that of an entry filled in this way.
LEVELS* CSetupMascObjP::TypeAt(int index) const {
  return m_listTypes.GetItemCorresp(POSITION(m_listTypes.GetItemData(index)));
}

void CSetupMascObjP::FillTypes() {
  FillTypeList(true);
  ShowLevelControls(false);
}

// Compares every other selected type with the first one. For A values 2, 2, 3 and B values 1, 1,
// 1, box A goes blank and box B shows 1; with nothing selected both go blank. ApplyTo takes a
// blank as "leave alone", so applying at once does not level types that differ.
void CSetupMascObjP::OnTypesChosen() {
  // A coefficient shows when every chosen type has the same one.
  bool first = true, sameA = true, sameB = true;
  double a = 0, b = 0;
  for (int i = 0; i < m_listTypes.GetCount(); ++i) {
    if (!m_listTypes.GetSel(i)) continue;
    LEVELS* t = TypeAt(i);
    if (first) {
      a = t->alterA, b = t->alterB, first = false;
      continue;
    }
    sameA = sameA && t->alterA == a;
    sameB = sameB && t->alterB == b;
  }
  if (first || !sameA)
    m_editA.SetWindowText("");
  else
    m_editA.SetValue(a);
  if (first || !sameB)
    m_editB.SetWindowText("");
  else
    m_editB.SetValue(b);
}

// Writes the boxes to the selected types, or to all in the list. A blank box keeps that
// coefficient as it is in each type: with A blank and B = 1.5 only alterB changes. The types are
// changed and written here, not at OK, so cancelling the sheet does not undo it.
void CSetupMascObjP::ApplyTo(bool all) {
  CString textA, textB;
  m_editA.GetWindowText(textA);
  m_editB.GetWindowText(textB);
  textA.Trim();
  textB.Trim();
  for (int i = 0; i < m_listTypes.GetCount(); ++i) {
    if (!all && !m_listTypes.GetSel(i)) continue;
    LEVELS* t = TypeAt(i);
    if (!textA.IsEmpty()) t->alterA = GetWindowNumber(&m_editA);
    if (!textB.IsEmpty()) t->alterB = GetWindowNumber(&m_editB);
    t->CalcIsAlterMash();
    t->WriteAlterMash();
  }
  m_listTypes.Invalidate();
  m_bRedraw = true;
}

void CSetupMascObjP::OnApplyChosen() {
  ApplyTo(false);
  // The list is filled anew because box 3162 filters by a state that belongs to the types just
  // changed.
  FillTypes();
}

void CSetupMascObjP::OnResetChosen() {
  if (m_listTypes.GetSelCount() <= 0) return;
  m_editA.SetValue(0);
  m_editB.SetValue(1);
  OnApplyChosen();
}

void CSetupMascObjP::OnResetAll() {
  if (AfxMessageBox(IDS_MASC_RESET_ALL, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  m_editA.SetValue(0);
  m_editB.SetValue(1);
  ApplyTo(true);
}
