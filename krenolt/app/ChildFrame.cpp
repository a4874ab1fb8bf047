// The frame of a map window: rebar, tool bars, menu and the adaptation of both to the database.
#include "krenolt/ChildFrame.h"

#include <initializer_list>

#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MainFrame.h"
#include "krenolt/ScrObj.h"
#include "semvolt/CurBases.h"
#include "tolvar/MenuFunc.h"
#include "tolvar/SysPred.h"
#include "../res/shell.h"

namespace {
// One row for each bar: small pictures for viewing and for graphic input, the large ones in the
// same order, title and command. A 0 means that the personality has no such bar. The row number is
// also the index into ShowToolBar, and RebuildBars reaches the moving bar as row 7, so rows must
// not change places.
const CHILDBAR kBarTable[CChildFrame::kBarCount] = {
    {nullptr, IDR_TB_MAIN, IDR_TB_INPUT, IDR_TB_MAIN_L, IDR_TB_INPUT_L, IDS_TB_MAIN, 33100},
    {nullptr, IDR_TB_SELECT, IDR_TB_INPUTSELECT, IDR_TB_SELECT_L, IDR_TB_INPUTSELECT_L, IDS_TB_SELECT, 33101},
    {nullptr, IDR_TB_ZOOM, IDR_TB_ZOOM, IDR_TB_ZOOM_L, IDR_TB_ZOOM_L, IDS_TB_ZOOM, 33102},
    {nullptr, IDR_TB_CALC, IDR_TB_INPUTOBJECTS, IDR_TB_CALC_L, IDR_TB_INPUTOBJECTS_L, IDS_TB_CALC, 33103},
    {nullptr, IDR_TB_SWITCH, 0, IDR_TB_SWITCH_L, 0, IDS_TB_SWITCH, 33104},
    {nullptr, IDR_TB_RASTER, IDR_TB_RASTER, IDR_TB_RASTER_L, IDR_TB_RASTER_L, IDS_TB_RASTER, 33105},
    {nullptr, 0, IDR_TB_INPUTRASTER, 0, IDR_TB_INPUTRASTER_L, IDS_TB_INPUTRASTER, 33106},
    {nullptr, IDR_TB_MOVING, 0, IDR_TB_MOVING_L, 0, IDS_TB_MOVING, 33107},
};

// Removed together for graphic input or when ISPRINT is off; PrintCommandGroup hands out the same
// list.
const UINT kPrintGroup[] = {57606, 33280, 33279, 32936, 32937, 33032, 33038, 33349, 52, 53, 33036, 33039,
                            33350, 33421, 33447, 33422, 33446, 33423, 33308, 33426, 33427, 33428, 33429, 33425};
// AdaptMenu drops these when ISPATH is off and again when REDRAW is 1; some also go singly by
// system and calculation.
const UINT kPathGroup[] = {32789, 33033, 33034, 32790, 32791, 33381, 33035, 33318, 33319, 33320, 33411, 32801, 33327};
const UINT kSwitchGroup[] = {32786, 32876, 32875, 33377, 32868, 32874, 32804, 32805};
// Goes as a whole when m_bDynObj is 0, which leaves the moving bar without these buttons.
const UINT kMovingGroup[] = {24621, 33359, 33360, 33394, 33388, 33413, 33414};

// Dereferences without a test, so it may be used only while the application object exists.
CKrenoltApp& App() { return *GetKrenoltApp(); }

// A base of a slot whose data source can be reached.
bool Reachable(int slot) {
  REGION* r = GetCurReg(slot);
  // A slot without a region counts as unreachable, and its source is not tried.
  return r && TestSource(r->PATH, false);
}
bool HasTable(int slot, const char* table) {
  CDatabNet* db = GetCurDB(slot);
  // isTable answers below 0 for a table that is not there; a slot without a database counts the
  // same.
  return db && db->isTable(table) >= 0;
}
bool HasQuery(int slot, const char* query) {
  CDatabNet* db = GetCurDB(slot);
  return db && db->isQuery(query) >= 0;
}
// The city base has a level record of object kind 1 or 2.
bool CityHasLineLevels() {
  CDatabNet* db = GetCurDB(CBS_CITY);
  // The table is looked up first, so a base without level records is answered before a recordset
  // is opened on it.
  if (!db || db->isTable("tplev") < 0) return false;
  CRecordNet rs(db, "tplev");
  rs.m_strFilter = "VIDOBJ=1 OR VIDOBJ=2";
  // IsEOF is asked only after the open has succeeded with 1.
  return sOpen(&rs, 1) == 1 && !rs.IsEOF();
}
}  // namespace

