// Test support: the registry of current bases opened in a demo town's folder, as the map program
// opens it before it builds the type caches, with the caches built on its city base; all undone
// (and the working folder restored) at the end of the scope.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "jentrup/Options.h"
#include "semvolt/CurBases.h"

namespace jentrup_test {

class CurrentBases {
 public:
  explicit CurrentBases(const std::string& town) {
    char* cwd = getcwd(nullptr, 0);
    m_cwd = cwd;
    std::free(cwd);
    EXPECT_EQ(chdir(town.c_str()), 0);
    SetCurBasesCommandLine("");
    m_open = InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) == 1;
    EXPECT_TRUE(m_open);
    if (m_open) SetAllInfo(GetCurDB(CBS_CITY), nullptr);
  }
  ~CurrentBases() {
    DelAllInfo();
    if (m_open) DoneCurBases();
    SetCurBasesCommandLine(nullptr);
    EXPECT_EQ(chdir(m_cwd.c_str()), 0);
  }
  CurrentBases(const CurrentBases&) = delete;
  CurrentBases& operator=(const CurrentBases&) = delete;
  bool Open() const { return m_open; }

 private:
  std::string m_cwd;
  bool m_open = false;
};

}  // namespace jentrup_test
