// The solver on generated grid networks of 1,000, 10,000 and 100,000 nodes: time per solution,
// iterations of the budget used, the size of the solver's tables and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>

#include "GridNetwork.h"
#include "InputReader.h"
#include "Network.h"
#include "Regulators.h"

namespace {

template <class T>
double Bytes(const std::vector<T>& v) {
  return (double)v.capacity() * sizeof(T);
}

double SweepBytes(const vosp::SweepTables& s) {
  return Bytes(s.pos) + Bytes(s.up) + Bytes(s.runHead) + Bytes(s.edge) + Bytes(s.sgn) + Bytes(s.Q) + Bytes(s.H) +
         Bytes(s.Hd) + Bytes(s.R) + Bytes(s.n) + Bytes(s.E) + Bytes(s.law) + Bytes(s.cu) + Bytes(s.cv) +
         Bytes(s.ct) + Bytes(s.cQ) + Bytes(s.cH) + Bytes(s.cHd) + Bytes(s.cR) + Bytes(s.cn) + Bytes(s.cE) +
         Bytes(s.claw) + Bytes(s.lpStart) + Bytes(s.lp);
}

double TableBytes(const vosp::Network& n) {
  return Bytes(n.from) + Bytes(n.to) + Bytes(n.type) + Bytes(n.R) + Bytes(n.Q) + Bytes(n.h) + Bytes(n.hd) +
         Bytes(n.n) + Bytes(n.E) + Bytes(n.law) + Bytes(n.sgn) + Bytes(n.parent) + Bytes(n.parentEdge) +
         Bytes(n.depth) + Bytes(n.order) + Bytes(n.chords) + Bytes(n.top) + Bytes(n.active) +
         Bytes(n.adjStart) + Bytes(n.adjEdge) + Bytes(n.dsu) + SweepBytes(n.sweep);
}

void BM_SolveGrid(benchmark::State& state) {
  const int nodes = (int)state.range(0);
  // A budget far above need: the solution ends by convergence, and the iterations show how many it took.
  const std::string text = vospbench::GridNetworkText(nodes, 1000000);
  int used = 0, status = 0;
  double tables = 0;
  long pathSteps = 0;
  for (auto _ : state) {
    vosp::Network net;
    vosp::Session session;
    std::string error;
    if (!vosp::ReadInputFile(text, "grid", net, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const int nit = net.budget;
    vosp::SolveWithRegulators(net, session);
    used = nit - net.budget;
    status = net.status;
    tables = TableBytes(net);
    pathSteps = 0;
    for (int c = 0; c < net.balancing; ++c) {
      const int e = net.chords[c];
      pathSteps += net.depth[net.from[e]] + net.depth[net.to[e]] - 2 * net.depth[net.top[c]];
    }
    benchmark::DoNotOptimize(net.Q.data());
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["iterations"] = used;
  state.counters["status"] = status;
  state.counters["tables_MB"] = tables / 1e6;
  state.counters["peak_RSS_MB"] = ru.ru_maxrss / 1e3;
  // Tree edges summed over the balancing loops, per node.
  state.counters["loop_edges_per_node"] = pathSteps / std::max<double>(1.0, nodes);
}

BENCHMARK(BM_SolveGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reading the file alone.
void BM_Read(benchmark::State& state) {
  const std::string text = vospbench::GridNetworkText((int)state.range(0));
  for (auto _ : state) {
    vosp::Network net;
    std::string error;
    vosp::ReadInputFile(text, "grid", net, error);
    benchmark::DoNotOptimize(net.R.data());
  }
}

BENCHMARK(BM_Read)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reading, the build and the start solution (no sweep): the order, the heap sort and the forests
// are n log n; the top nodes of the loops and the start flows walk every loop once.
void BM_ReadAndBuild(benchmark::State& state) {
  const std::string text = vospbench::GridNetworkText((int)state.range(0));
  for (auto _ : state) {
    vosp::Network net;
    std::string error;
    vosp::ReadInputFile(text, "grid", net, error);
    net.budget = 0;
    vosp::Session session;
    vosp::SolveWithRegulators(net, session);
    benchmark::DoNotOptimize(net.Q.data());
  }
}

BENCHMARK(BM_ReadAndBuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The forests of the build as the solver grows them, over the same order as below.
void BM_DisjointSetForest(benchmark::State& state) {
  const std::string text = vospbench::GridNetworkText((int)state.range(0));
  vosp::Network net;
  std::string error;
  vosp::ReadInputFile(text, "grid", net, error);
  net.budget = 0;
  vosp::Session session;
  vosp::SolveWithRegulators(net, session);
  std::vector<int> set(net.N + 1);
  long chords = 0;
  auto find = [&](int x) {
    int r = x;
    while (set[r] != r) r = set[r];
    while (set[x] != r) {
      const int next = set[x];
      set[x] = r;
      x = next;
    }
    return r;
  };
  for (auto _ : state) {
    for (int v = 0; v <= net.N; ++v) set[v] = v;
    chords = 0;
    for (int e : net.order) {
      const int a = find(net.from[e]), b = find(net.to[e]);
      if (a == b)
        ++chords;
      else
        set[a] = b;
    }
    benchmark::DoNotOptimize(chords);
  }
  state.counters["chords"] = chords;
}

BENCHMARK(BM_DisjointSetForest)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// For comparison: growing the same forest with bare parent pointers, making each entry's first node
// the root of its tree by reversing its chain and climbing from the second node to its root. Both
// walks cost the depth of the trees, which grows with the network; the solver grows its forest with
// disjoint sets instead (see bench/README.md).
void BM_ReRootingForest(benchmark::State& state) {
  const std::string text = vospbench::GridNetworkText((int)state.range(0));
  vosp::Network net;
  std::string error;
  vosp::ReadInputFile(text, "grid", net, error);
  net.budget = 0;
  vosp::Session session;
  vosp::SolveWithRegulators(net, session);
  std::vector<int> parent(net.N + 1);
  long chords = 0;
  for (auto _ : state) {
    std::fill(parent.begin(), parent.end(), 0);
    chords = 0;
    for (int e : net.order) {
      // Reverse the chain from the first node up to its root.
      int prev = 0, x = net.from[e];
      while (x) {
        const int next = parent[x];
        parent[x] = prev;
        prev = x;
        x = next;
      }
      int r = net.to[e];
      while (parent[r]) r = parent[r];
      if (r == net.from[e])
        ++chords;
      else
        parent[net.from[e]] = net.to[e];
    }
    benchmark::DoNotOptimize(chords);
  }
  state.counters["chords"] = chords;
}

BENCHMARK(BM_ReRootingForest)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
