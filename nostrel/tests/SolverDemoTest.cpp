// Calculation of the demo town's heat network through the exported commands with the real solver
// program, and the failures of a solver run: each leaves every result as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <map>

#include "../Calc.h"
#include "CalcCommand.h"
#include "CommitRefusal.h"
#include "Checkers.h"
#include "DemoCurBases.h"
#include "nostrel/Nostrel.h"
#include "system/Module.h"
#include "testing/ProgramPath.h"
#include "testing/TempFolder.h"
#include "testing/Waits.h"
#include "ui/CWinApp.h"

namespace {

class SolverDemoTest : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    m_path = std::make_unique<ulm::testing::ScopedEnvironment>(
        "PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str());
    DemoCurBasesTest::SetUp();
  }
  void TearDown() override {
    SetSolverCancelCheck(nullptr);
    DemoCurBasesTest::TearDown();
    m_path.reset();
  }
  template <typename F>
  F Export(const char* name) {
    HINSTANCE lib = LoadLibrary("Nostrel");
    EXPECT_NE(lib, nullptr);
    auto f = reinterpret_cast<F>(GetProcAddress(lib, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // Every result the calculation writes, as text.
  std::string Results() {
    std::string out;
    const char* calc[] = {"SELECT LNODE, HEAD, LOAD FROM lnode ORDER BY LNODE",
                          "SELECT NLEDGE, FLOW FROM ledge ORDER BY NLEDGE",
                          "SELECT GLCOMP, CALC FROM glcomp ORDER BY GLCOMP",
                          "SELECT NUMNODE, LNODE, LNODEI, RESC FROM comcons ORDER BY NUMNODE, LNODE, LNODEI, RESC"};
    for (const char* sql : calc)
      for (auto& r : Query(demotest::Calc, sql)) {
        for (auto& v : r) out += v + "|";
        out += "\n";
      }
    const char* net[] = {"SELECT * FROM pstation ORDER BY NUMNODE", "SELECT * FROM source ORDER BY NUMNODE",
                         "SELECT * FROM regulat ORDER BY NEDGE"};
    for (const char* sql : net)
      for (auto& r : Query(demotest::Net, sql)) {
        for (auto& v : r) out += v + "|";
        out += "\n";
      }
    return out;
  }
  // The flags of the first regulator line of a solver output file of the town (-1 without one).
  long RegulatorFlags(const std::string& file) {
    std::ifstream in(town + "/Vospra/" + file);
    std::string l1, l2;
    long edge = -1, flags = -1;
    std::getline(in, l1);
    std::getline(in, l2);
    in >> edge >> flags;
    return flags;
  }
  std::vector<std::string> Messages(int component) {
    std::vector<std::string> out;
    for (auto& r : Query(demotest::Calc, "SELECT MESSAGE FROM vosppro WHERE GLCOMP=" + std::to_string(component)))
      out.push_back(r[0]);
    return out;
  }
  static bool Contains(const std::vector<std::string>& messages, const std::string& part) {
    for (auto& m : messages)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  // A solver program of the test's making, first on PATH: a shell script.
  // A changed PATH (the earlier one restored first, so it does not undo the new one).
  void SetPath(const std::string& path) {
    m_path.reset();
    m_path = std::make_unique<ulm::testing::ScopedEnvironment>("PATH", path.c_str());
  }
  void FakeSolver(const std::string& body) {
    std::string dir = town + "/fakebin";
    mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/vosp") << "#!/bin/sh\n" << body << "\n";
    chmod((dir + "/vosp").c_str(), 0755);
    SetPath(ulm::testing::ProgramSearchPath(ULM_BIN_DIR, dir));
  }
  std::string RealSolver() const { return std::string(ULM_BIN_DIR) + "/vosp"; }
  // Runs a command line of the calculation on both regimes ("G": calculate the marked components).
  void Command(const char* line) { nostrel_test::RunCalcCommand(1, line); }
  std::unique_ptr<ulm::testing::ScopedEnvironment> m_path;
};

TEST_F(SolverDemoTest, FormCalculatesBothRegimesConsistently) {
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 0, true), 0);
  for (const char* cc : {"", "c"}) {
    SCOPED_TRACE(cc);
    std::string c = cc;
    // Every component to calculate is calculated.
    EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM glcomp" + c + " WHERE CALC=1"), 0);
    EXPECT_GE(Count(demotest::Calc, "SELECT count(*) FROM glcomp" + c + " WHERE CALC=2 AND GLCOMP>0"), 1);
    // Total heads of the nodes and the edges of the calculated components.
    std::map<std::string, double> total, load;
    std::map<std::string, long> kind;
    auto nodes = Query(demotest::Calc, "SELECT l.LNODE, l.HEAD, l.LOAD, l.FL, l.NUMNODE FROM lnode" + c +
                                           " AS l INNER JOIN glcomp" + c + " AS g ON l.GLCOMP=g.GLCOMP WHERE g.CALC=2");
    std::map<std::string, double> height;
    for (auto& r : Query(demotest::Net, "SELECT NUMNODE, GEOHNODE FROM node"))
      height[r[0]] = r[1].empty() ? 0 : std::stod(r[1]);
    for (auto& r : nodes) {
      total[r[0]] = std::stod(r[1]) + height[r[4]];
      load[r[0]] = std::stod(r[2]);
      kind[r[0]] = std::stol(r[3]);
    }
    ASSERT_FALSE(total.empty());
    std::map<std::string, double> net;  // flow out of each node through its edges
    auto edges = Query(demotest::Calc, "SELECT LNODE, ALNODE, FLOW, RES, DEGR, FLAGB FROM ledge" + c +
                                           " AS e INNER JOIN glcomp" + c + " AS g ON e.GLCOMP=g.GLCOMP WHERE g.CALC=2");
    int pipes = 0;
    for (auto& r : edges) {
      double q = std::stod(r[2]);
      net[r[0]] += q;
      net[r[1]] -= q;
      if (r[5] == "1" || r[5] == "2") {
        // A pipe loses RES·Q·|Q| along its flow (within the head tolerance of the loops).
        double res = std::stod(r[3]);
        double lost = total[r[0]] - total[r[1]];
        EXPECT_NEAR(lost, res * q * std::fabs(q), 0.1 + 1e-3 * std::fabs(lost)) << r[0] << "-" << r[1];
        ++pipes;
      }
    }
    EXPECT_GT(pipes, 100);
    // Balance: what leaves a load node through its edges is its load; a fixed-head node's computed
    // load is what it takes from the network.
    for (auto& [l, k] : kind) {
      if (k == 1 || k == 2) {
        EXPECT_NEAR(net[l] + load[l], 0.0, 0.01) << "LNODE " << l;
      }
    }
    // The pump station's flow is the sum of its pump edges' flows.
    auto pumps = Query(demotest::Calc, "SELECT Sum(FLOW) FROM ledge" + c + " WHERE FLAGB=10");
    auto station = Query(demotest::Net, std::string("SELECT QCALC") + (c.empty() ? "N" : "C") + " FROM pstation");
    ASSERT_FALSE(pumps.empty());
    ASSERT_FALSE(station.empty());
    EXPECT_NEAR(std::stod(station[0][0]), std::stod(pumps[0][0]), 0.01);
  }
  // The heat source working in the regime gets its calculated flow and heads.
  auto src = Query(demotest::Net, "SELECT QCALCN, HINN, HOUTN, QCALCC FROM source WHERE NUMNODE=1");
  ASSERT_FALSE(src.empty());
  for (auto& v : src[0]) EXPECT_FALSE(v.empty());
}

// Each failure of a solver run (command G): a message of the component, and the results of the earlier
// calculation kept as they were.
TEST_F(SolverDemoTest, FailedRunsKeepEveryResult) {
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 1, true), 0);
  ASSERT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=1"), 2);
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE glcomp SET CALC=1 WHERE GLCOMP=1"), 1);
  std::string before = Results();
  std::string real = RealSolver();
  // The first two lines and the regulator lines of the real output, in t.
  std::string keepRegulators = "; head -n $((2 + $(awk 'NR==2 {print $10}' sas0001_nom.out))) sas0001_nom.out > t";
  struct Case {
    const char* what;
    std::string script;  // empty: no solver at all
    const char* message;
  } cases[] = {
      {"no solver", "", "Vosp"},
      {"input refused", "echo 'sas0001_nom.vosp, line 2: a negative count'", "line 2: a negative count"},
      {"abnormal exit", real + "; exit 3", "(код 3)"},
      {"killed", "kill -9 $$", "аварийно"},
      {"short output", real + "; head -n 5 sas0001_nom.out > t; mv t sas0001_nom.out", "неполон"},
      {"not a number", real + "; sed -i '4s/.*/-1.#IND/' sas0001_nom.out", "LNODE="},
      {"flow too large", real + "; sed -i '$s/.*/2e10/' sas0001_nom.out", "NLEDGE="},
      {"zero-resistance loop", real + keepRegulators + "; sed -i '1s/.*/0 16/' t; echo '1 2 -1' >> t; mv t sas0001_nom.out",
       "без сопротивления"},
      {"disconnected", real + keepRegulators + "; sed -i '1s/.*/0 2/' t; mv t sas0001_nom.out", "несвязна"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.script.empty()) {
      SetPath("");
    } else {
      FakeSolver(c.script);
    }
    Command("G");
    EXPECT_TRUE(Results() == before);
    auto messages = Messages(1);
    EXPECT_TRUE(Contains(messages, c.message)) << (messages.empty() ? std::string("no message") : messages[0]);
  }
  // A statement that fails while the results are stored rolls them all back.
  SetPath(ulm::testing::ProgramSearchPath(ULM_BIN_DIR));
  SetFailingStatement("UPDATE pstation");
  Command("G");
  SetFailingStatement("");
  EXPECT_TRUE(Results() == before);
  EXPECT_TRUE(Contains(Messages(1), "прежние результаты сохранены"));
  m_boxes->Clear();  // the failing statement's database error
  // The real solver then calculates it.
  Command("G");
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=1"), 2);
  EXPECT_TRUE(Messages(1).empty() || !Contains(Messages(1), "не приняты"));
}

