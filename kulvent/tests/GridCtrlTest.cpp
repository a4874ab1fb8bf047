// The grid's cells, table structure, layout, painting and scrolling on an offscreen window.
#include <gtest/gtest.h>

#include <vector>

#include "kulvent/GridCtrl.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// The grid with its notification sender open to the tests.
class CTestGrid : public CGridCtrl {
 public:
  using CGridCtrl::CGridCtrl;
  using CGridCtrl::SendMessageToParent;
};

// An owner that records the grid's notifications and scroll messages.
class CGridOwner : public CWnd {
 public:
  // Each entry holds four numbers in a fixed order: the control id from wParam, the notification
  // code, the row and the column.
  std::vector<std::vector<int>> notes;

 protected:
  // The answer 7 is non-zero so that a test can tell a reply passed back from this owner from the
  // 0 that comes when nothing was sent. Returning TRUE marks the message as handled.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* nm = reinterpret_cast<NM_GRIDVIEW*>(lParam);
    notes.push_back({(int)wParam, (int)nm->hdr.code, nm->iRow, nm->iColumn});
    *pResult = 7;
    return TRUE;
  }
};

// The shared owner is a real visible window, since child grids need a live parent. Each test keeps
// its grids as locals, so they are destroyed before TearDown destroys the owner. A grid that
// outlived the test body would break that order.
class Grid : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                               nullptr));
  }
  void TearDown() override { owner.DestroyWindow(); }
  CGridOwner owner;
};

}  // namespace

TEST_F(Grid, TableStructureFollowsCountsAndInsertions) {
  CGridCtrl g;
  // Inserting a column into an empty table also creates row 0, because the heading text needs a
  // cell to live in.
  EXPECT_EQ(g.InsertColumn("A", 37, -1), 0);
  EXPECT_EQ(g.GetRowCount(), 1);
  EXPECT_EQ(g.GetColumnCount(), 1);
  EXPECT_EQ(g.GetItemText(0, 0), "A");
  EXPECT_EQ(g.GetItemFormat(0, 0), 37u);
  // With one column present, position 5 lies past the end and the insertion is refused with -1.
  EXPECT_EQ(g.InsertColumn("B", 0, 5), -1);

  CGridCtrl f(2, 2, 0, 0);
  // The fixed count may not exceed the row count, and both setters keep it so: asking for 3 fixed
  // rows grows the table from 2 rows to 3, and cutting it to 1 row lowers the fixed count to 1.
  EXPECT_TRUE(f.SetFixedRowCount(3));
  EXPECT_EQ(f.GetRowCount(), 3);
  EXPECT_EQ(f.GetFixedRowCount(), 3);
  EXPECT_TRUE(f.SetRowCount(1));
  EXPECT_EQ(f.GetRowCount(), 1);
  EXPECT_EQ(f.GetFixedRowCount(), 1);

  // A new row takes the format of the heading above it.
  CGridCtrl h(1, 3, 1, 0);
  h.SetItemFormat(0, 2, DT_RIGHT);
  h.SetRowCount(3);
  EXPECT_EQ(h.GetItemFormat(2, 2), (UINT)DT_RIGHT);
  EXPECT_EQ(h.GetItemFormat(2, 1), 0u);
  // Inserting and deleting keep the cells with their texts.
  h.SetItemText(1, 0, "r1");
  h.SetItemText(2, 0, "r2");
  EXPECT_EQ(h.InsertRow("new", 1), 1);
  EXPECT_EQ(h.GetItemText(2, 0), "r1");
  EXPECT_TRUE(h.DeleteRow(1));
  EXPECT_EQ(h.GetItemText(1, 0), "r1");
  EXPECT_FALSE(h.DeleteRow(5));
  EXPECT_TRUE(h.DeleteColumn(0));
  EXPECT_EQ(h.GetColumnCount(), 2);
  // The right-aligned heading was column 2. Deleting column 0 moves it to column 1 with its
  // format.
  EXPECT_EQ(h.GetItemFormat(0, 1), (UINT)DT_RIGHT);
  EXPECT_TRUE(h.DeleteNonFixedRows());
  EXPECT_EQ(h.GetRowCount(), 1);
  EXPECT_TRUE(h.DeleteAllItems());
  EXPECT_EQ(h.GetRowCount() + h.GetColumnCount() + h.GetFixedRowCount(), 0);
}

