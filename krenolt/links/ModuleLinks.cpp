// The gateways of the libraries the map program binds by name at run time. Each library is tried
// once per run: it is loaded from an absolute folder (the program's, then the one of the system's
// own libraries), its procedures are looked up in a fixed order, and a failure is reported once with
// the library's message and the code of the last missing procedure (1: the library itself). Later
// requests answer from memory without a word. Nothing bound here is ever released.
#include "krenolt/ModuleLinks.h"

#include <unistd.h>

#include "core/Path.h"
#include "krenolt/ImportParams.h"
#include "krenolt/KrenoltApp.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"
#include "system/Module.h"
#include "tolvar/ProgressDlg.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"
#include "../res/links.h"

namespace {

const FASQALL& Settings() { return LinkSettings(); }

CString WithSlash(CString folder) {
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += '/';
  return folder;
}

CString RealFolder(const CString& folder) {
  char buf[4096];
  return realpath(folder.GetString(), buf) ? WithSlash(CString(buf)) : WithSlash(folder);
}

// Whether a loaded module's file lies directly in one of the binding folders.
bool InLinkFolder(HINSTANCE h) {
  char buf[4096];
  DWORD n = GetModuleFileName(h, buf, sizeof buf);
  if (!n) return false;
  CString file = RealFolder(CString(buf, int(n)));
  file = file.Left(file.GetLength() - 1);  // RealFolder added a slash
  int slash = file.ReverseFind('/');
  CString dir = file.Left(slash + 1);
  for (const CString& f : GetModuleLinkFolders())
    if (RealFolder(f) == dir) return true;
  return false;
}

// The library from the binding folders; with `mapped`, first a module of that name already in the
// process (a library the program links), when it came from one of those folders.
HINSTANCE LoadLinkLibrary(const char* file, bool mapped) {
  if (mapped) {
    HINSTANCE h = GetModuleHandle(file);
    if (h && InLinkFolder(h)) return h;
  }
  for (const CString& folder : GetModuleLinkFolders())
    if (HINSTANCE h = LoadLibrary((WithSlash(folder) + file).GetString())) return h;
  return nullptr;
}

struct LINKSPEC {
  const char* file;
  UINT message;
  bool mapped;       // take a module already in the process first
  const char* const* names;
  const int* codes;
  int count;
  int first = 0;     // first slot of the procedures (Trosk's print-frame part)
  bool quiet = false;  // a failure is not announced (a command's state binds the library)
};

bool AllBound(HINSTANCE h, void* const* procs, const LINKSPEC& spec) {
  if (!h) return false;
  for (int i = 0; i < spec.count; ++i)
    if (!procs[spec.first + i]) return false;
  return true;
}

// Steps 1 to 4 of every gateway: true when the library and all its procedures are bound and the
// initial calls, if any, are to be made now (`fresh`).
bool Bind(HINSTANCE& h, bool& tried, void** procs, const LINKSPEC& spec, bool* fresh = nullptr) {
  if (fresh) *fresh = false;
  if (tried) return AllBound(h, procs, spec);
  tried = true;
  if (!h) h = LoadLinkLibrary(spec.file, spec.mapped);
  int code = 0;
  if (!h) {
    code = 1;
  } else {
    for (int i = 0; i < spec.count; ++i) {
      procs[spec.first + i] = reinterpret_cast<void*>(GetProcAddress(h, spec.names[i]));
      if (!procs[spec.first + i]) code = spec.codes[i];
    }
  }
  if (code) {
    if (!spec.quiet) AfxMessageBoxFE(spec.message, code);
    return false;
  }
  if (fresh) *fresh = true;
  return true;
}

template <int N>
bool Bind(DLLSLOT<N>& slot, const LINKSPEC& spec, bool* fresh = nullptr) {
  return Bind(slot.m_hLib, slot.m_bTried, slot.m_proc, spec, fresh);
}

#define LINK_TABLE(name, ...)                   \
  const char* const name##Names[] = {__VA_ARGS__}; \
  constexpr int name##Count = int(std::size(name##Names))

LINK_TABLE(kPelkad, "Pelkad", "edgprop", "WrStStr", "DelInstrN");
const int kPelkadCodes[] = {2, 3, 4, 5};
LINK_TABLE(kCwelmar, "Cwelmar");
const int kOneCode[] = {2};
LINK_TABLE(kDravik, "InitProfile", "InitPiezom", "DrawProfile", "DrawPiezom", "DrawCompPiezom");
const int kDravikCodes[] = {2, 3, 4, 5, 6};
LINK_TABLE(kEbrasol, "wchcons");
const int kTwoCodes[] = {2, 3};
LINK_TABLE(kHalbrun, "InitHalbrun", "DrawHalbrun");
const int kHalbrunCodes[] = {2, 2};
LINK_TABLE(kYlmask, "GetExcel", "OutExcel");
LINK_TABLE(kDigit, "InitDigit", "PrivDigit", "DigInput", "InDigit");
LINK_TABLE(kPentrok, "StartOrder", "StartBrk", "CloseOrder", "RegistrParamBrk");
const int kPentrokCodes[] = {2, 4, 3, 5};
LINK_TABLE(kGaskuvel, "Askuvel");
// In the order of NOSTRELPROC.
LINK_TABLE(kNostrel, "VospraNode", "PiezomGetAndRun", "CorGlcomp2", "DelNbrLedge2", "WPathExist", "WPathVosp",
           "WPathDel", "VospraBranch", "GetRegulat", "Localiz", "KanalZ", "LoadBr", "VospraCalcAutoAll",
           "CreateLedgeGlcomp");
const int kNostrelCodes[] = {2, 3, 4, 5, 6, 7, 8, 10, 12, 13, 15, 16, 14, 15};
LINK_TABLE(kTroskScheme, "InitTrosk", "ShowTrosk");
LINK_TABLE(kTroskPrint, "InitPrintFrame", "DrawPrintFrame");
const int kTroskPrintCodes[] = {5, 6};
LINK_TABLE(kNuvrell, "Uvrelmo");
LINK_TABLE(kTarquel, "MifToDbf", "MifToDbfEx", "DbfToMdb", "ScrToMif", "ScrToMifEx");
const int kTarquelCodes[] = {2, 4, 3, 5, 6};
LINK_TABLE(kOstrafel, "CallOstrafel");

#undef LINK_TABLE

// The progress dialogs of a long calculation shown or not while a call runs.
class ProgressShown {
 public:
  explicit ProgressShown(bool show) : m_old(CProgressDlg::GetIsProgressShow()) { CProgressDlg::SetIsProgressShow(show); }
  ~ProgressShown() { CProgressDlg::SetIsProgressShow(m_old); }