// Each component's run keeps its messages in its own protocol in the work folder (the regime's
// suffix in its name), which a run without messages leaves behind nowhere; with the timing option
// each run writes the component's time log in the current folder.
TEST_F(SolverDemoTest, AComponentsProtocolAndTimeLog) {
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 0, true), 0);
  auto exists = [&](const std::string& file) {
    struct stat st;
    return stat(file.c_str(), &st) == 0;
  };
  for (int regime : {1, 2}) {
    SCOPED_TRACE(regime);
    std::string protocol = town + (regime == 1 ? "/Vospra/vospcalc01_nom.pro" : "/Vospra/vospcalc01_tek.pro");
    CMWinVospDlg d;
    WINVOSPINFO info;
    info.nSystem = 1;
    info.nRegime = regime;
    info.bUseCompar = true;
    ASSERT_TRUE(d.InitCalc(&info));
    d.m_bTiming = true;
    unlink("TimeCalcVospra1.out");
    SetPath(ulm::testing::ProgramSearchPath(ULM_BIN_DIR));
    EXPECT_TRUE(d.CalcComponent(1, 0, true, true));
    EXPECT_FALSE(exists(protocol));
    std::ifstream log("TimeCalcVospra1.out");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Компонента 1. BegTime-", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("EndTime", 0), 0u) << lines[1];
    // A solver that fails: its message stands in the protocol, and no time log is written.
    unlink("TimeCalcVospra1.out");
    FakeSolver("exit 3");
    EXPECT_FALSE(d.CalcComponent(1, 0, true, true));
    std::ifstream in(protocol);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("(код 3)"), std::string::npos) << text;
    EXPECT_FALSE(exists("TimeCalcVospra1.out"));
  }
}

