// The first values of site and consumer forms and a consumer's loads from the load library over
// the demo town, on both engines: the neighbours' diameters and the drawn length handed in, the
// resistance and calculation-form defaults, the node choice's search squares, the loads behind a
// heat post, and the loads written by their modes in one transaction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DemoBasesTest.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Recordsets.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

class DemoFirstValues : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    // The town's map scale: half a metre a drawn unit.
    const std::string plsize = town + "/city3/plsize.ini";
    std::ifstream in(plsize);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string s = text.str();
    const auto at = s.find("MASH=1.0");
    ASSERT_NE(at, std::string::npos);
    s.replace(at, 8, "MASH=0.5");
    std::ofstream(plsize) << s;
    Open();
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_pDBCity = GetCurDB(CBS_CITY);
    dlg.m_pDBMeta = GetCurDB(CBS_META);
  }
  void TearDown() override {
    dlg.FreeLists();
    DemoBasesTest::TearDown();
  }
  void Exec(const CString& sql) { ASSERT_EQ(dlg.m_pDBNet->ExecuteSQLNet(sql), 1) << sql.str(); }
  std::vector<std::vector<std::string>> Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  void Col(int k, const char* field, BYTE ctrl, const char* value, int tablId = 1) {
    dlg.m_asColName[k] = field;
    dlg.m_abColCtrl[k] = ctrl;
    dlg.m_abColType[k] = 2;
    dlg.m_asColVal[k] = value;
    dlg.m_anColTablId[k] = tablId;
    if (dlg.m_nColCount <= k) dlg.m_nColCount = k + 1;
  }
  CString First(int col, const char* table, const char* field) {
    CString value = "untouched";
    EXPECT_EQ(dlg.ChngCoord(col, table, field, &value), 1) << field;
    return value.Trim();
  }
  CInpPaspDlg dlg;
};

}  // namespace

// A new site's diameter from its neighbours (ModeInDiam 3 only): equal ones silently, different
// ones the first with a warning naming both, a single one alone; its length the drawn one scaled.
TEST_F(DemoFirstValues, ASitesDiameterAndLengthComeFromWhatTheEntryHandedIn) {
  dlg.m_nTypInp = 2;
  dlg.m_nNumAlg = 1;
  Col(0, "DIAM", 18, "");
  Col(1, "LENGTH", 18, "");
  Col(2, "LENSITE", 18, "");
  struct Case {
    const char* mode;
    const char* diam1;
    const char* diam2;
    const char* want;
    bool warned;
  };
  const Case cases[] = {
      {"3", "100", "100", "100.0", false}, {"3", "100", "150", "100.0", true},
      {"3", "", "150", "150.0", false},    {"3", "0.0", " 0.0", "", false},
      {"0", "100", "150", "", false},
  };
  for (const Case& c : cases) {
    WritePrivateProfileString("SETUP", "ModeInDiam", c.mode, "./rizire.ini");
    dlg.m_asInField.RemoveAll();
    dlg.m_asInValue.RemoveAll();
    for (const char* f : {"Diam1", "DIAM2", "LENSITE", "OTHER"}) dlg.m_asInField.Add(f);
    for (const char* v : {c.diam1, c.diam2, " 120", "5"}) dlg.m_asInValue.Add(v);
    dlg.m_nFormMode = 0;
    dlg.m_strDiam.Empty();
    m_boxes->Clear();
    EXPECT_EQ(First(0, "SITE", "DIAM"), c.want) << c.diam1 << "/" << c.diam2;
    EXPECT_EQ(m_boxes->Shown("100.0 и 150.0"), c.warned) << c.diam1 << "/" << c.diam2;
    if (std::string(c.mode) != "3") EXPECT_EQ(dlg.m_fDiam1 + dlg.m_fDiam2, 0.0f);
    if (std::string(c.diam1).empty()) EXPECT_EQ(dlg.m_strDiam, "150.0");
    // 120 drawn units at half a metre: a new site's LENGTH, an existing one's LENSITE.
    EXPECT_EQ(First(1, "SITE", "LENGTH"), "60.00");
    EXPECT_FLOAT_EQ(dlg.m_fLength, 60.0f);
    EXPECT_EQ(First(2, "SITE", "LENSITE"), "");
    dlg.m_nFormMode = 1;
    EXPECT_EQ(First(2, "SITE", "LENSITE"), "60.00");
  }
  m_boxes->Clear();
  // A drawn length of "0.0" is no length.
  dlg.m_asInValue[2] = "0.0";
  dlg.m_nFormMode = 0;
  First(0, "SITE", "DIAM");
  EXPECT_EQ(First(1, "SITE", "LENGTH"), "0.00");
}


