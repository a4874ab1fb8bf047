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

static inline void PowerLaw(double r, double expo, double q, double& h, double& hd) {
  if (expo == 2.0) {
    h = r * std::fabs(q) * q;
    hd = 2.0 * r * std::fabs(q);
  } else if (expo == 1.0) {
    h = r * q;
    hd = r;
  } else {
    const double p = std::pow(std::fabs(q), expo - 1.0);
    // Without flow there is no loss, also for exponents below 1 (where |Q|^(n-1) is infinite).
    h = q == 0.0 ? 0.0 : r * p * q;
    hd = expo * r * p;
  }
}

void EvaluateEdge(Network& net, int e, double q) {
  double h = 0, hd = 0;
  switch (net.law[e]) {
    case Law::Free:
      break;
    case Law::FixedHead:
      h = net.n[e];
      break;
    case Law::FixedHeadRes:
      h = net.R[e] * std::fabs(q) * q + net.n[e];
      hd = 2.0 * net.R[e] * std::fabs(q);
      break;
    case Law::CheckValve:
      PowerLaw(net.R[e], net.n[e], q, h, hd);
      if (h < 0) PowerLaw(9999.0, net.n[e], q, h, hd);  // closed against the flow
      break;
    case Law::Square:
      h = net.R[e] * std::fabs(q) * q;
      hd = 2.0 * net.R[e] * std::fabs(q);
      break;
    case Law::Linear:
      h = net.R[e] * q;
      hd = net.R[e];
      break;
    case Law::Power:
      PowerLaw(net.R[e], net.n[e], q, h, hd);
      break;
    case Law::Gas: {
      const double aq = std::fabs(q);
      const double g = net.n[e];
      const double a = net.R[e] * std::pow(aq, 0.75) * std::pow(aq + g, 0.25);
      const double E = net.E[e];
      h = (a + E * aq) * q;
      hd = (1.75 + 0.25 * aq / (aq + g)) * a + 2.0 * E * aq;
      break;
    }
  }
  net.h[e] = h;
  net.hd[e] = hd;
  CheckEdgeValue(net, e);
}

void ReportBadEdge(const Network& net, int e) {
  if (e < 0 || e > net.K) {
    std::printf("Bad IB=%d\n", e);
    return;
  }
  if (std::isnan(net.h[e])) std::printf("Bad HH[IB]=%f\n", net.h[e]);
}

}  // namespace vosp
