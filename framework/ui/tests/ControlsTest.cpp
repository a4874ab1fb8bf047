// Controls with their messages and notifications, driven by real keys and clicks.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// An integer field that undoes a change after the fact: EN_UPDATE decides, EN_CHANGE carries the
// decision out (the last valid text comes back), as the system's numeric fields work.
class CIntField : public CEdit {
 public:
  // Longest text the field accepts, counted in characters; SetValue cuts to it and OnUpdate
  // compares both the caret and the text length with it.
  int m_nMaxLen = 5;
  // Guards against re-entry. While it is 0, OnUpdate returns at once, so text the class writes
  // itself is not judged as typing. The accepting branch of OnChange sets it back to 1.
  int m_bCheck = 1;
  // The verdict OnUpdate leaves for OnChange: 0 means put m_strLast back, 1 means accept the
  // current text as the new m_strLast.
  int m_nState = 1;
  // Last accepted text, and the one a refused change returns to. It has to be current before
  // m_nState becomes 0.
  CString m_strLast;
  // Caret position seen at the last checked update. Setting the window text loses the caret, so
  // OnChange puts it back from here.
  int m_nCaret = 0;

  // Formats v and keeps its first m_nMaxLen characters, so 123456 would be stored as "12345".
  // State is set to accept before the text goes in, so the EN_CHANGE it raises stores the text
  // instead of rolling it back.
  void SetValue(int v) {
    CString s;
    s.Format("%d", v);
    m_strLast = s.Left(m_nMaxLen);
    m_nState = 1;
    m_bCheck = 0;
    SetWindowText(m_strLast);
    m_bCheck = 1;
  }

 protected:
  // Filters keys before the edit control sees them. '*' becomes a WM_COPYDATA to the parent and is
  // not inserted; other characters pass only if they are digits or backspace.
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == '*') {
      GetParent()->SendMessage(WM_COPYDATA, 0, 0);
      return;
    }
    // Code 8 is backspace. It has to be let through by name, since it lies outside '0' to '9' and
    // deleting would otherwise stop working.
    if (nChar != 8 && (nChar < '0' || nChar > '9')) return;
    CEdit::OnChar(nChar, nRepCnt, nFlags);
  }
  // Runs on EN_UPDATE, when the new text is already in the control but EN_CHANGE has not yet been
  // sent. It only picks the verdict and the caret, except when a digit typed inside a full field
  // has to overwrite its neighbour.
  afx_msg void OnUpdate() {
    if (!m_bCheck) return;
    CString t;
    GetWindowText(t);
    // An emptied field leaves the verdict as it was. With state 1, OnChange then accepts the empty
    // text.
    if (t.IsEmpty()) return;
    int s, e;
    GetSel(s, e);
    m_nCaret = s;
    if (s == 0) return;
    // The caret stands past the limit, so the digit was typed at the end of a full field. For
    // "12345" plus "9" the caret is 6, which exceeds 5, and OnChange will restore "12345".
    if (s > m_nMaxLen) {
      m_nState = 0;
    } else if (t.GetLength() > m_nMaxLen) {
      if (s < t.GetLength()) {
        // The caret already stands after the new digit, so the character at s is the one to
        // overwrite. Typing 9 after "12" in "12345" gives "129345" with s = 3; deleting index 3
        // leaves "12945".
        t.Delete(s, 1);
        m_nState = 1;
        // The check goes off before the text is set, because SetWindowText raises EN_UPDATE and
        // EN_CHANGE again from inside this handler. That nested OnChange sees state 1, stores
        // "12945" in m_strLast and puts the caret at 3.
        m_bCheck = 0;
        SetWindowText(t);
      }
      // The EN_CHANGE of the original keystroke is still to come. With state 0 it writes m_strLast
      // back, which by now is the overwritten text "12945", so the result stays the same.
      m_nState = 0;
    } else {
      m_nState = 1;
    }
  }
  // Carries out the verdict of OnUpdate. A refusal sets the old text, and that raises a nested
  // EN_CHANGE which takes the accepting branch, so both paths end with m_strLast, the caret and
  // m_bCheck in order.
  afx_msg void OnChange() {
    if (m_nState == 0) {
      // State must be 1 before SetWindowText below; the nested OnChange would otherwise find 0
      // again and keep setting the text without end.
      m_nState = 1;
      m_bCheck = 0;
      SetWindowText(m_strLast);
    } else if (m_nState == 1) {
      GetWindowText(m_strLast);
      SetSel(m_nCaret, m_nCaret);
      m_bCheck = 1;
    }
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIntField, CEdit)
ON_WM_CHAR()
ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

// A parent that records the notifications of its controls.
class CHost : public CWnd {
 public:
  // One entry per WM_COMMAND in order of arrival, written as "control id:notification code". The
  // tests compare it exactly or search it, and clear it first where earlier setup would add
  // entries.
  std::vector<std::string> log;
  int copyData = 0;
  // Counts EN_CHANGE of control 20 that reaches the parent's own message map. It stays 0 when the
  // control handles the notification by reflection.
  int fieldChanges = 0;
  BOOL refuseSpin = FALSE;
  int sortColumn = -1;
  // Positions reported by SB_THUMBPOSITION, which show the steps that took effect and not the ones
  // asked for.
  std::vector<int> spinPositions;

 protected:
  // Logs first and then calls the base, which does the routing to reflected handlers and to the
  // message map. Without the base call CIntField would not get its own EN_UPDATE and EN_CHANGE.
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    log.push_back(std::to_string(LOWORD(w)) + ":" + std::to_string(HIWORD(w)));
    return CWnd::OnCommand(w, l);
  }
  afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT*) {
    ++copyData;
    return TRUE;
  }
  // UDN_DELTAPOS arrives before the step is made, so the new position is iPos + iDelta. A nonzero
  // result cancels the step: from 0 with a delta of -1 the sum is -1 and the answer is 1.
  afx_msg void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* p = reinterpret_cast<NMUPDOWN*>(pNMHDR);
    // Refuses to go below zero or any step while told to.
    *pResult = (refuseSpin || p->iPos + p->iDelta < 0) ? 1 : 0;
  }
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    // The position travels in 16 bits, so the cast through short brings back the sign; -3 arrives
    // as 65533 and would otherwise be stored as that.
    if (nSBCode == SB_THUMBPOSITION) spinPositions.push_back((int)(short)nPos);
  }
  afx_msg void OnFieldChange() { ++fieldChanges; }
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT*) {
    // For a header click iSubItem holds the zero-based column, the same number the test hands to
    // the sort function.
    sortColumn = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHost, CWnd)