// A new site's first diameter and length reach a person who sees diameters in inches and lengths
// in kilometres in those units, once: the form shows a first value in the person's unit itself.
TEST_F(DemoFirstValues, ASitesFirstDiameterAndLengthAreShownOnceInThePersonsUnits) {
  WritePrivateProfileString("SETUP", "ModeInDiam", "3", "./rizire.ini");
  dlg.m_nTypInp = 2;
  dlg.m_nNumAlg = 1;
  dlg.m_nFormMode = 0;
  for (const auto& [field, format] : {std::pair<const char*, const char*>{"DIAM", "%.1f"}, {"LENGTH", "%.3f"}}) {
    COLDESCR c;
    c.TypeCol = 2;
    dlg.m_aColLevel.Add(c);
    const int k = dlg.m_aColLevel.GetSize() - 1;
    Col(k, field, 18, "", 0);
    dlg.m_asColFormat[k] = format;
  }
  dlg.m_anColUnit[0] = 26;
  dlg.m_anColUnit[1] = 4;
  dlg.m_afMeasCoef[26] = 25.4f;
  dlg.m_afMeasCoef[4] = 1000.0f;
  for (const char* f : {"DIAM1", "DIAM2", "LENSITE"}) dlg.m_asInField.Add(f);
  for (const char* v : {"100", "100", "120"}) dlg.m_asInValue.Add(v);
  ASSERT_TRUE(dlg.InitColVals());
  EXPECT_EQ(dlg.m_asColVal[0], "3.9");    // 100 mm
  EXPECT_EQ(dlg.m_asColVal[1], "0.060");  // 120 drawn units at half a metre
  m_boxes->Clear();
}
// Resistance, local loss, calculation forms, laying and the wall-thickness mode; the choice
// filters of the insulation mark and the sub-feeder, quoted when the value is no number.
TEST_F(DemoFirstValues, ASitesDefaultsAndChoiceFilters) {
  dlg.m_nTypInp = 2;
  dlg.m_nNumAlg = 3;
  dlg.m_sTablLevel = "SITE";
  Col(0, "RES", 18, "");
  dlg.m_nFormMode = 0;
  EXPECT_EQ(First(0, "SITE", "RES"), "1e-08");
  EXPECT_EQ(First(0, "SITE", "NFORM"), "2");
  EXPECT_EQ(First(0, "SITE", "NFORMGC"), "1");
  EXPECT_EQ(First(0, "SITE", "CODHLAY"), "1");
  dlg.m_nCodHLay = 2;
  EXPECT_EQ(First(0, "SITE", "CODHLAY"), "");
  // The table's own section of the settings gives the next defaults.
  WritePrivateProfileString("SITE", "NFORM", "3", "./rizire.ini");
  WritePrivateProfileString("SITE", "ROUGHS", "0.5", "./rizire.ini");
  dlg.m_fRoughS = 0;
  dlg.m_fLocRes = 0.7f;
  EXPECT_EQ(First(0, "SITE", "NFORM"), "3");
  EXPECT_FLOAT_EQ(dlg.m_fRoughS, 0.5f);
  EXPECT_FLOAT_EQ(dlg.m_fLocRes, 0.7f);
  dlg.m_bYesDefault = 0;
  dlg.m_nNForm = 1;
  dlg.m_nNFormGC = 4;
  EXPECT_EQ(First(0, "SITE", "NFORM"), "1");
  EXPECT_EQ(First(0, "SITE", "NFORMGC"), "4");
  // An existing site: its own resistance; without an assortment pipe the thickness is entered.
  dlg.m_nFormMode = 1;
  dlg.SetFieldVal("SITE", "RES", "0.25", 0);
  EXPECT_EQ(First(0, "SITE", "RES"), "0.25");
  EXPECT_EQ(dlg.m_bResToSite, 0);
  dlg.m_nVospra = 1;
  First(0, "LEDGE", "RES");
  EXPECT_EQ(dlg.m_bResToSite, 1);
  dlg.m_nNumAlg = 1;
  dlg.m_nIdPipe = 0;
  EXPECT_EQ(First(1, "SITE", "MODEDEFD"), "2");
  EXPECT_EQ(dlg.m_nModeDefD, 2);

  dlg.m_nNumAlg = 17;
  Col(0, "CODISOL", 4, "3");
  Col(1, "MARKISOL", 4, "");
  First(1, "SITE", "MARKISOL");
  EXPECT_EQ(dlg.m_strColFilter, "CODMAT=3");
  dlg.m_asColVal[0] = "3 OR 1=1";
  First(1, "SITE", "MARKISOL");
  EXPECT_EQ(dlg.m_strColFilter, "CODMAT='3 OR 1=1'");

  // A sub-feeder's feeder read back, and the sub-feeder choice of the feeder chosen: the town's
  // subfeeder 21 belongs to feeder 2.
  dlg.m_nNumAlg = 51;
  dlg.m_strNumSf = "21";
  Col(0, "NUMF", 4, "2");
  Col(1, "NUMSF", 4, "");
  EXPECT_EQ(First(0, "SITE", "NUMF"), "2");
  EXPECT_EQ(First(1, "SITE", "NUMSF"), "21");
  EXPECT_EQ(dlg.m_strColFilter, "NUMF=2");
}

