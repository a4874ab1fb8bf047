// The HTML viewer windows in a host's MDI frame: a page shown again by its title, the text sizes
// and their marks, the tool bars, printing to PDF with the header on every page and the forced
// breaks, the page deleted with its window; and the output settings dialog driven by real clicks.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "ActiveWindow.h"
#include "DocRecords.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiColourAnswer.h"
#include "testing/UiFileAnswer.h"
#include "testing/UiTestApp.h"
#include "ui/CWinApp.h"
#include "ui/Menu.h"
#include "ui/PrintDialog.h"
#include "ylmask/HtmlViewer.h"
#include "ylmask/Resource.h"
#include "ylmask/Ylmask.h"

using namespace ulm::testing;
using namespace ylmtest;

namespace {

// Records what an update handler set.
class RadioState : public CCmdUI {
 public:
  int radio = -1;
  void SetRadio(BOOL bOn) override { radio = bOn ? 1 : 0; }
  void Enable(BOOL) override {}
};

class ViewerTest : public TempFolderTest {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_TRUE(YlmaskLoaded());
    frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Ulmavet", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    AfxGetApp()->m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    WriteTextFile("mnevo.ini", "[GLOBAL]\nSHOWHTML=1\n");
  }
  void TearDown() override {
    AfxGetDocManager()->CloseAllDocuments(TRUE);
    AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    auto& v = AfxGetDocManager()->m_templateList;
    v.erase(std::remove(v.begin(), v.end(), HtmlDocTemplate()), v.end());
  }
  std::vector<CHTMLDoc*> Docs() {
    std::vector<CHTMLDoc*> out;
    if (!HtmlDocTemplate()) return out;
    POSITION pos = HtmlDocTemplate()->GetFirstDocPosition();
    while (pos) out.push_back(static_cast<CHTMLDoc*>(HtmlDocTemplate()->GetNextDoc(pos)));
    return out;
  }
  static CHTMLView* ViewOf(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return static_cast<CHTMLView*>(doc->GetNextView(pos));
  }
  CMDIFrameWnd* frame = nullptr;
};

}  // namespace

TEST_F(ViewerTest, TheSameTitleReloadsItsWindowAndAnotherTitleOpensOne) {
  WriteTextFile("page.htm", "<html><body><p>Первая</p></body></html>");
  ViewDocHtml("Узлы", "page.htm");
  ASSERT_EQ(Docs().size(), 1u);
  CHTMLView* view = ViewOf(Docs()[0]);
  EXPECT_EQ(view->m_fontState, 3);
  EXPECT_EQ(view->m_url, CString(m_folder.Path().c_str()) + "\\page.htm");
  EXPECT_GE(view->GetPlainText().Find("Первая"), 0);
  auto* child = frame->MDIGetActive();
  ASSERT_NE(child, nullptr);
  CString title;
  child->GetWindowText(title);
  EXPECT_GE(title.Find("Узлы"), 0);
  // The same title again: the open window reads its page again and comes to the front.
  WriteTextFile("page.htm", "<html><body><p>Вторая</p></body></html>");
  WriteTextFile("other.htm", "<html><body><p>Другая</p></body></html>");
  ViewDocHtml("Ветви", "other.htm");
  ASSERT_EQ(Docs().size(), 2u);
  ViewDocHtml("Узлы", "other.htm");
  ASSERT_EQ(Docs().size(), 2u);
  EXPECT_EQ(frame->MDIGetActive(), child);
  EXPECT_GE(view->GetPlainText().Find("Вторая"), 0);
  EXPECT_EQ(Docs()[0]->m_fileName, CString("page.htm"));
  // Another title opens another window, even for the same file.
  ViewDocHtml("Узлы 2", "page.htm");
  EXPECT_EQ(Docs().size(), 3u);
}

