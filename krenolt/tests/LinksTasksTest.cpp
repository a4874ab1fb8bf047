// Services of the map view that hand work to other programs and pages: the sheet under a point,
// the page of the organisation's own documents and the outside graph program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "ProgramTexts.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/ViewTasks.h"
#include "system/Module.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "testing/Waits.h"
#include "ui/DocView.h"

namespace {

class LinksTasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ulm::testing::EnsureUiApp();
    HINSTANCE texts = KrenoltTexts();
    ASSERT_NE(texts, nullptr);
    app = std::make_unique<CKrenoltApp>();
  }
  std::string Read(const std::string& file) {
    std::ifstream f(file);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  ulm::testing::TempFolder folder;
  std::unique_ptr<CKrenoltApp> app;
  ulm::testing::MessageBoxAnswerer boxes{IDOK};
};

int g_ticks = 0, g_enabledTicks = 0;
ulm::testing::FileCounter g_fourthTick;  // bumped at the fourth tick and every one after
void CALLBACK Tick(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (::IsWindowEnabled(hwnd)) ++g_enabledTicks;
  if (++g_ticks >= 4) g_fourthTick.Bump();
}

}  // namespace

// Squares named by their column and row (three digits each while the sheet names are not read),
// offsets within the sheet in map units; negative points count as 0.
TEST_F(LinksTasksTest, SheetUnderAPoint) {
  app->Sizx = app->Sizy = 250;
  app->planshet = 0;
  struct Case {
    double x, y;
    const char* text;
    const char* sheet;
  };
  const Case cases[] = {
      {1250.7, 480.2, "005001 000,230", "005001"},
      {-3, -0.5, "000000 000,000", "000000"},
      {249.99, 250, "000001 249,000", "000001"},
  };
  for (const Case& c : cases) {
    CString sheet;
    EXPECT_EQ(SheetNameText(c.x, c.y, &sheet), c.text);
    EXPECT_EQ(sheet, c.sheet);
  }
}

// The page has its title and one frame per address, empty ones skipped; addresses and title are
// escaped, so that an address stays one attribute value.
TEST_F(LinksTasksTest, OurDocumentsPageEscapesItsTexts) {
  app->OurDocsName = "Документы <отдела> & служб";
  app->OurDocName[1] = "http://docs/?a=1&b=2";
  app->OurDocName[4] = "x\" onload=\"alert(1)\"><script>";
  ASSERT_TRUE(WriteOurDocsPage("OurDocs"));
  std::string page = Read(folder.File("OurDocs.htm"));
  EXPECT_NE(page.find("Документы &lt;отдела&gt; &amp; служб"), std::string::npos) << page;
  EXPECT_NE(page.find("SRC=\"http://docs/?a=1&amp;b=2\""), std::string::npos) << page;
  EXPECT_NE(page.find("SRC=\"x&quot; onload=&quot;alert(1)&quot;&gt;&lt;script&gt;\""), std::string::npos) << page;
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  size_t frames = 0;
  for (size_t p = page.find("<IFRAME"); p != std::string::npos; p = page.find("<IFRAME", p + 1)) ++frames;
  EXPECT_EQ(frames, 2u);
}

// The outside program is waited for with the main window disabled while messages are handled; its
// absence is said in a message.
TEST_F(LinksTasksTest, OutsideGraphProgramIsWaitedForPumping) {
  ulm::testing::ScopedEnvironment path("PATH", folder.Path().c_str());
  EXPECT_EQ(RunLendrop(), -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("Lendrop.exe"), std::string::npos);

  // The program ends once the main window has had four timer ticks (or after a minute).
  g_fourthTick = ulm::testing::FileCounter(folder.File("ticks"));
  {
    std::ofstream script(folder.File("lendrop"));
    script << "#!/bin/sh\n" << g_fourthTick.WaitLines() << "exit 4\n";
  }
  chmod(folder.File("lendrop").c_str(), 0755);
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
  app->m_pMainWnd = frame;
  ::SetTimer(frame->m_hWnd, 7, 50, &Tick);
  EXPECT_EQ(RunLendrop(), 4);
  ::KillTimer(frame->m_hWnd, 7);
  EXPECT_GT(g_ticks, 3);
  EXPECT_EQ(g_enabledTicks, 0);
  EXPECT_TRUE(frame->IsWindowEnabled());
  app->m_pMainWnd = nullptr;
  frame->DestroyWindow();
}
