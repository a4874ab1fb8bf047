// The piezometric graph of a heat network's path over the demo town, calculated by the solver: a
// path from the CHP to a consumer across the pump station, built by the calculation library; the
// map program's graph command binds libdravik by name from the program folder and opens the graph
// in a window of the map's frame. The points equal those a checker of its own (check_piezom.py)
// reads from the bases directly; the curves are drawn where their heads put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <sqlite3.h>
#include <QImage>

#include "../../nostrel/tests/Checkers.h"
#include "DravikFixture.h"
#include "DravikIniKeys.h"
#include "dravik/Dravik.h"
#include "dravik/Resource.h"
#include "dravik/Sheet.h"
#include "jentrup/Options.h"
#include "krenolt/HydroCommands.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/ModuleLinks.h"
#include "nostrel/Nostrel.h"
#include "nostrel/Paths.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/ProgramPath.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/UiColourAnswer.h"
#include "testing/UiImages.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "testing/UiTips.h"
#include "ui/Controls.h"
#include "ui/ToolBarRows.h"

namespace {

void Click(HWND dlg, int id) {
  CWnd* w = CWnd::FromHandle(dlg);
  w->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)w->GetDlgItem(id)->m_hWnd);
}

class DravikDemo : public DravikMapTest {
 protected:
  void SetUp() override {
    DravikMapTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(VospraForm(1, 0, true), 0);
    boxes->Clear();
  }
  // Builds the person's path through the network nodes (the parameter dialog answered with OK).
  bool Build(const std::vector<long>& nodes, unsigned char regime, long& number) {
    CArray<unsigned char, unsigned char> kinds;
    CArray<long, long> numbers;
    for (long n : nodes) kinds.Add(3), numbers.Add(n);
    ulm::testing::ModalActs acts;
    acts.Then<CDialog>([](CDialog& d) { Click(d.m_hWnd, IDOK); });
    CString name;
    unsigned char show = 0, go = 0;
    return WPathVosp(1, regime, 1, 0, 1, 1, &kinds, &numbers, &number, &name, &show, &go);
  }
  // A path from the CHP to a consumer that crosses the pump station.
  long PathAcrossTheStation(unsigned char regime) {
    const long chp = std::stol(Query(demotest::Net, "SELECT NUMNODE FROM source WHERE PRIOR=1")[0][0]);
    const std::string station = Query(demotest::Net, "SELECT NUMNODE FROM pstation")[0][0];
    const std::string cc = regime == 2 ? "c" : "";
    for (auto& r :
         Query(demotest::Net, "SELECT NUMNODE FROM comcons WHERE NUMNODE IS NOT NULL ORDER BY NUMNODE")) {
      long number = 0;
      if (!Build({chp, std::stol(r[0])}, regime, number)) continue;
      if (Count(demotest::Calc, "SELECT count(*) FROM pathobj" + cc + " INNER JOIN lnode" + cc +
                                    " ON pathobj" + cc + ".NUM = lnode" + cc + ".LNODE WHERE pathobj" + cc +
                                    ".VIDOBJ=3 AND NUMPATH=" + std::to_string(number) + " AND lnode" + cc +
                                    ".NUMNODE=" + station) > 0)
        return number;
    }
    return 0;
  }
  // The graph's document and view opened last.
  CPiezomDoc* LastDoc() { return LastOf<CPiezomDoc>(PiezomDocTemplate()); }
  // The graph of the person's path across the pump station drawn by the map's command: its view
  // (null, after a failure, when none opened).
  CPiezomView* OpenGraphAcrossTheStation() {
    const long path = PathAcrossTheStation(1);
    EXPECT_GT(path, 0);
    if (path <= 0) return nullptr;
    ShowPressureGraph(true, true);
    ulm::testing::PumpPending();
    CPiezomDoc* doc = LastDoc();
    EXPECT_NE(doc, nullptr);
    return doc ? ViewOf(doc) : nullptr;
  }
  static CPiezomView* ViewOf(CDocument* d) {
    POSITION pos = d->GetFirstViewPosition();
    return pos ? dynamic_cast<CPiezomView*>(d->GetNextView(pos)) : nullptr;
  }
  // The checker's points: one row of texts per point.
  std::vector<std::vector<std::string>> Expected(long path, int second) {
    auto r = nostrel_test::RunChecker("../../dravik/tests/check_piezom.py",
                                      {town, std::to_string(path), std::to_string(second), "1"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::vector<std::string>> rows;
    checkerOutput = r.output;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> cells;
      std::istringstream l(line);
      for (std::string cell; std::getline(l, cell, '\t');) cells.push_back(cell);
      rows.push_back(cells);
    }
    return rows;
  }
  static double Num(const std::string& s) { return s == "None" ? NOVALUE : std::stod(s); }
  // Admitted heads (COMPAR) inside the checker's heads above the ground, so that some are cut at
  // either end.
  void AdmitHeadsInside(const std::vector<std::vector<std::string>>& want, int* min, int* max) {
    double low = 1e9, high = -1e9;
    for (const auto& row : want)
      for (size_t k = 8; k < 14; ++k)
        if (row[k] != "None") {
          low = std::min(low, Num(row[k]) - Num(row[1]));
          high = std::max(high, Num(row[k]) - Num(row[1]));
        }
    *min = int(std::ceil(low)) + 2;
    *max = int(std::floor(high)) - 2;
    ASSERT_LT(*min, *max);
    ASSERT_TRUE(Db(demotest::Net)
                    .Execute("UPDATE compar SET piezomheatmin=" + std::to_string(*min) +
                             ", piezomheatmax=" + std::to_string(*max)));
  }
  // Each head of curves 1 and 2 against the checker's cut to min..max above the ground, shown
  // divided by the unit's factor; the count of heads cut.
  static int CheckHeadsCut(const CPiezomDoc& doc, const std::vector<std::vector<std::string>>& want, int min,
                           int max, double factor, double tolerance) {
    int cut = 0;
    for (size_t i = 0; i < want.size(); ++i)
      for (int c = 1; c <= 2; ++c) {
        const GRAPHVAL& v = doc.m_Points[i].Val[c];
        const double got[3] = {v.Start, v.End, v.Extra};
        for (int k = 0; k < 3; ++k) {
          SCOPED_TRACE("point " + std::to_string(i) + " curve " + std::to_string(c) + " value " +
                       std::to_string(k));
          const std::string& w = want[i][size_t(8 + 3 * (c - 1) + k)];
          if (w == "None") {
            EXPECT_EQ(got[k], NOVALUE);
            continue;
          }
          const double ground = Num(want[i][1]), above = Num(w) - ground;
          const double kept = std::clamp(above, double(min), double(max));
          cut += kept != above;
          EXPECT_NEAR(got[k], (kept + ground) / factor, tolerance);
        }
      }
    return cut;
  }
  // Every point of doc against the checker's rows.
  void Compare(CPiezomDoc* doc, const std::vector<std::vector<std::string>>& want, int curves) {
    ASSERT_EQ(int(doc->m_nPoints), int(want.size())) << checkerOutput;
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("point " + std::to_string(i) + " " + want[i][0]);
      const PIEZOMPOINT& p = doc->m_Points[i];
      ASSERT_EQ(want[i].size(), size_t(8 + 3 * curves));
      EXPECT_EQ(std::string(p.Name.GetString()), want[i][0]);
      const double got[8] = {0, p.Geoh, p.House, p.Length, p.Flow1, p.Diam1, p.Flow2, p.Diam2};
      for (int k = 1; k < 8; ++k) EXPECT_NEAR(got[k], Num(want[i][size_t(k)]), 1e-4) << "field " << k;
      for (int c = 1; c <= curves; ++c) {
        EXPECT_NEAR(p.Val[c].Start, Num(want[i][size_t(8 + 3 * (c - 1))]), 1e-4) << "curve " << c;
        EXPECT_NEAR(p.Val[c].End, Num(want[i][size_t(9 + 3 * (c - 1))]), 1e-4) << "curve " << c;
        EXPECT_NEAR(p.Val[c].Extra, Num(want[i][size_t(10 + 3 * (c - 1))]), 1e-4) << "curve " << c;
      }
    }
  }

  // The rows of the graph's table of the path's pipes against the checker's.
  void ComparePipes(long path, int second) {
    auto r = nostrel_test::RunChecker("../../dravik/tests/check_piezom.py",
                                      {town, std::to_string(path), std::to_string(second), "1", "pipes"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::vector<std::string>> want;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> cells;
      std::istringstream l(line);
      for (std::string cell; std::getline(l, cell, '\t');) cells.push_back(cell);
      want.push_back(cells);
    }
    const auto got =
        Query(demotest::Net,
              "SELECT num, USEORDER, NAMENODE, anamenode, tfbname, DIAM, LENGTH, RES, flow, Head, "
              "heada, geoh, geoha, v, dh, DFH, FLAGB, NUMPATH, NPARAL FROM __piezomtmp ORDER BY "
              "USEORDER");
    ASSERT_GT(want.size(), 1u) << r.output;
    ASSERT_EQ(got.size(), want.size()) << r.output;
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("pipe row " + std::to_string(i));
      ASSERT_EQ(got[i].size(), want[i].size());
      for (size_t k = 0; k < want[i].size(); ++k) {
        if (k >= 2 && k <= 4) {
          EXPECT_EQ(got[i][k], want[i][k]) << "column " << k;
          continue;
        }
        ASSERT_EQ(got[i][k].empty(), want[i][k] == "None") << "column " << k << ": " << got[i][k];
        if (got[i][k].empty()) continue;
        // Single-precision columns may be added in single precision on the server.
        const double w = std::stod(want[i][k]);
        EXPECT_NEAR(std::stod(got[i][k]), w, 1e-4 * std::max(1.0, std::abs(w))) << "column " << k;
      }
    }
  }

  // The calculation runs the solver found along the path.
  ulm::testing::ScopedEnvironment solverPath{"PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str()};
  long consumer = 0;
  std::string checkerOutput;
};

// The graph command of the map over the person's path across the pump station: the window opens in
// the map's frame with the checker's points; the station is one point whose supply end is the head
// after the pumps; the range holds every head; the picture is the one in docs/images, and each
// supply point's mark carries the curve's colour where its head puts it.
TEST_F(DravikDemo, TheGraphOfAPathAcrossThePumpStationHasTheCheckersPoints) {
  const long path = PathAcrossTheStation(1);
  ASSERT_GT(path, 0);
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  EXPECT_EQ(boxes->Count(), 0u);
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_nPath, path);
  EXPECT_EQ(doc->m_nLastCurve, 2);
  Compare(doc, Expected(path, 0), 2);
  ComparePipes(path, 0);
  // The station: one point whose supply head rises after the pumps.
  const std::string station = Query(demotest::Net,
                                    "SELECT NAMENODE FROM node INNER JOIN pstation ON "
                                    "node.NUMNODE = pstation.NUMNODE")[0][0];
  bool seen = false;
  for (const PIEZOMPOINT& p : doc->m_Points)
    if (std::string(p.Name.GetString()) == station) {
      seen = true;
      EXPECT_GT(p.Val[1].End, p.Val[1].Start + 1.0);
    }
  EXPECT_TRUE(seen);
  for (const PIEZOMPOINT& p : doc->m_Points)
    for (int c = 1; c <= 2; ++c) {
      EXPECT_LE(p.Val[c].MaxWith(NOVALUE, 1), doc->m_MaxY);
      EXPECT_GE(p.Val[c].MinWith(1e9, 1), doc->m_MinY);
    }
  CPiezomView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(m_frame->MDIGetActive(), frame);
  frame->MoveWindow(0, 0, 800, 560);
  view->UpdateWindow();
  ulm::testing::PumpPending();
  ulm::testing::TempFolder folder;
  const std::string png = folder.File("graph.png");
  ASSERT_TRUE(ulm::testing::GrabPng(view->m_hWnd, png));
  EXPECT_EQ(ulm::testing::ComparePngWithReference(png, ULM_SOURCE_DIR "/docs/images/piezometric-graph.png"),
            "");
  // The supply curve's marks at the pixels its heads give: the lower edge of each point's triangle,
  // drawn in the curve's colour, lies a third of the mark's size under the head.
  CClientDC dc(view);
  view->OnPrepareDC(&dc);
  int marked = 0;
  for (int i = 0; i < doc->m_nPoints; ++i) {
    const double head = doc->m_Points[size_t(i)].Val[1].End;
    CPoint pt(view->m_xPos[size_t(i)],
              int((head - doc->m_MinY) * view->m_nPlotHeight / doc->m_RangeY + view->m_nBottom) -
                  doc->m_MarkSize[1] / 3);
    dc.LPtoDP(&pt);
    bool red = false;
    for (int dy = -1; dy <= 1 && !red; ++dy)
      for (int dx = -1; dx <= 1 && !red; ++dx) {
        CPoint q(pt.x + dx, pt.y + dy);
        dc.DPtoLP(&q);
        red = dc.GetPixel(q) == RGB(255, 0, 0);
      }
    if (red) ++marked;
  }
  EXPECT_GT(marked, doc->m_nPoints / 2);
}

