// The scheme viewer in a map window over the demo town: the map's scheme command binds the library
// from the program folder and opens the marked chamber's scheme in a window of the map's frame; the
// window's objects come from the scheme rows, refused rows leave the rest loaded, and the view's
// scale follows the wheel.
#include <algorithm>
#include <map>
#include <set>

#include "../../krenolt/res/view.h"
#include "LinkWindowTest.h"
#include "TroskDemo.h"
#include "jentrup/Options.h"
#include "krenolt/SchemeChoice.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "trosk/Recordsets.h"
#include "trosk/Resource.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"
#include "ui/Picture.h"

namespace {

using trosk::CTroskDoc;
using trosk_testing::TroskDemo;

// A marked chamber and the scheme command: the scheme's window opens in the map's frame with one
// object per stored row; asking again brings the same window forward.
TEST_F(TroskDemo, TheSchemeCommandOpensTheMarkedChambersScheme) {
  CScrObj* chamber = nullptr;
  for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos && !chamber;) {
    CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE && o->m_NUM == chambers[0] && o->m_NREG == GetCurBaseNum()) chamber = o;
  }
  ASSERT_NE(chamber, nullptr);
  Mark(chamber);
  for (int round = 0; round < 2; ++round) {
    WhenActive<CTTrosk>([&](CTTrosk& d) {
      ulm::testing::Click(d.GetDlgItem(IDC_TTROSK_ALL_OBJECTS)->m_hWnd);
      ulm::testing::Click(d.GetDlgItem(IDOK)->m_hWnd);
    });
    view->SendMessage(WM_COMMAND, 91);
    ulm::testing::PumpPending();
    ASSERT_EQ(Docs().size(), 1u) << "round " << round;
  }
  EXPECT_EQ(boxes->Count(), 0u);
  CTroskDoc* doc = Doc(chambers[0]);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(long(doc->m_objects.size()),
            Count(demotest::Net,
                  "SELECT COUNT(*) FROM scrged WHERE SXEM = 1 AND NUMNODE = " + std::to_string(chambers[0])));
  // Every kind of object of the demo's chambers is there: walls, pipes, valves with their labels, texts,
  // a round rectangle, an ellipse, an arc and a parallelogram.
  std::set<int> kinds;
  for (auto* o : doc->m_objects) kinds.insert(o->m_nKind);
  EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 6, 8, 9, 10}));
  auto* frame = dynamic_cast<trosk::ChildTrosk*>(ViewOf(doc)->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetMDIFrame(), m_frame);
  EXPECT_EQ(m_frame->MDIGetActive(), frame);
  // The chamber as the window shows it.
  trosk::CTrosk* v = ViewOf(doc);
  v->UpdateWindow();
  ulm::testing::PumpPending();
  const std::string png = folder.File("chamber.png");
  ASSERT_TRUE(ulm::testing::GrabPng(v->m_hWnd, png));
  EXPECT_EQ(
      ulm::testing::ComparePngWithReference(png, ULM_SOURCE_DIR "/docs/images/trosk-scheme-chamber.png"), "");
}

// A node without a scheme says so and leaves no window; the third window is placed 30 from the
// corner, 5 further than the second.
TEST_F(TroskDemo, ANodeWithoutASchemeOpensNoWindowAndWindowsCascade) {
  auto rows =
      Query(demotest::Net,
            "SELECT NUMNODE FROM node WHERE TYPENODE = 3 AND NUMNODE NOT IN (SELECT NUMNODE FROM scrged)");
  ASSERT_FALSE(rows.empty());
  EXPECT_FALSE(Show(std::stol(rows[0][0]), 1, "Камера без схемы"));
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_NE(boxes->Boxes()[0].text.find("Нет схемы объекта Камера без схемы"), std::string::npos)
      << boxes->Boxes()[0].text;
  EXPECT_TRUE(Docs().empty());
  for (long node : chambers) ASSERT_TRUE(Show(node, 1));
  ASSERT_EQ(Docs().size(), 3u);
  auto* third = dynamic_cast<trosk::ChildTrosk*>(ViewOf(Doc(chambers[2]))->GetParentFrame());
  EXPECT_EQ(third->m_nCascadeX, 30);
  EXPECT_EQ(third->m_nCascadeY, 30);
}

