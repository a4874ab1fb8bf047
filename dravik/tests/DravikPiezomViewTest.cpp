// What the piezometric view draws over the common graph, on points of the test's making in a real
// graph window: the static-pressure line (a segment only where both its ends lie in the range,
// following the ground with heads above it), the flow labels (never at the first point, one of two
// close neighbours), the legend of the curves, and the bands measured for them.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "dravik/Dravik.h"
#include "dravik/Resource.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/UiFileAnswer.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"

namespace {

class DravikPiezomView : public ulm::testing::TempFolderTest {
 protected:
  void SetUp() override {
    ulm::testing::EnsureUiApp();
    // The library's language library (the frame's tool bar comes from it), as the entry points load it.
    InitPiezom();
    m_main = new CMDIFrameWnd;
    ASSERT_TRUE(m_main->Create(nullptr, "Ulmavet", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
    AfxGetApp()->m_pMainWnd = m_main;
    m_main->ShowWindow(SW_SHOW);
    m_tmpl = new CMultiDocTemplate(0, RUNTIME_CLASS(CPiezomDoc), RUNTIME_CLASS(CPPFrame),
                                   RUNTIME_CLASS(CPiezomView));
    AfxGetDocManager()->AddDocTemplate(m_tmpl);
  }
  void TearDown() override {
    m_tmpl->CloseAllDocuments(TRUE);
    AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_main->m_hWnd)) m_main->DestroyWindow();
    auto& v = AfxGetDocManager()->m_templateList;
    v.erase(std::remove(v.begin(), v.end(), m_tmpl), v.end());
    delete m_tmpl;
  }
  // A graph window of one heat curve over n points 200 m apart (the ground at geoh[i]), range 0-100.
  CPiezomView* Open(const std::vector<double>& geoh, const std::function<void(CPiezomDoc&)>& more) {
    auto* doc = dynamic_cast<CPiezomDoc*>(m_tmpl->CreateNewDocument());
    if (!doc) return nullptr;
    doc->m_Req.SYSTEM = 1;
    doc->LoadSettings();
    for (size_t i = 0; i < geoh.size(); ++i) {
      PIEZOMPOINT p;
      p.Name.Format("У%d", int(i + 1));
      p.Geoh = geoh[i];
      p.House = geoh[i];
      p.Length = i ? 200 : 0;
      p.Val[1].Start = p.Val[1].End = 60;
      p.Flow1 = 100.0 + double(i);
      p.Diam1 = 300;
      doc->m_Points.push_back(p);
    }
    doc->m_nPoints = BYTE(geoh.size());
    doc->m_nFirstCurve = doc->m_nLastCurve = 1;
    doc->m_bShow[1] = true;
    doc->m_sItemName[1] = "Подача";
    doc->m_Color[1] = RGB(255, 0, 0);
    doc->m_LineWeight[1] = 4;
    doc->m_MarkType[1] = 1;
    doc->m_MarkSize[1] = 36;
    doc->m_bGround = false;
    doc->m_bShow[10] = false;
    doc->m_bNet = false;
    doc->m_bTitle = false;
    doc->m_bLong = false;
    doc->m_bMash = true;
    doc->m_MinY = 0, doc->m_MaxY = 100, doc->m_RangeY = 100;
    doc->m_StatPressColor = RGB(0, 160, 0);
    doc->m_StatPressLineType = 0;
    doc->m_StatPressWidth = 5;
    more(*doc);
    CFrameWnd* frame = m_tmpl->CreateNewFrame(doc, nullptr);
    if (!frame) return nullptr;
    m_tmpl->InitialUpdateFrame(frame, doc, TRUE);
    frame->MoveWindow(0, 0, 800, 560);
    ulm::testing::PumpPending();
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? dynamic_cast<CPiezomView*>(doc->GetNextView(pos)) : nullptr;
  }
  // The view's picture; logical points of the view mapped to the picture's pixels.
  struct Picture {
    std::unique_ptr<CImageDC> dc;
    std::vector<CPoint> mapped;
    COLORREF At(size_t k) const { return dc->GetPixel(mapped[k]); }
    // Whether colour c is at mapped point k or a pixel beside it (a sloped line's middle lies on
    // the line to a pixel's rounding).
    bool Near(size_t k, COLORREF c) const {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dc->GetPixel(mapped[k].x + dx, mapped[k].y + dy) == c) return true;
      return false;
    }
  };
  static Picture Paint(CPiezomView* view, const std::vector<CPoint>& logical) {
    CRect client;
    view->GetClientRect(&client);
    Picture p{std::make_unique<CImageDC>(client.Width(), client.Height()), {}};
    view->OnPrepareDC(p.dc.get());
    view->OnDraw(p.dc.get());
    for (CPoint pt : logical) {
      p.dc->LPtoDP(&pt);
      p.mapped.push_back(pt);
    }
    p.dc->SetMapMode(MM_TEXT);
    p.dc->SetWindowOrg(0, 0);
    p.dc->SetViewportOrg(0, 0);
    return p;
  }
  static int YOf(CPiezomView* v, double level) {
    const CPiezomDoc* d = v->PDoc();
    return int((level - d->m_MinY) * v->m_nPlotHeight / d->m_RangeY + v->m_nBottom);
  }
  static CPoint Mid(CPoint a, CPoint b) { return CPoint((a.x + b.x) / 2, (a.y + b.y) / 2); }

