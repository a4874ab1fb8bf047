// Printing a view to a PDF file page by page and paging through its print preview.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/DocView.h"
#include "ui/PrintDialog.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace ulm::ui {
void SetPrinterSetup(int paper, int orientation, const char* outputFile);
}

namespace {

class CSheetDoc : public CDocument {
  DECLARE_DYNCREATE(CSheetDoc)
};
IMPLEMENT_DYNCREATE(CSheetDoc, CDocument)

// Prints two pages; the page number is drawn large, and the view records the calls.
class CSheetView : public CView {
  DECLARE_DYNCREATE(CSheetView)
 public:
  std::vector<std::string> calls;
  UINT m_nPages = 2;
  void OnDraw(CDC* pDC) override { pDC->TextOut(10, 10, CString("screen")); }
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    calls.push_back("prepare");
    pInfo->SetMaxPage(m_nPages);
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC* pDC, CPrintInfo*) override {
    calls.push_back(pDC->IsPrinting() ? "begin(printing)" : "begin");
  }
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
    CView::OnPrepareDC(pDC, pInfo);
    if (pInfo) {
      // Millimetres, y up, origin at the bottom left of the page.
      pDC->SetMapMode(MM_LOMETRIC);
      pDC->SetViewportOrg(0, pDC->GetDeviceCaps(VERTRES));
    }
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    calls.push_back("print " + std::to_string(pInfo->m_nCurPage));
    CBrush b(pInfo->m_nCurPage == 1 ? RGB(200, 0, 0) : RGB(0, 0, 200));
    CBrush* old = pDC->SelectObject(&b);
    pDC->Rectangle(100, 2870, 2000, 1500);  // a box in the upper half of an A4 page
    pDC->SelectObject(old);
    CFont f;
    f.CreateFont(-100, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    CFont* of = pDC->SelectObject(&f);
    CString s;
    s.Format("Page %u", pInfo->m_nCurPage);
    pDC->TextOut(100, 1300, s);
    pDC->SelectObject(of);
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }
};
IMPLEMENT_DYNCREATE(CSheetView, CView)

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ulm::ui::SetPrinterSetup(9, 1, nullptr);  // A4 portrait
    frame = new CFrameWnd;
    doc = new CSheetDoc;
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CSheetView);
    ctx.m_pCurrentDoc = doc;
    ASSERT_TRUE(frame->Create(nullptr, "Sheet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300),
                              nullptr, nullptr, 0, &ctx));
    view = dynamic_cast<CSheetView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(view, nullptr);
    frame->InitialUpdateFrame(doc, TRUE);
  }
  void TearDown() override {
    if (CPreviewView* p = CPreviewView::GetActive()) p->Close();
    doc->OnCloseDocument();
  }
  CFrameWnd* frame = nullptr;
  CSheetDoc* doc = nullptr;
  CSheetView* view = nullptr;
};

int PdfPages(const std::string& pdf, std::string* info = nullptr) {
  ProgramResult r = RunProgram("pdfinfo", {pdf});
  if (info) *info = r.output;
  auto at = r.output.find("Pages:");
  if (r.exitCode != 0 || at == std::string::npos) return -1;
  return std::stoi(r.output.substr(at + 6));
}

TEST_F(PrintTest, TwoPagesGoToAPdfFile) {
  TempFolder tmp;
  CPrintInfo info;
  info.m_bDirect = TRUE;
  info.m_strOutputFile = tmp.File("sheet.pdf").c_str();
  ASSERT_TRUE(view->DoPrint(&info));
  std::string text;
  EXPECT_EQ(PdfPages(tmp.File("sheet.pdf"), &text), 2) << text;
  EXPECT_NE(text.find("595 x 842"), std::string::npos) << text;  // A4 width in points
  std::vector<std::string> want = {"prepare", "begin(printing)", "print 1", "print 2", "end"};
  EXPECT_EQ(view->calls, want);
  // A page range prints only its pages.
  view->calls.clear();
  CPrintInfo one;
  one.m_nFromPage = one.m_nToPage = 2;
  one.m_strOutputFile = tmp.File("page2.pdf").c_str();
  ASSERT_TRUE(view->DoPrint(&one));
  EXPECT_EQ(PdfPages(tmp.File("page2.pdf")), 1);
  EXPECT_EQ(view->calls[2], "print 2");
  // A range outside the pages prints nothing and says so.
  CPrintInfo none;
  none.m_nFromPage = 5;
  none.m_nToPage = 6;
  none.m_strOutputFile = tmp.File("none.pdf").c_str();
  EXPECT_FALSE(view->DoPrint(&none));
}

