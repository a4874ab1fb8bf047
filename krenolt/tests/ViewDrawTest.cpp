// The first map window: the map template opens a document on the demo town, its view fits the
// town into the window and draws it; the pixels where the objects lie carry their drawing types'
// colours, at the positions the world coordinates give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "ViewFixture.h"
#include "DemoSqlite.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MapProgress.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "system/Profile.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"

using namespace demotest;

namespace {

class ViewDrawTest : public MapWindowTest {};

TEST_F(ViewDrawTest, TheFirstWindowShowsTheWholeTown) {
  CKrenoltView* view = CreateMapWindow(m_tmpl, 1);
  ASSERT_NE(view, nullptr);
  CKrenoltDoc* doc = view->GetDocument();
  EXPECT_GT(doc->m_ObjList.GetCount(), 1000);
  EXPECT_TRUE(doc->IsScrIndexOn());
  // The square range covers the town, and the window shows all of it.
  CRect client;
  view->GetClientRect(&client);
  ASSERT_GT(client.Width(), 100);
  EXPECT_LE(doc->m_nExtentW * view->GetScale(), client.Width() + 1);
  EXPECT_LE(doc->m_nExtentH * view->GetScale(), client.Height() + 1);
  auto dc = Paint(view);
  // Every object of a shown level that the window holds is drawn (symbols wait for their outline).
  EXPECT_GT(view->m_nLastDrawn, 1000);
  int ink = 0;
  for (int y = 0; y < client.Height(); y += 2)
    for (int x = 0; x < client.Width(); x += 2) ink += dc->GetPixel(x, y) != MapEnv().paperColor;
  EXPECT_GT(ink, 500);
  if (const char* out = getenv("ULM_MAP_PICTURE")) dc->SavePng(out);
}

// The spatial index only chooses which objects a paint looks at: a close-up drawn with it and
// without it is the same picture.
TEST_F(ViewDrawTest, TheIndexChangesNoPixel) {
  CKrenoltView* view = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(view, nullptr);
  CKrenoltDoc* doc = view->GetDocument();
  view->ZoomTo(2.0 / view->GetScale(), (doc->m_rcExtent.left + doc->m_rcExtent.right) / 2.0,
               (doc->m_rcExtent.top + doc->m_rcExtent.bottom) / 2.0, true);
  ASSERT_TRUE(doc->IsScrIndexOn());
  auto indexed = Paint(view);
  MapEnv().useScrIndex = false;
  ASSERT_FALSE(doc->IsScrIndexOn());
  auto plain = Paint(view);
  MapEnv().useScrIndex = true;
  CRect client;
  view->GetClientRect(&client);
  int differ = 0, ink = 0;
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x) {
      differ += indexed->GetPixel(x, y) != plain->GetPixel(x, y);
      ink += plain->GetPixel(x, y) != MapEnv().paperColor;
    }
  EXPECT_GT(ink, 1000);
  EXPECT_EQ(differ, 0);
}

