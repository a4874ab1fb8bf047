// Edits of the map written to the screen tables of a demo town: a node moved, a line added and a
// label deleted in two operations written by one flush, checked apart from the driver; undo; a
// failing write that leaves the map as the database is; the map personality writes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "MapTownTest.h"
#include "CommitRefusal.h"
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
  // A new street line of the town from (x, y), 50 m long, on the map but not yet written.
  CScrObj* NewTownLine(int x, int y) {
    int town = GetCurTwnNum(), cn = -1;
    GetCnNum(town, cn);
    auto* line = new CScrObj;
    line->m_VIDOBJ = VID_LINE;
    line->m_NUM = 0;
    line->m_NREG = short(town);
    line->m_CNNUM = short(cn);
    line->m_TYPE = 1;
    line->m_DLEVEL = 1;
    line->AddPoint(x, y);
    line->AddPoint(x + 50000, y);
    line->SetPosition(nullptr);
    doc.AddScrObj(line);
    return line;
  }
  // The first x of a town line as the table holds it (metres).
  double TownLineX(int num) {
    return std::stod(Sql(File("town.mdb"), "SELECT X FROM scrcxy WHERE VIDOBJ = 1 AND NPOINT = 1 AND NUM = " +
                                               std::to_string(num))[0][0]);
  }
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

namespace {

// New objects of one operation take the writer's numbers in the order they came onto the map, so
// that each object on the map has the rows of its own points.
TEST_F(DocChangesTest, NewLinesOfOneOperationKeepTheirOwnRows) {
  const int x = node->m_XY[0].x, y = node->m_XY[0].y;
  CScrObj* a = NewTownLine(x, y);
  doc.LogChange(a, true, 5, true);
  CScrObj* b = NewTownLine(x + 300000, y);
  doc.LogChange(b, false, 5, true);
  EXPECT_EQ(doc.FlushGraphChanges(), 2);
  ASSERT_GT(a->m_NUM, 0);
  ASSERT_GT(b->m_NUM, 0);
  EXPECT_NE(a->m_NUM, b->m_NUM);
  EXPECT_NEAR(TownLineX(a->m_NUM), x / 1000.0, 1e-3);
  EXPECT_NEAR(TownLineX(b->m_NUM), (x + 300000) / 1000.0, 1e-3);
}

// A deleted line brought back by the undo keeps its number: the map and the tables name the same
// line, and a later edit of it is written.
TEST_F(DocChangesTest, AnUndoneDeletionOfALineKeepsItsNumber) {
  // The line deleted is not the last one numbered, so the next free number is another.
  CScrObj* line = NewTownLine(node->m_XY[0].x, node->m_XY[0].y);
  doc.LogChange(line, true, 5, true);
  doc.LogChange(NewTownLine(node->m_XY[0].x + 300000, node->m_XY[0].y), false, 5, true);
  ASSERT_EQ(doc.FlushGraphChanges(), 2);
  const int num = line->m_NUM;
  POSITION pos = doc.m_ObjList.Find(line);
  doc.RemoveScrObjAt(pos, nullptr);
  doc.LogChange(line, true, 4, false);
  ASSERT_EQ(doc.FlushGraphChanges(), 1);
  EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1 AND NUM = " + std::to_string(num)), 0);
  doc.UndoLastChange();
  CScrObj* back = doc.FindScrObj(GetCurTwnNum(), VID_LINE, num);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1 AND NUM = " + std::to_string(num)), 1);
  doc.LogChange(back, true, 1, true);
  back->m_XY[0].x += 10000;
  EXPECT_EQ(doc.FlushGraphChanges(), 1);
  EXPECT_NEAR(TownLineX(num), back->m_XY[0].x / 1000.0, 1e-3);
}

// An entry that records no change (the selection mark kept before a drag that moved nothing) does
// not take the undo: the operation before it is undone at once.
TEST_F(DocChangesTest, AnEntryWithoutChangeDoesNotTakeTheUndo) {
  std::string x0 = NodeX();
  MoveNode(10000);
  ASSERT_EQ(doc.FlushGraphChanges(), 1);
  doc.LogChange(node, true, 0, true);
  doc.UndoLastChange();
  EXPECT_NEAR(std::stod(NodeX()), std::stod(x0), 1e-3);
  EXPECT_EQ(doc.m_ChangeList.GetCount(), 0);
}

}  // namespace

