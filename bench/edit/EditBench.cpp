// A node with six attached objects (branch lines, edges, its name; else the fewest above six)
// dragged on the map of a town of 100,000 nodes (ULM_BENCH_NODES chooses another size): the press that takes it with what
// follows it, six mouse steps and the release that re-ends its branches and writes the operation,
// against the graphic-structure writer writing the same objects in one transaction. One run each,
// after one drag that is not measured: the first statements of each kind a connection runs are
// prepared and their tables described once, and that falls to whichever side writes first.
// Goal: the drag within twice the writer's time. Under callgrind (--instr-atstart=no) each run
// dumps its own counts ("drag", "writer"), which a loaded machine leaves unchanged.
#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "../BenchTown.h"
#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "tolvar/ProfileFunc.h"
#include "ui/CWinApp.h"
#include "krenolt/NodeTool.h"
#include "krenolt/ScrTool.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "semvolt/DrawTypes.h"

namespace {

// The map in a window of the program's own kind, so that the drag draws on the window as it does
// for the user.
struct Map {
  CMultiDocTemplate* tmpl = nullptr;
  CMDIFrameWnd* frame = nullptr;
  CKrenoltDoc* docp = nullptr;
  CKrenoltView* viewp = nullptr;
  CScrObj* node = nullptr;
  int linked = 0;
  bool ok = false;
  Map() {
    CNPARAMS params;
    ReadAllCn(params);
    MapEnv() = MAPENV();
    MapEnv().regime = 2;
    MapEnv().graphicInput = true;
    unsigned long sup = 0;
    GetSupStruct(sup);
    MapEnv().levelsHaveOrder = (sup & 1) != 0;
    EditEnv() = EDITENV();
    tmpl = new CMultiDocTemplate(0, RUNTIME_CLASS(CKrenoltDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CKrenoltView));
    AfxGetDocManager()->AddDocTemplate(tmpl);
    frame = new CMDIFrameWnd;
    frame->Create(nullptr, "Krenolt", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1280, 960));
    AfxGetApp()->m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    viewp = CreateMapWindow(tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    if (!viewp) return;
    docp = viewp->GetDocument();
    // The first node that six objects follow, else the one of the first 2,000 nodes that the
    // fewest objects above six follow.
    int seen = 0;
    for (POSITION pos = docp->m_ObjList.GetHeadPosition(); pos && linked != 6 && seen < 2000;) {
      CScrObj* o = docp->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum()) continue;
      ++seen;
      const int n = docp->CollectLinkedObjects(o, viewp, 0);
      DropUnchangedEntries(docp);
      if (n >= 6 && (!node || n < linked)) node = o, linked = n;
    }
    // Close enough that a mouse step is a few metres.
    if (node) viewp->ZoomTo(2.0 / viewp->GetScale(), node->m_XY[0].x / 1000.0, node->m_XY[0].y / 1000.0, true);
    ok = node != nullptr;
  }
};

// One drag of the node: the press that takes it, six mouse steps and the release. The node goes
// one way and back on the next drag. Times of the three parts in milliseconds.
struct DragTimes {
  double press = 0, moves = 0, release = 0;
};

DragTimes DragOnce(Map* m) {
  static int sign = 1;
  CScrNodeTool* tool = GetScrNodeTool();
  const CPoint c = MilliToClient(m->viewp, m->node->GetRefPoint());
  const CPoint logical = m->viewp->ClientToLogical(c);
  m->viewp->DeselectAll(false);
  auto t0 = std::chrono::steady_clock::now();
  m->docp->PickForEditing(m->viewp, logical.x, logical.y, m->node, 7);
  auto t1 = std::chrono::steady_clock::now();
  CPoint p = c;
  tool->OnLButtonDown(m->viewp, MK_LBUTTON, p);
  for (int i = 1; i <= 6; ++i) {
    CPoint q(c.x + sign * 7 * i, c.y - sign * 5 * i);
    tool->OnMouseMove(m->viewp, MK_LBUTTON, q);
  }
  CPoint end(c.x + sign * 42, c.y - sign * 30);
  auto t2 = std::chrono::steady_clock::now();
  tool->OnLButtonUp(m->viewp, 0, end);
  auto t3 = std::chrono::steady_clock::now();
  sign = -sign;
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  return {ms(t0, t1), ms(t1, t2), ms(t2, t3)};
}

Map* TheMap() {
  static std::unique_ptr<Map> map = [] {
    auto m = std::make_unique<Map>();
    if (m->ok) DragOnce(m.get());
    return m;
  }();
  return map.get();
}

void BM_DragNodeWithItsObjects(benchmark::State& state) {
  Map* m = TheMap();
  if (!m->ok) return state.SkipWithError("no node with six attached objects");
  auto written = [&] {
    int n = 0;
    for (POSITION pos = m->docp->m_ChangeList.GetHeadPosition(); pos;) n += m->docp->m_ChangeList.GetNext(pos)->GetMark() >= 1000;
    return n;
  };
  const int before = written();
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  for (auto _ : state) {
    const DragTimes t = DragOnce(m);
    state.counters["press_ms"] = t.press;
    state.counters["moves_ms"] = t.moves;
    state.counters["release_ms"] = t.release;
  }
  CALLGRIND_DUMP_STATS_AT("drag");
  state.counters["attached"] = m->linked;
  state.counters["written"] = written() - before;
}

void BM_WriterSameObjects(benchmark::State& state) {
  Map* m = TheMap();
  if (!m->ok) return state.SkipWithError("no node with six attached objects");
  m->docp->CollectLinkedObjects(m->node, m->viewp, 0);
  DropUnchangedEntries(m->docp);
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  for (auto _ : state) {
    CDatabNet* db = GetCurScrDB(4);
    const bool trans = db && db->CanTransact() && db->BeginTrans();
    int written = m->docp->WriteScrObjToBase(false, m->node, false, 1);
    for (POSITION pos = m->docp->m_LinkedList.GetHeadPosition(); pos;)
      written += m->docp->WriteScrObjToBase(false, m->docp->m_LinkedList.GetNext(pos), false, 1);
    m->docp->EndGrafWriter(2, true);
    if (trans) db->CommitTrans();
    benchmark::DoNotOptimize(written);
  }
  CALLGRIND_DUMP_STATS_AT("writer");
}

}  // namespace

int main(int argc, char** argv) {
  const char* n = getenv("ULM_BENCH_NODES");
  ulmbench::BenchTown town("ulm-edit-bench", n ? atoi(n) : 100000, {});
  if (!town.ok) {
    fprintf(stderr, "the town could not be made or opened\n");
    return 1;
  }
  benchmark::RegisterBenchmark("BM_DragNodeWithItsObjects", BM_DragNodeWithItsObjects)
      ->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("BM_WriterSameObjects", BM_WriterSameObjects)
      ->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
