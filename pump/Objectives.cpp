// The objectives of the station optimiser (the power of a group's running pumps at a group flow, at
// fixed speed or with speed control) and the common-head strategies: every running pump against one
// outlet head (EQHEAD), against the network's characteristic (EQHEADNET), or with one throttled pump
// taking the rest of the demand (EQHEADREG).
//
// Coefficient block of the objectives (group i = 1 .. 50): [i] relative head a, [50+i] relative
// resistance s, [100+i] .. [200+i] the power coefficients, [250+i] the divisor (motor efficiency),
// [301+i] the head-curve exponent. Integer record: [1] the number of groups, [1+i] the running pumps
// of group i, [52] 1 for the speed objective, [52+i] the head law (0 square), [102+i] the power model.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pump/Numerics.h"

namespace {

constexpr int kGroups = 50;

double Power(int code, double c1, double c2, double c3, double q) {
  return PumpPower(code, c1, c2, c3, q);
}

double Eta(const double* block, int i) {
  double eta = block[250 + i];
  return eta > 0 ? eta : 1.0;  // a group without a motor efficiency counts its shaft power
}

// The power of one pump at relative speed r and flow q by the similarity laws.
double SpeedPower(int code, double c1, double c2, double c3, double r, double q) {
  if (code == 0) return Power(0, c1 * r * r * r, c2 * std::pow(r, 3 - c3), c3, q);
  return Power(code, c1 * r * r * r, c2 * r, r > 0 ? c3 / r : 0, q);
}

struct SpeedPar {
  double e, a, sq;
};

double SpeedEq(double r, void* par, void*) {
  auto* p = static_cast<SpeedPar*>(par);
  return std::pow(r, p->e) - p->a * std::pow(r, p->e - 2) - p->sq;
}

// Relative speed of a pump giving relative head a at flow q.
double RelativeSpeed(int law, double a, double s, double e, double q) {
  if (law == 0) return std::sqrt(s * q * q + a);
  SpeedPar par{e, a, s * std::pow(q, e)};
  return ZEROINP(0.001, 1.0, SpeedEq, double(0.001f), &par, nullptr);
}

// The term of group i with k pumps at group flow x: k pumps' power / eta.
double SpeedTerm(const double* block, const int* record, int i, int k, double x) {
  if (x < 0) x = 0;
  double q = x / k;
  int law = record[52 + i], code = record[102 + i];
  double r = RelativeSpeed(law, block[i], block[50 + i], block[301 + i], q);
  return k * SpeedPower(code, block[100 + i], block[150 + i], block[200 + i], r, q) / Eta(block, i);
}

// Power P(q, r) of the similarity laws with its partial derivatives.
struct Partials {
  double p = 0, pq = 0, pqq = 0, pr = 0, prr = 0, pqr = 0;
};

Partials SpeedPartials(int code, double A, double B, double C, double r, double q) {
  Partials d;
  if (code == 0) {
    // A r^3 + B r^m q^c, m = 3 - c, c = C
    double c = C, m = 3 - C;
    double rm = std::pow(r, m), qc = std::pow(q, c);
    d.p = A * r * r * r + B * rm * qc;
    d.pq = B * rm * c * std::pow(q, c - 1);
    d.pqq = B * rm * c * (c - 1) * std::pow(q, c - 2);
    d.pr = 3 * A * r * r + B * m * std::pow(r, m - 1) * qc;
    d.prr = 6 * A * r + B * m * (m - 1) * std::pow(r, m - 2) * qc;
    d.pqr = B * m * std::pow(r, m - 1) * c * std::pow(q, c - 1);
  } else if (code == 1) {
    // A r^3 + B r q^2 + C q^4 / r
    d.p = A * r * r * r + B * r * q * q + C * std::pow(q, 4) / r;
    d.pq = 2 * B * r * q + 4 * C * q * q * q / r;
    d.pqq = 2 * B * r + 12 * C * q * q / r;
    d.pr = 3 * A * r * r + B * q * q - C * std::pow(q, 4) / (r * r);
    d.prr = 6 * A * r + 2 * C * std::pow(q, 4) / (r * r * r);
    d.pqr = 2 * B * q - 4 * C * q * q * q / (r * r);
  } else if (code == 2) {
    // A r^3 + B r q + C q^2 / r
    d.p = A * r * r * r + B * r * q + C * q * q / r;
    d.pq = B * r + 2 * C * q / r;
    d.pqq = 2 * C / r;
    d.pr = 3 * A * r * r + B * q - C * q * q / (r * r);
    d.prr = 6 * A * r + 2 * C * q * q / (r * r * r);
    d.pqr = B - 2 * C * q / (r * r);
  }
  return d;
}

// Counts: the integer part, plus one when the fraction exceeds 1e-4.
int CeilTol(double v) {
  double whole = std::floor(v);
  return int(whole) + (v - whole > 1e-4 ? 1 : 0);
}

double CurveHead(int code, double H0, double S, double e, double q) {
  return PumpHead(code, H0, S, e, q);
}

double CurveFlow(int code, double H0, double S, double e, double h) {
  return PumpFlowAtHead(code, H0, S, e, h);
}

}  // namespace

