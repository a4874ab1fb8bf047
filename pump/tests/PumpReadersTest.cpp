// The exported readers of a station's groups and units on the demo town's station: the groups in
// their numbers without gaps (a gap is -13), the units of the groups up to the room for 50.
#include <gtest/gtest.h>

#include "DemoCurBases.h"
#include "DemoServerTown.h"
#include "RefusedRows.h"
#include "pump/PStOptim.h"
#include "pump/Recordsets.h"
#include "semvolt/CurBases.h"
#include "testing/MessageBoxAnswerer.h"

namespace {

class PumpDemoReaders : public demotest::DemoCurBasesTest {
 protected:
  long Station() { return std::stol(Query(demotest::Net, "SELECT NUMNODE FROM pstation")[0][0]); }
  void Exec(const std::string& sql) {
    ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << Db(demotest::Net).Error();
  }
};

}  // namespace

TEST_F(PumpDemoReaders, GroupsAreReadInTheirNumbersAndAGapIsRefused) {
  const long ps = Station();
  CRPGroup groups(GetCurDB(4));
  ASSERT_EQ(groups.Open(), 0);
  strPGroup out[20];
  int count = -1;
  ASSERT_EQ(groups.Read(ps, &count, out), 0);
  // The supply booster's group and the return booster's two.
  ASSERT_EQ(count, 3);
  EXPECT_EQ(out[1].NUMPART, 2);
  EXPECT_EQ(out[2].TYPCONTR, 3);
  auto row =
      Query(demotest::Net, "SELECT HF, QMAX FROM pgroup WHERE NGROUP=1 AND NUMNODE=" + std::to_string(ps));
  EXPECT_FLOAT_EQ(out[0].HF, std::stof(row[0][0]));
  EXPECT_FLOAT_EQ(out[0].QMAX, std::stof(row[0][1]));
  EXPECT_EQ(out[0].NUMPART, 1);
  EXPECT_EQ(out[0].LABMOTOR, CString("4АМ280S4"));
  groups.Close();
  // A group 5 without a group 4.
  const std::string node = std::to_string(ps);
  Exec("INSERT INTO pgroup (NUMNODE, NGROUP, NUMPART, HF) VALUES (" + node + ", 5, 1, 20)");
  CRPGroup again(GetCurDB(4));
  ASSERT_EQ(again.Open(), 0);
  EXPECT_EQ(again.Read(ps, &count, out), -13);
}

