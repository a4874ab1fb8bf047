// The distribution of a station's flow over its running groups with the least sum of their terms
// (OPTSUM: a projected Newton step on the free flows, the sum kept, a line search to the nearest
// bound), and the branch-and-bound enumeration of the pump counts (OPTCOMB). One distribution at a
// time: the line search's vectors are module-wide.
#include <cmath>

#include "pump/Numerics.h"

namespace {

constexpr int kVars = 50;
double g_x0[kVars + 1], g_d[kVars + 1], g_xt[kVars + 1], g_vt[kVars + 1];
int g_m = 0;
PUMPOBJECTIVE g_f = nullptr;

double Sum(const double* v, int n) {
  double s = 0;
  for (int i = 1; i <= n; ++i) s += v[i];
  return s;
}

double Norm(const double* v, int n) {
  double s = 0;
  for (int i = 1; i <= n; ++i) s += v[i] * v[i];
  return std::sqrt(s);
}

// The terms at x0 + t d, into the trial vectors; their sum.
double OPTLINE(double t, void* data, int* record) {
  for (int i = 1; i <= g_m; ++i) g_xt[i] = g_x0[i] + t * g_d[i];
  int want[4] = {0, 1, 0, 0};
  double unused[kVars + 1];
  g_f(g_xt, g_m, want, g_vt, unused, unused, static_cast<double*>(data), record);
  return Sum(g_vt, g_m);
}

// out[j] = k[i] v[i] for the i with k[i] != 0, in order; *m their number.
void WPACK(const double* v, int n, const int* k, double* out, int* m) {
  *m = 0;
  for (int i = 1; i <= n; ++i)
    if (k[i] != 0) out[++*m] = k[i] * v[i];
}

double WSUM(const double* v, const int* k, int n) {
  double s = 0;
  for (int i = 1; i <= n; ++i)
    if (k[i] != 0) s += k[i] * v[i];
  return s;
}

}  // namespace

extern "C" int OPTSUM(PUMPOBJECTIVE f, void* data, int* record, int m, double total, double* lo, double* hi,
                      double tol, int maxIter, double* x, double* values, double* sum) {
  if (m < 1 || m > kVars) return 1;
  g_m = m;
  g_f = f;
  double eps = MACHEPS();
  if (tol <= eps) tol = eps;
  double sumLo = Sum(lo, m), sumHi = Sum(hi, m);
  if (total < sumLo || total > sumHi) return 1;
  int wantValues[4] = {0, 1, 0, 0}, wantDerivs[4] = {0, 0, 1, 1};
  double g[kVars + 1], h[kVars + 1], unused[kVars + 1];
  auto* block = static_cast<double*>(data);
  if (sumLo == sumHi) {
    for (int i = 1; i <= m; ++i) x[i] = lo[i];
    f(x, m, wantValues, values, unused, unused, block, record);
    *sum = Sum(values, m);
    return 0;
  }
  double theta = (sumHi - total) / (sumHi - sumLo);
  for (int i = 1; i <= m; ++i) x[i] = theta * lo[i] + (1 - theta) * hi[i];
  double previous = 1e32;
  f(x, m, wantValues, values, unused, unused, block, record);
  *sum = Sum(values, m);
  for (int i = 1; i <= m; ++i) g_d[i] = 0;
  // Free and fixed variables; a fixed one sits at its lower (+1) or upper (-1) bound.
  int freeList[kVars + 1], nFree = m, fixedList[kVars + 1], fixedSign[kVars + 1], nFixed = 0;
  for (int i = 1; i <= m; ++i) freeList[i] = i;
  for (int iter = 1; iter <= maxIter; ++iter) {
    if (previous - *sum <= (std::fabs(*sum) + 1) * tol && Norm(g_d, m) <= (Norm(x, m) + 1) * std::sqrt(tol))
      return 0;
    f(x, m, wantDerivs, unused, g, h, block, record);
    if (h[1] < 0) return 4;
    // Release the fixed variables whose gradient says the sum falls when they move off their bound.
    for (int j = 1; j <= nFixed; ++j) {
      int r = freeList[1];
      int v = fixedList[j];
      if (nFree > 0 && fixedSign[j] * (g[v] - g[r]) < 0) {
        freeList[++nFree] = v;
        fixedList[j] = fixedList[nFixed];
        fixedSign[j] = fixedSign[nFixed];
        --nFixed;
      }
    }
    if (nFree < 2) return 0;
    double sg = 0, sh = 0;
    for (int j = 1; j <= nFree; ++j) {
      int i = freeList[j];
      if (h[i] != 0) {
        sg += g[i] / h[i];
        sh += 1 / h[i];
      }
    }
    double lambda = sh != 0 ? sg / sh : 0;
    bool anyStep = false;
    for (int i = 1; i <= m; ++i) g_d[i] = 0;
    for (int j = 1; j <= nFree; ++j) {
      int i = freeList[j];
      if (h[i] != 0) g_d[i] = (lambda - g[i]) / h[i];
      if (g_d[i] != 0) anyStep = true;
    }
    if (!anyStep) return 0;
    double tmax = 1e32;
    int limiting = 0;
    for (int i = 1; i <= m; ++i) {
      if (g_d[i] == 0) continue;
      double t = g_d[i] > 0 ? (hi[i] - x[i]) / g_d[i] : (lo[i] - x[i]) / g_d[i];
      if (t <= tmax) {
        tmax = t;
        limiting = i;
      }
    }
    if (tmax >= 1e32) {
      limiting = 0;
      *sum = previous;
      continue;
    }
    if (tmax < 0) tmax = 0;
    int sign = g_d[limiting] > 0 ? -1 : +1;
    previous = *sum;
    for (int i = 1; i <= m; ++i) g_x0[i] = x[i];
    *sum = OPTLINE(tmax, data, record);
    for (int i = 1; i <= m; ++i) {
      x[i] = g_xt[i];
      values[i] = g_vt[i];
    }
    double tStar = FMINP(0, tmax, OPTLINE, tol, data, record);
    double fStar = OPTLINE(tStar, data, record);
    if (fStar >= *sum) {
      // The full step stands: the limiting variable stays at its bound.
      x[limiting] = sign < 0 ? hi[limiting] : lo[limiting];
      for (int j = 1; j <= nFree; ++j)
        if (freeList[j] == limiting) {
          freeList[j] = freeList[nFree--];
          break;
        }
      ++nFixed;
      fixedList[nFixed] = limiting;
      fixedSign[nFixed] = sign;
    } else {
      *sum = fStar;
      for (int i = 1; i <= m; ++i) {
        x[i] = g_xt[i];
        values[i] = g_vt[i];
      }
    }
  }
  return 0;
}

