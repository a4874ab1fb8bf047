// The wait, progress and information windows offscreen: percentages, Cancel, the owner disabled
// exactly while a progress window exists, the information window's labels and buttons.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "oradsy/Oradsy.h"
#include "oradsy/ServiceResource.h"
#include "oradsy/Services.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

namespace {

class ServiceWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ulm::testing::EnsureUiApp();
    ASSERT_TRUE(OradsyLoaded());
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Карта", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                               nullptr));
  }
  void TearDown() override {
    if (owner.m_hWnd) owner.DestroyWindow();
  }
  static CString Text(CWnd& w, int id) {
    CString t;
    w.GetDlgItemText(id, t);
    return t;
  }
  CWnd owner;
};

}  // namespace

TEST_F(ServiceWindows, ProgressShowsPercentagesThatWrapPastTheUpperBound) {
  CDialProgress progress;
  ASSERT_TRUE(progress.CreateProgress(&owner));
  CString caption;
  progress.GetWindowText(caption);
  EXPECT_EQ(caption, "Выполнение");  // string 4177 without a caption of the caller's
  progress.SetStatusText("Участки");
  EXPECT_EQ(Text(progress, IDC_OR_PROGRESS_STATUS), "Участки");
  progress.SetRange(0, 200);
  EXPECT_EQ(progress.SetPos(50), 0);
  EXPECT_EQ(Text(progress, IDC_OR_PROGRESS_PERCENT), "25%");
  EXPECT_EQ(progress.OffsetPos(150), 50);
  EXPECT_EQ(Text(progress, IDC_OR_PROGRESS_PERCENT), "100%");
  progress.SetRange(0, 100);
  progress.SetPos(100);
  EXPECT_EQ(Text(progress, IDC_OR_PROGRESS_PERCENT), "100%");
  progress.StepIt();  // step 10 past the bound: 110 shows 10%
  EXPECT_EQ(Text(progress, IDC_OR_PROGRESS_PERCENT), "10%");
  // Equal bounds leave the text.
  progress.SetRange(7, 7);
  progress.SetPos(7);
  EXPECT_EQ(Text(progress, IDC_OR_PROGRESS_PERCENT), "10%");
  progress.DestroyWindow();
}

TEST_F(ServiceWindows, CancelIsOneRequestAndKeepsTheWindow) {
  CDialProgress progress(IDS_OR_SITE_RES);
  ASSERT_TRUE(progress.CreateProgress(nullptr));
  CString caption;
  progress.GetWindowText(caption);
  EXPECT_EQ(caption, "Пересчёт сопротивлений участков");
  EXPECT_FALSE(progress.CheckCancel());
  ulm::testing::PostClick(progress.GetDlgItem(IDCANCEL)->m_hWnd);
  ulm::testing::PostClick(progress.GetDlgItem(IDCANCEL)->m_hWnd);
  EXPECT_TRUE(progress.CheckCancel());
  EXPECT_FALSE(progress.CheckCancel());
  EXPECT_TRUE(::IsWindow(progress.m_hWnd));
  // Enter does nothing either.
  ulm::testing::PressKey(progress.m_hWnd, VK_RETURN);
  EXPECT_FALSE(progress.CheckCancel());
  EXPECT_TRUE(::IsWindow(progress.m_hWnd));
}

TEST_F(ServiceWindows, TheOwnerIsDisabledWhileTheProgressWindowLivesUnlessItWasAlready) {
  {
    CDialProgress progress;
    ASSERT_TRUE(progress.CreateProgress(&owner));
    EXPECT_FALSE(owner.IsWindowEnabled());
    progress.DestroyWindow();
    EXPECT_TRUE(owner.IsWindowEnabled());
  }
  {
    CDialProgress progress;
    ASSERT_TRUE(progress.CreateProgress(&owner));
    EXPECT_FALSE(owner.IsWindowEnabled());
  }  // the destructor enables it again
  EXPECT_TRUE(owner.IsWindowEnabled());
  owner.EnableWindow(FALSE);
  {
    CDialProgress progress;
    ASSERT_TRUE(progress.CreateProgress(&owner));
    progress.DestroyWindow();
  }
  EXPECT_FALSE(owner.IsWindowEnabled());
}

