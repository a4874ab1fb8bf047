// Drawing passes of the map view on the demo town: the grid and its period of solid lines, and the
// circles of a node placed by two distances.
#include <cmath>

#include "ViewFixture.h"
#include "krenolt/DigitizerInput.h"
#include "krenolt/EditEnv.h"
#include "krenolt/Settings.h"
#include "krenolt/ScrTool.h"
#include "core/MessageBox.h"
#include "krenolt/RasterB.h"
#include "krenolt/RasterUnderlay.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "testing/UiImages.h"
#include "ui/Picture.h"

namespace {

class ViewPassesTest : public MapWindowTest {
 protected:
  void TearDown() override {
    MapEnv().showGrid = false;
    MapEnv().gridDivisor = 1.0;
    EditEnv().PrivNode = 0;
    RasterUnderlay() = RASTERUNDERLAY();
    MapWindowTest::TearDown();
  }
};

TEST_F(ViewPassesTest, EveryFifthGridLineIsSolidAndTheOthersDotted) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  // Only the background and the grid: every level hidden.
  CKrenoltDoc* doc = v->GetDocument();
  for (int& on : doc->m_LevelOn) on = 0;
  auto plain = Paint(v);
  MapEnv().showGrid = true;
  MapEnv().gridDivisor = 5;
  auto grid = Paint(v);
  EXPECT_EQ(ulm::testing::CompareWithReference(*grid, ULM_SOURCE_DIR "/docs/images/krenolt-grid-period5.png"), "");
  CRect client;
  v->GetClientRect(&client);
  const int step = int(MapEnv().sizx / 5.0);
  // The share of changed pixels down the column of vertical line i (within a pixel of its place).
  auto share = [&](int i) {
    const int x0 = v->WorldToClientX(doc->m_rcExtent.left + double(i) * step);
    double best = -1;
    for (int x = x0 - 1; x <= x0 + 1; ++x) {
      if (x < 0 || x >= client.Width()) continue;
      int changed = 0;
      for (int y = 0; y < client.Height(); ++y) changed += grid->GetPixel(x, y) != plain->GetPixel(x, y);
      best = std::max(best, double(changed) / client.Height());
    }
    return best;
  };
  int solid = 0, dotted = 0;
  for (int i = 0; i < 400; ++i) {
    const int x = v->WorldToClientX(doc->m_rcExtent.left + double(i) * step);
    if (x < 2 || x > client.Width() - 3) continue;
    const double s = share(i);
    if (i % 5 == 0) {
      EXPECT_GT(s, 0.9) << i;
      ++solid;
    } else {
      EXPECT_LT(s, 0.8) << i;
      EXPECT_GT(s, 0.2) << i;
      ++dotted;
    }
  }
  EXPECT_GE(solid, 1);
  EXPECT_GE(dotted, 4);
  // Period 0 or 1: every line solid.
  MapEnv().gridDivisor = 1;
  grid = Paint(v);
  const int x = v->WorldToClientX(doc->m_rcExtent.left + double(MapEnv().sizx) * 2);
  if (x > 1 && x < client.Width() - 2) {
    EXPECT_GT(share(2 * 5), 0.9);
  }
}

// With the grid switched off, calibrating the digitizer in graphic input shows it all the same:
// the user picks the sheets on it.
TEST_F(ViewPassesTest, TheGridIsShownWhileTheDigitizerIsCalibrated) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  for (int& on : v->GetDocument()->m_LevelOn) on = 0;
  MapEnv().showGrid = false;
  auto plain = Paint(v);
  CRect client;
  v->GetClientRect(&client);
  auto changed = [&](const auto& picture) {
    int n = 0;
    for (int y = 0; y < client.Height(); y += 2)
      for (int x = 0; x < client.Width(); x += 2) n += picture->GetPixel(x, y) != plain->GetPixel(x, y);
    return n;
  };
  struct Case {
    bool input;
    int state;
    bool grid;
  } cases[] = {{true, 1, true}, {true, 2, true}, {true, 3, false}, {false, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "input " << c.input << " state " << c.state);
    MapEnv().graphicInput = c.input;
    DigitizerRecord().m_DigState = c.state;
    auto picture = Paint(v);
    DigitizerRecord().m_DigState = 0;
    MapEnv().graphicInput = false;
    EXPECT_EQ(changed(picture) > 0, c.grid);
  }
}

