// The mode analysis of the demo town's pump station read from its rows: the station characteristic,
// its best-efficiency point and zone against a recomputation from the passport, the switching
// written back by the units' names (bound, so a quote in a name is data), and the time of the
// switching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "CommitRefusal.h"
#include "DemoCurBases.h"
#include "DemoServerTown.h"
#include "RefusedRows.h"
#include "pump/PStOptim.h"
#include "semvolt/CurBases.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"

namespace {

class PumpDemo : public demotest::DemoCurBasesTest {
 protected:
  long Station() { return std::stol(Query(demotest::Net, "SELECT NUMNODE FROM pstation")[0][0]); }
  static double Number(const std::string& v) { return v.empty() ? 0.0 : std::stod(v); }
  // The station's pump units with their states and control values, by name.
  static std::string UnitRows(const std::string& node) {
    return "SELECT s.NAMOBJ, s.STATEC, s.DATSW, p.VALCONTR FROM stateqp s INNER JOIN pump p ON "
           "p.NUMNODE = s.NUMNODE AND p.NAMOBJ = s.NAMOBJ WHERE s.WHATEQ=10 AND s.NUMNODE=" +
           node + " ORDER BY s.NAMOBJ";
  }
};

// The demo station runs one pump of its group in the current regime: H = 36 - 1.6e-5 Q^2 above the
// inlet head, N = 40 + 0.09 Q, between 100 and 600 m3/h.
TEST_F(PumpDemo, StationCharacteristicFollowsThePassport) {
  long ps = Station();
  auto g = Query(demotest::Net, "SELECT HF, SF, P0, P1, QMIN, QMAX FROM pgroup WHERE NGROUP=1 AND NUMNODE=" +
                                    std::to_string(ps));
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

// The characteristic against a recomputation from the station's rows in Python (check_station.py:
// the 40 points, the common range, the best point by scipy's fminbound and the zone by its brentq),
// with the demo's one running unit and with two.
TEST_F(PumpDemo, TheCharacteristicAgreesWithARecomputationFromTheRows) {
  const long ps = Station();
  setenv("ULM_PGROWS", ulm::testing::BuiltProgram("pgrows").c_str(), 1);
  setenv("PYTHONPATH", (std::string(ULM_SOURCE_DIR) + "/nostrel/tests").c_str(), 1);
  for (const char* running : {"'Н-1'", "'Н-1', 'Н-2'"}) {
    SCOPED_TRACE(running);
    ASSERT_TRUE(Db(demotest::Net)
                    .Execute(std::string("UPDATE stateqp SET STATEC=1 WHERE WHATEQ=10 AND NAMOBJ IN (") +
                             running + ") AND NUMNODE=" + std::to_string(ps)));
    auto r = ulm::testing::RunProgram("/usr/bin/python3",
                                      {std::string(ULM_SOURCE_DIR) + "/pump/tests/check_station.py", town});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::map<std::string, std::vector<std::string>> lines;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string key, w;
      words >> key;
      if (key == "point") {
        words >> w;
        key += w;
      }
      while (words >> w) lines[key].push_back(w);
    }
    auto value = [&](const std::string& key, size_t i) {
      EXPECT_GT(lines[key].size(), i) << key;
      return lines[key].size() > i ? std::stod(lines[key][i]) : 0.0;
    };
    CCwelmarW st;
    st.m_strName = "НС";
    ASSERT_EQ(st.CreateIndirect(ps, 0, false, 2, 1, GetCurDB(4), true), 1);
    EXPECT_NEAR(st.HHigh, value("HHigh", 0), 1e-4);
    EXPECT_NEAR(st.HLow, value("HLow", 0), 1e-4);
    EXPECT_NEAR(st.HinpMax, value("HinpMax", 0), 1e-4);
    ASSERT_EQ(st.nAll, 40);
    for (int k = 0; k < st.nAll; ++k) {
      const std::string key = "point" + std::to_string(k);
      EXPECT_NEAR(st.HSt[k], value(key, 0), 1e-4) << k;
      EXPECT_NEAR(st.QSt[k], value(key, 1), 1e-5 * value(key, 1) + 1e-4) << k;
      if (k < st.nMain) {
        EXPECT_NEAR(st.NSt[k], value(key, 2), 1e-5 * value(key, 2)) << k;
        EXPECT_NEAR(st.EffSt[k], value(key, 3), 1e-5) << k;
      }
    }
    // The analysis searches to a thousandth of a metre, but a best point at the end of the range (the
    // demo's passport puts it at the greatest flow) is approached from inside, where the efficiency
    // hardly changes: the head within 2 cm, the efficiency within 1e-4.
    EXPECT_NEAR(st.HOpt, value("best", 0), 0.02);
    EXPECT_NEAR(st.QOpt, value("best", 1), 3e-3 * value("best", 1));
    EXPECT_NEAR(st.EffOpt, value("best", 2), 1e-4);
    const float zone[2] = {st.HZoneDown, st.HZoneUp};
    const float ends[2][2] = {{st.HLow, st.HOpt}, {st.HOpt, st.HHigh}};
    for (int side = 0; side < 2; ++side) {
      if (lines["zone"].size() > size_t(side) && lines["zone"][side] != "-") {
        EXPECT_NEAR(zone[side], value("zone", size_t(side)), 2e-3) << side;
      } else {
        // The efficiency stays above the zone's level to that end of the range.
        EXPECT_GE(zone[side], ends[side][0] - 2e-3) << side;
        EXPECT_LE(zone[side], ends[side][1] + 2e-3) << side;
      }
    }
  }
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
  ASSERT_EQ(st.CreateIndirect(ps, 1, false, 2, 1, GetCurDB(4), true), 1);
  EXPECT_EQ(st.WorkPumps, CString("Н-1'А"));
  // The optimiser's choice: all three units of the part's group run.
  for (int i = 0; i < st.Pumps.GetSize(); ++i) st.Pumps[i].STATEC = 1;
  PSTRESULT r;
  r.Control = 1;
  st.OptGroups.RemoveAll();
  st.OptGroups.Add(r);
  std::time_t before = std::time(nullptr);
  st.WriteSwitch(ps, GetCurDB(4));
  auto rows = Query(demotest::Net,
                    "SELECT NAMOBJ, STATEC, DATSW FROM stateqp WHERE WHATEQ=10 AND NAMOBJ IN ('Н-1''А', "
                    "'Н-2', 'Н-3') AND NUMNODE=" +
                        node + " ORDER BY NAMOBJ");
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

// A switching whose row of one unit cannot be written leaves every unit's rows as they were: the
// optimiser's, and the one from the measured discharge heads.
TEST_F(PumpDemo, ASwitchingThatFailsHalfWayLeavesEveryUnitAsItWas) {
  if (demotest::OnServer()) GTEST_SKIP() << "the refused row is a trigger of the base's file";
  const long ps = Station();
  const std::string node = std::to_string(ps);
  // The three units of the part run, the first two with a head at their valves.
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE stateqp SET STATEC=1 WHERE WHATEQ=10 AND NAMOBJ IN ('Н-1', 'Н-2', "
                                        "'Н-3') AND NUMNODE=" + node));
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE pump SET DH=5 WHERE NAMOBJ IN ('Н-1', 'Н-2') AND NUMNODE=" + node));
  CCwelmarW st;
  st.m_strName = "НС";
  ASSERT_EQ(st.CreateIndirect(ps, 1, false, 2, 1, GetCurDB(4), true), 1);
  ASSERT_GE(st.Pumps.GetSize(), 3);
  for (int i = 0; i < st.Pumps.GetSize(); ++i) st.Pumps[i].STATEC = 1;
  PSTRESULT r;
  r.Control = 0.9f;
  st.OptGroups.RemoveAll();
  st.OptGroups.Add(r);
  const std::string rows = UnitRows(node);
  const auto before = Query(demotest::Net, rows);
  // The second unit's state row is refused by the base.
  RefuseUnitUpdates(town, "stateqp", "-2");
  if (HasFatalFailure()) return;
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  st.WriteSwitch(ps, GetCurDB(4));
  EXPECT_EQ(Query(demotest::Net, rows), before);
  EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
  st.WriteSwitchASU(ps, GetCurDB(4));
  EXPECT_EQ(Query(demotest::Net, rows), before);
  EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
}

// A unit deleted between the analysis and the write of the optimiser's switching leaves the chosen
// combination unwritable: no unit's rows change, and the switching answers that nothing was written.
TEST_F(PumpDemo, ASwitchingWhoseUnitWasDeletedMeanwhileWritesNoUnit) {
  const long ps = Station();
  const std::string node = std::to_string(ps);
  auto exec = [&](const std::string& sql) { ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql; };
  CCwelmarW st;
  st.m_strName = "НС";
  ASSERT_EQ(st.CreateIndirect(ps, 1, false, 2, 1, GetCurDB(4), true), 1);
  ASSERT_GE(st.Pumps.GetSize(), 3);
  // The optimiser's choice: every unit of the part's group runs at 0.9 of its speed.
  for (int i = 0; i < st.Pumps.GetSize(); ++i) st.Pumps[i].STATEC = 1;
  PSTRESULT r;
  r.Control = 0.9f;
  st.OptGroups.RemoveAll();
  st.OptGroups.Add(r);
  exec("DELETE FROM pump WHERE NAMOBJ='Н-3' AND NUMNODE=" + node);
  exec("DELETE FROM stateqp WHERE NAMOBJ='Н-3' AND NUMNODE=" + node);
  const std::string rows = UnitRows(node);
  const auto before = Query(demotest::Net, rows);
  EXPECT_FALSE(st.WriteSwitch(ps, GetCurDB(4)));
  EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
  EXPECT_EQ(Query(demotest::Net, rows), before);
}

// A switching or a speed whose commit the base refuses leaves every unit's rows as they were, the base
// outside any transaction, and answers that nothing was written: the optimiser's switching, the one
// from the measured discharge heads and the speeds from the measured powers.
TEST_F(PumpDemo, AWriteOfTheUnitsWhoseCommitIsRefusedLeavesThemAsTheyWere) {
  const long ps = Station();
  const std::string node = std::to_string(ps);
  auto exec = [&](const std::string& sql) { ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql; };
  // The part's three units run at full speed of a speed-controlled group, two with a head at their
  // valves, each with the measured power of speed 0.8.
  exec("UPDATE stateqp SET STATEC=1 WHERE WHATEQ=10 AND NAMOBJ IN ('Н-1', 'Н-2', 'Н-3') AND NUMNODE=" + node);
  exec("UPDATE pump SET DH=5 WHERE NAMOBJ IN ('Н-1', 'Н-2') AND NUMNODE=" + node);
  exec("UPDATE pump SET VALCONTR=1, PPGR=66.56 WHERE NUMNODE=" + node);
  exec("UPDATE pgroup SET TYPCONTR=2, RFACT=1450, Rmin=700 WHERE NUMNODE=" + node);
  CCwelmarW st;
  st.m_strName = "НС";
  ASSERT_EQ(st.CreateIndirect(ps, 1, false, 2, 1, GetCurDB(4), true), 1);
  PSTRESULT r;
  r.Control = 0.9f;
  st.OptGroups.RemoveAll();
  st.OptGroups.Add(r);
  const std::string rows = UnitRows(node);
  const auto before = Query(demotest::Net, rows);
  std::string file;
  for (const demo::DemoBase& b : demo::DemoBases())
    if (b.number == demo::kHeatNetworkBase) file = town + "/" + b.file;
  const struct {
    const char* what;
    const char* table;  // the table whose changed rows make the commit fail
    std::function<bool()> write;
  } writers[] = {
      {"the optimiser's switching", "stateqp", [&] { return st.WriteSwitch(ps, GetCurDB(4)); }},
      {"the measured discharge heads", "stateqp", [&] { return st.WriteSwitchASU(ps, GetCurDB(4)); }},
      {"the measured powers", "pump", [&] { return st.CalcRcurASU(ps, GetCurDB(4)) != 0; }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.what);
    for (int i = 0; i < st.Pumps.GetSize(); ++i) st.Pumps[i].STATEC = 1;
    demotest::RefuseCommits(file, w.table, {"UPDATE"});
    bool written = true;
    EXPECT_NO_THROW(written = w.write());
    demotest::AllowCommits(file);
    EXPECT_FALSE(written);
    EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
    EXPECT_EQ(Query(demotest::Net, rows), before);
  }
}

// The optimiser sees each group with its strainer's resistance (SOK) whether or not a unit of the group
// runs: the return-line part's least power for one request is the same with its throttled group in
// reserve and with a unit of it running.
TEST_F(PumpDemo, TheOptimiserSeesAReserveGroupWithItsStrainer) {
  const long ps = Station();
  const std::string node = std::to_string(ps);
  auto exec = [&](const std::string& sql) { ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql; };
  // The throttled group's strainer doubles its resistance; the speed-controlled Н-4 runs.
  exec("UPDATE pgroup SET SOK=SF WHERE NGROUP=3 AND NUMNODE=" + node);
  exec("UPDATE stateqp SET STATEC=1 WHERE WHATEQ=10 AND NAMOBJ='Н-4' AND NUMNODE=" + node);
  auto optimise = [&](float* power, float* flow3) {
    CCwelmarW st;
    st.m_strName = "НС";
    ASSERT_EQ(st.CreateIndirect(ps, 2, true, 2, 1, GetCurDB(4), true), 1);
    st.m_nPoints = 1;
    st.m_fQ[0] = 2400;
    st.m_fHs[0] = 60;
    st.m_fH[0] = 80;
    ASSERT_EQ(st.Optimize(), 0);
    ASSERT_EQ(st.OptGroups.GetSize(), 2);
    *power = st.m_fPower[0];
    *flow3 = st.OptGroups[1].Flow;
  };
  float reservePower = 0, reserveFlow = 0, runningPower = 0, runningFlow = 0;
  ASSERT_NO_FATAL_FAILURE(optimise(&reservePower, &reserveFlow));
  exec("UPDATE stateqp SET STATEC=1 WHERE WHATEQ=10 AND NAMOBJ='Н-6' AND NUMNODE=" + node);
  ASSERT_NO_FATAL_FAILURE(optimise(&runningPower, &runningFlow));
  EXPECT_GT(runningFlow, 0.0f);
  EXPECT_NEAR(reservePower, runningPower, 1e-4 * runningPower);
  EXPECT_NEAR(reserveFlow, runningFlow, 1e-3 * runningFlow);
}

// A part that lifts from tanks takes its units' suction levels from the tanks their ResLevel names in
// a network of any kind, in either regime: the heat station's supply part drawing from its first tank
// (the second is out of service), and the same rows read as a sewerage station's.
TEST_F(PumpDemo, APartLiftingFromTanksTakesItsSuctionLevelFromThemInEveryNetwork) {
  const long ps = Station();
  const std::string node = std::to_string(ps);
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE partpst SET HinpRes=1 WHERE NUMPART=1 AND NUMNODE=" + node));
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE pump SET ResLevel='11' WHERE NUMNODE=" + node));
  auto tank =
      Query(demotest::Net, "SELECT LevCur, GEODBOT FROM ListResObject WHERE STATEC=1 AND NUMNODE=" + node);
  ASSERT_EQ(tank.size(), 1u);
  const double level = Number(tank[0][0]) + Number(tank[0][1]);
  const double axle =
      Number(Query(demotest::Net, "SELECT GEODAXLE FROM pgroup WHERE NGROUP=1 AND NUMNODE=" + node)[0][0]);
  const struct {
    const char* what;
    BYTE regime, system;
  } cases[] = {{"heat, nominal states", 1, 1}, {"heat, current states", 2, 1}, {"sewerage", 2, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCwelmarW st;
    st.m_strName = "НС";
    ASSERT_EQ(st.CreateIndirect(ps, 1, false, c.regime, c.system, GetCurDB(4), true), 1);
    ASSERT_EQ(st.HinpRes, 1);
    int running = 0;
    for (int i = 0; i < st.Pumps.GetSize(); ++i) {
      EXPECT_EQ(st.Pumps[i].ResLevel, CString("11")) << st.Pumps[i].NAMOBJ.GetString();
      EXPECT_NEAR(st.Pumps[i].HSuct, level, 1e-3) << st.Pumps[i].NAMOBJ.GetString();
      running += st.Pumps[i].STATEC == 1 || st.Pumps[i].STATEC == 4;
    }
    EXPECT_GT(running, 0);
    EXPECT_NEAR(st.HinpCur, level - axle, 1e-3);
    EXPECT_NEAR(st.HinpMax, std::max(0.0, level - axle), 1e-3);
  }
}

}  // namespace

namespace {

// A throttled group (control kind 3): a unit's valve setting z makes its resistance SF / (1 - z), a
// fully closed valve stops it; a unit in state 4 of a group that derives the throttling from the
// heads (CODCALCV 4) takes z from the head its valve loses, the nozzle's head DH above the collector's.
class PumpDemoThrottled : public PumpDemo {
 protected:
  void SetUp() override {
    PumpDemo::SetUp();
    if (HasFatalFailure()) return;
    ps = Station();
    node = std::to_string(ps);
    auto g = Query(demotest::Net, "SELECT HF, SF, GEODAXLE FROM pgroup WHERE NGROUP=1 AND NUMNODE=" + node);
    hf = Number(g[0][0]);
    sf = Number(g[0][1]);
    axle = Number(g[0][2]);
    auto s = Query(demotest::Net, "SELECT HinpCur, HoutCur FROM pstation WHERE NUMNODE=" + node);
    hin = Number(s[0][0]);
    hout = Number(s[0][1]);
    Exec("UPDATE pgroup SET TYPCONTR=3, CODCALCV=4 WHERE NGROUP=1 AND NUMNODE=" + node);
  }
  void Exec(const std::string& sql) { ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql; }
  // Unit `name` in state `state` with valve setting `z` and nozzle head `dh`.
  void Unit(const char* name, int state, double z, double dh) {
    Exec("UPDATE stateqp SET STATEC=" + std::to_string(state) + " WHERE WHATEQ=10 AND NAMOBJ='" + name +
         "' AND NUMNODE=" + node);
    Exec("UPDATE pump SET VALCONTR=" + std::to_string(z) + ", DH=" + std::to_string(dh) + " WHERE NAMOBJ='" +
         name + "' AND NUMNODE=" + node);
  }
  // The nozzle head that loses dh above the collector.
  double NozzleFor(double dh) const { return hout + dh - axle; }
  const PUMPREC* Find(const CCwelmarW& st, const char* name) {
    for (int i = 0; i < st.Pumps.GetSize(); ++i)
      if (st.Pumps[i].NAMOBJ == name) return &st.Pumps[i];
    return nullptr;
  }
  long ps = 0;
  std::string node;
  double hf = 0, sf = 0, axle = 0, hin = 0, hout = 0;
};

}  // namespace

TEST_F(PumpDemoThrottled, AValveSettingScalesTheResistanceAndAClosedValveStopsTheUnit) {
  // Н-1 half throttled, Н-2 with its valve closed, Н-3 stopped.
  Unit("Н-1", 1, 0.5, 0);
  Unit("Н-2", 1, 1.0, 0);
  Unit("Н-3", 0, 0, 0);
  CCwelmarW st;
  st.m_strName = "НС";
  ASSERT_EQ(st.CreateIndirect(ps, 0, false, 2, 1, GetCurDB(4), true), 1);
  const PUMPREC* u1 = Find(st, "Н-1");
  const PUMPREC* u2 = Find(st, "Н-2");
  ASSERT_TRUE(u1 && u2);
  EXPECT_NEAR(u1->SF, 2 * sf, 1e-3 * sf);
  EXPECT_EQ(u2->STATEC, 0);
  // The station is the half-throttled unit alone.
  for (int k = 0; k < st.nMain; k += 7) {
    double q = std::sqrt(std::max(0.0, hf - (st.HSt[k] - hin)) / (2 * sf));
    EXPECT_NEAR(st.QSt[k], q, 1e-3 * q + 1e-3) << k;
  }
  // Every unit closed: no station characteristic, and the analysis says the station is off.
  Unit("Н-1", 1, 1.0, 0);
  CCwelmarW off;
  off.m_strName = "НС";
  EXPECT_EQ(off.CreateIndirect(ps, 0, false, 2, 1, GetCurDB(4), true), 0);
  EXPECT_EQ(m_boxes->Count(), 1u);
  m_boxes->Clear();
}

// The throttling derived from the heads, unit Н-2 in state 4 beside Н-1 running freely: a nozzle a
// little below the collector counts as no loss, one well below stops the unit with a message, a
// loss beyond the unit's head is held just short of a closed valve with a message.
TEST_F(PumpDemoThrottled, AUnitInState4TakesItsThrottlingFromTheHeadItsValveLoses) {
  struct Case {
    const char* what;
    double dh;        // the head lost across the valve, < 0: the nozzle below the collector
    double z;         // the throttling expected, < 0: the unit stopped
    const char* box;  // the message expected, or null
    size_t boxes;     // the messages shown in all
  };
  const double hs = hout - (hin + axle);
  const double span = hf - hs;
  ASSERT_GT(span, 1.0);
  const Case cases[] = {
      {"a nozzle 0.05 m below", -0.05, 0, nullptr, 0},
      {"no loss", 0, 0, nullptr, 0},
      {"a quarter of the head lost", 0.25 * span, 0.25, nullptr, 0},
      {"a nozzle 0.2 m below", -0.2, -1, "ниже, чем в коллекторе", 1},
      // The unit's curve is then too low to work beside Н-1: no common range, said next.
      {"more than the head lost", 1.5 * span, 0.999, "слишком велика", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit("Н-1", 1, 0, 0);
    Unit("Н-2", 4, 0.7, NozzleFor(c.dh));  // the stored setting is not used in state 4
    Unit("Н-3", 0, 0, 0);
    m_boxes->Clear();
    CCwelmarW st;
    st.m_strName = "НС";
    EXPECT_EQ(st.CreateIndirect(ps, 0, false, 2, 1, GetCurDB(4), true), c.boxes < 2 ? 1 : 0);
    const PUMPREC* u2 = Find(st, "Н-2");
    ASSERT_NE(u2, nullptr);
    if (c.z < 0) {
      EXPECT_EQ(u2->STATEC, 0);
      for (int gi = 0; gi < st.Groups.GetSize(); ++gi) {
        if (st.Groups[gi].NGROUP == 1) {
          EXPECT_EQ(st.Groups[gi].nRunning, 1);
        }
      }
    } else {
      EXPECT_EQ(u2->STATEC, 4);
      EXPECT_NEAR(u2->SF, sf / (1 - c.z), 1e-3 * sf / (1 - c.z));
    }
    if (c.box) {
      ASSERT_EQ(m_boxes->Count(), c.boxes);
      EXPECT_NE(m_boxes->Boxes()[0].text.find(c.box), std::string::npos) << m_boxes->Boxes()[0].text;
      EXPECT_NE(m_boxes->Boxes()[0].text.find("Н-2"), std::string::npos);
      EXPECT_EQ(m_boxes->Boxes()[0].type & 0xF0u, 0u);  // no icon
    } else {
      EXPECT_EQ(m_boxes->Count(), 0u);
    }
  }
  m_boxes->Clear();
}

namespace {

// The demo station's group as a speed-controlled one (TYPCONTR 2): a unit's relative speed w (its
// VALCONTR) scales its shut-off head by w², its power at no flow by w³ and its power slope by
// w^(3 - α), the head's slope unchanged for the quadratic head model.
class PumpDemoSpeed : public PumpDemoThrottled {
 protected:
  void SetUp() override {
    PumpDemoThrottled::SetUp();
    if (HasFatalFailure()) return;
    Exec("UPDATE pgroup SET TYPCONTR=2, CODCALCV=0 WHERE NGROUP=1 AND NUMNODE=" + node);
    auto g = Query(demotest::Net, "SELECT P0, P1, ALF FROM pgroup WHERE NGROUP=1 AND NUMNODE=" + node);
    p0 = Number(g[0][0]);
    p1 = Number(g[0][1]);
    alf = Number(g[0][2]);
  }
  double p0 = 0, p1 = 0, alf = 0;
};

}  // namespace

TEST_F(PumpDemoSpeed, AUnitsSpeedScalesItsHeadByTheSquareAndItsPowerByTheCube) {
  for (double w : {0.9, 0.6, 1.0}) {
    SCOPED_TRACE(w);
    Unit("Н-1", 1, w, 0);
    Unit("Н-2", 0, 1.0, 0);
    Unit("Н-3", 0, 1.0, 0);
    CCwelmarW st;
    st.m_strName = "НС";
    ASSERT_EQ(st.CreateIndirect(ps, 0, false, 2, 1, GetCurDB(4), true), 1);
    const PUMPREC* u = Find(st, "Н-1");
    ASSERT_NE(u, nullptr);
    EXPECT_NEAR(u->HF, w * w * hf, 1e-4 * hf);
    EXPECT_NEAR(u->P0, w * w * w * p0, 1e-4 * p0);
    EXPECT_NEAR(u->P1, p1 * std::pow(w, 3 - alf), 1e-4 * p1);
    EXPECT_NEAR(u->SF, sf, 1e-6 * sf);
    // The station is that unit alone: its heads at the slower speed.
    for (int k = 0; k < st.nMain; k += 7) {
      const double q = std::sqrt(std::max(0.0, w * w * hf - (st.HSt[k] - hin)) / sf);
      EXPECT_NEAR(st.QSt[k], q, 1e-3 * q + 1e-3) << k;
    }
  }
}
