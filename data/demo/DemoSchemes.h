// The demo town's schemes: the drawings of three heat chambers, of the pump station (stored in the
// older form, points in scrgedxy), their oprino rows, and the scheme types' object kinds.
#pragma once

#include <string>
#include <vector>

#include "OdbcLink.h"

namespace demo {

// One drawing object of a demo scheme: its kind of drawing object (VIDOBJGED), drawing-type code,
// symbol number, name and points in scheme units.
struct DemoSchemeObject {
  int vidobjged;
  int codobj;
  int numfig;
  std::string name;
  std::vector<std::pair<double, double>> points;
};

// The objects of a heat chamber's scheme with the given valve names (supply valves end in "п").
std::vector<DemoSchemeObject> ChamberScheme(const std::string& chamberName,
                                            const std::vector<std::string>& valves);
// The XY text of points: three points to a triple, missing ones repeat the last.
std::string SchemeXY(const std::vector<std::pair<double, double>>& points);

// Scheme rows of the network base (after the network's rows); the background picture of one
// chamber goes to the working folder's raster folder.
void WriteSchemes(Connection& c, const std::string& folder);
// The scheme types' object kinds (city base).
void WriteSchemesCity(Connection& c);

}  // namespace demo
