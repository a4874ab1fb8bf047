// Loop-flow solution. Tree edges keep their flow in their stored direction; sgn turns it into the
// tree's own direction (child to parent) wherever a path is walked. The sweeps work on the sweep
// tables (Network.h), where every path up the tree is a few runs of consecutive positions; the edge
// tables get the values back when the solution ends.
#include "LoopSolver.h"

#include <algorithm>
#include <cmath>

#include "HeadLoss.h"

namespace vosp {
namespace {

// Calls f(lo, hi) for the runs of positions hi down to lo that make the path from position x up to
// its ancestor t (t itself not included), nearest run first.
template <class F>
inline void ForEachRun(const SweepTables& s, int x, int t, F&& f) {
  const int* runHead = s.runHead.data();
  const int* up = s.up.data();
  const int topRun = runHead[t];
  while (x != t) {
    const int head = runHead[x];
    if (head == topRun) {
      f(t + 1, x);
      return;
    }
    f(head, x);
    x = up[head];
  }
}

// Evaluates the law of the tree edge at position p (its flow in s.Q) and keeps its head loss in the
// tree's direction.
inline void EvaluateTreeEdge(SweepTables& s, int p) {
  double h, hd;
  EvaluateLaw(s.law[p], s.R[p], s.n[p], &s.E[p], s.Q[p], h, hd);
  s.H[p] = s.sgn[p] * h;
  s.Hd[p] = hd;
  if (h != h) ReportBadHeadLoss(h);
}

inline void EvaluateChord(SweepTables& s, int c) {
  double h, hd;
  EvaluateLaw(s.claw[c], s.cR[c], s.cn[c], &s.cE[c], s.cQ[c], h, hd);
  s.cH[c] = h;
  s.cHd[c] = hd;
  if (h != h) ReportBadHeadLoss(h);
}

// Residual d and slope s of the loop of chord position c; with `keepRuns` the runs of its two
// paths are kept in s.runs (from-side runs, a -1 mark, to-side runs) for the correction.
template <bool keepRuns>
inline void Residual(SweepTables& s, int c, double& d, double& slope) {
  const double* H = s.H.data();
  const double* Hd = s.Hd.data();
  double dd = s.cH[c];
  double ss = s.cHd[c];
  if (keepRuns) s.runs.clear();
  ForEachRun(s, s.cu[c], s.ct[c], [&](int lo, int hi) {
    for (int p = hi; p >= lo; --p) {
      dd -= H[p];
      ss += Hd[p];
    }
    if (keepRuns) {
      s.runs.push_back(lo);
      s.runs.push_back(hi);
    }
  });
  if (keepRuns) s.runs.push_back(-1);
  ForEachRun(s, s.cv[c], s.ct[c], [&](int lo, int hi) {
    for (int p = hi; p >= lo; --p) {
      dd += H[p];
      ss += Hd[p];
    }
    if (keepRuns) {
      s.runs.push_back(lo);
      s.runs.push_back(hi);
    }
  });
  d = dd;
  slope = ss + 0.000001;
}

// The correction of one loop: its chord flow decreases by delta, the from-side path gains delta in
// the tree's direction and the to-side path loses it; every changed edge is evaluated at once.
inline void Correct(SweepTables& s, int c, double delta) {
  s.cQ[c] -= delta;
  EvaluateChord(s, c);
  const int* runs = s.runs.data();
  const int count = (int)s.runs.size();
  double dq = delta;
  for (int i = 0; i < count;) {
    if (runs[i] < 0) {
      dq = -delta;
      ++i;
      continue;
    }
    const int lo = runs[i], hi = runs[i + 1];
    for (int p = hi; p >= lo; --p) {
      s.Q[p] += s.sgn[p] * dq;
      EvaluateTreeEdge(s, p);
    }
    i += 2;
  }
}

// Adds q (in the tree's direction) to every tree edge from position x up to position t.
inline void AddAlongPath(SweepTables& s, int x, int t, double q) {
  ForEachRun(s, x, t, [&](int lo, int hi) {
    for (int p = hi; p >= lo; --p) s.Q[p] += s.sgn[p] * q;
  });
}

// Sum of head losses in the tree's direction from position x up to position t.
inline double HeadAlongPath(const SweepTables& s, int x, int t) {
  double sum = 0;
  ForEachRun(s, x, t, [&](int lo, int hi) {
    for (int p = hi; p >= lo; --p) sum += s.H[p];
  });
  return sum;
}

// Samples about 17 evenly spaced balancing loops and returns the damped means of |d| and |d|/s.
void SampleLoopResiduals(Network& net, Session& session, double& meanD, double& meanDelta) {
  const int loops = net.balancing;
  const int step = std::max(1, loops / 17);
  ++session.sampleOffset;
  if (session.sampleOffset >= step) session.sampleOffset = 1;
  double sumD = 0, sumDelta = 0;
  int sampled = 0;
  for (int i = session.sampleOffset; i <= loops; i += step) {
    const int c = i - 1;
    if (net.sweep.cR[c] < 0.0001) continue;
    double d, s;
    Residual<false>(net.sweep, c, d, s);
    sumD += std::fabs(d);
    sumDelta += std::fabs(d) / s;
    ++sampled;
  }
  meanD = sumD / (sampled + 1);
  meanDelta = sumDelta / (sampled + 1);
}

void LoopSweeps(Network& net, Session& session) {
  SweepTables& sw = net.sweep;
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
        Residual<true>(sw, c, d, s);
        const double delta = d / s;
        if (std::fabs(d) <= b && std::fabs(delta) <= a) continue;  // balanced: leaves the list
        active[kept++] = c;
        Correct(sw, c, delta);
      }
      count = kept;
    }
    if (count > 0) return;  // budget spent
    if (b <= DH && a <= DQ && lastFull) return;
    if (net.budget < 1) return;
  }
}

