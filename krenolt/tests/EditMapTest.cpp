// One edit of the network on the map of a demo-town copy, as the user makes it: the selected
// chamber is connected to a new chamber through the node sheet (typed name, branch pipes chosen),
// the new chamber is placed by a click and the pipe drawn by clicks and a double click; the rows are
// checked in the databases and the objects read again by a fresh map.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "EditMapFixture.h"
#include "LinkModFixture.h"
#include "krenolt/BranchPage.h"
#include "krenolt/EditEnv.h"
#include "krenolt/LineTool.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/NodePage.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/NodeTool.h"
#include "krenolt/ScrTool.h"
#include "nostrel/Nostrel.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "testing/TempFolder.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"
#include "../res/edit.h"

using namespace demotest;
using namespace edittest;
using ulm::testing::Click;
using ulm::testing::ClickAt;
using ulm::testing::DoubleClickAt;
using ulm::testing::MoveTo;
using ulm::testing::PumpPending;
using ulm::testing::TypeText;
using ulm::testing::WhenShown;

namespace {

class EditMapTest : public EditMapFixture {
 protected:
  ulm::testing::TempFolder m_pictures;
  CScrObj* AChamber(CKrenoltDoc* doc) {
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_NODE && o->m_TYPE == 3 && o->m_NREG == GetCurBaseNum()) return o;
    }
    return nullptr;
  }
};

TEST_F(EditMapTest, ANewChamberAndItsPipeStayOverARestart) {
  // The chamber type takes free names here (the town's mask numbers them otherwise).
  POSITION tp = nullptr;
  ASSERT_TRUE(FindCorresp(GetCurCnNum(), 3, &tp));
  static_cast<CORRESPLEV*>(RTpnode.GetAt(tp))->mask.Empty();

  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* a = AChamber(doc);
  ASSERT_NE(a, nullptr);
  const int nodeA = a->m_NUM;
  v->ZoomTo(2.0 / v->GetScale(), a->m_XY[0].x / 1000.0, a->m_XY[0].y / 1000.0, true);
  PumpPending();
  const CPoint pa = ClientOf(v, a->m_XY[0].x / 1000.0, a->m_XY[0].y / 1000.0);
  const long nodes = Count(Net(), "SELECT count(*) FROM node");

  // The chamber is picked, then connected to a new one through the sheet.
  v->m_editMode = 2;
  ClickAt(v->m_hWnd, pa.x, pa.y);
  PumpPending();
  ASSERT_FALSE(v->m_listSel.IsEmpty());
  ASSERT_EQ(v->m_listSel.GetHead()->m_NUM, nodeA);
  bool sheetSeen = false, pipesSeen = false, sheetGrabbed = false;
  int branchType = -1;
  g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w)) {
      WhenShown(*sheet, [&, sheet] {
        sheetSeen = true;
        // The type is chosen with a click on its entry, then the name typed.
        CListBox& types = sheet->m_node.m_listTypes;
        const int item = types.FindStringExact(-1, "Тепловая камера");
        CRect r;
        types.GetItemRect(item, &r);
        ClickAt(types.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
        CWnd* name = sheet->m_node.GetDlgItem(IDC_NODE_NAME);
        name->SetFocus();
        TypeText(name->m_hWnd, "Камера 'Северная'");
        // The sheet as the user sees it before OK (docs/images), without the name field's caret.
        types.SetFocus();
        sheetGrabbed = ulm::testing::GrabPng(sheet->m_hWnd, m_pictures.File("node-sheet.png"));
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
    } else if (auto* dlg = dynamic_cast<CBranchParamsDlg*>(w)) {
      WhenShown(*dlg, [&, dlg] {
        pipesSeen = true;
        Click(dlg->GetDlgItem(IDC_BRANCH_PIPES_BOTH)->m_hWnd);
        Click(dlg->GetDlgItem(IDOK)->m_hWnd);
      });
    } else if (auto* lines = dynamic_cast<CSheetLine*>(w)) {
      // The branch sheet: the last branch type is clicked.
      WhenShown(*lines, [&, lines] {
        CListBox& types = lines->m_branch.m_listTypes;
        const int item = types.GetCount() - 1;
        CRect r;
        types.GetItemRect(item, &r);
        ClickAt(types.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
        branchType = lines->m_branch.m_listTypes.GetItemCorresp(POSITION(types.GetItemData(item)))->TYPE;
        Click(lines->GetDlgItem(IDOK)->m_hWnd);
      });
    }
  };
  v->SendMessage(WM_COMMAND, ID_EDIT_CONNECT_NODE);
  PumpPending();
  EXPECT_TRUE(sheetSeen);
  EXPECT_TRUE(pipesSeen);
  ASSERT_TRUE(sheetGrabbed);
  EXPECT_EQ(ulm::testing::ComparePngWithReference(m_pictures.File("node-sheet.png"),
                                                  ULM_SOURCE_DIR "/docs/images/krenolt-node-sheet.png"),
            "");
  ASSERT_EQ(Count(Net(), "SELECT count(*) FROM node"), nodes + 1);
  auto row = Sql(Net(), "SELECT NUMNODE, TYPENODE FROM node WHERE NAMENODE = 'Камера ''Северная'''");
  ASSERT_EQ(row.size(), 1u);
  const long nodeB = std::stol(row[0][0]);
  auto br = Sql(Net(), "SELECT NBRANCH, NPARAL, FLAGB FROM branch WHERE NUMNODE = " + std::to_string(nodeA) +
                           " AND ANUMNODE = " + std::to_string(nodeB));
  ASSERT_EQ(br.size(), 1u);
  const long branch = std::stol(br[0][0]);
  EXPECT_EQ(br[0][1], "1");
  EXPECT_EQ(br[0][2], "0");
  EXPECT_EQ(Sql(Net(), "SELECT group_concat(NODEXT) FROM (SELECT NODEXT FROM nodext WHERE NUMNODE = " +
                           std::to_string(nodeB) + " ORDER BY NODEXT) AS e")[0][0],
            "1,2");
  EXPECT_EQ(v->m_editMode, 2);
  EXPECT_TRUE(v->m_bToolBusy);

  // The new chamber is placed by a click 60 pixels east; the pipe follows from the old one.
  const CPoint pb(pa.x + 60, pa.y + 20);
  ClickAt(v->m_hWnd, pb.x, pb.y);
  PumpPending();
  EXPECT_EQ(v->m_editMode, 3);
  // The branch took its type from the branch sheet.
  ASSERT_GE(branchType, 0);
  EXPECT_EQ(Sql(Net(), "SELECT LOGM FROM branch WHERE NBRANCH = " + std::to_string(branch))[0][0],
            std::to_string(branchType));
  const std::string graphics = File("graphics.mdb");
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 3 AND NUM = " + std::to_string(nodeB)), 1);
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM grafnam WHERE VIDOBJ = 5 AND NUM = " + std::to_string(nodeB)), 1);
  MoveTo(v->m_hWnd, pa.x + 20, pa.y + 30);
  PumpPending();
  ClickAt(v->m_hWnd, pa.x + 30, pa.y + 40);
  PumpPending();
  DoubleClickAt(v->m_hWnd, pb.x - 2, pb.y + 1);
  PumpPending();
  EXPECT_FALSE(v->m_bToolBusy);
  auto pts = Sql(graphics, "SELECT X, Y FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + std::to_string(branch) +
                               " ORDER BY NPOINT");
  ASSERT_GE(pts.size(), 3u);
  // The pipe runs from the old chamber's point to the new one's, through the clicked point.
  EXPECT_NEAR(std::stod(pts.front()[0]), a->m_XY[0].x / 1000.0, 1e-3);
  EXPECT_NEAR(std::stod(pts.front()[1]), a->m_XY[0].y / 1000.0, 1e-3);
  auto bxy = Sql(graphics, "SELECT X, Y FROM scrxy WHERE VIDOBJ = 3 AND NPOINT = 1 AND NUM = " + std::to_string(nodeB));
  ASSERT_EQ(bxy.size(), 1u);
  EXPECT_EQ(pts.back()[0], bxy[0][0]);
  EXPECT_EQ(pts.back()[1], bxy[0][1]);
  EXPECT_NEAR(std::stod(bxy[0][0]), v->ClientToWorldX(pb.x), 1.0);

  // A fresh map reads the new chamber, its label and the pipe.
  CKrenoltDoc fresh;
  fresh.ReadRegionObjs();
  EXPECT_NE(fresh.FindScrObj(GetCurBaseNum(), VID_NODE, int(nodeB)), nullptr);
  EXPECT_NE(fresh.FindScrObj(GetCurBaseNum(), VID_BRANCH, int(branch)), nullptr);
  bool label = false;
  for (POSITION pos = fresh.m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = fresh.m_ObjList.GetNext(pos);
    label |= o->m_VIDOBJ == VID_NODENAME && o->m_NAME == "Камера 'Северная'";
  }
  EXPECT_TRUE(label);

  // A fresh map window about the two chambers draws the new chamber, its name and its pipe as the
  // reference picture has them.
  const double ax = a->m_XY[0].x / 1000.0, ay = a->m_XY[0].y / 1000.0;
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  CKrenoltView* again = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(again, nullptr);
  again->ZoomTo(2.0 / again->GetScale(), ax + 15, ay, true);
  again->UpdateWindow();
  PumpPending();
  ASSERT_TRUE(ulm::testing::GrabPng(again->m_hWnd, m_pictures.File("new-pipe.png")));
  EXPECT_EQ(ulm::testing::ComparePngWithReference(m_pictures.File("new-pipe.png"),
                                                  ULM_SOURCE_DIR "/docs/images/krenolt-new-pipe.png"),
            "");
}

TEST(EditGeometry, CircleIntersections) {
  struct Case {
    double x1, y1, r1, x2, y2, r2;
    int n;
    double xa, ya, xb, yb;
  } cases[] = {
      {0, 0, 5, 8, 0, 5, 2, 4, 3, 4, -3},     // x apart: the plus root first
      {0, 0, 5, 0, 8, 5, 2, 3, 4, -3, 4},     // y apart: roles of x and y exchanged
      {0, 0, 2, 4, 0, 2, 1, 2, 0, 2, 0},      // tangent
      {0, 0, 1, 5, 0, 1, 0, 0, 0, 0, 0},      // apart
      {0, 0, 5, 1, 0, 1, 0, 0, 0, 0, 0},      // one inside the other
  };
  for (const Case& c : cases) {
    double xa = 0, ya = 0, xb = 0, yb = 0;
    SCOPED_TRACE(testing::Message() << c.x2 << "," << c.y2 << " r " << c.r1 << "," << c.r2);
    ASSERT_EQ(CircleIntersection(c.x1, c.y1, c.r1, c.x2, c.y2, c.r2, &xa, &ya, &xb, &yb), c.n);
    if (!c.n) continue;
    EXPECT_DOUBLE_EQ(xa, c.xa);
    EXPECT_DOUBLE_EQ(ya, c.ya);
    EXPECT_DOUBLE_EQ(xb, c.xb);
    EXPECT_DOUBLE_EQ(yb, c.yb);
  }
}

}  // namespace

namespace {

TEST_F(EditMapTest, ANodeSetIntoABranchCutsItsRowsItsLineAndItsDamages) {
  EditEnv().arcBreak = true;
  const std::string arch = File("archive.mdb"), graphics = File("graphics.mdb");
  // A damaged branch whose line has a middle to click on.
  auto damaged = Sql(arch, "SELECT NBRANCH, group_concat(b.IDDAMAGE) FROM brk_bran b GROUP BY NBRANCH ORDER BY NBRANCH");
  ASSERT_FALSE(damaged.empty());
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* line = nullptr;
  long B = 0;
  for (auto& d : damaged) {
    B = std::stol(d[0]);
    line = doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(B));
    if (line && line->GetPointCount() >= 2 && line->GetLength() > 40000) break;
    line = nullptr;
  }
  ASSERT_NE(line, nullptr);
  auto ends = Sql(Net(), "SELECT NUMNODE, ANUMNODE, FLAGB FROM branch WHERE NBRANCH = " + std::to_string(B));
  const long A = std::stol(ends[0][0]), E = std::stol(ends[0][1]);
  const int flag = std::stoi(ends[0][2]);
  const long endRowsAtE = Count(Net(), "SELECT count(*) FROM nodext WHERE NBRANCH = " + std::to_string(B) +
                                           " AND NUMNODE = " + std::to_string(E));
  auto damagesBefore = Sql(arch, "SELECT s.RASTBR FROM brk_bran b JOIN brk_site s ON s.IDDAMAGE = b.IDDAMAGE WHERE "
                                 "b.NBRANCH = " + std::to_string(B));
  // The passport length: the sections of one pipe (a heat branch's two pipes run the same way).
  const double passport = std::stod(Sql(Net(), "SELECT sum(LENGTH) FROM site WHERE NBRANCH = " + std::to_string(B) +
                                                   " AND TFB = (SELECT min(TFB) FROM site WHERE NBRANCH = " +
                                                   std::to_string(B) + ")")[0][0]);
  // The middle of the line's first segment.
  const CPoint m((line->m_XY[0].x + line->m_XY[1].x) / 2, (line->m_XY[0].y + line->m_XY[1].y) / 2);
  v->ZoomTo(2.0 / v->GetScale(), m.x / 1000.0, m.y / 1000.0, true);
  PumpPending();
  const CPoint pm = ClientOf(v, m.x / 1000.0, m.y / 1000.0);
  v->m_editMode = 3;
  ClickAt(v->m_hWnd, pm.x, pm.y);
  PumpPending();
  ASSERT_FALSE(v->m_listSel.IsEmpty());
  ASSERT_EQ(v->m_listSel.GetHead()->m_VIDOBJ, VID_BRANCH);
  ASSERT_EQ(v->m_listSel.GetHead()->m_NUM, B);
  g_act = [](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w)) AcceptNodeSheetAs(sheet, "Тепловая камера");
  };
  v->SendMessage(WM_COMMAND, ID_EDIT_NODE_IN_BRANCH);
  PumpPending();
  auto rows = Sql(Net(), "SELECT NUMNODE, ANUMNODE, NPARAL FROM branch WHERE NBRANCH = " + std::to_string(B));
  const long N = std::stol(rows[0][1]);
  EXPECT_EQ(std::stol(rows[0][0]), A);
  EXPECT_NE(N, E);
  auto nb = Sql(Net(), "SELECT NBRANCH, NPARAL, FLAGB FROM branch WHERE NUMNODE = " + std::to_string(N) +
                           " AND ANUMNODE = " + std::to_string(E));
  ASSERT_EQ(nb.size(), 1u);
  const long NB = std::stol(nb[0][0]);
  EXPECT_EQ(std::stoi(nb[0][2]), flag);
  // The old end's branch ends moved to the new branch; the node has its own on both.
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM nodext WHERE NBRANCH = " + std::to_string(NB) + " AND NUMNODE = " +
                             std::to_string(E)),
            endRowsAtE);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM nodext WHERE NBRANCH = " + std::to_string(B) + " AND NUMNODE = " +
                             std::to_string(E)),
            0);
  const std::string expectEnds = flag == 0 ? "1,2,3,4" : flag == 1 ? "1,3" : "2,4";
  EXPECT_EQ(Sql(Net(), "SELECT group_concat(NODEXT) FROM (SELECT NODEXT FROM nodext WHERE NUMNODE = " +
                           std::to_string(N) + " ORDER BY NODEXT) AS e")[0][0],
            expectEnds);

  // The node's figure is placed on the branch where it was clicked: the line is cut there.
  ClickAt(v->m_hWnd, pm.x, pm.y);
  PumpPending();
  EXPECT_FALSE(v->m_bToolBusy);
  auto first = Sql(graphics, "SELECT X, Y FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + std::to_string(B) + " ORDER BY NPOINT");
  auto second = Sql(graphics, "SELECT X, Y FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + std::to_string(NB) + " ORDER BY NPOINT");
  auto nodeXY = Sql(graphics, "SELECT X, Y FROM scrxy WHERE VIDOBJ = 3 AND NPOINT = 1 AND NUM = " + std::to_string(N));
  ASSERT_EQ(nodeXY.size(), 1u);
  ASSERT_GE(first.size(), 2u);
  ASSERT_GE(second.size(), 2u);
  EXPECT_EQ(first.back(), nodeXY[0]);
  EXPECT_EQ(second.front(), nodeXY[0]);
  // Damages beyond the first part's share of the passport length moved with their remaining
  // distance; the others stayed.
  double l1 = 0, l2 = 0;
  for (size_t i = 1; i < first.size(); ++i)
    l1 += std::hypot(std::stod(first[i][0]) - std::stod(first[i - 1][0]), std::stod(first[i][1]) - std::stod(first[i - 1][1]));
  for (size_t i = 1; i < second.size(); ++i)
    l2 += std::hypot(std::stod(second[i][0]) - std::stod(second[i - 1][0]), std::stod(second[i][1]) - std::stod(second[i - 1][1]));
  const double S = passport * l1 / (l1 + l2);
  auto after = Sql(arch, "SELECT b.IDDAMAGE, b.NBRANCH, s.RASTBR FROM brk_bran b JOIN brk_site s ON s.IDDAMAGE = b.IDDAMAGE "
                         "WHERE b.NBRANCH IN (" + std::to_string(B) + "," + std::to_string(NB) + ")");
  int moved = 0;
  for (auto& d : after) {
    const double dist = std::stod(d[2]);
    if (std::stol(d[1]) == NB) {
      ++moved;
      EXPECT_LE(dist, passport - S + 1e-3);
    } else {
      EXPECT_LE(dist, S + 1e-3);
    }
  }
  EXPECT_EQ(after.size(), damagesBefore.size());
  int beyond = 0;
  for (auto& d : damagesBefore) beyond += std::stod(d[0]) > S;
  EXPECT_EQ(moved, beyond);
}

}  // namespace

