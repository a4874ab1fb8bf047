// Temperatures of a calculated heat network: carried from the nodes of fixed temperature along the
// calculated flows (and against them), cooled by the pipes' heat losses and mixed where flows meet.
// Flow loops that no temperature reaches (rings) are stored in ttrings.
#include <algorithm>
#include <ctime>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

#include "Calc.h"
#include "nostrel/CalcSums.h"
#include "core/MessageBox.h"
#include "res/solver.h"
#include "tolvar/SysPred.h"

bool CMWinVospDlg::OnCalcTT() {
  if (!IsSystemHeat(nSystem)) {
    AfxMessageBox(NostrelText(IDS_TT_HEAT_ONLY));
    return false;
  }
  // Held as the thermal calculation: a refused user is told which step runs.
  if (!Lock(6)) return false;
  bool r = CalcAllTT();
  Lock(4);
  return r;
}

bool CMWinVospDlg::CalcAllTT() {
  CString cc = m_strCC;
  QueryRows rows;
  if (!ReadRows(pNetDB, "SELECT GLCOMP, CALC, CALCTT FROM glcomp" + cc + " WHERE GLCOMP=0 OR CALC=2 ORDER BY GLCOMP",
                rows) ||
      rows.empty())
    return false;
  std::vector<int> todo;
  for (const auto& r : rows) {
    long g = AsLong(r[0]);
    if (g == 0 && AsLong(r[1]) != 2) {
      AfxMessageBox(NostrelText(IDS_CONNECTION_STALE), MB_ICONEXCLAMATION);
      return false;
    }
    if (g != 0 && AsLong(r[1]) == 2 && AsLong(r[2]) == 1) todo.push_back(int(g));
  }
  if (todo.empty()) return false;
  m_bProgressOff = true;
  int n = int(todo.size()), i = 0;
  for (int g : todo) {
    ++i;
    ShowProgress2(ComponentProgressTitle(IDS_TT_PROGRESS, i, n), NostrelText(IDS_COMP_STATUS, g), 0, n);
    SetProgressStatus2(NostrelText(IDS_COMP_STATUS, g), i - 1);
    int r = CalcComponentTT(g);
    StepProgress2();
    if (r >= 0) ExecNet("UPDATE glcomp" + cc + " SET CALCTT=" + Num(r > 0 ? 2 : 3) + " WHERE GLCOMP=" + Num(g));
  }
  HideProgress2();
  m_bProgressOff = false;
  return true;
}

namespace {
// The base that writes the rings: the network's, where it links the calculation base's table.
CDatabNet* RingBase(CDatabNet* net, CDatabNet* calc) {
  return (net && net->isLinked("ttrings") >= 0) ? net : calc;
}
}  // namespace

int CMWinVospDlg::CalcComponentTT(int component) {
  ExecNet("DELETE FROM vosppro" + m_strCC + " WHERE GLCOMP=" + Num(component));
  // The rings of an earlier run go: a component without rings now shows none.
  CDatabNet* ringDb = RingBase(pNetDB, pCalcDB);
  if (ringDb && (IsTable(ringDb, "ttrings", "TABLE") || ringDb->isLinked("ttrings") >= 0) &&
      !ExecForm(ringDb, "DELETE FROM ttrings WHERE GLCOMP=" + Num(component)))
    return -1;
  int r1 = PropagateTemperature(component, true);
  int r2 = PropagateTemperature(component, false);
  if (r1 < 0 || r2 < 0) return -1;
  return (r1 == 0 || r2 == 0) ? 0 : 1;
}

