// The graph settings sheet and its pages: the main page, a page per graph item, the source page and
// the additional page, with the static-pressure line and signal limits dialogs. The pages hold
// values only; which controls a graph kind shows, hides or disables is decided here.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "core/MessageBox.h"
#include "dravik/Resource.h"
#include "dravik/Sheet.h"
#include "jentrup/LineInfo.h"
#include "jentrup/Options.h"
#include "jentrup/TypeCaches.h"
#include "ui/CDC.h"
#include "ui/CommonDialogs.h"

namespace {

// Presents the graph settings as property pages and gathers the edited values in the pages'
// members. The settings command fills those members first; CPiezomSheet::DoModal then composes the
// tabs for the graph kind and runs the sheet, and the caller copies the members back after OK.
// Inside a page, MFC's data exchange moves the plain values, while handlers put a picked line
// type, width or colour straight into members that the pickers point at. The main page also
// reaches the ground page through m_pGround, because free heads rule out the ground line.
void Show(CWnd* page, int id, bool show) {
  if (CWnd* w = page->GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd* page, int id, bool enable) {
  if (CWnd* w = page->GetDlgItem(id)) w->EnableWindow(enable ? TRUE : FALSE);
}

// A control missing from the page counts as unchecked, just as Show and Enable pass over one.
bool Checked(CWnd* page, int id) {
  CWnd* w = page->GetDlgItem(id);
  return w && w->SendMessage(BM_GETCHECK) == BST_CHECKED;
}

// The texts of a plain list combo, unless it has them already.
void FillTexts(CWnd* page, int id, std::initializer_list<const char*> texts) {
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(id));
  if (!combo || combo->GetCount() > 0) return;
  for (const char* t : texts) combo->AddString(t);
}

// Adds a row carrying data to an owner-drawn picker; its index.
int AddRow(CComboBox& combo, int data) {
  const int i = combo.AddString("");
  // A negative index means the row was not added, so there is nothing to attach the data to.
  if (i >= 0) combo.SetItemData(i, DWORD_PTR(data));
  return i;
}

// The row of a picker whose data is value, or -1.
int RowOf(CComboBox& combo, int value) {
  for (int i = 0; i < combo.GetCount(); ++i)
    if (int(combo.GetItemData(i)) == value) return i;
  return -1;
}

// The data of a picker's selected row, or -1 without a selection.
int SelectedData(CComboBox& combo) {
  const int i = combo.GetCurSel();
  return i < 0 ? -1 : int(combo.GetItemData(i));
}

void RedrawNow(CWnd* w) {
  w->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Whether the symbol library defines special line type `type`.
bool LineTypeDefined(CTPSpLineInfo* types, int type) {
  if (!types) return false;
  sTPSpLineSet rec;
  // The type is looked up as one byte, so callers have to stay below 256; FillLineTypes stops
  // before 255.
  rec.TYPOBJ = BYTE(type);
  return types->GetObjectA(&rec) != 0;
}

}  // namespace

// Widths are in tenths of a millimetre, the unit of MM_LOMETRIC. With 4 pixels to the millimetre,
// a width of 10 gives 4 pixels. The result is at least 1, so that a thin line still has a row in
// the width picker.
int WidthToPixels(CWnd* wnd, int width) {
  CClientDC dc(wnd);
  dc.SetMapMode(MM_LOMETRIC);
  CSize s(width, width);
  dc.LPtoDP(&s);
  return std::max(1, std::abs(int(s.cx)));
}

// The reverse of WidthToPixels, held to 1..255 because callers store it in a BYTE. Rounding makes
// the round trip inexact: with 4 pixels to the millimetre, a width of 11 becomes 4 pixels and
// comes back as 10. Pages therefore convert back when the user picks a width, not when they open.
int PixelsToWidth(CWnd* wnd, int pixels) {
  CClientDC dc(wnd);
  dc.SetMapMode(MM_LOMETRIC);
  CSize s(pixels, pixels);
  dc.DPtoLP(&s);
  return std::clamp(std::abs(int(s.cx)), 1, 255);
}

// Expects an empty combo: the five plain types then stand in rows 0 to 4, and position and type
// number agree for them alone.
void FillLineTypes(CComboBox& combo, int type, bool selectByPosition) {
  for (int t = 0; t < 5; ++t) AddRow(combo, t);
  if (selectByPosition && type >= 0 && type < combo.GetCount()) combo.SetCurSel(type);
  CLineInfo* li = GetLineInfo();
  // Without the line library the list ends after the plain types.
  CTPSpLineInfo* types = li ? li->m_pTPSpLineInfo : nullptr;
  const int count = types ? types->m_nCount : 0;
  // Undefined types are left out, so rows and numbers drift apart: with 5 and 7 defined but not 6,
  // type 7 stands in row 6. That is why each row carries its type as data. The limit of 255 keeps
  // the number within a BYTE and apart from the 255 that the house page stores for no type.
  for (int t = 5; t < count && t < 255; ++t)
    if (LineTypeDefined(types, t)) {
      const int row = AddRow(combo, t);
      if (t == type) combo.SetCurSel(row);
    }
  // A type beyond the plain ones that the library no longer defines shows no selection.
  if (type >= 5 && RowOf(combo, type) < 0) combo.SetCurSel(-1);
}

void FillWidths(CComboBox& combo, int pixels) {
  for (int w = 1; w <= 9; ++w) AddRow(combo, w);
  // Row 0 is one pixel wide, so the row is the width less one. A line of 12 pixels shows as 9,
  // while its stored width stays as it is until the user picks another.
  combo.SetCurSel(std::clamp(pixels, 1, 9) - 1);
}

// ---------------------------------------------------------------- a graph item's page

IMPLEMENT_DYNAMIC(CCurvePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CCurvePage, CPropertyPage)
ON_BN_CLICKED(IDC_DRAVIK_SHOW, OnShowClicked)
ON_BN_CLICKED(IDC_DRAVIK_COLOUR, OnColour)
ON_CBN_SELCHANGE(IDC_DRAVIK_LINETYPE, OnTypeChange)
ON_CBN_SELCHANGE(IDC_DRAVIK_WIDTH, OnWidthChange)
END_MESSAGE_MAP()

CCurvePage::CCurvePage() : CPropertyPage(IDD_DRAVIK_CURVE) {}

void CCurvePage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_DRAVIK_SHOW, m_bShow);
  DDX_Text(pDX, IDC_DRAVIK_CURVENAME, m_sName);
  DDX_CBIndex(pDX, IDC_DRAVIK_LABELPOS, m_nLabelPos);
  // The house page's mark list has no rows; exchanging its index would replace m_nMarkType with
  // -1, the value for no selection.
  if (!IsHousePage()) DDX_CBIndex(pDX, IDC_DRAVIK_MARK, m_nMarkType);
  if (!pDX->m_bSaveAndValidate) SetDlgItemText(IDC_DRAVIK_LABELCAPTION, m_sLabelCaption);
}

