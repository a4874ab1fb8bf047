// HTML views: local pages shown in their code page, links followed back and forth, scripts never
// run, framesets as panes, zoom, save as, page setup, find and print.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMetaObject>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "system/CodePage.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiFileAnswer.h"
#include "testing/UiTestApp.h"
#include "ui/CommonDialogs.h"
#include "ui/HtmlView.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

class CPageDoc : public CDocument {
  DECLARE_DYNCREATE(CPageDoc)
};
IMPLEMENT_DYNCREATE(CPageDoc, CDocument)

class CPageView : public CHtmlView {
  DECLARE_DYNCREATE(CPageView)
 public:
  std::vector<std::string> completed;
  void OnDocumentComplete(LPCTSTR lpszURL) override { completed.push_back(lpszURL); }
};
IMPLEMENT_DYNCREATE(CPageView, CHtmlView)

void Write(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

class HtmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    frame = new CFrameWnd;
    doc = new CPageDoc;
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CPageView);
    ctx.m_pCurrentDoc = doc;
    ASSERT_TRUE(frame->Create(nullptr, "Report", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400),
                              nullptr, nullptr, 0, &ctx));
    view = dynamic_cast<CPageView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(view, nullptr);
    frame->InitialUpdateFrame(doc, TRUE);
  }
  void TearDown() override { doc->OnCloseDocument(); }
  CFrameWnd* frame = nullptr;
  CPageDoc* doc = nullptr;
  CPageView* view = nullptr;
  TempFolder folder;  // the working folder of the pages
  std::string File(const std::string& n) const { return folder.File(n); }
};

TEST_F(HtmlTest, ShowsLocalPagesFollowsLinksAndRunsNoScripts) {
  Write(
      "report.html",
      "<html><head><title>Отчёт по узлам</title></head><body><h1>Узлы</h1>"
      "<p id='p'>static text</p><script>document.getElementById('p').innerHTML='changed by script';</script>"
      "<a href='second.html'>next</a></body></html>");
  Write("second.html", "<html><head><title>Second</title></head><body><p>Second page</p></body></html>");
  // A path with the system's separators, relative to the working folder.
  ASSERT_TRUE(view->Navigate2(".\\report.html"));
  EXPECT_EQ(view->GetLocationName(), CString("Отчёт по узлам"));
  CString text = view->GetPlainText();
  EXPECT_GE(text.Find("Узлы"), 0);
  EXPECT_GE(text.Find("static text"), 0);
  EXPECT_LT(text.Find("changed by script"), 0);
  ASSERT_FALSE(view->completed.empty());
  EXPECT_NE(view->completed.back().find("report.html"), std::string::npos);

  ASSERT_TRUE(view->Navigate2("second.html"));
  EXPECT_GE(view->GetPlainText().Find("Second page"), 0);
  view->GoBack();
  EXPECT_EQ(view->GetLocationName(), CString("Отчёт по узлам"));
  view->GoForward();
  EXPECT_EQ(view->GetLocationName(), CString("Second"));

  // Missing files and other schemes are refused and leave the page as it was.
  EXPECT_FALSE(view->Navigate2("missing.html"));
  EXPECT_FALSE(view->Navigate2("http://example.invalid/page.html"));
  EXPECT_EQ(view->GetLocationName(), CString("Second"));
}

TEST_F(HtmlTest, ZoomLevelsAndPrintingToPdf) {
  std::string body;
  for (int i = 0; i < 150; ++i) body += "<p>Consumer " + std::to_string(i) + ": 12.5 m3/h</p>";
  Write("long.html", "<html><body>" + body + "</body></html>");
  ASSERT_TRUE(view->Navigate2("long.html"));
  int level = 4, now = -1;
  EXPECT_TRUE(view->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &level, nullptr));
  EXPECT_TRUE(view->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, &now));
  EXPECT_EQ(now, 4);
  level = 7;
  EXPECT_FALSE(view->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &level, nullptr));
  EXPECT_EQ(view->GetZoom(), 4);
  ASSERT_TRUE(view->PrintToFile(File("long.pdf").c_str()));
  ProgramResult r = RunProgram("pdfinfo", {File("long.pdf")});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto at = r.output.find("Pages:");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(std::stoi(r.output.substr(at + 6)), 1);
}

}  // namespace

namespace {

std::string Cp(const std::string& utf8, UINT cp) {
  return ulm::ToCodePage(utf8, cp);
}

}  // namespace