namespace {

// A node between exactly two branches that can be merged, on the map of the view.
struct MergeCase {
  long node = 0, b1 = 0, b2 = 0;
};

class EditMergeTest : public EditMapTest, public LinkModCalls {
 protected:
  // The far nodes of the node's branches.
  static std::string FarNodes(const std::string& n) {
    return "SELECT CASE WHEN NUMNODE = " + n + " THEN ANUMNODE ELSE NUMNODE END FROM branch WHERE NUMNODE = " + n +
           " OR ANUMNODE = " + n;
  }
  // The inner edges of the node's far nodes.
  static std::string FarEdges(const std::string& n) {
    return "SELECT NEDGE FROM edge WHERE NUMNODE IN (" + FarNodes(n) + ")";
  }
  void SetUp() override {
    EditMapTest::SetUp();
    if (HasFatalFailure()) return;
    // The node-structure library's stand-in, which logs the structures it is asked to remove; the
    // hydraulic library the program links.
    SetModuleLinkFolders({ModFolder("full"), CString(ulm::FrameworkFolder())});
    m_app = MapTestApp();
    m_app->SYSTEM = MapEnv().system;
    m_app->ArcBreak = true;
    m_app->m_HasArcBreakA = true;
  }
  void TearDown() override {
    SetModuleLinkFolders({});
    EditMapTest::TearDown();
    m_app.reset();
  }
  std::unique_ptr<CKrenoltApp> m_app;
  // ends1: 1 a node where the first branch ends, 0 one where it starts, -1 either.
  bool FindMergeable(CKrenoltDoc* doc, MergeCase& m, int ends1 = -1) {
    auto rows = Sql(Net(), "SELECT NUMNODE, min(NBRANCH), max(NBRANCH) FROM nodext GROUP BY NUMNODE "
                           "HAVING count(DISTINCT NBRANCH) = 2");
    for (auto& r : rows) {
      m.node = std::stol(r[0]);
      m.b1 = std::stol(r[1]);
      m.b2 = std::stol(r[2]);
      auto f = Sql(Net(), "SELECT NUMNODE, ANUMNODE, FLAGB FROM branch WHERE NBRANCH IN (" + std::to_string(m.b1) + "," +
                              std::to_string(m.b2) + ") ORDER BY NBRANCH");
      if (f.size() != 2 || f[0][2] != f[1][2]) continue;
      if (ends1 != -1 && (std::stol(f[0][1]) == m.node) != (ends1 == 1)) continue;
      auto far = [&](const std::vector<std::string>& row) { return std::stol(row[0]) == m.node ? row[1] : row[0]; };
      if (far(f[0]) == far(f[1])) continue;
      if (Count(Net(), "SELECT count(*) FROM nodext WHERE NUMNODE = " + std::to_string(m.node) + " AND NBRANCH = " +
                           std::to_string(m.b1)) !=
          Count(Net(), "SELECT count(*) FROM nodext WHERE NUMNODE = " + std::to_string(m.node) + " AND NBRANCH = " +
                           std::to_string(m.b2)))
        continue;
      if (doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(m.node)) &&
          doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m.b1)) && doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m.b2)))
        return true;
    }
    return false;
  }
  // Opens the node's sheet on the map and presses its merge button, answering Yes; when both
  // branches have pipe sections, the sections of the branch `keep` (0 the first, 1 the second) are
  // chosen, -1 cancels the choice.
  // With press false the sheet is cancelled: the answer tells whether the merge was offered.
  int PressMerge(CKrenoltView* v, long node, int keep = 0, bool press = true) {
    CScrObj* obj = v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(node));
    v->DeselectAll(false);
    v->SelectObj(obj);
    m_boxes->SetDefaultAnswer(IDYES);
    bool enabled = false;
    CSheetNode* shown = nullptr;
    g_act = [&, keep, press](CWnd* w) {
      if (auto* sheet = dynamic_cast<CSheetNode*>(w))
        WhenShown(*sheet, [this, sheet, &enabled, &shown, press] {
          shown = sheet;
          CWnd* merge = sheet->m_node.GetDlgItem(IDC_NODE_MERGE);
          enabled = merge->IsWindowEnabled();
          if (enabled && press && m_beforeMerge) m_beforeMerge();
          if (enabled && press)
            Click(merge->m_hWnd);
          else
            Click(sheet->GetDlgItem(IDCANCEL)->m_hWnd);
        });
      else if (auto* choice = dynamic_cast<CDSelPasp*>(w))
        WhenShown(*choice, [this, choice, keep, &shown] {
          m_choiceTexts = {GetText(choice, IDC_SEL_PASSPORT_1), GetText(choice, IDC_SEL_PASSPORT_2)};
          if (keep >= 0)
            Click(choice->GetDlgItem(keep == 0 ? IDC_SEL_PASSPORT_1 : IDC_SEL_PASSPORT_2)->m_hWnd);
          Click(choice->GetDlgItem(keep >= 0 ? IDOK : IDCANCEL)->m_hWnd);
          // A cancelled choice leaves the sheet open: the user closes it.
          if (keep < 0 && shown) shown->PostMessage(WM_COMMAND, IDCANCEL, 0);
        });
    };
    v->RunNodeSheet(3, 0);
    PumpPending();
    return enabled;
  }
  // Opens the node's sheet on the map and presses its delete button, answering Yes.
  void PressDelete(CKrenoltView* v, long node) {
    v->DeselectAll(false);
    v->SelectObj(v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(node)));
    m_boxes->SetDefaultAnswer(IDYES);
    g_act = [](CWnd* w) {
      if (auto* sheet = dynamic_cast<CSheetNode*>(w))
        WhenShown(*sheet, [sheet] { Click(sheet->m_node.GetDlgItem(IDC_NODE_DELETE)->m_hWnd); });
    };
    v->RunNodeSheet(3, 0);
    PumpPending();
  }
  // Nothing but the questions of the edit was shown (no database error, no missing library).
  void OnlyQuestionsAsked() {
    for (auto& b : m_boxes->Boxes()) EXPECT_EQ(b.type & MB_YESNO, UINT(MB_YESNO)) << b.text;
    m_boxes.reset();
  }
  static std::string GetText(CWnd* dlg, int id) {
    CString t;
    dlg->GetDlgItemText(id, t);
    return t.GetString();
  }
  // The texts of the choice of kept sections, when it was shown.
  std::vector<std::string> m_choiceTexts;
  // Run while the sheet is open, just before the merge button is pressed.
  std::function<void()> m_beforeMerge;
};

