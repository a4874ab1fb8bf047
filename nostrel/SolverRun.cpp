// Calculation of the marked components: each component is loaded into plain arrays, written for
// the solver, solved by the solver program in the work folder, and its output is read whole and
// checked before anything is stored. The results of a component (nodes, edges, pump stations,
// regulators, sources and its calculation mark) are stored in one transaction, so a failed
// component keeps its earlier results and changes only its own messages.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>

#include "Calc.h"
#include "TypedRows.h"
#include "core/MessageBox.h"
#include "res/resource.h"
#include "res/solver.h"
#include "core/Path.h"
#include "db/Odbc.h"
#include "system/Error.h"
#include "system/FileSystem.h"
#include "system/Process.h"
#include "semvolt/CurBases.h"
#include "nostrel/CalcTables.h"
#include "tolvar/ProgressDlg.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

bool CMWinVospDlg::s_bSolving = false;
bool (*CMWinVospDlg::s_pfnCancelPressed)() = nullptr;

namespace {
double g_stageSeconds[5] = {0, 0, 0, 0, 0};
double g_formSeconds[kFormStages] = {};
long long Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

StageTimer::StageTimer(double& total) : m_total(total), m_start(Now()) {}

StageTimer::~StageTimer() {
  m_total += double(Now() - m_start) * 1e-9;
}

double& FormStageTotal(FormStage stage) {
  return g_formSeconds[stage];
}

void GetFormStageTimes(double* seconds) {
  for (int i = 0; i < kFormStages; ++i) {
    if (seconds) seconds[i] = g_formSeconds[i];
    else g_formSeconds[i] = 0;
  }
}

void GetSolverStageTimes(double* seconds) {
  for (int i = 0; i < 5; ++i) {
    if (seconds) seconds[i] = g_stageSeconds[i];
    else g_stageSeconds[i] = 0;
  }
}

void SetSolverCancelCheck(bool (*pressed)()) {
  CMWinVospDlg::s_pfnCancelPressed = pressed;
}

namespace {
bool ReadWholeFile(const CString& path, std::string& text) {
  std::ifstream f(ulm::ResolvePath(path.GetString()), std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  text = s.str();
  return true;
}

bool WriteWholeFile(const CString& path, const std::string& text) {
  std::string p = ulm::ResolvePath(path.GetString());
  FILE* f = fopen(p.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = fclose(f) == 0 && ok;
  return ok;
}

// The solver's words on its standard output, for a failure message (at most a few lines).
CString SolverWords(const CString& logFile) {
  std::string text;
  if (!ReadWholeFile(logFile, text)) return "";
  if (text.size() > 400) text = text.substr(0, 400) + "...";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return CString(text.c_str());
}

// Limits of the values read: a head or node flow of 1e30 or more and an edge flow above 1e10 are
// not results.
const double kValueLimit = 1e30;
const double kFlowLimit = 1e10;
}  // namespace

int CMWinVospDlg::CalcAuto() {
  return ForEachRegime([this] { return CalcAutoRegime(); });
}

int CMWinVospDlg::CalcCommandG() {
  return ForEachRegime([this] { return CalcComponents() ? 1 : -1; });
}

int CMWinVospDlg::ForEachRegime(const std::function<int()>& step) {
  if (IsSystemHeat(nSystem) && nRegime < 1) {
    nRegime = 1;
    InitCalc(this);
    int r = step();
    // A confirmed Cancel ends the whole calculation, the second regime with it.
    if (!m_bCancelled && CheckCalcRegime(nSystem, 2, m_compar)) {
      nRegime = 2;
      InitCalc(this);
      int r2 = step();
      if (r2 < r) r = r2;
    }
    return r;
  }
  return step();
}

int CMWinVospDlg::CalcAutoRegime() {
  if (!InitCalc(this)) return -1;
  CString cc = m_strCC;
  QueryRows rows;
  if (!ReadRows(pNetDB, "SELECT CALC FROM glcomp" + cc + " WHERE GLCOMP=0", rows)) return -1;
  if (rows.empty()) {
    AfxMessageBox(NostrelText(IDS_NO_CONNECTION_ROW), MB_ICONEXCLAMATION);
  } else if (AsLong(rows[0][0]) < 2) {
    // The connection is stale: connect first, then calculate.
    if (!ConnectComp(false, true, false)) return -1;
    return CalcComponents() ? 1 : -1;
  }
  if (!bUseCompar) {
    AfxMessageBox(NostrelText(IDS_NO_PARAMETERS));
    return -1;
  }
  if (!ReadRows(pNetDB, "SELECT GLCOMP FROM glcomp" + cc + " WHERE CALC=1 AND GLCOMP<>0", rows)) return -1;
  if (rows.empty()) {
    if (m_bAutoFull) AfxMessageBox(NostrelText(IDS_NOTHING_TO_CALC), MB_ICONEXCLAMATION);
    return 2;
  }
  if (!CalcComponents()) return -1;
  // Components left uncalculated show no results of an earlier calculation.
  CString uncalculated = "SELECT GLCOMP FROM glcomp" + cc + " WHERE CALC<2";
  ExecNet("UPDATE lnode" + cc + " SET HEAD=0 WHERE FL=1 AND GLCOMP IN (" + uncalculated + ")");
  ExecNet("UPDATE ledge" + cc + " SET FLOW=0 WHERE LNODE IN (SELECT LNODE FROM lnode" + cc + " WHERE GLCOMP IN (" +
          uncalculated + "))");
  return 1;
}

bool CMWinVospDlg::CalcComponents() {
  if (!bUseCompar) {
    AfxMessageBox(NostrelText(IDS_NO_PARAMETERS));
    return false;
  }
  if (s_bSolving) {
    // The solver of another calculation is running and this thread only pumps its messages.
    AfxMessageBox(NostrelText(IDS_CALC_BUSY), MB_ICONEXCLAMATION);
    return false;
  }
  if (m_nIter <= 0) {
    m_nIter = m_compar.NIT;
    m_dDH = m_compar.DH;
    m_dDQ = m_compar.DQ;
  }
  if (!Lock(3)) return false;
  // Each calculation starts uncancelled: a Cancel of an earlier one of this object ended that one.
  m_bCancelled = false;
  bool r = CalcMarkedComponents();
  ClearGlcompNodeCh(pCalcDB, BYTE(nSystem), BYTE(nRegime));
  ShowStepErrors();
  Lock(4);
  return r;
}

bool CMWinVospDlg::CalcMarkedComponents() {
  CString cc = m_strCC;
  QueryRows rows;
  // The variant of each component: its zone in a gas, electric or sewer network.
  CString type = TypeColumn(pNetDB);
  if (!ReadRows(pNetDB,
                "SELECT GLCOMP, CALC, " + (type.IsEmpty() ? CString("255") : type) + " FROM glcomp" + cc,
                rows))
    return false;
  int toCalc = 0, done = 0;
  for (const auto& r : rows) {
    long g = AsLong(r[0]), calc = AsLong(r[1]);
    if (g == 0 && calc != 2) {
      AfxMessageBox(NostrelText(IDS_CONNECTION_STALE), MB_ICONEXCLAMATION);
      return false;
    }
    if (g != 0 && calc == 1) ++toCalc;
  }
  if (toCalc == 0) return true;
  // The second window follows the components; the first stays with the step.
  m_bProgressOff = true;
  if (m_bCascade) {
    int r = CalcCascade(toCalc, done);
    HideProgress2();
    if (r != 2) {
      m_bProgressOff = false;
      return r == 1;
    }
  }
  ShowProgress2("", "", 0, toCalc);
  for (const auto& r : rows) {
    long g = AsLong(r[0]);
    if (g == 0 || AsLong(r[1]) != 1) continue;
    ++done;
    ShowProgress2(ComponentProgressTitle(IDS_CALC_PROGRESS, done, toCalc), NostrelText(IDS_COMP_STATUS, int(g)), 0,
                  toCalc);
    SetProgressStatus2(NostrelText(IDS_COMP_STATUS, int(g)), done - 1);
    CalcComponent(int(g), BYTE(AsLong(r[2])), true, true);
    StepProgress2();
    if (m_bCancelled) break;
  }
  if (done > 0) RunPostCalcProcedures();
  HideProgress2();
  m_bProgressOff = false;
  return true;
}

int CMWinVospDlg::RunPostCalcProcedures() {
  CString table;
  GetKeyValue(-1, "", "GK_TABLE", CString("R_GTS_Tag"), table);
  if (!IsTable(pNetDB, table, "TABLE")) return 0;
  const char* procedures[] = {"updzeroall", "updRsP1", "updRsP2", "updRsQ1", "updRsQ2"};
  int n = 0;
  for (const char* name : procedures) {
    if (pNetDB->ExecuteSQLNet(CString("{CALL ") + name + "}") != 1) return n;
    ++n;
  }
  // The reconfiguration script: only one named by a full path in the settings, never a file of the
  // current folder.
  CString script;
  GetKeyValue(-1, "", "ReconfigureScript", CString(), script);
  if (!script.IsEmpty() && script[0] == '/') {
    HINSTANCE r = ShellExecute(nullptr, "open", script, nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<intptr_t>(r) <= 32)
      AfxMessageBox(NostrelText(IDS_SCRIPT_NOT_OPENED, script.GetString()), MB_ICONEXCLAMATION);
  }
  return n;
}

bool CMWinVospDlg::CalcComponent(int component, BYTE variant, bool prepare, bool after) {
  m_nVariant = variant;
  ExecNet("DELETE FROM vosppro" + m_strCC + " WHERE GLCOMP=" + Num(component));
  // The component's protocol: its messages of this run, the file removed when there were none.
  CString protocol;
  protocol.Format("vospcalc%02d", component);
  OpenLog(protocol);
  if (prepare) ResetArrays(true);
  bool r = RunComponent(component, prepare, after);
  if (prepare && after) ResetArrays(false);
  CloseLog();
  return r;
}

bool CMWinVospDlg::RunComponent(int component, bool prepare, bool after) {
  CString begTime = strtime1();
  if (!RunComponentSteps(component, prepare, after)) return false;
  if (!m_bTiming) return true;
  // The time log of the component's last run, in the current folder.
  CString name = "TimeCalcVospra" + Num(component) + ".out";
  FILE* f = fopen(name.GetString(), "w");
  if (!f) return ErrorMessage(name);
  fprintf(f, "Компонента %d. BegTime-%s\nEndTime%s\n", component, begTime.GetString(), strtime1().GetString());
  return fclose(f) == 0 || ErrorMessage(name);
}

bool CMWinVospDlg::RunComponentSteps(int component, bool prepare, bool after) {
  if (prepare) {
    int c = CreateLedgeGlcomp(pCalcDB, nSystem, nRegime);
    if (c == -1) return false;
    if (c == 1) FillLedgeGlcomp(pCalcDB, nSystem, nRegime, -1);
    StageTimer t(g_stageSeconds[0]);
    if (!PrepareArrays(component)) return false;
  }
  {
    StageTimer t(g_stageSeconds[1]);
    if (!WriteSolverInput(component)) return false;
  }
  {
    StageTimer t(g_stageSeconds[2]);
    if (!RunSolver(component)) return false;
  }
  {
    StageTimer t(g_stageSeconds[3]);
    if (!ReadSolverResults(component)) return false;
  }
  if (ReadSolverDiagnostics(m_strOutputFile, component, m_arr.regulated, int(m_arr.edgeCount + 1),
                            int(m_arr.firstReg)) != 1)
    return false;
  if (!after) return true;
  StageTimer t(g_stageSeconds[4]);
  return StoreResults(component);
}

void CMWinVospDlg::ResetArrays(bool) {
  // The arrays live until the next component is prepared: a run without preparation (the results
  // window adjusting loads) works on those of the last prepared run.
  m_out = SolverOutput();
}

bool CMWinVospDlg::PrepareArrays(int component) {
  SolverArrays& a = m_arr;
  a.Clear();
  a.component = component;
  CString cc = m_strCC, comp = Num(component);
  QueryRows rows;
  if (!ReadRows(pNetDB, "SELECT Max(LNODE) FROM lnode" + cc + " WHERE GLCOMP=" + comp, rows)) return false;
  if (rows.empty() || rows[0].empty() || rows[0][0].IsEmpty()) {
    AddMessage(component, NostrelText(IDS_COMP_NO_NODES, component), 38, 254);
    return false;
  }
  a.maxLnode = AsLong(rows[0][0]);
  // A gas network of medium or high pressure is solved in scaled squared pressures.
  if (nSystem == 3 && m_nVariant != 3) {
    a.scaleA = 100;
    a.scaleB = 10000;
  }
  if (nSystem == 5 && !ReadVoltClasses()) return false;
  // The component's nodes and edges through typed columns; NaN stands for an empty result.
  struct NodeIn {
    long lnode, numnode;
    double height;
    long fl;
    double load, head, res;
  };
  struct EdgeIn {
    long nledge, nbranch, flagb, lnode, alnode;
    double res, degr, flow;
    double res2 = 0;  // gas: the second resistance
  };
  std::vector<NodeIn> nodeRows;
  std::vector<EdgeIn> edges;
  {
    TypedRows t(pNetDB,
                "SELECT l.LNODE, l.NUMNODE, n.GEOHNODE, l.FL, l.LOAD, l.HEAD, l.RES FROM lnode" + cc +
                    " AS l LEFT JOIN node AS n ON l.NUMNODE=n.NUMNODE WHERE l.GLCOMP=" + comp + " ORDER BY l.LNODE",
                "LLDLDDD");
    if (!t.Open()) return false;
    auto orNaN = [&t](int c) { return t.IsNull(c) ? NAN : t.Real(c); };
    while (t.Next()) nodeRows.push_back({t.Long(0), t.Long(1), t.Real(2), t.Long(3), orNaN(4), orNaN(5), t.Real(6)});
  }
  if (nodeRows.empty()) return false;
  {
    // A gas network's edges have their resistance, second resistance and flow value of the gas law
    // (in place of the exponent) by the component's pressure level: 1 high, 2 medium, 3 low.
    CString laws = "RES, DEGR";
    if (nSystem == 3) {
      const char* zone = GasZoneSuffix(m_nVariant);
      laws = zone ? FormatNumbered("RES%1!s!, QLE%1!s!, FLOW, RESF%1!s!", zone) : CString("0, 0, FLOW, 0");
    } else {
      laws += ", FLOW";
    }
    TypedRows t(pNetDB,
                "SELECT NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, " + laws + " FROM ledge" + cc +
                    " WHERE GLCOMP=" + comp + " ORDER BY NLEDGE",
                nSystem == 3 ? "LLLLLDDDD" : "LLLLLDDD");
    if (!t.Open()) return false;
    while (t.Next()) {
      EdgeIn e{t.Long(0), t.Long(1), t.Long(2), t.Long(3),
               t.Long(4), t.Real(5), t.Real(6), t.IsNull(7) ? NAN : t.Real(7)};
      if (nSystem == 3) e.res2 = t.Real(8);
      edges.push_back(e);
    }
  }
  if (edges.empty()) {
    AddMessage(component, NostrelText(IDS_COMP_NO_EDGES, component), 37, 254);
    return false;
  }
  size_t n = nodeRows.size() + 2;
  a.nodeIndex.assign(size_t(a.maxLnode) + 2, 0);
  a.lnode.assign(n, 0);
  a.numnode.assign(n, 0);
  a.type.assign(n, 0);
  a.typeRead.assign(n, 0);
  a.value.assign(n, 0);
  a.height.assign(n, 0);
  a.oldHead.assign(n, 0);
  a.oldLoad.assign(n, 0);
  long i = 0;
  for (const auto& r : nodeRows) {
    ++i;
    long l = r.lnode;
    if (l >= 0 && l <= a.maxLnode) a.nodeIndex[size_t(l)] = i;
    a.lnode[size_t(i)] = l;
    a.numnode[size_t(i)] = r.numnode;
    a.height[size_t(i)] = nSystem == 5 ? 0 : r.height;
    long fl = r.fl;
    double load = std::isnan(r.load) ? 0 : r.load, head = std::isnan(r.head) ? 0 : r.head, res = r.res;
    // A result never written (Null) is written whatever the new value.
    a.oldLoad[size_t(i)] = r.load;
    a.oldHead[size_t(i)] = r.head;
    a.type[size_t(i)] = a.typeRead[size_t(i)] = fl;
    a.value[size_t(i)] = fl == 2 ? head : (fl == 3 ? res : load);
    if (fl == 1) {
      // The load of a consumer of the first voltage class is taken as a phase current.
      if (load != 0 && IsFirstVoltClassNode(l)) a.value[size_t(i)] = load * PhaseFactor();
      if (load == 0) ++a.zeroLoad;
      ++a.loads;
    } else if (fl == 2) {
      ++a.fixedHeads;
    } else if (fl == 3) {
      ++a.outlets;
    } else if (fl < 0) {
      ++a.regulated;
    }
  }
  a.firstLnode = a.lnode[1];
  a.lastLnode = a.lnode[size_t(i)];
  // The ground node: a fixed head of 0 at height 0.
  ++i;
  a.type[size_t(i)] = a.typeRead[size_t(i)] = 2;
  a.nodeCount = i;

  size_t m = edges.size() + 1;
  a.from.assign(m, 0);
  a.to.assign(m, 0);
  a.nledge.assign(m, 0);
  a.nbranch.assign(m, 0);
  a.flagb.assign(m, 0);
  a.res.assign(m, 0);
  a.code.assign(m, 0);
  a.fifth.assign(m, 0);
  a.oldFlow.assign(m, 0);
  if (nSystem == 3) a.res2.assign(m, 0);
  auto indexOf = [&](long l) { return l >= 0 && l <= a.maxLnode ? a.nodeIndex[size_t(l)] : 0; };
  long e = 0;
  std::vector<const EdgeIn*> regs;
  for (const auto& r : edges) {
    if (r.flagb == 13) {
      regs.push_back(&r);
      continue;
    }
    ++e;
    a.nledge[size_t(e)] = r.nledge;
    a.nbranch[size_t(e)] = r.nbranch;
    a.flagb[size_t(e)] = int(r.flagb);
    a.from[size_t(e)] = indexOf(r.lnode);
    a.to[size_t(e)] = indexOf(r.alnode);
    a.res[size_t(e)] = r.res;
    a.code[size_t(e)] = r.degr;
    a.oldFlow[size_t(e)] = r.flow;
    if (nSystem == 3) a.res2[size_t(e)] = r.res2;
    a.edgeIndex[a.nledge[size_t(e)]] = e;
  }
  a.firstReg = e + 1;
  // Gas and electric networks have no regulator edges of their own to solve.
  if (nSystem == 3 || nSystem == 5) regs.clear();
  if (!regs.empty()) {
    // The regulators of the component's regulator edges: by the edge's branch number, which is
    // the regulator's own edge (an inner edge of its node) or its node (a pump station's). Only
    // regulators with a set value of the regime and of object kind 1 are calculated; an edge
    // without one is no edge of the graph solved (a node it regulates stops the component when
    // the input is written). A kind never recorded (regulators of towns made before it was
    // written) counts as kind 1.
    CString setting = "r.REGVAL" + CString(IsRegimeHeatNom(nSystem, nRegime) ? "N" : "");
    CString sql =
        "SELECT r.NEDGE, r.NUMNODE, r.NAMOBJ, r.TYPREG, " + setting +
        ", r.RESREG, n.NAMENODE FROM regulat AS r LEFT JOIN node AS n ON r.NUMNODE=n.NUMNODE WHERE " +
        setting + "<>0 AND (r.TYPOBJREG=1 OR r.TYPOBJREG Is Null) ORDER BY r.NUMNODE, r.NEDGE";
    QueryRows regRows;
    if (!ReadRows(pNetDB, sql, regRows)) return false;
    // Edge and node numbers are counted apart, so a number names a regulator's own edge only
    // when that regulator stands in the edge's node: a station's edge (its node's number) never
    // takes the regulator of an inner edge elsewhere that bears the same number.
    std::map<std::pair<long, long>, const std::vector<CString>*> byEdge;
    std::map<long, const std::vector<CString>*> byNode;
    for (const auto& r : regRows) {
      byEdge.emplace(std::make_pair(AsLong(r[0]), AsLong(r[1])), &r);
      byNode.emplace(AsLong(r[1]), &r);
    }
    for (const auto* rp : regs) {
      const auto& r = *rp;
      long nb = r.nbranch;
      long from = indexOf(r.lnode);
      long node = from > 0 ? a.numnode[size_t(from)] : 0;
      auto it = byEdge.find({nb, node});
      const std::vector<CString>* reg = it != byEdge.end() ? it->second : nullptr;
      if (!reg && nb == node) {
        auto jt = byNode.find(nb);
        if (jt != byNode.end()) reg = jt->second;
      }
      if (!reg) continue;
      ++e;
      int typreg = int(AsLong((*reg)[3]));
      double setting = AsReal((*reg)[4]);
      a.nledge[size_t(e)] = r.nledge;
      a.nbranch[size_t(e)] = nb;
      a.flagb[size_t(e)] = 13;
      a.from[size_t(e)] = indexOf(r.lnode);
      a.to[size_t(e)] = indexOf(r.alnode);
      a.res[size_t(e)] = !(*reg)[5].IsEmpty() ? AsReal((*reg)[5]) : r.res;
      a.code[size_t(e)] = typreg == 3 ? 99999 : 2;
      a.fifth[size_t(e)] = typreg == 3 ? setting : 0;
      a.oldFlow[size_t(e)] = r.flow;
      a.edgeIndex[a.nledge[size_t(e)]] = e;
      a.regSetting.push_back(setting);
      a.regType.push_back(typreg);
      a.regNode.push_back((*reg)[6]);
      a.regObject.push_back((*reg)[2]);
    }
    size_t g = a.regType.size();
    a.regResult.assign(g, 0);
    a.regFlow.assign(g, 0);
    a.regHead.assign(g, 0);
  }
  a.edgeCount = e;
  if (IsSystemKanal(nSystem) && !ReadSewerPipes(component)) return false;
  return true;
}

bool CMWinVospDlg::WriteSolverInput(int component) {
  SolverArrays& a = m_arr;
  CString base;
  base.Format("sas%04d%s", component, GetFileSuffix().GetString());
  m_strListFile = "Vospra/CalcList.dat";
  m_strInputFile = "Vospra/" + base + ".vosp";
  m_strOutputFile = "Vospra/" + base + ".out";
  m_strSolverLog = "Vospra/" + base + ".txt";
  SolverInput in;
  in.law = nSystem == 3 ? 1 : 0;
  in.dh = m_dDH;
  in.dq = m_dDQ;
  in.counts[0] = a.zeroLoad;
  in.counts[1] = a.loads;
  in.counts[2] = a.fixedHeads;
  in.counts[3] = a.outlets;
  in.nit = m_nIter;
  in.regulated = a.regulated;
  in.nodes.resize(size_t(a.nodeCount));
  for (long i = 1; i <= a.nodeCount; ++i) {
    SolverInput::Node& n = in.nodes[size_t(i - 1)];
    long t = a.typeRead[size_t(i)];
    if (t < 0) {
      // The regulated node names its regulator edge by NLEDGE; the file names it by position.
      long pos = 0;
      for (long e = a.firstReg; e <= a.edgeCount; ++e)
        if (a.nledge[size_t(e)] == -t) pos = e;
      if (pos == 0) {
        AddMessage(component, NostrelText(IDS_REG_EDGE_MISSING, m_strCC.GetString(), int(-t)), 11, 254);
        return false;
      }
      a.type[size_t(i)] = t = -pos;
      n.c = a.regSetting[size_t(pos - a.firstReg)];
    }
    n.fl = t;
    n.y = a.value[size_t(i)];
    // A gas network's fixed pressures in the solver's units; its heights are not used.
    if (nSystem == 3 && t == 2 && i < a.nodeCount) n.y = HeadToSolver(n.y);
    n.x = nSystem == 3 ? 0 : a.height[size_t(i)];
  }
  in.edges.resize(size_t(a.edgeCount));
  for (long e = 1; e <= a.edgeCount; ++e) {
    SolverInput::Edge& d = in.edges[size_t(e - 1)];
    d.from = a.from[size_t(e)];
    d.to = a.to[size_t(e)];
    d.s = a.res[size_t(e)];
    d.code = a.code[size_t(e)];
    d.q0 = a.fifth[size_t(e)];
    // The solver holds a fixed flow from the smaller node number to the greater: a flow
    // regulator's setting runs from its input (the edge's first node) to its output.
    if (e >= a.firstReg && d.code >= 99999 && d.from > d.to) d.q0 = -d.q0;
    if (nSystem == 3 && e < a.firstReg) {
      // The gas law takes the second resistance in the fifth field; both in the pressure level's units.
      d.q0 = a.res2[size_t(e)];
      ScaleEdge(d.s, d.q0);
    }
    if (e >= a.firstReg) {
      d.regulator = true;
      bool type1 = a.regType[size_t(e - a.firstReg)] == 1;
      d.a = type1 ? 1e-7 : 1;
      d.b = type1 ? 1 : 1e-7;
    }
  }
  if (!WriteWholeFile(m_strListFile, std::string(base.GetString()) + "\n")) return ErrorMessage(m_strListFile);
  if (!WriteWholeFile(m_strInputFile, FormatSolverInput(in))) return ErrorMessage(m_strInputFile);
  return true;
}

bool CMWinVospDlg::RunSolver(int component) {
  // An output left from an earlier run must never be taken for this one.
  DeleteFile(m_strOutputFile);
  HANDLE log = CreateFile(m_strSolverLog, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (log == INVALID_HANDLE_VALUE) return ErrorMessage(m_strSolverLog);
  STARTUPINFO si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = log;
  si.hStdError = log;
  PROCESS_INFORMATION pi{};
  char cmd[] = "Vosp.exe ";
  BOOL started = CreateProcess(nullptr, cmd, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, "Vospra", &si, &pi);
  DWORD startError = GetLastError();
  CloseHandle(log);
  if (!started) {
    AddMessage(component, NostrelText(IDS_SOLVER_START, int(startError)), 1, 254);
    return false;
  }
  s_bSolving = true;
  bool cancelled = false;
  SetProgressStatus(NostrelText(IDS_COMP_TITLE, component), 5);
  while (ulm::WaitPumping(pi.hProcess, 50) == WAIT_TIMEOUT) {
    // Cancel of the progress window (or of the check a caller installed), confirmed.
    bool pressed = (s_pfnCancelPressed && s_pfnCancelPressed()) || (m_pProgress && m_pProgress->CheckCancelButton()) ||
                   (m_pProgress2 && m_pProgress2->CheckCancelButton());
    if (pressed &&
        AfxMessageBox(NostrelText(IDS_CANCEL_SOLVER), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
      TerminateProcess(pi.hProcess, 0);
      WaitForSingleObject(pi.hProcess, INFINITE);
      cancelled = true;
      break;
    }
  }
  s_bSolving = false;
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (cancelled) {
    m_bCancelled = true;
    AddMessage(component, NostrelText(IDS_SOLVER_CANCELLED), 1, 254);
    return false;
  }
  if (code != 0) {
    AddMessage(component, NostrelText(IDS_SOLVER_EXIT, int(code), SolverWords(m_strSolverLog).GetString()), 1, 254);
    return false;
  }
  return true;
}

bool CMWinVospDlg::ReadSolverResults(int component) {
  SolverArrays& a = m_arr;
  std::string text;
  if (!ReadWholeFile(m_strOutputFile, text)) {
    // No output: the solver refused the input (its reason is on its standard output).
    AddMessage(component, NostrelText(IDS_SOLVER_NO_OUTPUT, m_strOutputFile.GetString(),
                                      SolverWords(m_strSolverLog).GetString()),
               1, 254);
    return false;
  }
  m_out = ParseSolverOutput(text, a.regulated);
  if (!m_out.hasLine1 || !m_out.hasLine2 || m_out.regLinesRead < a.regulated) {
    AddMessage(component, NostrelText(IDS_SOLVER_SHORT, m_strOutputFile.GetString()), 1, 254);
    return false;
  }
  if (m_out.status & (kSolverForest | kSolverZeroLoop)) return true;  // the diagnostics report it
  long nodes = a.nodeCount - 1;
  if (long(m_out.values.size()) < nodes + a.edgeCount) {
    AddMessage(component, NostrelText(IDS_SOLVER_SHORT, m_strOutputFile.GetString()), 1, 254);
    return false;
  }
  a.head.assign(size_t(a.nodeCount) + 1, 0);
  a.load.assign(size_t(a.nodeCount) + 1, 0);
  a.kept.assign(size_t(a.nodeCount) + 1, 0);
  a.flow.assign(size_t(a.edgeCount) + 1, 0);
  a.outletHeads.clear();
  int bad = 0;
  auto badValue = [&](long lnode, const std::string& line) {
    if (++bad < 100)
      AddMessage(component, NostrelText(IDS_BAD_VALUE, int(lnode), line.c_str()), 12, 254);
  };
  for (long i = 1; i <= nodes; ++i) {
    const std::string& line = m_out.values[size_t(i - 1)];
    double x = 0;
    if (!ParseSolverValue(line, kValueLimit, x)) {
      badValue(a.lnode[size_t(i)], line);
      continue;
    }
    double v = a.value[size_t(i)];
    long t = a.type[size_t(i)];
    double head = 0, load = 0;
    if (t == 1 || t < 0) {
      head = x;
      load = v;
      if (t < 0) a.regHead[size_t(-t - a.firstReg)] = x;
    } else if (t == 2) {
      head = v;
      load = x;
    } else if (t == 3) {
      head = v * x * std::fabs(x);
      load = x;
      // A water outlet's consumers take the flow their resistances let out at this head.
      if (nSystem == 2) a.outletHeads.push_back({a.lnode[size_t(i)], head});
    } else {
      // A kind the calculation does not know: said, and the node keeps what it holds; the rest of
      // the component is stored.
      AddMessage(component, NostrelText(IDS_BAD_NODE_KIND, int(a.lnode[size_t(i)]), int(t)), 12, 254);
      a.kept[size_t(i)] = 1;
      a.head[size_t(i)] = std::isnan(a.oldHead[size_t(i)]) ? 0 : a.oldHead[size_t(i)];
      a.load[size_t(i)] = std::isnan(a.oldLoad[size_t(i)]) ? 0 : a.oldLoad[size_t(i)];
      continue;
    }
    if (nSystem == 3 && t != 2) head = SolverToHead(head);
    if (t == 1 && IsFirstVoltClassNode(a.lnode[size_t(i)])) {
      head *= PhaseFactor();
      load *= LineFactor();
    }
    a.head[size_t(i)] = head;
    a.load[size_t(i)] = load;
  }
  for (long e = 1; e <= a.edgeCount; ++e) {
    const std::string& line = m_out.values[size_t(nodes + e - 1)];
    double q = 0;
    if (!ParseSolverValue(line, kValueLimit, q) || std::fabs(q) > kFlowLimit) {
      ++bad;
      if (bad < 100) AddMessage(component, NostrelText(IDS_BAD_FLOW, int(a.nledge[size_t(e)]), line.c_str()), 12, 254);
      continue;
    }
    if (std::fabs(q) < 1e-10) q = 0;
    if (a.from[size_t(e)] > a.to[size_t(e)]) q = -q;
    long n1 = a.from[size_t(e)], n2 = a.to[size_t(e)];
    if (nSystem == 5 && ((n1 > 0 && IsFirstVoltClassNode(a.lnode[size_t(n1)])) ||
                         (n2 > 0 && IsFirstVoltClassNode(a.lnode[size_t(n2)]))))
      q *= PhaseFactor();
    if (IsSystemKanal(nSystem)) SewerFlowSection(e, q);
    a.flow[size_t(e)] = q;
    if (e >= a.firstReg) a.regFlow[size_t(e - a.firstReg)] = q;
  }
  if (bad > 0) {
    AddMessage(component, NostrelText(IDS_BAD_VALUES_FAIL, bad), 12, 254);
    return false;
  }
  return true;
}

static_assert(sizeof(SQLLEN) == sizeof(long) && sizeof(SQLINTEGER) == sizeof(int), "ODBC lengths as declared");

RowUpdater::RowUpdater(CDatabNet* db, const CString& sql, int values, int keys)
    : m_values(size_t(values)), m_keys(size_t(keys)), m_lengths(size_t(values + keys), 0) {
  m_ok = !(!CMWinVospDlg::s_failStatementPart.IsEmpty() && sql.Find(CMWinVospDlg::s_failStatementPart) >= 0) &&
         SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db->m_hdbc, reinterpret_cast<SQLHANDLE*>(&m_st))) &&
         SQL_SUCCEEDED(SQLPrepare(static_cast<SQLHSTMT>(m_st), (SQLCHAR*)sql.GetString(), SQL_NTS));
  for (int i = 0; m_ok && i < values; ++i)
    m_ok = SQL_SUCCEEDED(SQLBindParameter(static_cast<SQLHSTMT>(m_st), SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                          &m_values[size_t(i)], 0, reinterpret_cast<SQLLEN*>(&m_lengths[size_t(i)])));
  for (int i = 0; m_ok && i < keys; ++i)
    m_ok = SQL_SUCCEEDED(SQLBindParameter(static_cast<SQLHSTMT>(m_st), SQLUSMALLINT(values + i + 1), SQL_PARAM_INPUT, SQL_C_SLONG,
                                          SQL_INTEGER, 0, 0, reinterpret_cast<SQLINTEGER*>(&m_keys[size_t(i)]), 0,
                                          reinterpret_cast<SQLLEN*>(&m_lengths[size_t(values + i)])));
}

RowUpdater::~RowUpdater() {
  if (m_st) SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(m_st));
}

bool RowUpdater::Run(std::initializer_list<double> values, std::initializer_list<long> keys) {
  if (!m_ok) return false;
  size_t i = 0;
  for (double v : values) m_values[i++] = double(float(v));  // stored as the columns hold them
  i = 0;
  for (long k : keys) m_keys[i++] = int(k);
  SQLRETURN rc = SQLExecute(static_cast<SQLHSTMT>(m_st));
  m_ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
  return m_ok;
}

bool CMWinVospDlg::StoreResults(int component) {
  SolverArrays& a = m_arr;
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  if (!db->BeginTrans()) return false;
  m_pendingMessages.clear();
  bool ok = true;
  CString cc = m_strCC;
  {
    RowUpdater nodes(db, "UPDATE lnode" + cc + " SET HEAD=?, LOAD=? WHERE LNODE=?", 2, 1);
    for (long i = 1; ok && i < a.nodeCount; ++i) {
      if (a.kept[size_t(i)]) continue;
      float h = float(a.head[size_t(i)]), l = float(a.load[size_t(i)]);
      if (h == float(a.oldHead[size_t(i)]) && l == float(a.oldLoad[size_t(i)])) continue;
      ok = nodes.Run({h, l}, {a.lnode[size_t(i)]});
    }
    RowUpdater edges(db, "UPDATE ledge" + cc + " SET FLOW=? WHERE NLEDGE=?", 1, 1);
    for (long e = 1; ok && e <= a.edgeCount; ++e) {
      float q = float(a.flow[size_t(e)]);
      if (q == float(a.oldFlow[size_t(e)])) continue;
      ok = edges.Run({q}, {a.nledge[size_t(e)]});
    }
  }
  ok = ok && StoreKindResults(db) && PostCalcComponent(component);
  ok = ok && ExecForm(db, "UPDATE glcomp" + cc + " SET CALC=2 WHERE GLCOMP=" + Num(component));
  // A statement that failed, or a commit the base refused: the component keeps its earlier results.
  if (!ok || !CommitOrRollBack(db)) {
    RollBackQuietly(db);
    m_pendingMessages.clear();
    AddMessage(component, NostrelText(IDS_RESULTS_NOT_STORED), 1, 254);
    return false;
  }
  for (auto& m : m_pendingMessages) AddMessage(m.component, m.text, m.type, m.level);
  m_pendingMessages.clear();
  return true;
}