TEST_F(ViewPassesTest, TheCirclesOfAPlacementByTwoDistances) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  const double cx = (doc->m_rcExtent.left + doc->m_rcExtent.right) / 2.0;
  const double cy = (doc->m_rcExtent.top + doc->m_rcExtent.bottom) / 2.0;
  v->m_twoDistAX = cx - 50;
  v->m_twoDistAY = cy;
  v->m_twoDistBX = cx + 50;
  v->m_twoDistBY = cy;
  v->m_twoDistI1X = v->m_twoDistI2X = cx;
  v->m_twoDistI1Y = cy + 40;
  v->m_twoDistI2Y = cy - 40;
  v->m_twoDistStep = 2;
  // Without the setting nothing is drawn.
  EXPECT_FALSE(v->DrawDistanceCircles(true, 10, 10));
  EditEnv().PrivNode = 1;
  // Choosing the first distance: a circle through the mouse, its length in hint 1.
  const CPoint a = v->WorldToClient(cx - 50, cy);
  EXPECT_TRUE(v->DrawDistanceCircles(true, a.x + 30, a.y + 40));
  EXPECT_EQ(v->m_ptRubber, CPoint(a.x + 30, a.y + 40));
  EXPECT_NE(GetToolHint(1).Find("(50.00)"), -1) << GetToolHint(1).GetString();
  // Steps without circles forget the rubber point.
  v->m_twoDistStep = 3;
  EXPECT_FALSE(v->DrawDistanceCircles(true, 5, 5));
  EXPECT_EQ(v->m_ptRubber, CPoint(-1, -1));
  // Choosing an intersection: the one under the mouse.
  v->m_twoDistStep = 5;
  const CPoint i1 = v->WorldToClient(cx, cy + 40), i2 = v->WorldToClient(cx, cy - 40);
  v->DrawDistanceCircles(true, i2.x + 2, i2.y);
  EXPECT_EQ(v->m_twoDistChoice, 0);
  v->DrawDistanceCircles(true, i1.x, i1.y - 2);
  EXPECT_EQ(v->m_twoDistChoice, 1);
  // As the paint leaves them: nothing before a distance is chosen.
  v->m_twoDistStep = 1;
  EXPECT_FALSE(v->DrawDistanceCircles(false, 0, 0));
  v->m_twoDistStep = 5;
  EXPECT_TRUE(v->DrawDistanceCircles(false, 0, 0));
  v->m_twoDistStep = 0;
}

TEST_F(ViewPassesTest, TheCirclesOfBothDistancesAsThePaintLeavesThem) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  for (int& on : doc->m_LevelOn) on = 0;  // the background and the circles alone
  const double cx = (doc->m_rcExtent.left + doc->m_rcExtent.right) / 2.0;
  const double cy = (doc->m_rcExtent.top + doc->m_rcExtent.bottom) / 2.0;
  // Two reference points 100 m apart, both distances 64 m: the intersections 40 m either side.
  v->m_twoDistAX = cx - 50;
  v->m_twoDistBX = cx + 50;
  v->m_twoDistAY = v->m_twoDistBY = cy;
  v->m_twoDistR1 = v->m_twoDistR2 = std::hypot(50.0, 40.0);
  v->m_twoDistI1X = v->m_twoDistI2X = cx;
  v->m_twoDistI1Y = cy + 40;
  v->m_twoDistI2Y = cy - 40;
  v->m_twoDistStep = 5;
  EditEnv().PrivNode = 1;
  v->InvalidateView(TRUE);
  v->UpdateWindow();
  ulm::testing::PumpPending();
  ulm::testing::TempFolder folder;
  ASSERT_TRUE(ulm::testing::GrabPng(v->m_hWnd, folder.File("circles.png")));
  EXPECT_EQ(ulm::testing::ComparePngWithReference(folder.File("circles.png"),
                                                  ULM_SOURCE_DIR "/docs/images/krenolt-distance-circles.png"),
            "");
  v->m_twoDistStep = 0;
}

