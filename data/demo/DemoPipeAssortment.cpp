// The demo town's pipe assortment.
#include "DemoPipeAssortment.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "OdbcLink.h"

namespace demo {

namespace {
// Outer diameters in mm by nominal diameter: seamless steel, welded steel, polyethylene.
const double kSeamless[] = {57, 76, 89, 108, 133, 159, 219, 273, 325, 377, 426, 530, 630, 720};
const double kWelded[] = {57, 76, 89, 114, 133, 159, 219, 273, 325, 377, 426, 530, 630, 720};
const double kPolyethylene[] = {63, 75, 90, 110, 125, 160, 225, 280, 315, 355, 400, 500, 630, 710};
// Rounds to one decimal, halves away from zero: 6.75 becomes 6.8.
double Tenth(double v) {
  return std::round(v * 10.0) / 10.0;
}
}  // namespace

void WritePipeAssortment() {
  Connection meta, net;
  if (!meta.Open("Ulm_Meta") || !net.Open("Ulm_Net"))
    throw std::runtime_error("pipe assortment: " + meta.Error() + net.Error());
  std::vector<std::vector<Value>> positions, walls;
  struct Series {
    int material, subtype;
    const double* outd;
  };
  // A bare pointer carries no length, so each diameter array must have an entry for every one of
  // kPipeDiameters, in the same order. Moving a series here renumbers its positions.
  const Series series[] = {{1, 1, kSeamless}, {1, 2, kWelded}, {3, 1, kPolyethylene}};
  const int n = int(sizeof kPipeDiameters / sizeof *kPipeDiameters);
  int id = 0;
  for (const Series& s : series)
    for (int i = 0; i < n; ++i) {
      ++id;
      const int dn = kPipeDiameters[i];
      positions.push_back({id, s.material, s.subtype, double(dn), s.outd[i]});
      if (s.material == 1) {
        walls.push_back({SteelWall(dn), id * 10 + 1, id, 1.6});
        // Nominal 100 has a standard wall of 4.5, so the thicker one is 6.75, stored as 6.8.
        // Seamless and welded pipes get equal walls, as only the nominal diameter counts.
        walls.push_back({Tenth(SteelWall(dn) * 1.5), id * 10 + 2, id, 2.5});
      } else {  // polyethylene walls by the ratio of outer diameter to wall: 17 and 11
        // Outer diameter 110 gives 6.5 here and 10.0 below.
        walls.push_back({Tenth(s.outd[i] / 17.0), id * 10 + 1, id, 0.6});
        walls.push_back({Tenth(s.outd[i] / 11.0), id * 10 + 2, id, 1.0});
      }
    }
  // Both lists are complete before anything is written: 42 positions and 84 walls, matched across
  // the two bases by idsort.
  InsertRows(meta, "sortPIPE", {"idsort", "CODMATP", "SUBTYPP", "DIAM", "OUTD"}, positions);
  InsertRows(net, "wpipe", {"WPIPE", "IDPIPE", "idsort", "PPIPE"}, walls);
}

}  // namespace demo