TEST_F(EditMergeTest, TwoBranchesOfANodeBecomeOneAndTheNodeGoes) {
  EditEnv().arcBreak = true;
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MergeCase m;
  ASSERT_TRUE(FindMergeable(v->GetDocument(), m));
  const std::string graphics = File("graphics.mdb"), arch = File("archive.mdb");
  const std::string b1 = std::to_string(m.b1), b2 = std::to_string(m.b2), n = std::to_string(m.node);
  const long p = Count(graphics, "SELECT count(*) FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + b1);
  const long q = Count(graphics, "SELECT count(*) FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + b2);
  auto before = Sql(Net(), "SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH IN (" + b1 + "," + b2 + ") ORDER BY NBRANCH");
  auto far = [&](size_t i) { return before[i][0] == n ? before[i][1] : before[i][0]; };
  const std::string far1 = far(0), far2 = far(1);
  const long endsAtFar2 = Count(Net(), "SELECT count(*) FROM nodext WHERE NBRANCH = " + b2 + " AND NUMNODE = " + far2);
  const long damages = Count(arch, "SELECT count(*) FROM brk_bran WHERE NBRANCH IN (" + b1 + "," + b2 + ")");

  ASSERT_TRUE(PressMerge(v, m.node));
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + n), 0);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM branch WHERE NBRANCH = " + b2), 0);
  auto merged = Sql(Net(), "SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH = " + b1);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_TRUE((merged[0][0] == far1 && merged[0][1] == far2) || (merged[0][0] == far2 && merged[0][1] == far1));
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM nodext WHERE NBRANCH = " + b1 + " AND NUMNODE = " + far2), endsAtFar2);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM nodext WHERE NUMNODE = " + n), 0);
  // The merged line holds both lines' points (the node's point twice); the rest left the map.
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + b1), p + q);
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 0 AND NUM = " + b2), 0);
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 3 AND NUM = " + n), 0);
  EXPECT_EQ(Count(arch, "SELECT count(*) FROM brk_bran WHERE NBRANCH = " + b1), damages);
  m_boxes.reset();
}

TEST_F(EditMergeTest, AMergeFailingAtItsLastWriteLeavesTheNetworkAndTheMap) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MergeCase m;
  ASSERT_TRUE(FindMergeable(v->GetDocument(), m));
  const std::string graphics = File("graphics.mdb");
  auto snapshot = [&] {
    return Sql(Net(), "SELECT (SELECT group_concat(NBRANCH || ':' || NUMNODE || ':' || ANUMNODE || ':' || NPARAL) FROM branch), "
                      "(SELECT group_concat(NUMNODE || ':' || NBRANCH || ':' || NODEXT) FROM nodext), "
                      "(SELECT count(*) FROM node)")[0];
  };
  auto map = [&] { return Sql(graphics, "SELECT group_concat(VIDOBJ || ':' || NUM || ':' || NPOINT || ':' || X) FROM scrxy")[0][0]; };
  const auto rows = snapshot();
  const std::string shown = map();
  CScrObj* line1 = v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m.b1));
  const int points = line1->GetPointCount();
  // The node's row is the operation's last write.
  RefuseWrites(Net(), "node", "DELETE");
  ASSERT_TRUE(PressMerge(v, m.node));
  EXPECT_EQ(snapshot(), rows);
  EXPECT_EQ(map(), shown);
  EXPECT_EQ(v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m.b1))->GetPointCount(), points);
  EXPECT_NE(v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m.b2)), nullptr);
  // The database's refusal was shown.
  bool said = false;
  for (auto& b : m_boxes->Boxes()) said |= b.text.find("refused by the test") != std::string::npos;
  EXPECT_TRUE(said);
  m_boxes.reset();
}

// The first branch's row goes (another user's deletion) while the node's sheet is open: the merge
// finds no row to update, says so, and leaves the second branch, the node, their ends and the map
// as they were.
TEST_F(EditMergeTest, AFirstBranchGoneWhileTheSheetIsOpenMergesNothing) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MergeCase m;
  ASSERT_TRUE(FindMergeable(v->GetDocument(), m));
  const std::string graphics = File("graphics.mdb");
  const std::string b1 = std::to_string(m.b1), b2 = std::to_string(m.b2), n = std::to_string(m.node);
  auto ends = [&] {
    return Sql(Net(), "SELECT NUMNODE, NBRANCH, NODEXT FROM nodext WHERE NBRANCH IN (" + b1 + "," + b2 +
                          ") ORDER BY NUMNODE, NBRANCH, NODEXT");
  };
  auto map = [&] { return Sql(graphics, "SELECT group_concat(VIDOBJ || ':' || NUM || ':' || NPOINT || ':' || X) FROM scrxy")[0][0]; };
  const auto endsBefore = ends();
  const std::string shown = map();
  m_beforeMerge = [&] { Exec(Net(), "DELETE FROM branch WHERE NBRANCH = " + b1); };
  ASSERT_TRUE(PressMerge(v, m.node));
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + n), 1);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM branch WHERE NBRANCH = " + b2), 1);
  EXPECT_EQ(ends(), endsBefore);
  EXPECT_EQ(map(), shown);
  EXPECT_NE(v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m.b2)), nullptr);
  EXPECT_NE(v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(m.node)), nullptr);
  bool said = false;
  for (auto& b : m_boxes->Boxes()) said |= b.text.find("Ветвь " + b1 + " не найдена") != std::string::npos;
  EXPECT_TRUE(said);
  m_boxes.reset();
}

}  // namespace

