// Start-up and entry points of the graph library. Loading the library joins it to the chain of
// extension libraries and loads its language library "Dravik." + the language of mnevo.ini; the
// map program then calls InitProfile and InitPiezom once and a drawing entry per graph.
#include <algorithm>

#include "core/MessageBox.h"
#include "db/CDBException.h"
#include "dravik/Dravik.h"
#include "dravik/Entry.h"
#include "dravik/Resource.h"
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "system/Module.h"
#include "ui/CWinApp.h"

// The map program binds the entry points through these types.
static_assert(std::is_same_v<decltype(&InitProfile), PFN_InitGraph>);
static_assert(std::is_same_v<decltype(&InitPiezom), PFN_InitGraph>);
static_assert(std::is_same_v<decltype(&DrawProfile), PFN_DrawProfile>);
static_assert(std::is_same_v<decltype(&DrawPiezom), PFN_DrawPiezom>);
static_assert(std::is_same_v<decltype(&DrawCompPiezom), PFN_DrawCompPiezom>);

namespace {

AFX_EXTENSION_MODULE& DravikModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

struct DravikStartup {
  bool loaded = false;
  DravikStartup() {
    if (AfxInitExtensionModule(DravikModule(), GetModuleHandle("Dravik")))
      new CDynLinkLibrary(DravikModule());
    loaded = AfxLoadLanguageLibrary("Dravik") != nullptr;
  }
  ~DravikStartup() { AfxTermExtensionModule(DravikModule(), FALSE); }
};

DravikStartup& Startup() {
  static DravikStartup startup;
  return startup;
}

CMultiDocTemplate*& PiezomTemplate() {
  static CMultiDocTemplate* t = nullptr;
  return t;
}

CMultiDocTemplate*& ProfileTemplate() {
  static CMultiDocTemplate* t = nullptr;
  return t;
}

// A template is the application's once added; it is made again only when the application that
// owned it has gone with its templates.
CMultiDocTemplate* EnsureTemplate(CMultiDocTemplate*& t, CRuntimeClass* doc, CRuntimeClass* frame,
                                  CRuntimeClass* view) {
  auto& list = AfxGetDocManager()->m_templateList;
  if (t && std::find(list.begin(), list.end(), t) != list.end()) return t;
  t = new CMultiDocTemplate(IDR_DRAVIK_PIEZOM, doc, frame, view);
  AfxGetDocManager()->AddDocTemplate(t);
  return t;
}

CMultiDocTemplate* EnsurePiezomTemplate() {
  return EnsureTemplate(PiezomTemplate(), RUNTIME_CLASS(CPiezomDoc), RUNTIME_CLASS(CPiezomFrame),
                        RUNTIME_CLASS(CPiezomView));
}

CMultiDocTemplate* EnsureProfileTemplate() {
  return EnsureTemplate(ProfileTemplate(), RUNTIME_CLASS(CProfileDoc), RUNTIME_CLASS(CProfileFrame),
                        RUNTIME_CLASS(CProfileView));
}

// A new graph document of tmpl with the request, the base and the path, its settings read.
template <class D>
D* NewGraph(CMultiDocTemplate* tmpl, CDatabNet* pDB, long nPath, const CString& sPathName, PIEZOMREQ* pReq) {
  auto* doc = dynamic_cast<D*>(tmpl->CreateNewDocument());
  if (!doc) return nullptr;
  doc->m_Req = *pReq;
  doc->m_pDB = pDB;
  doc->m_nPath = int(nPath);
  doc->m_sPathName = sPathName;
  doc->m_bComp = 0;
  return doc;
}

}  // namespace

CMultiDocTemplate* PiezomDocTemplate() {
  return PiezomTemplate();
}

CMultiDocTemplate* ProfileDocTemplate() {
  return ProfileTemplate();
}

void InitProfile() {
  if (Startup().loaded) EnsureProfileTemplate();
}

void InitPiezom() {
  if (Startup().loaded) EnsurePiezomTemplate();
}

