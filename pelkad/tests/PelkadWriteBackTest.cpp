// The write-back of the edge list on a demo chamber: a changed edge, an added edge with its
// valve, a removed edge with its valve and a renamed valve written and read back; a write the base
// refuses at the end leaves every row and the pending changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DemoCurBases.h"
#include "DemoSqlite.h"
#include "StructureDump.h"
#include "pelkad/Classifiers.h"
#include "pelkad/Editor.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"
#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"

namespace {

// A node's structure loaded into a working set and an edge-list dialog that is never shown.
struct EditedNode : LoadedStructure {
  explicit EditedNode(long node) : LoadedStructure(node) {
    list = std::make_unique<Secdlg>(nullptr, ws.get());
    list->Prepare(GetCurDB(4), GetCurDB(0), GetCurDB(6), node);
    list->m_nEdges = edges;
    ok = edges > 0 && list->LoadValveList(valves.get()) >= 0;
    Tb_eqst states(GetCurDB(3), "EQSTATE", -1);
    ok = ok && states.LoadStates(list.get()) >= 0;
  }
  std::unique_ptr<Secdlg> list;
  bool ok = false;
};

// A stored edge of a node carrying equipment of the kind (its row in the table), with the
// equipment given a code or none, deleted in the list and written. The rows of the edge's
// equipment and their states are then compared with `stays` (1 or 0) and every pump counted.
struct DeletedEquipmentEdge {
  const char* what;
  long node;
  int kind;
  const char* table;
  bool coded;
  int stays;
};

class PelkadWriteBack : public demotest::DemoCurBasesTest {
 protected:
  void DeleteEquipmentEdge(const DeletedEquipmentEdge& c);
  // The edits of the test on node 3: row 0 gets diameter 250, a new edge with the valve "З-9'н"
  // joins inner point 1 to row 0's exit, row 1's edge is deleted with its valve and row 2's valve
  // is renamed "З-2'x".
  void Edit(EditedNode& n) {
    Qu_seled& ws = *n.ws;
    Secdlg& list = *n.list;
    ws.m_aDIAMEDGE[0] = 250;
    ws.m_aStatus[0] = 1;
    ws.AddEdgeRow(1, 2, ws.m_aNNODE1[0], 1, "З-9'н", 1, 100, ws.m_aLevel[0], 10, 10, 1, 14, 0, 0, -1, 5);
    ++list.m_nEdges;
    list.m_bEdgesChanged = 1;
    m_deleted = ws.m_aNEDGE[1];
    m_deletedName = ws.m_aNAMOBJ[1];
    auto change = [&](long num, long edge, CString oldName, CString newName, int state) {
      list.m_arChgNum.Add(num);
      list.m_arChgEdge.Add(edge);
      list.m_arChgOldName.Add(oldName);
      list.m_arChgNewName.Add(newName);
      list.m_arChgState.Add(state);
      list.m_arChgKind.Add(1);
    };
    change(m_deleted, m_deleted, m_deletedName, CString(), 4);
    m_renamed = ws.m_aNAMOBJ[2];
    change(0, ws.m_aNEDGE[2], m_renamed, "З-2'x", 0);
    m_changed = ws.m_aNEDGE[0];
  }
  // The node's rows as text, each table in a fixed order.
  std::string Rows() {
    std::string out;
    auto add = [&](int base, const std::string& sql) {
      for (auto& r : Query(base, sql)) {
        for (auto& v : r) out += v + "|";
        out += "\n";
      }
    };
    add(demotest::Net,
        "SELECT NEDGE, CODDISP1, NNODE1, CODDISP2, NNODE2, CLng(DIAMEDGE), WHATEQ FROM edge WHERE "
        "NUMNODE = 3 ORDER BY NEDGE");
    add(demotest::Net, "SELECT NAMOBJ, NEDGE, FROLLV, NUMROLLV FROM valve WHERE NUMNODE = 3 ORDER BY NEDGE");
    add(demotest::Net,
        "SELECT NAMOBJ, NEDGE, STATEC FROM stateqp WHERE VIDOBJ = 3 AND NUMNODE = 3 ORDER BY NAMOBJ");
    std::string numbers = std::to_string(Count(demotest::Net, "SELECT max(NEDGE) FROM edge") + 1);
    for (auto& r : Query(demotest::Net, "SELECT NEDGE FROM edge WHERE NUMNODE = 3")) numbers += "," + r[0];
    for (const char* t : {"scr", "scrxy", "scrsq"})
      add(demotest::Scr, std::string("SELECT NUM, count(*) FROM ") + t + " WHERE VIDOBJ = 4 AND NUM IN (" +
                             numbers + ") GROUP BY NUM ORDER BY NUM");
    return out;
  }
  // The map objects of the edges listed (numbers separated by commas): rows, points and squares.
  std::string Objects(const std::string& edges) {
    std::string out;
    for (const char* sql : {"SELECT NUM, NUMPOINT, XCENTER, YCENTER FROM scr",
                            "SELECT NUM, NPOINT, X, Y FROM scrxy", "SELECT NUM, SQX, SQY FROM scrsq"})
      for (auto& r : Query(demotest::Scr, std::string(sql) + " WHERE VIDOBJ = 4 AND NUM IN (" + edges +
                                              ") ORDER BY 1, 2, 3")) {
        for (auto& v : r) out += v + "|";
        out += "\n";
      }
    return out;
  }
  // Puts a view in the place of the network's state table: the rows marked WHATPW 99 cannot give
  // their date (a read of such a row fails); with `readOnly` the view cannot be written either.
  void StatesThroughAView(bool readOnly) {
    const std::string network = town + "/network.mdb";
    const bool server = !demotest::ServerSchemaOf(network).empty();
    demotest::Exec(network, "ALTER TABLE stateqp RENAME TO ulm_stateqp_rows");
    demotest::Exec(
        network, std::string("CREATE VIEW stateqp AS SELECT ") + (readOnly && server ? "DISTINCT " : "") +
                     "VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, NEDGE, STATEC, STATEN, WHATPW, CASE WHEN WHATPW = 99 "
                     "THEN " +
                     (server ? "(1 / (WHATPW - WHATPW))::text ELSE DATSW::text" : "CLng(NAMOBJ) ELSE DATSW") +
                     " END AS DATSW, IDMEAS FROM ulm_stateqp_rows");
  }
  long m_deleted = 0, m_changed = 0;
  CString m_deletedName, m_renamed;
};

// A name as a text literal of a statement.
std::string Literal(const CString& name) {
  std::string out = "'";
  for (char c : std::string(name)) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// Makes the base refuse to commit a transaction that inserted a map object of an inner edge: a
// check deferred to the commit (a foreign key on a file, a constraint trigger on the server).
void RefuseCommitOfInnerObjects(const std::string& file) {
  if (demotest::ServerSchemaOf(file).empty()) {
    demotest::Exec(file, "CREATE TABLE ulm_commit_parent (NUM INTEGER PRIMARY KEY)");
    demotest::Exec(file,
                   "CREATE TABLE ulm_commit_guard (NUM INTEGER REFERENCES ulm_commit_parent (NUM) DEFERRABLE "
                   "INITIALLY DEFERRED)");
    demotest::Exec(
        file,
        "CREATE TRIGGER ulm_commit_refusal AFTER INSERT ON scr WHEN NEW.VIDOBJ = 4 BEGIN INSERT INTO "
        "ulm_commit_guard VALUES (NEW.NUM); END");
    return;
  }
  demotest::Exec(
      file,
      "CREATE FUNCTION ulm_commit_refusal() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
      "EXCEPTION 'commit refused by the test'; END $$; CREATE CONSTRAINT TRIGGER ulm_commit_refusal "
      "AFTER INSERT ON scr DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.VIDOBJ = 4) EXECUTE "
      "FUNCTION ulm_commit_refusal()");
}

TEST_F(PelkadWriteBack, TheEditedStructureIsWrittenAndReadBack) {
  EditedNode n(3);
  ASSERT_TRUE(n.ok);
  Edit(n);
  const long next = Count(demotest::Net, "SELECT max(NEDGE) FROM edge") + 1;
  n.list->WriteStruct();
  EXPECT_EQ(n.list->m_nRedraw, 4);
  const std::string e = std::to_string(next), d = std::to_string(m_deleted);

  // The new edge with its valve and state, drawn; the deleted one gone with its valve, state and
  // map object; the renamed valve keeps its state; row 0's diameter.
  EXPECT_EQ(n.ws->m_aNEDGE[n.list->m_nEdges - 1], next);
  EXPECT_EQ(Query(demotest::Net, "SELECT CODDISP1, NNODE1, CODDISP2, WHATEQ FROM edge WHERE NEDGE = " + e),
            (demo::Rows{{"2", "1", "1", "1"}}));
  EXPECT_EQ(Query(demotest::Net, "SELECT NEDGE, NUMROLLV FROM valve WHERE NAMOBJ = 'З-9''н'"),
            (demo::Rows{{e, "10"}}));
  EXPECT_EQ(Query(demotest::Net, "SELECT NEDGE, STATEC FROM stateqp WHERE NAMOBJ = 'З-9''н'"),
            (demo::Rows{{e, "1"}}));
  EXPECT_EQ(Count(demotest::Scr, "SELECT count(*) FROM scrxy WHERE VIDOBJ = 4 AND NUM = " + e), 2);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM edge WHERE NEDGE = " + d), 0);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM valve WHERE NUMNODE = 3 AND NAMOBJ = '" +
                                     std::string(m_deletedName) + "'"),
            0);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ = '" +
                                     std::string(m_deletedName) + "'"),
            0);
  EXPECT_EQ(Count(demotest::Scr, "SELECT count(*) FROM scr WHERE VIDOBJ = 4 AND NUM = " + d), 0);
  EXPECT_EQ(Count(demotest::Scr, "SELECT count(*) FROM scrxy WHERE VIDOBJ = 4 AND NUM = " + d), 0);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM valve WHERE NAMOBJ = 'З-2''x' AND NUMNODE = 3"), 1);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM stateqp WHERE NAMOBJ = 'З-2''x' AND NUMNODE = 3"), 1);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ = '" +
                                     std::string(m_renamed) + "'"),
            0);
  EXPECT_EQ(
      Count(demotest::Net, "SELECT CLng(DIAMEDGE) FROM edge WHERE NEDGE = " + std::to_string(m_changed)),
      250);

  // Nothing pending: the statuses, the change list; the valve list knows the new names.
  for (int k = 0; k < n.list->m_nEdges; ++k) EXPECT_EQ(n.ws->m_aStatus[k], 0);
  EXPECT_EQ(n.list->m_arChgOldName.GetSize(), 0);
  EXPECT_EQ(n.list->m_bEdgesChanged, 0);
  int a = 0, b = 0;
  EXPECT_EQ(n.list->FindInnerObject("З-9'н", 1, &a, &b), 0);
  EXPECT_EQ(n.list->FindInnerObject("З-2'x", 1, &a, &b), 0);

  // The structure read again is the one written.
  EditedNode again(3);
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(again.list->m_nEdges, 6);
}

