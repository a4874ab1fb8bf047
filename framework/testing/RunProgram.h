// Running a built program as a separate process, the way a user or the shell would, and capturing
// its exit code and output.
#pragma once

#include <string>
#include <vector>

namespace ulm::testing {

struct ProgramResult {
  int exitCode = -1;      // the program's exit code; 128 + signal number when it was killed
  bool timedOut = false;  // killed because it ran past the time-out
  std::string output;     // standard output and standard error together, in order
};

// The absolute name of a program or library built into build/bin.
std::string BuiltProgram(const std::string& name);

// Runs program (an absolute name, or a name found along PATH) with the arguments in the folder cwd
// (empty: the current folder), waits at most timeoutSeconds (far beyond what a slow, loaded
// machine needs: the wait ends when the program does), and returns what it did.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd = std::string(), int timeoutSeconds = 300);

}  // namespace ulm::testing