namespace {

TEST_F(EditMergeTest, TheNodePageDeletesItsNodeWithItsBranches) {
  EditEnv().arcBreak = true;
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MergeCase m;
  ASSERT_TRUE(FindMergeable(v->GetDocument(), m));
  const std::string graphics = File("graphics.mdb"), arch = File("archive.mdb");
  const std::string n = std::to_string(m.node), in = "(" + std::to_string(m.b1) + "," + std::to_string(m.b2) + ")";
  const long damaged = Count(arch, "SELECT count(*) FROM brk_bran WHERE NBRANCH IN " + in);
  v->SelectObj(v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(m.node)));
  m_boxes->SetDefaultAnswer(IDYES);
  g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [sheet] { Click(sheet->m_node.GetDlgItem(IDC_NODE_DELETE)->m_hWnd); });
  };
  EXPECT_EQ(v->RunNodeSheet(3, 0), 0);  // the sheet ends without applying anything
  PumpPending();
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + n), 0);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM branch WHERE NBRANCH IN " + in), 0);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM nodext WHERE NUMNODE = " + n + " OR NBRANCH IN " + in), 0);
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE (VIDOBJ = 3 AND NUM = " + n + ") OR (VIDOBJ = 0 AND NUM IN " +
                                in + ")"),
            0);
  EXPECT_EQ(v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(m.node)), nullptr);
  // Damage records stay in the archive, no longer on a branch.
  EXPECT_EQ(Count(arch, "SELECT count(*) FROM brk_bran WHERE NBRANCH IN " + in), 0);
  EXPECT_EQ(Count(arch, "SELECT count(*) FROM brk_bran WHERE NBRANCH IS NULL"), damaged);
  m_boxes.reset();
}

}  // namespace

namespace {

TEST_F(EditMapTest, TheNewNodeCommandWritesTheNodeThenItsFigureAndLabel) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  v->ZoomTo(2.0 / v->GetScale(), v->GetCenterX(), v->GetCenterY(), true);
  PumpPending();
  const long nodes = Count(Net(), "SELECT count(*) FROM node");
  std::string typed;
  g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [sheet, &typed] {
        CListBox& types = sheet->m_node.m_listTypes;
        CRect r;
        types.GetItemRect(types.FindStringExact(-1, "Тепловая камера"), &r);
        ClickAt(types.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
        // The name the type's mask makes: the next free number of the town.
        CString name;
        sheet->m_node.GetDlgItemText(IDC_NODE_NAME, name);
        typed = name.GetString();
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
  };
  v->SendMessage(WM_COMMAND, ID_EDIT_NEW_NODE);
  PumpPending();
  ASSERT_EQ(Count(Net(), "SELECT count(*) FROM node"), nodes + 1);
  EXPECT_EQ(typed.rfind("ТК-", 0), 0u);
  auto row = Sql(Net(), "SELECT NUMNODE, TYPENODE, INDNODE FROM node WHERE NAMENODE = '" + typed + "'");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][1], "3");
  EXPECT_EQ(row[0][2], "1");  // the type's least number of branch ends
  EXPECT_TRUE(v->m_bToolBusy);
  EXPECT_EQ(v->m_editMode, 2);
  // One click places the chamber's figure; the figure and its label are written.
  ClickAt(v->m_hWnd, 300, 200);
  PumpPending();
  EXPECT_FALSE(v->m_bToolBusy);
  const std::string graphics = File("graphics.mdb"), num = row[0][0];
  auto xy = Sql(graphics, "SELECT X, Y FROM scrxy WHERE VIDOBJ = 3 AND NUM = " + num);
  ASSERT_EQ(xy.size(), 1u);
  EXPECT_NEAR(std::stod(xy[0][0]), v->ClientToWorldX(300), 0.01);
  EXPECT_NEAR(std::stod(xy[0][1]), v->ClientToWorldY(200), 0.01);
  auto label = Sql(graphics, "SELECT s.NAME FROM scr s JOIN grafnam g ON g.VIDOBJ = s.VIDOBJ AND g.NUMSCRIPT = s.NUM "
                             "WHERE s.VIDOBJ = 5 AND g.NUM = " + num);
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(label[0][0], typed);
}

// The new-node command that keeps its settings for the next nodes puts the node's map square where
// the mouse was last, the plain one at the window's centre.
TEST_F(EditMapTest, ANodeKeptForTheNextOnesTakesTheSquareOfTheMousePoint) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CRect client;
  v->GetClientRect(&client);
  const int sizx = std::max(1, MapEnv().sizx), sizy = std::max(1, MapEnv().sizy);
  // A zoom at which the window's corner lies in another square than its centre.
  for (int i = 0; i < 20 && int(v->ClientToWorldX(1) / sizx) == int(v->GetCenterX() / sizx); ++i) {
    v->ZoomTo(v->GetScale() / 2, v->GetCenterX(), v->GetCenterY(), true);
    PumpPending();
  }
  ASSERT_NE(int(v->ClientToWorldX(1) / sizx), int(v->GetCenterX() / sizx));
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    v->m_ptMouse = CPoint(1, client.bottom - 2);
    int sqx = -1, sqy = -1;
    g_act = [&](CWnd* w) {
      if (auto* sheet = dynamic_cast<CSheetNode*>(w))
        WhenShown(*sheet, [sheet, &sqx, &sqy] {
          sqx = sheet->m_node.m_nSqX;
          sqy = sheet->m_node.m_nSqY;
          Click(sheet->GetDlgItem(IDCANCEL)->m_hWnd);
        });
    };
    v->SendMessage(WM_COMMAND, keep ? ID_EDIT_NEW_NODE_KEEP : ID_EDIT_NEW_NODE);
    PumpPending();
    const double x = keep ? v->ClientToWorldX(1) : v->GetCenterX();
    const double y = keep ? v->ClientToWorldY(client.bottom - 2) : v->GetCenterY();
    EXPECT_EQ(sqx, int(x / sizx));
    EXPECT_EQ(sqy, int(y / sizy));
  }
}

// A chamber renamed on its sheet: its row, its figure and its name label on the map and in the
// label table all take the new name.
TEST_F(EditMapTest, ANodeRenamedOnItsSheetRenamesItsLabel) {
  POSITION tp = nullptr;
  ASSERT_TRUE(FindCorresp(GetCurCnNum(), 3, &tp));
  static_cast<CORRESPLEV*>(RTpnode.GetAt(tp))->mask.Empty();
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* node = nullptr;
  CScrObj* label = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !label;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->m_TYPE != 3 || o->m_NREG != GetCurBaseNum()) continue;
    const int n = GetNameNumByParent(VID_NODE, o->m_NUM, o->m_DLEVEL);
    if (n < 0) continue;
    node = o;
    label = doc->FindScrObj(GetCurBaseNum(), VID_NODENAME, n);
  }
  ASSERT_NE(label, nullptr);
  const std::string num = std::to_string(node->m_NUM);
  const int labelNum = label->m_NUM;
  v->SelectObj(node);
  CString stored, title;
  GetNameNode(node->m_NUM, stored);
  g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [sheet, &title] {
        sheet->GetWindowText(title);
        CWnd* name = sheet->m_node.GetDlgItem(IDC_NODE_NAME);
        name->SetFocus();
        name->SendMessage(EM_SETSEL, 0, -1);
        name->SendMessage(WM_CLEAR);
        TypeText(name->m_hWnd, "Камера Южная");
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
  };
  EXPECT_EQ(v->RunNodeSheet(3, 0), 1);
  PumpPending();
  // The sheet's title named the node.
  EXPECT_EQ(std::string(title.Right(stored.GetLength() + 3).GetString()), std::string(" - ") + stored.GetString());
  EXPECT_EQ(Sql(Net(), "SELECT NAMENODE FROM node WHERE NUMNODE = " + num)[0][0], "Камера Южная");
  label = doc->FindScrObj(GetCurBaseNum(), VID_NODENAME, labelNum);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(std::string(label->m_NAME.GetString()), "Камера Южная");
  EXPECT_EQ(Sql(File("graphics.mdb"), "SELECT NAME FROM scr WHERE VIDOBJ = 5 AND NUM = " + std::to_string(labelNum))[0][0],
            "Камера Южная");
}

// A name typed on a node's sheet, then a type chosen and the node's own type chosen again: the
// new name is written to the node's row as well as to its label.
TEST_F(EditMapTest, ANameTypedBeforeTheTypeChangesBackIsStillSaved) {
  POSITION tp = nullptr;
  ASSERT_TRUE(FindCorresp(GetCurCnNum(), 3, &tp));
  auto* chamber = static_cast<CORRESPLEV*>(RTpnode.GetAt(tp));
  chamber->mask.Empty();
  chamber->TYPETOPO = 11;  // its nodes may take any type of the list
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* node = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !node;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE && o->m_TYPE == 3 && o->m_NREG == GetCurBaseNum()) node = o;
  }
  ASSERT_NE(node, nullptr);
  const std::string num = std::to_string(node->m_NUM);
  v->SelectObj(node);
  int other = -1;
  g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [sheet, &other, chamber] {
        CWnd* name = sheet->m_node.GetDlgItem(IDC_NODE_NAME);
        name->SetFocus();
        name->SendMessage(EM_SETSEL, 0, -1);
        name->SendMessage(WM_CLEAR);
        TypeText(name->m_hWnd, "Камера Восточная");
        CListCorresp& types = sheet->m_node.m_listTypes;
        const int own = types.GetCurSel();
        for (int i = 0; i < types.GetCount() && other < 0; ++i)
          if (i != own) other = i;
        // The other type names its nodes by the same mask (a new mask would make a new name).
        if (other >= 0) {
          auto* rec = static_cast<CORRESPLEV*>(types.GetItemCorresp(POSITION(types.GetItemData(other))));
          rec->NUMMASK = chamber->NUMMASK;
          rec->mask.Empty();
        }
        for (int item : {other, own}) {
          if (item < 0) continue;
          CRect r;
          types.GetItemRect(item, &r);
          ClickAt(types.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
        }
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
  };
  m_boxes->SetDefaultAnswer(IDYES);
  EXPECT_EQ(v->RunNodeSheet(3, 0), 1);
  PumpPending();
  ASSERT_GE(other, 0);
  EXPECT_EQ(Sql(Net(), "SELECT NAMENODE, TYPENODE FROM node WHERE NUMNODE = " + num)[0],
            (std::vector<std::string>{"Камера Восточная", "3"}));
}

