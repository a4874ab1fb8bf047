// Start-up and entry of the pump-station mode analysis. The library starts at the first call of
// `Cwelmar`, not while the map program loads it (the loader's module registry is busy then): it
// joins the chain of extension libraries, loads its language library "Cwelmar." + the language of
// mnevo.ini and registers the graph window's template 5000 with the application. The entry lets the
// user choose the station part and opens a graph window for it.
#include "cwelmar/Cwelmar.h"

#include "core/MessageBox.h"
#include "cwelmar/Resource.h"
#include "cwelmar/Entry.h"
#include "pump/Recordsets.h"
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "semvolt/CurBases.h"
#include "system/Module.h"
#include "ui/CWinApp.h"

static_assert(std::is_same_v<decltype(&Cwelmar), PFN_Cwelmar>,
              "the map program calls Cwelmar through PFN_Cwelmar");

namespace {

AFX_EXTENSION_MODULE& CwelmarModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

CMultiDocTemplate*& Template() {
  static CMultiDocTemplate* t = nullptr;
  return t;
}

struct CwelmarStartup {
  bool loaded = false;
  CwelmarStartup() {
    if (AfxInitExtensionModule(CwelmarModule(), GetModuleHandle("Cwelmar")))
      new CDynLinkLibrary(CwelmarModule());
    PumpLoaded();  // the pump library's texts join the chain first
    if (!AfxLoadLanguageLibrary("Cwelmar")) return;
    loaded = true;
    Template() = new CMultiDocTemplate(IDR_CW_GRAPH, RUNTIME_CLASS(CGrafDoc), RUNTIME_CLASS(CGrafFrame),
                                       RUNTIME_CLASS(CGrafView));
    if (CWinApp* app = AfxGetApp()) app->AddDocTemplate(Template());
  }
  ~CwelmarStartup() { AfxTermExtensionModule(CwelmarModule(), FALSE); }
};

CwelmarStartup& Startup() {
  static CwelmarStartup startup;
  return startup;
}

// The per-base flag `key` of the current base (false when unset).
bool BaseFlag(const char* key) {
  bool value = false;
  GetKeyValue(-1, "", key, false, value);
  return value;
}

void Open(CMultiDocTemplate* tmpl, long node, int part, const CString& text, CDatabNet* db, BYTE person,
          BYTE regime, BYTE system, BYTE switchMode);

// Opens the graph window of (node, part) under `text`, with the wait cursor.
void OpenAnalysis(long node, int part, const CString& text, CDatabNet* db, BYTE person, BYTE regime,
                  BYTE system, BYTE switchMode) {
  CWinApp* app = AfxGetApp();
  if (app) app->BeginWaitCursor();
  Open(Template(), node, part, text, db, person, regime, system, switchMode);
  if (app) app->EndWaitCursor();
}

void Open(CMultiDocTemplate* tmpl, long node, int part, const CString& text, CDatabNet* db, BYTE person,
          BYTE regime, BYTE system, BYTE switchMode) {
  auto* doc = dynamic_cast<CGrafDoc*>(tmpl->CreateNewDocument());
  if (!doc) return;
  doc->m_bOptPSt = BaseFlag("OptPSt");
  doc->m_bVospra = BaseFlag("VOSPRA") ? 1 : 0;
  doc->m_bAsutp = BaseFlag("ASUTP");
  BYTE harNet = 0;
  GetKeyValue(-1, "", "HarNet", BYTE(0), harNet);
  doc->m_bHarNet = harNet != 0;
  doc->m_nSystem = system;
  doc->m_nNode = node;
  doc->m_nPart = part;
  doc->m_pDB = db;
  doc->m_nPerson = person;
  doc->m_nRegime = regime;
  doc->m_bResultFlag = switchMode;
  if (!doc->Analyse(text, true)) {
    tmpl->RemoveDocument(doc);
    delete doc;
    return;
  }
  doc->SetTitle(MakeTitle(IDR_CW_GRAPH, text));
  CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
  if (!frame) {
    tmpl->RemoveDocument(doc);
    delete doc;
    return;
  }
  if (auto* graf = dynamic_cast<CGrafFrame*>(frame)) {
    graf->m_bOptPSt = doc->m_bOptPSt;
    graf->SetStateText(doc->m_station.WorkPumps);
  }
  tmpl->InitialUpdateFrame(frame, doc);
  doc->m_fPointHin = doc->m_station.HinpCur;
  doc->m_fPointHout = doc->m_station.HoutCur;
  doc->m_fPointQ = doc->m_station.QpstCur;
  if (doc->m_bHarNet && doc->m_bShowNetChar) doc->NetThroughPoint();
}

}  // namespace

CMultiDocTemplate* GrafDocTemplate() {
  return Template();
}

CString LoadResString(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

CString MakeTitle(UINT id, const CString& text) {
  CString s = LoadResString(id);
  int lf = s.Find('\n');
  if (lf >= 0) s = s.Left(lf);
  return s + " " + text;
}

// ---------------------------------------------------------------- the part choice

BEGIN_MESSAGE_MAP(CPartChoiceDlg, CDialog)
ON_LBN_DBLCLK(IDC_CW_PARTLIST, OnDblClk)
ON_BN_CLICKED(IDC_CW_PARTOK, OnOK)
END_MESSAGE_MAP()

CPartChoiceDlg::CPartChoiceDlg(CWnd* parent) : CDialog(IDD_CW_PARTS, parent) {}

bool CPartChoiceDlg::Add(const CString& text, int part) {
  if (m_entries.size() >= 100) return false;
  m_entries.push_back({text, part});
  return true;
}

BOOL CPartChoiceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CW_PARTLIST))) {
    for (const Entry& e : m_entries) list->AddString(e.text);
    list->SetCurSel(0);
  }
  return TRUE;
}

void CPartChoiceDlg::OnOK() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CW_PARTLIST));
  int sel = list ? list->GetCurSel() : -1;
  if (sel < 0 || sel >= Count()) return;
  m_nPart = m_entries[size_t(sel)].part;
  m_strText = m_entries[size_t(sel)].text;
  EndDialog(IDOK);
}

void CPartChoiceDlg::OnDblClk() {
  OnOK();
}

// ---------------------------------------------------------------- the entry

int Cwelmar(long node, CString name, CDatabNet* db, BYTE person, BYTE regime, BYTE system, BYTE switchMode) {
  if (!Startup().loaded) return 0;
  CPartChoiceDlg dlg(AfxGetMainWnd());
  if (BaseFlag("partpst")) {
    CPartPst parts(db);
    parts.m_strFilter.Format("NumNode=%ld", node);
    try {
      if (parts.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 0;
      for (; !parts.IsEOF(); parts.MoveNext()) {
        CString text = name;
        if (!parts.NAMEPART.IsEmpty()) text += " - " + parts.NAMEPART;
        if (!dlg.Add(text, parts.NUMPART)) break;  // the list holds 100 parts
      }
      parts.Close();
    } catch (CDBException* e) {
      e->Delete();
      return 0;
    }
  }
  if (dlg.Count() > 1) {
    if (dlg.DoModal() != IDOK) return 1;
  } else if (dlg.Count() == 1) {
    dlg.m_nPart = dlg.m_entries[0].part;
    dlg.m_strText = dlg.m_entries[0].text;
  } else {
    // No parts (or no part rows): the whole station under the node's name.
    dlg.m_nPart = 0;
    dlg.m_strText = name;
  }
  OpenAnalysis(node, dlg.m_nPart, dlg.m_strText, db, person, regime, system, switchMode);
  return 1;
}