namespace {

// An operation over both bases whose commit the town base refuses is written to neither: no
// exception leaves the write, no base stays in its transaction, the map shows what the bases hold.
TEST_F(DocChangesTest, ARefusedCommitWritesTheOperationToNoBase) {
  const std::string x0 = NodeX();
  const int before = node->m_XY[0].x;
  const long lines = Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1");
  const int objects = int(doc.m_ObjList.GetCount());
  RefuseCommits(File("town.mdb"), "scrc");
  MoveNode(10000);
  CScrObj* line = NewTownLine(before, node->m_XY[0].y);
  doc.LogChange(line, false, 5, true);
  int written = -1;
  EXPECT_NO_THROW(written = doc.FlushGraphChanges());
  EXPECT_EQ(written, 0);
  AllowCommits(File("town.mdb"));
  EXPECT_FALSE(GetCurScrDB(4)->IsInTransaction());
  EXPECT_FALSE(GetCurDB(2)->IsInTransaction());
  EXPECT_EQ(NodeX(), x0);
  EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), lines);
  EXPECT_EQ(node->m_XY[0].x, before);
  EXPECT_EQ(int(doc.m_ObjList.GetCount()), objects);
  EXPECT_EQ(doc.m_ChangeList.GetCount(), 0);
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_NE(m_boxes->Boxes().back().text.find("не записаны"), std::string::npos);
  m_boxes->Clear();

  // The undo of a written operation whose commit is refused leaves the bases and the map as they
  // were, and the operation can be undone later.
  MoveNode(10000);
  ASSERT_EQ(doc.FlushGraphChanges(), 1);
  const std::string moved = NodeX();
  RefuseCommits(File("graphics.mdb"), "scrxy", {"INSERT", "UPDATE", "DELETE"});
  EXPECT_NO_THROW(doc.UndoLastChange());
  AllowCommits(File("graphics.mdb"));
  EXPECT_FALSE(GetCurScrDB(4)->IsInTransaction());
  EXPECT_EQ(NodeX(), moved);
  EXPECT_EQ(node->m_XY[0].x, before + 10000);
  EXPECT_EQ(doc.m_ChangeList.GetCount(), 1);
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_NE(m_boxes->Boxes().back().text.find("не записана"), std::string::npos);
  m_boxes->Clear();
  doc.UndoLastChange();
  EXPECT_NEAR(std::stod(NodeX()), std::stod(x0), 1e-3);
}

// A node's label read from the map and deleted, then brought back by the undo, keeps the row of its
// label table as it was: the node it names, its part and copy numbers.
TEST_F(DocChangesTest, AnUndoneLabelDeletionKeepsWhatTheLabelNames) {
  POSITION labelPos = nullptr;
  CScrObj* label = nullptr;
  for (POSITION pos = doc.m_ObjList.GetHeadPosition(); pos && !label;) {
    POSITION here = pos;
    CScrObj* o = doc.m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODENAME && o->m_NREG == GetCurBaseNum()) label = o, labelPos = here;
  }
  ASSERT_NE(label, nullptr);
  const std::string row = "SELECT NUM, NUMADD, NCOPY, NFIRST FROM grafnam WHERE VIDOBJ = 5 AND NUMSCRIPT = " +
                          std::to_string(label->m_NUM);
  const auto before = Sql(File("graphics.mdb"), row);
  ASSERT_EQ(before.size(), 1u);
  ASSERT_NE(before[0][0], "0");
  doc.RemoveScrObjAt(labelPos, nullptr);
  doc.LogChange(label, true, 4, false);
  ASSERT_EQ(doc.FlushGraphChanges(), 1);
  EXPECT_TRUE(Sql(File("graphics.mdb"), row).empty());
  doc.UndoLastChange();
  EXPECT_EQ(Sql(File("graphics.mdb"), row), before);
}

}  // namespace

