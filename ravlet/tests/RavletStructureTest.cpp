// A chamber's inner structure on its scheme and the clipboard: the restore's geometry against hand
// values, the restore over the demo town's bases (placed symbols, pipes, valves, the EdgeGed pairs
// of the save), structural symbols placed and numbered by clicks, an inner node inserted and
// removed and undone step by step; objects copied and pasted between two windows with real keys,
// and damaged payloads refused.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "RavletDemoDoc.h"
#include "core/CArchive.h"
#include "core/CMemFile.h"
#include "ravlet/Clipboard.h"
#include "ravlet/FigureDialogs.h"
#include "ravlet/InnerStruct.h"
#include "ravlet/StructNodeDlg.h"
#include "testing/UiModalActs.h"
#include "testing/UiImages.h"
#include "ui/CDC.h"

namespace {

// ---- The restore's geometry

TEST(RavletInnerGeometry, MapTextsFramesAndTurnsGiveTheirHandValues) {
  double v[6] = {};
  struct ParseCase {
    const char* text;
    int numbers;
  };
  for (const ParseCase& c : {ParseCase{"1;2 3;4 5;6", 6}, ParseCase{"1.5;2 3;4 5;", 5}, ParseCase{"1;2 3", 3},
                             ParseCase{"", 0}, ParseCase{"1;2 ;4 5;6", 2}})
    EXPECT_EQ(ParseMapXY(c.text, v, 6), c.numbers) << c.text;
  ParseMapXY("1.5;-2 3;4", v, 4);
  EXPECT_DOUBLE_EQ(v[0], 1.5);
  EXPECT_DOUBLE_EQ(v[1], -2);

  // Side AB level: no turn; vertical: 90; at 45 degrees: -45; A and B together: the side to D.
  EXPECT_NEAR(TurningAngle(0, 0, 10, 0, 0, 10), 0.0, 1e-9);
  EXPECT_NEAR(TurningAngle(0, 0, 0, 10, -10, 0), 90.0, 1e-9);
  EXPECT_NEAR(TurningAngle(0, 0, 10, 10, -10, 10), -45.0, 1e-6);
  EXPECT_NEAR(TurningAngle(0, 0, 0, 0, 10, 10), -(45.0 - 90.0), 1e-6);
  EXPECT_NEAR(TurningAngle(0, 0, 0, 0, 0, 10), 0.0, 1e-9);

  // A square of 10 about (100, 100) turned by 30 degrees: the frame is the square's, level.
  const double t = 30 * 3.14159265359 / 180;
  auto turned = [&](double x, double y, double& ox, double& oy) {
    ox = (x - 100) * std::cos(t) - (y - 100) * std::sin(t) + 100;
    oy = (x - 100) * std::sin(t) + (y - 100) * std::cos(t) + 100;
  };
  double abc[6];
  turned(95, 95, abc[0], abc[1]);
  turned(105, 95, abc[2], abc[3]);
  turned(95, 105, abc[4], abc[5]);
  const CMapFrame f = ParallelogramFrame(abc, 100, 100);
  EXPECT_NEAR(f.angle, -30.0, 1e-6);
  EXPECT_NEAR(f.left, 9500, 1);
  EXPECT_NEAR(f.right, 10500, 1);
  // y'A and y'B are equal but for rounding: either side may come out as the top.
  EXPECT_NEAR(std::min(f.top, f.bottom), 9500, 1);
  EXPECT_NEAR(std::max(f.top, f.bottom), 10500, 1);
  // An edge drawn turned with the chamber comes back level.
  double ab[4];
  turned(95, 100, ab[0], ab[1]);
  turned(100, 100, ab[2], ab[3]);
  long x1, y1, x2, y2;
  MapEdgeEnds(f, ab, x1, y1, x2, y2);
  EXPECT_NEAR(x1, 9500, 1);
  EXPECT_NEAR(y1, 10000, 1);
  EXPECT_NEAR(x2, 10000, 1);
  EXPECT_NEAR(y2, 10000, 1);

  const CMapFrame c = CircleFrame(1000, 2000);
  EXPECT_EQ(c.left, 99800);
  EXPECT_EQ(c.top, 200200);
  EXPECT_EQ(c.right, 100200);
  EXPECT_EQ(c.bottom, 199800);
  EXPECT_FALSE(c.turned);

  // No border or an empty one: the default chamber; a border divided by 100, left and right in
  // order.
  EXPECT_EQ(ChamberRect(nullptr), CRect(400, 450, 600, 575));
  const CRect empty(40000, 45000, 40000, 57500);
  EXPECT_EQ(ChamberRect(&empty), CRect(400, 450, 600, 575));
  const CRect border(60000, 45000, 40000, 57500);
  EXPECT_EQ(ChamberRect(&border), CRect(400, 450, 600, 575));
}

CInnerEdge Edge(long nedge, BYTE c1, long n1, BYTE c2, long n2, BYTE pipe, long x1, long y1, long x2, long y2) {
  CInnerEdge e;
  e.nEdge = nedge, e.codDisp1 = c1, e.nNode1 = n1, e.codDisp2 = c2, e.nNode2 = n2, e.pipe = pipe;
  e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
  return e;
}

TEST(RavletInnerGeometry, EdgesGoIntoTheChamberByItsRules) {
  // Frame (9500, 9500)-(10500, 10500) into the chamber (400, 450, 600, 575): sx 0.2, sy 0.125.
  CMapFrame f;
  f.left = 9500, f.top = 9500, f.right = 10500, f.bottom = 10500;
  const CRect chamber(400, 450, 600, 575);
  struct Case {
    const char* what;
    CInnerEdge in;
    int form;
    long x1, y1, x2, y2;
  };
  const Case cases[] = {
      // x 400 + 0 * 0.2, y 450 + 500 * 0.125 = 512.5 -> 512.
      {"supply, outer to inner", Edge(1, 1, 1, 2, 1, 1, 9500, 10000, 10000, 10000), 1, 400, 512, 500, 512},
      // The return's inner end 20 to the left and 20 lower.
      {"return, outer to inner", Edge(2, 1, 2, 2, 2, 2, 9500, 10000, 10000, 10000), 1, 400, 512, 480, 492},
      // The outer start lies inside: the ends' places change.
      {"outer start inside", Edge(3, 1, 3, 2, 1, 1, 10000, 10000, 9500, 10000), 1, 400, 512, 500, 512},
      // Beyond the frame's right side: x 620, within 20 of the right side, clamped to it.
      {"clamped", Edge(4, 1, 1, 2, 1, 1, 10600, 10000, 10000, 10000), 1, 600, 512, 500, 512},
      // Beyond the bottom by more than 20: an outer start "inside" by the rule, so the ends change
      // places before the clamp.
      {"far outside", Edge(6, 1, 1, 2, 1, 1, 10000, 11000, 10000, 10000), 1, 500, 512, 500, 575},
      // Circle: the outer end (500, 462) on the circle about (500, 512) of radius 100; x = cx and
      // y below: angle pi as 3.14159265359, whose sine is a little below 0: y 511.
      {"circle", Edge(5, 1, 1, 2, 1, 1, 10000, 9600, 10000, 10000), 3, 400, 511, 500, 512},
  };
  for (const Case& c : cases) {
    std::vector<CInnerEdge> edges{c.in};
    ASSERT_TRUE(PutEdgesIntoChamber(edges, chamber, f, c.form, true)) << c.what;
    EXPECT_EQ(edges[0].x1, c.x1) << c.what;
    EXPECT_EQ(edges[0].y1, c.y1) << c.what;
    EXPECT_EQ(edges[0].x2, c.x2) << c.what;
    EXPECT_EQ(edges[0].y2, c.y2) << c.what;
  }
  // A position 0 (an edge without its map drawing): nothing is put, nothing changes.
  std::vector<CInnerEdge> edges{Edge(1, 1, 1, 2, 1, 1, 9500, 10000, 10000, 10000),
                                Edge(2, 1, 2, 2, 2, 2, 0, 0, 0, 0)};
  EXPECT_FALSE(PutEdgesIntoChamber(edges, chamber, f, 1, true));
  EXPECT_EQ(edges[0].x1, 9500);
}

TEST(RavletInnerGeometry, SupplyAndReturnPointsThatFallTogetherMoveApart) {
  // The supply's outer start and the return's at one place: the supply's moves across its main
  // direction (it runs along x: y + 15), and so does that point in a later record of another edge.
  std::vector<CInnerEdge> edges{Edge(1, 1, 1, 2, 1, 1, 400, 512, 500, 512),
                                Edge(2, 1, 2, 2, 2, 2, 400, 540, 480, 520),
                                Edge(3, 1, 1, 2, 3, 1, 400, 512, 400, 560)};
  SeparatePipePoints(edges);
  EXPECT_EQ(edges[0].x1, 400);
  EXPECT_EQ(edges[0].y1, 527);
  EXPECT_EQ(edges[2].x1, 415);  // edge 3 runs along y: its x moves
  EXPECT_EQ(edges[2].y1, 512);
  EXPECT_EQ(edges[1].y1, 540);
  EXPECT_EQ(PairPipeFlag(1, 1), 1);
  EXPECT_EQ(PairPipeFlag(2, 2), 2);
  EXPECT_EQ(PairPipeFlag(2, 1), 3);
  EXPECT_EQ(PairPipeFlag(0, 1), 0);
}

// ---- Damaged payloads

std::vector<unsigned char> Bytes(std::initializer_list<int> v) {
  std::vector<unsigned char> out;
  for (int b : v) out.push_back(static_cast<unsigned char>(b));
  return out;
}

TEST(RavletClipboardPayload, OnlyTheEditorsDrawingObjectsOfItsVersionAreRead) {
  CDrawRect rect(CRect(100, 200, 300, 400));
  rect.m_nShape = 0;
  rect.m_strName = "прямоугольник";
  CDrawPoly poly(CRect(0, 0, 0, 0));
  poly.m_nPoints = 2;
  poly.m_points = {CPoint(0, 0), CPoint(500, 700)};
  const std::vector<unsigned char> good = StoreClipboardObjects({&rect, &poly}, nullptr);
  std::vector<CDrawObj*> read;
  ASSERT_TRUE(LoadClipboardObjects(good, nullptr, read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0]->m_rcPos, rect.m_rcPos);
  EXPECT_EQ(read[0]->m_strName, "прямоугольник");
  EXPECT_EQ(dynamic_cast<CDrawPoly*>(read[1])->m_points, poly.m_points);
  for (CDrawObj* o : read) delete o;

  // A free text and an embedded object come back whole; the text scales with its frame.
  CDrawText text(CRect(0, 0, 0, 0));
  text.m_strName = "надпись";
  text.m_nDirection = 1;
  text.m_nCharSet = 0;
  text.m_strFontFace = "Arial";
  text.m_points = {CPoint(2000, 500), CPoint(1000, 0),    CPoint(2000, 0),    CPoint(3000, 0),   CPoint(3000, 500),
                   CPoint(3000, 1000), CPoint(2000, 1000), CPoint(1000, 1000), CPoint(1000, 500)};
  text.RecalcFrame();
  CDrawOleObj ole(CRect(100, 900, 700, 100));
  ole.m_pItem = new CDrawItem(nullptr, &ole);
  ole.m_pItem->m_data = {7, 8, 9};
  ole.m_pItem->SetExtent({1270, 2540});
  ole.m_sizeExtent = {1270, 2540};
  const std::vector<unsigned char> both = StoreClipboardObjects({&text, &ole}, nullptr);
  ASSERT_TRUE(LoadClipboardObjects(both, nullptr, read));
  ASSERT_EQ(read.size(), 2u);
  auto* t = dynamic_cast<CDrawText*>(read[0]);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_strName, "надпись");
  EXPECT_EQ(t->m_points, text.m_points);
  EXPECT_EQ(t->m_nDirection, 1);
  EXPECT_EQ(t->m_strFontFace, "Arial");
  EXPECT_EQ(t->m_nWidth, text.m_nWidth);
  t->Scale(2.0);
  EXPECT_EQ(t->m_points[3], CPoint(6000, 0));
  EXPECT_EQ(t->m_nWidth, 2 * text.m_nWidth);
  auto* o = dynamic_cast<CDrawOleObj*>(read[1]);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->m_rcPos, ole.m_rcPos);
  ASSERT_NE(o->m_pItem, nullptr);
  EXPECT_EQ(o->m_pItem->m_data, ole.m_pItem->m_data);
  EXPECT_EQ(o->m_pItem->m_pOwner, o);
  for (CDrawObj* x : read) delete x;
  read.clear();
  // The item's byte count says four thousand million: refused without reading that much.
  auto hugeItem = StoreClipboardObjects({&ole}, nullptr);
  {
    const std::vector<unsigned char> marker = {3, 0, 0, 0, 7, 8, 9};
    auto it = std::search(hugeItem.begin(), hugeItem.end(), marker.begin(), marker.end());
    ASSERT_NE(it, hugeItem.end());
    it[0] = 0xFF, it[1] = 0xFF, it[2] = 0xFF, it[3] = 0xFF;
  }

  auto withVersion = good;
  withVersion[0] = 2;
  auto truncatedHalf = std::vector<unsigned char>(good.begin(), good.begin() + long(good.size() / 2));
  auto truncatedEnd = std::vector<unsigned char>(good.begin(), good.end() - 1);
  // Version 1, one object of a class that is no drawing object, or an editor class that has no
  // place on a scheme pasted.
  const auto classPayload = [](const char* name) {
    std::vector<unsigned char> b = Bytes({1, 0, 1, 0, 0xFF, 0xFF, 0, 0, int(std::strlen(name)), 0});
    b.insert(b.end(), name, name + std::strlen(name));
    b.resize(b.size() + 64, 0);
    return b;
  };
  // A count far past the payload; a polyline whose point count runs past its end.
  auto hugeCount = Bytes({1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  hugeCount.resize(64, 0);
  CDrawPoly longPoly(CRect(0, 0, 0, 0));
  auto hugePoints = StoreClipboardObjects({&longPoly}, nullptr);
  // The point count is the int after the line code and the open flag at the end of the common part.
  const size_t countAt = hugePoints.size() - 4 * 2 - 4;
  hugePoints[countAt] = 0x3F, hugePoints[countAt + 1] = 0x42, hugePoints[countAt + 2] = 0x0F;  // 999999
  // A name whose length says four thousand million bytes.
  auto hugeName = good;
  {
    const std::string text = "прямоугольник";
    const std::vector<unsigned char> marker(text.begin(), text.end());
    auto it = std::search(hugeName.begin(), hugeName.end(), marker.begin(), marker.end());
    ASSERT_NE(it, hugeName.end());
    const size_t at = size_t(it - hugeName.begin()) - 1;  // its one-byte length
    hugeName[at] = 0xFF;
    hugeName.insert(hugeName.begin() + long(at) + 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  }
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {{"another version", withVersion},
                        {"cut in the middle", truncatedHalf},
                        {"cut at the end", truncatedEnd},
                        {"foreign class", classPayload("CMemFile")},
                        {"unknown class", classPayload("CNoSuchClass")},
                        {"a process-control window", classPayload("CDrawAsu")},
                        {"an OLE object without its item", classPayload("CDrawOleObj")},
                        {"huge count", hugeCount},
                        {"huge point count", hugePoints},
                        {"huge name", hugeName},
                        {"huge embedded object", hugeItem},
                        {"empty", {}}};
  CTroskDoc doc;
  doc.m_nLastIdObj = 41;
  for (const Case& c : cases) {
    read.clear();
    EXPECT_FALSE(LoadClipboardObjects(c.bytes, &doc, read)) << c.what;
    EXPECT_TRUE(read.empty()) << c.what;
    EXPECT_EQ(doc.m_nLastIdObj, 41) << c.what;
  }
}

// A pasted figure keeps what its line type gave it: the painter's line style (a dashed or special
// line) and the colour laid under a hatched fill; with them dropped it drew solid and unhatched.
TEST(RavletClipboardPayload, AFigureComesBackWithItsLineStyleAndHatchBackground) {
  CDrawPoly poly(CRect(0, 0, 0, 0));
  poly.m_bOpen = 1;
  poly.m_nPoints = 2;
  poly.m_points = {CPoint(0, 0), CPoint(500, 700)};
  CDrawRect rect(CRect(100, 400, 300, 200));
  rect.m_nShape = 0;
  CDrawParallelogram figure(CRect(0, 0, 0, 0));
  figure.SetCorners(CPoint(0, 0), CPoint(1000, 0), CPoint(1500, 800));
  const std::vector<CDrawObj*> sources = {&poly, &rect, &figure};
  for (CDrawObj* o : sources) {
    o->m_brush.lbStyle = BS_HATCHED;
    o->m_brush.lbHatch = HS_CROSS;
  }
  poly.m_nLineStyle = 4, poly.m_clrHatchBk = RGB(10, 20, 30);
  rect.m_nLineStyle = 5, rect.m_clrHatchBk = RGB(40, 50, 60);
  figure.m_nLineStyle = 6, figure.m_clrHatchBk = RGB(70, 80, 90);
  std::vector<CDrawObj*> read;
  ASSERT_TRUE(LoadClipboardObjects(StoreClipboardObjects(sources, nullptr), nullptr, read));
  ASSERT_EQ(read.size(), 3u);
  auto* p = dynamic_cast<CDrawPoly*>(read[0]);
  auto* r = dynamic_cast<CDrawRect*>(read[1]);
  auto* f = dynamic_cast<CDrawParallelogram*>(read[2]);
  ASSERT_TRUE(p && r && f);
  EXPECT_EQ(p->m_nLineStyle, 4);
  EXPECT_EQ(p->m_clrHatchBk, RGB(10, 20, 30));
  EXPECT_EQ(r->m_nLineStyle, 5);
  EXPECT_EQ(r->m_clrHatchBk, RGB(40, 50, 60));
  EXPECT_EQ(f->m_nLineStyle, 6);
  EXPECT_EQ(f->m_clrHatchBk, RGB(70, 80, 90));
  for (CDrawObj* o : read) delete o;
}

// ---- Over the demo town

// The chamber schemes' type: the demo's structures are drawn under a type of their own (5), which
// stays untouched beside it.
constexpr int kSxem = 1;

class RavletDemoStructure : public RavletDemoDoc {
 protected:
  void SetUp() override {
    RavletDemoDoc::SetUp();
    if (HasFatalFailure()) return;
    app->m_nGedInstr = 1;
    // The chamber scheme's symbols as its palettes choose them: valves (1) and the town's structural
    // point (9).
    app->m_primitivChoice[kSxem] = {1, 9};
    auto rows = Query(demotest::Net, "SELECT MIN(NUMNODE) FROM EdgeGed WHERE TYPETROSK = 5");
    ASSERT_FALSE(rows.empty());
    node = std::stol(rows[0][0]);
    type = std::stoi(Query(demotest::Net, "SELECT TYPENODE FROM node WHERE NUMNODE = " + N())[0][0]);
  }
  std::string N() const { return std::to_string(node); }
  // The chamber reduced to two edges (exit a supply, exit b return) drawn on the map at hand-chosen
  // places; its type restored with screen form `form`.
  void PrepareChamber(int form) {
    auto edges = Query(demotest::Net, "SELECT NEDGE, NNODE1, FCODEDGE FROM edge WHERE NUMNODE = " + N() +
                                          " AND CODDISP1 = 1 AND CODDISP2 = 2 ORDER BY FCODEDGE, NEDGE");
    ASSERT_GE(edges.size(), 2u);
    supply = std::stol(edges.front()[0]), supplyExit = std::stoi(edges.front()[1]);
    ret = std::stol(edges.back()[0]), returnExit = std::stoi(edges.back()[1]);
    ASSERT_EQ(edges.back()[2], "2");
    const std::string kept = "(" + std::to_string(supply) + ", " + std::to_string(ret) + ")";
    Exec("DELETE FROM edge WHERE NUMNODE = " + N() + " AND NEDGE NOT IN " + kept);
    Exec("DELETE FROM valve WHERE NUMNODE = " + N() + " AND NEDGE NOT IN " + kept);
    Exec("DELETE FROM stateqp WHERE NUMNODE = " + N() + " AND WHATEQ = 1 AND NAMOBJ NOT IN (SELECT NAMOBJ FROM "
         "valve WHERE NUMNODE = " + N() + ")");
    ASSERT_TRUE(Db(demotest::City).Execute("UPDATE corresp SET TYPETOPO = 2, STRUCT = 1, TYPESCR = " +
                                           std::to_string(form) + " WHERE TYPENODE = " + std::to_string(type)));
    auto& scr = Db(demotest::Scr);
    const auto run = [&](const std::string& sql) { ASSERT_TRUE(scr.Execute(sql)) << sql << scr.Error(); };
    // The chamber's symbol about (1000, 2000): corners A (998, 1998), B (1002, 1998), C (998, 2002).
    run("UPDATE scr SET XCENTER = 1000, YCENTER = 2000, NUMPOINT = 3 WHERE VIDOBJ = 3 AND NUM = " + N());
    run("DELETE FROM scrxy WHERE VIDOBJ = 3 AND NUM = " + N());
    for (auto [k, x, y] : {std::tuple{1, 998, 1998}, std::tuple{2, 1002, 1998}, std::tuple{3, 998, 2002}})
      run("INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (3, " + N() + ", " + std::to_string(k) + ", " +
          std::to_string(x) + ", " + std::to_string(y) + ")");
    // The supply edge from the exit at (998, 1999) to the inner point at (1000, 1999), the return
    // from (998, 2001) to (1000, 2001).
    for (auto [e, y] : {std::pair{supply, 1999}, std::pair{ret, 2001}}) {
      const std::string n = std::to_string(e);
      run("DELETE FROM scr WHERE VIDOBJ = 4 AND NUM = " + n);
      run("DELETE FROM scrxy WHERE VIDOBJ = 4 AND NUM = " + n);
      run("INSERT INTO scr (VIDOBJ, NUM, DLEVEL, TYPE, NAME, XCENTER, YCENTER, SIZEOBJ, NUMPOINT) VALUES (4, " + n +
          ", 0, 1, '', 999, " + std::to_string(y) + ", 2, 2)");
      run("INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (4, " + n + ", 1, 998, " + std::to_string(y) + ")");
      run("INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (4, " + n + ", 2, 1000, " + std::to_string(y) + ")");
    }
  }
  // The chamber's scheme opened empty, with the chamber's border (400, 450)-(600, 575).
  CTroskDoc* OpenWithBorder() {
    CTroskDoc* d = Open(node, kSxem);
    if (!d) return nullptr;
    m_boxes->Clear();  // "no scheme"
    auto* border = new CDrawRect(CRect(40000, 45000, 60000, 57500));
    border->m_nShape = 6;
    border->m_nIdObj = d->m_nLastIdObj + 1;
    border->m_nSxem = kSxem;
    d->Add(border);
    return d;
  }
  CDrawPrimitiv* Symbol(CTroskDoc* d, BYTE code, long number, bool last = false) {
    return d->FindStructSymbol(code, number, last);
  }
  void Command(CTrosk* v, UINT id) {
    v->SendMessage(WM_COMMAND, id);
    ulm::testing::PumpPending();
  }
  long node = 0, supply = 0, ret = 0;
  int type = 0, supplyExit = 0, returnExit = 0;
};

TEST_F(RavletDemoStructure, TheRestorePlacesTheSymbolsWhereTheMapPutsThemAndTheSaveKeepsTheirPairs) {
  ASSERT_NO_FATAL_FAILURE(PrepareChamber(1));
  CTroskDoc* d = OpenWithBorder();
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_TRUE(v->m_bStructure);
  ASSERT_EQ(d->m_nodeExts.size(), 6u);
  Command(v, ID_RESTORE_STRUCTURE);
  EXPECT_EQ(m_boxes->Count(), 0u);
  // By hand: the frame is A to B (998-1002) by A to C (1998-2002), x 100; the chamber's scales are
  // 200 / 400 = 0.5 and 125 / 400 = 0.3125. Supply: exit (998, 1999) -> (400, 450 + 100 * 0.3125 =
  // 481), inner (1000, 1999) -> (500, 481). Return: exit (400, 481 + 200 * 0.3125 = 543), inner
  // (500, 543) less 20 and 20 -> (480, 523). In the edges' order, the first one's exit lies within 5
  // of the second's (signed differences): the supply's, when it comes first, moves across its
  // direction by 15 -> (400, 496).
  const bool supplyFirst = supply < ret;
  struct Expect {
    BYTE code;
    long number;
    int x, y;
  };
  for (const Expect& e : {Expect{1, supplyExit, 400, supplyFirst ? 496 : 481}, Expect{2, 1, 500, 481},
                          Expect{1, returnExit, 400, 543}, Expect{2, 2, 480, 523}}) {
    CDrawPrimitiv* s = Symbol(d, e.code, e.number);
    ASSERT_NE(s, nullptr) << int(e.code) << "/" << e.number;
    EXPECT_EQ(s->GetBasePoint(), CPoint(e.x, e.y)) << int(e.code) << "/" << e.number;
    EXPECT_TRUE(s->m_bStruct);
    EXPECT_EQ(s->m_strName, CString(std::to_string(e.number).c_str()));
    // Supply odd, return even (a heat network).
    EXPECT_EQ(s->m_prim.nFCodNode, e.number % 2 == 1 ? 1 : 2);
  }
  // A pipe for each edge from its start symbol to its end symbol; the valves found by their names.
  // The records of this scheme (the chamber's scheme of type 5 keeps its own bindings beside them).
  ASSERT_EQ(std::count_if(d->m_innerEdges.begin(), d->m_innerEdges.end(),
                          [](const CInnerEdge& e) { return e.sxem == kSxem; }),
            2);
  for (const CInnerEdge& e : d->m_innerEdges) {
    if (e.sxem != kSxem) continue;
    auto* poly = dynamic_cast<CDrawPoly*>(d->FindObjectById(e.idObj));
    ASSERT_NE(poly, nullptr);
    EXPECT_TRUE(poly->m_bStruct);
    EXPECT_EQ(poly->m_nFirstSymbol, Symbol(d, e.codDisp1, e.nNode1)->m_nIdObj);
    EXPECT_EQ(poly->m_nSecondSymbol, Symbol(d, e.codDisp2, e.nNode2)->m_nIdObj);
    const std::string valve =
        Query(demotest::Net, "SELECT NAMOBJ FROM valve WHERE NEDGE = " + std::to_string(e.nEdge))[0][0];
    EXPECT_EQ(std::string(poly->m_strName.GetString()), valve);
    EXPECT_NE(d->FindSymbol(poly->m_strName, 1), nullptr) << valve;
  }
  // Run again: node symbols are not placed twice, valves are found again; a second pipe each.
  const size_t symbols = std::count_if(d->m_objects.begin(), d->m_objects.end(),
                                       [](CDrawObj* o) { return o->GetKind() == 25; });
  Command(v, ID_RESTORE_STRUCTURE);
  EXPECT_EQ(size_t(std::count_if(d->m_objects.begin(), d->m_objects.end(),
                                 [](CDrawObj* o) { return o->GetKind() == 25; })),
            symbols);

  // Saved: two EdgeGed rows per drawn edge, its ends in order; read back on opening again. The
  // bindings of the node's scheme of another type stay.
  const long otherType = Count(demotest::Net, "SELECT count(*) FROM EdgeGed WHERE TYPETROSK = 5 AND NUMNODE = " + N());
  ASSERT_GT(otherType, 0);
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM EdgeGed WHERE TYPETROSK = 5 AND NUMNODE = " + N()), otherType);
  auto pairs = Query(demotest::Net, "SELECT IDOBJ, BEGEND, CODDISP, NNODE, NEDGE, TYPETROSK FROM EdgeGed WHERE "
                                    "NUMNODE = " + N() + " AND TYPETROSK = 1 ORDER BY IDOBJ, BEGEND");
  ASSERT_EQ(pairs.size(), 4u);
  for (size_t i = 0; i < pairs.size(); i += 2) {
    EXPECT_EQ(pairs[i][0], pairs[i + 1][0]);
    EXPECT_EQ(pairs[i][1], "1");
    EXPECT_EQ(pairs[i + 1][1], "2");
    EXPECT_EQ(pairs[i][2], "1");
    EXPECT_EQ(pairs[i + 1][2], "2");
    EXPECT_EQ(pairs[i][5], "1");
  }
  d->SetModifiedFlag(FALSE);
  d->OnCloseDocument();
  ulm::testing::PumpPending();
  CTroskDoc* again = Open(node, kSxem);
  ASSERT_NE(again, nullptr);
  // With the other type's bindings, kept for the inner numbering.
  ASSERT_EQ(size_t(std::count_if(again->m_innerEdges.begin(), again->m_innerEdges.end(),
                                 [](const CInnerEdge& e) { return e.sxem == kSxem; })),
            pairs.size() / 2);
  for (const CInnerEdge& e : again->m_innerEdges) {
    if (e.sxem != kSxem) continue;
    auto* poly = dynamic_cast<CDrawPoly*>(again->FindObjectById(e.idObj));
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->m_nFirstSymbol, Symbol(again, e.codDisp1, e.nNode1)->m_nIdObj);
    EXPECT_EQ(e.nEdge, 0);
  }
}

// The demo's structured chamber as the node's scheme of type 5 (its EdgeGed bindings).
constexpr int kStructSxem = 5;

TEST_F(RavletDemoStructure, AnEdgeTableWithoutItsDiameterIsReadAndItsRowsKeptBySaving) {
  const std::string rowsOfType = "SELECT IDOBJ, BEGEND, CODDISP, NNODE FROM EdgeGed WHERE NUMNODE = " + N() +
                                 " AND TYPETROSK = 5 ORDER BY IDOBJ, BEGEND";
  const auto stored = Query(demotest::Net, rowsOfType);
  ASSERT_GT(stored.size(), 0u);
  // Heat networks add the column (0.0 on every row); water networks read the rows without it.
  for (int system : {1, 5}) {
    SCOPED_TRACE(system);
    Exec("ALTER TABLE EdgeGed DROP COLUMN DIAMEDGE");
    ASSERT_FALSE(CEdgeGed(GetCurDB(4)).m_bDIAMEDGE);
    app->m_nSystem = system;
    CTroskDoc* d = Open(node, kStructSxem);
    ASSERT_NE(d, nullptr);
    m_boxes->Clear();
    EXPECT_FALSE(d->IsModified());
    EXPECT_EQ(size_t(std::count_if(d->m_innerEdges.begin(), d->m_innerEdges.end(),
                                   [](const CInnerEdge& e) { return e.sxem == kStructSxem; })),
              stored.size() / 2);
    EXPECT_EQ(CEdgeGed(GetCurDB(4)).m_bDIAMEDGE, system == 1);
    if (system == 1)
      EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM EdgeGed WHERE DIAMEDGE <> 0 OR DIAMEDGE IS NULL"), 0);
    ASSERT_TRUE(d->SaveTrosk());
    m_boxes->Clear();
    EXPECT_EQ(Query(demotest::Net, rowsOfType), stored);
    d->SetModifiedFlag(FALSE);
    d->OnCloseDocument();
    ulm::testing::PumpPending();
  }
}

// A node whose type has no structure reads no bindings: saving its scheme leaves them as they are.
TEST_F(RavletDemoStructure, BindingsNotReadAreNotReplacedBySaving) {
  const std::string rows = "SELECT IDOBJ, BEGEND, CODDISP, NNODE, TYPETROSK FROM EdgeGed WHERE NUMNODE = " + N() +
                           " ORDER BY TYPETROSK, IDOBJ, BEGEND";
  const auto stored = Query(demotest::Net, rows);
  ASSERT_GT(stored.size(), 0u);
  ASSERT_TRUE(Db(demotest::City).Execute("UPDATE corresp SET STRUCT = 0 WHERE TYPENODE = " + std::to_string(type)));
  CTroskDoc* d = Open(node, kStructSxem);
  ASSERT_NE(d, nullptr);
  m_boxes->Clear();
  EXPECT_TRUE(d->m_innerEdges.empty());
  ASSERT_TRUE(d->SaveTrosk());
  m_boxes->Clear();
  EXPECT_EQ(Query(demotest::Net, rows), stored);
}

TEST_F(RavletDemoStructure, TheRestorePlacesARemovedNodeAgainAndNoOtherTwice) {
  ASSERT_NO_FATAL_FAILURE(PrepareChamber(1));
  CTroskDoc* d = OpenWithBorder();
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  Command(v, ID_RESTORE_STRUCTURE);
  CDrawPrimitiv* exit = Symbol(d, 1, returnExit);
  ASSERT_NE(exit, nullptr);
  v->Select(exit, false);
  Command(v, ID_EDIT_CLEAR);
  ASSERT_EQ(Symbol(d, 1, returnExit), nullptr);
  Command(v, ID_RESTORE_STRUCTURE);
  EXPECT_EQ(m_boxes->Count(), 0u);
  EXPECT_NE(Symbol(d, 1, returnExit), nullptr);
  // Each point drawn once; the removed exit's edge drawn again.
  for (auto [code, number] : {std::pair<BYTE, long>{1, supplyExit}, {1, returnExit}, {2, 1}, {2, 2}})
    EXPECT_EQ(std::count_if(d->m_objects.begin(), d->m_objects.end(),
                            [&, code = code, number = number](CDrawObj* o) {
                              auto* p = dynamic_cast<CDrawPrimitiv*>(o);
                              return p && p->m_bStruct && p->m_nTypeInNode == code && p->m_nAux2 == number;
                            }),
              1)
        << int(code) << "/" << number;
  for (const CInnerEdge& e : d->m_innerEdges)
    if (e.sxem == kSxem) EXPECT_NE(d->FindObjectById(e.idObj), nullptr) << e.nEdge;
  d->SetModifiedFlag(FALSE);
}

TEST_F(RavletDemoStructure, ARemovedOuterNodeTakesItsPipesAndTheirValvesAndLabelsAlong) {
  CTroskDoc* d = Open(node, kStructSxem);
  ASSERT_NE(d, nullptr);
  m_boxes->Clear();
  CTrosk* v = ViewOf(d);
  // An outer point with pipes at it; the first of them carries a valve with its name label.
  const CInnerEdge* atPoint = nullptr;
  for (const CInnerEdge& e : d->m_innerEdges)
    if (e.sxem == kStructSxem && (e.codDisp1 == 1 || e.codDisp2 == 1) && d->FindObjectById(e.idObj)) {
      atPoint = &e;
      break;
    }
  ASSERT_NE(atPoint, nullptr);
  const long exit = atPoint->codDisp1 == 1 ? atPoint->nNode1 : atPoint->nNode2;
  CDrawPrimitiv* outer = Symbol(d, 1, exit);
  ASSERT_NE(outer, nullptr);
  std::vector<long> pipes, others;
  for (const CInnerEdge& e : d->m_innerEdges) {
    if (e.sxem != kStructSxem || !d->FindObjectById(e.idObj)) continue;
    const bool at = (e.codDisp1 == 1 && e.nNode1 == exit) || (e.codDisp2 == 1 && e.nNode2 == exit);
    (at ? pipes : others).push_back(e.idObj);
  }
  ASSERT_FALSE(others.empty());
  auto* pipe = dynamic_cast<CDrawPoly*>(d->FindObjectById(pipes.front()));
  ASSERT_NE(pipe, nullptr);
  pipe->m_strName = "З-77";
  auto* valve = new CDrawPrimitiv(CRect(45000, 45000, 45600, 45600));
  valve->m_strName = "З-77";
  valve->m_prim.nWhatEq = 1;
  valve->m_bStruct = TRUE;
  valve->m_nNumFig = 1;
  valve->m_nIdObj = d->m_nLastIdObj + 1;
  d->Add(valve);
  auto* label = new CDrawText(CRect(46000, 46000, 47000, 47000));
  label->m_strName = "З-77";
  label->m_nNumFig = 1;
  label->m_nIdObj = d->m_nLastIdObj + 1;
  d->Add(label);
  ASSERT_EQ(label->GetKind(), 26);
  const long valveId = valve->m_nIdObj, labelId = label->m_nIdObj, outerId = outer->m_nIdObj;
  const size_t records = d->m_innerEdges.size(), objects = d->m_objects.size();

  // A pipe without equipment takes nothing along, not even a valve without a name.
  auto* bare = dynamic_cast<CDrawPoly*>(d->FindObjectById(others.front()));
  ASSERT_NE(bare, nullptr);
  bare->m_strName.Empty();
  for (CInnerEdge& e : d->m_innerEdges)
    if (e.idObj == bare->m_nIdObj) e.name.Empty();
  auto* unnamed = new CDrawPrimitiv(CRect(47000, 47000, 47600, 47600));
  unnamed->m_prim.nWhatEq = 1;
  unnamed->m_nNumFig = 1;
  unnamed->m_nIdObj = d->m_nLastIdObj + 1;
  d->Add(unnamed);
  EXPECT_TRUE(d->RemovedWith(bare).empty());
  d->Remove(unnamed);
  delete unnamed;

  // The label alone goes by itself.
  v->Select(label, false);
  Command(v, ID_EDIT_CLEAR);
  EXPECT_EQ(d->FindObjectById(labelId), nullptr);
  EXPECT_NE(d->FindObjectById(valveId), nullptr);
  ASSERT_TRUE(d->Undo());
  ASSERT_NE(d->FindObjectById(labelId), nullptr);

  v->Select(outer, false);
  Command(v, ID_EDIT_CLEAR);
  EXPECT_EQ(d->FindObjectById(outerId), nullptr);
  for (long id : pipes) EXPECT_EQ(d->FindObjectById(id), nullptr) << id;
  for (long id : others) EXPECT_NE(d->FindObjectById(id), nullptr) << id;
  EXPECT_EQ(d->FindObjectById(valveId), nullptr);
  EXPECT_EQ(d->FindObjectById(labelId), nullptr);
  EXPECT_EQ(d->m_innerEdges.size(), records);
  // One undo brings back the node the user removed; the rest come back step by step.
  ASSERT_TRUE(d->Undo());
  EXPECT_NE(d->FindObjectById(outerId), nullptr);
  EXPECT_EQ(d->FindObjectById(pipes.front()), nullptr);
  while (d->Undo()) {
  }
  EXPECT_EQ(d->m_objects.size(), objects);
  for (long id : pipes) EXPECT_NE(d->FindObjectById(id), nullptr) << id;

  // Removed again and saved: the point and its pipes leave no bindings behind.
  v->Select(d->FindObjectById(outerId), false);
  Command(v, ID_EDIT_CLEAR);
  ASSERT_TRUE(d->SaveTrosk());
  m_boxes->Clear();
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM EdgeGed WHERE NUMNODE = " + N() +
                                     " AND TYPETROSK = 5 AND CODDISP = 1 AND NNODE = " + std::to_string(exit)),
            0);
  EXPECT_GT(Count(demotest::Net, "SELECT count(*) FROM EdgeGed WHERE NUMNODE = " + N() + " AND TYPETROSK = 5"), 0);
  d->SetModifiedFlag(FALSE);
}

