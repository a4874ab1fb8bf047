// The scheme editor as a program over the demo town: command lines (what opens, 32844 and the
// exit, "/s", "/d", a scheme named twice), the window's picture, the recent entry and the settings
// file as the program's own profile functions read it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoTestSupport.h"
#include "krenolt/SchemeCommands.h"
#include "system/Process.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "testing/Waits.h"

namespace {

class RavletDemoProgram : public demotest::DemoTownTest {
 protected:
  // Runs the editor in the town's folder; its main window's picture goes to png (a run with a
  // picture answers its message boxes by their default button and names them on its output).
  ulm::testing::ProgramResult Run(const std::vector<std::string>& args, const std::string& png = "") {
    const std::string shot = png.empty() ? m_folder.File("unused.png") : png;
    ulm::testing::ScopedEnvironment snapshot("ULM_SNAPSHOT", shot.c_str());
    return ulm::testing::RunProgram(ulm::testing::BuiltProgram("ravlet"), args, town, 120);
  }
  std::string Ini(const char* section, const char* key) {
    char buf[1024];
    GetPrivateProfileString(section, key, "", buf, sizeof buf, (town + "/Ravlet.ini").c_str());
    return buf;
  }
  void WriteIni(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, (town + "/Ravlet.ini").c_str());
  }
  // The value of a key as the program reads the settings file, through the framework's profile
  // functions ("<none>" when the key is not there).
  std::string StoredIni(const std::string& section, const std::string& key) {
    char buf[1024];
    GetPrivateProfileString(section.c_str(), key.c_str(), "<none>", buf, sizeof buf, (town + "/Ravlet.ini").c_str());
    return buf;
  }
  static constexpr const char* kSystem = "Глобальные настройки_System_1";
  static constexpr const char* kCommon = "Глобальные настройки";
  static constexpr const char* kBadLine = "В командной строке неверно указаны параметры.";
};

TEST_F(RavletDemoProgram, CommandLinesOpenTheirSchemesOrEndWithTheirMessage) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* recent;   // the first recent entry afterwards ("" none)
    const char* message;  // text the run's output must hold ("" none)
  };
  const Case cases[] = {
      {{"/n3", "/t1", "/v3", "/i"}, 0, "Схема тепловой камеры ТК-0003", ""},
      // The station's stateqp names valves and pumps that no scheme of it draws: they are named.
      {{"/s", "/n79", "/t2", "/v3"},
       0,
       "Схема насосной станции НС-1 «Центральная»",
       "На схеме отсутствуют задвижки:  З-"},
      {{"/n1", "/t4", "/v0"}, 0, "Схема участка ТЭЦ-1 «Северная» -- ТК-0078  1", ""},
      {{"/n151", "/t3", "/v35", "/c1"}, 0, "Схема ввода потребителя 00001.Жилой дом, улица Ленина, 1", ""},
      {{"/n3", "/n4", "/t1", "/v3"}, 1, "", kBadLine},
      {{"/n3", "/t1"}, 1, "", kBadLine},
      {{"/n3", "/t0", "/v3"}, 0, "", ""},
      {{"/n3", "/t1", "/v3", "/n3", "/t1", "/v3"},
       0,
       "Схема тепловой камеры ТК-0003",
       "Схема тепловой камеры загружена."},
      {{}, 0, "", ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    std::filesystem::remove(town + "/Ravlet.ini");
    auto r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << line << r.output;
    EXPECT_EQ(Ini("Последние схемы", "Схема_10_1").rfind(c.recent, 0), 0u)
        << line << ": " << Ini("Последние схемы", "Схема_10_1");
    if (!*c.recent) EXPECT_EQ(Ini("Последние схемы", "Схема_10_1"), "") << line;
    if (*c.message) EXPECT_NE(r.output.find(c.message), std::string::npos) << line << r.output;
    if (!*c.message) EXPECT_EQ(r.output.find("message box"), std::string::npos) << line << r.output;
  }
}

