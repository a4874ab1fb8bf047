// Head-loss laws of the entries: the choice of the law by type and law code, and its evaluation.
#pragma once

#include <cmath>

#include "Network.h"

namespace vosp {

// Chooses the law of one entry from its type, the law code and its exponent.
void AssignEdgeLaw(Network& net, int e);
void AssignAllLaws(Network& net);

inline void PowerLaw(double r, double expo, double q, double& h, double& hd) {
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

// Head loss h and its derivative hd of a law at flow q (stored direction) for resistance R, exponent
// or constant head n and, for the gas law, local resistance E (read only by that law).
inline void EvaluateLaw(Law law, double R, float n, const float* E, double q, double& h, double& hd) {
  h = 0;
  hd = 0;
  switch (law) {
    case Law::Free:
      break;
    case Law::FixedHead:
      h = n;
      break;
    case Law::FixedHeadRes:
      h = R * std::fabs(q) * q + n;
      hd = 2.0 * R * std::fabs(q);
      break;
    case Law::CheckValve:
      PowerLaw(R, n, q, h, hd);
      if (h < 0) PowerLaw(9999.0, n, q, h, hd);  // closed against the flow
      break;
    case Law::Square:
      h = R * std::fabs(q) * q;
      hd = 2.0 * R * std::fabs(q);
      break;
    case Law::Linear:
      h = R * q;
      hd = R;
      break;
    case Law::Power:
      PowerLaw(R, n, q, h, hd);
      break;
    case Law::Gas: {
      const double aq = std::fabs(q);
      const double g = n;
      const double a = R * std::pow(aq, 0.75) * std::pow(aq + g, 0.25);
      const double e = *E;
      h = (a + e * aq) * q;
      hd = (1.75 + 0.25 * aq / (aq + g)) * a + 2.0 * e * aq;
      break;
    }
  }
}

// Evaluates the law of entry e at flow q (stored direction): sets h[e] and hd[e], then checks them.
void EvaluateEdge(Network& net, int e, double q);

// Reports an entry number outside the tables or a head loss that is not a number; the
// computation goes on.
void ReportBadEdge(const Network& net, int e);
void ReportBadHeadLoss(double h);
inline void CheckEdgeValue(const Network& net, int e) {
  if (e < 0 || e > net.K || net.h[e] != net.h[e]) ReportBadEdge(net, e);
}

}  // namespace vosp
