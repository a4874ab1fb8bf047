// The head-loss laws: free, fixed head, fixed head with resistance, check valve, square, linear,
// power and the gas law. Every law works on the flow in the entry's stored direction (from the
// smaller to the larger node number), so a check valve always lets flow through in that direction.
#include "HeadLoss.h"

#include <cmath>
#include <cstdio>

namespace vosp {

void AssignEdgeLaw(Network& net, int e) {
  const int t = net.type[e];
  Law l;
  if (t == kTypeFree || t < 0)
    l = Law::Free;
  else if (t == kTypeFixedHead)
    l = net.R[e] == 0.0 ? Law::FixedHead : Law::FixedHeadRes;
  else if (t == kTypeCheckValve)
    l = Law::CheckValve;
  else if (net.lawCode == 1)
    l = Law::Gas;
  else if (net.n[e] == 2.0f)
    l = Law::Square;
  else if (net.n[e] == 1.0f)
    l = Law::Linear;
  else
    l = Law::Power;
  net.law[e] = l;
}

void AssignAllLaws(Network& net) {
  for (int e = 1; e < net.K - 1; ++e) AssignEdgeLaw(net, e);
}

void EvaluateEdge(Network& net, int e, double q) {
  EvaluateLaw(net.law[e], net.R[e], net.n[e], net.E.empty() ? nullptr : &net.E[e], q, net.h[e], net.hd[e]);
  CheckEdgeValue(net, e);
}

void ReportBadEdge(const Network& net, int e) {
  if (e < 0 || e > net.K) {
    std::printf("Bad IB=%d\n", e);
    return;
  }
  ReportBadHeadLoss(net.h[e]);
}

void ReportBadHeadLoss(double h) {
  if (std::isnan(h)) std::printf("Bad HH[IB]=%f\n", h);
}

}  // namespace vosp
