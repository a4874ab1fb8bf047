// Loading of the system's shared libraries by the names the system uses ("Nostrel", "Nostrel.dll")
// and of its language resource libraries ("Semvolt.rus").
//
// A library name with no extension or with ".dll"/".so" is the shared library lib<name>.so in lower
// case, looked up beside the program, then in the folder of the framework's own libraries, then
// along the library path. Any other extension names a language resource library, a file looked up
// beside the program, then in the current folder, then beside the framework's libraries, and opened
// through the hooks the resource layer installs. Handles come from a table of ours; loading the same file
// again counts a reference.
#pragma once

#include "core/wintypes.h"

// A function found by name; the caller casts it to its real type (void (*)() casts without warnings).
typedef void (*FARPROC)();

ULM_EXPORT HINSTANCE LoadLibrary(LPCTSTR lpLibFileName);
ULM_EXPORT HINSTANCE AfxLoadLibrary(LPCTSTR lpLibFileName);
ULM_EXPORT BOOL FreeLibrary(HMODULE hLibModule);
ULM_EXPORT BOOL AfxFreeLibrary(HINSTANCE hInstLib);
// The address of an extern "C" function of a shared library (or of the program, for a null handle
// from GetModuleHandle(NULL)); NULL with ERROR_PROC_NOT_FOUND when there is none.
ULM_EXPORT FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// The handle of a library already loaded (by the name it was loaded under, without regard to case
// and extension), or of the program itself for NULL.
ULM_EXPORT HMODULE GetModuleHandle(LPCTSTR lpModuleName);
// The full file name of a loaded library, or of the program for NULL. Returns the number of bytes
// copied without the terminating zero; a short buffer gets the name cut and ERROR_INSUFFICIENT_BUFFER.
ULM_EXPORT DWORD GetModuleFileName(HMODULE hModule, LPTSTR lpFilename, DWORD nSize);

// Hooks of the resource layer for language resource libraries.
typedef void* (*ULM_RESLIB_OPEN)(const char* path);  // resource-library object, or NULL if the
                                                     // file is not a resource library
typedef void (*ULM_RESLIB_CLOSE)(void* lib);
ULM_EXPORT void AfxSetResourceLibraryHooks(ULM_RESLIB_OPEN, ULM_RESLIB_CLOSE);
ULM_EXPORT void* AfxGetResourceLibrary(HINSTANCE h);  // the hook's object for a handle, or NULL

namespace ulm {
// The folder of the running program, with a trailing '/'.
ULM_EXPORT const char* ProgramFolder();
// The folder of the framework's shared libraries (where libulmsystem.so lies), with a trailing '/'.
ULM_EXPORT const char* FrameworkFolder();
}  // namespace ulm
