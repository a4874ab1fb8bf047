// Texts of the finishing rules: a message of the library's resources, a number in a format, a
// number written whole.
#pragma once

#include <charconv>
#include <cstdlib>

#include "core/CString.h"

namespace oradsy {

inline CString FinText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

inline CString FinNumber(const char* format, double v) {
  CString s;
  s.Format(format, v);
  return s;
}

// The shortest text that reads back as the same number: a value is stored whole, never cut to a
// few significant digits.
inline CString ExactNumber(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return CString(text, int(end - text));
}

// The same for a single-precision value: its own shortest text, without the digits a widening
// to double would show.
inline CString ExactNumber(float v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return CString(text, int(end - text));
}

// A unit's single-precision factor as the decimal it stands for (0.86, not 0.8600000143...), so
// that a converted value carries no trace of the factor's binary rounding.
inline double UnitFactor(float f) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text - 1, f).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

}  // namespace oradsy
