/*
 * Byte-exact file helpers for tests: WriteIniFile builds its whole text in memory and hands it to
 * WriteTextFile, whose binary mode keeps the chosen line ends.
 */
#include "TextFiles.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace ulm::testing {

bool WriteTextFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << content;
  // Flushing first makes a failed write count, not only a failed open.
  return static_cast<bool>(out.flush());
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) {
  struct stat st;
  // A folder counts as existing too.
  return stat(path.c_str(), &st) == 0;
}

bool WriteIniFile(const std::string& path, std::initializer_list<IniSection> sections, bool crlf) {
  const char* eol = crlf ? "\r\n" : "\n";
  std::string text;
  for (const IniSection& s : sections) {
    text += "[" + s.name + "]" + eol;
    for (const auto& [k, v] : s.keys) text += k + "=" + v + eol;
  }
  return WriteTextFile(path, text);
}

}  // namespace ulm::testing
