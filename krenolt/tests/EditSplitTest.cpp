// A node set into a branch of a demo-town copy, as the user does it: the branch selected on the map, the
// node sheet accepted, the node's figure placed on the branch. What follows the cut is checked in the
// bases: the pipe sections divided at the node, damage records of a branch without sections, the
// calculation data of the node and the calculation's marks, and the contours of the contour system.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "../res/edit.h"
#include "EditMapFixture.h"
#include "krenolt/ContourTool.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditHydro.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/NodeTool.h"
#include "krenolt/ObjSheets.h"
#include "system/Module.h"
#include "testing/ProgramPath.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using namespace edittest;
using ulm::testing::Click;
using ulm::testing::ClickAt;
using ulm::testing::PumpPending;
using ulm::testing::WhenShown;

namespace {

using Points = std::vector<std::vector<std::string>>;

double LineLength(const Points& pts) {
  double l = 0;
  for (size_t i = 1; i < pts.size(); ++i)
    l += std::hypot(std::stod(pts[i][0]) - std::stod(pts[i - 1][0]),
                    std::stod(pts[i][1]) - std::stod(pts[i - 1][1]));
  return l;
}

class EditSplitTest : public EditMapFixture {
 protected:
  void TearDown() override {
    EditMapFixture::TearDown();
    m_app.reset();
  }
  std::unique_ptr<CKrenoltApp> m_app;
  std::string Graphics() { return File("graphics.mdb"); }
  // The first branch of a statement's rows whose line is drawn longer than `metres` and that `fits`.
  long DrawnBranch(CKrenoltView* v, const std::string& file, const std::string& sql, double metres,
                   const std::function<bool(const std::string&)>& fits = nullptr) {
    for (auto& r : Sql(file, sql))
      if (CScrObj* line = v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, std::stoi(r[0]));
          line && line->GetLength() > metres * 1000 && (!fits || fits(r[0])))
        return std::stol(r[0]);
    return 0;
  }
  Points LinePoints(long branch) {
    return Sql(Graphics(), "SELECT X, Y FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + std::to_string(branch) +
                               " ORDER BY NPOINT");
  }
  // The point of a branch's line at a share of its length from its start (world metres).
  bool PointAlong(CKrenoltDoc* doc, long branch, double share, double& x, double& y) {
    CScrObj* line = doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(branch));
    if (!line || line->GetPointCount() < 2) return false;
    double rest = line->GetLength() * share;
    for (int i = 1; i < line->GetPointCount(); ++i) {
      const CPoint a = line->m_XY[i - 1], b = line->m_XY[i];
      const double seg = std::hypot(double(b.x - a.x), double(b.y - a.y));
      if (rest <= seg || i == line->GetPointCount() - 1) {
        const double t = seg > 0 ? std::min(1.0, rest / seg) : 0;
        x = (a.x + t * (b.x - a.x)) / 1000.0;
        y = (a.y + t * (b.y - a.y)) / 1000.0;
        return true;
      }
      rest -= seg;
    }
    return false;
  }
  // The user sets a new chamber into the branch at a share of its line: picks the branch there,
  // accepts the node sheet and places the node's figure with a click at the same point. The new
  // node in N, the new branch in NB (0 when the cut did not happen).
  void SetNodeInto(CKrenoltView* v, long branch, double share, long& N, long& NB) {
    N = NB = 0;
    double x = 0, y = 0;
    ASSERT_TRUE(PointAlong(v->GetDocument(), branch, share, x, y));
    v->ZoomTo(2.0 / v->GetScale(), x, y, true);
    PumpPending();
    const CPoint p = ClientOf(v, x, y);
    // The branch is taken as a click there takes it (a contour along it would be picked first).
    v->m_editMode = 3;
    v->DeselectAll(false);
    v->SelectObj(v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(branch)));
    v->m_ptMouse = p;
    const long before = Count(Net(), "SELECT max(NUMNODE) FROM node");
    auto contourSheets = g_act;
    g_act = [&](CWnd* w) {
      if (auto* sheet = dynamic_cast<CSheetNode*>(w))
        AcceptNodeSheetAs(sheet, "Тепловая камера");
      else if (contourSheets)
        contourSheets(w);
    };
    v->SendMessage(WM_COMMAND, ID_EDIT_NODE_IN_BRANCH);
    PumpPending();
    const long last = Count(Net(), "SELECT max(NUMNODE) FROM node");
    if (last == before) return;
    N = last;
    auto nb = Sql(Net(), "SELECT NBRANCH FROM branch WHERE NUMNODE = " + std::to_string(N));
    if (nb.empty()) return;
    NB = std::stol(nb[0][0]);
    ClickAt(v->m_hWnd, p.x, p.y);
    PumpPending();
    EXPECT_FALSE(v->m_bToolBusy);
  }
  // The part of the cut branch before the node, by the two lines as written.
  double Share(long B, long NB) {
    const double l1 = LineLength(LinePoints(B)), l2 = LineLength(LinePoints(NB));
    return l1 / (l1 + l2);
  }
};

