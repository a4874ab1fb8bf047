// The editor's application object: start-up (language library, settings, command line, the
// databases of the region, the caches, the template and the main frame, the start entries) and
// shutdown.
#include <unistd.h>

#include <ctime>

#include "jentrup/DrawLineInfo.h"
#include "jentrup/Options.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/Clipboard.h"
#include "ravlet/PrimitivBar.h"
#include "ravlet/Commands.h"
#include "hesmok/Search.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "ravlet/SmallDialogs.h"
#include "semvolt/CurBases.h"
#include "system/Error.h"
#include "system/Module.h"
#include "system/Process.h"
#include "system/Profile.h"
#include "system/Registry.h"
#include "tolvar/ProfileFunc.h"
#include "trosk/Recordsets.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"
#include "ui/Menu.h"

// Start-up runs in one fixed order, because the later steps use what the earlier ones opened:
// strings, settings, start lists, command line, bases, caches, template, frame and last the
// schemes. A scheme to open is described by one index across five parallel start lists (node,
// scheme type, object kind, order number, name), and OpenScheme reads that index, either
// activating a matching document or building a new one. The recent menu and the search by name
// fill index 0 and take the same path. Shutdown checks how far the start got and closes only the
// bases that were opened.
IMPLEMENT_DYNAMIC(CRavletApp, CWinApp)

BEGIN_MESSAGE_MAP(CRavletApp, CWinApp)
ON_COMMAND_RANGE(ID_RECENT_FIRST, ID_RECENT_LAST, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_RECENT_FIRST, OnUpdateRecentFileMenu)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FRAMES, OnFrames)
ON_COMMAND(ID_SCHEME_BY_NAME, OnSchemeByName)
ON_UPDATE_COMMAND_UI(ID_FRAMES, OnUpdateFrames)
END_MESSAGE_MAP()

namespace {

// Local time as HH:MM:SS, for example 14:05:09, appended to trace lines so that the begin and end
// of a slow step can be compared.
CString Now() {
  char buf[32];
  std::time_t t = std::time(nullptr);
  std::strftime(buf, sizeof buf, "%H:%M:%S", std::localtime(&t));
  return buf;
}

// The fallback is used only when the loaded resources have no string with this number, so the
// caller always gets a text.
CString LoadText(UINT id, const char* fallback) {
  CString s;
  if (!s.LoadString(id)) s = fallback;
  return s;
}

// The shell's file types of the language libraries, written only under keys that exist.
void RegisterLanguageFileTypes(const CString& library) {
  struct Type {
    const char* ext;
    const char* name;
    // Appended to the library's path to form the DefaultIcon value: a path followed by ",3" names
    // an icon inside that file.
    const char* icon;
    const char* text;
  };
  static const Type types[] = {{".Rus", "RusFile", ",3", "Russian resource library"},
                               {".Eng", "EngFile", ",4", "English resource library"},
                               {".Lit", "LitFile", ",8", "Litovian resource library"}};
  // A root whose key cannot be opened for writing is skipped without a message; the start goes on
  // either way.
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE}) {
    HKEY classes = nullptr;
    if (RegOpenKeyEx(root, "Software\\CLASSES", 0, KEY_WRITE, &classes) != ERROR_SUCCESS) continue;
    auto set = [&](const CString& sub, const CString& value) {
      HKEY k = nullptr;
      if (RegOpenKeyEx(classes, sub, 0, KEY_WRITE, &k) != ERROR_SUCCESS) return;
      // An empty value name writes the key's default value. The length includes the closing zero,
      // which REG_SZ data must carry.
      RegSetValueEx(k, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                    DWORD(value.GetLength() + 1));
      RegCloseKey(k);
    };
    for (const Type& t : types) {
      set(t.ext, t.name);
      set(CString(t.name) + "\\DefaultIcon", library + t.icon);
      set(t.name, t.text);
    }
    RegCloseKey(classes);
  }
}

}  // namespace

// The editor announces its message loop as soon as its application exists: the map program that
// started it then waits until it is ready for input, with its start lists opened and written,
// however long the libraries and the window system take to load on a busy machine.
CRavletApp::CRavletApp() : CWinApp("Ravlet") {
  ulm::AnnounceInputQueue();
}

