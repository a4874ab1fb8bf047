// Graph routines over a network given as arrays, the point-in-polygon test and angles.
#include "semvolt/NetGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/MessageBox.h"
#include "semvolt/PlaneGeom.h"

namespace {
// A null mask makes every branch usable; otherwise a zero byte switches its branch off. Traversal
// and pruning ask here, so a masked branch may stay in the adjacency lists and is just skipped.
bool Valid(const unsigned char* valid, long branch) {
  return !valid || valid[branch] != 0;
}
}  // namespace

// Builds the lists so that the neighbours of node k lie in adjNode from start[k] up to, but not
// including, start[k + 1]. start needs nNode + 1 entries, adjNode needs nBranch, or twice that
// when undirected. The mask is not consulted, so masked branches are listed too.
bool FormAdj(long nNode, long nBranch, long* nodeFrom, long* nodeTo, unsigned char* /*valid*/, long* start,
             long* adjNode, long* adjBranch, int undirected) {
  std::fill(start, start + nNode + 1, 0L);
  long i = 0;
  for (; i < nBranch; ++i) {
    // A node number out of range ends the count. After the false return start holds partial
    // counts, not offsets, and must not be used.
    if (nodeFrom[i] < 0 || nodeFrom[i] >= nNode || nodeTo[i] < 0 || nodeTo[i] >= nNode) break;
    ++start[nodeFrom[i]];
    if (undirected) ++start[nodeTo[i]];
  }
  if (i < nBranch) {
    AfxMessageBox("Err FormAdj", MB_OK);
    return false;
  }
  long total = 0;
  // Turns counts into offsets: undirected branches 0-1 and 1-2 over three nodes give counts 1, 2,
  // 1 and then start = 0, 1, 3, 4.
  for (long k = 0; k < nNode; ++k) {
    long count = start[k];
    start[k] = total;
    total += count;
  }
  start[nNode] = total;
  std::vector<long> fill(size_t(nNode), 0);
  auto put = [&](long node, long other, long branch) {
    long pos = start[node] + fill[size_t(node)]++;
    adjNode[pos] = other;
    if (adjBranch) adjBranch[pos] = branch;
  };
  for (long j = 0; j < nBranch; ++j) {
    put(nodeFrom[j], nodeTo[j], j);
    if (undirected) put(nodeTo[j], nodeFrom[j], j);
  }
  return true;
}

namespace {

// The branch number is compared as well as the neighbour, because parallel branches join the same
// two nodes.
long FindHalf(long* start, long* adjNode, long* adjBranch, long node, long other, long branch) {
  for (long p = start[node]; p < start[node + 1]; ++p)
    if (adjNode[p] == other && adjBranch[p] == branch) return p;
  return -1;
}

// Closes the gap by shifting the later entries down, which keeps their order; the lists of all
// following nodes therefore begin one place earlier.
void RemoveHalf(long nNode, long* start, long* adjNode, long* adjBranch, long node, long pos) {
  long total = start[nNode];
  for (long p = pos; p + 1 < total; ++p) {
    adjNode[p] = adjNode[p + 1];
    adjBranch[p] = adjBranch[p + 1];
  }
  for (long k = node + 1; k <= nNode; ++k) --start[k];
}

}  // namespace

// With a mask only the branch's byte is cleared, and the lists and nBranch stay as they were.
// Without one the entries are really taken out and nBranch drops by one. Both halves are looked up
// first, so nothing changes if either is absent.
int DelBranchAdj(long nNode, long& nBranch, long* start, long* adjNode, long* adjBranch, unsigned char* valid,
                 long node1, long node2, long branch, int undirected) {
  long p1 = FindHalf(start, adjNode, adjBranch, node1, node2, branch);
  if (p1 < 0) return 1;
  long p2 = -1;
  if (undirected) {
    p2 = FindHalf(start, adjNode, adjBranch, node2, node1, branch);
    if (p2 < 0) return 1;
  }
  if (valid) {
    valid[branch] = 0;
    return 1;
  }
  // The entry further back goes first, since removing the nearer one would shift it and make its
  // position stale. For a self-loop both positions are equal; its two entries are adjacent, so the
  // second removal meets the twin that has moved up.
  if (undirected && p2 > p1) {
    RemoveHalf(nNode, start, adjNode, adjBranch, node2, p2);
    RemoveHalf(nNode, start, adjNode, adjBranch, node1, p1);
  } else {
    RemoveHalf(nNode, start, adjNode, adjBranch, node1, p1);
    if (undirected) RemoveHalf(nNode, start, adjNode, adjBranch, node2, p2);
  }
  --nBranch;
  return 1;
}

