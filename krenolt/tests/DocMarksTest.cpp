// Marks of a selection on a map document of the demo town and the lookups of the editing tools.
#include <gtest/gtest.h>

#include <cmath>

#include "DemoSqlite.h"
#include "MapTownTest.h"
#include "krenolt/KrenoltDoc.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"

using namespace demotest;

namespace {

class DocMarksTest : public MapTownTest {};

TEST_F(DocMarksTest, ASelectionMarksTheFirstObjectOfEachKeyInTheCurrentBases) {
  CKrenoltDoc doc;
  doc.ReadRegionObjs();
  const int base = GetCurBaseNum();
  CScrObj* node = nullptr;
  for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos && !node;) {
    CScrObj* o = doc.m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE && o->m_NREG == base) node = o;
  }
  ASSERT_NE(node, nullptr);
  // A copy of the node later in the list, and an object of a linked region with the same key.
  auto* twin = new CScrObj;
  twin->CopyFrom(*node);
  doc.AddScrObj(twin);
  auto* linked = new CScrObj;
  linked->CopyFrom(*node);
  linked->m_NREG = short(base + 1000);
  doc.AddScrObj(linked);
  CMap<DWORD, DWORD, int, int> keys;
  keys[DWORD(node->m_NUM) * 100 + VID_NODE] = 3;
  EXPECT_TRUE(doc.MarkSelected(&keys));
  EXPECT_EQ(node->GetMark(), 3);
  EXPECT_EQ(node->m_SELCOLOR, 3);  // the state the drawing colours it by
  EXPECT_EQ(twin->GetMark(), 0);
  EXPECT_EQ(linked->GetMark(), 0);
  EXPECT_EQ(twin->m_SELCOLOR, 0);
  // No keys: every mark and state is cleared, which is a change; then nothing changes.
  EXPECT_TRUE(doc.MarkSelected(nullptr));
  EXPECT_EQ(node->GetMark(), 0);
  EXPECT_EQ(node->m_SELCOLOR, 0);
  EXPECT_FALSE(doc.MarkSelected(nullptr));
  // Clearing marks keeps the objects on the map that the change list names.
  node->SetMark(1);
  doc.m_SelList.AddTail(node);
  doc.AddToChangeList(node, 1, false);
  doc.AddToChangeList(node, 1, true);
  twin->m_SELCOLOR = 2;
  doc.ClearMarks();
  EXPECT_EQ(node->GetMark(), 0);
  EXPECT_EQ(twin->m_SELCOLOR, 0);
  EXPECT_TRUE(doc.m_SelList.IsEmpty());
  EXPECT_TRUE(doc.m_ChangeList.IsEmpty());
  EXPECT_EQ(doc.FindScrObj(base, VID_NODE, node->m_NUM), node);
  // Nothing is selected before the window is shown.
  EXPECT_FALSE(doc.ApplySelection(false, false, 0, 0, ""));
}

TEST_F(DocMarksTest, NodePositionsLineEndsAndFigures) {
  CKrenoltDoc doc;
  doc.ReadRegionObjs();
  const int base = GetCurBaseNum();
  CScrObj* node = nullptr;
  CScrObj* branch = nullptr;
  for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc.m_ObjList.GetNext(pos);
    if (o->m_NREG != base) continue;
    if (!node && o->m_VIDOBJ == VID_NODE) node = o;
    if (!branch && o->m_VIDOBJ == VID_BRANCH && o->m_NUMPOINT >= 2) branch = o;
  }
  ASSERT_NE(node, nullptr);
  ASSERT_NE(branch, nullptr);
  const POINT p = doc.GetNodePos(node->m_NUM);
  EXPECT_EQ(CPoint(p), node->GetRefPoint());
  EXPECT_EQ(CPoint(doc.GetNodePos(-node->m_NUM)), CPoint(p));
  // Off the map the node's place comes from the graphics base.
  POSITION at = nullptr;
  doc.FindScrObj(base, VID_NODE, node->m_NUM, &at);
  doc.RemoveScrObjAt(at, nullptr);
  const POINT fromBase = doc.GetNodePos(node->m_NUM);
  EXPECT_NEAR(fromBase.x, p.x, 1000);
  EXPECT_NEAR(fromBase.y, p.y, 1000);
  doc.AddScrObj(node);
  EXPECT_EQ(CPoint(doc.GetNodePos(99999999)), CPoint(0, 0));
  EXPECT_EQ(CPoint(doc.GetLineEnd(branch->m_NUM, true)), branch->m_XY[0]);
  EXPECT_EQ(CPoint(doc.GetLineEnd(branch->m_NUM, false)), branch->m_XY[branch->m_NUMPOINT - 1]);
  EXPECT_EQ(CPoint(doc.GetLineEnd(99999999, true)), CPoint(0, 0));
  // The figure of each node type on the map, against its drawing parameters.
  for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc.m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->m_NREG != base) continue;
    CORRESP c;
    ASSERT_TRUE(FindCorresp(o->m_CNNUM, o->m_TYPE, c));
    BYTE kind = 0;
    POINT p0{}, p1{}, p2{};
    ASSERT_TRUE(doc.GetNodeFigure(o->m_NUM, &kind, &p0, &p1, &p2));
    const int r = int(std::lround(1000 * c.SIZNODE));
    switch (c.TYPESCR) {
      case 1: EXPECT_EQ(kind, IsFigTyp267(c.SUBTYPSC) ? 2 : 1); break;
      case 3: EXPECT_EQ(kind, 3); break;
      case 4: EXPECT_EQ(kind, 6); break;
      case 6:
        if (c.SUBTYPSC == 1 || c.SUBTYPSC == 2) {
          EXPECT_EQ(kind, 1);
          EXPECT_EQ(p1.x - p0.x, 2 * r);
        } else {
          EXPECT_EQ(kind, 3);
          EXPECT_EQ(p1.x, r);
        }
        break;
    }
  }
  EXPECT_FALSE(doc.GetNodeFigure(99999999, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(DocMarksTest, NameLabelDataComesFromItsRow) {
  CKrenoltDoc doc;
  doc.ReadRegionObjs();
  auto rows = Sql(File("graphics.mdb"), "SELECT NUMSCRIPT, NUM, NCOPY, NUMADD, NFIRST FROM grafnam WHERE VIDOBJ = 5 LIMIT 1");
  ASSERT_FALSE(rows.empty());
  CScrObj* label = doc.FindScrObj(GetCurBaseNum(), VID_NODENAME, std::stoi(rows[0][0]));
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(doc.FindGrafName(true, label, nullptr));
  EXPECT_EQ(doc.m_nNameNum, std::stoi(rows[0][1]));
  EXPECT_EQ(label->GetNameOwnerNum(), std::stoi(rows[0][1]));
  EXPECT_EQ(label->GetNameNcopy(), std::stoi(rows[0][2]));
  EXPECT_EQ(label->GetMark(), 1);  // every part of the label, itself included
  CScrObj stranger;
  stranger.m_VIDOBJ = VID_NODENAME;
  stranger.m_NUM = 99999999;
  stranger.m_DLEVEL = label->m_DLEVEL;
  EXPECT_FALSE(doc.FindGrafName(false, &stranger, nullptr));
}

}  // namespace
