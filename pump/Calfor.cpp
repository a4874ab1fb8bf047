// The station's head balance: the running units of a station evaluated together at a trial outlet
// head (flow, power and the share of the power that reaches the water), the head of best efficiency
// and the heads where the station function changes sign. One table of units, filled by CALFOR and
// read by the station and balance functions, serves one evaluation at a time.
#include <cmath>

#include "pump/PStOptim.h"

namespace {

struct UnitEntry {
  int count = 0;
  BYTE headLaw = 0;    // the group's head model; 0 the square law
  BYTE powerCode = 0;  // the group's power model (formula code + 3)
  float h0 = 0;        // outlet head at which the unit delivers nothing
  float s = 0, n = 0;  // resistance and exponent of the head curve
  float c1 = 0, c2 = 0, c3 = 0;
  float qMin = 0;
};

UnitEntry g_units[kCalforUnits];
int g_count = 0;
float g_H = 0, g_Hs = 0, g_Sn = 0, g_k = 0, g_z = 0;
int g_kind = 0;

double Power(const UnitEntry& u, double q) {
  return PumpPower(u.powerCode, u.c1, u.c2, u.c3, q);
}

double LawFlow(const UnitEntry& u, double d) {
  return u.headLaw == 0 ? std::sqrt(d / u.s) : std::pow(d / u.s, 1.0 / u.n);
}

// The flow the pumps deliver against the trial head when the network's resistance takes Sn Q^2 of
// their head, less Q: zero at that flow.
float Balance(float Q) {
  double sum = -Q;
  for (int i = 0; i < g_count; ++i) {
    const UnitEntry& u = g_units[i];
    sum += u.count * LawFlow(u, std::fabs(u.h0 - g_H - g_Sn * Q * Q));
  }
  return float(sum);
}

double Station(float H) {
  g_H = H;
  double Q = 0, N = 0;
  for (int i = 0; i < g_count; ++i) {
    const UnitEntry& u = g_units[i];
    double q = u.h0 > H && u.s != 0 ? LawFlow(u, u.h0 - H) : 0.1;
    Q += u.count * q;
    N += u.count * Power(u, q);
  }
  if (g_kind == 3 && g_Sn > 0) Q -= std::sqrt(H / g_Sn);
  if (g_kind == 2 && g_Sn > 0) {
    double qLow = 0, hMin = 1e32;
    for (int i = 0; i < g_count; ++i) {
      qLow += g_units[i].count * g_units[i].qMin;
      if (g_units[i].count > 0 && g_units[i].h0 < hMin) hMin = g_units[i].h0;
    }
    double qHigh = hMin > H ? std::sqrt((hMin - H) / g_Sn) : 0;
    if (qHigh < qLow) return -1000;
    Q = ZEROIN(float(qLow), float(qHigh), Balance, 0);
    N = 0;
    for (int i = 0; i < g_count; ++i) {
      const UnitEntry& u = g_units[i];
      double q = LawFlow(u, u.h0 - H - g_Sn * Q * Q);
      N += u.count * Power(u, q);
    }
  }
  if (N == 0) return 0;
  return g_z - g_k * (H - g_Hs) * Q / N * 0.01;
}

float StationZero(float H) {
  return float(Station(H));
}

}  // namespace

float CALFOR(int mode, float a, float b, float tol, float k, float z, float Sn, int kind, float H,
             CPGroupRecArray* groups, CPumpRecArray* units) {
  g_k = k;
  g_z = z;
  g_Sn = Sn;
  g_kind = kind;
  g_H = H;
  g_count = 0;
  g_Hs = 0;
  for (int gi = 0; gi < groups->GetSize(); ++gi) {
    const PGROUPREC& g = (*groups)[gi];
    if (g.nRunning == 0) continue;
    for (int ui = 0; ui < units->GetSize(); ++ui) {
      const PUMPREC& u = (*units)[ui];
      if (u.NGROUP != g.NGROUP || (u.STATEC != 1 && u.STATEC != 4)) continue;
      // The table holds kCalforUnits units: a station with more is not evaluated.
      if (g_count == kCalforUnits) {
        g_count = 0;
        return 0;
      }
      UnitEntry& e = g_units[g_count++];
      float d = u.HSuct - g.GEODAXLE;
      e.count = 1;
      e.headLaw = g.CodModHQ;
      e.powerCode = g.CodModNQ;
      e.h0 = d + u.HF;
      e.s = u.SF;
      e.n = u.BET;
      e.c1 = u.P0;
      e.c2 = u.P1;
      e.c3 = u.ALF;
      e.qMin = g.QMIN;
      g_Hs += d;
    }
  }
  if (g_count == 0) return 0;
  g_Hs /= float(g_count);
  switch (mode) {
    case 1:
      return FMIN(a, b, Station, tol);
    case 2:
      return ZEROIN(a, b, StationZero, tol);
    case 0:
      return float(Station(a));
    default:
      return 0;
  }
}
