// The passport library's object services over the demo town, on both engines: the calculation
// inputs of sources and consumers, the bulk resistance run of the heat network against the
// formula evaluated here from the sites' own columns, and a run that is cancelled or fails
// leaving every row as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CommitRefusal.h"
#include "DemoAddressBases.h"
#include "DemoBasesTest.h"
#include "DemoSqlite.h"
#include "nostrel/Nostrel.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Services.h"
#include "semvolt/CurBases.h"
#include "system/CodePage.h"
#include "system/Profile.h"
#include "testing/RunProgram.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

class DemoServicesTest : public DemoBasesTest {
 protected:
  std::vector<std::vector<std::string>> Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  std::vector<std::vector<std::string>> CalcRows(const std::string& sql) {
    return Sql(File("calc.mdb"), sql);
  }
  void NetExec(const std::string& sql) { Exec(File("network.mdb"), sql); }
  // Every heat site gets resistance inputs: local resistances as a share (NFORM 2) on even
  // branches, as a sum of coefficients (NFORM 3) on odd ones; roughness, its factor and the
  // overgrowth vary with the branch.
  void GiveSitesInputs() {
    NetExec(
        "UPDATE site SET NFORM = 2 + (NBRANCH % 2), ROUGHS = 0.5 + (NBRANCH % 3) * 0.25, LOCPOT = 0.3, "
        "kLocPot = (NBRANCH % 4) * 0.5, LOCRES = 2.5 + TFB, KRGH = (NBRANCH % 5) * 0.4, OBLITE = NBRANCH % "
        "7");
  }
  // The heat formula of a site row (NFORM, LENGTH, OUTD, WPIPE, OBLITE, KRGH, ROUGHS, LOCPOT,
  // kLocPot, LOCRES), evaluated apart from the library; at least RESZERO.
  static double HeatRes(const std::vector<std::string>& r, double resZero) {
    auto v = [&](size_t i) { return r[i].empty() ? 0.0 : std::stod(r[i]); };
    const int nform = int(v(0));
    const double length = v(1), outd = v(2), wall = v(3), oblite = v(4);
    const double krgh = v(5) == 0 ? 1 : v(5), roughs = v(6), locpot = v(7), klocpot = v(8) == 0 ? 1 : v(8);
    const double locres = v(9);
    const double d = float((float(outd) - 2.0f * float(wall)) * (1.0f - float(oblite) / 100.0f));
    const double l = roughs != 0 ? std::log10(3.715 * d / (krgh * roughs)) : 1.0;
    const double lambda = 0.25 / (l * l);
    const double linear = 6375770.0 * length * lambda / std::pow(d, 5);
    double res = linear + (nform == 2 ? linear * locpot * klocpot : 6375.77 * locres / std::pow(d, 4));
    return std::max(res, resZero);
  }
  // The calculation graph of both regimes formed from the network, every component calculated.
  void FormGraph() {
    Open();
    ASSERT_EQ(VospraForm(1, 1, true), 0);
    ASSERT_EQ(VospraForm(1, 2, true), 0);
    Close();
    Exec(File("calc.mdb"), "UPDATE glcomp SET CALC = 2 WHERE GLCOMP > 0");
    Exec(File("calc.mdb"), "UPDATE glcompc SET CALC = 2 WHERE GLCOMP > 0");
    ASSERT_GT(std::stol(CalcRows("SELECT count(*) FROM ledge")[0][0]), 100);
    ASSERT_GT(std::stol(CalcRows("SELECT count(*) FROM ledgec")[0][0]), 100);
  }
  double ResZero() {
    auto rows = Net("SELECT RESZERO FROM compar");
    return rows.empty() || rows[0][0].empty() ? 0 : std::stod(rows[0][0]);
  }
};

}  // namespace

// The load of a source's flow: divided by the heating value of its special-flow row, sign kept;
// a row that is missing or a heating value of 0 gives 0 and leaves the caller's load.
TEST_F(DemoServicesTest, TheSourceLoadIsTheFlowOverTheHeatingValueOfItsSpecialFlow) {
  const auto sources = Net("SELECT NUMNODE FROM source ORDER BY NUMNODE");
  ASSERT_GE(sources.size(), 1u);
  const std::string node = sources[0][0];
  // The demo's sources feed its closed scheme (code 0, OTOPN 1): the load is the flow.
  EXPECT_EQ(Net("SELECT DISTINCT CODSPF FROM source"), (std::vector<std::vector<std::string>>{{"0"}}));
  Open();
  float closed = 99;
  EXPECT_EQ(CalcSourceLoad(std::stol(sources.back()[0]), 12.5f, closed), 1);
  EXPECT_FLOAT_EQ(closed, 12.5f);
  Close();
  NetExec("DELETE FROM specflow WHERE CODSPF IN (7, 8)");
  NetExec("INSERT INTO specflow (CODSPF, NAMESPF, OTOPN) VALUES (7, 'Отопление', 2.5)");
  NetExec("INSERT INTO specflow (CODSPF, NAMESPF, OTOPN) VALUES (8, 'Пусто', 0)");
  NetExec("UPDATE source SET CODSPF = 7 WHERE NUMNODE = " + node);
  Open();
  float load = 99;
  EXPECT_EQ(CalcSourceLoad(std::stol(node), -10.0f, load), 1);
  EXPECT_FLOAT_EQ(load, -4.0f);
  EXPECT_EQ(CalcSourceLoad(std::stol(node), 5.0f, load), 1);
  EXPECT_FLOAT_EQ(load, 2.0f);
  Close();
  NetExec("UPDATE source SET CODSPF = 8 WHERE NUMNODE = " + node);
  Open();
  load = 99;
  EXPECT_EQ(CalcSourceLoad(std::stol(node), 5.0f, load), 0);
  EXPECT_EQ(load, 99.0f);
  Close();
  NetExec("UPDATE source SET CODSPF = 9 WHERE NUMNODE = " + node);
  NetExec("DELETE FROM specflow WHERE CODSPF IN (0, 9)");
  Open();
  EXPECT_EQ(CalcSourceLoad(std::stol(node), 5.0f, load), 0);  // no special-flow row
  EXPECT_EQ(CalcSourceLoad(999999, 5.0f, load), 0);           // no source: code 0, no row
  EXPECT_EQ(load, 99.0f);
}

TEST_F(DemoServicesTest, WorkingValuesComeFromTheWinterColumnsInRegimeOneElseFromTheSummer) {
  NetExec(
      "UPDATE source SET QWINTER = 100 + NUMNODE % 10, POUTW = 60, QSUMMER = 40, POUTS = 55, QWORK = 1, POUT "
      "= 1");
  NetExec("UPDATE consumer SET QWINTER = 2.5, PINW = 30, QSUMMER = 0.5, PINS = 28");
  Open();
  CDatabNet* net = GetCurDB(CBS_NET);
  for (int regime : {1, 0, 2, 7}) {
    ASSERT_TRUE(CalcVosprSource(net, nullptr, regime));
    ASSERT_TRUE(CalcVosprConsum(net, nullptr, regime));
    const bool winter = regime == 1;
    EXPECT_EQ(Net(winter ? "SELECT count(*) FROM source WHERE QWORK <> QWINTER OR POUT <> POUTW"
                         : "SELECT count(*) FROM source WHERE QWORK <> QSUMMER OR POUT <> POUTS")[0][0],
              "0")
        << regime;
    EXPECT_EQ(Net(winter ? "SELECT count(*) FROM consumer WHERE LOAD <> QWINTER OR HKNOWN <> PINW"
                         : "SELECT count(*) FROM consumer WHERE LOAD <> QSUMMER OR HKNOWN <> PINS")[0][0],
              "0")
        << regime;
  }
  for (auto [kind, expected] : std::vector<std::pair<int, bool>>{
           {4, false}, {7, false}, {10, false}, {30, false}, {34, false}, {5, true}, {35, true}, {0, true}})
    EXPECT_EQ(SetVospraCalc(BYTE(kind)), expected) << kind;
}

