// A scanned paper sheet of the demo town's plan: a picture of one map sheet (its streets, buildings
// and square grid on paper, a frame round the mapped part) written as a bitmap file into the town's
// folder, and its placement in the town base (rasterb), so that the map can show it under the
// network.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "DemoOverlays.h"
#include "DemoTown.h"

namespace demo {

namespace {

const int kMargin = 60;  // pixels of paper round the mapped part (one pixel a metre)
const int kDpi = 100;

// The colours of the picture (blue, green, red).
enum Ink : uint8_t { Paper, Road, RoadEdge, Building, BuildingEdge, Grid, Frame, kInks };
const uint8_t kPalette[kInks][3] = {
    {0xD4, 0xE9, 0xF3},  // paper
    {0xFF, 0xFF, 0xFF},  // road
    {0x3A, 0x4F, 0x6B},  // road edge
    {0xC0, 0xCC, 0xD8},  // building
    {0x50, 0x50, 0x60},  // building edge
    {0xD8, 0xB8, 0x9F},  // square grid
    {0x20, 0x20, 0x20},  // frame
};

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;  // rows from the top
  Canvas(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height), Paper) {}
  void Set(int x, int y, uint8_t ink) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * size_t(w) + size_t(x)] = ink;
  }
  void Box(int x0, int y0, int x1, int y1, uint8_t ink) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
      for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Set(x, y, ink);
  }
  // A straight line of a width (pixels) between two points.
  void Line(double x0, double y0, double x1, double y1, int width, uint8_t ink) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    const int steps = std::max(1, int(std::ceil(len * 2)));
    const int r = width / 2;
    for (int i = 0; i <= steps; ++i) {
      const int x = int(std::lround(x0 + (x1 - x0) * i / steps)), y = int(std::lround(y0 + (y1 - y0) * i / steps));
      Box(x - r, y - r, x - r + width - 1, y - r + width - 1, ink);
    }
  }
};