// The current regime: four curves, the second variant's path; the points again equal the checker's.
TEST_F(DravikDemo, TheCurrentRegimeDrawsBothVariants) {
  app->m_Regime = 2;
  const long path = PathAcrossTheStation(2);
  ASSERT_GT(path, 0);
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_nLastCurve, 4);
  // The two calculations number the path's nodes apart: a first-calculation number names another
  // node in the second's table (the houses and heads must each be looked up in their own).
  EXPECT_GT(Count(demotest::Net,
                  "SELECT count(*) FROM (pathobjc INNER JOIN lnode ON pathobjc.NUM = lnode.LNODE) INNER JOIN "
                  "lnodec ON pathobjc.NUM = lnodec.LNODE WHERE pathobjc.NUMPATH=" +
                      std::to_string(path) + " AND pathobjc.VIDOBJ=3 AND lnode.NUMNODE <> lnodec.NUMNODE"),
            0);
  Compare(doc, Expected(path, 1), 4);
  ComparePipes(path, 1);

  // A second window of the path makes the table anew: closing the first leaves it to the second,
  // closing the second drops it.
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  CPiezomDoc* again = LastDoc();
  ASSERT_NE(again, doc);
  const std::string tables = "SELECT count(*) FROM __piezomtmp";
  doc->OnCloseDocument();
  ulm::testing::PumpPending();
  ComparePipes(path, 1);
  again->OnCloseDocument();
  ulm::testing::PumpPending();
  EXPECT_FALSE(Db(demotest::Net).Execute(tables));
  EXPECT_EQ(boxes->Count(), 0u);
}

// The distance along the path: an edge's length is every section of its pipe's side summed; the
// demo's path runs over pipes of several sections.
TEST_F(DravikDemo, AnEdgesLengthIsItsPipesSectionsSummed) {
  for (int regime : {1, 2}) {
    SCOPED_TRACE("regime " + std::to_string(regime));
    app->m_Regime = BYTE(regime);
    const long path = PathAcrossTheStation(BYTE(regime));
    ASSERT_GT(path, 0);
    ShowPressureGraph(true, true);
    ulm::testing::PumpPending();
    CPiezomDoc* doc = LastDoc();
    ASSERT_NE(doc, nullptr);
    // The supply edges of the path (of the second calculation with the current regime), each with
    // its pipe's sections of its side.
    const std::string c = regime == 2 ? "c" : "";
    const std::string supply = regime == 2 ? "(pathobjc.USEORDER Mod 4)=3" : "(pathobj.USEORDER Mod 2)=1";
    const auto rows = Query(demotest::Net,
                            "SELECT Sum(site.LENGTH), Count(*), Count(DISTINCT site.NBRANCH) FROM (pathobj" + c +
                                " INNER JOIN ledge" + c + " ON pathobj" + c + ".NUM = ledge" + c +
                                ".NLEDGE) INNER JOIN site ON site.NBRANCH = ledge" + c +
                                ".NBRANCH AND site.TFB = ledge" + c + ".FLAGB WHERE pathobj" + c +
                                ".NUMPATH=" + std::to_string(path) + " AND pathobj" + c + ".VIDOBJ=0 AND " + supply);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GT(std::stol(rows[0][1]), std::stol(rows[0][2]));  // some pipe has several sections
    EXPECT_NEAR(doc->m_dPathLength, std::stod(rows[0][0]), 0.01);
    double points = 0;
    for (int i = 0; i < doc->m_nPoints; ++i) points += doc->m_Points[size_t(i)].Length;
    EXPECT_NEAR(points, doc->m_dPathLength, 1e-6);
    EXPECT_EQ(boxes->Count(), 0u);
  }
}

// A node of the path that its calculation no longer has (the graph formed anew since the path was
// found) is not taken from the other calculation's table, where its number names another node: the
// graph asks for the path to be found again and draws nothing.
TEST_F(DravikDemo, ANodeMissingFromItsCalculationAsksForThePathAgain) {
  app->m_Regime = 2;
  const long path = PathAcrossTheStation(2);
  ASSERT_GT(path, 0);
  // A second-calculation node of the path whose number the first calculation gives another node.
  const auto rows = Query(demotest::Net,
                          "SELECT pathobjc.NUM FROM (pathobjc INNER JOIN lnodec ON pathobjc.NUM = lnodec.LNODE) "
                          "INNER JOIN lnode ON pathobjc.NUM = lnode.LNODE WHERE pathobjc.NUMPATH=" +
                              std::to_string(path) +
                              " AND pathobjc.VIDOBJ=3 AND pathobjc.USEORDER>0 AND ((pathobjc.USEORDER Mod 4)=3 OR "
                              "(pathobjc.USEORDER Mod 4)=0) AND lnode.NUMNODE <> lnodec.NUMNODE ORDER BY "
                              "pathobjc.USEORDER");
  ASSERT_FALSE(rows.empty());
  ASSERT_TRUE(Db(demotest::Calc).Execute("DELETE FROM lnodec WHERE LNODE=" + rows[0][0]));
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  EXPECT_TRUE(boxes->Shown("После переключения путь должен быть найден заново.")) << boxes->Count();
  CPiezomDoc* doc = LastDoc();
  if (doc) {
    EXPECT_EQ(int(doc->m_nPoints), 0);
  }
}

// A reload (after a switching) that finds a node of the path gone keeps the graph it had as it was
// shown: its points were converted with the person's units once, so its heads, flows and diameters
// keep their texts, and its source its heads.
TEST_F(DravikDemo, AReloadThatFindsANodeGoneKeepsTheGraphsUnits) {
  const long path = PathAcrossTheStation(1);
  ASSERT_GT(path, 0);
  ASSERT_TRUE(Db(demotest::Net).Execute("DELETE FROM Selmeas WHERE PERSON=1 AND TOBJECT=0 AND NUMNODE=0 AND "
                                        "TYPPAR IN (1, 2, 26)"));
  ASSERT_TRUE(Db(demotest::Net).Execute(
      "INSERT INTO Selmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, SIGNMEAS, CTRCAN, FMEMBER, FORM) VALUES "
      "(1, 0, 0, 1, 'кг/с', 4, 0, '.3'), (1, 0, 0, 2, 'дм', 0.5, 0, '.2'), (1, 0, 0, 26, 'см', 0.25, 0, '.1')"));
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  ASSERT_GT(int(doc->m_nPoints), 1);
  auto texts = [doc] {
    std::vector<std::string> t;
    for (const PIEZOMPOINT& p : doc->m_Points)
      for (const CString& s : {doc->m_Meas[1].FormatValue(p.Val[1].Start), doc->m_Meas[1].FormatValue(p.Val[2].End),
                               doc->m_Meas[0].FormatValue(p.Flow1), doc->m_Meas[3].FormatValue(p.Diam1)})
        t.push_back(s.GetString());
    t.push_back(std::to_string(doc->m_SourceHead[0]) + " " + std::to_string(doc->m_SourceGeoh));
    return t;
  };
  const auto before = texts();
  EXPECT_EQ(doc->m_Meas[1].Factor, 1.0);
  const auto rows = Query(demotest::Net, "SELECT NUM FROM pathobj WHERE VIDOBJ=3 AND USEORDER>2 AND NUMPATH=" +
                                             std::to_string(path) + " ORDER BY USEORDER");
  ASSERT_FALSE(rows.empty());
  ASSERT_TRUE(Db(demotest::Net).Execute("DELETE FROM lnode WHERE LNODE=" + rows[0][0]));
  boxes->Clear();
  doc->LoadGraph(doc->m_pDB, nullptr);
  EXPECT_TRUE(boxes->Shown("После переключения путь должен быть найден заново.")) << boxes->Count();
  EXPECT_EQ(texts(), before);
}

// A second node at a position of the second calculation's lines (a negative use order) holds that
// calculation's number: one the first calculation lacks still draws the graph, as the checker has it.
TEST_F(DravikDemo, ASecondNodeOfTheSecondCalculationIsReadFromItsTable) {
  app->m_Regime = 2;
  const long path = PathAcrossTheStation(2);
  ASSERT_GT(path, 0);
  const std::string p = std::to_string(path);
  const auto extras = Query(demotest::Net, "SELECT NUM, USEORDER FROM pathobjc WHERE NUMPATH=" + p +
                                               " AND VIDOBJ=3 AND USEORDER<0 ORDER BY USEORDER");
  // Those of the second calculation's lines, numbered anew past every number of the first.
  const long past = Count(demotest::Net, "SELECT Max(LNODE) FROM lnode") + 1000;
  int moved = 0;
  for (const auto& x : extras) {
    const int u = -std::stoi(x[1]) / 100;
    if ((u - 1) % 4 < 2) continue;
    const std::string num = std::to_string(past + std::stol(x[0]));
    ASSERT_TRUE(Db(demotest::Calc).Execute(
        "INSERT INTO lnodec (LNODE, NUMNODE, GLCOMP, FL, HEAD, RES, LOAD) SELECT " + num +
        ", NUMNODE, GLCOMP, FL, HEAD, RES, LOAD FROM lnodec WHERE LNODE=" + x[0]));
    ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE pathobjc SET NUM=" + num + " WHERE NUMPATH=" + p +
                                           " AND USEORDER=" + x[1]));
    ++moved;
  }
  ASSERT_GT(moved, 0);
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  EXPECT_EQ(boxes->Count(), 0u);
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  Compare(doc, Expected(path, 1), 4);
}

// The source of a current-regime graph is found over the second calculation's edges of the path:
// the first calculation's edge numbers, which name other edges in ledgec, bring no other source.
// Here the second calculation's component is fed by the town's second source, and the edges those
// numbers name in ledgec lead to a node of the CHP's.
TEST_F(DravikDemo, TheCurrentRegimesSourceComesFromTheSecondCalculationsEdges) {
  app->m_Regime = 2;
  const long path = PathAcrossTheStation(2);
  ASSERT_GT(path, 0);
  const std::string p = std::to_string(path);
  const auto fed = Query(demotest::Net, "SELECT NUMNODE FROM source WHERE PRIOR=2");
  ASSERT_EQ(fed.size(), 1u);
  const auto other = Query(demotest::Net, "SELECT LNODE FROM lnodec WHERE LNODE NOT IN (SELECT NUM FROM pathobjc "
                                          "WHERE NUMPATH=" + p + " AND VIDOBJ=3) ORDER BY LNODE");
  ASSERT_FALSE(other.empty());
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE lnodec SET GLCOMP=2"));
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE lnodec SET GLCOMP=1 WHERE LNODE=" + other[0][0]));
  const auto edges = Query(demotest::Net,
                           "SELECT NUM FROM pathobjc WHERE NUMPATH=" + p +
                               " AND VIDOBJ=0 AND ((USEORDER Mod 4)=1 OR (USEORDER Mod 4)=2) AND NUM NOT IN "
                               "(SELECT NUM FROM pathobjc WHERE NUMPATH=" + p +
                               " AND VIDOBJ=0 AND ((USEORDER Mod 4)=3 OR (USEORDER Mod 4)=0)) AND NUM IN (SELECT "
                               "NLEDGE FROM ledgec) ORDER BY USEORDER");
  ASSERT_FALSE(edges.empty());
  for (const auto& e : edges)
    ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE ledgec SET LNODE=" + other[0][0] + " WHERE NLEDGE=" + e[0]));
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_bSourceKnown, 1);
  EXPECT_EQ(doc->m_SourceNode, std::stoi(fed[0][0]));
}

// The heads the calculation admits (COMPAR): the curves are cut to them above the ground, a missing
// head stays missing, and one warning says so.
TEST_F(DravikDemo, TheAdmittedHeadsCutTheCurvesWithOneWarning) {
  const long path = PathAcrossTheStation(1);
  ASSERT_GT(path, 0);
  const auto want = Expected(path, 0);
  ASSERT_FALSE(want.empty());
  int min = 0, max = 0;
  ASSERT_NO_FATAL_FAILURE(AdmitHeadsInside(want, &min, &max));
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text,
            "На графике присутствуют данные выходящие за предел допустимого интервала.");
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(size_t(doc->m_nPoints), want.size());
  EXPECT_EQ(doc->m_HeatMin, float(min));
  EXPECT_EQ(doc->m_HeatMax, float(max));
  EXPECT_GT(CheckHeadsCut(*doc, want, min, max, 1.0, 1e-4), 1);
}