const UINT* PrintCommandGroup(size_t& n) {
  n = std::size(kPrintGroup);
  return kPrintGroup;
}

// ---------------------------------------------------------------- rebar

LRESULT CMyReBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CReBar::DefWindowProc(message, wParam, lParam);
}

LRESULT CMyReBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = CReBar::WindowProc(message, wParam, lParam);
  // A vertical rebar reports its band rectangles with the axes exchanged. Once the control has
  // filled the rectangle the pairs are swapped back: (0, 40, 30, 100) becomes (40, 0, 100, 30). A
  // result of 0 means there is nothing valid to swap.
  if (message == RB_GETRECT && r && IsVertical()) {
    auto* rc = reinterpret_cast<RECT*>(lParam);
    std::swap(rc->left, rc->top);
    std::swap(rc->right, rc->bottom);
  }
  return r;
}

// ---------------------------------------------------------------- placement

void PlaceChildFrame(CMDIChildWnd* frame, int& nCmdShow) {
  CKrenoltApp* app = GetKrenoltApp();
  CMDIFrameWnd* main = frame->GetMDIFrame();
  if (main && main->m_hWndMDIClient) {
    CRect client;
    ::GetClientRect(main->m_hWndMDIClient, &client);
    int bx = GetSystemMetrics(SM_CXFRAME), by = GetSystemMetrics(SM_CYFRAME);
    // Leaves room for four frame borders: a client area 1000 wide with borders of 8 gives 968. The
    // lower limit of 1 keeps a tiny main window from producing a zero or negative size.
    frame->MoveWindow(0, 0, std::max(1, client.Width() - 4 * bx), std::max(1, client.Height() - 4 * by));
  }
  // The flag is what OnClose noted for the last map window closed; nCmdShow is a reference, so the
  // caller shows the frame this way.
  if (app && app->IsMaximize) nCmdShow = SW_SHOWMAXIMIZED;
}

// ---------------------------------------------------------------- child frame

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_COMMAND_RANGE(ID_TOOLBAR_FIRST, ID_TOOLBAR_LAST, OnToolBarToggle)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOLBAR_FIRST, ID_TOOLBAR_LAST, OnUpdateToolBarToggle)
ON_COMMAND(ID_TOOLBARS_LARGE, OnLargeToolBars)
ON_UPDATE_COMMAND_UI(ID_TOOLBARS_LARGE, OnUpdateLargeToolBars)
ON_COMMAND(ID_TOOLBARS_VERTICAL, OnVertToolBars)
ON_UPDATE_COMMAND_UI(ID_TOOLBARS_VERTICAL, OnUpdateVertToolBars)
ON_COMMAND(ID_TOOLBARS_RESET, OnResetToolBars)
ON_WM_CLOSE()
ON_NOTIFY_RANGE(NM_RCLICK, ID_TOOLBAR_FIRST, ID_TOOLBAR_LAST, OnToolBarRClick)
END_MESSAGE_MAP()

CChildFrame::CChildFrame() {
  // The rows come with null bar pointers, so the destructor can run even if no bar was ever made.
  for (int i = 0; i < kBarCount; ++i) m_bars[i] = kBarTable[i];
}

CChildFrame::~CChildFrame() {
  // The frame owns the bar objects; the rebar is given pointers to them.
  for (auto& b : m_bars) delete b.bar;
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  CKrenoltApp* app = GetKrenoltApp();
  // RegisterMapWindowClass supplies the name; while it is empty the framework's own class stays.
  if (app && !app->m_ViewClassName.IsEmpty()) cs.lpszClass = app->m_ViewClassName;
  return CMDIChildWnd::PreCreateWindow(cs);
}