// CloseRecentList normally has deleted the list and set the pointer to null, so this delete
// matters only when ExitInstance did not run. The type bars belong to the application and are
// freed here.
CRavletApp::~CRavletApp() {
  delete m_pRecentSchemeList;
  for (CPrimitivBar* bar : m_listTypeBars) delete bar;
}

// Null when there is no application object or it is of another class, so callers have to check the
// result.
CRavletApp* GetRavletApp() {
  return dynamic_cast<CRavletApp*>(AfxGetApp());
}

// At least 1 even when the system reports 0, so the width can be used as a divisor.
int RavletScreenWidth() {
  return std::max(1, GetSystemMetrics(SM_CXFULLSCREEN));
}

// The five lists are parallel and must keep one common size, since an index is checked against
// m_pNumNode alone and then used in all of them. The capacity is the room available; the four
// counters, reset here, tell how many entries are filled.
void CRavletApp::AllocateStartLists(int capacity) {
  m_nMaxOpenTrosk = capacity;
  m_pNumOrder.assign(size_t(capacity), 0);
  m_pNumNode.assign(size_t(capacity), 0);
  m_pSxem.assign(size_t(capacity), 0);
  m_pVidObj.assign(size_t(capacity), 0);
  m_pObjName.assign(size_t(capacity), CString());
  m_nCntOrder = m_nCntNode = m_nCntSxem = m_nCntVidObj = 0;
}

// With the lists empty, every index fails the size check in OpenScheme and AddToRecentFileList, so
// nothing can be opened or recorded afterwards.
void CRavletApp::FreeStartLists() {
  m_pNumOrder.clear();
  m_pNumNode.clear();
  m_pSxem.clear();
  m_pVidObj.clear();
  m_pObjName.clear();
}

// Idle time first comes when the message queue has been emptied, which is when the signal is
// given. The flag keeps it to a single signal, as OnIdle runs again and again.
BOOL CRavletApp::OnIdle(LONG lCount) {
  if (!m_bIdleSignalled) {
    m_bIdleSignalled = true;
    ulm::SignalInputIdle();
  }
  return CWinApp::OnIdle(lCount);
}

