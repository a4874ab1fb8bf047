// Test support: answers the file dialogs ("open" and "save") a test provokes, in order, with the
// paths given; an empty path cancels that dialog. Other common dialogs go to the answering that was
// there before, which comes back when the object goes.
#pragma once

#include <string>
#include <vector>

namespace ulm::testing {

class FileDialogAnswerer {
 public:
  explicit FileDialogAnswerer(std::vector<std::string> paths);
  ~FileDialogAnswerer();
  FileDialogAnswerer(const FileDialogAnswerer&) = delete;
  FileDialogAnswerer& operator=(const FileDialogAnswerer&) = delete;

  // File dialogs shown so far, and the title of each.
  int Shown() const;
  const std::vector<std::string>& Titles() const;
};

}  // namespace ulm::testing
