// The framed view's windows in a host's MDI frame: the windows of a run from the newest template,
// the frames that follow the data, the settings dialog and its defaults in the shared settings
// file, saving a page set, the pages deleted when the library goes, and the window's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ActiveWindow.h"
#include "DocRecords.h"
#include "samlocht/Samlocht.h"
#include "samlocht/TabView.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiColourAnswer.h"
#include "testing/UiFileAnswer.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "ui/CWinApp.h"

using namespace ulm::testing;
using namespace ylmtest;

namespace {

const char* const kLater = "Заданные установки вступят в силу при следующем выводе окна документа.";

// A document of two districts with the side header, a two-level header and totals per district.
void Districts(DocRun& run, int num, const char* title) {
  run.Doc(num, title);
  run.Param("Сеть", "Тепловая");
  run.Col({"Район", 10, 1});
  run.Col({"Узлов", 8, 3, 1, 2});
  run.Col({"Длина, м", 10, 3, 1, 2});
  run.Head(1, 1, 2, "Сеть района");
  run.Head(2, 1, 1, "Узлов");
  run.Head(2, 2, 1, "Длина, м");
  run.Side(1, 1, 40, "Центральный");
  run.Side(41, 1, 30, "Северный");
  for (int i = 0; i < 70; ++i) run.Row({std::to_string(i % 7 + 1), std::to_string(100 + i) + ".5"}, 2);
  run.Total({"Итого по району", 1, 1, 0, 1});
  run.Total({"Всего", 1, 1, 0, 0});
}

class FramedWindowTest : public TempFolderTest {
 protected:
  void SetUp() override {
    EnsureUiApp();
    frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Ulmavet", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    AfxGetApp()->m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
  }
  void TearDown() override {
    AfxGetDocManager()->CloseAllDocuments(TRUE);
    AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    auto& v = AfxGetDocManager()->m_templateList;
    for (CDocTemplate* t : made) v.erase(std::remove(v.begin(), v.end(), t), v.end());
  }
  void Init() {
    InitTabView();
    made.push_back(TabViewTemplate());
  }
  std::vector<CMHtmlDoc*> Docs(CDocTemplate* t) {
    std::vector<CMHtmlDoc*> out;
    POSITION pos = t->GetFirstDocPosition();
    while (pos) out.push_back(static_cast<CMHtmlDoc*>(t->GetNextDoc(pos)));
    return out;
  }
  CMHtmlView* View() {
    CMDIChildWnd* child = frame->MDIGetActive();
    return child ? dynamic_cast<CMHtmlView*>(child->GetActiveView()) : nullptr;
  }
  CMDIFrameWnd* frame = nullptr;
  std::vector<CDocTemplate*> made;
  MessageBoxAnswerer boxes{IDOK};
};

}  // namespace

TEST_F(FramedWindowTest, WindowsOfTheNewestTemplateWithHeadingsThatFollowTheData) {
  Init();
  CDocTemplate* first = TabViewTemplate();
  Init();
  CDocTemplate* second = TabViewTemplate();
  ASSERT_NE(first, second);
  DocRun run;
  Districts(run, 1, "Сеть по районам");
  Districts(run, 2, "Сеть по районам, вторая");
  ASSERT_EQ(TabView(1, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), "."), 1);
  EXPECT_TRUE(Docs(first).empty());
  std::vector<CMHtmlDoc*> docs = Docs(second);
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[1]->m_index, 1);
  EXPECT_EQ(docs[1]->m_pagePath, CString((m_folder.Path() + "\\_doc01.htm").c_str()));
  EXPECT_EQ(TabViewPages().size() % 14, 0u);
  CMHtmlView* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetFrameCount(), 5);
  EXPECT_GE(view->GetFrameText("topFrame").Find("Сеть по районам, вторая"), 0);
  // Scrolling the data moves the side cells with it vertically and the header horizontally.
  frame->MDIGetActive()->MDIMaximize();
  PumpPending();
  ASSERT_TRUE(view->ScrollFrame("mainFrame", 40, 300));
  CPoint main = view->GetFrameScroll("mainFrame");
  EXPECT_GT(main.y, 0);
  EXPECT_EQ(view->GetFrameScroll("leftFrame").y, main.y);
  EXPECT_EQ(view->GetFrameScroll("topFrame1").x, main.x);
  EXPECT_EQ(view->GetFrameScroll("topFrame").y, 0);
}

