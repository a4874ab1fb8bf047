// Brent's zero finder and minimiser without derivatives (the forms published by Forsythe, Malcolm
// and Moler): the single-precision zero finders ZEROIN and ZEROINPar, the double-precision ZEROINP,
// the single-precision minimiser FMIN of the station's head balance and the double-precision FMINP
// of the optimiser's line search.
#include <cmath>

#include "pump/Numerics.h"

namespace {

// Brent's zero finder in single precision; the tolerance's epsilon is that of double precision
// (2^-53), as the finder computes it. f is called once per iterate.
template <class F>
float ZeroinFloat(float ax, float bx, F f, float tol) {
  double epsd = 1.0;
  while (1.0 + epsd > 1.0) epsd *= 0.5;
  // The first epsilon for which 1 + eps equals 1: 2^-53.
  const float eps = float(epsd);
  float a = ax, b = bx, fa = f(a), fb = f(b);
  float c = 0, fc = 0, d = 0, e = 0;
  for (;;) {
    // A new bracket.
    c = a;
    fc = fa;
    d = e = b - a;
    for (;;) {
      if (fa == 0) return a;
      if (fb == 0) return b;
      if (std::fabs(double(fc)) < std::fabs(double(fb))) {
        a = b;
        b = c;
        c = a;
        fa = fb;
        fb = fc;
        fc = fa;
      }
      float tol1 = float(2.0 * eps * std::fabs(double(b)) + 0.5 * tol);
      float xm = 0.5f * (c - b);
      // Single precision cannot resolve the double-precision epsilon: a bracket of two neighbouring
      // floats is as narrow as it gets (without this a zero tolerance would loop for ever).
      if (std::fabs(double(xm)) <= tol1 || fb == 0 || std::nextafter(b, c) == c) return b;
      bool interpolated = false;
      if (std::fabs(double(e)) >= tol1 && std::fabs(double(fa)) > std::fabs(double(fb))) {
        float s = fb / fa, p, q;
        if (a == c) {
          p = 2 * xm * s;
          q = 1 - s;
        } else {
          q = fa / fc;
          float r = fb / fc;
          p = s * (2 * xm * q * (q - r) - (b - a) * (r - 1));
          q = (q - 1) * (r - 1) * (s - 1);
        }
        if (p > 0) q = -q;
        p = float(std::fabs(double(p)));
        if (2 * p < 3 * xm * q - float(std::fabs(double(tol1 * q))) &&
            p < float(std::fabs(double(0.5f * e * q)))) {
          e = d;
          d = p / q;
          interpolated = true;
        }
      }
      if (!interpolated) {
        d = xm;
        e = d;
      }
      a = b;
      fa = fb;
      if (std::fabs(double(d)) > tol1)
        b += d;
      else
        b = xm >= 0 ? b + tol1 : b - tol1;
      fb = f(b);
      if (fb == 0) return b;
      if (fb * (fc / float(std::fabs(double(fc)))) > 0) break;  // the root left (b, c): a new bracket
    }
  }
}

}  // namespace

extern "C" float MACHEPSF() {
  volatile float eps = 1.0f;
  for (;;) {
    volatile float sum = 1.0f + eps;
    if (!(sum > 1.0f)) return eps;
    eps = eps * 0.5f;
  }
}

extern "C" double MACHEPS() {
  volatile double eps = 0.1;
  for (;;) {
    volatile double sum = 1.0 + eps;
    if (!(sum > 1.0)) return eps;
    eps = eps * 0.5;
  }
}

extern "C" float ZEROIN(float ax, float bx, float (*f)(float), float tol) {
  return ZeroinFloat(ax, bx, f, tol);
}

extern "C" float ZEROINPar(float ax, float bx, float (*f)(float, void*), float tol, void* par) {
  return ZeroinFloat(
      ax, bx, [&](float x) { return f(x, par); }, tol);
}