TEST_F(RavletDemoStructure, OuterPointsOnTheLoadedSchemeAreNotPlacedAgain) {
  CTroskDoc* d = Open(node, kStructSxem);
  ASSERT_NE(d, nullptr);
  m_boxes->Clear();
  CTrosk* v = ViewOf(d);
  const CNodeExtItem* firstFree = nullptr;
  int drawn = 0;
  for (const CNodeExtItem& e : d->m_nodeExts) {
    if (Symbol(d, 1, e.nodExt)) {
      ++drawn;
      EXPECT_TRUE(d->IsStructNodePlaced(e.nodExt, 1)) << int(e.nodExt);
    } else if (!firstFree) {
      firstFree = &e;
    }
  }
  ASSERT_GT(drawn, 0);
  Command(v, ID_PLACE_OUTER_NODES);
  if (firstFree) {
    EXPECT_EQ(d->m_nCurExt, firstFree->nodExt);
    EXPECT_EQ(CTrosk::s_nToolKind, 11);
  } else {
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    EXPECT_NE(m_boxes->Boxes()[0].text.find("введены"), std::string::npos) << m_boxes->Boxes()[0].text;
    EXPECT_EQ(CTrosk::s_nToolKind, 0);
  }
  m_boxes->Clear();
  CTrosk::s_nToolKind = 0;
  d->m_nPlaceMode = 0;
}