// The lists and the caption are prepared before the base call, because that call runs
// DoDataExchange, which selects combo rows by index and can select none in an empty list.
BOOL CCurvePage::OnInitDialog() {
  m_comboType.SubclassDlgItem(IDC_DRAVIK_LINETYPE, this);
  m_comboWidth.SubclassDlgItem(IDC_DRAVIK_WIDTH, this);
  m_comboMark.SubclassDlgItem(IDC_DRAVIK_MARK, this);
  m_btnColour.SubclassDlgItem(IDC_DRAVIK_COLOUR, this);
  for (CPickerCombo* c : {static_cast<CPickerCombo*>(&m_comboType), static_cast<CPickerCombo*>(&m_comboWidth),
                          static_cast<CPickerCombo*>(&m_comboMark)}) {
    // The pickers get the addresses of the page's own members, so after a change they need a
    // redraw and no new values.
    c->m_pColor = &m_Color;
    c->m_pWeight = &m_WidthPixels;
    c->m_pStyle = &m_LineType;
  }
  m_comboMark.m_pView = m_pView;
  // Unlike the pickers, the button holds a copy of the colour, which Redraw has to renew after
  // each change.
  m_btnColour.m_Color = m_Color;
  // The label positions the graph draws, by their numbers: 0 writes no values; 1, 2 and 4 move the
  // text from its place at the point (3) to the left, to the left and down, and down.
  FillTexts(this, IDC_DRAVIK_LABELPOS, {"Без подписи", "Слева", "Слева ниже", "У точки", "Ниже"});
  // With no caption given, the template's text is kept; otherwise the exchange would write an
  // empty text over it.
  if (m_sLabelCaption.IsEmpty()) GetDlgItemText(IDC_DRAVIK_LABELCAPTION, m_sLabelCaption);
  if (!IsHousePage()) {
    for (int m = 0; m <= 6; ++m) AddRow(m_comboMark, m);
    m_WidthPixels = BYTE(WidthToPixels(this, m_Width));
    FillWidths(m_comboWidth, m_WidthPixels);
    FillLineTypes(m_comboType, m_LineType, true);
    if (m_nMarkType >= 0 && m_nMarkType < m_comboMark.GetCount()) m_comboMark.SetCurSel(m_nMarkType);
  } else {
    // The house item has no line or mark type to choose, and 255 stands for none. These values
    // stay in the sheet: TakeHouseAndGround copies none of the three back from the house page.
    m_LineType = m_Width = 255;
    m_nMarkType = 255;
    m_comboType.SetCurSel(-1);
  }
  // Index -1 sets the height of the closed combo's field, not that of the rows in its list.
  for (CComboBox* c : {static_cast<CComboBox*>(&m_comboType), static_cast<CComboBox*>(&m_comboWidth),
                       static_cast<CComboBox*>(&m_comboMark)})
    c->SetItemHeight(-1, 18);
  ApplyEnabling();
  if (!m_bEditable) {
    // Cleared before the base call below, so that the exchange opens the page with its box
    // unchecked.
    m_bShow = 0;
    ApplyEnabling();
    Enable(this, IDC_DRAVIK_SHOW, false);
  }
  // Set ahead of the base call too, as the exchange inside it writes the caption to its control.
  if (m_nKind == 5) m_sLabelCaption = "Подпись напряжения";
  CPropertyPage::OnInitDialog();
  return TRUE;
}

