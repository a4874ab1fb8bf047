#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "system/Error.h"
#include "system/Process.h"
#include "system/Sync.h"
#include "system/SysInfo.h"
#include "testing/Waits.h"

namespace {

// Names of this test process only, so that parallel test runs never meet.
std::string Name(const char* base) {
  return std::string("UlmTest_") + base + "_" + std::to_string(getpid());
}

// Starts the helper program with a command line and returns its process handle.
HANDLE StartHelper(const std::string& args) {
  std::string cmd = "UlmSysHelper.exe " + args;
  STARTUPINFO si{};
  PROCESS_INFORMATION pi{};
  if (!CreateProcess(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

DWORD ExitCodeAfterWait(HANDLE h, DWORD ms = 60000) {
  if (WaitForSingleObject(h, ms) != WAIT_OBJECT_0) return 9999;
  DWORD code = 0;
  GetExitCodeProcess(h, &code);
  return code;
}

}  // namespace

TEST(SyncTest, NamedObjectsAreFoundByNameAndVanishWithTheirLastHandle) {
  std::string name = Name("ev");
  SetLastError(0);
  EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  HANDLE a = CreateEvent(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE b = CreateEvent(nullptr, FALSE, TRUE, name.c_str());  // the same object; its states stay
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
  HANDLE c = OpenEvent(SYNCHRONIZE, FALSE, name.c_str());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(SetEvent(a));
  EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_OBJECT_0);
  // A mutex cannot take the name of an event.
  EXPECT_EQ(CreateMutex(nullptr, FALSE, name.c_str()), nullptr);

  EXPECT_TRUE(CloseHandle(a));
  EXPECT_TRUE(CloseHandle(b));
  EXPECT_NE(OpenEvent(SYNCHRONIZE, FALSE, name.c_str()), nullptr) << "c still holds it";
  EXPECT_TRUE(CloseHandle(c));
  EXPECT_FALSE(CloseHandle(c));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_FAILED);
}

TEST(SyncTest, WaitTimesOut) {
  HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(e, 60), WAIT_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(55));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  SetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0) << "a manual-reset event stays set";
  ResetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
}

// An automatic event releases one waiter per SetEvent; a manual one releases all.
TEST(SyncTest, AutoResetReleasesOneWaiterManualReleasesAll) {
  for (BOOL manual : {FALSE, TRUE}) {
    HANDLE e = CreateEvent(nullptr, manual, FALSE, nullptr);
    std::atomic<int> released{0};
    std::thread w1([&] { released += WaitForSingleObject(e, 600000) == WAIT_OBJECT_0; });
    std::thread w2([&] { released += WaitForSingleObject(e, 600000) == WAIT_OBJECT_0; });
    Sleep(100);  // most likely both wait by now; a waiter that comes later meets the same event
    SetEvent(e);
    const int want = manual ? 2 : 1;
    EXPECT_TRUE(ulm::testing::WaitUntil([&] { return released.load() >= want; })) << "manual " << manual;
    if (!manual) {
      EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT) << "the waiter took the signal";
      Sleep(100);
      EXPECT_EQ(released.load(), 1) << "the other waiter still waits";
      SetEvent(e);
    }
    w1.join();
    w2.join();
    EXPECT_EQ(released.load(), 2);
    CloseHandle(e);
  }
}

TEST(SyncTest, WaitForAnyAndForAll) {
  HANDLE h[3] = {CreateEvent(nullptr, FALSE, FALSE, nullptr), CreateEvent(nullptr, FALSE, FALSE, nullptr),
                 CreateMutex(nullptr, FALSE, nullptr)};
  EXPECT_EQ(WaitForMultipleObjects(2, h, FALSE, 10), WAIT_TIMEOUT);
  SetEvent(h[1]);
  EXPECT_EQ(WaitForMultipleObjects(2, h, FALSE, 10), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, h, FALSE, 0), WAIT_TIMEOUT) << "the automatic event was taken";

  // Wait-all takes nothing until everything is ready at once.
  SetEvent(h[0]);
  EXPECT_EQ(WaitForMultipleObjects(2, h, TRUE, 20), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(h[0], 0), WAIT_OBJECT_0) << "still set after the failed wait-all";
  SetEvent(h[0]);
  std::thread later([&] {
    Sleep(50);
    SetEvent(h[1]);
  });
  EXPECT_EQ(WaitForMultipleObjects(3, h, TRUE, 60000), WAIT_OBJECT_0);
  later.join();
  EXPECT_EQ(WaitForSingleObject(h[0], 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(h[2])) << "wait-all took the mutex";

  HANDLE bad[2] = {h[0], reinterpret_cast<HANDLE>(0x7777)};
  EXPECT_EQ(WaitForMultipleObjects(2, bad, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMultipleObjects(0, h, FALSE, 0), WAIT_FAILED);
  for (HANDLE x : h) CloseHandle(x);
}

TEST(SyncTest, MutexBelongsToOneThreadAtATime) {
  HANDLE m = CreateMutex(nullptr, TRUE, Name("mx").c_str());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "the owner takes it again";
  std::thread other([&] {
    EXPECT_EQ(WaitForSingleObject(m, 30), WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  });
  other.join();
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m)) << "released as often as taken";
  std::thread taker([&] {
    EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_OBJECT_0);
    ReleaseMutex(m);
  });
  taker.join();
  CloseHandle(m);
}

