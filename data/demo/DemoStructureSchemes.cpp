// The structure drawn for three three-branch chambers of the demo town: on each, the node's exits
// (structure points of code 1, named by their exit number), its inner points (code 2, one for each
// line, named by their number) and a pipe for each inner edge from its exit to its inner point,
// named by the edge's valve, whose ends (EdgeGed) are the ends of the edge's row. The rows stand
// under a scheme number of their own (5), beside the chamber schemes that the scheme viewer draws,
// on chambers that have none of those: the viewer's chambers and pictures stay as they are.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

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

}  // namespace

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
