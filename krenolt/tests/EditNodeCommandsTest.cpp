// The node commands of the map view on a copy of the demo town: a node merged into another picked
// on the map (the pick, the apply item's state, the branch, outer-node and node rows written, the
// map), and the two-object picks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/AddBranch.h"
#include "krenolt/BranchPage.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditSheets.h"
#include "krenolt/LineTool.h"
#include "krenolt/NodePage.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/NodeTool.h"
#include "krenolt/ScrTool.h"
#include "krenolt/ViewMenus.h"
#include "krenolt/WorkArea.h"
#include "semvolt/CurBases.h"
#include "semvolt/ScrQuery.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "tolvar/StringRc.h"

using namespace demotest;

namespace {

std::function<void(CWnd*)> g_act;
void RunAct(CWnd* w) {
  if (g_act) g_act(w);
}

class EditNodeCommandsTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    if (HasFatalFailure()) return;
    m_view = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(m_view, nullptr);
    m_doc = m_view->GetDocument();
    g_pfnEditDialogRuns = RunAct;
  }
  void TearDown() override {
    g_pfnEditDialogRuns = nullptr;
    g_act = nullptr;
    MapWindowTest::TearDown();
  }
  // An object taken off the map as the map's own deletion does (screen row deleted).
  void TakeOffMap(int kind, int num) {
    POSITION pos = nullptr;
    CScrObj* o = m_doc->FindScrObj(GetCurBaseNum(), kind, num, &pos);
    ASSERT_NE(o, nullptr);
    m_view->m_listSel.RemoveAll();
    m_doc->RemoveScrObjAt(pos, m_view);
    m_doc->LogChange(o, true, 4, true);
    m_doc->FlushGraphChanges();
  }
  std::string Scr(int kind, int num) {
    return Sql(File("graphics.mdb"), "SELECT count(*) FROM scr WHERE VIDOBJ=" + std::to_string(kind) +
                                         " AND NUM=" + std::to_string(num))[0][0];
  }
  // A branch of the network between two nodes, with one end at each, that the map does not show.
  void AddNetBranch(int branch, int n1, int n2) {
    const std::string b = std::to_string(branch);
    Sql(File("network.mdb"), "INSERT INTO branch (NBRANCH, NUMNODE, ANUMNODE, NPARAL, LOGM) VALUES (" + b + "," +
                                 std::to_string(n1) + "," + std::to_string(n2) + ",1,0)");
    Sql(File("network.mdb"), "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT) VALUES (" + std::to_string(n1) + "," + b +
                                 "," + std::to_string(40 + branch % 100) + "), (" + std::to_string(n2) + "," + b + "," + std::to_string(40 + branch % 100) + ")");
  }
  CScrObj* Node(int num) { return m_doc->FindScrObj(GetCurBaseNum(), VID_NODE, num); }
  void Select(CScrObj* o) {
    m_view->m_listSel.RemoveAll();
    if (o) m_view->m_listSel.AddTail(o);
  }
  bool Enabled(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(m_view, TRUE);
    return ui.m_bEnabled != FALSE;
  }
  std::string Net(const std::string& q) {
    auto rows = Sql(File("network.mdb"), q);
    return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
  }
  // New branches are drawn with the type and level of a branch on the map, without the branch sheet.
  void RememberBranchTypeOf(int branch) {
    CScrObj* pipe = m_doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, branch);
    ASSERT_NE(pipe, nullptr);
    m_view->m_rememberedBranchType = pipe->m_TYPE;
    m_view->m_rememberedBranchLevel = pipe->m_DLEVEL;
  }
  void SetIndNode(int node, int indnode) {
    Sql(File("network.mdb"),
        "UPDATE node SET INDNODE=" + std::to_string(indnode) + " WHERE NUMNODE=" + std::to_string(node));
  }
  // The rows of the network a connection or a split adds.
  std::string NetShape() {
    return Net("SELECT (SELECT count(*) FROM branch) || '/' || (SELECT count(*) FROM nodext) || '/' || "
               "(SELECT count(*) FROM node)");
  }
  CKrenoltView* m_view = nullptr;
  CKrenoltDoc* m_doc = nullptr;
};

