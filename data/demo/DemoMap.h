// Map additions of the demo town: drawing levels by type, line primitives, the name modes of the
// meta description and the squares a screen object covers (as the map writer computes them).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "OdbcLink.h"

namespace demo {

// A screen object's outline as the map writer reads it: its centre, size and covered squares.
struct MapShape {
  double cx = 0, cy = 0, size = 0;
  std::vector<std::pair<int, int>> squares;
};
// kind: VIDOBJ; xs, ys: the outline (labels: base line and the character height as third point);
// size: the figure size of a node or symbol; closed: a closed outline.
MapShape ShapeOf(int kind, const std::vector<double>& xs, const std::vector<double>& ys, double size, bool closed,
                 const std::string& name, int squareSize);

// The city base: levels of every type in tplev, a branch type drawn with line primitives.
void WriteDrawLevels(Connection& city, int pipeLevel);
// The main base: the label lists of the town's map.
void WriteLabelLists(Connection& main);
// The meta base: classifier 50 (measured parameters) and the instrument types.
void WriteInstrumentTypes(Connection& meta);
// The network base: the instruments person 1 chose for the first heat chamber.
void WriteInstruments(Connection& net, int chamber);
// The meta description (meta or main base): how the cascade deletion names the rows of a table.
void WriteModeNames(Connection& meta);

}  // namespace demo
