// The line editing commands of the map view on a demo-town copy: where a line can be split or lose
// a point by its type and point count, an open line split in two at a handle and a ring opened
// there (both written), and a point deleted after the clicked segment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/LineCommands.h"
#include "krenolt/LineTool.h"
#include "krenolt/ScrTool.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::PumpPending;

namespace {

class EditLineCommandsTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    ResetToolState();
    v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(v, nullptr);
  }
  // The n-th object of a kind and type in the document.
  CScrObj* Find(int kind, int type, int nth = 0) {
    CKrenoltDoc* doc = v->GetDocument();
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == kind && o->m_TYPE == type && o->m_NUM > 0 && nth-- == 0) return o;
    }
    return nullptr;
  }
  // Gives an object n points along a staircase from its first point (the last one equal to the
  // first for a ring).
  static void Shape(CScrObj* o, int n, bool ring) {
    const CPoint a = o->m_XY[0];
    o->SetNumPoint(0);
    for (int i = 0; i < n; ++i) o->AddPoint(a.x + 5000 * ((i + 1) / 2), a.y + 5000 * (i / 2));
    if (ring) o->m_XY[n - 1] = o->m_XY[0];
    o->SetClosed(false);
  }
  std::vector<CPoint> Points(const CScrObj* o) {
    std::vector<CPoint> p;
    for (int i = 0; i < o->m_NUMPOINT; ++i) p.push_back(o->m_XY[i]);
    return p;
  }
  long Count(const std::string& sql) { return std::stol(Sql(File("town.mdb"), sql)[0][0]); }
  CKrenoltView* v = nullptr;
};

TEST_F(EditLineCommandsTest, SplittingAndDeletingPointsFollowTheTypeAndThePointCount) {
  CScrObj* street = Find(VID_LINE, 1);
  CScrObj* building = Find(VID_LINE, 2);
  CScrObj* branch = Find(VID_BRANCH, 1);
  ASSERT_TRUE(street && building && branch);
  struct Case {
    CScrObj* like;
    int points;
    bool ring;
    int handle;
    bool split, isRing, deletable;
  } cases[] = {
      {street, 5, false, 3, true, false, true},     // an inner point of an open line
      {street, 5, false, 1, false, false, true},    // not at its ends
      {street, 5, false, 5, false, false, true},
      {street, 2, false, 2, false, false, false},   // two points: nothing to split or delete
      {street, 3, false, 2, true, false, true},
      {street, 5, true, 1, true, true, true},       // a ring opens at any point
      {street, 5, true, 5, true, true, true},
      {street, 5, true, 0, false, true, true},      // no handle under the mouse
      {building, 4, false, 2, false, false, false}, // closed types are never split; keep 4 points
      {building, 5, false, 2, false, false, true},
      {branch, 2, false, 2, false, false, false},   // a branch keeps its two ends
      {branch, 3, false, 2, false, false, true},   // nor cut into two objects of one branch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.like->m_VIDOBJ) << " type " << c.like->m_TYPE << ", "
                                    << c.points << " points, handle " << c.handle);
    CScrObj o;
    o.CopyFrom(*c.like);
    Shape(&o, c.points, c.ring);
    bool ring = !c.isRing;
    EXPECT_EQ(CanSplitAtHandle(&o, c.handle, ring), c.split);
    EXPECT_EQ(ring, c.isRing);
    EXPECT_EQ(CanDeletePoint(&o), c.deletable);
  }
}

