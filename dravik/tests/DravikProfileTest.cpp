// The longitudinal profile of a trace over the demo town's heat network: the map program's profile
// command binds libdravik by name and opens the profile of the person's newest trace. The trace, the
// wells with their covers and the sections' materials are the test's own rows; every point equals
// what the rows read directly give: names, ground (from the wells, completed between them), pipe
// levels at the sections' ends, well bottoms, diameters, lengths, materials and side nodes.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "DravikFixture.h"
#include "DravikIniKeys.h"
#include "dravik/Dravik.h"
#include "dravik/Resource.h"
#include "dravik/Sheet.h"
#include "krenolt/HydroCommands.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/ModuleLinks.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "testing/UiImages.h"
#include "testing/UiFileAnswer.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

namespace {

// Each test takes about 12 s on files: the demo town is made afresh for it (mkdemo alone takes
// about 10 s); the profile's own work is 2-3 s.
class DravikDemoProfile : public DravikMapTest {
 protected:
  void SetUp() override {
    DravikMapTest::SetUp();
    if (HasFatalFailure()) return;
    MakeTrace();
  }
  bool Exec(int base, const std::string& sql) {
    const bool ok = Db(base).Execute(sql);
    EXPECT_TRUE(ok) << sql;
    return ok;
  }
  // A trace of seven nodes from the CHP along the network's branches, stored for person 1 as
  // trace 901 (nodes at odd places, the branches between them at even ones); wells at the second
  // and fifth node, the sections' supply pipes of steel.
  void MakeTrace() {
    std::map<long, std::vector<std::pair<long, long>>> next;  // node -> (branch, other node)
    for (auto& r : Query(demotest::Net, "SELECT NBRANCH, NUMNODE, ANUMNODE FROM branch ORDER BY NBRANCH")) {
      next[std::stol(r[1])].push_back({std::stol(r[0]), std::stol(r[2])});
      next[std::stol(r[2])].push_back({std::stol(r[0]), std::stol(r[1])});
    }
    nodes = {std::stol(Query(demotest::Net, "SELECT NUMNODE FROM source WHERE PRIOR=1")[0][0])};
    std::set<long> seen(nodes.begin(), nodes.end());
    while (nodes.size() < 7) {
      long branch = 0, to = 0;
      for (auto [b, n] : next[nodes.back()])
        if (!seen.count(n)) {
          branch = b, to = n;
          break;
        }
      ASSERT_NE(to, 0) << "the walk from the CHP ended after " << nodes.size() << " nodes";
      branches.push_back(branch);
      nodes.push_back(to);
      seen.insert(to);
    }
    StoreTrace(901, 1, nodes, branches);
    std::string list;
    for (long n : nodes) list += (list.empty() ? "" : ",") + std::to_string(n);
    ASSERT_TRUE(Exec(demotest::Net, "DELETE FROM well WHERE NUMNODE IN (" + list + ")"));
    ASSERT_TRUE(Exec(demotest::Net, "INSERT INTO codt18 (CODSCLAS, NAME) VALUES (91, 'Асфальт')"));
    ASSERT_TRUE(Exec(demotest::Net, "INSERT INTO codt18 (CODSCLAS, NAME) VALUES (92, 'Газон')"));
    ASSERT_TRUE(Exec(demotest::Net, "INSERT INTO cod9 (CODSCLAS, NAME) VALUES (97, 'Сталь')"));
    ASSERT_TRUE(Exec(demotest::Net, "INSERT INTO well (NUMNODE, GEODH, DEPTHW, CODPLACE) VALUES (" +
                                        std::to_string(nodes[1]) + ", 130.5, 2.25, 91)"));
    ASSERT_TRUE(Exec(demotest::Net, "INSERT INTO well (NUMNODE, GEODH, DEPTHW, CODPLACE) VALUES (" +
                                        std::to_string(nodes[4]) + ", 128.0, 3.5, 92)"));
    ASSERT_TRUE(Exec(demotest::Net, "UPDATE site SET CODMAT=97 WHERE TFB=1"));
  }
  void StoreTrace(long number, int person, const std::vector<long>& ns, const std::vector<long>& bs) {
    Exec(demotest::Calc, "INSERT INTO tracname (NUMPATH, NAMEPATH, PERSON) VALUES (" +
                             std::to_string(number) + ", 'Трасса " + std::to_string(number) + "', " +
                             std::to_string(person) + ")");
    for (size_t i = 0; i < ns.size(); ++i)
      Exec(demotest::Calc, "INSERT INTO tracobj (NUMPATH, VIDOBJ, NUM, USEORDER) VALUES (" +
                               std::to_string(number) + ", 3, " + std::to_string(ns[i]) + ", " +
                               std::to_string(2 * i + 1) + ")");
    for (size_t i = 0; i < bs.size(); ++i)
      Exec(demotest::Calc, "INSERT INTO tracobj (NUMPATH, VIDOBJ, NUM, USEORDER) VALUES (" +
                               std::to_string(number) + ", 0, " + std::to_string(bs[i]) + ", " +
                               std::to_string(2 * i + 2) + ")");
  }
  CProfileDoc* LastDoc() { return LastOf<CProfileDoc>(ProfileDocTemplate()); }
  // The profile of trace 901 drawn for person 1 through the map's profile command: its view.
  CProfileView* OpenTraceView() {
    PIEZOMREQ req{};
    req.SYSTEM = 1;
    req.PERSON = 1;
    req.Regime = 1;
    if (DrawProfile(GetCurDB(4), 901, "", &req) != 1) return nullptr;
    CProfileDoc* doc = LastDoc();
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    return pos ? dynamic_cast<CProfileView*>(doc->GetNextView(pos)) : nullptr;
  }
  int OpenDocs() {
    int n = 0;
    if (CMultiDocTemplate* t = ProfileDocTemplate())
      for (POSITION pos = t->GetFirstDocPosition(); pos; t->GetNextDoc(pos)) ++n;
    return n;
  }
  std::string One(int base, const std::string& sql) {
    auto r = Query(base, sql);
    return r.empty() || r[0].empty() ? std::string() : r[0][0];
  }
  static double Num(const std::string& s) { return s.empty() ? 0.0 : std::stod(s); }
  // The level of the supply pipe of a branch at one of its nodes.
  double LevelAt(long branch, long node) {
    return Num(One(demotest::Net, "SELECT GEODH FROM nodext WHERE NODEXT Mod 2 = 1 AND NBRANCH=" +
                                      std::to_string(branch) + " AND NUMNODE=" + std::to_string(node)));
  }
  // The texts of the message boxes shown.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (auto& b : boxes->Boxes()) out.push_back(b.text);
    return out;
  }
  static std::string Rc(UINT id) {
    CString s;
    s.LoadString(id);
    return std::string(s.GetString());
  }

