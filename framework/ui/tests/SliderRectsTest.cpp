// A slider's thumb and channel rectangles: where the thumb stands for a position, so that callers
// can lay a slider along something else (its channel exactly over it).
#include <gtest/gtest.h>

#include "testing/UiTestApp.h"
#include "ui/CWnd.h"
#include "ui/Controls.h"

using namespace ulm::testing;

namespace {

TEST(SliderRects, ThumbFollowsThePositionAlongTheChannel) {
  EnsureUiApp();
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  for (bool vertical : {false, true}) {
    CSliderCtrl slider;
    CRect place = vertical ? CRect(10, 10, 30, 250) : CRect(10, 10, 250, 30);
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | (vertical ? 0x0002 : 0), place, &host, 100 + vertical));
    slider.SetRange(0, 100);
    CRect channel, atStart, atMiddle, atEnd;
    slider.GetChannelRect(&channel);
    slider.SetPos(0);
    slider.GetThumbRect(&atStart);
    slider.SetPos(50);
    slider.GetThumbRect(&atMiddle);
    slider.SetPos(100);
    slider.GetThumbRect(&atEnd);
    CRect client;
    slider.GetClientRect(&client);
    CRect meet;
    EXPECT_FALSE(channel.IsRectEmpty()) << vertical;
    EXPECT_TRUE(meet.IntersectRect(&channel, &client));
    EXPECT_FALSE(atStart.IsRectEmpty());
    auto along = [&](const CRect& r) { return vertical ? r.CenterPoint().y : r.CenterPoint().x; };
    // The thumb moves from one end to the other, the middle position half way (either direction).
    EXPECT_NE(along(atStart), along(atEnd));
    EXPECT_NEAR(along(atMiddle), (along(atStart) + along(atEnd)) / 2.0, 2.0);
    EXPECT_TRUE(meet.IntersectRect(&atEnd, &client));
    slider.DestroyWindow();
  }
  host.DestroyWindow();
}

}  // namespace
