// A pump group's characteristic from the pump passport over the demo town (both engines): the
// passport curve rescaled by the similarity laws, its flow limits by the motor power (the closed
// form and the pump library's curve models) and by the head, the checks, a label without a
// passport, the passport's diameter proposed, and a pump's working range from its characteristic.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "DemoBasesTest.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

class DemoPumpPassport : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_pDBMeta = GetCurDB(CBS_META);
    Exec(
        "INSERT INTO PASPUMP (NLABEL, LABPUMP, DIAMWH, NUMROLL, QMIN, QMAX, HF, SF, P0, P1, ALF, H0, "
        "CodModNQ, "
        "CodModHQ, BET, QN0, QN2, QN4) VALUES (47, 'Проба', 400, 1450, 50, 500, 40, 0.0001, 20, 0.01, 1.5, "
        "40, 0, "
        "0, 2, 1, 2, 3)");
    dlg.m_fDFact = 400;
    dlg.m_fRFact = 1450;
    dlg.m_fElp = 400;
  }
  void TearDown() override {
    dlg.FreeLists();
    DemoBasesTest::TearDown();
  }
  void Exec(const CString& sql) { ASSERT_EQ(dlg.m_pDBNet->ExecuteSQLNet(sql), 1) << sql.str(); }
  double Val(const char* field) { return std::atof(dlg.GetFieldVal("PGROUP", field)); }
  CInpPaspDlg dlg;
};

}  // namespace

// Twice the passport's impeller: H0 and HF x4, P0 x8, QMIN x2, P1 x 2^(3-ALF); QMAX the smaller of
// the power limit ((N-P0')/P1')^(1/ALF) and the head limit sqrt(HF'/SF'); the same impeller keeps
// the passport's values; QN stored only while the table's CodModNQ stays.
TEST_F(DemoPumpPassport, ThePassportCurveIsRescaledToTheGroup) {
  dlg.m_fDFact = 800;
  ASSERT_TRUE(dlg.CalcPumpCurve("47"));
  EXPECT_NEAR(Val("H0"), 160, 1e-3);
  EXPECT_NEAR(Val("HF"), 160, 1e-3);
  EXPECT_NEAR(Val("P0"), 160, 1e-3);
  EXPECT_NEAR(Val("QMIN"), 100, 1e-3);
  const double p1 = 0.01 * std::pow(2.0, 1.5);
  EXPECT_NEAR(Val("P1"), p1, 1e-6);
  const double qp = std::pow((400 - 160) / p1, 1 / 1.5), qh = std::sqrt(160 / 1e-4);
  EXPECT_NEAR(Val("QMAX"), std::min(qp, qh), 0.01);
  EXPECT_NEAR(Val("SF"), 1e-4, 1e-12);
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "QN0"), "0");
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "CodModNQ"), "");

  // A small motor: the head limit is the larger; a motor not above P0' is refused first.
  dlg.m_fDFact = 400;
  dlg.m_fElp = 20;
  dlg.FreeLists();
  EXPECT_FALSE(dlg.CalcPumpCurve("47"));
  EXPECT_TRUE(m_boxes->Shown("Мощность двигателя"));
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "QMAX"), "");
  m_boxes->Clear();
  // A power limit below QMIN.
  dlg.m_fElp = 20.1f;
  EXPECT_FALSE(dlg.CalcPumpCurve("47"));
  EXPECT_TRUE(m_boxes->Shown("Наименьшая подача"));
  m_boxes->Clear();
  dlg.m_fElp = 400;
  ASSERT_TRUE(dlg.CalcPumpCurve("47"));
  EXPECT_NEAR(Val("HF"), 40, 1e-4);
  EXPECT_NEAR(Val("QMAX"), std::min(std::pow((400 - 20) / 0.01, 1 / 1.5), std::sqrt(40 / 1e-4)), 0.01);
  // The group's own impeller and speed keep the passport's values as they stand, every digit.
  Exec("UPDATE PASPUMP SET HF=41.23456, SF=0.000123456789, QMIN=50.12345 WHERE NLABEL=47");
  dlg.FreeLists();
  ASSERT_TRUE(dlg.CalcPumpCurve("47"));
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "HF"), "41.23456");
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "SF"), "0.000123456789");
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "QMIN"), "50.12345");
}

