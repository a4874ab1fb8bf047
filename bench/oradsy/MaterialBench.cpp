// A material change on the assortment level of a section's pipe on the 10,000-node demo town: the
// subtype list of the material and diameter refilled, the position looked up with its wall
// thicknesses, the first wall chosen and its permitted pressure shown (the pipe rules' work for
// one choice), against the raw work: the same pipesubtyp, sortPIPE and wpipe rows read from the
// same files with the SQLite library. Goal: the rules at most 3 times the raw reads.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "BenchTown.h"
#include "RawReads.h"
#include "oradsy/InpPaspDlg.h"

namespace {

using ulmbench::One;
using ulmbench::ReadAll;

constexpr int kNodes = 10000;
// The demo's pipe level by the assortment (input type 2, algorithm 1).
constexpr int kSiteAssortProgram = 147;

ulmbench::BenchTown& Town() {
  static ulmbench::BenchTown town("oradsy-material-bench", kNodes, {0, 1, 3, 4, 6});
  return town;
}

// The first steel supply pipe whose diameter the assortment has: branch, site, diameter.
struct Site {
  std::string branch, number, diam;
};
Site FirstSteelSite() {
  sqlite3* net = nullptr;
  sqlite3_open_v2((Town().folder + "/network.mdb").c_str(), &net, SQLITE_OPEN_READONLY, nullptr);
  const std::string where = " FROM site WHERE TFB=1 AND CODMAT=1 AND DIAM IN (100, 150, 200) ORDER BY NBRANCH, NSITE";
  Site s{One(net, "SELECT NBRANCH" + where), One(net, "SELECT NSITE" + where), One(net, "SELECT DIAM" + where)};
  sqlite3_close(net);
  if (s.diam.find('.') != std::string::npos) s.diam.erase(s.diam.find('.'));
  return s;
}

// The pipe level's form on the site, its columns with their values, put on the assortment as the
// dimension-mode choice leaves it; false when a step fails.
bool OpenLevel(CInpPaspDlg& dlg, const Site& site) {
  dlg.m_pDBNet = GetCurDB(4);
  dlg.m_pDBCity = GetCurDB(3);
  dlg.m_pDBMain = GetCurDB(6);
  dlg.m_pDBMeta = GetCurDB(0);
  dlg.m_pDBNames = GetCurDB(1);
  dlg.m_nCodProgram = kSiteAssortProgram;
  dlg.m_sTabl = "site";
  const CString keys[3][2] = {{"NBRANCH", site.branch.c_str()}, {"TFB", "1"}, {"NSITE", site.number.c_str()}};
  for (const auto& k : keys) {
    dlg.m_asKeyField[dlg.m_nKeys] = k[0];
    dlg.m_asKeyVal[dlg.m_nKeys] = k[1];
    dlg.m_asKeyIn[dlg.m_nKeys++] = k[1];
  }
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_sPrevFilterSect.Format("PrevFilter_%d", dlg.m_nNumReg);
  if (!dlg.LoadFormInp() || !dlg.LoadFormDescr() || !dlg.FormKeyList() ||
      !dlg.GetTablName(dlg.m_nLevelTablId, &dlg.m_sTablLevel) || !dlg.OpenFormTabl() || !dlg.LoadFormLevel())
    return false;
  dlg.m_nSubLevel = dlg.m_abSubLevel[0];
  dlg.SelectSubLevel();
  if (!dlg.PrepLevelTabl() || !dlg.CreateColumns(dlg.m_nCodForm)) return false;
  dlg.InitColVals();
  dlg.m_bEndCreatForm = 1;
  dlg.m_nModeDefD = 1;
  dlg.m_strDiam = site.diam.c_str();
  return dlg.FindCol("CODMAT") >= 0 && dlg.FindCol("SUBTYPP") >= 0;
}

// Steel and polyethylene chosen in turn: each change refills the subtypes, looks the position up
// with its walls and shows the first wall's pressure.
void BM_MaterialChange(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town could not be made");
    return;
  }
  const Site site = FirstSteelSite();
  CInpPaspDlg dlg;
  if (!OpenLevel(dlg, site)) {
    state.SkipWithError("the pipe level was not prepared");
    dlg.FreeLists();
    return;
  }
  const int mat = dlg.FindCol("CODMAT");
  int turn = 0;
  for (auto _ : state) {
    dlg.m_asColVal[mat] = turn++ % 2 ? "3" : "1";
    if (!dlg.ChngPipe(mat, "CODMAT")) {
      state.SkipWithError("the material change failed");
      break;
    }
  }
  state.counters["position"] = dlg.m_nIdSort;
  dlg.FreeLists();
}

// The same rows read raw: the subtypes of the material and diameter, the position, its walls.
void BM_MaterialRawReads(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town could not be made");
    return;
  }
  const Site site = FirstSteelSite();
  sqlite3 *net = nullptr, *meta = nullptr;
  sqlite3_open_v2((Town().folder + "/network.mdb").c_str(), &net, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_open_v2((Town().folder + "/meta.mdb").c_str(), &meta, SQLITE_OPEN_READONLY, nullptr);
  int turn = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string m = turn++ % 2 ? "3" : "1";
    bytes = ReadAll(net, "SELECT NAMESUB, SUBTYPP FROM pipesubtyp WHERE CODMATP=" + m + " AND DIAM=" + site.diam);
    const std::string id =
        One(meta, "SELECT idsort FROM sortPIPE WHERE CODMATP=" + m + " AND SUBTYPP=1 AND DIAM=" + site.diam);
    bytes += ReadAll(meta, "SELECT idsort, OUTD FROM sortPIPE WHERE idsort=" + id);
    bytes += ReadAll(net, "SELECT WPIPE, IDPIPE, PPIPE FROM wpipe WHERE idsort=" + id + " ORDER BY WPIPE");
  }
  sqlite3_close(meta);
  sqlite3_close(net);
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_MaterialChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaterialRawReads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
