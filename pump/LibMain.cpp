// Start-up of the pump library: its language library ("Pump." + the language of mnevo.ini) with
// the texts of the station analysis joins the resource chain when a process loads the library.
#include "pump/PStOptim.h"
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "system/Module.h"

namespace {

AFX_EXTENSION_MODULE& PumpModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

struct PumpStartup {
  BOOL loaded = FALSE;
  PumpStartup() {
    if (!AfxInitExtensionModule(PumpModule(), GetModuleHandle("pump"))) return;
    new CDynLinkLibrary(PumpModule());
    loaded = AfxLoadLanguageLibrary("Pump") != nullptr;
  }
  ~PumpStartup() { AfxTermExtensionModule(PumpModule(), FALSE); }
};

PumpStartup& Startup() {
  static PumpStartup startup;
  return startup;
}

[[maybe_unused]] const PumpStartup& g_startup = Startup();

}  // namespace

BOOL PumpLoaded() {
  return Startup().loaded;
}
