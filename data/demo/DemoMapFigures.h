// Map figures of the demo town: node figures with their points, valves drawn as edges.
#pragma once

namespace demo {

// After the bases are written: the figures of the node types and the points they need on the map,
// the line types' colours, and an edge on the map for every valve.
void WriteMapFigures(int squareSize);

}  // namespace demo