// Labels components by depth-first search with an explicit stack of nNode entries. Zero in comp
// means not yet visited, so labels given from outside must not be zero. The seeds in startNodes
// are spread first, then the remaining nodes in rising order; nComp receives the last label.
bool SdepthR(long nNode, long /*nBranch*/, long* adjNode, long* start, unsigned char* valid, long* adjBranch,
             long& nComp, long* comp, long* stack, int nStart, int baseComp, int* startComps, long* startNodes) {
  std::fill(comp, comp + nNode, 0L);
  // With nStart -1 and baseComp 5 the first component gets 6; with nStart 0 numbering begins at 1.
  long label = nStart == -1 ? baseComp : 0;
  int nextStart = 0;
  long lowest = 0;
  for (;;) {
    long node;
    if (nextStart < nStart) {
      node = startNodes[nextStart];
      // Taken over even when the seed is already labelled. Unseeded components count on from the
      // last seed's label, so that one should be the largest if new labels are to be distinct.
      label = startComps[nextStart];
      ++nextStart;
      if (comp[node] != 0) continue;
    } else {
      while (lowest < nNode && comp[lowest] != 0) ++lowest;
      if (lowest >= nNode) {
        nComp = label;
        return true;
      }
      node = lowest;
      ++label;
    }
    long depth = 0;
    long current = node;
    comp[current] = label;
    for (;;) {
      long next = -1;
      for (long p = start[current]; p < start[current + 1]; ++p) {
        // Without branch numbers the mask cannot be looked up, and every entry is followed.
        long branch = adjBranch ? adjBranch[p] : -1;
        if ((branch < 0 || Valid(valid, branch)) && comp[adjNode[p]] == 0) {
          next = adjNode[p];
          break;
        }
      }
      if (next >= 0) {
        // With nonzero labels each stacked node is a different one, so this limit is not reached;
        // it stops the search if a zero label lets nodes be entered again.
        if (depth >= nNode) return false;
        stack[depth++] = current;
        current = next;
        comp[current] = label;
      } else {
        if (depth == 0) break;
        current = stack[--depth];
      }
    }
  }
}

// Finds some path, not necessarily the shortest, and returns its number of nodes: 1 when from
// equals to, 0 when comp puts them in different components, -1 when the search fails.
// pathBranches[i] leads from pathNodes[i - 1] to pathNodes[i]. Both arrays need room for nBranch
// entries, which are cleared, and for a path of up to nNode nodes.
long FindPath(long nNode, long nBranch, long* start, long* adjNode, long* adjBranch, unsigned char* valid, long from,
              long to, long* pathNodes, long* pathBranches, long* comp) {
  std::fill(pathNodes, pathNodes + nBranch, 0L);
  std::fill(pathBranches, pathBranches + nBranch, 0L);
  pathNodes[0] = from;
  pathBranches[0] = -1;
  long length = 1;
  if (comp && comp[from] != comp[to]) return 0;
  std::vector<char> marked(size_t(nNode), 0);
  marked[size_t(from)] = 1;
  long current = from;
  while (current != to) {
    long next = -1, via = -1;
    for (long p = start[current]; p < start[current + 1]; ++p) {
      long branch = adjBranch[p];
      if (!marked[size_t(adjNode[p])] && Valid(valid, branch)) {
        next = adjNode[p];
        via = branch;
        break;
      }
    }
    if (next >= 0) {
      pathNodes[length] = next;
      pathBranches[length] = via;
      ++length;
      marked[size_t(next)] = 1;
      current = next;
    } else {
      // Stepping back leaves the dead end marked, so it is not tried twice. Its entries may remain
      // in the arrays beyond the returned length.
      if (length < 2) return -length;
      --length;
      current = pathNodes[length - 1];
    }
  }
  return length;
}

namespace {
// One pruning pass: every node left with exactly one usable branch loses it.
int PrunePass(long nNode, long& nBranch, long* start, long* adjNode, long* adjBranch, unsigned char* valid,
              int undirected) {
  int removed = 0;
  for (long k = 0; k < nNode; ++k) {
    int count = 0;
    long pos = -1;
    // Two usable entries already settle that the node is no end, so counting stops there.
    for (long p = start[k]; p < start[k + 1] && count < 2; ++p)
      if (Valid(valid, adjBranch[p])) {
        ++count;
        pos = p;
      }
    if (count != 1) continue;
    DelBranchAdj(nNode, nBranch, start, adjNode, adjBranch, valid, k, adjNode[pos], adjBranch[pos], undirected);
    ++removed;
  }
  return removed;
}
}  // namespace

