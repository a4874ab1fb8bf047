// Moving objects of the demo town: vehicles with positioning receivers on the network's map, their
// positions and archive, and the conversion parameters of the city.
#pragma once

#include "OdbcLink.h"

namespace demo {

// The positioning base's number and group.
const int kPositioningBase = 17;

// The conversion parameters (city base).
void WriteMovingCity(Connection& c);
// Receivers on three nodes and one fixed place (network base).
void WriteMovingNetwork(Connection& c);
// Latest positions and the position archive (positioning base), the archive not yet completed.
void WritePositioning(Connection& c);

}  // namespace demo
