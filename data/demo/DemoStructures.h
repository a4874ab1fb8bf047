// What the editor of a node's inner structure reads in the demo town beyond the network itself.
#pragma once

#include "OdbcLink.h"

namespace demo {

// Network base: valves, regulators and pumps are the equipment of their nodes (object kind 3).
void WriteNodeStructures(Connection& c);

}  // namespace demo
