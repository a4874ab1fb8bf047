// The property pages of lines and edges, icons and contours, and the legend pages.
#include "krenolt/ObjPages.h"

#include <algorithm>
#include <cmath>

#include "krenolt/ObjSheets.h"

#include "core/MessageBox.h"
#include "krenolt/EditCommands.h"
#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrObj.h"
#include "krenolt/Symbols.h"
#include "krenolt/WorkArea.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/MapTables.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "../res/pages.h"

// Drives the property pages on which the user picks the type, level and attributes of a line, an
// icon or a contour, with a legend page and a small shape helper beside them. A change in a page's
// type list goes through TakeSelectedType, which loads what the type demands, and only then are
// the dependent controls and the level combo refreshed. Leaving a page checks the input, and OnOK
// stores it. The line page also keeps a work area in step with the type, through the document's
// last picked number and the flag below, which silences the question about losing that area.
bool g_bWorkAreaPending = false;
bool g_bNewNameFromSheet = false;
// Picks or describes a work area. A result above 0 is the area's number, with its full text in
// text and its pieces in parts, of which the third can become the line's name. While the pointer
// is null, OnWorkArea does nothing and OnKillActive does not insist on an area, since the user
// would have no way to choose one.
int (*g_pfnWorkAreaText)(int mode, int number, CString& text, CString parts[3]) = nullptr;

