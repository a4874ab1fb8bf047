#include "DemoSchemes.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>

namespace demo {

namespace {

using Points = std::vector<std::pair<double, double>>;

// Kinds of drawing objects (VIDOBJGED) and the drawing-line codes of DRAWLINE.
enum {
  Poly = 21,
  FreeLabel = 24,
  Symbol = 25,
  NameLabel = 26,
  Parallelogram = 30,
  RoundRect = 33,
  Ellipse = 34,
  Arc = 35,
  BackgroundPicture = 36
};
enum { SupplyLine = 1, ReturnLine = 2, Wall = 3, SuctionLine = 4 };
// Figure numbers of the valve and pump symbols (DemoSymbols): the chambers' valves have electric
// drives, whose parts in the symbol's second colour show the valve's state on a scheme.
enum { ValveFigure = 2, PumpFigure = 3 };

// A symbol: its insertion point, then (angle, half width) and (0, half height); symbols are drawn
// at a quarter of their size in their outline.
DemoSchemeObject SymbolAt(int numfig, int codobj, const std::string& name, double x, double y) {
  return {Symbol, codobj, numfig, name, {{x, y}, {0, 24}, {0, 24}}};
}

// A name label under or over a symbol: corners A, B (the base line) and C of its frame.
DemoSchemeObject LabelAt(const std::string& name, double x, double y) {
  return {NameLabel, 1, 1, name, {{x - 10, y}, {x + 10, y}, {x + 10, y + 7}}};
}

// The objects of the pump station: walls, the suction and supply pipes, pumps Н-1..Н-3.
std::vector<DemoSchemeObject> PumpStationScheme(const std::string& name) {
  std::vector<DemoSchemeObject> o;
  o.push_back({Poly, Wall, 0, "", {{410, 440}, {590, 440}, {590, 560}, {410, 560}, {410, 440}}});
  o.push_back({Poly, SuctionLine, 0, "", {{380, 470}, {620, 470}}});
  o.push_back({Poly, SupplyLine, 0, "", {{380, 530}, {620, 530}}});
  for (int k = 0; k < 3; ++k) {
    const double x = 450 + 50 * k;
    const std::string pump = "Н-" + std::to_string(k + 1);
    o.push_back({Poly, SupplyLine, 0, "", {{x, 470}, {x, 530}}});
    o.push_back(SymbolAt(PumpFigure, SupplyLine, pump, x, 500));
    o.push_back(LabelAt(pump, x + 18, 505));
  }
  o.push_back({FreeLabel, 1, 0, name, {{440, 565}, {560, 565}, {560, 575}}});
  return o;
}

// The background picture of a chamber's scheme: a pale plan with a grid every 8 pixels, as a
// 24-bit BMP of 64 x 44 pixels.
void WritePlanPicture(const std::string& file) {
  const int w = 64, h = 44, row = w * 3;
  std::string bmp(size_t(54 + row * h), '\0');
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B', bmp[1] = 'M';
  put(2, uint32_t(bmp.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, w, 4);
  put(22, h, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, uint32_t(row * h), 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool grid = x % 8 == 0 || y % 8 == 0;
      const size_t at = size_t(54 + y * row + x * 3);
      bmp[at] = char(grid ? 0xC0 : 0xF0);      // blue
      bmp[at + 1] = char(grid ? 0xD8 : 0xF8);  // green
      bmp[at + 2] = char(grid ? 0xC0 : 0xE8);  // red
    }
  std::ofstream(file, std::ios::binary) << bmp;
}

}  // namespace

std::string SchemeXY(const Points& points) {
  std::string xy;
  char buf[256];
  for (size_t t = 0; t < (points.size() + 2) / 3; ++t) {
    double v[6] = {0, 0, 0, 0, 0, 0};
    for (size_t k = 0; k < 3 && 3 * t + k < points.size(); ++k) {
      v[2 * k] = points[3 * t + k].first;
      v[2 * k + 1] = points[3 * t + k].second;
    }
    std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f;", v[0], v[1], v[2], v[3], v[4], v[5]);
    xy += buf;
  }
  return xy;
}

std::vector<DemoSchemeObject> ChamberScheme(const std::string& chamberName,
                                            const std::vector<std::string>& valves) {
  std::vector<DemoSchemeObject> o;
  o.push_back({Poly, Wall, 0, "", {{400, 440}, {600, 440}, {600, 560}, {400, 560}, {400, 440}}});
  o.push_back({Poly, SupplyLine, 0, "", {{380, 520}, {620, 520}}});
  o.push_back({Poly, ReturnLine, 0, "", {{380, 480}, {620, 480}}});
  std::vector<std::string> supply, back;
  for (const std::string& v : valves)
    (v.size() > 2 && v.substr(v.size() - 2) == "п" ? supply : back).push_back(v);
  for (int line = 0; line < 2; ++line) {
    const auto& names = line == 0 ? supply : back;
    const double y = line == 0 ? 520 : 480;
    for (size_t k = 0; k < names.size(); ++k) {
      const double x = 420 + 160.0 * (double(k) + 0.5) / double(names.size());
      o.push_back(SymbolAt(ValveFigure, line == 0 ? SupplyLine : ReturnLine, names[k], x, y));
      o.push_back(LabelAt(names[k], x, line == 0 ? y + 10 : y - 17));
    }
  }
  o.push_back({FreeLabel, 1, 0, chamberName, {{430, 565}, {570, 565}, {570, 577}}});
  // A text turned along the left wall, and the figures of the chamber's floor.
  o.push_back({FreeLabel, 1, 0, "Вход", {{392, 470}, {392, 530}, {384, 530}}});
  o.push_back({RoundRect, Wall, 0, "", {{410, 445}, {440, 465}, {6, 6}}});
  o.push_back({Ellipse, Wall, 0, "", {{560, 445}, {590, 467}}});
  o.push_back({Arc, SupplyLine, 0, "", {{455, 444}, {485, 470}, {485, 457}, {455, 457}}});
  o.push_back({Parallelogram, Wall, 0, "", {{500, 445}, {535, 445}, {545, 467}}});
  return o;
}

void WriteSchemes(Connection& c, const std::string& folder) {
  Rows chambers;
  if (!c.Query("SELECT node.NUMNODE, node.NAMENODE FROM node WHERE node.TYPENODE = 3 AND node.NUMNODE IN "
               "(SELECT NUMNODE FROM valve) ORDER BY node.NUMNODE",
               chambers))
    throw std::runtime_error("the chambers for their schemes: " + c.Error());
  std::vector<std::vector<Value>> scrged, opri, xyRows;
  const std::vector<std::string> scrgedColumns = {"VIDOBJ",   "NUMNODE",   "IDOBJ",  "SXEM",
                                                  "NUMORDER", "VIDOBJGED", "CODOBJ", "NUMFIG",
                                                  "NUMRING",  "NAME",      "STRUCT", "XY"};
  auto add = [&](int node, int sxem, const std::vector<DemoSchemeObject>& objects, bool older) {
    int id = 0;
    for (const DemoSchemeObject& d : objects) {
      ++id;
      scrged.push_back({3, node, id, sxem, 0, d.vidobjged, d.codobj, d.numfig, int(d.points.size()), d.name,
                        false, older ? std::string() : SchemeXY(d.points)});
      if (!older) continue;
      for (size_t t = 0; t < (d.points.size() + 2) / 3; ++t) {
        std::vector<Value> row = {3, node, id, int(3 * t), sxem, 0};
        for (size_t k = 0; k < 3; ++k) {
          const bool has = 3 * t + k < d.points.size();
          row.push_back(has ? d.points[3 * t + k].first : 0.0);
          row.push_back(has ? d.points[3 * t + k].second : 0.0);
        }
        xyRows.push_back(row);
      }
    }
    opri.push_back({node, sxem, 1, 3, 256, 175, 0});
  };
  for (size_t k = 0; k < chambers.size() && k < 3; ++k) {
    const int node = std::stoi(chambers[k][0]);
    Rows valves;
    if (!c.Query("SELECT NAMOBJ FROM valve WHERE NUMNODE = " + chambers[k][0] + " ORDER BY NAMOBJ", valves))
      throw std::runtime_error("the valves of a chamber: " + c.Error());
    std::vector<std::string> names;
    for (auto& v : valves) names.push_back(v[0]);
    std::vector<DemoSchemeObject> objects = ChamberScheme(chambers[k][1], names);
    if (k == 2) {
      // The third chamber's scheme lies on a background picture in its scheme type's raster folder.
      objects.insert(objects.begin(), {BackgroundPicture, 0, 0, "", {{380, 420}, {620, 580}}});
      mkdir((folder + "/raster").c_str(), 0755);
      WritePlanPicture(folder + "/raster/" + chambers[k][0] + "_1_3.bmp");
    }
    add(node, 1, objects, false);
  }
  Rows station;
  if (!c.Query("SELECT NUMNODE, NAMENODE FROM node WHERE TYPENODE = 6 ORDER BY NUMNODE", station))
    throw std::runtime_error("the pump station: " + c.Error());
  if (!station.empty()) add(std::stoi(station[0][0]), 2, PumpStationScheme(station[0][1]), true);
  // The schemes of the first two consumers (kind 35, numbered in their node by code) and of the
  // first branch (kind 0).
  Rows numbered;
  if (!c.Query("SELECT NUMNODE, CODCONS FROM consumer ORDER BY NUMNODE, CODCONS", numbered))
    throw std::runtime_error("the consumers for their schemes: " + c.Error());
  auto addNumbered = [&](int kind, int node, int sxem, int order,
                         const std::vector<DemoSchemeObject>& objects) {
    int id = 0;
    for (const DemoSchemeObject& d : objects)
      scrged.push_back({kind, node, ++id, sxem, order, d.vidobjged, d.codobj, d.numfig, int(d.points.size()),
                        d.name, false, SchemeXY(d.points)});
    opri.push_back({node, sxem, 1, kind, 256, 175, order});
  };
  if (!numbered.empty())
    addNumbered(35, std::stoi(numbered[0][0]), 3, 1,
                {{Poly, Wall, 0, "", {{420, 450}, {580, 450}, {580, 550}, {420, 550}, {420, 450}}},
                 {Poly, SupplyLine, 0, "", {{380, 520}, {420, 520}}},
                 {FreeLabel, 1, 0, numbered[0][1], {{440, 500}, {560, 500}, {560, 512}}}});
  // A second consumer's scheme, of another input with one consumer: supply and return lines.
  if (numbered.size() > 1 && numbered[1][0] != numbered[0][0])
    addNumbered(35, std::stoi(numbered[1][0]), 3, 1,
                {{Poly, Wall, 0, "", {{430, 440}, {570, 440}, {570, 560}, {430, 560}, {430, 440}}},
                 {Poly, SupplyLine, 0, "", {{380, 520}, {430, 520}}},
                 {Poly, ReturnLine, 0, "", {{380, 480}, {430, 480}}},
                 {FreeLabel, 1, 0, numbered[1][1], {{450, 500}, {550, 500}, {550, 512}}}});
  Rows branches;
  if (!c.Query("SELECT MIN(NBRANCH) FROM branch", branches) || branches.empty())
    throw std::runtime_error("the branch for its scheme: " + c.Error());
  addNumbered(0, std::stoi(branches[0][0]), 4, 0,
              {{Poly, SupplyLine, 0, "", {{380, 520}, {620, 520}}},
               {Poly, ReturnLine, 0, "", {{380, 480}, {620, 480}}},
               {FreeLabel, 1, 0, "Участок " + branches[0][0], {{440, 530}, {560, 530}, {560, 540}}}});
  InsertRows(c, "scrged", scrgedColumns, scrged);
  InsertRows(c, "scrgedxy",
             {"VIDOBJ", "NUMNODE", "IDOBJ", "NPOINT", "SXEM", "NUMORDER", "X1", "Y1", "X2", "Y2", "X3", "Y3"},
             xyRows);
  InsertRows(c, "oprino", {"NUMNODE", "SXEM", "COORD", "VIDOBJ", "SIZX", "SIZY", "NUMORDER"}, opri);
  // A consumer's order is its place among its node's consumers by code, as the map counts it.
  Rows consumers;
  if (!c.Query("SELECT CODCONS, NUMNODE FROM consumer ORDER BY NUMNODE, CODCONS", consumers))
    throw std::runtime_error("the consumers' order: " + c.Error());
  std::map<std::string, int> order;
  for (auto& r : consumers)
    RunOrThrow(c, "UPDATE consumer SET NUMORDER = " + std::to_string(++order[r[1]]) + " WHERE CODCONS = '" +
                      r[0] + "'");
}

void WriteSchemesCity(Connection& c) {
  RunOrThrow(c, "UPDATE typtrosk SET VIDOBJ = 3");
  InsertRows(c, "typtrosk", {"TYPTROSK", "NAMSCHEM", "VIDOBJ"},
             {{3, "Схема ввода потребителя", 35}, {4, "Схема участка", 0}});
  // Consumer inputs (node type 5) have consumer schemes. Branch types keep none: the map's editor
  // command says so for a branch whose type has no scheme.
  InsertRows(c, "tpdraw", {"VIDOBJ", "TYPE", "TYPTROSK", "MAYEDGE", "MAYPGROUP", "MAYSWITCH"},
             {{35, 5, 3, 0, 0, 0}});
  // Background pictures of chamber schemes: the folder raster of the town's working folder.
  RunOrThrow(c, "UPDATE typtrosk SET RASTERPATH = 'raster' WHERE TYPTROSK = 1");
}

}  // namespace demo
