// Inner structures of the demo town's chambers on a map window: the elements read for the lay-out
// by the heat network's outer-valve setting, the lay-out prepared from the branches and nodes
// around the chamber, the finding of elements for the line tool, the node-structure library's
// calls through a stand-in, and a chamber's structure laid out with the mouse from start to end.
#include <cmath>
#include <memory>
#include <string>

#include "DemoSqlite.h"
#include "LinkModFixture.h"
#include "ViewFixture.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/LineTool.h"
#include "krenolt/BranchPage.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/NetDelete.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/NodeTool.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "tolvar/StringRc.h"
#include "../res/devices.h"

namespace {

// Accepts each edge sheet the lay-out opens with a click on OK, counting them.
int g_edgeSheets = 0;
void AcceptEdgeSheets(CWnd* w) {
  auto* sheet = dynamic_cast<CSheetLine*>(w);
  if (!sheet) return;
  ulm::testing::WhenShown(*sheet, [sheet] {
    ++g_edgeSheets;
    ulm::testing::Click(sheet->GetDlgItem(IDOK)->m_hWnd);
  });
}

class LinksStructureTest : public MapWindowTest, public LinkModCalls {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(0);
    view = OpenZoomed(0.5);
    ASSERT_NE(view, nullptr);
    app = MapTestApp();
    app->SYSTEM = MapEnv().system;
    app->Outvalve = 1;
    boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDYES);
    // The lay-out by hand runs without the node-structure library (bound from an empty folder);
    // the tests of the library's calls name its folder themselves.
    SetModuleLinkFolders({CString(absent.Path().c_str())});
    // The lay-out opens the sheet of its first edge: accepted as it stands.
    g_edgeSheets = 0;
    g_pfnEditDialogRuns = AcceptEdgeSheets;
  }
  void TearDown() override {
    g_pfnEditDialogRuns = nullptr;
    SetModuleLinkFolders({});
    boxes.reset();
    MapWindowTest::TearDown();
    app.reset();
  }
  // A chamber with inner edges and its map object.
  CScrObj* StructureNode(long* node) {
    CReEdge edges(GetCurDB(CBS_NET), BYTE(MapEnv().system));
    edges.m_strSort = "NUMNODE";
    if (sOpen(&edges, 1) != 1) return nullptr;
    for (; !edges.IsEOF(); edges.MoveNext())
      if (CScrObj* o = view->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(edges.m_NUMNODE))) {
        *node = edges.m_NUMNODE;
        return o;
      }
    return nullptr;
  }
  int EdgeCount(long node, const char* extra) {
    CReEdge edges(GetCurDB(CBS_NET), BYTE(MapEnv().system));
    edges.m_strFilter.Format("NUMNODE=%ld%s", node, extra);
    if (sOpen(&edges, 1) != 1) return -1;
    int n = 0;
    for (; !edges.IsEOF(); edges.MoveNext()) ++n;
    return n;
  }
  std::unique_ptr<CKrenoltApp> app;
  std::unique_ptr<ulm::testing::MessageBoxAnswerer> boxes;
  CKrenoltView* view = nullptr;
  ulm::testing::TempFolder absent;
};

}  // namespace

// A heat network lays out the edges of both lines with outer valves on (Outvalve 1), only those of
// the first line with Outvalve 0, and none with any other value.
TEST_F(LinksStructureTest, ElementsByOuterValveSetting) {
  ASSERT_EQ(MapEnv().system, 1);
  long node = 0;
  ASSERT_NE(StructureNode(&node), nullptr);
  const int all = EdgeCount(node, ""), first = EdgeCount(node, " AND FCODEDGE=1");
  ASSERT_GT(all, first);
  const std::pair<BYTE, int> cases[] = {{1, all}, {0, first}, {2, 0}};
  for (const auto& [outvalve, expected] : cases) {
    app->Outvalve = outvalve;
    EXPECT_EQ(LoadSpiEdges(view->GetDocument(), node, true), expected) << int(outvalve);
    EXPECT_EQ(int(NodeStructure(view->GetDocument()).edges.size()), expected);
  }
}

