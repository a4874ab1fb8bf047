// List views whose texts and images the parent gives on demand, virtual lists, and the views
// other than report.
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <string>

#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// The parent of the lists: answers LVN_GETDISPINFO from a table of pipe names it keeps itself.
class CListHost : public CWnd {
 public:
  int asked = 0;
  bool keep = false;  // answers with LVIF_DI_SETITEM
  int hintFrom = -1, hintTo = -1;
  std::string last;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code == LVN_ODCACHEHINT) {
      auto* h = reinterpret_cast<NMLVCACHEHINT*>(lParam);
      hintFrom = h->iFrom;
      hintTo = h->iTo;
      return TRUE;
    }
    if (hdr->code == LVN_ODFINDITEM) {
      auto* f = reinterpret_cast<NMLVFINDITEM*>(lParam);
      // Rows are named "Участок <row>.0": the parent finds the row by its number.
      int row = -1;
      if ((f->lvfi.flags & LVFI_STRING) && sscanf(f->lvfi.psz, "Участок %d", &row) != 1) row = -1;
      *pResult = row >= f->iStart ? row : -1;
      return TRUE;
    }
    if (hdr->code != LVN_GETDISPINFO) return CWnd::OnNotify(wParam, lParam, pResult);
    auto* di = reinterpret_cast<NMLVDISPINFO*>(lParam);
    ++asked;
    if (di->item.mask & LVIF_TEXT) {
      CString s;
      s.Format("%s %d.%d", di->item.iSubItem == 0 ? "Участок" : "Ду", di->item.iItem, di->item.iSubItem);
      last = s.GetString();
      strncpy(di->item.pszText, s, di->item.cchTextMax - 1);
      di->item.pszText[di->item.cchTextMax - 1] = 0;
    }
    if (di->item.mask & LVIF_IMAGE) di->item.iImage = di->item.iItem % 2;
    if (keep) di->item.mask |= LVIF_DI_SETITEM;
    *pResult = 0;
    return TRUE;
  }
};

class ListCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr));
  }
  void TearDown() override { host.DestroyWindow(); }
  CListHost host;
};

TEST_F(ListCallbackTest, CallbackTextsAndImagesComeFromTheParent) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &host, 41));
  list.InsertColumn(0, "Участок", LVCFMT_LEFT, 120);
  list.InsertColumn(1, "Ду", LVCFMT_LEFT, 80);
  LVITEM it{};
  it.mask = LVIF_TEXT | LVIF_IMAGE;
  it.pszText = LPSTR_TEXTCALLBACK;
  it.iImage = I_IMAGECALLBACK;
  ASSERT_EQ(list.InsertItem(&it), 0);
  list.SetItemText(0, 1, LPSTR_TEXTCALLBACK);
  ASSERT_EQ(list.InsertItem(1, "Своё"), 1);
  EXPECT_EQ(list.GetItemText(0, 0), "Участок 0.0");
  EXPECT_EQ(list.GetItemText(0, 1), "Ду 0.1");
  EXPECT_EQ(list.GetItemText(1, 0), "Своё");
  // The item remembers that its image is asked for.
  LVITEM got{};
  got.mask = LVIF_IMAGE;
  got.iItem = 0;
  ASSERT_TRUE(list.GetItem(&got));
  EXPECT_EQ(got.iImage, I_IMAGECALLBACK);
  // A program's text replaces the callback; the parent is no longer asked.
  list.SetItemText(0, 1, "219");
  int before = host.asked;
  EXPECT_EQ(list.GetItemText(0, 1), "219");
  EXPECT_EQ(host.asked, before);
  // An answer with LVIF_DI_SETITEM is kept.
  host.keep = true;
  EXPECT_EQ(list.GetItemText(0, 0), "Участок 0.0");
  host.keep = false;
  before = host.asked;
  EXPECT_EQ(list.GetItemText(0, 0), "Участок 0.0");
  EXPECT_EQ(host.asked, before);
}

