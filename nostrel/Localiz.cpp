// Localisation of a damaged region: the graph of the whole network and the cut search.
#include "nostrel/Localiz.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>

#include "Calc.h"
#include "FormStru.h"
#include "core/MessageBox.h"
#include "nostrel/NetRecordsets.h"
#include "res/localiz.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "semvolt/NetObjects.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/ProgressDlg.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

// The text log of a run. Localize opens it, WriteRes appends to it, Run closes it, and the object
// stays owned by CLocaliz until the next run or the destructor deletes it.
struct CLocaliz::ResFile {
  std::ofstream out;
};

namespace {
// Right-aligns a number: Width(42, 5) gives three blanks and 42. A longer number is not cut, so
// the column merely shifts.
CString Width(long value, int width) {
  CString s;
  s.Format("%*ld", width, value);
  return s;
}
}  // namespace

// The two maps of damaged objects are kept as pointers and must outlive this object; BuildGraph
// also writes into the map of edges.
CLocaliz::CLocaliz(CWnd* owner, long person, long system, long regime, bool consumerFeeds, bool openClosed,
                   bool useBlocked, long line, CMMap<long, long>* damagedBranches, CMMap<long, long>* damagedEdges)
    : m_pOwner(owner),
      m_pNetDB(GetCurDB(4)),
      m_pCityDB(GetCurDB(3)),
      m_nPerson(person),
      m_nSystem(system),
      m_nRegime(regime),
      m_bConsumerFeeds(consumerFeeds),
      m_bOpenClosed(openClosed),
      m_bUseBlocked(useBlocked ? 1 : 0),
      m_nLine(line),
      m_pDamagedBranches(damagedBranches),
      m_pDamagedEdges(damagedEdges) {
  m_bKanal = IsSystemKanal(int(system));
  if (IsSystemHeat(int(system)) && line == 3) {
    m_bLoadMode = true;
    m_nLine = 0;
  }
  // A directed run cuts at a fixed place on the path, while the others look for a valve to close.
  // This flag also decides the start nodes and whether the later passes run.
  m_bDirected = m_bKanal || m_bLoadMode;
}

CLocaliz::~CLocaliz() {
  ProgressDestroy();
  delete m_pRes;
}

void CLocaliz::ProgressShow(UINT caption) {
  ProgressDestroy();
  m_pProgress = new CProgressDlg(0, 0, true);
  m_pProgress->m_nEndPause = 0;
  // Without a window the pointer goes back to null, and the other progress methods then do
  // nothing, so the run continues without a display.
  if (m_pProgress->Create(m_pOwner) != 1) {
    ProgressDestroy();
    return;
  }
  m_pProgress->Show(NostrelText(int(caption)), "", 0, 100);
}

void CLocaliz::ProgressStatus(const CString& text, int pos) {
  if (m_pProgress) m_pProgress->SetStatus(text, pos);
}

void CLocaliz::ProgressRange(int lower, int upper) {
  // The upper bound is kept above the lower one: a range of 0 to 0, as for a tiny region, becomes
  // 0 to 1.
  if (m_pProgress) m_pProgress->SetRange(lower, std::max(upper, lower + 1));
}

void CLocaliz::ProgressPos(int pos) {
  if (m_pProgress) m_pProgress->SetPos(pos);
}

// Clearing the pointer makes a second call harmless, which is needed because Run, ProgressShow and
// the destructor all call this.
void CLocaliz::ProgressDestroy() {
  if (!m_pProgress) return;
  m_pProgress->DestroyWindow();
  delete m_pProgress;
  m_pProgress = nullptr;
}

void CLocaliz::SetOrder(bool hasNumOrd, long order) {
  m_bHasNumOrd = hasNumOrd;
  m_nOrder = order;
}

void CLocaliz::SetName(long width, const CString& name) {
  m_nNameWidth = width;
  m_strName = name;
}

void CLocaliz::Message(const CString& text, UINT type) {
  AfxMessageBox(text, type);
}

void CLocaliz::WriteRes(const CString& line) {
  // A log that could not be opened swallows its lines; it does not stop the run.
  if (m_pRes && m_pRes->out.is_open()) m_pRes->out << line.GetString() << '\n';
}

// The table is one block with m_nExtSlots cells for each node number, so with 4 slots connection 2
// of node 3 is cell 3*4+2=14. The result is -1 for a number out of range and for a cell that was
// not filled.
long CLocaliz::ExtIndex(long numnode, long number) const {
  if (numnode < 0 || numnode > m_nMaxNode || number < 0 || number >= m_nExtSlots) return -1;
  return m_extIndex[size_t(numnode * m_nExtSlots + number)];
}

// The same lookup for inner points, which have their own table and slot count because an inner
// point and a connection may share a number.
long CLocaliz::InnerIndex(long numnode, long number) const {
  if (numnode < 0 || numnode > m_nMaxNode || number < 0 || number >= m_nInnerSlots) return -1;
  return m_innerIndex[size_t(numnode * m_nInnerSlots + number)];
}

// Points a connection or an inner point to an existing graph node, so several numbers can meet at
// one node. A number beyond the slots is ignored, but `numnode` is not checked and must lie within
// 0 to m_nMaxNode.
void CLocaliz::Alias(long numnode, long number, bool external, long target) {
  if (external) {
    if (number >= 0 && number < m_nExtSlots) m_extIndex[size_t(numnode * m_nExtSlots + number)] = target;
  } else if (number >= 0 && number < m_nInnerSlots) {
    m_innerIndex[size_t(numnode * m_nInnerSlots + number)] = target;
  }
}

// The index handed out is the position in m_nodes, so m_nNodes and the length of that vector must
// stay equal. BuildGraph resets both together.
long CLocaliz::AddGraphNode(long numnode, long number, bool external, long kind) {
  long index = m_nNodes++;
  Alias(numnode, number, external, index);
  LOCNODE n;
  n.NUMNODE = numnode;
  n.index = index;
  n.number = number;
  n.external = external ? 1 : 0;
  n.kind = kind;
  m_nodes.push_back(n);
  return index;
}

