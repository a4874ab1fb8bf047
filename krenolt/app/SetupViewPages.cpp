// Settings pages of graphic input, scale, search, view and graphic buffers.
#include <algorithm>

#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/SetupPages.h"
#include "semvolt/CurBases.h"
#include "semvolt/Instmeas.h"
#include "semvolt/NetObjects.h"
#include "tolvar/WndFunc.h"
#include "ui/CDC.h"
#include "ui/DocView.h"

#include "../res/resource.h"

namespace {
const char kTavimor[] = "Tavimor";
}  // namespace

// ------------------------------------------------------------------ graphic input

BEGIN_MESSAGE_MAP(CSetupGrInput, CSetupPage)
ON_EN_UPDATE(1196, OnUpdateTitle)
END_MESSAGE_MAP()

void CSetupGrInput::DoDataExchange(CDataExchange* pDX) {
  CSetupPage::DoDataExchange(pDX);
  DDX_CBIndex(pDX, 3112, m_NoLineMove);
  DDX_CBIndex(pDX, 3113, m_NoNodeMove);
  DDX_Check(pDX, 1214, m_PrivNode);
  DDX_Check(pDX, 3100, m_AskInput);
  DDX_Check(pDX, 3151, m_ShowVospraForm);
  DDX_Text(pDX, 3182, m_TypeListFontSize);
  DDX_Text(pDX, 3185, m_TypeListPictSize);
}

BOOL CSetupGrInput::OnInitDialog() {
  CKrenoltApp& a = App();
  m_NoLineMove = a.NoLineMove;
  m_NoNodeMove = a.NoNodeMove;
  m_PrivNode = a.PrivNode;
  m_AskInput = a.AskInput;
  m_ShowVospraForm = a.ShowVospraForm;
  m_TypeListFontSize = a.TypeListFontSize;
  m_TypeListPictSize = a.TypeListPictSize;
  FillItems(1246, IDS_ITEMS_VIDBR);
  // The items must be in place before the base call, whose data exchange can select an index in
  // 3112 and 3113 only if it exists.
  FillItems(3112, IDS_ITEMS_MOVE);
  FillItems(3113, IDS_ITEMS_MOVE);
  CSetupPage::OnInitDialog();
  SetDlgItemText(1196, CString(a.TitleRazd, 1));
  // Drawing the offset belongs to heat networks only.
  Show(1211, a.SYSTEM == 1);
  // Outside heat networks the box is unticked as well as hidden, whatever FlDrawSme holds.
  CheckDlgButton(1211, a.SYSTEM == 1 && a.FlDrawSme ? 1 : 0);
  CheckDlgButton(1210, a.FlDrawOut ? 1 : 0);
  CheckDlgButton(1213, a.FLDelBrAfterNode ? 1 : 0);
  FillClassCombo(static_cast<CComboBox*>(GetDlgItem(3153)), 3423, a.FLSelAny2);
  static_cast<CComboBox*>(GetDlgItem(1246))->SetCurSel(a.VidBr);
  return TRUE;
}

// Keeps the box to one character: typing "ab" leaves "a". Setting the text sends the update
// message again, but by then the length is 1 and the handler returns, so it does not loop. The
// text is cut before the message box appears.
void CSetupGrInput::OnUpdateTitle() {
  CString text;
  GetDlgItemText(1196, text);
  if (text.GetLength() <= 1) return;
  SetDlgItemText(1196, text.Left(1));
  AfxMessageBox(IDS_SETUP_ONE_CHAR, MB_ICONEXCLAMATION);
}

