// Start-up and shutdown of the map program on the demo town: in this process (the main window,
// its status bar and menus, the lock file) and as a real program (a second copy, the shell's
// handshake, the command line, the snapshot setting).
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>

#include "DemoCurBases.h"
#include "krenolt/AppDialogs.h"
#include "krenolt/BufferList.h"
#include "krenolt/ChildFrame.h"
#include "krenolt/GbuFile.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MainFrame.h"
#include "krenolt/MapEnv.h"
#include "nostrel/Compar.h"
#include "krenolt/MapOverlays.h"
#include "krenolt/SetupSheet.h"
#include "SetupPagesFixture.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/ScrObj.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "krenolt/UstTp.h"
#include "krenolt/Wizard.h"
#include "res/shell.h"
#include "res/view.h"
#include "semvolt/DrawTypes.h"
#include "system/Process.h"
#include "system/Profile.h"
#include "system/Sync.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiTestApp.h"
#include "testing/UiTips.h"
#include "testing/Waits.h"
#include "tolvar/ProfileFunc.h"

using namespace demotest;

namespace {

class AppStartTest : public DemoTownFolderTest {
 protected:
  void SetUp() override {
    // The program's named events and mutexes live in a table of this test's own, shared with the
    // copies it starts.
    m_namespace = "krenoltapp" + std::to_string(getpid());
    setenv("ULM_OBJECT_NAMESPACE", m_namespace.c_str(), 1);
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    EnterTown(IDOK);
    // Not the first start in the region, so that no wizard step waits for an answer.
    WritePrivateProfileString("Nreg_10", "OldNumBuf", "1", (town + "/Fasq.ini").c_str());
  }
  void TearDown() override {
    if (app) {
      if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
      app->ExitInstance();
    }
    app.reset();
    FreeMainMenus();
    SetCurBasesCommandLine(nullptr);
    // The main window's end asked the process to quit: later tests run on.
    MSG quit;
    ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    // The process keeps the table it opened first for all its tests: it goes when the process ends.
    static const bool removedAtExit = [] {
      return atexit([] {
        shm_unlink(("/ulmavet-objects-v1-" + std::to_string(getuid()) + "-krenoltapp" + std::to_string(getpid())).c_str());
      }) == 0;
    }();
    (void)removedAtExit;
  }
  std::string m_namespace;
  // Starts the application object in this process with the given arguments.
  BOOL Start(std::vector<std::string> args) {
    m_args = {"krenolt"};
    for (auto& a : args) m_args.push_back(a);
    m_argv.clear();
    std::string line;
    for (auto& a : m_args) {
      m_argv.push_back(a.data());
      if (&a != &m_args[0]) line += (line.empty() ? "" : " ") + a;
    }
    app = std::make_unique<CKrenoltApp>();
    app->m_argc = static_cast<int>(m_argv.size());
    app->m_argv = m_argv.data();
    app->m_strCmdLine = line.c_str();
    SetCurBasesCommandLine(line.c_str());
    return app->InitInstance();
  }
  // Runs the built program in the town with the arguments; the exit code and the output.
  ulm::testing::ProgramResult Run(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {}) {
    std::string png = town + "/shot.png";
    std::vector<std::string> all;
    setenv("ULM_SNAPSHOT", png.c_str(), 1);
    for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("krenolt"), args, town, 120);
    unsetenv("ULM_SNAPSHOT");
    for (auto& [k, v] : env) unsetenv(k.c_str());
    return r;
  }
  std::unique_ptr<CKrenoltApp> app;
  std::vector<std::string> m_args;
  std::vector<char*> m_argv;
};

}  // namespace

TEST_F(AppStartTest, StartShowsTheMainWindowWithStatusBarAndMenusAndHoldsTheLock) {
  ASSERT_TRUE(Start({}));
  auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(app->m_BasesOpen, 1);
  EXPECT_EQ(app->m_SettingsRead, 1);
  EXPECT_EQ(app->m_WorkDir, CString((town + "\\").c_str()));
  EXPECT_EQ(GetKrenoltIniFile(), app->m_WorkDir + "Fasq.ini");
  EXPECT_FALSE(app->m_Title.IsEmpty());
  EXPECT_EQ(frame->GetTitle(), app->m_Title);
  // The status bar: a message pane and five indicators, shown.
  EXPECT_EQ(frame->m_wndStatusBar.GetCount(), 6);
  EXPECT_EQ(frame->m_wndStatusBar.GetItemID(2), UINT(ID_INDICATOR_LEVEL));
  EXPECT_TRUE(frame->m_wndStatusBar.IsWindowVisible());
  CRect bar, client;
  frame->m_wndStatusBar.GetWindowRect(&bar);
  ::GetWindowRect(frame->m_hWndMDIClient, &client);
  EXPECT_GT(bar.Height(), 10);
  EXPECT_LE(client.bottom, bar.top);
  // The menu bar of the first personality, with the tool-bar and moving-objects menus put in.
  CMenu* menu = CMenu::FromHandle(::GetMenu(frame->m_hWnd));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetSafeHmenu(), GetMainMenu().GetSafeHmenu());
  EXPECT_NE(menu->GetMenuState(ID_MODE_INPUT, MF_BYCOMMAND), UINT(-1));
  EXPECT_NE(menu->GetMenuState(ID_TOOLBARS_LARGE, MF_BYCOMMAND), UINT(-1));
  // The demo's network has moving objects: their menu stays with its commands.
  EXPECT_NE(menu->GetMenuState(33388, MF_BYCOMMAND), UINT(-1));
  EXPECT_NE(GetInputMenu().GetMenuState(33388, MF_BYCOMMAND), UINT(-1));
  EXPECT_NE(GetInputMenu().GetMenuState(ID_TOOLBARS_LARGE, MF_BYCOMMAND), UINT(-1));
  // The lock file is held: another process cannot take it.
  CString lock = app->GetGbuDir() + "Krenolt.lck";
  EXPECT_EQ(app->m_LockPath, lock);
  int fd = open((town + "/GBU/Krenolt.lck").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto r = ulm::testing::RunProgram("/usr/bin/flock", {"-n", town + "/GBU/Krenolt.lck", "true"}, town, 30);
  EXPECT_NE(r.exitCode, 0);
  close(fd);
  frame->DestroyWindow();
  app->m_pMainWnd = nullptr;
  app->ExitInstance();
  EXPECT_FALSE(ulm::testing::FileExists(town + "/GBU/Krenolt.lck"));
  app.reset();
}

