// The main window of the map program.
#include "krenolt/ImportDialog.h"
#include "krenolt/MifExchange.h"
#include "krenolt/MainFrame.h"
#include "krenolt/SwitchCommands.h"

#include <cstring>

#include "krenolt/BufferList.h"
#include "krenolt/ChildFrame.h"
#include "krenolt/HydroCommands.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapAreas.h"
#include "krenolt/MapOverlays.h"
#include "krenolt/ViewTasks.h"
#include "nostrel/Compar.h"
#include "semvolt/CurBases.h"
#include "semvolt/ScrQuery.h"
#include "ui/CDC.h"
#include "ui/Controls.h"
#include "ui/Gdi.h"
#include "../res/shell.h"

namespace {
// The order fixes the pane numbers, which CMainFrameSB uses as bare indices: PaneTip has cases for
// 0, 2, 3 and 5, and OnLButtonDblClk tests 2 and 0. A pane inserted in the middle shifts those
// numbers, so both methods must change with this list.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_INFO, ID_INDICATOR_LEVEL, ID_INDICATOR_COORD,
                            ID_INDICATOR_SCALE, ID_INDICATOR_REGION};
// Tool bars whose buttons lend their pictures to the menu commands (small buttons), and the same
// bars with large buttons.
const UINT kPictureBars[] = {125, 155, 126, 156, 159, 3014, 160, 3020, 3026, 3044, 3048};
// GetCommandIcon searches this table when its firstTable argument is false; LoadMenuIcons works
// from kPictureBars alone.
const UINT kLargeBars[] = {148, 151, 149, 154, 153, 3012, 158, 3016, 3024, 3054, 3046};
const int kPictureSize = 20;

// Puts the first pop-up of a menu resource into another menu at a position, with a text.
void InsertPopupOf(CMenu& into, CMenu& from, UINT position, UINT flags, CString text) {
  CMenu* popup = from.GetSubMenu(0);
  if (!popup) return;
  // The pop-up's handle is now held by two menus. The caller has to detach the source menu
  // afterwards, as OnCreate does, or destroying the source would take the pop-up out from under
  // the target.
  into.InsertMenu(position, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu()), text);
}

// The breaks changed elsewhere: the active map view that shows the first kind of break marks makes
// them again (switched off and on).
LRESULT RebuildBreakMarks(CMainFrame* frame) {
  CMDIChildWnd* child = frame->MDIGetActive();
  auto* view = child ? dynamic_cast<CKrenoltView*>(child->GetActiveView()) : nullptr;
  if (view && view->m_bShowBreaks[0]) {
    ShowBreaks(view, 0);
    ShowBreaks(view, 0);
  }
  // The answer is 1 even when no map view was active or the marks were off, so the sender cannot
  // tell from it whether anything was rebuilt.
  return 1;
}
}  // namespace

// ---------------------------------------------------------------- menus

CMainMenu::~CMainMenu() {
  // The map owns the bitmaps. Windows does not free bitmaps set with SetMenuItemBitmaps when a
  // menu is destroyed, so they are deleted here.
  POSITION pos = m_pictures.GetStartPosition();
  while (pos) {
    UINT id;
    CBitmap* bmp;
    m_pictures.GetNextAssoc(pos, id, bmp);
    delete bmp;
  }
}

// Takes ownership of the picture in either case: it is kept in m_pictures on success and deleted
// when the menu is not loaded or has no such command. The caller must not touch the picture after
// a false result.
bool CMainMenu::AttachPicture(UINT command, CBitmap* picture) {
  if (!GetSafeHmenu() || GetMenuState(command, MF_BYCOMMAND) == UINT(-1)) {
    delete picture;
    return false;
  }
  // A command holds one picture at a time, so a second call for the same command frees the first
  // bitmap. The new picture must therefore be a different object from the one already stored.
  CBitmap* old = nullptr;
  if (m_pictures.Lookup(command, old)) delete old;
  SetMenuItemBitmaps(command, MF_BYCOMMAND, picture, nullptr);
  m_pictures[command] = picture;
  return true;
}

