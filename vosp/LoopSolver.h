// The solution of a built network by loop flows: start values, the loop sweeps with immediate
// update and tightening thresholds, and the heads of the fixed-flow loops.
#pragma once

#include <vector>

#include "Network.h"

namespace vosp {

// Solves the network once (nothing when the status word holds 0x02 or 0x10). Uses the budget.
void SolveNetwork(Network& net, Session& session);

// Lays out the sweep tables of a built tree; `visit` holds the nodes in the order of a walk from
// each root (parents before children).
void LayOutSweepTables(Network& net, const std::vector<int>& visit);

}  // namespace vosp
