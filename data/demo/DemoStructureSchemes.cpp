// The structure drawn for three three-branch chambers of the demo town: on each, the node's exits
// (structure points of code 1, named by their exit number), its inner points (code 2, one for each
// line, named by their number) and a pipe for each inner edge from its exit to its inner point,
// named by the edge's valve, whose ends (EdgeGed) are the ends of the edge's row. The rows stand
// under a scheme number of their own (5), beside the chamber schemes that the scheme viewer draws,
// on chambers that have none of those: the viewer's chambers and pictures stay as they are.
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "DemoMapFigures.h"
#include "DemoSchemes.h"
#include "DemoStructures.h"

namespace demo {

namespace {

enum { Poly = 21, Symbol = 25 };
constexpr int kStructureScheme = 5;

// The place of exit `exit` (1 to 6) on the chamber's walls: branch b = (exit + 1) / 2 on the left,
// the top and the right wall, its supply exit above its return exit.
std::pair<double, double> ExitAt(int exit) {
  const int branch = (exit + 1) / 2;
  const double shift = exit % 2 == 1 ? -10 : 10;
  if (branch == 1) return {400, 500 + shift};
  if (branch == 2) return {500 + shift, 440};
  return {600, 500 + shift};
}

// The place of inner point `point`: the supply line's above the return line's.
std::pair<double, double> InnerAt(int point) {
  return {500, point % 2 == 1 ? 490 : 510};
}

// The chambers of their own types: a square chamber drawn on the map as a parallelogram (screen
// form 1) and a round one drawn about its centre (screen form 3), both of topology 2 with their
// inner structure.
struct StructureChamber {
  int type;
  const char* name;
  int form;
};
constexpr StructureChamber kStructureChambers[] = {{8, "Камера прямоугольная", 1}, {9, "Камера круглая", 3}};

// The chambers of those types: the last three-branch chambers of the town with valves on all their
// inner edges and no scheme (the lower numbers, which other demo pieces take, stay heat chambers).
// A small town may have fewer such chambers than types: the types without one are left out.
std::vector<std::string> StructureChamberNodes(Connection& net) {
  std::vector<std::string> nodes;
  const std::string types = std::to_string(kStructureChambers[0].type) + ", " +
                            std::to_string(kStructureChambers[1].type);
  const std::string sql =
      "SELECT NUMNODE FROM nodext WHERE NUMNODE IN (SELECT NUMNODE FROM node WHERE TYPENODE IN (3, " + types +
      ")) AND NUMNODE NOT IN (SELECT NUMNODE FROM scrged) AND NUMNODE IN (SELECT NUMNODE FROM edge) AND NUMNODE "
      "NOT IN (SELECT NUMNODE FROM edge WHERE NEDGE NOT IN (SELECT NEDGE FROM valve)) GROUP BY NUMNODE HAVING "
      "COUNT(DISTINCT NBRANCH) = 3 AND COUNT(*) = 6 ORDER BY NUMNODE DESC";
  for (const auto& r : QueryOrThrow(net, sql))
    if (nodes.size() < std::size(kStructureChambers)) nodes.push_back(r[0]);
  return nodes;
}

}  // namespace

void WriteStructureChamberTypes() {
  Connection city, scr, net;
  if (!city.Open("Ulm_City") || !scr.Open("Ulm_Scr") || !net.Open("Ulm_Net"))
    throw std::runtime_error("structure chambers: " + city.Error() + scr.Error() + net.Error());
  std::vector<ColumnInfo> columns;
  if (!city.Columns("corresp", columns)) throw std::runtime_error("corresp: " + city.Error());
  const std::vector<std::string> nodes = StructureChamberNodes(net);
  for (size_t k = 0; k < nodes.size(); ++k) {
    const StructureChamber& t = kStructureChambers[k];
    const std::string type = std::to_string(t.type);
    // The heat chamber's row with the type's number, name, topology, form and structure.
    std::string names, values;
    for (const ColumnInfo& col : columns) {
      std::string upper = col.name;
      std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
      std::string value = col.name;
      if (upper == "TYPENODE" || upper == "USEORDER") value = type;
      if (upper == "TNAMNODE") value = std::string("'") + t.name + "'";
      if (upper == "TYPETOPO") value = "2";
      if (upper == "TYPESCR") value = std::to_string(t.form);
      if (upper == "STRUCT") value = "1";
      names += (names.empty() ? "" : ", ") + col.name;
      values += (values.empty() ? "" : ", ") + value;
    }
    RunOrThrow(city, "INSERT INTO corresp (" + names + ") SELECT " + values + " FROM corresp WHERE TYPENODE = 3");
    RunOrThrow(city, "INSERT INTO tplev (VIDOBJ, TYPE, DLEVEL, USEORDER) SELECT VIDOBJ, " + type +
                         ", DLEVEL, USEORDER FROM tplev WHERE VIDOBJ = 3 AND TYPE = 3");
    RunOrThrow(net, "UPDATE node SET TYPENODE = " + type + " WHERE NUMNODE = " + nodes[k]);
    RunOrThrow(scr, "UPDATE scr SET TYPE = " + type + " WHERE VIDOBJ = 3 AND NUM = " + nodes[k]);
  }
}

void WriteStructureChamberDrawings(int squareSize) {
  Connection scr, net;
  if (!scr.Open("Ulm_Scr") || !net.Open("Ulm_Net"))
    throw std::runtime_error("structure chamber drawings: " + scr.Error() + net.Error());
  std::vector<std::string> nodes;
  for (const StructureChamber& t : kStructureChambers) {
    Rows r = QueryOrThrow(net, "SELECT NUMNODE FROM node WHERE TYPENODE = " + std::to_string(t.type));
    if (r.empty()) break;  // the town had no chamber for this type (nor for the types after it)
    if (r.size() != 1)
      throw std::runtime_error("structure chamber drawings: more than one chamber of type " + std::to_string(t.type));
    nodes.push_back(r[0][0]);
  }
  const auto centreOf = [&](const std::string& node) {
    Rows r = QueryOrThrow(scr, "SELECT XCENTER, YCENTER FROM scr WHERE VIDOBJ = 3 AND NUM = " + node);
    if (r.empty()) throw std::runtime_error("structure chamber drawings: node " + node + " is not on the map");
    return std::pair<double, double>(std::stod(r[0][0]), std::stod(r[0][1]));
  };
  if (!scr.Begin()) throw std::runtime_error(scr.Error());
  for (size_t k = 0; k < nodes.size(); ++k) {
    const std::string& node = nodes[k];
    const bool square = kStructureChambers[k].form == 1;
    const auto [xc, yc] = centreOf(node);
    // The square's half side (the map figure of the chamber type, 10 m) and the round chamber's
    // radius: the round chamber is drawn 2 m about its centre, the frame its inner edges are read in.
    const double half = square ? 5.0 : 2.0;
    if (!square)
      RunOrThrow(scr, "UPDATE scrxy SET X = " + MapNumber(half) + " WHERE VIDOBJ = 3 AND NPOINT = 2 AND NUM = " + node);
    // Each inner edge from its exit, on the wall where its branch leaves (the supply line's a metre
    // to one side of the branch, the return line's to the other), to the inner point of its line.
    Rows edges = QueryOrThrow(net,
                      "SELECT edge.NEDGE, edge.NNODE1, edge.NNODE2, edge.FCODEDGE, branch.NUMNODE, branch.ANUMNODE "
                      "FROM edge INNER JOIN nodext ON nodext.NUMNODE = edge.NUMNODE AND nodext.NODEXT = edge.NNODE1 "
                      "INNER JOIN branch ON branch.NBRANCH = nodext.NBRANCH WHERE edge.NUMNODE = " +
                          node + " AND edge.CODDISP1 = 1 AND edge.CODDISP2 = 2 ORDER BY edge.NEDGE");
    for (const auto& e : edges) {
      const std::string other = e[4] == node ? e[5] : e[4];
      const auto [xo, yo] = centreOf(other);
      const double a = std::atan2(yo - yc, xo - xc), c = std::cos(a), s = std::sin(a);
      const double side = e[3] == "2" ? 1.0 : -1.0;
      double x0, y0;
      if (square) {
        // Where the branch's direction meets the square, moved along the wall.
        const double reach = half / std::max(std::fabs(c), std::fabs(s));
        x0 = std::clamp(xc + reach * c - side * s, xc - half, xc + half);
        y0 = std::clamp(yc + reach * s + side * c, yc - half, yc + half);
      } else {
        x0 = xc + half * std::cos(a + side * 0.4), y0 = yc + half * std::sin(a + side * 0.4);
      }
      const double inner = square ? 1.5 : 0.8;
      const double x1 = xc + (e[2] == "2" ? inner : -inner), y1 = yc + (e[2] == "2" ? -inner : inner);
      const std::string n = e[0];
      const std::string key = " WHERE VIDOBJ = 4 AND NUM = " + n;
      RunOrThrow(scr, "UPDATE scr SET XCENTER = " + MapNumber((x0 + x1) / 2) + ", YCENTER = " +
                          MapNumber((y0 + y1) / 2) + ", SIZEOBJ = " + MapNumber(std::hypot(x1 - x0, y1 - y0)) + key);
      RunOrThrow(scr, "UPDATE scrxy SET X = " + MapNumber(x0) + ", Y = " + MapNumber(y0) + key + " AND NPOINT = 1");
      RunOrThrow(scr, "UPDATE scrxy SET X = " + MapNumber(x1) + ", Y = " + MapNumber(y1) + key + " AND NPOINT = 2");
      RunOrThrow(scr, "DELETE FROM scrsq" + key);
      WriteEdgeSquares(scr, n, x0, y0, x1, y1, squareSize);
    }
  }
  if (!scr.Commit()) throw std::runtime_error(scr.Error());
}

void WriteStructureSchemes(Connection& c) {
  Rows chambers;
  if (!c.Query(
          "SELECT NUMNODE FROM nodext WHERE NUMNODE IN (SELECT NUMNODE FROM node WHERE TYPENODE = 3) AND "
          "NUMNODE NOT IN (SELECT NUMNODE FROM scrged) AND NUMNODE IN (SELECT NUMNODE FROM edge) GROUP BY "
          "NUMNODE HAVING COUNT(DISTINCT NBRANCH) = 3 AND COUNT(*) = 6 ORDER BY NUMNODE",
          chambers))
    throw std::runtime_error("the chambers for their structure: " + c.Error());
  std::vector<std::vector<Value>> objects, ends;
  for (size_t k = 0; k < chambers.size() && k < 3; ++k) {
    const std::string node = chambers[k][0];
    const long number = std::stol(node);
    Rows exits, edges;
    if (!c.Query("SELECT NODEXT, NBRANCH, NLINE FROM nodext WHERE NUMNODE = " + node + " ORDER BY NODEXT",
                 exits) ||
        !c.Query(
            "SELECT edge.NEDGE, edge.CODDISP1, edge.NNODE1, edge.CODDISP2, edge.NNODE2, edge.DIAMEDGE, "
            "edge.WHATEQ, edge.FCODEDGE, valve.NAMOBJ FROM edge INNER JOIN valve ON valve.NEDGE = edge.NEDGE "
            "WHERE edge.NUMNODE = " +
                node + " ORDER BY edge.NEDGE",
            edges))
      throw std::runtime_error("the structure of chamber " + node + ": " + c.Error());
    int id = 0;
    auto point = [&](int code, int line, const std::string& name, std::pair<double, double> at) {
      objects.push_back({3, number, ++id, kStructureScheme, 0, Symbol, line, 0, 3, name, true,
                         SchemeXY({at, {0, 8}, {0, 8}}), line, code});
    };
    std::map<int, std::pair<std::string, std::string>> exitBranchLine;
    for (const auto& e : exits) {
      const int exit = std::stoi(e[0]);
      exitBranchLine[exit] = {e[1], e[2]};
      point(1, exit % 2 == 1 ? 1 : 2, e[0], ExitAt(exit));
    }
    for (int inner : {1, 2}) point(2, inner, std::to_string(inner), InnerAt(inner));
    for (const auto& e : edges) {
      // Ends: code 1 an exit, else an inner point.
      auto at = [](const std::string& code, const std::string& n) {
        return code == "1" ? ExitAt(std::stoi(n)) : InnerAt(std::stoi(n));
      };
      const int line = e[7].empty() ? 1 : std::stoi(e[7]);
      objects.push_back({3, number, ++id, kStructureScheme, 0, Poly, line, 0, 2, e[8], true,
                         SchemeXY({at(e[1], e[2]), at(e[3], e[4])}), line, 0});
      for (int end = 1; end <= 2; ++end) {
        const std::string& code = e[end == 1 ? 1 : 3];
        const std::string& n = e[end == 1 ? 2 : 4];
        Value branch, nline;
        if (code == "1" && exitBranchLine.count(std::stoi(n))) {
          branch = std::stol(exitBranchLine[std::stoi(n)].first);
          nline = std::stoi(exitBranchLine[std::stoi(n)].second);
        }
        ends.push_back({number, id, std::stoi(n), std::stoi(code), end, std::stol(e[0]),
                        e[5].empty() ? Value() : Value(std::stod(e[5])), kStructureScheme, branch, nline,
                        e[6].empty() ? Value() : Value(std::stoi(e[6]))});
      }
    }
  }
  InsertRows(c, "scrged",
             {"VIDOBJ", "NUMNODE", "IDOBJ", "SXEM", "NUMORDER", "VIDOBJGED", "CODOBJ", "NUMFIG", "NUMRING",
              "NAME", "STRUCT", "XY", "FCODNODE", "TYPEINNODE"},
             objects);
  InsertRows(c, "EdgeGed",
             {"NUMNODE", "IDOBJ", "NNODE", "CODDISP", "BEGEND", "NEDGE", "DIAMEDGE", "TYPETROSK", "NBRANCH",
              "NLINE", "WHATEQ"},
             ends);
}

}  // namespace demo