// The main page may have changed m_bShowAllowed while another tab was in front, so the rule is
// applied again at each activation. The box is unchecked after the base call, which may refill the
// controls from the members.
BOOL CCurvePage::OnSetActive() {
  const BOOL ok = CPropertyPage::OnSetActive();
  ApplyEnabling();
  Enable(this, IDC_DRAVIK_SHOW, m_bShowAllowed != 0);
  if (!m_bShowAllowed) CheckDlgButton(IDC_DRAVIK_SHOW, BST_UNCHECKED);
  return ok;
}

// The general rule comes first and the exceptions after it; in the other order the loop would
// enable the house's and the ground's controls again. What counts is m_bShowAllowed, not the box
// itself, so a curve that is switched off can still have its colour and line edited.
void CCurvePage::ApplyEnabling() {
  const bool allowed = m_bShowAllowed != 0;
  for (int id : {IDC_DRAVIK_COLOUR, IDC_DRAVIK_LINETYPE, IDC_DRAVIK_WIDTH, IDC_DRAVIK_MARK, IDC_DRAVIK_LABELPOS})
    Enable(this, id, allowed);
  if (IsHousePage())
    for (int id : {IDC_DRAVIK_LINETYPE, IDC_DRAVIK_WIDTH, IDC_DRAVIK_MARK}) Enable(this, id, false);
  if (m_nSlot == 0) Enable(this, IDC_DRAVIK_MARK, false);
}

void CCurvePage::OnShowClicked() {
  ApplyEnabling();
}

// The type, width and mark pickers all depend on the shared colour, width and style, so one change
// redraws the whole page.
void CCurvePage::Redraw() {
  m_btnColour.m_Color = m_Color;
  RedrawNow(this);
}

void CCurvePage::OnTypeChange() {
  const int t = SelectedData(m_comboType);
  // Without a selection the stored type is kept. This matters for a type the library no longer
  // defines, which FillLineTypes leaves unselected.
  if (t >= 0) m_LineType = BYTE(t);
  Redraw();
}

void CCurvePage::OnWidthChange() {
  const int px = SelectedData(m_comboWidth);
  if (px > 0) {
    // Two forms of one width are kept in step: pixels for the pickers' drawing, and tenths of a
    // millimetre for the document.
    m_WidthPixels = BYTE(px);
    m_Width = BYTE(PixelsToWidth(this, px));
  }
  Redraw();
}

void CCurvePage::OnColour() {
  CColorDialog dlg(m_Color, 0, this);
  if (dlg.DoModal() != IDOK) return;
  m_Color = dlg.GetColor();
  Redraw();
}

// ---------------------------------------------------------------- the main page

IMPLEMENT_DYNAMIC(CMainPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CMainPage, CPropertyPage)
ON_BN_CLICKED(IDC_DRAVIK_FREEH, OnFreeH)
ON_BN_CLICKED(IDC_DRAVIK_PRESSSTAT, OnStatCheck)
ON_BN_CLICKED(IDC_DRAVIK_SIGNAL, OnStatCheck)
ON_BN_CLICKED(IDC_DRAVIK_STATBTN, OnStatButton)
ON_BN_CLICKED(IDC_DRAVIK_SIGNALBTN, OnSignalButton)
ON_BN_CLICKED(IDC_DRAVIK_VFONT, OnValueFont)
ON_BN_CLICKED(IDC_DRAVIK_NFONT, OnNameFont)
ON_BN_CLICKED(IDC_DRAVIK_TFONT, OnTitleFont)
END_MESSAGE_MAP()

CMainPage::CMainPage() : CPropertyPage(IDD_DRAVIK_MAIN) {}

