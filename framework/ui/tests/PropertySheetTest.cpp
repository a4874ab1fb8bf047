// Property sheets with pages from templates: refusing to leave a page, applying, cancelling.
#include <gtest/gtest.h>

#include <QTimer>

#include "res/Templates.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;
using ulm::res::ControlTemplate;
using ulm::res::DialogTemplate;

namespace {

// Builds property pages in memory around one number field and drives them with clicks and keys,
// inside sheets and alone. For a modal run the test hands WhenShown a callback before DoModal, the
// callback works the open window and notes what it sees in local variables, and the expectations
// follow once DoModal has returned. The pages count their apply and reset calls, which shows which
// pages a sheet reached when it closed.
DialogTemplate PageTemplate(const char* caption, int editId) {
  DialogTemplate t;
  t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
  t.cx = 180;
  t.cy = 90;
  t.caption = caption;
  t.hasFont = true;
  t.fontSize = 8;
  t.fontFace = "MS Sans Serif";
  ControlTemplate label;
  label.className = "Static";
  label.id = -1;
  label.text = "Масштаб:";
  label.x = 7;
  label.y = 9;
  label.cx = 50;
  label.cy = 8;
  label.style = WS_CHILD | WS_VISIBLE;
  ControlTemplate edit;
  edit.className = "Edit";
  edit.id = editId;
  edit.x = 60;
  edit.y = 7;
  edit.cx = 60;
  edit.cy = 12;
  edit.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  t.controls = {label, edit};
  return t;
}

class CScalePage : public CPropertyPage {
 public:
  // The start value lies within 1 to 100000, so a page that is opened but never edited passes the
  // range check.
  int m_scale = 500;
  int applied = 0;
  int reset = 0;
  explicit CScalePage(const DialogTemplate* t) { ConstructIndirect(t); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // The transfer comes before the check, because on saving the range test must see the number
    // just typed, not the previous one.
    DDX_Text(pDX, 200, m_scale);
    DDV_MinMaxInt(pDX, m_scale, 1, 100000);
  }
  BOOL OnApply() override {
    ++applied;
    return CPropertyPage::OnApply();
  }
  // Counts the call, so a test can tell a page that was created from one that was never opened.
  void OnReset() override { ++reset; }
};

class PropertySheetTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureUiApp(); }
  // The three pages can share control number 200 because each looks it up among its own controls.
  // As fixture members the templates outlive the pages built from them in the test bodies.
  DialogTemplate scaleT = PageTemplate("Масштаб", 200);
  DialogTemplate viewT = PageTemplate("Вид", 200);
  DialogTemplate printT = PageTemplate("Печать", 200);
};