TEST_F(PrintTest, LandscapeAndPrinterContextMeasures) {
  TempFolder tmp;
  ulm::ui::SetPrinterSetup(9, 2, nullptr);
  CDC dc;
  ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, tmp.File("l.pdf").c_str(), nullptr));
  EXPECT_TRUE(dc.IsPrinting());
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 297);
  EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 210);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
  EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
  dc.StartDoc("landscape");
  dc.StartPage();
  dc.Rectangle(100, 100, 1000, 1000);
  dc.EndPage();
  dc.EndDoc();
  std::string text;
  EXPECT_EQ(PdfPages(tmp.File("l.pdf"), &text), 1);
  EXPECT_NE(text.find("842 x 595"), std::string::npos) << text;  // A4 landscape: 842 x 595 points
  ulm::ui::SetPrinterSetup(9, 1, nullptr);
}

TEST_F(PrintTest, PreviewPagesForwardAndBack) {
  ASSERT_TRUE(view->DoPrintPreview(0, view, RUNTIME_CLASS(CPreviewView), nullptr));
  CPreviewView* pv = CPreviewView::GetActive();
  ASSERT_NE(pv, nullptr);
  // The preview takes the frame's client area and becomes its active view.
  EXPECT_TRUE(frame->GetActiveView()->IsKindOf(RUNTIME_CLASS(CPreviewView)));
  EXPECT_FALSE(view->IsWindowVisible());
  auto* bar = dynamic_cast<CToolBar*>(frame->GetDlgItem(AFX_IDW_PREVIEW_BAR));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(pv->GetCurrentPage(), 1u);
  int next = bar->CommandToIndex(AFX_ID_PREVIEW_NEXT), prev = bar->CommandToIndex(AFX_ID_PREVIEW_PREV);
  EXPECT_TRUE(bar->GetButtonStyle(prev) & TBBS_DISABLED);
  EXPECT_FALSE(bar->GetButtonStyle(next) & TBBS_DISABLED);
  // The rendered page shows the first page's red box.
  auto colourAt = [&](double fx, double fy) {
    auto* page = static_cast<QImage*>(pv->m_pPage);
    return page->pixel(int(page->width() * fx), int(page->height() * fy));
  };
  ASSERT_NE(pv->m_pPage, nullptr);
  EXPECT_GT(qRed(colourAt(0.3, 0.2)), 150);
  // Commands through the frame, as the bar and the system's page navigation send them.
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
  EXPECT_EQ(pv->GetCurrentPage(), 2u);
  EXPECT_GT(qBlue(colourAt(0.3, 0.2)), 150);
  EXPECT_LT(qRed(colourAt(0.3, 0.2)), 50);
  // The last page stops the paging; its button is disabled.
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
  EXPECT_EQ(pv->GetCurrentPage(), 2u);
  EXPECT_TRUE(bar->GetButtonStyle(next) & TBBS_DISABLED);
  EXPECT_FALSE(bar->GetButtonStyle(prev) & TBBS_DISABLED);
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMIN, 0);
  EXPECT_EQ(pv->GetZoom(), 1);
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMOUT, 0);
  // The previous page by a click on the bar's button.
  CRect r;
  bar->GetItemRect(prev, &r);
  Click(bar->m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
  PumpUntil([&] { return pv->GetCurrentPage() == 1u; });
  EXPECT_EQ(pv->GetCurrentPage(), 1u);
  frame->MoveWindow(0, 0, 500, 600);
  pv->UpdateWindow();
  PumpPending();
  std::string png = std::string(ULM_BIN_DIR) + "/../tests/print_preview.png";
  EXPECT_TRUE(GrabPng(frame->m_hWnd, png));
  // Closing gives the frame back its view.
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
  EXPECT_EQ(CPreviewView::GetActive(), nullptr);
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_FIRST), view);
  EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_EQ(view->calls.back(), "end");
}

