// A scanned sheet of the demo town's paper map, laid under the network in graphic input.
#pragma once

#include <string>

#include "OdbcLink.h"

namespace demo {

// The picture's file name in the working folder.
extern const char kRasterSheetFile[];

// Writes the picture (a sheet of paper with a grid and the frame of its guides) into the folder
// and its placement into table rasterb of the town base: the guides cover the map square
// (sqx, sqy) of side `square`; the placement belongs to region `region` and was made at 96 pixels
// per inch.
void WriteRasterPlacement(Connection& c, const std::string& folder, int region, int sqx, int sqy, double square);

}  // namespace demo