CMainMenu& GetMainMenu() {
  static CMainMenu menu;
  return menu;
}
CMainMenu& GetInputMenu() {
  static CMainMenu menu;
  return menu;
}
CMenu& GetToolBarMenu() {
  static CMenu menu;
  return menu;
}
// Destroys the menu handles while the static objects themselves live on until the program ends.
// The handle test lets this run when some of the menus were never loaded.
void FreeMainMenus() {
  for (CMenu* menu : {static_cast<CMenu*>(&GetMainMenu()), static_cast<CMenu*>(&GetInputMenu()), &GetToolBarMenu()})
    if (menu->GetSafeHmenu()) menu->DestroyMenu();
}

// Without an application object the main menu is the answer, so the result is always a valid
// reference, though its menu may not be loaded yet.
CMainMenu& GetPersonalityMenu() {
  CKrenoltApp* app = GetKrenoltApp();
  return app && app->m_bTavimor ? GetInputMenu() : GetMainMenu();
}

// Builds each picture bar as a temporary child window, draws its buttons into bitmaps and hands
// these to AttachPicture. A command found on several bars ends up with the picture of the last
// one, since AttachPicture replaces the earlier bitmap; commands that are not in the menu cost
// only a bitmap that is deleted again.
void LoadMenuIcons(CWnd* parent, CMainMenu* menu) {
  if (!parent || !menu || !menu->GetSafeHmenu()) return;
  for (UINT barId : kPictureBars) {
    CToolBar bar;
    if (!bar.CreateEx(parent, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, WS_CHILD | CBRS_TOOLTIPS) ||
        !bar.LoadToolBar(barId)) {
      // The window may exist although its resource failed to load, so it is destroyed before going
      // on to the next bar.
      if (bar.GetSafeHwnd()) bar.DestroyWindow();
      continue;
    }
    for (int i = 0; i < bar.GetCount(); ++i) {
      UINT id, style;
      int image;
      bar.GetButtonInfo(i, id, style, image);
      // Separators carry the command 0, and an image number outside the bar's image list has
      // nothing to draw.
      if (id == 0 || image < 0 || image >= bar.GetImageCount()) continue;
      CClientDC screen(parent);
      CDC dc;
      dc.CreateCompatibleDC(&screen);
      auto* bmp = new CBitmap;
      // The bitmap is made compatible with the screen and not with the memory DC: a new memory DC
      // holds a monochrome bitmap, and one made to match it would lose the colours.
      bmp->CreateCompatibleBitmap(&screen, kPictureSize, kPictureSize);
      CBitmap* old = dc.SelectObject(bmp);
      CRect all(0, 0, kPictureSize, kPictureSize);
      dc.FillSolidRect(&all, RGB(255, 255, 255));
      bar.DrawButtonImage(image, &dc, 0, 0);
      // The bitmap has to leave the DC before the menu gets it, because a bitmap still selected
      // into a DC cannot be used elsewhere.
      dc.SelectObject(old);
      menu->AttachPicture(id, bmp);
    }
    bar.DestroyWindow();
  }
}

// Tries the bars of the chosen table in order and returns the first icon found. This is the
// reverse of LoadMenuIcons: for a command on both bars 125 and 155, the icon comes from 125 here,
// while the menu keeps the picture from 155. A null result means no parent, command 0 or no bar
// with a picture for the command.
HICON CMainFrame::GetCommandIcon(CWnd* parent, bool firstTable, UINT command) {
  if (!parent || !command) return nullptr;
  for (UINT barId : firstTable ? kPictureBars : kLargeBars) {
    CToolBar bar;
    HICON icon = nullptr;
    if (bar.CreateEx(parent, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, WS_CHILD | CBRS_TOOLTIPS) && bar.LoadToolBar(barId)) {
      const int i = bar.CommandToIndex(command);
      if (i >= 0) {
        UINT id, style;
        int image;
        bar.GetButtonInfo(i, id, style, image);
        icon = ExtractIcon(bar, image);
      }
    }
    if (bar.GetSafeHwnd()) bar.DestroyWindow();
    if (icon) return icon;
  }
  return nullptr;
}

