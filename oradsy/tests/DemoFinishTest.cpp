// Finishing a passport level over the demo town (both engines): the column and form rules with
// their worked values, refusals that keep the form open, the loads by heat norms, name labels and
// order operations; what a finishing decides changes no table before the form's write, and a
// refused write or a cancel leaves every table as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "DemoFormBases.h"
#include "DemoBasesTest.h"
#include "CommitRefusal.h"
#include "FormActGuard.h"
#include "DemoForms.h"
#include "DemoSqlite.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::WhenShown;

namespace {

using Cols = std::vector<std::pair<const char*, const char*>>;

class DemoFinishTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    Bases(dlg);
  }
  void TearDown() override {
    dlg.FreeLists();
    DemoBasesTest::TearDown();
  }
  static void Bases(CInpPaspDlg& d) {
    demotest::SetFormBases(d);
  }
  // The level's columns with their values (shown as `old` when given).
  void Columns(const Cols& cols, const Cols& old = {}) {
    dlg.m_nColCount = static_cast<int>(cols.size());
    for (size_t i = 0; i < cols.size(); ++i) {
      dlg.m_asColName[i] = cols[i].first;
      dlg.m_asColVal[i] = cols[i].second;
      dlg.m_asColValOld[i] = i < old.size() ? old[i].second : cols[i].second;
      dlg.m_asColLabel[i] = CString("Столбец ") + cols[i].first;
      dlg.m_abColType[i] = 2;
      dlg.m_anColTablId[i] = 1;
    }
  }
  // Each column stored and finished as the finish button does; the first refusal's result.
  int FinishColumns(const char* table) {
    for (int i = 0; i < dlg.m_nColCount; ++i) {
      dlg.SetFieldVal(table, dlg.m_asColName[i], dlg.m_asColVal[i], 0);
      if (!dlg.SpecButFinField(table, dlg.m_asColName[i], i)) return 0;
    }
    return 1;
  }
  // The finishing queue run as the form's write runs it, committed or rolled back.
  bool RunQueue(CDatabNet* db, bool commit) {
    CDatabNet* kept = dlg.m_pDBNet;
    dlg.m_pDBNet = db;
    EXPECT_TRUE(db->BeginTrans());
    const int r = dlg.RunFinishSql();
    if (commit && r == 1)
      db->CommitTrans();
    else
      db->Rollback();
    dlg.m_pDBNet = kept;
    return r == 1;
  }
  // A table's key with its values, as the form's meta description gives it.
  void Key(const char* table, const Cols& fields) {
    auto* key = new CTableKey;
    key->m_sTabl = table;
    key->m_nKey = static_cast<BYTE>(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      key->m_asKeyField[i] = fields[i].first;
      key->m_asKeyVal[i] = fields[i].second;
    }
    dlg.m_listKey.AddTail(key);
  }
  std::string Message() {
    return m_boxes->Count() ? m_boxes->Boxes()[0].text : std::string();
  }
  std::vector<std::vector<std::string>> Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  CInpPaspDlg dlg;
};

std::string S(const CString& s) {
  return std::string(s.GetString());
}

}  // namespace

// The form rules' worked values: coordinates from degrees and minutes, a pump group's curve from two
// points, the electrical tail, a pipe's wall against its outer diameter, certificate forms. A bad
// input is refused with its message and nothing more.
TEST_F(DemoFinishTest, TheFormRulesGiveTheirWorkedValuesAndRefuseBadInput) {
  struct Case {
    BYTE typInp, numAlg, system;
    const char* table;
    Cols cols;
    int result;
    const char* says;            // the refusal's message (part), else empty
    const char* field = nullptr;  // a field value the rules leave
    const char* value = nullptr;
    const char* table2 = nullptr;
  };
  const std::vector<Case> cases = {
      {1, 53, 1, "NODE", {{"XM", "30"}, {"XMM", "60"}, {"YM", "50"}, {"YMM", "30"}}, 1, "", "XM", " 31.0000000000"},
      {1, 53, 1, "NODE", {{"XM", "30"}, {"XMM", "60.5"}, {"YM", "50"}, {"YMM", "0"}}, 0, "минут больше 60"},
      {1, 53, 1, "NODE", {{"XM", "359"}, {"XMM", "60"}, {"YM", "1"}, {"YMM", "0"}}, 1, "", "XM", "360.0000000000"},
      {1, 53, 1, "NODE", {{"XM", "360"}, {"XMM", "1"}, {"YM", "1"}, {"YMM", "0"}}, 0, "больше 360"},
      {1, 53, 1, "NODE", {{"XM", "12.5"}, {"YM", "7"}}, 1, "", "XM", " 12.5000000000"},
      // A level of the latitude alone leaves the longitude as it is.
      {1, 53, 1, "NODE", {{"YM", "50"}, {"YMM", "30"}}, 1, "", "XM", ""},
      {1, 53, 1, "NODE", {{"YM", "50"}, {"YMM", "30"}}, 1, "", "YM", " 50.5000000000"},
      {1, 7, 1, "PSTATION", {{"TYPE", "3"}, {"QMIN", "10"}, {"QMAX", "20"}, {"HMIN", "30"}, {"HMAX", "40"}}, 1, "", "SF",
       "0.0333333", "PGROUP"},
      {1, 7, 1, "PGROUP", {{"TYPE", "3"}, {"QMIN", "10"}, {"QMAX", "20"}, {"HMIN", "30"}, {"HMAX", "40"}}, 1, "", "HF", "43.3333"},
      {1, 7, 1, "PSTATION", {{"TYPE", "3"}, {"QMIN", "1234.567"}, {"QMAX", "2000"}, {"HMIN", "30"}, {"HMAX", "40"}}, 1, "",
       "QMIN", "1234.567", "PGROUP"},
      {1, 7, 1, "PGROUP", {{"TYPE", "3"}, {"QMIN", "20"}, {"QMAX", "20"}, {"HMIN", "30"}, {"HMAX", "40"}}, 0, "подача"},
      {1, 7, 1, "PGROUP", {{"TYPE", "3"}, {"QMIN", "10"}, {"QMAX", "20"}, {"HMIN", "40"}, {"HMAX", "40"}}, 0, "напор"},
      {1, 16, 1, "SOURCE", {{"QMINPST", "5"}, {"QMAXPST", "5"}, {"HMINPST", "1"}, {"HMAXPST", "2"}}, 1, ""},
      {1, 16, 1, "SOURCE", {{"QMINPST", "6"}, {"QMAXPST", "5"}}, 0, "расход источника"},
      {5, 5, 5, "CONSUMER", {{"COSINUSFI", "0.5"}, {"LOADPERMIT", "100"}}, 1, "", "LOADPERMIT", "50.000000"},
      {5, 5, 5, "CONSUMER", {{"COSINUSFI", "0.5"}, {"LOADPERMIT", "100"}}, 1, "", "LOADEL", "50.000000"},
      {2, 1, 2, "SITE", {{"OUTD", "10"}, {"WPIPE", "5"}}, 1, ""},
      {2, 1, 2, "SITE", {{"OUTD", "10"}, {"WPIPE", "5.1"}}, 0, "толщины стенки больше"},
      {2, 1, 2, "SITE", {{"OUTD", "10"}, {"WPIPE", "0"}}, 0, "больше 0"},
      {15, 5, 1, "ORDCERT", {{"NUMGOOD", "12"}, {"FIRST", "0"}, {"LAST", "0"}}, 1, "", "NumGood", "12", "OrdCert"},
      {15, 5, 1, "ORDCERT", {{"NUMGOOD", "12"}, {"FIRST", "5"}, {"LAST", "3"}}, 0, "меньше первого"},
      {15, 5, 1, "ORDCERT", {{"NUMGOOD", ""}, {"FIRST", "5"}, {"LAST", "7"}}, 0, "Задайте номер"},
  };
  for (const Case& c : cases) {
    dlg.FreeLists();
    Columns(c.cols);
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg = c.numAlg;
    dlg.m_nSystem = c.system;
    dlg.m_nFormMode = c.typInp == 15 ? 3 : 1;
    dlg.m_nModeDefD = 2;
    for (int i = 0; i < dlg.m_nColCount; ++i) dlg.SetFieldVal(c.table, dlg.m_asColName[i], dlg.m_asColVal[i], 0);
    const std::string what = std::string(c.table) + " " + c.cols[0].first + "=" + c.cols[0].second + " " +
                             (c.cols.size() > 1 ? c.cols[1].second : "");
    EXPECT_EQ(dlg.SpecButFinForm(c.table), c.result) << what;
    if (*c.says) {
      EXPECT_EQ(m_boxes->Count(), 1u) << what;
      EXPECT_NE(Message().find(c.says), std::string::npos) << what << ": " << Message();
    } else {
      EXPECT_EQ(m_boxes->Count(), 0u) << what << ": " << Message();
    }
    if (c.field) EXPECT_EQ(S(dlg.GetFieldVal(c.table2 ? c.table2 : c.table, c.field)), c.value) << what;
    // A refusal keeps the entered values.
    for (size_t i = 0; i < c.cols.size(); ++i)
      if (c.typInp != 15) EXPECT_EQ(S(dlg.m_asColVal[i]), c.cols[i].second) << what;
    m_boxes->Clear();
  }
  // A new consumer at a node takes the node's next order number; without a node it is refused
  // with a word.
  for (const char* node : {"", "12"}) {
    dlg.FreeLists();
    Columns({{"NAMCONS", "Дом"}});
    dlg.m_nTypInp = 5;
    dlg.m_nNumAlg = 23;
    dlg.m_nSystem = 1;
    dlg.m_nFormMode = 0;
    dlg.m_bNodeCall = 0;
    dlg.m_strNumNode = node;
    dlg.m_nNumFields = 0;
    EXPECT_EQ(dlg.SpecButFinForm("CONSUMER"), *node ? 1 : 0) << node;
    EXPECT_EQ(m_boxes->Count(), *node ? 0u : 1u) << node;
    if (!*node) EXPECT_NE(Message().find("узел подключения"), std::string::npos) << Message();
    EXPECT_EQ(dlg.m_nNumFields, *node ? 1 : 0) << node;
    m_boxes->Clear();
  }
  dlg.m_nFormMode = 1;
  // A wall of 3.27 is kept as the text 3.3 for the write.
  dlg.FreeLists();
  Columns({{"OUTD", "10"}, {"WPIPE", "3.27"}});
  dlg.m_nTypInp = 2;
  dlg.m_nNumAlg = 1;
  dlg.m_nSystem = 2;
  for (int i = 0; i < 2; ++i) dlg.SetFieldVal("SITE", dlg.m_asColName[i], dlg.m_asColVal[i], 0);
  EXPECT_EQ(dlg.SpecButFinForm("SITE"), 1);
  EXPECT_EQ(S(dlg.m_strWPipe), "3.3");
  // A heating site put back into the assortment whose wall was never matched writes no pipe id
  // (none, as the write stores an empty number), never -1; a matched pipe is written as it is.
  for (const char* id : {"-1", "182"}) {
    dlg.FreeLists();
    Columns({{"LENGTH", "12"}});
    dlg.m_nSystem = 1;
    dlg.m_nModeDefD = 1;
    dlg.m_strIdPipe = id;
    dlg.SetFieldVal("SITE", "LENGTH", "12", 0);
    EXPECT_EQ(dlg.SpecButFinForm("SITE"), 1) << id;
    const std::string written = *id == '-' ? "" : id;
    EXPECT_EQ(S(dlg.GetFieldVal("SITE", "IDPIPE")), written) << id;
  }
}

