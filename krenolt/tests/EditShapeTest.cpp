// Shape correction by drawing type: a sheared node figure made rectangular, a figure given its
// type's offsets with a branch end following it, a label turned to its type's direction and
// written, a closed line that cannot be squared left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/EditEnv.h"
#include "krenolt/ShapeByType.h"
#include "krenolt/ScrTool.h"
#include "krenolt/UstTp.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"

using namespace demotest;
using ulm::testing::MessageBoxAnswerer;
using ulm::testing::PumpPending;

namespace {

CScrObj Figure(int kind, std::initializer_list<CPoint> pts) {
  CScrObj o;
  o.m_VIDOBJ = BYTE(kind);
  for (const CPoint& p : pts) o.AddPoint(p.x, p.y);
  return o;
}

double Dot(CPoint a, CPoint b) { return double(a.x) * b.x + double(a.y) * b.y; }

TEST(EditShape, FiguresAreSquaredOrMappedOntoTheirOffsets) {
  struct Case {
    CPoint p1, p2;  // sides from P0 = (1000000, 2000000)
  } cases[] = {{{30000, 0}, {5000, 12000}}, {{4000, 20000}, {-15000, 3000}}, {{10000, 10000}, {-3000, 9000}}};
  const CPoint P0(1000000, 2000000);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y);
    CScrObj node = Figure(VID_NODE, {P0, P0 + c.p1, P0 + c.p2});
    double s, co, k;
    ASSERT_TRUE(GetShearFrame(&node, s, co, k));
    CScrObj sq = node;
    sq.CopyFrom(node);
    UnshearObject(&sq, P0.x, P0.y, s, co, k);
    const CPoint u = sq.m_XY[1] - P0, w = sq.m_XY[2] - P0;
    EXPECT_EQ(sq.m_XY[0], P0);
    // Square now; the longer side kept as it was.
    EXPECT_NEAR(Dot(u, w) / (std::hypot(u.x, u.y) * std::hypot(w.x, w.y)), 0, 1e-4);
    const bool wLonger = std::hypot(c.p2.x, c.p2.y) >= std::hypot(c.p1.x, c.p1.y);
    const CPoint longer = wLonger ? w : u, was = wLonger ? c.p2 : c.p1;
    EXPECT_NEAR(longer.x, was.x, 1);
    EXPECT_NEAR(longer.y, was.y, 1);

    // Mapped onto the type's offsets: exactly, and a branch ending at P2 follows.
    double m11, m12, m21, m22;
    ASSERT_TRUE(GetFigureMap(&node, m11, m12, m21, m22, 8000, 0, 0, 5000));
    CScrObj branch = Figure(VID_BRANCH, {P0 + c.p2, P0 + CPoint(90000, 90000)});
    branch.SetCodeHigh(0);
    MapObject(&node, P0.x, P0.y, m11, m12, m21, m22);
    MapObject(&branch, P0.x, P0.y, m11, m12, m21, m22);
    EXPECT_EQ(node.m_XY[1], P0 + CPoint(8000, 0));
    EXPECT_EQ(node.m_XY[2], P0 + CPoint(0, 5000));
    EXPECT_EQ(branch.m_XY[0], node.m_XY[2]);
    EXPECT_EQ(branch.m_XY[1], P0 + CPoint(90000, 90000));
  }
  // Sides along one line have neither frame nor map.
  CScrObj flat = Figure(VID_NODE, {{0, 0}, {1000, 1000}, {3000, 3000}});
  double s, c, k, m11, m12, m21, m22;
  EXPECT_FALSE(GetShearFrame(&flat, s, c, k));
  EXPECT_FALSE(GetFigureMap(&flat, m11, m12, m21, m22, 1, 0, 0, 1));
}

// A value of the program's settings changed for one test and given back after it, as the settings
// stay loaded for the tests that follow.
template <class T>
struct Changed {
  T& value;
  const T before;
  Changed(T& v, std::type_identity_t<T> now) : value(v), before(v) { value = now; }
  ~Changed() { value = before; }
};

class EditShapeTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(0);
    if (HasFatalFailure()) return;
    ResetToolState();
    v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(v, nullptr);
  }
  CKrenoltView* v = nullptr;
};

