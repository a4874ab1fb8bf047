// The drawing-line picker on the demo town's converted drawing lines, shown offscreen.
#include <gtest/gtest.h>

#include "DemoTestSupport.h"
#include "jentrup/DrawLineInfo.h"
#include "jentrup/Options.h"
#include "jentrup/Pickers.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "ui/WinMessages.h"

namespace {

// Shows the line and label pickers on a property sheet and checks which items they offer, which
// one is selected and what a choice writes back to the page. The fixture converts the town's
// drawing lines, reopens the base and builds the shared type caches on it, and the pickers take
// their items from those caches. A test that adds rows must therefore delete and rebuild the
// caches before it creates the sheet. The page's input fields also have to be set before that,
// since the list is filled while the sheet is being created.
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
    // The caches were built on m_city, so they go before the connection is closed.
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
  // The page came with code 2, which is the first item, so that item is selected and the code
  // stays unchanged.
  EXPECT_EQ(page.m_list.GetCurSel(), 0);
  EXPECT_EQ(page.m_nCode, 2);
  std::string picture = m_folder.File("picker.png");
  EXPECT_TRUE(ulm::testing::GrabPng(sheet.m_hWnd, picture));
  page.m_list.SetCurSel(1);
  // Setting the selection from code sends no LBN_SELCHANGE, so the test sends the notification
  // itself; the page updates m_nCode only in answer to it.
  page.SendMessage(WM_COMMAND, MAKEWPARAM(5501, LBN_SELCHANGE), (LPARAM)page.m_list.m_hWnd);
  EXPECT_EQ(page.m_nCode, 1);
  sheet.DestroyWindow();
}

TEST_F(Pickers, AnObjectOfferedUnderTwoLineTypesShowsEachTypeInItsOwnItem) {
  // Object 1 of scheme type 1 and place 0 also under line type 2 (the line type of object 2): the
  // list offers 1 and 2 under type 2, then 1 under its own type.
  Db(demotest::City).Execute("INSERT INTO DrawLineTrosk (CODOBJ, TYPTROSK, PLACEQ, TYPBLINE) VALUES (1, 1, 0, 2)");
  // The fixture built the caches before this row was inserted, so they are built again to pick it
  // up.
  DelAllInfo();
  SetAllInfo(&m_city, &m_city);
  CSelLineDialog page;
  page.m_nTypTrosk = 1;
  page.m_nPlace = 0;
  CPropertySheet sheet("Линия");
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
  ulm::testing::PumpPending();
  ASSERT_EQ(page.m_list.GetCount(), 3);
  ASSERT_EQ(page.m_list.GetItemData(0), 1u);
  ASSERT_EQ(page.m_list.GetItemData(2), 1u);
  // Calls the list's drawing directly with a hand-filled structure, so each item lands at the same
  // place in its own image. The zeroed state means neither selected nor focused, which keeps
  // highlighting out of the comparison.
  auto drawn = [&](int item, CImageDC& dc) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.itemID = item;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = CRect(0, 0, 240, 40);
    dis.itemData = page.m_list.GetItemData(item);
    page.m_list.DrawItem(&dis);
  };
  // Draws what an item of the given line type should look like: the background colour from the
  // options first, then the line over the same rectangle the item gets.
  auto previewed = [&](BYTE typbline, CImageDC& dc) {
    COLORREF back;
    GetOptions2(&back);
    dc.FillSolidRect(0, 0, 240, 40, back);
    GetDrawLineInfo()->PreviewLn(&dc, CRect(0, 0, 240, 40), typbline, false);
  };
  auto differing = [](CImageDC& a, CImageDC& b) {
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 240; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
  };
  CImageDC first(240, 40), third(240, 40), type2(240, 40), type3(240, 40);
  drawn(0, first);
  drawn(2, third);
  ASSERT_EQ(page.m_list.m_lineTypes.GetSize(), 3);
  // Items 0 and 2 both carry object code 1 as item data, so the code cannot tell their line types
  // apart. The list keeps the types in a separate array with the same index as the items.
  BYTE added = page.m_list.m_lineTypes[0], own = page.m_list.m_lineTypes[2];
  ASSERT_NE(added, own);
  previewed(added, type2);
  previewed(own, type3);
  // If both line types looked alike, the two checks below would pass even with the types swapped.
  ASSERT_GT(differing(type2, type3), 0);
  EXPECT_EQ(differing(first, type2), 0);
  EXPECT_EQ(differing(third, type3), 0);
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
  // The code 1 that was passed in does not survive an empty list; 255 stands for no choice.
  EXPECT_EQ(page.m_nCode, 255);
  sheet.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(Pickers, LabelPickerListsTheTypesOfAKindInTheirOrder) {
  // The new type 2 of kind 5 gets order of use 0, so it must be listed ahead of type 1 although
  // its number is higher.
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
  // The item data packs kind and type into one number, kind * 256 + type: 1282 for type 2 and 1281
  // for type 1.
  EXPECT_EQ(page.m_list.GetItemData(0), 5u * 256 + 2);  // order of use 0 comes first
  EXPECT_EQ(page.m_list.GetItemData(1), 5u * 256 + 1);
  EXPECT_EQ(page.m_list.GetCurSel(), 1);
  EXPECT_TRUE(ulm::testing::GrabPng(sheet.m_hWnd, m_folder.File("labels.png")));
  page.m_list.SetCurSel(0);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(5501, LBN_SELCHANGE), (LPARAM)page.m_list.m_hWnd);
  // Item 0 holds 1282, and taking off the kind's 5 * 256 leaves type 2.
  EXPECT_EQ(page.m_nTypNam, 2);
  sheet.DestroyWindow();
}

}  // namespace