// A pump station's branches are checked at its own node, the one its form was opened with (the
// object's number is not known before the write): branches of the wrong kind are refused with
// their message, the right kind passes.
TEST_F(DemoFinishTest, APumpStationsBranchesAreCheckedAtItsOwnNode) {
  const auto station = Net("SELECT NUMNODE FROM pstation ORDER BY NUMNODE");
  ASSERT_FALSE(station.empty());
  const std::string node = station[0][0];
  Exec(File("network.mdb"), "UPDATE branch SET FLAGB=1 WHERE ANUMNODE=" + node + " OR NUMNODE=" + node);
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = 15;
  dlg.m_nSystem = 1;
  dlg.m_nFormMode = 1;
  dlg.m_asKeyIn[0] = node.c_str();
  dlg.m_nObjNum = 0;
  Columns({{"TYPPST", "1"}});
  for (const char* type : {"1", "2"}) {
    dlg.SetFieldVal("PSTATION", "TYPPST", type, 0);
    dlg.SetFieldVal("PSTATION", "INPUT", "0", 0);
    const bool passes = *type == '1';
    EXPECT_EQ(dlg.SpecButFinForm("PSTATION"), passes ? 1 : 0) << type;
    EXPECT_EQ(m_boxes->Count(), passes ? 0u : 1u) << type << ": " << Message();
    if (!passes) EXPECT_TRUE(m_boxes->Shown("не отвечают её типу")) << Message();
    m_boxes->Clear();
  }
}

// The column rules: a consumer code of blanks is refused and emptied (one with a blank inside
// passes), the power factor's bounds, the hot-water scheme 4 kept as 3, a site level without a
// material column takes material 1, the given-load code of a heat post 3, the pump control values.
TEST_F(DemoFinishTest, TheColumnRulesRememberDeriveAndRefuse) {
  dlg.m_nTypInp = 5;
  dlg.m_nSystem = 1;
  dlg.m_nFormMode = 0;
  Columns({{"CODCONS", "   "}});
  EXPECT_EQ(FinishColumns("CONSUMER"), 0);
  EXPECT_NE(Message().find("код потребителя"), std::string::npos) << Message();
  EXPECT_EQ(S(dlg.m_asColVal[0]), "");
  m_boxes->Clear();
  Columns({{"CODCONS", "A 1"}, {"CODSCHHW", "4"}, {"CODHPOST", "3"}, {"CODGIVLOAD", "2"}});
  dlg.m_nNumAlg = 16;
  EXPECT_EQ(FinishColumns("CONSUMER"), 1);
  EXPECT_EQ(S(dlg.m_strCodConsOld), "A 1");
  EXPECT_EQ(dlg.m_nCodSchHw, 3);
  EXPECT_EQ(S(dlg.GetFieldVal("CONSUMER", "CODGIVLOAD")), "1");

  struct Cos {
    const char* value;
    int result;
  };
  dlg.m_nSystem = 5;
  dlg.m_nNumAlg = 4;
  for (const Cos& c : {Cos{"1", 1}, Cos{"1.0001", 0}, Cos{"0", 0}, Cos{"0.85", 1}}) {
    Columns({{"COSINUSFI", c.value}});
    EXPECT_EQ(FinishColumns("CONSUMER"), c.result) << c.value;
    EXPECT_EQ(m_boxes->Count(), c.result ? 0u : 1u) << c.value;
    m_boxes->Clear();
  }

  dlg.m_nTypInp = 2;
  dlg.m_nSystem = 1;
  dlg.m_nNumAlg = 1;
  dlg.m_strCodMatP = "7";
  Columns({{"DIAM", "100"}, {"LENGTH", "12.5"}});
  EXPECT_EQ(FinishColumns("SITE"), 1);
  EXPECT_EQ(S(dlg.m_strCodMatP), "1");
  EXPECT_EQ(S(dlg.m_strDiam), "100");
  EXPECT_FLOAT_EQ(dlg.m_fLength, 12.5f);

  struct Pump {
    BYTE type;
    const char* state;
    const char* value;
  };
  for (const Pump& p : {Pump{1, "0", "0"}, Pump{2, "2", "0"}, Pump{1, "1", "1"}, Pump{2, "4", "1"}, Pump{1, "3", "0.0"},
                        Pump{3, "0", "1"}, Pump{3, "4", "0"}, Pump{3, "5", "0.0"}, Pump{4, "1", "0.0"}})
    EXPECT_EQ(S(CInpPaspDlg::PumpValContr(p.type, p.state)), p.value) << int(p.type) << " " << p.state;
  // A pump's state from 1 to 4 under control type 3 gives VALCONTR 0; a state left at 4 none.
  dlg.m_nTypInp = 3;
  dlg.m_nTypContr = 3;
  dlg.m_nFormMode = 1;
  Columns({{"STATEN", "4"}}, {{"STATEN", "1"}});
  EXPECT_EQ(FinishColumns("STATEQP"), 1);
  EXPECT_EQ(S(dlg.GetFieldVal("PUMP", "VALCONTR")), "0");
  EXPECT_EQ(S(dlg.GetFieldVal("PUMP", "VALCONTRN")), "0");
  EXPECT_EQ(S(dlg.GetFieldVal("STATEQP", "STATEC")), "4");
  dlg.FreeLists();
  Columns({{"STATEN", "4"}});
  EXPECT_EQ(FinishColumns("STATEQP"), 1);
  EXPECT_EQ(S(dlg.GetFieldVal("PUMP", "VALCONTR")), "");

  // A reservoir written anew at the node whose reservoirs are 1 and 4 takes 5, drawn by the write.
  const auto res = Net("SELECT NUMNODE, NUMRES FROM RES ORDER BY NUMRES");
  ASSERT_EQ(res.size(), 2u);
  dlg.FreeLists();
  dlg.m_nTypInp = 1;
  dlg.m_nFormMode = 3;
  dlg.m_nNumFields = 0;
  dlg.m_asKeyValText[0] = res[0][0].c_str();
  Columns({{"NAMOBJ", "Резервуар 5"}});
  EXPECT_EQ(FinishColumns("RES"), 1);
  EXPECT_EQ(S(dlg.GetFieldVal("STATEQP", "NAMOBJ")), "Резервуар 5");
  EXPECT_EQ(S(dlg.GetFieldVal("RES", "INPUT")), "0");
  long next = 0;
  ASSERT_EQ(dlg.m_nNumFields, 1);
  ASSERT_TRUE(dlg.NextNumField("RES", 0, &next));
  EXPECT_EQ(next, 5);
}

