// Placing a scanned paper map under the network in graphic input: the sheets it covers chosen by
// two clicks, the placement dialog or a stored placement from the history, and moves and scaling
// of the placed picture, each written to the placement's record of the town base at once.
#include <cmath>

#include "core/MessageBox.h"
#include "krenolt/DigitizerInput.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapAreas.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MapProgress.h"
#include "krenolt/RasterB.h"
#include "krenolt/RasterDlg.h"
#include "krenolt/RasterUnderlay.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "tolvar/ProfileFunc.h"
#include "ui/CDC.h"
#include "ui/Picture.h"
#include "../res/view.h"

namespace {

// The sheet choice's state, shared with the digitizer: 1 and 2 the sheet clicks, 5 sheets chosen,
// 6 placed.
int DigState() { return DigitizerRecord().GetDigState(); }
void SetDigState(int state) { DigitizerRecord().SetDigState(state); }

void SetShown(bool shown) { RasterUnderlay().shown = shown; }

// The status lock is 0 only while the text is set, and is -1 afterwards whatever it was before.
void Status(CKrenoltView* view, UINT id) {
  CKrenoltApp* app = GetKrenoltApp();
  if (app) app->SetStatusLock(0);
  view->ShowStatusTextId(int(id));
  if (app) app->SetStatusLock(-1);
}

// The placement record the dialogs take: the chosen sheets, the town base, the document's squares.
RASTERINFO PlacementFor(CKrenoltView* view, bool sheets) {
  RASTERUNDERLAY& u = RasterUnderlay();
  RASTERINFO info;
  // Only a new placement starts from the chosen sheets; the history dialog gives back the map
  // rectangle of the row picked in it.
  if (sheets) {
    info.XN = u.west, info.XK = u.east;
    info.YN = u.south, info.YK = u.north;
  }
  info.database = GetCurDB(2);
  if (CKrenoltDoc* doc = view->GetDocument()) {
    RECT r;
    doc->GetSquareRect(&r);
    info.squares = CRect(r);
  }
  return info;
}

void Repaint(CKrenoltView* view) {
  if (view && view->GetSafeHwnd()) view->InvalidateView(TRUE);
}

}  // namespace

// Only the flag changes: the picture stays loaded, so showing it again needs no file.
void ToggleRaster(CKrenoltView* view) {
  SetShown(!RasterUnderlay().shown);
  Repaint(view);
}

// Turns the guides, kept in the picture's HIMETRIC units, into the pixel rectangle that
// DrawRasters works with. In a picture 20000 units and 1000 pixels wide, a guide at 5000 becomes
// pixel 250. It must run again after each change of the guides or the picture; without a picture
// or a positive size the old rectangle stays.
void SyncRasterPlacement() {
  RASTERUNDERLAY& u = RasterUnderlay();
  if (!u.picture) return;
  const CSize px = u.picture->GetPixelSize(), hm = u.picture->GetHimetricSize();
  if (hm.cx <= 0 || hm.cy <= 0) return;
  auto x = [&](LONG v) { return LONG(std::lround(double(v) * px.cx / hm.cx)); };
  auto y = [&](LONG v) { return LONG(std::lround(double(v) * px.cy / hm.cy)); };
  u.placed = CRect(x(u.guides.left), y(u.guides.top), x(u.guides.right), y(u.guides.bottom));
}

void ReleaseRaster() {
  RASTERUNDERLAY& u = RasterUnderlay();
  // u.picture is a plain pointer to what u.loaded owns, so the two must be cleared together.
  u.loaded.reset();
  u.picture = nullptr;
}