TEST_F(PrintTest, PreviewShowsTwoPagesSideBySide) {
  view->m_nPages = 3;
  ASSERT_TRUE(view->DoPrintPreview(0, view, RUNTIME_CLASS(CPreviewView), nullptr));
  CPreviewView* pv = CPreviewView::GetActive();
  ASSERT_NE(pv, nullptr);
  EXPECT_EQ(pv->GetPageCount(), 1u);
  EXPECT_EQ(pv->m_pPage2, nullptr);
  auto* bar = dynamic_cast<CToolBar*>(frame->GetDlgItem(AFX_IDW_PREVIEW_BAR));
  ASSERT_NE(bar, nullptr);
  int numPage = bar->CommandToIndex(AFX_ID_PREVIEW_NUMPAGE);
  ASSERT_GE(numPage, 0);
  EXPECT_EQ(bar->GetButtonText(numPage), "Two Page");
  view->calls.clear();
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NUMPAGE, 0);
  EXPECT_EQ(pv->GetPageCount(), 2u);
  EXPECT_EQ(pv->m_pInfo->m_nNumPreviewPages, 2u);
  EXPECT_EQ(bar->GetButtonText(numPage), "One Page");
  // Pages 1 and 2 rendered; the current page is still the first.
  std::vector<std::string> want = {"print 1", "print 2"};
  EXPECT_EQ(view->calls, want);
  EXPECT_EQ(pv->GetCurrentPage(), 1u);
  auto colourOf = [](void* img) {
    auto* page = static_cast<QImage*>(img);
    return page->pixel(int(page->width() * 0.3), int(page->height() * 0.2));
  };
  ASSERT_NE(pv->m_pPage2, nullptr);
  EXPECT_GT(qRed(colourOf(pv->m_pPage)), 150);
  EXPECT_GT(qBlue(colourOf(pv->m_pPage2)), 150);
  // On the window: the red first page on the left half, the blue second on the right half.
  frame->MoveWindow(0, 0, 700, 500);
  pv->Invalidate();
  pv->UpdateWindow();
  PumpPending();
  CRect c;
  pv->GetClientRect(&c);
  auto windowColour = [&](int x, int y) {
    CClientDC dc(pv);
    return dc.GetPixel(x, y);
  };
  int pageH = c.Height() - 20, pageW = pageH * 210 / 297;
  int left = (c.Width() - 2 * pageW - 10) / 2;
  COLORREF l = windowColour(left + pageW * 3 / 10, 10 + pageH / 5);
  COLORREF r = windowColour(left + pageW + 10 + pageW * 3 / 10, 10 + pageH / 5);
  EXPECT_GT(GetRValue(l), 150);
  EXPECT_LT(GetBValue(l), 100);
  EXPECT_GT(GetBValue(r), 150);
  EXPECT_LT(GetRValue(r), 100);
  // Paging on to the last page leaves the place beside it empty.
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
  EXPECT_EQ(pv->GetCurrentPage(), 3u);
  EXPECT_EQ(pv->m_pPage2, nullptr);
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NUMPAGE, 0);
  EXPECT_EQ(pv->GetPageCount(), 1u);
  std::string png = std::string(ULM_BIN_DIR) + "/../tests/print_preview_two.png";
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NUMPAGE, 0);
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PREV, 0);
  pv->UpdateWindow();
  PumpPending();
  EXPECT_TRUE(GrabPng(frame->m_hWnd, png));
}

TEST_F(PrintTest, PrintFromThePreviewClosesItAndPrintsAllPages) {
  TempFolder tmp;
  ulm::ui::SetPrinterSetup(0, 0, tmp.File("from_preview.pdf").c_str());
  ASSERT_TRUE(view->DoPrintPreview(0, view, RUNTIME_CLASS(CPreviewView), nullptr));
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT, 0);
  EXPECT_EQ(CPreviewView::GetActive(), nullptr);
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_EQ(PdfPages(tmp.File("from_preview.pdf")), 2);
  ulm::ui::SetPrinterSetup(0, 0, "");
}

TEST_F(PrintTest, PrintDialogSetsPaperAndOrientationOrCancels) {
  TempFolder tmp;
  CPrintDialog pd(TRUE);
  ASSERT_TRUE(pd.GetDefaults());
  DEVMODE* dm = pd.GetDevMode();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(dm->dmPaperWidth, 2100);
  EXPECT_EQ(dm->dmPaperLength, 2970);
  // The printer offers its papers with their sizes.
  int n = DeviceCapabilities(pd.GetDeviceName(), pd.GetPortName(), DC_PAPERS, nullptr, dm);
  ASSERT_GT(n, 0);
  std::vector<WORD> codes(n);
  std::vector<POINT> sizes(n);
  DeviceCapabilities(pd.GetDeviceName(), pd.GetPortName(), DC_PAPERS, codes.data(), dm);
  DeviceCapabilities(pd.GetDeviceName(), pd.GetPortName(), DC_PAPERSIZE, sizes.data(), dm);
  auto a3 = std::find(codes.begin(), codes.end(), (WORD)DMPAPER_A3);
  ASSERT_NE(a3, codes.end());
  EXPECT_EQ(sizes[a3 - codes.begin()].x, 2970);
  EXPECT_EQ(sizes[a3 - codes.begin()].y, 4200);
  // A3 landscape chosen in the dialog becomes the printer's set-up.
  dm->dmPaperSize = DMPAPER_A3;
  dm->dmOrientation = DMORIENT_LANDSCAPE;
  ASSERT_EQ(pd.DoModal(), IDOK);
  EXPECT_EQ(pd.GetDevMode()->dmPaperWidth, 2970);
  CDC dc;
  ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, tmp.File("a3.pdf").c_str(), nullptr));
  EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 420);
  EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 297);
  // A print whose dialog is cancelled prints nothing.
  AfxSetPrintDialogAnswer(IDCANCEL);
  CPrintInfo info;
  info.m_strOutputFile = tmp.File("cancelled.pdf").c_str();
  EXPECT_FALSE(view->DoPrint(&info));
  AfxSetPrintDialogAnswer(0);
  EXPECT_EQ(PdfPages(tmp.File("cancelled.pdf")), -1);
  EXPECT_EQ(view->calls, std::vector<std::string>{"prepare"});
  ulm::ui::SetPrinterSetup(9, 1, nullptr);
}

}  // namespace

