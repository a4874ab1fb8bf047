// rescomp run as the build runs it: broken scripts are refused with "file:line: what is wrong",
// a non-zero exit and no library left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"

using ulm::testing::FileExists;
using ulm::testing::RunProgram;
using ulm::testing::WriteTextFile;

namespace {

// The compiler is run as a separate program from the build's binary folder, so its exit code and
// printed text are tested too.
std::string Rescomp() {
  return std::string(ULM_BIN_DIR) + "/rescomp";
}

// The base class supplies m_folder, where the scripts and libraries of a test are written.
class ScriptErrors : public ulm::testing::TempFolderTest {};

// Each case writes a script with one fault, compiles it, and checks the exit code, the reported
// place, the message and the absence of the library.
TEST_F(ScriptErrors, BrokenScriptsNameTheLineAndLeaveNoLibrary) {
  struct Case {
    const char* what;
    const char* script;
    int line;
    // Searched for within the output, so it may be just the telling part of the message.
    const char* message;
  } cases[] = {
      {"unknown keyword", "1 DIALOG 0,0,10,10\nBEGIN\nEND\n\n2 WIDGET \"x\"\n", 5,
       "unknown keyword 'WIDGET'"},
      {"unknown control", "1 DIALOG 0,0,10,10\nBEGIN\n  SLIDER \"x\", 1, 0,0,1,1\nEND\n", 3,
       "unknown keyword 'SLIDER' in a dialog"},
      {"unterminated string", "STRINGTABLE\nBEGIN\n  1 \"ok\"\n  2 \"no end\nEND\n", 4,
       "unterminated string"},
      {"undefined name",
       "#define IDC_A 10\n1 DIALOG 0,0,10,10\nBEGIN\n  EDITTEXT IDC_A,0,0,1,1\n"
       "  EDITTEXT IDC_B,0,0,1,1\nEND\n",
       5, "undefined name 'IDC_B'"},
      {"undefined style", "1 DIALOG 0,0,10,10\nSTYLE WS_POPUP | WS_SHINY\nBEGIN\nEND\n", 2,
       "undefined name 'WS_SHINY'"},
      {"missing include", "#include \"nowhere.h\"\n", 1, "cannot open include file 'nowhere.h'"},
      {"missing bitmap", "\n\n10 BITMAP \"res\\\\absent.bmp\"\n", 3, "cannot open file 'res\\absent.bmp'"},
      {"bad number", "STRINGTABLE\nBEGIN\n  12x4 \"text\"\nEND\n", 3, "bad number '12x4'"},
      {"bad hex number", "#define X 0xFG\n1 DIALOG 0,0,X,10\nBEGIN\nEND\n", 1, "bad number '0xFG'"},
      {"missing comma", "1 DIALOG 0,0,10,10\nBEGIN\n  PUSHBUTTON \"OK\" 1,0,0,1,1\nEND\n", 3, "',' expected"},
      {"block not closed", "1 MENU\nBEGIN\n  MENUITEM \"a\", 5\n", 2, "block not closed with END"},
      {"duplicate string", "STRINGTABLE\nBEGIN\n  7 \"a\"\n  7 \"b\"\nEND\n", 4, "duplicate string number 7"},
      {"duplicate dialog", "5 DIALOG 0,0,1,1\nBEGIN\nEND\n5 DIALOG 0,0,1,1\nBEGIN\nEND\n", 4,
       "duplicate resource 5"},
      {"unterminated comment", "// fine\n/* never closed\n1 DIALOG 0,0,1,1\n", 2, "unterminated comment"},
      {"#if without #endif", "#ifdef X\n#define Y 1\n", 1, "#if without #endif"},
      {"#endif without #if", "#endif\n", 1, "#endif without #if"},
      {"bad accelerator key", "1 ACCELERATORS\nBEGIN\n  \"abc\", 5\nEND\n", 3, "bad accelerator key"},
      {"text where a number belongs", "1 DIALOG \"0\",0,1,1\nBEGIN\nEND\n", 1, "a number is expected here"},
      {"string number out of range", "STRINGTABLE\nBEGIN\n  70000 \"x\"\nEND\n", 3, "out of range"},
      {"menu keyword", "1 MENU\nBEGIN\n  MENUITEM \"a\", 5\n  ITEM \"b\", 6\nEND\n", 4,
       "MENUITEM or POPUP expected"},
      {"division by zero", "#define W (10/0)\n1 DIALOG 0,0,W,1\nBEGIN\nEND\n", 1, "division by zero"},
      {"recursive definition", "#define A (B+1)\n#define B (A+1)\n1 DIALOG 0,0,A,1\nBEGIN\nEND\n", 1,
       "recursive definition"},
      {"not UTF-8", "STRINGTABLE\nBEGIN\n  1 \"\xcf\xf0\xe8\xec\xe5\xf0\"\nEND\n", 3, "not UTF-8"},
      {"#error", "#ifndef NEEDED\n#error NEEDED must be defined\n#endif\n", 2,
       "#error NEEDED must be defined"},
  };
  for (const Case& c : cases) {
    // Adds the name of the case to each failure below, since the cases share the same lines of
    // code.
    SCOPED_TRACE(c.what);
    std::string script = m_folder.File("broken.rc");
    std::string out = m_folder.File("Broken.rus");
    ASSERT_TRUE(WriteTextFile(script, c.script));
    // A library from an earlier good build must not survive a failed one.
    ASSERT_TRUE(WriteTextFile(out, "old"));
    auto r = RunProgram(Rescomp(), {script, "-o", out});
    EXPECT_NE(r.exitCode, 0);
    std::string where = script + ":" + std::to_string(c.line) + ": ";
    EXPECT_NE(r.output.find(where), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_FALSE(FileExists(out));
    // Looks at the printed text and not at the folder: a message must not mention the temporary
    // name.
    EXPECT_EQ(r.output.find("Broken.rus.tmp"), std::string::npos);
  }
}

TEST_F(ScriptErrors, ErrorInAnIncludedFileNamesThatFile) {
  ASSERT_TRUE(WriteTextFile(m_folder.File("ids.h"), "#define IDD_A 100\n#define IDD_B (IDD_A +\n"));
  ASSERT_TRUE(
      WriteTextFile(m_folder.File("main.rc"), "#include \"ids.h\"\nIDD_B DIALOG 0,0,1,1\nBEGIN\nEND\n"));
  auto r = RunProgram(Rescomp(), {m_folder.File("main.rc"), "-o", m_folder.File("M.rus")});
  EXPECT_NE(r.exitCode, 0);
  // The fault is the unfinished definition in ids.h, not its use in main.rc.
  EXPECT_NE(r.output.find("ids.h:2: expression expected"), std::string::npos) << r.output;
  EXPECT_FALSE(FileExists(m_folder.File("M.rus")));
}

TEST_F(ScriptErrors, GoodScriptWithIncludeFolderAndUsage) {
  // The header lies in a subfolder, not beside the script, so that only the -I option can lead to
  // it.
  std::filesystem::create_directories(m_folder.File("inc"));
  ASSERT_TRUE(WriteTextFile(m_folder.File("inc/ids.h"), "#define IDS_A 5\n"));
  ASSERT_TRUE(
      WriteTextFile(m_folder.File("a.rc"), "#include \"ids.h\"\nSTRINGTABLE\nBEGIN\n IDS_A \"x\"\nEND\n"));
  // Without the include folder the header is missing; with it the script compiles.
  auto bad = RunProgram(Rescomp(), {m_folder.File("a.rc"), "-o", m_folder.File("A.rus")});
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.output.find("a.rc:1: cannot open include file 'ids.h'"), std::string::npos) << bad.output;
  // The same script and output as before, with -I as the only difference, so success is due to the
  // include folder.
  auto good = RunProgram(Rescomp(),
                         {m_folder.File("a.rc"), "-o", m_folder.File("A.rus"), "-I", m_folder.File("inc")});
  EXPECT_EQ(good.exitCode, 0) << good.output;
  EXPECT_TRUE(FileExists(m_folder.File("A.rus")));

  // Without -o the command line is incomplete, which must give the usage text and a failing exit
  // code.
  auto usage = RunProgram(Rescomp(), {m_folder.File("a.rc")});
  EXPECT_NE(usage.exitCode, 0);
  EXPECT_NE(usage.output.find("usage"), std::string::npos);
  auto missing = RunProgram(Rescomp(), {m_folder.File("none.rc"), "-o", m_folder.File("N.rus")});
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.output.find("none.rc:0: cannot open the script"), std::string::npos) << missing.output;
}

}  // namespace
