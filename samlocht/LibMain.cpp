// Start-up of the framed view library: its place among the extension libraries and its own
// resources (the windows' menu, tool bar and settings dialog) from the resource library of fixed
// name Samlocht.res; it loads no language library.
#include "res/ExtensionModule.h"
#include "samlocht/Samlocht.h"
#include "system/Module.h"

namespace {

AFX_EXTENSION_MODULE& SamlochtModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

struct SamlochtStartup {
  BOOL loaded = FALSE;
  SamlochtStartup() {
    if (!AfxInitExtensionModule(SamlochtModule(), GetModuleHandle("Samlocht"))) return;
    new CDynLinkLibrary(SamlochtModule());
    loaded = LoadLibrary("Samlocht.res") != nullptr;
  }
  ~SamlochtStartup() { AfxTermExtensionModule(SamlochtModule(), FALSE); }
};

SamlochtStartup& Startup() {
  static SamlochtStartup startup;
  return startup;
}

[[maybe_unused]] const SamlochtStartup& g_startup = Startup();

}  // namespace

BOOL SamlochtLoaded() {
  return Startup().loaded;
}
