// The numbered characteristic formulas of pumps (head models 0-2, power models 3-5, the inverses 8
// and 9), their derivatives, the curve below a pump's least flow and the extremes of a strided array.
#include <cmath>

#include "pump/Numerics.h"

namespace {

// Evaluates pump curves chosen by model number, and their derivatives by flow and by coefficient.
// FMOD is the common entry: PumpHead, PumpPower and KOVPUMP pack their coefficients into a block
// and call it, while PumpFlowAtHead solves for the flow directly. Coefficient blocks count from 1,
// so c[0] is never read, but the gradient array of GRFMOD counts from 0. Nothing is kept between
// calls; this table only gives the number of coefficients of each model.
const int kCounts[10] = {2, 3, 2, 3, 3, 3, 0, 0, 3, 3};

// Solves model 3 for the flow: with c1 = 10, c2 = 2, c3 = 2 and x = 18 it gives (8 / 2)^(1/2) = 2.
// The negated test also turns away coefficients that are not numbers.
double Model8(double x, const double* c) {
  if (!(c[2] > 0 && c[3] > 0)) return 1e20;
  return std::pow((x - c[1]) / c[2], 1.0 / c[3]);
}

// Solves model 4 as a quadratic in the squared flow. With c1 = 10, c2 = 5, c3 = -1 and x = 14, d =
// 25 - 16 = 9, the square is (-5 - 3) / -2 = 4 and the flow 2.
double Model9(double x, const double* c) {
  double d = c[2] * c[2] + 4 * c[3] * (x - c[1]);
  if (!(d >= 0)) return 1e20;
  double y = std::sqrt((-c[2] - std::sqrt(d)) / (2 * c[3]));
  if (!(y >= 0)) return 1e20;  // not a number, or no root at all
  return y;
}

}  // namespace

extern "C" void FMOD(int model, int mode, int* count, int reserved, double* x, double* c, double* y) {
  *y = 0;
  // For an unknown model y is already 0 and count stays as the caller left it.
  if (model > 9 || model < 0) return;
  if (model == 6 || model == 7) return;
  *count = kCounts[model];
  // Any other mode only asks for the number of coefficients; x and c are not read.
  if (mode != 1) return;
  double v = *x;
  switch (model) {
    case 0:
      *y = c[1] - c[2] * v * v;
      break;
    case 1:
      *y = std::fabs(c[3]) <= 20 ? c[1] - c[2] * std::pow(v, c[3]) : -1e20;
      break;
    case 2:
      *y = c[1] - c[2] * v * v * v;
      break;
    case 3:
      *y = std::fabs(c[3]) <= 20 ? c[1] + c[2] * std::pow(v, c[3]) : 1e40;
      break;
    case 4:
      *y = c[1] + c[2] * v * v + c[3] * v * v * v * v;
      break;
    case 5:
      *y = c[1] + c[2] * v + c[3] * v * v;
      break;
    case 8:
      *y = Model8(v, c);
      break;
    case 9:
      *y = Model9(v, c);
      break;
  }
}

extern "C" void GRFMOD(int model, int reserved, int count, int reserved2, double* x, double* c, double* g) {
  double v = *x;
  // Derivative by the exponent. At zero flow -1e6 stands in for the logarithm, since minus
  // infinity times a zero power would not be a number.
  auto logTerm = [&](double g1) { return v > 0 ? c[2] * g1 * std::log(v) : c[2] * g1 * -1e6; };
  switch (model) {
    case 0:
      g[0] = 1;
      g[1] = -v * v;
      break;
    case 1:
      g[0] = 1;
      g[1] = -std::pow(v, c[3]);
      g[2] = logTerm(g[1]);
      break;
    case 2:
      g[0] = 1;
      g[1] = -v * v * v;
      break;
    case 3:
      g[0] = 1;
      g[1] = std::pow(v, c[3]);
      g[2] = logTerm(g[1]);
      break;
    case 4:
      g[0] = 1;
      for (int j = 1; j < count; ++j) g[j] = std::pow(v, 2 * j);
      break;
    case 5:
      g[0] = 1;
      for (int j = 1; j < count; ++j) g[j] = std::pow(v, j);
      break;
    case 8: {
      // Chain rule through z = (v - c1) / c2 and p = 1 / c3, so c[2] and c[3] must not be zero.
      double z = (v - c[1]) / c[2], p = 1.0 / c[3];
      g[0] = p * std::pow(z, p - 1) * (-1 / c[2]);
      g[1] = p * std::pow(z, p - 1) * (-(v - c[1]) / (c[2] * c[2]));
      g[2] = z > 0 ? std::pow(z, p) * std::log(z) * (-1 / (c[3] * c[3]))
                   : std::pow(z, p) * -1e6 * (-1 / (c[3] * c[3]));
      break;
    }
    case 9:
      g[0] = g[1] = g[2] = 0;
      break;
    default:
      break;
  }
}

