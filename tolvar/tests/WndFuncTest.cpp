// The library's start-up, the help-aware property page and the window helpers, on real windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "res/ExtensionModule.h"
#include "system/Module.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "tolvar/PPHelp.h"
#include "tolvar/Tolvar.h"
#include "tolvar/WndFunc.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

std::vector<std::string> g_opened;
void RecordPage(const CString& page) {
  g_opened.push_back(static_cast<const char*>(page));
}

class Windows : public TempFolderTest {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_NE(AfxLoadLibrary("TolvarTest.rus"), nullptr);
    g_opened.clear();
    previousOpener = SetHelpOpener(&RecordPage);
  }
  void TearDown() override { SetHelpOpener(previousOpener); }
  TOLVAR_HELP_OPENER previousOpener = nullptr;
};

// A help-aware page that counts what reaches it and may end itself at once.
class CScalePage : public CPPHelp {
 public:
  explicit CScalePage(bool bAsPage, int endWith = 0) : CPPHelp(250, bAsPage), m_endWith(endWith) {}
  int cancels = 0;

 protected:
  BOOL OnInitDialog() override {
    BOOL r = CPPHelp::OnInitDialog();
    if (m_endWith) PostMessage(WM_COMMAND, m_endWith);
    return r;
  }
  void OnCancel() override {
    ++cancels;
    CPPHelp::OnCancel();
  }
  int m_endWith;
};

}  // namespace

TEST(LibraryStartup, JoinsTheExtensionListAndLoadsItsLanguageLibrary) {
  EXPECT_TRUE(TolvarLoaded());
  EXPECT_NE(TolvarModule().hModule, nullptr);
  int count = ulm::res::ExtensionLibraryCount();
  EXPECT_TRUE(TolvarLibMain(nullptr, DLL_THREAD_ATTACH));
  EXPECT_FALSE(TolvarLibMain(nullptr, DLL_PROCESS_ATTACH));  // no module to initialise
  EXPECT_TRUE(TolvarLibMain(nullptr, DLL_PROCESS_DETACH));
  EXPECT_LT(ulm::res::ExtensionLibraryCount(), count);
  EXPECT_TRUE(TolvarLibMain(GetModuleHandle("Tolvar"), DLL_PROCESS_ATTACH));
  EXPECT_EQ(ulm::res::ExtensionLibraryCount(), count);
}

TEST_F(Windows, StartupRefusedWithoutTheLanguageLibrary) {
  std::ofstream("mnevo.ini") << "[MarnShort]\nLang=eng\n";
  MessageBoxAnswerer boxes;
  EXPECT_FALSE(TolvarLibMain(GetModuleHandle("Tolvar"), DLL_PROCESS_ATTACH));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Resource dll 'Tolvar.eng' has not been found.");
}

TEST_F(Windows, PageAloneEndsWithOkAndCancel) {
  CScalePage ok(false, IDOK);
  EXPECT_EQ(ok.DoModal(), IDOK);
  CScalePage cancel(false, IDCANCEL);
  EXPECT_EQ(cancel.DoModal(), IDCANCEL);
  EXPECT_EQ(cancel.cancels, 1);
}

TEST_F(Windows, PageInSheetHidesItsButtonsAndIgnoresCancel) {
  CPropertySheet sheet("Настройки");
  CScalePage page(true);
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create());
  ASSERT_TRUE(page.m_hWnd);
  EXPECT_FALSE(page.GetDlgItem(IDOK)->IsWindowVisible());
  EXPECT_FALSE(page.GetDlgItem(IDCANCEL)->IsWindowVisible());
  EXPECT_TRUE(page.GetDlgItem(1005)->IsWindowVisible());
  // The page's Cancel does nothing: the page stays.
  page.SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_EQ(page.cancels, 1);
  EXPECT_TRUE(::IsWindow(page.m_hWnd));
  EXPECT_EQ(page.m_nModalResult, -1);
  // Adjust brings the page back to its first size at its current place.
  CRect first = page.GetInitialRect();
  EXPECT_GT(first.Width(), 0);
  CRect moved;
  page.GetWindowRect(&moved);
  CWnd* parent = page.GetParent();
  CRect r(moved.left + 3, moved.top + 4, moved.left + 53, moved.top + 44);
  parent->ScreenToClient(&r);
  page.MoveWindow(&r);
  page.Adjust();
  CRect now;
  page.GetWindowRect(&now);
  EXPECT_EQ(now.left, moved.left + 3);
  EXPECT_EQ(now.top, moved.top + 4);
  EXPECT_EQ(now.Width(), first.Width());
  EXPECT_EQ(now.Height(), first.Height());
  EXPECT_TRUE(page.IsAdjusted());
  sheet.DestroyWindow();
}

