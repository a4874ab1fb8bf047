// Start-up of the documents library: its place among the extension libraries and its language
// library ("Hesmok." + the language of mnevo.ini), where its dialogs and strings are found. It
// starts at its first use, not from a static initialiser: a library that links this one and is
// loaded by name (LoadLibrary holds the module table while the loader runs the initialisers) would
// wait on itself at a look-up of this module. A missing language library is reported with the
// system's message once, and the entry points refuse with their failure code (HesmokLoaded).
#include "Started.h"
#include "hesmok/Hesmok.h"
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "system/Module.h"

namespace {

AFX_EXTENSION_MODULE& HesmokModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

struct HesmokStartup {
  BOOL loaded = FALSE;
  HesmokStartup() {
    if (!AfxInitExtensionModule(HesmokModule(), GetModuleHandle("Hesmok"))) return;
    new CDynLinkLibrary(HesmokModule());
    loaded = AfxLoadLanguageLibrary("Hesmok") != nullptr;
  }
};

HesmokStartup& Startup() {
  static HesmokStartup startup;
  return startup;
}

}  // namespace

BOOL HesmokLoaded() {
  return Startup().loaded;
}

CString HesmokString(UINT id) {
  HesmokLoaded();
  CString s;
  s.LoadString(id);
  return s;
}
