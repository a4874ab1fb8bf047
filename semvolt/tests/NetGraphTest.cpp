// Graph routines against independent code (union-find, breadth-first search, exact point location
// by triangles) on random cases, and their edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "semvolt/NetGraph.h"
#include "testing/MessageBoxAnswerer.h"

namespace {

// Branch b runs from from[b] to to[b] and counts while valid[b] is not 0; the three vectors have
// the same length.
struct Net {
  long nNode = 0;
  std::vector<long> from, to;
  std::vector<unsigned char> valid;
  long nBranch() const { return long(from.size()); }
};

// Branches from a node to itself are drawn again, so nNode must be at least 2 or the loop never
// ends. Two branches between the same nodes may occur and form a ring.
Net RandomNet(std::mt19937& rng, long nNode, long nBranch) {
  Net net;
  net.nNode = nNode;
  std::uniform_int_distribution<long> node(0, nNode - 1);
  while (net.nBranch() < nBranch) {
    long a = node(rng), b = node(rng);
    if (a == b) continue;
    net.from.push_back(a);
    net.to.push_back(b);
  }
  net.valid.assign(size_t(nBranch), 1);
  return net;
}

struct UnionFind {
  std::vector<long> parent;
  explicit UnionFind(long n) : parent(static_cast<size_t>(n)) { std::iota(parent.begin(), parent.end(), 0L); }
  // Nodes passed on the way are hung directly under the root, which keeps later searches short.
  long Find(long a) { return parent[size_t(a)] == a ? a : parent[size_t(a)] = Find(parent[size_t(a)]); }
  void Join(long a, long b) { parent[size_t(Find(a))] = Find(b); }
};

// Nodes reachable from a node over valid branches (directed unless undirected).
std::vector<char> Reachable(const Net& net, long from, bool undirected) {
  // Scans all branches for each node taken from the queue instead of using an adjacency list, so
  // an error in FormAdj cannot hide in the expected result.
  std::vector<char> seen(size_t(net.nNode), 0);
  std::queue<long> q;
  q.push(from);
  seen[size_t(from)] = 1;
  while (!q.empty()) {
    long k = q.front();
    q.pop();
    for (long b = 0; b < net.nBranch(); ++b) {
      if (!net.valid[size_t(b)]) continue;
      long other = -1;
      if (net.from[size_t(b)] == k) other = net.to[size_t(b)];
      else if (undirected && net.to[size_t(b)] == k) other = net.from[size_t(b)];
      if (other >= 0 && !seen[size_t(other)]) {
        seen[size_t(other)] = 1;
        q.push(other);
      }
    }
  }
  return seen;
}

}  // namespace

TEST(NetGraphTest, ComponentsMatchUnionFindOnRandomNetworks) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    long nNode = 2 + long(rng() % 40), nBranch = 1 + long(rng() % 50);
    Net net = RandomNet(rng, nNode, nBranch);
    // Some branches are switched off.
    for (auto& v : net.valid) v = rng() % 5 != 0;
    CGraph g(net.nNode, net.nBranch(), net.from.data(), net.to.data(), net.valid.data(), 1);
    ASSERT_TRUE(g.FormAdj2());
    std::vector<long> comp(size_t(nNode + 1));
    long nComp = -1;
    ASSERT_TRUE(g.BreakCompS(nComp, comp.data()));
    UnionFind uf(nNode);
    for (long b = 0; b < nBranch; ++b)
      if (net.valid[size_t(b)]) uf.Join(net.from[size_t(b)], net.to[size_t(b)]);
    std::set<long> roots;
    for (long k = 0; k < nNode; ++k) {
      roots.insert(uf.Find(k));
      ASSERT_GE(comp[size_t(k)], 1);
      ASSERT_LE(comp[size_t(k)], nComp);
      // The two sides may number components in different orders, so pairs of nodes are compared:
      // same label exactly when same root.
      for (long j = 0; j < k; ++j)
        ASSERT_EQ(comp[size_t(k)] == comp[size_t(j)], uf.Find(k) == uf.Find(j)) << "round " << round;
    }
    EXPECT_EQ(nComp, long(roots.size()));

  }
}