void CSetupGrInput::OnOK() {
  if (!TakeControls()) return;
  CKrenoltApp& a = App();
  CString title;
  GetDlgItemText(1196, title);
  // An empty box has no first character to take, so the one in force stays.
  if (!title.IsEmpty()) a.TitleRazd = title[0];
  WriteIniString(kTavimor, title, "TitleRazd");
  UpdateIniInt2(kTavimor, "FlDrawSme", Checked(1211), a.FlDrawSme);
  UpdateIniInt2(kTavimor, "FlDrawOut", Checked(1210), a.FlDrawOut);
  UpdateIniInt2(kTavimor, "FLDelBrAfterNode", Checked(1213), a.FLDelBrAfterNode);
  // The selection mode in force stays until the next start; only the stored one changes.
  int selAny = ComboData(3153);
  if (selAny != a.m_SelAnyMode) {
    AfxMessageBox(IDS_SETUP_SELANY_LATER, MB_ICONINFORMATION);
    UpdateIniInt2(kTavimor, "FLSelAny2", selAny, a.FLSelAny2);
  }
  UpdateIniInt2(kTavimor, "VidBr", static_cast<CComboBox*>(GetDlgItem(1246))->GetCurSel(), a.VidBr);
  CSetupPage::OnOK();
  UpdateIniInt2(kTavimor, "NoLineMove", m_NoLineMove, a.NoLineMove);
  UpdateIniInt2(kTavimor, "NoNodeMove", m_NoNodeMove, a.NoNodeMove);
  UpdateIniInt2(kTavimor, "PrivNode", m_PrivNode, a.PrivNode);
  UpdateIniInt2(kTavimor, "AskInput", m_AskInput, a.AskInput);
  UpdateIniInt2(kTavimor, "ShowVospraForm", m_ShowVospraForm, a.ShowVospraForm);
  UpdateIniInt2(kTavimor, "TypeListFontSize", m_TypeListFontSize, a.TypeListFontSize);
  UpdateIniInt2(kTavimor, "TypeListPictSize", m_TypeListPictSize, a.TypeListPictSize);
}

// ------------------------------------------------------------------ scale

BEGIN_MESSAGE_MAP(CSetupMascP, CSetupPage)
ON_BN_CLICKED(1014, OnNothing)
ON_BN_CLICKED(1015, OnNothing)
END_MESSAGE_MAP()

void CSetupMascP::DoDataExchange(CDataExchange* pDX) {
  CSetupPage::DoDataExchange(pDX);
  DDX_Control(pDX, 1158, m_editZoom);
  DDX_Control(pDX, 1159, m_editKoef);
  DDX_Control(pDX, 3081, m_wheel);
  DDX_Check(pDX, 1014, m_PrKoefPlMI);
  DDX_Check(pDX, 1015, m_PrPoint);
  DDX_Check(pDX, 1016, m_WheelDir);
  DDX_Check(pDX, 3144, m_NoMiddle);
  DDX_Check(pDX, 1380, m_LargToolBar);
}

// m_zoom and m_KoefPlMI are not read from the application: RunSettingsSheet sets them from the
// view and its document before the sheet opens.
BOOL CSetupMascP::OnInitDialog() {
  CKrenoltApp& a = App();
  m_WheelDir = a.MascWheelDir;
  m_NoMiddle = a.IsNoMiddle;
  m_LargToolBar = a.LargToolBar;
  m_WheelPos = a.MascWheelPos;
  CSetupPage::OnInitDialog();
  m_editZoom.SetFormat("9.4");
  m_editZoom.SetValue(m_zoom);
  m_editKoef.SetFormat("5.2");
  m_editKoef.SetValue(m_KoefPlMI);
  // The units scales can be shown in: the measure types of parameter 80.
  auto* units = static_cast<CComboBox*>(GetDlgItem(3045));
  // Becomes true with the first unit read. It decides whether the unit combo shows, and OnOK
  // leaves the unit alone when it is false.
  m_bUnits = false;
  if (CDatabNet* db = GetCurDB(CBS_META)) {
    CTypmeas t(db);
    t.m_strFilter = "TYPPAR=80";
    t.m_strSort = "TYPMEAS";
    if (sOpen(&t, 1) == 1) {
      for (; !t.IsEOF(); t.MoveNext()) {
        int i = units->AddString(t.m_SIGNMEAS);
        units->SetItemData(i, static_cast<DWORD_PTR>(t.m_TYPMEAS));
        if (t.m_TYPMEAS == a.MascShowNum) units->SetCurSel(i);
        m_bUnits = true;
      }
      t.Close();
    }
  }
  Show(3045, m_bUnits);
  Show(3046, m_bUnits);
  if (m_wheel.m_hWnd) {
    m_wheel.SetRange(1, 10);
    m_wheel.SetPos(m_WheelPos);
  }
  return TRUE;
}