// A consumer's first values: the node choice limited to the region's search squares (none without
// them, where the filter was invalid SQL), the load state, the heat system, the circulation load
// and the loads of the consumers behind a heat post.
TEST_F(DemoFirstValues, AConsumersFirstValues) {
  dlg.m_nTypInp = 5;
  dlg.m_nSystem = 1;
  dlg.m_nNumAlg = 23;
  dlg.m_bSqSearch = 1;
  dlg.m_nNumReg = 7;
  Col(0, "NUMNODE", 4, "", 0);
  dlg.m_nFormMode = 0;
  dlg.m_strColFilter = "kept";
  First(0, "CONSUMER", "NUMNODE");
  EXPECT_EQ(dlg.m_strNodeColFilter, "");
  EXPECT_EQ(dlg.m_strColFilter, "");
  WritePrivateProfileString("NREG_7", "SQXBSEARCH", "1", "./Fasq.ini");
  WritePrivateProfileString("NREG_7", "SQXESEARCH", "5", "./Fasq.ini");
  WritePrivateProfileString("NREG_7", "SQYBSEARCH", "2", "./Fasq.ini");
  WritePrivateProfileString("NREG_7", "SQYESEARCH", "6", "./Fasq.ini");
  First(0, "CONSUMER", "NUMNODE");
  EXPECT_EQ(dlg.m_strColFilter, "SQX Between 1 And 5 AND SQY Between 2 And 6");
  // The filter selects nodes on the base.
  EXPECT_GE(dlg.GetSqlValue(dlg.m_pDBNet, "SELECT COUNT(*) AS [VALUE] FROM node WHERE " + dlg.m_strColFilter),
            0);

  dlg.m_nNumAlg = 1;
  dlg.m_nCodSysTh = 2;
  EXPECT_EQ(First(0, "CONSUMER", "CODSYSTH"), "2");
  dlg.m_nFormMode = 1;
  dlg.m_sTablLevel = "CONSUMER";
  dlg.SetFieldVal("CONSUMER", "LSTATE", "2", 0);
  First(0, "CONSUMER", "LOADMAX");
  EXPECT_EQ(dlg.m_nLState, 2);
  EXPECT_EQ(dlg.m_nLStateOrig, 2);
  dlg.m_sTablLevel = "NODE";
  First(0, "CONSUMER", "LOADMAX");
  EXPECT_EQ(dlg.m_nLState, 1);

  // Circulation: the hot-water load times the factor, a fifth of it without one.
  dlg.m_nFormMode = 0;
  dlg.m_nNumAlg = 12;
  dlg.m_nCodSchHwOp = 2;
  dlg.m_bHasCLoadCirc = 1;
  dlg.m_fLoadHw = 10;
  Col(0, "LOADHW", 18, "");
  Col(1, "LOADCIRC", 18, "");
  dlg.m_fCLoadCirc = 0.3f;
  EXPECT_EQ(First(1, "CONSUMER", "LOADCIRC"), "3.000000");
  dlg.m_fCLoadCirc = 0;
  EXPECT_EQ(First(1, "CONSUMER", "LOADCIRC"), "2.000000");

  // A heat post summing the consumers it feeds (their CODHPOST 4 or 5).
  Exec(
      "INSERT INTO consumer (CODCONS, CODHIGH, CODHPOST, QHMAX, QHWMAX) VALUES ('ЦТП1-1', 'ЦТП''1', 4, 10, "
      "1)");
  Exec(
      "INSERT INTO consumer (CODCONS, CODHIGH, CODHPOST, QHMAX, QHWMAX) VALUES ('ЦТП1-2', 'ЦТП''1', 5, 20, "
      "2)");
  Exec(
      "INSERT INTO consumer (CODCONS, CODHIGH, CODHPOST, QHMAX, QHWMAX) VALUES ('ЦТП1-3', 'ЦТП''1', 3, 40, "
      "4)");
  dlg.m_strCodConsOld = "ЦТП'1";
  dlg.m_nCodHPost = 1;
  dlg.m_nCodGivLoad = 2;
  dlg.m_nNumAlg = 11;
  EXPECT_EQ(First(1, "CONSUMER", "QHMAX"), "30.000000");
  EXPECT_FLOAT_EQ(dlg.m_fQhMax, 30.0f);
  dlg.m_nNumAlg = 12;
  dlg.m_nVospra = 0;
  EXPECT_EQ(First(1, "CONSUMER", "QHWMAX"), "3.000000");
  dlg.m_nCodGivLoad = 1;
  EXPECT_EQ(First(1, "CONSUMER", "QHWMAX"), "");
  dlg.m_nCodGivLoad = 2;
  dlg.m_strCodConsOld = "nobody";
  EXPECT_EQ(First(1, "CONSUMER", "QHWMAX"), "0.000000");
}