// The lay-out command on a chamber: each outer end knows its branch, the neighbour across it, the
// branch's direction and the name "neighbour parallel"; the widest outer element starts from its
// outer end; the view goes to the edge mode with the first line shown. Without the node-structure
// library the structure is not written first, which does not stop the lay-out.
TEST_F(LinksStructureTest, LayOutPreparesElements) {
  long node = 0;
  CScrObj* obj = StructureNode(&node);
  ASSERT_NE(obj, nullptr);
  view->m_listSel.AddHead(obj);
  ASSERT_TRUE(EditStructure(view));
  EXPECT_EQ(view->m_editMode, 10);
  EXPECT_EQ(GetStructEditCount(view), 1);
  EXPECT_EQ(GetStructMode(view), 1);
  NODESTRUCTDOC& s = NodeStructure(view->GetDocument());
  ASSERT_FALSE(s.edges.empty());
  CSpiEdge* widest = nullptr;
  int outer = 0;
  for (CSpiEdge* e : s.edges) {
    for (int end = 0; end < 2; ++end) {
      if (!e->IsOuter(end)) continue;
      ++outer;
      ASSERT_NE(e->m_branch[end], 0) << e->m_NEDGE;
      CReBranch br(e->m_branch[end]);
      ASSERT_EQ(sOpen(&br, 1), 1);
      ASSERT_FALSE(br.IsEOF());
      const bool starts = br.m_NUMNODE == node;
      EXPECT_EQ(e->m_direction[end], starts ? 1 : 0);
      EXPECT_EQ(e->m_neighbour[end], starts ? br.m_ANUMNODE : br.m_NUMNODE);
      CString name;
      ASSERT_EQ(GetNameNode(int(e->m_neighbour[end]), name), 1);
      name.TrimRight();
      CString expected;
      expected.Format("%s %d", name.GetString(), int(br.m_NPARAL));
      EXPECT_EQ(e->m_name[end], expected);
    }
    if ((e->IsOuter(0) || e->IsOuter(1)) && (!widest || e->m_DIAMEDGE > widest->m_DIAMEDGE)) widest = e;
  }
  ASSERT_GT(outer, 0);
  EXPECT_EQ(FindMaxSpiEdge(view), widest);
  EXPECT_EQ(widest->m_kind, widest->IsOuter(1) ? 2 : 1);
  EndStructEdit(view, true);
  EXPECT_TRUE(NodeStructure(view->GetDocument()).edges.empty());
  EXPECT_EQ(GetStructMode(view), 0);
  EXPECT_EQ(GetStructEditCount(view), 0);
}

// A node without inner edges: a message and no lay-out.
TEST_F(LinksStructureTest, NodeWithoutEdgesIsNotLaidOut) {
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* bare = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !bare;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    CORRESP c;
    if (o->m_VIDOBJ == VID_NODE && o->m_NREG == GetCurBaseNum() && FindCorresp(o->m_CNNUM, o->m_TYPE, c) &&
        c.TYPESCR != 6 && EdgeCount(o->m_NUM, "") == 0)
      bare = o;
  }
  ASSERT_NE(bare, nullptr);
  view->m_listSel.AddHead(bare);
  const int mode = view->m_editMode;
  boxes->Clear();
  EXPECT_FALSE(EditStructure(view));
  EXPECT_EQ(view->m_editMode, mode);
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, std::string(CStringRc(33077).GetString()));
}

