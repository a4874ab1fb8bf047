// Windows, handles, messages, timers and pumping on real offscreen windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "ui/HitTips.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

#define WM_PRIVATE_A (WM_USER + 0x101)
#define WM_PRIVATE_B (WM_USER + 0x102)

// Records every message it handles, in order.
class CLogWnd : public CWnd {
 public:
  std::vector<std::string> log;
  bool selfDelete = false;
  bool* pDeleted = nullptr;
  ~CLogWnd() override {
    if (pDeleted) *pDeleted = true;
  }

 protected:
  afx_msg LRESULT OnPrivateA(WPARAM w, LPARAM) {
    log.push_back("A" + std::to_string(w));
    return 10 + (LRESULT)w;
  }
  afx_msg LRESULT OnPrivateB(WPARAM w, LPARAM) {
    log.push_back("B" + std::to_string(w));
    // A message sent while a posted one is handled runs at once, inside it.
    if (w == 1) SendMessage(WM_PRIVATE_A, 99);
    return 0;
  }
  afx_msg void OnTimer(UINT_PTR id) {
    log.push_back("T" + std::to_string(id));
    if (id == 7) KillTimer(7);
  }
  afx_msg void OnDestroy() {
    log.push_back("destroy");
    CWnd::OnDestroy();
  }
  afx_msg void OnOk() { log.push_back("cmd"); }
  void PostNcDestroy() override {
    log.push_back("postncdestroy");
    if (selfDelete) delete this;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLogWnd, CWnd)
ON_MESSAGE(WM_PRIVATE_A, OnPrivateA)
ON_MESSAGE(WM_PRIVATE_B, OnPrivateB)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_COMMAND(1234, OnOk)
END_MESSAGE_MAP()

// A class further down the chain inherits the handlers above and overrides one.
class CDerivedWnd : public CLogWnd {
 protected:
  afx_msg LRESULT OnPrivateA2(WPARAM w, LPARAM) {
    log.push_back("derivedA" + std::to_string(w));
    return 1;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWnd, CLogWnd)
ON_MESSAGE(WM_PRIVATE_A, OnPrivateA2)
END_MESSAGE_MAP()

class WndTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureUiApp(); }
};

TEST_F(WndTest, SentMessageRunsAtOncePostedOnesInOrderThroughTheLoop) {
  CLogWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "log", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
  wnd.PostMessage(WM_PRIVATE_B, 1);
  wnd.PostMessage(WM_PRIVATE_A, 2);
  EXPECT_EQ(wnd.SendMessage(WM_PRIVATE_A, 3), 13);
  ASSERT_EQ(wnd.log, (std::vector<std::string>{"A3"}));
  PumpPending();
  EXPECT_EQ(wnd.log, (std::vector<std::string>{"A3", "B1", "A99", "A2"}));
  // Menu commands come as WM_COMMAND with no control and reach ON_COMMAND.
  ::SendMessage(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(1234, 0), 0);
  EXPECT_EQ(wnd.log.back(), "cmd");
}

TEST_F(WndTest, DerivedTableOverridesAndInheritsHandlers) {
  CDerivedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "d", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  EXPECT_EQ(wnd.SendMessage(WM_PRIVATE_A, 5), 1);
  wnd.SendMessage(WM_PRIVATE_B, 6);
  EXPECT_EQ(wnd.log, (std::vector<std::string>{"derivedA5", "B6"}));
}

TEST_F(WndTest, TimerFiresWithItsIdUntilKilled) {
  CLogWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "t", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  EXPECT_EQ(wnd.SetTimer(7, 10), 7u);
  EXPECT_EQ(wnd.SetTimer(8, 10), 8u);
  ASSERT_TRUE(PumpUntil([&] { return std::count(wnd.log.begin(), wnd.log.end(), "T8") >= 3; }));
  EXPECT_EQ(std::count(wnd.log.begin(), wnd.log.end(), "T7"), 1);  // killed in its first handler
  EXPECT_TRUE(wnd.KillTimer(8));
  EXPECT_FALSE(wnd.KillTimer(8));
}

