// Names of map squares and sheets on a generated region, and the region search dialog offscreen.
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "DialogAnswers.h"
#include "RegionFixture.h"
#include "semvolt/CurBases.h"
#include "semvolt/NameSqPl.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "ui/CWnd.h"

using namespace semvolt_test;
using ulm::testing::MessageBoxAnswerer;

namespace {

const unsigned long kNoNameChooser = 0xFFFFFFFFUL;

// Tests call MakeSheets if they need sheets, then Settings, then Names. The loaded sheets are
// static members of CNameSqPl, shared by the objects alive and read again once the last is gone,
// so a test that changes tables or settings first lets its earlier objects go out of scope.
class NameSqPlTest : public FullRegionTest {
 protected:
  void SetUp() override {
    FullRegionTest::SetUp();
    if (IsSkipped()) return;
    ulm::testing::EnsureUiApp();
    m_boxes = std::make_unique<MessageBoxAnswerer>(IDOK);
  }
  // Objects from Names are locals of the test body, so they are destroyed before the bases are
  // closed here.
  void TearDown() override {
    DoneCurBases();
    SetCurBasesCommandLine(nullptr);
  }
  // The town's sheet tables with a name column of the given width, and its settings.
  void MakeSheets(int nameWidth, const std::string& sheets, const std::string& plcross) {
    // The inserts are appended as they stand, so the text in sheets must end with a semicolon when
    // plcross follows it. The width of CODPL decides how long a sheet name is and how far it is
    // padded.
    Run("town10", "CREATE TABLE codcod (CODPL VARCHAR(" + std::to_string(nameWidth) +
                      ") NOT NULL PRIMARY KEY, SQX INTEGER, SQY INTEGER);"
                      "CREATE TABLE plcross (planshet BYTE NOT NULL PRIMARY KEY, ABCD VARCHAR(64), Break "
                      "VARCHAR(8));" +
                      sheets + plcross);
  }
  void Settings(const std::string& plsize) {
    // Closing first lets a test call this repeatedly; the file has to be written before
    // InitCurBases2 so that the bases open with the new settings.
    DoneCurBases();
    WriteFile("cn3/plsize.ini", "[PLSIZE]\n" + plsize);
    SetCurBasesCommandLine("");
    ASSERT_EQ(InitCurBases2(kNoNameChooser, nullptr), 1);
  }
  std::unique_ptr<CNameSqPl> Names() { return std::make_unique<CNameSqPl>(GetCurDB(2), GetCurDB(1)); }
  std::unique_ptr<MessageBoxAnswerer> m_boxes;
};

}  // namespace