TEST_F(ViewerTest, TextSizesZoomTheBrowserAndMarkTheirItem) {
  WriteTextFile("page.htm", "<html><body><p>Текст</p></body></html>");
  ViewDocHtml("Размеры", "page.htm");
  CHTMLView* view = ViewOf(Docs()[0]);
  struct Case {
    UINT id;
    int state, zoom;
  } cases[] = {{ID_YL_SIZE_LARGEST, 2, 4},
               {ID_YL_SIZE_LARGE, 1, 3},
               {ID_YL_SIZE_MEDIUM, 3, 2},
               {ID_YL_SIZE_SMALL, 4, 1},
               {ID_YL_SIZE_SMALLEST, 5, 0}};
  for (const Case& c : cases) {
    frame->SendMessage(WM_COMMAND, c.id);
    EXPECT_EQ(view->m_fontState, c.state);
    EXPECT_EQ(view->GetZoom(), c.zoom);
    for (const Case& other : cases) {
      RadioState ui;
      ui.m_nID = other.id;
      ui.DoUpdate(view, FALSE);
      EXPECT_EQ(ui.radio, other.id == c.id ? 1 : 0) << other.id;
    }
  }
  // The drop-down arrow of the size button pops the sizes up under the button.
  auto* child = static_cast<CHTMLFrame*>(frame->MDIGetActive());
  static UINT chosen = ID_YL_SIZE_LARGE;
  static CPoint at;
  static int items = 0;
  auto previous = AfxSetTrackPopupHandler([](CMenu* menu, int x, int y) -> UINT {
    at = CPoint(x, y);
    items = menu->GetMenuItemCount();
    return chosen;
  });
  CToolBar& bar = child->m_wndToolBar;
  int button = bar.CommandToIndex(ID_YL_FONTSIZE);
  ASSERT_EQ(button, 7);
  CRect r;
  bar.GetItemRect(button, &r);
  Click(bar.m_hWnd, r.right - 4, r.CenterPoint().y);
  PumpPending();
  AfxSetTrackPopupHandler(previous);
  EXPECT_EQ(items, 5);
  bar.ClientToScreen(&r);
  EXPECT_EQ(at, CPoint(r.left, r.bottom + 1));
  EXPECT_EQ(view->m_fontState, 1);
}

// The large tool bar only for LargToolBar 1; its button size and the images of its hot buttons.
TEST_F(ViewerTest, LargeToolBarOnlyForOne) {
  WriteTextFile("page.htm", "<html><body>x</body></html>");
  struct Case {
    const char* value;
    int button;
  } cases[] = {{nullptr, 16}, {"1", 32}, {"2", 16}};
  int n = 0;
  for (const Case& c : cases) {
    if (c.value) WritePrivateProfileString("GLOBAL", "LargToolBar", c.value, "Fasq.ini");
    ViewDocHtml(CString("Окно ") + std::to_string(n++).c_str(), "page.htm");
    auto* child = static_cast<CHTMLFrame*>(frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->m_wndToolBar.m_sizeImage.cx, c.button) << (c.value ? c.value : "none");
    EXPECT_EQ(child->m_wndToolBar.GetCount(), 9);
    EXPECT_EQ(child->m_wndToolBar.GetItemID(0), UINT(ID_YL_BACK));
    EXPECT_TRUE(child->m_wndToolBar.GetButtonStyle(7) & TBSTYLE_DROPDOWN);
    EXPECT_EQ(child->m_hotImages.GetImageCount(), 7);
  }
}

