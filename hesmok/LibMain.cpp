// Start-up of the documents library: its place among the extension libraries and its language
// library ("Hesmok." + the language of mnevo.ini), where its dialogs and strings are found. A
// missing language library is reported with the system's message and the library does not start.
#include "hesmok/Hesmok.h"
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "system/Module.h"

namespace {

enum : DWORD { kProcessAttach = 1 };

AFX_EXTENSION_MODULE& HesmokModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

// Only the attach does work; nothing is undone when the library goes.
BOOL HesmokLibMain(HINSTANCE hInstance, DWORD dwReason) {
  if (dwReason != kProcessAttach) return TRUE;
  if (!AfxInitExtensionModule(HesmokModule(), hInstance)) return FALSE;
  new CDynLinkLibrary(HesmokModule());
  return AfxLoadLanguageLibrary("Hesmok") != nullptr;
}

BOOL& Started() {
  static BOOL started = HesmokLibMain(GetModuleHandle("Hesmok"), kProcessAttach);
  return started;
}

[[maybe_unused]] const BOOL g_started = Started();

}  // namespace

BOOL HesmokLoaded() {
  return Started();
}