namespace {

class DemoConsLoadsWrite : public DemoFirstValues {
 protected:
  // A demo consumer with loads, keyed by its code.
  std::string Consumer() {
    const auto rows = Net("SELECT CODCONS FROM consumer WHERE LOADH > 0 AND LOADHW > 0 ORDER BY CODCONS");
    if (rows.empty()) return std::string();
    auto* key = new CTableKey;
    key->m_sTabl = "CONSUMER";
    key->m_nKey = 1;
    key->m_asKeyField[0] = "CODCONS";
    key->m_asKeyVal[0] = rows[0][0].c_str();
    dlg.m_listKey.AddTail(key);
    return rows[0][0];
  }
  std::vector<std::string> Loads(const std::string& code) {
    const auto rows =
        Net("SELECT LOADCIRC, LOADH, QHMAX, LOADHW, QHWMAX, LOADV, QHVMAX FROM consumer WHERE CODCONS = '" +
            code + "'");
    return rows.empty() ? std::vector<std::string>() : rows[0];
  }
  static double N(const std::string& s) { return std::atof(s.c_str()); }
};

}  // namespace

// Mode 4 writes a load with its greatest (the hot-water mode the circulation load too), heating
// mode 6 LOADH alone; other modes and a form without the mode column leave the loads.
TEST_F(DemoConsLoadsWrite, TheLoadsAreWrittenByTheirModes) {
  const std::string code = Consumer();
  ASSERT_FALSE(code.empty());
  const auto before = Loads(code);
  dlg.m_nFormMode = 0;
  dlg.m_nModeHeat = 4;
  dlg.m_nModeHw = 4;
  dlg.m_nModeV = 1;
  dlg.m_fGivenH = 5;
  ASSERT_TRUE(dlg.WrConsLoads());
  ASSERT_GE(dlg.m_arLoadCalc.GetSize(), 3);
  EXPECT_EQ(dlg.m_fGivenH, 0.0f);
  auto after = Loads(code);
  EXPECT_NEAR(N(after[0]), dlg.m_arLoadCalc[0], 1e-3);
  EXPECT_NEAR(N(after[1]), dlg.m_arLoadCalc[1], 1e-3);
  EXPECT_NEAR(N(after[2]), dlg.m_arLoadCalc[1], 1e-3);
  EXPECT_NEAR(N(after[3]), dlg.m_arLoadCalc[2], 1e-3);
  EXPECT_NEAR(N(after[4]), dlg.m_arLoadCalc[2], 1e-3);
  EXPECT_EQ(after[5], before[5]);
  EXPECT_EQ(after[6], before[6]);

  // Heating mode 6: LOADH alone.
  Exec(CString("UPDATE consumer SET LOADH = 1, QHMAX = 2, LOADHW = 3 WHERE CODCONS = '") + code.c_str() +
       "'");
  dlg.m_nModeHeat = 6;
  dlg.m_nModeHw = 1;
  ASSERT_TRUE(dlg.WrConsLoads());
  after = Loads(code);
  EXPECT_NEAR(N(after[1]), dlg.m_arLoadCalc[1], 1e-3);
  EXPECT_EQ(N(after[2]), 2.0);
  EXPECT_EQ(N(after[3]), 3.0);

  // An existing consumer whose form shows no mode column keeps every load.
  Exec(CString("UPDATE consumer SET LOADH = 1 WHERE CODCONS = '") + code.c_str() + "'");
  dlg.m_nFormMode = 1;
  dlg.m_nModeHeat = 4;
  ASSERT_TRUE(dlg.WrConsLoads());
  EXPECT_EQ(N(Loads(code)[1]), 1.0);
}