// The passport library's site correction: the new branch gets a copy of every site of the split
// one, and every site row of both pipes is shared by the map lengths of the two parts, each row by
// its own length and resistance; nothing else of a site changes.
TEST_F(EditSplitTest, ThePipeSectionsAreDividedAtTheNode) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  // A branch of two sections on each pipe, with a line drawn.
  const long B = DrawnBranch(
      v, Net(), "SELECT NBRANCH FROM site GROUP BY NBRANCH HAVING count(*) = 4 ORDER BY NBRANCH", 100);
  ASSERT_NE(B, 0);
  const std::string cols = "TFB, NSITE, LENGTH, RES, DIAM, YEARBUILD, CODISOL";
  auto before = Sql(
      Net(), "SELECT " + cols + " FROM site WHERE NBRANCH = " + std::to_string(B) + " ORDER BY TFB, NSITE");
  ASSERT_EQ(before.size(), 4u);

  long N = 0, NB = 0;
  SetNodeInto(v, B, 0.25, N, NB);
  ASSERT_NE(NB, 0);
  const double share = Share(B, NB);
  ASSERT_GT(share, 0.15);
  ASSERT_LT(share, 0.35);
  auto kept = Sql(
      Net(), "SELECT " + cols + " FROM site WHERE NBRANCH = " + std::to_string(B) + " ORDER BY TFB, NSITE");
  auto copied = Sql(
      Net(), "SELECT " + cols + " FROM site WHERE NBRANCH = " + std::to_string(NB) + " ORDER BY TFB, NSITE");
  ASSERT_EQ(kept.size(), 4u);
  ASSERT_EQ(copied.size(), 4u);
  auto num = [](const std::string& s) { return std::stod(s); };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("site " + before[i][0] + "/" + before[i][1]);
    for (size_t c : {0, 1, 4, 5, 6}) {
      EXPECT_EQ(kept[i][c], before[i][c]);
      EXPECT_EQ(copied[i][c], before[i][c]);
    }
    for (size_t c : {2, 3}) {
      const double whole = num(before[i][c]);
      EXPECT_NEAR(num(kept[i][c]), whole * share, 1e-9 + 1e-4 * whole);
      EXPECT_NEAR(num(kept[i][c]) + num(copied[i][c]), whole, 1e-9 + 1e-6 * whole);
    }
  }
}