  CMDIFrameWnd* m_main = nullptr;
  CMultiDocTemplate* m_tmpl = nullptr;
};

// Heads above the ground: the line is the static head less each point's ground. Its levels are 80,
// 100 (the range's top: drawn), 110 (above it) and 50: only the first segment is drawn.
TEST_F(DravikPiezomView, TheStaticPressureLineKeepsToSegmentsWithBothEndsInTheRange) {
  CPiezomView* view = Open({20, 0, -10, 50}, [](CPiezomDoc& d) {
    d.m_PressStat = 1;
    d.m_StatPressVal = 100;
    d.m_bFreeH = true;
  });
  ASSERT_NE(view, nullptr);
  const std::vector<double> levels = {80, 100, 110, 50};
  std::vector<CPoint> ends;
  for (size_t i = 0; i < levels.size(); ++i) ends.emplace_back(view->m_xPos[i], YOf(view, levels[i]));
  Picture pic = Paint(view, {Mid(ends[0], ends[1]), Mid(ends[2], ends[3]), Mid(ends[1], ends[2])});
  const COLORREF green = RGB(0, 160, 0);
  EXPECT_TRUE(pic.Near(0, green)) << view->PDoc()->m_MinY << ".." << view->PDoc()->m_MaxY;
  EXPECT_FALSE(pic.Near(1, green));
  EXPECT_FALSE(pic.Near(2, green));

  // Absolute heads: a flat line at 50 across the graph; with one point there is no line at all.
  view->PDoc()->m_bFreeH = false;
  view->PDoc()->m_StatPressVal = 50;
  Picture flat = Paint(view, {CPoint((view->m_xPos[2] + view->m_xPos[3]) / 2, YOf(view, 50))});
  EXPECT_EQ(flat.At(0), green);
}

// Flow labels: none at the first point; of two neighbours closer than the label gap only the
// earlier is labelled; the band above the graph is as wide as the widest flow text.
TEST_F(DravikPiezomView, FlowLabelsSkipTheFirstPointAndCloseNeighbours) {
  CPiezomView* view = Open({0, 0, 0, 0, 0}, [](CPiezomDoc& d) {
    d.m_bQ = true;
    d.m_Points[1].Flow1 = 12345.5;
  });
  ASSERT_NE(view, nullptr);
  CPiezomDoc* d = view->PDoc();
  CClientDC cdc(view);
  cdc.SetMapMode(MM_LOMETRIC);
  CFont* old = cdc.SelectObject(&view->m_fontTable);
  const int widest = int(cdc.GetTextExtent(d->m_Meas[0].FormatValue(12345.5)).cx);
  cdc.SelectObject(old);
  EXPECT_EQ(view->m_nTopStrip, std::max(2, widest) + 10);

  // Point 3 moved closer to point 2 than the label gap (less 5); point 4 stays far.
  view->m_xPos[3] = view->m_xPos[2] + view->m_nLabelGap - 10;
  // Which points are labelled: the pixel columns that the labels change, just left of a point.
  CRect client;
  view->GetClientRect(&client);
  d->m_bQ = false;
  auto bare = Paint(view, {});
  d->m_bQ = true;
  std::vector<CPoint> xs;
  for (int i = 0; i < d->m_nPoints; ++i) xs.emplace_back(view->m_xPos[size_t(i)], 0);
  auto labelled = Paint(view, xs);
  std::vector<int> changedColumns;
  for (int x = 0; x < client.Width(); ++x)
    for (int y = 0; y < client.Height(); ++y)
      if (bare.dc->GetPixel(x, y) != labelled.dc->GetPixel(x, y)) {
        changedColumns.push_back(x);
        break;
      }
  auto labelledNear = [&](int i) {
    for (int x : changedColumns)
      if (x <= labelled.mapped[size_t(i)].x && x > labelled.mapped[size_t(i)].x - 25) return true;
    return false;
  };
  EXPECT_FALSE(labelledNear(0));
  EXPECT_TRUE(labelledNear(1));
  EXPECT_TRUE(labelledNear(2));
  EXPECT_FALSE(labelledNear(3));
  EXPECT_TRUE(labelledNear(4));
}

