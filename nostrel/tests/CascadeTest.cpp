// The cascade calculation on the demo town, run by the thin host as a separate process: a small
// secondary network whose source is fed by a consumer of the town's network is calculated first,
// its source's load goes to that consumer, whose design flow the consumer-load library computes
// from it; the new flow reaches the graph and the town's network is calculated after it. Without
// the passport library each link says so and its consumer's load stays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "DemoCurBases.h"
#include "nostrel/Nostrel.h"
#include "testing/ProgramPath.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {

class CascadeTest : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    std::ofstream(town + "/city3/gengen.ini", std::ios::app) << "HydroCascad=1\n";
    ASSERT_EQ(VospraForm(1, 1, true), 0);
    // The consumer that feeds the secondary: alone at its node, with a recalculated load.
    auto rows = Query(demotest::Net,
                      "SELECT CODCONS, NUMNODE, GREAL FROM consumer WHERE GREAL>0 AND NUMNODE IN (SELECT NUMNODE FROM "
                      "consumer GROUP BY NUMNODE HAVING count(*)=1) ORDER BY NUMNODE");
    ASSERT_FALSE(rows.empty());
    code = rows[0][0];
    numnode = rows[0][1];
    greal = std::stod(rows[0][2]);
    // The source's load 42.5 times the specific heating flow 2 of the consumer's scheme 1.
    newLoad = 85;
    ASSERT_GT(std::fabs(greal - newLoad), 1);
    ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE consumer SET MODEHEAT=6, CODSCHEM=1 WHERE CODCONS='" + code + "'"));
    ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE specflow SET OTOPZ=2"));
    primary = Count(demotest::Calc, "SELECT lnode.GLCOMP FROM comcons INNER JOIN lnode ON comcons.LNODE=lnode.LNODE "
                                    "WHERE comcons.NUMNODE=" + numnode);
    ASSERT_GT(primary, 0);
    secondary = Count(demotest::Calc, "SELECT Max(GLCOMP) FROM glcomp") + 1;
    const std::string s = std::to_string(secondary);
    // The secondary: its source keeps 60 m and feeds 15 t/h through one pipe.
    for (const std::string& sql : {
             "INSERT INTO source (NUMNODE, PRIOR, STATEN, STATEC, WHATK, CODCONS) VALUES (90000, 9, 1, 1, 2, '" +
                 code + "')",
             std::string("INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (90000, 99990, 1, 95000)"),
         })
      ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql;
    for (const std::string& sql : {
             "INSERT INTO lnode (LNODE, NUMNODE, FL, HEAD, GLCOMP) VALUES (95000, 90000, 2, 60, " + s + ")",
             "INSERT INTO lnode (LNODE, NUMNODE, FL, LOAD, GLCOMP) VALUES (95001, 90001, 1, 15, " + s + ")",
             "INSERT INTO ledge (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, RES, DEGR, GLCOMP) VALUES (95000, 99990, 1, "
             "95000, 95001, 0.01, 2, " + s + ")",
             "INSERT INTO glcomp (GLCOMP, CALC) VALUES (" + s + ", 1)",
             std::string("UPDATE glcomp SET CALC=1 WHERE GLCOMP>0"),
         })
      ASSERT_TRUE(Db(demotest::Calc).Execute(sql)) << sql;
  }
  // "vospra G1" in the town's folder, the stand-in passport library on the library path or not
  // (or the folder given), ending with exitCode (any for -1); gives its output.
  std::string CalculateInAProcess(bool withLibraries, const char* folder = nullptr, int exitCode = 0) {
    DoneCurBases();
    const char* libraries = folder ? folder : withLibraries ? ULM_CASCADE_LIBS : "";
    ulm::testing::ScopedEnvironment libs("LD_LIBRARY_PATH", libraries);
    ulm::testing::ScopedEnvironment path("PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str());
    ulm::testing::ScopedEnvironment load("CASCADE_SOURCE_LOAD", "42.5");
    ulm::testing::ScopedEnvironment log("CASCADE_LOG", (m_log.Path() + "/calls").c_str());
    auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("vospra"), {"G1"}, town, 300);
    if (exitCode >= 0) EXPECT_EQ(r.exitCode, exitCode) << r.output;
    OpenCurBases();
    return r.output;
  }
  std::string Calls() {
    std::ifstream f(m_log.Path() + "/calls");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  double Modified(long component) {
    double t = ResultTime(component);
    EXPECT_GE(t, 0) << "no result file of component " << component;
    return t;
  }
  // The time of the result file of a component, -1 without one.
  double ResultTime(long component) {
    char name[64];
    snprintf(name, sizeof name, "/Vospra/sas%04ld_nom.out", component);
    struct stat st {};
    if (stat((town + name).c_str(), &st) != 0) return -1;
    return double(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec * 1e-9;
  }
  long Calc(long component) {
    return Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=" + std::to_string(component));
  }
  ulm::testing::TempFolder m_log;
  std::string code, numnode;
  double greal = 0, newLoad = 0;
  long primary = 0, secondary = 0;
};

TEST_F(CascadeTest, TheSecondaryIsCalculatedFirstAndItsLoadReachesThePrimary) {
  CalculateInAProcess(true);
  EXPECT_EQ(Calc(secondary), 2);
  EXPECT_EQ(Calc(primary), 2);
  EXPECT_LT(Modified(secondary), Modified(primary));
  EXPECT_EQ(Calls(), "CalcSourceLoad 90000 -0\n");
  auto rows = Query(demotest::Net, "SELECT QHCASCAD, GREAL FROM consumer WHERE CODCONS='" + code + "'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(std::stod(rows[0][0]), 42.5);
  EXPECT_DOUBLE_EQ(std::stod(rows[0][1]), newLoad);
  // The consumer's node was formed anew with its new load.
  EXPECT_NEAR(std::stod(Query(demotest::Calc, "SELECT QWATERP FROM comcons WHERE NUMNODE=" + numnode)[0][0]),
              newLoad, 1e-3);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM vosppro WHERE MESSTYPE=34"), 0);
}

// The real passport library: the load of the secondary's source is its flow, as the secondary's
// calculation left it, over the heating value of the source's special-flow row.
TEST_F(CascadeTest, ThePassportLibraryGivesTheLoadOfTheSourcesFlowOverItsHeatingValue) {
  ASSERT_TRUE(Db(demotest::Net).Execute("DELETE FROM specflow WHERE CODSPF=9"));
  ASSERT_TRUE(Db(demotest::Net).Execute(
      "INSERT INTO specflow (CODSPF, NAMESPF, OTOPN, OTOPZ) VALUES (9, 'Отопление', 0.4, 2)"));
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE source SET CODSPF=9, QCALCN=-17 WHERE NUMNODE=90000"));
  CalculateInAProcess(true, ULM_ORADSY_LIB);
  EXPECT_EQ(Calc(secondary), 2);
  EXPECT_EQ(Calc(primary), 2);
  EXPECT_EQ(Calls(), "");  // not the stand-in
  const double flow = -std::stod(Query(demotest::Net, "SELECT QCALCN FROM source WHERE NUMNODE=90000")[0][0]);
  ASSERT_NE(flow, 0);
  auto rows = Query(demotest::Net, "SELECT QHCASCAD FROM consumer WHERE CODCONS='" + code + "'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(std::stod(rows[0][0]), flow / 0.4, 1e-4 * std::fabs(flow / 0.4));
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM vosppro WHERE MESSTYPE=34"), 0);
}

// Only the secondary is marked: its recalculation changes the load of a consumer with mode 6, so
// the primary, already calculated, is marked and calculated again.
TEST_F(CascadeTest, ARecalculatedSecondaryMarksItsCalculatedPrimaryAgain) {
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE glcomp SET CALC=2 WHERE GLCOMP>0 AND GLCOMP<>" +
                                         std::to_string(secondary)));
  CalculateInAProcess(true);
  EXPECT_EQ(Calc(secondary), 2);
  EXPECT_EQ(Calc(primary), 2);
  EXPECT_LT(Modified(secondary), Modified(primary));
}

TEST_F(CascadeTest, WithoutThePassportLibraryEachLinkSaysSoAndTheLoadsStay) {
  CalculateInAProcess(false);
  EXPECT_EQ(Calc(secondary), 2);
  EXPECT_EQ(Calc(primary), 2);
  EXPECT_EQ(Calls(), "");
  auto messages = Query(demotest::Calc, "SELECT GLCOMP, MESSAGE FROM vosppro WHERE MESSTYPE=34 ORDER BY MESSAGE");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0][0], std::to_string(primary));
  EXPECT_NE(messages[0][1].find(code), std::string::npos) << messages[0][1];
  EXPECT_NE(messages[0][1].find("CalcSourceLoad"), std::string::npos);
  // Without its source's load the consumer keeps its cascade load and its flow.
  EXPECT_EQ(Query(demotest::Net, "SELECT QHCASCAD FROM consumer WHERE CODCONS='" + code + "'")[0][0], "");
  EXPECT_NEAR(std::stod(Query(demotest::Net, "SELECT GREAL FROM consumer WHERE CODCONS='" + code + "'")[0][0]), greal,
              1e-6);
}

