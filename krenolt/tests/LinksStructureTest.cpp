// Inner structures of the demo town's chambers on a map window: the elements read for the lay-out
// by the heat network's outer-valve setting, the lay-out prepared from the branches and nodes
// around the chamber, the finding of elements for the line tool, the node-structure library's
// calls through a stand-in, and a chamber's structure laid out with the mouse from start to end.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "../../pelkad/res/mirsolt.h"
#include "../res/devices.h"
#include "CommitRefusal.h"
#include "DemoSqlite.h"
#include "LinkModFixture.h"
#include "ViewFixture.h"
#include "krenolt/BranchPage.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/LineTool.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/NetDelete.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/NodePage.h"
#include "krenolt/NodeTool.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiImages.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "tolvar/StringRc.h"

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
  // The view zoomed in about an object's first point, which is clicked.
  void ClickObject(CScrObj* o) {
    const CPoint at = o->m_XY[0];
    view->ZoomTo(8.0 / view->GetScale(), at.x / 1000.0, at.y / 1000.0, true);
    view->UpdateWindow();
    ulm::testing::PumpPending();
    const CPoint c = ClientOf(view, at.x / 1000.0, at.y / 1000.0);
    ulm::testing::ClickAt(view->m_hWnd, c.x, c.y);
    ulm::testing::PumpPending();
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

// Outer connections that cannot be read end the lay-out: no element is laid without the branch it
// meets at the chamber's wall.
TEST_F(LinksStructureTest, OuterConnectionsThatCannotBeReadEndTheLayOut) {
  long node = 0;
  CScrObj* obj = StructureNode(&node);
  ASSERT_NE(obj, nullptr);
  view->m_listSel.AddHead(obj);
  demotest::DropTable(File("network.mdb"), "nodext");
  const int mode = view->m_editMode;
  boxes->Clear();
  EXPECT_FALSE(EditStructure(view));
  EXPECT_EQ(view->m_editMode, mode);
  EXPECT_EQ(g_edgeSheets, 0);
  EXPECT_FALSE(boxes->Boxes().empty()) << "the database layer says why";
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
// The return pipes' part of a heat structure is laid with only the return pipes shown, and the
// pipes the user showed come back when it ends.
TEST_F(LinksStructureTest, TheReturnPartIsLaidWithTheReturnPipesShown) {
  ASSERT_NE(app, nullptr);
  app->m_PipeShowMode = 2;
  SetStructMode(view, 1);
  EXPECT_EQ(app->m_PipeShowMode, 2);
  SetStructMode(view, 2);
  EXPECT_EQ(app->m_PipeShowMode, 1);
  SetStructMode(view, 2);
  EXPECT_EQ(app->m_PipeShowMode, 1);
  SetStructMode(view, 0);
  EXPECT_EQ(app->m_PipeShowMode, 2);
}

TEST_F(LinksStructureTest, NodeStructureLibraryCalls) {
  SetModuleLinkFolders({ModFolder("full")});
  long node = 0;
  CScrObj* obj = StructureNode(&node);
  ASSERT_NE(obj, nullptr);
  view->m_listSel.AddHead(obj);
  view->SendMessage(WM_COMMAND, 33005);
  const std::string call =
      "Pelkad db db db db db \"\" " + std::to_string(node) + " " + std::to_string(obj->m_TYPE);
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

// The inner edges taken off the map with their structure leave every list that held them: the
// view's selection and the gathered objects point at nothing freed.
TEST_F(LinksStructureTest, RemovedInnerEdgesLeaveTheViewsSelectionAndTheGatheredObjects) {
  CKrenoltDoc* doc = view->GetDocument();
  auto* o = new CScrObj;
  o->m_VIDOBJ = VID_EDGE;
  o->m_NUM = 900101;
  o->m_NREG = GetCurBaseNum();
  o->AddPoint(0, 0);
  o->AddPoint(5000, 0);
  o->SetPosition(view);
  doc->AddScrObj(o);
  view->m_listSel.AddTail(o);
  doc->m_LinkedList.AddTail(o);
  RemoveEdgeObjects(view, {900101});
  EXPECT_EQ(doc->FindScrObj(GetCurBaseNum(), VID_EDGE, 900101), nullptr);
  EXPECT_EQ(view->m_listSel.Find(o), nullptr);
  EXPECT_EQ(doc->m_LinkedList.Find(o), nullptr);
}

// The structure commands follow what the library did to the selected chamber: a structure it
// removed leaves nothing to delete, one its editor made again can be deleted, without the chamber
// being chosen anew.
TEST_F(LinksStructureTest, TheCommandsFollowAStructureRemovedOrMadeAgain) {
  SetModuleLinkFolders({ModFolder("full")});
  long node = 0;
  CScrObj* obj = StructureNode(&node);
  ASSERT_NE(obj, nullptr);
  view->m_listSel.AddHead(obj);
  auto deletable = [&] {
    CCmdUI ui;
    ui.m_nID = ID_DELETE_NODE_STRUCTURE;
    ui.DoUpdate(view, TRUE);
    return ui.m_bEnabled != FALSE;
  };
  ASSERT_TRUE(deletable());
  // The library takes the inner edges away.
  const std::string net = File("network.mdb"), where = " WHERE NUMNODE = " + std::to_string(node);
  demotest::Exec(net, "CREATE TABLE edge_kept AS SELECT * FROM edge" + where);
  demotest::Exec(net, "DELETE FROM edge" + where);
  view->SendMessage(WM_COMMAND, ID_DELETE_NODE_STRUCTURE);
  ASSERT_NE(Calls().find("DelInstrN db db " + std::to_string(node)), std::string::npos) << Calls();
  EXPECT_FALSE(deletable());
  // Its editor makes them again.
  demotest::Exec(net, "INSERT INTO edge SELECT * FROM edge_kept");
  ulm::testing::ScopedEnvironment changed("ULM_LINKMOD_RESULT", "3");
  view->SendMessage(WM_COMMAND, ID_NODE_INTERNAL_STRUCTURE);
  EXPECT_TRUE(deletable());
}

// A chamber whose planned number of branch ends is changed on its page loses its inner structure
// through the library once the node is saved; a save that keeps the number leaves it.
TEST_F(LinksStructureTest, ANodeGivenAnotherNumberOfEndsLosesItsStructure) {
  SetModuleLinkFolders({ModFolder("full")});
  long node = 0;
  CScrObj* obj = StructureNode(&node);
  ASSERT_NE(obj, nullptr);
  const auto row = demotest::Sql(File("network.mdb"), "SELECT NAMENODE, TYPENODE, INDNODE FROM node WHERE NUMNODE = " +
                                                          std::to_string(node))[0];
  const std::string call = "DelInstrN";
  for (int more : {0, 1}) {
    SCOPED_TRACE(more);
    CParNode page;
    page.m_pView = view;
    page.m_nMode = 3;
    page.m_bNew = false;
    page.m_nTypeReg = GetCurCnNum();
    page.m_nType = page.m_nLoadedType = std::stoi(row[1]);
    page.m_nLoadedIndNode = std::stoi(row[2]);
    page.m_nIndNode = page.m_nLoadedIndNode + more;
    page.m_strName = page.m_strLoadedName = row[0].c_str();
    if (!more) page.m_strName += "-2";  // a save all the same, of the name only
    page.m_nObjNum = int(node);
    ASSERT_TRUE(page.WriteOperation());
    const size_t at = Calls().find(call);
    EXPECT_EQ(at != std::string::npos, more == 1) << Calls();
    if (at != std::string::npos) EXPECT_NE(Calls().find(" " + std::to_string(node), at), std::string::npos);
  }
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
  // Picked by a click on the map.
  ClickObject(obj);
  ASSERT_FALSE(view->m_listSel.IsEmpty());
  ASSERT_EQ(view->m_listSel.GetHead(), obj);
  boxes->Clear();
  EXPECT_FALSE(EditStructure(view));
  EXPECT_NE(view->m_editMode, 10);
  EXPECT_EQ(boxes->Count(), 0u) << boxes->Boxes()[0].text;
  EXPECT_EQ(std::stoul(demotest::Sql(
                graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 4 AND NUM IN (" + numbers + ")")[0][0]),
            edges.size());
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* drawn = doc->FindScrObj(GetCurBaseNum(), VID_EDGE, std::stoi(edges[0][0]));
  ASSERT_NE(drawn, nullptr);
  ASSERT_GE(drawn->GetPointCount(), 2);
  // The window draws them.
  view->InvalidateView(TRUE);
  view->UpdateWindow();
  ulm::testing::PumpPending();
  auto drawing = Paint(view);
  EXPECT_EQ(
      ulm::testing::CompareWithReference(*drawing, ULM_SOURCE_DIR "/docs/images/krenolt-node-structure.png"),
      "");

  // The edge picked by a click on its line, beyond the chamber's mark.
  const CPoint inner = ClientOf(view, drawn->m_XY[0].x / 1000.0, drawn->m_XY[0].y / 1000.0),
               outer = ClientOf(view, drawn->m_XY[1].x / 1000.0, drawn->m_XY[1].y / 1000.0);
  const double length = std::hypot(double(outer.x - inner.x), double(outer.y - inner.y));
  ASSERT_GT(length, 0);
  // The view picks edges (the edge mode of the graphic input), both lines shown.
  view->m_editMode = MapEnv().graphicInput ? 10 : 5;
  app->m_PipeShowMode = 2;
  // Clicks along the line from the chamber outward until one picks an edge (the chamber's mark
  // covers the first part).
  bool onEdge = false;
  CRect client;
  view->GetClientRect(&client);
  for (double d = 4; d < length && !onEdge; d += 4) {
    const CPoint p(int(std::lround(inner.x + d / length * (outer.x - inner.x))),
                   int(std::lround(inner.y + d / length * (outer.y - inner.y))));
    if (!client.PtInRect(p)) break;
    ulm::testing::ClickAt(view->m_hWnd, p.x, p.y);
    ulm::testing::PumpPending();
    onEdge = !view->m_listSel.IsEmpty() && view->m_listSel.GetHead()->m_VIDOBJ == VID_EDGE;
  }
  ASSERT_TRUE(onEdge);
  CScrObj* edge = view->m_listSel.GetHead();
  ASSERT_EQ(edge->m_VIDOBJ, VID_EDGE);
  const long nedge = edge->m_NUM;
  const std::string picked = std::to_string(nedge);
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
  EXPECT_EQ(demotest::Sql(net, "SELECT CAST(DIAMEDGE AS INTEGER) FROM edge WHERE NEDGE = " + picked),
            (demo::Rows{{"250"}}));
  EXPECT_NE(doc->FindScrObj(GetCurBaseNum(), VID_EDGE, int(nedge)), nullptr);
  EXPECT_EQ(boxes->Count(), 0u);
}

// An edge taken for editing brings the edges that meet it at an inner point, of its pipe and of
// the pipes the map shows (the lay-out shows one pipe at a time), and the structure's elements
// become those of its node.
TEST_F(LinksStructureTest, AnEdgeBringsTheEdgesOfTheShownPipesThatMeetIt) {
  ASSERT_EQ(MapEnv().system, 1);
  long node = 0;
  CScrObj* chamber = StructureNode(&node);
  ASSERT_NE(chamber, nullptr);
  CKrenoltDoc* doc = view->GetDocument();
  // A of both pipes from inner point 201 to 202; B supply, C return and D of both pipes leave 202.
  const std::string n = std::to_string(node);
  demotest::Sql(File("network.mdb"),
                "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, DIAMEDGE, TPEDGE, FCODEDGE) "
                "VALUES (900001, " + n + ", 2, 201, 2, 202, 100, 1, 3), (900002, " + n + ", 2, 202, 2, 203, 100, 1, 1), "
                "(900003, " + n + ", 2, 202, 2, 204, 100, 1, 2), (900004, " + n + ", 2, 202, 2, 205, 100, 1, 3)");
  const CPoint at = chamber->m_XY[0];
  auto edge = [&](long num, CPoint to, int pipe) {
    auto* o = new CScrObj;
    o->m_VIDOBJ = VID_EDGE;
    o->m_NUM = int(num);
    o->m_NREG = chamber->m_NREG;
    o->m_CNNUM = chamber->m_CNNUM;
    o->m_DLEVEL = chamber->m_DLEVEL;
    o->AddPoint(at.x + 5000, at.y);
    o->AddPoint(to.x, to.y);
    o->SetLineMode(pipe);
    o->SetPosition(view);
    doc->AddScrObj(o);
    return o;
  };
  CScrObj* A = edge(900001, at, 3);
  std::swap(A->m_XY[0], A->m_XY[1]);  // A runs from the chamber's point to 202
  A->SetPosition(view);
  edge(900002, CPoint(at.x + 9000, at.y), 1);
  edge(900003, CPoint(at.x + 5000, at.y + 4000), 2);
  edge(900004, CPoint(at.x + 5000, at.y - 4000), 3);
  struct Case {
    BYTE shown;  // 0 supply only, 1 return only, 2 both
    std::set<int> gathered;
  } cases[] = {{0, {900002, 900004}}, {1, {900003, 900004}}, {2, {900002, 900003, 900004}}};
  const int elements = EdgeCount(node, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.shown));
    app->m_PipeShowMode = c.shown;
    ClearSpiEdges(doc);
    EXPECT_EQ(doc->CollectLinkedObjects(A, view, 0), int(c.gathered.size()));
    std::set<int> got;
    for (POSITION pos = doc->m_LinkedList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_LinkedList.GetNext(pos);
      got.insert(o->m_NUM);
      // A's last point meets their first points.
      EXPECT_EQ(o->GetCodeHigh(), 2u) << o->m_NUM;
    }
    EXPECT_EQ(got, c.gathered);
    EXPECT_EQ(int(NodeStructure(doc).edges.size()), elements);
    EXPECT_NE(FindSpiEdge(view, 900001), nullptr);
  }
}

// An inner edge of a chamber dragged by one of its ends with the line tool takes along the ends of
// the edges that meet it there (here B's first point at A's last, C's last at A's first; an edge's
// ends are its first two points), and leaves the others; what moved is written to the screen tables.
TEST_F(LinksStructureTest, TheEdgesMeetingADraggedEdgeEndFollowIt) {
  long node = 0;
  CScrObj* chamber = StructureNode(&node);
  ASSERT_NE(chamber, nullptr);
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* model = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !model;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_EDGE && o->m_NREG == chamber->m_NREG) model = o;
  }
  ASSERT_NE(model, nullptr);
  const std::string n = std::to_string(node), net = File("network.mdb"), graphics = File("graphics.mdb");
  demotest::Sql(net,
                "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, DIAMEDGE, TPEDGE, FCODEDGE) "
                "VALUES (900001, " + n + ", 2, 201, 2, 202, 100, 1, 3), (900002, " + n + ", 2, 202, 2, 203, 100, 1, 3), "
                "(900003, " + n + ", 2, 204, 2, 201, 100, 1, 3), (900004, " + n + ", 2, 205, 2, 206, 100, 1, 3)");
  const CPoint at = chamber->m_XY[0];
  auto edge = [&](long num, CPoint from, CPoint to) {
    auto* o = new CScrObj;
    o->CopyFrom(*model);
    o->m_NUM = int(num);
    o->m_XY.SetSize(0);
    o->SetNumPoint(0);
    o->AddPoint(from.x, from.y);
    o->AddPoint(to.x, to.y);
    o->AddPoint(2000, int(node));  // as edges are read: the node's size and number
    o->SetSubCode(0);
    o->SetLineMode(3);
    o->SetPosition(view);
    doc->AddScrObj(o);
    doc->LogChange(o, num == 900001, 5, true);
    return o;
  };
  const CPoint p1(at.x + 5000, at.y), p2(at.x + 15000, at.y);
  CScrObj* A = edge(900001, p1, p2);
  CScrObj* B = edge(900002, p2, CPoint(at.x + 15000, at.y + 8000));
  CScrObj* C = edge(900003, CPoint(at.x + 5000, at.y - 8000), p1);
  CScrObj* D = edge(900004, CPoint(at.x + 8000, at.y + 3000), CPoint(at.x + 12000, at.y + 3000));
  doc->FlushGraphChanges();
  auto points = [&](long num) {
    return demotest::Sql(graphics, "SELECT X, Y FROM scrxy WHERE VIDOBJ = 4 AND NUM = " + std::to_string(num) +
                                       " ORDER BY NPOINT");
  };
  ASSERT_EQ(points(900002).size(), 2u);
  view->ZoomTo(8.0 / view->GetScale(), (p1.x + p2.x) / 2000.0, at.y / 1000.0, true);
  view->UpdateWindow();
  ulm::testing::PumpPending();
  view->m_editMode = view->m_prevEditMode = 10;
  const auto dOld = points(900004);
  struct Case {
    int end;           // A's point dragged
    CScrObj* follows;  // the edge whose end follows, and which of its points
    int point;
    CScrObj* stays;
  } cases[] = {{1, B, 0, C}, {0, C, 1, B}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    const CPoint from = A->m_XY[c.end], stay0 = c.stays->m_XY[0], stay1 = c.stays->m_XY[1];
    const CPoint other = c.follows->m_XY[1 - c.point];
    const CPoint press = ClientOf(view, from.x / 1000.0, from.y / 1000.0);
    doc->PickForEditing(view, view->ClientToLogical(press).x, view->ClientToLogical(press).y, A, 2);
    boxes->Clear();
    ulm::testing::DragWithMouse(view->m_hWnd, press.x, press.y, press.x + 24, press.y - 16);
    ulm::testing::PumpPending();
    EXPECT_EQ(boxes->Count(), 0u);
    const CPoint moved = A->m_XY[c.end];
    EXPECT_GT(std::abs(moved.x - from.x), 2000);
    EXPECT_EQ(c.follows->m_XY[c.point], moved);
    EXPECT_EQ(c.follows->m_XY[1 - c.point], other);
    EXPECT_EQ(c.stays->m_XY[0], stay0);
    EXPECT_EQ(c.stays->m_XY[1], stay1);
    const auto rows = points(c.follows->m_NUM);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(std::stod(rows[size_t(c.point)][0]), moved.x / 1000.0, 0.002);
    EXPECT_NEAR(std::stod(rows[size_t(c.point)][1]), moved.y / 1000.0, 0.002);
  }
  EXPECT_EQ(points(900004), dOld);
  (void)D;
}

// A chamber dragged with the mouse has its inner edges laid out again by the structure library
// from where its branches now end (not carried along with the node).
TEST_F(LinksStructureTest, ADraggedChamberHasItsStructureLaidOutAgain) {
  SetModuleLinkFolders({});
  const std::string net = File("network.mdb"), graphics = File("graphics.mdb");
  auto chambers =
      demotest::Sql(net,
                    "SELECT e.NUMNODE FROM edge e JOIN node n ON n.NUMNODE = e.NUMNODE WHERE "
                    "n.TYPENODE = 3 GROUP BY e.NUMNODE HAVING count(*) = 6 ORDER BY e.NUMNODE LIMIT 1");
  ASSERT_EQ(chambers.size(), 1u);
  const long node = std::stol(chambers[0][0]);
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* obj = doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(node));
  ASSERT_NE(obj, nullptr);
  CORRESP c;
  ASSERT_TRUE(FindCorresp(obj->m_CNNUM, obj->m_TYPE, c));
  ASSERT_TRUE(c.STRUCT);
  std::string numbers;
  for (const auto& e : demotest::Sql(net, "SELECT NEDGE FROM edge WHERE NUMNODE = " + std::to_string(node)))
    numbers += (numbers.empty() ? "" : ",") + e[0];
  const std::string edgePoints = "SELECT NUM, NPOINT, X, Y FROM scrxy WHERE VIDOBJ = 4 AND NUM IN (" + numbers +
                                 ") ORDER BY NUM, NPOINT";
  // The structure as the library lays it where the chamber stands, then its edges moved aside by
  // hand (as a lay-out by hand may leave them).
  ASSERT_EQ(WriteNodeStructure(view, node, false), 1);
  doc->FlushGraphChanges();
  const auto laid = demotest::Sql(graphics, edgePoints);
  ASSERT_FALSE(laid.empty());
  bool first = true;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* e = doc->m_ObjList.GetNext(pos);
    if (e->m_VIDOBJ != VID_EDGE || numbers.find(std::to_string(e->m_NUM)) == std::string::npos) continue;
    for (int i = 0; i < e->GetPointCount(); ++i) e->m_XY[i].x += 1500;
    e->SetPosition(view);
    doc->LogChange(e, first, 1, true);
    first = false;
  }
  ASSERT_FALSE(first);
  doc->FlushGraphChanges();
  const auto before = demotest::Sql(graphics, edgePoints);
  ASSERT_NE(before, laid);
  const CPoint at = obj->m_XY[0];
  view->ZoomTo(8.0 / view->GetScale(), at.x / 1000.0, at.y / 1000.0, true);
  view->UpdateWindow();
  ulm::testing::PumpPending();
  view->m_editMode = view->m_prevEditMode = 2;
  const CPoint p0 = ClientOf(view, at.x / 1000.0, at.y / 1000.0);
  boxes->Clear();
  ulm::testing::DragWithMouse(view->m_hWnd, p0.x, p0.y, p0.x + 40, p0.y - 30);
  ulm::testing::PumpPending();
  ASSERT_NE(obj->m_XY[0], at);
  const auto after = demotest::Sql(graphics, edgePoints);
  EXPECT_NE(after, before);
  // What the library lays now is what the drag left: the structure was laid out after it.
  ASSERT_EQ(WriteNodeStructure(view, node, false), 1);
  EXPECT_EQ(demotest::Sql(graphics, edgePoints), after);
  // The map holds the edges as stored.
  for (const auto& r : after) EXPECT_NE(doc->FindScrObj(GetCurBaseNum(), VID_EDGE, std::stoi(r[0])), nullptr);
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
      {1, "PERCOPN=0, FROLLV=0, NUMROLLV=10", 0},   {5, "PERCOPN=0, FROLLV=0, NUMROLLV=10", 0},
      {1, "PERCOPN=10, FROLLV=10, NUMROLLV=10", 1}, {1, "PERCOPN=4, FROLLV=4, NUMROLLV=10", 2},
      {5, "PERCOPN=4, FROLLV=4, NUMROLLV=10", 1},   {9, "PERCOPN=4, FROLLV=4, NUMROLLV=10", 1},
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

