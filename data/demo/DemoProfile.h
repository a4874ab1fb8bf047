// What the longitudinal profile of a trace reads in the demo town beyond the network itself.
#pragma once

#include "OdbcLink.h"

namespace demo {

// Network base: a well at every chamber (its ground level the node's, its depth 2-3 m, its cover
// one of three kinds) and steel or cast iron pipes.
void WriteProfileRows(Connection& c);

}  // namespace demo
