// Columns enabled, cleared and refilled by the choice of another column, on real controls of a
// window offscreen over the demo town's bases (both engines): each choice goes through the form's
// change dispatch as a selection change of its combo.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FormColumnsTest.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

class DemoChoiceRules : public FormColumnsTest {
 protected:
  void SetUp() override {
    FormColumnsTest::SetUp();
    if (HasFatalFailure()) return;
    Exec("CREATE TABLE rulechoice (NAME VARCHAR(20), CODE INTEGER)");
    for (const char* row :
         {"('Один', 1)", "('Два', 2)", "('Три', 3)", "('Четыре', 4)", "('Пять', 5)", "('Шесть', 6)",
          "('Семь', 7)", "('Тринадцать', 13)", "('Восемь', 8)", "('Семнадцать', 17)"})
      Exec(CString("INSERT INTO rulechoice VALUES ") + row);
  }
  // The columns: a combo (4) filled from its query, a text edit (1) or a check box (2).
  void Columns(std::vector<std::pair<const char*, BYTE>> cols, const char* query = "rulechoice") {
    MakeColumns(cols, query);
  }
  // Chooses the entry of the code (by its text) and hands the change to the form's dispatch.
  void Choose(const char* field, int code) {
    static const std::map<int, const char*> names = {
        {1, "Один"},  {2, "Два"},  {3, "Три"},    {4, "Четыре"},      {5, "Пять"},
        {6, "Шесть"}, {7, "Семь"}, {8, "Восемь"}, {13, "Тринадцать"}, {17, "Семнадцать"}};
    const int k = dlg.FindCol(field);
    ASSERT_GE(k, 0) << field;
    ASSERT_GE(dlg.m_aCombo[k].SelectString(-1, names.at(code)), 0) << field << " " << code;
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(k), CBN_SELCHANGE), 0);
  }
  // Each column's state: "on"/"off", and for a combo whether a choice stands ("on*").
  std::string State(const char* field) {
    const int k = dlg.FindCol(field);
    const BYTE ctrl = dlg.m_abColCtrl[k];
    CWnd& w = ctrl == 4    ? static_cast<CWnd&>(dlg.m_aCombo[k])
              : ctrl == 2  ? static_cast<CWnd&>(dlg.m_aCheck[k])
              : ctrl == 9  ? static_cast<CWnd&>(dlg.m_aBrowse[k])
              : ctrl == 19 ? static_cast<CWnd&>(dlg.m_aDateTime[k])
              : ctrl == 18 ? static_cast<CWnd&>(dlg.ColEdit(k))
                           : static_cast<CWnd&>(dlg.m_aEdit[k]);
    std::string s = w.IsWindowEnabled() ? "on" : "off";
    if (dlg.m_abColCtrl[k] == 4 && dlg.m_aCombo[k].GetCurSel() >= 0) s += "*";
    if (ctrl == 1) {
      CString text;
      dlg.m_aEdit[k].GetWindowText(text);
      if (!text.IsEmpty()) s += "*";
    }
    if (ctrl == 19 && dlg.GetColDate(k).Left(4) != "1800") s += "*";
    if (ctrl == 18) {
      const CString text = dlg.GetColNumber(k);
      if (!text.IsEmpty()) s += "=" + text.str();
    }
    return s;
  }
  std::string States(std::vector<const char*> fields) {
    std::string s;
    for (const char* f : fields) s += (s.empty() ? "" : " ") + State(f);
    return s;
  }
};

}  // namespace

// The heat scheme chain: SETH 2 opens CODSYSTH and TROSKA, another value closes all four and
// clears their choices; CODSYSTH 2 gives TROSKAOP for TROSKA; TROSKA 2 or 3 opens CODNUMS. As the
// form is first enabled the chain is walked from the top.
TEST_F(DemoChoiceRules, TheHeatSchemeChainOpensItsColumnsInTurn) {
  Columns({{"SETH", 4}, {"CODSYSTH", 4}, {"TROSKA", 4}, {"TROSKAOP", 4}, {"CODNUMS", 4}});
  dlg.m_nTypInp = 3;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 2;
  const std::vector<const char*> chain = {"CODSYSTH", "TROSKA", "TROSKAOP", "CODNUMS"};
  struct Step {
    const char* field;
    int code;
    const char* want;
  };
  const Step steps[] = {
      {"SETH", 2, "on* on* off off"},     {"TROSKA", 3, "on* on* off on*"},
      {"TROSKA", 1, "on* on* off off"},   {"CODSYSTH", 2, "on* off on* off"},
      {"CODSYSTH", 3, "on* off on* off"}, {"CODSYSTH", 1, "on* on* off off"},
      {"SETH", 1, "off off off off"},
  };
  for (const Step& s : steps) {
    Choose(s.field, s.code);
    EXPECT_EQ(States(chain), s.want) << s.field << " " << s.code;
    EXPECT_EQ(dlg.m_abColErr[dlg.FindCol(s.field)], 0);
  }
  EXPECT_EQ(dlg.m_nSetHVal, 1);
  EXPECT_EQ(dlg.m_nCodSysThVal, 1);

  // The first pass: CODSYSTH 2 leaves CODNUMS off whatever TROSKA holds; CODSYSTH 1 reads TROSKA.
  for (const char* f : {"SETH", "CODSYSTH", "TROSKA"}) dlg.m_aCombo[dlg.FindCol(f)].EnableWindow(TRUE);
  dlg.m_aCombo[0].SelectString(-1, "Два");
  dlg.m_aCombo[1].SelectString(-1, "Два");
  dlg.m_aCombo[2].SelectString(-1, "Три");
  ASSERT_TRUE(dlg.InitSetH());
  EXPECT_EQ(States(chain), "on* off on* off");
  dlg.m_aCombo[1].SelectString(-1, "Один");
  dlg.m_aCombo[2].SelectString(-1, "Три");
  ASSERT_TRUE(dlg.InitSetH());
  EXPECT_EQ(States(chain), "on* on* off on*");
  EXPECT_EQ(dlg.m_nTroskaVal, 3);
}

// The balance belonging: per algorithm and code the inventory, price, organisation and owner
// columns that are open; a code outside 1-6 on algorithm 29 changes nothing.
TEST_F(DemoChoiceRules, TheBalanceBelongingOpensItsOwnColumns) {
  struct Case {
    BYTE alg;
    int code;
    const char* want;  // INVNUMBER NAMPRICE NAMORG INVNUMBERV CODOWNER
  };
  const Case cases[] = {
      {29, 1, "on* off off off on*"}, {29, 2, "on* off off off on*"}, {29, 3, "off on* off off on*"},
      {29, 4, "off off off on* on*"}, {29, 5, "off off off off on*"}, {29, 6, "off off on* off on*"},
      {29, 7, "on* on* on* on* on*"}, {23, 1, "on* on* on* on* off"}, {23, 2, "off on* on* on* on*"},
      {23, 5, "off on* on* on* off"}, {23, 7, "off on* on* on* off"}, {34, 13, "on* on* on* on* on*"},
      {34, 1, "on* on* on* on* off"},
  };
  for (const Case& c : cases) {
    Columns({{"CODBAL", 4},
             {"INVNUMBER", 1},
             {"NAMPRICE", 1},
             {"NAMORG", 1},
             {"INVNUMBERV", 1},
             {"CODOWNER", 4}});
    dlg.m_aCombo[5].SetCurSel(0);
    dlg.m_nTypInp = 2;
    dlg.m_sTabl = "site";
    dlg.m_nNumAlg = c.alg;
    Choose("CODBAL", c.code);
    EXPECT_EQ(States({"INVNUMBER", "NAMPRICE", "NAMORG", "INVNUMBERV", "CODOWNER"}), c.want)
        << int(c.alg) << " " << c.code;
    EXPECT_EQ(dlg.m_nCodBal, c.code);
    TearDownColumns();
  }
}