// A branch drawn straight over 40 m and cut 30 m from its start (to the pixel): every site row of
// both pipes keeps its share of the two map lengths, about three quarters, of its length and
// resistance; its copy on the new branch takes the rest.
TEST_F(EditSplitTest, ACutAtThirtyAndTenMetresSharesEverySiteRowThreeToOne) {
  // A branch of two sections on each pipe whose line is one straight piece longer than 60 m; its
  // end node (figure, centre and the line's end) is moved back along it to 40 m from the start.
  const auto rows = Sql(Net(),
                        "SELECT NBRANCH, ANUMNODE FROM branch WHERE NBRANCH IN (SELECT NBRANCH FROM site "
                        "GROUP BY NBRANCH HAVING count(*) = 4) ORDER BY NBRANCH");
  long B = 0;
  for (const auto& r : rows) {
    const Points pts = LinePoints(std::stol(r[0]));
    if (pts.size() != 2 || LineLength(pts) <= 60) continue;
    B = std::stol(r[0]);
    const double len = LineLength(pts), share = (len - 40) / len;
    const double dx = (std::stod(pts[0][0]) - std::stod(pts[1][0])) * share,
                 dy = (std::stod(pts[0][1]) - std::stod(pts[1][1])) * share;
    char shift[120];
    std::snprintf(shift, sizeof shift, "X = X + (%.9f), Y = Y + (%.9f)", dx, dy);
    Exec(Graphics(), std::string("UPDATE scrxy SET ") + shift + " WHERE (VIDOBJ = 0 AND NUM = " + r[0] +
                         " AND NPOINT = 2) OR (VIDOBJ = 3 AND NUM = " + r[1] + ")");
    std::snprintf(shift, sizeof shift, "XCENTER = XCENTER + (%.9f), YCENTER = YCENTER + (%.9f)", dx, dy);
    Exec(Graphics(), std::string("UPDATE scr SET ") + shift + " WHERE VIDOBJ = 3 AND NUM = " + r[1]);
    break;
  }
  ASSERT_NE(B, 0);
  ASSERT_NEAR(LineLength(LinePoints(B)), 40.0, 1e-6);
  const std::string b = std::to_string(B);
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  const auto before =
      Sql(Net(), "SELECT TFB, NSITE, LENGTH, RES FROM site WHERE NBRANCH = " + b + " ORDER BY TFB, NSITE");
  ASSERT_EQ(before.size(), 4u);
  long N = 0, NB = 0;
  SetNodeInto(v, B, 0.75, N, NB);
  ASSERT_NE(NB, 0);
  // The node lands within a pixel of the click (about half a metre at this zoom).
  const double l1 = LineLength(LinePoints(B)), l2 = LineLength(LinePoints(NB));
  EXPECT_NEAR(l1 + l2, 40.0, 0.01);
  EXPECT_NEAR(l1, 30.0, 0.5);
  const double share = l1 / (l1 + l2);
  const auto kept =
      Sql(Net(), "SELECT TFB, NSITE, LENGTH, RES FROM site WHERE NBRANCH = " + b + " ORDER BY TFB, NSITE");
  const auto copied =
      Sql(Net(), "SELECT TFB, NSITE, LENGTH, RES FROM site WHERE NBRANCH = " + std::to_string(NB) +
                     " ORDER BY TFB, NSITE");
  ASSERT_EQ(kept.size(), 4u);
  ASSERT_EQ(copied.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("site " + before[i][0] + "/" + before[i][1]);
    EXPECT_EQ(kept[i][0] + "/" + kept[i][1], before[i][0] + "/" + before[i][1]);
    EXPECT_EQ(copied[i][0] + "/" + copied[i][1], before[i][0] + "/" + before[i][1]);
    for (size_t c : {2, 3}) {
      const double whole = std::stod(before[i][c]);
      EXPECT_NEAR(std::stod(kept[i][c]), whole * share, 1e-4 * whole);
      EXPECT_NEAR(std::stod(kept[i][c]) + std::stod(copied[i][c]), whole, 1e-9 * whole);
    }
  }
}

// A branch without pipe sections measures its damages along its map length: each stays on the half
// its distance falls in, and one beyond the node goes to the new branch measured from the node.
// A branch without sections measures its damages along its line in metres: the map's metres per
// map unit (1 and 2.5) scale the line, not the damages' distances.
class EditSplitMashTest : public EditSplitTest, public ::testing::WithParamInterface<double> {
 protected:
  void TearDown() override {
    MapEnv().mash = 1.0;
    EditSplitTest::TearDown();
  }
};

