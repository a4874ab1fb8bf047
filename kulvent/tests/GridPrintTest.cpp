// Printing the grid to a PDF file: pages counted by pdfinfo, headings and footers read by pdftotext.
#include <gtest/gtest.h>

#include <string>

#include "kulvent/GridCtrl.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "ui/DocView.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace ulm::ui {
// The setting outlasts the call: a test points it at its own PDF before Print(), and TearDown
// replaces it so that the next test does not inherit a path in a deleted folder.
void SetPrinterSetup(int paper, int orientation, const char* outputFile);
}

namespace {

class GridPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    // The title is also test data: it is looked for in the text of printed page 2, so change both
    // together.
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Паспорт камеры", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                               nullptr, nullptr));
  }
  void TearDown() override {
    owner.DestroyWindow();
    ulm::ui::SetPrinterSetup(9, 1, "");
  }
  // The page rows height a printer page gives this grid.
  static int PageRows(CGridCtrl& g, const std::string& pdf) {
    // Runs a print job with no pages, because the rows height comes from OnBeginPrinting measuring
    // the printer DC. It is read after OnEndPrinting, so the grid has to keep it beyond the job.
    CDC dc;
    EXPECT_TRUE(dc.CreateDC(nullptr, nullptr, pdf.c_str(), nullptr));
    CPrintInfo info;
    g.OnBeginPrinting(&dc, &info);
    g.OnEndPrinting(&dc, &info);
    return g.GetPageRowsHeight();
  }
  CWnd owner;
};

}  // namespace

TEST_F(GridPrint, RowsSplitOverPagesWithHeadingsAndPageNumbers) {
  TempFolder tmp;
  CGridCtrl g(12, 3, 1, 1);
  ASSERT_TRUE(g.Create(CRect(0, 0, 400, 300), &owner, 6099));
  g.SetItemText(0, 1, "Diameter");
  g.SetItemText(0, 2, "Length");
  for (int r = 1; r < 12; ++r) {
    g.SetItemText(r, 0, CString(("row" + std::to_string(r)).c_str()));
    g.SetItemText(r, 1, CString(std::to_string(100 + r).c_str()));
  }
  for (int c = 0; c < 3; ++c) g.SetColumnWidth(c, 120);
  // Rows a fifth of the page rows height: five rows a page, eleven rows on three pages.
  const int page = PageRows(g, tmp.File("probe.pdf"));
  // Guards the division below: with more than 10 units a fifth is at least 2, never a row of zero
  // height.
  ASSERT_GT(page, 10);
  // Rounding down lets five rows fit: a page of 1003 gives rows of 200, five take 1000 and a sixth
  // would need 1200. Row 0 keeps the height it had when the page was measured.
  for (int r = 1; r < 12; ++r) g.SetRowHeight(r, page / 5);
  CPrintInfo info;
  CDC dc;
  ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, tmp.File("probe.pdf").c_str(), nullptr));
  g.OnBeginPrinting(&dc, &info);
  // Eleven rows at five a page make 5 + 5 + 1.
  EXPECT_EQ(info.GetMaxPage(), 3u);
  g.OnEndPrinting(&dc, &info);

  const std::string pdf = tmp.File("grid.pdf");
  ulm::ui::SetPrinterSetup(9, 1, pdf.c_str());
  g.Print();
  ProgramResult pi = RunProgram("pdfinfo", {pdf});
  ASSERT_EQ(pi.exitCode, 0) << pi.output;
  EXPECT_NE(pi.output.find("Pages:           3"), std::string::npos) << pi.output;
  // Equal -f and -l values restrict the text to page 2, and "-" sends it to standard output, where
  // RunProgram collects it.
  ProgramResult pt = RunProgram("pdftotext", {"-f", "2", "-l", "2", "-layout", pdf, "-"});
  ASSERT_EQ(pt.exitCode, 0) << pt.output;
  EXPECT_NE(pt.output.find("Page 2 of 3"), std::string::npos) << pt.output;
  EXPECT_NE(pt.output.find("Паспорт камеры"), std::string::npos) << pt.output;
  EXPECT_NE(pt.output.find("Diameter"), std::string::npos) << pt.output;  // headings on every page
  EXPECT_NE(pt.output.find("row6"), std::string::npos) << pt.output;
  // Page 2 holds rows 6 to 10, so its neighbours row5 and row11 must both be absent. row1 would
  // not do for such a check, as it is also found inside row10.
  EXPECT_EQ(pt.output.find("row5"), std::string::npos) << pt.output;
  EXPECT_EQ(pt.output.find("row11"), std::string::npos) << pt.output;
  ProgramResult p3 = RunProgram("pdftotext", {"-f", "3", "-l", "3", pdf, "-"});
  EXPECT_NE(p3.output.find("row11"), std::string::npos) << p3.output;
  EXPECT_NE(p3.output.find("Page 3 of 3"), std::string::npos) << p3.output;
}

TEST_F(GridPrint, ARowTallerThanAPageIsPrintedOnItsOwnPage) {
  TempFolder tmp;
  CGridCtrl g(3, 2, 1, 0);
  ASSERT_TRUE(g.Create(CRect(0, 0, 400, 300), &owner, 6099));
  g.SetItemText(0, 0, "Heading");
  g.SetItemText(1, 0, "tall");
  g.SetItemText(2, 0, "after");
  for (int c = 0; c < 2; ++c) g.SetColumnWidth(c, 120);
  const int page = PageRows(g, tmp.File("probe.pdf"));
  ASSERT_GT(page, 10);
  // Multiplied before dividing: 3 / 2 alone is 1 in integers, which would make the row exactly one
  // page high instead of one and a half.
  g.SetRowHeight(1, page * 3 / 2);
  g.SetRowHeight(2, page / 5);
  const std::string pdf = tmp.File("tall.pdf");
  ulm::ui::SetPrinterSetup(9, 1, pdf.c_str());
  g.Print();
  ProgramResult pi = RunProgram("pdfinfo", {pdf});
  ASSERT_EQ(pi.exitCode, 0) << pi.output;
  // The tall row takes page 1 and the short one page 2; a tall row continued on a further page
  // would make three.
  EXPECT_NE(pi.output.find("Pages:           2"), std::string::npos) << pi.output;
  ProgramResult p1 = RunProgram("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
  EXPECT_NE(p1.output.find("tall"), std::string::npos) << p1.output;
  EXPECT_NE(p1.output.find("Page 1 of 2"), std::string::npos) << p1.output;
  ProgramResult p2 = RunProgram("pdftotext", {"-f", "2", "-l", "2", pdf, "-"});
  EXPECT_NE(p2.output.find("after"), std::string::npos) << p2.output;
}

TEST_F(GridPrint, AGridWithoutRowsCountsNoPages) {
  TempFolder tmp;
  CGridCtrl g(1, 3, 1, 1);
  ASSERT_TRUE(g.Create(CRect(0, 0, 400, 300), &owner, 6099));
  CDC dc;
  ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, tmp.File("none.pdf").c_str(), nullptr));
  CPrintInfo info;
  // A marker value: finding 77 afterwards shows that OnBeginPrinting left the maximum alone for a
  // grid with only its heading row, rather than setting 0 or 1.
  info.SetMaxPage(77);
  g.OnBeginPrinting(&dc, &info);
  EXPECT_EQ(info.GetMaxPage(), 77u);
}
