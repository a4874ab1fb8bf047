// Classifier values into lists and the name masks of the demo town.
#include <gtest/gtest.h>

#include "DemoTestSupport.h"
#include "db/CDBException.h"
#include "ostevan/MetaName.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "ui/Controls.h"

namespace {

// Checks the classifier lists and the name masks against the demo databases. The fixture opens the
// Ulm_Meta source and creates a plain window that is never shown, because the combo and list boxes
// are created as its children. The list test only reads; the mask test opens the city database
// itself and changes its table before reading.
class MetaNames : public demotest::DemoTownTest {
 protected:
  void SetUp() override {
    ulm::testing::EnsureUiApp();
    DemoTownTest::SetUp();
    ASSERT_EQ(m_meta.OpenNet("ODBC;DSN=Ulm_Meta", 0), 1);
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "lists", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr));
  }
  void TearDown() override {
    m_host.DestroyWindow();
    m_meta.Close();
  }
  CDatabNet m_meta;
  CWnd m_host;
};

TEST_F(MetaNames, ClassValuesFillListsAndSelect) {
  CMetaName names(&m_meta);
  EXPECT_EQ(names.ReadClass(5), 1);
  ASSERT_EQ(names.m_arrValues.GetSize(), 3);
  EXPECT_STREQ(names.m_arrValues[1], "Затвор поворотный");
  EXPECT_EQ(names.m_arrValueIDs[1], 2);
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), &m_host, 10));
  names.ReadClass(5, &combo, 2);
  EXPECT_EQ(combo.GetCount(), 3);
  EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), 2u);
  // Filling appends to the control, so the second call takes the count from 3 to 6; a caller who
  // wants a fresh list must empty it.
  names.ReadClass(5, &combo, 2);  // not emptied first
  EXPECT_EQ(combo.GetCount(), 6);
  CComboBox only;
  ASSERT_TRUE(only.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), &m_host, 11));
  BYTE three[] = {3, 0xFF};
  names.ReadClass(5, &only, 0, three, false);
  EXPECT_EQ(only.GetCount(), 1);
  // The flag turns the code list from a selection into an exclusion: the first call adds only
  // value 3, this one adds the two others, 1 + 2 = 3.
  names.ReadClass(5, &only, 0, three, true);
  EXPECT_EQ(only.GetCount(), 3);
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | LBS_NOTIFY, CRect(0, 0, 200, 200), &m_host, 12));
  names.ReadClass(1, &list, 3);
  EXPECT_EQ(list.GetCount(), 3);
  // Selection goes by value, not by position: value 3 sits at index 2.
  EXPECT_EQ(list.GetCurSel(), 2);
  EXPECT_STREQ(names.ReadClassOne(3, 2), "Школа");
  EXPECT_STREQ(names.ReadClassOne(3, 42), "");
}

TEST_F(MetaNames, MasksByNumberAndTheErrorOfAnEmptyTable) {
  CDatabNet city;
  ASSERT_EQ(city.OpenNet("ODBC;DSN=Ulm_City", 0), 1);
  // Moving mask 3 to number 5 leaves a gap. The array is indexed by mask number, so it gets 5 + 1
  // = 6 entries and entry 3 stays empty.
  Db(demotest::City).Execute("UPDATE tpmask SET NUMMASK = 5 WHERE NUMMASK = 3");
  CStringArray masks;
  GetAllMasks(&city, masks);
  ASSERT_EQ(masks.GetSize(), 6);
  EXPECT_STREQ(masks[1], "ТК-@O04");
  EXPECT_STREQ(masks[5], "УТ-@O04");
  EXPECT_TRUE(masks[3].IsEmpty());
  Db(demotest::City).Execute("DELETE FROM tpmask");
  ulm::testing::MessageBoxAnswerer boxes;
  bool thrown = false;
  try {
    GetAllMasks(&city, masks);
  } catch (CDBException* e) {
    thrown = true;
    // MFC exceptions caught by pointer belong to the catcher, who frees them with Delete().
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  // The failed read leaves the six masks of the earlier call in place.
  EXPECT_EQ(masks.GetSize(), 6);
  city.Close();
}

}  // namespace
