// The plain entry points of the scheme viewer that the map program binds by name, and their
// types: the map program declares its procedure slots with these.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

class CDC;

extern "C" {
// Prepares the viewer in the calling program (databases, symbol catalogue, the windows' template).
ULM_EXPORT bool InitTrosk();
// Opens the scheme (numnode, vidobj, sxem, numorder for kind 35) in a window titled after name, or
// activates the window that shows it; true when a window shows the scheme.
ULM_EXPORT bool ShowTrosk(long numnode, BYTE sxem, int vidobj, CString name, BYTE flag, int numorder);
// Loads a print frame and remembers the page size; DrawPrintFrame draws it on a printed page.
ULM_EXPORT bool InitPrintFrame(long numframe, long width, long height);
ULM_EXPORT bool DrawPrintFrame(CDC* dc);
// A diagnostic: a message box (no owner) listing the first count names, one a line, as schemes sent
// to print. The three middle arguments are not used.
ULM_EXPORT void PreviewTrosk(int count, int, int, int, CString* names);
// The trace of the scheme modules (TroskDebug.txt, or RavletDebug.txt inside the editor).
ULM_EXPORT void DebugRavlet(CString text);
// Whether that trace is on: a writer of many rows asks once and builds its lines only then.
ULM_EXPORT bool DebugRavletOn();
}

typedef bool (*PFN_InitTrosk)();
typedef bool (*PFN_ShowTrosk)(long numnode, BYTE sxem, int vidobj, CString name, BYTE flag, int numorder);
typedef bool (*PFN_InitPrintFrame)(long numframe, long width, long height);
typedef bool (*PFN_DrawPrintFrame)(CDC* dc);
typedef void (*PFN_PreviewTrosk)(int count, int, int, int, CString* names);
