// Edits of the map written to the screen tables of a demo town: a node moved, a line added and a
// label deleted in two operations written by one flush, checked apart from the driver; undo; a
// failing write that leaves the map as the database is; the map personality writes nothing.
#include <gtest/gtest.h>

#include "MapTownTest.h"
#include "DemoSqlite.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/MapEnv.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"

using namespace demotest;

namespace {

class DocChangesTest : public MapTownTest {
 protected:
  void SetUp() override {
    MapTownTest::SetUp();
    if (HasFatalFailure()) return;
    MapEnv().graphicInput = true;
    doc.ReadRegionObjs();
    ASSERT_GT(doc.m_ObjList.GetCount(), 100);
    node = nullptr;
    for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos && !node;) {
      CScrObj* o = doc.m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_NODE && o->m_NREG == GetCurBaseNum()) node = o;
    }
    ASSERT_NE(node, nullptr);
  }
  std::string NodeX() {
    auto r = Sql(File("graphics.mdb"), "SELECT X FROM scrxy WHERE VIDOBJ = 3 AND NPOINT = 1 AND NUM = " +
                                           std::to_string(node->m_NUM));
    return r.empty() ? "" : r[0][0];
  }
  long Rows(const char* file, const std::string& sql) { return std::stol(Sql(File(file), sql)[0][0]); }
  void MoveNode(int dx) {
    doc.LogChange(node, true, 1, true);
    node->m_XY[0].x += dx;
  }
  CKrenoltDoc doc;
  CScrObj* node = nullptr;
};

TEST_F(DocChangesTest, TwoOperationsOneFlushThenUndo) {
  std::string x0 = NodeX();
  // Operation 1: the node moves 10 m east.
  MoveNode(10000);
  // Operation 2: a street line added in the town, a node's label deleted.
  int town = GetCurTwnNum(), cn = -1;
  GetCnNum(town, cn);
  auto* line = new CScrObj;
  line->m_VIDOBJ = VID_LINE;
  line->m_NUM = 0;
  line->m_NREG = short(town);
  line->m_CNNUM = short(cn);
  line->m_TYPE = 1;
  line->m_DLEVEL = 1;
  line->AddPoint(node->m_XY[0].x, node->m_XY[0].y);
  line->AddPoint(node->m_XY[0].x + 50000, node->m_XY[0].y + 20000);
  line->SetPosition(nullptr);
  doc.AddScrObj(line);
  doc.LogChange(line, true, 5, true);
  POSITION labelPos = nullptr;
  CScrObj* label = nullptr;
  for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos && !label;) {
    POSITION here = pos;
    CScrObj* o = doc.m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODENAME && o->m_NREG == GetCurBaseNum()) label = o, labelPos = here;
  }
  ASSERT_NE(label, nullptr);
  const int labelNum = label->m_NUM;
  const long labels = Rows("graphics.mdb", "SELECT count(*) FROM scr WHERE VIDOBJ = 5");
  doc.RemoveScrObjAt(labelPos, nullptr);
  doc.LogChange(label, false, 4, false);
  long lines = Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1");

  EXPECT_EQ(doc.FlushGraphChanges(), 3);
  EXPECT_NEAR(std::stod(NodeX()), std::stod(x0) + 10, 1e-3);
  EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), lines + 1);
  EXPECT_GT(line->m_NUM, 0);  // the writer's number
  EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrcxy WHERE VIDOBJ = 1 AND NUM = " + std::to_string(line->m_NUM)), 2);
  EXPECT_GT(Rows("town.mdb", "SELECT count(*) FROM scrcsq WHERE VIDOBJ = 1 AND NUM = " + std::to_string(line->m_NUM)), 0);
  EXPECT_EQ(Rows("graphics.mdb", "SELECT count(*) FROM scr WHERE VIDOBJ = 5 AND NUM = " + std::to_string(labelNum)), 0);
  // Nothing is left to write.
  EXPECT_EQ(doc.WriteChanges(1, false), 0);

  // Undo: the line goes, the label comes back (on the map and in the table).
  doc.UndoLastChange();
  EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), lines);
  EXPECT_EQ(doc.FindScrObj(town, VID_LINE, line->m_NUM), nullptr);
  EXPECT_EQ(Rows("graphics.mdb", "SELECT count(*) FROM scr WHERE VIDOBJ = 5"), labels);
  int shown = 0;
  // The heat network's labels (the town's other networks have theirs on their own graphics bases).
  for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos;) {
    const CScrObj* o = doc.m_ObjList.GetNext(pos);
    shown += o->m_VIDOBJ == VID_NODENAME && o->m_NREG == GetCurBaseNum();
  }
  EXPECT_EQ(shown, labels);
  // Undo again: the node is back where it was.
  doc.UndoLastChange();
  EXPECT_NEAR(std::stod(NodeX()), std::stod(x0), 1e-3);
  EXPECT_EQ(doc.m_ChangeList.GetCount(), 0);
}

TEST_F(DocChangesTest, AFailedWriteLeavesTheMapAsTheDatabase) {
  std::string x0 = NodeX();
  const int before = node->m_XY[0].x;
  RefuseWrites(File("graphics.mdb"), "scrxy", "INSERT");
  MoveNode(10000);
  EXPECT_EQ(doc.FlushGraphChanges(), 0);
  EXPECT_EQ(NodeX(), x0);
  EXPECT_EQ(node->m_XY[0].x, before);
  EXPECT_EQ(doc.m_ChangeList.GetCount(), 0);
  // The writer's error, then the word that nothing was written.
  ASSERT_GE(m_boxes->Boxes().size(), 2u);
  EXPECT_NE(m_boxes->Boxes().back().text.find("не записаны"), std::string::npos);
  m_boxes.reset();
}

TEST_F(DocChangesTest, TheMapPersonalityWritesNothing) {
  MapEnv().graphicInput = false;
  MoveNode(5000);
  EXPECT_EQ(doc.FlushGraphChanges(), -1);
  EXPECT_EQ(doc.m_ChangeList.GetCount(), 1);
  EXPECT_EQ(doc.m_ChangeList.GetHead()->GetMark(), 1);
}

}  // namespace