// The power curve models: CodModNQ 100 takes the passport's QMAX, model 9 (CodModNQ 1) solves
// N = P0 + P1 Q^2 + ALF Q^4 by its smaller root in Q^2; the head curve HF - SF Q^BET with CodModHQ set; the
// QN values scaled.
TEST_F(DemoPumpPassport, ThePowerAndHeadCurveModelsGiveTheLimits) {
  Exec("UPDATE PASPUMP SET CodModNQ=100 WHERE NLABEL=47");
  ASSERT_TRUE(dlg.CalcPumpCurve("47"));
  EXPECT_NEAR(Val("QMAX"), 500, 1e-3);
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "CodModNQ"), "100");
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "QN2"), "2");

  Exec("UPDATE PASPUMP SET CodModNQ=1, P1=0.05, ALF=-0.000001 WHERE NLABEL=47");
  dlg.m_fElp = 100;
  ASSERT_TRUE(dlg.CalcPumpCurve("47"));
  const double q2 = (-0.05 - std::sqrt(0.05 * 0.05 + 4 * -1e-6 * (100 - 20))) / (2 * -1e-6);
  EXPECT_NEAR(Val("QMAX"), std::sqrt(q2), 0.05);

  // Twice the speed with CodModNQ 1: P1 x k, ALF / k, QN0 x k, QN2 / k^5.
  dlg.m_fRFact = 2900;
  dlg.m_fElp = 1000;
  ASSERT_TRUE(dlg.CalcPumpCurve("47"));
  EXPECT_NEAR(Val("P1"), 0.1, 1e-6);
  EXPECT_NEAR(Val("ALF"), -5e-7, 1e-12);
  EXPECT_NEAR(Val("QN0"), 2, 1e-5);
  EXPECT_NEAR(Val("QN2"), 2.0 / 32, 1e-6);

  // The head exponent: Qh = (HF/SF)^(1/BET) and SF' = SF k^(2-BET).
  Exec("UPDATE PASPUMP SET CodModNQ=100, CodModHQ=1, BET=1.5, SF=0.01 WHERE NLABEL=47");
  dlg.m_fRFact = 1450;
  ASSERT_TRUE(dlg.CalcPumpCurve("47"));
  EXPECT_NEAR(Val("QMAX"), std::pow(40 / 0.01, 1 / 1.5), 0.01);
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "BET"), "1.5");
}

// A label without a passport row is refused with a message (the curve is not computed from
// zeros); the passport's diameter and speed proposed, a diameter of 1 only when the user agrees.
TEST_F(DemoPumpPassport, ALabelWithoutAPassportIsRefused) {
  EXPECT_FALSE(dlg.CalcPumpCurve("99"));
  EXPECT_TRUE(m_boxes->Shown("99.[PASPUMP]"));
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "QMAX"), "");
  m_boxes->Clear();
  EXPECT_FALSE(dlg.CalcPumpCurve("47 OR 1=1"));
  m_boxes->Clear();
  EXPECT_FALSE(dlg.ReadPaspDiam("99"));
  m_boxes->Clear();

  dlg.m_sTabl = "PGROUP";
  ASSERT_TRUE(dlg.ReadPaspDiam("47"));
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "DFACT"), "400.000000");
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "RFACT"), "1450.000000");
  EXPECT_EQ(dlg.m_bDFactOne, 0);
  Exec("UPDATE PASPUMP SET DIAMWH=1 WHERE NLABEL=47");
  m_boxes->SetDefaultAnswer(IDNO);
  EXPECT_FALSE(dlg.ReadPaspDiam("47"));
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "DFACT"), "400.000000");
  m_boxes->SetDefaultAnswer(IDYES);
  ASSERT_TRUE(dlg.ReadPaspDiam("47"));
  EXPECT_EQ(dlg.GetFieldVal("PGROUP", "DFACT"), "1");
  EXPECT_EQ(dlg.m_bDFactOne, 1);
  m_boxes->Clear();
}