ON_WM_COPYDATA()
ON_EN_CHANGE(20, OnFieldChange)
ON_NOTIFY(UDN_DELTAPOS, 30, OnDeltaPos)
ON_WM_VSCROLL()
ON_NOTIFY(LVN_COLUMNCLICK, 40, OnColumnClick)
END_MESSAGE_MAP()

class ControlsTest : public ::testing::Test {
 protected:
  // The application has to exist before any window is created. A failed ASSERT here makes gtest
  // skip the test body, so tests can rely on a live host.
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr));
  }
  // Runs after the test body has returned, so the controls declared as locals there have already
  // been destructed.
  void TearDown() override { host.DestroyWindow(); }
  CHost host;
};

TEST_F(ControlsTest, EditRefusesAKeystrokeThroughEnUpdate) {
  CIntField edit;
  ASSERT_TRUE(
      edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 120, 32), &host, 20));
  // Fills the field to its limit of five digits, which both the refusing and the overwriting case
  // below depend on.
  edit.SetValue(12345);
  CString t;
  edit.GetWindowText(t);
  ASSERT_EQ(t, "12345");
  edit.SetFocus();
  // Full field, caret at the end: the typed digit is refused.
  edit.SetSel(5, 5);
  TypeText(edit.m_hWnd, "9");
  edit.GetWindowText(t);
  EXPECT_EQ(t, "12345");
  // Caret after "12": the digit overwrites its neighbour.
  edit.SetSel(2, 2);
  TypeText(edit.m_hWnd, "9");
  edit.GetWindowText(t);
  EXPECT_EQ(t, "12945");
  int s, e;
  edit.GetSel(s, e);
  // The caret moved on past the new digit, as after normal typing, although the text was set by
  // program twice on the way.
  EXPECT_EQ(s, 3);
  // A letter never reaches the field; '*' goes to the parent as message 74.
  TypeText(edit.m_hWnd, "x*");
  edit.GetWindowText(t);
  EXPECT_EQ(t, "12945");
  EXPECT_EQ(host.copyData, 1);
  // The control handled its changes itself: the parent's own handler never ran.
  EXPECT_EQ(host.fieldChanges, 0);
}

TEST_F(ControlsTest, EditNotifiesItsParentOfChangesAndFocus) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 120, 32), &host, 21));
  // The limit is below the five letters typed next, so the last one has to be dropped.
  edit.LimitText(4);
  edit.SetFocus();
  TypeText(edit.m_hWnd, "абвгд");
  CString t;
  edit.GetWindowText(t);
  EXPECT_EQ(t, "абвг");  // the limit counts characters
  EXPECT_EQ(t.GetLength(), 4);
  // GetWindowTextLength counts bytes while CString::GetLength counts characters. In UTF-8 each of
  // these letters takes two bytes, giving 8 here against 4 above.
  EXPECT_EQ(edit.GetWindowTextLength(), (int)strlen("абвг"));
  // 1024 is EN_UPDATE and 768 on the next line is EN_CHANGE.
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "21:1024"), host.log.end());
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "21:768"), host.log.end());
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "21:256"), host.log.end());  // EN_SETFOCUS
  // Setting the same text again still reports a change, as the system's fields rely on.
  host.log.clear();
  edit.SetWindowText("абвг");
  // Exact comparison: one EN_UPDATE, then one EN_CHANGE, in that order. CIntField depends on this
  // order, since its decision is made in the first and used in the second.
  EXPECT_EQ(host.log, (std::vector<std::string>{"21:1024", "21:768"}));
  // A longer text the program sets is kept whole (the limit is the user's typing), and typing adds
  // nothing to it.
  edit.SetWindowText("абвгдеж");
  edit.GetWindowText(t);
  EXPECT_EQ(t, "абвгдеж");
  // Caret at the end of the seven letters, already beyond the limit of 4, so the next letter has
  // no room.
  edit.SetSel(7, 7);
  TypeText(edit.m_hWnd, "з");
  edit.GetWindowText(t);
  EXPECT_EQ(t, "абвгдеж");
}

int CALLBACK_ByColumn(LPARAM a, LPARAM b, LPARAM column);

// Source data for the sorting test. The list items carry an index into kRows as their item data,
// not a pointer to a row.
struct Row {
  const char* name;
  int diameter;
};
// The order differs from both sorted orders, so each sort below has to move items: by diameter it
// is 50, 150, 300, and by name А, Б, В.
const Row kRows[] = {{"Ветка Б", 150}, {"Ветка А", 300}, {"Ветка В", 50}};

// Gets the item data of two items, which here are indexes into kRows and must lie within it, and
// returns a negative, zero or positive number. Column 1 compares diameters, 50 - 150 = -100
// putting "Ветка В" before "Ветка Б"; any other column compares names.
int CALLBACK_ByColumn(LPARAM a, LPARAM b, LPARAM column) {
  const Row& ra = kRows[a];
  const Row& rb = kRows[b];
  if (column == 1) return ra.diameter - rb.diameter;
  return CString(ra.name).Compare(rb.name);
}

