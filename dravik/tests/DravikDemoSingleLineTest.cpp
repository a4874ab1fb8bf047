// The piezometric graphs of single-line networks over a path of the test's own: seven nodes of the
// demo town with calculation nodes, edges and pipe sections written for the test, drawn by the real
// libdravik as a water network (the source's fixed head), a sewerage network (the source's outlet
// head) and a cable network (voltages, currents never negative, the cables' brands). Each point is
// what the rows give by hand: elements on edges join the nodes they span.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "DemoSqlite.h"
#include "DravikFixture.h"
#include "dravik/Dravik.h"
#include "dravik/Resource.h"
#include "dravik/Sheet.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "system/Profile.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

namespace {

class DravikDemoSingleLine : public DravikMapTest {
 protected:
  void SetUp() override {
    DravikMapTest::SetUp();
    if (HasFatalFailure()) return;
    for (auto& r : Query(demotest::Net,
                         "SELECT NUMNODE, NAMENODE, GEOHNODE FROM node WHERE NUMNODE NOT IN "
                         "(SELECT NUMNODE FROM source) ORDER BY NUMNODE"))
      if (nodes.size() < 7) nodes.push_back({std::stol(r[0]), r[1], std::stod(r[2])});
    ASSERT_EQ(nodes.size(), 7u);
    // The edges into nodes 1 to 6: a pipe, a regulator (joins 1 and 2), a pipe, a station entry
    // (kind 10) whose exit (kind 13) follows two nodes later (joins 3 to 6).
    const int kinds[6] = {0, 5, 0, 10, 0, 13};
    Run(demotest::Net, "DELETE FROM Selmeas WHERE PERSON=1");
    Run(demotest::Net, "INSERT INTO cncable (NUMMARKA, MARKA) VALUES (71, 'ААБл 3x95')");
    Run(demotest::Calc, "INSERT INTO pathname (NUMPATH, NAMEPATH, PERSON) VALUES (801, 'Путь 801', 1)");
    for (int k = 0; k < 7; ++k) {
      const std::string l = std::to_string(90001 + k);
      Run(demotest::Calc, "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP, HEAD) VALUES (" + l + ", " +
                              std::to_string(nodes[size_t(k)].num) + ", 77, " + std::to_string(heads[k]) +
                              ")");
      Run(demotest::Calc, "INSERT INTO pathobj (NUMPATH, VIDOBJ, NUM, USEORDER) VALUES (801, 3, " + l + ", " +
                              std::to_string(k + 1) + ")");
      if (k == 6) break;
      // Edge k runs from node k to node k + 1; the odd ones are stored against the path's direction.
      const std::string e = std::to_string(90101 + k), b = std::to_string(90201 + k);
      const bool against = k % 2 == 1;
      const std::string from = std::to_string(90001 + k + (against ? 1 : 0));
      const std::string to = std::to_string(90001 + k + (against ? 0 : 1));
      Run(demotest::Calc, "INSERT INTO ledge (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, FLOW) VALUES (" + e +
                              ", " + b + ", " + std::to_string(kinds[k]) + ", " + from + ", " + to + ", " +
                              std::to_string(flows[k]) + ")");
      Run(demotest::Calc, "INSERT INTO pathobj (NUMPATH, VIDOBJ, NUM, USEORDER) VALUES (801, 0, " + e + ", " +
                              std::to_string(k + 1) + ")");
      Run(demotest::Net, "INSERT INTO site (NBRANCH, TFB, NSITE, DIAM, LENGTH, CODMARKA) VALUES (" + b +
                             ", 1, 1, " + std::to_string(100 + 50 * k) + ", " + std::to_string(lengths[k]) +
                             ", 71)");
    }
    Run(demotest::Net, "INSERT INTO source (NUMNODE, PRIOR, FIXPRESS, POUT) VALUES (" +
                           std::to_string(nodes[0].num) + ", 77, 45.5, 12.25)");
  }
  void Run(int base, const std::string& sql) {
    EXPECT_TRUE(Db(base).Execute(sql)) << sql << ": " << Db(base).Error();
  }
  CPiezomDoc* Draw(int system) {
    PIEZOMREQ req{};
    req.SYSTEM = BYTE(system);
    req.PERSON = 1;
    req.Regime = 1;
    EXPECT_NE(GetCurDB(4), nullptr);
    EXPECT_EQ(DrawPiezom(GetCurDB(4), 801, "Путь 801", 0, &req), 1);
    ulm::testing::PumpPending();
    return LastOf<CPiezomDoc>(PiezomDocTemplate());
  }
  // The three points the rows give: the start, the regulator's, the station's.
  void ExpectPoints(CPiezomDoc* doc, bool voltage) {
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(int(doc->m_nPoints), 3);
    const struct {
      int node;
      double start, end, extra;
      int edge;  // the edge into the point's first node, -1 for none
    } want[3] = {{0, heads[0], heads[0], NOVALUE, -1},
                 {1, heads[1], heads[2], NOVALUE, 0},
                 {3, heads[3], heads[6], heads[5], 2}};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      const PIEZOMPOINT& p = doc->m_Points[size_t(i)];
      const Node& n = nodes[size_t(want[i].node)];
      EXPECT_EQ(std::string(p.Name.GetString()), n.name);
      EXPECT_NEAR(p.Geoh, n.geoh, 1e-4);
      // Heads are shown above sea level: the stored head over the node's ground; voltages as
      // calculated, whatever the graph's section says of free heads.
      const double rise = voltage ? 0.0 : n.geoh;
      EXPECT_NEAR(p.Val[1].Start, want[i].start + rise, 1e-4);
      EXPECT_NEAR(p.Val[1].End, want[i].end + rise, 1e-4);
      if (want[i].extra == NOVALUE)
        EXPECT_EQ(p.Val[1].Extra, NOVALUE);
      else
        EXPECT_NEAR(p.Val[1].Extra, want[i].extra + rise, 1e-4);
      const int e = want[i].edge;
      // The flow with the path's direction (edge 0 is stored along it); a current has no sign.
      const double flow = e < 0 ? 0.0 : voltage ? std::abs(flows[e]) : (e % 2 == 1 ? -flows[e] : flows[e]);
      EXPECT_NEAR(p.Flow1, flow, 1e-4);
      EXPECT_NEAR(p.Diam1, e < 0 || voltage ? 0.0 : 100.0 + 50 * e, 1e-4);
      EXPECT_NEAR(p.Length, e < 0 ? 0.0 : lengths[e], 1e-4);
      EXPECT_EQ(std::string(p.Text2.GetString()), voltage && e >= 0 ? "ААБл 3x95" : "");
      if (voltage) {
        EXPECT_NEAR(p.House, 0.0, 1e-4);
      }
    }
    EXPECT_NEAR(doc->m_dPathLength, lengths[0] + lengths[2], 1e-4);
    EXPECT_EQ(doc->m_nLastCurve, 1);
    EXPECT_FALSE(doc->m_bNoValues[1]);
  }

