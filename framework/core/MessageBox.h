// Message boxes. Every program has them, windowed or not: the window framework shows them as
// dialogs, a program without windows writes them to the standard error, and tests answer them.
#pragma once

#include "wintypes.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONMASK 0x000000F0u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Shows a box; returns the button chosen (IDOK ...).
typedef int (*ULM_MESSAGEBOX_HANDLER)(HWND hOwner, const char* pszText, const char* pszCaption, UINT nType);

// Installs a handler and returns the previous one. A null handler restores the default.
ULM_EXPORT ULM_MESSAGEBOX_HANDLER AfxSetMessageBoxHandler(ULM_MESSAGEBOX_HANDLER pfn);
ULM_EXPORT int AfxShowMessageBox(HWND hOwner, const char* pszText, const char* pszCaption, UINT nType);
// The caption of boxes without one: the program's name.
ULM_EXPORT void AfxSetMessageBoxCaption(const char* pszCaption);
ULM_EXPORT const char* AfxGetMessageBoxCaption();

ULM_EXPORT int AfxMessageBox(const char* pszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The prompt is a text of the language resource chain; a missing text shows its number.
ULM_EXPORT int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// The result of the default button of a button set, as a box closed without a choice would give.
ULM_EXPORT int AfxDefaultMessageBoxResult(UINT nType);
