// Emergency vehicles of the demo town: three icons of a moving type on the network's map, linked to
// receivers 101-103, each driving a loop of streets; their positions every five seconds for ten
// minutes are in the positioning base, which the network base reaches through a link.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "DemoMap.h"
#include "DemoMoving.h"
#include "DemoOverlays.h"

namespace demo {

namespace {

const int kVehicleType = 10;  // icon type of the vehicles (moving)
const int kMarkType = 11;     // icon type of the marks a vehicle leaves (track)
const int kTraceType = 10;    // line type of the trace between marks (track)
const double kVehicleSize = 30;  // metres
const double kSpeed = 8;         // metres a second
const int kStep = 5;             // seconds between positions
const int kDuration = 600;       // seconds of the routes
// The routes start on 14 March 2026 at 10:00 local time.
const int kStartYear = 2026, kStartMonth = 3, kStartDay = 14, kStartHour = 10;

struct Pt {
  double x, y;
};

std::string Stamp(int second) {
  std::tm t{};
  t.tm_year = kStartYear - 1900;
  t.tm_mon = kStartMonth - 1;
  t.tm_mday = kStartDay;
  t.tm_hour = kStartHour;
  t.tm_sec = second;
  t.tm_isdst = -1;
  std::time_t when = std::mktime(&t);
  std::tm local{};
  localtime_r(&when, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

long StartEpoch() {
  std::tm t{};
  t.tm_year = kStartYear - 1900;
  t.tm_mon = kStartMonth - 1;
  t.tm_mday = kStartDay;
  t.tm_hour = kStartHour;
  t.tm_isdst = -1;
  return long(std::mktime(&t));
}

// The streets of the town base: x of the north-south streets and y of the east-west ones, sorted.
void Streets(std::vector<double>& xs, std::vector<double>& ys) {
  Connection town;
  if (!town.Open("Ulm_Town")) throw std::runtime_error("vehicles: " + town.Error());
  for (const auto& line : TownLines(town, 1)) {
    if (line.size() != 2) continue;
    if (line[0].first == line[1].first) xs.push_back(line[0].first);
    if (line[0].second == line[1].second) ys.push_back(line[0].second);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  if (xs.size() < 2 || ys.size() < 2) throw std::runtime_error("vehicles: the town has too few streets");
}

// A loop of streets: its corners in the order driven.
std::vector<Pt> Loop(const std::vector<double>& xs, const std::vector<double>& ys, int k) {
  const double fx[3] = {0.15, 0.55, 0.3}, fy[3] = {0.2, 0.5, 0.05};
  const int nx = int(xs.size()), ny = int(ys.size());
  const int sx = std::max(1, nx / 4), sy = std::max(1, ny / 3);
  const int i0 = std::min(int(fx[k] * nx), nx - 1 - sx), j0 = std::min(int(fy[k] * ny), ny - 1 - sy);
  const double w = xs[size_t(i0)], e = xs[size_t(i0 + sx)], s = ys[size_t(j0)], n = ys[size_t(j0 + sy)];
  // The second vehicle drives the other way round.
  if (k == 1) return {{w, s}, {w, n}, {e, n}, {e, s}};
  return {{w, s}, {e, s}, {e, n}, {w, n}};
}

// The point at distance d along a closed loop.
Pt Along(const std::vector<Pt>& loop, double d) {
  double perimeter = 0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const Pt a = loop[i], b = loop[(i + 1) % loop.size()];
    perimeter += std::hypot(b.x - a.x, b.y - a.y);
  }
  d = std::fmod(d, perimeter);
  for (size_t i = 0; i < loop.size(); ++i) {
    const Pt a = loop[i], b = loop[(i + 1) % loop.size()];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (d <= len && len > 0) return {a.x + (b.x - a.x) * d / len, a.y + (b.y - a.y) * d / len};
    d -= len;
  }
  return loop[0];
}

}  // namespace

std::string VehicleSettings() {
  const long start = StartEpoch();
  return "DynObjBegTime=" + std::to_string(start) + "\nDynObjEndTime=" + std::to_string(start + kDuration) + "\n";
}

void WriteVehicles(int squareSize) {
  std::vector<double> xs, ys;
  Streets(xs, ys);
  Connection city, scr, net, gps;
  if (!city.Open("Ulm_City") || !scr.Open("Ulm_Scr") || !net.Open("Ulm_Net") || !gps.Open("Ulm_Gps"))
    throw std::runtime_error("vehicles: " + city.Error() + scr.Error() + net.Error() + gps.Error());
  const int level = NetworkIconLevel(city);
  // The vehicles' type moves; the marks and the trace lines they leave are the track types.
  AddDrawType(city, 7, kVehicleType, "Аварийная машина", 0x0000FF, 2, 0, level, true, false);
  AddDrawType(city, 7, kMarkType, "Отметка пути машины", 0x0080FF, 1, 0, level, false, true);
  AddDrawType(city, 1, kTraceType, "След машины", 0x0080FF, 2, 2, level, false, true);

  Rows last = QueryRows(scr, "SELECT Max(NUM) FROM scr WHERE VIDOBJ = 7");
  int num = last.empty() || last[0][0].empty() ? 0 : std::stoi(last[0][0]);
  std::vector<std::vector<Value>> objects, points, squares, icons, links, positions;
  for (int k = 0; k < 3; ++k) {
    const std::vector<Pt> loop = Loop(xs, ys, k);
    const std::string name = "Аварийная бригада " + std::to_string(k + 1);
    ++num;
    // An icon: its place, (0, direction) and its size.
    const Pt p = loop[0];
    const std::vector<double> px = {p.x, 0, kVehicleSize}, py = {p.y, 0, kVehicleSize};
    const MapShape shape = ShapeOf(7, px, py, kVehicleSize, false, name, squareSize);
    objects.push_back({7, num, level, kVehicleType, name, shape.cx, shape.cy, shape.size, 3});
    for (int i = 0; i < 3; ++i) points.push_back({7, num, i + 1, px[size_t(i)], py[size_t(i)]});
    for (auto [sx, sy] : shape.squares) squares.push_back({7, num, sx, sy});
    icons.push_back({num, kVehicleType, kVehicleType, name});
    links.push_back({7, num, kVehicleReceivers[k]});
    for (int t = 0; t <= kDuration; t += kStep) {
      const Pt at = Along(loop, kSpeed * t);
      positions.push_back({kVehicleReceivers[k], Stamp(t), std::round(at.x * 100) / 100, std::round(at.y * 100) / 100});
    }
  }
  InsertRows(scr, "scr", {"VIDOBJ", "NUM", "DLEVEL", "TYPE", "NAME", "XCENTER", "YCENTER", "SIZEOBJ", "NUMPOINT"},
             objects);
  InsertRows(scr, "scrxy", {"VIDOBJ", "NUM", "NPOINT", "X", "Y"}, points);
  InsertRows(scr, "scrsq", {"VIDOBJ", "NUM", "SQX", "SQY"}, squares);
  InsertRows(scr, "icon", {"NUMICON", "NUMFIG", "TYPBLINE", "NAMEICON"}, icons);
  InsertRows(net, "MoveObject", {"VIDOBJ", "NUM", "IDGPS"}, links);
  InsertRows(net, "jet_link", {"NAME", "SOURCEDB", "SOURCETABLE"},
             {{"MoveObjectCurCoor", "positions.mdb", "MoveObjectCurCoor"}});
  InsertRows(gps, "MoveObjectCurCoor", {"IDGPS", "DateTimeLast", "X", "Y"}, positions);
}

}  // namespace demo