 private:
  bool m_old;
};

void StatusText(const CString& text) {
  if (CKrenoltApp* app = GetKrenoltApp()) app->ShowStatusText(text);
}
void IdleStatus() {
  if (CKrenoltApp* app = GetKrenoltApp()) app->RestoreStatusText(false);
}

}  // namespace

const FASQALL& LinkSettings() {
  if (CKrenoltApp* app = GetKrenoltApp()) return *app;
  static const FASQALL defaults;
  return defaults;
}

FASQDLL& ModuleLinks() {
  if (CKrenoltApp* app = GetKrenoltApp()) return *app;
  static FASQDLL links;
  return links;
}

PIEZOMREQ& ModuleRequest() {
  static PIEZOMREQ request;
  return request;
}

// The folders are those the switching binding looks in (one list for every library bound by name).
void SetModuleLinkFolders(const std::vector<CString>& folders) { SetSwitchLinkFolders(folders); }

std::vector<CString> GetModuleLinkFolders() { return GetSwitchLinkFolders(); }

FASQDLL::FASQDLL() {
  m_PentrokValue = -1;
  // A fresh set of bindings binds the switching library again too.
  ResetSwitchLink();
}

bool FASQDLL::LoadPelkad() {
  return Bind(m_Pelkad, {"Pelkad.dll", IDS_LINK_PELKAD, false, kPelkadNames, kPelkadCodes, kPelkadCount});
}

bool FASQDLL::LoadCwelmar() {
  return Bind(m_Cwelmar, {"Cwelmar.dll", IDS_LINK_CWELMAR, false, kCwelmarNames, kOneCode, kCwelmarCount});
}

bool FASQDLL::LoadDravik() {
  bool fresh;
  if (!Bind(m_Dravik, {"Dravik.dll", IDS_LINK_DRAVIK, false, kDravikNames, kDravikCodes, kDravikCount}, &fresh))
    return false;
  if (fresh) {
    LinkProc<PFN_InitGraph>(m_Dravik.m_proc, DP_InitProfile)();
    LinkProc<PFN_InitGraph>(m_Dravik.m_proc, DP_InitPiezom)();
  }
  return true;
}