TEST_F(RavletDemoStructure, ASchemeWhoseInnerEdgesLostAnOuterPointStaysModifiedUntilSaved) {
  const auto outer = Query(demotest::Net, "SELECT NNODE FROM EdgeGed WHERE NUMNODE = " + N() +
                                              " AND TYPETROSK = 5 AND CODDISP = 1 ORDER BY IDOBJ");
  ASSERT_FALSE(outer.empty());
  Exec("DELETE FROM scrged WHERE NUMNODE = " + N() + " AND SXEM = 5 AND VIDOBJ = 3 AND VIDOBJGED = 25 AND "
       "TYPEINNODE = 1 AND NAME = '" + outer[0][0] + "'");
  CTroskDoc* d = Open(node, kStructSxem);
  ASSERT_NE(d, nullptr);
  bool told = false;
  for (const auto& b : m_boxes->Boxes()) told = told || b.text.find("Необходимо выполнить сохранение") != std::string::npos;
  EXPECT_TRUE(told);
  m_boxes->Clear();
  EXPECT_TRUE(d->IsModified());
  // Closing asks; Cancel keeps it open.
  m_boxes.reset();
  m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDCANCEL);
  EXPECT_FALSE(d->SaveModified());
  ASSERT_EQ(m_boxes->Boxes().size(), 1u);
  m_boxes->Clear();
  d->SetModifiedFlag(FALSE);
}