  struct Node {
    long num;
    std::string name;
    double geoh;
  };
  std::vector<Node> nodes;
  const double heads[7] = {40.5, 38.25, 52.0, 50.5, 49.0, 71.75, 70.0};
  const double flows[6] = {12.5, 11.0, 9.5, 9.0, 8.5, 8.0};
  const double lengths[6] = {120.0, 0.0, 85.5, 0.0, 4.0, 0.0};
};

// A water network: the fixed head of the source that keeps the path's component.
TEST_F(DravikDemoSingleLine, AWaterNetworksPathShowsItsPressuresAndItsSourcesFixedHead) {
  CPiezomDoc* doc = Draw(2);
  ExpectPoints(doc, false);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(boxes->Count(), 0u);
  EXPECT_EQ(doc->GetIniSection(), CString("Piezom2"));
  EXPECT_EQ(doc->m_sItemName[1], CString("Давление"));
  EXPECT_EQ(doc->m_sItemName[10], CString("Требуемое давление"));
  EXPECT_EQ(doc->m_bSourceKnown, 1);
  // As the heads, the source's head is shown above sea level.
  EXPECT_NEAR(doc->m_SourceHead[4], 45.5 + nodes[0].geoh, 1e-3);
  EXPECT_EQ(doc->m_SourceNode, nodes[0].num);
  EXPECT_NEAR(doc->m_SourceGeoh, nodes[0].geoh, 1e-3);
}

