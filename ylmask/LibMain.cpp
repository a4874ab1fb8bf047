// Start-up of the document output library: its place among the extension libraries and its
// language library ("Ylmask." + the language of mnevo.ini), whose menus, tool bars, dialogs and
// strings the windows use. A missing language library is reported with the system's message.
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "system/Module.h"
#include "ylmask/Ylmask.h"

namespace {

enum : DWORD { kProcessDetach = 0, kProcessAttach = 1 };

AFX_EXTENSION_MODULE& YlmaskModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

BOOL YlmaskLibMain(HINSTANCE hInstance, DWORD dwReason) {
  switch (dwReason) {
    case kProcessAttach:
      if (!AfxInitExtensionModule(YlmaskModule(), hInstance)) return FALSE;
      new CDynLinkLibrary(YlmaskModule());
      return AfxLoadLanguageLibrary("Ylmask") != nullptr;
    case kProcessDetach:
      AfxTermExtensionModule(YlmaskModule(), FALSE);
      return TRUE;
    default:
      return TRUE;
  }
}

struct YlmaskStartup {
  BOOL loaded;
  YlmaskStartup() : loaded(YlmaskLibMain(GetModuleHandle("Ylmask"), kProcessAttach)) {}
  ~YlmaskStartup() { YlmaskLibMain(nullptr, kProcessDetach); }
};

YlmaskStartup& Startup() {
  static YlmaskStartup startup;
  return startup;
}

[[maybe_unused]] const YlmaskStartup& g_startup = Startup();

}  // namespace

BOOL YlmaskLoaded() {
  return Startup().loaded;
}