// Outer points are stored with their branch: read back, the branch decides the connection; a
// point whose branch gives no connection of the node keeps the one its name gives; saved, every
// outer point carries its branch.
TEST_F(RavletDemoStructure, OuterPointsAreBoundByTheBranchTheyAreStoredWith) {
  if (!CScrGed(GetCurDB(4), "scrged").m_bNBRANCH) Exec("ALTER TABLE scrged ADD COLUMN NBRANCH INTEGER");
  const std::string ofScheme = " FROM scrged WHERE NUMNODE = " + N() + " AND SXEM = 5 AND VIDOBJ = 3";
  const auto outer = Query(demotest::Net, "SELECT IDOBJ, NAME" + ofScheme + " AND VIDOBJGED = 25 AND TYPEINNODE = 1 "
                                          "ORDER BY IDOBJ");
  ASSERT_GE(outer.size(), 4u);
  const auto branchOf = [&](const std::string& nodext) {
    return Query(demotest::Net, "SELECT NBRANCH FROM nodext WHERE NUMNODE = " + N() + " AND NODEXT = " + nodext)[0][0];
  };
  // The first point stored with the branch of the third one (same parity in a heat network).
  const std::string moved = outer[0][0], to = outer[2][1];
  ASSERT_EQ(std::stoi(outer[0][1]) % 2, std::stoi(to) % 2);
  Exec("UPDATE scrged SET NBRANCH = " + branchOf(to) + " WHERE NUMNODE = " + N() + " AND SXEM = 5 AND IDOBJ = " + moved);
  // The second one with a branch of no connection of the node.
  const std::string gone = outer[1][0];
  Exec("UPDATE scrged SET NBRANCH = 999999 WHERE NUMNODE = " + N() + " AND SXEM = 5 AND IDOBJ = " + gone);
  CTroskDoc* d = Open(node, kStructSxem);
  ASSERT_NE(d, nullptr);
  m_boxes->Clear();
  auto* sym = dynamic_cast<CDrawPrimitiv*>(d->FindObjectById(std::stol(moved)));
  ASSERT_NE(sym, nullptr);
  EXPECT_EQ(sym->m_nExtNumber, std::stoi(to));
  auto* kept = dynamic_cast<CDrawPrimitiv*>(d->FindObjectById(std::stol(gone)));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->m_nExtNumber, std::stoi(outer[1][1]));
  ASSERT_TRUE(d->SaveTrosk());
  m_boxes->Clear();
  EXPECT_EQ(Query(demotest::Net, "SELECT NAME, NBRANCH" + ofScheme + " AND IDOBJ = " + moved),
            (demo::Rows{{to, branchOf(to)}}));
  for (size_t i = 1; i < outer.size(); ++i)
    EXPECT_EQ(Query(demotest::Net, "SELECT NBRANCH" + ofScheme + " AND IDOBJ = " + outer[i][0])[0][0],
              branchOf(outer[i][1]))
        << outer[i][1];
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*)" + ofScheme + " AND NBRANCH IS NOT NULL AND (VIDOBJGED <> 25 OR "
                                 "TYPEINNODE <> 1)"),
            0);
  d->SetModifiedFlag(FALSE);
}

