// Levels of a passport form edited in a sub-form of their own, over a copy of the demo town with
// its address rows, on both engines: the address form answered (write, cancel; first and back
// off on a form's only level), the address written with the object, a failed write showing it
// again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoAddressBases.h"
#include "DemoBasesTest.h"
#include "DemoSqlite.h"
#include "DemoTestSupport.h"
#include "ivrendal/Ivrendal.h"
#include "ivrendal/Resource.h"
#include "kulvent/GridCtrl.h"
#include "oradsy/Address.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "oradsy/ServiceResource.h"
#include "oradsy/Services.h"
#include "semvolt/CurBases.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

// A node's address as the only level of its form: input type 3, algorithm 13.
constexpr int kNodeAddressForm = 185;
constexpr int kNodeAddressSubForm = 18501;

class DemoSubForms : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    MakeAddressBases(town);
    Open();
    ASSERT_NO_FATAL_FAILURE(WriteForm());
    auto rows = Net("SELECT MIN(NUMNODE) FROM node WHERE TYPENODE=3");
    ASSERT_FALSE(rows.empty());
    node = rows[0][0];
  }
  std::vector<std::vector<std::string>> Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  std::vector<std::vector<std::string>> Names(const std::string& sql) { return Sql(File("townnames.mdb"), sql); }
  // The meta numbers of the node table and of its NAMENODE field in the current region.
  void NodeNameIds(std::vector<std::vector<std::string>>* table, std::vector<std::vector<std::string>>* field) {
    const std::string region = std::to_string(GetCurBaseNum());
    *table = Sql(File("main.mdb"), "SELECT Table_ID FROM MetaTable WHERE NUMREG=" + region + " AND TableName='node'");
    ASSERT_FALSE(table->empty());
    *field = Sql(File("main.mdb"), "SELECT Field_ID FROM MetaField WHERE NUMREG=" + region + " AND Table_ID=" +
                                       (*table)[0][0] + " AND FieldName='NAMENODE'");
    ASSERT_FALSE(field->empty());
  }
  void WriteForm() {
    std::vector<std::vector<std::string>> table, field;
    ASSERT_NO_FATAL_FAILURE(NodeNameIds(&table, &field));
    CDatabNet* city = GetCurDB(CBS_CITY);
    const std::string p = std::to_string(kNodeAddressForm), f = std::to_string(kNodeAddressSubForm);
    for (const std::string& sql :
         {"INSERT INTO FORMINP (CODPROGRAM, NAMEINP, TYPINP, Numalg, COUNTFIRST) VALUES (" + p +
              ", 'Адрес узла', 3, 13, 0)",
          "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, COUNT, MAYDELETE, TABLE_ID, MAYADD, "
          "NUMALG, FICTLEVEL) VALUES (" + p + ", 1, 'Адрес', 0, 0, 1, " + table[0][0] + ", 1, 13, 0)",
          "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" + p +
              ", 1, 1, " + f + ", 'Адрес', 1, 13)",
          "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, WIDTHCNTRL, NoSee, "
          "NoCor) VALUES (" + f + ", 1, " + table[0][0] + ", " + field[0][0] + ", 'Название', 1, '', 20, 0, 0)"})
      ASSERT_EQ(city->ExecuteSQLNet(sql.c_str()), 1) << sql;
  }
  void Prepare(CInpPaspDlg& dlg) {
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_pDBCity = GetCurDB(CBS_CITY);
    dlg.m_pDBMain = GetCurDB(6);
    dlg.m_pDBMeta = GetCurDB(CBS_META);
    dlg.m_pDBNames = GetCurDB(CBS_TOWNNAMES);
    dlg.m_nCodProgram = kNodeAddressForm;
    dlg.m_sTabl = "node";
    dlg.m_asKeyField[0] = "NUMNODE";
    dlg.m_asKeyVal[0] = node.c_str();
    dlg.m_asKeyIn[0] = node.c_str();
    dlg.m_nKeys = 1;
    dlg.m_nFormMode = 1;
  }
  static void ChooseStreet(CDialArea& d, const char* name) {
    CComboBox* street = static_cast<CComboBox*>(d.GetDlgItem(IDC_OR_AREA_STREET));
    street->SetCurSel(street->FindStringExact(-1, name));
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_AREA_STREET, CBN_SELCHANGE), LPARAM(street->m_hWnd));
  }
  // The first address of the street's list chosen as a hand does it.
  static void ChooseAddress(CDialArea& d, CString* text) {
    CComboBox* list = static_cast<CComboBox*>(d.GetDlgItem(IDC_OR_AREA_LIST));
    ASSERT_GT(list->GetCount(), 0);
    list->SetCurSel(0);
    list->GetLBText(0, *text);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_AREA_LIST, CBN_SELCHANGE), LPARAM(list->m_hWnd));
  }
  std::string node;
};

}  // namespace