extern "C" void OBJFIX(double* x, int m, int* want, double* values, double* gradient, double* second,
                       double* block, int* record) {
  int n = record[1], j = 0;
  for (int i = 1; i <= n && j < m; ++i) {
    int k = record[1 + i];
    if (k <= 0) continue;
    ++j;
    double v = x[j] < 0 ? 0 : x[j], q = v / k, eta = Eta(block, i);
    double c[4] = {0, block[100 + i], block[150 + i], block[200 + i]};
    int model = record[102 + i] + 3;
    if (want[1]) values[j] = k * Power(record[102 + i], c[1], c[2], c[3], q) / eta;
    if (want[2]) {
      double d = 0;
      if (v > 0) DFMOD(model, 0, 0, 0, &q, c, &d);
      gradient[j] = d / eta;
    }
    if (want[3]) {
      double d2 = 0;
      if (v > 0) D2FMOD(model, 0, 0, 0, &q, c, &d2);
      d2 = d2 / (k * eta);
      second[j] = v > 0 && d2 > 0 ? d2 : 1e-6;
    }
  }
}

extern "C" void OBJSPEED(double* x, int m, int* want, double* values, double* gradient, double* second,
                         double* block, int* record) {
  int n = record[1], j = 0;
  for (int i = 1; i <= n && j < m; ++i) {
    int k = record[1 + i];
    if (k <= 0) continue;
    ++j;
    double v = x[j] < 0 ? 0 : x[j];
    if (want[1]) values[j] = SpeedTerm(block, record, i, k, v);
    if (!want[2] && !want[3]) continue;
    double d1 = 0, d2 = 1e-6;
    if (record[52 + i] == 0) {
      // Square law: r = sqrt(s q^2 + a), exact derivatives of k P(q, r(q)) / eta by the group flow.
      double q = v / k, a = block[i], s = block[50 + i], eta = Eta(block, i);
      if (q > 0) {
        double r = std::sqrt(s * q * q + a);
        double r1 = s * q / r, r2 = s * a / (r * r * r);
        Partials p = SpeedPartials(record[102 + i], block[100 + i], block[150 + i], block[200 + i], r, q);
        d1 = (p.pq + p.pr * r1) / eta;
        d2 = (p.pqq + 2 * p.pqr * r1 + p.prr * r1 * r1 + p.pr * r2) / (k * eta);
      }
    } else {
      auto term = [&](double t) { return SpeedTerm(block, record, i, k, t); };
      auto slope = [&](double t) { return (term(t + 1) - term(t - 1)) / 2; };
      d1 = slope(v);
      d2 = (slope(v + 1) - slope(v - 1)) / 2;
    }
    if (want[2]) gradient[j] = d1;
    if (want[3]) second[j] = d2 > 0 ? d2 : 1e-6;
  }
}

