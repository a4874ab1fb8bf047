// Test support for drawings: a picture compared with its checked-in reference PNG.
#pragma once

#include <string>

class CImageDC;

namespace ulm::testing {

// Compares the picture of dc with the PNG file reference, pixel for pixel; empty when they are
// equal, else what differs. With ULM_UPDATE_IMAGES=1 in the environment the reference is written
// anew from the picture instead.
std::string CompareWithReference(CImageDC& dc, const std::string& reference);
// The same for a picture already written as the PNG file png (a grabbed window).
std::string ComparePngWithReference(const std::string& png, const std::string& reference);

}  // namespace ulm::testing
