// The editor's pieces that need no base: the command line's parameters and switches, the text's
// font size, and the rounding of the reals the save binds.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "../BoundWriter.h"
#include "ravlet/Ravlet.h"
#include "testing/UiTestApp.h"

namespace {

TEST(RavletCommandLine, ParametersAreCutAtTheirSlashes) {
  const CString args = "/n12 /t3  /v35 /c3 /i /s";
  EXPECT_EQ(CountCmdParams(args), 6);
  EXPECT_EQ(GetCmdParam(args, 1), "/n12");
  EXPECT_EQ(GetCmdParam(args, 2), "/t3");  // trailing blanks removed
  EXPECT_EQ(GetCmdParam(args, 6), "/s");
  EXPECT_EQ(GetCmdParam(args, 7), "");
  EXPECT_EQ(CountCmdParams(""), 0);
}

TEST(RavletCommandLine, SwitchesFillTheStartListsByPosition) {
  ulm::testing::EnsureUiApp();
  CRavletApp app;
  app.AllocateStartLists(3);
  struct Case {
    const char* args;
    int count;      // entries of each list (-1: the counts differ)
    bool overflow;  // more values than the lists hold
    int order1;     // the second entry's order number
  };
  const Case cases[] = {
      {"/n12 /t3 /v35 /c3 /n12 /t3 /v35 /c4", 2, false, 4},
      {"/n55 /t2 /v0 /i", 1, false, 0},
      {"/n1 /t1 /v3 /n2 /t2 /v0", 2, false, 0},
      {"/n1 /n2 /t1 /v3", -1, false, 0},
      {"/n1 /t1 /v35", -1, false, 0},  // a consumer without its order
      {"/n1 /t1 /v3 /n2 /t1 /v3 /n3 /t1 /v3 /n4 /t1 /v3", -1, true, 0},
  };
  for (const Case& c : cases) {
    app.AllocateStartLists(3);
    app.m_strArgs = c.args;
    CRavletCommandLineInfo info(app);
    app.ParseRavletCommandLine(info);
    const bool equal = app.m_nCntNode == app.m_nCntSxem && app.m_nCntNode == app.m_nCntVidObj &&
                       app.m_nCntNode == app.m_nCntOrder;
    EXPECT_EQ(info.m_bOverflow, c.overflow) << c.args;
    if (c.count < 0) {
      EXPECT_TRUE(!equal || info.m_bOverflow) << c.args;
      continue;
    }
    EXPECT_TRUE(equal) << c.args;
    EXPECT_EQ(app.m_nCntNode, c.count) << c.args;
    if (c.count > 1) EXPECT_EQ(app.m_pNumOrder[1], c.order1) << c.args;
  }
  app.m_strArgs = "/s";
  app.m_bShowStart = TRUE;
  CRavletCommandLineInfo info(app);
  app.ParseRavletCommandLine(info);
  EXPECT_FALSE(app.m_bShowStart);
}

TEST(RavletText, TheFontFollowsTheFrameAndAnEmptyTextCountsOneCharacter) {
  CDrawText t;
  t.m_nHeight = 10;
  t.m_nWidth = 60;
  t.m_strName = "ABCDEF";
  int h = 0, w = 0;
  t.FontSize(1.0, 1024, h, w);
  EXPECT_EQ(h, 45);
  EXPECT_EQ(w, 33);
  t.FontSize(1.0, 640, h, w);
  EXPECT_EQ(h, 28);
  EXPECT_EQ(w, 17);
  t.m_strName = "";
  t.FontSize(1.0, 1024, h, w);
  EXPECT_EQ(w, 199);
}

// The save binds a real as the number its fifteen significant digits give: worked out without
// printing, it must equal printing and reading back for every value (points the editor keeps as
// floats, any double, ties, values outside the range worked out directly).
TEST(RavletSave, RealsAreRoundedToFifteenDigitsAsTheirPrintedText) {
  auto printed = [](double v) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 15).ptr;
    double r = v;  // out of range: left as it was
    std::from_chars(digits, end, r);
    return r;
  };
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  const double cases[] = {0.0, -0.0, 1.0, 0.1, 0.5, -2.5, 123.456, 9999999.5, 999999999999999.5,
                          999999999999999.4, 0.999999999999999944, 1234567890123.125, 1e-8, 1e-30, 1e15,
                          1e22, 1e300, 5e-324, std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::infinity(), double(0.1f), double(12345.678f)};
  for (double v : cases) EXPECT_TRUE(same(ravlet::RoundToFifteenDigits(v), printed(v))) << v;
  EXPECT_TRUE(std::isnan(ravlet::RoundToFifteenDigits(std::numeric_limits<double>::quiet_NaN())));
  std::mt19937_64 random(52);
  std::uniform_real_distribution<double> exponent(-12, 18), unit(-1, 1);
  for (int i = 0; i < 200000; ++i) {
    const double d = unit(random) * std::pow(10.0, exponent(random));
    const double f = double(float(d));
    ASSERT_TRUE(same(ravlet::RoundToFifteenDigits(d), printed(d))) << i << " " << d;
    ASSERT_TRUE(same(ravlet::RoundToFifteenDigits(f), printed(f))) << i << " " << f;
    // Whole thousandths (a point read from its text), and a neighbour one step off each.
    const double t = std::nearbyint(d * 1000) / 1000;
    const double beside = std::nextafter(t, 2 * t);
    ASSERT_TRUE(same(ravlet::RoundToFifteenDigits(t), printed(t))) << i << " " << t;
    ASSERT_TRUE(same(ravlet::RoundToFifteenDigits(beside), printed(beside))) << i << " " << beside;
  }
}

}  // namespace