// One wheel notch towards the user enlarges by 1.1; turning away reduces, but never below the window.
TEST_F(TroskDemo, TheWheelZoomsByItsStepAndNeverBelowTheWindow) {
  ASSERT_TRUE(Show(chambers[0], 1));
  trosk::CTrosk* v = ViewOf(Doc(chambers[0]));
  v->UpdateWindow();
  ulm::testing::PumpPending();
  const double start = v->m_dScale;
  ASSERT_GT(start, 0);
  CRect client;
  v->GetClientRect(&client);
  CPoint at = client.CenterPoint();
  v->ClientToScreen(&at);
  v->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-120))), MAKELPARAM(at.x, at.y));
  EXPECT_NEAR(v->m_dScale, start * 1.1, 1e-9);
  for (int i = 0; i < 60; ++i)
    v->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(120)), MAKELPARAM(at.x, at.y));
  EXPECT_GE(1000 * v->m_dScale, std::max(client.Width(), client.Height()));
  EXPECT_LT(1000 * v->m_dScale / 1.1, std::max(client.Width(), client.Height()));
}

// An object is hit inside its position (its left and top edges in, its right and bottom edges
// out); selected, a click on one of a chamber's ellipse's handles gives that handle and a click beside
// them none. Scrolling moves the window at once and says when it could not; a page size sets the
// scroll sizes in pixels.
TEST_F(TroskDemo, HandlesAreHitWhereTheyAreDrawnAndTheViewScrolls) {
  ASSERT_TRUE(Show(chambers[0], 1));
  CTroskDoc* doc = Doc(chambers[0]);
  trosk::CTrosk* v = ViewOf(doc);
  v->UpdateWindow();
  ulm::testing::PumpPending();
  trosk::CDrawObj* ellipse = nullptr;
  for (auto* o : doc->m_objects)
    if (o->m_nKind == 9) ellipse = o;
  ASSERT_NE(ellipse, nullptr);
  // The position's top is its larger y (scheme y runs upward).
  trosk::CDrawObj box(CRect(1000, 5000, 3000, 2000));
  box.m_nKind = 7;
  EXPECT_EQ(box.HitTest(CPoint(1000, 5000), v, FALSE), 1);
  EXPECT_EQ(box.HitTest(CPoint(2000, 2001), v, FALSE), 1);
  EXPECT_EQ(box.HitTest(CPoint(3000, 5000), v, FALSE), 0);
  EXPECT_EQ(box.HitTest(CPoint(1000, 2000), v, FALSE), 0);
  for (int handle = 1; handle <= ellipse->GetHandleCount(); ++handle) {
    SCOPED_TRACE(handle);
    CPoint at = ellipse->GetHandle(handle);
    v->DocToClientMy(at);
    EXPECT_EQ(ellipse->HitTest(at, v, TRUE), handle);
    const CRect r = ellipse->GetHandleRect(handle, v);
    EXPECT_EQ(r.Width(), 6);
    EXPECT_EQ(r.top - r.bottom, 6);
  }
  CPoint beside = ellipse->GetHandle(1);
  v->DocToClientMy(beside);
  beside.Offset(-20, -20);
  EXPECT_EQ(ellipse->HitTest(beside, v, TRUE), 0);

  const CPoint before = v->GetDeviceScrollPosition();
  EXPECT_TRUE(v->OnScrollBy(CSize(15, 10), TRUE));
  EXPECT_EQ(v->GetDeviceScrollPosition(), CPoint(before.x + 15, before.y + 10));
  v->ScrollToDevicePosition(CPoint(0, 0));
  EXPECT_FALSE(v->OnScrollBy(CSize(-5, -5), TRUE));
  CClientDC dc(v);
  v->SetPageSize(CSize(850, 1100));
  EXPECT_EQ(v->GetTotalSize(), CSize(MulDiv(850, dc.GetDeviceCaps(LOGPIXELSX), 100),
                                     MulDiv(1100, dc.GetDeviceCaps(LOGPIXELSY), 100)));
}

