// Break marks and line-type symbols on a map window over the demo town, against hand-computed
// places and directions, and the flow arrows the branch drawing shows for the direction fields.
#include <cmath>

#include "ViewFixture.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MapOverlays.h"
#include "krenolt/Symbols.h"
#include "krenolt/VospResults.h"
#include "semvolt/DrawTypes.h"
#include "testing/MessageBoxAnswerer.h"

namespace {

CScrObj Polyline(std::initializer_list<CPoint> points) {
  CScrObj o;
  o.m_VIDOBJ = VID_BRANCH;
  o.m_XY.SetSize(INT_PTR(points.size()));
  int i = 0;
  for (const CPoint& p : points) o.m_XY[i++] = p;
  o.SetNumPoint(int(points.size()));
  return o;
}

}  // namespace

// Distances along a polyline of 3 m east then 4 m north: the mark lies on the segment that holds
// the distance, with that segment's direction; at or before the start the first point and
// segment, beyond the end the last point and segment.
TEST(BreakPlaces, PointsAlongALine) {
  const CScrObj line = Polyline({{0, 0}, {3000, 0}, {3000, 4000}});
  struct Case {
    double d, x, y;
    int direction;
  } cases[] = {
      {-1, 0, 0, 0}, {0, 0, 0, 0}, {1.5, 1.5, 0, 0}, {3, 3, 0, 0}, {5, 3, 2, 90000}, {7, 3, 4, 90000},
      {10, 3, 4, 90000},
  };
  for (const Case& c : cases) {
    double x = -1, y = -1;
    int direction = -1;
    PointAlongLine(&line, c.d, &x, &y, &direction);
    EXPECT_NEAR(x, c.x, 1e-9) << c.d;
    EXPECT_NEAR(y, c.y, 1e-9) << c.d;
    EXPECT_EQ(direction, c.direction) << c.d;
  }
  // A segment running south-west: the direction of atan2 in thousandths of a degree, truncated.
  const CScrObj back = Polyline({{1000, 1000}, {0, 0}});
  double x = 0, y = 0;
  int direction = 0;
  PointAlongLine(&back, 0.5, &x, &y, &direction);
  EXPECT_EQ(direction, int(std::atan2(-1.0, -1.0) * (180 / 3.14159) * 1000));
}

class LinksOverlaysTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    net = GetCurDB(CBS_NET);
    view = OpenZoomed(0.5);
    ASSERT_NE(view, nullptr);
  }
  CScrObj* Branch(int skip) {
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_BRANCH && o->m_NREG == GetCurBaseNum() && o->GetPointCount() >= 2 && skip-- == 0)
        return o;
    }
    return nullptr;
  }
  void Exec(const CString& sql) { ASSERT_EQ(net->ExecuteSQLNet(sql), 1) << sql.GetString(); }
  CDatabNet* net = nullptr;
  CKrenoltView* view = nullptr;
};

// Variant 0 with distances in DISTBR: each row with a distance and its object gets a mark at the
// distance along the object, of the row's figure and colours, 20 x 20 m without size columns;
// rows without a distance or without an object are skipped; a second command takes them away.
TEST_F(LinksOverlaysTest, BreakMarksAlongTheirBranches) {
  CScrObj* a = Branch(0);
  CScrObj* b = Branch(1);
  ASSERT_TRUE(a && b);
  Exec("DROP VIEW ShowBreak");  // the demo town's own query gives way to the test's rows
  Exec("CREATE TABLE ShowBreak (VIDOBJ INTEGER, NUM INTEGER, DISTBR REAL, BCOLOR INTEGER, ICOLOR INTEGER, "
       "NUMFIG INTEGER)");
  CString sql;
  sql.Format("INSERT INTO ShowBreak VALUES (0, %d, 0, 255, 65280, 12)", a->m_NUM);
  Exec(sql);
  sql.Format("INSERT INTO ShowBreak VALUES (0, %d, 1000000, 1, 2, 13)", b->m_NUM);
  Exec(sql);
  sql.Format("INSERT INTO ShowBreak VALUES (0, %d, NULL, 1, 2, 13)", b->m_NUM);
  Exec(sql);
  Exec("INSERT INTO ShowBreak VALUES (0, 987654, 1, 1, 2, 13)");

  ASSERT_EQ(ShowBreaks(view, 0), 2);
  EXPECT_TRUE(view->m_bShowBreaks[0]);
  auto& marks = OverlayList(view, 0);
  ASSERT_EQ(marks.GetCount(), 2);
  CScrObj* first = marks.GetHead();
  EXPECT_EQ(first->m_VIDOBJ, VID_ICON);
  EXPECT_EQ(first->m_NUM, a->m_NUM);
  EXPECT_EQ(first->m_TYPE, 12);
  EXPECT_EQ(first->m_COLOR, 255u);
  EXPECT_EQ(first->m_NAME, CString(char(217)));
  EXPECT_EQ(first->m_XY[0], a->m_XY[0]);
  const CPoint d0 = a->m_XY[1] - a->m_XY[0];
  EXPECT_EQ(first->m_XY[1], CPoint(0, int(std::atan2(double(d0.y), double(d0.x)) * (180 / 3.14159) * 1000)));
  EXPECT_EQ(first->m_XY[2], CPoint(20000, 20000));
  // Beyond its length: the last point.
  CScrObj* second = marks.GetTail();
  EXPECT_EQ(second->m_XY[0], b->m_XY[b->GetPointCount() - 1]);

  EXPECT_EQ(ShowBreaks(view, 0), 0);
  EXPECT_FALSE(view->m_bShowBreaks[0]);
  EXPECT_TRUE(OverlayList(view, 0).IsEmpty());
}