// The line tool's lookups over hand-made elements: the first element to lay is one marked to lay
// next, else the last waiting one; the start of the next element is the laid element's end with
// the same inner node; elements of the other line are not visible in a one-line mode.
TEST_F(LinksStructureTest, FindingElementsForTheLineTool) {
  NODESTRUCTDOC& s = NodeStructure(view->GetDocument());
  for (CSpiEdge* e : s.edges) delete e;
  s.edges.clear();
  auto add = [&](long n, BYTE d1, BYTE n1, BYTE d2, BYTE n2, BYTE kind, BYTE line) {
    auto* e = new CSpiEdge;
    e->m_NEDGE = n;
    e->m_CODDISP[0] = d1, e->m_NNODE[0] = n1, e->m_CODDISP[1] = d2, e->m_NNODE[1] = n2;
    e->m_kind = kind;
    e->m_FCODEDGE = line;
    s.edges.push_back(e);
    return e;
  };
  CSpiEdge* laid = add(1, 1, 1, 0, 5, 3, 1);
  laid->SetEndPoint(nullptr, false, 700, 800);
  CSpiEdge* next = add(2, 0, 5, 0, 6, 2, 1);
  CSpiEdge* waiting = add(3, 0, 6, 0, 7, 0, 2);
  CSpiEdge* found = nullptr;
  bool any = false, outer = false;
  FindFirstSpiEdge(view, &found, &any, &outer);
  EXPECT_EQ(found, next);
  EXPECT_TRUE(outer);
  POINT p{0, 0};
  next->m_kind = 2;
  ASSERT_TRUE(FindSpiEdgeEnd(view, next, &p));
  EXPECT_EQ(p.x, 700);
  EXPECT_EQ(p.y, 800);
  next->m_kind = 3;
  FindFirstSpiEdge(view, &found, &any, &outer);
  EXPECT_EQ(found, waiting);
  EXPECT_TRUE(any);
  EXPECT_FALSE(outer);
  SetStructMode(view, 1);
  FindFirstSpiEdge(view, &found, &any, &outer);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(FindSpiEdge(view, 3), nullptr);
  EXPECT_EQ(FindSpiEdge(view, 2), next);
  POINT previous{0, 0};
  next->SetEndPoint(&previous, true, 5, 6);
  EXPECT_EQ(next->SetKind(1), 3);
  EXPECT_FALSE(IsSpiEdgeFixed(2, 1));
}

// Through the stand-in library: the editor gets the five databases, an empty text, the node and
// its type; writing the structure maps the library's answers; a refused removal is shown with its
// code and keeps the map's edges.
TEST_F(LinksStructureTest, NodeStructureLibraryCalls) {
  SetModuleLinkFolders({ModFolder("full")});
  long node = 0;
  CScrObj* obj = StructureNode(&node);
  ASSERT_NE(obj, nullptr);
  view->m_listSel.AddHead(obj);
  view->SendMessage(WM_COMMAND, 33005);
  const std::string call = "Pelkad db db db db db \"\" " + std::to_string(node) + " " + std::to_string(obj->m_TYPE);
  EXPECT_NE(Calls().find(call), std::string::npos) << Calls();

  const std::pair<const char*, int> answers[] = {{"1", -1}, {"2", 2}, {"3", 1}, {"0", 1}};
  for (const auto& [answer, result] : answers) {
    ulm::testing::ScopedEnvironment env("ULM_LINKMOD_WRITE", answer);
    EXPECT_EQ(WriteNodeStructure(view, node, true), result) << answer;
  }
  EXPECT_NE(Calls().find("WrStStr " + std::to_string(node) + " 1"), std::string::npos);

  ulm::testing::ScopedEnvironment refuse("ULM_LINKMOD_DELETE", "7");
  boxes->Clear();
  EXPECT_EQ(DeleteNodeStructure(view, node, false), 7);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_NE(boxes->Boxes()[0].text.find(std::to_string(node)), std::string::npos);
}