void CChildFrame::ActivateFrame(int nCmdShow) {
  // The frame shows the menu bar of its personality, not the document type's own.
  if (m_pMenu) m_hMenuShared = m_pMenu->GetSafeHmenu();
  // Must precede the base call, because it may change nCmdShow to maximized.
  PlaceChildFrame(this, nCmdShow);
  CMDIChildWnd::ActivateFrame(nCmdShow);
  RecalcLayout();
}

BOOL CChildFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  if (!CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  // The bars are child windows and need the frame's handle, so they wait until the base class has
  // created it.
  InitBars();
  return TRUE;
}

void CChildFrame::InitBars() {
  for (int i = 0; i < kBarCount; ++i) {
    // The row is taken afresh from the table but the bar pointer is carried over, so that
    // CreateToolBars can still delete the old object.
    CToolBar* bar = m_bars[i].bar;
    m_bars[i] = kBarTable[i];
    m_bars[i].bar = bar;
  }
  CreateRebar(false);
  RebuildBars(App().LargToolBar ? 1 : 0, true);
}

int CChildFrame::CreateRebar(bool keepBars) {
  // The same object is created again below, so its old window has to go first. The band lists
  // belong to the object and would otherwise still describe the old bars.
  if (m_wndReBar.GetSafeHwnd()) m_wndReBar.DestroyWindow();
  m_wndReBar.m_bands.clear();
  m_wndReBar.m_bandStyles.clear();
  // Orientation is part of the creation styles. That is why a change of it comes through here and
  // not just through a new layout.
  bool vertical = !App().HorzToolBar;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                (vertical ? CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT : CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM);
  DWORD ctrl = RBS_AUTOSIZE | RBS_BANDBORDERS | RBS_VARHEIGHT | (vertical ? CCS_VERT : 0);
  m_wndReBar.Create(this, ctrl, style, AFX_IDW_REBAR);
  CreateToolBars(keepBars);
  RecalcLayout();
  return 1;
}

int CChildFrame::CreateToolBars(bool keepBars) {
  bool vertical = !App().HorzToolBar;
  int count = 0;
  for (auto& entry : m_bars) {
    // Without keepBars the objects are made anew. With it they stay, but their windows are still
    // destroyed and created again to take the current orientation.
    if (!keepBars) {
      delete entry.bar;
      entry.bar = nullptr;
    }
    if (!entry.bar) entry.bar = new CToolBar;
    if (entry.bar->GetSafeHwnd()) entry.bar->DestroyWindow();
    DWORD ctrl = TBSTYLE_FLAT | TBSTYLE_TRANSPARENT | (vertical ? CCS_VERT | TBSTYLE_WRAPABLE : 0);
    DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC |
                  (vertical ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP);
    // A bar that could not be created is left out of the rebar and of the count. Its object
    // remains without a window, which is why the other methods test the handle.
    if (!entry.bar->CreateEx(this, ctrl, style, CRect(0, 0, 0, 0), entry.command)) continue;
    CString title;
    title.LoadString(entry.title);
    entry.bar->SetWindowText(title);
    entry.bar->EnableDocking(CBRS_ALIGN_ANY);
    m_wndReBar.AddBar(entry.bar, nullptr, nullptr, RBBS_GRIPPERALWAYS);
    ++count;
  }
  EnableDocking(CBRS_ALIGN_ANY);
  return count;
}

int CChildFrame::LayoutBands() {
  CKrenoltApp& app = App();
  for (int i = 0; i < kBarCount; ++i) {
    CToolBar* bar = m_bars[i].bar;
    // Looked up by command and not by row, since a bar that failed to be created has no band and
    // moves the later ones up.
    int band = m_wndReBar.IdToIndex(m_bars[i].command);
    if (!bar || band < 0) continue;
    // A bar without buttons stays hidden even if the user has switched it on.
    bool show = app.ShowToolBar[i] && bar->GetCount() > 0;
    m_wndReBar.ShowBand(band, show);
  }
  RecalcLayout();
  return 1;
}

