// Text tables for the outside table viewer: the tables in the OEM code page compared with golden
// texts through iconv, the list file, and the viewer started on the list or a program of the
// settings started on the first table.
#include <gtest/gtest.h>

#include <filesystem>

#include "DocRecords.h"
#include "OutsideProgramsTest.h"
#include "system/CodePage.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiTestApp.h"
#include "ylmask/Ylmask.h"

using namespace ulm::testing;
using namespace ylmtest;

namespace {

const std::string kTableGolden = std::string(ULM_SOURCE_DIR) + "/ylmask/tests/golden/";

// The table as iconv reads it from the OEM code page, compared with its golden text (written anew
// with ULM_UPDATE_GOLDEN=1).
void ExpectGoldenTable(const std::string& file, const std::string& golden) {
  ProgramResult r = RunProgram("iconv", {"-f", "CP866", "-t", "UTF-8", file});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  if (getenv("ULM_UPDATE_GOLDEN")) WriteTextFile(kTableGolden + golden, r.output);
  EXPECT_EQ(r.output, ReadTextFile(kTableGolden + golden)) << golden;
}

// Two documents: one grouped by type with a total per group, a count over all rows and a value
// wider than its column; one with a side header under a two-level header.
void TwoDocuments(DocRun& run) {
  run.Doc(5, "Узлы района");
  run.Param("Район", "Центральный");
  run.Col({"Тип", 5, 2, 77, 1});
  run.Col({"Узел", 6, 3, 77, 2, "5.0"});
  run.Col({"Высота", 8, 3, 1, 2, ".2"});
  run.Col({"Примечание", 10, 1});
  run.Row({"3", "11", "101.5", "а"});
  run.Row({"3", "12", "99.25", "очень длинное примечание"});
  run.Row({"5", "13", "100", "б"});
  run.Row({"5", "14", "", "в"});
  run.Total({"Итого", 1, 1, 0, 1});
  run.Total({"Узлов", 7, 1, 0, 0});
  run.Doc(6, "Боковик");
  run.Col({"Район", 8, 1});
  run.Col({"Узлов", 6, 3, 1, 2, "3.0"});
  run.Col({"Длина", 8, 3, 1, 2, ".1"});
  run.Head(1, 1, 2, "Сеть");
  run.Head(2, 1, 1, "шт.");
  run.Head(2, 2, 1, "м");
  run.Side(1, 1, 2, "Центр");
  run.Row({"3", "12.5"}, 2);
  run.Row({"4", "7.25"}, 2);
}

class TextTablesTest : public TempFolderTest {
 protected:
  void SetUp() override {
    EnsureUiApp();
    WriteTextFile("mnevo.ini", "[GLOBAL]\nSHOWHTML=8\n" + view);
  }
  int Run(DocRun& run) {
    return ViewDoc(1, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(),
                   &run.lines);
  }
  std::string view;
  OutsidePrograms programs{m_folder.Path()};
  MessageBoxAnswerer boxes{IDOK};
};

}  // namespace

TEST_F(TextTablesTest, TablesListAndTheTableViewer) {
  DocRun run;
  TwoDocuments(run);
  ASSERT_EQ(Run(run), 1);
  ExpectGoldenTable(m_folder.File("Docum5.rpt"), "Docum5.txt");
  ExpectGoldenTable(m_folder.File("Docum6.rpt"), "Docum6.txt");
  // The list names each table with its title in the OEM code page and its lines above the rows.
  EXPECT_EQ(ReadTextFile("Docums.out"),
            ulm::ToCodePage("Docum5.rpt/Узлы района/7/0\nDocum6.rpt/Боковик/11/0\n", 866));
  EXPECT_EQ(programs.WaitStarted(1), "Skavonel.exe @Docums.out | " + m_folder.Path() + "\n");
  EXPECT_EQ(boxes.Count(), 0u);
}

// Another program of the settings gets the first table only, its name in capitals.
TEST_F(TextTablesTest, AViewerOfTheSettingsGetsTheFirstTable) {
  WriteTextFile("mnevo.ini", "[GLOBAL]\nSHOWHTML=8\nVIEW=myview\n");
  DocRun run;
  TwoDocuments(run);
  ASSERT_EQ(Run(run), 1);
  EXPECT_EQ(programs.WaitStarted(1), "MYVIEW Docum5.rpt | " + m_folder.Path() + "\n");
  // A viewer that is not there: the message with its command, and the tables all the same.
  WriteTextFile("mnevo.ini", "[GLOBAL]\nSHOWHTML=8\nVIEW=nowhere\n");
  ASSERT_EQ(Run(run), 1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Ошибка при запуске:\n  команда = NOWHERE Docum5.rpt\n  error = 2");
  EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
  boxes.Clear();
}

// A total over rows 3 to 5 takes those rows only, not the rows before them.
TEST_F(TextTablesTest, ARangeTotalTakesOnlyItsOwnRows) {
  DocRun run;
  run.Doc(7, "Участки");
  run.Col({"Участок", 8, 1});
  run.Col({"Длина", 8, 3, 1, 2});
  for (int i = 1; i <= 6; ++i) run.Row({"У" + std::to_string(i), std::to_string(10 * i)});
  run.Total({"Участки 3-5", 1, 3, 5});
  ASSERT_EQ(Run(run), 1);
  const std::string table = ReadTextFile("Docum7.rpt");
  EXPECT_NE(table.find("120"), std::string::npos);
  EXPECT_EQ(table.find("150"), std::string::npos);
}

// A list file the disk cannot take whole: no exception leaves the call, the list cut short is
// removed and no viewer starts.
TEST_F(TextTablesTest, AListCutShortIsAFailureAndIsRemoved) {
  DocRun run;
  // Small tables, each within the limit, whose list lines together are not.
  for (int n = 1; n <= 8; ++n) {
    run.Doc(n, "T");
    run.Col({"A", 1, 1});
    run.Row({"1"});
  }
  int result = 1;
  {
    FileSizeLimit limit(60);
    EXPECT_NO_THROW(result = Run(run));
  }
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(FileExists(m_folder.File("Docums.out")));
  EXPECT_EQ(programs.Started(), "");
}

// A list file that cannot be written: nothing is shown and the call says so.
TEST_F(TextTablesTest, AListThatCannotBeWrittenStartsNoViewer) {
  std::filesystem::create_directory(m_folder.File("Docums.out"));
  DocRun run;
  TwoDocuments(run);
  EXPECT_EQ(Run(run), 0);
  EXPECT_EQ(programs.Started(), "");
  std::filesystem::remove(m_folder.File("Docums.out"));
  std::filesystem::create_directory(m_folder.File("Docum6.rpt"));
  EXPECT_EQ(Run(run), 0);
  EXPECT_TRUE(FileExists(m_folder.File("Docum5.rpt")));
  EXPECT_EQ(programs.Started(), "");
}
