// What the demo town's own rows give on a map window: its vehicles, found by the drawing cache,
// driven along their routes by the playback of stored positions; the marks of its pipe damages,
// from the network base's stored query over the archive; and the scanned sheet of its plan, chosen
// from the placement history and drawn under the map where its buildings are.
#include <cmath>
#include <ctime>
#include <map>
#include <string>

#include "DemoOverlays.h"
#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/MapOverlays.h"
#include "krenolt/MovingObjects.h"
#include "krenolt/RasterDlg.h"
#include "krenolt/RasterUnderlay.h"
#include "krenolt/Settings.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"

namespace {

using demotest::Sql;

class DemoMapOverlaysTest : public MapWindowTest {
 protected:
  void TearDown() override {
    DynObjState().CloseDynRecordsets();
    DynObjState() = FASQDYNOBJ();
    RasterUnderlay() = RASTERUNDERLAY();
    MapWindowTest::TearDown();
  }
  // The epoch of a stored local time.
  static long Epoch(const std::string& text) {
    std::tm t{};
    strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &t);
    t.tm_isdst = -1;
    return long(mktime(&t));
  }
  // The stored text of the time the given seconds after the routes' start.
  static std::string Stamp(long second) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 14;
    t.tm_hour = 10;
    t.tm_sec = int(second);
    const std::time_t when = timegm(&t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", gmtime_r(&when, &t));
    return text;
  }
};

TEST_F(DemoMapOverlaysTest, VehiclesDriveTheirRoutesInPlayback) {
  // The drawing cache finds the vehicles' moving type and the types of their marks and traces,
  // without a message.
  FreeCnDraw();
  CNPARAMS params;
  params.m_bDynObj = 1;
  ReadAllCn(params);
  ASSERT_EQ(params.m_bHasDynObj, 1);
  EXPECT_EQ(params.m_nDynIconType, 11);
  EXPECT_EQ(params.m_nDynLineType, 10);
  MapEnv().moveObj = MapEnv().hasDynObj = true;
  MapEnv().dynIconType = params.m_nDynIconType;
  MapEnv().dynLineType = params.m_nDynLineType;
  CKrenoltView* v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  ASSERT_EQ(doc->LoadMoveObjects(), 3);
  // Each vehicle starts where its route does.
  std::map<int, CScrObj*> vehicles;  // receiver -> icon
  for (POSITION pos = doc->m_DynList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_DynList.GetNext(pos);
    EXPECT_EQ(o->m_VIDOBJ, VID_ICON);
    vehicles[int(o->m_CODE)] = o;
  }
  ASSERT_EQ(vehicles.size(), 3u);
  const std::string positions = File("positions.mdb");
  auto at = [&](int receiver, long second) {
    auto r = Sql(positions, "SELECT X, Y FROM MoveObjectCurCoor WHERE IDGPS = " + std::to_string(receiver) +
                                " AND DateTimeLast = '" + Stamp(second) + "'");
    EXPECT_EQ(r.size(), 1u) << receiver << " at " << second;
    return r.empty() ? CPoint() : CPoint(int(std::lround(std::stod(r[0][0]) * 1000)), int(std::lround(std::stod(r[0][1]) * 1000)));
  };
  for (auto [receiver, icon] : vehicles) EXPECT_EQ(icon->GetRefPoint(), at(receiver, 0)) << receiver;
  // Playback from the routes' start, twenty seconds of positions a tick, marks behind the vehicles.
  const auto first = Sql(positions, "SELECT Min(DateTimeLast) FROM MoveObjectCurCoor");
  ASSERT_EQ(first.size(), 1u);
  FASQDYNOBJ& s = DynObjState();
  s = FASQDYNOBJ();
  s.DynObjTimer = 1000;
  s.DynObjStepTime = 20;
  s.DynLive = false;
  s.DynPlay = true;
  s.DynShowLast = true;
  s.DynFollowing = true;
  s.DynPlayTime = CTime(Epoch(first[0][0]));
  const CPoint outline(vehicles[101]->m_XY[5].x - vehicles[101]->m_XY[3].x,
                       vehicles[101]->m_XY[5].y - vehicles[101]->m_XY[3].y);
  ASSERT_GT(outline.x, 0);
  for (int tick = 0; tick < 4; ++tick) v->OnDynTimer();
  // The last tick read the positions of second 60; a mark at each of 20, 40 and 60.
  const CSize size(vehicles[101]->m_XY[2].x, vehicles[101]->m_XY[2].y);
  for (auto [receiver, icon] : vehicles) EXPECT_EQ(icon->GetRefPoint(), at(receiver, 60)) << receiver;
  EXPECT_EQ(CSize(vehicles[101]->m_XY[2].x, vehicles[101]->m_XY[2].y), size);
  // Its outline, the picture's, went with it.
  CScrObj* lead = vehicles[101];
  ASSERT_GE(lead->m_XY.GetSize(), 11);
  EXPECT_EQ(CPoint((lead->m_XY[3].x + lead->m_XY[5].x) / 2, (lead->m_XY[3].y + lead->m_XY[5].y) / 2),
            lead->m_XY[0]);
  EXPECT_EQ(CPoint(lead->m_XY[5].x - lead->m_XY[3].x, lead->m_XY[5].y - lead->m_XY[3].y), outline);
  int marks = 0;
  for (POSITION pos = doc->m_TraceList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_TraceList.GetNext(pos);
    if (o->m_VIDOBJ != VID_ICON) continue;
    ++marks;
    EXPECT_EQ(o->m_TYPE, 11);
    EXPECT_EQ(o->m_XY[0], at(int(o->m_CODE), long(o->m_COLOR) - Epoch(first[0][0])));
  }
  EXPECT_EQ(marks, 9);
}

