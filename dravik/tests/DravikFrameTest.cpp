// The graph frame's bars as models: the value scale's markers, their heights and dragging within
// the range and their pairs; the legend's rows; the floating bars' places in ./Fasq.ini.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dravik/Dravik.h"
#include "system/Profile.h"
#include "testing/TempFolder.h"

namespace {

// A scale of 0..100 over a plot 1000 units high, bottom 200, extra 50, not scrolled: a value v is at
// trunc(v * 10 + 226) on the bar.
CScaleBar ScaleOf100() {
  CScaleBar bar;
  bar.m_layout = ScaleLayout{true, 200, 50, 1000, 0, 100, 0};
  bar.m_nMinY = 0;
  bar.m_nMaxY = 100;
  return bar;
}

TEST(DravikScaleBar, MarkersMapToTheBarAndBackInWholeUnits) {
  CScaleBar bar = ScaleOf100();
  EXPECT_EQ(bar.ValueToBarY(0), 226);
  EXPECT_EQ(bar.ValueToBarY(42.5f), 651);
  EXPECT_FLOAT_EQ(bar.BarYToValue(651), 43);  // 42.5 rounds to a whole unit
  EXPECT_FLOAT_EQ(bar.BarYToValue(226), 0);
  bar.AddMarker(30, RGB(255, 0, 0), "Напор", "м");
  bar.AddMarker(70, RGB(0, 0, 255), "Напор", "м");
  EXPECT_EQ(bar.GetMarkerCount(), 2);
  EXPECT_FLOAT_EQ(bar.GetMarkerValue(1), 70);
  EXPECT_FLOAT_EQ(bar.GetMarkerValue(2), -1);
  EXPECT_FLOAT_EQ(bar.GetMarkerValue(-1), -1);
  bar.ShiftMarkers(5);
  EXPECT_FLOAT_EQ(bar.GetMarkerValue(0), 35);
  bar.SetValueOffset(100);
  EXPECT_EQ(bar.MarkerTip(0), "Напор = 135.00 м");
  // Knobs: marker k at 20 (k + 1) left of the right edge.
  EXPECT_EQ(bar.HitMarker(400 - 20, bar.ValueToBarY(35) + 5, 400), 0);
  EXPECT_EQ(bar.HitMarker(400 - 40, bar.ValueToBarY(75) - 10, 400), 1);
  EXPECT_EQ(bar.HitMarker(400 - 40, bar.ValueToBarY(35), 400), -1);
  // No layout or no range: no height.
  bar.m_layout.range = 0;
  EXPECT_EQ(bar.ValueToBarY(10), -1);
  bar.m_layout = ScaleLayout{};
  EXPECT_EQ(bar.ValueToBarY(10), -1);
  bar.ClearMarkers();
  EXPECT_EQ(bar.GetMarkerCount(), 0);
}

// Dragging: only movable markers; a lower marker stops at its upper partner, an upper one at its
// lower partner, any at the ends of the range; dropped at a whole value.
TEST(DravikScaleBar, ADraggedMarkerStaysWithinItsPairAndTheRange) {
  CScaleBar bar = ScaleOf100();
  bar.AddMarker(60, 0, "верх", "м");
  bar.AddMarker(40, 0, "низ", "м");
  bar.AddMarkerPair(0, 1);
  const int right = 400;
  EXPECT_FALSE(bar.PressAt(right - 40, bar.ValueToBarY(40), right));  // not movable
  bar.m_bMovable = 1;
  struct Case {
    int marker;
    float to;
    float dropped;
  } cases[] = {
      {1, 55.4f, 55}, {1, 80, 60}, {1, -30, 0}, {0, 30, 40}, {0, 140, 100}, {0, 77.6f, 78},
  };
  for (const Case& c : cases) {
    bar.m_aValue = {60, 40};
    bar.m_bChanged = 0;
    ASSERT_TRUE(
        bar.PressAt(right - 20 * (c.marker + 1), bar.ValueToBarY(bar.m_aValue[size_t(c.marker)]), right));
    EXPECT_EQ(bar.m_nDrag, c.marker);
    bar.DragTo(int(226 + c.to * 10));
    ASSERT_TRUE(bar.ReleaseDrag());
    EXPECT_FLOAT_EQ(bar.GetMarkerValue(c.marker), c.dropped) << c.marker << " to " << c.to;
    EXPECT_EQ(bar.m_bChanged, 1);
    EXPECT_EQ(bar.m_nDrag, -1);
  }
  EXPECT_FALSE(bar.ReleaseDrag());
}

TEST(DravikLegend, RowsFollowTheLegendTypeTheSystemAndTheCurvesWithValues) {
  CPPDoc doc;
  doc.m_nFirstCurve = 1;
  doc.m_nLastCurve = 4;
  doc.m_bNoValues[2] = true;
  doc.m_Req.SYSTEM = 1;
  doc.m_bLegendType = true;
  EXPECT_EQ(LegendRows(doc), (std::vector<int>{0, 1, 2, 3, 4}));
  // Row 0 the ground, 1 the houses, then curves 1, 3, 4 (2 has no values).
  std::vector<int> items;
  for (int r = 0; r < 6; ++r) items.push_back(LegendItemOfRow(doc, r));
  EXPECT_EQ(items, (std::vector<int>{0, 10, 1, 3, 4, -1}));
  doc.m_Req.SYSTEM = 5;
  EXPECT_EQ(LegendRows(doc), (std::vector<int>{2, 3, 4}));
  doc.m_bLegendType = false;
  EXPECT_EQ(LegendRows(doc), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(LegendItemOfRow(doc, 0), 1);
  EXPECT_EQ(LegendItemOfRow(doc, 1), 3);
}

class DravikBarPlaces : public ulm::testing::TempFolderTest {};

TEST_F(DravikBarPlaces, PositionsBeyond1200GoBackAndAHiddenBarKeepsItsPlace) {
  WritePrivateProfileString("Piezom", "ToolBar Legend X", "1500", "./Fasq.ini");
  WritePrivateProfileString("Piezom", "ToolBar Legend Y", "40", "./Fasq.ini");
  WritePrivateProfileString("Piezom", "ToolBar Legend Visible", "1", "./Fasq.ini");
  WritePrivateProfileString("Piezom", "ToolBar Properties X", "700", "./Fasq.ini");
  WritePrivateProfileString("Piezom", "ToolBar Properties Y", "800", "./Fasq.ini");
  BarPlaces b = ReadBarPlaces("Piezom");
  EXPECT_TRUE(b.legendShown);
  EXPECT_EQ(b.legend, CPoint(300, 300));
  EXPECT_FALSE(b.propsShown);
  EXPECT_EQ(b.props, CPoint(700, 800));

  // A hidden bar writes only that it is hidden; a shown one its place too.
  WriteBarPlace("Piezom", "Properties", false, CPoint(10, 20));
  WriteBarPlace("Piezom", "Legend", true, CPoint(50, 60));
  b = ReadBarPlaces("Piezom");
  EXPECT_EQ(b.props, CPoint(700, 800));
  EXPECT_FALSE(b.propsShown);
  EXPECT_EQ(b.legend, CPoint(50, 60));
  EXPECT_TRUE(b.legendShown);
}

}  // namespace
