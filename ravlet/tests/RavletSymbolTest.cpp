// The editor's equipment symbol without a base: the polygon hit test and the trimming it uses, the
// screen factor, the handles that follow the centre, the coefficients and the turn, the drags of
// the handles within their limits, the stored triple and the hit of a rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "core/CMemFile.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/InnerStruct.h"
#include "ravlet/Ravlet.h"
#include "system/Profile.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "trosk/Viewer.h"

namespace {

TEST(RavletShared, ThePolygonHitTestCountsTheOutlineAsInside) {
  const double sx[] = {0, 10, 10, 0, 0}, sy[] = {0, 0, 10, 10, 0};
  struct Case {
    double x, y;
    int expected;
  };
  for (const Case& c : {Case{5, 5, 0}, Case{15, 5, 1}, Case{0, 5, 0}, Case{10, 10, 0}, Case{5, 11, 1},
                        Case{5, 10, 0}, Case{-0.001, 5, 1}}) {
    EXPECT_EQ(PointInPolygon(c.x, c.y, 4, sx, sy), c.expected) << c.x << "," << c.y;
  }
  // A horizontal edge at the point's height crosses at its first point: the square's top edge
  // (10,10)-(0,10) gives 10 beside the sides' 10 and 0, so (5,10) lies between 0 and 10.
  const double tx[] = {0, 10, 5, 0}, ty[] = {10, 10, 0, 10};
  EXPECT_EQ(PointInPolygon(5, 5, 3, tx, ty), 0);
  EXPECT_EQ(PointInPolygon(1, 5, 3, tx, ty), 1);
  // No edge, and an outline with more crossings than are counted: no overrun, an answer.
  EXPECT_EQ(PointInPolygon(1, 1, 0, sx, sy), 1);
  std::vector<double> zx, zy;
  for (int i = 0; i <= 300; ++i) zx.push_back(i), zy.push_back(i % 2 ? 10 : 0);
  EXPECT_EQ(PointInPolygon(0.5, 5, 300, zx.data(), zy.data()), 0);
  EXPECT_EQ(PointInPolygon(2.0, 5, 300, zx.data(), zy.data()), 1);
}

TEST(RavletShared, TrailingBlanksAreCutAndBlanksAloneStay) {
  EXPECT_EQ(TrimTrailingBlanks("АБ  "), "АБ");
  EXPECT_EQ(TrimTrailingBlanks("З   "), "З");
  EXPECT_EQ(TrimTrailingBlanks("   "), "   ");
  EXPECT_EQ(TrimTrailingBlanks(""), "");
  EXPECT_EQ(TrimTrailingBlanks(" a b"), " a b");
}

TEST(RavletShared, TheSymbolsScreenFactorFollowsTheScreensWidth) {
  EXPECT_DOUBLE_EQ(SymbolScreenFactor(660), 0.625);
  EXPECT_DOUBLE_EQ(SymbolScreenFactor(661), 0.8333333333333334);
  EXPECT_DOUBLE_EQ(SymbolScreenFactor(1070), 1.0);
  EXPECT_DOUBLE_EQ(SymbolScreenFactor(1071), 1.1111111111111112);
  EXPECT_DOUBLE_EQ(SymbolScreenFactor(1350), 1.25);
  EXPECT_DOUBLE_EQ(SymbolScreenFactor(1351), 1.4285714285714286);
}

class RavletSymbol : public ::testing::Test {
 protected:
  // Figures of the catalogue that no demo has: 901 proportional, 902 not, both 100 x 100 units
  // about the middle of the symbol's square.
  static constexpr int kRound = 901, kStretched = 902;
  void SetUp() override {
    ulm::testing::EnsureUiApp();
    CEquipInfo info;
    info.CODEQUIP = 1;
    info.WHATEQ = 1;
    info.PROPORTIONAL = 0;  // the column marks symbols that may be stretched
    trosk::PrimitivArray().Add(kRound, "R,50,50,100,100,1,0,6,I,0,I;", info);
    info.PROPORTIONAL = 1;
    trosk::PrimitivArray().Add(kStretched, "R,50,50,100,100,1,0,6,I,0,I;", info);
  }
  // A symbol made as the tools and the loader make it: its centre, then its handles.
  static CDrawPrimitiv Make(int numfig, CPoint centre, int coef, int angle = 0) {
    CDrawPrimitiv p;
    p.m_nNumFig = numfig;
    p.m_prim.nCoefX = p.m_prim.nCoefY = coef;
    p.m_prim.nAngle = angle;
    p.AddPoint(centre, nullptr);
    p.RecalcHandles(nullptr);
    p.RecalcBounds(nullptr);
    return p;
  }
  static CPoint Rel(const CDrawPrimitiv& p, int n) {
    const CPoint h = p.GetHandle(n), c = p.GetHandle(0);
    return {(h.x - c.x) / 100, (h.y - c.y) / 100};
  }
};

TEST_F(RavletSymbol, HandlesFollowTheCentreTheCoefficientsAndTheTurn) {
  CRect r;
  CDrawPrimitiv::GetSymbolRect(kRound, &r);
  EXPECT_EQ(r, CRect(50, 50, 150, 150));
  CDrawPrimitiv p = Make(kRound, CPoint(50000, 40000), 100);
  ASSERT_EQ(p.m_prim.nPoints, 9);
  EXPECT_EQ(Rel(p, 1), CPoint(-25, 25));
  EXPECT_EQ(Rel(p, 3), CPoint(25, -25));
  EXPECT_EQ(Rel(p, 5), CPoint(0, 25));
  EXPECT_EQ(Rel(p, 8), CPoint(-25, 0));
  EXPECT_EQ(p.m_rcPos, CRect(47500, 37500, 52500, 42500));
  EXPECT_EQ(p.GetBasePoint(), CPoint(500, 400));
  // A quarter turn takes the top left handle to the bottom left (whole units, truncated).
  CDrawPrimitiv q = Make(kRound, CPoint(50000, 40000), 100, 90);
  EXPECT_NEAR(Rel(q, 1).x, -25, 1);
  EXPECT_NEAR(Rel(q, 1).y, -25, 1);
  // A figure the catalogue does not know has the 20 x 20 minimum about the middle.
  CDrawPrimitiv::GetSymbolRect(4711, &r);
  EXPECT_EQ(r, CRect(90, 90, 110, 110));
  // The stored triple: centre, (turn, half the size), (0, half the second size).
  double xs[3], ys[3];
  CDrawPrimitiv s = Make(kStretched, CPoint(44667, 52000), 48);
  s.m_prim.nCoefY = 30;
  ASSERT_EQ(s.GetPoints(xs, ys), 3);
  EXPECT_DOUBLE_EQ(xs[0], 446.67);
  EXPECT_DOUBLE_EQ(ys[0], 520.0);
  EXPECT_DOUBLE_EQ(ys[1], 24.0);
  EXPECT_DOUBLE_EQ(ys[2], 15.0);
  // A proportional symbol writes its first size twice.
  p.m_prim.nCoefY = 7;
  p.GetPoints(xs, ys);
  EXPECT_DOUBLE_EQ(ys[2], 50.0);
}

TEST_F(RavletSymbol, HandleDragsSizeAndTurnWithinTheirLimits) {
  // Handle 6 of a proportional symbol dragged twice as far from the centre doubles the size.
  CDrawPrimitiv p = Make(kRound, CPoint(50000, 40000), 100);
  p.MoveHandleTo(6, CPoint(50000 + 5000, 40000));
  EXPECT_EQ(p.m_prim.nCoefX, 200);
  EXPECT_EQ(Rel(p, 6), CPoint(50, 0));
  // Far beyond: held at 1000.
  p.MoveHandleTo(6, CPoint(50000 + 900000, 40000));
  EXPECT_EQ(p.m_prim.nCoefX, 1000);
  // Handle 2 (top right) by a quarter turn about the centre adds 90 degrees.
  CDrawPrimitiv t = Make(kRound, CPoint(50000, 40000), 100);
  const CPoint h2 = t.GetHandle(2);
  t.MoveHandleTo(2, CPoint(50000 - (h2.y - 40000), 40000 + (h2.x - 50000)));
  EXPECT_EQ(t.m_prim.nAngle, 90);
  // Turned further and further, the angle stays within -359..359.
  for (int i = 0; i < 5; ++i) {
    const CPoint h = t.GetHandle(2);
    t.MoveHandleTo(2, CPoint(50000 - (h.y - 40000), 40000 + (h.x - 50000)));
    EXPECT_GT(t.m_prim.nAngle, -360);
    EXPECT_LT(t.m_prim.nAngle, 360);
  }
  // The pointer on the centre changes nothing.
  const sPrimitivSet before = t.m_prim;
  t.MoveHandleTo(3, CPoint(50000, 40000));
  EXPECT_EQ(t.m_prim.nAngle, before.nAngle);
  EXPECT_EQ(t.m_prim.nCoefX, before.nCoefX);
  // Handle 5 of a stretched symbol sizes along only; of a proportional one, across.
  CDrawPrimitiv s = Make(kStretched, CPoint(50000, 40000), 100);
  s.MoveHandleTo(5, CPoint(50000, 40000 + 5000));
  EXPECT_EQ(s.m_prim.nCoefY, 200);
  EXPECT_EQ(s.m_prim.nCoefX, 100);
  CDrawPrimitiv r = Make(kRound, CPoint(50000, 40000), 100);
  r.MoveHandleTo(5, CPoint(50000, 40000 + 5000));
  EXPECT_EQ(r.m_prim.nCoefX, 200);
  // The cursors: 1-4 turn; a turned symbol swaps the sizing directions.
  EXPECT_EQ(s.GetHandleCursorKind(1), 1);
  EXPECT_EQ(s.GetHandleCursorKind(5), 3);
  EXPECT_EQ(s.GetHandleCursorKind(6), 2);
  s.m_prim.nAngle = 90;
  EXPECT_EQ(s.GetHandleCursorKind(5), 2);
  EXPECT_EQ(s.GetHandleCursorKind(6), 3);
}

TEST_F(RavletSymbol, ARectangleHitsTheTurnedOutlineAndBoundEquipmentStaysOnItsPipe) {
  CDrawPrimitiv p = Make(kRound, CPoint(50000, 40000), 100, 45);
  // Turned by 45 degrees the outline is a diamond reaching about 35 units from the centre.
  EXPECT_TRUE(p.Intersects(CRect(49900, 39900, 50100, 40100)));                 // inside
  EXPECT_TRUE(p.Intersects(CRect(50000 + 3000, 39900, 60000, 40100)));          // across its right corner
  EXPECT_FALSE(p.Intersects(CRect(50000 + 3000, 40000 + 3000, 60000, 50000)));  // beyond the side
  EXPECT_TRUE(p.Intersects(CRect(40000, 40000 + 3000, 60000, 40000 + 3400)));   // across its top corner
  // Moved: every point follows; equipment bound to the structure stays.
  const CPoint c = p.GetHandle(0), h = p.GetHandle(3);
  p.MoveBy(CPoint(1000, -500));
  EXPECT_EQ(p.GetHandle(0), CPoint(c.x + 1000, c.y - 500));
  EXPECT_EQ(p.GetHandle(3), CPoint(h.x + 1000, h.y - 500));
  p.m_bStruct = TRUE;
  p.m_nTypeInNode = 0;
  p.MoveBy(CPoint(1000, 0));
  EXPECT_EQ(p.GetHandle(0), CPoint(c.x + 1000, c.y - 500));
  // A copy is equal but for its own entry, distance and outer connection.
  p.m_prim.dDistance = 12.5;
  p.m_nExtNumber = 4;
  std::unique_ptr<CDrawObj> copy(p.Clone(nullptr));
  auto* q = dynamic_cast<CDrawPrimitiv*>(copy.get());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->m_prim.aPoints, p.m_prim.aPoints);
  EXPECT_EQ(q->m_prim.dDistance, 0.0);
  EXPECT_EQ(q->m_nExtNumber, -1);
}