// With the node-structure library in the program's folder the lay-out command has it draw the
// chamber's inner edges and ends there; the edge-properties command on an edge object opens the
// library's edge dialog, whose new diameter is written and the edge's objects read again.
TEST_F(LinksStructureTest, TheNodeStructureLibraryDrawsTheChamberAndEditsAnEdge) {
  SetModuleLinkFolders({});
  const std::string net = File("network.mdb"), graphics = File("graphics.mdb");
  // A chamber (its type has valves inside) of three branches.
  auto chambers =
      demotest::Sql(net,
                    "SELECT e.NUMNODE FROM edge e JOIN node n ON n.NUMNODE = e.NUMNODE WHERE "
                    "n.TYPENODE = 3 GROUP BY e.NUMNODE HAVING count(*) = 6 ORDER BY e.NUMNODE LIMIT 1");
  ASSERT_EQ(chambers.size(), 1u);
  const long node = std::stol(chambers[0][0]);
  CScrObj* obj = view->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(node));
  ASSERT_NE(obj, nullptr);
  auto edges =
      demotest::Sql(net, "SELECT e.NEDGE FROM edge e JOIN valve v ON v.NEDGE = e.NEDGE WHERE e.NUMNODE = " +
                             std::to_string(node) + " ORDER BY e.NEDGE");
  ASSERT_FALSE(edges.empty());
  std::string numbers;
  for (const auto& e : edges) numbers += (numbers.empty() ? "" : ",") + e[0];
  for (const char* table : {"scrxy", "scrsq", "scr"})
    demotest::Sql(graphics,
                  std::string("DELETE FROM ") + table + " WHERE VIDOBJ = 4 AND NUM IN (" + numbers + ")");
  view->m_listSel.AddHead(obj);
  boxes->Clear();
  EXPECT_FALSE(EditStructure(view));
  EXPECT_NE(view->m_editMode, 10);
  EXPECT_EQ(boxes->Count(), 0u) << boxes->Boxes()[0].text;
  EXPECT_EQ(std::stoul(demotest::Sql(
                graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 4 AND NUM IN (" + numbers + ")")[0][0]),
            edges.size());
  CKrenoltDoc* doc = view->GetDocument();
  const long nedge = std::stol(edges[0][0]);
  CScrObj* edge = doc->FindScrObj(GetCurBaseNum(), VID_EDGE, int(nedge));
  ASSERT_NE(edge, nullptr);

  view->m_listSel.RemoveAll();
  view->m_listSel.AddHead(edge);
  ulm::testing::ModalActs acts;
  acts.Then<CDialog>([](CDialog& d) {
    CWnd* diam = d.GetDlgItem(8744);
    ASSERT_NE(diam, nullptr);
    diam->SetFocus();
    diam->SetWindowText("");
    ulm::testing::TypeText(diam->m_hWnd, "250");
    d.GetDlgItem(1005)->SetFocus();
    ulm::testing::PumpPending();
    ulm::testing::Click(d.GetDlgItem(8733)->m_hWnd);
  });
  view->SendMessage(WM_COMMAND, ID_EDGE_PROPERTIES);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(demotest::Sql(net, "SELECT CAST(DIAMEDGE AS INTEGER) FROM edge WHERE NEDGE = " + edges[0][0]),
            (demo::Rows{{"250"}}));
  EXPECT_NE(doc->FindScrObj(GetCurBaseNum(), VID_EDGE, int(nedge)), nullptr);
  EXPECT_EQ(boxes->Count(), 0u);
}

// Valve states of the elements: no open turns closed in every system, all turns open, some turns
// open partly open (open in systems 5 and 9); an edge without a valve row has neither code nor
// state. Each element also takes its state's colour.
TEST_F(LinksStructureTest, ValveStatesOfElements) {
  long node = 0;
  CScrObj* obj = StructureNode(&node);
  ASSERT_NE(obj, nullptr);
  view->m_listSel.AddHead(obj);
  CDatabNet* net = GetCurDB(CBS_NET);
  CReValve valves(net);
  valves.m_strFilter.Format("NUMNODE=%ld", node);
  ASSERT_EQ(sOpen(&valves, 1), 1);
  ASSERT_FALSE(valves.IsEOF());
  const long edge = valves.m_NEDGE;
  valves.Close();
  struct Case {
    int system;
    const char* set;
    int state;
  } cases[] = {
      {1, "PERCOPN=0, FROLLV=0, NUMROLLV=10", 0},  {5, "PERCOPN=0, FROLLV=0, NUMROLLV=10", 0},
      {1, "PERCOPN=10, FROLLV=10, NUMROLLV=10", 1}, {1, "PERCOPN=4, FROLLV=4, NUMROLLV=10", 2},
      {5, "PERCOPN=4, FROLLV=4, NUMROLLV=10", 1},  {9, "PERCOPN=4, FROLLV=4, NUMROLLV=10", 1},
  };
  for (const Case& c : cases) {
    CString sql;
    sql.Format("UPDATE valve SET %s WHERE NEDGE=%ld", c.set, edge);
    ASSERT_EQ(net->ExecuteSQLNet(sql), 1);
    app->SYSTEM = c.system;
    ASSERT_TRUE(EditStructure(view)) << c.set;
    CSpiEdge* e = nullptr;
    for (CSpiEdge* x : NodeStructure(view->GetDocument()).edges)
      if (x->m_NEDGE == edge) e = x;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_valveState, c.state) << c.system << " " << c.set;
    CReEqustate states(GetCurDB(CBS_CITY));
    states.m_strFilter.Format("NECCOND=1 AND STATE=%d", c.state);
    ASSERT_EQ(sOpen(&states, 1), 1);
    EXPECT_EQ(e->m_stateColor, states.IsEOF() ? 0 : states.m_COLOR);
    EndStructEdit(view, false);
    view->m_editMode = 2;
  }
  CString sql;
  sql.Format("DELETE FROM valve WHERE NEDGE=%ld", edge);
  ASSERT_EQ(net->ExecuteSQLNet(sql), 1);
  app->SYSTEM = 1;
  ASSERT_TRUE(EditStructure(view));
  for (CSpiEdge* x : NodeStructure(view->GetDocument()).edges)
    if (x->m_NEDGE == edge) {
      EXPECT_EQ(x->m_valveCode, 0);
      EXPECT_EQ(x->m_valveState, 0);
    }
}

