// The digitizer: calibration by two sheet clicks, the start and switching of tablet input through
// the digitizer library, the reports it sends turned into map points for the current tool, and
// the cursor cross that follows the pen.
#include "krenolt/DigitizerInput.h"

#include <cmath>
#include <iterator>

#include "core/MessageBox.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MapProgress.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/RasterUnderlay.h"
#include "krenolt/ScrTool.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "tolvar/StringRc.h"
#include "ui/CCmdTarget.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/Gdi.h"
#include "../res/devices.h"

namespace {

const char kSection[] = "Tavimor";

FASQDIGIT& Dig() { return DigitizerRecord(); }
bool RasterShown() { return RasterUnderlay().shown; }

// Fetches a library procedure by its place in the loaded table. F must match the procedure's real
// signature, because the cast checks nothing.
template <typename F>
F DigitProc(int index) {
  return reinterpret_cast<F>(ModuleLinks().m_Digit.m_proc[index]);
}
// The order must follow the procedure table in ModuleLinks, since these values index it.
enum { kInitDigit, kPrivDigit, kDigInput, kInDigit };

// A prompt of the sheet choice, kept in the status line until the choice moves on.
void StatusText(CKrenoltView* view, UINT id) {
  CKrenoltApp* app = GetKrenoltApp();
  // The lock is lifted just long enough for the new prompt to replace the previous one, then set
  // again.
  if (app) app->SetStatusLock(0);
  view->ShowStatusTextId(int(id));
  if (app) app->SetStatusLock(-1);
}

void Repaint(CKrenoltView* view, BOOL erase) {
  if (view->m_hWnd) view->InvalidateView(erase);
}

// Map scale as a whole number: MASH 0.5 gives 500, and an unset or negative MASH counts as 1.0 and
// gives 1000.
int ScaleArg() { return int(1000 * (LinkSettings().MASH > 0 ? LinkSettings().MASH : 1.0)); }
int CellsArg() { return Dig().TypGrid ? Dig().NumSqT : 0; }

// ---- commands

void OnCalibrate(CKrenoltView* view, UINT) { OnDigitizerCalibrate(view); }
void OnToggle(CKrenoltView* view, UINT) { OnDigitizerToggle(view); }

// Calibration is barred only while the raster is shown. Switching input also needs state 4, which
// DigitizerNotice sets on the library's notice 1.
void OnUpdateDigitizer(CKrenoltView*, CCmdUI* ui) {
  const FASQDIGIT& d = Dig();
  if (ui->m_nID == ID_DIGITIZER_CALIBRATE) {
    ui->Enable(!RasterShown());
    return;
  }
  ui->SetCheck(d.m_DigMode != 0);
  ui->Enable(d.m_DigState == 4 && !RasterShown());
}

const ViewCommandRow kRows[] = {
    {ID_DIGITIZER_TOGGLE, ID_DIGITIZER_TOGGLE, &OnToggle, &OnUpdateDigitizer},
    {ID_DIGITIZER_CALIBRATE, ID_DIGITIZER_CALIBRATE, &OnCalibrate, &OnUpdateDigitizer},
};
// The variable exists for its initialiser, which registers the command rows during static
// initialisation.
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));

// The two strokes of a cross at a client point.
void CrossRects(int x, int y, int h, CRect* horizontal, CRect* vertical) {
  *horizontal = CRect(x - h, y, x + h + 1, y + 1);
  *vertical = CRect(x, y - h, x + 1, y + h + 1);
}

// Half the width of the cross, scaled from 30 pixels on a 1024-pixel screen; a width of 1920 gives
// 56.
int ArmLength() { return int(::GetSystemMetrics(SM_CXSCREEN) / 1024.0 * 30); }

}  // namespace

// The application object itself serves as the record; the static one stands in while there is no
// application.
FASQDIGIT& DigitizerRecord() {
  static FASQDIGIT own;
  if (CKrenoltApp* app = GetKrenoltApp()) return *app;
  return own;
}