TEST_F(ControlsTest, ListControlSortsByAClickedColumn) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 300, 200), &host, 40));
  list.InsertColumn(0, "Участок", LVCFMT_LEFT, 120);
  list.InsertColumn(1, "Диаметр", LVCFMT_RIGHT, 80);
  for (int i = 0; i < 3; ++i) {
    // The last argument stores the row index as item data. SortItems passes that data to the
    // comparison, so it has to stay tied to the row however the items move.
    int at = list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, kRows[i].name, 0, 0, 0, i);
    CString d;
    d.Format("%d", kRows[i].diameter);
    list.SetItemText(at, 1, d);
  }
  ASSERT_EQ(list.GetItemCount(), 3);
  // Selects "Ветка Б" while it is at index 0, so that the sort can show whether the selection
  // follows the item or stays at the index.
  list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // A real click on the second column's header tells the parent which column to sort by.
  ClickHeaderSection(list.m_hWnd, 1);
  ASSERT_EQ(host.sortColumn, 1);
  list.SortItems(CALLBACK_ByColumn, (DWORD_PTR)host.sortColumn);
  EXPECT_EQ(list.GetItemText(0, 0), "Ветка В");
  EXPECT_EQ(list.GetItemText(1, 1), "150");
  EXPECT_EQ(list.GetItemText(2, 0), "Ветка А");
  // Item data moved too: the first row is now kRows[2], the one with diameter 50.
  EXPECT_EQ(list.GetItemData(0), 2u);
  // The selection went with its item.
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  list.SortItems(CALLBACK_ByColumn, 0);
  EXPECT_EQ(list.GetItemText(0, 0), "Ветка А");
  // Looks an item up by its data instead of its text. Data 2 is "Ветка В", which the sort by name
  // has just moved from index 0 to index 2.
  LVFINDINFO fi{LVFI_PARAM, nullptr, 2};
  EXPECT_EQ(list.FindItem(&fi), 2);
}

TEST_F(ControlsTest, SpinStepCanBeRefusedByItsParent) {
  CEdit buddy;
  ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 80, 32), &host, 31));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | 0x0002 /*UDS_SETBUDDYINT*/ | 0x0004 /*UDS_ALIGNRIGHT*/,
                          CRect(0, 0, 16, 22), &host, 30));
  // The buddy is attached before SetPos, so that the position set there is written into the edit
  // as "1".
  spin.SetBuddy(&buddy);
  spin.SetRange(-10, 10);
  spin.SetPos(1);
  CString t;
  buddy.GetWindowText(t);
  EXPECT_EQ(t, "1");
  // FALSE clicks the down arrow. OnDeltaPos gets 1 + -1 = 0, which is not below zero, so the step
  // goes through.
  spin.ClickArrow(FALSE);  // 1 -> 0 allowed
  EXPECT_EQ(spin.GetPos(), 0);
  spin.ClickArrow(FALSE);  // 0 -> -1 refused by the parent
  EXPECT_EQ(spin.GetPos(), 0);
  host.refuseSpin = TRUE;
  spin.ClickArrow(TRUE);
  EXPECT_EQ(spin.GetPos(), 0);
  host.refuseSpin = FALSE;
  spin.ClickArrow(TRUE);
  EXPECT_EQ(spin.GetPos(), 1);
  // Only the two accepted steps were reported, 1 to 0 and 0 to 1. Neither SetPos nor the two
  // refused clicks left an entry.
  EXPECT_EQ(host.spinPositions, (std::vector<int>{0, 1}));
  buddy.GetWindowText(t);
  EXPECT_EQ(t, "1");
  // The position is read back from the buddy's text; a text that is no number is an error.
  buddy.SetWindowText("7");
  // GetPos packs two values: the position in the low word and an error flag in the high word. That
  // is why this check and the next take the result apart.
  EXPECT_EQ(LOWORD(spin.GetPos()), 7);
  buddy.SetWindowText("abc");
  EXPECT_EQ(HIWORD(spin.GetPos()), 1);
}

TEST_F(ControlsTest, ButtonsComboAndListBehaveAsTheirStylesSay) {
  // The buttons are created in order because radio groups go by order: WS_GROUP on radio1 opens
  // the group, radio2 joins it, and WS_GROUP on the push button closes it.
  CButton check, radio1, radio2, push;
  ASSERT_TRUE(check.Create("Флаг", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, CRect(10, 10, 100, 30), &host, 50));
  ASSERT_TRUE(radio1.Create("А", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP,
                            CRect(10, 40, 100, 60), &host, 51));
  ASSERT_TRUE(
      radio2.Create("Б", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 60, 100, 80), &host, 52));
  ASSERT_TRUE(push.Create("Кнопка", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_GROUP, CRect(10, 90, 100, 115),
                          &host, 53));
  // A three-state box goes from unchecked to checked, to indeterminate and back to unchecked, so
  // three clicks cover the whole round.
  for (int expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
    Click(check.m_hWnd);
    EXPECT_EQ(check.GetCheck(), expected);
  }
  Click(radio1.m_hWnd);
  Click(radio2.m_hWnd);
  // Clicking radio2 cleared radio1 without any code in the parent, which is what the automatic
  // style adds.
  EXPECT_EQ(radio1.GetCheck(), 0);
  EXPECT_EQ(radio2.GetCheck(), 1);
  EXPECT_EQ(host.GetCheckedRadioButton(51, 52), 52);
  host.log.clear();
  Click(push.m_hWnd);
  // Code 0 is BN_CLICKED. The exact match also shows that a click brings no other command message
  // from this button.
  EXPECT_EQ(host.log, (std::vector<std::string>{"53:0"}));

  CComboBox combo;
  ASSERT_TRUE(
      combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(120, 10, 250, 200), &host, 60));
  combo.AddString("Пар");
  combo.AddString("Вода");
  // With CBS_SORT, AddString returns the index where the item landed, not the last one.
  // "Конденсат" goes between "Вода" and "Пар", so the data belongs to index 1.
  combo.SetItemData(combo.AddString("Конденсат"), 77);
  EXPECT_EQ(combo.GetCount(), 3);
  CString s;
  combo.GetLBText(0, s);
  EXPECT_EQ(s, "Вода");
  // A start of -1 searches from the first item. The lower-case text finds "Пар", so the exact
  // match covers the whole string but ignores case.
  EXPECT_EQ(combo.FindStringExact(-1, "пар"), 2);
  host.log.clear();
  combo.SetCurSel(1);  // a program's change is not the user's: no CBN_SELCHANGE
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(combo.GetItemData(1), 77u);
  combo.GetWindowText(s);
  EXPECT_EQ(s, "Конденсат");
  // An index past the end returns CB_ERR and also clears the selection, as the next line confirms.
  EXPECT_EQ(combo.SetCurSel(5), CB_ERR);
  EXPECT_EQ(combo.GetCurSel(), -1);

  CListBox list;
  ASSERT_TRUE(
      list.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_NOTIFY, CRect(120, 40, 250, 200), &host, 61));
  for (const char* item : {"1", "2", "3", "4"}) list.AddString(item);
  // Both ends of the range are included, so items 1 and 2 are selected and the count below is 2.
  list.SelItemRange(TRUE, 1, 2);
  int sel[4];
  ASSERT_EQ(list.GetSelItems(4, sel), 2);
  EXPECT_EQ(sel[0], 1);
  EXPECT_EQ(sel[1], 2);
  EXPECT_EQ(list.SetCurSel(0), LB_ERR);  // not for lists with several selections

  // A check list's rows are at least as tall as its check boxes, and a height set holds for all.
  CCheckListBox checks;
  ASSERT_TRUE(checks.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(260, 40, 380, 200),
                            &host, 62));
  checks.AddString("Узлы");
  checks.AddString("Участки");
  int h = checks.CalcMinimumItemHeight();
  auto* w = qobject_cast<QListWidget*>(static_cast<QWidget*>(ulm::testing::WidgetOf(checks.m_hWnd)));
  ASSERT_NE(w, nullptr);
  // The minimum must hold the taller of text and check box, each with two pixels to spare; this
  // line checks the first and the next line the second.
  EXPECT_GE(h, w->fontMetrics().height() + 2);
  EXPECT_GE(h, w->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w) + 2);
  ASSERT_EQ(checks.SendMessage(LB_SETITEMHEIGHT, 0, h + 5), 0);
  EXPECT_EQ(checks.GetItemHeight(1), h + 5);
  // Lets pending events run so that the view has laid out its rows again before the rectangle is
  // measured.
  ulm::testing::PumpPending();
  EXPECT_EQ(w->visualItemRect(w->item(1)).height(), h + 5);
  // A row height of 0 is refused with LB_ERR.
  EXPECT_EQ(checks.SendMessage(LB_SETITEMHEIGHT, 0, 0), LB_ERR);
}