// Translates the two ends of a branch into graph node indices. It fails when an end has no graph
// node or both ends fall on the same one; the outputs are filled even then and may be -1, so the
// result has to be tested first.
bool CLocaliz::GetBranchEnds(const LOCBRANCH& b, long& end1, long& end2, bool report) {
  end1 = b.external1 ? ExtIndex(b.NUMNODE1, b.number1) : InnerIndex(b.NUMNODE1, b.number1);
  end2 = b.external2 ? ExtIndex(b.NUMNODE2, b.number2) : InnerIndex(b.NUMNODE2, b.number2);
  bool ok = end1 >= 0 && end1 < m_nNodes && end2 >= 0 && end2 < m_nNodes && end1 != end2;
  if (!ok && report) {
    if (b.IsLine())
      Message(NostrelText(IDS_LOC_BRANCH_ENDS, GetNodeName(b.NUMNODE1).GetString(),
                          GetNodeName(b.NUMNODE2).GetString(), int(b.object)),
              MB_OK | MB_ICONEXCLAMATION);
    else
      Message(NostrelText(IDS_LOC_EDGE_ENDS, GetNodeName(b.NUMNODE1).GetString(), int(b.object)),
              MB_OK | MB_ICONEXCLAMATION);
  }
  return ok;
}

// With `check` a branch with bad ends is reported and left out. Inner edges are added without it,
// and Localize tests their ends before it builds the adjacency.
bool CLocaliz::AddGraphBranch(const LOCBRANCH& b, bool check) {
  long e1, e2;
  if (check && !GetBranchEnds(b, e1, e2, true)) return false;
  m_branches.push_back(b);
  ++m_nBranches;
  return true;
}

// Tells the lines of one branch apart in the maps. In a heat network odd connections give 1 and
// even ones 2, so branch 57 at connection 4 is "57_2"; with several lines the line number is
// added, otherwise the branch number is enough.
CString CLocaliz::GetBranchKey(const LOCBRANCH& b) const {
  CString key;
  key.Format("%ld", b.object);
  if (IsSystemHeat(int(m_nSystem))) {
    CString s;
    s.Format("_%ld", 2 - (b.number1 % 2));
    key += s;
  } else if (IsSystemMultiline(int(m_nSystem))) {
    CString s;
    s.Format("_%ld", b.line);
    key += s;
  }
  return key;
}

void CLocaliz::ReportBadBranch(long nbranch) {
  CString name;
  if (GetBranchName(nbranch, name) && !name.IsEmpty())
    Message(NostrelText(IDS_LOC_BAD_BRANCH, name.GetString()), MB_OK | MB_ICONEXCLAMATION);
  else
    Message(NostrelText(IDS_LOC_BRANCH_NUMBER, int(nbranch)), MB_OK | MB_ICONEXCLAMATION);
}

