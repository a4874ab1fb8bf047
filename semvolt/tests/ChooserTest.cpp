// The chooser of the current base, offscreen, answered by the test.
#include "../res/resource.h"
#include "DialogAnswers.h"
#include "RegionFixture.h"
#include "semvolt/CurBaseChoose.h"
#include "semvolt/RegionTables.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"

using namespace semvolt_test;

namespace {

// Runs the modal base chooser against test databases and checks what it showed, returned and wrote
// to mnevo.ini. Where the dialog has to be worked, a lambda given to a DialogAnswerer does so
// while the choosing call is still waiting, so the answerer must be set up before that call. The
// lambda copies what it sees into locals of the test, which are checked once the call is back.
// ReadCurPerson comes first in each test, since the chooser depends on the person it loads.
const unsigned long kIncludeCurrent = 1UL << 18, kNoCheck = 1UL << 19, kAutoConfirm = 1UL << 20,
                    kChecked = 1UL << 21;

class ChooserTest : public FullRegionTest {
 protected:
  void SetUp() override {
    FullRegionTest::SetUp();
    // A skip inside the base SetUp only leaves that function, so this one has to stop by itself
    // before it opens the database.
    if (IsSkipped()) return;
    ulm::testing::EnsureUiApp();
    ASSERT_EQ(m_main.OpenNet("ODBC;DSN=mainsrc", 0), 1);
  }
  // A missing key reads as an empty string, which lets the tests check that something was written
  // at all.
  std::string Ini(const char* section, const char* key) {
    char buf[64] = {};
    GetPrivateProfileString(section, key, "", buf, sizeof buf, m_folder.File("mnevo.ini").c_str());
    return buf;
  }
  // The base numbers in the order of the rows, taken from the item data, so the checks do not
  // depend on the displayed text.
  static std::vector<int> Items(CDCurBaseChoose* dlg) {
    std::vector<int> out;
    for (int i = 0; i < dlg->m_list.GetItemCount(); ++i) out.push_back(int(dlg->m_list.GetItemData(i)));
    return out;
  }
  CDatabNet m_main;
};

TEST_F(ChooserTest, PicksABaseSortsAndRemembersIt) {
  ASSERT_EQ(ReadCurPerson(&m_main, nullptr), 1);
  std::vector<int> shown, byNumber, byName, byNameAgain;
  bool stayedOpen = false;
  DialogAnswerer answer([&](HWND h) {
    // Windows other than the chooser are passed over.
    auto* dlg = dynamic_cast<CDCurBaseChoose*>(CWnd::FromHandlePermanent(h));
    if (!dlg) return;
    shown = Items(dlg);
    // The rows open as 12, 13; sorting by column 0 turns them round to 13, 12. Sorting twice by
    // column 1 gives the name order and then its reverse.
    dlg->SortByColumn(0);
    byNumber = Items(dlg);
    dlg->SortByColumn(1);
    byName = Items(dlg);
    dlg->SortByColumn(1);
    byNameAgain = Items(dlg);
    // OK without a selection leaves the dialog open.
    for (int i = 0; i < dlg->m_list.GetItemCount(); ++i) dlg->m_list.SetItemState(i, 0, LVIS_SELECTED);
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
    stayedOpen = ::IsWindowVisible(h);
    for (int i = 0; i < dlg->m_list.GetItemCount(); ++i)
      if (dlg->m_list.GetItemData(i) == 13) dlg->m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    ulm::testing::Click(dlg->GetDlgItem(IDOK)->m_hWnd);
  });
  int base = 12;
  unsigned long out = 0;
  EXPECT_EQ(ChooseCurBase(&m_main, base, kIncludeCurrent | kChecked, &out), 1);
  EXPECT_EQ(base, 13);
  EXPECT_EQ(shown, (std::vector<int>{12, 13}));
  EXPECT_EQ(byNumber, (std::vector<int>{13, 12}));
  EXPECT_EQ(byName, (std::vector<int>{13, 12}));  // "Вариант" before "Теплосеть"
  EXPECT_EQ(byNameAgain, (std::vector<int>{12, 13}));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(Ini("MARNSHORT", "Nregion"), "13");
  // The check mark passed in with the flags has to come back through out.
  EXPECT_NE(out & kChecked, 0u);
  EXPECT_NE(Ini("CBC_WndPos", "col1"), "");
}

TEST_F(ChooserTest, GraphicsBaseInAnotherSourceShowsTheTree) {
  // Base 12 gets a second graphics base 41 in another data source.
  Run("mainsrc",
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (41, 14, 'Графика 2', 'town10');"
      "INSERT INTO reglink (NUMREG, NUMCNREG, TYPSYS) VALUES (41, 12, 2);");
  ASSERT_EQ(ReadCurPerson(&m_main, nullptr), 1);
  std::vector<std::string> roots, children;
  bool listHidden = false;
  DialogAnswerer answer([&](HWND h) {
    auto* dlg = dynamic_cast<CDCurBaseChoose*>(CWnd::FromHandlePermanent(h));
    if (!dlg) return;
    listHidden = !dlg->m_list.IsWindowVisible() && dlg->m_tree.IsWindowVisible();
    // The node is only remembered during the walk and selected afterwards, once all roots and
    // children have been collected.
    HTREEITEM pick = nullptr;
    for (HTREEITEM r = dlg->m_tree.GetRootItem(); r; r = dlg->m_tree.GetNextSiblingItem(r)) {
      roots.push_back(dlg->m_tree.GetItemText(r).str());
      for (HTREEITEM c = dlg->m_tree.GetChildItem(r); c; c = dlg->m_tree.GetNextSiblingItem(c)) {
        children.push_back(dlg->m_tree.GetItemText(c).str());
        if (dlg->m_tree.GetItemData(c) == 41) pick = c;
      }
    }
    if (pick) {
      dlg->m_tree.SelectItem(pick);
      dlg->SendMessage(WM_COMMAND, IDC_CBC_MAKECUR, 0);
    }
    // With ULM_SHOT set, a picture of the dialog is stored under that path before it closes.
    if (const char* shot = getenv("ULM_SHOT")) ulm::testing::GrabPng(h, shot);
    ulm::testing::Click(dlg->GetDlgItem(IDOK)->m_hWnd);
  });
  int base = 12, graphics = -1;
  EXPECT_EQ(ChooseCurBase2(&m_main, base, graphics, kIncludeCurrent, nullptr), 1);
  EXPECT_TRUE(listHidden);
  ASSERT_EQ(roots.size(), 1u);  // base 13 has no graphics base yet: not offered in the tree
  // rfind with position 0 tests for a beginning: only the start of the root's text is compared.
  EXPECT_EQ(roots[0].rfind(" 12. Теплосеть - [net12] - [", 0), 0u) << roots[0];
  // The graphics base that 12 already had, and the added 41.
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(base, 12);
  EXPECT_EQ(graphics, 41);
  // The graphics choice is remembered per base, with the number of the base at the end of the key.
  EXPECT_EQ(Ini("MARNSHORT", "NregionS12"), "41");
}

TEST_F(ChooserTest, TreeOkWithoutACurrentBaseChoosesNothing) {
  // The asked-for base 99 is not in the tree: until a base is made current, OK keeps the dialog.
  Run("mainsrc",
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (41, 14, 'Графика 2', 'town10');"
      "INSERT INTO reglink (NUMREG, NUMCNREG, TYPSYS) VALUES (41, 12, 2);");
  // A known width is put in beforehand, so the last check can tell that the tree left it alone.
  WriteMnevo("[CBC_WndPos]\ncol1=123\n");
  ASSERT_EQ(ReadCurPerson(&m_main, nullptr), 1);
  bool stayedOpen = false;
  DialogAnswerer answer([&](HWND h) {
    auto* dlg = dynamic_cast<CDCurBaseChoose*>(CWnd::FromHandlePermanent(h));
    if (!dlg) return;
    // This OK comes while no base is current and must leave the dialog open; the later one follows
    // the make-current command and closes it.
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
    stayedOpen = ::IsWindowVisible(h);
    for (HTREEITEM r = dlg->m_tree.GetRootItem(); r; r = dlg->m_tree.GetNextSiblingItem(r))
      for (HTREEITEM c = dlg->m_tree.GetChildItem(r); c; c = dlg->m_tree.GetNextSiblingItem(c))
        if (dlg->m_tree.GetItemData(c) == 41) dlg->m_tree.SelectItem(c);
    dlg->SendMessage(WM_COMMAND, IDC_CBC_MAKECUR, 0);
    ulm::testing::Click(dlg->GetDlgItem(IDOK)->m_hWnd);
  });
  int base = 99, graphics = -1;
  EXPECT_EQ(ChooseCurBase2(&m_main, base, graphics, kIncludeCurrent, nullptr), 1);
  EXPECT_TRUE(stayedOpen);
  // Making the child 41 current also sets its parent 12 as the base, in place of the 99 asked for.
  EXPECT_EQ(base, 12);
  EXPECT_EQ(graphics, 41);
  EXPECT_EQ(Ini("MARNSHORT", "Nregion"), "12");
  EXPECT_EQ(Ini("CBC_WndPos", "col1"), "123");  // the tree has no list whose widths to keep
}

TEST_F(ChooserTest, CurrentBaseLeftOutWithoutTheFlag) {
  ASSERT_EQ(ReadCurPerson(&m_main, nullptr), 1);
  std::vector<int> shown;
  DialogAnswerer answer([&](HWND h) {
    auto* dlg = dynamic_cast<CDCurBaseChoose*>(CWnd::FromHandlePermanent(h));
    if (!dlg) return;
    shown = Items(dlg);
    // Cancelling gives -3 and leaves the caller's base as it was.
    dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  int base = 12;
  EXPECT_EQ(ChooseCurBase(&m_main, base, kNoCheck, nullptr), -3);
  EXPECT_EQ(base, 12);
  EXPECT_EQ(shown, (std::vector<int>{13}));
}

// No DialogAnswerer is set up here, so the call has to return without anyone working a dialog.
// Base 13 is asked for, but the person is bound to 12 and gets that one.
TEST_F(ChooserTest, RestrictedPersonIsConfirmedWithoutWaiting) {
  Run("mainsrc",
      "UPDATE person SET NUMREG=12 WHERE PERSON=1; UPDATE nregion SET TYPBASE=1, PARENT=NULL WHERE "
      "NUMREG=13;");
  ASSERT_EQ(ReadCurPerson(&m_main, nullptr), 1);
  int base = 13;
  EXPECT_EQ(ChooseCurBase(&m_main, base, kIncludeCurrent | kAutoConfirm, nullptr), 1);
  EXPECT_EQ(base, 12);
}

TEST_F(ChooserTest, UnknownPersonWithRestrictionColumnsIsRefused) {
  // Person 7 is not in the table, so ReadCurPerson returns 0 and the chooser then refuses with -3,
  // the same result as a cancel.
  WriteMnevo("Person=7\n");
  ulm::testing::MessageBoxAnswerer boxes;
  EXPECT_EQ(ReadCurPerson(&m_main, nullptr), 0);
  int base = 12;
  EXPECT_EQ(ChooseCurBase(&m_main, base, kIncludeCurrent, nullptr), -3);
  EXPECT_EQ(boxes.Count(), 2u);  // person not found, then the chooser's refusal
}

}  // namespace