// Use 2 chooses the first development entry and closes the use; the first pass keeps the present
// choice. The hot-water regime 2 unchecks and closes WASCUR; another only opens it.
TEST_F(DemoChoiceRules, UseAndHotWaterRegimeSwitchTheirColumns) {
  Columns({{"CODUSE", 4}, {"DEVELONING", 4}, {"USE", 4}});
  dlg.m_nTypInp = 31;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 3;
  dlg.m_aCombo[1].SetCurSel(2);
  Choose("CODUSE", 2);
  EXPECT_EQ(dlg.m_aCombo[1].GetCurSel(), 0);
  EXPECT_EQ(States({"DEVELONING", "USE"}), "on* off");
  Choose("CODUSE", 1);
  EXPECT_EQ(States({"DEVELONING", "USE"}), "off on*");
  dlg.m_aCombo[2].SetCurSel(3);
  dlg.m_bKeepUseSel = 1;
  ASSERT_TRUE(dlg.ChngDeveloning(0));
  EXPECT_EQ(dlg.m_aCombo[2].GetCurSel(), 3);
  TearDownColumns();

  Columns({{"HREGIME", 4}, {"WASCUR", 2}});
  dlg.m_nTypInp = 9;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 8;
  dlg.m_aCheck[1].SetCheck(1);
  Choose("HREGIME", 1);
  EXPECT_EQ(dlg.m_aCheck[1].GetCheck(), 1);
  Choose("HREGIME", 2);
  EXPECT_EQ(dlg.m_aCheck[1].GetCheck(), 0);
  EXPECT_EQ(State("WASCUR"), "off");
  dlg.m_aCheck[1].SetCheck(1);
  Choose("HREGIME", 3);
  EXPECT_EQ(State("WASCUR"), "on");
  EXPECT_EQ(dlg.m_aCheck[1].GetCheck(), 1);
}

// On a level of algorithm 27 the free choice before a browse column sets its mode: 2 (a folder)
// unchecks and closes the priority mark with its label, any other opens both again.
TEST_F(DemoChoiceRules, TheBrowseModeClosesThePriorityMarkWithItsLabel) {
  Columns({{"", 4}, {"PATH", 9}, {"ISPRIOR", 2}});
  CStatic& label = dlg.m_aStatic[2];
  ASSERT_TRUE(label.Create("Приоритетный", WS_CHILD | WS_VISIBLE, CRect(210, 62, 400, 86), &host, 0x7F00));
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 27;
  dlg.m_aCheck[2].SetCheck(1);
  Choose("", 2);
  EXPECT_EQ(dlg.m_aCheck[2].GetCheck(), 0);
  EXPECT_EQ(State("ISPRIOR"), "off");
  EXPECT_FALSE(label.IsWindowEnabled());
  EXPECT_EQ(dlg.ChngIsPrior(1), 2);
  Choose("", 1);
  EXPECT_EQ(State("ISPRIOR"), "on");
  EXPECT_TRUE(label.IsWindowEnabled());
  EXPECT_EQ(dlg.ChngIsPrior(1), 1);
}

// On algorithm 55 a free choice of the node in the first column filters the next column's entries
// by PrevColVal; the same text chosen again does not read them anew.
TEST_F(DemoChoiceRules, AChoiceFiltersTheNextColumnsEntries) {
  Exec("CREATE TABLE rulenext (NAME VARCHAR(20), CODE INTEGER, PrevColVal INTEGER)");
  Exec("INSERT INTO rulenext VALUES ('Один-а', 11, 1)");
  Exec("INSERT INTO rulenext VALUES ('Два-а', 21, 2)");
  Exec("INSERT INTO rulenext VALUES ('Два-б', 22, 2)");
  Columns({{"NUMNODE", 4}, {"SECOND", 4}});
  dlg.m_aColLevel[1].QueryVar = "rulenext";
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 55;
  Choose("NUMNODE", 2);
  EXPECT_EQ(dlg.m_strColFilter, "PrevColVal=2");
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 2);
  Exec("INSERT INTO rulenext VALUES ('Два-в', 23, 2)");
  Choose("NUMNODE", 2);
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 2);
  Choose("NUMNODE", 1);
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 1);
  // A column of a table filters nothing.
  dlg.m_anColTablId[0] = 3;
  Choose("NUMNODE", 2);
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 1);
}

// The houses of the chosen street and the flats of the chosen house's area follow each other; a
// street without houses leaves no flats and the area 1; the street state 3 closes its column.
TEST_F(DemoChoiceRules, AddressColumnsFollowTheStreetAndTheHouse) {
  Exec("CREATE TABLE ruleaddr (NAME VARCHAR(20), ADDRCODE INTEGER, NUMAREA INTEGER, STREET INTEGER)");
  Exec("INSERT INTO ruleaddr VALUES ('Лесная, 5', 1, 501, 2)");
  Exec("INSERT INTO ruleaddr VALUES ('Лесная, 7', 2, 502, 2)");
  Exec("INSERT INTO ruleaddr VALUES ('Садовая, 1', 3, 601, 3)");
  Exec("CREATE TABLE ruleflat (NAME VARCHAR(20), NUMFLAT INTEGER, NUMAREA INTEGER)");
  Exec("INSERT INTO ruleflat VALUES ('кв. 1', 1, 501)");
  Exec("INSERT INTO ruleflat VALUES ('кв. 2', 2, 501)");
  Exec("INSERT INTO ruleflat VALUES ('кв. 9', 9, 502)");
  Columns({{"STREET", 4}, {"ADDRESS", 4}, {"NUMFLAT", 4}});
  dlg.m_aColLevel[1].QueryVar = "ruleaddr";
  dlg.m_aColLevel[2].QueryVar = "ruleflat";
  dlg.m_nTypInp = 30;
  dlg.m_nNumAlg = 1;
  dlg.m_sTabl = "CONSUMER";
  Choose("STREET", 2);
  EXPECT_EQ(dlg.m_abColErr[0], 0);
  EXPECT_EQ(dlg.m_strStreetFilter, "STREET=2");
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 2);
  EXPECT_EQ(dlg.GetFieldVal("CONSUMER", "NUMAREA"), "501");
  EXPECT_EQ(dlg.m_aCombo[2].GetCount(), 2);
  dlg.m_aCombo[1].SetCurSel(1);
  dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(1), CBN_SELCHANGE), 0);
  EXPECT_EQ(dlg.GetFieldVal("CONSUMER", "NUMAREA"), "502");
  EXPECT_EQ(dlg.m_aCombo[2].GetCount(), 1);
  Choose("STREET", 13);
  EXPECT_EQ(dlg.m_abColErr[0], 1);
  EXPECT_EQ(dlg.m_aCombo[2].GetCount(), 0);
  EXPECT_EQ(State("NUMFLAT"), "off");
  EXPECT_EQ(dlg.GetFieldVal("CONSUMER", "NUMAREA"), "1");
  // A column not followed by the flats touches nothing.
  EXPECT_TRUE(dlg.ChngNumFlat(0));

  // The refill of the columns that follow a change lists the houses of the chosen street in the
  // address column; a street without houses empties the list and the refill still succeeds;
  // another algorithm leaves the list alone.
  const struct {
    const char* street;
    int alg;
    int houses;
  } refills[] = {{"Два", 1, 2}, {"Три", 1, 1}, {"Тринадцать", 1, 0}, {"Два", 2, 0}};
  for (const auto& r : refills) {
    dlg.m_nNumAlg = r.alg;
    ASSERT_GE(dlg.m_aCombo[0].SelectString(-1, r.street), 0);
    EXPECT_EQ(dlg.FillDepCombos(1), 1) << r.street;
    EXPECT_EQ(dlg.m_aCombo[1].GetCount(), r.houses) << r.street << " " << r.alg;
  }
  EXPECT_EQ(dlg.m_strStreetFilter, "STREET=13");
  dlg.m_nNumAlg = 1;

  // An area's street and address; an area without a row keeps them, a key that is no number reads
  // nothing.
  dlg.m_pDBNames = dlg.m_pDBNet;
  const auto area = Sql(File("townnames.mdb"), "SELECT NUMAREA, STREET, ADDRESS FROM area ORDER BY NUMAREA");
  ASSERT_FALSE(area.empty());
  ASSERT_TRUE(dlg.ReadArea(area[0][0].c_str()));
  EXPECT_EQ(dlg.m_strStreet, area[0][1].c_str());
  EXPECT_EQ(dlg.m_strAddress.Trim(), area[0][2].c_str());
  ASSERT_TRUE(dlg.ReadArea("99999999"));
  EXPECT_EQ(dlg.m_strStreet, area[0][1].c_str());
  EXPECT_FALSE(dlg.ReadArea("1 OR 1=1"));
  TearDownColumns();

  Columns({{"CODSTREET", 4}, {"STATESTREET", 4}});
  dlg.m_nNumAlg = 35;
  Choose("CODSTREET", 3);
  EXPECT_EQ(State("STATESTREET"), "off");
  Choose("CODSTREET", 2);
  EXPECT_EQ(State("STATESTREET"), "on*");
}

