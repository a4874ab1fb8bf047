// Heat loads of buildings against hand-worked values, on the demo town's lookup tables and on rows a
// test writes in their place, in its own copy of the town (on files and on a server).
#include <gtest/gtest.h>

#include "DemoCurBases.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/CurBases.h"

namespace {

// The demo town's lookup tables as it stores them: functions in the network base, the
// characteristics and coefficients in its city base; the calculation parameters set by the test.
class RuvalkDemoLookups : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    net = GetCurDB(4);
    city = GetCurDB(3);
    ASSERT_NE(net, nullptr);
    ASSERT_NE(city, nullptr);
    Exec(demotest::Net, "UPDATE compar SET TOUTTAIR=-25, CWATER=1, NORMCONS=100, THW=60, TCW=10");
  }
  void Exec(int base, const std::string& sql) { ASSERT_TRUE(Db(base).Execute(sql)) << sql; }
  CDatabNet* net = nullptr;
  CDatabNet* city = nullptr;
};

// The hand-worked fixture: t_out -25; inside 18 (function 1); old 0.5 / new 0.4 up to 1000 m3,
// 0.3 / 0.2 from 5000 m3; correction 1.1 at -30, 1.0 at -20; unevenness 4 for 10 inhabitants, 2
// for 100 (or by a maximal load 0.1 and 1.0), in place of the demo's rows.
class RuvalkDemoLoads : public RuvalkDemoLookups {
 protected:
  void SetUp() override {
    RuvalkDemoLookups::SetUp();
    if (HasFatalFailure()) return;
    Exec(demotest::Net, "DELETE FROM funccons");
    Exec(demotest::Net, "INSERT INTO funccons VALUES (1, 'Жилой дом', 18)");
    for (const char* table : {"htbuild", "corcoeft", "corinhab"})
      Exec(demotest::City, std::string("DELETE FROM ") + table);
    Exec(demotest::City, "INSERT INTO htbuild (VOLBUILD, QOLD, QNEW) VALUES (1000, 0.5, 0.4)");
    Exec(demotest::City, "INSERT INTO htbuild (VOLBUILD, QOLD, QNEW) VALUES (5000, 0.3, 0.2)");
    Exec(demotest::City, "INSERT INTO corcoeft (TOUTAIR, CORCOEF) VALUES (-30, 1.1)");
    Exec(demotest::City, "INSERT INTO corcoeft (TOUTAIR, CORCOEF) VALUES (-20, 1.0)");
    Exec(demotest::City, "INSERT INTO corinhab (NUMINHAB, QHMAX, COEFUNEVEN) VALUES (10, 0.1, 4)");
    Exec(demotest::City, "INSERT INTO corinhab (NUMINHAB, QHMAX, COEFUNEVEN) VALUES (100, 1.0, 2)");
  }
  using RuvalkDemoLookups::Exec;
  void Exec(const std::string& sql) { RuvalkDemoLookups::Exec(demotest::Net, sql); }
};