TEST_F(ControlsTest, ACheckListShowsBoxAndTextOfEachRowAndAClickOnTheBoxTogglesIt) {
  CCheckListBox checks;
  ASSERT_TRUE(checks.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                            CRect(10, 10, 200, 120), &host, 62));
  checks.AddString("Автомобиль 1");
  checks.AddString("Автомобиль 2");
  checks.SetCheck(0, 1);
  // Rows get the smallest height the control allows, so this also tests that box and text still
  // fit and show in the picture.
  checks.SendMessage(LB_SETITEMHEIGHT, 0, checks.CalcMinimumItemHeight());
  auto* w = qobject_cast<QListWidget*>(static_cast<QWidget*>(WidgetOf(checks.m_hWnd)));
  ASSERT_NE(w, nullptr);
  PumpPending();
  TempFolder folder;
  ASSERT_TRUE(GrabPng(checks.m_hWnd, folder.File("checks.png")));
  QImage picture(QString::fromStdString(folder.File("checks.png")));
  ASSERT_FALSE(picture.isNull());
  const int box = w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
  // Dark pixels of a row: in its check box, and right of it (the text).
  auto dark = [&](int row, int x0, int x1) {
    // Item rectangles are relative to the viewport while the picture covers the whole control with
    // its frame, so they are shifted by the viewport's offset.
    const QRect r = w->visualItemRect(w->item(row)).translated(w->viewport()->mapTo(w, QPoint(0, 0)));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = std::max(x0, r.left()); x <= std::min(x1, r.right()); ++x) n += qGray(picture.pixel(x, y)) < 100;
    return n;
  };
  for (int row = 0; row < 2; ++row) EXPECT_GT(dark(row, box + 8, 10000), 10) << row;  // the text
  // Both rows have the same box outline, so comparing them leaves the tick as the difference. The
  // test needs no fixed pixel count, which would depend on the style.
  EXPECT_GT(dark(0, 0, box + 6), dark(1, 0, box + 6));  // the tick of the checked row
  // A click on the second row's box ticks it and tells the parent.
  const QRect r1 = w->visualItemRect(w->item(1)).translated(w->viewport()->mapTo(w, QPoint(0, 0)));
  host.log.clear();
  // Aims at the box, not the text: half its width plus 4 from the row's left edge, so 12 pixels in
  // for a box 16 wide.
  ClickAt(checks.m_hWnd, r1.left() + box / 2 + 4, r1.center().y());
  EXPECT_EQ(checks.GetCheck(1), 1);
  EXPECT_EQ(checks.GetCheck(0), 1);
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "62:" + std::to_string(CLBN_CHKCHANGE)), host.log.end());
}

TEST_F(ControlsTest, ProgressStepsAndWrapsPastItsEnd) {
  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 30), &host, 70));
  bar.SetRange32(0, 10);
  bar.SetStep(4);
  // StepIt returns the position before the step, so the first call gives 0 while the bar moves to
  // 4.
  EXPECT_EQ(bar.StepIt(), 0);
  EXPECT_EQ(bar.StepIt(), 4);
  EXPECT_EQ(bar.StepIt(), 8);
  // The third step would reach 12, which is 2 past the end at 10, and the bar wraps round to 2.
  EXPECT_EQ(bar.GetPos(), 2);
  // SetPos also returns the old position. Unlike a step, a value beyond the range does not wrap:
  // 50 is cut to 10.
  EXPECT_EQ(bar.SetPos(50), 2);
  EXPECT_EQ(bar.GetPos(), 10);
}

}  // namespace

namespace {

// A parent that fills tree children only when an item opens, and refuses some changes.
class CTreeHost : public CWnd {
 public:
  // Not owned. The test sets it before the tree is created, since the handlers use it whenever a
  // notification arrives.
  CTreeCtrl* tree = nullptr;
  // Counts how often children were really inserted, not how often the parent was asked.
  int fills = 0;
  LPARAM lockedParam = -1;  // items with this data refuse to open
  LPARAM keepParam = -1;    // the selection may not leave items with this data
  std::vector<std::string> selections;

