// Helpers of the solver tests: files of the data folder and an independent check of a solution.
#pragma once

#include <string>

namespace vosptest {

std::string DataPath(const std::string& name);
std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

// Checks an output against its input without the solver's own tables: the flows balance at every
// node within DQ, and the heads give every edge its head loss within DH, so that the losses around
// every loop sum to zero. Returns an empty string when the solution holds, else what fails.
std::string CheckSolution(const std::string& input, const std::string& output);

}  // namespace vosptest