// Whether every group's term of one pump is convex over its flows (second differences of its
// values at evenly spaced flows not below zero). Then a group's least sum is convex in its count
// too, so a count that costs no less than the one before it ends that count's rise; otherwise a
// further pump may cost less again and every count is tried.
static bool TermsConvex(PUMPOBJECTIVE f, const double* qMin, const double* qMax, int n, double* block, int* record) {
  constexpr int kSteps = 32;
  static double values[kSteps + 1][kVars + 1];
  double x[kVars + 1], unused[kVars + 1];
  int want[4] = {0, 1, 0, 0};
  for (int i = 1; i <= n; ++i) record[1 + i] = 1;
  for (int s = 0; s <= kSteps; ++s) {
    for (int i = 1; i <= n; ++i) x[i] = qMin[i] + (qMax[i] - qMin[i]) * s / kSteps;
    f(x, n, want, values[s], unused, unused, block, record);
  }
  for (int i = 1; i <= n; ++i)
    for (int s = 1; s < kSteps; ++s) {
      double second = values[s - 1][i] - 2 * values[s][i] + values[s + 1][i];
      if (second < -1e-9 * (std::fabs(values[s][i]) + 1)) return false;
    }
  return true;
}

extern "C" int OPTCOMB(PUMPOBJECTIVE f, double* qMin, double* qMax, int n, int* kMax, double demand,
                       double* pMin, double tol, int maxIter, void* data, int* record, int* kBest,
                       double* xBest, double* vBest, double* best) {
  if (n > kVars || n < 1) return 1;
  int k[kVars + 1] = {};
  for (int i = 1; i <= n; ++i) kBest[i] = 0;
  *best = 1e32;
  double b = 1e32;
  double stack[kVars + 1];
  int depth = 0;
  k[1] = 1;
  int p = 1, s = 0;
  auto* block = static_cast<double*>(data);
  if (pMin[1] == 0) {
    // One pump's term at its least flow, for every group: the bound of a combination's sum.
    for (int i = 1; i <= n; ++i) record[1 + i] = 1;
    int want[4] = {0, 1, 0, 0};
    double unused[kVars + 1];
    f(qMin, n, want, pMin, unused, unused, block, record);
  }
  const bool cut = TermsConvex(f, qMin, qMax, n, block, record);
  double lo[kVars + 1], hi[kVars + 1], x[kVars + 1], values[kVars + 1];
  enum Step { Test, Increase, Next, Over, Back } step = Test;
  for (;;) {
    switch (step) {
      case Test: {
        if (WSUM(qMax, k, n) < demand) {
          step = Increase;
          break;
        }
        if (WSUM(qMin, k, n) > demand || WSUM(pMin, k, n) > *best) {
          step = Over;
          break;
        }
        int m = 0;
        WPACK(qMin, n, k, lo, &m);
        WPACK(qMax, n, k, hi, &m);
        for (int i = 1; i <= n; ++i) record[1 + i] = k[i];
        double v = 0;
        if (OPTSUM(f, data, record, m, demand, lo, hi, tol, maxIter, x, values, &v) != 0) return 2;
        const bool better = v < *best;
        if (better) {
          *best = v;
          for (int i = 1; i <= n; ++i) kBest[i] = k[i];
          for (int j = 1; j <= m; ++j) {
            xBest[j] = x[j];
            vBest[j] = values[j];
          }
        }
        if (!cut) {
          step = Increase;
          break;
        }
        if (better || v < b) {
          b = v;
        } else {
          --k[p];
          step = Next;
          break;
        }
        // Push the branch's value.
        if (depth == kVars) return 1;
        stack[++depth] = v;
        step = Increase;
        break;
      }
      case Increase:
        if (k[p] < kMax[p]) {
          ++k[p];
          step = Test;
        } else {
          step = Next;
        }
        break;
      case Next:
        if (p < n) {
          k[++p] = 1;
          step = Test;
        } else {
          s = k[n];
          k[n] = 0;
          step = Back;
        }
        break;
      case Over:
        if (p < n) {
          --k[p];
          k[++p] = 1;
          step = Test;
        } else {
          s = k[n] - 1;
          k[n] = 0;
          step = Back;
        }
        break;
      case Back: {
        int q = 0;
        for (int i = n - 1; i >= 1; --i)
          if (k[i] != 0) {
            q = i;
            break;
          }
        if (q == 0) {
          for (int i = 1; i <= n; ++i)
            if (kBest[i] > 0) return 0;
          return 3;
        }
        --k[q];
        p = q + 1;
        k[p] = 1;
        if (s >= 0 && depth >= s + 1) depth -= s + 1;
        b = depth > 0 ? stack[depth] : 1e32;
        step = Test;
        break;
      }
    }
  }
}
