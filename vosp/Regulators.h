// The outer iteration of the pressure regulators around the network solution.
#pragma once

#include "Network.h"

namespace vosp {

// Builds the network and solves it, adjusting the regulator edges until every regulated node holds
// its setting, stands at a bound or the budget is spent; sets status bit 0x20 for flagged regulators.
void SolveWithRegulators(Network& net, Session& session);

}  // namespace vosp
