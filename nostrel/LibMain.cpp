// Start-up of the calculation library: its language library ("Nostrel." + the language) joins
// the resource chain when a process loads the library.
#include "Calc.h"
#include "res/Resources.h"

namespace {
HINSTANCE g_resources = AfxLoadLanguageLibrary("Nostrel");
}  // namespace

CMWinVospDlg* g_pCalcDlg = nullptr;

ULM_EXPORT HINSTANCE NostrelResourceHandle() {
  return g_resources;
}