// The new load of the consumer cannot reach the graph: another user takes the calculation lock
// while the consumer's node is to be formed anew (the stand-in takes it when it is called, just
// before), or the node cannot be formed. The cascade stops there and says why: the primary is not
// calculated, and the consumer keeps the loads the graph has, so that the next calculation forms
// its node anew.
class CascadeStopTest : public CascadeTest {
 protected:
  // shown: a text of the output; formedMessages: the cascade's own messages that the node was not
  // formed (where no other message was shown).
  void CalculateAndExpectTheStop(bool takeLock, int exitCode, const std::string& shown, long formedMessages) {
    const std::string graphLoad =
        Query(demotest::Calc, "SELECT QWATERP FROM comcons WHERE NUMNODE=" + numnode)[0][0];
    const double primaryResults = ResultTime(primary);
    std::string output;
    {
      std::unique_ptr<ulm::testing::ScopedEnvironment> take;
      if (takeLock) take = std::make_unique<ulm::testing::ScopedEnvironment>("CASCADE_TAKE_LOCK", "1");
      output = CalculateInAProcess(true, nullptr, exitCode);
    }
    EXPECT_NE(output.find(shown), std::string::npos) << output;
    EXPECT_EQ(Calc(secondary), 2);
    EXPECT_EQ(Calc(primary), 1);
    EXPECT_EQ(ResultTime(primary), primaryResults);
    EXPECT_EQ(Query(demotest::Calc, "SELECT QWATERP FROM comcons WHERE NUMNODE=" + numnode)[0][0], graphLoad);
    auto rows = Query(demotest::Net, "SELECT QHCASCAD, GREAL FROM consumer WHERE CODCONS='" + code + "'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "");
    EXPECT_NEAR(std::stod(rows[0][1]), greal, 1e-6);
    auto messages = Query(demotest::Calc, "SELECT GLCOMP, MESSAGE FROM vosppro WHERE MESSTYPE=35");
    ASSERT_EQ(long(messages.size()), formedMessages);
    if (!messages.empty()) {
      EXPECT_EQ(messages[0][0], std::to_string(primary));
      EXPECT_NE(messages[0][1].find(code), std::string::npos) << messages[0][1];
    }
  }
};

// The lock's refusal names the holder's operation, and the host fails by it. The lock is the file
// kind on both engines: the table kind on a server keeps the table of a live session its own, so
// that no one can put another user's hold in its place in the middle of the run.
TEST_F(CascadeStopTest, AnotherUserTakesTheLockBeforeTheConsumersNodeIsFormedAnew) {
  std::ofstream(town + "/city3/gengen.ini", std::ios::app) << "VospLockType=2\n";
  CalculateAndExpectTheStop(true, 3, "(операция 2)", 0);
}

TEST_F(CascadeStopTest, TheConsumersNodeCannotBeFormedAnew) {
  // A kind of node the forming does not know.
  const long unknown = Count(demotest::Net, "SELECT Max(TYPENODE) FROM corresp") + 1;
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE node SET TYPENODE=" + std::to_string(unknown) +
                                        " WHERE NUMNODE=" + numnode));
  // The host fails by the failed step.
  CalculateAndExpectTheStop(false, 2, "a step of the command failed", 1);
}

