// The settings sheet: its pages for each personality and switch, and the page it reopens on,
// driven by real clicks offscreen.
#include <gtest/gtest.h>

#include <memory>

#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/SetupSheet.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"

using namespace ulm::testing;

namespace {

// One row of the table: the name printed on failure, the switches given, and the pages expected in
// ascending order, as the lists are compared element by element.
struct PageCase {
  const char* what;
  SETUPCHOICE c;
  std::vector<int> rows;
};

SETUPCHOICE MainChoice() { return SETUPCHOICE{}; }
// Graphic input differs from the main personality in this one flag; the other switches keep their
// defaults.
SETUPCHOICE Tav() {
  SETUPCHOICE c;
  c.main = false;
  return c;
}
template <class F>
SETUPCHOICE With(SETUPCHOICE c, F f) {
  // The choice comes in by value, so the function changes a copy and a base can be used again for
  // the next case.
  f(c);
  return c;
}

}  // namespace

TEST(AppSetupSheet, PagesFollowPersonalitySwitchesAndRight) {
  const std::vector<int> mainBase = {kPgScale,  kPgMarks,    kPgView,    kPgBuffers,   kPgSearch,   kPgSelColours1,
                                     kPgSelColours2, kPgSwitch, kPgInstmeas, kPgPrint, kPgCover, kPgMascNodes,
                                     kPgMascTexts, kPgMascBranches, kPgMascLines};
  // Extra pages are appended and then sorted, so an expected list always runs in the order of the
  // page constants. ChooseSetupPages has to return that order too, not just the same set.
  auto plus = [](std::vector<int> v, std::initializer_list<int> more) {
    v.insert(v.end(), more);
    std::sort(v.begin(), v.end());
    return v;
  };
  // Nine pages, without the marks, switching, print and scale-per-object ones; the table shows
  // that the main personality's switches add nothing here.
  const std::vector<int> tavBase = {kPgScale,      kPgView,        kPgBuffers,  kPgSearch, kPgSelColours1,
                                    kPgSelColours2, kPgInstmeas,  kPgGrInput, kPgCover};
  const PageCase cases[] = {
      {"main", MainChoice(), mainBase},
      {"main, redraw", With(MainChoice(), [](auto& c) { c.REDRAW = 1; }),
       {kPgMarks, kPgView, kPgBuffers, kPgSwitch, kPgInstmeas, kPgPrint, kPgCover, kPgMascNodes, kPgMascTexts,
        kPgMascBranches, kPgMascLines}},
      {"hydraulics", With(MainChoice(), [](auto& c) { c.VOSPRA = true; }), plus(mainBase, {kPgRegime})},
      {"sewerage", With(MainChoice(), [](auto& c) { c.SYSTEM = 4; }), plus(mainBase, {kPgRegime})},
      {"localisation", With(MainChoice(), [](auto& c) { c.Localiz = 1; }), plus(mainBase, {kPgRegime})},
      {"moving objects without the right", With(MainChoice(), [](auto& c) { c.MoveObj = 1; }), mainBase},
      {"moving objects with the right", With(MainChoice(), [](auto& c) { c.MoveObj = 1, c.rightDynObj = true; }),
       plus(mainBase, {kPgDynObj})},
      {"icon scale", With(MainChoice(), [](auto& c) { c.iconMasc = true; }), plus(mainBase, {kPgMascIcons})},
      {"graphic input", Tav(), tavBase},
      {"graphic input, all switches on but its own",
       With(Tav(), [](auto& c) { c.VOSPRA = true, c.MoveObj = 1, c.rightDynObj = true, c.iconMasc = true; }),
       tavBase},
      {"graphic input, digitizer", With(Tav(), [](auto& c) { c.Digitizer = true; }),
       plus(tavBase, {kPgPaper, kPgDigit})},
      {"graphic input, raster", With(Tav(), [](auto& c) { c.Raster = true; }), plus(tavBase, {kPgPaper, kPgRaster})},
      {"graphic input, both", With(Tav(), [](auto& c) { c.Raster = c.Digitizer = true; }),
       plus(tavBase, {kPgPaper, kPgDigit, kPgRaster})},
  };
  // The loop goes on after a mismatch, and the name tells which row failed.
  for (const auto& k : cases) EXPECT_EQ(ChooseSetupPages(k.c), k.rows) << k.what;
  // Every page at once: the twenty-two would need both personalities; one personality shows at most 18.
  SETUPCHOICE all = With(MainChoice(), [](auto& c) { c.VOSPRA = true, c.MoveObj = 1, c.rightDynObj = true, c.iconMasc = true; });
  // The 15 base pages plus regime, moving objects and icon scale make 18. The four left out of the
  // twenty-two belong to graphic input: its own page, paper, digitizer and raster.
  EXPECT_EQ(ChooseSetupPages(all).size(), 18u);
}

// Gives each test a fresh application object and its own key file, and puts the two things shared
// by the whole program, the last page and the key file's name, into a known state.
class AppSetupSheetUi : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    // The pages' dialogs and texts come from this library, so no sheet can be tested without it.
    ASSERT_NE(LoadResDll("Krenolt"), nullptr);
    // The last page is a static that outlives a sheet; left alone it would carry over from one
    // test to the next and make them depend on their order.
    CSetupPrSh::s_nLastPage = 0;
    // The pages read the settings of the application object; what OK writes goes to a file of the test.
    SetKrenoltIniFile(m_folder.File("Fasq.ini").c_str());
    // Built after the key file has been redirected, so that the application is tied to the test's
    // file from the beginning.
    m_app = std::make_unique<CKrenoltApp>();
  }
  void TearDown() override {
    // The application goes first, while the test's file is still in force; the name is put back
    // afterwards for other tests in the same program.
    m_app.reset();
    SetKrenoltIniFile("Fasq.ini");
  }
  ulm::testing::TempFolder m_folder;
  std::unique_ptr<CKrenoltApp> m_app;
};