// A valve's state follows the regime the map shows: the nominal turns only in the heat network's
// nominal regime, the current turns in its current regime and in every other network.
TEST_F(LinksStructureTest, ValveStatesFollowTheRegimeShown) {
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
    int system, regime;
    const char* set;
    int state;
  } cases[] = {
      {1, 1, "PERCOPN=10, FROLLV=0, NUMROLLV=10", 1}, {1, 2, "PERCOPN=10, FROLLV=0, NUMROLLV=10", 0},
      {1, 2, "PERCOPN=0, FROLLV=10, NUMROLLV=10", 1}, {2, 1, "PERCOPN=0, FROLLV=10, NUMROLLV=10", 1},
      {4, 2, "PERCOPN=10, FROLLV=0, NUMROLLV=10", 0},
  };
  for (const Case& c : cases) {
    CString sql;
    sql.Format("UPDATE valve SET %s WHERE NEDGE=%ld", c.set, edge);
    ASSERT_EQ(net->ExecuteSQLNet(sql), 1);
    app->SYSTEM = c.system;
    app->m_Regime = c.regime;
    ASSERT_TRUE(EditStructure(view)) << c.set;
    CSpiEdge* e = nullptr;
    for (CSpiEdge* x : NodeStructure(view->GetDocument()).edges)
      if (x->m_NEDGE == edge) e = x;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_valveState, c.state) << c.system << " " << c.regime << " " << c.set;
    EndStructEdit(view, false);
    view->m_editMode = 2;
  }
  app->SYSTEM = 1;
  app->m_Regime = 0;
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
  // The same when the return pipes' part was to be laid first (the supply pipes meet no branch):
  // the map shows its pipes as before.
  CString sql;
  sql.Format("UPDATE edge SET CODDISP1=0, CODDISP2=0 WHERE NUMNODE=%ld AND FCODEDGE IN (1, 3)", node);
  ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(sql), 1);
  ASSERT_TRUE(app->IsHeatOutvalve());
  view->m_listSel.RemoveAll();
  view->m_listSel.AddHead(obj);
  app->m_PipeShowMode = 2;
  EXPECT_FALSE(EditStructure(view));
  EXPECT_EQ(view->m_editMode, mode);
  EXPECT_EQ(GetStructMode(view), 0);
  EXPECT_EQ(int(app->m_PipeShowMode), 2);
  EXPECT_EQ(GetStructEditCount(view), 0);
}

