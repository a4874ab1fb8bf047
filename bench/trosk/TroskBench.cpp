// A scheme of 5,000 objects (polylines, symbols, name labels, rectangles) loaded into a scheme
// document and drawn, against the floor of reading the same rows from the SQLite file and parsing
// their XY texts. Goal: loading and drawing within three times the floor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchTown.h"
#include "jentrup/Options.h"
#include "ostevan/PrimitivArray.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"

namespace ulm::ui {
// The framework's kept drawing (pixels of short wide segments, shaped texts), on by default.
void SetKeptDrawing(bool on);
}  // namespace ulm::ui

namespace {

constexpr long kNode = 900000;  // a node number of the scheme alone
constexpr int kObjects = 5000;

struct SchemeTown {
  ulmbench::BenchTown town{"ulm-trosk-bench", 200, {CBS_CITY, CBS_NET, CBS_META}};
  bool ok = false;
  SchemeTown() {
    if (!town.ok) return;
    // The rows are written straight into the base's file.
    sqlite3* db = nullptr;
    if (sqlite3_open((town.folder + "/network.mdb").c_str(), &db) != SQLITE_OK) return;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, "
        "NUMRING, NAME, XY) VALUES (3, ?, ?, 1, 0, ?, ?, ?, ?, ?, ?)",
        -1, &st, nullptr);
    char buf[512];
    for (int i = 0; i < kObjects; ++i) {
      const double x = 100 + (i % 80) * 10, y = 100 + (i / 80) * 12;
      int kind = 21, numfig = 0, numring = 6, codobj = 1;
      std::string name;
      switch (i % 4) {
        case 0:
          std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f;%.3f,%.3f,%.3f,%.3f,%.3f,%.3f;", x, y,
                        x + 3, y, x + 3, y + 3, x + 6, y + 3, x + 6, y + 6, x + 8, y + 6);
          break;
        case 1:
          kind = 25, numfig = 1, numring = 1;
          name = "З-" + std::to_string(i);
          std::snprintf(buf, sizeof buf, "%.3f,%.3f,0.000,4.000,0.000,4.000;", x, y);
          break;
        case 2:
          kind = 26, numfig = 1, numring = 3;
          name = "З-" + std::to_string(i - 1);
          std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f;", x, y, x + 8, y, x + 8, y + 3);
          break;
        default:
          kind = 32, numring = 2, codobj = 3;
          std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f,0.000,0.000;", x, y, x + 6, y + 5);
          break;
      }
      sqlite3_bind_int64(st, 1, kNode);
      sqlite3_bind_int(st, 2, i + 1);
      sqlite3_bind_int(st, 3, kind);
      sqlite3_bind_int(st, 4, codobj);
      sqlite3_bind_int(st, 5, numfig);
      sqlite3_bind_int(st, 6, numring);
      sqlite3_bind_text(st, 7, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 8, buf, -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    SetAllInfo(GetCurDB(CBS_CITY), GetCurDB(CBS_TWNCITY));
    trosk::PrimitivArray().CreateFromEquip(GetCurDB(CBS_CITY), GetCurDB(CBS_META));
    ok = true;
  }
};

SchemeTown& Town() {
  static SchemeTown town;
  return town;
}

// The bench scheme's document, loaded.
void LoadBenchScheme(trosk::CTroskDoc& doc) {
  doc.m_nNumNode = kNode;
  doc.m_nSxem = 1;
  doc.m_nVidObj = 3;
  doc.m_strName = "bench";
  trosk::LoadTrosk(&doc);
}

// Argument 0 draws without the framework's kept drawing: every wide segment stroked and every
// text shaped at each drawing, as before it.
void BM_LoadAndDrawScheme(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("no town");
    return;
  }
  ulm::ui::SetKeptDrawing(state.range(0) != 0);
  CImageDC dc(1000, 1000);
  size_t objects = 0;
  for (auto _ : state) {
    trosk::CTroskDoc doc;
    LoadBenchScheme(doc);
    for (trosk::CDrawObj* o : doc.m_objects) o->Draw(&dc);
    objects = doc.m_objects.size();
  }
  ulm::ui::SetKeptDrawing(true);
  state.counters["objects"] = double(objects);
}

// The loading alone (the share of the driver and the objects' building).
void BM_LoadScheme(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("no town");
    return;
  }
  for (auto _ : state) {
    trosk::CTroskDoc doc;
    LoadBenchScheme(doc);
  }
}

// The drawing alone of one kind of the loaded objects (the share of each kind in the drawing), with
// the kept drawing (second argument 1) and without it (0).
void BM_DrawKind(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("no town");
    return;
  }
  trosk::CTroskDoc doc;
  LoadBenchScheme(doc);
  ulm::ui::SetKeptDrawing(state.range(1) != 0);
  CImageDC dc(1000, 1000);
  size_t objects = 0;
  for (auto _ : state) {
    objects = 0;
    for (trosk::CDrawObj* o : doc.m_objects)
      if (o->m_nKind == state.range(0)) o->Draw(&dc), ++objects;
  }
  ulm::ui::SetKeptDrawing(true);
  state.counters["objects"] = double(objects);
}

void BM_ReadAndParseRows(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("no town");
    return;
  }
  std::vector<double> xs(200), ys(200);
  long points = 0;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((Town().town.folder + "/network.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY FROM scrged WHERE NUMNODE = ? AND "
        "SXEM = 1 AND VIDOBJ = 3 ORDER BY IDOBJ",
        -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, kNode);
    points = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const char* xy = reinterpret_cast<const char*>(sqlite3_column_text(st, 6));
      points += trosk::ParseSchemeXY(xy ? xy : "", xs.data(), ys.data(), 200);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  state.counters["points"] = double(points);
}

BENCHMARK(BM_LoadAndDrawScheme)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScheme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawKind)->ArgsProduct({{1, 2, 3, 7}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndParseRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
