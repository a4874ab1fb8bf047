// External tasks on the demo town: the tasks and entries of an object, a query name that is not a
// table or query of the network base, and the start of a task program with its arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "DemoCurBases.h"
#include "krenolt/ExtTask.h"
#include "krenolt/KrenoltApp.h"
#include "semvolt/CurBases.h"
#include "testing/TextFiles.h"
#include "testing/Waits.h"
#include "tolvar/ProfileFunc.h"

using namespace demotest;

namespace {

class AppExtTaskTest : public DemoCurBasesTest {
 protected:
  void SetUp() override {
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    // The program's texts and dialogs (the program loads them at its start).
    ASSERT_NE(LoadResDll("Krenolt"), nullptr);
    running = std::make_unique<ulm::testing::LingeringStandIn>(town + "/tasks/running.pid");
  }
  // A task program in the town that writes each argument on a line of its log, then exits `code`
  // (0: stays running until the test ends it).
  std::string Script(const std::string& name, int code) {
    std::string path = town + "/tasks/" + name;
    std::string body = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + town + "/tasks/" + name +
                       ".log\"; done\n";
    if (code) body += "exit " + std::to_string(code) + "\n";
    else
      body += running->Lines();
    EXPECT_TRUE(ulm::testing::WriteTextFile(path, body));
    chmod(path.c_str(), 0755);
    return path;
  }
  long Nodes() { return Count(4, "SELECT COUNT(*) FROM node"); }
  // The log a task program writes, once it holds `last`.
  std::string LogWith(const std::string& log, const std::string& last) {
    std::string text;
    ulm::testing::WaitUntil(
        [&] { return (text = ulm::testing::ReadTextFile(log)).find(last) != std::string::npos; });
    return text;
  }
  // The task that stays runs for minutes, far past the start's wait, until the test ends it.
  std::unique_ptr<ulm::testing::LingeringStandIn> running;
};

}  // namespace

TEST_F(AppExtTaskTest, TasksOfAnObjectAndTheirEntries) {
  // The demo's task applies to nodes, for every person and code.
  auto tasks = ReadExtTasks(1, 3, -1);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].TASKNAME, "Карточка объекта");
  EXPECT_TRUE(ReadExtTasks(1, 0, -1).empty());
  // A task without an object kind is listed for every kind.
  Query(3, "INSERT INTO exttask (NUMTASK, TASKNAME, TASKPATH, MENUTEXTQ) VALUES (2, 'Общая', '/bin/true', 'taskobjcard')");
  EXPECT_EQ(ReadExtTasks(1, 0, -1).size(), 1u);
  EXPECT_EQ(ReadExtTasks(2, 3, 17).size(), 2u);

  auto entries = ReadExtTaskEntries(tasks[0], 3, 1);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].NUM, 1);
  EXPECT_EQ(entries[0].CLPARAM, "--card node");
  EXPECT_TRUE(ReadExtTaskEntries(tasks[0], 3, 999999).empty());
}

TEST_F(AppExtTaskTest, AnEntryQueryNameIsNeverTakenAsSql) {
  long before = Nodes();
  ASSERT_GT(before, 0);
  CDatabNet* net = GetCurDB(CBS_NET);
  for (const char* name : {"x; DELETE FROM node", "node] WHERE 1=0; DELETE FROM [node", "nosuchquery", ""}) {
    EXPECT_TRUE(ExtTaskEntrySql(net, name, 3, 1).IsEmpty()) << name;
    EXPECT_TRUE(ReadExtTaskEntries({"t", "", "/bin/true", name}, 3, 1).empty()) << name;
  }
  EXPECT_EQ(Nodes(), before);
  EXPECT_EQ(ExtTaskEntrySql(net, "taskobjcard", 3, 12),
            "SELECT [VIDOBJ], [NUM], [NAM], [MENUTEXT], [CLPARAM] FROM [taskobjcard] WHERE [VIDOBJ]=3 AND [NUM]=12");
  EXPECT_FALSE(ExtTaskEntrySql(net, "node", 3, 12).IsEmpty());
}

TEST_F(AppExtTaskTest, TaskProgramGetsTheEntryParametersAsArgumentsWithoutAShell) {
  std::string script = Script("args.sh", 0);
  EXTTASKROW task{"t", "", script.c_str(), "taskobjcard"};
  EXTTASKENTRY entry;
  entry.CLPARAM = "--card \"узел 5\" $(id) `id` ;rm";
  CString cmd;
  EXPECT_EQ(RunExtTask(task, entry, cmd), 0u);
  EXPECT_EQ(cmd, CString(("\"" + script + "\" --card \"узел 5\" $(id) `id` ;rm").c_str()));
  EXPECT_EQ(LogWith(script + ".log", ";rm\n"), "--card\nузел 5\n$(id)\n`id`\n;rm\n");
  EXPECT_TRUE(running->End());
}

TEST_F(AppExtTaskTest, ATaskThatEndsAtOnceIsReportedWithItsExitCode) {
  // Given all the time it needs to end, however slow the machine.
  ulm::testing::LongInputIdleGrace grace;
  EXTTASKROW task{"t", "", Script("fails.sh", 3).c_str(), "taskobjcard"};
  CString cmd;
  EXPECT_EQ(RunExtTask(task, EXTTASKENTRY{}, cmd), 3u);
  task.TASKPATH = (town + "/tasks/missing").c_str();
  EXPECT_NE(RunExtTask(task, EXTTASKENTRY{}, cmd), 0u);
}

TEST_F(AppExtTaskTest, DialogListsTheTaskSelectsItsOnlyEntryAndOffersToRunIt) {
  CDExtTask dlg(nullptr, 3, 1, -1);
  ASSERT_TRUE(dlg.Create(3079));
  EXPECT_EQ(dlg.m_taskList.GetItemCount(), 1);
  EXPECT_EQ(dlg.m_taskList.GetItemText(0, 0), "Карточка объекта");
  ASSERT_EQ(dlg.m_entryList.GetItemCount(), 1);
  EXPECT_EQ(dlg.m_entryList.GetNextItem(-1, LVNI_SELECTED), 0);
  EXPECT_TRUE(dlg.GetDlgItem(3180)->IsWindowEnabled());
  EXPECT_TRUE(dlg.RunSelected());
  EXPECT_EQ(LogWith(town + "/tasks/objcard.log", "node\n"), "--card\nnode\n");
  dlg.DestroyWindow();
}
