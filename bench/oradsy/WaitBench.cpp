// The wait window the passport form shows around each block of hooks: created without a parent with
// the form's title and put on the screen (create_us), destroyed (destroy_us), and its widgets
// deleted as the message loop's next turn does (delete_us). Parts timed apart by the thread's
// processor time. Run offscreen or on a display:
// QT_QPA_PLATFORM=offscreen build/bench/wait_bench. With --hold=SECONDS it makes one window, holds it
// as long without a turn of the message loop (as the hooks do) and destroys it, twice (the second
// window made from the first one's kept widgets, as the next hook block's is): for pictures of
// what the user sees on a display meanwhile. BM_WaitWindow/1 empties the processor's caches before
// each window (not timed), as a finish's database work does: its figures are the window's cost
// inside a finish.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "oradsy/Services.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Writes a buffer larger than the processor's caches: what the database work between two hook
// blocks of a finish does to the window's code and data.
void EvictCaches() {
  static std::vector<unsigned char> buffer(64u << 20);
  for (std::size_t i = 0; i < buffer.size(); i += 64) buffer[i] = static_cast<unsigned char>(buffer[i] + 1);
  benchmark::DoNotOptimize(buffer.data());
}

// range(0): 1 when the caches are emptied between windows (not timed), as in a finish.
void BM_WaitWindow(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  double create = 0, destroy = 0, deleted = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    const double t0 = ThreadMs();
    auto* wait = new CDialWait(nullptr);
    const BOOL made = wait->CreateWait("Гидравлика участка");
    const double t1 = ThreadMs();
    if (wait->m_hWnd) wait->DestroyWindow();
    delete wait;
    const double t2 = ThreadMs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double t3 = ThreadMs();
    if (!made) state.SkipWithError("the wait window was not made");
    create += t1 - t0;
    destroy += t2 - t1;
    deleted += t3 - t2;
  }
  const double n = state.iterations() ? double(state.iterations()) : 1.0;
  state.counters["create_us"] = create * 1e3 / n;
  state.counters["destroy_us"] = destroy * 1e3 / n;
  state.counters["delete_us"] = deleted * 1e3 / n;
  state.counters["cpu_us"] = (create + destroy + deleted) * 1e3 / n;
}

BENCHMARK(BM_WaitWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc == 2 && std::strncmp(argv[1], "--hold=", 7) == 0) {
    for (int round = 0; round < 2; ++round) {
      CDialWait wait(nullptr);
      if (!wait.CreateWait("Гидравлика участка")) return 1;
      std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[1] + 7)));
      wait.DestroyWindow();
      // What the message loop does after a block of hooks: the closed window's leftovers go.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[1] + 7)));
    }
    return 0;
  }
  {
    // The application, the resources and the fonts, loaded once per process, before the timing.
    CDialWait first(nullptr);
    first.CreateWait();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