// The returned handle belongs to the caller, which must destroy it, as OnNcRButtonDown does. It is
// built anew for each call, so entries removed here come back by themselves when the settings
// change.
HMENU CMainFrame::MakeToolBarPopup() {
  CMenu menu;
  if (!menu.LoadMenu(IDR_MENU_TOOLBARS)) return nullptr;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return nullptr;
  // The pop-up is taken out of its menu bar, which goes.
  HMENU h = popup->GetSafeHmenu();
  // RemoveMenu detaches the pop-up without destroying it. Destroying the menu bar first would
  // destroy the pop-up with it and leave h invalid.
  menu.RemoveMenu(0, MF_BYPOSITION);
  menu.DestroyMenu();
  CMenu* bars = CMenu::FromHandle(h);
  CKrenoltApp* app = GetKrenoltApp();
  const bool input = app && app->m_bTavimor;
  // Which entries survive depends on the personality. In the network one with FLSelAny2 = 2 and
  // m_bDynObj = 0, entries +6 and +7 go while +1 and +4 stay; in the input one with Raster on, +4
  // and +7 go while +6 stays.
  if (input) bars->RemoveMenu(ID_TOOLBAR_FIRST + 4, MF_BYCOMMAND);  // switching
  if (app && app->FLSelAny2 == 4) bars->RemoveMenu(ID_TOOLBAR_FIRST + 1, MF_BYCOMMAND);  // selection
  if (!(input && app->Raster)) bars->RemoveMenu(ID_TOOLBAR_FIRST + 6, MF_BYCOMMAND);  // raster underlay
  if (!(app && !input && app->m_bDynObj)) bars->RemoveMenu(ID_TOOLBAR_FIRST + 7, MF_BYCOMMAND);  // moving objects
  return h;
}

// ---------------------------------------------------------------- status bar

BEGIN_MESSAGE_MAP(CMainFrameSB, CStatusBar)
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

int CMainFrameSB::HitPane(CPoint point, bool screen) const {
  // With screen set, the point is converted to client coordinates first, because GetItemRect works
  // in them. The point is a copy, so the caller's value does not change.
  if (screen) ScreenToClient(&point);
  for (int i = 0; i < GetCount(); ++i) {
    CRect r;
    GetItemRect(i, &r);
    if (r.PtInRect(point)) return i;
  }
  return -1;
}

// Panes 1 and 4 have no case and give an empty text, which OnToolHitTest takes as no tip.
CString CMainFrameSB::PaneTip(int pane) const {
  CString text;
  switch (pane) {
    case 0:
      text = GetPaneText(0);
      break;
    case 2:
      text.LoadString(m_bLevelState ? IDS_LEVEL_STATE_ON : IDS_LEVEL_STATE_OFF);
      break;
    case 3:
      text.LoadString(IDS_TB_ZOOM);
      text += " " + GetPaneText(3);
      break;
    case 5:
      text = GetCurRegName(CBS_NET);
      break;
    default:
      break;
  }
  return text;
}

// Returns -1 when no tip window is to appear, including the mode in which the text goes to the
// status bar itself, and 1 when pTI has been filled in.
INT_PTR CMainFrameSB::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  CKrenoltApp* app = GetKrenoltApp();
  if (!app || !app->ShowToolTip || !pTI) return -1;
  const int pane = HitPane(point, false);
  if (pane < 0) {
    CancelToolTips();
    return -1;
  }
  CString text = PaneTip(pane);
  if (text.IsEmpty()) return -1;
  if (app->ShowToolTipS) {
    // Pane 0 is written only while the status lock is 0, so a locked message stays in place. The
    // cast is needed because the method is const but changes the pane text.
    if (app->GetStatusLock() == 0) const_cast<CMainFrameSB*>(this)->SetPaneText(0, text);
    return -1;
  }
  // A tracking tip of the main window, centred over the pane.
  CWnd* owner = GetParent();
  pTI->hwnd = owner ? owner->GetSafeHwnd() : m_hWnd;
  pTI->uId = static_cast<UINT_PTR>(pane);
  pTI->uFlags = TTF_TRACK | TTF_CENTERTIP | TTF_TRANSPARENT | TTF_ALWAYSTIP | TTF_NOTBUTTON;
  GetItemRect(pane, &pTI->rect);
  // A heap copy is handed out because the local string is gone once the method returns.
  pTI->lpszText = strdup(text.GetString());
  return 1;
}

// Pane 2 opens the levels command through the message queue, so it runs after this handler has
// finished. Pane 0 sets the status lock to 0, after which hints from OnToolHitTest may appear
// there again.
void CMainFrameSB::OnLButtonDblClk(UINT nFlags, CPoint point) {
  int pane = HitPane(point, false);
  if (pane == 2) {
    if (CWnd* frame = GetParent()) frame->PostMessage(WM_COMMAND, ID_LAYERS_LEVELS);
  } else if (pane == 0) {
    if (CKrenoltApp* app = GetKrenoltApp()) app->SetStatusLock(0);
  }
  CStatusBar::OnLButtonDblClk(nFlags, point);
}