// The last step refused (a map square of an inner edge): no row of either base changes, the
// result says nothing was written and the changes stay pending for a second try.
TEST_F(PelkadWriteBack, AFailedWriteLeavesTheOldRowsAndThePendingChanges) {
  EditedNode n(3);
  ASSERT_TRUE(n.ok);
  Edit(n);
  const std::string before = Rows();
  const std::string graphics = town + "/graphics.mdb";
  demotest::RefuseWrites(graphics, "scrsq", "INSERT", "NEW.VIDOBJ = 4");
  m_boxes->SetDefaultAnswer(IDOK);
  n.list->WriteStruct();
  EXPECT_EQ(n.list->m_nRedraw, 1);
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(n.list->m_arChgOldName.GetSize(), 2);
  EXPECT_EQ(n.ws->m_aStatus[0], 1);
  EXPECT_EQ(n.ws->m_aStatus[n.list->m_nEdges - 1], 5);

  // Allowed again, the same changes are written.
  demotest::AllowWrites(graphics, "scrsq");
  m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
  EXPECT_EQ(n.ws->m_aNEDGE[n.list->m_nEdges - 1], 0);
  n.list->WriteStruct();
  EXPECT_EQ(n.list->m_nRedraw, 4);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM valve WHERE NAMOBJ = 'З-9''н'"), 1);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM valve WHERE NAMOBJ = 'З-2''x'"), 1);
}