// The static band of the path's component: its consumers' highest building top plus 5 and their
// lowest ground plus 60, as the calculated rows give them.
TEST_F(DravikDemo, TheStaticBandIsTheComponentsConsumersBuildingsAndGround) {
  const long path = PathAcrossTheStation(1);
  ASSERT_GT(path, 0);
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  const auto want = Query(demotest::Net,
                          "SELECT max(node.GEOHNODE + comcons.HBUILD + 5), min(node.GEOHNODE + 60) FROM (lnode "
                          "INNER JOIN comcons ON comcons.LNODE = lnode.LNODE) INNER JOIN node ON node.NUMNODE = "
                          "lnode.NUMNODE WHERE lnode.GLCOMP IN (SELECT lnode.GLCOMP FROM pathobj INNER JOIN lnode ON "
                          "pathobj.NUM = lnode.LNODE WHERE pathobj.VIDOBJ=3 AND pathobj.NUMPATH=" +
                              std::to_string(path) + ") AND lnode.GLCOMP IN (SELECT GLCOMP FROM glcomp WHERE CALC > 1)");
  ASSERT_EQ(want.size(), 1u);
  ASSERT_FALSE(want[0][0].empty());
  EXPECT_NEAR(doc->m_StatMin, std::stod(want[0][0]), 1e-3);
  EXPECT_NEAR(doc->m_StatMax, std::stod(want[0][1]), 1e-3);
  EXPECT_EQ(doc->m_StatPress, doc->m_StatMax);
  EXPECT_EQ(boxes->Count(), 0u);
}

// The admitted heads are the calculation's, in metres: a person who reads heads in another unit
// (decimetres here) sees the heads cut at the same places, shown in that unit.
TEST_F(DravikDemo, TheAdmittedHeadsCutTheCurvesInThePersonsUnit) {
  const long path = PathAcrossTheStation(1);
  ASSERT_GT(path, 0);
  const auto want = Expected(path, 0);
  ASSERT_FALSE(want.empty());
  int min = 0, max = 0;
  ASSERT_NO_FATAL_FAILURE(AdmitHeadsInside(want, &min, &max));
  ASSERT_TRUE(Db(demotest::Net).Execute("DELETE FROM Selmeas WHERE PERSON=1 AND TOBJECT=0 AND NUMNODE=0 AND "
                                        "TYPPAR=2"));
  ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO Selmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, SIGNMEAS, "
                                        "CTRCAN, FMEMBER, FORM) VALUES (1, 0, 0, 2, 'дм', 0.1, 0, '.1')"));
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  EXPECT_EQ(boxes->Count(), 1u);
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(size_t(doc->m_nPoints), want.size());
  const double factor = double(0.1f);
  EXPECT_GT(CheckHeadsCut(*doc, want, min, max, factor, 1e-3), 1);
}

// A path cut right after the pump station's first element (a kind 10 or 11 position, the positions
// after it gone): the graph ends at the station's point, which keeps its own heads, with no message.
TEST_F(DravikDemo, APathCutInsideTheStationEndsAtItsLastCompletePoint) {
  const long path = PathAcrossTheStation(1);
  ASSERT_GT(path, 0);
  auto cut = Query(demotest::Calc,
                   "SELECT min(pathobj.USEORDER) FROM pathobj INNER JOIN ledge ON pathobj.NUM = "
                   "ledge.NLEDGE WHERE pathobj.VIDOBJ=0 AND (ledge.FLAGB=10 OR ledge.FLAGB=11) AND "
                   "NUMPATH=" +
                       std::to_string(path));
  ASSERT_FALSE(cut.empty() || cut[0][0].empty());
  // The position the edge ends at is the last one left.
  const long last = (std::stol(cut[0][0]) - 1) / 2 + 1;
  ASSERT_TRUE(Db(demotest::Calc)
                  .Execute("DELETE FROM pathobj WHERE NUMPATH=" + std::to_string(path) + " AND USEORDER>" +
                           std::to_string(2 * last + 2)));
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  EXPECT_EQ(boxes->Count(), 0u);
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  Compare(doc, Expected(path, 0), 2);
  ASSERT_GT(doc->m_nPoints, 0);
  const PIEZOMPOINT& end = doc->m_Points[size_t(doc->m_nPoints - 1)];
  EXPECT_EQ(end.Val[1].End, end.Val[1].Start);
}

// A second node at a position of the return line (its use order -100 times that row's, as a path
// carried to the other line stores it) gives the return curve's head after the node's element at
// the point of that position, as one of the supply line does for the supply curve.
TEST_F(DravikDemo, ASecondNodeOfTheReturnLineGivesTheReturnsHeadAfterTheNode) {
  const long path = PathAcrossTheStation(1);
  ASSERT_GT(path, 0);
  const std::string p = std::to_string(path);
  // The return row of the second position, and the last return node of the path as its second node.
  const auto last = Query(demotest::Calc, "SELECT NUM FROM pathobj WHERE NUMPATH=" + p +
                                              " AND VIDOBJ=3 AND USEORDER>0 AND (USEORDER Mod 2)=0 ORDER BY "
                                              "USEORDER DESC");
  ASSERT_GT(last.size(), 2u);
  ASSERT_TRUE(Db(demotest::Calc)
                  .Execute("INSERT INTO pathobj (NUMPATH, VIDOBJ, NUM, USEORDER) VALUES (" + p + ", 3, " +
                           last[0][0] + ", -402)"));
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  Compare(doc, Expected(path, 0), 2);
  bool seen = false;
  for (int i = 0; i < doc->m_nPoints; ++i) {
    const PIEZOMPOINT& pt = doc->m_Points[size_t(i)];
    if (pt.UseOrder != 3) continue;
    seen = true;
    // The far node's head, not the point's own.
    EXPECT_GT(std::abs(pt.Val[2].End - pt.Val[2].Start), 1e-3);
  }
  EXPECT_TRUE(seen);
}

// The path's edges cannot be read (their table is gone): the error is said and the graph draws
// nothing, where the nodes alone were joined two positions a point as if every edge were a station.
TEST_F(DravikDemo, EdgesThatCannotBeReadLeaveTheGraphEmpty) {
  if (demotest::OnServer()) GTEST_SKIP() << "the edge table cannot be dropped under its views";
  const long path = PathAcrossTheStation(1);
  ASSERT_GT(path, 0);
  ASSERT_TRUE(Db(demotest::Calc).Execute("DROP TABLE ledge")) << Db(demotest::Calc).Error();
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  EXPECT_GT(boxes->Count(), 0u);
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(int(doc->m_nPoints), 0);
}

// A path of more positions than a graph holds (the path across the station stored over and over
// again under one number): the first 255 points are drawn and a message says so. About 20 s on
// files, as the fixture's other tests: the demo town is made and calculated for it.
TEST_F(DravikDemo, APathLongerThanAGraphHoldsKeepsItsFirstPointsAndSaysSo) {
  const long path = PathAcrossTheStation(1);
  ASSERT_GT(path, 0);
  const std::string p = std::to_string(path);
  const long last = Count(demotest::Calc, "SELECT max(USEORDER) FROM pathobj WHERE NUMPATH=" + p);
  ASSERT_GT(last, 0);
  const long shift = (last + 3) / 4 * 4;
  const long points = Count(demotest::Calc, "SELECT count(*) FROM pathobj WHERE VIDOBJ=3 AND NUMPATH=" + p);
  ASSERT_GT(points, 0);
  for (long copy = 1; copy * points <= 800; ++copy)
    ASSERT_TRUE(
        Db(demotest::Calc)
            .Execute("INSERT INTO pathobj (NUMPATH, VIDOBJ, NUM, USEORDER) SELECT NUMPATH, VIDOBJ, NUM, "
                     "USEORDER + " +
                     std::to_string(copy * shift) + " FROM pathobj WHERE NUMPATH=" + p +
                     " AND USEORDER <= " + std::to_string(last)));
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(int(doc->m_nPoints), 255);
  EXPECT_TRUE(doc->m_bTruncated);
  CString text;
  text.LoadString(IDS_DRAVIK_TRUNCATED);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, std::string(text.GetString()));
}

// Two calculations of the path on one graph: the compared base's heads are curves 5 and 6 beside
// the base's own 1 and 2, its pipes in __piezomtmpcomp beside __piezomtmp. The caller's comparison
// base is closed as soon as the call returns: the graph keeps a connection of its own. Compared
// with itself, curves 5 and 6 are curves 1 and 2; on files, a copy of the bases whose heads are
// 7 m higher (and which holds an old pipes table) gives them 7 m higher.
TEST_F(DravikDemo, AComparisonDrawsTheComparedBasesHeadsAsCurvesFiveAndSix) {
  const long path = PathAcrossTheStation(1);
  ASSERT_GT(path, 0);
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  CPiezomDoc* own = LastDoc();
  ASSERT_NE(own, nullptr);
  const std::vector<PIEZOMPOINT> plain = own->m_Points;
  ASSERT_GT(plain.size(), 2u);
  PIEZOMREQ req = own->m_Req;

  auto compare = [&](const CString& connect, double rise) {
    SCOPED_TRACE(connect.GetString());
    auto* cmp = new CDatabNet;
    ASSERT_EQ(cmp->OpenNet(connect, 0), 1);
    ASSERT_EQ(
        DrawCompPiezom(GetCurDB(4), cmp, "Сравнение", path, path, own->m_sPathName, BYTE(own->m_PathFlag), &req),
        1);
    // The caller is done with its base.
    cmp->Close();
    delete cmp;
    ulm::testing::PumpPending();
    EXPECT_EQ(boxes->Count(), 0u) << (boxes->Count() ? boxes->Boxes()[0].text : "");
    CPiezomDoc* doc = LastDoc();
    ASSERT_NE(doc, own);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_bComp, 1);
    EXPECT_EQ(doc->m_sCompName, CString("Сравнение"));
    ASSERT_NE(doc->m_pDBComp, nullptr);
    EXPECT_TRUE(doc->m_pDBComp->IsOpen());
    EXPECT_EQ(doc->m_nLastCurve, 6);
    EXPECT_EQ(doc->m_sItemName[5], CString("Под. давление (сравн.)"));
    EXPECT_EQ(doc->m_sItemName[6], CString("Обр. давление (сравн.)"));
    EXPECT_TRUE(doc->m_bNoValues[3]);
    EXPECT_FALSE(doc->m_bNoValues[5]);
    ASSERT_EQ(doc->m_Points.size(), plain.size());
    auto near = [&](double got, double want, double by) {
      if (want == NOVALUE)
        EXPECT_EQ(got, NOVALUE);
      else
        EXPECT_NEAR(got, want + by, 1e-4);
    };
    for (size_t i = 0; i < plain.size(); ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      const PIEZOMPOINT &p = doc->m_Points[i], &q = plain[i];
      EXPECT_EQ(p.Name, q.Name);
      EXPECT_NEAR(p.Length, q.Length, 1e-6);
      EXPECT_NEAR(p.House, q.House, 1e-6);
      for (int c = 1; c <= 2; ++c) {
        near(p.Val[c].Start, q.Val[c].Start, 0);
        near(p.Val[c].End, q.Val[c].End, 0);
        near(p.Val[c + 4].Start, q.Val[c].Start, rise);
        near(p.Val[c + 4].End, q.Val[c].End, rise);
        EXPECT_EQ(p.Val[c + 2].Start, NOVALUE);
      }
    }
    // The table of the compared base's pipes, beside the base's own: the same pipes, its heads.
    const std::string cols =
        "SELECT num, USEORDER, NAMENODE, anamenode, DIAM, LENGTH, flow, Head, heada FROM ";
    const auto mine = Query(demotest::Net, cols + "__piezomtmp ORDER BY USEORDER, num");
    const auto theirs = Query(demotest::Net, cols + "__piezomtmpcomp ORDER BY USEORDER, num");
    ASSERT_GT(mine.size(), 1u);
    ASSERT_EQ(theirs.size(), mine.size());
    for (size_t i = 0; i < mine.size(); ++i)
      for (size_t k = 0; k < mine[i].size(); ++k) {
        SCOPED_TRACE("pipe " + std::to_string(i) + ", column " + std::to_string(k));
        if (k == 2 || k == 3 || mine[i][k].empty()) {
          EXPECT_EQ(theirs[i][k], mine[i][k]);
          continue;
        }
        const double want = std::stod(mine[i][k]) + (k >= 7 ? rise : 0.0);
        EXPECT_NEAR(std::stod(theirs[i][k]), want, 1e-4 * std::max(1.0, std::abs(want)));
      }
    // The window closes with its own connection and both tables.
    doc->OnCloseDocument();
    ulm::testing::PumpPending();
  };
  compare(GetCurDB(4)->GetConnect(), 0.0);

  if (demotest::OnServer()) return;
  // The compared base still holds a pipes table an earlier graph left there: it is made anew.
  std::string connect;
  ASSERT_NO_FATAL_FAILURE(connect = RaisedCopy(7.0, "CREATE TABLE __piezomtmp (num INTEGER)"));
  compare(connect.c_str(), 7.0);
}