// Hidden and disabled boxes are exchanged as well, so a setting that the graph kind does not offer
// leaves the page as it came.
void CMainPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_DRAVIK_FREEH, m_FreeH);
  DDX_Check(pDX, IDC_DRAVIK_DIAM, m_Diam);
  DDX_Check(pDX, IDC_DRAVIK_LONG, m_Long);
  DDX_Check(pDX, IDC_DRAVIK_Q, m_Q);
  DDX_Check(pDX, IDC_DRAVIK_NAME, m_Name);
  DDX_Check(pDX, IDC_DRAVIK_NET, m_Net);
  DDX_Check(pDX, IDC_DRAVIK_TITLE, m_Title);
  DDX_Text(pDX, IDC_DRAVIK_GRAPHNAME, m_sGraphName);
  DDX_Check(pDX, IDC_DRAVIK_ISFREEQ, m_isFreeQ);
  DDX_Check(pDX, IDC_DRAVIK_JOINING, m_Joining);
  DDX_Check(pDX, IDC_DRAVIK_INTQ, m_intQ);
  DDX_Check(pDX, IDC_DRAVIK_PS, m_Ps);
  DDX_Check(pDX, IDC_DRAVIK_GRAPHLEGEND, m_GraphLegend);
  DDX_Check(pDX, IDC_DRAVIK_PRESSSTAT, m_PressStat);
  DDX_Check(pDX, IDC_DRAVIK_SIGNAL, m_Signal);
  DDX_Check(pDX, IDC_DRAVIK_UNDERTABLE, m_UnderTable);
  DDX_Check(pDX, IDC_DRAVIK_COLLAPSE, m_CollapseNodes);
  DDX_Check(pDX, IDC_DRAVIK_DOUBLELINE, m_DoubleLine);
  DDX_Check(pDX, IDC_DRAVIK_ACCUMDIST, m_AccumDist);
  DDX_Check(pDX, IDC_DRAVIK_COVER, m_Cover);
  DDX_Check(pDX, IDC_DRAVIK_MATH, m_Math);
  DDX_Check(pDX, IDC_DRAVIK_ADJNODES, m_AdjNodes);
  DDX_Text(pDX, IDC_DRAVIK_SAG, m_SagFactor);
}

BOOL CMainPage::OnInitDialog() {
  // The base call comes first here, since EnableButtons below reads the check boxes and needs them
  // filled from the members.
  CPropertyPage::OnInitDialog();
  const bool heat = !m_bProfile && m_nKind == 1;
  if (!heat)
    for (int id : {IDC_DRAVIK_PRESSSTAT, IDC_DRAVIK_SIGNAL, IDC_DRAVIK_STATBTN, IDC_DRAVIK_SIGNALBTN})
      Show(this, id, false);
  // Hidden for every graph to begin with; the branch for a profile of kind 5 shows both controls
  // again.
  Show(this, IDC_DRAVIK_SAG, false);
  Show(this, IDC_DRAVIK_SAGLABEL, false);
  if (!m_bProfile) {
    // Options of the profile are greyed here but keep their place on the page; kind 5 below hides
    // them altogether.
    for (int id : {IDC_DRAVIK_COVER, IDC_DRAVIK_MATH, IDC_DRAVIK_ADJNODES, IDC_DRAVIK_UNDERTABLE})
      Enable(this, id, false);
    Show(this, IDC_DRAVIK_DOUBLELINE, false);
    Show(this, IDC_DRAVIK_ACCUMDIST, false);
    Show(this, IDC_DRAVIK_COLLAPSE, m_nKind == 1);
    if (m_nKind == 5) {
      Show(this, IDC_DRAVIK_FREEH, false);
      // The two boxes still fill m_Q and m_Diam; for kind 5 they merely carry other texts.
      SetDlgItemText(IDC_DRAVIK_Q, "Ток");
      SetDlgItemText(IDC_DRAVIK_DIAM, "Марку");
      for (int id : {IDC_DRAVIK_DOUBLELINE, IDC_DRAVIK_PS, IDC_DRAVIK_ISFREEQ, IDC_DRAVIK_JOINING, IDC_DRAVIK_INTQ,
                     IDC_DRAVIK_COVER, IDC_DRAVIK_MATH, IDC_DRAVIK_ADJNODES, IDC_DRAVIK_UNDERTABLE,
                     IDC_DRAVIK_PRESSSTAT, IDC_DRAVIK_SIGNAL, IDC_DRAVIK_STATBTN, IDC_DRAVIK_SIGNALBTN})
        Show(this, id, false);
    }
  } else {
    for (int id : {IDC_DRAVIK_COLLAPSE, IDC_DRAVIK_FREEH, IDC_DRAVIK_Q, IDC_DRAVIK_GRAPHLEGEND, IDC_DRAVIK_ISFREEQ,
                   IDC_DRAVIK_JOINING, IDC_DRAVIK_PS})
      Show(this, id, false);
    if (m_nKind == 5) {
      for (int id : {IDC_DRAVIK_DOUBLELINE, IDC_DRAVIK_INTQ, IDC_DRAVIK_COVER, IDC_DRAVIK_ADJNODES,
                     IDC_DRAVIK_UNDERTABLE, IDC_DRAVIK_PRESSSTAT, IDC_DRAVIK_SIGNAL, IDC_DRAVIK_STATBTN,
                     IDC_DRAVIK_SIGNALBTN, IDC_DRAVIK_DIAM})
        Show(this, id, false);
      // IDC_DRAVIK_DIAM is hidden in this case, and its text for kind 5 goes to the box behind
      // m_Math instead.
      SetDlgItemText(IDC_DRAVIK_MATH, "Марку");
      Show(this, IDC_DRAVIK_SAG, true);
      Show(this, IDC_DRAVIK_SAGLABEL, true);
      UpdateData(FALSE);
    }
  }
  EnableButtons();
  // The rule reads the page's controls first.
  UpdateData(TRUE);
  ApplyFreeH();
  return TRUE;
}

