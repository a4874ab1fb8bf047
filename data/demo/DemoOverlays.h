// Overlays of the demo town's map: emergency vehicles whose receivers report positions along the
// streets, a scanned paper sheet of the town plan placed under the map, and the stored queries
// that mark the pipe damages of the archive on the map.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "OdbcLink.h"

namespace demo {

// Writes all of them into the town generated in folder (its data sources registered); the sheet
// covers four by four squares of squareSize metres.
void WriteMapOverlays(const std::string& folder, int squareSize);

// Keys of section Global of Fasq.ini: the period of the vehicles' routes, which the map's playback
// of stored positions runs through.
std::string VehicleSettings();

// The three parts.
void WriteVehicles(int squareSize);
void WriteSheetPicture(const std::string& folder, int squareSize);
void WriteBreakQueries();

// The picture of the sheet and its placement: the file in the town's folder, the map rectangle it
// covers (metres), the picture's size and resolution, and its placed part in the placement's
// units (hundredths of a millimetre of the picture, rows from the top).
struct DemoSheet {
  std::string file;
  double west = 0, south = 0, east = 0, north = 0;
  int width = 0, height = 0, dpi = 0;
  long left = 0, top = 0, right = 0, bottom = 0;
};
// The sheet the town's plan is drawn on: the one holding the middle of its streets.
DemoSheet SheetOfTown(const std::string& folder, int squareSize);

// A drawing type of the city base (tpline) with its level (tplev): kind 7 icons, kind 1 lines.
void AddDrawType(Connection& city, int kind, int type, const std::string& name, long colour, int width, int style,
                 int level, bool moving, bool track);
// The level the network's icons are drawn on (that of the source symbols).
int NetworkIconLevel(Connection& city);
// The town base's lines (kind 1) of a type (1 streets, 2 buildings), each its list of points.
std::vector<std::vector<std::pair<double, double>>> TownLines(Connection& town, int type);
// Runs a query; a failure throws std::runtime_error with the statement and the driver's message.
Rows QueryRows(Connection& c, const std::string& sql);

}  // namespace demo