// Returning FALSE leads to ExitInstance, which reads m_bBasesOpen and m_bStarted to learn how far
// the start got. Each flag must therefore be set right after the step it stands for.
BOOL CRavletApp::InitInstance() {
  // The private clipboard format is known before the first window.
  RavletClipboardFormat();
  m_pszHelpFilePath = "Ravlet.chm";
  // Loaded before the first LoadText, because the texts below, even the name of the settings
  // section, come from the language resources.
  HINSTANCE language = LoadResDll("Ravlet");
  if (!language) return FALSE;
  {
    char cwd[1001] = {};
    if (!getcwd(cwd, sizeof cwd - 1)) cwd[0] = 0;
    // The settings file is the one in the directory the program was started from. The path is kept
    // whole, so a later change of directory does not move it.
    m_strIniPath = CString(cwd) + "/Ravlet.ini";
  }
  // The section name is itself a resource string, so a translation that changes it also changes
  // where the global settings are looked up.
  const CString global = LoadText(IDS_GLOBAL_SECTION, "Глобальные настройки");
  int capacity = int(GetPrivateProfileInt(global, "MaxOpenTrosk", 100, m_strIniPath));
  // A value out of range falls back to 100 and not to the nearest limit: both 0 and 5000 give 100.
  // The lists get their size here, before the command line is parsed.
  if (capacity < 1 || capacity > 1000) capacity = 100;
  AllocateStartLists(capacity);
  CWaitCursor wait;
  // Set before the command line is parsed, so that the command line can still turn the start-up
  // window off.
  m_bShowStart = TRUE;
  // The title (57344) is the main frame's; the application keeps the program's name, by which the
  // schemes library's trace knows it runs in the editor (RavletDebug.txt, key RAVLET).
  m_strTitle = LoadText(IDS_RAVLET_TITLE, "Граф. Редактор");
  m_strAppName = "Ravlet";
  m_pszAppName = m_strAppName;
  m_pszRegistryKey = "Kestralun";
  {
    char self[4096] = {};
    CString library;
    if (GetModuleFileName(language, self, sizeof self)) library = self;
    RegisterLanguageFileTypes(library);
  }
  DebugRavlet("Вычитывание настроек из Ravlet.ini");
  DebugRavlet("Чтение параметров командной строки");
  CRavletCommandLineInfo info(*this);
  ParseRavletCommandLine(info);
  // The start-up window, while the program starts ("/s": none; its steps then do nothing).
  CStartProgressDlg progress;
  progress.m_nShow = m_bShowStart;
  if (m_bShowStart && progress.Create()) progress.ShowWindow(SW_SHOW);
  progress.Step(13);
  progress.Step(17);
  progress.Step(1);
  DebugRavlet("InitPath2 begin " + Now());
  // The settings read next come from the bases, so nothing below can move above this call. The
  // flag follows at once: any later failure then still has the bases closed in ExitInstance.
  if (InitCurBases() != 1) return FALSE;
  m_bBasesOpen = true;
  // Three of these settings steer the rest of this method: GEDINSTR takes part in the choice of
  // the template, ASUTP decides whether the extra tables load, and SYSTEM together with VOSPRA
  // decides where the regime comes from.
  GetKeyValue(-1, "GENGEN", "GEDINSTR", 0, m_nGedInstr);
  GetKeyValue(-1, "GENGEN", "MODECOND", 1, m_nModeCond);
  GetKeyValue(-1, "GENGEN", "VOSPRA", 0, m_nVospra);
  GetKeyValue(-1, "GENGEN", "USE", 0, m_nUse);
  GetKeyValue(-1, "GENGEN", "SYSTEM", 4, m_nSystem);
  GetKeyValue(-1, "GENGEN", "ASUTP", 0, m_nAsuTp);
  CheckSettingsVersion();
  LoadSettings();
  DebugRavlet("UniPath -> InitGen() == TRUE");
  {
    // The first nine characters are dropped and the rest is kept up to the first underscore:
    // "C:/bases/Town_1" gives "Town". Without an underscore the whole rest is the prefix.
    CString path = GetPath(6);
    path = path.Mid(9);
    const int cut = path.Find('_');
    m_strRegionPrefix = cut >= 0 ? path.Left(cut) : path;
  }
  m_nNumRecent = int(GetPrivateProfileInt(global, "NumRecent", 4, m_strIniPath));
  // Values outside 4 to 20 become 4, so 25 gives 4 and not 20.
  if (m_nNumRecent < 4 || m_nNumRecent > 20) m_nNumRecent = 4;
  DebugRavlet("Чтение информации о последних схемах ");
  progress.Step(2);
  DebugRavlet("Открытие баз ");
  for (int step = 3; step <= 8; ++step) progress.Step(step);
  CDatabNet* city = GetCurDB(3);
  // An older base keeps its drawing lines in DRAWLINE alone: they are converted into the line types
  // and their uses once, before the caches read them (the result does not matter here).
  DrawLine2TpDrawLine(city);
  DebugRavlet("Jentrup SetAllInfo");
  SetAllInfo(city, city);
  if (m_nAsuTp != 0) {
    if (::IsWindow(progress.m_progress.GetSafeHwnd())) progress.m_progress.SetRange(0, 18);
    progress.Step(9);
    DebugRavlet("InitAsuTables");
    // A failed load does not stop the program; the list is emptied so that no half-read types
    // remain in use.
    if (!InitAsuTables()) m_listAsuTypes.clear();
    progress.Step(18);
  }
  progress.Step(10);
  progress.Step(11);
  DebugRavlet("InitTypeCaches");
  InitTypeCaches();
  progress.Step(12);
  m_nRegime = 1;
  // The regime stays 1 unless SYSTEM is 1 and VOSPRA is set; only then is it read from base 4.
  if (m_nSystem == 1 && m_nVospra != 0) m_nRegime = GetRegime(GetCurDB(4));
  progress.Step(14);
  progress.Step(15);
  DebugRavlet("PrimitivArray.CreateFromEquip ");
  trosk::PrimitivArray().CreateFromEquip(city, GetCurDB(0));
  // The structure resources are taken only when GEDINSTR is set, base 4 is open and it has the
  // table EdgeGed; isTable gives a negative number for a missing table. The base is tested for
  // null before it is asked.
  const bool edges = m_nGedInstr != 0 && GetCurDB(4) && GetCurDB(4)->isTable("EdgeGed") >= 0;
  m_pTemplate = new CMultiDocTemplate(edges ? IDR_RAVLET_STRUCT : IDR_RAVLET_TYPE, RUNTIME_CLASS(CTroskDoc),
                                      RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CTrosk));
  AddDocTemplate(m_pTemplate);
  progress.Step(16);
  DebugRavlet("Load MainFrame " + Now());
  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    delete frame;
    return FALSE;
  }
  // UpdateRecentMenus below finds the frame's menu through m_pMainWnd, so the pointer must be set
  // before that call.
  m_pMainWnd = frame;
  frame->DragAcceptFiles();
  frame->m_bAutoMenuEnable = FALSE;
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  UpdateRecentMenus();
  frame->UpdateWindow();
  if (::IsWindow(progress.GetSafeHwnd())) progress.DestroyWindow();
  // An overflow of the command line skips the opening altogether. OpenStartEntries returns false
  // only for lists of unequal length; a scheme that fails to open does not end the program here.
  if (info.m_bOverflow || !OpenStartEntries()) {
    AfxMessageBox(IDS_BAD_COMMAND_LINE, MB_OK);
    return FALSE;
  }
  m_bStarted = true;
  return TRUE;
}