// The lay-out opens the sheet of its first edge; cancelling it leaves the edge mode.
TEST_F(LinksStructureTest, ACancelledEdgeSheetEndsTheLayOut) {
  long node = 0;
  CScrObj* obj = StructureNode(&node);
  ASSERT_NE(obj, nullptr);
  view->m_listSel.AddHead(obj);
  const int mode = view->m_editMode;
  g_pfnEditDialogRuns = [](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetLine*>(w))
      ulm::testing::WhenShown(*sheet, [sheet] { ulm::testing::Click(sheet->GetDlgItem(IDCANCEL)->m_hWnd); });
  };
  EXPECT_FALSE(EditStructure(view));
  EXPECT_EQ(view->m_editMode, mode);
}

// Without an element at an outer connection the lay-out asks; No ends it with the step count reset
// and nothing written.
TEST_F(LinksStructureTest, NoOuterElementAsksFirst) {
  long node = 0;
  CScrObj* obj = StructureNode(&node);
  ASSERT_NE(obj, nullptr);
  view->m_listSel.AddHead(obj);
  CString sql;
  sql.Format("UPDATE edge SET CODDISP1=0, CODDISP2=0 WHERE NUMNODE=%ld", node);
  ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(sql), 1);
  const std::string question = CStringRc(24594).GetString();
  boxes->Answer(question, IDNO);
  boxes->Clear();
  const int changes = int(view->GetDocument()->m_ChangeList.GetCount());
  EXPECT_FALSE(EditStructure(view));
  EXPECT_EQ(GetStructEditCount(view), 0);
  EXPECT_NE(view->m_editMode, 10);
  EXPECT_EQ(int(view->GetDocument()->m_ChangeList.GetCount()), changes);
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, question);
}