void CSetupMascP::OnOK() {
  if (!TakeControls()) return;
  CKrenoltApp& a = App();
  // A unit list left hidden (no units in the base) has nothing to say about the unit.
  if (m_bUnits) {
    int unit = ComboData(3045);
    // The comparison comes first, so an unchanged unit is neither stored nor reloaded;
    // LoadScaleUnit runs only after the update has reported a change.
    if (unit != a.MascShowNum && UpdateGlobalInt("MascShowNum", unit, a.MascShowNum)) a.LoadScaleUnit(false);
  }
  // Kept for RunSettingsSheet, which rebuilds the frame's bars once the sheet has closed.
  m_bLargToolBarChanged = UpdateGlobalChar("LargToolBar", static_cast<BYTE>(Checked(1380)), a.LargToolBar);
  if (m_wheel.m_hWnd) m_WheelPos = m_wheel.GetPos();
  // Each step of the slider adds 2 percent: position 1 gives a factor of 1.02, position 10 gives
  // 1.2.
  if (UpdateGlobalInt("MascWheelPos", m_WheelPos, a.MascWheelPos)) a.m_WheelFactor = 1.0 + 0.02 * m_WheelPos;
  // The scale is not applied here. The page leaves it in m_zoom, and RunSettingsSheet compares it
  // with m_zoomOpen and zooms the view.
  m_zoom = static_cast<float>(GetWindowNumber(&m_editZoom));
  m_KoefPlMI = static_cast<float>(GetWindowNumber(&m_editKoef));
  CSetupPage::OnOK();
  UpdateGlobalInt("MascWheelDir", m_WheelDir, a.MascWheelDir);
  UpdateGlobalInt("IsNoMiddle", m_NoMiddle, a.IsNoMiddle);
}

// ------------------------------------------------------------------ search

void CSetupSearchP::DoDataExchange(CDataExchange* pDX) {
  CSetupPage::DoDataExchange(pDX);
  DDX_Check(pDX, 1076, m_ExtSearch);
  DDX_Check(pDX, 1077, m_CenterAfterFind);
  DDX_Check(pDX, 1078, m_FindOneDlg);
  // The id is that of the first button of the group; the member holds the zero-based index of the
  // chosen one, and that index is what gets stored.
  DDX_Radio(pDX, 3028, m_TypeMarkFind);
  DDX_Text(pDX, 1001, m_MaxFind);
  DDX_Text(pDX, 1000, m_Wildcard);
  // A DDV check has to follow the exchange of its own control, since on failure the focus returns
  // to the control exchanged last.
  DDV_MaxChars(pDX, m_Wildcard, 1);
}

BOOL CSetupSearchP::OnInitDialog() {
  CKrenoltApp& a = App();
  m_ExtSearch = a.EXTSEARCH;
  m_CenterAfterFind = a.IsCenterAfterFind;
  m_FindOneDlg = a.FINDONEDLG;
  m_TypeMarkFind = a.TypeMarkFind;
  m_MaxFind = a.MAXFINDOBJECTS;
  // A zero character stands for no wildcard and shows as an empty box; OnOK maps an empty box back
  // to zero.
  m_Wildcard = a.WILDCARDST ? CString(a.WILDCARDST, 1) : CString();
  CSetupPage::OnInitDialog();
  static_cast<CEdit*>(GetDlgItem(1000))->SetLimitText(1);
  UpdateData(FALSE);
  return TRUE;
}