// A failure of one entry of the change list is not cleared by what the write-back writes after it:
// first a valve renamed to a name another connection gave a valve of the node meanwhile (refused),
// then an edge deleted with its valve and another edge's diameter changed (both written). Nothing
// is kept, the result says so and the changes stay pending.
TEST_F(PelkadWriteBack, AFailureHoldsThoughLaterChangesOfThePassAreWritten) {
  EditedNode n(3);
  ASSERT_TRUE(n.ok);
  Qu_seled& ws = *n.ws;
  Secdlg& list = *n.list;
  FillListTexts(ws, list);
  ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO valve (NUMNODE, NAMOBJ, VIDOBJ) VALUES (3, 'З-7п', 3)"));
  list.m_arChgNum.Add(0);
  list.m_arChgEdge.Add(ws.m_aNEDGE[0]);
  list.m_arChgOldName.Add(ws.m_aNAMOBJ[0]);
  list.m_arChgNewName.Add("З-7п");
  list.m_arChgState.Add(0);
  list.m_arChgKind.Add(1);
  list.DeleteEdge(2);
  ASSERT_EQ(list.m_arChgOldName.GetSize(), 2);
  ws.m_aDIAMEDGE[1] = 250;
  ws.m_aStatus[1] = 1;
  const std::string before = Rows();
  list.WriteStruct();
  EXPECT_EQ(list.m_nRedraw, 1);
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(list.m_arChgOldName.GetSize(), 2);
  EXPECT_EQ(ws.m_aStatus[1], 1);
}

// A chamber drawn by its edges (screen kind 6) whose edge was changed: before the edge is drawn again
// its old map object goes (a stray point and square with it); the objects of the other edges,
// drawn or not, stay as they were.
TEST_F(PelkadWriteBack, OnlyTheObjectsOfTheEdgesDrawnAgainAreReplaced) {
  EditedNode n(3);
  ASSERT_TRUE(n.ok);
  Qu_seled& ws = *n.ws;
  ASSERT_EQ(ws.m_nTypeScr, 6);
  ASSERT_GT(n.list->m_nEdges, 2);
  ws.m_aDIAMEDGE[0] = 250;
  ws.m_aStatus[0] = 1;
  const std::string drawn = std::to_string(ws.m_aNEDGE[0]);
  std::string others;
  for (int k = 1; k < n.list->m_nEdges; ++k) others += (k > 1 ? "," : "") + std::to_string(ws.m_aNEDGE[k]);
  ASSERT_TRUE(
      Db(demotest::Scr)
          .Execute("INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (4, " + drawn + ", 3, 1, 1)"));
  ASSERT_TRUE(
      Db(demotest::Scr).Execute("INSERT INTO scrsq (VIDOBJ, NUM, SQX, SQY) VALUES (4, " + drawn + ", 1, 1)"));
  const std::string before = Objects(others);
  ASSERT_FALSE(before.empty());
  n.list->WriteStruct();
  EXPECT_EQ(n.list->m_nRedraw, 4);
  EXPECT_EQ(Objects(others), before);
  EXPECT_EQ(Count(demotest::Scr, "SELECT count(*) FROM scr WHERE VIDOBJ = 4 AND NUM = " + drawn), 1);
  EXPECT_EQ(Count(demotest::Scr, "SELECT count(*) FROM scrxy WHERE VIDOBJ = 4 AND NUM = " + drawn), 2);
  EXPECT_EQ(
      Count(demotest::Scr, "SELECT count(*) FROM scrsq WHERE VIDOBJ = 4 AND NUM = " + drawn + " AND SQX = 1"),
      0);
}

