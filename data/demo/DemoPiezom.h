// What the piezometric graph reads in the demo town beyond the network and its calculation.
#pragma once

#include "OdbcLink.h"

namespace demo {

// Network base: the names of the supply and return edge kinds, every pipe section's outer
// diameter and wall (its inner diameter stays DIAM), and the heads the graphs admit.
void WritePiezomRows(Connection& c);

}  // namespace demo