extern "C" double ZEROINP(double a, double b, double (*g)(double, void*, void*), double tol, void* p1,
                          void* p2) {
  volatile double eps = 1.0;
  for (;;) {
    volatile double sum = 1.0 + eps;
    if (!(sum > 1.0)) break;
    eps = eps * 0.5;
  }
  double fa = g(a, p1, p2), fb = g(b, p1, p2);
  double c = 0, fc = 0, d = 0, e = 0;
  for (;;) {
    c = a;
    fc = fa;
    d = e = b - a;
    for (;;) {
      if (std::fabs(fc) < std::fabs(fb)) {
        a = b;
        b = c;
        c = a;
        fa = fb;
        fb = fc;
        fc = fa;
      }
      double tol1 = 2 * eps * std::fabs(b) + tol / 2;
      double xm = (c - b) / 2;
      if (std::fabs(xm) <= tol1 || fb == 0) return b;
      bool interpolated = false;
      if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
        double s = fb / fa, p, q;
        if (a == c) {
          p = 2 * xm * s;
          q = 1 - s;
        } else {
          q = fa / fc;
          double r = fb / fc;
          p = s * (2 * xm * q * (q - r) - (b - a) * (r - 1));
          q = (q - 1) * (r - 1) * (s - 1);
        }
        if (p > 0) q = -q;
        p = std::fabs(p);
        if (2 * p < 3 * xm * q - std::fabs(tol1 * q) && p < std::fabs(e * q / 2)) {
          e = d;
          d = p / q;
          interpolated = true;
        }
      }
      if (!interpolated) d = e = xm;
      a = b;
      fa = fb;
      b += std::fabs(d) > tol1 ? d : (xm >= 0 ? tol1 : -tol1);
      fb = g(b, p1, p2);
      if (fb * (fc / std::fabs(fc)) > 0) break;
    }
  }
}

namespace {

// Brent's minimiser; T the abscissa type, eps the square root of its machine epsilon.
template <class T, class F>
T Fmin(T a, T b, F f, T tol, T eps) {
  const T c = T((3.0 - std::sqrt(5.0)) * 0.5);
  T v = a + c * (b - a), w = v, x = v;
  T d = 0, e = 0;
  double fx = f(x), fv = fx, fw = fx;
  for (;;) {
    T xm = T(0.5) * (a + b);
    T tol1 = eps * T(std::fabs(double(x))) + tol / 3;
    T t2 = 2 * tol1;
    if (std::fabs(double(x - xm)) <= double(t2 - T(0.5) * (b - a))) return x;
    bool golden = true;
    if (std::fabs(double(e)) > tol1) {
      T r = T((x - w) * (fx - fv));
      T q = T((x - v) * (fx - fw));
      T p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0) p = -p;
      q = T(std::fabs(double(q)));
      r = e;
      e = d;
      if (std::fabs(double(p)) < std::fabs(double(T(0.5) * q * r)) && p > q * (a - x) && p < q * (b - x)) {
        d = p / q;
        T u = x + d;
        if (u - a < t2 || b - u < t2) d = xm >= x ? tol1 : -tol1;
        golden = false;
      }
    }
    if (golden) {
      e = x >= xm ? a - x : b - x;
      d = c * e;
    }
    T u = std::fabs(double(d)) >= tol1 ? x + d : (d > 0 ? x + tol1 : x - tol1);
    double fu = f(u);
    if (fu <= fx) {
      if (u >= x)
        a = x;
      else
        b = x;
      v = w;
      fv = fw;
      w = x;
      fw = fx;
      x = u;
      fx = fu;
    } else {
      if (u < x)
        a = u;
      else
        b = u;
      if (fu <= fw || w == x) {
        v = w;
        fv = fw;
        w = u;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
}

}  // namespace

float FMIN(float a, float b, double (*f)(float), float tol) {
  return Fmin<float>(a, b, f, tol, std::sqrt(MACHEPSF()));
}

extern "C" double FMINP(double a, double b, double (*g)(double, void*, int*), double tol, void* data,
                        int* record) {
  volatile double eps = 1.0;
  for (;;) {
    volatile double sum = 1.0 + eps;
    if (!(sum > 1.0)) break;
    eps = eps * 0.5;
  }
  return Fmin<double>(
      a, b, [&](double x) { return g(x, data, record); }, tol, std::sqrt(double(eps)));
}
