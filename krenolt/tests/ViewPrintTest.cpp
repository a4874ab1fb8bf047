// Printing of map windows over a copy of the demo town: the page grid of the print kinds against
// the paper and the page set-up, the pages of the PDF file the printer writes (pdfinfo, pdftotext),
// the page rectangles, the page grid on the screen and the preview's page navigation.
#include <cmath>
#include <cstdlib>
#include <string>

#include "ViewFixture.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MapPrint.h"
#include "krenolt/Settings.h"
#include "semvolt/PageSet.h"
#include "testing/RunProgram.h"
#include "tolvar/ProfileFunc.h"
#include "testing/TempFolder.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "ui/DocView.h"
#include "../res/doc.h"

namespace {

using ulm::testing::PumpPending;
using ulm::testing::RunProgram;

std::string Pdf(const std::string& tool, const std::string& pdf, std::vector<std::string> extra = {}) {
  extra.push_back(pdf);
  if (tool == "pdftotext") extra.push_back("-");
  return RunProgram(tool, extra).output;
}

int PdfPages(const std::string& pdf) {
  std::string info = Pdf("pdfinfo", pdf);
  auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

class ViewPrintTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The program's texts (captions, messages) as the program loads them at its start.
    ASSERT_NE(LoadResDll("Krenolt"), nullptr);
    FASQ_INI_PRINT& p = MapPrintSettings();
    m_saved = p;
    for (int i = 0; i < p.m_PageSetCount; ++i) m_sets[i] = p.m_PageSets[i];
    p.AskMasc = 1;
    p.MultiPages = 0;
    p.MultiPagesMargin = 0;
    p.Scale = p.ScaleUp = p.Square = p.SquareUp = p.PageNumber = p.PageNumberUp = p.SquareCenter = 0;
    m_pdf = m_tmp.File("map.pdf");
    setenv("ULM_PRINT_FILE", m_pdf.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ULM_PRINT_FILE");
    FASQ_INI_PRINT& p = MapPrintSettings();
    PAGESETM* sets = p.m_PageSets;
    p = m_saved;
    p.m_PageSets = sets;
    for (int i = 0; i < p.m_PageSetCount; ++i) sets[i] = m_sets[i];
    MapWindowTest::TearDown();
  }
  PAGESETM& Set(int kind) { return MapPrintSettings().m_PageSets[kind - 1]; }
  FASQ_INI_PRINT m_saved;
  PAGESETM m_sets[5];
  ulm::testing::TempFolder m_tmp;
  std::string m_pdf;
};

// The number of A4 pages (200 x 287 mm less bottom captions, no margins) a length needs: a page
// more is taken while the covered length does not exceed it.
int PagesFor(double hundredthsMm, double paperTenths) {
  int i = 0;
  for (double covered = 0; covered <= hundredthsMm; covered += paperTenths * 10) ++i;
  return i;
}

TEST_F(ViewPrintTest, BufferOnSeveralPagesGoesToThePdfWithCaptions) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  FASQ_INI_PRINT& p = MapPrintSettings();
  p.MultiPages = 1;
  p.Scale = 1;
  p.PageNumber = 1;
  PAGESETM& ps = Set(PRINT_BUFFER);
  ps.WhatSet = 0;
  ps.PrintWidth = 50000;  // half a metre of paper across the town
  ps.LeftMargin = ps.TopMargin = 100;
  const double w = doc->m_rcExtent.Width(), h = doc->m_rcExtent.Height();
  // Bottom captions: two lines (scale, page) take 5 mm each and 2.5 mm more; margins are dropped.
  const int cols = PagesFor(50000, 2100), rows = PagesFor(int(50000 / (w / h)), 2970 - 125);
  ASSERT_GT(cols * rows, 1);

  v->StartPrintKind(false, PRINT_BUFFER, false);
  EXPECT_EQ(v->m_print.cols, cols);
  EXPECT_EQ(v->m_print.rows, rows);
  EXPECT_EQ(PdfPages(m_pdf), cols * rows);
  std::string info = Pdf("pdfinfo", m_pdf);
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  std::string text = Pdf("pdftotext", m_pdf);
  // The first page as a picture (pdftoppm adds the extension).
  if (const char* out = getenv("ULM_PRINT_PICTURE"))
    RunProgram("pdftoppm", {"-png", "-r", "50", "-f", "1", "-l", "1", "-singlefile", m_pdf, out});
  // Every page shows the scale of the whole print (the area's width on half a metre of paper).
  CString scale;
  scale.Format("1:%.0f", w * 1000 / 500);
  size_t at = 0;
  int found = 0;
  while ((at = text.find(scale.GetString(), at)) != std::string::npos) ++found, ++at;
  EXPECT_EQ(found, cols * rows) << text;
  CString header;
  header.Format("Лист 2x1 из %dx%d (страница 2 из %d)", cols, rows, cols * rows);
  EXPECT_NE(text.find(header.GetString()), std::string::npos) << text;
  // The job is over: nothing of it stays.
  EXPECT_EQ(v->GetPrintKind(), 0);
  EXPECT_FALSE(v->IsInPrint());
  EXPECT_EQ(p.GetPrintDC(), nullptr);
  EXPECT_EQ(p.m_PrintRun, 0);
}

