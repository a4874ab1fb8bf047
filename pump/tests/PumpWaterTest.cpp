// The mode analysis of a water station that lifts from reservoirs: the demo town's water network made
// the current region, its station's part set to take the inlet head from the levels of the tanks it
// draws from, and the tanks added. Each unit names the tanks it draws from by the positions of "1" in
// its ResLevel (the first character the tank numbered 1); the suction level is the tanks' mean level
// weighted by their areas, tanks out of service and tank numbers the station lacks left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DemoCurBases.h"
#include "DemoKinds.h"
#include "DemoTown.h"
#include "pump/PStOptim.h"
#include "semvolt/CurBases.h"
#include "testing/MessageBoxAnswerer.h"

namespace {

// The town's water network as made, its station read.
class PumpDemoWaterTown : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    // The water network is the current region when the bases open.
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    const demo::DemoKind* water = demo::DemoKindOf(2);
    ASSERT_NE(water, nullptr);
    for (const demo::DemoBase& b : demo::DemoBases())
      if (b.number == water->net) dsn = b.dsn;
    ASSERT_FALSE(dsn.empty());
    demotest::SetCurrentRegion(town, water->net);
    EnterTown(IDOK);
    if (HasFatalFailure()) return;
    OpenCurBases();
    if (HasFatalFailure()) return;
    ps = std::stol(Query(dsn, "SELECT NUMNODE FROM pstation")[0][0]);
    node = std::to_string(ps);
    auto g = Query(dsn, "SELECT HF, SF, QMIN, GEODAXLE FROM pgroup WHERE NGROUP=1 AND NUMNODE=" + node);
    ASSERT_EQ(g.size(), 1u);
    hf = std::stod(g[0][0]);
    sf = std::stod(g[0][1]);
    qmin = std::stod(g[0][2]);
    axle = std::stod(g[0][3]);
    ground = std::stod(Query(dsn, "SELECT GeodPKol FROM partpst WHERE NUMPART=1 AND NUMNODE=" + node)[0][0]);
  }
  void Exec(const std::string& sql) { ASSERT_TRUE(Db(dsn).Execute(sql)) << sql << ": " << Db(dsn).Error(); }
  std::string dsn, node;
  long ps = 0;
  double hf = 0, sf = 0, qmin = 0, axle = 0, ground = 0;
};

// The station changed to lift from tanks.
class PumpDemoWater : public PumpDemoWaterTown {
 protected:
  void SetUp() override {
    PumpDemoWaterTown::SetUp();
    if (HasFatalFailure()) return;
    // The part lifts from the tanks; its pumps draw a power of P0 + P1·Q^α, α = 1.
    Exec("UPDATE partpst SET HinpRes=1 WHERE NUMNODE=" + node);
    Exec("UPDATE pgroup SET P0=30, P1=0.12, ALF=1 WHERE NUMNODE=" + node);
    // Three tanks of the four numbers (the third missing), their bottoms below the station's floor.
    for (const Tank& t : kTanks)
      Exec(
          "INSERT INTO ListResObject (NUMNODE, NAMOBJ, NUMRES, STATEC, LevCur, LENGTH, WIDTH, GEODBOT) "
          "VALUES (" +
          node + ", '" + t.name + "', " + std::to_string(t.number) + ", 1, " + std::to_string(t.level) +
          ", " + std::to_string(t.length) + ", " + std::to_string(t.width) + ", " +
          std::to_string(ground + t.bottom) + ")");
  }
  struct Tank {
    const char* name;
    int number;
    double level, length, width, bottom;  // width 0: a round tank of diameter `length`
    double Area() const { return width > 0 ? length * width : length * length * 0.25 * 3.1415; }
    double Surface(double ground) const { return level + ground + bottom; }
  };
  static constexpr Tank kTanks[] = {{"РЧВ-1", 1, 3.0, 20.0, 10.0, -2.0},
                                    {"РЧВ-2", 2, 4.5, 30.0, 10.0, -3.0},
                                    {"Башня", 4, 6.0, 8.0, 0.0, 1.0}};
  const PUMPREC* Find(const CCwelmarW& st, const char* name) {
    for (int i = 0; i < st.Pumps.GetSize(); ++i)
      if (st.Pumps[i].NAMOBJ == name) return &st.Pumps[i];
    return nullptr;
  }
};

}  // namespace

