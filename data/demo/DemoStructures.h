// What the editor of a node's inner structure reads in the demo town beyond the network itself.
#pragma once

#include "OdbcLink.h"

namespace demo {

// Network base: valves, regulators and pumps are the equipment of their nodes (object kind 3).
void WriteNodeStructures(Connection& c);
// Network base, after the schemes and the calculation's edges: the structure drawn (scrged with its
// structure points and pipes, EdgeGed with the pipes' ends) for three three-branch chambers.
void WriteStructureSchemes(Connection& c);
// City, network and graphics bases, before the map figures: the town's last two three-branch
// chambers without a scheme become chambers of types of their own (8 square, screen form 1; 9 round, screen form 3),
// both of topology 2 with a structure.
void WriteStructureChamberTypes();
// Graphics base, after the map figures: those chambers' inner edges drawn on the map (kind 4) from
// their exits on the wall to their lines' inner points; the round chamber 2 m in radius.
void WriteStructureChamberDrawings(int squareSize);
// Meta base: the valve types (class 28), the town's types 1 and 2 and the editor's default 14.
void WriteStructureValveTypes(Connection& meta);
// City base: regulators (kind 41) may stand inside a node, with their states.
void WriteStructureKinds(Connection& city);

}  // namespace demo
