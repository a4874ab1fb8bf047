// The integer, string and real-number edits on an offscreen window, driven by real keys.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kulvent/EditCtrls.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// A parent that records what its edits hand it.
class CRecorder : public CWnd {
 public:
  // Key codes in the order they arrived; tests clear the list before a new sequence.
  std::vector<UINT> keys;
  // The edits report a typed star by WM_COPYDATA, and this counts those messages.
  int stars = 0;
  int spinNotes = 0;

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { keys.push_back(nChar); }
  afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT*) {
    ++stars;
    return TRUE;
  }
  afx_msg void OnDeltaPos(NMHDR*, LRESULT*) { ++spinNotes; }
  DECLARE_MESSAGE_MAP()
};

// The 90 must match the id given to SetSpin, otherwise spin notifications would not be counted.
BEGIN_MESSAGE_MAP(CRecorder, CWnd)
ON_WM_KEYDOWN()
ON_WM_COPYDATA()
ON_NOTIFY(UDN_DELTAPOS, 90, OnDeltaPos)
END_MESSAGE_MAP()

class EditCtrls : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr));
  }
  // The edits are locals of the test body, so they are gone before their parent window is
  // destroyed.
  void TearDown() override { host.DestroyWindow(); }
  template <class T>
  void Make(T& edit, int id = 20) {
    // A failed assertion leaves this helper, not the test that called it.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 160, 32), &host, id));
    edit.SetFocus();
  }
  static CString Text(CWnd& w) {
    CString t;
    w.GetWindowText(t);
    return t;
  }
  // Returns the start of the selection, which is the caret position only while nothing is
  // selected.
  static int Caret(CEdit& e) {
    int s, x;
    e.GetSel(s, x);
    return s;
  }
  CRecorder host;
};

}  // namespace

TEST_F(EditCtrls, IntegerValuesAreCutToTheirLength) {
  CEditInt edit;
  Make(edit);
  edit.SetValueInt(123456, 3);
  EXPECT_EQ(Text(edit), "123");
  EXPECT_EQ(edit.GetValue(), 123);
  // One character leaves just the sign of -5, and a lone minus reads as 0.
  edit.m_nMaxLen = 1;
  edit.SetValue(-5);
  EXPECT_EQ(Text(edit), "-");
  EXPECT_EQ(edit.GetValue(), 0);
}

TEST_F(EditCtrls, IntegerTypingOverwritesWhenFullAndFiltersCharacters) {
  CEditInt edit;
  Make(edit);
  // Five digits fill the field, so from here typing can only replace. The 9 at position 2
  // overwrites the 3 and moves the caret on; at the end there is no digit to replace and the 7 is
  // lost.
  edit.SetValueInt(12345, 5);
  edit.SetSel(2, 2);
  TypeText(edit.m_hWnd, "9");
  EXPECT_EQ(Text(edit), "12945");
  EXPECT_EQ(Caret(edit), 3);
  edit.SetSel(5, 5);
  TypeText(edit.m_hWnd, "7");
  EXPECT_EQ(Text(edit), "12945");
  // The letter and the blank are dropped; the star does not enter the text either, but is reported
  // to the parent once.
  TypeText(edit.m_hWnd, "a *");
  EXPECT_EQ(Text(edit), "12945");
  EXPECT_EQ(host.stars, 1);
  // Minus: only at the start, only once, only when negatives are allowed.
  edit.SetValueInt(12, 5);
  edit.SetSel(0, 0);
  TypeText(edit.m_hWnd, "-");
  EXPECT_EQ(Text(edit), "12");
  edit.m_bNegative = 1;
  edit.SetSel(1, 1);
  TypeText(edit.m_hWnd, "-");
  EXPECT_EQ(Text(edit), "12");
  edit.SetSel(0, 0);
  TypeText(edit.m_hWnd, "-");
  EXPECT_EQ(Text(edit), "-12");
  EXPECT_EQ(edit.GetValue(), -12);
  edit.SetSel(0, 0);
  TypeText(edit.m_hWnd, "-");
  EXPECT_EQ(Text(edit), "-12");
}