int CChildFrame::RebuildBars(int large, bool withMenu) {
  if (large != 0 && large != 1) return 0;
  bool input = App().m_bTavimor;
  for (auto& entry : m_bars) {
    UINT res = entry.Resource(large == 1, input);
    // Bars without a window are skipped here, in the clean-up of separators and in RemoveCommand.
    if (!entry.bar || !entry.bar->GetSafeHwnd()) continue;
    if (res) {
      entry.bar->LoadToolBar(res);
    } else {
      // A bar this personality has not keeps no buttons of the other one: its band stays hidden.
      while (entry.bar->GetCount() > 0) entry.bar->GetToolBarCtrl().DeleteButton(0);
    }
  }
  // Loading the resources brings back buttons that had been taken out, so the adaptation has to
  // follow in both cases; InitFrameMenu runs AdaptMenu itself.
  if (withMenu)
    InitFrameMenu();
  else
    AdaptMenu();
  // Comes after the removals, which can leave separators side by side or at the ends.
  for (auto& entry : m_bars)
    if (entry.Resource(large == 1, input) && entry.bar && entry.bar->GetSafeHwnd()) CleanToolbarSeparators(entry.bar);
  // Tested after AdaptMenu, which may have emptied this bar; the extra pictures are loaded only if
  // buttons are left.
  if (CToolBar* moving = m_bars[7].bar; moving && moving->GetSafeHwnd() && moving->GetCount() > 0)
    moving->LoadBitmap(large == 1 ? IDB_MOVING_EXTRA_L : IDB_MOVING_EXTRA);
  // The number of buttons is final now, and LayoutBands decides by it which bands to show.
  LayoutBands();
  RecalcLayout();
  return 1;
}

int CChildFrame::InitFrameMenu() {
  // The frame keeps the address and does not own the menu, so the menu has to outlive it.
  m_pMenu = &GetPersonalityMenu();
  // ActivateFrame refreshes this handle, so that the frame goes on showing this menu.
  m_hMenuShared = m_pMenu->GetSafeHmenu();
  if (CMDIFrameWnd* main = GetMDIFrame()) {
    ::SetMenu(main->m_hWnd, m_hMenuShared);
    main->DrawMenuBar();
  }
  AdaptMenu();
  // The separators can be put right only once the commands are gone; the second DrawMenuBar then
  // shows the result.
  CleanMenuSeparators(m_pMenu);
  if (CMDIFrameWnd* main = GetMDIFrame()) main->DrawMenuBar();
  return 1;
}

void CChildFrame::RemoveCommand(UINT command) {
  for (auto& entry : m_bars) {
    if (!entry.bar || !entry.bar->GetSafeHwnd()) continue;
    // The index is asked for again after each deletion, because the buttons behind it move up;
    // this also removes a command that occurs more than once. A command found nowhere changes
    // nothing, so AdaptMenu may name the same one twice.
    int index;
    while ((index = entry.bar->CommandToIndex(command)) >= 0) entry.bar->GetToolBarCtrl().DeleteButton(index);
  }
  if (m_pMenu && m_pMenu->GetSafeHmenu()) m_pMenu->DeleteMenu(command, MF_BYCOMMAND);
}