// ---------------------------------------------------------------- main frame

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
AFX_MSG_ENTRY(WM_KR_BREAKS1, return RebuildBreakMarks(AFX_THIS);)
AFX_MSG_ENTRY(WM_KR_BREAKS2, return RebuildBreakMarks(AFX_THIS);)
AFX_MSG_ENTRY(WM_IMPORT_PARAMS, (void)_t; return OnImportParams(reinterpret_cast<IMPORTPARAMS*>(_c.wParam));)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_TIMER()
ON_WM_NCRBUTTONDOWN()
ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewStatusBar)
ON_COMMAND(ID_MODE_INPUT, OnSwitchPersonality)
ON_COMMAND(ID_MODE_NETWORK, OnSwitchPersonality)
ON_COMMAND(ID_CHANGE_BASE, OnChangeBase)
ON_COMMAND(ID_CHANGE_BASE_OTHER, OnGoToObjectRegion)
ON_UPDATE_COMMAND_UI(ID_CHANGE_BASE_OTHER, OnUpdateGoToObjectRegion)
ON_COMMAND(ID_CHANGE_BASE_UPPER, OnGoToParentRegion)
ON_UPDATE_COMMAND_UI(ID_CHANGE_BASE_UPPER, OnUpdateGoToParentRegion)
ON_COMMAND(ID_WIZARD_START, OnWizardStart)
ON_COMMAND(ID_WIZARD_RESUME, OnWizardResume)
ON_COMMAND(ID_SEARCH_PLACE, OnSearchPlace)
ON_COMMAND(ID_REFRESH_SELECTION, OnRefreshSelection)
ON_COMMAND(ID_OPEN_SEARCH_AREA, OnSearchArea)
ON_COMMAND(ID_OPEN_SHEET_INDEX, OnOpenSheetIndex)
ON_UPDATE_COMMAND_UI(ID_OPEN_SHEET_INDEX, OnUpdateAlwaysEnabled)
ON_COMMAND(33041, OnOpenStoredBuffer)
ON_MESSAGE(WM_KR_SHOWOBJECT_SCR, OnShowObjectScr)
ON_MESSAGE(WM_KR_SHOWOBJECT_TOWN, OnShowObjectTown)
ON_MESSAGE(WM_KR_ORDERWND, OnOrderWnd)
ON_MESSAGE(WM_KR_BREAKWND, OnBreakWnd)
ON_MESSAGE(WM_KR_ORDER, OnOrder)
ON_MESSAGE(WM_KR_SWITCHREPLY, OnSwitchReplyMsg)
ON_MESSAGE(WM_KR_SEARCHPLACE, OnSearchPlaceMsg)
ON_MESSAGE(WM_KR_REFRESHSEL, OnRefreshSelectionMsg)
ON_MESSAGE(WM_KR_SEARCHAREA, OnSearchAreaMsg)
ON_MESSAGE(WM_KR_LAYERS, OnLayersMsg)
ON_MESSAGE(WM_KR_PROGRESS, OnCalculationRunningMsg)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  CKrenoltApp* app = GetKrenoltApp();
  if (app && !app->m_Title.IsEmpty()) SetTitle(app->m_Title);
  // Without these styles the framework does not add the document name to the title, so the title
  // set above stays as it is.
  cs.style &= ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE);
  cs.style |= WS_MAXIMIZE;
  return CMDIFrameWnd::PreCreateWindow(cs);
}

