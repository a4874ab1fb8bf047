// Start-up of the passport library: its place among the extension libraries and its language
// library ("Oradsy." + the language of mnevo.ini), where its dialog and strings are found.
#include "oradsy/Oradsy.h"
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "system/Module.h"

namespace {

enum : DWORD { kProcessAttach = 1 };

AFX_EXTENSION_MODULE& OradsyModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

BOOL OradsyLibMain(HINSTANCE hInstance, DWORD dwReason) {
  if (dwReason != kProcessAttach) return TRUE;
  if (!AfxInitExtensionModule(OradsyModule(), hInstance)) return FALSE;
  new CDynLinkLibrary(OradsyModule());
  return AfxLoadLanguageLibrary("Oradsy") != nullptr;
}

BOOL& Started() {
  static BOOL started = OradsyLibMain(GetModuleHandle("Oradsy"), kProcessAttach);
  return started;
}

}  // namespace

BOOL OradsyLoaded() {
  return Started();
}
