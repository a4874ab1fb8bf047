// The grid driven by real keys and clicks in an owner window: focus, selection, keyboard
// navigation with marked columns, fill-down, delete, heading sort and the in-place editors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kulvent/GridCtrl.h"
#include "kulvent/InPlaceEdit.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// An owner as the system's dialogs are: it chooses each cell's editor when the focus moves and
// records every notification.
class CGridEditOwner : public CWnd {
 public:
  CGridCtrl* grid = nullptr;
  int editMode = 0;
  CString realFormat = "6.2";
  std::vector<std::string> log;

 protected:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* nm = reinterpret_cast<NM_GRIDVIEW*>(lParam);
    int code = (int)nm->hdr.code;
    const char* name = code == GN_FOCUSLEAVING    ? "leave"
                       : code == GN_FOCUSCHANGED  ? "focus"
                       : code == GN_BEGINEDIT     ? "begin"
                       : code == GN_ENDEDIT       ? "end"
                       : code == GN_COMBOSELCHANGE ? "combo"
                                                  : "other";
    log.push_back(std::string(name) + " " + std::to_string(nm->iRow) + "," + std::to_string(nm->iColumn));
    if (code == GN_FOCUSCHANGED && grid) {
      grid->m_nEditMode = (nm->iRow >= 1 && nm->iColumn >= 1) ? editMode : -1;
      grid->m_strRealFormat = realFormat;
      grid->m_bRealNegative = 0;
      grid->m_bRealFillDown = 1;
    }
    *pResult = 0;
    return TRUE;
  }
};

class GridEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 500, nullptr,
                               nullptr));
    // What the window system still has to deliver (the activation after an earlier test's window
    // went) arrives now, not while an editor of this test holds the focus.
    PumpPending();
  }
  void TearDown() override { owner.DestroyWindow(); }
  void Make(CGridCtrl& g, int height = 400) {
    owner.grid = &g;
    ASSERT_TRUE(g.Create(CRect(0, 0, 500, height), &owner, 6099));
    for (int c = 0; c < g.GetColumnCount(); ++c) g.SetColumnWidth(c, 80);
    for (int r = 0; r < g.GetRowCount(); ++r) g.SetRowHeight(r, 20);
    g.ResetScrollBars();
    g.SetFocus();
  }
  // The open editor (the grid's child 8), after the closing ones are gone.
  CWnd* Editor(CGridCtrl& g) {
    PumpPending();
    CWnd* e = g.GetDlgItem(IDC_INPLACE_EDITOR);
    return (e && e->IsWindowVisible()) ? e : nullptr;
  }
  void Type(CGridCtrl& g, const char* text) {
    CWnd* e = Editor(g);
    ASSERT_NE(e, nullptr);
    TypeText(e->m_hWnd, text);
  }
  void Key(CGridCtrl& g, int vk, bool shift = false) {
    CWnd* e = Editor(g);
    PressKey(e ? e->m_hWnd : g.m_hWnd, vk, shift);
    PumpPending();
  }
  CGridEditOwner owner;
};

}  // namespace

TEST_F(GridEdit, HourlyColumnIsTypedInOneRun) {
  CGridCtrl g(25, 2, 1, 1);
  owner.editMode = 3;
  Make(g, 560);
  g.SetFocusEditCell(1, 1);
  EXPECT_EQ(owner.log, (std::vector<std::string>{"focus 1,1", "begin 1,1"}));
  owner.log.clear();
  // Typing into the grid opens the real-number editor of the focus cell.
  PressChar(g.m_hWnd, "1", false);
  ASSERT_NE(Editor(g), nullptr);
  Type(g, "1.5");
  Key(g, VK_RETURN);
  Type(g, "2");
  Key(g, VK_RETURN);
  Type(g, "0.25");
  Key(g, VK_RETURN);
  EXPECT_EQ(g.GetItemText(1, 1), "1.5");
  EXPECT_EQ(g.GetItemText(2, 1), "2");
  EXPECT_EQ(g.GetItemText(3, 1), "0.25");
  EXPECT_TRUE(g.GetModified(2, 1));
  std::vector<std::string> expected = {"begin 1,1", "end 1,1",   "leave 1,1", "focus 2,1", "begin 2,1",
                                       "end 2,1",   "leave 2,1", "focus 3,1", "begin 3,1", "end 3,1",
                                       "leave 3,1", "focus 4,1", "begin 4,1"};
  EXPECT_EQ(owner.log, expected);
  // The editor of row 4 is open; '*' fills down into row 5 and opens there.
  Type(g, "7*");
  PumpPending();
  EXPECT_EQ(g.GetItemText(4, 1), "7");
  EXPECT_EQ(g.GetItemText(5, 1), "7");
  EXPECT_TRUE(g.GetModified(5, 1));
  EXPECT_EQ(g.GetFocusCell(), CCellID(5, 1));
  CWnd* e = Editor(g);
  ASSERT_NE(e, nullptr);
  CString shown;
  e->GetWindowText(shown);
  EXPECT_EQ(shown, "7.00");
  // Letters and a minus are refused; an empty text stores zero.
  e->SetWindowText("");
  TypeText(e->m_hWnd, "a-");
  e->GetWindowText(shown);
  EXPECT_EQ(shown, "");
  Key(g, VK_ESCAPE);
  g.SetFocus();
  PumpPending();
  EXPECT_EQ(g.GetItemText(5, 1), "0.00");
}