bool FASQDLL::LoadEbrasol() {
  return Bind(m_Ebrasol, {"Ebrasol.dll", IDS_LINK_EBRASOL, false, kEbrasolNames, kOneCode, kEbrasolCount});
}

bool FASQDLL::LoadSwitch(bool quiet) {
  FillModuleRequest();
  // The binding is the process's one, which the graph library shares (swlink).
  if (SwitchLink().m_bTried) return SwitchLink().Bound();
  const int code = BindSwitchLink();
  if (code && !quiet) AfxMessageBoxFE(IDS_LINK_SWITCH, code);
  return code == 0;
}

bool FASQDLL::LoadHalbrun() {
  bool fresh;
  if (!Bind(m_Halbrun, {"Halbrun.dll", IDS_LINK_HALBRUN, false, kHalbrunNames, kHalbrunCodes, kHalbrunCount},
            &fresh))
    return false;
  if (fresh) LinkProc<PFN_Void>(m_Halbrun.m_proc, 0)();
  return true;
}

bool FASQDLL::LoadYlmask() {
  return Bind(m_Ylmask, {"Ylmask.dll", IDS_LINK_YLMASK, true, kYlmaskNames, kTwoCodes, kYlmaskCount});
}

bool FASQDLL::LoadDigit() {
  const int codes[] = {2, 3, 4, 5};
  return Bind(m_Digit, {"Digit.dll", IDS_LINK_DIGIT, true, kDigitNames, codes, kDigitCount});
}

bool FASQDLL::LoadPentrok() {
  const FASQALL& s = Settings();
  if (!s.OrderP && !s.ArcBreak) return false;
  if (m_Pentrok.m_bTried) return AllBound(m_Pentrok.m_hLib, m_Pentrok.m_proc, {"", 0, false, kPentrokNames, kPentrokCodes, kPentrokCount});
  CWaitCursor wait;
  CStringRc text(IDS_LINK_PENTROK_LOADING);
  StatusText(text);
  bool ok = Bind(m_Pentrok, {"Pentrok.dll", IDS_LINK_PENTROK, false, kPentrokNames, kPentrokCodes, kPentrokCount});
  IdleStatus();
  return ok;
}

bool FASQDLL::LoadGaskuvel() {
  if (!m_SiteHasResults) return false;
  return Bind(m_Gaskuvel, {"Gaskuvel.dll", IDS_LINK_GASKUVEL, false, kGaskuvelNames, kOneCode, kGaskuvelCount});
}

bool FASQDLL::LoadNostrel() {
  bool fresh;
  if (!Bind(m_Nostrel, {"Nostrel.dll", IDS_LINK_NOSTREL, true, kNostrelNames, kNostrelCodes, kNostrelCount},
            &fresh))
    return false;
  if (fresh) {
    auto create = LinkProc<PFN_CreateLedgeGlcomp>(m_Nostrel.m_proc, NP_CreateLedgeGlcomp);
    int system = Settings().SYSTEM;
    create(GetCurDB(16), system, 1);
    if (system == 1) create(GetCurDB(16), system, 2);
  }
  return true;
}

bool FASQDLL::LoadTrosk(bool schemePart) {
  if (!schemePart)
    return Bind(m_Trosk.m_hLib, m_TroskTriedPrint, m_Trosk.m_proc,
                {"Trosk.dll", IDS_LINK_TROSK_PRINT, false, kTroskPrintNames, kTroskPrintCodes, kTroskPrintCount,
                 TP_InitPrintFrame});
  bool fresh;
  if (!Bind(m_Trosk.m_hLib, m_Trosk.m_bTried, m_Trosk.m_proc,
            {"Trosk.dll", IDS_LINK_TROSK, false, kTroskSchemeNames, kTwoCodes, kTroskSchemeCount, TP_InitTrosk},
            &fresh))
    return false;
  // A viewer that refused to prepare is reported; later calls answer from the procedures alone.
  if (fresh && !LinkProc<PFN_InitTrosk>(m_Trosk.m_proc, TP_InitTrosk)()) {
    AfxMessageBoxFE(IDS_LINK_TROSK, 4);
    return false;
  }
  return true;
}