// Rows whose points cannot be held or read are refused, the rest of the scheme loads: an XY text of
// 67 triples for an object of 201 points, an older-form triple at NPOINT 198, and in both forms a
// number beyond the whole hundredths an object keeps. A line whose last triple lacks its ";" is read
// as far as it is whole, as the editor reads it.
// A scheme opened while the active window is maximised opens maximised; over a window that is not,
// it opens as it is placed.
TEST_F(TroskDemo, ASchemeOpenedOverAMaximisedWindowIsMaximisedToo) {
  auto frameOf = [&](long node) {
    CTroskDoc* doc = Doc(node);
    trosk::CTrosk* view = doc ? ViewOf(doc) : nullptr;
    return view ? dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()) : nullptr;
  };
  ASSERT_TRUE(Show(chambers[0], 1));
  CMDIChildWnd* first = frameOf(chambers[0]);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Show(chambers[1], 1));
  CMDIChildWnd* second = frameOf(chambers[1]);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->m_bMaximized);
  second->MDIMaximize();
  ASSERT_TRUE(Show(chambers[2], 1));
  CMDIChildWnd* third = frameOf(chambers[2]);
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(third->m_bMaximized);
}

// A node outline (object code 37) takes the figure of its node's type on the map: an ellipse for a
// round node, a rectangle for a square one.
TEST_F(TroskDemo, ANodeOutlineTakesTheFigureOfItsNodesType) {
  const std::string node = std::to_string(chambers[1]);
  const std::string type = Query(demotest::Net, "SELECT TYPENODE FROM node WHERE NUMNODE = " + node)[0][0];
  Exec("INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY)"
       " VALUES (3, " + node + ", 95, 1, 0, 37, 1, 0, 2, '', '400.000,440.000,440.000,480.000,0.000,0.000;')");
  for (const auto& [figure, kind] : {std::pair{3, 9}, std::pair{1, 7}}) {
    SCOPED_TRACE("figure " + std::to_string(figure));
    ASSERT_TRUE(Db(demotest::City).Execute("UPDATE corresp SET TYPESCR = " + std::to_string(figure) +
                                           " WHERE TYPENODE = " + type))
        << Db(demotest::City).Error();
    ASSERT_TRUE(Show(chambers[1], 1));
    CTroskDoc* doc = Doc(chambers[1]);
    ASSERT_NE(doc, nullptr);
    int made = -1;
    for (const trosk::CDrawObj* o : doc->m_objects)
      if (o->m_nIdObj == 95) made = o->m_nKind;
    EXPECT_EQ(made, kind);
    doc->OnCloseDocument();
  }
}