// A water graph loaded again after its source has gone: the reload says so, and neither the scale's
// marker nor the automatic range holds a source head the reload did not read.
TEST_F(DravikDemoSingleLine, AReloadWithoutItsSourceShowsNoSourceHead) {
  WritePrivateProfileString("Piezom2", "ShowSource", "1", "./Fasq.ini");
  CPiezomDoc* doc = Draw(2);
  ASSERT_NE(doc, nullptr);
  POSITION pos = doc->GetFirstViewPosition();
  auto* view = pos ? dynamic_cast<CPiezomView*>(doc->GetNextView(pos)) : nullptr;
  ASSERT_NE(view, nullptr);
  auto* frame = dynamic_cast<CPPFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  CScaleBar& bar = frame->m_wndScale;
  view->ShowSourceMarkers();
  ASSERT_EQ(bar.GetMarkerCount(), 1);
  EXPECT_NEAR(bar.GetMarkerValue(0), 45.5 + nodes[0].geoh, 1e-3);

  Run(demotest::Net, "DELETE FROM source WHERE PRIOR=77");
  // As the source switching loads the graph again: its points in the form they are read in.
  doc->m_bFreeHApplied = false;
  doc->LoadGraph(doc->m_pDB, doc->m_pDBComp);
  bar.ClearMarkers();
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "Не удалось вычитать значения для источника");
  EXPECT_EQ(doc->m_bSourceKnown, 0);
  EXPECT_TRUE(doc->m_bShowSource);
  view->ShowSourceMarkers();
  EXPECT_EQ(bar.GetMarkerCount(), 0);
  const int maxY = doc->m_MaxY, minY = doc->m_MinY;
  doc->m_bShowSource = false;
  doc->CalcAutoRangeY();
  EXPECT_EQ(maxY, doc->m_MaxY);
  EXPECT_EQ(minY, doc->m_MinY);
}

// A pipe of several sections: its edge's length is theirs summed and its diameter the first
// section's; the edges after it keep their own points (water and cable networks alike).
TEST_F(DravikDemoSingleLine, APipeOfSeveralSectionsIsOneEdgeOfTheirSummedLength) {
  Run(demotest::Net, "INSERT INTO site (NBRANCH, TFB, NSITE, DIAM, LENGTH, CODMARKA) VALUES (90201, 1, 2, 999, 30.5, 71)");
  Run(demotest::Net, "INSERT INTO site (NBRANCH, TFB, NSITE, DIAM, LENGTH, CODMARKA) VALUES (90203, 1, 0, 40, 10, 71)");
  for (int system : {2, 5}) {
    SCOPED_TRACE("system " + std::to_string(system));
    CPiezomDoc* doc = Draw(system);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(int(doc->m_nPoints), 3);
    const PIEZOMPOINT &p1 = doc->m_Points[1], &p2 = doc->m_Points[2];
    EXPECT_NEAR(p1.Length, 150.5, 1e-4);
    EXPECT_NEAR(p2.Length, 95.5, 1e-4);
    EXPECT_NEAR(doc->m_dPathLength, 246.0, 1e-4);
    EXPECT_EQ(std::string(p2.Name.GetString()), nodes[3].name);
    const double rise = system == 5 ? 0.0 : nodes[3].geoh;  // voltages as calculated
    EXPECT_NEAR(p2.Val[1].Start, heads[3] + rise, 1e-4);
    EXPECT_NEAR(p2.Val[1].End, heads[6] + rise, 1e-4);
    if (system == 2) {
      EXPECT_NEAR(p1.Diam1, 100.0, 1e-4);
      EXPECT_NEAR(p2.Diam1, 40.0, 1e-4);
      EXPECT_NEAR(p2.Flow1, flows[2], 1e-4);
    } else {
      EXPECT_NEAR(p2.Flow1, std::abs(flows[2]), 1e-4);
    }
    EXPECT_EQ(boxes->Count(), 0u);
  }
}