// The requested show state is ignored: activating the main window always shows it maximized.
void CMainFrame::ActivateFrame(int) { CMDIFrameWnd::ActivateFrame(SW_SHOWMAXIMIZED); }

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  return CMDIFrameWnd::OnCreateClient(lpcs, pContext);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  CKrenoltApp* app = GetKrenoltApp();
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, sizeof kIndicators / sizeof kIndicators[0]))
    return -1;
  // SetIndicators fills the panes with the resource strings of their identifiers, so they are
  // emptied before first use.
  for (int i = 0; i < m_wndStatusBar.GetCount(); ++i) m_wndStatusBar.SetPaneText(i, "");
  EnableToolTips(&m_wndStatusBar, TRUE);
  if (app && !app->ShowStatusBar) ShowControlBar(&m_wndStatusBar, FALSE, FALSE);

  // The menu bars of both personalities, each with the tool-bar menu and the moving-objects menu.
  CMainMenu& main = GetMainMenu();
  CMainMenu& input = GetInputMenu();
  if (!input.GetSafeHmenu()) input.LoadMenu(IDR_MENU_INPUT);
  // The pop-ups are inserted only together with the first loading of the main menu. The menus
  // outlive the frame window, and a second insertion would show the tool-bar and moving-objects
  // entries twice.
  if (!main.GetSafeHmenu()) {
    main.LoadMenu(IDR_MENU_MAIN);
    CMenu& bars = GetToolBarMenu();
    if (!bars.GetSafeHmenu()) bars.LoadMenu(IDR_MENU_TOOLBARS);
    CString barsText;
    bars.GetMenuString(0, barsText, MF_BYPOSITION);
    // Each menu bar gets a copy of the pop-ups, so that removing a command from one leaves the other.
    for (auto [menu, sub] : {std::pair<CMainMenu*, int>{&main, 6}, {&input, 4}}) {
      CMenu copy;
      copy.LoadMenu(IDR_MENU_TOOLBARS);
      // The numbers 6 and 4 are the places of the receiving sub-menus in the two menu resources
      // and must follow a change of order there. The lookup comes before the moving-objects pop-up
      // is inserted, which could shift those places.
      if (CMenu* into = menu->GetSubMenu(sub)) InsertPopupOf(*into, copy, 0, MF_BYPOSITION, barsText);
      // The pop-up now belongs to the target menu, so the temporary object must let go of its
      // handle before it is destroyed.
      copy.Detach();
      CMenu moving;
      moving.LoadMenu(IDR_MENU_MOVING);
      CString movingText;
      movingText.LoadString(IDS_MOVING_MENU);
      InsertPopupOf(*menu, moving, ID_MOVING_ANCHOR, MF_BYCOMMAND, movingText);
      moving.Detach();
    }
  }
  // Without a map window the frame shows the menu bar of the running personality.
  CMainMenu& mine = GetPersonalityMenu();
  m_hMenuDefault = mine.GetSafeHmenu();
  ::SetMenu(m_hWnd, m_hMenuDefault);
  DrawMenuBar();
  if (app && app->IconsInMenu) LoadMenuIcons(this, &mine);
  RecalcLayout();
  return 0;
}

// The steps that can refuse come first: the open switching session and the work-order windows are
// checked before anything is stopped, calculated or closed, so a cancelled close leaves the
// program as it was.
void CMainFrame::OnClose() {
  CKrenoltApp* app = GetKrenoltApp();
  if (app && app->m_SwitchSessionOpen &&
      AfxMessageBox(IDS_CLOSE_SWITCHING, MB_ICONEXCLAMATION | MB_YESNOCANCEL | MB_DEFBUTTON2) != IDYES)
    return;
  // A window of the work-order library still open keeps the program: it is shown to be closed first.
  if (app)
    for (auto [window, message] : {std::pair<HWND, UINT>{app->m_PentrokOrderWnd, IDS_CLOSE_ORDER_OPEN},
                                   {app->m_PentrokBrkWnd, IDS_CLOSE_BREAK_OPEN}})
      if (window && ::IsWindow(window)) {
        AfxMessageBox(message);
        if (CWnd* w = CWnd::FromHandle(window)) w->BringWindowToTop();
        return;
      }
  if (app) app->SetDigState(0);
  if (CPreviewView* preview = CPreviewView::GetActive()) preview->Close();
  if (app) {
    RunVospraCalcAutoAll();
    BOOL maximized = FALSE;
    // The maximized state has to be read before the documents are closed, since afterwards there
    // is no active map window to ask. With no window open the stored value stays.
    if (MDIGetActive(&maximized)) {
      int value = maximized ? 1 : 0;
      UpdateGlobalInt("IsMaximize", value, app->IsMaximize);
    }
    app->CloseAllDocuments(FALSE);
  }
  // The frame handle is checked again after the documents have been closed, so the base handler
  // runs only on a window that still exists.
  if (::IsWindow(m_hWnd)) CMDIFrameWnd::OnClose();
}

// Timers of the frame are passed to the active view with their identifier; views in the background
// do not get them.
void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  if (CMDIChildWnd* child = MDIGetActive())
    if (CView* view = child->GetActiveView()) view->SendMessage(WM_TIMER, nIDEvent);
}