// Changes the state and returns the previous one. State 0 is idle, 1 and 2 wait for the first and
// second sheet click, 3 means input was started, 4 that the library has sent notice 1, and 5
// belongs to a raster sheet choice.
int FASQDIGIT::SetDigState(int state) {
  (void)kAdded;
  const int old = m_DigState;
  m_DigState = state;
  CKrenoltApp* app = GetKrenoltApp();
  // Only a real change to 0 resets the library, so setting 0 twice is harmless. The procedure is
  // tested because this path doesn't load the library first.
  if (old != 0 && state == 0) {
    if (auto init = DigitProc<PFN_InitDigit>(kInitDigit)) init(0, 0, 0, GetCurDB(CBS_META));
    if (app) app->RestoreStatusText(true);
  }
  if ((state == 3 || state == 4 || state == 6) && app) app->RestoreStatusText(true);
  return old;
}

// Accepts either a code from 1 to 4 or the scale itself. A value of 25000 is returned unchanged,
// while 7 falls outside both ranges and gives 500.
int PaperScaleFromCode(int code) {
  switch (code) {
    case 1: return 500;
    case 2: return 1000;
    case 3: return 2000;
    case 4: return 5000;
    default: return code >= 500 && code <= 100000 ? code : 500;
  }
}

// Ratio of the map scale to the paper scale: MASH 2 with paper code 1 gives 2000 / 500 = 4. It is
// 1.0 when input is off, no sheet is being chosen and no raster is shown.
double GetPaperFactor() {
  const FASQDIGIT& d = Dig();
  if (d.m_DigMode == 0 && d.m_DigState != 1 && d.m_DigState != 2 && !RasterShown()) return 1.0;
  const double mash = LinkSettings().MASH > 0 ? LinkSettings().MASH : 1.0;
  return 1000 * mash / PaperScaleFromCode(GetIniInt(kSection, 2, "PlPaper"));
}

// Sets the cell size used for snapping. The map's sheet is split further only while the digitizer
// or raster is in use and TypGrid is 1: numsq 2 and NumSqT 5 give divisor 10, so a 500-wide sheet
// has cells 50 wide.
void InitSheetGrid(SHEETGRID& grid) {
  const FASQDIGIT& d = Dig();
  grid.cellWidth = MapEnv().sizx;
  grid.cellHeight = MapEnv().sizy;
  double divisor = 1.0;
  if ((d.m_DigMode != 0 || d.m_DigState == 1 || d.m_DigState == 2 || RasterShown()) && d.TypGrid == 1) {
    const BYTE sheets = LinkSettings().numsq;
    divisor = double(sheets ? sheets : 1) * d.NumSqT;
  }
  grid.divisor = divisor;
  // A divisor of 0 or 1 leaves the cells whole, which also keeps a zero NumSqT from causing a
  // division by zero.
  if (divisor > 1) {
    grid.cellWidth /= divisor;
    grid.cellHeight /= divisor;
  }
  grid.request = 0;
}

// Moves a client point to the corner of its grid cell. With cells 500 wide, world x 1240 becomes
// 1000. The grid is handed back only if out is given.
void SnapToSheetGrid(CKrenoltView* view, int x, int y, double* sx, double* sy, SHEETGRID* out) {
  SHEETGRID grid;
  InitSheetGrid(grid);
  const double wx = view->ClientToWorldX(x), wy = view->ClientToWorldY(y);
  *sx = std::trunc(wx / grid.cellWidth) * grid.cellWidth;
  *sy = std::trunc(wy / grid.cellHeight) * grid.cellHeight;
  if (out) *out = grid;
}

