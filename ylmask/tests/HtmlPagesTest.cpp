// The HTML pages of a documents run, compared with golden pages for a table of cases (the date line
// left out), checked clean by xmllint, and the keys they leave in mnevo.ini read back by Python.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "DocRecords.h"
#include "system/CodePage.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiTestApp.h"
#include "ylmask/Ylmask.h"

using namespace ulm::testing;
using namespace ylmtest;

namespace {

const std::string kHtmlGolden = std::string(ULM_SOURCE_DIR) + "/ylmask/tests/golden/";

// The page of a document as text, its code page undone and its date line made constant.
std::string PageText(const std::string& file, UINT codePage) {
  std::string text = ulm::FromCodePage(ReadTextFile(file), codePage);
  return std::regex_replace(text, std::regex(R"(\d\d\.\d\d\.\d\d \d\d:\d\d)"), "DD.MM.YY HH:MM");
}

// Compares the page with its golden page (written anew with ULM_UPDATE_GOLDEN=1).
void ExpectHtmlGolden(const std::string& file, const std::string& golden, UINT codePage = 1251) {
  std::string text = PageText(file, codePage);
  if (getenv("ULM_UPDATE_GOLDEN")) WriteTextFile(kHtmlGolden + golden, text);
  EXPECT_EQ(text, ReadTextFile(kHtmlGolden + golden)) << golden;
}

void ExpectXmllintClean(const std::string& file) {
  ProgramResult r = RunProgram("xmllint", {"--html", "--noout", file});
  EXPECT_EQ(r.exitCode, 0) << file;
  EXPECT_EQ(r.output, "") << file;
}

class HtmlPagesTest : public TempFolderTest {
 protected:
  void SetUp() override { EnsureUiApp(); }
  // Writes the run's pages as ViewDocNoView does, with the settings given.
  void Write(DocRun& run, const std::vector<std::pair<std::string, std::string>>& global = {}, int mode = 1) {
    std::string ini = "[GLOBAL]\nSHOWHTML=1\n";
    for (auto& [k, v] : global) ini += k + "=" + v + "\n";
    ini += extra;
    WriteTextFile("mnevo.ini", ini);
    files.RemoveAll();
    ASSERT_EQ(ViewDocNoView(mode, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data,
                            run.T(), &run.lines, &files),
              1);
  }
  std::string Page(int docNum) { return m_folder.File("Doc/DD" + std::to_string(docNum) + "/Doc.Htm"); }
  CStringArray files;
  std::string extra;
  MessageBoxAnswerer boxes{IDOK};
};

// A document of three plain rows: parameters and a text line, a number column with two decimals
// and the decimal comma, lines above the rows, and texts that look like markup.
void PlainDocument(DocRun& run) {
  run.Doc(101, "Узлы <b>&\" района");
  run.Param("Район", "Центральный <i>");
  run.Param("Дата", "01.02.2024");
  run.Line("Строка заголовка & примечание");
  run.Col({"Номер", 6, 3, 77, 2, "10.0"});
  run.Col({"Наименование узла", 20, 1});
  run.Col({"Высота", 8, 3, 1, 2, ".2"});
  run.Row({"1", "Котельная <№1>", "12.5"});
  run.Row({"2", "ТК-2 & ТК-3", "7"});
  run.Row({"3", "", "0.125"});
}

}  // namespace

