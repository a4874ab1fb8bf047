// Helpers of the common library over the window framework's menus, tool bars, file dialogs and
// screen: menus and bars cleaned of needless separators, a file chosen without losing the current
// folder, the screen's colour depth, layered windows.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

class CFileDialog;
class CMenu;
class CCmdUI;
class CToolBar;

// Position of the first item with command id; -1 when there is none (or no menu).
ULM_EXPORT int GetMenuItemPos(CMenu* menu, int id);
// Removes separators that lead, trail or follow another one on one level; the items left.
ULM_EXPORT int CleanMenuSeparatorsSimple(CMenu* menu);
// The same through every pop-up first; a pop-up left empty goes with its item.
ULM_EXPORT int CleanMenuSeparatorsR(CMenu* menu);
ULM_EXPORT int CleanMenuSeparators(CMenu* menu);
// In an update handler: removes the menu item of the command (and the separators it leaves).
// 0 for a button or a pane.
ULM_EXPORT int RemoveCmdUI(CCmdUI* cmdUI);
// Removes separator buttons that lead, trail or follow another one; the buttons left.
ULM_EXPORT int CleanToolbarSeparators(CToolBar* bar);

// Runs the dialog from the current folder and gives the folder back afterwards; the dialog's result.
ULM_EXPORT int ChooseFile(CFileDialog& dlg);
// Bits per pixel of the screen.
ULM_EXPORT int GetBPP();
// on: makes the window layered with the colour key and alpha (returns the system's result);
// off: an ordinary window again (returns 1).
ULM_EXPORT int SetWindowTransparentIf(HWND wnd, bool on, DWORD colorKey, BYTE alpha);