TEST_F(RavletDemoProgram, AnOlderCityBasesDrawingLinesAreConvertedAtStart) {
  // The demo's city base keeps its drawing lines in DRAWLINE alone; the editor's start converts
  // them into the line types (one a distinct name) and their uses (one a DRAWLINE row), once.
  const long names = Count("Ulm_City", "SELECT COUNT(*) FROM (SELECT DISTINCT NAMEOBJ FROM DRAWLINE) d");
  const long uses = Count("Ulm_City", "SELECT COUNT(*) FROM DRAWLINE");
  ASSERT_GT(names, 0);
  for (int run = 0; run < 2; ++run) {
    auto r = Run({});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Count("Ulm_City", "SELECT COUNT(*) FROM TpDrawLine"), names) << run;
    EXPECT_EQ(Count("Ulm_City", "SELECT COUNT(*) FROM DrawLineTrosk"), uses) << run;
  }
}

TEST_F(RavletDemoProgram, TheRecentEntryHoldsTheKeyAndTheBranchNamesItsEnds) {
  auto r = Run({"/n1", "/t4", "/v0"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Ini("Схема_10_1", "NumNode"), "1");
  EXPECT_EQ(Ini("Схема_10_1", "TypeTrosk"), "4");
  EXPECT_EQ(Ini("Схема_10_1", "VidObj"), "0");
  const std::string name1 = Ini("SEARCH", "name1"), name2 = Ini("SEARCH", "name2");
  EXPECT_FALSE(name1.empty());
  EXPECT_EQ(Ini("Схема_10_1", "NameNode"), name1 + " -- " + name2 + "  " + Ini("SEARCH", "nparal"));
  r = Run({"/n151", "/t3", "/v35", "/c1"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Ini("Схема_10_1", "NumOrder"), "1");
  EXPECT_EQ(Ini("Схема_10_1", "VidObj"), "35");
  EXPECT_EQ(Ini("Схема_10_2", "VidObj"), "0");  // the branch moved down
}

TEST_F(RavletDemoProgram, MoreValuesThanTheStartListsHoldAreRefused) {
  WriteIni(kCommon, "MaxOpenTrosk", "2");
  auto r = Run({"/n3", "/t1", "/v3", "/n4", "/t1", "/v3", "/n5", "/t1", "/v3"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find(kBadLine), std::string::npos) << r.output;
  // Out of its range the capacity is 100: three schemes open.
  WriteIni(kCommon, "MaxOpenTrosk", "5000");
  r = Run({"/n3", "/t1", "/v3", "/n4", "/t1", "/v3", "/n5", "/t1", "/v3"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(Ini("Последние схемы", "Схема_10_3"), "");
}

TEST_F(RavletDemoProgram, TheDebugSwitchTurnsTheTraceOn) {
  auto r = Run({"/d", "/n3", "/t1", "/v3"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Ini("DEBUG", "RAVLET"), "1");
  const std::string trace = ulm::testing::ReadTextFile(town + "/RavletDebug.txt");
  EXPECT_NE(trace.find("Открытие схемы"), std::string::npos) << trace;
  EXPECT_NE(trace.find("CRavletApp::ExitInstance End"), std::string::npos) << trace;
}

TEST_F(RavletDemoProgram, SettingsAreBroughtIntoTheirRangesAndWrittenBack) {
  WriteIni(kSystem, "KoefPlMI", "17");
  WriteIni(kSystem, "paperColor", "0");
  WriteIni(kSystem, "StepCursor", "101");
  WriteIni(kSystem, "StepGrid", "20");
  WriteIni(kSystem, "PosCenter", "7");
  WriteIni(kCommon, "Version", "11102002");
  auto r = Run({"/n3", "/t1", "/v3"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(StoredIni(kSystem, "KoefPlMI"), "2.000000");
  EXPECT_EQ(StoredIni(kSystem, "paperColor"), "12632256");
  EXPECT_EQ(StoredIni(kSystem, "StepCursor"), "3");
  EXPECT_EQ(StoredIni(kSystem, "StepGrid"), "20");
  EXPECT_EQ(StoredIni(kSystem, "PosCenter"), "0");
  EXPECT_EQ(StoredIni(kSystem, "Размер кнопки"), "31");
  EXPECT_EQ(StoredIni(kCommon, "Version"), "11102002");
}

TEST_F(RavletDemoProgram, AnOlderSettingsFileIsReplacedByItsVersionAlone) {
  struct Case {
    const char* version;
    bool replaced;
  };
  for (const Case& c : {Case{"31121999", true}, Case{"11102002", false}, Case{"", false}}) {
    std::filesystem::remove(town + "/Ravlet.ini");
    if (*c.version) WriteIni(kCommon, "Version", c.version);
    WriteIni(kSystem, "StepGrid", "20");
    WriteIni("Other", "Key", "kept");
    auto r = Run({});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(StoredIni(kSystem, "StepGrid"), c.replaced ? "50" : "20") << c.version;
    EXPECT_EQ(StoredIni("Other", "Key"), c.replaced ? "<none>" : "kept") << c.version;
    EXPECT_EQ(StoredIni(kCommon, "Version"), c.replaced ? "11102002" : (*c.version ? c.version : "<none>"))
        << c.version;
  }
}

TEST_F(RavletDemoProgram, TheWindowShowsTheSchemesTextsOnTheGridWithinItsBorder) {
  const std::string png = m_folder.File("texts.png");
  auto r = Run({"/n3", "/t1", "/v3"}, png);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ulm::testing::ComparePngWithReference(png, ULM_SOURCE_DIR "/docs/images/ravlet-scheme-texts.png"),
            "");
}

}  // namespace

// ---- Started by the map program

namespace {

// The editors this test process started (children named ravlet), ended and waited for.
void EndStartedEditors() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string stat = ulm::testing::ReadTextFile(entry.path().string() + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || stat.find("(ravlet)") == std::string::npos) continue;
    int parent = 0;
    char state = 0;
    if (sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2 || parent != getpid()) continue;
    const pid_t pid = pid_t(std::stol(entry.path().filename().string()));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
}

TEST_F(RavletDemoProgram, TheMapStartsTheEditorOnAChamberAConsumerAndABranch) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ulm::testing::EnsureUiApp();
  ASSERT_EQ(chdir(town.c_str()), 0);
  const std::string path = std::string(ULM_BIN_DIR) + ":" + (getenv("PATH") ? getenv("PATH") : "");
  ulm::testing::ScopedEnvironment searchPath("PATH", path.c_str());
  // The editor announces its message loop at once; on a busy machine even that may take longer
  // than the usual moment, and the map must still wait until the editor is ready.
  ulm::testing::LongInputIdleGrace grace;
  struct Case {
    CString line;
    const char* recent;
  };
  const Case cases[] = {
      {RavletNodeCommand(3, 3, {1}, {3}), "Схема тепловой камеры ТК-0003"},
      {RavletNodeCommand(151, 35, {3}, {151001}), "Схема ввода потребителя 00001.Жилой дом, улица Ленина, 1"},
      {"Ravlet.exe /n1 /t4 /v0", "Схема участка ТЭЦ-1 «Северная» -- ТК-0078  1"},
  };
  EXPECT_EQ(cases[1].line, "ravlet.exe /n151 /t3 /v35 /c1");
  for (const Case& c : cases) {
    std::filesystem::remove(town + "/Ravlet.ini");
    ulm::testing::MessageBoxAnswerer boxes(IDOK);
    const DWORD code = StartRavlet(c.line);
    EXPECT_EQ(code, DWORD(STILL_ACTIVE)) << c.line;
    EXPECT_TRUE(boxes.Boxes().empty()) << c.line << ": " << boxes.Boxes().front().text;
    // The editor opened its scheme before it was ready for input.
    EXPECT_EQ(Ini("Последние схемы", "Схема_10_1"), c.recent) << c.line;
    EndStartedEditors();
  }
  // The window the map's command line opens.
  std::vector<std::string> args = ulm::SplitCommandLine(cases[1].line.GetString());
  args.erase(args.begin());
  const std::string png = m_folder.File("from-map.png");
  auto r = Run(args, png);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ulm::testing::ComparePngWithReference(png, ULM_SOURCE_DIR "/docs/images/ravlet-from-map.png"),
            "");
  // The demo's run folder gets the editor's window as the map's command opened it.
  if (const char* run = std::getenv("ULM_DEMO_RUN"))
    std::filesystem::copy_file(png, std::string(run) + "/map-tour-scheme-editor.png",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
