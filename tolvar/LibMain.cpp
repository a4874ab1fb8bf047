#include "system/Module.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/Tolvar.h"

AFX_EXTENSION_MODULE& TolvarModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

BOOL TolvarLibMain(HINSTANCE hInstance, DWORD dwReason) {
  switch (dwReason) {
    case DLL_PROCESS_ATTACH:
      if (!AfxInitExtensionModule(TolvarModule(), hInstance)) return FALSE;
      new CDynLinkLibrary(TolvarModule());
      // The language library joins the resource chain; its handle is not needed afterwards.
      return LoadResDll("Tolvar") != nullptr;
    case DLL_PROCESS_DETACH:
      AfxTermExtensionModule(TolvarModule(), FALSE);
      return TRUE;
    default:
      return TRUE;
  }
}

namespace {

// Runs the entry when the library is loaded and unloaded with its process or by LoadLibrary.
struct TolvarStartup {
  BOOL loaded;
  TolvarStartup() : loaded(TolvarLibMain(GetModuleHandle("Tolvar"), DLL_PROCESS_ATTACH)) {}
  ~TolvarStartup() { TolvarLibMain(nullptr, DLL_PROCESS_DETACH); }
};

TolvarStartup& Startup() {
  static TolvarStartup startup;
  return startup;
}

[[maybe_unused]] const TolvarStartup& g_startup = Startup();

}  // namespace

BOOL TolvarLoaded() {
  return Startup().loaded;
}
