// A window's system menu: the menu of its frame's icon (Alt+Space in a dialog), to which a program
// adds its own items; the item chosen reaches the window as WM_SYSCOMMAND with the item's id.
#pragma once

#include "ui/Menu.h"

#ifndef SC_CLOSE
#define SC_CLOSE 0xF060
#endif

// The window's system menu, made on first use with "Закрыть" (SC_CLOSE); bRevert puts the default
// back and gives nullptr; nullptr for a window that is gone.
ULM_EXPORT HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);
// The same as a menu object (owned by the framework).
ULM_EXPORT CMenu* GetSystemMenuOf(CWnd* pWnd, BOOL bRevert);
// Shows the window's system menu at its top left corner and sends the chosen item as
// WM_SYSCOMMAND. FALSE when the window has none or nothing was chosen.
ULM_EXPORT BOOL ShowSystemMenu(HWND hWnd);
