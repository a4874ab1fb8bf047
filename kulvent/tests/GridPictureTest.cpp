// The grid's picture on an offscreen window against its checked-in image: headings, a fixed column,
// a few rows and a cell selected by a click.
#include <gtest/gtest.h>

#include "kulvent/GridCtrl.h"
#include "testing/TempFolder.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

TEST(GridPicture, MatchesTheCheckedInImage) {
  EnsureUiApp();
  TempFolder folder;
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 360, 200, nullptr, nullptr));
  CGridCtrl g(5, 3, 1, 1);
  ASSERT_TRUE(g.Create(CRect(0, 0, 302, 102), &owner, 6099));
  const char* headings[3] = {"Час", "Расход, т/ч", "Давление"};
  const char* cells[4][3] = {{"1", "40.25", "0.62"}, {"2", "41.50", "0.61"}, {"3", "39.75", "0.63"},
                             {"4", "42.00", "0.60"}};
  g.SetColumnWidth(0, 60);
  g.SetColumnWidth(1, 120);
  g.SetColumnWidth(2, 120);
  for (int c = 0; c < 3; ++c) g.SetItemText(0, c, headings[c]);
  for (int r = 1; r < 5; ++r) {
    g.SetRowHeight(r, 20);
    for (int c = 0; c < 3; ++c) g.SetItemText(r, c, cells[r - 1][c]);
  }
  g.SetRowHeight(0, 20);
  g.m_nEditMode = -1;
  g.ResetScrollBars();
  g.SetFocus();
  // A real click selects the cell of row 2, column 2 and makes it the focus cell.
  CRect cell;
  ASSERT_TRUE(g.GetCellRect(2, 2, &cell));
  Click(g.m_hWnd, cell.CenterPoint().x, cell.CenterPoint().y);
  PumpPending();
  EXPECT_EQ(g.GetFocusCell(), CCellID(2, 2));
  ASSERT_TRUE(GrabPng(g.m_hWnd, folder.File("grid.png")));
  EXPECT_EQ(ComparePngWithReference(folder.File("grid.png"), std::string(ULM_SOURCE_DIR) + "/docs/images/grid.png"),
            "");
  owner.DestroyWindow();
}
