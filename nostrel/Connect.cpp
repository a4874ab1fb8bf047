// Connection of components: the connected parts of the calculation graph are numbered (a part
// holding a source by the priority of its first source, the others after the highest priority),
// and the numbers go into lnode, ledge and glcomp in one transaction. In the zone mode of a heat
// network's nominal regime the parts cut off by the heat-regulation points are numbered by the
// points into lnode.NUMPOINT.
#include <time.h>

#include <map>
#include <set>

#include "Calc.h"
#include "TypedRows.h"
#include "core/MessageBox.h"
#include "nostrel/NetRecordsets.h"
#include "res/resource.h"
#include "semvolt/NetGraph.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

namespace {

// The time of day for the timing file.
CString TimeOfDay() {
  time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  char text[16];
  strftime(text, sizeof text, "%H:%M:%S", &t);
  return text;
}

// The time the last full connection of the process finished its component rows.
CString s_endGlcompTime;

struct PointRow {
  long branch, point, lnode;
};

// A calculation node with its present number (component or zone; none when empty) and network node.
struct NodeRow {
  long lnode;
  bool numbered;
  long number, numnode;
};

struct EdgeRow {
  long nbranch, flagb, lnode, alnode;
};

// The edges of the graph in zone mode: every row of a branch that carries a regulation point is
// replaced by two edges from the point's own node to the far ends of the branch's supply and
// return edges, so the parts beyond a point are numbered from it. Rows come sorted by branch and
// FLAGB, points by branch and number.
void PointZoneEdges(const std::vector<EdgeRow>& edges, const std::vector<PointRow>& points, const std::map<long, long>& index,
                    const std::map<long, long>& rootOfPoint, std::vector<long>& from, std::vector<long>& to) {
  auto add = [&](long a, long b) {
    auto ia = index.find(a), ib = index.find(b);
    if (ia == index.end() || ib == index.end()) return;
    from.push_back(ia->second);
    to.push_back(ib->second);
  };
  size_t pi = 0;
  bool inBranch = false, hasPoint = false;
  long branch = 0, pointNode = -1, p1 = 0, p2 = 0, far1 = 0, far2 = 0;
  int rowOfBranch = 0;
  for (auto& e : edges) {
    long nbranch = e.nbranch, flagb = e.flagb, ln = e.lnode, aln = e.alnode;
    if (flagb != 1 && flagb != 2) {
      add(ln, aln);
      continue;
    }
    if (!inBranch || nbranch != branch) {
      inBranch = true;
      branch = nbranch;
      hasPoint = false;
      pointNode = -1;
      p1 = p2 = far1 = far2 = 0;
      rowOfBranch = 0;
      while (pi < points.size() && points[pi].branch < nbranch) ++pi;
      long prev = -1;
      int count = 0;
      for (size_t j = pi; j < points.size() && points[j].branch == nbranch; ++j, ++count) {
        hasPoint = true;
        if (points[j].point != prev) {
          prev = points[j].point;
          auto r = rootOfPoint.find(prev);
          pointNode = r == rootOfPoint.end() ? -1 : r->second;
        }
        // The point's first connection point is its supply side, the second its return side.
        if (count == 0)
          p1 = points[j].lnode;
        else if (count == 1)
          p2 = points[j].lnode;
      }
    }
    if (!hasPoint || pointNode < 0) {
      add(ln, aln);
      continue;
    }
    if (p1 <= 0 || p2 <= 0) continue;
    if (ln == p1 || aln == p1)
      far1 = ln == p1 ? aln : ln;
    else if (ln == p2 || aln == p2)
      far2 = ln == p2 ? aln : ln;
    if (++rowOfBranch == 1 || far1 <= 0 || far2 <= 0) continue;
    for (long far : {far1, far2}) {
      auto f = index.find(far);
      if (f == index.end()) continue;
      from.push_back(pointNode);
      to.push_back(f->second);
    }
  }
}

}  // namespace

