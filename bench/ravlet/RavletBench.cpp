// A scheme of 5,000 free and name labels opened in the scheme editor's document (its sheet, page
// and rows, each text built with its label type) and painted once, against the floor of reading the
// same rows from the SQLite file and parsing their XY texts. Goal: within three times the floor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchTown.h"
#include "SchemeFloor.h"
#include "jentrup/Options.h"
#include "ravlet/Ravlet.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"

namespace {

constexpr long kNode = 900000;  // a node number of the scheme alone
constexpr int kObjects = 5000;

struct SchemeTown {
  ulmbench::BenchTown town{"ulm-ravlet-bench", 200, {CBS_CITY, CBS_NET, CBS_META}};
  bool ok = false;
  SchemeTown() {
    if (!town.ok) return;
    sqlite3* db = nullptr;
    if (sqlite3_open((town.folder + "/network.mdb").c_str(), &db) != SQLITE_OK) return;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, "
        "NUMRING, NAME, XY) VALUES (3, ?, ?, 1, 0, ?, 1, ?, 3, ?, ?)",
        -1, &st, nullptr);
    char buf[256];
    for (int i = 0; i < kObjects; ++i) {
      const double x = 100 + (i % 50) * 20, y = 100 + (i / 50) * 8;
      const bool nameLabel = i % 2 == 1;
      std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f;", x, y, x + 15, y, x + 15, y + 4);
      const std::string name = (nameLabel ? "З-" : "Текст ") + std::to_string(i);
      sqlite3_bind_int64(st, 1, kNode);
      sqlite3_bind_int(st, 2, i + 1);
      sqlite3_bind_int(st, 3, nameLabel ? 26 : 24);
      sqlite3_bind_int(st, 4, nameLabel ? 1 : 0);
      sqlite3_bind_text(st, 5, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 6, buf, -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    SetAllInfo(GetCurDB(CBS_CITY), GetCurDB(CBS_CITY));
    ok = true;
  }
};

SchemeTown& Town() {
  static SchemeTown town;
  return town;
}

// The bench scheme opened as the editor opens a scheme: its sheet, its page, its rows.
void OpenBenchScheme(CTroskDoc& doc) {
  doc.m_nNumNode = kNode;
  doc.m_nSxem = 1;
  doc.m_nVidObj = 3;
  doc.ReadSheet();
  doc.SetPage();
  doc.LoadTrosk();
}

// Opening as the editor opens a scheme (sheet, page, rows) and the first paint of every object.
void BM_OpenAndPaintScheme(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("no town");
    return;
  }
  CImageDC dc(1000, 1000);
  size_t objects = 0;
  for (auto _ : state) {
    CTroskDoc doc;
    OpenBenchScheme(doc);
    CTrosk view;
    view.Gloval = doc.ChartCoef * doc.m_dScale;
    view.m_dScale = doc.m_dScale;
    doc.Draw(&dc, &view);
    objects = doc.m_objects.size();
  }
  state.counters["objects"] = double(objects);
  if (objects != size_t(kObjects)) state.SkipWithError("the scheme's texts were not all built");
}

// The opening alone (the driver's share and the building of the texts).
void BM_OpenScheme(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("no town");
    return;
  }
  for (auto _ : state) {
    CTroskDoc doc;
    OpenBenchScheme(doc);
  }
}

void BM_ReadAndParseRows(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("no town");
    return;
  }
  long points = 0;
  for (auto _ : state) points = ulmbench::ReadAndParseSchemeRows(Town().town.folder + "/network.mdb", kNode);
  state.counters["points"] = double(points);
}

BENCHMARK(BM_OpenAndPaintScheme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenScheme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndParseRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
