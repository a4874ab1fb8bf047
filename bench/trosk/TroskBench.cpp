// A scheme of 5,000 objects (polylines, symbols, name labels, rectangles) loaded into a scheme
// document and drawn, against the floor of reading the same rows from the SQLite file and parsing
// their XY texts. Goal: loading and drawing within three times the floor.
// A scheme of 50 process-control windows refreshed as its view's timer does it (every window's value
// text), against the floor of reading the same key-field, window and value rows from the SQLite
// files. Goal: the refresh within four times the floor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTown.h"
#include "SchemeFloor.h"
#include "jentrup/Options.h"
#include "ostevan/PrimitivArray.h"
#include "trosk/AsuTp.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"

namespace ulm::ui {
// The framework's kept drawing (pixels of short wide segments, shaped texts), on by default.
void SetKeptDrawing(bool on);
}  // namespace ulm::ui

namespace {

constexpr long kNode = 900000;  // a node number of the scheme alone
constexpr int kObjects = 5000;
constexpr long kAsuNode = 900001;  // the scheme of the process-control windows
constexpr int kWindows = 50;
constexpr int kFirstKey = 1000;  // the windows' measuring points: kFirstKey + window number

// Runs statements on a base's file; false when one fails.
bool ExecFile(const std::string& file, const std::vector<std::string>& statements) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const std::string& sql : statements) {
    char* error = nullptr;
    if (ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql.c_str(), error ? error : "");
      ok = false;
    }
    sqlite3_free(error);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ok;
}

// The 50 windows of the process-control scheme: their drawing rows, their parameters (the
// measuring point and the node as keys) and their values.
bool WriteAsuScheme(const std::string& folder) {
  std::vector<std::string> objects, params, values;
  char buf[512];
  for (int i = 1; i <= kWindows; ++i) {
    const double x = 100 + (i % 10) * 40, y = 100 + (i / 10) * 20;
    std::snprintf(
        buf, sizeof buf,
        "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, "
        "NAME, XY) VALUES (3, %ld, %d, 1, 0, 23, 1, 0, 3, 'АСУ %d', "
        "'%.3f,%.3f,%.3f,%.3f,%.3f,%.3f;')",
        kAsuNode, i, i, x, y, x + 35, y, x + 35, y + 9);
    objects.push_back(buf);
    std::snprintf(
        buf, sizeof buf,
        "INSERT INTO ParamASU (NumNode, IDOBJ, VidObj, Sxem, FieldKey, FieldKey1, TypPar, Format, BGColor, "
        "TextColor) VALUES (%ld, %d, 3, 1, '%d', '%ld', 1, '6.1', 16777215, 8388608)",
        kAsuNode, i, kFirstKey + i, kAsuNode);
    params.push_back(buf);
    std::snprintf(buf, sizeof buf, "INSERT INTO AsuValues (KEYASU, NUMNODE, VALUETP) VALUES (%d, %ld, %.3f)",
                  kFirstKey + i, kAsuNode, 10 + i * 0.125);
    values.push_back(buf);
  }
  objects.insert(objects.end(), params.begin(), params.end());
  return ExecFile(folder + "/network.mdb", objects) && ExecFile(folder + "/positions.mdb", values);
}

struct SchemeTown {
  ulmbench::BenchTown town{"ulm-trosk-bench", 200, {CBS_CITY, CBS_NET, CBS_META}};
  bool ok = false;
  bool asuTp = false;  // process control set up from the demo's settings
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
    if (!WriteAsuScheme(town.folder)) return;
    SetAllInfo(GetCurDB(CBS_CITY), GetCurDB(CBS_TWNCITY));
    trosk::PrimitivArray().CreateFromEquip(GetCurDB(CBS_CITY), GetCurDB(CBS_META));
    asuTp = InitAsuTp() && trosk::State().asuTp;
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
  long points = 0;
  for (auto _ : state) points = ulmbench::ReadAndParseSchemeRows(Town().town.folder + "/network.mdb", kNode);
  state.counters["points"] = double(points);
}

// One refresh of the timer of a scheme of 50 process-control windows: every window's value text, as
// the view's timer gives it (the key fields read once a refresh).
void BM_RefreshAsuWindows(benchmark::State& state) {
  if (!Town().ok || !Town().asuTp) {
    state.SkipWithError("no town or no process control");
    return;
  }
  trosk::CTroskDoc doc;
  doc.m_nNumNode = kAsuNode;
  doc.m_nSxem = 1;
  doc.m_nVidObj = 3;
  doc.m_strName = "bench";
  trosk::LoadTrosk(&doc);
  int windows = 0;
  for (auto _ : state) windows = trosk::RefreshAsuWindows(&doc);
  state.counters["windows"] = windows;
  if (windows != kWindows) state.SkipWithError("the scheme's windows were not loaded");
}

// The floor: the key fields once, each window's parameter row and its value row read straight from
// the SQLite files, each value formatted.
void BM_ReadAsuRows(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("no town");
    return;
  }
  const std::string folder = Town().town.folder;
  int found = 0;
  for (auto _ : state) {
    sqlite3 *city = nullptr, *net = nullptr, *gps = nullptr;
    sqlite3_open_v2((folder + "/city.mdb").c_str(), &city, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2((folder + "/network.mdb").c_str(), &net, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2((folder + "/positions.mdb").c_str(), &gps, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *keys = nullptr, *param = nullptr, *value = nullptr;
    sqlite3_prepare_v2(city, "SELECT FieldKey, IsKey FROM KeyFieldParamASU", -1, &keys, nullptr);
    sqlite3_prepare_v2(
        net,
        "SELECT FieldKey, FieldKey1, Format, BGColor, TextColor FROM ParamASU WHERE NumNode = ? AND "
        "IDOBJ = ? AND VidObj = 3 AND Sxem = 1",
        -1, &param, nullptr);
    sqlite3_prepare_v2(gps, "SELECT VALUETP FROM AsuValues WHERE KEYASU = ? AND NUMNODE = ?", -1, &value,
                       nullptr);
    found = 0;
    char text[64];
    int count = 0;
    while (sqlite3_step(keys) == SQLITE_ROW) count += sqlite3_column_int(keys, 1) != 0;
    for (int i = 1; i <= kWindows; ++i) {
      sqlite3_bind_int64(param, 1, kAsuNode);
      sqlite3_bind_int(param, 2, i);
      if (sqlite3_step(param) == SQLITE_ROW && count > 0) {
        sqlite3_bind_int64(value, 1, std::atol(reinterpret_cast<const char*>(sqlite3_column_text(param, 0))));
        sqlite3_bind_int64(value, 2, std::atol(reinterpret_cast<const char*>(sqlite3_column_text(param, 1))));
        if (sqlite3_step(value) == SQLITE_ROW) {
          std::snprintf(text, sizeof text, "%6.1f", sqlite3_column_double(value, 0));
          ++found;
        }
        sqlite3_reset(value);
      }
      sqlite3_reset(param);
    }
    sqlite3_finalize(keys);
    sqlite3_finalize(param);
    sqlite3_finalize(value);
    sqlite3_close(city);
    sqlite3_close(net);
    sqlite3_close(gps);
  }
  state.counters["windows"] = found;
}

BENCHMARK(BM_LoadAndDrawScheme)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScheme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawKind)->ArgsProduct({{1, 2, 3, 7}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndParseRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAsuWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAsuRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