// A bitmap file of 256 colours, rows from the bottom, with the resolution in pixels per metre.
void WriteBitmap(const std::string& path, const Canvas& c, int dpi) {
  auto le = [](std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  const uint32_t stride = (uint32_t(c.w) + 3) & ~3u, image = stride * uint32_t(c.h);
  const uint32_t offset = 14 + 40 + 256 * 4;
  const uint32_t perMetre = uint32_t(std::lround(dpi / 0.0254));
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  le(b, offset + image, 4);
  le(b, 0, 4);
  le(b, offset, 4);
  le(b, 40, 4);
  le(b, uint32_t(c.w), 4);
  le(b, uint32_t(c.h), 4);
  le(b, 1, 2);
  le(b, 8, 2);
  le(b, 0, 4);
  le(b, image, 4);
  le(b, perMetre, 4);
  le(b, perMetre, 4);
  le(b, 256, 4);
  le(b, 0, 4);
  for (int i = 0; i < 256; ++i) {
    const uint8_t* k = kPalette[i < kInks ? i : 0];
    b.insert(b.end(), {k[0], k[1], k[2], 0});
  }
  for (int y = c.h - 1; y >= 0; --y) {
    const auto row = c.px.begin() + std::ptrdiff_t(size_t(y) * size_t(c.w));
    b.insert(b.end(), row, row + c.w);
    b.insert(b.end(), stride - uint32_t(c.w), uint8_t(0));
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  if (!f) throw std::runtime_error("cannot write the sheet picture " + path);
}

}  // namespace

std::vector<std::vector<std::pair<double, double>>> TownLines(Connection& town, int type) {
  Rows rows = QueryRows(town,
                        "SELECT scrcxy.NUM, scrcxy.X, scrcxy.Y FROM scrc INNER JOIN scrcxy ON scrc.VIDOBJ = "
                        "scrcxy.VIDOBJ AND scrc.NUM = scrcxy.NUM WHERE scrc.VIDOBJ = 1 AND scrc.TYPE = " +
                            std::to_string(type) + " ORDER BY scrcxy.NUM, scrcxy.NPOINT");
  std::vector<std::vector<std::pair<double, double>>> lines;
  std::string current;
  for (const auto& r : rows) {
    if (lines.empty() || r[0] != current) lines.emplace_back();
    current = r[0];
    lines.back().push_back({std::stod(r[1]), std::stod(r[2])});
  }
  return lines;
}

DemoSheet SheetOfTown(const std::string& folder, int squareSize) {
  Connection town;
  if (!town.Open("Ulm_Town")) throw std::runtime_error("sheet picture: " + town.Error());
  double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
  for (const auto& line : TownLines(town, 1))
    for (auto [x, y] : line) {
      xmin = std::min(xmin, x), xmax = std::max(xmax, x);
      ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    }
  if (xmin > xmax) throw std::runtime_error("sheet picture: the town has no streets");
  // Sheets are four by four squares.
  const double side = 4.0 * squareSize;
  DemoSheet s;
  s.file = folder + "/sheet-plan.bmp";
  s.west = std::floor((xmin + xmax) / 2 / side) * side;
  s.south = std::floor((ymin + ymax) / 2 / side) * side;
  s.east = s.west + side;
  s.north = s.south + side;
  s.width = s.height = int(side) + 2 * kMargin;
  s.dpi = kDpi;
  // A pixel is 2540 / dpi hundredths of a millimetre.
  const double unit = 2540.0 / kDpi;
  s.left = s.top = std::lround(kMargin * unit);
  s.right = s.bottom = std::lround((kMargin + side) * unit);
  return s;
}

void WriteSheetPicture(const std::string& folder, int squareSize) {
  const DemoSheet s = SheetOfTown(folder, squareSize);
  Connection town;
  if (!town.Open("Ulm_Town")) throw std::runtime_error("sheet picture: " + town.Error());
  Canvas c(s.width, s.height);
  auto col = [&](double x) { return kMargin + (x - s.west); };
  auto row = [&](double y) { return kMargin + (s.north - y); };
  // The square grid, then the roads (edges first, the carriageway over them), the buildings, the frame.
  for (double x = s.west; x <= s.east; x += squareSize) c.Line(col(x), row(s.south), col(x), row(s.north), 2, Grid);
  for (double y = s.south; y <= s.north; y += squareSize) c.Line(col(s.west), row(y), col(s.east), row(y), 2, Grid);
  const auto streets = TownLines(town, 1);
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& line : streets)
      for (size_t i = 0; i + 1 < line.size(); ++i)
        c.Line(col(line[i].first), row(line[i].second), col(line[i + 1].first), row(line[i + 1].second),
               pass == 0 ? 18 : 14, pass == 0 ? RoadEdge : Road);
  for (const auto& outline : TownLines(town, 2)) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (auto [x, y] : outline) {
      x0 = std::min(x0, col(x)), x1 = std::max(x1, col(x));
      y0 = std::min(y0, row(y)), y1 = std::max(y1, row(y));
    }
    c.Box(int(std::lround(x0)), int(std::lround(y0)), int(std::lround(x1)), int(std::lround(y1)), Building);
    for (size_t i = 0; i + 1 < outline.size(); ++i)
      c.Line(col(outline[i].first), row(outline[i].second), col(outline[i + 1].first), row(outline[i + 1].second),
             2, BuildingEdge);
  }
  // Paper outside the frame, the frame on the mapped part's edge.
  c.Box(0, 0, s.width - 1, kMargin - 3, Paper);
  c.Box(0, s.height - kMargin + 2, s.width - 1, s.height - 1, Paper);
  c.Box(0, 0, kMargin - 3, s.height - 1, Paper);
  c.Box(s.width - kMargin + 2, 0, s.width - 1, s.height - 1, Paper);
  c.Line(col(s.west), row(s.south), col(s.east), row(s.south), 3, Frame);
  c.Line(col(s.east), row(s.south), col(s.east), row(s.north), 3, Frame);
  c.Line(col(s.east), row(s.north), col(s.west), row(s.north), 3, Frame);
  c.Line(col(s.west), row(s.north), col(s.west), row(s.south), 3, Frame);
  WriteBitmap(s.file, c, s.dpi);
  // The placement: the frame's guides on the sheet's edges, rows from the top (north).
  // The placement belongs to the heat network's base, the region the map program opens first.
  const int region = kHeatNetworkBase;
  InsertRows(town, "rasterb",
             {"RBID", "NUMREG", "BMPFILE", "XN", "XK", "YN", "YK", "XNPIC", "XKPIC", "YNPIC", "YKPIC", "DPI"},
             {{1, region, s.file, s.west, s.east, s.south, s.north, s.left, s.right, s.top, s.bottom, s.dpi}});
}

}  // namespace demo