TEST_F(EditCtrls, MovingKeysReachTheParent) {
  CEditInt num;
  CEditStr str;
  CEditReal real;
  Make(num, 20);
  Make(str, 21);
  Make(real, 22);
  real.SetValueForm(1.5, "6.2");
  for (CEdit* e : std::vector<CEdit*>{&num, &str, &real}) {
    host.keys.clear();
    e->SetFocus();
    PressKey(e->m_hWnd, VK_RETURN);
    PressKey(e->m_hWnd, VK_DOWN);
    PressKey(e->m_hWnd, VK_UP);
    PressKey(e->m_hWnd, VK_PRIOR);
    PressKey(e->m_hWnd, VK_NEXT);
    PressKey(e->m_hWnd, VK_CONTROL, false, true, false);
    PressKey(e->m_hWnd, VK_CONTROL, false, true, true);
    PressKey(e->m_hWnd, VK_HOME);
    // Enter arrives as Down, and the two Ctrl presses, which differ in their last argument, arrive
    // as Left and Right. Home is missing from the list because it stays in the edit.
    EXPECT_EQ(host.keys, (std::vector<UINT>{VK_DOWN, VK_DOWN, VK_UP, VK_PRIOR, VK_NEXT, VK_LEFT, VK_RIGHT}));
  }
  // Other flags of Ctrl are swallowed.
  host.keys.clear();
  num.SendMessage(WM_KEYDOWN, VK_CONTROL, MAKELPARAM(1, 0x2D));
  EXPECT_TRUE(host.keys.empty());
}

TEST_F(EditCtrls, StringKeepsTypedBlanksAndDropsStars) {
  CEditStr edit;
  Make(edit);
  edit.SetLength(5);
  // Setting a value strips the leading blanks and then cuts to five characters, whereas typed
  // blanks are kept and count towards the length.
  edit.SetValue("   abcdefg");
  EXPECT_EQ(Text(edit), "abcde");
  edit.SetWindowText("");
  // Two blanks, x, y and z fill the five places, so w is lost; the star takes no place.
  TypeText(edit.m_hWnd, "  x*yzw");
  EXPECT_EQ(edit.GetValue(), "  xyz");
  EXPECT_EQ(host.stars, 1);
}

TEST_F(EditCtrls, FormatsAndLargestValues) {
  // The largest value has width - decimals - 1 integer digits, the 1 being the point: 10.3 leaves
  // six, 6.2 three and 3.2 none. A format such as 3.3 has no room left and is refused.
  struct Case {
    const char* format;
    int result, width, dec;
    double max;
  } cases[] = {
      {"10.3", 0, 10, 3, 999999.999}, {" 5 ", 0, 5, 0, 9999}, {"3.2", 0, 3, 2, 0.99}, {"abc", -13, 0, 0, 0},
      {".5", -13, 0, 0, 0},           {"1.0", -13, 1, 0, 0}, {"3.3", -13, 3, 3, 0},  {"6.2", 0, 6, 2, 999.99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // The start values show that both outputs are written even when the format is refused.
    int w = -1, d = -1;
    EXPECT_EQ(ValidForm(c.format, &w, &d), c.result);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(d, c.dec);
    EXPECT_DOUBLE_EQ(HmaxValue(c.format), c.max);
  }
  CEditReal edit;
  Make(edit);
  // A refused format makes the edit fall back to 10.3. Its text limit is 11, one more than the
  // width.
  for (const char* bad : {"abc", ".5", "1.0", "3.3"}) {
    edit.SetFormat(bad);
    EXPECT_EQ(edit.m_nWidth, 10);
    EXPECT_EQ(edit.m_nDec, 3);
    EXPECT_DOUBLE_EQ(edit.m_dMax, 999999.999);
    EXPECT_EQ(edit.GetLimitText(), 11u);
  }
  edit.SetFormat("5");
  // Without decimals the edit keeps one place less than the format says, so 5 holds four digits.
  EXPECT_EQ(edit.m_nWidth, 4);
  EXPECT_DOUBLE_EQ(edit.m_dMax, 9999);
}

TEST_F(EditCtrls, RealValuesShowInTheirFormat) {
  // A negative value shows as zero unless negatives are allowed, and so does a value that is not a
  // number. In 4.3 there is no place before the point, so the leading zero goes. A value wider
  // than its format is shown whole, not cut.
  struct Case {
    const char* format;
    double value;
    int negative;
    const char* shown;
  } cases[] = {
      {"5", 0, 0, ""},          {"10.3", -3, 0, "0.000"},   {"10.3", -3, 1, "-3.000"}, {"4.3", 0.123, 0, ".123"},
      {"6.2", 1.005, 0, "1.00"}, {"6.2", 123456.7, 0, "123456.70"}, {"10.3", 0.0 / 0.0, 1, "0.000"},
      {"5", 123456, 0, "123456"}, {"8.0", -12345678, 1, "-12345678"},
  };
  CEditReal edit;
  Make(edit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    edit.m_bNegative = c.negative;
    edit.SetValueForm(c.value, c.format);
    EXPECT_EQ(Text(edit), c.shown);
    EXPECT_EQ(edit.m_strLast, c.shown);
    // What is shown reads back as the value (to the format's decimals), also when it is wider
    // than the format.
    if (!std::isnan(c.value) && (c.negative || c.value >= 0))
      EXPECT_NEAR(edit.GetValue(), c.value, 0.006) << c.format;
  }
}

TEST_F(EditCtrls, RealTypingKeepsThePointAndTheLargestValue) {
  struct Case {
    const char* start;
    int caret;
    const char* typed;
    const char* shown;
    int caretAfter;
  } cases[] = {
      {"123.45", 3, "7", "123.74", 5},  // typed on the point: it becomes the first decimal
      {"999", 3, "9", "999.9", 5},      // a fourth integer digit goes behind a point
      {"12.34", 5, "5", "12.34", 5},    // a third decimal is cut
      {"12.5", 0, "-", "12.5", 0},      // no negatives
      {"12.5", 4, ".", "12.5", 4},      // one point only
      {"12", 2, "x3", "123", 3},        // letters never arrive
      {"123.45", 6, "1", "123.45", 6},  // beyond the width
      {"123.45", 1, "9", "193.45", 2},  // full field: the digit overwrites its neighbour
  };
  CEditReal edit;
  Make(edit);
  edit.SetFormat("6.2");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " + " + c.typed);
    // The start text goes in unchecked, m_strLast is set by hand to match it, and only then is
    // checking turned on; typing is judged against a consistent state.
    edit.m_bCheck = 0;
    edit.SetWindowText(c.start);
    edit.m_strLast = c.start;
    edit.m_bCheck = 1;
    edit.SetSel(c.caret, c.caret);
    TypeText(edit.m_hWnd, c.typed);
    EXPECT_EQ(Text(edit), c.shown);
    EXPECT_EQ(Caret(edit), c.caretAfter);
    EXPECT_EQ(edit.m_strLast, c.shown);
  }
  // Deleting the point is refused only when the number gets too large.
  edit.SetValue(99.5);
  edit.SetSel(3, 3);
  PressKey(edit.m_hWnd, VK_BACK);
  EXPECT_EQ(Text(edit), "99.50");
  edit.SetValue(1.5);
  edit.SetSel(2, 2);
  PressKey(edit.m_hWnd, VK_BACK);
  EXPECT_EQ(Text(edit), "150");
}