// Sizes the lookup tables first, then makes the graph nodes, then the lines, because a line finds
// its ends through the tables the nodes have filled. It returns the number of branches, 0 without
// nodes, -1 for a failed read, -2 for a faulty structure or branch, and -3 when a damaged object
// is not in the graph.
long CLocaliz::BuildGraph() {
  if (!m_pNetDB) return -1;
  bool heat = IsSystemHeat(int(m_nSystem)), multi = IsSystemMultiline(int(m_nSystem));
  FormStru reader(m_pNetDB, true, BYTE(m_nSystem), BYTE(m_nRegime));
  reader.m_bOnlyStructure = true;
  if (reader.Prepare(-1, 1e-8, 1, 1, false, false) != 1) return -1;
  const auto& nodes = reader.Nodes();
  if (nodes.empty()) return 0;
  m_nMaxNode = 0;
  // The tables are indexed by node number, so their size follows the highest number and not the
  // count of nodes.
  for (const auto& n : nodes) m_nMaxNode = std::max(m_nMaxNode, n.numnode);
  ProgressPos(10);
  QueryRows rows;
  // Where the column is missing a constant 0 takes its place, so the fourth field can be read
  // either way.
  bool multiLine = multi && HasTableColumn(m_pNetDB, "nodext", "NLINE");
  if (!ReadRows(m_pNetDB,
                CString("SELECT NUMNODE, NODEXT, NBRANCH, ") + (multiLine ? "NLINE" : "0") +
                    " FROM nodext ORDER BY NBRANCH, NUMNODE, NODEXT",
                rows))
    return -1;
  long maxExt = 0;
  for (auto& r : rows) maxExt = std::max(maxExt, AsLong(r[1]));
  // Connection numbers serve directly as slot indices, hence one slot more than the highest
  // number.
  m_nExtSlots = maxExt + 1;
  ProgressPos(16);
  // Inner point numbers (and connection numbers of inner edges) of every structured node.
  std::map<long, std::vector<VOSPEDGE>> structs;
  long maxInner = 0;
  for (const auto& n : nodes) {
    if (n.topo != 2) continue;
    std::vector<VOSPEDGE> edges;
    int got = reader.ReadNodeStruct(n.numnode, edges);
    if (got < 0) return -2;
    // An inner edge may name a connection that has no row in nodext, so the slot count is raised
    // here as well.
    for (const auto& e : edges) {
      for (auto [kind, number] : {std::pair<BYTE, long>{e.kind1, e.end1}, {e.kind2, e.end2}})
        if (kind == 1)
          m_nExtSlots = std::max(m_nExtSlots, number + 1);
        else
          maxInner = std::max(maxInner, number);
    }
    if (got > 0) structs[n.numnode] = std::move(edges);
  }
  m_nInnerSlots = maxInner + 1;
  // Both slot counts must be final at this point: they are the stride of the tables, and a later
  // change would make each lookup land in another cell.
  m_extIndex.assign(size_t((m_nMaxNode + 1) * m_nExtSlots), -1);
  m_innerIndex.assign(size_t((m_nMaxNode + 1) * m_nInnerSlots), -1);
  m_nodes.clear();
  m_branches.clear();
  m_sources.clear();
  m_nNodes = m_nBranches = 0;
  // The values of the caller's map are reused: -1 means not met yet, and the index of the branch
  // replaces it when the edge is added. What is still negative at the end is no inner edge of this
  // network.
  if (m_pDamagedEdges) {
    POSITION pos = m_pDamagedEdges->GetStartPosition();
    while (pos) {
      long key, value;
      m_pDamagedEdges->GetNextAssoc(pos, key, value);
      (*m_pDamagedEdges)[key] = -1;
    }
  }
  std::map<long, std::vector<long>> sidesOf;
  for (auto& r : rows) sidesOf[AsLong(r[0])].push_back(AsLong(r[1]));
  // A heat network has a supply and a return line, so an ordinary node becomes two graph nodes
  // there and one elsewhere.
  long L = heat ? 2 : 1;
  for (const auto& n : nodes) {
    int kind = n.topo;
    if (kind == 2) {
      auto it = structs.find(n.numnode);
      if (it == structs.end()) {
        // A structured node without inner edges is handled as an ordinary node of kind 6.
        kind = 6;
      } else {
        // Slots: connection n at 2n, inner point n at 2n+1; one graph node per used slot.
        std::vector<char> used(size_t(2 * std::max(m_nExtSlots, m_nInnerSlots) + 2), 0);
        for (const auto& e : it->second) {
          used[size_t(2 * e.end1 + (e.kind1 == 1 ? 0 : 1))] = 1;
          used[size_t(2 * e.end2 + (e.kind2 == 1 ? 0 : 1))] = 1;
        }
        long last = -1;
        std::vector<char> extUsed(size_t(m_nExtSlots), 0);
        for (size_t slot = 0; slot < used.size(); ++slot) {
          if (!used[slot]) continue;
          bool external = slot % 2 == 0;
          last = AddGraphNode(n.numnode, long(slot / 2), external, 2);
          if (external) extUsed[slot / 2] = 1;
        }
        // Connections that no inner edge names are joined to the last graph node of the structure,
        // so that a branch arriving there still finds an end.
        for (long c = 0; c < m_nExtSlots; ++c)
          if (!extUsed[size_t(c)]) Alias(n.numnode, c, true, last);
        for (const auto& e : it->second) {
          // The index is taken before AddGraphBranch raises the count, so it is exactly the
          // position this edge is about to get.
          if (m_pDamagedEdges && m_pDamagedEdges->HasKey(e.number)) (*m_pDamagedEdges)[e.number] = m_nBranches;
          LOCBRANCH b;
          b.NUMNODE1 = b.NUMNODE2 = n.numnode;
          b.number1 = e.end1;
          b.number2 = e.end2;
          b.external1 = e.kind1 == 1 ? 1 : 0;
          b.external2 = e.kind2 == 1 ? 1 : 0;
          b.object = e.number;
          b.line = -1;
          b.opening = e.opening;
          b.resistance = e.res;
          b.mark = BYTE(e.flag);
          AddGraphBranch(b, false);
        }
        continue;
      }
    }
    if (kind == 3) {
      // Each side gets a graph node of its own and nothing joins them, so no path leads through
      // such a node.
      for (long c : sidesOf[n.numnode]) AddGraphNode(n.numnode, c, true, 3);
      continue;
    }
    bool ordinary = kind == 1 || kind == 7 || kind == 4 || kind == 5 || (kind == 6 && !multi);
    // A node passed over here leaves its cells at -1, and a line that reaches it is refused by
    // GetBranchEnds.
    if (!ordinary) continue;
    // Every connection of a line meets at the line's node: in a heat network the odd ones at the
    // supply node and the even ones at the return node; in a network of several lines all of them,
    // as in the calculation (with connection 1 alone every other line and branch of the node would
    // fall out of the graph).
    for (long l = 1; l <= L; ++l) {
      // The aliases name m_nNodes, the index the AddGraphNode call below will hand out, so they
      // must come before it. With L=2 and l=1 connections 3, 5 and so on join connection 1; with
      // l=2 connections 4, 6 and so on join connection 2.
      for (long c = l + L; c < m_nExtSlots; c += L) Alias(n.numnode, c, true, m_nNodes);
      // Sources are kept as graph node indices, so a source of a heat network is listed twice,
      // once per line.
      if (kind == 1 || kind == 7) m_sources.push_back(m_nNodes);
      AddGraphNode(n.numnode, l, true, kind);
    }
  }
  ProgressPos(69);
  // Branch lines: the rows of one branch split by node and paired in order.
  bool kanal = m_bKanal;
  std::map<long, std::pair<long, long>> branchEnds;
  if (kanal) {
    QueryRows br;
    if (!ReadRows(m_pNetDB, "SELECT NBRANCH, NUMNODE, ANUMNODE FROM branch ORDER BY NBRANCH", br)) return -1;
    for (auto& r : br) branchEnds[AsLong(r[0])] = {AsLong(r[1]), AsLong(r[2])};
  }
  ProgressPos(85);
  size_t i = 0;
  // The rows are sorted by branch, so those of one branch stand together from i up to j.
  while (i < rows.size()) {
    long nbranch = AsLong(rows[i][2]);
    size_t j = i;
    while (j < rows.size() && AsLong(rows[j][2]) == nbranch) ++j;
    if (kanal && !branchEnds.count(nbranch)) {
      ReportBadBranch(nbranch);
      return -2;
    }
    std::vector<const std::vector<CString>*> a, b;
    long nodeA = AsLong(rows[i][0]), nodeB = -1;
    bool bad = false;
    // The first node met goes to `a`, the second to `b`, and a third makes the branch faulty. A
    // heat branch from 5 to 9 with connections 1 and 2 at both ends pairs up as 5.1 with 9.1 and
    // 5.2 with 9.2. Rows at one node alone leave `b` empty and fail the size test.
    for (size_t k = i; k < j; ++k) {
      long node = AsLong(rows[k][0]);
      if (node == nodeA) {
        a.push_back(&rows[k]);
      } else if (nodeB < 0 || node == nodeB) {
        nodeB = node;
        b.push_back(&rows[k]);
      } else {
        bad = true;
      }
    }
    if (bad || a.size() != b.size()) {
      ReportBadBranch(nbranch);
      return -2;
    }
    for (size_t k = 0; k < a.size(); ++k) {
      const auto* ra = a[k];
      const auto* rb = b[k];
      // Puts the branch's own first node at the first end whatever the row order was. CutPaths
      // compares with NUMNODE1 to tell the direction of a path, and the mark made from that is
      // stored with the region.
      if (kanal && AsLong((*rb)[0]) == branchEnds[nbranch].first) std::swap(ra, rb);
      LOCBRANCH line;
      line.NUMNODE1 = AsLong((*ra)[0]);
      line.number1 = AsLong((*ra)[1]);
      line.NUMNODE2 = AsLong((*rb)[0]);
      line.number2 = AsLong((*rb)[1]);
      line.external1 = line.external2 = 1;
      line.object = nbranch;
      line.line = multi ? AsLong((*ra)[3]) : 0;
      // A line has no valve: -1 is neither 0, which would block it as closed, nor 1 or more, which
      // would offer it for closing.
      line.opening = -1;
      line.resistance = -1;
      bool added = AddGraphBranch(line, true);
      long aExt = AsLong((*a[k])[1]);
      bool damagedLine = m_pDamagedBranches && m_pDamagedBranches->HasKey(nbranch) &&
                         (!heat || m_nLine == 0 || aExt % L == m_nLine % L);
      if (!damagedLine) continue;
      // A refused line elsewhere merely drops out of the graph, but without the damaged one there
      // is no place to start from, so the build ends.
      if (!added) {
        Message(NostrelText(IDS_LOC_DAMAGED_REFUSED, int(nbranch)), MB_OK | MB_ICONEXCLAMATION);
        return -3;
      }
      m_mapDamaged[GetBranchKey(line)] = int(m_nBranches - 1);
    }
    i = j;
  }
  // A damaged edge must be an inner edge of the graph: its ends are the places to cut off.
  if (m_pDamagedEdges) {
    POSITION pos = m_pDamagedEdges->GetStartPosition();
    while (pos) {
      long key, value;
      m_pDamagedEdges->GetNextAssoc(pos, key, value);
      if (value < 0) {
        Message(NostrelText(IDS_LOC_EDGE_UNKNOWN, int(key)), MB_OK | MB_ICONEXCLAMATION);
        return -3;
      }
    }
  }
  ProgressPos(100);
  return m_nBranches;
}

