// HTML views: local pages shown, links followed back and forth, scripts never run, zoom and print.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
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
