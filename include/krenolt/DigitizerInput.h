// Tracing a paper map on a digitizing tablet in the graphic-input personality: the rectangle of
// map sheets the paper shows is chosen by two clicks, the outside digitizer library reports tablet
// points and buttons, and each report is turned into map coordinates and handed to the current
// editing tool as a mouse event would be.
#pragma once

#include "core/Geometry.h"
#include "core/wintypes.h"

class CDatabNet;
struct FASQDIGIT;
class CKrenoltView;
class CWnd;

// The message by which the digitizer library tells the view: WPARAM 0 a new point and button code,
// 1 the tablet is ready, 2 input has ended.
constexpr UINT WM_DIGITIZER_POINT = 0x2BC;

// Procedures of the digitizer library, in the order of its binding.
typedef int (*PFN_InitDigit)(int scale, int paperCode, int cells, CDatabNet* meta);
typedef int (*PFN_PrivDigit)();
typedef int (*PFN_DigInput)(double* x, double* y, int* buttons, CWnd* view, UINT message);
typedef int (*PFN_InDigit)(int on);

// The scale denominator of the paper map for a scale code: 1..4 give 500, 1000, 2000, 5000, any
// code from 500 to 100000 is the denominator itself, anything else gives 500.
ULM_EXPORT int PaperScaleFromCode(int code);
// The ratio of paper to map while sheets are chosen, the digitizer runs or a raster is shown, else
// 1.0.
ULM_EXPORT double GetPaperFactor();

// The grid the map sheets are divided into for the choice of sheets: cell size in map units, the
// divisor it was made with, the request flag of a raster placement.
struct ULM_EXPORT SHEETGRID {
  double divisor = 1.0;
  double cellWidth = 0, cellHeight = 0;
  int request = 0;
};
ULM_EXPORT void InitSheetGrid(SHEETGRID& grid);
// A client point snapped down to the sheet grid (map units).
ULM_EXPORT void SnapToSheetGrid(CKrenoltView* view, int x, int y, double* sx, double* sy, SHEETGRID* grid = nullptr);

// The digitizer and raster state of the process: the application's, or one of its own without it.
ULM_EXPORT FASQDIGIT& DigitizerRecord();

// Commands and steps of the view.
ULM_EXPORT void OnDigitizerCalibrate(CKrenoltView* view);
ULM_EXPORT void OnDigitizerToggle(CKrenoltView* view);
// One click of a choice of sheets, shared by the calibration and the raster placement (digitizer
// states 1 and 2; client coordinates): snapped to the sheet grid, the first click is the lower-left
// sheet (state 2, with the prompt for the second when asked), the second the upper-right one, which
// completes the rectangle PG1X, PG1Y, PG2X, PG2Y (the state stays for the caller to move on). A
// second sheet left of or below the first is refused with a message. 1: first sheet taken, 2:
// rectangle complete, 0: nothing taken.
ULM_EXPORT int TakeSheetCorner(CKrenoltView* view, int x, int y, bool prompt);
// A sheet click of a calibration (client coordinates).
ULM_EXPORT void SetPaperRefPoint(CKrenoltView* view, int x, int y);
// Whether a left press belongs to the choice of sheets, of the raster placement while the underlay
// is on, else of the calibration (and was taken).
ULM_EXPORT bool DigitizerTakesClick(CKrenoltView* view, CPoint point);
ULM_EXPORT int StartDigitizerInput(CKrenoltView* view);
ULM_EXPORT LRESULT DigitizerNotice(CKrenoltView* view, WPARAM wParam, LPARAM lParam);
ULM_EXPORT void DrawDigCursor(CKrenoltView* view, bool eraseOld);
ULM_EXPORT void InvalidateDigCursor(CKrenoltView* view);
// The cursor cross at the end of a paint, when the digitizer drives the view.
ULM_EXPORT void DrawDigCursorAfterPaint(CKrenoltView* view);
// Stops the tablet's reports when a view goes while they drive it.
ULM_EXPORT void StopDigitizerForView(CKrenoltView* view);