// A heat site's resistance form: per NFORM the columns open (with their values) and closed, the
// stored resistance locked on an existing site and empty on a new one; the local resistances'
// deletion waits for the write and is dropped when the opening form is chosen again; a roughness
// of 0 is refused.
TEST_F(DemoChoiceRules, AHeatSitesResistanceFormOpensItsColumns) {
  Exec("INSERT INTO SITELR (NBRANCH, TFB, CODLR, NUMLR) VALUES (777001, 1, 3, 2)");
  Exec("INSERT INTO SITELR (NBRANCH, TFB, CODLR, NUMLR) VALUES (777001, 2, 3, 2)");
  const std::vector<const char*> cols = {"ROUGHS", "LOCPOT", "LOCRES", "RES", "ISBUTT"};
  struct Case {
    int mode, nform;
    const char* want;
  };
  const Case cases[] = {
      {1, 1, "off off off on=0.50 off"},         {1, 2, "on=0.20 on=0.30 off off=0.50 off"},
      {1, 3, "on=0.20 off on=1.50 off=0.50 on"}, {0, 2, "on=0.20 on=0.30 off off off"},
      {0, 3, "on=0.20 off on=1.50 off on"},
  };
  for (const Case& c : cases) {
    Columns({{"NFORM", 4}, {"ROUGHS", 18}, {"LOCPOT", 18}, {"LOCRES", 18}, {"RES", 18}, {"ISBUTT", 9}});
    dlg.m_nTypInp = 2;
    dlg.m_nNumAlg = 3;
    dlg.m_nSystem = 1;
    dlg.m_sTabl = "SITE";
    dlg.m_nFormMode = static_cast<BYTE>(c.mode);
    dlg.m_fRes = 0.5f;
    dlg.m_fRoughS = 0.2f;
    dlg.m_fLocLo = 0.3f;
    dlg.m_fLocRes = 1.5f;
    Choose("NFORM", c.nform);
    EXPECT_EQ(States(cols), c.want) << c.mode << " " << c.nform;
    EXPECT_EQ(dlg.m_nNForm, c.nform);
    TearDownColumns();
  }
  // The values are stored ones: a person who sees roughness in thousandths and resistance in
  // tenths sees them so, and a roughness typed is kept in the stored unit.
  Columns({{"NFORM", 4}, {"ROUGHS", 18}, {"LOCPOT", 18}, {"LOCRES", 18}, {"RES", 18}, {"ISBUTT", 9}});
  dlg.m_nFormMode = 1;
  dlg.m_anColUnit[1] = 7;
  dlg.m_afMeasCoef[7] = 0.001f;
  dlg.m_anColUnit[4] = 8;
  dlg.m_afMeasCoef[8] = 0.1f;
  dlg.m_fRes = 0.05f;
  dlg.m_fRoughS = 0.0002f;
  Choose("NFORM", 2);
  EXPECT_EQ(States(cols), "on=0.20 on=0.30 off off=0.50 off");
  dlg.SetColNumber(1, "0.40");
  EXPECT_NE(dlg.ChngPipe(1, "ROUGHS"), 0);
  EXPECT_FLOAT_EQ(dlg.m_fRoughS, 0.0004f);
  dlg.m_anColUnit[1] = dlg.m_anColUnit[4] = 0;
  TearDownColumns();

  // The site opened with form 2: another form queues the deletion of its own rows, form 2 again
  // drops it; nothing is deleted meanwhile.
  dlg.FreeLists();
  dlg.m_asPreWriteSql.RemoveAll();
  auto* key = new CTableKey;
  key->m_sTabl = "SITE";
  key->m_nKey = 2;
  key->m_asKeyField[0] = "NBRANCH";
  key->m_asKeyVal[0] = "777001";
  key->m_asKeyField[1] = "TFB";
  key->m_asKeyVal[1] = "1";
  dlg.m_listKey.AddTail(key);
  Columns({{"NFORM", 4}, {"ROUGHS", 18}});
  dlg.m_nNForm = 2;
  dlg.m_bNFormOpenKnown = 0;
  Choose("NFORM", 3);
  ASSERT_EQ(dlg.m_asPreWriteSql.GetSize(), 1);
  EXPECT_EQ(dlg.m_asPreWriteSql[0], "DELETE FROM SITELR WHERE NBRANCH=777001 AND TFB=1");
  Choose("NFORM", 1);
  EXPECT_EQ(dlg.m_asPreWriteSql.GetSize(), 1);
  auto count = [&] {
    return Sql(File("network.mdb"), "SELECT COUNT(*) FROM SITELR WHERE NBRANCH=777001")[0][0];
  };
  EXPECT_EQ(count(), "2");
  Choose("NFORM", 2);
  EXPECT_EQ(dlg.m_asPreWriteSql.GetSize(), 0);
  Choose("NFORM", 3);
  ASSERT_EQ(dlg.m_pDBNet->ExecuteSQLNet(dlg.m_asPreWriteSql[0]), 1);
  EXPECT_EQ(count(), "1");

  // The roughness: 0 is refused with a message, a positive one taken.
  dlg.SetColNumber(1, "0");
  EXPECT_EQ(dlg.ChngPipe(1, "ROUGHS"), 0);
  EXPECT_EQ(m_boxes->Count(), 1u);
  m_boxes->Clear();
  dlg.SetColNumber(1, "0.05");
  EXPECT_EQ(dlg.ChngPipe(1, "ROUGHS"), 1);
  EXPECT_NEAR(dlg.m_fRoughS, 0.05f, 1e-6);
}

// A water site's local resistances button, closed by the resistance given directly, opens again
// with the pipe state's roughness only where the sites carry no resistance factor KL of their own.
TEST_F(DemoChoiceRules, AWaterSitesLocalResistancesButtonOpensOnlyWithoutItsFactor) {
  for (const BYTE kl : {0, 1}) {
    SCOPED_TRACE(int(kl));
    Columns({{"NFORMGC", 4}, {"ISBUTT", 9}});
    dlg.m_nTypInp = 2;
    dlg.m_nNumAlg = 3;
    dlg.m_nSystem = 2;
    dlg.m_sTabl = "SITE";
    dlg.m_bSiteHasKL = kl;
    Choose("NFORMGC", 1);
    EXPECT_EQ(State("ISBUTT"), "off");
    Choose("NFORMGC", 3);
    EXPECT_EQ(State("ISBUTT"), kl ? "off" : "on");
    TearDownColumns();
  }
}

// An input type 34 object's regime stored as 1 is taken as its yes, -1; another input type, or
// another stored value, keeps the value as stored.
TEST_F(DemoChoiceRules, AnInputType34RegimeStoredAsOneIsTakenAsItsYes) {
  struct Case {
    int typInp;
    const char* stored;
    const char* taken;
  };
  for (const Case& c : {Case{34, "1", "-1"}, Case{34, "0", "0"}, Case{1, "1", "1"}, Case{34, "-1", "-1"}}) {
    SCOPED_TRACE(std::to_string(c.typInp) + " " + c.stored);
    Columns({{"REGIM", 1}});
    dlg.m_nTypInp = static_cast<BYTE>(c.typInp);
    dlg.m_nFormMode = 1;
    dlg.m_nFullTabl = 1;
    dlg.m_anFullTablId[0] = 3401;
    dlg.m_asFullTablName[0] = "RULEREGIMES";
    dlg.m_aColLevel[0].TableId = 3401;
    dlg.FreeLists();
    dlg.SetFieldRead("RULEREGIMES", "REGIM", c.stored);
    ASSERT_TRUE(dlg.InitColVals());
    EXPECT_EQ(dlg.m_asColVal[0].str(), c.taken);
    TearDownColumns();
  }
}