// Every site's RES is the heat formula of its own columns (each site by itself, not the last site
// of its pipe), every pipe's calculation edges carry the sum of its sections in both regimes (a
// pipe of two sections had the last section's alone), and the components of both regimes are
// marked for recalculation.
TEST_F(DemoServicesTest, TheBulkRunGivesEverySiteTheHeatFormulaOfItsColumns) {
  GiveSitesInputs();
  ASSERT_NO_FATAL_FAILURE(FormGraph());
  Open();
  EXPECT_EQ(CalcResSitLedg(GetCurDB(CBS_NET), GetCurDB(CBS_META)), 1);
  Close();
  const double zero = ResZero();
  const auto sites =
      Net("SELECT NFORM, LENGTH, OUTD, WPIPE, OBLITE, KRGH, ROUGHS, LOCPOT, kLocPot, LOCRES, RES, "
          "NBRANCH, TFB, NSITE FROM site ORDER BY NBRANCH, TFB, NSITE");
  ASSERT_GT(sites.size(), 100u);
  int twoSites = 0;
  std::map<std::pair<std::string, std::string>, double> perPipe, largest;
  for (const auto& s : sites) {
    const double expected = HeatRes(s, zero), got = std::stod(s[10]);
    EXPECT_NEAR(got, expected, 1e-6 * expected) << "site " << s[11] << "/" << s[12] << "/" << s[13];
    perPipe[{s[11], s[12]}] += got;
    largest[{s[11], s[12]}] = std::max(largest[{s[11], s[12]}], got);
    if (s[13] == "2") ++twoSites;
  }
  EXPECT_GT(twoSites, 0);  // pipes of two sites with two different resistances are in the run
  int checked = 0, ofTwo = 0;
  for (const char* table : {"ledge", "ledgec"}) {
    for (const auto& e : CalcRows(std::string("SELECT NBRANCH, FLAGB, RES FROM ") + table)) {
      const auto pipe = perPipe.find({e[0], e[1]});
      if (pipe == perPipe.end()) continue;
      EXPECT_NEAR(std::stod(e[2]), pipe->second, 1e-6 * pipe->second) << table << " " << e[0] << "/" << e[1];
      ++checked;
      // An edge of a pipe of several sections: more than its largest section.
      if (pipe->second > 1.000001 * largest[pipe->first]) ++ofTwo;
    }
  }
  EXPECT_GT(checked, 100);
  EXPECT_GT(ofTwo, 0);
  EXPECT_EQ(CalcRows("SELECT count(*) FROM glcomp WHERE GLCOMP > 0 AND CALC <> 1")[0][0], "0");
  EXPECT_EQ(CalcRows("SELECT count(*) FROM glcompc WHERE GLCOMP > 0 AND CALC <> 1")[0][0], "0");
}

// A site that names no branch has no place for its resistance: the run leaves it as it is and
// goes on with the others; asked for by a branch number of 0, no site is read.
TEST_F(DemoServicesTest, ASiteThatNamesNoBranchIsLeftAndTheRunGoesOn) {
  GiveSitesInputs();
  const auto first = Net("SELECT NBRANCH, TFB, NSITE FROM site ORDER BY NBRANCH, TFB, NSITE")[0];
  NetExec("UPDATE site SET NBRANCH = 0, RES = 7.5 WHERE NBRANCH = " + first[0] + " AND TFB = " + first[1] +
          " AND NSITE = " + first[2]);
  Open();
  EXPECT_EQ(CalcResSitLedg(GetCurDB(CBS_NET), GetCurDB(CBS_META)), 1);
  {
    CLedgeRes res(GetCurDB(CBS_NET), true);
    EXPECT_FALSE(res.ReadSite(1, 0, 1));
  }
  Close();
  EXPECT_TRUE(m_boxes->Boxes().empty());
  EXPECT_EQ(Net("SELECT RES FROM site WHERE NBRANCH = 0")[0][0], "7.5");
  const double zero = ResZero();
  for (const auto& s :
       Net("SELECT NFORM, LENGTH, OUTD, WPIPE, OBLITE, KRGH, ROUGHS, LOCPOT, kLocPot, LOCRES, RES "
           "FROM site WHERE NBRANCH <> 0"))
    EXPECT_NEAR(std::stod(s[10]), HeatRes(s, zero), 1e-6 * HeatRes(s, zero));
}

// A calculation mode the heat formula does not know is told once for the run, not once a site,
// and no site's resistance is written.
TEST_F(DemoServicesTest, AnUnknownCalculationModeIsToldOnceForTheRun) {
  GiveSitesInputs();
  const auto before = Net("SELECT NBRANCH, TFB, NSITE, RES FROM site ORDER BY NBRANCH, TFB, NSITE");
  ASSERT_GT(before.size(), 2u);
  AddTownSetting(town, "city3/gengen.ini", "MODERES=3\n");
  Open();
  EXPECT_EQ(CalcResSitLedg(GetCurDB(CBS_NET), GetCurDB(CBS_META)), 1);
  Close();
  EXPECT_EQ(m_boxes->Count(), 1u);
  EXPECT_TRUE(m_boxes->Shown("compar.MODERES - ???"));
  m_boxes->Clear();
  EXPECT_EQ(Net("SELECT NBRANCH, TFB, NSITE, RES FROM site ORDER BY NBRANCH, TFB, NSITE"), before);
}

// A filter selects the sites of one branch; a filter that selects none still marks the components.
TEST_F(DemoServicesTest, AFilterSelectsTheSitesOfOneBranch) {
  GiveSitesInputs();
  const std::string before = Net("SELECT count(*) FROM site WHERE NBRANCH <> 3 AND RES IS NOT NULL")[0][0];
  const auto old = Net("SELECT sum(RES) FROM site WHERE NBRANCH <> 3")[0][0];
  Exec(File("calc.mdb"), "UPDATE glcomp SET CALC = 2 WHERE GLCOMP > 0");
  Open();
  EXPECT_EQ(CalcResSitLedgFilter(GetCurDB(CBS_NET), GetCurDB(CBS_META), "NBRANCH=3"), 1);
  Close();
  EXPECT_EQ(Net("SELECT sum(RES) FROM site WHERE NBRANCH <> 3")[0][0], old);
  const double zero = ResZero();
  for (const auto& s :
       Net("SELECT NFORM, LENGTH, OUTD, WPIPE, OBLITE, KRGH, ROUGHS, LOCPOT, kLocPot, LOCRES, RES "
           "FROM site WHERE NBRANCH = 3"))
    EXPECT_NEAR(std::stod(s[10]), HeatRes(s, zero), 1e-6 * HeatRes(s, zero));
  Exec(File("calc.mdb"), "UPDATE glcomp SET CALC = 2 WHERE GLCOMP > 0");
  Open();
  EXPECT_EQ(CalcResSitLedgFilter(GetCurDB(CBS_NET), GetCurDB(CBS_META), "NBRANCH=-5"), 1);
  Close();
  EXPECT_EQ(CalcRows("SELECT count(*) FROM glcomp WHERE GLCOMP > 0 AND CALC <> 1")[0][0], "0");
}

// Cancel in the progress window, and a calculation edge that cannot be written: the run says so
// (also through the run over every site) and every site, edge and component is as it was.
TEST_F(DemoServicesTest, ACancelledOrFailedRunLeavesEveryRowAsItWas) {
  GiveSitesInputs();
  ASSERT_NO_FATAL_FAILURE(FormGraph());
  const auto sites = Net("SELECT NBRANCH, TFB, NSITE, RES FROM site ORDER BY NBRANCH, TFB, NSITE");
  const auto edges = CalcRows("SELECT NLEDGE, RES FROM ledge ORDER BY NLEDGE");
  const auto comps = CalcRows("SELECT GLCOMP, CALC FROM glcomp ORDER BY GLCOMP");
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(Net("SELECT NBRANCH, TFB, NSITE, RES FROM site ORDER BY NBRANCH, TFB, NSITE"), sites) << what;
    EXPECT_EQ(CalcRows("SELECT NLEDGE, RES FROM ledge ORDER BY NLEDGE"), edges) << what;
    EXPECT_EQ(CalcRows("SELECT GLCOMP, CALC FROM glcomp ORDER BY GLCOMP"), comps) << what;
  };
  Open();
  {
    ulm::testing::ModalActs acts;
    acts.Then<CDialProgress>(
        [](CDialProgress& p) { ulm::testing::PostClick(p.GetDlgItem(IDCANCEL)->m_hWnd); });
    EXPECT_EQ(CalcResSitLedg(GetCurDB(CBS_NET), GetCurDB(CBS_META)), 0);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  Close();
  unchanged("cancelled");
  // The edges of the last branch the run reaches refuse to be written.
  std::string last;
  for (auto s = sites.rbegin(); s != sites.rend() && last.empty(); ++s)
    if (CalcRows("SELECT count(*) FROM ledge WHERE NBRANCH = " + (*s)[0] + " AND FLAGB = " + (*s)[1])[0][0] !=
        "0")
      last = (*s)[0];
  ASSERT_FALSE(last.empty());
  RefuseWrites(File("calc.mdb"), "ledge", "UPDATE", "NEW.NBRANCH = " + last);
  m_boxes->Clear();
  Open();
  EXPECT_EQ(CalcResSitLedgFilter(GetCurDB(CBS_NET), GetCurDB(CBS_META), ""), 0);
  Close();
  EXPECT_FALSE(m_boxes->Boxes().empty());  // the database core said why
  m_boxes->Clear();
  unchanged("failed");
  // Every write runs, but the network base refuses to commit the sites: the edges and the
  // components of the calculation base are not committed either.
  AllowWrites(File("calc.mdb"), "ledge");
  RefuseCommits(File("network.mdb"), "site", {"UPDATE"});
  Open();
  EXPECT_EQ(CalcResSitLedgFilter(GetCurDB(CBS_NET), GetCurDB(CBS_META), ""), 0);
  EXPECT_FALSE(GetCurDB(CBS_NET)->IsInTransaction());
  EXPECT_FALSE(GetCurDB(CBS_CALC)->IsInTransaction());
  Close();
  m_boxes->Clear();
  unchanged("refused");
}