// Finds the components again after branches were blocked or freed. Component numbers taken before
// a call must not be compared with those after it.
void CLocaliz::Recompute() {
  m_comp.assign(size_t(m_nNodes + 1), 0);
  m_work.assign(size_t(m_nNodes + 1), 0);
  BreakComp(m_nComp, m_comp.data(), m_work.data(), 0, 0, nullptr, nullptr);
}

bool CLocaliz::IsFeed(long node) const {
  return std::find(m_feeds.begin(), m_feeds.end(), node) != m_feeds.end();
}

// The first call, made before the damage is applied, sets fed consumers to 1; the later call turns
// those no longer joined to a source into 2. A consumer unfed from the start stays 0 and so is not
// counted as cut off by the damage.
void CLocaliz::MarkConsumers(bool first) {
  if (first) m_consState.assign(size_t(m_nNodes), 0);
  std::set<long> fedComps;
  for (long s : m_sources) fedComps.insert(m_comp[size_t(s)]);
  for (long k = 0; k < m_nNodes; ++k) {
    if (m_nodes[size_t(k)].kind != 5) continue;
    bool fed = fedComps.count(m_comp[size_t(k)]) > 0;
    if (fed && first && m_consState[size_t(k)] == 0) m_consState[size_t(k)] = 1;
    if (!fed && !first && m_consState[size_t(k)] == 1) m_consState[size_t(k)] = 2;
  }
}

CMMap<long, long>& CLocaliz::GetCutMap(bool open, bool all) {
  if (open) return all ? m_mapCutOpenAll : m_mapCutOpen;
  return all ? m_mapCutClosedAll : m_mapCutClosed;
}

bool CLocaliz::FindCuts(bool open, bool all) {
  long nFeeds = long(m_feeds.size());
  // The product is capped at 2^30 so that it fits the int of the progress window.
  ProgressRange(0, int(std::min<long>(long(m_starts.size()) * nFeeds, 1L << 30)));
  ProgressPos(0);
  m_nCutsTotal = 0;
  m_pathNodes.assign(size_t(m_nBranches + 1), 0);
  m_pathBranches.assign(size_t(m_nBranches + 1), 0);
  bool ok = true;
  m_nStartDone = 0;
  for (long s : m_starts) {
    // A path with nothing to cut ends the whole pass, since the region around the damage could not
    // be closed.
    if (!CutPaths(s, open, all)) {
      ok = false;
      break;
    }
    Recompute();
    ++m_nStartDone;
    ProgressPos(int(std::min<long>(m_nStartDone * nFeeds, 1L << 30)));
  }
  // Cuts are chosen path by path, so a later one can make an earlier one needless; the surplus is
  // found once all starts are done. A directed run has fixed cuts and keeps them.
  if (ok && !m_bDirected) DropUnneededCuts(open, all);
  return ok;
}