// Without an element at an outer connection the lay-out asks; No ends it with the step count reset
// and nothing written. With outer valves the question comes after the return pipes were looked at:
// whatever the answer, nothing is left to lay and the map shows its pipes as before.
TEST_F(LinksStructureTest, NoOuterElementAsksFirst) {
  long node = 0;
  CScrObj* obj = StructureNode(&node);
  ASSERT_NE(obj, nullptr);
  view->m_listSel.AddHead(obj);
  CString sql;
  sql.Format("UPDATE edge SET CODDISP1=0, CODDISP2=0 WHERE NUMNODE=%ld", node);
  ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(sql), 1);
  ASSERT_TRUE(app->IsHeatOutvalve());
  const std::string question = CStringRc(24594).GetString();
  app->m_PipeShowMode = 2;
  for (int answer : {IDNO, IDYES}) {
    boxes.reset();
    boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDYES);
    boxes->Answer(question, answer);
    const int changes = int(view->GetDocument()->m_ChangeList.GetCount());
    EXPECT_FALSE(EditStructure(view));
    EXPECT_EQ(GetStructEditCount(view), 0) << answer;
    EXPECT_NE(view->m_editMode, 10);
    EXPECT_EQ(int(view->GetDocument()->m_ChangeList.GetCount()), changes);
    ASSERT_FALSE(boxes->Boxes().empty());
    EXPECT_EQ(boxes->Boxes().back().text, question);
    EXPECT_EQ(GetStructMode(view), 0) << answer;
    EXPECT_EQ(int(app->m_PipeShowMode), 2) << answer;
  }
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
  auto chambers = demotest::Sql(net,
                                "SELECT e.NUMNODE, group_concat(e.NEDGE) FROM edge e JOIN node n ON "
                                "n.NUMNODE = e.NUMNODE WHERE n.TYPENODE = 3 GROUP BY e.NUMNODE "
                                "HAVING count(*) = 6 ORDER BY e.NUMNODE LIMIT 1");
  ASSERT_EQ(chambers.size(), 1u);
  const long node = std::stol(chambers[0][0]);
  const std::string numbers = chambers[0][1];
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  for (const char* table : {"scrxy", "scr"})
    demotest::Sql(graphics,
                  std::string("DELETE FROM ") + table + " WHERE VIDOBJ = 4 AND NUM IN (" + numbers + ")");
  view = OpenZoomed(0.5);
  ASSERT_NE(view, nullptr);
  auto edges = demotest::Sql(net,
                             "SELECT e.NEDGE, e.FCODEDGE, x.NBRANCH, b.NUMNODE FROM edge e "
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
    auto stored = demotest::Sql(
        graphics, "SELECT X, Y FROM scrxy WHERE VIDOBJ = 4 AND NUM = " + e[0] + " ORDER BY NPOINT LIMIT 2");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(CPoint(int(std::lround(std::stod(stored[0][0]) * 1000)),
                     int(std::lround(std::stod(stored[0][1]) * 1000))),
              ends[0]);
  }
  EXPECT_EQ(
      demotest::Sql(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 4 AND NUM IN (" + numbers + ")")[0][0],
      "6");
}

