// Regime changes and the bulk recalculation of consumers on the demo town's calculation network
// (on files and on a server): the loads of an hourly regime, the recalculation marks, and the
// flows of many consumers written all or not at all.
#include <gtest/gtest.h>

#include <cmath>

#include "CommitRefusal.h"
#include "DemoCurBases.h"
#include "nostrel/Nostrel.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/CurBases.h"
#include "testing/ProgramPath.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {

class RuvalkDemoRegime : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    // The solver program beside the libraries.
    m_path = std::make_unique<ulm::testing::ScopedEnvironment>(
        "PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str());
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    net = GetCurDB(4);
    ASSERT_NE(net, nullptr);
  }
  void Exec(int group, const std::string& sql) { ASSERT_TRUE(Db(group).Execute(sql)) << sql; }
  std::map<std::string, double> Greals() {
    std::map<std::string, double> out;
    for (auto& r : Query(demotest::Net, "SELECT CODCONS, GREAL FROM consumer"))
      out[r[0]] = r[1].empty() ? 0 : std::stod(r[1]);
    return out;
  }
  void TearDown() override {
    DemoCurBasesTest::TearDown();
    m_path.reset();
  }
  std::unique_ptr<ulm::testing::ScopedEnvironment> m_path;
  CDatabNet* net = nullptr;
};

// Marks above 1 become 1, in glcompc for the heat network's second variant, else in glcomp;
// component 0 and marks of 1 stay.
TEST_F(RuvalkDemoRegime, RecalculationMarksOfTheComponents) {
  for (const char* table : {"glcomp", "glcompc"}) {
    Exec(demotest::Calc, std::string("DELETE FROM ") + table);
    Exec(demotest::Calc, std::string("INSERT INTO ") + table + " (GLCOMP, CALC) VALUES (0, 2)");
    for (int c = 1; c <= 3; ++c)
      Exec(demotest::Calc, std::string("INSERT INTO ") + table + " (GLCOMP, CALC) VALUES (" +
                               std::to_string(c) + ", " + std::to_string(c) + ")");
  }
  auto marks = [&](const char* table) {
    std::string out;
    for (auto& r : Query(demotest::Calc, std::string("SELECT CALC FROM ") + table + " ORDER BY GLCOMP"))
      out += r[0];
    return out;
  };
  ASSERT_EQ(CorGlcomp(net, 1, 2), 1);
  EXPECT_EQ(marks("glcompc"), "2111");
  EXPECT_EQ(marks("glcomp"), "2123");
  ASSERT_EQ(CorGlcomp(net, 2, 2), 1);
  EXPECT_EQ(marks("glcomp"), "2111");
}

// The hourly regime: each consumer's load is its working-day base load times its graph's
// coefficient at the hour of the calculation (a heat network takes the working day whatever the
// type of day).
TEST_F(RuvalkDemoRegime, HourlyRegimeScalesTheBaseLoadsByTheGraphs) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  Exec(demotest::Net, "UPDATE compar SET HCALC=5, TYPDAT=3");
  for (int h = 1; h <= 24; ++h) {
    Exec(demotest::Net, "INSERT INTO HG (CODHG, HOURG, coefhg) VALUES (7, " + std::to_string(h) + ", " +
                            std::to_string(h == 5 ? 0.5 : 2.0) + ")");
    Exec(demotest::Net, "INSERT INTO HG (CODHG, HOURG, coefhg) VALUES (8, " + std::to_string(h) + ", 3)");
  }
  Exec(demotest::Net, "UPDATE consumer SET loadmwo=4, CODHGWO=7, loadmsu=10, CODHGSU=8, LOAD=1");
  auto first = Query(demotest::Net, "SELECT Min(CODCONS) FROM consumer")[0][0];
  Exec(demotest::Net, "UPDATE consumer SET CODHGWO=Null WHERE CODCONS='" + first + "'");
  ASSERT_EQ(ChngRegim(net, 3, 1), 1);
  for (auto& r : Query(demotest::Net, "SELECT CODCONS, LOAD FROM consumer"))
    EXPECT_NEAR(std::stod(r[1]), r[0] == first ? 1 : 2, 1e-9) << r[0];
  // The network's components wait for their recalculation.
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM glcomp WHERE GLCOMP>0 AND CALC>1"), 0);
}

