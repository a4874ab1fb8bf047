// States of a document's valves after the calculation regime changed, and the edges of a node read
// again, on a copy of the demo town.
#include <gtest/gtest.h>

#include <set>

#include "DemoSqlite.h"
#include "MapTownTest.h"
#include "krenolt/KrenoltDoc.h"
#include "semvolt/CurBases.h"

using namespace demotest;

namespace {

class DocRegimeTest : public MapTownTest {};

int ClosedEdges(CKrenoltDoc& doc) {
  int n = 0;
  for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc.m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_EDGE && o->m_STATE == 2) ++n;
  }
  return n;
}

TEST_F(DocRegimeTest, ARegimeChangeAppliesItsStatesOnce) {
  CKrenoltDoc doc;
  doc.ReadRegionObjs();  // the current states: some valves are closed
  ASSERT_GT(ClosedEdges(doc), 0);
  const int base = GetCurBaseNum();
  // A region the document has not applied states for is left alone.
  EXPECT_EQ(doc.RefreshRegimeStates(), 0);
  // States stored for the current-state regime; the base's parameters name the nominal one, in
  // which every valve is open.
  doc.m_RegRegime[base] = 2;
  EXPECT_GT(doc.RefreshRegimeStates(), 0);
  int stored = 0;
  ASSERT_TRUE(doc.m_RegRegime.Lookup(base, stored));
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(ClosedEdges(doc), 0);
  // Unchanged since: nothing is queried again.
  EXPECT_EQ(doc.RefreshRegimeStates(), 0);
}

// A heat network's regime is its parameters' heat regime (HREGIME): switching it to the current
// one (2) brings the current states back onto the map.
TEST_F(DocRegimeTest, AHeatNetworksRegimeIsItsHeatRegime) {
  CKrenoltDoc doc;
  doc.ReadRegionObjs();
  const int closed = ClosedEdges(doc);
  ASSERT_GT(closed, 0);
  const int base = GetCurBaseNum();
  doc.m_RegRegime[base] = 2;
  ASSERT_GT(doc.RefreshRegimeStates(), 0);
  ASSERT_EQ(ClosedEdges(doc), 0);
  Sql(File("network.mdb"), "UPDATE compar SET HREGIME = 2");
  EXPECT_GT(doc.RefreshRegimeStates(), 0);
  int stored = 0;
  ASSERT_TRUE(doc.m_RegRegime.Lookup(base, stored));
  EXPECT_EQ(stored, 2);
  EXPECT_EQ(ClosedEdges(doc), closed);
}

TEST_F(DocRegimeTest, ANodesEdgesAreReadAgain) {
  CKrenoltDoc doc;
  doc.ReadRegionObjs();
  const int base = GetCurBaseNum();
  // A node with the most edges, from the network table itself.
  auto rows = Sql(File("network.mdb"),
                  "SELECT NUMNODE, count(*) FROM edge GROUP BY NUMNODE ORDER BY count(*) DESC LIMIT 1");
  ASSERT_FALSE(rows.empty());
  const int node = std::stoi(rows[0][0]);
  std::set<int> edges;
  for (auto& r : Sql(File("network.mdb"), "SELECT NEDGE FROM edge WHERE NUMNODE = " + rows[0][0]))
    edges.insert(std::stoi(r[0]));
  auto onMap = [&] {
    std::multiset<int> seen;
    for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc.m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_EDGE && o->m_NREG == base && edges.count(o->m_NUM)) seen.insert(o->m_NUM);
    }
    return seen;
  };
  const std::multiset<int> before = onMap();
  ASSERT_FALSE(before.empty());
  // One of them lost from the map comes back; none is doubled.
  POSITION pos = nullptr;
  ASSERT_NE(doc.FindScrObj(base, VID_EDGE, *before.begin(), &pos), nullptr);
  doc.RemoveScrObjAt(pos, nullptr);
  EXPECT_EQ(doc.RereadNodeEdges(nullptr, node), int(before.size()));
  EXPECT_EQ(onMap(), before);
  EXPECT_TRUE(doc.m_strExtraFilter.IsEmpty());
  // The node's change is logged for writing.
  EXPECT_FALSE(doc.m_ChangeList.IsEmpty());
  // A node that is not on the map.
  EXPECT_EQ(doc.RereadNodeEdges(nullptr, 99999999), -1);

  // Edges of the node that were selected or gathered for an edit leave those lists with the map:
  // none of their entries is left pointing at a freed edge.
  CScrObj* edge = doc.FindScrObj(base, VID_EDGE, *before.begin());
  ASSERT_NE(edge, nullptr);
  edge->SetMark(1);
  doc.m_SelList.AddTail(edge);
  doc.m_LinkedList.AddTail(edge);
  EXPECT_EQ(doc.RereadNodeEdges(nullptr, node), int(before.size()));
  EXPECT_EQ(onMap(), before);
  EXPECT_EQ(doc.m_SelList.GetCount(), 0);
  EXPECT_EQ(doc.m_LinkedList.GetCount(), 0);
}

}  // namespace
