// Start-up and entry points of the consumer editor. The library starts at its first call, not
// while the map program loads it by name (the module loader is busy then): it joins the chain of
// extension libraries and loads its language library "Ebrasol." + the language of mnevo.ini.
// `wchcons` shows the editor for a node or the whole town and runs the automatic calculation
// after it; `wchconsex` either does the same for the whole town or, with a command text,
// recomputes every consumer's flow without a window.
#include "EbrasolText.h"
#include "ebrasol/Ebrasol.h"
#include "ebrasol/Splash.h"
#include "ebrasol/Entry.h"
#include "nostrel/Nostrel.h"
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "res/Templates.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/CurBases.h"
#include "system/Module.h"
#include "ui/CWnd.h"

static_assert(std::is_same_v<decltype(&wchcons), PFN_wchcons>,
              "the map program calls wchcons through PFN_wchcons");

namespace {

AFX_EXTENSION_MODULE& EbrasolModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

struct EbrasolStartup {
  HINSTANCE language = nullptr;
  EbrasolStartup() {
    if (AfxInitExtensionModule(EbrasolModule(), GetModuleHandle("ebrasol")))
      new CDynLinkLibrary(EbrasolModule());
    language = AfxLoadLanguageLibrary("Ebrasol");
  }
  ~EbrasolStartup() { AfxTermExtensionModule(EbrasolModule(), FALSE); }
};

EbrasolStartup& Startup() {
  static EbrasolStartup startup;
  return startup;
}

BYTE KeyByte(const char* key) {
  BYTE value = 0;
  GetKeyValue(-1, "", key, BYTE(0), value);
  return value;
}

// Every consumer's flow recomputed and the network calculated, without a window.
void RunSilentRecalc(CDatabNet* cityDb, CDatabNet* netDb, CDatabNet* mainDb) {
  const BYTE vospra = KeyByte("VOSPRA"), system = KeyByte("SYSTEM");
  CorrConsComcFilter(netDb, cityDb, "NUMNODE IS NOT NULL", system);
  CCompar compar(netDb, "COMPAR");
  const BYTE regime = compar.RdCompar();
  if (system == 2 || system == 3 || system == 5 || (system == 1 && regime == 1))
    netDb->ExecuteSQLNet("UPDATE GLCOMP SET CALC=1 WHERE CALC=2 ");
  else
    netDb->ExecuteSQLNet("UPDATE GLCOMPC SET CALC=1 WHERE CALC=2 ");
  VospraCalcAuto(0, netDb, system, vospra != 0, true);
  (void)mainDb;
}

}  // namespace

bool EbrasolStart() {
  RuvalkLoaded();  // the consumer-load library's texts join the chain first
  return Startup().language != nullptr;
}

HINSTANCE EbrasolLanguage() {
  return Startup().language;
}

CString EbrasolText(UINT id) {
  // The editor's own language library first: other libraries' texts share these numbers.
  const char* text = AfxFindStringResource(Startup().language, id);
  return text ? CString(text) : CString();
}

extern "C" int wchcons(CDatabNet* namesDb, CDatabNet* cityDb, CDatabNet* netDb, long node, int kind,
                       CDatabNet* mainDb, int forNode, int splash, CDatabNet* scrDb) {
  if (!EbrasolStart()) return 0;
  CESplashWnd::EnableSplash(splash);
  {
    CEConsStateDlg dlg;
    dlg.m_pNames = namesDb;
    dlg.m_pCity = cityDb;
    dlg.m_pNet = netDb;
    dlg.m_pMain = mainDb;
    dlg.m_pScr = scrDb;
    dlg.m_nNode = node;
    dlg.m_nKind = BYTE(kind);
    dlg.m_bForNode = forNode;
    dlg.DoModal();
  }
  // The calculation runs after every dialog: it takes the marks the changes left.
  VospraCalcAuto(0, netDb, KeyByte("SYSTEM"), KeyByte("VOSPRA") != 0, true);
  return 1;
}

void wchconsex(CDatabNet* namesDb, CDatabNet* cityDb, CDatabNet* netDb, long, unsigned char,
               CDatabNet* mainDb, int, int, CString command, CDatabNet* scrDb) {
  if (!command.IsEmpty()) {
    EbrasolStart();
    RunSilentRecalc(cityDb, netDb, mainDb);
  } else {
    wchcons(namesDb, cityDb, netDb, 0, 0, mainDb, 0, 0, scrDb);
  }
  ::PostMessage(nullptr, 0x2C5, 1, 0);
}
