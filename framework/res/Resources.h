// The process-wide chain of language resource libraries and the functions the system's code calls
// to reach their resources.
//
// A language resource library ("Semvolt.rus") is opened by the module loader (LoadLibrary /
// AfxLoadLibrary of its file name) through hooks this layer installs when it is loaded; it joins
// the chain as it loads and leaves it when it is freed. Texts, templates and binary resources are
// looked up in the application's resource handle first (or a library handle the caller gives), then
// along the chain in load order, so any module finds any module's resources by number.
#pragma once

#include "core/wintypes.h"
#include "res/Templates.h"

// The library searched first when no handle is given; NULL (the default) searches the chain only.
ULM_EXPORT HINSTANCE AfxGetResourceHandle();
ULM_EXPORT void AfxSetResourceHandle(HINSTANCE hInstResource);

// The handle of the first library (resource handle, then the chain) that holds the resource;
// the resource handle when none does. lpszType: RT_DIALOG, RT_MENU, RT_STRING (its block of
// sixteen numbers, as MAKEINTRESOURCE(id / 16 + 1)), RT_BITMAP ...
ULM_EXPORT HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

// Copies text uID (UTF-8, cut at a character boundary to fit) into lpBuffer and returns its length in
// bytes; 0 and an empty buffer when no library has the text. hInstance is searched first, then the
// chain. With cchBufferMax 0, lpBuffer receives a pointer to the library's own read-only text.
ULM_EXPORT int LoadString(HINSTANCE hInstance, UINT uID, LPTSTR lpBuffer, int cchBufferMax);

// Loads the language resource library of a module as the system's libraries do at start-up: the
// language is key "Lang" of section "MarnShort" of ".\mnevo.ini" (default "rus", at most 127
// characters), the library is "<module>.<language>". When it cannot be loaded, shows the plain
// message "Resource dll '<module>.<language>" + lpszMissingEnd (OK button) and returns NULL. The
// library stays loaded for the life of the process.
ULM_EXPORT HINSTANCE AfxLoadLanguageLibrary(LPCTSTR lpszModule, LPCTSTR lpszMissingEnd = "' was not found.");

namespace ulm::res {
// The number of libraries in the chain (diagnostics and tests).
ULM_EXPORT int ChainLength();
}  // namespace ulm::res