// A scanned map of 200 x 100 pixels, red on the left and blue on the right, placed over 200 x 100
// map units about the town's middle.
class ViewRasterTest : public ViewPassesTest {
 protected:
  void SetUp() override {
    ViewPassesTest::SetUp();
    if (HasFatalFailure()) return;
    CImageDC scan(200, 100);
    CBrush red(RGB(220, 40, 40)), blue(RGB(40, 40, 220));
    scan.FillRect(CRect(0, 0, 100, 100), &red);
    scan.FillRect(CRect(100, 0, 200, 100), &blue);
    ASSERT_TRUE(scan.SavePng(m_folder.File("scan.png").c_str()));
    ASSERT_TRUE(m_picture.Load(m_folder.File("scan.png").c_str()));
  }
  void Place(CKrenoltView* v, bool eastLeftOfWest) {
    CKrenoltDoc* doc = v->GetDocument();
    m_cx = (doc->m_rcExtent.left + doc->m_rcExtent.right) / 2.0;
    m_cy = (doc->m_rcExtent.top + doc->m_rcExtent.bottom) / 2.0;
    RASTERUNDERLAY& u = RasterUnderlay();
    u = RASTERUNDERLAY();
    u.shown = true;
    u.picture = &m_picture;
    u.placed = CRect(0, 0, 200, 100);
    u.west = eastLeftOfWest ? m_cx + 100 : m_cx - 100;
    u.east = eastLeftOfWest ? m_cx - 100 : m_cx + 100;
    u.north = m_cy + 50;
    u.south = m_cy - 50;
  }
  COLORREF At(CImageDC& dc, CKrenoltView* v, double dx, double dy) {
    return dc.GetPixel(v->WorldToClientX(m_cx + dx), v->WorldToClientY(m_cy + dy));
  }
  ulm::testing::TempFolder m_folder;
  CPicture m_picture;
  double m_cx = 0, m_cy = 0;
};

TEST_F(ViewRasterTest, TheUnderlayIsDrawnInItsRectangleAndYesStoresTheResolution) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  for (int& on : v->GetDocument()->m_LevelOn) on = 0;
  RASTERINFO row;
  row.database = GetCurDB(2);
  row.BMPFILE = "scan.png";
  row.DPI = -1;
  const int rbid = InsertRasterB(&row);
  ASSERT_GT(rbid, 0);
  Place(v, false);
  ulm::testing::MessageBoxAnswerer boxes(IDYES);
  auto dc = Paint(v);
  EXPECT_EQ(At(*dc, v, -50, 0), RGB(220, 40, 40));
  EXPECT_EQ(At(*dc, v, 50, 20), RGB(40, 40, 220));
  EXPECT_NE(At(*dc, v, 0, 70), RGB(40, 40, 220));  // above the placement: the background
  EXPECT_EQ(ulm::testing::CompareWithReference(*dc, ULM_SOURCE_DIR "/docs/images/krenolt-raster-underlay.png"), "");
  // One question; Yes stores the screen's resolution where the records had none.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_TRUE(RasterUnderlay().dpiSettled);
  CRRasterB rs(GetCurDB(2));
  rs.m_strFilter.Format("RBID=%d", rbid);
  ASSERT_EQ(sOpen(&rs, 1), 1);
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.DPI, 96);
  rs.Close();
  // Settled: no more questions.
  Paint(v);
  EXPECT_EQ(boxes.Count(), 1u);
  // East left of west: the picture is not mirrored.
  Place(v, true);
  RasterUnderlay().dpiSettled = true;
  dc = Paint(v);
  EXPECT_EQ(At(*dc, v, -50, 0), RGB(220, 40, 40));
  EXPECT_EQ(At(*dc, v, 50, 0), RGB(40, 40, 220));
}