// Consumer 151 hangs on node 3 by branch 200; consumer 152 on node 3 by branch 201.
TEST_F(EditNodeCommandsTest, TheMergeIsOfferedOnlyForANodeThatCanTakeTheBranches) {
  ASSERT_NE(Node(151), nullptr);
  ASSERT_NE(Node(152), nullptr);
  ASSERT_NE(Node(3), nullptr);
  Select(Node(151));
  m_view->SendMessage(WM_COMMAND, 33435);
  EXPECT_EQ(m_view->m_bPickMergeNode, 1);
  EXPECT_EQ(m_view->m_pickMergeFirst, 151);
  struct Case {
    int picked, indnode;
    bool enabled;
    const char* why;
  } cases[] = {
      {151, 3, false, "the node picked first"},
      {3, 6, false, "a branch joins the two nodes"},
      {152, 1, false, "the picked node has no room for another branch"},
      {152, 2, true, "room for both branches"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Sql(File("network.mdb"), "UPDATE node SET INDNODE=" + std::to_string(c.indnode) +
                                 " WHERE NUMNODE=" + std::to_string(c.picked));
    Select(Node(c.picked));
    EXPECT_EQ(Enabled(33436), c.enabled);
    EXPECT_EQ(m_view->m_pickMergeSecond, c.picked);
  }
  // Cancel ends the pick; the apply item is then off.
  m_view->SendMessage(WM_COMMAND, 33437);
  EXPECT_EQ(m_view->m_bPickMergeNode, 0);
  EXPECT_FALSE(Enabled(33436));
}

TEST_F(EditNodeCommandsTest, MergingMovesTheBranchesAndOuterNodesAndDeletesTheNode) {
  Sql(File("network.mdb"), "UPDATE node SET INDNODE=2 WHERE NUMNODE=152");
  CScrObj* line = m_doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, 200);
  ASSERT_NE(line, nullptr);
  const CPoint target = Node(152)->GetRefPoint();
  Select(Node(151));
  m_view->SendMessage(WM_COMMAND, 33435);
  Select(Node(152));
  ASSERT_TRUE(Enabled(33436));
  m_view->SendMessage(WM_COMMAND, 33436);
  EXPECT_EQ(m_view->m_bPickMergeNode, 0);
  // Branch 200 (3 -> 151) ends at 152 beside branch 201 as its parallel.
  EXPECT_EQ(Net("SELECT NUMNODE || ',' || ANUMNODE || ',' || NPARAL FROM branch WHERE NBRANCH=200"), "3,152,2");
  // The outer nodes of 152 keep supply and return on odd and even numbers.
  EXPECT_EQ(Net("SELECT group_concat(NBRANCH || ':' || NODEXT) FROM (SELECT * FROM nodext WHERE NUMNODE=152 "
                "ORDER BY NODEXT) AS e"),
            "201:1,201:2,200:3,200:4");
  EXPECT_EQ(Net("SELECT count(*) FROM nodext WHERE NUMNODE=151"), "0");
  EXPECT_EQ(Net("SELECT count(*) FROM node WHERE NUMNODE=151"), "0");
  // The map: node 151 gone, the branch's last point at node 152.
  EXPECT_EQ(Node(151), nullptr);
  line = m_doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, 200);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->m_XY[line->GetPointCount() - 1], target);
  EXPECT_EQ(Sql(File("graphics.mdb"), "SELECT count(*) FROM scr WHERE VIDOBJ=3 AND NUM=151")[0][0], "0");
}

// Two branches of the merged node to one far node stay two parallels there: each takes its own
// parallel number after those the picked node already has to that far node.
TEST_F(EditNodeCommandsTest, ParallelBranchesOfTheMergedNodeKeepNumbersOfTheirOwn) {
  SetIndNode(152, 3);
  AddNetBranch(9001, 3, 151);
  Sql(File("network.mdb"), "UPDATE branch SET NPARAL=2 WHERE NBRANCH=9001");
  Select(Node(151));
  m_view->SendMessage(WM_COMMAND, 33435);
  Select(Node(152));
  ASSERT_TRUE(Enabled(33436));
  m_view->SendMessage(WM_COMMAND, 33436);
  EXPECT_EQ(Net("SELECT group_concat(NBRANCH || ':' || NPARAL) FROM (SELECT * FROM branch WHERE (NUMNODE=3 AND "
                "ANUMNODE=152) OR (NUMNODE=152 AND ANUMNODE=3) ORDER BY NBRANCH) AS b"),
            "200:2,201:1,9001:3");
}