// For each feed still joined to the start, a path is found, one branch on it is cut and the
// components are found again, until the two are apart. A path of n graph nodes has n-1 branches,
// and m_pathBranches[k] joins path nodes k-1 and k.
bool CLocaliz::CutPaths(long s, bool open, bool all) {
  auto& cuts = GetCutMap(open, all);
  long nSources = long(m_sources.size());
  bool consumersNoted = false;
  // The position follows the feeds handled, refreshed at most twice a second.
  auto lastShown = std::chrono::steady_clock::now();
  for (size_t j = 0; j < m_feeds.size(); ++j) {
    if (auto now = std::chrono::steady_clock::now(); now - lastShown >= std::chrono::milliseconds(500)) {
      lastShown = now;
      ProgressPos(int(std::min<long>(m_nStartDone * long(m_feeds.size()) + long(j), 1L << 30)));
    }
    long feed = m_feeds[j];
    // Localize puts the sources at the front of m_feeds and the consumers behind them, so the
    // position alone tells which kind a feed is.
    bool source = long(j) < nSources;
    if (!source && !consumersNoted) {
      WriteRes(NostrelText(IDS_LOC_CONSUMERS));
      consumersNoted = true;
    }
    // Cuts made for earlier feeds often separate this one too, and then there is nothing to do.
    if (m_comp[size_t(feed)] != m_comp[size_t(s)]) continue;
    if (m_bDirected && feed == s) continue;
    long serial = 0;
    for (;;) {
      long n = FindPath2(s, feed, m_pathNodes.data(), m_pathBranches.data(), m_comp.data());
      if (n <= 0) break;
      long found = -1;
      bool last = false;
      // In a directed run the cut towards a source is the first branch from the start, and the cut
      // towards a consumer is the last one before it.
      if (m_bDirected && source) {
        found = n > 1 ? 1 : -1;
      } else if (m_bDirected) {
        for (long k = 1; k < n; ++k) {
          LOCBRANCH& b = m_branches[size_t(m_pathBranches[size_t(k)])];
          // The mark records the way the path runs along the branch: 2 when it leaves from the
          // branch's first node, 1 when it comes from the second. Inner edges on the path lose the
          // blocking flag they held in this field.
          b.mark = BYTE(b.NUMNODE1 == m_nodes[size_t(m_pathNodes[size_t(k - 1)])].NUMNODE ? 2 : 1);
        }
        found = n > 1 ? n - 1 : -1;
        last = true;
      } else {
        // The search runs outward from the damage and stops at the first fit, which keeps the
        // closed-off region small.
        for (long k = 1; k < n && found < 0; ++k) {
          const LOCBRANCH& b = m_branches[size_t(m_pathBranches[size_t(k)])];
          if (b.IsLine()) continue;
          // The open pass takes a valve with an opening of 1 or more, and one flagged as blocked
          // only with m_bUseBlocked. The value 0.1, given where no opening is recorded, is passed
          // over. The other pass looks for valves that are closed.
          if (open ? (b.opening >= 1 && (m_bUseBlocked || b.mark == 0)) : b.opening == 0) found = k;
        }
      }
      // The path is written to the log branch by branch before the message, so that the user can
      // see where a valve is lacking.
      if (found < 0) {
        const LOCNODE& f = m_nodes[size_t(feed)];
        WriteRes(NostrelText(source ? IDS_LOC_PATH_SOURCE : IDS_LOC_PATH_CONSUMER, GetNodeName(f.NUMNODE).GetString(),
                             int(f.NUMNODE)));
        for (long k = 1; k < n; ++k) {
          const LOCBRANCH& b = m_branches[size_t(m_pathBranches[size_t(k)])];
          CString line = "  " + Width(k, 3) + ". ";
          if (b.IsLine())
            line += "0, " + Width(b.object, 5) + " (" + Width(b.NUMNODE1, 5) + ", " + Width(b.NUMNODE2, 5) + ")";
          else
            line += "3, " + Width(b.NUMNODE1, 5) + " (" + Width(b.number1, 5) + ", " + Width(b.number2, 5) + ")";
          WriteRes(line);
        }
        Message(NostrelText(IDS_LOC_NOTHING_TO_CLOSE), MB_OK | MB_ICONEXCLAMATION);
        return false;
      }
      long branch = m_pathBranches[size_t(found)];
      // The branch has to leave the adjacency before the next search, or the same path would be
      // found again.
      DelBranchAdj(m_pathNodes[size_t(found - 1)], m_pathNodes[size_t(found)], branch);
      LOCBRANCH& b = m_branches[size_t(branch)];
      // The index is stored plus 1 so that its sign is free to mark a dropped cut: branch 6 is
      // kept as 7 and becomes -7 when dropped. With plain indices branch 0 could not be marked.
      cuts[b.object] = branch + 1;
      // The chosen valve now counts as closed for the passes that follow.
      if (open) b.opening = 0;
      CString ends;
      ends.Format("%ld (%d,%ld)->(%d,%ld).", b.NUMNODE1, b.external1 ? 1 : 2, b.number1, b.external2 ? 1 : 2,
                  b.number2);
      WriteRes(Width(++serial, 4) + ". " + NostrelText(IDS_LOC_CUT, int(b.object), ends.GetString()));
      ++m_nCutsTotal;
      CString status = m_pProgress ? m_pProgress->GetStatusText() : CString();
      ProgressStatus(status + " - " + NostrelText(IDS_LOC_CUTS_TOTAL, int(m_nCutsTotal)));
      Recompute();
      ProgressStatus(status);
      // For a consumer in a directed run one cut is enough, even if another path remains.
      if (last || m_comp[size_t(feed)] != m_comp[size_t(s)]) break;
    }
  }
  return true;
}

// Reopens each cut whose two sides are both without a feed and keeps the others. Joining two
// components without feeds gives another one without, so the components need not be found again
// after a drop. Dropped cuts stay in the map with a negative value.
long CLocaliz::DropUnneededCuts(bool open, bool all) {
  auto& cuts = GetCutMap(open, all);
  std::set<long> feedComps;
  for (long f : m_feeds) feedComps.insert(m_comp[size_t(f)]);
  long dropped = 0;
  bool changed = true;
  while (changed) {
    changed = false;
    POSITION pos = cuts.GetStartPosition();
    while (pos) {
      long key, value;
      cuts.GetNextAssoc(pos, key, value);
      if (value <= 0) continue;
      long branch = value - 1;
      m_valid[size_t(branch)] = 1;
      long c1 = m_comp[size_t(m_from[size_t(branch)])], c2 = m_comp[size_t(m_to[size_t(branch)])];
      if (feedComps.count(c1) || feedComps.count(c2)) {
        m_valid[size_t(branch)] = 0;
      } else {
        cuts[key] = -value;
        ++dropped;
        changed = true;
      }
    }
  }
  return dropped;
}

// A node that has several graph nodes is taken once, by its network number, while the lines of one
// branch are told apart by their keys. The result counts nodes and lines together.
long CLocaliz::CollectRegion(const std::vector<long>& regionComps) {
  std::set<long> comps(regionComps.begin(), regionComps.end());
  m_mapRegionNodes.RemoveAll();
  long count = 0;
  for (long k = 0; k < m_nNodes; ++k) {
    if (!comps.count(m_comp[size_t(k)])) continue;
    long numnode = m_nodes[size_t(k)].NUMNODE;
    if (m_mapRegionNodes.HasKey(numnode)) continue;
    m_mapRegionNodes[numnode] = true;
    WriteRes("NUMNODE=" + Num(numnode));
    ++count;
  }
  m_mapRegionBranches.RemoveAll();
  for (long k = 0; k < m_nBranches; ++k) {
    const LOCBRANCH& b = m_branches[size_t(k)];
    // A line belongs to the region only with both ends inside; one that leads out of it is left
    // aside, and so are inner edges.
    if (!b.IsLine() || !comps.count(m_comp[size_t(m_from[size_t(k)])]) || !comps.count(m_comp[size_t(m_to[size_t(k)])]))
      continue;
    CString key = GetBranchKey(b);
    if (m_mapRegionBranches.HasKey(key)) continue;
    m_mapRegionBranches[key] = int(k);
    WriteRes("NBRANCH, key='" + key + "'");
    ++count;
  }
  return count;
}

CString CLocaliz::DefaultName() const {
  // A copy is passed because FormLocName takes a pointer, and this const method must not let the
  // stored width change.
  long width = m_nNameWidth;
  CString name;
  FormLocName(m_pNetDB, m_pDamagedBranches, m_pDamagedEdges, &width, &name, nullptr);
  return name;
}