TEST_F(ViewPrintTest, OnePageWithoutMultiPagesAndNoPageCaption) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  FASQ_INI_PRINT& p = MapPrintSettings();
  p.PageNumber = 1;
  p.Square = 1;
  Set(PRINT_BUFFER).PrintWidth = 50000;
  v->StartPrintKind(false, PRINT_BUFFER, false);
  EXPECT_EQ(PdfPages(m_pdf), 1);
  std::string text = Pdf("pdftotext", m_pdf);
  EXPECT_EQ(text.find("Лист"), std::string::npos);
  // The squares of the page's corners, first and last joined.
  EXPECT_NE(text.find(" - "), std::string::npos) << text;
}

TEST_F(ViewPrintTest, SquaresKindPrintsASquarePerPageRowsGoingNorth) {
  // An area two squares wide and one high.
  CKrenoltView* v = CreateMapWindow(m_tmpl, 2, 2, -1, 1.0, 9750, 10500, 39, 40, 42, 42);
  ASSERT_NE(v, nullptr);
  MapPrintSettings().MultiPages = 1;  // never applies to squares
  Set(PRINT_SQUARES).PrintWidth = 15000;
  v->StartPrintKind(false, PRINT_SQUARES, false);
  EXPECT_EQ(PdfPages(m_pdf), 2);

  // The page rectangles of the grid: the first square at the document's origin, then east.
  v->ShowPageLayout(PRINT_SQUARES);
  ASSERT_EQ(v->m_print.grid.size(), 2u);
  const int sx = MapEnv().sizx * 1000, sy = MapEnv().sizy * 1000;
  EXPECT_EQ(v->m_print.grid[0].rect, CRect(39 * sx, 42 * sy, 40 * sx, 43 * sy));
  EXPECT_EQ(v->m_print.grid[1].rect, CRect(40 * sx, 42 * sy, 41 * sx, 43 * sy));
  EXPECT_EQ(v->m_print.grid[1].col, 1);
  {
    CImageDC screen(300, 300);
    EXPECT_TRUE(v->DrawPageLayout(&screen));
    CImageDC paper(300, 300);
    paper.SetIsPrinting(TRUE);
    EXPECT_FALSE(v->DrawPageLayout(&paper));  // never on paper
  }
  // The same index again changes nothing; 0 removes the grid and ends the job state.
  v->OnShowPageLayout(ID_PAGE_LAYOUT_NONE + PRINT_SQUARES);
  EXPECT_EQ(v->m_print.grid.size(), 2u);
  v->OnShowPageLayout(ID_PAGE_LAYOUT_NONE);
  EXPECT_TRUE(v->m_print.grid.empty());
  CImageDC screen(300, 300);
  EXPECT_FALSE(v->DrawPageLayout(&screen));
  EXPECT_EQ(v->GetPrintKind(), 0);
  EXPECT_EQ(MapPrintSettings().GetPrintDC(), nullptr);
}

TEST_F(ViewPrintTest, PageRectanglesRunAlongRowsFromTheNorthEdge) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MapPrintSettings().MultiPages = 1;
  Set(PRINT_BUFFER).PrintWidth = 60000;
  v->ShowPageLayout(PRINT_BUFFER);
  const auto& g = v->m_print.grid;
  ASSERT_GT(v->m_print.cols, 1);
  ASSERT_GT(v->m_print.rows, 1);
  const CRect area = v->m_print.area;
  EXPECT_EQ(g[0].rect.left, area.left);
  EXPECT_EQ(g[0].rect.bottom, area.bottom);  // the first row lies along the upper edge
  EXPECT_EQ(g[1].rect.left, g[0].rect.right);
  EXPECT_EQ(g[1].row, 0);
  const size_t below = size_t(v->m_print.cols);
  EXPECT_EQ(g[below].row, 1);
  EXPECT_EQ(g[below].rect.bottom, g[0].rect.top);
  // The pages cover the area: the last reaches beyond its lower right corner.
  EXPECT_GE(g.back().rect.right, area.right - 1);
  EXPECT_LE(g.back().rect.top, area.top + 1);
  v->ShowPageLayout(0);
}

