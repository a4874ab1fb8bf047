// Moving objects of the demo town.
#include "DemoMoving.h"

#include <stdexcept>

namespace demo {

void WriteMovingCity(Connection& c) {
  // Receiver values in thousandths of a minute of arc: a minute of latitude is 1852 m, of
  // longitude at the town's latitude about 1000 m.
  InsertRows(c, "MoveParam", {"CXX", "CXY", "CYX", "CYY", "AX", "AY", "MCOEFWE", "MCOEFNS"},
             {{1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.852}});
}

void WriteMovingNetwork(Connection& c) {
  Rows nodes;
  if (!c.Query("SELECT NUMNODE FROM node ORDER BY NUMNODE", nodes) || nodes.empty())
    throw std::runtime_error("the network has no node for a fixed place");
  InsertRows(c, "PlaceObj", {"VIDOBJ", "NUM", "X", "Y"}, {{3, std::stol(nodes[0][0]), 500.0, 500.0}});
}

void WritePositioning(Connection& c) {
  for (int r = 0; r < 3; ++r) {
    std::string id = std::to_string(kVehicleReceivers[r]);
    for (int k = 0; k < 4; ++k) {
      std::string when = "#2026-03-14 10:0" + std::to_string(k) + ":" + (r % 2 ? "30" : "00") + "#";
      std::string v1 = std::to_string(100 * (r + 1) + k), v2 = std::to_string(200 * (r + 1) + 2 * k);
      RunOrThrow(c, "INSERT INTO MotorCoorArchiv (DateTimeTake, IDParam, ValueTake1, ValueTake2) VALUES (" +
                        when + ", " + id + ", " + v1 + ", " + v2 + ")");
    }
  }
}

}  // namespace demo
