// Dialogs from templates: modal and modeless, real clicks and keys, data exchange and its failures.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include "res/Templates.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "ui/ModalWait.h"
#include "ui/ui.h"
#include "ui/internal/WndImpl.h"

using namespace ulm::testing;
using ulm::res::ControlTemplate;
using ulm::res::DialogTemplate;

namespace {

enum { IDC_NAME = 100, IDC_COUNT = 101, IDC_FLAG = 102, IDC_RADIO1 = 103, IDC_RADIO2 = 104, IDC_KIND = 105 };

ControlTemplate Ctl(const char* cls, int id, const char* text, int x, int y, int cx, int cy, DWORD style) {
  ControlTemplate c;
  c.className = cls;
  c.id = id;
  c.text = text;
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  c.style = style | WS_CHILD | WS_VISIBLE;
  return c;
}

// A settings dialog of the kind the system shows: texts, a number, a check box, two radio
// buttons, a drop-down list, OK and Cancel.
DialogTemplate SampleTemplate() {
  DialogTemplate t;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT;
  t.cx = 220;
  t.cy = 130;
  t.caption = "Параметры расчёта";
  t.hasFont = true;
  t.fontSize = 8;
  t.fontFace = "MS Sans Serif";
  t.controls = {
      Ctl("Static", -1, "&Название сети:", 7, 9, 60, 8, SS_LEFT),
      Ctl("Edit", IDC_NAME, "", 70, 7, 140, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
      Ctl("Static", -1, "Число итераций:", 7, 27, 60, 8, SS_LEFT),
      Ctl("Edit", IDC_COUNT, "", 70, 25, 40, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
      Ctl("Button", IDC_FLAG, "Учитывать &потери", 7, 44, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP),
      Ctl("Button", -1, "Режим", 7, 58, 120, 38, BS_GROUPBOX),
      Ctl("Button", IDC_RADIO1, "Летний", 14, 69, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP),
      Ctl("Button", IDC_RADIO2, "Зимний", 14, 81, 60, 10, BS_AUTORADIOBUTTON),
      Ctl("ComboBox", IDC_KIND, "", 135, 44, 75, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP),
      Ctl("Button", IDOK, "ОК", 103, 109, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP),
      Ctl("Button", IDCANCEL, "Отмена", 160, 109, 50, 14, BS_PUSHBUTTON | WS_TABSTOP),
  };
  return t;
}

class CSampleDlg : public CDialog {
 public:
  CString m_name = "Котельная 1";
  int m_count = 50;
  int m_flag = 1;
  int m_mode = 1;
  int m_kind = 2;
  int m_endInInit = 0;
  int m_shown = 0;
  int m_initCount = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_MaxChars(pDX, m_name, 20);
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 1000);
    DDX_Check(pDX, IDC_FLAG, m_flag);
    DDX_Radio(pDX, IDC_RADIO1, m_mode);
    DDX_CBIndex(pDX, IDC_KIND, m_kind);
  }
  BOOL OnInitDialog() override {
    ++m_initCount;
    CComboBox* kind = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
    for (const char* s : {"Вода", "Пар", "Конденсат"}) kind->AddString(s);
    CDialog::OnInitDialog();
    if (m_endInInit) EndDialog(m_endInInit);
    return TRUE;
  }
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus) {
    if (bShow) ++m_shown;
    CDialog::OnShowWindow(bShow, nStatus);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSampleDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureUiApp(); }
  DialogTemplate tmpl = SampleTemplate();
};

// Acts on the dialog once it is up (the test's part runs inside the dialog's modal loop).
void WhenShown(CDialog& dlg, std::function<void()> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, &dlg, act]() {
    if (!dlg.m_hWnd || !dlg.IsWindowVisible()) return;
    timer->stop();
    timer->deleteLater();
    act();
  });
  timer->start(5);
}