// Each button opens the dialog with the details of its check box, so it is usable while that box
// is checked. The boxes are read directly, because the members still hold the values of the last
// exchange.
void CMainPage::EnableButtons() {
  Enable(this, IDC_DRAVIK_STATBTN, Checked(this, IDC_DRAVIK_PRESSSTAT));
  Enable(this, IDC_DRAVIK_SIGNALBTN, Checked(this, IDC_DRAVIK_SIGNAL));
}

// Changes the ground page's members and not its controls, as that page may have no window yet. It
// picks the values up in OnInitDialog or at its next activation. m_pGround is null when the sheet
// has no ground page, as for kinds 3 and 5.
void CMainPage::ApplyFreeH() {
  if (!m_pGround) return;
  if (m_FreeH) {
    m_pGround->m_bEditable = 0;
    m_pGround->m_bShowAllowed = 0;
    m_pGround->m_bShow = 0;
  } else {
    m_pGround->m_bEditable = 1;
    m_pGround->m_bShowAllowed = 1;
  }
}

void CMainPage::OnFreeH() {
  // Reads this one box instead of calling UpdateData, so a half-typed entry elsewhere on the page
  // is not validated by the click.
  m_FreeH = Checked(this, IDC_DRAVIK_FREEH) ? 1 : 0;
  ApplyFreeH();
}

void CMainPage::OnStatCheck() {
  EnableButtons();
}

// The dialog edits its own copies, and Cancel leaves the page as it was. Even after OK the values
// stay in the page until the sheet itself is confirmed. The two range limits go in for display and
// are not taken back.
void CMainPage::OnStatButton() {
  CStatPressDlg dlg;
  // Owned by the sheet, which is active again when the dialog closes.
  dlg.m_pParentWnd = GetParent();
  dlg.m_Value = m_StatPressVal;
  dlg.m_StatMin = m_StatMin;
  dlg.m_StatMax = m_StatMax;
  dlg.m_Color = m_StatPressColor;
  dlg.m_LineType = m_StatPressLineType;
  dlg.m_Width = m_StatPressWidth;
  if (dlg.DoModal() != IDOK) return;
  m_StatPressVal = float(dlg.m_Value);
  m_StatPressColor = dlg.m_Color;
  m_StatPressLineType = dlg.m_LineType;
  m_StatPressWidth = dlg.m_Width;
}

void CMainPage::OnSignalButton() {
  CSignalDlg dlg;
  dlg.m_pParentWnd = GetParent();
  dlg.m_DirMax = m_SignalDirMax;
  dlg.m_DirMin = m_SignalDirMin;
  dlg.m_InvMax = m_SignalInvMax;
  if (dlg.DoModal() != IDOK) return;
  m_SignalDirMax = dlg.m_DirMax;
  m_SignalDirMin = dlg.m_DirMin;
  m_SignalInvMax = dlg.m_InvMax;
}

void CMainPage::PickFont(LOGFONT& lf, COLORREF& colour) {
  // The font dialog works on a copy, so cancelling cannot leave lf half changed.
  LOGFONT pick = lf;
  CFontDialog dlg(&pick, CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_SCREENFONTS, nullptr, this);
  // The starting colour has to be in place before DoModal; CF_EFFECTS is what makes the dialog
  // offer a colour.
  dlg.m_cf.rgbColors = colour;
  if (dlg.DoModal() != IDOK) return;
  dlg.GetCurrentFont(&lf);
  colour = dlg.GetColor();
}

void CMainPage::OnValueFont() {
  PickFont(m_lfVert, m_ColorNumb);
}
void CMainPage::OnNameFont() {
  PickFont(m_lfName, m_ColorName);
}
void CMainPage::OnTitleFont() {
  PickFont(m_lfTable, m_ColorTitle);
}

// ---------------------------------------------------------------- the source page