bool CRavletApp::OpenStartEntries() {
  // Each entry needs a value in all four lists. Two nodes with only one scheme type, for instance,
  // refuse the whole command line before anything is opened.
  if (m_nCntNode != m_nCntSxem || m_nCntNode != m_nCntVidObj || m_nCntNode != m_nCntOrder) return false;
  m_nToOpen = m_nCntNode;
  m_nCntNode = m_nCntSxem = m_nCntVidObj = m_nCntOrder = 0;
  for (int i = 0; i < m_nToOpen; ++i) {
    // An entry without a scheme type is dropped by clearing its node, which the test two lines
    // below then skips.
    if (m_pSxem[size_t(i)] == 0) m_pNumNode[size_t(i)] = 0;
    // The order number counts only for kind 35. Clearing it for other kinds lets OpenScheme
    // recognise the same scheme later, as the number is part of the comparison.
    if (m_pVidObj[size_t(i)] != 35) m_pNumOrder[size_t(i)] = 0;
    if (m_pNumNode[size_t(i)] == 0) continue;
    CString name = GetObjectName(m_pNumNode[size_t(i)], m_pVidObj[size_t(i)], m_pNumOrder[size_t(i)]);
    // The character stands for a blank in names: with "@", "Main@street" becomes "Main street". A
    // setting that is empty or longer than one character leaves names alone.
    m_strBlankReplace = GetPPString("./mnevo.ini", "MARNSHORT", "BLANKREPLACE", "@");
    if (m_strBlankReplace.GetLength() == 1) ReplaceAll(name, m_strBlankReplace, " ");
    m_pObjName[size_t(i)] = name;
    DebugRavlet("Открытие схемы");
    const CString recent = RecentText(m_pSxem[size_t(i)] & 0xFF, name);
    OpenScheme(i);
    // Trimmed only after the opening: the document has received the name as it was read, while the
    // recent list takes the trimmed one from this slot.
    m_pObjName[size_t(i)].Trim();
    AddToRecentFileList(recent, i);
  }
  m_nToOpen = 0;
  return true;
}

// The order matters: the caches and settings are dealt with while the bases are still open, and
// DoneCurBases comes last. The recent list is written in any case, if it was ever created.
int CRavletApp::ExitInstance() {
  DebugRavlet("CRavletApp::ExitInstance Begin " + Now());
  FreeStartLists();
  CloseRecentList();
  if (m_bBasesOpen) {
    DoneAsuAndCaches();
    SaveSettings();
    DebugRavlet("Jentrup DelAllInfo Begin " + Now());
    DelAllInfo();
    DebugRavlet("Jentrup DelAllInfo End " + Now());
    DebugRavlet("Semvolt DoneCurBases Begin " + Now());
    DoneCurBases();
    DebugRavlet("Semvolt DoneCurBases End " + Now());
    m_bBasesOpen = false;
  }
  DebugRavlet("CRavletApp::ExitInstance End " + Now());
  const int code = CWinApp::ExitInstance();
  // A start that broke off gives exit code 1, whatever the base class returns.
  return m_bStarted ? code : 1;
}

// The path is ignored. Callers put the scheme into index 0 of the start lists first, as
// OnOpenRecentFile does.
CDocument* CRavletApp::OpenDocumentFile(LPCTSTR) {
  return OpenScheme(0);
}

