// Start-up and shutdown of the map program: the handshake with the shell, the command line, the
// databases of the region, the lock file, the settings, the caches and the main window.
#include <unistd.h>

#include <algorithm>

#include "jentrup/Options.h"
#include "krenolt/Symbols.h"
#include "krenolt/MifExchange.h"
#include "krenolt/AppDialogs.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/GbuFile.h"
#include "krenolt/KrenoltView.h"
#include "core/Path.h"
#include "krenolt/MainFrame.h"
#include "krenolt/RasterUnderlay.h"
#include "nostrel/Compar.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NameSqPl.h"
#include "semvolt/PageSet.h"
#include "system/FileSystem.h"
#include "system/Profile.h"
#include "krenolt/ModuleLinks.h"
#include "system/Sync.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StringRc.h"
#include "tolvar/SysPred.h"
#include "ui/CDC.h"
#include "ui/DocView.h"
#include "../res/shell.h"

namespace {

// The switches of the command line: personality, spreadsheet binding, cascade deletion, start window.
class CCLineInfo : public CCommandLineInfo {
 public:
  explicit CCLineInfo(CKrenoltApp& app) : m_app(app) {}
  void ParseParam(const char* pszParam, BOOL bFlag, BOOL) override {
    // File names and other plain arguments are dropped. The base class is not called, so its own
    // handling of switches does not run either.
    if (!bFlag) return;
    CString p = pszParam;
    p.MakeLower();
    if (p.IsEmpty()) return;
    // Switches are told apart by their first one or two letters, so "/s" and "/start" act alike.
    // For a single letter c1 is '\0', which keeps "/x" from counting as "/xl". Note the sense of
    // the flags: m_bFlagXL and m_bFlagS become false when their switch is given.
    char c0 = p[0], c1 = p.GetLength() > 1 ? static_cast<char>(p[1]) : '\0';
    if (c0 == 'e')
      m_app.m_bTavimor = true;
    else if (c0 == 'x' && c1 == 'l')
      m_app.m_bFlagXL = false;
    else if (c0 == 't' && c1 == 'd')
      m_app.m_DelNestFlag = 1;
    else if (c0 == 's')
      m_app.m_bFlagS = false;
  }