// A node whose free-text name is longer than 20 characters keeps it whole through its sheet: the
// name takes the width of the base's name column.
TEST_F(EditMapTest, ANodesLongNameStaysWholeThroughItsSheet) {
  POSITION tp = nullptr;
  ASSERT_TRUE(FindCorresp(GetCurCnNum(), 3, &tp));
  static_cast<CORRESPLEV*>(RTpnode.GetAt(tp))->mask.Empty();
  const std::string name = "Камера у моста через реку Ульму";  // 31 characters
  const std::string num = Sql(Net(), "SELECT min(NUMNODE) FROM node WHERE TYPENODE = 3")[0][0];
  Exec(Net(), "UPDATE node SET NAMENODE = '" + name + "' WHERE NUMNODE = " + num);
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CScrObj* node = v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, std::stoi(num));
  ASSERT_NE(node, nullptr);
  v->SelectObj(node);
  std::string shown;
  g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [sheet, &shown] {
        CString text;
        sheet->m_node.GetDlgItemText(IDC_NODE_NAME, text);
        shown = text.GetString();
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
  };
  m_boxes->SetDefaultAnswer(IDYES);
  EXPECT_EQ(v->RunNodeSheet(3, 0), 1);
  PumpPending();
  EXPECT_EQ(shown, name);
  EXPECT_EQ(Sql(Net(), "SELECT NAMENODE FROM node WHERE NUMNODE = " + num)[0][0], name);
}

// A node given a type of another figure form keeps a figure of that form (its points converted);
// a type without name labels takes the node's label off the map.
TEST_F(EditMapTest, ANodeOfANewFigureFormIsConvertedAndLosesALabelItsTypeHasNot) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* node = nullptr;
  int labelNum = -1;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !node;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum()) continue;
    labelNum = GetNameNumByParent(VID_NODE, o->m_NUM, o->m_DLEVEL);
    if (labelNum >= 0 && doc->FindScrObj(GetCurBaseNum(), VID_NODENAME, labelNum)) node = o;
  }
  ASSERT_NE(node, nullptr);
  CORRESP was;
  ASSERT_TRUE(FindCorresp(node->m_CNNUM, node->m_TYPE, was));
  // A type of the town of another form, whose label kind is taken away for the test.
  const std::map<int, int> points = {{1, 3}, {3, 2}, {4, 2}, {6, 1}};
  CORRESPLEV* other = nullptr;
  for (POSITION pos = RTpnode.GetHeadPosition(); pos && !other;) {
    auto* t = static_cast<CORRESPLEV*>(RTpnode.GetNext(pos));
    if (t->LEVELS::CN == GetCurCnNum() && t->TYPESCR != was.TYPESCR && points.count(t->TYPESCR) &&
        points.at(t->TYPESCR) != node->GetPointCount())
      other = t;
  }
  ASSERT_NE(other, nullptr);
  other->TYPNAM = 0;
  // The node's own type is one whose nodes may take any type of the list.
  POSITION tp = nullptr;
  ASSERT_TRUE(FindCorresp(node->m_CNNUM, node->m_TYPE, &tp));
  static_cast<CORRESPLEV*>(RTpnode.GetAt(tp))->TYPETOPO = 11;
  v->SelectObj(node);
  const CString typeName = other->name;
  bool chosen = false;
  g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [sheet, &typeName, &chosen] {
        CListBox& types = sheet->m_node.m_listTypes;
        const int item = types.FindStringExact(-1, typeName);
        chosen = item >= 0;
        if (chosen) {
          CRect r;
          types.GetItemRect(item, &r);
          ClickAt(types.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
        }
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
  };
  m_boxes->SetDefaultAnswer(IDYES);
  EXPECT_EQ(v->RunNodeSheet(3, 0), 1);
  PumpPending();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(node->m_TYPE, other->LEVELS::TYPE);
  // A point figure with a branch line at it is turned to the branch (a second point) when its lines
  // are ended at it again after the change of topology, in the branch edit mode (where the turn
  // is written).
  int expected = points.at(other->TYPESCR);
  if (other->TYPESCR == 6 && other->TYPETOPO != 11 && v->m_editMode == 3)
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && expected == 1;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_BRANCH && o->GetPointCount() > 1 &&
          (o->m_XY[0] == node->m_XY[0] || o->m_XY[o->GetPointCount() - 1] == node->m_XY[0]))
        expected = 2;
    }
  EXPECT_EQ(node->GetPointCount(), expected);
  EXPECT_EQ(doc->FindScrObj(GetCurBaseNum(), VID_NODENAME, labelNum), nullptr);
  EXPECT_EQ(Count(File("graphics.mdb"), "SELECT count(*) FROM scr WHERE VIDOBJ = 5 AND NUM = " + std::to_string(labelNum)), 0);
  EXPECT_EQ(Count(File("graphics.mdb"), "SELECT count(*) FROM scrxy WHERE VIDOBJ = 3 AND NUM = " + std::to_string(node->m_NUM)),
            expected);
}

}  // namespace

namespace {

// A network base without pipe sections, an archive without damage records: deleting a node,
// merging its branches and cutting a branch write what the bases hold and never address a table
// that is not there.
enum class Edit { Delete, Merge, Split };
struct TablesCase {
  const char* what;  // the edit, then the table missing
  Edit edit;
  const char* base;
  const char* table;
};
void PrintTo(const TablesCase& c, std::ostream* os) { *os << c.what; }

class EditTablesTest : public EditMergeTest, public ::testing::WithParamInterface<TablesCase> {};

TEST_P(EditTablesTest, EditsWriteOnlyTheTablesTheBasesHold) {
  const TablesCase& c = GetParam();
  EditEnv().arcBreak = true;
  // The bases read their table lists when opened: change the file, then open them again.
  Close();
  DropTable(File(c.base), c.table);
  Open();
  CNPARAMS params;
  ReadAllCn(params);
  ASSERT_LT(GetCurDB(std::string(c.base) == "archive.mdb" ? 15 : 4)->isTable(c.table), 0);
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MergeCase m;
  ASSERT_TRUE(FindMergeable(v->GetDocument(), m));
  const std::string n = std::to_string(m.node), b1 = std::to_string(m.b1), b2 = std::to_string(m.b2);
  m_boxes->SetDefaultAnswer(IDYES);
  switch (c.edit) {
    case Edit::Delete:
      v->SelectObj(v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(m.node)));
      g_act = [&](CWnd* w) {
        if (auto* sheet = dynamic_cast<CSheetNode*>(w))
          WhenShown(*sheet, [sheet] { Click(sheet->m_node.GetDlgItem(IDC_NODE_DELETE)->m_hWnd); });
      };
      v->RunNodeSheet(3, 0);
      PumpPending();
      EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + n), 0);
      EXPECT_EQ(Count(Net(), "SELECT count(*) FROM branch WHERE NBRANCH IN (" + b1 + "," + b2 + ")"), 0);
      EXPECT_EQ(v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(m.node)), nullptr);
      break;
    case Edit::Merge:
      ASSERT_TRUE(PressMerge(v, m.node));
      EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + n), 0);
      EXPECT_EQ(Count(Net(), "SELECT count(*) FROM branch WHERE NBRANCH = " + b2), 0);
      break;
    case Edit::Split: {
      // The damage records of a branch cut in two: none to move, no error.
      CKrenoltDoc* doc = v->GetDocument();
      CScrNodeTool tool;
      tool.m_splitBranch = m.b2;
      tool.m_newBranch = 900002;
      EXPECT_EQ(tool.SplitDamageRecords(doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m.b1)),
                                        doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m.b2))),
                0);
      break;
    }
  }
  // Nothing but the question was asked: no database error came up.
  for (auto& b : m_boxes->Boxes()) EXPECT_EQ(b.type & MB_YESNO, UINT(MB_YESNO)) << b.text;
  m_boxes->Clear();
}

const TablesCase kTablesCases[] = {
    {"DeleteWithoutSections", Edit::Delete, "network.mdb", "site"},
    {"DeleteWithoutDamages", Edit::Delete, "archive.mdb", "brk_bran"},
    {"MergeWithoutDamages", Edit::Merge, "archive.mdb", "brk_bran"},
    {"SplitWithoutDamages", Edit::Split, "archive.mdb", "brk_bran"},
};
INSTANTIATE_TEST_SUITE_P(Bases, EditTablesTest, ::testing::ValuesIn(kTablesCases),
                         [](const ::testing::TestParamInfo<TablesCase>& i) { return std::string(i.param.what); });

}  // namespace

