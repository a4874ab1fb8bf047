// The raster underlay shown under the map: a scanned paper map, the part of it that was placed and
// the map rectangle it covers, and what is known of the resolution it was placed at. The raster
// commands fill it; the map view draws it under the network.
#pragma once

#include "core/Geometry.h"

class CPicture;

struct RASTERUNDERLAY {
  bool shown = false;
  const CPicture* picture = nullptr;
  // The placed part of the picture (pixels, y from the top) and the map rectangle it covers:
  // west x, north y, east x, south y in map units.
  CRect placed{0, 0, 0, 0};
  double west = 0, north = 0, east = 0, south = 0;
  // The resolution (dots per inch) the placement was made at; settled: the placement records hold
  // a resolution; check: the question whether to store it is wanted; how often it was asked.
  int dpi = 96;
  bool dpiSettled = false, dpiCheck = true;
  int dpiQuestions = 0;
};

// The underlay of the process's map windows.
RASTERUNDERLAY& RasterUnderlay();
// Stores a resolution in the placement records that have none; true when the statement ran.
bool StoreRasterDpi(int dpi);
