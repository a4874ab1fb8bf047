// Generator of looped grid-like networks as solver input files: a mesh of streets with a load at
// every node, two sources at opposite corners and pipe resistances from diameters and lengths.
#pragma once

#include <string>

namespace vospbench {

// The input text of a network of about `nodes` nodes (the ground node included): pipes of the
// square law (exponent 2) or of the power law 1.852 (Hazen-Williams resistances, C = 120), both
// tolerances DH and DQ set to `tolerance`.
std::string GridNetworkText(int nodes, int nit = 2000, double exponent = 2.0, double tolerance = 0.01);

}  // namespace vospbench
