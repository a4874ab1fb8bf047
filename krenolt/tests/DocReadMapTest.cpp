// Readings of a map window's objects over the demo town: the edges of a node read again on a map
// opened from its buffer file, a linked region whose graphics base cannot be opened, a reading
// statement that fails, the moving objects beyond the map's squares and the characteristic labels
// of nodes from the region's stored query.
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/GbuFile.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MovingObjects.h"
#include "semvolt/DrawTypes.h"
#include "system/Profile.h"
#include "tolvar/StringRc.h"
#include "../res/doc.h"

using demotest::Exec;
using demotest::Sql;

namespace {

class DocReadMapTest : public MapWindowTest {
 protected:
  using Key = std::tuple<int, int, int>;  // region, kind, number
  // The objects of a document in their order.
  static std::vector<Key> Keys(CKrenoltDoc* doc) {
    std::vector<Key> keys;
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      keys.emplace_back(o->m_NREG, o->m_VIDOBJ, o->m_NUM);
    }
    return keys;
  }
  // Reopens the bases after the registry or a stored query changed, as the next start would.
  void Reopen() {
    Close();
    Open();
    CNPARAMS params;
    ReadAllCn(params);
  }
};

// A node's edges read again on a map that came from its buffer file (after an edit of the node's
// inner structure) take no place of the map's own objects, and the buffer file written at the close
// holds the map as the database does.
TEST_F(DocReadMapTest, ANodesEdgesReadAgainKeepABufferedMapWhole) {
  MapEnv().fasqIni = File("Fasq.ini").c_str();
  MapEnv().gbuDir = File("GBU/").c_str();
  MapEnv().maxBuffer = 10;
  MapEnv().isStoreGbu = true;
  CKrenoltView* v = CreateMapWindow(m_tmpl, 1);
  ASSERT_NE(v, nullptr);
  const std::vector<Key> fromBase = Keys(v->GetDocument());
  ASSERT_GT(fromBase.size(), 1000u);
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  ASSERT_FALSE(GetBufFileName(1, false).IsEmpty());

  v = CreateMapWindow(m_tmpl, 1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  ASSERT_TRUE(doc->m_ObjList.GetHead()->m_INBLOCK) << "the map comes from its buffer file";
  ASSERT_EQ(Keys(doc), fromBase);
  // The node with the most edges, from the network table itself.
  auto rows =
      Sql(File("network.mdb"),
          "SELECT NUMNODE, count(*) FROM edge GROUP BY NUMNODE ORDER BY count(*) DESC, NUMNODE LIMIT 1");
  ASSERT_FALSE(rows.empty());
  const int node = std::stoi(rows[0][0]);
  std::set<int> ofNode;
  for (auto& r : Sql(File("network.mdb"), "SELECT NEDGE FROM edge WHERE NUMNODE = " + rows[0][0]))
    ofNode.insert(std::stoi(r[0]));
  int onMap = 0;
  for (const Key& k : fromBase)
    onMap += std::get<0>(k) == GetCurBaseNum() && std::get<1>(k) == VID_EDGE && ofNode.count(std::get<2>(k));
  ASSERT_GT(onMap, 1);
  EXPECT_EQ(doc->UpdateEdgeObjs(v, node), onMap);
  // The same objects, each once; the edges read again are no block objects.
  const std::vector<Key> after = Keys(doc);
  EXPECT_EQ(std::multiset<Key>(after.begin(), after.end()),
            std::multiset<Key>(fromBase.begin(), fromBase.end()));
  EXPECT_EQ(std::vector<Key>(after.begin(), after.begin() + 100),
            std::vector<Key>(fromBase.begin(), fromBase.begin() + 100));
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_EDGE && !o->m_INBLOCK) {
      EXPECT_EQ(ofNode.count(o->m_NUM), 1u) << "edge " << o->m_NUM;
    }
  }
  Paint(v);
  AfxGetDocManager()->CloseAllDocuments(TRUE);

  // The file the close wrote is the map again.
  v = CreateMapWindow(m_tmpl, 1);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->GetDocument()->m_ObjList.GetHead()->m_INBLOCK);
  const std::vector<Key> reopened = Keys(v->GetDocument());
  EXPECT_EQ(std::multiset<Key>(reopened.begin(), reopened.end()),
            std::multiset<Key>(fromBase.begin(), fromBase.end()));
}

// A map read again frees the objects it held: no view keeps one of them selected.
TEST_F(DocReadMapTest, AMapReadAgainLeavesNoViewWithAFreedSelection) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  ASSERT_FALSE(doc->m_ObjList.IsEmpty());
  v->SelectObj(doc->m_ObjList.GetHead());
  ASSERT_FALSE(v->m_listSel.IsEmpty());
  v->RereadAt(v->GetZoom(), v->GetCenterX(), v->GetCenterY());
  EXPECT_TRUE(v->m_listSel.IsEmpty());
  Paint(v);
}

