/*
 * Starts a child process with both its output streams on one pipe, and gathers what it writes
 * until the pipe closes or the time is up. The child is then reaped and its wait status turned
 * into a single number.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace ulm::testing {

std::string BuiltProgram(const std::string& name) {
  return std::string(ULM_BIN_DIR) + "/" + name;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, int timeoutSeconds) {
  ProgramResult r;
  int fds[2];
  // Close-on-exec keeps the original pipe ends out of the started program; the copies dup2 makes
  // stay open.
  if (pipe2(fds, O_CLOEXEC) != 0) return r;
  std::vector<std::string> argStore;
  argStore.push_back(program);
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into argStore, so it must be complete before this loop and unchanged until
  // exec.
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return r;
  }
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    // 126 tells a folder that cannot be entered from 127, a program that cannot be started.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held this end open, read would never report the end of the output.
  close(fds[1]);
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  char buf[4096];
  for (;;) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long elapsedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    long leftMs = timeoutSeconds * 1000L - elapsedMs;
    if (leftMs <= 0) {
      r.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    int n = poll(&p, 1, static_cast<int>(leftMs));
    // An interrupted poll goes round again with the remaining time worked out afresh.
    if (n < 0) continue;
    if (n == 0) continue;
    ssize_t got = read(fds[0], buf, sizeof buf);
    if (got <= 0) break;  // every writer has closed: the program has ended (or closed its output)
    r.output.append(buf, got);
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status))
    r.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    r.exitCode = 128 + WTERMSIG(status);
  return r;
}

}  // namespace ulm::testing