TEST_F(ServiceWindows, TheWaitWindowIsOnTheScreenWithItsCaptionWhenCreatedAndDisablesNothing) {
  // A second window after the first, as around the next block of hooks: it is made from the first
  // one's kept widgets, and on the screen with its own caption all the same.
  for (const char* title : {"Пересчёт нагрузок потребителей", "Гидравлика участка"}) {
    SCOPED_TRACE(title);
    CDialWait wait;
    ASSERT_TRUE(wait.CreateWait(title));
    CString caption;
    wait.GetWindowText(caption);
    EXPECT_EQ(caption, title);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_TRUE(::IsWindow(wait.GetDlgItem(IDC_OR_WAIT_TEXT)->m_hWnd));
    CString text;
    wait.GetDlgItemText(IDC_OR_WAIT_TEXT, text);
    EXPECT_EQ(text, "Подождите, идёт пересчёт...");
    // The work that follows turns no message loop: the window is already exposed, so drawn, with
    // the caption given (before, the window system had not even exposed it when the work began).
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == QString::fromUtf8(title)) shown = w;
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->windowHandle(), nullptr);
    EXPECT_TRUE(shown->windowHandle()->isExposed());
    wait.DestroyWindow();
    EXPECT_FALSE(shown->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(ServiceWindows, TheInformationWindowShowsFourValuesAndAnswersOkOrCancel) {
  struct Case {
    BYTE kind;
    UINT button;
    INT_PTR result;
  };
  for (const Case c : {Case{1, IDC_OR_INFO_OK, 1}, Case{5, IDCANCEL, 2}, Case{3, IDC_OR_INFO_OK, 1}}) {
    CDialInfo info(&owner);
    info.m_nKind = c.kind;
    info.m_asVal[0] = "1.000000";
    info.m_asVal[1] = "2.000000";
    info.m_asVal[2] = c.kind == 5 ? "" : "3.000000";
    info.m_asVal[3] = c.kind == 1 ? "4.000000" : "";
    CString seen[4], label1, label2, label3, label4;
    ulm::testing::ModalActs acts;
    acts.Then<CDialInfo>([&](CDialInfo& d) {
      for (int i = 0; i < 4; ++i) d.GetDlgItemText(IDC_OR_INFO_VAL1 + i, seen[i]);
      d.GetDlgItemText(IDC_OR_INFO_LABEL1, label1);
      d.GetDlgItemText(IDC_OR_INFO_LABEL2, label2);
      d.GetDlgItemText(IDC_OR_INFO_LABEL3, label3);
      d.GetDlgItemText(IDC_OR_INFO_LABEL4, label4);
      ulm::testing::PressKey(d.m_hWnd, VK_RETURN);  // Enter does nothing
      ulm::testing::PostClick(d.GetDlgItem(c.button)->m_hWnd);
    });
    EXPECT_EQ(info.DoModal(), c.result) << int(c.kind);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i], info.m_asVal[i]) << int(c.kind) << " " << i;
    if (c.kind == 1) EXPECT_EQ(label1, "Отопление:");
    if (c.kind == 3) EXPECT_EQ(label1, "");  // the fourth value, empty for kind 3
    if (c.kind == 5) {
      EXPECT_EQ(label3, "Активная мощность:");
      EXPECT_EQ(label2, "Реактивная мощность:");
      EXPECT_EQ(label4, "");
    } else {
      EXPECT_EQ(label4, "Всего:");
    }
  }
}

// The consumer value window: lines 0 to 4 shown (empty ones empty), lines 5 to 9 never; its
// button ends it with IDOK, Escape with IDCANCEL.
TEST_F(ServiceWindows, TheConsumerValueWindowShowsFiveLinesAndCloses) {
  for (const UINT button : {UINT(IDC_OR_STATEPROT_CLOSE), UINT(IDCANCEL)}) {
    CDialStateProt dial;
    CString value;
    for (int i = 0; i < 10; ++i) {
      if (i == 3) continue;  // a value the caller did not give
      value.Format("%10.4f", 1.5 * i);
      dial.m_sLine[i] = value;
    }
    std::vector<CString> shown;
    ulm::testing::ModalActs acts;
    acts.Then<CDialStateProt>([&](CDialStateProt& d) {
      for (int id : {IDC_OR_STATEPROT_LINE0, 4083, 4084, 4085, 4086}) {
        CString t;
        d.GetDlgItemText(id, t);
        shown.push_back(t);
      }
      if (button == IDCANCEL)
        ulm::testing::PressKey(d.m_hWnd, VK_ESCAPE);
      else
        ulm::testing::PostClick(d.GetDlgItem(button)->m_hWnd);
    });
    EXPECT_EQ(dial.DoModal(), button == IDCANCEL ? IDCANCEL : IDOK);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], "    0.0000");
    EXPECT_EQ(shown[1], "    1.5000");
    EXPECT_EQ(shown[3], "");
    EXPECT_EQ(shown[4], "    6.0000");
    for (const CString& t : shown) EXPECT_NE(t, dial.m_sLine[5]);
  }
}