IMPLEMENT_DYNAMIC(CSourcePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CSourcePage, CPropertyPage)
ON_BN_CLICKED(IDC_DRAVIK_SHOWSOURCE, OnShowSource)
END_MESSAGE_MAP()

CSourcePage::CSourcePage() : CPropertyPage(IDD_DRAVIK_SOURCE) {}

void CSourcePage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_DRAVIK_SHOWSOURCE, m_ShowSource);
  DDX_Check(pDX, IDC_DRAVIK_MOVABLE, m_MovableSource);
}

BOOL CSourcePage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  ApplyEnabling();
  return TRUE;
}

// Moving the source makes sense while it is shown, so the second box follows the first. Disabling
// it does not clear its check, which comes back as it was when the source is shown again.
void CSourcePage::ApplyEnabling() {
  if (!m_bSourceKnown) {
    Enable(this, IDC_DRAVIK_SHOWSOURCE, false);
    Enable(this, IDC_DRAVIK_MOVABLE, false);
    return;
  }
  Enable(this, IDC_DRAVIK_MOVABLE, Checked(this, IDC_DRAVIK_SHOWSOURCE));
}

void CSourcePage::OnShowSource() {
  ApplyEnabling();
}

// ---------------------------------------------------------------- the additional page

IMPLEMENT_DYNAMIC(CAdditionalPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CAdditionalPage, CPropertyPage)
ON_BN_CLICKED(IDC_DRAVIK_AUTORANGE, OnRuleClicked)
ON_BN_CLICKED(IDC_DRAVIK_STEPMANUAL, OnRuleClicked)
END_MESSAGE_MAP()

CAdditionalPage::CAdditionalPage() : CPropertyPage(IDD_DRAVIK_ADDITIONAL) {}

void CAdditionalPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_DRAVIK_PRINTSIZE, m_PrintSizeMode);
  DDX_CBIndex(pDX, IDC_DRAVIK_LEGENDTYPE, m_LegendType);
  DDX_Check(pDX, IDC_DRAVIK_GREY, m_isGrey);
  DDX_Check(pDX, IDC_DRAVIK_PRINTMODE, m_PrintMode);
  DDX_Check(pDX, IDC_DRAVIK_AUTORANGE, m_AutoRange);
  DDX_Text(pDX, IDC_DRAVIK_MAXY, m_MaxY);
  DDX_Text(pDX, IDC_DRAVIK_MINY, m_MinY);
  DDX_Check(pDX, IDC_DRAVIK_STEPMANUAL, m_IsStepManual);
  DDX_Text(pDX, IDC_DRAVIK_YSTEP, m_YStep);
  // This also turns -1, no selection, into 0. TakeRange treats any value other than 0 as true, so
  // a -1 passed on would switch the second mode on.
  if (pDX->m_bSaveAndValidate) {
    // Any entry but the first is the second mode.
    m_PrintSizeMode = m_PrintSizeMode > 0 ? 1 : 0;
    m_LegendType = m_LegendType > 0 ? 1 : 0;
  }
}

BOOL CAdditionalPage::OnInitDialog() {
  // The entries must exist before the base call, whose exchange selects them by index.
  FillTexts(this, IDC_DRAVIK_PRINTSIZE, {"По размеру печати", "По масштабу"});
  FillTexts(this, IDC_DRAVIK_LEGENDTYPE, {"Только линии графика", "С землёй и зданиями"});
  CPropertyPage::OnInitDialog();
  ApplyEnabling();
  return TRUE;
}

// The limits can be typed while the automatic range is off, and the step while the manual step is
// on.
void CAdditionalPage::ApplyEnabling() {
  const bool manualRange = !Checked(this, IDC_DRAVIK_AUTORANGE);
  Enable(this, IDC_DRAVIK_MAXY, manualRange);
  Enable(this, IDC_DRAVIK_MINY, manualRange);
  Enable(this, IDC_DRAVIK_YSTEP, Checked(this, IDC_DRAVIK_STEPMANUAL));
}

void CAdditionalPage::OnRuleClicked() {
  UpdateData(TRUE);
  ApplyEnabling();
}

// Returning FALSE keeps the sheet open with the values as typed. Equal limits are refused as well:
// 50 and 50 would leave a range of 0, since TakeRange subtracts one from the other. With the
// automatic range on, the limits are not compared.
BOOL CAdditionalPage::OnApply() {
  if (!m_AutoRange && m_MinY >= m_MaxY) {
    AfxMessageBox("Максимум поля отображения графика должен быть больше минимума!", MB_OK);
    return FALSE;
  }
  // A step of nothing would never reach the top of the scale.
  if (m_IsStepManual && !(m_YStep > 0)) {
    AfxMessageBox("Шаг шкалы должен быть больше нуля!", MB_OK);
    return FALSE;
  }
  return CPropertyPage::OnApply();
}