TEST_F(PumpDemoReaders, UnitsAreReadGroupByGroupUpToFifty) {
  const long ps = Station();
  const std::string node = std::to_string(ps);
  CRPump pumps(GetCurDB(4));
  ASSERT_EQ(pumps.Open(), 1);
  strPump out[50];
  int count = -1;
  EXPECT_EQ(pumps.Read(ps, 0, &count, out), -13);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(pumps.Read(ps, 1, &count, out), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(out[0].NAMOBJ, CString("Н-1"));
  EXPECT_EQ(out[2].NAMOBJ, CString("Н-3"));
  EXPECT_EQ(out[2].NGROUP, 1);
  pumps.Close();
  // Sixty units more: the reader copies fifty and no more.
  for (int i = 0; i < 60; ++i)
    Exec("INSERT INTO pump (NUMNODE, NUMPUMP, NGROUP, NAMOBJ) VALUES (" + node + ", " +
         std::to_string(10 + i) + ", 1, 'Р-" + std::to_string(100 + i) + "')");
  CRPump more(GetCurDB(4));
  ASSERT_EQ(more.Open(), 1);
  ASSERT_EQ(more.Read(ps, 1, &count, out), 0);
  EXPECT_EQ(count, 50);
  EXPECT_EQ(out[49].NGROUP, 1);
}

// A running speed-controlled unit whose measured power and head rise belong to speed 0.8 (flow 800
// m3/h on the passport's curves: H = 36 w^2 - 1.6e-5 Q^2 = 12.8, N = 40 w^3 + 0.09 w^2 Q = 66.56) gets
// that speed written; a unit that does not run keeps its own.
TEST_F(PumpDemoReaders, TheMeasuredPowerGivesTheSpeedOfARegulatedUnit) {
  const long ps = Station();
  const std::string node = std::to_string(ps);
  Exec("UPDATE pgroup SET TYPCONTR=2, RFACT=1450, Rmin=700 WHERE NUMNODE=" + node);
  Exec("UPDATE pump SET VALCONTR=1, PPGR=66.56 WHERE NUMNODE=" + node);
  // The head rise: the header head plus the collector's level less the unit's suction level.
  Exec("UPDATE partpst SET HoutCur=HinpCur+12.8+0.5 WHERE NUMPART=1 AND NUMNODE=" + node);
  auto running = Query(demotest::Net,
                       "SELECT NAMOBJ FROM stateqp WHERE WHATEQ=10 AND STATEC IN (1, 4) AND NUMNODE=" + node +
                           " ORDER BY NAMOBJ");
  ASSERT_EQ(running.size(), 1u);
  CCwelmarW st;
  ASSERT_EQ(st.CreateIndirect(ps, 1, false, 2, 1, GetCurDB(4), true), 1);
  EXPECT_EQ(st.CalcRcurASU(ps, GetCurDB(4)), 1);
  for (const auto& row : Query(demotest::Net, "SELECT NAMOBJ, VALCONTR FROM pump WHERE NUMNODE=" + node)) {
    const double speed = std::stod(row[1]);
    if (row[0] == running[0][0])
      EXPECT_NEAR(speed, 0.8, 2e-3) << row[0];
    else
      EXPECT_EQ(speed, 1.0) << row[0];
  }
}

// The speeds from measured powers are written for every running unit or none: a unit's row that the
// base refuses leaves every speed as it was, and the answer is 0.
TEST_F(PumpDemoReaders, SpeedsThatCannotAllBeWrittenLeaveEveryUnitAsItWas) {
  if (demotest::OnServer()) GTEST_SKIP() << "the refused row is a trigger of the base's file";
  const long ps = Station();
  const std::string node = std::to_string(ps);
  Exec("UPDATE pgroup SET TYPCONTR=2, RFACT=1450, Rmin=700 WHERE NUMNODE=" + node);
  Exec("UPDATE pump SET VALCONTR=1, PPGR=66.56 WHERE NUMNODE=" + node);
  Exec("UPDATE partpst SET HoutCur=HinpCur+12.8+0.5 WHERE NUMPART=1 AND NUMNODE=" + node);
  Exec("UPDATE stateqp SET STATEC=1 WHERE WHATEQ=10 AND NAMOBJ IN ('Н-1', 'Н-2', 'Н-3') AND NUMNODE=" + node);
  CCwelmarW st;
  ASSERT_EQ(st.CreateIndirect(ps, 1, false, 2, 1, GetCurDB(4), true), 1);
  const std::string speeds = "SELECT NAMOBJ, VALCONTR FROM pump WHERE NUMNODE=" + node + " ORDER BY NAMOBJ";
  const auto before = Query(demotest::Net, speeds);
  RefuseUnitUpdates(town, "pump", "-2");
  if (HasFatalFailure()) return;
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  EXPECT_EQ(st.CalcRcurASU(ps, GetCurDB(4)), 0);
  EXPECT_EQ(Query(demotest::Net, speeds), before);
  EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
}

// The switching from the measured discharge heads: a running unit whose measured head loss is above
// 0 regulates with its valve open, one without stops with the valve closed; a stopped unit is left.
TEST_F(PumpDemoReaders, MeasuredHeadLossesSetTheRunningUnitsStates) {
  const long ps = Station();
  const std::string node = std::to_string(ps);
  Exec("UPDATE stateqp SET STATEC=1 WHERE WHATEQ=10 AND NAMOBJ IN ('Н-1', 'Н-2') AND NUMNODE=" + node);
  Exec("UPDATE stateqp SET STATEC=0 WHERE WHATEQ=10 AND NAMOBJ='Н-3' AND NUMNODE=" + node);
  Exec("UPDATE pump SET DH=2.5, VALCONTR=0.5 WHERE NAMOBJ='Н-1' AND NUMNODE=" + node);
  Exec("UPDATE pump SET DH=0, VALCONTR=0.5 WHERE NAMOBJ IN ('Н-2', 'Н-3') AND NUMNODE=" + node);
  CCwelmarW st;
  st.WriteSwitchASU(ps, GetCurDB(4));
  auto rows = Query(demotest::Net,
                    "SELECT stateqp.NAMOBJ, stateqp.STATEC, pump.VALCONTR FROM stateqp INNER JOIN pump ON "
                    "stateqp.NAMOBJ=pump.NAMOBJ AND stateqp.NUMNODE=pump.NUMNODE WHERE stateqp.WHATEQ=10 AND "
                    "stateqp.NAMOBJ IN ('Н-1', 'Н-2', 'Н-3') AND stateqp.NUMNODE=" +
                        node + " ORDER BY stateqp.NAMOBJ");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][1], "4");
  EXPECT_EQ(std::stod(rows[0][2]), 0.0);
  EXPECT_EQ(rows[1][1], "0");
  EXPECT_EQ(std::stod(rows[1][2]), 1.0);
  EXPECT_EQ(rows[2][1], "0");
  EXPECT_EQ(std::stod(rows[2][2]), 0.5);
}