// The bulk run in a process killed at each write of its commit in turn: the sites of the network
// base and the edges and components of the calculation base are all old or all new after each
// kill, the run being one transaction over both files. In the write-ahead journal each file
// commits on its own (no such promise); on the server a transaction has no files.
TEST_F(DemoServicesTest, ARunKilledInItsCommitLeavesTheSitesAndTheGraphBothOldOrBothNew) {
  if (OnServer()) GTEST_SKIP() << "the server's transaction is one commit";
  if (Net("PRAGMA journal_mode")[0][0] == "wal") GTEST_SKIP() << "the write-ahead journal commits each file alone";
  GiveSitesInputs();
  ASSERT_NO_FATAL_FAILURE(FormGraph());
  const auto branches = Net("SELECT NBRANCH FROM site GROUP BY NBRANCH ORDER BY NBRANCH LIMIT 3");
  ASSERT_EQ(branches.size(), 3u);
  const std::string in = "(" + branches[0][0] + "," + branches[1][0] + "," + branches[2][0] + ")";
  const std::string sitesSql = "SELECT NBRANCH, TFB, NSITE, RES FROM site WHERE NBRANCH IN " + in + " ORDER BY 1, 2, 3";
  const std::string edgesSql = "SELECT NLEDGE, RES FROM ledge WHERE NBRANCH IN " + in + " ORDER BY NLEDGE";
  const std::string marksSql = "SELECT GLCOMP, CALC FROM glcomp ORDER BY GLCOMP";
  const auto sites = Net(sitesSql), edges = CalcRows(edgesSql), marks = CalcRows(marksSql);
  ASSERT_FALSE(edges.empty());
  int kills = 0;
  bool committed = false;
  for (int at = 1; at <= 400 && !committed; ++at) {
    SCOPED_TRACE("killed at write " + std::to_string(at) + " of a commit");
    const auto run = ulm::testing::RunProgram(
        "env", {"ULM_KILL_AT=commit-files:" + std::to_string(at), ulm::testing::BuiltProgram("siteres"), "NBRANCH IN " + in},
        town);
    ASSERT_FALSE(run.timedOut);
    if (run.exitCode == 128 + SIGKILL)
      ++kills;
    else
      ASSERT_EQ(run.exitCode, 0) << run.output;
    const bool newSites = Net(sitesSql) != sites;
    ASSERT_EQ(CalcRows(edgesSql) != edges, newSites);
    ASSERT_EQ(CalcRows(marksSql) != marks, newSites);
    // Once committed, a run again changes nothing: the sweep ends.
    committed = newSites;
    if (run.exitCode == 0) ASSERT_TRUE(committed) << run.output;
  }
  EXPECT_TRUE(committed);
  EXPECT_GT(kills, 2);
}

namespace {

class DemoSiteCorrectionTest : public DemoServicesTest {
 protected:
  void SetUp() override {
    DemoServicesTest::SetUp();
    if (HasFatalFailure()) return;
    // A branch of two sites per pipe, the sites of different lengths, one with no year; its line on
    // the map 30 long and the new part's 10.
    branch = Net("SELECT NBRANCH FROM site GROUP BY NBRANCH HAVING count(*) = 4 ORDER BY NBRANCH")[0][0];
    fresh = std::to_string(std::stol(Net("SELECT max(NBRANCH) FROM branch")[0][0]) + 100);
    NetExec("UPDATE site SET LENGTH = 40 + 20 * NSITE + TFB, RES = 0.001 * NSITE * TFB WHERE NBRANCH = " +
            branch);
    NetExec("UPDATE site SET YEARBUILD = NULL WHERE NSITE = 2 AND NBRANCH = " + branch);
    Exec(File("graphics.mdb"), "UPDATE scr SET SIZEOBJ = 30 WHERE VIDOBJ = 0 AND NUM = " + branch);
    Exec(File("graphics.mdb"), "INSERT INTO scr (VIDOBJ, NUM, SIZEOBJ) VALUES (0, " + fresh + ", 10)");
    before = Sites(branch);
  }
  std::vector<std::vector<std::string>> Sites(const std::string& b) {
    return Net("SELECT TFB, NSITE, LENGTH, RES, YEARBUILD, DIAM, CODLAYING FROM site WHERE NBRANCH = " + b +
               " ORDER BY TFB, NSITE");
  }
  void ExpectScaled(const std::vector<std::vector<std::string>>& rows, double share) {
    ASSERT_EQ(rows.size(), before.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_NEAR(std::stod(rows[i][2]), std::stod(before[i][2]) * share, 1e-3) << i;
      EXPECT_NEAR(std::stod(rows[i][3]), std::stod(before[i][3]) * share, 1e-9) << i;
      for (size_t k : {0u, 1u, 4u, 5u, 6u}) EXPECT_EQ(rows[i][k], before[i][k]) << i << " " << k;
    }
  }
  // The calculation graph formed anew from the sites as they are.
  void FormGraph() {
    Open();
    ASSERT_EQ(VospraForm(1, 0, true), 0);
    Close();
  }
  // Every edge of both pipes of the branch, in both variants, carries the sum of its pipe's sites.
  void ExpectEdgesCarryTheSites(const std::string& b) {
    for (const char* table : {"ledge", "ledgec"})
      for (const char* pipe : {"1", "2"}) {
        SCOPED_TRACE(std::string(table) + " pipe " + pipe);
        const auto sites = Net("SELECT SUM(RES) FROM site WHERE NBRANCH = " + b + " AND TFB = " + pipe);
        const auto edges = CalcRows(std::string("SELECT RES FROM ") + table + " WHERE NBRANCH = " + b +
                                    " AND FLAGB = " + pipe);
        ASSERT_EQ(edges.size(), 1u);
        EXPECT_NEAR(std::stod(edges[0][0]), std::stod(sites[0][0]), 1e-7);
      }
  }
  bool Split() {
    Open();
    const bool ok = CorrNewSiteWork(GetCurDB(CBS_NET), GetCurDB(CBS_CITY), GetCurDB(CBS_META),
                                    std::stol(branch), std::stol(fresh));
    Close();
    return ok;
  }
  std::string branch, fresh;
  std::vector<std::vector<std::string>> before;
};

}  // namespace

// The split at map lengths 30 and 10: every site row of both pipes scaled by 3/4, its copy on the
// new branch by 1/4, each by its own value; the copies keep NULLs and every other column.
TEST_F(DemoSiteCorrectionTest, ASplitSharesEverySiteRowByTheMapLengths) {
  ASSERT_TRUE(Split());
  ExpectScaled(Sites(branch), 0.75);
  ExpectScaled(Sites(fresh), 0.25);
  EXPECT_EQ(Sites(fresh)[1][4], "");  // the year left out stays out
}