// Replaces the person's earlier region with the new one in a single transaction: returning false
// before the commit leaves the earlier region and selection in place.
bool CLocaliz::SaveRegion() {
  CDatabNet* db = m_pNetDB;
  ProgressStatus(NostrelText(IDS_LOC_SAVING), 0);
  WriteRes(NostrelText(IDS_LOC_SAVED));
  WriteRes("");
  if (!db || !HasTableColumn(db, "locreg", "LOCALIZ")) return false;
  bool heat = IsSystemHeat(int(m_nSystem)), kanal = m_bKanal, multi = IsSystemMultiline(int(m_nSystem));
  // Bases may lack these columns, so each is written only where it is present.
  bool hasOpen = HasTableColumn(db, "locreg", "ISOPENVALVE"), hasBlocked = HasTableColumn(db, "locreg", "ISINOMAYBELOC");
  CalcTransaction transaction(db);
  auto exec = [&](const CString& sql) { return db->ExecuteSQLNet(sql) == 1; };
  // The earlier regions of this person (of this regime in a heat network), never another's.
  CString mine = " WHERE PERSON=" + Num(m_nPerson) + (heat ? " AND REGIME=" + Num(m_nRegime) : CString());
  // The objects go first because their rows are found through locreg; with the order reversed the
  // subquery would find nothing and they would be left behind.
  if (!exec("DELETE FROM locobj WHERE LOCALIZ IN (SELECT LOCALIZ FROM locreg" + mine + ")") ||
      !exec("DELETE FROM locreg" + mine))
    return false;
  QueryRows rows;
  if (!ReadRows(db, "SELECT Max(LOCALIZ) FROM locreg", rows)) return false;
  // The number is taken after the deletion, so one just freed may be used again: a highest number
  // of 8 gives 9, and an empty table gives 1.
  m_nLocaliz = rows.empty() || rows[0][0].IsEmpty() ? 1 : AsLong(rows[0][0]) + 1;
  CString name = m_strName.IsEmpty() ? DefaultName() : m_strName;
  CStringArray values;
  CArray<int, int> asNumber;
  CString cols = "LOCALIZ, ISSOURCE, PERSON, NAMELOC", marks = "?, ?, ?, ?";
  // Columns, marks and values must grow in the same order. The name is bound as text rather than
  // pasted into the statement, so a quote in it does no harm.
  auto bind = [&](const CString& v, int number) {
    values.Add(v);
    asNumber.Add(number);
  };
  bind(Num(m_nLocaliz), 1);
  bind(m_bConsumerFeeds ? "0" : "1", 1);
  bind(Num(m_nPerson), 1);
  bind(name, 0);
  if (hasOpen) cols += ", ISOPENVALVE", marks += ", ?", bind(m_bOpenClosed ? "1" : "0", 1);
  if (hasBlocked) cols += ", ISINOMAYBELOC", marks += ", ?", bind(m_bUseBlocked ? "1" : "0", 1);
  if (heat) cols += ", REGIME, FLAGB", marks += ", ?, ?", bind(Num(m_nRegime), 1), bind(Num(m_nLine), 1);
  if (db->ExecuteBoundNet("INSERT INTO locreg (" + cols + ") VALUES (" + marks + ")", values, asNumber) != 1)
    return false;
  if (m_bHasNumOrd && HasTableColumn(db, "locreg", "NUMORD") &&
      !exec("UPDATE locreg SET NUMORD=" + Num(m_nOrder) + " WHERE LOCALIZ=" + Num(m_nLocaliz)))
    return false;
  // The choice of column has to follow the same order of tests as lineExtra below, which supplies
  // its value.
  CString extraCol = heat ? ", FLAGB" : kanal ? ", POTDIR" : multi ? ", NLINE" : "";
  long toWrite = long(m_mapRegionBranches.GetCount()) + long(m_mapRegionNodes.GetCount()) +
                 long(m_mapCutOpen.GetCount() + m_mapCutClosed.GetCount() + m_mapCutOpenAll.GetCount()) +
                 long(m_cutOff.size()) + long(m_mapDamaged.GetCount()) +
                 (m_pDamagedEdges ? long(m_pDamagedEdges->GetCount()) : 0L);
  ProgressRange(0, int(toWrite / 10));
  long written = 0;
  // An empty `extra` leaves the fourth column out. In a heat network row(0, 57, "2") for region 9
  // inserts LOCALIZ 9, VIDOBJ 0, NUM 57 and FLAGB 2.
  auto row = [&](int vidobj, long num, const CString& extra) {
    if (++written % 10 == 0) ProgressPos(int(written / 10));
    return exec("INSERT INTO locobj (LOCALIZ, VIDOBJ, NUM" + (extra.IsEmpty() ? CString() : extraCol) + ") VALUES (" +
                Num(m_nLocaliz) + ", " + Num(vidobj) + ", " + Num(num) + (extra.IsEmpty() ? CString() : ", " + extra) +
                ")");
  };
  auto lineExtra = [&](const LOCBRANCH& b) -> CString {
    if (heat) return Num(2 - (b.number1 % 2));
    if (kanal) return Num(b.mark);
    if (multi) return Num(b.line);
    return CString();
  };
  POSITION pos = m_mapRegionBranches.GetStartPosition();
  while (pos) {
    CString key;
    int index;
    m_mapRegionBranches.GetNextAssoc(pos, key, index);
    const LOCBRANCH& b = m_branches[size_t(index)];
    if (!row(0, b.object, lineExtra(b))) return false;
  }
  pos = m_mapRegionNodes.GetStartPosition();
  while (pos) {
    long numnode;
    bool flag;
    m_mapRegionNodes.GetNextAssoc(pos, numnode, flag);
    if (!row(3, numnode, CString())) return false;
  }
  for (auto [map, vidobj] : {std::pair<CMMap<long, long>*, int>{&m_mapCutOpen, 4}, {&m_mapCutClosed, 204},
                            {&m_mapCutOpenAll, 54}}) {
    pos = map->GetStartPosition();
    while (pos) {
      long key, value;
      map->GetNextAssoc(pos, key, value);
      // Cuts dropped as needless are negative and are not stored. The three maps differ in VIDOBJ
      // alone: 4 for valves to close, 204 for closed ones on the border, 54 for the choice made
      // with closed valves taken as open.
      if (value > 0 && !row(vidobj, key, CString())) return false;
    }
  }
  for (long numnode : m_cutOff)
    if (!row(247, numnode, CString())) return false;
  pos = m_mapDamaged.GetStartPosition();
  while (pos) {
    CString key;
    int index;
    m_mapDamaged.GetNextAssoc(pos, key, index);
    const LOCBRANCH& b = m_branches[size_t(index)];
    // The damaged lines get no direction, so in a directed sewer-type run the column stays out.
    CString extra = heat || multi ? lineExtra(b) : CString();
    if (!row(100, b.object, extra)) return false;
  }
  pos = m_pDamagedEdges ? m_pDamagedEdges->GetStartPosition() : nullptr;
  while (pos) {
    long key, value;
    m_pDamagedEdges->GetNextAssoc(pos, key, value);
    // The key is the edge's number in the network; the value is an index into this run's graph and
    // means nothing once it ends.
    if (!row(104, key, CString())) return false;
  }
  if (!SelectListDocuments()) return false;
  return transaction.Commit();
}

