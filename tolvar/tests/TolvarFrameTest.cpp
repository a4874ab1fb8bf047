// The frame that loads its resources by number and holds the view of a derived frame.
#include <gtest/gtest.h>

#include <fstream>

#include "system/Module.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "tolvar/TolvarFrame.h"
#include "ui/HtmlView.h"
#include "ui/Menu.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

int g_killed = 0;

class CTextView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

class CProtocolFrame : public CTolvarFrame {
 public:
  explicit CProtocolFrame(int nID) { Init(nID); }
  CView* GetView() override { return m_pView = new CTextView; }
  void KillView() override {
    ++g_killed;
    m_pView = nullptr;
  }
  CView* m_pView = nullptr;
};

class TolvarFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_NE(AfxLoadLibrary("TolvarTest.rus"), nullptr);
    g_killed = 0;
  }
};

}  // namespace

TEST_F(TolvarFrame, LoadsItsResourcesAndHoldsTheDerivedView) {
  auto* frame = new CProtocolFrame(260);
  ASSERT_TRUE(frame->IsCreated());
  ASSERT_TRUE(::IsWindow(frame->m_hWnd));
  EXPECT_EQ(frame->GetTitle(), "Протокол расчёта");
  ASSERT_NE(frame->GetMenu(), nullptr);
  EXPECT_EQ(frame->GetMenu()->GetMenuItemCount(), 1u);
  ASSERT_NE(frame->m_pView, nullptr);
  EXPECT_EQ(frame->GetActiveView(), frame->m_pView);
  EXPECT_EQ(frame->m_pView->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_EQ(frame->m_pView->GetParent(), frame);
  CString name;
  frame->m_pView->GetWindowText(name);
  EXPECT_EQ(name, "AAAA");
  frame->Init(260);  // already made: nothing new
  EXPECT_EQ(g_killed, 0);
  frame->DestroyWindow();  // the frame and its view delete themselves
  EXPECT_EQ(g_killed, 1);
}

TEST_F(TolvarFrame, WithoutResourcesNothingIsMade) {
  auto* plain = new CTolvarFrame();
  EXPECT_FALSE(plain->IsCreated());
  EXPECT_EQ(plain->m_hWnd, nullptr);
  plain->Init(260);  // the base frame has no view; the frame stands all the same
  ASSERT_TRUE(plain->IsCreated());
  EXPECT_EQ(plain->GetActiveView(), nullptr);
  plain->DestroyWindow();
}

namespace {

class CHelpFrame : public CTolvarHtmlFrame {
 public:
  explicit CHelpFrame(int nID) { Init(nID); }
  CView* GetView() override { return m_pHtmlView = new CHtmlView; }
  void KillView() override { m_pHtmlView = nullptr; }
};

class TolvarHtmlFrame : public TolvarFrame {
 protected:
  ulm::testing::TempFolder folder;
};

}  // namespace

TEST_F(TolvarHtmlFrame, ShowsPagesByAddressAndResource) {
  std::ofstream("a.htm") << "<html><body><p>Первая страница</p></body></html>";
  std::ofstream("b.htm") << "<html><body><p>Вторая страница</p></body></html>";
  auto* frame = new CHelpFrame(260);
  ASSERT_TRUE(frame->IsCreated());
  ASSERT_NE(frame->m_pHtmlView, nullptr);
  frame->Navigate(CString("a.htm"));
  EXPECT_EQ(frame->m_strAddress, folder.File("a.htm").c_str());
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_GE(frame->m_pHtmlView->GetPlainText().Find("Первая"), 0);
  // The view went elsewhere; an empty address shows the kept page again.
  frame->m_pHtmlView->Navigate2(folder.File("b.htm").c_str());
  EXPECT_GE(frame->m_pHtmlView->GetPlainText().Find("Вторая"), 0);
  frame->Navigate(CString());
  EXPECT_GE(frame->m_pHtmlView->GetPlainText().Find("Первая"), 0);
  // The frame's own HTML resource, and one that does not exist (the page stays).
  frame->Navigate(-1);
  EXPECT_GE(frame->m_pHtmlView->GetPlainText().Find("Насосная станция"), 0);
  EXPECT_EQ(frame->m_pHtmlView->GetLocationName(), "Справка");
  frame->Navigate(4711);
  EXPECT_GE(frame->m_pHtmlView->GetPlainText().Find("Насосная станция"), 0);
  // Closing hides the frame; it stays for the next page.
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  EXPECT_FALSE(frame->IsWindowVisible());
  frame->DestroyWindow();
}

TEST_F(TolvarHtmlFrame, NothingBeforeTheFrameIsMade) {
  CTolvarHtmlFrame* frame = new CTolvarHtmlFrame();
  frame->Navigate(CString("a.htm"));
  frame->Navigate(-1);
  EXPECT_TRUE(frame->m_strAddress.IsEmpty());
  EXPECT_EQ(frame->m_hWnd, nullptr);
  delete frame;  // never had a window
}
