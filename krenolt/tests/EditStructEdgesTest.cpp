// A node's inner edges laid out on the map with the line tool on a demo-town copy: the edges are
// drawn with real mouse events one after another, each begun where the one before ended, the next
// one found again from the earliest laid edge when the last end leads nowhere, an edge whose both
// ends are known drawn without a press, and all of them written when the last one is laid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoSqlite.h"
#include "LinkModFixture.h"
#include "ViewFixture.h"
#include "krenolt/BranchPage.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditSheets.h"
#include "krenolt/LineTool.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/ScrTool.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "tolvar/StringRc.h"

using namespace demotest;
using ulm::testing::ClickAt;
using ulm::testing::MoveTo;
using ulm::testing::PumpPending;

namespace {

std::vector<std::string>& SheetTitles() {
  static std::vector<std::string> titles;
  return titles;
}
void CancelEdgeSheet(CWnd* w) {
  if (auto* sheet = dynamic_cast<CSheetLine*>(w))
    ulm::testing::WhenShown(*sheet, [sheet] { ulm::testing::Click(sheet->GetDlgItem(IDCANCEL)->m_hWnd); });
}
void AcceptEdgeSheet(CWnd* w) {
  auto* sheet = dynamic_cast<CSheetLine*>(w);
  if (!sheet) return;
  ulm::testing::WhenShown(*sheet, [sheet] {
    CString title;
    sheet->GetWindowText(title);
    SheetTitles().push_back(title.GetString());
    ulm::testing::Click(sheet->GetDlgItem(IDOK)->m_hWnd);
  });
}

class EditStructEdgesTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    ResetToolState();
  }
  void TearDown() override {
    g_pfnEditDialogRuns = nullptr;
    SheetTitles().clear();
    ResetToolState();
    MapWindowTest::TearDown();
    app.reset();
  }
  // The application's settings, for tests that read them; it outlives the map windows.
  std::unique_ptr<CKrenoltApp> app;
  long Count(const std::string& file, const std::string& sql) { return std::stol(Sql(file, sql)[0][0]); }
};

TEST_F(EditStructEdgesTest, ElementLookUpsFollowTheDisplayModeAndTheKinds) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  auto add = [&](long num, BYTE d1, BYTE n1, BYTE d2, BYTE n2, float diam, BYTE line, BYTE kind) {
    auto* e = new CSpiEdge;
    e->m_NEDGE = num, e->m_CODDISP[0] = d1, e->m_NNODE[0] = n1, e->m_CODDISP[1] = d2, e->m_NNODE[1] = n2;
    e->m_DIAMEDGE = diam, e->m_FCODEDGE = line, e->m_kind = kind;
    NodeStructure(doc).edges.push_back(e);
    return e;
  };
  auto first = [&](bool* any, bool* outer) {
    CSpiEdge* e = nullptr;
    FindFirstSpiEdge(v, &e, any, outer);
    return e;
  };
  CSpiEdge* a = add(1, 1, 1, 2, 1, 100, 1, 3);
  CSpiEdge* b = add(2, 2, 1, 2, 2, 300, 1, 0);
  CSpiEdge* c = add(3, 2, 2, 1, 2, 200, 2, 0);
  CSpiEdge* d = add(4, 2, 3, 2, 4, 50, 3, 0);
  a->m_point[0] = {10, 20}, a->m_point[1] = {30, 40};
  // The widest element with an outer end; inner ones never count, however wide.
  EXPECT_EQ(FindMaxSpiEdge(v), c);
  // No element to lay next: the last waiting one shown.
  bool any = false, outer = true;
  EXPECT_EQ(first(&any, &outer), d);
  EXPECT_TRUE(any);
  EXPECT_FALSE(outer);
  b->SetKind(2);
  c->SetKind(1);
  EXPECT_EQ(first(&any, &outer), b);
  EXPECT_TRUE(outer);
  // One line of a heat network shown: the elements of the other line are passed over.
  SetStructMode(v, 2);
  EXPECT_EQ(first(nullptr, nullptr), c);
  EXPECT_EQ(FindSpiEdge(v, 2), nullptr);
  EXPECT_EQ(FindSpiEdge(v, 4), d);
  SetStructMode(v, 0);
  // b (kind 2) meets the laid a at its end 1 key (2, 1), which is a's end 2: a's end 2 point.
  POINT p{0, 0};
  ASSERT_TRUE(FindSpiEdgeEnd(v, b, &p));
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 40);
  EXPECT_FALSE(FindSpiEdgeEnd(v, c, &p));
  EXPECT_FALSE(FindSpiEdgeEnd(v, d, &p));
  ClearSpiEdges(doc);
  EXPECT_EQ(FindMaxSpiEdge(v), nullptr);
}

