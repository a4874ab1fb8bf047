// The spreadsheet output: the exchange file of a run and of a graph, the graph runner started in
// the working folder and waited for with the windows kept painted, and the calls to the automation
// server during a period of use.
#include <gtest/gtest.h>

#include <functional>

#include <QTimer>

#include <sys/stat.h>

#include "DocRecords.h"
#include "OutsideProgramsTest.h"
#include "system/CodePage.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiTestApp.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"
#include "ylmask/DocWriters.h"
#include "ylmask/Ylmask.h"

using namespace ulm::testing;
using namespace ylmtest;

namespace {

class SpreadsheetExchangeTest : public TempFolderTest {
 protected:
  void SetUp() override {
    EnsureUiApp();
    WriteTextFile("mnevo.ini", "[GLOBAL]\nSHOWHTML=0\n");
  }
  std::string Folder() const { return m_folder.Path(); }
  OutsidePrograms programs{m_folder.Path()};
  MessageBoxAnswerer boxes{IDOK};
};

std::string Cp1251(const std::string& utf8) {
  return ulm::ToCodePage(utf8, 1251);
}

}  // namespace

// Nothing built: the kind mark and the mode, and the runner all the same; the graph workbook alone
// writes no file.
TEST_F(SpreadsheetExchangeTest, ARunWithoutDocumentsAndTheGraphWorkbook) {
  DocRun run;
  for (int mode : {0, -5}) {
    ASSERT_EQ(ViewDoc(mode, 0, run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), &run.lines),
              1);
    EXPECT_EQ(ReadTextFile("DOC.EXC"), "\xC4&\\\n" + std::to_string(mode) + "&\\");
  }
  remove("DOC.EXC");
  ASSERT_EQ(ViewDoc(-13, 0, run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), &run.lines), 1);
  EXPECT_FALSE(FileExists("DOC.EXC"));
  const std::string started = "Sadrovin.exe Wref.XLS | " + Folder() + "\n";
  EXPECT_EQ(programs.Started(), started + started + started);
  EXPECT_EQ(boxes.Count(), 0u);
}

// An exchange file that cannot be written is told, the runner is not started, and the call fails.
TEST_F(SpreadsheetExchangeTest, AnExchangeFileThatCannotBeWrittenFailsTheCall) {
  // Neither a document nor a graph starts the runner on a file it could not write (the runner
  // would show what an earlier call left there).
  DocRun run;
  GraphRec graph;
  graph.headText = "График";
  ASSERT_EQ(mkdir("DOC.EXC", 0700), 0);
  struct Case {
    const char* what;
    std::function<int()> call;
  } cases[] = {
      {"document",
       [&] {
         return ViewDoc(0, 0, run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), &run.lines);
       }},
      {"graph", [&] { return wGraph("График", 0, &graph); }},
  };
  for (const Case& c : cases) {
    boxes.Clear();
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(programs.Started(), "") << c.what;
    ASSERT_EQ(boxes.Count(), 1u) << c.what;
    EXPECT_NE(boxes.Boxes()[0].text.find("DOC.EXC"), std::string::npos) << c.what;
  }
}

// A document with side columns: its records line by line, the side places of its grid empty; a
// line break in a text is a blank and "&\" inside a text becomes "&/", so that every value ends
// where the reader splits.
TEST_F(SpreadsheetExchangeTest, TheRecordsOfARunLineByLine) {
  DocRun run;
  run.Doc(12, "Узлы\nпо районам &\\ типам", 10).pageBreak = 1;
  run.Param("Район", "Центр");
  run.Col({"Район", 8, 1});
  run.Col({"Узел", 6, 3, 1, 2});
  run.Head(1, 1, 1, "Узлы");
  run.Side(1, 1, 2, "Центр");
  run.Row({"1"}, 2);
  run.Row({"2\r\n"}, 2);
  run.Total({"Всего", 1, 1, 2, 0});
  ASSERT_EQ(ViewDoc(1, 1, run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), &run.lines), 1);
  EXPECT_EQ(ReadTextFile("DOC.EXC"),
            Cp1251("Д&\\\n"
                   "1&\\1&\\\n"
                   "Узлы по районам &/ типам&\\1&\\2&\\2&\\1&\\1&\\0&\\0&\\12&\\1&\\1&\\10&\\1&\\\n"
                   "Район&\\Центр&\\\n"
                   "1&\\Район&\\8&\\1&\\77&\\\n"
                   "2&\\Узел&\\6&\\3&\\1&\\\n"
                   "1&\\1&\\Узлы&\\1&\\\n"
                   "1&\\1&\\Центр&\\2&\\\n"
                   "&\\1&\\\n"
                   "&\\2 &\\\n"
                   "1&\\Всего&\\1&\\1&\\2&\\0&\\"));
}