// Printing: the header row on every page, and the forced breaks of MaxLinePage 20.
TEST_F(ViewerTest, PrintedPagesRepeatTheHeaderAndBreakAfterTwentyLines) {
  WriteTextFile("mnevo.ini", "[GLOBAL]\nSHOWHTML=1\nMaxLinePage=20\n");
  DocRun run;
  run.Doc(31, "Печать");
  run.Col({"Номер", 6, 3, 77, 2, "10.0"});
  run.Col({"Наименование", 14, 1});
  for (int i = 1; i <= 50; ++i) run.Row({std::to_string(i), "Узел " + std::to_string(i)});
  ScopedEnvironment output("ULM_PRINT_FILE", m_folder.File("doc.pdf").c_str());
  ASSERT_EQ(
      ViewDoc(1, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), &run.lines),
      1);
  ASSERT_EQ(Docs().size(), 1u);
  frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  ProgramResult r = RunProgram("pdftotext", {"-layout", m_folder.File("doc.pdf"), "-"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> pages(1);
  for (char c : r.output)
    if (c == '\f')
      pages.emplace_back();
    else
      pages.back() += c;
  if (pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
  // The date, the caption and the header count three lines: the first break comes after 18 rows,
  // then one after every 21 rows.
  ASSERT_EQ(pages.size(), 3u) << r.output;
  const char* firsts[] = {" 1 ", " 19 ", " 40 "};
  for (size_t p = 0; p < pages.size(); ++p) {
    size_t head = pages[p].find("Номер"), first = pages[p].find(firsts[p]);
    ASSERT_NE(head, std::string::npos) << p << "\n" << r.output;
    EXPECT_LT(head, first) << p << "\n" << pages[p];
  }
  EXPECT_NE(pages[0].find("Узел 18"), std::string::npos);
  EXPECT_EQ(pages[0].find("Узел 19"), std::string::npos);
  EXPECT_NE(pages[1].find("Узел 39"), std::string::npos);
  EXPECT_EQ(pages[1].find("Узел 40"), std::string::npos);
}

// Closing the window deletes its page; the caption file stays, and a later showing of the same
// page finds nothing to show until the page is written again.
TEST_F(ViewerTest, ClosingTheWindowDeletesItsPage) {
  DocRun run;
  run.Doc(41, "Закрытие");
  run.Col({"Узел", 6, 1});
  run.Row({"1"});
  CStringArray files;
  ASSERT_EQ(ViewDocNoView(1, 1, run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), &run.lines,
                          &files),
            1);
  EXPECT_EQ(Docs().size(), 0u);
  ASSERT_EQ(ViewDocNoForm(1, run.D(), &files), 1);
  ASSERT_EQ(Docs().size(), 1u);
  EXPECT_TRUE(FileExists(m_folder.File("Doc/DD41/Doc.Htm")));
  frame->MDIGetActive()->SendMessage(WM_COMMAND, ID_YL_CLOSE);
  PumpPending();
  EXPECT_EQ(Docs().size(), 0u);
  EXPECT_FALSE(FileExists(m_folder.File("Doc/DD41/Doc.Htm")));
  EXPECT_TRUE(FileExists(m_folder.File("Doc/DD41/Caption.txt")));
  ViewDocNoForm(1, run.D(), &files);
  ASSERT_EQ(Docs().size(), 1u);
  EXPECT_LT(ViewOf(Docs()[0])->GetPlainText().Find("Узел"), 0);
}

// Save as into another folder: the next page still opens from the working folder.
TEST_F(ViewerTest, AfterSaveAsElsewhereThePagesStillOpenFromTheWorkingFolder) {
  WriteTextFile("page.htm", "<html><body>Страница</body></html>");
  WriteTextFile("next.htm", "<html><body>Следующая</body></html>");
  std::filesystem::create_directories(m_folder.File("elsewhere"));
  ViewDocHtml("Сохранение", "page.htm");
  {
    FileDialogAnswerer answer({m_folder.File("elsewhere/saved.htm")});
    frame->SendMessage(WM_COMMAND, ID_YL_SAVEAS);
  }
  EXPECT_TRUE(FileExists(m_folder.File("elsewhere/saved.htm")));
  char cwd[512];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), m_folder.Path());
  ViewDocHtml("Следующая", "next.htm");
  EXPECT_GE(ViewOf(Docs()[1])->GetPlainText().Find("Следующая"), 0);
}

// A page that cannot be saved where the user asked is said so (a copy into a folder that is not
// there is no saved page).
TEST_F(ViewerTest, APageThatCannotBeSavedIsReported) {
  WriteTextFile("page.htm", "<html><body>Страница</body></html>");
  ViewDocHtml("Сохранение", "page.htm");
  MessageBoxAnswerer boxes(IDOK);
  {
    FileDialogAnswerer answer({m_folder.File("nowhere/saved.htm")});
    frame->SendMessage(WM_COMMAND, ID_YL_SAVEAS);
  }
  EXPECT_FALSE(FileExists(m_folder.File("nowhere/saved.htm")));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("saved.htm"), std::string::npos) << boxes.Boxes()[0].text;
}