  std::vector<long> nodes, branches;
};

// The map's profile command opens the person's newest trace: each point as the rows give it.
TEST_F(DravikDemoProfile, TheProfileOfATraceHasTheWellsPipesAndSectionsOfItsRows) {
  WritePrivateProfileString("Profile", "NameSNode", "1", "./Fasq.ini");
  ShowPressureGraph(false, true);
  ulm::testing::PumpPending();
  EXPECT_TRUE(Texts().empty()) << (Texts().empty() ? "" : Texts()[0]);
  CProfileDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_nPath, 901);
  ASSERT_EQ(int(doc->m_nPoints), 7);
  EXPECT_EQ(doc->m_sItemName[1], CString("Трубопровод"));
  EXPECT_EQ(doc->m_sItemName[10], CString("Колодец"));

  // Pipe levels: a section's supply level at each of its ends; the ends of the trace keep one level.
  std::vector<double> start(7), end(7);
  for (size_t k = 0; k < 7; ++k) {
    if (k > 0) start[k] = LevelAt(branches[k - 1], nodes[k]);
    if (k < 6) end[k] = LevelAt(branches[k], nodes[k]);
  }
  start[0] = end[0];
  end[6] = start[6];
  // Ground: the wells' levels; before the first well its cover over the pipe, after a well the
  // cover of the last one.
  std::vector<double> ground(7, 0.0), depth(7, 0.0);
  ground[1] = 130.5, depth[1] = 2.25;
  ground[4] = 128.0, depth[4] = 3.5;
  double cover = 0;
  for (size_t k = 0; k < 7; ++k) {
    const double pipe = std::max(start[k], end[k]);
    if (ground[k] != 0.0)
      cover = ground[k] - pipe;
    else if (k > 1)
      ground[k] = pipe + cover;
  }
  ground[0] = std::max(start[0], end[0]) + (ground[1] - std::max(start[1], end[1]));
  double total = 0;
  for (size_t k = 0; k < 7; ++k) {
    SCOPED_TRACE("point " + std::to_string(k));
    const PROFILEPOINT& p = doc->m_Points[k];
    EXPECT_EQ(std::string(p.Name.GetString()),
              One(demotest::Net, "SELECT NAMENODE FROM node WHERE NUMNODE=" + std::to_string(nodes[k])));
    EXPECT_NEAR(p.Val[1].Start, start[k], 1e-4);
    EXPECT_NEAR(p.Val[1].End, end[k], 1e-4);
    EXPECT_EQ(p.Val[1].Extra, NOVALUE);
    EXPECT_NEAR(p.Geoh, ground[k], 1e-4);
    EXPECT_NEAR(p.House, ground[k] - depth[k], 1e-4);
    EXPECT_EQ(std::string(p.Cover.GetString()), k == 1 ? "Асфальт" : k == 4 ? "Газон" : "");
    if (k == 0) {
      EXPECT_EQ(p.Length, 0.0);
      EXPECT_EQ(p.Diam, 0.0);
      EXPECT_TRUE(p.Material.IsEmpty());
    } else {
      const std::string site =
          " FROM site WHERE TFB=1 AND NSITE=1 AND NBRANCH=" + std::to_string(branches[k - 1]);
      EXPECT_NEAR(p.Length, Num(One(demotest::Net, "SELECT LENGTH" + site)), 1e-4);
      EXPECT_NEAR(p.Diam, Num(One(demotest::Net, "SELECT DIAM" + site)), 1e-4);
      EXPECT_EQ(std::string(p.Material.GetString()), "Сталь");
      total += p.Length;
    }
    // Side nodes: the neighbours that are neither the previous nor the next trace node.
    std::set<std::string> want, got;
    for (auto& r : Query(demotest::Net,
                         "SELECT n.NAMENODE, n.NUMNODE FROM branch b INNER JOIN node n ON "
                         "n.NUMNODE = b.ANUMNODE WHERE b.NUMNODE=" +
                             std::to_string(nodes[k]) +
                             " UNION SELECT n.NAMENODE, n.NUMNODE FROM branch b INNER JOIN node n ON "
                             "n.NUMNODE = b.NUMNODE WHERE b.ANUMNODE=" +
                             std::to_string(nodes[k]))) {
      const long other = std::stol(r[1]);
      if ((k > 0 && other == nodes[k - 1]) || (k < 6 && other == nodes[k + 1])) continue;
      want.insert(r[0]);
    }
    CString text = p.SideNames;
    for (int at = text.Find('$'); at >= 0; at = text.Find('$')) {
      got.insert(std::string(text.Left(at).GetString()));
      text = text.Mid(at + 1);
    }
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(got, want);
    ASSERT_LT(k, doc->m_SideNodes.size());
  }
  EXPECT_NEAR(doc->m_dPathLength, total, 1e-4);
  EXPECT_LE(doc->m_MinY, *std::min_element(start.begin(), start.end()));
  EXPECT_GE(doc->m_MaxY, *std::max_element(ground.begin(), ground.end()));

  // The hint and the property lines of the second point: its well, its pipe, its section.
  doc->m_nCurPoint = 1;
  const std::string hint = doc->GetPointHint().GetString();
  EXPECT_NE(hint.find("'" + std::string(doc->m_Points[1].Name.GetString()) + "'"), std::string::npos) << hint;
  EXPECT_NE(hint.find("Колодец = "), std::string::npos) << hint;
  EXPECT_NE(hint.find("2.25м. "), std::string::npos) << hint;
  EXPECT_NE(hint.find(" Вид покрытия = Асфальт. "), std::string::npos) << hint;
  EXPECT_NE(hint.find(" Материал = Сталь. "), std::string::npos) << hint;
  std::vector<CString> lines;
  doc->GetPointTipLines(lines);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[3], CString(" Асфальт"));
  EXPECT_EQ(lines[4], CString(" Сталь"));
  doc->m_nCurPoint = 0;
  const std::string first = doc->GetPointHint().GetString();
  EXPECT_EQ(first.find("Диаметр"), std::string::npos) << first;
  doc->m_nCurPoint = -1;
  EXPECT_TRUE(doc->GetPointHint().IsEmpty());

  // The window is the map frame's active child, titled by the trace.
  POSITION pos = doc->GetFirstViewPosition();
  auto* view = pos ? dynamic_cast<CProfileView*>(doc->GetNextView(pos)) : nullptr;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(m_frame->MDIGetActive(), view->GetParentFrame());
  EXPECT_NE(std::string(doc->GetTitle().GetString()).find("Трасса 901"), std::string::npos);

  // The picture: ground, wells with their covers, the pipe line, materials, names and side nodes.
  auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  frame->MoveWindow(0, 0, 800, 560);
  view->UpdateWindow();
  ulm::testing::PumpPending();
  ulm::testing::TempFolder folder;
  const std::string png = folder.File("profile.png");
  ASSERT_TRUE(ulm::testing::GrabPng(view->m_hWnd, png));
  EXPECT_EQ(ulm::testing::ComparePngWithReference(png, ULM_SOURCE_DIR "/docs/images/profile.png"), "");

  // The covers and materials lie in the band above the graph, never over its curves: in a colour
  // of their own (the distances, pipe diameters and side names, which share it, left out) every
  // pixel of them, smoothed edges too, is above the top.
  doc->m_Color[15] = RGB(255, 0, 255);
  doc->m_bLong = false;
  doc->m_bDiam = false;
  doc->m_bNameSNode = false;
  view->Invalidate(TRUE);
  view->UpdateWindow();
  ulm::testing::PumpPending();
  CPoint top(view->m_nLeft, view->m_nTop);
  {
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    dc.LPtoDP(&top);
  }
  int w = 0, h = 0;
  const std::vector<COLORREF> px = ulm::testing::GrabClientPixels(view->m_hWnd, &w, &h);
  ASSERT_FALSE(px.empty());
  int above = 0, over = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (const COLORREF c = px[size_t(y * w + x)];
          GetRValue(c) > 150 && GetBValue(c) > 150 && GetGValue(c) + 60 < GetRValue(c))
        ++(y < top.y ? above : over);
  EXPECT_GT(above, 0);
  EXPECT_EQ(over, 0) << "the graph's top is at row " << top.y;

  // The node names hang in the band under the graph from just under its bottom; the distances
  // stand on the ground they measure and never run down across it. Names in cyan, distances in
  // magenta, the covers and materials left out.
  doc->m_bCover = doc->m_bMath = false;
  doc->m_bLong = true;
  doc->m_Color[14] = RGB(0, 255, 255);
  view->Invalidate(TRUE);
  view->UpdateWindow();
  ulm::testing::PumpPending();
  std::vector<CPoint> at, onGround;  // each point's place on the graph's bottom and on the ground
  CPoint bottom(view->m_nLeft, view->m_nBottom);
  {
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    dc.LPtoDP(&bottom);
    for (int i = 0; i < view->m_nPointCount; ++i) {
      at.emplace_back(view->m_xPos[size_t(i)], view->m_nBottom);
      onGround.emplace_back(view->m_xPos[size_t(i)], view->ValueToY(i, 0, 0));
      dc.LPtoDP(&at.back());
      dc.LPtoDP(&onGround.back());
    }
  }
  const std::vector<COLORREF> px2 = ulm::testing::GrabClientPixels(view->m_hWnd, &w, &h);
  ASSERT_EQ(int(at.size()), 7);
  std::vector<int> nameTop(at.size(), h);
  int nameAbove = 0, distances = 0, belowGround = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = px2[size_t(y * w + x)];
      if (GetGValue(c) > 150 && GetBValue(c) > 150 && GetRValue(c) + 60 < GetGValue(c)) {
        if (y <= bottom.y) ++nameAbove;
        for (size_t i = 0; i < at.size(); ++i)
          if (std::abs(x - at[i].x) <= 12) nameTop[i] = std::min(nameTop[i], y);
      } else if (GetRValue(c) > 150 && GetBValue(c) > 150 && GetGValue(c) + 60 < GetRValue(c)) {
        // A distance is written just left of its point.
        ++distances;
        size_t i = 0;
        while (i + 1 < onGround.size() && onGround[i].x < x) ++i;
        if (y > onGround[i].y + 2) ++belowGround;
      }
    }
  EXPECT_EQ(nameAbove, 0) << "the graph's bottom is at row " << bottom.y;
  for (size_t i = 0; i < at.size(); ++i)
    EXPECT_LE(nameTop[i], bottom.y + 6) << "the name of point " << i << " starts at row " << nameTop[i]
                                        << ", the graph's bottom is at row " << bottom.y;
  EXPECT_GT(distances, 0);
  EXPECT_EQ(belowGround, 0);
}

