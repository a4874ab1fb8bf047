// Generator of looped grid-like networks as solver input files: a mesh of streets with a load at
// every node, two sources at opposite corners and pipe resistances from diameters and lengths.
#pragma once

#include <string>

namespace vospbench {

// The input text of a network of about `nodes` nodes (the ground node included): pipes of the
// square law (exponent 2) or of the power law 1.852 (Hazen-Williams resistances, C = 120), both
// tolerances DH and DQ set to `tolerance`.
std::string GridNetworkText(int nodes, int nit = 2000, double exponent = 2.0, double tolerance = 0.01);

// The same network as an input file of the open EPANET solver (flows in m³/h): the grid nodes as
// junctions, the two sources as reservoirs, pipes of the same resistance (Manning's formula for the
// square law, Hazen-Williams for 1.852), the tolerance as its head-error and flow-change limits.
std::string GridNetworkInp(int nodes, double exponent = 2.0, double tolerance = 0.01);

}  // namespace vospbench