TEST(NetGraphTest, RingsAreTheComponentsWithACycle) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    long nNode = 2 + long(rng() % 30);
    Net net = RandomNet(rng, nNode, 1 + long(rng() % (nNode + 5)));
    // A copy, because pruning clears flags in the array handed to the graph; the check at the end
    // of the round reads what is left.
    std::vector<unsigned char> valid = net.valid;
    CGraph g(net.nNode, net.nBranch(), net.from.data(), net.to.data(), valid.data(), 1);
    ASSERT_TRUE(g.FormAdj2());
    long nRings = 0, *comp = nullptr, *size = nullptr;
    int rings = g.FindRings(nRings, comp, size);
    UnionFind uf(nNode);
    for (long b = 0; b < net.nBranch(); ++b) uf.Join(net.from[size_t(b)], net.to[size_t(b)]);
    std::vector<long> nodes(size_t(nNode), 0), edges(size_t(nNode), 0);
    for (long k = 0; k < nNode; ++k) ++nodes[size_t(uf.Find(k))];
    for (long b = 0; b < net.nBranch(); ++b) ++edges[size_t(uf.Find(net.from[size_t(b)]))];
    int cyclic = 0;
    // A connected part without a cycle has one branch fewer than nodes, so at least as many
    // branches as nodes means a ring. Two nodes joined by two branches count as one.
    for (long k = 0; k < nNode; ++k)
      if (uf.Find(k) == k && edges[size_t(k)] >= nodes[size_t(k)]) ++cyclic;
    EXPECT_EQ(rings, cyclic) << "round " << round;
    // What stays valid has no node left with a single branch.
    std::vector<int> degree(size_t(nNode), 0);
    for (long b = 0; b < net.nBranch(); ++b)
      if (valid[size_t(b)]) ++degree[size_t(net.from[size_t(b)])], ++degree[size_t(net.to[size_t(b)])];
    // Degree 0 is allowed for pruned nodes, and a branch linking two rings may stay, as its ends
    // have further branches.
    for (int d : degree) EXPECT_NE(d, 1);
    // FindRings allocates both arrays and leaves them to the caller.
    delete[] comp;
    delete[] size;
  }
}

TEST(NetGraphTest, PathsExistExactlyWhereBreadthFirstSearchFindsOne) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    bool undirected = round % 2 == 0;
    long nNode = 2 + long(rng() % 25);
    Net net = RandomNet(rng, nNode, 1 + long(rng() % (2 * nNode)));
    for (auto& v : net.valid) v = rng() % 4 != 0;
    long nBranch = net.nBranch();
    // An undirected branch is listed at both its ends, hence 2 * nBranch entries. The extra start
    // entry closes the range of the last node.
    std::vector<long> start(size_t(nNode + 1)), adjNode(size_t(2 * nBranch)), adjBranch(size_t(2 * nBranch));
    ASSERT_TRUE(FormAdj(nNode, nBranch, net.from.data(), net.to.data(), net.valid.data(), start.data(),
                        adjNode.data(), adjBranch.data(), undirected));
    long from = long(rng() % nNode), to = long(rng() % nNode);
    size_t room = size_t(std::max(nNode, nBranch) + 1);
    std::vector<long> pathNodes(room), pathBranches(room);
    // The result counts nodes, not branches, so a path from a node to itself has length 1, and an
    // unreachable target gives -1.
    long len = FindPath(nNode, nBranch, start.data(), adjNode.data(), adjBranch.data(), net.valid.data(), from, to,
                        pathNodes.data(), pathBranches.data(), nullptr);
    bool reachable = Reachable(net, from, undirected)[size_t(to)];
    ASSERT_EQ(len > 0, reachable) << "round " << round;
    if (len < 0) {
      EXPECT_EQ(len, -1);
      continue;
    }
    EXPECT_EQ(pathNodes[0], from);
    EXPECT_EQ(pathNodes[size_t(len - 1)], to);
    // No node may repeat. Any path without repetition passes, as its length is not compared with
    // the shortest.
    std::set<long> distinct(pathNodes.begin(), pathNodes.begin() + len);
    EXPECT_EQ(long(distinct.size()), len);
    for (long i = 1; i < len; ++i) {
      // pathBranches[i] is the branch that leads into node i, so entry 0 is not read.
      long b = pathBranches[size_t(i)], a = pathNodes[size_t(i - 1)], c = pathNodes[size_t(i)];
      ASSERT_TRUE(net.valid[size_t(b)]);
      bool forward = net.from[size_t(b)] == a && net.to[size_t(b)] == c;
      bool backward = net.from[size_t(b)] == c && net.to[size_t(b)] == a;
      EXPECT_TRUE(forward || (undirected && backward)) << "round " << round << " step " << i;
    }
  }
}

