// The viewer's entry points, its state shared by all scheme windows, its trace and its start: the
// language library (Trosk.<language>) whose menus, dialogs and strings the windows use.
#include <algorithm>
#include <cstdio>

#include "jentrup/Options.h"
#include "ostevan/PrimitivArray.h"
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "semvolt/CurBases.h"
#include "system/Module.h"
#include "system/Profile.h"
#include "tolvar/StringRc.h"
#include "trosk/AsuTp.h"
#include "trosk/Resource.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"

namespace trosk {

namespace {

AFX_EXTENSION_MODULE& TroskModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

struct TroskStartup {
  HINSTANCE instance = nullptr;
  BOOL loaded = FALSE;
  TroskStartup() {
    instance = GetModuleHandle("Trosk");
    if (!AfxInitExtensionModule(TroskModule(), instance)) return;
    new CDynLinkLibrary(TroskModule());
    loaded = AfxLoadLanguageLibrary("Trosk") != nullptr;
  }
  ~TroskStartup() { AfxTermExtensionModule(TroskModule(), FALSE); }
};

TroskStartup& Startup() {
  static TroskStartup startup;
  return startup;
}

}  // namespace

// The library starts (its module, its language library) at its first use, never while it is being
// loaded: a load by name holds the loader's lock, which the start needs.
TroskState& State() {
  Startup();
  static TroskState state;
  return state;
}

CPrimitivArray& PrimitivArray() {
  static CPrimitivArray catalogue;
  return catalogue;
}

int GetSystem() {
  int system = 4;
  GetKeyValue(-1, "GENGEN", "system", 4, system);
  return system;
}

void RefreshBases() {
  TroskState& s = State();
  s.city = GetCurDB(CBS_CITY);
  s.net = GetCurDB(CBS_NET);
  s.meta = GetCurDB(CBS_META);
  s.main = GetCurDB(CBS_MAIN);
  s.town = GetCurDB(CBS_TOWN);
  s.scr = GetCurDB(CBS_SCR);
}

}  // namespace trosk

using namespace trosk;

namespace {
// The framework's message: the document could not be created.
constexpr UINT kFailedToCreateDoc = 61700;

// The scheme windows' template, created once and owned by the application: made again only when
// the application that owned it has gone with its templates.
void EnsureTemplate() {
  TroskState& s = State();
  auto& list = AfxGetDocManager()->m_templateList;
  if (s.tmpl && std::find(list.begin(), list.end(), s.tmpl) != list.end()) return;
  s.tmpl = new CMultiDocTemplate(IDR_TROSK, RUNTIME_CLASS(CTroskDoc), RUNTIME_CLASS(ChildTrosk),
                                 RUNTIME_CLASS(CTrosk));
  s.templateCreated = true;
  AfxGetDocManager()->AddDocTemplate(s.tmpl);
}
}  // namespace

bool InitTrosk() {
  // Without its language library (the message named it) the library is unusable.
  if (!Startup().loaded) return false;
  RefreshBases();
  TroskState& s = State();
  s.asuTp = 0;
  if (!s.templateCreated) {
    DebugRavlet("PrimitivArray.CreateFromEquip ");
    PrimitivArray().CreateFromEquip(s.city, s.meta);
    // Process-control values: set up once, when the base's settings ask for them.
    int asutp = 0;
    GetKeyValue(-1, "GENGEN", "ASUTP", 0, asutp);
    if (asutp != 0) InitAsuTp();
  }
  EnsureTemplate();
  return true;
}