TEST_F(RavletDemoStructure, TheRoundChamberPutsItsExitsOnTheCircle) {
  ASSERT_NO_FATAL_FAILURE(PrepareChamber(3));
  CTroskDoc* d = OpenWithBorder();
  ASSERT_NE(d, nullptr);
  Command(ViewOf(d), ID_RESTORE_STRUCTURE);
  // Not turned; the frame is (998, 2002)-(1002, 1998) x 100: sx 0.5, sy |125 / -400|. Supply exit
  // (998, 1999): (400, 450 + 300 * 0.3125 = 543), on the circle about (500, 512) of radius 100 at
  // atan2(31, -100); inner (500, 543). Return exit (998, 2001): (400, 481), inner (500, 481) less
  // 20 and 20 -> (480, 461).
  const double ts = std::atan2(31.0, -100.0), tr = std::atan2(-31.0, -100.0);
  const CPoint supplyExitAt(int(std::cos(ts) * 100 + 500), int(std::sin(ts) * 100 + 512));
  const CPoint returnExitAt(int(std::cos(tr) * 100 + 500), int(std::sin(tr) * 100 + 512));
  ASSERT_NE(Symbol(d, 1, returnExit), nullptr);
  if (supply < ret) {
    EXPECT_EQ(Symbol(d, 1, returnExit)->GetBasePoint(), returnExitAt);
    EXPECT_EQ(Symbol(d, 2, 2)->GetBasePoint(), CPoint(480, 461));
  }
  // The supply's exit and inner point may have moved apart from the return's (15 across, 10 both
  // ways): they lie where the rule puts them.
  std::vector<CInnerEdge> hand{
      Edge(supply, 1, supplyExit, 2, 1, 1, supplyExitAt.x, supplyExitAt.y, 500, 543),
      Edge(ret, 1, returnExit, 2, 2, 2, returnExitAt.x, returnExitAt.y, 480, 461)};
  if (ret < supply) std::swap(hand[0], hand[1]);
  SeparatePipePoints(hand);
  const CInnerEdge& s = hand[ret < supply ? 1 : 0];
  EXPECT_EQ(Symbol(d, 1, supplyExit)->GetBasePoint(), CPoint(s.x1, s.y1));
  EXPECT_EQ(Symbol(d, 2, 1)->GetBasePoint(), CPoint(s.x2, s.y2));
}

TEST_F(RavletDemoStructure, AChamberWithoutItsMapCornersOrAnEdgesDrawingBuildsNothing) {
  struct Case {
    const char* what;
    std::string sql;
  };
  for (const Case& c : {Case{"a corner missing", "DELETE FROM scrxy WHERE VIDOBJ = 3 AND NPOINT = 3 AND NUM = " + N()},
                        Case{"no map symbol", "DELETE FROM scr WHERE VIDOBJ = 3 AND NUM = " + N()},
                        Case{"an edge not drawn", "DELETE FROM scr WHERE VIDOBJ = 4 AND NUM = " + std::to_string(ret)}}) {
    ASSERT_NO_FATAL_FAILURE(PrepareChamber(1));
    ASSERT_TRUE(Db(demotest::Scr).Execute(c.sql));
    CTroskDoc* d = OpenWithBorder();
    ASSERT_NE(d, nullptr);
    const size_t objects = d->m_objects.size();
    Command(ViewOf(d), ID_RESTORE_STRUCTURE);
    EXPECT_TRUE(m_boxes->Shown("Не удалось восстановить внутреннюю структуру.")) << c.what;
    m_boxes->Clear();
    EXPECT_EQ(d->m_objects.size(), objects) << c.what;
    EXPECT_EQ(std::count_if(d->m_innerEdges.begin(), d->m_innerEdges.end(),
                            [](const CInnerEdge& e) { return e.sxem == kSxem; }),
              0)
        << c.what;
    d->SetModifiedFlag(FALSE);
    d->OnCloseDocument();
    ulm::testing::PumpPending();
  }
}

TEST_F(RavletDemoStructure, NodesArePlacedByClicksAndNumberedPastTheOnesInUse) {
  ASSERT_NO_FATAL_FAILURE(PrepareChamber(1));
  CTroskDoc* d = OpenWithBorder();
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  CRect client;
  v->GetClientRect(&client);
  const auto click = [&](int i) {
    ulm::testing::ClickAt(v->GetSafeHwnd(), 40 + 30 * i, client.Height() / 2);
  };
  // Outer nodes: one click each, in the order of the outer connections, until all are placed.
  Command(v, ID_PLACE_OUTER_NODES);
  for (size_t i = 0; i < d->m_nodeExts.size(); ++i) click(int(i));
  EXPECT_TRUE(m_boxes->Shown("Все внешние структурные узлы введены."));
  m_boxes->Clear();
  for (const CNodeExtItem& e : d->m_nodeExts) {
    CDrawPrimitiv* s = Symbol(d, 1, e.nodExt);
    ASSERT_NE(s, nullptr) << int(e.nodExt);
    EXPECT_EQ(s->m_prim.nFCodNode, e.nodExt % 2 == 1 ? 1 : 2);
  }
  // Inner: 1 and 2 used by the edges bound on another scheme type, 3 placed, then its symbol
  // deleted and 4 placed: the walk passes over the entry whose symbol is gone and gives 5.
  CInnerEdge other;
  other.sxem = 5, other.codDisp1 = 2, other.nNode1 = 1, other.codDisp2 = 2, other.nNode2 = 2;
  d->m_innerEdges.push_back(other);
  Command(v, ID_PLACE_INNER_NODES);
  EXPECT_EQ(d->m_nCurInner, 3);
  click(7);
  CDrawPrimitiv* three = Symbol(d, 2, 3);
  ASSERT_NE(three, nullptr);
  click(8);
  ASSERT_NE(Symbol(d, 2, 4), nullptr);
  v->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(d->m_nPlaceMode, 0);
  v->m_selection.assign(1, three);
  v->OnEditClear();
  // 3 is free again, and the walk goes on past its entry.
  EXPECT_EQ(v->NextInternalNodeNumber(), 3);
  Command(v, ID_PLACE_INNER_NODES);
  click(9);
  EXPECT_EQ(v->NextInternalNodeNumber(), 5);
  // Supply numbering 1, 3, 5 ... past the placed: 3 is placed again, 1 is free (only bound
  // elsewhere); return numbering gives 2, then 6 past 4.
  EXPECT_EQ(v->NextPipeNodeNumber(1), 1);
  Command(v, ID_NEXT_RETURN_NODE);
  EXPECT_EQ(d->m_nCurInner, 2);
  click(10);
  EXPECT_EQ(d->m_nCurInner, 6);
}