// Outside a heat network the picked node's ends and then the merged node's are numbered 1, 2, 3 ...,
// each keeping its line (in a network of several lines the line joins an end to its branch's far
// end), where a heat network keeps supply ends odd and return ends even.
TEST_F(EditNodeCommandsTest, OutsideAHeatNetworkTheMergedEndsAreNumberedOnWithTheirLines) {
  MapEnv().system = 5;
  Sql(File("network.mdb"), "UPDATE node SET INDNODE=2 WHERE NUMNODE=152");
  // Node 152 keeps only its end 2 (line 2); node 151's ends 1 and 2 are lines 1 and 2.
  Sql(File("network.mdb"), "DELETE FROM nodext WHERE NUMNODE=152 AND NODEXT=1");
  Sql(File("network.mdb"), "UPDATE nodext SET NLINE=NODEXT WHERE NUMNODE=151 OR NUMNODE=152");
  Select(Node(151));
  m_view->SendMessage(WM_COMMAND, 33435);
  Select(Node(152));
  ASSERT_TRUE(Enabled(33436));
  m_view->SendMessage(WM_COMMAND, 33436);
  // In a heat network the same ends would be 200:1:1, 201:2:2, 200:4:2.
  EXPECT_EQ(Net("SELECT group_concat(NBRANCH || ':' || NODEXT || ':' || NLINE) FROM (SELECT * FROM nodext "
                "WHERE NUMNODE=152 ORDER BY NODEXT) AS e"),
            "201:1:2,200:2:1,200:3:2");
}

// A failed update of an outer node leaves the network and the map as they were.
TEST_F(EditNodeCommandsTest, AFailedMergeWritesNothing) {
  Sql(File("network.mdb"), "UPDATE node SET INDNODE=2 WHERE NUMNODE=152");
  RefuseWrites(File("network.mdb"), "nodext", "UPDATE", "OLD.NUMNODE=151");
  Select(Node(151));
  m_view->SendMessage(WM_COMMAND, 33435);
  Select(Node(152));
  ASSERT_TRUE(Enabled(33436));
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  EXPECT_EQ(m_view->MergeNodeIntoPicked(), -1);
  EXPECT_EQ(Net("SELECT NUMNODE || ',' || ANUMNODE || ',' || NPARAL FROM branch WHERE NBRANCH=200"), "3,151,1");
  EXPECT_EQ(Net("SELECT count(*) FROM nodext WHERE NUMNODE=151"), "2");
  EXPECT_EQ(Net("SELECT count(*) FROM node WHERE NUMNODE=151"), "1");
  EXPECT_NE(Node(151), nullptr);
}

// A chamber merged into another takes its inner edges with it: none stays in the network under the
// deleted node's number, nor as a screen row or an object of the map.
TEST_F(EditNodeCommandsTest, AChamberMergedIntoAnotherLeavesNoInnerEdgesBehind) {
  auto chambers = Sql(File("network.mdb"),
                      "SELECT e.NUMNODE FROM edge e JOIN node n ON n.NUMNODE = e.NUMNODE WHERE n.TYPENODE = 3 "
                      "GROUP BY e.NUMNODE ORDER BY e.NUMNODE LIMIT 2");
  ASSERT_EQ(chambers.size(), 2u);
  const int a = std::stoi(chambers[0][0]), b = std::stoi(chambers[1][0]);
  ASSERT_NE(Node(a), nullptr);
  ASSERT_NE(Node(b), nullptr);
  const auto edges = Sql(File("network.mdb"), "SELECT NEDGE FROM edge WHERE NUMNODE = " + std::to_string(a));
  ASSERT_FALSE(edges.empty());
  m_view->m_pickMergeFirst = a;
  m_view->m_pickMergeSecond = b;
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  ASSERT_EQ(m_view->MergeNodeIntoPicked(), 1);
  EXPECT_EQ(Net("SELECT count(*) FROM node WHERE NUMNODE=" + std::to_string(a)), "0");
  EXPECT_EQ(Net("SELECT count(*) FROM edge WHERE NUMNODE=" + std::to_string(a)), "0");
  for (const auto& e : edges) {
    SCOPED_TRACE(e[0]);
    EXPECT_EQ(Scr(VID_EDGE, std::stoi(e[0])), "0");
    EXPECT_EQ(m_doc->FindScrObj(GetCurBaseNum(), VID_EDGE, std::stoi(e[0])), nullptr);
  }
}

TEST_F(EditNodeCommandsTest, TheNodePairApplyNeedsAnotherObjectThanTheFirst) {
  Select(Node(151));
  m_view->SendMessage(WM_COMMAND, 33374);
  EXPECT_EQ(m_view->m_bPickNodePair, 1);
  EXPECT_EQ(m_view->m_pickKind, 1);
  EXPECT_FALSE(Enabled(33370));
  // A branch's number is no node's.
  Select(m_doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, 3));
  EXPECT_FALSE(Enabled(33370));
  Select(Node(3));
  EXPECT_TRUE(Enabled(33370));
  EXPECT_EQ(m_view->m_pickPairSecond, 3);
  m_view->SendMessage(WM_COMMAND, 33367);
  EXPECT_EQ(m_view->m_bPickNodePair, 0);
  EXPECT_EQ(m_view->m_pickKind, 0);
}