// A component whose results the base refuses to commit keeps its earlier results: the failure is
// told, no exception leaves the calculation and the connection is left outside any transaction.
TEST_F(SolverDemoTest, ARefusedCommitOfTheResultsKeepsTheEarlierOnes) {
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 1, true), 0);
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE glcomp SET CALC=1 WHERE GLCOMP=1"), 1);
  std::string before = Results();
  demotest::RefuseCommits(town + "/calc.mdb", "glcomp", {"UPDATE"});
  CMWinVospDlg d;
  WINVOSPINFO info;
  info.nSystem = 1;
  info.nRegime = 1;
  info.bUseCompar = true;
  ASSERT_TRUE(d.InitCalc(&info));
  bool ok = true;
  EXPECT_NO_THROW(ok = d.CalcComponent(1, 0, true, true));
  demotest::AllowCommits(town + "/calc.mdb");
  EXPECT_FALSE(ok);
  EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
  EXPECT_TRUE(Results() == before);
  EXPECT_TRUE(Contains(Messages(1), "прежние результаты сохранены"));
  m_boxes->Clear();
}

// The calculation takes the regulators with a set value of the regime and of object kind 1 (the
// demo's is one; a kind never recorded, as in towns made before, counts as 1). The regulator edge
// of another kind is no edge of the graph solved: the node it regulates stops the component.
TEST_F(SolverDemoTest, OnlyRegulatorsOfKindOneAreCalculated) {
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 1, true), 0);
  EXPECT_EQ(Query(demotest::Net, "SELECT TYPOBJREG FROM regulat"), (demo::Rows{{"1"}}));
  auto reg = Query(demotest::Calc, "SELECT NLEDGE FROM ledge WHERE FLAGB=13");
  ASSERT_EQ(reg.size(), 1u);
  struct Case {
    const char* kind;
    bool calculated;
  } cases[] = {{"2", false}, {"Null", true}, {"1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet(CString("UPDATE regulat SET TYPOBJREG=") + c.kind), 1);
    ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE glcomp SET CALC=1 WHERE GLCOMP=1"), 1);
    std::string before = Results();
    Command("G");
    EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=1"), c.calculated ? 2 : 1);
    bool missing = Contains(Messages(1), "ребро регулятора " + reg[0][0]);
    EXPECT_EQ(missing, !c.calculated);
    if (!c.calculated) {
      EXPECT_TRUE(Results() == before);
    }
  }
}

// A node of a kind the calculation does not know (neither a load, a fixed head, an outlet nor
// regulated) is said and keeps what it holds; the rest of its component is calculated and stored.
TEST_F(SolverDemoTest, ANodeOfAnUnknownKindKeepsItsRowAndTheComponentIsCalculated) {
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 1, true), 0);
  auto node = Query(
      demotest::Calc,
      "SELECT Min(LNODE) FROM lnode WHERE GLCOMP=1 AND FL=1 AND LNODE NOT IN (SELECT LNODE FROM comcons "
      "WHERE LNODE Is Not Null) AND LNODE NOT IN (SELECT LNODEI FROM comcons WHERE LNODEI Is Not Null)");
  ASSERT_FALSE(node.empty());
  const std::string lnode = node[0][0];
  ASSERT_EQ(
      GetCurDB(4)->ExecuteSQLNet(("UPDATE lnode SET FL=4, HEAD=12345, LOAD=0 WHERE LNODE=" + lnode).c_str()),
      1);
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE lnode SET HEAD=0 WHERE GLCOMP=1 AND FL=1"), 1);
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE glcomp SET CALC=1 WHERE GLCOMP=1"), 1);
  Command("G");
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=1"), 2);
  EXPECT_TRUE(Contains(Messages(1), "неизвестный вид узла 4"));
  EXPECT_EQ(Count(demotest::Calc, "SELECT HEAD FROM lnode WHERE LNODE=" + lnode), 12345);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode WHERE GLCOMP=1 AND FL=1 AND HEAD<=0"), 0);
}

