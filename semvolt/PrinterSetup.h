// The application's printer as the page set-up uses it, kept apart from the container headers
// (the printer dialog's header brings the document layer with it).
#pragma once

#include "core/wintypes.h"

class CWnd;

// The printer set-up dialog (set-up only); true after OK, when the set-up became the printer's.
bool RunPrinterSetup(CWnd* parent);
// A context of the default printer (deleted by the caller through CDC::FromHandle), or null.
HDC DefaultPrinterDC();