// A new pump's state row takes its measurement number when it is written: a state row another
// user added since the finishing keeps its own number.
TEST_F(DemoFinishTest, ANewStateRowsMeasurementNumberIsDrawnWhenItIsWritten) {
  const std::string net = File("network.mdb");
  const auto pump = Net("SELECT NUMNODE FROM pump ORDER BY NUMNODE");
  ASSERT_FALSE(pump.empty());
  Exec(net, "DELETE FROM stateqp WHERE NAMOBJ='Новый насос'");
  dlg.m_nTypInp = 3;
  dlg.m_nSystem = 1;
  dlg.m_nFormMode = 0;
  Columns({{"STATEN", "1"}});
  ASSERT_EQ(FinishColumns("STATEQP"), 1);
  const long drawn = std::atol(dlg.GetFieldVal("STATEQP", "IDMEAS"));
  ASSERT_GT(drawn, 0);
  Exec(net, "INSERT INTO stateqp (VIDOBJ, NUMNODE, NAMOBJ, WHATEQ, STATEC, STATEN, IDMEAS) VALUES (3, " + pump[0][0] +
                ", 'Другой насос', 10, 1, 1, " + std::to_string(drawn) + ")");
  Key("STATEQP", {{"VIDOBJ", "3"}, {"NUMNODE", pump[0][0].c_str()}, {"WHATEQ", "10"}, {"NAMOBJ", "Новый насос"}});
  dlg.m_asTablWrite[0] = "STATEQP";
  dlg.m_nTablWrite = 1;
  ASSERT_EQ(dlg.WriteTabl(), 1);
  EXPECT_EQ(Net("SELECT IDMEAS FROM stateqp WHERE NAMOBJ='Новый насос'")[0][0], std::to_string(drawn + 1));
  EXPECT_EQ(Net("SELECT COUNT(*) FROM stateqp WHERE IDMEAS=" + std::to_string(drawn))[0][0], "1");
}

// Loads by their modes: the heat norms of the building's floors (the exact row, else the row of
// the most floors not above, else the first), a value column in its unit, mode 0, and the refusals.
TEST_F(DemoFinishTest, LoadsFollowTheirModeAndTheHeatNormsOfTheFloors) {
  // The demo's norms: 1 floor NormW 72, kW 1, NormH 720, kH 1; 5 floors 110, 1.2, 360, 2; 9 floors
  // 144, 1, 36, 1.
  dlg.m_nSystem = 1;
  dlg.m_nNumInhab = 60;
  dlg.m_nSqBuild = 100;
  struct Case {
    long floors;
    const char* mode;
    const char* load;
    const char* value;
  };
  // 60 people x NormW x kW / 720, 100 m2 x NormH x kH / 720.
  for (const Case& c : {Case{5, "MODEHW", "LOADHW", "11.000000"}, Case{7, "MODEHW", "LOADHW", "11.000000"},
                        Case{12, "MODEHW", "LOADHW", "12.000000"}, Case{3, "MODEHW", "LOADHW", "6.000000"},
                        Case{7, "MODEHEAT", "LOADH", "100.000000"}, Case{3, "MODEHEAT", "LOADH", "100.000000"}}) {
    dlg.m_nNumFloor = c.floors;
    Columns({{c.mode, "5"}});
    EXPECT_TRUE(dlg.CalcLoadsByMode("CONSUMER")) << c.floors;
    EXPECT_EQ(S(dlg.GetFieldVal("CONSUMER", c.load)), c.value) << c.floors << " " << c.mode;
  }
  // A value column of 2.5 in a unit of factor 0.86.
  Columns({{"MODEHEAT", "1"}, {"QHFACT", "2.5"}, {"QHMAX", "9"}});
  dlg.m_anColUnit[1] = 7;
  dlg.m_afMeasCoef[7] = 0.86f;
  EXPECT_TRUE(dlg.CalcLoadsByMode("CONSUMER"));
  EXPECT_EQ(S(dlg.GetFieldVal("CONSUMER", "LOADH")), "2.15");
  Columns({{"MODEHEAT", "0"}, {"QHFACT", "2.5"}});
  EXPECT_TRUE(dlg.CalcLoadsByMode("CONSUMER"));
  EXPECT_EQ(S(dlg.GetFieldVal("CONSUMER", "LOADH")), "0.0");
  // Given loads of a heat post are not taken from the building: the entered load stays.
  dlg.m_nCodHPost = 2;
  dlg.m_nCodGivLoad = 2;
  dlg.m_fVolBuild = 1000;
  dlg.m_nCodFunc = 1;
  dlg.SetFieldVal("CONSUMER", "LOADH", "7.5", 2);
  Columns({{"MODEHEAT", "3"}});
  EXPECT_TRUE(dlg.CalcLoadsByMode("CONSUMER"));
  EXPECT_EQ(S(dlg.GetFieldVal("CONSUMER", "LOADH")), "7.5");
  dlg.m_nCodHPost = 0;
  // No floors: refused before any norm is read; changing the floors recomputes both loads.
  dlg.m_nNumFloor = 0;
  dlg.m_nModeHeat = 5;
  EXPECT_FALSE(dlg.CalcBuildLoads("NUMFLOOR"));
  EXPECT_NE(Message().find("этажность"), std::string::npos) << Message();
  m_boxes->Clear();
  dlg.FreeLists();
  dlg.m_nNumFloor = 9;
  EXPECT_TRUE(dlg.CalcBuildLoads("NUMFLOOR"));
  EXPECT_EQ(S(dlg.GetFieldVal("consumer", "LOADH")), "5.000000");
  EXPECT_EQ(S(dlg.GetFieldVal("consumer", "LOADHW")), "12.000000");
  // A volume change on a heat consumer marks its loads changed; a name change alone does not.
  dlg.m_nTypInp = 5;
  dlg.m_nFormMode = 1;
  dlg.m_nModeHeat = 0;
  Columns({{"NAMCONS", "Новое"}}, {{"NAMCONS", "Старое"}});
  dlg.MarkChanged("CONSUMER");
  EXPECT_FALSE(dlg.m_bLoadsChanged);
  Columns({{"VOLBUILD", "1200"}}, {{"VOLBUILD", "1000"}});
  dlg.MarkChanged("CONSUMER");
  EXPECT_TRUE(dlg.m_bLoadsChanged);
}

