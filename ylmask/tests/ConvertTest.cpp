// Conversions of column tables: the HTML page of Convert_A and of a list control, the text table of
// Convert_D, compared with golden pages; and the decimal comma.
#include <gtest/gtest.h>

#include <filesystem>

#include "DocRecords.h"

#include "system/CodePage.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiTestApp.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/DocView.h"
#include "ylmask/DocWriters.h"
#include "ylmask/Ylmask.h"

using namespace ulm::testing;

namespace {

const std::string kGolden = std::string(ULM_SOURCE_DIR) + "/ylmask/tests/golden/";

void ExpectGolden(const std::string& text, const std::string& golden) {
  if (getenv("ULM_UPDATE_GOLDEN")) WriteTextFile(kGolden + golden, text);
  EXPECT_EQ(text, ReadTextFile(kGolden + golden)) << golden;
}

CColTInfo Info(const char* title, int width, BYTE align = 0) {
  CColTInfo c;
  c.title = title;
  c.width = width;
  c.align = align;
  return c;
}

// A regime table as the pump-station analysis gives it: two header rows (a group heading over two
// columns), three columns of two rows, lines above and below.
struct RegimeTable {
  CStringArray head, tail;
  CColTInfoArray headers[2];
  CStringArray columns[3];
  RegimeTable() {
    head.Add("Насосная станция <№1>");
    tail.Add("Расчёт & проверка");
    for (const char* t : {"Насос", "Насос", "Режим"}) headers[0].Add(Info(t, 8));
    headers[1].Add(Info("Марка", 10, 0));
    headers[1].Add(Info("Напор", 8, 3));
    headers[1].Add(Info("Работа", 8, 2));
    columns[0].Add("Д320-50");
    columns[0].Add("К90/35");
    columns[1].Add("50.5");
    columns[1].Add("35");
    columns[2].Add("да");
    columns[2].Add("нет");
  }
};

class ConvertTest : public TempFolderTest {
 protected:
  void SetUp() override { EnsureUiApp(); }
};

}  // namespace

TEST_F(ConvertTest, HtmlTablesOfColumns) {
  RegimeTable t;
  ASSERT_EQ(Convert_A("TableA.htm", 0, "Режимы <насосов>", t.head, t.headers, 2, t.columns, t.tail), 0);
  std::string page = ulm::FromCodePage(ReadTextFile("TableA.htm"), 1251);
  ExpectGolden(page, "convert-a.htm");
  ProgramResult lint = RunProgram("xmllint", {"--html", "--noout", m_folder.File("TableA.htm")});
  EXPECT_EQ(lint.output, "");
  // Another code page is named and written; a table without rows keeps only its lines.
  CStringArray empty[3];
  ASSERT_EQ(Convert_A("Baltic.htm", 1257, "Ąžuolas", t.head, t.headers, 2, empty, t.tail), 0);
  std::string baltic = ReadTextFile("Baltic.htm");
  EXPECT_NE(baltic.find("charset=windows-1257"), std::string::npos);
  EXPECT_NE(baltic.find("<TITLE>\xC0\xFEuolas</TITLE>"), std::string::npos);
  EXPECT_EQ(baltic.find("<Table border="), std::string::npos);
  // Cyrillic is not in 1257: the tail line shows it by references.
  EXPECT_NE(baltic.find("&#1056;&#1072;&#1089;&#1095;&#1105;&#1090; &amp; "), std::string::npos);
  // A file that cannot be created is reported.
  EXPECT_EQ(
      Convert_A(m_folder.File("no/such/folder.htm").c_str(), 0, "x", t.head, t.headers, 2, t.columns, t.tail),
      13);
}

TEST_F(ConvertTest, ListControlsAsPages) {
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "List", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 280, 150), frame, 100));
  list.InsertColumn(0, "Узел");
  list.InsertColumn(1, "Давление");
  list.InsertItem(0, "ТК-1");
  list.SetItemText(0, 1, "6.5");
  list.InsertItem(1, "ТК-2");
  list.SetItemText(1, 1, "6.1");
  ListCtrl2HTML("List.htm", &list, "Давления", 0);
  std::string page = ulm::FromCodePage(ReadTextFile("List.htm"), 1251);
  ExpectGolden(page, "list.htm");
  frame->DestroyWindow();
}

TEST_F(ConvertTest, TextTablesOfColumns) {
  RegimeTable t;
  ASSERT_EQ(Convert_D("TableD.txt", "Режимы насосов", t.head, t.headers, 2, t.columns, t.tail), 0);
  ProgramResult r = RunProgram("iconv", {"-f", "CP866", "-t", "UTF-8", m_folder.File("TableD.txt")});
  ASSERT_EQ(r.exitCode, 0);
  ExpectGolden(r.output, "convert-d.txt");
  EXPECT_EQ(
      Convert_D(m_folder.File("no/such/folder.txt").c_str(), "x", t.head, t.headers, 2, t.columns, t.tail),
      13);
}

TEST(Point2CommaTest, OnlyTheFirstPointAndOnlyInModeOne) {
  struct Case {
    const char* in;
    int mode;
    const char* out;
  } cases[] = {{"1.5.2", 1, "1,5.2"}, {"1.5.2", 0, "1.5.2"}, {"12.50", 1, "12,50"},
               {"125", 1, "125"},     {"", 1, ""},           {"1.5", 2, "1.5"}};
  for (const Case& c : cases) {
    CString s = c.in;
    Point2Comma(s, c.mode);
    EXPECT_EQ(s, CString(c.out)) << c.in << " " << c.mode;
  }
}

// The library starts with its language library and says so; without it the system's message and a
// start that failed.
TEST(YlmaskStartTest, TheLanguageLibraryOfTheSettingsOrTheMessage) {
  TempFolder folder;
  const std::string program = std::string(ULM_BIN_DIR) + "/../tests/ylmask_loadcheck";
  ProgramResult r = RunProgram(program, {}, folder.Path());
  EXPECT_EQ(r.output, "loaded 1\n");
  WriteTextFile(folder.File("mnevo.ini"), "[MarnShort]\nLang=zzz\n");
  r = RunProgram(program, {}, folder.Path());
  EXPECT_NE(r.output.find("Resource dll 'Ylmask.zzz' was not found."), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("loaded 0\n"), std::string::npos) << r.output;
}

// A file that the disk cannot take whole (here a file-size limit) is reported not written and
// not left behind cut short, never thrown past the caller.
TEST_F(ConvertTest, AFileCutShortIsAFailureAndIsRemoved) {
  const std::string file = m_folder.File("cut.txt");
  bool written = true;
  {
    ylmtest::FileSizeLimit limit(10);
    EXPECT_NO_THROW(written = ylmask::WriteFileBytes(file.c_str(), std::string(100, 'x')));
  }
  EXPECT_FALSE(written);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(ylmask::WriteFileBytes(file.c_str(), std::string(100, 'x')));
}