TEST_F(ViewDrawTest, NodesAndClosedValvesWhereTheirCoordinatesAre) {
  CKrenoltView* view = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(view, nullptr);
  CKrenoltDoc* doc = view->GetDocument();
  // A closed valve's chamber, close up: 4 pixels per metre.
  auto valves = Sql(File("network.mdb"),
                    "SELECT v.NEDGE, v.NUMNODE FROM stateqp v JOIN node n ON n.NUMNODE = v.NUMNODE WHERE v.WHATEQ = 1 "
                    "AND v.STATEC = 2 AND n.TYPENODE = 3 ORDER BY v.NEDGE LIMIT 1");
  ASSERT_EQ(valves.size(), 1u);
  CScrObj* node = doc->FindNode(std::stoi(valves[0][1]));
  CScrObj* edge = doc->FindScrObj(GetCurBaseNum(), VID_EDGE, std::stoi(valves[0][0]));
  ASSERT_NE(node, nullptr);
  ASSERT_NE(edge, nullptr);
  double cx = node->m_XY[0].x / 1000.0, cy = node->m_XY[0].y / 1000.0;
  view->ZoomTo(4.0 / view->GetScale(), cx, cy, true);
  ASSERT_NEAR(view->GetScale(), 4.0, 1e-9);
  auto dc = Paint(view);
  if (const char* out = getenv("ULM_MAP_CLOSEUP")) dc->SavePng(out);
  // The chamber: a circle of 10 m, left half filled with the type's fill (black), right half hollow.
  CPoint c = ClientOf(view, cx, cy);
  int left = 0, right = 0;
  for (int dy = -25; dy <= 25; ++dy)
    for (int dx = 8; dx <= 30; ++dx) {
      if (dx * dx + dy * dy > 30 * 30) continue;
      left += dc->GetPixel(c.x - dx, c.y + dy) == RGB(0, 0, 0);
      right += dc->GetPixel(c.x + dx, c.y + dy) == RGB(0, 0, 0);
    }
  EXPECT_GT(left, 800);
  EXPECT_LT(right, left / 5);
  // The closed valve: its fitting's triangles in the closed state's colour (red) on the edge.
  ASSERT_GE(edge->m_XY.GetSize(), 2);
  double ex = (edge->m_XY[0].x + edge->m_XY[1].x) / 2000.0, ey = (edge->m_XY[0].y + edge->m_XY[1].y) / 2000.0;
  CPoint q = ClientOf(view, ex, ey);
  int red = 0;
  for (int dy = -12; dy <= 12; ++dy)
    for (int dx = -12; dx <= 12; ++dx) red += dc->GetPixel(q.x + dx, q.y + dy) == RGB(255, 0, 0);
  EXPECT_GT(red, 20);
}

TEST_F(ViewDrawTest, ConversionsAndZoom) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  v->ZoomTo(2.0, (doc->m_rcExtent.left + doc->m_rcExtent.right) / 2.0,
            (doc->m_rcExtent.top + doc->m_rcExtent.bottom) / 2.0, true);
  // Client to world and back within a pixel; the way back truncates.
  for (int x : {0, 17, 300}) EXPECT_NEAR(v->WorldToClientX(v->ClientToWorldX(x)), x, 1);
  for (int y : {0, 23, 200}) EXPECT_NEAR(v->WorldToClientY(v->ClientToWorldY(y)), y, 1);
  // A client rectangle comes out normalised in world thousandths, top from the client's bottom.
  CRect r(10, 20, 110, 220);
  v->ClientRectToWorldMilli(r);
  EXPECT_LT(r.top, r.bottom);
  EXPECT_EQ(r.top, int(v->ClientToWorldY(220) * 1000 + 0.5));
  // A zoom whose logical extent would be empty is refused: zoom and centre stay.
  double zoom = v->GetZoom(), x = v->GetCenterX();
  v->ZoomTo(1e-9, -1, -1, false);
  EXPECT_EQ(v->GetZoom(), zoom);
  EXPECT_EQ(v->GetCenterX(), x);
  EXPECT_TRUE(m_boxes->Shown("нельзя"));
  m_boxes->Clear();
  // The buffer's settings follow the view.
  EXPECT_EQ(doc->Masc, v->GetZoom());
  EXPECT_EQ(doc->XTek, v->GetCenterX());
}

}  // namespace