// A cable branch of two lines side by side, each its own calculation edge (numbered by NLINE): the
// path's edge is its own line's pieces, the other line adds no length (alone and compared).
TEST_F(DravikDemoSingleLine, ACableEdgeIsItsOwnLinesPiecesNotTheLinesBesideIt) {
  Run(demotest::Net, "UPDATE site SET NLINE=1");
  Run(demotest::Net, "INSERT INTO site (NBRANCH, TFB, NSITE, DIAM, LENGTH, CODMARKA, NLINE) VALUES (90201, 1, 2, 0, 30.5, 71, 1)");
  Run(demotest::Net, "INSERT INTO site (NBRANCH, TFB, NSITE, DIAM, LENGTH, CODMARKA, NLINE) VALUES (90201, 1, 3, 0, 500, 71, 2)");
  Run(demotest::Calc, "UPDATE ledge SET NLINE=1");
  CPiezomDoc* doc = Draw(5);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(int(doc->m_nPoints), 3);
  EXPECT_NEAR(doc->m_Points[1].Length, lengths[0] + 30.5, 1e-4);
  EXPECT_NEAR(doc->m_dPathLength, lengths[0] + 30.5 + lengths[2], 1e-4);
  EXPECT_EQ(boxes->Count(), 0u);

  PIEZOMREQ req{};
  req.SYSTEM = 5;
  req.PERSON = 1;
  req.Regime = 1;
  auto* cmp = new CDatabNet;
  ASSERT_EQ(cmp->OpenNet(GetCurDB(4)->GetConnect(), 0), 1);
  ASSERT_EQ(DrawCompPiezom(GetCurDB(4), cmp, "Вариант Б", 801, 801, "Путь 801", 0, &req), 1);
  delete cmp;
  ulm::testing::PumpPending();
  doc = LastOf<CPiezomDoc>(PiezomDocTemplate());
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(int(doc->m_nPoints), 3);
  EXPECT_NEAR(doc->m_Points[1].Length, lengths[0] + 30.5, 1e-4);
}

// Sewerage: the source's outlet head; a path whose source is gone says so once and the source
// display is switched off. Each kind of network keeps its own display settings; the print margins
// are those of the heat network's section for all.
TEST_F(DravikDemoSingleLine, ASewerNetworksSourceIsItsOutletHead) {
  WritePrivateProfileString("Piezom3", "NamesH1", "Уровень стоков", "./Fasq.ini");
  WritePrivateProfileString("Piezom1", "NamesH1", "Напор", "./Fasq.ini");
  WritePrivateProfileString("Piezom1", "LeftMargin", "77", "./Fasq.ini");
  CPiezomDoc* doc = Draw(3);
  ExpectPoints(doc, false);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_sItemName[1], CString("Уровень стоков"));
  EXPECT_EQ(doc->m_LeftMargin, 77);
  EXPECT_NEAR(doc->m_SourceHead[3], 12.25 + nodes[0].geoh, 1e-3);
  EXPECT_EQ(boxes->Count(), 0u);

  Run(demotest::Net, "DELETE FROM source WHERE PRIOR=77");
  WritePrivateProfileString("Piezom3", "ShowSource", "1", "./Fasq.ini");
  doc = Draw(3);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_bSourceKnown, 0);
  EXPECT_FALSE(doc->m_bShowSource);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "Не удалось вычитать значения для источника");
}

// A cable network: voltages, currents without sign, no diameters, the cables' brands; a path of
// another person has no node rows and opens an empty graph after its message.
TEST_F(DravikDemoSingleLine, ACableNetworksPathShowsVoltagesCurrentsAndBrands) {
  CPiezomDoc* doc = Draw(5);
  ExpectPoints(doc, true);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(boxes->Count(), 0u);
  EXPECT_EQ(doc->m_sItemName[1], CString("Напряжение"));
  EXPECT_EQ(doc->m_sItemName[10], CString("Требуемое напряжение"));

  Run(demotest::Calc, "UPDATE pathname SET PERSON=2 WHERE NUMPATH=801");
  doc = Draw(5);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(int(doc->m_nPoints), 0);
  CString text;
  text.LoadString(IDS_DRAVIK_NO_PATH_NODES);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, std::string(text.GetString()));
}