void CMainFrame::OnNcRButtonDown(UINT nHitTest, CPoint point) {
  // Over a map window the menu bar offers the tool bars of the map frame.
  auto* child = dynamic_cast<CChildFrame*>(MDIGetActive());
  if (nHitTest != HTMENU || !child || !dynamic_cast<CKrenoltView*>(child->GetActiveView())) {
    Default();
    return;
  }
  HMENU popup = MakeToolBarPopup();
  if (!popup) return;
  // The map frame is the owner, so the chosen command goes to it and not to the main window. The
  // call returns after the menu closes, which is why the pop-up can be destroyed right after it.
  CMenu::FromHandle(popup)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, child);
  ::DestroyMenu(popup);
}

void CMainFrame::OnViewStatusBar() {
  CKrenoltApp* app = GetKrenoltApp();
  // The new state comes from the bar itself and not from the setting, so the two agree again after
  // this command even if they had drifted apart.
  bool show = !m_wndStatusBar.IsWindowVisible();
  if (app) {
    app->ShowStatusBar = show;
    WriteGlobalInt(show ? 1 : 0, "ShowStatusBar");
  }
  ShowControlBar(&m_wndStatusBar, show, FALSE);
}

void CMainFrame::OnUpdateViewStatusBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndStatusBar.IsWindowVisible()); }

// The order matters: SaveSettings runs before m_bTavimor flips, and ReadSettings after it, because
// the flag decides which keys are read. For example, DrawText comes from the key DrawText in one
// personality and from DrawTextG in the other.
void CMainFrame::SwitchPersonality() {
  CKrenoltApp* app = GetKrenoltApp();
  if (!app) return;
  RunVospraCalcAutoAll();
  app->SaveSettings();
  app->m_bTavimor = !app->m_bTavimor;
  app->ReadSettings();
  // The map windows work from their copy of the settings: it follows the personality now, before
  // their marks and bars are made again; the calculation library learns the personality too.
  app->UpdateMapEnv();
  SetProgram(app->m_bTavimor ? 1 : 0);
  // The marks of the other personality go, and every map's views are rebuilt for this one.
  ClearMarkedList();
  if (CDocTemplate* maps = app->m_pMapTemplate)
    for (POSITION pos = maps->GetFirstDocPosition(); pos;)
      if (auto* doc = dynamic_cast<CKrenoltDoc*>(maps->GetNextDoc(pos))) doc->ClearMarks();
  m_hMenuDefault = GetPersonalityMenu().GetSafeHmenu();
  // With a map window active the shown menu bar is left alone; m_hMenuDefault only records the one
  // to use when no map window is there.
  if (!MDIGetActive()) {
    ::SetMenu(m_hWnd, m_hMenuDefault);
    DrawMenuBar();
  }
}

void CMainFrame::OnSwitchPersonality() { SwitchPersonality(); }
void CMainFrame::OnChangeBase() {
  if (CKrenoltApp* app = GetKrenoltApp()) app->OnChangeBase();
}
void CMainFrame::OnSearchPlace() { OnSearchPlaceMsg(0, 0); }
void CMainFrame::OnWizardStart() {
  // RunWizard returns the number of the step to run next, and the loop goes on until it returns
  // -2. Another negative value such as -1 is passed back in as a step.
  if (CKrenoltApp* app = GetKrenoltApp())
    for (int step = 0; step != -2;) step = app->RunWizard(step);
}
// Works like OnWizardStart but begins at the step remembered in m_WizardPrevStep; if that is -2,
// nothing runs.
void CMainFrame::OnWizardResume() {
  if (CKrenoltApp* app = GetKrenoltApp())
    for (int step = app->m_WizardPrevStep; step != -2;) step = app->RunWizard(step);
}
void CMainFrame::OnRefreshSelection() { OnRefreshSelectionMsg(0, 0); }
void CMainFrame::OnSearchArea() { OnSearchAreaMsg(0, 0); }
void CMainFrame::OnOpenSheetIndex() {
  if (CKrenoltApp* app = GetKrenoltApp()) app->OpenSheetIndex();
}
void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
// A stored graphic buffer chosen from the list of buffers, also while no map window is open.
void CMainFrame::OnOpenStoredBuffer() { OpenChosenBuffer(0, ""); }