// Starts the choice of the two sheets that bound the paper. If a choice or input is already under
// way, it returns to the first click without initialising the library again.
void OnDigitizerCalibrate(CKrenoltView* view) {
  if (!ModuleLinks().LoadDigit()) return;
  FASQDIGIT& d = Dig();
  const int scale = ScaleArg(), paper = GetIniInt(kSection, 2, "PlPaper"), cells = CellsArg();
  if (d.m_DigState == 5) {
    // A raster sheet choice waiting for its dialog gives way, as the underlay's switch does.
    ToggleRaster(view);
    d.SetDigState(0);
  }
  int ok = 1;
  if (d.m_DigState == 0) {
    auto init = DigitProc<PFN_InitDigit>(kInitDigit);
    // The library is initialised twice, first without a database and then with the meta database;
    // only the second result decides.
    init(scale, paper, cells, nullptr);
    ok = init(scale, paper, cells, GetCurDB(CBS_META));
  }
  if (!ok) {
    AfxMessageBox(CStringRc(IDS_DIG_INIT_FAILED), MB_ICONEXCLAMATION);
    d.SetDigState(0);
    return;
  }
  d.SetDigState(1);
  // Must precede the repaint below, which is the one meant to run without progress display.
  MapProgress().SkipNextProgress();
  if (view->m_hWnd) {
    view->InvalidateView(TRUE);
    view->UpdateWindow();
  }
  StatusText(view, IDS_DIG_FIRST_SHEET);
}

// Returns true when the click was used for the sheet choice, so the caller can tell it from an
// ordinary click.
bool DigitizerTakesClick(CKrenoltView* view, CPoint point) {
  const FASQDIGIT& d = Dig();
  if (!MapEnv().graphicInput || (d.m_DigState != 1 && d.m_DigState != 2)) return false;
  if (RasterShown())
    SelectPaperSheet(view, point.x, point.y, true);
  else
    SetPaperRefPoint(view, point.x, point.y);
  return true;
}

// Handles one click of the choice. Returns 1 when the first corner is stored, 2 when the rectangle
// is complete and 0 when nothing was taken. After 2 the state is still 2; moving it on is left to
// the caller.
int TakeSheetCorner(CKrenoltView* view, int x, int y, bool prompt) {
  FASQDIGIT& d = Dig();
  SHEETGRID grid;
  double sx = 0, sy = 0;
  SnapToSheetGrid(view, x, y, &sx, &sy, &grid);
  if (d.m_DigState == 1) {
    d.m_PaperRect[0] = sx;
    d.m_PaperRect[1] = sy;
    if (prompt) StatusText(view, IDS_DIG_SECOND_SHEET);
    d.SetDigState(2);
    return 1;
  }
  if (d.m_DigState != 2) return 0;
  // The second sheet may not lie left of or below the first, though it may be the same one. State
  // 2 remains after the message, so the second click can be repeated.
  if (d.m_PaperRect[0] > sx || d.m_PaperRect[1] > sy) {
    AfxMessageBox(CStringRc(IDS_DIG_SHEET_ORDER), MB_ICONEXCLAMATION);
    return 0;
  }
  // The far corner includes the whole second cell: corners at x 1000 and 1500 with cells 500 wide
  // give a rectangle from 1000 to 2000.
  d.m_PaperRect[2] = sx + grid.cellWidth;
  d.m_PaperRect[3] = sy + grid.cellHeight;
  return 2;
}

void SetPaperRefPoint(CKrenoltView* view, int x, int y) {
  if (TakeSheetCorner(view, x, y, true) != 2) return;
  FASQDIGIT& d = Dig();
  d.SetDigState(3);
  const char* keys[4] = {"PG1X", "PG1Y", "PG2X", "PG2Y"};
  // Has to be written before input starts, because StartDigitizerInput reads the rectangle back
  // from these keys.
  for (int i = 0; i < 4; ++i) WriteIniDouble(kSection, d.m_PaperRect[i], keys[i]);
  StartDigitizerInput(view);
}

