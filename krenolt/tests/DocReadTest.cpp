// The map document reads the demo town's screen objects through the screen query (the heat
// network's, the town's and those of the town's networks of other kinds): the same objects as the
// SQLite library finds in the screen tables, with their points, closed valves coloured, the
// filters by levels and sizes, and the failures of a reading.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "MapTownTest.h"
#include "DemoSqlite.h"
#include "DemoTown.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/MapEnv.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"

using namespace demotest;

namespace {

class DocReadTest : public MapTownTest {
 protected:
  void SetUp() override {
    MapTownTest::SetUp();
    if (HasFatalFailure()) return;
  }
  using Key = std::tuple<int, int, int>;  // region, kind, number
  // Every object of the screen tables with its point count, read with the SQLite library.
  std::map<Key, int> Expected(const std::string& squares = "1 = 1") {
    std::map<Key, int> out;
    struct Source {
      const char* file;
      const char* table;
      int region;
    };
    std::vector<Source> sources = {{"graphics.mdb", "scr", GetCurBaseNum()}, {"town.mdb", "scrc", GetCurTwnNum()}};
    // The town's networks of the other kinds are read beside the heat network, each from its
    // graphics base.
    for (const demo::DemoBase& b : demo::DemoBases())
      if (b.group == 14 && b.system > 1)
        for (const demo::DemoBase& n : demo::DemoBases())
          if (n.group == 4 && n.system == b.system) sources.push_back({b.file, "scr", n.number});
    for (auto& s : sources) {
      std::string t = s.table;
      for (auto& r : Sql(File(s.file), "SELECT s.VIDOBJ, s.NUM, count(x.NPOINT) FROM " + t + " s JOIN " + t +
                                           "xy x ON x.VIDOBJ = s.VIDOBJ AND x.NUM = s.NUM WHERE EXISTS (SELECT 1 "
                                           "FROM " + t + "sq q WHERE q.VIDOBJ = s.VIDOBJ AND q.NUM = s.NUM AND " + squares + ") "
                                           "GROUP BY s.VIDOBJ, s.NUM"))
        out[{s.region, std::stoi(r[0]), std::stoi(r[1])}] = std::stoi(r[2]);
    }
    return out;
  }
  std::map<Key, int> Read(CKrenoltDoc& doc) {
    std::map<Key, int> out;
    for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc.m_ObjList.GetNext(pos);
      // An edge with its state carries its node as an added third point.
      int points = o->m_VIDOBJ == VID_EDGE && o->GetPoint2Y() > 0 ? o->m_NUMPOINT - 1 : o->m_NUMPOINT;
      out[{o->m_NREG, o->m_VIDOBJ, o->m_NUM}] = points;
    }
    return out;
  }
};

TEST_F(DocReadTest, TheWholeTownReadsAsTheScreenTablesHoldIt) {
  for (int atOnce : {1, 100}) {
    MapEnv().scrXYAtOnce = atOnce;
    CKrenoltDoc doc;
    int n = doc.ReadRegionObjs();
    auto expected = Expected();
    // Symbols are kept too, outlined by their pictures.
    EXPECT_EQ(n, int(expected.size())) << "rows fetched " << atOnce;
    EXPECT_EQ(Read(doc), expected);
    // Every object is placed and the node map holds the network's nodes.
    int nodes = 0, unplaced = 0;
    for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc.m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_NODE && o->m_NREG == GetCurBaseNum()) ++nodes;
      if (!o->IsBoundsValid()) ++unplaced;
    }
    EXPECT_EQ(doc.m_NodeMap.GetCount(), nodes);
    EXPECT_EQ(unplaced, 0);
  }
}

TEST_F(DocReadTest, APartOfTheTownReadsTheObjectsOfItsSquares) {
  CKrenoltDoc whole;
  const int all = whole.ReadRegionObjs();
  // The western half of the town's squares, then one square column past the eastern edge (every
  // square of the tables: the same as the whole town).
  const int x0 = whole.sq0_x, y0 = whole.sq0_y, xk = whole.sqk_x, yk = whole.sqk_y;
  struct Case {
    int xk;
    bool part;
  } cases[] = {{(x0 + xk) / 2, true}, {xk + 1, false}};
  for (const Case& c : cases) {
    CKrenoltDoc doc;
    doc.SetSquareRange(x0, y0, c.xk, yk);
    int n = doc.ReadRegionObjs();
    auto expected = Expected("q.SQX BETWEEN " + std::to_string(x0) + " AND " + std::to_string(c.xk) +
                             " AND q.SQY BETWEEN " + std::to_string(y0) + " AND " + std::to_string(yk));
    EXPECT_EQ(n, int(expected.size())) << c.xk;
    EXPECT_EQ(Read(doc), expected) << c.xk;
    if (c.part)
      EXPECT_LT(n, all);
    else
      EXPECT_EQ(n, all);
  }
}