// True means that the map went to the object. It is false when the area has no line record, when
// no centre is found or when GotoFoundObject returns 0.
bool CMainFrame::ShowObject(bool fromGraphicsBase, int kind, long number) {
  if (kind == 6) {
    // A built-up area is shown by its area line.
    CDatabNet* town = GetCurDB(CBS_TOWN);
    if (!town) return false;
    CRecordNet rs(town, "arealine");
    rs.m_strFilter.Format("NUMAREA=%ld", number);
    if (sOpen(&rs, 1) != 1 || rs.IsEOF()) return false;
    CString line;
    if (!rs.GetFieldValueNet("NUMLINE", line)) return false;
    kind = 1;
    // From here on the area is treated as a line. With kind 6 and number 17 the filter is
    // NUMAREA=17; if that record holds NUMLINE 305, the search goes on with kind 1 and number 305.
    number = atol(line);
  }
  double x = 0, y = 0;
  if (!GetXYCenter(fromGraphicsBase, kind, number, x, y)) return false;
  CKrenoltApp* app = GetKrenoltApp();
  // The map goes to the object: a marking mode that would only mark it (1) goes there and marks.
  return app && app->GotoFoundObject(1.0, 0, x, y, kind, number, app->TypeMarkFind == 1 ? 2 : -1) != 0;
}

// The kind travels in wParam and the object number in lParam. OnShowObjectTown uses the same
// layout but passes false for fromGraphicsBase, so the centre is looked up with the other setting.
LRESULT CMainFrame::OnShowObjectScr(WPARAM wParam, LPARAM lParam) {
  return ShowObject(true, static_cast<int>(wParam), static_cast<long>(lParam)) ? 1 : 0;
}
LRESULT CMainFrame::OnShowObjectTown(WPARAM wParam, LPARAM lParam) {
  return ShowObject(false, static_cast<int>(wParam), static_cast<long>(lParam)) ? 1 : 0;
}
LRESULT CMainFrame::OnOrderWnd(WPARAM, LPARAM) {
  if (CKrenoltApp* app = GetKrenoltApp()) app->m_PentrokFlagA = true;
  return 1;
}
LRESULT CMainFrame::OnBreakWnd(WPARAM, LPARAM) {
  if (CKrenoltApp* app = GetKrenoltApp()) app->m_PentrokFlagB = true;
  return 1;
}
LRESULT CMainFrame::OnOrder(WPARAM wParam, LPARAM lParam) {
  if (CKrenoltApp* app = GetKrenoltApp()) {
    app->m_PentrokValue = static_cast<int>(wParam);
    // Only the low byte of lParam is kept, so 0x101 is stored as 1.
    app->m_PentrokValueSet = static_cast<BYTE>(lParam & 0xFF);
  }
  BringWindowToTop();
  return 1;
}
LRESULT CMainFrame::OnCalculationRunningMsg(WPARAM, LPARAM) { return OnCalculationRunning(); }
LRESULT CMainFrame::OnSwitchReplyMsg(WPARAM wParam, LPARAM lParam) { return OnSwitchReply(wParam, lParam); }
LRESULT CMainFrame::OnSearchPlaceMsg(WPARAM, LPARAM) {
  CKrenoltApp* app = GetKrenoltApp();
  return app ? app->SearchPlace(1.0, 0) : 0;
}
LRESULT CMainFrame::OnRefreshSelectionMsg(WPARAM, LPARAM) {
  // The active map window's document in mode 1 (the selection dialog), every other map in mode 0.
  CMDIChildWnd* child = MDIGetActive();
  auto* view = child ? dynamic_cast<CKrenoltView*>(child->GetActiveView()) : nullptr;
  // Without an active map view there is no document to refresh in mode 1, so the other maps are
  // not refreshed either and the answer is 0.
  if (!view || !view->GetDocument()) return 0;
  return RefreshMapDocs(1, view->GetDocument()) ? 1 : 0;
}
LRESULT CMainFrame::OnSearchAreaMsg(WPARAM, LPARAM) {
  // The sheets of the search range, chosen by the user, opened in a map window.
  return OpenSearchArea(2);
}
LRESULT CMainFrame::OnLayersMsg(WPARAM, LPARAM) {
  // The same command as a double click on status pane 2, posted so that the sender does not wait
  // for it. The answer is 0 whether or not a view was there.
  if (CMDIChildWnd* child = MDIGetActive())
    if (CView* view = child->GetActiveView()) view->PostMessage(WM_COMMAND, ID_LAYERS_LEVELS);
  return 0;
}
