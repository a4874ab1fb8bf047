// The generator as a program: the same town for the same seed, a town already there kept unless it
// is regenerated, bad arguments and a missing schema refused before anything is written, the
// settings files as the system reads them, and every data source usable from isql.
#include <signal.h>

#include <cstdio>

#include "DemoTestSupport.h"
#include "system/Profile.h"
#include "testing/TextFiles.h"

using namespace demotest;

namespace {

// Runs isql on a data source with the given input; returns its output.
std::string Isql(const std::string& dsn, const std::string& input, const std::string& folder) {
  std::string script = folder + "/isql-input.txt";
  ulm::testing::WriteTextFile(script, input);
  std::string cmd = "isql -b -d'|' " + dsn + " < '" + script + "' 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The content of the main tables through isql (a process of its own, so that the driver manager reads
// each town's data-source file afresh).
std::string DumpTown(const std::string& folder) {
  UseTown(folder);
  return Isql("Ulm_Net",
              "SELECT * FROM node ORDER BY NUMNODE\nSELECT * FROM site ORDER BY NBRANCH, TFB, NSITE\n"
              "SELECT * FROM consumer ORDER BY CODCONS\n",
              folder) +
         Isql("Ulm_Scr", "SELECT * FROM scrxy ORDER BY VIDOBJ, NUM, NPOINT\n", folder);
}

}  // namespace

TEST(DemoProgram, SameSeedSameTownOtherSeedOtherTown) {
  ulm::testing::TempFolder folder;
  std::string a = folder.File("a"), b = folder.File("b"), c = folder.File("c");
  ASSERT_EQ(RunMkdemo({"--out", a}).exitCode, 0);
  ASSERT_EQ(RunMkdemo({"--out", b}).exitCode, 0);
  ASSERT_EQ(RunMkdemo({"--out", c, "--seed", "7"}).exitCode, 0);
  std::string da = DumpTown(a), db = DumpTown(b), dc = DumpTown(c);
  EXPECT_GT(da.size(), 10000u);
  EXPECT_EQ(da, db);
  EXPECT_NE(da, dc);
}

TEST(DemoProgram, SizeOptionMakesLargerTowns) {
  ulm::testing::TempFolder folder;
  std::string t = folder.File("big");
  auto r = RunMkdemo({"--out", t, "--nodes", "2000"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  UseTown(t);
  std::string out = Isql("Ulm_Net",
                         "SELECT (SELECT count(*) FROM node), (SELECT count(*) FROM branch) > 2000, "
                         "(SELECT count(*) FROM consumer), (SELECT max(DIAM) FROM site)\n",
                         t);
  EXPECT_EQ(out, "2000|1|1000|700\n") << out;
}

TEST(DemoProgram, ExistingTownIsKeptUnlessForced) {
  ulm::testing::TempFolder folder;
  std::string t = folder.File("run");
  ASSERT_EQ(RunMkdemo({"--out", t, "--nodes", "100"}).exitCode, 0);
  auto again = RunMkdemo({"--out", t});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.output.find("already"), std::string::npos) << again.output;
  UseTown(t);
  EXPECT_EQ(Isql("Ulm_Net", "SELECT count(*) FROM node\n", t), "100\n");
  auto forced = RunMkdemo({"--out", t, "--force"});
  ASSERT_EQ(forced.exitCode, 0) << forced.output;
  EXPECT_EQ(Isql("Ulm_Net", "SELECT count(*) FROM node\n", t), "300\n");
  // The data-source file lists each source once after regenerating.
  std::string ini = ulm::testing::ReadTextFile(t + "/odbc.ini");
  EXPECT_EQ(ini.find("[Ulm_Net]"), ini.rfind("[Ulm_Net]"));
}

// A generator stopped before the end leaves no mark that the town is whole, so the demo script
// makes it again; one that ends marks it last of all.
TEST(DemoProgram, OnlyAWholeTownIsMarkedMade) {
  ulm::testing::TempFolder folder;
  const std::string t = folder.File("run");
  setenv("ULM_KILL_AT", "demo-settings", 1);
  auto killed = RunMkdemo({"--out", t, "--nodes", "20"});
  unsetenv("ULM_KILL_AT");
  EXPECT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;
  EXPECT_TRUE(ulm::testing::FileExists(t + "/mnevo.ini"));
  EXPECT_FALSE(ulm::testing::FileExists(t + "/city3/plsize.ini"));
  EXPECT_FALSE(ulm::testing::FileExists(t + "/" + demo::kTownMade));
  auto again = RunMkdemo({"--out", t, "--nodes", "20", "--force"});
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_TRUE(ulm::testing::FileExists(t + "/city3/plsize.ini"));
  EXPECT_EQ(ulm::testing::ReadTextFile(t + "/" + demo::kTownMade), "nodes=20\nseed=20261214\n");
}

TEST(DemoProgram, BadArgumentsAndMissingSchemaWriteNothing) {
  ulm::testing::TempFolder folder;
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* message;
  };
  const Case cases[] = {
      {{"--nodes", "5"}, 2, "--nodes"},
      {{"--nodes", "12x"}, 2, "--nodes"},
      {{"--seed", "abc"}, 2, "--seed"},
      {{"--bogus"}, 2, "usage"},
      {{"--schema", folder.File("noschema")}, 1, "no schema file"},
      {{"--out", "relative;name"}, 1, "absolute path"},  // made absolute first, the ';' is refused
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--out", folder.File("run")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunMkdemo(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_FALSE(ulm::testing::FileExists(folder.File("run/network.mdb")));
    EXPECT_FALSE(ulm::testing::FileExists(folder.File("run/odbc.ini")));
  }
}

TEST_F(DemoTownTest, SettingsFilesReadAsTheSystemReadsThem) {
  std::string mnevo = town + "/mnevo.ini";
  char buf[512];
  auto get = [&](const char* section, const char* key, const std::string& file) {
    GetPrivateProfileString(section, key, "", buf, sizeof buf, file.c_str());
    return std::string(buf);
  };
  EXPECT_EQ(get("MARNSHORT", "Marn", mnevo), "Ulm_Main");
  EXPECT_EQ(get("MARNSHORT", "Lang", mnevo), "rus");
  EXPECT_EQ(get("MARNSHORT", "Person", mnevo), "1");
  // The current base is a network base of nregion, and its graphics base is one of group 14.
  std::string current = get("MARNSHORT", "Nregion", mnevo);
  EXPECT_EQ(Count(Main, "SELECT GRUPREG FROM nregion WHERE NUMREG = " + current), 4);
  EXPECT_EQ(Count(Main, "SELECT GRUPREG FROM nregion WHERE NUMREG = " +
                            get("MARNSHORT", ("NregionS" + current).c_str(), mnevo)),
            14);
  // The city base's settings folder holds both files.
  std::string city = Query(Main, "SELECT NUMCNREG FROM reglink WHERE NUMREG = " + current)[0][0];
  std::string folder = get("MARNSHORT", ("CnCn" + city).c_str(), mnevo);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(get("GENGEN", "SYSTEM", folder + "gengen.ini"), "1");
  EXPECT_EQ(get("PLSIZE", "Sizx", folder + "plsize.ini"), "250");
  EXPECT_TRUE(ulm::testing::FileExists(town + "/Fasq.ini"));
}

TEST_F(DemoTownTest, IsqlListsTablesAndRowsOfEveryDataSource) {
  if (system("command -v isql >/dev/null 2>&1") != 0) GTEST_SKIP() << "isql is not installed";
  for (const demo::DemoBase& b : demo::DemoBases()) {
    std::vector<std::string> tables;
    ASSERT_TRUE(Db(std::string(b.dsn)).Tables(tables)) << b.dsn;
    ASSERT_FALSE(tables.empty()) << b.dsn;
    std::string input = "help\n";
    for (auto& t : tables) input += "SELECT '" + t + "', count(*) FROM " + t + "\n";
    std::string out = "\n" + Isql(b.dsn, input, town);
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << b.dsn << "\n" << out;
    for (auto& t : tables) {
      EXPECT_NE(out.find(t), std::string::npos) << b.dsn << " " << t;
      long rows = Count(std::string(b.dsn), "SELECT count(*) FROM " + t);
      EXPECT_NE(out.find("\n" + t + "|" + std::to_string(rows) + "\n"), std::string::npos)
          << b.dsn << " " << t << "\n"
          << out;
    }
  }
}

TEST_F(DemoTownTest, RegistryOfCurrentBasesOpensEverySlot) {
  std::string tool = ulm::testing::BuiltProgram("lscurbases");
  if (!ulm::testing::FileExists(tool)) GTEST_SKIP() << "the database core's lscurbases is not built";
  // A warning on the way (settings file missing, links inconsistent) would wait in a message box, so
  // the program would not end in time.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  auto r = ulm::testing::RunProgram(tool, {}, town, 60);
  ASSERT_FALSE(r.timedOut) << r.output;
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Slot, base number and data source as the demo region lays them out.
  const std::pair<int, const char*> slotNames[] = {{0, "2 "}, {1, "4 "},   {2, "5 "},   {3, "3 "},   {4, "10 "},
                                               {6, "1 "}, {14, "14 "}, {15, "15 "}, {16, "16 "}, {32, "3 "}};
  for (auto [slot, base] : slotNames) {
    char head[32];
    snprintf(head, sizeof head, "slot %2d: %s", slot, base);
    size_t at = r.output.find(head);
    ASSERT_NE(at, std::string::npos) << head << "\n" << r.output;
    std::string line = r.output.substr(at, r.output.find('\n', at) - at);
    EXPECT_NE(line.find("] open"), std::string::npos) << line;
  }
}

TEST_F(DemoTownTest, MetaDescriptionAgreesWithEveryBasesCatalogue) {
  std::string tool = ulm::testing::BuiltProgram("lsmeta");
  if (!ulm::testing::FileExists(tool)) GTEST_SKIP() << "the common library's lsmeta is not built";
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  auto r = ulm::testing::RunProgram(tool, {}, town, 60);
  ASSERT_FALSE(r.timedOut) << r.output;
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const demo::DemoBase& b : demo::DemoBases()) {
    size_t at = r.output.find(std::string(" ") + b.dsn + " ");
    ASSERT_NE(at, std::string::npos) << b.dsn << "\n" << r.output;
    std::string line = r.output.substr(at, r.output.find('\n', at) - at);
    EXPECT_NE(line.find("missing: -;"), std::string::npos) << line;
  }
  // A described table that a base lacks is named and the tool fails.
  ASSERT_TRUE(Db(Net).Execute("DROP TABLE listmark")) << Db(Net).Error();
  r = ulm::testing::RunProgram(tool, {}, town, 60);
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("missing: listmark"), std::string::npos) << r.output;
}
