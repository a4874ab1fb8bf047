// The exchange files with the solver: the input text of a component and the reading of the output.
// Numbers are written and read in the C locale whatever the process's locale.
#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cmath>
#include <cstring>

#include "Solver.h"

namespace {
// Writes the solver's input text from a SolverInput and takes its output text apart into a
// SolverOutput. Both formats are positional: nodes and edges are known by their place in the file,
// so neither side may drop or reorder a line. ParseSolverOutput interprets the status, regulator
// and loop lines but keeps the result lines as text. The caller later passes those one by one to
// ParseSolverValue with a limit of its own.
void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CString s;
  s.FormatV(format, args);
  va_end(args);
  out += s.GetString();
}

// The whitespace-separated words of a line.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t j = i;
    while (j < line.size() && !isspace(static_cast<unsigned char>(line[j]))) ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word has to be a number: "12x", "+5" or a value too big for long fails.
bool ToLong(const std::string& w, long& v) {
  auto r = std::from_chars(w.data(), w.data() + w.size(), v);
  return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

bool ToDouble(const std::string& w, double& v) {
  const char* b = w.data();
  // from_chars takes no leading plus, so it is skipped here. An empty word is harmless, as data()
  // then points at the terminating zero, and the parse fails.
  if (*b == '+') ++b;
  auto r = std::from_chars(b, w.data() + w.size(), v);
  return r.ec == std::errc() && r.ptr == w.data() + w.size();
}
}  // namespace

std::string FormatSolverInput(const SolverInput& in) {
  std::string out;
  out.reserve(64 + in.nodes.size() * 32 + in.edges.size() * 48);
  Append(out, "%d 0\n", in.law);
  // The edge count stands before the node count, although the node lines are written first.
  Append(out, "%zu %zu %.8g %.8g %d %d %d %d %d %d\n", in.edges.size(), in.nodes.size(), in.dh, in.dq,
         in.counts[0], in.counts[1], in.counts[2], in.counts[3], in.nit, in.regulated);
  // Every value keeps the digits of the single-precision column it came from ("%g" kept six).
  for (const auto& n : in.nodes) Append(out, "%.9g %ld %.9g %.9g\n", n.x, n.fl, n.y, n.c);
  // A regulator edge has seven fields, the others five.
  for (const auto& e : in.edges) {
    if (e.regulator)
      Append(out, "%5ld %5ld %.9g %.9g %.9g %g %g\n", e.from, e.to, e.s, e.code, e.q0, e.a, e.b);
    else
      Append(out, "%5ld %5ld %.9g %.9g %.9g\n", e.from, e.to, e.s, e.code, e.q0);
  }
  return out;
}

// The limit itself is refused: with 1e30, a line "1e30" fails. Use value only on true, since
// "1.5x" fails yet leaves 1.5 in it.
bool ParseSolverValue(const std::string& line, double limit, double& value) {
  value = 0;
  if (line.find('#') != std::string::npos) return false;
  auto w = Words(line);
  if (w.size() != 1 || !ToDouble(w[0], value)) return false;
  return std::isfinite(value) && std::fabs(value) < limit;
}

SolverOutput ParseSolverOutput(const std::string& text, int regLines) {
  SolverOutput out;
  std::vector<std::string> lines;
  size_t i = 0;
  // Empty lines inside the text are kept because positions count, while a final line break adds
  // none: "a\n\nb\n" gives three lines.
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    std::string line = text.substr(i, j - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    i = j + 1;
  }
  size_t k = 0;
  if (k < lines.size()) {
    auto w = Words(lines[k++]);
    long a = 0, b = 0;
    // The law and status are set even when this fails, so an unreadable line can show status 0;
    // hasLine1 has to be tested first.
    out.hasLine1 = w.size() >= 2 && ToLong(w[0], a) && ToLong(w[1], b);
    out.law = int(a);
    out.status = int(b);
  }
  // Only the presence of the second line matters; its content is not read.
  if (k < lines.size()) {
    ++k;
    out.hasLine2 = true;
  }
  // A malformed regulator line is still consumed and counted, with ok false, so the lines after it
  // keep their places.
  for (int r = 0; r < regLines && k < lines.size(); ++r, ++k) {
    auto w = Words(lines[k]);
    SolverOutput::Regulator reg;
    long e = 0, f = 0;
    reg.ok = w.size() >= 3 && ToLong(w[0], e) && ToLong(w[1], f) && ToDouble(w[2], reg.res);
    reg.edge = int(e);
    reg.flags = int(f);
    out.regulators.push_back(reg);
    ++out.regLinesRead;
  }
  // With a zero loop the next line lists the loop's members up to -1 or the first word that is no
  // number, and no values are collected.
  if (out.status & kSolverZeroLoop) {
    if (k < lines.size())
      for (const auto& w : Words(lines[k])) {
        long v = 0;
        if (!ToLong(w, v) || v == -1) break;
        out.loop.push_back(v);
      }
    return out;
  }
  // Kept as text so that a bad line can be quoted in a message; ReadSolverResults takes the nodes
  // first, then the edges.
  for (; k < lines.size(); ++k) out.values.push_back(lines[k]);
  return out;
}
