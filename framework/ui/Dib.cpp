// Device-independent bitmaps over the framework's bitmaps (a QImage in 32-bit RGB): a section keeps
// its pixel memory in the bitmap-file layout beside the image it is drawn on.
#include "ui/Dib.h"

#include <cstring>
#include <vector>

#include "ui/internal/GdiImpl.h"

using namespace ulm::ui;

namespace {

// The pointer that CreateDIBSection hands out leads straight into this vector, so it must keep its
// size for as long as the section lives.
struct DibSectionObj : BitmapObj {
  std::vector<BYTE> mem;
};

// The sixteen colours of the 4-bit table.
const RGBQUAD kTable16[16] = {{0, 0, 0, 0},       {0, 0, 128, 0},     {0, 128, 0, 0},     {0, 128, 128, 0},
                              {128, 0, 0, 0},     {128, 0, 128, 0},   {128, 128, 0, 0},   {192, 192, 192, 0},
                              {128, 128, 128, 0}, {0, 0, 255, 0},     {0, 255, 0, 0},     {0, 255, 255, 0},
                              {255, 0, 0, 0},     {255, 0, 255, 0},   {255, 255, 0, 0},   {255, 255, 255, 0}};

// The table of a depth: masks for 16 and 32 bits (5-5-5 and 8-8-8, as uncompressed data has them),
// black and white for 1 bit, the sixteen colours for 4 bits, 3-3-2 levels of red, green, blue for
// 8 bits.
std::vector<RGBQUAD> TableOf(int bits) {
  std::vector<RGBQUAD> t;
  // A mask takes the place of a colour: its four bytes are copied as they are into one table
  // entry.
  auto mask = [&](DWORD m) {
    RGBQUAD q;
    std::memcpy(&q, &m, 4);
    t.push_back(q);
  };
  if (bits == 16) {
    mask(0x7C00), mask(0x03E0), mask(0x001F);
  } else if (bits == 32) {
    mask(0xFF0000), mask(0x00FF00), mask(0x0000FF);
  } else if (bits == 1) {
    t = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  } else if (bits == 4) {
    t.assign(kTable16, kTable16 + 16);
  } else if (bits == 8) {
    // The index reads as three bits of red, three of green and two of blue from the top, the
    // layout PackRow writes. Index 0x49 (010 010 01) gives red 72, green 72, blue 85.
    for (int i = 0; i < 256; ++i)
      t.push_back({BYTE(((i & 3) * 255) / 3), BYTE((((i >> 2) & 7) * 255) / 7), BYTE((((i >> 5) & 7) * 255) / 7), 0});
  }
  // A depth of 24 bits matches no branch and gets an empty table, which GetDIBits then doesn't
  // copy.
  return t;
}

// Compares squared distances in red, green and blue; -1 marks that nothing has been measured yet.
// On a tie the lower index stays, and an empty table gives 0.
int Nearest(const std::vector<RGBQUAD>& table, QRgb c) {
  int best = 0;
  long bestD = -1;
  for (size_t i = 0; i < table.size(); ++i) {
    long dr = long(table[i].rgbRed) - qRed(c), dg = long(table[i].rgbGreen) - qGreen(c),
         db = long(table[i].rgbBlue) - qBlue(c);
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) bestD = d, best = int(i);
  }
  return best;
}