TEST_F(GridEdit, WideValuesAreNeverStoredCut) {
  CGridCtrl g(3, 2, 1, 1);
  owner.editMode = 3;
  Make(g);
  g.SetItemText(1, 1, "123456.7");
  g.SetFocusEditCell(1, 1);
  g.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 30));
  g.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 30));
  CWnd* e = Editor(g);
  ASSERT_NE(e, nullptr);
  CString shown;
  e->GetWindowText(shown);
  EXPECT_EQ(shown, "123456.70");
  Key(g, VK_RETURN);
  EXPECT_EQ(atof(g.GetItemText(1, 1)), 123456.7);
}

TEST_F(GridEdit, TextEditorEndsWithEnterTabAndEsc) {
  CGridCtrl g(4, 5, 1, 1);
  owner.editMode = 0;
  Make(g);
  g.SetItemData(0, 3, 1);  // a marked column is skipped
  g.SetItemText(1, 2, "старое");
  g.SetFocusEditCell(1, 2);
  PressChar(g.m_hWnd, "x", false);
  Type(g, "новое");
  Key(g, VK_TAB);
  EXPECT_EQ(g.GetItemText(1, 2), "новоестарое");
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 4));
  Type(g, "abc");
  Key(g, VK_ESCAPE);
  EXPECT_EQ(g.GetItemText(1, 4), "");
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 4));
  EXPECT_EQ(Editor(g), nullptr);
  // Tab from the last column wraps to the first scrolled column of the next row.
  g.SetFocus();
  PressKey(g.m_hWnd, VK_TAB);
  EXPECT_EQ(g.GetFocusCell(), CCellID(2, 1));
  // Right and Left step over the marked column.
  g.SetFocusEditCell(2, 2);
  PressKey(g.m_hWnd, VK_RIGHT);
  EXPECT_EQ(g.GetFocusCell(), CCellID(2, 4));
  PressKey(g.m_hWnd, VK_LEFT);
  EXPECT_EQ(g.GetFocusCell(), CCellID(2, 2));
  // Two marked columns in a row: Tab goes to the next row.
  g.SetItemData(0, 4, 1);
  PressKey(g.m_hWnd, VK_TAB);
  EXPECT_EQ(g.GetFocusCell(), CCellID(3, 1));
  // Tab on the last cell of the table stays.
  g.SetItemData(0, 4, 0);
  g.SetFocusEditCell(3, 4);
  PressKey(g.m_hWnd, VK_TAB);
  EXPECT_EQ(g.GetFocusCell(), CCellID(3, 4));
}

TEST_F(GridEdit, FillDownAndDeleteRespectReadOnlyCells) {
  CGridCtrl g(4, 2, 1, 1);
  Make(g);
  g.SetItemText(1, 1, "5");
  g.SetItemState(3, 1, GVIS_READONLY);
  g.SetFocusEditCell(1, 1);
  owner.log.clear();
  g.SendMessage(WM_KEYDOWN, VK_MULTIPLY, 0);  // the keypad key
  EXPECT_EQ(g.GetItemText(2, 1), "5");
  EXPECT_TRUE(g.GetModified(2, 1));
  EXPECT_EQ(g.GetFocusCell(), CCellID(2, 1));
  EXPECT_EQ(owner.log[0], "begin 2,1");
  EXPECT_EQ(owner.log[1], "end 2,1");
  // Into a read-only cell nothing is copied, but the focus still moves.
  g.SendMessage(WM_KEYDOWN, VK_MULTIPLY, 0);  // the keypad key
  EXPECT_EQ(g.GetItemText(3, 1), "");
  EXPECT_EQ(g.GetFocusCell(), CCellID(3, 1));
  // On the last row the key does nothing.
  g.SendMessage(WM_KEYDOWN, VK_MULTIPLY, 0);  // the keypad key
  EXPECT_EQ(g.GetFocusCell(), CCellID(3, 1));
  owner.log.clear();
  g.SetItemText(3, 1, "keep");
  PressKey(g.m_hWnd, VK_DELETE);
  EXPECT_EQ(g.GetItemText(3, 1), "keep");
  EXPECT_TRUE(owner.log.empty());
  PressKey(g.m_hWnd, VK_UP);
  PressKey(g.m_hWnd, VK_DELETE);
  EXPECT_EQ(g.GetItemText(2, 1), "");
  EXPECT_EQ(owner.log.back(), "end 2,1");
}