TEST_F(AppStartTest, CommandLineSwitchesAndObjectRequests) {
  struct Case {
    const char* line;
    bool tavimor, flagS, flagXL;
    int delNest;
    bool request;
    int kind;
    long number;
  } cases[] = {
      {"/S", false, false, true, 0, false, 0, 0},
      {"-s", false, false, true, 0, false, 0, 0},
      {"/xls /td", false, true, false, 1, false, 0, 0},
      {"/Extra", true, true, true, 0, false, 0, 0},
      {"/v3 /n12", false, true, true, 0, true, 3, 12},
      {"/V3 /N12", false, true, true, 0, true, 3, 12},
      {"/v3", false, true, true, 0, false, 0, 0},
      {"/va /n12", false, true, true, 0, false, 0, 0},
      {"/v3 /nx", false, true, true, 0, false, 0, 0},
      {"file.gbu /q", false, true, true, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    CKrenoltApp a;
    std::vector<std::string> words;
    std::string w;
    for (const char* p = c.line;; ++p) {
      if (*p == ' ' || !*p) {
        if (!w.empty()) words.push_back(w);
        w.clear();
        if (!*p) break;
      } else {
        w += *p;
      }
    }
    std::vector<char*> argv{const_cast<char*>("krenolt")};
    for (auto& x : words) argv.push_back(x.data());
    a.m_argc = static_cast<int>(argv.size());
    a.m_argv = argv.data();
    a.m_strCmdLine = c.line;
    a.ParseObjectRequest(c.line);
    EXPECT_EQ(a.m_ObjRequest, c.request) << c.line;
    if (c.request) {
      EXPECT_EQ(a.m_PendingScr.kind, c.kind) << c.line;
      EXPECT_EQ(a.m_PendingScr.number, c.number) << c.line;
    }
    a.ParseSwitches();
    EXPECT_EQ(a.m_bTavimor, c.tavimor) << c.line;
    EXPECT_EQ(a.m_bFlagS, c.flagS) << c.line;
    EXPECT_EQ(a.m_bFlagXL, c.flagXL) << c.line;
    EXPECT_EQ(a.m_DelNestFlag, c.delNest) << c.line;
  }
}

TEST_F(AppStartTest, SecondCopyStopsWhileTheFirstHoldsTheLock) {
  ASSERT_TRUE(Start({}));
  auto r = Run({});
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("уже запущена"), std::string::npos) << "exit code " << r.exitCode << ": " << r.output;
  EXPECT_FALSE(ulm::testing::FileExists(town + "/shot.png"));
  // The first copy is unaffected.
  EXPECT_TRUE(app->m_LockHeld);
  EXPECT_TRUE(ulm::testing::FileExists(town + "/GBU/Krenolt.lck"));
}

