// The marks page and the selection-colours pages on the demo town, driven by real clicks; the colour
// dialog answered through the window framework's hook.
#include "SetupPagesFixture.h"
#include "res/setup.h"
#include "testing/UiColourAnswer.h"
#include "testing/TempFolder.h"
#include "testing/UiImages.h"

using namespace setuptest;
using ulm::testing::ColourDialogAnswerer;

namespace {
// A click on item i of an owner-drawn list (items 25 pixels high).
void ClickItem(CWnd* page, int id, int i, bool twice = false) {
  // The click lands in the middle of the row, 20 pixels from the left: item 2 gives y = 2 * 25 +
  // 12 = 62, inside its band of 50 to 74. The list's scroll position is not considered, so the
  // item has to be in view with the list at its top.
  HWND h = page->GetDlgItem(id)->m_hWnd;
  if (twice)
    ulm::testing::DoubleClickAt(h, 20, i * 25 + 12);
  else
    ulm::testing::ClickAt(h, 20, i * 25 + 12);
  // Queued messages are worked off before returning, so that a caller can read the state of the
  // controls straight after the click.
  ulm::testing::PumpPending();
}
bool Enabled(CWnd* page, int id) { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
}  // namespace

TEST_F(SetupPagesTest, MarksPageWritesItsKeysAndAsksForARedraw) {
  Open();
  // Taken after Open and before the sheet, so the later difference holds what the sheet wrote and
  // not what the start wrote.
  IniKeys before = Keys();
  // Green is kept as the decimal COLORREF, with red in the lowest byte: 0 + 255 * 256 = 65280, the
  // text expected in ColorMark below.
  ColourDialogAnswerer colours({RGB(0, 255, 0)});
  bool redraw = false;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              CSetupMarkKrenoltP* p = s.m_pMarks;
              Go(s, p);
              Tick(p, 1003);
              // Position 2 is stored as 3: for this list the key holds the position plus one.
              Choose(p, 1038, 2);
              Tick(p, 1050);
              Tick(p, 1065);
              PressOk(s);
              // Asked inside the callback, because the sheet is handed to the callback alone and
              // is out of reach once RunSheet returns.
              redraw = s.RedrawDue(IDOK);
            }),
            IDOK);
  // Opened lists the colours the dialog started from, here one entry: 255 is pure red, RGB(255, 0,
  // 0).
  EXPECT_EQ(colours.Opened(), std::vector<long>{255});  // the demo's red
  EXPECT_TRUE(redraw);
  // The maps are compared whole, so one key too many fails the test just as a missing one does.
  EXPECT_EQ(ChangedKeys(before, Keys()), (IniKeys{{"Global/ColorMark", "65280"},
                                                 {"Nreg_10/TypShBuilding", "3"},
                                                 {"Nreg_10/TMarkNode", "1"},
                                                 {"Nreg_10/PrMarkFind", "0"}}));
  // The values are read again after a restart, which shows that they reached the key file and not
  // just the running application's fields.
  Restart();
  EXPECT_EQ(app->ColorMark, RGB(0, 255, 0));
  EXPECT_EQ(app->TypShBuilding, 3);
  EXPECT_EQ(app->TMarkNode, 1);
  EXPECT_EQ(app->PrMarkFind, 0);

  // Only the search mark changed: no redraw.
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, s.m_pMarks);
              Tick(s.m_pMarks, 1065);
              PressOk(s);
              redraw = s.RedrawDue(IDOK);
            }),
            IDOK);
  EXPECT_FALSE(redraw);
}

