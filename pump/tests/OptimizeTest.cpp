// The station optimiser over duty points: its failure codes, the records per group and point, the
// switch counts from point to point and the states written back.
#include <gtest/gtest.h>

#include <cmath>

#include "pump/PStOptim.h"

namespace {

PGROUPREC Group(BYTE number, BYTE typcontr, int units) {
  PGROUPREC g;
  g.NGROUP = number;
  g.TYPCONTR = typcontr;
  g.HF = 60;
  g.SF = 2e-5f;
  g.BET = 2;
  g.CodModHQ = 0;
  g.CodModNQ = 0;
  g.P0 = 40;
  g.P1 = 0.12f;
  g.ALF = 1;
  g.QMIN = 100;
  g.QMAX = 1500;
  g.KPDENG = 0.9f;
  g.RFACT = 1450;
  g.Rmin = 700;
  g.nUnits = units;
  return g;
}

void AddUnits(CPStOptim& o, BYTE group, std::initializer_list<BYTE> states) {
  int i = 0;
  for (BYTE s : states) {
    PUMPREC u;
    u.NGROUP = group;
    u.STATEC = s;
    u.NAMOBJ.Format("Н-%d.%d", group, ++i);
    o.Pumps.Add(u);
  }
}

// One point: flow q against header head h with inlet head 0.
void Point(CPStOptim& o, int j, float q, float h) {
  o.m_fQ[j] = q;
  o.m_fH[j] = h;
  o.m_fHs[j] = 0;
}

}  // namespace

TEST(PumpOptimize, FailureCodesLeaveStatesAndRecordsAlone) {
  {
    // Every unit in repair or standby switching: nothing may start.
    CPStOptim o;
    PGROUPREC g = Group(1, 1, 2);
    o.Groups.Add(g);
    AddUnits(o, 1, {2, 3});
    Point(o, 0, 500, 40);
    EXPECT_EQ(o.Optimize(), -1);
    EXPECT_EQ(o.OptGroups.GetSize(), 0);
    EXPECT_EQ(o.Pumps[0].STATEC, 2);
    EXPECT_EQ(o.Pumps[1].STATEC, 3);
  }
  {
    // The units are not in the order of the groups.
    CPStOptim o;
    PGROUPREC g1 = Group(1, 1, 1), g2 = Group(2, 1, 1);
    o.Groups.Add(g1);
    o.Groups.Add(g2);
    AddUnits(o, 2, {1});
    AddUnits(o, 1, {1});
    Point(o, 0, 500, 40);
    EXPECT_EQ(o.Optimize(), -13);
    EXPECT_EQ(o.OptGroups.GetSize(), 0);
  }
  struct Case {
    const char* what;
    BYTE typcontr;
    float qmin, q, h, sf;
    int code;
  };
  // Head at QMIN: 60 - 2e-5 * 100^2 = 59.8; at head 40 a pump gives 1000.
  const Case cases[] = {
      {"head above every group's reach", 1, 100, 500, 59.9f, 2e-5f, -2},
      {"switching: too little capacity", 1, 100, 2100, 40, 2e-5f, -6},
      {"switching: a usable group without resistance", 1, 100, 500, 40, 0, OPT_SWITCH_CODE - 13},
      {"throttling: no unit gives the head", 3, 0, 500, 60, 2e-5f, -8},
      {"throttling: too little capacity", 3, 100, 2100, 40, 2e-5f, -6},
      {"speed control: no combination delivers the demand", 2, 100, 2100, 40, 2e-5f, -7},
  };
  for (const Case& c : cases) {
    CPStOptim o;
    PGROUPREC g = Group(1, c.typcontr, 2);
    g.QMIN = c.qmin;
    g.SF = c.sf;
    g.P1 = 0.12f;
    g.ALF = 1.5f;  // a power law: throttled stations with a majority of them distribute flows
    if (c.typcontr == 3) g.CodModNQ = 1;
    o.Groups.Add(g);
    AddUnits(o, 1, {1, 0});
    Point(o, 0, c.q, c.h);
    EXPECT_EQ(o.Optimize(), c.code) << c.what;
    EXPECT_EQ(o.Pumps[0].STATEC, 1) << c.what;
    EXPECT_EQ(o.Pumps[1].STATEC, 0) << c.what;
    EXPECT_EQ(o.m_nCurPoint, c.code == -2 ? 0 : 1) << c.what;
  }
}

TEST(PumpOptimize, RequestsBeyondTheWorkingTablesAreRefused) {
  CPStOptim o;
  for (int i = 1; i <= 21; ++i) {
    PGROUPREC g = Group(BYTE(i), 1, 1);
    o.Groups.Add(g);
    AddUnits(o, BYTE(i), {0});
  }
  Point(o, 0, 500, 40);
  EXPECT_EQ(o.Optimize(), OPT_TOO_MANY_GROUPS);
  CPStOptim units;
  PGROUPREC g = Group(1, 1, 51);
  units.Groups.Add(g);
  for (int i = 0; i < 51; ++i) AddUnits(units, 1, {0});
  Point(units, 0, 500, 40);
  EXPECT_EQ(units.Optimize(), OPT_TOO_MANY_UNITS);
  CPStOptim points;
  PGROUPREC g1 = Group(1, 1, 1);
  points.Groups.Add(g1);
  AddUnits(points, 1, {1});
  points.m_nPoints = 25;
  EXPECT_EQ(points.Optimize(), OPT_BAD_POINTS);
  points.m_nPoints = 0;
  EXPECT_EQ(points.Optimize(), OPT_BAD_POINTS);
  EXPECT_FALSE(OptimizeMessage(OPT_TOO_MANY_GROUPS).IsEmpty() && PumpLoaded());
}