namespace {

// Where the graphics base has no table by a name the town's writer also reaches (the demo town's
// graphics base keeps its own address areas: dropped here), an operation over both map bases runs
// on the graphics connection with the town's screen tables joined into it: the town's line is
// written whole (its row, both points, its squares) beside the node's move, and the undo takes both
// back.
TEST_F(DocChangesTest, AnOperationOnBothMapBasesWritesEachBasesRowsWhole) {
  CDatabNet* graphics = GetCurScrDB(4);
  ASSERT_EQ(graphics->ExecuteSQLNet("DROP TABLE arealine"), 1);
  ReadTableList(graphics, graphics->m_tableTypes, graphics->m_tableNames);
  const std::string x0 = NodeX();
  const long lines = Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1");
  MoveNode(10000);
  CScrObj* line = NewTownLine(node->m_XY[0].x, node->m_XY[0].y);
  doc.LogChange(line, false, 5, true);
  ASSERT_EQ(doc.FlushGraphChanges(), 2);
  EXPECT_FALSE(graphics->IsInTransaction() || GetCurDB(2)->IsInTransaction());
  EXPECT_LT(graphics->isTable("scrcxy"), 0);
  EXPECT_NEAR(std::stod(NodeX()), std::stod(x0) + 10, 1e-3);
  const std::string num = std::to_string(line->m_NUM);
  EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), lines + 1);
  EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrcxy WHERE VIDOBJ = 1 AND NUM = " + num), 2);
  EXPECT_GT(Rows("town.mdb", "SELECT count(*) FROM scrcsq WHERE VIDOBJ = 1 AND NUM = " + num), 0);
  EXPECT_EQ(Rows("graphics.mdb", "SELECT count(*) FROM scr WHERE VIDOBJ = 1 AND NUM = " + num), 0);
  doc.UndoLastChange();
  EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), lines);
  EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrcxy WHERE VIDOBJ = 1 AND NUM = " + num), 0);
  EXPECT_NEAR(std::stod(NodeX()), std::stod(x0), 1e-3);
}

}  // namespace

