// Picking: polyline distances, a round node's edge, the edit modes that pick a kind, texts and
// objects of other bases.
#include <gtest/gtest.h>

#include <cmath>

#include "MapTownTest.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"

using namespace demotest;

namespace {

TEST(DocPick, PolylineDistances) {
  struct Case {
    std::vector<double> xs, ys;
    double x, y, distance;
    int segment;
  } cases[] = {
      {{0}, {0}, 3, 4, 5, 1},                          // one point: its distance, n unchanged
      {{0, 0, 10}, {0, 0, 0}, 5, 100, 100, 1},         // a zero-length first segment gives way
      {{0, 0}, {0, 0}, 5, 5, 1000, 0},                 // only coincident points
      {{0, 10}, {0, 0}, 10, 3, 3, 0},                  // at the projection's end: perpendicular
      {{0, 10}, {0, 0}, 14, 3, 5, 0},                  // beyond it: from the end point
      {{0, 10, 10}, {0, 0, 10}, 10, 5, 0, 1},          // on the second segment
      {{0, 10, 20}, {0, 0, 0}, 10, 2, 2, 0},           // equal distances: the first segment stays
  };
  for (auto& c : cases) {
    int n = int(c.xs.size());
    EXPECT_DOUBLE_EQ(DistToPolyline(c.x, c.y, c.xs.data(), c.ys.data(), &n), c.distance) << c.x << "," << c.y;
    EXPECT_EQ(n, c.segment);
  }
  int none = 0;
  EXPECT_EQ(DistToPolyline(0, 0, nullptr, nullptr, &none), -1.0);
  EXPECT_EQ(none, -1);
}

class DocPickTest : public MapTownTest {
 protected:
  void SetUp() override {
    MapTownTest::SetUp();
    if (HasFatalFailure()) return;
    doc.ReadRegionObjs();
    view.m_scale = 1.0;  // a pixel per metre, origin at the world's origin
    view.m_zoom = 1.0;
  }
  // The first object of a kind of the map's own network: the other networks of the town are read
  // beside it, and their objects are never picked.
  CScrObj* First(int kind, int type = -1) {
    for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc.m_ObjList.GetNext(pos);
      if (o->m_NREG == GetCurBaseNum() && o->m_VIDOBJ == kind && (type < 0 || o->m_TYPE == type)) return o;
    }
    return nullptr;
  }
  CKrenoltDoc doc;
  CKrenoltView view;
};

TEST_F(DocPickTest, RoundNodesByTheirEdgeAndKindsByTheirModes) {
  CScrObj* chamber = First(VID_NODE, 3);  // a round mark of 10 m
  ASSERT_NE(chamber, nullptr);
  view.m_editMode = 2;
  view.m_scale = 1.05;  // the ring of 10 m is 10.5 pixels
  const int cx = view.WorldToLogicalX(chamber->m_XY[0].x / 1000.0), cy = view.WorldToLogicalY(chamber->m_XY[0].y / 1000.0);
  auto at = [&](double r) { return chamber->DistanceTo(int(std::lround(cx + r)), cy, &view); };
  EXPECT_EQ(at(10), 0.0);      // inside
  EXPECT_EQ(at(11), 11.0);     // within a pixel outside: its distance
  EXPECT_EQ(at(12), 1000.0);   // further: not this object
  // The edit mode must be the node's; the selection mode picks nothing.
  for (int mode : {1, 3, 7}) {
    view.m_editMode = mode;
    EXPECT_EQ(chamber->DistanceTo(cx, cy, &view), 1000.0) << mode;
  }
  // Pick-any picks nodes and branches outside the graphic-input personality.
  view.m_bSelectAny = 1;
  EXPECT_EQ(chamber->DistanceTo(cx, cy, &view), 0.0);
  view.m_bSelectAny = 0;
  // A branch in mode 3: the distance from its polyline.
  CScrObj* branch = First(VID_BRANCH);
  ASSERT_NE(branch, nullptr);
  view.m_editMode = 3;
  int bx = view.WorldToLogicalX(branch->m_XY[0].x / 1000.0), by = view.WorldToLogicalY(branch->m_XY[0].y / 1000.0);
  EXPECT_NEAR(branch->DistanceTo(bx, by + 7, &view), 7.0, 1.01);
  // A label with an empty text is never picked; one of another base neither.
  CScrObj* label = First(VID_NODENAME);
  ASSERT_NE(label, nullptr);
  view.m_editMode = 9;
  label->m_NAME.Empty();
  EXPECT_EQ(label->DistanceTo(view.WorldToLogicalX(label->m_XY[0].x / 1000.0),
                              view.WorldToLogicalY(label->m_XY[0].y / 1000.0), &view),
            1000.0);
  view.m_editMode = 2;
  ASSERT_EQ(chamber->DistanceTo(cx, cy, &view), 0.0);
  chamber->m_NREG = 77;
  EXPECT_EQ(chamber->DistanceTo(cx, cy, &view), 1000.0);
}

}  // namespace