TEST_F(RavletSymbol, AMovedStructuralNodeTakesItsPipesEndsAndTheirEquipmentAlong) {
  CTroskDoc doc;
  CDrawPrimitiv* a = doc.NewSymbol(10000, 10000, kRound, 100, nullptr);
  CDrawPrimitiv* b = doc.NewSymbol(30000, 10000, kRound, 100, nullptr);
  for (CDrawPrimitiv* n : {a, b}) n->m_bStruct = TRUE, n->m_nTypeInNode = 2;
  // The pipe drawn from b to a: its last end lies on a.
  CDrawPoly* pipe = doc.NewStructPoly(b, a, 1);
  pipe->AddPoint(CPoint(30000, 10000), nullptr);
  pipe->AddPoint(CPoint(10000, 10000), nullptr);
  CDrawPrimitiv* valve = doc.NewSymbol(20000, 10000, kRound, 60, nullptr);
  valve->m_strName = "З-1";
  valve->m_bStruct = TRUE;
  ASSERT_EQ(valve->m_prim.nWhatEq, 1);
  CInnerEdge edge;
  edge.idObj = pipe->m_nIdObj;
  edge.name = "З-1";
  doc.m_innerEdges.push_back(edge);
  // Another scheme type's binding of the same pipe moves nothing.
  doc.m_nSxem = 1;
  CInnerEdge other = edge;
  other.sxem = 2;
  doc.m_innerEdges.push_back(other);

  a->MoveBy(CPoint(0, 10000));
  EXPECT_EQ(pipe->GetHandle(2), CPoint(10000, 20000));
  EXPECT_EQ(pipe->GetHandle(1), CPoint(30000, 10000));
  EXPECT_EQ(valve->GetHandle(0), CPoint(20000, 15000));
  // The other end follows its own node.
  b->MoveBy(CPoint(2000, 0));
  EXPECT_EQ(pipe->GetHandle(1), CPoint(32000, 10000));
  EXPECT_EQ(valve->GetHandle(0), CPoint(21000, 15000));
  // The valve itself stays where its pipe puts it.
  valve->MoveBy(CPoint(500, 500));
  EXPECT_EQ(valve->GetHandle(0), CPoint(21000, 15000));
}

