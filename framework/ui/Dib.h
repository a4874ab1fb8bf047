// Device-independent bitmaps: the bitmap-file and information headers, the colour table, and the
// two calls that make and read a section (a bitmap with its own pixel memory in the bitmap-file
// layout: rows bottom first, each padded to four bytes).
#pragma once

#include "core/wintypes.h"
#include "ui/Gdi.h"

#define BI_RGB 0
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0

#pragma pack(push, 2)
// 14 bytes: "BM", the file size, two reserved words, the offset of the pixel data.
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "bitmap file header is 14 bytes");

struct BITMAPINFOHEADER {
  DWORD biSize;
  int32_t biWidth;
  int32_t biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "bitmap information header is 40 bytes");

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

// The header followed by its table (as many entries as the caller allocated room for).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// The bytes of one row of a device-independent bitmap.
inline DWORD DibRowBytes(int width, int bits) { return DWORD(((width * bits + 31) / 32) * 4); }
// The entries of the table that follows the information header for a depth: 2^bits up to 8 bits,
// three for 16 and 32 bits, none otherwise.
ULM_EXPORT int DibTableEntries(int bits);

// A section of the header's size and depth (1, 4, 8, 16, 24 or 32 bits, height positive: bottom
// row first); `bits` receives its pixel memory. It can be selected into a memory context and drawn
// on; its memory is brought up to date with the drawing by GetDIBits. Null on a bad header.
ULM_EXPORT HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                    DWORD offset);
// Copies `lines` rows from `start` (bottom row 0) of a bitmap in the header's depth into `bits`;
// with `bits` null only fills the header (image size) and the table. For a section, its own memory
// is brought up to date as well. The number of rows, 0 on failure.
ULM_EXPORT int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