void CChildFrame::AdaptMenu() {
  CKrenoltApp& a = App();
  // Needed when the bars are rebuilt without the menu before InitFrameMenu has run. AdaptMenu
  // takes commands away and puts none back: what a changed setting allows again returns when the
  // bars and the menu are loaded anew.
  if (!m_pMenu) m_pMenu = &GetPersonalityMenu();
  // gi stands for graphic input and p1 for the other personality; many of the tests below concern
  // one of them alone.
  const bool gi = a.m_bTavimor, p1 = !gi;
  auto remove = [this](std::initializer_list<UINT> ids) {
    for (UINT id : ids) RemoveCommand(id);
  };
  auto removeGroup = [this](const UINT* ids, size_t n) {
    for (size_t i = 0; i < n; ++i) RemoveCommand(ids[i]);
  };
  if (gi) remove({33104});
  if (gi || !a.ISPRINT) removeGroup(kPrintGroup, std::size(kPrintGroup));
  if (p1 && !a.ISPATH) removeGroup(kPathGroup, std::size(kPathGroup));
  remove({33271, 33277, 33308, 33385, 33351});
  {
    bool upper = false;
    REGION* cur = GetCurReg(CBS_NET);
    // The command stays if the region has an upper one, is of type 3 or 4, and its parent is known
    // and has a source that can be reached.
    if (a.m_HasUpperRegion && cur && (cur->TYPBASE == 3 || cur->TYPBASE == 4) && cur->PARENT > 0)
      if (REGION2* parent = GetRegion(cur->PARENT)) upper = TestSource(parent->PATH, false);
    if (!upper) remove({33355});
  }
  remove({33286, 33287, 33288});
  // Has to stand before the next test, so that switching moving objects off here also takes their
  // commands away.
  if (p1 && a.m_bDynObj && !a.ISDYNOBJ) a.m_bDynObj = 0;
  if (!a.m_bDynObj) removeGroup(kMovingGroup, std::size(kMovingGroup));
  remove({33403});
  // Bit 0 keeps this command and bit 1 keeps 33439 and 33440 further down: a value of 2 loses
  // 33356 and keeps the other two.
  if (!(a.IsTarquel & 1)) remove({33356});
  // Clearing the flag spares later rebuilds the query for levels; m_ImpExpTavimor falls back to
  // the saved copy at the same time.
  if (a.m_ImpExp1 && !CityHasLineLevels()) {
    a.m_ImpExp1 = false;
    a.m_ImpExpTavimor = a.m_ImpExp1Copy;
  }
  if (!a.m_ImpExp1) remove({33362});
  if (!(a.IsTarquel & 2)) remove({33439, 33440});
  // Asked once, since several tests below depend on it. Being first in their conditions, it also
  // keeps them from looking for tables in an archive that cannot be reached.
  const bool archive = Reachable(CBS_ARCH);
  if (!(archive && a.OrderP && a.ISPERMISSORD && HasTable(CBS_ARCH, "ordall"))) remove({32773, 33317, 33261});
  a.m_HasArcBreakB = archive && a.ArcBreak && a.ISPERMISSDEF && HasTable(CBS_ARCH, "arcbreak");
  // Keeps its earlier value when the archive cannot be reached, unlike m_HasArcBreakB, which
  // becomes false.
  if (archive) a.m_HasArcBreakA = HasTable(CBS_ARCH, "arcbreak");
  if (!a.m_HasArcBreakB) remove({33262});
  if (p1 && !((a.ArcBreak || a.Ord_Brk) && GetCurRegNum(CBS_ARCH) != GetCurRegNum(CBS_NET) &&
              HasQuery(CBS_NET, "ShowBreak")))
    remove({33386});
  if (p1 && !(a.SCHEMBR && HasQuery(CBS_NET, "ShowEquipBr"))) remove({33431});
  if (p1 && !a.m_bPrimTable) remove({33463});
  if (p1 && (!a.ISSW || IsCurRegNoEdit())) removeGroup(kSwitchGroup, std::size(kSwitchGroup));
  remove({2301, 2302, 32938});
  if (!a.m_bModeadr) remove({32819});
  if (!a.m_bInvalv) remove({32820});
  if (p1 && !CanSelectAnyBase()) remove({33340});
  if (a.CWELMAR == 0) remove({32862});
  if (!IsSystemAnWH(a.SYSTEM)) remove({32864});
  // The setting itself is narrowed: once the archive or its table is missing, Aswitch stays off in
  // later rebuilds until it is set again.
  a.Aswitch = archive && a.Aswitch && HasTable(CBS_ARCH, "aswitch");
  if (!a.Aswitch) remove({32875, 32896, 32868, 32874});
  if (!a.Vswitch) remove({33377});
  if (!a.Aswitch && !a.Vswitch) {
    remove({32876});
    // With neither kind of switching left, the mode goes back to 0 along with its commands.
    a.MODESW = 0;
  }
  if (!a.Offon) remove({33021});
  if (!(a.SYSTEM == 1 && a.Blank)) remove({32804, 32805});
  // System 4 keeps command 502 in any case, systems 2, 3 and 5 keep it with VOSPRA, and the rest
  // lose it.
  if (p1 && !(a.SYSTEM == 4 || ((a.SYSTEM == 2 || a.SYSTEM == 3 || a.SYSTEM == 5) && a.VOSPRA))) remove({502});
  if (p1 && !(a.VOSPRA && !a.IsHeatSystem())) remove({32789});
  if (p1 && !a.Profile) remove({32801});
  if (p1 && !(a.VOSPRA && a.SYSTEM == 1)) remove({33033, 33034, 500, 501});
  if (p1 && !a.VOSPRA) remove({32790, 32791, 33381, 33035});
  // These three lines work together: without PathNG all five commands go, a heat system loses
  // 33318, and the others lose 33319 and 33320.
  if (p1 && a.PathNG == 0) remove({33318, 33319, 33320, 33327, 33411});
  if (p1 && a.PathNG && a.IsHeatSystem()) remove({33318});
  if (p1 && a.PathNG && !a.IsHeatSystem()) remove({33319, 33320});
  if (p1) remove({33293});
  if (p1 && (!a.VOSPRA || a.SYSTEM == 5)) remove({33364, 33365});
  if (p1 && (!a.VOSPRA || a.SYSTEM != 5)) remove({33433, 33434});
  if (p1 && !a.VOSPRATT) remove({33478});
  // One of the pair goes: system 5 is left with 33381, the other systems with 32791, provided
  // VOSPRA has kept them above.
  if (p1) remove({a.SYSTEM == 5 ? 32791u : 33381u});
  if (p1 && !a.Localiz) remove({33452, 33323});
  if (p1) remove({33432});
  if (p1 && !a.m_LocalizSewer) remove({33419, 33441});
  if (p1 && !a.LoadBr) remove({33449});
  // With OurDocs at 0 the command goes; otherwise it takes the name from the settings, and an
  // empty name leaves the menu's own text.
  if (p1 && a.OurDocs == 0)
    remove({33325});
  else if (p1 && !a.OurDocsName.IsEmpty() && m_pMenu->GetSafeHmenu())
    m_pMenu->ModifyMenu(33325, MF_BYCOMMAND | MF_STRING, 33325, a.OurDocsName);
  if (p1 && a.SYSTEM != 10) remove({33331, 33344});
  if (p1 && a.SYSTEM == 10) remove({32817, 32786, 91});
  if (!(a.IsHeatOutvalve() && !a.TwoPipe)) remove({33042, 33472, 33473});
  if (!(a.SYSTEM == 1 && a.Halbrun)) remove({33172});
  if (!a.Raster) remove({33259, 33285});
  if (!(gi && a.Raster)) remove({33258, 33273, 33274, 33275, 33272, 33405, 33406});
  if (!(gi && a.Digitizer)) remove({33018, 33020});
  // REDRAW 1 cuts the menu down for both personalities. Some commands here may be gone already,
  // which RemoveCommand takes without harm.
  if (a.REDRAW == 1) {
    remove({32854, 32736, 32829, 32834, 2201, 2202, 25, 22, 33066, 33450, 23, 32781, 32775, 32771, 96, 32898, 32836,
            32848, 33041, 32938, 32866, 32783});
    if (p1) removeGroup(kPathGroup, std::size(kPathGroup));
    remove({500, 501, 502, 2301, 2302});
  }
  if (gi && !a.NumSqlNode) remove({32980});
  if (gi && !a.NumSqlBr) remove({32981});
  if (gi && !a.NumSqlBl && !a.NumSqlLine && !a.NumSqlLine_TOWN) remove({32982});
  if (gi && !a.NumSqlPlot) remove({33334});
  // This line and the next divide the systems between them: system 10 loses the first pair, the
  // others the second.
  if (gi && a.SYSTEM == 10) remove({32984, 32907});
  if (gi && a.SYSTEM != 10) remove({33330, 33347});
  if (gi && !a.IconName) remove({32988});
  if (gi && !a.Icon && !a.Icon_TOWN) remove({32901});
  if (gi && a.m_FormsFilter != 0) remove({32826, 33466, 33467, 33468});
  // Value 1 ends the method here, so a removal meant for every value of FLSelAny2 has to stand
  // above this test.
  if (a.FLSelAny2 == 1) {
    remove({33290, 33314, 33311, 33312, 33313});
    return;
  }
  if (!a.Icon && !a.Icon_TOWN) remove({33313});
  if (a.FLSelAny2 == 4)
    remove({33290, 32943, 32906, 32987, 32907, 33330, 32984, 32899, 32900, 32986, 32901, 32988, 32980, 32981, 32982});
  if (a.FLSelAny2 == 3) remove({33290});
}