// A page is read in the code page its meta element names; without one, UTF-8 or else 1251.
TEST_F(HtmlTest, PagesAreReadInTheCodePageTheirMetaNames) {
  struct Case {
    const char* file;
    std::string bytes;
    const char* shown;
  } cases[] = {
      {"cp1251.htm",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
       "charset=windows-1251\"></head><body>" +
           Cp("Узел №5", 1251) + "</body></html>",
       "Узел №5"},
      {"cp1257.htm",
       "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1257\"></head><body>" +
           Cp("Šiauliai ąčę", 1257) + " &#1059;</body></html>",
       "Šiauliai ąčę У"},
      {"cp866.htm", "<html><head><meta charset=\"cp866\"></head><body>" + Cp("Дом", 866) + "</body></html>",
       "Дом"},
      {"plain1251.htm", "<html><body>" + Cp("Тепло", 1251) + "</body></html>", "Тепло"},
      {"utf8.htm", "<html><body>Тепло</body></html>", "Тепло"},
  };
  for (const Case& c : cases) {
    Write(c.file, c.bytes);
    ASSERT_TRUE(view->Navigate2(c.file)) << c.file;
    EXPECT_GE(view->GetPlainText().Find(c.shown), 0) << c.file << ": " << view->GetPlainText().GetString();
  }
}

