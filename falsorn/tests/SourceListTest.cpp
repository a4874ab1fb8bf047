// The data-source list of the demo installation, read back by another program's ini reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "FalsornDemo.h"
#include "falsorn/Falsorn.h"
#include "testing/RunProgram.h"

namespace falsorn_test {
namespace {

class SourceListTest : public FalsornDemoTest {
 protected:
  // The section as Python's configparser reads it (keys in lower case).
  std::map<std::string, std::string> ReadList() {
    auto r = ulm::testing::RunProgram(
        "python3",
        {"-c",
         "import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\n"
         "c.read(sys.argv[1],encoding='utf-8')\nfor k,v in c['NameSource'].items(): print(k+'\\t'+v)",
         File("Metkalu.ini")});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::map<std::string, std::string> keys;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
      size_t tab = line.find('\t');
      if (tab != std::string::npos) keys[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return keys;
  }
};

TEST_F(SourceListTest, TheDemoSourcesAreListedOnceEachWithTheirFiles) {
  // An older, longer list and a hand-set choice of system sources.
  std::ofstream(File("Metkalu.ini"))
      << "[NameSource]\nSystemDSN=0\nnSource=30\nSource30=Old\nBase30=old.mdb\n";
  Metkalu(GetCurDB(6));
  if (demotest::OnServer()) {
    // The main source names a schema, no file: the list is left as it was.
    EXPECT_EQ(ReadList()["nsource"], "30");
    return;
  }
  std::map<std::string, std::string> keys = ReadList();
  EXPECT_EQ(keys["source1"], "Ulm_Main");
  EXPECT_EQ(keys["base1"], "main.mdb");
  EXPECT_EQ(keys["descrip1"], "Главная база");
  EXPECT_EQ(keys["systemdsn"], "0");
  EXPECT_EQ(keys.count("source30"), 0u);
  const int n = std::stoi(keys["nsource"]);
  EXPECT_EQ(size_t(n), demo::DemoBases().size());
  for (const demo::DemoBase& b : demo::DemoBases()) {
    int found = 0;
    for (int i = 1; i <= n; ++i)
      if (keys["source" + std::to_string(i)] == b.dsn) {
        ++found;
        EXPECT_EQ(keys["base" + std::to_string(i)], b.file) << b.dsn;
        EXPECT_EQ(keys["descrip" + std::to_string(i)], b.name) << b.dsn;
      }
    EXPECT_EQ(found, 1) << b.dsn;
  }
}

// The shell's way: a host that loads the library by name and calls an export (the library starts
// itself at that first call, not while it loads).
TEST_F(SourceListTest, AHostLoadsTheLibraryByNameAndCallsItsExports) {
  const std::string picture = m_folder.Path() + "/editor.png";
  auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("falsornrun"), {"dFalsorn", picture}, town, 120);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(picture));
  std::filesystem::remove(File("Metkalu.ini"));
  r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("falsornrun"), {"Metkalu"}, town, 120);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  if (!demotest::OnServer()) {
    EXPECT_EQ(ReadList()["source1"], "Ulm_Main");
  }
  r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("falsornrun"), {"NoSuchExport"}, town, 120);
  EXPECT_EQ(r.exitCode, 1) << r.output;
}

}  // namespace
}  // namespace falsorn_test