// A demo chamber's structure laid out with the mouse from start to end, without the node-structure
// library: a click picks the chamber, the lay-out command reports the library missing once and goes
// on, the supply line's edges are laid from a click inside the chamber, the question goes on with
// the return line, laid from a second click, and every edge is stored in the screen tables and
// shown from its outer end at the branch to the point clicked.
TEST_F(LinksStructureTest, ALayOutByClicksEndToEnd) {
  // The library is bound from an empty folder (the system's own folder holds it).
  ulm::testing::TempFolder none;
  SetModuleLinkFolders({CString(none.Path().c_str())});
  const std::string net = File("network.mdb"), graphics = File("graphics.mdb");
  // A chamber of three branches: an edge of each line per branch, from its outer end to the inner
  // point 0. Its laid-out structure is taken off the map first.
  auto chambers = demotest::Sql(net, "SELECT e.NUMNODE, group_concat(e.NEDGE) FROM edge e JOIN node n ON "
                                     "n.NUMNODE = e.NUMNODE WHERE n.TYPENODE = 3 GROUP BY e.NUMNODE "
                                     "HAVING count(*) = 6 ORDER BY e.NUMNODE LIMIT 1");
  ASSERT_EQ(chambers.size(), 1u);
  const long node = std::stol(chambers[0][0]);
  const std::string numbers = chambers[0][1];
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  for (const char* table : {"scrxy", "scr"})
    demotest::Sql(graphics, std::string("DELETE FROM ") + table + " WHERE VIDOBJ = 4 AND NUM IN (" + numbers + ")");
  view = OpenZoomed(0.5);
  ASSERT_NE(view, nullptr);
  auto edges = demotest::Sql(net, "SELECT e.NEDGE, e.FCODEDGE, x.NBRANCH, b.NUMNODE FROM edge e "
                                  "JOIN nodext x ON x.NUMNODE = e.NUMNODE AND x.NODEXT = e.NNODE1 "
                                  "JOIN branch b ON b.NBRANCH = x.NBRANCH WHERE e.NUMNODE = " +
                                      std::to_string(node) + " ORDER BY e.NEDGE");
  ASSERT_EQ(edges.size(), 6u);
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* chamber = doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(node));
  ASSERT_NE(chamber, nullptr);
  for (const auto& e : edges) ASSERT_EQ(doc->FindScrObj(GetCurBaseNum(), VID_EDGE, std::stoi(e[0])), nullptr);
  // The chamber's type drawn as a circle with room for its structure (the demo's chambers are
  // marks of a point, which are never laid out).
  LEVELS* type = nullptr;
  ASSERT_TRUE(RTpnode.Lookup2(chamber->m_CNNUM, 3, chamber->m_TYPE, type));
  static_cast<CORRESPLEV*>(type)->TYPESCR = 3;
  const CPoint at = chamber->m_XY[0];
  view->ZoomTo(8.0 / view->GetScale(), at.x / 1000.0, at.y / 1000.0, true);
  view->UpdateWindow();
  ulm::testing::PumpPending();
  const CPoint c0 = ClientOf(view, at.x / 1000.0, at.y / 1000.0);
  app->m_PipeShowMode = 2;  // the edges of both lines drawn
  auto before = Paint(view);

  // The click picks the chamber and offers the lay-out.
  ulm::testing::ClickAt(view->m_hWnd, c0.x, c0.y);
  ulm::testing::PumpPending();
  ASSERT_FALSE(view->m_listSel.IsEmpty());
  ASSERT_EQ(view->m_listSel.GetHead(), chamber);
  CCmdUI ui;
  ui.m_nID = ID_EDIT_STRUCTURE;
  ui.DoUpdate(view, TRUE);
  ASSERT_TRUE(ui.m_bEnabled);

  boxes->Clear();
  view->SendMessage(WM_COMMAND, ID_EDIT_STRUCTURE);
  ulm::testing::PumpPending();
  // The library is missing: said once, with its code, and the lay-out goes on in the edge mode with
  // the supply line shown and the sheet of its first edge accepted.
  ASSERT_GE(boxes->Count(), 1u);
  EXPECT_NE(boxes->Boxes()[0].text.find("(код 1)"), std::string::npos) << boxes->Boxes()[0].text;
  EXPECT_EQ(view->m_editMode, 10);
  EXPECT_EQ(GetStructMode(view), 1);
  EXPECT_EQ(g_edgeSheets, 1);

  // The supply line: the first edge from its branch's end to a click inside the chamber, the other
  // two drawn from there as the mouse moves on. The first move leaves the chamber out of the
  // selection of edges; the next starts the edge.
  const CPoint q1(c0.x + 24, c0.y - 16), q2(c0.x - 24, c0.y + 16);
  auto move = [&](CPoint to) {
    ulm::testing::MoveTo(view->m_hWnd, to.x, to.y);
    ulm::testing::PumpPending();
  };
  auto click = [&](CPoint at) {
    ulm::testing::ClickAt(view->m_hWnd, at.x, at.y);
    ulm::testing::PumpPending();
  };
  move(q1 + CPoint(4, 4));
  move(q1);
  CScrLineTool* tool = GetScrLineTool();
  ASSERT_NE(tool->m_pNewObj, nullptr);
  click(q1);
  EXPECT_EQ(tool->m_pNewObj, nullptr);
  move(q1 + CPoint(1, 0));
  move(q1 + CPoint(2, 0));
  // The question whether to go on with the return line: yes; then the same from a second click.
  EXPECT_EQ(GetStructMode(view), 2);
  move(q2);
  ASSERT_NE(tool->m_pNewObj, nullptr);
  click(q2);
  move(q2 + CPoint(1, 0));
  move(q2 + CPoint(2, 0));
  // Every edge laid: the lay-out is over and the view back in its mode.
  EXPECT_TRUE(NodeStructure(doc).edges.empty());
  EXPECT_EQ(GetStructEditCount(view), 0);
  EXPECT_EQ(GetStructMode(view), 0);
  EXPECT_NE(view->m_editMode, 10);
  int asked = 0, missing = 0;
  for (const auto& b : boxes->Boxes()) {
    asked += b.text == std::string(CStringRc(24594).GetString());
    missing += b.text.find("(код 1)") != std::string::npos;
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(g_edgeSheets, 6);

  // Stored and shown: each edge from its branch's end at the chamber to the point of its line.
  const CPoint p1 = ClientToMilli(view, q1), p2 = ClientToMilli(view, q2);
  auto after = Paint(view);
  for (const auto& e : edges) {
    SCOPED_TRACE(e[0]);
    const long nedge = std::stol(e[0]);
    CScrObj* o = doc->FindScrObj(GetCurBaseNum(), VID_EDGE, int(nedge));
    ASSERT_NE(o, nullptr);
    ASSERT_GE(o->GetPointCount(), 2);
    EXPECT_EQ(o->GetLineMode(), std::stoi(e[1]));
    const CPoint inner = e[1] == "1" ? p1 : p2;
    const CPoint outer = doc->GetLineEnd(std::stoi(e[2]), std::stol(e[3]) == node);
    const CPoint ends[2] = {o->m_XY[0], o->m_XY[1]};
    EXPECT_TRUE((ends[0] == inner && ends[1] == outer) || (ends[0] == outer && ends[1] == inner))
        << ends[0].x << "," << ends[0].y << " " << ends[1].x << "," << ends[1].y;
    // The window shows it: the middle of the edge changed.
    const CPoint mid = ClientOf(view, (ends[0].x + ends[1].x) / 2000.0, (ends[0].y + ends[1].y) / 2000.0);
    int changed = 0;
    for (int y = mid.y - 1; y <= mid.y + 1; ++y)
      for (int x = mid.x - 1; x <= mid.x + 1; ++x) changed += after->GetPixel(x, y) != before->GetPixel(x, y);
    EXPECT_GT(changed, 0);
    auto stored = demotest::Sql(graphics, "SELECT X, Y FROM scrxy WHERE VIDOBJ = 4 AND NUM = " + e[0] +
                                              " ORDER BY NPOINT LIMIT 2");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(CPoint(int(std::lround(std::stod(stored[0][0]) * 1000)), int(std::lround(std::stod(stored[0][1]) * 1000))),
              ends[0]);
  }
  EXPECT_EQ(demotest::Sql(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 4 AND NUM IN (" + numbers + ")")[0][0],
            "6");
}