// The compared base numbers its calculation edges its own way: its path's edges are read by its
// own path rows, and its flows are those the points show.
TEST_F(DravikDemo, AComparedBaseReadsItsEdgesByItsOwnPathsNumbers) {
  if (demotest::OnServer()) GTEST_SKIP() << "the compared base is a copy of the town's files";
  const long path = PathAcrossTheStation(1);
  ASSERT_GT(path, 0);
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  CPiezomDoc* own = LastDoc();
  ASSERT_NE(own, nullptr);
  const std::vector<PIEZOMPOINT> plain = own->m_Points;
  PIEZOMREQ req = own->m_Req;
  std::string connect;
  ASSERT_NO_FATAL_FAILURE(connect = RaisedCopy(0.0, "",
                                               "UPDATE ledge SET NLEDGE = NLEDGE + 100000, FLOW = 2 * FLOW; "
                                               "UPDATE pathobj SET NUM = NUM + 100000 WHERE VIDOBJ = 0"));
  auto* cmp = new CDatabNet;
  ASSERT_EQ(cmp->OpenNet(connect.c_str(), 0), 1);
  ASSERT_EQ(DrawCompPiezom(GetCurDB(4), cmp, "Сравнение", path, path, own->m_sPathName, BYTE(own->m_PathFlag), &req), 1);
  cmp->Close();
  delete cmp;
  ulm::testing::PumpPending();
  EXPECT_EQ(boxes->Count(), 0u);
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, own);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->m_Points.size(), plain.size());
  int flows = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    const PIEZOMPOINT &p = doc->m_Points[i], &q = plain[i];
    EXPECT_NEAR(p.Length, q.Length, 1e-6);
    for (const auto& [got, want] : {std::pair{p.Flow1, q.Flow1}, {p.Flow2, q.Flow2}}) {
      if (want == NOVALUE || want == 0) continue;
      EXPECT_NEAR(got, 2 * want, 1e-3 * std::abs(want));
      ++flows;
    }
  }
  EXPECT_GT(flows, 4);
  doc->OnCloseDocument();
  ulm::testing::PumpPending();
}

// The compared base holds the path under a number of its own (the copy's, where a path of that base
// held the path's number): the comparison reads the compared heads by that number. Here the same
// base holds under it only the supply line's rows, so the compared return curve has no values.
TEST_F(DravikDemo, AComparisonReadsTheComparedBaseByTheNumberOfItsCopy) {
  const long path = PathAcrossTheStation(1);
  ASSERT_GT(path, 0);
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  CPiezomDoc* own = LastDoc();
  ASSERT_NE(own, nullptr);
  const std::vector<PIEZOMPOINT> plain = own->m_Points;
  ASSERT_GT(plain.size(), 2u);
  PIEZOMREQ req = own->m_Req;
  const long copy = Count(demotest::Calc, "SELECT Max(NUMPATH) FROM pathname") + 1;
  const std::string c = std::to_string(copy), p = std::to_string(path);
  ASSERT_TRUE(Db(demotest::Calc).Execute("INSERT INTO pathname (NUMPATH, NAMEPATH, PERSON) VALUES (" + c + ", 'Копия', " +
                                         std::to_string(req.PERSON) + ")"));
  ASSERT_TRUE(Db(demotest::Calc).Execute("INSERT INTO pathobj (NUMPATH, VIDOBJ, NUM, USEORDER) SELECT " + c +
                                         ", VIDOBJ, NUM, USEORDER FROM pathobj WHERE NUMPATH=" + p +
                                         " AND USEORDER > 0 AND USEORDER Mod 2 = 1"));
  auto* cmp = new CDatabNet;
  ASSERT_EQ(cmp->OpenNet(GetCurDB(4)->GetConnect(), 0), 1);
  ASSERT_EQ(DrawCompPiezom(GetCurDB(4), cmp, "Сравнение", path, copy, own->m_sPathName, BYTE(own->m_PathFlag), &req),
            1);
  delete cmp;
  ulm::testing::PumpPending();
  EXPECT_EQ(boxes->Count(), 0u) << (boxes->Count() ? boxes->Boxes()[0].text : "");
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, own);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_nCompPath, int(copy));
  ASSERT_EQ(doc->m_Points.size(), plain.size());
  EXPECT_FALSE(doc->m_bNoValues[5]);
  EXPECT_TRUE(doc->m_bNoValues[6]);
  for (size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    if (plain[i].Val[1].Start == NOVALUE) continue;
    EXPECT_NEAR(doc->m_Points[i].Val[5].Start, plain[i].Val[1].Start, 1e-4);
  }
  // The compared pipes: those of the copy's rows.
  EXPECT_GT(Count(demotest::Net, "SELECT count(*) FROM __piezomtmpcomp"), 0);
  doc->OnCloseDocument();
  ulm::testing::PumpPending();
}

// With the current regime both variants of both bases: the base's own four curves as its graph
// of one base draws them, the compared base's (here the same base) as curves 5 to 8.
TEST_F(DravikDemo, TheCurrentRegimesComparisonHasBothVariantsOfBothBases) {
  app->m_Regime = 2;
  const long path = PathAcrossTheStation(2);
  ASSERT_GT(path, 0);
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  CPiezomDoc* own = LastDoc();
  ASSERT_NE(own, nullptr);
  const std::vector<PIEZOMPOINT> plain = own->m_Points;
  PIEZOMREQ req = own->m_Req;
  auto* cmp = new CDatabNet;
  ASSERT_EQ(cmp->OpenNet(GetCurDB(4)->GetConnect(), 0), 1);
  ASSERT_EQ(
      DrawCompPiezom(GetCurDB(4), cmp, "Сравнение", path, path, own->m_sPathName, BYTE(own->m_PathFlag), &req), 1);
  delete cmp;
  ulm::testing::PumpPending();
  EXPECT_EQ(boxes->Count(), 0u);
  CPiezomDoc* doc = LastDoc();
  ASSERT_NE(doc, own);
  EXPECT_EQ(doc->m_nLastCurve, 8);
  EXPECT_EQ(doc->m_sItemName[8], CString("Обр. давление (сравн. 2)"));
  ASSERT_EQ(doc->m_Points.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    for (int c = 1; c <= 4; ++c) {
      EXPECT_NEAR(doc->m_Points[i].Val[c].Start, plain[i].Val[c].Start, 1e-4) << "curve " << c;
      EXPECT_NEAR(doc->m_Points[i].Val[c].End, plain[i].Val[c].End, 1e-4) << "curve " << c;
      EXPECT_NEAR(doc->m_Points[i].Val[c + 4].Start, plain[i].Val[c].Start, 1e-4) << "curve " << c + 4;
      EXPECT_NEAR(doc->m_Points[i].Val[c + 4].End, plain[i].Val[c].End, 1e-4) << "curve " << c + 4;
    }
  }
}

}  // namespace

namespace {

// Whether a command's update handler enables it.
struct DravikEnabledUI : CCmdUI {
  bool enabled = false;
  void Enable(BOOL on) override { enabled = on != 0; }
};

}  // namespace

// The source's heads on the frame's value scale, dragged by mouse and carried into the switching
// library (the map's test stand-in, which logs what it gets), then the graph is loaded again.
class DravikSourceSwitch : public DravikDemo {
 protected:
  void SetUp() override {
    DravikDemo::SetUp();
    if (HasFatalFailure()) return;
    WritePrivateProfileString("Piezom1", "ShowSource", "1", "./Fasq.ini");
    WritePrivateProfileString("Piezom1", "MovableSource", "1", "./Fasq.ini");
    UseSwitchStandIn(true);
    view = OpenGraphAcrossTheStation();
    ASSERT_NE(view, nullptr);
    doc = view->PDoc();
    frame = dynamic_cast<CPPFrame*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 800, 560);
    view->UpdateWindow();
    ulm::testing::PumpPending();
    bar = &frame->m_wndScale;
    ASSERT_TRUE(bar->GetSafeHwnd());
  }
  // The switching library from the stand-ins' folder (or from none) bound anew.
  void UseSwitchStandIn(bool present) {
    std::vector<CString> folders{CString(ULM_BIN_DIR) + "/"};
    if (present) folders.push_back(CString(ULM_BIN_DIR) + "/../tests/linkmods/full/");
    SetModuleLinkFolders(folders);
    ResetSwitchLink();
  }
  // Drags marker k by mouse from its knob to the client pixel height toY; the height in the bar's
  // 0.1 mm units it was let go at.
  int DragMarker(int k, int toY) {
    CClientDC dc(bar);
    bar->PrepareBarDC(&dc);
    EXPECT_TRUE(bar->TakeLayout());
    CRect c;
    bar->GetClientRect(&c);
    CPoint right(c.right, 0);
    dc.DPtoLP(&right);
    CPoint knob(right.x - 20 * (k + 1), bar->ValueToBarY(bar->GetMarkerValue(k)));
    dc.LPtoDP(&knob);
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(knob.x, knob.y));
    EXPECT_EQ(bar->m_nDrag, k);
    bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(knob.x, toY));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(knob.x, toY));
    ulm::testing::PumpPending();
    CPoint at(knob.x, toY);
    dc.DPtoLP(&at);
    return at.y;
  }
  // The whole value the view's layout gives a height on the scale.
  double ValueAt(int y) const {
    return std::trunc(double(y - view->m_nBottom - view->m_nExtraY + 24) * doc->m_RangeY /
                          view->m_nPlotHeight +
                      doc->m_MinY + 0.5);
  }
  // The client pixel height of a value on the scale.
  int PixelOf(double v) {
    CClientDC dc(bar);
    bar->PrepareBarDC(&dc);
    CPoint p(0, int(std::trunc((v - doc->m_MinY) * view->m_nPlotHeight / doc->m_RangeY + view->m_nBottom +
                               view->m_nExtraY - 24.0)));
    dc.LPtoDP(&p);
    return p.y;
  }
  bool SwitchEnabled() {
    DravikEnabledUI ui;
    view->OnUpdateSourceSwitch(&ui);
    return ui.enabled;
  }
  std::string ReadLog(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  CPiezomDoc* doc = nullptr;
  CPiezomView* view = nullptr;
  CPPFrame* frame = nullptr;
  CScaleBar* bar = nullptr;
};

TEST_F(DravikSourceSwitch, DraggedSourceHeadsGoToTheSwitchingLibraryAndTheGraphIsLoadedAgain) {
  // The heat source's three heads, each marker in its colour, ordered by pairs.
  ASSERT_EQ(bar->GetMarkerCount(), 3);
  const float heads[3] = {doc->m_SourceHead[0], doc->m_SourceHead[1], doc->m_SourceHead[2]};
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(bar->GetMarkerValue(i), heads[i]);
  EXPECT_GT(heads[0], heads[1]);
  EXPECT_GT(heads[1], heads[2]);
  EXPECT_EQ(bar->m_bMovable, 1);
  EXPECT_FALSE(SwitchEnabled());
  const int node = doc->m_SourceNode;
  ASSERT_GT(node, 0);

  // The make-up head dragged up by 15 pixels lands on a whole value where it was let go.
  const int y2 = DragMarker(2, PixelOf(heads[2]) - 15);
  const double v2 = bar->GetMarkerValue(2);
  EXPECT_EQ(v2, ValueAt(y2));
  EXPECT_GT(v2, heads[2]);
  EXPECT_EQ(bar->m_bChanged, 1);
  EXPECT_TRUE(SwitchEnabled());
  // The return head dragged above the supply head stops at it; the supply head dragged beyond the
  // graph's range stops at its top.
  DragMarker(1, PixelOf(heads[0] + 20));
  EXPECT_NEAR(bar->GetMarkerValue(1), heads[0], 0.51);
  DragMarker(0, 1);
  EXPECT_EQ(bar->GetMarkerValue(0), float(doc->m_MaxY));
  const double v[3] = {bar->GetMarkerValue(0), bar->GetMarkerValue(1), bar->GetMarkerValue(2)};
  for (double x : v) EXPECT_EQ(x, std::trunc(x));

  ulm::testing::TempFolder folder;
  const std::string log = folder.File("switch.log");
  ulm::testing::ScopedEnvironment logTo{"ULM_LINKMOD_LOG", log.c_str()};
  // The pressures by hand, in the person's pressure unit: supply and return over the make-up point,
  // and the make-up point's.
  // The graph's heads are absolute ones: a pressure is taken over the source's ground.
  const MEASUNIT& m = doc->m_Meas[2];
  const double ground = doc->m_bFreeHApplied ? doc->m_SourceGeoh : 0.0;
  EXPECT_TRUE(doc->m_bFreeHApplied);
  auto p = [&](double h) { return (h - ground - m.Shift) * m.Factor; };
  boxes->Answer("Характеристики источника были изменены", IDYES);
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SOURCE_SWITCH);
  ulm::testing::PumpPending();
  EXPECT_TRUE(boxes->Shown("Произвести переключение?"));
  char want[200];
  snprintf(want, sizeof want, "SwChenN active=1 source %d %.4f %.4f %.4f", node, p(v[0]) - p(v[2]),
           p(v[1]) - p(v[2]), p(v[2]));
  const std::string got = ReadLog(log);
  EXPECT_NE(got.find(want), std::string::npos) << got << "\nwanted: " << want;
  EXPECT_NE(got.find("[3 " + std::to_string(node) + " \"---\" 0 4 1 0]"), std::string::npos) << got;

  // Loaded again: the base's own source heads are back on the scale, and nothing is left to carry.
  EXPECT_EQ(bar->m_bChanged, 0);
  EXPECT_FALSE(SwitchEnabled());
  ASSERT_EQ(bar->GetMarkerCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(bar->GetMarkerValue(i), heads[i]);
  EXPECT_EQ(view->m_nPointCount, int(doc->m_nPoints));
}