TEST_P(EditSplitMashTest, DamagesOfABranchWithoutSectionsGoToTheHalfTheyLieIn) {
  EditEnv().arcBreak = true;
  const std::string arch = File("archive.mdb");
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  const double mash = GetParam();
  MapEnv().mash = mash;
  const long B = DrawnBranch(
      v, arch, "SELECT NBRANCH FROM brk_bran GROUP BY NBRANCH HAVING count(*) = 2 ORDER BY NBRANCH", 60);
  ASSERT_NE(B, 0);
  const std::string b = std::to_string(B);
  Exec(Net(), "DELETE FROM site WHERE NBRANCH = " + b);
  // One damage at a fifth of the line, one at four fifths (metres).
  const double length = LineLength(LinePoints(B)) * mash;
  auto ids = Sql(arch, "SELECT IDDAMAGE FROM brk_bran WHERE NBRANCH = " + b + " ORDER BY IDDAMAGE");
  ASSERT_EQ(ids.size(), 2u);
  Exec(arch,
       "UPDATE brk_site SET RASTBR = " + std::to_string(0.2 * length) + " WHERE IDDAMAGE = " + ids[0][0]);
  Exec(arch,
       "UPDATE brk_site SET RASTBR = " + std::to_string(0.8 * length) + " WHERE IDDAMAGE = " + ids[1][0]);

  long N = 0, NB = 0;
  SetNodeInto(v, B, 0.5, N, NB);
  ASSERT_NE(NB, 0);
  const double l1 = LineLength(LinePoints(B)) * mash;
  auto after = [&](const std::string& id) {
    return Sql(arch,
               "SELECT b.NBRANCH, s.RASTBR FROM brk_bran b JOIN brk_site s ON s.IDDAMAGE = b.IDDAMAGE WHERE "
               "b.IDDAMAGE = " +
                   id)[0];
  };
  auto first = after(ids[0][0]), second = after(ids[1][0]);
  EXPECT_EQ(first[0], b);
  EXPECT_NEAR(std::stod(first[1]), 0.2 * length, 1e-3);
  EXPECT_EQ(second[0], std::to_string(NB));
  EXPECT_NEAR(std::stod(second[1]), 0.8 * length - l1, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(MetresPerUnit, EditSplitMashTest, ::testing::Values(1.0, 2.5),
                         [](const ::testing::TestParamInfo<double>& i) {
                           return std::string(i.param == 1.0 ? "One" : "TwoAndAHalf");
                         });

// The passport length of a heat branch is that of one pipe: its supply and return pipes, 100 m of
// sections each (the supply in two), do not add up to 200 m. A cut in the middle moves the damage
// 70 m along to the new branch 20 m from its start and leaves the one 30 m along.
TEST_F(EditSplitTest, DamagesOfAHeatBranchAreSharedByTheLengthOfOnePipe) {
  EditEnv().arcBreak = true;
  const std::string arch = File("archive.mdb");
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  const long B = DrawnBranch(
      v, arch, "SELECT NBRANCH FROM brk_bran GROUP BY NBRANCH HAVING count(*) = 2 ORDER BY NBRANCH", 60);
  ASSERT_NE(B, 0);
  const std::string b = std::to_string(B);
  Exec(Net(), "DELETE FROM site WHERE NBRANCH = " + b);
  Exec(Net(), "INSERT INTO site (NBRANCH, TFB, NSITE, LENGTH) VALUES (" + b + ", 1, 1, 60), (" + b + ", 1, 2, 40), (" +
                  b + ", 2, 1, 100)");
  auto ids = Sql(arch, "SELECT IDDAMAGE FROM brk_bran WHERE NBRANCH = " + b + " ORDER BY IDDAMAGE");
  ASSERT_EQ(ids.size(), 2u);
  Exec(arch, "UPDATE brk_site SET RASTBR = 30 WHERE IDDAMAGE = " + ids[0][0]);
  Exec(arch, "UPDATE brk_site SET RASTBR = 70 WHERE IDDAMAGE = " + ids[1][0]);

  long N = 0, NB = 0;
  SetNodeInto(v, B, 0.5, N, NB);
  ASSERT_NE(NB, 0);
  const double S = 100 * Share(B, NB);
  auto after = [&](const std::string& id) {
    return Sql(arch,
               "SELECT b.NBRANCH, s.RASTBR FROM brk_bran b JOIN brk_site s ON s.IDDAMAGE = b.IDDAMAGE WHERE "
               "b.IDDAMAGE = " +
                   id)[0];
  };
  auto first = after(ids[0][0]), second = after(ids[1][0]);
  EXPECT_EQ(first[0], b);
  EXPECT_NEAR(std::stod(first[1]), 30, 1e-3);
  EXPECT_EQ(second[0], std::to_string(NB));
  EXPECT_NEAR(std::stod(second[1]), 70 - S, 1e-3);
}

// With hydraulics on, the cut reaches the calculation graph of the formed network: the new node gets
// its calculation nodes, both branches their edges with the sections they now have, and the results
// calculated before the cut no longer stand as current in either regime.
TEST_F(EditSplitTest, TheCalculationFollowsTheCutAndOldResultsAreNotCurrent) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  m_app = std::make_unique<CKrenoltApp>();
  CKrenoltApp* app = m_app.get();
  app->m_pMainWnd = m_frame;
  app->SYSTEM = 1;
  app->m_Regime = 2;
  app->VOSPRA = true;
  ASSERT_TRUE(ModuleLinks().LoadNostrel());
  // The network's graph formed and calculated in both regimes by the solver of the build.
  ulm::testing::ScopedEnvironment path("PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str());
  auto form =
      reinterpret_cast<int (*)(int, int, bool)>(GetProcAddress(ModuleLinks().m_Nostrel.m_hLib, "VospraForm"));
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form(1, 0, true), 0);
  const std::string calc = File("calc.mdb");
  ASSERT_EQ(Count(calc, "SELECT CALC FROM glcomp WHERE GLCOMP = 0"), 2);
  ASSERT_EQ(Count(calc, "SELECT CALC FROM glcompc WHERE GLCOMP = 0"), 2);
  // A branch of one section on each pipe, with its two pipe edges in the graph.
  const long B =
      DrawnBranch(v, Net(), "SELECT NBRANCH FROM site GROUP BY NBRANCH HAVING count(*) = 2 ORDER BY NBRANCH",
                  60, [&](const std::string& b) {
                    return Count(calc, "SELECT count(*) FROM ledge WHERE NBRANCH = " + b) == 2;
                  });
  ASSERT_NE(B, 0);

  long N = 0, NB = 0;
  SetNodeInto(v, B, 0.5, N, NB);
  ASSERT_NE(NB, 0);
  const std::string n = std::to_string(N);
  EXPECT_GE(Count(calc, "SELECT count(*) FROM lnode WHERE NUMNODE = " + n), 2);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM nodext WHERE NUMNODE = " + n + " AND LNODE IS NULL"), 0);
  for (long branch : {B, NB}) {
    const std::string br = std::to_string(branch);
    SCOPED_TRACE("branch " + br);
    for (int pipe : {1, 2}) {
      auto edge =
          Sql(calc, "SELECT RES FROM ledge WHERE NBRANCH = " + br + " AND FLAGB = " + std::to_string(pipe));
      ASSERT_EQ(edge.size(), 1u);
      const double sections = std::stod(Sql(Net(), "SELECT sum(RES) FROM site WHERE NBRANCH = " + br +
                                                       " AND TFB = " + std::to_string(pipe))[0][0]);
      EXPECT_NEAR(std::stod(edge[0][0]), sections, 1e-6 + 1e-6 * sections);
    }
  }
  // Neither regime's results stand as current: the network is to be connected and calculated again.
  EXPECT_LT(Count(calc, "SELECT CALC FROM glcomp WHERE GLCOMP = 0"), 2);
  EXPECT_LT(Count(calc, "SELECT CALC FROM glcompc WHERE GLCOMP = 0"), 2);
}

// After an edit every kind's results stand as not current: both regimes' tables of a heat network,
// the one table of every other kind whatever its regime (a water network's regimes 1 to 3 and an
// electric network's two are data of that one calculation).
TEST_F(EditSplitTest, EveryKindsResultsAreMarkedNotCurrentAfterAnEdit) {
  m_app = std::make_unique<CKrenoltApp>();
  CKrenoltApp* app = m_app.get();
  app->m_pMainWnd = m_frame;
  app->VOSPRA = true;
  ASSERT_TRUE(ModuleLinks().LoadNostrel());
  const std::string calc = File("calc.mdb");
  struct Case {
    int system, regime;
  } cases[] = {{1, 1}, {1, 2}, {2, 3}, {3, 1}, {4, 1}, {5, 2}, {9, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("system " + std::to_string(c.system) + " regime " + std::to_string(c.regime));
    for (const char* table : {"glcomp", "glcompc"}) {
      Exec(calc, std::string("DELETE FROM ") + table + " WHERE GLCOMP = 0");
      Exec(calc, std::string("INSERT INTO ") + table + " (GLCOMP, CALC) VALUES (0, 2)");
    }
    app->SYSTEM = c.system;
    app->m_Regime = c.regime;
    MapEnv().system = c.system;
    ResetCalcComponents();
    EXPECT_LT(Count(calc, "SELECT CALC FROM glcomp WHERE GLCOMP = 0"), 2);
    // The current regime's table is a heat network's only.
    EXPECT_EQ(Count(calc, "SELECT CALC FROM glcompc WHERE GLCOMP = 0") < 2, c.system == 1);
  }
}

// In the contour system the contours on both sides of the cut branch are walked again: the new
// contours run through the new node and the new branch, the old ones leave the map.
TEST_F(EditSplitTest, TheContoursBesideACutBranchAreBuiltAgain) {
  MapEnv().system = 10;
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  // The contour sheet is accepted whenever it opens (it opens once a type is to be chosen).
  g_act = [](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetContour*>(w))
      WhenShown(*sheet, [sheet] { Click(sheet->GetDlgItem(IDOK)->m_hWnd); });
  };
  // A long branch with a contour on one side at least.
  long B = 0;
  std::vector<long> old;
  for (auto& r : Sql(Net(), "SELECT NBRANCH FROM branch ORDER BY NBRANCH LIMIT 200")) {
    CScrObj* line = doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, std::stoi(r[0]));
    if (!line || line->GetLength() < 60000) continue;
    for (bool fromStart : {true, false}) {
      CONTOURWALK walk;
      if (WalkContour(GetCurDB(4), GetCurDB(14), std::stol(r[0]), fromStart, walk) != 1) continue;
      ASSERT_EQ(v->BuildContour(std::stol(r[0]), fromStart, false), 1);
      old.push_back(Count(Net(), "SELECT max(IDCONTOUR) FROM contour"));
    }
    if (!old.empty()) {
      B = std::stol(r[0]);
      break;
    }
  }
  ASSERT_NE(B, 0);

  long N = 0, NB = 0;
  SetNodeInto(v, B, 0.5, N, NB);
  ASSERT_NE(NB, 0);
  for (long id : old) {
    SCOPED_TRACE("contour " + std::to_string(id));
    EXPECT_EQ(Count(Graphics(), "SELECT count(*) FROM scr WHERE VIDOBJ = 15 AND NUM = " + std::to_string(id)),
              0);
    EXPECT_EQ(doc->FindScrObj(GetCurBaseNum(), VID_CONTOUR, int(id)), nullptr);
  }
  // As many contours again, drawn, and running through the new node and along the new branch.
  const std::string last = std::to_string(old.back());
  auto made = Sql(Net(), "SELECT IDCONTOUR FROM contour WHERE IDCONTOUR > " + last);
  EXPECT_EQ(made.size(), old.size());
  for (auto& m : made)
    EXPECT_EQ(Count(Graphics(), "SELECT count(*) FROM scr WHERE VIDOBJ = 15 AND NUM = " + m[0]), 1);
  EXPECT_GE(Count(Net(), "SELECT count(*) FROM nodext WHERE NUMNODE = " + std::to_string(N) +
                             " AND IDCONTOUR > " + last),
            1);
  EXPECT_GE(Count(Net(), "SELECT count(*) FROM nodext WHERE NBRANCH = " + std::to_string(NB) +
                             " AND IDCONTOUR > " + last),
            1);
}