TEST_F(AppStartTest, ProgramTakesTheShellsHandshakeAndWritesItsFirstWindow) {
  HANDLE run = CreateEvent(nullptr, TRUE, FALSE, "Krenolt_Event_Run");
  HANDLE m1 = CreateMutex(nullptr, TRUE, "Krenolt_Event1_Run");
  HANDLE m2 = CreateMutex(nullptr, TRUE, "Krenolt_Event2_Run");
  ASSERT_TRUE(run && m1 && m2);
  auto r = Run({"/s"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Both mutexes are held here: the program waited on each briefly and set the event anyway.
  EXPECT_EQ(WaitForSingleObject(run, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ulm::testing::FileExists(town + "/shot.png"));
  EXPECT_FALSE(ulm::testing::FileExists(town + "/GBU/Krenolt.lck"));
  CloseHandle(run);
  CloseHandle(m1);
  CloseHandle(m2);
}

TEST_F(AppStartTest, WithoutTheShellNothingIsWaitedOn) {
  auto r = Run({});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(ulm::testing::FileExists(town + "/shot.png"));
}

TEST_F(AppStartTest, FirstMapWindowHasItsRebarAndToolBars) {
  ASSERT_TRUE(Start({}));
  auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
  ASSERT_NE(child, nullptr);
  CMyReBar& rebar = child->m_wndReBar;
  ASSERT_EQ(rebar.GetBandCount(), 8);
  // Only the first bar is shown by default; it has its buttons and room for them.
  CRect band;
  ASSERT_TRUE(rebar.SendMessage(RB_GETRECT, rebar.IdToIndex(33100), (LPARAM)&band));
  EXPECT_GE(band.Height(), 15);
  EXPECT_GT(child->m_bars[0].bar->GetCount(), 3);
  EXPECT_TRUE(child->m_bars[0].bar->IsWindowVisible());
  EXPECT_FALSE(rebar.IsBandVisible(rebar.IdToIndex(33101)));
  CRect rr;
  rebar.GetWindowRect(&rr);
  EXPECT_GE(rr.Height(), 15);
}

namespace {
// The commands of a menu, all levels, in order.
void MenuCommands(CMenu* menu, std::set<UINT>& out) {
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
    if (CMenu* sub = menu->GetSubMenu(i))
      MenuCommands(sub, out);
    else if (UINT id = menu->GetMenuItemID(i); id != 0)
      out.insert(id);
  }
}
}  // namespace

TEST_F(AppStartTest, MenusAndBarsKeepOnlyTheCommandsAllowedHere) {
  ASSERT_TRUE(Start({}));
  auto* child = dynamic_cast<CChildFrame*>(static_cast<CMainFrame*>(app->m_pMainWnd)->MDIGetActive());
  ASSERT_NE(child, nullptr);
  // Each case: a change of the settings or rights, the personality, and commands kept or gone
  // from the menu bar and from every tool bar.
  struct Case {
    const char* what;
    bool input;
    std::function<void(CKrenoltApp&)> change;
    std::vector<UINT> kept, gone;
  } cases[] = {
      {"as the demo is", false, [](CKrenoltApp&) {},
       {33041, 57607, 32736, 32866, 32854, 33033, 32790, ID_TOOLBARS_LARGE, ID_VIEW_SETTINGS, 33262, 33388, 33285},
       {33351, 33287, 33288, 33403, 33356, 32773, 32876, 32804}},
      {"no moving objects", false, [](CKrenoltApp& a) { a.m_bDynObj = 0; }, {33041}, {33388}},
      {"no raster underlay", true, [](CKrenoltApp& a) { a.Raster = false; }, {33041}, {33258, 33285}},
      {"no damage records", false, [](CKrenoltApp& a) { a.ArcBreak = false; }, {33041}, {33262}},
      {"no print right", false, [](CKrenoltApp& a) { a.ISPRINT = 0; }, {57607, 33041}, {57606, 33280, 32936, 32937, 33421}},
      {"redraw mode", false, [](CKrenoltApp& a) { a.REDRAW = 1; }, {57607},
       {32854, 32736, 32829, 32834, 32866, 33041, 32848, 32781, 32775, 32771, 32783, 32789, 32790}},
      {"sewerage", false, [](CKrenoltApp& a) { a.SYSTEM = 4; }, {32789, 32790}, {33033, 33034, 33172}},
      {"switching right", false, [](CKrenoltApp& a) { a.ISSW = 1; a.Vswitch = true; a.Blank = 1; },
       {33377, 32876, 32804, 32805}, {32875, 32868, 32874}},
      {"input, objects by number", true, [](CKrenoltApp& a) { a.NumSqlNode = 1; a.NumSqlPlot = 0; },
       {32980, 33290, 33314, ID_MODE_NETWORK, 33258}, {33334, 33104, 57606}},
      {"input, selection of any kind 1", true, [](CKrenoltApp& a) { a.FLSelAny2 = 1; },
       {33041}, {33290, 33314, 33311, 33312, 33313}},
  };
  for (const Case& c : cases) {
    app->m_bTavimor = c.input;
    app->ReadSettings();
    app->ISPRINT = app->ISPATH = 1;
    app->ISSW = 0;
    c.change(*app);
    CMainMenu fresh;
    ASSERT_TRUE(fresh.LoadMenu(c.input ? IDR_MENU_INPUT : IDR_MENU_MAIN));
    if (CMenu* tools = fresh.GetSubMenu(c.input ? 4 : 6)) {
      CMenu bars;
      bars.LoadMenu(IDR_MENU_TOOLBARS);
      tools->InsertMenu(0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)bars.GetSubMenu(0)->GetSafeHmenu(), "Панели");
      bars.Detach();
    }
    child->m_pMenu = &fresh;
    child->RebuildBars(0, false);
    std::set<UINT> inMenu, onBars;
    MenuCommands(&fresh, inMenu);
    for (auto& entry : child->m_bars)
      for (int i = 0; entry.bar && i < entry.bar->GetCount(); ++i) onBars.insert(entry.bar->GetItemID(i));
    for (UINT id : c.kept) EXPECT_TRUE(inMenu.count(id) || onBars.count(id)) << c.what << ": " << id << " kept";
    for (UINT id : c.gone) {
      EXPECT_FALSE(inMenu.count(id)) << c.what << ": " << id << " in the menu";
      EXPECT_FALSE(onBars.count(id)) << c.what << ": " << id << " on a bar";
    }
    // Adapting again removes nothing more.
    size_t before = inMenu.size();
    child->AdaptMenu();
    inMenu.clear();
    MenuCommands(&fresh, inMenu);
    EXPECT_EQ(inMenu.size(), before) << c.what;
    child->m_pMenu = &GetPersonalityMenu();
  }
}

TEST_F(AppStartTest, ToolBarCommandsWriteTheirKeysAndVerticalBarsSwapTheirRectangles) {
  ASSERT_TRUE(Start({}));
  auto* child = dynamic_cast<CChildFrame*>(static_cast<CMainFrame*>(app->m_pMainWnd)->MDIGetActive());
  ASSERT_NE(child, nullptr);
  std::string fasq = town + "/Fasq.ini";
  auto key = [&](const char* k) {
    char buf[32];
    GetPrivateProfileString("Global", k, "", buf, sizeof buf, fasq.c_str());
    return std::string(buf);
  };
  child->SendMessage(WM_COMMAND, 33103);
  EXPECT_EQ(key("ShowToolBar3"), "1");
  EXPECT_TRUE(child->m_wndReBar.IsBandVisible(child->m_wndReBar.IdToIndex(33103)));
  child->SendMessage(WM_COMMAND, 33103);
  EXPECT_EQ(key("ShowToolBar3"), "0");
  EXPECT_FALSE(child->m_wndReBar.IsBandVisible(child->m_wndReBar.IdToIndex(33103)));

  CRect small, large;
  child->m_bars[0].bar->GetItemRect(0, &small);
  child->SendMessage(WM_COMMAND, ID_TOOLBARS_LARGE);
  EXPECT_EQ(key("LargToolBar"), app->LargToolBar ? "1" : "0");
  child->m_bars[0].bar->GetItemRect(0, &large);
  EXPECT_NE(small.Width(), large.Width());

  child->SendMessage(WM_COMMAND, ID_TOOLBARS_VERTICAL);
  EXPECT_EQ(key("HorzToolBar"), "0");
  ASSERT_TRUE(child->m_wndReBar.IsVertical());
  CRect band, plain;
  int index = child->m_wndReBar.IdToIndex(33100);
  ASSERT_TRUE(child->m_wndReBar.SendMessage(RB_GETRECT, index, (LPARAM)&band));
  child->m_wndReBar.GetBandRect(index, &plain);
  EXPECT_EQ(band, CRect(plain.top, plain.left, plain.bottom, plain.right));

  child->SendMessage(WM_COMMAND, 33101);
  child->SendMessage(WM_COMMAND, ID_TOOLBARS_RESET);
  EXPECT_EQ(key("HorzToolBar"), "1");
  EXPECT_EQ(key("ShowToolBar0"), "1");
  EXPECT_EQ(key("ShowToolBar1"), "0");
  EXPECT_FALSE(child->m_wndReBar.IsVertical());
}

namespace {
// PATH with a folder in front, restored at the end of the scope.
struct PathFront {
  explicit PathFront(const std::string& folder) : old(getenv("PATH") ? getenv("PATH") : "") {
    setenv("PATH", (folder + ":" + old).c_str(), 1);
  }
  ~PathFront() { setenv("PATH", old.c_str(), 1); }
  std::string old;
};
}  // namespace

TEST_F(AppStartTest, ChangeOfBaseCommandLine) {
  CKrenoltApp a;
  EXPECT_EQ(a.ChangeBaseCommandLine(10, -1, -1, -1), "Krenolt.exe /s /curbase=10");
  EXPECT_EQ(a.ChangeBaseCommandLine(10, 0, 3, -1), "Krenolt.exe /s /curbase=10");
  EXPECT_EQ(a.ChangeBaseCommandLine(10, 14, 3, 12), "Krenolt.exe /s /curbase=10 /curbase14=14 /v3 /n12");
  a.m_bTavimor = true;
  EXPECT_EQ(a.ChangeBaseCommandLine(11, -1, -1, 5), "Krenolt.exe /s /curbase=11 /e");
}

TEST_F(AppStartTest, SelectedObjectLeadsToTheRegionItsTableNames) {
  ASSERT_TRUE(Start({}));
  auto* frame = static_cast<CMainFrame*>(app->m_pMainWnd);
  auto* view = dynamic_cast<CKrenoltView*>(frame->MDIGetActive()->GetActiveView());
  ASSERT_NE(view, nullptr);
  auto region = [&] {
    CCmdUI ui;
    ui.m_nID = 33353;
    ui.DoUpdate(frame, TRUE);
    return std::make_pair(frame->GetSelectedObjectRegion(), ui.m_bEnabled != FALSE);
  };
  // Nothing selected: no region, the command is off.
  EXPECT_EQ(region(), std::make_pair(-1, false));
  CScrObj* node = nullptr;
  for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos && !node;) {
    CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE && o->m_NUM > 0) node = o;
  }
  ASSERT_NE(node, nullptr);
  view->SelectObj(node);
  CDatabNet* net = GetCurDB(4);
  CString row;
  // No row for the object, a row with an empty region, a region of another group, a network region.
  EXPECT_EQ(region(), std::make_pair(-1, false));
  row.Format("INSERT INTO go2regobj (VIDOBJ, NUM, NUMREG) VALUES (%d, %ld, NULL)", int(VID_NODE), long(node->m_NUM));
  net->ExecuteSQL(row);
  EXPECT_EQ(region(), std::make_pair(-1, false));
  row.Format("UPDATE go2regobj SET NUMREG=14 WHERE NUM=%ld", long(node->m_NUM));
  net->ExecuteSQL(row);
  EXPECT_EQ(region(), std::make_pair(14, false));
  row.Format("UPDATE go2regobj SET NUMREG=%d WHERE NUM=%ld", GetCurBaseNum(), long(node->m_NUM));
  net->ExecuteSQL(row);
  EXPECT_EQ(region(), std::make_pair(GetCurBaseNum(), true));
  // Another object of the same number but another kind does not take the row.
  net->ExecuteSQL("UPDATE go2regobj SET VIDOBJ=99");
  EXPECT_EQ(region(), std::make_pair(-1, false));
  // A base without the table: no region, and the state asked again and again says nothing.
  net->ExecuteSQL("DROP TABLE go2regobj");
  m_boxes->Clear();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(region(), std::make_pair(-1, false));
  EXPECT_TRUE(m_boxes->Boxes().empty()) << m_boxes->Boxes()[0].text;
}