namespace {

// The connections in a transaction when the writer's refusal is shown, inside the operation.
bool g_townBegun = false, g_graphicsBegun = false;
int g_writerBoxes = 0;
int RecordTransactions(HWND, const char* text, const char*, UINT) {
  if (std::string(text).find("записи графики") != std::string::npos) {
    ++g_writerBoxes;
    g_townBegun = GetCurDB(2)->IsInTransaction();
    g_graphicsBegun = GetCurScrDB(4)->IsInTransaction();
  }
  return IDOK;
}

// In the demo town, whose graphics base has an `arealine` of its own beside the town's, an operation
// that deletes a town line and moves a node is one transaction on the graphics connection, the
// town's tables joined into it and the line's cascade deletion run there (on a server, which joins
// nothing, the town base is begun beside it): a refused write of the node rolls back the line's
// deletion too; written again, the line's rows go from every town table with the node's move.
TEST_F(DocChangesTest, AnOperationDeletingATownLineAndMovingANodeIsOneTransaction) {
  CDatabNet* graphics = GetCurScrDB(4);
  ASSERT_GE(graphics->isTable("arealine"), 0);
  CScrObj* line = NewTownLine(node->m_XY[0].x, node->m_XY[0].y);
  doc.LogChange(line, true, 5, true);
  ASSERT_EQ(doc.FlushGraphChanges(), 1);
  const int number = line->m_NUM;
  const std::string num = std::to_string(number);
  const std::string x0 = NodeX();
  const long areas = Rows("graphics.mdb", "SELECT count(*) FROM arealine");
  auto townRows = [&] {
    return std::vector<long>{Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1 AND NUM = " + num),
                             Rows("town.mdb", "SELECT count(*) FROM scrcxy WHERE VIDOBJ = 1 AND NUM = " + num),
                             Rows("town.mdb", "SELECT count(*) FROM scrcsq WHERE VIDOBJ = 1 AND NUM = " + num),
                             Rows("town.mdb", "SELECT count(*) FROM grafplc WHERE NUMLINE = " + num)};
  };
  const std::vector<long> kept = townRows();
  ASSERT_EQ(kept[0], 1);
  ASSERT_EQ(kept[3], 1);
  auto operation = [&] {
    CScrObj* live = doc.FindScrObj(GetCurTwnNum(), VID_LINE, number);
    ASSERT_NE(live, nullptr);
    doc.RemoveScrObjAt(doc.m_ObjList.Find(live), nullptr);
    doc.LogChange(live, true, 4, false);
    doc.LogChange(node, false, 1, true);
    node->m_XY[0].x += 10000;
  };

  for (const char* op : {"INSERT", "UPDATE"}) RefuseWrites(File("graphics.mdb"), "scrxy", op);
  ASSERT_NO_FATAL_FAILURE(operation());
  g_writerBoxes = 0;
  ULM_MESSAGEBOX_HANDLER previous = AfxSetMessageBoxHandler(RecordTransactions);
  EXPECT_EQ(doc.FlushGraphChanges(), 0);
  AfxSetMessageBoxHandler(previous);
  AllowWrites(File("graphics.mdb"), "scrxy");
  ASSERT_EQ(g_writerBoxes, 1);
  EXPECT_TRUE(g_graphicsBegun);
  EXPECT_EQ(g_townBegun, OnServer());
  EXPECT_FALSE(graphics->IsInTransaction() || GetCurDB(2)->IsInTransaction());
  EXPECT_EQ(townRows(), kept);
  EXPECT_EQ(NodeX(), x0);

  ASSERT_NO_FATAL_FAILURE(operation());
  ASSERT_EQ(doc.FlushGraphChanges(), 2);
  EXPECT_FALSE(graphics->IsInTransaction() || GetCurDB(2)->IsInTransaction());
  EXPECT_EQ(townRows(), std::vector<long>(4, 0));
  EXPECT_NEAR(std::stod(NodeX()), std::stod(x0) + 10, 1e-3);
  // The joined names are gone with the transaction; the graphics base's own address areas are
  // untouched.
  EXPECT_LT(graphics->isTable("scrc"), 0);
  EXPECT_EQ(Rows("graphics.mdb", "SELECT count(*) FROM arealine"), areas);
}

}  // namespace

