// Builds the spanning tree of least resistance. Which entries become tree edges and which close
// loops depends only on the order in which the entries are taken, so the trees are grown with a
// disjoint-set forest (near-constant time per entry); the tree is then hung from the ground node
// by a walk over its edges, which gives every node its parent, its parent edge and its depth.
#include "SpanningTree.h"

#include <utility>

#include "LoopSolver.h"

namespace vosp {
namespace {

inline bool IsFree(int type) {
  return type == kTypeFree || type < 0;
}

int Find(std::vector<int>& dsu, int x) {
  int root = x;
  while (dsu[root] != root) root = dsu[root];
  while (dsu[x] != root) {
    int next = dsu[x];
    dsu[x] = root;
    x = next;
  }
  return root;
}

// Grows a forest over order[0..count): every node starts alone; an entry joining two trees is a
// tree edge, one inside a tree closes a loop and goes to the chord list. A tree edge behind the kept
// count is swapped forward into the next kept position. Returns the number of tree edges.
int GrowForest(Network& net, int count, std::vector<signed char>& isTree) {
  for (int v = 0; v <= net.N; ++v) net.dsu[v] = v;
  net.chords.clear();
  net.balancing = 0;
  int treeEdges = 0;
  for (int p = 0; p < count; ++p) {
    const int e = net.order[p];
    const int a = Find(net.dsu, net.from[e]);
    const int b = Find(net.dsu, net.to[e]);
    if (a == b) {
      net.chords.push_back(e);
      if (p < net.nonFree) ++net.balancing;
      isTree[e] = 0;
      continue;
    }
    net.dsu[a] = b;
    isTree[e] = 1;
    ++treeEdges;
    if (p >= net.kept) {
      std::swap(net.order[p], net.order[net.kept]);
      ++net.kept;
    }
  }
  return treeEdges;
}

}  // namespace

void SortByResistance(Network& net, int count) {
  int* a = net.order.data();
  const double* R = net.R.data();
  auto sift = [&](int root, int end) {
    const int item = a[root];
    const double key = R[item];
    int child;
    while ((child = 2 * root + 1) < end) {
      if (child + 1 < end && R[a[child + 1]] > R[a[child]]) ++child;
      if (R[a[child]] <= key) break;
      a[root] = a[child];
      root = child;
    }
    a[root] = item;
  };
  for (int i = count / 2 - 1; i >= 0; --i) sift(i, count);
  for (int end = count - 1; end > 0; --end) {
    std::swap(a[0], a[end]);
    sift(0, end);
  }
}

void BuildNetwork(Network& net) {
  const int M = net.M, N = net.N, K = net.K;
  const int entries = K - 2;  // 1 .. M + N - 1
  net.order.assign(entries, 0);
  net.parent.assign(N + 1, 0);
  net.parentEdge.assign(N + 1, 0);
  net.depth.assign(N + 1, 0);
  net.dsu.assign(N + 1, 0);
  net.chords.clear();
  net.chords.reserve(entries);
  net.top.assign(entries, 0);
  net.active.assign(entries, 0);

  // 1. Order: non-free entries from the front, free entries from the back; links first, each
  // group walked downwards.
  int front = 0, back = entries;
  int freeFileEdges = 0;
  for (int e = M + N - 1; e >= 1; --e) {
    if (IsFree(net.type[e])) {
      net.order[--back] = e;
      if (e <= M) ++freeFileEdges;
    } else {
      net.order[front++] = e;
    }
  }
  net.nonFree = front;

  // 2. Least resistance first.
  SortByResistance(net, net.nonFree);

  // 3-4. First forest over the non-free entries and the free file edges.
  std::vector<signed char> isTree(K, 0);
  net.kept = net.nonFree;
  GrowForest(net, net.nonFree + freeFileEdges, isTree);
  if (net.kept > net.nonFree) net.status |= kStatusFixedFlowInTree;

  // 5. Pieces of the network without a fixed-head node: their loads are dropped and their special edges
  // become ordinary.
  const int ground = Find(net.dsu, N);
  for (int i = 1; i < N; ++i) {
    const int k = M + i;
    if (IsFree(net.type[k]) && Find(net.dsu, i) != ground) net.Q[k] = 0;
  }
  for (int p = 0; p < net.kept; ++p) {
    const int e = net.order[p];
    if (net.type[e] != kTypeOrdinary && Find(net.dsu, net.from[e]) != ground) {
      net.type[e] = kTypeOrdinary;
      net.Q[e] = 0;
      net.n[e] = 2.0f;
    }
  }

  // 6. Second forest over all entries.
  const int treeEdges = GrowForest(net, entries, isTree);
  int trees = 0;
  for (int v = 1; v <= N; ++v)
    if (net.dsu[v] == v) ++trees;
  (void)treeEdges;
  if (trees > 1) net.status |= kStatusForest;

  // Hang the tree from the ground node: adjacency of the tree edges, then a walk from the root.
  net.adjStart.assign(N + 2, 0);
  for (int e = 1; e <= entries; ++e)
    if (isTree[e]) {
      ++net.adjStart[net.from[e] + 1];
      ++net.adjStart[net.to[e] + 1];
    }
  for (int v = 1; v <= N + 1; ++v) net.adjStart[v] += net.adjStart[v - 1];
  net.adjEdge.assign(net.adjStart[N + 1], 0);
  {
    std::vector<int> fill(net.adjStart.begin(), net.adjStart.end() - 1);
    for (int e = 1; e <= entries; ++e)
      if (isTree[e]) {
        net.adjEdge[fill[net.from[e]]++] = e;
        net.adjEdge[fill[net.to[e]]++] = e;
      }
  }
  std::vector<int>& stack = net.dsu;  // reused as the walk's stack
  std::vector<signed char> seen(N + 1, 0);
  std::vector<int> visit;  // the nodes in the order the walk reaches them
  visit.reserve(N);
  for (int root = N; root >= 1; --root) {
    // The ground node first, then the roots of any further trees.
    if (seen[root]) continue;
    int sp = 0;
    stack[sp++] = root;
    seen[root] = 1;
    visit.push_back(root);
    net.parent[root] = 0;
    net.parentEdge[root] = 0;
    net.depth[root] = 0;
    while (sp > 0) {
      const int v = stack[--sp];
      for (int i = net.adjStart[v]; i < net.adjStart[v + 1]; ++i) {
        const int e = net.adjEdge[i];
        const int w = net.from[e] == v ? net.to[e] : net.from[e];
        if (seen[w]) continue;
        seen[w] = 1;
        visit.push_back(w);
        net.parent[w] = v;
        net.parentEdge[w] = e;
        net.depth[w] = net.depth[v] + 1;
        net.sgn[e] = net.from[e] == w ? 1 : -1;  // stored direction child to parent, or reversed
        stack[sp++] = w;
      }
    }
  }
  for (int e = 1; e <= entries; ++e)
    if (!isTree[e]) net.sgn[e] = 0;

  // Top node of every loop: climb from the deeper end to equal depth, then both until they meet.
  const int chordCount = (int)net.chords.size();
  for (int c = 0; c < chordCount; ++c) {
    const int e = net.chords[c];
    int u = net.from[e], v = net.to[e];
    while (net.depth[u] > net.depth[v]) u = net.parent[u];
    while (net.depth[v] > net.depth[u]) v = net.parent[v];
    while (u != v) {
      u = net.parent[u];
      v = net.parent[v];
    }
    net.top[c] = u;
  }

  LayOutSweepTables(net, visit);

  // 7. Free entries that had to become tree edges are zero-resistance ordinary edges.
  for (int p = net.nonFree; p < net.kept; ++p) {
    const int e = net.order[p];
    net.type[e] = kTypeOrdinary;
    net.R[e] = 0;
    net.Q[e] = 0;
    net.h[e] = 0;
    net.n[e] = 2.0f;
  }

  // 8. Two or more loops and the least-resistance chord without resistance.
  if (net.kept > N && chordCount > 0 && net.R[net.chords[0]] <= 0) net.status |= kStatusZeroLoop;
}

}  // namespace vosp