namespace {

// The calculation edges of a graph labelled by their network nodes (the smaller first: a node's
// command numbers calculation nodes anew and may turn an edge), branch, kind, resistance and
// exponent.
std::multiset<std::string> CalcEdges(const std::string& calc, const char* cc) {
  std::multiset<std::string> out;
  const std::string c = cc;
  for (auto& r :
       demotest::Sql(calc, "SELECT l1.NUMNODE, l2.NUMNODE, e.NBRANCH, e.FLAGB, e.RES, e.DEGR FROM ledge" + c +
                               " e JOIN lnode" + c + " l1 ON e.LNODE = l1.LNODE JOIN lnode" + c +
                               " l2 ON e.ALNODE = l2.LNODE"))
    out.insert(std::min(r[0], r[1]) + "-" + std::max(r[0], r[1]) + "/" + r[2] + "/" + r[3] + "/" +
               r[4].substr(0, 6) + "/" + r[5]);
  return out;
}

// A button of a dialog pressed with the mouse.
void PressButton(CWnd& d, int id) {
  CWnd* b = d.GetDlgItem(id);
  ASSERT_NE(b, nullptr) << id;
  ASSERT_TRUE(b->IsWindowEnabled()) << id;
  ulm::testing::Click(b->m_hWnd);
  ulm::testing::PumpPending();
}

int ListRows(CWnd& d) {
  auto* list = dynamic_cast<CListCtrl*>(d.GetDlgItem(IDC_PELKAD_EDGES));
  return list ? list->GetItemCount() : -1;
}

// The row of the edge list at position `row` chosen with the keyboard.
void ChooseRow(CWnd& d, int row) {
  CWnd* list = d.GetDlgItem(IDC_PELKAD_EDGES);
  ASSERT_NE(list, nullptr);
  list->SetFocus();
  // Down makes a row current when none is; up to the first row, then down to the one wanted.
  ulm::testing::PressKey(list->m_hWnd, VK_DOWN);
  for (int i = ListRows(d); i > 0; --i) ulm::testing::PressKey(list->m_hWnd, VK_UP);
  for (int i = 0; i < row; ++i) ulm::testing::PressKey(list->m_hWnd, VK_DOWN);
  ulm::testing::PumpPending();
}

CString TextOf(CWnd& d, int id) {
  CString t;
  if (CWnd* w = d.GetDlgItem(id)) w->GetWindowText(t);
  return t;
}

}  // namespace