int DrawProfile(CDatabNet* pDB, long nPath, CString sPathName, PIEZOMREQ* pReq) {
  if (!pReq || !Startup().loaded) return 0;
  CMultiDocTemplate* tmpl = EnsureProfileTemplate();
  CWinApp* app = AfxGetApp();
  if (app) app->BeginWaitCursor();
  auto* doc = NewGraph<CProfileDoc>(tmpl, pDB, nPath, sPathName, pReq);
  if (doc) doc->LoadSettings();
  CFrameWnd* frame = doc ? tmpl->CreateNewFrame(doc, nullptr) : nullptr;
  int loaded = -1;
  if (frame) {
    try {
      loaded = doc->LoadProfile(pDB, pReq->PERSON, int(nPath), sPathName);
    } catch (CDBException* e) {
      e->ReportError();
      e->Delete();
    }
  }
  if (loaded != 0) {
    // Nothing stays: the frame that was never shown goes with its view and the document.
    if (doc) {
      CString text;
      text.LoadString(IDS_DRAVIK_PROFILE_FAILED);
      AfxMessageBox(text, MB_ICONSTOP);
    }
    if (frame)
      frame->DestroyWindow();
    else if (doc) {
      tmpl->RemoveDocument(doc);
      delete doc;
    }
    if (app) app->EndWaitCursor();
    return 0;
  }
  if (auto* f = dynamic_cast<CPPFrame*>(frame)) f->RestoreBars(doc);
  tmpl->InitialUpdateFrame(frame, doc, TRUE);
  if (app) app->EndWaitCursor();
  return 1;
}

namespace {

// A piezometric graph of the path in a new window: of one calculation base, or compared with the
// caller's comparison base (pDBComp), which the graph reaches through a connection of its own.
int OpenPiezom(CDatabNet* pDB, CDatabNet* pDBComp, const CString& sCompName, long nPath, long nCompPath,
               const CString& sPathName, BYTE bPathFlag, PIEZOMREQ* pReq) {
  if (!pReq || !Startup().loaded) return 0;
  const bool comp = pDBComp != nullptr;
  CMultiDocTemplate* tmpl = EnsurePiezomTemplate();
  CWinApp* app = AfxGetApp();
  if (app) app->BeginWaitCursor();
  auto* doc = NewGraph<CPiezomDoc>(tmpl, pDB, nPath, sPathName, pReq);
  if (!doc) {
    if (app) app->EndWaitCursor();
    return 0;
  }
  doc->m_PathFlag = bPathFlag;
  CDatabNet* compared = pDBComp;
  if (comp) {
    doc->m_bComp = 1;
    doc->m_sCompName = sCompName;
    doc->m_nCompPath = int(nCompPath);
    doc->m_pDBComp = nullptr;
    if (doc->OpenOwnComparison(pDBComp)) compared = doc->m_pDBComp;
  }
  doc->LoadSettings();
  CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
  if (!frame) {
    tmpl->RemoveDocument(doc);
    delete doc;
    if (app) app->EndWaitCursor();
    return 0;
  }
  doc->LoadGraph(pDB, compared);
  if (auto* f = dynamic_cast<CPPFrame*>(frame)) f->RestoreBars(doc);
  tmpl->InitialUpdateFrame(frame, doc, TRUE);
  if (app) app->EndWaitCursor();
  return 1;
}

}  // namespace

int DrawPiezom(CDatabNet* pDB, long nPath, CString sPathName, BYTE bPathFlag, PIEZOMREQ* pReq) {
  return OpenPiezom(pDB, nullptr, CString(), nPath, nPath, sPathName, bPathFlag, pReq);
}

int DrawCompPiezom(CDatabNet* pDB, CDatabNet* pDBComp, CString sCompName, long nPath, long nCompPath,
                   CString sPathName, BYTE bPathFlag, PIEZOMREQ* pReq) {
  if (!pDBComp) return 0;
  return OpenPiezom(pDB, pDBComp, sCompName, nPath, nCompPath, sPathName, bPathFlag, pReq);
}
