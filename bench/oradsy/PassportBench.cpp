// The passport form of a chamber prepared as the creator's first run does, without a window (form
// entry, levels and sublevels, columns, the keys of its tables from the meta description, the
// object's rows, the columns of its first sublevel with their values), on the 10,000-node demo
// town, against the raw work: the same rows read from the same files with the SQLite library.
// Goal: the form at most 4 times the raw reads; a section's pipe level with its initial values at
// most 3 times. And the group input of one form's value over 1,000
// marked nodes against raw bound UPDATEs of the same values in one transaction: goal at most 3x.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "BenchTown.h"
#include "RawReads.h"
#include "oradsy/InpPaspDlg.h"

namespace {

using ulmbench::One;
using ulmbench::ReadAll;

constexpr int kNodes = 10000;
constexpr int kChamberProgram = 1;

ulmbench::BenchTown& Town() {
  static ulmbench::BenchTown town("oradsy-bench", kNodes, {0, 1, 3, 4, 6});
  return town;
}

std::string Chamber() {
  sqlite3* net = nullptr;
  sqlite3_open_v2((Town().folder + "/network.mdb").c_str(), &net, SQLITE_OPEN_READONLY, nullptr);
  std::string n = One(net, "SELECT MIN(NUMNODE) FROM node WHERE TYPENODE=3");
  sqlite3_close(net);
  return n;
}

// The form of a program prepared as the creator's first run does, without a window, for the object
// of the keys, its columns with their initial values (CreateColumns gives them). False when a step
// fails or the object's row is not found.
// Kept out of line, so that a profile can count it alone (callgrind --toggle-collect).
__attribute__((noinline)) bool PrepareForm(CInpPaspDlg& dlg, int program, const char* table,
                                           const std::vector<std::pair<CString, CString>>& keys) {
  dlg.m_pDBNet = GetCurDB(4);
  dlg.m_pDBCity = GetCurDB(3);
  dlg.m_pDBMain = GetCurDB(6);
  dlg.m_pDBMeta = GetCurDB(0);
  dlg.m_pDBNames = GetCurDB(1);
  dlg.m_nCodProgram = static_cast<BYTE>(program);
  dlg.m_sTabl = table;
  for (const auto& k : keys) {
    dlg.m_asKeyField[dlg.m_nKeys] = k.first;
    dlg.m_asKeyVal[dlg.m_nKeys] = k.second;
    dlg.m_asKeyIn[dlg.m_nKeys] = k.second;
    ++dlg.m_nKeys;
  }
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_nPerson = 1;  // the person of the town's mnevo.ini, as the dialog reads it
  dlg.m_sPrevFilterSect.Format("PrevFilter_%d", dlg.m_nNumReg);
  dlg.m_nMeas = dlg.ReadSelMeas();
  bool ok = dlg.LoadFormInp() && dlg.LoadFormDescr() && dlg.FormKeyList() &&
            dlg.GetTablName(dlg.m_nLevelTablId, &dlg.m_sTablLevel) && dlg.OpenFormTabl() &&
            dlg.LoadFormLevel();
  if (ok) {
    dlg.m_nSubLevel = dlg.m_abSubLevel[0];
    dlg.SelectSubLevel();
    ok = dlg.PrepLevelTabl() && dlg.CreateColumns(dlg.m_nCodForm);
  }
  return ok && dlg.m_bRowFound == 1;
}

// Prepares the form again and again for the bench's loop.
void PreparedLoop(benchmark::State& state, int program, const char* table,
                  const std::vector<std::pair<CString, CString>>& keys) {
  int columns = 0;
  for (auto _ : state) {
    CInpPaspDlg dlg;
    if (!PrepareForm(dlg, program, table, keys)) {
      state.SkipWithError("the form was not prepared");
      dlg.FreeLists();
      return;
    }
    columns = dlg.m_nColCount;
    dlg.FreeLists();
  }
  state.counters["columns"] = columns;
}

// The city, main and network files, open for the raw reads as the form's bases are.
struct RawFiles {
  RawFiles() {
    sqlite3_open_v2((Town().folder + "/city.mdb").c_str(), &city, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2((Town().folder + "/main.mdb").c_str(), &main, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2((Town().folder + "/network.mdb").c_str(), &net, SQLITE_OPEN_READONLY, nullptr);
  }
  ~RawFiles() {
    sqlite3_close(net);
    sqlite3_close(main);
    sqlite3_close(city);
  }
  sqlite3 *city = nullptr, *main = nullptr, *net = nullptr;
};

// The raw reads of a program's description and of a table's meta description; their bytes.
size_t ReadDescription(sqlite3* city, const std::string& program) {
  size_t bytes = ReadAll(city, "SELECT * FROM FORMINP WHERE CODPROGRAM=" + program);
  bytes += ReadAll(city, "SELECT * FROM FORMLINE WHERE CODPROGRAM=" + program + " ORDER BY NLEVEL");
  bytes += ReadAll(city, "SELECT * FROM formtit WHERE CODPROGRAM=" + program + " ORDER BY NLEVEL, NSUBLEVEL");
  bytes +=
      ReadAll(city, "SELECT * FROM FORMCOL WHERE CODFORM IN (SELECT CODFORM FROM formtit WHERE CODPROGRAM=" +
                        program + ") ORDER BY CODFORM, NUMCOL");
  return bytes;
}

size_t ReadMeta(sqlite3* main, const std::string& reg, const std::string& table) {
  const std::string id =
      One(main, "SELECT Table_ID FROM MetaTable WHERE NUMREG=" + reg + " AND TableName='" + table + "'");
  size_t bytes = ReadAll(main, "SELECT * FROM MetaField WHERE NUMREG=" + reg + " AND Table_ID=" + id);
  bytes += ReadAll(main, "SELECT * FROM MetaIndex WHERE NUMREG=" + reg + " AND Table_ID=" + id);
  bytes += ReadAll(main, "SELECT * FROM MetaIndexField WHERE NUMREG=" + reg + " AND Table_ID=" + id);
  bytes += ReadAll(main, "SELECT * FROM MetaRelation WHERE NUMREG=" + reg + " AND ForeignTable_ID=" + id);
  return bytes;
}

void BM_PassportPrepared(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town could not be made");
    return;
  }
  PreparedLoop(state, kChamberProgram, "node", {{"NUMNODE", Chamber().c_str()}});
}

void BM_RawReads(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town could not be made");
    return;
  }
  const std::string chamber = Chamber();
  const std::string reg = std::to_string(GetCurBaseNum());
  size_t bytes = 0;
  RawFiles files;
  sqlite3 *city = files.city, *main = files.main, *net = files.net;
  for (auto _ : state) {
    bytes = ReadAll(net, "SELECT TYPPAR, SIGNMEAS, CTRCAN FROM Selmeas WHERE PERSON=1 AND TOBJECT=0");
    bytes += ReadDescription(city, "1");
    for (const char* t : {"node", "fixnode"}) {
      bytes += ReadMeta(main, reg, t);
      bytes += ReadAll(net, std::string("SELECT * FROM ") + t + " WHERE NUMNODE=" + chamber);
    }
    bytes += ReadAll(main, "SELECT * FROM MetaRelationField WHERE NUMREG=" + reg);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_PassportPrepared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReads)->Unit(benchmark::kMillisecond);

// The pipe level of a section's first supply pipe: the form of a site (input type 2, algorithm 1)
// prepared with its initial values (the site's pipe values read by the rules), against the same
// rows read raw. Goal: at most 3 times the raw reads.
constexpr int kSitePipeProgram = 43;

std::pair<std::string, std::string> FirstSite() {
  sqlite3* net = nullptr;
  sqlite3_open_v2((Town().folder + "/network.mdb").c_str(), &net, SQLITE_OPEN_READONLY, nullptr);
  const std::string branch = One(net, "SELECT MIN(NBRANCH) FROM site WHERE TFB=1");
  const std::string site = One(net, "SELECT MIN(NSITE) FROM site WHERE TFB=1 AND NBRANCH=" + branch);
  sqlite3_close(net);
  return {branch, site};
}

void BM_SitePassportPrepared(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town could not be made");
    return;
  }
  const auto site = FirstSite();
  PreparedLoop(state, kSitePipeProgram, "site",
               {{"NBRANCH", site.first.c_str()}, {"TFB", "1"}, {"NSITE", site.second.c_str()}});
}

// One raw read of the section's description, meta description and row; its bytes. Out of line for
// a profile, as PrepareForm.
__attribute__((noinline)) size_t SiteRawRead(RawFiles& files, const std::string& reg, const std::string& program,
                                             const std::pair<std::string, std::string>& site) {
  size_t bytes = ReadAll(files.net, "SELECT TYPPAR, SIGNMEAS, CTRCAN FROM Selmeas WHERE PERSON=1 AND TOBJECT=0");
  bytes += ReadDescription(files.city, program);
  bytes += ReadMeta(files.main, reg, "site");
  bytes += ReadAll(files.main, "SELECT * FROM MetaRelationField WHERE NUMREG=" + reg);
  bytes += ReadAll(files.net,
                   "SELECT * FROM site WHERE NBRANCH=" + site.first + " AND TFB=1 AND NSITE=" + site.second);
  return bytes;
}

void BM_SiteRawReads(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town could not be made");
    return;
  }
  const auto site = FirstSite();
  const std::string reg = std::to_string(GetCurBaseNum());
  const std::string program = std::to_string(kSitePipeProgram);
  size_t bytes = 0;
  // Open for the whole process, as the form's bases are (and so each run starts warm).
  static RawFiles files;
  for (auto _ : state) bytes = SiteRawRead(files, reg, program, site);
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_SitePassportPrepared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteRawReads)->Unit(benchmark::kMillisecond);