TEST_F(AppStartTest, PersonsDocumentSelectionIsForgottenAtStartOnlyWhenAsked) {
  for (int asked : {0, 1}) {
    SCOPED_TRACE(asked);
    WritePrivateProfileString("Global", "IsNoSelOnStart", asked ? "1" : "0", (town + "/Fasq.ini").c_str());
    Query(4, "DELETE FROM actsel");
    Query(4, "DELETE FROM parsel");
    for (int person = 1; person <= 4; ++person) {
      Query(4, "INSERT INTO actsel (PERSON, CODDOC) VALUES (" + std::to_string(person) + ", 7)");
      Query(4, "INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (" + std::to_string(person) + ", 7, 1, 'x')");
    }
    ASSERT_TRUE(Start({}));
    const std::string me = std::to_string(app->PERSON);
    EXPECT_EQ(Count(4, "SELECT COUNT(*) FROM actsel WHERE PERSON=" + me), asked ? 0 : 1);
    EXPECT_EQ(Count(4, "SELECT COUNT(*) FROM parsel WHERE PERSON=" + me), asked ? 0 : 1);
    EXPECT_EQ(Count(4, "SELECT COUNT(*) FROM actsel WHERE PERSON<>" + me), 3);
    EXPECT_EQ(Count(4, "SELECT COUNT(*) FROM parsel WHERE PERSON<>" + me), 3);
    app->m_pMainWnd->DestroyWindow();
    app->ExitInstance();
    app.reset();
    FreeMainMenus();
    MSG quit;
    ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
}

// A heat network with its calculation starts in the regime of its calculation parameters; the
// first personality's title says when that is the current (second) calculation.
TEST_F(AppStartTest, StartTakesTheRegimeOfTheCalculationParameters) {
  struct Case {
    int regime;
    bool input;
    bool titled;
  } cases[] = {{2, false, true}, {2, true, false}, {3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.regime) + (c.input ? " /e" : ""));
    Query(4, "UPDATE compar SET HREGIME=" + std::to_string(c.regime));
    ASSERT_TRUE(Start(c.input ? std::vector<std::string>{"/e"} : std::vector<std::string>{}));
    EXPECT_EQ(app->m_Regime, c.regime);
    EXPECT_EQ(MapEnv().regime, c.regime);
    EXPECT_EQ(GetProgram(), c.input ? 1 : 0);
    CString current;
    current.LoadString(IDS_REGIME_CURRENT);
    EXPECT_EQ(app->m_Title.Find(" - [" + current + "]") >= 0, c.titled) << app->m_Title.GetString();
    EXPECT_EQ(static_cast<CFrameWnd*>(app->m_pMainWnd)->GetTitle(), app->m_Title);
    app->m_pMainWnd->DestroyWindow();
    app->ExitInstance();
    app.reset();
    FreeMainMenus();
    MSG quit;
    ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
}

TEST_F(AppStartTest, ChangeOfBaseHandsTheRegionToANewCopyThatTakesTheLock) {
  ASSERT_TRUE(Start({}));
  WritePrivateProfileString("MarnShort", "Nregion", "99", (town + "/mnevo.ini").c_str());
  PathFront path(ULM_BIN_DIR);
  setenv("ULM_SNAPSHOT", (town + "/new.png").c_str(), 1);
  EXPECT_TRUE(app->ChangeCurBase(10, -1, -1, -1));
  unsetenv("ULM_SNAPSHOT");
  // The new copy started, reported success and showed its window; this copy wrote the region and
  // closed its main window.
  char buf[16];
  GetPrivateProfileString("MarnShort", "Nregion", "", buf, sizeof buf, (town + "/mnevo.ini").c_str());
  EXPECT_STREQ(buf, "10");
  EXPECT_FALSE(app->m_LockHeld);
  EXPECT_TRUE(ulm::testing::WaitUntil([&] { return ulm::testing::FileExists(town + "/new.png"); }));
  EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(AppStartTest, ChangeOfBaseFailingKeepsThisCopyAndItsLock) {
  ASSERT_TRUE(Start({}));
  PathFront path(ULM_BIN_DIR);
  // The new copy finds no data sources and refuses to start.
  std::string odbcini = getenv("ODBCINI");
  setenv("ODBCINI", (town + "/none.ini").c_str(), 1);
  std::remove((town + "/new.png").c_str());  // a picture of an earlier test in this folder
  setenv("ULM_SNAPSHOT", (town + "/new.png").c_str(), 1);
  EXPECT_TRUE(app->ChangeCurBase(10, -1, -1, -1));
  unsetenv("ULM_SNAPSHOT");
  setenv("ODBCINI", odbcini.c_str(), 1);
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_NE(m_boxes->Boxes().back().text.find("Не удалось открыть"), std::string::npos);
  EXPECT_TRUE(app->m_LockHeld);
  EXPECT_NE(app->m_pMainWnd, nullptr);
  EXPECT_FALSE(ulm::testing::FileExists(town + "/new.png"));
}

TEST_F(AppStartTest, ChangeOfBaseEndsItsWaitWhenTheNewCopyDiesBeforeBegin) {
  ASSERT_TRUE(Start({}));
  // A "copy" that is killed at once, before it could set any event.
  ulm::testing::TempFolder fake;
  std::string script = fake.File("krenolt");
  ASSERT_TRUE(ulm::testing::WriteTextFile(script, "#!/bin/sh\nkill -9 $$\n"));
  chmod(script.c_str(), 0755);
  ASSERT_EQ(chdir(town.c_str()), 0);
  PathFront path(fake.Path());
  EXPECT_TRUE(app->ChangeCurBase(10, -1, -1, -1));
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_NE(m_boxes->Boxes().back().text.find("Не удалось открыть"), std::string::npos);
  EXPECT_TRUE(app->m_LockHeld);
  EXPECT_NE(app->m_pMainWnd, nullptr);
}

// A change of base asked for while this copy waits for the new one starts no second copy.
TEST_F(AppStartTest, ChangeOfBaseAskedAgainWhileWaitingStartsNoSecondCopy) {
  ASSERT_TRUE(Start({}));
  // A "copy" that notes its start and dies once the test lets it.
  ulm::testing::TempFolder fake;
  static std::string starts, stop;
  starts = fake.File("starts"), stop = fake.File("stop");
  std::string script = fake.File("krenolt");
  ASSERT_TRUE(ulm::testing::WriteTextFile(
      script, "#!/bin/sh\necho x >> '" + starts + "'\nwhile [ ! -f '" + stop + "' ]; do sleep 0.05; done\nkill -9 $$\n"));
  chmod(script.c_str(), 0755);
  ASSERT_EQ(chdir(town.c_str()), 0);
  PathFront path(fake.Path());
  static CKrenoltApp* running;
  static int again;
  running = app.get();
  again = -1;
  ::SetTimer(app->m_pMainWnd->m_hWnd, 4715, 5, [](HWND h, UINT, UINT_PTR, DWORD) {
    if (!ulm::testing::FileExists(starts)) return;
    ::KillTimer(h, 4715);
    // The copy lets go first, so that a second wait could end too.
    ulm::testing::WriteTextFile(stop, "");
    again = running->ChangeCurBase(10, -1, -1, -1) ? 1 : 0;
  });
  EXPECT_TRUE(app->ChangeCurBase(10, -1, -1, -1));
  ::KillTimer(app->m_pMainWnd->m_hWnd, 4715);
  EXPECT_EQ(again, 0);
  EXPECT_EQ(ulm::testing::ReadTextFile(starts), "x\n");
  EXPECT_TRUE(app->m_LockHeld);
}

TEST_F(AppStartTest, MapDocumentsAndNamedBuffersAreFoundByNumberAndName) {
  ASSERT_TRUE(Start({}));
  CKrenoltDoc* first = app->FindDocByNum(app->OldNumBuf);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(app->FindDocByNum(app->OldNumBuf + 1), nullptr);
  EXPECT_EQ(app->FindDocByName(""), first);
  CString title = first->BuildTitle();
  // Its buffer file lies in the working folder's GBU folder, never in a name with backslashes.
  std::string bufPath = first->GetBufFilePath().GetString();
  EXPECT_EQ(bufPath.find('\\'), std::string::npos) << bufPath;
  EXPECT_NE(bufPath.find("/GBU/"), std::string::npos) << bufPath;
  CString other = title;
  other.MakeUpper();
  EXPECT_EQ(app->FindDocByName(other), first);
  EXPECT_TRUE(app->IsDocOpenByName(other));
  EXPECT_FALSE(app->IsDocOpenByName("нет такого окна"));

  app->MaxBuffer = 3;
  app->UpdateMapEnv();
  SetBufName(2, "Центр");
  EXPECT_FALSE(app->IsBufferNamedByName("Центр"));
  EXPECT_TRUE(app->SetBufferNamed("Центр", -1));
  EXPECT_TRUE(IsBufferNamed(2));
  EXPECT_TRUE(app->SetBufferNamed("Центр", -1));
  EXPECT_FALSE(app->IsBufferNamedByName("Центр"));
  EXPECT_FALSE(app->SetBufferNamed("Окраина", 1));
}

// A found object is marked in the current base when the marking mode asks for it (once, also
// when the map that shows it marks it too); kinds that cannot be marked are left alone.
TEST_F(AppStartTest, AFoundObjectIsMarkedAsTheMarkingModeAsks) {
  ASSERT_TRUE(Start({}));
  CKrenoltDoc* doc = app->FindDocByNum(app->OldNumBuf);
  ASSERT_NE(doc, nullptr);
  CScrObj* node = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !node;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE && o->m_NREG == GetCurBaseNum()) node = o;
  }
  ASSERT_NE(node, nullptr);
  auto countMarked = [&](int kind, long number) {
    int n = 0;
    for (POSITION pos = app->m_MarkedList.GetHeadPosition(); pos;) {
      auto* o = static_cast<CScrObj*>(app->m_MarkedList.GetNext(pos));
      n += o->m_VIDOBJ == kind && o->m_NUM == number && o->m_NREG == GetCurBaseNum();
    }
    return n;
  };
  const CPoint at = node->GetRefPoint();
  EXPECT_EQ(app->GotoFoundObject(1.0, app->OldNumBuf, at.x / 1000.0, at.y / 1000.0, VID_TEXT, 1, 1), 1);
  EXPECT_TRUE(app->m_MarkedList.IsEmpty());
  EXPECT_EQ(app->GotoFoundObject(1.0, app->OldNumBuf, at.x / 1000.0, at.y / 1000.0, VID_NODE, node->m_NUM, 1), 1);
  EXPECT_EQ(countMarked(VID_NODE, node->m_NUM), 1);
  ClearMarkedList();
  app->TypeMarkFind = 2;
  EXPECT_EQ(app->GotoFoundObject(1.0, app->OldNumBuf, at.x / 1000.0, at.y / 1000.0, VID_NODE, node->m_NUM, -1), 1);
  EXPECT_EQ(countMarked(VID_NODE, node->m_NUM), 1);
  ClearMarkedList();
}

