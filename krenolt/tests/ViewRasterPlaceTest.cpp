// The raster underlay of graphic input on a map window over the demo town: the sheets chosen by
// clicks (in order, or at once in a window of one square), the placement dialog answered from a
// timer, the picture drawn over the chosen sheet, moves by cells and smooth moves and scaling
// written to the placement's record, the wheel with Shift, a placement taken from the history, and
// the sheet of each picture format as the window shows it against gdal_translate's crop.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/RasterB.h"
#include "krenolt/RasterDlg.h"
#include "krenolt/RasterUnderlay.h"
#include "krenolt/IniFunc.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/UiFileAnswer.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "ui/Picture.h"
#include "../res/view.h"

namespace {

using ulm::testing::PumpPending;
using ulm::testing::PumpUntil;

// Ends the next placement or history dialog with OK from its own modal loop (the history's first
// row chosen first).
int g_okDialogs = 0;
void CALLBACK PressOk(HWND hWnd, UINT, UINT_PTR id, DWORD) {
  CWnd* active = CWnd::GetActiveWindow();
  if (auto* history = dynamic_cast<CDRasterHistory*>(active)) {
    history->m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    history->SendMessage(WM_COMMAND, IDOK);
  } else if (auto* placement = dynamic_cast<CDRaster*>(active)) {
    placement->SendMessage(WM_COMMAND, IDOK);
  } else {
    return;
  }
  ++g_okDialogs;
  ::KillTimer(hWnd, id);
}

class ViewRasterPlaceTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(0);
    m_oldIni = GetKrenoltIniFile();
    SetKrenoltIniFile(File("Fasq.ini").c_str());
    CWnd* main = AfxGetApp()->m_pMainWnd;
    app = std::make_unique<CKrenoltApp>();
    app->m_pMainWnd = main;
    app->m_bTavimor = true;
    RasterUnderlay() = RASTERUNDERLAY();
    RasterUnderlay().dpiSettled = true;  // no resolution question
    g_okDialogs = 0;
  }
  void TearDown() override {
    RasterUnderlay() = RASTERUNDERLAY();
    MapWindowTest::TearDown();
    app.reset();
    SetKrenoltIniFile(m_oldIni);
  }
  // A blue picture with red lines at the given columns and rows.
  std::string Picture(int cx, int cy) {
    std::string png = File("sheet.png");
    CImageDC dc(cx, cy);
    dc.FillSolidRect(0, 0, cx, cy, RGB(0, 0, 255));
    EXPECT_TRUE(dc.SavePng(png.c_str()));
    return png;
  }
  // A window over one square (or more), zoomed to show its squares.
  CKrenoltView* OpenSquares(int x0, int xk, int y0, int yk) {
    const double cx = (x0 + xk + 1) * MapEnv().sizx / 2.0, cy = (y0 + yk + 1) * MapEnv().sizy / 2.0;
    CKrenoltView* v = CreateMapWindow(m_tmpl, 2, 1, -1, 0.5, cx, cy, x0, xk, y0, yk);
    if (v) {
      v->ZoomToSheets(false);
      v->UpdateWindow();
      PumpPending();
    }
    return v;
  }
  std::vector<std::string> Row(int rbid) {
    auto rows = demotest::Sql(File("town.mdb"), "SELECT XN, XK, YN, YK, XNPIC, XKPIC, YNPIC, YKPIC FROM rasterb "
                                                "WHERE RBID = " + std::to_string(rbid));
    return rows.empty() ? std::vector<std::string>() : rows[0];
  }
  std::unique_ptr<CKrenoltApp> app;
  CString m_oldIni;
};