// Variant 1 without DISTBR takes RASTBR as the share of the object's length; size columns give the
// mark's size. A missing query leaves the variant off.
TEST_F(LinksOverlaysTest, EquipmentBreaksByShareOfLength) {
  {
    // The database layer reports the missing query.
    ulm::testing::MessageBoxAnswerer boxes(IDOK);
    EXPECT_EQ(ShowBreaks(view, 1), -1);
    EXPECT_EQ(boxes.Count(), 1u);
  }
  EXPECT_FALSE(view->m_bShowBreaks[1]);
  CScrObj* a = Branch(0);
  ASSERT_NE(a, nullptr);
  Exec("CREATE TABLE ShowEquipBr (VIDOBJ INTEGER, NUM INTEGER, RASTBR REAL, BCOLOR INTEGER, ICOLOR INTEGER, "
       "NUMFIG INTEGER, COEFX REAL, COEFY REAL)");
  CString sql;
  sql.Format("INSERT INTO ShowEquipBr VALUES (0, %d, 0.5, 1, 2, 3, 7.5, 2.25)", a->m_NUM);
  Exec(sql);
  ASSERT_EQ(ShowBreaks(view, 1), 1);
  CScrObj* mark = OverlayList(view, 1).GetHead();
  double length = 0;
  for (int i = 1; i < a->GetPointCount(); ++i)
    length += std::hypot(double(a->m_XY[i].x - a->m_XY[i - 1].x), double(a->m_XY[i].y - a->m_XY[i - 1].y)) / 1000;
  double x = 0, y = 0;
  int direction = 0;
  PointAlongLine(a, length / 2, &x, &y, &direction);
  EXPECT_EQ(mark->m_XY[0], CPoint(int(std::lround(x * 1000)), int(std::lround(y * 1000))));
  EXPECT_EQ(mark->m_XY[2], CPoint(7500, 2250));
  // A row whose size coefficients are empty keeps the default size on that side.
  EXPECT_EQ(ShowBreaks(view, 1), 0);
  sql.Format("INSERT INTO ShowEquipBr VALUES (0, %d, 0.5, 1, 2, 3, NULL, 2.25)", a->m_NUM);
  Exec(sql);
  ASSERT_EQ(ShowBreaks(view, 1), 2);
  EXPECT_EQ(OverlayList(view, 1).GetTail()->m_XY[2], CPoint(20000, 2250));
}