TEST_F(EditShapeTest, ALabelTakesItsTypesDirectionAndAnOddOutlineStays) {
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* label = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !label;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODENAME && o->m_NREG == GetCurBaseNum() && o->m_XY[1].x - o->m_XY[0].x > 1000) label = o;
  }
  ASSERT_NE(label, nullptr);
  CUstTpName& s = *FindUstTpName(GetCurCnNum(), VID_NODENAME, label->m_TYPE);
  Changed direct(s.Direct, 2);
  Changed width(s.PrimTextW, 0);
  Changed height(s.PrimTextH, 0);
  const CPoint P0 = label->m_XY[0], P1 = label->m_XY[1];
  const int h = label->m_XY[2].x;
  const double length = std::hypot(double(P1.x - P0.x), double(P1.y - P0.y));
  v->m_editMode = 9;
  v->SelectObj(label);
  v->SendMessage(WM_COMMAND, 32970);
  PumpPending();
  EXPECT_EQ(label->m_XY[0], P0);
  EXPECT_NEAR(label->m_XY[1].x, P0.x + length * std::cos(3.14159 * 0.5), 1);
  EXPECT_NEAR(label->m_XY[1].y, P0.y + length, 1);
  EXPECT_EQ(label->m_XY[2].x, h);
  auto stored = Sql(File("graphics.mdb"), "SELECT Y FROM scrxy WHERE VIDOBJ = 5 AND NPOINT = 2 AND NUM = " +
                                              std::to_string(label->m_NUM));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_NEAR(std::stod(stored[0][0]) * 1000, P0.y + length, 2);

  // A closed outline of six points (five sides) cannot be squared: said once, left as it was.
  auto* outline = new CScrObj;
  outline->m_VIDOBJ = VID_LINE;
  outline->m_NREG = short(GetCurBaseNum());
  outline->m_CNNUM = short(GetCurCnNum());
  outline->m_TYPE = 1;
  for (CPoint p : {CPoint(0, 0), CPoint(10000, 0), CPoint(12000, 8000), CPoint(5000, 12000), CPoint(-2000, 7000), CPoint(0, 0)})
    outline->AddPoint(p.x, p.y);
  outline->SetClosed(true);
  doc->AddScrObj(outline);
  Changed squared(FindUstTpLine(GetCurCnNum(), VID_LINE, 1)->TypEq, 1);
  v->DeselectAll(false);
  v->m_editMode = 6;
  v->SelectObj(outline);
  MessageBoxAnswerer answers(IDOK);
  EXPECT_EQ(ShapeSelectionByType(v), 0);
  EXPECT_EQ(answers.Count(), 1u);
  EXPECT_EQ(outline->m_NUMPOINT, 6);
  EXPECT_EQ(outline->m_XY[2], CPoint(12000, 8000));
}

// A label of the town's base takes the settings of its own system's label type, not those of the
// current network's type of that number.
TEST_F(EditShapeTest, AnObjectTakesTheSettingsOfItsOwnSystemsType) {
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* label = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !label;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (IsVidobjText(o->m_VIDOBJ) && o->m_CNNUM != GetCurCnNum() && o->GetPointCount() >= 3 &&
        std::abs(o->m_XY[1].x - o->m_XY[0].x) > 1000)
      label = o;
  }
  ASSERT_NE(label, nullptr);
  CUstTpName& own = *FindUstTpName(label->m_CNNUM, label->m_VIDOBJ, label->m_TYPE);
  CUstTpName& network = *FindUstTpName(GetCurCnNum(), label->m_VIDOBJ, label->m_TYPE);
  Changed ownDirect(own.Direct, 2);
  Changed ownWidth(own.PrimTextW, 0);
  Changed ownHeight(own.PrimTextH, 0);
  Changed networkDirect(network.Direct, 0);
  const CPoint P0 = label->m_XY[0], P1 = label->m_XY[1];
  const double length = std::hypot(double(P1.x - P0.x), double(P1.y - P0.y));
  int mode = v->m_editMode;
  ASSERT_TRUE(ModeForObject(label, mode));
  v->m_editMode = mode;
  v->SelectObj(label);
  MessageBoxAnswerer answers(IDOK);
  EXPECT_EQ(ShapeSelectionByType(v), 1);
  EXPECT_NEAR(label->m_XY[1].x, P0.x, 1);
  EXPECT_NEAR(label->m_XY[1].y, P0.y + length, 1);
}

}  // namespace
