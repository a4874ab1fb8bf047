// The document output over the demo town's nodes, on both engines: the HTML pages of two documents
// built from the network base's rows checked by Python against the same rows, and the viewer
// windows of a base whose settings ask for the exit item.
#include <gtest/gtest.h>

#include <algorithm>

#include "DemoBasesTest.h"
#include "DemoDocuments.h"
#include "OutsideProgramsTest.h"
#include "samlocht/Samlocht.h"
#include "samlocht/TabView.h"
#include "system/Profile.h"
#include "testing/RunProgram.h"
#include "testing/TextFiles.h"
#include "ui/CWinApp.h"
#include "ui/Menu.h"
#include "ylmask/HtmlViewer.h"
#include "ylmask/Resource.h"
#include "ylmask/Ylmask.h"

using namespace demotest;
using namespace ylmtest;

namespace {

class DemoDocsTest : public DemoBasesTest {
 protected:
  // The nodes of the network base in the order of one of the documents.
  std::vector<NodeRow> Nodes(const char* order) {
    std::vector<NodeRow> out;
    for (auto& r :
         Query(Net, std::string("SELECT NUMNODE, NAMENODE, TYPENODE, INDNODE, SQX, GEOHNODE FROM node "
                                "ORDER BY ") +
                        order))
      out.push_back({r[0], r[1], r[2], r[3], r[4], r[5]});
    return out;
  }
  void Build(DocRun& run) {
    NodesByType(run, Nodes("TYPENODE, NUMNODE"));
    NodesByIndex(run, Nodes("INDNODE, NUMNODE"));
  }
  // A checking script of ylmask/tests, reading the town's bases as towndb.py does.
  ulm::testing::ProgramResult Check(const std::string& script, const std::vector<std::string>& args) {
    setenv("ULM_PGROWS", ulm::testing::BuiltProgram("pgrows").c_str(), 1);
    setenv("PYTHONPATH", (std::string(ULM_SOURCE_DIR) + "/nostrel/tests").c_str(), 1);
    std::vector<std::string> all = {std::string(ULM_SOURCE_DIR) + "/ylmask/tests/" + script};
    all.insert(all.end(), args.begin(), args.end());
    return ulm::testing::RunProgram("/usr/bin/python3", all);
  }
};

}  // namespace

TEST_F(DemoDocsTest, PagesShowTheTownsNodesWithTheTotalsPythonComputes) {
  Open();
  DocRun run;
  Build(run);
  ASSERT_GT(run.docs[0].dataRowCount, 100);
  CStringArray files;
  ASSERT_EQ(ViewDocNoView(1, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(),
                          &run.lines, &files),
            1);
  ASSERT_EQ(files.GetSize(), 2);
  const std::string byType = File("Doc/DD7001/Doc.Htm"), byIndex = File("Doc/DD7002/Doc.Htm");
  auto r = Check("check_pages.py", {town, byType, byIndex});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "ok\n");
  for (const std::string& page : {byType, byIndex}) {
    auto lint = ulm::testing::RunProgram("xmllint", {"--html", "--noout", page});
    EXPECT_EQ(lint.output, "") << page;
  }
  // The hidden column left the first document's columns; the side totals moved their rows on.
  EXPECT_EQ(run.docs[0].colCount, 5);
  EXPECT_EQ(run.docs[1].colCount, 4);
}

// A base whose settings ask for ExplMenuExit gives windows the extra exit item and no accelerators.
TEST_F(DemoDocsTest, TheExitItemOfTheBasesSettings) {
  for (const char* value : {"0", "1"}) {
    SCOPED_TRACE(value);
    WritePrivateProfileString("GENGEN", "ExplMenuExit", value, File("city3/gengen.ini").c_str());
    Open();
    auto* frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Ulmavet", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 500)));
    AfxGetApp()->m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    InitHtmlDoc();
    CMultiDocTemplate* tmpl = HtmlDocTemplate();
    const bool exit = value[0] == '1';
    EXPECT_EQ(tmpl->m_nIDResource, UINT(exit ? IDR_YLMASK_EXIT : IDR_YLMASK));
    ulm::testing::WriteTextFile("page.htm", "<html><body>Страница</body></html>");
    ViewDocHtml("Выход", "page.htm");
    CMenu* bar = CMenu::FromHandle(::GetMenu(frame->m_hWnd));
    ASSERT_NE(bar, nullptr);
    CString last;
    bar->GetMenuString(bar->GetMenuItemCount() - 1, last, MF_BYPOSITION);
    EXPECT_EQ(last == "&Выход", exit);
    EXPECT_EQ(tmpl->m_hAccelTable == nullptr, exit);
    AfxGetDocManager()->CloseAllDocuments(TRUE);
    AfxGetApp()->m_pMainWnd = nullptr;
    frame->DestroyWindow();
    auto& v = AfxGetDocManager()->m_templateList;
    v.erase(std::remove(v.begin(), v.end(), tmpl), v.end());
    Close();
  }
}

// The framed view of the two documents in windows of a host's frame: its pages read by Python,
// frames, row spans and totals rows, against the town's rows.
TEST_F(DemoDocsTest, TheFramedViewShowsTheTownsNodesWithTheirTotals) {
  Open();
  auto* frame = new CMDIFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Ulmavet", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 500)));
  AfxGetApp()->m_pMainWnd = frame;
  frame->ShowWindow(SW_SHOW);
  WritePrivateProfileString("GLOBAL", "SHOWHTML", "2", File("mnevo.ini").c_str());
  DocRun run;
  Build(run);
  ASSERT_EQ(
      ViewDoc(1, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), &run.lines),
      1);
  EXPECT_EQ(TabViewTemplate()->GetFirstDocPosition() != nullptr, true);
  auto r = Check("check_framed.py", {town, town});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "ok\n");
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  AfxGetApp()->m_pMainWnd = nullptr;
  frame->DestroyWindow();
  auto& v = AfxGetDocManager()->m_templateList;
  v.erase(std::remove(v.begin(), v.end(), TabViewTemplate()), v.end());
}

// The exchange file of the two documents, read back by Python as the records and the town's rows;
// the graph runner is started in the town's folder.
TEST_F(DemoDocsTest, TheExchangeFileReadsBackAsTheRecords) {
  Open();
  WritePrivateProfileString("GLOBAL", "SHOWHTML", "0", File("mnevo.ini").c_str());
  OutsidePrograms programs(m_folder.Path());
  DocRun run;
  Build(run);
  ASSERT_EQ(
      ViewDoc(1, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), &run.lines),
      1);
  auto r = Check("check_exchange.py", {town, File("DOC.EXC")});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "ok\n");
  EXPECT_EQ(programs.Started(), "Sadrovin.exe Wref.XLS | " + town + "\n");
}