void CChildFrame::OnToolBarToggle(UINT nID) {
  int n = static_cast<int>(nID - ID_TOOLBAR_FIRST);
  // Keeps the index into ShowToolBar between 0 and 99; LayoutBands uses the first kBarCount
  // entries.
  if (n < 0 || n >= 100) return;
  CKrenoltApp& app = App();
  app.ShowToolBar[n] = !app.ShowToolBar[n];
  // Stored at once under a key of its own, such as ShowToolBar3 for n = 3.
  WriteGlobalInt(app.ShowToolBar[n] ? 1 : 0, "ShowToolBar" + CString(std::to_string(n).c_str()));
  LayoutBands();
}

void CChildFrame::OnUpdateToolBarToggle(CCmdUI* pCmdUI) {
  int n = static_cast<int>(pCmdUI->m_nID - ID_TOOLBAR_FIRST);
  // The range is tested first, so a command outside it shows no check mark and the array is not
  // read.
  pCmdUI->SetCheck(n >= 0 && n < 100 && App().ShowToolBar[n]);
}

void CChildFrame::OnLargeToolBars() {
  CKrenoltApp& app = App();
  // Kept at exactly 0 or 1, because RebuildBars refuses other values.
  app.LargToolBar = app.LargToolBar ? 0 : 1;
  // The active map window alone is rebuilt; other open ones keep their bars until they are rebuilt
  // themselves.
  if (auto* active = dynamic_cast<CChildFrame*>(GetMDIFrame() ? GetMDIFrame()->MDIGetActive() : this))
    active->RebuildBars(app.LargToolBar, false);
  WriteGlobalInt(app.LargToolBar, "LargToolBar");
}
void CChildFrame::OnUpdateLargeToolBars(CCmdUI* pCmdUI) { pCmdUI->SetCheck(App().LargToolBar != 0); }