// The heating statement and the combined one are one write: a refused second statement leaves
// LOADH as it was; a node-and-order key that is no number writes nothing.
TEST_F(DemoConsLoadsWrite, ARefusedStatementLeavesEveryLoadAsItWas) {
  const std::string code = Consumer();
  ASSERT_FALSE(code.empty());
  Exec(CString("UPDATE consumer SET LOADH = 1, QHWMAX = 2 WHERE CODCONS = '") + code.c_str() + "'");
  Close();
  RefuseWrites(File("network.mdb"), "consumer", "UPDATE", "NEW.QHWMAX <> OLD.QHWMAX", "loads refused");
  Open();
  dlg.m_pDBNet = GetCurDB(CBS_NET);
  dlg.m_pDBCity = GetCurDB(CBS_CITY);
  dlg.m_pDBNet->m_blok.m_bQuiet = 1;
  dlg.m_nFormMode = 0;
  dlg.m_nModeHeat = 6;
  dlg.m_nModeHw = 4;
  dlg.m_fGivenHw = 7;
  EXPECT_FALSE(dlg.WrConsLoads());
  EXPECT_EQ(dlg.m_fGivenHw, 7.0f);
  const auto after = Loads(code);
  EXPECT_EQ(N(after[1]), 1.0);
  EXPECT_EQ(N(after[4]), 2.0);
  m_boxes->Clear();

  dlg.FreeLists();
  auto* key = new CTableKey;
  key->m_sTabl = "CONSUMER";
  key->m_nKey = 2;
  key->m_asKeyField[0] = "NUMNODE";
  key->m_asKeyVal[0] = "1 OR 1=1";
  key->m_asKeyField[1] = "NUMORDER";
  key->m_asKeyVal[1] = "1";
  dlg.m_listKey.AddTail(key);
  dlg.m_nModeHw = 1;
  EXPECT_FALSE(dlg.WrConsLoads());
  EXPECT_EQ(N(Loads(code)[1]), 1.0);
  m_boxes->Clear();
}