namespace {

std::string Str(long v) {
  return std::to_string(v);
}

// "(a,b,..)" of the first column of rows, "(NULL)" for none.
std::string InList(const std::vector<std::vector<std::string>>& rows) {
  std::string list;
  for (const auto& r : rows) list += (list.empty() ? "" : ",") + r[0];
  return "(" + (list.empty() ? std::string("NULL") : list) + ")";
}

// The length of a branch's line in the screen tables (metres).
double LineLength(const std::string& graphics, long branch) {
  auto pts =
      Sql(graphics, "SELECT X, Y FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + Str(branch) + " ORDER BY NPOINT");
  double len = 0;
  for (size_t i = 1; i < pts.size(); ++i)
    len += std::hypot(std::stod(pts[i][0]) - std::stod(pts[i - 1][0]),
                      std::stod(pts[i][1]) - std::stod(pts[i - 1][1]));
  return len;
}

// A node deleted from its page: the network's one deletion takes what hangs on the node (its inner
// edges with their valves and equipment states, its source; its consumers stay, no longer at the
// node), so that nothing is left for a node that later takes its number; the node, its lines and
// its inner edges leave the map and the screen tables.
struct DeleteCase {
  const char* what;
  const char* pick;  // the node
  bool highest;      // it has the highest number: the next new node takes its number
};
void PrintTo(const DeleteCase& c, std::ostream* os) {
  *os << c.what;
}

class EditDeleteTest : public EditMergeTest, public ::testing::WithParamInterface<DeleteCase> {};

// Rows kept under a node's number in the network base beside its structure: one of each is made
// for the deleted node where the town has none ("{N}" stands for the node's number, "{B}" for one
// of its branches). The deletion must take each.
struct OwnRow {
  const char* table;
  const char* insert;  // the column list and values
  const char* where;   // the node's rows of the table
};
const OwnRow kOwnRows[] = {
    {"valve", "(NUMNODE, NAMOBJ) VALUES ({N}, 'Задвижка без ребра')", "NUMNODE = {N}"},
    {"regulat", "(NUMNODE, NEDGE, NAMOBJ) VALUES ({N}, -{N}, 'Регулятор станции')", "NUMNODE = {N}"},
    {"ListResObject", "(NUMNODE, NUMRES) VALUES ({N}, 1)", "NUMNODE = {N}"},
    {"fixnode", "(NUMNODE, FIXPRESS) VALUES ({N}, 10)", "NUMNODE = {N}"},
    {"HeatRegPoint", "(NUMPOINT, NUMNODE, NBRANCH) VALUES (1, {N}, {B})", "NUMNODE = {N}"},
    {"assnode", "(NUMNODE, NUMASS, NAMEASS) VALUES ({N}, 1, 'Акт осмотра')", "NUMNODE = {N}"},
    {"oprino", "(NUMNODE, SXEM, VIDOBJ, NUMORDER) VALUES ({N}, 1, 3, 0)", "NUMNODE = {N} AND VIDOBJ IN (3, 35)"},
    {"scrged", "(VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER) VALUES (35, {N}, 1, 3, 1)",
     "NUMNODE = {N} AND VIDOBJ IN (3, 35)"},
    {"scrgedxy", "(VIDOBJ, NUMNODE, IDOBJ, NPOINT, SXEM, NUMORDER) VALUES (3, {N}, 1, 1, 1, 0)",
     "NUMNODE = {N} AND VIDOBJ IN (3, 35)"},
    {"EdgeGed", "(NUMNODE, IDOBJ, BEGEND, TYPETROSK) VALUES ({N}, 1, 0, 1)", "NUMNODE = {N}"},
    {"ParamASU", "(NumNode, IDOBJ, VidObj, Sxem) VALUES ({N}, 1, 3, 1)", "NumNode = {N} AND VidObj IN (3, 35)"},
    {"RES", "(NUMNODE, NUMRES, NAMOBJ) VALUES ({N}, 1, 'Резервуар')", "NUMNODE = {N}"},
    {"PROTECTSTAT", "(NUMNODE, NAMOBJ, TYPEKZ) VALUES ({N}, 'Защита', 1)", "NUMNODE = {N}"},
    {"GHOLE", "(NUMNODE, NUMHOLE, NAMOBJ) VALUES ({N}, 1, 'Скважина')", "NUMNODE = {N}"},
    {"well", "(NUMNODE, GEODH) VALUES ({N}, 100)", "NUMNODE = {N}"},
    {"suppnode", "(NUMNODE, HSUPP) VALUES ({N}, 5)", "NUMNODE = {N}"},
    {"asupart", "(NUMNODE, NUMPART) VALUES ({N}, 1)", "NUMNODE = {N}"},
    {"asuunit", "(NUMNODE, NAMOBJ) VALUES ({N}, 'Агрегат')", "NUMNODE = {N}"},
    {"Selmeas", "(PERSON, TOBJECT, NUMNODE, TYPPAR) VALUES (1, 1, {N}, 1)", "TOBJECT = 1 AND NUMNODE = {N}"},
    {"instmeas", "(PERSON, TOBJECT, NUMNODE, TYPPAR) VALUES (1, 3, {N}, 1)", "TOBJECT = 3 AND NUMNODE = {N}"},
    {"listmark", "(PERSON, VIDOBJ, NUM) VALUES (1, 3, {N})", "VIDOBJ = 3 AND NUM = {N}"},
    {"go2regobj", "(VIDOBJ, NUM, NUMREG) VALUES (3, {N}, 1)", "VIDOBJ = 3 AND NUM = {N}"},
    {"MoveObject", "(VIDOBJ, NUM) VALUES (3, {N})", "VIDOBJ = 3 AND NUM = {N}"},
    {"PlaceObj", "(VIDOBJ, NUM, X, Y) VALUES (3, {N}, 0, 0)", "VIDOBJ = 3 AND NUM = {N}"},
    // A branch of the node goes with it, and so do the branch's documents and schemes.
    {"assbranch", "(NBRANCH, NUMASS, NAMEASS) VALUES ({B}, 1, 'Акт участка')", "NBRANCH = {B}"},
    {"oprino", "(NUMNODE, SXEM, VIDOBJ, NUMORDER) VALUES ({B}, 4, 0, 0)", "NUMNODE = {B} AND VIDOBJ = 0"},
};
std::string WithNumbers(std::string text, long node, long branch) {
  for (auto [mark, value] : {std::pair<const char*, long>{"{N}", node}, {"{B}", branch}})
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 3, std::to_string(value));
  return text;
}

TEST_P(EditDeleteTest, TheNodeTakesWhatHangsOnItFromTheBasesAndTheMap) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  const long N = std::stol(Sql(Net(), GetParam().pick)[0][0]);
  ASSERT_NE(doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(N)), nullptr);
  const std::string n = Str(N), graphics = File("graphics.mdb");
  const char* const hanging[] = {"edge", "valve", "stateqp", "source", "consumer"};
  long before = 0;
  for (const char* t : hanging)
    before += Count(Net(), std::string("SELECT count(*) FROM ") + t + " WHERE NUMNODE = " + n);
  ASSERT_GT(before, 0);
  const auto edges = Sql(Net(), "SELECT NEDGE FROM edge WHERE NUMNODE = " + n);
  const std::string edgeList = InList(edges);
  const std::string lines =
      InList(Sql(Net(), "SELECT NBRANCH FROM branch WHERE NUMNODE = " + n + " OR ANUMNODE = " + n));
  const long consumers = Count(Net(), "SELECT count(*) FROM consumer");
  const long B = std::stol(Sql(Net(), "SELECT min(NBRANCH) FROM branch WHERE NUMNODE = " + n + " OR ANUMNODE = " + n)[0][0]);
  for (const OwnRow& r : kOwnRows)
    if (Count(Net(), WithNumbers(std::string("SELECT count(*) FROM ") + r.table + " WHERE " + r.where, N, B)) == 0)
      Exec(Net(), WithNumbers(std::string("INSERT INTO ") + r.table + " " + r.insert, N, B));
  // Kept: a scheme template numbered as the node, and the units every object takes.
  Exec(Net(), "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER) VALUES (37, " + n + ", 1, 1, 0)");
  const long generalUnits = Count(Net(), "SELECT count(*) FROM Selmeas WHERE TOBJECT = 0");

  PressDelete(v, N);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + n), 0);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM nodext WHERE NUMNODE = " + n), 0);
  for (const char* t : hanging)
    EXPECT_EQ(Count(Net(), std::string("SELECT count(*) FROM ") + t + " WHERE NUMNODE = " + n), 0) << t;
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM consumer"), consumers);
  for (const OwnRow& r : kOwnRows)
    EXPECT_EQ(Count(Net(), WithNumbers(std::string("SELECT count(*) FROM ") + r.table + " WHERE " + r.where, N, B)), 0)
        << r.table;
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM scrged WHERE VIDOBJ = 37 AND NUMNODE = " + n), 1);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM Selmeas WHERE TOBJECT = 0"), generalUnits);
  EXPECT_EQ(Count(graphics, "SELECT count(*) FROM scr WHERE (VIDOBJ = 3 AND NUM = " + n +
                                ") OR (VIDOBJ = 0 AND NUM IN " + lines + ") OR (VIDOBJ = 4 AND NUM IN " +
                                edgeList + ")"),
            0);
  // A map read afresh shows none of them.
  CKrenoltDoc fresh;
  fresh.ReadRegionObjs();
  EXPECT_EQ(fresh.FindScrObj(GetCurBaseNum(), VID_NODE, int(N)), nullptr);
  for (const auto& e : edges) {
    EXPECT_EQ(doc->FindScrObj(GetCurBaseNum(), VID_EDGE, std::stoi(e[0])), nullptr) << e[0];
    EXPECT_EQ(fresh.FindScrObj(GetCurBaseNum(), VID_EDGE, std::stoi(e[0])), nullptr) << e[0];
  }
  ASSERT_FALSE(HasFatalFailure());

  // The next new node takes the highest free number; nothing of the deleted node hangs on it.
  g_act = [](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [sheet] {
        CListBox& types = sheet->m_node.m_listTypes;
        CRect r;
        types.GetItemRect(types.FindStringExact(-1, "Тепловая камера"), &r);
        ClickAt(types.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
  };
  v->SendMessage(WM_COMMAND, ID_EDIT_NEW_NODE);
  PumpPending();
  ClickAt(v->m_hWnd, 300, 200);
  PumpPending();
  const long next = Count(Net(), "SELECT max(NUMNODE) FROM node");
  EXPECT_EQ(next == N, GetParam().highest) << next;
  for (const char* t : hanging)
    EXPECT_EQ(Count(Net(), std::string("SELECT count(*) FROM ") + t + " WHERE NUMNODE = " + Str(next)), 0)
        << t;
  for (const OwnRow& r : kOwnRows)
    if (std::string(r.where).find("{N}") != std::string::npos)
      EXPECT_EQ(Count(Net(), WithNumbers(std::string("SELECT count(*) FROM ") + r.table + " WHERE " + r.where, next, B)),
                0)
          << r.table;
  OnlyQuestionsAsked();
}

const DeleteCase kDeleteCases[] = {
    {"HeatSourceWithItsStructure", "SELECT min(NUMNODE) FROM source", false},
    {"NodeOfAConsumerWithTheHighestNumber", "SELECT max(NUMNODE) FROM node", true},
};
INSTANTIATE_TEST_SUITE_P(Nodes, EditDeleteTest, ::testing::ValuesIn(kDeleteCases),
                         [](const ::testing::TestParamInfo<DeleteCase>& i) {
                           return std::string(i.param.what);
                         });

// An inner edge names the branch end it starts from by its number: the far nodes' structures go
// before their branch ends are renumbered, and where a structure cannot go the node stays.
TEST_F(EditMergeTest, TheFarNodesLoseTheirStructuresBeforeTheirEndsAreRenumbered) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  MergeCase m;
  ASSERT_TRUE(FindMergeable(doc, m));
  const std::string n = Str(m.node);
  const auto far = Sql(Net(), FarNodes(n));
  std::vector<std::string> structured;
  std::vector<std::vector<std::string>> farEdges;
  for (const auto& f : far)
    if (auto e = Sql(Net(), "SELECT NEDGE FROM edge WHERE NUMNODE = " + f[0]); !e.empty()) {
      structured.push_back(f[0]);
      farEdges.insert(farEdges.end(), e.begin(), e.end());
    }
  ASSERT_FALSE(structured.empty());
  auto rows = [&] {
    return Sql(
        Net(),
        "SELECT (SELECT count(*) FROM node), (SELECT count(*) FROM branch), (SELECT count(*) FROM edge), "
        "(SELECT count(*) FROM nodext), (SELECT sum(NBRANCH) FROM nodext), (SELECT sum(NODEXT) FROM nodext)")[0];
  };

  // Without the structure library: said, and nothing changes.
  ulm::testing::TempFolder none;
  SetModuleLinkFolders({CString(none.Path().c_str())});
  const auto before = rows();
  PressDelete(v, m.node);
  EXPECT_EQ(rows(), before);
  EXPECT_NE(doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(m.node)), nullptr);
  EXPECT_TRUE(m_boxes->Shown("структуру узла " + structured[0]))
      << (m_boxes->Count() ? m_boxes->Boxes().back().text : "");
  EXPECT_EQ(Calls().find("DelInstrN"), std::string::npos);

  // With it: every structured far node's structure is removed, then the node goes.
  ModuleLinks() = FASQDLL();
  SetModuleLinkFolders({ModFolder("full"), CString(ulm::FrameworkFolder())});
  m_boxes->Clear();
  PressDelete(v, m.node);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + n), 0);
  for (const std::string& f : structured)
    EXPECT_NE(Calls().find("DelInstrN db db " + f + "\n"), std::string::npos) << f;
  size_t calls = 0;
  for (size_t at = Calls().find("DelInstrN"); at != std::string::npos; at = Calls().find("DelInstrN", at + 1))
    ++calls;
  EXPECT_EQ(calls, structured.size());
  for (const auto& e : farEdges)
    EXPECT_EQ(doc->FindScrObj(GetCurBaseNum(), VID_EDGE, std::stoi(e[0])), nullptr) << e[0];
  // The far nodes' remaining ends are numbered from 1 without gaps.
  for (const auto& f : far) {
    auto ends = Sql(Net(), "SELECT NODEXT FROM nodext WHERE NUMNODE = " + f[0] + " ORDER BY NODEXT");
    for (size_t i = 0; i < ends.size(); ++i) EXPECT_EQ(ends[i][0], Str(long(i + 1))) << f[0];
  }
  m_boxes.reset();
}

