// The small dialogs of the documents library: the message window that stays while a step runs,
// and the text dialog that lets the user go on or stop.
#include <gtest/gtest.h>

#include "hesmok/DocCalls.h"
#include "testing/UiTestApp.h"

using namespace ulm::testing;

TEST(HesmokDialogsTest, TheMessageWindowStaysWhenEnterIsPressed) {
  EnsureUiApp();
  CDialMessage message;
  ASSERT_TRUE(message.Create());
  message.Show("Узлы по типам", "Идет построение");
  PumpPending();
  PressKey(message.GetSafeHwnd(), VK_RETURN);
  PumpPending();
  ASSERT_TRUE(::IsWindow(message.GetSafeHwnd()));
  EXPECT_TRUE(message.IsWindowVisible());
  CString caption, text;
  message.GetWindowText(caption);
  message.GetDlgItemText(3172, text);
  EXPECT_EQ(caption, "Узлы по типам");
  EXPECT_EQ(text, "Идет построение");
}

TEST(HesmokDialogsTest, TheTextDialogGoesOnOrStops) {
  EnsureUiApp();
  for (int button : {IDOK, IDCANCEL}) {
    CDialDocText dlg;
    dlg.m_strCaption = "Документ";
    dlg.m_strText = "/tmp/Doc/doc.htm";
    CString caption, text;
    WhenShown(dlg, [&] {
      dlg.GetWindowText(caption);
      dlg.GetDlgItemText(3141, text);
      Click(dlg.GetDlgItem(button)->m_hWnd);
    });
    EXPECT_EQ(dlg.DoModal(), button);
    EXPECT_EQ(caption, "Документ");
    EXPECT_EQ(text, "/tmp/Doc/doc.htm");
  }
}