TEST(NetGraphTest, AdjacencyEdgeCases) {
  // A to-node equal to the node count is refused with a message.
  {
    ulm::testing::MessageBoxAnswerer boxes(IDOK);
    // With three nodes the valid numbers are 0 to 2, and the second branch ends at 3.
    long from[2] = {0, 1}, to[2] = {1, 3};
    long start[4], adjNode[4], adjBranch[4];
    EXPECT_FALSE(FormAdj(3, 2, from, to, nullptr, start, adjNode, adjBranch, 1));
    EXPECT_TRUE(boxes.Shown("Err FormAdj"));
  }
  // Components: 0-1 and 2-3, node 4 alone; start nodes take their given labels.
  long from[2] = {0, 2}, to[2] = {1, 3};
  CGraph g(5, 2, from, to, nullptr, 1);
  ASSERT_TRUE(g.FormAdj2());
  long comp[6], nComp = 0;
  ASSERT_TRUE(g.BreakCompS(nComp, comp));
  EXPECT_EQ(std::vector<long>(comp, comp + 5), (std::vector<long>{1, 1, 2, 2, 3}));
  EXPECT_EQ(nComp, 3);
  int labels[1] = {7};
  long starts[1] = {2};
  ASSERT_TRUE(g.BreakComp(nComp, comp, nullptr, 1, 0, labels, starts));
  // The component of start node 2 takes its label 7; the others, found in node order, go on with 8
  // and 9.
  EXPECT_EQ(std::vector<long>(comp, comp + 5), (std::vector<long>{8, 8, 7, 7, 9}));
  ASSERT_TRUE(g.BreakComp(nComp, comp, nullptr, -1, 10, nullptr, nullptr));
  // Numbering starts after the offset 10, and nComp comes back as the last number used, 10 + 3,
  // not as the count of components.
  EXPECT_EQ(comp[0], 11);
  EXPECT_EQ(nComp, 13);
  // Paths: from equal to to; different components.
  long pn[5], pb[5];
  EXPECT_EQ(g.FindPath2(3, 3, pn, pb, nullptr), 1);
  EXPECT_EQ(pn[0], 3);
  ASSERT_TRUE(g.BreakCompS(nComp, comp));
  // The component numbers already show that 0 and 3 lie apart, and the answer is 0, unlike the -1
  // of FindPath above.
  EXPECT_EQ(g.FindPath2(0, 3, pn, pb, comp), 0);

  // Without flags, deleting branch 1-0 removes its two half-branches only.
  long f3[3] = {0, 1, 2}, t3[3] = {1, 2, 0};
  CGraph tri(3, 3, f3, t3, nullptr, 1);
  ASSERT_TRUE(tri.FormAdj2());
  // The arguments are the two nodes and the branch number. Before the call the start array is 0,
  // 2, 4, 6; nodes 0 and 1 lose one entry each, which gives 0, 1, 2, 4. The remaining branches are
  // not renumbered, so no entry may hold 0.
  tri.DelBranchAdj(1, 0, 0);
  EXPECT_EQ(tri.m_nBranch, 2);
  EXPECT_EQ(tri.m_pStart[3], 4);
  for (long p = 0; p < 4; ++p) EXPECT_NE(tri.m_pAdjBranch[p], 0);
  EXPECT_EQ(std::vector<long>(tri.m_pStart, tri.m_pStart + 4), (std::vector<long>{0, 1, 2, 4}));
  // A branch that is not there changes nothing.
  tri.DelBranchAdj(0, 2, 1);
  // Branch 1 joins nodes 1 and 2, not 0 and 2.
  EXPECT_EQ(tri.m_nBranch, 2);

  // A triangle with a pendant node: pruning removes the pendant branch only; one ring.
  long f4[4] = {0, 1, 2, 2}, t4[4] = {1, 2, 0, 3};
  unsigned char v4[4] = {1, 1, 1, 1};
  CGraph ring(4, 4, f4, t4, v4, 1);
  ASSERT_TRUE(ring.FormAdj2());
  EXPECT_EQ(ring.DelBranchTerm(), 1);
  EXPECT_EQ(std::vector<int>(v4, v4 + 4), (std::vector<int>{1, 1, 1, 0}));
  // Pruning has just cleared the pendant branch; all four are switched on again so that FindRings
  // starts from the full network.
  ring.MarkBrValid(true);
  long nRings = 0, *rc = nullptr, *rs = nullptr;
  EXPECT_EQ(ring.FindRings(nRings, rc, rs), 1);
  // nRings also counts node 3, which is a component of its own once its branch is pruned, while
  // the return value counts rings alone.
  EXPECT_EQ(nRings, 2);
  // Sizes are indexed by component number, so the ring is looked up through node 0.
  EXPECT_EQ(rs[rc[0]], 3);
  delete[] rc;
  delete[] rs;
}

