// Small controls on real windows: the pausing bar, the combo of a sheet's tabs, the link, the about box.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "res/Templates.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/SmallCtrls.h"
#include "ui/CDC.h"
#include "ui/ui.h"

using namespace ulm::testing;
using ulm::res::DialogTemplate;

namespace {

class SmallCtrls : public TempFolderTest {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_NE(LoadResDll("Tolvar"), nullptr);
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Настройки", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300,
                               nullptr, nullptr));
  }
  CWnd owner;
};

long long MillisOf(const std::function<void()>& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
      .count();
}

DialogTemplate Page(const char* caption) {
  DialogTemplate t;
  t.style = WS_CHILD | WS_CAPTION;
  t.cx = 150;
  t.cy = 60;
  t.caption = caption;
  return t;
}

}  // namespace

TEST_F(SmallCtrls, ProgressBarPausesAtItsEnd) {
  CTolvarProgress bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 200, 20), &owner, 10));
  bar.SetRange32(0, 100);
  EXPECT_GE(MillisOf([&] { bar.SetPos(100); }), 500);
  bar.SetStep(1);
  bar.SetPos(99);
  EXPECT_GE(MillisOf([&] { EXPECT_EQ(bar.StepIt(), 99); }), 500);
  // From 90 with step 10 the end is reached without the pause (a minute, so that no slow machine
  // takes a step for it).
  bar.m_nEndPause = 60000;
  bar.SetStep(10);
  bar.CProgressCtrl::SetPos(90);
  EXPECT_LT(MillisOf([&] { bar.StepIt(); }), 30000);
  EXPECT_EQ(bar.GetPos(), 100);
}

TEST_F(SmallCtrls, ComboMirrorsTheTabsOfASheet) {
  DialogTemplate t[4] = {Page("Вид"), Page("Масштаб"), Page("Печать"), Page("Слои")};
  CPropertyPage pages[4];
  CPropertySheet sheet("Настройки", &owner);
  for (int i = 0; i < 4; ++i) {
    pages[i].ConstructIndirect(&t[i]);
    sheet.AddPage(&pages[i]);
  }
  ASSERT_TRUE(sheet.Create(&owner));
  sheet.SetActivePage(2);
  CPSComboBox combo(&sheet);
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(5, 5, 200, 150), &owner, 20));
  EXPECT_EQ(combo.Fill(), 4);
  EXPECT_EQ(combo.GetCount(), 4);
  EXPECT_EQ(combo.GetCurSel(), 2);
  CString text;
  combo.GetLBText(3, text);
  EXPECT_EQ(text, "Слои");
  // Choosing an item switches the page.
  combo.SetCurSel(0);
  owner.SendMessage(WM_COMMAND, MAKEWPARAM(20, CBN_SELCHANGE), (LPARAM)combo.m_hWnd);
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  sheet.DestroyWindow();
  EXPECT_EQ(CPSComboBox().Fill(), 0);  // no sheet: nothing to list (and no window needed)
}

TEST_F(SmallCtrls, LinkOpensItsTextAndCountsAsVisited) {
  // The link names a program, which the desktop runs: it leaves a mark.
  std::string program = m_folder.File("marker");
  std::ofstream(program) << "#!/bin/sh\ntouch '" << m_folder.File("opened") << "'\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  CStaticLink link;
  ASSERT_TRUE(link.Create(program.c_str(), WS_CHILD | WS_VISIBLE, CRect(5, 5, 400, 25), &owner, 30));
  EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
  EXPECT_EQ(link.GetTextColor(), RGB(0, 0, 255));
  // The release of the button is the static's click.
  link.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(m_folder.File("opened")); }));
  EXPECT_TRUE(link.m_bVisited);
  EXPECT_EQ(link.m_link, program.c_str());
  EXPECT_EQ(link.GetTextColor(), RGB(128, 0, 128));
  // Hovering: the hover colour and the mouse held by the control until it leaves.
  link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_TRUE(link.m_bOverControl);
  EXPECT_EQ(CWnd::GetCapture(), &link);
  EXPECT_EQ(link.GetTextColor(), RGB(255, 0, 0));
  link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(1000, 3));
  EXPECT_FALSE(link.m_bOverControl);
  EXPECT_NE(CWnd::GetCapture(), &link);
  // A link that cannot be opened only beeps, and is visited all the same.
  CStaticLink broken;
  ASSERT_TRUE(broken.Create("", WS_CHILD | WS_VISIBLE, CRect(5, 30, 400, 50), &owner, 31));
  broken.m_link = m_folder.File("no such page.htm").c_str();
  broken.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  EXPECT_TRUE(broken.m_bVisited);
}

TEST_F(SmallCtrls, AboutBoxFromItsNamedTemplate) {
  CAboutDlg about(&owner, false);
  ASSERT_TRUE(about.Create("IDD_ABOUT", &owner));
  CString title;
  about.GetWindowText(title);
  EXPECT_EQ(title, "О программе");
  about.DestroyWindow();
}

TEST_F(SmallCtrls, LinkColoursItsText) {
  CStaticLink link;
  ASSERT_TRUE(link.Create("http://example.org/", WS_CHILD | WS_VISIBLE, CRect(5, 5, 300, 25), &owner, 32));
  CImageDC dc(100, 20);
  HBRUSH brush = link.CtlColor(&dc, 6);
  EXPECT_EQ(brush, (HBRUSH)::GetStockObject(HOLLOW_BRUSH));
  EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  LOGFONT lf{};
  ASSERT_NE(link.m_font.GetSafeHandle(), nullptr);
  link.m_font.GetLogFont(&lf);
  EXPECT_TRUE(lf.lfUnderline);
  link.m_bVisited = true;
  link.CtlColor(&dc, 6);
  EXPECT_EQ(dc.GetTextColor(), RGB(128, 0, 128));
  // A static that shows a picture keeps the default colours.
  CStaticLink icon;
  ASSERT_TRUE(icon.Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(5, 30, 40, 60), &owner, 33));
  EXPECT_EQ(icon.CtlColor(&dc, 6), nullptr);
}