// A path of one node is one point with its own head, no length and no flow; a path of no nodes
// opens an empty graph without a message.
TEST_F(DravikDemoSingleLine, APathOfOneNodeIsOnePointAndAnEmptyPathNone) {
  Run(demotest::Calc, "DELETE FROM pathobj WHERE NUMPATH=801 AND USEORDER > 1");
  CPiezomDoc* doc = Draw(2);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(int(doc->m_nPoints), 1);
  const PIEZOMPOINT& p = doc->m_Points[0];
  EXPECT_EQ(std::string(p.Name.GetString()), nodes[0].name);
  EXPECT_NEAR(p.Val[1].Start, heads[0] + nodes[0].geoh, 1e-4);
  EXPECT_EQ(p.Val[1].End, p.Val[1].Start);
  EXPECT_EQ(p.Length, 0.0);
  EXPECT_EQ(p.Flow1, 0.0);
  EXPECT_EQ(doc->m_dPathLength, 0.0);

  Run(demotest::Calc, "DELETE FROM pathobj WHERE NUMPATH=801");
  doc = Draw(2);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(int(doc->m_nPoints), 0);
  EXPECT_EQ(boxes->Count(), 0u);
}

// Node rows that cannot be read (the head column gone from the calculation's node table): the
// database's error is the only message, not a call to find the path anew, and the graph keeps
// the points it had.
TEST_F(DravikDemoSingleLine, NodeRowsThatCannotBeReadLeaveTheGraphAsItWas) {
  if (demotest::OnServer()) GTEST_SKIP() << "the graph's connection still reads the renamed column there";
  CPiezomDoc* doc = Draw(2);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(int(doc->m_nPoints), 3);
  const std::vector<PIEZOMPOINT> before = doc->m_Points;
  demotest::Exec(File("calc.mdb"), "ALTER TABLE lnode RENAME COLUMN HEAD TO HEAD_UNREAD");
  ASSERT_FALSE(Db(demotest::Calc).Execute("SELECT HEAD FROM lnode WHERE LNODE=90001"));
  // The load a switching makes on the graph it shows.
  doc->m_bFreeHApplied = false;
  doc->LoadGraph(doc->m_pDB, doc->m_pDBComp);
  ulm::testing::PumpPending();
  demotest::Exec(File("calc.mdb"), "ALTER TABLE lnode RENAME COLUMN HEAD_UNREAD TO HEAD");
  EXPECT_GT(boxes->Count(), 0u);
  for (const auto& box : boxes->Boxes())
    EXPECT_EQ(box.text.find("путь должен быть найден заново"), std::string::npos) << box.text;
  ASSERT_EQ(doc->m_Points.size(), before.size());
  EXPECT_EQ(int(doc->m_nPoints), 3);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(doc->m_Points[i].Name, before[i].Name) << i;
    EXPECT_EQ(doc->m_Points[i].Val[1].Start, before[i].Val[1].Start) << i;
  }
}