TEST_F(NameSqPlTest, SquaresWithoutSheetsAreNamedByTheirNumbers) {
  // A name is x followed by y, both filled with zeros to MASKSQLEN digits: 5 and 12 give 0512 for
  // 2 and 005012 for 3. NamePl gives the same text, as there are no sheets.
  struct Case {
    const char* mask;
    int x, y;
    const char* name;
  } cases[] = {{"2", 5, 12, "0512"}, {"3", 5, 12, "005012"}, {"2", 0, 0, "0000"}, {"3", 123, 7, "123007"}};
  for (const Case& c : cases) {
    Settings(std::string("planshet=0\nMASKSQLEN=") + c.mask + "\n");
    auto names = Names();
    EXPECT_EQ(CNameSqPl::IsPlanshet(), 0);
    EXPECT_EQ(names->NameSq(c.x, c.y), c.name);
    EXPECT_EQ(names->NamePl(c.x, c.y), c.name);
    int x = -1, y = -1;
    EXPECT_TRUE(names->SqName(c.name, &x, &y)) << c.name;
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  auto names = Names();
  int x = 0, y = 0;
  // The last mask, 3, is still in force. One digit cannot be split into two numbers, and this is
  // refused without a box.
  EXPECT_FALSE(names->SqName("7", &x, &y));
  EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(NameSqPlTest, SeveralLevelsNameEverySquareOfASheetAndReadItBack) {
  // A sheet covers 4 by 4 squares from its lower left corner. Digits 1 2 over 3 4 name its
  // quarters, letters A B over C D the squares of a quarter, with y growing upwards. Square (11,
  // 9) is 3 right and 1 up in N5: the lower right quarter, 4, and its upper right square, B, hence
  // N5-4B.
  MakeSheets(2, "INSERT INTO codcod VALUES ('N5', 8, 8); INSERT INTO codcod VALUES ('N6', 12, 8);",
             "INSERT INTO plcross VALUES (1, '1234', '-');");
  Settings("planshet=1\nplancover=2\nnumsq=1\nABCD=ABCD\n");
  auto names = Names();
  EXPECT_EQ(CNameSqPl::GetSQNameLen(), 2);
  EXPECT_EQ(names->NameSq(11, 9), "N5-4B");
  EXPECT_EQ(names->NamePlMin(11, 9), "N5-4");
  EXPECT_EQ(names->NamePl(11, 9), "N5");
  EXPECT_EQ(names->NameSq(8, 11), "N5-1A");
  EXPECT_EQ(names->NameSq(15, 8), "N6-4D");
  std::set<std::string> seen;
  for (int sx = 8; sx < 16; ++sx)
    for (int sy = 8; sy < 12; ++sy) {
      CString name = names->NameSq(sx, sy);
      seen.insert(name.str());
      int x = -1, y = -1;
      ASSERT_TRUE(names->SqName(name, &x, &y)) << name.str();
      EXPECT_EQ(x, sx) << name.str();
      EXPECT_EQ(y, sy) << name.str();
    }
  // Two sheets of 16 squares give 32 different names, so no two squares share one.
  EXPECT_EQ(seen.size(), 32u);
  EXPECT_EQ(m_boxes->Count(), 0u);

  // A square in no sheet begins with question marks; its name is no sheet's.
  CString outside = names->NameSq(30, 30);
  // As many question marks as the name column is wide, two here and three in the next test.
  EXPECT_EQ(outside.Left(2), "??");
  int x = 0, y = 0;
  EXPECT_FALSE(names->SqName(outside, &x, &y));
  EXPECT_TRUE(m_boxes->Shown("Планшета с таким названием нет"));
  // Emptied so that the count below covers just the two names with wrong letters.
  m_boxes->Clear();
  // Letters of no cell.
  EXPECT_FALSE(names->SqName("N5-4Z", &x, &y));
  // The sheet N5 exists in both names; Z is not among the square letters and 9 not among the
  // quarter digits, and both are reported.
  EXPECT_FALSE(names->SqName("N5-9A", &x, &y));
  EXPECT_EQ(m_boxes->Count(), 2u);
}

TEST_F(NameSqPlTest, OneLevelAppendsTheSquareLettersOnlyWithBlocks) {
  MakeSheets(3, "INSERT INTO codcod VALUES ('P1', 4, 6);", "");
  Settings("planshet=1\nplancover=1\nnumsq=1\nABCD=ABCD\n");
  {
    auto names = Names();
    // Sheet names are padded to the column's width.
    struct {
      // dy = 1 is the upper row, so A and B lie above C and D.
      int dx, dy;
      const char* name;
    } cells[] = {{0, 1, " P1A"}, {1, 1, " P1B"}, {0, 0, " P1C"}, {1, 0, " P1D"}};
    for (auto& c : cells) {
      EXPECT_EQ(names->NameSq(4 + c.dx, 6 + c.dy), c.name);
      EXPECT_EQ(names->NamePlMin(4 + c.dx, 6 + c.dy), " P1");
      int x, y;
      ASSERT_TRUE(names->SqName(c.name, &x, &y));
      EXPECT_EQ(x, 4 + c.dx);
      EXPECT_EQ(y, 6 + c.dy);
    }
  }
  Settings("planshet=1\nplancover=1\nnumsq=0\n");
  auto names = Names();
  EXPECT_EQ(names->NameSq(4, 6), " P1");
  EXPECT_EQ(names->NamePlMin(4, 6), " P1");
  // With numsq=0 the sheet is a single square, so (5, 6), part of P1 under the former settings,
  // now belongs to no sheet.
  EXPECT_EQ(names->NameSq(5, 6), "???");
  EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(NameSqPlTest, LettersThatDoNotFitTheirGridAreReported) {
  MakeSheets(2, "INSERT INTO codcod VALUES ('N5', 8, 8);", "INSERT INTO plcross VALUES (1, '1234', '-');");
  // Four letters fill a grid of 2 by 2, five fill no square grid.
  Settings("planshet=1\nplancover=2\nnumsq=1\nABCD=ABCDE\n");
  auto names = Names();
  EXPECT_EQ(names->NameSq(11, 9), "");
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("ERR 5111"), std::string::npos);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("Ошибка в параметрах планшетов"), std::string::npos);
  int x, y;
  EXPECT_FALSE(names->SqName("N5-4B", &x, &y));
  EXPECT_TRUE(m_boxes->Shown("Буквы квадратов не делятся"));
}

TEST_F(NameSqPlTest, LevelLettersOfAWrongLengthAndLevelsAboveTheCoverAreReported) {
  MakeSheets(2, "INSERT INTO codcod VALUES ('N5', 8, 8);", "INSERT INTO plcross VALUES (1, '123', '-');");
  Settings("planshet=1\nplancover=2\nnumsq=1\nABCD=ABCD\n");
  {
    auto names = Names();
    EXPECT_EQ(names->NameSq(11, 9), "");
    EXPECT_TRUE(m_boxes->Shown("ERR 5011"));
  }
  m_boxes->Clear();
  Run("town10", "INSERT INTO plcross VALUES (3, 'AB', '/');");
  Settings("planshet=1\nplancover=2\nnumsq=1\nABCD=ABCD\n");
  auto names = Names();
  // Level 3 lies above plancover=2 and is reported as soon as the object is made, before a name is
  // asked for.
  EXPECT_TRUE(m_boxes->Shown("выше уровня покрывающих"));
  // The sheets themselves stay listed.
  EXPECT_EQ(CNameSqPl::m_listCodcod.GetCount(), 1);
}

TEST_F(NameSqPlTest, CoverBelowTheSmallestSheetIsRaisedWithAWarning) {
  MakeSheets(2, "INSERT INTO codcod VALUES ('N5', 8, 8);", "");
  Settings("planshet=2\nplancover=1\nnumsq=1\nABCD=ABCD\n");
  auto names = Names();
  EXPECT_TRUE(m_boxes->Shown("plsize.planshet > plsize.plancover"));
  EXPECT_EQ(CNameSqPl::m_listCodcod.GetCount(), 1);
  // With the cover raised to 2, no level lies between sheet and smallest sheet, so the empty
  // plcross is enough and the square letter follows the name directly.
  EXPECT_EQ(names->NameSq(9, 8), "N5D");
}

// The raised cover holds for every object while the sheets stay loaded: a second object, which
// reads the settings again, names the squares as the first.
TEST_F(NameSqPlTest, TheRaisedCoverHoldsForAnObjectMadeWhileTheSheetsAreLoaded) {
  MakeSheets(2, "INSERT INTO codcod VALUES ('N5', 8, 8);", "");
  Settings("planshet=2\nplancover=1\nnumsq=0\n");
  auto first = Names();
  EXPECT_EQ(first->NameSq(8, 8), "N5");
  auto second = Names();
  EXPECT_EQ(second->NameSq(8, 8), "N5");
  // The first object is asked again because the second has read the settings since and could have
  // put the unraised cover back.
  EXPECT_EQ(first->NameSq(8, 8), "N5");
  EXPECT_EQ(m_boxes->Count(), 1u);  // warned once, when the sheets were read
}

TEST_F(NameSqPlTest, SheetsAreReadOnceForTheObjectsAliveTogether) {
  MakeSheets(2, "INSERT INTO codcod VALUES ('N5', 8, 8);", "");
  Settings("planshet=1\nplancover=1\nnumsq=0\n");
  {
    auto first = Names();
    Run("town10", "INSERT INTO codcod VALUES ('N6', 9, 8);");
    auto second = Names();
    EXPECT_EQ(CNameSqPl::m_nRefCodCod, 2);
    // The second object adds a reference without reading the table, so N6, inserted in between, is
    // not listed yet.
    EXPECT_EQ(CNameSqPl::m_listCodcod.GetCount(), 1);
    CNameSqPl copy(*second);
    EXPECT_EQ(CNameSqPl::m_nRefCodCod, 3);
    // The list is not released while objects still use it, and the count still ends at 0 after the
    // block.
    EXPECT_FALSE(CNameSqPl::FreeCodcod());
  }
  EXPECT_EQ(CNameSqPl::m_nRefCodCod, 0);
  EXPECT_EQ(CNameSqPl::m_listCodcod.GetCount(), 0);
  auto third = Names();
  EXPECT_EQ(CNameSqPl::m_listCodcod.GetCount(), 2);
  EXPECT_EQ(third->NameSq(9, 8), "N6");
}

TEST_F(NameSqPlTest, NamesWithoutBasesUseWhatIsLoaded) {
  EXPECT_FALSE(CNameSqPl::UstCodCod(nullptr, GetCurDB(1)));
}

// ---- the region search dialog

namespace {

// SendMessage returns after the handler has run, so a test can read the result on the next line.
// The command goes straight to the dialog and therefore works for a hidden button as well.
void Click(HWND dlg, int id) {
  CWnd* w = CWnd::FromHandle(dlg);
  w->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)w->GetDlgItem(id)->m_hWnd);
}
void SetText(HWND dlg, int id, const char* text) {
  CWnd::FromHandle(dlg)->SetDlgItemText(id, text);
}
std::string Text(HWND dlg, int id) {
  CString s;
  CWnd::FromHandle(dlg)->GetDlgItemText(id, s);
  return s.str();
}
// The default "-" tells a missing key from one that holds 0.
std::string Ini(const std::string& file, const char* key) {
  char buf[64] = {};
  GetPrivateProfileString("Search", key, "-", buf, sizeof buf, file.c_str());
  return buf;
}

}  // namespace