 private:
  CKrenoltApp& m_app;
};

// Progress by step number. StartUp makes ten steps on the way to its first map, one for each
// entry; a step added or taken out shifts the percentages of those after it.
const int kStartPercent[10] = {0, 20, 30, 33, 75, 85, 87, 92, 96, 100};

// The handshake with the shell that started the program: it waits for the event to be set.
void ShellHandshake() {
  // These calls return null when nobody has created the names, so a start without the shell goes
  // on at once.
  HANDLE run = OpenEvent(EVENT_ALL_ACCESS, FALSE, "Krenolt_Event_Run");
  HANDLE m1 = OpenMutex(SYNCHRONIZE, FALSE, "Krenolt_Event1_Run");
  HANDLE m2 = OpenMutex(SYNCHRONIZE, FALSE, "Krenolt_Event2_Run");
  if (run && m1 && m2) {
    // Each wait lasts at most one millisecond and the second mutex is tried when the first was not
    // obtained. The event is set whatever the waits gave.
    if (WaitForSingleObject(m1, 1) != WAIT_OBJECT_0) WaitForSingleObject(m2, 1);
    SetEvent(run);
  }
}

// True when a copy changing the current database started this one (its Begin event is not set).
bool DetectChangeBaseStart() {
  HANDLE begin = OpenEvent(EVENT_ALL_ACCESS, FALSE, "Krenolt_ChangeBase_Event_Begin");
  if (!begin) return false;
  // A wait of 0 just looks at the state: a timeout means the event exists but is not set.
  // ChangeCurBase creates it as a manual-reset event, so looking does not clear it.
  bool change = WaitForSingleObject(begin, 0) == WAIT_TIMEOUT;
  // Setting it moves the copy in ChangeCurBase from its first wait to the one for success or
  // failure.
  if (change) SetEvent(begin);
  CloseHandle(begin);
  return change;
}

bool FolderExists(const CString& path) {
  DWORD a = GetFileAttributes(path);
  // The comparison has to come first: INVALID_FILE_ATTRIBUTES has every bit set and would pass the
  // directory test.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void CKrenoltApp::ParseSwitches() {
  CCLineInfo info(*this);
  ParseCommandLine(info);
}

void CKrenoltApp::ParseObjectRequest(CString commandLine) {
  commandLine.MakeLower();
  int v = commandLine.Find("/v"), n = commandLine.Find("/n");
  if (v < 0 || n < 0) return;
  // Skips the two characters of the switch and reads up to the next blank: "/v3 /n120" gives "3"
  // and "120", the form that ChangeBaseCommandLine writes.
  auto valueAt = [&](int at) {
    CString rest = commandLine.Mid(at + 2);
    int blank = rest.Find(' ');
    return blank < 0 ? rest : rest.Left(blank);
  };
  CString kind = valueAt(v), number = valueAt(n);
  // Looks at the first character alone. "/view" yields "iew" and the whole request is dropped,
  // while an empty value passes and is read as 0.
  auto numeric = [](const CString& t) { return t.IsEmpty() || (t[0] >= '0' && t[0] <= '9'); };
  if (!numeric(kind) || !numeric(number)) return;
  m_PendingScr.kind = static_cast<BYTE>(atoi(kind));
  m_PendingScr.number = atol(number);
  m_ObjRequest = true;
}

int CKrenoltApp::TakeLockFile() {
  m_LockPath = GetGbuDir() + "Krenolt.lck";
  CFileException error;
  // The open file is the lock: exclusive sharing turns a second copy away for as long as
  // m_LockFile stays open. modeCreate accepts a file left by a run that broke off.
  if (!m_LockFile.Open(m_LockPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error)) {
    AfxMessageBox(IDS_LOCKED, MB_ICONSTOP);
    m_LockHeld = 0;
    return 0;
  }
  m_LockHeld = 1;
  return m_LockHeld;
}

void CKrenoltApp::ReleaseLockFile() {
  // ChangeCurBase gives the lock up before it starts the new copy, and ExitInstance calls this
  // again. Without the test the closing copy would try to remove a file that now belongs to the
  // new one.
  if (!m_LockHeld) return;
  // The file must be closed first, because Windows does not delete a file that is open without
  // sharing.
  m_LockFile.Close();
  try {
    CFile::Remove(m_LockPath);
  } catch (CFileException* e) {
    e->ReportError();
    e->Delete();
  }
  m_LockHeld = 0;
}

bool CKrenoltApp::CreateMainFrame() {
  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    delete frame;
    return false;
  }
  m_pMainWnd = frame;
  // The frame's resource names no title of its own: the title is that of the current databases.
  frame->SetTitle(m_Title);
  // SetTitle stores the text for later title updates; this call puts it on the window now.
  frame->SetWindowText(m_Title);
  return true;
}

int CKrenoltApp::StartStep(int stringId) {
  CString text;
  if (stringId >= 0) text.LoadString(static_cast<UINT>(stringId));
  return StartStepText(text);
}

int CKrenoltApp::StartStepText(CString text) {
  // From the tenth step on the index stays at 9, which gives 100 percent.
  int percent = kStartPercent[std::min(m_StartStep, 9)];
  ++m_StartStep;
  // The counter has already moved, because the first step comes before the start window exists and
  // must still count. The second step therefore shows 20 and not 0.
  if (!m_pStartDlg || !m_pStartDlg->GetSafeHwnd()) return -1;
  m_pStartDlg->SetProgress(percent, text);
  return percent;
}

int CKrenoltApp::CheckPerson() {
  SPERSON person;
  GetCurPerson(&person);
  // The application is itself an SPERSON; the assignment fills that base part, so the tests below
  // read status as a member of the application.
  static_cast<SPERSON&>(*this) = person;
  // A negative status refuses the start without a word, 0 refuses graphic input alone and says so,
  // and a positive one passes.
  if (status < 0) return -1;
  if (status == 0 && m_bTavimor) {
    AfxMessageBoxFE(8001, PERSON);
    return -1;
  }
  if (ISMODSW) {
    REGION* net = GetCurReg(CBS_NET);
    if (net && net->TYPBASE == 2 && GetCurRegNum(CBS_ARCH) != GetCurBaseNum()) ISMODSW = 0;
  }
  return 1;
}