// A copy the base refuses, and a new part without a line on the map: nothing changes.
TEST_F(DemoSiteCorrectionTest, ASplitThatFailsChangesNothing) {
  RefuseWrites(File("network.mdb"), "site", "INSERT", "NEW.NSITE = 2");
  EXPECT_FALSE(Split());
  m_boxes->Clear();
  EXPECT_EQ(Sites(branch), before);
  EXPECT_TRUE(Sites(fresh).empty());
  AllowWrites(File("network.mdb"), "site");
  Exec(File("graphics.mdb"), "DELETE FROM scr WHERE VIDOBJ = 0 AND NUM = " + fresh);
  EXPECT_FALSE(Split());
  EXPECT_EQ(Sites(branch), before);
}

// Joins: the surviving branch keeps its sites stretched to the joined length; the kept branch's
// sites move to the survivor; a kept branch without sites keeps the other's instead of dropping them.
TEST_F(DemoSiteCorrectionTest, AJoinKeepsOneBranchsSitesStretchedToTheJoinedLength) {
  ASSERT_TRUE(Split());
  const auto a = Sites(branch), b = Sites(fresh);
  Open();
  ASSERT_TRUE(CorrJoinSite(std::stol(branch), std::stol(fresh), std::stol(branch)));
  Close();
  EXPECT_TRUE(Sites(fresh).empty());
  auto joined = Sites(branch);
  ASSERT_EQ(joined.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(std::stod(joined[i][2]), std::stod(a[i][2]) * 40 / 30, 1e-3);

  ASSERT_TRUE(Split());
  const auto part = Sites(fresh);
  Open();
  ASSERT_TRUE(
      CorrJoinSite(std::stol(branch), std::stol(fresh), std::stol(fresh)));  // the new part's sites stay
  Close();
  joined = Sites(branch);
  ASSERT_EQ(joined.size(), part.size());
  for (size_t i = 0; i < part.size(); ++i)
    EXPECT_NEAR(std::stod(joined[i][2]), std::stod(part[i][2]) * 4, 1e-3);
  EXPECT_TRUE(Sites(fresh).empty());

  // The kept branch named has no sites: the survivor's stay.
  const auto kept = Sites(branch);
  Open();
  ASSERT_TRUE(CorrJoinSite(std::stol(branch), std::stol(fresh), std::stol(fresh)));
  Close();
  joined = Sites(branch);
  ASSERT_EQ(joined.size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i)
    EXPECT_NEAR(std::stod(joined[i][2]), std::stod(kept[i][2]) * 40 / 30, 1e-3);
}

// The calculation graph after a split and after a join: the edges of both pipes of the branch
// (two sites a pipe) take the resistances of the sites as corrected, in both variants.
TEST_F(DemoSiteCorrectionTest, ASplitAndAJoinBringTheBranchsEdgesToItsSites) {
  ASSERT_NO_FATAL_FAILURE(FormGraph());
  ASSERT_TRUE(Split());
  ExpectEdgesCarryTheSites(branch);
  // The graph formed again after the split; the join keeps the new part's sites on the branch.
  ASSERT_NO_FATAL_FAILURE(FormGraph());
  Open();
  ASSERT_TRUE(CorrJoinSite(std::stol(branch), std::stol(fresh), std::stol(fresh)));
  Close();
  m_boxes->Clear();
  ExpectEdgesCarryTheSites(branch);
}

// A join inside the caller's transaction on the network base (the map's merge) that the caller then
// rolls back leaves the calculation graph as it was: the graph is the caller's to form after its
// commit, so no edge keeps the resistances of sites the rollback took back.
TEST_F(DemoSiteCorrectionTest, AJoinRolledBackByItsCallerLeavesTheGraphAsItWas) {
  GiveSitesInputs();  // the join's resistance run then gives the stretched sites new resistances
  ASSERT_TRUE(Split());
  ASSERT_NO_FATAL_FAILURE(FormGraph());
  const auto sites = Sites(branch);
  auto edges = [&] {
    return CalcRows("SELECT FLAGB, RES FROM ledge WHERE NBRANCH = " + branch +
                    " UNION ALL SELECT FLAGB, RES FROM "
                    "ledgec WHERE NBRANCH = " +
                    branch + " ORDER BY 1, 2");
  };
  const auto before = edges();
  ASSERT_FALSE(before.empty());
  Open();
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_TRUE(net->BeginTrans());
  EXPECT_TRUE(CorrJoinSite(std::stol(branch), std::stol(fresh), std::stol(branch)));
  net->Rollback();
  EXPECT_FALSE(GetCurDB(CBS_CALC)->IsInTransaction());
  Close();
  m_boxes->Clear();
  EXPECT_EQ(Sites(branch), sites);
  EXPECT_EQ(edges(), before);
}

// A join of its own whose network base refuses the commit leaves the sites and the calculation
// graph as they were: the resistance run's edges are committed with the sites or not at all.
TEST_F(DemoSiteCorrectionTest, AJoinWhoseCommitIsRefusedLeavesTheGraphAsItWas) {
  GiveSitesInputs();
  ASSERT_TRUE(Split());
  ASSERT_NO_FATAL_FAILURE(FormGraph());
  const auto sites = Sites(branch);
  const auto edges = [&] {
    return CalcRows("SELECT FLAGB, RES FROM ledge WHERE NBRANCH = " + branch + " ORDER BY 1, 2");
  };
  const auto before = edges();
  RefuseCommits(File("network.mdb"), "site", {"UPDATE"});
  Open();
  EXPECT_FALSE(CorrJoinSite(std::stol(branch), std::stol(fresh), std::stol(branch)));
  EXPECT_FALSE(GetCurDB(CBS_NET)->IsInTransaction());
  EXPECT_FALSE(GetCurDB(CBS_CALC)->IsInTransaction());
  Close();
  m_boxes->Clear();
  AllowCommits(File("network.mdb"));
  EXPECT_EQ(Sites(branch), sites);
  EXPECT_EQ(edges(), before);
}

// The consumers' water loads in a heat network: the coefficients cannot be read there, nothing is
// written and the hydraulic steps are skipped.
TEST_F(DemoServicesTest, ConsumerWaterLoadsAreRefusedInAHeatNetwork) {
  const auto loads = Net("SELECT CODCONS, LOAD, LOADMIN, LOADMAX FROM consumer ORDER BY CODCONS");
  Exec(File("network.mdb"), "ALTER TABLE consumer ADD COLUMN NUMINHAB INTEGER");
  Exec(File("network.mdb"), "ALTER TABLE consumer ADD COLUMN SUPPL_WAT INTEGER");
  NetExec("UPDATE consumer SET NUMINHAB = 120, SUPPL_WAT = 1");
  Open();
  EXPECT_FALSE(CorrConsComcLoad(GetCurDB(CBS_NET), "", 2, 150.0f));
  Close();
  EXPECT_EQ(Net("SELECT CODCONS, LOAD, LOADMIN, LOADMAX FROM consumer ORDER BY CODCONS"), loads);
}

namespace {

// The heat town's bases as a fixture of another network system: its SYSTEM setting changed, the
// columns that system's formula reads added to its tables, one site computed at a time.
class DemoOtherSystemsTest : public DemoServicesTest {
 protected:
  void SetUp() override {
    DemoServicesTest::SetUp();
    if (HasFatalFailure()) return;
    branch = Net("SELECT NBRANCH FROM site GROUP BY NBRANCH HAVING count(*) = 2 ORDER BY NBRANCH")[0][0];
    NetExec("DELETE FROM site WHERE TFB = 2 AND NBRANCH = " + branch);
    NetExec(
        "UPDATE site SET LENGTH = 200, OUTD = 114, WPIPE = 7, OBLITE = 0, KRGH = 0, LOCRES = 0 WHERE NBRANCH "
        "= " +
        branch);
    NetExec("UPDATE compar SET RESZERO = 0");
  }
  void UseSystem(int system) {
    const std::string path = town + "/city3/gengen.ini";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const size_t at = s.find("SYSTEM=1");
    ASSERT_NE(at, std::string::npos);
    s.replace(at, 8, "SYSTEM=" + std::to_string(system));
    std::ofstream(path, std::ios::trunc) << s;
  }
  void AddColumns(const std::string& file, const std::string& table,
                  const std::vector<std::string>& columns) {
    for (const auto& c : columns) Exec(File(file.c_str()), "ALTER TABLE " + table + " ADD COLUMN " + c);
  }
  int Run(CDatabNet* material = nullptr) {
    Open();
    const int result =
        CalcResSitLedgFilter(GetCurDB(CBS_NET), material ? material : GetCurDB(CBS_NET), "NBRANCH=" + branch);
    Close();
    return result;
  }
  double Site(const std::string& column) {
    return std::stod(Net("SELECT " + column + " FROM site WHERE NBRANCH = " + branch)[0][0]);
  }
  std::string branch;
};

}  // namespace

// Water: a specific resistance, the equivalent roughness with a local part, the pipe-material
// table; the edges get the exponent 2 (the material's for the table), factors of 0 count as 1.
TEST_F(DemoOtherSystemsTest, WaterSitesByTheirWayOfGivingTheResistance) {
  ASSERT_NO_FATAL_FAILURE(UseSystem(2));
  Exec(File("calc.mdb"), "INSERT INTO ledge (NBRANCH, FLAGB, RES, DEGR) VALUES (" + branch + ", 0, 0, 0)");
  AddColumns("network.mdb", "site", {"KL REAL", "KH REAL", "KY REAL"});
  AddColumns("network.mdb", "ff", {"KRAS FLOAT", "PRAS FLOAT"});
  NetExec("DELETE FROM ff WHERE NFORMMAT = 9");
  NetExec("INSERT INTO ff (NFORMMAT, NAMEFF, DEGR, KRAS, PRAS) VALUES (9, 'Сталь', 1.9, 0.0015, 5.1)");
  const double d = 100, l = 200;
  NetExec("UPDATE site SET NFORMGC = 2, YDRES = 0.00125 WHERE NBRANCH = " + branch);
  EXPECT_EQ(Run(), 1);
  EXPECT_NEAR(Site("RES"), 0.00125 * l, 1e-9);
  NetExec("UPDATE site SET NFORMGC = 3, DELEQ = 0.5, LOCRES = 4, KL = 2 WHERE NBRANCH = " + branch);
  EXPECT_EQ(Run(), 1);
  double expected =
      (6377935.4 * 0.11 * std::pow(0.5 / d, 0.25) * std::pow(1 / d, 5) * l + 6375.77 * 4 / std::pow(d, 4)) *
      2;
  EXPECT_NEAR(Site("RES"), expected, 1e-6 * expected);
  const auto edges = CalcRows("SELECT RES, DEGR FROM ledge WHERE NBRANCH = " + branch + " AND FLAGB = 0");
  ASSERT_EQ(edges.size(), 1u);
  for (const auto& e : edges) {
    EXPECT_NEAR(std::stod(e[0]), expected, 1e-6 * expected);
    EXPECT_EQ(std::stod(e[1]), 2.0);
  }
  NetExec("UPDATE site SET NFORMGC = 4, NFORMMAT = 9, LOCRES = 0, KL = 0 WHERE NBRANCH = " + branch);
  EXPECT_EQ(Run(), 1);
  expected = 0.0015 * std::pow(10.0, 3 * 5.1) * l / (std::pow(3600.0, double(1.9f)) * std::pow(d, 5.1));
  EXPECT_NEAR(Site("RES"), expected, 1e-5 * expected);
  for (const auto& e : CalcRows("SELECT DEGR FROM ledge WHERE NBRANCH = " + branch + " AND FLAGB = 0"))
    EXPECT_NEAR(std::stod(e[0]), 1.9, 1e-6);
}

// Water sites of the pipe-material way without their pipe kind: the run says so once, not once a
// site, leaves them as they are and goes on.
TEST_F(DemoOtherSystemsTest, SitesWithoutTheirPipeKindAreToldOfOnceForTheRun) {
  ASSERT_NO_FATAL_FAILURE(UseSystem(2));
  AddColumns("network.mdb", "site", {"KL REAL", "KH REAL", "KY REAL"});
  NetExec("UPDATE site SET NFORMGC = 4, NFORMMAT = NULL, RES = 2.5");
  ASSERT_GT(std::stol(Net("SELECT count(*) FROM site")[0][0]), 2);
  Open();
  EXPECT_EQ(CalcResSitLedg(GetCurDB(CBS_NET), GetCurDB(CBS_NET)), 1);
  Close();
  EXPECT_EQ(m_boxes->Count(), 1u);
  EXPECT_TRUE(m_boxes->Shown("Отсутствует вид труб site.NFORMMAT"));
  m_boxes->Clear();
  EXPECT_EQ(Net("SELECT count(*) FROM site WHERE RES <> 2.5")[0][0], "0");
}

// Cables: R and X from the mark's linear resistance and the reactance interpolated between the
// distances of CnReactRes, the full resistance √(R²+X²); TYPU 2 takes √3/1000 for 1/1000.
TEST_F(DemoOtherSystemsTest, CableSitesTakeTheFullResistanceOfTheirMark) {
  ASSERT_NO_FATAL_FAILURE(UseSystem(5));
  AddColumns("network.mdb", "site", {"TYPU SMALLINT", "lenBetw INTEGER", "actRES REAL", "reactRes REAL"});
  Exec(File("city.mdb"),
       "CREATE TABLE CNCABLE (NUMMARKA INTEGER, LINRES REAL, isCb SMALLINT, kolzh INTEGER)");
  Exec(File("city.mdb"), "INSERT INTO CNCABLE VALUES (3, 0.5, 1, 1)");
  Exec(File("network.mdb"),
       "CREATE TABLE CnReactRes (NUMMARKA INTEGER, BETW INTEGER, X0 REAL, TYPU SMALLINT)");
  NetExec("INSERT INTO CnReactRes VALUES (3, 10, 0.2, 1)");
  NetExec("INSERT INTO CnReactRes VALUES (3, 30, 0.4, 1)");
  for (int typu : {1, 2}) {
    NetExec("UPDATE site SET CODMARKA = 3, TYPU = " + std::to_string(typu) +
            ", lenBetw = 20 WHERE NBRANCH = " + branch);
    EXPECT_EQ(Run(), 1);
    const double k = typu == 1 ? 0.001 : std::sqrt(3.0) / 1000, r = k * 200 * 0.5, x = k * 200 * 0.3;
    EXPECT_NEAR(Site("actRES"), r, 1e-6 * r) << typu;
    EXPECT_NEAR(Site("reactRes"), x, 1e-6 * x) << typu;
    EXPECT_NEAR(Site("RES"), std::sqrt(r * r + x * x), 1e-6 * r) << typu;
  }
  // A mark with a row lacking its linear resistance: R is 0 for all its sites.
  Exec(File("city.mdb"), "INSERT INTO CNCABLE VALUES (3, NULL, 1, 1)");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Site("actRES"), 0);
}

