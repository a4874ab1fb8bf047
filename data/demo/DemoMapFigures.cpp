// Map figures of the demo town: the node types' figures with the points each figure needs on the
// screen (a parallelogram's corners, a circle's radius), and the valves on the map as edges
// inside their nodes, with the drawing type of edges.
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "DemoMapFigures.h"
#include "OdbcLink.h"

namespace demo {

void WriteMapFigures(int squareSize) {
  Connection city, scr, net;
  if (!city.Open("Ulm_City") || !scr.Open("Ulm_Scr") || !net.Open("Ulm_Net"))
    throw std::runtime_error("map figures: " + city.Error() + scr.Error() + net.Error());
  // Figures that a single point carries: a square for the pump station, a round mark for the
  // branch points; the circle of the regulator node is a ring (inner half in the fill colour).
  RunOrThrow(city, "UPDATE corresp SET TYPESCR = 6, SUBTYPSC = 1 WHERE TYPESCR = 2");
  RunOrThrow(city, "UPDATE corresp SET TYPESCR = 6, SUBTYPSC = 0 WHERE TYPESCR = 5");
  RunOrThrow(city, "UPDATE corresp SET SIZNODE = 0.5 WHERE TYPESCR = 3");
  std::map<int, std::pair<int, double>> figure;  // node type -> figure kind, size
  for (auto& r : QueryOrThrow(city, "SELECT TYPENODE, TYPESCR, SIZNODE FROM corresp"))
    figure[std::stoi(r[0])] = {std::stoi(r[1]), std::stod(r[2])};
  // Lines are drawn in their type's colour (the outline colour of a line type); open lines fill
  // nothing. Edges take the level of their type.
  RunOrThrow(city, "UPDATE tpline SET ICOLBOUM = ICOLOUR, ICOLOUR = -1 WHERE VIDOBJ IN (0, 1, 4)");
  Rows edgeType = QueryOrThrow(city, "SELECT LEVMN FROM tpline WHERE VIDOBJ = 4 AND TYPBLINE = 1");
  if (edgeType.empty()) throw std::runtime_error("map figures: the city base has no edge type");
  const std::string edgeLevel = edgeType[0][0];

  if (!scr.Begin()) throw std::runtime_error(scr.Error());
  std::map<int, std::pair<double, double>> centre;
  for (auto& r : QueryOrThrow(scr, "SELECT s.NUM, s.TYPE, x.X, x.Y FROM scr s INNER JOIN scrxy x ON x.VIDOBJ = s.VIDOBJ "
                                   "AND x.NUM = s.NUM WHERE s.VIDOBJ = 3 AND x.NPOINT = 1")) {
    int num = std::stoi(r[0]), type = std::stoi(r[1]);
    double x = std::stod(r[2]), y = std::stod(r[3]);
    centre[num] = {x, y};
    auto [kind, size] = figure[type];
    std::string key = " WHERE VIDOBJ = 3 AND NUM = " + std::to_string(num);
    if (kind == 1) {
      // A square of the type's size about the node: corner, and the ends of its two sides.
      double h = size / 2;
      RunOrThrow(scr, "UPDATE scrxy SET X = " + MapNumber(x - h) + ", Y = " + MapNumber(y - h) + key + " AND NPOINT = 1");
      RunOrThrow(scr, "INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (3, " + std::to_string(num) + ", 2, " +
                          MapNumber(x + h) + ", " + MapNumber(y - h) + ")");
      RunOrThrow(scr, "INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (3, " + std::to_string(num) + ", 3, " +
                          MapNumber(x - h) + ", " + MapNumber(y + h) + ")");
      RunOrThrow(scr, "UPDATE scr SET NUMPOINT = 3" + key);
    } else if (kind == 3) {
      // The circle's radius as the x of its second point.
      RunOrThrow(scr, "INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (3, " + std::to_string(num) + ", 2, 7, 0)");
      RunOrThrow(scr, "UPDATE scr SET NUMPOINT = 2" + key);
    }
  }
  // Valves: an edge of 6 m from its node's centre, the node's valves spread around it (two points,
  // as the map's writer keeps edges; the map adds the node when it reads the valve's state).
  std::map<int, int> perNode;
  for (auto& r : QueryOrThrow(net, "SELECT v.NEDGE, v.NUMNODE FROM valve v ORDER BY v.NEDGE")) {
    int nedge = std::stoi(r[0]), node = std::stoi(r[1]);
    auto it = centre.find(node);
    if (it == centre.end()) continue;
    int k = perNode[node]++;
    double a = 3.14159 / 4 + k * 3.14159 / 2.5;
    double x0 = it->second.first, y0 = it->second.second;
    double x1 = x0 + 6 * std::cos(a), y1 = y0 + 6 * std::sin(a);
    std::string n = std::to_string(nedge);
    RunOrThrow(scr, "INSERT INTO scr (VIDOBJ, NUM, DLEVEL, TYPE, NAME, XCENTER, YCENTER, SIZEOBJ, NUMPOINT) VALUES (4, " +
                        n + ", " + edgeLevel + ", 1, '', " + MapNumber((x0 + x1) / 2) + ", " +
                        MapNumber((y0 + y1) / 2) + ", 6, 2)");
    RunOrThrow(scr, "INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (4, " + n + ", 1, " + MapNumber(x0) + ", " +
                        MapNumber(y0) + ")");
    RunOrThrow(scr, "INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (4, " + n + ", 2, " + MapNumber(x1) + ", " +
                        MapNumber(y1) + ")");
    WriteEdgeSquares(scr, n, x0, y0, x1, y1, squareSize);
  }
  if (!scr.Commit()) throw std::runtime_error(scr.Error());
}

void WriteEdgeSquares(Connection& scr, const std::string& edge, double x0, double y0, double x1, double y1,
                      int squareSize) {
  std::set<std::pair<int, int>> squares;
  for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}})
    squares.insert({int(std::floor(x / squareSize)), int(std::floor(y / squareSize))});
  for (auto [sx, sy] : squares)
    RunOrThrow(scr, "INSERT INTO scrsq (VIDOBJ, NUM, SQX, SQY) VALUES (4, " + edge + ", " + std::to_string(sx) +
                        ", " + std::to_string(sy) + ")");
}

}  // namespace demo