extern "C" double SPEEDFUN(double r, void* par, void*) {
  auto* p = static_cast<double*>(par);
  return std::pow(r, p[0]) - p[1] * std::pow(r, p[0] - 2) - p[2];
}

extern "C" int EQHEAD(double* hin, double hout, double demand, int n, int* hqCode, double* H0, double* S,
                      double* e, int* nqCode, double* c1, double* c2, double* c3, double* qRef, int* avail,
                      int* kOut, double* best) {
  if (n > kGroups) return 1;
  *best = 1e32;
  int kA[kGroups + 1] = {}, kB[kGroups + 1] = {};
  double q[kGroups + 1] = {}, P[kGroups + 1] = {};
  double capacity = 0;
  bool any = false;
  for (int i = 1; i <= n; ++i) kOut[i] = 0;
  for (int i = 1; i <= n; ++i) {
    if (avail[i] == 0) continue;
    if (S[i] <= 0) return 13;
    double h = hout - hin[i];
    if (CurveHead(hqCode[i], H0[i], S[i], e[i], qRef[i]) < h) continue;
    any = true;
    q[i] = CurveFlow(hqCode[i], H0[i], S[i], e[i], h);
    capacity += avail[i] * q[i];
    P[i] = Power(nqCode[i], c1[i], c2[i], c3[i], q[i]);
    kA[i] = q[i] > 0 ? std::min(CeilTol(demand / q[i]), avail[i] + 1) : 0;
  }
  if (!any) return 33;
  if (capacity < demand) return 44;
  // Single groups.
  for (int i = 1; i <= n; ++i)
    if (kA[i] > 0 && kA[i] <= avail[i] && kA[i] * P[i] < *best) {
      for (int j = 1; j <= n; ++j) kOut[j] = 0;
      kOut[i] = kA[i];
      *best = kA[i] * P[i];
    }
  // In combinations every group needs fewer pumps than alone.
  for (int i = 1; i <= n; ++i)
    if (kA[i] > 0) --kA[i];
  auto cut = [&](int i) {
    if (*best < 1e32 && P[i] > 0) kA[i] = std::min(kA[i], int(std::floor(*best / P[i])));
  };
  int L = 0;
  for (int i = n; i >= 1; --i) {
    if (kA[i] <= 0) continue;
    cut(i);
    if (kA[i] > 0) {
      L = i;
      break;
    }
  }
  if (L == 0) return 0;
  for (;;) {
    int p = 0;
    for (int i = L - 1; i >= 1; --i) {
      cut(i);
      if (kA[i] > kB[i]) {
        p = i;
        break;
      }
    }
    if (p == 0) return 0;
    ++kB[p];
    for (int i = p + 1; i < L; ++i) kB[i] = 0;
    double left = demand;
    for (int i = 1; i < L; ++i) left -= kB[i] * q[i];
    kB[L] = left > 0 ? CeilTol(left / q[L]) : 0;
    if (kB[L] <= kA[L]) {
      double sum = 0;
      for (int i = 1; i <= L; ++i) sum += kB[i] * P[i];
      if (sum < *best) {
        for (int i = 1; i <= n; ++i) kOut[i] = i <= L ? kB[i] : 0;
        *best = sum;
      }
    }
  }
}

namespace {

// The network balance of EQHEADNET: the network's flow at outlet head H less the pumps' flow.
struct NetTrial {
  int n;
  const double *hin, *H0, *S, *e;
  const int* hqCode;
  const int* k;
  double Hs, Sn;
};

double PumpsFlow(const NetTrial& t, double H) {
  double sum = 0;
  for (int i = 1; i <= t.n; ++i)
    if (t.k[i] > 0) sum += t.k[i] * CurveFlow(t.hqCode[i], t.H0[i], t.S[i], t.e[i], H - t.hin[i]);
  return sum;
}

double NETBAL(double H, void* p, void*) {
  auto* t = static_cast<NetTrial*>(p);
  return std::sqrt(std::max(0.0, (H - t->Hs) / t->Sn)) - PumpsFlow(*t, H);
}

// The highest shut-off outlet head among the groups that run. Above a group's own shut-off head its
// pumps deliver nothing, so the balance changes sign between Hs and this head even when the groups'
// shut-off heads differ (the least of them may lie below the balance).
double MAXH0(const NetTrial& t) {
  double m = -1e30;
  for (int i = 1; i <= t.n; ++i)
    if (t.k[i] > 0) m = std::max(m, t.H0[i] + t.hin[i]);
  return m;
}

}  // namespace