TEST_F(ViewRasterPlaceTest, OneSquareIsPlacedAtOnceAndMovesAreWrittenToItsRecord) {
  const int sq = 40;
  CKrenoltView* v = OpenSquares(sq, sq, sq, sq);
  ASSERT_NE(v, nullptr);
  const double cell = MapEnv().sizx / 5;
  // Five cells a sheet side: the sheet grid the digitizer's calibration uses too.
  app->TypGrid = 1;
  app->NumSqT = 5;
  const std::string png = Picture(400, 300);
  ulm::testing::FileDialogAnswerer files({png});
  // The window's upper left corner well inside the square.
  v->ZoomTo(2.0, (sq + 0.5) * MapEnv().sizx, (sq + 0.5) * MapEnv().sizy, true);
  ::SetTimer(m_frame->m_hWnd, 77, 50, &PressOk);
  v->SendMessage(WM_COMMAND, ID_RASTER_START);
  // Both corners from the cell under the window's upper left corner; the dialog waits for its
  // message.
  RASTERUNDERLAY& u = RasterUnderlay();
  EXPECT_EQ(app->GetDigState(), 5);
  const double x0 = std::trunc(v->ClientToWorldX(0) / cell) * cell, y0 = std::trunc(v->ClientToWorldY(0) / cell) * cell;
  EXPECT_DOUBLE_EQ(u.west, x0);
  EXPECT_DOUBLE_EQ(u.south, y0);
  EXPECT_DOUBLE_EQ(u.east, x0 + cell);
  EXPECT_DOUBLE_EQ(u.north, y0 + cell);
  ASSERT_TRUE(PumpUntil([&] { return app->GetDigState() == 6; }));
  EXPECT_EQ(g_okDialogs, 1);
  ASSERT_TRUE(u.shown);
  ASSERT_NE(u.picture, nullptr);
  ASSERT_GT(u.rbid, 0);
  EXPECT_EQ(u.file, CString(png.c_str()));
  // A new placement is made at the screen's resolution: no question about it.
  EXPECT_FALSE(u.dpiCheck);
  auto row = Row(u.rbid);
  ASSERT_EQ(row.size(), 8u);
  EXPECT_DOUBLE_EQ(std::stod(row[0]), x0);
  EXPECT_DOUBLE_EQ(std::stod(row[3]), y0 + cell);

  // The picture lies under the chosen cell: most of the cell's part in the window is blue (the
  // network is drawn over it).
  auto pic = Paint(v);
  CRect client, seen;
  v->GetClientRect(&client);
  const CPoint a = ClientOf(v, x0, y0 + cell), b = ClientOf(v, x0 + cell, y0);
  ASSERT_TRUE(seen.IntersectRect(CRect(a.x + 2, a.y + 2, b.x - 2, b.y - 2), client));
  ASSERT_GT(seen.Width() * seen.Height(), 100);
  int blue = 0;
  for (int x = seen.left; x < seen.right; ++x)
    for (int y = seen.top; y < seen.bottom; ++y) blue += pic->GetPixel(x, y) == RGB(0, 0, 255);
  EXPECT_GT(blue, seen.Width() * seen.Height() / 2);

  // Four cells right and four back: the record's map rectangle is where it was.
  for (int i = 0; i < 4; ++i) v->SendMessage(WM_COMMAND, ID_RASTER_MOVE_RIGHT);
  EXPECT_NEAR(std::stod(Row(u.rbid)[0]), x0 + 4 * cell, 1e-6);
  for (int i = 0; i < 4; ++i) v->SendMessage(WM_COMMAND, ID_RASTER_MOVE_LEFT);
  v->SendMessage(WM_COMMAND, ID_RASTER_MOVE_UP);
  row = Row(u.rbid);
  EXPECT_NEAR(std::stod(row[0]), x0, 1e-6);
  EXPECT_NEAR(std::stod(row[2]), y0 + cell, 1e-6);

  // Smooth moves shift the placed part of the picture the other way; scaling keeps its middle.
  app->MoveSmooth = 1;
  app->MoveSmoothStep = 10;
  app->MascSmoothStepMO = 100;
  app->CalcSmoothFactor();
  u.guides = CRect(100, 200, 1100, 1200);
  v->SendMessage(WM_COMMAND, ID_RASTER_MOVE_RIGHT);
  v->SendMessage(WM_COMMAND, ID_RASTER_MOVE_UP);
  EXPECT_EQ(u.guides, CRect(90, 210, 1090, 1210));
  v->SendMessage(WM_COMMAND, ID_RASTER_GROW);
  EXPECT_EQ(u.guides, CRect(85, 205, 1095, 1215));  // 1000 wide grows to 1010 about 590, 710
  row = Row(u.rbid);
  EXPECT_EQ(std::stol(row[4]), 85);
  EXPECT_EQ(std::stol(row[7]), 1215);
  v->SendMessage(WM_COMMAND, ID_RASTER_SHRINK);
  EXPECT_EQ(u.guides, CRect(90, 210, 1090, 1210));
  // The wheel turned away from the user with Shift grows it again.
  ulm::testing::WheelAt(v->m_hWnd, client.Width() / 2, client.Height() / 2, 120, MK_SHIFT);
  PumpPending();
  EXPECT_EQ(u.guides.Width(), 1010);

  // Hiding and showing the underlay.
  v->SendMessage(WM_COMMAND, ID_RASTER_TOGGLE);
  EXPECT_FALSE(u.shown);
  v->SendMessage(WM_COMMAND, ID_RASTER_TOGGLE);
  EXPECT_TRUE(u.shown);
}