void CSetupSearchP::OnOK() {
  if (!TakeControls()) return;
  CKrenoltApp& a = App();
  CSetupPage::OnOK();
  UpdateGlobalInt("EXTSEARCH", m_ExtSearch, a.EXTSEARCH);
  UpdateGlobalInt("IsCenterAfterFind", m_CenterAfterFind, a.IsCenterAfterFind);
  a.WILDCARDST = m_Wildcard.IsEmpty() ? '\0' : m_Wildcard[0];
  WriteGlobalString(m_Wildcard, "WILDCARDST");
  UpdateGlobalInt("FINDONEDLG", m_FindOneDlg, a.FINDONEDLG);
  UpdateIniChar(GetNregSection(), "TypeMarkFind", static_cast<BYTE>(m_TypeMarkFind), a.TypeMarkFind);
  UpdateGlobalInt("MAXFINDOBJECTS", m_MaxFind, a.MAXFINDOBJECTS);
}

// ------------------------------------------------------------------ view

BEGIN_MESSAGE_MAP(CSetupViewP, CSetupPage)
ON_BN_CLICKED(1002, OnPaperColour)
ON_BN_CLICKED(1418, OnToolTips)
ON_BN_CLICKED(1423, OnNothing)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CSetupViewP::DoDataExchange(CDataExchange* pDX) {
  CSetupPage::DoDataExchange(pDX);
  DDX_Control(pDX, 1389, m_editHText);
  DDX_Control(pDX, 3173, m_editSmall);
  DDX_Check(pDX, 1008, m_PrSetka);
  DDX_Check(pDX, 1415, m_IsMaximize);
  DDX_Check(pDX, 1416, m_IsNoSelOnStart);
  DDX_Check(pDX, 1418, m_ShowToolTip);
  DDX_Check(pDX, 1419, m_ShowToolTipS);
  DDX_Check(pDX, 1424, m_ShowToolTipShift);
  DDX_Check(pDX, 1425, m_ShowToolTipDebug);
  DDX_Check(pDX, 1421, m_BlinkSelections);
  DDX_Check(pDX, 1422, m_IconsInMenu);
  DDX_Check(pDX, 1428, m_IconsInMenuC);
  DDX_Check(pDX, 1423, m_NoDrawSmall);
  DDX_Check(pDX, 1426, m_UseScrIndex);
}

BOOL CSetupViewP::OnInitDialog() {
  CKrenoltApp& a = App();
  m_paperColor = a.paperColor;
  m_PrSetka = a.PrSetka;
  m_IsMaximize = a.IsMaximize;
  m_IsNoSelOnStart = a.IsNoSelOnStart;
  m_ShowToolTip = a.ShowToolTip;
  m_ShowToolTipS = a.ShowToolTipS;
  m_ShowToolTipShift = a.ShowToolTipShift;
  m_ShowToolTipDebug = a.ShowToolTipDebug;
  m_BlinkSelections = a.BlinkSelections;
  m_IconsInMenu = a.IconsInMenu;
  m_IconsInMenuC = a.IconsInMenuC;
  m_NoDrawSmall = a.NoDrawSmall;
  m_UseScrIndex = a.UseScrIndex;
  FillItems(1278, IDS_ITEMS_DRAWTEXT);
  CSetupPage::OnInitDialog();
  auto* texts = static_cast<CComboBox*>(GetDlgItem(1278));
  if (a.m_bTavimor) {
    // The last entry goes first: deleting 2 before 3 would move entry 3 to index 2, and the second
    // call would miss it. Both go before the stored choice is selected below.
    texts->DeleteString(3);
    texts->DeleteString(2);
  }
  texts->SetCurSel(a.DrawText);
  m_editHText.SetFormat("3.1");
  m_editHText.SetValue(a.HDrawText);
  m_editSmall.SetFormat("4.1");
  m_editSmall.SetValue(a.NoDrawSmallSize);
  SetDlgItemInt(1000, a.DisplayW);
  SetDlgItemInt(1001, a.m_DisplayWDefault);
  // Brings the three dependent boxes in line with the initial tick, as no click has happened yet.
  OnToolTips();
  return TRUE;
}