// A building value changed on an existing consumer whose load its rule refuses (no floors for
// the heat norms): the refusal stops the write, the consumer's row stays as it was.
TEST_F(DemoFinishTest, ARefusedBuildingLoadStopsTheConsumersWrite) {
  const auto cons = Net("SELECT CODCONS, NAMCONS FROM consumer ORDER BY CODCONS");
  ASSERT_FALSE(cons.empty());
  dlg.m_nSystem = 1;
  dlg.m_nTypInp = 5;
  dlg.m_nFormMode = 1;
  dlg.m_nModeHeat = 5;
  dlg.m_nNumFloor = 0;
  Columns({{"NUMFLOOR", "0"}}, {{"NUMFLOOR", "5"}});
  Key("CONSUMER", {{"CODCONS", cons[0][0].c_str()}});
  dlg.m_listKey.GetTail()->m_abKeyType[0] = 1;  // a text key
  ASSERT_EQ(dlg.OpenTabl("CONSUMER"), 1);
  dlg.SetFieldVal("CONSUMER", "NAMCONS", "Другое имя", 1);
  dlg.m_asTablWrite[0] = "CONSUMER";
  dlg.m_nTablWrite = 1;
  EXPECT_EQ(dlg.WriteTabl(), 0);
  EXPECT_NE(Message().find("этажность"), std::string::npos) << Message();
  EXPECT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(Net("SELECT NAMCONS FROM consumer WHERE CODCONS='" + cons[0][0] + "'")[0][0], cons[0][1]);
  m_boxes->Clear();
  // With the floors given the same write goes through.
  dlg.m_nNumFloor = 9;
  Columns({{"NUMFLOOR", "9"}}, {{"NUMFLOOR", "5"}});
  dlg.m_asTablWrite[0] = "CONSUMER";
  dlg.m_nTablWrite = 1;
  EXPECT_EQ(dlg.WriteTabl(), 1);
  EXPECT_EQ(Net("SELECT NAMCONS FROM consumer WHERE CODCONS='" + cons[0][0] + "'")[0][0], "Другое имя");
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The statements a finishing makes (a priority taken from the other rows, a source's wells, the
// pumps' control values, a node's connection heights, the site's calculation edges) change nothing
// before the write; a write that is rolled back leaves the tables as they were, a committed one
// changes them; a pump name with an apostrophe is bound, never spliced.
TEST_F(DemoFinishTest, WhatAFinishingDecidesWaitsForTheWrite) {
  const std::string net = File("network.mdb");
  Exec(net, "INSERT INTO GHOLE (NUMNODE, NUMHOLE) VALUES (501, 1)");
  Exec(net, "INSERT INTO GHOLE (NUMNODE, NUMHOLE) VALUES (501, 2)");
  Exec(net, "CREATE TABLE PRIORDOC (NUMNODE INTEGER, NUMDOC INTEGER, IsPrior INTEGER)");
  Exec(net, "INSERT INTO PRIORDOC VALUES (501, 1, 1)");
  Exec(net, "INSERT INTO PRIORDOC VALUES (502, 1, 1)");
  dlg.m_asKeyField[0] = "NUMNODE";
  dlg.m_asKeyVal[0] = "501";
  dlg.m_nKeys = 1;
  dlg.m_nSystem = 1;
  // A source whose water intake changes from wells to the surface on its level 19.
  dlg.m_nTypInp = 1;
  dlg.m_nLevel = 19;
  dlg.m_nTypeWatTake = 2;
  Columns({{"TYPEWATTAKE", "1"}});
  ASSERT_EQ(FinishColumns("SOURCE"), 1);
  // The priority of a document row: every other row of the object loses its own.
  dlg.m_nTypInp = 7;
  dlg.m_nNumAlg2 = 27;
  Columns({{"ISPRIOR", "1"}});
  ASSERT_EQ(FinishColumns("PRIORDOC"), 1);
  ASSERT_EQ(dlg.m_finishSql.size(), 2u);
  EXPECT_EQ(Net("SELECT COUNT(*) FROM GHOLE WHERE NUMNODE=501")[0][0], "2");
  EXPECT_EQ(Net("SELECT IsPrior FROM PRIORDOC WHERE NUMNODE=501")[0][0], "1");

  // A pump group's new control type: each pump's control value, the pump named O'Brien bound.
  const auto pump = Net("SELECT NUMNODE, NGROUP, NAMOBJ FROM pump ORDER BY NUMNODE");
  ASSERT_FALSE(pump.empty());
  Exec(net, "UPDATE pump SET NAMOBJ='O''Brien', VALCONTR=5, VALCONTRN=5 WHERE NUMNODE=" + pump[0][0] + " AND NAMOBJ='" +
                pump[0][2] + "'");
  Exec(net, "DELETE FROM stateqp WHERE NUMNODE=" + pump[0][0] + " AND NAMOBJ='O''Brien'");
  Exec(net, "INSERT INTO stateqp (VIDOBJ, NUMNODE, NAMOBJ, WHATEQ, STATEC, STATEN, IDMEAS) VALUES (3, " + pump[0][0] +
                ", 'O''Brien', 10, 1, 2, 9901)");
  dlg.m_nTypInp = 1;
  dlg.m_nFormMode = 1;
  dlg.m_nNumAlg2 = 4;
  dlg.m_bTypContrChanged = 1;
  Key("PGROUP", {{"NUMNODE", pump[0][0].c_str()}, {"NGROUP", pump[0][1].c_str()}});
  Columns({{"TYPCONTR", "3"}});
  ASSERT_EQ(FinishColumns("PGROUP"), 1);
  ASSERT_GE(dlg.m_finishSql.size(), 3u);
  const size_t queued = dlg.m_finishSql.size();
  const std::string valcontr =
      "SELECT VALCONTR, VALCONTRN FROM pump WHERE NUMNODE=" + pump[0][0] + " AND NAMOBJ='O''Brien'";
  EXPECT_EQ(std::atof(Net(valcontr)[0][0].c_str()), 5);
  EXPECT_EQ(std::atof(Net(valcontr)[0][1].c_str()), 5);

  // Rolled back: nothing changed; committed: the wells gone, the other row's priority taken, the
  // pump's control value 0 (current state 1 under control type 3) and, on this heat base, its
  // nominal one 1 (nominal state 2).
  EXPECT_TRUE(RunQueue(dlg.m_pDBNet, false));
  EXPECT_EQ(Net("SELECT COUNT(*) FROM GHOLE WHERE NUMNODE=501")[0][0], "2");
  EXPECT_EQ(Net("SELECT IsPrior FROM PRIORDOC WHERE NUMNODE=501")[0][0], "1");
  EXPECT_EQ(std::atof(Net(valcontr)[0][0].c_str()), 5);
  // A statement the base refuses fails the whole queue.
  RefuseWrites(net, "PRIORDOC", "UPDATE");
  EXPECT_FALSE(RunQueue(dlg.m_pDBNet, true));
  EXPECT_EQ(Net("SELECT COUNT(*) FROM GHOLE WHERE NUMNODE=501")[0][0], "2");
  m_boxes->Clear();
  AllowWrites(net, "PRIORDOC");
  EXPECT_TRUE(RunQueue(dlg.m_pDBNet, true));
  EXPECT_EQ(Net("SELECT COUNT(*) FROM GHOLE WHERE NUMNODE=501")[0][0], "0");
  EXPECT_EQ(Net("SELECT IsPrior FROM PRIORDOC WHERE NUMNODE=501")[0][0], "0");
  EXPECT_EQ(Net("SELECT IsPrior FROM PRIORDOC WHERE NUMNODE=502")[0][0], "1");
  EXPECT_EQ(std::atof(Net(valcontr)[0][0].c_str()), 0);
  EXPECT_EQ(std::atof(Net(valcontr)[0][1].c_str()), 1);

  // A finishing that is refused, repeated or cancelled drops what it queued.
  dlg.KeepFinishQueue();
  dlg.QueueFinishSql("DELETE FROM GHOLE");
  dlg.DropFinishQueue();
  EXPECT_EQ(dlg.m_finishSql.size(), queued);
}

// The site's resistance on its calculation-edge level goes into both pipes of a site with its symbol,
// in LEDGE and LEDGEC, with the write: an edge missing on one side does not stop the others.
TEST_F(DemoFinishTest, ASitesResistanceReachesEveryCalculationEdgeWithTheWrite) {
  const auto site = Net("SELECT NBRANCH, TFB FROM site WHERE TFB=1 ORDER BY NBRANCH");
  ASSERT_FALSE(site.empty());
  const std::string branch = site[0][0], calc = File("calc.mdb");
  auto Calc = [&](const std::string& sql) { return Sql(calc, sql); };
  Exec(calc, "DELETE FROM ledge WHERE NBRANCH=" + branch);
  Exec(calc, "DELETE FROM ledgec WHERE NBRANCH=" + branch);
  // Only the second pipe has its edge in LEDGE; both in LEDGEC.
  Exec(calc, "INSERT INTO ledge (NBRANCH, FLAGB, RES) VALUES (" + branch + ", 2, 1)");
  Exec(calc, "INSERT INTO ledgec (NBRANCH, FLAGB, RES) VALUES (" + branch + ", 1, 1)");
  Exec(calc, "INSERT INTO ledgec (NBRANCH, FLAGB, RES) VALUES (" + branch + ", 2, 1)");
  dlg.m_nTypInp = 2;
  dlg.m_nNumAlg = 3;
  dlg.m_nSystem = 1;
  dlg.m_nNForm = 1;
  dlg.m_nVospra = 1;
  dlg.m_nSymSite = 1;
  dlg.m_bResToSite = 1;
  dlg.SetFieldVal("SITE", "NBRANCH", branch.c_str(), 0);
  dlg.SetFieldVal("SITE", "TFB", "1", 0);
  Columns({{"RES", "0.25"}});
  ASSERT_EQ(FinishColumns("LEDGE"), 1);
  EXPECT_EQ(S(dlg.GetFieldVal("SITE", "RES")), "0.25");
  EXPECT_EQ(std::atof(Calc("SELECT RES FROM ledge WHERE NBRANCH=" + branch)[0][0].c_str()), 1);
  EXPECT_TRUE(RunQueue(dlg.m_pDBNet, false));
  EXPECT_EQ(std::atof(Calc("SELECT RES FROM ledgec WHERE NBRANCH=" + branch + " AND FLAGB=2")[0][0].c_str()), 1);
  EXPECT_TRUE(RunQueue(dlg.m_pDBNet, true));
  EXPECT_EQ(Calc("SELECT COUNT(*) FROM ledge WHERE NBRANCH=" + branch)[0][0], "1");
  for (const char* t : {"ledge", "ledgec"})
    for (const auto& r : Calc(std::string("SELECT RES FROM ") + t + " WHERE NBRANCH=" + branch))
      EXPECT_NEAR(std::atof(r[0].c_str()), 0.25, 1e-6) << t;
}

// A name of 13 letters shown by two labels (letters 1..6 and 8..13) renamed to 15 letters: after the
// commit the labels show 1..6 and 8..15; a refused label write keeps every label as it was and says
// so. A new kind whose key is taken moves the row: the old row goes with the write.
TEST_F(DemoFinishTest, ARenamedNamesLabelsFollowAfterTheCommit) {
  const std::string graphics = File("graphics.mdb");
  Exec(graphics, "INSERT INTO scr (VIDOBJ, NUM, NAME, TYPE) VALUES (2, 99001, 'Ленина', 1)");
  Exec(graphics, "INSERT INTO scr (VIDOBJ, NUM, NAME, TYPE) VALUES (2, 99002, 'street', 1)");
  Exec(graphics, "INSERT INTO grafnam (VIDOBJ, NUMSCRIPT, NUM, NFIRST, NLAST) VALUES (2, 99001, 1, 1, 6)");
  Exec(graphics, "INSERT INTO grafnam (VIDOBJ, NUMSCRIPT, NUM, NFIRST, NLAST) VALUES (2, 99002, 1, 8, 13)");
  dlg.m_nTypInp = 4;
  dlg.m_nFormMode = 1;
  dlg.m_nLabels = 2;
  dlg.m_anLabelNum[0] = 99001;
  dlg.m_anLabelNum[1] = 99002;
  dlg.m_anLabelFirst[0] = 1;
  dlg.m_anLabelLast[0] = 6;
  dlg.m_anLabelFirst[1] = 8;
  dlg.m_anLabelLast[1] = 13;
  dlg.m_strNameOld = "Abcdef street";
  dlg.m_nNumTpNamOld = dlg.m_nNumTpNam = 1;
  dlg.m_strNumName = "1";
  Columns({{"NAME", "Qwerty boulevar"}});  // 15 letters
  ASSERT_EQ(FinishColumns("LISTNAME"), 1);
  auto labels = [&] { return Sql(graphics, "SELECT NFIRST, NLAST FROM grafnam WHERE NUMSCRIPT>=99001 ORDER BY NUMSCRIPT"); };
  EXPECT_EQ(labels()[1][1], "13");
  // The label write refused: nothing of it stays, the user is told, the ranges stay as shown.
  RefuseWrites(graphics, "grafnam", "UPDATE");
  EXPECT_FALSE(dlg.RunLabelSql());
  EXPECT_TRUE(m_boxes->Shown("Надписи"));
  m_boxes->Clear();
  AllowWrites(graphics, "grafnam");
  EXPECT_EQ(Sql(graphics, "SELECT NAME FROM scr WHERE VIDOBJ=2 AND NUM=99001")[0][0], "Ленина");
  EXPECT_EQ(dlg.m_anLabelLast[1], 13);
  // Finished again and committed.
  ASSERT_EQ(FinishColumns("LISTNAME"), 1);
  EXPECT_TRUE(dlg.RunLabelSql());
  const auto ranges = labels();
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0][0] + ".." + ranges[0][1], "1..6");
  EXPECT_EQ(ranges[1][0] + ".." + ranges[1][1], "8..15");
  EXPECT_EQ(Sql(graphics, "SELECT NAME FROM scr WHERE VIDOBJ=2 AND NUM=99001")[0][0], "Qwerty");
  EXPECT_EQ(Sql(graphics, "SELECT NAME FROM scr WHERE VIDOBJ=2 AND NUM=99002")[0][0], "boulevar");
  EXPECT_EQ(dlg.m_anLabelLast[1], 15);

  // The key move, on a copy of the names whose rows are keyed by kind and number.
  const std::string names = File("townnames.mdb");
  Exec(names, "DROP TABLE listname");
  Exec(names, "CREATE TABLE listname (NUMNAME INTEGER NOT NULL, TYPNAM SMALLINT NOT NULL, NAME VARCHAR(80), "
              "PRIMARY KEY (TYPNAM, NUMNAME))");
  Exec(names, "INSERT INTO listname VALUES (7, 1, 'Первая')");
  Exec(names, "INSERT INTO listname VALUES (7, 2, 'Вторая')");
  CInpPaspDlg n;
  n.m_pDBNet = GetCurDB(1);
  n.m_nTypInp = 4;
  n.m_nFormMode = 1;
  n.m_nNumTpNamOld = 1;
  n.m_strNumName = "7";
  n.m_nColCount = 1;
  n.m_asColName[0] = "TYPNAM";
  n.m_asColVal[0] = "2";
  ASSERT_EQ(n.SpecButFinField("LISTNAME", "TYPNAM", 0), 1);
  EXPECT_EQ(n.m_nFormMode, 3);
  EXPECT_EQ(S(n.GetKeyVal("LISTNAME", "NUMNAME")), "");
  ASSERT_EQ(n.m_finishSql.size(), 1u);
  auto count = [&] { return Sql(names, "SELECT COUNT(*) FROM listname WHERE TYPNAM=1 AND NUMNAME=7")[0][0]; };
  EXPECT_EQ(count(), "1");
  std::swap(dlg.m_finishSql, n.m_finishSql);
  EXPECT_TRUE(RunQueue(GetCurDB(1), false));
  EXPECT_EQ(count(), "1");
  EXPECT_TRUE(RunQueue(GetCurDB(1), true));
  EXPECT_EQ(count(), "0");
  n.FreeLists();
}