TEST_F(NameSqPlTest, RegionDialogWithoutSheetsChecksTheRectangle) {
  Settings("planshet=0\nMASKSQLEN=2\nXMin=500\nXMax=2500\nYMin=250\nYMax=1000\n");
  auto names = Names();
  std::string ini = m_folder.File("map.ini");
  bool stayedOpen = false, numbersShown = false;
  std::string first;
  {
    DialogAnswerer answer([&](HWND h) {
      CWnd* w = CWnd::FromHandle(h);
      numbersShown = w->GetDlgItem(8000)->IsWindowVisible() && !w->GetDlgItem(8369)->IsWindowVisible();
      // Order of the fields: begin x, begin y, end x, end y. The test has written no search keys
      // yet, and all four show 0.
      first = Text(h, 8000) + "," + Text(h, 8003) + "," + Text(h, 8002) + "," + Text(h, 8001);
      // End x 4 lies left of begin x 5, which brings the one box counted below. The begin of -1 is
      // refused too, but without a box. The last entry, begin and end both at (3, 4), is accepted
      // as a region of one square.
      SetText(h, 8000, "5");
      SetText(h, 8003, "5");
      SetText(h, 8002, "4");
      SetText(h, 8001, "9");
      Click(h, 8366);
      SetText(h, 8000, "-1");
      Click(h, 8366);
      stayedOpen = ::IsWindow(h) && w->IsWindowVisible();
      SetText(h, 8000, "3");
      SetText(h, 8003, "4");
      SetText(h, 8002, "3");
      SetText(h, 8001, "4");
      Click(h, 8366);
    });
    EXPECT_EQ(names->UstRegion(ini.c_str(), "Search", 1), 1);
  }
  EXPECT_TRUE(numbersShown);
  EXPECT_EQ(first, "0,0,0,0");
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("левее или ниже"), std::string::npos);
  EXPECT_EQ(Ini(ini, "SQXBSEARCH") + Ini(ini, "SQYBSEARCH") + Ini(ini, "SQXESEARCH") + Ini(ini, "SQYESEARCH"),
            "3434");

  // Mode 3 takes the whole cover without waiting; a corner button fills both corners.
  EXPECT_EQ(names->UstRegion(ini.c_str(), "Search", 3), 3);
  // The numbers fit squares 250 on a side: x from 500/250 = 2 to 2500/250 - 1 = 9, y from 1 to
  // 1000/250 - 1 = 3. The upper limits are exclusive. No DialogAnswerer exists during this call.
  EXPECT_EQ(Ini(ini, "SQXBSEARCH") + "," + Ini(ini, "SQYBSEARCH") + "," + Ini(ini, "SQXESEARCH") + "," +
                Ini(ini, "SQYESEARCH"),
            "2,1,9,3");
  {
    DialogAnswerer answer([&](HWND h) {
      Click(h, 8023);
      Click(h, 8367);  // hidden outside mode 2, but the command still confirms
    });
    EXPECT_EQ(names->UstRegion(ini.c_str(), "Search", 1), 2);
  }
  EXPECT_EQ(Ini(ini, "SQXBSEARCH") + "," + Ini(ini, "SQYBSEARCH"), "9,3");
}

