// The person's active selection of the nodes by type (every node with its type's highlight style)
// run silently by the selection dialog over the 10,000-node town, as a map window that opens runs
// it, against the floor of reading its query's rows straight from the SQLite file. Goal: within two
// times the floor.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchTown.h"
#include "RawRead.h"
#include "DemoDocumentRows.h"
#include "hesmok/DialSel.h"
#include "system/Profile.h"

// After the town's header, whose members Qt's keywords would rename.
#include <QCoreApplication>
#include <QEvent>

namespace {

struct SelectionTown {
  ulmbench::BenchTown town{"ulm-hesmok-selbench", 10000, {CBS_CITY, CBS_NET, CBS_SCR}};
  SelectionTown() {
    if (!town.ok) return;
    WritePrivateProfileString("MarnShort", "PERSON", "2", "./mnevo.ini");
    town.ok = GetCurDB(CBS_NET)->ExecuteSQLNet("DELETE FROM ACTSEL") == 1 &&
              GetCurDB(CBS_NET)->ExecuteSQLNet(("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, " +
                                                std::to_string(demo::kSelNodesByTypeDoc) + ")")
                                                   .c_str()) == 1;
  }
};

SelectionTown& Town() {
  static SelectionTown town;
  return town;
}

void BM_RunTheActiveSelection(benchmark::State& state) {
  if (!Town().town.ok) {
    state.SkipWithError("no town");
    return;
  }
  long objects = 0;
  const long faults = ulmbench::PageFaults();
  for (auto _ : state) {
    CArray<BYTE, BYTE> kinds, styles;
    CArray<long, long> numbers;
    ParQ records[CDialSel::kMaxParamRecords];
    CDialSel dlg;
    dlg.m_dbNet = GetCurDB(CBS_NET);
    dlg.m_dbCity = GetCurDB(CBS_CITY);
    dlg.m_dbDoc = GetCurDB(CBS_SCR);
    dlg.m_pParamCur = records;
    dlg.m_pKinds = &kinds;
    dlg.m_pNumbers = &numbers;
    dlg.m_pStyles = &styles;
    dlg.m_interactive = 0;
    dlg.m_goTo = 1;
    if (dlg.DoModal() != IDOK) {
      state.SkipWithError("the selection did not run");
      return;
    }
    objects = long(numbers.GetSize());
    // The map program's message loop then deletes the dialog's closed windows, as its next turn
    // does: without a loop they would pile up, and every run would take fresh memory.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.counters["objects"] = double(objects);
  state.counters["faults"] = double(ulmbench::PageFaults() - faults) / double(state.iterations());
}

void BM_RawReadOfTheSelectionRows(benchmark::State& state) {
  if (!Town().town.ok) {
    state.SkipWithError("no town");
    return;
  }
  long rows = 0;
  const long faults = ulmbench::PageFaults();
  for (auto _ : state)
    rows = ulmbench::RawReadRows(Town().town.folder + "/network.mdb",
                                 "SELECT NUMNODE, TYPENODE, SQX, SQY FROM node ORDER BY NUMNODE", 4);
  state.counters["rows"] = double(rows);
  state.counters["faults"] = double(ulmbench::PageFaults() - faults) / double(state.iterations());
}

BENCHMARK(BM_RunTheActiveSelection)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawReadOfTheSelectionRows)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