TEST_F(PropertySheetTest, PageWithABadValueRefusesToBeLeft) {
  MessageBoxAnswerer answerer;
  CPropertySheet sheet("Настройка");
  // Set before DoModal, since the flag decides which buttons the sheet gets when its window is
  // made.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  CScalePage scale(&scaleT), view(&viewT), print(&printT);
  sheet.AddPage(&scale);
  sheet.AddPage(&view);
  sheet.AddPage(&print);
  bool stayed = false, moved = false, noApply = false;
  int tabs = 0;
  WhenShown(sheet, [&] {
    noApply = sheet.GetDlgItem(ID_APPLY_NOW) == nullptr;
    tabs = sheet.GetTabControl()->GetItemCount();
    // 0 is just below the lowest allowed value 1, so the click on the second tab must fail the
    // check. The page index, the selected tab and the visible page are all compared, because a tab
    // that moved on without its page would be an error too.
    scale.SetDlgItemText(200, "0");
    ClickTab(sheet.GetTabControl()->m_hWnd, 1);
    PumpPending();
    stayed =
        sheet.GetActiveIndex() == 0 && sheet.GetTabControl()->GetCurSel() == 0 && scale.IsWindowVisible();
    scale.SetDlgItemText(200, "2000");
    ClickTab(sheet.GetTabControl()->m_hWnd, 1);
    PumpPending();
    moved = sheet.GetActiveIndex() == 1 && view.IsWindowVisible() && !scale.IsWindowVisible();
    // OK has to reach the first page as well, which is hidden by now but still has its window.
    Click(sheet.GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(noApply);
  EXPECT_EQ(tabs, 3);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(moved);
  // Only the refused tab change raised a box; leaving with 2000 and pressing OK raised none.
  ASSERT_EQ(answerer.Count(), 1u);
  EXPECT_EQ(answerer.Boxes()[0].text, "Введите целое число от 1 до 100000.");
  EXPECT_EQ(scale.m_scale, 2000);
  EXPECT_EQ(scale.applied, 1);
  EXPECT_EQ(view.applied, 1);
  // A page never shown has no window and applies nothing.
  EXPECT_EQ(print.applied, 0);
}

TEST_F(PropertySheetTest, CancelResetsCreatedPagesAndTheStartPageIsShownFirst) {
  // The third argument is the start page counted from 0, so 2 opens the last one and leaves the
  // other two without windows.
  CPropertySheet sheet("Настройка", nullptr, 2);
  CScalePage scale(&scaleT), view(&viewT), print(&printT);
  sheet.AddPage(&scale);
  sheet.AddPage(&view);
  sheet.AddPage(&print);
  int activeAtStart = -1;
  bool applyDisabled = false, applyEnabledAfterChange = false;
  WhenShown(sheet, [&] {
    activeAtStart = sheet.GetActiveIndex();
    applyDisabled = !sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled();
    print.SetModified();
    applyEnabledAfterChange = sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled();
    // The key goes to the edit field inside the page, so it must travel up to the sheet to cancel
    // it.
    PressKey(print.GetDlgItem(200)->m_hWnd, VK_ESCAPE);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(activeAtStart, 2);
  EXPECT_TRUE(applyDisabled);
  EXPECT_TRUE(applyEnabledAfterChange);
  EXPECT_EQ(print.reset, 1);
  EXPECT_EQ(scale.reset, 0);
  EXPECT_EQ(print.applied, 0);
}

TEST_F(PropertySheetTest, PageRunsAloneAsAModalDialog) {
  CScalePage page(&scaleT);
  page.m_scale = 42;
  CString shown;
  WhenShown(page, [&] {
    page.GetDlgItemText(200, shown);
    // The shown 42 proves the way from member to field, the 43 the way back when Enter closes the
    // page.
    page.SetDlgItemText(200, "43");
    PressKey(page.GetDlgItem(200)->m_hWnd, VK_RETURN);
  });
  // Without OK button the page ends with Enter all the same.
  EXPECT_EQ(page.DoModal(), IDOK);
  EXPECT_EQ(shown, "42");
  EXPECT_EQ(page.m_scale, 43);
}

}  // namespace

namespace {

TEST_F(PropertySheetTest, ModelessSheetAppliesAndHidesOnOk) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             nullptr));
  CPropertySheet sheet("Свойства");
  CScalePage scale(&scaleT);
  sheet.AddPage(&scale);
  // Create returns at once, so the steps below run in line without a WhenShown callback.
  ASSERT_TRUE(sheet.Create(&owner));
  EXPECT_TRUE(sheet.IsWindowVisible());
  EXPECT_TRUE(owner.IsWindowEnabled());  // a modeless sheet leaves its owner usable
  scale.SetDlgItemText(200, "750");
  Click(sheet.GetDlgItem(IDOK)->m_hWnd);
  EXPECT_EQ(scale.m_scale, 750);
  EXPECT_EQ(scale.applied, 1);
  EXPECT_FALSE(sheet.IsWindowVisible());
  // OK only hid the sheet. Destroying it takes the page's window along, which clears the page's
  // handle, and it goes before its owner does.
  sheet.DestroyWindow();
  EXPECT_EQ(scale.m_hWnd, nullptr);
  owner.DestroyWindow();
}

}  // namespace
