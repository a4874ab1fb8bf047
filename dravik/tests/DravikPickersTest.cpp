// The owner-drawn pickers of the graph settings, drawn into a picture as the combo asks: the line
// style's names, a row's sample in the page's colour up to its end and the text after it, nothing
// for the empty selection, the selected row framed, the colour swatch filled.
#include <gtest/gtest.h>

#include "dravik/Dravik.h"
#include <vector>

#include "testing/UiTestApp.h"
#include "ui/CDC.h"

namespace {

// A row of 300 x 30 pixels drawn with the given item data and state.
DRAWITEMSTRUCT Row(CImageDC& dc, ULONG_PTR data, UINT state = 0) {
  DRAWITEMSTRUCT d{};
  d.CtlType = ODT_COMBOBOX;
  d.itemID = 0;
  d.itemAction = ODA_DRAWENTIRE;
  d.itemState = state;
  d.hDC = dc.GetSafeHdc();
  d.rcItem = CRect(0, 0, 300, 30);
  d.itemData = data;
  return d;
}

int CountColour(CImageDC& dc, int x0, int x1, int y0, int y1, COLORREF c) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += dc.GetPixel(x, y) == c;
  return n;
}

TEST(DravikPickers, LineStyleNamesAndTheRowsProportions) {
  EXPECT_EQ(LineStyleName(0), "Сплошная");
  EXPECT_EQ(LineStyleName(4), "Штрихпунктирная 2");
  EXPECT_EQ(LineStyleName(7), "Специальная 7");
  int x1 = 0, x2 = 0;
  PickerSampleEnds(0, 1200, false, &x1, &x2);
  EXPECT_EQ(x1, 390);
  EXPECT_EQ(x2, 490);
  PickerSampleEnds(0, 1200, true, &x1, &x2);
  EXPECT_EQ(x1, 790);
  EXPECT_EQ(x2, 990);
}

TEST(DravikPickers, ARowShowsItsSampleInThePagesColourAndNothingForTheEmptySelection) {
  ulm::testing::EnsureUiApp();
  const COLORREF red = RGB(255, 0, 0);
  const BYTE weight = 3, style = 0;
  CLineWeightCombo combo;
  combo.m_pColor = &red;
  combo.m_pWeight = &weight;
  combo.m_pStyle = &style;

  CImageDC empty(300, 30);
  empty.FillSolidRect(0, 0, 300, 30, RGB(1, 2, 3));
  DRAWITEMSTRUCT none = Row(empty, 255);
  combo.DrawItem(&none);
  EXPECT_EQ(CountColour(empty, 0, 299, 0, 29, RGB(1, 2, 3)), 300 * 30);

  // A weight of 4 pixels: the red sample runs through the middle up to two thirds, the text after.
  CImageDC dc(300, 30);
  DRAWITEMSTRUCT row = Row(dc, 4);
  combo.DrawItem(&row);
  EXPECT_GT(CountColour(dc, 10, 180, 13, 17, red), 100);
  EXPECT_EQ(CountColour(dc, 215, 299, 0, 29, red), 0);
  EXPECT_LT(CountColour(dc, 215, 299, 0, 29, ::GetSysColor(COLOR_WINDOW)), 85 * 30);  // the text "4"

  // Selected: framed in the window-frame colour.
  CImageDC sel(300, 30);
  DRAWITEMSTRUCT selected = Row(sel, 4, ODS_SELECTED);
  combo.DrawItem(&selected);
  EXPECT_GT(CountColour(sel, 0, 299, 0, 1, ::GetSysColor(COLOR_WINDOWFRAME)) +
                CountColour(sel, 0, 299, 28, 29, ::GetSysColor(COLOR_WINDOWFRAME)),
            250);

  CColorSwatch swatch;
  swatch.m_Color = RGB(0, 128, 0);
  CImageDC sw(40, 20);
  DRAWITEMSTRUCT s = Row(sw, 0);
  s.rcItem = CRect(0, 0, 40, 20);
  swatch.DrawItem(&s);
  EXPECT_EQ(sw.GetPixel(20, 10), RGB(0, 128, 0));
}

}  // namespace

// The marks of the points, drawn at (100, 100) with a size of 60 in a red pen and a white brush on
// blue: the half-filled box is red on its left half and white on its right, the ring red between
// its two circles and white inside, the hexagon white through its middle; the merged sign adds a
// black plus to the lower right.
TEST(DravikMarks, EachTypeDrawsItsShapeAndTheMergedSign) {
  ulm::testing::EnsureUiApp();
  const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255), blue = RGB(0, 0, 255);
  struct Probe {
    int x, y;
    COLORREF colour;
  };
  struct Case {
    BYTE type;
    std::vector<Probe> probes;
  };
  const std::vector<Case> cases = {
      {2, {{80, 100, red}, {115, 100, white}, {100, 45, blue}}},
      {4, {{100, 100, white}, {130, 100, white}, {100, 140, white}, {150, 100, blue}}},
      {6, {{125, 100, red}, {100, 100, white}, {135, 135, blue}}},
  };
  CPiezomView view;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    CImageDC dc(200, 200);
    dc.FillSolidRect(0, 0, 200, 200, blue);
    CPen pen(PS_SOLID, 1, red);
    CBrush brush(white);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    view.DrawMark(&dc, 100, 100, c.type, 60);
    for (const Probe& p : c.probes) EXPECT_EQ(dc.GetPixel(p.x, p.y), p.colour) << p.x << ", " << p.y;
  }
  CImageDC dc(200, 200);
  dc.FillSolidRect(0, 0, 200, 200, blue);
  view.DrawMark(&dc, 100, 100, 0, 60, TRUE);
  EXPECT_EQ(dc.GetPixel(122, 125), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(120, 113), RGB(200, 200, 200));
  EXPECT_EQ(dc.GetPixel(100, 100), blue);
}