// A pump working outside its range is told with the flow and the range as numbers with their
// decimals, whole ones too (not "05" or "00").
TEST_F(SolverDemoTest, APumpOutsideItsRangeIsToldWithTheNumbersAsTheyAre) {
  ASSERT_GE(GetCurDB(4)->ExecuteSQLNet("UPDATE pgroup SET QMIN=0, QMAX=5"), 1);
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 1, true), 0);
  EXPECT_TRUE(Contains(Messages(1), "вне рабочего диапазона 0.00 - 5.00")) << (Messages(1).empty() ? "" : Messages(1)[0]);
}

TEST_F(SolverDemoTest, ExhaustedBudgetStoresResultsWithAWarning) {
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE compar SET NIT=1"), 1);
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 1, true), 0);
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=1"), 2);
  EXPECT_TRUE(Contains(Messages(1), "не сошёлся за 1 итераций"));
}

ulm::testing::FileCounter g_asked;  // for the stand-in solver
bool PressedOnce() {
  g_asked.Bump();
  static int calls = 0;
  return ++calls == 1;
}
bool AlwaysPressed() {
  g_asked.Bump();
  return true;
}

TEST_F(SolverDemoTest, CancelEndsTheSolverOnlyWhenConfirmed) {
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 1, true), 0);
  // A solver still running when Cancel is first looked at: it waits for the look, then solves.
  g_asked = ulm::testing::FileCounter(town + "/asked");
  FakeSolver(g_asked.WaitLines() + "exec " + RealSolver());
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE glcomp SET CALC=1 WHERE GLCOMP=1"), 1);
  std::string before = Results();
  // Yes: the solver ends, nothing is stored.
  m_boxes->Answer("Прервать расчёт", IDYES);
  SetSolverCancelCheck(AlwaysPressed);
  Command("G");
  EXPECT_TRUE(m_boxes->Shown("Прервать расчёт"));
  EXPECT_TRUE(Results() == before);
  EXPECT_TRUE(Contains(Messages(1), "прерван"));
  // No: it finishes and the results are stored.
  m_boxes.reset();
  m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
  m_boxes->Answer("Прервать расчёт", IDNO);
  SetSolverCancelCheck(PressedOnce);
  Command("G");
  EXPECT_TRUE(m_boxes->Shown("Прервать расчёт"));
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=1"), 2);
  m_boxes->Clear();
}

}  // namespace

namespace {

TEST_F(SolverDemoTest, AutoCalculationClearsWhatStaysUncalculated) {
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 1, true), 0);
  auto autoRegime = Export<int (*)(int, int, bool, bool)>("VospraCalcAutoRegime");
  // Nothing marked: "A" says so, "A0" does not.
  autoRegime(1, 1, true, true);
  EXPECT_TRUE(m_boxes->Shown("Нет компонент, требующих расчёта"));
  m_boxes->Clear();
  autoRegime(1, 1, true, false);
  EXPECT_EQ(m_boxes->Count(), 0u);
  // A component left uncalculated loses the heads and flows of an earlier calculation.
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE lnode SET HEAD=5 WHERE GLCOMP=3"), 1);
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE ledge SET FLOW=7 WHERE GLCOMP=3"), 1);
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE glcomp SET CALC=1 WHERE GLCOMP=1"), 1);
  autoRegime(1, 1, true, true);
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=1"), 2);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode WHERE GLCOMP=3 AND FL=1 AND HEAD<>0"), 0);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM ledge WHERE GLCOMP=3 AND FLOW<>0"), 0);
  // A stale connection mark connects the graph first.
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE glcomp SET CALC=1 WHERE GLCOMP=0"), 1);
  autoRegime(1, 1, true, true);
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=0"), 2);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM glcomp WHERE CALC=1"), 0);
}

// After the components are calculated the database's stored queries run in their order; the first
// that fails stops the rest.
TEST_F(SolverDemoTest, PostCalculationQueriesRunInOrder) {
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 1, true), 0);
  CDatabNet* net = GetCurDB(4);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE TABLE R_GTS_Tag (N COUNTER, NAME VARCHAR(20))"), 1);
  for (const char* name : {"updzeroall", "updRsP1", "updRsQ1", "updRsQ2"})
    ASSERT_EQ(net->ExecuteSQLNet(std::string("CREATE PROCEDURE ") .append(name)
                                     .append(" AS INSERT INTO R_GTS_Tag (NAME) VALUES ('").append(name).append("')")
                                     .c_str()),
              1);
  // The third fails when it runs: its key is taken.
  ASSERT_EQ(net->ExecuteSQLNet("CREATE TABLE R_once (K INTEGER NOT NULL, CONSTRAINT PK_once PRIMARY KEY (K))"), 1);
  ASSERT_EQ(net->ExecuteSQLNet("INSERT INTO R_once (K) VALUES (1)"), 1);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE updRsP2 AS INSERT INTO R_once (K) VALUES (1)"), 1);
  ASSERT_EQ(net->ExecuteSQLNet("UPDATE glcomp SET CALC=1 WHERE GLCOMP=1"), 1);
  Command("G");
  std::vector<std::string> ran;
  for (auto& r : Query(demotest::Net, "SELECT NAME FROM R_GTS_Tag ORDER BY N")) ran.push_back(r[0]);
  EXPECT_EQ(ran, (std::vector<std::string>{"updzeroall", "updRsP1"}));
  m_boxes->Clear();  // the database's error of the failing query
}

}  // namespace

