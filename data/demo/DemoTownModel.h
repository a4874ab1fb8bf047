// The demo town as the generator builds it in memory before writing it: its streets, buildings and
// heat network, the random sequence every part of it is drawn from, and the writers of table rows
// and map objects that all the networks of the region share.
#pragma once

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DemoMap.h"
#include "OdbcLink.h"

namespace demo {

inline constexpr int kSquare = 250;  // side of a map square, map units (metres)

// The districts of the town (listname NUMNAME 1 to 4) and the purposes of its buildings (PURPOSE 1 to 6).
inline const char* const kDistricts[] = {"Центральный район", "Заречный район", "Северный район",
                                         "Южный район"};
// The town's administrative districts (adm NREGADM 1 to 4), one a district.
inline const char* const kAdmDistricts[] = {"Центральный", "Заречный", "Северный", "Южный"};
inline const char* const kPurposes[] = {
    "Жилой дом", "Школа", "Детский сад", "Поликлиника", "Административное здание", "Магазин"};

// A node name under its type's name mask: the prefix and the order number padded to its digits.
inline std::string MaskedName(const char* prefix, int number, int digits) {
  char num[16];
  std::snprintf(num, sizeof num, "%0*d", digits, number);
  return prefix + std::string(num);
}

// Splits a 64-bit state the same way everywhere, so the town is the same on every machine.
class Random {
 public:
  explicit Random(unsigned long long seed) : m_state(seed) {}
  unsigned long long Next() {
    unsigned long long z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int Int(int lo, int hi) { return lo + int(Next() % (unsigned long long)(hi - lo + 1)); }  // lo..hi
  double Real(double lo, double hi) { return lo + (hi - lo) * double(Next() >> 11) / double(1ULL << 53); }
  bool Chance(double p) { return Real(0, 1) < p; }

 private:
  unsigned long long m_state;
};

struct Pt {
  double x, y;
};

// The height of the ground at a point of the town, metres to the centimetre.
inline double GroundHeight(Pt p) {
  return std::round((120.0 + 8.0 * std::sin(p.x / 900.0) + 5.0 * std::cos(p.y / 700.0)) * 100) / 100;
}

struct Node {
  int num;
  int type;
  std::string name;
  Pt p;
  double geoh;
  int area = 0;
  std::vector<int> branches;  // NBRANCH of the branches at the node, in order
};

struct Branch {
  int num;
  int n1, n2;
  std::vector<Pt> pts;
  int diam = 100;
  int laying = 1;
  double length = 0;
};

struct Street {
  int num;  // listname NUMNAME and screen line number
  std::string name;
  Pt a, b;
};

struct Consumer {
  std::string code;
  int node;
  int area;
  int build;
  int purpose;
  int floors;
  double volume, height;
  int year;
  double loadH, loadV, loadHW;
  Pt corner;         // lower left corner of the building
  int crossing = 0;  // the street crossing beside it (its index into Town::grid)
  double w, h;
};

// Flow per unit of load (t/h per Gcal/h) of the buildings' special-flow code: the water cooled from
// 150 to 80 °C; an open system draws its hot water at one ton per Gcal/h.
constexpr int kBuildingsFlowCode = 1;
constexpr double kSpecificFlow = 1000.0 / 70.0;
constexpr double kOpenHotWaterFlow = 1.0;

// A consumer's design flow as the consumer-load library works it out from the buildings' code, in
// its single precision: heating, then hot water, then ventilation.
float DesignFlow(const Consumer& cs, bool openSystem);

// The whole network and map, built in memory before anything is written.
struct Town {
  std::vector<Node> nodes;       // index = NUMNODE - 1
  std::vector<Branch> branches;  // index = NBRANCH - 1
  std::vector<Street> streets;   // horizontal then vertical
  std::vector<Consumer> consumers;
  std::vector<std::pair<int, std::string>> areas;  // NUMAREA -> (street, house number)
  std::vector<int> areaDistrict;                   // NUMNAME of each address's district
  int pumpStation = 0, regulatorNode = 0;
  std::vector<std::pair<int, int>> closedValves;  // node, edge
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  // The street crossings: crossing k (from 0) is (k mod cols, k / cols) of the grid, at
  // (x0 + i dx, y0 + j dy); grid holds the heat chamber at each crossing (0: none), chp and boiler
  // are the heat sources.
  int cols = 0, rows = 0;
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
  std::vector<int> grid;
  int chp = 0, boiler = 0;

  Node& N(int num) { return nodes[num - 1]; }
  int District(Pt p) const {
    double mx = (xmin + xmax) / 2, my = (ymin + ymax) / 2;
    return p.x < mx ? (p.y < my ? 2 : 1) : (p.y < my ? 4 : 3);  // NUMNAME of the district
  }
};

// Writes rows of one table through a prepared insert; any failure throws with the driver's text.
class TableOut {
 public:
  TableOut(Connection& c, const std::string& table, const std::vector<std::string>& columns)
      : m_in(c, table, columns) {
    if (!m_in.Ok()) throw std::runtime_error(m_in.Error());
  }
  void operator()(const std::vector<Value>& row) {
    if (!m_in.Insert(row)) throw std::runtime_error(m_in.Error());
  }

