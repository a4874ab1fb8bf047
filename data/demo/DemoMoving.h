// Moving objects of the demo town: the receivers' position archive, a fixed place and the
// conversion parameters of the city (the vehicles themselves: DemoOverlays.h).
#pragma once

#include "OdbcLink.h"

namespace demo {

// The positioning base's number and group.
const int kPositioningBase = 17;
// Receivers 101 to 103 of the three vehicles.
constexpr int kVehicleReceivers[3] = {101, 102, 103};

// The conversion parameters (city base).
void WriteMovingCity(Connection& c);
// One fixed place of a node (network base); the vehicles are in DemoVehicles.cpp.
void WriteMovingNetwork(Connection& c);
// The receivers' archive of positions (positioning base), not yet completed.
void WritePositioning(Connection& c);

}  // namespace demo
