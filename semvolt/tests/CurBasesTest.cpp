// The registry of current bases on a generated region: slots, shared connections, derived bases,
// command line, settings and the queries on links, levels and rights.
#include <filesystem>
#include <fstream>
#include <vector>

#include "DialogAnswers.h"
#include "RegionFixture.h"
#include "semvolt/CurBaseChoose.h"
#include "semvolt/CurBases.h"
#include "semvolt/RegionTables.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/UiTestApp.h"

using namespace semvolt_test;
using ulm::testing::MessageBoxAnswerer;

namespace {

const unsigned long kNoChooser = 0xFFFFFFFFUL;  // bit 16: chooser only when needed; 17: never

class CurBasesTest : public FullRegionTest {
 protected:
  void SetUp() override {
    FullRegionTest::SetUp();
    if (IsSkipped()) return;
    ulm::testing::EnsureUiApp();
  }
  void TearDown() override {
    DoneCurBases();
    SetCurBasesCommandLine(nullptr);
  }
  int Init(const char* cmd = "") {
    SetCurBasesCommandLine(cmd);
    return InitCurBases2(kNoChooser, nullptr);
  }
  std::string Ini(const char* key) {
    char buf[256] = {};
    GetPrivateProfileString("MARNSHORT", key, "", buf, sizeof buf, m_folder.File("mnevo.ini").c_str());
    return buf;
  }
};

TEST_F(CurBasesTest, ProgramListsSlotsOfRequestedBase) {
  auto r =
      ulm::testing::RunProgram(ulm::testing::BuiltProgram("lscurbases"), {"/curbase=12"}, m_folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* line : {"slot  0: 2 Описания [mainsrc] open", "slot  1: 11 Названия [town10] open",
                           "slot  2: 10 Центр [town10] open", "slot  3: 3 Город [city3] open",
                           "slot  4: 12 Теплосеть [net12] open", "slot  6: 1 Главная [mainsrc] open",
                           "slot 14: 40 Графика [net12] open", "slot 15: 12 Теплосеть [net12] open",
                           "slot 16: 50 Расчёт [net12] open", "slot 32: 3 Город [city3] open", "slot  9: -"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

TEST_F(CurBasesTest, SlotsShareConnectionsOfOneSource) {
  ASSERT_EQ(Init(), 1);
  EXPECT_EQ(GetCurBaseNum(), 12);
  CDatabNet* meta = GetCurDB(0);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta, GetCurDB(6));          // meta and main in one source
  EXPECT_EQ(GetCurDB(4), GetCurDB(14));  // graphics base in the network base's source
  EXPECT_EQ(GetCurDB(15), GetCurDB(4));  // no archive: the current base
  EXPECT_EQ(GetCurDB(2), GetCurDB(1));   // town and names
  EXPECT_NE(GetCurDB(3), GetCurDB(4));
  EXPECT_EQ(GetCurDB(9), nullptr);
  EXPECT_EQ(GetCurRegNum(9), -1);
  EXPECT_EQ(GetCurTwnNum(), 10);
  EXPECT_EQ(GetCurCnNum(), 3);
  EXPECT_EQ(GetCurTwnCnNum(), 3);
  EXPECT_EQ(GetCurRegDSN(4), "net12");
  int n = 0;
  REGION2* reg = nullptr;
  for (POSITION pos = GetFirstRegPos(); pos;) {
    GetNextReg(pos, reg);
    ++n;
  }
  EXPECT_EQ(n, 10);  // nine rows and the graphics base made for base 13
}

TEST_F(CurBasesTest, CommandLineWritesIniAndSelectsBase) {
  ASSERT_EQ(Init("/curbase=13 /curbase14=40"), 1);
  EXPECT_EQ(Ini("Nregion"), "13");
  EXPECT_EQ(Ini("NregionS13"),
            "52");  // 40 is not a graphics base of 13: one is made (after its calculation base)
  EXPECT_EQ(GetCurRegNum(4), 13);
  DoneCurBases();
  ASSERT_EQ(Init("/curbase=12"), 1);
  EXPECT_EQ(GetCurRegNum(4), 12);
  EXPECT_EQ(Ini("NregionS12"), "40");
}

TEST_F(CurBasesTest, CurbaseWithoutNumberShowsTheChooser) {
  int shown = 0;
  DialogAnswerer answer([&](HWND h) {
    auto* dlg = dynamic_cast<CDCurBaseChoose*>(CWnd::FromHandlePermanent(h));
    if (!dlg) return;
    ++shown;
    for (int i = 0; i < dlg->m_list.GetItemCount(); ++i)
      dlg->m_list.SetItemState(i, dlg->m_list.GetItemData(i) == 13 ? LVIS_SELECTED : 0, LVIS_SELECTED);
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(Init("/curbase"), 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(GetCurRegNum(4), 13);
  EXPECT_EQ(Ini("Nregion"), "13");
}

TEST_F(CurBasesTest, MissingGraphicsBaseIsCreatedInOneChange) {
  ASSERT_EQ(Init(), 1);
  // Base 13 had no graphics base: one was made, one above the highest number, in its source.
  REGION2* g = GetRegion(51);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GRUPREG, 14);
  EXPECT_EQ(g->PATH, "net13");
  int graphics = -1;
  EXPECT_TRUE(GetScrNum(13, graphics));
  EXPECT_EQ(graphics, 51);
  EXPECT_EQ(Ini("NregionS13"), "51");
  EXPECT_EQ(GetBasesCount(nullptr, "NUMREG=51"), 1);
  long rows = 0;
  EXPECT_TRUE(GetCurDB(6)->GetCountTable("reglink", "NUMREG", rows));
  EXPECT_EQ(rows, 5);
}

TEST_F(CurBasesTest, RefusedCommitOfANewGraphicsBaseLeavesItUnmadeAndTheMainBaseOutOfItsTransaction) {
  // The main base refuses the commit that would add base 13's graphics base: the start-up goes on
  // without it (base 12 has its own), nothing of it is left, and the main connection writes again.
  RefuseCommits("main.mdb", "nregion");
  ASSERT_EQ(Init(), 1);
  EXPECT_EQ(GetRegion(51), nullptr);
  int graphics = -1;
  EXPECT_FALSE(GetScrNum(13, graphics));
  EXPECT_EQ(GetCurRegNum(14), 40);
  CDatabNet* mainDb = GetCurDB(6);
  ASSERT_NE(mainDb, nullptr);
  EXPECT_FALSE(mainDb->IsInTransaction());
  EXPECT_EQ(GetBasesCount(nullptr, "NUMREG=51"), 0);
  long rows = 0;
  EXPECT_TRUE(mainDb->GetCountTable("reglink", "NUMREG", rows));
  EXPECT_EQ(rows, 4);
  DoneCurBases();
  AllowCommits("main.mdb");
  ASSERT_EQ(Init(), 1);
  ASSERT_NE(GetRegion(51), nullptr);
  EXPECT_EQ(GetRegion(51)->GRUPREG, 14);
}

TEST_F(CurBasesTest, ASecondStartUpNumbersNewBasesFromItsOwnRows) {
  ASSERT_EQ(Init(), 1);
  ASSERT_NE(GetRegion(51), nullptr);  // made for base 13
  DoneCurBases();
  // The base made is gone again before the next start-up in the same process.
  Run("mainsrc", "DELETE FROM reglink WHERE NUMREG=51; DELETE FROM nregion WHERE NUMREG=51");
  ASSERT_EQ(Init(), 1);
  REGION2* g = GetRegion(51);
  ASSERT_NE(g, nullptr);  // one above the highest row of the main base, not of the earlier run
  EXPECT_EQ(g->GRUPREG, 14);
  EXPECT_EQ(GetRegion(52), nullptr);
}

TEST_F(CurBasesTest, StartUpFailures) {
  MessageBoxAnswerer boxes;
  EXPECT_EQ(Init("/curbase=99"), -2);  // not in nregion and the chooser is forbidden
  EXPECT_TRUE(boxes.Shown("99"));
  WriteMnevo();
  WriteFile("mnevo.ini", "[MARNSHORT]\nNregion=12\n");
  EXPECT_EQ(Init(), -6);
  WriteFile("mnevo.ini", "[MARNSHORT]\nMarn=nosuch\nNregion=12\n");
  EXPECT_EQ(Init(), -7);
  WriteFile("mnevo.ini", "[MARNSHORT]\nMarn=mainsrc\n");
  EXPECT_EQ(Init(), -5);
  EXPECT_EQ(GetCurDB(4), nullptr);  // emptied after a failure
}

TEST_F(CurBasesTest, ABaseThatIsNoNetworkBaseIsNotOpenedAsTheCurrentOne) {
  // Town 10 asked for as the current base: refused as a base that is not there, and nothing is
  // written for it into the main base (no calculation base of the town's bases is there to find).
  Run("mainsrc", "DELETE FROM reglink WHERE NUMREG=50; DELETE FROM nregion WHERE NUMREG=50");
  {
    MessageBoxAnswerer boxes;
    EXPECT_EQ(Init("/curbase=10"), -2);
    EXPECT_TRUE(boxes.Shown("10"));
  }
  WriteMnevo();
  ASSERT_EQ(Init(), 1);
  EXPECT_EQ(GetBasesCount(nullptr, "GRUPREG=16"), 1);  // base 12's, made now
  EXPECT_EQ(GetCurRegNum(16), 41);  // one above the highest row, 40
}

TEST_F(CurBasesTest, FailedOpenOfSlotIsVisibleAndGivesNoConnection) {
  ASSERT_EQ(Init(), 1);
  // The city base's file disappears: its slot fails with the error message and yields null,
  // never a closed connection.
  SpoilBase("city.mdb");
  MessageBoxAnswerer boxes;
  EXPECT_EQ(GetCurDB(3), nullptr);
  EXPECT_GE(boxes.Count(), 1u);
}

TEST_F(CurBasesTest, KeyValuesFromSettingsFiles) {
  ASSERT_EQ(Init(), 1);
  int timer = 0;
  EXPECT_TRUE(GetKeyValue(-1, "", "TIMER", 60, timer));
  EXPECT_EQ(timer, 30);
  int other = 0;
  EXPECT_TRUE(GetKeyValue(13, "gengen", "timer", 60, other));  // same city, same settings
  EXPECT_EQ(other, 30);
  int missing = 0;
  EXPECT_FALSE(GetKeyValue(-1, "", "NOSUCH", 60, missing));
  EXPECT_EQ(missing, 60);
  int word = 5;
  EXPECT_FALSE(GetKeyValue(-1, "", "WORD", 60, word));
  EXPECT_EQ(word, 5);  // not a number: unchanged
  bool flag = true;
  EXPECT_FALSE(GetKeyValue(-1, "", "WORD", false, flag));
  EXPECT_FALSE(flag);
  CString empty;
  EXPECT_FALSE(GetKeyValue(-1, "", "EMPTY", CString("d"), empty));
  EXPECT_EQ(empty, "d");
  int bl = 0;
  EXPECT_TRUE(GetKeyValue(-2, "", "NumSqlBl", 0, bl));
  EXPECT_EQ(bl, 7);
  EXPECT_FALSE(GetKeyValue(12, "", "TIMER", 60, timer));  // no file named for another base
  EXPECT_FALSE(GetKeyValue(-1, "other", "TIMER", 60, timer));
  double d = 0;
  EXPECT_TRUE(GetKeyValue(-1, "gengen", "SYSTEM", 1.5, d));
  EXPECT_EQ(d, 2.0);
  // A real default that no file sets comes back whole, not cut to six decimals.
  EXPECT_FALSE(GetKeyValue(-1, "gengen", "NOSUCH", 2.5e-9, d));
  EXPECT_EQ(d, 2.5e-9);
  float f = 0;
  EXPECT_FALSE(GetKeyValue(-1, "gengen", "NOSUCH", 1.25e-7f, f));
  EXPECT_EQ(f, 1.25e-7f);
  // Copied into the records.
  EXPECT_EQ(GetRegion(12)->SYSTEM, 2);
  EXPECT_EQ(GetRegion(12)->Cshvalve, 1.0);
  EXPECT_TRUE(IsRegIcon(12));
  EXPECT_FALSE(IsRegIcon(10));
  EXPECT_EQ(GetRegion(10)->NumSqlBl, 7);
  EXPECT_EQ(GetGenPath(), m_folder.File("cn3") + "\\");
}

TEST_F(CurBasesTest, ASettingGoneFromItsFileIsGoneAtTheNextStartUp) {
  ASSERT_EQ(Init(), 1);
  int timer = 0;
  ASSERT_TRUE(GetKeyValue(-1, "", "TIMER", 60, timer));
  DoneCurBases();
  WriteFile("cn3/gengen.ini", "[Main]\nSYSTEM=2\n");
  ASSERT_EQ(Init(), 1);
  EXPECT_FALSE(GetKeyValue(-1, "", "TIMER", 60, timer));
  EXPECT_EQ(timer, 60);
}

TEST_F(CurBasesTest, LongSettingValuesArriveWhole) {
  std::string longValue(40000, 'x');
  WriteFile("cn3/gengen.ini", "[Main]\nLONGKEY=" + longValue + "\n");
  ASSERT_EQ(Init(), 1);
  CString value;
  EXPECT_TRUE(GetKeyValue(-1, "", "LONGKEY", CString(), value));
  EXPECT_EQ(value.GetLength(), 40000);
}

TEST_F(CurBasesTest, LinksSystemTypesLevelsAndRights) {
  ASSERT_EQ(Init(), 1);
  int n = -1;
  EXPECT_TRUE(GetCnNum(3, n));
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(GetTownNameNum(12, n));
  EXPECT_EQ(n, 11);
  EXPECT_FALSE(GetCnNum(777, n));
  EXPECT_EQ(GetTypsys(true, -1), 2);
  EXPECT_EQ(GetTypsys(false, -1), 1);
  int number = -1, group = -1;
  CString source;
  EXPECT_TRUE(GetRegByTypsys(1, number, source, group));
  EXPECT_EQ(number, 10);
  EXPECT_EQ(group, 2);
  EXPECT_TRUE(IsLevel(nullptr, -1, true, 20));
  EXPECT_FALSE(IsLevel(nullptr, -1, true, 5));  // a level of the town's layer
  EXPECT_TRUE(GetNregTyp(21, group, number));
  EXPECT_EQ(number, 12);
  EXPECT_EQ(GetNregC(5), 3);
  int lo = 0, hi = 0;
  EXPECT_EQ(UstLevel(nullptr, lo, hi), 3);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 20 + 1);
  {
    MessageBoxAnswerer boxes;
    EXPECT_FALSE(GetNregTyp(99, group, number));
    EXPECT_EQ(boxes.Count(), 1u);
  }
  unsigned long flags = 0;
  GetSupStruct(flags);
  EXPECT_EQ(flags, 3u);
  CAArray<int> list;
  EXPECT_EQ(GetList14(12, &list), 1);
  EXPECT_EQ(list[0], 40);
  int x0, x1, y0, y1;
  GetCoverRect(x0, x1, y0, y1);
  EXPECT_EQ(x0, 10);
  EXPECT_EQ(x1, 100);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(y1, 100);
  // A cover that starts at -1 is a cover all the same; a Null coordinate is none.
  Run("mainsrc", "UPDATE citylink SET XMIN=-1, YMIN=-1, XMAX=500, YMAX=400 WHERE NUMREG=10");
  EXPECT_EQ(GetCityCoverBounds(10, x0, y0, x1, y1), 1);
  GetCoverRect(x0, x1, y0, y1);
  EXPECT_EQ(std::vector<int>({x0, x1, y0, y1}), std::vector<int>({-1, 500, -1, 400}));
  Run("mainsrc", "UPDATE citylink SET YMAX=NULL WHERE NUMREG=10");
  EXPECT_EQ(GetCityCoverBounds(10, x0, y0, x1, y1), 0);
  EXPECT_EQ(y1, -1);
  SPERSON person;
  EXPECT_EQ(GetCurPerson(&person), 1);
  EXPECT_EQ(person.NAME, "Иван");
  EXPECT_TRUE(person.ISSW);
  EXPECT_FALSE(person.ISPRINT);
  EXPECT_EQ(person.NUMREG, -1);
}

TEST_F(CurBasesTest, ClosedConnectionsReopenAndDynasetFlagFromIni) {
  WriteMnevo("isdynaset=1\n");
  ASSERT_EQ(Init(), 1);
  EXPECT_TRUE(GetIsDynaset());
  CDatabNet* net = GetCurDB(4);
  ASSERT_NE(net, nullptr);
  CloseCurBases();
  EXPECT_FALSE(net->IsOpen());
  EXPECT_EQ(GetCurDB(4), net);
  EXPECT_TRUE(net->IsOpen());
  // Any base by number; a quiet open of a broken base shows nothing.
  CDatabNet* db = nullptr;
  bool created = false;
  EXPECT_TRUE(GetDB(13, false, db, created));
  EXPECT_TRUE(created);
  EXPECT_FALSE(GetDB(999, false, db, created));
  SpoilBase("city.mdb");
  CloseCurBases();
  MessageBoxAnswerer boxes;
  EXPECT_FALSE(GetDB(3, false, false, db, created));
  EXPECT_EQ(boxes.Count(), 0u);
  SetIsDynaset(false);
}

TEST_F(CurBasesTest, SettingsFolderOfEachKindOfBase) {
  ASSERT_EQ(Init(), 1);
  int city = -1;
  EXPECT_TRUE(IsGenPathMay(12, true, city));
  EXPECT_EQ(city, 3);
  EXPECT_TRUE(IsGenPathMay(10, false, city));
  EXPECT_FALSE(IsGenPathMay(10, true, city));
  EXPECT_TRUE(IsGenPathMay(11, false, city));
  EXPECT_TRUE(IsGenPathMay(40, true, city));
  EXPECT_TRUE(IsGenPathMay(3, true, city));
  EXPECT_FALSE(IsGenPathMay(1, true, city));
  EXPECT_FALSE(IsGenPathMay(777, true, city));
  std::filesystem::remove(m_folder.File("cn3/plsize.ini"));
  MessageBoxAnswerer boxes;
  EXPECT_EQ(GetPlPath(), m_folder.File("cn3") + "\\");
  EXPECT_EQ(boxes.Count(), 1u);  // the file is missing
}

TEST_F(CurBasesTest, InitPathFillsTheRegistryWithoutDerivations) {
  CDatabNet main;
  SetCurBasesCommandLine("");
  EXPECT_EQ(InitPath2(&main), 1);
  EXPECT_TRUE(main.IsOpen());
  EXPECT_EQ(GetCurRegNum(4), 12);
  EXPECT_EQ(GetCurDB(6), &main);
  EXPECT_EQ(GetCurDB(4), nullptr);  // no derived connections
}

TEST_F(CurBasesTest, BaseMarkedNotEditableByAccessTrue) {
  // Access writes True as -1: that marks a derived base as not editable as well as 1 does.
  Run("mainsrc", "UPDATE nregion SET TYPBASE=3 WHERE NUMREG=13; UPDATE reglink SET NOEDIT=-1 WHERE NUMREG=13");
  ASSERT_EQ(Init("/curbase=13"), 1);
  EXPECT_EQ(IsCurRegNoEdit(), 1);
  DoneCurBases();
  Run("mainsrc", "UPDATE reglink SET NOEDIT=0 WHERE NUMREG=13");
  ASSERT_EQ(Init("/curbase=13"), 1);
  EXPECT_EQ(IsCurRegNoEdit(), 0);
}

TEST_F(CurBasesTest, EveryReglinkRowLinksItsNumcnreg) {
  // The rows of the graphics and calculation bases name their network base in NUMCNREG: they are
  // linked to it as kind 3 too, both ways.
  ASSERT_EQ(Init(), 1);
  for (int derived : {40, 50}) {
    CMMap<long, int>* cities = nullptr;
    ASSERT_TRUE(GetRegion(derived)->GetLinkedRegs(3, cities)) << derived;
    EXPECT_TRUE(cities->HasKey(12)) << derived;
  }
  CMMap<long, int>* graphics = nullptr;
  ASSERT_TRUE(GetRegion(12)->GetLinkedRegs(14, graphics));
  EXPECT_TRUE(graphics->HasKey(40));
  EXPECT_EQ(GetCurCnNum(), 3);  // the current base's city is still its city
}

TEST_F(CurBasesTest, ReadOnlyMainBaseLeavesGraphicsSlotEmptyWithoutABox) {
  // Base 13 has no graphics base, and a read-only main base cannot take one.
  const unsigned long readOnly = kNoChooser & ~(1UL << 2);
  MessageBoxAnswerer boxes;
  ASSERT_EQ(Init("/curbase=12"), 1);
  DoneCurBases();
  SetCurBasesCommandLine("/curbase=12");
  EXPECT_EQ(InitCurBases2(readOnly & ~(1UL << 22), nullptr), 1);
  EXPECT_EQ(GetCurRegNum(14), -1);
  EXPECT_EQ(GetCurRegNum(16), 50);
  DoneCurBases();
  EXPECT_EQ(InitCurBases2(readOnly, nullptr), -14);  // bit 22 asks for slot 14
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(CurBasesTest, FailedCreationOfCalculationBaseLeavesItsSlotEmpty) {
  // A calculation base of the same source already stands in nregion without its link: the new
  // row for base 13 is refused (one base per group and source).
  Run("mainsrc",
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (60, 16, 'Чужой расчёт', 'net13');"
      "CREATE UNIQUE INDEX onepergroup ON nregion (GRUPREG, PATH)");
  MessageBoxAnswerer boxes;
  EXPECT_EQ(Init("/curbase=13"), -18);  // slot 16 stays empty, so its derivation fails
  DoneCurBases();
  SetCurBasesCommandLine("/curbase=13");
  // Without the derivations that start from the network base, the start-up completes.
  const unsigned long fromNetwork = (1UL << 11) | (1UL << 13) | (1UL << 9) | (1UL << 22);
  ASSERT_EQ(InitCurBases2(kNoChooser & ~fromNetwork, nullptr), 1);
  EXPECT_EQ(GetCurRegNum(4), 13);
  EXPECT_EQ(GetCurRegNum(16), -1);
}

TEST_F(CurBasesTest, LinkedBaseOfTheWrongGroupKeepsTheCurrentBaseInItsSlot) {
  // Base 12 names network base 13 as its linked base of kind 9: the mistake is reported, and the
  // program still works on base 12.
  Run("mainsrc", "UPDATE reglink SET NUMREG9=13 WHERE NUMREG=12");
  MessageBoxAnswerer boxes;
  ASSERT_EQ(Init(), 1);
  EXPECT_TRUE(boxes.Shown("13")) << boxes.Count();
  EXPECT_EQ(GetCurRegNum(4), 12);
  EXPECT_EQ(GetCurRegDSN(4), "net12");
  EXPECT_EQ(GetCurRegNum(14), 40);
}

TEST_F(CurBasesTest, NamesBaseWithoutCityIsReported) {
  Run("mainsrc", "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (14, 1, 'Сироты', 'town10')");
  MessageBoxAnswerer boxes;
  ASSERT_EQ(Init(), 1);
  EXPECT_TRUE(boxes.Shown("Сироты"));
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(CurBasesTest, UnopenableMainBaseNamesTheReasonInItsMessage) {
  SpoilBase("main.mdb", true);
  MessageBoxAnswerer boxes;
  EXPECT_EQ(Init(), -7);
  ASSERT_GE(boxes.Count(), 2u);
  // The error box and the start-up's own message both say that the base is not open.
  EXPECT_NE(boxes.Boxes().back().text.find("mainsrc"), std::string::npos);
  EXPECT_NE(boxes.Boxes().back().text.find("не открыта"), std::string::npos)
      << boxes.Boxes().back().text;
}

TEST_F(CurBasesTest, QuietOpenStaysQuietAfterClosing) {
  ASSERT_EQ(Init(), 1);
  CDatabNet* db = nullptr;
  bool created = false;
  CloseCurBases();
  SpoilBase("city.mdb");
  MessageBoxAnswerer boxes;
  EXPECT_FALSE(GetDB(3, false, false, db, created));
  CloseCurBases();
  EXPECT_EQ(GetCurDB(3), nullptr);  // the reopen of slot 3 is as quiet as its caller asked
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(IsYourBaseTest, PersonRestrictions) {
  int g40 = 40, g41 = 41;
  EXPECT_TRUE(IsYourBase(-1, -1, 5, 1, -1, nullptr));
  EXPECT_TRUE(IsYourBase(12, 40, 12, 1, -1, &g40));
  EXPECT_FALSE(IsYourBase(12, 40, 12, 1, -1, &g41));
  EXPECT_TRUE(IsYourBase(12, 40, 13, 2, 12, nullptr));
  EXPECT_FALSE(IsYourBase(12, 40, 13, 1, 12, nullptr));
}

}  // namespace