// The address form in place of the level's columns: Cancel leaves everything and marks the
// sub-form cancelled; Write takes the address chosen into the node's row. The form's only level
// offers no First; Back, as on the form's first showing anywhere, closes the form.
TEST_F(DemoSubForms, TheAddressLevelIsAnsweredByItsFormsChoices) {
  const std::string areaBefore = Net("SELECT NUMAREA FROM node WHERE NUMNODE=" + node)[0][0];
  const std::string areas = Names("SELECT COUNT(*) FROM area")[0][0];
  {
    CInpPaspDlg dlg;
    Prepare(dlg);
    bool firstOn = true, backOn = true;
    ulm::testing::ModalActs acts;
    acts.Then<CDialArea>([&](CDialArea& d) {
      firstOn = d.GetDlgItem(IDC_OR_AREA_FIRST)->IsWindowEnabled();
      backOn = d.GetDlgItem(IDC_OR_AREA_BACK)->IsWindowEnabled();
      ulm::testing::PostClick(d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_FALSE(firstOn);
    EXPECT_TRUE(backOn);  // the form's first showing: Back closes it
    EXPECT_EQ(dlg.m_bSubFormCancel, 1);
    EXPECT_EQ(dlg.m_bSpecCancel, 1);
    EXPECT_FALSE(dlg.m_bWritten);
    dlg.FreeLists();
  }
  EXPECT_EQ(Net("SELECT NUMAREA FROM node WHERE NUMNODE=" + node)[0][0], areaBefore);
  {
    // Back at the first showing closes the form; nothing is written and nothing is asked.
    CInpPaspDlg dlg;
    Prepare(dlg);
    ulm::testing::ModalActs acts;
    acts.Then<CDialArea>([&](CDialArea& d) { ulm::testing::PostClick(d.GetDlgItem(IDC_OR_AREA_BACK)->m_hWnd); });
    EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_EQ(dlg.m_bSpecBack, 1);
    EXPECT_FALSE(dlg.m_bWritten);
    EXPECT_EQ(m_boxes->Count(), 0u);
    dlg.FreeLists();
  }
  EXPECT_EQ(Net("SELECT NUMAREA FROM node WHERE NUMNODE=" + node)[0][0], areaBefore);
  CString chosen;
  {
    CInpPaspDlg dlg;
    Prepare(dlg);
    ulm::testing::ModalActs acts;
    acts.Then<CDialArea>([&](CDialArea& d) {
      ChooseStreet(d, "Лесная");
      ChooseAddress(d, &chosen);
      ulm::testing::PostClick(d.GetDlgItem(IDC_OR_AREA_WRITE)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(dlg), IDOK);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_TRUE(dlg.m_bWritten);
    EXPECT_EQ(dlg.m_bSpecWrite, 1);
    dlg.FreeLists();
  }
  auto area = Names("SELECT NUMAREA FROM area WHERE STREET=101 AND ADDRESS='" + std::string(chosen.GetString()) + "'");
  ASSERT_EQ(area.size(), 1u) << chosen.GetString();
  EXPECT_EQ(Net("SELECT NUMAREA FROM node WHERE NUMNODE=" + node)[0][0], area[0][0]);
  EXPECT_EQ(Names("SELECT COUNT(*) FROM area")[0][0], areas);
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The address form on a later sublevel: First and Back are offered and the write button reads
// "next"; each of them closes the form with its own answer and leaves the address base and the
// object's address as they were, for the form to go back.
TEST_F(DemoSubForms, FirstAndBackOfTheAddressFormAnswerThemselvesAndWriteNothing) {
  const std::string areas = Names("SELECT COUNT(*) FROM area")[0][0];
  const std::string uses = Names("SELECT COUNT(*) FROM useadr")[0][0];
  const std::string area = Net("SELECT NUMAREA FROM node WHERE NUMNODE=" + node)[0][0];
  for (const int button : {IDC_OR_AREA_FIRST, IDC_OR_AREA_BACK}) {
    SCOPED_TRACE(button == IDC_OR_AREA_FIRST ? "First" : "Back");
    CStringArray keyNames, keyValues, outNames, outValues, list;
    keyNames.Add("NUMAREA");
    keyValues.Add(area.c_str());
    CAreaStat stat;
    stat.m_pDBNames = GetCurDB(CBS_TOWNNAMES);
    stat.m_pDBType = GetCurDB(6);
    stat.m_pDBThird = GetCurDB(CBS_NET);
    stat.m_bFirst = stat.m_bBack = stat.m_bNextLabel = 1;
    stat.m_nFormMode = 1;
    stat.m_pFormNames = &keyNames;
    stat.m_pFormValues = &keyValues;
    stat.m_pResNames = &outNames;
    stat.m_pResValues = &outValues;
    stat.m_pAddrArray = &list;
    stat.m_nKind = CInpPaspDlg::AddressKind("node");
    bool firstOn = false, backOn = false;
    CString writeText;
    ulm::testing::ModalActs acts;
    acts.Then<CDialArea>([&](CDialArea& d) {
      firstOn = d.GetDlgItem(IDC_OR_AREA_FIRST)->IsWindowEnabled();
      backOn = d.GetDlgItem(IDC_OR_AREA_BACK)->IsWindowEnabled();
      d.GetDlgItemText(IDC_OR_AREA_WRITE, writeText);
      ChooseStreet(d, "Лесная");
      ulm::testing::PostClick(d.GetDlgItem(button)->m_hWnd);
    });
    EXPECT_TRUE(stat.AreaStatForm());
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_TRUE(firstOn);
    EXPECT_TRUE(backOn);
    CString next;
    next.LoadString(IDS_OR_NEXT);
    EXPECT_EQ(writeText, next);
    EXPECT_EQ(stat.m_bFirst, button == IDC_OR_AREA_FIRST ? 1 : 0);
    EXPECT_EQ(stat.m_bBack, button == IDC_OR_AREA_BACK ? 1 : 0);
    EXPECT_EQ(stat.m_bLast, 0);
    EXPECT_EQ(stat.m_bCancel, 0);
    EXPECT_EQ(stat.m_bRowsToWrite, 0);
    EXPECT_EQ(outValues.GetSize(), 0);
  }
  EXPECT_EQ(Names("SELECT COUNT(*) FROM area")[0][0], areas);
  EXPECT_EQ(Names("SELECT COUNT(*) FROM useadr")[0][0], uses);
  EXPECT_EQ(Net("SELECT NUMAREA FROM node WHERE NUMNODE=" + node)[0][0], area);
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The node's row refused: the write fails (said once) and the address form is shown again, where
// the user may cancel; the node keeps its address.
TEST_F(DemoSubForms, AFailedWriteShowsTheAddressFormAgain) {
  const std::string areaBefore = Net("SELECT NUMAREA FROM node WHERE NUMNODE=" + node)[0][0];
  RefuseWrites(File("network.mdb"), "node", "UPDATE");
  CInpPaspDlg dlg;
  Prepare(dlg);
  int shown = 0;
  CString chosen;
  ulm::testing::ModalActs acts;
  acts.Then<CDialArea>([&](CDialArea& d) {
    ++shown;
    ChooseStreet(d, "Лесная");
    ChooseAddress(d, &chosen);
    // At once: the next act is for the form shown again, not for this one still on the screen.
    ulm::testing::Click(d.GetDlgItem(IDC_OR_AREA_WRITE)->m_hWnd);
  });
  acts.Then<CDialArea>([&](CDialArea& d) {
    ++shown;
    ulm::testing::PostClick(d.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  GetCurDB(CBS_NET)->m_blok.m_bQuiet = 1;
  EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
  GetCurDB(CBS_NET)->m_blok.m_bQuiet = 0;
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(dlg.m_bWritten);
  EXPECT_EQ(dlg.m_bSubFormCancel, 1);
  EXPECT_EQ(Net("SELECT NUMAREA FROM node WHERE NUMNODE=" + node)[0][0], areaBefore);
  bool said = false;
  for (auto& box : m_boxes->Boxes())
    if (box.text.find("не записан") != std::string::npos) said = true;
  EXPECT_TRUE(said);
  m_boxes->Clear();
  dlg.FreeLists();
}

// With NOADR on the object may be left without an address: the address cleared and written
// leaves the node's NUMAREA Null (the dialog's result "NULL" was written as a text into the number
// column: a server refused the write, a file kept the text).
TEST_F(DemoSubForms, AnObjectLeftWithoutAddressHasNoAreaNumber) {
  Close();
  // NOADR on in every network base's settings (the last value of a key counts), without the
  // question of an object left without one.
  for (const auto& entry : std::filesystem::directory_iterator(town))
    if (std::filesystem::exists(entry.path() / "gengen.ini"))
      std::ofstream(entry.path() / "gengen.ini", std::ios::app) << "\nNOADR=1\nNoMessNOADR=1\n";
  Open();
  ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(("UPDATE node SET NUMAREA=1 WHERE NUMNODE=" + node).c_str()), 1);
  CInpPaspDlg dlg;
  Prepare(dlg);
  ulm::testing::ModalActs acts;
  int noAdr = -1;
  acts.Then<CDialArea>([&](CDialArea& d) {
    noAdr = d.m_nNoAdr;
    CComboBox* street = static_cast<CComboBox*>(d.GetDlgItem(IDC_OR_AREA_STREET));
    street->SetCurSel(-1);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_AREA_STREET, CBN_SELCHANGE), LPARAM(street->m_hWnd));
    d.GetDlgItem(IDC_OR_AREA_ADDRESS)->SetWindowText("");
    d.m_nModalResult = 0;
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_AREA_WRITE, BN_CLICKED),
                  LPARAM(d.GetDlgItem(IDC_OR_AREA_WRITE)->m_hWnd));
    // A dialog that refuses the write is cancelled: the test then fails instead of waiting.
    if (d.m_nModalResult == 0) ulm::testing::PostClick(d.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  // A refused write shows the address form again: cancelled, so that the test fails, never waits.
  acts.Then<CDialArea>([&](CDialArea& d) { ulm::testing::PostClick(d.GetDlgItem(IDCANCEL)->m_hWnd); });
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  EXPECT_EQ(noAdr, 1);
  EXPECT_EQ(acts.Pending(), 1u);
  EXPECT_EQ(m_boxes->Count(), 0u) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
  EXPECT_EQ(Net("SELECT COUNT(*) FROM node WHERE NUMAREA IS NULL AND NUMNODE=" + node)[0][0], "1");
  m_boxes->Clear();
  dlg.FreeLists();
}

class DemoHourGraph : public DemoBasesTest {};

// An hourly graph of the water network as its form's only level (input type 6, algorithm 1): the
// graph's dialog in place of the columns. Cancel writes nothing; values typed and "Готово" write
// the graph's mean into its row and, after the commit, the 24 hours divided by it.
TEST_F(DemoHourGraph, AnHourlyGraphLevelIsEditedInTheGraphsOwnDialog) {
  constexpr int kGraphForm = 187, kGraphSubForm = 18701;
  SetCurrentRegion(town, 20);
  const std::string water = File("water.mdb");
  Open();
  const std::string region = std::to_string(GetCurBaseNum());
  auto table = Sql(File("main.mdb"), "SELECT Table_ID FROM MetaTable WHERE NUMREG=" + region + " AND TableName='HGsort'");
  ASSERT_FALSE(table.empty());
  auto field = Sql(File("main.mdb"), "SELECT Field_ID FROM MetaField WHERE NUMREG=" + region + " AND Table_ID=" +
                                         table[0][0] + " AND FieldName='NAMHG'");
  ASSERT_FALSE(field.empty());
  const std::string p = std::to_string(kGraphForm), f = std::to_string(kGraphSubForm);
  for (const std::string& sql :
       {"INSERT INTO FORMINP (CODPROGRAM, NAMEINP, TYPINP, Numalg, COUNTFIRST) VALUES (" + p +
            ", 'Часовой график', 6, 1, 0)",
        "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, COUNT, MAYDELETE, TABLE_ID, MAYADD, "
        "NUMALG, FICTLEVEL) VALUES (" + p + ", 1, 'График', 0, 0, 1, " + table[0][0] + ", 1, 1, 0)",
        "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" + p +
            ", 1, 1, " + f + ", 'График', 1, 1)",
        "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, WIDTHCNTRL, NoSee, "
        "NoCor) VALUES (" + f + ", 1, " + table[0][0] + ", " + field[0][0] + ", 'Название', 1, '', 20, 0, 0)"})
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  const std::string code = Sql(water, "SELECT MIN(CODHG) FROM HGsort")[0][0];
  auto hours = [&] {
    std::string out;
    for (auto& r : Sql(water, "SELECT HOURG, COEFHG FROM HG WHERE CODHG=" + code + " ORDER BY HOURG"))
      out += r[0] + "=" + std::to_string(std::atof(r[1].c_str())).substr(0, 6) + " ";
    return out;
  };
  const std::string before = hours();
  auto run = [&](bool done) {
    CInpPaspDlg dlg;
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_pDBCity = GetCurDB(CBS_CITY);
    dlg.m_pDBMain = GetCurDB(6);
    dlg.m_pDBMeta = GetCurDB(CBS_META);
    dlg.m_pDBNames = GetCurDB(CBS_TOWNNAMES);
    dlg.m_nCodProgram = kGraphForm;
    dlg.m_sTabl = "HGsort";
    dlg.m_asKeyField[0] = "CODHG";
    dlg.m_asKeyVal[0] = code.c_str();
    dlg.m_asKeyIn[0] = code.c_str();
    dlg.m_nKeys = 1;
    dlg.m_nFormMode = 1;
    ulm::testing::ModalActs acts;
    acts.Then<CHourGraphDlg>([&](CHourGraphDlg& d) {
      if (!done) {
        d.SendMessage(WM_COMMAND, IDCANCEL);
        return;
      }
      for (int r = 1; r <= 24; ++r) d.m_pGrid->SetItemText(r, 1, std::to_string(r).c_str());
      d.SendMessage(WM_COMMAND, IDC_IV_DONE);
    });
    RunPassportForm(dlg);
    EXPECT_EQ(acts.Pending(), 0u);
    const bool written = dlg.m_bWritten;
    dlg.FreeLists();
    return written;
  };
  EXPECT_FALSE(run(false));
  EXPECT_EQ(hours(), before);
  run(true);
  std::string expected;
  for (int h = 1; h <= 24; ++h) expected += std::to_string(h) + "=" + std::to_string(h / 12.5).substr(0, 6) + " ";
  EXPECT_EQ(hours(), expected);
  EXPECT_NEAR(std::atof(Sql(water, "SELECT AVGCOEFHG FROM HGsort WHERE CODHG=" + code)[0][0].c_str()), 12.5, 1e-5);
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The address kind a table gives the address form (the name taken in capitals).
TEST(SubFormKinds, TheAddressKindFollowsTheTable) {
  const std::pair<const char*, int> cases[] = {{"consumer", 2}, {"AREALINE", 1}, {"well", 3}, {"ГРП", 5},
                                               {"source", 6},   {"pstation", 7}, {"hydrant", 8}, {"NODE", 10}};
  for (auto& [table, kind] : cases) EXPECT_EQ(CInpPaspDlg::AddressKind(table), kind) << table;
}

namespace {

class DemoWaterRegLoad : public DemoBasesTest {
 protected:
  // The comparison regime of the water base (its one row made when there is none).
  void Regime(int regime) {
    CDatabNet* net = GetCurDB(CBS_NET);
    if (Sql(File("water.mdb"), "SELECT COUNT(*) FROM compar")[0][0] == "0") {
      ASSERT_EQ(net->ExecuteSQLNet("INSERT INTO compar (REGIME) VALUES (1)"), 1);
    }
    ASSERT_EQ(net->ExecuteSQLNet(("UPDATE compar SET GREGIME=" + std::to_string(regime)).c_str()), 1);
  }
  // A water consumer's form at step H: its bases, input algorithm 3 and the seasons' flows and
  // pressures.
  void Prepare(CInpPaspDlg& dlg) {
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_pDBCity = GetCurDB(CBS_CITY);
    dlg.m_pDBMain = GetCurDB(6);
    dlg.m_pDBMeta = GetCurDB(CBS_META);
    dlg.m_nSystem = 3;
    dlg.m_nInpNumAlg = dlg.m_nNumAlg = 3;
    for (auto [field, value] : {std::pair{"QWINTER", "4.5"}, {"QSUMMER", "2.25"}, {"PINW", "31"}, {"PINS", "28"}})
      dlg.SetFieldVal("CONSUMER", field, value, 0);
  }
};

}  // namespace

// The load of the current regime on the water region: the comparison regime chooses the winter or
// the summer flow as the consumer's load and its inlet pressure as the known head, for an existing
// row whose form shows WHATIN and for a new row on its first level's last sublevel; elsewhere, or
// in a regime of neither season, the load and head are not taken from them.
TEST_F(DemoWaterRegLoad, TheRegimeChoosesTheSeasonsFlowAndPressure) {
  SetCurrentRegion(town, 20);
  Open();
  struct Case {
    const char* what;
    int mode;     // 1 existing row, 0 new
    bool whatIn;  // the form shows WHATIN
    int subLevel;
    int regime;
    const char* load;  // expected LOAD, "" for none written
    const char* head;  // expected HKNOWN, "" for none written
  } cases[] = {
      {"existing, winter", 1, true, 1, 1, "4.5", "31"},
      {"existing, summer", 1, true, 1, 2, "2.25", "28"},
      {"existing, no WHATIN", 1, false, 1, 1, "", ""},
      {"new, last sublevel, summer", 0, false, 2, 2, "2.25", "28"},
      {"new, not the last sublevel", 0, false, 1, 1, "", ""},
      {"existing, regime of neither season", 1, true, 1, 3, "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Regime(c.regime));
    CInpPaspDlg dlg;
    Prepare(dlg);
    dlg.m_nVospra = 0;
    dlg.m_nFormMode = static_cast<BYTE>(c.mode);
    dlg.m_nLevels = 1;
    dlg.m_abLevel[0] = 1;
    dlg.m_nLevel = 1;
    dlg.m_nSubLevels = 2;
    dlg.m_abSubLevel[0] = 1;
    dlg.m_abSubLevel[1] = 2;
    dlg.m_nSubLevel = static_cast<BYTE>(c.subLevel);
    if (c.whatIn) {
      dlg.m_asColName[0] = "WHATIN";
      dlg.m_nColCount = 1;
    }
    EXPECT_EQ(dlg.ButFinRegLoad("CONSUMER"), 1);
    const CString load = dlg.GetFieldVal("CONSUMER", "LOAD"), head = dlg.GetFieldVal("CONSUMER", "HKNOWN");
    if (*c.load)
      EXPECT_NEAR(std::atof(load), std::atof(c.load), 1e-6) << load.GetString();
    else
      EXPECT_EQ(load, "");
    EXPECT_EQ(std::string(head.GetString()), c.head);
    EXPECT_EQ(m_boxes->Count(), 0u);
    dlg.FreeLists();
  }
}

// With a calculation graph the regime's load is shown with the node's head and the node's whole
// load (the new consumer's and those standing at the node) before the form goes on: OK lets the
// finish go on, Cancel stops it there.
TEST_F(DemoWaterRegLoad, WithAGraphTheNodesLoadsAreShownAndTheAnswerDecides) {
  SetCurrentRegion(town, 20);
  Open();
  const std::string water = File("water.mdb");
  const std::string node = Sql(water, "SELECT MIN(NUMNODE) FROM consumer")[0][0];
  const auto others = Sql(water, "SELECT SUM(LOAD) FROM consumer WHERE NUMNODE=" + node);
  ASSERT_FALSE(others.empty());
  ASSERT_NO_FATAL_FAILURE(Regime(2));
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    CInpPaspDlg dlg;
    Prepare(dlg);
    dlg.m_nVospra = 1;
    dlg.m_nFormMode = 0;  // a new consumer at the node, on its level's last sublevel
    dlg.m_nLevels = 1;
    dlg.m_abLevel[0] = 1;
    dlg.m_nLevel = 1;
    dlg.m_nSubLevels = 1;
    dlg.m_abSubLevel[0] = 1;
    dlg.m_nSubLevel = 1;
    dlg.m_sKeyField1 = "CODCONS";
    dlg.m_sNodeNum = node.c_str();
    CString shown[3];
    ulm::testing::ModalActs acts;
    acts.Then<CDialInfo>([&](CDialInfo& d) {
      const int ids[3] = {IDC_OR_INFO_VAL1, IDC_OR_INFO_VAL2, IDC_OR_INFO_VAL3};
      for (int i = 0; i < 3; ++i) d.GetDlgItemText(ids[i], shown[i]);
      if (ok)
        ulm::testing::PostClick(d.GetDlgItem(IDC_OR_INFO_OK)->m_hWnd);
      else
        d.PostMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(dlg.ButFinRegLoad("CONSUMER"), ok ? 1 : 0);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_NEAR(std::atof(shown[0]), 2.25, 1e-6) << shown[0].GetString();
    EXPECT_NEAR(std::atof(shown[1]), 28, 1e-6) << shown[1].GetString();
    EXPECT_NEAR(std::atof(shown[2]), 2.25 + std::atof(others[0][0].c_str()), 1e-4) << shown[2].GetString();
    EXPECT_NEAR(std::atof(dlg.GetFieldVal("CONSUMER", "LOAD")), 2.25, 1e-6);
    EXPECT_EQ(m_boxes->Count(), 0u);
    dlg.FreeLists();
  }
}

namespace {

// A node's name on its first sublevel and its address on the second: input type 3, the address
// sublevel's algorithm 13.
constexpr int kNodeTwoStepForm = 186;
constexpr int kNodeNameSubForm = 18601, kNodeAddressStepForm = 18602;

}  // namespace

// A new node's form of two sublevels: the name typed and finished, the address form follows with
// First and Back offered; either of them brings the name's sublevel back with the name typed, and
// the form cancelled there writes nothing.
TEST_F(DemoSubForms, FirstAndBackOfALaterAddressSublevelReturnToTheNamesSublevel) {
  std::vector<std::vector<std::string>> table, field;
  ASSERT_NO_FATAL_FAILURE(NodeNameIds(&table, &field));
  const std::string p = std::to_string(kNodeTwoStepForm), f1 = std::to_string(kNodeNameSubForm),
                    f2 = std::to_string(kNodeAddressStepForm);
  for (const std::string& sql :
       {"INSERT INTO FORMINP (CODPROGRAM, NAMEINP, TYPINP, Numalg, COUNTFIRST) VALUES (" + p +
            ", 'Новый узел', 3, 1, 0)",
        "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, COUNT, MAYDELETE, TABLE_ID, MAYADD, "
        "NUMALG, FICTLEVEL) VALUES (" + p + ", 1, 'Узел', 0, 0, 1, " + table[0][0] + ", 1, 1, 0)",
        "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" + p +
            ", 1, 1, " + f1 + ", 'Название', 1, 1)",
        "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" + p +
            ", 1, 2, " + f2 + ", 'Адрес', 1, 13)",
        "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, WIDTHCNTRL, NoSee, "
        "NoCor) VALUES (" + f1 + ", 1, " + table[0][0] + ", " + field[0][0] + ", 'Название', 1, '', 20, 0, 0)",
        "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, WIDTHCNTRL, NoSee, "
        "NoCor) VALUES (" + f2 + ", 1, " + table[0][0] + ", " + field[0][0] + ", 'Название', 1, '', 20, 0, 0)"})
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  const std::string nodes = Net("SELECT COUNT(*) FROM node")[0][0];
  const std::string areas = Names("SELECT COUNT(*) FROM area")[0][0];
  const std::string fresh = std::to_string(std::atol(Net("SELECT MAX(NUMNODE) FROM node")[0][0].c_str()) + 1);
  for (const int button : {IDC_OR_AREA_FIRST, IDC_OR_AREA_BACK}) {
    SCOPED_TRACE(button == IDC_OR_AREA_FIRST ? "First" : "Back");
    CInpPaspDlg dlg;
    Prepare(dlg);
    dlg.m_nCodProgram = kNodeTwoStepForm;
    dlg.m_asKeyVal[0] = fresh.c_str();
    dlg.m_asKeyIn[0] = fresh.c_str();
    dlg.m_nFormMode = 0;
    bool firstOn = false, backOn = false, nameShown = false;
    int subLevelBack = 0;
    CString nameBack;
    ulm::testing::ModalActs acts;
    // Each act posts its click, so that it has ended before the next window comes.
    acts.Then<CInpPaspDlg>([&](CInpPaspDlg& d) {
      CWnd* edit = d.GetDlgItem(d.ColCtrlId(0));
      nameShown = edit != nullptr;
      if (!edit) {
        ulm::testing::PostClick(d.GetDlgItem(IDCANCEL)->m_hWnd);
        return;
      }
      edit->SetFocus();
      edit->SendMessage(EM_SETSEL, 0, -1);
      ulm::testing::TypeText(edit->m_hWnd, "Новый");
      ulm::testing::PostClick(d.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    });
    acts.Then<CDialArea>([&](CDialArea& d) {
      firstOn = d.GetDlgItem(IDC_OR_AREA_FIRST)->IsWindowEnabled();
      backOn = d.GetDlgItem(IDC_OR_AREA_BACK)->IsWindowEnabled();
      ulm::testing::PostClick(d.GetDlgItem(button)->m_hWnd);
    });
    acts.Then<CInpPaspDlg>([&](CInpPaspDlg& d) {
      subLevelBack = d.m_nSubLevel;
      if (CWnd* edit = d.GetDlgItem(d.ColCtrlId(0))) edit->GetWindowText(nameBack);
      ulm::testing::PostClick(d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    RunPassportForm(dlg);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_TRUE(nameShown);
    EXPECT_TRUE(firstOn);
    EXPECT_TRUE(backOn);
    EXPECT_EQ(subLevelBack, 1);
    EXPECT_EQ(nameBack, "Новый");
    EXPECT_FALSE(dlg.m_bWritten);
    dlg.FreeLists();
  }
  EXPECT_EQ(Net("SELECT COUNT(*) FROM node")[0][0], nodes);
  EXPECT_EQ(Names("SELECT COUNT(*) FROM area")[0][0], areas);
  EXPECT_EQ(m_boxes->Count(), 0u);
}
