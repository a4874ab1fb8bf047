// Printer functions used when printing: colours for printers with few colours,
// device resolution and margins in device pixels.
#include <algorithm>

#include "semvolt/PageSet.h"
#include "ui/CDC.h"

// Fits page output to the printer: it replaces colours on devices that show few of them, and turns
// device capabilities into pixel densities and page margins. GetMargins calls GetPrinterParams for
// the pixels per millimetre. Its margins go in as millimetres and come out both as pixels and as
// the millimetres those pixels really make.
bool SetColorBlackIf(const CDC* dc, unsigned char mode, long& colour) {
  if (!dc || !dc->IsPrinting() || colour == 0 || colour == long(RGB(255, 255, 255)) || colour < 0) return false;
  if (mode == 0) {
    int colours = dc->GetDeviceCaps(NUMCOLORS);
    if (colours >= 8)
      mode = 3;
    else
      mode = dc->GetDeviceCaps(LOGPIXELSX) >= 300 ? 2 : 1;
  }
  if (mode == 1) {
    colour = 0;
    return true;
  }
  if (mode == 2) {
    long r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    // Pure red, RGB(255, 0, 0), has the mean 85 and becomes RGB(85, 85, 85).
    long mean = (r + g + b) / 3;
    long grey = long(RGB(mean, mean, mean));
    // A colour that is grey already counts as unchanged, so the result is false.
    if (grey == colour) return false;
    colour = grey;
    return true;
  }
  return false;
}

int GetPrinterParams(CDC* dc, double& horzRes, double& vertRes, double& horzSize, double& vertSize,
                     double& pxPerMmX, double& pxPerMmY) {
  horzRes = dc->GetDeviceCaps(HORZRES);
  vertRes = dc->GetDeviceCaps(VERTRES);
  horzSize = dc->GetDeviceCaps(HORZSIZE);
  vertSize = dc->GetDeviceCaps(VERTSIZE);
  // A device that reports no size gets density 0 instead of a division by zero.
  pxPerMmX = horzSize > 0 ? horzRes / horzSize : 0;
  pxPerMmY = vertSize > 0 ? vertRes / vertSize : 0;
  return dc->IsPrinting();
}

void GetMargins(CDC* dc, double& leftPx, double& topPx, double& leftMm, double& topMm, const PAGESETM* ps, int col,
                int row, int usePagePos, unsigned char marginMode) {
  double hr, vr, hs, vs, px, py;
  GetPrinterParams(dc, hr, vr, hs, vs, px, py);
  double offX = dc->GetDeviceCaps(PHYSICALOFFSETX), offY = dc->GetDeviceCaps(PHYSICALOFFSETY);
  if (usePagePos) {
    if (marginMode == 0) {
      leftMm = topMm = 0;
    } else if (marginMode == 1) {
      if (col > 0) leftMm = 0;
      if (row > 0) topMm = 0;
    }
  }
  // The margin can't be narrower than the unprintable edge: 5 mm at 10 pixels per mm is 50, but an
  // offset of 60 wins, and leftMm ends as 6.
  leftPx = std::max(leftMm * px, offX);
  topPx = std::max(topMm * py, offY);
  double w, h;
  if (ps && ps->m_frame.IsFrame() && ps->GetMapSizeF(false, w, h)) {
    leftPx += w * ps->m_frame.INFRAMELEFT * px;
    topPx += h * ps->m_frame.INFRAMEUP * py;
  }
  leftMm = px > 0 ? leftPx / px : 0;
  topMm = py > 0 ? topPx / py : 0;
}
