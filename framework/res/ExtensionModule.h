// The start-up records of the system's shared libraries: each library initialises itself as an
// extension module and creates its entry in the list of extension libraries when it is loaded.
// Resources themselves live in the language resource libraries, which join the resource chain as
// they load (Resources.h).
#pragma once

#include "core/wintypes.h"

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
};

// Records the module's handle (also as its resource handle). Returns TRUE; FALSE for a null handle.
ULM_EXPORT BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Ends the module: its entries leave the list of extension libraries.
ULM_EXPORT void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// An entry of the process-wide list of extension libraries, in load order. Created with new by a
// library at start-up; removed by AfxTermExtensionModule or when deleted.
class ULM_EXPORT CDynLinkLibrary {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
  virtual ~CDynLinkLibrary();
  CDynLinkLibrary(const CDynLinkLibrary&) = delete;
  CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
};

namespace ulm::res {
// The number of entries in the list of extension libraries.
ULM_EXPORT int ExtensionLibraryCount();
}  // namespace ulm::res