TEST_F(ViewRasterTest, NoKeepsTheScreenResolutionOnceAndCancelSwitchesTheUnderlayOff) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  Place(v, false);
  {
    ulm::testing::MessageBoxAnswerer boxes(IDNO);
    Paint(v);
    EXPECT_TRUE(RasterUnderlay().shown);
    EXPECT_EQ(RasterUnderlay().dpi, 96);
    // Asked again: No now refuses the underlay.
    Paint(v);
    EXPECT_FALSE(RasterUnderlay().shown);
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Boxes()[2].type & MB_ICONSTOP, UINT(MB_ICONSTOP));
  }
  Place(v, false);
  ulm::testing::MessageBoxAnswerer boxes(IDCANCEL);
  v->ValidateRect(nullptr);
  auto dc = Paint(v);
  EXPECT_FALSE(RasterUnderlay().shown);
  EXPECT_EQ(boxes.Count(), 1u);
  // Switched off as its command does: the picture already drawn goes with a repaint of the view.
  EXPECT_TRUE(v->GetUpdateRect(nullptr));
  dc = Paint(v);
  EXPECT_NE(At(*dc, v, -50, 0), RGB(220, 40, 40));
  EXPECT_EQ(boxes.Count(), 1u);
}

// The map painted again while the resolution question waits (its box's loop repaints the window)
// asks nothing more: one question, one answer.
TEST_F(ViewRasterTest, APaintWhileTheResolutionQuestionWaitsAsksNothingMore) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  Place(v, false);
  static std::function<void()> repaint;
  static int questions;
  questions = 0;
  repaint = [&] { Paint(v); };
  auto handler = [](HWND, const char*, const char*, UINT) {
    if (++questions == 1) repaint();
    return IDNO;
  };
  ULM_MESSAGEBOX_HANDLER previous = AfxSetMessageBoxHandler(handler);
  Paint(v);
  AfxSetMessageBoxHandler(previous);
  repaint = nullptr;
  EXPECT_EQ(questions, 1);
  // The first question's No keeps the screen resolution and the underlay.
  EXPECT_TRUE(RasterUnderlay().shown);
  EXPECT_EQ(RasterUnderlay().dpi, 96);
}

// The pixels around a client point of a grabbed window picture that differ between two grabs.
int DifferingAround(const CPicture& a, const CPicture& b, CPoint c, int r) {
  int n = 0;
  for (int y = c.y - r; y <= c.y + r; ++y)
    for (int x = c.x - r; x <= c.x + r; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
  return n;
}

TEST_F(ViewPassesTest, TheBlinkTimerAlternatesTheActiveSelectionsLook) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* node = nullptr;
  CRect inner;
  v->GetClientRect(&inner);
  inner.DeflateRect(40, 40);
  CPoint at;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !node;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->GetPointCount() < 1 || !doc->IsLevelOn(o->m_DLEVEL)) continue;
    at = v->WorldToClient(o->m_XY[0].x / 1000.0, o->m_XY[0].y / 1000.0);
    if (inner.PtInRect(at)) node = o;
  }
  ASSERT_NE(node, nullptr);
  node->SetMark(3);
  v->InvalidateView(TRUE);
  v->UpdateWindow();
  ulm::testing::PumpPending();
  ulm::testing::TempFolder folder;
  auto grab = [&](const char* name, CPicture& pic) {
    ASSERT_TRUE(ulm::testing::GrabPng(v->m_hWnd, folder.File(name)));
    ASSERT_TRUE(pic.Load(folder.File(name).c_str()));
  };
  CPicture marked, plain, again, hidden;
  grab("marked.png", marked);
  v->SendMessage(WM_TIMER, CKrenoltView::kBlinkTimer);
  grab("plain.png", plain);
  EXPECT_GT(DifferingAround(marked, plain, at, 8), 0);
  EXPECT_EQ(node->GetMark(), 3);  // the mark comes back after the plain drawing
  v->SendMessage(WM_TIMER, CKrenoltView::kBlinkTimer);
  grab("again.png", again);
  EXPECT_GT(DifferingAround(plain, again, at, 8), 0);
  // On a hidden level nothing is drawn.
  const int level = doc->m_LevelOn[node->m_DLEVEL];
  doc->m_LevelOn[node->m_DLEVEL] = 0;
  v->SendMessage(WM_TIMER, CKrenoltView::kBlinkTimer);
  grab("hidden.png", hidden);
  EXPECT_EQ(DifferingAround(again, hidden, at, 8), 0);
  doc->m_LevelOn[node->m_DLEVEL] = level;
  node->SetMark(0);
}

}  // namespace