// The shell's start-up hand-shake: one process sets a named event another waits for.
TEST(SyncTest, EventSetInOneProcessReleasesAWaitInAnother) {
  std::string name = Name("run");
  HANDLE e = CreateEvent(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(e, nullptr);
  HANDLE setter = StartHelper("setevent " + name);
  ASSERT_NE(setter, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 60000), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeAfterWait(setter), 0u);
  CloseHandle(setter);

  ResetEvent(e);
  HANDLE waiter = StartHelper("waitevent " + name + " 600000");
  ASSERT_NE(waiter, nullptr);
  EXPECT_EQ(WaitForSingleObject(waiter, 200), WAIT_TIMEOUT) << "the other process is still waiting";
  SetEvent(e);
  EXPECT_EQ(ExitCodeAfterWait(waiter), 0u);
  CloseHandle(waiter);
  CloseHandle(e);
}

// A mutex whose owner ends without releasing it is handed on as abandoned, never stuck.
TEST(SyncTest, MutexOfAnEndedProcessIsAbandoned) {
  std::string name = Name("ab");
  HANDLE m = CreateMutex(nullptr, FALSE, name.c_str());
  ASSERT_NE(m, nullptr);
  HANDLE holder = StartHelper("holdmutex " + name);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(ExitCodeAfterWait(holder), 0u);
  CloseHandle(holder);
  EXPECT_EQ(WaitForSingleObject(m, 60000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m)) << "the waiter owns it now";
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "abandoned only once";
  ReleaseMutex(m);

  // A waiter already blocked when the owner dies is released too (here the owner is a fork, which
  // tells when it owns the mutex).
  int pipefd[2], owned[2];
  ASSERT_EQ(pipe(pipefd), 0);
  ASSERT_EQ(pipe(owned), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    char o = WaitForSingleObject(m, 60000) == WAIT_OBJECT_0 ? '1' : '0';
    (void)!write(owned[1], &o, 1);
    char c;
    (void)!read(pipefd[0], &c, 1);  // until the parent is waiting
    _exit(0);
  }
  char o = 0;
  ASSERT_EQ(read(owned[0], &o, 1), 1);
  ASSERT_EQ(o, '1');
  close(owned[0]);
  close(owned[1]);
  std::thread killer([&] {
    Sleep(100);  // most likely the parent waits by now; if not, it meets the abandoned mutex
    (void)!write(pipefd[1], "x", 1);
    waitpid(pid, nullptr, 0);
  });
  EXPECT_EQ(WaitForSingleObject(m, 60000), WAIT_ABANDONED);
  killer.join();
  ReleaseMutex(m);
  CloseHandle(m);
}

TEST(SyncTest, MutexOfAnEndedThreadIsAbandoned) {
  HANDLE m = CreateMutex(nullptr, FALSE, nullptr);
  std::thread owner([&] { EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0); });
  owner.join();
  EXPECT_EQ(WaitForSingleObject(m, 60000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
}

TEST(SyncTest, PulseReleasesWaitersWithoutLeavingTheEventSet) {
  HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> released{0};
  std::thread w([&] { released += WaitForSingleObject(e, 600000) == WAIT_OBJECT_0; });
  // A pulse before the waiter waits releases nobody: pulse until it is released.
  EXPECT_TRUE(ulm::testing::WaitUntil([&] {
    PulseEvent(e);
    return released.load() > 0;
  }));
  if (!released.load()) SetEvent(e);  // the thread must end
  w.join();
  EXPECT_EQ(released.load(), 1);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
}

namespace {
bool g_input = false;
BOOL InputPending(DWORD mask) {
  return g_input && (mask & QS_POSTMESSAGE);
}
}  // namespace

// The wait of a program that keeps its windows alive: ends on the object or on input.
TEST(SyncTest, MessageWaitEndsOnObjectsOrInput) {
  HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ulm::ULM_INPUT_PENDING old = ulm::SetInputPendingCheck(InputPending);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 30, QS_ALLINPUT), WAIT_TIMEOUT);
  std::thread input([] {
    Sleep(50);
    g_input = true;
  });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 60000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  input.join();
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 0, QS_KEY), WAIT_TIMEOUT) << "input of another kind";
  SetEvent(e);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0);
  ulm::SetInputPendingCheck(old);
  CloseHandle(e);
}
