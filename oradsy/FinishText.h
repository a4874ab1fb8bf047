// Texts of the finishing rules: a message of the library's resources, a number in a format.
#pragma once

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

}  // namespace oradsy