TEST_F(TroskDemo, RowsBeyondAnObjectsPointsAreRefusedAndLoadingGoesOn) {
  const std::string node = std::to_string(chambers[1]);
  std::string long67;
  for (int i = 0; i < 67; ++i) long67 += "410.000,450.000,420.000,450.000,430.000,450.000;";
  const long before =
      Count(demotest::Net, "SELECT COUNT(*) FROM scrged WHERE SXEM = 1 AND NUMNODE = " + node);
  Exec(
      "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, "
      "XY)"
      " VALUES (3, " +
      node + ", 0, 1, 0, 21, 1, 0, 201, '', '" + long67 + "')");
  Exec(
      "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, "
      "XY)"
      " VALUES (3, " +
      node + ", 90, 1, 0, 21, 1, 0, 2, '', '410.000,450.000,420.000,450.000,0.000,0.000')");
  // A number whose hundredths no int holds (a line's end 30,000 km away).
  Exec(
      "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, "
      "XY) VALUES (3, " +
      node + ", 91, 1, 0, 31, 1, 0, 2, '', '410.000,450.000,3e7,450.000,0.000,0.000;')");
  ASSERT_TRUE(Show(chambers[1], 1));
  EXPECT_EQ(long(Doc(chambers[1])->m_objects.size()), before + 1);

  const std::string station = std::to_string(pumpStation);
  const long stationRows =
      Count(demotest::Net, "SELECT COUNT(*) FROM scrged WHERE SXEM = 2 AND NUMNODE = " + station);
  Exec(
      "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, "
      "XY)"
      " VALUES (3, " +
      station + ", 0, 2, 0, 21, 1, 0, 201, '', '')");
  for (int k : {0, 198})
    Exec(
        "INSERT INTO scrgedxy (VIDOBJ, NUMNODE, IDOBJ, NPOINT, SXEM, NUMORDER, X1, Y1, X2, Y2, X3, Y3) "
        "VALUES (3, " +
        station + ", 0, " + std::to_string(k) + ", 2, 0, 410, 450, 420, 450, 430, 450)");
  // The older form likewise: a line whose second triple lies beyond an int of hundredths.
  Exec(
      "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, "
      "XY) VALUES (3, " +
      station + ", 91, 2, 0, 21, 1, 0, 6, '', '')");
  for (int k : {0, 3})
    Exec(
        "INSERT INTO scrgedxy (VIDOBJ, NUMNODE, IDOBJ, NPOINT, SXEM, NUMORDER, X1, Y1, X2, Y2, X3, Y3) "
        "VALUES (3, " +
        station + ", 91, " + std::to_string(k) + ", 2, 0, 410, 450, " + (k ? "-3e7" : "420") +
        ", 450, 430, 450)");
  ASSERT_TRUE(Show(pumpStation, 2));
  EXPECT_EQ(long(Doc(pumpStation, 2)->m_objects.size()), stationRows);
  EXPECT_EQ(boxes->Count(), 0u);
}

// The viewer reads an XY text as the scheme editor does, as far as it is whole: a rectangle whose
// text lacks its last ";", and a polyline damaged in its third triple, which keeps the points before
// the damage; a rectangle damaged before its points are whole is left out, and so is a polyline left
// with one point. Each object stands where its text puts it.
TEST_F(TroskDemo, AnXYTextIsReadAsFarAsItIsWholeAsTheEditorReadsIt) {
  const std::string node = std::to_string(chambers[1]);
  const long before = Count(demotest::Net, "SELECT COUNT(*) FROM scrged WHERE SXEM = 1 AND NUMNODE = " + node);
  const struct {
    int idobj, kind, numring;
    const char* xy;
  } rows[] = {
      {90, 32, 3, "410.000,450.000,420.000,460.000,0.000,0.000"},
      {91, 21, 8, "410.000,450.000,420.000,450.000,430.000,455.000;440.000,450.000,450.000,450.000,460.000,"
                  "455.000;470.000,450.000,480.x00,450.000,490.000,455.000;"},
      {92, 32, 3, "410.000,450.000,420.000;"},
      {93, 21, 4, "410.000,450.000,42#,450.000,430.000,455.000;"},
  };
  for (const auto& r : rows)
    Exec("INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, "
         "XY) VALUES (3, " +
         node + ", " + std::to_string(r.idobj) + ", 1, 0, " + std::to_string(r.kind) + ", 1, 0, " +
         std::to_string(r.numring) + ", '', '" + r.xy + "')");
  ASSERT_TRUE(Show(chambers[1], 1));
  CTroskDoc* doc = Doc(chambers[1]);
  EXPECT_EQ(long(doc->m_objects.size()), before + 2);
  std::map<int, const CDrawObj*> made;
  for (const CDrawObj* o : doc->m_objects) made[o->m_nIdObj] = o;
  EXPECT_EQ(made.count(92) + made.count(93), 0u);
  ASSERT_EQ(made.count(90), 1u);
  EXPECT_EQ(made[90]->m_position, CRect(41000, 45000, 42000, 46000));
  ASSERT_EQ(made.count(91), 1u);
  ASSERT_EQ(made[91]->m_nPoints, 7);
  EXPECT_EQ(made[91]->m_points[6], CPoint(47000, 45000));
}

