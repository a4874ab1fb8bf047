// The command language of the calculation object.
#include <gtest/gtest.h>

#include "../Calc.h"
#include "testing/TempFolder.h"

namespace {

struct ParseCase {
  const char* command;
  bool accepted;
  const char* flags;  // letters of the flags set: C P(CP) G A(A) T(timing) W(TT) D B(DB) F b(B) L R
  long node;
  bool all;
  bool autoFull;
  int regime;  // after parsing (the record starts with 1)
};

std::string Flags(const CMWinVospDlg& d) {
  std::string f;
  if (d.m_bCmdC) f += 'C';
  if (d.m_bCmdCP) f += 'P';
  if (d.m_bCmdG) f += 'G';
  if (d.m_bCmdA) f += 'A';
  if (d.m_bTiming) f += 'T';
  if (d.m_bCmdTT) f += 'W';
  if (d.m_bCmdD) f += 'D';
  if (d.m_bCmdDB) f += 'B';
  if (d.m_bCmdF) f += 'F';
  if (d.m_bCmdB) f += 'b';
  if (d.m_bCmdL) f += 'L';
  if (d.m_bCmdR) f += 'R';
  return f;
}

TEST(CommandLanguage, LettersNumbersAndRegimes) {
  ulm::testing::TempFolder folder;  // the object makes its work folder in the current folder
  const ParseCase cases[] = {
      {"", true, "", 0, true, true, 1},
      {"/D25", true, "D", 25, false, true, 1},
      {" -b", true, "b", 0, true, true, 1},
      {"B5", true, "b", 5, false, true, 1},
      {"B-1", true, "b", -1, true, true, 1},
      {"DB17", true, "B", 17, false, true, 1},
      {"db 17", true, "B", 17, false, true, 1},
      {"F", true, "F", 0, true, true, 0},
      {"F2", true, "F", 0, true, true, 2},
      {"F12", true, "F", 0, true, true, 1},
      {"A0", true, "A", 0, true, false, 1},
      {"a", true, "A", 0, true, true, 1},
      {"CP", true, "P", 0, true, true, 1},
      {"CX", true, "C", 0, true, true, 1},
      {"TT", true, "W", 0, true, true, 1},
      {"T", true, "T", 0, true, true, 1},
      {"TX", true, "", 0, true, true, 1},
      {"L7", true, "L", 7, false, true, 1},
      {"R 9", true, "R", 9, false, true, 1},
      {"Q", true, "", 0, true, true, 1},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.command);
    CMWinVospDlg d;
    d.strCommand = c.command;
    d.nRegime = 1;
    COMPAR compar;
    EXPECT_EQ(d.ParseCommand(compar), c.accepted);
    EXPECT_EQ(Flags(d), c.flags);
    if (!std::string(c.flags).empty() && std::string("DBbLR").find(c.flags[0]) != std::string::npos) {
      EXPECT_EQ(d.m_nNode, c.node);
    }
    EXPECT_EQ(d.m_bAll, c.all);
    EXPECT_EQ(d.m_bAutoFull, c.autoFull);
    EXPECT_EQ(d.nRegime, c.regime);
  }
}

TEST(CommandLanguage, NodeCommandRefusedWhereTheRegimeOrTheProgramForbidsIt) {
  ulm::testing::TempFolder folder;
  COMPAR compar;
  compar.HREGIME = 1;
  compar.WasCur = 0;
  {
    // The current heat regime before it was ever allowed.
    CMWinVospDlg d;
    d.strCommand = "D5";
    d.nSystem = 1;
    d.nRegime = 2;
    EXPECT_FALSE(d.ParseCommand(compar));
    EXPECT_FALSE(d.m_bCmdD);
    d.nRegime = 1;
    EXPECT_TRUE(d.ParseCommand(compar));
  }
  {
    // Forming only by the calculation (FORMNCALCG 1) and the map program as host.
    compar.FORMNCALCG = 1;
    int old = SetProgram(1);
    CMWinVospDlg d;
    d.strCommand = "D5";
    d.nSystem = 1;
    d.nRegime = 1;
    EXPECT_FALSE(d.ParseCommand(compar));
    SetProgram(old);
  }
  // An empty command asks for nothing.
  CMWinVospDlg d;
  EXPECT_TRUE(d.ParseCommand(compar));
  EXPECT_TRUE(d.IsNoAction());
}

TEST(CommandLanguage, FileSuffixByRegime) {
  ulm::testing::TempFolder folder;
  CMWinVospDlg d;
  d.nSystem = 1;
  d.nRegime = 2;
  EXPECT_EQ(d.GetFileSuffix(), CString("_tek"));
  d.nRegime = 1;
  EXPECT_EQ(d.GetFileSuffix(), CString("_nom"));
  d.nSystem = 2;
  EXPECT_EQ(d.GetFileSuffix(), CString(""));
}

}  // namespace
