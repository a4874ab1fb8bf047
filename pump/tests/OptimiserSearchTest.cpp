// The optimiser's searches on stations of two to four groups drawn at random (a fixed seed), each
// answer checked by brute force over every count of running pumps in Python (check_optimiser.py);
// and the searches' own limits and codes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pump/Numerics.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {

struct Group {
  int hq = 0, nq = 0, avail = 1, kind = 0, law = 0;
  double H0 = 0, S = 0, e = 2, c1 = 0, c2 = 0, c3 = 0, hin = 0, qRef = 0, qMin = 0, qMax = 0, eta = 1;
  double a = 0, s = 0;  // relative head and resistance (speed objective)
};

class Station {
 public:
  explicit Station(unsigned seed) : m_rng(seed) {}

  double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_rng); }
  int I(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_rng); }

  // A group with a head curve of model hq and a rising power curve of model nq + 3.
  Group MakeGroup() {
    Group g;
    g.hq = I(0, 2);
    g.nq = I(0, 2);
    g.H0 = U(45, 80);
    double qNominal = U(300, 1200);  // where the curve gives about half its shut-off head
    if (g.hq == 0) {
      g.e = 2;
      g.S = g.H0 / 2 / (qNominal * qNominal);
    } else if (g.hq == 1) {
      g.e = U(1.7, 2.4);
      g.S = g.H0 / 2 / std::pow(qNominal, g.e);
    } else {
      g.e = 3;
      g.S = g.H0 / 2 / std::pow(qNominal, 3.0);
    }
    if (g.nq == 0) {
      g.c1 = U(20, 60);
      g.c3 = U(1.0, 1.6);
      g.c2 = U(0.05, 0.2) * std::pow(500.0, 1 - g.c3);
    } else if (g.nq == 1) {
      g.c1 = U(20, 60);
      g.c2 = U(5e-5, 2e-4);
      g.c3 = U(0, 1e-11);
    } else {
      g.c1 = U(20, 60);
      g.c2 = U(0.03, 0.12);
      g.c3 = U(0, 3e-5);
    }
    g.avail = I(1, 4);
    g.hin = U(0, 8);
    g.qMin = qNominal * U(0.1, 0.4);
    g.qMax = qNominal * U(1.1, 1.5);
    g.eta = U(0.85, 0.97);
    g.kind = I(0, 2);
    return g;
  }

 private:
  std::mt19937 m_rng;
};

std::string Json(const std::vector<Group>& groups) {
  std::ostringstream o;
  o.precision(17);
  o << "[";
  for (size_t i = 0; i < groups.size(); ++i) {
    const Group& g = groups[i];
    o << (i ? "," : "") << "{\"hq\":" << g.hq << ",\"nq\":" << g.nq << ",\"avail\":" << g.avail
      << ",\"kind\":" << g.kind << ",\"law\":" << g.law << ",\"H0\":" << g.H0 << ",\"S\":" << g.S
      << ",\"e\":" << g.e << ",\"c1\":" << g.c1 << ",\"c2\":" << g.c2 << ",\"c3\":" << g.c3
      << ",\"hin\":" << g.hin << ",\"qRef\":" << g.qRef << ",\"qMin\":" << g.qMin << ",\"qMax\":" << g.qMax
      << ",\"eta\":" << g.eta << ",\"a\":" << g.a << ",\"s\":" << g.s << "}";
  }
  o << "]";
  return o.str();
}

// The 1-based argument vectors of the searches.
struct Args {
  explicit Args(const std::vector<Group>& g) : n(int(g.size())) {
    for (int i = 1; i <= n; ++i) {
      const Group& x = g[size_t(i - 1)];
      hin[i] = x.hin;
      H0[i] = x.H0;
      S[i] = x.S;
      e[i] = x.e;
      c1[i] = x.c1;
      c2[i] = x.c2;
      c3[i] = x.c3;
      qRef[i] = x.qRef;
      qMin[i] = x.qMin;
      qMax[i] = x.qMax;
      eta[i] = x.eta;
      hq[i] = x.hq;
      nq[i] = x.nq;
      avail[i] = x.avail;
      kind[i] = x.kind;
    }
  }
  int n;
  double hin[51] = {}, H0[51] = {}, S[51] = {}, e[51] = {}, c1[51] = {}, c2[51] = {}, c3[51] = {},
         qRef[51] = {}, qMin[51] = {}, qMax[51] = {}, eta[51] = {}, reserve[51] = {}, qOut[51] = {};
  int hq[51] = {}, nq[51] = {}, avail[51] = {}, kind[51] = {}, kOut[51] = {};
};

