// Results of a component carried to the objects the user sees: heat consumers' resistances, pump
// stations' heads and flows, their regulators, and the heat sources' flows and heads. Runs inside
// the transaction that stores the component's results; the values come from the arrays read back.
#include <cmath>
#include <map>

#include "Calc.h"
#include "nostrel/Equipment.h"
#include "res/solver.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"


bool CMWinVospDlg::PostCalcComponent(int glcomp) {
  SolverArrays& a = m_arr;
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  if (IsRegimeHeatNom(nSystem, nRegime)) {
    // Heat consumers: the resistance between supply and return that takes their water flow.
    QueryRows rows;
    if (!ReadRows(db, "SELECT DISTINCT c.LNODE, c.LNODEI, c.NUMNODE FROM comcons AS c INNER JOIN lnode AS l ON c.LNODE=l.LNODE "
                      "WHERE l.GLCOMP=" + Num(glcomp),
                  rows))
      return false;
    const CString q = "([QWATERP]-[QHW]-[QHWC])";
    RowUpdater none(db, "UPDATE comcons SET RESC=-1 WHERE NUMNODE=? AND LNODE=? AND LNODEI=? AND " + q + "<=0", 0, 3);
    RowUpdater some(db,
                    "UPDATE comcons SET RESC=?/(" + q + "*" + q + ") WHERE NUMNODE=? AND LNODE=? AND LNODEI=? AND " + q +
                        ">0",
                    1, 3);
    for (const auto& r : rows) {
      long l1 = AsLong(r[0]), l2 = AsLong(r[1]);
      long i1 = l1 >= 0 && l1 <= a.maxLnode ? a.nodeIndex[size_t(l1)] : 0;
      long i2 = l2 >= 0 && l2 <= a.maxLnode ? a.nodeIndex[size_t(l2)] : 0;
      if (i1 < 1 || i2 < 1) continue;
      double d = (a.head[size_t(i1)] + a.height[size_t(i1)]) - (a.head[size_t(i2)] + a.height[size_t(i2)]);
      // No water: -1; water without a head difference: 0; else the difference over the flow squared.
      long numnode = AsLong(r[2]);  // the indexed column
      if (!none.Run({}, {numnode, l1, l2}) || !some.Run({d <= 0 ? 0.0 : d}, {numnode, l1, l2})) return false;
    }
  }
  if (nSystem != 3 && nSystem != 5 && CalcPumpStations(glcomp, int(a.edgeCount + 1), int(a.firstReg)) < 0)
    return false;
  if (IsSystemHeat(nSystem) ? CalcHeatSources(glcomp) < 0 : DistributeFixedHeadLoads(glcomp) < 0) return false;
  return true;
}

int CMWinVospDlg::DistributeFixedHeadLoads(int glcomp) {
  if (IsSystemHeat(nSystem)) return 0;
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  if (!HasTableColumn(db, "source", "CALCFLOW") || !HasTableColumn(db, "comcons", "CalcLoad")) return 0;
  QueryRows fixed, sources, consumers;
  // Water and sewerage give a source's kind in WHATW and its flow in FIXFLOW, a gas network in
  // WHATOUT and QWORK; an electric source always holds its voltage (kind 2).
  const char* flow = nSystem == 2 || nSystem == 4 ? "FIXFLOW" : "QWORK";
  const char* kind = nSystem == 3 ? "WHATOUT" : IsSystemMultiline(nSystem) ? "2" : "WHATW";
  if (!ReadRows(db,
                "SELECT LNODE, LOAD FROM lnode" + m_strCC + " WHERE FL=2 AND GLCOMP=" + Num(glcomp) +
                    " ORDER BY LNODE",
                fixed) ||
      !ReadRows(db,
                CString("SELECT NUMNODE, LNODE, ") + kind + ", " + (IsSystemMultiline(nSystem) ? "0" : flow) +
                    " FROM source WHERE LNODE Is Not Null",
                sources) ||
      !ReadRows(db, "SELECT NUMNODE, LNODE, WHATK, LOAD FROM comcons WHERE LNODE Is Not Null", consumers))
    return -1;
  std::map<long, std::vector<const std::vector<CString>*>> sourcesOf, consumersOf;
  for (const auto& r : sources) sourcesOf[AsLong(r[1])].push_back(&r);
  for (const auto& r : consumers) consumersOf[AsLong(r[1])].push_back(&r);
  int written = 0;
  for (const auto& f : fixed) {
    long lnode = AsLong(f[0]);
    double l = AsReal(f[1]), s = 0, k = 0;
    int count = 0;
    for (const auto* r : sourcesOf[lnode]) {
      int what = int(AsLong((*r)[2]));
      if (what == 2) ++count;
      if (what == 1) s += AsReal((*r)[3]);
    }
    for (const auto* r : consumersOf[lnode]) {
      int what = int(AsLong((*r)[2]));
      if (what == 2) ++count;
      if (what == 1) k += AsReal((*r)[3]);
    }
    if (count == 0) continue;
    double rest = l + s - k, share = rest / count;
    for (const auto* r : sourcesOf[lnode]) {
      if (AsLong((*r)[2]) != 2) continue;
      if (!ExecForm(db, "UPDATE source SET CALCFLOW=" + Real(share) + " WHERE NUMNODE=" + (*r)[0])) return -1;
      ++written;
    }
    for (const auto* r : consumersOf[lnode]) {
      if (AsLong((*r)[2]) != 2) continue;
      // Every one to compute takes an equal share, so that the node's consumers and sources
      // together carry what the node took, whether or not a source is to be computed. A node's
      // consumers may stand in one row per inner edge: only the rows to be computed.
      if (!ExecForm(db, "UPDATE comcons SET CalcLoad=" + Real(share) + " WHERE NUMNODE=" + (*r)[0] +
                            " AND LNODE=" + Num(lnode) + " AND WHATK=2"))
        return -1;
      ++written;
    }
  }
  return written;
}