void CSetupViewP::OnPaperColour() {
  // PickColour changes m_paperColor in place, so only the swatch is repainted here; the setting
  // itself waits for OnOK.
  if (PickColour(m_paperColor)) Invalidate();
}

void CSetupViewP::OnToolTips() {
  bool on = Checked(1418);
  for (int id : {1419, 1424, 1425}) Enable(id, on);
}

void CSetupViewP::OnPaint() {
  CPaintDC dc(this);
  DrawSwatch(dc, this, 1018, m_paperColor);
}

void CSetupViewP::OnOK() {
  if (!TakeControls()) return;
  CKrenoltApp& a = App();
  double hText = GetWindowNumber(&m_editHText);
  m_DrawText = static_cast<CComboBox*>(GetDlgItem(1278))->GetCurSel();
  // Collects the changes after which the map must be redrawn and ends up in m_bRedraw, which
  // RedrawDue reads. The updates are joined with |= because || would skip the later ones after the
  // first change.
  bool r = false;
  UpdateGlobalInt("ShowToolTipS", m_ShowToolTipS, a.ShowToolTipS);
  UpdateGlobalInt("ShowToolTipShift", m_ShowToolTipShift, a.ShowToolTipShift);
  UpdateGlobalInt("ShowToolTipDebug", m_ShowToolTipDebug, a.ShowToolTipDebug);
  r |= UpdateGlobalInt("NoDrawSmall", m_NoDrawSmall, a.NoDrawSmall);
  r |= UpdateGlobalDouble("NoDrawSmallSize", GetWindowNumber(&m_editSmall), a.NoDrawSmallSize);
  // A changed switch takes effect at once on the open documents of the map template, which get
  // their index built or freed; documents of another class are skipped.
  if (UpdateGlobalInt("UseScrIndex", m_UseScrIndex, a.UseScrIndex)) {
    r = true;
    if (a.m_pMapTemplate)
      for (POSITION pos = a.m_pMapTemplate->GetFirstDocPosition(); pos;) {
        auto* doc = dynamic_cast<CKrenoltDoc*>(a.m_pMapTemplate->GetNextDoc(pos));
        if (!doc) continue;
        if (m_UseScrIndex)
          doc->BuildScrIndex();
        else
          doc->FreeScrIndex();
      }
  }
  CSetupPage::OnOK();
  // Must come before the update of IconsInMenu below, after which the two values would be equal
  // and the message would not appear.
  if (m_IconsInMenu != a.IconsInMenu) AfxMessageBox(IDS_SETUP_ICONS_LATER, MB_ICONINFORMATION);
  // Narrower than 100 mm is no screen.
  int width = std::max(static_cast<int>(GetDlgItemInt(1000)), 100);
  a.SetDisplayWidth(width);
  r |= UpdateGlobalDword("paperColor", m_paperColor, a.paperColor);
  r |= UpdateGlobalInt("PrSetka", m_PrSetka, a.PrSetka);
  // The two personalities offer lists of different length, so each keeps its choice under its own
  // key. The lower bound turns -1, no selection, into 0 instead of byte 255.
  r |= UpdateGlobalChar(a.m_bTavimor ? "DrawTextG" : "DrawText", static_cast<BYTE>(std::max(m_DrawText, 0)), a.DrawText);
  r |= UpdateGlobalDouble("HDrawText", hText, a.HDrawText);
  UpdateGlobalInt("IsMaximize", m_IsMaximize, a.IsMaximize);
  UpdateGlobalInt("IsNoSelOnStart", m_IsNoSelOnStart, a.IsNoSelOnStart);
  UpdateGlobalInt("ShowToolTip", m_ShowToolTip, a.ShowToolTip);
  // The blink timer is refreshed only when the switch has changed, and after the new value is in
  // place.
  if (UpdateGlobalInt("BlinkSelections", m_BlinkSelections, a.BlinkSelections)) a.UpdateBlinkTimer();
  UpdateGlobalInt("IconsInMenu", m_IconsInMenu, a.IconsInMenu);
  UpdateGlobalInt("IconsInMenuC", m_IconsInMenuC, a.IconsInMenuC);
  m_bRedraw = r;
}

