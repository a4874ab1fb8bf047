// The first full map of a town of 10,000 and of 100,000 nodes: the map document reads every screen
// object of the town (and the valve states) and the view draws the whole town once into a picture of
// 1280 x 960, against the raw read of the same rows with the SQLite library in the same run. Goal:
// 10,000 nodes within a second. The program's own start to its first window is timed beside it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "../SpawnAndWait.h"

#include "core/MessageBox.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"

namespace {

int Quiet(HWND, const char* text, const char*, UINT) {
  fprintf(stderr, "%s\n", text ? text : "");
  return IDOK;
}

// A town of n nodes in a folder of its own, its current bases open while it is the one measured.
struct Town {
  std::string root, folder;
  bool ok = false;
  explicit Town(int nodes) {
    // A town made before (mkdemo --out FOLDER) is measured as it stands and kept.
    if (const char* made = getenv("ULM_BENCH_TOWN"); made && *made) {
      folder = made;
      ok = std::filesystem::exists(folder + "/odbc.ini");
      return;
    }
    char tmpl[] = "/tmp/ulm-krenolt-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    root = tmpl;
    folder = root + "/run";
    ok = ulmbench::SpawnAndWait({std::string(ULM_BIN_DIR) + "/mkdemo", "--out", folder, "--nodes",
                                 std::to_string(nodes), "--force"}) == 0;
  }
  // The town's data sources and folder for this process and the programs it starts.
  bool SetEnvironment() {
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return chdir(folder.c_str()) == 0;
  }
  bool Enter() {
    if (!SetEnvironment()) return false;
    AfxInitUserInterface();
    AfxSetMessageBoxHandler(&Quiet);
    SetCurBasesCommandLine("");
    if (InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) != 1) return false;
    CNPARAMS params;
    ReadAllCn(params);
    MapEnv() = MAPENV();
    MapEnv().regime = 2;
    return true;
  }
  void Leave() {
    FreeCnDraw();
    DoneCurBases();
  }
  ~Town() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
};

Town& TheTown(int nodes) {
  static std::map<int, std::unique_ptr<Town>> towns;
  auto& t = towns[nodes];
  if (!t) t = std::make_unique<Town>(nodes);
  return *t;
}

void BM_FirstFullMap(benchmark::State& state) {
  Town& t = TheTown(int(state.range(0)));
  if (!t.ok || !t.Enter()) return state.SkipWithError("the town could not be made or opened");
  long objects = 0, drawn = 0;
  double readSeconds = 0, drawSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    CKrenoltDoc doc;
    objects = doc.ReadRegionObjs();
    auto t1 = Clock::now();
    CKrenoltView view;
    view.m_pDocument = &doc;
    view.m_nLastDrawn = 0;
    CImageDC dc(1280, 960);
    view.ZoomToExtentOf(1280, 960);
    view.OnDraw(&dc);
    drawSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
    readSeconds += std::chrono::duration<double>(t1 - t0).count();
    drawn = view.m_nLastDrawn;
    view.m_pDocument = nullptr;
  }
  state.counters["objects"] = double(objects);
  state.counters["drawn"] = double(drawn);
  // The reading and the drawing apart, seconds a run (the document's end is in neither).
  state.counters["read_s"] = readSeconds / double(state.iterations());
  state.counters["draw_s"] = drawSeconds / double(state.iterations());
  t.Leave();
}

// The same rows with the SQLite library: every screen object of both bases with its points.
void BM_SqliteRead(benchmark::State& state) {
  Town& t = TheTown(int(state.range(0)));
  if (!t.ok) return state.SkipWithError("the town could not be made");
  long rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (auto [file, s] : {std::pair{"graphics.mdb", ""}, std::pair{"town.mdb", "c"}}) {
      sqlite3* db = nullptr;
      sqlite3_open_v2((t.folder + "/" + file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
      std::string S = s;
      std::string sql = "SELECT q.SQX, s.VIDOBJ, s.NUM, s.DLEVEL, s.TYPE, s.NAME, s.NUMPOINT, x.NPOINT, x.X, x.Y FROM scr" +
                        S + "sq q JOIN scr" + S + " s ON s.VIDOBJ = q.VIDOBJ AND s.NUM = q.NUM JOIN scr" + S +
                        "xy x ON x.VIDOBJ = s.VIDOBJ AND x.NUM = s.NUM ORDER BY s.VIDOBJ, s.NUM, x.NPOINT";
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
      double sum = 0;
      while (st && sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        sum += sqlite3_column_double(st, 8) + sqlite3_column_int(st, 2) + sqlite3_column_bytes(st, 5);
      }
      benchmark::DoNotOptimize(sum);
      sqlite3_finalize(st);
      sqlite3_close(db);
    }
  }
  state.counters["rows"] = double(rows);
}

// The map program started in the town as the shell starts it (no start window) until its first
// window stands: the handshake, the databases, the lock, the settings, the caches, the main frame
// and the first map window; the snapshot setting then writes the window's picture and closes the
// program, so each run also holds the program's shutdown.
void BM_StartToFirstWindow(benchmark::State& state) {
  Town& t = TheTown(int(state.range(0)));
  if (!t.ok || !t.SetEnvironment()) return state.SkipWithError("the town could not be made");
  const std::string picture = t.folder + "/bench-first-window.png";
  setenv("ULM_SNAPSHOT", picture.c_str(), 1);
  int code = 0;
  for (auto _ : state) {
    std::filesystem::remove(picture);
    code = ulmbench::SpawnAndWait({std::string(ULM_BIN_DIR) + "/krenolt", "/s"});
    if (code != 0 || !std::filesystem::exists(picture)) break;
  }
  unsetenv("ULM_SNAPSHOT");
  if (code != 0) state.SkipWithError(("krenolt ended with code " + std::to_string(code)).c_str());
  else if (!std::filesystem::exists(picture)) state.SkipWithError("krenolt wrote no picture of its first window");
}

}  // namespace

// One town per process (the driver manager keeps the data sources of the first town it read):
// ULM_BENCH_NODES chooses it, 10,000 nodes by default; ULM_BENCH_TOWN names the folder of a town
// made before instead (for profiling one town again and again).
int main(int argc, char** argv) {
  const char* n = getenv("ULM_BENCH_NODES");
  int nodes = n ? atoi(n) : 10000;
  benchmark::RegisterBenchmark("BM_SqliteRead", BM_SqliteRead)->Arg(nodes)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("BM_FirstFullMap", BM_FirstFullMap)->Arg(nodes)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("BM_StartToFirstWindow", BM_StartToFirstWindow)
      ->Arg(nodes)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3)
      ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