// The page grid is a measuring job only: removing it (or rebuilding it after the page set-up)
// leaves the view where the user scrolled meanwhile, not where it was when the grid was shown.
TEST_F(ViewPrintTest, RemovingThePageGridKeepsTheViewWhereItIs) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  v->ZoomTo(8.0, -1, -1, FALSE);
  PumpPending();
  v->ScrollToPosition(CPoint(40, 30));
  const CPoint first = v->GetScrollPosition();
  v->ShowPageLayout(PRINT_BUFFER);
  v->ScrollToPosition(CPoint(first.x + 200, first.y + 150));
  const CPoint moved = v->GetScrollPosition();
  ASSERT_NE(moved, first);
  v->OnShowPageLayout(ID_PAGE_LAYOUT_NONE);
  EXPECT_EQ(v->GetScrollPosition(), moved);
}

// With NoPrintSmall on, an object is left out on paper when its printed size (a text by its smaller
// side, another object by its diagonal, at the page set-up's print width) is below the setting.
TEST_F(ViewPrintTest, SmallObjectsAreLeftOutOnPaperByTheirPrintedSize) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  auto sized = [&](bool text) -> CScrObj* {
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      LEVELS* lev = nullptr;
      if (IsVidobjText(o->m_VIDOBJ) != text || (!text && o->m_VIDOBJ != VID_NODE) || o->m_NREG != GetCurBaseNum())
        continue;
      if (o->m_RECT.Width() > 0 && o->m_RECT.Height() > 0 && FindLevels(o->m_CNNUM, o->m_VIDOBJ, o->m_TYPE, lev) &&
          lev && !lev->alterOn)
        return o;
    }
    return nullptr;
  };
  CScrObj* node = sized(false);
  CScrObj* text = sized(true);
  ASSERT_NE(node, nullptr);
  ASSERT_NE(text, nullptr);
  Set(PRINT_BUFFER).PrintWidth = 20000;  // 200 mm
  v->SetPrintKind(PRINT_BUFFER);
  ASSERT_TRUE(v->CalcPrintArea(PRINT_BUFFER));
  const double area = v->m_print.area.Width();
  auto onPaper = [&](const CScrObj* o, bool byShorterSide) {
    const double w = o->m_RECT.Width(), h = o->m_RECT.Height();
    return (byShorterSide ? std::min(w, h) : std::hypot(w, h)) / area * 200;
  };
  v->SetInPrint(true);
  CImageDC paper(10, 10);
  paper.SetIsPrinting(TRUE);
  MapEnv().noPrintSmall = true;
  struct Case {
    CScrObj* o;
    double mm;
  } cases[] = {{node, onPaper(node, false)}, {text, onPaper(text, true)}};
  for (const Case& c : cases) {
    MapEnv().noPrintSmallSize = c.mm * 1.1;
    EXPECT_TRUE(c.o->IsTooSmall(v, &paper)) << int(c.o->m_VIDOBJ);
    MapEnv().noPrintSmallSize = c.mm * 0.9;
    EXPECT_FALSE(c.o->IsTooSmall(v, &paper)) << int(c.o->m_VIDOBJ);
  }
  MapEnv().noPrintSmall = false;
  EXPECT_FALSE(node->IsTooSmall(v, &paper));
  v->SetInPrint(false);
  v->SetPrintKind(0);
}

// A graphic space printed on paper (kind 5) shows only the objects of the space (marked 1), in
// their plain colours, and they keep their marks.
TEST_F(ViewPrintTest, TheGraphicRegionKindPrintsOnlyTheSpacesObjects) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  std::vector<CScrObj*> nodes;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && nodes.size() < 2;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE && o->m_NREG == GetCurBaseNum()) nodes.push_back(o);
  }
  ASSERT_EQ(nodes.size(), 2u);
  // A paint rectangle over both nodes.
  CRect a = nodes[0]->m_RECT, b = nodes[1]->m_RECT, both;
  v->WorldMilliRectToLogical(a);
  v->WorldMilliRectToLogical(b);
  both.UnionRect(&a, &b);
  both.InflateRect(10, 10);
  v->SetPaintRect(both);
  CImageDC paper(10, 10);
  paper.SetIsPrinting(TRUE);
  v->SetInPrint(true);
  ASSERT_TRUE(nodes[0]->Draw(&paper, v, true));  // any kind but 5 prints every object
  nodes[1]->SetMark(1);
  v->SetPrintKind(PRINT_GRAPHREG);
  EXPECT_FALSE(nodes[0]->Draw(&paper, v, true));
  EXPECT_TRUE(nodes[1]->Draw(&paper, v, true));
  EXPECT_EQ(nodes[1]->GetMark(), 1);
  v->SetInPrint(false);
  v->SetPrintKind(0);
  nodes[1]->SetMark(0);
}

