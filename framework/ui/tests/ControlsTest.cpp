// Controls with their messages and notifications, driven by real keys and clicks.
#include <gtest/gtest.h>

#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// An integer field that undoes a change after the fact: EN_UPDATE decides, EN_CHANGE carries the
// decision out (the last valid text comes back), as the system's numeric fields work.
class CIntField : public CEdit {
 public:
  int m_nMaxLen = 5;
  int m_bCheck = 1;
  int m_nState = 1;
  CString m_strLast;
  int m_nCaret = 0;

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
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == '*') {
      GetParent()->SendMessage(WM_COPYDATA, 0, 0);
      return;
    }
    if (nChar != 8 && (nChar < '0' || nChar > '9')) return;
    CEdit::OnChar(nChar, nRepCnt, nFlags);
  }
  afx_msg void OnUpdate() {
    if (!m_bCheck) return;
    CString t;
    GetWindowText(t);
    if (t.IsEmpty()) return;
    int s, e;
    GetSel(s, e);
    m_nCaret = s;
    if (s == 0) return;
    if (s > m_nMaxLen) {
      m_nState = 0;
    } else if (t.GetLength() > m_nMaxLen) {
      if (s < t.GetLength()) {
        t.Delete(s, 1);
        m_nState = 1;
        m_bCheck = 0;
        SetWindowText(t);
      }
      m_nState = 0;
    } else {
      m_nState = 1;
    }
  }
  afx_msg void OnChange() {
    if (m_nState == 0) {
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
  std::vector<std::string> log;
  int copyData = 0;
  int fieldChanges = 0;
  BOOL refuseSpin = FALSE;
  int sortColumn = -1;
  std::vector<int> spinPositions;

 protected:
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    log.push_back(std::to_string(LOWORD(w)) + ":" + std::to_string(HIWORD(w)));
    return CWnd::OnCommand(w, l);
  }
  afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT*) {
    ++copyData;
    return TRUE;
  }
  afx_msg void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* p = reinterpret_cast<NMUPDOWN*>(pNMHDR);
    // Refuses to go below zero or any step while told to.
    *pResult = (refuseSpin || p->iPos + p->iDelta < 0) ? 1 : 0;
  }
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    if (nSBCode == SB_THUMBPOSITION) spinPositions.push_back((int)(short)nPos);
  }
  afx_msg void OnFieldChange() { ++fieldChanges; }
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT*) { sortColumn = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem; }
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
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override { host.DestroyWindow(); }
  CHost host;
};

TEST_F(ControlsTest, EditRefusesAKeystrokeThroughEnUpdate) {
  CIntField edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 120, 32), &host, 20));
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
  edit.LimitText(4);
  edit.SetFocus();
  TypeText(edit.m_hWnd, "абвгд");
  CString t;
  edit.GetWindowText(t);
  EXPECT_EQ(t, "абвг");  // the limit counts characters
  EXPECT_EQ(t.GetLength(), 4);
  EXPECT_EQ(edit.GetWindowTextLength(), (int)strlen("абвг"));
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "21:1024"), host.log.end());
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "21:768"), host.log.end());
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "21:256"), host.log.end());  // EN_SETFOCUS
  // Setting the same text again still reports a change, as the system's fields rely on.
  host.log.clear();
  edit.SetWindowText("абвг");
  EXPECT_EQ(host.log, (std::vector<std::string>{"21:1024", "21:768"}));
}

int CALLBACK_ByColumn(LPARAM a, LPARAM b, LPARAM column);

struct Row {
  const char* name;
  int diameter;
};
const Row kRows[] = {{"Ветка Б", 150}, {"Ветка А", 300}, {"Ветка В", 50}};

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
    int at = list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, kRows[i].name, 0, 0, 0, i);
    CString d;
    d.Format("%d", kRows[i].diameter);
    list.SetItemText(at, 1, d);
  }
  ASSERT_EQ(list.GetItemCount(), 3);
  list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // A real click on the second column's header tells the parent which column to sort by.
  ClickHeaderSection(list.m_hWnd, 1);
  ASSERT_EQ(host.sortColumn, 1);
  list.SortItems(CALLBACK_ByColumn, (DWORD_PTR)host.sortColumn);
  EXPECT_EQ(list.GetItemText(0, 0), "Ветка В");
  EXPECT_EQ(list.GetItemText(1, 1), "150");
  EXPECT_EQ(list.GetItemText(2, 0), "Ветка А");
  EXPECT_EQ(list.GetItemData(0), 2u);
  // The selection went with its item.
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  list.SortItems(CALLBACK_ByColumn, 0);
  EXPECT_EQ(list.GetItemText(0, 0), "Ветка А");
  LVFINDINFO fi{LVFI_PARAM, nullptr, 2};
  EXPECT_EQ(list.FindItem(&fi), 2);
}

