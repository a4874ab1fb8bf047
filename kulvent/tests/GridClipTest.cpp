// The grid's clipboard and drag and drop on offscreen windows: copy, cut and paste through the real
// clipboard, and a drag between two grids through the drag driver.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kulvent/GridCtrl.h"
#include "kulvent/GridDropTarget.h"
#include "testing/UiTestApp.h"
#include "ui/DragDrop.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

class CClipOwner : public CWnd {
 public:
  std::vector<std::string> log;

 protected:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* nm = reinterpret_cast<NM_GRIDVIEW*>(lParam);
    int code = (int)nm->hdr.code;
    const char* name = code == GN_BEGINEDIT ? "begin" : code == GN_ENDEDIT ? "end" : code == GN_BEGINDRAG ? "drag" : nullptr;
    if (name) log.push_back(std::string(name) + " " + std::to_string(nm->iRow) + "," + std::to_string(nm->iColumn));
    *pResult = 0;
    return TRUE;
  }
};

// The grid with its focus setter open to the tests.
class CClipGrid : public CGridCtrl {
 public:
  using CGridCtrl::CGridCtrl;
  using CGridCtrl::SetFocusCell;
};

void SetClip(const char* text) {
  OpenClipboard(nullptr);
  EmptyClipboard();
  SetClipboardBytes(CF_TEXT, text, std::strlen(text) + 1);
  CloseClipboard();
}

std::vector<POINT> g_path;
DWORD g_keys = 0;

class GridClip : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500, nullptr,
                               nullptr));
  }
  void TearDown() override { owner.DestroyWindow(); }
  void Make(CGridCtrl& g, int x, UINT id) {
    ASSERT_TRUE(g.Create(CRect(x, 0, x + 330, 200), &owner, id));
    for (int c = 0; c < g.GetColumnCount(); ++c) g.SetColumnWidth(c, 80);
    for (int r = 0; r < g.GetRowCount(); ++r) g.SetRowHeight(r, 20);
    g.ResetScrollBars();
    g.EnableSelection();
    for (int r = 1; r < g.GetRowCount(); ++r)
      for (int c = 1; c < g.GetColumnCount(); ++c) g.SetItemText(r, c, CString(std::to_string(r * 10 + c).c_str()));
  }
  static CString Row(CGridCtrl& g, int r) {
    CString s;
    for (int c = 1; c < g.GetColumnCount(); ++c) s += g.GetItemText(r, c) + "|";
    return s;
  }
  static CString Clipboard() {
    CString t;
    GetClipboardBytes(CF_TEXT, &t, nullptr);
    return t;
  }
  CClipOwner owner;
};

}  // namespace

TEST_F(GridClip, CopyWritesSelectedCellsAsTabbedLines) {
  CGridCtrl g(4, 4, 1, 1);
  Make(g, 0, 6099);
  g.SetItemText(1, 2, "");
  g.SetSelectedRange(1, 1, 2, 3);
  g.OnEditCopy();
  EXPECT_EQ(Clipboard(), "11\t \t13\n21\t22\t23");
  // A cell left out of a Ctrl-click selection leaves its place empty.
  g.SetItemState(2, 2, g.GetItemState(2, 2) & ~GVIS_SELECTED);
  std::unique_ptr<COleDataSource> src(g.CopyTextFromGrid());
  ASSERT_NE(src, nullptr);
  COleDataObject data;
  data.m_formats = src->m_formats;
  CString t;
  ASSERT_TRUE(data.GetText(t));
  EXPECT_EQ(t, "11\t \t13\n21\t\t23");
  g.SetSelectedRange(-1, -1, -1, -1);
  EXPECT_EQ(g.CopyTextFromGrid(), nullptr);
}

TEST_F(GridClip, PasteKeepsEmptyFieldsCommasAndReadOnlyCells) {
  CClipGrid g(4, 5, 1, 1);
  Make(g, 0, 6099);
  g.SetItemState(2, 2, GVIS_READONLY);
  SetClip("1,5\t\t x \n\t7\t8\r\n");
  g.SetFocusCell(1, 1);
  owner.log.clear();
  g.OnEditPaste();
  EXPECT_EQ(Row(g, 1), "1,5||x|14|");
  // (2, 2) is read-only: it keeps its text and no edit of it is announced.
  EXPECT_EQ(Row(g, 2), "|22|8|24|");
  EXPECT_EQ(owner.log, (std::vector<std::string>{"begin 1,1", "end 1,1", "begin 1,2", "end 1,2", "begin 1,3",
                                                 "end 1,3", "begin 2,1", "end 2,1", "begin 2,3", "end 2,3"}));
  EXPECT_TRUE(g.GetItemState(1, 1) & GVIS_MODIFIED);
  // Fields beyond the table are dropped; without a focus cell the paste starts at the first
  // non-fixed cell; a read-only start cell takes nothing.
  SetClip("a\tb\tc\td\te\nf\ng\nh");
  g.SetFocusCell(-1, -1);
  g.OnEditPaste();
  EXPECT_EQ(Row(g, 1), "a|b|c|d|");
  EXPECT_EQ(Row(g, 3), "g|32|33|34|");
  COleDataObject data;
  data.m_formats[CF_TEXT] = {'z', 0};
  EXPECT_FALSE(g.PasteTextToGrid(CCellID(2, 2), &data));
  EXPECT_EQ(g.GetItemText(2, 2), "22");
}

