#include "TempFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace ulm::testing {

void RemoveFolder(const std::string& path) {
  // A program a test started may still be closing its files in the folder (a database's journal
  // comes and goes), which stops one pass of the removal: try again for a while.
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (!std::filesystem::exists(path, ec)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

TempFolder::TempFolder() {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) m_previous = cwd;
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ulmtest-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  m_path = std::filesystem::canonical(pattern).string();
  if (chdir(m_path.c_str()) != 0) throw std::runtime_error("cannot enter the temporary folder");
}

TempFolder::~TempFolder() {
  if (!m_previous.empty() && chdir(m_previous.c_str()) != 0) {
    // The old folder is gone: stay out of the folder about to be removed.
    (void)!chdir("/");
  }
  RemoveFolder(m_path);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : m_name(name) {
  const char* old = getenv(name);
  m_wasSet = old != nullptr;
  if (old) m_old = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (m_wasSet)
    setenv(m_name.c_str(), m_old.c_str(), 1);
  else
    unsetenv(m_name.c_str());
}

}  // namespace ulm::testing