// The pump station stored in the older form loads the objects and extents of a copy of it that the
// test stores as XY texts under another node.
TEST_F(TroskDemo, TheOlderFormLoadsWhatTheXYFormLoads) {
  const std::string station = std::to_string(pumpStation);
  auto copyNode = Query(demotest::Net, "SELECT MAX(NUMNODE) FROM node")[0][0];
  auto objects = Query(demotest::Net,
                       "SELECT IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME FROM scrged WHERE SXEM = 2"
                       " AND NUMNODE = " +
                           station + " ORDER BY IDOBJ");
  ASSERT_GT(objects.size(), 5u);
  for (auto& o : objects) {
    std::string xy;
    for (auto& t :
         Query(demotest::Net, "SELECT X1, Y1, X2, Y2, X3, Y3 FROM scrgedxy WHERE SXEM = 2 AND NUMNODE = " +
                                  station + " AND IDOBJ = " + o[0] + " ORDER BY NPOINT")) {
      char buf[200];
      std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f;", std::stod(t[0]), std::stod(t[1]),
                    std::stod(t[2]), std::stod(t[3]), std::stod(t[4]), std::stod(t[5]));
      xy += buf;
    }
    Exec(
        "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, "
        "NAME, XY)"
        " VALUES (3, " +
        copyNode + ", " + o[0] + ", 2, 0, " + o[1] + ", " + o[2] + ", " + o[3] + ", " + o[4] + ", '" + o[5] +
        "', '" + xy + "')");
  }
  ASSERT_TRUE(Show(pumpStation, 2));
  ASSERT_TRUE(Show(std::stol(copyNode), 2));
  CTroskDoc* older = Doc(pumpStation, 2);
  CTroskDoc* xy = Doc(std::stol(copyNode), 2);
  ASSERT_EQ(older->m_objects.size(), objects.size());
  ASSERT_EQ(xy->m_objects.size(), objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(i);
    const auto* a = older->m_objects[i];
    const auto* b = xy->m_objects[i];
    EXPECT_EQ(a->m_nKind, b->m_nKind);
    EXPECT_EQ(a->m_position, b->m_position);
    ASSERT_EQ(a->m_nPoints, b->m_nPoints);
    for (int k = 0; k < a->m_nPoints; ++k) EXPECT_EQ(a->m_points[k], b->m_points[k]);
    EXPECT_STREQ(a->m_strText, b->m_strText);
  }
  EXPECT_EQ(older->m_objExtent, xy->m_objExtent);
  EXPECT_DOUBLE_EQ(older->m_dMinX, xy->m_dMinX);
  EXPECT_DOUBLE_EQ(older->m_dMaxY, xy->m_dMaxY);
}