// ------------------------------------------------------------------ buffers

void CSetupBuffersP::DoDataExchange(CDataExchange* pDX) {
  CSetupPage::DoDataExchange(pDX);
  DDX_Control(pDX, 3018, m_spinMax);
  DDX_Control(pDX, 3019, m_spinVis);
  DDX_Text(pDX, 1385, m_MaxBuffer);
  // Same limits as the spin buttons get in OnInitDialog, so a typed number is held to the range
  // the arrows offer; change both together.
  DDV_MinMaxInt(pDX, m_MaxBuffer, 1, 100);
  DDX_Text(pDX, 1386, m_MaxVisBuffer);
  DDV_MinMaxInt(pDX, m_MaxVisBuffer, 1, 100);
  DDX_Check(pDX, 1424, m_NoEstimateScr);
  DDX_Check(pDX, 1417, m_IsNoSizeBase);
  DDX_Check(pDX, 1419, m_IsNoSizeTown);
  DDX_Check(pDX, 3121, m_IsStoreGbu);
}

BOOL CSetupBuffersP::OnInitDialog() {
  CKrenoltApp& a = App();
  m_MaxBuffer = a.MaxBuffer;
  m_MaxVisBuffer = a.MaxVisBuffer;
  m_NoEstimateScr = a.NoEstimateScr;
  m_IsNoSizeBase = a.IsNoSizeBase;
  m_IsNoSizeTown = a.IsNoSizeTown;
  m_IsStoreGbu = a.IsStoreGbu;
  CSetupPage::OnInitDialog();
  m_spinMax.SetBuddy(GetDlgItem(1385));
  m_spinMax.SetRange(1, 100);
  // The position is set after the range, because a spin control bounds a position to the range it
  // has at that moment.
  m_spinMax.SetPos(m_MaxBuffer);
  m_spinVis.SetBuddy(GetDlgItem(1386));
  m_spinVis.SetRange(1, 100);
  m_spinVis.SetPos(m_MaxVisBuffer);
  return TRUE;
}

// The base call comes first because it moves the boxes into the members compared here. Returning
// FALSE keeps the user on this page: 5 buffers with 6 visible are refused, 5 with 5 pass.
BOOL CSetupBuffersP::OnKillActive() {
  if (!CSetupPage::OnKillActive()) return FALSE;
  if (m_MaxVisBuffer > m_MaxBuffer) {
    AfxMessageBox(IDS_SETUP_VISBUF_MORE, MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

void CSetupBuffersP::OnOK() {
  if (!TakeControls()) return;
  CKrenoltApp& a = App();
  // Compared before the updates below overwrite the old counts. The message only informs; the
  // smaller numbers are stored all the same.
  if (m_MaxBuffer < a.MaxBuffer || m_MaxVisBuffer < a.MaxVisBuffer)
    AfxMessageBox(IDS_SETUP_BUF_FEWER, MB_ICONINFORMATION);
  UpdateGlobalInt("IsNoSizeBase", m_IsNoSizeBase, a.IsNoSizeBase);
  UpdateGlobalInt("IsNoSizeTown", m_IsNoSizeTown, a.IsNoSizeTown);
  // The value in force follows the setting only when the setting changed, so a differing value in
  // force otherwise survives pressing OK.
  if (UpdateGlobalInt("NoEstimateScr", m_NoEstimateScr, a.NoEstimateScr)) a.m_NoEstimateNow = a.NoEstimateScr;
  UpdateGlobalInt("MaxBuffer", m_MaxBuffer, a.MaxBuffer);
  UpdateGlobalInt("MaxVisBuffer", m_MaxVisBuffer, a.MaxVisBuffer);
  UpdateGlobalInt("IsStoreGbu", m_IsStoreGbu, a.IsStoreGbu);
  CSetupPage::OnOK();
}