namespace {

// An independent solution of the same graph (Newton on the nodal heads, tests/check_solution.py)
// agrees with the stored heads and flows within the tolerances of a tight calculation.
TEST_F(SolverDemoTest, ResultsAgreeWithANewtonSolution) {
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE compar SET DH=0.001, DQ=0.001, NIT=5000"), 1);
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 0, true), 0);
  for (const char* cc : {"", "c"}) {
    SCOPED_TRACE(cc);
    auto r = nostrel_test::RunChecker("check_solution.py", {town, cc});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "ok\n");
  }
  // The map's reader gives each end of a branch the head calculated at its node.
  CRANodeHead rs(GetCurDB(4), 1, 1);
  ASSERT_EQ(sOpen(&rs, 1), 1);
  int ends = 0, compared = 0;
  std::map<std::string, double> head;
  for (auto& r : Query(demotest::Net, "SELECT x.NUMNODE, x.NBRANCH, x.NODEXT Mod 2, x.LNODE FROM nodext AS x"))
    for (auto& h : Query(demotest::Calc, "SELECT HEAD FROM lnode WHERE LNODE=" + (r[3].empty() ? "0" : r[3])))
      if (!h[0].empty()) head[r[0] + "/" + r[1] + "/" + r[2]] = std::stod(h[0]);  // uncalculated components have none
  for (; !rs.IsEOF(); rs.MoveNext(), ++ends) {
    std::string key = std::to_string(rs.m_ANUMNODE) + "/" + std::to_string(rs.m_NBRANCH) + "/" +
                      std::to_string(rs.m_FLAGB % 2);
    if (!head.count(key)) continue;
    ++compared;
    EXPECT_NEAR(rs.m_HEAD, head[key], 1e-3 * std::max(1.0, std::fabs(head[key]))) << key;
  }
  rs.Close();
  EXPECT_GT(compared, 100);
  EXPECT_GE(ends, compared);
}

}  // namespace

