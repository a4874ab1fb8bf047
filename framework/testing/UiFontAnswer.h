// Test support: answers the font dialogs a test provokes, in order, with the fonts given; a font
// with an empty face cancels that dialog. The previous answering comes back when the object goes.
#pragma once

#include <string>
#include <vector>

namespace ulm::testing {

struct FontAnswer {
  std::string face;  // empty: Cancel
  int points = 10;
  bool bold = false;
};

class FontDialogAnswerer {
 public:
  explicit FontDialogAnswerer(std::vector<FontAnswer> fonts);
  ~FontDialogAnswerer();
  FontDialogAnswerer(const FontDialogAnswerer&) = delete;
  FontDialogAnswerer& operator=(const FontDialogAnswerer&) = delete;

  // Font dialogs shown so far, and the face each of them opened on.
  int Shown() const;
  const std::vector<std::string>& Opened() const;
};

}  // namespace ulm::testing