// A scheme whose XY texts give way part of the way through: the objects already made from their
// texts are not made again from their triples, and the older form's objects join them; with no
// triples stored at all the objects made from their texts are the scheme.
TEST_F(TroskDemo, AnXYSchemeGivingWayPartOfTheWayMakesEachObjectOnce) {
  const long node = std::stol(Query(demotest::Net, "SELECT MAX(NUMNODE) FROM node")[0][0]);
  const std::string n = std::to_string(node);
  auto row = [&](int sxem, int idobj, const std::string& xy) {
    Exec(
        "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, "
        "XY) VALUES (3, " +
        n + ", " + std::to_string(idobj) + ", " + std::to_string(sxem) + ", 0, 31, 1, 0, 2, '', '" + xy + "')");
  };
  auto triple = [&](int sxem, int idobj) {
    Exec(
        "INSERT INTO scrgedxy (VIDOBJ, NUMNODE, IDOBJ, NPOINT, SXEM, NUMORDER, X1, Y1, X2, Y2, X3, Y3) "
        "VALUES (3, " +
        n + ", " + std::to_string(idobj) + ", 0, " + std::to_string(sxem) + ", 0, 410, 450, 420, 460, 0, 0)");
  };
  // Scheme 1: both lines stored in both forms but the second one's text is empty.
  row(1, 1, "400.000,440.000,430.000,470.000,0.000,0.000;");
  row(1, 2, "");
  triple(1, 1);
  triple(1, 2);
  // Scheme 2: a line with its text alone, then one without a text and without triples.
  row(2, 1, "400.000,440.000,430.000,470.000,0.000,0.000;");
  row(2, 2, "");
  ASSERT_TRUE(Show(node, 1));
  CTroskDoc* doc = Doc(node, 1);
  ASSERT_NE(doc, nullptr);
  std::vector<int> ids;
  for (auto* o : doc->m_objects) ids.push_back(o->m_nIdObj);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
  // The first line keeps the place its text gives it (its triple lies elsewhere).
  ASSERT_FALSE(doc->m_objects.empty());
  const CRect& first = doc->m_objects[0]->m_position;
  EXPECT_EQ(std::min(first.left, first.right), 40000);
  ASSERT_TRUE(Show(node, 2));
  ASSERT_NE(Doc(node, 2), nullptr);
  EXPECT_EQ(Doc(node, 2)->m_objects.size(), 1u);
  EXPECT_EQ(boxes->Count(), 0u);
}

// A scheme whose only object is not placed has no extent: its window opens at scale 1.
TEST_F(TroskDemo, ASchemeWithoutPlacedObjectsOpensAtScaleOne) {
  auto node = Query(demotest::Net,
                    "SELECT MIN(NUMNODE) FROM node WHERE NUMNODE NOT IN (SELECT NUMNODE FROM scrged)")[0][0];
  Exec(
      "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, "
      "XY)"
      " VALUES (3, " +
      node + ", 1, 1, 0, 21, 1, 0, 2, '', '-10.000,-10.000,-20.000,-10.000,0.000,0.000;')");
  ASSERT_TRUE(Show(std::stol(node), 1));
  trosk::CTrosk* v = ViewOf(Doc(std::stol(node)));
  v->UpdateWindow();
  ulm::testing::PumpPending();
  EXPECT_EQ(v->m_dScale, 1.0);
}

}  // namespace

namespace {

// The third chamber lies on a background picture found in its scheme type's raster folder
// (gengen USE=1): the picture is drawn under the objects where they leave it free. The viewer
// only reads: the scheme types, whose raster folders it looks up, are as they were.
TEST_F(TroskDemo, TheBackgroundPictureIsDrawnUnderTheObjects) {
  const auto types = Query(demotest::City, "SELECT * FROM typtrosk ORDER BY TYPTROSK, VIDOBJ");
  ASSERT_FALSE(types.empty());
  ASSERT_TRUE(Show(chambers[2], 1));
  EXPECT_EQ(Query(demotest::City, "SELECT * FROM typtrosk ORDER BY TYPTROSK, VIDOBJ"), types);
  CTroskDoc* doc = Doc(chambers[2]);
  EXPECT_EQ(doc->m_strPictureFile, ("raster/" + std::to_string(chambers[2]) + "_1_3.bmp").c_str());
  trosk::CDrawObj* raster = doc->GetRasterObj();
  ASSERT_NE(raster, nullptr);
  ASSERT_TRUE(raster->m_picture && raster->m_picture->IsLoaded());
  EXPECT_EQ(raster->m_picture->GetPixelSize(), CSize(64, 44));
  trosk::CTrosk* v = ViewOf(doc);
  v->UpdateWindow();
  ulm::testing::PumpPending();
  const std::string png = folder.File("picture.png");
  ASSERT_TRUE(ulm::testing::GrabPng(v->m_hWnd, png));
  CPicture shot;
  ASSERT_TRUE(shot.Load(png.c_str()));
  // A corner of the picture that no object covers: the plan's pale green, not the grey paper.
  CPoint corner(38500, 42500);
  v->DocToClientMy(corner);
  const COLORREF c = shot.GetPixel(corner.x, corner.y);
  EXPECT_GT(GetGValue(c), GetRValue(c) + 8) << std::hex << c;
}

}  // namespace

