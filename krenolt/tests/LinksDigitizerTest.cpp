// The digitizer on a map window over the demo town with a stand-in digitizer library that feeds the
// view tablet reports from a file: the paper scale codes, the calibration by two sheet clicks, the
// reports scaled about the chosen sheets, and the notices that start and end input.
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "LinkModFixture.h"
#include "ViewFixture.h"
#include "krenolt/DigitizerInput.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MapProgress.h"
#include "ui/Controls.h"
#include "ui/DocView.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/RasterUnderlay.h"
#include "system/Module.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "tolvar/StringRc.h"

TEST(PaperScale, CodesAndDenominators) {
  const std::pair<int, int> cases[] = {{1, 500},     {2, 1000},   {3, 2000},    {4, 5000},   {7, 500},
                                       {499, 500},   {500, 500},  {25000, 25000}, {100000, 100000},
                                       {100001, 500}, {-3, 500}};
  for (const auto& [code, denominator] : cases) EXPECT_EQ(PaperScaleFromCode(code), denominator) << code;
}

namespace {

class LinksDigitizerTest : public MapWindowTest, public LinkModCalls {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(0);
    view = OpenZoomed(0.5);
    ASSERT_NE(view, nullptr);
    app = MapTestApp();
    app->MASH = 1.0;
    SetKrenoltIniFile(folder.File("Fasq.ini").c_str());
    WriteIniInt("Tavimor", 3, "PlPaper");
    boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
    feed = std::make_unique<ulm::testing::ScopedEnvironment>("ULM_DIGIT_FEED", folder.File("feed.txt").c_str());
    SetModuleLinkFolders({ModFolder("full")});
  }
  void TearDown() override {
    SetModuleLinkFolders({});
    SetKrenoltIniFile("Fasq.ini");
    boxes.reset();
    MapWindowTest::TearDown();
    app.reset();
  }
  void Feed(const std::string& lines) { std::ofstream(folder.File("feed.txt")) << lines; }
  // Calibrates and clicks the lower-left sheet in the view; the sheet's corner.
  CPoint FirstSheet(double* x, double* y) {
    OnDigitizerCalibrate(view);
    const CPoint click(200, 500);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y));
    *x = app->m_PaperRect[0];
    *y = app->m_PaperRect[1];
    return click;
  }
  std::unique_ptr<ulm::testing::ScopedEnvironment> feed;
  std::unique_ptr<CKrenoltApp> app;
  std::unique_ptr<ulm::testing::MessageBoxAnswerer> boxes;
  CKrenoltView* view = nullptr;
};

}  // namespace

// Calibration takes the scale and paper code; two clicks choose a one-sheet rectangle snapped to the
// sheet grid; input starts, the tablet says it is ready, and a report 100 m right of the sheet's
// corner on 1:2000 paper lands 200 m right of it on the map. The end notice stops everything.
TEST_F(LinksDigitizerTest, SheetsChosenAndReportsScaled) {
  Feed("ready\n");
  double x0 = 0, y0 = 0;
  FirstSheet(&x0, &y0);
  EXPECT_NE(Calls().find("InitDigit 1000 3 0 null\nInitDigit 1000 3 0 db\n"), std::string::npos) << Calls();
  const double cell = MapEnv().sizx;
  EXPECT_DOUBLE_EQ(x0, std::trunc(view->ClientToWorldX(200) / cell) * cell);
  EXPECT_EQ(app->GetDigState(), 2);
  // The same sheet again: a one-sheet rectangle.
  SetPaperRefPoint(view, 200, 500);
  EXPECT_EQ(app->m_PaperRect[2], x0 + cell);
  EXPECT_EQ(app->m_PaperRect[3], y0 + MapEnv().sizy);
  EXPECT_DOUBLE_EQ(GetIniDouble("Tavimor", 0, "PG2X"), x0 + cell);
  EXPECT_NE(Calls().find("DigInput 700\nPrivDigit\nInDigit 1\n"), std::string::npos) << Calls();
  EXPECT_EQ(app->GetDigState(), 4);
  EXPECT_EQ(app->GetDigMode(), 1);
  EXPECT_DOUBLE_EQ(GetPaperFactor(), 0.5);

  app->m_DigPoint[0] = x0 + 100;
  app->m_DigPoint[1] = y0 + 50;
  app->m_DigButtons = 1;
  EXPECT_EQ(view->SendMessage(WM_DIGITIZER_POINT, 0, 0), 1);
  EXPECT_DOUBLE_EQ(app->m_DigPoint[0], x0 + 200);
  EXPECT_DOUBLE_EQ(app->m_DigPoint[1], y0 + 100);
  EXPECT_DOUBLE_EQ(app->m_DigCursor[0], x0 + 200);
  EXPECT_EQ(app->m_DigPrevButtons, 1) << "the first report is never a press";

  view->SendMessage(WM_DIGITIZER_POINT, 2, 0);
  EXPECT_EQ(app->GetDigState(), 0);
  EXPECT_EQ(app->GetDigMode(), 0);
  EXPECT_NE(Calls().find("InitDigit 0 0 0 db"), std::string::npos);
}

