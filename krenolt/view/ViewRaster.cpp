// The raster underlay of the map view: the placed part of a scanned map drawn into the map
// rectangle it covers, and the question whether the resolution it is drawn at may be stored.
#include <algorithm>
#include <cmath>

#include "core/MessageBox.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/RasterB.h"
#include "krenolt/RasterUnderlay.h"
#include "semvolt/CurBases.h"
#include "ui/CDC.h"
#include "ui/Picture.h"
#include "../res/view.h"

RASTERUNDERLAY& RasterUnderlay() {
  static RASTERUNDERLAY underlay;
  return underlay;
}

bool StoreRasterDpi(int dpi) {
  CDatabNet* db = GetCurDB(2);
  if (!db) return false;
  CString sql;
  sql.Format("UPDATE %s SET %s=%d WHERE %s<0", "rasterb", "DPI", dpi, "DPI");
  return db->ExecuteSQLNet(sql) == 1;
}

bool CKrenoltView::DrawRasters(CDC* dc, double width, double height, int scrollX, int scrollY) {
  RASTERUNDERLAY& u = RasterUnderlay();
  if (!u.shown || !u.picture || !u.picture->IsLoaded()) return false;
  CKrenoltApp* app = GetKrenoltApp();
  if (app && app->GetDigState() != 6) return false;
  const bool paper = dc->IsPrinting() || m_printMode > 0;
  if (paper && app && !app->PrintRaster) return false;
  const int deviceDpi = paper ? 96 : std::max(1, dc->GetDeviceCaps(LOGPIXELSX));
  if (!(u.dpiCheck && (u.dpiSettled || u.dpiQuestions > 0))) u.dpi = deviceDpi;
  // The placed part maps onto the map rectangle; the whole picture follows the same mapping. The
  // placement's resolution scales the part and the picture alike, so it does not move the picture.
  const CSize size = u.picture->GetPixelSize();
  const CRect& p = u.placed;
  if (p.Width() == 0 || p.Height() == 0) return true;
  auto toX = [&](double x) { return paper ? double(WorldToOutputX(x)) : double(WorldToLogicalX(x) - scrollX); };
  auto toY = [&](double y) {
    return paper ? double(WorldToOutputY(y)) : double(m_logicalHeight - WorldToLogicalY(y) - scrollY);
  };
  const double xw = toX(u.west), xe = toX(u.east), yn = toY(u.north), ys = toY(u.south);
  const double kx = (xe - xw) / p.Width(), ky = (ys - yn) / p.Height();
  double left = xw - p.left * kx, right = xw + (size.cx - p.left) * kx;
  double top = yn - p.top * ky, bottom = yn + (size.cy - p.top) * ky;
  // A placement with east left of west (or south above north) is drawn the right way round.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const CRect dest(int(std::lround(left)), int(std::lround(top)), int(std::lround(right)), int(std::lround(bottom)));
  CRect window(0, 0, int(width), int(height)), visible;
  if (visible.IntersectRect(dest, window)) {
    const int saved = dc->SaveDC();
    if (!paper) {
      // The view paints in logical units with y up; the picture is placed in client pixels.
      dc->SetMapMode(MM_TEXT);
      dc->SetWindowOrg(0, 0);
      dc->SetViewportOrg(0, 0);
    }
    dc->IntersectClipRect(visible);
    u.picture->Render(dc, dest.left, dest.top, dest.Width(), dest.Height());
    dc->RestoreDC(saved);
  }
  // Whether the resolution of the placements may be stored, asked after the picture was drawn. A
  // paint while the question waits (the box's own loop repaints the map) asks nothing more.
  static bool asking = false;
  if (!u.dpiSettled && u.dpiCheck && u.dpiQuestions <= 1 && !asking) {
    const bool first = u.dpiQuestions == 0;
    ++u.dpiQuestions;
    asking = true;
    const int answer = AfxMessageBox(first ? IDS_VIEW_RASTER_DPI_ASK : IDS_VIEW_RASTER_DPI_ASK_AGAIN, MB_YESNOCANCEL);
    asking = false;
    if (answer == IDYES) {
      if (StoreRasterDpi(u.dpi)) u.dpiSettled = true;
    } else if (answer == IDNO) {
      if (first && (u.dpi == 96 || u.dpi == 120)) {
        u.dpi = 96;
        InvalidateView(FALSE);
      } else {
        AfxMessageBox(IDS_VIEW_RASTER_DPI_REFUSED, MB_ICONSTOP);
        ToggleRaster(this);
        return false;
      }
    } else {
      ToggleRaster(this);
      return false;
    }
  }
  return true;
}