TEST_F(EditStructEdgesTest, EdgesAreLaidOneAfterAnotherAndWrittenWhenTheLastIsLaid) {
  const std::string net = File("network.mdb"), graphics = File("graphics.mdb");
  // A chamber without inner edges yet, with two branches that start at it.
  auto rows = Sql(net, "SELECT n.NUMNODE, n.TYPENODE FROM node n JOIN branch b ON b.NUMNODE = n.NUMNODE "
                       "WHERE n.TYPENODE = 3 AND n.NUMNODE NOT IN (SELECT NUMNODE FROM edge) "
                       "GROUP BY n.NUMNODE HAVING count(*) >= 2 ORDER BY n.NUMNODE LIMIT 1");
  ASSERT_EQ(rows.size(), 1u);
  const long N = std::stol(rows[0][0]);
  const long nodeType = std::stol(rows[0][1]);
  auto br = Sql(net, "SELECT NBRANCH FROM branch WHERE NUMNODE = " + std::to_string(N) + " ORDER BY NBRANCH LIMIT 2");
  ASSERT_EQ(br.size(), 2u);
  const long b1 = std::stol(br[0][0]), b2 = std::stol(br[1][0]);
  // A from outer end 1 to inner point 1; B and C leave that point for outer ends 2 and 3.
  Sql(net, "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, DIAMEDGE, TPEDGE, FCODEDGE) VALUES "
           "(900001, " + std::to_string(N) + ", 1, 1, 2, 1, 200, 1, 1), (900002, " + std::to_string(N) +
           ", 2, 1, 1, 2, 100, 1, 1), (900003, " + std::to_string(N) + ", 2, 1, 1, 3, 150, 1, 1)");
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* node = doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(N));
  ASSERT_NE(node, nullptr);
  const CPoint at = node->m_XY[0];
  v->ZoomTo(8.0 / v->GetScale(), at.x / 1000.0, at.y / 1000.0, true);
  PumpPending();

  NodeStructure(doc).node = N;
  ASSERT_EQ(LoadSpiEdges(doc, -1, true), 3);
  CSpiEdge* A = FindSpiEdge(v, 900001);
  CSpiEdge* B = FindSpiEdge(v, 900002);
  CSpiEdge* C = FindSpiEdge(v, 900003);
  ASSERT_TRUE(A && B && C);
  // The branches at the outer ends (as the lay-out command finds them).
  A->m_branch[0] = b1, A->m_direction[0] = 1;
  C->m_branch[1] = b2, C->m_direction[1] = 1;
  const POINT P = doc->GetLineEnd(int(b1), true), E = doc->GetLineEnd(int(b2), true);
  ASSERT_EQ(FindMaxSpiEdge(v), A);
  A->SetKind(1);
  IncStructEditCount(v);
  v->m_prevEditMode = 2;
  v->m_editMode = 10;
  // The edge sheet opens for each edge while the elements are in several states, titled by the
  // edge's ends, and is accepted as it stands.
  g_pfnEditDialogRuns = AcceptEdgeSheet;
  ASSERT_EQ(RunLineSheetMultiOf(v, VID_EDGE, 1, A->m_NEDGE, nodeType, A->m_TPEDGE), 1);
  ASSERT_FALSE(SheetTitles().empty());
  EXPECT_NE(SheetTitles()[0].find(A->EndsLabel().GetString()), std::string::npos) << SheetTitles()[0];
  CScrLineTool* tool = GetScrLineTool();

  const CPoint c0 = ClientOf(v, at.x / 1000.0, at.y / 1000.0);
  // A starts at its branch's end at the node; a press fixes its far end Q.
  MoveTo(v->m_hWnd, c0.x + 40, c0.y);
  PumpPending();
  ASSERT_NE(tool->m_pNewObj, nullptr);
  CScrObj* a = tool->m_pNewObj;
  EXPECT_EQ(a->m_NUM, 900001);
  EXPECT_EQ(a->m_VIDOBJ, VID_EDGE);
  EXPECT_EQ(CPoint(a->m_XY[0]), CPoint(P));
  ClickAt(v->m_hWnd, c0.x + 40, c0.y);
  PumpPending();
  ASSERT_EQ(a->GetPointCount(), 2);
  const CPoint Q = a->m_XY[1];
  EXPECT_EQ(A->GetKind(), 3);
  EXPECT_EQ(A->m_order, 1);
  // B and C meet A's far end: both learn it, B (the first) is next.
  EXPECT_EQ(B->GetKind(), 1);
  EXPECT_EQ(CPoint(B->m_point[1]), Q);
  EXPECT_EQ(CPoint(C->m_point[1]), Q);
  EXPECT_EQ(C->GetKind(), 0);
  EXPECT_EQ(GetStructEditCount(v), 2);
  EXPECT_TRUE(v->m_bToolBusy);

  // B runs from Q to R; its far end leads nowhere, so the search goes back to A's ends and finds C.
  MoveTo(v->m_hWnd, c0.x + 40, c0.y - 40);
  PumpPending();
  ASSERT_NE(tool->m_pNewObj, nullptr);
  CScrObj* b = tool->m_pNewObj;
  EXPECT_EQ(b->m_NUM, 900002);
  EXPECT_EQ(CPoint(b->m_XY[0]), Q);
  ClickAt(v->m_hWnd, c0.x + 40, c0.y - 40);
  PumpPending();
  EXPECT_EQ(B->GetKind(), 3);
  EXPECT_EQ(B->m_order, 2);
  EXPECT_EQ(C->GetKind(), 1);
  EXPECT_EQ(A->GetStateFlag(), 1);

  // C's both ends are known (A's far end and its branch's end): it is drawn without a press, and
  // with it the lay-out ends and every edge is written.
  MoveTo(v->m_hWnd, c0.x - 40, c0.y);
  PumpPending();
  EXPECT_EQ(tool->m_pNewObj, nullptr);
  EXPECT_TRUE(NodeStructure(doc).edges.empty());
  EXPECT_EQ(GetStructEditCount(v), 0);
  EXPECT_EQ(v->m_editMode, 2);
  CScrObj* c = doc->FindScrObj(GetCurBaseNum(), VID_EDGE, 900003);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(CPoint(c->m_XY[0]), Q);
  EXPECT_EQ(CPoint(c->m_XY[1]), CPoint(E));
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 4 AND NUM IN (900001, 900002, 900003)"), 3);
  EXPECT_GT(Count(graphics, "SELECT count(*) FROM scrxy WHERE VIDOBJ = 4 AND NUM = 900002"), 0);
}