// What the settings sheet stores reaches the map windows, which draw and read buffers from their
// own copy of the settings.
TEST_F(AppStartTest, SettingsConfirmedInTheSheetReachTheMapWindows) {
  ASSERT_TRUE(Start({}));
  auto* frame = static_cast<CMainFrame*>(app->m_pMainWnd);
  ASSERT_NE(frame->MDIGetActive(), nullptr);
  auto* view = dynamic_cast<CKrenoltView*>(frame->MDIGetActive()->GetActiveView());
  ASSERT_NE(view, nullptr);
  using Pages = setuptest::SetupPagesTest;
  const bool storeBefore = app->IsStoreGbu != 0;
  static std::function<bool(HWND)> act;
  act = [](HWND h) {
    auto* s = dynamic_cast<CSetupPrSh*>(CWnd::FromHandlePermanent(h));
    if (!s || !s->IsWindowVisible()) return false;
    Pages::Go(*s, &s->m_view);
    Pages::Type(&s->m_view, 3173, "2.5");
    Pages::Go(*s, &s->m_buffers);
    Pages::Tick(&s->m_buffers, 3121);
    Pages::PressOk(*s);
    return true;
  };
  ::SetTimer(frame->m_hWnd, 4712, 5, [](HWND, UINT, UINT_PTR, DWORD) {
    if (act && act(::GetActiveWindow())) act = nullptr;
  });
  RunSettingsSheet(view);
  ::KillTimer(frame->m_hWnd, 4712);
  act = nullptr;
  EXPECT_DOUBLE_EQ(app->NoDrawSmallSize, 2.5);
  EXPECT_DOUBLE_EQ(MapEnv().noDrawSmallSize, 2.5);
  EXPECT_EQ(app->IsStoreGbu != 0, !storeBefore);
  EXPECT_EQ(MapEnv().isStoreGbu, !storeBefore);
}