namespace {

// The connections in a transaction when the writer's refusal is shown: the town's and the graphics'.
bool g_refusedTown = false, g_refusedGraphics = false;
int g_refusals = 0;
int RecordRefusal(HWND, const char* text, const char*, UINT) {
  if (std::string(text).find("записи графики") != std::string::npos) {
    ++g_refusals;
    g_refusedTown = GetCurDB(2)->IsInTransaction();
    g_refusedGraphics = GetCurScrDB(4)->IsInTransaction();
  }
  return IDOK;
}

class DocChangesOverBasesTest : public DocChangesTest {
 protected:
  // Runs `operation` (its entries logged, a node's move last) with the node's point writes refused,
  // then again allowed: the first flush writes nothing, the second all of it.
  void RefusedThenWritten(const std::function<void()>& operation, const std::function<void()>& keptWhole,
                          const std::function<void()>& written, int entries = 2) {
    for (const char* op : {"INSERT", "UPDATE"}) RefuseWrites(File("graphics.mdb"), "scrxy", op);
    const std::string x0 = NodeX();
    ASSERT_NO_FATAL_FAILURE(operation());
    g_refusals = 0;
    ULM_MESSAGEBOX_HANDLER previous = AfxSetMessageBoxHandler(RecordRefusal);
    EXPECT_EQ(doc.FlushGraphChanges(), 0);
    AfxSetMessageBoxHandler(previous);
    AllowWrites(File("graphics.mdb"), "scrxy");
    ASSERT_EQ(g_refusals, 1);
    EXPECT_FALSE(GetCurScrDB(4)->IsInTransaction() || GetCurDB(2)->IsInTransaction());
    EXPECT_EQ(NodeX(), x0);
    keptWhole();
    ASSERT_NO_FATAL_FAILURE(operation());
    ASSERT_EQ(doc.FlushGraphChanges(), entries);
    EXPECT_FALSE(GetCurScrDB(4)->IsInTransaction() || GetCurDB(2)->IsInTransaction());
    EXPECT_NEAR(std::stod(NodeX()), std::stod(x0) + 10, 1e-3);
    written();
  }
  void MoveNodeInOperation() {
    doc.LogChange(node, false, 1, true);
    node->m_XY[0].x += 10000;
  }
  // A new town line from the node, logged as the first entry of an operation, which takes the work
  // area: the town's street lines are taken as addressed (as buildings are where the town has them)
  // until the test ends.
  void NewTownLineTakingArea(int area) {
    CScrObj* line = NewTownLine(node->m_XY[0].x, node->m_XY[0].y);
    ASSERT_TRUE(FindTplineP(line->m_CNNUM, VID_LINE, line->m_TYPE, m_addressedType));
    if (!m_addressedBefore) m_addressedBefore = m_addressedType->MODEADR + 1;
    m_addressedType->MODEADR = 1;
    ASSERT_TRUE(line->GetTplineModeadr(nullptr));
    doc.m_nPendingArea = area;
    doc.LogChange(line, true, 5, true);
  }
  void TearDown() override {
    if (m_addressedType && m_addressedBefore) m_addressedType->MODEADR = BYTE(m_addressedBefore - 1);
    DocChangesTest::TearDown();
  }
  // The graphics lines' address rows go with their line (the demo's meta description has no such
  // relation).
  void RelateGraphicsLinesToTheirAreas() {
    const std::string meta = File("main.mdb");
    const long relation = std::stol(Sql(meta, "SELECT max(Relation_ID) FROM MetaRelation")[0][0]) + 1;
    const std::string tableOf = "SELECT Table_ID FROM MetaTable WHERE NUMREG = 14 AND TableName = ";
    const std::string lines = Sql(meta, tableOf + "'grafpl'")[0][0], areas = Sql(meta, tableOf + "'arealine'")[0][0];
    Sql(meta, "INSERT INTO MetaRelation (Relation_ID, Table_ID, ForeignTable_ID, OnDelete, NUMREG) VALUES (" +
                  std::to_string(relation) + ", " + lines + ", " + areas + ", 1, 14)");
    const std::string fieldOf = "SELECT Field_ID FROM MetaField WHERE FieldName = 'NUMLINE' AND Table_ID = ";
    Sql(meta, "INSERT INTO MetaRelationField (NUMREG, Relation_ID, FieldNumber, Field_ID, ForeignField_ID) VALUES (14, " +
                  std::to_string(relation) + ", 0, " + Sql(meta, fieldOf + lines)[0][0] + ", " +
                  Sql(meta, fieldOf + areas)[0][0] + ")");
  }
  // A line of the network's map `dy` below the node, written, with its address row; its number.
  void NewGraphicsLineWithArea(int dy, int& number) {
    auto* line = new CScrObj;
    line->m_VIDOBJ = VID_LINE;
    line->m_NREG = node->m_NREG;
    line->m_CNNUM = node->m_CNNUM;
    line->m_DLEVEL = node->m_DLEVEL;
    line->m_TYPE = 1;
    line->AddPoint(node->m_XY[0].x, node->m_XY[0].y - dy);
    line->AddPoint(node->m_XY[0].x + 30000, node->m_XY[0].y - dy);
    line->SetPosition(nullptr);
    doc.AddScrObj(line);
    doc.LogChange(line, true, 5, true);
    ASSERT_EQ(doc.FlushGraphChanges(), 1);
    number = line->m_NUM;
    ASSERT_GT(number, 0);
    Sql(File("graphics.mdb"), "INSERT INTO arealine (NUMLINE, NUMAREA) VALUES (" + std::to_string(number) + ", 7)");
  }
  // Logs the deletion of the network map's line of the number inside the operation under way.
  void DeleteGraphicsLineInOperation(int number) {
    CScrObj* live = doc.FindScrObj(node->m_NREG, VID_LINE, number);
    ASSERT_NE(live, nullptr);
    doc.RemoveScrObjAt(doc.m_ObjList.Find(live), nullptr);
    doc.LogChange(live, false, 4, false);
  }
  TPLINE* m_addressedType = nullptr;
  BYTE m_addressedBefore = 0;  // the type's own MODEADR + 1, once changed
};

// A new building line of the town given its work area, drawn in one operation with a node's move:
// both bases have an `arealine`, so the operation runs on the town connection with the graphics
// tables joined into it (the graphics connection is not begun on files; on a server it is).
TEST_F(DocChangesOverBasesTest, ATownLineTakingItsWorkAreaAndANodeMoveAreOneTransaction) {
  ASSERT_GE(GetCurScrDB(4)->isTable("arealine"), 0);
  const long townAreas = Rows("town.mdb", "SELECT count(*) FROM arealine");
  const long graphicsAreas = Rows("graphics.mdb", "SELECT count(*) FROM arealine");
  const long townLines = Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1");
  const int area = 18;
  const std::string areaRows = "SELECT count(*) FROM arealine WHERE NUMAREA = " + std::to_string(area);
  const long linesOfArea = Rows("town.mdb", areaRows);
  RefusedThenWritten(
      [&] {
        ASSERT_NO_FATAL_FAILURE(NewTownLineTakingArea(area));
        MoveNodeInOperation();
      },
      [&] {
        EXPECT_EQ(g_refusedGraphics, OnServer());
        EXPECT_TRUE(g_refusedTown);
        EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), townLines);
        EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM arealine"), townAreas);
      },
      [&] {
        EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), townLines + 1);
        EXPECT_EQ(Rows("town.mdb", areaRows), linesOfArea + 1);
        EXPECT_EQ(Rows("graphics.mdb", "SELECT count(*) FROM arealine"), graphicsAreas);
        EXPECT_LT(GetCurDB(2)->isTable("scrxy"), 0);
        EXPECT_EQ(doc.m_nPendingArea, 0);
      });
}

