// The editor's main frame and the child frame of a scheme window.
#include <fstream>

#include "ravlet/Commands.h"
#include "ravlet/PrimitivBar.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "res/Templates.h"
#include "ui/HitTips.h"
#include "core/CTime.h"
#include "semvolt/CurBases.h"
#include "semvolt/NameSqPl.h"
#include "system/Process.h"
#include "system/Profile.h"
#include "trosk/Trosk.h"
#include "ui/Menu.h"

// Builds the editor's main window and keeps its menus, toolbar and palettes in step with the
// active scheme. Creation sets up the bars, the icon menu and the palettes; each activation of a
// child window then adapts the palettes and menu items to its document, and closing saves the
// palettes. Pop-ups are turned into owner-drawn menus as they open, and the frame passes their
// measuring and drawing to its icon menu. Where no scheme is active, the document template's list
// supplies one. The About box with its clickable links stands at the end.
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMessage)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
AFX_MSG_ENTRY(WM_INITMENUPOPUP, AFX_THIS->OnInitMenuPopup(CMenu::FromHandle((HMENU)_c.wParam),
                                                          LOWORD(_c.lParam), HIWORD(_c.lParam));
              return 0;)
ON_COMMAND(ID_SEARCH_AREA, OnSearchArea)
ON_MESSAGE(WM_USER + 100, OnUserHundred)
ON_NOTIFY(TBN_DROPDOWN, AFX_IDW_TOOLBAR, OnToolBarDropDown)
ON_WM_PAINT()
ON_COMMAND_RANGE(ID_PRIMITIV_FIRST, ID_PRIMITIV_LAST, OnPrimitivButton)
ON_UPDATE_COMMAND_UI_RANGE(ID_PRIMITIV_FIRST, ID_PRIMITIV_LAST, OnUpdatePrimitivButton)
END_MESSAGE_MAP()

namespace {

CString ClockText() {
  return CTime::GetCurrentTime().Format("%H:%M:%S");
}

// The pop-up (searched into sub-menus) and position of a command; false when no item has it.
bool FindCommand(HMENU menu, UINT id, HMENU& owner, int& position) {
  // An invalid menu handle gives -1, so the loop does not run and the search fails.
  const int n = ::GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    // An entry with a sub-menu is searched in depth and not compared itself. The position found
    // counts within the owner, so it must be used together with that handle.
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      if (FindCommand(sub, id, owner, position)) return true;
    } else if (::GetMenuItemID(menu, i) == id) {
      owner = menu;
      position = i;
      return true;
    }
  }
  return false;
}

}  // namespace

// Windows sends this to both children of a switch: wParam is the window losing activation, lParam
// the one gaining it. The first argument is therefore true for just one of them.
LRESULT CChildFrame::OnMDIActivateMessage(WPARAM deactivated, LPARAM activated) {
  OnMDIActivate(HWND(activated) == m_hWnd, CWnd::FromHandle(HWND(activated)), CWnd::FromHandle(HWND(deactivated)));
  return 0;
}

