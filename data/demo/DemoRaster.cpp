// A scanned sheet of the demo town: a plain 24-bit picture file and its placement row.
#include "DemoRaster.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace demo {

const char kRasterSheetFile[] = "raster-sheet.bmp";

namespace {

const int kSide = 400;             // pixels
const int kGuide = 40;             // the guides lie this far inside each edge
const int kDotsPerMetre = 3780;    // 96 pixels per inch

struct Rgb {
  uint8_t r, g, b;
};

// Paper with a faint grid every 20 pixels, a darker one every 80 and the guides' frame.
Rgb PixelAt(int x, int y) {
  const bool frame = ((x == kGuide || x == kSide - kGuide) && y >= kGuide && y <= kSide - kGuide) ||
                     ((y == kGuide || y == kSide - kGuide) && x >= kGuide && x <= kSide - kGuide);
  if (frame) return {40, 40, 40};
  if (x % 80 == 0 || y % 80 == 0) return {150, 170, 200};
  if (x % 20 == 0 || y % 20 == 0) return {210, 220, 235};
  return {250, 246, 232};
}

void Put16(std::vector<uint8_t>& b, unsigned v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

void WritePicture(const std::string& path) {
  const int row = (kSide * 3 + 3) / 4 * 4;
  const uint32_t pixels = uint32_t(row) * kSide;
  std::vector<uint8_t> b;
  b.reserve(54 + pixels);
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + pixels);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, kSide);
  Put32(b, kSide);
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, pixels);
  Put32(b, kDotsPerMetre);
  Put32(b, kDotsPerMetre);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = kSide - 1; y >= 0; --y) {  // rows from the bottom
    for (int x = 0; x < kSide; ++x) {
      const Rgb p = PixelAt(x, y);
      b.push_back(p.b);
      b.push_back(p.g);
      b.push_back(p.r);
    }
    for (int pad = kSide * 3; pad < row; ++pad) b.push_back(0);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Pixels to the guides' units, hundredths of a millimetre of the picture.
int Himetric(int pixels) { return int(std::lround(pixels * 100000.0 / kDotsPerMetre)); }

}  // namespace

void WriteRasterPlacement(Connection& c, const std::string& folder, int region, int sqx, int sqy, double square) {
  const std::string path = folder + "/" + kRasterSheetFile;
  WritePicture(path);
  // The top guide is the sheet's north edge, the left one its west edge.
  InsertRows(c, "rasterb",
             {"RBID", "NUMREG", "BMPFILE", "XN", "XK", "YN", "YK", "XNPIC", "XKPIC", "YNPIC", "YKPIC", "DPI"},
             {{1, region, path, sqx * square, (sqx + 1) * square, sqy * square, (sqy + 1) * square, Himetric(kGuide),
               Himetric(kSide - kGuide), Himetric(kGuide), Himetric(kSide - kGuide), 96}});
}

}  // namespace demo
