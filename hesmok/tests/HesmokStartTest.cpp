// Start-up of the documents library: its language library by the language of ./mnevo.ini, or the
// message that names the missing one and a library that does not start; its start at the first call.
#include <gtest/gtest.h>

#include <string>

#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"

using namespace ulm::testing;

TEST(HesmokStartTest, TheLanguageLibraryOfTheSettingsOrTheMessage) {
  TempFolder folder;
  const std::string program = std::string(ULM_BIN_DIR) + "/../tests/hesmok_loadcheck";
  // No settings file: the Russian library.
  ProgramResult r = RunProgram(program, {}, folder.Path());
  EXPECT_EQ(r.output, "loaded 1\n");
  WriteTextFile(folder.File("mnevo.ini"), "[MarnShort]\nLang=zzz\n");
  r = RunProgram(program, {}, folder.Path());
  EXPECT_NE(r.output.find("Resource dll 'Hesmok.zzz' was not found."), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("loaded 0\n"), std::string::npos) << r.output;
}

// A library that links this one and is loaded by name, as the map program loads its extension
// libraries, gets it started at its first call. A start while the loader holds the module table
// would wait on itself: the program's generous time-out ends such a wait and the test fails.
TEST(HesmokStartTest, ALibraryLoadedByNameStartsItAtItsFirstCall) {
  TempFolder folder;
  const ProgramResult r =
      RunProgram(std::string(ULM_BIN_DIR) + "/../tests/hesmok_loadbyname", {}, folder.Path());
  EXPECT_FALSE(r.timedOut) << r.output;
  EXPECT_EQ(r.output, "loaded 1\n");
}
