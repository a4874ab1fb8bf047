// Test support: the stand-ins of the outside programs on PATH, recording how they were started, and
// the stand-in automation server in the folders the dispatch driver searches.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <string>

#include "system/OleDispatch.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiTestApp.h"

namespace ylmtest {

class OutsidePrograms {
 public:
  explicit OutsidePrograms(const std::string& folder)
      : m_log(folder + "/programs.log"),
        m_calls(folder + "/calls.log"),
        m_logEnv("ULM_RECORDER_LOG", m_log.c_str()),
        m_callsEnv("ULM_DISPATCH_LOG", m_calls.c_str()),
        m_path("PATH", (std::string(ULM_YLMASK_PROGRAMS) + ":" + getenv("PATH")).c_str()) {
    ulm::SetDispatchServerFolders({ULM_DISPATCH_SERVERS});
  }
  ~OutsidePrograms() { ulm::SetDispatchServerFolders({}); }
  // "name arg... | folder" per start.
  std::string Started() const { return ulm::testing::ReadTextFile(m_log); }
  // The same, once `lines` starts were recorded by programs that run on their own (or after a
  // generous while, for a test to fail on).
  std::string WaitStarted(size_t lines) const {
    ulm::testing::PumpUntil(
        [&] {
          std::string s = Started();
          return size_t(std::count(s.begin(), s.end(), '\n')) >= lines;
        },
        30000);
    return Started();
  }
  // The automation server's calls.
  std::string Calls() const { return ulm::testing::ReadTextFile(m_calls); }

 private:
  std::string m_log, m_calls;
  ulm::testing::ScopedEnvironment m_logEnv, m_callsEnv, m_path;
};

}  // namespace ylmtest
