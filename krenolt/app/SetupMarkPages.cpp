// Settings pages of marks and of selection colours, and the list box that shows colours, pen
// styles and hatches with a sample of each.
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/SetupPages.h"
#include "semvolt/NetObjects.h"
#include "ui/CDC.h"
#include "ui/Gdi.h"

#include "../res/resource.h"

namespace {
// The colours of selection states 1 to 8 before anyone changes them.
const COLORREF kSelDefault[8] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(255, 255, 0),
                                 RGB(0, 0, 0),     RGB(128, 128, 0), RGB(0, 255, 255), RGB(255, 0, 255)};
const COLORREF kLightGrey = RGB(192, 192, 192);
}  // namespace

// ------------------------------------------------------------------ list of colours and styles

void CSelColorLB::MeasureItem(LPMEASUREITEMSTRUCT mis) { mis->itemHeight = static_cast<UINT>(m_nHeight); }

// Paints one row: background first, then the sample in the right half, then the name over the
// whole row. The item data has no type of its own. m_bSolid makes it a COLORREF, m_bLine a pen
// style, and with neither it is a hatch number plus one.
void CSelColorLB::DrawItem(LPDRAWITEMSTRUCT dis) {
  // Windows sends itemID -1 for an empty list that has the focus; there is no item data or text to
  // draw then.
  if (static_cast<int>(dis->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  const bool enabled = IsWindowEnabled() != FALSE;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  COLORREF back = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
  // The disabled look wins over the selected one, so a disabled list shows no highlight.
  if (!enabled) {
    back = GetSysColor(COLOR_GRADIENTINACTIVECAPTION);
    text = GetSysColor(COLOR_GRAYTEXT);
  } else if (selected) {
    back = GetSysColor(COLOR_HIGHLIGHT);
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  CRect item(dis->rcItem);
  dc->FillSolidRect(&item, back);
  CBrush grid(HS_DIAGCROSS, kLightGrey);
  // Hatches draw their lines only; what lies beneath shows between them.
  dc->SetBkMode(TRANSPARENT);
  if (dis->itemState & ODS_FOCUS) dc->FrameRect(&item, &grid);
  const DWORD_PTR data = dis->itemData;
  // A row from 0 to 200 across and 0 to 20 down gets a sample from 102 to 198 and from 4 to 16.
  CRect swatch(item.left + item.Width() / 2, item.top, item.right, item.bottom);
  swatch.DeflateRect(2, 4);
  if (m_bSolid) {
    CBrush fill(static_cast<COLORREF>(data));
    dc->FillRect(&swatch, &fill);
    // The colour stays visible in a disabled list, with a grey lattice laid over it.
    if (!enabled) dc->FillRect(&swatch, &grid);
  } else if (m_bLine) {
    // The width must stay 1, as a cosmetic pen of greater width draws dashed and dotted styles
    // solid.
    CPen pen(static_cast<int>(data), 1, text);
    CPen* old = dc->SelectObject(&pen);
    int y = item.top + item.Height() / 2;
    dc->MoveTo(item.left + item.Width() / 2, y);
    dc->LineTo(item.right, y);
    // The pen has to leave the DC before its destructor deletes it at the end of this block.
    dc->SelectObject(old);
  } else if (data >= 1) {
    // Data 1 becomes hatch 0, HS_HORIZONTAL. Data 0 never gets here and leaves the row without a
    // sample.
    CBrush hatch(static_cast<int>(data) - 1, text);
    dc->FillRect(&swatch, &hatch);
  }
  CString name;
  GetText(static_cast<int>(dis->itemID), name);
  // The background is filled already; the text leaves the sample beneath it whole.
  dc->SetTextColor(text);
  dc->DrawText(name, &item, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

// ------------------------------------------------------------------ marks

BEGIN_MESSAGE_MAP(CSetupMarkKrenoltP, CSetupPage)
ON_BN_CLICKED(1003, OnColour)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CSetupMarkKrenoltP::DoDataExchange(CDataExchange* pDX) {
  CSetupPage::DoDataExchange(pDX);
  // DDX_Radio takes the first button of a group and exchanges the zero-based index of the checked
  // one, so the order of the buttons in the dialog decides what is stored.
  DDX_Radio(pDX, 1044, m_TMarkNode);
  DDX_Radio(pDX, 1335, m_TMarkBranch);
  DDX_Radio(pDX, 1045, m_TMarkPrim);
  DDX_Radio(pDX, 1032, m_TMarkValve);
  DDX_Radio(pDX, 1337, m_TMarkBuilding);
  DDX_Text(pDX, 1035, m_RadMark);
  DDX_Text(pDX, 1041, m_RadMarkPrim);
  DDX_Check(pDX, 1061, m_MarkBrNode);
}

// The members are loaded before the base call because MFC's OnInitDialog moves them into the
// controls through DoDataExchange. Controls outside that exchange, the three combo boxes and check
// box 1065, are set by hand after it.
BOOL CSetupMarkKrenoltP::OnInitDialog() {
  CKrenoltApp& a = App();
  m_ColorMark = a.ColorMark;
  m_TMarkNode = a.TMarkNode;
  m_TMarkBranch = a.TMarkBranch;
  m_TMarkPrim = a.TMarkPrim;
  m_TMarkValve = a.TMarkValve;
  m_TMarkBuilding = a.TMarkBuilding;
  m_RadMark = a.RadMark;
  m_RadMarkPrim = a.RadMarkPrim;
  m_MarkBrNode = a.MarkBrNode;
  FillItems(1036, IDS_ITEMS_LINES);
  FillItems(1046, IDS_ITEMS_LINES);
  FillItems(1038, IDS_ITEMS_HATCHES);
  CSetupPage::OnInitDialog();
  static_cast<CComboBox*>(GetDlgItem(1036))->SetCurSel(a.TypLineBranch);
  static_cast<CComboBox*>(GetDlgItem(1046))->SetCurSel(a.TypLineValve);
  // Hatches are stored from 1 and list entries count from 0, so stored 1 selects entry 0. A stored
  // 0 gives -1, which clears the selection, and OnOK turns that back into 0.
  static_cast<CComboBox*>(GetDlgItem(1038))->SetCurSel(a.TypShBuilding - 1);
  CheckDlgButton(1065, a.PrMarkFind ? 1 : 0);
  return TRUE;
}

void CSetupMarkKrenoltP::OnColour() {
  // A cancelled dialog leaves m_ColorMark as it was. A new colour lives only in the member, where
  // OnPaint shows it, until OnOK stores it.
  if (PickColour(m_ColorMark)) Invalidate();
}

void CSetupMarkKrenoltP::OnPaint() {
  CPaintDC dc(this);
  DrawSwatch(dc, this, 1017, m_ColorMark);
}

// Nothing is written if the controls fail their checks. What is read straight from controls is
// taken before the base OnOK; after it only members are used.
void CSetupMarkKrenoltP::OnOK() {
  if (!TakeControls()) return;
  CKrenoltApp& a = App();
  const CString nreg = GetNregSection();
  auto index = [this](int id) { return static_cast<CComboBox*>(GetDlgItem(id))->GetCurSel(); };
  // Gathers the results of the updates that call for a redraw; PrMarkFind and MarkBrNode are
  // stored without adding theirs. The |= matters: it runs each update, whereas || would skip the
  // rest after the first true.
  bool r = false;
  r |= UpdateIniChar(nreg, "TypLineBranch", static_cast<BYTE>(index(1036)), a.TypLineBranch);
  r |= UpdateIniChar(nreg, "TypLineValve", static_cast<BYTE>(index(1046)), a.TypLineValve);
  r |= UpdateIniChar(nreg, "TypShBuilding", static_cast<BYTE>(index(1038) + 1), a.TypShBuilding);
  UpdateIniInt2(nreg, "PrMarkFind", Checked(1065), a.PrMarkFind);
  CSetupPage::OnOK();
  r |= UpdateGlobalDword("ColorMark", m_ColorMark, a.ColorMark);
  UpdateIniInt2(nreg, "MarkBrNode", m_MarkBrNode, a.MarkBrNode);
  r |= UpdateIniInt2(nreg, "RadMark", m_RadMark, a.RadMark);
  r |= UpdateIniInt2(nreg, "RadMarkPrim", m_RadMarkPrim, a.RadMarkPrim);
  r |= UpdateIniInt2(nreg, "TMarkNode", m_TMarkNode, a.TMarkNode);
  r |= UpdateIniInt2(nreg, "TMarkBranch", m_TMarkBranch, a.TMarkBranch);
  r |= UpdateIniInt2(nreg, "TMarkPrim", m_TMarkPrim, a.TMarkPrim);
  r |= UpdateIniInt2(nreg, "TMarkBuilding", m_TMarkBuilding, a.TMarkBuilding);
  r |= UpdateIniInt2(nreg, "TMarkValve", m_TMarkValve, a.TMarkValve);
  if (r) m_bRedraw = true;
}

// ------------------------------------------------------------------ selection colours

BEGIN_MESSAGE_MAP(CSetupMarkNBBZP, CSetupPage)
ON_BN_CLICKED(1107, OnRadio)
ON_BN_CLICKED(1108, OnRadio)
ON_BN_CLICKED(1111, OnRadio)
ON_BN_CLICKED(1112, OnRadio)
ON_BN_CLICKED(1311, OnColourA)
ON_BN_CLICKED(1312, OnColourB)
ON_LBN_DBLCLK(3214, OnColourA)
ON_LBN_DBLCLK(3215, OnColourB)
ON_BN_CLICKED(1313, OnResetA)
ON_BN_CLICKED(1314, OnResetB)
ON_LBN_SELCHANGE(3226, OnPatternA)
ON_LBN_SELCHANGE(3216, OnPatternB)
ON_CBN_SELCHANGE(3225, OnComboA)
ON_CBN_SELCHANGE(1241, OnComboB)
END_MESSAGE_MAP()

CSetupMarkNBBZP::CSetupMarkNBBZP(bool firstPage, UINT caption) : CSetupPage(101, true, caption), m_bFirst(firstPage) {
  m_patternsA.SetMode(0, 0);
  // Side B starts out showing pen styles. OnInitDialog turns it to hatches when m_bHatchValve is
  // set.
  m_patternsB.SetMode(0, 1);
}

void CSetupMarkNBBZP::DoDataExchange(CDataExchange* pDX) {
  CSetupPage::DoDataExchange(pDX);
  // DDX_Control ties the list objects to their windows during the first exchange, so items can be
  // added only after the base OnInitDialog has run.
  DDX_Control(pDX, 3214, m_coloursA);
  DDX_Control(pDX, 3215, m_coloursB);
  DDX_Control(pDX, 3226, m_patternsA);
  DDX_Control(pDX, 3216, m_patternsB);
  DDX_Radio(pDX, 1107, m_TSelA);
  DDX_Radio(pDX, 1111, m_TSelB);
  DDX_Text(pDX, 1110, m_RadSel);
}

BOOL CSetupMarkNBBZP::OnInitDialog() {
  CKrenoltApp& a = App();
  m_bRedraw = false;
  m_RadSel = a.RadSel;
  // One class serves two pages. Sides A and B are nodes and branches on the first page, buildings
  // and valves on the second, and OnOK must make the same choice.
  m_TSelA = m_bFirst ? a.TSelNode : a.TSelBuilding;
  m_TSelB = m_bFirst ? a.TSelBranch : a.TSelValve;
  if (m_bHatchValve) m_patternsB.SetMode(0, 0);
  CSetupPage::OnInitDialog();
  if (!m_bFirst) {
    CString text;
    text.LoadString(IDS_SEL_BUILDINGS);
    SetDlgItemText(1398, text);
    text.LoadString(m_bHatchValve ? IDS_SEL_VALVES : IDS_SEL_FITTINGS);
    SetDlgItemText(3227, text);
    text.LoadString(IDS_SEL_BY_HATCH);
    SetDlgItemText(1108, text);
    if (m_bHatchValve) SetDlgItemText(1112, text);
  }
  Show(23568, m_bFirst);
  Show(1110, m_bFirst);
  Show(3226, !m_bFirst);
  Show(3225, !m_bFirst);
  FillClassCombo(static_cast<CComboBox*>(GetDlgItem(3225)), 55, -1);
  FillClassCombo(static_cast<CComboBox*>(GetDlgItem(1241)), m_bHatchValve ? 55 : 48, -1);
  // State s from 0 to 7 is labelled s + 1, and its colour or pattern travels as item data. OnOK
  // reads the data back with s as the row index, so the lists must keep the order of insertion.
  for (BYTE s = 0; s < 8; ++s) {
    CString n, text;
    n.Format("%d", s + 1);
    AfxFormatString1(text, IDS_SEL_STATE, n);
    m_coloursA.SetItemData(m_coloursA.AddString(text), a.GetColorSel(KindA(), s));
    m_coloursB.SetItemData(m_coloursB.AddString(text), a.GetColorSel(KindB(), s));
    AfxFormatString1(text, IDS_SEL_HATCH, n);
    m_patternsA.SetItemData(m_patternsA.AddString(text), a.GetTypSel(KindA(), s));
    AfxFormatString1(text, m_bHatchValve ? IDS_SEL_HATCH : IDS_SEL_LINE, n);
    m_patternsB.SetItemData(m_patternsB.AddString(text), a.GetTypSel(KindB(), s));
  }
  ApplyRadios();
  return TRUE;
}

void CSetupMarkNBBZP::ApplyRadios() {
  // Side B: colours or patterns; side A the same on the second page only.
  const bool coloursB = m_TSelB == 0;
  for (int id : {3215, 1312, 1314}) Enable(id, coloursB);
  for (int id : {3216, 1241}) Enable(id, !coloursB);
  // On the first page the radio of side A disables nothing: its pattern controls are hidden and
  // its colours stay open to change.
  if (!m_bFirst) {
    const bool coloursA = m_TSelA == 0;
    for (int id : {3214, 1311, 1313}) Enable(id, coloursA);
    for (int id : {3226, 3225}) Enable(id, !coloursA);
  }
}

void CSetupMarkNBBZP::OnRadio() {
  // Each group has two buttons, so testing the second one gives the index. Reading them directly
  // avoids UpdateData, which would also parse the number in edit 1110 and could complain while it
  // is half typed.
  m_TSelA = Checked(1108) ? 1 : 0;
  m_TSelB = Checked(1112) ? 1 : 0;
  ApplyRadios();
}

// Edits a copy of the selected row's colour and puts it back only if the dialog is confirmed. The
// application's table stays untouched until OnOK. SetItemData does not repaint, hence the explicit
// invalidation of the row.
void CSetupMarkNBBZP::PickEntryColour(CSelColorLB& list) {
  int i = list.GetCurSel();
  if (i < 0) return;
  COLORREF c = static_cast<COLORREF>(list.GetItemData(i));
  if (PickColour(c)) list.SetItemData(i, c);
  CRect r;
  list.GetItemRect(i, &r);
  list.InvalidateRect(&r);
}

void CSetupMarkNBBZP::ResetColours(CSelColorLB& list) {
  // Row index and state are the same, so row 0 gets the default of state 1. The defaults become
  // settings only through OnOK.
  for (int i = 0; i < 8 && i < list.GetCount(); ++i) list.SetItemData(i, kSelDefault[i]);
  list.Invalidate();
}

// The pattern value serves directly as the combo index, so pattern 3 selects entry 3 and the order
// of the combo's entries must follow the codes. SetCurSel sends no CBN_SELCHANGE, so this does not
// set off ComboToPattern in turn.
void CSetupMarkNBBZP::PatternToCombo(CSelColorLB& list, int comboId) {
  int i = list.GetCurSel();
  if (i >= 0) static_cast<CComboBox*>(GetDlgItem(comboId))->SetCurSel(static_cast<int>(list.GetItemData(i)));
}

void CSetupMarkNBBZP::ComboToPattern(CSelColorLB& list, int comboId) {
  int i = list.GetCurSel();
  if (i < 0) return;
  list.SetItemData(i, static_cast<DWORD_PTR>(static_cast<CComboBox*>(GetDlgItem(comboId))->GetCurSel()));
  CRect r;
  list.GetItemRect(i, &r);
  list.InvalidateRect(&r);
}

void CSetupMarkNBBZP::OnOK() {
  if (!TakeControls()) return;
  CKrenoltApp& a = App();
  const CString nreg = GetNregSection();
  bool r = false;
  // The key and the field are picked by the same test and must be changed together, or one page
  // would overwrite the other's setting.
  r |= UpdateIniInt2(nreg, m_bFirst ? "TSelNode" : "TSelBuilding", m_TSelA, m_bFirst ? a.TSelNode : a.TSelBuilding);
  r |= UpdateIniInt2(nreg, m_bFirst ? "TSelBranch" : "TSelValve", m_TSelB, m_bFirst ? a.TSelBranch : a.TSelValve);
  r |= UpdateIniInt2(nreg, "RadSel", m_RadSel, a.RadSel);
  // Keys count from 1 and values are unsigned decimals: state 0 of ColorSelNode with RGB(255, 255,
  // 0) is written as ColorSelNode1 = 65535. Each write also asks for a redraw.
  auto write = [&](const char* prefix, int n, DWORD value) {
    CString key, text;
    key.Format("%s%d", prefix, n + 1);
    text.Format("%lu", static_cast<unsigned long>(value));
    WriteIniString(nreg, text, key);
    r = true;
  };
  for (BYTE s = 0; s < 8; ++s) {
    BYTE pattern = static_cast<BYTE>(m_patternsB.GetItemData(s));
    // Comparing with the application's table first keeps unchanged entries out of the ini file.
    if (pattern != a.GetTypSel(KindB(), s)) {
      a.SetTypSel(KindB(), s, pattern);
      write(m_bFirst ? "TypSelLineBranch" : "TypSelLineValve", s, pattern);
    }
    // The first page hides the patterns of side A, so they are not stored from there.
    if (!m_bFirst) {
      pattern = static_cast<BYTE>(m_patternsA.GetItemData(s));
      if (pattern != a.GetTypSel(KindA(), s)) {
        a.SetTypSel(KindA(), s, pattern);
        write("TypSelShBuilding", s, pattern);
      }
    }
    // Colours are saved whichever radio is chosen, so a set that is switched off at the moment
    // keeps its edits.
    COLORREF colour = static_cast<COLORREF>(m_coloursA.GetItemData(s));
    if (colour != a.GetColorSel(KindA(), s)) {
      a.SetColorSel(KindA(), s, colour);
      write(m_bFirst ? "ColorSelNode" : "ColorSelBuilding", s, colour);
    }
    colour = static_cast<COLORREF>(m_coloursB.GetItemData(s));
    if (colour != a.GetColorSel(KindB(), s)) {
      a.SetColorSel(KindB(), s, colour);
      write(m_bFirst ? "ColorSelBranch" : "ColorSelValve", s, colour);
    }
  }
  if (r) m_bRedraw = true;
  CSetupPage::OnOK();
}