TEST_F(EditCtrls, SpinStepsTheDigitUnderTheCaret) {
  CEditReal edit;
  Make(edit);
  edit.m_bNegative = 1;
  edit.SetFormat("6.2");
  ASSERT_EQ(edit.SetSpin(90), 0);
  ASSERT_NE(edit.m_pSpin, nullptr);
  CRect re, rs;
  edit.GetWindowRect(&re);
  edit.m_pSpin->GetWindowRect(&rs);
  // The edit was created 150 wide; the spin takes its place in the right half, leaving 75.
  EXPECT_EQ(re.Width(), 75);
  EXPECT_EQ(rs.left, re.right);
  // The digit right of the caret is stepped, so caret 3 in 1.99 adds 0.01. When a digit or a minus
  // is added in front, the caret moves by one and stays before the same digit.
  struct Case {
    double start;
    int caret;
    bool up;
    const char* shown;
    int caretAfter;
  } cases[] = {
      {1.99, 3, true, "2.00", 3},   // carry over two nines and the point
      {9.5, 0, true, "10.50", 1},   // a new leading digit
      {0, 0, false, "-1.00", 1},    // below zero
      {1.25, 3, true, "1.26", 3},   // a plain step
      {1.20, 3, false, "1.19", 3},  // borrow
      {1.25, 1, true, "1.25", 1},   // on the point: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    edit.SetValue(c.start);
    edit.SetSel(c.caret, c.caret);
    // SetSel presses no key, so the spin is brought to the caret explicitly before the click.
    edit.SpinToCaret();
    edit.m_pSpin->ClickArrow(c.up);
    EXPECT_EQ(Text(edit), c.shown);
    EXPECT_EQ(Caret(edit), c.caretAfter);
  }
  // A selection: nothing changes and the parent hears nothing.
  int before = host.spinNotes;
  edit.SetValue(1.25);
  edit.SetSel(0, 2);
  edit.m_pSpin->ClickArrow(TRUE);
  EXPECT_EQ(Text(edit), "1.25");
  EXPECT_EQ(host.spinNotes, before);
  // The spin follows the caret moved by the arrow keys.
  edit.SetSel(0, 0);
  PressKey(edit.m_hWnd, VK_RIGHT);
  PressKey(edit.m_hWnd, VK_RIGHT);
  // The spin's position is the caret's index: two steps right from 0 give 2.
  EXPECT_EQ(edit.m_pSpin->GetPos(), 2);
}
