/*
 * Checks drawings against reference PNG files. A drawing is first saved to a temporary PNG and
 * then takes the same path as a ready-made file, so both sides of the comparison have been through
 * PNG.
 */
#include "testing/UiImages.h"

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "ui/CDC.h"

namespace ulm::testing {

std::string ComparePngWithReference(const std::string& png, const std::string& reference) {
  // Only the variable's presence is tested, not its value. This comes before any reading, so a
  // reference that does not exist yet can be made.
  if (std::getenv("ULM_UPDATE_IMAGES")) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(reference).parent_path(), error);
    std::filesystem::copy_file(png, reference, std::filesystem::copy_options::overwrite_existing, error);
    return error ? "cannot write " + reference : std::string();
  }
  QImage a(QString::fromStdString(png)), b(QString::fromStdString(reference));
  if (a.isNull()) return "cannot read the picture " + png;
  if (b.isNull()) return "missing reference picture " + reference;
  // One common format keeps differences in how the files store their pixels out of the comparison.
  a = a.convertToFormat(QImage::Format_RGB32);
  b = b.convertToFormat(QImage::Format_RGB32);
  if (a.size() != b.size()) return "the picture's size differs from " + reference;
  int diff = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        // The count is still 0 only at the first difference, so its place is kept.
        if (!diff++) firstX = x, firstY = y;
      }
  if (!diff) return std::string();
  return std::to_string(diff) + " pixels differ from " + reference + ", the first at (" + std::to_string(firstX) +
         ", " + std::to_string(firstY) + ")";
}

std::string CompareWithReference(CImageDC& dc, const std::string& reference) {
  // The process id keeps test processes running side by side off each other's file.
  std::string got = (std::filesystem::temp_directory_path() /
                     ("ulm-picture-" + std::to_string(getpid()) + ".png")).string();
  if (!dc.SavePng(got.c_str())) return "cannot save the picture";
  std::string result = ComparePngWithReference(got, reference);
  std::filesystem::remove(got);
  return result;
}

}  // namespace ulm::testing