void CChildFrame::OnVertToolBars() {
  CKrenoltApp& app = App();
  app.HorzToolBar = !app.HorzToolBar;
  auto* active = dynamic_cast<CChildFrame*>(GetMDIFrame() ? GetMDIFrame()->MDIGetActive() : this);
  if (!active) active = this;
  // The new bars come up empty, so RebuildBars must follow to load their buttons. The menu does
  // not depend on the orientation and is only adapted.
  active->CreateRebar(false);
  active->RebuildBars(app.LargToolBar ? 1 : 0, false);
  WriteGlobalInt(app.HorzToolBar ? 1 : 0, "HorzToolBar");
}
void CChildFrame::OnUpdateVertToolBars(CCmdUI* pCmdUI) { pCmdUI->SetCheck(!App().HorzToolBar); }

void CChildFrame::OnResetToolBars() {
  CKrenoltApp& app = App();
  for (int i = 0; i < kBarCount; ++i) {
    // Back to the first bar alone; the loop stores the same choice for each row.
    app.ShowToolBar[i] = i == 0;
    WriteGlobalInt(i == 0 ? 1 : 0, "ShowToolBar" + CString(std::to_string(i).c_str()));
  }
  // The rebar is made again only if it was vertical; otherwise the new layout below is enough.
  if (!app.HorzToolBar) {
    app.HorzToolBar = true;
    WriteGlobalInt(1, "HorzToolBar");
    CreateRebar(false);
    RebuildBars(app.LargToolBar ? 1 : 0, false);
  }
  LayoutBands();
}

void CChildFrame::OnClose() {
  BOOL maximized = FALSE;
  // Asked before the base call closes the window, while its state can still be read;
  // PlaceChildFrame uses the answer for the next map window.
  if (CMDIFrameWnd* main = GetMDIFrame()) main->MDIGetActive(&maximized);
  App().IsMaximize = maximized ? 1 : 0;
  CMDIChildWnd::OnClose();
}

void CChildFrame::OnToolBarRClick(UINT, NMHDR*, LRESULT* pResult) {
  CPoint pt;
  // The cursor position is in screen coordinates, which TrackPopupMenu expects; the chosen command
  // comes to this frame.
  GetCursorPos(&pt);
  if (CMenu* popup = GetToolBarMenu().GetSubMenu(0)) popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
  *pResult = 1;
}
