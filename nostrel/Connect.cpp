// Connection of components: the connected parts of the calculation graph are numbered (a part
// holding a source by the priority of its first source, the others after the highest priority),
// and the numbers go into lnode, ledge and glcomp in one transaction.
#include <map>
#include <set>

#include "Calc.h"
#include "core/MessageBox.h"
#include "res/resource.h"
#include "semvolt/NetGraph.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"


bool CMWinVospDlg::ConnectComp(bool remarkAll, bool full, bool pointZones) {
  if (pointZones) return true;  // the zones of the heat-regulation points are numbered with the solver's side
  if (!Lock(2)) return false;
  OpenLog("vospconn");
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  const CString cc = m_strCC, gl = "glcomp" + cc;
  bool ok = false;
  do {
    QueryRows nodes, edges, sources;
    if (!ReadRows(db, "SELECT LNODE, GLCOMP, NUMNODE FROM lnode" + cc + " ORDER BY LNODE", nodes)) break;
    if (nodes.empty()) {
      ok = ExecForm(db, "UPDATE " + gl + " SET CALC=2 WHERE GLCOMP=0");
      break;
    }
    std::map<long, long> index;  // LNODE -> position
    std::map<long, long> firstOfNode;
    for (size_t k = 0; k < nodes.size(); ++k) {
      long ln = AsLong(nodes[k][0]);
      index[ln] = long(k);
      long numnode = AsLong(nodes[k][2]);
      if (!firstOfNode.count(numnode)) firstOfNode[numnode] = ln;
    }
    if (!ReadRows(db, "SELECT LNODE, ALNODE FROM ledge" + cc, edges)) break;
    if (edges.empty()) {
      AfxMessageBox("LEDGE" + NostrelText(IDS_NO_EDGES), MB_ICONEXCLAMATION);
      break;
    }
    bool heat = IsSystemHeat(nSystem);
    CString state = heat ? (nRegime == 2 ? "STATEC" : "STATEN") : "1";
    if (!ReadRows(pNetDB, "SELECT NUMNODE, PRIOR, " + state + ", LNODE FROM source ORDER BY PRIOR", sources)) break;
    std::vector<int> rootNumbers, rootState;
    std::vector<long> rootNodes;
    long highest = 0;
    bool badPrior = false;
    for (auto& s : sources) {
      long prior = AsLong(s[1]);
      if (prior <= 0) {
        AfxMessageBox(NostrelText(IDS_BAD_PRIOR, int(AsLong(s[0]))), MB_ICONEXCLAMATION);
        badPrior = true;
        break;
      }
      highest = std::max(highest, prior);
      long ln = 0;
      if (heat) {
        auto it = firstOfNode.find(AsLong(s[0]));
        if (it != firstOfNode.end()) ln = it->second;
      } else {
        ln = AsLong(s[3]);
      }
      if (ln <= 0 || !index.count(ln)) continue;
      rootNodes.push_back(index[ln]);
      rootNumbers.push_back(int(prior));
      rootState.push_back(int(AsLong(s[2])));
    }
    if (badPrior) break;
    long n = long(nodes.size()), m = 0;
    std::vector<long> from, to;
    for (auto& e : edges) {
      auto a = index.find(AsLong(e[0])), b = index.find(AsLong(e[1]));
      if (a == index.end() || b == index.end()) continue;
      from.push_back(a->second);
      to.push_back(b->second);
      ++m;
    }
    std::vector<long> start(size_t(n) + 2), adj(2 * size_t(m) + 2), comp(size_t(n) + 1), work(size_t(n) + 2);
    long parts = 0;
    if (!FormAdj(n, m, from.data(), to.data(), nullptr, start.data(), adj.data(), nullptr, 1)) break;
    if (!SdepthR(n, m, adj.data(), start.data(), nullptr, nullptr, parts, comp.data(), work.data(),
                 int(rootNodes.size()), 0, rootNumbers.data(), rootNodes.data())) {
      AfxMessageBox("Err 111", MB_ICONEXCLAMATION);
      break;
    }
    m_nComponents = parts;
    m_nHighestPrior = highest;
    std::vector<long> perComp(size_t(parts) + 2, 0);
    for (long k = 0; k < n; ++k) ++perComp[size_t(comp[size_t(k)])];
    std::set<long> active;
    for (size_t r = 0; r < rootNodes.size(); ++r)
      if (rootState[r] == 1) active.insert(comp[size_t(rootNodes[r])]);
    // Every write of the connection in one transaction.
    CalcTransaction transaction(db);
    bool written = true;
    int changed = 0;
    // The nodes whose number changes, written per component in lists of at most 500 nodes.
    std::map<long, std::vector<long>> moved;
    for (long k = 0; k < n; ++k) {
      long c = comp[size_t(k)];
      if (perComp[size_t(c)] < 2) continue;
      if (!nodes[size_t(k)][1].IsEmpty() && AsLong(nodes[size_t(k)][1]) == c) continue;
      ++changed;
      moved[c].push_back(AsLong(nodes[size_t(k)][0]));
    }
    for (auto it = moved.begin(); it != moved.end() && written; ++it)
      for (size_t from = 0; from < it->second.size() && written; from += 500) {
        CString list;
        for (size_t i = from; i < it->second.size() && i < from + 500; ++i) AddAND(list, Num(it->second[i]), ",");
        written = ExecForm(db, "UPDATE lnode" + cc + " SET GLCOMP=" + Num(it->first) + " WHERE LNODE IN (" + list + ")");
      }
    QueryRows rows;
    std::map<long, long> calcOf;
    if (written && ReadRows(db, "SELECT GLCOMP, CALC FROM " + gl, rows))
      for (auto& r : rows) calcOf[AsLong(r[0])] = AsLong(r[1]);
    for (long g = 0; g <= parts && written && full; ++g) {
      long mark = g == 0 ? 2 : (g > highest ? 0 : (active.count(g) ? 1 : 0));
      auto it = calcOf.find(g);
      if (it != calcOf.end()) {
        if (!remarkAll && it->second == 2) continue;
        written = ExecForm(db, "UPDATE " + gl + " SET CALC=" + Num(mark) + " WHERE GLCOMP=" + Num(g));
      } else if (g <= highest || perComp[size_t(g)] >= 2) {
        written = ExecForm(db, "INSERT INTO " + gl + " (GLCOMP, CALC) VALUES (" + Num(g) + ", " + Num(mark) + ")");
      }
    }
    if (written && full) {
      written = ExecForm(db, "DELETE FROM " + gl + " WHERE GLCOMP>" + Num(parts));
      for (long g = 1; g <= highest && g <= parts && written; ++g)
        if (!active.count(g) && perComp[size_t(g)] == 0)
          written = ExecForm(db, "DELETE FROM " + gl + " WHERE GLCOMP=" + Num(g));
    }
    if (written) {
      written = ExecForm(db, "UPDATE " + gl + " SET CALC=2 WHERE GLCOMP=0");
      if (written && !calcOf.count(0) && !full)
        written = ExecForm(db, "INSERT INTO " + gl + " (GLCOMP, CALC) VALUES (0, 2)");
    }
    if (written && changed > 0) written = FillLedgeGlcomp(db, nSystem, nRegime, -1) == 1;
    if (written && full && changed > 0) {
      const char* c = cc.GetString();
      written = ExecForm(db, FormatNumbered("UPDATE lnode%1!s! SET LOAD=Null WHERE GLCOMP>%2!d! AND FL=2", c, int(highest))) &&
                ExecForm(db, FormatNumbered("UPDATE lnode%1!s! SET HEAD = Null WHERE GLCOMP>%2!d! AND FL=1", c, int(highest))) &&
                ExecForm(db, FormatNumbered("UPDATE lnode%1!s!\nINNER JOIN ledge%1!s! ON lnode%1!s!.LNODE = ledge%1!s!.LNODE "
                                            "SET ledge%1!s!.FLOW = Null WHERE lnode%1!s!.GLCOMP>%2!d!",
                                            c, int(highest)));
    }
    if (written && full) written = DistributeLeak(db, highest);
    if (written && IsLeakDistribution()) written = CalcUstBound();
    if (written && full && changed > 0) FillCompNames(db, nSystem, nRegime, int(highest), -1);
    if (!written || !transaction.Commit()) break;
    ResetChangedGlcomp(db, BYTE(nSystem), BYTE(nRegime));
    ok = true;
  } while (false);
  CloseLog();
  Lock(4);
  return ok;
}