// The legend under the graph: the curve's mark and name in its colour, then the static line's
// sample; the band under the graph grows by 90 for it.
TEST_F(DravikPiezomView, TheLegendShowsEachCurveAndTheStaticLine) {
  CPiezomView* view = Open({0, 0, 0}, [](CPiezomDoc&) {});
  ASSERT_NE(view, nullptr);
  const int bottom = view->m_nBottom;
  CPiezomDoc* d = view->PDoc();
  d->m_GraphLegend = 1;
  d->m_PressStat = 1;
  d->m_StatPressVal = 1000;  // out of the range: only the legend's sample shows the colour
  CRect client;
  view->GetClientRect(&client);
  CClientDC cdc(view);
  cdc.SetMapMode(MM_LOMETRIC);
  view->MeasureBottom(&cdc);
  EXPECT_EQ(view->m_nBottom, bottom + 90);
  auto pic = Paint(view, {CPoint(70, 30)});
  int red = 0, green = 0;
  for (int x = 0; x < client.Width(); ++x)
    for (int y = std::max(0, pic.mapped[0].y - 30); y < std::min(int(client.Height()), pic.mapped[0].y + 30);
         ++y) {
      const COLORREF c = pic.dc->GetPixel(x, y);
      red += c == RGB(255, 0, 0);
      green += c == RGB(0, 160, 0);
    }
  EXPECT_GT(red, 20);    // the mark and the name
  EXPECT_GT(green, 20);  // the sample line and "Стат. давление"
}

