// Loop-flow solution. Tree edges keep their flow in their stored direction; sgn turns it into the
// tree's own direction (child to parent) wherever a path is walked. The sweeps work on the sweep
// tables (Network.h), where every path up the tree is a few runs of consecutive positions and every
// balancing loop's path is a flat list; the edge tables get the values back when the solution ends.
#include "LoopSolver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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

// t negated when the path entry v is of the from side (v < 0), without a branch: the negation of a
// double is its sign bit turned, exactly what unary minus gives.
inline double SignedBy(int v, double t) {
  const std::uint64_t flip = (std::uint64_t)(std::uint32_t)v >> 31 << 63;
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(t) ^ flip);
}

// Residual d and slope of the loop of chord position c: d = h(chord) - the head losses from its
// from node up to the top + those from its to node up to the top, summed in that order
// (subtracting x is adding -x, exactly).
inline void Residual(const SweepTables& s, int c, double& d, double& slope) {
  const double* H = s.H.data();
  const double* Hd = s.Hd.data();
  const int* k = s.lp.data() + s.lpStart[c];
  const int* end = s.lp.data() + s.lpStart[c + 1];
  double dd = s.cH[c];
  double ss = s.cHd[c];
  for (; k < end; ++k) {
    const int v = *k;
    const int p = v ^ (v >> 31);
    dd += SignedBy(v, H[p]);
    ss += Hd[p];
  }
  d = dd;
  slope = ss + 0.000001;
}

// Adds the terms k[j][0 .. steps) of every lane j to its sums.
template <int L>
inline void AddTerms(const double* H, const double* Hd, const int* const* k, long steps, double* dd, double* ss) {
  double d[L], s[L];
  for (int j = 0; j < L; ++j) {
    d[j] = dd[j];
    s[j] = ss[j];
  }
  for (long i = 0; i < steps; ++i) {
    for (int j = 0; j < L; ++j) {
      const int v = k[j][i];
      const int p = v ^ (v >> 31);
      d[j] += SignedBy(v, H[p]);
      s[j] += Hd[p];
    }
  }
  for (int j = 0; j < L; ++j) {
    dd[j] = d[j];
    ss[j] = s[j];
  }
}

// Runs L lanes together until the shortest (the last: lanes are ordered by length) ends, then the
// others with one lane fewer.
template <int L>
inline void AddLanes(const double* H, const double* Hd, const int** k, const int* const* end, double* dd,
                     double* ss) {
  if constexpr (L > 0) {
    const long steps = end[L - 1] - k[L - 1];
    AddTerms<L>(H, Hd, k, steps, dd, ss);
    for (int j = 0; j < L; ++j) k[j] += steps;
    AddLanes<L - 1>(H, Hd, k, end, dd, ss);
  }
}

// The residuals of kGroup loops at once: each sum keeps its own order, and the chains of additions
// of the loops overlap in the processor instead of waiting on each other.
template <int L>
inline void ResidualsTogether(const SweepTables& s, const int* loops, double* d, double* slope) {
  const int* k[L];
  const int* end[L];
  double dd[L], ss[L];
  int lane[L];  // which loop each lane holds (lanes are reordered as they finish)
  for (int j = 0; j < L; ++j) {
    const int c = loops[j];
    k[j] = s.lp.data() + s.lpStart[c];
    end[j] = s.lp.data() + s.lpStart[c + 1];
    dd[j] = s.cH[c];
    ss[j] = s.cHd[c];
    lane[j] = j;
  }
  // Longest first, so that lanes finish from the back.
  for (int x = 0; x < L; ++x)
    for (int y = x + 1; y < L; ++y)
      if (end[y] - k[y] > end[x] - k[x]) {
        std::swap(k[x], k[y]);
        std::swap(end[x], end[y]);
        std::swap(dd[x], dd[y]);
        std::swap(ss[x], ss[y]);
        std::swap(lane[x], lane[y]);
      }
  AddLanes<L>(s.H.data(), s.Hd.data(), k, end, dd, ss);
  for (int j = 0; j < L; ++j) {
    d[lane[j]] = dd[j];
    slope[lane[j]] = ss[j] + 0.000001;
  }
}

// The residuals of up to kGroup loops, computed side by side.
inline void ResidualsOf(const SweepTables& s, const int* loops, int count, double* d, double* slope) {
  switch (count) {
    case 4:
      ResidualsTogether<4>(s, loops, d, slope);
      break;
    case 3:
      ResidualsTogether<3>(s, loops, d, slope);
      break;
    case 2:
      ResidualsTogether<2>(s, loops, d, slope);
      break;
    default:
      Residual(s, loops[0], d[0], slope[0]);
      break;
  }
}

// The correction of one loop: its chord flow decreases by delta, the from-side path gains delta in
// the tree's direction and the to-side path loses it; every changed edge is evaluated at once.
inline void Correct(SweepTables& s, int c, double delta) {
  s.cQ[c] -= delta;
  EvaluateChord(s, c);
  const int* k = s.lp.data() + s.lpStart[c];
  const int* end = s.lp.data() + s.lpStart[c + 1];
  for (; k < end; ++k) {
    const int v = *k;
    const int p = v ^ (v >> 31);
    const double dq = SignedBy(v, -delta);  // delta on the from side, -delta on the to side
    s.Q[p] += s.sgn[p] * dq;
    EvaluateTreeEdge(s, p);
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
    Residual(net.sweep, c, d, s);
    sumD += std::fabs(d);
    sumDelta += std::fabs(d) / s;
    ++sampled;
  }
  meanD = sumD / (sampled + 1);
  meanDelta = sumDelta / (sampled + 1);
}

