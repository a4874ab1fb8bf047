// A pipe section's resistance written through its passport on the 10,000-node demo town with the
// hooks run at once: the finishing of the prepared form (no window), the write of both pipe sides in
// one transaction, the edges of both sides and variants and the components marked by
// EdSiteGlcomp2; against the same UPDATE statements and EdSiteGlcomp2 calls made directly through
// the database core. The form's preparation is not timed. Goal: at most 1.5 times the direct work.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchTown.h"
#include "nostrel/Nostrel.h"
#include "oradsy/InpPaspDlg.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

constexpr int kNodes = 10000;
constexpr int kSiteCalcProgram = 184;
constexpr int kSiteCalcForm = 18401;

std::string One(CDatabNet* db, const CString& sql) {
  CRecordNet set(db, "");
  std::string v;
  if (set.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1 && !set.IsEOF()) {
    CString text;
    set.GetFieldValueNet(short(0), text);
    v = text.GetString();
  }
  if (set.IsOpen()) set.Close();
  return v;
}

ulmbench::BenchTown& Town() {
  static ulmbench::BenchTown town("recalc-bench", kNodes, {0, 1, 3, 4, 6, 16});
  static bool prepared = [] {
    if (!town.ok) return false;
    // The site form with the resistance (input type 2, algorithm 4) and the graph formed.
    const std::string region = std::to_string(GetCurBaseNum());
    CDatabNet* main = GetCurDB(6);
    const std::string site =
        One(main, ("SELECT Table_ID FROM MetaTable WHERE NUMREG=" + region + " AND TableName='site'").c_str());
    auto field = [&](const char* name) {
      return One(main, ("SELECT Field_ID FROM MetaField WHERE NUMREG=" + region + " AND Table_ID=" + site +
                        " AND FieldName='" + name + "'")
                           .c_str());
    };
    const std::string p = std::to_string(kSiteCalcProgram), f = std::to_string(kSiteCalcForm);
    CDatabNet* city = GetCurDB(3);
    for (const std::string& sql :
         {"INSERT INTO FORMINP (CODPROGRAM, NAMEINP, TYPINP, Numalg, COUNTFIRST) VALUES (" + p +
              ", 'Гидравлика участка', 2, 4, 0)",
          "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, COUNT, MAYDELETE, TABLE_ID, MAYADD, "
          "NUMALG, FICTLEVEL) VALUES (" + p + ", 1, 'Участок', 0, 0, 1, " + site + ", 1, 4, 0)",
          "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" + p +
              ", 1, 1, " + f + ", 'Сопротивление', 1, 4)",
          "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, WIDTHCNTRL, NoSee, "
          "NoCor) VALUES (" + f + ", 1, " + site + ", " + field("NSITE") + ", 'Номер участка', 2, '3.0', 4, 0, 1)",
          "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, WIDTHCNTRL, NoSee, "
          "NoCor) VALUES (" + f + ", 2, " + site + ", " + field("RES") + ", 'Сопротивление', 2, '12.8', 12, 0, 0)"})
      if (city->ExecuteSQLNet(sql.c_str()) != 1) return false;
    return VospraForm(1, 0, true) == 0;
  }();
  if (!prepared) town.ok = false;
  return town;
}

// The processor time of this thread over the timed parts of an iteration and its page faults there,
// per iteration: what the form's own work costs, apart from the timer's pauses around the preparation.
struct ThreadUsage {
  double cpu = 0, faults = 0;
  timespec at{};
  long faultsAt = 0;
  static long Faults() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
  }
  void Start() {
    faultsAt = Faults();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
  }
  void Stop() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    cpu += double(now.tv_sec - at.tv_sec) * 1e3 + double(now.tv_nsec - at.tv_nsec) / 1e6;
    faults += double(Faults() - faultsAt);
  }
  void Report(benchmark::State& state) const {
    const double n = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["cpu_ms"] = cpu / n;
    state.counters["faults"] = faults / n;
  }
};

// A branch with one site on each pipe side.
std::string Branch() {
  return One(GetCurDB(4), "SELECT MIN(NBRANCH) FROM site WHERE NSITE=1 AND NBRANCH NOT IN (SELECT NBRANCH FROM site "
                          "WHERE NSITE=2)");
}