bool CMWinVospDlg::ConnectComp(bool remarkAll, bool full, bool pointZones) {
  // Zones of regulation points exist only in a heat network's nominal regime.
  if (pointZones && !IsRegimeHeatNom(nSystem, nRegime)) return true;
  StageTimer timer(FormStageTotal(kFormConnect));
  if (!Lock(2)) return false;
  OpenLog("vospconn");
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  const CString cc = m_strCC, gl = "glcomp" + cc;
  bool ok = false;
  do {
    QueryRows sources;
    std::vector<NodeRow> nodes;
    std::vector<EdgeRow> edges;
    const CString numberColumn = pointZones ? "NUMPOINT" : "GLCOMP";
    CString begTime = TimeOfDay();
    // The graph is read through typed columns.
    TypedRows nodeRows(db, "SELECT LNODE, " + numberColumn + ", NUMNODE FROM lnode" + cc + " ORDER BY LNODE", "LLL");
    if (!nodeRows.Open()) break;
    while (nodeRows.Next())
      nodes.push_back({nodeRows.Long(0), !nodeRows.IsNull(1), nodeRows.Long(1), nodeRows.Long(2)});
    if (nodes.empty()) {
      ok = ExecForm(db, "UPDATE " + gl + " SET CALC=2 WHERE GLCOMP=0");
      break;
    }
    std::map<long, long> index;  // LNODE -> position
    std::map<long, long> firstOfNode;
    for (size_t k = 0; k < nodes.size(); ++k) {
      long ln = nodes[k].lnode;
      index[ln] = long(k);
      long numnode = nodes[k].numnode;
      if (!firstOfNode.count(numnode)) firstOfNode[numnode] = ln;
    }
    CString endLnodeTime = TimeOfDay();
    TypedRows edgeRows(db,
                       "SELECT NBRANCH, FLAGB, LNODE, ALNODE FROM ledge" + cc +
                           (pointZones ? " ORDER BY NBRANCH, FLAGB, NLEDGE" : " ORDER BY NLEDGE"),
                       "LLLL");
    if (!edgeRows.Open()) break;
    while (edgeRows.Next()) edges.push_back({edgeRows.Long(0), edgeRows.Long(1), edgeRows.Long(2), edgeRows.Long(3)});
    if (edges.empty()) {
      AfxMessageBox("LEDGE" + NostrelText(IDS_NO_EDGES), MB_ICONEXCLAMATION);
      break;
    }
    bool heat = IsSystemHeat(nSystem);
    std::vector<int> rootNumbers, rootState, rootZone;
    std::vector<long> rootNodes;
    long highest = 0;
    bool badPrior = false;
    // Zone mode: every regulation point is a root on a node of its own after the graph's nodes.
    std::vector<PointRow> points;
    std::map<long, long> rootOfPoint;
    if (pointZones) {
      CRPut put(pNetDB);
      put.m_strSort = "[nodext].[NBRANCH], [HeatRegPoint].[NUMPOINT]";
      if (sOpen(&put, 1) != 1) break;
      for (; !put.IsEOF(); put.MoveNext()) points.push_back({put.m_NBRANCH, put.m_NUMPOINT, put.m_LNODE});
      put.Close();
      std::set<long> numbers;
      for (auto& p : points) numbers.insert(p.point);
      for (long number : numbers) {
        rootOfPoint[number] = long(nodes.size() + rootNodes.size());
        rootNodes.push_back(rootOfPoint[number]);
        rootNumbers.push_back(int(number));
        rootState.push_back(1);
        highest = std::max(highest, number);
      }
    } else if (!ReadRows(pNetDB,
                         "SELECT NUMNODE, PRIOR, " + SourceStateSql(nSystem, nRegime) + ", LNODE, " +
                             SourceZoneSql(pNetDB, nSystem) +
                             ", (SELECT Count(*) FROM nodext WHERE nodext.NUMNODE=source.NUMNODE) FROM "
                             "source ORDER BY "
                             "PRIOR, NUMNODE",
                         sources)) {
      break;
    }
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
      // A working source without branch ends works for nothing.
      rootState.push_back(AsLong(s[2]) == 1 && AsLong(s[5]) > 0 ? 1 : 0);
      rootZone.push_back(SourceZone(nSystem, AsReal(s[4])));
    }
    if (badPrior) break;
    long n = long(nodes.size() + (pointZones ? rootNodes.size() : 0)), m = 0;
    std::vector<long> from, to;
    if (pointZones) {
      PointZoneEdges(edges, points, index, rootOfPoint, from, to);
    } else {
      for (auto& e : edges) {
        auto a = index.find(e.lnode), b = index.find(e.alnode);
        if (a == index.end() || b == index.end()) continue;
        from.push_back(a->second);
        to.push_back(b->second);
      }
    }
    m = long(from.size());
    CString endLedgeTime = TimeOfDay();
    std::vector<long> start(size_t(n) + 2), adj(2 * size_t(m) + 2), comp(size_t(n) + 1), work(size_t(n) + 2);
    long parts = 0;
    if (!FormAdj(n, m, from.data(), to.data(), nullptr, start.data(), adj.data(), nullptr, 1)) break;
    if (!SdepthR(n, m, adj.data(), start.data(), nullptr, nullptr, parts, comp.data(), work.data(),
                 int(rootNodes.size()), 0, rootNumbers.data(), rootNodes.data())) {
      AfxMessageBox("Err 111", MB_ICONEXCLAMATION);
      break;
    }
    if (!pointZones) {
      m_nComponents = parts;
      m_nHighestPrior = highest;
    }
    std::vector<long> perComp(size_t(parts) + 2, 0);
    for (long k = 0; k < n; ++k) ++perComp[size_t(comp[size_t(k)])];
    CString endComp = TimeOfDay();
    std::set<long> active;
    for (size_t r = 0; r < rootNodes.size(); ++r)
      if (rootState[r] == 1) active.insert(comp[size_t(rootNodes[r])]);
    // The zone of each supplied component in the type column of a gas, electric or sewer network:
    // the smallest zone of its working sources (3 to begin with); sources of another zone in the
    // same component are reported.
    CString typeColumn = TypeColumn(db);
    std::map<long, int> zoneOf;
    std::vector<std::pair<long, CString>> zoneMessages;
    if (!pointZones && !typeColumn.IsEmpty()) {
      int id = nSystem == 5 ? IDS_ZONE_ELECTRIC : IsSystemKanal(nSystem) ? IDS_ZONE_SEWER : IDS_ZONE_OTHER;
      for (size_t r = 0; r < rootNodes.size(); ++r) {
        if (rootState[r] != 1) continue;
        long g = comp[size_t(rootNodes[r])];
        auto z = zoneOf.find(g);
        if (z == zoneOf.end()) {
          zoneOf[g] = std::min(3, rootZone[r]);
        } else if (rootZone[r] != z->second) {
          zoneMessages.push_back({g, NostrelText(id)});
          z->second = std::min(z->second, rootZone[r]);
        }
      }
    }
    // A base whose edges lack the component column gets it, and then every edge its component.
    int columnAdded = EnsureLedgeGlcomp();
    if (columnAdded == -1) break;
    // Every write of the connection in one transaction.
    CalcTransaction transaction(db);
    bool written = true;
    int changed = 0;
    // The nodes whose number changes, written per component in lists of at most 500 nodes.
    std::map<long, std::vector<long>> moved;
    for (long k = 0; k < long(nodes.size()); ++k) {
      long c = comp[size_t(k)];
      if (perComp[size_t(c)] < 2) continue;
      if (nodes[size_t(k)].numbered && nodes[size_t(k)].number == c) continue;
      ++changed;
      moved[c].push_back(nodes[size_t(k)].lnode);
    }
    for (auto it = moved.begin(); it != moved.end() && written; ++it)
      for (size_t from = 0; from < it->second.size() && written; from += 500) {
        CString list;
        for (size_t i = from; i < it->second.size() && i < from + 500; ++i) AddAND(list, Num(it->second[i]), ",");
        written = ExecForm(db, "UPDATE lnode" + cc + " SET " + numberColumn + "=" + Num(it->first) +
                                   " WHERE LNODE IN (" + list + ")");
      }
    // Two points whose zones run together are reported; the zones keep the first point's number.
    for (size_t i = 0; pointZones && i < rootNodes.size(); ++i)
      for (size_t j = i + 1; j < rootNodes.size(); ++j)
        if (rootNumbers[i] > 0 && rootNumbers[j] > 0 && comp[size_t(rootNodes[i])] == comp[size_t(rootNodes[j])])
          AddMessage(0, NostrelText(IDS_POINTS_ONE_ZONE, rootNumbers[i], rootNumbers[j], int(comp[size_t(rootNodes[i])])),
                     26, 254);
    if (pointZones) {
      // The zones touch neither the components nor their marks.
      if (!written || !transaction.Commit()) break;
      ok = WriteConnectTiming(begTime, endLnodeTime, endLedgeTime, endComp);
      break;
    }
    QueryRows rows;
    std::map<long, long> calcOf;
    if (written && ReadRows(db, "SELECT GLCOMP, CALC FROM " + gl, rows))
      for (auto& r : rows) calcOf[AsLong(r[0])] = AsLong(r[1]);
    for (long g = 0; g <= parts && written && full; ++g) {
      long mark = g == 0 ? 2 : (g > highest ? 0 : (active.count(g) ? 1 : 0));
      auto z = zoneOf.find(g);
      CString zone = z == zoneOf.end() ? CString("0") : Num(z->second);
      auto it = calcOf.find(g);
      if (it != calcOf.end()) {
        if (!remarkAll && it->second == 2) continue;
        written = ExecForm(db, "UPDATE " + gl + " SET CALC=" + Num(mark) +
                                   (typeColumn.IsEmpty() ? CString() : ", " + typeColumn + "=" + zone) +
                                   " WHERE GLCOMP=" + Num(g));
      } else if (g <= highest || perComp[size_t(g)] >= 2) {
        written = typeColumn.IsEmpty()
                      ? ExecForm(db, "INSERT INTO " + gl + " (GLCOMP, CALC) VALUES (" + Num(g) + ", " +
                                         Num(mark) + ")")
                      : ExecForm(db, "INSERT INTO " + gl + " (GLCOMP, CALC, " + typeColumn + ") VALUES (" +
                                         Num(g) + ", " + Num(mark) + ", " + zone + ")");
      }
    }
    if (written && full) {
      written = ExecForm(db, "DELETE FROM " + gl + " WHERE GLCOMP>" + Num(parts));
      for (long g = 1; g <= highest && g <= parts && written; ++g)
        if (!active.count(g) && perComp[size_t(g)] == 0)
          written = ExecForm(db, "DELETE FROM " + gl + " WHERE GLCOMP=" + Num(g));
      s_endGlcompTime = TimeOfDay();
    }
    if (written) {
      written = ExecForm(db, "UPDATE " + gl + " SET CALC=2 WHERE GLCOMP=0");
      if (written && !calcOf.count(0) && !full)
        written = ExecForm(db, "INSERT INTO " + gl + " (GLCOMP, CALC) VALUES (0, 2)");
    }
    if (written && (changed > 0 || columnAdded == 1)) written = FillLedgeGlcomp(db, nSystem, nRegime, -1) == 1;
    if (written && full && changed > 0) {
      const char* c = cc.GetString();
      written = ExecForm(db, FormatNumbered("UPDATE lnode%1!s! SET LOAD=Null WHERE GLCOMP>%2!d! AND FL=2", c, int(highest))) &&
                ExecForm(db, FormatNumbered("UPDATE lnode%1!s! SET HEAD = Null WHERE GLCOMP>%2!d! AND FL=1", c, int(highest))) &&
                ExecForm(db, FormatNumbered("UPDATE lnode%1!s!\nINNER JOIN ledge%1!s! ON lnode%1!s!.LNODE = ledge%1!s!.LNODE "
                                            "SET ledge%1!s!.FLOW = Null WHERE lnode%1!s!.GLCOMP>%2!d!",
                                            c, int(highest)));
      // The computed loads of the consumers of a network other than heat go with them.
      if (written && !heat)
        written =
            ExecForm(db, FormatNumbered("UPDATE lnode\nINNER JOIN comcons ON lnode.LNODE = comcons.LNODE SET "
                                        "comcons.CalcLoad=Null WHERE lnode.GLCOMP>%1!d!",
                                        int(highest)));
    }
    // A heat component is numbered by its first source, which must hold a fixed head.
    std::vector<CString> notFixed;
    std::vector<long> notFixedComp;
    if (written && full && changed > 0 && IsSystemHeat(nSystem)) {
      QueryRows marked, sources;
      written = ReadRows(db, "SELECT GLCOMP FROM " + gl + " WHERE CALC=1 ORDER BY GLCOMP", marked) &&
                ReadRows(db, CString("SELECT source.PRIOR, source.") +
                                 (IsRegimeHeatNom(nSystem, nRegime) ? "WHATK" : "WHATKC") +
                                 ", node.NAMENODE FROM source INNER JOIN node ON source.NUMNODE=node.NUMNODE ORDER BY "
                                 "source.PRIOR",
                         sources);
      std::set<long> isMarked;
      for (const auto& m : marked) isMarked.insert(AsLong(m[0]));
      std::set<long> seen;
      for (const auto& r : sources) {
        long g = AsLong(r[0]);
        if (!isMarked.count(g) || !seen.insert(g).second) continue;
        if (r[1].IsEmpty() || AsLong(r[1]) != 2) {
          notFixed.push_back(NostrelText(IDS_SOURCE_NOT_FIXED, r[2].GetString()));
          notFixedComp.push_back(g);
        }
      }
    }
    if (written && full) written = DistributeLeak(db, highest);
    if (written && IsLeakDistribution()) written = CalcUstBound();
    if (written && full && changed > 0) FillCompNames(db, nSystem, nRegime, int(highest), -1);
    if (!written || !transaction.Commit()) break;
    for (size_t i = 0; i < notFixed.size(); ++i) AddMessage(int(notFixedComp[i]), notFixed[i], 13, 254);
    if (full)
      for (const auto& m : zoneMessages) AddMessage(int(m.first), m.second, 35, 254);
    // The changed-nodes list lives in the calculation base, which the network connection of the
    // connection's statements does not reach.
    ResetChangedGlcomp(pCalcDB ? pCalcDB : db, BYTE(nSystem), BYTE(nRegime));
    ok = WriteConnectTiming(begTime, endLnodeTime, endLedgeTime, endComp);
  } while (false);
  // A calculation that follows shows the messages of both steps.
  if (!m_bCalcAfterForm) ShowStepErrors();
  CloseLog();
  Lock(4);
  return ok;
}

bool CMWinVospDlg::WriteConnectTiming(const CString& begin, const CString& endLnode, const CString& endLedge,
                                      const CString& endComp) {
  if (!m_bTiming) return true;
  FILE* f = fopen("TimeConnectComp.out", "w");
  if (!f) return ErrorMessage("TimeConnectComp.out");
  fprintf(f, "BegTime-%s\nEndReadLnodeTime-%s\nEndReadLedgeTime-%s\nEndComp-%s\nEndGLCOMP-%s\nEndTime-%s\n",
          begin.GetString(), endLnode.GetString(), endLedge.GetString(), endComp.GetString(),
          s_endGlcompTime.GetString(), TimeOfDay().GetString());
  fclose(f);
  return true;
}