TEST_F(RavletSymbol, TheFixedSizeOfAFigureComesFromTheSettings) {
  ulm::testing::TempFolder folder;
  CRavletApp app;
  app.m_strIniPath = folder.File("Ravlet.ini").c_str();
  CDrawPrimitiv p = Make(kRound, CPoint(50000, 40000), 100);
  p.ApplyFixedSettings();  // no entry
  EXPECT_EQ(p.m_prim.nCoefX, 100);
  WritePrivateProfileString("PrimitivsCoef_", "901", "0", app.m_strIniPath);
  p.ApplyFixedSettings();  // an entry of 0
  EXPECT_EQ(p.m_prim.nCoefX, 100);
  WritePrivateProfileString("PrimitivsCoef_", "901", "160", app.m_strIniPath);
  p.ApplyFixedSettings();
  EXPECT_EQ(p.m_prim.nCoefX, 160);
  EXPECT_EQ(p.m_prim.nCoefY, 100);
}

TEST_F(RavletSymbol, AnArchivedSymbolComesBackRenamedWithItsStateAndWithoutOneReadsNoFurther) {
  // The source scheme: valve "N" with its state record; the receiving one already has N and ~N.
  CTroskDoc source;
  source.m_nNumNode = 3;
  auto* valve = new CDrawPrimitiv(Make(kRound, CPoint(50000, 40000), 60, 30));
  valve->m_strName = "N";
  valve->m_prim.nWhatEq = 1;
  valve->m_prim.nNecCond = 1;
  valve->m_prim.bNecName = 1;
  valve->m_nIdObj = 5;
  source.Add(valve);
  CEquipState state;
  state.m_nNumNode = 3;
  state.m_nWhatEq = 1;
  state.m_strNamObj = "N";
  state.m_nState = 2;
  state.m_nOpen = 40;
  state.m_dDiam = 80.0;
  source.m_equipStates.push_back(state);
  // The second symbol's document has no record of it: a mark says so.
  auto* bare = new CDrawPrimitiv(*valve);
  bare->m_strName = "M";
  CMemFile file;
  {
    CArchive out(&file, CArchive::store);
    out.WriteObject(valve);
    out.WriteObject(bare);
    out << int(4711);
  }
  delete bare;
  CTroskDoc target;
  target.m_nNumNode = 9;
  target.m_nLastIdObj = 20;
  for (const char* name : {"N", "~N"}) {
    auto* p = new CDrawPrimitiv(Make(kRound, CPoint(10000, 10000), 60));
    p->m_strName = name;
    p->m_prim.nWhatEq = 1;
    target.Add(p);
  }
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  in.m_pDocument = &target;
  std::unique_ptr<CObject> first(in.ReadObject(RUNTIME_CLASS(CDrawPrimitiv)));
  std::unique_ptr<CObject> second(in.ReadObject(RUNTIME_CLASS(CDrawPrimitiv)));
  int sentinel = 0;
  in >> sentinel;
  EXPECT_EQ(sentinel, 4711);
  auto* back = dynamic_cast<CDrawPrimitiv*>(first.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_strName, "2~N");
  EXPECT_EQ(back->m_prim.strSrcName, "N");
  EXPECT_EQ(back->m_bStored, 0);
  EXPECT_EQ(back->m_nIdObj, 21);
  EXPECT_EQ(back->m_prim.aPoints, valve->m_prim.aPoints);
  EXPECT_EQ(back->m_prim.nAngle, 30);
  EXPECT_EQ(back->m_prim.nCoefX, 60);
  const CEquipState* s = target.FindState("2~N", 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_nState, 2);
  EXPECT_EQ(s->m_nOpen, 40);
  EXPECT_DOUBLE_EQ(s->m_dDiam, 80.0);
  auto* other = dynamic_cast<CDrawPrimitiv*>(second.get());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->m_strName, "M");
  EXPECT_EQ(target.FindState("M", 1), nullptr);
  // With 2~N there too the next is 4~N.
  auto* third = new CDrawPrimitiv(*back);
  target.Add(third);
  EXPECT_EQ(CDrawPrimitiv::UniqueName(target, "N", 1, kRound, 20), "4~N");
  // Names are cut to the kind's longest name.
  EXPECT_EQ(CDrawPrimitiv::UniqueName(target, "N", 1, kRound, 2), "2~");
}

}  // namespace