void CKrenoltApp::RegisterMapWindowClass() {
  // Has to run before the first map window, since PreCreateWindow takes the class name from here.
  // CS_DBLCLKS is what makes Windows send double clicks, and the null brush leaves the background
  // unerased.
  m_ViewClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, LoadIcon(IDI_MAPWINDOW));
}

BOOL CKrenoltApp::InitInstance() {
  // Assumed until StartUp succeeds. The framework calls ExitInstance after a refused start too,
  // and there the flag turns exit code 0 into 1.
  m_StartRefused = true;
  if (!StartUp()) return FALSE;
  m_StartRefused = false;
  return TRUE;
}

BOOL CKrenoltApp::StartUp() {
  // 1.
  ShellHandshake();
  m_ChangeBaseStart = DetectChangeBaseStart();
  // 2. The default paper colour on screens of more than 256 colours.
  {
    CClientDC screen(nullptr);
    if (screen.GetDeviceCaps(BITSPIXEL) >= 16) paperColor = RGB(200, 200, 200);
  }
  // 3.
  if (!LoadResDll("Krenolt")) return FALSE;
  // 5. Command line.
  ParseSwitches();
  ParseObjectRequest(m_strCmdLine);
  // 7.
  if (!m_PageSets) m_PageSets = new PAGESETM[m_PageSetCount];
  StartStep(IDS_START_BASES);
  // 9. The databases of the current region.
  unsigned long flags = 0xFFFFFFFFUL & ~((1UL << 0) | (1UL << 19) | (1UL << 20));
  if (!m_bTavimor) flags &= ~(1UL << 21);
  unsigned long out = m_bTavimor ? (1UL << 21) : 0;
  if (InitCurBases2(flags, &out) != 1) return FALSE;
  // From here on ExitInstance has to free the caches and close the databases, even if a later step
  // refuses the start.
  m_BasesOpen = 1;
  // Graphic input goes on only if bit 21 came back in out. The start window, the menus and the
  // calculation library all take their personality after this point.
  m_bTavimor = m_bTavimor && (out & (1UL << 21));
  // 10.
  if (m_bTavimor && IsCurRegNoEdit()) {
    AfxMessageBox(IDS_NOT_EDITABLE, MB_ICONSTOP);
    return FALSE;
  }
  // 11.
  if (m_bFlagS) {
    m_pStartDlg = new CStartDlg(m_bTavimor);
    if (m_pStartDlg->CreateStart(nullptr)) {
      m_pStartDlg->CenterWindow();
      m_pStartDlg->ShowWindow(SW_SHOW);
      m_pStartDlg->UpdateWindow();
      m_pStartWnd = 1;
    }
  }
  // 14. The working folder (before the folders that are built on it).
  {
    char cwd[1001] = {};
    // The buffer is zeroed and getcwd gets one byte less than its size; on failure the folder is
    // empty and m_WorkDir becomes a single backslash.
    if (!getcwd(cwd, sizeof cwd - 1)) cwd[0] = 0;
    m_WorkDir = CString(cwd) + "\\";
    SetKrenoltIniFile(m_WorkDir + "Fasq.ini");
    m_SharedIni = m_WorkDir + "mnevo.ini";
  }
  // 12. Graphic-buffer folders.
  if (!FolderExists(GetGbuDir())) {
    m_BufFolderExisted = false;
    CreateDirectory(GetGbuDir(), nullptr);
  }
  if (!FolderExists(GetRegionGbuDir())) CreateDirectory(GetRegionGbuDir(), nullptr);
  // 13.
  if (!TakeLockFile()) return FALSE;
  // 15.
  m_BlankReplace = GetPPString(m_SharedIni, "MARNSHORT", "BLANKREPLACE", "@");
  StartStep(IDS_START_LEVELS);
  // 17, 18.
  if (UstLevel(GetCurDB(CBS_MAIN), m_LevelFrom, m_LevelTo) < 0) {
    AfxMessageBox(IDS_NO_LEVELS, MB_ICONSTOP);
    return FALSE;
  }
  {
    unsigned long structure = 0;
    GetSupStruct(structure);
    // Bit 0 says that levels have an order, bit 1 that there is an upper region: 2 sets just the
    // second flag, 3 sets both.
    m_LevelsHaveOrder = (structure & 1) != 0;
    m_HasUpperRegion = (structure & 2) != 0;
  }
  StartStep(IDS_START_SETTINGS);
  // 20, 21.
  if (CheckPerson() != 1) return FALSE;
  ReadSettings();
  m_SettingsRead = 1;
  // Needs the settings just read. m_Regime is settled further down and reaches the record with the
  // next call, as in OpenFirstMap.
  UpdateMapEnv();
  CleanBufferFiles(!m_BufFolderExisted, ulm::NormalizeSeparators(m_WorkDir.GetString()).c_str());
  // 22. The title.
  if (m_Title.IsEmpty()) m_Title = GetSystemName(SysNam);
  m_strAppName = m_Title;
  m_pszAppName = m_strAppName;
  if (m_pStartDlg) m_pStartDlg->SetTitleText(m_Title);
  // 23.
  LoadScaleUnit(true);
  if (!FolderExists(GetRegionGbuDir())) CreateDirectory(GetRegionGbuDir(), nullptr);
  // 24. The calculation library learns which personality runs.
  SetProgram(m_bTavimor ? 1 : 0);
  // 25. The current regime: a heat network with its calculation works in the regime its
  // calculation parameters hold.
  m_Regime = 1;
  if (IsHeatSystem() && VOSPRA) {
    COMPAR compar;
    if (GetCompar(GetCurDB(CBS_NET), SYSTEM, compar)) m_Regime = compar.HREGIME;
  }
  // 26. The title says when the current (second) calculation is shown.
  if (!m_bTavimor && IsRegimeCurrent(SYSTEM, m_Regime)) {
    CString current;
    current.LoadString(IDS_REGIME_CURRENT);
    // Added before CreateMainFrame puts m_Title on the window; m_strAppName was taken earlier and
    // stays without the addition.
    m_Title += " - [" + current + "]";
  }
  StartStep(IDS_START_CACHES);
  // 28. Drawing caches.
  m_bAlterMash = m_bTavimor ? 0 : 1;
  m_bCurBaseIcons = (!m_bTavimor && (ArcBreak || Ord_Brk || SCHEMBR)) ? 1 : 0;
  ReadAllCn(*this);
  // 29. Label types of calculated values, the return type first.
  if (VOSPRA) {
    // The order matters: the supply type copies its font from the return type when that already
    // exists.
    AddCalcLabelType(false);
    if (IsHeatSystem()) AddCalcLabelType(true);
  }
  // 30.
  LoadUstTp(-1);
  StartStep(-1);
  // 31, 32.
  SetAllInfo(GetCurDB(CBS_CITY), GetCurDB(CBS_TWNCITY));
  StartStep(IDS_START_TYPES);
  m_pNameSqPl = new CNameSqPl(GetCurDB(CBS_TOWN), GetCurDB(CBS_TOWNNAMES));
  StartStep(-1);
  // 33, 34.
  RegisterMapWindowClass();
  RegisterTemplates();
  StartStep(-1);
  // 35.
  if (!CreateMainFrame()) return FALSE;
  StartStep(-1);
  // 36. Spreadsheet output asked for by the switch "xl".
  if (!m_bFlagXL && LoadYlmask()) LinkProc<PFN_Void>(m_Ylmask.m_proc, 0)();
  // 37.
  if (!m_ChangeBaseStart) {
    // During a change of database the window stays hidden until the success event is set at the
    // end, while the old copy is still on the screen.
    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    static_cast<CFrameWnd*>(m_pMainWnd)->RecalcLayout();
    m_pMainWnd->UpdateWindow();
  }
  // 38. The person's selections are forgotten when asked.
  if (IsNoSelOnStart)
    if (CDatabNet* net = GetCurDB(CBS_NET)) {
      CStringArray values;
      values.Add(CString(std::to_string(PERSON).c_str()));
      CArray<int, int> asNumber;
      asNumber.Add(1);
      if (net->isTable("parsel") >= 0) net->ExecuteBoundNet("DELETE FROM parsel WHERE PERSON=?", values, asNumber);
      if (net->isTable("actsel") >= 0) net->ExecuteBoundNet("DELETE FROM actsel WHERE PERSON=?", values, asNumber);
    }
  // 39. The first map window.
  bool opened = false;
  if (m_ObjRequest) {
    CWnd* main = m_pMainWnd;
    // The second message is sent when the first returns 0. If both do, the request is dropped and
    // the ordinary first map opens below, which is why the next test is not an else.
    if (!main->SendMessage(WM_KR_SHOWOBJECT_SCR, m_PendingScr.kind, m_PendingScr.number) &&
        !main->SendMessage(WM_KR_SHOWOBJECT_TOWN, m_PendingScr.kind, m_PendingScr.number)) {
      AfxMessageBoxFE(IDS_OBJECT_NOT_FOUND);
      m_ObjRequest = false;
    }
  }
  if (!m_ObjRequest) {
    StartStep(GetBufFileName(OldNumBuf, false).IsEmpty() ? IDS_START_NEW_MAP : IDS_START_OPEN_MAP);
    opened = OpenFirstMap(OldNumBuf);
  }
  m_ObjRequest = false;
  // 40.
  CloseStartWindow();
  // 41.
  if (opened)
    if (auto* frame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd))
      if (CMDIChildWnd* child = frame->MDIGetActive()) child->RecalcLayout();
  UpdateBlinkTimer();
  if (CStatusBar* bar = GetStatusBar()) bar->SetPaneText(5, GetCurRegName(CBS_NET));
  RestoreStatusText(true);
  // 42.
  while (m_WizardStep != -2) m_WizardStep = RunWizard(-1);
  // 43.
  if (m_ChangeBaseStart) {
    // Signalled this late because the old copy closes itself as soon as it sees the event.
    if (HANDLE ok = OpenEvent(EVENT_MODIFY_STATE, FALSE, "Krenolt_ChangeBase_Event_Success")) {
      SetEvent(ok);
      m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
      static_cast<CFrameWnd*>(m_pMainWnd)->RecalcLayout();
      CloseHandle(ok);
    }
  }
  return TRUE;
}

