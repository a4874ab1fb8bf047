// The resource-script compiler: reads a script with its included headers, checks it and produces the
// entries of a language resource library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "res/Templates.h"

namespace ulm::rescomp {

// An error in a script: where it is and what is wrong.
struct ScriptError {
  std::string file;
  int line = 0;
  std::string message;
  std::string What() const { return file + ":" + std::to_string(line) + ": " + message; }
};

// One resource of the library: its kind, its name and its encoded data.
struct Entry {
  uint32_t type = 0;
  res::ResName name;
  std::string data;
};

struct Options {
  std::vector<std::string> includeDirs;
};

struct Result {
  std::vector<Entry> entries;
  std::vector<std::string> dependencies;  // every file read: the script, includes, embedded files
};

// Compiles a script; throws ScriptError on the first error.
Result CompileScript(const std::string& path, const Options& options);

// The library file's bytes for a list of entries.
std::string EncodeLibrary(const std::vector<Entry>& entries);

}  // namespace ulm::rescomp