// Symbols of a line type's primitives every step from half a step on, turned so that they read
// left to right; a line type without a figure number gets none.
TEST_F(LinksOverlaysTest, LineSymbolsEveryStep) {
  CScrObj* a = Branch(0);
  ASSERT_NE(a, nullptr);
  TPLINE* type = nullptr;
  ASSERT_TRUE(FindTplineP(a->m_CNNUM, 0, 4, type) && type);
  // A straight branch of 40 m drawn with the casing type (primitives 5 and 6 every 20 % of a sheet).
  a->m_TYPE = 4;
  a->m_XY.SetSize(2);
  a->SetNumPoint(2);
  a->m_XY[0] = CPoint(a->m_XY[0].x + 40000, a->m_XY[0].y);
  a->m_XY[1] = CPoint(a->m_XY[0].x - 130000, a->m_XY[0].y);
  // The demo's casing primitives name figures without icon types: the first takes the source sign's (13).
  auto* lev = static_cast<TPLINELEV*>(type);
  POSITION prim = lev->GetFirstPrim();
  ASSERT_NE(prim, nullptr);
  TPLINEPRIM* first = lev->GetNextPrim(prim);
  const int oldPrimFig = first->NUMFIG;
  first->NUMFIG = 13;
  const int oldFig = type->NUMFIG;
  type->NUMFIG = -1;
  EXPECT_EQ(ShowLinePrimitives(view), 1);
  EXPECT_TRUE(OverlayList(view, 2).IsEmpty());
  EXPECT_EQ(ShowLinePrimitives(view), 0);
  type->NUMFIG = 1;
  EXPECT_EQ(ShowLinePrimitives(view), 1);
  type->NUMFIG = oldFig;
  first->NUMFIG = oldPrimFig;
  // Step 20 % of the sheet width; symbols from half a step on while shorter than the 130 m line,
  // per primitive that has an icon type.
  const double step = 0.2 * MapEnv().sizx;
  int perPrimitive = 0;
  for (double d = step / 2; d < 130; d += step) ++perPrimitive;
  // The primitive sizes the picture's inner rectangle: the symbol is larger by the picture's outer
  // to inner ratios.
  CRect outer, inner;
  ASSERT_TRUE(GetPrimitivSizes(a->m_CNNUM, 13, &outer, &inner));
  ASSERT_GT(inner.Width(), 0);
  ASSERT_GT(inner.Height(), 0);
  ASSERT_NE(outer.Size(), inner.Size()) << "the demo's sign has a margin round its picture";
  const CPoint size(int(std::lround(first->SIZX * 0.01 * MapEnv().sizx * outer.Width() / inner.Width() * 1000)),
                    int(std::lround(first->SIZY * 0.01 * MapEnv().sizy * outer.Height() / inner.Height() * 1000)));
  int count = 0;
  for (POSITION pos = OverlayList(view, 2).GetHeadPosition(); pos;) {
    CScrObj* s = OverlayList(view, 2).GetNext(pos);
    if (s->m_NUM != a->m_NUM) continue;
    EXPECT_EQ(s->m_XY[1], CPoint(0, 0)) << "drawn right to left, read left to right";
    EXPECT_EQ(s->m_XY[2], size);
    const double at = (a->m_XY[0].x - s->m_XY[0].x) / 1000.0;
    const double k = (at - step / 2) / step;
    EXPECT_NEAR(k, std::round(k), 1e-3) << at;
    ++count;
  }
  EXPECT_GT(count, 0);
  EXPECT_EQ(count, perPrimitive) << "only the primitive with an icon type";
  // A primitive without a step gets no symbols (its walk along the line would never end).
  EXPECT_EQ(ShowLinePrimitives(view), 0);
  const float oldStep = first->STEP;
  first->STEP = 0;
  first->NUMFIG = 13;
  type->NUMFIG = 1;
  EXPECT_EQ(ShowLinePrimitives(view), 1);
  first->STEP = oldStep;
  first->NUMFIG = oldPrimFig;
  type->NUMFIG = oldFig;
  EXPECT_TRUE(OverlayList(view, 2).IsEmpty());
}

// The branch drawing shows a flow arrow per segment in the arrow colour while the directions of
// the line are shown, and none in the graphic-input personality.
TEST_F(LinksOverlaysTest, FlowArrowsFollowTheDirectionFields) {
  MapEnv().colorStrel = RGB(255, 0, 255);
  MapEnv().sizeStrel = 20;
  auto arrowPixels = [&] {
    auto dc = Paint(view);
    CRect client;
    view->GetClientRect(&client);
    int n = 0;
    for (int y = 0; y < client.Height(); ++y)
      for (int x = 0; x < client.Width(); ++x) n += dc->GetPixel(x, y) == RGB(255, 0, 255);
    return n;
  };
  CKrenoltDoc* doc = view->GetDocument();
  ASSERT_EQ(arrowPixels(), 0);
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_BRANCH) o->SetColorFlag(true, 1);
  }
  EXPECT_EQ(arrowPixels(), 0) << "directions not shown";
  doc->m_bValuesShown = true;
  EXPECT_GT(arrowPixels(), 0);
  MapEnv().graphicInput = true;
  EXPECT_EQ(arrowPixels(), 0);
  MapEnv().graphicInput = false;
  doc->ResetBaseObjects();
  EXPECT_FALSE(doc->m_bValuesShown);
  EXPECT_EQ(arrowPixels(), 0);
}