 protected:
  // Comes before the item opens, so children inserted here are in place when it does. A result of
  // 1 stops the opening. Collapsing sends the same notification and is let through untouched.
  afx_msg void OnExpanding(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    *pResult = 0;
    if (nm->action != TVE_EXPAND) return;
    if (nm->itemNew.lParam == lockedParam) {
      *pResult = 1;
      return;
    }
    HTREEITEM h = nm->itemNew.hItem;
    // An existing child means the item was filled on an earlier opening; without this test each
    // opening would add the same two nodes again.
    if (!tree->GetChildItem(h)) {
      ++fills;
      for (const char* name : {"Узел 2", "Узел 1"}) {
        TVINSERTSTRUCT ins{};
        ins.hParent = h;
        // The names are given in reverse on purpose for the check of TVI_SORT: "Узел 1" is
        // inserted second but has to come first.
        ins.hInsertAfter = TVI_SORT;
        ins.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
        ins.item.pszText = const_cast<char*>(name);
        ins.item.cChildren = 0;
        ins.item.lParam = 100;
        tree->InsertItem(&ins);
      }
    }
  }
  // A result of 1 keeps the selection where it is. The test on itemOld.hItem lets the first
  // selection pass, when there is no old item to hold on to.
  afx_msg void OnSelChanging(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    *pResult = nm->itemOld.hItem && nm->itemOld.lParam == keepParam;
  }
  // Sent only after a change has gone through, so a selection refused in OnSelChanging leaves
  // nothing in the list.
  afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT*) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    selections.push_back(tree->GetItemText(nm->itemNew.hItem).str());
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTreeHost, CWnd)
ON_NOTIFY(TVN_ITEMEXPANDING, 80, OnExpanding)
ON_NOTIFY(TVN_SELCHANGING, 80, OnSelChanging)
ON_NOTIFY(TVN_SELCHANGED, 80, OnSelChanged)
END_MESSAGE_MAP()

TEST(TreeCtrlTest, ChildrenComeWhenAnItemOpensAndChangesCanBeRefused) {
  EnsureUiApp();
  CTreeHost host;
  ASSERT_TRUE(
      host.CreateEx(0, nullptr, "tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
  CTreeCtrl tree;
  host.tree = &tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 280, 280),
                          &host, 80));
  TVINSERTSTRUCT ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM | TVIF_STATE;
  ins.item.pszText = const_cast<char*>("Тепловая сеть");
  // Says the item has children although none are inserted yet. That gives it something to open,
  // and opening is what triggers the filling.
  ins.item.cChildren = 1;
  ins.item.lParam = 1;
  ins.item.state = ins.item.stateMask = TVIS_BOLD;
  HTREEITEM net = tree.InsertItem(&ins);
  ins = TVINSERTSTRUCT{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
  ins.item.pszText = const_cast<char*>("Водопровод");
  // Leaves the question of children to the parent instead of giving a fixed answer as the first
  // item does.
  ins.item.cChildren = I_CHILDRENCALLBACK;
  ins.item.lParam = 2;
  HTREEITEM water = tree.InsertItem(&ins);
  EXPECT_TRUE(tree.ItemHasChildren(net));  // before any child exists
  EXPECT_EQ(tree.GetChildItem(net), nullptr);
  EXPECT_EQ(tree.GetItemState(net, TVIS_BOLD), (UINT)TVIS_BOLD);
  // A real key opens the selected item: the parent fills it then.
  ASSERT_TRUE(tree.SelectItem(net));
  // The right arrow opens a closed item, so the filling is reached through the keyboard path and
  // not by a direct call to Expand.
  PressKey(tree.m_hWnd, VK_RIGHT);
  EXPECT_EQ(host.fills, 1);
  HTREEITEM first = tree.GetChildItem(net);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(tree.GetItemText(first), "Узел 1");  // inserted sorted
  EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(first)), "Узел 2");
  EXPECT_EQ(tree.GetParentItem(first), net);
  EXPECT_EQ(tree.GetItemState(net, TVIS_EXPANDED), (UINT)TVIS_EXPANDED);
  // Closing and opening again asks once more but finds the children there.
  tree.Expand(net, TVE_COLLAPSE);
  tree.Expand(net, TVE_EXPAND);
  EXPECT_EQ(host.fills, 1);
  // An opening the parent refuses.
  host.lockedParam = 2;
  EXPECT_FALSE(tree.Expand(water, TVE_EXPAND));
  EXPECT_EQ(tree.GetItemState(water, TVIS_EXPANDED), 0u);
  // A selection the parent keeps.
  host.keepParam = 1;
  host.selections.clear();
  EXPECT_FALSE(tree.SelectItem(first));
  EXPECT_EQ(tree.GetSelectedItem(), net);
  host.keepParam = -1;
  EXPECT_TRUE(tree.SelectItem(first));
  EXPECT_EQ(host.selections, (std::vector<std::string>{"Узел 1"}));
  // Two root items and the two children filled in under the first.
  EXPECT_EQ(tree.GetCount(), 4u);
  // Takes the whole branch along: the item and its two children go, leaving 1 of 4.
  tree.DeleteItem(net);
  EXPECT_EQ(tree.GetCount(), 1u);
  EXPECT_EQ(tree.GetRootItem(), water);
  // The windows go while host and tree both still exist. At the end of the scope the tree object,
  // declared later, is destructed first, and host.tree would then point to a dead object.
  host.DestroyWindow();
}

}  // namespace

#include <QDateTimeEdit>
#include <QTreeWidget>

namespace {

class CDateHost : public CWnd {
 public:
  // Day of the month from each DTN_DATETIMECHANGE, enough to tell both that a notification came
  // and which date it carried.
  std::vector<int> days;

