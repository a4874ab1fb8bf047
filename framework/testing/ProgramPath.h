#pragma once
// The search path under which a test starts the system's programs (the calculation's solver among
// them): folders of the test's own first, then the program folder, then the system's own folders.

#include <string>

namespace ulm::testing {

inline std::string ProgramSearchPath(const std::string& programFolder, const std::string& before = "") {
  return (before.empty() ? std::string() : before + ":") + programFolder + ":/usr/bin:/bin";
}

}  // namespace ulm::testing