 private:
  Inserter m_in;
};

// A map writer over the three screen tables (and the label scripts) of one base: centres, sizes
// and covered squares as the map's graphic structure writer computes them; points numbered from 1.
class ScreenOut {
 public:
  ScreenOut(Connection& c, const std::string& suffix)
      : m_scr(c, "scr" + suffix,
              {"VIDOBJ", "NUM", "DLEVEL", "TYPE", "NAME", "XCENTER", "YCENTER", "SIZEOBJ", "NUMPOINT"}),
        m_c(c),
        m_suffix(suffix) {}
  // Labels get their character height (size) as third point, symbols their size vector.
  // A closed outline (a contour, or a line whose ends meet) covers the squares inside it too.
  void Object(int kind, int num, int level, int type, const std::string& name, const std::vector<Pt>& pts,
              double size, bool closedLine = false) {
    Pending o{kind, num, {}, {}, {}};
    for (const Pt& p : pts) {
      o.xs.push_back(p.x);
      o.ys.push_back(p.y);
    }
    bool text = kind == 2 || kind == 5 || kind == 6 || (kind >= 8 && kind <= 12);
    if (text && o.xs.size() == 2) {
      o.xs.push_back(size);
      o.ys.push_back(0);
    }
    if (kind == 7 && o.xs.size() == 1) {
      o.xs.push_back(o.xs[0]);
      o.ys.push_back(o.ys[0]);
      o.xs.push_back(size);
      o.ys.push_back(0);
    }
    bool closed = kind == 15 || closedLine;
    MapShape shape = ShapeOf(kind, o.xs, o.ys, size, closed, name, kSquare);
    o.squares = shape.squares;
    m_scr({kind, num, level, type, name, shape.cx, shape.cy, shape.size, int(o.xs.size())});
    m_pending.push_back(std::move(o));
  }
  // A node whose figure needs more points than its place (a square's corners, a circle's radius):
  // its centre, size and squares are those of the place, its stored points the figure's.
  void Node(int num, int level, int type, const std::string& name, Pt place, double size,
            const std::vector<Pt>& figure) {
    Pending o{3, num, {}, {}, {}};
    MapShape shape = ShapeOf(3, {place.x}, {place.y}, size, false, name, kSquare);
    o.squares = shape.squares;
    for (const Pt& p : figure) {
      o.xs.push_back(p.x);
      o.ys.push_back(p.y);
    }
    m_scr({3, num, level, type, name, shape.cx, shape.cy, shape.size, int(o.xs.size())});
    m_pending.push_back(std::move(o));
  }
  // Outlines and squares go after the objects, table by table.
  void Flush() {
    {
      TableOut xy(m_c, "scr" + m_suffix + "xy", {"VIDOBJ", "NUM", "NPOINT", "X", "Y"});
      for (auto& o : m_pending)
        for (size_t i = 0; i < o.xs.size(); ++i) xy({o.kind, o.num, int(i + 1), o.xs[i], o.ys[i]});
    }
    TableOut sq(m_c, "scr" + m_suffix + "sq", {"VIDOBJ", "NUM", "SQX", "SQY"});
    for (auto& o : m_pending)
      for (auto [x, y] : o.squares) sq({o.kind, o.num, x, y});
    m_pending.clear();
  }

 private:
  struct Pending {
    int kind, num;
    std::vector<double> xs, ys;
    std::vector<std::pair<int, int>> squares;
  };
  TableOut m_scr;
  Connection& m_c;
  std::string m_suffix;
  std::vector<Pending> m_pending;
};

inline std::vector<Pt> Rect(Pt c, double w, double h) {
  return {{c.x, c.y}, {c.x + w, c.y}, {c.x + w, c.y + h}, {c.x, c.y + h}, {c.x, c.y}};
}

// A label's base line beside a point, as long as its text.
inline std::vector<Pt> LabelLine(Pt p, const std::string& text, double dx, double dy) {
  size_t chars = 0;
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) ++chars;
  return {{p.x + dx, p.y + dy}, {p.x + dx + 6.0 * double(chars), p.y + dy}};
}

// The name lists (tplistnm NUMTPNAM of the main base) of the town's streets (address kind 1) and
// districts (address kind 2): a street's or district's listname row has its list as TYPNAM.
inline constexpr int kStreetList = 2, kDistrictList = 4;

// The first main line's name (listname NUMNAME of list 3, after the streets), which the mains of
// every network take as NUMMAIN.
inline constexpr int kFirstMainLine = 9001;

// The town's street and district names (listname) and addresses (area), written into the names
// base, which links them into the town base and every network base of the region (LinkAddresses).
void WriteAddresses(Connection& names, const Town& t);
void LinkAddresses(Connection& base);
// A consumer's name: the purpose of its building and its address.
std::string ConsumerName(const Town& t, const Consumer& cs);

}  // namespace demo
