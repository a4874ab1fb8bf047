// The framed table view: the seven pages of a document for a table of cases, several documents
// of a run, and the windows: frames that follow the data, the settings dialog and its defaults,
// saving a page set, and the pages deleted when the library goes.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>

#include "DocRecords.h"
#include "samlocht/Samlocht.h"
#include "samlocht/TabView.h"
#include "system/CodePage.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiColourAnswer.h"
#include "testing/UiFileAnswer.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "ui/CWinApp.h"

using namespace ulm::testing;
using namespace ylmtest;

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The texts of the cells of a page, row by row.
std::vector<std::vector<std::string>> Rows(const std::string& page) {
  std::vector<std::vector<std::string>> rows;
  std::regex tr("<tr[^>]*>([\\s\\S]*?)</tr>"), td("<td[^>]*><font[^>]*>([^<]*)</font></td>");
  for (auto r = std::sregex_iterator(page.begin(), page.end(), tr); r != std::sregex_iterator(); ++r) {
    std::string body = (*r)[1];
    rows.emplace_back();
    for (auto c = std::sregex_iterator(body.begin(), body.end(), td); c != std::sregex_iterator(); ++c)
      rows.back().push_back((*c)[1]);
  }
  return rows;
}

class FramedViewTest : public TempFolderTest {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(SamlochtLoaded());
  }
  // Builds the pages of a run without windows.
  void Build(DocRun& run) {
    CTabViewBuilder b;
    b.SetData(run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T());
    for (int n = 0; n < run.Count(); ++n) {
      b.SelectDocument(n);
      b.WritePages();
    }
  }
  std::string Page(const char* name, int n = 0) {
    char file[64];
    snprintf(file, sizeof file, "_%s%.2d.htm", name, n);
    return ulm::FromCodePage(ReadTextFile(m_folder.File(file)), 1251);
  }
};

}  // namespace

// Without headers the first column stands in the side frames and the others in the data frame.
TEST_F(FramedViewTest, ADocumentWithoutHeaders) {
  DocRun run;
  run.Doc(1, "Узлы");
  run.Col({"Узел", 6, 1});
  run.Col({"Тип", 4, 2});
  run.Col({"Высота", 8, 3, 1, 2});
  run.Row({"ТК-1", "3", "101.5"});
  run.Row({"ТК-2", "5", "99.5"});
  Build(run);
  for (const char* page : {"doc", "par", "lefthead", "bok", "headframe", "mainframe", "print"})
    EXPECT_TRUE(FileExists(m_folder.File(std::string("_") + page + "00.htm"))) << page;
  EXPECT_EQ(Rows(Page("lefthead")), (std::vector<std::vector<std::string>>{{"Узел"}}));
  EXPECT_EQ(Rows(Page("headframe")), (std::vector<std::vector<std::string>>{{"Тип", "Высота"}}));
  EXPECT_EQ(Rows(Page("bok")), (std::vector<std::vector<std::string>>{{"ТК-1"}, {"ТК-2"}}));
  EXPECT_EQ(Rows(Page("mainframe")), (std::vector<std::vector<std::string>>{{"3", "101.5"}, {"5", "99.5"}}));
  EXPECT_EQ(Rows(Page("print")),
            (std::vector<std::vector<std::string>>{
                {"Узел", "Тип", "Высота"}, {"ТК-1", "3", "101.5"}, {"ТК-2", "5", "99.5"}}));
  // The frameset names its five frame pages; the data page moves the others with it.
  std::string doc = Page("doc");
  for (const char* frame : {"src=\"_par00.htm\"", "src=\"_lefthead00.htm\"", "src=\"_headframe00.htm\"",
                            "src=\"_bok00.htm\"", "src=\"_mainframe00.htm\""})
    EXPECT_EQ(Count(doc, frame), 1u) << frame;
  EXPECT_NE(Page("mainframe").find("parent.frames[2].scroll(0,document.body.scrollTop);"), std::string::npos);
}