// A town line given its work area, drawn in one operation with a node's move and the deletion of a
// graphics line whose cascade reaches the graphics base's own `arealine`: the town keeps its
// `arealine` on its connection and the graphics base's is joined into it under another name for
// the deleter, so the operation is still one transaction on one connection on files.
TEST_F(DocChangesOverBasesTest, ATownLineTakingItsWorkAreaAndAGraphicsLineDeletedWithItsAreaAreOneTransaction) {
  RelateGraphicsLinesToTheirAreas();
  int number = 0;
  ASSERT_NO_FATAL_FAILURE(NewGraphicsLineWithArea(20000, number));
  const std::string lineArea = "SELECT count(*) FROM arealine WHERE NUMLINE = " + std::to_string(number);
  const long graphicsAreas = Rows("graphics.mdb", "SELECT count(*) FROM arealine");
  const long townAreas = Rows("town.mdb", "SELECT count(*) FROM arealine");
  const long townLines = Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1");
  RefusedThenWritten(
      [&] {
        ASSERT_NO_FATAL_FAILURE(NewTownLineTakingArea(18));
        ASSERT_NO_FATAL_FAILURE(DeleteGraphicsLineInOperation(number));
        MoveNodeInOperation();
      },
      [&] {
        EXPECT_EQ(g_refusedGraphics, OnServer());
        EXPECT_TRUE(g_refusedTown);
        EXPECT_EQ(Rows("graphics.mdb", lineArea), 1);
        EXPECT_EQ(Rows("graphics.mdb", "SELECT count(*) FROM grafpl WHERE NUMLINE = " + std::to_string(number)), 1);
        EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM arealine"), townAreas);
        EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), townLines);
      },
      [&] {
        EXPECT_EQ(Rows("graphics.mdb", lineArea), 0);
        EXPECT_EQ(Rows("graphics.mdb", "SELECT count(*) FROM arealine"), graphicsAreas - 1);
        EXPECT_EQ(Rows("graphics.mdb", "SELECT count(*) FROM grafpl WHERE NUMLINE = " + std::to_string(number)), 0);
        EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM arealine"), townAreas + 1);
        EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), townLines + 1);
        EXPECT_LT(GetCurDB(2)->isTable("arealine_joined1"), 0);
      },
      3);
}

