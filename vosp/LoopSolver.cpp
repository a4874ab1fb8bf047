// Loop-flow solution. Tree edges keep their flow and head loss in their stored direction; sgn[e]
// turns them into the tree's own direction (child to parent) wherever a path is walked.
#include "LoopSolver.h"

#include <algorithm>
#include <cmath>

#include "HeadLoss.h"

namespace vosp {
namespace {

// Adds `dq` (in the tree's direction) to every tree edge from node x up to node t, evaluating
// each changed edge when `evaluate` is set.
inline void AddAlongPath(Network& net, int x, int t, double dq, bool evaluate) {
  while (x != t) {
    const int e = net.parentEdge[x];
    net.Q[e] += net.sgn[e] * dq;
    if (evaluate) EvaluateEdge(net, e, net.Q[e]);
    x = net.parent[x];
  }
}

// Sum of head losses in the tree's direction from node x up to node t.
inline double HeadAlongPath(const Network& net, int x, int t) {
  double sum = 0;
  while (x != t) {
    const int e = net.parentEdge[x];
    sum += net.sgn[e] * net.h[e];
    x = net.parent[x];
  }
  return sum;
}

// Samples about 17 evenly spaced balancing loops and returns the damped means of |d| and |d|/s.
void SampleLoopResiduals(const Network& net, Session& session, double& meanD, double& meanDelta) {
  const int loops = net.balancing;
  const int step = std::max(1, loops / 17);
  ++session.sampleOffset;
  if (session.sampleOffset >= step) session.sampleOffset = 1;
  double sumD = 0, sumDelta = 0;
  int sampled = 0;
  for (int i = session.sampleOffset; i <= loops; i += step) {
    const int c = i - 1;
    if (net.R[net.chords[c]] < 0.0001) continue;
    double d, s;
    LoopResidual(net, c, d, s);
    sumD += std::fabs(d);
    sumDelta += std::fabs(d) / s;
    ++sampled;
  }
  meanD = sumD / (sampled + 1);
  meanDelta = sumDelta / (sampled + 1);
}

void LoopSweeps(Network& net, Session& session) {
  const int loops = net.balancing;
  const double DH = net.DH, DQ = net.DQ;
  double b = 2048.0 * DH;
  double a = 4096.0 * DQ;
  int* active = net.active.data();
  for (;;) {
    // Every loop active again, in chord order.
    for (int c = 0; c < loops; ++c) active[c] = c;
    int count = loops;
    if (b > DH || a > DQ) {
      double meanD, meanDelta;
      SampleLoopResiduals(net, session, meanD, meanDelta);
      b = std::max(DH, std::min(0.9 * b, 2.5 * meanD));
      a = std::max(DQ, std::min(0.9 * a, 2.5 * meanDelta));
    }
    bool lastFull = true;
    while (count > 0 && net.budget >= 1) {
      --net.budget;
      lastFull = count == loops;
      int kept = 0;
      for (int i = 0; i < count; ++i) {
        const int c = active[i];
        double d, s;
        LoopResidual(net, c, d, s);
        const double delta = d / s;
        if (std::fabs(d) <= b && std::fabs(delta) <= a) continue;  // balanced: leaves the list
        active[kept++] = c;
        const int e = net.chords[c];
        const int t = net.top[c];
        net.Q[e] -= delta;
        EvaluateEdge(net, e, net.Q[e]);
        AddAlongPath(net, net.from[e], t, delta, true);
        AddAlongPath(net, net.to[e], t, -delta, true);
      }
      count = kept;
    }
    if (count > 0) return;  // budget spent
    if (b <= DH && a <= DQ && lastFull) return;
    if (net.budget < 1) return;
  }
}

}  // namespace

void LoopResidual(const Network& net, int c, double& d, double& s) {
  const int e = net.chords[c];
  const int t = net.top[c];
  double dd = net.h[e];
  double ss = net.hd[e];
  for (int x = net.from[e]; x != t; x = net.parent[x]) {
    const int f = net.parentEdge[x];
    dd -= net.sgn[f] * net.h[f];
    ss += net.hd[f];
  }
  for (int x = net.to[e]; x != t; x = net.parent[x]) {
    const int f = net.parentEdge[x];
    dd += net.sgn[f] * net.h[f];
    ss += net.hd[f];
  }
  d = dd;
  s = ss + 0.000001;
}

void SolveNetwork(Network& net, Session& session) {
  if (net.status & (kStatusForest | kStatusZeroLoop)) return;
  const int N = net.N;
  const int chordCount = (int)net.chords.size();

  // Tree flows from zero; balancing chords without a usable flow get a start value.
  for (int v = 1; v <= N; ++v)
    if (net.parentEdge[v]) net.Q[net.parentEdge[v]] = 0;
  for (int c = 0; c < net.balancing; ++c) {
    const int e = net.chords[c];
    if (std::fabs(net.Q[e]) < 0.05 || net.R[e] > 100) net.Q[e] = 10.0 / (net.R[e] + 0.3);
  }

  // Every chord's flow onto the tree path of its loop, then every law.
  AssignAllLaws(net);
  for (int c = 0; c < chordCount; ++c) {
    const int e = net.chords[c];
    const int t = net.top[c];
    const double q = net.Q[e];
    AddAlongPath(net, net.from[e], t, -q, false);
    AddAlongPath(net, net.to[e], t, q, false);
  }
  for (int e = 1; e < net.K - 1; ++e) EvaluateEdge(net, e, net.Q[e]);

  LoopSweeps(net, session);

  // Fixed-flow loops: the chord's head loss is the head difference of its ends along the tree.
  for (int c = net.balancing; c < chordCount; ++c) {
    const int e = net.chords[c];
    const int t = net.top[c];
    net.h[e] = HeadAlongPath(net, net.from[e], t) - HeadAlongPath(net, net.to[e], t);
  }
  if (net.budget <= 1) net.status |= kStatusBudgetSpent;
}

}  // namespace vosp
