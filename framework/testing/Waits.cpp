#include "Waits.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "TextFiles.h"
#include "system/Process.h"

namespace ulm::testing {

bool WaitUntil(const std::function<bool()>& cond, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string LingeringStandIn::Lines() const {
  // The number goes in whole (written aside, then renamed): a reader never sees half of it.
  return "echo $$ > '" + m_pidFile + ".new' && /bin/mv '" + m_pidFile + ".new' '" + m_pidFile +
         "'\nexec /bin/sleep 600 </dev/null >/dev/null 2>&1\n";
}

bool LingeringStandIn::End(int timeoutMs) {
  std::string text;
  auto written = [&] {
    text = ReadTextFile(m_pidFile);
    return !text.empty() && text.back() == '\n';
  };
  if (!WaitUntil(written, timeoutMs)) return false;
  std::remove(m_pidFile.c_str());
  const pid_t pid = static_cast<pid_t>(std::atol(text.c_str()));
  if (pid <= 1) return false;
  kill(pid, SIGKILL);
  // A child of this process (started through CreateProcess) is collected here; another one's
  // parent collects it.
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return true;
}

std::string FileCounter::WaitLines() const {
  return "count() { /bin/cat '" + m_file +
         "' 2>/dev/null; }\nbegan=$(count)\ni=0\n"
         "while [ \"$(count)\" = \"$began\" ] && [ $i -lt 6000 ]; do /bin/sleep 0.01; i=$((i+1)); done\n";
}

void FileCounter::Bump() {
  // Written aside, then renamed: a reader never sees the file empty or half written.
  WriteTextFile(m_file + ".new", std::to_string(++m_count) + "\n");
  std::rename((m_file + ".new").c_str(), m_file.c_str());
}

LongInputIdleGrace::LongInputIdleGrace() : m_old(ulm::SetInputIdleGrace(60000)) {}

LongInputIdleGrace::~LongInputIdleGrace() {
  ulm::SetInputIdleGrace(m_old);
}

}  // namespace ulm::testing