 protected:
  afx_msg void OnDateChange(NMHDR* pNMHDR, LRESULT*) {
    days.push_back(reinterpret_cast<NMDATETIMECHANGE*>(pNMHDR)->st.wDay);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDateHost, CWnd)
ON_NOTIFY(DTN_DATETIMECHANGE, 90, OnDateChange)
END_MESSAGE_MAP()

TEST(CommonControlsTest, ImagesTipsAndDates) {
  EnsureUiApp();
  CDateHost host;
  ASSERT_TRUE(
      host.CreateEx(0, nullptr, "cc", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
  // An image list shows its pictures in a list control.
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 2, 2));
  // Pixels are 32-bit values with alpha in the top byte, then red, green and blue. The top byte is
  // FF in both, so the pictures are opaque.
  std::vector<DWORD> red(16 * 16, 0xFFFF0000u), blue(16 * 16, 0xFF0000FFu);
  EXPECT_EQ(images.AddPixels(red.data(), 16, 16), 0);
  EXPECT_EQ(images.AddPixels(blue.data(), 16, 16), 1);
  EXPECT_EQ(images.GetImageCount(), 2);
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), &host, 91));
  list.InsertColumn(0, "Объект", LVCFMT_LEFT, 100);
  // Picture 1 is asked for before the list has an image list. The icon check below shows that the
  // index is kept and used once the pictures arrive.
  list.InsertItem(0, "Насос", 1);
  // SetImageList returns the list it replaces, which is null the first time.
  EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
  EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &images);
  auto* view = static_cast<QTreeWidget*>(WidgetOf(list.m_hWnd));
  QImage icon = view->topLevelItem(0)->icon(0).pixmap(16, 16).toImage();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(QColor(icon.pixel(8, 8)), QColor(0, 0, 255));

  // Tool tips: texts on the windows, gone while inactive.
  CButton button;
  ASSERT_TRUE(button.Create("Пуск", WS_CHILD | WS_VISIBLE, CRect(0, 110, 80, 130), &host, 92));
  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&host));
  tips.AddTool(&button, "Начать расчёт");
  auto* bw = static_cast<QWidget*>(WidgetOf(button.m_hWnd));
  EXPECT_EQ(bw->toolTip(), QString::fromUtf8("Начать расчёт"));
  // Deactivating empties the text on the widget, but the tip control keeps its own copy, which
  // GetText still returns after it is active again.
  tips.Activate(FALSE);
  EXPECT_TRUE(bw->toolTip().isEmpty());
  tips.Activate(TRUE);
  CString t;
  tips.GetText(t, &button);
  EXPECT_EQ(t, "Начать расчёт");

  // Dates: set by program quietly, changed by a key with a notification.
  CDateTimeCtrl date;
  ASSERT_TRUE(date.Create(WS_CHILD | WS_VISIBLE | DTS_UPDOWN, CRect(0, 140, 150, 162), &host, 90));
  CTime when(2026, 3, 14, 0, 0, 0);
  EXPECT_TRUE(date.SetTime(&when));
  // Setting the date by program sends no notification, so the one entry expected further down can
  // come only from the key.
  EXPECT_TRUE(host.days.empty());
  CTime back;
  EXPECT_EQ(date.GetTime(back), (DWORD)GDT_VALID);
  EXPECT_EQ(back.GetDay(), 14);
  EXPECT_EQ(back.GetMonth(), 3);
  auto* de = static_cast<QDateTimeEdit*>(WidgetOf(date.m_hWnd));
  // The up key steps the section that is current. Choosing the day makes the result 14 to 15, not
  // a change of month or year.
  de->setCurrentSection(QDateTimeEdit::DaySection);
  date.SetFocus();
  PressKey(date.m_hWnd, VK_UP);
  EXPECT_EQ(host.days, (std::vector<int>{15}));
  // The window text is the date as shown; the range tells which limits were set.
  date.SetFormat("dd.MM.yyyy");
  CString shown;
  date.GetWindowText(shown);
  EXPECT_EQ(shown, "15.03.2026");
  SYSTEMTIME range[2]{};
  EXPECT_EQ(date.GetRange(range), 0u);
  CTime hi(2026, 12, 31, 0, 0, 0);
  // A null pointer leaves that end open, so only the upper limit is set and GetRange reports
  // GDTR_MAX alone.
  date.SetRange(nullptr, &hi);
  EXPECT_EQ(date.GetRange(range), (DWORD)GDTR_MAX);
  EXPECT_EQ(range[1].wYear, 2026);
  EXPECT_EQ(range[1].wMonth, 12);
  EXPECT_EQ(range[0].wYear, 0);
  host.DestroyWindow();
}

}  // namespace

#include <QListWidget>
#include <QPainter>

#include "ui/internal/WndImpl.h"

namespace {

// The test's drawing layer: the device context is the Qt painter itself.
HDC PainterAsDC(QPainter* painter, HDC release) {
  // The handle is just the painter's address, valid as long as the painter is. Nothing was
  // allocated for it, so a call with release set has nothing to free.
  return release ? nullptr : reinterpret_cast<HDC>(painter);
}

class CColourList : public CListBox {
 public:
  // Item indexes for which each callback ran; the test looks for certain entries only, since the
  // number of repaints is not fixed.
  std::vector<UINT> measured, drawn;

 protected:
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
    measured.push_back(mis->itemID);
    // Makes the height depend on the item's data so that rows differ: data 2 gives 20 pixels and
    // data 6 gives 24.
    mis->itemHeight = 18 + (UINT)mis->itemData;
  }
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    drawn.push_back(dis->itemID);
    // Undoes the cast in PainterAsDC. It works only while that function is the installed source of
    // device contexts.
    auto* p = reinterpret_cast<QPainter*>(dis->hDC);
    QColor c = dis->itemData == 2 ? QColor(255, 0, 0) : QColor(0, 128, 0);
    p->fillRect(QRect(dis->rcItem.left, dis->rcItem.top, dis->rcItem.right - dis->rcItem.left,
                      dis->rcItem.bottom - dis->rcItem.top),
                c);
  }
};