TEST_F(WndTest, HandlesOutliveWindowsAndSelfDeletingObjectsGo) {
  bool deleted = false;
  auto* p = new CLogWnd;
  p->selfDelete = true;
  p->pDeleted = &deleted;
  ASSERT_TRUE(p->CreateEx(0, nullptr, "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  HWND h = p->m_hWnd;
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), p, 77));
  HWND hChild = child.m_hWnd;
  EXPECT_EQ(CWnd::FromHandle(h), p);
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
  EXPECT_EQ(DYNAMIC_DOWNCAST(CDialog, p), nullptr);
  EXPECT_EQ(p->GetDlgItem(77), &child);
  EXPECT_EQ(child.GetParent(), p);
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_FALSE(::PostMessage(reinterpret_cast<HWND>(0x1234), WM_PRIVATE_A, 0, 0));
  ::DestroyWindow(h);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_FALSE(::IsWindow(hChild));
  EXPECT_EQ(child.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandle(h), nullptr);
  EXPECT_EQ(::SendMessage(h, WM_PRIVATE_A, 1, 0), 0);
  // A new window never gets an old handle.
  CWnd again;
  ASSERT_TRUE(again.CreateEx(0, nullptr, "y", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_NE(again.m_hWnd, h);
#ifndef __SANITIZE_ADDRESS__  // the checking build objects to any call on a null object
  CWnd* none = nullptr;
  EXPECT_EQ(none->GetSafeHwnd(), nullptr);
#endif
}

TEST_F(WndTest, PumpingOneWindowLeavesOthersQueued) {
  CLogWnd main, lock;
  ASSERT_TRUE(
      main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  ASSERT_TRUE(lock.CreateEx(0, nullptr, "lock", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 120, 80,
                            main.m_hWnd, nullptr));
  CWnd button;
  ASSERT_TRUE(button.Create("BUTTON", "OK", WS_CHILD | WS_VISIBLE, CRect(10, 10, 80, 40), &lock, IDOK));
  main.PostMessage(WM_PRIVATE_A, 1);
  lock.PostMessage(WM_PRIVATE_A, 2);
  main.SetTimer(3, 5);
  PostClick(main.m_hWnd);
  // The caller's loop: remove and dispatch only the lock window's messages.
  int turns = 0;
  for (; turns < 20; ++turns) {
    MSG msg;
    while (::PeekMessage(&msg, lock.m_hWnd, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  EXPECT_EQ(lock.log, (std::vector<std::string>{"A2"}));
  EXPECT_TRUE(main.log.empty());
  // Back in the ordinary loop, the main window's messages arrive.
  ASSERT_TRUE(PumpUntil([&] { return !main.log.empty() && main.log.size() >= 2; }));
  EXPECT_EQ(main.log.front(), "A1");
  EXPECT_EQ(main.log.at(1), "T3");
  main.KillTimer(3);
}

}  // namespace

namespace {

// A window whose commands update their buttons: a handler's state, a command handler keeps its
// button enabled, a button without either goes grey.
class CCmdWnd : public CWnd {
 public:
  BOOL allowDelete = FALSE;
  int ranged = 0;

 protected:
  afx_msg void OnUpdateDelete(CCmdUI* pCmdUI) {
    pCmdUI->Enable(allowDelete);
    pCmdUI->SetText(allowDelete ? "Удалить" : "Нельзя");
  }
  afx_msg void OnSave() {}
  afx_msg void OnRange(UINT id) { ranged = (int)id; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCmdWnd, CWnd)
ON_UPDATE_COMMAND_UI(301, OnUpdateDelete)
ON_COMMAND(302, OnSave)
ON_COMMAND_RANGE(310, 319, OnRange)
END_MESSAGE_MAP()

TEST_F(WndTest, UpdateHandlersEnableAndRenameControls) {
  CCmdWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "cmd", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  CButton del, save, other;
  ASSERT_TRUE(del.Create("x", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 60, 20), &wnd, 301));
  ASSERT_TRUE(
      save.Create("Сохранить", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 20, 60, 40), &wnd, 302));
  ASSERT_TRUE(other.Create("Прочее", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 40, 60, 60), &wnd, 303));
  wnd.UpdateDialogControls(&wnd, TRUE);
  CString t;
  del.GetWindowText(t);
  EXPECT_FALSE(del.IsWindowEnabled());
  EXPECT_EQ(t, "Нельзя");
  EXPECT_TRUE(save.IsWindowEnabled());
  EXPECT_FALSE(other.IsWindowEnabled());
  wnd.allowDelete = TRUE;
  wnd.UpdateDialogControls(&wnd, TRUE);
  EXPECT_TRUE(del.IsWindowEnabled());
  ::SendMessage(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(315, 0), 0);
  EXPECT_EQ(wnd.ranged, 315);
}

}  // namespace

namespace {

class CKeyWnd : public CWnd {
 public:
  std::vector<std::pair<UINT, UINT>> downs;  // key, flags
  std::vector<UINT> chars;
  bool rightCtrlDown = false, leftCtrlDown = false;

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT, UINT nFlags) {
    downs.push_back({nChar, nFlags});
    if (nChar == VK_CONTROL) {
      rightCtrlDown = GetKeyState(VK_RCONTROL) < 0;
      leftCtrlDown = GetKeyState(VK_LCONTROL) < 0;
    }
  }
  afx_msg void OnChar(UINT nChar, UINT, UINT) { chars.push_back(nChar); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyWnd, CWnd)
ON_WM_KEYDOWN()
ON_WM_CHAR()
END_MESSAGE_MAP()

TEST_F(WndTest, KeysCarryScanCodesAndTellTheTwoCtrlKeysApart) {
  CKeyWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "keys", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
  PressKey(wnd.m_hWnd, VK_CONTROL, false, false, false);
  EXPECT_TRUE(wnd.leftCtrlDown);
  EXPECT_FALSE(wnd.rightCtrlDown);
  PressKey(wnd.m_hWnd, VK_CONTROL, false, false, true);
  EXPECT_TRUE(wnd.rightCtrlDown);
  EXPECT_FALSE(wnd.leftCtrlDown);
  PressKey(wnd.m_hWnd, VK_RETURN);
  PressKey(wnd.m_hWnd, 'A', true);
  ASSERT_EQ(wnd.downs.size(), 4u);
  EXPECT_EQ(wnd.downs[0], (std::pair<UINT, UINT>{VK_CONTROL, 0x1D}));
  EXPECT_EQ(wnd.downs[1], (std::pair<UINT, UINT>{VK_CONTROL, 0x11D}));
  EXPECT_EQ(wnd.downs[2], (std::pair<UINT, UINT>{VK_RETURN, 0x1C}));
  EXPECT_EQ(wnd.downs[3].first, (UINT)'A');
  // Keys that make characters also come as WM_CHAR; the Ctrl keys do not.
  EXPECT_EQ(wnd.chars, (std::vector<UINT>{13, 'A'}));
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);  // released again
}

}  // namespace

namespace {

class CThrowWnd : public CWnd {
 protected:
  afx_msg LRESULT OnFail(WPARAM w, LPARAM) {
    if (w == 1) AfxThrowNotSupportedException();
    AfxThrowUserException();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CThrowWnd, CWnd)
ON_MESSAGE(WM_PRIVATE_A, OnFail)
END_MESSAGE_MAP()

TEST_F(WndTest, ExceptionsLeftByHandlersEndTheMessageNotTheProgram) {
  ulm::testing::MessageBoxAnswerer answerer;
  CThrowWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(wnd.SendMessage(WM_PRIVATE_A, 1), 0);
  EXPECT_EQ(answerer.Count(), 1u);   // reported
  wnd.PostMessage(WM_PRIVATE_A, 2);  // through the loop: silently
  PumpPending();
  EXPECT_EQ(answerer.Count(), 1u);
  EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
}

}  // namespace

namespace {

class CScrollWnd : public CWnd {
 public:
  std::vector<UINT> codes;

 protected:
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    codes.push_back(nSBCode);
    int pos = GetScrollPos(SB_VERT);
    if (nSBCode == SB_LINEDOWN) SetScrollPos(SB_VERT, pos + 1);
    if (nSBCode == SB_PAGEDOWN) SetScrollPos(SB_VERT, pos + 10);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CScrollWnd, CWnd)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

TEST_F(WndTest, OwnScrollBarsTakeRoomAndReportSteps) {
  CScrollWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "view", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 150,
                           nullptr, nullptr));
  CRect rc;
  wnd.GetClientRect(&rc);
  EXPECT_EQ(rc.Width(), 200 - GetSystemMetrics(SM_CXVSCROLL));  // the style's bar, range 0 to 100
  EXPECT_EQ(rc.Height(), 150);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  wnd.SetScrollInfo(SB_VERT, &si);
  // A range no larger than the page hides the bar.
  wnd.SetScrollRange(SB_HORZ, 0, 0);
  wnd.GetClientRect(&rc);
  EXPECT_EQ(rc.Height(), 150);
  EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 90);
  // A real click on the lower arrow: a line step that the window takes.
  auto* w = static_cast<QWidget*>(WidgetOf(wnd.m_hWnd));
  auto* bar = w->findChild<QWidget*>();
  ASSERT_NE(bar, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 4));
  ASSERT_FALSE(wnd.codes.empty());
  EXPECT_EQ(wnd.codes.front(), (UINT)SB_LINEDOWN);
  EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 1);
  wnd.SetScrollPos(SB_VERT, 500);
  EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 90);
}

