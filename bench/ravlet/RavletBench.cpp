// A scheme of 5,000 free and name labels opened in the scheme editor's document (its sheet, page
// and rows, each text built with its label type) and painted once, against the floor of reading the
// same rows from the SQLite file and parsing their XY texts. Goal: within three times the floor.
// The same scheme saved (rows and triples replaced in one transaction), against bound inserts of
// the same rows straight on the file. Goal: within twice the floor.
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

// Saving the opened scheme as the save command does: its rows and point triples replaced in one
// transaction, every value bound.
void BM_SaveScheme(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("no town");
    return;
  }
  CTroskDoc doc;
  OpenBenchScheme(doc);
  for (auto _ : state)
    if (!doc.SaveTrosk()) state.SkipWithError("the save failed");
  state.counters["objects"] = double(doc.m_objects.size());
}

// The floor of the save: the same rows deleted and inserted again with bound values in one
// transaction straight on the SQLite file.
void BM_RawInsertRows(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("no town");
    return;
  }
  CTroskDoc doc;
  OpenBenchScheme(doc);
  struct Row {
    int id, kind, numfig, n;
    std::string name, xy;
    std::vector<double> xs, ys;
  };
  std::vector<Row> rows;
  std::vector<double> xs(10000), ys(10000);
  for (CDrawObj* o : doc.m_objects) {
    const int n = o->GetPoints(xs.data(), ys.data());
    rows.push_back({o->m_nIdObj, o->GetKind(), o->m_nNumFig, n, o->m_strName.str(),
                    CTroskDoc::FormatXY(xs.data(), ys.data(), n).str(), {xs.begin(), xs.begin() + n},
                    {ys.begin(), ys.begin() + n}});
  }
  sqlite3* db = nullptr;
  if (sqlite3_open((Town().town.folder + "/network.mdb").c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("no base");
    return;
  }
  sqlite3_busy_timeout(db, 5000);
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* del = nullptr;
    for (const char* t : {"DELETE FROM scrged WHERE NUMNODE=? AND VIDOBJ=3 AND SXEM=1 AND NUMORDER=0",
                          "DELETE FROM scrgedxy WHERE NUMNODE=? AND VIDOBJ=3 AND SXEM=1 AND NUMORDER=0"}) {
      sqlite3_prepare_v2(db, t, -1, &del, nullptr);
      sqlite3_bind_int64(del, 1, kNode);
      sqlite3_step(del);
      sqlite3_finalize(del);
    }
    sqlite3_stmt* ins = nullptr;
    sqlite3_stmt* tri = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO scrged (NUMNODE, VIDOBJ, SXEM, NUMORDER, IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, "
                       "NUMRING, NAME, XY, STRUCT) VALUES (?, 3, 1, 0, ?, ?, 1, ?, ?, ?, ?, 0)",
                       -1, &ins, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO scrgedxy (NUMNODE, VIDOBJ, SXEM, IDOBJ, NPOINT, X1, Y1, X2, Y2, X3, Y3, "
                       "NUMORDER) VALUES (?, 3, 1, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                       -1, &tri, nullptr);
    for (const Row& r : rows) {
      sqlite3_bind_int64(ins, 1, kNode);
      sqlite3_bind_int(ins, 2, r.id);
      sqlite3_bind_int(ins, 3, r.kind);
      sqlite3_bind_int(ins, 4, r.numfig);
      sqlite3_bind_int(ins, 5, r.n);
      sqlite3_bind_text(ins, 6, r.name.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(ins, 7, r.xy.c_str(), -1, SQLITE_STATIC);
      sqlite3_step(ins);
      sqlite3_reset(ins);
      for (int g = 0; g < (r.n + 2) / 3; ++g) {
        sqlite3_bind_int64(tri, 1, kNode);
        sqlite3_bind_int(tri, 2, r.id);
        sqlite3_bind_int(tri, 3, 3 * g);
        for (int k = 0; k < 3; ++k) {
          const int i = 3 * g + k;
          sqlite3_bind_double(tri, 4 + 2 * k, i < r.n ? float(r.xs[size_t(i)]) : 0.0);
          sqlite3_bind_double(tri, 5 + 2 * k, i < r.n ? float(r.ys[size_t(i)]) : 0.0);
        }
        sqlite3_step(tri);
        sqlite3_reset(tri);
      }
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(tri);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  state.counters["objects"] = double(rows.size());
}

BENCHMARK(BM_OpenAndPaintScheme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveScheme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInsertRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenScheme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndParseRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