// Elements cut by the end of the path (a station entry on the last edge) leave the point its own
// head and end the graph there; a path longer than a graph holds keeps its first points and says so.
TEST_F(DravikDemoSingleLine, AStationCutByThePathsEndAndAnOverlongPathEndTheGraph) {
  Run(demotest::Calc, "DELETE FROM pathobj WHERE NUMPATH=801 AND USEORDER > 5");
  Run(demotest::Calc, "UPDATE ledge SET FLAGB=0 WHERE NLEDGE=90102");
  CPiezomDoc* doc = Draw(2);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(int(doc->m_nPoints), 4);
  const PIEZOMPOINT& last = doc->m_Points[3];
  EXPECT_EQ(std::string(last.Name.GetString()), nodes[3].name);
  EXPECT_EQ(last.Val[1].End, last.Val[1].Start);
  EXPECT_EQ(boxes->Count(), 0u);

  // 300 nodes back and forth along plain pipes.
  Run(demotest::Calc, "DELETE FROM pathobj WHERE NUMPATH=801");
  Run(demotest::Calc, "UPDATE ledge SET FLAGB=0");
  for (int u = 1; u <= 300; ++u) {
    Run(demotest::Calc, "INSERT INTO pathobj (NUMPATH, VIDOBJ, NUM, USEORDER) VALUES (801, 3, " +
                            std::to_string(90001 + (u - 1) % 2) + ", " + std::to_string(u) + ")");
    if (u < 300)
      Run(demotest::Calc, "INSERT INTO pathobj (NUMPATH, VIDOBJ, NUM, USEORDER) VALUES (801, 0, 90101, " +
                              std::to_string(u) + ")");
  }
  doc = Draw(2);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(int(doc->m_nPoints), 255);
  EXPECT_TRUE(doc->m_bTruncated);
  CString text;
  text.LoadString(IDS_DRAVIK_TRUNCATED);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, std::string(text.GetString()));
}

// Two calculations of a water network's path: the compared base's heads are curve 5, joined by the
// same rule as curve 1, under the compared calculation's name; curves 2 to 4 have no values. The
// base compared with itself gives curve 1 again; on files, a copy whose heads are 7 m higher gives
// them 7 m higher. The compared base's extra heads (rows of use order -100 times a point's, plus
// 0: the point's end; plus 1: nothing; plus 2 or more: the end moves into the extra value) end the
// second and third points' curve 5.
TEST_F(DravikDemoSingleLine, TheComparedCalculationsHeadsAreCurveFive) {
  CPiezomDoc* plain = Draw(2);
  ASSERT_NE(plain, nullptr);
  const std::vector<PIEZOMPOINT> want = plain->m_Points;
  ASSERT_EQ(want.size(), 3u);
  const int extraOrders[3] = {-200, -201, -405};
  const double extraHeads[3] = {33.5, 99.0, 61.25};
  for (int k = 0; k < 3; ++k) {
    const std::string l = std::to_string(90021 + k);
    Run(demotest::Calc, "INSERT INTO lnode (LNODE, NUMNODE, GLCOMP, HEAD) VALUES (" + l + ", " +
                            std::to_string(nodes[size_t(2 * k)].num) + ", 77, " +
                            std::to_string(extraHeads[k]) + ")");
    Run(demotest::Calc, "INSERT INTO pathobj (NUMPATH, VIDOBJ, NUM, USEORDER) VALUES (801, 3, " + l + ", " +
                            std::to_string(extraOrders[k]) + ")");
  }
  auto compare = [&](const CString& connect, double rise) {
    SCOPED_TRACE(connect.GetString());
    PIEZOMREQ req{};
    req.SYSTEM = 2;
    req.PERSON = 1;
    req.Regime = 1;
    auto* cmp = new CDatabNet;
    ASSERT_EQ(cmp->OpenNet(connect, 0), 1);
    ASSERT_EQ(DrawCompPiezom(GetCurDB(4), cmp, "Вариант Б", 801, 801, "Путь 801", 0, &req), 1);
    delete cmp;
    ulm::testing::PumpPending();
    EXPECT_EQ(boxes->Count(), 0u) << (boxes->Count() ? boxes->Boxes()[0].text : "");
    auto* doc = LastOf<CPiezomDoc>(PiezomDocTemplate());
    ASSERT_NE(doc, plain);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nLastCurve, 5);
    EXPECT_FALSE(doc->m_bNoValues[1]);
    EXPECT_FALSE(doc->m_bNoValues[5]);
    for (int c = 2; c <= 4; ++c) EXPECT_TRUE(doc->m_bNoValues[c]) << c;
    EXPECT_EQ(doc->GetItemText(5), CString("Давление (сравнительное) Вариант Б"));
    // The compared curve is drawn with its own settings, as the first one is (odd curves red).
    EXPECT_TRUE(doc->m_bShow[5]);
    EXPECT_EQ(doc->m_Color[5], RGB(255, 0, 0));
    EXPECT_EQ(int(doc->m_LineWeight[5]), 4);
    EXPECT_EQ(doc->m_MarkSize[5], 36);
    EXPECT_EQ(doc->m_bSourceKnown, 1);
    ASSERT_EQ(doc->m_Points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      const PIEZOMPOINT& p = doc->m_Points[i];
      EXPECT_EQ(p.Name, want[i].Name);
      EXPECT_NEAR(p.Flow1, want[i].Flow1, 1e-6);
      for (auto [got, first] : {std::pair{p.Val[1].Start, want[i].Val[1].Start},
                                {p.Val[1].End, want[i].Val[1].End},
                                {p.Val[1].Extra, want[i].Val[1].Extra}})
        EXPECT_EQ(got, first);
      // The extra heads: the second point's end; the third point's end, its old end the extra.
      const double end = i == 1   ? extraHeads[0] + p.Geoh
                         : i == 2 ? extraHeads[2] + p.Geoh
                                  : want[i].Val[1].End;
      const double extra = i == 2 ? want[i].Val[1].End : want[i].Val[1].Extra;
      for (auto [got, first] :
           {std::pair{p.Val[5].Start, want[i].Val[1].Start}, {p.Val[5].End, end}, {p.Val[5].Extra, extra}}) {
        if (first == NOVALUE)
          EXPECT_EQ(got, NOVALUE);
        else
          EXPECT_NEAR(got, first + rise, 1e-4);
      }
    }
    doc->OnCloseDocument();
    ulm::testing::PumpPending();
  };
  compare(GetCurDB(4)->GetConnect(), 0.0);
  if (demotest::OnServer()) return;
  std::string connect;
  ASSERT_NO_FATAL_FAILURE(connect = RaisedCopy(7.0));
  compare(connect.c_str(), 7.0);
}