// Models without a case leave out untouched, so callers preset it, as OBJFIX does with zero.
extern "C" void DFMOD(int model, int, int, int, double* x, double* c, double* out) {
  double v = *x;
  switch (model) {
    case 0:
      *out = -2 * c[2] * v;
      break;
    case 1:
      *out = -c[2] * c[3] * std::pow(v, c[3] - 1);
      break;
    case 2:
      *out = -3 * c[2] * v * v;
      break;
    case 3:
      *out = c[2] * c[3] * std::pow(v, c[3] - 1);
      break;
    case 4:
      *out = 2 * c[2] * v + 4 * c[3] * v * v * v;
      break;
    case 5:
    case 9:
      *out = c[2] + 2 * c[3] * v;
      break;
    default:
      break;
  }
}

extern "C" void D2FMOD(int model, int, int, int, double* x, double* c, double* out) {
  double v = *x;
  switch (model) {
    case 0:
      *out = -2 * c[2];
      break;
    // An exponent below 2 makes this power infinite at zero flow; OBJFIX calls only for positive
    // flow.
    case 1:
      *out = -c[2] * c[3] * (c[3] - 1) * std::pow(v, c[3] - 2);
      break;
    case 2:
      *out = -6 * c[2] * v;
      break;
    case 3:
      *out = c[2] * c[3] * (c[3] - 1) * std::pow(v, c[3] - 2);
      break;
    case 4:
      *out = 2 * c[2] + 12 * c[3] * v * v;
      break;
    case 5:
    case 9:
      *out = 2 * c[3];
      break;
    default:
      break;
  }
}

extern "C" int KOVPUMP(unsigned char code, float hZero, float a, float b, float e, float q, int n,
                       float* qOut, float* hOut) {
  // Later checks override earlier ones, so 3 wins over 2 and 2 over 1. On a nonzero status the
  // output arrays are not written.
  int status = 0;
  if (q <= 0) status = 1;
  if (n < 1) status = 2;
  if (hZero < 0 || a < 0 || b <= 0) status = 3;
  if (status > 0) return status;
  float y;
  if (code == 0) {
    y = a - b * q * q;
  } else {
    double c[4] = {0, a, b, e}, x = q, v = 0;
    int count = 0;
    FMOD(code, 1, &count, 1, &x, c, &v);
    y = float(v);
  }
  // The parabola starts at hZero and meets the curve at q: with a = 50, b = 0.5, q = 2 and hZero =
  // 52, y = 48, A = 2, B = -6, and 8 - 12 + 52 = 48.
  float A = 2 * b + (hZero - y) / (q * q);
  float B = 2 * q * (b - A);
  qOut[0] = 0;
  hOut[0] = hZero;
  // The n points lie at 0, q/n and so on up to (n - 1)q/n; q itself is left out.
  for (int i = 1; i < n; ++i) {
    float t = float(i) * q / float(n);
    qOut[i] = t;
    hOut[i] = A * t * t + B * t + hZero;
  }
  return 0;
}

extern "C" void MNMX(const float* a, int n, int stride, float* min, float* max) {
  *min = *max = a[0];
  // The last index read is (n - 1) * stride: 9 for n = 4 and stride 3. The stride must be
  // positive, or the loop does not end.
  for (int i = stride; i < (n - 1) * stride + 1; i += stride) {
    if (a[i] < *min) *min = a[i];
    if (a[i] > *max) *max = a[i];
  }
}

double PumpHead(int code, double hf, double sf, double bet, double q) {
  if (code == 0) return hf - sf * q * q;
  double c[4] = {0, hf, sf, bet}, y = 0;
  int count = 0;
  FMOD(code, 1, &count, 1, &q, c, &y);
  return y;
}

// Returns 0 at or above the shut-off head hf. With code 0, hf = 50, sf = 2 and h = 32 the flow is
// sqrt(18 / 2) = 3.
double PumpFlowAtHead(int code, double hf, double sf, double bet, double h) {
  double d = hf - h;
  if (d <= 0 || sf <= 0) return 0;
  return code == 0 ? std::sqrt(d / sf) : std::pow(d / sf, 1.0 / bet);
}

double PumpPower(int code, double p0, double p1, double alf, double q) {
  double c[4] = {0, p0, p1, alf}, y = 0;
  int count = 0;
  // Power codes 0 to 2 select models 3 to 5; codes 3 and 4 land on the empty numbers 6 and 7 and
  // give 0.
  FMOD(code + 3, 1, &count, 1, &q, c, &y);
  return y;
}