// The operations of a new boule follow the operation list of its goods type: CODORDOP 1, 2, 3 in the
// order the list is read, not their NUMOP; a goods type without a list inserts none.
TEST_F(DemoFinishTest, ABoulesOperationsAreNumberedInTheOrderOfTheirList) {
  const std::string net = File("network.mdb");
  Exec(net, "INSERT INTO ORDGOODS (CODTGO, CODTG) VALUES (43, 3)");
  Exec(net, "INSERT INTO ORDGOODS (CODTGO, CODTG) VALUES (44, 4)");
  // The demo's goods type 3 has the operations 5, 7 and 12.
  Key("ORDGOODS", {{"CODTGO", "43"}});
  ASSERT_TRUE(dlg.WrOrdBoule());
  EXPECT_EQ(Net("SELECT COUNT(*) FROM ORDBOULE WHERE CODTGO=43 AND CODORDBOULE=0")[0][0], "1");
  const auto ops = Net("SELECT CODORDOP, NUMOP, CODOP FROM ORDOP WHERE CODTGO=43 ORDER BY CODORDOP");
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0][0] + " " + ops[0][1] + " " + ops[0][2], "1 5 301");
  EXPECT_EQ(ops[1][0] + " " + ops[1][1] + " " + ops[1][2], "2 7 302");
  EXPECT_EQ(ops[2][0] + " " + ops[2][1] + " " + ops[2][2], "3 12 303");
  dlg.FreeLists();
  Key("ORDGOODS", {{"CODTGO", "44"}});
  ASSERT_TRUE(dlg.WrOrdBoule());
  EXPECT_EQ(Net("SELECT COUNT(*) FROM ORDOP WHERE CODTGO=44")[0][0], "0");
  // A goods code that is no number writes nothing.
  dlg.FreeLists();
  Key("ORDGOODS", {{"CODTGO", "43 OR 1=1"}});
  EXPECT_FALSE(dlg.WrOrdBoule());
  EXPECT_EQ(Net("SELECT COUNT(*) FROM ORDBOULE")[0][0], "4");
  // A boule of goods that have no row has no goods type to take operations from: refused.
  dlg.FreeLists();
  Key("ORDBOULE", {{"CODTGO", "45"}, {"CODORDBOULE", "1"}});
  EXPECT_FALSE(dlg.WrOrdOp());
  EXPECT_EQ(Net("SELECT COUNT(*) FROM ORDOP WHERE CODTGO=45")[0][0], "0");
}

