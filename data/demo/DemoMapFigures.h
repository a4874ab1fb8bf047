// Map figures of the demo town: node figures with their points, valves drawn as edges.
#pragma once

#include <string>

#include "OdbcLink.h"

namespace demo {

// After the bases are written: the figures of the node types and the points they need on the map,
// the line types' colours, and an edge on the map for every valve.
void WriteMapFigures(int squareSize);
// The map squares (scrsq) of an edge drawn from (x0, y0) to (x1, y1) on the map (kind 4).
void WriteEdgeSquares(Connection& scr, const std::string& edge, double x0, double y0, double x1, double y1,
                      int squareSize);

}  // namespace demo
