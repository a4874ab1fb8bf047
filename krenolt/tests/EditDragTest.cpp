// A node dragged with the mouse on the map of a demo-town copy in the graphic-input personality: the
// ends of its branches and its name follow it, the screen tables hold the new places, a fresh map
// reads them; a refused drag and the undo command put everything back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/EditEnv.h"
#include "krenolt/LineTool.h"
#include "krenolt/NodeTool.h"
#include "krenolt/ScrTool.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"

using namespace demotest;
using ulm::testing::DragWithMouse;
using ulm::testing::MessageBoxAnswerer;
using ulm::testing::MoveTo;
using ulm::testing::PressAt;
using ulm::testing::PumpPending;
using ulm::testing::ReleaseAt;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class EditDragTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    if (HasFatalFailure()) return;
    ResetToolState();
    // A chamber with a name label and at least two drawn branches.
    auto nodes = Sql(File("network.mdb"),
                     "SELECT n.NUMNODE FROM node n JOIN nodext e ON e.NUMNODE = n.NUMNODE WHERE n.TYPENODE = 3 "
                     "GROUP BY n.NUMNODE HAVING count(DISTINCT e.NBRANCH) >= 2 ORDER BY n.NUMNODE");
    for (auto& r : nodes) {
      auto label = Sql(Graphics(), "SELECT NUMSCRIPT FROM grafnam WHERE VIDOBJ = 5 AND NUM = " + r[0]);
      if (label.empty()) continue;
      N = std::stol(r[0]);
      L = std::stol(label[0][0]);
      break;
    }
    ASSERT_GT(N, 0);
    for (auto& r : Sql(File("network.mdb"), "SELECT DISTINCT NBRANCH FROM nodext WHERE NUMNODE = " + std::to_string(N)))
      branches.push_back(std::stol(r[0]));
  }
  void TearDown() override {
    ResetToolState();
    MapWindowTest::TearDown();
  }
  std::string Graphics() { return File("graphics.mdb"); }
  Rows Points(int kind, long num) {
    return Sql(Graphics(), "SELECT X, Y FROM scrxy WHERE VIDOBJ = " + std::to_string(kind) +
                               " AND NUM = " + std::to_string(num) + " ORDER BY NPOINT");
  }
  // The stored points in thousandths (the tables keep single precision).
  std::vector<CPoint> Milli(int kind, long num) {
    Rows r = Points(kind, num);
    std::vector<CPoint> out;
    for (size_t i = 0; i < r.size(); ++i) out.push_back(At(r, i));
    return out;
  }
  // A stored point (metres) in thousandths.
  static CPoint At(const Rows& r, size_t i) {
    return CPoint(int(std::lround(std::stod(r[i][0]) * 1000)), int(std::lround(std::stod(r[i][1]) * 1000)));
  }
  // Stored points against others, within the single precision of the tables (a thousandth).
  static bool Near(CPoint a, CPoint b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }
  static bool Near(const std::vector<CPoint>& a, const std::vector<CPoint>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!Near(a[i], b[i])) return false;
    return true;
  }
  // The map zoomed on the node, in the node edit mode; the node's client point.
  CPoint Open() {
    v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    if (!v) return {};
    node = v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(N));
    if (!node) return {};
    v->ZoomTo(2.0 / v->GetScale(), node->m_XY[0].x / 1000.0, node->m_XY[0].y / 1000.0, true);
    PumpPending();
    v->m_editMode = v->m_prevEditMode = 2;
    return ClientOf(v, node->m_XY[0].x / 1000.0, node->m_XY[0].y / 1000.0);
  }
  CKrenoltView* v = nullptr;
  CScrObj* node = nullptr;
  long N = 0, L = 0;
  std::vector<long> branches;
};