// The switch of personality reaches the map windows: they draw, select and edit as the
// personality the menus show.
TEST_F(AppStartTest, ThePersonalitySwitchReachesTheMapWindows) {
  ASSERT_TRUE(Start({}));
  auto* frame = static_cast<CMainFrame*>(app->m_pMainWnd);
  ASSERT_FALSE(MapEnv().graphicInput);
  for (bool input : {true, false}) {
    SCOPED_TRACE(input);
    frame->SendMessage(WM_COMMAND, input ? ID_MODE_INPUT : ID_MODE_NETWORK);
    EXPECT_EQ(app->m_bTavimor, input);
    EXPECT_EQ(MapEnv().graphicInput, input);
    EXPECT_EQ(GetProgram(), input ? 1 : 0);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), (input ? GetInputMenu() : GetMainMenu()).GetSafeHmenu());
    // The map frame's bars are this personality's: the switching bar (4) belongs to the first, the
    // raster bar (6) to graphic input; a bar a personality has not keeps no buttons.
    auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->m_bars[4].bar->GetCount() == 0, input);
    EXPECT_EQ(child->m_bars[6].bar->GetCount() == 0, !input);
  }
}

// The program stays open while a window of the work-order library is open, and says so.
TEST_F(AppStartTest, ClosingWaitsForTheWorkOrderWindows) {
  ASSERT_TRUE(Start({}));
  CWnd* frame = app->m_pMainWnd;
  for (bool order : {true, false}) {
    SCOPED_TRACE(order);
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "наряд", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    (order ? app->m_PentrokOrderWnd : app->m_PentrokBrkWnd) = window.m_hWnd;
    m_boxes->Clear();
    frame->SendMessage(WM_CLOSE);
    ASSERT_TRUE(::IsWindow(frame->m_hWnd));
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    CString text;
    text.LoadString(order ? IDS_CLOSE_ORDER_OPEN : IDS_CLOSE_BREAK_OPEN);
    EXPECT_EQ(m_boxes->Boxes()[0].text, text.GetString());
    app->m_PentrokOrderWnd = app->m_PentrokBrkWnd = nullptr;
    window.DestroyWindow();
  }
}