// A heat structure laid with its supply pipes shown: when the lay-out stops half way (the sheet of
// the next supply element or of the return part's first element cancelled, or the return part
// asked for with no return element at an outer connection), it ends: the map shows the pipes it
// showed before, the step count is reset, the view leaves the edge mode and the edge laid is
// written.
TEST_F(EditStructEdgesTest, ALayOutStoppedHalfWayEndsWithThePipesShownAsBefore) {
  const std::string net = File("network.mdb"), graphics = File("graphics.mdb");
  auto nodes = Sql(net, "SELECT n.NUMNODE, n.TYPENODE FROM node n JOIN branch b ON b.NUMNODE = n.NUMNODE "
                        "WHERE n.TYPENODE = 3 AND n.NUMNODE NOT IN (SELECT NUMNODE FROM edge) "
                        "GROUP BY n.NUMNODE HAVING count(*) >= 2 ORDER BY n.NUMNODE LIMIT 3");
  ASSERT_EQ(nodes.size(), 3u);
  // Per case its own chamber: supply element A from outer end 1 to inner point 1; B, supply, from
  // there to outer end 3; R, return, from outer end 2 to inner point 2.
  struct Case {
    const char* name;
    bool withB, withR;
  } cases[] = {{"the next supply element's sheet cancelled", true, true},
               {"the return part's first sheet cancelled", false, true},
               {"the return part asked for with nothing to lay", false, false}};
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  app = MapTestApp();
  app->SYSTEM = MapEnv().system;
  app->Outvalve = 1;
  ASSERT_TRUE(app->IsHeatOutvalve());
  for (size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string N = nodes[i][0];
    const long nodeType = std::stol(nodes[i][1]);
    const long a = 910001 + 10 * long(i);
    std::string rows = "(" + std::to_string(a) + ", " + N + ", 1, 1, 2, 1, 200, 1, 1)";
    if (c.withB) rows += ", (" + std::to_string(a + 1) + ", " + N + ", 2, 1, 1, 3, 100, 1, 1)";
    if (c.withR) rows += ", (" + std::to_string(a + 2) + ", " + N + ", 1, 2, 2, 2, 150, 1, 2)";
    Sql(net, "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, DIAMEDGE, TPEDGE, FCODEDGE) "
             "VALUES " + rows);
    const long b1 = std::stol(Sql(net, "SELECT min(NBRANCH) FROM branch WHERE NUMNODE = " + N)[0][0]);
    ulm::testing::MessageBoxAnswerer boxes(IDYES);
    CScrObj* node = doc->FindScrObj(GetCurBaseNum(), VID_NODE, std::stoi(N));
    ASSERT_NE(node, nullptr);
    const CPoint at = node->m_XY[0];
    v->ZoomTo(8.0 / v->GetScale(), at.x / 1000.0, at.y / 1000.0, true);
    PumpPending();

    // The lay-out as its command starts it: the supply pipes shown, A first, its sheet accepted.
    app->m_PipeShowMode = 2;
    NodeStructure(doc).node = std::stol(N);
    ASSERT_EQ(LoadSpiEdges(doc, -1, true), 1 + int(c.withB) + int(c.withR));
    SetStructMode(v, 1);
    CSpiEdge* A = FindSpiEdge(v, a);
    ASSERT_NE(A, nullptr);
    A->m_branch[0] = b1, A->m_direction[0] = 1;
    A->SetKind(1);
    IncStructEditCount(v);
    v->m_prevEditMode = 2;
    v->m_editMode = 10;
    g_pfnEditDialogRuns = AcceptEdgeSheet;
    ASSERT_EQ(RunLineSheetMultiOf(v, VID_EDGE, 1, A->m_NEDGE, nodeType, A->m_TPEDGE), 1);
    g_pfnEditDialogRuns = CancelEdgeSheet;

    // A is laid by a press; what follows it stops the lay-out.
    const CPoint c0 = ClientOf(v, at.x / 1000.0, at.y / 1000.0);
    MoveTo(v->m_hWnd, c0.x + 30, c0.y + 10);
    MoveTo(v->m_hWnd, c0.x + 40, c0.y);
    PumpPending();
    ASSERT_NE(GetScrLineTool()->m_pNewObj, nullptr);
    ClickAt(v->m_hWnd, c0.x + 40, c0.y);
    PumpPending();
    EXPECT_EQ(boxes.Shown(CStringRc(24594).GetString()), !c.withB);
    EXPECT_EQ(GetScrLineTool()->m_pNewObj, nullptr);
    EXPECT_EQ(GetStructMode(v), 0);
    EXPECT_EQ(int(app->m_PipeShowMode), 2);
    EXPECT_EQ(GetStructEditCount(v), 0);
    EXPECT_EQ(v->m_editMode, 2);
    EXPECT_TRUE(NodeStructure(doc).edges.empty());
    EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 4 AND NUM = " + std::to_string(a)), 1);
    g_pfnEditDialogRuns = nullptr;
    SetStructMode(v, 0);
    EndStructEdit(v, true);
  }
}

}  // namespace
