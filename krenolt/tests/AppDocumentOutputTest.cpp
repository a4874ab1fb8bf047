// The map program and the document output: the page windows' template registered at start-up after
// the map's own, a document of the demo town's nodes shown as a page in a window of the map
// program's frame (its picture in docs/images), and the spreadsheet switch binding the library.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <regex>

#include "DemoCurBases.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MainFrame.h"
#include "system/CodePage.h"
#include "system/Profile.h"
#include "testing/TextFiles.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "ylmask/DocWriters.h"
#include "ylmask/HtmlViewer.h"
#include "ylmask/Ylmask.h"

using namespace demotest;

namespace {

class AppDocumentOutputTest : public DemoTownFolderTest {
 protected:
  void SetUp() override {
    m_namespace = "krenoltdoc" + std::to_string(getpid());
    setenv("ULM_OBJECT_NAMESPACE", m_namespace.c_str(), 1);
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    EnterTown(IDOK);
    WritePrivateProfileString("Nreg_10", "OldNumBuf", "1", (town + "/Fasq.ini").c_str());
  }
  void TearDown() override {
    if (app) {
      if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
      app->ExitInstance();
    }
    app.reset();
    SetCurBasesCommandLine(nullptr);
    MSG quit;
    ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    shm_unlink(("/ulmavet-objects-v1-" + std::to_string(getuid()) + "-" + m_namespace).c_str());
  }
  BOOL Start(const char* line) {
    static char program[] = "krenolt";
    static std::string arg;
    arg = line;
    static char* argv[2];
    argv[0] = program;
    argv[1] = arg.data();
    app = std::make_unique<CKrenoltApp>();
    app->m_argc = *line ? 2 : 1;
    app->m_argv = argv;
    app->m_strCmdLine = line;
    SetCurBasesCommandLine(line);
    return app->InitInstance();
  }
  std::unique_ptr<CKrenoltApp> app;
  std::string m_namespace;
};

}  // namespace

TEST_F(AppDocumentOutputTest, PagesOpenInWindowsOfTheMapProgramsFrame) {
  ASSERT_TRUE(Start(""));
  auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  // The page windows' template comes after the map's and the sheet index's.
  auto& templates = AfxGetDocManager()->m_templateList;
  ASSERT_NE(HtmlDocTemplate(), nullptr);
  auto at = std::find(templates.begin(), templates.end(), HtmlDocTemplate());
  ASSERT_NE(at, templates.end());
  EXPECT_LT(std::find(templates.begin(), templates.end(), app->m_pSheetIndexTemplate), at);

  // A document of the town's node types, its date line made constant for the picture.
  ListDoc doc;
  doc.docNum = 9001;
  doc.docTitle = "Типы узлов";
  doc.paramCount = 1;
  ParQ param{"Сеть", "Демонстрационный город", ""};
  std::vector<DCol> cols(3);
  const char* titles[] = {"Тип", "Узлов", "Сумма отметок"};
  for (int k = 0; k < 3; ++k) {
    cols[k].colPos = k + 1;
    cols[k].colTitle = titles[k];
    cols[k].colChars = k == 2 ? 14 : 7;
    cols[k].colAlign = k ? 3 : 2;
    cols[k].colDataType = k ? 2 : 1;
    cols[k].colFormat = k == 2 ? ".2" : "10.0";
    cols[k].colTotalKind = k ? 1 : 77;
  }
  CArray<Data, Data> data;
  for (auto& r :
       Query(Net, "SELECT TYPENODE, COUNT(*), SUM(GEOHNODE) FROM node GROUP BY TYPENODE ORDER BY TYPENODE")) {
    ++doc.dataRowCount;
    for (int k = 0; k < 3; ++k) {
      Data d;
      d.cellRow = doc.dataRowCount;
      d.cellCol = k + 1;
      d.cellText = r[k].c_str();
      data.Add(d);
    }
  }
  doc.colCount = 3;
  SAgreg total;
  total.totalName = "Всего";
  total.totalKind = 1;
  total.totalFirstRow = 1;
  doc.totalCount = 1;
  CStringArray lines, files;
  RowHead noHeads;
  ColHead noSides;
  ASSERT_EQ(ViewDocNoView(1, 1, &doc, &param, cols.data(), &noHeads, &noSides, &data, &total, &lines, &files),
            1);
  std::string page = town + "/Doc/DD9001/Doc.Htm";
  std::string bytes = ulm::testing::ReadTextFile(page);
  bytes = std::regex_replace(bytes, std::regex(R"(\d\d\.\d\d\.\d\d \d\d:\d\d)"), "01.03.24 09:30");
  ASSERT_TRUE(ulm::testing::WriteTextFile(page, bytes));
  ASSERT_EQ(ViewDocNoForm(1, &doc, &files), 1);

  auto* child = dynamic_cast<CHTMLFrame*>(frame->MDIGetActive());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetParent()->m_hWnd, frame->m_hWndMDIClient);
  auto* view = dynamic_cast<CHTMLView*>(child->GetActiveView());
  ASSERT_NE(view, nullptr);
  CString text = view->GetPlainText();
  EXPECT_GE(text.Find("Типы узлов"), 0);
  EXPECT_GE(text.Find("Всего"), 0);
  EXPECT_GE(text.Find("300"), 0);  // the town's nodes
  child->MoveWindow(0, 0, 640, 420);
  child->MDIRestore();
  ulm::testing::PumpPending();
  ASSERT_TRUE(ulm::testing::GrabPng(child->m_hWnd, town + "/viewer.png"));
  EXPECT_EQ(ulm::testing::ComparePngWithReference(
                town + "/viewer.png", std::string(ULM_SOURCE_DIR) + "/docs/images/ylmask-viewer.png"),
            "");
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The spreadsheet switch binds the document output at start and calls GetExcel, and at the end
// OutExcel: the library's use count is 1 while the program runs and 0 after.
TEST_F(AppDocumentOutputTest, TheSpreadsheetSwitchOpensAndClosesAPeriodOfUse) {
  ASSERT_EQ(ylmask::SpreadsheetUsers(), 0);
  ASSERT_TRUE(Start("/xl"));
  EXPECT_TRUE(app->m_Ylmask.m_hLib != nullptr);
  EXPECT_EQ(m_boxes->Count(), 0u);
  EXPECT_EQ(ylmask::SpreadsheetUsers(), 1);
  app->m_pMainWnd->DestroyWindow();
  app->m_pMainWnd = nullptr;
  app->ExitInstance();
  EXPECT_EQ(ylmask::SpreadsheetUsers(), 0);
  app.reset();
}