namespace {

TEST_F(ViewDrawTest, AreaWindowsAndTheirSquares) {
  // A window of 40 m about x = 10 m starts at square 0.
  int x0, xk, y0, yk;
  MapEnv().screenFactor = 1.0;
  CalcSquaresForView(nullptr, MapEnv().screenPixelsX / 40.0, 10, 1000, x0, xk, y0, yk);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(xk, 0);
  MapEnv() = MAPENV();
  // Mode 2: the range given is what the document reads; the view fits it as asked.
  CKrenoltView* v = CreateMapWindow(m_tmpl, 2, 2, -1, 1.0, 9750, 10500, 39, 40, 42, 42);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  EXPECT_EQ(doc->m_rcExtent, CRect(39 * 250, 42 * 250, 41 * 250, 43 * 250));
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    CRect r = o->m_RECT, area(doc->m_rcExtent.left * 1000, doc->m_rcExtent.top * 1000,
                             doc->m_rcExtent.right * 1000, doc->m_rcExtent.bottom * 1000);
    r.InflateRect(1, 1);
    CRect meet;
    EXPECT_TRUE(meet.IntersectRect(&r, &area)) << int(o->m_VIDOBJ) << " " << o->m_NUM;
  }
  // A range twice as wide as high (500 m by 250 m) in a window of other proportions: not cover
  // shows the whole range, cover fills the window and cuts the width.
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  v->MoveWindow(0, 0, 400, 400, TRUE);
  v->ZoomToSheets(false);
  const double whole = v->GetScale();
  CRect client;
  v->GetClientRect(&client);
  EXPECT_LE(500 * whole, client.Width() + 1);
  EXPECT_LE(250 * whole, client.Height() + 1);
  EXPECT_GE(500 * whole, client.Width() - bar - 1);
  v->ZoomToSheets(true);
  EXPECT_GT(v->GetScale(), 1.5 * whole);
  // Proportions within 1 % of the window's once the vertical bar is off (804 by 400 pixels): whole
  // and cover give one scale, the width left beside the bar over 500 m, not the height's 1.6.
  v->MoveWindow(0, 0, 804 + bar, 400, TRUE);
  for (bool cover : {false, true}) {
    v->ZoomToSheets(cover);
    EXPECT_NEAR(v->GetScale(), 804 / 500.0, 1e-9) << cover;
  }
  // Just past 1 % (816 by 400): whole goes by the height again.
  v->MoveWindow(0, 0, 816 + bar, 400, TRUE);
  v->ZoomToSheets(false);
  EXPECT_NEAR(v->GetScale(), 400 / 250.0, 1e-9);
}

}  // namespace

namespace {

// A line whose type the caches do not know is drawn with a line's default type, not with the type
// of the line drawn before it.
TEST_F(ViewDrawTest, AnUnknownTypeDrawsWithItsKindsDefault) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  int town = GetCurTwnNum(), cn = -1;
  GetCnNum(town, cn);
  const int cx = (doc->m_rcExtent.left + doc->m_rcExtent.right) / 2, cy = (doc->m_rcExtent.top + doc->m_rcExtent.bottom) / 2;
  auto line = [&](int num, int type, int dy) {
    auto* o = new CScrObj;
    o->m_VIDOBJ = VID_LINE;
    o->m_NUM = num;
    o->m_NREG = short(town);
    o->m_CNNUM = short(cn);
    o->m_TYPE = short(type);
    o->m_DLEVEL = 1;
    o->AddPoint((cx - 30) * 1000, (cy + dy) * 1000);
    o->AddPoint((cx + 30) * 1000, (cy + dy) * 1000);
    o->SetPosition(nullptr);
    doc->AddScrObj(o);
    doc->MoveToIndexExtra(o);
  };
  line(90001, 1, 0);    // a street: its type's colour
  line(90002, 99, 10);  // no such type
  v->ZoomTo(4.0 / v->GetScale(), cx, cy, true);
  auto dc = Paint(v);
  // The colours found across each line (a pixel either way of where the coordinates put it).
  auto across = [&](int y, COLORREF colour) {
    CPoint p = ClientOf(v, cx, y);
    int n = 0;
    for (int d = -2; d <= 2; ++d) n += dc->GetPixel(p.x, p.y + d) == colour;
    return n;
  };
  EXPECT_GE(across(cy, RGB(128, 128, 128)), 1);
  EXPECT_GE(across(cy + 10, RGB(0, 0, 0)), 1);
  EXPECT_EQ(across(cy + 10, RGB(128, 128, 128)), 0);
}

}  // namespace

