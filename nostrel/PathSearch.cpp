// The shortest chain through several points of a weighted graph: a permanent-label search from
// one point to the last, re-aimed at a point it passes by, and the half-edges of the chain.
#include <limits>

#include "nostrel/Paths.h"

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
}

CPathSearch::CPathSearch(long n, long m, const std::vector<long>& start, const std::vector<long>& adj,
                         const std::vector<double>& w)
    : m_n(n), m_m(m), m_start(start), m_adj(adj), m_w(w) {}

long CPathSearch::ShortPath(long source, long target, std::vector<long>& chain) {
  chain.clear();
  if (m_n < 1 || m_m < m_n - 1) return -1;
  if (source < 1 || source > m_n || target < 1 || target > m_n) return -2;
  if (source == target) return -3;
  // Distances start at a real infinity, so that weights of 0 still order the nodes.
  m_label.assign(size_t(m_n + 1), 0);
  m_dist.assign(size_t(m_n + 1), kInf);
  m_dist[size_t(source)] = 0;
  m_label[size_t(source)] = source;
  m_source = m_current = source;
  long r = RunUntil(target);
  if (r) return r;
  Trace(target, chain);
  return 0;
}

long CPathSearch::Resume(long newTarget, std::vector<long>& chain) {
  chain.clear();
  if (m_n < 1 || m_m < m_n - 1 || m_label.empty()) return -1;
  if (newTarget < 1 || newTarget > m_n) return -2;
  if (newTarget == m_source) return -3;
  if (m_label[size_t(newTarget)] < 1) {
    long r = RunUntil(newTarget);
    if (r) return r;
  }
  Trace(newTarget, chain);
  return 0;
}

long CPathSearch::RunUntil(long target) {
  long v = m_current;
  while (v != target) {
    double dv = m_dist[size_t(v)];
    for (long j = m_start[size_t(v)]; j < m_start[size_t(v + 1)]; ++j) {
      long u = m_adj[size_t(j)];
      if (m_label[size_t(u)] >= 1) continue;
      if (dv + m_w[size_t(j)] < m_dist[size_t(u)]) {
        m_dist[size_t(u)] = dv + m_w[size_t(j)];
        m_label[size_t(u)] = -v;
      }
    }
    long best = 0;
    double low = kInf;
    for (long i = 1; i <= m_n; ++i)
      if (m_label[size_t(i)] < 0 && m_dist[size_t(i)] < low) {
        low = m_dist[size_t(i)];
        best = i;
      }
    if (!best) return m_current = v;  // nothing left to reach: the target lies elsewhere
    m_label[size_t(best)] = -m_label[size_t(best)];
    v = best;
  }
  m_current = v;
  return 0;
}

void CPathSearch::Trace(long target, std::vector<long>& chain) const {
  std::vector<long> back;
  for (long v = target;; v = m_label[size_t(v)]) {
    back.push_back(v);
    if (v == m_source) break;
  }
  chain.assign(1, 0);
  chain.insert(chain.end(), back.rbegin(), back.rend());
}

long FindIndex(const std::vector<long>& values, long count, long value) {
  for (long i = 1; i <= count && i < long(values.size()); ++i)
    if (values[size_t(i)] == value) return i;
  return 0;
}

long FindMultiPath(long n, long m, const std::vector<long>& start, const std::vector<long>& adj,
                   const std::vector<double>& w, const std::vector<long>& points, std::vector<long>& outNodes,
                   std::vector<long>& outHalfEdges) {
  long k = long(points.size()) - 1;
  outNodes.assign(2, 0);
  outHalfEdges.assign(1, 0);
  if (k < 1) return 2;
  outNodes[1] = points[1];
  CPathSearch search(n, m, start, adj, w);
  std::vector<long> buf;
  long c = 1;
  auto append = [&](long upTo) {
    for (long i = 2; i <= upTo; ++i) outNodes.push_back(buf[size_t(i)]);
  };
  bool fresh = true;
  for (;;) {
    if (fresh && search.ShortPath(points[size_t(c)], points[size_t(k)], buf) != 0) return 2;
    fresh = true;
    long len = long(buf.size()) - 1;
    // The points that follow the source on the chain, in their order.
    long cnt = 0;
    bool all = false;
    for (;;) {
      if (c > k) {
        all = true;
        break;
      }
      ++cnt;
      if (!FindIndex(buf, len, points[size_t(c)])) break;
      ++c;
    }
    if (all) break;
    long next = points[size_t(c)];
    --c;
    if (next == 0) break;
    if (cnt == 2) {
      // The point right after the source is off the chain: aim the same search at it.
      if (search.Resume(next, buf) != 0) return 3;
      fresh = false;
      continue;
    }
    long j = FindIndex(buf, len, points[size_t(c)]);
    append(j);
  }
  append(long(buf.size()) - 1);
  // The cheapest half-edge between each two chain nodes.
  long len = long(outNodes.size()) - 1;
  for (long i = 1; i < len; ++i) {
    long a = outNodes[size_t(i)], b = outNodes[size_t(i + 1)], best = 0;
    double low = kInf;
    for (long j = start[size_t(a)]; j < start[size_t(a + 1)]; ++j)
      if (adj[size_t(j)] == b && (w[size_t(j)] < low || !best)) {
        low = w[size_t(j)];
        best = j;
      }
    if (!best) return 13;
    outHalfEdges.push_back(best);
  }
  return 0;
}