namespace {

CDrawPoly MakePoly(std::initializer_list<CPoint> points, bool open) {
  CDrawPoly p;
  p.m_bOpen = open ? 1 : 0;
  for (CPoint q : points) p.AddPoint(q, nullptr);
  return p;
}

TEST(RavletFigures, PolylinePointsInsertionsRemovalsAndHits) {
  // A polygon gives its first point again after its last.
  CDrawPoly square = MakePoly({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, false);
  double xs[10], ys[10];
  ASSERT_EQ(square.GetPoints(xs, ys), 5);
  EXPECT_EQ(xs[4], xs[0]);
  EXPECT_EQ(ys[4], ys[0]);
  EXPECT_TRUE(square.ContainsPoint(CPoint(5, 5)));
  EXPECT_FALSE(square.ContainsPoint(CPoint(15, 5)));
  // A, A', A'', B with A' and A'' within a unit of A and each other: A' goes, A'' stays.
  CDrawPoly line = MakePoly({{0, 0}, {50, 50}, {120, 60}, {5000, 0}}, true);
  line.RemoveCoincidentPoints();
  ASSERT_EQ(line.m_nPoints, 3);
  EXPECT_EQ(line.m_points[1], CPoint(120, 60));
  // A hit on segment 2 of A, B, C and an inserted point: A, B, P, C.
  CDrawPoly abc = MakePoly({{0, 0}, {10000, 0}, {10000, 10000}}, true);
  EXPECT_TRUE(abc.Intersects(CRect(9900, 5000, 10100, 5100)));
  EXPECT_EQ(abc.m_nAux1, 2);
  abc.InsertPoint(CPoint(12000, 5000));
  ASSERT_EQ(abc.m_nPoints, 4);
  EXPECT_EQ(abc.m_points[2], CPoint(12000, 5000));
  EXPECT_EQ(abc.m_points[3], CPoint(10000, 10000));
  // Near a segment within the band, and not beyond it; a single point is never hit.
  EXPECT_TRUE(abc.Intersects(CRect(5000, 200, 5000, 200)));
  EXPECT_FALSE(abc.Intersects(CRect(5000, 900, 5000, 900)));
  CDrawPoly dot = MakePoly({{500, 500}}, true);
  EXPECT_FALSE(dot.Intersects(CRect(0, 0, 1000, 1000)));
  // The longest segment's middle; a pipe of the structure does not move, its handles do.
  EXPECT_EQ(abc.GetLongestSegmentMiddle(), CPoint(5000, 0));
  abc.m_bStruct = TRUE;
  abc.MoveBy(CPoint(100, 100));
  EXPECT_EQ(abc.m_points[0], CPoint(0, 0));
  abc.MoveHandleTo(1, CPoint(-100, 0));
  EXPECT_EQ(abc.m_points[0], CPoint(-100, 0));
  // Pasted, a pipe is bound to nothing and has no name.
  abc.m_strName = "Т1";
  CMemFile file;
  {
    CArchive out(&file, CArchive::store);
    out.WriteObject(&abc);
  }
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  std::unique_ptr<CObject> read(in.ReadObject(RUNTIME_CLASS(CDrawPoly)));
  auto* back = dynamic_cast<CDrawPoly*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->m_bStruct);
  EXPECT_EQ(back->m_strName, "");
  EXPECT_EQ(back->m_points, abc.m_points);
}

TEST(RavletFigures, RectanglesSegmentsAndParallelogramsKeepTheirGeometry) {
  // A segment has two handles; handle 2 is its second corner.
  CDrawRect segment(CRect(1000, 1000, 5000, 1000));
  segment.m_nShape = 3;
  EXPECT_EQ(segment.GetKind(), 31);
  EXPECT_EQ(segment.GetHandleCount(), 2);
  segment.MoveHandleTo(2, CPoint(6000, 2000));
  EXPECT_EQ(segment.m_rcPos, CRect(1000, 1000, 6000, 2000));
  // A horizontal segment with a pen of 1: 2 units away is hit, 4 units away not.
  CDrawRect flat(CRect(1000, 1000, 5000, 1000));
  flat.m_nShape = 3;
  EXPECT_TRUE(flat.Intersects(CRect(2000, 1200, 2100, 1250)));
  EXPECT_FALSE(flat.Intersects(CRect(2000, 1400, 2100, 1450)));
  // Rising and falling segments are hit along their length.
  CDrawRect up(CRect(0, 0, 10000, 10000)), down(CRect(0, 10000, 10000, 0));
  up.m_nShape = down.m_nShape = 3;
  EXPECT_TRUE(up.Intersects(CRect(5000, 5000, 5000, 5000)));
  EXPECT_TRUE(down.Intersects(CRect(5000, 5000, 5000, 5000)));
  EXPECT_FALSE(up.Intersects(CRect(8000, 2000, 8000, 2000)));
  // A rounded rectangle's corner ellipse stops at the rectangle's half sizes.
  CDrawRect round(CRect(0, 0, 4000, 2000));
  round.m_nShape = 1;
  round.MoveHandleTo(9, CPoint(-5000, -5000));
  EXPECT_EQ(round.m_ptRound, CPoint(4000, 2000));
  double xs[4], ys[4];
  ASSERT_EQ(round.GetPoints(xs, ys), 3);
  // An arc's points move with it.
  CDrawRect arc(CRect(0, 0, 4000, 2000));
  arc.m_nShape = 4;
  arc.m_ptRound = CPoint(4000, 1000);
  arc.m_ptArcEnd = CPoint(0, 1000);
  arc.MoveBy(CPoint(100, 200));
  EXPECT_EQ(arc.m_ptRound, CPoint(4100, 1200));
  ASSERT_EQ(arc.GetPoints(xs, ys), 4);
  EXPECT_DOUBLE_EQ(xs[3], 1.0);
  // A parallelogram from three corners; its side handle 2 moves corners 1 and 3 only.
  CDrawParallelogram par;
  par.SetCorners(CPoint(0, 0), CPoint(4000, 0), CPoint(5000, 2000));
  EXPECT_EQ(par.GetHandle(7), CPoint(1000, 2000));
  EXPECT_EQ(CDrawParallelogram::SideAngle(0, 0, 4000, 0), 0);
  par.MoveHandleTo(2, CPoint(par.GetHandle(2).x + 1000, par.GetHandle(2).y + 2000));
  EXPECT_EQ(par.GetHandle(1), CPoint(1000, 2000));
  EXPECT_EQ(par.GetHandle(3), CPoint(5000, 2000));
  EXPECT_EQ(par.GetHandle(5), CPoint(5000, 2000));
  EXPECT_EQ(par.GetHandle(7), CPoint(1000, 2000));
  // A corner dragged turns it and keeps every corner's distance from the centre.
  CDrawParallelogram turn;
  turn.SetCorners(CPoint(0, 0), CPoint(4000, 0), CPoint(5000, 2000));
  const CPoint c = turn.m_points[0];
  std::vector<double> before;
  for (int n : {1, 3, 5, 7})
    before.push_back(std::hypot(turn.GetHandle(n).x - c.x, turn.GetHandle(n).y - c.y));
  turn.MoveHandleTo(3, CPoint(c.x, c.y + 3000));
  for (int k = 0; k < 4; ++k) {
    const CPoint h = turn.GetHandle(1 + 2 * k);
    EXPECT_NEAR(std::hypot(h.x - c.x, h.y - c.y), before[size_t(k)], 3.0) << k;
  }
  ASSERT_EQ(turn.GetPoints(xs, ys), 3);
}

}  // namespace