// A second write of the same dialog after a split: the edges the split left as they were keep
// their map objects (the first write noted them); only the split edge and the new one are drawn again.
TEST_F(PelkadWriteBack, ASecondWriteAfterASplitKeepsTheObjectsOfTheEdgesLeftAsTheyWere) {
  ASSERT_TRUE(
      Db(demotest::Net).Execute("UPDATE valve SET CODEQUIP = NULL, CODTPEQUIP = 0 WHERE NUMNODE = 3"));
  EditedNode n(3);
  ASSERT_TRUE(n.ok);
  Qu_seled& ws = *n.ws;
  Secdlg& list = *n.list;
  FillListTexts(ws, list);
  ASSERT_EQ(ws.m_nTypeScr, 6);
  list.WriteStruct();
  ASSERT_GT(ws.m_aScrLevel[2], -1);
  list.SplitEdge(0, false);
  ASSERT_EQ(list.m_bEdgesChanged, 1);
  std::string others;
  for (int k = 2; k < list.m_nEdges; ++k) others += (k > 2 ? "," : "") + std::to_string(ws.m_aNEDGE[k]);
  const std::string before = Objects(others);
  ASSERT_FALSE(before.empty());
  list.WriteStruct();
  EXPECT_EQ(list.m_nRedraw, 4);
  EXPECT_EQ(Objects(others), before);
}

// An edge deleted in the list goes with its map object (rows, points, squares) whatever it carries:
// a pump, a regulator, or kind 132, which has no row of its own; read again, the node lacks it.
TEST_F(PelkadWriteBack, ADeletedEdgeGoesWithItsMapObjectWhateverItCarries) {
  // An edge of node 3 made one of kind 132: its valve and the valve's states removed.
  const std::string edge132 =
      std::to_string(Count(demotest::Net, "SELECT max(NEDGE) FROM edge WHERE NUMNODE = 3"));
  ASSERT_TRUE(
      Db(demotest::Net)
          .Execute("DELETE FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ IN (SELECT NAMOBJ FROM valve WHERE "
                   "NEDGE = " +
                   edge132 + ")"));
  ASSERT_TRUE(Db(demotest::Net).Execute("DELETE FROM valve WHERE NEDGE = " + edge132));
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE edge SET WHATEQ = 132 WHERE NEDGE = " + edge132));
  const struct {
    const char* what;
    long node;
    int kind;
  } cases[] = {
      {"a pump's edge", 79, 10},
      {"a regulator's edge", 44, 41},
      {"an edge of kind 132", 3, 132},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditedNode n(c.node);
    ASSERT_TRUE(n.ok);
    Qu_seled& ws = *n.ws;
    Secdlg& list = *n.list;
    FillListTexts(ws, list);
    list.m_bPumpTable = list.m_bRegulTable = 1;
    int row = -1;
    for (int k = 0; k < list.m_nEdges && row < 0; ++k)
      if (ws.m_aWHATEQ[k] == c.kind) row = k;
    ASSERT_GE(row, 0);
    const std::string nedge = std::to_string(ws.m_aNEDGE[row]);
    for (const char* t : {"scr", "scrxy", "scrsq"})
      ASSERT_TRUE(Db(demotest::Scr)
                      .Execute(std::string("DELETE FROM ") + t + " WHERE VIDOBJ = 4 AND NUM = " + nedge));
    for (const std::string& sql :
         {"INSERT INTO scr (VIDOBJ, NUM, DLEVEL, TYPE, XCENTER, YCENTER, NUMPOINT) VALUES (4, " + nedge +
              ", 1, 1, 5, 5, 2)",
          "INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (4, " + nedge + ", 1, 0, 0)",
          "INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (4, " + nedge + ", 2, 10, 10)",
          "INSERT INTO scrsq (VIDOBJ, NUM, SQX, SQY) VALUES (4, " + nedge + ", 1, 1)"})
      ASSERT_TRUE(Db(demotest::Scr).Execute(sql)) << sql;
    list.DeleteEdge(row);
    const int left = list.m_nEdges;
    list.WriteStruct();
    EXPECT_EQ(list.m_nRedraw, 4);
    EXPECT_EQ(list.m_arChgKind.GetSize(), 0);
    EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM edge WHERE NEDGE = " + nedge), 0);
    EXPECT_EQ(Objects(nedge), "");
    EditedNode again(c.node);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.list->m_nEdges, left);
  }
}

// A writer that could not read a state row again (its result 6) fails the write: the edge and the
// valve changed before it are not kept, and the change stays pending.
TEST_F(PelkadWriteBack, AStateRowNotReadAgainFailsTheWrite) {
  EditedNode n(3);
  ASSERT_TRUE(n.ok);
  Qu_seled& ws = *n.ws;
  const CString name = ws.m_aNAMOBJ[0];
  ASSERT_FALSE(name.IsEmpty());
  // The valve's state row written anew (last in the table, so that only a read of that row meets
  // it) and marked; a view in the table's place cannot give the marked row's date.
  ASSERT_TRUE(Db(demotest::Net)
                  .Execute("UPDATE stateqp SET NAMOBJ = 'ulm-moved' WHERE NUMNODE = 3 AND NAMOBJ = " +
                           Literal(name)));
  ASSERT_TRUE(
      Db(demotest::Net)
          .Execute("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, NEDGE, STATEC, STATEN, WHATPW) "
                   "SELECT VIDOBJ, NUMNODE, WHATEQ, " +
                   Literal(name) +
                   ", NEDGE, STATEC, STATEN, 99 FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ = 'ulm-moved'"));
  ASSERT_TRUE(Db(demotest::Net).Execute("DELETE FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ = 'ulm-moved'"));
  StatesThroughAView(false);
  ws.m_aDIAMEDGE[0] = 250;
  ws.m_aStatus[0] = 1;
  const std::string before = Rows();
  n.list->WriteStruct();
  EXPECT_EQ(n.list->m_nRedraw, 1);
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(ws.m_aStatus[0], 1);
  // The database's error was shown while the state was read.
  EXPECT_FALSE(m_boxes->Boxes().empty());
  m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
}