bool PrepareForm(CInpPaspDlg& dlg, const std::string& branch) {
  dlg.m_pDBNet = GetCurDB(4);
  dlg.m_pDBCity = GetCurDB(3);
  dlg.m_pDBMain = GetCurDB(6);
  dlg.m_pDBMeta = GetCurDB(0);
  dlg.m_pDBNames = GetCurDB(1);
  dlg.m_nCodProgram = kSiteCalcProgram;
  dlg.m_sTabl = "site";
  const char* keys[3][2] = {{"NBRANCH", branch.c_str()}, {"TFB", "1"}, {"NSITE", "1"}};
  for (auto& k : keys) {
    dlg.m_asKeyField[dlg.m_nKeys] = k[0];
    dlg.m_asKeyVal[dlg.m_nKeys] = k[1];
    dlg.m_asKeyIn[dlg.m_nKeys] = k[1];
    ++dlg.m_nKeys;
  }
  dlg.m_nFormMode = 1;
  dlg.m_nSymSite = 1;
  dlg.m_bCorrNow = 1;
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_sPrevFilterSect.Format("PrevFilter_%d", dlg.m_nNumReg);
  dlg.m_nMeas = dlg.ReadSelMeas();
  bool ok = dlg.LoadFormInp() && dlg.LoadFormDescr() && dlg.FormKeyList() &&
            dlg.GetTablName(dlg.m_nLevelTablId, &dlg.m_sTablLevel) && dlg.OpenFormTabl() && dlg.LoadFormLevel();
  if (ok) {
    dlg.m_nSubLevel = dlg.m_abSubLevel[0];
    dlg.SelectSubLevel();
    ok = dlg.PrepLevelTabl() && dlg.CreateColumns(dlg.m_nCodForm);
  }
  if (ok) dlg.InitColVals();
  return ok && dlg.FindCol("RES") >= 0;
}

void BM_PassportSiteWrite(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town could not be made");
    return;
  }
  const std::string branch = Branch();
  int n = 0;
  ThreadUsage usage;
  for (auto _ : state) {
    state.PauseTiming();
    // Made and destroyed outside the timed part, as the preparation is.
    auto form = std::make_unique<CInpPaspDlg>();
    CInpPaspDlg& dlg = *form;
    const bool ready = PrepareForm(dlg, branch);
    char res[32];
    std::snprintf(res, sizeof res, "0.%08d", 1000 + (++n % 1000));
    if (ready) dlg.m_asColVal[dlg.FindCol("RES")] = res;
    dlg.m_bSiteChanged = TRUE;
    state.ResumeTiming();
    if (!ready) {
      state.SkipWithError("the form was not prepared");
      dlg.FreeLists();
      return;
    }
    usage.Start();
    dlg.OnButfin();
    // The program's message loop then deletes the closed wait window, as its next turn does: without
    // a loop the windows would pile up from run to run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    usage.Stop();
    if (!dlg.m_bWritten || dlg.m_bCorrPending) state.SkipWithError("the write or its hooks failed");
    state.PauseTiming();
    dlg.FreeLists();
    form.reset();
    state.ResumeTiming();
  }
  usage.Report(state);
}

void BM_DirectSiteWrite(benchmark::State& state) {
  if (!Town().ok) {
    state.SkipWithError("the town could not be made");
    return;
  }
  const std::string b = Branch();
  CDatabNet* net = GetCurDB(4);
  CDatabNet* calc = GetCurDB(16);
  int n = 0;
  ThreadUsage usage;
  for (auto _ : state) {
    usage.Start();
    char res[32];
    std::snprintf(res, sizeof res, "0.%08d", 1000 + (++n % 1000));
    bool ok = net->BeginTrans() != FALSE;
    for (const char* side : {"1", "2"})
      ok = ok && net->ExecuteSQLNet(("UPDATE site SET RES=" + std::string(res) + " WHERE NBRANCH=" + b +
                                     " AND TFB=" + side + " AND NSITE=1")
                                        .c_str()) == 1;
    ok = ok && net->CommitTrans() != FALSE;
    for (const char* edges : {"ledge", "ledgec"})
      for (const char* side : {"1", "2"})
        ok = ok && calc->ExecuteSQLNet(("UPDATE " + std::string(edges) + " SET RES=" + res + " WHERE NBRANCH=" + b +
                                        " AND FLAGB=" + side)
                                           .c_str()) == 1;
    for (int v = 1; v <= 2; ++v)
      for (const char* side : {"1", "2"}) {
        const std::string lnode = One(calc, ("SELECT LNODE FROM " + std::string(v == 1 ? "ledge" : "ledgec") +
                                             " WHERE NBRANCH=" + b + " AND FLAGB=" + side)
                                                .c_str());
        ok = ok && EdSiteGlcomp2(std::atol(lnode.c_str()), 1, v) == 0;
      }
    usage.Stop();
    if (!ok) state.SkipWithError("a statement failed");
  }
  usage.Report(state);
}

BENCHMARK(BM_PassportSiteWrite)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DirectSiteWrite)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