// A cable branch of two lines, the first of two sections: each line's calculation edge takes the
// sum of its own sections (every line's edge took the value of the site written last), also
// after a second run and when one section of the line alone is worked out again.
TEST_F(DemoOtherSystemsTest, EachLineOfACableBranchTakesItsOwnSections) {
  ASSERT_NO_FATAL_FAILURE(UseSystem(5));
  AddColumns("network.mdb", "site", {"TYPU SMALLINT", "actRES REAL", "reactRes REAL"});
  Exec(File("city.mdb"),
       "CREATE TABLE CNCABLE (NUMMARKA INTEGER, LINRES REAL, isCb SMALLINT, kolzh INTEGER)");
  Exec(File("city.mdb"), "INSERT INTO CNCABLE VALUES (3, 0.5, 1, 1)");
  const std::string first = Net("SELECT NSITE FROM site WHERE NBRANCH = " + branch)[0][0];
  NetExec("UPDATE site SET NLINE = 1, CODMARKA = 3, TYPU = 1, RES = 0 WHERE NBRANCH = " + branch);
  for (const auto& [nsite, line, length] : std::vector<std::tuple<int, int, int>>{{1, 2, 300}, {2, 1, 50}})
    NetExec("INSERT INTO site (NBRANCH, TFB, NSITE, NLINE, LENGTH, CODMARKA, TYPU, RES) VALUES (" + branch +
            ", 1, " + std::to_string(std::stoi(first) + nsite) + ", " + std::to_string(line) + ", " +
            std::to_string(length) + ", 3, 1, 0)");
  Exec(File("calc.mdb"), "DELETE FROM ledge WHERE NBRANCH = " + branch);
  for (int line : {1, 2})
    Exec(File("calc.mdb"), "INSERT INTO ledge (NBRANCH, FLAGB, NLINE, RES) VALUES (" + branch + ", 0, " +
                               std::to_string(line) + ", 0)");
  auto edge = [&](int line) {
    return std::stod(CalcRows("SELECT RES FROM ledge WHERE NBRANCH = " + branch +
                              " AND NLINE = " + std::to_string(line))[0][0]);
  };
  // R = 0.001 × length × 0.5 by site: line 1 of 200 and 50 m, line 2 of 300 m.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(Run(), 1);
    EXPECT_NEAR(edge(1), 0.001 * 250 * 0.5, 1e-6) << pass;
    EXPECT_NEAR(edge(2), 0.001 * 300 * 0.5, 1e-6) << pass;
  }
  NetExec("UPDATE site SET LENGTH = 100 WHERE NBRANCH = " + branch + " AND NSITE = " + first);
  Open();
  EXPECT_EQ(
      CalcResSitLedgFilter(GetCurDB(CBS_NET), GetCurDB(CBS_NET), "NBRANCH=" + branch + " AND NSITE=" + first),
      1);
  Close();
  EXPECT_NEAR(edge(1), 0.001 * 150 * 0.5, 1e-6);
  EXPECT_NEAR(edge(2), 0.001 * 300 * 0.5, 1e-6);
}

