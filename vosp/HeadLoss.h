// Head-loss laws of the entries: the choice of the law by type and law code, and its evaluation.
#pragma once

#include "Network.h"

namespace vosp {

// Chooses the law of one entry from its type, the law code and its exponent.
void AssignEdgeLaw(Network& net, int e);
void AssignAllLaws(Network& net);

// Evaluates the law of entry e at flow q (stored direction): sets h[e] and hd[e], then checks them.
void EvaluateEdge(Network& net, int e, double q);

// Reports an entry number outside the tables or a head loss that is not a number; the
// computation goes on.
void ReportBadEdge(const Network& net, int e);
inline void CheckEdgeValue(const Network& net, int e) {
  if (e < 0 || e > net.K || net.h[e] != net.h[e]) ReportBadEdge(net, e);
}

}  // namespace vosp
