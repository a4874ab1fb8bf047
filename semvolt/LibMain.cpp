// Start-up of the database core: its language library ("Semvolt." + the language of mnevo.ini,
// "rus" by default) joins the resource chain when a process loads the library; a missing one is
// reported with the system's message.
#include "core/CString.h"
#include "res/Resources.h"

namespace {
HINSTANCE g_resources = AfxLoadLanguageLibrary("Semvolt");
}  // namespace

// The core's language library, null when it was not found.
ULM_EXPORT HINSTANCE SemvoltResourceHandle() { return g_resources; }
