// The exponent-form real edit on an offscreen window, driven by real keys.
#include <gtest/gtest.h>

#include <cmath>

#include "kulvent/EditCtrls.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

class CKeyRecorder : public CWnd {
 public:
  int keys = 0;

 protected:
  afx_msg void OnKeyDown(UINT, UINT, UINT) { ++keys; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyRecorder, CWnd)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// The edit exposes its field table to the test.
class CProbeE : public CEditRealE {
 public:
  using CEditRealE::GenMask;
};

class EditRealE : public ::testing::Test {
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
  CKeyRecorder host;
  CProbeE edit;
};

}  // namespace

TEST_F(EditRealE, FormatSetsTheMantissaDecimalsAndTheFieldTable) {
  struct Case {
    const char* format;
    int dec;
  } cases[] = {{"10.4E", 4}, {"10.4e", 4}, {"E", 3}, {"10.4", 3}, {"1x.4E", 3}, {"20.12E", 12}};
  for (const Case& c : cases) {
    edit.SetFormat(c.format);
    EXPECT_EQ(edit.m_nMantDec, c.dec) << c.format;
  }
  edit.SetFormat("10.4E");
  // Sign, point, mantissa, E, exponent sign, exponent.
  ASSERT_EQ(edit.m_nFields, 6);
  const char types[] = {'S', 'T', '#', 'T', 'S', '#'};
  const int starts[] = {0, 1, 2, 6, 7, 8}, ends[] = {0, 1, 5, 6, 7, 9};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(edit.m_aFields[i].cType, types[i]) << i;
    EXPECT_EQ(edit.m_aFields[i].nStart, starts[i]) << i;
    EXPECT_EQ(edit.m_aFields[i].nEnd, ends[i]) << i;
  }
  CString d;
  EXPECT_EQ(edit.GenMask('?', "@S.@N03E@S@M02", "", d), 0);
  EXPECT_EQ(d, "0.   E0  ");
  EXPECT_EQ(edit.GenMask('M', "@S.@N03E@S@M02", "-.123E+05", d), 2);
  EXPECT_EQ(d, "-.123E005");
  for (const char* bad : {"", "@", "@N0", "@N00", "@Q02", "@S.@N03E@S@M0"})
    EXPECT_EQ(edit.GenMask('?', bad, "", d), -13) << bad;
  EXPECT_EQ(edit.GenMask('?', "ab@S", "a", d), -13);
}

TEST_F(EditRealE, ValuesShowInExponentFormAndReadBack) {
  edit.SetFormat("10.3E");
  struct Case {
    double value;
    const char* text;
  } cases[] = {{12300, "0.123E+5"}, {0.00042, "0.420E-3"}, {0, "0.000E+0"}, {1, "1.000E+0"},
               {-12300, "-.123E+5"}, {1.5e12, "0.150E+13"}};
  for (const Case& c : cases) {
    edit.SetValue(c.value);
    EXPECT_EQ(Text(), c.text) << c.value;
    EXPECT_DOUBLE_EQ(edit.GetValue(), std::atof(c.text)) << c.value;
  }
  // An infinite value (a division by zero upstream) is shown and read back, without a hang.
  for (double inf : {HUGE_VAL, -HUGE_VAL}) {
    edit.SetValue(inf);
    EXPECT_EQ(edit.GetValue(), inf);
  }
  // A text set by the program, not typed.
  edit.m_bCheck = 0;
  edit.SetWindowText(" 0.123 E+0 5 ");
  EXPECT_DOUBLE_EQ(edit.GetValue(), 12300);
}

TEST_F(EditRealE, TypingFollowsTheFields) {
  edit.SetFormat("10.3E");
  edit.SetValue(12300);
  // A full mantissa is overwritten; the caret jumps over the E to the exponent's sign.
  edit.SetSel(2, 2);
  TypeText(edit.m_hWnd, "45");
  EXPECT_EQ(Text(), "0.453E+5");
  TypeText(edit.m_hWnd, "6");
  EXPECT_EQ(Text(), "0.456E+5");
  EXPECT_EQ(Caret(), 6);
  // Signs take only - and +; digits only in the numbers.
  TypeText(edit.m_hWnd, "7x-");
  EXPECT_EQ(Text(), "0.456E-5");
  EXPECT_DOUBLE_EQ(edit.GetValue(), 0.456e-5);
  // The exponent has room for a second digit: it is inserted.
  edit.SetSel(7, 7);
  TypeText(edit.m_hWnd, "1");
  EXPECT_EQ(Text(), "0.456E-15");
  // The point and the E cannot be typed over.
  for (int at : {1, 5}) {
    edit.SetSel(at, at);
    PressChar(edit.m_hWnd, "9", false);
    EXPECT_EQ(Text(), "0.456E-15") << at;
  }
  // Deleting a mantissa digit closes the gap and blanks the field's end; the exponent sign
  // becomes + and the mantissa sign 0.
  edit.SetSel(3, 3);
  PressKey(edit.m_hWnd, VK_DELETE);
  EXPECT_EQ(Text(), "0.46 E-15");
  edit.SetSel(7, 7);
  PressKey(edit.m_hWnd, VK_BACK);
  EXPECT_EQ(Text(), "0.46 E+15");
  edit.SetSel(0, 0);
  TypeText(edit.m_hWnd, "-");
  EXPECT_EQ(Text(), "-.46 E+15");
  edit.SetSel(0, 0);
  PressKey(edit.m_hWnd, VK_DELETE);
  EXPECT_EQ(Text(), "0.46 E+15");
  // Deleting the point is undone; two characters are not deleted at once.
  edit.SetSel(2, 2);
  PressKey(edit.m_hWnd, VK_BACK);
  EXPECT_EQ(Text(), "0.46 E+15");
  edit.SetSel(2, 4);
  PressKey(edit.m_hWnd, VK_BACK);
  PressKey(edit.m_hWnd, VK_DELETE);
  EXPECT_EQ(Text(), "0.46 E+15");
  // No key goes to the parent.
  PressKey(edit.m_hWnd, VK_RETURN);
  PressKey(edit.m_hWnd, VK_UP);
  EXPECT_EQ(host.keys, 0);
}
