// Writing and reading the small text files tests set up: ini files, data-source files, inputs.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ulm::testing {

// Writes the bytes as they are (no line-end conversion); false when the file cannot be written.
bool WriteTextFile(const std::string& path, const std::string& content);
// The whole file, or an empty text when it cannot be read.
std::string ReadTextFile(const std::string& path);
bool FileExists(const std::string& path);

struct IniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;
};
// Writes an ini file of the given sections in order, "key=value" lines, with "\r\n" line ends when
// crlf is set (as a file from another program has them).
bool WriteIniFile(const std::string& path, std::initializer_list<IniSection> sections, bool crlf = false);

}  // namespace ulm::testing