TEST_F(ViewPrintTest, EmptyAreaAndFitting) {
  PAGESETM ps;
  struct Case {
    unsigned what;
    int width, height;
    double scale;
    int wantW, wantH;
    double wantScale;
  } cases[] = {
      {0, 20000, 0, 0, 20000, 10000, 100.0},   // width given: 2000 x 1000 map units on 200 mm
      {1, 0, 5000, 0, 10000, 5000, 200.0},     // height given
      {2, 0, 0, 500.0, 4000, 2000, 500.0},     // scale given
  };
  for (const Case& c : cases) {
    ps.WhatSet = c.what;
    ps.PrintWidth = c.width, ps.PrintHeight = c.height, ps.PrintMasc = c.scale;
    FitPageSet(&ps, 2000, 1000, 1.0);
    EXPECT_EQ(ps.PrintWidth, c.wantW) << c.what;
    EXPECT_EQ(ps.PrintHeight, c.wantH) << c.what;
    EXPECT_DOUBLE_EQ(ps.PrintMasc, c.wantScale) << c.what;
  }
  EXPECT_EQ(PrintCommandOfKind(3), unsigned(ID_PRINT_KIND_BUFFER));
  EXPECT_EQ(PrintCommandOfKind(9), unsigned(ID_PRINT_KIND_SCREEN));
}

TEST_F(ViewPrintTest, PreviewPagesAndGoingToAPage) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MapPrintSettings().MultiPages = 1;
  Set(PRINT_BUFFER).PrintWidth = 50000;
  // Outside the preview nothing happens.
  v->GotoPreviewPage(2);
  v->StartPrintKind(true, PRINT_BUFFER, false);
  PumpPending();
  CPreviewView* pv = CPreviewView::GetActive();
  ASSERT_NE(pv, nullptr);
  const int pages = v->m_print.pages;
  ASSERT_GT(pages, 2);
  EXPECT_EQ(pv->GetCurrentPage(), 1u);
  {
    // The first page as the preview shows it.
    ulm::testing::TempFolder folder;
    ASSERT_TRUE(ulm::testing::GrabPng(pv->m_hWnd, folder.File("preview.png")));
    EXPECT_EQ(ulm::testing::ComparePngWithReference(folder.File("preview.png"),
                                                    ULM_SOURCE_DIR "/docs/images/krenolt-print-preview.png"),
              "");
  }
  v->GotoPreviewPage(3);
  EXPECT_EQ(pv->GetCurrentPage(), 3u);
  v->GotoPreviewPage(0);
  v->GotoPreviewPage(pages + 1);
  EXPECT_EQ(pv->GetCurrentPage(), 3u);
  v->OnPreviewLastPage();
  EXPECT_EQ(pv->GetCurrentPage(), UINT(pages));
  v->OnPreviewFirstPage();
  EXPECT_EQ(pv->GetCurrentPage(), 1u);
  pv->Close();
  PumpPending();
  EXPECT_EQ(CPreviewView::GetActive(), nullptr);
  EXPECT_FALSE(v->IsInPrint());
}

// A window that takes the page count the view replies.
class CountReceiver : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAGE_COUNT_REQUEST) {
      cols = int(wParam), rows = int(lParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int cols = -1, rows = -1;
};

TEST_F(ViewPrintTest, ThePageSetUpLearnsThePageCountOfItsKind) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MapPrintSettings().MultiPages = 1;
  CountReceiver page;
  ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  CKrenoltDoc* doc = v->GetDocument();
  PAGESETM ps = Set(PRINT_BUFFER);
  ps.PrintWidth = 50000;
  ps.m_nIndex = PRINT_BUFFER - 1;
  ps.m_nPartnerMessage = WM_PAGE_COUNT_REQUEST;
  ps.m_dMapWidth = doc->m_rcExtent.Width(), ps.m_dMapHeight = doc->m_rcExtent.Height();
  EXPECT_EQ(v->SendMessage(WM_PAGE_COUNT_REQUEST, WPARAM(&page), LPARAM(&ps)), 1);
  const double w = doc->m_rcExtent.Width(), h = doc->m_rcExtent.Height();
  EXPECT_EQ(page.cols, PagesFor(50000, 2100));
  EXPECT_EQ(page.rows, PagesFor(int(50000 / (w / h)), 2970));
  EXPECT_EQ(v->GetPrintKind(), PRINT_BUFFER);  // the kind of the record stays set
  page.DestroyWindow();
}

}  // namespace