namespace {
enum { IDC_PSD_PAPER = 1137, IDC_PSD_LANDSCAPE = 1057, IDC_PSD_LEFT = 1155, IDC_PSD_RIGHT = 1157 };

TEST_F(PrintTest, PageSetupChoosesPaperOrientationAndMargins) {
  CPageSetupDialog dlg;
  CString shownLeft;
  int shownPaper = -1;
  WhenShown(dlg, [&] {
    auto* paper = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_PSD_PAPER));
    shownPaper = paper->GetCurSel();
    dlg.GetDlgItemText(IDC_PSD_LEFT, shownLeft);
    paper->SetCurSel(2);  // A3
    Click(dlg.GetDlgItem(IDC_PSD_LANDSCAPE)->m_hWnd);
    dlg.SetDlgItemText(IDC_PSD_LEFT, "15.5");
    Click(dlg.GetDlgItem(IDOK)->m_hWnd);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shownPaper, 3);  // A4, the printer's paper
  EXPECT_EQ(shownLeft, "20");
  // Hundredths of millimetres: A3 landscape, the left margin as typed, the others kept.
  EXPECT_EQ(dlg.GetPaperSize(), CSize(42000, 29700));
  CRect margins;
  dlg.GetMargins(&margins, nullptr);
  EXPECT_EQ(margins, CRect(1550, 2000, 2000, 2000));
  EXPECT_EQ(dlg.GetDevMode()->dmPaperSize, DMPAPER_A3);
  // The printer takes paper and orientation.
  CPrintDialog pd(TRUE);
  pd.GetDefaults();
  EXPECT_EQ(pd.GetDevMode()->dmPaperSize, DMPAPER_A3);
  EXPECT_EQ(pd.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
  ulm::ui::SetPrinterSetup(9, 1, nullptr);
}

TEST_F(PrintTest, PageSetupRefusesMarginsThatLeaveNoPaperAndCancelsCleanly) {
  MessageBoxAnswerer boxes(IDOK);
  CPageSetupDialog dlg;
  dlg.m_psd.Flags |= PSD_MARGINS;
  dlg.m_psd.rtMargin = RECT{1000, 1000, 1000, 1000};
  bool stillOpen = false;
  WhenShown(dlg, [&] {
    dlg.SetDlgItemText(IDC_PSD_LEFT, "150");
    dlg.SetDlgItemText(IDC_PSD_RIGHT, "70");  // 220 mm of margins on 210 mm of A4
    Click(dlg.GetDlgItem(IDOK)->m_hWnd);
    stillOpen = ::IsWindow(dlg.m_hWnd) && dlg.IsWindowVisible();
    Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(boxes.Count(), 1u);
  // Nothing taken: the record keeps its margins and the printer its paper.
  CRect margins;
  dlg.GetMargins(&margins, nullptr);
  EXPECT_EQ(margins, CRect(1000, 1000, 1000, 1000));
  CPrintDialog pd(TRUE);
  pd.GetDefaults();
  EXPECT_EQ(pd.GetDevMode()->dmPaperSize, DMPAPER_A4);

  // Defaults without a window, in thousandths of inches: A4 is 8268 by 11693.
  CPageSetupDialog inches(PSD_RETURNDEFAULT | PSD_INTHOUSANDTHSOFINCHES);
  ASSERT_EQ(inches.DoModal(), IDOK);
  EXPECT_EQ(inches.GetPaperSize(), CSize(8268, 11693));
  inches.GetMargins(&margins, nullptr);
  EXPECT_EQ(margins.left, 787);  // 20 mm
  // A cancelling answer makes no window and changes nothing.
  AfxSetPrintDialogAnswer(IDCANCEL);
  CPageSetupDialog cancelled;
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  AfxSetPrintDialogAnswer(0);
}
}  // namespace