// The town's consumers carry the design flows their codes give: recomputed apart from the library,
// and by the library itself, which then has nothing to change.
TEST_F(RuvalkDemoRegime, TheTownsStoredFlowsAreWhatTheirCodesGive) {
  setenv("ULM_PGROWS", ulm::testing::BuiltProgram("pgrows").c_str(), 1);
  auto r = ulm::testing::RunProgram("/usr/bin/python3",
                                    {std::string(ULM_SOURCE_DIR) + "/ruvalk/tests/check_greal.py", town});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(" checked, 0 differ"), std::string::npos) << r.output;
  const auto before = Greals();
  for (auto& row : Query(demotest::Net, "SELECT CODCONS FROM consumer WHERE NUMNODE IS NOT NULL")) {
    CString code = row[0].c_str();
    CArray<float, float> flows, loads;
    ASSERT_EQ(ClcGrealFull(net, nullptr, 1, &code, &flows, &loads), 1) << row[0];
    EXPECT_FLOAT_EQ(flows[0], float(before.at(row[0]))) << row[0];
  }
  EXPECT_EQ(Greals(), before);
}

// The flows of every consumer on a node, in one change: with specific flows of 20 per unit of
// heating load and 10 of hot water, the calculation takes them.
TEST_F(RuvalkDemoRegime, BulkRecalculationWritesTheFlowsAndCalculates) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_EQ(VospraForm(1, 2, true), 0);
  VospraCalcAutoAll(1);
  const char* const marks = "SELECT GLCOMP, CALC FROM glcomp WHERE GLCOMP>0 ORDER BY GLCOMP";
  const char* const heads = "SELECT Sum(HEAD) FROM lnode";
  auto calculated = Query(demotest::Calc, marks);
  auto headsBefore = Query(demotest::Calc, heads);
  Exec(demotest::Net, "UPDATE specflow SET OTOPZ=20, GV_PAR=10, GV_O=10, VENT=5");
  Exec(demotest::Net, "UPDATE consumer SET CODSCHEM=1, CODSCHHW=1");
  ASSERT_TRUE(CorrConsComcFilter(net, nullptr, "NUMNODE IS NOT NULL", 1));
  auto rows = Query(demotest::Net, "SELECT CODCONS, LOADH, LOADHW, GREAL, NUMNODE, LOADV FROM consumer");
  ASSERT_FALSE(rows.empty());
  for (auto& r : rows) {
    if (r[4].empty()) continue;
    auto load = [&](int i) { return r[size_t(i)].empty() ? 0.0 : std::stod(r[size_t(i)]); };
    double loadh = load(1), loadhw = load(2), loadv = load(5);
    EXPECT_NEAR(std::stod(r[3]), float(float(loadh) * 20) + float(float(loadhw) * 10) + float(float(loadv) * 5),
                1e-4 * (1 + loadh))
        << r[0];
  }
  // The consumers' table of the calculation carries the new flows, and the network was calculated.
  double sumGreal =
      std::stod(Query(demotest::Net, "SELECT Sum(GREAL) FROM consumer WHERE NUMNODE IS NOT NULL")[0][0]);
  double sumComcons = std::stod(Query(demotest::Calc, "SELECT Sum(QWATERP) FROM comcons")[0][0]);
  EXPECT_NEAR(sumComcons, sumGreal, 1e-6 * sumGreal);
  EXPECT_EQ(Query(demotest::Calc, marks), calculated);
  EXPECT_NE(Query(demotest::Calc, heads), headsBefore);
  // Every consumer's flow recomputed apart from the library, from the bases themselves.
  setenv("ULM_PGROWS", ulm::testing::BuiltProgram("pgrows").c_str(), 1);
  auto r = ulm::testing::RunProgram("/usr/bin/python3",
                                    {std::string(ULM_SOURCE_DIR) + "/ruvalk/tests/check_greal.py", town});
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

