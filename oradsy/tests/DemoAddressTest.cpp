// Addresses of objects over a copy of the demo town, on both engines: the address rows (area,
// useadr, listname) in the town-names base, linked into the town base, as the address services
// expect them; the dialog driven by clicks and keys, its silent delete and read modes, the address
// state of a passport form and the object address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoAddressBases.h"
#include "DemoBasesTest.h"
#include "DemoSqlite.h"
#include "oradsy/Address.h"
#include "oradsy/ServiceResource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

class DemoAddressTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    MakeAddressBases(town);
  }
  void Names(const std::string& sql) { Exec(File("townnames.mdb"), sql); }
  std::vector<std::vector<std::string>> NameRows(const std::string& sql) {
    return Sql(File("townnames.mdb"), sql);
  }
  std::string Uses(int area) {
    std::string out;
    for (const auto& r : NameRows("SELECT NUMREG, TYPADR, NUMADR FROM useadr WHERE NUMAREA = " +
                                  std::to_string(area) + " ORDER BY TYPADR, NUMREG"))
      out += (out.empty() ? "" : ";") + r[0] + "/" + r[1] + "/" + r[2];
    return out;
  }
  int Areas(int area) {
    return std::stoi(NameRows("SELECT count(*) FROM area WHERE NUMAREA = " + std::to_string(area))[0][0]);
  }
  void Use(int area, int base, int kind, int count) {
    Names("INSERT INTO useadr (NUMAREA, NUMREG, TYPADR, EXGRAFOBJ, NUMADR) VALUES (" + std::to_string(area) +
          ", " + std::to_string(base) + ", " + std::to_string(kind) + ", 1, " + std::to_string(count) + ")");
  }
  // The street chosen in the dialog's list as a hand does it (selection and its notification).
  static void ChooseStreet(CDialArea& d, const char* name) {
    CComboBox* street = static_cast<CComboBox*>(d.GetDlgItem(IDC_OR_AREA_STREET));
    ASSERT_GE(street->SelectString(-1, name), 0) << name;
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_AREA_STREET, CBN_SELCHANGE), LPARAM(street->m_hWnd));
  }
  static void TypeAddress(CDialArea& d, const char* text) {
    CWnd* edit = d.GetDlgItem(IDC_OR_AREA_ADDRESS);
    edit->EnableWindow(TRUE);
    edit->SetWindowText("");
    ulm::testing::TypeText(edit->m_hWnd, text);
  }
  // The next address dialog answered by hand: the street chosen, the address typed, written.
  static void WriteByHand(ulm::testing::ModalActs& acts, const char* street, const char* address) {
    acts.Then<CDialArea>([=](CDialArea& d) {
      ChooseStreet(d, street);
      TypeAddress(d, address);
      ulm::testing::PostClick(d.GetDlgItem(IDC_OR_AREA_WRITE)->m_hWnd);
    });
  }
};

}  // namespace

// Delete mode: a use row counting three objects counts two, the area stays; its last object takes
// the use row and then the area row; an area line's address (FREEADR on, ModeAdrBld 1) takes every
// use of the area with it. Table names in any letter case; "ГРП" is kind 5.
TEST_F(DemoAddressTest, DeleteModeLowersTheCountAndTheLastUseTakesTheArea) {
  Open();
  const int net = GetCurBaseNum(), twn = GetCurTwnNum();
  Use(1, net, 2, 3);
  CAdrObj consumer(GetCurDB(CBS_TOWNNAMES), 1);
  consumer.m_sTabl = "consumer";
  ASSERT_TRUE(consumer.DelAddress());
  EXPECT_EQ(consumer.m_nRemain, 2);
  EXPECT_EQ(Uses(1), std::to_string(net) + "/2/2");
  EXPECT_EQ(Areas(1), 1);
  ASSERT_TRUE(DelObjectAddress(1, 0, "CONSUMER"));
  ASSERT_TRUE(DelObjectAddress(1, 0, "Consumer"));
  EXPECT_EQ(Uses(1), "");
  EXPECT_EQ(Areas(1), 0);

  Use(2, net, 5, 1);
  Use(2, net, 2, 1);
  ASSERT_TRUE(DelObjectAddress(2, 0, "ГРП"));
  EXPECT_EQ(Uses(2), std::to_string(net) + "/2/1");  // another kind remains: the area stays
  EXPECT_EQ(Areas(2), 1);

  Use(2, twn, 1, 1);
  ASSERT_TRUE(DelObjectAddress(2, twn, "AREALINE"));
  EXPECT_EQ(Uses(2), "");
  EXPECT_EQ(Areas(2), 0);
  // No address, or an area gone already: nothing is left to remove, and the removal is done.
  EXPECT_TRUE(DelObjectAddress(0, 0, "CONSUMER"));
  EXPECT_TRUE(DelObjectAddress(77, 0, "CONSUMER"));
}