TEST_F(GridEdit, ModesOneAndFourTakeTheTemplateItems) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 450, 100, 550), &owner, 77));
  for (const char* s : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}) combo.AddString(s);
  combo.SetCurSel(1);
  CGridCtrl g(3, 3, 1, 1);
  Make(g, 300);
  g.m_pTemplateCombo = &combo;
  owner.editMode = 4;
  g.SetFocusEditCell(1, 1);
  PressChar(g.m_hWnd, " ", false);
  EXPECT_EQ(g.GetItemText(1, 1), "C");
  EXPECT_EQ(Editor(g), nullptr);
  owner.editMode = 1;
  g.SetFocusEditCell(2, 2);
  g.m_nEditMode = 1;
  PressChar(g.m_hWnd, " ", false);
  auto* e = dynamic_cast<CInPlaceComboEdit*>(Editor(g));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetCount(), 10);
  EXPECT_EQ(e->GetCurSel(), 1);
  e->SetCurSel(9);
  owner.log.clear();
  g.SetFocus();
  PumpPending();
  EXPECT_EQ(g.GetItemText(2, 2), "J");
  // The chosen index (9, the code of Tab) is no key: the focus stays where it was.
  EXPECT_EQ(g.GetFocusCell(), CCellID(2, 2));
  EXPECT_EQ(owner.log, (std::vector<std::string>{"end 2,2"}));
  // A template with an edit field: a text typed there, not in the list, is what the cell stores.
  CComboBox typed;
  ASSERT_TRUE(typed.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 450, 100, 550), &owner, 79));
  for (const char* s : {"Сталь", "Чугун"}) typed.AddString(s);
  typed.SetCurSel(0);
  g.m_pTemplateCombo = &typed;
  g.SetFocusEditCell(1, 2);
  g.m_nEditMode = 1;
  PressChar(g.m_hWnd, " ", false);
  e = dynamic_cast<CInPlaceComboEdit*>(Editor(g));
  ASSERT_NE(e, nullptr);
  e->SetWindowText("Полиэтилен");
  g.SetFocus();
  PumpPending();
  EXPECT_EQ(g.GetItemText(1, 2), "Полиэтилен");
}

TEST_F(GridEdit, ModeTwoEditsTheTemplatesDateInItsRange) {
  CDateTimeCtrl date;
  ASSERT_TRUE(date.Create(WS_CHILD, CRect(0, 450, 120, 470), &owner, 78));
  const CTime lo(2020, 1, 1, 0, 0, 0), hi(2020, 12, 31, 0, 0, 0);
  date.SetRange(&lo, &hi);
  date.SetTime(CTime(2020, 3, 5, 0, 0, 0));
  CGridCtrl g(3, 3, 1, 1);
  Make(g, 300);
  g.m_pTemplateDate = &date;
  g.m_strDateFormat = "dd.MM.yyyy";
  owner.editMode = 2;
  g.SetFocusEditCell(1, 1);
  PressChar(g.m_hWnd, " ", false);
  auto* e = dynamic_cast<CInPlaceDateEdit*>(Editor(g));
  ASSERT_NE(e, nullptr);
  CString shown;
  e->GetWindowText(shown);
  EXPECT_EQ(shown, "05.03.2020");
  // The template's range holds in the editor: a date past it is refused.
  CTime past(2021, 6, 1, 0, 0, 0);
  e->SetTime(past);
  CTime now;
  ASSERT_EQ(e->GetTime(now), (DWORD)GDT_VALID);
  EXPECT_LE(now.GetYear(), 2020);
  e->SetTime(CTime(2020, 7, 9, 0, 0, 0));
  owner.log.clear();
  g.SetFocus();
  PumpPending();
  EXPECT_EQ(g.GetItemText(1, 1), "09.07.2020");
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 1));
}

TEST_F(GridEdit, MouseSelectsAndHeadingsSort) {
  CGridCtrl g(5, 3, 1, 1);
  Make(g);
  g.EnableSelection(TRUE);
  // A drag from (1,1) to (2,2) selects the block.
  g.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 30));
  g.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(180, 50));
  g.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(180, 50));
  EXPECT_EQ(g.GetSelectedCount(), 4);
  EXPECT_EQ(g.GetSelectedCellRange(), CCellRange(1, 1, 2, 2));
  EXPECT_EQ(g.GetFocusCell(), CCellID(2, 2));
  // A click on a row heading selects the row.
  g.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 70));
  g.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 70));
  EXPECT_EQ(g.GetSelectedCellRange(), CCellRange(3, 1, 3, 2));
  // List mode: heading clicks sort ascending, then descending.
  CGridCtrl list(4, 2, 1, 0);
  owner.grid = nullptr;
  ASSERT_TRUE(list.Create(CRect(0, 0, 300, 200), &owner, 6100));
  list.SetListMode(TRUE);
  list.EnableSelection(TRUE);
  for (int r = 0; r < 4; ++r) list.SetRowHeight(r, 20);
  list.SetColumnWidth(0, 100);
  list.SetColumnWidth(1, 100);
  list.SetItemText(1, 0, "b");
  list.SetItemText(2, 0, "c");
  list.SetItemText(3, 0, "a");
  for (int i = 0; i < 2; ++i) {
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 10));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 10));
    EXPECT_EQ(list.GetItemText(1, 0), i == 0 ? "a" : "c");
  }
}
