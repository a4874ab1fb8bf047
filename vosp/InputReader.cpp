// Reads the input file: law code and status, counts and tolerances, node lines building the links
// to the ground node, edge lines with their codes, regulator bounds on the regulator edges.
#include "InputReader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vosp {
namespace {

// A forward-only cursor over the text: Next splits one line into fields at blanks and tabs, and
// Int and Float then read fields of that current line by zero-based index. Neither checks the
// index, so Record must first have succeeded with a count above it. The text is held by reference
// and has to outlive the object.
class Lines {
 public:
  Lines(const std::string& text, const std::string& name) : text_(text), name_(name) {}

  // Takes the next line; false at the end of the text.
  bool Next() {
    // A newline at the very end of the text opens no further line, while an empty line in the
    // middle is counted and has no fields.
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();
    line_.assign(text_, pos_, end - pos_);
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    // On a last line without a newline this puts pos_ one past the size, which is why the test
    // above uses >=.
    pos_ = end + 1;
    ++number_;
    tokens_.clear();
    size_t i = 0;
    while (i < line_.size()) {
      while (i < line_.size() && (line_[i] == ' ' || line_[i] == '\t')) ++i;
      size_t j = i;
      while (j < line_.size() && line_[j] != ' ' && line_[j] != '\t') ++j;
      // Blanks at the end of a line leave j equal to i, and no empty field is added for them.
      if (j > i) tokens_.emplace_back(line_.substr(i, j - i));
      i = j;
    }
    return true;
  }

  // Takes the next line holding at least `count` fields; sets the error on a missing line.
  bool Record(int count, const char* what, std::string& error) {
    if (!Next()) {
      error = Where(number_ + 1) + "the file ends before the " + what;
      return false;
    }
    // Only too few fields is an error; extra ones are ignored, so a line may carry trailing
    // remarks.
    if ((int)tokens_.size() < count) {
      error = Where(number_) + std::to_string(count) + " numbers expected for the " + what + ", " +
              std::to_string(tokens_.size()) + " found";
      return false;
    }
    return true;
  }

  bool Int(int index, int& value, std::string& error) const {
    const std::string& t = tokens_[index];
    // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    // The whole field must be used up, so "12x" and "1.5" both fail. The range is symmetric,
    // leaving out -2147483648, so that the caller can negate any accepted value without overflow.
    if (end == t.c_str() || *end != '\0' || errno == ERANGE || v < -2147483647L || v > 2147483647L) {
      error = Where(number_) + "field " + std::to_string(index + 1) + " is not a whole number: \"" + t + "\"";
      return false;
    }
    value = (int)v;
    return true;
  }

  bool Float(int index, float& value, std::string& error) const {
    const std::string& t = tokens_[index];
    char* end = nullptr;
    float v = std::strtof(t.c_str(), &end);
    // strtof accepts "inf" and "nan" and returns infinity on overflow; the finite test refuses all
    // three, so later range checks need not consider NaN.
    if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) {
      error = Where(number_) + "field " + std::to_string(index + 1) + " is not a number: \"" + t + "\"";
      return false;
    }
    value = v;
    return true;
  }

  std::string Where(int line) const { return name_ + ", line " + std::to_string(line) + ": "; }
  int Number() const { return number_; }

 private:
  const std::string& text_;
  std::string name_;
  size_t pos_ = 0;
  int number_ = 0;
  std::string line_;
  std::vector<std::string> tokens_;
};

}  // namespace