TEST_F(HtmlPagesTest, GoldenPagesForATableOfCases) {
  struct Case {
    const char* golden;
    std::function<void(DocRun&)> build;
    std::vector<std::pair<std::string, std::string>> settings;
  };
  const Case cases[] = {
      {"plain.htm", PlainDocument, {{"Decimal_Point", "1"}, {"DrawLineTab", "1"}}},
      // Without totals the hidden column stays: the header leaves it out, the rows write it.
      {"hidden-without-totals.htm",
       [](DocRun& run) {
         run.Doc(102, "Скрытый столбец");
         run.Col({"Узел", 6, 1});
         run.Col({"Тип", 4, 2});
         run.Col({"Скрыт", 4, 3, 1, 2, "", 1});
         run.Row({"1", "3", "10"});
         run.Row({"2", "4", "20"});
       },
       {}},
      // Group totals over a visible key column: a group of one row gets a separator row; a count
      // over a range of one row shows 1; a total of kind 0 takes each column's own kind, and a
      // column of kind 77 stays empty; a running column adds up down the rows.
      {"group-totals.htm",
       [](DocRun& run) {
         run.Doc(103, "Группы", 12);
         run.Col({"Тип", 5, 1, 77, 1});
         run.Col({"Узел", 6, 3, 77, 2, "10.0"});
         run.Col({"Высота", 8, 3, 1, 2, ".1"});
         run.Col({"Нарастающим", 8, 3, 3, 2, ".1", 0, 1});
         run.Col({"Примечание", 10, 1, 77, 1});
         run.Row({"2", "11", "1.5", "1.5", "а"});
         run.Row({"2", "12", "2.5", "2.5", "б"});
         run.Row({"5", "13", "4.0", "4.0", "в"});
         run.Row({"7", "14", "1.0", "1.0", "г"});
         run.Row({"7", "15", "3.0", "3.0", "д"});
         run.Total({"Узлов", 7, 1, 1, 0});
         run.Total({"По типу", 1, 1, 5, 1});
         run.Total({"Всего", 0, 1, 5, 0});
       },
       {}},
      // A side header of two columns under a two-level header, side totals per group and a hidden
      // key column after the shown ones, summed in a line under the table.
      {"side-totals.htm",
       [](DocRun& run) {
         run.Doc(104, "Боковик");
         run.Col({"Район", 10, 1});
         run.Col({"Улица", 10, 1});
         run.Col({"Узлов", 6, 3, 1, 2, "10.0"});
         run.Col({"Длина", 8, 3, 1, 2, ".2"});
         run.Col({"Скрыт", 5, 3, 1, 2, ".1", 1});
         run.Head(1, 1, 2, "Сеть");
         run.Head(2, 1, 1, "шт.");
         run.Head(2, 2, 1, "м");
         run.Side(1, 1, 3, "Центр");
         run.Side(1, 2, 2, "Ленина");
         run.Side(3, 2, 1, "Мира");
         run.Side(4, 1, 1, "Север");
         run.Side(4, 2, 1, "Лесная");
         run.Row({"3", "12.50", "1.5"}, 3);
         run.Row({"1", "7.25", "2.5"}, 3);
         run.Row({"2", "4.00", "3.0"}, 3);
         run.Row({"5", "10.10", "4.0"}, 3);
         run.Total({"Итого по району", 1, 1, 0, -1, 2});
         run.Total({"Скрыто", 0, 1, 0, 5, 0, 0, ".1"});
       },
       {}},
      // More than 20 counted lines: the first row tag after them breaks the printed page.
      {"page-breaks.htm",
       [](DocRun& run) {
         run.Doc(105, "Страницы");
         run.Col({"№", 5, 3, 0, 2, "10.0"});
         run.Col({"Узел", 10, 1});
         for (int i = 1; i <= 45; ++i) run.Row({std::to_string(i), "Узел " + std::to_string(i)});
       },
       {{"MaxLinePage", "20"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    DocRun run;
    c.build(run);
    Write(run, c.settings);
    ASSERT_EQ(files.GetSize(), 1);
    ExpectHtmlGolden(Page(run.docs[0].docNum), c.golden);
    ExpectXmllintClean(Page(run.docs[0].docNum));
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(HtmlPagesTest, PagesAreInTheCodePageTheyNameAndShowWhatItLacks) {
  DocRun run;
  run.Doc(7, "Šiaulių tinklai № 7");
  run.Col({"Mazgas", 10, 1});
  run.Col({"Узел", 10, 1});
  run.Row({"Ąžuolynas", "Дом №5"});
  extra = "[MARNSHORT]\nLang=lit\n";
  Write(run);
  std::string bytes = ReadTextFile(Page(7));
  EXPECT_NE(bytes.find("charset=windows-1257"), std::string::npos);
  // Lithuanian letters are bytes of 1257; Cyrillic and "№" are references.
  EXPECT_NE(bytes.find("\xD0iauli\xF8 tinklai &#8470; 7"), std::string::npos);
  EXPECT_NE(bytes.find("\xC0\xFEuolynas"), std::string::npos);
  EXPECT_NE(bytes.find("&#1044;&#1086;&#1084; &#8470;5"), std::string::npos);
  ExpectXmllintClean(Page(7));
  // The language is compared as written: "LIT" is not Lithuanian.
  extra = "[MARNSHORT]\nLang=LIT\n";
  DocRun second;
  second.Doc(8, "Дом");
  second.Col({"Узел", 10, 1});
  second.Row({"Дом"});
  Write(second);
  bytes = ReadTextFile(Page(8));
  EXPECT_NE(bytes.find("charset=windows-1251"), std::string::npos);
  EXPECT_NE(bytes.find("<title>\xC4\xEE\xEC</title>"), std::string::npos);
  EXPECT_EQ(ReadTextFile(m_folder.File("Doc/DD8/Caption.txt")), "\xC4\xEE\xEC\n");
}

// The keys of mnevo.ini read back by Python's configparser: mode 0 writes PREVHTML alone; a run
// of two documents registers both pages.
TEST_F(HtmlPagesTest, PagesAreRegisteredForPythonsConfigparser) {
  const std::string read =
      "import configparser, sys\n"
      "c = configparser.ConfigParser(strict=False)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1], encoding='utf-8')\n"
      "for s in c.sections():\n"
      "    for k, v in c.items(s):\n"
      "        print(f'{s}/{k}={v}')\n";
  WriteTextFile("read.py", read);
  DocRun run;
  PlainDocument(run);
  run.Doc(202, "Второй");
  run.Col({"Узел", 6, 1});
  run.Row({"1"});
  Write(run, {}, 0);
  EXPECT_EQ(files.GetSize(), 0);
  EXPECT_FALSE(std::filesystem::exists(m_folder.File("Doc")));
  ProgramResult r = RunProgram("python3", {"read.py", m_folder.File("mnevo.ini")});
  EXPECT_EQ(r.output, "GLOBAL/SHOWHTML=1\nGLOBAL/PREVHTML=0\n");

  Write(run, {}, 2);
  ASSERT_EQ(files.GetSize(), 2);
  EXPECT_EQ(files[0], CString("DOC\\DD101\\doc.htm"));
  EXPECT_EQ(files[1], CString("DOC\\DD202\\doc.htm"));
  r = RunProgram("python3", {"read.py", m_folder.File("mnevo.ini")});
  EXPECT_EQ(r.output,
            "GLOBAL/SHOWHTML=1\nGLOBAL/PREVHTML=2\nGLOBAL/NUMBERHTML=2\nHTML/FILEHTML0=DD101\n"
            "HTML/FILEHTML1=DD202\n");
  EXPECT_EQ(ReadTextFile(m_folder.File("Doc/DD202/Caption.txt")), "\xC2\xF2\xEE\xF0\xEE\xE9\n");
}

// A page folder keeps only what the last writing put there.
TEST_F(HtmlPagesTest, APageFolderIsEmptiedBeforeItsPageIsWritten) {
  DocRun run;
  PlainDocument(run);
  std::filesystem::create_directories(m_folder.File("Doc/DD101/kept"));
  WriteTextFile(m_folder.File("Doc/DD101/old.htm"), "old");
  Write(run);
  EXPECT_FALSE(std::filesystem::exists(m_folder.File("Doc/DD101/old.htm")));
  EXPECT_TRUE(std::filesystem::is_directory(m_folder.File("Doc/DD101/kept")));
  EXPECT_TRUE(std::filesystem::exists(Page(101)));
}

// Too few data cells for the document: the message, and a page that stops after its header.
// A total over rows 3 to 5 takes those rows only, not the rows before them.
TEST_F(HtmlPagesTest, ARangeTotalTakesOnlyItsOwnRows) {
  DocRun run;
  run.Doc(7, "Участки");
  run.Col({"Участок", 8, 1});
  run.Col({"Длина", 8, 3, 1, 2});
  for (int i = 1; i <= 6; ++i) run.Row({"У" + std::to_string(i), std::to_string(10 * i)});
  run.Total({"Участки 3-5", 1, 3, 5});
  Write(run);
  const std::string page = PageText(Page(7), 1251);
  EXPECT_NE(page.find(">120</FONT>"), std::string::npos);
  EXPECT_EQ(page.find(">150</FONT>"), std::string::npos);
}

TEST_F(HtmlPagesTest, TooFewCellsAreReportedAndThePageStops) {
  DocRun run;
  run.Doc(9, "Неполный");
  run.Col({"Узел", 6, 1});
  run.Col({"Тип", 6, 1});
  run.Row({"1", "2"});
  run.docs[0].dataRowCount = 2;
  Write(run);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("Неверное описание документа!"), std::string::npos);
  EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONSTOP));
  std::string page = ReadTextFile(Page(9));
  EXPECT_NE(page.find("</TFOOT>"), std::string::npos);
  EXPECT_EQ(page.find("</html>"), std::string::npos);
  boxes.Clear();
}

// A page that cannot be written is said so, neither registered nor handed back, and the call
// fails; the other documents of the run are written and registered as usual.
TEST_F(HtmlPagesTest, APageThatCannotBeWrittenIsNotRegisteredAndFailsTheCall) {
  DocRun run;
  PlainDocument(run);
  run.Doc(202, "Второй");
  run.Col({"Узел", 6, 1});
  run.Row({"1"});
  std::filesystem::create_directories(m_folder.File("Doc"));
  WriteTextFile(m_folder.File("Doc/DD101"), "a file where the page folder goes");
  WriteTextFile("mnevo.ini", "[GLOBAL]\nSHOWHTML=1\n");
  EXPECT_EQ(ViewDocNoView(1, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(),
                          &run.lines, &files),
            0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("Не удалось записать страницу документа"), std::string::npos);
  ASSERT_EQ(files.GetSize(), 2);
  EXPECT_TRUE(files[0].IsEmpty());
  EXPECT_EQ(files[1], CString("DOC\\DD202\\doc.htm"));
  const std::string ini = ReadTextFile(m_folder.File("mnevo.ini"));
  EXPECT_EQ(ini.find("FILEHTML0"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FILEHTML1=DD202"), std::string::npos) << ini;
  EXPECT_TRUE(std::filesystem::exists(Page(202)));
  boxes.Clear();
}