// Starts tablet input with the stored rectangle and returns 1, or 0 if the library is not
// available or refuses.
int StartDigitizerInput(CKrenoltView* view) {
  if (!ModuleLinks().LoadDigit()) return 0;
  FASQDIGIT& d = Dig();
  d.m_DigPrevButtons = -1;
  // The library receives the addresses of the point and button fields, so the record must stay in
  // place while input runs. DigitizerNotice reads the reports from these fields.
  bool ok = DigitProc<PFN_DigInput>(kDigInput)(&d.m_DigPoint[0], &d.m_DigPoint[1], &d.m_DigButtons, view,
                                               WM_DIGITIZER_POINT) != 0;
  if (ok) ok = DigitProc<PFN_PrivDigit>(kPrivDigit)() != 0;
  if (!ok) {
    AfxMessageBox(CStringRc(IDS_DIG_INPUT_FAILED), MB_ICONEXCLAMATION);
    d.SetDigState(0);
    return 0;
  }
  d.SetDigState(3);
  // A negative cursor means that no cross has been drawn and no report has arrived yet.
  d.m_DigCursor[0] = d.m_DigCursor[1] = -1.0;
  d.m_DigPrevButtons = -1;
  d.m_DigMode = 1;
  const char* keys[4] = {"PG1X", "PG1Y", "PG2X", "PG2Y"};
  for (int i = 0; i < 4; ++i) d.m_PaperRect[i] = GetIniDouble(kSection, 0.0, keys[i]);
  Repaint(view, TRUE);
  DigitProc<PFN_InDigit>(kInDigit)(1);
  return 1;
}

// Handles the library's message: wParam 1 reports readiness, 2 ends the input, and 0 with lParam 0
// is a pen report.
LRESULT DigitizerNotice(CKrenoltView* view, WPARAM wParam, LPARAM lParam) {
  FASQDIGIT& d = Dig();
  if (wParam == 1) {
    d.SetDigState(4);
    return 1;
  }
  if (wParam == 2) {
    d.SetDigState(0);
    d.m_DigMode = 0;
    Repaint(view, TRUE);
    return 1;
  }
  if (wParam != 0 || lParam != 0) return 1;
  // The first report never counts as a press.
  if (d.m_DigCursor[0] < 0) d.m_DigPrevButtons = d.m_DigButtons;
  // The tablet reports paper positions: scaled about the sheet rectangle's lower-left corner.
  const double f = GetPaperFactor();
  // With the corner at 1000 and a factor of 4, a reported 1200 becomes 200 / 4 + 1000 = 1050. The
  // result overwrites the raw value, so it must be computed once per report.
  d.m_DigPoint[0] = (d.m_DigPoint[0] - d.m_PaperRect[0]) / f + d.m_PaperRect[0];
  d.m_DigPoint[1] = (d.m_DigPoint[1] - d.m_PaperRect[1]) / f + d.m_PaperRect[1];
  // Must run before m_DigCursor is updated, because the old cross is erased at that position.
  DrawDigCursor(view, true);
  d.m_DigCursor[0] = d.m_DigPoint[0];
  d.m_DigCursor[1] = d.m_DigPoint[1];
  CPoint point = view->LogicalToClient(
      CPoint(view->WorldToLogicalX(d.m_DigPoint[0]), view->WorldToLogicalY(d.m_DigPoint[1])));
  const int b = d.m_DigButtons;
  // A press counts only on the change from no button to some button, so a held button acts once.
  if (d.m_DigPrevButtons == 0 && b > 0) {
    if (b == d.DigBut3) {
      // Digitizer mode is off while the command runs, so its repaints draw no cross and
      // GetPaperFactor doesn't count the pen as active.
      d.m_DigMode = 0;
      view->SendMessage(WM_COMMAND, 32943);
      d.m_DigMode = 1;
    }
    if (b == d.DigBut1 && view->m_editMode != 1)
      if (CScrTool* tool = view->GetCurTool()) {
        // The view picks for its tools before they see a press; the pen's press does the same.
        if (!view->m_bToolBusy && IsToolIdle()) {
          const CPoint logical = view->ClientToLogical(point);
          view->SelectAtPoint(logical.x, logical.y, nullptr, 3);
        }
        tool->OnLButtonDown(view, 0, point);
      }
    if (b == d.DigBut4) {
      d.m_DigMode = 0;
      CPoint screen = point;
      if (view->m_hWnd) view->ClientToScreen(&screen);
      view->ShowContextMenu(view, screen);
      d.m_DigMode = 1;
    }
    if (b == d.DigBut2) view->SendMessage(WM_COMMAND, 33013);
  }
  // A release is recognised for the plain left button code only.
  if (d.m_DigPrevButtons == 1 && b == 0)
    if (CScrTool* tool = view->GetCurTool()) tool->OnLButtonUp(view, 0, point);
  if (CScrTool* tool = view->GetCurTool()) tool->OnMouseMove(view, 0, point);
  // Remembered last, since the press and release tests above compare with the previous report.
  d.m_DigPrevButtons = b;
  return 1;
}

