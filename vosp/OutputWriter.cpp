// Formats the output file in the C locale's number forms.
#include "OutputWriter.h"

#include <cstdarg>
#include <cstdio>

namespace vosp {
namespace {

void Append(std::string& out, const char* format, ...) {
  char buffer[128];
  va_list args;
  va_start(args, format);
  int len = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (len < 0) return;
  if ((size_t)len < sizeof buffer) {
    out.append(buffer, len);
    return;
  }
  std::string big(len + 1, '\0');
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  out.append(big.data(), len);
}

}  // namespace

void WriteRegulatorLines(const Network& net, std::string& out) {
  for (const Regulator& r : net.regs) Append(out, "%d %d %g \n", r.edge, r.flags, net.R[r.edge]);
}

void WriteHeadsAndFlows(const Network& net, std::string& out) {
  for (int i = 1; i < net.N; ++i) {
    const int k = net.Link(i);
    double value;
    if (net.type[k] == kTypeFree)
      value = net.h[k] - net.n[k] + net.X0;
    else if (net.type[k] < 0)
      value = net.h[k] - net.R[k];
    else
      value = net.Q[k];
    Append(out, "%0.4f\n", value);
  }
  for (int e = 1; e <= net.M; ++e) Append(out, "%0.4f\n", net.Q[e]);
}

// One line per loop without resistance, in ascending order of chord resistance: the chord, the tree
// edges from its first node up to the loop's top, those from its second node, and -1.
void WriteLoopList(const Network& net, std::string& out) {
  for (int c = 0; c < net.balancing; ++c) {
    const int e = net.chords[c];
    if (net.R[e] > 0) break;
    Append(out, "%d ", e);
    for (int x = net.from[e]; x != net.top[c]; x = net.parent[x]) Append(out, "%d ", net.parentEdge[x]);
    for (int x = net.to[e]; x != net.top[c]; x = net.parent[x]) Append(out, "%d ", net.parentEdge[x]);
    Append(out, "%d \n", -1);
  }
}

std::string FormatOutput(const Network& net) {
  std::string out;
  out.reserve(64 + 16 * (size_t)(net.N + net.M));
  Append(out, "%d %d\n", net.lawCode, net.status);
  Append(out, "%d %d %f %f %d %d %d %d %d %d\n", net.M, net.N, (double)net.DH, (double)net.DQ, net.counts[0],
         net.counts[1], net.counts[2], net.counts[3], net.budget, net.G);
  WriteRegulatorLines(net, out);
  if ((net.status & ~(kStatusFixedFlowInTree | kStatusBudgetSpent | kStatusRegulatorFlags)) == 0)
    WriteHeadsAndFlows(net, out);
  if (net.status & kStatusZeroLoop) WriteLoopList(net, out);
  return out;
}

}  // namespace vosp
