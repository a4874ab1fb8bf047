// Mouse input inside a tree's rows reaches the tree window's own handlers (clicks, right clicks,
// double clicks, a drag with Ctrl held), the drop target shows, and an edit cancelled with Escape
// is told to the parent.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <vector>

#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

struct MouseMsg {
  UINT msg;
  UINT flags;
  CPoint pt;
};

class CRecordingTree : public CTreeCtrl {
 public:
  std::vector<MouseMsg> msgs;
  bool swallowRight = true;
  HTREEITEM dragged = nullptr;
  bool ctrlAtBegin = false;
  bool capturedAtUp = false;
  std::vector<MouseMsg> Of(UINT msg) const {
    std::vector<MouseMsg> out;
    for (auto& m : msgs)
      if (m.msg == msg) out.push_back(m);
    return out;
  }

 protected:
  afx_msg void OnLButtonDown(UINT f, CPoint p) {
    msgs.push_back({WM_LBUTTONDOWN, f, p});
    CTreeCtrl::OnLButtonDown(f, p);
  }
  afx_msg void OnLButtonUp(UINT f, CPoint p) {
    msgs.push_back({WM_LBUTTONUP, f, p});
    capturedAtUp = GetCapture() == this;
    if (capturedAtUp) ReleaseCapture();
    CTreeCtrl::OnLButtonUp(f, p);
  }
  afx_msg void OnLButtonDblClk(UINT f, CPoint p) {
    msgs.push_back({WM_LBUTTONDBLCLK, f, p});
    CTreeCtrl::OnLButtonDblClk(f, p);
  }
  afx_msg void OnRButtonDown(UINT f, CPoint p) {
    msgs.push_back({WM_RBUTTONDOWN, f, p});
    if (!swallowRight) CTreeCtrl::OnRButtonDown(f, p);
  }
  afx_msg void OnRButtonUp(UINT f, CPoint p) { msgs.push_back({WM_RBUTTONUP, f, p}); }
  afx_msg void OnMouseMove(UINT f, CPoint p) {
    msgs.push_back({WM_MOUSEMOVE, f, p});
    CTreeCtrl::OnMouseMove(f, p);
  }
  afx_msg void OnBeginDrag(NMHDR* nm, LRESULT* pResult) {
    dragged = reinterpret_cast<NMTREEVIEW*>(nm)->itemNew.hItem;
    ctrlAtBegin = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    SetCapture();
    *pResult = 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingTree, CTreeCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
END_MESSAGE_MAP()

class CEditListener : public CWnd {
 public:
  int ends = 0;
  bool nullText = false;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* di = reinterpret_cast<NMTVDISPINFO*>(lParam);
    if (di->hdr.code != TVN_ENDLABELEDIT) return CWnd::OnNotify(wParam, lParam, pResult);
    ++ends;
    nullText = di->item.pszText == nullptr;
    *pResult = 0;
    return TRUE;
  }
};

class TreeMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                              nullptr));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 280, 260),
                            &host, 10));
    for (const char* s : {"Тепловая сеть", "Водопровод", "Канализация"}) rows.push_back(tree.InsertItem(s));
    tree.InsertItem("Участок 1", rows[0]);
    PumpPending();
  }
  void TearDown() override { host.DestroyWindow(); }
  CPoint Centre(HTREEITEM h) {
    CRect rc;
    EXPECT_TRUE(tree.GetItemRect(h, &rc, TRUE));
    return CPoint(rc.left + 40, (rc.top + rc.bottom) / 2);
  }
  CEditListener host;
  CRecordingTree tree;
  std::vector<HTREEITEM> rows;
};