// Returns whether a picture is there to draw; fitting the window has no say in the result. The
// guides must be set before the call, because they are converted here, and so must the map
// rectangle when fit is asked for.
bool LoadRaster(const CString& file, CKrenoltView* view, bool fit) {
  RASTERUNDERLAY& u = RasterUnderlay();
  // Names that differ only in case count as the same file, and a picture already loaded for it is
  // kept.
  CString a = file, b = u.file;
  a.MakeLower(), b.MakeLower();
  if (u.loaded && a != b) ReleaseRaster();
  u.file = file;
  if (!u.loaded) {
    CWaitCursor wait;
    auto picture = std::make_unique<CPicture>();
    // A result of 0 means success; a picture that fails to load dies with the local pointer, and
    // u.loaded stays empty.
    if (LoadPictureFile(file, *picture) == 0 && picture->IsLoaded()) u.loaded = std::move(picture);
  }
  u.picture = u.loaded.get();
  if (!u.picture) return false;
  SyncRasterPlacement();
  if (fit && view && view->GetSafeHwnd()) {
    // The placement's map rectangle fills the window.
    const MAPENV& e = MapEnv();
    CRect client;
    view->GetClientRect(&client);
    const double w = std::fabs(u.east - u.west), h = std::fabs(u.north - u.south);
    if (w > 0 && h > 0 && client.Width() > 0 && client.Height() > 0) {
      // The larger ratio fills the window both ways and lets the other direction run over: a 400
      // by 200 area in an 800 by 600 window gives 2 and 3, so 3 is used and the width overflows.
      const double zoom = std::max(client.Width() / w, client.Height() / h) / e.screenFactor;
      CKrenoltApp* app = GetKrenoltApp();
      CKrenoltDoc* doc = view->GetDocument();
      ShowMapArea(view, doc ? doc->m_nBufNum : -1, app && app->m_ZoomNewWindow, zoom, (u.west + u.east) / 2,
                  (u.south + u.north) / 2, int(u.west / e.sizx), int(u.east / e.sizx), int(u.south / e.sizy),
                  int(u.north / e.sizy));
    }
  }
  return true;
}

void StartRasterPlacement(CKrenoltView* view) {
  SetShown(true);
  SetDigState(1);
  CKrenoltDoc* doc = view->GetDocument();
  if (doc && doc->sq0_x == doc->sqk_x && doc->sq0_y == doc->sqk_y) {
    // A window of one square: its square is both corners, at once.
    SelectPaperSheet(view, 0, 0, false);
    // The second call supplies the closing corner, after which SelectPaperSheet goes on to the
    // placement dialog without a click.
    SelectPaperSheet(view, 0, 0, false);
    Repaint(view);
    return;
  }
  // The skip has to be set before the redraw. RDW_UPDATENOW paints within the call, so the prompt
  // is written after that paint.
  MapProgress().SkipNextProgress();
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Status(view, IDS_VIEW_RASTER_FIRST_SHEET);
}

// Nothing happens here until TakeSheetCorner answers 2; from then on m_PaperRect holds west,
// south, east and north in that order.
void SelectPaperSheet(CKrenoltView* view, int x, int y, bool prompt) {
  if (TakeSheetCorner(view, x, y, prompt) != 2) return;
  RASTERUNDERLAY& u = RasterUnderlay();
  const double* r = DigitizerRecord().m_PaperRect;
  u.west = r[0], u.south = r[1], u.east = r[2], u.north = r[3];
  SetDigState(5);
  Status(view, IDS_VIEW_RASTER_SHEETS_CHOSEN);
  Repaint(view);
  // The dialog opens once the click has finished.
  view->PostMessage(WM_KR_RASTER_PLACE, 0, 0);
}

void RunRasterPlacement(CKrenoltView* view) {
  RASTERUNDERLAY& u = RasterUnderlay();
  // The old picture goes first, so the dialog is handed an empty holder to work with.
  ReleaseRaster();
  RASTERINFO info = PlacementFor(view, true);
  info.holder = &u.loaded;
  {
    // The inner block gives the window's DC back before the modal dialog opens.
    CClientDC dc(view);
    info.DPI = dc.GetDeviceCaps(LOGPIXELSX);
  }
  CString file;
  {
    CDRaster dlg(view, info);
    if (dlg.DoModal() == IDOK) {
      file = dlg.BMPFILE;
      u.guides = CRect(dlg.XNPIC, dlg.YNPIC, dlg.XKPIC, dlg.YKPIC);
      u.rbid = dlg.RBID;
      // A new placement is made at the screen's resolution and stored with it: nothing to ask.
      u.dpi = info.DPI;
      u.dpiCheck = dlg.fromTable;
    } else {
      SetShown(false);
    }
  }
  // Cancelling leaves the name empty, and the release then also drops a picture the dialog may
  // have left in the holder.
  if (!file.IsEmpty())
    SetShown(LoadRaster(file, view, false));
  else
    ReleaseRaster();
  // A cancelled dialog or a failed load has cleared the flag and ends the placement; state 6
  // enables the move and scale commands.
  SetDigState(u.shown ? 6 : 0);
  Repaint(view);
}