namespace {
// A control that the page does not have is skipped silently, so callers need not test for it.
void ShowItem(CWnd* page, int id, bool show) {
  if (CWnd* w = page->GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
void EnableItem(CWnd* page, int id, bool on) {
  if (CWnd* w = page->GetDlgItem(id)) w->EnableWindow(on);
}
// Asks the view for one of its commands (passports), as its menu would.
void ViewCommand(CKrenoltView* view, UINT id) {
  // SendMessage returns only after the view has handled the command, so the sheet waits for it.
  if (view && view->m_hWnd) view->SendMessage(WM_COMMAND, id, 0);
}
// Whether the program has passports of lines (DESLINE in either key table, or Building).
bool LinePassportsOn() {
  CKrenoltApp* app = GetKrenoltApp();
  return app && (app->DESLINE || app->DESLINE_TOWN || app->Building);
}
int DrawAdrSetting() {
  CKrenoltApp* app = GetKrenoltApp();
  // Without an application object the answer is 1, under which ApplyNamingRule names the line by
  // the third part of its area.
  return app ? app->DrawAdr : 1;
}
}  // namespace

// ---- line page

BEGIN_MESSAGE_MAP(CParLine, CGraphObjProp)
ON_LBN_SELCHANGE(IDC_OBJ_TYPES, OnTypeSelChange)
ON_LBN_DBLCLK(IDC_OBJ_TYPES, OnTypeDblClk)
ON_BN_CLICKED(IDC_LINE_AREA, OnWorkArea)
ON_BN_CLICKED(IDC_LINE_PASSPORT, OnPassport)
END_MESSAGE_MAP()

CParLine::CParLine() : CGraphObjProp(IDD_LINE_PAGE) {
  SetControlIds(IDC_OBJ_TYPES, IDC_OBJ_LEVELS, IDC_OBJ_LEVELS_CAPTION);
  SetVidobj(VID_LINE);
}

void CParLine::DoDataExchange(CDataExchange* pDX) {
  CGraphObjProp::DoDataExchange(pDX);
  // DDX_Check works on an int reference, so the flag travels through a local in both directions.
  int closed = m_bClosed;
  DDX_Check(pDX, IDC_LINE_CLOSED, closed);
  m_bClosed = closed;
}

bool CParLine::TakeSelectedType(int arg) {
  if (!CGraphObjProp::TakeSelectedType(arg)) return false;
  TPLINE t;
  // The base class has to take the type from the list first, because the lookup uses m_nType. A
  // close mode of 1 forces the line closed, 2 forces it open and 0 leaves it to the user. A
  // nonzero MODEADR makes a work area compulsory.
  if (FindTpline(m_nTypeReg, BYTE(GetVidobj()), m_nType, t)) {
    m_nCloseMode = t.CLOSE;
    m_bNeedsArea = t.MODEADR != 0;
  }
  return true;
}

bool CParLine::CheckTypeLevels() {
  bool answer = CGraphObjProp::CheckTypeLevels();
  // Other object kinds shown on this page keep the base class's answer.
  if (GetVidobj() == VID_LINE) {
    TPLINE t;
    if (FindTpline(m_nTypeReg, VID_LINE, m_nType, t)) {
      m_nCloseMode = t.CLOSE;
      m_bNeedsArea = t.MODEADR != 0;
      // A line that needs a work area always shows the sheet.
      if (m_bNeedsArea) answer = false;
    }
  }
  return answer;
}

BOOL CParLine::OnInitDialog() {
  CGraphObjProp::OnInitDialog();
  const bool line = GetVidobj() == VID_LINE;
  // Remembers how the line's type stood when the sheet opened. It must be read before
  // OnTypeSelChange runs, because that replaces m_nType by the list's choice. The later decisions
  // about asking, reusing or discarding an area compare against this value.
  if (line && !IsNew()) FindTplineModeadr(m_nTypeReg, VID_LINE, m_nType, &m_objModeadr);
  InitTypeControls();
  if (m_listTypes.m_hWnd && m_listTypes.GetCount() > 0 && m_listTypes.GetCurSel() < 0) m_listTypes.SetCurSel(0);
  // Called by hand, because SetCurSel sends no selection notification.
  OnTypeSelChange();
  if (IsNew()) {
    EnableItem(this, IDC_LINE_AREA, m_bNeedsArea);
    EnableItem(this, IDC_LINE_AREA_TEXT, m_bNeedsArea);
  } else {
    m_strArea.Empty();
    if (m_bNeedsArea && g_pfnWorkAreaText) {
      // The area is looked up by the number last picked in the document. Only a result above 0
      // counts: it sets the area flag, which lets OnWorkArea start from this area instead of from
      // nothing, and the name is then rebuilt from the area's parts.
      const int n = g_pfnWorkAreaText(4, LastChosenArea(), m_strArea, m_areaParts);
      if (n > 0) {
        m_nAreaFlag = 1;
        m_nAreaNum = n;
        ApplyNamingRule();
      }
    }
    SetDlgItemText(IDC_LINE_AREA_TEXT, m_strArea);
  }
  // This has to follow OnTypeSelChange, which shows the level check again for types with close
  // mode 0.
  if (m_bNeedsArea) ShowItem(this, IDC_OBJ_LEVEL_CHECK, false);
  LayOut();
  // FALSE keeps the dialog manager from setting the focus to its default control.
  return MapEnv().system == 10 ? FALSE : TRUE;
}

void CParLine::LayOut() {
  const bool line = GetVidobj() == VID_LINE;
  ShowItem(this, IDC_LINE_AREA, line);
  ShowItem(this, IDC_LINE_AREA_TEXT, line);
  ShowItem(this, IDC_LINE_CLOSED, line);
  const bool passport = line && LinePassportsOn();
  ShowItem(this, IDC_LINE_PASSPORT, passport);
  // With the passport button visible there is no room to give away, and the controls stay where
  // the dialog template puts them.
  if (passport) return;
  // The room of the hidden controls goes to the type list.
  CWnd* check = GetDlgItem(IDC_OBJ_LEVEL_CHECK);
  CWnd* area = GetDlgItem(IDC_LINE_AREA_TEXT);
  CWnd* button = GetDlgItem(IDC_LINE_PASSPORT);
  if (!line && check && area) {
    CRect rc, ra;
    check->GetWindowRect(&rc);
    area->GetWindowRect(&ra);
    // GetWindowRect answers in screen coordinates, while MoveWindow on a child control expects
    // those of the page.
    ScreenToClient(&rc);
    ScreenToClient(&ra);
    check->MoveWindow(rc.left, ra.top, rc.Width(), rc.Height());
  }
  if (!m_comboLevels.m_hWnd || !button || !m_listTypes.m_hWnd) return;
  CRect rcombo, rbutton, rstatic, rlist;
  m_comboLevels.GetWindowRect(&rcombo);
  button->GetWindowRect(&rbutton);
  ScreenToClient(&rcombo);
  ScreenToClient(&rbutton);
  // The combo and its caption move down by d until the combo ends where the hidden button did, and
  // the list grows by the same amount. With the combo's bottom at 200 and the button's at 230,
  // both move 30 down and the list becomes 30 taller.
  const int d = rbutton.bottom - rcombo.bottom;
  rcombo.OffsetRect(0, d);
  m_comboLevels.MoveWindow(rcombo.left, rcombo.top, rcombo.Width(), rcombo.Height());
  if (m_staticLevels.m_hWnd) {
    m_staticLevels.GetWindowRect(&rstatic);
    ScreenToClient(&rstatic);
    rstatic.OffsetRect(0, d);
    m_staticLevels.MoveWindow(rstatic.left, rstatic.top, rstatic.Width(), rstatic.Height());
  }
  m_listTypes.GetWindowRect(&rlist);
  ScreenToClient(&rlist);
  m_listTypes.MoveWindow(rlist.left, rlist.top, rlist.Width(), rlist.Height() + d);
}

void CParLine::OnTypeSelChange() {
  TakeSelectedType(1);
  const bool line = GetVidobj() == VID_LINE;
  if (line && !IsNew() && m_objModeadr == 1 && !m_bNeedsArea && !g_bWorkAreaPending) {
    // Leaving an addressed type loses the line's work area: asked first.
    if (AfxMessageBox(24585, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
      // On a refusal the list goes back to the last accepted row. SetCurSel does not notify the
      // page, so the type is taken again by hand to bring m_nType, the close mode and the area
      // flag back in line with the list.
      if (m_nLastSel >= 0 && m_listTypes.m_hWnd) m_listTypes.SetCurSel(m_nLastSel);
      TakeSelectedType(1);
      return;
    }
  }
  if (line) {
    if (m_bNeedsArea)
      SetDlgItemText(IDC_LINE_AREA_TEXT, m_nAreaNum ? m_strArea : "<" + CStringRc(24507) + ">");
    else
      SetDlgItemText(IDC_LINE_AREA_TEXT, "");
    unsigned char mode = 0;
    EnableItem(this, IDC_LINE_PASSPORT,
               !IsNew() && IsLineSelectable(m_nLevel, GetVidobj(), m_nType, &mode));
  }
  if (CButton* closed = static_cast<CButton*>(GetDlgItem(IDC_LINE_CLOSED))) {
    // A forced close mode sets m_bClosed together with the greyed check box. With mode 0 an
    // existing line gets back the closing it had itself, so trying out a forced type does not lose
    // it: a closed line shown open under mode 2 is closed again on return to mode 0. A new line
    // keeps the check as it stands.
    if (m_nCloseMode == 1 || m_nCloseMode == 2) {
      closed->EnableWindow(FALSE);
      closed->SetCheck(m_nCloseMode == 1 ? BST_CHECKED : BST_UNCHECKED);
      m_bClosed = m_nCloseMode == 1;
    } else if (m_nCloseMode == 0) {
      ShowItem(this, IDC_OBJ_LEVEL_CHECK, true);
      closed->EnableWindow(TRUE);
      if (!IsNew()) {
        closed->SetCheck(m_bObjClosed ? BST_CHECKED : BST_UNCHECKED);
        m_bClosed = m_bObjClosed;
      }
    }
  }
  FillLevelCombo();
  EnableItem(this, IDC_LINE_AREA, m_bNeedsArea);
  EnableItem(this, IDC_LINE_AREA_TEXT, m_bNeedsArea);
  EnableItem(this, IDC_OBJ_LEVEL_CHECK, !m_bNeedsArea);
  if (m_listTypes.m_hWnd && m_listTypes.GetCurSel() >= 0) {
    // The row is recorded only at the end, after the question above has been passed, so that a
    // refusal can still return to the previous one.
    m_nLastSel = m_listTypes.GetCurSel();
    m_listTypes.GetText(m_nLastSel, m_strTypeName);
  }
}

void CParLine::OnTypeDblClk() {
  if (m_bNeedsArea) OnWorkArea();
}

void CParLine::OnWorkArea() {
  if (!g_pfnWorkAreaText) return;
  // Mode 1 starts without an area, mode 3 from the area given by number. A new line uses mode 3
  // once an area has been chosen on this page. An existing line uses it if its area was found at
  // opening, unless its type had MODEADR 0 then and the type now chosen needs an area.
  int mode = 1, number = 0;
  if (IsNew()) {
    if (m_bAreaChosen) mode = 3, number = m_nAreaNum;
  } else if (!(m_nAreaFlag == 0 || (m_objModeadr == 0 && m_bNeedsArea))) {
    mode = 3;
    number = LastChosenArea();
  }
  CString text, parts[3];
  const int n = g_pfnWorkAreaText(mode, number, text, parts);
  // A result of 0 or less leaves the earlier area, text and name untouched.
  if (n <= 0) return;
  m_bAreaChosen = true;
  m_strArea = text;
  for (int i = 0; i < 3; ++i) m_areaParts[i] = parts[i];
  // Needs both m_strArea and m_areaParts filled, so it follows their assignment.
  ApplyNamingRule();
  m_nAreaNum = n;
  SetDlgItemText(IDC_LINE_AREA_TEXT, m_strArea);
}

void CParLine::OnPassport() { ViewCommand(m_pView, IDCMD_PAGES_SEL_PASSPORT); }

void CParLine::ApplyNamingRule() {
  // The third part is the default name. Setting 0 leaves the line unnamed, and setting 2 uses the
  // whole area text instead.
  m_strName = m_areaParts[2];
  const int mode = DrawAdrSetting();
  if (mode == 0) m_strName.Empty();
  if (mode == 2) m_strName = m_strArea;
}

int CParLine::LastChosenArea() const { return m_pDoc ? int(m_pDoc->m_nLastPickNum) : 0; }

void CParLine::DiscardWorkArea() {
  // The number goes to the document before m_nAreaNum is cleared further down, as CancelAreaLine
  // is handed only the view.
  if (m_pDoc) m_pDoc->m_nLastPickNum = m_nAreaNum;
  g_bWorkAreaPending = true;
  // The area made for the line goes again.
  if (m_pView) CancelAreaLine(m_pView);
  // Only with exactly one object selected is the head of the selection sure to be the line being
  // edited.
  if (m_pView && m_pDoc && m_pView->m_listSel.GetCount() == 1) {
    // The selected line's entry leaves the change list, and its name label the map.
    m_pDoc->RemoveSameObjs(m_pView->m_listSel.GetHead(), &m_pDoc->m_ChangeList, true, 1);
  }
  m_nAreaNum = 0;
  if (m_pView) DeleteNameLabel(m_pView, false);
}

void CParLine::OnOK() {
  TakeSelectedType(1);
  SaveLevelChoice();
  // TakeSelectedType must have run, since it decides m_bNeedsArea. An area chosen under an earlier
  // type is given up when the final type has no use for it.
  if (m_nAreaNum && !m_bNeedsArea) DiscardWorkArea();
  if (m_nType != -1) CGraphObjProp::OnOK();
}

BOOL CParLine::OnKillActive() {
  TakeSelectedType(1);
  // The type is taken just before, so the test applies to the row now selected.
  if (m_bNeedsArea && m_nAreaNum == 0 && g_pfnWorkAreaText) {
    AfxMessageBox(24507, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return CPPHelp::OnKillActive();
}

void CParLine::OnCancel() {
  // An area picked in this sheet is undone for a new line, and for an existing one whose type did
  // not have MODEADR 1 at opening. A line that already had such a type is left alone, because
  // discarding would also remove its name label.
  if (m_bAreaChosen && (IsNew() || m_objModeadr != 1)) DiscardWorkArea();
  CGraphObjProp::OnCancel();
}

// ---- icon page

BEGIN_MESSAGE_MAP(CParPrim, CGraphObjProp)
ON_LBN_SELCHANGE(IDC_OBJ_TYPES, RefreshControls)
END_MESSAGE_MAP()

CParPrim::CParPrim() : CGraphObjProp(IDD_ICON_PAGE) {
  SetControlIds(IDC_OBJ_TYPES, IDC_OBJ_LEVELS, IDC_OBJ_LEVELS_CAPTION);
  SetVidobj(VID_ICON);
}

void CParPrim::DoDataExchange(CDataExchange* pDX) {
  CGraphObjProp::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ICON_ANGLE, m_nAngle);
  DDX_Control(pDX, IDC_ICON_SPIN_ANGLE, m_spinAngle);
  DDX_Text(pDX, IDC_ICON_SIZEX, m_dSizeX);
  DDX_Text(pDX, IDC_ICON_SIZEY, m_dSizeY);
  DDX_Control(pDX, IDC_ICON_SPINX, m_spinX);
  DDX_Control(pDX, IDC_ICON_SPINY, m_spinY);
  DDX_Text(pDX, IDC_ICON_NAME, m_strName);
  // MFC ties a DDV call to the control exchanged just before it, so this must stay directly behind
  // the DDX_Text of the name.
  DDV_MaxChars(pDX, m_strName, m_nNameLen);
  DDX_Control(pDX, IDC_ICON_NAME, m_editName);
}

bool CParPrim::TakeSelectedType(int arg) {
  if (!CGraphObjProp::TakeSelectedType(arg)) return false;
  if (LEVELS* rec = m_listTypes.GetItemCorresp(GetSelectedTypePos())) {
    m_nIconType = rec->TYPE;
    // A missing name type and a name type of 0 both end as -1, so the rest of the page tests only
    // for -1 to see whether the icon can carry a name.
    m_nNameType = rec->hasTYPNAM ? rec->TYPNAM : -1;
    if (m_nNameType == 0) m_nNameType = -1;
  }
  return true;
}

BOOL CParPrim::OnInitDialog() {
  CGraphObjProp::OnInitDialog();
  SetType(m_nIconType);
  const bool names = EditEnv().IconName != 0;
  ShowItem(this, IDC_ICON_NAME, names);
  ShowItem(this, IDC_ICON_NAME_CAPTION, names);
  m_spinX.SetBase(10);
  m_spinY.SetBase(10);
  // If the type controls cannot be set up, the sheet ends as cancelled and RefreshControls is not
  // reached.
  if (!InitTypeControls()) {
    EndSheetCancel();
    return TRUE;
  }
  RefreshControls();
  return TRUE;
}

void CParPrim::RefreshControls() {
  // The sizes and proportions below are those of the type chosen in the list.
  if (m_listTypes.m_hWnd && m_listTypes.GetCurSel() >= 0) TakeSelectedType(0);
  FillLevelCombo();
  if (EditEnv().IconName) {
    LoadIconName();
    if (m_pSheet) {
      // The name page follows the icon type: its label type is the type's name type, and without
      // a level of its own it starts on the icon's.
      CParText& name = m_pSheet->m_name;
      // Only a level of -1 is filled in, so a level already set for the name survives later
      // changes of the icon type.
      if (name.m_nLevel == -1 && m_comboLevels.m_hWnd && m_comboLevels.GetCurSel() >= 0)
        name.m_nLevel = int(m_comboLevels.GetItemData(m_comboLevels.GetCurSel()));
      if (m_nNameType != -1) {
        name.SetType(m_nNameType);
        name.m_nFixedType = m_nNameType;
        name.CheckTypeLevels();
        // A property page gets its window only when it is first shown, so before that there are no
        // controls to refresh.
        if (name.m_hWnd) name.InitTypeControls();
      }
    }
  }
  bool fixed = true;
  IsPrimitivProportional(m_nTypeReg, m_nIconType, &fixed);
  m_bProportional = fixed;
  EnableItem(this, IDC_ICON_SIZEY, !m_bProportional);
  EnableItem(this, IDC_ICON_SIZEY_CAPTION, !m_bProportional);
  CRect box, extent;
  if (IsNew() && GetPrimitivSizes(m_nTypeReg, m_nIconType, &box, &extent) && extent.Width() && extent.Height() &&
      m_dScale > 0) {
    // A new icon is as large on the screen as its picture.
    const double w = GetKrenoltApp() ? GetKrenoltApp()->DisplayW : MapEnv().displayW;
    // The sizes are percentages that shrink with the picture's extent and the map scale; the tests
    // above keep zero out of the divisors. With w 300, an extent of 200 by 100 and a scale of 1.5
    // they come to 100 and 200. A proportional icon then takes the smaller value, 100, for both,
    // so neither direction exceeds its limit.
    m_dSizeX = (w * 100) / (extent.Width() * m_dScale);
    m_dSizeY = (w * 100) / (extent.Height() * m_dScale);
    if (m_bProportional) m_dSizeX = m_dSizeY = std::min(m_dSizeX, m_dSizeY);
  } else if (m_bProportional) {
    // A mirrored icon keeps its height: only the horizontal size carries the mirror.
    m_dSizeY = std::abs(m_dSizeX);
  }
  if (m_spinX.m_hWnd) {
    // The range stays on one side of zero, so stepping the spin control cannot turn a mirrored
    // icon into an unmirrored one or back. Mirroring is held solely in the sign of the horizontal
    // size.
    if (m_dSizeX > 0)
      m_spinX.SetRange32(0, 10000);
    else
      m_spinX.SetRange32(-10000, 0);
    m_spinX.SetPos32(int(m_dSizeX));
  }
  if (m_spinY.m_hWnd) {
    m_spinY.SetRange32(0, 10000);
    m_spinY.SetPos32(int(m_dSizeY));
  }
  if (m_spinAngle.m_hWnd) {
    m_spinAngle.SetRange32(-360, 360);
    m_spinAngle.SetBase(10);
    m_spinAngle.SetPos32(m_nAngle);
  }
  CheckDlgButton(IDC_ICON_MIRROR, m_dSizeX <= 0 ? BST_CHECKED : BST_UNCHECKED);
  if (m_listTypes.m_hWnd && m_listTypes.GetCurSel() >= 0) m_listTypes.GetText(m_listTypes.GetCurSel(), m_strTypeName);
  EnableItem(this, IDC_ICON_NAME, m_nNameType != -1);
  EnableItem(this, IDC_ICON_NAME_CAPTION, m_nNameType != -1);
  if (m_hWnd) {
    CString text;
    // The texts are written after the spin positions, which hold whole numbers only, so a size of
    // 37.5 is shown in full and not as 37.
    text.Format("%g", m_dSizeX);
    SetDlgItemText(IDC_ICON_SIZEX, text);
    text.Format("%g", m_dSizeY);
    SetDlgItemText(IDC_ICON_SIZEY, text);
    SetDlgItemInt(IDC_ICON_ANGLE, m_nAngle);
  }
}

void CParPrim::LoadIconName() {
  int level = m_nLevel;
  if (IsNew()) {
    if (!m_comboLevels.m_hWnd || m_comboLevels.GetCurSel() < 0) return;
    // A new icon has no stored level yet, so the one selected in the combo decides which database
    // is asked.
    level = int(m_comboLevels.GetItemData(m_comboLevels.GetCurSel()));
  }
  int group = 0, number = 0;
  GetNregTyp(level, group, number);
  // Levels of group 4 belong to the network base, and those of other groups to the town base.
  // Without that base or its icon table, the name and its length limit stay as they are.
  CDatabNet* db = GetCurDB(group == 4 ? CBS_NET : CBS_TOWN);
  if (!db || db->isTable("icon") < 0) return;
  CReIcon icon(db, true, m_nObjNum);
  if (sOpen(&icon, 1) != 1) return;
  // A new icon keeps the name already entered, as no stored record can supply one.
  if (!IsNew() && !icon.IsEOF()) m_strName = icon.m_NAMEICON;
  m_nNameLen = 255;
  if (m_editName.m_hWnd) m_editName.SetWindowText(m_strName);
}

void CParPrim::OnOK() {
  TakeSelectedType(1);
  if (m_comboLevels.m_hWnd && m_comboLevels.GetCurSel() >= 0)
    m_nLevel = int(m_comboLevels.GetItemData(m_comboLevels.GetCurSel()));
  CGraphObjProp::OnOK();
}

BOOL CParPrim::OnKillActive() {
  // A name is demanded only where icon names are switched on and the chosen type has a label type.
  // Other icons pass straight to the common check.
  if (EditEnv().IconName && m_nNameType != -1 && m_pSheet) {
    if (m_editName.m_hWnd) m_editName.GetWindowText(m_strName);
    if (m_strName.IsEmpty()) {
      AfxMessageBox(24292, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    DecideLevel(&m_pSheet->m_name);
  }
  return CheckOnKillActive();
}

// ---- contour page

BEGIN_MESSAGE_MAP(CParContour, CGraphObjProp)
ON_LBN_SELCHANGE(IDC_OBJ_TYPES, OnTypeSelChange)
ON_BN_CLICKED(IDC_CONTOUR_DELETE, OnDelete)
ON_BN_CLICKED(IDC_CONTOUR_PASSPORT, OnPassport)
END_MESSAGE_MAP()

CParContour::CParContour() : CGraphObjProp(IDD_CONTOUR_PAGE) {
  SetControlIds(IDC_OBJ_TYPES, IDC_OBJ_LEVELS, IDC_OBJ_LEVELS_CAPTION);
  SetVidobj(VID_CONTOUR);
}

void CParContour::DoDataExchange(CDataExchange* pDX) {
  CGraphObjProp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CONTOUR_NODES, m_treeNodes);
}

BOOL CParContour::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  InitTypeControls();
  if (m_listTypes.m_hWnd && m_listTypes.GetCount() > 0 && m_listTypes.GetCurSel() < 0) m_listTypes.SetCurSel(0);
  OnTypeSelChange();
  // A new contour has no number by which its nodes could be found.
  if (!IsNew()) {
    m_treeNodes.ShowWindow(SW_SHOW);
    FillNodeTree();
  }
  return TRUE;
}

void CParContour::OnTypeSelChange() {
  TakeSelectedType(1);
  if (CWnd* check = GetDlgItem(IDC_OBJ_LEVEL_CHECK)) {
    check->ShowWindow(SW_SHOW);
    check->EnableWindow(TRUE);
  }
  FillLevelCombo();
  if (m_listTypes.m_hWnd && m_listTypes.GetCurSel() >= 0) m_listTypes.GetText(m_listTypes.GetCurSel(), m_strTypeName);
}

int CParContour::FillNodeTree() {
  CReNodeExt ext(GetCurDB(CBS_NET));
  ext.m_strFilter.Format("IDCONTOUR=%d", m_nObjNum);
  // Items are appended in the order read, so this sort gives the tree its sequence. The tree is
  // not emptied here, and a second call would add the nodes again.
  ext.m_strSort = "NINCONTOUR";
  // A failed query gives -1, which sets it apart from 0 for a contour without nodes.
  if (sOpen(&ext, 1) != 1) return -1;
  int n = 0;
  for (; !ext.IsEOF(); ext.MoveNext()) {
    CString name;
    // A node without a name is listed by its quoted number, so node 57 at position 3 reads 3.
    // '57'.
    if (!GetNameNode(int(ext.m_NUMNODE), name) || name.IsEmpty()) name.Format("'%ld'", long(ext.m_NUMNODE));
    if (m_treeNodes.m_hWnd) m_treeNodes.InsertItem(str(ext.GetNInContour(), 3, 0) + ". " + name);
    ++n;
  }
  return n;
}

void CParContour::OnOK() {
  TakeSelectedType(1);
  SaveLevelChoice();
  CGraphObjProp::OnOK();
}

BOOL CParContour::OnKillActive() {
  TakeSelectedType(1);
  return CPPHelp::OnKillActive();
}

void CParContour::OnDelete() {
  if (m_pView) DeleteSelection(m_pView, false, false);
  // Ending the sheet as cancelled keeps OnOK from storing settings for a contour that has just
  // been deleted.
  EndSheetCancel();
}

void CParContour::OnPassport() { ViewCommand(m_pView, IDCMD_PAGES_SEL_PASSPORT); }

// ---- legend page

BEGIN_MESSAGE_MAP(CPPLegend, CGraphObjProp)
ON_LBN_SELCHANGE(IDC_LEGEND_TYPES, OnTypeSelChange)
ON_BN_CLICKED(IDC_LEGEND_LOCAL, OnFilterChanged)
ON_BN_CLICKED(IDC_LEGEND_ALL_LEVELS, OnFilterChanged)
END_MESSAGE_MAP()

CPPLegend::CPPLegend() : CGraphObjProp(IDD_LEGEND_PAGE) {
  SetControlIds(IDC_LEGEND_TYPES, IDC_OBJ_LEVELS, IDC_OBJ_LEVELS_CAPTION);
  m_bLocalTypes = FALSE;
  m_bInteractive = false;
  m_bEndIfNoTypes = false;
  m_bAllLevels = TRUE;
}

void CPPLegend::DoDataExchange(CDataExchange* pDX) {
  CGraphObjProp::DoDataExchange(pDX);
  // As on the line page, the check boxes are exchanged through int locals.
  int local = m_bLocalTypes, all = m_bAllLevels;
  DDX_Check(pDX, IDC_LEGEND_LOCAL, local);
  DDX_Check(pDX, IDC_LEGEND_ALL_LEVELS, all);
  m_bLocalTypes = local;
  m_bAllLevels = all;
}

BOOL CPPLegend::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The result is not tested, so unlike the icon page this one does not close the sheet itself
  // when the setup fails.
  InitTypeControls();
  return TRUE;
}

BOOL CPPLegend::OnKillActive() { return CheckOnKillActive(); }
void CPPLegend::OnTypeSelChange() { UpdateLevels(); }
void CPPLegend::OnFilterChanged() { RefillTypes(); }

// The caller's p holds three x, y pairs, and shape must have room for ten ints in either case:
// four corners followed by the centre. The return value is the number of distinct corners meant, 3
// or 4.
int MakeShapeFrom3Points(const int* p, bool closeAsTriangle, int* shape) {
  const int ax = p[0], ay = p[1], bx = p[2], by = p[3], cx = p[4], cy = p[5];
  if (closeAsTriangle) {
    // The third point is repeated as the fourth corner to keep the layout the same, and the centre
    // is the mean of the three points. Integer division drops fractions: (0,0), (10,0), (0,6) give
    // the centre (3,2).
    const int v[10] = {ax, ay, bx, by, cx, cy, cx, cy, (ax + bx + cx) / 3, (ay + by + cy) / 3};
    for (int i = 0; i < 10; ++i) shape[i] = v[i];
    return 3;
  }
  // The first point is the corner between the other two, and the missing one is b + c - a. It is
  // stored between b and c so that the corners run around the outline. From (0,0), (10,0), (0,6)
  // the new corner is (10,6), and the centre, halfway along the diagonal from b to c, is (5,3).
  const int v[10] = {ax, ay, bx, by, bx + cx - ax, by + cy - ay, cx, cy, (bx + cx) / 2, (by + cy) / 2};
  for (int i = 0; i < 10; ++i) shape[i] = v[i];
  return 4;
}