TEST(OwnerDrawTest, ListItemsAreMeasuredAndDrawnByTheirOwner) {
  EnsureUiApp();
  // Swaps the source of device contexts for all controls, so the old one is kept and put back at
  // the end for the tests that draw through CDC.
  auto previous = ulm::ui::SetPainterDC(&PainterAsDC);
  CWnd host;
  ASSERT_TRUE(
      host.CreateEx(0, nullptr, "od", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  CColourList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, CRect(0, 0, 150, 150),
                          &host, 95));
  // Without strings the items are their data.
  EXPECT_EQ(list.AddString((LPCTSTR)(intptr_t)2), 0);
  EXPECT_EQ(list.AddString((LPCTSTR)(intptr_t)6), 1);
  EXPECT_EQ(list.GetItemData(1), 6u);
  EXPECT_EQ(list.FindString(-1, (LPCTSTR)(intptr_t)6), 1);
  ULONG_PTR data = 0;
  // For a list without strings GetText copies the item's data value into the buffer, so the buffer
  // must hold a ULONG_PTR, and the size of one is returned.
  EXPECT_EQ(list.GetText(0, reinterpret_cast<char*>(&data)), (int)sizeof(ULONG_PTR));
  EXPECT_EQ(data, 2u);
  ulm::testing::TempFolder folder;
  std::string path = folder.File("owner-draw.png");
  // Taking the picture makes the list paint, and so measure and draw its items; the checks on both
  // vectors have to come after it.
  ASSERT_TRUE(GrabPng(list.m_hWnd, path));
  EXPECT_NE(std::find(list.measured.begin(), list.measured.end(), 1u), list.measured.end());
  EXPECT_NE(std::find(list.drawn.begin(), list.drawn.end(), 0u), list.drawn.end());
  auto* view = static_cast<QListWidget*>(WidgetOf(list.m_hWnd));
  // 18 plus the item's data of 6, as MeasureItem returned it.
  EXPECT_EQ(view->visualItemRect(view->item(1)).height(), 24);
  QImage img(QString::fromStdString(path));
  QRect first = view->visualItemRect(view->item(0));
  // The picture covers the whole control, so a point in the viewport has to be mapped to the
  // control before its pixel is read.
  QPoint inFirst = view->viewport()->mapTo(view, first.center());
  EXPECT_EQ(QColor(img.pixel(inFirst)), QColor(255, 0, 0));
  ulm::ui::SetPainterDC(previous);
  host.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(ControlsTest, UserChoicesInListsAndCombosAreReported) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 200), &host, 62));
  combo.AddString("Вода");
  combo.AddString("Пар");
  combo.SetCurSel(0);
  host.log.clear();
  combo.SetFocus();
  PressKey(combo.m_hWnd, VK_DOWN);  // the user's change
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"62:3", "62:1"}));  // CBN_SETFOCUS, CBN_SELCHANGE
  host.log.clear();
  combo.ShowDropDown(TRUE);
  combo.ShowDropDown(FALSE);
  EXPECT_EQ(host.log, (std::vector<std::string>{"62:7", "62:8"}));  // CBN_DROPDOWN, CBN_CLOSEUP
  // A list never shown does not close up: changes of the items and the selection say nothing.
  host.log.clear();
  combo.ResetContent();
  combo.AddString("Конденсат");
  combo.SetCurSel(0);
  // The list is already closed, so hiding it again must not send a second CBN_CLOSEUP.
  combo.ShowDropDown(FALSE);
  EXPECT_TRUE(host.log.empty());

  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(160, 10, 300, 200), &host, 63));
  list.AddString("Первый");
  list.AddString("Второй");
  host.log.clear();
  auto* view = static_cast<QListWidget*>(WidgetOf(list.m_hWnd));
  QRect second = view->visualItemRect(view->item(1));
  // Qt item views take mouse events on their viewport, and item rectangles are in its coordinates,
  // so the click goes there and not to the view.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
  EXPECT_EQ(list.GetCurSel(), 1);
  // The combo box lost the focus to the list (CBN_KILLFOCUS, LBN_SETFOCUS), then the choice.
  EXPECT_EQ(host.log, (std::vector<std::string>{"62:4", "63:4", "63:1"}));
}

TEST_F(ControlsTest, WaitCursorShowsWhileItLives) {
  EXPECT_FALSE(AfxIsWaitCursorShown());
  {
    CWaitCursor wait;
    EXPECT_TRUE(AfxIsWaitCursorShown());
    { CWaitCursor nested; }
    // The end of the nested object must not take the cursor away while the outer one lives; it
    // goes only with the last of them.
    EXPECT_TRUE(AfxIsWaitCursorShown());
  }
  EXPECT_FALSE(AfxIsWaitCursorShown());
}

}  // namespace

namespace {

class CDragHost : public CWnd {
 public:
  CTreeCtrl* tree = nullptr;
  HTREEITEM dragged = nullptr;
  CPoint at;
  int imageCount = 0;

 protected:
  // Records the dragged item and the point, then runs one full drag of the picture inside the
  // handler: begin, enter, move, leave, end.
  afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT*) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    dragged = nm->itemNew.hItem;
    at = CPoint(nm->ptDrag.x, nm->ptDrag.y);
    // The picture is handed over to the caller, who must delete it. It is deleted after EndDrag,
    // when the drag no longer uses it, and deleting null does nothing.
    CImageList* image = tree->CreateDragImage(dragged);
    imageCount = image ? image->GetImageCount() : 0;
    if (image) {
      image->BeginDrag(0, CPoint(0, 0));
      CImageList::DragEnter(tree, at);
      CImageList::DragMove(CPoint(at.x + 5, at.y + 5));
      CImageList::DragLeave(tree);
      CImageList::EndDrag();
    }
    delete image;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDragHost, CWnd)
ON_NOTIFY(TVN_BEGINDRAG, 81, OnBeginDrag)
END_MESSAGE_MAP()

TEST(TreeCtrlTest, DraggingAnItemTellsTheParentWithItsPicture) {
  EnsureUiApp();
  CDragHost host;
  ASSERT_TRUE(
      host.CreateEx(0, nullptr, "drag", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
  CTreeCtrl tree;
  host.tree = &tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 280, 280), &host, 81));
  tree.InsertItem("Котельная");
  HTREEITEM second = tree.InsertItem("Насосная");
  CRect rc;
  // TRUE asks for the rectangle of the text only, so its centre is a point on the label where a
  // drag can start.
  ASSERT_TRUE(tree.GetItemRect(second, &rc, TRUE));
  auto* view = static_cast<QTreeWidget*>(WidgetOf(tree.m_hWnd));
  QWidget* vp = view->viewport();
  QPoint start = vp->mapFrom(view, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, start);
  // The move event is built by hand: no button changes during it, but the left one is held, which
  // makes it a drag. Thirty pixels are well past Qt's default drag distance of 10.
  QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 0)), vp->mapToGlobal(start + QPoint(30, 0)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 0));
  EXPECT_EQ(host.dragged, second);
  // The pointer moved only sideways, so y must still be that of the item's centre, with two pixels
  // of tolerance.
  EXPECT_NEAR(host.at.y, rc.CenterPoint().y, 2);
  EXPECT_EQ(host.imageCount, 1);
  host.DestroyWindow();
}

}  // namespace

namespace {

class CLabelHost : public CWnd {
 public:
  BOOL accept = TRUE;
  std::vector<std::string> edits;