// The person's newest trace is drawn even when another person stored a newer one.
// With AdjNodes a point's neighbours off the trace are written in a box beside it (right of it,
// left of the last point); without it nothing is drawn there.
TEST_F(DravikDemoProfile, ThePointsNeighboursOffTheTraceAreWrittenBesideItWithAdjNodes) {
  CProfileView* view = OpenTraceView();
  ASSERT_NE(view, nullptr);
  CProfileDoc* doc = view->PDoc();
  int i = -1;
  for (size_t k = 0; k < doc->m_SideNodes.size() && k < size_t(doc->m_nPoints); ++k)
    if (!doc->m_SideNodes[k].empty()) {
      i = int(k);
      break;
    }
  ASSERT_GE(i, 0) << "the trace has a node with a neighbour off it";
  auto grab = [&](int adj) {
    doc->m_AdjNodes = adj;
    view->Invalidate(TRUE);
    view->UpdateWindow();
    ulm::testing::PumpPending();
    int w = 0, h = 0;
    return ulm::testing::GrabClientPixels(view->m_hWnd, &w, &h);
  };
  const std::vector<COLORREF> without = grab(0), with = grab(1);
  ASSERT_EQ(without.size(), with.size());
  CRect client;
  view->GetClientRect(&client);
  const CPoint pt = view->GetPointPos(i, 1, 1);
  CRect box = i < doc->m_nPoints - 1 ? CRect(pt.x + 40, pt.y - 170, pt.x + 540, pt.y + 130)
                                     : CRect(pt.x - 540, pt.y - 170, pt.x - 40, pt.y + 130);
  {
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    dc.LPtoDP(&box);
  }
  box.NormalizeRect();
  int inBox = 0;
  for (int y = std::max(0, int(box.top)); y < std::min(int(client.bottom), int(box.bottom)); ++y)
    for (int x = std::max(0, int(box.left)); x < std::min(int(client.right), int(box.right)); ++x)
      inBox += with[size_t(y * client.Width() + x)] != without[size_t(y * client.Width() + x)];
  EXPECT_GT(inBox, 20);
}