// Returns the document for start entry i, or null when there is no template, the index is out of
// range or the creation fails. A scheme that is already open counts as success and its document is
// returned.
CTroskDoc* CRavletApp::OpenScheme(int i) {
  const size_t k = size_t(i);
  if (!m_pTemplate || k >= m_pNumNode.size()) return nullptr;
  // Kind 36 always uses scheme type 37, whatever the list holds. The comparison and the new
  // document both use this adjusted value.
  const BYTE sxem = m_pVidObj[k] == 36 ? 37 : BYTE(m_pSxem[k]);
  // Node, scheme type, kind and order number together identify a scheme; the name is not compared.
  // On a match the user is told and the existing window comes to the front.
  for (POSITION pos = m_pTemplate->GetFirstDocPosition(); pos;) {
    auto* doc = dynamic_cast<CTroskDoc*>(m_pTemplate->GetNextDoc(pos));
    if (!doc || doc->m_nNumNode != m_pNumNode[k] || doc->m_nSxem != sxem || doc->m_nVidObj != m_pVidObj[k] ||
        doc->m_nNumOrder != m_pNumOrder[k])
      continue;
    CString text = GetNameTrosk(doc->m_nSxem);
    CString loaded;
    if (!loaded.LoadString(IDS_ALREADY_LOADED)) loaded = " загружена.";
    text += loaded;
    DebugRavlet(text);
    AfxMessageBox(text, MB_ICONINFORMATION);
    POSITION v = doc->GetFirstViewPosition();
    if (CView* view = v ? doc->GetNextView(v) : nullptr)
      if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) child->MDIActivate();
    return doc;
  }
  auto* doc = dynamic_cast<CTroskDoc*>(m_pTemplate->CreateNewDocument());
  if (!doc) {
    AfxMessageBox(61700, MB_ICONSTOP);
    return nullptr;
  }
  // A document with automatic deletion on would delete itself when a failed frame takes its view
  // down, and the delete below would then free it twice. The flag is restored once the frame
  // exists or has failed.
  const BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;
  CFrameWnd* frame = m_pTemplate->CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    AfxMessageBox(61700, MB_ICONSTOP);
    m_pTemplate->RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  // The identity is filled in before SetDefaultTitle and OnNewDocument, so both work on a document
  // that already knows its object.
  doc->m_nNumNode = m_pNumNode[k];
  doc->m_nVidObj = m_pVidObj[k];
  doc->m_nNumOrder = m_pNumOrder[k];
  doc->m_strObjName = m_pObjName[k];
  doc->m_nSxem = sxem;
  m_pTemplate->SetDefaultTitle(doc);
  if (doc->m_nVidObj == 36) doc->m_bFrameScheme = TRUE;
  // Only the frame is destroyed here: with automatic deletion restored, the document goes together
  // with its last view.
  if (!doc->OnNewDocument()) {
    frame->DestroyWindow();
    return nullptr;
  }
  m_pTemplate->InitialUpdateFrame(frame, doc, TRUE);
  return doc;
}

// Kind 3 is looked up as a node, kind 0 as a branch, and any other kind as a consumer by node and
// order number. The result is empty when the base is not open, no record fits or the reading
// throws.
CString CRavletApp::GetObjectName(long number, int kind, int order) {
  CDatabNet* net = GetCurDB(4);
  if (!net) return "";
  CString name;
  try {
    if (kind == 3) {
      CNode node(net);
      node.m_strFilter.Format("NUMNODE=%ld", number);
      if (sOpen(&node, 1) == 1) {
        if (!node.IsEOF()) name = node.m_NAMENODE;
        node.Close();
      }
    } else if (kind == 0) {
      CBranch branch(net);
      branch.m_strFilter.Format("NBRANCH=%ld", number);
      if (sOpen(&branch, 1) == 1) {
        if (!branch.IsEOF()) {
          // The fields are copied out and the record set closed before the two end nodes are
          // looked up. Those calls use kind 3, so the recursion goes one level deep. Ends "A" and
          // "B" with NPARAL 2 give "A -- B  2".
          const long a = branch.m_NUMNODE, b = branch.m_ANUMNODE;
          CString paral;
          paral.Format("  %ld", long(branch.m_NPARAL));
          branch.Close();
          const CString first = GetObjectName(a, 3, 0), second = GetObjectName(b, 3, 0);
          name = first + " -- " + second + paral;
          // A side effect of naming a branch: both end names and the parallel number stay in the
          // SEARCH section of the settings file.
          WritePrivateProfileString("SEARCH", "name1", first, m_strIniPath);
          WritePrivateProfileString("SEARCH", "name2", second, m_strIniPath);
          WritePrivateProfileString("SEARCH", "nparal", paral, m_strIniPath);
        } else {
          branch.Close();
        }
      }
    } else {
      CCons cons(net);
      cons.m_strFilter.Format("NUMNODE=%ld AND NUMORDER=%ld", number, long(order));
      if (sOpen(&cons, 1) == 1) {
        if (!cons.IsEOF()) name.Format("%s.%s", cons.m_CODCONS.GetString(), cons.m_NAMCONS.GetString());
        cons.Close();
      }
    }
  } catch (...) {
    return "";
  }
  return name;
}