extern "C" int EQHEADNET(double* hin, double hout, double demand, int n, int* hqCode, double* H0, double* S,
                         double* e, int* nqCode, double* c1, double* c2, double* c3, double* qRef, int* avail,
                         int* kOut, double* best, double Hs, double Sn, double tol, double* qOut) {
  if (n > kGroups) return 1;
  *best = 1e32;
  bool any = false;
  for (int i = 1; i <= n; ++i) {
    kOut[i] = 0;
    qOut[i] = 0;
    if (avail[i] == 0) continue;
    if (S[i] <= 0) return 13;
    if (H0[i] + hin[i] > hout) any = true;
  }
  if (!any || Sn <= 0) return 33;
  // Every count vector within the available pumps, an odometer over the groups; the pumps balance
  // against the network, and a combination counts when their common head reaches hout.
  int k[kGroups + 1] = {};
  NetTrial t{n, hin, H0, S, e, hqCode, k, Hs, Sn};
  bool reached = false;
  for (;;) {
    int p = n;
    while (p >= 1 && k[p] == avail[p]) k[p--] = 0;
    if (p < 1) break;
    ++k[p];
    double top = MAXH0(t);
    if (top <= Hs) continue;
    double H = ZEROINP(Hs, top, NETBAL, tol, &t, nullptr);
    if (H < hout - tol) continue;
    reached = true;
    double power = 0;
    for (int i = 1; i <= n; ++i)
      if (k[i] > 0)
        power +=
            k[i] * Power(nqCode[i], c1[i], c2[i], c3[i], CurveFlow(hqCode[i], H0[i], S[i], e[i], H - hin[i]));
    if (power < *best) {
      *best = power;
      for (int i = 1; i <= n; ++i) {
        kOut[i] = k[i];
        qOut[i] = k[i] > 0 ? k[i] * CurveFlow(hqCode[i], H0[i], S[i], e[i], H - hin[i]) : 0;
      }
    }
  }
  return reached ? 0 : 44;
}

namespace {

// The search of EQHEADREG: depth first over the groups' counts, with the capacity and a power bound.
struct RegSearch {
  int n;
  std::vector<double> u, full, minPower, qMin;
  std::vector<int> avail, kind, k;
  double demand, maxThrottle, maxSaving;
  const int* nqCode;
  const double *c1, *c2, *c3, *eta;
  double best = 1e32;
  std::vector<int> kBest;
  int regBest = -1;
  double regFlowBest = 0;
  std::vector<double> restCapacity;

  double RegPower(int i, double q) const {
    return Power(nqCode[i], c1[i], c2[i], c3[i], q) / (eta[i] > 0 ? eta[i] : 1.0);
  }

  void Evaluate(double capacity, double power) {
    double excess = capacity - demand;
    for (int m = 1; m <= n; ++m) {
      if (kind[m] != 2 || k[m] < 1) continue;
      double q = u[m] - excess;
      if (q < qMin[m] - 1e-9 || q < 0) continue;
      double total = power - full[m] + RegPower(m, q);
      if (total < best) {
        best = total;
        kBest = k;
        regBest = m;
        regFlowBest = q;
      }
    }
  }

