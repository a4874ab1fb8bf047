/*
 * Starts programs and follows them to their end through the handle table. CreateProcess finds the
 * file with FindProgram, forks in Spawn and enters a process and a thread handle that share one
 * ProcessState. Poll on that state collects the child and its exit code; if the last handle closes
 * before that, the pid goes to an orphan list that later starts sweep. WaitForInputIdle and
 * SignalInputIdle meet across processes in an event named after the pid. WinExec goes through
 * CreateProcess, and so does ShellExecute for programs, while documents and addresses go to
 * xdg-open.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "Error.h"
#include "HandleTable.h"
#include "Module.h"
#include "SysInfo.h"
#include "core/Path.h"
#include "core/Utf8.h"

extern char** environ;

namespace {

// The regular-file test matters because folders usually carry the execute permission too.
bool IsProgramFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
}

bool EndsWithExe(std::string_view s) {
  // A bare ".exe" does not count, since cutting the ending off would leave an empty name.
  return s.size() > 4 && ulm::utf8::Lower(s.substr(s.size() - 4)) == ".exe";
}

// Processes whose handles were all closed before they were waited for: collected now and then so
// that they do not linger as zombies.
std::mutex g_orphanLock;
std::vector<pid_t> g_orphans;

void ReapOrphans() {
  std::lock_guard<std::mutex> lock(g_orphanLock);
  for (size_t i = 0; i < g_orphans.size();) {
    int status;
    pid_t r = waitpid(g_orphans[i], &status, WNOHANG);
    if (r == g_orphans[i] || (r < 0 && errno == ECHILD)) {
      // The last entry moves into the gap and the index stays, so the moved pid is looked at next.
      // ECHILD means the child was already collected elsewhere, and its entry is dropped as well.
      g_orphans[i] = g_orphans.back();
      g_orphans.pop_back();
    } else {
      ++i;
    }
  }
}

// Shared by the process and thread handles of one child and by calls in progress. The lock guards
// the fields below it; pid is set once, before the state is shared.
struct ProcessState {
  pid_t pid = 0;
  std::mutex lock;
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;
  bool terminated = false;
  UINT terminateCode = 0;

  ~ProcessState() {
    // Runs when the last holder lets go, so the state's own lock is not needed. A child not yet
    // collected is passed on to the orphan list; otherwise it would remain a zombie.
    if (!done && pid > 0) {
      std::lock_guard<std::mutex> l(g_orphanLock);
      g_orphans.push_back(pid);
    }
  }

  // Whether the process has ended; collects its exit code when it has.
  bool Poll() {
    std::lock_guard<std::mutex> l(lock);
    // Once the child is collected its pid may be given to another process, so waitpid must not be
    // called for it again.
    if (done) return true;
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == 0) return false;
    if (r == pid) {
      // The code given to TerminateProcess goes before the real status, which for SIGKILL would
      // read 128 + 9 = 137. A normal exit keeps only its low eight bits: exit(300) reads as 44.
      if (terminated)
        exitCode = terminateCode;
      else if (WIFEXITED(status))
        exitCode = static_cast<DWORD>(WEXITSTATUS(status));
      else if (WIFSIGNALED(status))
        exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
    } else if (errno == EINTR) {
      // An interrupted call tells nothing about the child, so it counts as still running and the
      // next Poll asks again.
      return false;
    } else {
      // Collected elsewhere: the code is lost.
      exitCode = terminated ? terminateCode : 0;
    }
    done = true;
    return true;
  }
};

// The kind tells the two handles of a child apart. Both can be waited on through PollSignaled, but
// StateOf accepts only the process handle.
class ProcessHandle : public ulm::KernelObject {
 public:
  ProcessHandle(Kind k, std::shared_ptr<ProcessState> s) : KernelObject(k), state(std::move(s)) {}
  bool PollSignaled() override { return state->Poll(); }
  std::shared_ptr<ProcessState> state;
};

std::shared_ptr<ProcessState> StateOf(HANDLE h) {
  auto o = ulm::LookupHandleAs<ProcessHandle>(h, ulm::KernelObject::Kind::Process);
  if (!o) {
    // The error is set here, so callers only need to return their failure value.
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return o->state;
}

// Starts path with argv in cwd (empty: ours) and env (null: ours). The child reports a failure to
// change folder or to start through a pipe closed on success.
pid_t Spawn(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
            const std::vector<std::string>* env, DWORD* error, const int* stdFds = nullptr) {
  // The pointer arrays are built before fork and point into the caller's strings. After fork the
  // child of a threaded program must not allocate, since another thread may have held the
  // allocator's lock at that moment.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (env) {
    for (const std::string& e : *env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
  }
  int fds[2];
  // Close-on-exec makes the pipe tell success: a working execve closes the child's write end and
  // the parent reads end of file.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *error = ulm::ErrorFromErrno(errno);
    return -1;
  }
  pid_t pid = fork();
  if (pid < 0) {
    *error = ulm::ErrorFromErrno(errno);
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    // A blocked signal mask and an ignored SIGPIPE would both survive execve, so the new program
    // gets the defaults.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    // No handle of ours is inherited: every descriptor beyond the standard three closes on exec.
    syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
    if (stdFds) {
      // The given files become descriptors 0 to 2 (dup2 clears close-on-exec on the copies).
      int devnull = -1;
      for (int k = 0; k < 3; ++k) {
        int fd = stdFds[k];
        // A standard handle that was not given becomes /dev/null, opened once for all that need
        // it.
        if (fd < 0) {
          if (devnull < 0) devnull = open("/dev/null", O_RDWR);
          fd = devnull;
        }
        // dup2 onto the same number does nothing and would leave close-on-exec set, so the flag is
        // cleared by hand.
        if (fd == k) {
          fcntl(k, F_SETFD, 0);
        } else if (fd >= 0) {
          dup2(fd, k);
        }
      }
    }
    int step = 0;  // 0: folder, 1: program
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
      int e[2] = {step, errno};
      (void)!write(fds[1], e, sizeof e);
      // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
      // otherwise run or be written twice.
      _exit(127);
    }
    step = 1;
    execve(path.c_str(), argv.data(), env ? envp.data() : environ);
    int e[2] = {step, errno};
    (void)!write(fds[1], e, sizeof e);
    _exit(127);
  }
  // The parent's copy of the write end must be closed first, or the read below would never see end
  // of file.
  close(fds[1]);
  int e[2];
  ssize_t n;
  do {
    n = read(fds[0], e, sizeof e);
  } while (n < 0 && errno == EINTR);
  close(fds[0]);
  // A full record means the child failed before becoming the program. It exits at once, so it is
  // collected here and no handle is ever made for it.
  if (n == sizeof e) {
    int status;
    waitpid(pid, &status, 0);
    if (e[0] == 0)
      *error = ERROR_DIRECTORY;
    else if (e[1] == ENOEXEC)
      *error = ERROR_BAD_EXE_FORMAT;
    else
      *error = ulm::ErrorFromErrno(e[1]);
    return -1;
  }
  return pid;
}

ulm::ULM_WAIT_PUMP g_pump = nullptr;

// The event through which a program tells that it is ready for input, named after its process.
std::string InputIdleName(pid_t pid) {
  return "UlmInputIdle_" + std::to_string(pid);
}

// The program's own event, kept open for the life of the process.
HANDLE g_idleEvent = nullptr;
// Held while the event is looked at and made, so two threads do not both create it.
std::mutex g_idleLock;

// Time a started program gets to announce a message loop before it counts as one without windows.
std::atomic<DWORD> g_announceGraceMs{2000};

}  // namespace

namespace ulm {

// Splits a command line by the platform's quoting rules. The first word, the program's name,
// follows simpler rules than the arguments. A blank line gives an empty list, and a missing
// closing quote runs to the end of the text.
std::vector<std::string> SplitCommandLine(std::string_view cmd) {
  std::vector<std::string> words;
  size_t i = 0, n = cmd.size();
  auto blank = [&](size_t k) { return cmd[k] == ' ' || cmd[k] == '\t'; };
  while (i < n && blank(i)) ++i;
  if (i >= n) return words;
  // The program's name: up to a blank, or within quotes; backslashes are part of the name.
  std::string prog;
  if (cmd[i] == '"') {
    ++i;
    while (i < n && cmd[i] != '"') prog += cmd[i++];
    if (i < n) ++i;
  } else {
    while (i < n && !blank(i)) prog += cmd[i++];
  }
  words.push_back(prog);
  for (;;) {
    while (i < n && blank(i)) ++i;
    if (i >= n) break;
    std::string w;
    bool quoted = false;
    // Blanks end a word only outside quotes. A pair of quotes standing alone gives an empty
    // argument, because the word is stored even when nothing was added to it.
    while (i < n && (quoted || !blank(i))) {
      if (cmd[i] == '\\') {
        size_t k = i;
        while (k < n && cmd[k] == '\\') ++k;
        // Backslashes count in pairs only before a quote: three and a quote give one backslash and
        // a literal quote, while two give one backslash and leave the quote to open or close.
        // Anywhere else all are kept, as in C:\dir.
        size_t count = k - i;
        if (k < n && cmd[k] == '"') {
          w.append(count / 2, '\\');
          if (count % 2) {
            w += '"';
            i = k + 1;
          } else {
            i = k;  // the quote is handled below
          }
        } else {
          w.append(count, '\\');
          i = k;
        }
        continue;
      }
      if (cmd[i] == '"') {
        if (quoted && i + 1 < n && cmd[i + 1] == '"') {
          // Two quotes inside quotes stand for one.
          w += '"';
          // Quoting stays open: "a""b" becomes the single word a"b.
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      w += cmd[i++];
    }
    words.push_back(w);
  }
  return words;
}

// Returns the path of an executable file, or an empty string. A name with a folder is looked for
// only there; a bare name is looked for beside the program first, then along PATH.
std::string FindProgram(std::string_view nameView) {
  std::string name = NormalizeSeparators(nameView);
  if (name.empty()) return std::string();
  std::string stem = EndsWithExe(name) ? name.substr(0, name.size() - 4) : name;
  size_t slash = name.rfind('/');
  if (slash != std::string::npos) {
    std::string dir = name.substr(0, slash + 1);
    std::string base = stem.substr(slash + 1);
    // The name as written goes first, then without ".exe" in lower case, then without ".exe" in
    // its own case.
    for (const std::string& c : {name, dir + utf8::Lower(base), dir + base}) {
      std::string p = ResolvePath(c);
      if (IsProgramFile(p)) return p;
    }
    return std::string();
  }
  std::string lower = utf8::Lower(stem);
  // "Quildex.exe" is tried as "quildex", "Quildex" and "Quildex.exe", in that order in each
  // folder. Names that would repeat are left out.
  std::vector<std::string> names{lower};
  if (stem != lower) names.push_back(stem);
  if (name != stem) names.push_back(name);
  for (const std::string& n : names) {
    std::string p = ResolvePath(std::string(ProgramFolder()) + n);
    if (IsProgramFile(p)) return p;
  }
  const char* path = getenv("PATH");
  // The fixed list serves only when PATH is unset; a PATH set to nothing means no folder is
  // searched.
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!rest.empty()) {
    size_t k = rest.find(':');
    std::string dir(rest.substr(0, k));
    rest = k == std::string_view::npos ? std::string_view() : rest.substr(k + 1);
    if (dir.empty()) continue;  // an empty entry would mean the current folder: not searched
    for (const std::string& n : names) {
      std::string p = dir + "/" + n;
      if (IsProgramFile(p)) return p;
    }
  }
  return std::string();
}

void AnnounceInputQueue() {
  std::lock_guard<std::mutex> l(g_idleLock);
  // The event is created unset: its mere existence tells WaitForInputIdle that a message loop is
  // coming, so the grace time no longer applies.
  if (!g_idleEvent) g_idleEvent = CreateEvent(nullptr, TRUE, FALSE, InputIdleName(getpid()).c_str());
}

void SignalInputIdle() {
  std::lock_guard<std::mutex> l(g_idleLock);
  if (!g_idleEvent) g_idleEvent = CreateEvent(nullptr, TRUE, TRUE, InputIdleName(getpid()).c_str());
  // Needed when AnnounceInputQueue made the event earlier, unset. As a manual-reset event it stays
  // set, so later waiters pass at once.
  SetEvent(g_idleEvent);
}

DWORD SetInputIdleGrace(DWORD ms) {
  return g_announceGraceMs.exchange(ms);
}

ULM_WAIT_PUMP SetWaitPump(ULM_WAIT_PUMP pump) {
  // The previous pump is returned so that a caller can put it back afterwards.
  ULM_WAIT_PUMP old = g_pump;
  g_pump = pump;
  return old;
}

// Waits in slices of at most 20 ms and calls the pump between them. If the pump takes little time,
// a wait of 50 ms runs as 20, 20 and 10. A zero timeout checks the handle once without pumping.
DWORD WaitPumping(HANDLE hHandle, DWORD dwMilliseconds) {
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    DWORD slice = 20;
    if (dwMilliseconds != INFINITE) {
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      // The nanosecond part may be negative and still adds up: from 1.9 s to 2.1 s it is 1000 -
      // 800 = 200 ms.
      uint64_t elapsed = (now.tv_sec - start.tv_sec) * 1000ull + (now.tv_nsec - start.tv_nsec) / 1000000;
      uint64_t left = elapsed >= dwMilliseconds ? 0 : dwMilliseconds - elapsed;
      if (left < slice) slice = static_cast<DWORD>(left);
    }
    DWORD r = WaitForSingleObject(hHandle, slice);
    if (r != WAIT_TIMEOUT) return r;
    // Only the last slice is shorter than 20 ms, so its end is the end of the whole wait.
    if (slice < 20) return WAIT_TIMEOUT;
    if (g_pump) g_pump();
  }
}

}  // namespace ulm

BOOL CreateProcess(LPCTSTR lpApplicationName, LPTSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                   LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID lpEnvironment, LPCTSTR lpCurrentDirectory,
                   LPSTARTUPINFO lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation) {
  // Ended orphans are collected when another program is started, so they can remain until then.
  ReapOrphans();
  // The standard handles asked for, as descriptors (the child takes its copies before exec).
  int stdFds[3] = {-1, -1, -1};
  bool useStd = lpStartupInfo && (lpStartupInfo->dwFlags & STARTF_USESTDHANDLES);
  if (useStd) {
    HANDLE given[3] = {lpStartupInfo->hStdInput, lpStartupInfo->hStdOutput, lpStartupInfo->hStdError};
    for (int k = 0; k < 3; ++k) {
      // A null or invalid handle leaves -1, which Spawn turns into /dev/null. An open handle
      // without a descriptor fails the whole call.
      if (!given[k] || given[k] == INVALID_HANDLE_VALUE) continue;
      stdFds[k] = ulm::FileDescriptorOf(given[k]);
      if (stdFds[k] < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
      }
    }
  }
  std::vector<std::string> args = ulm::SplitCommandLine(lpCommandLine ? lpCommandLine : "");
  std::string program;
  // The application name picks the file to run, while the argument list, its first word included,
  // still comes from the command line when there is one.
  if (lpApplicationName && *lpApplicationName) {
    program = lpApplicationName;
    if (args.empty()) args.push_back(program);
  } else if (!args.empty()) {
    program = args[0];
  }
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = ulm::FindProgram(program);
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::string cwd;
  if (lpCurrentDirectory && *lpCurrentDirectory) {
    cwd = ulm::ResolvePath(lpCurrentDirectory);
    struct stat st;
    // Checked before fork, so a bad folder costs no child. Spawn still reports a failed chdir,
    // since the folder may change in between.
    if (stat(cwd.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  }
  std::vector<std::string> env;
  if (lpEnvironment)
    for (const char* p = static_cast<const char*>(lpEnvironment); *p; p += strlen(p) + 1) env.emplace_back(p);
  DWORD error = 0;
  pid_t pid = Spawn(path, args, cwd, lpEnvironment ? &env : nullptr, &error, useStd ? stdFds : nullptr);
  if (pid < 0) {
    SetLastError(error);
    return FALSE;
  }
  auto state = std::make_shared<ProcessState>();
  state->pid = pid;
  // Both handles hold the same state, so closing either one keeps the child's exit code within
  // reach of the other.
  HANDLE hProcess = ulm::AddHandle(std::make_shared<ProcessHandle>(ulm::KernelObject::Kind::Process, state));
  HANDLE hThread = ulm::AddHandle(std::make_shared<ProcessHandle>(ulm::KernelObject::Kind::Thread, state));
  if (lpProcessInformation) {
    lpProcessInformation->hProcess = hProcess;
    lpProcessInformation->hThread = hThread;
    lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
    lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
  } else {
    // With nowhere to return the handles they are closed again. The state goes at the end of this
    // function and leaves the pid to the orphan list.
    ulm::RemoveHandle(hProcess);
    ulm::RemoveHandle(hThread);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

UINT WinExec(LPCSTR lpCmdLine, UINT) {
  if (!lpCmdLine) return 0;
  // Copied because CreateProcess takes a writable command line.
  std::string cmd = lpCmdLine;
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcess(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
        return 2;
      case ERROR_PATH_NOT_FOUND:
      case ERROR_DIRECTORY:
        return 3;
      case ERROR_ACCESS_DENIED:
        return 5;
      case ERROR_BAD_EXE_FORMAT:
        return 11;
      default:
        return 0;
    }
  }
  // The program is not waited for: closing both handles moves its pid to the orphan list.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // By the platform's convention a result above 31 means success; the values above are its error
  // codes.
  return 33;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto s = StateOf(hProcess);
  if (!s || !lpExitCode) {
    // A null state has already set ERROR_INVALID_HANDLE, which must not be overwritten.
    if (s) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpExitCode = s->Poll() ? s->exitCode : STILL_ACTIVE;
  return TRUE;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  auto s = StateOf(hProcess);
  if (!s) return FALSE;
  // Poll locks the same non-recursive mutex, so it has to come before the lock below. A process
  // that has already ended keeps its own exit code.
  if (s->Poll()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::lock_guard<std::mutex> l(s->lock);
  // The lock is held across the flag and the kill, so a Poll on another thread cannot collect the
  // child before the chosen code is stored.
  s->terminated = true;
  s->terminateCode = uExitCode;
  if (kill(s->pid, SIGKILL) != 0) return ulm::FailWithErrno();
  return TRUE;
}

DWORD WaitForInputIdle(HANDLE hProcess, DWORD dwMilliseconds) {
  auto s = StateOf(hProcess);
  if (!s) return WAIT_FAILED;
  DWORD start = GetTickCount();
  for (;;) {
    // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    DWORD elapsed = GetTickCount() - start;
    DWORD left =
        dwMilliseconds == INFINITE ? INFINITE : (elapsed >= dwMilliseconds ? 0 : dwMilliseconds - elapsed);
    if (s->Poll()) return 0;  // ended: the caller reads its exit code
    HANDLE idle = OpenEvent(SYNCHRONIZE, FALSE, InputIdleName(s->pid).c_str());
    if (idle) {
      // The process is waited for as well, so a program that ends before becoming idle does not
      // hold the caller.
      HANDLE both[2] = {idle, hProcess};
      DWORD r = WaitForMultipleObjects(2, both, FALSE, left);
      CloseHandle(idle);
      return r == WAIT_TIMEOUT ? WAIT_TIMEOUT : (r == WAIT_FAILED ? WAIT_FAILED : 0);
    }
    // Tested before the timeout: with the default grace of 2000 ms even an INFINITE wait returns 0
    // after about two seconds when no event appears, while a shorter timeout gives WAIT_TIMEOUT
    // first.
    if (elapsed >= g_announceGraceMs.load()) return 0;  // no message loop announced
    if (left == 0) return WAIT_TIMEOUT;
    // Short waits, because the event may be created at any moment and has to be looked for again.
    WaitForSingleObject(hProcess, std::min<DWORD>(left, 20));
  }
}

DWORD GetCurrentProcessId() {
  return static_cast<DWORD>(getpid());
}

DWORD GetProcessId(HANDLE hProcess) {
  auto s = StateOf(hProcess);
  return s ? static_cast<DWORD>(s->pid) : 0;
}

// Opens an address, a document or a program and returns a small code instead of a real handle: an
// SE_ERR value on failure, 42 on success.
HINSTANCE ShellExecute(HWND, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR lpParameters, LPCTSTR lpDirectory,
                       INT) {
  auto result = [](intptr_t v) { return reinterpret_cast<HINSTANCE>(v); };
  ReapOrphans();
  if (!lpFile || !*lpFile) return result(SE_ERR_FNF);
  std::string verb = lpOperation ? ulm::utf8::Lower(lpOperation) : std::string("open");
  if (verb != "open" && verb != "explore") return result(SE_ERR_NOASSOC);
  std::string file = lpFile;
  std::string dir = lpDirectory && *lpDirectory ? ulm::ResolvePath(lpDirectory) : std::string();
  // An address ("http://...", "mailto:...") goes to the desktop as it is; a file is made absolute.
  bool url = false;
  size_t colon = file.find(':');
  // A colon in second place is a drive letter, as in C:\x, not a scheme. In front of a later colon
  // only letters, digits, '+', '-' and '.' may stand.
  if (colon != std::string::npos && colon > 1) {
    url = true;
    for (size_t k = 0; k < colon; ++k)
      if (!isalnum(static_cast<unsigned char>(file[k])) && file[k] != '+' && file[k] != '-' && file[k] != '.')
        url = false;
  }
  std::string target = file;
  if (!url) {
    std::string norm = ulm::NormalizeSeparators(file);
    // A relative name is taken from lpDirectory when given, otherwise from the current folder.
    if (norm[0] != '/') {
      std::string base = dir;
      if (base.empty()) {
        char cwd[4096];
        base = getcwd(cwd, sizeof cwd) ? cwd : ".";
      }
      norm = base + "/" + norm;
    }
    target = ulm::ResolvePath(norm);
    struct stat st;
    if (stat(target.c_str(), &st) != 0) {
      // Maybe a program named as the system names programs.
      std::string prog = ulm::FindProgram(file);
      if (prog.empty()) return result(SE_ERR_FNF);
      target = prog;
    }
    // A program is run; a document is never run, even when its file may be executed.
    std::string base = target.substr(target.rfind('/') + 1);
    // Only a name without a dot or ending in ".exe" counts as a program: "quildex" is run, while
    // an executable "report.sh" goes to the desktop's opener.
    bool programName = base.find('.') == std::string::npos || EndsWithExe(base);
    if (verb == "open" && programName && IsProgramFile(target)) {
      // The quotes keep a path with blanks together as the first word when CreateProcess splits
      // the line.
      std::string cmd = "\"" + target + "\" " + (lpParameters ? lpParameters : "");
      STARTUPINFO si{};
      PROCESS_INFORMATION pi{};
      if (!CreateProcess(target.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         dir.empty() ? nullptr : dir.c_str(), &si, &pi))
        return result(GetLastError() == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED : SE_ERR_FNF);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
      return result(42);
    }
  }
  std::string opener = ulm::FindProgram("xdg-open");
  if (opener.empty()) return result(SE_ERR_NOASSOC);
  DWORD error = 0;
  // Spawn is called directly, so no handles exist for the opener; its pid is put on the orphan
  // list by hand for a later sweep.
  pid_t pid = Spawn(opener, {opener, target}, dir, nullptr, &error);
  if (pid < 0) return result(SE_ERR_NOASSOC);
  std::lock_guard<std::mutex> l(g_orphanLock);
  g_orphans.push_back(pid);
  return result(42);
}