TEST_F(RavletDemoStructure, AnInnerNodeInsertedAndRemovedByClicksIsUndoneStepByStep) {
  ASSERT_NO_FATAL_FAILURE(PrepareChamber(1));
  CTroskDoc* d = OpenWithBorder();
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  Command(v, ID_RESTORE_STRUCTURE);
  const CInnerEdge supplyEdge = d->m_innerEdges.front();
  auto* edge = d->FindObjectById(supplyEdge.idObj);
  ASSERT_NE(edge, nullptr);
  const CString valve = edge->m_strName;
  const size_t objects = d->m_objects.size(), undo = d->m_undoList.size();
  // The edge chosen by a click on its middle, then the insert command.
  auto* poly = dynamic_cast<CDrawPoly*>(edge);
  const CPoint mid = poly->GetLongestSegmentMiddle();
  v->m_selection.clear();
  CenterOn(v, mid);
  v->m_selection.assign(1, edge);
  Command(v, ID_INSERT_STRUCT_NODE);
  // Inner node 3 (1 and 2 are used) between the exit and inner node 1: two new pipes, the old one
  // cut; the valve's name on the half towards the exit.
  CDrawPrimitiv* s = Symbol(d, 2, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(d->FindObjectById(supplyEdge.idObj), nullptr);
  EXPECT_EQ(d->m_objects.size(), objects - 1 + 3);
  int halves = 0;
  for (const CInnerEdge& e : d->m_innerEdges) {
    if (e.nNode1 != 3 || e.codDisp1 != 2) continue;
    ++halves;
    auto* half = dynamic_cast<CDrawPoly*>(d->FindObjectById(e.idObj));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->m_nFirstSymbol, s->m_nIdObj);
    if (e.codDisp2 == 1) {
      EXPECT_EQ(half->m_strName, valve);
    } else {
      EXPECT_TRUE(half->m_strName.IsEmpty());
    }
  }
  EXPECT_EQ(halves, 2);
  // Removing node 3: its two pipes carry a valve -> refused; node 1 has degree 1.
  v->m_selection.assign(1, s);
  Command(v, ID_REMOVE_STRUCT_NODE);
  EXPECT_TRUE(m_boxes->Shown("На одном из ребер присутствует оборудование. Невозможно продолжить."));
  v->m_selection.assign(1, Symbol(d, 2, 1));
  Command(v, ID_REMOVE_STRUCT_NODE);
  EXPECT_TRUE(m_boxes->Shown("Изъятие возможно только для узлов степени 2"));
  m_boxes->Clear();
  // Ctrl+Z step by step: the two pipes, the old pipe back, the new node gone.
  auto ctrlKey = [&](int key) {
    ulm::testing::MoveTo(v->GetSafeHwnd(), 5, 5, MK_CONTROL);
    ulm::testing::PressKey(v->GetSafeHwnd(), key, false, true);
    ulm::testing::MoveTo(v->GetSafeHwnd(), 6, 6);
  };
  ctrlKey('Z');
  EXPECT_EQ(d->m_objects.size(), objects + 1);
  ctrlKey('Z');
  EXPECT_EQ(d->m_objects.size(), objects);
  ctrlKey('Z');
  EXPECT_NE(d->FindObjectById(supplyEdge.idObj), nullptr);
  ctrlKey('Z');
  EXPECT_EQ(Symbol(d, 2, 3), nullptr);
  EXPECT_EQ(d->m_undoList.size(), undo);
  EXPECT_EQ(d->m_objects.size(), objects);

  // Removing a node of degree 2 without valves: two inner nodes joined through node 7.
  d->m_nPlaceMode = 2;
  d->m_nCurInner = 7;
  CDrawPrimitiv* a = Symbol(d, 2, 1);
  CDrawPrimitiv* b = Symbol(d, 2, 2);
  CDrawPrimitiv* seven = d->PlaceStructNode(50000, 55000);
  d->m_nPlaceMode = 0;
  v->AddStructEdge(seven, a, v->NewStructEdge(7, 2, 1, 1, 2, 1), 0);
  CDrawPoly* lb = v->AddStructEdge(seven, b, v->NewStructEdge(7, 2, 1, 2, 2, 2), 0);
  lb->m_nCodObj = 3;
  const size_t before = d->m_objects.size();
  v->m_selection.assign(1, seven);
  Command(v, ID_REMOVE_STRUCT_NODE);
  EXPECT_EQ(m_boxes->Count(), 0u);
  EXPECT_EQ(d->m_objects.size(), before - 3 + 1);
  const CInnerEdge& joined = d->m_innerEdges.back();
  EXPECT_EQ(joined.nNode1, 1);
  EXPECT_EQ(joined.nNode2, 2);
  EXPECT_EQ(joined.pipe, 3);
  auto* line = dynamic_cast<CDrawPoly*>(d->FindObjectById(joined.idObj));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->m_nCodObj, 3);  // the second removed pipe's line type
  // Drawn from the second neighbour to the first.
  EXPECT_EQ(line->m_points.front(), CPoint(b->GetBasePoint().x * 100, b->GetBasePoint().y * 100));
}