// The arguments are ignored, so the work is the same whether this child gains or loses activation;
// it depends on the document alone.
void CChildFrame::OnMDIActivate(BOOL, CWnd*, CWnd*) {
  CMDIFrameWnd* main = GetMDIFrame();
  CRavletApp* app = GetRavletApp();
  if (!main || !app) return;
  auto* doc = dynamic_cast<CTroskDoc*>(GetActiveDocument());
  // The walk does not stop at a match, so the last document of the template decides the result.
  if (!doc && app->m_pTemplate) {
    POSITION pos = app->m_pTemplate->GetFirstDocPosition();
    while (pos) doc = dynamic_cast<CTroskDoc*>(app->m_pTemplate->GetNextDoc(pos));
  }
  if (!doc) return;
  // Only the palettes of the scheme's type and structure-input mode stay on screen.
  ShowPrimitivBars(main, doc, true);
  HMENU bar = ::GetMenu(main->m_hWnd);
  // Positions count from 0, so this is the fifth menu of the bar. The palettes have already been
  // updated if it is absent.
  HMENU objects = bar ? ::GetSubMenu(bar, 4) : nullptr;
  if (!objects) return;
  // Stays 0 for other kinds of object, and the item then keeps its present text.
  UINT text = 0;
  if (doc->m_nVidObj == 0)
    text = IDS_BRANCH_NAME_ITEM;
  else if (doc->m_nVidObj == 35)
    text = IDS_CONSUMER_NAME_ITEM;
  else if (doc->m_nVidObj == 3)
    text = IDS_NODE_NAME_ITEM;
  HMENU owner = nullptr;
  int position = 0;
  if (text && FindCommand(objects, ID_NODE_NAME_TEXT, owner, position)) {
    CString label;
    label.LoadString(text);
    CMenu menu;
    // The handle is borrowed. Without Detach the CMenu destructor would destroy a pop-up that is
    // still part of the menu bar.
    menu.Attach(owner);
    menu.ModifyMenu(UINT(position), MF_BYPOSITION | MF_STRING, ID_NODE_NAME_TEXT, label);
    menu.Detach();
  }
  // Without the structure flag of the scheme's first view the inner-structure commands go.
  POSITION pos = doc->GetFirstViewPosition();
  auto* view = pos ? dynamic_cast<CTrosk*>(doc->GetNextView(pos)) : nullptr;
  CDatabNet* net = GetCurDB(4);
  if (app->m_nGedInstr != 0 && net && net->isTable("EdgeGed") >= 0 && view && !view->m_bStructure) {
    // Each command may occur more than once. A pass removes one occurrence and the search starts
    // again, since positions shift after a removal.
    for (UINT id : {UINT(ID_PLACE_OUTER_NODES), UINT(ID_PLACE_INNER_NODES)})
      while (FindCommand(objects, id, owner, position)) {
        CMenu menu;
        menu.Attach(owner);
        menu.RemoveMenu(UINT(position), MF_BYPOSITION);
        menu.Detach();
      }
  }
  ::DrawMenuBar(main->m_hWnd);
}

// Returning -1 makes the creation of the window fail, so a missing toolbar or status bar stops the
// frame from opening.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CRavletApp* app = GetRavletApp();
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM)) return -1;
  SetMainToolBar(app && app->m_bLargeButtons);
  // SetMainToolBar reports no failure; an empty toolbar is the sign that its resource did not
  // load.
  if (!m_wndToolBar.GetCount()) return -1;
  SetupCursors(app && app->m_nCursor);
  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_FIRST, ID_INDICATOR_SECOND};
  if (!m_wndStatusBar.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP) ||
      !m_wndStatusBar.SetIndicators(indicators, 3))
    return -1;
  // Pane 0 is the separator pane for messages, so clearing starts at 1.
  for (int i = 1; i < 3; ++i) m_wndStatusBar.SetPaneText(i, "");
  // The frame must accept docking before a bar can be docked, and the toolbar must allow it too
  // before DockControlBar.
  EnableDocking(CBRS_ALIGN_ANY);
  EnableToolTips(this, TRUE);
  m_wndToolTip.Create(this);
  m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  // The menu with icons replaces the one the frame was made with.
  if (m_menu.LoadMenu(IDR_MAINFRAME)) {
    // The old menu is freed here because its handle is about to be overwritten; the comparison
    // protects the new menu if both are the same. The MDI frame shows m_hMenuDefault when no child
    // supplies a menu.
    if (m_hMenuDefault && m_hMenuDefault != m_menu.m_hMenu) ::DestroyMenu(m_hMenuDefault);
    m_hMenuDefault = m_menu.m_hMenu;
    ::SetMenu(m_hWnd, m_hMenuDefault);
  }
  AddRavletMenuIcons();
  SetMainToolBar(app && app->m_bLargeButtons);
  RecalcLayout();
  CreatePrimitivBars(this);
  return 0;
}