TEST_F(NameSqPlTest, RegionDialogWithSheetsReadsNamesAndCancelKeepsTheKeys) {
  MakeSheets(2, "INSERT INTO codcod VALUES ('N5', 8, 8); INSERT INTO codcod VALUES ('N6', 12, 8);",
             "INSERT INTO plcross VALUES (1, '1234', '-');");
  Settings("planshet=1\nplancover=2\nnumsq=1\nABCD=ABCD\n");
  auto names = Names();
  std::string ini = m_folder.File("map.ini");
  WriteFile("map.ini", "[Search]\nSQXBSEARCH=8\nSQYBSEARCH=8\nSQXESEARCH=11\nSQYESEARCH=9\n");
  std::string shownBegin, shownEnd, corner;
  bool find2Shown = false;
  {
    DialogAnswerer answer([&](HWND h) {
      shownBegin = Text(h, 8369);
      shownEnd = Text(h, 8368);
      find2Shown = CWnd::FromHandle(h)->GetDlgItem(8367)->IsWindowVisible();
      Click(h, 8023);
      corner = Text(h, 8369);
      // X is no square letter and N7 no sheet, so the dialog stays open and can still be
      // cancelled.
      SetText(h, 8369, "N5-1X");
      SetText(h, 8368, "N7-1A");
      Click(h, 8366);  // both names are refused, each with its message
      CWnd::FromHandle(h)->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(names->UstRegion(ini.c_str(), "Search", 2), 0);
  }
  EXPECT_EQ(shownBegin, "N5-3C");
  EXPECT_EQ(shownEnd, "N5-4B");
  EXPECT_TRUE(find2Shown);
  // The corner button gives the upper right square of the cover, (15, 11), which is the last
  // square of N6.
  EXPECT_EQ(corner, "N6-2B");
  EXPECT_EQ(m_boxes->Count(), 2u);
  // The key keeps the 11 written at the start, since cancelling saves nothing.
  EXPECT_EQ(Ini(ini, "SQXESEARCH"), "11");
  {
    DialogAnswerer answer([&](HWND h) {
      SetText(h, 8369, "N5-3C");
      SetText(h, 8368, "N6-2B");
      Click(h, 8366);
    });
    EXPECT_EQ(names->UstRegion(ini.c_str(), "Search", 1), 1);
  }
  EXPECT_EQ(Ini(ini, "SQXBSEARCH") + "," + Ini(ini, "SQYBSEARCH") + "," + Ini(ini, "SQXESEARCH") + "," +
                Ini(ini, "SQYESEARCH"),
            "8,8,15,11");
}