// ---- Group input: one form's value written for 1,000 marked nodes.

constexpr int kGroupNodes = 1000;
constexpr int kRegulatorGroupProgram = 33;

std::vector<long> GroupNodes() {
  sqlite3* net = nullptr;
  sqlite3_open_v2((Town().folder + "/network.mdb").c_str(), &net, SQLITE_OPEN_READONLY, nullptr);
  std::vector<long> nodes;
  sqlite3_stmt* st = nullptr;
  const std::string sql = "SELECT NUMNODE FROM node ORDER BY NUMNODE LIMIT " + std::to_string(kGroupNodes);
  if (sqlite3_prepare_v2(net, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) nodes.push_back(sqlite3_column_int(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(net);
  return nodes;
}

// The group form of the regulator nodes prepared for its first node as the group entry does, its
// index set, and its write run for the whole group (the form's write transaction).
void BM_GroupInpWrite(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town could not be made");
    return;
  }
  const std::vector<long> nodes = GroupNodes();
  CArray<long, long> group;
  for (long n : nodes) group.Add(n);
  CInpPaspDlg dlg;
  dlg.m_pDBNet = GetCurDB(4);
  dlg.m_pDBCity = GetCurDB(3);
  dlg.m_pDBMain = GetCurDB(6);
  dlg.m_pDBMeta = GetCurDB(0);
  dlg.m_pDBNames = GetCurDB(1);
  dlg.m_nCodProgram = kRegulatorGroupProgram;
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_nPerson = 1;  // the person of the town's mnevo.ini, as the dialog reads it
  dlg.m_sPrevFilterSect.Format("PrevFilter_%d", dlg.m_nNumReg);
  bool ok = dlg.LoadFormInp() && dlg.LoadFormDescr() && dlg.FormKeyList() &&
            dlg.GetTablName(dlg.m_nLevelTablId, &dlg.m_sTabl);
  if (ok) {
    dlg.m_asKeyField[0] = "NUMNODE";
    dlg.m_asKeyVal[0].Format("%ld", nodes.empty() ? 0L : nodes[0]);
    dlg.m_asKeyIn[0] = dlg.m_asKeyVal[0];
    dlg.m_nKeys = 1;
    dlg.m_sTablLevel = dlg.m_sTabl;
    ok = dlg.OpenFormTabl() && dlg.m_bRowFound == 1;
  }
  if (!ok) {
    state.SkipWithError("the group form was not prepared");
    dlg.FreeLists();
    return;
  }
  dlg.m_bGroupInp = 1;
  dlg.m_pGroupObj = &group;
  int value = 0;
  for (auto _ : state) {
    CString v;
    v.Format("%d", 10 + value++ % 50);
    dlg.SetFieldVal(dlg.m_sTabl, "INDNODE", v, 2);
    if (!dlg.AddTablWrite(dlg.m_sTabl, dlg.m_nLevelTablId) || !dlg.WriteTabl()) {
      state.SkipWithError("the group was not written");
      break;
    }
  }
  dlg.FreeLists();
  state.counters["objects"] = double(nodes.size());
}

// The same values written by one bound UPDATE per node in one transaction.
void BM_RawGroupUpdates(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town could not be made");
    return;
  }
  const std::vector<long> nodes = GroupNodes();
  sqlite3* net = nullptr;
  sqlite3_open_v2((Town().folder + "/network.mdb").c_str(), &net, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(net, 5000);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(net, "UPDATE node SET INDNODE=? WHERE NUMNODE=?", -1, &st, nullptr);
  int value = 0;
  for (auto _ : state) {
    const int v = 10 + value++ % 50;
    sqlite3_exec(net, "BEGIN", nullptr, nullptr, nullptr);
    for (long n : nodes) {
      sqlite3_bind_int(st, 1, v);
      sqlite3_bind_int64(st, 2, n);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_exec(net, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(st);
  sqlite3_close(net);
  state.counters["objects"] = double(nodes.size());
}

BENCHMARK(BM_GroupInpWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGroupUpdates)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
