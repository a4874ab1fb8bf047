// Test support: the keys of one section of an ini file, in the order of its lines.
#pragma once

#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> DravikSectionKeys(const std::string& file, const std::string& section) {
  std::ifstream in(file);
  std::vector<std::string> keys;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inside = line == "[" + section + "]";
      continue;
    }
    const size_t eq = line.find('=');
    if (inside && eq != std::string::npos) keys.push_back(line.substr(0, eq));
  }
  return keys;
}