// The sheet as the view runs it: seeded from the page last used, which it writes back when it closes.
static INT_PTR RunSheet(const SETUPCHOICE& c, std::function<void(CSetupPrSh&)> act) {
  // A new sheet for each run, so what one run hands to the next goes through the static page index
  // or the application object.
  CSetupPrSh sheet(nullptr, c);
  sheet.m_nStart = CSetupPrSh::s_nLastPage;
  WhenShown(sheet, [&] { act(sheet); });
  INT_PTR r = sheet.DoModal();
  // Copied back whatever the result was; this is how the page survives a cancel. DoModal must have
  // returned by then, as m_nStart is updated on closing.
  CSetupPrSh::s_nLastPage = sheet.m_nStart;
  return r;
}

TEST_F(AppSetupSheetUi, TabsComboAndTheLastPageSurviveCancel) {
  int tabs = 0, comboItems = 0, comboAfterTab = -1, activeAfterCombo = -1;
  bool noApply = false, comboLeftOfOk = false;
  CString firstTab, secondSel;
  EXPECT_EQ(RunSheet(MainChoice(), [&](CSetupPrSh& s) {
              // What needs the living sheet is read in the callback and kept in locals; the checks
              // follow once it has closed.
              tabs = s.GetTabControl()->GetItemCount();
              noApply = s.GetDlgItem(ID_APPLY_NOW) == nullptr;
              firstTab = s.GetPage(0)->GetTitle();
              secondSel = s.m_pSel2->GetTitle();
              comboItems = s.m_combo.GetCount();
              CRect ok, box;
              s.GetDlgItem(IDOK)->GetWindowRect(&ok);
              s.m_combo.GetWindowRect(&box);
              // The combo's right edge lies 10 pixels left of the OK button and their tops are
              // level.
              comboLeftOfOk = box.right == ok.left - 10 && box.top == ok.top;
              ClickTab(s.GetTabControl()->m_hWnd, 4);
              PumpPending();
              comboAfterTab = s.m_combo.GetCurSel();
              s.m_combo.SetCurSel(2);
              // SetCurSel sends no notification, so the one a user's choice would cause is sent by
              // hand; it is what makes the sheet change its page.
              s.SendMessage(WM_COMMAND, MAKEWPARAM(3028, CBN_SELCHANGE), (LPARAM)s.m_combo.m_hWnd);
              PumpPending();
              activeAfterCombo = s.GetActiveIndex();
              // Back to tab 4, so the page remembered differs both from the first page and from
              // page 2 reached through the combo.
              ClickTab(s.GetTabControl()->m_hWnd, 4);
              PumpPending();
              Click(s.GetDlgItem(IDCANCEL)->m_hWnd);
            }),
            IDCANCEL);
  // MainChoice personality, no switches: 15 rows, the cover page among them.
  EXPECT_EQ(tabs, 15);
  EXPECT_TRUE(noApply);
  EXPECT_EQ(firstTab, "Масштаб");
  EXPECT_EQ(secondSel, "Выделение зданий и арматуры");
  EXPECT_EQ(comboItems, tabs);
  EXPECT_TRUE(comboLeftOfOk);
  EXPECT_EQ(comboAfterTab, 4);
  EXPECT_EQ(activeAfterCombo, 2);
  // The sheet was cancelled, yet the index is kept: the last page is not one of the settings that
  // Cancel drops.
  EXPECT_EQ(CSetupPrSh::s_nLastPage, 4);

  int startedOn = -1, comboOn = -1;
  EXPECT_EQ(RunSheet(MainChoice(), [&](CSetupPrSh& s) {
              startedOn = s.GetActiveIndex();
              // On reopening, the combo has to agree with the active tab from the start, without a
              // click to bring them together.
              comboOn = s.m_combo.GetCurSel();
              Click(s.GetDlgItem(IDOK)->m_hWnd);
            }),
            IDOK);
  EXPECT_EQ(startedOn, 4);
  EXPECT_EQ(comboOn, 4);
}

TEST_F(AppSetupSheetUi, GraphicInputSheetAndAnIndexBeyondItsPages) {
  // The graphic input sheet has nine pages, indexes 0 to 8, so 16 points at none of them.
  CSetupPrSh::s_nLastPage = 16;  // left by a larger sheet
  int tabs = 0, startedOn = -1;
  EXPECT_EQ(RunSheet(Tav(), [&](CSetupPrSh& s) {
              tabs = s.GetTabControl()->GetItemCount();
              startedOn = s.GetActiveIndex();
              Click(s.GetDlgItem(IDCANCEL)->m_hWnd);
            }),
            IDCANCEL);
  EXPECT_EQ(tabs, 9);
  // An index out of range falls back to the first page, and closing then replaces the stale 16 by
  // 0.
  EXPECT_EQ(startedOn, 0);
  EXPECT_EQ(CSetupPrSh::s_nLastPage, 0);
}
