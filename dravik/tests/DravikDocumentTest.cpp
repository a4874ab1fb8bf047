// The graph document's own arithmetic on points of the test's making: the vertical range, heads
// above the ground and back, and the collapsing of intermediate nodes.
#include <gtest/gtest.h>

#include "dravik/Dravik.h"

namespace {

PIEZOMPOINT Point(double geoh, double start, double end, double diam = 100, int ind = 0, double length = 10) {
  PIEZOMPOINT p;
  p.Geoh = geoh;
  p.Val[1].Start = start;
  p.Val[1].End = end;
  p.Diam1 = p.Diam2 = diam;
  p.IndNode = ind;
  p.Length = length;
  return p;
}

struct Doc : CPiezomDoc {
  explicit Doc(std::vector<PIEZOMPOINT> points) {
    m_Points = std::move(points);
    m_nPoints = BYTE(m_Points.size());
    m_nFirstCurve = m_nLastCurve = 1;
    m_bShow[1] = true;
    m_bGround = false;
    m_bFreeH = true;
  }
};

TEST(DravikDocument, TheRangeCoversTheValuesInWholeTens) {
  struct Case {
    std::vector<PIEZOMPOINT> points;
    int minY, maxY;
  };
  for (const Case& c : std::vector<Case>{
           {{}, 0, 50},                                             // no points: 0..0 widened by 50
           {{Point(0, 1, 5)}, 0, 10},                               // whole tens about 1..5.4
           {{Point(0, NOVALUE, 20), Point(0, 30, 30)}, 30, 80},     // a missing start lowers nothing
           {{Point(0, 95, 130), Point(0, 101, NOVALUE)}, 90, 140},  // ceil(130 + 3.5) = 134 -> 140
       }) {
    Doc d(c.points);
    d.CalcAutoRangeY();
    EXPECT_EQ(d.m_MinY, c.minY);
    EXPECT_EQ(d.m_MaxY, c.maxY);
    EXPECT_EQ(d.m_RangeY, c.maxY - c.minY);
  }
  // A manual range stays as set.
  Doc manual({Point(0, 500, 500)});
  manual.m_bMash = true;
  manual.m_MinY = 3, manual.m_MaxY = 7;
  manual.CalcAutoRangeY();
  EXPECT_EQ(manual.m_MaxY, 7);
}

TEST(DravikDocument, FreeHeadsTwiceGiveTheLoadedValuesBack) {
  Doc d({Point(100, 20, NOVALUE), Point(50, 10, 12)});
  d.m_Points[1].House = 0;
  d.m_SourceGeoh = 40;
  d.m_bFreeH = false;
  EXPECT_FLOAT_EQ(d.ToggleFreeH(true), 40);
  EXPECT_DOUBLE_EQ(d.m_Points[0].Val[1].Start, 120);
  EXPECT_EQ(d.m_Points[0].Val[1].End, NOVALUE);
  EXPECT_DOUBLE_EQ(d.m_Points[1].House, 50);  // the house shifts even at 0
  d.m_bFreeH = true;
  EXPECT_FLOAT_EQ(d.ToggleFreeH(false), -40);
  EXPECT_DOUBLE_EQ(d.m_Points[0].Val[1].Start, 20);
  EXPECT_DOUBLE_EQ(d.m_Points[1].Val[1].End, 12);
  EXPECT_DOUBLE_EQ(d.m_Points[1].House, 0);
  EXPECT_FLOAT_EQ(d.ToggleFreeH(false), 0);  // already in that form
}

TEST(DravikDocument, IntermediateNodesOfOneDiameterCollapseIntoOneSpan) {
  Doc d({Point(0, 1, 1, 100, 0, 0), Point(0, 2, 2, 100, 2, 10), Point(0, 3, 3, 100, 0, 15),
         Point(0, 4, 4, 80, 2, 7)});
  d.KeepAllPoints();
  d.CollapseNodes();
  ASSERT_EQ(d.m_nPoints, 3);
  EXPECT_EQ(d.m_Points[0].Merged, 1);
  EXPECT_DOUBLE_EQ(d.m_Points[1].Length, 25);  // the middle span carried on
  EXPECT_DOUBLE_EQ(d.m_Points[2].Length, 7);   // the last point always stays
  d.ExpandNodes();
  EXPECT_EQ(d.m_nPoints, 4);
  Doc two({Point(0, 1, 1, 100, 2), Point(0, 2, 2, 100, 2)});
  two.KeepAllPoints();
  two.CollapseNodes();
  EXPECT_EQ(two.m_nPoints, 2);
}

// The current point's line in the node bar: a head missing before or after the node's element is
// named by the side it has, houses above the ground and the incoming pipes' flows follow.
TEST(DravikDocument, TheCurrentPointsHintNamesTheHeadsItHasAndItsPipes) {
  PIEZOMPOINT first = Point(0, 10, 10);
  first.Name = "A";
  PIEZOMPOINT p = Point(0, NOVALUE, 20, 200);
  p.Name = "B";
  p.Val[2] = {15, NOVALUE, NOVALUE};
  p.Flow1 = 100;
  p.Flow2 = -100;
  p.House = 5;
  Doc d({first, p});
  d.m_nLastCurve = 2;
  d.m_bShow[2] = true;
  d.m_sItemName[1] = "П";
  d.m_sItemName[2] = "О";
  d.m_sItemName[10] = "Дома";
  d.m_Meas[1].Form = ".1";
  d.m_Meas[1].Sign = "м";
  d.m_Meas[0].Form = d.m_Meas[3].Form = ".0";
  d.m_Meas[0].Sign = "т/ч";
  d.m_Meas[3].Sign = "мм";
  struct Case {
    int system, point;
    bool houses;
    const char* hint;
  };
  for (const Case& c : {
           Case{1, 1, false,
                "'B' П выход = 20.0м.  О выход = 15.0м.  Подающая: расход = 100т/ч, диаметр = 200мм.  "
                "Обратная: расход = -100т/ч, диаметр = 200мм. "},
           Case{1, 1, true,
                "'B' Дома = 5.0м.  П выход = 20.0м.  О выход = 15.0м.  Подающая: расход = 100т/ч, диаметр = "
                "200мм.  Обратная: расход = -100т/ч, диаметр = 200мм. "},
           Case{2, 1, false, "'B' П выход = 20.0м.  О выход = 15.0м. Расход = 100т/ч, диаметр = 200мм. "},
           Case{1, 0, true, "'A' П = 10.0м. "},  // no house at 0, no pipe before the first point
       }) {
    d.m_Req.SYSTEM = c.system;
    d.m_nCurPoint = c.point;
    d.m_bShow[10] = c.houses;
    EXPECT_EQ(std::string(d.GetPointHint().GetString()), c.hint) << c.system << " " << c.point;
  }
  // The box beside the point: its name, a line a curve, then the pipes; a pump's extra pressure.
  d.m_Points[1].Val[1].Extra = 7;
  d.m_Req.SYSTEM = 1;
  d.m_nCurPoint = 1;
  std::vector<CString> lines;
  d.GetPointTipLines(lines);
  std::vector<std::string> got;
  for (const CString& l : lines) got.push_back(l.GetString());
  EXPECT_EQ(got, (std::vector<std::string>{" B", " П выход=20.0м, Избыточное давление насоса=7.0м. ", " О вход=15.0м, ",
                                           " Подающая: расход = 100т/ч, диаметр = 200мм. ",
                                           " Обратная: расход = -100т/ч, диаметр = 200мм. "}));
  d.m_nCurPoint = 0;
  d.GetPointTipLines(lines);
  EXPECT_EQ(lines.size(), 3u);  // no pipe before the first point
}

}  // namespace

// A unit's format from the units' table is a width and decimals; any other text (a format typed
// wrong) shows the value by the default instead of reaching the formatter, in the values and in the
// current point's hint.
TEST(DravikDocument, AUnitsFormatTypedWrongShowsTheValueByTheDefault) {
  struct Case {
    const char *form, *shown;
  } cases[] = {{"", "1.50"}, {".1", "1.5"}, {"6.3", " 1.500"}, {"8.1s", "1.50"}, {"%n", "1.50"}, {"123", "1.50"}};
  for (const Case& c : cases) {
    MEASUNIT u;
    u.Form = c.form;
    EXPECT_EQ(u.FormatValue(1.5), CString(c.shown)) << c.form;
  }
  Doc d({Point(10, 61.5, 60), Point(12, 58, 57)});
  d.m_bGround = true;
  for (MEASUNIT& u : d.m_Meas) u.Form = "8.1s";
  d.m_nCurPoint = 1;
  const CString hint = d.GetPointHint();
  EXPECT_NE(hint.Find("58.000000"), -1) << hint.GetString();
  std::vector<CString> lines;
  d.GetPointTipLines(lines);
  EXPECT_FALSE(lines.empty());
}