bool CLocaliz::HasSelectionTables() const {
  // The table descrdoc may also be a linked one, which the plain table test does not cover.
  return IsTable(m_pNetDB, "parsel", "TABLE") && IsTable(m_pNetDB, "actsel", "TABLE") &&
         (IsTable(m_pNetDB, "descrdoc", "TABLE") || m_pNetDB->isLinked("descrdoc") >= 0);
}

// The documents of the list named by LDLOCSEL (77 by default) become the person's selection, each
// with the person's code as its first parameter. A base without the document tables has none.
bool CLocaliz::SelectListDocuments() {
  // A run without a person or a base without these tables counts as success, so that the region is
  // still stored.
  if (m_nPerson < 0 || !HasSelectionTables()) return true;
  CString cond = "(VIDOBJ=0 OR VIDOBJ=3 OR VIDOBJ=4) AND PERSON=" + Num(m_nPerson);
  // Only documents of kinds 0, 3 and 4 leave the selection. The person's other documents stay as
  // they are.
  if (m_pNetDB->ExecuteJoinDelete("parsel", "parsel\nINNER JOIN descrdoc ON parsel.CODDOC=descrdoc.CODDOC ", cond) != 1 ||
      m_pNetDB->ExecuteJoinDelete("actsel", "actsel\nINNER JOIN descrdoc ON actsel.CODDOC=descrdoc.CODDOC ", cond) != 1)
    return false;
  // The old selection is already gone here; without a list nothing takes its place.
  if (!m_pCityDB || !IsTable(m_pCityDB, "listdocs", "TABLE")) return true;
  int list = 77;
  GetKeyValue(-1, "", "LDLOCSEL", 77, list);
  QueryRows docs;
  if (!ReadRows(m_pCityDB, "SELECT CODDOC FROM listdocs WHERE LISTDOC=" + Num(list) + " ORDER BY NUMDOC", docs))
    return false;
  for (const auto& d : docs) {
    if (d[0].IsEmpty()) continue;
    CString who = Num(m_nPerson), doc = Num(AsLong(d[0]));
    // A document already selected is selected anew, with the person's code as its parameter.
    for (CString sql : {"DELETE FROM parsel WHERE PERSON=" + who + " AND CODDOC=" + doc,
                        "DELETE FROM actsel WHERE PERSON=" + who + " AND CODDOC=" + doc,
                        "INSERT INTO actsel(PERSON,CODDOC) VALUES(" + who + "," + doc + ")",
                        "INSERT INTO parsel(PERSON,CODDOC,NUMVAR,VALVAR) VALUES(" + who + "," + doc + ",1,'" + who +
                            "')"})
      if (m_pNetDB->ExecuteSQLNet(sql) != 1) return false;
  }
  return true;
}

long CLocaliz::Run() {
  m_mapCutOpen.RemoveAll();
  m_mapCutClosed.RemoveAll();
  // The search returns from many places, so the log, the work arrays and the progress window are
  // released here for all of them. Nodes, branches and the result maps are kept for reading after
  // the run.
  long result = Localize();
  if (m_pRes) m_pRes->out.close();
  ProgressRange(0, 100);
  ProgressStatus(NostrelText(IDS_LOC_FREE));
  m_from.clear();
  m_to.clear();
  ProgressPos(25);
  m_valid.clear();
  ProgressPos(50);
  m_work.clear();
  ProgressPos(75);
  m_pathNodes.clear();
  m_pathBranches.clear();
  ProgressPos(100);
  ProgressDestroy();
  return result;
}