// A deletion that fails after the far nodes' structures were removed is rolled back whole: their
// inner edges stay on the map, as they stay in the bases.
TEST_F(EditMergeTest, AFailedDeletionKeepsTheFarNodesInnerEdgesOnTheMap) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  MergeCase m;
  ASSERT_TRUE(FindMergeable(doc, m));
  const std::string n = Str(m.node);
  const auto farEdges = Sql(Net(), FarEdges(n));
  ASSERT_FALSE(farEdges.empty());
  for (const auto& e : farEdges) ASSERT_NE(doc->FindScrObj(GetCurBaseNum(), VID_EDGE, std::stoi(e[0])), nullptr) << e[0];
  // The node's row is the deletion's last write.
  RefuseWrites(Net(), "node", "DELETE");
  PressDelete(v, m.node);
  EXPECT_NE(Calls().find("DelInstrN"), std::string::npos);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + n), 1);
  EXPECT_NE(doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(m.node)), nullptr);
  for (const auto& e : farEdges)
    EXPECT_NE(doc->FindScrObj(GetCurBaseNum(), VID_EDGE, std::stoi(e[0])), nullptr) << e[0];
  m_boxes.reset();
}

// With the node-structure library itself, the far nodes' structures go in the deletion's
// transaction: a deletion that fails at its last write leaves their inner edges and screen rows,
// and one that goes takes them from both bases.
TEST_F(EditMergeTest, TheLibraryRemovesTheFarNodesStructuresInTheDeletionsTransaction) {
  ModuleLinks() = FASQDLL();
  SetModuleLinkFolders({});
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  MergeCase m;
  ASSERT_TRUE(FindMergeable(doc, m));
  const std::string n = Str(m.node);
  const std::string farEdges = FarEdges(n);
  const auto edges = Sql(Net(), farEdges);
  ASSERT_FALSE(edges.empty());
  std::string list;
  for (const auto& e : edges) list += (list.empty() ? "" : ",") + e[0];
  const std::string screen = "SELECT count(*) FROM scr WHERE VIDOBJ = 4 AND NUM IN (" + list + ")";
  const long shown = Count(File("graphics.mdb"), screen);
  ASSERT_GT(shown, 0);
  RefuseWrites(Net(), "node", "DELETE");
  PressDelete(v, m.node);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + n), 1);
  EXPECT_EQ(Sql(Net(), farEdges), edges);
  EXPECT_EQ(Count(File("graphics.mdb"), screen), shown);
  AllowWrites(Net(), "node");
  PressDelete(v, m.node);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + n), 0);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM edge WHERE NEDGE IN (" + list + ")"), 0);
  EXPECT_EQ(Count(File("graphics.mdb"), screen), 0);
  m_boxes.reset();
}

// The pipe-section table is there but cannot be read while the node's sheet is open: the merge
// cannot tell which branch has sections, says so and changes nothing (the second branch's sections
// would otherwise go with the node).
TEST_F(EditMergeTest, AMergeThatCannotReadThePipeSectionsChangesNothing) {
  // Without the archive of breaks nothing else of the merge needs the sections' lengths.
  m_app->ArcBreak = false;
  EditEnv().arcBreak = false;
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MergeCase m;
  ASSERT_TRUE(FindMergeable(v->GetDocument(), m));
  const std::string in = "(" + Str(m.b1) + "," + Str(m.b2) + ")";
  auto rows = [&] {
    return Sql(Net(), "SELECT 'b', NBRANCH, NUMNODE, ANUMNODE, 0 FROM branch WHERE NBRANCH IN " + in +
                          " UNION ALL SELECT 's', NBRANCH, TFB, NSITE, LENGTH FROM site WHERE NBRANCH IN " + in +
                          " UNION ALL SELECT 'e', NBRANCH, NUMNODE, NODEXT, 0 FROM nodext WHERE NBRANCH IN " + in +
                          " ORDER BY 1, 2, 3, 4");
  };
  const auto before = rows();
  ASSERT_GT(Count(Net(), "SELECT count(*) FROM site WHERE NBRANCH = " + Str(m.b2)), 0);
  m_beforeMerge = [&] { Exec(Net(), "ALTER TABLE site RENAME COLUMN LENGTH TO LENGTH_UNREAD"); };
  ASSERT_TRUE(PressMerge(v, m.node));
  Exec(Net(), "ALTER TABLE site RENAME COLUMN LENGTH_UNREAD TO LENGTH");
  EXPECT_EQ(rows(), before);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + Str(m.node)), 1);
  EXPECT_NE(v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m.b2)), nullptr);
  EXPECT_NE(v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(m.node)), nullptr);
  bool said = false;
  for (auto& b : m_boxes->Boxes()) said |= b.text.find("не читаются; ветви не объединены") != std::string::npos;
  EXPECT_TRUE(said);
  m_boxes.reset();
}

// Both branches have pipe sections: the user chooses whose the merged branch keeps; they end under
// the merged branch, each stretched by itself to the joined length (the return pipe's sections
// made twice as long as the supply's here), and the other branch's go. Cancel changes nothing.
class EditSectionsTest : public EditMergeTest, public ::testing::WithParamInterface<int> {};

TEST_P(EditSectionsTest, TheMergedBranchKeepsTheChosenSections) {
  const int keep = GetParam();
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MergeCase m;
  ASSERT_TRUE(FindMergeable(v->GetDocument(), m));
  const std::string graphics = File("graphics.mdb");
  auto sites = [&](long b) {
    return Sql(Net(), "SELECT TFB, NSITE, DIAM, LENGTH FROM site WHERE NBRANCH = " + Str(b) +
                          " ORDER BY TFB, NSITE");
  };
  Exec(Net(),
       "UPDATE site SET LENGTH = LENGTH * TFB WHERE NBRANCH IN (" + Str(m.b1) + ", " + Str(m.b2) + ")");
  const auto s1 = sites(m.b1), s2 = sites(m.b2);
  ASSERT_FALSE(s1.empty());
  ASSERT_FALSE(s2.empty());
  const double m1 = LineLength(graphics, m.b1), m2 = LineLength(graphics, m.b2);

  ASSERT_TRUE(PressMerge(v, m.node, keep));
  // Each choice shows its branch's passport length: the sections of its first pipe.
  ASSERT_EQ(m_choiceTexts.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto& rows = i ? s2 : s1;
    double passport = 0;
    for (const auto& r : rows)
      if (r[0] == rows[0][0]) passport += std::stod(r[3]);
    char len[32];
    snprintf(len, sizeof len, "%.1f", passport);
    EXPECT_NE(m_choiceTexts[i].find(len), std::string::npos) << m_choiceTexts[i];
  }
  OnlyQuestionsAsked();
  if (keep < 0) {
    EXPECT_EQ(sites(m.b1), s1);
    EXPECT_EQ(sites(m.b2), s2);
    EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + Str(m.node)), 1);
    return;
  }
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + Str(m.node)), 0);
  EXPECT_TRUE(sites(m.b2).empty());
  const auto& kept = keep == 0 ? s1 : s2;
  const auto after = sites(m.b1);
  ASSERT_EQ(after.size(), kept.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(std::vector<std::string>(after[i].begin(), after[i].begin() + 3),
              std::vector<std::string>(kept[i].begin(), kept[i].begin() + 3));
    const double joined = std::stod(kept[i][3]) / (keep == 0 ? m1 : m2) * (m1 + m2);
    EXPECT_NEAR(std::stod(after[i][3]), joined, 0.05);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, EditSectionsTest, ::testing::Values(0, 1, -1), [](const ::testing::TestParamInfo<int>& i) {
      return std::string(i.param == 0 ? "FirstKept" : i.param == 1 ? "SecondKept" : "Cancelled");
    });

