// Inside the base-administration library: its texts and messages.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

class CWnd;

// The library's language library (Falsorn.rus), joined to the resource chain at start-up, which
// the first call makes (every export calls it on entry).
HINSTANCE FalsornResources();
// A text of the library, formatted with printf arguments when any are given; the library's own
// texts come first, whatever other libraries of the chain hold under the same numbers.
CString FalsornText(UINT id, ...);
// A message box with the program's caption.
int FalsornMessage(const CString& text, UINT type);
// The window that owns the library's dialogs and boxes (the active window of the process).
CWnd* FalsornOwner();
