// Start-up of the pump library: its language library ("Pump." + the language of mnevo.ini) with
// the texts of the station analysis joins the resource chain when the first station object is made,
// not while the library loads: a host that loads the mode analysis by name loads this library with
// it, while the loader's module registry is busy and cannot be asked for the library's handle.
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

}  // namespace

BOOL PumpLoaded() {
  return Startup().loaded;
}