// Presses on a window's own scroll bar: the window sees each first as a press outside its client
// area, before it is dispatched (where it can be taken, and the bar then does nothing), then in its
// procedure, and the bar takes its step.
class CNcPressWnd : public CScrollWnd {
 public:
  std::vector<std::pair<UINT, WPARAM>> pre, proc;
  CPoint screenPoint;
  bool drop = false;
  BOOL PreTranslateMessage(MSG* m) override {
    if (m->message == WM_NCLBUTTONDOWN || m->message == WM_NCRBUTTONDOWN || m->message == WM_NCMBUTTONDOWN) {
      pre.push_back({m->message, m->wParam});
      screenPoint = CPoint((short)LOWORD(m->lParam), (short)HIWORD(m->lParam));
      return drop;
    }
    return CScrollWnd::PreTranslateMessage(m);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN || message == WM_NCMBUTTONDOWN)
      proc.push_back({message, wParam});
    return CScrollWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(WndTest, PressesOnTheWindowsScrollBarArePressesOutsideItsClientArea) {
  CNcPressWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "view", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 150,
                           nullptr, nullptr));
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  wnd.SetScrollInfo(SB_VERT, &si);
  CRect rc;
  wnd.GetClientRect(&rc);
  // The lower arrow of the bar, right of the client area.
  const CPoint arrow(rc.right + GetSystemMetrics(SM_CXVSCROLL) / 2, rc.bottom - 4);
  ulm::testing::PressAt(wnd.m_hWnd, arrow.x, arrow.y);
  ulm::testing::ReleaseAt(wnd.m_hWnd, arrow.x, arrow.y);
  using Press = std::pair<UINT, WPARAM>;
  ASSERT_EQ(wnd.pre, std::vector<Press>({{WM_NCLBUTTONDOWN, HTVSCROLL}}));
  EXPECT_EQ(wnd.proc, wnd.pre);
  CPoint expected = arrow;
  wnd.ClientToScreen(&expected);
  EXPECT_EQ(wnd.screenPoint, expected);
  ASSERT_EQ(wnd.codes.size(), 1u);
  EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 1);
  // Taken before dispatch: the window's procedure and the bar see nothing.
  wnd.drop = true;
  ulm::testing::PressAt(wnd.m_hWnd, arrow.x, arrow.y);
  ulm::testing::ReleaseAt(wnd.m_hWnd, arrow.x, arrow.y);
  ulm::testing::PressAt(wnd.m_hWnd, arrow.x, arrow.y, MK_RBUTTON);
  ulm::testing::ReleaseAt(wnd.m_hWnd, arrow.x, arrow.y, MK_RBUTTON);
  EXPECT_EQ(wnd.pre, std::vector<Press>({{WM_NCLBUTTONDOWN, HTVSCROLL},
                                         {WM_NCLBUTTONDOWN, HTVSCROLL},
                                         {WM_NCRBUTTONDOWN, HTVSCROLL}}));
  EXPECT_EQ(wnd.proc.size(), 1u);
  EXPECT_EQ(wnd.codes.size(), 1u);
  EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 1);
  // A press in the client area is none of these.
  ulm::testing::ClickAt(wnd.m_hWnd, 10, 10);
  EXPECT_EQ(wnd.pre.size(), 3u);
}

}  // namespace