void CMWinVospDlg::ReadHeatLosses(int component, const QueryRows& edges,
                                  const std::function<void(size_t, double, double, double)>& take) {
  // Losses of this calendar year from the archive of the network base; without the archive or its
  // records the edges carry their temperature without cooling.
  CDatabNet* db = pNetDB;
  if (!db || (!IsTable(db, "ArcSiteHeatLoss", "TABLE") && db->isLinked("ArcSiteHeatLoss") < 0)) return;
  std::map<long, size_t> index;
  for (size_t k = 0; k < edges.size(); ++k) index[AsLong(edges[k][0])] = k;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  CRTTLoss rs(db, m_strCC);
  rs.m_strFilter.Format("GLCOMP=%d AND YEAR=%d", component, local.tm_year + 1900);
  if (sOpen(&rs, 1) != 1) return;
  // A line of several sections loses over all of them.
  std::map<size_t, double> loss;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    auto it = index.find(rs.m_NLEDGE);
    if (it == index.end()) continue;
    loss[it->second] += rs.GetLoss();
    take(it->second, loss[it->second], rs.GetTemph(), rs.m_TempEnvir);
  }
  rs.Close();
}

int CMWinVospDlg::PropagateTemperature(int component, bool along) {
  CString cc = m_strCC, comp = Num(component);
  QueryRows nodes, edges;
  if (!ReadRows(pNetDB, "SELECT LNODE, FLTT, TEMPER FROM lnode" + cc + " WHERE GLCOMP=" + comp + " ORDER BY LNODE",
                nodes) ||
      !ReadRows(pNetDB, "SELECT NLEDGE, LNODE, ALNODE, FLOW FROM ledge" + cc + " WHERE GLCOMP=" + comp +
                            " ORDER BY NLEDGE",
                edges))
    return -1;
  size_t n = nodes.size();
  std::map<long, size_t> index;
  for (size_t i = 0; i < n; ++i) index[AsLong(nodes[i][0])] = i;
  // Edges oriented along the flow (or against it); an end outside the component cannot be built.
  struct Edge {
    size_t from, to;
    double q;
    double loss = -1, design = 0, environment = 0;
    bool valid = true;
    bool arrived = false;
    double arrivedT = 0;
  };
  std::vector<Edge> e;
  e.reserve(edges.size());
  for (const auto& r : edges) {
    auto a = index.find(AsLong(r[1])), b = index.find(AsLong(r[2]));
    if (a == index.end() || b == index.end()) return -1;
    Edge x{a->second, b->second, AsReal(r[3])};
    if ((along && x.q < 0) || (!along && x.q > 0)) std::swap(x.from, x.to);
    x.q = std::fabs(x.q);
    e.push_back(x);
  }
  ReadHeatLosses(component, edges, [&](size_t k, double loss, double design, double environment) {
    e[k].loss = loss;
    e[k].design = design;
    e[k].environment = environment;
  });
  std::vector<std::vector<size_t>> out(n), in(n);
  for (size_t k = 0; k < e.size(); ++k) {
    out[e[k].from].push_back(k);
    in[e[k].to].push_back(k);
  }
  std::vector<bool> known(n, false), listed(n, false);
  std::vector<double> temp(n, 0);
  std::vector<size_t> list;
  for (size_t i = 0; i < n; ++i)
    if (AsLong(nodes[i][1]) != 0) {
      known[i] = true;
      temp[i] = AsReal(nodes[i][2]);
      list.push_back(i);
      listed[i] = true;
    }
  if (list.empty()) return 0;
  bool progress = true;
  while (!list.empty()) {
    // One pass through the list, nodes appended during it included; waiting nodes stay for the next.
    bool processed = false;
    std::vector<size_t> waiting;
    for (size_t p = 0; p < list.size(); ++p) {
      size_t k = list[p];
      double t = 0;
      if (known[k]) {
        t = temp[k];
      } else {
        double sq = 0, sqt = 0, st = 0;
        int arrived = 0;
        bool wait = false;
        for (size_t ie : in[k]) {
          Edge& x = e[ie];
          if (!x.valid) continue;
          if (x.arrived) {
            sq += x.q;
            sqt += x.q * x.arrivedT;
            st += x.arrivedT;
            ++arrived;
          } else if (progress) {
            wait = true;
            break;
          } else {
            x.valid = false;  // the loop through it is cut
          }
        }
        if (wait) {
          waiting.push_back(k);
          continue;
        }
        // Inflows that all carry nothing give their plain mean.
        t = sq > 0 ? sqt / sq : (arrived > 0 ? st / arrived : 0);
      }
      known[k] = true;
      temp[k] = t;
      processed = true;
      for (size_t oe : out[k]) {
        Edge& x = e[oe];
        if (!x.valid) continue;
        double at = t;
        if (x.q > 0 && x.loss >= 0) {
          double d = x.loss / (x.q * 1000);
          at = along ? std::max(t - d, x.environment) : std::min(t + d, x.design);
        }
        x.arrived = true;
        x.arrivedT = at;
        if (!listed[x.to] && !known[x.to]) {
          list.push_back(x.to);
          listed[x.to] = true;
        }
      }
    }
    list = std::move(waiting);
    progress = processed;
  }
  // Store the temperatures of the known nodes where they changed, in one transaction.
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  {
    CalcTransaction tr(db);
    for (size_t i = 0; i < n; ++i) {
      if (!known[i]) continue;
      if (!nodes[i][2].IsEmpty() && float(AsReal(nodes[i][2])) == float(temp[i])) continue;
      if (!ExecForm(db, "UPDATE lnode" + cc + " SET TEMPER=" + Real(temp[i]) + " WHERE LNODE=" + nodes[i][0])) return 0;
    }
    if (!tr.Commit()) return 0;
  }
  // Prune the ends: what remains are loops.
  auto validCount = [&](const std::vector<size_t>& list) {
    return std::count_if(list.begin(), list.end(), [&](size_t k) { return e[k].valid; });
  };
  bool changed = true;
  while (changed) {
    changed = false;
    for (size_t i = 0; i < n; ++i) {
      long vin = validCount(in[i]), vout = validCount(out[i]);
      if (vin > 0 && vout == 0) {
        for (size_t k : in[i])
          if (e[k].valid) {
            e[k].valid = false;
            break;
          }
        changed = true;
      } else if (vout > 0 && vin == 0) {
        for (size_t k : out[i])
          if (e[k].valid) {
            e[k].valid = false;
            break;
          }
        changed = true;
      }
    }
  }
  if (std::none_of(e.begin(), e.end(), [](const Edge& x) { return x.valid; })) return 1;
  // Rings: the connected parts over the remaining edges.
  std::vector<size_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  std::function<size_t(size_t)> find = [&](size_t v) { return parent[v] == v ? v : parent[v] = find(parent[v]); };
  for (const Edge& x : e)
    if (x.valid) parent[find(x.from)] = find(x.to);
  std::map<size_t, std::vector<size_t>> parts;  // by the part's first node
  std::map<size_t, size_t> firstOf;
  for (size_t i = 0; i < n; ++i) {
    size_t r = find(i);
    if (!firstOf.count(r)) firstOf[r] = i;
    parts[firstOf[r]].push_back(i);
  }
  CDatabNet* ringDb = RingBase(pNetDB, pCalcDB);
  CalcTransaction tr(ringDb);
  if (!ExecForm(ringDb, "DELETE FROM ttrings WHERE GLCOMP=" + comp)) return -1;
  long number = 0;
  for (const auto& [first, members] : parts) {
    long ring = number++;
    if (members.size() < 2) continue;
    long order = 0;
    for (size_t i : members)
      if (!ExecForm(ringDb, "INSERT INTO ttrings (GLCOMP, NUMRING, USEORDER, VIDOBJ, NUM) VALUES (" + comp + ", " +
                                Num(double(ring)) + ", " + Num(double(++order)) + ", 3, " + nodes[i][0] + ")"))
        return -1;
  }
  if (!tr.Commit()) return -1;
  return 0;
}
