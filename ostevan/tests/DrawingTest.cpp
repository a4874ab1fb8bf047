// Every element kind drawn at four angles with one scale, two unequal scales and a negative scale,
// compared with the checked-in pictures under tests/images (ULM_UPDATE_IMAGES=1 writes them anew).
#include <gtest/gtest.h>

#include "ostevan/Primitiv.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"

namespace {

const std::string kImages = std::string(ULM_SOURCE_DIR) + "/ostevan/tests/images/";

struct Kind {
  const char* name;
  const char* text;
};

// One record per element kind, shaped so that turning and mirroring show.
const Kind kKinds[] = {
    {"point", "P,150,60,I;"},
    {"rect", "R,40,60,120,50,2,0,2,D,16777215,I;"},
    {"ellipse", "E,30,60,170,120,1,0,6,D,F,I;"},
    {"lline", "L,20,100,3,0,I,60,-60,60,60,40,-20;"},
    {"fline", "F,40,40,1,0,6,D,F,I,120,60,-120,60;"},
    {"arc", "A,30,30,170,170,20,200,2,0,I;"},
    {"pie", "S,30,30,170,170,30,120,1,0,6,D,F,I;"},
    {"chord", "C,30,50,170,150,200,340,1,0,4,D,F,I;"},
    {"text", "I,60,90,14,0,Узел,I;"},
    {"boxtext", "T,30,70,170,130,1,ТК12,I;"},
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

const int kAngles[] = {0, 90, 45, -90};
const int kCell = 130;

class Drawing : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override { ulm::testing::EnsureUiApp(); }
};

TEST_P(Drawing, AnglesAndScalesMatchTheReference) {
  const Kind& k = GetParam();
  CPrimitiv symbol(1, k.text);
  ASSERT_EQ(symbol.GetCount(), 1);
  CElementIE* e = symbol.m_pFirst;
  CImageDC dc(kCell * 4, kCell * 3);
  CPen grid(PS_SOLID, 1, RGB(220, 220, 220));
  CPen* old = dc.SelectObject(&grid);
  for (int i = 1; i < 4; ++i) {
    dc.MoveTo(i * kCell, 0);
    dc.LineTo(i * kCell, kCell * 3);
  }
  for (int j = 1; j < 3; ++j) {
    dc.MoveTo(0, j * kCell);
    dc.LineTo(kCell * 4, j * kCell);
  }
  dc.SelectObject(old);
  const COLORREF c1 = RGB(200, 0, 0), c2 = RGB(0, 0, 160), c3 = RGB(255, 255, 160);
  for (int i = 0; i < 4; ++i) {
    int x = i * kCell + kCell / 2;
    e->Draw(&dc, CPoint(x, kCell / 2), 0.5, kAngles[i], c1, c2, c3);
    e->Draw(&dc, CPoint(x, kCell + kCell / 2), 0.6, 0.3, kAngles[i], c1, c2, c3);
    e->Draw(&dc, CPoint(x, 2 * kCell + kCell / 2), -0.5, kAngles[i], c1, c2, c3);
  }
  EXPECT_EQ(ulm::testing::CompareWithReference(dc, kImages + k.name + ".png"), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, Drawing, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// The drawing calls the elements make, checked by their pixels where a picture would not tell.
class DrawingCalls : public ::testing::Test {
 protected:
  void SetUp() override { ulm::testing::EnsureUiApp(); }
};

TEST_F(DrawingCalls, PointIsADotOfFourUnitsAtTheAnchor) {
  CImageDC dc(100, 100);
  CPrimitiv p(1, "P,100,100,D;");
  p.m_pFirst->Draw(&dc, CPoint(50, 50), 1.0, 0, RGB(0, 0, 0), RGB(255, 0, 0), 0);
  // The ellipse (48, 48, 52, 52): its inside is red, outside white.
  EXPECT_EQ(dc.GetPixel(50, 50), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(49, 50), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(53, 50), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(50, 46), RGB(255, 255, 255));
  // A second draw with another second colour uses that colour.
  p.m_pFirst->Draw(&dc, CPoint(50, 50), 1.0, 0, RGB(0, 0, 0), RGB(0, 128, 0), 0);
  EXPECT_EQ(dc.GetPixel(50, 50), RGB(0, 128, 0));
}

TEST_F(DrawingCalls, PolylineGapsShowTheThirdColour) {
  CImageDC dc(200, 60);
  dc.SetBkMode(OPAQUE);
  CPrimitiv p(1, "L,0,100,1,1,I,200,0;");
  p.m_pFirst->Draw(&dc, CPoint(100, 30), 0.9, 0, RGB(0, 0, 0), 0, RGB(0, 200, 0));
  int black = 0, green = 0;
  for (int x = 15; x < 180; ++x) {
    COLORREF c = dc.GetPixel(x, 30);
    black += c == RGB(0, 0, 0);
    green += c == RGB(0, 200, 0);
  }
  EXPECT_GT(black, 40);
  EXPECT_GT(green, 20);
}

}  // namespace
