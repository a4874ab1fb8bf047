// A temporary working folder for a test: made empty, made the current folder, and removed with all
// it holds when the test ends (the previous current folder is restored).
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace ulm::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's absolute path, without a trailing '/'.
  const std::string& Path() const { return m_path; }
  // The absolute name of a file in the folder.
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
  std::string m_previous;
};

// Sets an environment variable (or removes it, for a null value) for the object's lifetime.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string m_name, m_old;
  bool m_wasSet = false;
};

// Removes a folder with all it holds, waiting out programs that are still closing files in it.
void RemoveFolder(const std::string& path);

// A fixture whose tests run in their own temporary working folder.
class TempFolderTest : public ::testing::Test {
 protected:
  TempFolder m_folder;
};

}  // namespace ulm::testing