// A switching after which a node of the path is gone: the graph keeps its points, and they stay
// what they were, absolute heads; heads above the ground asked for afterwards lower each by its
// ground, and a source dragged again is carried over its ground.
TEST_F(DravikSourceSwitch, ASwitchingAfterWhichANodeIsGoneKeepsTheGraphsHeadsAbsolute) {
  ASSERT_FALSE(doc->m_bFreeH);
  ASSERT_TRUE(doc->m_bFreeHApplied);
  ASSERT_GT(int(doc->m_nPoints), 2);
  const PIEZOMPOINT was = doc->m_Points[1];
  DragMarker(2, PixelOf(doc->m_SourceHead[2]) - 15);
  const auto rows = Query(demotest::Net, "SELECT NUM FROM pathobj WHERE VIDOBJ=3 AND USEORDER>2 AND NUMPATH=" +
                                             std::to_string(doc->m_nPath) + " ORDER BY USEORDER");
  ASSERT_FALSE(rows.empty());
  ASSERT_TRUE(Db(demotest::Net).Execute("DELETE FROM lnode WHERE LNODE=" + rows[0][0]));
  ulm::testing::TempFolder folder;
  ulm::testing::ScopedEnvironment logTo{"ULM_LINKMOD_LOG", folder.File("switch.log").c_str()};
  boxes->Answer("Характеристики источника были изменены", IDYES);
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SOURCE_SWITCH);
  ulm::testing::PumpPending();
  EXPECT_TRUE(boxes->Shown("После переключения путь должен быть найден заново.")) << boxes->Count();
  EXPECT_EQ(doc->m_Points[1].Val[1].Start, was.Val[1].Start);
  EXPECT_TRUE(doc->m_bFreeHApplied);
  doc->m_bFreeH = true;
  doc->ToggleFreeH(false);
  EXPECT_NEAR(doc->m_Points[1].Val[1].Start, was.Val[1].Start - was.Geoh, 1e-6);
  EXPECT_NEAR(doc->m_Points[1].Val[2].End, was.Val[2].End - was.Geoh, 1e-6);
}

// Without the switching library, or when it answers with an error, nothing was carried over: a
// message says so, the graph is not loaded again and the dragged markers stay to be carried later.
TEST_F(DravikSourceSwitch, AMissingOrFailingSwitchingLibraryKeepsTheDraggedMarkers) {
  ASSERT_EQ(bar->GetMarkerCount(), 3);
  const float make = doc->m_SourceHead[2];
  DragMarker(2, PixelOf(make) - 15);
  const float dragged = bar->GetMarkerValue(2);
  ASSERT_GT(dragged, make);
  boxes->Answer("Характеристики источника были изменены", IDYES);

  UseSwitchStandIn(false);
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SOURCE_SWITCH);
  ulm::testing::PumpPending();
  EXPECT_TRUE(boxes->Shown("Библиотека переключений недоступна (код 1)"));
  EXPECT_EQ(bar->GetMarkerValue(2), dragged);
  EXPECT_EQ(bar->m_bChanged, 1);

  UseSwitchStandIn(true);
  ulm::testing::ScopedEnvironment fails{"ULM_LINKMOD_SWITCH_RESULT", "7"};
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SOURCE_SWITCH);
  ulm::testing::PumpPending();
  EXPECT_TRUE(boxes->Shown("не выполнила переключение (код 7)"));
  EXPECT_EQ(bar->GetMarkerValue(2), dragged);
  EXPECT_EQ(bar->m_bChanged, 1);
  EXPECT_TRUE(SwitchEnabled());

  // Declined: nothing is sent either.
  {
    ulm::testing::MessageBoxAnswerer no(IDNO);
    EXPECT_EQ(view->AskSourceSwitch(), 0);
    EXPECT_TRUE(no.Shown("Произвести переключение?"));
  }
  EXPECT_EQ(bar->m_bChanged, 1);
}

namespace {

// The pixels of page 1 of a PDF (rendered at 50 dots per inch) that are not grey.
int DravikColouredPixels(const std::string& pdf, const std::string& folder) {
  const std::string stem = folder + "/page";
  ulm::testing::RunProgram("pdftoppm", {"-r", "50", "-f", "1", "-l", "1", "-singlefile", "-png", pdf, stem});
  QImage image(QString::fromStdString(stem + ".png"));
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      n += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
    }
  return n;
}

}  // namespace

// The printed graph: a page for each printable width along the path at the print scale (A4 upright,
// 210 mm), the value scale's labels on the first page, the node names on the pages; printed grey,
// the curves lose their red.
TEST_F(DravikDemo, APrintTakesAPageForEachPrintableWidthWithItsScaleAndPrintsGrey) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  // A print width for about three pages.
  doc->m_PrintWidth =
      int(doc->m_dPathLength * 1000.0 / (doc->m_dPathLength * 100 / (3 * 2100.0 - 175)) / 1.2);
  doc->ApplyPrintPage();
  ASSERT_GT(doc->m_PrintMash, 0);
  const int pages =
      int(std::ceil((doc->m_dPathLength * 100 / doc->m_PrintMash + view->m_nLeft + 75) * 0.1 / 210.0));
  EXPECT_GE(pages, 2);
  ulm::testing::TempFolder folder;
  auto print = [&](const std::string& pdf) {
    CPrintInfo info;
    info.m_bDirect = TRUE;
    info.m_strOutputFile = pdf.c_str();
    EXPECT_TRUE(view->DoPrint(&info));
    const std::string text = ulm::testing::RunProgram("pdfinfo", {pdf}).output;
    const size_t at = text.find("Pages:");
    EXPECT_NE(at, std::string::npos) << text;
    return at == std::string::npos ? 0 : std::stoi(text.substr(at + 6));
  };
  // The distances and the title in colours of their own, which a grey print makes grey.
  doc->m_Color[15] = RGB(0, 0, 255);
  doc->m_Color[18] = RGB(255, 0, 255);
  doc->MakeGreyColors();
  const std::string colour = folder.File("colour.pdf");
  EXPECT_EQ(print(colour), pages);
  const std::string text = ulm::testing::RunProgram("pdftotext", {colour, "-"}).output;
  EXPECT_NE(text.find(std::to_string(doc->m_MaxY)), std::string::npos) << text;
  EXPECT_NE(text.find(std::to_string(doc->m_MinY)), std::string::npos) << text;
  EXPECT_NE(text.find(doc->m_Points.back().Name.GetString()), std::string::npos) << text;
  // The scale bar is back on the screen.
  auto* frame = dynamic_cast<CPPFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->m_wndScale.IsWindowVisible());

  const int coloured = DravikColouredPixels(colour, folder.Path());
  EXPECT_GT(coloured, 50);
  doc->m_IsGrey = 1;
  const std::string grey = folder.File("grey.pdf");
  EXPECT_EQ(print(grey), pages);
  EXPECT_LT(DravikColouredPixels(grey, folder.Path()), coloured);
  // The colours are the document's again.
  EXPECT_EQ(doc->m_Color[1], RGB(255, 0, 0));
  EXPECT_EQ(doc->m_Color[18], RGB(255, 0, 255));
}

// Closing a graph keeps its bars' places in its section: a shown properties bar its visibility and
// place (one beyond 1200 back at 300), the hidden legend only its visibility.
TEST_F(DravikDemo, ClosingAGraphKeepsItsBarsPlaces) {
  WritePrivateProfileString("Piezom1", "ToolBar Properties Visible", "1", "./Fasq.ini");
  WritePrivateProfileString("Piezom1", "ToolBar Properties X", "1500", "./Fasq.ini");
  WritePrivateProfileString("Piezom1", "ToolBar Properties Y", "40", "./Fasq.ini");
  WritePrivateProfileString("Piezom1", "ToolBar Legend X", "777", "./Fasq.ini");
  WritePrivateProfileString("Piezom1", "ToolBar Legend Visible", "1", "./Fasq.ini");
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  auto* frame = dynamic_cast<CPPFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->m_bPropsShown, 1);
  EXPECT_EQ(frame->m_bLegendShown, 1);
  // The legend shown at the activation, hidden before closing; the properties bar floats at its place.
  EXPECT_TRUE(CPPFrame::BarVisible(frame->m_wndLegend));
  EXPECT_TRUE(CPPFrame::BarVisible(frame->m_wndProps));
  frame->SendMessage(WM_COMMAND, ID_DRAVIK_TOGGLE_LEGEND);
  EXPECT_FALSE(CPPFrame::BarVisible(frame->m_wndLegend));
  doc->OnCloseDocument();
  ulm::testing::PumpPending();
  auto key = [](const char* k) { return int(GetPrivateProfileInt("Piezom1", k, -1, "./Fasq.ini")); };
  EXPECT_EQ(key("ToolBar Properties Visible"), 1);
  EXPECT_EQ(key("ToolBar Properties X"), 300);
  EXPECT_EQ(key("ToolBar Properties Y"), 300);
  EXPECT_EQ(key("ToolBar Legend Visible"), 0);
  EXPECT_EQ(key("ToolBar Legend X"), 777);
}

namespace {

std::string FasqText(const char* section, const char* key) {
  char buf[256] = {};
  GetPrivateProfileString(section, key, "(none)", buf, sizeof buf, "./Fasq.ini");
  return buf;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// The settings sheet by clicks: it shows the main, house, ground and source pages, a page for each
// curve with values and the additional page; Cancel changes and writes nothing; a manual range whose
// maximum equals its minimum, or a manual step of 0, is refused and the sheet stays open; OK takes the
// range and writes the graph's keys in order (configparser reads them).
TEST_F(DravikDemo, TheSettingsSheetTakesARangeOnlyWithOkAndWritesTheKeysInOrder) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  const std::string before = FileText("Fasq.ini");
  const int maxY = doc->m_MaxY, minY = doc->m_MinY;
  int curves = 0;
  for (int k = doc->m_nFirstCurve; k <= doc->m_nLastCurve; ++k) curves += doc->m_bNoValues[k] ? 0 : 1;
  ASSERT_GT(curves, 1);

  ulm::testing::ModalActs acts;
  int pages = 0;
  std::vector<std::string> titles;
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
    pages = sheet.GetPageCount();
    for (int i = 0; i < pages; ++i) titles.push_back(sheet.GetPage(i)->GetTitle().GetString());
    ShowPage(sheet, sheet.m_pageAdd);
    ClickOn(sheet.m_pageAdd, IDC_DRAVIK_AUTORANGE);
    sheet.m_pageAdd.SetDlgItemText(IDC_DRAVIK_MAXY, "10");
    ClickOn(sheet, IDCANCEL);
  });
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(pages, 4 + curves + 1);
  ASSERT_GE(titles.size(), 4u);
  EXPECT_EQ(titles[1], std::string(doc->m_sItemName[10].GetString()));
  EXPECT_EQ(titles[2], std::string(doc->m_sItemName[0].GetString()));
  EXPECT_EQ(titles.back(), "Дополнительно");
  EXPECT_EQ(doc->m_MaxY, maxY);
  EXPECT_FALSE(doc->m_bMash);
  EXPECT_EQ(FileText("Fasq.ini"), before);

  // A manual range of one value, then a step of nothing: refused with the sheet open; then taken.
  bool openAfterRefusals = false;
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
    ShowPage(sheet, sheet.m_pageAdd);
    CAdditionalPage& add = sheet.m_pageAdd;
    ClickOn(add, IDC_DRAVIK_AUTORANGE);
    EXPECT_TRUE(add.GetDlgItem(IDC_DRAVIK_MAXY)->IsWindowEnabled());
    add.SetDlgItemText(IDC_DRAVIK_MAXY, "50");
    add.SetDlgItemText(IDC_DRAVIK_MINY, "50");
    ClickOn(sheet, IDOK);
    ClickOn(add, IDC_DRAVIK_STEPMANUAL);
    add.SetDlgItemText(IDC_DRAVIK_MAXY, std::to_string(maxY + 40).c_str());
    add.SetDlgItemText(IDC_DRAVIK_MINY, std::to_string(minY - 10).c_str());
    add.SetDlgItemText(IDC_DRAVIK_YSTEP, "0");
    ClickOn(sheet, IDOK);
    openAfterRefusals = sheet.IsWindowVisible() != 0;
    add.SetDlgItemText(IDC_DRAVIK_YSTEP, "2.5");
    ClickOn(sheet, IDOK);
  });
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_TRUE(openAfterRefusals);
  EXPECT_TRUE(boxes->Shown("Максимум поля отображения графика должен быть больше минимума!"));
  EXPECT_TRUE(boxes->Shown("Шаг шкалы должен быть больше нуля!"));
  EXPECT_TRUE(doc->m_bMash);
  EXPECT_EQ(doc->m_MaxY, maxY + 40);
  EXPECT_EQ(doc->m_MinY, minY - 10);
  EXPECT_EQ(doc->m_RangeY, maxY - minY + 50);
  EXPECT_TRUE(doc->m_bIsStepManual);
  EXPECT_FLOAT_EQ(doc->m_YStep, 2.5f);
  // The scale shows the new range.
  auto* frame = dynamic_cast<CPPFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->m_nMaxY, maxY + 40);

  const std::vector<std::string> keys = DravikSectionKeys("Fasq.ini", "Piezom1");
  ASSERT_GT(keys.size(), 40u);
  const std::vector<std::string> head(keys.begin(), keys.begin() + 6);
  EXPECT_EQ(head, (std::vector<std::string>{"CollapseNodes", "FreeH", "Long", "Q", "Mash", "Ground"}));
  EXPECT_EQ(keys[keys.size() - 2], "ShowSource");
  EXPECT_EQ(keys.back(), "MovableSource");
  EXPECT_EQ(FasqText("Piezom1", "Mash"), "1");
  EXPECT_EQ(FasqText("Piezom1", "MaxY"), std::to_string(maxY + 40));
  EXPECT_EQ(FasqText("Piezom1", "YStep"), "2.50000");
  const auto parsed = DravikConfigParser("Fasq.ini", "Piezom1", "s['MinY'],s['IsStepManual'],s['NamesH1']");
  EXPECT_EQ(parsed.exitCode, 0) << parsed.output;
  EXPECT_EQ(parsed.output, std::to_string(minY - 10) + " 1 " + doc->m_sItemName[1].GetString() + "\n");
}