// A consumer's own hot-water share beside its code's: the calculation's consumers take the code's.
TEST_F(RuvalkDemoRegime, TheCalculationTakesTheHotWaterShareOfTheCode) {
  Exec(demotest::Net, "ALTER TABLE consumer ADD COLUMN CLOADLIN REAL");
  Exec(demotest::Net, "UPDATE consumer SET CLOADLIN=0.9");
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  double expected = std::stod(Query(demotest::Net,
                                    "SELECT Sum(consumer.LOADHW*specflow.CLOADLIN*specflow.GV_O) FROM specflow INNER "
                                    "JOIN consumer ON specflow.CODSPF=consumer.CODSPF WHERE consumer.CODSYSTH=2 AND "
                                    "consumer.NUMNODE IS NOT NULL")[0][0]);
  double taken = std::stod(Query(demotest::Calc, "SELECT Sum(QHW) FROM comcons")[0][0]);
  EXPECT_GT(expected, 0);
  EXPECT_NEAR(taken, expected, 1e-6 * expected);
}

// A consumer whose flow cannot be computed stops the recalculation: no flow is written, the network
// stays as it was, and a condition that chooses no consumer changes nothing.
TEST_F(RuvalkDemoRegime, AFailedRecalculationLeavesEveryFlow) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  Exec(demotest::Net, "UPDATE specflow SET OTOPZ=20");
  Exec(demotest::Net, "UPDATE consumer SET CODSCHEM=1");
  auto last = Query(demotest::Net, "SELECT Max(CODCONS) FROM consumer")[0][0];
  Exec(demotest::Net, "UPDATE consumer SET CODSPF=99 WHERE CODCONS='" + last + "'");
  auto before = Greals();
  auto comcons = Query(demotest::Calc, "SELECT NUMNODE, QWATERP FROM comcons ORDER BY NUMNODE");
  EXPECT_FALSE(CorrConsComcFilter(net, nullptr, "NUMNODE IS NOT NULL", 1));
  EXPECT_EQ(Greals(), before);
  EXPECT_EQ(Query(demotest::Calc, "SELECT NUMNODE, QWATERP FROM comcons ORDER BY NUMNODE"), comcons);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("99"), std::string::npos);
  m_boxes->Clear();
  EXPECT_FALSE(CorrConsComcFilter(net, nullptr, "NUMNODE IS NULL AND NUMNODE IS NOT NULL", 1));
  EXPECT_EQ(Greals(), before);
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// A base that refuses the commit of the flows: the recalculation fails, the flows stay as they
// were and the base is left outside a transaction, writing again afterwards.
TEST_F(RuvalkDemoRegime, ARefusedCommitLeavesEveryFlowAndTheBaseOutsideATransaction) {
  Exec(demotest::Net, "UPDATE specflow SET OTOPZ=20");
  Exec(demotest::Net, "UPDATE consumer SET CODSCHEM=1");
  const auto before = Greals();
  demotest::RefuseCommits(town + "/network.mdb", "consumer", {"UPDATE"});
  EXPECT_FALSE(CorrConsComcFilter(net, nullptr, "NUMNODE IS NOT NULL", 1));
  EXPECT_FALSE(net->IsInTransaction());
  demotest::AllowCommits(town + "/network.mdb");
  EXPECT_EQ(Greals(), before);
  EXPECT_EQ(net->ExecuteSQLNet("UPDATE consumer SET GREAL=GREAL"), 1);
}

}  // namespace
