// The station optimiser (Optimize: a branch and bound over the pump counts, each count's flow
// distribution by OPTSUM) over 24 duty points of six speed-controlled groups of four pumps, against
// the exhaustive enumeration of all 5^6 - 1 count combinations per point with the same distribution
// of the same objective. Goal: the optimiser within a quarter of the enumeration's time. Both report
// the summed least power (`power`), so a search that is fast because it stops early shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "pump/PStOptim.h"

namespace {

constexpr int kGroups = 6, kUnits = 4, kPoints = 24;

// Six groups of different sizes, every unit available.
void Fill(CPStOptim& o) {
  for (int i = 0; i < kGroups; ++i) {
    PGROUPREC g;
    g.NGROUP = BYTE(i + 1);
    g.TYPCONTR = 2;
    g.HF = float(56 + 3 * i);
    g.SF = float(1.6e-5 * (1 + 0.15 * i));
    g.BET = 2;
    g.P0 = float(30 + 4 * i);
    g.P1 = float(0.09 + 0.006 * i);
    g.ALF = 1;
    g.QMIN = 100;
    g.QMAX = float(1200 + 50 * i);
    g.KPDENG = 0.93f;
    g.RFACT = 1450;
    g.Rmin = 800;
    g.nUnits = kUnits;
    o.Groups.Add(g);
    for (int u = 0; u < kUnits; ++u) {
      PUMPREC p;
      p.NGROUP = g.NGROUP;
      p.STATEC = u < 2 ? 1 : 0;
      p.NAMOBJ.Format("Н-%d.%d", i + 1, u + 1);
      o.Pumps.Add(p);
    }
  }
  // A day's points: the flow between 1,500 and 9,000 m3/h, the header head with it.
  o.m_nPoints = kPoints;
  for (int j = 0; j < kPoints; ++j) {
    double share = 0.5 - 0.5 * std::cos(2 * M_PI * j / kPoints);
    o.m_fQ[j] = float(1500 + 7500 * share);
    o.m_fH[j] = float(30 + 8 * share);
    o.m_fHs[j] = 0;
  }
}

// The flow a unit of g gives at head h on its full-speed curve.
double FlowAt(const PGROUPREC& g, double h) {
  return PumpFlowAtHead(g.CodModHQ, g.HF, g.SF, g.BET, h);
}

// Every combination of counts for one point: the same bounds and objective block as the optimiser's
// speed-control search, each combination's flows distributed by OPTSUM; the least summed power.
double Exhaustive(const CPStOptim& o, int j) {
  double block[400] = {}, lo1[51] = {}, hi1[51] = {};
  int record[200] = {};
  const int n = o.Groups.GetSize();
  for (int i = 1; i <= n; ++i) {
    const PGROUPREC& g = o.Groups[i - 1];
    double he = double(float(o.m_fH[j] - o.m_fHs[j]));
    double upper = std::min(FlowAt(g, he), double(g.QMAX));
    double s = g.Rmin / g.RFACT, h = std::max(0.0, s * s * g.HF - he);
    lo1[i] = std::min(upper, FlowAt(g, g.HF - h));
    hi1[i] = upper;
    block[i] = he / g.HF;
    block[50 + i] = g.SF / g.HF;
    block[100 + i] = g.P0;
    block[150 + i] = g.P1;
    block[200 + i] = g.ALF;
    block[250 + i] = g.KPDENG;
    block[301 + i] = g.BET;
    record[52 + i] = g.CodModHQ;
    record[102 + i] = g.CodModNQ;
  }
  record[1] = n;
  record[52] = 1;
  double best = 1e32;
  int k[51] = {};
  for (int code = 1; code < int(std::pow(kUnits + 1, n)); ++code) {
    int c = code, m = 0;
    double lo[51], hi[51], x[51], values[51], sumLo = 0, sumHi = 0;
    for (int i = 1; i <= n; ++i) {
      k[i] = c % (kUnits + 1);
      c /= kUnits + 1;
      record[1 + i] = k[i];
      if (k[i] == 0) continue;
      lo[++m] = k[i] * lo1[i];
      hi[m] = k[i] * hi1[i];
      sumLo += lo[m];
      sumHi += hi[m];
    }
    if (o.m_fQ[j] < sumLo || o.m_fQ[j] > sumHi) continue;
    double v = 0;
    if (OPTSUM(OBJSPEED, block, record, m, o.m_fQ[j], lo, hi, 0.001, 10, x, values, &v) == 0)
      best = std::min(best, v);
  }
  return best;
}

void BM_Optimize(benchmark::State& state) {
  double power = 0;
  for (auto _ : state) {
    CPStOptim o;
    Fill(o);
    int r = o.Optimize();
    if (r != 0) {
      state.SkipWithError("Optimize failed");
      return;
    }
    power = 0;
    for (int i = 0; i < o.OptGroups.GetSize(); ++i) power += o.OptGroups[i].PowerDrawn;
    benchmark::DoNotOptimize(power);
  }
  state.counters["power"] = power;
}
BENCHMARK(BM_Optimize)->Unit(benchmark::kMillisecond);

void BM_Exhaustive(benchmark::State& state) {
  CPStOptim o;
  Fill(o);
  double power = 0;
  for (auto _ : state) {
    power = 0;
    for (int j = 0; j < kPoints; ++j) power += Exhaustive(o, j);
    benchmark::DoNotOptimize(power);
  }
  state.counters["power"] = power;
}
BENCHMARK(BM_Exhaustive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
