// The progress window offscreen: percentages, the end pause, owner disabling, Cancel, the switch.
#include <gtest/gtest.h>

#include <chrono>

#include "system/Module.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/ProgressDlg.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_NE(LoadResDll("Tolvar"), nullptr);
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Карта", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                               nullptr));
  }
  void TearDown() override { CProgressDlg::SetIsProgressShow(true); }
  CString Percent(CProgressDlg& dlg) {
    CString text;
    dlg.GetDlgItemText(IDC_PROGRESS_PERCENT, text);
    return text;
  }
  CWnd owner;
};

}  // namespace

TEST_F(Progress, DefaultTemplateAndEmptyTitle) {
  CProgressDlg dlg;
  ASSERT_EQ(dlg.Create(&owner), 1);
  CString title;
  dlg.GetWindowText(title);
  EXPECT_EQ(title, "");
  EXPECT_FALSE(dlg.IsWindowVisible());  // created hidden; Show shows it
  EXPECT_TRUE(owner.IsWindowEnabled());
  dlg.Show("Загрузка", "Узлы", 0, 100);
  dlg.GetWindowText(title);
  EXPECT_EQ(title, "Загрузка");
  EXPECT_EQ(dlg.GetStatusText(), "Узлы");
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_FALSE(owner.IsWindowEnabled());
  EXPECT_TRUE(dlg.GetDlgItem(IDCANCEL)->IsWindowEnabled());
  dlg.DestroyWindow();
  EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(Progress, PercentagesOfPositionsSteps) {
  CProgressDlg dlg(0, 0, false);
  ASSERT_EQ(dlg.Create(&owner), 1);
  dlg.Show("", "", 0, 200);
  EXPECT_FALSE(dlg.GetDlgItem(IDCANCEL)->IsWindowEnabled());
  dlg.SetPos(50);
  EXPECT_EQ(Percent(dlg), "25%");
  EXPECT_EQ(dlg.OffsetPos(10), 50);
  EXPECT_EQ(Percent(dlg), "30%");
  // Step 10 from 0 over 0..100: the eleventh step is computed for 110 and shows 10%.
  dlg.SetRange(0, 100);
  dlg.SetPos(0);
  EXPECT_EQ(dlg.SetStep(10), 1);
  for (int i = 0; i < 10; ++i) dlg.StepIt();
  EXPECT_EQ(Percent(dlg), "100%");
  dlg.StepIt();
  EXPECT_EQ(Percent(dlg), "10%");
  // A zero range leaves the text as it was.
  dlg.SetRange(5, 5);
  dlg.SetPos(5);
  EXPECT_EQ(Percent(dlg), "10%");
  // SetStatus with -1 leaves the position; with 0 sets it.
  dlg.SetRange(0, 100);
  dlg.SetPos(40);
  dlg.SetStatus("Трубы", -1);
  EXPECT_EQ(Percent(dlg), "40%");
  EXPECT_EQ(dlg.GetStatusText(), "Трубы");
  dlg.SetStatus("Колодцы", 0);
  EXPECT_EQ(Percent(dlg), "0%");
  EXPECT_EQ(dlg.m_Progress.GetPos(), 0);
}

TEST_F(Progress, EndOfRangePausesWhileVisible) {
  CProgressDlg dlg;
  ASSERT_EQ(dlg.Create(&owner), 1);
  dlg.Show("", "", 0, 100);
  auto start = std::chrono::steady_clock::now();
  dlg.SetPos(100);
  auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count(), 250);
  EXPECT_EQ(Percent(dlg), "100%");
}

TEST_F(Progress, CancelIsHandledDuringTheWork) {
  CProgressDlg dlg;
  ASSERT_EQ(dlg.Create(&owner), 1);
  dlg.Show("", "", 0, 100);
  EXPECT_EQ(dlg.CheckCancelButton(), 0);
  PostClick(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  // The caller's loop: only the dialog's own messages are dispatched.
  int pressed = 0;
  for (int i = 0; i < 50 && !pressed; ++i) pressed = dlg.CheckCancelButton();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(dlg.CheckCancelButton(), 0);  // read and cleared
  EXPECT_TRUE(::IsWindow(dlg.m_hWnd));    // Cancel keeps the window
}

TEST_F(Progress, SwitchedOffNeitherShowsNorPumps) {
  EXPECT_TRUE(CProgressDlg::SetIsProgressShow(false));
  EXPECT_FALSE(CProgressDlg::GetIsProgressShow());
  CProgressDlg dlg;
  ASSERT_EQ(dlg.Create(&owner), 1);
  dlg.Show("", "", 0, 100);
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_TRUE(owner.IsWindowEnabled());
  PostClick(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  EXPECT_EQ(dlg.CheckCancelButton(), 0);
  dlg.SetPos(30);  // the bar and texts are still kept up to date
  EXPECT_EQ(Percent(dlg), "30%");
}

TEST_F(Progress, OwnerDisabledBeforeStaysDisabled) {
  owner.EnableWindow(FALSE);
  {
    CProgressDlg dlg;
    ASSERT_EQ(dlg.Create(&owner), 1);
    dlg.Show("", "", 0, 10);
    dlg.DestroyWindow();
  }
  EXPECT_FALSE(owner.IsWindowEnabled());
  owner.EnableWindow(TRUE);
  // Hide and the destructor give the owner back too; a window-less dialog does nothing.
  {
    CProgressDlg dlg;
    EXPECT_EQ(dlg.SetPos(3), 0);
    dlg.Show("x", "y", 0, 10);
    ASSERT_EQ(dlg.Create(&owner), 1);
    dlg.Show("", "", 0, 10);
    EXPECT_FALSE(owner.IsWindowEnabled());
    dlg.Hide();
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.Show("", "", 0, 10);
  }
  EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(Progress, ModuleTemplateTitleAndMissingTemplate) {
  ASSERT_NE(AfxLoadLibrary("TolvarTest.rus"), nullptr);
  CProgressDlg dlg(251, 251, true);
  ASSERT_EQ(dlg.Create(&owner), 1);
  CString title;
  dlg.GetWindowText(title);
  EXPECT_EQ(title, "Расчёт сети");
  CProgressDlg missing(4711, 0, true);
  owner.EnableWindow(TRUE);
  EXPECT_EQ(missing.Create(&owner), 0);
  EXPECT_TRUE(owner.IsWindowEnabled());
  missing.Show("", "", 0, 10);  // harmless without a window
  EXPECT_EQ(missing.CheckCancelButton(), 0);
}

TEST_F(Progress, LargeRangesKeepTheirPercentAndBar) {
  // Positions counted in bytes or rows pass 2^31 / 100 long before the end of the range.
  CProgressDlg dlg(0, 0, false);
  dlg.SetRange(0, 100000);  // set before the window exists: the bar takes it whole
  ASSERT_EQ(dlg.Create(&owner), 1);
  int lower = -1, upper = -1;
  dlg.m_Progress.GetRange(lower, upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 100000);
  dlg.Show("", "", 0, 100000000);
  dlg.SetPos(50000000);
  EXPECT_EQ(Percent(dlg), "50%");
  dlg.SetPos(99000000);
  EXPECT_EQ(Percent(dlg), "99%");
}