TEST_F(Windows, ContextHelpOpensThePageOfTheControl) {
  CPPHelp::SetHelpFile("first");
  EXPECT_EQ(CPPHelp::SetHelpFile(m_folder.File("help").c_str()), "first");
  EXPECT_EQ(CPPHelp::SetHelpFile(m_folder.File("help").c_str()), m_folder.File("help").c_str());
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
  CScalePage page(false);
  ASSERT_TRUE(page.Create(250, &owner));
  CWnd* edit = page.GetDlgItem(1005);
  ASSERT_NE(edit, nullptr);
  // No page yet: nothing opens and nothing complains.
  MessageBoxAnswerer boxes;
  page.SendMessage(WM_CONTEXTMENU, (WPARAM)edit->m_hWnd, 0);
  EXPECT_TRUE(g_opened.empty());
  // Topic (250 + 32768) * 65536 + 1005.
  const unsigned long topic = (250ul + 32768ul) * 65536ul + 1005ul;
  std::filesystem::create_directory("help");
  std::ofstream("help/" + std::to_string(topic) + ".htm") << "<p>Масштаб карты</p>";
  page.SendMessage(WM_CONTEXTMENU, (WPARAM)edit->m_hWnd, 0);
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_opened[0], m_folder.File("help/" + std::to_string(topic) + ".htm"));
  // The page itself and a static without id have id 0: no help.
  page.SendMessage(WM_CONTEXTMENU, (WPARAM)page.m_hWnd, 0);
  EXPECT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(HelpTopicPage("C:\\Help\\Krenolt.chm", 7), "C:/Help/Krenolt/7.htm");
  // The application's help file: topic control id + 0x10000.
  std::string appHelp = m_folder.File("app.hlp");
  CWinApp* app = AfxGetApp();
  LPCTSTR previousPath = app->m_pszHelpFilePath;
  app->m_pszHelpFilePath = appHelp.c_str();
  std::filesystem::create_directory("app");
  std::ofstream("app/" + std::to_string(1005 + 0x10000) + ".htm") << "<p>Масштаб</p>";
  RunHelpOnControl(edit);
  RunHelpOnControl(&page);
  app->m_pszHelpFilePath = previousPath;
  ASSERT_EQ(g_opened.size(), 2u);
  EXPECT_EQ(g_opened[1], m_folder.File("app/" + std::to_string(1005 + 0x10000) + ".htm"));
  page.DestroyWindow();
}

TEST_F(Windows, WindowNumbersAndTexts) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 100, 25), &owner, 10));
  struct {
    const char* text;
    double value;
  } cases[] = {{"12.5", 12.5}, {"  3,75", 3.0}, {"abc", 0.0}, {"-2e1x", -20.0}, {"", 0.0}};
  for (auto& c : cases) {
    edit.SetWindowText(c.text);
    EXPECT_DOUBLE_EQ(GetWindowNumber(&edit), c.value) << c.text;
    EXPECT_EQ(GetWndText(&edit), c.text);
  }
  EXPECT_EQ(GetWndText(nullptr), "");
}

TEST_F(Windows, ClientSizesAndPictureSizes) {
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "map", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CRect client;
  wnd.GetClientRect(&client);
  const int W = client.Width(), H = client.Height();
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  EXPECT_EQ(GetClientSize(&wnd, false, false), CSize(W, H));
  EXPECT_EQ(GetClientSize(&wnd, true, true), CSize(W - cx, H - cy));
  // A scroll range wider than the client area counts as a shown bar; the bar shows and takes its
  // height from the client area, which the sizes without and with the bar account for.
  wnd.SetScrollRange(SB_HORZ, 0, W * 3);
  wnd.GetClientRect(&client);
  EXPECT_EQ(client.Height(), H - cy);
  EXPECT_EQ(GetClientSize(&wnd, false, false), CSize(W, H));
  EXPECT_EQ(GetClientSize(&wnd, true, false), CSize(W, H - cy));
  wnd.SetScrollRange(SB_HORZ, 0, 0);

  long picW = 0, picH = 0, clientW = 0, clientH = 0;
  // Fit: the client area without bars, at the first attempt.
  EXPECT_TRUE(CalcHW(&wnd, true, 1000, 10, 0, picW, picH, clientW, clientH));
  EXPECT_EQ(picW, W);
  EXPECT_EQ(picH, H);
  EXPECT_EQ(clientW, W);
  // A picture of exactly the client's proportions overflows nowhere without bars, so the search
  // goes on to the end: both bars, the picture covering the whole area.
  EXPECT_TRUE(CalcHW(&wnd, false, W, H, 0, picW, picH, clientW, clientH));
  EXPECT_EQ(picW, W);
  EXPECT_EQ(picH, H);
  EXPECT_EQ(clientW, W - cx);
  EXPECT_EQ(clientH, H - cy);
  // A minimum scale larger than the area needs: both bars.
  EXPECT_TRUE(CalcHW(&wnd, false, W, H, 3, picW, picH, clientW, clientH));
  EXPECT_EQ(picW, 3 * W);
  EXPECT_EQ(picH, 3 * H);
  // An empty picture (a network without extent) needs no bars and gets no size.
  EXPECT_FALSE(CalcHW(&wnd, false, 0, 0, 0, picW, picH, clientW, clientH));
  EXPECT_EQ(picW, 0);
  EXPECT_EQ(picH, 0);
}

TEST_F(Windows, SoftRedrawPaintsOnlyWhatIsInvalid) {
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
  PumpPending();
  int painted = wnd.GetPaintCount();
  SoftRedraw(&wnd);
  EXPECT_EQ(wnd.GetPaintCount(), painted);
  wnd.Invalidate();
  SoftRedraw(&wnd);
  EXPECT_GT(wnd.GetPaintCount(), painted);
}