// Three levels: a tertiary network is fed by a consumer of the secondary, which is fed by the
// town's consumer. Each level is calculated after the one it feeds from, and the load of each
// feeding consumer is written before its own network is calculated.
TEST_F(CascadeTest, AChainOfThreeLevelsIsCalculatedFromTheFarthestUp) {
  const std::string t = std::to_string(secondary + 1), s = std::to_string(secondary);
  // The secondary's load node is a consumer (without recalculated load) feeding the tertiary.
  for (const std::string& sql : {
           std::string("INSERT INTO node (NUMNODE, NAMENODE) VALUES (90001, 'Substation 2')"),
           std::string("INSERT INTO consumer (CODCONS, NUMNODE, MODEHEAT, GREAL) VALUES ('T''1', 90001, 0, 15)"),
           std::string("INSERT INTO source (NUMNODE, PRIOR, STATEN, STATEC, WHATK, CODCONS) VALUES (90002, 9, 1, 1, 2, "
                       "'T''1')"),
           std::string("INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, LNODE) VALUES (90002, 99991, 1, 95002)"),
       })
    ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql;
  for (const std::string& sql : {
           std::string("INSERT INTO comcons (NUMNODE, LNODE, LNODEI) VALUES (90001, 95001, 95001)"),
           "INSERT INTO lnode (LNODE, NUMNODE, FL, HEAD, GLCOMP) VALUES (95002, 90002, 2, 50, " + t + ")",
           "INSERT INTO lnode (LNODE, NUMNODE, FL, LOAD, GLCOMP) VALUES (95003, 90003, 1, 5, " + t + ")",
           "INSERT INTO ledge (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, RES, DEGR, GLCOMP) VALUES (95001, 99991, 1, "
           "95002, 95003, 0.01, 2, " + t + ")",
           "INSERT INTO glcomp (GLCOMP, CALC) VALUES (" + t + ", 1)",
       })
    ASSERT_TRUE(Db(demotest::Calc).Execute(sql)) << sql;
  CalculateInAProcess(true);
  long tertiary = secondary + 1;
  EXPECT_EQ(Calc(tertiary), 2);
  EXPECT_EQ(Calc(secondary), 2);
  EXPECT_EQ(Calc(primary), 2);
  EXPECT_LT(Modified(tertiary), Modified(secondary));
  EXPECT_LT(Modified(secondary), Modified(primary));
  // The tertiary's source load reaches the secondary's consumer first, then the secondary's the
  // town's; only the town's consumer has its load recalculated.
  EXPECT_EQ(Calls(), "CalcSourceLoad 90002 -0\nCalcSourceLoad 90000 -0\n");
  EXPECT_NEAR(std::stod(Query(demotest::Net, "SELECT GREAL FROM consumer WHERE CODCONS='" + code + "'")[0][0]),
              newLoad, 1e-6);
  auto rows = Query(demotest::Net, "SELECT QHCASCAD, GREAL FROM consumer WHERE CODCONS='T''1'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(std::stod(rows[0][0]), 42.5);
  EXPECT_DOUBLE_EQ(std::stod(rows[0][1]), 15);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM vosppro WHERE MESSTYPE IN (32, 33, 34)"), 0);
}

}  // namespace