#include <thread>

namespace {

class CHelpWnd : public CWnd {
 public:
  int helpFor = 0;
  std::vector<std::string> log;

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo) {
    helpFor = pHelpInfo->iCtrlId;
    return TRUE;
  }
  afx_msg LRESULT OnWorker(WPARAM w, LPARAM) {
    log.push_back("sent" + std::to_string(w));
    return (LRESULT)w * 2;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHelpWnd, CWnd)
ON_WM_HELPINFO()
ON_MESSAGE(WM_PRIVATE_B, OnWorker)
END_MESSAGE_MAP()

TEST_F(WndTest, F1AsksTheParentForHelpOnTheControl) {
  CHelpWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "help", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 100, 20), &wnd, 1005));
  PressKey(edit.m_hWnd, VK_F1);
  EXPECT_EQ(wnd.helpFor, 1005);
}

TEST_F(WndTest, MessagesFromAnotherThreadRunOnTheWindowsThread) {
  CHelpWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "thr", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  LRESULT got = 0;
  std::thread worker([&] {
    got = ::SendMessage(wnd.m_hWnd, WM_PRIVATE_B, 21, 0);
    ::PostMessage(wnd.m_hWnd, WM_PRIVATE_B, 5, 0);
  });
  ASSERT_TRUE(PumpUntil([&] { return wnd.log.size() == 2; }));
  worker.join();
  EXPECT_EQ(got, 42);
  EXPECT_EQ(wnd.log, (std::vector<std::string>{"sent21", "sent5"}));
}

}  // namespace