// With the double line each section is drawn as its pipe's two walls, as far apart as its diameter
// on the graph's scale: twice the pipe line's pixels, one line of them without it.
TEST_F(DravikDemoProfile, TheDoubleLineDrawsEachPipeAsItsTwoWalls) {
  CProfileView* view = OpenTraceView();
  ASSERT_NE(view, nullptr);
  CProfileDoc* doc = view->PDoc();
  ASSERT_GT(doc->m_Points[1].Diam, 0.0);
  // Pipes wide enough on the screen for their walls to lie apart.
  for (PROFILEPOINT& p : doc->m_Points) p.Diam *= 20;
  auto pipe = [&](bool twice) {
    doc->m_bDoubleLine = twice;
    view->Invalidate(TRUE);
    view->UpdateWindow();
    ulm::testing::PumpPending();
    int w = 0, h = 0;
    const std::vector<COLORREF> px = ulm::testing::GrabClientPixels(view->m_hWnd, &w, &h);
    return std::count(px.begin(), px.end(), doc->m_Color[1]);
  };
  const auto one = pipe(false), two = pipe(true);
  EXPECT_GT(two, one + one / 2) << one << " " << two;
}

// With the table under the graph the band below it holds a light blue table of the points' property
// lines, and the current point stays the user's.
TEST_F(DravikDemoProfile, TheTableUnderTheGraphIsDrawnAndKeepsTheCurrentPoint) {
  CProfileView* view = OpenTraceView();
  ASSERT_NE(view, nullptr);
  CProfileDoc* doc = view->PDoc();
  auto table = [&](int under) {
    doc->m_UnderTable = under;
    view->RelayoutAfterSettings();
    view->UpdateWindow();
    ulm::testing::PumpPending();
    int w = 0, h = 0;
    const std::vector<COLORREF> px = ulm::testing::GrabClientPixels(view->m_hWnd, &w, &h);
    return std::count(px.begin(), px.end(), RGB(100, 100, 255));
  };
  doc->m_nCurPoint = 3;
  EXPECT_EQ(table(0), 0);
  EXPECT_GT(table(1), 500);
  EXPECT_EQ(doc->m_nCurPoint, 3);
}

TEST_F(DravikDemoProfile, TraceNothingTakesThePersonsNewestTrace) {
  StoreTrace(950, 2, {nodes[0], nodes[1]}, {branches[0]});
  PIEZOMREQ req{};
  req.SYSTEM = 1;
  req.PERSON = 1;
  req.Regime = 1;
  ASSERT_NE(GetCurDB(4), nullptr);
  EXPECT_EQ(DrawProfile(GetCurDB(4), 0, "", &req), 1);
  ulm::testing::PumpPending();
  EXPECT_TRUE(Texts().empty());
  CProfileDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(int(doc->m_nPoints), 7);
  EXPECT_EQ(doc->m_Points[6].Name.GetString(),
            One(demotest::Net, "SELECT NAMENODE FROM node WHERE NUMNODE=" + std::to_string(nodes[6])));
}

// Traces that give no profile: a stop message of its own, then the general one; no window stays.
TEST_F(DravikDemoProfile, TracesThatGiveNoProfileSayWhyAndOpenNothing) {
  StoreTrace(902, 1, {nodes[0]}, {});                                    // one node, no length
  StoreTrace(903, 1, {nodes[0], nodes[1]}, {branches[0], branches[1]});  // more sections than gaps
  StoreTrace(904, 1, {nodes[0], nodes[1], nodes[2]}, {branches[0]});     // fewer sections than gaps
  StoreTrace(905, 2, {nodes[0], nodes[1]}, {branches[0]});               // another person's
  std::vector<long> back, forth;  // 256 nodes: more than a profile holds
  for (int i = 0; i < 256; ++i) back.push_back(nodes[size_t(i % 2)]);
  for (int i = 0; i < 255; ++i) forth.push_back(branches[0]);
  StoreTrace(906, 1, back, forth);
  struct Case {
    long trace;
    UINT message;
  } cases[] = {{902, IDS_DRAVIK_PROFILE_NO_LENGTH},
               {903, IDS_DRAVIK_SECTIONS_UNPAIRED},
               {904, IDS_DRAVIK_SECTIONS_UNPAIRED},
               {905, IDS_DRAVIK_NO_TRACE_NODES},
               {906, IDS_DRAVIK_PROFILE_TOO_LONG}};
  PIEZOMREQ req{};
  req.SYSTEM = 1;
  req.PERSON = 1;
  req.Regime = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE("trace " + std::to_string(c.trace));
    boxes->Clear();
    EXPECT_EQ(DrawProfile(GetCurDB(4), c.trace, "", &req), 0);
    ulm::testing::PumpPending();
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], Rc(c.message));
    EXPECT_EQ(Texts()[1], Rc(IDS_DRAVIK_PROFILE_FAILED));
    EXPECT_EQ(OpenDocs(), 0);
  }
}