TEST_F(EditNodeCommandsTest, ConnectingIsOffForANodeWithAllItsBranches) {
  struct Case {
    int node, indnode;
    bool enabled;
  } cases[] = {{151, 1, false}, {151, 2, true}};
  for (const Case& c : cases) {
    Sql(File("network.mdb"), "UPDATE node SET INDNODE=" + std::to_string(c.indnode) + " WHERE NUMNODE=151");
    Select(Node(c.node));
    EXPECT_EQ(Enabled(33002), c.enabled) << c.indnode;
    EXPECT_EQ(Enabled(33374), c.enabled) << c.indnode;
  }
}

TEST_F(EditNodeCommandsTest, ANewNodeIsOfferedOnlyWhileNoToolOperationRuns) {
  for (const bool busy : {true, false}) {
    m_view->m_bToolBusy = busy;
    EXPECT_EQ(Enabled(32990), !busy);
    EXPECT_EQ(Enabled(33462), !busy);
  }
}

// Both commands that take a node's name label off the map delete its screen row and keep the
// deletion in the change list, so that the undo brings the label back.
TEST_F(EditNodeCommandsTest, ANameLabelTakenOffTheMapComesBackByTheUndo) {
  // Each command on a labelled node of its own.
  std::vector<CScrObj*> labelled;
  SCR label;
  for (POSITION pos = m_doc->m_ObjList.GetHeadPosition(); pos && labelled.size() < 2;) {
    CScrObj* o = m_doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE && GetNameByParent(o->m_VIDOBJ, o->m_NUM, o->m_DLEVEL, label)) labelled.push_back(o);
  }
  ASSERT_EQ(labelled.size(), 2u);
  const UINT commands[] = {33270, 33276};
  for (int i = 0; i < 2; ++i) {
    const UINT command = commands[i];
    CScrObj* node = labelled[size_t(i)];
    ASSERT_TRUE(GetNameByParent(node->m_VIDOBJ, node->m_NUM, node->m_DLEVEL, label));
    ASSERT_EQ(Scr(VID_NODENAME, int(label.NUM)), "1");
    Select(node);
    EXPECT_TRUE(Enabled(command));
    m_view->SendMessage(WM_COMMAND, command);
    EXPECT_EQ(Scr(VID_NODENAME, int(label.NUM)), "0") << command;
    // Without its label nothing is left to take off.
    EXPECT_FALSE(Enabled(command));
    m_doc->UndoLastChange();
    EXPECT_EQ(Scr(VID_NODENAME, int(label.NUM)), "1") << command;
  }
}

// A new name from the work area is offered for a line without a name only: a named line would get
// a second label.
TEST_F(EditNodeCommandsTest, ANewLineNameIsOfferedOnlyForALineWithoutOne) {
  CScrObj *named = nullptr, *unnamed = nullptr;
  for (POSITION pos = m_doc->m_ObjList.GetHeadPosition(); pos && !(named && unnamed);) {
    CScrObj* o = m_doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_LINE || o->m_NUM <= 0) continue;
    (GetNameNumByParent(VID_LINE, o->m_NUM, o->m_DLEVEL) >= 0 ? named : unnamed) = o;
  }
  ASSERT_TRUE(named && unnamed);
  Select(unnamed);
  EXPECT_TRUE(Enabled(32963));
  EXPECT_FALSE(Enabled(33276));
  Select(named);
  EXPECT_FALSE(Enabled(32963));
  EXPECT_TRUE(Enabled(33276));
}

// The text sheet as a new label asks for it: what it was given and the view's edit mode then.
struct TextAsked {
  int kind = -1, mode = -1, editMode = -1;
  long nameNum = -1;
  CString text;
} g_asked;
int StandInTextSheet(CKrenoltView* view, int kind, int mode, int, long nameNum, CString text, CStringList*) {
  g_asked = {kind, mode, view->m_editMode, nameNum, text};
  return 0;
}

