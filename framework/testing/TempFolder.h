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

// A fixture whose tests run in their own temporary working folder.
class TempFolderTest : public ::testing::Test {
 protected:
  TempFolder m_folder;
};

}  // namespace ulm::testing
