// The common library's start-up: as it loads into a process it joins the framework's list of
// extension libraries and loads its language library ("Tolvar." + the language of mnevo.ini).
#pragma once

#include "core/wintypes.h"
#include "res/ExtensionModule.h"

#ifndef DLL_PROCESS_ATTACH
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3
#endif

// The library's entry, called with its instance handle when a process loads it (attach) and
// unloads it (detach). Attach returns FALSE when the module cannot be initialised or the language
// library is missing (after showing the message of the missing library).
ULM_EXPORT BOOL TolvarLibMain(HINSTANCE hInstance, DWORD dwReason);
// The library's module record; the result of the entry at load.
ULM_EXPORT AFX_EXTENSION_MODULE& TolvarModule();
ULM_EXPORT BOOL TolvarLoaded();
