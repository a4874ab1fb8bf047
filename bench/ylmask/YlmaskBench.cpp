// The HTML page of the nodes of a 10,000-node town by type (WriteHtmlPages: groups, side and range
// totals, a running column, a hidden column summed under the table) against fputs of the same cells
// into a file, and against fputs of the page's own lines (the floor of writing a file of its size).
// Goal: the page within three times the floor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../SpawnAndWait.h"
#include "DemoDocuments.h"
#include "ui/CWinApp.h"
#include "ylmask/DocWriters.h"

namespace {

struct Town {
  std::string root, folder;
  std::vector<ylmtest::NodeRow> nodes;
  Town() {
    char tmpl[] = "/tmp/ulm-ylmask-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    root = tmpl;
    folder = root + "/run";
    if (ulmbench::SpawnAndWait(
            {std::string(ULM_BIN_DIR) + "/mkdemo", "--out", folder, "--nodes", "10000", "--force"}) != 0)
      return;
    sqlite3* db = nullptr;
    if (sqlite3_open((folder + "/network.mdb").c_str(), &db) != SQLITE_OK) return;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT NUMNODE, NAMENODE, TYPENODE, INDNODE, SQX, GEOHNODE FROM node ORDER BY TYPENODE, NUMNODE",
        -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto text = [&](int c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
      };
      nodes.push_back({text(0), text(1), text(2), text(3), text(4), text(5)});
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (chdir(folder.c_str()) != 0) nodes.clear();
  }
  ~Town() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
};

Town& TheTown() {
  static Town town;
  return town;
}

void BM_HtmlPage(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  AfxInitUserInterface();
  Town& town = TheTown();
  if (town.nodes.size() < 10000) return state.SkipWithError("no town");
  ylmtest::DocRun run;
  ylmtest::NodesByType(run, town.nodes);
  const ListDoc doc = run.docs[0];
  const std::vector<SAgreg> totals = run.totals;
  for (auto _ : state) {
    state.PauseTiming();
    run.docs[0] = doc;  // the writer changes the column count and the totals' rows in place
    run.totals = totals;
    state.ResumeTiming();
    CStringArray files;
    ylmask::WriteHtmlPages(1, 1, run.D(), run.P(), run.C(), run.H(), run.S(), &run.data, run.T(), ".",
                           &run.lines, &files);
  }
  state.counters["rows"] = double(doc.dataRowCount);
  state.counters["bytes"] = double(std::filesystem::file_size("Doc/DD7001/Doc.Htm"));
}
BENCHMARK(BM_HtmlPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FputsCells(benchmark::State& state) {
  Town& town = TheTown();
  if (town.nodes.size() < 10000) return state.SkipWithError("no town");
  ylmtest::DocRun run;
  ylmtest::NodesByType(run, town.nodes);
  for (auto _ : state) {
    FILE* f = fopen("cells.txt", "w");
    for (int i = 0; i < run.data.GetSize(); ++i) {
      fputs(run.data[i].cellText.GetString(), f);
      fputs("\n", f);
    }
    fclose(f);
  }
  state.counters["cells"] = double(run.data.GetSize());
}
BENCHMARK(BM_FputsCells)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The page's own lines, as the writer left them, written with fputs: the floor of writing a page of
// that size.
void BM_FputsPageLines(benchmark::State& state) {
  Town& town = TheTown();
  if (town.nodes.size() < 10000) return state.SkipWithError("no town");
  std::vector<std::string> lines;
  {
    FILE* f = fopen("Doc/DD7001/Doc.Htm", "rb");
    if (!f) return state.SkipWithError("run BM_HtmlPage first");
    char buf[4096];
    while (fgets(buf, sizeof buf, f)) lines.emplace_back(buf);
    fclose(f);
  }
  for (auto _ : state) {
    FILE* f = fopen("page.txt", "w");
    for (const std::string& l : lines) fputs(l.c_str(), f);
    fclose(f);
  }
  state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_FputsPageLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