// The node connections of a branch (heights) and of a node (every branch, more than twenty too),
// and the object's row by one key: a text quoted, a number checked.
TEST_F(DemoFirstValues, NodeConnectionsAndTheObjectsRowAreRead) {
  dlg.m_nSystem = 4;
  for (int b = 1; b <= 25; ++b) {
    CString sql;
    sql.Format("INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, GEODH) VALUES (999001, %d, %d, 0)", 990000 + b,
               b);
    Exec(sql);
  }
  dlg.m_nObjNum = 999001;
  int count = 0;
  CArray<long, long> branches;
  ASSERT_EQ(dlg.ReadNodExtNode(&count, &branches), 1);
  EXPECT_EQ(count, 25);
  EXPECT_EQ(branches.GetSize(), 25);
  dlg.m_nObjNum = 999009;
  EXPECT_EQ(dlg.ReadNodExtNode(&count, &branches), 0);
  EXPECT_EQ(count, 0);

  Exec("INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, GEODH) VALUES (999011, 999002, 1, 12.5)");
  float h1 = -1, h2 = -1;
  ASSERT_EQ(dlg.ReadNodExtBranch(999002, &h1, &h2), 1);
  EXPECT_FLOAT_EQ(h1, 12.5f);
  EXPECT_FLOAT_EQ(h2, 0.0f);
  Exec("INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, GEODH) VALUES (999012, 999003, 1, 0)");
  Exec("INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, GEODH) VALUES (999013, 999003, 2, 7)");
  ASSERT_EQ(dlg.ReadNodExtBranch(999003, &h1, &h2), 1);
  EXPECT_FLOAT_EQ(h1, 7.0f);
  EXPECT_EQ(dlg.ReadNodExtBranch(999004, &h1, &h2), 0);

  const auto node = Net("SELECT NUMNODE, NAMENODE FROM node WHERE NAMENODE IS NOT NULL ORDER BY NUMNODE");
  ASSERT_FALSE(node.empty());
  ASSERT_EQ(dlg.OpenObjQuery("node", "NUMNODE", 0, node[0][0].c_str()), 1);
  CString name;
  ASSERT_FALSE(dlg.m_pRecObj->IsEOF());
  ASSERT_TRUE(dlg.m_pRecObj->FindValue("[NAMENODE]", &name));
  EXPECT_EQ(name.TrimRight(), node[0][1].c_str());
  EXPECT_EQ(dlg.OpenObjQuery("node", "NUMNODE", 0, "1 OR 1=1"), 0);
  EXPECT_EQ(dlg.m_pRecObj, nullptr);
  ASSERT_EQ(dlg.OpenObjQuery("consumer", "CODCONS", 1, "O'Neil'; DELETE FROM consumer"), 1);
  EXPECT_TRUE(dlg.m_pRecObj->IsEOF());
  EXPECT_FALSE(Net("SELECT COUNT(*) FROM consumer").empty());
  EXPECT_NE(Net("SELECT COUNT(*) FROM consumer")[0][0], "0");
}

// The roughness parameters of COMPAR: a missing one is refused with a message (it would take the
// number read before it); all six read; a heat site's resistance is recomputed from its row, a
// sewer site's needs the AmaxQ group.
TEST_F(DemoFirstValues, ComparRoughnessAndTheSitesResistanceAfterWriting) {
  EXPECT_FALSE(dlg.ReadComparRo());
  EXPECT_EQ(m_boxes->Count(), 1u);
  m_boxes->Clear();
  for (const char* f : {"ROl", "ROm", "ROh", "Nl", "Nm"})
    Exec(CString("ALTER TABLE compar ADD COLUMN ") + f + " REAL");
  Exec("UPDATE compar SET ROl=1.5, ROm=2.5, ROh=3.5, Nl=1.75, Nm=1.85");
  EXPECT_FALSE(dlg.ReadComparRo());
  EXPECT_TRUE(m_boxes->Shown("compar.NH"));
  m_boxes->Clear();
  Exec("ALTER TABLE compar ADD COLUMN Nh REAL");
  Exec("UPDATE compar SET Nh=1.95");
  ASSERT_TRUE(dlg.ReadComparRo());
  EXPECT_FLOAT_EQ(dlg.m_fRo[2], 3.5f);
  EXPECT_FLOAT_EQ(dlg.m_fN[0], 1.75f);
  EXPECT_FLOAT_EQ(dlg.m_fN[2], 1.95f);

  const auto site = Net("SELECT NBRANCH, TFB FROM site ORDER BY NBRANCH, TFB");
  ASSERT_FALSE(site.empty());
  auto* key = new CTableKey;
  key->m_sTabl = "SITE";
  key->m_nKey = 2;
  key->m_asKeyField[0] = "NBRANCH";
  key->m_asKeyVal[0] = site[0][0].c_str();
  key->m_asKeyField[1] = "TFB";
  key->m_asKeyVal[1] = site[0][1].c_str();
  dlg.m_listKey.AddTail(key);
  dlg.m_nObjNum = std::atoi(site[0][0].c_str());
  dlg.m_nSystem = 1;
  EXPECT_TRUE(dlg.CalcSiteRes());
  dlg.m_nSystem = 4;
  EXPECT_FALSE(dlg.CalcSiteRes());
  EXPECT_TRUE(m_boxes->Shown(" Compar - ComparAmaxQ"));
  m_boxes->Clear();
  dlg.m_nSystem = 6;
  EXPECT_TRUE(dlg.CalcSiteRes());
}