namespace {

// Drawing through a bitmap only changes how the picture reaches the window: with the setting on
// and off the same pixels, scrolled or not, and with the map narrower than the window. The setting
// is read at every paint.
TEST_F(ViewDrawTest, TheBitmapChangesNoPixel) {
  const std::string ini = File("bitmap.ini");
  MapEnv().fasqIni = ini.c_str();
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  const CRect& e = doc->m_rcExtent;
  // The client area, less the scroll bars a close-up shows.
  CRect client;
  // What is left unpainted keeps this colour.
  const COLORREF unpainted = RGB(255, 0, 255);
  auto paint = [&](bool bitmap) {
    EXPECT_TRUE(WritePrivateProfileString("Global", "IsDrawAsBMP", bitmap ? "1" : "0", ini.c_str()));
    auto dc = std::make_unique<CImageDC>(client.Width(), client.Height());
    dc->FillSolidRect(0, 0, client.Width(), client.Height(), unpainted);
    v->OnPrepareDC(dc.get());
    v->OnDraw(dc.get());
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    EXPECT_EQ(v->m_bLastAsBitmap, bitmap);
    // The progress may dispatch input again after the paint.
    EXPECT_FALSE(MapProgress().SetNoPump(false));
    return dc;
  };
  struct Place {
    const char* name;
    double scale, x, y;  // pixels per metre (0: the whole town), centre
  } places[] = {
      {"whole town", 0, 0, 0},
      {"middle", 2.0, (e.left + e.right) / 2.0, (e.top + e.bottom) / 2.0},
      {"south-west corner", 2.0, double(e.left), double(e.top)},
      {"north-east corner", 3.0, double(e.right), double(e.bottom)},
  };
  for (const Place& p : places) {
    if (p.scale > 0) v->ZoomTo(p.scale / v->GetScale(), p.x, p.y, true);
    v->GetClientRect(&client);
    auto direct = paint(false);
    auto bitmap = paint(true);
    int differ = 0, ink = 0, left = 0;
    for (int y = 0; y < client.Height(); ++y)
      for (int x = 0; x < client.Width(); ++x) {
        differ += direct->GetPixel(x, y) != bitmap->GetPixel(x, y);
        ink += direct->GetPixel(x, y) != MapEnv().paperColor;
        left += bitmap->GetPixel(x, y) == unpainted;
      }
    SCOPED_TRACE(p.name);
    EXPECT_GT(ink, 500);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(differ, 0);
    if (p.scale > 0) {
      EXPECT_GT(v->m_scrollX + v->m_scrollY, 0);
    }
  }
}

}  // namespace

namespace {

// A window grown beyond the whole picture fits the square range again so that it fills the window;
// a resize that leaves the picture larger than the window, or leaves the size as it was, keeps the
// scale.
TEST_F(ViewDrawTest, AWindowGrownBeyondThePictureFitsItAgain) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 2, 2, -1, 1.0, 9750, 10500, 39, 40, 42, 42);
  ASSERT_NE(v, nullptr);
  // A range of 500 m by 250 m, shown whole in 400 by 400 pixels and zoomed in twice.
  v->MoveWindow(0, 0, 400, 400, TRUE);
  v->ZoomToSheets(false);
  v->ZoomTo(2.0, -1, -1, false);
  const double zoomed = v->GetScale();
  // Smaller, and the same size: the picture still covers the window, nothing is fitted.
  v->MoveWindow(0, 0, 300, 300, TRUE);
  EXPECT_DOUBLE_EQ(v->GetScale(), zoomed);
  v->MoveWindow(0, 0, 300, 300, TRUE);
  EXPECT_DOUBLE_EQ(v->GetScale(), zoomed);
  // Higher than the picture: the height fills the window, the width runs over it.
  v->MoveWindow(0, 0, 300, 1000, TRUE);
  CRect client;
  v->GetClientRect(&client);
  EXPECT_NEAR(v->GetScale(), client.Height() / 250.0, 1e-9);
  EXPECT_GE(v->m_logicalWidth, client.Width());
  EXPECT_GE(v->m_logicalHeight, client.Height() - 1);
}

}  // namespace
