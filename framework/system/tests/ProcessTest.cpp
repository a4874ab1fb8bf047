#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "system/Error.h"
#include "system/FileSystem.h"
#include "system/Process.h"
#include "system/SysInfo.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/Waits.h"

using ulm::testing::ReadTextFile;
using ulm::testing::TempFolderTest;

namespace {

BOOL Start(std::string cmd, const char* folder, PROCESS_INFORMATION* pi) {
  STARTUPINFO si{};
  si.cb = sizeof si;
  return CreateProcess(nullptr, cmd.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, folder,
                       &si, pi);
}

DWORD WaitExit(const PROCESS_INFORMATION& pi) {
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 12345;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

}  // namespace

TEST(CommandLineTest, SplitsAsThePlatformsProgramsDo) {
  struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"Ravlet.exe /n 12", {"Ravlet.exe", "/n", "12"}},
      {"  Vosp.exe  ", {"Vosp.exe"}},
      {"\"C:\\Program Files\\Town\\krenolt.exe\" a", {"C:\\Program Files\\Town\\krenolt.exe", "a"}},
      {"p \"two words\" x\"y z\"w", {"p", "two words", "xy zw"}},
      {"p a\\\\b \\\"q\\\" c\\\\\\\\\"d e\"", {"p", "a\\\\b", "\"q\"", "c\\\\d e"}},
      {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
      {"p \"\" end", {"p", "", "end"}},
      {"p\ta\t\tb", {"p", "a", "b"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ulm::SplitCommandLine(c.line), c.words) << c.line;
}

using ProcessTest = TempFolderTest;

TEST_F(ProcessTest, StartsAProgramInAFolderAndReadsItsExitCode) {
  mkdir("work", 0755);
  PROCESS_INFORMATION pi{};
  // The program named as the system names it: mixed case and ".exe".
  ASSERT_TRUE(Start("UlmSysHelper.exe cwd 7", "Work", &pi)) << GetLastError();
  EXPECT_NE(pi.dwProcessId, 0u);
  EXPECT_EQ(WaitExit(pi), 7u);
  EXPECT_EQ(ReadTextFile("work/cwd.txt"), m_folder.File("work"));

  // Without a folder it works in the caller's current folder.
  ASSERT_TRUE(Start("ulmsyshelper cwd 0", nullptr, &pi));
  EXPECT_EQ(WaitExit(pi), 0u);
  EXPECT_EQ(ReadTextFile("cwd.txt"), m_folder.Path());
}

// Arguments reach the program exactly as written: no shell sees them.
TEST_F(ProcessTest, ArgumentsArePassedWithoutAShell) {
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(Start("UlmSysHelper.exe args \"a b\" ;rm -rf x $(id) `id` \"q\\\"t\" >out", nullptr, &pi));
  EXPECT_EQ(WaitExit(pi), 0u);
  EXPECT_EQ(ReadTextFile("args.txt"), "a b\n;rm\n-rf\nx\n$(id)\n`id`\nq\"t\n>out\n");
  EXPECT_FALSE(ulm::testing::FileExists("out"));
}

// Files the caller has open are not handed to the program it starts.
TEST_F(ProcessTest, OpenFilesAreNotInherited) {
  int fd = open("held.txt", O_CREAT | O_WRONLY, 0644);  // without close-on-exec
  ASSERT_GE(fd, 3);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(Start("UlmSysHelper.exe fds", nullptr, &pi));
  EXPECT_EQ(WaitExit(pi), 0u);
  close(fd);
  EXPECT_EQ(ReadTextFile("fds.txt"), "");
}

// A program's standard handles can be files of the caller; one left out is the null device.
TEST_F(ProcessTest, StandardHandlesAreTheGivenFiles) {
  ulm::testing::WriteTextFile("in.txt", "line 1\nline 2\n");
  HANDLE in = CreateFile("in.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE out = CreateFile("out.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  std::string cmd = "UlmSysHelper.exe echo";
  STARTUPINFO si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = out;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(WaitExit(pi), 0u);
  EXPECT_TRUE(CloseHandle(in));
  EXPECT_TRUE(CloseHandle(out));
  EXPECT_EQ(ReadTextFile("out.txt"), "line 1\nline 2\nerr\n");

  // No input given: the program reads the null device and ends at once.
  out = CreateFile("out2.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  si.hStdInput = nullptr;
  si.hStdOutput = out;
  si.hStdError = nullptr;
  ASSERT_TRUE(CreateProcess(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(WaitExit(pi), 0u);
  CloseHandle(out);
  EXPECT_EQ(ReadTextFile("out2.txt"), "");

  // A handle that is not a file is refused; so are files that cannot be opened.
  HANDLE ev = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  si.hStdOutput = ev;
  EXPECT_FALSE(CreateProcess(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(ev);
  EXPECT_EQ(CreateFile("none.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(CreateFile("in.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
}

TEST_F(ProcessTest, FailuresAreReported) {
  PROCESS_INFORMATION pi{};
  SetLastError(0);
  EXPECT_FALSE(Start("NoSuchProgram.exe 1", nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(Start("UlmSysHelper.exe cwd 0", "no-such-folder", &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  // A file that is not a program.
  ulm::testing::WriteTextFile("fake", "not a program");
  chmod("fake", 0755);
  EXPECT_FALSE(Start(m_folder.File("fake"), nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
  EXPECT_EQ(WinExec("NoSuchProgram.exe", SW_SHOW), 2u);
  EXPECT_GT(WinExec("UlmSysHelper.exe sleep 1", SW_SHOW), 31u);
  DWORD code;
  EXPECT_FALSE(GetExitCodeProcess(reinterpret_cast<HANDLE>(0x4444), &code));
}

TEST_F(ProcessTest, RunningProcessIsStillActiveUntilTerminated) {
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(Start("UlmSysHelper.exe sleep 600000", nullptr, &pi));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 50), WAIT_TIMEOUT);
  EXPECT_TRUE(TerminateProcess(pi.hProcess, 5));
  EXPECT_EQ(WaitExit(pi), 5u);
}

// A program that starts is waited for until its message loop is ready (the program then still
// runs); a program without windows does not hold the caller.
TEST_F(ProcessTest, WaitForInputIdleWaitsForTheMessageLoop) {
  // The helper is ready for input when this test says so.
  const std::string name = "UlmTest_go_" + std::to_string(getpid());
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(go, nullptr);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(Start("UlmSysHelper.exe idle " + name, nullptr, &pi));
  EXPECT_EQ(WaitForInputIdle(pi.hProcess, 100), WAIT_TIMEOUT);
  ASSERT_TRUE(ulm::testing::WaitUntil([] { return ulm::testing::FileExists("announced.txt"); }));
  std::atomic<bool> ready{false};
  std::thread later([&] {
    Sleep(300);
    ready = true;
    SetEvent(go);
  });
  EXPECT_EQ(WaitForInputIdle(pi.hProcess, INFINITE), 0u);
  EXPECT_TRUE(ready) << "not before the program was ready";
  later.join();
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, STILL_ACTIVE);
  TerminateProcess(pi.hProcess, 0);
  WaitExit(pi);
  CloseHandle(go);

  ASSERT_TRUE(Start("UlmSysHelper.exe sleep 600000", nullptr, &pi));
  EXPECT_EQ(WaitForInputIdle(pi.hProcess, INFINITE), 0u);
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, STILL_ACTIVE);
  TerminateProcess(pi.hProcess, 0);
  WaitExit(pi);
}

// A wait on an event and a process together ends with whichever comes first.
TEST_F(ProcessTest, WaitOnAProcessAndAnEventTogether) {
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(Start("UlmSysHelper.exe sleep 100", nullptr, &pi));
  HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE both[2] = {e, pi.hProcess};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 20), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 20000), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT) << "the event is not set";
  SetEvent(e);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  CloseHandle(e);
  EXPECT_EQ(WaitExit(pi), 0u);
}

namespace {
int g_pumped = 0;
HANDLE g_pumpedThrice = nullptr;
void CountPump() {
  if (++g_pumped == 3) SetEvent(g_pumpedThrice);
}
}  // namespace

// The program ends only once the waiting side has pumped three times.
TEST_F(ProcessTest, WaitingPumpsTheUserInterface) {
  const std::string name = "UlmTest_pumped_" + std::to_string(getpid());
  g_pumpedThrice = CreateEvent(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(g_pumpedThrice, nullptr);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(Start("UlmSysHelper.exe waitevent " + name + " 600000", nullptr, &pi));
  ulm::ULM_WAIT_PUMP old = ulm::SetWaitPump(CountPump);
  EXPECT_EQ(ulm::WaitPumping(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  ulm::SetWaitPump(old);
  EXPECT_GE(g_pumped, 3);
  EXPECT_EQ(WaitExit(pi), 0u);
  CloseHandle(g_pumpedThrice);
}

// "open" goes to the desktop's opener with the document as one argument; a stand-in opener on
// PATH records what it was given.
TEST_F(ProcessTest, ShellOpenHandsDocumentsAndAddressesToTheDesktop) {
  ulm::testing::WriteTextFile(
      "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" >> \"" + m_folder.File("opened.txt") + "\"\n");
  chmod("xdg-open", 0755);
  std::string path = m_folder.Path() + ":" + (getenv("PATH") ? getenv("PATH") : "");
  ulm::testing::ScopedEnvironment env("PATH", path.c_str());
  ulm::testing::WriteTextFile("Report; rm x.txt", "text");
  chmod("Report; rm x.txt", 0755);  // an executable bit does not make a document a program

  auto ok = [](HINSTANCE h) { return reinterpret_cast<intptr_t>(h) > 32; };
  EXPECT_TRUE(ok(ShellExecute(nullptr, "open", "report; RM X.TXT", nullptr, nullptr, SW_SHOWNORMAL)));
  EXPECT_TRUE(ok(ShellExecute(nullptr, "open", "http://example.org/a b", nullptr, nullptr, SW_SHOWNORMAL)));
  EXPECT_EQ(
      reinterpret_cast<intptr_t>(ShellExecute(nullptr, "open", "missing.doc", nullptr, nullptr, SW_SHOW)),
      SE_ERR_FNF);
  EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecute(nullptr, "print", "x", nullptr, nullptr, SW_SHOW)),
            SE_ERR_NOASSOC);
  auto lines = [] {
    std::string s = ReadTextFile("opened.txt");
    return std::count(s.begin(), s.end(), '\n');
  };
  ulm::testing::WaitUntil([&] { return lines() >= 4; });
  std::string opened = ReadTextFile("opened.txt");
  EXPECT_NE(opened.find("1\n" + m_folder.File("Report; rm x.txt") + "\n"), std::string::npos) << opened;
  EXPECT_NE(opened.find("1\nhttp://example.org/a b\n"), std::string::npos) << opened;
}