// In a network of several lines (systems 5 and 9) each line of the cut branch is cut at the node: the
// node gets an end of each line on both branches, and each line's sections are divided by the node's
// share of the branch (not the sections of all lines taken as one run of pipe).
// In the contour system a node dragged to another place has the regions beside its branches walked
// again: the contour that ran through it is replaced by one along the branches where they now run.
TEST_F(EditSplitTest, TheContoursAroundAMovedNodeAreBuiltAgain) {
  MapEnv().system = 10;
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  g_act = [](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetContour*>(w))
      WhenShown(*sheet, [sheet] { Click(sheet->GetDlgItem(IDOK)->m_hWnd); });
  };
  // A contour walked from a node drawn on the map: the walks from that node find it again.
  long N = 0, old = 0;
  for (auto& r : Sql(Net(), "SELECT NBRANCH, NUMNODE FROM branch ORDER BY NBRANCH LIMIT 200")) {
    CONTOURWALK walk;
    if (WalkContour(GetCurDB(4), GetCurDB(14), std::stol(r[0]), true, walk) != 1) continue;
    if (!doc->FindScrObj(GetCurBaseNum(), VID_NODE, std::stoi(r[1]))) continue;
    v->BuildContourWithWait(std::stol(r[0]), true, false);
    old = Count(Net(), "SELECT max(IDCONTOUR) FROM contour");
    ASSERT_GE(Count(Net(), "SELECT count(*) FROM nodext WHERE IDCONTOUR = " + std::to_string(old)),
              long(walk.nodes.size()));
    N = std::stol(r[1]);
    break;
  }
  ASSERT_NE(N, 0);
  CScrObj* node = doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(N));
  v->ZoomTo(2.0 / v->GetScale(), node->m_XY[0].x / 1000.0, node->m_XY[0].y / 1000.0, true);
  PumpPending();
  v->DeselectAll(false);
  v->m_editMode = v->m_prevEditMode = 2;
  // The node taken for editing (a click there would take the contour over it) and dragged.
  const CPoint p0 = ClientOf(v, node->m_XY[0].x / 1000.0, node->m_XY[0].y / 1000.0);
  const CPoint l0 = v->ClientToLogical(p0);
  doc->PickForEditing(v, l0.x, l0.y, node, 6);
  CScrNodeTool* tool = GetScrNodeTool();
  CPoint press = p0, p1 = p0;
  tool->OnLButtonDown(v, MK_LBUTTON, press);
  for (int i = 1; i <= 4; ++i) {
    p1 = CPoint(p0.x + 10 * i, p0.y - 8 * i);
    tool->OnMouseMove(v, MK_LBUTTON, p1);
  }
  tool->OnLButtonUp(v, 0, p1);
  PumpPending();
  ASSERT_NE(ClientOf(v, node->m_XY[0].x / 1000.0, node->m_XY[0].y / 1000.0), p0);
  EXPECT_FALSE(v->m_bToolBusy);
  // New contours run through the node where it now stands: drawn, their outlines pass its figure.
  const CPoint at = node->GetRefPoint();
  auto made = Sql(Net(), "SELECT DISTINCT IDCONTOUR FROM nodext WHERE NUMNODE = " + std::to_string(N) +
                             " AND IDCONTOUR > " + std::to_string(old));
  EXPECT_FALSE(made.empty());
  for (auto& m : made) {
    SCOPED_TRACE("contour " + m[0]);
    EXPECT_EQ(Count(Graphics(), "SELECT count(*) FROM scr WHERE VIDOBJ = 15 AND NUM = " + m[0]), 1);
    CScrObj* contour = doc->FindScrObj(GetCurBaseNum(), VID_CONTOUR, std::stoi(m[0]));
    ASSERT_NE(contour, nullptr);
    double nearest = 1e9;
    for (int i = 0; i < contour->GetPointCount(); ++i)
      nearest = std::min(nearest, std::hypot(double(contour->m_XY[i].x - at.x), double(contour->m_XY[i].y - at.y)) / 1000);
    EXPECT_LT(nearest, 5.0);
  }
}