TEST_F(EditDragTest, ADraggedNodeTakesItsBranchEndsAndItsNameAndIsWritten) {
  const Rows nodeBefore = Points(3, N), labelBefore = Points(5, L);
  std::vector<Rows> linesBefore;
  for (long b : branches) linesBefore.push_back(Points(0, b));
  const CPoint p0 = Open();
  ASSERT_NE(node, nullptr);
  const CPoint p1(p0.x + 40, p0.y - 30);
  MessageBoxAnswerer answers(IDYES);
  v->UpdateWindow();
  PumpPending();
  ASSERT_EQ(DiffFromFreshPaint(v), 0);
  // Mid-drag the window shows the outline drawn over the map; after the release it shows what a
  // fresh paint does.
  PressAt(v->m_hWnd, p0.x, p0.y);
  for (int i = 1; i <= 4; ++i) MoveTo(v->m_hWnd, p0.x + 10 * i, p0.y - 30 * i / 4);
  PumpPending();
  EXPECT_GT(DiffFromFreshPaint(v), 0);
  ReleaseAt(v->m_hWnd, p1.x, p1.y);
  PumpPending();
  v->UpdateWindow();
  EXPECT_EQ(DiffFromFreshPaint(v), 0);
  EXPECT_TRUE(IsToolIdle());
  ASSERT_FALSE(v->m_listSel.IsEmpty());
  ASSERT_EQ(v->m_listSel.GetHead(), node);
  // The world displacement of the mouse, in thousandths.
  const CPoint d = ClientToMilli(v, p1) - ClientToMilli(v, p0);
  ASSERT_GT(std::abs(d.x), 10000);
  const Rows nodeAfter = Points(3, N), labelAfter = Points(5, L);
  ASSERT_GE(nodeAfter.size(), 1u);
  EXPECT_EQ(answers.Count(), 0u);
  EXPECT_NEAR(At(nodeAfter, 0).x - At(nodeBefore, 0).x, d.x, 2);
  EXPECT_NEAR(At(nodeAfter, 0).y - At(nodeBefore, 0).y, d.y, 2);
  ASSERT_GE(labelAfter.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(At(labelAfter, i).x - At(labelBefore, i).x, d.x, 2) << i;
    EXPECT_NEAR(At(labelAfter, i).y - At(labelBefore, i).y, d.y, 2) << i;
  }
  // Each branch's end at the node lies on the node's figure where it now stands; its far end stayed.
  CORRESP c;
  ASSERT_TRUE(FindCorresp(node->m_CNNUM, node->m_TYPE, c));
  const double radius = c.TYPESCR == 3 && nodeAfter.size() > 1 ? std::stod(nodeAfter[1][0]) : 0;
  const CPoint C = At(nodeAfter, 0);
  for (size_t k = 0; k < branches.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "branch " << branches[k]);
    const Rows after = Points(0, branches[k]);
    const Rows& before = linesBefore[k];
    if (before.empty()) continue;  // a branch without a line
    ASSERT_GE(after.size(), 2u);
    const CPoint b0 = At(before, 0), a0 = At(after, 0), aN = At(after, after.size() - 1);
    const bool atStart = std::hypot(double(b0.x - At(nodeBefore, 0).x), double(b0.y - At(nodeBefore, 0).y)) <
                         std::hypot(double(At(before, before.size() - 1).x - At(nodeBefore, 0).x),
                                    double(At(before, before.size() - 1).y - At(nodeBefore, 0).y));
    const CPoint nearEnd = atStart ? a0 : aN, farEnd = atStart ? aN : a0;
    EXPECT_NEAR(std::hypot(double(nearEnd.x - C.x), double(nearEnd.y - C.y)), radius, 2);
    EXPECT_TRUE(Near(farEnd, atStart ? At(before, before.size() - 1) : b0));
  }
  // A fresh map reads the node where it was dropped.
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  CKrenoltView* fresh = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(fresh, nullptr);
  CScrObj* again = fresh->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(N));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->m_XY[0], C);
}

// Command 33455 drags the selected node to its placement row: the node stands on the placement's
// very point (not the pixel showing it), its label moves with it and its branches end on it.
TEST_F(EditDragTest, TheNodeGoesToItsPlacement) {
  const Rows nodeBefore = Points(3, N), labelBefore = Points(5, L);
  ASSERT_FALSE(nodeBefore.empty());
  const CPoint start = At(nodeBefore, 0);
  const double X = start.x / 1000.0 + 12.345, Y = start.y / 1000.0 - 6.789;
  const std::string net = File("network.mdb");
  Sql(net, "DELETE FROM PlaceObj WHERE VIDOBJ = 3 AND NUM = " + std::to_string(N));
  Sql(net, "INSERT INTO PlaceObj (VIDOBJ, NUM, X, Y) VALUES (3, " + std::to_string(N) + ", " + std::to_string(X) +
               ", " + std::to_string(Y) + ")");
  Open();
  ASSERT_NE(node, nullptr);
  v->SelectObj(node);
  MessageBoxAnswerer answers(IDYES);
  v->SendMessage(WM_COMMAND, 33455);
  PumpPending();
  EXPECT_TRUE(IsToolIdle());
  EXPECT_EQ(answers.Count(), 0u);
  const Rows nodeAfter = Points(3, N), labelAfter = Points(5, L);
  ASSERT_FALSE(nodeAfter.empty());
  const CPoint d = At(nodeAfter, 0) - start;
  EXPECT_NEAR(At(nodeAfter, 0).x, X * 1000, 1);
  EXPECT_NEAR(At(nodeAfter, 0).y, Y * 1000, 1);
  ASSERT_GE(labelAfter.size(), 1u);
  EXPECT_NEAR(At(labelAfter, 0).x - At(labelBefore, 0).x, d.x, 2);
  EXPECT_NEAR(At(labelAfter, 0).y - At(labelBefore, 0).y, d.y, 2);
  for (long b : branches) {
    const Rows line = Points(0, b);
    if (line.size() < 2) continue;
    auto dist = [&](const CPoint& p) { return std::hypot(double(p.x - X * 1000), double(p.y - Y * 1000)) / 1000; };
    EXPECT_LT(std::min(dist(At(line, 0)), dist(At(line, line.size() - 1))), 5.0) << "branch " << b;
  }
  // At its placement the command leaves it there.
  v->SendMessage(WM_COMMAND, 33455);
  PumpPending();
  EXPECT_EQ(Points(3, N), nodeAfter);
}