// Three grades: a branch of two sections gives its calculation edge the sums of their six grade
// resistances (the edge took the last section's alone), each section keeping its own.
TEST_F(DemoOtherSystemsTest, AGradedBranchsEdgeTakesTheSumsOfItsSections) {
  ASSERT_NO_FATAL_FAILURE(UseSystem(3));
  AddColumns("network.mdb", "compar", {"ROl REAL", "ROm REAL", "ROh REAL", "Nl REAL", "Nm REAL", "Nh REAL"});
  NetExec("UPDATE compar SET ROl = 0.7, ROm = 0.75, ROh = 0.8, Nl = 1.1, Nm = 1.2, Nh = 1.3");
  const std::string first = Net("SELECT NSITE FROM site WHERE NBRANCH = " + branch)[0][0];
  NetExec("INSERT INTO site (NBRANCH, TFB, NSITE, LENGTH, OUTD, WPIPE, OBLITE, KRGH, LOCRES) VALUES (" +
          branch + ", 1, " + std::to_string(std::stoi(first) + 1) + ", 80, 89, 4, 0, 0, 0)");
  NetExec("UPDATE site SET DELEQ = 0.5, LOCRES = 3 WHERE NBRANCH = " + branch);
  Exec(File("calc.mdb"), "DELETE FROM ledge WHERE NBRANCH = " + branch);
  Exec(File("calc.mdb"), "INSERT INTO ledge (NBRANCH, FLAGB, RESL) VALUES (" + branch + ", 0, 0)");
  EXPECT_EQ(Run(), 1);
  const char* const grades[] = {"RESL", "RESM", "RESH", "RESFL", "RESFM", "RESFH"};
  for (const char* c : grades) {
    const auto sites =
        Net(std::string("SELECT ") + c + " FROM site WHERE NBRANCH = " + branch + " ORDER BY NSITE");
    ASSERT_EQ(sites.size(), 2u);
    const double a = std::stod(sites[0][0]), b = std::stod(sites[1][0]);
    EXPECT_GT(std::fabs(a - b), 1e-9 * a) << c;  // two sections of their own
    const double e =
        std::stod(CalcRows(std::string("SELECT ") + c + " FROM ledge WHERE NBRANCH = " + branch)[0][0]);
    EXPECT_NEAR(e, a + b, 1e-5 * (a + b)) << c;
  }
}

// Sewers: the carrying capacity from COMPAR's group and the slope between the branch's ends; a
// missing group stops the run before any site with the message.
TEST_F(DemoOtherSystemsTest, SewerSitesGetTheirCarryingCapacity) {
  ASSERT_NO_FATAL_FAILURE(UseSystem(4));
  NetExec("UPDATE compar SET AmaxQ = 0.9, WmaxQ = 1.1, RmaxQ = 0.8, K1n = 0, K2n = 0.014, Dn = 100");
  Open();
  EXPECT_EQ(CalcResSitLedgFilter(GetCurDB(CBS_NET), GetCurDB(CBS_NET), "NBRANCH=" + branch), 0);
  Close();
  EXPECT_TRUE(m_boxes->Shown("Compar - ComparAmaxQ"));
  m_boxes->Clear();
  NetExec("UPDATE compar SET K1n = 0.013");
  const auto nodes = Net("SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH = " + branch);
  NetExec("UPDATE nodext SET GEODH = 150 WHERE NBRANCH = " + branch + " AND NUMNODE = " + nodes[0][0]);
  NetExec("UPDATE nodext SET GEODH = 148 WHERE NBRANCH = " + branch + " AND NUMNODE = " + nodes[0][1]);
  EXPECT_EQ(Run(), 1);
  // d = 100 equals Dn: K1n; heights 150 and 148 over 200 m.
  const double d = 0.1, slope = 0.01;
  const double expected = 3600 * 0.9 * 1.1 * 0.8 * std::pow(d, 2.5) *
                          (17.72 * std::log10(0.8 * d) + 1 / 0.013) * std::sqrt(slope);
  EXPECT_NEAR(Site("CarCpt"), expected, 1e-5 * expected);
}

// The demo's sewer network: a site's carrying capacity, worked out by the passport's resistance
// rule after its form, takes the factors of the sewers' own comparison row (a pipe of 100 mm takes
// K1n); the heat network's row has the columns but no factors, and nothing there reads them.
TEST_F(DemoServicesTest, TheSewersCarryingCapacityTakesItsOwnComparisonFactors) {
  SetCurrentRegion(town, 40);
  const std::string sewer = File("sewer.mdb");
  EXPECT_EQ(Sql(sewer, "SELECT AmaxQ, WmaxQ, RmaxQ, K1n, K2n, Dn FROM compar"),
            (std::vector<std::vector<std::string>>{{"0.9", "1.1", "0.8", "0.013", "0.014", "100"}}));
  EXPECT_EQ(Net("SELECT AmaxQ, K1n, alfMin FROM compar"),
            (std::vector<std::vector<std::string>>{{"", "", ""}}));
  const auto rows =
      Sql(sewer, "SELECT NBRANCH FROM site GROUP BY NBRANCH HAVING count(*) = 1 ORDER BY NBRANCH");
  ASSERT_FALSE(rows.empty());
  const std::string branch = rows[0][0];
  Exec(sewer, "UPDATE site SET LENGTH = 200, OUTD = 114, WPIPE = 7, OBLITE = 0 WHERE NBRANCH = " + branch);
  const auto ends = Sql(sewer, "SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH = " + branch);
  ASSERT_EQ(ends.size(), 1u);
  Exec(sewer, "UPDATE nodext SET GEODH = 150 WHERE NBRANCH = " + branch + " AND NUMNODE = " + ends[0][0]);
  Exec(sewer, "UPDATE nodext SET GEODH = 148 WHERE NBRANCH = " + branch + " AND NUMNODE = " + ends[0][1]);
  Open();
  CInpPaspDlg form;
  form.m_pDBNet = GetCurDB(CBS_NET);
  form.m_pDBMeta = GetCurDB(CBS_META);
  form.m_nSystem = 4;
  form.m_nTypInp = 2;
  form.m_nObjNum = std::stoi(branch);
  form.m_fLength = 200;
  EXPECT_TRUE(form.CalcSiteRes());
  Close();
  const double d = 0.1, slope = 2.0 / 200;
  const double expected = 3600 * 0.9 * 1.1 * 0.8 * std::pow(d, 2.5) *
                          (17.72 * std::log10(0.8 * d) + 1 / 0.013) * std::sqrt(slope);
  EXPECT_NEAR(std::stod(Sql(sewer, "SELECT CarCpt FROM site WHERE NBRANCH = " + branch)[0][0]), expected,
              1e-5 * expected);
  // A node's height moves every site of the branch, each by its own pipe (the branch's first site
  // gave its capacity to every site), whatever site a key of the run still names.
  const std::string first = Sql(sewer, "SELECT NSITE FROM site WHERE NBRANCH = " + branch)[0][0];
  const std::string tfb = Sql(sewer, "SELECT TFB FROM site WHERE NBRANCH = " + branch)[0][0];
  Exec(sewer, "INSERT INTO site (NBRANCH, TFB, NSITE, LENGTH, OUTD, WPIPE, OBLITE) VALUES (" + branch + ", " +
                  tfb + ", " + std::to_string(std::stoi(first) + 1) + ", 200, 219, 9.5, 0)");
  Exec(sewer, "UPDATE site SET CarCpt = 0 WHERE NBRANCH = " + branch);
  Open();
  form.m_pDBNet = GetCurDB(CBS_NET);
  form.m_pDBMeta = GetCurDB(CBS_META);
  auto* key = new CTableKey;
  key->m_sTabl = "SITE";
  key->m_nKey = 2;
  key->m_asKeyField[0] = "NBRANCH";
  key->m_asKeyVal[0] = branch.c_str();
  key->m_asKeyField[1] = "NSITE";
  key->m_asKeyVal[1] = first.c_str();
  form.m_listKey.AddTail(key);
  EXPECT_TRUE(form.CalcSiteRes(true));
  Close();
  const double d2 = 0.2;
  const double wide = 3600 * 0.9 * 1.1 * 0.8 * std::pow(d2, 2.5) *
                      (17.72 * std::log10(0.8 * d2) + 1 / 0.014) * std::sqrt(slope);
  const auto both = Sql(sewer, "SELECT CarCpt FROM site WHERE NBRANCH = " + branch + " ORDER BY NSITE");
  ASSERT_EQ(both.size(), 2u);
  EXPECT_NEAR(std::stod(both[0][0]), expected, 1e-5 * expected);
  EXPECT_NEAR(std::stod(both[1][0]), wide, 1e-5 * wide);
}