TEST_F(EditSplitTest, InANetworkOfSeveralLinesEachLineIsCutAtTheNode) {
  MapEnv().system = 5;
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  const long B = DrawnBranch(
      v, Net(), "SELECT NBRANCH FROM site GROUP BY NBRANCH HAVING count(*) = 2 ORDER BY NBRANCH", 60);
  ASSERT_NE(B, 0);
  const std::string b = std::to_string(B);
  // The branch's two pipes become its two lines: the odd ends line 1, the even ones line 2; a section
  // of each line, of different lengths.
  for (auto& r : Sql(Net(), "SELECT NUMNODE, NODEXT FROM nodext WHERE NBRANCH = " + b))
    Exec(Net(), "UPDATE nodext SET NLINE = " + std::to_string(2 - std::stol(r[1]) % 2) +
                    " WHERE NUMNODE = " + r[0] + " AND NODEXT = " + r[1]);
  Exec(Net(), "DELETE FROM site WHERE NBRANCH = " + b);
  Exec(Net(),
       "INSERT INTO site (NBRANCH, TFB, NSITE, NLINE, LENGTH, RES) VALUES (" + b + ", 1, 1, 1, 100, 0.4)");
  Exec(Net(),
       "INSERT INTO site (NBRANCH, TFB, NSITE, NLINE, LENGTH, RES) VALUES (" + b + ", 1, 2, 2, 80, 0.8)");

  long N = 0, NB = 0;
  SetNodeInto(v, B, 0.25, N, NB);
  ASSERT_NE(NB, 0);
  const std::string nb = std::to_string(NB);
  EXPECT_EQ(Sql(Net(), "SELECT NBRANCH, NODEXT, NLINE FROM nodext WHERE NUMNODE = " + std::to_string(N) +
                           " ORDER BY NODEXT"),
            (Points{{b, "1", "1"}, {b, "2", "2"}, {nb, "3", "1"}, {nb, "4", "2"}}));
  const double share = Share(B, NB);
  auto sections = Sql(Net(), "SELECT NBRANCH, NSITE, NLINE, LENGTH, RES FROM site WHERE NBRANCH IN (" + b +
                                 ", " + nb + ") ORDER BY NBRANCH = " + nb + ", NLINE");
  ASSERT_EQ(sections.size(), 4u);
  const double length[2] = {100, 80}, res[2] = {0.4, 0.8};
  for (size_t i = 0; i < 4; ++i) {
    const size_t line = i % 2;
    const double part = i < 2 ? share : 1 - share;
    SCOPED_TRACE("section " + std::to_string(i));
    EXPECT_EQ(sections[i][0], i < 2 ? b : nb);
    EXPECT_EQ(sections[i][1], std::to_string(line + 1));
    EXPECT_EQ(sections[i][2], std::to_string(line + 1));
    EXPECT_NEAR(std::stod(sections[i][3]), length[line] * part, 1e-3);
    EXPECT_NEAR(std::stod(sections[i][4]), res[line] * part, 1e-5 * res[line]);
  }
}