void ShowRasterHistory(CKrenoltView* view, int requestFlag, CRect squares) {
  RASTERUNDERLAY& u = RasterUnderlay();
  // The underlay is switched on while the dialog is open, and cancelling brings back the earlier
  // setting.
  const bool wasShown = u.shown;
  SetShown(true);
  RASTERINFO info = PlacementFor(view, false);
  info.squares = squares;
  info.sheetOnly = requestFlag;
  info.chooseShown = true;
  info.deleteShown = MapEnv().graphicInput;
  CDRasterHistory dlg(view, &info);
  if (dlg.DoModal() == IDOK) {
    // The whole placement is copied before LoadRaster is called, since that converts the guides
    // and may fit the window to the map rectangle.
    u.rbid = info.RBID;
    u.west = info.XN, u.east = info.XK;
    u.south = info.YN, u.north = info.YK;
    u.guides = CRect(info.XNPIC, info.YNPIC, info.XKPIC, info.YKPIC);
    // A stored placement keeps the resolution it was made at; a row without one asks (once more)
    // whether the screen's may be stored.
    u.dpi = info.DPI > 0 ? info.DPI : u.dpi;
    u.dpiCheck = info.fromTable;
    u.dpiSettled = info.dpiValid;
    // Starting the count again lets DrawRasters put its question for this placement, provided
    // dpiCheck is set and dpiSettled is not.
    u.dpiQuestions = 0;
    SetDigState(6);
    SetShown(true);
    if (!info.BMPFILE.IsEmpty()) SetShown(LoadRaster(info.BMPFILE, view, dlg.m_goToRegion != 0));
  } else {
    SetShown(wasShown);
  }
  Repaint(view);
}

// dx and dy count steps, with positive dy towards the north. A plain move shifts the map rectangle
// by whole sheets, while smooth moves and scaling change the guides inside the picture. Without a
// town base the change lives only in memory.
void MoveRaster(CKrenoltView* view, int dx, int dy, bool scale) {
  RASTERUNDERLAY& u = RasterUnderlay();
  CKrenoltApp* app = GetKrenoltApp();
  const bool smooth = app && app->MoveSmooth != 0;
  const int step = app ? app->MoveSmoothStep : 10;
  CDatabNet* db = GetCurDB(2);
  // With cells 250 wide, dx 1 takes a west edge from 1000 to 1250; the placed part of the picture
  // stays as it was.
  if (!scale && !smooth) {
    SHEETGRID grid;
    InitSheetGrid(grid);
    const double cw = grid.cellWidth, ch = grid.cellHeight;
    u.west += dx * cw, u.east += dx * cw;
    u.south += dy * ch, u.north += dy * ch;
    if (db) WriteRasterB(db, true, u.rbid, u.west, u.east, u.south, u.north);
  } else {
    CRect& g = u.guides;
    if (!scale) {
      // The picture moves with the map: its placed part the other way (rows grow downwards).
      g.left -= dx * step, g.right -= dx * step;
      // A part taken from lower rows still fills the same map rectangle, so the picture as a whole
      // appears higher.
      g.top += dy * step, g.bottom += dy * step;
    } else {
      // The factor applies to the placed part, not to the drawn picture: above 1 the part grows,
      // and since it still fills the same map rectangle, the picture is drawn smaller. A step of 0
      // gives factor 1 for that direction.
      const double f = app && app->m_SmoothFactor > 0 ? app->m_SmoothFactor : 1.01;
      const double cx = (g.left + g.right) / 2.0, cy = (g.top + g.bottom) / 2.0;
      const double fx = std::pow(f, dx), fy = std::pow(f, dy);
      auto half = [](double size, double factor) {
        const double v = size * factor / 2;
        // Cutting off when shrinking makes small parts change too: width 10 at factor 0.99 gives a
        // half of 4.95, cut to 4, so the new width is 8. Rounding to the nearest would leave it at
        // 10.
        return factor < 1 ? long(v) : entUp(v);
      };
      const long hx = half(g.Width(), fx), hy = half(g.Height(), fy);
      g = CRect(LONG(cx - hx), LONG(cy - hy), LONG(cx + hx), LONG(cy + hy));
    }
    // The record takes the guides, the flag telling them from a map rectangle; the pixel rectangle
    // is derived again afterwards because drawing uses that one.
    if (db) WriteRasterB(db, false, u.rbid, g.left, g.right, g.top, g.bottom);
    SyncRasterPlacement();
  }
  Repaint(view);
}