TEST_F(EditNodeCommandsTest, ANewNameLabelIsOfferedForANodeWithoutOneAndTakesTheNodesLabelText) {
  CScrObj* node = Node(1);
  ASSERT_NE(node, nullptr);
  Select(node);
  EXPECT_FALSE(Enabled(33007));
  ASSERT_TRUE(DeleteNameLabel(m_view, true));
  Select(node);
  EXPECT_TRUE(Enabled(33007));
  const auto saved = EditSheets().text;
  EditSheets().text = &StandInTextSheet;
  m_view->m_editMode = 2;
  m_view->SendMessage(WM_COMMAND, 33007);
  EditSheets().text = saved;
  EXPECT_EQ(g_asked.kind, VID_NODENAME);
  EXPECT_EQ(g_asked.mode, 1);
  EXPECT_EQ(g_asked.editMode, 9);
  EXPECT_EQ(g_asked.nameNum, 1);
  EXPECT_EQ(g_asked.text, "ТЭЦ-1 «Северная»");
  // Cancelled: the node mode returns.
  EXPECT_EQ(m_view->m_editMode, 2);
}

// Node-pair pick: node 151 first, then the node picked second; its sheet runs without the user and
// joins the second node to the first, or refuses and writes nothing. The branch drawing then starts
// between the two nodes with the remembered branch type.
TEST_F(EditNodeCommandsTest, ThePairPickJoinsTheNodePickedSecondToTheFirstOrWritesNothing) {
  RememberBranchTypeOf(200);
  SetIndNode(151, 2);
  SetIndNode(3, 4);
  struct Case {
    int second, indnode;
    const char* box;  // the refusal said, or null when the branch is made
  } cases[] = {
      {152, 1, "нет свободных концов"},
      {3, 4, "уже есть ветвь"},  // branch 200 joins them: No to a parallel branch
      {152, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    SetIndNode(c.second, c.indnode);
    const std::string before = NetShape();
    Select(Node(151));
    m_view->SendMessage(WM_COMMAND, 33374);
    Select(Node(c.second));
    ASSERT_TRUE(Enabled(33370));
    ulm::testing::MessageBoxAnswerer boxes(IDYES);
    boxes.Answer("уже есть ветвь", IDNO);
    m_view->m_editMode = 2;
    m_view->SendMessage(WM_COMMAND, 33370);
    ulm::testing::PumpPending();
    EXPECT_EQ(m_view->m_bPickNodePair, 0);
    EXPECT_EQ(m_view->m_pickKind, 0);
    if (c.box) {
      EXPECT_TRUE(boxes.Shown(c.box));
      EXPECT_EQ(NetShape(), before);
      EXPECT_EQ(m_view->m_editMode, 2);
      continue;
    }
    const std::string nb = Net("SELECT max(NBRANCH) FROM branch");
    EXPECT_EQ(Net("SELECT NUMNODE || ',' || ANUMNODE FROM branch WHERE NBRANCH=" + nb), "151,152");
    // A supply and a return end at each node.
    EXPECT_EQ(Net("SELECT group_concat(NUMNODE || ':' || NODEXT) FROM (SELECT * FROM nodext WHERE NBRANCH=" + nb +
                  " ORDER BY NUMNODE, NODEXT) AS e"),
              "151:3,151:4,152:3,152:4");
    // The nodes keep their names and planned ends.
    EXPECT_EQ(Net("SELECT NAMENODE || ',' || INDNODE FROM node WHERE NUMNODE=152"), "П-00002,2");
    CScrLineTool* tool = GetScrLineTool();
    EXPECT_EQ(m_view->m_editMode, 3);
    EXPECT_EQ(tool->m_num, std::stoi(nb));
    EXPECT_EQ(tool->m_node1, 151);
    EXPECT_EQ(tool->m_node2, 152);
    EXPECT_TRUE(m_view->m_listSel.IsEmpty());
  }
}

// Branch-and-node pick: branch 200 (3 - 151) first, then a node on the map set into it. The node
// keeps its one figure and label; the branch is cut at it in the network and on the map.
TEST_F(EditNodeCommandsTest, TheBranchPickSetsTheNodePickedSecondIntoTheBranchOrWritesNothing) {
  // Cancelled: the pick ends and the branch mode returns.
  Select(m_doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, 200));
  m_view->m_editMode = 3;
  m_view->SendMessage(WM_COMMAND, 33376);
  EXPECT_EQ(m_view->m_editMode, 2);
  m_view->SendMessage(WM_COMMAND, 33373);
  EXPECT_EQ(m_view->m_bPickBranchNode, 0);
  EXPECT_EQ(m_view->m_pickKind, 0);
  EXPECT_EQ(m_view->m_editMode, 3);
  // Started on a node, the pick has no branch: applying it writes nothing.
  const std::string untouched = NetShape();
  Select(Node(200));
  m_view->SendMessage(WM_COMMAND, 33376);
  EXPECT_EQ(m_view->m_pickBranchFirst, 0);
  Select(Node(4));
  Enabled(33372);
  m_view->SendMessage(WM_COMMAND, 33372);
  EXPECT_EQ(NetShape(), untouched);
  EXPECT_EQ(m_view->m_pickKind, 0);
  struct Case {
    int node, indnode;
    const char* box;
  } cases[] = {
      {151, 3, "концом этой ветви"},
      {4, 3, "нет места"},
      {4, 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    SetIndNode(c.node, c.indnode);
    const std::string before = NetShape();
    Select(m_doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, 200));
    m_view->SendMessage(WM_COMMAND, 33376);
    EXPECT_EQ(m_view->m_bPickBranchNode, 1);
    EXPECT_EQ(m_view->m_pickKind, 2);
    EXPECT_EQ(m_view->m_pickBranchFirst, 200);
    Select(Node(c.node));
    Enabled(33372);
    EXPECT_EQ(m_view->m_pickBranchSecond, c.node);
    ulm::testing::MessageBoxAnswerer boxes(IDOK);
    m_view->SendMessage(WM_COMMAND, 33372);
    ulm::testing::PumpPending();
    EXPECT_EQ(m_view->m_bPickBranchNode, 0);
    EXPECT_EQ(m_view->m_pickKind, 0);
    if (c.box) {
      EXPECT_TRUE(boxes.Shown(c.box));
      EXPECT_EQ(NetShape(), before);
      continue;
    }
    const std::string nb = Net("SELECT max(NBRANCH) FROM branch");
    EXPECT_EQ(Net("SELECT NUMNODE || ',' || ANUMNODE FROM branch WHERE NBRANCH=200"), "3,4");
    EXPECT_EQ(Net("SELECT NUMNODE || ',' || ANUMNODE FROM branch WHERE NBRANCH=" + nb), "4,151");
    EXPECT_EQ(Net("SELECT count(*) FROM nodext WHERE NUMNODE=151 AND NBRANCH=" + nb), "2");
    EXPECT_EQ(Net("SELECT count(DISTINCT NBRANCH) FROM nodext WHERE NUMNODE=4"), "5");
    EXPECT_EQ(Net("SELECT count(*) FROM node WHERE NUMNODE=4"), "1");
    // The map: both lines end at the node; the node and its label are not doubled.
    CScrObj* first = m_doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, 200);
    CScrObj* second = m_doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, std::stoi(nb));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_XY[first->GetPointCount() - 1], Node(4)->m_XY[0]);
    EXPECT_EQ(second->m_XY[0], Node(4)->m_XY[0]);
    const std::string g = File("graphics.mdb");
    EXPECT_EQ(Sql(g, "SELECT count(*) FROM scr WHERE VIDOBJ=" + std::to_string(VID_BRANCH) + " AND NUM=" + nb)[0][0], "1");
    EXPECT_EQ(Sql(g, "SELECT count(*) FROM scr WHERE VIDOBJ=3 AND NUM=4")[0][0], "1");
    EXPECT_EQ(Sql(g, "SELECT count(*) FROM scr WHERE VIDOBJ=5 AND NUM=" +
                         std::to_string(GetNameNumByParent(VID_NODE, 4, Node(4)->m_DLEVEL)))[0][0],
              "1");
    EXPECT_FALSE(m_view->m_bToolBusy);
  }
}

