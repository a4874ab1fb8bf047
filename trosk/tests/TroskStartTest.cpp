// The library's start when a program binds it by name, as the map program does: loading it holds the
// module loader's lock, so the library starts at its first use, never while it is being loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "trosk/Trosk.h"

using namespace ulm::testing;

// A program that does not link the library loads it by name; the load returns (a start during the
// load waits for ever on the loader's lock: the generous bound ends it), the texts of its language
// library are there only after the first call of an entry point.
TEST(TroskStart, ALibraryBoundByNameLoadsAndStartsAtItsFirstUse) {
  TempFolder folder;
  const std::string program = std::string(ULM_BIN_DIR) + "/../tests/trosk_loadcheck";
  ProgramResult r = RunProgram(program, {std::string(ULM_BIN_DIR) + "/Trosk.dll"}, folder.Path(), 120);
  ASSERT_FALSE(r.timedOut) << "the load by name did not return: " << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output,
            "bound 1\n"
            "before []\n"
            "called 1\n"
            "after [Нет схемы объекта]\n");
}

// A language without its language library: the message names the missing library and the library
// does not start, so the map's InitTrosk is told it is unusable; no settings file means Russian.
TEST(TroskStart, AMissingLanguageLibraryIsNamedAndTheLibraryDoesNotStart) {
  TempFolder folder;
  const std::string program = std::string(ULM_BIN_DIR) + "/../tests/trosk_loadcheck";
  const std::vector<std::string> args = {std::string(ULM_BIN_DIR) + "/Trosk.dll", "init"};
  WriteTextFile(folder.File("mnevo.ini"), "[MarnShort]\nLang=zzz\n");
  ProgramResult r = RunProgram(program, args, folder.Path(), 120);
  ASSERT_FALSE(r.timedOut) << r.output;
  EXPECT_NE(r.output.find("Resource dll 'Trosk.zzz' was not found."), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("after []\ninit 0\n"), std::string::npos) << r.output;
}

// The print preview's diagnostic lists the names it is given, one a line, and none without names.
TEST(TroskStart, ThePreviewDiagnosticListsTheNamesItIsGiven) {
  MessageBoxAnswerer boxes;
  CString names[3] = {"Схема камеры 1", "Схема камеры 2", "Лишняя"};
  PreviewTrosk(2, 0, 0, 0, names);
  PreviewTrosk(5, 0, 0, 0, nullptr);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Схема камеры 1\nСхема камеры 2\n");
  EXPECT_EQ(boxes.Boxes()[0].caption, "DEBUG. На печать отправлены следующие схемы");
  EXPECT_EQ(boxes.Boxes()[1].text, "");
}
