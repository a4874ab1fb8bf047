// The digitizer, paper and raster pages of graphic input on the demo town (which gets a digitizer
// and rasters in its key file), driven by real clicks and keys.
#include "SetupPagesFixture.h"
#include "res/setup.h"
#include "testing/UiColourAnswer.h"

using namespace setuptest;

namespace {

// Adds the two device switches to the town's key file before the start, since the digitizer, paper
// and raster pages depend on them. A failed ASSERT in the helper ends the helper alone; the
// calling test goes on.
class SetupPaperTest : public SetupPagesTest {
 protected:
  void OpenWithDevices() {
    const std::string keys = town + "/city3/plsize.ini";
    ASSERT_TRUE(WritePrivateProfileString("PLSIZE", "Digitizer", "1", keys.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("PLSIZE", "Raster", "1", keys.c_str()));
    Open(true);
    // Checked at once, so that a missed switch shows up here and not as a missing page later.
    ASSERT_TRUE(app->Digitizer && app->Raster);
  }
};

// Types the square count and leaves the page for another tab: the page stays when it refuses.
struct SquareCase {
  const char* typed;
  UINT message;  // 0: taken
};

}  // namespace

TEST_F(SetupPaperTest, SquareCountsMustFitTheSheetAndThePaperScaleIsStoredAsItsCode) {
  // Without 1:500 the list's positions no longer follow the scale codes.
  demo::RunOrThrow(Db(0), "DELETE FROM MetaGlobNam WHERE ClassID=2702 AND ClassValueID=1");
  OpenWithDevices();
  // The three values describe the sheet that the square counts are tested against; they are pinned
  // first so that a changed demo town fails here and not as a puzzling refusal below.
  ASSERT_EQ(app->planshet, 1);
  ASSERT_EQ(app->numsq, 2);
  ASSERT_EQ(app->Sizx, 250);
  const SquareCase cases[] = {{"7", IDS_GRID_NOT_DIVIDING}, {"4", IDS_GRID_IS_SHEET}, {"1", IDS_GRID_TOO_FEW},
                              {"8", 0}};
  // For each count typed: the index of the page that is active after trying to leave, and the
  // boxes shown on the way.
  std::vector<std::pair<int, std::vector<std::string>>> seen;
  bool squaresOffAtStart = false, squaresOnAfterGrid = false;
  CString scaleShown, squaresAtOk;
  int paperPage = -1, viewPage = -1;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              CSetupPaperP* p = &s.m_paper;
              // The indexes are asked of the running sheet, because a page's position depends on
              // which other pages the sheet was built with.
              paperPage = s.GetPageIndex(p);
              viewPage = s.GetPageIndex(&s.m_view);
              Go(s, p);
              squaresOffAtStart = !p->GetDlgItem(1260)->IsWindowEnabled();
              p->GetDlgItemText(1257, scaleShown);
              // Choosing a grid type is what enables the square count; it has to come before the
              // counts are typed.
              Choose(p, 1256, 1);
              squaresOnAfterGrid = p->GetDlgItem(1260)->IsWindowEnabled() != FALSE;
              // TakeBoxes hands over the texts so far and starts afresh, so the first case does
              // not inherit an earlier box.
              TakeBoxes();
              for (const SquareCase& c : cases) {
                Type(p, 1260, c.typed);
                Go(s, &s.m_view);
                seen.push_back({s.GetActiveIndex(), TakeBoxes()});
                // After a refusal the paper page is still active and this changes nothing; after
                // the accepted 8 it returns from the view page, so that the scale can be chosen
                // next.
                Go(s, p);
              }
              Choose(p, 1257, 1);  // 1:2000, code 3
              // Read just to be printed if the check of the stored count fails.
              p->GetDlgItemText(1260, squaresAtOk);
              PressOk(s);
            }),
            IDOK);
  EXPECT_TRUE(squaresOffAtStart);
  EXPECT_EQ(scaleShown, "1:1000");  // code 2 by default
  EXPECT_TRUE(squaresOnAfterGrid);
  ASSERT_EQ(seen.size(), 4u);
  CString notDividing;
  AfxFormatString2(notDividing, IDS_GRID_NOT_DIVIDING, "250", "250");
  // A refused count keeps the paper page active with its message as the last box; the accepted 8
  // reaches the view page with no box.
  EXPECT_EQ(seen[0].first, paperPage);
  EXPECT_EQ(seen[0].second.back(), notDividing.str());
  EXPECT_EQ(seen[1].first, paperPage);
  EXPECT_EQ(seen[1].second.back(), Text(IDS_GRID_IS_SHEET).str());
  EXPECT_EQ(seen[2].first, paperPage);
  EXPECT_EQ(seen[2].second.back(), Text(IDS_GRID_TOO_FEW).str());
  EXPECT_EQ(seen[3].first, viewPage);
  EXPECT_TRUE(seen[3].second.empty());
  IniKeys keys = Keys();
  // With code 1 deleted the list holds codes 2, 3 and on, so position 1 is code 3. Storing the
  // position plus one would have given 2.
  EXPECT_EQ(keys["Tavimor/PlPaper"], "3");
  EXPECT_EQ(keys["Tavimor/typgrid"], "1");
  EXPECT_EQ(keys["Tavimor/NumSqT"], "8") << squaresAtOk;
  EXPECT_EQ(keys["Tavimor/TypSetSq"], "1");  // a stored 0 shows as 1
  Restart();
  EXPECT_EQ(app->TypGrid, 1);
  EXPECT_EQ(app->NumSqT, 8);
}

