// Waiting in tests without racing a clock: a wait for something to happen has a limit far beyond
// what a slow, loaded machine needs and ends as soon as it happens; a stand-in program that must
// outlast the waits of the code under test runs for minutes and is ended by the test.
#pragma once

// No platform type names here: tests that call ODBC directly include this too.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace ulm::testing {

// Checks cond() every few milliseconds until it holds (true) or the time runs out (false).
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = 60000);

// A stand-in program (a shell script the test writes) that must stay running. Lines() are the last
// lines of its script: they write its process number to pidFile and turn it into a sleep of ten
// minutes, its output let go (nothing that reads the test's output waits for it). The test ends it
// with End(); the object ends it too when it goes, if its number is written by then.
class LingeringStandIn {
 public:
  explicit LingeringStandIn(std::string pidFile) : m_pidFile(std::move(pidFile)) {}
  ~LingeringStandIn() { End(0); }
  LingeringStandIn(const LingeringStandIn&) = delete;
  LingeringStandIn& operator=(const LingeringStandIn&) = delete;

  std::string Lines() const;
  // Waits up to timeoutMs for the process number, then kills the process and collects it. False
  // when no number came (the stand-in never got that far).
  bool End(int timeoutMs = 60000);

 private:
  std::string m_pidFile;
};

// A count kept in a file, on which a stand-in program (a shell script the test writes) can wait for
// the code under test: the script's WaitLines() wait until the count has changed since the script
// began (at most a minute), and Bump(), called where the code under test is seen to act, changes
// it.
class FileCounter {
 public:
  explicit FileCounter(std::string file = std::string()) : m_file(std::move(file)) {}
  std::string WaitLines() const;
  void Bump();

 private:
  std::string m_file;
  int m_count = 0;
};

// For the life of the object WaitForInputIdle gives a started program a minute, instead of its
// usual moment, to announce a message loop: a stand-in that ends at once is seen to end, however
// slow the machine is.
class LongInputIdleGrace {
 public:
  LongInputIdleGrace();
  ~LongInputIdleGrace();
  LongInputIdleGrace(const LongInputIdleGrace&) = delete;
  LongInputIdleGrace& operator=(const LongInputIdleGrace&) = delete;

 private:
  uint32_t m_old;
};

}  // namespace ulm::testing