  void Walk(int i, double capacity, double power) {
    if (capacity - maxThrottle > demand + 1e-9) return;  // more pumps only add flow
    if (power - maxSaving >= best) return;
    if (i > n) {
      if (capacity >= demand - 1e-9) Evaluate(capacity, power);
      return;
    }
    if (capacity + restCapacity[size_t(i)] < demand - 1e-9) return;
    for (int c = 0; c <= avail[size_t(i)]; ++c) {
      k[size_t(i)] = c;
      Walk(i + 1, capacity + c * u[size_t(i)], power + c * full[size_t(i)]);
    }
    k[size_t(i)] = 0;
  }
};

}  // namespace

extern "C" int EQHEADREG(double* hin, double hout, double demand, int n, int* hqCode, double* H0, double* S,
                         double* e, int* nqCode, double* c1, double* c2, double* c3, double* qRef, int* avail,
                         int* kOut, double* best, double* eta, double* qMin, int* kind, int* regGroup,
                         double* regFlow, double* reserve) {
  if (n > kGroups) return 1;
  *best = 1e32;
  *regGroup = -1;
  *regFlow = 0;
  RegSearch s;
  s.n = n;
  s.u.assign(size_t(n) + 1, 0);
  s.full.assign(size_t(n) + 1, 0);
  s.minPower.assign(size_t(n) + 1, 0);
  s.qMin.assign(size_t(n) + 1, 0);
  s.avail.assign(size_t(n) + 1, 0);
  s.kind.assign(size_t(n) + 1, 0);
  s.k.assign(size_t(n) + 1, 0);
  s.restCapacity.assign(size_t(n) + 2, 0);
  s.demand = demand;
  s.nqCode = nqCode;
  s.c1 = c1;
  s.c2 = c2;
  s.c3 = c3;
  s.eta = eta;
  s.maxThrottle = 0;
  s.maxSaving = 0;
  bool any = false, anyRegulated = false;
  double capacity = 0;
  for (int i = 1; i <= n; ++i) {
    kOut[i] = 0;
    reserve[i] = 0;
    if (avail[i] == 0) continue;
    if (S[i] <= 0) return 13;
    double h = hout - hin[i];
    if (CurveHead(hqCode[i], H0[i], S[i], e[i], qMin[i]) < h || qRef[i] <= 0) continue;
    any = true;
    s.u[size_t(i)] = qRef[i];
    s.avail[size_t(i)] = avail[i];
    s.kind[size_t(i)] = kind[i];
    s.qMin[size_t(i)] = qMin[i];
    reserve[i] = CurveHead(hqCode[i], H0[i], S[i], e[i], qRef[i]) - h;
    s.full[size_t(i)] = s.RegPower(i, qRef[i]);
    capacity += avail[i] * qRef[i];
    if (kind[i] == 2) {
      anyRegulated = true;
      s.maxThrottle = std::max(s.maxThrottle, qRef[i] - std::min(qMin[i], qRef[i]));
      // The least power of a throttled pump between its least and upper flow (sampled).
      double least = s.full[size_t(i)];
      for (int j = 0; j <= 20; ++j) {
        double q = qMin[i] + (qRef[i] - qMin[i]) * j / 20.0;
        if (q >= 0) least = std::min(least, s.RegPower(i, q));
      }
      s.maxSaving = std::max(s.maxSaving, s.full[size_t(i)] - least);
    }
  }
  if (!any) return 33;
  if (!anyRegulated) return 2;
  if (capacity < demand) return 44;
  for (int i = n; i >= 1; --i)
    s.restCapacity[size_t(i)] = s.restCapacity[size_t(i) + 1] + s.avail[size_t(i)] * s.u[size_t(i)];
  s.Walk(1, 0, 0);
  if (s.regBest < 0) return 0;
  *best = s.best;
  for (int i = 1; i <= n; ++i) kOut[i] = s.kBest[size_t(i)];
  *regGroup = s.regBest;
  *regFlow = s.regFlowBest;
  return 0;
}

extern "C" int SCATTER(double* values, int* indices, int m, double* out, int n) {
  if (m > n) return 3;
  for (int j = 1; j <= m; ++j) {
    if (indices[j] > n) return 3;
    out[indices[j]] = values[j];
  }
  return 0;
}