// Returns false when the wheel isn't for the raster. Only the sign of delta counts, so a fast turn
// still makes a single scaling step.
bool RasterWheel(CKrenoltView* view, short delta) {
  if (!MapEnv().graphicInput || !RasterUnderlay().shown) return false;
  if (delta > 0)
    MoveRaster(view, 1, 1, true);
  else
    MoveRaster(view, -1, -1, true);
  return true;
}

LRESULT CKrenoltView::OnRasterDialogMsg(WPARAM, LPARAM) {
  RunRasterPlacement(this);
  return 1;
}

// ---- the commands

namespace {

bool Placed() { return DigState() == 6; }

void OnRasterStart(CKrenoltView* v, UINT) { StartRasterPlacement(v); }

void RunToggle(CKrenoltView* v, UINT) { ToggleRaster(v); }
void OnUpdateToggleRaster(CKrenoltView*, CCmdUI* ui) {
  // State 6 alone isn't enough, as the picture may have failed to load; the check mark follows the
  // flag.
  ui->Enable(Placed() && RasterUnderlay().picture != nullptr);
  ui->SetCheck(RasterUnderlay().shown);
}

void OnRasterHistoryOfSheet(CKrenoltView* v, UINT) {
  RECT r{0, 0, 0, 0};
  if (CKrenoltDoc* doc = v->GetDocument()) doc->GetSquareRect(&r);
  ShowRasterHistory(v, 1, CRect(r));
}

void OnRasterHistoryAtCursor(CKrenoltView* v, UINT) {
  const MAPENV& e = MapEnv();
  // Dividing by the square's size and cutting off gives its index: x 1260 with squares of 500 is
  // column 2. The same square then serves as both corners of the rectangle.
  const int col = int(v->ClientToWorldX(v->m_ptMouse.x) / e.sizx);
  const int row = int(v->ClientToWorldY(v->m_ptMouse.y) / e.sizy);
  ShowRasterHistory(v, 1, CRect(col, row, col, row));
}

void OnRasterMoveLeft(CKrenoltView* v, UINT) { MoveRaster(v, -1, 0, false); }
void OnRasterMoveRight(CKrenoltView* v, UINT) { MoveRaster(v, 1, 0, false); }
void OnRasterMoveUp(CKrenoltView* v, UINT) { MoveRaster(v, 0, 1, false); }
void OnRasterMoveDown(CKrenoltView* v, UINT) { MoveRaster(v, 0, -1, false); }
void OnRasterShrink(CKrenoltView* v, UINT) { MoveRaster(v, -1, -1, true); }
void OnRasterGrow(CKrenoltView* v, UINT) { MoveRaster(v, 1, 1, true); }
// Moving and scaling write to the placement's record, so they are offered only once a placement
// has been made or picked.
void OnUpdateRasterMove(CKrenoltView*, CCmdUI* ui) { ui->Enable(Placed()); }

const ViewCommandRow kRows[] = {
    {ID_RASTER_START, ID_RASTER_START, &OnRasterStart, nullptr},
    {ID_RASTER_TOGGLE, ID_RASTER_TOGGLE, &RunToggle, &OnUpdateToggleRaster},
    {ID_RASTER_HISTORY_SHEET, ID_RASTER_HISTORY_SHEET, &OnRasterHistoryOfSheet, nullptr},
    {ID_RASTER_HISTORY_CURSOR, ID_RASTER_HISTORY_CURSOR, &OnRasterHistoryAtCursor, nullptr},
    {ID_RASTER_MOVE_LEFT, ID_RASTER_MOVE_LEFT, &OnRasterMoveLeft, &OnUpdateRasterMove},
    {ID_RASTER_MOVE_RIGHT, ID_RASTER_MOVE_RIGHT, &OnRasterMoveRight, &OnUpdateRasterMove},
    {ID_RASTER_MOVE_UP, ID_RASTER_MOVE_UP, &OnRasterMoveUp, &OnUpdateRasterMove},
    {ID_RASTER_MOVE_DOWN, ID_RASTER_MOVE_DOWN, &OnRasterMoveDown, &OnUpdateRasterMove},
    {ID_RASTER_SHRINK, ID_RASTER_SHRINK, &OnRasterShrink, &OnUpdateRasterMove},
    {ID_RASTER_GROW, ID_RASTER_GROW, &OnRasterGrow, &OnUpdateRasterMove},
};
// The initializer registers the commands while the program's static objects are set up; the value
// itself isn't read here. The count comes from the table, so a new row needs no other change.
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));

}  // namespace