// Read mode gives the texts of an area without showing the dialog; a missing area gives 0 and
// leaves the outputs alone.
TEST_F(DemoAddressTest, ReadModeGivesTheTextsOfAnArea) {
  Open();
  long area = -5;
  CString district = "x", street = "x", address = "x";
  int existing = -1;
  ASSERT_EQ(WorkArea(4, 0, 2, 2, &area, &district, &street, &address, &existing), 1);
  EXPECT_EQ(area, 2);
  EXPECT_EQ(street, "Лесная");
  EXPECT_EQ(address, "7а");
  EXPECT_EQ(WorkArea(4, 0, 2, 99, &area, &district, &street, &address, &existing), 0);
  EXPECT_EQ(address, "7а");
}

// Input by hand: an area line gets a new address (area row with the next number, its use row,
// NumStr remembered); a consumer takes an existing one by another letter case and is counted;
// a second consumer there raises NUMADR; a consumer's new address is refused with FREEADR on.
TEST_F(DemoAddressTest, TheWriteTakesOrMakesTheAreaAndCountsItsObjects) {
  Open();
  const int net = GetCurBaseNum(), twn = GetCurTwnNum();
  ulm::testing::ModalActs acts;
  WriteByHand(acts, "Садовая", "12б");
  long area = 0;
  CString district, street, address;
  int existing = -1;
  ASSERT_EQ(WorkArea(1, 0, 1, 0, &area, &district, &street, &address, &existing), 1);
  EXPECT_EQ(area, 4);
  EXPECT_EQ(existing, 0);
  EXPECT_EQ(street + " " + address, "Садовая 12б");
  EXPECT_EQ(NameRows("SELECT STREET, ADDRESS FROM area WHERE NUMAREA = 4"),
            (std::vector<std::vector<std::string>>{{"102", "12б"}}));
  EXPECT_EQ(Uses(4), std::to_string(twn) + "/1/1");
  char buf[22] = "";
  GetPrivateProfileString("AREA", "NumStr", "", buf, sizeof buf, "./rizire.ini");
  EXPECT_STREQ(buf, "102");

  for (int n = 1; n <= 2; ++n) {
    WriteByHand(acts, "Садовая", "12Б");
    ASSERT_EQ(WorkArea(1, 0, 2, 0, &area, &district, &street, &address, &existing), 1);
    EXPECT_EQ(area, 4);
    EXPECT_EQ(existing, 1);
  }
  EXPECT_EQ(Uses(4), std::to_string(twn) + "/1/1;" + std::to_string(net) + "/2/2");

  acts.Then<CDialArea>([&](CDialArea& d) {
    ChooseStreet(d, "Садовая");
    TypeAddress(d, "99");
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_AREA_WRITE, BN_CLICKED),
                  LPARAM(d.GetDlgItem(IDC_OR_AREA_WRITE)->m_hWnd));
    ulm::testing::PostClick(d.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(WorkArea(1, 0, 2, 0, &area, &district, &street, &address, &existing), 0);
  EXPECT_TRUE(m_boxes->Shown("Новый адрес можно ввести только"));
  m_boxes->Clear();
  EXPECT_EQ(NameRows("SELECT count(*) FROM area")[0][0], "4");
}

// Edit mode with FREEADR on: a new address for a consumer is refused before anything is removed,
// so the old address keeps its count; an edit to an existing address moves the use there and the
// old area, left unused, goes.
TEST_F(DemoAddressTest, AnEditRefusedLeavesTheOldAddressAndAnEditDoneMovesTheUse) {
  Open();
  const int net = GetCurBaseNum();
  Use(1, net, 2, 1);
  ulm::testing::ModalActs acts;
  acts.Then<CDialArea>([&](CDialArea& d) {
    TypeAddress(d, "новый");
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_AREA_WRITE, BN_CLICKED),
                  LPARAM(d.GetDlgItem(IDC_OR_AREA_WRITE)->m_hWnd));
    ulm::testing::PostClick(d.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  long area = 0;
  CString district, street, address;
  int existing = -1;
  EXPECT_EQ(WorkArea(3, 0, 2, 1, &area, &district, &street, &address, &existing), 0);
  EXPECT_TRUE(m_boxes->Shown("Новый адрес можно ввести только"));
  m_boxes->Clear();
  EXPECT_EQ(Uses(1), std::to_string(net) + "/2/1");
  EXPECT_EQ(Areas(1), 1);

  acts.Then<CDialArea>([&](CDialArea& d) {
    TypeAddress(d, "7а");
    ulm::testing::PostClick(d.GetDlgItem(IDC_OR_AREA_WRITE)->m_hWnd);
  });
  ASSERT_EQ(WorkArea(3, 0, 2, 1, &area, &district, &street, &address, &existing), 1);
  EXPECT_EQ(area, 2);
  EXPECT_EQ(Uses(2), std::to_string(net) + "/2/1");
  EXPECT_EQ(Uses(1), "");
  EXPECT_EQ(Areas(1), 0);
}

// The passport form's address level: the dialog only records what to write; the rows are written
// at the passport write with a number of the write's own (a row another user stored meanwhile
// under the number the dialog saw is skipped), in the caller's transaction.
TEST_F(DemoAddressTest, TheAddressStateRecordsAndWritesLaterWithANumberOfItsOwn) {
  Open();
  const int net = GetCurBaseNum();
  CStringArray formNames, formValues, resNames, resValues, addr;
  formValues.Add("0");
  CAreaStat state;
  state.m_pDBNames = GetCurDB(CBS_TOWNNAMES);
  state.m_pDBType = GetCurDB(CBS_MAIN);
  state.m_nKind = 1;
  state.m_nFormMode = 0;
  state.m_pFormNames = &formNames;
  state.m_pFormValues = &formValues;
  state.m_pResNames = &resNames;
  state.m_pResValues = &resValues;
  state.m_pAddrArray = &addr;
  EXPECT_FALSE(state.AreaStatForm());  // no third base: no dialog
  state.m_pDBThird = GetCurDB(CBS_NET);
  ulm::testing::ModalActs acts;
  WriteByHand(acts, "Лесная", "40");
  ASSERT_TRUE(state.AreaStatForm());
  EXPECT_EQ(state.m_bLast, 1);
  EXPECT_EQ(state.m_bRowsToWrite, 1);
  EXPECT_EQ(state.m_bAddArea, 1);
  EXPECT_EQ(state.m_bAddUse, 1);
  ASSERT_EQ(addr.GetSize(), 6);
  EXPECT_EQ(addr[1], "40");
  EXPECT_EQ(resValues[0], "4");
  EXPECT_EQ(NameRows("SELECT count(*) FROM area")[0][0], "3");  // nothing written yet
  Names("INSERT INTO area (NUMAREA, STREET, DISTRICT, ADDRESS) VALUES (4, 102, 201, '8')");

  CDatabNet* names = GetCurDB(CBS_TOWNNAMES);
  ASSERT_TRUE(names->BeginTrans());
  const long written = state.WrAddresAfter();
  EXPECT_EQ(written, 5);
  names->Rollback();
  EXPECT_EQ(Areas(5), 0);  // the caller's transaction rolled back takes the rows with it
  const long again = state.WrAddresAfter();
  EXPECT_EQ(again, 5);
  EXPECT_EQ(NameRows("SELECT STREET, ADDRESS FROM area WHERE NUMAREA = 5"),
            (std::vector<std::vector<std::string>>{{"101", "40"}}));
  EXPECT_EQ(Uses(5), std::to_string(GetCurTwnNum()) + "/1/1");
  (void)net;
}

// A passport form's address edited on its level: the old address stays until the passport write,
// which removes it with the new address's rows in the write's transaction (rolled back with it).
// Before, the dialog removed it at once, and a form cancelled or refused afterwards left the object
// naming an address that was gone.
TEST_F(DemoAddressTest, AnAddressEditedInAPassportFormIsMovedByThePassportWrite) {
  Open();
  const int net = GetCurBaseNum();
  Use(1, net, 2, 1);
  CStringArray formNames, formValues, resNames, resValues, addr;
  formValues.Add("1");
  CAreaStat state;
  state.m_pDBNames = GetCurDB(CBS_TOWNNAMES);
  state.m_pDBType = GetCurDB(CBS_MAIN);
  state.m_pDBThird = GetCurDB(CBS_NET);
  state.m_nKind = 2;
  state.m_nFormMode = 1;
  state.m_pFormNames = &formNames;
  state.m_pFormValues = &formValues;
  state.m_pResNames = &resNames;
  state.m_pResValues = &resValues;
  state.m_pAddrArray = &addr;
  ulm::testing::ModalActs acts;
  acts.Then<CDialArea>([&](CDialArea& d) {
    TypeAddress(d, "7а");
    ulm::testing::PostClick(d.GetDlgItem(IDC_OR_AREA_WRITE)->m_hWnd);
  });
  ASSERT_TRUE(state.AreaStatForm());
  EXPECT_EQ(state.m_bRowsToWrite, 1);
  ASSERT_EQ(resValues.GetSize(), 1);
  EXPECT_EQ(resValues[0], "2");
  EXPECT_EQ(Uses(1), std::to_string(net) + "/2/1");  // nothing changed yet
  EXPECT_EQ(Areas(1), 1);

  CDatabNet* names = GetCurDB(CBS_TOWNNAMES);
  ASSERT_TRUE(names->BeginTrans());
  EXPECT_EQ(state.WrAddresAfter(), 2);
  names->Rollback();  // the passport write refused
  EXPECT_EQ(Uses(1), std::to_string(net) + "/2/1");
  EXPECT_EQ(Uses(2), "");
  EXPECT_EQ(Areas(1), 1);

  EXPECT_EQ(state.WrAddresAfter(), 2);
  EXPECT_EQ(Uses(2), std::to_string(net) + "/2/1");
  EXPECT_EQ(Uses(1), "");
  EXPECT_EQ(Areas(1), 0);
  m_boxes->Clear();
}

// The object address from the object's key columns: the first row's NUMAREA; a table without the
// column has no address; a table that cannot be read leaves the address unknown, and DelAddress
// says so instead of claiming success.
TEST_F(DemoAddressTest, TheObjectAddressIsReadFromItsKeysAndAFailedReadIsNoSuccess) {
  const auto consumer =
      Sql(File("network.mdb"),
          "SELECT CODCONS, NUMAREA FROM consumer WHERE NUMAREA IS NOT NULL ORDER BY CODCONS");
  ASSERT_FALSE(consumer.empty());
  const auto bare = Sql(File("network.mdb"), "SELECT min(NUMNODE) FROM node WHERE NUMAREA IS NULL");
  ASSERT_FALSE(bare.empty());
  Open();
  CString keys[] = {"CODCONS"}, values[] = {consumer[0][0].c_str()};
  BYTE kinds[] = {1}, numbers[] = {0};  // CODCONS is a text
  CAdrObj found(GetCurDB(CBS_NET), GetCurDB(CBS_TOWNNAMES), "consumer", 1, keys, values, kinds);
  EXPECT_EQ(found.m_nNumArea, std::stol(consumer[0][1]));
  EXPECT_EQ(found.m_nAreas, 1);
  CString nodeKeys[] = {"NUMNODE"}, nodeValues[] = {bare[0][0].c_str()};  // a node without an address
  CAdrObj none(GetCurDB(CBS_NET), GetCurDB(CBS_TOWNNAMES), "node", 1, nodeKeys, nodeValues, numbers);
  EXPECT_EQ(none.m_nNumArea, 0);
  EXPECT_TRUE(none.DelAddress());
  CString bad[] = {"1; DROP"};  // a number key that is no number
  CAdrObj unread(GetCurDB(CBS_NET), GetCurDB(CBS_TOWNNAMES), "consumer", 1, keys, bad, numbers);
  EXPECT_EQ(unread.m_nNumArea, -1);
  EXPECT_FALSE(unread.DelAddress());
}

namespace {

// The demo town's own addresses, as generated.
class DemoTownAddressTest : public DemoBasesTest {};

}  // namespace

// A consumer's address on the town itself: found from the consumer's key, then read back in read
// mode as the town-names base holds it (the street from the streets' name list), the same house
// the consumer's name gives.
TEST_F(DemoTownAddressTest, AConsumersAddressIsFoundAndReadBackFromTheTownsNamesBase) {
  const auto consumer =
      Sql(File("network.mdb"),
          "SELECT CODCONS, NUMAREA, NAMCONS FROM consumer WHERE NUMAREA IS NOT NULL ORDER BY CODCONS");
  ASSERT_FALSE(consumer.empty());
  const auto area = Sql(File("townnames.mdb"),
                        "SELECT street.NAME, area.ADDRESS, street.TYPNAM FROM area INNER JOIN listname AS "
                        "street ON area.STREET = street.NUMNAME WHERE area.NUMAREA = " +
                            consumer[0][1]);
  ASSERT_EQ(area.size(), 1u);
  EXPECT_EQ(area[0][2], "2");  // the name list of streets (address kind 1)
  Open();
  CString keys[] = {"CODCONS"}, values[] = {consumer[0][0].c_str()};
  BYTE kinds[] = {1};
  CAdrObj found(GetCurDB(CBS_NET), GetCurDB(CBS_TOWNNAMES), "consumer", 1, keys, values, kinds);
  ASSERT_EQ(found.m_nNumArea, std::stol(consumer[0][1]));
  long number = -1;
  CString district, street, address;
  int existing = -1;
  ASSERT_EQ(WorkArea(4, 0, 2, found.m_nNumArea, &number, &district, &street, &address, &existing), 1);
  EXPECT_EQ(number, found.m_nNumArea);
  EXPECT_EQ(std::string(street.GetString()), area[0][0]);
  EXPECT_EQ(std::string(address.Trim().GetString()), area[0][1]);
  EXPECT_NE(consumer[0][2].find(area[0][0] + ", " + area[0][1]), std::string::npos) << consumer[0][2];
}

// The sources' and the pump station's addresses are their nodes': each found by CAdrObj from the
// node's key and counted in useadr under its own kind (6 a source, 7 a pump station); one address
// serves three objects of the network base (a consumer, the second source, the pump station) besides
// its building's outline in the town base. The town's settings make a
// deleted consumer node give up its consumers' addresses (CONSNUMAR).
TEST_F(DemoTownAddressTest, SourcesAndThePumpStationHaveAddressesAndOneAddressServesThree) {
  const auto nodes = Sql(File("network.mdb"),
                         "SELECT n.NUMNODE, n.NUMAREA, 6 FROM node AS n INNER JOIN source AS s ON s.NUMNODE = "
                         "n.NUMNODE UNION ALL SELECT n.NUMNODE, n.NUMAREA, 7 FROM node AS n INNER JOIN "
                         "pstation AS p ON p.NUMNODE = n.NUMNODE ORDER BY 3, 1");
  ASSERT_EQ(nodes.size(), 3u);
  Open();
  for (const auto& n : nodes) {
    SCOPED_TRACE(n[0]);
    CString keys[] = {"NUMNODE"}, values[] = {n[0].c_str()};
    BYTE kinds[] = {0};
    CAdrObj found(GetCurDB(CBS_NET), GetCurDB(CBS_TOWNNAMES), "node", 1, keys, values, kinds);
    ASSERT_GT(found.m_nNumArea, 0);
    EXPECT_EQ(std::to_string(found.m_nNumArea), n[1]);
    EXPECT_EQ(Sql(File("townnames.mdb"), "SELECT EXGRAFOBJ, NUMADR FROM useadr WHERE NUMAREA = " + n[1] + " AND TYPADR = " + n[2]),
              (std::vector<std::vector<std::string>>{{n[0], "1"}}));
  }
  EXPECT_EQ(Sql(File("townnames.mdb"), "SELECT TYPADR FROM useadr WHERE NUMAREA = " + nodes[2][1] +
                                                " AND NUMREG = " + std::to_string(GetCurBaseNum()) + " ORDER BY TYPADR"),
            (std::vector<std::vector<std::string>>{{"2"}, {"6"}, {"7"}}));
  EXPECT_EQ(nodes[1][1], nodes[2][1]);  // the second source shares the pump station's address
  bool consNumAr = false;
  EXPECT_TRUE(GetKeyValue(-1, "", "CONSNUMAR", false, consNumAr));
  EXPECT_TRUE(consNumAr);
}

// A use table without its count column (NUMADR is optional): a second consumer at an address the
// first one took shares its use row, which stays as it is, and the address is written.
TEST_F(DemoAddressTest, ASecondObjectAtAnAddressIsWrittenWhereTheUsesAreNotCounted) {
  const std::string names = File("townnames.mdb");
  Exec(names, ServerSchemaOf(names).empty() ? "ALTER TABLE useadr DROP COLUMN NUMADR"
                                            : "ALTER TABLE useadr DROP COLUMN NUMADR CASCADE");
  Open();
  const int net = GetCurBaseNum();
  ulm::testing::ModalActs acts;
  for (int n = 1; n <= 2; ++n) {
    WriteByHand(acts, "Лесная", "5");
    long area = 0;
    CString district, street, address;
    int existing = -1;
    EXPECT_EQ(WorkArea(1, 0, 2, 0, &area, &district, &street, &address, &existing), 1) << n;
    EXPECT_EQ(area, 1) << n;
  }
  EXPECT_EQ(NameRows("SELECT NUMREG, TYPADR FROM useadr WHERE NUMAREA = 1"),
            (std::vector<std::vector<std::string>>{{std::to_string(net), "2"}}));
}