// The whole road from the map, by clicks, with the node-structure and hydraulic libraries of the
// program's folder: a click picks a chamber, 33005 opens the editor on it; a return inner point
// is added through the side question (the demo's pipes are paired), an edge deleted and the
// deletion undone, an edge split and the structure written. The editor's result makes the map
// read the node's edge objects again (the new edge among them) and recalculate the node, whose
// calculation edges are then those of a fresh forming of the whole town.
TEST_F(LinksStructureTest, TheEditorOpensOnAClickedChamberAndItsWriteReachesTheMapAndTheCalculation) {
  SetModuleLinkFolders({});
  app->VOSPRA = true;
  FASQDLL& links = ModuleLinks();
  ASSERT_TRUE(links.LoadNostrel());
  auto form = reinterpret_cast<int (*)(int, int, bool)>(GetProcAddress(links.m_Nostrel.m_hLib, "VospraForm"));
  ASSERT_NE(form, nullptr);
  // The solver program beside the libraries.
  const char* path = getenv("PATH");
  const std::string withBin = std::string(ULM_BIN_DIR) + ":" + (path ? path : "/usr/bin:/bin");
  ulm::testing::ScopedEnvironment solver("PATH", withBin.c_str());
  ASSERT_EQ(form(1, 0, true), 0);
  const std::string net = File("network.mdb"), calc = File("calc.mdb");
  auto chambers =
      demotest::Sql(net,
                    "SELECT e.NUMNODE FROM edge e JOIN node n ON n.NUMNODE = e.NUMNODE WHERE "
                    "n.TYPENODE = 3 GROUP BY e.NUMNODE HAVING count(*) = 6 ORDER BY e.NUMNODE LIMIT 1");
  ASSERT_EQ(chambers.size(), 1u);
  const long node = std::stol(chambers[0][0]);
  const std::string where = " WHERE NUMNODE = " + chambers[0][0];
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* chamber = doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(node));
  ASSERT_NE(chamber, nullptr);
  ClickObject(chamber);
  ASSERT_FALSE(view->m_listSel.IsEmpty());
  ASSERT_EQ(view->m_listSel.GetHead(), chamber);
  CCmdUI ui;
  ui.m_nID = 33005;
  ui.DoUpdate(view, TRUE);
  ASSERT_TRUE(ui.m_bEnabled);

  int rows = 0;
  CString returnPoints;
  bool asked = false, written = false;
  ulm::testing::ModalActs acts;
  acts.Then<CDialog>([&](CDialog& d) {
    ASSERT_NE(d.GetDlgItem(IDC_PELKAD_INNER_NODE), nullptr);
    rows = ListRows(d);
    returnPoints = TextOf(d, IDC_PELKAD_RETURN_POINTS);
    ulm::testing::PostClick(d.GetDlgItem(IDC_PELKAD_INNER_NODE)->m_hWnd);
  });
  // The side of the new point: the second entry, the return pipe.
  acts.Then<CDialog>([&](CDialog& d) {
    CWnd* choice = d.GetDlgItem(IDC_PELKAD_SIDE_CHOICE);
    ASSERT_NE(choice, nullptr);
    asked = true;
    choice->SetFocus();
    ulm::testing::PressKey(choice->m_hWnd, VK_DOWN);
    ulm::testing::PumpPending();
    PressButton(d, IDOK);
  });
  acts.Then<CDialog>([&](CDialog& d) {
    ASSERT_NE(d.GetDlgItem(IDC_PELKAD_INNER_NODE), nullptr);
    EXPECT_EQ(std::atoi(TextOf(d, IDC_PELKAD_RETURN_POINTS)), std::atoi(returnPoints) + 1);
    // The third row deleted: its exit is free, so nothing can be written until undone.
    ChooseRow(d, 2);
    PressButton(d, IDC_PELKAD_DELETE);
    EXPECT_EQ(ListRows(d), rows - 1);
    EXPECT_FALSE(d.GetDlgItem(IDC_PELKAD_WRITE)->IsWindowEnabled());
    PressButton(d, IDC_PELKAD_UNDO);
    EXPECT_EQ(ListRows(d), rows);
    // The first row split at a new inner point (its valve stays on the first half) and written.
    ChooseRow(d, 0);
    PressButton(d, IDC_PELKAD_SPLIT);
    EXPECT_EQ(ListRows(d), rows + 1);
    PressButton(d, IDC_PELKAD_WRITE);
    written = true;
    PressButton(d, IDCANCEL);
  });
  boxes->Clear();
  view->SendMessage(WM_COMMAND, 33005);
  ulm::testing::PumpPending();
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(written);
  // The one question: whether the split edge's valve stays on its first half (yes).
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_NE(boxes->Boxes()[0].text.find("задвижку на первой половине"), std::string::npos)
      << boxes->Boxes()[0].text;

  // Stored: one edge more; the map holds the object of every edge the graphics base draws (the
  // chamber's presentation draws none between two inner points: the split's second half).
  auto edges = demotest::Sql(net, "SELECT NEDGE FROM edge" + where + " ORDER BY NEDGE");
  ASSERT_EQ(edges.size(), 7u);
  int shown = 0;
  for (const auto& e : edges) {
    const bool stored =
        demotest::Sql(File("graphics.mdb"),
                      "SELECT count(*) FROM scr WHERE VIDOBJ = 4 AND NUM = " + e[0])[0][0] != "0";
    const bool onMap = doc->FindScrObj(GetCurBaseNum(), VID_EDGE, std::stoi(e[0])) != nullptr;
    EXPECT_EQ(onMap, stored) << e[0];
    shown += onMap;
  }
  EXPECT_EQ(shown, 6);

  // The node's command left the graph a fresh forming makes.
  const auto afterNode = CalcEdges(calc, ""), afterNodeC = CalcEdges(calc, "c");
  ASSERT_EQ(form(1, 0, true), 0);
  EXPECT_EQ(afterNode, CalcEdges(calc, ""));
  EXPECT_EQ(afterNodeC, CalcEdges(calc, "c"));
}