// ---------------------------------------------------------------- the static-pressure line

// The shortest text that reads back as the same stored value (a float): the dialog writes back what
// it shows, so a shorter text would change a value the user never touched.
static CString ExactFloatText(double value) {
  // Narrowed first, so that the comparison below is between two floats.
  const float f = float(value);
  CString s;
  // Nine significant digits are enough for any float. 0.1 already reads back from "0.1" at six
  // digits, while 16777216 needs eight: six give 1.67772e+07, which is 16777200.
  for (int digits = 6; digits <= 9; ++digits) {
    s.Format("%.*g", digits, double(f));
    if (float(std::strtod(s.GetString(), nullptr)) == f) break;
  }
  return s;
}

IMPLEMENT_DYNAMIC(CStatPressDlg, CPropertyPage)

BEGIN_MESSAGE_MAP(CStatPressDlg, CPropertyPage)
ON_BN_CLICKED(IDC_DRAVIK_STATCOLOUR, OnColour)
ON_CBN_SELCHANGE(IDC_DRAVIK_STATTYPE, OnTypeChange)
ON_CBN_SELCHANGE(IDC_DRAVIK_STATWIDTH, OnWidthChange)
ON_BN_CLICKED(IDC_DRAVIK_STATOK, OnOkButton)
ON_BN_CLICKED(IDC_DRAVIK_DLGCANCEL, OnCancelButton)
END_MESSAGE_MAP()

CStatPressDlg::CStatPressDlg() : CPropertyPage(IDD_DRAVIK_STATPRESS) {}

// The controls are filled by hand after the base call, and OnOkButton reads the value back by
// hand, so that it can demand a complete number.
BOOL CStatPressDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CString range;
  range.Format("Рекомендованный интервал: [%.2f..%.2f]", double(m_StatMax), double(m_StatMin));
  SetDlgItemText(IDC_DRAVIK_STATRANGE, range);
  SetDlgItemText(IDC_DRAVIK_STATVAL, ExactFloatText(m_Value));
  m_comboType.SubclassDlgItem(IDC_DRAVIK_STATTYPE, this);
  m_comboWidth.SubclassDlgItem(IDC_DRAVIK_STATWIDTH, this);
  m_btnColour.SubclassDlgItem(IDC_DRAVIK_STATCOLOUR, this);
  for (CPickerCombo* c : {static_cast<CPickerCombo*>(&m_comboType), static_cast<CPickerCombo*>(&m_comboWidth)}) {
    c->m_pColor = &m_Color;
    c->m_pWeight = &m_WidthPixels;
    c->m_pStyle = &m_LineType;
  }
  m_btnColour.m_Color = m_Color;
  FillLineTypes(m_comboType, m_LineType, true);
  // Computed before FillWidths, which selects the row by it; m_Width itself stays exact until a
  // width is picked.
  m_WidthPixels = BYTE(WidthToPixels(this, m_Width));
  FillWidths(m_comboWidth, m_WidthPixels);
  return TRUE;
}

void CStatPressDlg::OnColour() {
  CColorDialog dlg(m_Color, 0, this);
  if (dlg.DoModal() != IDOK) return;
  m_Color = dlg.GetColor();
  m_btnColour.m_Color = m_Color;
  RedrawNow(this);
}

// The line type is the chosen row's type number, as on a curve's page: past the plain types the
// rows are only the types the symbol library defines, so a row's position is no type number.
void CStatPressDlg::OnTypeChange() {
  const int t = SelectedData(m_comboType);
  if (t >= 0) m_LineType = BYTE(t);
  RedrawNow(this);
}

void CStatPressDlg::OnWidthChange() {
  const int px = SelectedData(m_comboWidth);
  if (px > 0) {
    m_WidthPixels = BYTE(px);
    m_Width = BYTE(PixelsToWidth(this, px));
  }
  RedrawNow(this);
}

void CStatPressDlg::OnOkButton() {
  CString text;
  GetDlgItemText(IDC_DRAVIK_STATVAL, text);
  char* end = nullptr;
  // strtod stops at the first character that is not part of a number, and end shows where.
  const double v = std::strtod(text.GetString(), &end);
  // The whole text is the number: "12,5" or "12 m" would be taken as 12.
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // Refuses a text with no number, one with something after it, infinity and NaN, and a number too
  // large for a float, such as 1e39. The dialog then stays open with nothing taken over.
  if (end == text.GetString() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > FLT_MAX) {
    AfxMessageBox("Введите число.", MB_OK);
    return;
  }
  m_Value = float(v);
  const int t = SelectedData(m_comboType);
  // No selection keeps the type the dialog was opened with.
  if (t >= 0) m_LineType = BYTE(t);
  EndDialog(IDOK);
}