// The objectives' block and record for running pumps of every group.
void Objective(const std::vector<Group>& groups, bool speed, double* block, int* record) {
  int n = int(groups.size());
  record[1] = n;
  record[52] = speed ? 1 : 2;
  for (int i = 1; i <= n; ++i) {
    const Group& g = groups[size_t(i - 1)];
    block[i] = g.a;
    block[50 + i] = g.s;
    block[100 + i] = g.c1;
    block[150 + i] = g.c2;
    block[200 + i] = g.c3;
    block[250 + i] = g.eta;
    block[301 + i] = g.e;
    record[52 + i] = g.law;
    record[102 + i] = g.nq;
  }
}

double CurveHead(const Group& g, double q) {
  return PumpHead(g.hq, g.H0, g.S, g.e, q);
}

}  // namespace

TEST(PumpOptimiserSearch, AgreesWithBruteForce) {
  ulm::testing::TempFolder folder;
  std::ofstream out(folder.File("cases.txt"));
  out.precision(17);
  Station st(49);
  int found = 0;
  for (int c = 0; c < 40; ++c) {
    int n = st.I(2, 4);
    std::vector<Group> groups;
    for (int i = 0; i < n; ++i) groups.push_back(st.MakeGroup());
    double hout = st.U(25, 50);
    double demand = st.U(200, 4000);
    // Common head with the least flow of each group as the reference flow.
    for (Group& g : groups) g.qRef = g.qMin;
    {
      Args a(groups);
      double best = 0;
      int code = EQHEAD(a.hin, hout, demand, n, a.hq, a.H0, a.S, a.e, a.nq, a.c1, a.c2, a.c3, a.qRef, a.avail,
                        a.kOut, &best);
      found += code == 0;
      out << "{\"routine\":\"eqhead\",\"hout\":" << hout << ",\"demand\":" << demand << ",\"code\":" << code
          << ",\"best\":" << best << ",\"groups\":" << Json(groups) << "}\n";
    }
    // One throttled pump takes the rest: the upper flow at the common head, at most the greatest.
    for (Group& g : groups) {
      double h = hout - g.hin;
      g.qRef = CurveHead(g, g.qMin) < h ? 0 : std::min(PumpFlowAtHead(g.hq, g.H0, g.S, g.e, h), g.qMax);
    }
    {
      Args a(groups);
      double best = 0, regFlow = 0;
      int reg = 0;
      int code = EQHEADREG(a.hin, hout, demand, n, a.hq, a.H0, a.S, a.e, a.nq, a.c1, a.c2, a.c3, a.qRef,
                           a.avail, a.kOut, &best, a.eta, a.qMin, a.kind, &reg, &regFlow, a.reserve);
      out << "{\"routine\":\"eqheadreg\",\"hout\":" << hout << ",\"demand\":" << demand
          << ",\"code\":" << code << ",\"best\":" << best << ",\"rel\":1e-8,\"groups\":" << Json(groups)
          << "}\n";
      if (code == 0 && reg > 0) {
        // The answer is a combination: the counts' capacity less the throttling meets the demand.
        double cap = 0;
        for (int i = 1; i <= n; ++i) cap += a.kOut[i] * a.qRef[i];
        EXPECT_NEAR(cap - a.qRef[reg] + regFlow, demand, 1e-6 * demand);
        EXPECT_GE(regFlow, a.qMin[reg] - 1e-9);
      }
    }
    // The network's characteristic sets the head.
    {
      double Hs = st.U(5, 20), Sn = (hout - Hs) / (demand * demand);
      Args a(groups);
      double best = 0;
      int code = EQHEADNET(a.hin, hout, demand, n, a.hq, a.H0, a.S, a.e, a.nq, a.c1, a.c2, a.c3, a.qRef,
                           a.avail, a.kOut, &best, Hs, Sn, 1e-9, a.qOut);
      out << "{\"routine\":\"eqheadnet\",\"hout\":" << hout << ",\"Hs\":" << Hs << ",\"Sn\":" << Sn
          << ",\"tol\":1e-9,\"code\":" << code << ",\"best\":" << best
          << ",\"rel\":1e-6,\"groups\":" << Json(groups) << "}\n";
    }
  }
  EXPECT_GT(found, 10);
  out.close();
  auto r = ulm::testing::RunProgram(
      "/usr/bin/python3",
      {std::string(ULM_SOURCE_DIR) + "/pump/tests/check_optimiser.py", folder.File("cases.txt")},
      std::string(), 300);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(PumpOptimiserSearch, FlowDistributionAndCombinationsAgreeWithBruteForce) {
  ulm::testing::TempFolder folder;
  std::ofstream out(folder.File("cases.txt"));
  out.precision(17);
  Station st(1949);
  for (int c = 0; c < 24; ++c) {
    bool speed = c % 2 == 1;
    int n = st.I(2, 3);
    std::vector<Group> groups;
    for (int i = 0; i < n; ++i) {
      Group g = st.MakeGroup();
      g.avail = st.I(1, 3);
      g.law = speed ? st.I(0, 1) : 0;
      g.a = st.U(0.45, 0.8);
      // Speed control: flows of a pump between the least and the greatest speed at the head.
      g.qMin = speed ? st.U(50, 200) : st.U(100, 300);
      g.qMax = g.qMin + st.U(200, 600);
      g.s = st.U(0.2, 0.6) / 1e6;
      if (g.law) {
        // The exponent law's speed stays below the rated one over the group's flows.
        g.e = st.U(1.8, 2.3);
        g.s = (1 - g.a) * st.U(0.2, 0.8) / std::pow(g.qMax + 2, g.e);
      }
      groups.push_back(g);
    }
    double block[352] = {}, xBest[51] = {}, vBest[51] = {}, pMin[51] = {}, best = 0;
    int record[153] = {}, kBest[51] = {};
    Objective(groups, speed, block, record);
    double capacity = 0, least = 1e32;
    for (const Group& g : groups) {
      capacity += g.avail * g.qMax;
      least = std::min(least, g.qMin);
    }
    double demand = st.U(least, capacity * 0.9);
    Args a(groups);
    int code = OPTCOMB(speed ? OBJSPEED : OBJFIX, a.qMin, a.qMax, n, a.avail, demand, pMin, 1e-6, 50, block,
                       record, kBest, xBest, vBest, &best);
    out << "{\"routine\":\"optcomb\",\"speed\":" << (speed ? "true" : "false") << ",\"demand\":" << demand
        << ",\"code\":" << code << ",\"best\":" << best << ",\"k\":[";
    for (int i = 1; i <= n; ++i) out << (i > 1 ? "," : "") << kBest[i];
    out << "],\"rel\":2e-4,\"groups\":" << Json(groups) << "}\n";
    if (code == 0) {
      double sum = 0, flows = 0;
      for (int i = 1, j = 0; i <= n; ++i)
        if (kBest[i] > 0) {
          ++j;
          sum += vBest[j];
          flows += xBest[j];
        }
      EXPECT_NEAR(sum, best, 1e-9 * best);
      EXPECT_NEAR(flows, demand, 1e-6 * demand);
    }
    // One combination's distribution: every group with one pump.
    std::vector<int> run(size_t(n), 1);
    double lo[51], hi[51], x[51], v[51], total = 0, sumLo = 0, sumHi = 0;
    for (int i = 1; i <= n; ++i) {
      record[1 + i] = 1;
      lo[i] = groups[size_t(i - 1)].qMin;
      hi[i] = groups[size_t(i - 1)].qMax;
      sumLo += lo[i];
      sumHi += hi[i];
    }
    total = sumLo + (sumHi - sumLo) * st.U(0.1, 0.9);
    int r = OPTSUM(speed ? OBJSPEED : OBJFIX, block, record, n, total, lo, hi, 1e-9, 50, x, v, &best);
    out << "{\"routine\":\"optsum\",\"speed\":" << (speed ? "true" : "false") << ",\"demand\":" << total
        << ",\"run\":[" << (n > 0 ? "1" : "") << (n > 1 ? ",1" : "") << (n > 2 ? ",1" : "")
        << "],\"code\":" << r << ",\"best\":" << best << ",\"rel\":2e-4,\"groups\":" << Json(groups) << "}\n";
  }
  out.close();
  auto r = ulm::testing::RunProgram(
      "/usr/bin/python3",
      {std::string(ULM_SOURCE_DIR) + "/pump/tests/check_optimiser.py", folder.File("cases.txt")},
      std::string(), 600);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(PumpOptimiserSearch, LimitsAndCodes) {
  double v[52] = {}, best = 0;
  int k[52] = {}, kOut[52] = {};
  // More than 50 groups are refused before anything is evaluated.
  int calls = 0;
  static int* s_calls = nullptr;
  s_calls = &calls;
  PUMPOBJECTIVE counting = [](double*, int, int*, double*, double*, double*, double*, int*) { ++*s_calls; };
  double pMin[52] = {};
  int record[153] = {};
  EXPECT_EQ(OPTCOMB(counting, v, v, 51, k, 1, pMin, 1e-3, 10, v, record, kOut, v, v, &best), 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(EQHEAD(v, 1, 1, 51, k, v, v, v, k, v, v, v, v, k, kOut, &best), 1);
  // A usable group with S <= 0; no group reaching the head; too little capacity.
  std::vector<Group> one(1);
  one[0].H0 = 50;
  one[0].S = 0;
  one[0].avail = 2;
  one[0].qRef = 10;
  Args a(one);
  EXPECT_EQ(
      EQHEAD(a.hin, 30, 100, 1, a.hq, a.H0, a.S, a.e, a.nq, a.c1, a.c2, a.c3, a.qRef, a.avail, a.kOut, &best),
      13);
  a.S[1] = 0.001;
  EXPECT_EQ(
      EQHEAD(a.hin, 60, 100, 1, a.hq, a.H0, a.S, a.e, a.nq, a.c1, a.c2, a.c3, a.qRef, a.avail, a.kOut, &best),
      33);
  // At head 30 a pump gives sqrt(20 / 0.001) = 141.4: two give 282.8.
  EXPECT_EQ(
      EQHEAD(a.hin, 30, 300, 1, a.hq, a.H0, a.S, a.e, a.nq, a.c1, a.c2, a.c3, a.qRef, a.avail, a.kOut, &best),
      44);
  // A demand that one pump meets to within 1e-4 of a pump needs one pump, a little more two.
  a.c1[1] = 10;
  double q = std::sqrt(20 / 0.001);
  ASSERT_EQ(EQHEAD(a.hin, 30, q * (1 + 5e-5), 1, a.hq, a.H0, a.S, a.e, a.nq, a.c1, a.c2, a.c3, a.qRef,
                   a.avail, a.kOut, &best),
            0);
  EXPECT_EQ(a.kOut[1], 1);
  ASSERT_EQ(EQHEAD(a.hin, 30, q * (1 + 5e-3), 1, a.hq, a.H0, a.S, a.e, a.nq, a.c1, a.c2, a.c3, a.qRef,
                   a.avail, a.kOut, &best),
            0);
  EXPECT_EQ(a.kOut[1], 2);
  // Scatter.
  double vals[3] = {0, 7, 8}, dst[4] = {};
  int idx[3] = {0, 3, 1};
  EXPECT_EQ(SCATTER(vals, idx, 2, dst, 3), 0);
  EXPECT_EQ(dst[3], 7);
  EXPECT_EQ(dst[1], 8);
  idx[1] = 4;
  EXPECT_EQ(SCATTER(vals, idx, 2, dst, 3), 3);
  EXPECT_EQ(SCATTER(vals, idx, 4, dst, 3), 3);
}

TEST(PumpOptimiserSearch, FixedSpeedObjectiveAtAndBelowZeroFlow) {
  std::vector<Group> g(1);
  g[0].nq = 0;
  g[0].c1 = 30;
  g[0].c2 = 0.1;
  g[0].c3 = 1.2;
  g[0].eta = 0.9;
  double block[352] = {}, x[2] = {0, -5}, val[2], grad[2], sec[2];
  int record[153] = {};
  Objective(g, false, block, record);
  record[2] = 2;  // two pumps
  int want[4] = {0, 1, 1, 1};
  OBJFIX(x, 1, want, val, grad, sec, block, record);
  EXPECT_NEAR(val[1], 2 * 30 / 0.9, 1e-12);  // two pumps at no flow
  EXPECT_EQ(grad[1], 0);
  EXPECT_EQ(sec[1], 1e-6);
  // OPTSUM with one free variable returns at once with its start point.
  double lo[2] = {0, 10}, hi[2] = {0, 50}, xs[2], vs[2], sum = 0;
  record[2] = 1;
  EXPECT_EQ(OPTSUM(OBJFIX, block, record, 1, 30, lo, hi, 1e-6, 10, xs, vs, &sum), 0);
  EXPECT_EQ(xs[1], 30);
  // A demand equal to the least flows keeps every group at its least flow.
  std::vector<Group> two(2, g[0]);
  Objective(two, false, block, record);
  record[2] = record[3] = 1;
  double lo2[3] = {0, 10, 20}, hi2[3] = {0, 50, 60}, x2[3], v2[3];
  EXPECT_EQ(OPTSUM(OBJFIX, block, record, 2, 30, lo2, hi2, 1e-6, 10, x2, v2, &sum), 0);
  EXPECT_EQ(x2[1], 10);
  EXPECT_EQ(x2[2], 20);
  EXPECT_EQ(OPTSUM(OBJFIX, block, record, 2, 29, lo2, hi2, 1e-6, 10, x2, v2, &sum), 1);
}

namespace {

// A pump whose power rises with its flow but not steadily: steep between a third and a half of the
// demand of 300, so two pumps draw more than one and three draw least. Piecewise linear.
double UnevenPower(double q) {
  static const double qs[] = {0, 100, 150, 300}, ps[] = {0.5, 2.6, 6.5, 10.0};
  for (int i = 1; i < 4; ++i)
    if (q <= qs[i]) return ps[i - 1] + (ps[i] - ps[i - 1]) * (q - qs[i - 1]) / (qs[i] - qs[i - 1]);
  return ps[3];
}

// Each running group's term: its count of pumps sharing its flow evenly.
void UnevenObjective(double* x, int m, int* want, double* values, double* gradient, double* second, double*,
                     int* record) {
  for (int i = 1, j = 0; j < m; ++i) {
    int k = record[1 + i];
    if (k <= 0) continue;
    ++j;
    double q = x[j] / k, h = 1e-3;
    if (want[1]) values[j] = k * UnevenPower(q);
    if (want[2]) gradient[j] = (UnevenPower(q + h) - UnevenPower(q - h)) / (2 * h);
    if (want[3]) second[j] = 1e-6;
  }
}

}  // namespace

// The search settles on the least power over every admissible count, also where one more pump
// costs more before a further one costs less.
TEST(PumpOptimiserSearch, TheLeastPowerIsFoundWhereASecondPumpCostsMoreThanAThird) {
  double qMin[52] = {0, 30}, qMax[52] = {0, 300}, pMin[52] = {}, xBest[52] = {}, vBest[52] = {}, best = 0;
  int kMax[52] = {0, 3}, record[153] = {0, 1}, kBest[52] = {};
  double block[352] = {};
  ASSERT_EQ(OPTCOMB(UnevenObjective, qMin, qMax, 1, kMax, 300, pMin, 1e-6, 50, block, record, kBest, xBest,
                    vBest, &best),
            0);
  EXPECT_EQ(kBest[1], 3);
  EXPECT_NEAR(best, 3 * 2.6, 1e-9);
  EXPECT_NEAR(xBest[1], 300, 1e-9);
}
