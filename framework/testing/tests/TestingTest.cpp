/*
 * Checks the test helpers on real folders, variables, message boxes and child processes. Most of
 * them change state of the whole process in their constructor and put it back in their destructor,
 * so inner scopes end a helper's life before the restored state is checked. The last test writes
 * shell scripts, starts them through CreateProcess, and controls them through a process-number
 * file or a count file.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "system/Process.h"
#include "testing/testing.h"

using namespace ulm::testing;

TEST(TempFolderTest, IsTheCurrentFolderAndGoesAway) {
  char before[4096], inside[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  std::string path;
  {
    TempFolder folder;
    path = folder.Path();
    ASSERT_NE(getcwd(inside, sizeof inside), nullptr);
    EXPECT_EQ(path, inside);
    // Written by a relative name and read back by the full path: both reach one file only while
    // the folder is the current one.
    ASSERT_TRUE(WriteIniFile("x.ini", {{"S", {{"k", "v"}}}}, true));
    EXPECT_EQ(ReadTextFile(folder.File("x.ini")), "[S]\r\nk=v\r\n");
  }
  EXPECT_FALSE(FileExists(path));
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

TEST(ScopedEnvironmentTest, RestoresThePreviousValue) {
  setenv("ULM_TEST_VAR", "old", 1);
  {
    ScopedEnvironment a("ULM_TEST_VAR", "new");
    EXPECT_STREQ(getenv("ULM_TEST_VAR"), "new");
    // The guards end in reverse order: b puts back "new", then a puts back "old".
    ScopedEnvironment b("ULM_TEST_VAR", nullptr);
    EXPECT_EQ(getenv("ULM_TEST_VAR"), nullptr);
  }
  EXPECT_STREQ(getenv("ULM_TEST_VAR"), "old");
}

TEST(MessageBoxAnswererTest, AnswersByRulesAndRecordsEachBox) {
  {
    MessageBoxAnswerer answers(IDCANCEL);
    answers.Answer("Удалить", IDYES).Answer("lock", IDRETRY);
    EXPECT_EQ(AfxMessageBox("Удалить узел 12?", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(AfxMessageBox("The base is locked", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(AfxMessageBox("Anything else", MB_OKCANCEL), IDCANCEL);
    {
      MessageBoxAnswerer inner;  // the default button of each box
      EXPECT_EQ(AfxMessageBox("Inner", MB_YESNO), IDYES);
      EXPECT_EQ(inner.Count(), 1u);
    }
    // No rule matches this text, so the fallback IDCANCEL comes back even though the box has only
    // an OK button. The inner box is not among the four recorded here.
    EXPECT_EQ(AfxShowMessageBox(nullptr, "After inner", "Caption", MB_OK), IDCANCEL);
    ASSERT_EQ(answers.Count(), 4u);
    EXPECT_EQ(answers.Boxes()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(answers.Boxes()[3].caption, "Caption");
    EXPECT_TRUE(answers.Shown("locked"));
    EXPECT_FALSE(answers.Shown("Inner"));
  }
  // Gone: the previous handler answers again (the default one gives the default button).
  EXPECT_EQ(AfxShowMessageBox(nullptr, "to stderr", "test", MB_OK), IDOK);
}

TEST(RunProgramTest, CapturesOutputExitCodeAndFolder) {
  TempFolder folder;
  ProgramResult r = RunProgram("printf", {"%s|%s", "a b", "c"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "a b|c");
  r = RunProgram("/bin/sh", {"-c", "pwd; echo err >&2; exit 3"}, "/");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.output, "/\nerr\n");
  // The limit of 1 ends the wait long before the sleep would finish.
  r = RunProgram("sleep", {"600"}, "", 1);
  EXPECT_TRUE(r.timedOut);
  r = RunProgram("no-such-program-here", {});
  EXPECT_EQ(r.exitCode, 127);
}

// A stand-in that must stay runs until the test ends it; one that waits on a count in a file ends
// once the count moves.
TEST(WaitsTest, StandInsStayUntilEndedOrReleased) {
  TempFolder folder;
  // Returns the process handle, which the caller must close; the thread handle is closed here.
  auto start = [&](const std::string& name, const std::string& body) {
    WriteTextFile(folder.File(name), "#!/bin/sh\n" + body);
    chmod(folder.File(name).c_str(), 0755);
    std::string cmd = folder.File(name);
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    EXPECT_TRUE(CreateProcess(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(pi.hThread);
    return pi.hProcess;
  };
  {
    LingeringStandIn stays(folder.File("stays.pid"));
    HANDLE h = start("stays", stays.Lines());
    EXPECT_EQ(WaitForSingleObject(h, 200), WAIT_TIMEOUT);
    EXPECT_TRUE(stays.End());
    EXPECT_EQ(WaitForSingleObject(h, 60000), WAIT_OBJECT_0);
    // The first End() removed the number file, so a second finds nothing to kill.
    EXPECT_FALSE(stays.End(0)) << "ended once";
    CloseHandle(h);
  }
  FileCounter count(folder.File("count"));
  HANDLE h = start("waits", count.WaitLines() + "exit 5\n");
  EXPECT_EQ(WaitForSingleObject(h, 200), WAIT_TIMEOUT);
  // Bumped repeatedly, because the script may read its starting count only after an early bump and
  // would then wait for another.
  EXPECT_TRUE(WaitUntil([&] {
    count.Bump();
    return WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
  }));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(h, &code));
  EXPECT_EQ(code, 5u);
  CloseHandle(h);
}
