// The editor's pieces that need no base: the command line's parameters and switches, and the
// text's font size.
#include <gtest/gtest.h>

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

}  // namespace