// A water site's resistance form NFORMGC: per form the columns open and closed; the pipe state
// list of the material is filled for form 3 with its roughness, a single-entry list stays closed.
TEST_F(DemoChoiceRules, AWaterSitesResistanceFormOpensItsColumns) {
  Exec("CREATE TABLE rulesost (NAME VARCHAR(20), SOSTP INTEGER, CODMATP INTEGER)");
  Exec("INSERT INTO rulesost VALUES ('Новая', 1, 1)");
  Exec("INSERT INTO rulesost VALUES ('Старая', 2, 1)");
  Exec("INSERT INTO rulesost VALUES ('ПЭ', 1, 2)");
  Exec("CREATE TABLE ruleform (NAME VARCHAR(20), NFORMMAT INTEGER, CODMATP INTEGER)");
  Exec("INSERT INTO ruleform VALUES ('Формула 1', 1, 1)");
  Exec("INSERT INTO ruleform VALUES ('Формула 2', 2, 1)");
  // The town's roughness of new steel (DELEQB): 0.5 mm.
  const std::vector<const char*> cols = {"RES", "YDRES", "DELEQ", "SOSTP", "NFORMMAT", "LOCRES"};
  struct Case {
    int nformgc;
    const char* want;
  };
  const Case cases[] = {
      {1, "on=0.50 off off off off off"},
      {2, "off=0.50 on=3.00 off off off off"},
      {3, "off=0.50 off on=0.50 on* off on"},
      {4, "off=0.50 off off off on* on"},
  };
  for (const Case& c : cases) {
    Columns({{"NFORMGC", 4},
             {"RES", 18},
             {"YDRES", 18},
             {"DELEQ", 18},
             {"SOSTP", 4},
             {"NFORMMAT", 4},
             {"LOCRES", 18}});
    dlg.m_aColLevel[4].QueryVar = "rulesost";
    dlg.m_aColLevel[5].QueryVar = "ruleform";
    for (int k : {4, 5}) {
      ASSERT_TRUE(dlg.OpenColQueryFilter(k, ""));
      dlg.FillComboCol(k);
    }
    dlg.m_nTypInp = 2;
    dlg.m_nNumAlg = 3;
    dlg.m_nSystem = 2;
    dlg.m_sTabl = "SITE";
    dlg.m_nFormMode = 1;
    dlg.m_fRes = 0.5f;
    dlg.m_dYdRes = 3;
    dlg.m_strCodMatP = "1";
    dlg.m_strSostP = "1";
    Choose("NFORMGC", c.nformgc);
    EXPECT_EQ(dlg.m_abColErr[0], 0) << c.nformgc;
    EXPECT_EQ(States(cols), c.want) << c.nformgc;
    if (c.nformgc == 3) EXPECT_EQ(dlg.m_aCombo[4].GetCount(), 2);
    TearDownColumns();
  }
  // Material 2 has one pipe state: its list stays closed.
  Columns({{"NFORMGC", 4}, {"SOSTP", 4}});
  dlg.m_aColLevel[1].QueryVar = "rulesost";
  dlg.m_strCodMatP = "2";
  Choose("NFORMGC", 3);
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 1);
  EXPECT_EQ(State("SOSTP"), "off*");
}

// Laying kinds 1, 2, 3, 8 and 4: the laying code list of the kind (from its classifier), TYPOP
// for kind 1, CODEF for kind 2; a channel type with fixed sizes fills and locks them, LOTOK 0
// opens them again with what was entered; CODEXPORG 3 opens the organisation.
TEST_F(DemoChoiceRules, LayingKindsAndChannelTypesOpenTheirColumns) {
  ASSERT_EQ(dlg.m_pDBMeta->ExecuteSQLNet("INSERT INTO MetaGlobNam (ClassID, ClassValueID, ClassValue) VALUES "
                                         "(94701, 1, 'Надземная'), (94701, 2, 'Подземная')"),
            1);
  const std::vector<const char*> cols = {"CODUPLAY", "CODULAY", "CODPLAY", "CODINLAY", "TYPOP", "CODEF"};
  struct Case {
    int kind;
    const char* want;
  };
  const Case cases[] = {
      {1, "on* off off off on* off"}, {2, "off on* off off off on"},  {3, "off off on* off off off"},
      {8, "off off off on* off off"}, {4, "off off off off off off"},
  };
  for (const Case& c : cases) {
    Columns({{"CODHLAY", 4},
             {"CODUPLAY", 4},
             {"CODULAY", 4},
             {"CODPLAY", 4},
             {"CODINLAY", 4},
             {"TYPOP", 1},
             {"CODEF", 2}});
    for (int k = 1; k <= 4; ++k) dlg.m_anColClass[k] = 94701;
    dlg.m_aCheck[6].SetCheck(1);
    dlg.m_nTypInp = 2;
    dlg.m_nNumAlg = 11;
    Choose("CODHLAY", c.kind);
    EXPECT_EQ(States(cols), c.want) << c.kind;
    EXPECT_EQ(dlg.m_nCodHLay, c.kind);
    if (c.kind != 2) EXPECT_EQ(dlg.m_aCheck[6].GetCheck(), 0);
    TearDownColumns();
  }
  for (int k = 1; k <= 4; ++k) dlg.m_anColClass[k] = 0;

  Exec("CREATE TABLE rulechan (NAME VARCHAR(20), TYPC INTEGER, LOTOK INTEGER, S1 REAL, S2 REAL, S3 REAL)");
  Exec("INSERT INTO rulechan VALUES ('Лоток 60', 1, 1, 600, 450, 80)");
  Exec("INSERT INTO rulechan VALUES ('Свой', 2, 0, 0, 0, 0)");
  Columns({{"TYPC", 4}, {"HEIGHTC", 18}, {"WIDTHC", 18}, {"THICKNESSC", 18}});
  dlg.m_aColLevel[0].QueryVar = "rulechan";
  ASSERT_TRUE(dlg.OpenColQueryFilter(0, ""));
  dlg.FillComboCol(0);
  dlg.m_nTypInp = 2;
  dlg.m_nNumAlg = 14;
  dlg.m_aCombo[0].SetCurSel(0);
  dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(0), CBN_SELCHANGE), 0);
  EXPECT_EQ(States({"HEIGHTC", "WIDTHC", "THICKNESSC"}), "off=450.00 off=600.00 off=80.00");
  EXPECT_EQ(dlg.m_strLotok, "1");
  dlg.m_asColVal[1] = "300";
  dlg.m_asColVal[2] = "";
  dlg.m_asColVal[3] = "50";
  dlg.m_aCombo[0].SetCurSel(1);
  dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(0), CBN_SELCHANGE), 0);
  EXPECT_EQ(States({"HEIGHTC", "WIDTHC", "THICKNESSC"}), "on=300.00 on on=50.00");
  EXPECT_EQ(dlg.m_strLotok, "0");
  TearDownColumns();

  Columns({{"CODEXPORG", 4}, {"CODORG", 1}});
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = 34;
  Choose("CODEXPORG", 1);
  EXPECT_EQ(State("CODORG"), "off");
  Choose("CODEXPORG", 3);
  EXPECT_EQ(State("CODORG"), "on");
}

// A valve of type 17 closes its label and roller choices, type 3 opens them; a link of type 4
// closes every column after it, type 1 opens them; the calculation form asks before it finishes
// the form when it leaves the full forms (No takes the choice back), and says what the write did.
TEST_F(DemoChoiceRules, ValveTypesLinkTypesAndTheCalculationForm) {
  Columns({{"TYPVAL", 4}, {"CODLABV", 4}, {"CODROLLV", 4}});
  dlg.m_nTypInp = 3;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 6;
  Choose("TYPVAL", 17);
  EXPECT_EQ(States({"CODLABV", "CODROLLV"}), "off off");
  Choose("TYPVAL", 3);
  EXPECT_EQ(States({"CODLABV", "CODROLLV"}), "on* on*");
  TearDownColumns();

  Columns({{"NAME", 1}, {"TYPLINK", 4}, {"NUMLINK", 1}, {"NOTE", 1}});
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 7;
  Choose("TYPLINK", 4);
  EXPECT_EQ(States({"NAME", "NUMLINK", "NOTE"}), "on* off off");
  Choose("TYPLINK", 1);
  EXPECT_EQ(States({"NUMLINK", "NOTE"}), "on on");
  TearDownColumns();

  Columns({{"FORMNCALCG", 4}});
  dlg.m_nTypInp = 9;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 7;
  dlg.m_nFormNCalcG = 2;
  dlg.m_nFormNCalcGSel = 1;
  Choose("FORMNCALCG", 3);
  EXPECT_EQ(m_boxes->Count(), 0u);
  EXPECT_EQ(dlg.m_nFormNCalcGNew, 3);
  dlg.m_nFormNCalcG = 4;
  dlg.m_nFormNCalcGSel = 3;
  m_boxes->SetDefaultAnswer(IDNO);
  Choose("FORMNCALCG", 2);
  EXPECT_TRUE(m_boxes->Shown("Форма расчёта меняется"));
  EXPECT_EQ(dlg.m_aCombo[0].GetCurSel(), 3);
  m_boxes->Clear();
  dlg.m_nFormNCalcG = dlg.m_nFormNCalcGNew = 2;
  dlg.AfterFormNCalcG(0);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_TRUE(m_boxes->Shown("Расчётная схема сформирована."));
  m_boxes->Clear();
}