TEST_F(RavletDemoStructure, TheBindingDialogProposesTheNextInnerNumberAndListsTheOuterNodesLeft) {
  ASSERT_NO_FATAL_FAILURE(PrepareChamber(1));
  CTroskDoc* d = OpenWithBorder();
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  // Inner nodes 1, 2 and 7 placed; outer node of the first connection placed.
  d->m_nPlaceMode = 2;
  for (int n : {1, 2, 7}) {
    d->m_nCurInner = n;
    d->PlaceStructNode(45000 + 1000 * n, 50000);
  }
  d->m_nPlaceMode = 1;
  d->m_nCurExt = d->m_nodeExts.front().nodExt;
  d->PlaceStructNode(40000, 50000);
  d->m_nPlaceMode = 0;
  CRavletApp* a = app.get();
  CDrawPrimitiv* plain = d->NewSymbol(50000, 52000, a->ChosenPrimitiv(kSxem, false), 60, v);
  v->m_selection.assign(1, plain);
  ulm::testing::ModalActs acts;
  std::string proposed;
  int outerListed = -1;
  acts.Then<CStructNodeDlg>([&](CStructNodeDlg& dlg) {
    outerListed = int(dlg.SendDlgItemMessage(IDC_STRUCT_OUTER_LIST, CB_GETCOUNT));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STRUCT_INNER, BN_CLICKED),
                    LPARAM(dlg.GetDlgItem(IDC_STRUCT_INNER)->GetSafeHwnd()));
    CString text;
    dlg.GetDlgItemText(IDC_STRUCT_NUMBER, text);
    proposed = text.GetString();
    // "0" and a number in use are refused, the dialog stays; 9 is taken.
    for (const char* typed : {"0", "7", "9"}) {
      dlg.SetDlgItemText(IDC_STRUCT_NUMBER, typed);
      dlg.SendMessage(WM_COMMAND, IDOK);
    }
  });
  Command(v, ID_BIND_NODE);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(outerListed, int(d->m_nodeExts.size()) - 1);
  EXPECT_EQ(proposed, "8");
  EXPECT_TRUE(m_boxes->Shown("Введите номер внутреннего структурного узла."));
  EXPECT_TRUE(m_boxes->Shown("Внутренний узел '7' уже введен."));
  m_boxes->Clear();
  EXPECT_TRUE(plain->m_bStruct);
  EXPECT_EQ(plain->m_nTypeInNode, 2);
  EXPECT_EQ(plain->m_nAux2, 9);
  EXPECT_EQ(plain->m_prim.nFCodNode, 1);
  ASSERT_NE(v->FindStructNodeRecord(plain), nullptr);
  EXPECT_EQ(v->FindStructNodeRecord(plain)->number, plain->m_nIdObj);
  EXPECT_EQ(v->FindStructNodeRecord(plain)->name, "9");

  // Outer: nothing chosen is refused; the first one left is taken.
  CDrawPrimitiv* other = d->NewSymbol(52000, 52000, a->ChosenPrimitiv(kSxem, false), 60, v);
  v->m_selection.assign(1, other);
  acts.Then<CStructNodeDlg>([&](CStructNodeDlg& dlg) {
    dlg.SendDlgItemMessage(IDC_STRUCT_OUTER_LIST, CB_SETCURSEL, WPARAM(-1));
    dlg.SendMessage(WM_COMMAND, IDOK);
    dlg.SendDlgItemMessage(IDC_STRUCT_OUTER_LIST, CB_SETCURSEL, 0);
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  Command(v, ID_BIND_NODE);
  EXPECT_TRUE(m_boxes->Shown("Выберите внешний структурный узел."));
  m_boxes->Clear();
  EXPECT_EQ(other->m_nTypeInNode, 1);
  EXPECT_EQ(other->m_nAux2, int(d->m_nodeExts[1].nodExt));
}

// Two outer connections whose entries read alike (one far node, both return pipes): the one chosen in
// the list is bound, not the first that reads the same, which is placed already.
TEST_F(RavletDemoStructure, TheBindingDialogTellsApartOuterConnectionsThatReadAlike) {
  ASSERT_NO_FATAL_FAILURE(PrepareChamber(1));
  CTroskDoc* d = OpenWithBorder();
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  CNodeExtItem placed, left;
  placed.name = left.name = "У9";
  placed.nodExt = 2, left.nodExt = 4;
  d->m_nodeExts = {placed, left};
  ASSERT_EQ(d->FormatNodeExt(placed), d->FormatNodeExt(left));
  CStructNodeItem entry;
  entry.number = 2, entry.codDisp = 1;
  d->m_structNodes = {entry};
  CDrawPrimitiv* plain = d->NewSymbol(50000, 52000, app->ChosenPrimitiv(kSxem, false), 60, v);
  v->m_selection.assign(1, plain);
  ulm::testing::ModalActs acts;
  int listed = -1;
  acts.Then<CStructNodeDlg>([&](CStructNodeDlg& dlg) {
    listed = int(dlg.SendDlgItemMessage(IDC_STRUCT_OUTER_LIST, CB_GETCOUNT));
    dlg.SendDlgItemMessage(IDC_STRUCT_OUTER_LIST, CB_SETCURSEL, 0);
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  Command(v, ID_BIND_NODE);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(plain->m_nTypeInNode, 1);
  EXPECT_EQ(plain->m_nAux2, 4);
}

TEST_F(RavletDemoStructure, ThePictureOfTheRestoredChamber) {
  ASSERT_NO_FATAL_FAILURE(PrepareChamber(1));
  CTroskDoc* d = OpenWithBorder();
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  Command(v, ID_RESTORE_STRUCTURE);
  v->m_selection.clear();
  // The chamber in the middle of the window.
  CenterOn(v, CPoint(50000, 51250));
  CRect client;
  v->GetClientRect(&client);
  CImageDC dc(client.Width(), client.Height());
  v->OnPrepareDC(&dc, nullptr);
  v->OnDraw(&dc);
  EXPECT_EQ(ulm::testing::CompareWithReference(dc, ULM_SOURCE_DIR "/docs/images/ravlet-inner-structure.png"), "");
}

// The demo's square chamber (screen form 1) and round chamber (screen form 3) as the town has them:
// the border drawn with its tool, which the restore chooses first, then the structure restored from
// the map's drawings of the inner edges. The tour keeps both pictures.
TEST_F(RavletDemoStructure, TheTourRestoresTheDemosSquareAndRoundChambersFromTheMap) {
  struct Case {
    int type, form;
    const char* picture;
  };
  for (const Case& c : {Case{8, 1, "scheme-tour-structure.png"}, Case{9, 3, "scheme-tour-structure-round.png"}}) {
    SCOPED_TRACE(c.type);
    const auto chambers = Query(demotest::Net, "SELECT NUMNODE FROM node WHERE TYPENODE = " + std::to_string(c.type));
    ASSERT_EQ(chambers.size(), 1u);
    const long chamber = std::stol(chambers[0][0]);
    const std::string n = chambers[0][0];
    EXPECT_EQ(GetTypeTopo(GetCurDB(3), BYTE(c.type)), 2);
    EXPECT_EQ(GetTypeScr(GetCurDB(3), BYTE(c.type)), c.form);
    CTroskDoc* d = Open(chamber, kSxem);
    ASSERT_NE(d, nullptr);
    m_boxes->Clear();  // the chamber has no scheme of this type yet
    CTrosk* v = ViewOf(d);
    ASSERT_TRUE(v->m_bStructure);
    ASSERT_EQ(d->ChamberBorder(), nullptr);
    Command(v, ID_RESTORE_STRUCTURE);
    EXPECT_EQ(CTrosk::s_nToolKind, 13);
    {
      ulm::testing::ModalActs acts;
      // The border's line type chosen, then OK (a dialog still open is cancelled: no border).
      acts.Then<CFigurePropDlg>([](CFigurePropDlg& dlg) {
        dlg.m_list.SetCurSel(0);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIG_TYPE_LIST, LBN_SELCHANGE), LPARAM(dlg.m_list.GetSafeHwnd()));
        dlg.SendMessage(WM_COMMAND, IDOK);
      });
      acts.Then<CFigurePropDlg>([](CFigurePropDlg& dlg) { dlg.SendMessage(WM_COMMAND, IDCANCEL); });
      ulm::testing::DragWithMouse(v->GetSafeHwnd(), 80, 60, 380, 260);
    }
    ASSERT_NE(d->ChamberBorder(), nullptr);
    // The town's own closed type for chamber borders, the only one of the chamber schemes.
    EXPECT_EQ(d->ChamberBorder()->m_nCodObj, 5);
    Command(v, ID_RESTORE_STRUCTURE);
    EXPECT_EQ(m_boxes->Count(), 0u);
    // Every exit and the two lines' inner points placed, each once, as the town's structural point
    // symbol; a pipe for every inner edge, named by its valve, between its ends' symbols.
    const auto exits = Query(demotest::Net, "SELECT NODEXT FROM nodext WHERE NUMNODE = " + n);
    ASSERT_EQ(exits.size(), 6u);
    for (const auto& e : exits) {
      CDrawPrimitiv* s = Symbol(d, 1, std::stol(e[0]));
      ASSERT_NE(s, nullptr) << "exit " << e[0];
      EXPECT_EQ(Symbol(d, 1, std::stol(e[0]), true), s) << "exit " << e[0];
      EXPECT_EQ(s->m_nNumFig, 9) << "exit " << e[0];
    }
    ASSERT_NE(Symbol(d, 2, 1), nullptr);
    ASSERT_NE(Symbol(d, 2, 2), nullptr);
    EXPECT_EQ(Symbol(d, 2, 1)->m_nNumFig, 9);
    const auto edges = Query(demotest::Net, "SELECT edge.NEDGE, valve.NAMOBJ FROM edge INNER JOIN valve ON "
                                            "valve.NEDGE = edge.NEDGE WHERE edge.NUMNODE = " + n);
    ASSERT_EQ(edges.size(), 6u);
    size_t pipes = 0;
    for (const CInnerEdge& e : d->m_innerEdges) {
      if (e.sxem != kSxem) continue;
      ++pipes;
      auto* poly = dynamic_cast<CDrawPoly*>(d->FindObjectById(e.idObj));
      ASSERT_NE(poly, nullptr);
      EXPECT_EQ(poly->m_nFirstSymbol, Symbol(d, e.codDisp1, e.nNode1)->m_nIdObj);
      EXPECT_EQ(poly->m_nSecondSymbol, Symbol(d, e.codDisp2, e.nNode2)->m_nIdObj);
      EXPECT_FALSE(poly->m_strName.IsEmpty());
      // The edge's valve stands on its pipe: its point lies on the pipe's segment.
      CDrawPrimitiv* valve = nullptr;
      for (CDrawObj* o : d->m_objects)
        if (auto* p = dynamic_cast<CDrawPrimitiv*>(o);
            p && p->m_bStruct && p->m_nTypeInNode == 0 && p->m_strName == e.name && p->m_prim.nWhatEq == 1)
          valve = p;
      ASSERT_NE(valve, nullptr) << e.name;
      double xs[8] = {}, ys[8] = {};
      ASSERT_EQ(poly->GetPoints(xs, ys), 2);
      const CPoint at = valve->GetBasePoint();
      const double dx = xs[1] - xs[0], dy = ys[1] - ys[0];
      const double t = ((at.x - xs[0]) * dx + (at.y - ys[0]) * dy) / (dx * dx + dy * dy);
      EXPECT_GE(t, 0.0) << e.name;
      EXPECT_LE(t, 1.0) << e.name;
      EXPECT_LE(std::abs((at.x - xs[0]) * dy - (at.y - ys[0]) * dx) / std::hypot(dx, dy), 1.0) << e.name;
    }
    EXPECT_EQ(pipes, edges.size());
    if (const char* run = std::getenv("ULM_DEMO_RUN")) {
      v->m_selection.clear();
      CRect border = d->ChamberBorder()->m_rcPos;
      CenterOn(v, border.CenterPoint());
      EXPECT_TRUE(SaveViewPicture(v, std::string(run) + "/" + c.picture));
    }
    d->SetModifiedFlag(FALSE);
    d->OnCloseDocument();
    ulm::testing::PumpPending();
  }
}

// ---- The clipboard between two windows

TEST_F(RavletDemoStructure, ObjectsTravelBetweenTwoWindowsWithRealKeys) {
  ASSERT_NO_FATAL_FAILURE(PrepareChamber(1));
  CTroskDoc* from = OpenWithBorder();
  ASSERT_NE(from, nullptr);
  CTrosk* vf = ViewOf(from);
  Command(vf, ID_RESTORE_STRUCTURE);
  CTroskDoc* to = Open(3, 1);
  ASSERT_NE(to, nullptr);
  CTrosk* vt = ViewOf(to);
  // Copied: a structural exit symbol, the supply's valve and a rectangle.
  CDrawPrimitiv* exit = Symbol(from, 1, supplyExit);
  ASSERT_NE(exit, nullptr);
  const CString valveName = from->m_innerEdges.front().name;
  CDrawPrimitiv* valve = from->FindSymbol(valveName, 1);
  ASSERT_NE(valve, nullptr);
  auto* rect = new CDrawRect(CRect(41000, 46000, 43000, 47000));
  rect->m_nIdObj = from->m_nLastIdObj + 1;
  from->Add(rect);
  // A free text and an embedded object go with them.
  auto* text = new CDrawText(CRect(0, 0, 0, 0));
  text->m_strName = "надпись";
  text->m_points = {CPoint(42000, 48500), CPoint(41000, 48000), CPoint(42000, 48000),
                    CPoint(43000, 48000), CPoint(43000, 48500), CPoint(43000, 49000),
                    CPoint(42000, 49000), CPoint(41000, 49000), CPoint(41000, 48500)};
  text->RecalcFrame();
  text->m_nIdObj = from->m_nLastIdObj + 2;
  from->Add(text);
  auto* ole = new CDrawOleObj(CRect(44000, 49000, 45000, 48000));
  ole->m_pItem = new CDrawItem(from, ole);
  ole->m_pItem->m_data = {1, 2, 3, 4};
  ole->m_nIdObj = from->m_nLastIdObj + 3;
  from->Add(ole);
  vf->m_selection = {exit, valve, rect, text, ole};
  int minX = INT32_MAX, minY = INT32_MAX;
  for (CDrawObj* o : vf->m_selection) {
    CRect r = o->m_rcPos;
    r.NormalizeRect();
    minX = std::min<int>(minX, r.left), minY = std::min<int>(minY, r.top);
  }
  vf->SetFocus();
  auto ctrlKey = [](CTrosk* v, int key) {
    ulm::testing::MoveTo(v->GetSafeHwnd(), 5, 5, MK_CONTROL);
    ulm::testing::PressKey(v->GetSafeHwnd(), key, false, true);
    ulm::testing::MoveTo(v->GetSafeHwnd(), 6, 6);
  };
  ctrlKey(vf, 'C');
  ASSERT_TRUE(IsClipboardFormatAvailable(RavletClipboardFormat()));

  // Pasted twice into the chamber 3 scheme: the group's corner lands on each click; the valve's
  // name is made unique (~name, then 2~name); the structural symbol lands as an ordinary one.
  const size_t before = to->m_objects.size();
  CRect client;
  vt->GetClientRect(&client);
  for (int round = 0; round < 2; ++round) {
    vt->SetFocus();
    ctrlKey(vt, 'V');
    ASSERT_TRUE(vt->m_bPastePending);
    const CPoint at(100 + 60 * round, client.Height() / 2);
    ulm::testing::MoveTo(vt->GetSafeHwnd(), at.x, at.y);
    ulm::testing::ClickAt(vt->GetSafeHwnd(), at.x, at.y);
    EXPECT_FALSE(vt->m_bPastePending);
    ASSERT_EQ(vt->m_selection.size(), 5u);
    int pMinX = INT32_MAX, pMinY = INT32_MAX;
    for (CDrawObj* o : vt->m_selection) {
      CRect r = o->m_rcPos;
      r.NormalizeRect();
      pMinX = std::min<int>(pMinX, r.left), pMinY = std::min<int>(pMinY, r.top);
    }
    const CPoint scheme = vt->ClientToScheme(at);
    // Within a unit: a symbol's frame is made again from its turned handles.
    EXPECT_NEAR(pMinX, scheme.x * 100, 100) << round;
    EXPECT_NEAR(pMinY, scheme.y * 100, 100) << round;
    auto* pastedExit = dynamic_cast<CDrawPrimitiv*>(vt->m_selection[0]);
    ASSERT_NE(pastedExit, nullptr);
    EXPECT_FALSE(pastedExit->m_bStruct);
    EXPECT_EQ(pastedExit->m_nTypeInNode, 0);
    auto* pastedValve = dynamic_cast<CDrawPrimitiv*>(vt->m_selection[1]);
    ASSERT_NE(pastedValve, nullptr);
    // Chamber 3 has a valve of that name: "~name", then "2~name".
    EXPECT_EQ(pastedValve->m_strName, (round == 0 ? "~" : "2~") + valveName);
    // The text and the embedded object moved with the group, the rectangle's offset kept.
    auto* pastedText = dynamic_cast<CDrawText*>(vt->m_selection[3]);
    ASSERT_NE(pastedText, nullptr);
    EXPECT_EQ(pastedText->m_strName, "надпись");
    const CPoint shift = vt->m_selection[2]->m_rcPos.TopLeft() - rect->m_rcPos.TopLeft();
    EXPECT_EQ(pastedText->m_points[1], text->m_points[1] + shift);
    auto* pastedOle = dynamic_cast<CDrawOleObj*>(vt->m_selection[4]);
    ASSERT_NE(pastedOle, nullptr);
    ASSERT_NE(pastedOle->m_pItem, nullptr);
    EXPECT_EQ(pastedOle->m_pItem->m_data, ole->m_pItem->m_data);
    CRect moved = ole->m_rcPos;
    moved.OffsetRect(shift);
    EXPECT_EQ(pastedOle->m_rcPos, moved);
    EXPECT_EQ(pastedOle->m_pDoc, to);
    // Its item is one of the target document's items.
    EXPECT_EQ(pastedOle->m_pItem->GetDocument(), to);
    bool listed = false;
    for (POSITION pos = to->GetStartPosition(); pos;)
      if (to->GetNextItem(pos) == pastedOle->m_pItem) listed = true;
    EXPECT_TRUE(listed);
  }
  EXPECT_EQ(to->m_objects.size(), before + 10);
  EXPECT_TRUE(to->IsModified());
  // Ctrl+Z takes a pasted object back.
  ctrlKey(vt, 'Z');
  EXPECT_EQ(to->m_objects.size(), before + 9);

  // Scaled by 2: the rectangle twice its size.
  vt->BeginPaste(2.0);
  ulm::testing::ClickAt(vt->GetSafeHwnd(), 300, client.Height() / 2);
  ASSERT_EQ(vt->m_selection.size(), 5u);
  CRect scaled = vt->m_selection[2]->m_rcPos;
  scaled.NormalizeRect();
  EXPECT_EQ(scaled.Width(), 2 * 2000);
  EXPECT_EQ(scaled.Height(), 2 * 1000);
  EXPECT_EQ(vt->m_selection[1]->m_strName, "4~" + valveName);
  EXPECT_EQ(dynamic_cast<CDrawText*>(vt->m_selection[3])->m_nWidth, 2 * text->m_nWidth);
  CRect oleScaled = vt->m_selection[4]->m_rcPos;
  oleScaled.NormalizeRect();
  EXPECT_EQ(oleScaled.Width(), 2 * 1000);

  // A damaged payload: refused with a message, nothing pasted.
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(GetClipboardBytes(RavletClipboardFormat(), nullptr, &bytes));
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(OpenClipboard(vt->GetSafeHwnd()));
  EmptyClipboard();
  SetClipboardBytes(RavletClipboardFormat(), bytes.data(), bytes.size());
  CloseClipboard();
  const size_t count = to->m_objects.size();
  ctrlKey(vt, 'V');
  EXPECT_TRUE(m_boxes->Shown("повреждены"));
  m_boxes->Clear();
  EXPECT_FALSE(vt->m_bPastePending);
  ulm::testing::ClickAt(vt->GetSafeHwnd(), 200, 200);
  EXPECT_EQ(to->m_objects.size(), count);

  // The picture copy equals the window's drawing.
  vt->m_selection.clear();
  vt->SendMessage(WM_COMMAND, ID_COPY_PICTURE);
  std::vector<unsigned char> picture;
  ASSERT_TRUE(GetClipboardBytes(CF_BITMAP, nullptr, &picture));
  CImageDC dc(client.Width(), client.Height());
  vt->OnPrepareDC(&dc, nullptr);
  vt->OnDraw(&dc);
  const std::string clip = town + "/clipboard.bmp", window = town + "/window.png";
  std::ofstream(clip, std::ios::binary).write(reinterpret_cast<const char*>(picture.data()), long(picture.size()));
  ASSERT_TRUE(dc.SavePng(window.c_str()));
  EXPECT_EQ(ulm::testing::ComparePngWithReference(clip, window), "");
}

}  // namespace

