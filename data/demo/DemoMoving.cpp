// Moving objects of the demo town.
#include "DemoMoving.h"

#include <stdexcept>

namespace demo {

namespace {

// Receivers 101 to 103 of the three vehicles.
const int kReceivers[3] = {101, 102, 103};
}  // namespace

void WriteMovingCity(Connection& c) {
  // Receiver values in thousandths of a minute of arc: a minute of latitude is 1852 m, of
  // longitude at the town's latitude about 1000 m.
  InsertRows(c, "MoveParam", {"CXX", "CXY", "CYX", "CYY", "AX", "AY", "MCOEFWE", "MCOEFNS"},
             {{1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.852}});
}

void WriteMovingNetwork(Connection& c) {
  Rows nodes;
  if (!c.Query("SELECT NUMNODE FROM node ORDER BY NUMNODE", nodes) || nodes.size() < 3)
    throw std::runtime_error("the network has too few nodes for the moving objects");
  std::vector<std::vector<Value>> links;
  for (int i = 0; i < 3; ++i) links.push_back({3, std::stol(nodes[size_t(i)][0]), kReceivers[i]});
  InsertRows(c, "MoveObject", {"VIDOBJ", "NUM", "IDGPS"}, links);
  InsertRows(c, "PlaceObj", {"VIDOBJ", "NUM", "X", "Y"}, {{3, std::stol(nodes[0][0]), 500.0, 500.0}});
}

void WritePositioning(Connection& c) {
  for (int r = 0; r < 3; ++r) {
    std::string id = std::to_string(kReceivers[r]);
    for (int k = 0; k < 4; ++k) {
      std::string when = "#2026-03-14 10:0" + std::to_string(k) + ":" + (r % 2 ? "30" : "00") + "#";
      std::string v1 = std::to_string(100 * (r + 1) + k), v2 = std::to_string(200 * (r + 1) + 2 * k);
      RunOrThrow(c, "INSERT INTO MotorCoorArchiv (DateTimeTake, IDParam, ValueTake1, ValueTake2) VALUES (" +
                        when + ", " + id + ", " + v1 + ", " + v2 + ")");
      if (k == 3)
        RunOrThrow(c, "INSERT INTO MoveObjectCurCoor (IDGPS, DateTimeLast, X, Y) VALUES (" + id + ", " +
                          when + ", " + v1 + ", " + v2 + ")");
    }
  }
}

}  // namespace demo