// Free heads by the main page's check: the ground page opens without its line and disabled; checked
// twice the heads are those loaded; collapsing the intermediate nodes and expanding them again gives
// the loaded points back. A curve's new colour from its page reaches its pen.
TEST_F(DravikDemo, FreeHeadsTwiceAndCollapseThenExpandGiveTheLoadedGraphBack) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  const std::vector<PIEZOMPOINT> loaded = doc->m_Points;
  const int points = doc->m_nPoints;
  ulm::testing::ColourDialogAnswerer colours({long(RGB(0, 160, 0))});
  ulm::testing::ModalActs acts;
  bool groundShowEnabled = true, groundShown = true;
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
    ClickOn(sheet.m_pageMain, IDC_DRAVIK_FREEH);
    ClickOn(sheet.m_pageMain, IDC_DRAVIK_COLLAPSE);
    ShowPage(sheet, sheet.m_pageCurve[0]);
    groundShowEnabled = sheet.m_pageCurve[0].GetDlgItem(IDC_DRAVIK_SHOW)->IsWindowEnabled() != 0;
    groundShown = sheet.m_pageCurve[0].IsDlgButtonChecked(IDC_DRAVIK_SHOW) != 0;
    ShowPage(sheet, sheet.m_pageCurve[1]);
    ClickOn(sheet.m_pageCurve[1], IDC_DRAVIK_COLOUR);
    ClickOn(sheet, IDOK);
  });
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_FALSE(groundShowEnabled);
  EXPECT_FALSE(groundShown);
  EXPECT_TRUE(doc->m_bFreeH);
  EXPECT_FALSE(doc->m_bGround);
  EXPECT_TRUE(doc->m_bCollapseNodes);
  EXPECT_LE(int(doc->m_nPoints), points);
  EXPECT_EQ(doc->m_Color[1], RGB(0, 160, 0));
  LOGPEN pen{};
  view->m_Pens[1].GetLogPen(&pen);
  EXPECT_EQ(pen.lopnColor, RGB(0, 160, 0));
  // Heads above the ground at the first point.
  EXPECT_NEAR(doc->m_Points[0].Val[1].Start, loaded[0].Val[1].Start - loaded[0].Geoh, 1e-6);

  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
    ClickOn(sheet.m_pageMain, IDC_DRAVIK_FREEH);
    ClickOn(sheet.m_pageMain, IDC_DRAVIK_COLLAPSE);
    // Free heads off: the ground may show again.
    ShowPage(sheet, sheet.m_pageCurve[0]);
    groundShowEnabled = sheet.m_pageCurve[0].GetDlgItem(IDC_DRAVIK_SHOW)->IsWindowEnabled() != 0;
    ClickOn(sheet.m_pageCurve[0], IDC_DRAVIK_SHOW);
    ClickOn(sheet, IDOK);
  });
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_TRUE(groundShowEnabled);
  EXPECT_FALSE(doc->m_bFreeH);
  EXPECT_TRUE(doc->m_bGround);
  EXPECT_FALSE(doc->m_bNoValues[0]);
  ASSERT_EQ(int(doc->m_nPoints), points);
  for (int i = 0; i < points; ++i)
    for (int c = doc->m_nFirstCurve; c <= doc->m_nLastCurve; ++c) {
      EXPECT_NEAR(doc->m_Points[size_t(i)].Val[c].Start, loaded[size_t(i)].Val[c].Start, 1e-6) << i << " " << c;
      EXPECT_NEAR(doc->m_Points[size_t(i)].Val[c].End, loaded[size_t(i)].Val[c].End, 1e-6) << i << " " << c;
    }
  EXPECT_EQ(FasqText("Piezom1", "FreeH"), "0");
  EXPECT_EQ(FasqText("Piezom1", "ColorH1"), std::to_string(RGB(0, 160, 0)));
}

// The frame's floating bars: the legend lists the ground, the houses and each curve with values and
// draws each curve's row in its colour; the node bar names the current point; the properties bar
// gives the sections and the length; another graph's activation hides them and this one's shows
// them again; the view menu's commands toggle them.
TEST_F(DravikDemo, TheLegendNodeAndPropertiesBarsFollowTheGraphAndItsActivation) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  auto* frame = dynamic_cast<CPPFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(CPPFrame::BarVisible(frame->m_wndLegend));
  frame->SendMessage(WM_COMMAND, ID_DRAVIK_TOGGLE_LEGEND);
  frame->SendMessage(WM_COMMAND, ID_DRAVIK_TOGGLE_NODE);
  frame->SendMessage(WM_COMMAND, ID_DRAVIK_TOGGLE_PROPS);
  ulm::testing::PumpPending();
  ASSERT_TRUE(CPPFrame::BarVisible(frame->m_wndLegend));
  ASSERT_TRUE(CPPFrame::BarVisible(frame->m_wndNode));
  ASSERT_TRUE(CPPFrame::BarVisible(frame->m_wndProps));
  CLListBox& list = frame->m_wndLegend.m_list;
  const std::vector<int> rows = LegendRows(*doc);
  ASSERT_EQ(list.GetCount(), int(rows.size()));
  EXPECT_EQ(int(list.GetItemData(0)), 0);
  // The rows of the supply and return curves carry their lines in their colours.
  ASSERT_EQ(LegendItemOfRow(*doc, int(list.GetItemData(2))), 1);
  list.SetTopIndex(2);
  ulm::testing::PumpPending();
  int width = 0, height = 0;
  const std::vector<COLORREF> pixels = ulm::testing::GrabClientPixels(list.m_hWnd, &width, &height);
  ASSERT_GT(width * height, 0);
  for (int c : {1, 2}) {
    int coloured = 0;
    for (COLORREF p : pixels) coloured += p == doc->m_Color[c];
    EXPECT_GT(coloured, 100) << "curve " << c;
  }

  // The node bar: the current point's name and hint; the properties bar: sections and length.
  frame->m_wndNode.Refresh();
  CString title, hint, props;
  frame->m_wndNode.GetWindowText(title);
  frame->m_wndNode.m_edit.GetWindowText(hint);
  EXPECT_EQ(title, doc->GetCurPointName());
  EXPECT_EQ(hint, doc->GetPointHint());
  frame->m_wndProps.Refresh();
  frame->m_wndProps.m_edit.GetWindowText(props);
  CString want2;
  want2.Format("Участков - %d. Длина - %.2f м.", int(doc->m_nPoints) - 1, doc->m_dPathLength);
  EXPECT_EQ(props, want2);

  // Another window active: the bars hide; this one again: they come back.
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  EXPECT_NE(m_frame->MDIGetActive(), frame);
  EXPECT_FALSE(CPPFrame::BarVisible(frame->m_wndLegend));
  EXPECT_FALSE(CPPFrame::BarVisible(frame->m_wndNode));
  EXPECT_EQ(frame->m_bLegendShown, 1);
  m_frame->MDIActivate(frame);
  ulm::testing::PumpPending();
  EXPECT_TRUE(CPPFrame::BarVisible(frame->m_wndLegend));
  EXPECT_TRUE(CPPFrame::BarVisible(frame->m_wndNode));
  EXPECT_TRUE(CPPFrame::BarVisible(frame->m_wndProps));
  frame->SendMessage(WM_COMMAND, ID_DRAVIK_TOGGLE_NODE);
  EXPECT_FALSE(CPPFrame::BarVisible(frame->m_wndNode));
}

// The frame's tool bar: the small one from the window's own resource, docked above the graph; its
// buttons name themselves in tips and command the graph (a press on the settings button opens the
// sheet); with "LargToolBar" set in the GLOBAL section the next graph gets the large one. The legend
// bar, of one button, keeps one row however many it is asked for.
TEST_F(DravikDemo, TheFramesToolBarFollowsTheSettingAndCommandsTheGraph) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  auto* frame = dynamic_cast<CPPFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  CToolBar& bar = frame->m_wndToolBar;
  ASSERT_TRUE(CPPFrame::BarVisible(bar));
  EXPECT_EQ(bar.m_sizeImage, CSize(16, 15));
  for (UINT id : {UINT(ID_FILE_PRINT), UINT(ID_DRAVIK_COPY), UINT(ID_DRAVIK_EXPORT_BMP), UINT(ID_DRAVIK_SETTINGS),
                  UINT(ID_DRAVIK_TOGGLE_LEGEND), UINT(ID_DRAVIK_TOGGLE_NODE), UINT(ID_DRAVIK_TOGGLE_PROPS),
                  UINT(ID_DRAVIK_SOURCE_SWITCH), UINT(ID_DRAVIK_REPORTS)})
    EXPECT_GE(bar.CommandToIndex(id), 0) << id;
  EXPECT_EQ(bar.GetImageCount(), 9);
  CRect barRect, viewRect;
  bar.GetWindowRect(&barRect);
  view->GetWindowRect(&viewRect);
  EXPECT_LE(barRect.bottom, viewRect.top);
  EXPECT_GE(barRect.Width(), viewRect.Width());
  const int settings = bar.CommandToIndex(ID_DRAVIK_SETTINGS);
  EXPECT_EQ(std::string(bar.GetToolTipText(settings).GetString()), "Настройки");

  ulm::testing::ModalActs acts;
  bool opened = false;
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
    opened = true;
    ClickOn(sheet, IDCANCEL);
  });
  CRect button;
  bar.GetItemRect(settings, &button);
  const LPARAM at = MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y);
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  bar.SendMessage(WM_LBUTTONUP, 0, at);
  ulm::testing::PumpPending();
  EXPECT_TRUE(opened);
  EXPECT_EQ(acts.Pending(), 0u);
  // The legend toggled from its button; its bar has one row.
  bar.GetItemRect(bar.CommandToIndex(ID_DRAVIK_TOGGLE_LEGEND), &button);
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
  bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
  ulm::testing::PumpPending();
  EXPECT_TRUE(CPPFrame::BarVisible(frame->m_wndLegend));
  EXPECT_EQ(frame->m_wndLegend.SendMessage(TB_GETROWS, 0, 0), 1);

  // The same path's graph again, with the large bar.
  WriteIniInt("GLOBAL", "LargToolBar", 1, "./Fasq.ini");
  ShowPressureGraph(true, true);
  ulm::testing::PumpPending();
  CPiezomView* large = LastDoc() ? ViewOf(LastDoc()) : nullptr;
  ASSERT_NE(large, nullptr);
  ASSERT_NE(large, view);
  auto* largeFrame = dynamic_cast<CPPFrame*>(large->GetParentFrame());
  ASSERT_NE(largeFrame, nullptr);
  EXPECT_EQ(largeFrame->m_wndToolBar.m_sizeImage, CSize(24, 23));
  EXPECT_EQ(largeFrame->m_wndToolBar.GetCount(), bar.GetCount());
}