// The calibration's redraw shows no progress bar: the indicator's next start is skipped until a
// pass takes it.
TEST_F(LinksDigitizerTest, TheCalibrationSkipsTheNextProgress) {
  auto* frame = new CFrameWnd;  // a frame deletes itself with its window
  frame->Create(nullptr, "Krenolt", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400));
  CStatusBar bar;
  bar.Create(frame);
  UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
  bar.SetIndicators(panes, 3);
  bar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 120);
  MapProgress().SetStatusBar(&bar);
  OnDigitizerCalibrate(view);
  EXPECT_EQ(app->GetDigState(), 1);
  EXPECT_FALSE(MapProgress().ShowProgress(true, 100));
  MapProgress().ShowProgress(false, -1);
  EXPECT_TRUE(MapProgress().ShowProgress(true, 100));
  MapProgress().ShowProgress(false, -1);
  MapProgress().SetStatusBar(nullptr);
  frame->DestroyWindow();
}

// Reports fed by the library while input starts reach the view through its message.
TEST_F(LinksDigitizerTest, FedReportsReachTheView) {
  double x0 = 0, y0 = 0;
  FirstSheet(&x0, &y0);
  std::ostringstream lines;
  lines.precision(17);
  lines << "ready\n" << x0 + 10 << " " << y0 + 20 << " 0\n" << x0 + 30 << " " << y0 + 40 << " 0\n";
  Feed(lines.str());
  SetPaperRefPoint(view, 200, 500);
  EXPECT_EQ(app->GetDigState(), 4);
  EXPECT_DOUBLE_EQ(app->m_DigPoint[0], x0 + 60);
  EXPECT_DOUBLE_EQ(app->m_DigPoint[1], y0 + 80);
}

// A second sheet left of the first is refused and the first stays chosen; a library that refuses
// the calibration or the input leaves the digitizer idle with its message.
TEST_F(LinksDigitizerTest, RefusalsLeaveTheDigitizerIdle) {
  double x0 = 0, y0 = 0;
  FirstSheet(&x0, &y0);
  boxes->Clear();
  SetPaperRefPoint(view, 200 - int(MapEnv().sizx * view->GetScale() * 2), 500);
  EXPECT_EQ(app->GetDigState(), 2);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, std::string(CStringRc(24239).GetString()));
  EXPECT_EQ(app->m_PaperRect[0], x0);
  {
    ulm::testing::ScopedEnvironment refuse("ULM_LINKMOD_INPUT", "0");
    boxes->Clear();
    SetPaperRefPoint(view, 200, 500);
    EXPECT_EQ(app->GetDigState(), 0);
    EXPECT_EQ(app->GetDigMode(), 0);
    ASSERT_EQ(boxes->Count(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text, std::string(CStringRc(24243).GetString()));
  }
  ulm::testing::ScopedEnvironment refuse("ULM_LINKMOD_RESULT", "0");
  boxes->Clear();
  OnDigitizerCalibrate(view);
  EXPECT_EQ(app->GetDigState(), 0);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, std::string(CStringRc(24241).GetString()));
}

// With a grid of five cells per sheet the clicks snap to a fifth of a sheet.
TEST_F(LinksDigitizerTest, GridCellsRefineTheSnap) {
  app->TypGrid = 1;
  app->NumSqT = 5;
  app->SetDigState(1);
  SHEETGRID grid;
  InitSheetGrid(grid);
  EXPECT_DOUBLE_EQ(grid.divisor, 5);
  EXPECT_DOUBLE_EQ(grid.cellWidth, MapEnv().sizx / 5.0);
  EXPECT_DOUBLE_EQ(grid.cellHeight, MapEnv().sizy / 5.0);
  double sx = 0, sy = 0;
  SnapToSheetGrid(view, 300, 300, &sx, &sy);
  EXPECT_DOUBLE_EQ(sx, std::trunc(view->ClientToWorldX(300) / grid.cellWidth) * grid.cellWidth);
  app->SetDigState(0);
  InitSheetGrid(grid);
  EXPECT_DOUBLE_EQ(grid.divisor, 1);
}