// The heat scheme chain, the valve label and the link rules belong to a valve's or a source's form
// (input type 3) of their own algorithm, and the use rule to a form of type 31 of algorithm 3: the
// same column on another form type or algorithm (a consumer's CODSYSTH, a site's or a node's
// TYPVAL) leaves the columns after it as they were. The sublevel's algorithm as read decides,
// also while a write step has put another number in force.
TEST_F(DemoChoiceRules, TheSchemeValveAndLinkRulesRunOnlyOnTheirOwnForms) {
  struct Case {
    BYTE typInp, alg, inForce;  // the sublevel's algorithm, and the one in force at the choice
    const char* field;
    int code;
    const char* dependent;
    bool ran;
  };
  const Case cases[] = {
      {3, 2, 2, "SETH", 1, "CODSYSTH", true},        {3, 2, 2, "CODSYSTH", 2, "TROSKA", true},
      {5, 12, 12, "CODSYSTH", 2, "TROSKA", false},   {5, 20, 20, "CODSYSTH", 2, "TROSKA", false},
      {1, 2, 2, "SETH", 1, "CODSYSTH", false},       {3, 6, 6, "SETH", 1, "CODSYSTH", false},
      {3, 6, 6, "TYPVAL", 17, "CODLABV", true},      {2, 6, 6, "TYPVAL", 17, "CODLABV", false},
      {1, 6, 6, "TYPVAL", 17, "CODLABV", false},     {3, 7, 7, "TYPLINK", 4, "NUMLINK", true},
      {2, 7, 7, "TYPLINK", 4, "NUMLINK", false},     {5, 7, 7, "TYPLINK", 4, "NUMLINK", false},
      {31, 3, 3, "CODUSE", 1, "DEVELONING", true},   {1, 3, 3, "CODUSE", 1, "DEVELONING", false},
      // Another number in force: the sublevel's own decides.
      {3, 2, 11, "SETH", 1, "CODSYSTH", true},       {3, 11, 2, "CODSYSTH", 2, "TROSKA", false},
      {3, 6, 1, "TYPVAL", 17, "CODLABV", true},      {3, 1, 6, "TYPVAL", 17, "CODLABV", false},
      {3, 7, 3, "TYPLINK", 4, "NUMLINK", true},      {3, 3, 7, "TYPLINK", 4, "NUMLINK", false},
      {31, 3, 5, "CODUSE", 1, "DEVELONING", true},   {31, 5, 3, "CODUSE", 1, "DEVELONING", false},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.typInp) + "/" + std::to_string(c.alg) + " (" +
                             std::to_string(c.inForce) + ") " + c.field;
    Columns({{"NAME", 1}, {c.field, 4}, {c.dependent, 4}, {"CODNUMS", 4}});
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg2 = c.alg;
    dlg.m_nNumAlg = c.inForce;
    Choose(c.field, c.code);
    const std::string state = State(c.dependent);
    EXPECT_EQ(state.substr(0, 2) == "on", !c.ran) << name << ": " << state;
    EXPECT_EQ(dlg.m_abColErr[1], 0) << name;
    EXPECT_EQ(m_boxes->Count(), 0u) << name;
    m_boxes->Clear();
    TearDownColumns();
  }
}

// The owner kind: its document columns for 1, the names and the code for 2-6 (the person's name
// for 6), nothing for 7, the names and code as they were for 0; closed columns are cleared and
// the use fields of the source emptied. The use form: registration for 1, the contract for 2 or 3.
TEST_F(DemoChoiceRules, TheOwnerKindAndTheUseFormOpenTheirDocuments) {
  Columns({{"CODOW", 4},
           {"NUMDOCOW", 1},
           {"KEMOW", 1},
           {"DATOW", 19},
           {"NUMCADA", 1},
           {"NAMEJP", 1},
           {"NAMEJA", 1},
           {"CODTO", 4}});
  dlg.m_nTypInp = 2;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 40;
  const std::vector<const char*> cols = {"NUMDOCOW", "KEMOW",  "DATOW", "NUMCADA",
                                         "NAMEJP",   "NAMEJA", "CODTO"};
  dlg.m_aCombo[7].SetCurSel(0);
  Choose("CODOW", 1);
  EXPECT_EQ(States(cols), "on* on* on* on* off off off");
  EXPECT_EQ(dlg.GetFieldVal("source", "NUMOWZ"), "");
  Choose("CODOW", 6);
  EXPECT_EQ(States(cols), "off off off off on on on*");
  dlg.m_aEdit[6].SetWindowText("ООО");
  Choose("CODOW", 3);
  EXPECT_EQ(States(cols), "off off off off off on* on*");
  Choose("CODOW", 7);
  EXPECT_EQ(States(cols), "off off off off off off off");
  dlg.m_aEdit[6].EnableWindow(TRUE);
  dlg.m_aEdit[6].SetWindowText("ООО");
  Choose("CODOW", 13);
  EXPECT_EQ(States({"NAMEJA", "CODTO"}), "on* off");
  TearDownColumns();

  Columns({{"CODFORMUSE", 4}, {"NUMOWZ", 1}, {"DATOWZ", 19}, {"CKEM", 1}, {"DATDOG", 19}, {"SQZ", 18}});
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 41;
  const std::vector<const char*> use = {"NUMOWZ", "DATOWZ", "CKEM", "DATDOG", "SQZ"};
  Choose("CODFORMUSE", 1);
  EXPECT_EQ(States(use), "on* on* off off off");
  Choose("CODFORMUSE", 2);
  EXPECT_EQ(States(use), "off off on on on");
  EXPECT_EQ(dlg.m_nCodFormUse, 2);
}