// Copies the flows, resistances, exponents and laws of the tree edges and chords into the sweep
// tables (the regulator steps change them between solutions).
void GatherSweepTables(Network& net) {
  SweepTables& s = net.sweep;
  const int N = net.N;
  const int chordCount = (int)net.chords.size();
  const bool gas = !net.E.empty();
  s.Q.resize(N);
  s.H.resize(N);
  s.Hd.resize(N);
  s.R.resize(N);
  s.n.resize(N);
  s.E.resize(N);
  s.law.resize(N);
  for (int p = 0; p < N; ++p) {
    const int e = s.edge[p];
    s.Q[p] = net.Q[e];
    s.R[p] = net.R[e];
    s.n[p] = net.n[e];
    s.E[p] = gas ? net.E[e] : 0.0f;
    s.law[p] = net.law[e];
  }
  s.cQ.resize(chordCount);
  s.cH.resize(chordCount);
  s.cHd.resize(chordCount);
  s.cR.resize(chordCount);
  s.cn.resize(chordCount);
  s.cE.resize(chordCount);
  s.claw.resize(chordCount);
  for (int c = 0; c < chordCount; ++c) {
    const int e = net.chords[c];
    s.cQ[c] = net.Q[e];
    s.cR[c] = net.R[e];
    s.cn[c] = net.n[e];
    s.cE[c] = gas ? net.E[e] : 0.0f;
    s.claw[c] = net.law[e];
  }
}

}  // namespace

void LoopResidual(Network& net, int c, double& d, double& s) {
  Residual<false>(net.sweep, c, d, s);
}

void SolveNetwork(Network& net, Session& session) {
  if (net.status & (kStatusForest | kStatusZeroLoop)) return;
  const int N = net.N;
  const int chordCount = (int)net.chords.size();
  SweepTables& s = net.sweep;

  // Tree flows from zero; balancing chords without a usable flow get a start value.
  for (int v = 1; v <= N; ++v)
    if (net.parentEdge[v]) net.Q[net.parentEdge[v]] = 0;
  for (int c = 0; c < net.balancing; ++c) {
    const int e = net.chords[c];
    if (std::fabs(net.Q[e]) < 0.05 || net.R[e] > 100) net.Q[e] = 10.0 / (net.R[e] + 0.3);
  }

  // Every chord's flow onto the tree path of its loop, then every law (in entry order, so that any
  // report of a bad value comes in that order).
  AssignAllLaws(net);
  GatherSweepTables(net);
  for (int c = 0; c < chordCount; ++c) {
    const double q = s.cQ[c];
    AddAlongPath(s, s.cu[c], s.ct[c], -q);
    AddAlongPath(s, s.cv[c], s.ct[c], q);
  }
  for (int p = 0; p < N; ++p)
    if (s.edge[p]) net.Q[s.edge[p]] = s.Q[p];
  for (int e = 1; e < net.K - 1; ++e) EvaluateEdge(net, e, net.Q[e]);
  for (int p = 0; p < N; ++p) {
    const int e = s.edge[p];
    s.H[p] = s.sgn[p] * net.h[e];
    s.Hd[p] = net.hd[e];
  }
  for (int c = 0; c < chordCount; ++c) {
    const int e = net.chords[c];
    s.cH[c] = net.h[e];
    s.cHd[c] = net.hd[e];
  }

  LoopSweeps(net, session);

  // Back into the edge tables (the tree's direction turned back into the stored one).
  for (int p = 0; p < N; ++p) {
    const int e = s.edge[p];
    if (!e) continue;
    net.Q[e] = s.Q[p];
    net.h[e] = s.sgn[p] * s.H[p];
    net.hd[e] = s.Hd[p];
  }
  for (int c = 0; c < net.balancing; ++c) {
    const int e = net.chords[c];
    net.Q[e] = s.cQ[c];
    net.h[e] = s.cH[c];
    net.hd[e] = s.cHd[c];
  }
  // Fixed-flow loops: the chord's head loss is the head difference of its ends along the tree.
  for (int c = net.balancing; c < chordCount; ++c)
    net.h[net.chords[c]] = HeadAlongPath(s, s.cu[c], s.ct[c]) - HeadAlongPath(s, s.cv[c], s.ct[c]);
  if (net.budget <= 1) net.status |= kStatusBudgetSpent;
}

}  // namespace vosp
