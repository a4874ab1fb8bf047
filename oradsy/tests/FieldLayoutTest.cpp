// The layout of a passport form's columns as a table of cases: labels beside or above their
// controls, the row count and the fitting to the row limit; and the label font's measure.
#include <gtest/gtest.h>

#include <vector>

#include "oradsy/InpPaspDlg.h"
#include "testing/UiTestApp.h"

namespace {

struct LayoutColumn {
  int label, control;
  BYTE typeCol, cntrl;
};

// A form of 60 characters of 8 pixels with the columns given.
void LayOut(CInpPaspDlg& d, const std::vector<LayoutColumn>& cols) {
  d.m_nCharW = 8;
  d.m_nFormWidth = 480;
  for (size_t i = 0; i < cols.size(); ++i) {
    d.m_nColLabelWidth[i] = cols[i].label;
    d.m_nColWidth[i] = cols[i].control;
    d.m_abColType[i] = cols[i].typeCol;
    d.m_nColCntrl[i] = cols[i].cntrl;
    d.m_abColCtrl[i] = cols[i].typeCol == 4 ? 2 : cols[i].typeCol == 5 ? 4 : 1;
  }
}

std::vector<int> Above(const CInpPaspDlg& d, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(d.m_bColLabelAbove[i]);
  return v;
}

}  // namespace

TEST(FieldLayout, LabelsGoBesideOrAboveByTheirWidths) {
  struct Case {
    const char* what;
    std::vector<LayoutColumn> cols;
    std::vector<int> above;
  };
  const std::vector<LayoutColumn> eleven(11, LayoutColumn{30, 40, 1, 0});
  const std::vector<LayoutColumn> tenWide(10, LayoutColumn{30, 30, 1, 0});
  const Case cases[] = {
      {"eleven edit columns are not fitted", eleven, std::vector<int>(11, 0)},
      {"a single column that does not fit", {{30, 40, 1, 0}}, {1}},
      {"a single column that fits", {{20, 20, 1, 0}}, {0}},
      {"a too wide column marks the wider", {{30, 40, 1, 0}, {10, 10, 1, 0}, {12, 12, 1, 0}}, {1, 0, 0}},
      {"ten wide columns cannot fit: all beside", tenWide, std::vector<int>(10, 0)},
  };
  for (const Case& c : cases) {
    CInpPaspDlg d;
    LayOut(d, c.cols);
    d.LayoutCols(static_cast<int>(c.cols.size()));
    EXPECT_EQ(Above(d, static_cast<int>(c.cols.size())), c.above) << c.what;
  }
  // A combo column keeps its label beside while it fits.
  CInpPaspDlg d;
  LayOut(d, {{10, 12, 5, 4}, {10, 10, 1, 0}});
  d.LayoutCols(2);
  EXPECT_EQ(d.m_bColLabelBeside[0], 1);
  EXPECT_EQ(d.CountFormRows(2), 2);
}

// Thirteen rows: the first narrow two-row column goes back to one row and the form fits in 12;
// the widest column blocks every later one.
TEST(FieldLayout, AFormOverItsLimitPutsColumnsBackToOneRow) {
  CInpPaspDlg d;
  std::vector<LayoutColumn> cols(7, LayoutColumn{10, 10, 1, 0});
  cols.push_back({30, 40, 1, 0});
  cols.push_back({10, 10, 1, 0});
  LayOut(d, cols);
  for (int i = 0; i < 8; ++i) d.m_bColLabelAbove[i] = 1;
  EXPECT_EQ(d.CountFormRows(9), 13);
  EXPECT_EQ(d.FitColRows(9, nullptr), 12);
  EXPECT_EQ(Above(d, 9), (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(d.m_nRowAdjust, -1);

  // A column of width 0 never qualifies; nothing else does before the widest: all go beside.
  CInpPaspDlg z;
  std::vector<LayoutColumn> zero(7, LayoutColumn{10, 0, 1, 0});
  zero.push_back({30, 40, 1, 0});
  zero.push_back({10, 10, 1, 0});
  LayOut(z, zero);
  for (int i = 0; i < 8; ++i) z.m_bColLabelAbove[i] = 1;
  EXPECT_EQ(z.FitColRows(9, nullptr), 9);
  EXPECT_EQ(Above(z, 9), std::vector<int>(9, 0));
  EXPECT_EQ(z.m_nRowAdjust, 0);

  // A list column adds its rows.
  CInpPaspDlg l;
  LayOut(l, {{10, 10, 5, 5}});
  l.m_abColCtrl[0] = 5;
  l.m_nColListRows[0] = 5;
  EXPECT_EQ(l.CountFormRows(1), 1 + 4);
}

TEST(FieldLayout, LabelsAreMeasuredInTheLabelFont) {
  ulm::testing::EnsureUiApp();
  CInpPaspDlg d;
  d.m_nCharW = 6;
  const int one = d.CalcTextWidth("Диаметр");
  EXPECT_GT(one, 0);
  EXPECT_GT(d.CalcTextWidth("Диаметр трубы, мм"), one);
  EXPECT_EQ(d.CalcTextWidth(""), 0);
}