TEST_F(ControlsTest, SpinStepCanBeRefusedByItsParent) {
  CEdit buddy;
  ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 80, 32), &host, 31));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | 0x0002 /*UDS_SETBUDDYINT*/ | 0x0004 /*UDS_ALIGNRIGHT*/,
                          CRect(0, 0, 16, 22), &host, 30));
  spin.SetBuddy(&buddy);
  spin.SetRange(-10, 10);
  spin.SetPos(1);
  CString t;
  buddy.GetWindowText(t);
  EXPECT_EQ(t, "1");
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
  EXPECT_EQ(host.spinPositions, (std::vector<int>{0, 1}));
  buddy.GetWindowText(t);
  EXPECT_EQ(t, "1");
  // The position is read back from the buddy's text; a text that is no number is an error.
  buddy.SetWindowText("7");
  EXPECT_EQ(LOWORD(spin.GetPos()), 7);
  buddy.SetWindowText("abc");
  EXPECT_EQ(HIWORD(spin.GetPos()), 1);
}

TEST_F(ControlsTest, ButtonsComboAndListBehaveAsTheirStylesSay) {
  CButton check, radio1, radio2, push;
  ASSERT_TRUE(check.Create("Флаг", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, CRect(10, 10, 100, 30), &host, 50));
  ASSERT_TRUE(radio1.Create("А", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, CRect(10, 40, 100, 60), &host, 51));
  ASSERT_TRUE(radio2.Create("Б", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 60, 100, 80), &host, 52));
  ASSERT_TRUE(push.Create("Кнопка", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_GROUP, CRect(10, 90, 100, 115), &host, 53));
  for (int expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
    Click(check.m_hWnd);
    EXPECT_EQ(check.GetCheck(), expected);
  }
  Click(radio1.m_hWnd);
  Click(radio2.m_hWnd);
  EXPECT_EQ(radio1.GetCheck(), 0);
  EXPECT_EQ(radio2.GetCheck(), 1);
  EXPECT_EQ(host.GetCheckedRadioButton(51, 52), 52);
  host.log.clear();
  Click(push.m_hWnd);
  EXPECT_EQ(host.log, (std::vector<std::string>{"53:0"}));

  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(120, 10, 250, 200), &host, 60));
  combo.AddString("Пар");
  combo.AddString("Вода");
  combo.SetItemData(combo.AddString("Конденсат"), 77);
  EXPECT_EQ(combo.GetCount(), 3);
  CString s;
  combo.GetLBText(0, s);
  EXPECT_EQ(s, "Вода");
  EXPECT_EQ(combo.FindStringExact(-1, "пар"), 2);
  host.log.clear();
  combo.SetCurSel(1);  // a program's change is not the user's: no CBN_SELCHANGE
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(combo.GetItemData(1), 77u);
  combo.GetWindowText(s);
  EXPECT_EQ(s, "Конденсат");
  EXPECT_EQ(combo.SetCurSel(5), CB_ERR);
  EXPECT_EQ(combo.GetCurSel(), -1);

  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_NOTIFY, CRect(120, 40, 250, 200), &host, 61));
  for (const char* item : {"1", "2", "3", "4"}) list.AddString(item);
  list.SelItemRange(TRUE, 1, 2);
  int sel[4];
  ASSERT_EQ(list.GetSelItems(4, sel), 2);
  EXPECT_EQ(sel[0], 1);
  EXPECT_EQ(sel[1], 2);
  EXPECT_EQ(list.SetCurSel(0), LB_ERR);  // not for lists with several selections
}

TEST_F(ControlsTest, ProgressStepsAndWrapsPastItsEnd) {
  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 30), &host, 70));
  bar.SetRange32(0, 10);
  bar.SetStep(4);
  EXPECT_EQ(bar.StepIt(), 0);
  EXPECT_EQ(bar.StepIt(), 4);
  EXPECT_EQ(bar.StepIt(), 8);
  EXPECT_EQ(bar.GetPos(), 2);
  EXPECT_EQ(bar.SetPos(50), 2);
  EXPECT_EQ(bar.GetPos(), 10);
}

}  // namespace