// The rest of the change table also goes by the sublevel's algorithm as read, whatever number is
// in force: the pump's fill from its passport (1/7), the calculation form (9/7), the owner kind and
// use form (40, 41), the previous choice (55), the current regime (9/8). The last three act only
// from the first column, and the previous choice only when that column is the node.
TEST_F(DemoChoiceRules, TheRestOfTheTableGoesByTheSublevelsOwnAlgorithm) {
  struct Case {
    BYTE typInp, alg, inForce;
    std::vector<std::pair<const char*, BYTE>> cols;
    const char* chosen;
    bool ran;
  };
  const Case cases[] = {
      {1, 7, 1, {{"CODCH", 4}, {"QMIN", 18}, {"QMAX", 18}}, "CODCH", true},
      {2, 40, 3, {{"CODOW", 4}, {"NUMDOCOW", 1}}, "CODOW", true},
      {1, 41, 3, {{"CODFORMUSE", 4}, {"NUMOWZ", 1}}, "CODFORMUSE", true},
      {2, 51, 1, {{"NUMF", 4}, {"NUMSF", 4}}, "NUMF", true},
      {2, 1, 51, {{"NUMF", 4}, {"NUMSF", 4}}, "NUMF", false},
      {34, 1, 2, {{"NUMF", 4}, {"NUMNODE", 4}, {"NAMOBJ", 4}}, "NUMF", true},
      {34, 2, 1, {{"NUMF", 4}, {"NUMNODE", 4}, {"NAMOBJ", 4}}, "NUMF", false},
      {1, 1, 7, {{"CODCH", 4}, {"QMIN", 18}, {"QMAX", 18}}, "CODCH", false},
      {1, 7, 7, {{"NAME", 1}, {"CODCH", 4}, {"QMAX", 18}}, "CODCH", false},
      {9, 7, 1, {{"FORMNCALCG", 4}}, "FORMNCALCG", true},
      {9, 1, 7, {{"FORMNCALCG", 4}}, "FORMNCALCG", false},
      {2, 3, 40, {{"CODOW", 4}, {"NUMDOCOW", 1}}, "CODOW", false},
      {1, 3, 41, {{"CODFORMUSE", 4}, {"NUMOWZ", 1}}, "CODFORMUSE", false},
      {1, 55, 1, {{"NUMNODE", 4}, {"NAME", 4}}, "NUMNODE", true},
      {1, 1, 55, {{"NUMNODE", 4}, {"NAME", 4}}, "NUMNODE", false},
      {1, 55, 55, {{"NAME", 4}, {"NUMNODE", 4}}, "NAME", false},
      {1, 55, 55, {{"NAME", 4}, {"NUMNODE", 4}, {"CODE", 4}}, "NUMNODE", false},
      {9, 8, 1, {{"CODE", 4}, {"HREGIME", 4}, {"WASCUR", 2}}, "CODE", true},
      {9, 1, 8, {{"CODE", 4}, {"HREGIME", 4}, {"WASCUR", 2}}, "CODE", false},
      {9, 8, 8, {{"CODE", 4}, {"HREGIME", 4}, {"WASCUR", 2}}, "HREGIME", false},
  };
  // The regime chosen is 2 (no current kept) on the last case, 3 (the pump by another rule, the
  // calculation form without a question) on the others.
  const auto code = [](const Case& c) { return std::string(c.chosen) == "HREGIME" ? 2 : 3; };
  Exec("CREATE TABLE rulenext (NAME VARCHAR(20), CODE INTEGER, PrevColVal INTEGER)");
  Exec("INSERT INTO rulenext VALUES ('Три-а', 31, 3)");
  Exec("CREATE TABLE rulechain (NAME VARCHAR(20), CODE INTEGER, NUMF INTEGER, NUMNODE INTEGER)");
  for (const char* row : {"('Один', 1, 1, 1)", "('Три', 3, 3, 3)", "('Семь', 7, 9, 9)"})
    Exec(CString("INSERT INTO rulechain VALUES ") + row);
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.typInp) + "/" + std::to_string(c.alg) + " (" +
                             std::to_string(c.inForce) + ") " + c.chosen;
    const bool chain = std::string(c.chosen) == "NUMF";
    Columns(c.cols, chain ? "rulechain" : "rulechoice");
    // A refill by the previous choice reads the next column's entries by PrevColVal.
    if (c.alg == 55 || c.inForce == 55)
      for (int k = 1; k < dlg.m_nColCount; ++k) dlg.m_aColLevel[k].QueryVar = "rulenext";
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg2 = c.alg;
    dlg.m_nNumAlg = c.inForce;
    dlg.m_nFormNCalcG = 2;
    dlg.m_nFormNCalcGNew = 0;
    dlg.m_strPrevComboText.Empty();
    const int regime = dlg.FindCol("HREGIME");
    const int was = dlg.FindCol("WASCUR");
    if (regime >= 0) dlg.m_aCombo[regime].SelectString(-1, "Два");
    if (was >= 0) dlg.m_aCheck[was].SetCheck(1);
    Choose(c.chosen, code(c));
    bool ran = false;
    if (dlg.FindCol("QMIN") >= 0 || dlg.FindCol("QMAX") >= 0)
      ran = State("QMAX").substr(0, 3) == "off";
    else if (dlg.FindCol("FORMNCALCG") >= 0)
      ran = dlg.m_nFormNCalcGNew == 3;
    else if (dlg.FindCol("CODOW") >= 0)
      ran = State("NUMDOCOW") == "off";
    else if (dlg.FindCol("CODFORMUSE") >= 0)
      ran = State("NUMOWZ").substr(0, 3) == "off";
    else if (was >= 0)
      ran = State("WASCUR") == "off";
    else if (chain)  // the feeder's own entry refills the next column with its one row
      ran = dlg.m_aCombo[1].GetCount() == 1;
    else
      ran = !dlg.m_strPrevComboText.IsEmpty();
    EXPECT_EQ(ran, c.ran) << name;
    EXPECT_EQ(m_boxes->Count(), 0u) << name;
    m_boxes->Clear();
    TearDownColumns();
  }
}

// The first column's rules also run when its edit loses the focus with a text typed since they
// last ran: a heat regime form's WASCUR (9/8) and the pump's fill (1/7), each by the sublevel's
// own number. Leaving the edit again without typing does not run them a second time.
TEST_F(DemoChoiceRules, AFirstColumnEditLeftWithANewTextRunsItsRules) {
  struct Case {
    BYTE typInp, alg, inForce;
    std::vector<std::pair<const char*, BYTE>> cols;
    bool ran;
  };
  const Case cases[] = {
      {9, 8, 1, {{"CODE", 1}, {"HREGIME", 4}, {"WASCUR", 2}}, true},
      {9, 1, 8, {{"CODE", 1}, {"HREGIME", 4}, {"WASCUR", 2}}, false},
      {1, 7, 1, {{"CODCH", 1}, {"QMIN", 18}, {"QMAX", 18}}, true},
      {1, 1, 7, {{"CODCH", 1}, {"QMIN", 18}, {"QMAX", 18}}, false},
      {1, 7, 7, {{"CODCH", 18}, {"QMIN", 18}, {"QMAX", 18}}, true},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.typInp) + "/" + std::to_string(c.alg) + " (" +
                             std::to_string(c.inForce) + ") " + c.cols[0].first;
    Columns(c.cols);
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg2 = c.alg;
    dlg.m_nNumAlg = c.inForce;
    const int regime = dlg.FindCol("HREGIME");
    const int was = dlg.FindCol("WASCUR");
    if (regime >= 0) dlg.m_aCombo[regime].SelectString(-1, "Два");
    CEdit& first = dlg.ColEdit(0);
    // Puts the watched column back as it was and leaves the first edit.
    const auto leave = [&] {
      if (was >= 0) {
        dlg.m_aCheck[was].SetCheck(1);
        dlg.m_aCheck[was].EnableWindow(TRUE);
      }
      for (const char* f : {"QMIN", "QMAX"})
        if (dlg.FindCol(f) >= 0) dlg.ColEdit(dlg.FindCol(f)).EnableWindow(TRUE);
    };
    const auto ran = [&] { return State(was >= 0 ? "WASCUR" : "QMAX").substr(0, 3) == "off"; };
    const auto killFocus = [&] { dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(0), EN_KILLFOCUS), 0); };
    for (const char* typed : {"12", "37"}) {
      leave();
      first.SetWindowText(typed);
      dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(0), EN_CHANGE), 0);
      // Typing alone runs nothing: the rules wait for the edit to be left.
      EXPECT_FALSE(ran()) << name << " typing " << typed;
      killFocus();
      EXPECT_EQ(ran(), c.ran) << name << " left after " << typed;
      EXPECT_EQ(dlg.m_abColErr[0], 0) << name;
      leave();
      killFocus();
      EXPECT_FALSE(ran()) << name << " left again without typing";
    }
    EXPECT_EQ(m_boxes->Count(), 0u) << name;
    m_boxes->Clear();
    TearDownColumns();
  }
}

// A line's feeder (input type 34, algorithm 1) refills its nodes and then the objects of the node
// now chosen; a feeder with no nodes leaves the feeder, the node and the object in error. A site's
// feeder on algorithm 51 refills the subfeeders. On a sublevel of another algorithm nothing runs.
TEST_F(DemoChoiceRules, AFeederRefillsItsNodesAndTheirObjects) {
  Exec("CREATE TABLE rulechain (NAME VARCHAR(20), CODE INTEGER, NUMF INTEGER, NUMNODE INTEGER)");
  for (const char* row : {"('Один', 1, 1, 1)", "('Два', 2, 1, 2)", "('Три', 3, 2, 3)", "('Семь', 7, 9, 9)"})
    Exec(CString("INSERT INTO rulechain VALUES ") + row);
  Columns({{"NUMF", 4}, {"NUMNODE", 4}, {"NAMOBJ", 4}}, "rulechain");
  dlg.m_nTypInp = 34;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 1;
  Choose("NUMF", 1);
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 2);
  EXPECT_EQ(dlg.m_aCombo[2].GetCount(), 1);
  CString object;
  dlg.m_aCombo[2].GetLBText(0, object);
  EXPECT_EQ(object, "Один");
  EXPECT_EQ(std::vector<int>(dlg.m_abColErr, dlg.m_abColErr + 3), std::vector<int>({0, 0, 0}));
  Choose("NUMF", 7);
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 0);
  EXPECT_EQ(State("NAMOBJ"), "off");
  EXPECT_EQ(std::vector<int>(dlg.m_abColErr, dlg.m_abColErr + 3), std::vector<int>({1, 1, 1}));
  TearDownColumns();

  Columns({{"NUMF", 4}, {"NUMSF", 4}}, "rulechain");
  dlg.m_nTypInp = 2;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 51;
  Choose("NUMF", 2);
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 1);
  dlg.m_nNumAlg2 = 1;
  Choose("NUMF", 1);
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 1);
  TearDownColumns();
}

