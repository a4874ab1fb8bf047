/*
 * Locates, reads and writes test files, and checks a network solution by recomputing it from the
 * input. CheckSolution parses the input into nodes and edges, then the output in the same
 * numbering, so its reads must follow both layouts in order. It then finds the fed nodes, derives
 * heads and net flows, and tests node balances, head losses through Loss, and regulated settings.
 * Failures collect in one text, which stays empty when the solution holds.
 */
#include "TestSupport.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace vosptest {

std::string DataPath(const std::string& name) {
  return std::string(ULM_SOURCE_DIR) + "/vosp/tests/data/" + name;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

namespace {

struct Node {
  double X, Y, C;
  int FL;
};
struct Edge {
  int a, b;
  double S, code, q0, A, B;
};

// Head loss of an edge in the direction from its smaller to its larger node, as the input defines it.
double Loss(int law, const Edge& e, double q) {
  const double aq = std::fabs(q);
  // Tested before the exponent case, which would take 2048 for a power. Reverse flow uses 9999 in
  // place of S.
  if (e.code == 2048) return (q < 0 ? 9999.0 : e.S) * aq * q;
  if (e.code <= 0) return e.S + std::fabs(e.code) * aq * q;
  if (law == 1) {
    const double a = e.S * std::pow(aq, 0.75) * std::pow(aq + e.code, 0.25);
    return (a + e.q0 * aq) * q;
  }
  // Multiplying by q keeps its sign: S 3, code 2 and q -4 give 3 * 4 * -4 = -48.
  return e.S * std::pow(aq, e.code - 1) * q;
}

}  // namespace

std::string CheckSolution(const std::string& input, const std::string& output) {
  std::istringstream in(input), out(output);
  int law, status, M, N, c5, c6, c7, c8, nit, G;
  double DH, DQ;
  in >> law >> status >> M >> N >> DH >> DQ >> c5 >> c6 >> c7 >> c8 >> nit >> G;
  std::vector<Node> nodes(N + 1);
  for (int i = 1; i <= N; ++i) {
    if (i < N)
      in >> nodes[i].X >> nodes[i].FL >> nodes[i].Y >> nodes[i].C;
    else {
      std::string rest;
      // The first getline ends the line where >> stopped; the second takes node N's own line,
      // whose values are not kept.
      std::getline(in, rest);
      std::getline(in, rest);
    }
  }
  std::vector<bool> regEdge(M + 1, false);
  // A negative FL holds the number of the node's regulating edge, and that edge's input line
  // carries two more values.
  for (int i = 1; i < N; ++i)
    if (nodes[i].FL < 0) regEdge[-nodes[i].FL] = true;
  std::vector<Edge> edges(M + 1);
  for (int j = 1; j <= M; ++j) {
    Edge& e = edges[j];
    in >> e.a >> e.b >> e.S >> e.code >> e.q0;
    if (regEdge[j]) in >> e.A >> e.B;
    if (e.a > e.b) std::swap(e.a, e.b);
  }

  int outLaw, outStatus;
  out >> outLaw >> outStatus;
  std::string line;
  std::getline(out, line);
  std::getline(out, line);
  std::vector<int> regFlags(N + 1, -1);
  for (int g = 0; g < G; ++g) {
    int edge, flags;
    double r;
    out >> edge >> flags >> r;
    for (int i = 1; i < N; ++i)
      if (nodes[i].FL == -edge) regFlags[i] = flags;
  }
  std::vector<double> value(N), flow(M + 1);
  for (int i = 1; i < N; ++i) out >> value[i];
  for (int j = 1; j <= M; ++j) out >> flow[j];
  if (!out) return "output too short";

  // Nodes reached from a fixed-head node or an outlet keep their loads; others have them dropped.
  std::vector<bool> fed(N + 1, false);
  std::vector<int> stack;
  for (int i = 1; i < N; ++i)
    if (nodes[i].FL == 2 || nodes[i].FL == 3) {
      fed[i] = true;
      stack.push_back(i);
    }
  while (!stack.empty()) {
    int v = stack.back();
    stack.pop_back();
    for (int j = 1; j <= M; ++j) {
      // 0 marks an edge that does not touch v, since nodes count from 1. Node N is not entered, so
      // it cannot link two parts.
      int w = edges[j].a == v ? edges[j].b : edges[j].b == v ? edges[j].a : 0;
      if (w && w < N && !fed[w]) {
        fed[w] = true;
        stack.push_back(w);
      }
    }
  }

  std::ostringstream bad;
  std::vector<double> head(N, 0), net(N, 0);
  std::vector<int> degree(N, 0);
  for (int i = 1; i < N; ++i) {
    const Node& n = nodes[i];
    if (n.FL == 2) {
      head[i] = n.X + n.Y;
      net[i] += value[i];
    } else if (n.FL == 3) {
      head[i] = n.X + n.Y * value[i] * std::fabs(value[i]);
      net[i] += value[i];
    } else {
      head[i] = value[i] + n.X;
      if (fed[i]) net[i] += n.Y;
    }
  }
  for (int j = 1; j <= M; ++j) {
    const Edge& e = edges[j];
    // A positive flow leaves a and enters b, so outflow plus the node's own value must cancel to
    // zero.
    if (e.a < N) net[e.a] += flow[j], ++degree[e.a];
    if (e.b < N) net[e.b] -= flow[j], ++degree[e.b];
  }
  for (int i = 1; i < N; ++i)
    if (std::fabs(net[i]) > DQ + 1e-4 * (degree[i] + 1))
      bad << "node " << i << " out of balance by " << net[i] << "; ";

  const bool converged = !(outStatus & 0x08);
  for (int j = 1; j <= M && converged; ++j) {
    const Edge& e = edges[j];
    if (e.code == 99999 || regEdge[j] || e.b >= N || !fed[e.a] || !fed[e.b]) continue;
    const double q = flow[j];
    const double slope = std::fabs(Loss(law, e, q + 1e-4) - Loss(law, e, q - 1e-4)) / 2e-4;
    const double miss = head[e.a] - head[e.b] - Loss(law, e, q);
    // Allows for a flow off by 5e-5: with a slope of 100 that adds 0.005 to DH.
    if (std::fabs(miss) > DH + slope * 5e-5 + 2e-4)
      bad << "edge " << j << " misses its head loss by " << miss << "; ";
  }
  for (int i = 1; i < N; ++i) {
    if (regFlags[i] != 0 || !converged) continue;
    const double p = value[i] - nodes[i].C;
    if (std::fabs(p) > 10 * DH + 1e-3) bad << "regulated node " << i << " off its setting by " << p << "; ";
  }
  return bad.str();
}

}  // namespace vosptest