TEST_F(DemoMapOverlaysTest, DamageMarksLieAtTheirShareOfTheBranch) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  // The network base has the stored query, so the map menu keeps the command.
  EXPECT_GE(GetCurDB(CBS_NET)->isQuery("ShowBreak"), 0);
  auto damages = Sql(File("archive.mdb"),
                     "SELECT b.NBRANCH, s.RASTBR FROM brk_bran b JOIN brk_site s ON b.IDDAMAGE = s.IDDAMAGE ORDER BY "
                     "b.IDDAMAGE");
  ASSERT_EQ(damages.size(), 12u);
  ASSERT_EQ(ShowBreaks(v, 0), 12);
  auto& marks = OverlayList(v, 0);
  ASSERT_EQ(marks.GetCount(), 12);
  POSITION pos = marks.GetHeadPosition();
  for (const auto& d : damages) {
    CScrObj* mark = marks.GetNext(pos);
    const int branch = std::stoi(d[0]);
    EXPECT_EQ(mark->m_NUM, branch);
    EXPECT_EQ(mark->m_TYPE, 12);
    EXPECT_GE(mark->m_XY.GetSize(), 11);  // an outline to draw
    // The damage's share of the sections of the branch's pipe, along the branch's drawn line.
    const double pipes = std::stod(Sql(File("network.mdb"), "SELECT Sum(LENGTH) FROM site WHERE NBRANCH = " + d[0] +
                                               " AND TFB = (SELECT min(TFB) FROM site WHERE NBRANCH = " + d[0] + ")")[0][0]);
    auto pts = Sql(File("graphics.mdb"),
                   "SELECT X, Y FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + d[0] + " ORDER BY NPOINT");
    double drawn = 0;
    for (size_t i = 1; i < pts.size(); ++i)
      drawn += std::hypot(std::stod(pts[i][0]) - std::stod(pts[i - 1][0]), std::stod(pts[i][1]) - std::stod(pts[i - 1][1]));
    double left = drawn * std::stod(d[1]) / pipes, x = 0, y = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
      const double x0 = std::stod(pts[i - 1][0]), y0 = std::stod(pts[i - 1][1]);
      const double x1 = std::stod(pts[i][0]), y1 = std::stod(pts[i][1]);
      const double len = std::hypot(x1 - x0, y1 - y0);
      if (left <= len) {
        x = x0 + (x1 - x0) * left / len, y = y0 + (y1 - y0) * left / len;
        break;
      }
      left -= len;
    }
    EXPECT_NEAR(mark->m_XY[0].x / 1000.0, x, 0.01) << "damage on branch " << branch;
    EXPECT_NEAR(mark->m_XY[0].y / 1000.0, y, 0.01) << "damage on branch " << branch;
  }
  EXPECT_EQ(ShowBreaks(v, 0), 0);
  EXPECT_TRUE(marks.IsEmpty());
}

TEST_F(DemoMapOverlaysTest, TheSheetOfThePlanLiesUnderItsBuildings) {
  const demo::DemoSheet sheet = demo::SheetOfTown(town, int(MapEnv().sizx));
  auto stored = Sql(File("town.mdb"), "SELECT BMPFILE, XN, XK, YN, YK FROM rasterb");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0][0], sheet.file);
  // A window at a metre a pixel over the sheet's middle.
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  const double cx = (sheet.west + sheet.east) / 2, cy = (sheet.south + sheet.north) / 2;
  v->ZoomTo(1.0 / v->GetScale(), cx, cy, true);
  v->UpdateWindow();
  // The placement chosen from the history of the sheet's squares.
  RasterUnderlay().dpiSettled = true;  // no resolution question
  bool chosen = false;
  WhenActive<CDRasterHistory>([&](CDRasterHistory& d) {
    chosen = d.m_list.GetItemCount() == 1;
    d.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    d.SendMessage(WM_COMMAND, IDOK);
  });
  const int col = int(cx / MapEnv().sizx), row = int(cy / MapEnv().sizy);
  ShowRasterHistory(v, 1, CRect(col, row, col, row));
  ASSERT_TRUE(chosen);
  ASSERT_TRUE(RasterUnderlay().shown);
  ASSERT_NE(RasterUnderlay().picture, nullptr);
  // Inside the buildings in the window the map shows the sheet's building colour; without the sheet
  // the map's paper.
  auto buildings = Sql(File("town.mdb"),
                       "SELECT Min(x.X), Min(x.Y) FROM scrc s JOIN scrcxy x ON s.VIDOBJ = x.VIDOBJ AND s.NUM = x.NUM "
                       "WHERE s.VIDOBJ = 1 AND s.TYPE = 2 GROUP BY s.NUM");
  CRect client;
  v->GetClientRect(&client);
  client.DeflateRect(10, 10);
  auto count = [&](COLORREF colour) {
    auto dc = Paint(v);
    int inside = 0, same = 0;
    for (const auto& b : buildings) {
      const CPoint p = ClientOf(v, std::stod(b[0]) + 4, std::stod(b[1]) + 4);
      if (!client.PtInRect(p)) continue;
      ++inside;
      same += dc->GetPixel(p) == colour;
    }
    EXPECT_GT(inside, 5);
    return std::pair{inside, same};
  };
  const COLORREF building = RGB(0xD8, 0xCC, 0xC0);
  auto [inside, same] = count(building);
  EXPECT_GE(same, inside * 9 / 10) << same << " of " << inside;
  RasterUnderlay().shown = false;
  EXPECT_EQ(count(building).second, 0);
}

}  // namespace