namespace {

// Temperatures carried along the calculated flows, cooled by this year's heat losses of the pipe
// sections down to the environment's temperature: a tree fed by a node of fixed temperature is
// complete; a loop that no temperature reaches is a ring.
TEST_F(SolverDemoTest, TemperaturesOfATreeAndARing) {
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 1, true), 0);
  CDatabNet* net = GetCurDB(4);
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  const std::string year = std::to_string(local.tm_year + 1900);
  // 90001 (10 t/h) loses 300 x (60 + 40) / (10 x 1000) = 3 degrees over its two sections; 90003
  // (4 t/h) would lose 10 but stops at the environment's 125. Last year's losses do not count.
  for (const std::string& sql : std::vector<std::string>{
           "INSERT INTO site (NBRANCH, TFB, NSITE, LENGTH) VALUES (99001, 1, 1, 60)",
           "INSERT INTO site (NBRANCH, TFB, NSITE, LENGTH) VALUES (99001, 1, 2, 40)",
           "INSERT INTO site (NBRANCH, TFB, NSITE, LENGTH) VALUES (99003, 1, 1, 100)",
           "INSERT INTO ArcSiteHeatLoss (NBRANCH, TFB, YEAR, TemphD, TemphI, TempEnvir, sploss) VALUES (99001, 1, " +
               year + ", 150, 70, 20, 300)",
           "INSERT INTO ArcSiteHeatLoss (NBRANCH, TFB, YEAR, TemphD, TemphI, TempEnvir, sploss) VALUES (99001, 1, " +
               std::to_string(local.tm_year + 1899) + ", 150, 70, 20, 900)",
           "INSERT INTO ArcSiteHeatLoss (NBRANCH, TFB, YEAR, TemphD, TemphI, TempEnvir, sploss) VALUES (99003, 1, " +
               year + ", 150, 70, 125, 400)",
       })
    ASSERT_EQ(net->ExecuteSQLNet(sql.c_str()), 1) << sql;
  for (const char* sql : {
           "INSERT INTO glcomp (GLCOMP, CALC, CALCTT) VALUES (50, 2, 1)",
           "INSERT INTO glcomp (GLCOMP, CALC, CALCTT) VALUES (51, 2, 1)",
           "UPDATE glcomp SET CALCTT=0 WHERE GLCOMP<50",
           // Tree: 9001 (130 degrees) feeds 9002, which feeds 9003 and 9004; 9003-9004 carries nothing.
           "INSERT INTO lnode (LNODE, GLCOMP, FL, FLTT, TEMPER) VALUES (9001, 50, 1, 1, 130)",
           "INSERT INTO lnode (LNODE, GLCOMP, FL, FLTT) VALUES (9002, 50, 1, 0)",
           "INSERT INTO lnode (LNODE, GLCOMP, FL, FLTT) VALUES (9003, 50, 1, 0)",
           "INSERT INTO lnode (LNODE, GLCOMP, FL, FLTT) VALUES (9004, 50, 1, 0)",
           "INSERT INTO ledge (NLEDGE, NBRANCH, GLCOMP, FLAGB, LNODE, ALNODE, FLOW) VALUES (90001, 99001, 50, 1, 9001, "
           "9002, 10)",
           "INSERT INTO ledge (NLEDGE, GLCOMP, FLAGB, LNODE, ALNODE, FLOW) VALUES (90002, 50, 1, 9003, 9002, -6)",
           "INSERT INTO ledge (NLEDGE, NBRANCH, GLCOMP, FLAGB, LNODE, ALNODE, FLOW) VALUES (90003, 99003, 50, 1, 9002, "
           "9004, 4)",
           "INSERT INTO ledge (NLEDGE, GLCOMP, FLAGB, LNODE, ALNODE, FLOW) VALUES (90004, 50, 1, 9003, 9004, 0)",
           // Ring: 9103 -> 9104 -> 9105 -> 9103, beside 9101 (90 degrees) feeding 9102.
           "INSERT INTO lnode (LNODE, GLCOMP, FL, FLTT, TEMPER) VALUES (9101, 51, 1, 1, 90)",
           "INSERT INTO lnode (LNODE, GLCOMP, FL, FLTT) VALUES (9102, 51, 1, 0)",
           "INSERT INTO lnode (LNODE, GLCOMP, FL, FLTT) VALUES (9103, 51, 1, 0)",
           "INSERT INTO lnode (LNODE, GLCOMP, FL, FLTT) VALUES (9104, 51, 1, 0)",
           "INSERT INTO lnode (LNODE, GLCOMP, FL, FLTT) VALUES (9105, 51, 1, 0)",
           "INSERT INTO ledge (NLEDGE, GLCOMP, FLAGB, LNODE, ALNODE, FLOW) VALUES (90011, 51, 1, 9101, 9102, 5)",
           "INSERT INTO ledge (NLEDGE, GLCOMP, FLAGB, LNODE, ALNODE, FLOW) VALUES (90012, 51, 1, 9103, 9104, 3)",
           "INSERT INTO ledge (NLEDGE, GLCOMP, FLAGB, LNODE, ALNODE, FLOW) VALUES (90013, 51, 1, 9104, 9105, 3)",
           "INSERT INTO ledge (NLEDGE, GLCOMP, FLAGB, LNODE, ALNODE, FLOW) VALUES (90014, 51, 1, 9103, 9105, -3)",
           // A ring an earlier run found in the tree's component, before its network changed.
           "INSERT INTO ttrings (GLCOMP, NUMRING, USEORDER, VIDOBJ, NUM) VALUES (50, 0, 1, 3, 9002)",
       })
    ASSERT_EQ(net->ExecuteSQLNet(sql), 1) << sql;
  Command("TT");
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALCTT FROM glcomp WHERE GLCOMP=50"), 2);
  std::vector<double> temps;
  for (auto& r : Query(demotest::Calc, "SELECT TEMPER FROM lnode WHERE GLCOMP=50 ORDER BY LNODE"))
    temps.push_back(std::stod(r[0]));
  // 9004 mixes 125 from 9002 with the 127 of 9003 over a pipe that carries nothing.
  EXPECT_EQ(temps, (std::vector<double>{130, 127, 127, 125}));
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM ttrings WHERE GLCOMP=50"), 0);
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALCTT FROM glcomp WHERE GLCOMP=51"), 3);
  EXPECT_EQ(Count(demotest::Calc, "SELECT TEMPER FROM lnode WHERE LNODE=9102"), 90);
  std::vector<std::string> ring;
  for (auto& r : Query(demotest::Calc, "SELECT NUM, USEORDER, VIDOBJ FROM ttrings WHERE GLCOMP=51 ORDER BY USEORDER"))
    ring.push_back(r[0] + "/" + r[1] + "/" + r[2]);
  EXPECT_EQ(ring, (std::vector<std::string>{"9103/1/3", "9104/2/3", "9105/3/3"}));
  // Rings whose commit the base refuses: no exception leaves the run, the connection is left
  // outside any transaction and the component stays to be calculated.
  ASSERT_EQ(net->ExecuteSQLNet("UPDATE glcomp SET CALCTT=1 WHERE GLCOMP=51"), 1);
  demotest::RefuseCommits(town + "/calc.mdb", "ttrings", {"INSERT"});
  EXPECT_NO_THROW(Command("TT"));
  demotest::AllowCommits(town + "/calc.mdb");
  m_boxes->Clear();  // on the server the refusal comes as the statement's database error
  EXPECT_FALSE(net->IsInTransaction());
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALCTT FROM glcomp WHERE GLCOMP=51"), 1);
}

}  // namespace