// A line of a branch deleted on its page takes the structures of the branch's chambers with it, as
// one change: where the line's deletion is not committed (the network base refuses it), the
// chamber keeps its inner edges and their map objects, and the branch its line.
TEST_F(LinksStructureTest, ALineWhoseDeletionIsNotCommittedLeavesTheChambersStructure) {
  SetModuleLinkFolders({});
  const std::string net = File("network.mdb");
  long node = 0;
  ASSERT_NE(StructureNode(&node), nullptr);
  const std::string n = std::to_string(node);
  auto r = demotest::Sql(net, "SELECT NBRANCH, NUMNODE, ANUMNODE FROM branch WHERE NUMNODE = " + n +
                                  " OR ANUMNODE = " + n + " ORDER BY NBRANCH LIMIT 1");
  ASSERT_EQ(r.size(), 1u);
  const long branch = std::stol(r[0][0]);
  CParBranch page;
  page.m_pView = view;
  page.SetObjNum(int(branch));
  page.m_nNode = std::stol(r[0][1]);
  page.m_nANode = labs(std::stol(r[0][2]));
  ASSERT_GE(page.FillLines(), 1);
  if (page.m_nLines < 2) ASSERT_TRUE(page.AddLine());
  ASSERT_GE(page.m_nLines, 2);
  ASSERT_GT(EdgeCount(node, ""), 0);
  // The inner edges at both ends of the branch.
  const std::string ends = "SELECT count(*) FROM edge WHERE NUMNODE IN (" + std::to_string(page.m_nNode) + ", " +
                           std::to_string(page.m_nANode) + ")";
  const auto edges = demotest::Sql(net, ends);
  const std::string lines = "SELECT count(*) FROM nodext WHERE NBRANCH = " + std::to_string(branch);
  const auto before = demotest::Sql(net, lines);
  const auto shown = demotest::Sql(File("graphics.mdb"), "SELECT count(*) FROM scr WHERE VIDOBJ = 4");
  demotest::RefuseCommits(net, "nodext", {"DELETE"});
  boxes->SetDefaultAnswer(IDOK);
  bool deleted = true;
  EXPECT_NO_THROW(deleted = page.DeleteLine(page.m_nLines));
  demotest::AllowCommits(net);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(demotest::Sql(net, lines), before);
  EXPECT_EQ(demotest::Sql(net, ends), edges);
  EXPECT_EQ(demotest::Sql(File("graphics.mdb"), "SELECT count(*) FROM scr WHERE VIDOBJ = 4"), shown);
  EXPECT_FALSE(GetCurDB(CBS_NET)->IsInTransaction());
}
