// The characteristic formulas: values and sentinels by model, the coefficient gradient against
// central differences, the flow derivatives against the values, the curve below the least flow and
// the strided extremes.
#include <gtest/gtest.h>

#include <cmath>

#include "pump/Numerics.h"

namespace {

double Fmod(int model, double x, double c1, double c2, double c3, int* count = nullptr) {
  double c[4] = {0, c1, c2, c3}, y = -7;
  int n = -1;
  FMOD(model, 1, &n, 1, &x, c, &y);
  if (count) *count = n;
  return y;
}

}  // namespace

TEST(PumpModels, ValuesAndSentinelsByModel) {
  struct Case {
    int model;
    double x, c1, c2, c3, y;
    int count;
  };
  const Case cases[] = {
      {0, 2, 50, 3, 0, 50 - 3 * 4, 2},
      {1, 2, 50, 3, 20, 50 - 3 * std::pow(2.0, 20), 3},
      {1, 2, 50, 3, 20.5, -1e20, 3},
      {1, 2, 50, 3, -20, 50 - 3 * std::pow(2.0, -20), 3},
      {2, 2, 50, 3, 0, 50 - 24, 2},
      {3, 2, 10, 3, 1.5, 10 + 3 * std::pow(2.0, 1.5), 3},
      {3, 2, 10, 3, -21, 1e40, 3},
      {4, 2, 1, 2, 3, 1 + 2 * 4 + 3 * 16, 3},
      {5, 2, 1, 2, 3, 1 + 2 * 2 + 3 * 4, 3},
      {8, 10 + 3 * 8, 10, 3, 3, 2, 3},  // the inverse of model 3
      {8, 5, 10, -3, 3, 1e20, 3},
      {8, 5, 10, 3, 0, 1e20, 3},
      {9, 1 + 2 * 4 + (-3) * 16, 1, 2, -3, 2, 3},  // the inverse of model 4 at x = 2
      {9, 1, 1, -2, 3, 0, 3},                      // x = c1 with c2 < 0 < c3
      {9, 1, 1, 2, 3, 1e20, 3},                    // x = c1 with c2, c3 > 0
      {9, -100, 1, 2, 3, 1e20, 3},                 // D < 0
  };
  for (const Case& c : cases) {
    int count = 0;
    double y = Fmod(c.model, c.x, c.c1, c.c2, c.c3, &count);
    EXPECT_NEAR(y, c.y, std::fabs(c.y) * 1e-12 + 1e-9)
        << "model " << c.model << " x " << c.x << " c3 " << c.c3;
    EXPECT_EQ(count, c.count) << "model " << c.model;
  }
}

TEST(PumpModels, CountOnlyModesAndUndefinedModels) {
  double c[4] = {0, 1, 2, 3}, x = 2, y = -1;
  for (int model : {0, 1, 2, 3, 4, 5, 8, 9}) {
    int count = -1;
    FMOD(model, 0, &count, 1, &x, c, &y);
    EXPECT_EQ(y, 0) << model;
    EXPECT_EQ(count, model == 0 || model == 2 ? 2 : 3) << model;
  }
  for (int model : {6, 7, 10, 103}) {
    int count = -1;
    y = -1;
    FMOD(model, 1, &count, 1, &x, c, &y);
    EXPECT_EQ(y, 0) << model;
    EXPECT_EQ(count, -1) << model;  // not set
  }
}

TEST(PumpModels, CoefficientGradientMatchesCentralDifferences) {
  struct Case {
    int model;
    double x, c1, c2, c3;
  };
  const Case cases[] = {{0, 3, 40, 0.5, 0},  {1, 3, 40, 0.5, 1.7},  {2, 3, 40, 0.5, 0},
                        {3, 3, 4, 0.5, 1.3}, {4, 1.5, 4, 0.5, 0.2}, {5, 1.5, 4, 0.5, 0.2},
                        {8, 20, 4, 0.5, 1.3}};
  for (const Case& k : cases) {
    double c[4] = {0, k.c1, k.c2, k.c3}, g[3] = {-9, -9, -9}, x = k.x;
    int count = 0;
    FMOD(k.model, 0, &count, 1, &x, c, g);
    GRFMOD(k.model, 1, count, 1, &x, c, g);
    for (int j = 0; j < count; ++j) {
      double h = 1e-6 * std::max(1.0, std::fabs(c[j + 1]));
      double cp[4] = {0, c[1], c[2], c[3]}, cm[4] = {0, c[1], c[2], c[3]};
      cp[j + 1] += h;
      cm[j + 1] -= h;
      double diff = (Fmod(k.model, x, cp[1], cp[2], cp[3]) - Fmod(k.model, x, cm[1], cm[2], cm[3])) / (2 * h);
      EXPECT_NEAR(g[j], diff, 1e-5 * std::max(1.0, std::fabs(diff))) << "model " << k.model << " g" << j;
    }
  }
  // At zero flow the logarithm's stand-in: g1 = 0 makes g2 = 0; at x = 2, c3 = 1: -2 and -2 ln2 c2.
  double c[4] = {0, 5, 3, 2}, g[3], x = 0;
  GRFMOD(1, 1, 3, 1, &x, c, g);
  EXPECT_EQ(g[1], 0);
  EXPECT_EQ(g[2], 0);
  double c1[4] = {0, 5, 3, 1};
  x = 2;
  GRFMOD(1, 1, 3, 1, &x, c1, g);
  EXPECT_DOUBLE_EQ(g[1], -2);
  EXPECT_DOUBLE_EQ(g[2], -2 * std::log(2.0) * 3);
  // Model 9 has no gradient.
  double g9[3] = {5, 5, 5};
  GRFMOD(9, 1, 3, 1, &x, c, g9);
  EXPECT_EQ(g9[0] + g9[1] + g9[2], 0);
}