// The main page's two dialogs: the static-pressure line's button works while its check is on and
// its dialog shows the recommended interval, upper bound first; Cancel keeps the line, OK takes its
// value; the signal limits likewise; the values reach the document and the graph's section.
TEST_F(DravikDemo, TheStaticLineAndTheSignalLimitsComeFromTheirDialogsOnlyWithOk) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  doc->m_PressStat = 0;
  const float before = doc->m_StatPressVal;
  ulm::testing::ModalActs acts;
  bool enabledBefore = true, enabledAfter = false;
  std::string range;
  // Each dialog's button is clicked through the event queue: the next act answers the dialog it opens.
  auto post = [](CWnd& page, int id) { ulm::testing::PostClick(page.GetDlgItem(id)->m_hWnd); };
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
    CMainPage& main = sheet.m_pageMain;
    enabledBefore = main.GetDlgItem(IDC_DRAVIK_STATBTN)->IsWindowEnabled() != 0;
    ClickOn(main, IDC_DRAVIK_PRESSSTAT);
    enabledAfter = main.GetDlgItem(IDC_DRAVIK_STATBTN)->IsWindowEnabled() != 0;
    post(main, IDC_DRAVIK_STATBTN);
  });
  acts.Then<CStatPressDlg>([&](CStatPressDlg& dlg) {
    CString text;
    dlg.GetDlgItemText(IDC_DRAVIK_STATRANGE, text);
    range = text.GetString();
    dlg.SetDlgItemText(IDC_DRAVIK_STATVAL, "12.5");
    ClickOn(dlg, IDC_DRAVIK_DLGCANCEL);
  });
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) { post(sheet.m_pageMain, IDC_DRAVIK_STATBTN); });
  acts.Then<CStatPressDlg>([&](CStatPressDlg& dlg) {
    dlg.SetDlgItemText(IDC_DRAVIK_STATVAL, "77.5");
    ClickOn(dlg, IDC_DRAVIK_STATOK);
  });
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
    ClickOn(sheet.m_pageMain, IDC_DRAVIK_SIGNAL);
    post(sheet.m_pageMain, IDC_DRAVIK_SIGNALBTN);
  });
  acts.Then<CSignalDlg>([&](CSignalDlg& dlg) {
    dlg.SetDlgItemText(IDC_DRAVIK_SIGDIRMAX, "90");
    dlg.SetDlgItemText(IDC_DRAVIK_SIGDIRMIN, "40");
    dlg.SetDlgItemText(IDC_DRAVIK_SIGINVMAX, "60");
    ClickOn(dlg, IDOK);
  });
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) { ClickOn(sheet, IDOK); });
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_FALSE(enabledBefore);
  EXPECT_TRUE(enabledAfter);
  char want[96];
  std::snprintf(want, sizeof want, "Рекомендованный интервал: [%.2f..%.2f]", double(doc->m_StatMax),
                double(doc->m_StatMin));
  EXPECT_EQ(range, want);
  EXPECT_NE(before, 77.5f);
  EXPECT_EQ(doc->m_PressStat, 1);
  EXPECT_FLOAT_EQ(doc->m_StatPressVal, 77.5f);
  EXPECT_EQ(doc->m_Signal, 1);
  EXPECT_FLOAT_EQ(doc->m_SignalDirMax, 90);
  EXPECT_FLOAT_EQ(doc->m_SignalDirMin, 40);
  EXPECT_FLOAT_EQ(doc->m_SignalInvMax, 60);
  EXPECT_EQ(FasqText("Piezom1", "StatPressVal"), "77.50000");
  EXPECT_EQ(FasqText("Piezom1", "SignalInvMax"), "60.00000");
}

// The values of a curve are written at its points where its labels are asked for (and only then),
// in the numbers' colour, inside the graph where the curve runs; the ground levels likewise under it.
TEST_F(DravikDemo, ACurvesValuesAndTheGroundLevelsAreWrittenWhereAskedFor) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  doc->m_Color[15] = RGB(255, 0, 255);
  doc->m_bLong = doc->m_bDiam = false;
  auto count = [&](COLORREF want) {
    view->Invalidate(TRUE);
    view->UpdateWindow();
    ulm::testing::PumpPending();
    CPoint bottom(view->m_nLeft, view->m_nBottom);
    {
      CClientDC dc(view);
      view->OnPrepareDC(&dc);
      dc.LPtoDP(&bottom);
    }
    int w = 0, h = 0, inside = 0;
    const std::vector<COLORREF> px = ulm::testing::GrabClientPixels(view->m_hWnd, &w, &h);
    for (int y = 0; y < std::min(h, bottom.y); ++y)
      for (int x = 0; x < w; ++x) {
        const COLORREF c = px[size_t(y * w + x)];
        if (std::abs(GetRValue(c) - GetRValue(want)) < 40 && std::abs(GetGValue(c) - GetGValue(want)) < 40 &&
            std::abs(GetBValue(c) - GetBValue(want)) < 40)
          ++inside;
      }
    return inside;
  };
  doc->m_PosInsc[1] = 0;
  EXPECT_EQ(count(RGB(255, 0, 255)), 0);
  doc->m_PosInsc[1] = 1;
  EXPECT_GT(count(RGB(255, 0, 255)), 0);
  doc->m_PosInsc[1] = 0;
  doc->m_Color[0] = RGB(0, 255, 255);
  doc->m_bGround = false;
  doc->m_bGeodNode = false;
  EXPECT_EQ(count(RGB(0, 255, 255)), 0);
  doc->m_bGeodNode = true;
  EXPECT_GT(count(RGB(0, 255, 255)), 0);
}

// The values written at a curve's points are as the settings ask: whole numbers with intQ, the
// height above the ground with isFreeQ (heads shown absolute), the head itself without; the ground
// line's labels are the points' ground levels, also while the graph shows free heads.
TEST_F(DravikDemo, TheLabelsOfACurveShowItsHeightsOverTheGroundInWholeNumbersWhereAsked) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  ASSERT_FALSE(doc->m_bFreeH);
  ASSERT_GE(doc->m_Points.size(), 2u);
  const CString form = "%" + (doc->m_Meas[1].Form.IsEmpty() ? CString(".2") : doc->m_Meas[1].Form) + "f";
  auto text = [](const CString& f, double v) {
    CString t;
    t.Format(f, v);
    return std::string(t.GetString());
  };
  struct Case {
    int intQ, isFreeQ;
  };
  for (const Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << "intQ " << c.intQ << " isFreeQ " << c.isFreeQ);
    doc->m_intQ = c.intQ;
    doc->m_IsFreeQ = c.isFreeQ;
    const CString f = c.intQ ? CString("%.0f") : form;
    for (int i = 0; i < int(doc->m_Points.size()); ++i) {
      const PIEZOMPOINT& p = doc->m_Points[size_t(i)];
      for (int kind : {0, 1}) {
        const double head = kind == 0 ? p.Val[1].Start : p.Val[1].End;
        if (head == NOVALUE) continue;
        EXPECT_EQ(std::string(view->PointLabelText(i, 1, kind).GetString()),
                  text(f, c.isFreeQ ? head - p.Geoh : head))
            << "point " << i << " kind " << kind;
      }
      EXPECT_EQ(std::string(view->PointLabelText(i, 0, 0).GetString()), text(f, p.Geoh)) << "point " << i;
    }
  }
  // While free heads are shown the ground line still reads the ground levels.
  doc->m_bFreeH = true;
  doc->m_intQ = 0;
  EXPECT_EQ(std::string(view->PointLabelText(1, 0, 0).GetString()), text(form, doc->m_Points[1].Geoh));
  doc->m_bFreeH = false;
}

// A curve's label position comes back from its page as the drawing knows it: every stored position
// (0 to 4) is kept by OK, and the entry that says no label gives position 0, which writes none.
TEST_F(DravikDemo, ACurvesLabelPositionIsKeptByItsPageAndNoLabelMeansNone) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  ulm::testing::ModalActs acts;
  for (int position = 0; position <= 4; ++position) {
    SCOPED_TRACE(position);
    doc->m_PosInsc[1] = BYTE(position);
    acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
      ShowPage(sheet, sheet.m_pageCurve[1]);
      ClickOn(sheet, IDOK);
    });
    view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_EQ(int(doc->m_PosInsc[1]), position);
  }
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
    ShowPage(sheet, sheet.m_pageCurve[1]);
    auto* combo = static_cast<CComboBox*>(sheet.m_pageCurve[1].GetDlgItem(IDC_DRAVIK_LABELPOS));
    ASSERT_NE(combo, nullptr);
    const int none = combo->FindStringExact(-1, "Без подписи");
    ASSERT_GE(none, 0);
    combo->SetCurSel(none);
    ClickOn(sheet, IDOK);
  });
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(int(doc->m_PosInsc[1]), 0);
}

// With a range of the user's the curves stop at its ends: nothing of them is drawn over the bands
// of texts above and below the graph, while the automatic range shows them whole.
TEST_F(DravikDemo, AManualRangeKeepsTheCurvesInsideTheGraph) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  const COLORREF magenta = RGB(255, 0, 255);
  view->m_Pens[1].DeleteObject();
  view->m_Pens[1].CreatePen(PS_SOLID, 13, magenta);
  doc->m_Color[1] = magenta;
  // Pixels of the curve above the graph's top and below its bottom.
  auto outside = [&] {
    view->Invalidate(TRUE);
    view->UpdateWindow();
    ulm::testing::PumpPending();
    CPoint top(view->m_nLeft, view->m_nTop + 5), bottom(view->m_nLeft, view->m_nBottom - 5);
    {
      CClientDC dc(view);
      view->OnPrepareDC(&dc);
      dc.LPtoDP(&top);
      dc.LPtoDP(&bottom);
    }
    int w = 0, h = 0, n = 0;
    const std::vector<COLORREF> px = ulm::testing::GrabClientPixels(view->m_hWnd, &w, &h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((y < top.y - 1 || y > bottom.y + 1) && px[size_t(y * w + x)] == magenta) ++n;
    return n;
  };
  double lo = 1e9, hi = -1e9;
  for (const PIEZOMPOINT& p : doc->m_Points)
    for (double v : {p.Val[1].Start, p.Val[1].End})
      if (v != NOVALUE) lo = std::min(lo, v), hi = std::max(hi, v);
  ASSERT_LT(lo, hi);
  EXPECT_EQ(outside(), 0);
  doc->m_bMash = true;
  doc->m_MinY = int(lo + (hi - lo) / 3);
  doc->m_MaxY = int(hi - (hi - lo) / 3);
  doc->m_RangeY = doc->m_MaxY - doc->m_MinY;
  ASSERT_GT(doc->m_RangeY, 0);
  EXPECT_EQ(outside(), 0);
}

// With the signal limits on, a head whose height over the ground lies beyond its line's limits gets
// a red cross: none while every value is within them, crosses once the limits are narrowed.
TEST_F(DravikDemo, HeadsBeyondTheSignalLimitsAreCrossed) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  // Curves, labels and texts in colours of their own, so that red is the crosses'.
  for (int k = 1; k <= doc->m_nLastCurve; ++k) {
    doc->m_Color[k] = RGB(0, 0, 200);
    view->m_Pens[k].DeleteObject();
    view->m_Pens[k].CreatePen(PS_SOLID, 1, doc->m_Color[k]);
  }
  auto red = [&] {
    view->Invalidate(TRUE);
    view->UpdateWindow();
    ulm::testing::PumpPending();
    int w = 0, h = 0, n = 0;
    for (COLORREF c : ulm::testing::GrabClientPixels(view->m_hWnd, &w, &h)) n += c == RGB(255, 0, 0);
    return n;
  };
  doc->m_Signal = 0;
  const int none = red();
  doc->m_Signal = 1;
  doc->m_SignalDirMax = doc->m_SignalInvMax = 1e6f;
  doc->m_SignalDirMin = -1e6f;
  EXPECT_EQ(red(), none);
  doc->m_SignalDirMax = doc->m_SignalInvMax = -1e6f;
  EXPECT_GT(red(), none + 100);
}

// A click on the graph picks the point under it: the document's current point, shown with its hint
// in the node bar, which appears; a place within half the label gap of a point finds it, one
// beyond the last point's reach none.
TEST_F(DravikDemo, AClickOnAPointShowsItInTheNodeBar) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  auto* frame = dynamic_cast<CPPFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  ASSERT_FALSE(CPPFrame::BarVisible(frame->m_wndNode));
  ASSERT_GE(view->m_nPointCount, 3);
  auto clientX = [&](int logical) {
    CClientDC dc(view);
    dc.SetMapMode(MM_LOMETRIC);
    CPoint p(logical, 0);
    dc.LPtoDP(&p);
    return int(p.x);
  };
  const int k = 2;
  ulm::testing::ClickAt(view->m_hWnd, clientX(view->m_xPos[size_t(k)]), 50);
  ulm::testing::PumpPending();
  EXPECT_EQ(doc->m_nCurPoint, k);
  EXPECT_TRUE(CPPFrame::BarVisible(frame->m_wndNode));
  CString hint;
  frame->m_wndNode.m_edit.GetWindowText(hint);
  EXPECT_EQ(std::string(hint.GetString()), std::string(doc->GetPointHint().GetString()));
  EXPECT_NE(hint.Find(doc->m_Points[size_t(k)].Name), -1);
  EXPECT_EQ(view->PointAtClientX(clientX(view->m_xPos[size_t(k)] + view->m_nLabelGap / 2 - 1)), k);
  // Far right of the last point: none.
  EXPECT_EQ(view->PointAtClientX(clientX(view->m_xPos.back() + view->m_nLabelGap)), -1);
}