TEST(PumpOptimize, SwitchCountsFollowThePointsAndStatesAreWrittenBack) {
  CPStOptim o;
  PGROUPREC g = Group(1, 1, 4);
  o.Groups.Add(g);
  // A running unit, two in reserve and one in repair, which never changes.
  AddUnits(o, 1, {4, 0, 2, 0});
  o.m_nPoints = 3;
  Point(o, 0, 900, 40);   // one pump (1000 at head 40)
  Point(o, 1, 2900, 40);  // three
  Point(o, 2, 1500, 40);  // two
  ASSERT_EQ(o.Optimize(), 0);
  EXPECT_EQ(o.m_nSwitch[0], 0);
  EXPECT_EQ(o.m_nSwitch[1], 2);
  EXPECT_EQ(o.m_nSwitch[2], 1);
  ASSERT_EQ(o.OptGroups.GetSize(), 3);
  EXPECT_NEAR(o.OptGroups[0].Flow, 1000, 0.1);
  EXPECT_NEAR(o.OptGroups[1].Flow, 3000, 0.1);
  EXPECT_NEAR(o.OptGroups[2].Flow, 2000, 0.1);
  double p = 40 + 0.12 * 1000;
  EXPECT_NEAR(o.OptGroups[2].Power, 2 * p, 1e-3);
  EXPECT_NEAR(o.OptGroups[2].PowerDrawn, 2 * p / 0.9, 1e-3);
  EXPECT_NEAR(o.m_fPower[2], 2 * p, 1e-3);
  // From three to two the first running unit stops; the unit in repair is kept.
  EXPECT_EQ(o.Pumps[0].STATEC, 0);
  EXPECT_EQ(o.Pumps[1].STATEC, 1);
  EXPECT_EQ(o.Pumps[2].STATEC, 2);
  EXPECT_EQ(o.Pumps[3].STATEC, 1);
}

TEST(PumpOptimize, GroupsWithoutAvailableUnitsGetZeroRecords) {
  CPStOptim o;
  PGROUPREC g1 = Group(1, 1, 1), g2 = Group(2, 1, 2);
  o.Groups.Add(g1);
  o.Groups.Add(g2);
  AddUnits(o, 1, {2});
  AddUnits(o, 2, {1, 0});
  o.m_nPoints = 2;
  Point(o, 0, 900, 40);
  Point(o, 1, 1900, 40);
  ASSERT_EQ(o.Optimize(), 0);
  ASSERT_EQ(o.OptGroups.GetSize(), 4);
  for (int j = 0; j < 2; ++j) {
    const PSTRESULT& r = o.OptGroups[2 * j];
    EXPECT_EQ(r.Flow + r.Power + r.PowerDrawn + r.Control + r.HeadLoss, 0);
  }
  EXPECT_NEAR(o.OptGroups[3].Flow, 2000, 0.1);
}

TEST(PumpOptimize, IdenticalThrottledGroupsKeepTheirUnits) {
  CPStOptim o;
  PGROUPREC g1 = Group(1, 3, 2), g2 = Group(2, 3, 2);
  o.Groups.Add(g1);
  o.Groups.Add(g2);
  AddUnits(o, 1, {1, 1});
  AddUnits(o, 2, {1, 0});
  // Three pumps at head 40 (1000 each), one of them throttled to 800.
  Point(o, 0, 2800, 40);
  ASSERT_EQ(o.Optimize(), 0);
  EXPECT_EQ(o.m_nSwitch[0], 0);
  float flow = o.OptGroups[0].Flow + o.OptGroups[1].Flow;
  EXPECT_NEAR(flow, 2800, 0.5);
  // One throttled pump: its head loss is its head at 800 less the effective head.
  float loss = std::max(o.OptGroups[0].HeadLoss, o.OptGroups[1].HeadLoss);
  EXPECT_NEAR(loss, 60 - 2e-5 * 800 * 800 - 40, 1e-3);
  EXPECT_EQ(o.Pumps[0].STATEC + o.Pumps[1].STATEC + o.Pumps[2].STATEC + o.Pumps[3].STATEC, 3);
  EXPECT_EQ(o.Pumps[3].STATEC, 0);
}

TEST(PumpOptimize, SpeedControlRecordsTheRelativeSpeed) {
  CPStOptim o;
  PGROUPREC g = Group(1, 2, 2);
  o.Groups.Add(g);
  AddUnits(o, 1, {1, 0});
  Point(o, 0, 700, 40);
  ASSERT_EQ(o.Optimize(), 0);
  const PSTRESULT& r = o.OptGroups[0];
  EXPECT_NEAR(r.Flow, 700, 0.01);
  // One pump: r = sqrt(40/60 + 2e-5/60 * 700^2).
  double speed = std::sqrt(40.0 / 60 + 2e-5 / 60 * 700 * 700);
  EXPECT_NEAR(r.Control, speed, 1e-5);
  double shaft = 40 * std::pow(speed, 3) + 0.12 * std::pow(speed, 2) * 700;
  EXPECT_NEAR(r.Power, shaft, 1e-2);
  EXPECT_NEAR(r.PowerDrawn, shaft / 0.9, 1e-2);
  EXPECT_EQ(o.Pumps[0].STATEC, 1);
  EXPECT_EQ(o.Pumps[1].STATEC, 0);
}
