// The library's start in a program of its own: with the language library of the settings it starts;
// without it the system's message shows once and the editor's export refuses with 1 at every call.
#include <gtest/gtest.h>

#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"

using namespace ulm::testing;

TEST(PelkadStart, TheLanguageLibraryOfTheSettingsOrTheMessageAndEveryCallRefused) {
  TempFolder folder;
  const std::string program = std::string(ULM_BIN_DIR) + "/../tests/pelkad_loadcheck";
  ProgramResult r = RunProgram(program, {}, folder.Path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "loaded 1\n");
  ASSERT_TRUE(WriteTextFile(folder.File("mnevo.ini"), "[MarnShort]\nLang=zzz\n"));
  r = RunProgram(program, {}, folder.Path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string message = "Resource dll 'Mirsolt.zzz' was not found.";
  const size_t at = r.output.find(message);
  ASSERT_NE(at, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(message, at + 1), std::string::npos) << r.output;  // once
  EXPECT_NE(r.output.find("loaded 0\nrefused 1 1\n"), std::string::npos) << r.output;
}