TEST_F(EditNodeCommandsTest, ANewNameLabelOfAnIconTakesTheIconsNameFromItsBase) {
  CScrObj* icon = m_doc->FindScrObj(GetCurBaseNum(), VID_ICON, 3);
  ASSERT_NE(icon, nullptr);
  // The icon table of the base the icon's level belongs to.
  int group = 0, number = 0;
  ASSERT_TRUE(GetNregTyp(icon->m_DLEVEL, group, number));
  const std::string base = File(group == 4 ? "network.mdb" : "town.mdb");
  Sql(base, "CREATE TABLE IF NOT EXISTS icon (NUMICON INTEGER, NUMFIG INTEGER, TYPBLINE INTEGER, NAMEICON VARCHAR(50))");
  // On a server the base may reach the icons of another base through a link: the row is named there.
  Sql(base, "UPDATE icon SET NAMEICON = 'РД-44' WHERE NUMICON = 3");
  Sql(base, "INSERT INTO icon (NUMICON, NUMFIG, TYPBLINE, NAMEICON) SELECT 3, 3, 3, 'РД-44' WHERE NOT EXISTS "
            "(SELECT 1 FROM icon WHERE NUMICON = 3)");
  Select(icon);
  EditEnv().IconName = 0;
  EXPECT_FALSE(Enabled(33007));
  EditEnv().IconName = 1;
  // The town's icon types have no label kind: this one is given one.
  LEVELS* lev = nullptr;
  ASSERT_TRUE(FindLevels(icon->m_CNNUM, VID_ICON, icon->m_TYPE, lev));
  ASSERT_NE(lev, nullptr);
  EXPECT_FALSE(Enabled(33007));
  lev->TYPNAM = 1;
  ASSERT_TRUE(Enabled(33007));
  const auto saved = EditSheets().text;
  EditSheets().text = &StandInTextSheet;
  m_view->m_editMode = 8;
  g_asked = {};
  m_view->SendMessage(WM_COMMAND, 33007);
  EditSheets().text = saved;
  EXPECT_EQ(g_asked.kind, VID_ICONNAME);
  EXPECT_EQ(g_asked.editMode, 12);
  EXPECT_EQ(g_asked.nameNum, 3);
  EXPECT_EQ(g_asked.text, "РД-44");
  EXPECT_EQ(m_view->m_editMode, 8);
}