// A consumer form's street chosen in its first column (a simple combo of no table before the
// consumer code) lists the consumers of that street, each time another street is chosen, from the
// street the level was built on.
TEST_F(DemoChoiceRules, AStreetChosenBeforeTheConsumerListsTheStreetsConsumers) {
  Exec("CREATE TABLE rulestreet (NAME VARCHAR(20), CODE INTEGER, STREET INTEGER)");
  for (const char* row : {"('Один', 1, 1)", "('Два', 2, 1)", "('Три', 3, 2)"})
    Exec(CString("INSERT INTO rulestreet VALUES ") + row);
  Columns({{"NAMEAREA", 4}, {"CODCONS", 4}}, "rulestreet");
  dlg.m_abColCtrl[0] = 41;  // the street is typed or chosen in a simple combo
  dlg.m_nTypInp = 5;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 1;
  dlg.m_nSystem = 1;
  // The level built on the second street lists its consumers, whatever street an earlier run of
  // the form listed last.
  dlg.m_strPrevComboText = "Один";
  ASSERT_GE(dlg.m_aCombo[0].SelectString(-1, "Два"), 0);
  dlg.m_asColVal[0] = "2";
  ASSERT_TRUE(dlg.FillDepCombos(1));
  EXPECT_EQ(dlg.m_aCombo[1].GetCount(), 1);
  const struct {
    int street, consumers;
  } steps[] = {{1, 2}, {2, 1}, {1, 2}};
  for (const auto& s : steps) {
    Choose("NAMEAREA", s.street);
    EXPECT_EQ(dlg.m_aCombo[1].GetCount(), s.consumers) << "street " << s.street;
    EXPECT_EQ(dlg.m_abColErr[0], 0) << "street " << s.street;
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
  TearDownColumns();
}

// A list field given an edit runs its column's rules when the edit is left with a text typed
// since they last ran: the use (31/3), the action type (11/34), the owner kind (2/40), a site's
// feeder (2/51), a consumer's node in the first column (5/23), algorithm 33's first number; each
// by the sublevel's own number (a list refilled with one entry is locked on it). Leaving the edit
// again without typing runs nothing: the columns put back as they were stay so.
TEST_F(DemoChoiceRules, AListFieldsEditLeftWithANewTextRunsItsRules) {
  Exec("CREATE TABLE rulechain (NAME VARCHAR(20), CODE INTEGER, NUMF INTEGER, NUMCON INTEGER, TYPACT INTEGER)");
  for (const char* row : {"('Один', 1, 1, 1, 1)", "('Два', 2, 3, 3, 1)", "('Три', 3, 3, 4, 2)"})
    Exec(CString("INSERT INTO rulechain VALUES ") + row);
  struct Case {
    BYTE typInp, alg, inForce;
    std::vector<std::pair<const char*, BYTE>> cols;
    const char* typed;
    const char* want;  // the states of the columns after the edit once it is left ("" unchanged)
  };
  const Case cases[] = {
      {31, 3, 1, {{"CODUSE", 1}, {"DEVELONING", 4}, {"USE", 4}}, "2", "on* off"},
      {31, 3, 1, {{"CODUSE", 1}, {"DEVELONING", 4}, {"USE", 4}}, "1", "off on*"},
      {31, 1, 3, {{"CODUSE", 1}, {"DEVELONING", 4}, {"USE", 4}}, "2", ""},
      {11, 34, 1, {{"TYPACTION", 1}, {"ACTION", 4}}, "1", "on* 2"},
      {11, 1, 34, {{"TYPACTION", 1}, {"ACTION", 4}}, "1", ""},
      {2, 40, 3, {{"NAME", 1}, {"CODOW", 1}, {"NUMDOCOW", 1}}, "3", "off"},
      {2, 3, 40, {{"NAME", 1}, {"CODOW", 1}, {"NUMDOCOW", 1}}, "3", ""},
      {2, 51, 1, {{"NUMF", 1}, {"NUMSF", 4}}, "3", "on* 2"},
      {2, 1, 51, {{"NUMF", 1}, {"NUMSF", 4}}, "3", ""},
      {5, 23, 23, {{"NUMNODE", 18}, {"CODCONS", 4}}, "3", "off* 1"},
      {5, 1, 23, {{"NUMNODE", 18}, {"CODCONS", 4}}, "3", ""},
      {1, 33, 33, {{"CODE", 18}, {"KIND", 4}, {"NOTE", 1}}, "0", "off off"},
  };
  for (const Case& c : cases) {
    Columns(c.cols, "rulechain");
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg2 = c.alg;
    dlg.m_nNumAlg = c.inForce;
    dlg.m_nSystem = 1;
    dlg.m_bConsChanged = 0;
    // The edit left: the owner kind's stands after a first column of its own.
    const int edited = dlg.FindCol("CODOW") >= 0 ? dlg.FindCol("CODOW") : 0;
    const std::string name = std::to_string(c.typInp) + "/" + std::to_string(c.alg) + " (" +
                             std::to_string(c.inForce) + ") " + c.cols[edited].first + " " + c.typed;
    // The other columns as the level opened: each open, each list with all its entries.
    std::vector<const char*> others;
    for (int k = edited + 1; k < dlg.m_nColCount; ++k) others.push_back(c.cols[k].first);
    const auto reset = [&] {
      for (int k = edited + 1; k < dlg.m_nColCount; ++k) {
        dlg.ColWnd(k)->EnableWindow(TRUE);
        if (dlg.m_abColCtrl[k] == 4 && dlg.OpenColQueryFilter(k, "")) dlg.FillComboCol(k);
      }
    };
    const auto seen = [&] {
      std::string s = States(others);
      // A refilled list shows its count of entries.
      if (others.size() == 1 && dlg.m_abColCtrl[edited + 1] == 4)
        s += " " + std::to_string(dlg.m_aCombo[edited + 1].GetCount());
      return s;
    };
    const auto leave = [&] { dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(edited), EN_KILLFOCUS), 0); };
    dlg.m_asColRuled[edited] = c.cols[edited].second == 18 ? dlg.GetColNumber(edited) : CString("текст");
    reset();
    const std::string before = seen();
    if (c.cols[edited].second == 18)
      dlg.SetColNumber(edited, c.typed);
    else
      dlg.ColEdit(edited).SetWindowText(c.typed);
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(edited), EN_CHANGE), 0);
    if (c.alg != 33) EXPECT_EQ(seen(), before) << name << ": typing alone";
    leave();
    EXPECT_EQ(seen(), *c.want ? std::string(c.want) : before) << name;
    EXPECT_EQ(dlg.m_abColErr[edited], 0) << name;
    if (c.typInp == 5 && *c.want) EXPECT_TRUE(dlg.m_bConsChanged) << name;
    reset();
    const std::string putBack = seen();
    leave();
    EXPECT_EQ(seen(), putBack) << name << ": left again without typing";
    EXPECT_EQ(m_boxes->Count(), 0u) << name;
    m_boxes->Clear();
    TearDownColumns();
  }
}