 protected:
  // Comes when an edit ends, before the new text is kept. The result decides: TRUE keeps it, FALSE
  // leaves the old label. A null text, which means a cancelled edit, is logged as an empty string.
  afx_msg void OnEndEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* di = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    edits.push_back(di->item.pszText ? di->item.pszText : "");
    *pResult = accept;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLabelHost, CWnd)
ON_NOTIFY(LVN_ENDLABELEDIT, 85, OnEndEdit)
END_MESSAGE_MAP()

TEST(ListCtrlTest, LabelEditsAreKeptOnlyWhenTheParentAgrees) {
  EnsureUiApp();
  CLabelHost host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "labels", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                            nullptr));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | 0x0200 /*LVS_EDITLABELS*/,
                          CRect(0, 0, 280, 180), &host, 85));
  list.InsertColumn(0, "Имя", LVCFMT_LEFT, 200);
  list.InsertItem(0, "Узел 1");
  // Does one whole edit as a user would: opens the editor on the first row, replaces its text and
  // presses Return. Opening comes first, as the line editor is looked up among the view's
  // children.
  auto edit = [&](const char* text) {
    list.EditLabel(0);
    auto* view = static_cast<QTreeWidget*>(WidgetOf(list.m_hWnd));
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::fromUtf8(text));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's standard item delegate finishes an edit through queued events, so these have to run
    // before the label is checked or the next edit starts.
    PumpPending();
  };
  edit("Узел 10");
  EXPECT_EQ(list.GetItemText(0, 0), "Узел 10");
  host.accept = FALSE;
  edit("Другое");
  EXPECT_EQ(list.GetItemText(0, 0), "Узел 10");
  // The refused text was also offered to the parent; only its answer differed.
  EXPECT_EQ(host.edits, (std::vector<std::string>{"Узел 10", "Другое"}));
  host.DestroyWindow();
}

}  // namespace

#include "ui/Gdi.h"

namespace {

TEST_F(ControlsTest, FontGivenToAControlIsShown) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 40), &host, 97));
  CFont font;
  // The size is in tenths of a point, so 120 is 12 points, and 12 * 96 / 72 gives the 16 pixels
  // checked below.
  ASSERT_TRUE(font.CreatePointFont(120, "Courier New Cyr"));
  edit.SetFont(&font);
  EXPECT_EQ(edit.GetFont(), &font);
  auto* w = static_cast<QWidget*>(WidgetOf(edit.m_hWnd));
  // The face asked for is replaced by another fixed-width family, and the widget must carry that
  // one.
  EXPECT_EQ(w->font().family(), QString("Liberation Mono"));
  EXPECT_EQ(w->font().pixelSize(), 16);  // 12 points at 96 dots per inch
}

}  // namespace

#include "ui/CDC.h"

namespace {

// Shows the item's data as a colour, blue for 1 and yellow for the rest, drawn through CDC instead
// of a painter as in CColourList.
class CStateList : public CListBox {
 protected:
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = 20; }
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect rc(dis->rcItem);
    dc->FillSolidRect(&rc, dis->itemData == 1 ? RGB(0, 0, 255) : RGB(255, 255, 0));
  }
};

// Fills its whole rectangle with one colour, so any pixel well inside the button tells whether
// DrawItem ran.
class COwnerButton : public CButton {
 protected:
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect rc(dis->rcItem);
    dc->FillSolidRect(&rc, RGB(0, 160, 0));
  }
};

TEST(OwnerDrawTest, ControlsDrawThroughDeviceContexts) {
  EnsureUiApp();
  CWnd host;
  ASSERT_TRUE(
      host.CreateEx(0, nullptr, "od", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  CStateList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, CRect(0, 0, 150, 150), &host, 96));
  list.AddString((LPCTSTR)(intptr_t)1);
  list.AddString((LPCTSTR)(intptr_t)2);
  COwnerButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(160, 10, 260, 40), &host, 98));
  ulm::testing::TempFolder folder;
  std::string listPath = folder.File("od-list.png"), buttonPath = folder.File("od-button.png");
  ASSERT_TRUE(GrabPng(list.m_hWnd, listPath));
  ASSERT_TRUE(GrabPng(button.m_hWnd, buttonPath));
  auto* view = static_cast<QListWidget*>(WidgetOf(list.m_hWnd));
  QImage img(QString::fromStdString(listPath));
  QPoint first = view->viewport()->mapTo(view, view->visualItemRect(view->item(0)).center());
  QPoint second = view->viewport()->mapTo(view, view->visualItemRect(view->item(1)).center());
  EXPECT_EQ(QColor(img.pixel(first)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(img.pixel(second)), QColor(255, 255, 0));
  QImage b(QString::fromStdString(buttonPath));
  // The button is 100 by 30, so this is its centre.
  EXPECT_EQ(QColor(b.pixel(50, 15)), QColor(0, 160, 0));
  host.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(ControlsTest, BitmapsOnButtonsStaticsAndImageLists) {
  // Two 16x16 pictures side by side: red, then blue with a magenta corner to be masked out.
  std::vector<DWORD> bits(32 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      bits[y * 32 + x] = x < 16 ? 0x00FF0000u : (x > 28 && y < 3 ? 0x00FF00FFu : 0x000000FFu);
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateBitmap(32, 16, 1, 32, bits.data()));
  CButton button;
  ASSERT_TRUE(button.Create("Текст", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP, CRect(0, 0, 60, 30),
                            &host, 99));
  button.SetBitmap(bmp);
  auto* b = static_cast<QPushButton*>(WidgetOf(button.m_hWnd));
  EXPECT_FALSE(b->icon().isNull());
  // The icon keeps the bitmap's own size and is not scaled to the 60 by 30 button.
  EXPECT_EQ(b->iconSize(), QSize(32, 16));
  EXPECT_EQ((HBITMAP)button.SendMessage(BM_GETIMAGE, IMAGE_BITMAP), (HBITMAP)bmp);
  CStatic picture;
  ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(0, 40, 40, 60), &host, 100));
  picture.SetBitmap(bmp);
  EXPECT_FALSE(static_cast<QLabel*>(WidgetOf(picture.m_hWnd))->pixmap().isNull());
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
  // The bitmap is cut into pieces of the list's width: 32 / 16 gives two pictures, and Add returns
  // the index of the first. Magenta is the colour that becomes transparent.
  EXPECT_EQ(images.Add(&bmp, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
}

}  // namespace