TEST_F(DialogTest, ModalEndsWithOkAfterARealClickAndReadsControlsBack) {
  CSampleDlg dlg;
  dlg.InitModalIndirect(&tmpl);
  CString seenName, seenKind;
  WhenShown(dlg, [&] {
    // What DDX put in: the members' values.
    dlg.GetDlgItemText(IDC_NAME, seenName);
    dlg.GetDlgItem(IDC_KIND)->GetWindowText(seenKind);
    HWND name = dlg.GetDlgItem(IDC_NAME)->m_hWnd;
    ::SetFocus(name);
    ::SendMessage(name, EM_SETSEL, 0, -1);
    TypeText(name, "ТЭЦ-2");
    dlg.SetDlgItemText(IDC_COUNT, " 75 ");
    Click(dlg.GetDlgItem(IDC_FLAG)->m_hWnd);
    Click(dlg.GetDlgItem(IDC_RADIO1)->m_hWnd);
    Click(dlg.GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(seenName, "Котельная 1");
  EXPECT_EQ(seenKind, "Конденсат");
  EXPECT_EQ(dlg.m_name, "ТЭЦ-2");
  EXPECT_EQ(dlg.m_count, 75);
  EXPECT_EQ(dlg.m_flag, 0);
  EXPECT_EQ(dlg.m_mode, 0);
  EXPECT_EQ(dlg.m_kind, 2);
  EXPECT_EQ(dlg.m_shown, 1);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DialogTest, TheOwnerIsActiveAgainWhenADialogItOpenedCloses) {
  CSampleDlg outer, inner;
  outer.InitModalIndirect(&tmpl);
  inner.InitModalIndirect(&tmpl, &outer);
  HWND activeAfter = nullptr, outerWindow = nullptr;
  WhenShown(outer, [&] {
    outerWindow = outer.m_hWnd;
    WhenShown(inner, [&] { inner.EndDialog(IDOK); });
    EXPECT_EQ(inner.DoModal(), IDOK);
    PumpPending();
    activeAfter = ::GetActiveWindow();
    outer.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(outer.DoModal(), IDCANCEL);
  EXPECT_NE(outerWindow, nullptr);
  EXPECT_EQ(activeAfter, outerWindow);
}

// An act queued for the next dialog of a class passes over one whose run has been ended while its
// handler goes on working (it is still shown), and runs on the next one.
TEST_F(DialogTest, AQueuedActPassesOverADialogWhoseRunHasEnded) {
  ModalActs acts;
  CSampleDlg first, second;
  first.InitModalIndirect(&tmpl);
  second.InitModalIndirect(&tmpl);
  CWnd* actedOn = nullptr;
  bool shownWhenEnded = false;
  WhenShown(first, [&] {
    first.EndDialog(IDOK);
    shownWhenEnded = first.IsWindowVisible() && ::GetActiveWindow() == first.m_hWnd;
    acts.Then<CSampleDlg>([&](CSampleDlg& d) {
      actedOn = &d;
      d.EndDialog(IDCANCEL);
    });
    PumpUntil([] { return false; }, 300);
  });
  EXPECT_EQ(first.DoModal(), IDOK);
  EXPECT_TRUE(shownWhenEnded);
  EXPECT_EQ(actedOn, nullptr);
  EXPECT_EQ(acts.Pending(), 1u);
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  EXPECT_EQ(actedOn, &second);
}

TEST_F(DialogTest, UnattendedRunCancelsModalDialogsUnseen) {
  ulm::testing::ScopedEnvironment env("ULM_SNAPSHOT", "/nonexistent/shot.png");
  ASSERT_TRUE(ulm::ui::IsUnattendedRun());
  CSampleDlg dlg;
  dlg.InitModalIndirect(&tmpl);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_initCount, 1);
  EXPECT_EQ(dlg.m_shown, 0);
}

TEST_F(DialogTest, AWindowLeftUnansweredPastTheWaitLimitIsNamedAndClosed) {
  struct Limit {
    int old = ulm::ui::ModalWaitLimit();
    Limit() { ulm::ui::SetModalWaitLimit(1); }
    ~Limit() { ulm::ui::SetModalWaitLimit(old); }
  } limit;
  CSampleDlg dlg;
  dlg.InitModalIndirect(&tmpl);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // A question box closed unanswered gives what closing it gives: No, not its default Yes.
  EXPECT_EQ(AfxMessageBox("Удалить узел?", MB_YESNO), IDNO);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(dlg.m_shown, 1);
  EXPECT_NE(err.find("left unanswered for 1 s: closed with Cancel"), std::string::npos) << err;
  EXPECT_NE(err.find("\"Удалить узел?\" left unanswered"), std::string::npos) << err;
}

TEST_F(DialogTest, EndingInOnInitDialogNeverShowsTheWindow) {
  CSampleDlg dlg;
  dlg.m_endInInit = IDABORT;
  dlg.InitModalIndirect(&tmpl);
  EXPECT_EQ(dlg.DoModal(), IDABORT);
  EXPECT_EQ(dlg.m_initCount, 1);
  EXPECT_EQ(dlg.m_shown, 0);
}

TEST_F(DialogTest, EnterAndEscapeUseTheDefaultAndCancelButtons) {
  struct Case {
    int vk;
    int result;
  };
  for (Case c : {Case{VK_RETURN, IDOK}, Case{VK_ESCAPE, IDCANCEL}}) {
    CSampleDlg dlg;
    dlg.InitModalIndirect(&tmpl);
    WhenShown(dlg, [&] { PressKey(dlg.GetDlgItem(IDC_COUNT)->m_hWnd, c.vk); });
    EXPECT_EQ(dlg.DoModal(), c.result) << c.vk;
  }
}

TEST_F(DialogTest, FailedExchangeShowsTheRussianMessageAndKeepsTheDialog) {
  MessageBoxAnswerer answerer;
  CSampleDlg dlg;
  dlg.InitModalIndirect(&tmpl);
  int attempts = 0;
  bool focusBack = false;
  WhenShown(dlg, [&] {
    dlg.SetDlgItemText(IDC_COUNT, "12a");
    Click(dlg.GetDlgItem(IDOK)->m_hWnd);
    ++attempts;
    focusBack = CWnd::GetFocus() == dlg.GetDlgItem(IDC_COUNT);
    dlg.SetDlgItemText(IDC_COUNT, "5000");
    Click(dlg.GetDlgItem(IDOK)->m_hWnd);
    ++attempts;
    dlg.SetDlgItemText(IDC_COUNT, "500");
    Click(dlg.GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(attempts, 2);
  EXPECT_TRUE(focusBack);
  ASSERT_EQ(answerer.Count(), 2u);
  EXPECT_EQ(answerer.Boxes()[0].text, "Введите целое число.");
  EXPECT_EQ(answerer.Boxes()[1].text, "Введите целое число от 1 до 1000.");
  EXPECT_EQ(dlg.m_count, 500);
}

TEST_F(DialogTest, ModelessDialogPumpsOnlyItsOwnMessagesWhileTheCallerLoops) {
  CWnd main;
  ASSERT_TRUE(
      main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CButton other;
  ASSERT_TRUE(other.Create("Другая", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &main, 500));
  int otherClicks = 0;
  // The main window counts its button's clicks through a subclass of its own.
  struct CMain : CWnd {
    int* pCount;
    BOOL OnCommand(WPARAM w, LPARAM l) override {
      if (LOWORD(w) == 500) ++*pCount;
      return CWnd::OnCommand(w, l);
    }
  };
  HWND hMain = main.Detach();
  CMain sub;
  sub.pCount = &otherClicks;
  sub.Attach(hMain);

  struct CLockDlg : CDialog {
    bool gaveUp = false;
    void OnOK() override { gaveUp = true; }  // the window stays
    void OnCancel() override {}
  } lock;
  DialogTemplate t = tmpl;
  ASSERT_TRUE(lock.CreateIndirect(&t, &sub));
  EXPECT_TRUE(lock.IsWindowVisible());
  PostClick(other.m_hWnd);
  PostClick(lock.GetDlgItem(IDOK)->m_hWnd);
  int attempts = 0;
  while (!lock.gaveUp && attempts < 50) {
    ++attempts;  // one more attempt of the locked operation
    MSG msg;
    while (::PeekMessage(&msg, lock.m_hWnd, 0, 0, PM_REMOVE)) {
      if (!::IsDialogMessage(lock.m_hWnd, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
  }
  EXPECT_TRUE(lock.gaveUp);
  EXPECT_EQ(otherClicks, 0);
  lock.DestroyWindow();
  ASSERT_TRUE(PumpUntil([&] { return otherClicks == 1; }));
  sub.DestroyWindow();
}

}  // namespace

namespace {

// A progress window: modeless, centred on its owner, the owner disabled while it shows; its Cancel
// button works while the caller pumps only its messages.
TEST_F(DialogTest, ProgressWindowDisablesItsOwnerAndTakesCancelWhilePumped) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "Карта", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 400,
                             nullptr, nullptr));
  CButton ownerButton;
  ASSERT_TRUE(ownerButton.Create("Кнопка", WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 40), &owner, 700));
  int ownerClicks = 0;
  struct COwnerCount : CWnd {
    int* p;
    BOOL OnCommand(WPARAM w, LPARAM l) override {
      if (LOWORD(w) == 700) ++*p;
      return CWnd::OnCommand(w, l);
    }
  } sub;
  sub.p = &ownerClicks;
  sub.SubclassWindow(owner.Detach());

  struct CProgress : CDialog {
    bool cancelled = false;
    void OnOK() override {}
    void OnCancel() override { cancelled = true; }
  } progress;
  DialogTemplate t = tmpl;
  t.style &= ~WS_VISIBLE;
  ASSERT_TRUE(progress.CreateIndirect(&t, &sub));
  EXPECT_FALSE(progress.IsWindowVisible());
  progress.CenterWindow();
  progress.ShowWindow(SW_SHOW);
  sub.EnableWindow(FALSE);
  EXPECT_FALSE(sub.IsWindowEnabled());
  CRect pr, or_;
  progress.GetWindowRect(&pr);
  sub.GetWindowRect(&or_);
  EXPECT_NEAR(pr.CenterPoint().x, or_.CenterPoint().x, 2);
  EXPECT_NEAR(pr.CenterPoint().y, or_.CenterPoint().y, 2);
  // The disabled owner takes no clicks; its look stays as it was (its controls are not greyed).
  Click(ownerButton.m_hWnd);
  EXPECT_EQ(ownerClicks, 0);
  EXPECT_TRUE(ownerButton.IsWindowEnabled());
  PostClick(progress.GetDlgItem(IDCANCEL)->m_hWnd);
  for (int i = 0; i < 20 && !progress.cancelled; ++i) {
    MSG msg;
    while (::PeekMessage(&msg, progress.m_hWnd, 0, 0, PM_REMOVE))
      if (!::IsDialogMessage(progress.m_hWnd, &msg)) ::DispatchMessage(&msg);
  }
  EXPECT_TRUE(progress.cancelled);
  sub.EnableWindow(TRUE);
  progress.DestroyWindow();
  Click(ownerButton.m_hWnd);
  EXPECT_EQ(ownerClicks, 1);
  sub.DestroyWindow();
}

}  // namespace

namespace {

// A modeless dialog that destroys and deletes itself from its own button's click.
// A dialog without a sizing border keeps its size against the user, not against the program.
TEST_F(DialogTest, TheProgramResizesAFixedSizeDialog) {
  CDialog dlg;
  DialogTemplate t = tmpl;
  ASSERT_TRUE(dlg.CreateIndirect(&t));
  CRect before, after;
  dlg.GetWindowRect(&before);
  dlg.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  dlg.GetWindowRect(&before);
  dlg.SetWindowPos(nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
  dlg.GetWindowRect(&after);
  EXPECT_EQ(after.Height(), before.Height() - 50);
  dlg.MoveWindow(after.left, after.top, 320, 200);
  dlg.GetWindowRect(&after);
  EXPECT_EQ(after.Width(), before.Width() + 20);
  EXPECT_EQ(after.Height(), before.Height());
  dlg.DestroyWindow();
}

// The dialog units of a font are measured once: a dialog created again has the same control
// sizes, and a template of another font size keeps its own units.
TEST_F(DialogTest, DialogUnitsFollowTheTemplatesFontWhenDialogsAreCreatedAgain) {
  auto okRect = [&](int fontSize) {
    CDialog dlg;
    DialogTemplate t = tmpl;
    t.fontSize = fontSize;
    EXPECT_TRUE(dlg.CreateIndirect(&t));
    CRect r;
    if (CWnd* ok = dlg.GetDlgItem(IDOK)) ok->GetWindowRect(&r);
    dlg.DestroyWindow();
    PumpPending();
    return r;
  };
  const CRect small = okRect(8), large = okRect(14);
  EXPECT_GT(large.Width(), small.Width());
  EXPECT_GT(large.Height(), small.Height());
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(okRect(8).Size(), small.Size());
    EXPECT_EQ(okRect(14).Size(), large.Size());
  }
}

// A wait window made and destroyed around each block of work keeps its widgets for the next one
// of its template: the next is a new window all the same (new handles, the template's title,
// texts, places, disabled controls), whatever the program did to the last one's texts
// and places; a window whose looks the program changed otherwise, or with controls that hold
// more than a text, is never kept.
TEST_F(DialogTest, ADialogMadeAgainFromItsTemplateIsANewWindowWhetherItsWidgetsWereKeptOrNot) {
  enum { IDC_TEXT = 200, IDC_SHOWN = 201, IDC_OFF = 202 };
  DialogTemplate wait = tmpl;  // its font, a smaller window of texts only
  wait.style = WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME;
  wait.cx = 200;
  wait.cy = 40;
  wait.caption = "Ожидание";
  wait.controls = {Ctl("Static", IDC_TEXT, "Подождите, идёт пересчёт...", 8, 14, 184, 12, SS_CENTER),
                   Ctl("Static", IDC_SHOWN, "видно", 8, 2, 60, 8, SS_LEFT),
                   Ctl("Static", IDC_OFF, "недоступно", 100, 2, 60, 8, SS_RIGHT | WS_DISABLED)};
  DialogTemplate withEdit = wait;
  withEdit.controls.push_back(Ctl("Edit", IDC_NAME, "", 8, 28, 60, 10, ES_AUTOHSCROLL));
  struct Seen {
    HWND h = nullptr, text = nullptr;
    QPointer<QWidget> widget;  // gone once deleted: a new widget may take its address
    CString title, shown, second, off;
    CRect place, textPlace;
    bool visible = false, offEnabled = true;
    QFont textFont;
  };
  // Makes a dialog of the template, notes what a user and the program see, lets the program change
  // it (change) and destroys it.
  auto make = [&](const DialogTemplate& t, const std::function<void(CDialog&)>& change) {
    Seen s;
    CDialog dlg;
    EXPECT_TRUE(dlg.CreateIndirect(&t));
    dlg.ShowWindow(SW_SHOWNORMAL);
    s.h = dlg.m_hWnd;
    s.text = dlg.GetDlgItem(IDC_TEXT)->m_hWnd;
    s.widget = ulm::ui::Widget(s.h);
    dlg.GetWindowText(s.title);
    dlg.GetDlgItemText(IDC_TEXT, s.shown);
    dlg.GetDlgItemText(IDC_SHOWN, s.second);
    dlg.GetDlgItemText(IDC_OFF, s.off);
    dlg.GetWindowRect(&s.place);
    dlg.GetDlgItem(IDC_TEXT)->GetWindowRect(&s.textPlace);
    s.visible = dlg.GetDlgItem(IDC_SHOWN)->IsWindowVisible();
    s.offEnabled = dlg.GetDlgItem(IDC_OFF)->IsWindowEnabled();
    s.textFont = ulm::ui::Widget(s.text)->font();
    if (change) change(dlg);
    dlg.DestroyWindow();
    EXPECT_FALSE(::IsWindow(s.h));
    EXPECT_FALSE(::IsWindow(s.text));
    PumpPending();
    return s;
  };
  const Seen first = make(wait, [](CDialog& d) {
    d.SetWindowText("Другой заголовок");
    d.SetDlgItemText(IDC_TEXT, "Другой текст");
    d.MoveWindow(5, 5, 400, 90);
    d.GetDlgItem(IDC_TEXT)->MoveWindow(0, 0, 20, 20);
  });
  EXPECT_EQ(first.title, "Ожидание");
  EXPECT_EQ(first.shown, "Подождите, идёт пересчёт...");
  EXPECT_TRUE(first.visible);
  EXPECT_FALSE(first.offEnabled);
  CFont bold;
  bold.CreatePointFont(140, "Arial");
  struct Case {
    const char* name;
    const DialogTemplate* t;
    std::function<void(CDialog&)> change;  // done to this window before it is destroyed
    bool kept;                              // this one got the last one's widgets
  };
  const Case cases[] = {
      {"after its texts, title and places changed", &wait,
       [&](CDialog& d) { d.GetDlgItem(IDC_TEXT)->SetFont(&bold); }, true},
      {"after a text got a font", &wait, [](CDialog& d) { d.GetDlgItem(IDC_SHOWN)->ShowWindow(SW_HIDE); }, false},
      {"after a control was hidden", &wait, [](CDialog& d) { d.GetDlgItem(IDC_OFF)->EnableWindow(TRUE); },
       false},
      {"after a disabled control was enabled", &wait, nullptr, false},
      {"after nothing changed", &wait, nullptr, true},
      {"with an edit control", &withEdit, nullptr, false},
      {"with an edit control again", &withEdit, nullptr, false},
  };
  Seen last = first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen now = make(*c.t, c.change);
    EXPECT_NE(now.h, last.h);
    EXPECT_NE(now.text, last.text);
    EXPECT_EQ(last.widget && now.widget == last.widget, c.kept);
    EXPECT_EQ(now.title, first.title);
    EXPECT_EQ(now.shown, first.shown);
    EXPECT_EQ(now.second, first.second);
    EXPECT_EQ(now.off, first.off);
    EXPECT_EQ(now.place.Size(), first.place.Size());
    EXPECT_EQ(now.textPlace.Size(), first.textPlace.Size());
    EXPECT_EQ(now.textPlace.TopLeft() - now.place.TopLeft(), first.textPlace.TopLeft() - first.place.TopLeft());
    EXPECT_TRUE(now.visible);
    EXPECT_FALSE(now.offEnabled);
    EXPECT_EQ(now.textFont, first.textFont);
    last = now;
  }
}

TEST_F(DialogTest, ModelessDialogDeletesItselfFromItsOwnButton) {
  static bool deleted = false;
  struct CSelfDlg : CDialog {
    ~CSelfDlg() override { deleted = true; }
    void OnOK() override { DestroyWindow(); }
    void PostNcDestroy() override { delete this; }
  };
  DialogTemplate t = tmpl;
  auto* dlg = new CSelfDlg;
  ASSERT_TRUE(dlg->CreateIndirect(&t));
  HWND h = dlg->m_hWnd;
  HWND ok = dlg->GetDlgItem(IDOK)->m_hWnd;
  Click(ok);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_FALSE(::IsWindow(ok));
  PumpPending();  // the widgets go now, after the click that ended them
}

}  // namespace

namespace {

class CIdleDlg : public CDialog {
 public:
  int kicks = 0;

 protected:
  afx_msg LRESULT OnKickIdle(WPARAM, LPARAM count) {
    ++kicks;
    if (kicks == 3) EndDialog(IDOK);
    return count < 1;  // asks for one more round, then waits
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CIdleDlg, CDialog)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

TEST_F(DialogTest, ModalLoopGivesTheDialogIdleTime) {
  CIdleDlg dlg;
  dlg.InitModalIndirect(&tmpl);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.kicks, 3);
}

}  // namespace