TEST(PumpModels, FlowDerivativesMatchTheValues) {
  for (int model : {0, 1, 2, 3, 4, 5}) {
    double c[4] = {0, 40, 0.3, 1.6}, x = 2.5, d1 = 0, d2 = 0;
    DFMOD(model, 0, 0, 0, &x, c, &d1);
    D2FMOD(model, 0, 0, 0, &x, c, &d2);
    double h = 1e-4, f = Fmod(model, x, 40, 0.3, 1.6);
    double fp = Fmod(model, x + h, 40, 0.3, 1.6), fm = Fmod(model, x - h, 40, 0.3, 1.6);
    EXPECT_NEAR(d1, (fp - fm) / (2 * h), 1e-6) << model;
    EXPECT_NEAR(d2, (fp - 2 * f + fm) / (h * h), 1e-3) << model;
  }
  double c[4] = {0, 1, 2, 3}, x = 1, out = 42;
  DFMOD(8, 0, 0, 0, &x, c, &out);
  D2FMOD(7, 0, 0, 0, &x, c, &out);
  EXPECT_EQ(out, 42);
}

TEST(PumpModels, CurveBelowTheLeastFlow) {
  float q[5] = {-1, -1, -1, -1, -1}, h[5] = {-1, -1, -1, -1, -1};
  // The parabola from (0, 40) meets H = 50 - 0.01 Q^2 at Q = 20 with the slope 2 b Q.
  ASSERT_EQ(KOVPUMP(0, 40, 50, 0.01f, 2, 20, 4, q, h), 0);
  float A = 2 * 0.01f + (40 - 46) / 400.0f, B = 2 * 20 * (0.01f - A);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(q[i], 5.0f * i);
    EXPECT_FLOAT_EQ(h[i], A * q[i] * q[i] + B * q[i] + 40);
  }
  EXPECT_EQ(q[4], -1);  // the point at q itself is not produced
  // Extended to q, the parabola reaches the curve, rising there as steeply as the curve falls.
  EXPECT_NEAR(A * 400 + B * 20 + 40, 46, 1e-4);
  EXPECT_NEAR(2 * A * 20 + B, 2 * 0.01f * 20, 1e-5);
  // Model 2 through FMOD; n = 1 writes the zero-flow point only.
  float q1[2] = {-1, -1}, h1[2] = {-1, -1};
  ASSERT_EQ(KOVPUMP(2, 30, 50, 0.001f, 3, 10, 1, q1, h1), 0);
  EXPECT_EQ(q1[0], 0);
  EXPECT_EQ(h1[0], 30);
  EXPECT_EQ(q1[1], -1);
  // Bad input leaves the arrays alone; the later checks win.
  struct Bad {
    float hZero, a, b, q;
    int n, status;
  };
  for (const Bad& b : {Bad{40, 50, 0.01f, 0, 4, 1}, Bad{40, 50, 0.01f, 20, 0, 2},
                       Bad{-1, 50, 0.01f, 20, 4, 3}, Bad{40, 50, 0, 0, 0, 3}}) {
    float qq[1] = {-5}, hh[1] = {-5};
    EXPECT_EQ(KOVPUMP(0, b.hZero, b.a, b.b, 2, b.q, b.n, qq, hh), b.status);
    EXPECT_EQ(qq[0], -5);
  }
}

TEST(PumpModels, StridedExtremes) {
  const float a[] = {5, 100, -3, 100, 7, -100, 2};
  float mn = 0, mx = 0;
  MNMX(a, 4, 2, &mn, &mx);  // 5, -3, 7, 2
  EXPECT_EQ(mn, -3);
  EXPECT_EQ(mx, 7);
  MNMX(a, 1, 3, &mn, &mx);
  EXPECT_EQ(mn, 5);
  EXPECT_EQ(mx, 5);
}
