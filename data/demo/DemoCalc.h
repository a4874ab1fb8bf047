// What the hydraulic calculation of the demo town reads beyond the network itself.
#pragma once

#include "OdbcLink.h"

namespace demo {

// City base: branch points are simple nodes, the regulator node has an inner structure.
void WriteCalcCity(Connection& c);
// Network base: source conditions and priorities, the regulator on an inner edge, inner edges
// ending at inner points, pump states by regime, special flows, compar allowing the current
// regime, and links to the new calculation tables.
void WriteCalcNetwork(Connection& c);
// Calculation base: links to the network tables its statements join.
void WriteCalcBase(Connection& c);

}  // namespace demo