// Empty when the type cache is absent or does not know the type. GetInfo comes first, and the name
// is then read from the cache object.
CString CRavletApp::GetNameTrosk(int sxem) {
  CString name;
  if (m_pTypeTrosk && m_pTypeTrosk->GetInfo(BYTE(sxem))) name = m_pTypeTrosk->m_NAMSCHEM;
  name.Trim();
  DebugRavlet("GetNameTrosk " + name);
  return name;
}

// The blank is added only when both parts have text, so a missing part leaves no stray space.
CString CRavletApp::RecentText(int sxem, const CString& name) {
  CString text = GetNameTrosk(sxem);
  CString object = name;
  object.Trim();
  if (!text.IsEmpty() && !object.IsEmpty()) text += " ";
  return text + object;
}

void CRavletApp::ReplaceAll(CString& text, const CString& what, const CString& with) {
  if (what.IsEmpty()) return;
  text.Replace(what, with);
}

// Created on first use, because the key format needs the current base's number: for base 3 it is
// "Схема_3_%d", the doubled percent sign leaving a %d for the entry. Each base number thus has its
// own entries in one settings file.
CRecentSchemeList* CRavletApp::RecentList() {
  if (!m_pRecentSchemeList) {
    CString format;
    format.Format("Схема_%d_%%d", GetCurBaseNum());
    m_pRecentSchemeList =
        new CRecentSchemeList(0, "Последние схемы", format, RecentListSize(m_nNumRecent), 30);
    m_pRecentSchemeList->m_strProfile = m_strIniPath;
    m_pRecentSchemeList->ReadList();
  }
  return m_pRecentSchemeList;
}

void CRavletApp::CloseRecentList() {
  if (!m_pRecentSchemeList) return;
  m_pRecentSchemeList->WriteList();
  delete m_pRecentSchemeList;
  // The null keeps the destructor from deleting the list again and lets RecentList build a new one
  // if asked.
  m_pRecentSchemeList = nullptr;
}

void CRavletApp::AddToRecentFileList(const CString& text, int index) {
  const size_t k = size_t(index);
  if (k >= m_pNumNode.size() || text.IsEmpty()) return;
  CRecentSchemeList* list = RecentList();
  list->AddScheme(text, m_pNumNode[k], m_pObjName[k], BYTE(m_pSxem[k]), m_pVidObj[k], m_pNumOrder[k]);
  // Written at once, so the saved list is up to date even if the program ends without
  // ExitInstance.
  list->WriteList();
  UpdateRecentMenus();
}

// Each open document may have a menu of its own beside the frame's default one, so all of them are
// brought up to date, not just the visible one.
void CRavletApp::UpdateRecentMenus() {
  std::vector<HMENU> bars;
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (frame && frame->m_hMenuDefault) bars.push_back(frame->m_hMenuDefault);
  if (m_pTemplate)
    for (POSITION pos = m_pTemplate->GetFirstDocPosition(); pos;)
      if (auto* doc = dynamic_cast<CTroskDoc*>(m_pTemplate->GetNextDoc(pos)); doc && doc->m_hMenu)
        bars.push_back(doc->m_hMenu);
  for (HMENU bar : bars) {
    CMenu* menu = CMenu::FromHandle(::GetSubMenu(bar, 0));
    if (!menu) continue;
    // The list draws itself in place of its first item, as when the menu opens.
    for (int pos = 0; pos < int(menu->GetMenuItemCount()); ++pos) {
      const UINT id = menu->GetMenuItemID(pos);
      // Popups and other items have numbers outside the range and are passed over; the first
      // recent item found is where the list is drawn.
      if (id < ID_RECENT_FIRST || id > ID_RECENT_LAST) continue;
      CMenuCmdUI state;
      state.m_pMenu = menu;
      state.m_nIndex = UINT(pos);
      state.m_nIndexMax = menu->GetMenuItemCount();
      state.m_nID = id;
      OnUpdateRecentFileMenu(&state);
      // One update writes the whole list and may change the number of items, so the loop must not
      // go on over the old positions.
      break;
    }
  }
  if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->DrawMenuBar();
}