// A calibration started while a raster's sheets wait for their dialog hides the underlay, for the
// drawing and for the digitizer alike, and the sheet clicks are the calibration's again.
TEST_F(LinksDigitizerTest, CalibrationTakesOverFromAWaitingRasterPlacement) {
  RasterUnderlay().shown = true;
  app->SetDigState(5);
  OnDigitizerCalibrate(view);
  EXPECT_FALSE(RasterUnderlay().shown);
  EXPECT_EQ(app->GetDigState(), 1);
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 500));
  view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 500));
  EXPECT_EQ(app->GetDigState(), 2);
  EXPECT_DOUBLE_EQ(app->m_PaperRect[0], std::trunc(view->ClientToWorldX(200) / MapEnv().sizx) * MapEnv().sizx);
  app->SetDigState(0);
}

// Switching input off and on again tells the library; a view that goes while input runs stops it.
TEST_F(LinksDigitizerTest, InputSwitchedOffAndOn) {
  Feed("ready\n");
  double x0 = 0, y0 = 0;
  FirstSheet(&x0, &y0);
  SetPaperRefPoint(view, 200, 500);
  ASSERT_EQ(app->GetDigMode(), 1);
  Feed("");
  OnDigitizerToggle(view);
  EXPECT_EQ(app->GetDigMode(), 0);
  OnDigitizerToggle(view);
  EXPECT_EQ(app->GetDigMode(), 1);
  EXPECT_NE(Calls().find("InDigit 1\nInDigit 0\nInDigit 1\n"), std::string::npos) << Calls();
  view->GetParentFrame()->DestroyWindow();
  ulm::testing::PumpPending();
  EXPECT_EQ(app->GetDigMode(), 0);
  EXPECT_NE(Calls().find("InDigit 1\nInDigit 0\nInDigit 1\nInDigit 0\n"), std::string::npos) << Calls();
}

// A press of the button that stands for the left button (here code 5) picks the node under the pen
// with the current tool as a click would; the first report never counts as a press.
TEST_F(LinksDigitizerTest, PressOfTheLeftButtonCodePicksWithTheTool) {
  Feed("ready\n");
  double x0 = 0, y0 = 0;
  FirstSheet(&x0, &y0);
  SetPaperRefPoint(view, 200, 500);
  ASSERT_EQ(app->GetDigState(), 4);
  app->DigBut1 = 5;
  view->m_editMode = 2;
  CRect client;
  view->GetClientRect(&client);
  CScrObj* node = nullptr;
  for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos && !node;) {
    CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE && o->m_NREG == GetCurBaseNum() &&
        client.PtInRect(ClientOf(view, o->m_XY[0].x / 1000.0, o->m_XY[0].y / 1000.0)))
      node = o;
  }
  ASSERT_NE(node, nullptr);
  // The tablet's paper position of the node at half the map's scale.
  auto report = [&](int buttons) {
    app->m_DigPoint[0] = x0 + (node->m_XY[0].x / 1000.0 - x0) * 0.5;
    app->m_DigPoint[1] = y0 + (node->m_XY[0].y / 1000.0 - y0) * 0.5;
    app->m_DigButtons = buttons;
    view->SendMessage(WM_DIGITIZER_POINT, 0, 0);
  };
  report(5);
  EXPECT_TRUE(view->m_listSel.IsEmpty()) << "the first report is not a press";
  report(0);
  report(5);
  ASSERT_FALSE(view->m_listSel.IsEmpty());
  EXPECT_EQ(view->m_listSel.GetHead()->m_VIDOBJ, VID_NODE);
  const CPoint at = ClientOf(view, node->m_XY[0].x / 1000.0, node->m_XY[0].y / 1000.0);
  const CScrObj* picked = view->m_listSel.GetHead();
  const CPoint got = ClientOf(view, picked->m_XY[0].x / 1000.0, picked->m_XY[0].y / 1000.0);
  EXPECT_LE(std::abs(got.x - at.x) + std::abs(got.y - at.y), 20);
  report(0);
}