// A frameset page: its named frames as panes sized by rows and cols; frames that do not scroll
// follow the scrolling frame they line up with, the side one vertically and the header one
// horizontally.
TEST_F(HtmlTest, FramesetsShowNamedPanesAndHeadingsFollowTheData) {
  std::string side, main;
  for (int i = 0; i < 150; ++i) {
    side += "<tr><td height=\"30\">row " + std::to_string(i) + "</td></tr>";
    main +=
        "<tr><td width=\"1500\" height=\"30\">" + std::to_string(i) + "</td><td width=\"1500\">x</td></tr>";
  }
  Write("top.htm", "<html><body>Заголовок</body></html>");
  Write("corner.htm", "<html><body>corner</body></html>");
  Write(
      "head.htm",
      "<html><body><table><tr><td width=\"1500\">A</td><td width=\"1500\">B</td></tr></table></body></html>");
  Write("side.htm", "<html><body><table>" + side + "</table></body></html>");
  Write("main.htm", "<html><body><table>" + main + "</table></body></html>");
  Write("frames.htm",
        "<html><head><title>Рамки</title></head>\n"
        "<frameset rows=\"70,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\">\n"
        "  <frame name=\"topFrame\" scrolling=\"NO\" noresize src=\"top.htm\" >\n"
        "  <frameset cols=\"120,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\">  \n"
        "  <frameset rows=\"40,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\"> \n"
        "    <frame name=\"topFrame2\" scrolling=\"NO\" noresize src=\"corner.htm\">\n"
        "    <frame name=\"leftFrame\" scrolling=\"NO\" noresize src=\"side.htm\">\n"
        "  </frameset>\n"
        "  <frameset rows=\"40,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\" cols=\"*\">\n"
        "    <frame name=\"topFrame1\" scrolling=\"NO\" noresize src=\"head.htm\">\n"
        "    <frame name=\"mainFrame\" src=\"main.htm\">\n"
        "  </frameset>\n"
        "  </frameset>\n"
        "<noframes><body><frame name=\"never\" src=\"top.htm\"></body></noframes>\n</html>\n");
  ASSERT_TRUE(view->Navigate2("frames.htm"));
  ASSERT_EQ(view->GetFrameCount(), 5);
  const char* names[] = {"topFrame", "topFrame2", "leftFrame", "topFrame1", "mainFrame"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(view->GetFrameName(i), CString(names[i]));
  CRect client;
  view->GetClientRect(&client);
  EXPECT_EQ(view->GetFrameRect("topFrame"), CRect(0, 0, client.right, 70));
  EXPECT_EQ(view->GetFrameRect("topFrame2"), CRect(0, 70, 120, 110));
  EXPECT_EQ(view->GetFrameRect("leftFrame"), CRect(0, 110, 120, client.bottom));
  EXPECT_EQ(view->GetFrameRect("topFrame1"), CRect(120, 70, client.right, 110));
  EXPECT_EQ(view->GetFrameRect("mainFrame"), CRect(120, 110, client.right, client.bottom));
  EXPECT_GE(view->GetFrameText("topFrame").Find("Заголовок"), 0);
  EXPECT_GE(view->GetFrameText("leftFrame").Find("row 149"), 0);
  // Scrolling the data moves the side vertically and the header horizontally, nothing else.
  ASSERT_TRUE(view->ScrollFrame("mainFrame", 300, 200));
  EXPECT_EQ(view->GetFrameScroll("mainFrame"), CPoint(300, 200));
  EXPECT_EQ(view->GetFrameScroll("leftFrame"), CPoint(0, 200));
  EXPECT_EQ(view->GetFrameScroll("topFrame1"), CPoint(300, 0));
  EXPECT_EQ(view->GetFrameScroll("topFrame"), CPoint(0, 0));
  // The frames go with a plain page.
  Write("plain.htm", "<html><body>plain</body></html>");
  ASSERT_TRUE(view->Navigate2("plain.htm"));
  EXPECT_EQ(view->GetFrameCount(), 0);
  EXPECT_GE(view->GetPlainText().Find("plain"), 0);
}

// Printing repeats a table's header on every page and starts a page before the rows a
// page-break-before rule names, by id or by class.
TEST_F(HtmlTest, PrintingRepeatsTheTableHeaderAndBreaksBeforeMarkedRows) {
  for (const char* mark : {"ID=PG", "CLASS=PG"}) {
    std::string rows;
    for (int i = 1; i <= 40; ++i)
      rows += std::string(i % 15 == 0 ? std::string("<TR ") + mark + ">" : "<TR>") + "<TD>row " +
              std::to_string(i) + "</TD><TD>x</TD></TR>\n";
    Write("print.htm",
          "<html><head><STYLE>\n #PG { page-break-before: always }\n .PG { page-break-before: always }\n"
          "</STYLE></head><body><table border=0><TR><TD>Документ</TD></TR><TR><TD><table border=1>"
          "<THEAD ID=TBLH><TR><TH>Head A</TH><TH>Head B</TH></TR></THEAD>" +
              rows + "</table></TD></TR></table></body></html>");
    ASSERT_TRUE(view->Navigate2("print.htm"));
    ASSERT_TRUE(view->PrintToFile(File("print.pdf").c_str()));
    ProgramResult r = RunProgram("pdftotext", {"-layout", File("print.pdf"), "-"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Three pages: rows 1-14, 15-29, 30-40, each under the header.
    std::vector<std::string> pages;
    std::string page;
    for (char c : r.output) {
      if (c == '\f') {
        pages.push_back(page);
        page.clear();
      } else {
        page += c;
      }
    }
    ASSERT_EQ(pages.size(), 3u) << mark << "\n" << r.output;
    const char* firsts[] = {"row 1 ", "row 15", "row 30"};
    for (int p = 0; p < 3; ++p) {
      size_t head = pages[p].find("Head A"), first = pages[p].find(firsts[p]);
      EXPECT_NE(head, std::string::npos) << mark << " page " << p;
      EXPECT_LT(head, first) << mark << " page " << p;
    }
    EXPECT_EQ(pages[0].find("row 15"), std::string::npos) << mark;
    // A marked row stays whole: its second cell is on its line.
    EXPECT_TRUE(std::regex_search(pages[1], std::regex("row 15 +x"))) << mark << "\n" << pages[1];
  }
}

// Save as asks for a file and copies the page there; page setup keeps its margins for printing;
// find selects the next occurrence of the text asked for.
TEST_F(HtmlTest, SaveAsPageSetupAndFind) {
  Write("page.htm", "<html><body><p>Котельная 1</p><p>ТК-2</p><p>Котельная 2</p></body></html>");
  ASSERT_TRUE(view->Navigate2("page.htm"));
  std::filesystem::create_directories(File("out"));
  {
    FileDialogAnswerer files({File("out/copy.htm"), ""});
    EXPECT_TRUE(view->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_PROMPTUSER));
    EXPECT_EQ(ReadTextFile(File("out/copy.htm")), ReadTextFile(File("page.htm")));
    EXPECT_FALSE(view->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_PROMPTUSER));
    EXPECT_EQ(files.Shown(), 2);
  }
  CString shownLeft;
  QTimer::singleShot(50, [&] {
    CWnd* dlg = CWnd::GetActiveWindow();
    ASSERT_NE(dlg, nullptr);
    dlg->GetDlgItemText(1155, shownLeft);
    dlg->SetDlgItemText(1155, "25");
    Click(dlg->GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_TRUE(view->ExecWB(OLECMDID_PAGESETUP, OLECMDEXECOPT_DODEFAULT));
  EXPECT_EQ(shownLeft, CString("15"));
  EXPECT_EQ(CHtmlView::GetPrintMargins(), CRect(25, 15, 15, 15));
  // Find: the first occurrence, then the next, then from the top again.
  static const char* answer = "Котельная";
  auto previous = ulm::ui::SetCommonDialogHook([](const char* kind, void* qt) {
    if (std::string(kind) != "find") return;
    auto* dlg = static_cast<QInputDialog*>(qt);
    if (answer) {
      dlg->setTextValue(QString::fromUtf8(answer));
      QMetaObject::invokeMethod(dlg, "accept");
    } else {
      QMetaObject::invokeMethod(dlg, "reject");
    }
  });
  EXPECT_TRUE(view->ExecWB(OLECMDID_FIND, OLECMDEXECOPT_DODEFAULT));
  EXPECT_EQ(view->GetSelectedText(), CString("Котельная"));
  EXPECT_TRUE(view->ExecWB(OLECMDID_FIND, OLECMDEXECOPT_DODEFAULT));
  EXPECT_TRUE(view->ExecWB(OLECMDID_FIND, OLECMDEXECOPT_DODEFAULT));
  answer = "нет такого";
  EXPECT_FALSE(view->ExecWB(OLECMDID_FIND, OLECMDEXECOPT_DODEFAULT));
  answer = nullptr;
  EXPECT_FALSE(view->ExecWB(OLECMDID_FIND, OLECMDEXECOPT_DODEFAULT));
  ulm::ui::SetCommonDialogHook(previous);
}

// Tables as a browser shows them: the footer rows at the end of their table, rows without cells
// taking no room.
TEST_F(HtmlTest, TableFootersStandAtTheEndAndEmptyRowsTakeNoRoom) {
  Write("table.htm",
        "<html><body><table border=1><THEAD><TR><TH>Head</TH></TR></THEAD>"
        "<TFOOT ID=F><TR><TD>Foot</TD></TR></TFOOT><TR><TD>A</TD></TR><TR>\n</TR><TR><TD>B</TD></TR><TR></TR>"
        "</table></body></html>");
  ASSERT_TRUE(view->Navigate2("table.htm"));
  std::string text = view->GetPlainText().str();
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  EXPECT_NE(text.find("Head\nA\nB\nFoot"), std::string::npos) << text;
}

// A link out of the pages is clicked: a document of the machine or an address of the web goes to the
// desktop's opener after the user's yes (not after a no); a program and a script are never opened;
// an anchor within the page stays in the view.
TEST_F(HtmlTest, LinksOutOfThePagesOpenOnlyDocumentsAndAddressesAfterAQuestion) {
  const std::string bin = File("bin"), opened = File("opened.txt");
  std::filesystem::create_directories(bin);
  Write(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + opened + "\"\n");
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  ScopedEnvironment path("PATH", (bin + ":" + std::string(getenv("PATH") ? getenv("PATH") : "")).c_str());
  Write("doc.txt", "a document");
  Write("prog.sh", "#!/bin/sh\ntouch ran\n");
  std::filesystem::permissions("prog.sh", std::filesystem::perms::owner_all);
  Write("links.html",
        "<html><head><title>Ссылки</title></head><body><p><a href='doc.txt'>документ</a></p>"
        "<p><a href='https://example.invalid/x'>адрес</a></p><p><a href='prog.sh'>программа</a></p>"
        "<p><a href='javascript:alert(1)'>скрипт</a></p><p><a href='#end'>вниз</a></p><p><a "
        "name='end'>конец</a></p></body></html>");
  ASSERT_TRUE(view->Navigate2("links.html"));
  QTextBrowser* browser = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* b = qobject_cast<QTextBrowser*>(w);
        b && b->isVisible() && b->source().toString().endsWith("links.html"))
      browser = b;
  ASSERT_NE(browser, nullptr);
  auto click = [&](const char* text) {
    QTextCursor c = browser->document()->find(QString::fromUtf8(text));
    ASSERT_FALSE(c.isNull()) << text;
    c.setPosition(c.selectionStart() + 1);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(c).center());
  };
  MessageBoxAnswerer boxes(IDYES);
  boxes.Answer("example.invalid", IDNO);
  for (const char* link : {"документ", "адрес", "программа", "скрипт", "вниз"}) click(link);
  EXPECT_EQ(boxes.Count(), 2u);
  EXPECT_TRUE(boxes.Shown("doc.txt"));
  EXPECT_TRUE(boxes.Shown("https://example.invalid/x"));
  // The opener runs on its own: its shell makes the file before it writes the line, so the line is
  // awaited whole.
  auto written = [&] {
    if (!std::filesystem::exists(opened)) return std::string();
    std::string text = ReadTextFile(opened);
    return !text.empty() && text.back() == '\n' ? text : std::string();
  };
  for (int i = 0; i < 2000 && written().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::string got = written();
  EXPECT_NE(got.find("doc.txt"), std::string::npos) << got;
  EXPECT_EQ(got.find("example.invalid"), std::string::npos) << got;
  EXPECT_FALSE(std::filesystem::exists("ran"));
  EXPECT_EQ(view->GetLocationName(), CString("Ссылки"));
}
