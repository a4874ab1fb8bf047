// Start-up of the consumer-load library: its language library ("RUVALK." + the language of
// mnevo.ini) with the library's texts joins the resource chain at the library's first use. Not
// while the library is being loaded: a program that binds it by name holds the module loader then,
// which the start-up needs to find the library and its language library.
#include "RuvalkText.h"
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "res/Templates.h"
#include "ruvalk/Ruvalk.h"
#include "system/Module.h"

namespace {

AFX_EXTENSION_MODULE& RuvalkModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

struct RuvalkStartup {
  HINSTANCE language = nullptr;
  RuvalkStartup() {
    if (!AfxInitExtensionModule(RuvalkModule(), GetModuleHandle("ruvalk"))) return;
    new CDynLinkLibrary(RuvalkModule());
    language = AfxLoadLanguageLibrary("RUVALK");
  }
  ~RuvalkStartup() { AfxTermExtensionModule(RuvalkModule(), FALSE); }
};

RuvalkStartup& Startup() {
  static RuvalkStartup startup;
  return startup;
}

}  // namespace

BOOL RuvalkLoaded() {
  return Startup().language != nullptr;
}

CString RuvalkText(UINT id) {
  // The library's own language library first: other libraries' texts share these numbers.
  const char* text = AfxFindStringResource(Startup().language, id);
  return text ? CString(text) : CString();
}
