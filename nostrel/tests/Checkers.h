// The checking scripts of nostrel/tests (python3), run as separate processes on a test's town. On a
// town made on the server they read its bases with the pgrows tool (towndb.py).
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

#include "testing/RunProgram.h"

namespace nostrel_test {

inline ulm::testing::ProgramResult RunChecker(const std::string& script, const std::vector<std::string>& args) {
  setenv("ULM_PGROWS", ulm::testing::BuiltProgram("pgrows").c_str(), 1);
  std::vector<std::string> all = {std::string(ULM_SOURCE_DIR) + "/nostrel/tests/" + script};
  all.insert(all.end(), args.begin(), args.end());
  return ulm::testing::RunProgram("/usr/bin/python3", all);
}

}  // namespace nostrel_test
