// Map view services that hand work to other programs and pages (the commands themselves are rows
// of the view's command table).
#pragma once

#include "core/CString.h"

class CKrenoltDoc;
class CKrenoltView;
class CLeyDlg;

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

// The area the view's measuring polyline encloses (closed back to its first point) in square map
// units times MASH squared; 0 without points.
ULM_EXPORT double GetMeasureArea(const CKrenoltView* view);
// Applies a layers-and-levels page closed with OK: true when the levels shown changed (saved in the
// buffer's settings, the objects read again at the view's zoom and centre when a level is now shown
// that the window has not read, the view repainted).
ULM_EXPORT bool ApplyLevelsPage(CKrenoltView* view, const CLeyDlg& page);
// Re-applies the active selection to `doc` in `mode` and to every other open map document in mode
// 0; true.
ULM_EXPORT bool RefreshMapDocs(int mode, CKrenoltDoc* doc);

// What a class report of the documents library is handed besides the person, class and code: the
// table, key field and filter of the last stored path or localisation when the settings ask for
// it (mode -1; the localisation report keeps -2), else nothing (mode -2); `other` for a class that
// is not one of the path and localisation reports.
struct CLASSREPORTCALL {
  CString table, idField, filter;
  int mode = -2;
  bool other = true;
};
ULM_EXPORT CLASSREPORTCALL ClassReportCall(const CString& className);
// Runs a class report of the documents library for the person of the settings and gives its answer;
// 0 when the library cannot be bound (the first such request says why).
ULM_EXPORT int RunClassReport(CKrenoltView* view, const CString& className, int code);
// After the documents library cleared the active selections (`result` not 0): the document's count
// goes to 0, its objects lose their selection marks and the view is repainted.
ULM_EXPORT void ActiveSelectionDeleted(CKrenoltView* view, int result);
// Whether a node feeds consumers: -1 when its type is not a consumer-feeding one or its consumers
// cannot be read, else 1 when it has any, 0 when none.
ULM_EXPORT int NodeConsumerCount(int cnnum, int type, long node);
