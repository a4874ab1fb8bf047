// The real program in a temporary work folder: the list file, the output files, the messages and
// the exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace vosptest;

namespace {

class VospProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vosp-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Put(const std::string& name, const std::string& text) { WriteText((dir_ / name).string(), text); }
  void PutData(const std::string& base, const std::string& as) {
    Put(as + ".vosp", ReadText(DataPath(base + ".vosp")));
  }
  std::string Get(const std::string& name) { return ReadText((dir_ / name).string()); }
  bool Has(const std::string& name) { return fs::exists(dir_ / name); }

  // Runs the program in the folder; returns its exit code.
  int Run() {
    const std::string cmd = "cd '" + dir_.string() + "' && '" ULM_BIN_DIR "/vosp' >stdout.txt 2>stderr.txt";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  fs::path dir_;
};

// The list written as the library writes it, two names: the second file starts from the relaxation
// factor the first one left.
TEST_F(VospProgram, SolvesEveryNameOfTheList) {
  PutData("reg_ring", "sas0001");
  PutData("reg_ring", "sas0002");
  Put("CalcList.dat", "sas0001\nsas0002\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Get("sas0001.out"), ReadText(DataPath("reg_ring.out")));
  EXPECT_EQ(Get("sas0002.out"), ReadText(DataPath("reg_ring.second.out")));
  EXPECT_EQ(Get("stdout.txt"), "");
}

// Bad files are reported with their name and line and get no output (an old one is removed so that
// it cannot pass for this run's); the names after them are still solved.
TEST_F(VospProgram, RejectedFilesLeaveNoOutputAndTheListGoesOn) {
  Put("bad.vosp",
      "0 0\n     2     4 0.001 0.001 0 2 1 0 100 0\n10 2 50 0\n5 1 10 0\n0 1 5 0\n0 2 0 0\n"
      "    1     2 0.01 2 0\n    3     7 0.02 2 0\n");
  Put("bad.out", "stale results\n");
  PutData("tree", "tree");
  PutData("ring", "ring");
  Put("CALCLIST.DAT", "bad tree missing ../ring ring\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(Has("bad.out"));
  EXPECT_FALSE(Has("missing.out"));
  EXPECT_EQ(Get("tree.out"), ReadText(DataPath("tree.out")));
  EXPECT_EQ(Get("ring.out"), ReadText(DataPath("ring.out")));
  const std::string out = Get("stdout.txt");
  EXPECT_NE(out.find("bad.vosp, line 8: edge 2 names node 7 outside 1..4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Ошибка открытия файла\n"), std::string::npos) << out;
  EXPECT_NE(out.find("../ring: not a file name of the work folder\n"), std::string::npos) << out;
}

TEST_F(VospProgram, WithoutTheListItShowsItsMessageAndEnds) {
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Get("stderr.txt").find("Ошибка открытия файла CALCLIST.DAT"), std::string::npos);
}

}  // namespace
