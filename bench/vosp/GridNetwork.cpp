#include "GridNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace vospbench {
namespace {

// A small fixed generator, so that every machine writes the same networks.
struct Rng {
  std::uint64_t s;
  double Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return (double)(s >> 11) * (1.0 / 9007199254740992.0);
  }
};

// Square-law resistance of a pipe in m/(m³/h)²: 8·λ·L / (π²·g·d⁵), flows in m³/h.
double PipeResistance(double diameter, double length) {
  const double lambda = 0.02;
  const double perSecond = 8.0 * lambda * length / (M_PI * M_PI * 9.81 * std::pow(diameter, 5));
  return perSecond / (3600.0 * 3600.0);
}

// Hazen-Williams resistance of a pipe for h = r·Q^1.852, flows in m³/h: 10.67·L / (C^1.852·d^4.87)
// for m³/s, C = 120.
double HazenWilliamsResistance(double diameter, double length) {
  const double perSecond = 10.67 * length / (std::pow(120.0, 1.852) * std::pow(diameter, 4.87));
  return perSecond / std::pow(3600.0, 1.852);
}

void Line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(std::string& out, const char* format, ...) {
  char buffer[160];
  va_list args;
  va_start(args, format);
  const int len = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  out.append(buffer, len);
}

// The mesh itself: nodes with heights and loads, two sources, pipes with diameter, length and
// resistance, drawn from one fixed random sequence.
struct Grid {
  struct Pipe {
    int a, b;
    double s, d, length;
  };
  int count = 0;  // grid nodes, the ground node not counted
  int sources[2] = {0, 0};
  std::vector<double> height, load;  // per node 1..count
  std::vector<Pipe> pipes;
};

Grid MakeGrid(int nodes, double exponent) {
  const bool square = exponent == 2.0;
  auto resistance = [square](double d, double length) {
    return square ? PipeResistance(d, length) : HazenWilliamsResistance(d, length);
  };
  const int side = std::max(2, (int)std::lround(std::sqrt((double)nodes - 1)));
  const int W = side, H = std::max(2, (nodes - 1 + side - 1) / side);
  Grid g;
  g.count = W * H;
  Rng rng{12345};
  auto id = [W](int x, int y) { return y * W + x + 1; };
  auto pipe = [&](int a, int b, double d) {
    const double length = 60 + 80 * rng.Next();
    g.pipes.push_back({a, b, resistance(d, length), d, length});
  };
  g.pipes.reserve(2 * g.count);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Every tenth street is a main of 400 mm, the rest 100 to 200 mm; blocks of 60 to 140 m.
      const bool mainRow = y % 10 == 0, mainCol = x % 10 == 0;
      if (x + 1 < W && (mainRow || y == 0 || rng.Next() > 0.1)) {
        const double d = mainRow ? 0.4 : 0.1 + 0.05 * (int)(rng.Next() * 3);
        pipe(id(x, y), id(x + 1, y), d);
      }
      if (y + 1 < H) {  // every vertical street: the mesh stays connected
        const double d = mainCol ? 0.4 : 0.1 + 0.05 * (int)(rng.Next() * 3);
        pipe(id(x, y), id(x, y + 1), d);
      }
    }
  // Total demand of 3000 m³/h spread over the loads, two sources of 60 m at opposite corners.
  g.sources[0] = id(0, 0);
  g.sources[1] = id(W - 1, H - 1);
  const double mean = 3000.0 / g.count;
  g.height.assign(g.count + 1, 0);
  g.load.assign(g.count + 1, 0);
  for (int i = 1; i <= g.count; ++i) {
    g.height[i] = 100 + 5 * std::sin(i * 0.001);
    if (i != g.sources[0] && i != g.sources[1]) g.load[i] = mean * (0.5 + rng.Next());
  }
  return g;
}

bool IsSource(const Grid& g, int i) {
  return i == g.sources[0] || i == g.sources[1];
}

}  // namespace

std::string GridNetworkText(int nodes, int nit, double exponent, double tolerance) {
  const Grid g = MakeGrid(nodes, exponent);
  std::string out;
  out.reserve((size_t)(g.count + g.pipes.size()) * 40 + 200);
  Line(out, "0 0\n");
  Line(out, "%d %d %f %f %d %d %d %d %d %d\n", (int)g.pipes.size(), g.count + 1, tolerance, tolerance, 0,
       g.count - 2, 2, 0, nit, 0);
  for (int i = 1; i <= g.count; ++i) {
    if (IsSource(g, i))
      Line(out, "%g 2 %g 0\n", g.height[i], 60.0);
    else
      Line(out, "%g 1 %g 0\n", g.height[i], g.load[i]);
  }
  Line(out, "0 2 0 0\n");
  for (const Grid::Pipe& p : g.pipes) Line(out, "%5d %5d %g %g 0\n", p.a, p.b, p.s, exponent);
  return out;
}

std::string GridNetworkInp(int nodes, double exponent, double tolerance) {
  const Grid g = MakeGrid(nodes, exponent);
  const bool square = exponent == 2.0;
  std::string out;
  out.reserve((size_t)(g.count + g.pipes.size()) * 60 + 400);
  Line(out, "[TITLE]\nGrid of %d nodes\n\n[JUNCTIONS]\n", g.count);
  for (int i = 1; i <= g.count; ++i)
    if (!IsSource(g, i)) Line(out, "J%d %.9g %.9g\n", i, g.height[i], g.load[i]);
  Line(out, "\n[RESERVOIRS]\n");
  for (int i : g.sources) Line(out, "J%d %.9g\n", i, g.height[i] + 60.0);
  Line(out, "\n[PIPES]\n");
  // The same resistance as the solver's file: Manning's n for the square law, the Hazen-Williams C.
  int k = 0;
  for (const Grid::Pipe& p : g.pipes) {
    const double roughness =
        square ? std::sqrt(p.s * 3600.0 * 3600.0 * std::pow(p.d, 5.33) / (10.29 * p.length)) : 120.0;
    Line(out, "P%d J%d J%d %.9g %.9g %.9g 0 Open\n", ++k, p.a, p.b, p.length, p.d * 1000.0, roughness);
  }
  Line(out, "\n[OPTIONS]\nUnits CMH\nHeadloss %s\nTrials 1000000\nAccuracy 0.001\n", square ? "C-M" : "H-W");
  Line(out, "HeadError %g\nFlowChange %g\n\n[TIMES]\nDuration 0\n\n[REPORT]\nStatus No\nSummary No\n\n[END]\n",
        tolerance, tolerance);
  return out;
}

}  // namespace vospbench
