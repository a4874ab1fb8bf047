// The mode analysis against the demo town's hydraulic calculation: the calculation works the station
// inside the head range its running units share, at the flow the analysis gives at that head; and a
// station without its row of results takes its units' states from the calculated pump edges (a unit
// whose edge carries no flow counts as stopped, state 10). Each test calculates the town's two
// regimes first, which takes most of its time (a few seconds on files, 15 to 60 on a loaded server).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DemoCurBases.h"
#include "nostrel/Nostrel.h"
#include "pump/PStOptim.h"
#include "semvolt/CurBases.h"
#include "testing/ProgramPath.h"
#include "testing/TempFolder.h"

namespace {

class PumpDemoCalc : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    // The calculation runs its solver from the program folder.
    m_path = std::make_unique<ulm::testing::ScopedEnvironment>(
        "PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str());
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    ps = std::stol(Query(demotest::Net, "SELECT NUMNODE FROM pstation")[0][0]);
    node = std::to_string(ps);
    // Both regimes calculated.
    ASSERT_EQ(VospraForm(1, 0, true), 0);
    m_boxes->Clear();
  }
  void TearDown() override {
    DemoCurBasesTest::TearDown();
    m_path.reset();
  }
  void Exec(int base, const std::string& sql) {
    ASSERT_TRUE(Db(base).Execute(sql)) << sql << ": " << Db(base).Error();
  }
  // The running units' calculated point of a regime's results (suffix "" nominal, "c" current),
  // read straight from the pump edges: the mean inlet and outlet heads and the total flow.
  struct Point {
    double hin = 0, hout = 0, q = 0;
    int units = 0;
  };
  Point Calculated(const std::string& cc, const char* state) {
    Point p;
    int inputs = 0;
    auto rows =
        Query(demotest::Calc, "SELECT e.FLAGB, a.HEAD, b.HEAD, e.FLOW, e.NBRANCH FROM (ledge" + cc +
                                  " e INNER JOIN lnode" + cc + " a ON e.LNODE=a.LNODE) INNER JOIN lnode" +
                                  cc + " b ON e.ALNODE=b.LNODE WHERE e.FLAGB=10 OR e.FLAGB=11");
    for (const auto& r : rows) {
      auto s = Query(demotest::Net, std::string("SELECT ") + state +
                                        " FROM stateqp WHERE WHATEQ=10 AND IDMEAS=" + r[4] +
                                        " AND NUMNODE=" + node);
      if (s.empty() || (s[0][0] != "1" && s[0][0] != "4") || r[3].empty()) continue;
      if (r[0] == "10") {
        p.hin += std::stod(r[1]);
        ++inputs;
      } else {
        p.hout += std::stod(r[2]);
        p.q += std::stod(r[3]);
        ++p.units;
      }
    }
    if (inputs > 0) p.hin /= inputs;
    if (p.units > 0) p.hout /= p.units;
    return p;
  }

  long ps = 0;
  std::string node;

 private:
  std::unique_ptr<ulm::testing::ScopedEnvironment> m_path;
};

}  // namespace

TEST_F(PumpDemoCalc, TheCalculationKeepsTheStationInItsRange) {
  const struct {
    const char* what;
    const char* cc;
    const char* state;
    BYTE regime;
  } regimes[] = {{"nominal", "", "STATEN", 1}, {"current", "c", "STATEC", 2}};
  for (const auto& r : regimes) {
    SCOPED_TRACE(r.what);
    const Point p = Calculated(r.cc, r.state);
    ASSERT_GT(p.units, 0);
    {
      // The analysis reads the same point from the regime's own results.
      float hin = -1, hout = -1, q = -1;
      CCwelmarW reader;
      ASSERT_TRUE(reader.ReadNoPstation(ps, GetCurDB(4), r.regime, 1, &hin, &hout, &q));
      EXPECT_NEAR(hin, p.hin, 1e-3);
      EXPECT_NEAR(hout, p.hout, 1e-3);
      EXPECT_NEAR(q, p.q, 1e-2);
    }
    // The analysis of the station's units in that regime, lifting from the calculated inlet head.
    Exec(demotest::Net, "UPDATE pstation SET HinpCur=" + std::to_string(p.hin) + " WHERE NUMNODE=" + node);
    CCwelmarW st;
    st.m_strName = "НС";
    ASSERT_EQ(st.CreateIndirect(ps, 0, false, r.regime, 1, GetCurDB(4), true), 1);
    int running = 0;
    for (int i = 0; i < st.Pumps.GetSize(); ++i)
      running += st.Pumps[i].STATEC == 1 || st.Pumps[i].STATEC == 4;
    EXPECT_EQ(running, p.units);
    EXPECT_GE(p.hout, st.HLow);
    EXPECT_LE(p.hout, st.HHigh);
    EXPECT_GE(p.q, st.QHigh);
    EXPECT_LE(p.q, st.QLow);
    // At the calculated outlet head the station gives the calculated flow.
    float q = 0, n = 0, e = 0, nel = 0;
    st.GetPoint(&q, float(p.hout), &n, &e, &nel);
    EXPECT_NEAR(q, p.q, 0.01 * p.q);
  }
}