// A sewer falls from one end's invert level to the other's: the node set into it lies on the pipe at
// the level between them by its share of the branch, so that both parts keep the branch's slope.
TEST_F(EditSplitTest, ASewerCutAtANodeKeepsItsSlope) {
  MapEnv().system = 4;
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  const long B = DrawnBranch(
      v, Net(), "SELECT NBRANCH FROM site GROUP BY NBRANCH HAVING count(*) = 2 ORDER BY NBRANCH", 60);
  ASSERT_NE(B, 0);
  const std::string b = std::to_string(B);
  const auto ends = Sql(Net(), "SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH = " + b)[0];
  const double start = 52.5, end = 50.1;
  Exec(Net(), "UPDATE nodext SET GEODH = 52.5 WHERE NBRANCH = " + b + " AND NUMNODE = " + ends[0]);
  Exec(Net(), "UPDATE nodext SET GEODH = 50.1 WHERE NBRANCH = " + b + " AND NUMNODE = " + ends[1]);

  long N = 0, NB = 0;
  SetNodeInto(v, B, 0.4, N, NB);
  ASSERT_NE(NB, 0);
  const double share = Share(B, NB);
  auto levels = Sql(Net(), "SELECT NBRANCH, GEODH FROM nodext WHERE NUMNODE = " + std::to_string(N));
  ASSERT_FALSE(levels.empty());
  for (auto& r : levels) {
    SCOPED_TRACE("branch " + r[0]);
    ASSERT_FALSE(r[1].empty());
    EXPECT_NEAR(std::stod(r[1]), start + (end - start) * share, 1e-4);
  }
  // The far ends keep theirs.
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM nodext WHERE NBRANCH = " + std::to_string(NB) +
                             " AND NUMNODE = " + ends[1] + " AND GEODH > 50.09 AND GEODH < 50.11"),
            2);
}

// A cut the network base refuses leaves the branch whole, and the node the sheet made for it goes.
TEST_F(EditSplitTest, ARefusedCutLeavesTheBranchWholeWithoutTheNewNode) {
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  const long B = DrawnBranch(v, Net(), "SELECT NBRANCH FROM branch ORDER BY NBRANCH", 60);
  ASSERT_NE(B, 0);
  auto snapshot = [&] {
    return Sql(
        Net(),
        "SELECT (SELECT count(*) FROM node), (SELECT count(*) FROM branch), (SELECT count(*) FROM nodext), "
        "(SELECT ANUMNODE FROM branch WHERE NBRANCH = " +
            std::to_string(B) + ")")[0];
  };
  const auto before = snapshot();
  RefuseWrites(Net(), "nodext", "INSERT", "1 = 1");
  m_boxes->SetDefaultAnswer(IDOK);
  long N = 0, NB = 0;
  SetNodeInto(v, B, 0.5, N, NB);
  EXPECT_EQ(NB, 0);
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(v->m_bToolBusy);
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_NE(m_boxes->Boxes().back().text.find("refused by the test"), std::string::npos);
  m_boxes->Clear();
  AllowWrites(Net(), "nodext");
}

}  // namespace