// Finishing a pump group's label: a label chosen (a new group, or another label) takes the
// passport's diameter and speed; an existing group whose label stands keeps its own.
TEST_F(DemoPumpPassport, OnlyALabelChosenTakesThePassportsDiameterAndSpeed) {
  dlg.m_sTabl = "PGROUP";
  dlg.m_nTypInp = 3;
  dlg.m_nSystem = 1;
  dlg.m_nColCount = 1;
  dlg.m_asColName[0] = "NLABEL";
  dlg.m_asColVal[0] = "47";
  struct Case {
    BYTE mode;
    const char* shown;
    const char* dfact;
  };
  for (const Case& c : {Case{1, "47", ""}, Case{1, "3", "400.000000"}, Case{0, "47", "400.000000"}}) {
    dlg.FreeLists();
    dlg.m_nFormMode = c.mode;
    dlg.m_asColValOld[0] = c.shown;
    dlg.SetFieldVal("PGROUP", "NLABEL", "47", 0);
    EXPECT_EQ(dlg.SpecButFinField("PGROUP", "NLABEL", 0), 1) << int(c.mode) << " " << c.shown;
    EXPECT_EQ(dlg.GetFieldVal("PGROUP", "DFACT"), c.dfact) << int(c.mode) << " " << c.shown;
    EXPECT_EQ(dlg.GetFieldVal("PGROUP", "RFACT"), *c.dfact ? "1450.000000" : "") << int(c.mode) << " " << c.shown;
    EXPECT_EQ(dlg.m_strNLabel, "47");
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The working range of a pump: an existing pump's heads from its own characteristic (HF 50,
// SF 0.002, QMIN 50, QMAX 100 give 50, 100, 30, 45), a new one's flows from the passport of its
// label; the question only for a range "по двум точкам" (any case), No returning the first entry.
TEST_F(DemoPumpPassport, APumpsWorkingRangeComesFromItsCharacteristic) {
  for (int k = 0; k < 5; ++k) dlg.m_asColName[k] = k == 0 ? "MODERANGE" : "COL";
  dlg.m_nColCount = 5;
  dlg.m_nFormMode = 1;
  dlg.m_fHF = 50;
  dlg.m_fSF = 0.002f;
  dlg.m_fQMin = 50;
  dlg.m_fQMax = 100;
  ASSERT_TRUE(dlg.ReadPasPump());
  EXPECT_EQ(dlg.m_asColVal[1], "50");
  EXPECT_EQ(dlg.m_asColVal[2], "100");
  EXPECT_EQ(dlg.m_asColVal[3], "30");
  EXPECT_EQ(dlg.m_asColVal[4], "45");
  dlg.m_nFormMode = 0;
  dlg.m_strNLabel = "47";
  ASSERT_TRUE(dlg.ReadPasPump());
  EXPECT_EQ(dlg.m_asColVal[1], "50");
  EXPECT_EQ(dlg.m_asColVal[2], "500");
  EXPECT_EQ(dlg.m_asColVal[3], "0");
  // A range "by the passport" (first column 3) is filled as the form opens; a label that is no
  // number stops the sublevel.
  dlg.m_nNumAlg = 7;
  dlg.m_asColVal[0] = "3";
  dlg.m_asColVal[2].Empty();
  EXPECT_TRUE(dlg.InitSpecCols(0, "PGROUP", "MODERANGE"));
  EXPECT_EQ(dlg.m_asColVal[2], "500");
  dlg.m_strNLabel = "x";
  EXPECT_FALSE(dlg.InitSpecCols(0, "PGROUP", "MODERANGE"));
  dlg.m_strNLabel = "47";

  CWnd host;
  ASSERT_TRUE(
      host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  ASSERT_TRUE(dlg.m_aCombo[0].Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 200, 24), &host,
                                     4116));
  dlg.m_aCombo[0].AddString("По паспорту");
  dlg.m_aCombo[0].AddString("ПО ДВУМ точкам");
  dlg.m_aCombo[0].SetCurSel(1);
  EXPECT_TRUE(dlg.IsByTwo());
  m_boxes->SetDefaultAnswer(IDNO);
  EXPECT_FALSE(dlg.AskFillCols());
  EXPECT_EQ(dlg.m_aCombo[0].GetCurSel(), 0);
  EXPECT_TRUE(m_boxes->Shown("рабочий диапазон"));
  m_boxes->Clear();
  EXPECT_FALSE(dlg.AskFillCols());
  EXPECT_EQ(m_boxes->Count(), 0u);
  dlg.m_aCombo[0].SetCurSel(1);
  m_boxes->SetDefaultAnswer(IDYES);
  EXPECT_TRUE(dlg.AskFillCols());
  m_boxes->Clear();
  dlg.m_aCombo[0].DestroyWindow();
  host.DestroyWindow();
}

// A pump group's range "by the passport" on a node's form (input type 1, algorithm 7): the values
// the passport fills into the columns after the first are what the columns show as the form opens
// and what the finish writes, for a new group (from the label's passport) and an existing one
// (from its own characteristic).
TEST_F(DemoPumpPassport, ARangeByThePassportIsWhatTheOpenedColumnsHold) {
  const char* fields[5] = {"MODERANGE", "QMIN", "QMAX", "HMIN", "HMAX"};
  dlg.m_nFullTabl = 1;
  dlg.m_anFullTablId[0] = 901;
  dlg.m_asFullTablName[0] = "PGROUP";
  dlg.m_nColCount = 5;
  dlg.m_aColLevel.SetSize(5);
  for (int k = 0; k < 5; ++k) {
    dlg.m_aColLevel[k].TableId = 901;
    dlg.m_aColLevel[k].TypeCol = 1;
    dlg.m_asColName[k] = fields[k];
    dlg.m_abColCtrl[k] = 1;
  }
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 7;
  dlg.m_bYesDefault = 0;
  dlg.m_strNLabel = "47";
  struct Case {
    BYTE mode;
    const char* expected[4];
  } cases[] = {{0, {"50", "500", "0", "0"}}, {1, {"50", "100", "30", "45"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    dlg.m_nFormMode = c.mode;
    dlg.m_fHF = dlg.m_fSF = dlg.m_fQMin = dlg.m_fQMax = 0;
    dlg.FreeFieldVals();
    dlg.SetFieldRead("PGROUP", "MODERANGE", "3");
    // An existing group's characteristic is its row's, read as the form opens; a new group's
    // stored range is not taken.
    dlg.m_sTablLevel = "PGROUP";
    for (auto [field, value] : {std::pair{"HF", "50"}, {"SF", "0.002"}, {"QMIN", "50"}, {"QMAX", "100"}})
      dlg.SetFieldRead("PGROUP", field, c.mode == 1 ? value : "999");
    EXPECT_TRUE(dlg.InitColVals());
    EXPECT_EQ(dlg.m_asColVal[0], "3");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(dlg.m_asColVal[k + 1], c.expected[k]) << fields[k + 1];
  }
  // A passport that cannot be read (a base without PASPUMP) stops the filling: the form is not
  // built with the range empty.
  CDatabNet* const net = dlg.m_pDBNet;
  dlg.m_pDBNet = GetCurDB(CBS_META);
  ASSERT_LT(dlg.m_pDBNet->isTable("PASPUMP"), 0);
  dlg.m_nFormMode = 0;
  dlg.FreeFieldVals();
  dlg.SetFieldRead("PGROUP", "MODERANGE", "3");
  dlg.m_pDBNet->m_blok.m_bQuiet = 1;
  EXPECT_FALSE(dlg.InitColVals());
  dlg.m_pDBNet->m_blok.m_bQuiet = 0;
  dlg.m_pDBNet = net;
  m_boxes->Clear();
}