TEST_F(ViewRasterPlaceTest, SheetClicksInOrderAndACancelledPlacement) {
  CKrenoltView* v = OpenSquares(40, 42, 40, 41);
  ASSERT_NE(v, nullptr);
  v->SendMessage(WM_COMMAND, ID_RASTER_START);
  EXPECT_EQ(app->GetDigState(), 1);
  EXPECT_TRUE(RasterUnderlay().shown);
  CRect client;
  v->GetClientRect(&client);
  const CPoint first(client.Width() / 2, client.Height() / 2);
  v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
  v->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(first.x, first.y));
  EXPECT_EQ(app->GetDigState(), 2);
  const double sx = std::trunc(v->ClientToWorldX(first.x) / MapEnv().sizx) * MapEnv().sizx;
  EXPECT_DOUBLE_EQ(app->m_PaperRect[0], sx);
  {
    // A second sheet left of the first is refused; the choice waits for another.
    ulm::testing::MessageBoxAnswerer boxes;
    v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, first.y));
    v->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, first.y));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(app->GetDigState(), 2);
  }
  // The second corner; the placement dialog finds no picture (the file dialog is cancelled) and
  // ends: the underlay is hidden and the choice over.
  ulm::testing::FileDialogAnswerer files({""});
  ulm::testing::MessageBoxAnswerer boxes;
  v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.Width() - 3, 3));
  v->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.Width() - 3, 3));
  EXPECT_EQ(app->GetDigState(), 5);
  EXPECT_DOUBLE_EQ(RasterUnderlay().west, sx);
  EXPECT_GT(RasterUnderlay().east, RasterUnderlay().west + MapEnv().sizx);
  ASSERT_TRUE(PumpUntil([&] { return app->GetDigState() == 0; }));
  EXPECT_FALSE(RasterUnderlay().shown);
  EXPECT_EQ(RasterUnderlay().picture, nullptr);
  EXPECT_EQ(files.Shown(), 1);
}

