// Small text helpers of the editor's modules: a string of the language library with the text to
// show when the library lacks it, and a number as decimal text.
#pragma once

#include "core/CString.h"

inline CString RavletText(UINT id, const char* fallback) {
  CString s;
  if (!s.LoadString(id)) s = fallback;
  return s;
}

inline CString Decimal(long v) {
  CString s;
  s.Format("%ld", v);
  return s;
}