TEST_F(GridClip, CutEmptiesEditableCellsOnly) {
  CGridCtrl g(3, 3, 1, 1);
  Make(g, 0, 6099);
  g.SetItemState(1, 2, GVIS_READONLY);
  g.SetEditable(FALSE);
  g.SetSelectedRange(1, 1, 2, 2);
  g.OnEditCut();
  EXPECT_EQ(Row(g, 1), "11|12|");
  g.SetEditable(TRUE);
  g.SetSelectedRange(1, 1, 2, 2);
  g.OnEditCut();
  EXPECT_EQ(Clipboard(), "11\t12\n21\t22");
  EXPECT_EQ(Row(g, 1), "|12|");
  EXPECT_EQ(Row(g, 2), "||");
}

TEST_F(GridClip, DragMovesCellsToAnotherGrid) {
  CGridCtrl from(3, 3, 1, 1), to(3, 3, 1, 1);
  Make(from, 0, 6099);
  Make(to, 340, 6100);
  from.EnableDragAndDrop();
  to.EnableDragAndDrop();
  to.SetItemState(2, 1, GVIS_READONLY);
  CGridDropTarget target;
  ASSERT_TRUE(target.Register(&to));
  EXPECT_FALSE(target.Register(&to));
  AFX_DRAG_DRIVER old = AfxSetDragDriver([](const COleDataSource*, DWORD* keys) {
    *keys = g_keys;
    return g_path;
  });
  auto at = [&](CGridCtrl& g, int r, int c) {
    CRect rc;
    g.GetCellRect(r, c, &rc);
    CPoint p = rc.CenterPoint();
    g.ClientToScreen(&p);
    return POINT(p);
  };
  // A drop on a read-only cell is refused: nothing moves.
  from.SetSelectedRange(1, 1, 1, 2);
  g_path = {at(to, 2, 1)};
  from.OnBeginDrag();
  EXPECT_EQ(Row(to, 2), "21|22|");
  EXPECT_EQ(Row(from, 1), "11|12|");
  // A move pastes at the cell under the mouse and empties the source cells.
  owner.log.clear();
  from.SetSelectedRange(1, 1, 1, 2);
  g_path = {at(to, 1, 2), at(to, 1, 1)};
  from.OnBeginDrag();
  EXPECT_EQ(Row(to, 1), "11|12|");
  EXPECT_EQ(Row(from, 1), "||");
  EXPECT_EQ(owner.log.front(), "drag 1,1");
  EXPECT_FALSE(to.GetItemState(1, 1) & GVIS_DROPHILITED);
  AfxSetDragDriver(old);
  target.Revoke();
}

TEST_F(GridClip, DragImageIsTheFocusCellWithItsBackgroundTransparentAndCellsDrawTheirImages) {
  CClipGrid g(4, 4, 1, 1);
  Make(g, 0, 6099);
  CPoint size(-1, -1);
  EXPECT_EQ(g.CreateDragImage(&size), nullptr);  // no focus cell
  EXPECT_EQ(size, CPoint(-1, -1));
  g.SetItemText(1, 2, "88888");
  g.SetFocusCell(1, 2);
  std::unique_ptr<CImageList> image(g.CreateDragImage(&size));
  ASSERT_NE(image, nullptr);
  CRect rc;
  ASSERT_TRUE(g.GetCellRect(1, 2, rc));
  EXPECT_EQ(size, CPoint(rc.Width(), rc.Height()));
  EXPECT_EQ(image->GetImageCount(), 1);
  int cx = 0, cy = 0;
  ASSERT_TRUE(image->GetIconSize(&cx, &cy));
  EXPECT_EQ(CSize(cx, cy), CSize(rc.Width(), rc.Height()));
  // Drawn over green: the cell's background lets the green through, its text does not.
  CImageDC dc(80, 20);
  dc.FillSolidRect(0, 0, 80, 20, RGB(0, 200, 0));
  ASSERT_TRUE(image->Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT));
  int green = 0, dark = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 80; ++x) {
      COLORREF c = dc.GetPixel(x, y);
      green += c == RGB(0, 200, 0);
      dark += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
    }
  EXPECT_GT(green, rc.Width() * rc.Height() / 2);
  EXPECT_GT(dark, 10);

  // A cell's image is drawn before its text.
  CImageList images;
  ASSERT_TRUE(images.Create(8, 8, ILC_COLOR32, 1, 1));
  std::vector<DWORD> red(64, 0xFFFF0000u);
  ASSERT_EQ(images.AddPixels(red.data(), 8, 8), 0);
  g.SetImageList(&images);
  g.SetItemImage(2, 1, 0);
  CImageDC cell(80, 20);
  cell.FillSolidRect(0, 0, 80, 20, RGB(255, 255, 255));
  g.DrawCell(&cell, 2, 1, CRect(0, 0, 80, 20), TRUE);
  int reds = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) reds += cell.GetPixel(x, y) == RGB(255, 0, 0);
  EXPECT_EQ(reds, 64);
  g.SetImageList(nullptr);
}
