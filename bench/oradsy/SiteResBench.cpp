// The resistance of every site of the 10,000-node demo town recomputed in one run
// (CalcResSitLedg: the walk over SITE, the heat formula, SITE, LEDGE and LEDGEC written, in one
// transaction per base), against the raw work: the same columns read and the same three updates
// per site with the SQLite library in one transaction per file. Goal: the run at most 3 times the
// raw loop.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <string>

#include "BenchTown.h"
#include "oradsy/Services.h"

namespace {

constexpr int kNodes = 10000;

ulmbench::BenchTown& Town() {
  static ulmbench::BenchTown town("siteres-bench", kNodes, {0, 4, 16});
  static bool prepared = [] {
    // Every site computed: local resistances as a share or as a sum of coefficients.
    sqlite3* net = nullptr;
    sqlite3_open((town.folder + "/network.mdb").c_str(), &net);
    const bool ok = sqlite3_exec(net,
                                 "UPDATE site SET NFORM = 2 + (NBRANCH % 2), ROUGHS = 0.5, LOCPOT = 0.3, "
                                 "kLocPot = 1, LOCRES = 2.5, KRGH = 1, OBLITE = 0",
                                 nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(net);
    return ok;
  }();
  if (!prepared) town.ok = false;
  return town;
}

void BM_CalcResSitLedg(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town could not be made");
    return;
  }
  for (auto _ : state)
    if (CalcResSitLedg(GetCurDB(4), GetCurDB(0)) != 1) state.SkipWithError("the run failed");
}

void BM_RawLoop(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town could not be made");
    return;
  }
  sqlite3 *net = nullptr, *calc = nullptr;
  sqlite3_open((Town().folder + "/network.mdb").c_str(), &net);
  sqlite3_open((Town().folder + "/calc.mdb").c_str(), &calc);
  long sites = 0;
  for (auto _ : state) {
    sites = 0;
    sqlite3_exec(net, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(calc, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *read = nullptr, *site = nullptr, *edge = nullptr, *edgec = nullptr;
    sqlite3_prepare_v2(
        net,
        "SELECT NBRANCH, TFB, NSITE, NFORM, LENGTH, OUTD, WPIPE, OBLITE, KRGH, ROUGHS, LOCPOT, "
        "kLocPot, LOCRES FROM site",
        -1, &read, nullptr);
    sqlite3_prepare_v2(net, "UPDATE site SET RES=? WHERE NBRANCH=? AND TFB=? AND NSITE=?", -1, &site,
                       nullptr);
    sqlite3_prepare_v2(calc, "UPDATE ledge SET RES=? WHERE NBRANCH=? AND FLAGB=?", -1, &edge, nullptr);
    sqlite3_prepare_v2(calc, "UPDATE ledgec SET RES=? WHERE NBRANCH=? AND FLAGB=?", -1, &edgec, nullptr);
    while (sqlite3_step(read) == SQLITE_ROW) {
      auto v = [&](int i) { return sqlite3_column_double(read, i); };
      const int nform = sqlite3_column_int(read, 3);
      const double d = (v(5) - 2 * v(6)) * (1 - v(7) / 100), krgh = v(8) == 0 ? 1 : v(8);
      const double l = v(9) != 0 ? std::log10(3.715 * d / (krgh * v(9))) : 1.0;
      const double linear = 6375770.0 * v(4) * 0.25 / (l * l) / std::pow(d, 5);
      const double res = linear + (nform == 2 ? linear * v(10) * (v(11) == 0 ? 1 : v(11))
                                              : 6375.77 * v(12) / std::pow(d, 4));
      sqlite3_bind_double(site, 1, res);
      for (int k = 0; k < 3; ++k) sqlite3_bind_int(site, 2 + k, sqlite3_column_int(read, k));
      sqlite3_step(site);
      sqlite3_reset(site);
      for (sqlite3_stmt* e : {edge, edgec}) {
        sqlite3_bind_double(e, 1, res);
        sqlite3_bind_int(e, 2, sqlite3_column_int(read, 0));
        sqlite3_bind_int(e, 3, sqlite3_column_int(read, 1));
        sqlite3_step(e);
        sqlite3_reset(e);
      }
      ++sites;
    }
    for (sqlite3_stmt* s : {read, site, edge, edgec}) sqlite3_finalize(s);
    sqlite3_exec(calc, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(net, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_close(calc);
  sqlite3_close(net);
  state.counters["sites"] = static_cast<double>(sites);
}

BENCHMARK(BM_CalcResSitLedg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