int CMWinVospDlg::CalcPumpStations(int glcomp, int, int firstRegEdge) {
  SolverArrays& a = m_arr;
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  bool nom = IsRegimeHeatNom(nSystem, nRegime);
  const char* s = nom ? "N" : "C";
  // The station's calculation nodes by ascending LNODE and its pump and regulator edges.
  std::map<long, std::vector<long>> stationNodes;
  for (long i = 1; i < a.nodeCount; ++i)
    if (a.numnode[size_t(i)] > 0) stationNodes[a.numnode[size_t(i)]].push_back(i);
  QueryRows stations, regs;
  if (!ReadRows(db, "SELECT NUMNODE FROM pstation ORDER BY NUMNODE", stations)) return -1;
  if (!ReadRows(db, "SELECT NUMNODE, NEDGE, REGVAL, REGVALN, MODEREG, TYPOBJREG FROM regulat ORDER BY NUMNODE, NEDGE",
                regs))
    return -1;
  std::map<long, bool> hasPumps;
  {
    CPumpCalc pumpList(db);
    if (sOpen(&pumpList, 1) != 1) return -1;
    for (; !pumpList.IsEOF(); pumpList.MoveNext()) hasPumps[pumpList.NUMNODE] = true;
  }
  CPumpRes pumpRes(db, BYTE(nSystem), BYTE(nRegime));
  std::map<long, const std::vector<CString>*> firstReg;
  for (const auto& r : regs) firstReg.emplace(AsLong(r[0]), &r);
  bool stopped = false;
  for (const auto& st : stations) {
    long numnode = AsLong(st[0]);
    auto it = stationNodes.find(numnode);
    if (it == stationNodes.end() || it->second.empty() || a.lnode[size_t(it->second[0])] <= 0) continue;
    const std::vector<long>& nodes = it->second;
    double h1 = a.head[size_t(nodes[0])];
    double h2 = nodes.size() > 1 ? a.head[size_t(nodes[1])] : h1;
    bool third = nodes.size() > 2;
    double h3 = third ? a.head[size_t(nodes.back())] : 0;
    double hr = h2;
    const std::vector<CString>* reg = nullptr;
    auto rt = firstReg.find(numnode);
    if (rt != firstReg.end()) reg = rt->second;
    double v = reg ? AsReal(nom ? (*reg)[3] : (*reg)[2]) : 0;
    int mode = reg ? int(AsLong((*reg)[4])) : 0;
    // Only a regulator the calculation solves (of object kind 1, or none recorded, as the solver's
    // input takes them) has a regulator edge to look for; a station with another stands by its pumps.
    bool solved = reg && ((*reg)[5].IsEmpty() || AsLong((*reg)[5]) == 1);
    bool set = solved && (v > 0 || v == -1) && mode > 1;
    if (set && mode == 2 && v != 0 && hasPumps[numnode] && third) hr = h3;
    // The flow: the sum of the pump edges, or the flow of the station's regulator edge.
    double flow = 0;
    long regEdge = 0;
    for (long e = 1; e <= a.edgeCount; ++e) {
      int f = a.flagb[size_t(e)];
      if (f != 10 && f != 13) continue;
      long n1 = a.from[size_t(e)];
      if (n1 < 1 || a.numnode[size_t(n1)] != numnode) continue;
      if (f == 10) {
        flow += a.flow[size_t(e)];
        if (CheckPumpRange(pumpRes, glcomp, numnode, a.nbranch[size_t(e)], a.flow[size_t(e)]) < 0) return -1;
      } else if (!regEdge) {
        regEdge = e;
      }
    }
    if (regEdge) flow = a.flow[size_t(regEdge)];
    if (set) {
      if (!regEdge) {
        // This station is left as it was; the stations after it still get their results.
        if (!m_bNewStructElements) ShowCalcError("PST_NRG", double(numnode), -3);
        stopped = true;
        continue;
      }
      long r = regEdge - firstRegEdge;
      if (r >= 0 && size_t(r) < a.regResult.size()) {
        CString sql;
        sql.Format("UPDATE regulat SET RESREG%s=%s, HRCALC%s=%s, QRCALC%s=%s WHERE NEDGE=%s", s,
                   Real(a.regResult[size_t(r)]).GetString(), s, Real(hr).GetString(), s,
                   Real(a.regFlow[size_t(r)]).GetString(), (*reg)[1].GetString());
        if (!ExecForm(db, sql)) return -1;
      }
    }
    CString sql;
    sql.Format("UPDATE pstation SET HIN%s=%s, HCALC%s=%s, HRCALC%s=%s, QCALC%s=%s WHERE NUMNODE=%ld", s,
               Real(h1).GetString(), s, Real(h2 - h1).GetString(), s, Real(hr).GetString(), s,
               Real(flow).GetString(), numnode);
    if (!ExecForm(db, sql)) return -1;
  }
  return stopped ? 0 : 1;
}