// The demo's own rows: a house (18 degrees) of 3000 m3 built in 1990, q 0.56 + (0.47 - 0.56) / 3
// = 0.53, a = 1.08 at -25; a school (16) of 1958 and 700 m3, q 0.58 + (0.51 - 0.58) * 0.4 = 0.552;
// 300 inhabitants: k = 3.3 + (2.9 - 3.3) * 50 / 250 = 3.22; by a maximal load 0.75: k = 2.75.
TEST_F(RuvalkDemoLookups, TheDemoTownsTablesGiveTheLoads) {
  float load = -1;
  ASSERT_EQ(CalcLdh(net, city, 3000, 1990, 1, &load), 1);
  EXPECT_NEAR(load, 1e-6 * 1.08 * 3000 * 0.53 * 43, 1e-4 * load);
  ASSERT_EQ(CalcLdh(net, city, 700, 1958, 3, &load), 1);
  EXPECT_NEAR(load, 1e-6 * 1.08 * 700 * 0.552 * 41, 1e-4 * load);
  ASSERT_EQ(CalcLdhw(net, city, 300, &load), 1);
  EXPECT_NEAR(load, 1e-6 * 3.22 * 300 * 100 * 50 / 24, 1e-4 * load);
  load = 0.75f;
  ASSERT_EQ(CorrLdhw(net, city, 0, &load, 2, 0), 1);
  EXPECT_NEAR(load, 0.75 / 2.75, 1e-4);
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// Volume 3000 m3: q old 0.4, new 0.3; a = 1.05 at -25; load = 1e-6 a V q (18 + 25).
TEST_F(RuvalkDemoLoads, HeatingLoadByYearVolumeAndFunction) {
  struct Case {
    int year;
    float volume, q;
  } cases[] = {{1958, 3000, 0.4f}, {1001, 3000, 0.4f}, {1959, 3000, 0.3f},
               {1000, 3000, 0.3f}, {1958, 500, 0.5f},  {1958, 9000, 0.3f}};
  for (const Case& c : cases) {
    float load = -1;
    ASSERT_EQ(CalcLdh(net, city, c.volume, c.year, 1, &load), 1) << c.year;
    EXPECT_NEAR(load, 1e-6 * 1.05 * c.volume * c.q * 43, 1e-5 * load) << c.year << " " << c.volume;
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
  // A function the table does not hold: said, and no load.
  float load = -1;
  EXPECT_EQ(CalcLdh(net, city, 3000, 1990, 9, &load), 0);
  EXPECT_EQ(load, -1);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("9"), std::string::npos);
  m_boxes->Clear();
}

// 55 inhabitants: k = 3; load = 1e-6 k c n norm (thw - tcw) / 24.
TEST_F(RuvalkDemoLoads, HotWaterLoadAndItsCorrection) {
  float load = -1;
  ASSERT_EQ(CalcLdhw(net, city, 55, &load), 1);
  EXPECT_NEAR(load, 1e-6 * 3 * 55 * 100 * 50 / 24, 1e-5 * load);
  struct Case {
    int inhab;
    float load;
    unsigned char system, scheme;
    float expected;
  } cases[] = {
      {55, 1, 2, 0, 1 / 3.0f},  {55, 1, 1, 1, 1.15f / 3},
      {55, 1, 1, 2, 0.99f / 3}, {55, 1, 1, 3, 1.115f / 3},
      {55, 1, 1, 0, 1},         {55, 1, 1, 4, 1},
      {55, 1, 3, 1, 1},         {0, 0.55f, 2, 0, 0.55f / 3},
      {0, 7, 2, 0, 7 / 2.0f},
  };
  for (const Case& c : cases) {
    float l = c.load;
    ASSERT_EQ(CorrLdhw(nullptr, city, c.inhab, &l, c.system, c.scheme), 1);
    EXPECT_NEAR(l, c.expected, 1e-5) << c.inhab << " " << int(c.system) << " " << int(c.scheme);
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The sum behind a substation counts consumers of places 4 and 5 only; its code is a value.
TEST_F(RuvalkDemoLoads, SumBehindASubstation) {
  Exec(
      "UPDATE consumer SET CODHIGH='ЦТП-1', CODHPOST=4, QHMAX=0.5 WHERE CODCONS IN (SELECT Min(CODCONS) FROM "
      "consumer)");
  Exec(
      "UPDATE consumer SET CODHIGH='ЦТП-1', CODHPOST=5, QHMAX=0.25 WHERE CODCONS IN (SELECT Max(CODCONS) "
      "FROM consumer)");
  Exec("INSERT INTO consumer (CODCONS, CODHIGH, CODHPOST, QHMAX) VALUES ('T-3', 'ЦТП-1', 3, 8)");
  Exec("INSERT INTO consumer (CODCONS, CODHIGH, CODHPOST, QHMAX) VALUES ('T-Q', 'Ц''1', 4, 2)");
  float sum = -1;
  ASSERT_EQ(SumLdAftCtp(net, "QHMAX", "ЦТП-1", &sum), 1);
  EXPECT_FLOAT_EQ(sum, 0.75f);
  ASSERT_EQ(SumLdAftCtp(net, "QHMAX", "Ц'1", &sum), 1);
  EXPECT_FLOAT_EQ(sum, 2);
  sum = -1;
  EXPECT_EQ(SumLdAftCtp(net, "QHMAX", "' OR ''='", &sum), 0);
  EXPECT_EQ(SumLdAftCtp(net, "QHMAX) FROM consumer --", "ЦТП-1", &sum), 0);
  EXPECT_EQ(sum, -1);
  EXPECT_EQ(m_boxes->Count(), 0u);
}

}  // namespace
