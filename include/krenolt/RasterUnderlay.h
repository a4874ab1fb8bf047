// The raster underlay shown under the map: a scanned paper map, the part of it that was placed and
// the map rectangle it covers, and what is known of the resolution it was placed at. The raster
// commands fill it; the map view draws it under the network.
#pragma once

#include <memory>

#include "core/CString.h"
#include "core/Geometry.h"
#include "ui/Picture.h"  // the underlay owns the picture it loaded

struct RASTERUNDERLAY {
  bool shown = false;
  const CPicture* picture = nullptr;
  // The picture the raster commands loaded (picture points at it), its file, and the number of the
  // placement record the moves write to (-1: none).
  std::unique_ptr<CPicture> loaded;
  CString file;
  int rbid = -1;
  // The placed part in the records' guide units (hundredths of a millimetre of the picture, rows
  // from the top): left XNPIC, top YNPIC, right XKPIC, bottom YKPIC.
  CRect guides{0, 0, 0, 0};
  // The placed part of the picture (pixels, y from the top) and the map rectangle it covers:
  // west x, north y, east x, south y in map units.
  CRect placed{0, 0, 0, 0};
  double west = 0, north = 0, east = 0, south = 0;
  // The resolution (dots per inch) the placement was made at; settled: the placement's record holds
  // a resolution (the question then is not asked); check: the placement was taken from the table,
  // whose older rows may lack one; how often the question was asked for this placement.
  int dpi = 96;
  bool dpiSettled = false, dpiCheck = true;
  int dpiQuestions = 0;
};

// The underlay of the process's map windows.
RASTERUNDERLAY& RasterUnderlay();
// Stores a resolution in the placement records that have none; true when the statement ran.
bool StoreRasterDpi(int dpi);

class CKrenoltView;

// The view's message that opens the placement dialog after the second sheet click.
#define WM_KR_RASTER_PLACE 0x81EC

// The raster commands of graphic input: choosing the sheets a scanned map covers by two clicks,
// placing it (the placement dialog) or taking a stored placement (the history), and moving or
// scaling it, each change written to the placement's record at once. Digitizer states: 1 and 2 the
// sheet clicks, 5 sheets chosen and the dialog pending, 6 placed.
//
// Frees the loaded picture.
void ReleaseRaster();
// Loads the underlay's picture (kept when the same file, in any letter case, is loaded already);
// with fit the view shows the placement's map rectangle. Whether a picture is held.
bool LoadRaster(const CString& file, CKrenoltView* view, bool fit);
// Command 33258: the sheet choice starts (at once for a window of one square).
void StartRasterPlacement(CKrenoltView* view);
// A click of the sheet choice at a client point (the sheet clicks of the view come here while the
// underlay is on); the second posts the placement dialog's message.
void SelectPaperSheet(CKrenoltView* view, int x, int y, bool prompt);
// The placement dialog over the chosen sheets (the view's message 0x81EC).
void RunRasterPlacement(CKrenoltView* view);
// The history of placements over a square range (left, top, right, bottom: columns and rows).
void ShowRasterHistory(CKrenoltView* view, int requestFlag, CRect squares);
// Moves the underlay by cells of the sheet grid (or smoothly by picture units), or scales it.
void MoveRaster(CKrenoltView* view, int dx, int dy, bool scale);
// Command 33259: the underlay shown or hidden, the whole view repainted. The digitizer's
// calibration and a refused resolution switch it off the same way.
void ToggleRaster(CKrenoltView* view);
// The wheel with Shift (true: the underlay moved).
bool RasterWheel(CKrenoltView* view, short delta);
// The underlay's pixels from its guides (the picture's pixels per guide unit).
void SyncRasterPlacement();