TEST_F(SetupPagesTest, SelectionColoursChangeOnlyTheStatesTouched) {
  // 4660 is planted before Open so that the nodes' second entry differs from its default; without
  // it the button for the defaults would leave no trace in the keys.
  ASSERT_TRUE(WritePrivateProfileString("Nreg_10", "ColorSelNode2", "4660", Fasq().c_str()));
  Open();
  IniKeys before = Keys();
  // Two answers in order: 0x123456 for the first dialog and -1, a cancel, for the second. The
  // click on 1312 without an entry must use up neither.
  ColourDialogAnswerer colours({0x123456, -1});
  int shownWithoutEntry = -1;
  bool nodeRadioKeepsLists = false, branchRadioSwaps = false, comboFollowsEntry = false;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              CSetupMarkNBBZP* p = s.m_pSel1;
              Go(s, p);
              EXPECT_FALSE(p->GetDlgItem(3226)->IsWindowVisible());
              EXPECT_TRUE(p->GetDlgItem(1110)->IsWindowVisible());
              Tick(p, 1312);  // no entry chosen: no dialog
              shownWithoutEntry = colours.Shown();
              Tick(p, 1108);
              // On this page the nodes' radio leaves the nodes' lists and the branches' list 3215
              // enabled together; the branches' radio 1112 below does switch lists.
              nodeRadioKeepsLists = Enabled(p, 3214) && Enabled(p, 1311) && Enabled(p, 3215);
              Tick(p, 1107);
              ClickItem(p, 3215, 2);
              Tick(p, 1312);
              ClickItem(p, 3215, 3, true);  // a double click opens the dialog too; cancelled
              Tick(p, 1313);                // the nodes' colours back to the defaults
              Tick(p, 1112);
              branchRadioSwaps = !Enabled(p, 3215) && !Enabled(p, 1314) && Enabled(p, 3216) && Enabled(p, 1241);
              ClickItem(p, 3216, 0);
              // Clicking the first entry must bring its own line style, position 1, into the combo
              // before a new one is chosen there.
              comboFollowsEntry = static_cast<CComboBox*>(p->GetDlgItem(1241))->GetCurSel() == 1;
              Choose(p, 1241, 3);
              PressOk(s);
            }),
            IDOK);
  EXPECT_EQ(shownWithoutEntry, 0);
  EXPECT_EQ(colours.Shown(), 2);
  EXPECT_TRUE(nodeRadioKeepsLists);
  EXPECT_TRUE(branchRadioSwaps);
  EXPECT_TRUE(comboFollowsEntry);
  // Item 2 of the list is key ColorSelBranch3, as the keys count from 1; 0x123456 is 1193046 in
  // decimal. The cancelled double click on item 3 adds no key, and ColorSelNode2 goes from 4660
  // back to its default 65280.
  EXPECT_EQ(ChangedKeys(before, Keys()), (IniKeys{{"Nreg_10/ColorSelNode2", "65280"},
                                                 {"Nreg_10/ColorSelBranch3", "1193046"},
                                                 {"Nreg_10/TypSelLineBranch1", "3"},
                                                 {"Nreg_10/TSelBranch", "1"}}));
  Restart();
  // The getters count entries from 0 while the keys count from 1: GetColorSel(1, 2) reads
  // ColorSelBranch3 and GetColorSel(0, 1) reads ColorSelNode2.
  EXPECT_EQ(app->GetColorSel(1, 2), 0x123456u);
  EXPECT_EQ(app->GetColorSel(0, 1), RGB(0, 255, 0));
  EXPECT_EQ(app->GetTypSel(1, 0), 3);
  EXPECT_EQ(app->TSelBranch, 1);
}

TEST_F(SetupPagesTest, ValvesOfSystemTenTakeHatchesOnTheSecondPage) {
  Open();
  // The system is changed in memory after Open and before the sheet is built, so the page comes up
  // with the valves' heading and the hatches.
  app->SYSTEM = 10;
  int hatchNames = 0;
  bool hatchMode = false;
  CString heading, radio;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              CSetupMarkNBBZP* p = s.m_pSel2;
              Go(s, p);
              hatchNames = static_cast<CComboBox*>(p->GetDlgItem(1241))->GetCount();
              // Neither solid colours nor line styles: with both flags off the pattern box is
              // taken to show hatches.
              hatchMode = !p->m_patternsB.m_bSolid && !p->m_patternsB.m_bLine;
              p->GetDlgItemText(3227, heading);
              p->GetDlgItemText(1112, radio);
              EXPECT_TRUE(p->GetDlgItem(3226)->IsWindowVisible());
              EXPECT_FALSE(p->GetDlgItem(1110)->IsWindowVisible());
              // The buildings' radio switches the buildings' lists on this page.
              Tick(p, 1108);
              // The same radio, 1108, leaves 3214 enabled on the first selection page; here it
              // turns 3214 off and keeps the buildings' list 3226 on.
              EXPECT_FALSE(Enabled(p, 3214));
              EXPECT_TRUE(Enabled(p, 3226));
              ClickItem(p, 3226, 1);
              Choose(p, 3225, 5);
              PressCancel(s);
            }),
            IDCANCEL);
  EXPECT_EQ(hatchNames, 7);
  EXPECT_TRUE(hatchMode);
  EXPECT_EQ(heading, Text(IDS_SEL_VALVES));
  EXPECT_EQ(radio, Text(IDS_SEL_BY_HATCH));
  // Position 5 was chosen for item 1 before the cancel, so a value still at 1 shows that the page
  // does not touch the application's styles until OK.
  EXPECT_EQ(app->GetTypSel(2, 1), 1);  // cancelled
}

TEST_F(SetupPagesTest, SelectionPagePicture) {
  Open();
  ulm::testing::TempFolder folder;
  // The picture goes to a temporary folder that lives to the end of the test, so the file is still
  // there for the comparison after the sheet has closed.
  std::string png = folder.File("selection.png");
  bool grabbed = false;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              CSetupMarkNBBZP* p = s.m_pSel1;
              Go(s, p);
              Tick(p, 1112);  // the branch colours disabled (hatched over), the line styles enabled
              ClickItem(p, 3214, 1);
              // The result is kept in a variable and asserted after the sheet has closed: an
              // ASSERT inside the callback would leave just the callback, and the sheet would stay
              // open without its cancel.
              grabbed = ulm::testing::GrabPng(p->m_hWnd, png);
              PressCancel(s);
            }),
            IDCANCEL);
  ASSERT_TRUE(grabbed);
  // The comparison returns a text, and an empty one means that the picture agrees with the
  // reference; otherwise the text shows up in the failure message.
  EXPECT_EQ(ulm::testing::ComparePngWithReference(png, std::string(ULM_SOURCE_DIR) + "/docs/images/settings-selection.png"),
            "");
}