// A state table the write-back cannot edit (a view in its place that the recordset only reads, or
// the server cannot write through): the write fails without an exception leaving it, and nothing
// is kept.
TEST_F(PelkadWriteBack, AStateTableThatTakesNoEditFailsTheWriteWithoutAnException) {
  EditedNode n(3);
  ASSERT_TRUE(n.ok);
  Qu_seled& ws = *n.ws;
  ASSERT_FALSE(ws.m_aNAMOBJ[0].IsEmpty());
  StatesThroughAView(true);
  ws.m_aDIAMEDGE[0] = 250;
  ws.m_aStatus[0] = 1;
  const std::string before = Rows();
  EXPECT_NO_THROW(n.list->WriteStruct());
  EXPECT_EQ(n.list->m_nRedraw, 1);
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(ws.m_aStatus[0], 1);
  m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
}

// The graphics base refuses its commit after everything was written: neither base keeps anything,
// no exception leaves the write-back, the result says nothing was written and the changes stay
// pending with the working set as it was.
TEST_F(PelkadWriteBack, ACommitTheGraphicsBaseRefusesKeepsNeitherBase) {
  EditedNode n(3);
  ASSERT_TRUE(n.ok);
  Edit(n);
  const std::string before = Rows();
  const std::string loaded = Dump(*n.ws);
  RefuseCommitOfInnerObjects(town + "/graphics.mdb");
  EXPECT_NO_THROW(n.list->WriteStruct());
  EXPECT_EQ(n.list->m_nRedraw, 1);
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(Dump(*n.ws), loaded);
  EXPECT_EQ(n.list->m_arChgOldName.GetSize(), 2);
  EXPECT_EQ(n.list->m_bEdgesChanged, 1);
  int a = 0, b = 0;
  EXPECT_EQ(n.list->FindInnerObject(m_renamed, 1, &a, &b), 0);
}

// Pumps and regulators whose table the write does not hold open (the kinds allowed inside a node
// name neither, or the write could not open the table) are not handed to their writers: a
// changed pump or regulator edge, or a deleted pump edge, counts as a failure, so the valve edge
// changed with it is not kept either and the changes stay pending.
TEST_F(PelkadWriteBack, EquipmentWhoseTableIsNotOpenFailsTheWriteWithoutWritingIt) {
  auto rows = [&](long node) {
    const std::string where = " WHERE NUMNODE = " + std::to_string(node) + " ORDER BY 1, 2";
    std::string out;
    for (const char* sql :
         {"SELECT NEDGE, CODDISP1, NNODE1, CODDISP2, NNODE2, CLng(DIAMEDGE), WHATEQ FROM edge",
          "SELECT NAMOBJ, NEDGE FROM pump", "SELECT NAMOBJ, NEDGE FROM regulat",
          "SELECT NAMOBJ, NEDGE, STATEC FROM stateqp"})
      for (auto& r : Query(demotest::Net, sql + where)) {
        for (auto& v : r) out += v + "|";
        out += "\n";
      }
    return out;
  };
  const struct {
    const char* what;
    long node;
    int kind;
    bool deleted;
  } cases[] = {
      {"a pump's edge changed", 79, 10, false},
      {"a pump's edge deleted", 79, 10, true},
      {"a regulator's edge changed", 44, 41, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditedNode n(c.node);
    ASSERT_TRUE(n.ok);
    Qu_seled& ws = *n.ws;
    Secdlg& list = *n.list;
    FillListTexts(ws, list);
    ASSERT_EQ(c.kind == 10 ? list.m_bPumpTable : list.m_bRegulTable, 0);
    auto rowOf = [&](int kind) {
      for (int k = 0; k < list.m_nEdges; ++k)
        if (ws.m_aWHATEQ[k] == kind) return k;
      return -1;
    };
    const int equipment = rowOf(c.kind);
    ASSERT_GE(equipment, 0);
    if (c.deleted) {
      list.DeleteEdge(equipment);
      ASSERT_EQ(list.m_arChgKind.GetSize(), 1);
      ASSERT_EQ(list.m_arChgKind[0], c.kind);
    } else {
      ws.m_aDIAMEDGE[equipment] = 300;
      ws.m_aStatus[equipment] = 1;
    }
    const int valve = rowOf(1);
    ASSERT_GE(valve, 0);
    ws.m_aDIAMEDGE[valve] = 300;
    ws.m_aStatus[valve] = 1;
    const std::string before = rows(c.node);
    list.WriteStruct();
    EXPECT_EQ(list.m_nRedraw, 1);
    EXPECT_EQ(rows(c.node), before);
    EXPECT_EQ(list.m_arChgKind.GetSize(), c.deleted ? 1 : 0);
    EXPECT_EQ(ws.m_aStatus[valve], 1);
  }
}

}  // namespace