void CStatPressDlg::OnCancelButton() {
  // The button has an id of its own in the message map, so the dialog has to be ended here with
  // the result that OnStatButton takes as a refusal.
  EndDialog(IDCANCEL);
}

// ---------------------------------------------------------------- the signal limits

IMPLEMENT_DYNAMIC(CSignalDlg, CDialog)

BEGIN_MESSAGE_MAP(CSignalDlg, CDialog)
ON_BN_CLICKED(IDC_DRAVIK_DLGCANCEL, OnCancelButton)
END_MESSAGE_MAP()

CSignalDlg::CSignalDlg() : CDialog(IDD_DRAVIK_SIGNAL) {}

// There is no OK handler in the map: CDialog's own OnOK runs this exchange and closes the dialog
// when it succeeds.
void CSignalDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DRAVIK_SIGDIRMAX, m_DirMax);
  DDX_Text(pDX, IDC_DRAVIK_SIGDIRMIN, m_DirMin);
  DDX_Text(pDX, IDC_DRAVIK_SIGINVMAX, m_InvMax);
}

void CSignalDlg::OnCancelButton() {
  EndDialog(IDCANCEL);
}

// ---------------------------------------------------------------- the sheet

IMPLEMENT_DYNAMIC(CPiezomSheet, CPropertySheet)

CPiezomSheet::CPiezomSheet(UINT nIDCaption, CWnd* pParent, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParent, iSelectPage) {
  Init();
}

CPiezomSheet::CPiezomSheet(LPCTSTR caption, CWnd* pParent, UINT iSelectPage)
    : CPropertySheet(caption, pParent, iSelectPage) {
  Init();
}

void CPiezomSheet::Init() {
  // Removes the Apply button, so the caller gets the values once, after OK.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  for (int k = 0; k < 20; ++k) m_pageCurve[k].m_nSlot = BYTE(k);
}

// The order of the AddPage calls is the order of the tabs. The caller must have set the kind, the
// document and the item names beforehand, since they decide which pages appear and what their tabs
// say.
void CPiezomSheet::Compose() {
  EnableStackedTabs(FALSE);
  const bool profile = m_pageMain.m_bProfile != 0;
  m_pageMain.m_nKind = m_nKind;
  AddPage(&m_pageMain);
  // Stays null unless a ground page is added below; ApplyFreeH relies on this.
  m_pageMain.m_pGround = nullptr;
  if (m_nKind != 5) {
    CCurvePage& house = m_pageCurve[10];
    house.m_strCaption = house.m_sName;
    house.m_nSlot = 10;
    house.m_pView = m_pView;
    AddPage(&house);
    // Kind 3 gets a house page but no ground page.
    if (m_nKind != 3) {
      CCurvePage& ground = m_pageCurve[0];
      ground.m_strCaption = ground.m_sName;
      ground.m_nSlot = 0;
      ground.m_pView = m_pView;
      AddPage(&ground);
      m_pageMain.m_pGround = &ground;
    }
    if (!profile) AddPage(&m_pageSource);
  }
  // Without a document the range 1 to 0 is empty, and no curve page is added.
  const int first = m_pDoc ? m_pDoc->m_nFirstCurve : 1, last = m_pDoc ? m_pDoc->m_nLastCurve : 0;
  for (int k = std::max(first, 0); k <= last && k < 20; ++k) {
    // The ground and the house have their places above, and a curve without values gets no tab.
    // With curves 1 to 12 all present, the tabs are 1 to 9, 11 and 12.
    if (k == 0 || k == 10 || !m_pageCurve[k].m_bPresent) continue;
    m_pageCurve[k].m_strCaption = m_pageCurve[k].m_sName;
    m_pageCurve[k].m_nKind = m_nKind;
    AddPage(&m_pageCurve[k]);
  }
  m_pageAdd.m_strCaption.LoadString(IDS_DRAVIK_ADDITIONAL);
  AddPage(&m_pageAdd);
  // Still in time after AddPage, because the pages' windows are not created before the base
  // DoModal. It also reaches the house and ground pages, which the curve loop skips.
  for (CCurvePage& p : m_pageCurve) p.m_nKind = m_nKind;
  // With free heads the ground page opens without its line.
  CCurvePage& ground = m_pageCurve[0];
  if (m_pageMain.m_FreeH) {
    // m_bShowAllowed is not set here; the main page sets it through ApplyFreeH when it opens.
    ground.m_bEditable = 0;
    ground.m_bShow = 0;
  } else {
    ground.m_bEditable = 1;
  }
}

// Composing at the last moment lets the caller fill the pages after constructing the sheet. A
// second call would add the same pages again, so a sheet object is meant for one run.
INT_PTR CPiezomSheet::DoModal() {
  Compose();
  return CPropertySheet::DoModal();
}
