// The name-mask edit on an offscreen window: names shown under a mask, typed with real keys and
// read back.
#include <gtest/gtest.h>

#include "kulvent/NameMask.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

class EditPattern : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr));
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 200, 32), &host, 20));
    edit.SetFocus();
  }
  void TearDown() override { host.DestroyWindow(); }
  CString Text() {
    CString t;
    edit.GetWindowText(t);
    return t;
  }
  int Caret() {
    int s, e;
    edit.GetSel(s, e);
    return s;
  }
  CString Value(bool& incomplete) { return edit.GetValueTextPattern(incomplete); }
  CWnd host;
  CEditPattern edit;
};

}  // namespace

TEST_F(EditPattern, TypingANewNameFillsFieldsAndJumpsSeparators) {
  ASSERT_EQ(edit.SetValueTextPattern(false, "@N02@Z-@N02", ""), 0);
  EXPECT_EQ(Text(), "  -");
  edit.SetSel(0, 0);
  TypeText(edit.m_hWnd, "1");
  EXPECT_EQ(Text(), "1 -");
  TypeText(edit.m_hWnd, "2");
  EXPECT_EQ(Text(), "12- ");
  EXPECT_EQ(Caret(), 3);
  bool incomplete = false;
  EXPECT_EQ(Value(incomplete), "12");
  EXPECT_TRUE(incomplete);
  // Letters do not enter digit fields; the second number completes the name.
  TypeText(edit.m_hWnd, "x34");
  EXPECT_EQ(Text(), "12-34");
  EXPECT_EQ(Value(incomplete), "1234");
  EXPECT_FALSE(incomplete);
  // A full field is overwritten; deleting closes the gap inside the field only.
  edit.SetSel(0, 0);
  TypeText(edit.m_hWnd, "5");
  EXPECT_EQ(Text(), "52-34");
  edit.SetSel(0, 0);
  PressKey(edit.m_hWnd, VK_DELETE);
  EXPECT_EQ(Text(), "2 -34");
  // The separator cannot be deleted; two characters are not deleted at once.
  edit.SetSel(3, 3);
  PressKey(edit.m_hWnd, VK_BACK);
  EXPECT_EQ(Text(), "2 -34");
  edit.SetSel(3, 5);
  PressKey(edit.m_hWnd, VK_BACK);
  PressKey(edit.m_hWnd, VK_DELETE);
  EXPECT_EQ(Text(), "2 -34");
  EXPECT_EQ(Value(incomplete), "2 34");
  EXPECT_FALSE(incomplete);
}

TEST_F(EditPattern, FixedTextsCannotBeTypedOver) {
  ASSERT_EQ(edit.SetValueTextPattern(true, "ТК-@N03", "ТК-12"), 0);
  EXPECT_EQ(Text(), "ТК-12");
  for (int at : {0, 2}) {
    edit.SetSel(at, at);
    PressChar(edit.m_hWnd, "7", false);
    EXPECT_EQ(Text(), "ТК-12") << at;
  }
  edit.SetSel(2, 2);
  PressKey(edit.m_hWnd, VK_DELETE);
  EXPECT_EQ(Text(), "ТК-12");
  // Typing into the field with room inserts.
  edit.SetSel(3, 3);
  TypeText(edit.m_hWnd, "9");
  EXPECT_EQ(Text(), "ТК-912");
}

TEST_F(EditPattern, ReadingBackPadsFieldsAndKeepsAnUnchangedName) {
  bool incomplete = true;
  // Unchanged and not padded: the stored name comes back as given.
  ASSERT_EQ(edit.SetValueTextPattern(false, "@N02", "07"), 0);
  EXPECT_EQ(Value(incomplete), "07");
  EXPECT_FALSE(incomplete);
  struct Case {
    const char* mask;
    const char* shown;
    const char* value;
    bool incomplete;
  } cases[] = {
      {"@M03", "7", "007", false},            // M pads with zeros on the left
      {"@N03-@N02", "7  -12", "7  -12", false},  // N pads with blanks on the right
      {"@N02@Z-@C02", "12-", "12", false},     // an empty last C field is no gap
      {"@C02@Z-@N02", "  -12", "12", true},    // leading blanks go, the empty field is reported
  };
  for (const Case& c : cases) {
    ASSERT_EQ(edit.SetValueTextPattern(true, c.mask, ""), 0) << c.mask;
    edit.m_bCheck = 0;
    edit.SetWindowText(c.shown);
    EXPECT_EQ(Value(incomplete), c.value) << c.mask;
    EXPECT_EQ(incomplete, c.incomplete) << c.mask;
  }
  // A bad mask is passed on and the shown text stays.
  edit.m_bCheck = 0;
  edit.SetWindowText("abc");
  EXPECT_EQ(edit.SetValueTextPattern(false, "@X", ""), -13);
  EXPECT_EQ(Text(), "abc");
}