TEST_F(TreeMouseTest, ClicksInsideRowsReachTheTreesHandlersInItsCoordinates) {
  CPoint b = Centre(rows[1]);
  ClickAt(tree.m_hWnd, b.x, b.y);
  auto downs = tree.Of(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].pt, b);
  EXPECT_TRUE(downs[0].flags & MK_LBUTTON);
  EXPECT_EQ(tree.HitTest(downs[0].pt), rows[1]);
  EXPECT_EQ(tree.Of(WM_LBUTTONUP).size(), 1u);
  EXPECT_EQ(tree.GetSelectedItem(), rows[1]);  // the default handling selected the row

  // A right click whose press the handler keeps selects nothing; both halves arrive.
  CPoint c = Centre(rows[2]);
  RightClickAt(tree.m_hWnd, c.x, c.y);
  ASSERT_EQ(tree.Of(WM_RBUTTONDOWN).size(), 1u);
  ASSERT_EQ(tree.Of(WM_RBUTTONUP).size(), 1u);
  EXPECT_EQ(tree.Of(WM_RBUTTONUP)[0].pt, c);
  EXPECT_EQ(tree.GetSelectedItem(), rows[1]);
  // Passed on, the press selects as the left button does.
  tree.swallowRight = false;
  RightClickAt(tree.m_hWnd, c.x, c.y);
  EXPECT_EQ(tree.GetSelectedItem(), rows[2]);

  // A double click arrives as such, and by default opens the row with children.
  CPoint a = Centre(rows[0]);
  EXPECT_FALSE(tree.GetItemState(rows[0], TVIS_EXPANDED));
  DoubleClickAt(tree.m_hWnd, a.x, a.y);
  ASSERT_EQ(tree.Of(WM_LBUTTONDBLCLK).size(), 1u);
  EXPECT_EQ(tree.Of(WM_LBUTTONDBLCLK)[0].pt, a);
  EXPECT_TRUE(tree.GetItemState(rows[0], TVIS_EXPANDED));
}

TEST_F(TreeMouseTest, ACtrlDragBeginsOnItsRowAndMovesWithCtrlWithoutSelecting) {
  tree.SelectItem(rows[1]);
  CPoint from = Centre(rows[1]), to = Centre(rows[2]);
  to.y += 1;
  tree.msgs.clear();
  DragWithMouse(tree.m_hWnd, from.x, from.y, to.x, to.y + 40, true);
  EXPECT_EQ(tree.dragged, rows[1]);
  EXPECT_TRUE(tree.ctrlAtBegin);
  auto moves = tree.Of(WM_MOUSEMOVE);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().flags & (MK_LBUTTON | MK_CONTROL), (UINT)(MK_LBUTTON | MK_CONTROL));
  EXPECT_EQ(moves.back().pt, CPoint(to.x, to.y + 40));
  auto ups = tree.Of(WM_LBUTTONUP);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_TRUE(tree.capturedAtUp);
  EXPECT_EQ(ups[0].pt, CPoint(to.x, to.y + 40));
  // Moving with the button held selected nothing on the way.
  EXPECT_EQ(tree.GetSelectedItem(), rows[1]);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);  // Ctrl went up again

  // Without Ctrl the drag says so.
  DragWithMouse(tree.m_hWnd, from.x, from.y, to.x, to.y, false);
  EXPECT_FALSE(tree.ctrlAtBegin);
}

TEST_F(TreeMouseTest, DropTargetShowsAndACancelledEditIsToldWithoutText) {
  ASSERT_TRUE(tree.SelectDropTarget(rows[2]));
  EXPECT_EQ(tree.GetDropHilightItem(), rows[2]);
  EXPECT_TRUE(tree.GetItemState(rows[2], TVIS_DROPHILITED));
  auto* q = static_cast<QTreeWidget*>(WidgetOf(tree.m_hWnd));
  EXPECT_EQ(q->topLevelItem(2)->background(0).color(), q->palette().color(QPalette::Highlight));
  ASSERT_TRUE(tree.SelectDropTarget(nullptr));
  EXPECT_EQ(q->topLevelItem(2)->background(0).style(), Qt::NoBrush);

  tree.EditLabel(rows[1]);
  PumpPending();
  auto* editor = q->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Escape);
  PumpPending();
  EXPECT_EQ(host.ends, 1);
  EXPECT_TRUE(host.nullText);
  EXPECT_EQ(tree.GetItemText(rows[1]), "Водопровод");
  // Enter gives the text; the label goes back because the parent's answer was 0.
  tree.EditLabel(rows[1]);
  PumpPending();
  editor = nullptr;
  for (QLineEdit* e : q->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  ASSERT_NE(editor, nullptr);
  editor->setText("Вода");
  QTest::keyClick(editor, Qt::Key_Return);
  PumpPending();
  EXPECT_EQ(host.ends, 2);
  EXPECT_FALSE(host.nullText);
  EXPECT_EQ(tree.GetItemText(rows[1]), "Водопровод");
}

}  // namespace