void CMainFrame::OnPaint() {
  // Default processing validates the window; otherwise Windows would keep sending WM_PAINT.
  Default();
  CMDIChildWnd* child = MDIGetActive();
  if (auto* doc = child ? dynamic_cast<CTroskDoc*>(child->GetActiveDocument()) : nullptr)
    ShowPrimitivBars(this, doc, false);
}

// Any button of the range redraws the palettes that have buttons and a live window; which button
// it was does not matter.
void CMainFrame::OnPrimitivButton(UINT) {
  if (CRavletApp* app = GetRavletApp())
    for (CPrimitivBar* bar : app->m_listTypeBars)
      if (bar->m_nButtons && ::IsWindow(bar->GetSafeHwnd())) bar->Invalidate();
}

// Sets no state, so the palette buttons get no check mark or text through the update mechanism.
void CMainFrame::OnUpdatePrimitivButton(CCmdUI*) {}

// Loading the resource replaces the buttons, so the drop-down styles are added again at every
// change of size. It does nothing before the toolbar window exists.
void CMainFrame::SetMainToolBar(BOOL large) {
  if (!m_wndToolBar.GetSafeHwnd()) return;
  m_wndToolBar.LoadToolBar(large ? IDR_MAINFRAME_LARGE : IDR_MAINFRAME);
  m_wndToolBar.ShowWindow(SW_SHOW);
  // Without this extended style the buttons marked as drop-downs would have no separate arrow to
  // click.
  m_wndToolBar.SetExtendedStyle(m_wndToolBar.GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
  for (UINT id : {UINT(ID_SCHEME_BY_NAME), UINT(ID_EDIT_UNDO), UINT(ID_EDIT_REDO)}) {
    const int i = m_wndToolBar.CommandToIndex(id);
    if (i >= 0) m_wndToolBar.SetButtonStyle(i, m_wndToolBar.GetButtonStyle(i) | TBSTYLE_DROPDOWN);
  }
  RecalcLayout();
  m_wndToolBar.Invalidate();
}

// Loads the standard pointers in either case; the option only adds the writing of the animated
// files.
void CMainFrame::SetupCursors(BOOL animated) {
  CRavletCursors& cursors = RavletCursors();
  if (animated) {
    // The animated cursors live in the language library under the type "ANICURSORS"; each is
    // written into the working folder. The framework plays no animated cursor, so the standard
    // pictures stand for them once all six are there.
    static const struct {
      UINT id;
      const char* file;
    } files[] = {{9005, "ROTATE.ANI"}, {9008, "ZOOM.ANI"},  {9012, "SIZENESW.ANI"},
                 {9009, "SIZEWE.ANI"}, {9011, "SIZENS.ANI"}, {9010, "SIZENWSE.ANI"}};
    int found = 0;
    for (const auto& f : files) {
      const ulm::res::BinaryResource* r = AfxFindBinaryResource(nullptr, MAKEINTRESOURCE(f.id), "ANICURSORS");
      if (!r) continue;
      // The name has no folder, so the file lands in the current directory and replaces one of the
      // same name.
      std::ofstream out(f.file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(r->data.data()), std::streamsize(r->data.size()));
      if (out) ++found;
    }
    // One missing or unwritten file is enough to warn the user and switch the option off in the
    // application.
    if (found < 6) {
      AfxMessageBox(IDS_NO_ANIMATED_CURSORS, MB_OK | MB_ICONEXCLAMATION);
      if (CRavletApp* app = GetRavletApp()) app->m_nCursor = 0;
    }
  }
  cursors.hSizeNS = ::LoadCursor(nullptr, IDC_SIZENS);
  cursors.hSizeWE = ::LoadCursor(nullptr, IDC_SIZEWE);
  cursors.hSizeNESW = ::LoadCursor(nullptr, IDC_SIZENESW);
  cursors.hSizeNWSE = ::LoadCursor(nullptr, IDC_SIZENWSE);
  cursors.hRotate = ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_RAVLET_ROTATE));
  cursors.hZoom = ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_RAVLET_ZOOM));
}

