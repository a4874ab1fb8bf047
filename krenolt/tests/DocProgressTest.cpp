// The status-bar progress indicator: percent steps for 250, 100 and 0 units, a skipped start, and
// input for other windows held while a pass runs (a window closed mid-pass closes after it).
#include <gtest/gtest.h>

#include "krenolt/MapProgress.h"
#include "testing/UiTestApp.h"
#include "ui/Controls.h"
#include "ui/DocView.h"

using namespace ulm::testing;

namespace {

class DocProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    frame = new CFrameWnd;  // a frame deletes itself with its window
    frame->Create(nullptr, "Krenolt", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400));
    bar.Create(frame);
    UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    bar.SetIndicators(panes, 3);
    bar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 120);
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    MapProgress().SetStatusBar(&bar);
  }
  void TearDown() override {
    MapProgress().SetStatusBar(nullptr);
    frame->DestroyWindow();
  }
  CFrameWnd* frame = nullptr;
  CStatusBar bar;
};

TEST_F(DocProgress, TicksEveryHundredthOfTheWork) {
  struct Case {
    int count, every;
  } cases[] = {{250, 3}, {100, 1}, {0, 1}};
  for (auto& c : cases) {
    ASSERT_TRUE(MapProgress().ShowProgress(true, c.count));
    int ticks = 0;
    for (int i = 0; i < 12; ++i) {
      bool ticked = false;
      MapProgress().StepProgress(&ticked);
      ticks += ticked;
    }
    EXPECT_EQ(ticks, 12 / c.every) << c.count;
    EXPECT_EQ(MapProgress().GetProgressCtrl()->GetPos(), 12 / c.every);
    MapProgress().ShowProgress(false, -1);
  }
  // A skipped start shows nothing: the steps count, no tick shows.
  MapProgress().SkipNextProgress();
  EXPECT_FALSE(MapProgress().ShowProgress(true, 100));
  bool ticked = true;
  MapProgress().StepProgress(&ticked);
  EXPECT_FALSE(ticked);
}

TEST_F(DocProgress, InputForOtherWindowsWaitsForTheEndOfThePass) {
  auto* other = new CFrameWnd;
  other->Create(nullptr, "Карта", WS_OVERLAPPEDWINDOW, CRect(50, 50, 300, 300));
  other->ShowWindow(SW_SHOW);
  HWND h = other->m_hWnd;
  ASSERT_TRUE(MapProgress().ShowProgress(true, 10));
  ::PostMessage(h, WM_CLOSE, 0, 0);
  for (int i = 0; i < 10; ++i) {
    bool ticked = false;
    MapProgress().StepProgress(&ticked);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(::IsWindow(h)) << "closed in the middle of the pass";
  }
  MapProgress().ShowProgress(false, -1);
  PumpUntil([&] { return !::IsWindow(h); });
  EXPECT_FALSE(::IsWindow(h));
}

}  // namespace
