// The mode analysis of the demo town's pump station read from its rows: the station characteristic,
// its best-efficiency point and zone against a recomputation from the passport, the switching
// written back by the units' names (bound, so a quote in a name is data), and the time of the
// switching.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "DemoCurBases.h"
#include "pump/PStOptim.h"
#include "semvolt/CurBases.h"

namespace {

class PumpDemo : public demotest::DemoCurBasesTest {
 protected:
  long Station() { return std::stol(Query(demotest::Net, "SELECT NUMNODE FROM pstation")[0][0]); }
  static double Number(const std::string& v) { return v.empty() ? 0.0 : std::stod(v); }
};

// The demo station runs one pump of its group in the current regime: H = 36 - 1.6e-5 Q^2 above the
// inlet head, N = 40 + 0.09 Q, between 100 and 600 m3/h.
TEST_F(PumpDemo, StationCharacteristicFollowsThePassport) {
  long ps = Station();
  auto g = Query(demotest::Net,
                 "SELECT HF, SF, P0, P1, QMIN, QMAX FROM pgroup WHERE NUMNODE=" + std::to_string(ps));
  ASSERT_EQ(g.size(), 1u);
  const double hf = Number(g[0][0]), sf = Number(g[0][1]), p0 = Number(g[0][2]), p1 = Number(g[0][3]);
  const double qmin = Number(g[0][4]), qmax = Number(g[0][5]);
  const double hin = Number(Query(demotest::Net, "SELECT HinpCur FROM pstation")[0][0]);
  auto running =
      Query(demotest::Net, "SELECT NAMOBJ FROM stateqp WHERE WHATEQ=10 AND STATEC IN (1, 4) AND NUMNODE=" +
                               std::to_string(ps));
  ASSERT_EQ(running.size(), 1u);

  CCwelmarW st;
  st.m_strName = "НС";
  ASSERT_EQ(st.CreateIndirect(ps, 0, false, 2, 1, GetCurDB(4), true), 1);
  EXPECT_EQ(st.WorkPumps, CString(running[0][0].c_str()));
  EXPECT_EQ(st.bPowerChar, 1);
  // The common range: the head at the least and at the greatest flow.
  EXPECT_NEAR(st.HHigh, hf - sf * qmin * qmin + hin, 1e-3);
  EXPECT_NEAR(st.HLow, hf - sf * qmax * qmax + hin, 1e-3);
  ASSERT_EQ(st.nMain, 30);
  ASSERT_EQ(st.nAll, 40);
  const double kWater = 9.80665 * 1000 / 3600 / 1000;  // kW per m3/h and m
  for (int k = 0; k < st.nMain; ++k) {
    double q = std::sqrt((hf - (st.HSt[k] - hin)) / sf);
    EXPECT_NEAR(st.QSt[k], q, 1e-3 * q) << k;
    EXPECT_NEAR(st.NSt[k], p0 + p1 * q, 1e-3 * (p0 + p1 * q)) << k;
    EXPECT_NEAR(st.EffSt[k], kWater * q * (st.HSt[k] - hin) / (p0 + p1 * q), 1e-3) << k;
    if (k > 0) {
      EXPECT_LE(st.HSt[k], st.HSt[k - 1]) << k;
    }
  }
  // The best point by a dense scan of the efficiency over the working flows.
  auto eff = [&](double q) { return kWater * q * (hf - sf * q * q) / (p0 + p1 * q); };
  double qBest = qmin;
  for (double q = qmin; q <= qmax; q += 0.01)
    if (eff(q) > eff(qBest)) qBest = q;
  EXPECT_NEAR(st.QOpt, qBest, 2.0);
  EXPECT_NEAR(st.EffOpt, eff(qBest), 1e-4);
  EXPECT_NEAR(st.HOpt, hf - sf * qBest * qBest + hin, 0.05);
  // The zone: three points of efficiency below the best on either side, or the end of the range where
  // the efficiency stays above that (the demo's passport puts its best near the greatest flow).
  for (double qz : {double(st.QZoneUp), double(st.QZoneDown)}) {
    bool atEnd = std::fabs(qz - st.QHigh) < 1 || std::fabs(qz - st.QLow) < 1;
    if (!atEnd) {
      EXPECT_NEAR(eff(qz), eff(qBest) - 0.03, 1e-3) << qz;
    }
  }
  EXPECT_LT(st.QZoneUp, st.QOpt);
  EXPECT_NEAR(eff(st.QZoneUp), eff(qBest) - 0.03, 1e-3);
  EXPECT_GE(st.QZoneDown, st.QOpt);
  // The operating point's flow at a head of the range.
  float q = 0, n = 0, e = 0, nel = 0;
  st.GetPoint(&q, float(hin + 30), &n, &e, &nel);
  EXPECT_NEAR(q, std::sqrt(6 / sf), 1e-2);
  // The network characteristic through that point (the station row gives no exponent: 2) holds at
  // most 100 points.
  EXPECT_EQ(st.PowNet, 2.0f);
  st.CalcHsfs(q, float(hin + 30), 500);
  EXPECT_NEAR(st.HNet[0], st.HS0 + (hin + 30 - st.HS0) * std::pow(st.QSt[0] / q, 2), 1e-2);
}

TEST_F(PumpDemo, SwitchingWritesTheUnitsByTheirNamesWithTheTimeOfTheSwitching) {
  long ps = Station();
  const std::string node = std::to_string(ps);
  // A quote in a unit's name is part of the name.
  ASSERT_TRUE(
      Db(demotest::Net).Execute("UPDATE pump SET NAMOBJ='Н-1''А' WHERE NAMOBJ='Н-1' AND NUMNODE=" + node));
  ASSERT_TRUE(
      Db(demotest::Net).Execute("UPDATE stateqp SET NAMOBJ='Н-1''А' WHERE NAMOBJ='Н-1' AND NUMNODE=" + node));
  CCwelmarW st;
  st.m_strName = "НС";
  ASSERT_EQ(st.CreateIndirect(ps, 0, false, 2, 1, GetCurDB(4), true), 1);
  EXPECT_EQ(st.WorkPumps, CString("Н-1'А"));
  // The optimiser's choice: all three units of the group run.
  for (int i = 0; i < st.Pumps.GetSize(); ++i) st.Pumps[i].STATEC = 1;
  PSTRESULT r;
  r.Control = 1;
  st.OptGroups.RemoveAll();
  st.OptGroups.Add(r);
  std::time_t before = std::time(nullptr);
  st.WriteSwitch(ps, GetCurDB(4));
  auto rows =
      Query(demotest::Net, "SELECT NAMOBJ, STATEC, DATSW FROM stateqp WHERE WHATEQ=10 AND NUMNODE=" + node +
                               " ORDER BY NAMOBJ");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "Н-1'А");
  char year[8];
  std::strftime(year, sizeof year, "%Y", std::localtime(&before));
  for (const auto& row : rows) {
    EXPECT_EQ(row[1], "1") << row[0];
    EXPECT_EQ(row[2].substr(0, 4), year) << row[0];
  }
  // Every other unit of the base is left alone.
  EXPECT_EQ(Query(demotest::Net, "SELECT COUNT(*) FROM pump WHERE NAMOBJ='Н-1''А'")[0][0], "1");
}

}  // namespace