TEST_F(Grid, CellsAnswerDefaultsOutsideTheTable) {
  CGridCtrl g(3, 3, 1, 1);
  EXPECT_EQ(g.GetCell(3, 0), nullptr);
  EXPECT_EQ(g.GetItemText(-1, 0), "");
  EXPECT_EQ(g.GetItemImage(9, 9), -1);
  EXPECT_FALSE(g.SetItemText(0, 3, "x"));
  EXPECT_FALSE(g.SetItem(nullptr));
  // A negative height is refused and the row keeps the 10 it had. Asking for the height of a row
  // outside the table gives -1, which no real row can have.
  EXPECT_FALSE(g.SetRowHeight(0, -1));
  EXPECT_EQ(g.GetRowHeight(0), 10);
  EXPECT_EQ(g.GetRowHeight(-1), -1);
  EXPECT_EQ(g.GetRowHeight(3), -1);
  GV_ITEM item;
  item.row = 1;
  item.col = 2;
  item.mask = GVIF_TEXT | GVIF_BKCLR | GVIF_PARAM;
  item.szText = "текст";
  item.crBkClr = RGB(1, 2, 3);
  item.lParam = 42;
  EXPECT_TRUE(g.SetItem(&item));
  GV_ITEM back;
  back.row = 1;
  back.col = 2;
  // The image is asked for here but was never set on this cell, so it reads back as -1, the same
  // answer a cell outside the table gives.
  back.mask = GVIF_TEXT | GVIF_BKCLR | GVIF_PARAM | GVIF_IMAGE;
  EXPECT_TRUE(g.GetItem(&back));
  EXPECT_EQ(back.szText, "текст");
  EXPECT_EQ(back.crBkClr, RGB(1, 2, 3));
  EXPECT_EQ(back.lParam, 42);
  EXPECT_EQ(back.iImage, -1);
  EXPECT_EQ(g.GetItemFgColour(1, 2), (COLORREF)CLR_DEFAULT_GRID);
  EXPECT_TRUE(g.IsCellFixed(0, 2));
  EXPECT_FALSE(g.IsCellFixed(1, 1));
  g.SetItemState(1, 1, GVIS_READONLY);
  EXPECT_FALSE(g.IsCellEditable(1, 1));
  EXPECT_TRUE(g.IsCellEditable(1, 2));
  EXPECT_TRUE(g.IsValid(CCellRange(0, 0, 2, 2)));
  EXPECT_FALSE(g.IsValid(CCellRange(0, 0, 3, 2)));
  // The overlap takes the larger of the two starts, (1, 1), and the smaller of the two ends, (2,
  // 3). Ends are inclusive, so it spans 2 rows by 3 columns, which makes 6 cells.
  EXPECT_EQ(CCellRange(0, 0, 2, 3).Intersect(CCellRange(1, 1, 5, 5)), CCellRange(1, 1, 2, 3));
  EXPECT_EQ(CCellRange(1, 1, 2, 3).Count(), 6);
}

TEST_F(Grid, ModifiedMarksAndSelectionKeys) {
  CGridCtrl g(4, 4, 1, 1);
  // Column 5 does not exist in a table of 4 columns, so only the mark of the grid as a whole is
  // set. Passing -1, -1 with FALSE further down clears that mark and the marks of the cells.
  g.SetModified(TRUE, 0, 5);
  EXPECT_TRUE(g.GetModified());
  EXPECT_FALSE(g.GetModified(2, 2));
  g.SetModified(TRUE, 2, 2);
  EXPECT_TRUE(g.GetModified(2, 2));
  g.SetModified(FALSE, -1, -1);
  EXPECT_FALSE(g.GetModified());
  EXPECT_FALSE(g.GetModified(2, 2));
  // Rows beyond 65535 are told apart from the rows below them.
  CGridCtrl big(70000, 2, 1, 1);
  big.EnableSelection(TRUE);
  big.SetItemState(1, 1, GVIS_SELECTED);
  // 65537 is 65536 + 1, so a key that kept only the low 16 bits of the row would confuse it with
  // row 1. The count would then be 1 instead of 2, and clearing one cell would deselect the other.
  big.SetItemState(65537, 1, GVIS_SELECTED);
  EXPECT_EQ(big.GetSelectedCount(), 2);
  big.SetItemState(65537, 1, 0);
  EXPECT_EQ(big.GetSelectedCount(), 1);
  EXPECT_TRUE(big.GetItemState(1, 1) & GVIS_SELECTED);
  big.EnableSelection(FALSE);
  EXPECT_EQ(big.GetSelectedCount(), 0);
}