void CMainFrame::MakeOwnerDrawn(CMenu* popup) {
  if (!popup || !popup->GetSafeHmenu()) return;
  const int n = int(popup->GetMenuItemCount());
  for (int i = 0; i < n; ++i) {
    const UINT state = popup->GetMenuState(UINT(i), MF_BYPOSITION);
    // Items already owner-drawn are skipped, so opening the same pop-up again does not convert
    // them twice. UINT(-1) means there is no such item.
    if (state == UINT(-1) || (state & (MF_SEPARATOR | MF_OWNERDRAW | MF_POPUP))) continue;
    const UINT id = popup->GetMenuItemID(i);
    CString text;
    // Read before the change, because making the item owner-drawn replaces its string by the item
    // value.
    popup->GetMenuString(UINT(i), text, MF_BYPOSITION);
    // The item's value is its menu, where its text is read back when it is measured and drawn.
    popup->ModifyMenu(UINT(i), MF_BYPOSITION | MF_OWNERDRAW | (state & (MF_CHECKED | MF_GRAYED | MF_DISABLED)), id,
                      reinterpret_cast<LPCTSTR>(popup->GetSafeHmenu()));
    // Puts the text back beside the owner-drawn mark, so the item has both.
    MENUITEMINFO info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<LPTSTR>(text.GetString());
    popup->SetMenuItemInfo(UINT(i), &info, TRUE);
  }
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  // The base class updates the enabled and checked states first; MakeOwnerDrawn then carries those
  // states over. The system menu stays as Windows draws it.
  CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  if (!bSysMenu) MakeOwnerDrawn(pPopupMenu);
}

void CMainFrame::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct && lpDrawItemStruct->CtlType == ODT_MENU)
    m_menu.DrawItem(lpDrawItemStruct);
  else
    CMDIFrameWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CMainFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU)
    m_menu.MeasureItem(lpMeasureItemStruct);
  else
    CMDIFrameWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CMainFrame::OnToolBarDropDown(NMHDR* pNotifyStruct, LRESULT* result) {
  auto* nm = reinterpret_cast<NMTOOLBAR*>(pNotifyStruct);
  if (result) *result = TBDDRET_DEFAULT;
  if (!nm) return;
  CRect button(nm->rcButton);
  // rcButton is relative to the toolbar, while the pop-up and the list are placed in screen
  // coordinates.
  m_wndToolBar.ClientToScreen(&button);
  if (nm->iItem == ID_SCHEME_BY_NAME) {
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS)) return;
    if (CMenu* recent = menu.GetSubMenu(7))
      recent->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, button.left, button.bottom, this, &button);
    // TrackPopupMenu returns once the pop-up has closed, so the menu can be freed here.
    menu.DestroyMenu();
    return;
  }
  if (nm->iItem != ID_EDIT_UNDO && nm->iItem != ID_EDIT_REDO) return;
  CRavletApp* app = GetRavletApp();
  auto* doc = dynamic_cast<CTroskDoc*>(GetActiveDocument());
  if (!doc && app && app->m_pTemplate) {
    POSITION pos = app->m_pTemplate->GetFirstDocPosition();
    while (pos) doc = dynamic_cast<CTroskDoc*>(app->m_pTemplate->GetNextDoc(pos));
  }
  if (!doc) return;
  auto* view = dynamic_cast<CTrosk*>(GetActiveView());
  // The list must act on a view of this very document; if the active view is of another, the last
  // view of the document stands in.
  if (!view || view->GetDocument() != doc) {
    view = nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    while (pos) view = dynamic_cast<CTrosk*>(doc->GetNextView(pos));
  }
  // Each document keeps one list window object, created at first use and shared by undo and redo.
  if (!doc->m_pUndoListDlg) doc->m_pUndoListDlg = new CUndoListDlg(view);
  CUndoListDlg* list = doc->m_pUndoListDlg;
  // A second click on an arrow closes the open list instead of showing it again.
  if (list->GetSafeHwnd() && list->IsWindowVisible()) {
    list->DestroyWindow();
    return;
  }
  list->m_bUndo = nm->iItem == ID_EDIT_UNDO ? 1 : 0;
  list->m_pView = view;
  // A window that exists but is hidden is destroyed, so Create starts afresh with the mode and
  // view just set.
  if (list->GetSafeHwnd()) list->DestroyWindow();
  if (!list->Create()) return;
  list->ShowWindow(SW_SHOW);
  list->EnableWindow(TRUE);
  // Beside the button: below it, or above it in the lower half of the screen; to its left in the
  // right half.
  CRect box;
  list->GetWindowRect(&box);
  const int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
  // On a 1920 by 1080 screen, a button at left 200 and top 900 with a list 250 high gives x 200
  // and y 650. A button at left 1000 in the upper half with a list 300 wide gives x 700 and y at
  // its bottom edge.
  int x = button.left, y = button.bottom;
  if (button.left < W / 2) {
    if (button.top >= H / 2) y = button.top - box.Height();
  } else {
    x = button.left - box.Width();
  }
  list->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The profile function stores text, so the number is written in decimal; without an application