// A graph: its head line, 256 categories to a line, ranges and series with decimal commas (also in
// the caller's texts), marks 128 pairs to a line; then the runner with WGRAPH.XLS.
TEST_F(SpreadsheetExchangeTest, AGraphsExchangeFile) {
  GraphRec g;
  g.headText = "Пьезометр";
  g.flagA = 1;
  g.textB = "b";
  g.flagB = 2;
  g.textC = "c";
  for (int i = 0; i < 300; ++i) g.categories.Add(CString(std::to_string(i).c_str()));
  GraphRange range;
  range.texts[0] = "A1";
  range.texts[1] = "1.5";
  range.texts[2] = "2.5";
  range.texts[3] = "3.25";
  g.rangeList.Add(range);
  GraphSeries s;
  s.name = "Напор";
  s.byteA = 1;
  s.number = 7;
  s.byteB = 2;
  s.values.Add("10.5");
  s.values.Add("11");
  s.fiveTexts[0] = "0.1";
  g.seriesList.Add(s);
  for (int i = 0; i < 130; ++i) g.marks.Add(GraphMark{i, BYTE(i % 3)});
  ASSERT_EQ(wGraph("График", 0, &g), 1);
  std::string text = ulm::FromCodePage(ReadTextFile("DOC.EXC"), 1251);
  std::vector<std::string> lines(1);
  for (char c : text)
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  auto count = [](const std::string& line) {
    size_t n = 0;
    for (size_t at = line.find("&\\"); at != std::string::npos; at = line.find("&\\", at + 2)) ++n;
    return n;
  };
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "Г&\\");
  EXPECT_EQ(lines[1], "Пьезометр&\\1&\\b&\\График&\\300&\\1&\\1&\\0&\\c&\\130&\\&\\&\\&\\&\\&\\");
  EXPECT_EQ(count(lines[2]), 256u);
  EXPECT_EQ(count(lines[3]), 44u);
  EXPECT_EQ(lines[3].substr(0, 5), "256&\\");
  EXPECT_EQ(lines[4], "A1&\\1.5&\\2,5&\\3,25&\\");
  EXPECT_EQ(lines[5], "Напор&\\&\\&\\1&\\7&\\2&\\2&\\0,1&\\&\\&\\&\\&\\");
  EXPECT_EQ(lines[6], "10,5&\\11&\\");
  EXPECT_EQ(count(lines[7]), 256u);  // 128 pairs
  EXPECT_EQ(lines[8], "128&\\2&\\129&\\0&\\");
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(g.rangeList[0].texts[2], CString("2,5"));  // the caller's texts changed too
  EXPECT_EQ(programs.Started(), "Sadrovin.exe WGRAPH.XLS | " + Folder() + "\n");
}

// While the runner works, the windows are painted and answer their timers, the main window is
// disabled, and the wait ends when the runner does; a command of any length reaches it whole.
TEST_F(SpreadsheetExchangeTest, TheRunnerIsWaitedForWithTheWindowsKeptPainted) {
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Ulmavet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  AfxGetApp()->m_pMainWnd = frame;
  frame->UpdateWindow();
  ScopedEnvironment wait("ULM_RECORDER_WAIT", m_folder.File("go").c_str());
  bool disabled = false;
  int paintsBefore = -1, paintsDuring = 0;
  // The runner ends when the test writes "go", which only a timer answered during the wait does.
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (paintsBefore < 0) {
      disabled = !frame->IsWindowEnabled();
      paintsBefore = frame->GetPaintCount();
      frame->Invalidate();
      return;
    }
    paintsDuring = frame->GetPaintCount();
    if (paintsDuring == paintsBefore) return;
    timer.stop();
    WriteTextFile(m_folder.File("go"), "");
  });
  timer.start(5);
  const std::string name = "Книга " + std::string(120, 'x') + ".XLS";
  ylmask::StartGraphRunner(name.c_str());
  EXPECT_TRUE(FileExists(m_folder.File("go")));
  EXPECT_TRUE(disabled);
  EXPECT_GT(paintsDuring, paintsBefore);
  EXPECT_TRUE(frame->IsWindowEnabled());
  EXPECT_EQ(programs.Started(), "Sadrovin.exe " + name + " | " + Folder() + "\n");
  AfxGetApp()->m_pMainWnd = nullptr;
  frame->DestroyWindow();
}

// A runner that is not there is reported with its command and the system's error.
TEST_F(SpreadsheetExchangeTest, AMissingRunnerIsReported) {
  ScopedEnvironment path("PATH", "/nonexistent");
  ylmask::StartGraphRunner("Wref.XLS");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Ошибка при запуске:\n  команда = Sadrovin.exe Wref.XLS\n  error = 2");
  boxes.Clear();
}

// A period of use: the server gets its methods 2, 1 and 3 with the working folder; the count is
// this process's and never goes below 0, so that a workbook is refused outside a period.
TEST_F(SpreadsheetExchangeTest, APeriodOfSpreadsheetUse) {
  ASSERT_EQ(ylmask::SpreadsheetUsers(), 0);
  OutExcel();
  EXPECT_EQ(ylmask::SpreadsheetUsers(), 0);
  EXPECT_EQ(RunExcel("Wref.XLS"), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Cистема завершила работу. Отображение невозможно!");
  EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONSTOP));
  GetExcel();
  EXPECT_EQ(ylmask::SpreadsheetUsers(), 1);
  EXPECT_EQ(RunExcel("Отчёт.XLS"), 1);
  OutExcel();
  EXPECT_EQ(ylmask::SpreadsheetUsers(), 0);
  const std::string f = Folder();
  EXPECT_EQ(programs.Calls(), "create Quildex.Book\ninvoke 3 [" + f +
                                  "]\nrelease\ncreate Quildex.Book\ninvoke 2 [" + f +
                                  "]\nrelease\ncreate Quildex.Book\ninvoke 1 [Отчёт.XLS] [" + f +
                                  "]\nrelease\ncreate Quildex.Book\ninvoke 3 [" + f + "]\nrelease\n");
  // Without a server the count still follows the calls.
  ulm::SetDispatchServerFolders({m_folder.Path()});
  GetExcel();
  EXPECT_EQ(ylmask::SpreadsheetUsers(), 1);
  EXPECT_EQ(RunExcel("Wref.XLS"), 1);
  OutExcel();
  EXPECT_EQ(ylmask::SpreadsheetUsers(), 0);
  boxes.Clear();
}