namespace {

// A scheme window that loses the activation writes its placement to the map's settings file.
TEST_F(TroskDemo, AFramesPlacementIsWrittenWhenItIsDeactivated) {
  ASSERT_TRUE(Show(chambers[0], 1));
  auto* first = dynamic_cast<trosk::ChildTrosk*>(ViewOf(Doc(chambers[0]))->GetParentFrame());
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(first->GetWindowPlacement(&wp));
  EXPECT_EQ(GetPrivateProfileInt("TroskPos", "wp.right", -1, "./Fasq.ini"), -1u);
  ASSERT_TRUE(Show(chambers[1], 1));
  EXPECT_EQ(int(GetPrivateProfileInt("TroskPos", "wp.left", -1, "./Fasq.ini")),
            int(wp.rcNormalPosition.left));
  EXPECT_EQ(int(GetPrivateProfileInt("TroskPos", "wp.right", -1, "./Fasq.ini")),
            int(wp.rcNormalPosition.right));
  EXPECT_EQ(int(GetPrivateProfileInt("TroskPos", "wp.bottom", -1, "./Fasq.ini")),
            int(wp.rcNormalPosition.bottom));
}

// The zoom factor typed in its dialog: 0 or nothing is said at once with message 15596, 0.5 is not.
TEST_F(TroskDemo, AZeroZoomFactorIsSaidAtOnce) {
  ASSERT_TRUE(Show(chambers[0], 1));
  trosk::CPlusMinusDlg dlg(ViewOf(Doc(chambers[0])));
  dlg.m_bPlus = false;
  ASSERT_TRUE(dlg.Create());
  CWnd* edit = dlg.GetDlgItem(IDC_TROSK_ZOOM_FACTOR);
  ASSERT_NE(edit, nullptr);
  struct Case {
    const char* text;
    bool said;
  };
  for (const Case& c : {Case{"0.5", false}, Case{"0", true}, Case{"", true}, Case{"2", false}}) {
    const size_t before = boxes->Count();
    edit->SetWindowText(c.text);
    ulm::testing::PumpPending();
    EXPECT_EQ(dlg.m_strFactor, c.text);
    ASSERT_EQ(boxes->Count(), before + (c.said ? 1 : 0)) << c.text;
    if (c.said) {
      EXPECT_EQ(boxes->Boxes().back().text, "Коэффициент не может быть нулевым.");
    }
  }
  CString caption;
  dlg.GetDlgItem(IDC_TROSK_ZOOM_CAPTION)->GetWindowText(caption);
  EXPECT_EQ(caption, "Уменьшить в");
  dlg.DestroyWindow();
}

}  // namespace

namespace {

// A column's declared length from the meta description; names are values of the look-up, so a
// name with a quote is only a name the description lacks.
TEST_F(TroskDemo, ColumnLengthsComeFromTheMetaDescription) {
  const std::string region = std::to_string(GetCurBaseNum());
  auto rows =
      Query(demotest::Main,
            "SELECT MetaTable.TableName, MetaField.FieldName, MetaField.FieldLen FROM MetaTable INNER JOIN "
            "MetaField ON MetaTable.Table_ID = MetaField.Table_ID AND MetaTable.NUMREG = MetaField.NUMREG "
            "WHERE MetaTable.NUMREG = " +
                region + " AND MetaField.FieldLen > 20 ORDER BY MetaField.FieldLen");
  ASSERT_FALSE(rows.empty());
  CDatabNet* main = GetCurDB(CBS_MAIN);
  EXPECT_EQ(GetLengthOfField(main, rows[0][0].c_str(), rows[0][1].c_str()), std::stoi(rows[0][2]));
  EXPECT_EQ(GetLengthOfField(main, rows[0][0].c_str(), "NOSUCHCOLUMN"), 20);
  EXPECT_EQ(GetLengthOfField(main, "no' OR 'a'='a", rows[0][1].c_str()), 20);
  EXPECT_EQ(GetLengthOfField(main, rows[0][0].c_str(), "x' OR FieldName<>'"), 20);
  EXPECT_EQ(boxes->Count(), 0u);
}

}  // namespace

