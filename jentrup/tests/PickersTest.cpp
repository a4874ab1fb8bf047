// The drawing-line picker on the demo town's converted drawing lines, shown offscreen.
#include <gtest/gtest.h>

#include "DemoTestSupport.h"
#include "jentrup/DrawLineInfo.h"
#include "jentrup/Options.h"
#include "jentrup/Pickers.h"
#include "testing/UiTestApp.h"
#include "ui/WinMessages.h"

namespace {

class Pickers : public demotest::DemoTownTest {
 protected:
  void SetUp() override {
    ulm::testing::EnsureUiApp();
    DemoTownTest::SetUp();
    ASSERT_EQ(m_city.OpenNet("ODBC;DSN=Ulm_City", 0), 1);
    ASSERT_EQ(DrawLine2TpDrawLine(&m_city), DRAWLINE_CONVERTED);
    m_city.Close();
    ASSERT_EQ(m_city.OpenNet("ODBC;DSN=Ulm_City", 0), 1);
    SetAllInfo(&m_city, &m_city);
  }
  void TearDown() override {
    DelAllInfo();
    m_city.Close();
  }
  CDatabNet m_city;
};

TEST_F(Pickers, LinePickerOffersTheObjectsOfASchemeTypeAndPlace) {
  CSelLineDialog page;
  page.m_nTypTrosk = 1;
  page.m_nPlace = 0;
  page.m_nCode = 2;
  CPropertySheet sheet("Линия");
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
  ulm::testing::PumpPending();
  ASSERT_TRUE(page.m_list.GetSafeHwnd());
  // Line type 2 (the return pipe, object 2) comes before type 3 (the supply pipe, object 1).
  ASSERT_EQ(page.m_list.GetCount(), 2);
  EXPECT_EQ(page.m_list.GetItemData(0), 2u);
  EXPECT_EQ(page.m_list.GetItemData(1), 1u);
  EXPECT_EQ(page.m_list.GetCurSel(), 0);
  EXPECT_EQ(page.m_nCode, 2);
  std::string picture = m_folder.File("picker.png");
  EXPECT_TRUE(ulm::testing::GrabPng(sheet.m_hWnd, picture));
  page.m_list.SetCurSel(1);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(5501, LBN_SELCHANGE), (LPARAM)page.m_list.m_hWnd);
  EXPECT_EQ(page.m_nCode, 1);
  sheet.DestroyWindow();
}

TEST_F(Pickers, NoMatchingObjectLeavesNothingChosen) {
  CSelLineDialog page;
  page.m_nTypTrosk = 2;
  page.m_nPlace = 0;
  page.m_nClose = 1;  // only closed outlines: the scheme type has none
  page.m_nCode = 1;
  CPropertySheet sheet("Линия");
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
  ulm::testing::PumpPending();
  EXPECT_EQ(page.m_list.GetCount(), 0);
  EXPECT_EQ(page.m_nCode, 255);
  sheet.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(Pickers, LabelPickerListsTheTypesOfAKindInTheirOrder) {
  Db(demotest::City).Execute(
      "INSERT INTO tpname (VIDOBJ, TYPNAM, NAMNAM, USEORDER, ICOLTEXT, NUMFONT) VALUES (5, 2, 'Номер камеры', 0, 255, 2)");
  DelAllInfo();
  SetAllInfo(&m_city, &m_city);
  CSelNameDialog page;
  page.m_nVidObj = 5;
  page.m_nTypNam = 1;
  CPropertySheet sheet("Подпись");
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
  ulm::testing::PumpPending();
  ASSERT_EQ(page.m_list.GetCount(), 2);
  EXPECT_EQ(page.m_list.GetItemData(0), 5u * 256 + 2);  // order of use 0 comes first
  EXPECT_EQ(page.m_list.GetItemData(1), 5u * 256 + 1);
  EXPECT_EQ(page.m_list.GetCurSel(), 1);
  EXPECT_TRUE(ulm::testing::GrabPng(sheet.m_hWnd, m_folder.File("labels.png")));
  page.m_list.SetCurSel(0);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(5501, LBN_SELCHANGE), (LPARAM)page.m_list.m_hWnd);
  EXPECT_EQ(page.m_nTypNam, 2);
  sheet.DestroyWindow();
}

}  // namespace