TEST_F(PumpDemoCalc, WithoutItsRowAStationTakesItsUnitsStatesFromTheCalculation) {
  // Н-1 and Н-2 run in the nominal regime, Н-1 alone in the current one; each regime's results hold
  // an outlet edge of each unit running in it.
  auto idmeas = [&](const char* unit) {
    return Query(demotest::Net, std::string("SELECT IDMEAS FROM stateqp WHERE WHATEQ=10 AND NAMOBJ='") +
                                    unit + "' AND NUMNODE=" + node)[0][0];
  };
  const std::string unit1 = idmeas("Н-1"), unit2 = idmeas("Н-2");
  // The outlet edges' calculated flows, given back before each case.
  struct Flow {
    std::string cc, unit, value;
  };
  std::vector<Flow> flows;
  for (const char* cc : {"", "c"})
    for (const std::string& unit : {unit1, unit2}) {
      auto r = Query(demotest::Calc,
                     std::string("SELECT FLOW FROM ledge") + cc + " WHERE FLAGB=11 AND NBRANCH=" + unit);
      if (r.empty()) continue;
      ASSERT_FALSE(r[0][0].empty());
      flows.push_back({cc, unit, r[0][0]});
    }
  ASSERT_EQ(flows.size(), 3u);
  struct Case {
    const char* what;
    BYTE regime;
    bool stationRow;
    const char* noFlowCc;           // the results in which
    const std::string* noFlowUnit;  // this unit's edge carries no flow (null: none)
    const char* working;
    const char* unit;
    int state;  // the state of this unit after the analysis
  };
  const Case cases[] = {
      {"the station's row: the states as stored", 1, true, "", &unit2, "Н-1,Н-2", "Н-2", 1},
      {"no row, both edges carry water", 1, false, "", nullptr, "Н-1,Н-2", "Н-2", 1},
      {"no row, Н-2's edge without flow", 1, false, "", &unit2, "Н-1", "Н-2", 10},
      {"no row, current regime: the nominal results do not count", 2, false, "", &unit1, "Н-1", "Н-1", 1},
      {"no row, current regime: Н-1's current edge without flow", 2, false, "c", &unit1, "", "Н-1", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.stationRow) Exec(demotest::Net, "DELETE FROM pstation WHERE NUMNODE=" + node);
    for (const Flow& f : flows) {
      const bool none = c.noFlowUnit && f.cc == c.noFlowCc && f.unit == *c.noFlowUnit;
      Exec(demotest::Calc, "UPDATE ledge" + f.cc + " SET FLOW=" + (none ? std::string("NULL") : f.value) +
                               " WHERE NBRANCH=" + f.unit);
    }
    CCwelmarW st;
    st.m_strName = "НС";
    const int running = *c.working ? 1 + int(std::string(c.working).find(',') != std::string::npos) : 0;
    // With no unit left running there is no characteristic.
    ASSERT_EQ(st.CreateIndirect(ps, 0, false, c.regime, 1, GetCurDB(4), true), running > 0 ? 1 : 0);
    m_boxes->Clear();
    EXPECT_EQ(st.bStationRow, c.stationRow ? 1 : 0);
    EXPECT_EQ(st.WorkPumps, CString(c.working));
    for (int i = 0; i < st.Pumps.GetSize(); ++i)
      if (st.Pumps[i].NAMOBJ == c.unit) {
        EXPECT_EQ(st.Pumps[i].STATEC, c.state);
      }
    // The characteristic is that of the units still running.
    int counted = 0;
    for (int gi = 0; gi < st.Groups.GetSize(); ++gi) counted += st.Groups[gi].nRunning;
    EXPECT_EQ(counted, running);
  }
}