// A node's branch missing from the map: with its far node on the map it is drawn at once (33003),
// else the far node is placed first (33469); two such branches are offered in the branch dialog.
TEST_F(EditNodeCommandsTest, AMissingBranchOfANodeIsDrawnOrItsFarNodePlacedFirst) {
  RememberBranchTypeOf(200);
  Select(Node(3));
  EXPECT_FALSE(Enabled(33003));
  EXPECT_FALSE(Enabled(33469));
  // Far node 4 on the map: drawn at once from node 3, the branch's second node.
  AddNetBranch(9001, 4, 3);
  Select(Node(3));
  EXPECT_TRUE(Enabled(33003));
  EXPECT_FALSE(Enabled(33469));
  m_view->m_editMode = 2;
  m_view->SendMessage(WM_COMMAND, 33003);
  CScrLineTool* line = GetScrLineTool();
  EXPECT_EQ(m_view->m_editMode, 3);
  EXPECT_TRUE(m_view->m_bToolBusy);
  EXPECT_EQ(line->m_num, 9001);
  EXPECT_EQ(line->m_node1, 4);
  EXPECT_EQ(line->m_node2, 3);
  EXPECT_FALSE(m_view->m_bAddBranchAtFirst);
  EXPECT_EQ(line->m_forward, 0);
  m_view->m_bToolBusy = 0;
  // A second such branch: the dialog lists both, and Cancel leaves the view as it was.
  AddNetBranch(9002, 5, 3);
  Select(Node(3));
  int listed = -1;
  g_act = [&](CWnd* w) {
    if (auto* dlg = dynamic_cast<CAddBr*>(w)) {
      listed = dlg->m_count;
      ulm::testing::WhenShown(*dlg, [dlg] { dlg->EndDialog(IDCANCEL); });
    }
  };
  m_view->m_editMode = 2;
  m_view->SendMessage(WM_COMMAND, 33003);
  ulm::testing::PumpPending();
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(m_view->m_editMode, 2);
  // A far node the map lacks (node 151 off the map): its stored-node sheet places it first.
  Sql(File("network.mdb"), "DELETE FROM nodext WHERE NBRANCH IN (9001, 9002)");
  Sql(File("network.mdb"), "DELETE FROM branch WHERE NBRANCH IN (9001, 9002)");
  Select(Node(151));
  DeleteNameLabel(m_view, true);
  TakeOffMap(VID_BRANCH, 200);
  TakeOffMap(VID_NODE, 151);
  Select(Node(3));
  EXPECT_FALSE(Enabled(33003));
  ASSERT_TRUE(Enabled(33469));
  // The node's context menu offers it.
  EXPECT_TRUE(m_view->GatherContextMenuKeys(Node(3)).missingBranchFarNodeOff);
  EXPECT_FALSE(m_view->GatherContextMenuKeys(Node(4)).missingBranchFarNodeOff);
  int sheetMode = 0, sheetNode = 0;
  g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w)) {
      ulm::testing::WhenShown(*sheet, [&, sheet] {
        sheetMode = sheet->m_node.m_nMode;
        sheetNode = sheet->m_node.GetObjNum();
        ulm::testing::Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
    }
  };
  m_view->SendMessage(WM_COMMAND, 33469);
  ulm::testing::PumpPending();
  EXPECT_EQ(sheetMode, 2);
  EXPECT_EQ(sheetNode, 151);
  EXPECT_EQ(m_view->m_addBranchState, 1);
  EXPECT_TRUE(m_view->m_listSel.IsEmpty());
  EXPECT_EQ(GetScrNodeTool()->m_num, 151);
  // The far node placed by a click, the branch is offered for drawing from node 3, and drawn.
  CRect client;
  m_view->GetClientRect(&client);
  const CPoint at = client.CenterPoint();
  ulm::testing::ClickAt(m_view->m_hWnd, at.x, at.y);
  ulm::testing::PumpPending();
  ASSERT_NE(Node(151), nullptr);
  EXPECT_EQ(m_view->m_addBranchState, 0);
  EXPECT_EQ(m_view->m_editMode, 3);
  ASSERT_TRUE(m_view->m_bToolBusy);
  EXPECT_EQ(line, GetScrLineTool());
  EXPECT_EQ(line->m_num, 200);
  EXPECT_EQ(line->m_node1, 3);
  EXPECT_EQ(line->m_node2, 151);
  EXPECT_TRUE(m_view->m_bAddBranchAtFirst);
  ulm::testing::ClickAt(m_view->m_hWnd, at.x - 40, at.y + 30);
  ulm::testing::PumpPending();
  ulm::testing::DoubleClickAt(m_view->m_hWnd, at.x, at.y);
  ulm::testing::PumpPending();
  EXPECT_FALSE(m_view->m_bToolBusy);
  EXPECT_EQ(Scr(VID_BRANCH, 200), "1");
}