// OK writes all twelve keys, each new one first in its section; the defaults remove them again.
TEST_F(FramedWindowTest, TheSettingsAndTheirDefaultsInTheSharedFile) {
  Init();
  WriteTextFile("mnevo.ini", "[MarnShort]\r\nLang=rus\r\n[GLOBAL]\r\nSHOWHTML=2\r\n");
  DocRun run;
  Districts(run, 1, "Сеть");
  TabView(1, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), ".");
  ColourDialogAnswerer colours({RGB(200, 10, 20)});
  WhenActive("Установки", [](CWnd* dlg) {
    Click(dlg->GetDlgItem(IDC_SL_BGCOLOR)->m_hWnd);
    dlg->SetDlgItemText(IDC_SL_SIZEZAG, "5");
    Click(dlg->GetDlgItem(IDOK)->m_hWnd);
  });
  frame->SendMessage(WM_COMMAND, ID_SL_SETTINGS);
  EXPECT_EQ(colours.Shown(), 1);
  EXPECT_EQ(
      ReadTextFile("mnevo.ini"),
      "[MarnShort]\r\nLang=rus\r\n[GLOBAL]\r\nSizeAgr=2\r\nColorAgr=0\r\nDrawLineTab=0\r\nSizeTextLine=2\r\n"
      "TextColor=0\r\nSizeTextSh=3\r\nSizeZag=5\r\nColorZag=16711680\r\nSizeTableBorder=3\r\n"
      "ColorWin=12632256\r\nTextColorsh=16777215\r\nBgColor=1313480\r\nSHOWHTML=2\r\n");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, kLater);
  // The next view takes them: the header rows in the chosen colour.
  EXPECT_EQ(ReadTabViewSettings("x").BgColor, int(RGB(200, 10, 20)));
  // Cancel writes nothing.
  const std::string written = ReadTextFile("mnevo.ini");
  WhenActive("Установки", [](CWnd* dlg) { Click(dlg->GetDlgItem(IDCANCEL)->m_hWnd); });
  frame->SendMessage(WM_COMMAND, ID_SL_SETTINGS);
  EXPECT_EQ(ReadTextFile("mnevo.ini"), written);
  // The defaults remove the twelve keys; on a file without them nothing changes, and the message
  // is shown all the same.
  frame->SendMessage(WM_COMMAND, ID_SL_DEFAULTS);
  EXPECT_EQ(ReadTextFile("mnevo.ini"), "[MarnShort]\r\nLang=rus\r\n[GLOBAL]\r\nSHOWHTML=2\r\n");
  frame->SendMessage(WM_COMMAND, ID_SL_DEFAULTS);
  EXPECT_EQ(ReadTextFile("mnevo.ini"), "[MarnShort]\r\nLang=rus\r\n[GLOBAL]\r\nSHOWHTML=2\r\n");
  EXPECT_EQ(boxes.Count(), 3u);
  EXPECT_EQ(boxes.Boxes()[2].text, kLater);
}

