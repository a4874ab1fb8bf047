// Regulators: each holds the pressure head at its node by changing the resistance of its edge
// between bounds A and B. The outer iteration measures how strongly each edge moves its node's
// head and turns the edge into a fixed head loss that removes a relaxed share of the deviation.
#include "Regulators.h"

#include <algorithm>
#include <cmath>

#include "LoopSolver.h"
#include "SpanningTree.h"

namespace vosp {
namespace {

constexpr double kBoundEps = 0.00000001;
// Outer iterations allowed without any use of the budget (a network without loops, or one that
// cannot be solved, uses none).
constexpr int kMaxFreeRounds = 1000;

inline double Deviation(const Network& net, const Regulator& r) {
  const int k = net.Link(r.node);
  return net.h[k] - net.n[k];
}

// Gives each regulator without flags the equivalent square-law resistance of its edge, kept
// within its bounds. Returns the number of regulators whose resistance had to change.
int AdjustRegulators(Network& net, double HT) {
  int changed = 0;
  for (Regulator& r : net.regs) {
    if (r.flags) continue;
    const int j = r.edge;
    double q = net.Q[j];
    if (std::fabs(q) < net.DQ) q = q < 0 ? -(double)net.DQ : (double)net.DQ;
    const double p = Deviation(net, r);
    double value = net.h[j] / (q * std::fabs(q));
    const double lo = std::min<double>(r.boundA, r.boundB), hi = std::max<double>(r.boundA, r.boundB);
    if (value >= 0) {
      const double clamped = std::clamp(value, lo, hi);
      if (clamped != value && std::fabs(p) > HT && std::fabs(clamped - net.R[j]) > kBoundEps) ++changed;
      value = clamped;
    } else {
      value = p > 0 ? r.boundA : r.boundB;
      if (value != net.R[j]) ++changed;
    }
    net.R[j] = value;
    net.type[j] = kTypeFixedHead;
    net.n[j] = 0.0f;
  }
  return changed;
}

// Flags the regulators standing at a bound that cannot hold their node; returns how many still
// need adjusting. A regulator found without influence, or acting against its bounds, keeps that
// mark when it settles at a bound, so that the diagnosis names the real cause.
int CheckRegulators(Network& net, double HT) {
  int pending = 0;
  for (Regulator& r : net.regs) {
    const int j = r.edge;
    const double p = Deviation(net, r);
    r.dev = p;
    if (p > HT) {
      if (std::fabs(net.R[j] - r.boundA) <= kBoundEps) {
        r.flags = (r.flags & (kRegNoInfluence | kRegAgainstBounds)) | kRegAtBoundAHigh;
      } else {
        r.flags &= ~(kRegAtBoundBLow | kRegAtBoundAHigh);
        ++pending;
      }
    } else if (p < -HT) {
      if (std::fabs(net.R[j] - r.boundB) <= kBoundEps) {
        r.flags = (r.flags & (kRegNoInfluence | kRegAgainstBounds)) | kRegAtBoundBLow;
      } else {
        r.flags &= ~(kRegAtBoundBLow | kRegAtBoundAHigh);
        ++pending;
      }
    }
  }
  return pending;
}

// For every regulator not at a bound: the change of its node's head when its edge loses 2·HT more
// head, per unit of that change. Scales the deviation into the head change the edge needs.
// A probe that spends the budget before it converges measures nothing: the regulator keeps its
// flags (a half-solved probe could find it without influence or against its bounds and put it on
// a bound for good), and the network gets back the flows and heads of the last full solution, not
// those of the probe, which the caller then writes as spent.
void MeasureRegulatorSensitivity(Network& net, Session& session, double HT) {
  for (Regulator& r : net.regs) {
    const int k = net.Link(r.node);
    r.saved = net.h[k];
    r.savedH = net.h[r.edge];
  }
  net.keptQ.assign(net.Q.begin(), net.Q.end());
  net.keptH.assign(net.h.begin(), net.h.end());
  net.keptHd.assign(net.hd.begin(), net.hd.end());
  // The saved heads of the links and edges, restored at the end.
  const size_t G = net.regs.size();
  for (size_t i = 0; i < G; ++i) {
    Regulator& r = net.regs[i];
    if (r.flags & (kRegAtBoundBLow | kRegAtBoundAHigh)) continue;
    const int j = r.edge;
    const int k = net.Link(r.node);
    const double R = net.R[j];
    const float n = net.n[j];
    const int type = net.type[j];
    const double hj = net.h[j];
    const double qBefore = net.Q[j];
    net.type[j] = kTypeFixedHead;
    net.R[j] = 0;
    net.n[j] = (float)(hj + 2.0 * HT);
    SolveNetwork(net, session);
    if (net.status & kStatusBudgetSpent) {
      net.R[j] = R;
      net.n[j] = n;
      net.type[j] = type;
      std::copy(net.keptQ.begin(), net.keptQ.end(), net.Q.begin());
      std::copy(net.keptH.begin(), net.keptH.end(), net.h.begin());
      std::copy(net.keptHd.begin(), net.keptHd.end(), net.hd.begin());
      return;
    }
    double sigma = -(net.h[k] - r.saved) / (2.0 * HT);
    if (std::fabs(sigma) < 0.1) {
      r.flags |= kRegNoInfluence;
      sigma = sigma < 0 ? -0.1 : 0.1;
    } else if (((double)r.boundA - r.boundB) * qBefore / sigma < 0) {
      r.flags |= kRegAgainstBounds;
    }
    if (r.flags & (kRegNoInfluence | kRegAgainstBounds)) {
      if (r.dev > HT) {
        r.flags = (r.flags | kRegAtBoundAHigh) & ~kRegAtBoundBLow;
      } else if (r.dev < -HT) {
        r.flags = (r.flags | kRegAtBoundBLow) & ~kRegAtBoundAHigh;
      }
    }
    r.dev /= sigma;
    net.R[j] = R;
    net.n[j] = n;
    net.type[j] = type;
    net.h[j] = hj;
  }
  for (Regulator& r : net.regs) {
    net.h[net.Link(r.node)] = r.saved;
    net.h[r.edge] = r.savedH;
  }
}

// Puts regulators at their bounds, or turns the edge into a fixed head loss moved by a relaxed
// share of the needed change.
void SetRegulatorHeads(Network& net, const Session& session) {
  for (Regulator& r : net.regs) {
    const int j = r.edge;
    if (r.flags & kRegAtBoundAHigh) {
      net.R[j] = r.boundA;
    } else if (r.flags & kRegAtBoundBLow) {
      net.R[j] = r.boundB;
    } else if (!(r.flags & (kRegNoInfluence | kRegAgainstBounds))) {
      net.R[j] = 0;
      double p = r.dev;
      const double hj = net.h[j];
      if (hj * p < 0 && hj / p > -1) p = -hj;
      net.n[j] = (float)(hj + session.relaxation * p);
      net.type[j] = kTypeFixedHead;
      r.flags &= ~(kRegAtBoundBLow | kRegAtBoundAHigh);
    }
  }
}

}  // namespace

void SolveWithRegulators(Network& net, Session& session) {
  // The regulator edges enter the tree with a middle resistance, whatever their file value.
  std::vector<double> fileR;
  fileR.reserve(net.regs.size());
  for (const Regulator& r : net.regs) {
    fileR.push_back(net.R[r.edge]);
    net.R[r.edge] = 100;
  }
  BuildNetwork(net);
  for (size_t i = 0; i < net.regs.size(); ++i) net.R[net.regs[i].edge] = fileR[i];

  // The outer iteration runs whatever the build found: without regulators it only raises the
  // relaxation factor that the next file of the list starts with; on a network that cannot be
  // solved (0x02, 0x10) the regulators still settle on their bounds, and their lines tell the
  // diagnosis where each one stands.
  for (Regulator& r : net.regs) r.flags = 0;
  SolveNetwork(net, session);

  const double HT = 10.0 * net.DH;
  int freeRounds = 0;
  for (;;) {
    const int budgetAtStart = net.budget;
    if (AdjustRegulators(net, HT) > 0) {
      session.relaxation = std::max(0.25, 0.7 * session.relaxation);
      SolveNetwork(net, session);
    } else {
      session.relaxation = std::min(1.0, 1.4 * session.relaxation);
    }
    if (CheckRegulators(net, HT) == 0) break;
    MeasureRegulatorSensitivity(net, session, HT);
    if (net.status & kStatusBudgetSpent) break;
    SetRegulatorHeads(net, session);
    SolveNetwork(net, session);
    if (net.budget == budgetAtStart && ++freeRounds >= kMaxFreeRounds) {
      net.status |= kStatusBudgetSpent;
      break;
    }
  }
  for (const Regulator& r : net.regs)
    if (r.flags & (kRegAtBoundBLow | kRegAtBoundAHigh | kRegNoInfluence | kRegAgainstBounds))
      net.status |= kStatusRegulatorFlags;
}

}  // namespace vosp