TEST_F(DocReadTest, PointsAreTheTablesPointsInThousandths) {
  CKrenoltDoc doc;
  doc.ReadRegionObjs();
  auto rows = Sql(File("graphics.mdb"),
                  "SELECT VIDOBJ, NUM, NPOINT, X, Y FROM scrxy WHERE VIDOBJ <> 7 ORDER BY VIDOBJ, NUM, NPOINT");
  int checked = 0;
  for (auto& r : rows) {
    CScrObj* o = doc.FindScrObj(GetCurBaseNum(), std::stoi(r[0]), std::stoi(r[1]));
    ASSERT_NE(o, nullptr);
    int i = std::stoi(r[2]) - 1;
    ASSERT_LT(i, o->m_XY.GetSize());
    EXPECT_NEAR(o->m_XY[i].x, float(std::stod(r[3])) * 1000.0, 1.0);
    EXPECT_NEAR(o->m_XY[i].y, float(std::stod(r[4])) * 1000.0, 1.0);
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST_F(DocReadTest, ClosedValvesTakeTheirStateAndColour) {
  MapEnv().regime = 2;  // the current states (the nominal regime has every valve open)
  CKrenoltDoc doc;
  doc.ReadRegionObjs();
  // Valves on edges, their current state (2 closed) and the state's colour of the city base.
  auto rows = Sql(File("network.mdb"), "SELECT v.NEDGE, v.STATEC FROM stateqp v WHERE v.WHATEQ = 1");
  ASSERT_FALSE(rows.empty());
  int closed = 0;
  for (auto& r : rows) {
    CScrObj* e = doc.FindScrObj(GetCurBaseNum(), VID_EDGE, std::stoi(r[0]));
    if (!e) continue;
    EXPECT_EQ(int(e->m_STATE), std::stoi(r[1])) << "edge " << r[0];
    EXPECT_GT(e->GetPoint2Y(), 0) << "edge " << r[0];
    if (r[1] == "2") {
      ++closed;
      EXPECT_NE(e->m_COLOR, 0u);
    }
  }
  EXPECT_GT(closed, 0);
}

TEST_F(DocReadTest, LevelAndSizeConditions) {
  CKrenoltDoc doc;
  int typsys = GetRegion(GetCurBaseNum())->TYPSYS;
  bool none = true;
  EXPECT_EQ(doc.MakeLevelCondition(typsys, &none), "");
  EXPECT_FALSE(none);
  // One level of the network hidden: the shown levels of the network's system type.
  std::vector<int> shown;
  int hidden = -1;
  for (POSITION pos = GetLevHeadPosition(); pos;) {
    CNameLev* l = GetNextLev(pos);
    if (l->TYPSYS != typsys) continue;
    if (hidden < 0)
      hidden = l->DLEVEL;
    else
      shown.push_back(l->DLEVEL);
  }
  ASSERT_GE(hidden, 0);
  doc.m_LevelOn[hidden] = 0;
  CString expected = "(DLEVEL IN(";
  for (size_t i = 0; i < shown.size(); ++i) expected += (i ? "," : "") + std::to_string(shown[i]);
  expected += "))";
  EXPECT_EQ(doc.MakeLevelCondition(typsys, &none), expected);
  // No level of the system shown: nothing is read.
  doc.m_LevelOn[hidden] = 1;
  for (int l : shown) doc.m_LevelOn[l] = 0;
  doc.m_LevelOn[hidden] = 0;
  doc.MakeLevelCondition(typsys, &none);
  EXPECT_TRUE(none);
  EXPECT_EQ(doc.ReadScrObjects(GetCurBaseNum(), "", 0, true, false, false), 0);
  // Sizes: only objects above the size are read.
  CKrenoltDoc big;
  big.SIZEOBJ = 20.0;
  big.ReadRegionObjs();
  auto rows = Sql(File("graphics.mdb"), "SELECT count(*) FROM scr WHERE SIZEOBJ > 20.0");
  int network = 0;
  for (POSITION pos = big.m_ObjList.GetHeadPosition(); pos;)
    if (big.m_ObjList.GetNext(pos)->m_NREG == GetCurBaseNum()) ++network;
  EXPECT_EQ(network, std::stoi(rows[0][0]));
}

TEST_F(DocReadTest, AFailedStateQueryDropsTheRegionAndSaysSo) {
  // The state table made unreadable: the network's objects are not shown half-coloured.
  Exec(File("network.mdb"), "ALTER TABLE stateqp RENAME TO stateqp_gone");
  CKrenoltDoc doc;
  doc.ReadRegionObjs();
  for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos;)
    EXPECT_NE(doc.m_ObjList.GetNext(pos)->m_NREG, GetCurBaseNum());
  EXPECT_FALSE(doc.m_strReadError.IsEmpty());
  // The database error, then what it meant for the map.
  ASSERT_EQ(m_boxes->Boxes().size(), 2u);
  EXPECT_NE(m_boxes->Boxes()[1].text.find("состояния"), std::string::npos);
  m_boxes.reset();
  // The town's objects are still there.
  EXPECT_GT(doc.m_ObjList.GetCount(), 0);
}

}  // namespace
