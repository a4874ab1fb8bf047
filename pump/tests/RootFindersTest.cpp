// The zero finders and minimisers: against scipy.optimize's brentq and fminbound on a table of
// functions, and their exact-zero, degenerate-interval and pass-through behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <string>

#include "pump/Numerics.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {

// The same table as check_roots.py.
const std::map<std::string, std::function<double(double)>>& Functions() {
  static const std::map<std::string, std::function<double(double)>> f = {
      {"cubic", [](double x) { return x * x * x - 2 * x - 5; }},
      {"cosx", [](double x) { return std::cos(x) - x; }},
      {"expm", [](double x) { return std::exp(x) - 3; }},
      {"pump", [](double q) { return 60 - 0.0004 * q * q - 35; }},
      {"lin", [](double x) { return 3 * x - 1.5; }},
      {"steep", [](double x) { return std::atan(50 * (x - 0.37)); }},
      {"quad", [](double x) { return (x - 1.3) * (x - 1.3); }},
      {"cosmin", [](double x) { return std::cos(x); }},
      {"eff", [](double h) { return -(h - 20) * (80 - h) * (h + 5) / 1e5; }},
  };
  return f;
}

const std::function<double(double)>* g_current = nullptr;
int g_calls = 0;
float FloatF(float x) {
  ++g_calls;
  return float((*g_current)(x));
}
double DoubleF(double x, void*, void*) {
  ++g_calls;
  return (*g_current)(x);
}
double DoubleMin(double x, void*, int*) {
  return (*g_current)(x);
}
double FloatMin(float x) {
  return (*g_current)(x);
}

}  // namespace

TEST(PumpRootFinders, AgreeWithScipy) {
  ulm::testing::TempFolder folder;
  std::ofstream out(folder.File("roots.txt"));
  struct Interval {
    const char* name;
    double a, b;
  };
  const Interval zeros[] = {{"cubic", 2, 3},  {"cosx", 0, 1}, {"expm", 0, 2},
                            {"pump", 0, 500}, {"lin", 0, 2},  {"steep", 0, 1}};
  for (const Interval& z : zeros) {
    g_current = &Functions().at(z.name);
    out << "zero " << z.name << ' ' << z.a << ' ' << z.b << ' ' << std::setprecision(17)
        << ZEROIN(float(z.a), float(z.b), FloatF, 0) << '\n';
    out << "zero " << z.name << ' ' << z.a << ' ' << z.b << ' '
        << ZEROINP(z.a, z.b, DoubleF, 1e-13, nullptr, nullptr) << '\n';
  }
  const Interval minima[] = {{"quad", 0, 3}, {"cosmin", 2, 5}, {"eff", 20, 80}};
  for (const Interval& m : minima) {
    g_current = &Functions().at(m.name);
    out << "min " << m.name << ' ' << m.a << ' ' << m.b << ' '
        << FMIN(float(m.a), float(m.b), FloatMin, 1e-6f) << '\n';
    out << "min " << m.name << ' ' << m.a << ' ' << m.b << ' '
        << FMINP(m.a, m.b, DoubleMin, 1e-10, nullptr, nullptr) << '\n';
  }
  out.close();
  auto r = ulm::testing::RunProgram(
      "/usr/bin/python3",
      {std::string(ULM_SOURCE_DIR) + "/pump/tests/check_roots.py", folder.File("roots.txt")});
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(PumpRootFinders, ExactZerosEndsAndLinearFunctions) {
  std::function<double(double)> f = [](double x) { return x - 1; };
  g_current = &f;
  // f(ax) = 0 returns ax before f(bx) is looked at; f(bx) = 0 returns bx.
  EXPECT_EQ(ZEROIN(1, 5, FloatF, 0), 1.0f);
  EXPECT_EQ(ZEROIN(-3, 1, FloatF, 0), 1.0f);
  // An empty interval ends at the first convergence test.
  EXPECT_EQ(ZEROIN(4, 4, FloatF, 0), 4.0f);
  // A linear function: the zero after one secant step (two starting values and one more call).
  g_calls = 0;
  EXPECT_NEAR(ZEROIN(0, 3, FloatF, 0), 1.0f, 1e-6);
  EXPECT_LE(g_calls, 4);
  // The double-precision finder returns b when g(b) = 0 and a when only g(a) is.
  EXPECT_EQ(ZEROINP(-2, 1, DoubleF, 0, nullptr, nullptr), 1.0);
  EXPECT_EQ(ZEROINP(1, 4, DoubleF, 0, nullptr, nullptr), 1.0);
  // The machine epsilons.
  EXPECT_EQ(MACHEPSF(), std::ldexp(1.0f, -24));
  EXPECT_LE(MACHEPS(), 1.2e-16);
}

TEST(PumpRootFinders, ParameterRecordPassesUnchanged) {
  struct Rec {
    int calls = 0;
    float root = 0.25f;
  } rec;
  auto f = [](float x, void* p) {
    auto* r = static_cast<Rec*>(p);
    ++r->calls;
    return x - r->root;
  };
  float x = ZEROINPar(0, 1, f, 0, &rec);
  EXPECT_NEAR(x, 0.25f, 1e-6);
  EXPECT_GE(rec.calls, 2);  // both ends and every iterate reached the same record
  // The relative speed: r^e - a r^(e-2) - s q^e = 0 for e = 2 is r = sqrt(a + s q^2).
  double par[3] = {2.0, 0.49, 0.02 * 9};
  EXPECT_NEAR(ZEROINP(0.001, 1, SPEEDFUN, 1e-12, par, nullptr), std::sqrt(0.49 + 0.18), 1e-9);
}