namespace {

// The demo town's heat network calculated in both regimes is physically sound: heads are positive,
// every consumer that has water sees its supply above its return, the sources and the station pump
// from the return side to the supply side within their ranges, the regulator settles inside its
// bounds, every calculation node is in balance, and no message is left.
TEST_F(SolverDemoTest, TheDemoTownsHeadsAndFlowsArePlausible) {
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE compar SET DH=0.001, DQ=0.001, NIT=5000"), 1);
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 0, true), 0);
  for (const char* cc : {"", "c"}) {
    SCOPED_TRACE(cc);
    std::string c(cc), col = *cc ? "C" : "N", ln = *cc ? "LNODEC" : "LNODE";
    EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode" + c + " WHERE HEAD Is Null OR HEAD<=0"), 0);
    EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM vosppro" + c), 0);
    // Consumers: supply above return by some metres, unless valves closed now leave them dry (both
    // heads one but for the few centimetres an open system's own draw loses in its pipes); the
    // nominal regime, with every valve open, feeds them all.
    long fed = 0, dry = 0;
    for (auto& r : Query(demotest::Calc, "SELECT l.HEAD, li.HEAD FROM (comcons c INNER JOIN lnode" + c + " l ON c." +
                                             ln + "=l.LNODE) INNER JOIN lnode" + c + " li ON c." + ln + "I=li.LNODE")) {
      double d = std::stod(r[0]) - std::stod(r[1]);
      if (std::fabs(d) < 0.05) {
        ++dry;
        continue;
      }
      EXPECT_GT(d, 5.0) << r[0] << " " << r[1];
      ++fed;
    }
    EXPECT_GT(fed, 130);
    if (!*cc) {
      EXPECT_EQ(dry, 0);
    }
    // Sources: the supply head above the return head, the flow through the head edge from the
    // return side (negative along the edge from the middle node) and within the pumps' range.
    for (auto& r : Query(demotest::Net, "SELECT QCALC" + col + ", HIN" + col + ", HOUT" + col + ", QMINPST" +
                                            (*cc ? "C" : "") + ", QMAXPST" + (*cc ? "C" : "") + " FROM source")) {
      ASSERT_FALSE(r[0].empty());
      EXPECT_GT(std::stod(r[2]), std::stod(r[1]) + 50);
      EXPECT_GT(-std::stod(r[0]), std::stod(r[3]));
      EXPECT_LT(-std::stod(r[0]), std::stod(r[4]));
    }
    // The station raises the supply line by its pumps' head with the flow going forward.
    auto st = Query(demotest::Net, "SELECT QCALC" + col + ", HCALC" + col + " FROM pstation");
    ASSERT_EQ(st.size(), 1u);
    EXPECT_GT(std::stod(st[0][0]), 100);
    EXPECT_GT(std::stod(st[0][1]), 20);
    // Every node that is neither a fixed head nor regulated takes in what it gives out.
    std::map<std::string, double> out;
    for (auto& e : Query(demotest::Calc, "SELECT LNODE, ALNODE, FLOW FROM ledge" + c)) {
      out[e[0]] += std::stod(e[2]);
      out[e[1]] -= std::stod(e[2]);
    }
    for (auto& n : Query(demotest::Calc, "SELECT LNODE, LOAD FROM lnode" + c + " WHERE FL=1"))
      EXPECT_NEAR(out[n[0]] + std::stod(n[1]), 0, 0.01) << "LNODE " << n[0];
  }
  // The solver left the regulator inside its bounds in both regimes (its flags 0).
  for (const char* f : {"sas0001_nom.out", "sas0001_tek.out"}) EXPECT_EQ(RegulatorFlags(f), 0) << f;
}

// The graph, its numbering and every result are the same whatever order the engine keeps the
// network's rows in: here the branch ends stored backwards (as a server may move rows it has
// updated, and as another engine may return them).
TEST_F(SolverDemoTest, TheResultDoesNotDependOnTheOrderTheRowsAreStoredIn) {
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE compar SET DH=0.001, DQ=0.001, NIT=5000"), 1);
  // The graph in the order of its numbers (an engine's counter goes on after a new forming deletes
  // the old edges, so the edges' own numbers are left out) and the results on it.
  auto calculate = [this](std::string& results, std::string& graph) {
    ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 0, true), 0);
    auto add = [this](std::string& to, int group, const std::string& sql) {
      for (auto& r : Query(group, sql)) {
        for (auto& v : r) to += v + "|";
        to += "\n";
      }
    };
    results.clear();
    graph.clear();
    for (std::string c : {"", "c"}) {
      add(graph, demotest::Calc, "SELECT LNODE, NUMNODE, GLCOMP, FL FROM lnode" + c + " ORDER BY LNODE");
      add(graph, demotest::Calc,
          "SELECT NBRANCH, FLAGB, LNODE, ALNODE, GLCOMP FROM ledge" + c + " ORDER BY NLEDGE");
      add(results, demotest::Calc, "SELECT LNODE, HEAD, LOAD FROM lnode" + c + " ORDER BY LNODE");
      add(results, demotest::Calc, "SELECT FLOW FROM ledge" + c + " ORDER BY NLEDGE");
      add(results, demotest::Calc, "SELECT GLCOMP, CALC FROM glcomp" + c + " ORDER BY GLCOMP");
    }
    for (const char* sql : {"SELECT * FROM pstation ORDER BY NUMNODE",
                            "SELECT * FROM source ORDER BY NUMNODE", "SELECT * FROM regulat ORDER BY NEDGE"})
      add(results, demotest::Net, sql);
    for (const char* f : {"sas0001_nom.out", "sas0001_tek.out"}) EXPECT_EQ(RegulatorFlags(f), 0) << f;
  };
  std::string results, graph;
  ASSERT_NO_FATAL_FAILURE(calculate(results, graph));
  for (const char* sql : {"SELECT * INTO nodextback FROM nodext", "DELETE FROM nodext",
                          "INSERT INTO nodext SELECT * FROM nodextback ORDER BY NUMNODE DESC, NODEXT DESC",
                          "DROP TABLE nodextback"})
    ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet(sql), 1) << sql;
  std::string backResults, backGraph;
  ASSERT_NO_FATAL_FAILURE(calculate(backResults, backGraph));
  // The first line that differs, not the whole text.
  auto firstDifference = [](const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    size_t start = a.rfind('\n', i == 0 ? 0 : i - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return a.substr(start, a.find('\n', i) - start) + " <> " + b.substr(start, b.find('\n', i) - start);
  };
  EXPECT_TRUE(backGraph == graph) << firstDifference(graph, backGraph);
  EXPECT_TRUE(backResults == results) << firstDifference(results, backResults);
}

