// Generator of looped grid-like networks as solver input files: a mesh of streets with a load at
// every node, two sources at opposite corners and pipe resistances from diameters and lengths.
#pragma once

#include <string>

namespace vospbench {

// The input text of a network of about `nodes` nodes (the ground node included).
std::string GridNetworkText(int nodes, int nit = 2000);

}  // namespace vospbench