// A single-line network's trace (the trace's branches left with one pipe and one outer node at each
// end): the water network's statements give the same levels as the heat network's supply pipe, and
// the cable network's give supports, brands and no diameters.
TEST_F(DravikDemoProfile, WaterAndCableTracesReadTheirOwnStatements) {
  std::string list;
  for (long b : branches) list += (list.empty() ? "" : ",") + std::to_string(b);
  ASSERT_TRUE(Exec(demotest::Net, "DELETE FROM nodext WHERE NODEXT Mod 2 = 0 AND NBRANCH IN (" + list + ")"));
  ASSERT_TRUE(
      Exec(demotest::Net, "DELETE FROM site WHERE NBRANCH IN (" + list + ") AND NOT (TFB=1 AND NSITE=1)"));
  PIEZOMREQ req{};
  req.PERSON = 1;
  req.Regime = 1;

  // Water: the same pipe levels and lengths as the heat network's supply pipe.
  req.SYSTEM = 2;
  ASSERT_EQ(DrawProfile(GetCurDB(4), 901, "Водопровод", &req), 1);
  ulm::testing::PumpPending();
  EXPECT_TRUE(Texts().empty()) << (Texts().empty() ? "" : Texts()[0]);
  CProfileDoc* water = LastDoc();
  ASSERT_NE(water, nullptr);
  ASSERT_EQ(int(water->m_nPoints), 7);
  EXPECT_EQ(water->m_sItemName[1], CString("Трубопровод"));
  for (size_t k = 0; k < 7; ++k) {
    SCOPED_TRACE("water point " + std::to_string(k));
    const PROFILEPOINT& p = water->m_Points[k];
    if (k > 0) {
      EXPECT_NEAR(p.Val[1].Start, LevelAt(branches[k - 1], nodes[k]), 1e-4);
    }
    if (k < 6) {
      EXPECT_NEAR(p.Val[1].End, LevelAt(branches[k], nodes[k]), 1e-4);
    }
    if (k > 0) {
      EXPECT_EQ(std::string(p.Material.GetString()), "Сталь");
    }
  }
  EXPECT_NEAR(water->m_Points[1].Geoh, 130.5, 1e-4);
  EXPECT_NEAR(water->m_Points[4].House, 128.0 - 3.5, 1e-4);

  // Cables: supports of their own heights, brands, no ground of their own, no diameters.
  ASSERT_TRUE(Exec(demotest::Net, "INSERT INTO cncable (NUMMARKA, MARKA) VALUES (3, 'АС-95')"));
  ASSERT_TRUE(Exec(demotest::Net, "UPDATE site SET CODMARKA=3 WHERE NBRANCH IN (" + list + ")"));
  for (size_t k = 0; k < 7; ++k)
    ASSERT_TRUE(Exec(demotest::Net, "INSERT INTO suppnode (NUMNODE, HSUPP) VALUES (" +
                                        std::to_string(nodes[k]) + ", " + std::to_string(8 + k) + ".5)"));
  req.SYSTEM = 5;
  ASSERT_EQ(DrawProfile(GetCurDB(4), 901, "Линия", &req), 1);
  ulm::testing::PumpPending();
  EXPECT_TRUE(Texts().empty()) << (Texts().empty() ? "" : Texts()[0]);
  CProfileDoc* cable = LastDoc();
  ASSERT_NE(cable, nullptr);
  ASSERT_NE(cable, water);
  ASSERT_EQ(int(cable->m_nPoints), 7);
  EXPECT_EQ(cable->m_sItemName[1], CString("Опора"));
  EXPECT_TRUE(cable->m_bNoValues[2] && cable->m_bNoValues[3]);
  for (size_t k = 0; k < 7; ++k) {
    SCOPED_TRACE("cable point " + std::to_string(k));
    const PROFILEPOINT& p = cable->m_Points[k];
    EXPECT_NEAR(p.Val[1].Start, 8.5 + double(k), 1e-4);
    EXPECT_NEAR(p.Val[1].End, 8.5 + double(k), 1e-4);
    EXPECT_NEAR(p.Geoh, 8.5 + double(k), 1e-4);
    EXPECT_EQ(p.Diam, 0.0);
    if (k > 0) {
      EXPECT_EQ(std::string(p.Material.GetString()), "АС-95");
    }
  }
  cable->m_nCurPoint = 2;
  const std::string hint = cable->GetPointHint().GetString();
  EXPECT_NE(hint.find(" Марка = АС-95. "), std::string::npos) << hint;
  EXPECT_EQ(hint.find("Диаметр"), std::string::npos) << hint;

  // Drawn: a grey support at each point, and each span sagging by its length squared times the
  // sag factor (the support line's lowest pixel half way along the first span lies lower).
  POSITION pos = cable->GetFirstViewPosition();
  auto* view = pos ? dynamic_cast<CProfileView*>(cable->GetNextView(pos)) : nullptr;
  ASSERT_NE(view, nullptr);
  int w = 0, h = 0;
  auto grab = [&](float sag) {
    cable->m_SagFactor = sag;
    view->Invalidate(TRUE);
    view->UpdateWindow();
    ulm::testing::PumpPending();
    return ulm::testing::GrabClientPixels(view->m_hWnd, &w, &h);
  };
  CPoint mid((view->m_xPos[0] + view->m_xPos[1]) / 2, 0);
  {
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    dc.LPtoDP(&mid);
  }
  auto lowest = [&](const std::vector<COLORREF>& px) {
    int row = -1;
    for (int y = 0; y < h; ++y)
      if (px[size_t(y * w + mid.x)] == cable->m_Color[1]) row = y;
    return row;
  };
  const std::vector<COLORREF> taut = grab(0.0f);
  EXPECT_GT(std::count(taut.begin(), taut.end(), RGB(128, 128, 128)), 100);
  const int straight = lowest(taut);
  ASSERT_GE(straight, 0);
  // A sag of 100 units (10 mm) on the first span.
  const double span = cable->m_Points[1].Length;
  ASSERT_GT(span, 0.0);
  const int sagging = lowest(grab(float(100.0 / (span * span * 0.001))));
  EXPECT_GT(sagging, straight + 10);
}