TEST_F(ViewRasterPlaceTest, AStoredPlacementIsTakenFromTheHistory) {
  CKrenoltView* v = OpenSquares(40, 40, 40, 40);
  ASSERT_NE(v, nullptr);
  const std::string png = Picture(200, 200);
  RASTERINFO stored;
  stored.database = GetCurDB(2);
  stored.BMPFILE = png.c_str();
  stored.XN = 40 * MapEnv().sizx, stored.XK = 41 * MapEnv().sizx;
  stored.YN = 40 * MapEnv().sizy, stored.YK = 41 * MapEnv().sizy;
  stored.XNPIC = 100, stored.XKPIC = 900, stored.YNPIC = 100, stored.YKPIC = 900;
  stored.DPI = 120;
  const int rbid = InsertRasterB(&stored);
  ASSERT_GT(rbid, 0);
  ::SetTimer(m_frame->m_hWnd, 78, 50, &PressOk);
  v->SendMessage(WM_COMMAND, ID_RASTER_HISTORY_SHEET);
  EXPECT_EQ(g_okDialogs, 1);
  RASTERUNDERLAY& u = RasterUnderlay();
  EXPECT_EQ(app->GetDigState(), 6);
  EXPECT_TRUE(u.shown);
  EXPECT_EQ(u.rbid, rbid);
  EXPECT_DOUBLE_EQ(u.west, stored.XN);
  EXPECT_DOUBLE_EQ(u.north, stored.YK);
  EXPECT_EQ(u.guides, CRect(100, 100, 900, 900));
  // Its resolution is the one it was stored with, and settled: nothing to ask.
  EXPECT_EQ(u.dpi, 120);
  EXPECT_TRUE(u.dpiCheck);
  EXPECT_TRUE(u.dpiSettled);
  ASSERT_NE(u.picture, nullptr);
  // The same file in other letters keeps the loaded picture; another file replaces it.
  const CPicture* held = u.picture;
  CString upper = u.file;
  upper.MakeUpper();
  EXPECT_TRUE(LoadRaster(upper, v, false));
  EXPECT_EQ(u.picture, held);
  EXPECT_FALSE(LoadRaster(CString(File("missing.png").c_str()), v, false));
  EXPECT_EQ(u.picture, nullptr);
}

// The demo town's scanned sheet: the history of its square offers it, and its paper lies under the
// square with the resolution it was stored with.
TEST_F(ViewRasterPlaceTest, TheDemoTownsSheetIsTakenFromTheHistoryOfItsSquare) {
  auto row = demotest::Sql(File("town.mdb"), "SELECT XN, YN, XK, YK, DPI, XNPIC, YNPIC, XKPIC, YKPIC FROM rasterb");
  ASSERT_EQ(row.size(), 1u);
  const double x0 = std::stod(row[0][0]), y0 = std::stod(row[0][1]);
  const int dpi = std::stoi(row[0][4]);
  EXPECT_GT(dpi, 0);
  const int sqx = int(x0 / MapEnv().sizx) + 1, sqy = int(y0 / MapEnv().sizy) + 1;
  CKrenoltView* v = OpenSquares(sqx, sqx, sqy, sqy);
  ASSERT_NE(v, nullptr);
  for (int& on : v->GetDocument()->m_LevelOn) on = 0;
  ::SetTimer(m_frame->m_hWnd, 79, 50, &PressOk);
  v->SendMessage(WM_COMMAND, ID_RASTER_HISTORY_SHEET);
  ASSERT_EQ(g_okDialogs, 1);
  RASTERUNDERLAY& u = RasterUnderlay();
  ASSERT_NE(u.picture, nullptr);
  // The guides of the stored row, from hundredths of a millimetre to the picture's pixels.
  auto px = [&](const std::string& v) { return int(std::lround(std::stod(v) * dpi / 2540.0)); };
  EXPECT_EQ(u.placed, CRect(px(row[0][5]), px(row[0][6]), px(row[0][7]), px(row[0][8])));
  EXPECT_EQ(u.dpi, dpi);
  EXPECT_TRUE(u.dpiSettled);
  // The stored resolution is settled: painting asks no question.
  ulm::testing::MessageBoxAnswerer boxes;
  v->ZoomToSheets(false);
  auto dc = Paint(v);
  EXPECT_EQ(boxes.Count(), 0u);
}

