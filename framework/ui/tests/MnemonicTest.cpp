// Alt+letter mnemonics of dialogs: labels hand the focus on, buttons are pressed, Cyrillic too.
#include <gtest/gtest.h>

#include <map>

#include "res/Templates.h"
#include "system/Module.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

enum {
  IDD_OWNER = 3300,
  IDC_OWNER_NAME,
  IDC_OWNER_STREET,
  IDC_OWNER_PRIVATE,
  IDC_OWNER_FIND,
  IDC_OWNER_PRINT,
  IDC_OWNER_PREVIEW,
  IDC_OWNER_OFF
};

class COwnerDlg : public CDialog {
 public:
  COwnerDlg() : CDialog(IDD_OWNER) {}
  std::map<int, int> clicks;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == BN_CLICKED) ++clicks[LOWORD(wParam)];
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) return TRUE;  // stays open
    return CDialog::OnCommand(wParam, lParam);
  }
};

class MnemonicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureUiApp();
    s_lib = LoadLibrary((std::string(ULM_BIN_DIR) + "/UiSample.rus").c_str());
  }
  void SetUp() override {
    ASSERT_NE(s_lib, nullptr);
    ASSERT_TRUE(dlg.Create(IDD_OWNER));
    dlg.ShowWindow(SW_SHOW);
    PumpPending();
  }
  void TearDown() override { dlg.DestroyWindow(); }
  HWND Item(int id) { return dlg.GetDlgItem(id)->m_hWnd; }
  HWND Focus() {
    CWnd* f = CWnd::GetFocus();
    return f ? f->m_hWnd : nullptr;
  }
  void Alt(const char* ch) {
    PressChar(Focus() ? Focus() : dlg.m_hWnd, ch);
    PumpPending();
  }
  static HINSTANCE s_lib;
  COwnerDlg dlg;
};
HINSTANCE MnemonicTest::s_lib = nullptr;

TEST_F(MnemonicTest, LabelsHandTheFocusToTheControlAfterThem) {
  struct Case {
    const char* key;
    int from, to;
  } cases[] = {
      {"и", IDC_OWNER_STREET, IDC_OWNER_NAME},  // Cyrillic, lower case
      {"И", IDC_OWNER_STREET, IDC_OWNER_NAME},  // Cyrillic, capital
      {"s", IDC_OWNER_NAME, IDC_OWNER_STREET},  // Latin
      {"к", IDC_OWNER_NAME, IDOK},              // "Цена && &качество": the '&' after "&&" counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ::SetFocus(Item(c.from));
    PumpPending();
    Alt(c.key);
    EXPECT_EQ(Focus(), Item(c.to));
  }
  // An edit reached by its label has its text selected, as with Tab.
  dlg.SetDlgItemText(IDC_OWNER_NAME, "Иванов");
  ::SetFocus(Item(IDC_OWNER_STREET));
  Alt("и");
  DWORD sel = (DWORD)::SendMessage(Item(IDC_OWNER_NAME), EM_GETSEL, 0, 0);
  EXPECT_EQ(LOWORD(sel), 0);
  EXPECT_EQ(HIWORD(sel), 6);
  EXPECT_TRUE(dlg.clicks.empty());
}

TEST_F(MnemonicTest, ButtonsArePressedOnceAndSharedLettersOnlyMoveTheFocus) {
  ::SetFocus(Item(IDC_OWNER_NAME));
  Alt("н");
  EXPECT_EQ(dlg.clicks[IDC_OWNER_FIND], 1);
  Alt("ч");  // a check box takes the focus and is checked
  EXPECT_EQ(Focus(), Item(IDC_OWNER_PRIVATE));
  EXPECT_EQ(::SendMessage(Item(IDC_OWNER_PRIVATE), BM_GETCHECK, 0, 0), BST_CHECKED);
  // Two buttons share "п": each press moves the focus to the next, pressing neither.
  Alt("п");
  EXPECT_EQ(Focus(), Item(IDC_OWNER_PRINT));
  Alt("п");
  EXPECT_EQ(Focus(), Item(IDC_OWNER_PREVIEW));
  Alt("п");
  EXPECT_EQ(Focus(), Item(IDC_OWNER_PRINT));
  EXPECT_EQ(dlg.clicks.count(IDC_OWNER_PRINT), 0u);
  EXPECT_EQ(dlg.clicks.count(IDC_OWNER_PREVIEW), 0u);
  // A disabled button and a letter nobody has change nothing.
  Alt("в");
  Alt("ж");
  Alt("&");
  EXPECT_EQ(dlg.clicks.count(IDC_OWNER_OFF), 0u);
  EXPECT_EQ(Focus(), Item(IDC_OWNER_PRINT));
}

TEST_F(MnemonicTest, PlainLettersActOnlyWhereTheFocusTakesNoText) {
  // In an edit the letter is typed.
  ::SetFocus(Item(IDC_OWNER_NAME));
  PumpPending();
  PressChar(Item(IDC_OWNER_NAME), "н", false);
  PumpPending();
  CString text;
  dlg.GetDlgItemText(IDC_OWNER_NAME, text);
  EXPECT_EQ(text, "н");
  EXPECT_EQ(dlg.clicks.count(IDC_OWNER_FIND), 0u);
  // On a button the letter is the mnemonic.
  ::SetFocus(Item(IDC_OWNER_PRIVATE));
  PumpPending();
  PressChar(Item(IDC_OWNER_PRIVATE), "Н", false);
  PumpPending();
  EXPECT_EQ(dlg.clicks[IDC_OWNER_FIND], 1);
}

TEST_F(MnemonicTest, ChildDialogSharesTheLettersOfItsParent) {
  // A page-like child dialog with its own labelled edit, inside the owner dialog.
  ulm::res::DialogTemplate t;
  t.style = WS_CHILD | WS_VISIBLE | DS_SETFONT;
  t.cx = 100;
  t.cy = 20;
  ulm::res::ControlTemplate label, edit;
  label.className = "Static";
  label.id = -1;
  label.text = "&Улица:";
  label.cx = 30;
  label.cy = 8;
  label.style = WS_CHILD | WS_VISIBLE;
  edit.className = "Edit";
  edit.id = 3399;
  edit.x = 35;
  edit.cx = 60;
  edit.cy = 12;
  edit.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  t.controls = {label, edit};
  CDialog page;
  ASSERT_TRUE(page.CreateIndirect(&t, &dlg));
  page.ShowWindow(SW_SHOW);
  PumpPending();
  HWND pageEdit = page.GetDlgItem(3399)->m_hWnd;
  ::SetFocus(pageEdit);
  PumpPending();
  Alt("н");  // a button of the parent is pressed from inside the child
  EXPECT_EQ(dlg.clicks[IDC_OWNER_FIND], 1);
  ::SetFocus(Item(IDC_OWNER_NAME));
  Alt("у");  // the child's label is found from the parent
  EXPECT_EQ(Focus(), pageEdit);
  page.DestroyWindow();
}

}  // namespace