TEST_F(ListCallbackTest, VirtualListHasTheCountItIsGivenAndAsksForWhatIsShown) {
  CListCtrl list;
  ASSERT_TRUE(
      list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 300, 200), &host, 42));
  list.InsertColumn(0, "Участок", LVCFMT_LEFT, 120);
  list.InsertColumn(1, "Ду", LVCFMT_LEFT, 80);
  EXPECT_EQ(list.InsertItem(0, "нельзя"), -1);  // rows of a virtual list come from its count
  list.SetItemCount(50000);
  EXPECT_EQ(list.GetItemCount(), 50000);
  EXPECT_EQ(list.GetItemText(49999, 1), "Ду 49999.1");
  PumpPending();
  // Showing the list asks only for the rows on the screen, not for all of them.
  EXPECT_GT(host.asked, 1);
  EXPECT_LT(host.asked, 2000);
  // Before the rows show, the parent hears which they are.
  EXPECT_EQ(host.hintFrom, 0);
  EXPECT_GT(host.hintTo, 3);
  EXPECT_LT(host.hintTo, 100);
  // Searching a virtual list is the parent's business; what it answers outside the rows is -1.
  LVFINDINFO fi{LVFI_STRING, "Участок 123", 0};
  EXPECT_EQ(list.FindItem(&fi), 123);
  EXPECT_EQ(list.FindItem(&fi, 200), -1);
  LVFINDINFO outside{LVFI_STRING, "Участок 70000", 0};
  EXPECT_EQ(list.FindItem(&outside), -1);
  list.SetItemState(7, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 7);
  list.SetItemCount(5);
  EXPECT_EQ(list.GetItemCount(), 5);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
  EXPECT_EQ(list.GetItemText(4, 0), "Участок 4.0");
  // A count no memory can hold is refused; the rows stay.
  EXPECT_FALSE(list.SetItemCountEx(200000000));
  EXPECT_EQ(list.GetItemCount(), 5);
  list.SetItemCount(-3);
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ListCallbackTest, ViewsOtherThanReportShowLabelsWithoutHeader) {
  CImageList small, large;
  ASSERT_TRUE(small.Create(16, 16, ILC_COLOR24, 2, 0));
  ASSERT_TRUE(large.Create(32, 32, ILC_COLOR24, 2, 0));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 300, 200), &host, 43));
  list.SetImageList(&small, LVSIL_SMALL);
  list.SetImageList(&large, LVSIL_NORMAL);
  list.InsertColumn(0, "Участок", LVCFMT_LEFT, 120);
  list.InsertColumn(1, "Ду", LVCFMT_LEFT, 80);
  list.InsertItem(0, "Ветка А");
  list.SetItemText(0, 1, "300");
  auto* t = static_cast<QTreeWidget*>(WidgetOf(list.m_hWnd));
  struct Case {
    int view;
    bool header;
    int icon;
  } cases[] = {{LV_VIEW_ICON, false, 32},
               {LV_VIEW_SMALLICON, false, 16},
               {LV_VIEW_LIST, false, 16},
               {LV_VIEW_DETAILS, true, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    list.SetView(c.view);
    EXPECT_EQ((int)list.GetView(), c.view);
    EXPECT_EQ((int)(list.GetStyle() & LVS_TYPEMASK), c.view);
    EXPECT_EQ(t->isHeaderHidden(), !c.header);
    EXPECT_EQ(t->isColumnHidden(1), !c.header);
    EXPECT_EQ(t->iconSize().width(), c.icon);
  }
  EXPECT_EQ(list.SetView(7), (DWORD)-1);
  // The style changed by the program switches the view as well.
  list.ModifyStyle(LVS_TYPEMASK, LVS_LIST);
  EXPECT_TRUE(t->isHeaderHidden());
  EXPECT_EQ(list.GetItemText(0, 1), "300");  // the columns keep their texts in every view
}

}  // namespace