int CKrenoltApp::ExitInstance() {
  ClearImportedObjects();
  // A start refused before the databases opened has no caches to free and no settings worth
  // saving.
  if (m_BasesOpen) {
    DelAllInfo();
    DeletePrimitivArrays();
    FreeCnDraw();
    m_pCalcLabel[0] = m_pCalcLabel[1] = nullptr;  // went with the cache
    FreeLevel();
    SaveSettings();
  }
  delete m_pNameSqPl;
  m_pNameSqPl = nullptr;
  CloseDynRecordsets();
  CloseStartWindow();
  delete[] m_PageSets;
  m_PageSets = nullptr;
  // Closed after the caches, m_pNameSqPl and the recordsets, which were made from these databases.
  if (m_BasesOpen) DoneCurBases();
  m_BasesOpen = 0;
  // 4.
  SaveUstTp();
  FreeUstTp();
  ClearMarkedList();
  ReleaseLockFile();
  // The templates go with the program's run, before the process-wide clean-up.
  for (CDocTemplate** t : {&m_pMapTemplate, &m_pSheetIndexTemplate}) {
    if (!*t) continue;
    auto& list = AfxGetDocManager()->m_templateList;
    // Taken off the manager's list before the delete, or the list would keep a pointer to a freed
    // template.
    list.erase(std::remove(list.begin(), list.end(), *t), list.end());
    delete *t;
    *t = nullptr;
  }
  FreeMainMenus();
  ReleaseRaster();
  if (!m_bFlagXL && LoadYlmask()) LinkProc<PFN_Void>(m_Ylmask.m_proc, 1)();
  int code = CWinApp::ExitInstance();
  if (m_StartRefused && code == 0) code = 1;
  // The name exists while a copy holds it from ChangeCurBase. If this copy fails to start, the
  // event ends that copy's wait and it goes on with its own region.
  if (HANDLE error = OpenEvent(EVENT_MODIFY_STATE, FALSE, "Krenolt_ChangeBase_Event_Error")) SetEvent(error);
  return code;
}

void CKrenoltApp::CloseStartWindow() {
  // Called at the end of StartUp and again from ExitInstance; deleting the null pointer the second
  // time does nothing.
  delete m_pStartDlg;
  m_pStartDlg = nullptr;
  m_pStartWnd = 0;
}

BOOL CKrenoltApp::OnIdle(LONG lCount) { return CWinApp::OnIdle(lCount); }