// A switched-off source keeps its two nodes in the graph, joined by an edge that carries no water:
// the supply line and the return line stay apart at it.
TEST_F(SolverDemoTest, ASwitchedOffSourceCarriesNoWater) {
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE source SET STATEC=0 WHERE NUMNODE=2"), 1);
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE compar SET DH=0.001, DQ=0.001, NIT=5000"), 1);
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 0, true), 0);
  auto e = Query(demotest::Calc, "SELECT RES, DEGR, FLOW FROM ledgec WHERE NBRANCH=2 AND FLAGB>=14");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(std::stod(e[0][1]), 99999);
  EXPECT_EQ(std::stod(e[0][2]), 0);
  // Its supply node stands above its return node (an edge without resistance made them one head).
  auto h = Query(demotest::Calc, "SELECT HEAD FROM lnodec WHERE NUMNODE=2 ORDER BY LNODE");
  ASSERT_EQ(h.size(), 2u);
  EXPECT_GT(std::stod(h[0][0]), std::stod(h[1][0]) + 0.5);
}

// A source switched off since the last calculation carries no water in the next one: its row
// shows that, not the flow of the calculation before.
TEST_F(SolverDemoTest, ASwitchedOffSourceKeepsNoFlowOfAnEarlierCalculation) {
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE compar SET DH=0.001, DQ=0.001, NIT=5000"), 1);
  auto form = Export<int (*)(int, int, bool)>("VospraForm");
  ASSERT_EQ(form(1, 0, true), 0);
  auto on = Query(demotest::Net, "SELECT QCALCC FROM source WHERE NUMNODE=2");
  ASSERT_EQ(on.size(), 1u);
  ASSERT_FALSE(on[0][0].empty());
  ASSERT_GT(std::fabs(std::stod(on[0][0])), 1);
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet("UPDATE source SET STATEC=0 WHERE NUMNODE=2"), 1);
  ASSERT_EQ(form(1, 0, true), 0);
  auto off = Query(demotest::Net, "SELECT QCALCC, QFEEDC FROM source WHERE NUMNODE=2");
  ASSERT_EQ(off.size(), 1u);
  ASSERT_FALSE(off[0][0].empty());
  EXPECT_NEAR(std::stod(off[0][0]), 0, 1e-3);
  EXPECT_NEAR(std::stod(off[0][1]), 0, 1e-3);
  // Its nominal row, where it works, keeps its flow.
  auto nominal = Query(demotest::Net, "SELECT QCALCN FROM source WHERE NUMNODE=2");
  ASSERT_FALSE(nominal[0][0].empty());
  EXPECT_GT(std::fabs(std::stod(nominal[0][0])), 1);
}

// A loop of edges without resistance names each member: a branch edge after its branch, a
// consumer edge (whose NBRANCH is its node's number) after its node, not after a branch that
// happens to bear that number. The current regime's graph has the consumer edges.
TEST_F(SolverDemoTest, ALoopNamesAConsumerEdgeAfterItsNode) {
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 0, true), 0);
  auto consumer = Query(demotest::Calc, "SELECT NLEDGE, NBRANCH FROM ledgec WHERE FLAGB=3 ORDER BY NLEDGE");
  auto branch = Query(demotest::Calc, "SELECT NLEDGE, NBRANCH FROM ledgec WHERE FLAGB=1 ORDER BY NLEDGE");
  ASSERT_FALSE(consumer.empty());
  ASSERT_FALSE(branch.empty());
  auto name = Query(demotest::Net, "SELECT NAMENODE FROM node WHERE NUMNODE=" + consumer[0][1]);
  ASSERT_EQ(name.size(), 1u);
  CMWinVospDlg d;
  d.pNetDB = GetCurDB(4);
  d.pCalcDB = GetCurDB(16);
  d.nSystem = 1;
  d.nRegime = 2;
  d.m_strCC = "c";
  SolverArrays& a = d.m_arr;
  a.nodeCount = 2;
  a.lnode = {0, 1, 0};
  a.edgeCount = 2;
  a.firstReg = 3;
  a.nledge = {0, std::stol(consumer[0][0]), std::stol(branch[0][0])};
  a.nbranch = {0, std::stol(consumer[0][1]), std::stol(branch[0][1])};
  a.flagb = {0, 3, 1};
  d.m_out = ParseSolverOutput("0 16\n1 2 0.01 0.01 0 1 0 0 990 0\n1 2 -1\n", 0);
  ASSERT_EQ(d.ReadSolverDiagnostics("sas0001.out", 1, 0, 3, 3), 0);
  ASSERT_EQ(d.m_messages.size(), 3u);
  EXPECT_NE(d.m_messages[1].text.Find(("'" + name[0][0] + "'").c_str()), -1) << d.m_messages[1].text.GetString();
  EXPECT_EQ(d.m_messages[1].text.Find(" - "), -1) << d.m_messages[1].text.GetString();
  EXPECT_NE(d.m_messages[2].text.Find(" - "), -1) << d.m_messages[2].text.GetString();
}

}  // namespace
