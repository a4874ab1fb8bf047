// The calculation program started where mnevo.ini names a language whose libraries are missing:
// it says so and ends with its failure, never an abort.
#include <gtest/gtest.h>

#include <fstream>

#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {

TEST(VospraStart, MissingLanguageLibrariesEndTheRunWithAFailure) {
  ulm::testing::TempFolder folder;
  std::ofstream(folder.File("mnevo.ini")) << "[MarnShort]\nLang=eng\n";
  auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("vospra"), {"G1"}, folder.Path());
  EXPECT_NE(r.output.find("Resource dll 'Semvolt.eng' was not found."), std::string::npos) << r.output;
  EXPECT_EQ(r.exitCode, 1) << r.output;
}

}  // namespace