// Loops whose residuals are computed together. A loop's residual computed alongside an earlier
// loop of its group stands only while no earlier loop of the group has been corrected; after a
// correction the later ones are computed again (together), so every loop sees exactly the flows it
// would see one loop at a time.
constexpr int kGroup = 4;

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
      for (int i = 0; i < count; i += kGroup) {
        const int g = std::min(kGroup, count - i);
        int group[kGroup];
        double d[kGroup], s[kGroup];
        for (int j = 0; j < g; ++j) group[j] = active[i + j];
        ResidualsOf(sw, group, g, d, s);
        for (int j = 0; j < g; ++j) {
          const int c = group[j];
          const double delta = d[j] / s[j];
          if (std::fabs(d[j]) <= b && std::fabs(delta) <= a) continue;  // balanced: leaves the list
          active[kept++] = c;
          Correct(sw, c, delta);
          // The later loops of the group see the corrected flows.
          if (j + 1 < g) ResidualsOf(sw, group + j + 1, g - j - 1, d + j + 1, s + j + 1);
        }
      }
      count = kept;
    }
    if (count > 0) return;  // budget spent
    if (b <= DH && a <= DQ && lastFull) return;
    if (net.budget < 1) return;
  }
}

// Copies the flows, resistances, exponents and laws of `count` entries (entry i is edge edgeOf(i))
// into one half of the sweep tables, sized for them.
template <class EdgeOf>
void GatherValues(const Network& net, int count, EdgeOf edgeOf, std::vector<double>& Q, std::vector<double>& H,
                  std::vector<double>& Hd, std::vector<double>& R, std::vector<float>& n, std::vector<float>& E,
                  std::vector<Law>& law) {
  const bool gas = !net.E.empty();
  Q.resize(count);
  H.resize(count);
  Hd.resize(count);
  R.resize(count);
  n.resize(count);
  E.resize(count);
  law.resize(count);
  for (int i = 0; i < count; ++i) {
    const int e = edgeOf(i);
    Q[i] = net.Q[e];
    R[i] = net.R[e];
    n[i] = net.n[e];
    E[i] = gas ? net.E[e] : 0.0f;
    law[i] = net.law[e];
  }
}

// The tree edges and chords into the sweep tables (the regulator steps change their values between
// solutions).
void GatherSweepTables(Network& net) {
  SweepTables& s = net.sweep;
  GatherValues(
      net, net.N, [&](int p) { return s.edge[p]; }, s.Q, s.H, s.Hd, s.R, s.n, s.E, s.law);
  GatherValues(
      net, (int)net.chords.size(), [&](int c) { return net.chords[c]; }, s.cQ, s.cH, s.cHd, s.cR, s.cn, s.cE,
      s.claw);
}

}  // namespace

// Positions of the sweep tables: a walk from every root that takes each node's largest subtree
// first, so that a node's first child follows it and a path up the tree crosses few runs.
void LayOutSweepTables(Network& net, const std::vector<int>& visit) {
  const int N = net.N;
  SweepTables& s = net.sweep;
  std::vector<int> size(N + 1, 1), heavy(N + 1, 0);
  for (int i = (int)visit.size() - 1; i >= 0; --i) {
    const int v = visit[i];
    const int p = net.parent[v];
    if (p && size[v] > (heavy[p] ? size[heavy[p]] : 0)) heavy[p] = v;
    if (p) size[p] += size[v];
  }
  s.pos.assign(N + 1, -1);
  s.up.assign(N, -1);
  s.runHead.assign(N, 0);
  s.edge.assign(N, 0);
  s.sgn.assign(N, 0);
  std::vector<int> stack;
  stack.reserve(N);
  int next = 0;
  for (int root : visit) {
    if (net.parent[root] != 0 || s.pos[root] >= 0) continue;
    stack.push_back(root);
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      const int p = next++;
      s.pos[v] = p;
      const int parent = net.parent[v];
      const int e = net.parentEdge[v];
      s.up[p] = parent ? s.pos[parent] : -1;
      s.runHead[p] = parent && heavy[parent] == v ? s.runHead[s.pos[parent]] : p;
      s.edge[p] = e;
      s.sgn[p] = e ? net.sgn[e] : 0;
      for (int i = net.adjStart[v]; i < net.adjStart[v + 1]; ++i) {
        const int f = net.adjEdge[i];
        const int w = net.from[f] == v ? net.to[f] : net.from[f];
        if (net.parentEdge[w] == f && w != heavy[v]) stack.push_back(w);
      }
      if (heavy[v]) stack.push_back(heavy[v]);
    }
  }
  const int chordCount = (int)net.chords.size();
  s.cu.resize(chordCount);
  s.cv.resize(chordCount);
  s.ct.resize(chordCount);
  for (int c = 0; c < chordCount; ++c) {
    const int e = net.chords[c];
    s.cu[c] = s.pos[net.from[e]];
    s.cv[c] = s.pos[net.to[e]];
    s.ct[c] = s.pos[net.top[c]];
  }

  // The flat paths of the balancing loops.
  s.lpStart.assign(net.balancing + 1, 0);
  s.lp.clear();
  for (int c = 0; c < net.balancing; ++c) {
    s.lpStart[c] = (int)s.lp.size();
    ForEachRun(s, s.cu[c], s.ct[c], [&](int lo, int hi) {
      for (int p = hi; p >= lo; --p) s.lp.push_back(~p);
    });
    ForEachRun(s, s.cv[c], s.ct[c], [&](int lo, int hi) {
      for (int p = hi; p >= lo; --p) s.lp.push_back(p);
    });
  }
  s.lpStart[net.balancing] = (int)s.lp.size();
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