namespace {

class CCursorWnd : public CWnd {
 public:
  BOOL busy = FALSE;
  std::vector<UINT> activations;

 protected:
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (busy) {
      ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
      return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
  }
  afx_msg void OnActivate(UINT nState, CWnd*, BOOL) { activations.push_back(nState); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCursorWnd, CWnd)
ON_WM_SETCURSOR()
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

TEST_F(WndTest, ClassCursorUnlessTheWindowSetsItsOwn) {
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_CROSS));
  CCursorWnd wnd;
  ASSERT_TRUE(
      wnd.CreateEx(0, cls, "map", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  auto* w = static_cast<QWidget*>(WidgetOf(wnd.m_hWnd));
  QTest::mouseMove(w, QPoint(50, 50));
  QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), w->mapToGlobal(QPoint(50, 50)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  EXPECT_EQ(w->cursor().shape(), Qt::CrossCursor);
  wnd.busy = TRUE;
  QApplication::sendEvent(w, &move);
  EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);
  // Activation comes as WM_ACTIVATE.
  CWnd other;
  ASSERT_TRUE(
      other.CreateEx(0, nullptr, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
  wnd.SetActiveWindow();
  PumpPending();
  ASSERT_FALSE(wnd.activations.empty());
  EXPECT_EQ(wnd.activations.back(), (UINT)WA_ACTIVE);
}

}  // namespace