// A linked network region whose graphics base cannot be opened: an interactive reading says so
// (the database's own message, then the region's failure in the status bar); a quiet reading says
// nothing. A reading statement that fails shows itself and the database it went to.
TEST_F(DocReadMapTest, ReadingFailuresSpeakUnlessQuiet) {
  Close();
  Exec(File("main.mdb"),
       "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH, TYPBASE) VALUES "
       "(90, 4, 'Водопровод', 'Ulm_Net', 1), (91, 14, 'Графика водопровода', 'Ulm_Gone', 1);"
       "INSERT INTO reglink (NUMREG, NUMCNREG, NUMTWREG, TYPSYS) VALUES (90, 3, 5, 2), (91, 90, NULL, 2);");
  ASSERT_TRUE(WritePrivateProfileString("MarnShort", "NregionS90", "91", File("mnevo.ini").c_str()));
  Reopen();
  ASSERT_TRUE(IsRegFasqBase(90));
  int graphics = -1;
  ASSERT_TRUE(GetScrNum(90, graphics));
  ASSERT_EQ(graphics, 91);

  // The map opens with the other regions' objects; the lost one is named by the database layer.
  CKrenoltView* v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  EXPECT_GT(v->GetDocument()->m_ObjList.GetCount(), 1000);
  EXPECT_FALSE(m_boxes->Boxes().empty());
  m_boxes->Clear();

  CKrenoltDoc* doc = v->GetDocument();
  m_status.SetPaneText(0, "");
  EXPECT_EQ(doc->ReadScrObjects(90, "", 0, false, false, false), -1);
  EXPECT_FALSE(m_boxes->Boxes().empty());
  EXPECT_EQ(Pane(0), "91. " + CStringRc(IDS_READ_FAILED));
  m_boxes->Clear();
  m_status.SetPaneText(0, "");
  EXPECT_EQ(doc->ReadScrObjects(90, "", 0, true, false, false), -1);
  EXPECT_TRUE(m_boxes->Boxes().empty());
  EXPECT_EQ(Pane(0), "");

  // A statement the database refuses: the database's error, then the statement and the database.
  const auto before = doc->m_ObjList.GetCount();
  EXPECT_EQ(doc->ReadScrObjects(GetCurBaseNum(), "scr.VIDOBJ=4 AND NOCOLUMN=1", 0, true, false, false), -1);
  ASSERT_EQ(m_boxes->Boxes().size(), 2u);
  const std::string text = m_boxes->Boxes()[1].text;
  EXPECT_EQ(text.rfind(std::string(CStringRc(IDS_READ_FAILED).GetString()) + ":\n\nSELECT ", 0), 0u) << text;
  EXPECT_NE(text.find("NOCOLUMN=1"), std::string::npos) << text;
  EXPECT_NE(text.find("FROM"), std::string::npos) << text;
  const std::string name = GetCurDB(CBS_SCR)->GetDatabaseName().GetString();
  ASSERT_FALSE(name.empty());
  EXPECT_NE(text.find("\n\n(" + name + ")"), std::string::npos) << text;
  m_boxes->Clear();
  EXPECT_EQ(doc->m_ObjList.GetCount(), before);
}

// With the moving-objects switch on, a map of a part of the town holds the vehicles wherever they
// are, once each, and finds them as its moving objects.
TEST_F(DocReadMapTest, MovingObjectsAreReadBeyondTheSquares) {
  FreeCnDraw();
  CNPARAMS params;
  params.m_bDynObj = 1;
  ReadAllCn(params);
  ASSERT_EQ(params.m_bHasDynObj, 1);
  MapEnv().moveObj = MapEnv().hasDynObj = true;
  // The vehicles' squares, from the screen tables themselves.
  std::set<int> vehicles;
  int east = -1;
  for (auto& r : Sql(File("graphics.mdb"),
                     "SELECT s.NUM, q.SQX FROM scr s JOIN scrsq q ON q.VIDOBJ = s.VIDOBJ AND q.NUM = s.NUM "
                     "WHERE s.VIDOBJ = 7 AND s.TYPE = 10")) {
    vehicles.insert(std::stoi(r[0]));
    east = std::max(east, std::stoi(r[1]));
  }
  ASSERT_EQ(vehicles.size(), 3u);
  CKrenoltView* v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  // The squares east of every vehicle.
  ASSERT_LT(east, doc->sqk_x);
  doc->SetSquareRange(east + 1, doc->sq0_y, doc->sqk_x, doc->sqk_y);
  v->RereadAt(v->GetZoom(), v->GetCenterX(), v->GetCenterY());
  std::multiset<int> found;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_NREG == GetCurBaseNum() && o->m_VIDOBJ == VID_ICON && vehicles.count(o->m_NUM))
      found.insert(o->m_NUM);
  }
  EXPECT_EQ(found, std::multiset<int>(vehicles.begin(), vehicles.end()));
  EXPECT_EQ(doc->m_DynList.GetCount(), 3);
  // Without the switch the part has none of them.
  MapEnv().moveObj = false;
  v->RereadAt(v->GetZoom(), v->GetCenterX(), v->GetCenterY());
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    EXPECT_FALSE(o->m_VIDOBJ == VID_ICON && vehicles.count(o->m_NUM)) << o->m_NUM;
  }
}