// there is no settings path and nothing is written.
void CMainFrame::WriteIniInt(const CString& section, const CString& key, int value) {
  CRavletApp* app = GetRavletApp();
  if (!app) return;
  CString text;
  text.Format("%d", value);
  WritePrivateProfileString(section, key, text, app->SettingsPath());
}

void CMainFrame::OnSearchArea() {
  CRavletApp* app = GetRavletApp();
  if (!app) return;
  CNameSqPl area(GetCurDB(2), GetCurDB(1));
  area.UstRegion(app->SettingsPath(), "GLOBAL", 1);
}

void CMainFrame::OnClose() {
  DebugRavlet("CMainFrame::OnClose Begin " + ClockText());
  DebugRavlet("CMainFrame::OnClose Сохранение настроек панелей примитивов Begin " + ClockText());
  SavePrimitivBars();
  DebugRavlet("CMainFrame::OnClose Сохранение настроек панелей примитивов End " + ClockText());
  DebugRavlet("CMDIFrameWnd::OnClose Begin " + ClockText());
  // The base call can destroy the frame and this object with it, so the palettes are saved before
  // it and the lines after it use no members. If closing is refused, the palettes have been saved
  // all the same.
  CMDIFrameWnd::OnClose();
  DebugRavlet("CMDIFrameWnd::OnClose End " + ClockText());
  DebugRavlet("CMainFrame::OnClose End " + ClockText());
}

LRESULT CMainFrame::OnUserHundred(WPARAM, LPARAM) {
  return 1;
}

BEGIN_MESSAGE_MAP(CAboutLink, CStatic)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

INT_PTR CAboutLink::OpenLink() {
  if (m_strLink.IsEmpty()) return 0;
  // Text with an "@" is opened as a mail address; other text is handed to the shell unchanged.
  const CString target = m_strLink.Find('@') >= 0 ? "mailto:" + m_strLink : m_strLink;
  return reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL));
}

void CAboutLink::OnLButtonDown(UINT, CPoint) {
  if (m_strLink.IsEmpty()) GetWindowText(m_strLink);
  if (m_strLink.IsEmpty()) return;
  // ShellExecute reports success with a value above 32. An empty link returns 0 and so counts as a
  // failure.
  if (OpenLink() > 32) {
    m_clrText = RGB(128, 0, 128);
    Invalidate();
  } else {
    MessageBeep(MB_OK);
  }
}

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The three controls must have consecutive identifiers. Their visible text is also the target
  // that a click opens.
  for (int i = 0; i < 3; ++i) {
    m_links[i].SubclassDlgItem(IDC_ABOUT_LINK_FIRST + i, this);
    m_links[i].GetWindowText(m_links[i].m_strLink);
  }
  return TRUE;
}