// A click (a press and a release without a drag) on a node of a type without a set topology
// (TYPETOPO 11) ends its branches on it again at the release; other types leave them to the pick.
TEST_F(EditDragTest, AClickOnANodeOfNoSetTopologyEndsItsBranchesOnItAgain) {
  const CPoint p0 = Open();
  ASSERT_NE(node, nullptr);
  POSITION tp = nullptr;
  ASSERT_TRUE(FindCorresp(node->m_CNNUM, node->m_TYPE, &tp));
  auto* type = static_cast<CORRESPLEV*>(RTpnode.GetAt(tp));
  const BYTE topo = type->TYPETOPO;
  ASSERT_NE(topo, 11);
  CScrObj* line = nullptr;
  for (long b : branches)
    if ((line = v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(b))) && line->GetPointCount() >= 2) break;
  ASSERT_NE(line, nullptr);
  const std::pair<BYTE, bool> cases[] = {{BYTE(11), true}, {topo, false}};
  for (const auto& [t, again] : cases) {
    SCOPED_TRACE(int(t));
    type->TYPETOPO = t;
    v->DeselectAll(true);
    PressAt(v->m_hWnd, p0.x, p0.y);
    PumpPending();
    ASSERT_FALSE(v->m_listSel.IsEmpty());
    ASSERT_EQ(v->m_listSel.GetHead(), node);
    // The press ended the line on the node; its end at the node is then put off it.
    const int n = line->GetPointCount();
    const CPoint ref = node->GetRefPoint();
    const int end = std::hypot(double(line->m_XY[0].x - ref.x), double(line->m_XY[0].y - ref.y)) <
                            std::hypot(double(line->m_XY[n - 1].x - ref.x), double(line->m_XY[n - 1].y - ref.y))
                        ? 0
                        : n - 1;
    const CPoint ended = line->m_XY[end];
    const CPoint off(ended.x + 3000, ended.y + 2000);
    line->m_XY[end] = off;
    ReleaseAt(v->m_hWnd, p0.x, p0.y);
    PumpPending();
    EXPECT_TRUE(IsToolIdle());
    EXPECT_EQ(line->m_XY[end], again ? ended : off);
    line->m_XY[end] = ended;
  }
  type->TYPETOPO = topo;
}