// Settings that cannot be written are said so, and the dialog stays open with them as edited.
TEST_F(FramedWindowTest, SettingsThatCannotBeWrittenAreReportedAndTheDialogStays) {
  Init();
  ASSERT_TRUE(std::filesystem::create_directory("mnevo.ini"));
  DocRun run;
  Districts(run, 1, "Сеть");
  TabView(1, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), ".");
  bool stillOpen = false;
  WhenActive("Установки", [&](CWnd* dlg) {
    dlg->SetDlgItemText(IDC_SL_SIZEZAG, "5");
    Click(dlg->GetDlgItem(IDOK)->m_hWnd);
    PumpPending();
    stillOpen = dlg->IsWindowVisible() != FALSE;
    Click(dlg->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  frame->SendMessage(WM_COMMAND, ID_SL_SETTINGS);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Не удалось записать установки в файл mnevo.ini.");
  std::filesystem::remove("mnevo.ini");
}

// Defaults that cannot be written are said so, not told as taking effect.
TEST_F(FramedWindowTest, DefaultsThatCannotBeWrittenAreReported) {
  Init();
  const std::string ini = "[GLOBAL]\r\nSHOWHTML=2\r\nSizeZag=5\r\nBgColor=255\r\nColorWin=0\r\n";
  WriteTextFile("mnevo.ini", ini);
  DocRun run;
  Districts(run, 1, "Сеть");
  TabView(1, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), ".");
  {
    FileSizeLimit limit(16);
    frame->SendMessage(WM_COMMAND, ID_SL_DEFAULTS);
  }
  EXPECT_EQ(ReadTextFile("mnevo.ini"), ini);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Не удалось записать установки в файл mnevo.ini.");
}

// Saving the page set: the frameset under the chosen name and the five frame pages beside it; a
// page that cannot be copied is reported, not named as saved.
TEST_F(FramedWindowTest, SavingThePageSetUnderAName) {
  Init();
  DocRun run;
  Districts(run, 1, "Сеть");
  TabView(1, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), ".");
  std::filesystem::create_directories(m_folder.File("out"));
  {
    FileDialogAnswerer files({m_folder.File("out/Report.htm")});
    frame->SendMessage(WM_COMMAND, ID_SL_SAVEAS);
  }
  for (const char* f :
       {"Report.htm", "_mainframe00.htm", "_headframe00.htm", "_lefthead00.htm", "_bok00.htm", "_par00.htm"})
    EXPECT_EQ(ReadTextFile(m_folder.File(std::string("out/") + f)),
              ReadTextFile(m_folder.File(std::string(f) == "Report.htm" ? "_doc00.htm" : f)))
        << f;
  EXPECT_FALSE(FileExists(m_folder.File("out/_print00.htm")));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(
      boxes.Boxes()[0].text,
      "Внимание! Вместе с файлом \"_doc00.htm\" в выбранную директорию также были сохранены следующие файлы: "
      "\"_mainframe00.htm\", \"_headframe00.htm\", \"_lefthead00.htm\", \"_bok00.htm\", \"_par00.htm\".");
  EXPECT_EQ(std::filesystem::current_path().string(), m_folder.Path());
  // A folder of the name of a frame page stands in the way of its copy.
  std::filesystem::create_directories(m_folder.File("busy/_bok00.htm"));
  boxes.Clear();
  {
    FileDialogAnswerer files({m_folder.File("busy/Report.htm")});
    frame->SendMessage(WM_COMMAND, ID_SL_SAVEAS);
  }
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Не удалось сохранить в выбранную директорию: \"_bok00.htm\".");
  EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
}

// The pages a process wrote go when the library does.
TEST(FramedPagesTest, PagesGoWithTheLibrary) {
  TempFolder folder;
  ProgramResult r = RunProgram(std::string(ULM_BIN_DIR) + "/../tests/samlocht_writepages",
                               {"-platform", "offscreen"}, folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("7\n"), std::string::npos) << r.output;
  for (auto& e : std::filesystem::directory_iterator(folder.Path())) ADD_FAILURE() << e.path();
}

TEST_F(FramedWindowTest, ThePictureOfAWindow) {
  Init();
  DocRun run;
  Districts(run, 1, "Сеть по районам");
  TabView(1, run.Count(), run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), ".");
  CMDIChildWnd* child = frame->MDIGetActive();
  ASSERT_NE(child, nullptr);
  child->MoveWindow(0, 0, 640, 420);
  PumpPending();
  ASSERT_TRUE(GrabPng(child->m_hWnd, m_folder.File("view.png")));
  EXPECT_EQ(ComparePngWithReference(m_folder.File("view.png"),
                                    std::string(ULM_SOURCE_DIR) + "/docs/images/samlocht-view.png"),
            "");
}