// Two such operations one after the other, each deleting a graphics line with its address row while
// a town line takes its work area: the second runs its cascade under the same joined name as the
// first, through a statement the connection has kept prepared since the first, and is written too.
TEST_F(DocChangesOverBasesTest, TwoOperationsDeletingAGraphicsLineWithItsAreaAreBothWritten) {
  if (OnServer()) GTEST_SKIP() << "a server keeps each base on its own connection";
  RelateGraphicsLinesToTheirAreas();
  int numbers[2] = {0, 0};
  for (int k = 0; k < 2; ++k) ASSERT_NO_FATAL_FAILURE(NewGraphicsLineWithArea(20000 * (k + 1), numbers[k]));
  const long townAreas = Rows("town.mdb", "SELECT count(*) FROM arealine");
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k ? "second operation" : "first operation");
    ASSERT_NO_FATAL_FAILURE(NewTownLineTakingArea(18));
    ASSERT_NO_FATAL_FAILURE(DeleteGraphicsLineInOperation(numbers[k]));
    MoveNodeInOperation();
    ULM_MESSAGEBOX_HANDLER previous = AfxSetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    EXPECT_EQ(doc.FlushGraphChanges(), 3);
    AfxSetMessageBoxHandler(previous);
    EXPECT_EQ(Rows("graphics.mdb", "SELECT count(*) FROM arealine WHERE NUMLINE = " + std::to_string(numbers[k])), 0);
    EXPECT_EQ(Rows("town.mdb", "SELECT count(*) FROM arealine"), townAreas + k + 1);
  }
}

// A town contour deleted in one operation with a node's move: its deleter, on the network base's
// `contour`, runs on the operation's connection with the network tables it reaches joined, so the
// refused node write keeps the contour's network row too.
TEST_F(DocChangesOverBasesTest, ATownContourDeletedWithANodeMoveIsOneTransaction) {
  const long id = Rows("network.mdb", "SELECT max(IDCONTOUR) FROM contour");
  const std::string contourRow = "SELECT count(*) FROM contour WHERE IDCONTOUR = " + std::to_string(id);
  const std::string screenRows = "SELECT count(*) FROM scrc WHERE VIDOBJ = 15 AND NUM = " + std::to_string(id);
  CScrObj* contour = NewTownLine(node->m_XY[0].x, node->m_XY[0].y);
  contour->m_VIDOBJ = VID_CONTOUR;
  contour->m_NUM = int(id);
  contour->AddPoint(node->m_XY[0].x + 50000, node->m_XY[0].y + 50000);
  contour->AddPoint(node->m_XY[0].x, node->m_XY[0].y);
  doc.LogChange(contour, true, 5, true);
  ASSERT_EQ(doc.FlushGraphChanges(), 1);
  ASSERT_EQ(Rows("town.mdb", screenRows), 1);
  RefusedThenWritten(
      [&] {
        CScrObj* live = doc.FindScrObj(GetCurTwnNum(), VID_CONTOUR, int(id));
        ASSERT_NE(live, nullptr);
        doc.RemoveScrObjAt(doc.m_ObjList.Find(live), nullptr);
        doc.LogChange(live, true, 4, false);
        MoveNodeInOperation();
      },
      [&] {
        EXPECT_EQ(Rows("town.mdb", screenRows), 1);
        EXPECT_EQ(Rows("network.mdb", contourRow), 1);
      },
      [&] {
        EXPECT_EQ(Rows("town.mdb", screenRows), 0);
        EXPECT_EQ(Rows("network.mdb", contourRow), 0);
      });
}

}  // namespace