// The town's water station is analysed as the town leaves it: its group has a power curve, so the
// station's power, efficiency and best point are worked out, every one of them sound.
TEST_F(PumpDemoWaterTown, TheTownsStationIsAnalysedWithItsPowerAndEfficiency) {
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  CCwelmarW st;
  st.m_strName = "ВНС";
  ASSERT_EQ(st.CreateIndirect(ps, 1, false, 2, 2, GetCurDB(4), true), 1);
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Boxes()[0].text : std::string());
  EXPECT_TRUE(st.bPowerChar);
  EXPECT_GT(st.NMin, 0.0f);
  EXPECT_GT(st.EffOpt, 0.5f);
  EXPECT_LT(st.EffOpt, 0.9f);
  EXPECT_GT(st.QOpt, 0.0f);
  EXPECT_LE(st.HZoneDown, st.HOpt);
  EXPECT_GE(st.HZoneUp, st.HOpt);
}

TEST_F(PumpDemoWater, AUnitTakesItsSuctionLevelFromTheTanksItsResLevelNames) {
  const double t1 = kTanks[0].Surface(ground), t2 = kTanks[1].Surface(ground), t4 = kTanks[2].Surface(ground);
  const double a1 = kTanks[0].Area(), a2 = kTanks[1].Area();
  struct Case {
    const char* what;
    const char* resLevel;
    int outOfService;  // a tank number set to state 0, or 0
    double level;      // the suction level expected, 0: none usable
  };
  const Case cases[] = {
      {"the second tank alone", "010", 0, t2},
      {"two tanks by their areas", "110", 0, (t1 * a1 + t2 * a2) / (a1 + a2)},
      {"a tank out of service is left out", "110", 1, t2},
      {"the only tank named out of service", "010", 2, 0},
      {"a shorter text names the first tanks", "1", 0, t1},
      {"the round tank numbered four", "0001", 0, t4},
      {"a number the station lacks", "001", 0, 0},
      {"a position past the last tank", "00001", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Н-1 runs alone.
    Exec("UPDATE stateqp SET STATEC=0 WHERE WHATEQ=10 AND NUMNODE=" + node);
    Exec("UPDATE stateqp SET STATEC=1 WHERE WHATEQ=10 AND NAMOBJ='Н-1' AND NUMNODE=" + node);
    Exec(std::string("UPDATE pump SET ResLevel='") + c.resLevel + "' WHERE NUMNODE=" + node);
    Exec("UPDATE ListResObject SET STATEC=1 WHERE NUMNODE=" + node);
    Exec("UPDATE ListResObject SET STATEC=0 WHERE NUMRES=" + std::to_string(c.outOfService) +
         " AND NUMNODE=" + node);
    CCwelmarW st;
    st.m_strName = "ВНС";
    // The water network's current states (system 2) of the part.
    ASSERT_EQ(st.CreateIndirect(ps, 1, false, 2, 2, GetCurDB(4), true), 1);
    EXPECT_EQ(st.HinpRes, 1);
    EXPECT_EQ(st.WorkPumps, CString("Н-1"));
    ASSERT_GE(st.Reservoirs.GetSize(), 4);
    EXPECT_EQ(st.Reservoirs[2].STATEC, 0);  // the missing number stands out of service
    const PUMPREC* u = Find(st, "Н-1");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->ResLevel, CString(c.resLevel));
    EXPECT_NEAR(u->HSuct, c.level, 1e-3);
    // The unit lifts from its suction level: the station's inlet head and its heads follow.
    const double hin = c.level - axle;
    // The part's inlet head: the group's mean suction level (0 when no unit has one) above its axle.
    EXPECT_NEAR(st.HinpCur, hin, 1e-3);
    EXPECT_NEAR(st.HHigh, hf - sf * qmin * qmin + hin, 1e-2);
    EXPECT_NEAR(st.HinpMax, std::max(0.0, hin), 1e-3);
  }
}

// An analysis again on the same object reads the tanks anew: once the station has none, its units
// have no suction level, whatever tanks the object held before.
TEST_F(PumpDemoWater, AStationWithoutTanksKeepsNoneOfAnEarlierAnalysis) {
  Exec("UPDATE pump SET ResLevel='1' WHERE NUMNODE=" + node);
  CCwelmarW st;
  st.m_strName = "ВНС";
  ASSERT_EQ(st.CreateIndirect(ps, 1, false, 2, 2, GetCurDB(4), true), 1);
  ASSERT_GT(st.Reservoirs.GetSize(), 0);
  Exec("DELETE FROM ListResObject WHERE NUMNODE=" + node);
  ASSERT_EQ(st.CreateIndirect(ps, 1, false, 2, 2, GetCurDB(4), true), 1);
  EXPECT_EQ(st.Reservoirs.GetSize(), 0);
  for (int i = 0; i < st.Pumps.GetSize(); ++i) EXPECT_EQ(st.Pumps[i].HSuct, 0.0f) << st.Pumps[i].NAMOBJ.GetString();
  EXPECT_NEAR(st.HinpCur, -axle, 1e-3);
}