// Two calculations of a cable network's path: both curves are its voltages as calculated (the
// graph's section keeps absolute heights for pressures, and a voltage is no height over the
// ground), joined by the same rule as the pressures, the currents and lengths of its edges.
TEST_F(DravikDemoSingleLine, TheComparedCalculationsOfACableNetworkAreItsVoltagesAsCalculated) {
  PIEZOMREQ req{};
  req.SYSTEM = 5;
  req.PERSON = 1;
  req.Regime = 1;
  auto* cmp = new CDatabNet;
  ASSERT_EQ(cmp->OpenNet(GetCurDB(4)->GetConnect(), 0), 1);
  ASSERT_EQ(DrawCompPiezom(GetCurDB(4), cmp, "Вариант Б", 801, 801, "Путь 801", 0, &req), 1);
  delete cmp;
  ulm::testing::PumpPending();
  EXPECT_EQ(boxes->Count(), 0u) << (boxes->Count() ? boxes->Boxes()[0].text : "");
  auto* doc = LastOf<CPiezomDoc>(PiezomDocTemplate());
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(int(doc->m_nPoints), 3);
  const struct {
    double start, end, extra;
    int edge;
  } want[3] = {{heads[0], heads[0], NOVALUE, -1}, {heads[1], heads[2], NOVALUE, 0}, {heads[3], heads[6], heads[5], 2}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    const PIEZOMPOINT& p = doc->m_Points[size_t(i)];
    for (int c : {1, 5}) {
      EXPECT_NEAR(p.Val[c].Start, want[i].start, 1e-4) << c;
      EXPECT_NEAR(p.Val[c].End, want[i].end, 1e-4) << c;
      if (want[i].extra == NOVALUE)
        EXPECT_EQ(p.Val[c].Extra, NOVALUE) << c;
      else
        EXPECT_NEAR(p.Val[c].Extra, want[i].extra, 1e-4) << c;
    }
    const int e = want[i].edge;
    EXPECT_NEAR(p.Length, e < 0 ? 0.0 : lengths[e], 1e-4);
  }
}

}  // namespace