// Through the finish button of the chamber's form (its level made one of algorithm 20): the new
// height reaches the node's connections with the form's write; a write the base refuses, and a
// cancelled form, leave the connections as they were.
TEST_F(DemoFinishTest, ANodesHeightReachesItsConnectionsOnlyWithTheWrite) {
  const auto chamber = Net("SELECT NUMNODE FROM node WHERE TYPENODE=3 ORDER BY NUMNODE");
  ASSERT_FALSE(chamber.empty());
  const std::string node = chamber[0][0], net = File("network.mdb");
  Exec(File("city.mdb"), "UPDATE formtit SET Numalg=20 WHERE CODPROGRAM=" + std::to_string(demo::kChamberForm) +
                             " AND NLEVEL=1 AND NSUBLEVEL=1");
  Exec(net, "DELETE FROM nodext WHERE NUMNODE=" + node);
  Exec(net, "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, GEODH) VALUES (" + node + ", 990001, 1, 7)");
  const std::string height = "SELECT GEODH FROM nodext WHERE NUMNODE=" + node;
  enum How { kRefused, kCancelled, kWritten };
  for (How how : {kRefused, kCancelled, kWritten}) {
    if (how == kRefused) RefuseWrites(net, "fixnode", "INSERT");
    CInpPaspDlg d;
    Bases(d);
    d.m_nCodProgram = demo::kChamberForm;
    d.m_sTabl = "node";
    d.m_asKeyField[0] = "NUMNODE";
    d.m_asKeyVal[0] = node.c_str();
    d.m_nKeys = 1;
    d.m_asKeyIn[0] = node.c_str();
    bool stayed = false;
    WhenShown(d, [&] {
      const EndOnFatalFailure guard(d);
      CWnd* edit = d.GetDlgItem(d.ColCtrlId(2));
      ASSERT_NE(edit, nullptr);
      edit->SetFocus();
      edit->SendMessage(EM_SETSEL, 0, -1);
      ulm::testing::TypeText(edit->m_hWnd, "111.5");
      if (how != kCancelled) Click(d.GetDlgItem(IDC_OR_FIN)->m_hWnd);
      stayed = StillOpen(d);
      if (stayed) Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(d), how == kWritten ? IDOK : IDCANCEL) << how;
    if (how == kRefused) EXPECT_TRUE(stayed);
    EXPECT_NEAR(std::atof(Net(height)[0][0].c_str()), how == kWritten ? 111.5 : 7, 1e-4) << how;
    if (how == kRefused) {
      AllowWrites(net, "fixnode");
      EXPECT_GE(m_boxes->Count(), 1u);
    }
    m_boxes->Clear();
    d.FreeLists();
  }
}

// A node's height emptied on its form leaves its connections without a height (Null, as the node
// itself), not at a height of 0; a height typed is taken as it is.
TEST_F(DemoFinishTest, ANodesEmptiedHeightLeavesItsConnectionsWithoutOne) {
  const std::string net = File("network.mdb");
  Exec(net, "DELETE FROM nodext WHERE NUMNODE=501");
  Exec(net, "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, GEODH) VALUES (501, 990001, 1, 7)");
  dlg.m_asKeyField[0] = "NUMNODE";
  dlg.m_asKeyVal[0] = "501";
  dlg.m_nKeys = 1;
  dlg.m_nTypInp = 1;
  dlg.m_nSystem = 1;
  dlg.m_nNumAlg2 = 20;
  for (const char* typed : {"", "12.25"}) {
    dlg.m_finishSql.clear();
    Columns({{"GEOHNODE", typed}}, {{"GEOHNODE", "7"}});
    ASSERT_EQ(FinishColumns("NODE"), 1) << typed;
    ASSERT_TRUE(RunQueue(dlg.m_pDBNet, true)) << typed;
    const auto height = Net("SELECT GEODH, CASE WHEN GEODH IS NULL THEN 1 ELSE 0 END FROM nodext WHERE NUMNODE=501");
    ASSERT_EQ(height.size(), 1u);
    EXPECT_EQ(height[0][1], *typed ? "0" : "1") << typed << ": " << height[0][0];
    if (*typed) EXPECT_NEAR(std::atof(height[0][0].c_str()), 12.25, 1e-6);
  }
}

// The finishing filter: a water site's resistance level keeps only the columns of its resistance
// form; a RES column on a base with a calculation graph is stored as entered; a channel of a type
// with fixed sizes stores them empty; a WPIPE number column is left out beside a list column.
TEST_F(DemoFinishTest, TheFinishingFilterKeepsTheColumnsOfTheChosenForms) {
  dlg.m_nTypInp = 2;
  dlg.m_nSystem = 2;
  dlg.m_nNumAlg = 3;
  dlg.m_nNFormGC = 3;
  Columns({{"NFORMGC", "3"}, {"LOCRES", "1"}, {"SOSTP", "2"}, {"DELEQ", "0.5"}, {"RES", "7"}, {"YDRES", "1"}});
  const int kept[] = {1, 1, 1, 1, 0, 0};
  for (int i = 0; i < dlg.m_nColCount; ++i)
    EXPECT_EQ(dlg.ButFinChannel("SITE", dlg.m_asColName[i], i), kept[i]) << S(dlg.m_asColName[i]);
  dlg.m_nNFormGC = 7;
  EXPECT_EQ(dlg.ButFinChannel("SITE", "RES", 4), 1);
  dlg.m_nVospra = 1;
  dlg.m_nSystem = 1;
  dlg.m_abColType[4] = 2;
  EXPECT_EQ(dlg.ButFinChannel("SITE", "RES", 4), 0);
  EXPECT_EQ(S(dlg.GetFieldVal("SITE", "RES")), "7");
  dlg.m_nNumAlg = 14;
  dlg.m_strLotok = "1";
  Columns({{"WIDTHC", "80"}});
  EXPECT_EQ(dlg.ButFinChannel("SITE", "WIDTHC", 0), 0);
  EXPECT_EQ(S(dlg.GetFieldVal("SITE", "WIDTHC")), "");
  dlg.m_nNumAlg = 1;
  dlg.m_nModeDefD = 1;
  Columns({{"WPIPE", "3"}, {"WPIPE", "3.5"}});
  dlg.m_abColType[1] = 5;
  EXPECT_EQ(dlg.ButFinChannel("SITE", "WPIPE", 0), 0);
  EXPECT_EQ(dlg.ButFinChannel("SITE", "WPIPE", 1), 1);
  EXPECT_EQ(dlg.m_anColUnit[1], 26);
}

// An order's write step: new order goods get their boule 0 with the operations of their goods type
// (a level of algorithm 8), a boule inserted anew under a form of algorithm 4 gets the operations;
// each once, with its own table, and nothing on another input type.
TEST_F(DemoFinishTest, AnOrdersWriteStepAddsItsBouleAndOperations) {
  const std::string net = File("network.mdb");
  Exec(net, "INSERT INTO ORDGOODS (CODTGO, CODTG) VALUES (43, 3)");
  auto ops = [&](const char* boule) {
    std::string out;
    for (auto& r : Net(std::string("SELECT CODORDOP, CODOP FROM ORDOP WHERE CODTGO=43 AND CODORDBOULE=") + boule +
                       " ORDER BY CODORDOP"))
      out += r[0] + ":" + r[1] + " ";
    return out;
  };
  dlg.m_nTypInp = 15;
  dlg.m_nLevels = 1;
  dlg.m_nLevel = 1;
  dlg.m_abLevel[0] = 1;
  dlg.m_abLevelAlg[0] = 8;
  dlg.m_nFormMode = 0;
  Key("ORDGOODS", {{"CODTGO", "43"}});
  EXPECT_TRUE(dlg.SpecAlgWrTabl("ORDBOULE"));
  EXPECT_EQ(ops("0"), "");
  EXPECT_TRUE(dlg.SpecAlgWrTabl("ORDGOODS"));
  EXPECT_EQ(ops("0"), "1:301 2:302 3:303 ");
  EXPECT_EQ(Net("SELECT COUNT(*) FROM ORDBOULE WHERE CODTGO=43")[0][0], "1");
  // A second boule inserted anew.
  dlg.FreeLists();
  dlg.m_nFormMode = 3;
  dlg.m_nNumAlg2 = 4;
  Key("ORDBOULE", {{"CODTGO", "43"}, {"CODORDBOULE", "1"}});
  EXPECT_TRUE(dlg.SpecAlgWrTabl("ORDGOODS"));
  EXPECT_EQ(ops("1"), "");
  EXPECT_TRUE(dlg.SpecAlgWrTabl("ORDBOULE"));
  EXPECT_EQ(ops("1"), "1:301 2:302 3:303 ");
  // The base refusing an operation fails the step (the form's write then rolls back).
  RefuseWrites(net, "ORDOP", "INSERT");
  dlg.FreeLists();
  Key("ORDBOULE", {{"CODTGO", "43"}, {"CODORDBOULE", "2"}});
  m_boxes->SetDefaultAnswer(IDOK);
  EXPECT_FALSE(dlg.SpecAlgWrTabl("ORDBOULE"));
  m_boxes->Clear();
  AllowWrites(net, "ORDOP");
  dlg.m_nTypInp = 2;
  EXPECT_TRUE(dlg.SpecAlgWrTabl("ORDBOULE"));
  EXPECT_EQ(ops("2"), "");
}

// A range of certificates from one prefix: written all together, each under the next CODORDCERT;
// a certificate the base refuses leaves none of the range written, with the write's message.
TEST_F(DemoFinishTest, ACertificateRangeIsWrittenWholeOrNotAtAll) {
  const std::string net = File("network.mdb");
  auto certs = [&] {
    std::string out;
    for (auto& r : Net("SELECT CODORDCERT, NumGood FROM ORDCERT WHERE CODTGO=41 ORDER BY CODORDCERT"))
      out += r[0] + ":" + r[1] + " ";
    return out;
  };
  auto prepare = [&] {
    dlg.FreeLists();
    dlg.m_nTablWrite = 0;
    dlg.m_nTypInp = 15;
    dlg.m_nFormMode = 3;
    dlg.m_sTabl = "ORDCERT";
    Columns({{"NUMGOOD", "К12"}, {"FIRST", "3"}, {"LAST", "5"}});
    auto* key = new CTableKey;
    key->m_sTabl = "ORDCERT";
    key->m_nKey = 2;
    key->m_asKeyField[0] = "CODORDCERT";
    key->m_asKeyVal[0] = "2";
    key->m_abKeyType[0] = 2;
    key->m_asKeyField[1] = "CODTGO";
    key->m_asKeyVal[1] = "41";
    key->m_abKeyType[1] = 2;
    dlg.m_listKey.AddTail(key);
  };
  // The fourth certificate refused: the third is not left written.
  RefuseWrites(net, "ORDCERT", "INSERT", "NEW.CODORDCERT = 3");
  prepare();
  EXPECT_FALSE(dlg.WrOrdCertRange(3, 5));
  EXPECT_GE(m_boxes->Count(), 1u);
  EXPECT_EQ(certs(), "1:К12-1 ");
  EXPECT_FALSE(dlg.m_pDBNet->IsInTransaction());
  m_boxes->Clear();
  AllowWrites(net, "ORDCERT");
  // Finished again on the same form, the range numbers from the key it started with.
  EXPECT_TRUE(dlg.WrOrdCertRange(3, 5));
  EXPECT_EQ(m_boxes->Count(), 0u) << Message();
  EXPECT_EQ(certs(), "1:К12-1 2:К12-3 3:К12-4 4:К12-5 ");
  EXPECT_EQ(S(dlg.GetKeyVal("OrdCert", "CODORDCERT")), "5");
  // A range of one.
  prepare();
  dlg.FindTablKey("ORDCERT")->m_asKeyVal[0] = "5";
  EXPECT_TRUE(dlg.WrOrdCertRange(7, 7));
  EXPECT_EQ(Net("SELECT NumGood FROM ORDCERT WHERE CODORDCERT=5")[0][0], "К12-7");
  // A commit the base refuses fails the range without an exception and leaves no transaction.
  const std::string before = certs();
  RefuseCommits(net, "ORDCERT");
  prepare();
  dlg.FindTablKey("ORDCERT")->m_asKeyVal[0] = "6";
  bool written = true;
  EXPECT_NO_THROW(written = dlg.WrOrdCertRange(8, 9));
  EXPECT_FALSE(written);
  EXPECT_FALSE(dlg.m_pDBNet->IsInTransaction());
  AllowCommits(net);
  EXPECT_EQ(certs(), before);
  m_boxes->Clear();
}

// A consumer code already in use, on a form opened to connect a new consumer at a node: the
// question; yes moves that consumer to the form's node under the node's next order number and ends
// the form, no ends it with nothing written. A code that is new goes on and is remembered; finishing
// again with it on an existing row looks at the base no more.
TEST_F(DemoFinishTest, AConsumerCodeInUseOffersToConnectThatConsumerHere) {
  const auto consumers = Net("SELECT CODCONS, NUMNODE FROM consumer WHERE NUMNODE IS NOT NULL ORDER BY CODCONS");
  ASSERT_GE(consumers.size(), 2u);
  const std::string code = consumers[0][0], from = consumers[0][1];
  std::string to;
  for (auto& c : consumers)
    if (c[1] != from) to = c[1];
  ASSERT_FALSE(to.empty());
  const std::string maxAt = Net("SELECT MAX(NUMORDER) FROM consumer WHERE NUMNODE=" + to)[0][0];
  const int next = std::atoi(maxAt.c_str()) + 1;
  auto where = [&] {
    auto r = Net("SELECT NUMNODE, NUMORDER FROM consumer WHERE CODCONS='" + code + "'");
    return r.empty() ? std::string() : r[0][0] + "/" + r[0][1];
  };
  const std::string before = where();
  auto prepare = [&] {
    dlg.FreeLists();
    dlg.m_nTablWrite = 0;
    dlg.m_nTypInp = 5;
    dlg.m_nSystem = 1;
    dlg.m_nNumAlg = 1;
    dlg.m_nInpNumAlg = 1;
    dlg.m_nFormMode = 0;
    dlg.m_bNodeCall = 1;
    dlg.m_nNodeEnd = 1;
    dlg.m_asKeyValText[0] = to.c_str();
    dlg.m_sTabl = "CONSUMER";
    Columns({{"CODCONS", code.c_str()}});
    dlg.SetFieldVal("CONSUMER", "CODCONS", code.c_str(), 1);
    auto* key = new CTableKey;
    key->m_sTabl = "CONSUMER";
    key->m_nKey = 1;
    key->m_asKeyField[0] = "CODCONS";
    key->m_abKeyType[0] = 1;
    dlg.m_listKey.AddTail(key);
  };
  for (int answer : {IDNO, IDYES}) {
    prepare();
    ulm::testing::MessageBoxAnswerer answers;
    answers.Answer(code, answer);
    EXPECT_EQ(dlg.SpecButFinForm("CONSUMER"), 0);
    ASSERT_GE(answers.Count(), 1u);
    EXPECT_NE(answers.Boxes()[0].text.find(code), std::string::npos) << answers.Boxes()[0].text;
    if (answer == IDYES) break;
    EXPECT_EQ(answers.Count(), 1u);
    EXPECT_EQ(dlg.m_bConnExisting, 0);
    EXPECT_EQ(where(), before);
  }
  EXPECT_EQ(dlg.m_bConnExisting, 1);
  EXPECT_EQ(dlg.m_bConnWritten, 1);
  EXPECT_EQ(dlg.m_nFormMode, 0);
  EXPECT_EQ(where(), to + "/" + std::to_string(next));
  m_boxes->Clear();

  // A new code goes on; the same code again on the existing row is not looked up.
  prepare();
  dlg.m_asColVal[0] = "НОВЫЙ-1";
  EXPECT_EQ(dlg.SpecButFinForm("CONSUMER"), 1);
  EXPECT_EQ(m_boxes->Count(), 0u) << Message();
  EXPECT_EQ(S(dlg.m_strCodConsOld), "НОВЫЙ-1");
  dlg.m_nFormMode = 1;
  dlg.m_asColVal[0] = code.c_str();
  dlg.m_strCodConsOld = code.c_str();
  EXPECT_EQ(dlg.SpecButFinForm("CONSUMER"), 1);
  EXPECT_EQ(m_boxes->Count(), 0u) << Message();
}

// The hot-water load corrected by the hourly unevenness of the inhabitants (the town's Corinhab)
// and by the hot-water system and scheme.
TEST_F(DemoFinishTest, TheHotWaterLoadIsCorrectedByItsUnevenness) {
  struct Case {
    const char* sysTh;
    BYTE schHw;
    int inhabitants;
    const char* load;
  };
  // 100 inhabitants: factor 4.1; system 2 divides by it, system 1 with scheme 2 takes 0.99 first.
  for (const Case& c : std::vector<Case>{{"2", 0, 100, "10.000000"}, {"1", 2, 100, "9.900000"}}) {
    dlg.FreeLists();
    dlg.m_nTypInp = 5;
    dlg.m_nSystem = 1;
    dlg.m_nNumAlg = 12;
    dlg.m_nModeHw = 3;
    dlg.m_nCodSchHw = c.schHw;
    dlg.m_nNumInhab = c.inhabitants;
    Columns({{"CODSYSTH", c.sysTh}, {"LOADHW", "41"}});
    for (int i = 0; i < dlg.m_nColCount; ++i) dlg.SetFieldVal("CONSUMER", dlg.m_asColName[i], dlg.m_asColVal[i], 0);
    EXPECT_EQ(dlg.SpecButFinForm("CONSUMER"), 1) << c.sysTh << ": " << Message();
    EXPECT_NEAR(std::atof(dlg.GetFieldVal("CONSUMER", "LOADHW")), std::atof(c.load), 1e-5) << c.sysTh;
    EXPECT_EQ(S(dlg.GetFieldVal("CONSUMER", "CLOADLIN")), "1") << c.sysTh;
  }
}

// The consumer code left at a consumer's old node: another consumer's there, else the last row's;
// a node without consumers has none.
TEST_F(DemoFinishTest, TheConsumerCodeLeftAtTheOldNodeIsRead) {
  const auto consumers = Net("SELECT CODCONS, NUMNODE FROM consumer WHERE NUMNODE IS NOT NULL ORDER BY CODCONS");
  ASSERT_FALSE(consumers.empty());
  const std::string code = consumers[0][0], node = consumers[0][1];
  dlg.SetFieldVal("consumer", "CODCONS", code.c_str(), 1);
  EXPECT_TRUE(dlg.ReadConsCode("consumer", ("NUMNODE=" + node).c_str()));
  Exec(File("network.mdb"), "INSERT INTO consumer (CODCONS, NUMNODE, NUMORDER) VALUES ('ВТОРОЙ', " + node + ", 99)");
  EXPECT_TRUE(dlg.ReadConsCode("consumer", ("NUMNODE=" + node).c_str()));
  EXPECT_EQ(S(dlg.m_strNodeCodCons), "ВТОРОЙ");
  EXPECT_FALSE(dlg.ReadConsCode("consumer", "NUMNODE=-77"));
  // Through the node column of a consumer's connection form, the node changed.
  dlg.FreeLists();
  dlg.m_strNodeCodCons.Empty();
  dlg.m_nTypInp = 5;
  dlg.m_nSystem = 1;
  dlg.m_nNumAlg = 23;
  dlg.m_nVospra = 1;
  dlg.m_nNodeEnd = 2;
  dlg.m_nFormMode = 1;
  Columns({{"NUMNODE", "-77"}}, {{"NUMNODE", node.c_str()}});
  dlg.SetFieldVal("consumer", "CODCONS", code.c_str(), 1);
  EXPECT_EQ(dlg.SpecButFinField("consumer", "NUMNODE", 0), 1) << Message();
  EXPECT_EQ(dlg.m_bConsNodeChanged, 1);
  EXPECT_EQ(S(dlg.m_strConsNodeOld), node);
  EXPECT_EQ(S(dlg.m_strNodeCodCons), "ВТОРОЙ");
}