// In a system of several lines (5 and 9) two branches continue each other only line by line.
TEST_F(EditMergeTest, InASystemOfSeveralLinesBranchesMergeOnlyLineByLine) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MergeCase m;
  ASSERT_TRUE(FindMergeable(v->GetDocument(), m));
  const std::string n = Str(m.node);
  auto ends = [&](long b) {
    return Sql(Net(), "SELECT NODEXT FROM nodext WHERE NUMNODE = " + n + " AND NBRANCH = " + Str(b) +
                          " ORDER BY NODEXT");
  };
  const auto e1 = ends(m.b1), e2 = ends(m.b2);
  ASSERT_EQ(e1.size(), 2u);
  ASSERT_EQ(e2.size(), 2u);
  MapEnv().system = 5;
  m_app->SYSTEM = 5;
  struct Case {
    int l1[2], l2[2];
    bool offered;
  } cases[] = {{{1, 2}, {2, 1}, true}, {{1, 2}, {1, 3}, false}, {{1, 1}, {2, 2}, false}};
  for (const Case& c : cases) {
    for (int i = 0; i < 2; ++i) {
      Exec(Net(), "UPDATE nodext SET NLINE = " + Str(c.l1[i]) + " WHERE NUMNODE = " + n +
                      " AND NODEXT = " + e1[i][0]);
      Exec(Net(), "UPDATE nodext SET NLINE = " + Str(c.l2[i]) + " WHERE NUMNODE = " + n +
                      " AND NODEXT = " + e2[i][0]);
    }
    EXPECT_EQ(PressMerge(v, m.node, 0, false) != 0, c.offered)
        << c.l1[0] << c.l1[1] << " " << c.l2[0] << c.l2[1];
  }
  OnlyQuestionsAsked();
}

// The damage records of both branches are measured along the merged branch from its start, whichever
// way the first branch ran.
class EditDamagesTest : public EditMergeTest, public ::testing::WithParamInterface<int> {};

TEST_P(EditDamagesTest, DamagesAreMeasuredFromTheMergedBranchStart) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MergeCase m;
  ASSERT_TRUE(FindMergeable(v->GetDocument(), m, GetParam()));
  const std::string graphics = File("graphics.mdb"), arch = File("archive.mdb");
  struct Line {
    long branch, start, far;
    double map, passport;
  };
  // Every pipe gets one more section: the passport length is all sections of one pipe, not its first.
  auto line = [&](long b) {
    auto r = Sql(Net(), "SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH = " + Str(b))[0];
    const long start = std::stol(r[0]), end = std::stol(r[1]);
    const double map = LineLength(graphics, b);
    Exec(Net(), "INSERT INTO site (NBRANCH, TFB, NSITE, LENGTH) SELECT NBRANCH, TFB, max(NSITE) + 1, 25 FROM site "
                "WHERE NBRANCH = " + Str(b) + " GROUP BY NBRANCH, TFB");
    auto site = Sql(Net(), "SELECT sum(LENGTH) FROM site WHERE NBRANCH = " + Str(b) +
                               " AND TFB = (SELECT min(TFB) FROM site WHERE NBRANCH = " + Str(b) + ")");
    const bool none = site.empty() || site[0][0].empty();
    return Line{b, start, start == m.node ? end : start, map, none ? map : std::stod(site[0][0])};
  };
  const Line l1 = line(m.b1), l2 = line(m.b2);
  ASSERT_EQ(l1.start == m.node, GetParam() == 0);
  // A damage a quarter along each branch from its start.
  const Line* lines[] = {&l1, &l2};
  for (int i = 0; i < 2; ++i) {
    const std::string id = Str(990001 + i);
    Exec(arch, "INSERT INTO brk_bran (IDDAMAGE, NBRANCH) VALUES (" + id + ", " + Str(lines[i]->branch) + ")");
    Exec(arch, "INSERT INTO brk_site (IDDAMAGE, RASTBR) VALUES (" + id + ", " +
                   std::to_string(lines[i]->passport / 4) + ")");
  }
  ASSERT_TRUE(PressMerge(v, m.node, 0));
  const long mergedStart =
      std::stol(Sql(Net(), "SELECT NUMNODE FROM branch WHERE NBRANCH = " + Str(m.b1))[0][0]);
  ASSERT_TRUE(mergedStart == l1.far || mergedStart == l2.far);
  // Distances in the merged branch's passport length: the kept sections, stretched by the join.
  auto joined = Sql(Net(), "SELECT sum(LENGTH) FROM site WHERE NBRANCH = " + Str(m.b1) +
                               " AND TFB = (SELECT min(TFB) FROM site WHERE NBRANCH = " + Str(m.b1) + ")");
  ASSERT_FALSE(joined.empty() || joined[0][0].empty());
  const double ratio = std::stod(joined[0][0]) / (l1.map + l2.map);
  for (int i = 0; i < 2; ++i) {
    const Line& own = *lines[i];
    const Line& other = *lines[1 - i];
    // The damage's map distance from the node along its own line, then from the merged start.
    const double fromStart = own.map / 4, fromNode = own.start == m.node ? fromStart : own.map - fromStart;
    const double expected = (own.far == mergedStart ? own.map - fromNode : other.map + fromNode) * ratio;
    auto r =
        Sql(arch,
            "SELECT b.NBRANCH, s.RASTBR FROM brk_bran b JOIN brk_site s ON s.IDDAMAGE = b.IDDAMAGE WHERE "
            "b.IDDAMAGE = " +
                Str(990001 + i));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0], Str(m.b1));
    EXPECT_NEAR(std::stod(r[0][1]), expected, 0.05) << "damage of branch " << own.branch;
  }
  OnlyQuestionsAsked();
}

// Branches without pipe sections measure their damages along their lines in metres: with 2.5
// metres per map unit a damage a quarter along a line lies a quarter of the line's metres along, and
// the merged branch places it in the metres of both lines.
TEST_P(EditDamagesTest, WithoutSectionsTheLinesAreMeasuredInMetres) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  const double mash = 2.5;
  MapEnv().mash = mash;
  struct Restore {
    ~Restore() { MapEnv().mash = 1.0; }
  } restore;
  MergeCase m;
  ASSERT_TRUE(FindMergeable(v->GetDocument(), m, GetParam()));
  const std::string graphics = File("graphics.mdb"), arch = File("archive.mdb");
  Exec(Net(), "DELETE FROM site WHERE NBRANCH IN (" + Str(m.b1) + "," + Str(m.b2) + ")");
  struct Line {
    long branch, start, far;
    double metres;
  };
  auto line = [&](long b) {
    auto r = Sql(Net(), "SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH = " + Str(b))[0];
    const long start = std::stol(r[0]), end = std::stol(r[1]);
    return Line{b, start, start == m.node ? end : start, LineLength(graphics, b) * mash};
  };
  const Line l1 = line(m.b1), l2 = line(m.b2);
  const Line* lines[] = {&l1, &l2};
  for (int i = 0; i < 2; ++i) {
    const std::string id = Str(990001 + i);
    Exec(arch, "INSERT INTO brk_bran (IDDAMAGE, NBRANCH) VALUES (" + id + ", " + Str(lines[i]->branch) + ")");
    Exec(arch, "INSERT INTO brk_site (IDDAMAGE, RASTBR) VALUES (" + id + ", " +
                   std::to_string(lines[i]->metres / 4) + ")");
  }
  ASSERT_TRUE(PressMerge(v, m.node, 0));
  const long mergedStart = std::stol(Sql(Net(), "SELECT NUMNODE FROM branch WHERE NBRANCH = " + Str(m.b1))[0][0]);
  for (int i = 0; i < 2; ++i) {
    const Line& own = *lines[i];
    const Line& other = *lines[1 - i];
    const double fromStart = own.metres / 4, fromNode = own.start == m.node ? fromStart : own.metres - fromStart;
    const double expected = own.far == mergedStart ? own.metres - fromNode : other.metres + fromNode;
    auto r = Sql(arch, "SELECT b.NBRANCH, s.RASTBR FROM brk_bran b JOIN brk_site s ON s.IDDAMAGE = b.IDDAMAGE WHERE "
                       "b.IDDAMAGE = " + Str(990001 + i));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0], Str(m.b1));
    EXPECT_NEAR(std::stod(r[0][1]), expected, 0.05) << "damage of branch " << own.branch;
  }
  OnlyQuestionsAsked();
}

INSTANTIATE_TEST_SUITE_P(FirstBranch, EditDamagesTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(i.param ? "EndsAtTheNode" : "StartsAtTheNode");
                         });

// With hydraulics on, the network counts as not calculated after a deletion or a merge: results
// from before the edit no longer show as current.
class EditHydraulicsTest : public EditMergeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EditHydraulicsTest, ResultsFromBeforeTheEditNoLongerCount) {
  m_app->VOSPRA = true;
  m_app->m_Regime = 1;
  {
    // The forming's messages are not asked about here: no window owns them.
    CWnd* main = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = nullptr;
    ASSERT_EQ(VospraForm(1, 0, true), 0);
    AfxGetApp()->m_pMainWnd = main;
    m_boxes->Clear();
  }
  const std::string calc = File("calc.mdb");
  ASSERT_EQ(Count(calc, "SELECT count(*) FROM glcomp WHERE GLCOMP = 0"), 1);
  Exec(calc, "UPDATE glcomp SET CALC = 2");
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  MergeCase m;
  ASSERT_TRUE(FindMergeable(v->GetDocument(), m));
  if (GetParam())
    ASSERT_TRUE(PressMerge(v, m.node, 0));
  else
    PressDelete(v, m.node);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node WHERE NUMNODE = " + Str(m.node)), 0);
  EXPECT_EQ(Sql(calc, "SELECT CALC FROM glcomp WHERE GLCOMP = 0")[0][0], "0");
  OnlyQuestionsAsked();
}

INSTANTIATE_TEST_SUITE_P(Edits, EditHydraulicsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "Merge" : "Deletion");
                         });

}  // namespace