// The settings sheet of each single-line kind, opened by its command: a voltage graph (5) shows only
// the main page, its curves' pages and the additional page, the main page with the current and
// brand captions and without the heads' checks, a curve page with the voltage label; a sewer graph
// (3) has the houses' and the source pages but no ground page; a water graph (2) has all three.
// Neither shows the static line, the signal limits or the collapsing of nodes.
TEST_F(DravikDemoSingleLine, EachKindsSettingsSheetHasThePagesAndControlsOfItsKind) {
  const struct {
    int system;
    bool house, ground, source;
    const char *current, *brand, *label;
  } kinds[] = {{5, false, false, false, "Ток", "Марку", "Подпись напряжения"},
               {3, true, false, true, "Расходы", "Диаметры", "Подпись напора"},
               {2, true, true, true, "Расходы", "Диаметры", "Подпись напора"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.system);
    CPiezomDoc* doc = Draw(k.system);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = pos ? dynamic_cast<CPiezomView*>(doc->GetNextView(pos)) : nullptr;
    ASSERT_NE(view, nullptr);
    int curves = 0;
    for (int c = std::max(int(doc->m_nFirstCurve), 1); c <= doc->m_nLastCurve; ++c)
      curves += c != 10 && !doc->m_bNoValues[c] ? 1 : 0;
    ASSERT_GT(curves, 0);

    ulm::testing::ModalActs acts;
    int pages = -1;
    bool house = false, ground = false, source = false;
    std::map<int, bool> shown;
    CString current, brand, label;
    acts.Then<CPiezomSheet>([&](CPiezomSheet& sheet) {
      pages = sheet.GetPageCount();
      house = sheet.GetPageIndex(&sheet.m_pageCurve[10]) >= 0;
      ground = sheet.GetPageIndex(&sheet.m_pageCurve[0]) >= 0;
      source = sheet.GetPageIndex(&sheet.m_pageSource) >= 0;
      CMainPage& main = sheet.m_pageMain;
      for (int id : {IDC_DRAVIK_FREEH, IDC_DRAVIK_ISFREEQ, IDC_DRAVIK_JOINING, IDC_DRAVIK_INTQ, IDC_DRAVIK_PS,
                     IDC_DRAVIK_PRESSSTAT, IDC_DRAVIK_SIGNAL, IDC_DRAVIK_COLLAPSE, IDC_DRAVIK_NAME})
        shown[id] = main.GetDlgItem(id) && main.GetDlgItem(id)->IsWindowVisible();
      main.GetDlgItemText(IDC_DRAVIK_Q, current);
      main.GetDlgItemText(IDC_DRAVIK_DIAM, brand);
      // The first curve's page.
      for (int i = 0; i < sheet.GetPageCount(); ++i) {
        auto* page = dynamic_cast<CCurvePage*>(sheet.GetPage(i));
        if (!page || page->m_nSlot == 0 || page->m_nSlot == 10) continue;
        ShowPage(sheet, *page);
        page->GetDlgItemText(IDC_DRAVIK_LABELCAPTION, label);
        break;
      }
      ClickOn(sheet, IDCANCEL);
    });
    view->SendMessage(WM_COMMAND, ID_DRAVIK_SETTINGS);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_EQ(house, k.house);
    EXPECT_EQ(ground, k.ground);
    EXPECT_EQ(source, k.source);
    EXPECT_EQ(pages, 2 + curves + int(k.house) + int(k.ground) + int(k.source));
    const bool heads = k.system != 5;
    EXPECT_EQ(shown[IDC_DRAVIK_FREEH], heads);
    EXPECT_EQ(shown[IDC_DRAVIK_ISFREEQ], heads);
    EXPECT_EQ(shown[IDC_DRAVIK_JOINING], heads);
    EXPECT_EQ(shown[IDC_DRAVIK_INTQ], heads);
    EXPECT_EQ(shown[IDC_DRAVIK_PS], heads);
    EXPECT_TRUE(shown[IDC_DRAVIK_NAME]);
    for (int id : {IDC_DRAVIK_PRESSSTAT, IDC_DRAVIK_SIGNAL, IDC_DRAVIK_COLLAPSE}) EXPECT_FALSE(shown[id]) << id;
    EXPECT_EQ(std::string(current.GetString()), k.current);
    EXPECT_EQ(std::string(brand.GetString()), k.brand);
    EXPECT_EQ(std::string(label.GetString()), k.label);
  }
}
