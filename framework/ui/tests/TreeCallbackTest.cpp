// Tree items whose texts and images the parent gives on demand, and state images (check boxes).
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

class CTreeAnswerer : public CWnd {
 public:
  int asked = 0;
  bool keep = false;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code != TVN_GETDISPINFO) return CWnd::OnNotify(wParam, lParam, pResult);
    auto* di = reinterpret_cast<NMTVDISPINFO*>(lParam);
    ++asked;
    if (di->item.mask & TVIF_TEXT) {
      CString s;
      s.Format("Узел %d", (int)di->item.lParam);
      strncpy(di->item.pszText, s, di->item.cchTextMax - 1);
    }
    if (di->item.mask & TVIF_IMAGE) di->item.iImage = 1;
    if (keep) di->item.mask |= TVIF_DI_SETITEM;
    *pResult = 0;
    return TRUE;
  }
};

class TreeCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "trees", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                              nullptr));
  }
  void TearDown() override { host.DestroyWindow(); }
  QTreeWidgetItem* QItem(CTreeCtrl& tree, int row) {
    return static_cast<QTreeWidget*>(WidgetOf(tree.m_hWnd))->topLevelItem(row);
  }
  CTreeAnswerer host;
};

TEST_F(TreeCallbackTest, CallbackTextAndImageComeFromTheParent) {
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 2, 0));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 200), &host, 50));
  tree.SetImageList(&images, TVSIL_NORMAL);
  TVINSERTSTRUCT ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM;
  ins.item.pszText = LPSTR_TEXTCALLBACK;
  ins.item.iImage = I_IMAGECALLBACK;
  ins.item.lParam = 17;
  HTREEITEM h = tree.InsertItem(&ins);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(tree.GetItemText(h), "Узел 17");
  TVITEM got{};
  got.mask = TVIF_IMAGE | TVIF_HANDLE;
  got.hItem = h;
  ASSERT_TRUE(tree.GetItem(&got));
  EXPECT_EQ(got.iImage, I_IMAGECALLBACK);
  // An answer with TVIF_DI_SETITEM is kept; a program's text ends the asking.
  host.keep = true;
  EXPECT_EQ(tree.GetItemText(h), "Узел 17");
  host.keep = false;
  int before = host.asked;
  EXPECT_EQ(tree.GetItemText(h), "Узел 17");
  EXPECT_EQ(host.asked, before);
  tree.SetItemText(h, "Котельная");
  EXPECT_EQ(tree.GetItemText(h), "Котельная");
}

TEST_F(TreeCallbackTest, StateImagesShowBeforeTheItemsImage) {
  CImageList images, states;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 2, 0));
  ASSERT_TRUE(states.Create(12, 16, ILC_COLOR24, 3, 0));
  CBitmap pic;
  ASSERT_TRUE(pic.CreateBitmap(36, 16, 1, 24, nullptr));
  ASSERT_EQ(states.Add(&pic, RGB(255, 0, 255)), 0);  // three state images of 12 pixels
  CBitmap one;
  ASSERT_TRUE(one.CreateBitmap(16, 16, 1, 24, nullptr));
  ASSERT_EQ(images.Add(&one, RGB(255, 0, 255)), 0);
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &host, 51));
  tree.SetImageList(&images, TVSIL_NORMAL);
  HTREEITEM h = tree.InsertItem("Задвижка", 0, 0);
  auto iconWidth = [&] {
    QIcon icon = QItem(tree, 0)->icon(0);
    return icon.availableSizes().isEmpty() ? 0 : icon.availableSizes().first().width();
  };
  EXPECT_EQ(iconWidth(), 16);
  tree.SetImageList(&states, TVSIL_STATE);
  tree.SetItemState(h, INDEXTOSTATEIMAGEMASK(2), TVIS_STATEIMAGEMASK);
  EXPECT_EQ(tree.GetItemState(h, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(iconWidth(), 12 + 16);
  tree.SetItemState(h, 0, TVIS_STATEIMAGEMASK);
  EXPECT_EQ(iconWidth(), 16);
}

TEST_F(TreeCallbackTest, CheckBoxesFollowTheStateImageBothWays) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_CHECKBOXES, CRect(0, 0, 200, 200), &host, 52));
  HTREEITEM a = tree.InsertItem("Ветка А");
  HTREEITEM b = tree.InsertItem("Ветка Б");
  EXPECT_FALSE(tree.GetCheck(a));
  EXPECT_EQ(tree.GetItemState(a, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  ASSERT_TRUE(tree.SetCheck(b));
  EXPECT_TRUE(tree.GetCheck(b));
  EXPECT_EQ(QItem(tree, 1)->checkState(0), Qt::Checked);
  // The user's click on the box shows in the state.
  QItem(tree, 0)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(tree.GetCheck(a));
  tree.SetCheck(a, FALSE);
  EXPECT_FALSE(tree.GetCheck(a));
  EXPECT_EQ(QItem(tree, 0)->checkState(0), Qt::Unchecked);
}

}  // namespace