TEST_F(Grid, NotifiesItsOwner) {
  CTestGrid g(5, 3, 1, 1);
  EXPECT_EQ(g.SendMessageToParent(1, 2, GN_BEGINEDIT), 0);  // no window yet
  ASSERT_TRUE(g.Create(CRect(0, 0, 300, 200), &owner, 6099));
  char cls[64] = {};
  ::GetClassName(g.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "MFCGridCtrl");
  EXPECT_EQ(g.SendMessageToParent(1, 2, GN_BEGINEDIT), 7);
  ASSERT_EQ(owner.notes.size(), 1u);
  EXPECT_EQ(owner.notes[0], (std::vector<int>{6099, GN_BEGINEDIT, 1, 2}));
}

TEST_F(Grid, LayoutScrollingAndTheWheel) {
  CGridCtrl g(40, 6, 1, 1);
  ASSERT_TRUE(g.Create(CRect(0, 0, 300, 200), &owner, 6099, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL));
  for (int c = 0; c < 6; ++c) g.SetColumnWidth(c, 80);
  for (int r = 0; r < 40; ++r) g.SetRowHeight(r, 20);
  // The scroll ranges depend on the row and column sizes, so they are recalculated after the sizes
  // are set. The table is 480 by 800 pixels in a 300 by 200 window and needs both bars.
  g.ResetScrollBars();
  EXPECT_EQ(g.GetWheelScrollLines(), 3);
  CRect client;
  g.GetClientRect(client);
  // Geometry of fixed and scrolled cells.
  CRect r;
  ASSERT_TRUE(g.GetCellRect(2, 1, r));
  // Right and bottom are the cell's last pixels, not one past them: column 1 starts at 80 and ends
  // at 80 + 80 - 1 = 159.
  EXPECT_EQ(r, CRect(80, 40, 159, 59));
  EXPECT_EQ(g.GetCellFromPt(CPoint(10, 45)), CCellID(2, 0));
  // FALSE leaves fixed cells out of the search, so a point over the row heading finds no column.
  EXPECT_EQ(g.GetCellFromPt(CPoint(10, 45), FALSE).col, -1);
  EXPECT_EQ(g.GetCellFromPt(CPoint(90, 5)).row, 0);
  EXPECT_TRUE(g.IsCellVisible(1, 1));
  EXPECT_FALSE(g.IsCellVisible(39, 1));
  // One pixel inside the client area still counts as visible.
  int lastRow = (client.bottom - 20 - 1) / 20 + 1;
  // Scrolled rows begin below the 20-pixel heading. With a client height of 185, for example, (185
  // - 20 - 1) / 20 + 1 gives row 9, which starts at 180 and shows only its top 5 pixels.
  EXPECT_TRUE(g.IsCellVisible(lastRow, 1));
  int maxV, minV;
  g.GetScrollRange(SB_VERT, &minV, &maxV);
  // The range covers the scrolled rows only: 800 pixels less the 20 of the heading, less 1 because
  // positions count from 0, gives 779.
  EXPECT_EQ(maxV, 40 * 20 - 20 - 1);
  // A line down scrolls one row; a fully visible cell needs no scrolling.
  g.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(g.GetTopleftNonFixedCell(), CCellID(2, 1));
  // Row 1 is now scrolled out under the heading, and a cell in that place has no rectangle.
  EXPECT_FALSE(g.GetCellRect(1, 1, r));
  int pos = g.GetScrollPos(SB_VERT);
  g.EnsureVisible(3, 1);
  EXPECT_EQ(g.GetScrollPos(SB_VERT), pos);
  g.EnsureVisible(30, 5);
  EXPECT_TRUE(g.IsCellVisible(30, 5));
  CRect cell;
  ASSERT_TRUE(g.GetCellRect(30, 5, cell));
  // IsCellVisible accepts a partly shown cell, so the bottom edge is checked too: EnsureVisible
  // has to bring the whole height of the row into view.
  EXPECT_LE(cell.bottom, client.bottom);
  g.SendMessage(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(g.GetTopleftNonFixedCell().row, 1);
  // A wheel notch up, away from the top, posts three lines up.
  g.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  CCellID bottom = g.GetTopleftNonFixedCell();
  g.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  // The wheel handler posts its line scrolls instead of sending them, so the position changes only
  // once the queue has been emptied.
  PumpPending();
  EXPECT_EQ(g.GetTopleftNonFixedCell().row, bottom.row - 3);
  // Without scrolled rows the range is empty and scrolling does nothing.
  CGridCtrl flat(1, 2, 1, 0);
  ASSERT_TRUE(flat.Create(CRect(0, 0, 200, 100), &owner, 6100, WS_CHILD | WS_VISIBLE | WS_VSCROLL));
  flat.GetScrollRange(SB_VERT, &minV, &maxV);
  EXPECT_EQ(maxV, 0);
  flat.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(flat.GetScrollPos(SB_VERT), 0);
}

TEST_F(Grid, FontSetsMarginAndDefaultSizes) {
  CGridCtrl g(3, 3, 1, 1);
  ASSERT_TRUE(g.Create(CRect(0, 0, 300, 200), &owner, 6099));
  g.SetRowHeight(2, 10);
  CFont font;
  LOGFONT lf{};
  lf.lfHeight = -16;
  strcpy(lf.lfFaceName, "DejaVu Sans");
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  g.SendMessage(WM_SETFONT, (WPARAM)font.GetSafeHandle(), TRUE);
  // The cell has no font of its own and answers with the one given to the grid.
  EXPECT_EQ(g.GetItemFont(2, 2)->lfHeight, -16);
  EXPECT_NE(g.SendMessage(WM_GETFONT), 0);
  // New rows are as high as a line of text and its margins; existing rows keep their height.
  EXPECT_EQ(g.GetRowHeight(2), 10);
  g.SetRowCount(4);
  EXPECT_GT(g.GetRowHeight(3), 16);
  CSize bold = g.GetTextExtent("Диаметр", TRUE), plain = g.GetTextExtent("Диаметр", FALSE);
  EXPECT_GE(bold.cx, plain.cx);
  EXPECT_GT(plain.cx, 40);
}

TEST_F(Grid, PaintsCellsLinesAndHeadings) {
  struct Case {
    int lines;
    bool horz, vert;
  } cases[] = {{GVL_NONE, false, false}, {GVL_HORZ, true, false}, {GVL_VERT, false, true}, {GVL_BOTH, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    CGridCtrl g(4, 3, 1, 1);
    ASSERT_TRUE(g.Create(CRect(0, 0, 200, 120), &owner, 6099));
    // Columns of 50 and rows of 20 fix the sampled pixels: cell (1, 1) covers x 50 to 99 and y 20
    // to 39, cell (2, 2) starts at (100, 40), and the table ends at x = 150.
    for (int i = 0; i < 3; ++i) g.SetColumnWidth(i, 50);
    for (int i = 0; i < 4; ++i) g.SetRowHeight(i, 20);
    g.SetGridColor(RGB(255, 0, 0));
    g.SetTextBkColor(RGB(255, 255, 255));
    g.SetBkColor(RGB(0, 0, 255));
    g.SetGridLines(c.lines);
    g.SetItemBkColour(2, 2, RGB(0, 255, 0));
    CClientDC wdc(&g);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&wdc));
    CBitmap bmp;
    // The bitmap is made compatible with the window's DC, because a fresh memory DC holds a
    // monochrome bitmap and would lose the colours compared below.
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&wdc, 200, 120));
    CBitmap* old = dc.SelectObject(&bmp);
    g.OnDraw(&dc);
    // The last pixel row of row 1 and the last pixel column of column 1.
    EXPECT_EQ(dc.GetPixel(75, 39) == RGB(255, 0, 0), c.horz);
    EXPECT_EQ(dc.GetPixel(99, 30) == RGB(255, 0, 0), c.vert);
    EXPECT_EQ(dc.GetPixel(75, 30), RGB(255, 255, 255));  // a plain cell
    EXPECT_EQ(dc.GetPixel(125, 50), RGB(0, 255, 0));     // its own colour
    EXPECT_EQ(dc.GetPixel(180, 50), RGB(0, 0, 255));     // beyond the columns
    // The old bitmap goes back first, since bmp is destroyed before dc and a bitmap should not be
    // deleted while it is selected.
    dc.SelectObject(old);
  }
}
