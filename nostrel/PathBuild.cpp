// Building a path over the calculation graph (or a trace over the network graph) through the
// points the user marked, finding the person's latest path and deleting paths.
#include <algorithm>
#include <set>

#include "Calc.h"
#include "PathDialogs.h"
#include "core/MessageBox.h"
#include "res/paths.h"
#include "semvolt/CurBases.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"

namespace {

// The weighted graph of one build in compact numbering with its adjacency.
struct PathGraph {
  // The four vectors run parallel, one entry per edge: two ends, edge number and weight. Build
  // replaces the numbers in A and B by compact ones, so it may run just once per filling.
  std::vector<long> A, B, E;
  std::vector<double> W;
  // Compact node v has its neighbours from adj[start[v]] up to adj[start[v+1]-1]; edgeOf and w run
  // parallel to adj. back turns a compact number into the source number.
  std::vector<long> start, adj, edgeOf, back;
  std::vector<double> w;
  std::vector<long> index;  // source number - smallest -> compact number
  long smallest = 0, n = 0, m = 0;

  // Numbers nodes from 1 in order of appearance and lays out an adjacency list in which an edge
  // occurs twice, once from either end. Edges 100-105 and 105-103 make 100 node 1, 105 node 2 and
  // 103 node 3; the degrees 1, 2, 1 give start[1..4] = 1, 2, 4, 5, so four half edges fill places
  // 1 to 4.
  void Build() {
    m = long(A.size());
    long largest = 0;
    smallest = 10000000;
    for (long e = 0; e < m; ++e) {
      smallest = std::min({smallest, A[size_t(e)], B[size_t(e)]});
      largest = std::max({largest, A[size_t(e)], B[size_t(e)]});
    }
    if (m == 0) smallest = 0;
    index.assign(size_t(std::max(0L, largest - smallest + 3)), 0);
    // Slot 0 is padding: 0 in index means not yet numbered, and Compact returns it for a node
    // outside the graph.
    back.assign(1, 0);
    n = 0;
    auto number = [&](long v) {
      long& c = index[size_t(v - smallest)];
      if (!c) {
        c = ++n;
        back.push_back(v);
      }
      return c;
    };
    for (long e = 0; e < m; ++e) {
      A[size_t(e)] = number(A[size_t(e)]);
      B[size_t(e)] = number(B[size_t(e)]);
    }
    std::vector<long> degree(size_t(n + 2), 0);
    for (long e = 0; e < m; ++e) ++degree[size_t(A[size_t(e)])], ++degree[size_t(B[size_t(e)])];
    start.assign(size_t(n + 2), 1);
    for (long v = 1; v <= n; ++v) start[size_t(v + 1)] = start[size_t(v)] + degree[size_t(v)];
    adj.assign(size_t(2 * m + 2), 0);
    edgeOf.assign(size_t(2 * m + 2), 0);
    w.assign(size_t(2 * m + 2), 0.0);
    std::vector<long> fill(start.begin(), start.end());
    for (long e = 0; e < m; ++e) {
      long a = A[size_t(e)], b = B[size_t(e)];
      long j = fill[size_t(a)]++;
      adj[size_t(j)] = b, edgeOf[size_t(j)] = e, w[size_t(j)] = W[size_t(e)];
      j = fill[size_t(b)]++;
      adj[size_t(j)] = a, edgeOf[size_t(j)] = e, w[size_t(j)] = W[size_t(e)];
    }
  }
  long Compact(long v) const {
    long i = v - smallest;
    return i < 0 || i >= long(index.size()) ? 0 : index[size_t(i)];
  }
  // The weight of a chain: every edge between each two consecutive nodes counts.
  double ChainWeight(const std::vector<long>& nodes) const {
    double sum = 0;
    // Place 0 of a chain is unused, so four elements hold three nodes and two steps.
    for (size_t i = 1; i + 1 < nodes.size(); ++i)
      for (long j = start[size_t(nodes[i])]; j < start[size_t(nodes[i] + 1)]; ++j)
        if (adj[size_t(j)] == nodes[i + 1]) sum += w[size_t(j)];
    return sum;
  }
};

bool ShowPathError(long err) {
  if (err == 2)
    AfxMessageBox(NostrelText(IDS_PATH_NO_CHAIN), MB_ICONEXCLAMATION);
  else
    AfxMessageBox(NostrelText(IDS_PATH_SEARCH_FAILED, int(err)), MB_ICONEXCLAMATION);
  return false;
}

long OrderOf(int system, int regime, int line, long i) {
  if (!IsSystemHeat(system)) return i;
  if (IsRegimeCurrent(system, regime)) return line == 1 ? 4 * i - 1 : 4 * i;
  return line == 1 ? 2 * i - 1 : 2 * i;
}

// Asks for criterion, name and options in the dialog, builds the graph, tries the combinations of
// point candidates for the lightest chain and stores that chain as one name row plus object rows.
// False covers a cancelled dialog as well as a failure. waitShown tells WPathVosp that the wait
// cursor was switched on, so the early returns needn't restore it.
bool BuildPath(CDatabNet* netDB, CDatabNet* classDB, unsigned char system, unsigned char regime, long person,
               unsigned char checkMode, unsigned char mode, unsigned char pointKind,
               CArray<unsigned char, unsigned char>* kinds, CArray<long, long>* numbers, long* numPath,
               CString* namePath, unsigned char* showGraph, unsigned char* goToSelection, bool* waitShown) {
  *waitShown = false;
  CDlgParPath dlg(nullptr, kinds, numbers, pointKind);
  dlg.m_pNetDB = netDB;
  dlg.m_pClassDB = classDB;
  dlg.m_system = system;
  dlg.m_regime = regime;
  dlg.m_nPerson = person;
  dlg.m_mode = mode;
  dlg.m_checkMode = checkMode;
  if (dlg.DoModal() != IDOK) return false;
  *waitShown = true;
  if (CWinApp* app = AfxGetApp()) app->BeginWaitCursor();
  if (showGraph) *showGraph = dlg.IsShowGraph() ? 1 : 0;
  if (goToSelection) *goToSelection = dlg.IsGoToSel() ? 1 : 0;
  bool isTrace = mode / 10 == 1;
  int line = mode % 10;

  // Edges.
  PathGraph g;
  std::set<long> penalty;
  double total = 0;
  if (!isTrace) {
    std::vector<VOSPRAPATHEDGE> edges;
    if (!ReadVospraPath(netDB, system, regime, int(dlg.m_nComp), edges)) return false;
    for (auto& e : edges) {
      double weight = e.GetWeight(dlg.m_nCriterion);
      total += weight;
      // An edge touches an excluded node at either end (a chain through it enters and leaves by two).
      bool excluded = !dlg.IsObjAllowed(3, e.NUMNODE) || !dlg.IsObjAllowed(3, e.ANUMNODE) ||
                      !dlg.IsObjAllowed(0, e.NBRANCH);
      if (excluded) penalty.insert(e.NLEDGE);
      g.A.push_back(e.LNODE), g.B.push_back(e.ALNODE), g.E.push_back(e.NLEDGE);
      // -1.0 is a placeholder, because the penalty needs the final total. If the weights add up to
      // 10, an excluded edge then costs 11, more than the original weights of all edges together.
      g.W.push_back(excluded ? -1.0 : weight);
    }
    // An excluded edge costs more than any chain that avoids it.
    for (size_t e = 0; e < g.E.size(); ++e)
      if (penalty.count(g.E[e])) g.W[e] = total + 1.0;
  } else {
    for (size_t b = 0; b < dlg.m_branchNum.size(); ++b) {
      long a = dlg.m_from[b], z = dlg.m_to[b];
      if (dlg.m_nodeComp[size_t(a)] != dlg.m_nComp || dlg.m_nodeComp[size_t(z)] != dlg.m_nComp) continue;
      g.A.push_back(a), g.B.push_back(z), g.E.push_back(dlg.m_branchNum[b]), g.W.push_back(1.0);
      total += 1.0;
    }
  }
  g.Build();

  // Points and the combinations of their candidates.
  long k = dlg.GetPointCount();
  const std::vector<long>& cand = dlg.GetCandidates();
  const std::vector<long>& candStart = dlg.GetCandStart();
  std::vector<long> choice(size_t(k + 1), 1), count(size_t(k + 1), 0);
  for (long i = 1; i <= k; ++i) count[size_t(i)] = candStart[size_t(i + 1)] - candStart[size_t(i)];
  std::vector<long> best, bestHalf, nodes, half, points(size_t(k + 1), 0);
  double bestWeight = 0;
  for (bool first = true;; first = false) {
    for (long i = 1; i <= k; ++i)
      points[size_t(i)] = g.Compact(cand[size_t(candStart[size_t(i)] + choice[size_t(i)] - 1)]);
    long err = FindMultiPath(g.n, g.m, g.start, g.adj, g.w, points, nodes, half);
    if (err) return ShowPathError(err);
    double weight = g.ChainWeight(nodes);
    // Strictly less keeps the earlier of two equal chains; first accepts the opening one, as
    // bestWeight has no real value yet.
    if (first || weight < bestWeight) {
      best = nodes, bestHalf = half, bestWeight = weight;
    }
    // Steps through the combinations like an odometer, the last point fastest: with 2 and 3
    // candidates the choices run 1-1, 1-2, 1-3, 2-1, 2-2, 2-3. When i drops to 0, the whole set
    // has been tried.
    long i = k;
    while (i >= 1 && choice[size_t(i)] == count[size_t(i)]) choice[size_t(i--)] = 1;
    if (i < 1) break;
    ++choice[size_t(i)];
  }

  // A chain through an excluded object is refused.
  for (size_t i = 1; i < bestHalf.size(); ++i)
    if (penalty.count(g.E[size_t(g.edgeOf[size_t(bestHalf[i])])])) {
      AfxMessageBox(NostrelText(IDS_PATH_EXCLUDED), MB_OK);
      return false;
    }

  // The name row and the object rows, together.
  CString names, objects;
  GetPathTableName(names, true, system, regime, !isTrace);
  GetPathTableName(objects, false, system, regime, !isTrace);
  long number = 0;
  if (!netDB->GetMaxTable(names, "NUMPATH", number)) return false;
  ++number;
  {
    CalcTransaction transaction(netDB);
    CStringArray values;
    CArray<int, int> asNumber;
    for (auto [v, numeric] : {std::pair<CString, int>{Num(number), 1}, {dlg.GetPathName(), 0},
                              {Num(dlg.m_nCriterion), 1}, {Num(person), 1}, {Num(line), 1}}) {
      values.Add(v);
      asNumber.Add(numeric);
    }
    bool heat = IsSystemHeat(system);
    // The flagb column is written only for heat, so the fifth value goes too; values and question
    // marks must match in number and order.
    if (!heat) values.RemoveAt(4), asNumber.RemoveAt(4);
    CString sql = "INSERT INTO " + names + " (NUMPATH, NAMEPATH, MODEPATH, PERSON" + (heat ? ", flagb" : "") +
                  ") VALUES (?, ?, ?, ?" + (heat ? ", ?" : "") + ")";
    if (netDB->ExecuteBoundNet(sql, values, asNumber) != 1) return false;
    // Three nodes give the rows node, edge, node, edge, node. A node and the edge after it share
    // one order value, and VIDOBJ tells them apart, 3 for a node and 0 for an edge.
    long len = long(best.size()) - 1;
    for (long i = 1; i <= len; ++i) {
      long order = OrderOf(system, regime, line, i);
      long node = g.back[size_t(best[size_t(i)])];
      if (netDB->ExecuteSQLNet("INSERT INTO " + objects + " (NUMPATH, VIDOBJ, NUM, USEORDER) VALUES (" + Num(number) +
                               ", 3, " + Num(node) + ", " + Num(order) + ")") != 1)
        return false;
      if (i == len) break;
      long edge = g.E[size_t(g.edgeOf[size_t(bestHalf[size_t(i)])])];
      if (netDB->ExecuteSQLNet("INSERT INTO " + objects + " (NUMPATH, VIDOBJ, NUM, USEORDER) VALUES (" + Num(number) +
                               ", 0, " + Num(edge) + ", " + Num(order) + ")") != 1)
        return false;
    }
    if (!transaction.Commit()) return false;
  }
  if (numPath) *numPath = number;
  if (namePath) *namePath = dlg.GetPathName();
  if (!isTrace) {
    // The host learns at once that a new path exists.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->SendMessage(0x2904, 0, 0);
    if (IsSystemHeat(system)) {
      MakeCorrespPath(system, 2, regime, number, person, 3 - line, line, netDB, nullptr);
      if (regime == 2) {
        MakeCorrespPath(system, 3, 2, number, person, line, line, netDB, nullptr);
        MakeCorrespPath(system, 3, 2, number, person, 3 - line, line, netDB, nullptr);
      }
    }
  }
  return true;
}

}  // namespace

