// The build of a network: the working order of the entries, the least-resistance spanning tree,
// the chords and the top nodes of their loops.
#pragma once

#include "Network.h"

namespace vosp {

// Sorts order[0..count) by ascending R (heap sort).
void SortByResistance(Network& net, int count);

// The whole build (status bits 0x02, 0x04, 0x10 are set here).
void BuildNetwork(Network& net);

}  // namespace vosp