bool ShowTrosk(long numnode, BYTE sxem, int vidobj, CString name, BYTE flag, int numorder) {
  TroskState& s = State();
  if (!Startup().loaded || !s.templateCreated) return false;
  EnsureTemplate();
  if (vidobj != 35) numorder = 0;
  // A window that shows the scheme already is brought to the front.
  bool found = false;
  for (POSITION pos = s.tmpl->GetFirstDocPosition(); pos;) {
    auto* doc = dynamic_cast<CTroskDoc*>(s.tmpl->GetNextDoc(pos));
    if (!doc || doc->m_nNumNode != numnode || doc->m_nSxem != sxem || doc->m_bSwitching != flag ||
        doc->m_nNumOrder != numorder)
      continue;
    POSITION v = doc->GetFirstViewPosition();
    CView* view = v ? doc->GetNextView(v) : nullptr;
    auto* frame = view ? dynamic_cast<ChildTrosk*>(view->GetParentFrame()) : nullptr;
    if (!frame) continue;
    frame->m_nCascadeX = frame->m_nCascadeY = 20;
    s.tmpl->InitialUpdateFrame(frame, doc, TRUE);
    frame->MDIActivate();
    found = true;
  }
  if (found) return true;
  auto* doc = dynamic_cast<CTroskDoc*>(s.tmpl->CreateNewDocument());
  if (!doc) {
    DebugRavlet("CDocTemplate::CreateNewDocument returned NULL.");
    AfxMessageBox(kFailedToCreateDoc);
    return false;
  }
  doc->m_nNumNode = numnode;
  doc->m_nSxem = sxem;
  doc->m_nVidObj = vidobj;
  doc->m_nNumOrder = numorder;
  // The scheme's sheet row gives its size; a table that cannot be read opens nothing.
  if (doc->ReadSheet() < 0) {
    s.tmpl->RemoveDocument(doc);
    delete doc;
    return false;
  }
  doc->m_strName = name;
  doc->m_bSwitching = flag;
  s.switching = flag;
  // A scheme for switching binds the switching library first (and opens without it).
  if (flag) doc->InitSwitch();
  const BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;
  s.className.Format("NUMNODE%ld;TROSK%d;VIDOBJ%d", numnode, sxem, vidobj);
  WNDCLASS wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.hInstance = Startup().instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = s.className.GetString();
  if (!AfxRegisterClass(&wc)) {
    s.tmpl->RemoveDocument(doc);
    delete doc;
    return false;
  }
  auto* frame = dynamic_cast<ChildTrosk*>(s.tmpl->CreateNewFrame(doc, nullptr));
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    AfxMessageBox(kFailedToCreateDoc);
    s.tmpl->RemoveDocument(doc);
    delete doc;
    return false;
  }
  frame->m_nCascadeX = frame->m_nCascadeY = 20 + 5 * s.openWindows;
  s.tmpl->SetDefaultTitle(doc);
  if (!doc->OnNewDocument()) {
    DebugRavlet("Нет схемы ");
    frame->DestroyWindow();
    return false;
  }
  s.tmpl->InitialUpdateFrame(frame, doc, TRUE);
  ++s.openWindows;
  return true;
}

bool InitPrintFrame(long numframe, long width, long height) {
  Startup();
  RefreshBases();
  State().frameWidth = width;
  State().frameHeight = height;
  return LoadPrintFrame(numframe) == 1;
}

bool DrawPrintFrame(CDC* dc) {
  Startup();
  TroskState& s = State();
  CDrawObj* border = nullptr;
  for (CDrawObj* o : s.printFrame)
    if (o->m_nFrameCode == 25) {
      border = o;
      break;
    }
  // Without the frame's own rectangle there is no place nor scale to draw at.
  if (!border || border->m_position.Width() == 0) return true;
  const CRect r = border->m_position;
  const float scale = float(s.frameWidth) / float(std::abs(r.Width()));
  dc->SetWindowExt(1, -1);
  for (CDrawObj* o : s.printFrame)
    // The border and the unprinted rectangles (26) are not drawn; texts, lines and cells are.
    if (o->m_nFrameCode != 25 && o->m_nFrameCode != 26) o->DrawOnFrame(dc, r, scale);
  return true;
}

void PreviewTrosk(int count, int, int, int, CString* names) {
  CString text;
  for (int i = 0; names && i < count; ++i) text += names[i] + "\n";
  ::MessageBox(nullptr, text.GetString(), "DEBUG. На печать отправлены следующие схемы", MB_OK);
}

namespace {
// Whether the trace runs inside the editor (its own key and file) or in another program.
bool TraceInEditor() {
  CString app = AfxGetApp() ? CString(AfxGetApp()->m_pszAppName) : CString();
  app.Trim();
  app.MakeUpper();
  return app.IsEmpty() || app == "RAVLET";
}
}  // namespace

bool DebugRavletOn() {
  return GetPrivateProfileInt("Debug", TraceInEditor() ? "RAVLET" : "Trosk", 0, "./Ravlet.ini") == 1;
}

void DebugRavlet(CString text) {
  text += "\n\r";
  const char* file = TraceInEditor() ? "RavletDebug.txt" : "TroskDebug.txt";
  if (!DebugRavletOn()) return;
  if (FILE* f = std::fopen(file, "a+")) {
    std::fputs(text.GetString(), f);
    std::fclose(f);
  }
}