namespace {

// The commands that change the structure in memory, undone and then written: a split moves the
// valve to the second half when asked, a deletion frees the edge's exit and notes the stored edge,
// a new inner point grows the count; undo gives back the rows but keeps the counts.
TEST_F(PelkadWriteBack, SplitDeleteAndUndoChangeTheRowsThenTheWriteStoresThem) {
  // The node's valves as no scheme draws them (a drawn valve carries its symbol's codes).
  ASSERT_TRUE(
      Db(demotest::Net).Execute("UPDATE valve SET CODEQUIP = NULL, CODTPEQUIP = 0 WHERE NUMNODE = 3"));
  EditedNode n(3);
  ASSERT_TRUE(n.ok);
  Qu_seled& ws = *n.ws;
  Secdlg& list = *n.list;
  FillListTexts(ws, list);
  const std::string loaded = Dump(ws);
  const int edges = list.m_nEdges, inner1 = ws.m_nMaxInner1, inner2 = ws.m_nMaxInner2;
  const long split = ws.m_aNEDGE[0];
  const int oldEnd = ws.m_aNNODE2[0], oldKind = ws.m_aCODDISP2[0];
  const CString valve = ws.m_aNAMOBJ[0];

  list.SplitEdge(0, false);
  ASSERT_EQ(list.m_nEdges, edges + 1);
  const int point = ws.m_bPairedLines ? 2 * ws.m_nMaxInner1 - 1 : ws.m_nMaxInner1;
  EXPECT_EQ(ws.m_nMaxInner1, inner1 + 1);
  EXPECT_EQ(ws.m_aNNODE2[0], point);
  EXPECT_EQ(ws.m_aCODDISP2[0], 2);
  EXPECT_EQ(ws.m_aStatus[0], 1);
  EXPECT_EQ(ws.m_aNAMOBJ[0], "");
  EXPECT_EQ(ws.m_aNEDGE[1], 0);
  EXPECT_EQ(ws.m_aStatus[1], 5);
  EXPECT_EQ(ws.m_aNNODE1[1], point);
  EXPECT_EQ(ws.m_aNNODE2[1], oldEnd);
  EXPECT_EQ(ws.m_aCODDISP2[1], oldKind);
  EXPECT_EQ(ws.m_aNAMOBJ[1], valve);
  EXPECT_EQ(g_arEnd1Text.GetSize(), list.m_nEdges);
  list.Undo();
  EXPECT_EQ(Dump(ws), loaded);
  EXPECT_EQ(ws.m_nMaxInner1, inner1 + 1);

  // A deletion frees the exit of the edge and notes the stored edge; undone, nothing is pending.
  const int freeBefore = int(ws.m_aExitName.GetSize());
  const long gone = ws.m_aNEDGE[2];
  const CString goneName = ws.m_aNAMOBJ[2];
  const int exits = (ws.m_aCODDISP1[2] == 1) + (ws.m_aCODDISP2[2] == 1);
  list.DeleteEdge(2);
  EXPECT_EQ(list.m_nEdges, edges - 1);
  EXPECT_EQ(int(ws.m_aExitName.GetSize()), freeBefore + exits);
  ASSERT_EQ(list.m_arChgNum.GetSize(), 1);
  EXPECT_EQ(list.m_arChgNum[0], gone);
  EXPECT_EQ(list.m_arChgOldName[0], goneName);
  EXPECT_EQ(list.m_arChgState[0], 4);
  list.Undo();
  EXPECT_EQ(Dump(ws), loaded);
  EXPECT_EQ(list.m_arChgNum.GetSize(), 0);
  EXPECT_EQ(int(ws.m_aExitName.GetSize()), freeBefore);

  // Inner points: none for a cancelled side, one more on the side chosen.
  list.AddPoint(-1);
  EXPECT_EQ(ws.m_nMaxInner1, inner1 + 1);
  list.AddPoint(ws.m_bPairedLines ? 1 : 0);
  EXPECT_EQ(ws.m_bPairedLines ? ws.m_nMaxInner2 : ws.m_nMaxInner1,
            ws.m_bPairedLines ? inner2 + 1 : inner1 + 2);

  // Split again and written: the split edge ends at the new point, the new edge carries the valve.
  list.SplitEdge(0, false);
  const int second = ws.m_bPairedLines ? 2 * ws.m_nMaxInner1 - 1 : ws.m_nMaxInner1;
  list.WriteStruct();
  EXPECT_EQ(list.m_nRedraw, 4);
  const long added = ws.m_aNEDGE[1];
  EXPECT_GT(added, 0);
  EXPECT_EQ(Query(demotest::Net, "SELECT CODDISP2, NNODE2 FROM edge WHERE NEDGE = " + std::to_string(split)),
            (demo::Rows{{"2", std::to_string(second)}}));
  EXPECT_EQ(Query(demotest::Net,
                  "SELECT CODDISP1, NNODE1, NNODE2 FROM edge WHERE NEDGE = " + std::to_string(added)),
            (demo::Rows{{"2", std::to_string(second), std::to_string(oldEnd)}}));
  EXPECT_EQ(Query(demotest::Net,
                  "SELECT NEDGE FROM valve WHERE NUMNODE = 3 AND NAMOBJ = '" + std::string(valve) + "'"),
            (demo::Rows{{std::to_string(added)}}));
  EditedNode again(3);
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(again.list->m_nEdges, edges + 1);
}

// The rows a split writes their texts for again show the state of their own equipment kind, as
// the list showed them: the state table holds every kind's states, so a state code is no place in it.
TEST_F(PelkadWriteBack, ARowsStateAfterASplitIsThatOfItsOwnKind) {
  // Node 3's valves open by all their turns (state 1 of the valves' kind, "open").
  ASSERT_TRUE(Db(demotest::Net)
                  .Execute("UPDATE valve SET CODEQUIP = NULL, CODTPEQUIP = 0, FROLLV = 1, PERCOPN = 1, "
                           "NUMROLLV = 1 WHERE NUMNODE = 3"));
  EditedNode n(3);
  ASSERT_TRUE(n.ok);
  Qu_seled& ws = *n.ws;
  Secdlg& list = *n.list;
  FillListTexts(ws, list);
  ASSERT_FALSE(ws.m_aNAMOBJ[0].IsEmpty());
  CString open;
  for (INT_PTR k = 0; k < list.m_arStateCodes.GetSize() && open.IsEmpty(); ++k)
    if (list.m_arStateCodes[k] == 1 && list.m_arStateKinds[k] == ws.m_aWHATEQ[0]) open = list.m_arStateNames[k];
  ASSERT_FALSE(open.IsEmpty());
  ASSERT_NE(list.m_arStateNames[1], open);  // the second state of the table is another one
  ASSERT_EQ(g_arStateText[0], open);
  std::vector<CString> before(g_arStateText.GetData(), g_arStateText.GetData() + g_arStateText.GetSize());

  list.SplitEdge(0, false);  // the valve goes to the second half
  ASSERT_EQ(g_arStateText.GetSize(), list.m_nEdges);
  EXPECT_EQ(g_arStateText[0], "");
  EXPECT_EQ(g_arStateText[1], open);
  for (int r = 2; r < list.m_nEdges; ++r) EXPECT_EQ(g_arStateText[r], before[r - 1]) << "row " << r;
}

// A pump table that one write could not open is opened again by the next write of the same
// dialog: once it is back the pump's changed edge is written (the first write kept it pending).
TEST_F(PelkadWriteBack, APumpTableNotOpenedOnceIsOpenedAgainByTheNextWrite) {
  const long node = 79;
  EditedNode n(node);
  ASSERT_TRUE(n.ok);
  Qu_seled& ws = *n.ws;
  Secdlg& list = *n.list;
  list.m_bPumpTable = 1;
  {
    Tb_pump pumps(GetCurDB(4), "PUMP", 4);
    ASSERT_EQ(list.LoadPumpList(&pumps), 0);
    list.MarkEquipmentKinds(10);
  }
  FillListTexts(ws, list);
  int pump = -1;
  for (int k = 0; k < list.m_nEdges && pump < 0; ++k)
    if (ws.m_aWHATEQ[k] == 10) pump = k;
  ASSERT_GE(pump, 0);
  const std::string edge = std::to_string(ws.m_aNEDGE[pump]);
  const std::string diameter = "SELECT CLng(DIAMEDGE) FROM edge WHERE NEDGE = " + edge;
  const std::string before = Query(demotest::Net, diameter)[0][0];
  ASSERT_NE(before, "300");
  ws.m_aDIAMEDGE[pump] = 300;
  ws.m_aStatus[pump] = 1;
  // The pump table away for the first write (kept aside), back for the second.
  for (const char* sql : {"SELECT * INTO pump_away FROM pump", "DROP TABLE pump"})
    ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql << Db(demotest::Net).Error();
  list.WriteStruct();
  EXPECT_EQ(list.m_nRedraw, 1);
  EXPECT_EQ(Query(demotest::Net, diameter)[0][0], before);
  m_boxes->Clear();
  ASSERT_TRUE(Db(demotest::Net).Execute("SELECT * INTO pump FROM pump_away")) << Db(demotest::Net).Error();
  EXPECT_EQ(list.m_bPumpTable, 1);
  list.WriteStruct();
  EXPECT_EQ(list.m_nRedraw, 4);
  EXPECT_EQ(Query(demotest::Net, diameter)[0][0], "300");
}

// A pump renamed in the list is the node's own (kind 3): another kind's pump of the same name under
// the node's number keeps its name and its state.
TEST_F(PelkadWriteBack, ARenamedPumpIsTheNodesOwnNotAnotherKindsOfTheSameName) {
  const long node = 79;
  auto& net = Db(demotest::Net);
  ASSERT_TRUE(net.Execute("INSERT INTO pump (NUMNODE, NUMPUMP, NGROUP, NAMOBJ, vidobj, VALCONTR) VALUES "
                          "(79, 99, 1, 'Н-1', 4, 7)"));
  ASSERT_TRUE(net.Execute("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, IDMEAS) VALUES "
                          "(4, 79, 10, 'Н-1', 30001)"));
  EditedNode n(node);
  ASSERT_TRUE(n.ok);
  Secdlg& list = *n.list;
  list.m_bPumpTable = 1;
  {
    Tb_pump pumps(GetCurDB(4), "PUMP", 4);
    ASSERT_EQ(list.LoadPumpList(&pumps), 0);
  }
  std::string names;
  for (INT_PTR i = 0; i < list.m_arPumpNames.GetSize(); ++i) names += std::string(list.m_arPumpNames[i]) + " ";
  ASSERT_EQ(names, "Н-1 Н-2 Н-3 ");
  list.m_arChgNum.Add(0);
  list.m_arChgEdge.Add(0);
  list.m_arChgOldName.Add("Н-1");
  list.m_arChgNewName.Add("Н-9");
  list.m_arChgState.Add(0);
  list.m_arChgKind.Add(10);
  list.WriteStruct();
  EXPECT_EQ(list.m_arChgKind.GetSize(), 0);
  EXPECT_EQ(Query(demotest::Net, "SELECT vidobj, NAMOBJ FROM pump WHERE NUMNODE = 79 AND NAMOBJ IN ('Н-1', "
                                 "'Н-9') ORDER BY vidobj"),
            (demo::Rows{{"3", "Н-9"}, {"4", "Н-1"}}));
  EXPECT_EQ(Query(demotest::Net, "SELECT VIDOBJ, NAMOBJ FROM stateqp WHERE NUMNODE = 79 AND WHATEQ = 10 AND "
                                 "NAMOBJ IN ('Н-1', 'Н-9') ORDER BY VIDOBJ"),
            (demo::Rows{{"3", "Н-9"}, {"4", "Н-1"}}));
}

void PelkadWriteBack::DeleteEquipmentEdge(const DeletedEquipmentEdge& c) {
  SCOPED_TRACE(c.what);
  auto& net = Db(demotest::Net);
  const std::string table = c.table, node = std::to_string(c.node), kind = std::to_string(c.kind);
  const std::string edge = std::to_string(
      Count(demotest::Net, "SELECT min(e.NEDGE) FROM edge e, " + table + " q WHERE e.NEDGE = q.NEDGE AND "
                           "e.NUMNODE = " + node + " AND e.WHATEQ = " + kind));
  ASSERT_NE(edge, "0");
  ASSERT_TRUE(net.Execute("UPDATE " + table + " SET CODEQUIP = " + (c.coded ? "1" : "Null") +
                          " WHERE NEDGE = " + edge));
  // The demo's regulator has no state of its own: the edge list lists equipment with a state.
  const std::string stateOf = " FROM stateqp WHERE VIDOBJ = 3 AND NUMNODE = " + node + " AND WHATEQ = " + kind;
  if (c.kind == 41 && Count(demotest::Net, "SELECT count(*)" + stateOf + " AND NEDGE = " + edge) == 0)
    ASSERT_TRUE(net.Execute("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, NEDGE, IDMEAS) SELECT 3, " +
                            node + ", 41, NAMOBJ, NEDGE, 30001 FROM regulat WHERE NEDGE = " + edge));
  EditedNode n(c.node);
  ASSERT_TRUE(n.ok);
  Qu_seled& ws = *n.ws;
  Secdlg& list = *n.list;
  list.m_bPumpTable = list.m_bRegulTable = 1;
  Tb_pump pumps(GetCurDB(4), "PUMP", 4);
  Tb_regul regulators(GetCurDB(4), "REGULAT", 4);
  ASSERT_EQ(list.LoadPumpList(&pumps), 0);
  ASSERT_EQ(list.LoadRegulatorList(&regulators), 0);
  list.MarkEquipmentKinds(10);
  list.MarkEquipmentKinds(41);
  FillListTexts(ws, list);
  int row = -1;
  for (int k = 0; k < list.m_nEdges && row < 0; ++k)
    if (std::to_string(ws.m_aNEDGE[k]) == edge) row = k;
  ASSERT_GE(row, 0);
  ASSERT_EQ(ws.m_aEqFlags[row] != 0, c.coded);
  CString name = ws.m_aNAMOBJ[row];
  name.Trim();
  const std::string named = " AND NAMOBJ = " + Literal(name);
  const long pumpsBefore = Count(demotest::Net, "SELECT count(*) FROM pump");
  list.DeleteEdge(row);
  list.WriteStruct();
  EXPECT_EQ(list.m_nRedraw, 4);
  EXPECT_EQ(list.m_arChgKind.GetSize(), 0);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM edge WHERE NEDGE = " + edge), 0);
  for (const char* t : {"valve", "pump", "regulat", "stateqp"})
    EXPECT_EQ(Count(demotest::Net, std::string("SELECT count(*) FROM ") + t + " WHERE NEDGE = " + edge), 0) << t;
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM " + table + " WHERE NUMNODE = " + node + named), c.stays);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*)" + stateOf + named), c.stays);
  if (c.kind == 10) EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM pump"), pumpsBefore - 1 + c.stays);
}