TEST_F(EditDragTest, ARefusedOrUndoneDragLeavesTheNodeWhereItWas) {
  struct Case {
    int noNodeMove;  // 1 no drags, 2 a drag is confirmed
    int answer;      // to the confirmation
    bool undo;       // the undo command after the drop
  } cases[] = {{1, 0, false}, {2, IDNO, false}, {0, 0, true}};
  const CPoint p0 = Open();
  ASSERT_NE(node, nullptr);
  // A first click ends the node's branches on its figure; what is stored then is the reference.
  ulm::testing::ClickAt(v->m_hWnd, p0.x, p0.y);
  PumpPending();
  v->DeselectAll(true);
  v->GetDocument()->FlushGraphChanges();
  const CPoint start = node->m_XY[0];
  const std::vector<CPoint> labelBefore = Milli(5, L);
  std::vector<std::vector<CPoint>> linesBefore;
  for (long b : branches) linesBefore.push_back(Milli(0, b));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "NoNodeMove " << c.noNodeMove << " undo " << c.undo);
    EditEnv().NoNodeMove = c.noNodeMove;
    MessageBoxAnswerer answers(IDYES);
    answers.Answer("узел на новом месте", c.answer ? c.answer : IDYES);
    v->DeselectAll(true);
    DragWithMouse(v->m_hWnd, p0.x, p0.y, p0.x + 40, p0.y - 30);
    PumpPending();
    if (c.noNodeMove == 2) {
      EXPECT_TRUE(answers.Shown("узел на новом месте"));
    }
    if (c.undo) {
      EXPECT_FALSE(Near(Milli(3, N)[0], start));
      v->SendMessage(WM_COMMAND, 32783);
      PumpPending();
    }
    EXPECT_TRUE(IsToolIdle());
    EXPECT_TRUE(Near(Milli(3, N)[0], start));
    EXPECT_TRUE(Near(Milli(5, L), labelBefore));
    for (size_t k = 0; k < branches.size(); ++k) EXPECT_TRUE(Near(Milli(0, branches[k]), linesBefore[k])) << branches[k];
    CScrObj* live = v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(N));
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->m_XY[0], start);
  }
}

// A node's name label taken with the mouse in the names' edit mode follows the drag and is written
// where it was dropped (the texts' and icons' drags of the selection).
TEST_F(EditDragTest, ANameLabelDraggedWithTheMouseIsWrittenWhereItWasDropped) {
  Open();
  ASSERT_NE(v, nullptr);
  CScrObj* label = v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODENAME, int(L));
  ASSERT_NE(label, nullptr);
  ASSERT_GE(label->GetPointCount(), 2);
  v->m_editMode = v->m_prevEditMode = 9;
  const std::vector<CPoint> before = Milli(5, L);
  ASSERT_GE(before.size(), 2u);
  const CPoint mid((label->m_XY[0].x + label->m_XY[1].x) / 2, (label->m_XY[0].y + label->m_XY[1].y) / 2);
  v->ZoomTo(20.0 / v->GetScale(), mid.x / 1000.0, mid.y / 1000.0, true);
  PumpPending();
  const CPoint p0 = ClientOf(v, mid.x / 1000.0, mid.y / 1000.0);
  // Taken for editing as a pick takes it, then dragged with the mouse.
  const CPoint lp = v->ClientToLogical(p0);
  v->GetDocument()->PickForEditing(v, lp.x, lp.y, label, 3 | 4);
  ASSERT_EQ(GetToolState(), 2);
  DragWithMouse(v->m_hWnd, p0.x, p0.y, p0.x + 40, p0.y + 25);
  PumpPending();
  EXPECT_TRUE(IsToolIdle());
  const CPoint d = ClientToMilli(v, CPoint(p0.x + 40, p0.y + 25)) - ClientToMilli(v, p0);
  ASSERT_GT(std::abs(d.x), 1000);
  const std::vector<CPoint> after = Milli(5, L);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(after[i].x - before[i].x, d.x, 2) << i;
    EXPECT_NEAR(after[i].y - before[i].y, d.y, 2) << i;
  }
}

