// Map view services that hand work to other programs and pages (the commands themselves are rows
// of the view's command table).
#pragma once

#include "core/CString.h"

class CKrenoltView;

// The sheet under a map point (map units) and the offsets within it, as the status bar shows it:
// the sheet's name from the sheet naming when the base names its squares by sheets, else the
// square's column and row; the sheet's name alone in `sheet`.
ULM_EXPORT CString SheetNameText(double x, double y, CString* sheet);
// Shows it in pane 1 of the status bar when `show` is set; 0.
ULM_EXPORT int ShowSheetName(CKrenoltView* view, double x, double y, bool show);
// Writes the page of the organisation's own documents (a frame per address of the settings);
// false when the file could not be written.
ULM_EXPORT bool WriteOurDocsPage(const CString& name);
// Runs the outside graph program and waits for it with the main window disabled while the windows
// keep painting; its exit code, -1 when it could not be started (said in a message).
ULM_EXPORT int RunLendrop();