// The main window's message of the search area (the wizard's action) lets the user choose the
// sheets and opens them, and says so.
TEST_F(AppStartTest, TheSearchAreaMessageOpensTheChosenSheets) {
  ASSERT_TRUE(Start({}));
  auto* frame = static_cast<CMainFrame*>(app->m_pMainWnd);
  static HWND main;
  static int ticks;
  main = frame->m_hWnd;
  ticks = 0;
  // The range's dialog: its first corner, then "open"; a dialog that stays is cancelled.
  ::SetTimer(main, 4713, 5, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND a = ::GetActiveWindow();
    if (!a || a == main || !::IsWindowVisible(a)) return;
    if (++ticks > 100) {
      ::KillTimer(main, 4713);
      ::SendMessage(a, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    for (int id : {8021, 8367})
      if (HWND b = ::GetDlgItem(a, id)) ::SendMessage(a, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(b));
  });
  EXPECT_NE(frame->SendMessage(WM_KR_SEARCHAREA), 0);
  ::KillTimer(main, 4713);
}

// Breaks changed elsewhere (the work-order library says so) are shown anew in the active map.
TEST_F(AppStartTest, TheBreaksMessagesShowTheBreaksAnew) {
  ASSERT_TRUE(Start({}));
  auto* frame = static_cast<CMainFrame*>(app->m_pMainWnd);
  auto* view = dynamic_cast<CKrenoltView*>(frame->MDIGetActive()->GetActiveView());
  ASSERT_NE(view, nullptr);
  const int shown = ShowBreaks(view, 0);
  ASSERT_GT(shown, 1);
  long left = shown;
  for (UINT message : {WM_KR_BREAKS1, WM_KR_BREAKS2}) {
    SCOPED_TRACE(message);
    Query(15, "DELETE FROM brk_bran WHERE IDDAMAGE = (SELECT min(IDDAMAGE) FROM brk_bran)");
    --left;
    EXPECT_EQ(frame->SendMessage(message), 1);
    EXPECT_TRUE(view->m_bShowBreaks[0]);
    EXPECT_EQ(OverlayList(view, 0).GetCount(), left);
  }
}

// The command that opens a stored buffer offers the list of buffers, from a map window and with
// no map window open.
TEST_F(AppStartTest, TheStoredBufferCommandOffersTheBufferList) {
  ASSERT_TRUE(Start({}));
  auto* frame = static_cast<CMainFrame*>(app->m_pMainWnd);
  app->MaxBuffer = app->MaxVisBuffer = 3;
  app->UpdateMapEnv();
  static HWND main;
  static bool offered;
  main = frame->m_hWnd;
  for (bool withMap : {true, false}) {
    SCOPED_TRACE(withMap);
    if (!withMap) app->CloseAllDocuments(FALSE);
    ASSERT_EQ(frame->MDIGetActive() != nullptr, withMap);
    offered = false;
    ::SetTimer(main, 4714, 5, [](HWND, UINT, UINT_PTR, DWORD) {
      HWND a = ::GetActiveWindow();
      if (!a || a == main || !::IsWindowVisible(a)) return;
      offered = dynamic_cast<CDialGbu*>(CWnd::FromHandlePermanent(a)) != nullptr;
      ::KillTimer(main, 4714);
      ::SendMessage(a, WM_COMMAND, IDCANCEL, 0);
    });
    frame->SendMessage(WM_COMMAND, 33041);
    ::KillTimer(main, 4714);
    EXPECT_TRUE(offered);
  }
}

// An object named on the command line is shown in the first map window, whatever the marking
// mode of found objects; one the bases do not hold is said and the last map opens instead.
TEST_F(AppStartTest, TheObjectOfTheCommandLineIsShownInTheFirstMap) {
  const std::string node = Query(14, "SELECT min(NUM) FROM scr WHERE VIDOBJ = 3")[0][0];
  struct Case {
    std::string number, mark;
    bool found;
  } cases[] = {{node, "0", true}, {node, "1", true}, {node, "2", true}, {"987654", "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number + " mark " + c.mark);
    WritePrivateProfileString("Nreg_10", "TypeMarkFind", c.mark.c_str(), (town + "/Fasq.ini").c_str());
    m_boxes->Clear();
    ASSERT_TRUE(Start({"/v3", "/n" + c.number}));
    auto* frame = static_cast<CMainFrame*>(app->m_pMainWnd);
    EXPECT_NE(frame->MDIGetActive(), nullptr);
    EXPECT_FALSE(app->m_ObjRequest);
    CString notFound;
    notFound.LoadString(IDS_OBJECT_NOT_FOUND);
    bool said = false;
    for (const auto& b : m_boxes->Boxes()) said = said || b.text == notFound.GetString();
    EXPECT_EQ(said, !c.found);
    frame->DestroyWindow();
    app->ExitInstance();
    app.reset();
    FreeMainMenus();
    MSG quit;
    ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
}

TEST_F(AppStartTest, StartWindowShowsTheStepsAndGoesAtTheEnd) {
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(app->m_pStartDlg, nullptr);
  EXPECT_GE(app->m_StartStep, 8);
  // A start window of its own: the name of the personality, the step's percentage and text.
  CStartDlg start(true);
  ASSERT_TRUE(start.CreateStart(nullptr));
  CString name;
  start.GetDlgItemText(IDC_START_NAME, name);
  EXPECT_EQ(name, "Tavimor");
  EXPECT_EQ(start.SetProgress(75, "Чтение"), 75);
  CString step;
  start.GetDlgItemText(IDC_START_STEP, step);
  EXPECT_EQ(step, "Чтение");
  auto* bar = static_cast<CProgressCtrl*>(start.GetDlgItem(IDC_START_PROGRESS));
  EXPECT_EQ(bar->GetPos(), 75);
  CRect r;
  bar->GetWindowRect(&r);
  EXPECT_EQ(r.Height(), 7);
  start.DestroyWindow();
  EXPECT_EQ(start.SetProgress(80, ""), 0);

  // The about box puts the program's version into its text.
  CDAbout about;
  ASSERT_TRUE(about.Create(IDD_ABOUTBOX, app->m_pMainWnd));
  CString version;
  about.GetDlgItemText(IDC_ABOUT_VERSION, version);
  EXPECT_EQ(version.Find("%s"), -1) << version.GetString();
  about.DestroyWindow();
}

TEST_F(AppStartTest, NoStartWindowWithTheSwitch) {
  ASSERT_TRUE(Start({"/s"}));
  EXPECT_FALSE(app->m_bFlagS);
  EXPECT_EQ(app->m_pStartDlg, nullptr);
  EXPECT_EQ(app->StartStep(-1), -1);
}

namespace {
// A main window that records the wizard's messages and answers with `answer`.
class CWizardTarget : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= 0x7FE0 && message <= 0x8042) {
      got.push_back(message);
      return answer;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> got;
  LRESULT answer = 1;
};
}  // namespace

TEST_F(AppStartTest, WizardStepsSendTheirActionsToTheMainWindow) {
  ASSERT_TRUE(Start({"/s"}));
  CWnd* realMain = app->m_pMainWnd;
  CWizardTarget target;
  ASSERT_TRUE(target.CreateEx(0, nullptr, "цель", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  app->m_pMainWnd = &target;
  // Step 0 offers two actions, step 1 one; the rows without an action are hidden.
  CDWizard zero(0), one(1);
  EXPECT_EQ(zero.m_nActions, 2);
  EXPECT_EQ(one.m_nActions, 1);
  ASSERT_TRUE(one.Create(IDD_WIZARD));
  EXPECT_TRUE(one.GetDlgItem(IDC_WIZ_BUTTON1)->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(one.GetDlgItem(IDC_WIZ_BUTTON2)->GetStyle() & WS_VISIBLE);
  CString button;
  one.GetDlgItemText(IDC_WIZ_BUTTON1, button);
  EXPECT_EQ(button, "Обновить выделение");
  // Each action shows the picture of its command's large tool-bar button.
  auto iconOf = [](CDWizard& w, int id) { return static_cast<CStatic*>(w.GetDlgItem(id))->GetIcon(); };
  SIZE size{};
  ASSERT_TRUE(GetIconSize(iconOf(one, IDC_WIZ_ICON1), &size));
  EXPECT_EQ(size.cx, 24);
  EXPECT_EQ(iconOf(one, IDC_WIZ_ICON2), nullptr);
  one.RunAction(0);
  one.DestroyWindow();
  ASSERT_TRUE(zero.Create(IDD_WIZARD));
  EXPECT_NE(iconOf(zero, IDC_WIZ_ICON2), nullptr);
  zero.RunAction(0);
  zero.DestroyWindow();
  // A click on an action's picture chooses it too.
  CDWizard area(0);
  ASSERT_TRUE(area.Create(IDD_WIZARD));
  area.ShowWindow(SW_SHOW);
  ulm::testing::Click(area.GetDlgItem(IDC_WIZ_ICON2)->m_hWnd);
  area.DestroyWindow();
  // The pictures come from the small or the large bars; a command on no bar has none.
  HICON small = CMainFrame::GetCommandIcon(realMain, true, ID_SEARCH_PLACE);
  ASSERT_TRUE(GetIconSize(small, &size));
  EXPECT_EQ(size.cx, 16);
  EXPECT_EQ(size.cy, 15);
  EXPECT_TRUE(DestroyIcon(small));
  EXPECT_EQ(CMainFrame::GetCommandIcon(realMain, false, 40000), nullptr);
  EXPECT_EQ(target.got, (std::vector<UINT>{0x803D, 0x7FE0, 0x8042}));
  // A step after the last ends the wizard at once.
  EXPECT_EQ(app->RunWizard(2), -2);
  EXPECT_EQ(app->m_WizardPrevStep, 2);
  app->m_pMainWnd = realMain;
  target.DestroyWindow();
}

namespace {
// What the tool-bar pop-up offered, and the command the hand chooses in it.
std::vector<UINT> g_offered;
UINT g_choose = 0;
int g_popups = 0;
UINT AnswerPopup(CMenu* menu, int, int) {
  ++g_popups;
  g_offered.clear();
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i)
    if (UINT id = menu->GetMenuItemID(i); id != 0 && id != UINT(-1)) g_offered.push_back(id);
  return g_choose;
}
}  // namespace

TEST_F(AppStartTest, RightClickOnTheMenuBarOffersTheBarsOfThisPersonalityToTheMapWindow) {
  ASSERT_TRUE(Start({}));
  auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
  ASSERT_NE(child, nullptr);
  AFX_TRACKPOPUP_HANDLER old = AfxSetTrackPopupHandler(AnswerPopup);
  g_popups = 0;
  g_choose = 0;
  // The bars 33100..33107 offered by personality and settings (the three commands after them
  // always stand there).
  struct Case {
    const char* what;
    bool input;
    int selAny;
    bool raster;
    int moving;
    std::vector<UINT> bars;
  } cases[] = {
      {"network", false, 0, false, 0, {33100, 33101, 33102, 33103, 33104, 33105}},
      {"network with moving objects", false, 0, true, 1, {33100, 33101, 33102, 33103, 33104, 33105, 33107}},
      {"input", true, 0, false, 1, {33100, 33101, 33102, 33103, 33105}},
      {"input with raster, any kind 4", true, 4, true, 0, {33100, 33102, 33103, 33105, 33106}},
  };
  for (const Case& c : cases) {
    app->m_bTavimor = c.input;
    app->FLSelAny2 = c.selAny;
    app->Raster = c.raster;
    app->m_bDynObj = c.moving;
    const int popups = g_popups;
    ulm::testing::RightClickAt(frame->m_hWnd, 30, 5);
    ASSERT_EQ(g_popups, popups + 1) << c.what;
    std::vector<UINT> want = c.bars;
    for (UINT id : {ID_TOOLBARS_LARGE, ID_TOOLBARS_VERTICAL, ID_TOOLBARS_RESET}) want.push_back(id);
    EXPECT_EQ(g_offered, want) << c.what;
  }
  // The program's own tool-bar menu keeps every bar.
  EXPECT_NE(GetToolBarMenu().GetMenuState(33107, MF_BYCOMMAND), UINT(-1));
  // The command chosen goes to the map window: its zoom bar shows.
  app->m_bTavimor = false;
  const int zoomBand = child->m_wndReBar.IdToIndex(33102);
  const bool shown = child->m_wndReBar.IsBandVisible(zoomBand);
  g_choose = 33102;
  ulm::testing::RightClickAt(frame->m_hWnd, 30, 5);
  ulm::testing::PumpPending();
  EXPECT_NE(child->m_wndReBar.IsBandVisible(zoomBand), shown);
  g_choose = 0;
  // A right click in the map is no click on the menu bar; without a map window nothing is offered.
  const int popups = g_popups;
  child->SendMessage(WM_CLOSE);
  ulm::testing::PumpPending();
  ASSERT_EQ(frame->MDIGetActive(), nullptr);
  ulm::testing::RightClickAt(frame->m_hWnd, 30, 5);
  EXPECT_EQ(g_popups, popups);
  AfxSetTrackPopupHandler(old);
}

TEST_F(AppStartTest, StatusBarTipsShowWhatEachPaneHoldsOrGoToTheMessagePane) {
  ASSERT_TRUE(Start({"/s"}));
  auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  CMainFrameSB& bar = frame->m_wndStatusBar;
  ASSERT_TRUE(bar.IsWindowVisible());
  auto rest = [&](int pane) {
    CRect r;
    bar.GetItemRect(pane, &r);
    return ulm::testing::RestMouseAt(bar.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
  };
  auto text = [](UINT id) {
    CString s;
    s.LoadString(id);
    return std::string(s.GetString());
  };
  bar.SetPaneText(0, "Готово");
  bar.SetPaneText(3, "1:2000");
  app->ShowToolTip = 0;
  EXPECT_EQ(rest(5), "");
  app->ShowToolTip = 1;
  app->ShowToolTipS = 0;
  const std::string region = GetCurRegName(CBS_NET).GetString();
  ASSERT_FALSE(region.empty());
  bar.m_bLevelState = 0;
  struct {
    int pane;
    std::string tip;
  } tips[] = {{0, "Готово"}, {1, ""}, {2, text(IDS_LEVEL_STATE_OFF)},
              {3, text(IDS_TB_ZOOM) + " 1:2000"}, {4, ""}, {5, region}};
  for (auto& t : tips) EXPECT_EQ(rest(t.pane), t.tip) << "pane " << t.pane;
  bar.m_bLevelState = 1;
  EXPECT_EQ(rest(2), text(IDS_LEVEL_STATE_ON));
  // To the message pane instead, only while the status line is not held.
  app->ShowToolTipS = 1;
  EXPECT_EQ(rest(5), "");
  EXPECT_EQ(std::string(bar.GetPaneText(0).GetString()), region);
  bar.SetPaneText(0, "Держится");
  app->SetStatusLock(2);
  EXPECT_EQ(rest(3), "");
  EXPECT_EQ(std::string(bar.GetPaneText(0).GetString()), "Держится");
  app->SetStatusLock(0);
}

TEST_F(AppStartTest, PerTypeSettingsAreReadAtStartAndTheChangedOnesWrittenAtExit) {
  auto stop = [&] {
    app->m_pMainWnd->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app->ExitInstance();
    app.reset();
    FreeMainMenus();
  };
  // Two node types of the current city.
  ASSERT_TRUE(Start({"/s"}));
  const int cn = GetCurCnNum();
  std::vector<int> types;
  for (POSITION pos = RTpnode.GetHeadPosition(); pos && types.size() < 2;)
    if (const LEVELS* t = RTpnode.GetNext(pos); t->CN == cn) types.push_back(t->TYPE);
  ASSERT_EQ(types.size(), 2u);
  stop();
  const std::string fasq = town + "/Fasq.ini";
  auto key = [&](int type, const char* field) {
    return "TpUst_" + std::to_string(cn) + "_3_" + std::to_string(type) + "_" + field;
  };
  auto read = [&](int type, const char* field) {
    char buf[32] = {};
    GetPrivateProfileString("Tavimor", key(type, field).c_str(), "", buf, sizeof buf, fasq.c_str());
    return std::string(buf);
  };
  WritePrivateProfileString("Tavimor", key(types[0], "Radius").c_str(), "7", fasq.c_str());
  ASSERT_TRUE(Start({"/s"}));
  // Read at the start: a later change of the file is not seen.
  WritePrivateProfileString("Tavimor", key(types[0], "Radius").c_str(), "9", fasq.c_str());
  EXPECT_DOUBLE_EQ(FindUstTpNode(cn, 3, types[0])->Radius, 7.0);
  CUstTpNode* changed = FindUstTpNode(cn, 3, types[1]);
  changed->Radius = 5.5;
  changed->m_changed = 1;
  stop();
  EXPECT_DOUBLE_EQ(std::atof(read(types[1], "Radius").c_str()), 5.5);
  EXPECT_EQ(read(types[0], "Radius"), "9");  // unchanged records are not written back
}