// A side cell over three rows keyed by a total: one cell of three rows' height and one totals row
// after its third row; a total over all rows after the last; a total per side group by the groups
// of the first side column; totals in their full length, texts that are no number reading as 0,
// and texts that look like markup shown as text.
TEST_F(FramedViewTest, SideGroupsTotalsAndTexts) {
  WriteTextFile("mnevo.ini", "[GLOBAL]\r\nSizeTextLine=0\r\nSizeAgr=9\r\n");
  DocRun run;
  run.Doc(2, "Узлы <b>&\"");
  run.Param("Район", "<i>Центр</i>");
  run.Col({"Район", 8, 1});
  run.Col({"Длина", 10, 3, 1, 2});
  run.Col({"Узлов", 6, 3, 4, 2});
  run.Side(1, 1, 3, "Центр");
  run.Side(4, 1, 1, "Север");
  run.Row({"123456789.5", "7"}, 2);
  run.Row({"2.5", "x"}, 2);
  run.Row({"1", "3"}, 2);
  run.Row({"<u>4</u>", "2"}, 2);
  run.Total({"По району", 0, 1, 0, 1});
  run.Total({"Всего", 1, 1, 0, 0});
  run.Total({"Сумма", 1, 1, 0, -1, 2});
  Build(run);
  std::string bok = Page("bok"), main = Page("mainframe");
  // Size code 0 is 6 points, 9 is 42: the rows' heights follow (6 * 2.8 + 20 = 36).
  EXPECT_NE(bok.find("rowspan=\"3\"><font face=\"Franklin Gothic Medium\" color=\"#000000\" >Центр"),
            std::string::npos);
  EXPECT_NE(bok.find("height=\"108 \""), std::string::npos);
  EXPECT_NE(main.find("font-size: 6pt"), std::string::npos);
  EXPECT_NE(main.find("font-size: 42pt"), std::string::npos);
  // A total per side group goes by the first side column's groups; totals at one row all show.
  EXPECT_EQ(Rows(bok), (std::vector<std::vector<std::string>>{
                           {"Центр"}, {}, {}, {"По району"}, {"Сумма"}, {"Север"}, {"Всего"}}));
  EXPECT_EQ(Rows(main), (std::vector<std::vector<std::string>>{{"123456789.5", "7"},
                                                               {"2.5", "x"},
                                                               {"1", "3"},
                                                               {"123456793.0", "0.0"},
                                                               {"123456793.0", "10.0"},
                                                               {"&lt;u&gt;4&lt;/u&gt;", "2"},
                                                               {"123456793.0", "12.0"}}));
  for (const char* page : {"par", "print"}) {
    std::string text = Page(page);
    EXPECT_NE(text.find("Узлы &lt;b&gt;&amp;&quot;"), std::string::npos) << page;
    EXPECT_NE(text.find(" Район: &lt;i&gt;Центр&lt;/i&gt;"), std::string::npos) << page;
  }
}

// The documents of a run, as many as it has: each takes its entries after those of the ones before.
TEST_F(FramedViewTest, EveryDocumentOfARunHasItsPages) {
  DocRun run;
  for (int n = 0; n < 12; ++n) {
    run.Doc(100 + n, ("Документ " + std::to_string(n)).c_str());
    run.Param("Номер", std::to_string(n).c_str());
    run.Col({"Узел", 6, 1});
    run.Col({"Значение", 8, 3, 1, 2});
    run.Head(1, 1, 1, ("Заголовок " + std::to_string(n)).c_str());
    run.Side(1, 1, 2, ("Группа " + std::to_string(n)).c_str());
    run.Row({std::to_string(n)}, 2);
    run.Row({std::to_string(10 * n)}, 2);
    run.Total({"Итог", 1, 1, 0, 0});
  }
  Build(run);
  for (int n = 0; n < 12; ++n) {
    SCOPED_TRACE(n);
    EXPECT_NE(Page("par", n).find("Документ " + std::to_string(n) + "<"), std::string::npos);
    EXPECT_NE(Page("par", n).find(" Номер: " + std::to_string(n)), std::string::npos);
    EXPECT_EQ(Rows(Page("headframe", n)),
              (std::vector<std::vector<std::string>>{{"Заголовок " + std::to_string(n)}}));
    EXPECT_EQ(Rows(Page("bok", n))[0], std::vector<std::string>{"Группа " + std::to_string(n)});
    char total[32];
    snprintf(total, sizeof total, "%.1f", 11.0 * n);
    EXPECT_EQ(Rows(Page("mainframe", n)), (std::vector<std::vector<std::string>>{
                                              {std::to_string(n)}, {std::to_string(10 * n)}, {total}}));
  }
}

// A document without data columns still writes a cell in each data row.
TEST_F(FramedViewTest, ADocumentWithoutDataColumns) {
  DocRun run;
  run.Doc(3, "Только боковик");
  run.Col({"Узел", 6, 1});
  run.Row({"ТК-1"});
  run.Row({"ТК-2"});
  Build(run);
  EXPECT_EQ(
      Count(Page("mainframe"),
            "<td width=\"1 \" height=\"48 \" style=\"\" align=\"\" valign=\"\" colspan=\"0\" rowspan=\"0\">"),
      2u);
}

// A page that the disk cannot take whole (here a file-size limit) is removed; closing it, or the
// writer going with it open, never throws.
TEST_F(FramedViewTest, APageCutShortIsRemovedAndNeverThrown) {
  const std::string file = m_folder.File("cut.htm");
  {
    FileSizeLimit limit(10);
    {
      CTabHtmlWriter w;
      ASSERT_TRUE(w.Open(file.c_str()));
      w.WriteLine(CString(std::string(100, 'x')));
      EXPECT_NO_THROW(w.Close());
      EXPECT_FALSE(w.IsOpen());
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_NO_THROW({
      CTabHtmlWriter w;
      if (w.Open(file.c_str())) w.WriteLine(CString(std::string(100, 'x')));
    });
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}