// Pauses or resumes the pen without touching the state or the rectangle, so no new calibration is
// needed.
void OnDigitizerToggle(CKrenoltView* view) {
  if (!ModuleLinks().LoadDigit()) return;
  FASQDIGIT& d = Dig();
  const bool wasOff = d.m_DigMode == 0;
  d.m_DigMode = wasOff ? 1 : 0;
  Repaint(view, TRUE);
  DigitProc<PFN_InDigit>(kInDigit)(wasOff ? 1 : 0);
}

// Draws the cross at the current point, after erasing the one at the previous position if eraseOld
// is set. An unmoved pen needs neither step.
void DrawDigCursor(CKrenoltView* view, bool eraseOld) {
  if (!view->m_hWnd) return;
  const FASQDIGIT& d = Dig();
  const int ox = view->WorldToClientX(d.m_DigCursor[0]), oy = view->WorldToClientY(d.m_DigCursor[1]);
  const int nx = view->WorldToClientX(d.m_DigPoint[0]), ny = view->WorldToClientY(d.m_DigPoint[1]);
  if (eraseOld && ox == nx && oy == ny) return;
  CClientDC dc(view);
  // Drawing with R2_NOTXORPEN a second time restores the pixels, so the old cross is erased by
  // repeating it with the same pen and length.
  const int oldRop = dc.SetROP2(R2_NOTXORPEN);
  CPen pen(PS_SOLID, 1, d.ColorCursorDig ? d.ColorCursorDig : COLORREF(0xFF00));
  CPen* oldPen = dc.SelectObject(&pen);
  const int h = ArmLength();
  auto cross = [&](int x, int y) {
    dc.MoveTo(x - h, y);
    dc.LineTo(x + h, y);
    dc.MoveTo(x, y - h);
    dc.LineTo(x, y + h);
  };
  if (eraseOld && d.m_DigCursor[0] >= 0) cross(ox, oy);
  if (d.m_DigPoint[0] >= 0) cross(nx, ny);
  // The pen has to leave the device context before it is destroyed at the end of the function.
  dc.SelectObject(oldPen);
  dc.SetROP2(oldRop);
}

// Invalidates the two thin strokes instead of their bounding square, each widened by one pixel, so
// little of the map is repainted.
void InvalidateDigCursor(CKrenoltView* view) {
  if (!view->m_hWnd) return;
  const FASQDIGIT& d = Dig();
  CRect a, b;
  CrossRects(view->WorldToClientX(d.m_DigCursor[0]), view->WorldToClientY(d.m_DigCursor[1]), ArmLength(), &a, &b);
  a.InflateRect(1, 1);
  b.InflateRect(1, 1);
  view->InvalidateRect(&a, FALSE);
  view->InvalidateRect(&b, FALSE);
}

void DrawDigCursorAfterPaint(CKrenoltView* view) {
  const FASQDIGIT& d = Dig();
  if (!MapEnv().graphicInput || d.m_DigMode == 0) return;
  // Painting has already wiped the old cross, so it is only drawn; erasing it here would leave a
  // stray cross on the fresh picture.
  if (d.m_DigState == 3 || d.m_DigState == 4 || (d.m_DigState == 5 && RasterShown())) DrawDigCursor(view, false);
}

// Ends pen reports when input is on. The state and the paper rectangle are kept.
void StopDigitizerForView(CKrenoltView*) {
  FASQDIGIT& d = Dig();
  if (d.m_DigMode == 0 || !ModuleLinks().LoadDigit()) return;
  DigitProc<PFN_InDigit>(kInDigit)(0);
  d.m_DigMode = 0;
}

LRESULT CKrenoltView::OnDigitizerPoint(WPARAM wParam, LPARAM lParam) { return DigitizerNotice(this, wParam, lParam); }
