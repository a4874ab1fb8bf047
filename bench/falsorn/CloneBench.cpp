// Cloning the demo town's 10,000-node region into a new region through the clone dialog (its five
// files copied, registered, linked by the meta tool, emptied and compacted), against the raw
// work: the same five files copied and each compacted by SQLite's VACUUM (one small process). Each run clones
// into a folder of its own under names of its own; the dialog is answered by a timer, as a user would.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../../falsorn/res/resource.h"
#include "BenchTown.h"
#include "falsorn/Falsorn.h"
#include "ui/CWnd.h"

namespace {

constexpr int kNodes = 10000;
const char* const kFiles[] = {"townnames", "town", "network", "graphics", "calc"};

ulmbench::BenchTown& Town() {
  static ulmbench::BenchTown town("falsorn-bench", kNodes, {1, 2, 4, 6, 14, 16});
  return town;
}

int g_run = 0;
std::string g_target;
CWnd* g_timer = nullptr;

// Fills the clone dialog with this run's folder and names, then presses "Создать".
void Answer(HWND, UINT, UINT_PTR, DWORD) {
  HWND dlg = ::GetActiveWindow();
  if (!dlg || !::GetDlgItem(dlg, IDC_CLON_FOLDER)) return;
  g_timer->KillTimer(1);
  const std::string n = "_B" + std::to_string(g_run);
  const int descr[] = {IDC_CLON_DESCR1, IDC_CLON_DESCR2, IDC_CLON_DESCR4};
  const int dsn[] = {IDC_CLON_DSN1, IDC_CLON_DSN2, IDC_CLON_DSN4, IDC_CLON_DSN14, IDC_CLON_DSN16};
  const int file[] = {IDC_CLON_FILE1, IDC_CLON_FILE2, IDC_CLON_FILE4, IDC_CLON_FILE14, IDC_CLON_FILE16};
  for (int i = 0; i < 3; ++i)
    ::SetWindowText(::GetDlgItem(dlg, descr[i]), ("Район" + n + "." + std::to_string(i)).c_str());
  for (int i = 0; i < 5; ++i) {
    ::SetWindowText(::GetDlgItem(dlg, dsn[i]), ("Bench_" + std::string(kFiles[i]) + n).c_str());
    ::SetWindowText(::GetDlgItem(dlg, file[i]), (std::string(kFiles[i]) + n).c_str());
  }
  ::SetWindowText(::GetDlgItem(dlg, IDC_CLON_FOLDER), g_target.c_str());
  ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Ready for a clone: the tools found beside the programs, the answering timer, this run's folder and
// the current bases open (the clone closes them at its end, as the shell expects).
void PrepareClone() {
  if (!g_timer) {
    const std::string path = std::string(ULM_BIN_DIR) + ":" + (getenv("PATH") ? getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
    g_timer = new CWnd;
    g_timer->CreateEx(0, nullptr, "falsorn_bench", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  }
  ++g_run;
  g_target = Town().root + "/clone" + std::to_string(g_run);
  std::filesystem::create_directories(g_target);
  if (!GetCurDB(6)) InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr);
  g_timer->SetTimer(1, 20, &Answer);
}

bool CloneMadeItsNetwork() {
  return std::filesystem::exists(g_target + "/network_B" + std::to_string(g_run) + ".mdb");
}

// The raw work once, into a folder of its own; false when it failed.
bool RawOnce() {
  static int run = 0;
  const std::string target = Town().root + "/raw" + std::to_string(++run);
  std::filesystem::create_directories(target);
  std::vector<std::string> args = {std::string(ULM_BENCH_DIR) + "/falsorn_raw_compact", target};
  for (const char* f : kFiles) args.push_back(Town().folder + "/" + f + ".mdb");
  return ulmbench::SpawnAndWait(args) == 0;
}

void BM_CloneRegion(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town cannot be made or opened");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    PrepareClone();
    state.ResumeTiming();
    if (DlgClonBas() != 1) state.SkipWithError("the clone did not run");
  }
  if (!CloneMadeItsNetwork()) state.SkipWithError("the clone made no network file");
}

void BM_CopyAndVacuum(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town cannot be made or opened");
    return;
  }
  for (auto _ : state)
    if (!RawOnce()) state.SkipWithError("the raw copy and VACUUM failed");
}

// The goal's figure: each iteration does the raw work and then the clone, so that both meet the same
// load of the machine; the time is the clone's, the counters give both means and their ratio.
void BM_CloneOverRaw(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town cannot be made or opened");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double raw = 0, clone = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!RawOnce()) state.SkipWithError("the raw copy and VACUUM failed");
    const double r = std::chrono::duration<double>(Clock::now() - t0).count();
    PrepareClone();
    t0 = Clock::now();
    if (DlgClonBas() != 1) state.SkipWithError("the clone did not run");
    const double c = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!CloneMadeItsNetwork()) state.SkipWithError("the clone made no network file");
    raw += r;
    clone += c;
    state.SetIterationTime(c);
  }
  const double n = double(state.iterations());
  state.counters["raw_ms"] = raw * 1000 / n;
  state.counters["clone_ms"] = clone * 1000 / n;
  state.counters["ratio"] = raw > 0 ? clone / raw : 0;
}

}  // namespace

BENCHMARK(BM_CopyAndVacuum)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CloneRegion)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CloneOverRaw)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_MAIN();