// Repeats passes until one removes nothing. A pass goes by node number, so a tail whose numbers
// rise towards its free end loses one branch per pass, while one falling towards it can vanish in
// a single pass.
int DelBranchTerm(long nNode, long& nBranch, long* start, long* adjNode, long* adjBranch, unsigned char* valid,
                  int undirected) {
  int total = 0;
  while (int removed = PrunePass(nNode, nBranch, start, adjNode, adjBranch, valid, undirected)) total += removed;
  return total;
}

// Returns 0 for inside and 1 for outside. The polygon must be closed: edge i runs to point i + 1,
// so the arrays hold n + 1 points with the first repeated at the end.
int reg_find(double x, double y, int n, double* xs, double* ys) {
  // On the border counts as inside.
  for (int i = 0; i < n; ++i) {
    double x1 = xs[i], y1 = ys[i], x2 = xs[i + 1], y2 = ys[i + 1];
    // The collinearity test below holds for the whole infinite line; this box limits it to the
    // edge itself.
    if (x < std::min(x1, x2) || x > std::max(x1, x2) || y < std::min(y1, y2) || y > std::max(y1, y2)) continue;
    if ((x2 - x1) * (y - y1) == (y2 - y1) * (x - x1)) return 0;
  }
  // Crossings of the ray to the right of the point; an edge counts its lower end only, so that a
  // vertex at the point's height is counted once (or not at all where both edges leave upward or
  // downward).
  bool inside = false;
  for (int i = 0; i < n; ++i) {
    double x1 = xs[i], y1 = ys[i], x2 = xs[i + 1], y2 = ys[i + 1];
    // Horizontal edges drop out here too, so the later swap can order the ends strictly.
    if ((y1 > y) == (y2 > y)) continue;
    if (y2 < y1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    // The edge runs upward: the crossing lies right of the point when the point is left of it.
    if ((x2 - x1) * (y - y1) - (y2 - y1) * (x - x1) > 0) inside = !inside;
  }
  return inside ? 0 : 1;
}

// Counts the branches that the segment from a to b meets, taking a zero from crosline as a hit.
// The nearest is measured from a; without a hit nearest and dist stay -1.
int GetInters(long /*nNode*/, long nBranch, long* nodeFrom, long* nodeTo, unsigned char* /*valid*/, double* xs,
              double* ys, double ax, double ay, double bx, double by, long& nearest, double& /*unused1*/,
              double& /*unused2*/, double& dist) {
  nearest = -1;
  dist = -1.0;
  int count = 0;
  for (long i = 0; i < nBranch; ++i) {
    double ix, iy;
    if (crosline(ax, ay, bx, by, xs[nodeFrom[i]], ys[nodeFrom[i]], xs[nodeTo[i]], ys[nodeTo[i]], &ix, &iy) != 0)
      continue;
    ++count;
    double d = std::hypot(ax - ix, ay - iy);
    // A negative dist marks the first hit. The strict comparison keeps the earlier branch on a
    // tie.
    if (dist < 0 || d < dist) {
      nearest = i;
      dist = d;
    }
  }
  return count;
}

// Signed angle from the first vector to the second: (1,0) to (0,1) gives plus a quarter turn, the
// reverse order minus. A zero-length vector returns 0 and leaves the outputs untouched.
int GetAngle(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double& cosA,
             double& sinA, double& angle) {
  double ax = x2 - x1, ay = y2 - y1, bx = x4 - x3, by = y4 - y3;
  double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (la == 0 || lb == 0) return 0;
  cosA = (ax * bx + ay * by) / (la * lb);
  sinA = (ax * by - ay * bx) / (la * lb);
  // Rounding can push the cosine slightly past 1 or -1, where acos would yield NaN.
  if (cosA > 1)
    angle = 0;
  else if (cosA < -1)
    angle = 3.141592;
  else
    angle = sinA >= 0 ? std::acos(cosA) : -std::acos(cosA);
  return 1;
}

// ---- CGraph

CGraph::CGraph() {
  InitGraph(0, 0, nullptr, nullptr, nullptr, 0);
}

CGraph::CGraph(long nNode, long nBranch, long* nodeFrom, long* nodeTo, unsigned char* valid, int undirected) {
  InitGraph(nNode, nBranch, nodeFrom, nodeTo, valid, undirected);
}

// Frees just the lists FormAdj2 allocated; the node arrays and the mask belong to the caller and
// must outlive the graph.
CGraph::~CGraph() {
  delete[] m_pStart;
  delete[] m_pAdjNode;
  delete[] m_pAdjBranch;
}

// Both constructors come through here before any list exists, so the list pointers are simply set
// to null. FormAdj2 has to run before the searches and deletions.
void CGraph::InitGraph(long nNode, long nBranch, long* nodeFrom, long* nodeTo, unsigned char* valid,
                       int undirected) {
  m_nNode = nNode;
  m_nBranch = nBranch;
  m_pNodeFrom = nodeFrom;
  m_pNodeTo = nodeTo;
  m_pValid = valid;
  m_bUndirected = undirected;
  m_pStart = m_pAdjNode = m_pAdjBranch = nullptr;
  m_bReady = nNode > 0 && nBranch > 0 && nodeFrom && nodeTo;
}

// Setting all bytes brings back branches pruned through the mask without rebuilding the lists.
void CGraph::MarkBrValid(bool v) {
  if (m_pValid) std::memset(m_pValid, v ? 1 : 0, size_t(m_nBranch));
}

bool CGraph::FormAdj2() {
  delete[] m_pStart;
  delete[] m_pAdjNode;
  delete[] m_pAdjBranch;
  m_pStart = new long[size_t(m_nNode + 1)];
  // Room for two entries per branch, as the undirected form needs.
  m_pAdjNode = new long[size_t(2 * m_nBranch)];
  m_pAdjBranch = new long[size_t(2 * m_nBranch)];
  return ::FormAdj(m_nNode, m_nBranch, m_pNodeFrom, m_pNodeTo, m_pValid, m_pStart, m_pAdjNode, m_pAdjBranch,
                   m_bUndirected);
}

int CGraph::DelBranchAdj(long node1, long node2, long branch) {
  // The leading :: reaches the free function; the plain name would find this member.
  return ::DelBranchAdj(m_nNode, m_nBranch, m_pStart, m_pAdjNode, m_pAdjBranch, m_pValid, node1, node2, branch,
                        m_bUndirected);
}

// stack may be null; a local buffer then serves for the length of the call.
bool CGraph::BreakComp(long& nComp, long* comp, long* stack, int nStart, int baseComp, int* startComps,
                       long* startNodes) {
  std::vector<long> own;
  if (!stack) {
    own.resize(size_t(m_nNode + 1));
    stack = own.data();
  }
  return SdepthR(m_nNode, m_nBranch, m_pAdjNode, m_pStart, m_pValid, m_pAdjBranch, nComp, comp, stack, nStart,
                 baseComp, startComps, startNodes);
}

bool CGraph::BreakCompS(long& nComp, long* comp) {
  return BreakComp(nComp, comp, nullptr, 0, 0, nullptr, nullptr);
}

long CGraph::FindPath2(long from, long to, long* pathNodes, long* pathBranches, long* comp) {
  return FindPath(m_nNode, m_nBranch, m_pStart, m_pAdjNode, m_pAdjBranch, m_pValid, from, to, pathNodes,
                  pathBranches, comp);
}

// A single pass, so ends that arise at lower-numbered nodes remain; DelBranchTerm goes on until
// none are left.
int CGraph::DelBranchTerm2() {
  return PrunePass(m_nNode, m_nBranch, m_pStart, m_pAdjNode, m_pAdjBranch, m_pValid, m_bUndirected);
}

int CGraph::DelBranchTerm() {
  return ::DelBranchTerm(m_nNode, m_nBranch, m_pStart, m_pAdjNode, m_pAdjBranch, m_pValid, m_bUndirected);
}

// Prunes dead ends, labels what remains and returns the components of more than one node. A
// triangle 0-1-2 with a tail 2-3 leaves node 3 alone: nRings is 2, compSize is 0, 3, 1 and the
// result 1. Rings that hang together count as one. The graph stays pruned, and the caller must
// delete[] comp and compSize.
int CGraph::FindRings(long& nRings, long*& comp, long*& compSize) {
  DelBranchTerm();
  nRings = -1;
  comp = new long[size_t(m_nNode + 1)];
  BreakCompS(nRings, comp);
  compSize = new long[size_t(nRings + 1)];
  std::fill(compSize, compSize + nRings + 1, 0L);
  for (long k = 0; k < m_nNode; ++k) ++compSize[comp[k]];
  int rings = 0;
  for (long c = 1; c <= nRings; ++c)
    if (compSize[c] > 1) ++rings;
  return rings;
}