// The water network's consumers: loads from their inhabitants and the norm by COMPAR's
// coefficients (REGIME 2 takes the greatest), the code bound as it is (an apostrophe in it), the
// consumers the filter leaves out untouched, then the hydraulic steps.
TEST_F(DemoServicesTest, ConsumerWaterLoadsComeFromTheInhabitantsAndTheNorm) {
  SetCurrentRegion(town, 20);
  const std::string water = File("water.mdb");
  for (const char* c : {"NUMINHAB INTEGER", "SUPPL_WAT INTEGER"})
    Exec(water, std::string("ALTER TABLE consumer ADD COLUMN ") + c);
  // The coefficients are the water network's own (the demo's comparison row); the greatest taken.
  Exec(water, "UPDATE compar SET REGIME = 2");
  Exec(water, "UPDATE consumer SET NUMINHAB = 120, SUPPL_WAT = 1, LOADMIN = -1, LOADMAX = -1");
  const std::string first = Sql(water, "SELECT min(CODCONS) FROM consumer WHERE NUMNODE IS NOT NULL")[0][0];
  Exec(water, "UPDATE consumer SET CODCONS = 'O''" + first + "' WHERE CODCONS = '" + first + "'");
  Exec(water, "UPDATE consumer SET SUPPL_WAT = 2 WHERE CODCONS = (SELECT max(CODCONS) FROM consumer)");
  Open();
  {
    // The passport reads the same group for its water-supply rule.
    CInpPaspDlg form;
    form.m_pDBNet = GetCurDB(CBS_NET);
    form.m_nSystem = 2;
    ASSERT_TRUE(form.ReadCompar());
    EXPECT_EQ(form.m_bComparAlf, 1);
    EXPECT_EQ(std::vector<float>({form.m_fAlfMin, form.m_fAlfMax, form.m_fBetMin, form.m_fBetMax,
                                  form.m_fKmin, form.m_fKmax}),
              std::vector<float>({1.1f, 1.3f, 0.9f, 1.2f, 0.8f, 1.5f}));
  }
  ASSERT_EQ(VospraForm(2, 1, true), 0);  // the water network's calculation graph
  EXPECT_TRUE(CorrConsComcLoad(GetCurDB(CBS_NET), "SUPPL_WAT=1 AND NUMNODE IS NOT NULL", 2, 150.0f));
  Close();
  const double minLoad = float(120 * 1.1 * 0.9 * 150 * 0.8 / 24000),
               maxLoad = float(120 * 1.3 * 1.2 * 150 * 1.5 / 24000);
  const auto rows =
      Sql(water, "SELECT CODCONS, LOADMIN, LOADMAX, LOAD, SUPPL_WAT FROM consumer WHERE NUMNODE IS NOT NULL");
  ASSERT_GT(rows.size(), 2u);
  bool quoted = false;
  for (const auto& r : rows) {
    if (r[4] == "2") {
      EXPECT_EQ(std::stod(r[1]), -1) << r[0];
      continue;
    }
    quoted = quoted || r[0] == "O'" + first;
    EXPECT_NEAR(std::stod(r[1]), minLoad, 1e-5) << r[0];
    EXPECT_NEAR(std::stod(r[2]), maxLoad, 1e-5) << r[0];
    EXPECT_NEAR(std::stod(r[3]), maxLoad, 1e-5) << r[0];
  }
  EXPECT_TRUE(quoted);
}