// A scanned sheet of each picture format, placed by two clicks on the sheets it covers: the window
// shows the placed part of the picture cropped from the picture and stretched over the sheets, as
// the same crop and stretch by gdal_translate gives it, within what a format's coding and the
// smoothing of the two programs leave apart.
TEST_F(ViewRasterPlaceTest, EachPictureFormatIsDrawnAsItsCropScaledByGdal) {
  // A picture whose every pixel tells its place: red runs east, green south, and blue squares of 16
  // pixels give edges a shifted or mirrored crop cannot hide.
  const int W = 320, H = 240;
  {
    CImageDC dc(W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        dc.SetPixel(x, y, RGB(30 + 200 * x / W, 30 + 200 * y / H, (x / 16 + y / 16) % 2 ? 220 : 40));
    ASSERT_TRUE(dc.SavePng(File("source.png").c_str()));
  }
  auto gdal = [&](std::vector<std::string> args) {
    const auto r = ulm::testing::RunProgram("gdal_translate", args, town);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.exitCode == 0;
  };
  struct Format {
    const char* name;
    const char* file;
    std::vector<std::string> options;
    double meanLimit;  // mean difference of a channel, in levels
  } formats[] = {
      {"PNG", "sheet.png", {}, 1.5},
      {"JPEG", "sheet.jpg", {"-co", "QUALITY=90"}, 2.5},
      {"GTiff", "sheet.tif", {}, 1.5},
      {"BMP", "sheet.bmp", {}, 1.5},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    std::vector<std::string> args = {"-q", "-of", f.name};
    args.insert(args.end(), f.options.begin(), f.options.end());
    args.insert(args.end(), {"source.png", f.file});
    ASSERT_TRUE(gdal(args));
    RasterUnderlay() = RASTERUNDERLAY();
    RasterUnderlay().dpiSettled = true;
    CKrenoltView* v = OpenSquares(40, 42, 40, 41);
    ASSERT_NE(v, nullptr);
    for (int& on : v->GetDocument()->m_LevelOn) on = 0;
    CRect client;
    v->GetClientRect(&client);
    // The sheet under the window's middle, then the sheet under its upper right corner.
    const CPoint first(client.Width() / 2, client.Height() / 2), second(client.Width() - 20, 20);
    ulm::testing::FileDialogAnswerer files({File(f.file)});
    g_okDialogs = 0;
    ::SetTimer(m_frame->m_hWnd, 80, 50, &PressOk);
    v->SendMessage(WM_COMMAND, ID_RASTER_START);
    ulm::testing::ClickAt(v->m_hWnd, first.x, first.y);
    PumpPending();
    ulm::testing::ClickAt(v->m_hWnd, second.x, second.y);
    ASSERT_TRUE(PumpUntil([&] { return app->GetDigState() == 6; }));
    ::KillTimer(m_frame->m_hWnd, 80);
    ASSERT_EQ(g_okDialogs, 1);
    RASTERUNDERLAY& u = RasterUnderlay();
    ASSERT_TRUE(u.shown);
    ASSERT_NE(u.picture, nullptr);
    EXPECT_EQ(u.picture->GetPixelSize(), CSize(W, H));
    // The sheets clicked, from the first's south-west corner to the second's north-east one.
    const double sx = MapEnv().sizx, sy = MapEnv().sizy;
    EXPECT_DOUBLE_EQ(u.west, std::trunc(v->ClientToWorldX(first.x) / sx) * sx);
    EXPECT_DOUBLE_EQ(u.south, std::trunc(v->ClientToWorldY(first.y) / sy) * sy);
    EXPECT_DOUBLE_EQ(u.east, (std::trunc(v->ClientToWorldX(second.x) / sx) + 1) * sx);
    EXPECT_DOUBLE_EQ(u.north, (std::trunc(v->ClientToWorldY(second.y) / sy) + 1) * sy);
    // The placement's record holds the file and the sheets.
    auto row = Row(u.rbid);
    ASSERT_EQ(row.size(), 8u);
    EXPECT_DOUBLE_EQ(std::stod(row[0]), u.west);
    EXPECT_DOUBLE_EQ(std::stod(row[1]), u.east);
    EXPECT_DOUBLE_EQ(std::stod(row[2]), u.south);
    EXPECT_DOUBLE_EQ(std::stod(row[3]), u.north);
    EXPECT_EQ(demotest::Sql(File("town.mdb"), "SELECT BMPFILE FROM rasterb WHERE RBID = " + std::to_string(u.rbid)),
              (std::vector<std::vector<std::string>>{{File(f.file)}}));
    // The placed part, cut from the picture; the placement dialog's frame may reach past the
    // picture's edge, where the crop has nothing.
    const CRect p = u.placed;
    ASSERT_GT(p.Width(), 0);
    ASSERT_GT(p.Height(), 0);
    CRect inside;
    ASSERT_TRUE(inside.IntersectRect(p, CRect(0, 0, W, H)));
    v->InvalidateView(TRUE);
    v->UpdateWindow();
    PumpPending();
    int cw = 0, ch = 0;
    const std::vector<COLORREF> shown = ulm::testing::GrabClientPixels(v->m_hWnd, &cw, &ch);
    ASSERT_EQ(int(shown.size()), cw * ch);
    const int xw = v->WorldToClientX(u.west), xe = v->WorldToClientX(u.east);
    const int yn = v->WorldToClientY(u.north), ys = v->WorldToClientY(u.south);
    ASSERT_GT(xe - xw, p.Width()) << "the sheets are drawn larger than the crop";
    // The window's rectangle of the crop's part inside the picture.
    auto toX = [&](int px) { return xw + int(std::lround(double(px - p.left) * (xe - xw) / p.Width())); };
    auto toY = [&](int py) { return yn + int(std::lround(double(py - p.top) * (ys - yn) / p.Height())); };
    const CRect drawn(toX(inside.left), toY(inside.top), toX(inside.right), toY(inside.bottom));
    // The same part stretched to that size by gdal_translate.
    const std::string crop = std::string("crop-") + f.name + ".png";
    ASSERT_TRUE(gdal({"-q", "-of", "PNG", "-r", "bilinear", "-srcwin", std::to_string(inside.left),
                      std::to_string(inside.top), std::to_string(inside.Width()), std::to_string(inside.Height()),
                      "-outsize", std::to_string(drawn.Width()), std::to_string(drawn.Height()), f.file, crop}));
    CPicture expected;
    ASSERT_TRUE(expected.Load(File(crop.c_str()).c_str()));
    ASSERT_EQ(expected.GetPixelSize(), drawn.Size());
    // Compared where the window shows it, two pixels in from every edge.
    const CRect seen(std::max<int>(drawn.left, 0) + 2, std::max<int>(drawn.top, 0) + 2,
                     std::min<int>(drawn.right, cw) - 2, std::min<int>(drawn.bottom, ch) - 2);
    ASSERT_GT(seen.Width() * seen.Height(), 20000);
    double sum = 0;
    int far = 0;
    for (int y = seen.top; y < seen.bottom; ++y)
      for (int x = seen.left; x < seen.right; ++x) {
        const COLORREF a = shown[size_t(y) * cw + x], b = expected.GetPixel(x - drawn.left, y - drawn.top);
        const int d[3] = {std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                          std::abs(GetBValue(a) - GetBValue(b))};
        sum += d[0] + d[1] + d[2];
        far += *std::max_element(d, d + 3) > 48;
      }
    const int n = seen.Width() * seen.Height();
    EXPECT_LE(sum / (3.0 * n), f.meanLimit);
    // A crop one picture pixel off leaves about a twelfth of them far apart.
    EXPECT_LE(far, n / 100) << "pixels far from gdal's";
    AfxGetDocManager()->CloseAllDocuments(TRUE);
    PumpPending();
  }
}

}  // namespace