void CRavletApp::OnUpdateRecentFileMenu(CCmdUI* cmd) {
  RecentList()->UpdateMenu(cmd);
}

// The menu number gives the list index, ID_RECENT_FIRST being entry 0. Numbers past the list and
// empty entries do nothing.
void CRavletApp::OnOpenRecentFile(UINT id) {
  const int i = int(id) - ID_RECENT_FIRST;
  CRecentSchemeList* list = RecentList();
  if (i < 0 || i >= list->GetSize() || m_pNumNode.empty() || (*list)[i].IsEmpty()) return;
  // All values are copied into index 0 before the opening, since OpenDocumentFile reads them only
  // from there and the entry may be moved or removed afterwards.
  m_pNumNode[0] = list->m_numNode[size_t(i)];
  m_pSxem[0] = list->m_typeTrosk[size_t(i)];
  m_pVidObj[0] = list->m_vidObj[size_t(i)];
  m_pNumOrder[0] = list->m_numOrder[size_t(i)];
  m_pObjName[0] = list->m_nameNode[size_t(i)];
  // A scheme that no longer opens leaves the list; one that opens comes first.
  if (OpenDocumentFile((*list)[i]))
    list->MoveToTop(i);
  else
    list->Remove(i);
  list->WriteList();
  UpdateRecentMenus();
}

void CRavletApp::OnAppAbout() {
  CAboutDlg about;
  about.DoModal();
}

void CRavletApp::OnSchemeByName() {
  if (m_pNumNode.empty()) return;
  m_pNumOrder[0] = 0;
  // Reset before the search, so that a 0 read back afterwards means no type was chosen and not a
  // value left from an earlier search.
  WritePrivateProfileString("SEARCH", "TypTrosk", "0", m_strIniPath);
  // The search works on local copies; when it returns 0, the kind, node and name in index 0 stay
  // as they were.
  BYTE kind = m_pVidObj[0];
  long number = m_pNumNode[0];
  CString name = m_pObjName[0];
  int count = 0;
  if (ParamSearch(m_strIniPath, "GLOBAL", "11", &kind, &number, &name, &count, 1) == 0) return;
  m_pSxem[0] = int(GetPrivateProfileInt("SEARCH", "TypTrosk", 0, m_strIniPath));
  m_pNumOrder[0] = int(GetPrivateProfileInt("SEARCH", "NUMORDER", 0, m_strIniPath));
  if (m_pSxem[0] == 0) {
    AfxMessageBox(IDS_SEARCH_NO_TYPE, MB_ICONINFORMATION);
    return;
  }
  m_pVidObj[0] = kind;
  m_pNumNode[0] = int(number);
  m_pObjName[0] = GetSearchBranchName(kind, number, name);
  // The text uses the document's own scheme type, which OpenScheme may have changed for kind 36.
  // Only a scheme that opened enters the recent list.
  if (CTroskDoc* doc = OpenScheme(0)) AddToRecentFileList(RecentText(doc->m_nSxem, m_pObjName[0]), 0);
}

// A branch (kind 0) is named afresh from the base, and kind 35 is put together from the keys the
// search left in the settings file. Other kinds keep the found name, with commas turned into
// blanks and the ends trimmed.
CString CRavletApp::GetSearchBranchName(BYTE kind, long number, const CString& found) {
  auto key = [this](const char* k) {
    char buf[256] = "";
    GetPrivateProfileString("SEARCH", k, "", buf, sizeof buf, m_strIniPath);
    return CString(buf);
  };
  CString name = found;
  if (kind == 0) name = GetObjectName(number, 0, 0);
  name.Replace(",", " ");
  name.Trim();
  if (kind == 35) name = key("NAMENODE") + " " + key("CODCONS") + " " + key("NAMCONS");
  return name;
}