bool FASQDLL::LoadNuvrell() {
  return Bind(m_Nuvrell, {"Nuvrell.dll", IDS_LINK_NUVRELL, false, kNuvrellNames, kOneCode, kNuvrellCount});
}

bool FASQDLL::LoadTarquel() {
  bool fresh;
  if (!Bind(m_Tarquel, {"Tarquel.dll", IDS_LINK_TARQUEL, false, kTarquelNames, kTarquelCodes, kTarquelCount},
            &fresh))
    return false;
  // The library converts coordinates by the sheet size of the process's exchange record.
  if (fresh) {
    IMPORTPARAMS& r = ImportParams();
    r.sizx = Settings().Sizx;
    r.sizy = Settings().Sizy;
  }
  return true;
}

bool FASQDLL::LoadOstrafel() {
  return Bind(m_Ostrafel, {"Ostrafel.dll", IDS_LINK_OSTRAFEL, false, kOstrafelNames, kOneCode, kOstrafelCount});
}

BYTE FASQDLL::GetSwitchMode(bool orderInWork) const {
  return orderInWork ? m_PentrokValueSet : MODESW;
}

void FASQDLL::FillModuleRequest() {
  const FASQALL& s = Settings();
  PIEZOMREQ& r = ModuleRequest();
  r.Offon = s.Offon ? 1 : 0;
  // While a switching period is open the record keeps the mode the switching runs (an order's own
  // mode may differ from the user's): the library and the reply read it.
  if (!s.m_SwitchSessionOpen) r.MODESW = MODESW;
  r.SYSTEM = s.SYSTEM;
  r.Regime = s.m_Regime > 0 ? s.m_Regime : 1;
  r.VOSPRA = s.VOSPRA ? 1 : 0;
  r.Localiz = s.SYSTEM == 4 ? 0 : s.Localiz;
  r.MODECOND = s.MODECOND;
  r.SFORMATDATE = s.SFORMATDATE.IsEmpty() ? CString("dd.MM.y HH:mm") : s.SFORMATDATE;
  r.SFORMATDATEW = s.SFORMATDATEW.IsEmpty() ? CString("%d.%m.%y %H:%M") : s.SFORMATDATEW;
  r.MODDEFDATE = s.MODDEFDATE;
  r.PERSON = s.PERSON;
  CWinApp* app = AfxGetApp();
  r.pOwner = app ? app->m_pMainWnd : nullptr;
  r.ReplyMsg = 0x2C0;
}

bool FASQDLL::RunVospraNode(long numnode) {
  if (!LoadNostrel()) return false;
  CString name;
  if (GetNameNode(int(numnode), name) != 1) return false;
  const FASQALL& s = Settings();
  CWaitCursor wait;
  StatusText(CStringRc(IDS_HYD_NODE_UPDATE, 0, name.GetString()));
  int r;
  {
    ProgressShown progress(s.ShowVospraForm != 0);
    r = LinkProc<PFN_VospraNode>(m_Nostrel.m_proc, NP_VospraNode)(numnode, s.SYSTEM, -1);
  }
  IdleStatus();
  return r != 0;
}

bool FASQDLL::RunVospraBranch(long nbranch) {
  if (!LoadNostrel()) return false;
  const FASQALL& s = Settings();
  CWaitCursor wait;
  StatusText(CStringRc(IDS_HYD_BRANCH_UPDATE));
  int r;
  {
    ProgressShown progress(false);
    auto branch = LinkProc<PFN_VospraBranch>(m_Nostrel.m_proc, NP_VospraBranch);
    r = branch(nbranch, s.SYSTEM, 1);
    if (s.SYSTEM == 1) r = branch(nbranch, s.SYSTEM, 2);
  }
  // The progress setting is the user's again once the calls are done.
  CProgressDlg::SetIsProgressShow(s.ShowVospraForm != 0);
  IdleStatus();
  return r != 0;
}

bool FASQDLL::ResetCalcComponents() {
  if (!LoadNostrel()) return false;
  const FASQALL& s = Settings();
  auto mark = LinkProc<PFN_CorGlcomp2>(m_Nostrel.m_proc, NP_CorGlcomp2);
  bool ok = mark(s.SYSTEM, 1, 0, -1, -1) == 0;
  if (s.SYSTEM == 1) ok = mark(s.SYSTEM, 2, 0, -1, -1) == 0 && ok;
  return ok;
}