TEST_F(EditLineCommandsTest, AnOpenLineSplitsInTwoAndARingOpensAtTheHandle) {
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* line = Find(VID_LINE, 1, 0);
  CScrObj* ring = Find(VID_LINE, 1, 1);
  ASSERT_TRUE(line && ring);
  const long lines = Count("SELECT count(*) FROM scrc WHERE VIDOBJ = 1");
  Shape(line, 5, false);
  line->SetPosition(v);
  const std::vector<CPoint> before = Points(line);
  // Close enough for the handles to lie apart.
  v->ZoomTo(4.0 / v->GetScale(), before[2].x / 1000.0, before[2].y / 1000.0, true);
  PumpPending();
  v->m_editMode = v->m_prevEditMode = 6;
  v->SelectObj(line);
  // The command splits at the handle under the mouse: the third point.
  v->m_ptMouse = ClientOf(v, before[2].x / 1000.0, before[2].y / 1000.0);
  v->SendMessage(WM_COMMAND, 33278);
  PumpPending();
  EXPECT_EQ(Points(line), std::vector<CPoint>(before.begin(), before.begin() + 3));
  CScrObj* part = doc->m_ObjList.GetTail();
  ASSERT_NE(part, line);
  EXPECT_EQ(part->m_VIDOBJ, VID_LINE);
  EXPECT_GT(part->m_NUM, 0);
  EXPECT_EQ(Points(part), std::vector<CPoint>(before.begin() + 2, before.end()));
  EXPECT_EQ(Count("SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), lines + 1);
  EXPECT_EQ(Count("SELECT NUMPOINT FROM scrc WHERE VIDOBJ = 1 AND NUM = " + std::to_string(line->m_NUM)), 3);
  EXPECT_EQ(Count("SELECT NUMPOINT FROM scrc WHERE VIDOBJ = 1 AND NUM = " + std::to_string(part->m_NUM)), 3);

  // A ring of points 0 1 2 3 0 opened at handle 3 runs 2 3 0 1 2.
  Shape(ring, 5, true);
  ring->SetPosition(v);
  const std::vector<CPoint> r = Points(ring);
  ASSERT_TRUE(SplitAtHandle(v, ring, 3));
  EXPECT_EQ(Points(ring), (std::vector<CPoint>{r[2], r[3], r[0], r[1], r[2]}));
  EXPECT_FALSE(ring->IsClosed());
  EXPECT_EQ(Count("SELECT NUMPOINT FROM scrc WHERE VIDOBJ = 1 AND NUM = " + std::to_string(ring->m_NUM)), 5);
  EXPECT_EQ(Count("SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), lines + 1);
}

TEST_F(EditLineCommandsTest, APointAfterTheClickedSegmentGoes) {
  CScrObj* line = Find(VID_LINE, 1, 2);
  ASSERT_NE(line, nullptr);
  Shape(line, 4, false);
  line->SetPosition(v);
  const std::vector<CPoint> p = Points(line);
  v->m_editMode = v->m_prevEditMode = 6;
  v->SelectObj(line);
  line->SetCodeHigh(1);
  v->SendMessage(WM_COMMAND, 32978);
  PumpPending();
  EXPECT_EQ(Points(line), (std::vector<CPoint>{p[0], p[1], p[3]}));
  EXPECT_EQ(Count("SELECT NUMPOINT FROM scrc WHERE VIDOBJ = 1 AND NUM = " + std::to_string(line->m_NUM)), 3);
  // The last segment of an open line loses its far point; two points stay.
  ASSERT_TRUE(DeletePointOfLine(v, line, 1));
  EXPECT_EQ(Points(line), (std::vector<CPoint>{p[0], p[1]}));
  EXPECT_FALSE(DeletePointOfLine(v, line, 0));
}

}  // namespace

namespace {

class EditLineToolTest : public EditLineCommandsTest {
 protected:
  // Zooms to 4 pixels a metre about a world point (thousandths); its client point.
  CPoint ZoomAt(CPoint milli) {
    v->ZoomTo(4.0 / v->GetScale(), milli.x / 1000.0, milli.y / 1000.0, true);
    PumpPending();
    return ClientOf(v, milli.x / 1000.0, milli.y / 1000.0);
  }
  void Moves(int n, CPoint at) {
    for (int i = 0; i < n; ++i) {
      ulm::testing::MoveTo(v->m_hWnd, at.x + i, at.y);
      PumpPending();
    }
  }
  void TearDown() override {
    ResetToolState();
    if (v) GetScrLineTool()->FinishOperation(v);
    EditLineCommandsTest::TearDown();
  }
  long NumPoint(int num) { return Count("SELECT NUMPOINT FROM scrc WHERE VIDOBJ = 1 AND NUM = " + std::to_string(num)); }
};

TEST_F(EditLineToolTest, ALineIsContinuedFromTheEndNearTheClickAndPointsAreInsertedAtTheClickedSegment) {
  CScrObj* line = Find(VID_LINE, 1, 3);
  ASSERT_NE(line, nullptr);
  Shape(line, 3, false);
  line->SetPosition(v);
  const std::vector<CPoint> p = Points(line);
  const CPoint c = ZoomAt(p[1]);
  v->m_editMode = v->m_prevEditMode = 6;
  v->SelectObj(line);
  // Clicked on the second half: continued from the last point.
  line->SetCodeHigh(1);
  v->SendMessage(WM_COMMAND, 32959);
  Moves(6, c);
  const CPoint q(c.x + 60, c.y + 40);
  ulm::testing::MoveTo(v->m_hWnd, q.x, q.y);
  ulm::testing::ClickAt(v->m_hWnd, q.x, q.y);
  ulm::testing::DoubleClickAt(v->m_hWnd, q.x, q.y);
  PumpPending();
  ASSERT_EQ(line->m_NUMPOINT, 4);
  EXPECT_EQ((std::vector<CPoint>(p.begin(), p.end())), (std::vector<CPoint>{line->m_XY[0], line->m_XY[1], line->m_XY[2]}));
  const CPoint Q = line->m_XY[3];
  EXPECT_EQ(NumPoint(line->m_NUM), 4);

  // Points inserted at the first segment land between its two points.
  v->SelectObj(line);
  line->SetCodeHigh(0);
  v->SendMessage(WM_COMMAND, 32977);
  Moves(5, c);
  const CPoint r(c.x - 50, c.y - 30);
  ulm::testing::MoveTo(v->m_hWnd, r.x, r.y);
  ulm::testing::ClickAt(v->m_hWnd, r.x, r.y);
  ulm::testing::DoubleClickAt(v->m_hWnd, r.x, r.y);
  PumpPending();
  ASSERT_EQ(line->m_NUMPOINT, 5);
  EXPECT_EQ(line->m_XY[0], p[0]);
  EXPECT_EQ(line->m_XY[2], p[1]);
  EXPECT_EQ(line->m_XY[3], p[2]);
  EXPECT_EQ(line->m_XY[4], Q);
  EXPECT_EQ(NumPoint(line->m_NUM), 5);
  EXPECT_EQ(v->GetDocument()->FindScrObj(line->m_NREG, VID_LINE, 0), nullptr);
}

TEST_F(EditLineToolTest, ASecondLineClickedAfterTheJoinCommandIsAppended) {
  CScrObj* a = Find(VID_LINE, 1, 4);
  CScrObj* b = Find(VID_LINE, 1, 5);
  ASSERT_TRUE(a && b);
  const int bNum = b->m_NUM;
  Shape(a, 2, false);
  a->SetPosition(v);
  // B lies beside A's far end.
  b->SetNumPoint(0);
  b->AddPoint(a->m_XY[1].x + 20000, a->m_XY[1].y);
  b->AddPoint(a->m_XY[1].x + 40000, a->m_XY[1].y);
  b->SetPosition(v);
  v->GetDocument()->MoveToIndexExtra(b);
  const long lines = Count("SELECT count(*) FROM scrc WHERE VIDOBJ = 1");
  const CPoint mid((b->m_XY[0].x + b->m_XY[1].x) / 2, b->m_XY[0].y);
  const CPoint c = ZoomAt(mid);
  v->m_editMode = v->m_prevEditMode = 6;
  v->SelectObj(a);
  a->SetCodeHigh(0);
  v->SendMessage(WM_COMMAND, 32975);
  EXPECT_TRUE(GetScrLineTool()->m_joinPending);
  ulm::testing::MoveTo(v->m_hWnd, c.x, c.y);
  ulm::testing::ClickAt(v->m_hWnd, c.x, c.y);
  PumpPending();
  EXPECT_FALSE(GetScrLineTool()->m_joinPending);
  ASSERT_EQ(a->m_NUMPOINT, 4);
  EXPECT_EQ(v->GetDocument()->FindScrObj(a->m_NREG, VID_LINE, bNum), nullptr);
  EXPECT_EQ(Count("SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), lines - 1);
  EXPECT_EQ(NumPoint(a->m_NUM), 4);
}

}  // namespace
