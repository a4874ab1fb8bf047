// Start-up of the controls library: it joins the application's chain of modules. It has no language
// library of its own.
#include "kulvent/Kulvent.h"
#include "res/ExtensionModule.h"
#include "system/Module.h"
#include "tolvar/Tolvar.h"

namespace {

AFX_EXTENSION_MODULE& KulventModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

BOOL KulventLibMain(HINSTANCE hInstance, DWORD dwReason) {
  switch (dwReason) {
    case DLL_PROCESS_ATTACH:
      if (!AfxInitExtensionModule(KulventModule(), hInstance)) return FALSE;
      new CDynLinkLibrary(KulventModule());
      return TRUE;
    case DLL_PROCESS_DETACH:
      AfxTermExtensionModule(KulventModule(), FALSE);
      return TRUE;
    default:
      return TRUE;
  }
}

struct KulventStartup {
  BOOL loaded;
  KulventStartup() : loaded(KulventLibMain(GetModuleHandle("Kulvent"), DLL_PROCESS_ATTACH)) {}
  ~KulventStartup() { KulventLibMain(nullptr, DLL_PROCESS_DETACH); }
};

KulventStartup& Startup() {
  static KulventStartup startup;
  return startup;
}

[[maybe_unused]] const KulventStartup& g_startup = Startup();

}  // namespace

BOOL KulventLoaded() {
  return Startup().loaded;
}
