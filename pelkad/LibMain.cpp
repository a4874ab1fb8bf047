// Start-up of the node-structure library: its language library ("Mirsolt." + the language of
// mnevo.ini) joins the resource chain at the library's first use. Not from a static initialiser:
// the map program loads the library through LoadLibrary, which holds the module table while the
// loader runs the library's initialisers, so a look-up or load of a module from there would wait on
// itself. A shared library cannot refuse to load here: without its language library the message
// shows once, and every export refuses with its failure code (PelkadLoaded).
#include "pelkad/WorkingSet.h"
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "system/Module.h"

namespace {

AFX_EXTENSION_MODULE& PelkadModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

struct PelkadStartup {
  BOOL loaded = FALSE;
  PelkadStartup() {
    if (!AfxInitExtensionModule(PelkadModule(), GetModuleHandle("pelkad"))) return;
    new CDynLinkLibrary(PelkadModule());
    loaded = AfxLoadLanguageLibrary("Mirsolt") != nullptr;
  }
  ~PelkadStartup() { AfxTermExtensionModule(PelkadModule(), FALSE); }
};

PelkadStartup& Startup() {
  static PelkadStartup startup;
  return startup;
}

}  // namespace

BOOL PelkadLoaded() {
  return Startup().loaded;
}
