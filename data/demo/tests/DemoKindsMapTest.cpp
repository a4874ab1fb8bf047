// The maps of the demo region's water supply, gas, sewerage and electric networks with their
// results, as scripts/demo draws them: each network calculated by the calculation program, then
// the map program's unattended tour on it as far as its picture of the results (heads, pressures
// or voltages and flows in the kind's units on its own pipes and lines, the town's other networks
// beside them), compared with the picture of the kind under docs/images.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QImage>
#include <filesystem>

#include "DemoKinds.h"
#include "DemoTestSupport.h"
#include "testing/UiImages.h"
#include "testing/Waits.h"

using namespace demotest;

namespace {

// Starts the map program in the town with the tour writing its pictures into `folder`.
pid_t StartTour(const std::string& town, const std::string& folder) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("ULM_MAP_TOUR=" + folder);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = ulm::testing::BuiltProgram("krenolt");
  char* argv[] = {program.data(), nullptr};
  const std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(town);
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  std::filesystem::current_path(previous);
  return pid;
}

}  // namespace

class DemoKindsMapTest : public DemoTownTest {};

TEST_F(DemoKindsMapTest, EachKindsMapShowsItsResults) {
  const std::string vospra = ulm::testing::BuiltProgram("vospra");
  if (!std::filesystem::exists(vospra) || !std::filesystem::exists(ulm::testing::BuiltProgram("krenolt")))
    GTEST_SKIP() << "the calculation or the map program is not built";
  for (const demo::DemoKind& kind : demo::DemoKinds()) {
    SCOPED_TRACE(kind.key);
    SetCurrentRegion(town, kind.net);
    auto r = ulm::testing::RunProgram("env", {"QT_QPA_PLATFORM=offscreen", vospra, "F"}, town, 300);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ulm::testing::TempFolder tour;
    const pid_t pid = StartTour(town, tour.Path());
    ASSERT_GT(pid, 0);
    // The picture is there when it reads whole; the tour's later steps are not waited for.
    const std::string png = tour.File("map-tour-7-results.png");
    const bool drawn = ulm::testing::WaitUntil(
        [&] { return std::filesystem::exists(png) && !QImage(QString::fromStdString(png)).isNull(); },
        240000);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(ulm::testing::ComparePngWithReference(
                  png, std::string(ULM_SOURCE_DIR) + "/docs/images/map-" + kind.key + ".png"),
              "");
  }
  SetCurrentRegion(town, demo::kHeatNetworkBase);
}