// ---- point in polygon

namespace {

// Exact location in a star-shaped polygon (doubled integer coordinates): inside or on the border
// exactly when the point lies in one of the closed triangles of the centre and a side.
long long Orient(long long ax, long long ay, long long bx, long long by, long long cx, long long cy) {
  // Twice the signed area of the triangle a, b, c: positive when c lies left of the line from a to
  // b, 0 when on it. Integers keep this exact.
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

bool InClosedTriangle(long long px, long long py, const long long* t) {
  long long a = Orient(t[0], t[1], t[2], t[3], px, py), b = Orient(t[2], t[3], t[4], t[5], px, py),
            c = Orient(t[4], t[5], t[0], t[1], px, py);
  // Either direction of turn is accepted, and a zero means the point lies on the line of a side. A
  // triangle of no area would wrongly take in points of its line, so the caller sorts such
  // polygons out.
  return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

}  // namespace

TEST(NetGraphTest, PointInPolygonMatchesExactLocation) {
  // The diamond whose left vertex lies at the point's height.
  double dx[5] = {0, 1, 2, 1, 0}, dy[5] = {1, 0, 1, 2, 1};
  EXPECT_EQ(reg_find(0.5, 1, 4, dx, dy), 0);
  EXPECT_EQ(reg_find(1.5, 1, 4, dx, dy), 0);
  EXPECT_EQ(reg_find(-0.5, 1, 4, dx, dy), 1);
  EXPECT_EQ(reg_find(2.5, 1, 4, dx, dy), 1);
  EXPECT_EQ(reg_find(0, 1, 4, dx, dy), 0);  // the vertex itself
  double sx[5] = {0, 1, 1, 0, 0}, sy[5] = {0, 0, 1, 1, 0};
  EXPECT_EQ(reg_find(0.5, 0.5, 4, sx, sy), 0);
  EXPECT_EQ(reg_find(1.5, 0.5, 4, sx, sy), 1);
  EXPECT_EQ(reg_find(0, 0.5, 4, sx, sy), 0);

  std::mt19937 rng(3);
  int inside = 0, border = 0, total = 0;
  for (int round = 0; round < 1500; ++round) {
    // A star-shaped polygon around the origin; rejected unless every fan triangle turns the same way.
    int n = 3 + int(rng() % 40);
    std::vector<double> angles(static_cast<size_t>(n));
    for (double& a : angles) a = double(rng() % 100000) / 100000 * 2 * M_PI;
    std::sort(angles.begin(), angles.end());
    std::vector<long long> px(static_cast<size_t>(n)), py(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      double r = 4 + double(rng() % 8);
      // Vertices are rounded to whole units and then doubled, so test points at half units are
      // whole numbers too.
      px[size_t(i)] = 2 * std::llround(r * std::cos(angles[size_t(i)]));
      py[size_t(i)] = 2 * std::llround(r * std::sin(angles[size_t(i)]));
    }
    bool star = true;
    for (int i = 0; i < n && star; ++i) {
      int j = (i + 1) % n;
      // A strictly positive area excludes coinciding neighbours and gaps of half a turn or more,
      // either of which would break the triangle fan around the origin.
      star = Orient(0, 0, px[size_t(i)], py[size_t(i)], px[size_t(j)], py[size_t(j)]) > 0;
    }
    if (!star) continue;
    std::vector<double> xs(size_t(n + 1)), ys(size_t(n + 1));
    for (int i = 0; i <= n; ++i) {
      xs[size_t(i)] = double(px[size_t(i % n)]) / 2;
      ys[size_t(i)] = double(py[size_t(i % n)]) / 2;
    }
    for (int k = 0; k < 60; ++k) {
      // After halving, points span -12 to 12, beyond the largest radius of 11, so some fall
      // outside.
      long long qx = static_cast<long long>(rng() % 49) - 24, qy = static_cast<long long>(rng() % 49) - 24;
      bool in = false;
      for (int i = 0; i < n && !in; ++i) {
        int j = (i + 1) % n;
        long long t[6] = {0, 0, px[size_t(i)], py[size_t(i)], px[size_t(j)], py[size_t(j)]};
        in = InClosedTriangle(qx, qy, t);
      }
      // Counts how often the border is hit; a point on a vertex counts for both sides meeting
      // there. The expected result does not depend on it.
      for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        if (Orient(px[size_t(i)], py[size_t(i)], px[size_t(j)], py[size_t(j)], qx, qy) == 0 &&
            qx >= std::min(px[size_t(i)], px[size_t(j)]) && qx <= std::max(px[size_t(i)], px[size_t(j)]) &&
            qy >= std::min(py[size_t(i)], py[size_t(j)]) && qy <= std::max(py[size_t(i)], py[size_t(j)]))
          ++border;
      }
      ++total;
      inside += in;
      ASSERT_EQ(reg_find(double(qx) / 2, double(qy) / 2, n, xs.data(), ys.data()), in ? 0 : 1)
          << "round " << round << " point " << qx / 2.0 << "," << qy / 2.0;
    }
  }
  // Guards against a run that tests almost nothing: at 60 points a polygon, more than 1000 needs
  // at least 17 accepted polygons.
  EXPECT_GT(total, 1000);
  EXPECT_GT(inside, 100);
  EXPECT_GT(border, 10);
}

TEST(NetGraphTest, CrossedBranchesAndAngles) {
  // Nodes on a line y = 0 and y = 2; the segment (0,-1)-(0,3) crosses both vertical branches at x 0.
  double xs[4] = {0, 0, 5, 5}, ys[4] = {-2, 4, -2, 4};
  // These branches are horizontal, from x -1 to 1 at y = 0 and at y = 2. Going down from (0, 3),
  // the segment meets branch 1 first, at distance 3 - 2 = 1.
  double hx[4] = {-1, 1, -1, 1}, hy[4] = {0, 0, 2, 2};
  long from[2] = {0, 2}, to[2] = {1, 3};
  long nearest = 9;
  double a = 7, b = 7, dist = 0;
  EXPECT_EQ(GetInters(4, 2, from, to, nullptr, hx, hy, 0, 3, 0, -1, nearest, a, b, dist), 2);
  EXPECT_EQ(nearest, 1);
  EXPECT_DOUBLE_EQ(dist, 1);
  EXPECT_EQ(a + b, 14);
  EXPECT_EQ(GetInters(4, 2, from, to, nullptr, xs, ys, 10, 0, 12, 0, nearest, a, b, dist), 0);
  // Without a crossing, both branch and distance come back as -1, replacing the results of the
  // call before.
  EXPECT_EQ(nearest, -1);
  EXPECT_EQ(dist, -1);

  double c = 0, s = 0, angle = 0;
  // The angle from the first segment to the second is positive counterclockwise: from the x axis
  // up to the y axis is a quarter turn, downwards the same with a minus.
  EXPECT_EQ(GetAngle(0, 0, 1, 0, 0, 0, 0, 1, c, s, angle), 1);
  EXPECT_NEAR(c, 0, 1e-15);
  EXPECT_DOUBLE_EQ(s, 1);
  EXPECT_DOUBLE_EQ(angle, M_PI / 2);
  EXPECT_EQ(GetAngle(0, 0, 1, 0, 0, 0, 0, -1, c, s, angle), 1);
  EXPECT_DOUBLE_EQ(angle, -M_PI / 2);
  // A segment of no length has no direction: the call returns 0 and leaves the three outputs at 5.
  c = s = angle = 5;
  EXPECT_EQ(GetAngle(0, 0, 0, 0, 0, 0, 0, 1, c, s, angle), 0);
  EXPECT_EQ(c + s + angle, 15);
}
