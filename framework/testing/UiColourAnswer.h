// Test support: answers the colour dialogs a test provokes, in order, with the colours given; a
// colour of -1 cancels that dialog. The previous answering comes back when the object goes.
#pragma once

#include <vector>

namespace ulm::testing {

class ColourDialogAnswerer {
 public:
  explicit ColourDialogAnswerer(std::vector<long> colours);
  ~ColourDialogAnswerer();
  ColourDialogAnswerer(const ColourDialogAnswerer&) = delete;
  ColourDialogAnswerer& operator=(const ColourDialogAnswerer&) = delete;

  // Colour dialogs shown so far, and the colour each of them opened on.
  int Shown() const;
  const std::vector<long>& Opened() const;
};

}  // namespace ulm::testing
