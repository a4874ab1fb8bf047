// The demo's node document ("nodes by type": row numbers, the type's classifier-free columns, the
// heights printed in their format, a total row) built by the documents builder over the 10,000-node
// town, against the floor of reading its query's rows straight from the SQLite file. Goal: within
// three times the floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchTown.h"
#include "RawRead.h"
#include "DemoDocumentRows.h"
#include "LentRecords.h"
#include "hesmok/DialDoc.h"

namespace {

// A document of more than 1000 rows asks whether to build it: yes.
int YesMessageBox(HWND, const char* text, const char*, UINT type) {
  if ((type & 0xF) == MB_YESNO) return IDYES;
  fprintf(stderr, "%s\n", text ? text : "");
  return IDOK;
}

struct DocumentTown {
  ulmbench::BenchTown town{"ulm-hesmok-bench", 10000, {CBS_CITY, CBS_NET, CBS_SCR, CBS_MAIN, CBS_META}};
  DocumentTown() {
    if (town.ok) AfxSetMessageBoxHandler(&YesMessageBox);
  }
};

DocumentTown& Town() {
  static DocumentTown town;
  return town;
}

// The records lent as the entry point lent them before its headings' records were made only as
// written: every record of the room made (and its memory touched) before the build.
struct WholeRecords : LentRecords {
  std::vector<RowHead> wholeHeads = std::vector<RowHead>(30 * 400);
  std::vector<ColHead> wholeSides = std::vector<ColHead>(3 * 10000);
  void Lend(CDialDoc& dlg) {
    LentRecords::Lend(dlg);
    dlg.m_pRowHead = wholeHeads.data();
    dlg.m_pColHead = wholeSides.data();
    dlg.m_pHeadRoom = nullptr;
    dlg.m_pSideRoom = nullptr;
  }
};

// Builds the node document into the records; false when it was not built.
template <class Records>
bool BuildInto(Records& r) {
  CDialDoc dlg;
  dlg.m_pDbMeta = GetCurDB(CBS_META);
  dlg.m_pDbNet = GetCurDB(CBS_NET);
  dlg.m_pDbDoc = GetCurDB(CBS_CITY);
  r.Lend(dlg);
  dlg.m_bKeepOpen = 1;
  dlg.m_arrDocSel[0] = demo::kNodesByTypeDoc;
  dlg.m_nDocsToBuild = 1;
  dlg.BuildDocuments();
  return dlg.m_nDocsBuilt == 1;
}

template <class Records>
void BuildFresh(benchmark::State& state) {
  long cells = 0, rows = 0;
  const long faults = ulmbench::PageFaults();
  for (auto _ : state) {
    Records r;
    if (!BuildInto(r)) {
      state.SkipWithError("the document was not built");
      return;
    }
    cells = static_cast<long>(r.data.GetSize());
    rows = r.docs[0].dataRowCount;
  }
  state.counters["rows"] = double(rows);
  state.counters["cells"] = double(cells);
  state.counters["faults"] = double(ulmbench::PageFaults() - faults) / double(state.iterations());
}

// Each build into records made for it, as the entry point makes them for each call (argument 1; 0:
// every heading record made before the build, as the entry point made them before).
void BM_BuildTheNodeDocument(benchmark::State& state) {
  if (!Town().town.ok) {
    state.SkipWithError("no town");
    return;
  }
  if (state.range(0) == 0) {
    BuildFresh<WholeRecords>(state);
    return;
  }
  BuildFresh<LentRecords>(state);
}

// The same builds into records kept from one build to the next (emptied, their room kept), as memory
// a program has used before: the build's own work without the first touch of the records' pages.
void BM_BuildTheNodeDocumentIntoKeptRecords(benchmark::State& state) {
  if (!Town().town.ok) {
    state.SkipWithError("no town");
    return;
  }
  LentRecords r;
  if (!BuildInto(r)) {
    state.SkipWithError("the document was not built");
    return;
  }
  long cells = 0;
  const long faults = ulmbench::PageFaults();
  for (auto _ : state) {
    r.data.SetSize(0);
    r.lines.SetSize(0);
    if (!BuildInto(r)) {
      state.SkipWithError("the document was not built");
      return;
    }
    cells = static_cast<long>(r.data.GetSize());
  }
  state.counters["cells"] = double(cells);
  state.counters["faults"] = double(ulmbench::PageFaults() - faults) / double(state.iterations());
}

void BM_RawReadOfTheQueryRows(benchmark::State& state) {
  if (!Town().town.ok) {
    state.SkipWithError("no town");
    return;
  }
  long rows = 0;
  const long faults = ulmbench::PageFaults();
  for (auto _ : state)
    rows = ulmbench::RawReadRows(Town().town.folder + "/network.mdb",
                                 "SELECT NUMNODE, NAMENODE, TYPENODE, GEOHNODE FROM node ORDER BY TYPENODE, NUMNODE",
                                 4);
  state.counters["rows"] = double(rows);
  state.counters["faults"] = double(ulmbench::PageFaults() - faults) / double(state.iterations());
}

// Making the records the entry point lends, alone (no build): argument 1 as it lends them now, 0
// every heading record made.
template <class Records>
void MakeRecords(benchmark::State& state) {
  const long faults = ulmbench::PageFaults();
  for (auto _ : state) {
    Records r;
    benchmark::DoNotOptimize(r.docs.data());
  }
  state.counters["faults"] = double(ulmbench::PageFaults() - faults) / double(state.iterations());
}

void BM_MakeTheLentRecords(benchmark::State& state) {
  if (state.range(0) == 0)
    MakeRecords<WholeRecords>(state);
  else
    MakeRecords<LentRecords>(state);
}

BENCHMARK(BM_BuildTheNodeDocument)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildTheNodeDocumentIntoKeptRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawReadOfTheQueryRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MakeTheLentRecords)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