#include "ravlet/ScrObjSet.h"

namespace {

TEST_F(RavletDemoStructure, TheMapsScreenObjectsAreReadFromTheirXYTextWhereTheTableKeepsOne) {
  ASSERT_NO_FATAL_FAILURE(PrepareChamber(1));
  // The demo's screen table keeps its points as rows: the recordset reads the object's row and no
  // outline text.
  {
    CScrObjSet scr(GetCurDB(14));
    EXPECT_FALSE(scr.m_bXY);
    ASSERT_EQ(scr.OpenObject(3, node), 1);
    ASSERT_FALSE(scr.IsEOF());
    EXPECT_EQ(scr.m_VIDOBJ, 3);
    EXPECT_EQ(scr.m_NUM, node);
    EXPECT_FLOAT_EQ(scr.m_XCENTER, 1000);
    EXPECT_FLOAT_EQ(scr.m_YCENTER, 2000);
    const auto row = Query(demotest::Scr, "SELECT TYPE, NAME FROM scr WHERE VIDOBJ = 3 AND NUM = " + N());
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(std::to_string(scr.m_TYPE), row[0][0]);
    EXPECT_EQ(std::string(scr.m_NAME.GetString()), row[0][1]);
    scr.Close();
    ASSERT_EQ(scr.OpenObject(3, 999999), 1);
    EXPECT_TRUE(scr.IsEOF());
  }
  // A screen table with the outline in its XY column, and no point rows: the restore reads the
  // corners and the edges' ends from the texts and places the inner nodes as from the rows.
  auto& graphics = Db(demotest::Scr);
  const auto run = [&](const std::string& sql) { ASSERT_TRUE(graphics.Execute(sql)) << sql << graphics.Error(); };
  run("ALTER TABLE scr ADD COLUMN XY VARCHAR(255)");
  run("UPDATE scr SET XY = '998;1998 1002;1998 998;2002' WHERE VIDOBJ = 3 AND NUM = " + N());
  for (auto [e, y] : {std::pair{supply, 1999}, std::pair{ret, 2001}})
    run("UPDATE scr SET XY = '998;" + std::to_string(y) + " 1000;" + std::to_string(y) +
        "' WHERE VIDOBJ = 4 AND NUM = " + std::to_string(e));
  run("DELETE FROM scrxy WHERE (VIDOBJ = 3 AND NUM = " + N() + ") OR (VIDOBJ = 4 AND NUM IN (" +
      std::to_string(supply) + ", " + std::to_string(ret) + "))");
  {
    CScrObjSet scr(GetCurDB(14));
    EXPECT_TRUE(scr.m_bXY);
    ASSERT_EQ(scr.OpenObject(4, ret), 1);
    ASSERT_FALSE(scr.IsEOF());
    EXPECT_EQ(scr.m_XY, "998;2001 1000;2001");
  }
  CTroskDoc* d = OpenWithBorder();
  ASSERT_NE(d, nullptr);
  Command(ViewOf(d), ID_RESTORE_STRUCTURE);
  EXPECT_EQ(m_boxes->Count(), 0u);
  // As from the point rows (see the restore above): the inner ends at (500, 481) and (480, 523).
  ASSERT_NE(Symbol(d, 2, 1), nullptr);
  ASSERT_NE(Symbol(d, 2, 2), nullptr);
  EXPECT_EQ(Symbol(d, 2, 1)->GetBasePoint(), CPoint(500, 481));
  EXPECT_EQ(Symbol(d, 2, 2)->GetBasePoint(), CPoint(480, 523));
  EXPECT_EQ(Symbol(d, 1, returnExit)->GetBasePoint(), CPoint(400, 543));
  d->SetModifiedFlag(FALSE);
}

}  // namespace