// A branch ended on its nodes: at a node drawn as a parallelogram it ends where it leaves the
// figure (not at the figure's first corner); a mark that turns with its branch is turned towards it
// while branches are edited.
TEST_F(EditDragTest, ABranchEndsOnAFiguresOutlineAndTurnsAMarkTowardsItself) {
  v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  // The distance of a point from the sides of the parallelogram C, A, A + B - C, B (thousandths).
  auto outline = [](const CScrObj* node, CPoint p) {
    const CPoint C = node->m_XY[0], A = node->m_XY[1], B = node->m_XY[2], D(A.x + B.x - C.x, A.y + B.y - C.y);
    const CPoint corners[5] = {C, A, D, B, C};
    double best = 1e300;
    for (int i = 0; i < 4; ++i) {
      const double dx = corners[i + 1].x - corners[i].x, dy = corners[i + 1].y - corners[i].y;
      const double len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? ((p.x - corners[i].x) * dx + (p.y - corners[i].y) * dy) / len2 : 0;
      t = std::max(0.0, std::min(1.0, t));
      best = std::min(best, std::hypot(corners[i].x + t * dx - p.x, corners[i].y + t * dy - p.y));
    }
    return best;
  };
  bool figured = false, turned = false;
  for (auto& r : Sql(File("network.mdb"), "SELECT NBRANCH, NUMNODE, ANUMNODE FROM branch ORDER BY NBRANCH")) {
    if (figured && turned) break;
    CScrObj* branch = doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, std::stoi(r[0]));
    if (!branch || branch->GetPointCount() < 2) continue;
    for (int end = 0; end < 2; ++end) {
      CScrObj* node = doc->FindScrObj(GetCurBaseNum(), VID_NODE, std::stoi(r[1 + end]));
      CORRESP c;
      if (!node || !FindCorresp(node->m_CNNUM, node->m_TYPE, c)) continue;
      const bool parallelogram = c.TYPESCR == 1 && !IsFigTyp267(c.SUBTYPSC) && node->GetPointCount() >= 3;
      const bool mark = c.TYPESCR == 4;
      if ((!parallelogram || figured) && (!mark || turned)) continue;
      SCOPED_TRACE(testing::Message() << "branch " << r[0] << " node " << node->m_NUM);
      if (mark) {
        // Outside the branches' edit mode a mark keeps its stored direction.
        const int points = node->GetPointCount();
        const CPoint dir = points > 1 ? node->m_XY[1] : CPoint(0, 0);
        v->m_editMode = 2;
        GetScrLineTool()->OnObjectChanged(v, branch);
        EXPECT_EQ(node->GetPointCount(), points);
        if (points > 1) EXPECT_EQ(node->m_XY[1], dir);
      }
      v->m_editMode = 3;
      GetScrLineTool()->OnObjectChanged(v, branch);
      const int n = branch->GetPointCount();
      const CPoint tip = end == 0 ? branch->m_XY[0] : branch->m_XY[n - 1];
      const CPoint next = end == 0 ? branch->m_XY[1] : branch->m_XY[n - 2];
      if (parallelogram) {
        EXPECT_NE(tip, node->m_XY[0]);
        EXPECT_LT(outline(node, tip), 3.0);
        figured = true;
      } else {
        EXPECT_EQ(tip, node->m_XY[0]);
        ASSERT_GE(node->GetPointCount(), 2);
        EXPECT_EQ(node->m_XY[1], next);
        turned = true;
      }
    }
  }
  EXPECT_TRUE(figured);
  EXPECT_TRUE(turned);
}

// A branch pressed on its first point and dragged: its end handles stay on its nodes.
TEST_F(EditDragTest, TheEndsOfABranchDoNotFollowTheMouse) {
  Open();
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* branch = doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(branches[0]));
  ASSERT_NE(branch, nullptr);
  ASSERT_GE(branch->GetPointCount(), 2);
  v->m_editMode = v->m_prevEditMode = 3;
  v->ZoomTo(1.0, branch->m_XY[0].x / 1000.0, branch->m_XY[0].y / 1000.0, true);
  PumpPending();
  v->SelectObj(branch);
  const std::vector<CPoint> before = Milli(0, branches[0]);
  const CPoint e = ClientOf(v, branch->m_XY[0].x / 1000.0, branch->m_XY[0].y / 1000.0);
  DragWithMouse(v->m_hWnd, e.x, e.y, e.x + 30, e.y + 30);
  PumpPending();
  EXPECT_TRUE(IsToolIdle());
  EXPECT_TRUE(Near(Milli(0, branches[0]), before));
  EXPECT_TRUE(Near(branch->m_XY[0], before[0]));
}

TEST_F(EditDragTest, TheBranchesBetweenSelectedNodesAreSelectedToo) {
  // Outside the editing personality several objects are selected at once.
  MapEnv().graphicInput = false;
  EditEnv().MarkBrNode = 1;
  v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  auto ends = Sql(File("network.mdb"), "SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH = " + std::to_string(branches[0]));
  CScrObj* a = doc->FindScrObj(GetCurBaseNum(), VID_NODE, std::stoi(ends[0][0]));
  CScrObj* b = doc->FindScrObj(GetCurBaseNum(), VID_NODE, std::stoi(ends[0][1]));
  CScrObj* line = doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(branches[0]));
  ASSERT_TRUE(a && b && line);
  // Objects that are no nodes ask for nothing.
  v->SelectObj(line);
  CScrObj* other = doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(branches[1]));
  ASSERT_NE(other, nullptr);
  v->SelectObj(other);
  doc->SelectBranchesBetweenNodes(v);
  EXPECT_EQ(v->m_listSel.GetCount(), 2);
  v->DeselectAll(false);
  v->SelectObj(a);
  v->SelectObj(b);
  doc->SelectBranchesBetweenNodes(v);
  EXPECT_TRUE(v->m_listSel.Find(line));
  EXPECT_FALSE(v->m_listSel.Find(other));
}

}  // namespace