// The graph saved as a bitmap file: proposed under the graph's name without the characters a file
// name cannot hold, as large as the view's window, the bits after the two headers (offset 54), read
// by GDAL; its pixels are the view's. Copied, the clipboard's image has the same pixels.
TEST_F(DravikPiezomView, TheGraphIsSavedAsABitmapOfTheWindowsSize) {
  CPiezomView* view = Open({20, 0, 10, 5}, [](CPiezomDoc& d) {
    d.m_PressStat = 1;
    d.m_StatPressVal = 50;
    d.m_sGraphName = "Путь 1/2?*";
  });
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ProposedPictureName(), CString("Путь 1 2  "));
  const std::string bmp = m_folder.File("graph.bmp");
  {
    ulm::testing::FileDialogAnswerer answer({bmp});
    view->SendMessage(WM_COMMAND, ID_DRAVIK_EXPORT_BMP);
    EXPECT_EQ(answer.Shown(), 1);
  }
  CRect window;
  view->GetWindowRect(&window);
  std::ifstream in(bmp, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(b.size(), 54u);
  auto u32 = [&](size_t at) {
    return unsigned(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | unsigned(b[at + 3]) << 24);
  };
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(u32(2), b.size());
  EXPECT_EQ(u32(10), 54u);
  const int w = int(u32(18)), h = int(u32(22)), bits = b[28] | b[29] << 8;
  EXPECT_EQ(w, window.Width());
  EXPECT_EQ(h, window.Height());
  ASSERT_TRUE(bits == 24 || bits == 32) << bits;  // the screen's depth, no colour table
  const size_t px = size_t(bits / 8), row = size_t((w * bits + 31) / 32 * 4);
  EXPECT_EQ(b.size(), 54 + row * size_t(h));
  const auto gdal = ulm::testing::RunProgram("gdalinfo", {bmp});
  EXPECT_EQ(gdal.exitCode, 0) << gdal.output;
  EXPECT_NE(gdal.output.find("Driver: BMP/"), std::string::npos) << gdal.output;
  EXPECT_NE(gdal.output.find("Size is " + std::to_string(w) + ", " + std::to_string(h)), std::string::npos)
      << gdal.output;
  // The static line's middle between the last two points, green in the view and in the file.
  const CPoint mid((view->m_xPos[2] + view->m_xPos[3]) / 2, YOf(view, 50));
  Picture pic = Paint(view, {mid});
  const CPoint p = pic.mapped[0];
  ASSERT_EQ(pic.At(0), RGB(0, 160, 0));
  const size_t at = 54 + size_t(h - 1 - p.y) * row + size_t(p.x) * px;
  ASSERT_LT(at + 2, b.size());
  EXPECT_EQ(RGB(b[at + 2], b[at + 1], b[at]), RGB(0, 160, 0));

  // The same picture as the clipboard's image.
  view->SendMessage(WM_COMMAND, ID_DRAVIK_COPY);
  const QImage img = QGuiApplication::clipboard()->image();
  ASSERT_EQ(img.width(), w);
  ASSERT_EQ(img.height(), h);
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < w; x += 7) {
      const size_t k = 54 + size_t(h - 1 - y) * row + size_t(x) * px;
      ASSERT_EQ(img.pixel(x, y) & 0xFFFFFFu, unsigned(b[k + 2] << 16 | b[k + 1] << 8 | b[k]))
          << x << "," << y;
    }
}

// A picture that cannot be written says so and leaves no file cut short: a folder that does not
// exist, and a file that grows past what the disk takes (a file size limit).
TEST_F(DravikPiezomView, APictureThatCannotBeWrittenSaysSoAndLeavesNoFile) {
  CPiezomView* view = Open({20, 0, 10}, [](CPiezomDoc&) {});
  ASSERT_NE(view, nullptr);
  struct Case {
    std::string path;
    rlim_t limit;
  };
  for (const Case& c : {Case{m_folder.File("none/graph.bmp"), RLIM_INFINITY},
                        Case{m_folder.File("graph.bmp"), 4096}}) {
    ulm::testing::MessageBoxAnswerer boxes(IDOK);
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    void (*sig)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = was;
    lim.rlim_cur = std::min(c.limit, was.rlim_max);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    {
      ulm::testing::FileDialogAnswerer answer({c.path});
      view->SendMessage(WM_COMMAND, ID_DRAVIK_EXPORT_BMP);
      EXPECT_EQ(answer.Shown(), 1);
    }
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, sig);
    ASSERT_EQ(boxes.Count(), 1u) << c.path;
    EXPECT_NE(boxes.Boxes()[0].text.find(c.path), std::string::npos) << boxes.Boxes()[0].text;
    EXPECT_FALSE(std::filesystem::exists(c.path)) << c.path;
  }
}

// The preview prints nothing: it lays the pages out as a print does, hides the scale bar while it
// shows, and gives the screen its own layout and the scale bar back when it closes.
TEST_F(DravikPiezomView, APreviewLaysOutThePagesAndGivesTheScreenItsLayoutBack) {
  CPiezomView* view = Open({20, 0, 10, 5}, [](CPiezomDoc&) {});
  ASSERT_NE(view, nullptr);
  auto* frame = dynamic_cast<CPPFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  const int plot = view->m_nPlotHeight, width = view->m_nPlotWidth;
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  CPreviewView* preview = CPreviewView::GetActive();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(view->m_bPrintJob, 0);
  EXPECT_FALSE(frame->m_wndScale.IsWindowVisible());
  preview->Close();
  ulm::testing::PumpUntil([] { return CPreviewView::GetActive() == nullptr; });
  ASSERT_EQ(CPreviewView::GetActive(), nullptr);
  EXPECT_TRUE(frame->m_wndScale.IsWindowVisible());
  EXPECT_EQ(view->m_nPlotHeight, plot);
  EXPECT_EQ(view->m_nPlotWidth, width + (100 - view->m_nLeft));
}

