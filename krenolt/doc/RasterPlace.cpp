// Placement arithmetic of raster backgrounds.
#include <cmath>

#include "krenolt/RasterB.h"

// Converts picture coordinates to map ones by linear interpolation between two guides, and fits or
// moves those guides; equal guides give the start coordinate instead of a division by zero.
double PictureToMapX(const RASTERB& r, double p) {
  return r.XKPIC == r.XNPIC ? r.XN : r.XN + (p - r.XNPIC) * (r.XK - r.XN) / double(r.XKPIC - r.XNPIC);
}

double PictureToMapY(const RASTERB& r, double p) {
  return r.YKPIC == r.YNPIC ? r.YN : r.YN + (p - r.YNPIC) * (r.YK - r.YN) / double(r.YKPIC - r.YNPIC);
}

// Keeps the frame's proportions around the whole picture: frame 400 by 300 and picture 1000 by 500
// give 1000 by 750.
CSize GuideRange(CSize frame, CSize picture) {
  if (frame.cx <= 0 || frame.cy <= 0 || picture.cx <= 0 || picture.cy <= 0) return CSize(1000, 1000);
  auto mulDiv = [](long a, long b, long c) { return int(std::lround(double(a) * b / c)); };
  if (double(frame.cx) / frame.cy < double(picture.cx) / picture.cy)
    return CSize(picture.cx, mulDiv(picture.cx, frame.cy, frame.cx));
  return CSize(mulDiv(picture.cy, frame.cx, frame.cy), picture.cy);
}

// Moving a start guide (0, 2) shifts its opposite one, moving an end guide resizes the other axis;
// aspect must not be 0.
void MoveGuideKeepingAspect(RASTERB& r, int guide, LONG v, double aspect) {
  switch (guide) {
    case 0:
      r.XNPIC = v;
      r.XKPIC = LONG((r.YKPIC - r.YNPIC) * aspect + r.XNPIC);
      break;
    case 2:
      r.YNPIC = v;
      r.YKPIC = LONG((r.XKPIC - r.XNPIC) / aspect + r.YNPIC);
      break;
    case 1:
      r.XKPIC = v;
      r.YKPIC = LONG((r.XKPIC - r.XNPIC) / aspect + r.YNPIC);
      break;
    case 3:
      r.YKPIC = v;
      r.XKPIC = LONG((r.YKPIC - r.YNPIC) * aspect + r.XNPIC);
      break;
    default:
      break;
  }
}
