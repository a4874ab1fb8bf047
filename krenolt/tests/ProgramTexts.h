// The map program's language library, loaded once per test process from beside the built program.
#pragma once

#include <string>

#include "system/Module.h"
#include "testing/RunProgram.h"

inline HINSTANCE KrenoltTexts() {
  static HINSTANCE texts = [] {
    std::string bin = ulm::testing::BuiltProgram("krenolt");
    return LoadLibrary((bin.substr(0, bin.rfind('/') + 1) + "Krenolt.rus").c_str());
  }();
  return texts;
}