// Zooming in draws the graph along the path over one more window width each time; zooming out and
// the reset give the window's width back, and zooming out stops at one width.
TEST_F(DravikDemo, ZoomWidensTheGraphByWindowWidthsAndGoesBack) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  // The graph's whole width along the path, in window widths of the unzoomed graph.
  const double one = view->m_nPlotWidth + view->m_nLeft + 75;
  auto widths = [&](UINT command) {
    view->SendMessage(WM_COMMAND, command);
    ulm::testing::PumpPending();
    return (view->m_nPlotWidth + view->m_nLeft + 75) / one;
  };
  EXPECT_NEAR(widths(ID_DRAVIK_ZOOM_IN), 2.0, 0.1);
  EXPECT_EQ(view->m_nZoom, 2);
  EXPECT_NEAR(widths(ID_DRAVIK_ZOOM_IN), 3.0, 0.15);
  EXPECT_NEAR(widths(ID_DRAVIK_ZOOM_OUT), 2.0, 0.1);
  EXPECT_NEAR(widths(ID_DRAVIK_ZOOM_RESET), 1.0, 0.05);
  EXPECT_EQ(view->m_nZoom, 1);
  EXPECT_NEAR(widths(ID_DRAVIK_ZOOM_OUT), 1.0, 0.05);
  EXPECT_EQ(view->m_nZoom, 1);
}

// A note is placed by a drag after command 32788: its edit and buttons stand in the box dragged; OK
// keeps the text over the graph at that place (its lines drawn there), "Удалить" drops it.
TEST_F(DravikDemo, ANoteDraggedOverTheGraphStaysWhereItWasDrawn) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CRect client;
  view->GetClientRect(&client);
  const CRect box(client.Width() / 4, client.Height() / 4, client.Width() / 4 + 160, client.Height() / 4 + 60);
  auto place = [&] {
    view->SendMessage(WM_COMMAND, ID_DRAVIK_PLACE_NOTE);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.right, box.bottom));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(box.left + 40, box.top + 20));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(box.left, box.top));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(box.left, box.top));
  };
  auto pixels = [&] {
    view->Invalidate(TRUE);
    view->UpdateWindow();
    ulm::testing::PumpPending();
    int w = 0, h = 0;
    return ulm::testing::GrabClientPixels(view->m_hWnd, &w, &h);
  };
  const std::vector<COLORREF> before = pixels();
  place();
  CWnd* edit = view->GetDlgItem(IDC_DRAVIK_NOTE_EDIT);
  ASSERT_NE(edit, nullptr);
  CRect at;
  edit->GetWindowRect(&at);
  view->ScreenToClient(&at);
  EXPECT_EQ(at, box);
  ASSERT_NE(view->GetDlgItem(IDC_DRAVIK_NOTE_OK), nullptr);
  edit->SetWindowText("Задвижка\r\nзакрыта");
  view->SendMessage(WM_COMMAND, IDC_DRAVIK_NOTE_OK);
  EXPECT_EQ(view->GetDlgItem(IDC_DRAVIK_NOTE_EDIT), nullptr);
  ASSERT_EQ(view->m_Notes.size(), 1u);
  const GRAPHNOTE& n = view->m_Notes[0];
  EXPECT_EQ(std::string(n.Text.GetString()), "Задвижка\r\nзакрыта");
  EXPECT_NEAR(n.Left, float(box.left) / float(client.Width()), 1e-6);
  EXPECT_NEAR(n.Bottom, float(box.bottom) / float(client.Height()), 1e-6);
  // Its two lines are written inside the box and nowhere else.
  const std::vector<COLORREF> after = pixels();
  ASSERT_EQ(after.size(), before.size());
  int inside = 0, outside = 0;
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x)
      if (after[size_t(y * client.Width() + x)] != before[size_t(y * client.Width() + x)])
        ++(box.PtInRect(CPoint(x, y)) ? inside : outside);
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
  // Removed while edited: no note more.
  place();
  ASSERT_NE(view->GetDlgItem(IDC_DRAVIK_NOTE_EDIT), nullptr);
  view->SendMessage(WM_COMMAND, IDC_DRAVIK_NOTE_REMOVE);
  EXPECT_EQ(view->GetDlgItem(IDC_DRAVIK_NOTE_EDIT), nullptr);
  EXPECT_EQ(view->m_Notes.size(), 1u);
}

// The static-pressure dialog writes back what it shows: a value of more digits than six is shown
// whole, so OK without a change keeps it; a text that is not wholly a number ("12,5", "12 м") is
// refused and changes nothing.
TEST_F(DravikDemo, TheStaticPressureValueComesBackUnchangedAndOnlyAWholeNumberIsTaken) {
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  doc->m_PressStat = 1;
  for (const float value : {1234.567f, 85.33333f, 0.1f, 222222.0f}) {
    SCOPED_TRACE(value);
    doc->m_StatPressVal = value;
    std::string shown;
    std::vector<std::string> refused;
    ulm::testing::ModalActs acts;
    auto post = [](CWnd& page, int id) { ulm::testing::PostClick(page.GetDlgItem(id)->m_hWnd); };
    acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) { post(sheet.m_pageMain, IDC_DRAVIK_STATBTN); });
    acts.Then<CStatPressDlg>([&](CStatPressDlg& dlg) {
      CString text;
      dlg.GetDlgItemText(IDC_DRAVIK_STATVAL, text);
      shown = text.GetString();
      for (const char* bad : {"12,5", "12 м", "x"}) {
        boxes->Clear();
        dlg.SetDlgItemText(IDC_DRAVIK_STATVAL, bad);
        ClickOn(dlg, IDC_DRAVIK_STATOK);
        if (boxes->Shown("Введите число.")) refused.push_back(bad);
      }
      dlg.SetDlgItemText(IDC_DRAVIK_STATVAL, text);
      ClickOn(dlg, IDC_DRAVIK_STATOK);
    });
    acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) { ClickOn(sheet, IDOK); });
    view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_EQ(refused, (std::vector<std::string>{"12,5", "12 м", "x"}));
    EXPECT_EQ(doc->m_StatPressVal, value) << shown;
  }
}

// The static-pressure line takes the line type of the row chosen, a special type of the symbol
// library too (its rows follow the five plain ones whatever their numbers), and opens on it again.
TEST_F(DravikDemo, TheStaticPressureLineKeepsTheSpecialLineTypeChosen) {
  CDatabNet* city = GetCurDB(CBS_CITY);
  ASSERT_NE(city, nullptr);
  city->ExecuteSQL("INSERT INTO TPSPLINE (TYPOBJ, LDASH1, LDASH2, LDASH3, LGAP12, LGAP23, LGAP31, SYMBOL) "
                   "VALUES (7, 10, 0, 0, 4, 0, 0, NULL)");
  DelAllInfo();
  SetAllInfo(city, GetCurDB(CBS_TWNCITY));
  CPiezomView* view = OpenGraphAcrossTheStation();
  ASSERT_NE(view, nullptr);
  CPiezomDoc* doc = view->PDoc();
  doc->m_PressStat = 1;
  doc->m_StatPressLineType = 0;
  int shownAgain = -1;
  ulm::testing::ModalActs acts;
  auto post = [](CWnd& page, int id) { ulm::testing::PostClick(page.GetDlgItem(id)->m_hWnd); };
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) { post(sheet.m_pageMain, IDC_DRAVIK_STATBTN); });
  acts.Then<CStatPressDlg>([&](CStatPressDlg& dlg) {
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_DRAVIK_STATTYPE));
    int row = -1;
    for (int i = 0; i < combo->GetCount(); ++i)
      if (combo->GetItemData(i) == 7) row = i;
    ASSERT_EQ(row, 5);
    combo->SetCurSel(row);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DRAVIK_STATTYPE, CBN_SELCHANGE), LPARAM(combo->m_hWnd));
    ClickOn(dlg, IDC_DRAVIK_STATOK);
  });
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) { ClickOn(sheet, IDOK); });
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(int(doc->m_StatPressLineType), 7);
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) { post(sheet.m_pageMain, IDC_DRAVIK_STATBTN); });
  acts.Then<CStatPressDlg>([&](CStatPressDlg& dlg) {
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_DRAVIK_STATTYPE));
    const int sel = combo->GetCurSel();
    shownAgain = sel < 0 ? -1 : int(combo->GetItemData(sel));
    ClickOn(dlg, IDC_DRAVIK_DLGCANCEL);
  });
  acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) { ClickOn(sheet, IDCANCEL); });
  view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(shownAgain, 7);
  city->ExecuteSQL("DELETE FROM TPSPLINE WHERE TYPOBJ=7");
  DelAllInfo();
  SetAllInfo(city, GetCurDB(CBS_TWNCITY));
}

// Free heads switched on and off again in the settings sheet move the source's markers with the
// curves (off: back to the absolute heads, also after the points were made again from those of the
// load), and the markers' tips show the heads over the source's ground where isFreeQ asks: the
// ground taken off absolute heads, nothing more off free ones.
TEST_F(DravikSourceSwitch, TheMarkersTipsTakeTheGroundOffOnlyFromAbsoluteHeads) {
  ASSERT_EQ(bar->GetMarkerCount(), 3);
  ASSERT_FALSE(doc->m_bFreeH);
  ASSERT_TRUE(doc->m_IsFreeQ);
  ASSERT_NE(doc->m_SourceGeoh, 0.0f);
  EXPECT_EQ(bar->m_fOffset, -doc->m_SourceGeoh);
  const float absolute = bar->GetMarkerValue(0);
  ulm::testing::ModalActs acts;
  auto freeHeads = [&] {
    acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
      ClickOn(sheet.m_pageMain, IDC_DRAVIK_FREEH);
      ClickOn(sheet, IDOK);
    });
    view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
    EXPECT_EQ(acts.Pending(), 0u);
  };
  freeHeads();
  ASSERT_TRUE(doc->m_bFreeH);
  EXPECT_NEAR(bar->GetMarkerValue(0), absolute - doc->m_SourceGeoh, 1e-3);
  EXPECT_EQ(bar->m_fOffset, 0.0f);
  freeHeads();
  ASSERT_FALSE(doc->m_bFreeH);
  EXPECT_NEAR(bar->GetMarkerValue(0), absolute, 1e-3);
  EXPECT_EQ(bar->m_fOffset, -doc->m_SourceGeoh);
}

// The scale's value tips: over a knob its marker's name, value and unit; away from it none; a press
// shows the value, a drag the value where the marker is, a release none.
TEST_F(DravikSourceSwitch, TheScaleShowsAValueTipOverAKnobAndWhileDragging) {
  ASSERT_EQ(bar->GetMarkerCount(), 3);
  CClientDC dc(bar);
  bar->PrepareBarDC(&dc);
  CRect c;
  bar->GetClientRect(&c);
  CPoint right(c.right, 0);
  dc.DPtoLP(&right);
  CPoint knob(right.x - 20, bar->ValueToBarY(bar->GetMarkerValue(0)));
  dc.LPtoDP(&knob);
  auto tip = [&] {
    CString t;
    if (bar->m_pTip) bar->m_pTip->GetWindowText(t);
    return std::string(t.GetString());
  };
  bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(knob.x, knob.y));
  ASSERT_NE(bar->m_pTip, nullptr);
  EXPECT_EQ(tip(), std::string(bar->MarkerTip(0).GetString()));
  EXPECT_NE(tip().find(" = "), std::string::npos);
  bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, c.bottom - 2));
  EXPECT_EQ(bar->m_pTip, nullptr);
  bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(knob.x, knob.y));
  char pressed[32];
  std::snprintf(pressed, sizeof pressed, "%.2f", double(bar->GetMarkerValue(0)));
  EXPECT_EQ(tip(), pressed);
  bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(knob.x, knob.y + 10));
  char dragged[32];
  std::snprintf(dragged, sizeof dragged, "%.2f", double(bar->BarYToValue(int(bar->m_fDragY)) + bar->m_fOffset));
  EXPECT_EQ(tip(), dragged);
  // While a marker is dragged the bar names no tool; otherwise its tip is the string of its id.
  EXPECT_EQ(ulm::testing::RestMouseAt(bar->m_hWnd, 2, c.bottom - 2), "");
  bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(knob.x, knob.y + 10));
  EXPECT_EQ(bar->m_pTip, nullptr);
  CString named;
  named.LoadString(ID_DRAVIK_SCALE_BAR);
  ASSERT_FALSE(named.IsEmpty());
  EXPECT_EQ(ulm::testing::RestMouseAt(bar->m_hWnd, 2, c.bottom - 2), std::string(named.GetString()));
}