// Characteristic labels of nodes (kind 9) take their texts from the network's stored query of node
// characteristics while the region's switch NumSqlNode is on; stored texts stay otherwise.
TEST_F(DocReadMapTest, NodeCharacteristicLabelsTakeTheStoredQuerysTexts) {
  ASSERT_EQ(GetRegion(GetCurBaseNum())->NumSqlNode, 2);
  // Labels of three named nodes, where the nodes are, with a stored text of their own.
  auto nodes =
      Sql(File("network.mdb"), "SELECT NUMNODE, NAMENODE FROM node WHERE NAMENODE <> '' ORDER BY NUMNODE");
  ASSERT_GE(nodes.size(), 3u);
  std::map<int, std::string> names;
  std::string list;
  for (size_t i = 0; i < 3; ++i) {
    names[std::stoi(nodes[i][0])] = nodes[i][1];
    list += (i ? "," : "") + nodes[i][0];
  }
  const std::string graphics = File("graphics.mdb");
  Exec(graphics,
       "INSERT INTO scr (VIDOBJ, NUM, DLEVEL, TYPE, NAME, XCENTER, YCENTER, SIZEOBJ, NUMPOINT) "
       "SELECT 9, NUM, DLEVEL, 1, 'старое', XCENTER, YCENTER, SIZEOBJ, 3 FROM scr WHERE VIDOBJ = 3 AND NUM "
       "IN (" +
           list + ")");
  Exec(graphics,
       "INSERT INTO scrsq (VIDOBJ, NUM, SQX, SQY) SELECT 9, NUM, SQX, SQY FROM scrsq WHERE VIDOBJ = 3 AND "
       "NUM IN (" +
           list + ")");
  Exec(graphics,
       "INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) SELECT 9, NUM, 1, X + 5, Y + 5 FROM scrxy WHERE "
       "VIDOBJ = 3 AND NPOINT = 1 AND NUM IN (" +
           list + ")");
  Exec(graphics,
       "INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) SELECT 9, NUM, 2, X + 45, Y + 5 FROM scrxy WHERE "
       "VIDOBJ = 3 AND NPOINT = 1 AND NUM IN (" +
           list + ")");
  Exec(graphics,
       "INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) SELECT 9, NUM, 3, 4, 0 FROM scrxy WHERE "
       "VIDOBJ = 3 AND NPOINT = 1 AND NUM IN (" +
           list + ")");
  auto labels = [&](CKrenoltDoc* doc) {
    std::map<int, std::string> texts;
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == 9 && o->m_NREG == GetCurBaseNum()) texts[o->m_NUM] = o->m_NAME.GetString();
    }
    return texts;
  };
  // The network's query of node characteristics: each label's node name, by the label's squares.
  ASSERT_EQ(
      GetCurDB(CBS_SCR)->ExecuteSQLNet(
          "CREATE VIEW SelTitScrGSqlN AS SELECT scr.VIDOBJ, scr.NUM, node.NAMENODE AS NAME, scr.NUMPOINT, "
          "scr.TYPE, scr.DLEVEL, scr.SIZEOBJ, scrsq.SQX, scrsq.SQY FROM (scr INNER JOIN scrsq ON "
          "(scr.VIDOBJ = scrsq.VIDOBJ) AND (scr.NUM = scrsq.NUM)) INNER JOIN node ON scr.NUM = node.NUMNODE "
          "WHERE scr.VIDOBJ = 9"),
      1);
  Reopen();
  CKrenoltView* v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(labels(v->GetDocument()), names);
  Paint(v);
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  // The switch off: the stored texts.
  GetRegion(GetCurBaseNum())->NumSqlNode = 0;
  v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  std::map<int, std::string> stored;
  for (auto& [num, name] : names) stored[num] = "старое";
  EXPECT_EQ(labels(v->GetDocument()), stored);
}

}  // namespace
