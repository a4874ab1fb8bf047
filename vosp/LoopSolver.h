// The solution of a built network by loop flows: start values, the loop sweeps with immediate
// update and tightening thresholds, and the heads of the fixed-flow loops.
#pragma once

#include "Network.h"

namespace vosp {

// Solves the network once (nothing when the status word holds 0x02 or 0x10). Uses the budget.
void SolveNetwork(Network& net, Session& session);

// Residual d and slope s of the loop of chord position c.
void LoopResidual(Network& net, int c, double& d, double& s);

}  // namespace vosp