// A pump's working range typed into the first column's edit as given by two points asks whether
// to fill the range from the characteristic: No leaves the typed text and closes the range,
// Yes fills and opens it; a text of no two points asks nothing.
TEST_F(DemoChoiceRules, ARangeTypedAsByTwoPointsAsksToFillIt) {
  Columns({{"CODCH", 1}, {"QMIN", 18}, {"QMAX", 18}});
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 7;
  dlg.m_nFormMode = 1;  // an existing pump: the range from the curve the form holds
  dlg.m_fQMin = 50;
  dlg.m_fQMax = 100;
  struct Case {
    const char* typed;
    int answer;
    size_t boxes;
    const char* want;  // QMIN QMAX
  };
  const Case cases[] = {
      {"по двум точкам", IDNO, 1, "off off"},
      {"по двум точкам.", IDYES, 1, "on=50.00 on=100.00"},
      {"по кривой", IDYES, 0, "off=50 off=100"},
  };
  for (const Case& c : cases) {
    dlg.ColEdit(1).EnableWindow(TRUE);
    dlg.ColEdit(2).EnableWindow(TRUE);
    m_boxes->SetDefaultAnswer(c.answer);
    dlg.m_aEdit[0].SetWindowText(c.typed);
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(0), EN_CHANGE), 0);
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(0), EN_KILLFOCUS), 0);
    EXPECT_EQ(m_boxes->Count(), c.boxes) << c.typed;
    if (c.boxes) EXPECT_TRUE(m_boxes->Shown("рабочий диапазон")) << c.typed;
    EXPECT_EQ(States({"QMIN", "QMAX"}), c.want) << c.typed;
    CString text;
    dlg.m_aEdit[0].GetWindowText(text);
    EXPECT_EQ(text, c.typed);
    EXPECT_EQ(dlg.m_abColErr[0], 0) << c.typed;
    m_boxes->Clear();
  }
}

// On algorithm 33 a mark after the first column opens the columns after it when ticked and closes
// them when cleared; the columns before it stay as they are, and on another algorithm a mark
// decides nothing.
TEST_F(DemoChoiceRules, AMarkOfAlgorithm33OpensTheColumnsAfterIt) {
  struct Case {
    BYTE alg;
    int ticked;
    const char* want;  // NAME SECOND NOTE KIND
  };
  const Case cases[] = {
      {33, 0, "on* on off off"},  // closed and cleared
      {33, 1, "on* on on on*"},   // opened, the list's first entry chosen again
      {1, 0, "on* on on on*"},
  };
  Columns({{"NAME", 1}, {"SECOND", 2}, {"NOTE", 1}, {"KIND", 4}});
  for (const Case& c : cases) {
    dlg.m_nNumAlg = dlg.m_nNumAlg2 = c.alg;
    for (int k = 0; k < dlg.m_nColCount; ++k) dlg.ColWnd(k)->EnableWindow(TRUE);
    dlg.m_aCheck[1].SetCheck(c.ticked);
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(1), BN_CLICKED), 0);
    EXPECT_EQ(States({"NAME", "SECOND", "NOTE", "KIND"}), c.want) << int(c.alg) << " " << c.ticked;
    EXPECT_EQ(dlg.m_asColVal[1], c.ticked ? "1" : "0");
  }
}

// A consumer's typed people count gives the norm load by its function (100 people at the town's
// dwelling-house norm 240) and, on a water consumer, both water loads by the kind of supply (all
// factors 1); a typed limit on a sewer consumer gives its sewer load with the hot-water share and
// keeps the typed value. Choosing the function or the kind of supply recomputes them.
TEST_F(DemoChoiceRules, APeopleCountOrLimitTypedGivesTheLoads) {
  Columns({{"NUMINHAB", 18}, {"CODFUNC", 4}, {"LOADNORM", 18}, {"LOADMAX", 18}});
  dlg.m_nTypInp = 5;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 2;
  dlg.m_nSystem = 1;
  dlg.m_nFormMode = 0;
  Choose("CODFUNC", 1);
  const auto type = [&](const char* field, const char* text) {
    const int k = dlg.FindCol(field);
    dlg.SetColNumber(k, text);
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(k), EN_CHANGE), 0);
    dlg.OnCommand(MAKEWPARAM(dlg.ColCtrlId(k), EN_KILLFOCUS), 0);
  };
  type("NUMINHAB", "100");
  EXPECT_EQ(States({"LOADNORM", "LOADMAX"}), "on=24000.00 on=24000.00");
  dlg.SetColNumber(2, "0");
  Choose("CODFUNC", 1);
  EXPECT_EQ(State("LOADNORM"), "on=24000.00");
  TearDownColumns();

  Exec("INSERT INTO compar (REGIME) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM compar)");
  Exec("UPDATE compar SET alfMin=1, alfMax=1, betMin=1, betMax=1, Kmin=1, Kmax=1");
  Columns({{"KOLPEOPL", 18}, {"SUPPL_WAT", 4}, {"LOADMIN", 18}, {"LOADMAX", 18}, {"PARTHW", 18}, {"SEWRMIN", 18}});
  dlg.m_nTypInp = 7;
  dlg.m_nSystem = 4;
  dlg.m_bComparAlf = 0;
  dlg.m_aCombo[1].SelectString(-1, "Два");
  dlg.SetColNumber(4, "0.5");
  dlg.m_asColVal[4] = dlg.GetColNumber(4);
  type("KOLPEOPL", "100");
  EXPECT_EQ(States({"LOADMIN", "LOADMAX", "PARTHW", "SEWRMIN"}), "on=1.00 on=1.00 on=0.50 on=1.50");
  type("LOADMIN", "2");
  EXPECT_EQ(States({"LOADMIN", "SEWRMIN"}), "on=2.00 on=3.00");
  EXPECT_EQ(dlg.m_abColErr[2], 0);
  // Supply kind 1 (160, no hot water) closes the share at 0.
  Choose("SUPPL_WAT", 1);
  EXPECT_EQ(States({"LOADMAX", "PARTHW"}), "on=0.67 off=0.0");
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// A pump's motor chosen from the catalogue (1/18) puts its power, voltage and efficiency into the
// form; a pump given by its characteristic works with that power. On another sublevel the choice
// fills nothing.
TEST_F(DemoChoiceRules, AMotorChosenGivesItsPowerVoltageAndEfficiency) {
  Exec("CREATE TABLE rulemotor (NAME VARCHAR(20), CODE INTEGER, ELP REAL, UENG REAL, KPDENG REAL)");
  Exec("INSERT INTO rulemotor VALUES ('Один', 1, 30, 0.38, 0.9)");
  Exec("INSERT INTO rulemotor VALUES ('Два', 2, 55, 6, 0.93)");
  const struct {
    BYTE alg;
    int motor;
    const char* want;  // ELP UENG KPDENG
    float elp;
  } cases[] = {{18, 2, "on=55.00 on=6.00 on=0.93", 55}, {18, 1, "on=30.00 on=0.38 on=0.90", 30}, {1, 2, "on=5.00 on=5.00 on=5.00", 0}};
  for (const auto& c : cases) {
    Columns({{"CODMOTOR", 4}, {"ELP", 18}, {"UENG", 18}, {"KPDENG", 18}}, "rulemotor");
    dlg.m_asColFormat[1] = "%.0f";
    for (int k = 1; k < 4; ++k) dlg.SetColNumber(k, "5");
    dlg.m_nTypInp = 1;
    dlg.m_nNumAlg = dlg.m_nNumAlg2 = c.alg;
    dlg.m_strPasPump = "1";
    dlg.m_fElp = 0;
    Choose("CODMOTOR", c.motor);
    EXPECT_EQ(States({"ELP", "UENG", "KPDENG"}), c.want) << int(c.alg) << " " << c.motor;
    EXPECT_FLOAT_EQ(dlg.m_fElp, c.elp);
    EXPECT_EQ(dlg.m_abColErr[0], 0);
    TearDownColumns();
  }
  // The catalogue holds stored units: a person who sees efficiencies in per cent and powers in
  // tens sees the motor's so (the finish multiplies them back).
  Columns({{"CODMOTOR", 4}, {"ELP", 18}, {"UENG", 18}, {"KPDENG", 18}}, "rulemotor");
  dlg.m_asColFormat[1] = "%.0f";
  dlg.m_anColUnit[1] = 3;
  dlg.m_afMeasCoef[3] = 10.0f;
  dlg.m_anColUnit[3] = 9;
  dlg.m_afMeasCoef[9] = 0.01f;
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 18;
  dlg.m_strPasPump = "1";
  Choose("CODMOTOR", 2);
  EXPECT_EQ(States({"ELP", "UENG", "KPDENG"}), "on=5.00 on=6.00 on=93.00");
  EXPECT_FLOAT_EQ(dlg.m_fElp, 5.5f);
  TearDownColumns();
}