// A water pipe of several pieces one after the other: one section of the trace, of their summed length and the first piece's diameter; the profile is
// drawn, not refused for sections that do not pair with its nodes. A cable branch's section is its
// first line's pieces (a second line beside it adds no length).
TEST_F(DravikDemoProfile, ABranchOfSeveralPiecesIsOneSectionOfTheirSummedLength) {
  std::string list;
  for (long b : branches) list += (list.empty() ? "" : ",") + std::to_string(b);
  ASSERT_TRUE(Exec(demotest::Net, "DELETE FROM nodext WHERE NODEXT Mod 2 = 0 AND NBRANCH IN (" + list + ")"));
  ASSERT_TRUE(
      Exec(demotest::Net, "DELETE FROM site WHERE NBRANCH IN (" + list + ") AND NOT (TFB=1 AND NSITE=1)"));
  const std::string b = std::to_string(branches[1]);
  const double first = Num(One(demotest::Net, "SELECT LENGTH FROM site WHERE NBRANCH=" + b));
  const double diam = Num(One(demotest::Net, "SELECT DIAM FROM site WHERE NBRANCH=" + b));
  // The second piece is stored first: the pieces count in their own order.
  ASSERT_TRUE(Exec(demotest::Net, "UPDATE site SET NSITE=2 WHERE NBRANCH=" + b));
  ASSERT_TRUE(Exec(demotest::Net, "UPDATE site SET NLINE=1 WHERE NBRANCH IN (" + list + ")"));
  ASSERT_TRUE(Exec(demotest::Net, "INSERT INTO site (NBRANCH, TFB, NSITE, DIAM, LENGTH, CODMAT, NLINE) VALUES (" +
                                      b + ", 1, 1, 999, 30.5, 97, 1)"));
  PIEZOMREQ req{};
  req.PERSON = 1;
  req.Regime = 1;
  for (int system : {2, 5}) {
    SCOPED_TRACE("system " + std::to_string(system));
    if (system == 5)
      ASSERT_TRUE(Exec(demotest::Net, "INSERT INTO site (NBRANCH, TFB, NSITE, DIAM, LENGTH, CODMAT, NLINE) VALUES (" +
                                          b + ", 1, 3, 50, 500, 97, 2)"));
    req.SYSTEM = BYTE(system);
    ASSERT_EQ(DrawProfile(GetCurDB(4), 901, "Трасса", &req), 1);
    ulm::testing::PumpPending();
    EXPECT_TRUE(Texts().empty()) << (Texts().empty() ? "" : Texts()[0]);
    CProfileDoc* doc = LastDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(int(doc->m_nPoints), 7);
    EXPECT_NEAR(doc->m_Points[2].Length, first + 30.5, 1e-4);
    EXPECT_NEAR(doc->m_Points[2].Diam, system == 5 ? 0.0 : 999.0, 1e-4);
    double total = 0;
    for (long br : branches)
      total += Num(One(demotest::Net, "SELECT sum(LENGTH) FROM site WHERE NLINE=1 AND NBRANCH=" + std::to_string(br)));
    EXPECT_NEAR(doc->m_dPathLength, total, 1e-3);
    EXPECT_NE(diam, 999.0);
  }
}

// A base without stored traces (the trace tables' links removed from the network base, which only a
// base of files allows): the profile of the person's marked objects, the same points as the
// stored trace gives, named by its ends; so too for water and cable networks. About 18 s: the demo town made
// afresh (10 s), two loads and the current bases opened again.
class DravikProfileOfFiles : public DravikDemoProfile {};

TEST_F(DravikProfileOfFiles, WithoutStoredTracesTheMarkedObjectsGiveTheProfile) {
  PIEZOMREQ req{};
  req.SYSTEM = 1;
  req.PERSON = 1;
  req.Regime = 1;
  ASSERT_TRUE(Exec(demotest::Net, "UPDATE well SET GEODBOT = GEODH - DEPTHW"));
  ASSERT_EQ(DrawProfile(GetCurDB(4), 901, "", &req), 1);
  ulm::testing::PumpPending();
  ASSERT_NE(LastDoc(), nullptr);
  const std::vector<PROFILEPOINT> traced = LastDoc()->m_Points;
  ProfileDocTemplate()->CloseAllDocuments(TRUE);

  ASSERT_TRUE(Exec(demotest::Net, "DELETE FROM listmark WHERE PERSON=1"));
  for (size_t k = 0; k < nodes.size(); ++k)
    ASSERT_TRUE(Exec(demotest::Net, "INSERT INTO listmark (PERSON, VIDOBJ, NUM, UseOrder) VALUES (1, 3, " +
                                        std::to_string(nodes[k]) + ", " + std::to_string(2 * k + 1) + ")"));
  for (size_t k = 0; k < branches.size(); ++k)
    ASSERT_TRUE(Exec(demotest::Net, "INSERT INTO listmark (PERSON, VIDOBJ, NUM, UseOrder) VALUES (1, 0, " +
                                        std::to_string(branches[k]) + ", " + std::to_string(2 * k + 2) +
                                        ")"));
  Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(File("network.mdb").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "DELETE FROM jet_link WHERE NAME IN ('tracobj', 'tracname')", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  Open();

  ASSERT_EQ(DrawProfile(GetCurDB(4), 0, "", &req), 1);
  ulm::testing::PumpPending();
  EXPECT_TRUE(Texts().empty()) << (Texts().empty() ? "" : Texts()[0]);
  CProfileDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->m_Points.size(), traced.size());
  for (size_t k = 0; k < traced.size(); ++k) {
    SCOPED_TRACE("point " + std::to_string(k));
    const PROFILEPOINT &p = doc->m_Points[k], &t = traced[k];
    EXPECT_EQ(p.Name, t.Name);
    EXPECT_NEAR(p.Geoh, t.Geoh, 1e-4);
    EXPECT_NEAR(p.House, t.House, 1e-4);
    EXPECT_NEAR(p.Val[1].Start, t.Val[1].Start, 1e-4);
    EXPECT_NEAR(p.Val[1].End, t.Val[1].End, 1e-4);
    EXPECT_NEAR(p.Length, t.Length, 1e-4);
    EXPECT_NEAR(p.Diam, t.Diam, 1e-4);
    EXPECT_EQ(p.Cover, t.Cover);
    EXPECT_EQ(p.Material, t.Material);
  }
  EXPECT_EQ(doc->m_sGraphName, traced.front().Name + " - " + traced.back().Name);

  // Water and cable networks read the marked objects through statements of their own, which give
  // every column the profile binds (the node's own level, the levels of the sections' ends). The
  // trace's branches are left single-line, as a water network's are.
  std::string list;
  for (long b : branches) list += (list.empty() ? "" : ",") + std::to_string(b);
  ASSERT_TRUE(Exec(demotest::Net, "DELETE FROM nodext WHERE NODEXT Mod 2 = 0 AND NBRANCH IN (" + list + ")"));
  ASSERT_TRUE(
      Exec(demotest::Net, "DELETE FROM site WHERE NBRANCH IN (" + list + ") AND NOT (TFB=1 AND NSITE=1)"));
  for (int system : {1, 2, 5}) {
    SCOPED_TRACE("system " + std::to_string(system));
    req.SYSTEM = BYTE(system);
    ASSERT_EQ(DrawProfile(GetCurDB(4), 0, "", &req), 1) << (Texts().empty() ? "" : Texts()[0]);
    ulm::testing::PumpPending();
    EXPECT_TRUE(Texts().empty()) << (Texts().empty() ? "" : Texts()[0]);
    CProfileDoc* other = LastDoc();
    ASSERT_NE(other, doc);
    ASSERT_EQ(other->m_Points.size(), traced.size());
    for (size_t k = 0; k < traced.size(); ++k) EXPECT_EQ(other->m_Points[k].Name, traced[k].Name) << k;
    doc = other;
  }
}

}  // namespace