extern "C" {

bool WPathVosp(unsigned char system, unsigned char regime, long person, unsigned char checkMode, unsigned char mode,
               unsigned char pointKind, CArray<unsigned char, unsigned char>* kinds, CArray<long, long>* numbers,
               long* numPath, CString* namePath, unsigned char* showGraph, unsigned char* goToSelection) {
  bool waitShown = false;
  bool result = BuildPath(GetCurDB(4), GetCurDB(3), system, regime, person, checkMode, mode, pointKind, kinds,
                          numbers, numPath, namePath, showGraph, goToSelection, &waitShown);
  if (waitShown)
    if (CWinApp* app = AfxGetApp()) app->EndWaitCursor();
  return result;
}

// The newest entry is the first row, since the query sorts by number downwards. A missing database
// or failed query returns false without a message from here, an empty result after one; the output
// arguments are then untouched. flag is filled for heat alone, whose query has a third column.
bool WPathExist(CDatabNet* db, long person, long* num, CString* name, unsigned char system, unsigned char regime,
                unsigned char* flag, unsigned char isPath, unsigned char isLocaliz) {
  if (!db) return false;
  bool heat = IsSystemHeat(system);
  CString sql;
  if (isLocaliz) {
    sql = CString("SELECT LOCALIZ, NAMELOC") + (heat ? ", FLAGB" : "") + " FROM locreg WHERE PERSON=" + Num(person);
    if (heat) sql += " AND REGIME=" + Num(regime);
    sql += " ORDER BY LOCALIZ DESC";
  } else {
    CString table;
    GetPathTableName(table, true, system, regime, isPath != 0);
    sql = CString("SELECT NUMPATH, NAMEPATH") + (heat ? ", flagb" : "") + " FROM " + table +
          " WHERE PERSON=" + Num(person) + " ORDER BY NUMPATH DESC";
  }
  QueryRows rows;
  if (!ReadRows(db, sql, rows)) return false;
  if (rows.empty()) {
    AfxMessageBox(NostrelText(isLocaliz ? IDS_LOCREG_NONE : isPath ? IDS_PATH_NONE : IDS_TRACE_NONE),
                  MB_ICONEXCLAMATION);
    return false;
  }
  if (num) *num = AsLong(rows[0][0]);
  if (name) *name = rows[0][1];
  if (heat && flag) *flag = (unsigned char)AsLong(rows[0][2]);
  return true;
}

// keep1 and keep2 are handed on to the dialog; true means the dialog was closed with OK.
bool WPathDel(CDatabNet* db, long person, long keep1, long keep2, unsigned char system, unsigned char regime,
              unsigned char isPath, unsigned char isLocaliz) {
  CDlgDelPath dlg(nullptr);
  dlg.m_nPerson = person;
  dlg.m_pDB = db;
  dlg.m_nKeep1 = keep1;
  dlg.m_nKeep2 = keep2;
  dlg.m_system = system;
  dlg.m_regime = regime;
  dlg.m_bPath = isPath;
  dlg.m_bLocaliz = isLocaliz;
  return dlg.DoModal() == IDOK;
}

}  // extern "C"