namespace {

// A consumer's scheme is found by its order in the node (kind 35): another order of the same node
// has none; a branch's scheme by its number (kind 0), whatever order is given.
TEST_F(TroskDemo, ConsumerSchemesAreFoundByTheirOrderAndBranchSchemesByTheirBranch) {
  auto consumer =
      Query(demotest::Net,
            "SELECT DISTINCT NUMNODE FROM scrged WHERE VIDOBJ = 35 AND NUMORDER = 1 ORDER BY NUMNODE");
  ASSERT_GE(consumer.size(), 1u);
  const long node = std::stol(consumer[0][0]);
  ASSERT_TRUE(ModuleLinks().LoadTrosk(true));
  auto show = LinkProc<PFN_ShowTrosk>(ModuleLinks().m_Trosk.m_proc, TP_ShowTrosk);
  ASSERT_TRUE(show(node, 3, 35, "Схема ввода", 0, 1));
  ASSERT_EQ(Docs().size(), 1u);
  EXPECT_EQ(Docs()[0]->m_nNumOrder, 1);
  EXPECT_EQ(Docs()[0]->m_objects.size(), 3u);
  EXPECT_FALSE(show(node, 3, 35, "Второй ввод", 0, 2));
  EXPECT_EQ(Docs().size(), 1u);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_NE(boxes->Boxes()[0].text.find("Второй ввод"), std::string::npos);
  const long branch = std::stol(Query(demotest::Net, "SELECT NUMNODE FROM scrged WHERE VIDOBJ = 0")[0][0]);
  ASSERT_TRUE(show(branch, 4, 0, "Схема участка", 0, 7));
  CTroskDoc* doc = Doc(branch, 4);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_nNumOrder, 0);
  EXPECT_EQ(doc->m_objects.size(), 3u);
}

// A consumer input of the demo: its node type has the consumer scheme type, the map's scheme choice
// offers it with the input's consumers in code order, and the first consumer's scheme opens.
TEST_F(TroskDemo, TheSchemeChoiceOffersTheInputsConsumersAndTheFirstsSchemeOpens) {
  auto consumer =
      Query(demotest::Net,
            "SELECT DISTINCT NUMNODE FROM scrged WHERE VIDOBJ = 35 AND NUMORDER = 1 ORDER BY NUMNODE");
  ASSERT_GE(consumer.size(), 1u);
  const long node = std::stol(consumer[0][0]);
  CTypedPtrList<CObList, CScrObj*> list;
  for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos && list.IsEmpty();) {
    CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE && o->m_NUM == node && o->m_NREG == GetCurBaseNum()) list.AddTail(o);
  }
  ASSERT_EQ(list.GetCount(), 1);
  CTTrosk d(nullptr, 35, &list);
  ASSERT_EQ(d.Collect(), 0);
  ASSERT_EQ(d.m_aSchemeTypes.GetSize(), 1);
  EXPECT_EQ(d.m_aSchemeTypes[0], 3);
  ASSERT_GE(d.m_aObjects.GetSize(), 1);
  EXPECT_EQ(d.m_aObjects[0], node * 1000 + 1);
  ASSERT_TRUE(ModuleLinks().LoadTrosk(true));
  ASSERT_TRUE(LinkProc<PFN_ShowTrosk>(ModuleLinks().m_Trosk.m_proc, TP_ShowTrosk)(
      node, d.m_aSchemeTypes[0], 35, d.m_strlObjectNames.GetHead(), 0, int(d.m_aObjects[0] % 1000)));
  ASSERT_EQ(Docs().size(), 1u);
  EXPECT_EQ(Docs()[0]->m_nVidObj, 35);
  EXPECT_EQ(Docs()[0]->m_nNumOrder, 1);
}

}  // namespace