namespace {

std::string ProfileIniText(const char* key) {
  char buf[256] = {};
  GetPrivateProfileString("Profile", key, "(none)", buf, sizeof buf, "./Fasq.ini");
  return buf;
}

// The stand-in of the documents library's class report: the call's arguments and the parameter rows
// of the person's list while it runs.
struct ReportCall {
  std::string args;
  std::vector<std::vector<std::string>> parsel;
};
ReportCall* g_reportCall = nullptr;
std::function<std::vector<std::vector<std::string>>()> g_reportParsel;

int StandInClassReport(int person, CString key, int defList, int classValue, CString table, CString column,
                       CString filter, bool noDialog) {
  if (!g_reportCall) return -1;
  std::ostringstream s;
  s << person << "|" << key.GetString() << "|" << defList << "|" << classValue << "|" << table.GetString()
    << "|" << column.GetString() << "|" << filter.GetString() << "|" << noDialog;
  g_reportCall->args = s.str();
  if (g_reportParsel) g_reportCall->parsel = g_reportParsel();
  return 1;
}

// The report command of a graph window, answered by the stand-in.
ReportCall ReportsOf(CWnd* view) {
  ReportCall call;
  g_reportCall = &call;
  PFN_DravikClassReport saved = DravikClassReportCall();
  DravikClassReportCall() = &StandInClassReport;
  view->SendMessage(WM_COMMAND, ID_DRAVIK_REPORTS);
  DravikClassReportCall() = saved;
  g_reportCall = nullptr;
  return call;
}

// The profile's settings go into its section in their order and come back in the next profile;
// the keys a profile does not write keep their stored values.
TEST_F(DravikDemoProfile, SavedSettingsComeBackInTheNextProfile) {
  WritePrivateProfileString("Profile", "IsGrey", "1", "./Fasq.ini");
  CProfileView* view = OpenTraceView();
  ASSERT_NE(view, nullptr);
  CProfileDoc* doc = view->PDoc();
  doc->m_bCover = false;
  doc->m_AdjNodes = 1;
  doc->m_PrintMash = 500.9f;
  doc->m_YStep = 2.5f;
  doc->m_bIsStepManual = true;
  doc->m_sItemName[1] = "Труба подачи";
  doc->m_Color[1] = RGB(10, 20, 30);
  doc->m_MarkSize[10] = 44;
  std::snprintf(doc->m_lfName.lfFaceName, sizeof doc->m_lfName.lfFaceName, "%s", "DejaVu Sans");
  doc->m_lfName.lfHeight = -17;
  view->SaveSettings();
  std::vector<std::string> want = {
      "Long",          "Cover",        "Math",       "Mash",       "Ground",       "DoubleLine",
      "NameSNode",     "Net",          "Name",       "Diam",       "Title",        "LegendType",
      "PrintSizeMode", "AccumDist",    "MaxY",       "MinY",       "PrintMash",    "PrintSize",
      "UnderTable",    "ShowHouse",    "NamesHouse", "ColorHouse", "PosInscHouse", "SizeMarkHouse",
      "AdjNodes",      "IsStepManual", "YStep"};
  for (int k = 0; k <= doc->m_nLastCurve; ++k)
    for (const char* key :
         {"ShowH", "NamesH", "ColorH", "PosInscH", "MarkTypeH", "SizeMarkH", "LineTypeH", "LineWeigthH"})
      want.push_back(key + std::string(k == 0 ? "G" : std::to_string(k)));
  for (const char* font : {"NF", "VF", "TF"}) {
    for (const char* key : {"Height", "Weight", "Italic", "Underline", "StrikeOut", "CharSet", "FaceName"})
      want.push_back(font + std::string(key));
    want.push_back(font[0] == 'N' ? "ColorName" : font[0] == 'V' ? "ColorNumb" : "ColorTitle");
  }
  // IsGrey was there before the profile wrote its keys; the rest follow in the order written.
  std::vector<std::string> keys = DravikSectionKeys("./Fasq.ini", "Profile");
  keys.erase(std::remove(keys.begin(), keys.end(), "IsGrey"), keys.end());
  EXPECT_EQ(keys, want);
  EXPECT_EQ(ProfileIniText("PrintMash"), "500");
  EXPECT_EQ(ProfileIniText("YStep"), "2.50000");
  EXPECT_EQ(ProfileIniText("IsGrey"), "1");
  EXPECT_EQ(ProfileIniText("FreeH"), "(none)");
  ProfileDocTemplate()->CloseAllDocuments(TRUE);

  CProfileView* againView = OpenTraceView();
  ASSERT_NE(againView, nullptr);
  CProfileDoc* again = againView->PDoc();
  EXPECT_FALSE(again->m_bCover);
  EXPECT_EQ(again->m_AdjNodes, 1);
  EXPECT_TRUE(again->m_bIsStepManual);
  EXPECT_FLOAT_EQ(again->m_YStep, 2.5f);
  EXPECT_EQ(again->m_sItemName[1], CString("Труба подачи"));
  EXPECT_EQ(again->m_Color[1], RGB(10, 20, 30));
  EXPECT_EQ(again->m_MarkSize[10], 44);
  EXPECT_STREQ(again->m_lfName.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(again->m_lfName.lfHeight, -17);
}

// The trace's report list: the first document of the base's list LDPr gets the trace as the
// current person's parameter while the documents library runs the list (other persons' rows stay),
// and loses it after; a list number that is no whole number, or none, says so and runs nothing. A
// path graph's report list goes to the documents library with the path's filter.
TEST_F(DravikDemoProfile, TheReportListGivesTheTraceToTheCurrentPersonsFirstDocument) {
  const std::string gengen = File("city3/gengen.ini");
  struct Case {
    const char* value;
    bool runs;
  };
  // "null" is what a missing key reads as.
  for (const Case& c : {Case{"null", false}, Case{"7 OR 1=1", false}, Case{"2391", true}}) {
    SCOPED_TRACE(c.value);
    if (CMultiDocTemplate* t = ProfileDocTemplate()) t->CloseAllDocuments(TRUE);
    WritePrivateProfileString("GENGEN", "LDPr", c.value, gengen.c_str());
    Close();
    Open();
    Exec(demotest::City, "DELETE FROM listdocs WHERE LISTDOC=2391");
    Exec(demotest::City, "INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (2391, 1, 7391)");
    Exec(demotest::Net, "DELETE FROM parsel WHERE CODDOC=7391");
    Exec(demotest::Net, "INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (2, 7391, 1, '77')");
    Exec(demotest::Net, "INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (1, 7391, 1, 'старое')");
    CProfileView* view = OpenTraceView();
    ASSERT_NE(view, nullptr);
    g_reportParsel = [this] {
      return Query(demotest::Net,
                   "SELECT PERSON, NUMVAR, VALVAR, VALQUERY FROM parsel WHERE CODDOC=7391 "
                   "ORDER BY PERSON");
    };
    boxes->Clear();
    // Through the window's command, as the menu sends it.
    const ReportCall call = ReportsOf(view);
    g_reportParsel = nullptr;
    if (!c.runs) {
      EXPECT_TRUE(call.args.empty());
      ASSERT_EQ(Texts().size(), 1u);
      EXPECT_NE(Texts()[0].find("LDPr"), std::string::npos) << Texts()[0];
      EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM parsel WHERE CODDOC=7391"), 2);
      continue;
    }
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(call.args, "1|LDPr|4|-1|tracname|numpath|Person = 1 AND NumPath = 901|0");
    const std::vector<std::vector<std::string>> during = {{"1", "1", "901", "0"}, {"2", "1", "77", ""}};
    EXPECT_EQ(call.parsel, during);
    EXPECT_EQ(Query(demotest::Net, "SELECT PERSON, VALVAR FROM parsel WHERE CODDOC=7391"),
              (std::vector<std::vector<std::string>>{{"2", "77"}}));
  }

  // A path's graph runs the path list (the demo's LDPiez) with the key "LDPath" for its path.
  InitPiezom();
  CMultiDocTemplate* tmpl = PiezomDocTemplate();
  ASSERT_NE(tmpl, nullptr);
  auto* graph = dynamic_cast<CPiezomDoc*>(tmpl->CreateNewDocument());
  ASSERT_NE(graph, nullptr);
  graph->m_Req.SYSTEM = 1;
  graph->m_Req.PERSON = 3;
  graph->m_nPath = 33;
  graph->m_pDB = GetCurDB(4);
  CFrameWnd* frame = tmpl->CreateNewFrame(graph, nullptr);
  ASSERT_NE(frame, nullptr);
  tmpl->InitialUpdateFrame(frame, graph, TRUE);
  POSITION pos = graph->GetFirstViewPosition();
  CView* view = pos ? graph->GetNextView(pos) : nullptr;
  ASSERT_NE(view, nullptr);
  boxes->Clear();
  const ReportCall call = ReportsOf(view);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(call.args, "3|LDPath|5|-1|PathName|NumPath|Person = 3 AND NumPath = 33|0");
}

}  // namespace

// The profile's settings sheet by clicks: no source page, the main page without the heads' checks;
// Cancel leaves everything; OK with the covers off, the table under the graph and a new name of the
// pipe line takes them, turns the fonts down the page, widens the bands for the table and saves.
TEST_F(DravikDemoProfile, TheSettingsSheetOfAProfileTakesItsPagesOnlyWithOk) {
  CProfileView* view = OpenTraceView();
  ASSERT_NE(view, nullptr);
  CProfileDoc* doc = view->PDoc();
  ASSERT_TRUE(doc->m_bCover);
  ulm::testing::ModalActs acts;
  int pages = 0;
  bool freeHVisible = true, coverEnabled = false;
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
    pages = sheet.GetPageCount();
    freeHVisible = sheet.m_pageMain.GetDlgItem(IDC_DRAVIK_FREEH)->IsWindowVisible() != 0;
    coverEnabled = sheet.m_pageMain.GetDlgItem(IDC_DRAVIK_COVER)->IsWindowEnabled() != 0;
    // The demo's run folder gets the sheet's main page.
    if (const char* run = std::getenv("ULM_DEMO_RUN"))
      ulm::testing::GrabPng(sheet.m_hWnd, std::string(run) + "/graph-settings.png");
    ulm::testing::Click(sheet.m_pageMain.GetDlgItem(IDC_DRAVIK_COVER)->m_hWnd);
    ulm::testing::Click(sheet.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
  EXPECT_EQ(acts.Pending(), 0u);
  int curves = 0;
  for (int k = doc->m_nFirstCurve; k <= doc->m_nLastCurve; ++k) curves += doc->m_bNoValues[k] ? 0 : 1;
  EXPECT_EQ(pages, 3 + curves + 1);
  EXPECT_FALSE(freeHVisible);
  EXPECT_TRUE(coverEnabled);
  EXPECT_TRUE(doc->m_bCover);
  EXPECT_EQ(ProfileIniText("Cover"), "(none)");

  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
    CMainPage& main = sheet.m_pageMain;
    ulm::testing::Click(main.GetDlgItem(IDC_DRAVIK_COVER)->m_hWnd);
    ulm::testing::Click(main.GetDlgItem(IDC_DRAVIK_UNDERTABLE)->m_hWnd);
    CCurvePage& pipe = sheet.m_pageCurve[1];
    ulm::testing::ClickTab(sheet.GetTabControl()->m_hWnd, sheet.GetPageIndex(&pipe));
    pipe.SetDlgItemText(IDC_DRAVIK_CURVENAME, "Ось трубы");
    ulm::testing::Click(sheet.GetDlgItem(IDOK)->m_hWnd);
  });
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_FALSE(doc->m_bCover);
  EXPECT_EQ(doc->m_UnderTable, 1);
  EXPECT_EQ(doc->m_sItemName[1], CString("Ось трубы"));
  EXPECT_EQ(doc->m_lfVert.lfEscapement, -900);
  EXPECT_EQ(doc->m_lfTable.lfOrientation, -900);
  // The table under the graph: its band and margin.
  EXPECT_EQ(view->m_nLeft, 300);
  EXPECT_GE(view->m_nBottom, 8 + 10 + 250);
  EXPECT_EQ(ProfileIniText("Cover"), "0");
  EXPECT_EQ(ProfileIniText("UnderTable"), "1");
  EXPECT_EQ(ProfileIniText("NamesH1"), "Ось трубы");
  // The demo's run folder gets the profile saved as a bitmap by the window's command.
  if (const char* run = std::getenv("ULM_DEMO_RUN")) {
    ulm::testing::FileDialogAnswerer files({std::string(run) + "/profile.bmp"});
    view->SendMessage(WM_COMMAND, ID_DRAVIK_EXPORT_BMP);
  }
}
