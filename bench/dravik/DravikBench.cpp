// The piezometric graph of the 10,000-node town's longest path the graph holds (255 points), the
// town calculated by the solver: the graph library's load of the path (its nodes with their heads,
// houses, edges with flows and pipes, the source, the static band, the temporary pipe tables),
// against the floor of the same per-row reads of the path's nodes and edges made raw through sqlite3
// on the town's files. Goal: within three times the floor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>

#include <string>
#include <vector>

#include "BenchTown.h"
#include "dravik/Dravik.h"
#include "nostrel/Nostrel.h"
#include "nostrel/Paths.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "testing/UiModalActs.h"
#include "ui/CDialog.h"

namespace {

std::vector<long> Column(const std::string& file, const char* sql) {
  std::vector<long> out;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) out.push_back(long(sqlite3_column_int64(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

struct Town {
  ulmbench::BenchTown town{"ulm-dravik-bench", 10000, {CBS_NET}};
  long path = 0;
  int points = 0;
  Town() {
    if (!town.ok) {
      std::fprintf(stderr, "dravik bench: the town's bases could not be opened\n");
      return;
    }
    setenv("PATH", (std::string(ULM_BIN_DIR) + ":/usr/bin:/bin").c_str(), 1);
    const int formed = VospraForm(1, 1, true);
    if (formed != 0) std::fprintf(stderr, "dravik bench: the calculation answered %d\n", formed);
    // From the CHP through nodes far apart: the path runs back and forth over the town until the
    // graph holds no more points.
    const std::string net = town.folder + "/network.mdb";
    std::vector<long> stops = Column(net, "SELECT NUMNODE FROM source WHERE PRIOR=1");
    // Nodes of the calculation's graph (the big town's consumers carry no node of their own).
    const std::vector<long> consumers = Column(
        town.folder + "/calc.mdb", "SELECT DISTINCT NUMNODE FROM lnode WHERE NUMNODE IS NOT NULL ORDER BY NUMNODE");
    if (stops.empty() || consumers.size() < 8) {
      std::fprintf(stderr, "dravik bench: %zu sources, %zu consumers\n", stops.size(), consumers.size());
      return;
    }
    for (int k = 1; k <= 8; ++k) stops.push_back(consumers[consumers.size() * size_t(k) / 9]);
    CArray<unsigned char, unsigned char> kinds;
    CArray<long, long> numbers;
    for (long n : stops) kinds.Add(3), numbers.Add(n);
    ulm::testing::ModalActs acts;
    acts.Then<CDialog>([](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK); });
    CString name;
    unsigned char show = 0, go = 0;
    if (!WPathVosp(1, 1, 1, 0, 1, 1, &kinds, &numbers, &path, &name, &show, &go)) path = 0;
    std::fprintf(stderr, "dravik bench: path %ld through %zu nodes\n", path, stops.size());
  }
};

Town& TheTown() {
  static Town t;
  return t;
}

// The graph library's load of the path into a graph document (no window).
void BM_PiezometricGraphOfThePath(benchmark::State& state) {
  Town& t = TheTown();
  if (!t.path) {
    state.SkipWithError("no calculated path");
    return;
  }
  int points = 0;
  for (auto _ : state) {
    CPiezomDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_Req.SYSTEM = 1;
    doc.m_Req.PERSON = 1;
    doc.m_Req.Regime = 1;
    doc.m_pDB = GetCurDB(CBS_NET);
    doc.m_nPath = int(t.path);
    doc.LoadSettings();
    doc.LoadGraph(GetCurDB(CBS_NET), nullptr);
    points = doc.m_nPoints;
    doc.DropTempTables();
  }
  state.counters["points"] = points;
}
BENCHMARK(BM_PiezometricGraphOfThePath)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: the path's node rows and edge rows, and for each its row of the calculation joined to
// the network's node (with its pump station) or pipe section, read raw through sqlite3.
void BM_RawReadsOfThePathsRows(benchmark::State& state) {
  Town& t = TheTown();
  if (!t.path) {
    state.SkipWithError("no calculated path");
    return;
  }
  const std::string calc = t.town.folder + "/calc.mdb", net = t.town.folder + "/network.mdb";
  long rows = 0;
  for (auto _ : state) {
    rows = 0;
    sqlite3* db = nullptr;
    sqlite3_open_v2(calc.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, ("ATTACH DATABASE '" + net + "' AS net").c_str(), nullptr, nullptr, nullptr);
    struct Kind {
      int vidobj;
      const char* row;
    } kinds[] = {{3,
                  "SELECT lnode.glcomp, node.namenode, node.indnode, node.geohnode, lnode.head, pstation.HCALCN "
                  "FROM lnode INNER JOIN (node LEFT JOIN pstation ON node.numnode = pstation.numnode) ON "
                  "lnode.numnode = node.numnode WHERE lnode.lnode = ?"},
                 {0,
                  "SELECT ledge.flagb, ledge.flow, ledge.lnode, ledge.alnode, site.diam, site.length FROM ledge "
                  "INNER JOIN site ON ledge.NBRANCH = site.NBRANCH AND ledge.FLAGB = site.TFB WHERE "
                  "ledge.NLEDGE = ?"}};
    for (const Kind& k : kinds) {
      sqlite3_stmt* list = nullptr;
      sqlite3_prepare_v2(db, "SELECT * FROM pathobj WHERE numpath = ? AND vidobj = ? ORDER BY USEORDER", -1,
                         &list, nullptr);
      sqlite3_bind_int64(list, 1, t.path);
      sqlite3_bind_int(list, 2, k.vidobj);
      const int cNum = [&] {
        for (int c = 0; c < sqlite3_column_count(list); ++c)
          if (std::string(sqlite3_column_name(list, c)) == "NUM") return c;
        return 0;
      }();
      while (sqlite3_step(list) == SQLITE_ROW) {
        // Each row's statement made anew, as a per-row query is.
        sqlite3_stmt* one = nullptr;
        sqlite3_prepare_v2(db, k.row, -1, &one, nullptr);
        sqlite3_bind_int64(one, 1, sqlite3_column_int64(list, cNum));
        while (sqlite3_step(one) == SQLITE_ROW) {
          for (int c = 0; c < sqlite3_column_count(one); ++c) sqlite3_column_text(one, c);
          ++rows;
        }
        sqlite3_finalize(one);
      }
      sqlite3_finalize(list);
    }
    sqlite3_close(db);
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RawReadsOfThePathsRows)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