// The page set-up: Cancel leaves the document and the file as they were; OK takes the set-up's
// values (the file's, with their defaults) and keeps them under Piezom1.
TEST_F(DravikPiezomView, OnlyAPageSetUpClosedWithOkIsTakenAndKept) {
  CPiezomView* view = Open({0, 0}, [](CPiezomDoc& d) { d.m_dPathLength = 2; });
  ASSERT_NE(view, nullptr);
  CPiezomDoc* d = view->PDoc();
  const int width = d->m_PrintWidth, height = d->m_PrintHeight, left = d->m_LeftMargin;
  auto press = [](int id) {
    return [id](CDialog& dlg) {
      CWnd* b = dlg.GetDlgItem(id);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(b ? b->m_hWnd : nullptr));
    };
  };
  auto key = [](const char* k) { return int(GetPrivateProfileInt("Piezom1", k, -1, "./Fasq.ini")); };
  {
    ulm::testing::ModalActs acts;
    acts.Then<CDialog>(press(IDCANCEL));
    view->SendMessage(WM_COMMAND, ID_DRAVIK_PAGE_SETUP);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(d->m_PrintWidth, width);
  EXPECT_EQ(d->m_PrintHeight, height);
  EXPECT_EQ(d->m_LeftMargin, left);
  EXPECT_EQ(key("BottomMargin"), -1);
  EXPECT_EQ(key("PrintWidth"), -1);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CDialog>(press(IDOK));
    view->SendMessage(WM_COMMAND, ID_DRAVIK_PAGE_SETUP);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(d->m_PrintWidth, 19000);
  EXPECT_EQ(d->m_PrintHeight, 10000);
  EXPECT_EQ(d->m_LeftMargin, 100);
  EXPECT_EQ(d->m_BottomMargin, 100);
  EXPECT_EQ(d->m_PrintSize, 100);
  EXPECT_EQ(d->m_LeftMargin10, 10);
  // After a set-up the print scale is exact: 2 m at 1200 / 19000 (the first drawing's whole steps
  // would make it 0).
  EXPECT_FLOAT_EQ(d->m_PrintMash, float(2 * 1200.0 / 19000));
  EXPECT_EQ(key("BottomMargin"), 100);
  EXPECT_EQ(key("LeftMargin"), 100);
  EXPECT_EQ(key("PrintWidth"), 19000);
  EXPECT_EQ(key("PrintHeight"), 10000);
}

// The level arrow: drawn at the mouse's height in dark green while Ctrl is held; the next move
// without Ctrl draws it over in white and draws no new one.
TEST_F(DravikPiezomView, TheLevelArrowFollowsTheMouseWhileCtrlIsHeld) {
  CPiezomView* view = Open({0, 0, 0}, [](CPiezomDoc&) {});
  ASSERT_NE(view, nullptr);
  CRect client;
  view->GetClientRect(&client);
  const int x = client.Width() / 2, y1 = client.Height() / 3, y2 = client.Height() / 2;
  auto pixel = [&](int px, int py) {
    CClientDC dc(view);
    return dc.GetPixel(px, py);
  };
  const COLORREF green = RGB(0, 100, 0);
  ulm::testing::MoveTo(view->m_hWnd, x, y1, MK_CONTROL);
  ulm::testing::PumpPending();
  EXPECT_TRUE(view->m_bArrowDrawn);
  EXPECT_EQ(pixel(15, y1), green);
  bool head = false;  // the upper head stroke, above the shaft
  for (int hx = 12; hx <= 18; ++hx)
    for (int hy = y1 - 3; hy < y1; ++hy) head = head || pixel(hx, hy) == green;
  EXPECT_TRUE(head);
  ulm::testing::MoveTo(view->m_hWnd, x, y2, 0);
  ulm::testing::PumpPending();
  EXPECT_FALSE(view->m_bArrowDrawn);
  EXPECT_EQ(pixel(15, y1), RGB(255, 255, 255));
  EXPECT_NE(pixel(15, y2), green);
}

}  // namespace