// The address log beside the town-names base: the header with the base file's size, entries with
// their separators, a second opening writing into the same handle, the closing block; the file is
// code page 1251 with CR LF line ends, and with AddrMes 2 the boxed entries are shown first.
TEST_F(DemoServicesTest, TheAddressLogIsOneFileInCodePage1251WithCrLf) {
  Open();
  CDatabNet* names = GetCurDB(CBS_TOWNNAMES);
  CString name, header;
  ASSERT_TRUE(LogHeaderLine(names, &name, &header));
  if (ServerSchemaOf(File("townnames.mdb")).empty()) {
    const auto size = std::filesystem::file_size(File("townnames.mdb"));
    EXPECT_NE(header.Find(("TWN=" + std::to_string(size) + " ").c_str()), -1) << header.str();
  }
  EXPECT_NE(header.Find("Имя пользователя"), -1);
  ASSERT_TRUE(OpenAddressLog(names));
  ASSERT_TRUE(AddressLogOpen());
  AddressLogEntry("Введен адрес: ул. Ленина 5", true, false);
  ASSERT_TRUE(OpenAddressLog(names));  // the same handle: a second header
  WritePrivateProfileString("GLOBAL", "AddrMes", "2", "./mnevo.ini");
  AddressLogEntry("AddAREA-NUMAREA=7  NumStr=3 StrAddress=5", true, true);
  CloseAddressLog(header, "UPDATE consumer SET NUMAREA=7");
  EXPECT_FALSE(AddressLogOpen());
  EXPECT_TRUE(m_boxes->Shown("AddAREA-NUMAREA=7"));
  EXPECT_TRUE(m_boxes->Shown("UPDATE consumer SET NUMAREA=7"));
  m_boxes->Clear();
  std::ifstream in((name + "Address.log").str(), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string raw = bytes.str();
  ASSERT_FALSE(raw.empty());
  for (size_t i = 0; i < raw.size(); ++i)
    if (raw[i] == '\n') ASSERT_TRUE(i > 0 && raw[i - 1] == '\r') << i;
  const std::string text = ulm::FromCodePage(raw, 1251);
  std::string lf = text;
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
  const std::string h = header.str(), sep = std::string(78, '-') + "\n";
  EXPECT_EQ(lf, h + "\n\n" + "Введен адрес: ул. Ленина 5\n" + sep + h + "\n\n" +
                    "AddAREA-NUMAREA=7  NumStr=3 StrAddress=5\n" + sep + h +
                    "UPDATE consumer SET NUMAREA=7\n\n" + std::string(78, '*') + "\n");
  std::filesystem::remove((name + "Address.log").str());
}

// The regime state transfer over the demo's states: only a direction 1 or 2 runs (no protocol
// otherwise); the nominal states taken from the current ones where a pair differs or one value of
// it is null, with a protocol in code page 1251 with CR LF naming each changed object; the other
// way without a protocol; an update refused undoes the kinds already copied.
TEST_F(DemoServicesTest, TheRegimeStatesAreCopiedBothWaysWithTheirProtocol) {
  const auto valve =
      Net("SELECT v.NUMNODE, v.NAMOBJ, n.NAMENODE FROM valve v JOIN node n ON n.NUMNODE = v.NUMNODE "
          "WHERE v.VIDOBJ = 3 ORDER BY v.NUMNODE, v.NAMOBJ");
  const auto state = Net("SELECT NUMNODE, NAMOBJ FROM stateqp WHERE VIDOBJ = 3 ORDER BY NUMNODE, NAMOBJ");
  const auto source = Net("SELECT NUMNODE FROM source ORDER BY NUMNODE");
  ASSERT_FALSE(valve.empty());
  ASSERT_FALSE(source.empty());
  // Both regimes agree first; then one valve, one node equipment row and one source differ.
  NetExec("UPDATE valve SET RESN = RES, PERCOPN = FROLLV");
  NetExec("UPDATE stateqp SET STATEN = STATEC");
  NetExec(
      "UPDATE source SET WHATK = WHATKC, HFIX = HFIXC, QPOINT = QPOINTC, STATEN = STATEC, HMINPST = "
      "HMINPSTC, "
      "HMAXPST = HMAXPSTC, QMINPST = QMINPSTC, QMAXPST = QMAXPSTC");
  NetExec("UPDATE regulat SET REGVALN = REGVAL, HRCALCN = HRCALCC, QRCALCN = QRCALCC, RESREGN = RESREGC");
  NetExec(
      "UPDATE pump SET VALCONTRN = VALCONTR, HPGRN = HPGR, DHN = DH, PPGRN = PPGR, IPGRN = IPGR, UPGRN = "
      "UPGR, "
      "COSFIN = COSFI");
  NetExec("UPDATE valve SET RES = 7, RESN = 3 WHERE NUMNODE = " + valve[0][0] + " AND NAMOBJ = '" +
          valve[0][1] + "'");
  if (!state.empty())
    NetExec("UPDATE stateqp SET STATEC = 1, STATEN = NULL WHERE NUMNODE = " + state[0][0] +
            " AND NAMOBJ = '" + state[0][1] + "'");
  NetExec("UPDATE source SET HFIXC = 55, HFIX = 50 WHERE NUMNODE = " + source[0][0]);
  const std::string differ =
      "SELECT (SELECT count(*) FROM valve WHERE RES <> RESN OR FROLLV <> PERCOPN), (SELECT count(*) FROM "
      "stateqp "
      "WHERE STATEC IS NOT NULL AND STATEN IS NULL), (SELECT count(*) FROM source WHERE HFIXC <> HFIX)";
  const auto before = Net(differ);
  const std::string prot = town + "/ProtOverwrite.txt";
  std::filesystem::remove(prot);

  Open();
  EXPECT_EQ(SetInitStates(0, 1), 2);
  EXPECT_EQ(SetInitStates(3, 1), 2);
  EXPECT_FALSE(std::filesystem::exists(prot));
  // Refused on the sources: the valves and the node equipment copied before stay as they were.
  RefuseWrites(File("network.mdb"), "source", "UPDATE");
  m_boxes->Clear();
  EXPECT_EQ(SetInitStates(2, 0), 4);
  EXPECT_FALSE(m_boxes->Boxes().empty());  // the database core said why
  m_boxes->Clear();
  EXPECT_EQ(Net(differ), before);
  AllowWrites(File("network.mdb"), "source");

  EXPECT_EQ(SetInitStates(2, 1), 1);
  EXPECT_EQ(Net(differ), (std::vector<std::vector<std::string>>{{"0", "0", "0"}}));
  EXPECT_EQ(std::stod(Net("SELECT RESN FROM valve WHERE NUMNODE = " + valve[0][0] + " AND NAMOBJ = '" +
                          valve[0][1] + "'")[0][0]),
            7.0);
  std::ifstream in(prot, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string raw = bytes.str();
  ASSERT_FALSE(raw.empty());
  for (size_t i = 0; i < raw.size(); ++i)
    if (raw[i] == '\n') ASSERT_TRUE(i > 0 && raw[i - 1] == '\r') << i;
  const std::string text = ulm::FromCodePage(raw, 1251);
  EXPECT_NE(text.find("ОБЪЕКТОВ  НОМИНАЛЬНОГО   РЕЖИМА   ПО   ТЕКУЩЕМУ\r\n"), std::string::npos);
  EXPECT_NE(text.find(" Имя узла: <" + valve[0][2] + ">   имя з/а: <" + valve[0][1] + ">"), std::string::npos)
      << text;
  EXPECT_NE(text.find("запорной арматуры установлены успешно."), std::string::npos);
  EXPECT_NE(text.find("источников \r\nустановлены успешно."), std::string::npos);
  EXPECT_NE(text.find("т.к. состояния регуляторов в обоих режимах совпадают."), std::string::npos) << text;

  // The other way, without a protocol: the current states from the nominal ones.
  Close();
  NetExec("UPDATE source SET HFIXC = 61 WHERE NUMNODE = " + source[0][0]);
  Open();
  EXPECT_EQ(SetInitStates(1, 0), 1);
  EXPECT_EQ(std::stod(Net("SELECT HFIXC FROM source WHERE NUMNODE = " + source[0][0])[0][0]), 55.0);
  std::ifstream again(prot, std::ios::binary);
  std::stringstream kept;
  kept << again.rdbuf();
  EXPECT_EQ(kept.str(), raw);
}

// A transfer whose second count still finds a differing object (another program puts the old value
// back) is no success: its own code, and the protocol says the kind was not transferred whole.
TEST_F(DemoServicesTest, AnIncompleteTransferHasItsOwnCodeAndSaysSoInTheProtocol) {
  const auto valve = Net("SELECT NUMNODE, NAMOBJ FROM valve WHERE VIDOBJ = 3 ORDER BY NUMNODE, NAMOBJ");
  ASSERT_FALSE(valve.empty());
  NetExec("UPDATE valve SET RESN = RES, PERCOPN = FROLLV");
  const std::string key = "NUMNODE = " + valve[0][0] + " AND NAMOBJ = '" + valve[0][1] + "'";
  NetExec("UPDATE valve SET RES = 7, RESN = 3 WHERE " + key);
  const std::string file = File("network.mdb");
  if (ServerSchemaOf(file).empty())
    Exec(file, "CREATE TRIGGER ulm_put_back AFTER UPDATE ON valve WHEN NEW." +
                   key.substr(0, key.find(" AND")) + " BEGIN UPDATE valve SET RESN = 3 WHERE " + key +
                   "; END");
  else
    Exec(file,
         "CREATE FUNCTION ulm_put_back() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.RESN := 3; RETURN "
         "NEW; END "
         "$$; CREATE TRIGGER ulm_put_back BEFORE UPDATE ON valve FOR EACH ROW WHEN (NEW.NUMNODE = " +
             valve[0][0] + ") EXECUTE FUNCTION ulm_put_back()");
  std::filesystem::remove(town + "/ProtOverwrite.txt");
  Open();
  EXPECT_EQ(SetInitStates(2, 1), 5);
  Close();
  std::ifstream in(town + "/ProtOverwrite.txt", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = ulm::FromCodePage(bytes.str(), 1251);
  EXPECT_NE(text.find("Установлены состояния з/а не по всем вышеперечисленным объектам."), std::string::npos)
      << text;
  EXPECT_EQ(text.find("запорной арматуры установлены успешно."), std::string::npos);
}

// A transfer that fails at a later kind takes back the kinds done before it: no state changes,
// and the protocol, which told of their success, says at its end that nothing was set.
TEST_F(DemoServicesTest, AFailedTransferChangesNoStateAndItsProtocolSaysSo) {
  const auto valve = Net("SELECT NUMNODE, NAMOBJ FROM valve WHERE VIDOBJ = 3 ORDER BY NUMNODE, NAMOBJ");
  ASSERT_FALSE(valve.empty());
  NetExec("UPDATE valve SET RES = 7, RESN = 3 WHERE NUMNODE = " + valve[0][0]);
  NetExec("UPDATE stateqp SET STATEC = 1, STATEN = 2 WHERE VIDOBJ = 3");
  ASSERT_NE(Net("SELECT count(*) FROM stateqp WHERE VIDOBJ = 3")[0][0], "0");
  const auto before = Net("SELECT NUMNODE, NAMOBJ, RES, RESN FROM valve ORDER BY NUMNODE, NAMOBJ");
  RefuseWrites(File("network.mdb"), "stateqp", "UPDATE");
  std::filesystem::remove(town + "/ProtOverwrite.txt");
  Open();
  EXPECT_EQ(SetInitStates(2, 1), 4);
  Close();
  m_boxes->Clear();
  EXPECT_EQ(Net("SELECT NUMNODE, NAMOBJ, RES, RESN FROM valve ORDER BY NUMNODE, NAMOBJ"), before);
  std::ifstream in(town + "/ProtOverwrite.txt", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = ulm::FromCodePage(bytes.str(), 1251);
  const size_t told = text.find("запорной арматуры установлены успешно.");
  const size_t taken = text.find("Состояния объектов не установлены: все изменения отменены.");
  EXPECT_NE(told, std::string::npos) << text;
  EXPECT_NE(taken, std::string::npos) << text;
  EXPECT_GT(taken, told);
}