int CMWinVospDlg::CheckPumpRange(CPumpRes& pumps, int glcomp, long station, long idmeas, double flow) {
  pumps.m_strFilter.Format("[pgroup].[NUMNODE]=%ld AND [stateqp].[IDMEAS]=%ld", station, idmeas);
  if ((pumps.IsOpen() ? pumps.RequeryNet() : sOpen(&pumps, 1)) != 1) return -1;
  // A pump whose curve cannot be used has no range to be held to.
  if (pumps.IsEOF() || !pumps.PG_BTC()) return 1;
  double qmin = pumps.QMIN, qmax = pumps.QMAX;
  int kind = flow < qmin ? 30 : (flow > qmax ? 31 : 0);
  if (!kind) return 1;
  QueryRows rows;
  CString name;
  if (ReadRows(CalcWriteDb(pNetDB, pCalcDB), "SELECT NAMENODE FROM node WHERE NUMNODE=" + Num(station), rows) &&
      !rows.empty())
    name = rows[0][0];
  m_pendingMessages.push_back({glcomp,
                               NostrelText(IDS_PUMP_RANGE, Fixed(flow, 2).GetString(), Fixed(qmin, 2).GetString(),
                                           Fixed(qmax, 2).GetString(), pumps.NAMOBJ.GetString(), name.GetString()),
                               kind, 254});
  return 1;
}

int CMWinVospDlg::CalcHeatSources(int glcomp) {
  if (!IsSystemHeat(nSystem)) return 1;
  SolverArrays& a = m_arr;
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  QueryRows sources;
  if (!ReadRows(db, "SELECT NUMNODE, STATEN, STATEC FROM source ORDER BY NUMNODE", sources)) return -1;
  struct Found {
    double flow = -1, feed = -1, hin = -1, hout = -1;
    bool supply = false, ret = false;
  };
  std::map<long, Found> found;
  for (long e = 1; e <= a.edgeCount; ++e) {
    int f = a.flagb[size_t(e)];
    if (f != 14 && f != 15) continue;
    Found& x = found[a.nbranch[size_t(e)]];
    long second = a.to[size_t(e)];
    if (f == 14) {
      x.supply = true;
      x.flow = a.flow[size_t(e)];
      if (second > 0) {
        x.feed = -a.load[size_t(second)];
        x.hin = a.head[size_t(second)];
      }
    } else {
      x.ret = true;
      if (second > 0) x.hout = a.head[size_t(second)];
    }
  }
  bool nom = nRegime == 1;
  const char* s = nom ? "N" : "C";
  for (const auto& r : sources) {
    long numnode = AsLong(r[0]);
    auto it = found.find(numnode);
    if (it == found.end()) continue;
    long state = AsLong(nom ? r[1] : r[2]);
    Found x = it->second;
    if (state <= 0) {
      // A source switched off in this regime carries no water: its row says so instead of keeping
      // the flows of an earlier calculation; its heads are those of the edges it keeps.
      x.flow = x.feed = 0;
    } else if (!x.supply || !x.ret) {
      m_pendingMessages.push_back({glcomp, NostrelText(IDS_SOURCE_EDGES, int(numnode)), 8, 254});
    }
    CString sql;
    sql.Format("UPDATE source SET QCALC%s=%s, QFEED%s=%s, HIN%s=%s, HOUT%s=%s WHERE NUMNODE=%ld", s,
               Real(x.flow).GetString(), s, Real(x.feed).GetString(), s, Real(x.hin).GetString(), s,
               Real(x.hout).GetString(), numnode);
    if (!ExecForm(db, sql)) return -1;
  }
  return 1;
}