// The settings dialog writes only the keys the user changed, colours as decimal numbers, and says
// that they take effect with the next document.
TEST_F(ViewerTest, OptionsDialogWritesOnlyTheChangedKeys) {
  WriteTextFile("mnevo.ini", "[Global]\nDecimal_Point=5\nSizeZag=6\n");
  const std::string before = ReadTextFile("mnevo.ini");
  MessageBoxAnswerer boxes(IDOK);
  // OK without a change writes nothing; a Decimal_Point of 5 shows the point and stays.
  int shownList = -1;
  CString shownSize;
  WhenActive("Установки", [&](CWnd* dlg) {
    shownList = int(dlg->SendDlgItemMessage(IDC_YL_DECIMAL, CB_GETCURSEL));
    dlg->GetDlgItemText(IDC_YL_SIZEZAG, shownSize);
    Click(dlg->GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_EQ(DlgOptions(), IDOK);
  EXPECT_EQ(shownList, 0);
  EXPECT_EQ(shownSize, CString("6"));
  EXPECT_EQ(ReadTextFile("mnevo.ini"), before);
  EXPECT_EQ(boxes.Count(), 0u);
  // A colour chosen, a size typed and the check box clicked: those three keys.
  ColourDialogAnswerer colours({RGB(10, 20, 30)});
  WhenActive("Установки", [&](CWnd* dlg) {
    Click(dlg->GetDlgItem(IDC_YL_BGCOLOR)->m_hWnd);
    CWnd* edit = dlg->GetDlgItem(IDC_YL_SIZEAGR);
    edit->SetWindowText("");
    Click(edit->m_hWnd);
    TypeText(edit->m_hWnd, "5");
    Click(dlg->GetDlgItem(IDC_YL_DRAWLINE)->m_hWnd);
    Click(dlg->GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_EQ(DlgOptions(), IDOK);
  EXPECT_EQ(colours.Opened(), std::vector<long>{16744448});
  EXPECT_EQ(ReadTextFile("mnevo.ini"),
            "[Global]\nDecimal_Point=5\nSizeZag=6\nSizeAgr=5\nBgColor=1971210\nDrawLineTab=1\n");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Заданные установки вступят в силу при следующем выводе окна документа.");
  EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
  // A size that is no number keeps the dialog open with the framework's message; Cancel writes
  // nothing.
  boxes.Clear();
  bool stillOpen = false;
  WhenActive("Установки", [&](CWnd* dlg) {
    dlg->SetDlgItemText(IDC_YL_BORDER, "толстая");
    Click(dlg->GetDlgItem(IDOK)->m_hWnd);
    PumpPending();
    stillOpen = dlg->IsWindowVisible() != FALSE;
    Click(dlg->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  const std::string changed = ReadTextFile("mnevo.ini");
  EXPECT_EQ(DlgOptions(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(ReadTextFile("mnevo.ini"), changed);
}

// Settings that cannot be written are not said to take effect: the dialog says so and stays open.
TEST_F(ViewerTest, OptionsThatCannotBeWrittenAreReportedAndTheDialogStays) {
  std::filesystem::remove("mnevo.ini");
  std::filesystem::create_directory("mnevo.ini");
  MessageBoxAnswerer boxes(IDOK);
  bool stillOpen = false;
  WhenActive("Установки", [&](CWnd* dlg) {
    dlg->SetDlgItemText(IDC_YL_SIZEAGR, "5");
    Click(dlg->GetDlgItem(IDOK)->m_hWnd);
    PumpPending();
    stillOpen = dlg->IsWindowVisible() != FALSE;
    Click(dlg->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(DlgOptions(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Не удалось записать установки в файл mnevo.ini.");
  std::filesystem::remove("mnevo.ini");
}
