// A picture loaded from a file in any format the platform's image readers know (PNG, JPEG, BMP,
// GIF, TIFF where present), with its size in pixels and in hundredths of a millimetre (from the
// file's resolution, 96 dots per inch when it has none), drawn stretched into a rectangle of a
// device context. Stands for the picture objects that raster backgrounds were loaded into.
#pragma once

#include <memory>

#include "core/Geometry.h"
#include "core/wintypes.h"

class CDC;

class ULM_EXPORT CPicture {
 public:
  CPicture();
  ~CPicture();
  CPicture(const CPicture&) = delete;
  CPicture& operator=(const CPicture&) = delete;

  // Loads the file; false (the previous picture kept) when it cannot be read.
  bool Load(const char* path);
  void Release();
  bool IsLoaded() const;
  CSize GetPixelSize() const;
  CSize GetHimetricSize() const;
  // Draws the whole picture into the rectangle (x, y, cx, cy) of the context.
  BOOL Render(CDC* dc, int x, int y, int cx, int cy) const;
  // The colour of a pixel of the picture (tests, guides); 0xFFFFFFFF outside it.
  COLORREF GetPixel(int x, int y) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

// Loads a picture file; 0 (success), or a negative value when it cannot be read.
ULM_EXPORT long LoadPictureFile(const char* path, CPicture& picture);
