// Start-up of the base-administration library: it joins the chain of extension libraries and loads
// its own resources (Falsorn.rus, whatever the language setting), after the host's in the chain.
// It runs at the first call of an export, not while the library loads: the loader's module registry
// is busy then, and asking it for the library's own handle would wait for ever.
#include <cstdarg>

#include "Falsorn.h"
#include "core/MessageBox.h"
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "system/Module.h"
#include "ui/CWnd.h"

namespace {

AFX_EXTENSION_MODULE& FalsornModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

struct FalsornStartup {
  HINSTANCE resources = nullptr;
  FalsornStartup() {
    if (AfxInitExtensionModule(FalsornModule(), GetModuleHandle("Falsorn")))
      new CDynLinkLibrary(FalsornModule());
    resources = AfxLoadLibrary("Falsorn.rus");
    if (!resources) AfxMessageBox("Resource dll 'Falsorn.rus' was not found.", MB_OK);
  }
  ~FalsornStartup() { AfxTermExtensionModule(FalsornModule(), FALSE); }
};

FalsornStartup& Startup() {
  static FalsornStartup startup;
  return startup;
}

}  // namespace

HINSTANCE FalsornResources() {
  return Startup().resources;
}

CString FalsornText(UINT id, ...) {
  char buffer[2048] = {};
  LoadString(FalsornResources(), id, buffer, sizeof buffer);
  va_list args;
  va_start(args, id);
  CString text;
  text.FormatV(buffer, args);
  va_end(args);
  return text;
}

int FalsornMessage(const CString& text, UINT type) {
  return AfxMessageBox(text, type);
}

CWnd* FalsornOwner() {
  return CWnd::GetActiveWindow();
}