TEST_F(SetupPaperTest, DigitizerToleranceIsBoundByTheTypeAndPagesWaitForTheDigitizer) {
  OpenWithDevices();
  // The one answer is magenta: 255 + 255 * 65536 = 16711935, the text expected in ColorCursorDig.
  ulm::testing::ColourDialogAnswerer colours({RGB(255, 0, 255)});
  std::vector<std::string> small, large;
  CString afterSmall, typeShown;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              CSetupDigitP* p = &s.m_digit;
              Go(s, p);
              p->GetDlgItemText(1300, typeShown);
              TakeBoxes();
              // Real clicks move the focus into the field and, with the click on 1366, away from
              // it, as a user would; the refusal has to be on record by the time the boxes are
              // taken.
              ulm::testing::Click(Ctl(p, 1267));
              Type(p, 1267, "1.5");
              ulm::testing::Click(Ctl(p, 1366));
              ulm::testing::PumpPending();
              small = TakeBoxes();
              // The refused 1.5 is not left standing: the field shows 5.00 again, formatted with a
              // leading space.
              p->GetDlgItemText(1267, afterSmall);
              ulm::testing::Click(Ctl(p, 1267));
              Type(p, 1267, "250");
              ulm::testing::Click(Ctl(p, 1366));
              ulm::testing::PumpPending();
              large = TakeBoxes();
              Type(p, 1267, "7");
              Type(p, 1368, "9.7");
              Choose(p, 1300, 2);
              Choose(p, 1301, 2);
              Tick(p, 1360);  // the cursor's colour is stored at once
              PressCancel(s);
            }),
            IDCANCEL);
  EXPECT_EQ(typeShown, "Дигитайзер A1");
  CString msg;
  // The message carries the limit: 1.5 is below 2, and further down 250 is above 200.
  AfxFormatString1(msg, IDS_DIG_TOO_SMALL, "2");
  EXPECT_EQ(small, std::vector<std::string>{msg.str()});
  EXPECT_EQ(afterSmall, " 5.00");
  AfxFormatString1(msg, IDS_DIG_TOO_LARGE, "200");
  EXPECT_EQ(large, std::vector<std::string>{msg.str()});
  EXPECT_EQ(Keys()["Tavimor/ColorCursorDig"], "16711935");
  // Counted and not read by index, because indexing a map makes a missing key look like an empty
  // one. The cancel dropped the new type although the colour picked in the same run stayed.
  EXPECT_EQ(Keys().count("Tavimor/NDig"), 0u);

  double koef = 0;
  // The same entries as in the cancelled run, this time with OK, so the two runs differ in how
  // they end.
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              CSetupDigitP* p = &s.m_digit;
              Go(s, p);
              Type(p, 1267, "7");
              Type(p, 1368, "9.7");
              Choose(p, 1300, 2);
              Choose(p, 1301, 2);
              PressOk(s);
              koef = p->m_koef;
            }),
            IDOK);
  IniKeys keys = Keys();
  // Type and port are stored as position plus one: position 2 becomes 3 in both keys.
  EXPECT_EQ(keys["Tavimor/NDig"], "3");
  EXPECT_EQ(keys["Tavimor/Port"], "3");
  // The key keeps whole numbers: 9.7 is stored as 9, cut off and not rounded to 10.
  EXPECT_EQ(keys["Tavimor/DigBut3"], "9");
  EXPECT_DOUBLE_EQ(koef, 5.0);
  EXPECT_DOUBLE_EQ(app->DeltaDig, 7.0);

  // While the digitizer reads, neither its page nor the paper's can be opened.
  app->SetDigMode(1);
  // The sheet is sent back to its first page, so that it does not try to reopen on a digitizer
  // page left by the run before.
  CSetupPrSh::s_nLastPage = 0;
  TakeBoxes();
  int activeAfterDigit = -1, activeAfterPaper = -1;
  size_t boxesAfterDigit = 0;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_view);
              Go(s, &s.m_digit);
              activeAfterDigit = s.GetActiveIndex();
              boxesAfterDigit = m_boxes->Count();
              Go(s, &s.m_paper);
              activeAfterPaper = s.GetActiveIndex();
              PressCancel(s);
            }),
            IDCANCEL);
  // Index 1 is the view page visited just before: both refused moves leave it active, and each
  // adds one busy message.
  EXPECT_EQ(activeAfterDigit, 1);
  EXPECT_EQ(activeAfterPaper, 1);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{Text(IDS_DIG_BUSY).str(), Text(IDS_DIG_BUSY).str()})) << boxesAfterDigit;
}

TEST_F(SetupPaperTest, SmoothZoomStepTakesTheDigitsAsDecimals) {
  OpenWithDevices();
  bool stepOffAtStart = false, stepOnAfterClick = false;
  CString shown;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              CSetupRasterP* p = &s.m_raster;
              Go(s, p);
              p->GetDlgItemText(3152, shown);
              stepOffAtStart = !p->GetDlgItem(3147)->IsWindowEnabled();
              // The click turns smooth moving on, read back below as MoveSmooth 1, and with it
              // enables the step's control.
              Tick(p, 3146);
              stepOnAfterClick = p->GetDlgItem(3147)->IsWindowEnabled() != FALSE;
              Type(p, 3152, "25");
              PressOk(s);
            }),
            IDOK);
  EXPECT_EQ(shown, "0100");
  EXPECT_TRUE(stepOffAtStart);
  EXPECT_TRUE(stepOnAfterClick);
  // The digits are the four decimals after "1.", filled up on the right: "25" becomes 2500 and the
  // factor 1 + 2500 / 10000 = 1.25. By the same reading the "0100" shown at first stands for 1.01.
  EXPECT_EQ(app->MascSmoothStepMO, 2500);
  EXPECT_DOUBLE_EQ(app->m_SmoothFactor, 1.25);
  Restart();
  EXPECT_EQ(app->MascSmoothStepMO, 2500);
  EXPECT_EQ(app->MoveSmooth, 1);
}