// Without a remembered branch type the missing branch is drawn after the sheet of a stored branch;
// its Cancel gives the edit mode back.
TEST_F(EditNodeCommandsTest, AMissingBranchWithoutARememberedTypeAsksTheSheetOfAStoredBranch) {
  AddNetBranch(9001, 4, 3);
  Select(Node(3));
  ASSERT_TRUE(Enabled(33003));
  CString title;
  g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetLine*>(w)) {
      title = sheet->m_strCaption;
      ulm::testing::WhenShown(*sheet, [sheet] { sheet->EndDialog(IDCANCEL); });
    }
  };
  m_view->m_editMode = 2;
  m_view->SendMessage(WM_COMMAND, 33003);
  ulm::testing::PumpPending();
  EXPECT_EQ(title.Left(CStringRc(33070).GetLength()), CStringRc(33070));
  EXPECT_EQ(m_view->m_editMode, 2);
  EXPECT_FALSE(m_view->m_bToolBusy);
}

// A new node set into the selected branch (33010) remembers the edit mode it was chosen in.
TEST_F(EditNodeCommandsTest, ANodeIntoTheBranchRemembersTheEditModeBefore) {
  Select(m_doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, 200));
  g_act = [](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w)) ulm::testing::WhenShown(*sheet, [sheet] { sheet->EndDialog(IDCANCEL); });
  };
  m_view->m_editMode = 3;
  m_view->m_prevEditMode = 6;
  m_view->SendMessage(WM_COMMAND, 33010);
  ulm::testing::PumpPending();
  EXPECT_EQ(m_view->m_editMode, 2);
  EXPECT_EQ(m_view->m_prevEditMode, 3);
}

// A branch whose second node is off the map: 33471 places that node through its stored-node sheet
// and a click on the map; 33470 (the first node, on the map) is off.
TEST_F(EditNodeCommandsTest, AMissingNodeOfABranchIsPlacedByItsSheetAndAClick) {
  Select(Node(151));
  DeleteNameLabel(m_view, true);
  TakeOffMap(VID_NODE, 151);
  ASSERT_EQ(Scr(VID_NODE, 151), "0");
  Select(m_doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, 200));
  EXPECT_FALSE(Enabled(33470));
  ASSERT_TRUE(Enabled(33471));
  bool seen = false;
  g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w)) {
      ulm::testing::WhenShown(*sheet, [&, sheet] {
        seen = sheet->m_node.m_nMode == 2 && sheet->m_node.GetObjNum() == 151;
        ulm::testing::Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
    }
  };
  m_view->SendMessage(WM_COMMAND, 33471);
  ulm::testing::PumpPending();
  EXPECT_TRUE(seen);
  CScrNodeTool* tool = GetScrNodeTool();
  EXPECT_EQ(m_view->m_editMode, 2);
  EXPECT_TRUE(m_view->m_bToolBusy);
  EXPECT_EQ(tool->m_num, 151);
  EXPECT_EQ(tool->m_linkMode, 2);
  CRect client;
  m_view->GetClientRect(&client);
  ulm::testing::ClickAt(m_view->m_hWnd, client.CenterPoint().x, client.CenterPoint().y);
  ulm::testing::PumpPending();
  EXPECT_FALSE(m_view->m_bToolBusy);
  EXPECT_EQ(Scr(VID_NODE, 151), "1");
  ASSERT_NE(Node(151), nullptr);
  EXPECT_EQ(Net("SELECT count(*) FROM node WHERE NUMNODE=151"), "1");
}

}  // namespace
