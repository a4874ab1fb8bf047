// Test support: the keys of one section of an ini file, in the order of its lines.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "testing/RunProgram.h"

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

// Section `section` of the ini file as Python's configparser reads it (a repeated key fails it): what
// the expression `print_expr` over the section `s` prints.
inline ulm::testing::ProgramResult DravikConfigParser(const std::string& file, const std::string& section,
                                                      const std::string& printExpr) {
  return ulm::testing::RunProgram("python3", {"-c",
                                              "import configparser,sys\n"
                                              "c=configparser.ConfigParser(interpolation=None)\n"
                                              "c.optionxform=str\n"
                                              "c.read(sys.argv[1],encoding='utf-8')\n"
                                              "s=c[sys.argv[2]]\n"
                                              "print(" + printExpr + ")",
                                              file, section});
}