// A stored edge deleted with coded equipment on it (a valve, a pump, a regulator with a code): the
// edge goes; a valve or a pump stays in the node with its state, neither carrying the edge's number
// (the edge's cascade took the valve, a pump kept the number of nothing); a regulator, keyed by its
// edge, goes with it and its state.
TEST_F(PelkadWriteBack, CodedEquipmentOfADeletedEdgeStaysWithoutTheEdge) {
  for (const DeletedEquipmentEdge& c : {DeletedEquipmentEdge{"a valve", 3, 1, "valve", true, 1},
                                        DeletedEquipmentEdge{"a pump", 79, 10, "pump", true, 1},
                                        DeletedEquipmentEdge{"a regulator", 44, 41, "regulat", true, 0}})
    DeleteEquipmentEdge(c);
}

// A pump without a code goes with its deleted edge; the other pumps of its group on the edge stay,
// no longer carrying the edge's number.
TEST_F(PelkadWriteBack, APumpGoesWithItsDeletedEdgeAndTheOtherPumpsOfTheEdgeStayWithoutIt) {
  DeleteEquipmentEdge({"a pump without a code", 79, 10, "pump", false, 0});
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM pump WHERE NUMNODE = 79 AND NEDGE IS NULL AND NAMOBJ IN "
                                 "('Н-1', 'Н-2', 'Н-3')"),
            2);
}

}  // namespace