bool SupportedDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// One image row into a row of the depth.
void PackRow(const QImage& img, int y, int bits, const std::vector<RGBQUAD>& table, BYTE* out) {
  const int w = img.width();
  auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
  // The 4-bit and 1-bit cases only OR their bits in, so the row must start at zero. This also
  // clears the padding and the fourth byte of 32-bit pixels.
  std::memset(out, 0, DibRowBytes(w, bits));
  for (int x = 0; x < w; ++x) {
    QRgb c = src[x];
    switch (bits) {
      case 32:
        out[4 * x] = BYTE(qBlue(c)), out[4 * x + 1] = BYTE(qGreen(c)), out[4 * x + 2] = BYTE(qRed(c));
        break;
      case 24:
        out[3 * x] = BYTE(qBlue(c)), out[3 * x + 1] = BYTE(qGreen(c)), out[3 * x + 2] = BYTE(qRed(c));
        break;
      case 16: {
        // Each channel keeps its top five bits: pure red, 255, becomes 31 << 10 = 0x7C00, the red
        // mask of the table.
        WORD v = WORD(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3));
        out[2 * x] = BYTE(v & 0xFF), out[2 * x + 1] = BYTE(v >> 8);
        break;
      }
      case 8:
        // Adding 127 before dividing rounds to the nearest level: red 128 gives (896 + 127) / 255
        // = 4 of 7.
        out[x] = BYTE(((qRed(c) * 7 + 127) / 255) << 5 | ((qGreen(c) * 7 + 127) / 255) << 2 | ((qBlue(c) * 3 + 127) / 255));
        break;
      case 4:
        // Two pixels share a byte, the even one in the high half.
        out[x / 2] |= BYTE(Nearest(table, c) << (x % 2 ? 0 : 4));
        break;
      case 1:
        // The leftmost pixel is the top bit: x = 10 sets 0x20 in the second byte. Index 1 is
        // white, so black leaves the bit clear.
        if (Nearest(table, c)) out[x / 8] |= BYTE(0x80 >> (x % 8));
        break;
      default:
        break;
    }
  }
}

}  // namespace

int DibTableEntries(int bits) {
  if (bits >= 1 && bits <= 8) return 1 << bits;
  if (bits == 16 || bits == 32) return 3;
  return 0;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  // Cleared first, so that a caller finds null after every failure below.
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight <= 0 || h.biPlanes != 1 ||
      !SupportedDepth(h.biBitCount) || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
    return nullptr;
  const size_t size = size_t(DibRowBytes(h.biWidth, h.biBitCount)) * size_t(h.biHeight);
  if (size > (size_t(1) << 31)) return nullptr;
  auto* s = new DibSectionObj;
  s->img = QImage(h.biWidth, h.biHeight, QImage::Format_RGB32);
  if (s->img.isNull()) {
    delete s;
    return nullptr;
  }
  // A new QImage has undefined pixels; black agrees with the zeroed section memory.
  s->img.fill(Qt::black);
  s->bpp = h.biBitCount;
  s->mem.assign(size, 0);
  if (bits) *bits = s->mem.data();
  return static_cast<HBITMAP>(NewHandle(s));
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  auto* b = dynamic_cast<BitmapObj*>(Obj(bitmap));
  if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // A depth of 0 asks for the bitmap's own depth, which is written back for the caller.
  if (h.biBitCount == 0) h.biBitCount = WORD(b->bpp);
  if (!SupportedDepth(h.biBitCount)) return 0;
  const QImage& img = b->img;
  const int w = img.width(), ht = img.height();
  h.biWidth = w;
  h.biHeight = ht;
  h.biPlanes = 1;
  h.biCompression = BI_RGB;
  const DWORD row = DibRowBytes(w, h.biBitCount);
  h.biSizeImage = row * DWORD(ht);
  const std::vector<RGBQUAD> table = TableOf(h.biBitCount);
  // The table runs past the single declared entry, so the caller must have allocated room for all
  // of it, 256 entries at 8 bits, even when `bits` is null.
  if (!table.empty()) std::memcpy(info->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
  // A section's own memory follows what was drawn on it.
  auto* s = dynamic_cast<DibSectionObj*>(b);
  // This comes before the checks of `bits` and `start`, so a call that copies no rows still
  // refreshes the whole section. A request in another depth leaves the section's memory as it was.
  if (s && s->bpp == h.biBitCount && s->mem.size() == size_t(h.biSizeImage))
    for (int r = 0; r < ht; ++r) PackRow(img, ht - 1 - r, h.biBitCount, table, s->mem.data() + size_t(r) * row);
  if (!bits) return ht;
  if (start >= UINT(ht)) return 0;
  // With 10 rows and `start` 8, at most 2 rows are copied, however many were asked for.
  const UINT n = std::min<UINT>(lines, UINT(ht) - start);
  // Rows count from the bottom while the image counts from the top: of 10 rows, `start` 2 begins
  // at image row 7.
  for (UINT r = 0; r < n; ++r)
    PackRow(img, ht - 1 - int(start + r), h.biBitCount, table, static_cast<BYTE*>(bits) + size_t(r) * row);
  return int(n);
}
