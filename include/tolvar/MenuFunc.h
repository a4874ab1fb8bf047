// Helpers of the common library over the window framework's menus, tool bars, file dialogs and
// screen: choosing a file without losing the current folder, the screen's colour depth, layered
// windows.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

class CFileDialog;

// Runs the dialog from the current folder and gives the folder back afterwards; the dialog's result.
ULM_EXPORT int ChooseFile(CFileDialog& dlg);
// Bits per pixel of the screen.
ULM_EXPORT int GetBPP();
// on: makes the window layered with the colour key and alpha (returns the system's result);
// off: an ordinary window again (returns 1).
ULM_EXPORT int SetWindowTransparentIf(HWND wnd, bool on, DWORD colorKey, BYTE alpha);