// Values go straight into net as they are read, so a failure part way leaves a mixture of new and
// earlier contents. The order of steps matters: counts are checked first, then the number of
// lines, and only then are the tables sized.
bool ReadInputFile(const std::string& text, const std::string& name, Network& net, std::string& error) {
  Lines in(text, name);

  // Line 1: law code and the initial status word.
  if (!in.Record(2, "law code and status", error)) return false;
  if (!in.Int(0, net.lawCode, error) || !in.Int(1, net.status, error)) return false;
  if (net.lawCode != 0 && net.lawCode != 1) {
    error = in.Where(1) + "law code " + std::to_string(net.lawCode) +
            " is not supported (0 power laws, 1 gas law)";
    return false;
  }

  // Line 2: counts and tolerances.
  if (!in.Record(10, "counts and tolerances", error)) return false;
  int ints[8];
  // Fields 2 and 3 are skipped because they are the two float tolerances. The list also maps back
  // for messages: a negative ints[2] came from index 4 and is reported as field 5.
  const int intFields[8] = {0, 1, 4, 5, 6, 7, 8, 9};
  for (int i = 0; i < 8; ++i)
    if (!in.Int(intFields[i], ints[i], error)) return false;
  if (!in.Float(2, net.DH, error) || !in.Float(3, net.DQ, error)) return false;
  net.M = ints[0];
  net.N = ints[1];
  for (int i = 0; i < 4; ++i) net.counts[i] = ints[2 + i];
  net.budget = ints[6];
  net.G = ints[7];
  for (int i = 0; i < 8; ++i) {
    if (ints[i] < 0) {
      error = in.Where(2) + "field " + std::to_string(intFields[i] + 1) + " is negative";
      return false;
    }
  }
  // N includes the ground node, hence at least 1. With both counts at the limit, M + N + 1 is
  // 40000001, which still fits an int.
  if (net.N < 1 || net.N > kMaxCount || net.M > kMaxCount) {
    error = in.Where(2) + "counts out of range: " + std::to_string(net.M) + " edges, " +
            std::to_string(net.N) + " nodes";
    return false;
  }
  if (net.G > net.N - 1) {
    error = in.Where(2) + std::to_string(net.G) + " regulated nodes announced among " +
            std::to_string(net.N - 1) + " nodes";
    return false;
  }
  if (net.DH < 0 || net.DQ < 0) {
    error = in.Where(2) + "negative tolerance";
    return false;
  }

  // The lines the counts announce must be in the file before anything is sized by them: a short
  // file announcing millions of nodes is refused at once, not after taking memory for them.
  {
    long long lines = 0;
    for (char ch : text)
      if (ch == '\n') ++lines;
    // A last line without a newline counts too, matching what Next delivers.
    if (!text.empty() && text.back() != '\n') ++lines;
    const long long needed = 2LL + (net.N - 1) + 1 + net.M;
    if (lines < needed) {
      const long long missing = lines + 1;
      const char* what = missing <= 2LL + (net.N - 1) ? "node line"
                         : missing == 2LL + net.N     ? "ground node line"
                                                      : "edge line";
      error = name + ", line " + std::to_string(missing) + ": the file ends before the " + what + " (line 2 announces " +
              std::to_string(net.N) + " nodes and " + std::to_string(net.M) + " edges)";
      return false;
    }
  }

  const int M = net.M, N = net.N;
  // Entry 0 and entry M + N are never filled here: numbering starts at 1, and the ground node has
  // no link to itself.
  const int K = M + N + 1;
  net.K = K;
  net.from.assign(K, 0);
  net.to.assign(K, 0);
  net.type.assign(K, 0);
  net.R.assign(K, 0.0);
  net.Q.assign(K, 0.0);
  net.h.assign(K, 0.0);
  net.hd.assign(K, 0.0);
  net.n.assign(K, 0.0f);
  // The table stays empty under the power laws, and GatherValues takes its emptiness as the sign
  // that no gas values exist.
  net.E.assign(net.lawCode == 1 ? K : 0, 0.0f);
  net.law.assign(K, Law::Free);
  net.sgn.assign(K, 0);
  net.regs.clear();
  net.regs.reserve(net.G);
  // Ordinals start at 1 so that 0 can mean "not a regulator edge"; the regulator itself is
  // regs[ordinal - 1].
  std::vector<int> regMark(M + 1, 0);  // ordinal of the regulator whose edge this is

  // Node lines: each node's link to the ground node.
  for (int i = 1; i < N; ++i) {
    if (!in.Record(4, "node line", error)) return false;
    float X, Y, C;
    int FL;
    if (!in.Float(0, X, error) || !in.Int(1, FL, error) || !in.Float(2, Y, error) || !in.Float(3, C, error))
      return false;
    const int k = M + i;
    net.from[k] = i;
    net.to[k] = N;
    if (FL == 1) {
      net.type[k] = kTypeFree;
      net.R[k] = 0.00000001;
      net.Q[k] = Y;
      net.n[k] = X;
    } else if (FL == 2) {
      // Types 2 and 3 both give fixed heads, from which X0 is subtracted once the ground node line
      // is read: X = 50, Y = 20 and X0 = 10 leave 60 for type 2, where R stays 0, and 40 for type
      // 3.
      net.type[k] = kTypeFixedHead;
      net.n[k] = X + Y;
    } else if (FL == 3) {
      net.type[k] = kTypeFixedHead;
      net.R[k] = Y;
      net.n[k] = X;
    } else if (FL < 0) {
      const int edge = -FL;
      if (edge > M) {
        error = in.Where(in.Number()) + "node " + std::to_string(i) + " names regulator edge " +
                std::to_string(edge) + " outside 1.." + std::to_string(M);
        return false;
      }
      if (regMark[edge] != 0) {
        error = in.Where(in.Number()) + "node " + std::to_string(i) + " names regulator edge " +
                std::to_string(edge) + " already named by node " +
                std::to_string(net.regs[regMark[edge] - 1].node);
        return false;
      }
      // Tested before the push, so the list never outgrows its announced size and the comparison
      // after the loop can only find too few.
      if ((int)net.regs.size() == net.G) {
        error = in.Where(in.Number()) + "more regulated nodes than the " + std::to_string(net.G) +
                " announced on line 2";
        return false;
      }
      // The link keeps the negative number as its type, so -3 means regulated through edge 3 and
      // equals none of the named entry types.
      net.type[k] = FL;
      net.R[k] = X;
      net.Q[k] = Y;
      net.n[k] = X + C;
      Regulator r;
      r.node = i;
      r.edge = edge;
      net.regs.push_back(r);
      regMark[edge] = (int)net.regs.size();
    } else {
      // Reached by 0 and by any value above 3.
      net.type[k] = kTypeFree;
      net.R[k] = X;
      net.Q[k] = Y;
      net.n[k] = X + C;
    }
  }
  if ((int)net.regs.size() != net.G) {
    error = in.Where(2) + "line 2 announces " + std::to_string(net.G) +
            " regulated nodes, the node lines hold " + std::to_string(net.regs.size());
    return false;
  }
  // The ground node: only its height, the reference of every fixed head.
  if (!in.Record(3, "ground node line", error)) return false;
  if (!in.Float(0, net.X0, error)) return false;
  // Every fixed head and outlet link is taken relative to it, whatever the number of edges.
  for (int k = M + 1; k <= M + N - 1; ++k)
    if (net.type[k] == kTypeFixedHead) net.n[k] -= net.X0;

  // Edge lines.
  for (int e = 1; e <= M; ++e) {
    const int reg = regMark[e];
    if (!in.Record(reg ? 7 : 5, reg ? "regulator edge line" : "edge line", error)) return false;
    int a, b;
    float S, code, q0;
    if (!in.Int(0, a, error) || !in.Int(1, b, error) || !in.Float(2, S, error) || !in.Float(3, code, error) ||
        !in.Float(4, q0, error))
      return false;
    for (int v : {a, b}) {
      if (v < 1 || v > N) {
        error = in.Where(in.Number()) + "edge " + std::to_string(e) + " names node " + std::to_string(v) +
                " outside 1.." + std::to_string(N);
        return false;
      }
    }
    if (reg) {
      Regulator& r = net.regs[reg - 1];
      if (!in.Float(5, r.boundA, error) || !in.Float(6, r.boundB, error)) return false;
    }
    // The smaller node number becomes the from side, so an edge touching the ground node has it on
    // the to side, like the node links.
    net.from[e] = a < b ? a : b;
    net.to[e] = a < b ? b : a;
    // Exact float comparison works because 2048 and 99999 are both representable. These two codes
    // must be tested before the last branch, which would take them as exponents.
    if (code == 2048.0f) {
      net.type[e] = kTypeCheckValve;
      net.R[e] = S;
      net.n[e] = 2.0f;
    } else if (code == 99999.0f) {
      net.type[e] = kTypeFree;
      // Widened before the addition, since next to S = 1 a float sum would lose the small term.
      net.R[e] = (double)S + 0.00000001;
      net.n[e] = 2.0f;
    } else if (code <= 0.0f) {
      // The roles swap here: code -0.5 with S = 12 gives resistance 0.5 and n = 12.
      net.type[e] = kTypeFixedHead;
      net.R[e] = -code;
      net.n[e] = S;
    } else {
      net.type[e] = kTypeOrdinary;
      net.R[e] = S;
      net.n[e] = code;
    }
    // Under the gas law the fifth field is no flow and Q stays 0; SolveNetwork gives a balancing
    // chord with a flow under 0.05 the start value 10 / (R + 0.3), which is 10 for R = 0.7.
    if (net.lawCode == 1)
      net.E[e] = q0;
    else
      net.Q[e] = q0;
  }
  // Lines after the last edge line are not read. Every law is still Free at this point;
  // SolveNetwork calls AssignAllLaws before it evaluates any edge.
  return true;
}

}  // namespace vosp