// Builds the graph, applies the damage, finds the valves to close and stores the region. The
// result is 1 when done or when there is nothing to search from, 0 for an empty graph, and
// negative on failure, -4 being a path that cannot be closed.
long CLocaliz::Localize() {
  ProgressShow(m_bLoadMode ? IDS_LOC_LOAD_CAPTION : IDS_LOC_CAPTION);
  ProgressStatus(NostrelText(IDS_LOC_STATUS_GRAPH));
  MakeDir("Vospra");
  // The name uses the region number held before this run, since SaveRegion gives the new one only
  // at the end.
  m_strResPath.Format("Vospra/Loc%ld_%ld.res", m_nLocaliz, m_nLine);
  delete m_pRes;
  m_pRes = new ResFile;
  m_pRes->out.open(m_strResPath.GetString(), std::ios::out | std::ios::trunc);
  WriteRes(NostrelText(IDS_LOC_DAMAGED_BRANCHES));
  POSITION pos = m_pDamagedBranches ? m_pDamagedBranches->GetStartPosition() : nullptr;
  while (pos) {
    long key, value;
    m_pDamagedBranches->GetNextAssoc(pos, key, value);
    WriteRes(Width(key, 5));
  }
  WriteRes(NostrelText(IDS_LOC_DAMAGED_EDGES));
  pos = m_pDamagedEdges ? m_pDamagedEdges->GetStartPosition() : nullptr;
  while (pos) {
    long key, value;
    m_pDamagedEdges->GetNextAssoc(pos, key, value);
    WriteRes(Width(key, 5));
  }
  long built = BuildGraph();
  if (built <= 0) return built;
  if (m_sources.empty() && !m_bConsumerFeeds) {
    AfxMessageBox(IDS_LOC_NO_SOURCES);
    return 1;
  }
  ProgressRange(0, 100);
  ProgressStatus(NostrelText(IDS_FORM_STEP1), 0);
  m_from.assign(size_t(m_nBranches), 0);
  m_to.assign(size_t(m_nBranches), 0);
  // Inner edges were added unchecked, so their ends are tested here; a bad one ends the run,
  // because the search indexes arrays by these ends.
  for (long k = 0; k < m_nBranches; ++k)
    if (!GetBranchEnds(m_branches[size_t(k)], m_from[size_t(k)], m_to[size_t(k)], true)) return -1;
  m_valid.assign(size_t(m_nBranches), 1);
  // The component search works on these arrays without being handed them again, so they must keep
  // their size until Run clears them.
  InitGraph(m_nNodes, m_nBranches, m_from.data(), m_to.data(), m_valid.data(), 1);
  MarkBrValid(true);
  ProgressPos(10);
  if (!FormAdj2()) return -1;
  // Closed valves block.
  for (long k = 0; k < m_nBranches; ++k)
    if (m_branches[size_t(k)].opening == 0) m_valid[size_t(k)] = 0;
  ProgressPos(40);
  // These components show the network before the damage. MarkConsumers needs them, so the damaged
  // branches may be blocked only after it.
  Recompute();
  ProgressPos(60);
  MarkConsumers(true);
  POSITION dp = m_mapDamaged.GetStartPosition();
  while (dp) {
    CString key;
    int index;
    m_mapDamaged.GetNextAssoc(dp, key, index);
    m_valid[size_t(index)] = 0;
  }
  std::vector<long> damagedEdges;
  pos = m_pDamagedEdges ? m_pDamagedEdges->GetStartPosition() : nullptr;
  while (pos) {
    long key, value;
    m_pDamagedEdges->GetNextAssoc(pos, key, value);
    // BuildGraph has refused edges without an index, so the value is a valid position here.
    m_valid[size_t(value)] = 0;
    damagedEdges.push_back(value);
  }
  ProgressPos(70);
  Recompute();
  ProgressPos(100);
  ProgressPos(0);
  ProgressStatus(NostrelText(m_bLoadMode        ? IDS_LOC_LOAD_STATUS
                             : m_bConsumerFeeds ? IDS_LOC_CONSUMERS
                                                : IDS_LOC_SOURCES));
  // The sources must stay at the front, as CutPaths tells them from consumers by position.
  m_feeds = m_sources;
  if (m_bConsumerFeeds) {
    // Only a consumer with a single branch counts as a feed. Damaged and closed branches are
    // counted too, so damage does not turn a passing consumer into a terminal one.
    std::vector<int> degree(size_t(m_nNodes), 0);
    for (long k = 0; k < m_nBranches; ++k) {
      ++degree[size_t(m_from[size_t(k)])];
      ++degree[size_t(m_to[size_t(k)])];
    }
    for (long k = 0; k < m_nNodes; ++k)
      if (m_nodes[size_t(k)].kind == 5 && degree[size_t(k)] == 1) m_feeds.push_back(k);
  }
  if (m_feeds.empty()) {
    AfxMessageBox(IDS_LOC_NO_FEEDS);
    return 1;
  }
  WriteRes(NostrelText(IDS_LOC_SOURCES));
  // The person's selection of branches, nodes and edges is replaced when the region is stored, in
  // its transaction: a run that fails or stores nothing keeps it.
  // Start nodes: both ends of every damaged line (only the unfed one in a directed run) and edge.
  m_starts.clear();
  std::set<long> sourceComps;
  for (long s : m_sources) sourceComps.insert(m_comp[size_t(s)]);
  dp = m_mapDamaged.GetStartPosition();
  while (dp) {
    CString key;
    int index;
    m_mapDamaged.GetNextAssoc(dp, key, index);
    long e1, e2;
    if (!GetBranchEnds(m_branches[size_t(index)], e1, e2, true)) continue;
    if (!m_bDirected) {
      m_starts.push_back(e1);
      m_starts.push_back(e2);
      continue;
    }
    // With the damaged line blocked, exactly one end may still reach a source. Both fed means the
    // line lies on a ring, neither means that nothing flows to it, and in both cases no downstream
    // side can be named. The unfed end becomes the start.
    bool fed1 = sourceComps.count(m_comp[size_t(e1)]) > 0, fed2 = sourceComps.count(m_comp[size_t(e2)]) > 0;
    if (fed1 && fed2) {
      AfxMessageBox(IDS_LOC_BOTH_FED);
      return -2;
    }
    if (!fed1 && !fed2) {
      AfxMessageBox(m_bLoadMode ? IDS_LOC_NONE_FED_LOAD : IDS_LOC_NONE_FED);
      return -3;
    }
    m_starts.push_back(fed1 ? e2 : e1);
  }
  for (long index : damagedEdges) {
    // A damaged inner edge gives both its ends in a directed run as well.
    m_starts.push_back(m_from[size_t(index)]);
    m_starts.push_back(m_to[size_t(index)]);
  }
  // A path to a feed without anything to close leaves the region unstored and the run failed.
  if (!FindCuts(true, false)) return -4;
  std::vector<long> regionComps;
  // The components are read right after the first pass, and CollectRegion has to use them before
  // the later passes number them anew.
  for (long s : m_starts) regionComps.push_back(m_comp[size_t(s)]);
  // Consumers fed before and cut off with the chosen valves closed.
  MarkConsumers(false);
  m_cutOff.clear();
  std::set<long> cutOff;
  for (long k = 0; k < m_nNodes; ++k)
    if (m_consState[size_t(k)] == 2 && cutOff.insert(m_nodes[size_t(k)].NUMNODE).second)
      m_cutOff.push_back(m_nodes[size_t(k)].NUMNODE);
  // The load run ends here: it stores no region and leaves the person's selection alone.
  if (m_bLoadMode) return SumLoadCutOff();
  CollectRegion(regionComps);
  if (!m_bDirected) {
    // The second pass starts from the restored graph and looks for closed valves between the
    // damage and the feeds. It fills m_mapCutClosed, and its result does not change the outcome of
    // the run.
    MarkBrValid(true);
    Recompute();
    FindCuts(false, false);
    // On request a third pass chooses valves as if the closed ones were open. It has to follow the
    // second, which recognises closed valves by the opening of 0 that is overwritten here.
    if (m_bOpenClosed) {
      for (auto& b : m_branches)
        if (b.opening == 0) b.opening = 1;
      MarkBrValid(true);
      Recompute();
      FindCuts(true, true);
    }
  }
  m_nValvesToClose = 0;
  POSITION cp = m_mapCutOpen.GetStartPosition();
  while (cp) {
    long key, value;
    m_mapCutOpen.GetNextAssoc(cp, key, value);
    // Dropped cuts are negative, so the number shown to the user matches the rows stored with
    // VIDOBJ 4.
    if (value > 0) ++m_nValvesToClose;
  }
  // The summary comes after this, so it is shown only for a region that has really been stored.
  if (!SaveRegion()) return -1;
  if (!m_bDirected)
    Message(NostrelText(m_nSystem == 5 ? IDS_LOC_SUMMARY_MULTI : IDS_LOC_SUMMARY, int(m_nValvesToClose),
                        int(m_cutOff.size())),
            MB_OK | MB_ICONINFORMATION);
  return 1;
}

