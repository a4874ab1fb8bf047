// Translation of Access (Jet) statements into SQLite statements: a tokenizer, a tree of
// parenthesised groups, expression rewrites (operators and functions SQLite lacks) and statement
// rewrites (joined UPDATE and DELETE, SELECT INTO, TOP, DDL with Access types, stored queries).
#include "AccessSql.h"
#include "PgFunctions.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "AccessSqlDates.h"
#include "SqlFunctions.h"
#include "core/Utf8.h"

namespace ulmjet {

namespace {

struct Tok {
  enum Type { Ident, Name, Str, Num, Param, Punct, Group, Brace, Raw };
  Type type = Punct;
  std::string text;  // spelling; for a named parameter, the type it is converted to ("" for none)
  std::vector<Tok> kids;
  size_t pos = 0, end = 0;  // byte range in the source text
  int num = 0;              // parameter number; for a text, kDateLiteral when it was a #date#
  bool defined = false;     // a name the statement defines (a table, an alias), resolved already
  std::string written;      // a qualifier written as stored on a server: its spelling in the statement
  int depth = 0;            // a group: how deeply groups nest in it (1 for a group of plain tokens)
};
using Seq = std::vector<Tok>;

constexpr int kDateLiteral = 1;

// Raised inside the translation to give up with a message.
struct Fail {
  std::string message;
};

[[noreturn]] void Throw(std::string message) {
  throw Fail{std::move(message)};
}

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return r;
}

bool IsKw(const Tok& t, const char* kw) {
  if (t.type != Tok::Ident) return false;
  const std::string& x = t.text;
  size_t i = 0;
  for (; kw[i]; ++i) {
    if (i >= x.size()) return false;
    char c = x[i];
    if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (c != kw[i]) return false;
  }
  return i == x.size();
}

bool IsPunct(const Tok& t, const char* p) {
  if (t.type != Tok::Punct) return false;
  const std::string& x = t.text;
  return x.size() >= 1 && x[0] == p[0] &&
         (p[1] == 0 ? x.size() == 1 : (x.size() == 2 && x[1] == p[1] && !p[2]));
}

Tok MakeIdent(std::string s) {
  Tok t;
  t.type = Tok::Ident;
  t.text = std::move(s);
  return t;
}
Tok MakePunct(std::string s) {
  Tok t;
  t.type = Tok::Punct;
  t.text = std::move(s);
  return t;
}
Tok MakeRaw(std::string s) {
  Tok t;
  t.type = Tok::Raw;
  t.text = std::move(s);
  return t;
}
Tok MakeName(std::string s) {
  Tok t;
  t.type = Tok::Name;
  t.text = std::move(s);
  return t;
}
// Groups nested deeper than this, however they came about (parentheses, operators written as
// calls), are refused: every pass over the statement walks them recursively.
constexpr int kMaxDepth = 1000;

// Sets a group's depth from its kids' (kept current as groups are made and rewritten).
void SetDepth(Tok& g) {
  int d = 0;
  for (const Tok& k : g.kids) d = std::max(d, k.depth);
  g.depth = d + 1;
  if (g.depth > kMaxDepth) Throw("the statement is nested too deeply");
}

Tok MakeGroup(Seq kids) {
  Tok t;
  t.type = Tok::Group;
  t.kids = std::move(kids);
  SetDepth(t);
  return t;
}

std::string QuoteName(std::string_view s) {
  std::string r = "\"";
  for (char c : s) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

std::string QuoteString(std::string_view s) {
  std::string r = "'";
  for (char c : s) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

// Words that end an operand or an implicit alias: clause words and operators written as words.
bool IsReservedWord(const Tok& t) {
  static const std::string_view kWords[] = {
      // sorted
      "ALL",    "AND",      "AS",      "ASC",   "BETWEEN", "BY",     "CASE",   "CROSS", "DELETE",
      "DESC",   "DISTINCT", "ELSE",    "END",   "EQV",     "ESCAPE", "EXISTS", "FROM",  "FULL",
      "GROUP",  "HAVING",   "IMP",     "IN",    "INNER",   "INSERT", "INTO",   "IS",    "JOIN",
      "LEFT",   "LIKE",     "LIMIT",   "MOD",   "NATURAL", "NOT",    "NULL",   "ON",    "OR",
      "ORDER",  "OUTER",    "PERCENT", "RIGHT", "SELECT",  "SET",    "THEN",   "TOP",   "UNION",
      "UPDATE", "USING",    "VALUES",  "WHEN",  "WHERE",   "WITH",   "XOR"};
  if (t.type != Tok::Ident || t.text.size() > 8) return false;
  char buf[8];
  for (size_t i = 0; i < t.text.size(); ++i) {
    char c = t.text[i];
    buf[i] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
  }
  std::string_view up(buf, t.text.size());
  return std::binary_search(std::begin(kWords), std::end(kWords), up);
}

// ---------------------------------------------------------------------------------------------
// Tokenizer

bool IsIdentStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80 || c == '@' || c == '$';
}
bool IsIdentChar(unsigned char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}
bool IsDigitC(char c) {
  return c >= '0' && c <= '9';
}

Seq Tokenize(std::string_view s) {
  Seq out;
  size_t i = 0, n = s.size();
  auto push = [&](Tok::Type type, std::string text, size_t start) {
    Tok t;
    t.type = type;
    t.text = std::move(text);
    t.pos = start;
    t.end = i;
    out.push_back(std::move(t));
  };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t start = i;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    // The dialect has no comments: "--" is two signs ("0 --1" is 1) and "/*" is an operator
    // followed by '*'; nothing of a statement is ever skipped.
    if (c == '\'' || c == '"') {
      std::string text;
      ++i;
      for (;;) {
        if (i >= n)
          Throw(std::string("unterminated string starting at position ") + std::to_string(start + 1));
        if (s[i] == char(c)) {
          if (i + 1 < n && s[i + 1] == char(c)) {
            text += char(c);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += s[i++];
      }
      push(Tok::Str, std::move(text), start);
      continue;
    }
    if (c == '[' || c == '`') {
      char close = c == '[' ? ']' : '`';
      size_t e = s.find(close, i + 1);
      if (e == std::string_view::npos)
        Throw(std::string("unterminated name starting at position ") + std::to_string(start + 1));
      // Blanks around a bracketed name are not part of it: [Field_ID ] is Field_ID.
      size_t b = i + 1, f = e;
      while (b < f && s[b] == ' ') ++b;
      while (f > b && s[f - 1] == ' ') --f;
      std::string text(s.substr(b, f - b));
      i = e + 1;
      if (text.empty()) Throw("empty name []");
      push(Tok::Name, std::move(text), start);
      continue;
    }
    if (c == '#') {
      size_t e = s.find('#', i + 1);
      if (e == std::string_view::npos)
        Throw(std::string("unterminated date starting at position ") + std::to_string(start + 1));
      std::string_view body = s.substr(i + 1, e - i - 1);
      DateParts d;
      // A date literal holds whole seconds: a fraction is refused, never dropped.
      const size_t colon = body.rfind(':');
      if (!ParseDateText(body, d) || (colon != std::string_view::npos && body.find('.', colon) != std::string_view::npos))
        Throw("invalid date #" + std::string(body) + "#");
      i = e + 1;
      push(Tok::Str, FormatDateText(d), start);
      out.back().num = kDateLiteral;
      continue;
    }
    if (IsDigitC(char(c)) ||
        (c == '.' && i + 1 < n && IsDigitC(s[i + 1]) &&
         (out.empty() || (out.back().type != Tok::Ident && out.back().type != Tok::Name)))) {
      while (i < n && IsDigitC(s[i])) ++i;
      if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigitC(s[i])) ++i;
      }
      if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t k = i + 1;
        if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < n && IsDigitC(s[k])) {
          i = k;
          while (i < n && IsDigitC(s[i])) ++i;
        }
      }
      if (i < n && IsIdentStart(static_cast<unsigned char>(s[i])))
        Throw("invalid number at position " + std::to_string(start + 1));
      push(Tok::Num, std::string(s.substr(start, i - start)), start);
      continue;
    }
    if (IsIdentStart(c)) {
      while (i < n && IsIdentChar(static_cast<unsigned char>(s[i]))) ++i;
      push(Tok::Ident, std::string(s.substr(start, i - start)), start);
      continue;
    }
    if (c == '?') {
      ++i;
      push(Tok::Param, "?", start);
      continue;
    }
    static const char* const kTwo[] = {"<=", ">=", "<>", "!=", "==", "||"};
    bool two = false;
    for (const char* p : kTwo)
      if (i + 1 < n && s[i] == p[0] && s[i + 1] == p[1]) {
        i += 2;
        push(Tok::Punct, p, start);
        two = true;
        break;
      }
    if (two) continue;
    if (std::string_view("(){},;.!=<>+-*/\\^&%:").find(char(c)) != std::string_view::npos) {
      ++i;
      push(Tok::Punct, std::string(1, char(c)), start);
      continue;
    }
    Throw("unexpected character '" + std::string(1, char(c)) + "' at position " + std::to_string(start + 1));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Tree of groups

// Parentheses nested deeper than this are refused rather than exhausting the stack.
constexpr int kMaxNesting = 256;

Seq BuildTree(const Seq& flat, size_t& i, const char* close, int depth = 0) {
  if (depth > kMaxNesting) Throw("the statement is nested too deeply");
  Seq out;
  while (i < flat.size()) {
    const Tok& t = flat[i];
    if (t.type == Tok::Punct && (t.text == ")" || t.text == "}")) {
      if (!close || t.text != close)
        Throw("unbalanced '" + t.text + "' at position " + std::to_string(t.pos + 1));
      ++i;
      return out;
    }
    if (t.type == Tok::Punct && (t.text == "(" || t.text == "{")) {
      Tok g;
      g.type = t.text == "(" ? Tok::Group : Tok::Brace;
      g.pos = t.pos;
      ++i;
      g.kids = BuildTree(flat, i, t.text == "(" ? ")" : "}", depth + 1);
      g.end = i > 0 ? flat[i - 1].end : t.end;
      SetDepth(g);
      out.push_back(std::move(g));
      continue;
    }
    out.push_back(t);
    ++i;
  }
  if (close) Throw(std::string("missing '") + close + "'");
  return out;
}

// Splits a sequence at its commas.
std::vector<Seq> SplitCommas(const Seq& s) {
  std::vector<Seq> parts(1);
  for (const Tok& t : s) {
    if (IsPunct(t, ","))
      parts.emplace_back();
    else
      parts.back().push_back(t);
  }
  if (parts.size() == 1 && parts[0].empty()) parts.clear();
  return parts;
}

Seq JoinCommas(const std::vector<Seq>& parts) {
  Seq out;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) out.push_back(MakePunct(","));
    out.insert(out.end(), parts[k].begin(), parts[k].end());
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Output

void Serialize(const Seq& s, std::string& out) {
  const Tok* prev = nullptr;
  for (const Tok& t : s) {
    bool space = prev != nullptr;
    if (prev && (IsPunct(*prev, ".") || IsPunct(t, ".") || IsPunct(t, ","))) space = false;
    if (prev && t.type == Tok::Group && (prev->type == Tok::Ident || prev->type == Tok::Name) &&
        !IsReservedWord(*prev))
      space = false;
    if (space && !out.empty() && out.back() != ' ' && out.back() != '(') out += ' ';
    switch (t.type) {
      case Tok::Ident:
      case Tok::Num:
      case Tok::Punct:
      case Tok::Raw:
        out += t.text;
        break;
      case Tok::Name:
        out += QuoteName(t.text);
        break;
      case Tok::Str:
        out += QuoteString(t.text);
        break;
      case Tok::Param: {
        std::string marker = "?" + std::to_string(t.num);
        if (t.text == "INTEGER" || t.text == "REAL")
          out += "CAST(" + marker + " AS " + t.text + ")";
        else if (t.text == "DATE")
          out += "CDate(" + marker + ")";
        else
          out += marker;
        break;
      }
      case Tok::Group:
      case Tok::Brace:
        out += '(';
        Serialize(t.kids, out);
        out += ')';
        break;
    }
    prev = &t;
  }
}

std::string ToSql(const Seq& s) {
  std::string out;
  Serialize(s, out);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Expressions

// Binding strength of an operator token (higher binds tighter); kOperand for operands.
constexpr int kOperand = 1000;
int Level(const Tok& t) {
  if (t.type == Tok::Punct) {
    const std::string& p = t.text;
    if (p == "^") return 100;
    if (p == "*" || p == "/" || p == "%") return 80;
    if (p == "\\") return 70;
    if (p == "+" || p == "-") return 50;
    if (p == "&" || p == "||") return 40;
    if (p == "=" || p == "<" || p == ">" || p == "<=" || p == ">=" || p == "<>" || p == "!=" || p == "==")
      return 30;
    if (p == ".") return kOperand;
    return 0;  // , ; and anything else
  }
  if (t.type != Tok::Ident) return kOperand;
  if (IsKw(t, "MOD")) return 60;
  if (IsKw(t, "LIKE") || IsKw(t, "IS") || IsKw(t, "BETWEEN") || IsKw(t, "IN") || IsKw(t, "ESCAPE")) return 30;
  if (IsKw(t, "NOT")) return 25;
  if (IsKw(t, "AND")) return 20;
  if (IsKw(t, "OR")) return 18;
  if (IsKw(t, "XOR")) return 16;
  if (IsKw(t, "EQV")) return 14;
  if (IsKw(t, "IMP")) return 12;
  if (IsKw(t, "NULL")) return kOperand;
  if (IsReservedWord(t)) return 0;
  return kOperand;
}

bool IsSign(const Tok& t) {
  return IsPunct(t, "-") || IsPunct(t, "+");
}

// Start (index into out) of the operand that ends at the back of out, for an operator of level L.
size_t LeftOperandStart(const Seq& out, int level) {
  size_t k = out.size();
  while (k > 0) {
    const Tok& t = out[k - 1];
    int l = Level(t);
    // The count of "TOP n" ends the clause; it is no part of the first select item.
    if (t.type == Tok::Num && k >= 2 && IsKw(out[k - 2], "TOP")) break;
    if (l > level) {
      --k;
      continue;
    }
    // A sign with nothing operand-like before it is a unary sign: part of the operand.
    if (IsSign(t) && (k == 1 || Level(out[k - 2]) != kOperand)) {
      --k;
      continue;
    }
    break;
  }
  return k;
}

// End (exclusive) of the operand that starts at s[i], for an operator of level L.
size_t RightOperandEnd(const Seq& s, size_t i, int level) {
  size_t k = i;
  while (k < s.size() && (IsSign(s[k]) || IsKw(s[k], "NOT"))) ++k;  // unary signs
  while (k < s.size()) {
    int l = Level(s[k]);
    if (l > level) {
      ++k;
      continue;
    }
    break;
  }
  return k;
}

// The primary operand (a name, a qualified name, a call, a group or a literal) for '^'.
size_t LeftPrimaryStart(const Seq& out) {
  size_t k = out.size();
  if (k == 0) return 0;
  --k;
  if (out[k].type == Tok::Group && k > 0 && out[k - 1].type == Tok::Ident && !IsReservedWord(out[k - 1]))
    return k - 1;
  while (k >= 2 && IsPunct(out[k - 1], ".") && Level(out[k - 2]) == kOperand) k -= 2;
  return k;
}

size_t RightPrimaryEnd(const Seq& s, size_t i) {
  size_t k = i;
  while (k < s.size() && IsSign(s[k])) ++k;
  if (k >= s.size()) return k;
  if (s[k].type == Tok::Ident && k + 1 < s.size() && s[k + 1].type == Tok::Group) return k + 2;
  ++k;
  while (k + 1 < s.size() && IsPunct(s[k], ".") && Level(s[k + 1]) == kOperand) k += 2;
  return k;
}

// How a chain of one operator ("a & b & c", "a + b - c") is written as calls.
enum class Chain {
  Nested,   // fn(fn(a, b), c): each operator a call of its own
  Joined,   // fn(a, b, c): one call takes every operand (the function folds them from the left)
  Signed,   // "+" and "-": fnChain(a, '+', b, '-', c) from the third operand on
};
// Arguments of one call of a chain: the database's limit on a function's arguments is well above.
constexpr size_t kChainArgs = 100;

// Rewrites "a OP b" as "fn(a, b)" throughout one level of a sequence.
// fnMinus: the function of '-' when isOp takes '-' beside '+' (both in one pass, from the left).
// chain: how longer chains are written; fnChain names the call of a signed chain.
void RewriteBinary(Seq& s, bool (*isOp)(const Tok&), int level, const char* fn, const char* shown,
                   const char* fnMinus = nullptr, Chain chain = Chain::Nested, const char* fnChain = nullptr) {
  bool any = false;
  for (const Tok& t : s)
    if (isOp(t)) any = true;
  if (!any) return;
  Seq out;
  out.reserve(s.size());
  size_t lastCall = std::string::npos;  // where the call this pass made last starts in out
  for (size_t i = 0; i < s.size(); ++i) {
    // A sign with no operand before it is unary and stays.
    bool afterTop = out.size() >= 2 && out.back().type == Tok::Num && IsKw(out[out.size() - 2], "TOP");
    if (!isOp(s[i]) || (IsSign(s[i]) && (out.empty() || Level(out.back()) != kOperand || afterTop))) {
      out.push_back(std::move(s[i]));
      continue;
    }
    // '+' and '-' group from the left: the left operand takes in the unary signs before it.
    int leftLevel = IsSign(s[i]) ? level - 1 : level;
    bool minus = fnMinus && IsPunct(s[i], "-");
    size_t ls = level >= 100 ? LeftPrimaryStart(out) : LeftOperandStart(out, leftLevel);
    size_t re = level >= 100 ? RightPrimaryEnd(s, i + 1) : RightOperandEnd(s, i + 1, level);
    if (ls == out.size() || re == i + 1)
      Throw(std::string("operator ") + (minus ? "-" : shown) + " needs an operand on each side");
    // The left operand is the call just made for the same chain: the operand joins that call,
    // so that a long chain does not nest a call in a call for every operator.
    if (chain != Chain::Nested && ls == lastCall && ls + 2 == out.size()) {
      Tok& name = out[ls];
      Tok& group = out[ls + 1];
      if (chain == Chain::Signed && name.text != fnChain) {
        // fn(a, b) becomes fnChain(a, '+', b) (or '-' for fnMinus's call).
        size_t comma = 0;
        while (comma < group.kids.size() && !IsPunct(group.kids[comma], ",")) ++comma;
        Tok t;
        t.type = Tok::Str;
        t.text = name.text == fn ? "+" : "-";
        group.kids.insert(group.kids.begin() + long(comma + 1), {t, MakePunct(",")});
        name.text = fnChain;
      }
      size_t args = 1;
      for (const Tok& k : group.kids)
        if (IsPunct(k, ",")) ++args;
      if (args + 2 <= kChainArgs) {
        if (chain == Chain::Signed) {
          group.kids.push_back(MakePunct(","));
          Tok t;
          t.type = Tok::Str;
          t.text = minus ? "-" : "+";
          group.kids.push_back(t);
        }
        group.kids.push_back(MakePunct(","));
        for (size_t k = i + 1; k < re; ++k) group.kids.push_back(std::move(s[k]));
        SetDepth(group);
        i = re - 1;
        continue;
      }
    }
    Seq args(std::make_move_iterator(out.begin() + long(ls)), std::make_move_iterator(out.end()));
    out.resize(ls);
    args.push_back(MakePunct(","));
    for (size_t k = i + 1; k < re; ++k) args.push_back(std::move(s[k]));
    out.push_back(MakeIdent(minus ? fnMinus : fn));
    lastCall = out.size() - 1;
    out.push_back(MakeGroup(std::move(args)));
    i = re - 1;
  }
  s = std::move(out);
}

bool OpPow(const Tok& t) {
  return IsPunct(t, "^");
}
bool OpIDiv(const Tok& t) {
  return IsPunct(t, "\\");
}
bool OpAddSub(const Tok& t) {
  return IsPunct(t, "+") || IsPunct(t, "-");
}
bool OpMod(const Tok& t) {
  return IsKw(t, "MOD");
}
bool OpCat(const Tok& t) {
  return IsPunct(t, "&");
}
bool OpXor(const Tok& t) {
  return IsKw(t, "XOR");
}
bool OpEqv(const Tok& t) {
  return IsKw(t, "EQV");
}
bool OpImp(const Tok& t) {
  return IsKw(t, "IMP");
}

bool HasLetter(const std::string& s) {
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80) return true;
  }
  return false;
}

bool IsAggregateName(const Tok& t) {
  static const char* const kAgg[] = {"COUNT", "SUM",    "AVG", "MIN",  "MAX",       "FIRST",   "LAST",
                                     "STDEV", "STDEVP", "VAR", "VARP", "JET_FIRST", "JET_LAST"};
  for (const char* a : kAgg)
    if (IsKw(t, a)) return true;
  return false;
}

bool HasAggregate(const Seq& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i].type == Tok::Group) {
      if (!s[i].kids.empty() && IsKw(s[i].kids[0], "SELECT")) continue;
      if (i > 0 && IsAggregateName(s[i - 1])) return true;
      if (HasAggregate(s[i].kids)) return true;
    }
  }
  return false;
}

// Numbers the temporary tables of statements (external files, joined updates) in this process.
std::atomic<unsigned> g_tempCounter{0};

void TransformSelect(Seq& s, bool top, bool ties);

// Function names that SQLite reads as keywords, and the names the driver registers them under.
const char* RenamedFunction(const Tok& t) {
  if (IsKw(t, "LEFT")) return "jet_left";
  if (IsKw(t, "RIGHT")) return "jet_right";
  if (IsKw(t, "ASC")) return "jet_asc";
  if (IsKw(t, "ISNULL")) return "jet_isnull";
  if (IsKw(t, "FIRST")) return "jet_first";
  if (IsKw(t, "LAST")) return "jet_last";
  if (IsKw(t, "REPLACE")) return "jet_replace";
  return nullptr;
}

void TransformExpressions(Seq& s, bool top) {
  for (Tok& t : s)
    if (t.type == Tok::Group) {
      TransformExpressions(t.kids, false);
      SetDepth(t);
    }
  // Calls.
  Seq out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    Tok& t = s[i];
    // DISTINCTROW of a SELECT is read with its select list; elsewhere (DELETE, UPDATE) it changes
    // nothing.
    if (IsKw(t, "DISTINCTROW") && !(!out.empty() && IsKw(out.back(), "SELECT"))) continue;
    bool call = t.type == Tok::Ident && i + 1 < s.size() && s[i + 1].type == Tok::Group &&
                (out.empty() || !IsPunct(out.back(), "."));
    if (call && IsKw(t, "IIF")) {
      std::vector<Seq> args = SplitCommas(s[i + 1].kids);
      if (args.size() != 3) Throw("IIf takes three arguments");
      Seq c;
      c.push_back(MakeIdent("CASE"));
      c.push_back(MakeIdent("WHEN"));
      c.push_back(MakeGroup(std::move(args[0])));
      c.push_back(MakeIdent("THEN"));
      c.push_back(MakeGroup(std::move(args[1])));
      c.push_back(MakeIdent("ELSE"));
      c.push_back(MakeGroup(std::move(args[2])));
      c.push_back(MakeIdent("END"));
      out.push_back(MakeGroup(std::move(c)));
      ++i;
      continue;
    }
    if (call) {
      // Mid$, Left$, Format$ ...: the text-returning spellings are the same functions here.
      if (t.text.size() > 1 && t.text.back() == '$') t.text.pop_back();
      if (const char* fn = RenamedFunction(t)) t.text = fn;
    }
    out.push_back(std::move(t));
  }
  s = std::move(out);
  RewriteBinary(s, OpPow, 100, "jet_pow", "^");
  // Access divides in floating point, whole numbers too: the divisor is made a real number.
  if (std::any_of(s.begin(), s.end(), [](const Tok& t) { return IsPunct(t, "/"); })) {
    Seq divided;
    divided.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      if (!IsPunct(s[i], "/")) {
        divided.push_back(std::move(s[i]));
        continue;
      }
      size_t e = RightPrimaryEnd(s, i + 1);
      if (e == i + 1 || i == 0 || Level(s[e - 1]) != kOperand) Throw("operator / needs an operand on each side");
      Seq cast(std::make_move_iterator(s.begin() + long(i + 1)),
               std::make_move_iterator(s.begin() + long(e)));
      cast.push_back(MakeIdent("AS"));
      cast.push_back(MakeIdent("REAL"));
      divided.push_back(std::move(s[i]));
      divided.push_back(MakeIdent("CAST"));
      divided.push_back(MakeGroup(std::move(cast)));
      i = e - 1;
    }
    s = std::move(divided);
  }
  RewriteBinary(s, OpIDiv, 70, "jet_idiv", "\\");
  RewriteBinary(s, OpMod, 60, "jet_mod", "Mod");
  // '+' joins texts as well as adding numbers; both '+' and '-' move dates.
  RewriteBinary(s, OpAddSub, 50, "jet_add", "+", "jet_sub", Chain::Signed, "jet_addsub");
  RewriteBinary(s, OpCat, 40, "jet_cat", "&", nullptr, Chain::Joined);
  RewriteBinary(s, OpXor, 16, "jet_xor", "Xor");
  RewriteBinary(s, OpEqv, 14, "jet_eqv", "Eqv");
  RewriteBinary(s, OpImp, 12, "jet_imp", "Imp");
  // x [NOT] IN ('text', ...) compares with x's collation: x is given the one of Access text.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (!IsKw(s[i], "IN") || s[i + 1].type != Tok::Group || s[i + 1].kids.empty() ||
        IsKw(s[i + 1].kids[0], "SELECT"))
      continue;
    bool letters = false;
    for (const Tok& k : s[i + 1].kids)
      if (k.type == Tok::Str && HasLetter(k.text)) letters = true;
    if (!letters) continue;
    size_t end = i > 0 && IsKw(s[i - 1], "NOT") ? i - 1 : i;
    Seq head(std::make_move_iterator(s.begin()), std::make_move_iterator(s.begin() + long(end)));
    size_t start = LeftOperandStart(head, 30);
    if (start == head.size()) continue;
    Seq lhs(std::make_move_iterator(head.begin() + long(start)), std::make_move_iterator(head.end()));
    head.resize(start);
    head.push_back(MakeGroup(std::move(lhs)));
    head.push_back(MakeIdent("COLLATE"));
    head.push_back(MakeIdent(kNoCaseCollation));
    size_t added = head.size();
    head.insert(head.end(), std::make_move_iterator(s.begin() + long(end)), std::make_move_iterator(s.end()));
    s = std::move(head);
    i = added + (i - end);
  }
  // Text literals compare without case, as all text does in Access: a comparison with a literal
  // takes the literal's collation even where the other side is computed. Literals without letters
  // (numbers, dates) keep the plain collation, so that indexes on number and date columns serve
  // comparisons with them.
  {
    bool any = false;
    for (const Tok& t : s)
      if (t.type == Tok::Str && HasLetter(t.text)) any = true;
    if (any) {
      Seq collated;
      collated.reserve(s.size() + 8);
      for (size_t i = 0; i < s.size(); ++i) {
        bool literal = s[i].type == Tok::Str && !(i > 0 && IsKw(s[i - 1], "AS")) && HasLetter(s[i].text);
        collated.push_back(std::move(s[i]));
        if (literal) {
          collated.push_back(MakeIdent("COLLATE"));
          collated.push_back(MakeIdent(kNoCaseCollation));
        }
      }
      s = std::move(collated);
    }
  }
  if (!s.empty() && IsKw(s[0], "SELECT")) TransformSelect(s, top, top);
}

// ---------------------------------------------------------------------------------------------
// SELECT

// Index of the first top-level keyword kw at or after from, or npos.
size_t FindKw(const Seq& s, const char* kw, size_t from = 0) {
  for (size_t i = from; i < s.size(); ++i)
    if (IsKw(s[i], kw)) return i;
  return std::string::npos;
}

std::string FoldName(const Tok& t) {
  return ulm::utf8::Upper(t.text);
}

// Replaces references to the aliases of other select items by the aliased expressions, as Access
// lets a select item use the result of another.
void SubstituteAliases(Seq& s, const std::map<std::string, Seq>& aliases, const std::string& own, int depth) {
  for (size_t i = 0; i < s.size(); ++i) {
    Tok& t = s[i];
    if (t.type == Tok::Group) {
      if (!t.kids.empty() && IsKw(t.kids[0], "SELECT")) continue;
      SubstituteAliases(t.kids, aliases, own, depth);
      continue;
    }
    if (t.type != Tok::Ident && t.type != Tok::Name) continue;
    if (t.type == Tok::Ident && IsReservedWord(t)) continue;
    if (i > 0 && IsPunct(s[i - 1], ".")) continue;
    if (i + 1 < s.size() && (IsPunct(s[i + 1], ".") || s[i + 1].type == Tok::Group)) continue;
    std::string key = FoldName(t);
    if (key == own) continue;
    auto it = aliases.find(key);
    if (it == aliases.end() || depth > 8) continue;
    Seq expr = it->second;
    SubstituteAliases(expr, aliases, key, depth + 1);
    t = MakeGroup(std::move(expr));
  }
}

bool HasTopLevelLimit(const Seq& s) {
  return FindKw(s, "LIMIT") != std::string::npos;
}

// A part of a compound SELECT with its own TOP becomes a subquery, since SQLite limits only the
// whole compound.
void TransformUnionPart(Seq& part) {
  if (part.empty() || !IsKw(part[0], "SELECT")) return;
  TransformSelect(part, false, true);
  if (HasTopLevelLimit(part)) {
    Seq wrapped{MakeIdent("SELECT"), MakePunct("*"), MakeIdent("FROM"), MakeGroup(std::move(part))};
    part = std::move(wrapped);
  }
}

void ApplyDistinctRow(Seq& s, size_t listBegin, size_t listEnd, const Tok& rowId, bool groupItems);

// ORDER BY terms computed from text (calls, concatenations) sort without case as Access sorts;
// names and column numbers keep their own order (a text column has the collation already, and
// an index can serve it).
void CollateComputedOrder(Seq& s, size_t from) {
  size_t order = FindKw(s, "ORDER", from);
  if (order == std::string::npos || order + 1 >= s.size() || !IsKw(s[order + 1], "BY")) return;
  size_t end = order + 2;
  while (end < s.size() && !IsKw(s[end], "LIMIT") && !IsKw(s[end], "UNION")) ++end;
  std::vector<Seq> terms = SplitCommas(Seq(s.begin() + long(order + 2), s.begin() + long(end)));
  bool changed = false;
  for (Seq& t : terms) {
    Seq dir;
    if (!t.empty() && (IsKw(t.back(), "ASC") || IsKw(t.back(), "DESC"))) {
      dir.push_back(t.back());
      t.pop_back();
    }
    bool simple = t.size() == 1 || (t.size() == 3 && IsPunct(t[1], "."));
    bool computed = false;
    for (size_t k = 0; k + 1 < t.size(); ++k)
      if (t[k].type == Tok::Ident && t[k + 1].type == Tok::Group) computed = true;
    if (!simple && computed) {
      Seq wrapped{MakeGroup(std::move(t)), MakeIdent("COLLATE"), MakeIdent(kNoCaseCollation)};
      t = std::move(wrapped);
      changed = true;
    }
    t.insert(t.end(), dir.begin(), dir.end());
  }
  if (!changed) return;
  Seq joined = JoinCommas(terms);
  s.erase(s.begin() + long(order + 2), s.begin() + long(end));
  s.insert(s.begin() + long(order + 2), joined.begin(), joined.end());
}

// TOP n [PERCENT] of an ordered SELECT returns, as Access does, also the rows whose ORDER BY values
// equal those of the last row: the limit is the number of rows ranked within the first n (or the
// percentage of all rows). s is the statement from SELECT to the end of its ORDER BY; listBegin
// is the first token of its select list. False when the statement is not ordered, or its order
// cannot be ranked apart from the statement (a DISTINCT list with '*'): then exactly n rows.
bool LimitWithTies(Seq& s, size_t listBegin, const std::string& count, bool percent) {
  size_t order = FindKw(s, "ORDER", listBegin);
  if (order == std::string::npos || order + 1 >= s.size() || !IsKw(s[order + 1], "BY")) return false;
  if (percent && std::strtod(count.c_str(), nullptr) >= 100.0) return true;
  size_t from = FindKw(s, "FROM", listBegin);
  if (from == std::string::npos || from > order) return false;
  bool distinct = false;
  for (size_t k = 1; k < listBegin; ++k)
    if (IsKw(s[k], "DISTINCT")) distinct = true;
  // The select items without their aliases: ORDER BY may name an item by its number or alias.
  std::vector<Seq> items = SplitCommas(Seq(s.begin() + long(listBegin), s.begin() + long(from)));
  std::map<std::string, size_t> aliasOf;
  for (size_t k = 0; k < items.size(); ++k) {
    Seq& it = items[k];
    if (it.size() >= 3 && IsKw(it[it.size() - 2], "AS") &&
        (it.back().type == Tok::Ident || it.back().type == Tok::Name)) {
      aliasOf[FoldName(it.back())] = k;
      it.resize(it.size() - 2);
    }
    if (distinct && (it.empty() || IsPunct(it.back(), "*"))) return false;
  }
  std::vector<Seq> terms = SplitCommas(Seq(s.begin() + long(order + 2), s.end()));
  for (Seq& t : terms) {
    if (t.empty()) continue;
    size_t n = (t.size() == 2 && (IsKw(t[1], "ASC") || IsKw(t[1], "DESC"))) ? 1 : t.size();
    if (n != 1) continue;
    size_t item = items.size();
    if (t[0].type == Tok::Num) {
      item = size_t(std::strtol(t[0].text.c_str(), nullptr, 10)) - 1;
    } else if (t[0].type == Tok::Ident || t[0].type == Tok::Name) {
      auto a = aliasOf.find(FoldName(t[0]));
      if (a != aliasOf.end()) item = a->second;
    }
    if (item < items.size()) {
      // Column numbers count the columns '*' and 't.*' stand for: not ranked apart then.
      if (t[0].type == Tok::Num)
        for (size_t k = 0; k <= item; ++k)
          if (items[k].empty() || IsPunct(items[k].back(), "*")) return false;
      t[0] = MakeGroup(items[item]);
    }
  }
  Seq rank{MakeIdent("SELECT"), MakeRaw("rank()"), MakeIdent("OVER"), MakeGroup({})};
  Seq& over = rank.back().kids;
  over.push_back(MakeIdent("ORDER"));
  over.push_back(MakeIdent("BY"));
  Seq joined = JoinCommas(terms);
  over.insert(over.end(), joined.begin(), joined.end());
  rank.push_back(MakeIdent("AS"));
  rank.push_back(MakeIdent("jet_rank"));
  if (percent) {
    rank.push_back(MakePunct(","));
    rank.push_back(MakeRaw("count(*) OVER () AS jet_rows"));
  }
  rank.insert(rank.end(), s.begin() + long(from), s.begin() + long(order));
  // DISTINCT ranks the distinct rows: grouped by every item.
  if (distinct && FindKw(s, "GROUP", from) == std::string::npos) {
    rank.push_back(MakeIdent("GROUP"));
    rank.push_back(MakeIdent("BY"));
    Seq keys = JoinCommas(items);
    rank.insert(rank.end(), keys.begin(), keys.end());
  }
  std::string within = percent ? "CAST(jet_rows * " + count + " / 100.0 + 0.999999 AS INTEGER)" : count;
  s.push_back(MakeIdent("LIMIT"));
  s.push_back(MakeRaw("(SELECT count(*) FROM (" + ToSql(rank) + ") WHERE jet_rank <= " + within + ")"));
  return true;
}

// A select item may use the alias of another item (Access allows it): the aliased expression is
// put in its place. The list runs from s[i] to s[listEnd], which moves with the change.
void SubstituteItemAliases(Seq& s, size_t i, size_t& listEnd) {
  std::vector<Seq> items = SplitCommas(Seq(s.begin() + long(i), s.begin() + long(listEnd)));
  std::map<std::string, Seq> aliases;
  std::vector<std::string> own(items.size());
  for (size_t k = 0; k < items.size(); ++k) {
    Seq& it = items[k];
    if (it.size() >= 3 && IsKw(it[it.size() - 2], "AS") &&
        (it.back().type == Tok::Ident || it.back().type == Tok::Name)) {
      own[k] = FoldName(it.back());
      aliases[own[k]] = Seq(it.begin(), it.end() - 2);
    }
  }
  if (aliases.empty()) return;
  for (size_t k = 0; k < items.size(); ++k) {
    Seq& it = items[k];
    bool aliased = !own[k].empty();
    Seq expr(it.begin(), aliased ? it.end() - 2 : it.end());
    SubstituteAliases(expr, aliases, own[k], 0);
    if (aliased) expr.insert(expr.end(), it.end() - 2, it.end());
    it = std::move(expr);
  }
  Seq joined = JoinCommas(items);
  s.erase(s.begin() + long(i), s.begin() + long(listEnd));
  s.insert(s.begin() + long(i), joined.begin(), joined.end());
  listEnd = i + joined.size();
}

// HAVING without GROUP BY whose condition uses no totals filters rows, as a WHERE condition
// (the system counts equipment of one kind that way).
void HavingAsWhere(Seq& s, size_t listEnd) {
  size_t having = FindKw(s, "HAVING", listEnd);
  if (having != std::string::npos && FindKw(s, "GROUP", listEnd) == std::string::npos) {
    size_t hend = having + 1;
    while (hend < s.size() && !IsKw(s[hend], "ORDER") && !IsKw(s[hend], "UNION")) ++hend;
    Seq cond(s.begin() + long(having + 1), s.begin() + long(hend));
    if (!HasAggregate(cond)) {
      size_t where = FindKw(s, "WHERE", listEnd);
      if (where != std::string::npos && where < having) {
        Seq wcond(s.begin() + long(where + 1), s.begin() + long(having));
        Seq merged;
        merged.push_back(MakeGroup(std::move(wcond)));
        merged.push_back(MakeIdent("AND"));
        merged.push_back(MakeGroup(std::move(cond)));
        s.erase(s.begin() + long(where + 1), s.begin() + long(hend));
        s.insert(s.begin() + long(where + 1), merged.begin(), merged.end());
      } else {
        s[having] = MakeIdent("WHERE");
      }
    }
  }
}

void TransformSelect(Seq& s, bool top, bool ties) {
  std::vector<size_t> unions;
  for (size_t i = 0; i < s.size(); ++i)
    if (IsKw(s[i], "UNION")) unions.push_back(i);
  if (!unions.empty()) {
    // Each part once, in one pass over the compound, however many parts it has.
    Seq out;
    out.reserve(s.size());
    size_t begin = 0;
    for (size_t u = 0; u < unions.size(); ++u) {
      Seq head(std::make_move_iterator(s.begin() + long(begin)), std::make_move_iterator(s.begin() + long(unions[u])));
      if (FindKw(head, "INTO") != std::string::npos) {
        // SELECT ... INTO t FROM ... UNION ...: the whole compound fills the new table.
        TransformSelect(head, u == 0 && top, true);
      } else {
        TransformUnionPart(head);
      }
      out.insert(out.end(), std::make_move_iterator(head.begin()), std::make_move_iterator(head.end()));
      size_t k = unions[u] + 1;
      if (k < s.size() && IsKw(s[k], "ALL")) ++k;
      for (size_t j = unions[u]; j < k; ++j) out.push_back(std::move(s[j]));
      begin = k;
      // What follows is one part when it does not start a plain SELECT of its own.
      if (u + 1 < unions.size() && !(begin < s.size() && IsKw(s[begin], "SELECT"))) break;
    }
    Seq rest(std::make_move_iterator(s.begin() + long(begin)), std::make_move_iterator(s.end()));
    TransformUnionPart(rest);
    out.insert(out.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    s = std::move(out);
    return;
  }
  size_t i = 1;
  bool distinctRow = i < s.size() && IsKw(s[i], "DISTINCTROW");
  if (distinctRow) s.erase(s.begin() + long(i));
  while (i < s.size() && (IsKw(s[i], "DISTINCT") || IsKw(s[i], "ALL"))) ++i;
  std::string topCount;
  bool percent = false;
  if (i < s.size() && IsKw(s[i], "TOP")) {
    if (i + 1 >= s.size() || s[i + 1].type != Tok::Num) Throw("TOP needs a number");
    topCount = s[i + 1].text;
    size_t cut = 2;
    if (i + 2 < s.size() && IsKw(s[i + 2], "PERCENT")) {
      percent = true;
      cut = 3;
    }
    s.erase(s.begin() + long(i), s.begin() + long(i + cut));
  }
  // The select list.
  size_t listEnd = i;
  while (listEnd < s.size() && !IsKw(s[listEnd], "FROM") && !IsKw(s[listEnd], "INTO") &&
         !IsKw(s[listEnd], "UNION") && !IsKw(s[listEnd], "WHERE") && !IsKw(s[listEnd], "ORDER") &&
         !IsKw(s[listEnd], "GROUP") && !IsKw(s[listEnd], "HAVING"))
    ++listEnd;
  SubstituteItemAliases(s, i, listEnd);
  // SELECT ... INTO t
  Seq intoTable;
  if (listEnd < s.size() && IsKw(s[listEnd], "INTO")) {
    if (!top) Throw("SELECT ... INTO is allowed only as a whole statement");
    size_t k = listEnd + 1;
    if (k >= s.size() || (s[k].type != Tok::Ident && s[k].type != Tok::Name))
      Throw("SELECT ... INTO needs a table name");
    intoTable.push_back(s[k]);
    ++k;
    if (k < s.size() && IsKw(s[k], "IN")) Throw("SELECT ... INTO another database is not supported");
    s.erase(s.begin() + long(listEnd), s.begin() + long(k));
  }
  // HAVING without GROUP BY whose condition uses no totals filters rows, as a WHERE condition
  // (the system counts equipment of one kind that way).
  HavingAsWhere(s, listEnd);
  if (distinctRow) ApplyDistinctRow(s, i, listEnd, MakeIdent("rowid"), false);
  CollateComputedOrder(s, listEnd);
  if (!topCount.empty() && ties && LimitWithTies(s, i, topCount, percent)) {
    // TOP with ORDER BY: the rows tied with the last one come too.
  } else if (!topCount.empty()) {
    if (!percent) {
      s.push_back(MakeIdent("LIMIT"));
      s.push_back(MakeRaw(topCount));
    } else if (std::strtod(topCount.c_str(), nullptr) < 100.0) {
      size_t order = FindKw(s, "ORDER", listEnd);
      Seq inner(s.begin(), order == std::string::npos ? s.end() : s.begin() + long(order));
      std::string count = "(SELECT CAST(count(*) * " + topCount + " / 100.0 + 0.999999 AS INTEGER) FROM (" +
                          ToSql(inner) + "))";
      s.push_back(MakeIdent("LIMIT"));
      s.push_back(MakeRaw(count));
    }
  }
  if (!intoTable.empty()) {
    Seq head{MakeIdent("CREATE"), MakeIdent("TABLE"), intoTable[0], MakeIdent("AS")};
    s.insert(s.begin(), head.begin(), head.end());
  }
}

// The first token of the select list of the SELECT at s[from].
size_t SelectListStart(const Seq& s, size_t from) {
  size_t i = from + 1;
  while (i < s.size() && (IsKw(s[i], "DISTINCT") || IsKw(s[i], "ALL"))) ++i;
  return i;
}

// The end of the clause that starts at i: the next clause word of the statement (or its end).
size_t ClauseEnd(const Seq& s, size_t i) {
  while (i < s.size() && !IsKw(s[i], "FROM") && !IsKw(s[i], "UNION") && !IsKw(s[i], "WHERE") &&
         !IsKw(s[i], "GROUP") && !IsKw(s[i], "HAVING") && !IsKw(s[i], "ORDER") && !IsKw(s[i], "LIMIT"))
    ++i;
  return i;
}

// Result columns as Access names them. s[from] is the SELECT of the statement (of its first part
// when it is a compound). An expression without a name is Expr1000, Expr1001 ... by its place in
// the select list; with qualifyShared, a qualified column whose name another column of the list
// shares comes back under its qualified name as written (NODE.NAMENODE, NODE_1.NAMENODE).
void NameResultColumns(Seq& s, size_t from, bool qualifyShared) {
  if (from >= s.size() || !IsKw(s[from], "SELECT")) return;
  size_t i = SelectListStart(s, from);
  size_t end = ClauseEnd(s, i);
  std::vector<Seq> items = SplitCommas(Seq(s.begin() + long(i), s.begin() + long(end)));
  auto isName = [](const Tok& t) { return (t.type == Tok::Ident && !IsReservedWord(t)) || t.type == Tok::Name; };
  std::vector<std::string> column(items.size()), qualified(items.size());
  bool changed = false;
  for (size_t k = 0; k < items.size(); ++k) {
    Seq& it = items[k];
    if (it.empty() || IsPunct(it.back(), "*")) continue;
    size_t n = it.size();
    // Named with AS, or with a name written right after the expression.
    bool implicit = n >= 2 && isName(it[n - 1]) && it[n - 2].type != Tok::Punct && !IsKw(it[n - 2], "COLLATE") &&
                    !(IsReservedWord(it[n - 2]) && !IsKw(it[n - 2], "END"));
    if (n >= 2 && (IsKw(it[n - 2], "AS") || implicit)) continue;
    if (n == 1 && isName(it[0])) {
      column[k] = FoldName(it[0]);
      continue;
    }
    if (n == 3 && isName(it[0]) && IsPunct(it[1], ".") && isName(it[2])) {
      column[k] = FoldName(it[2]);
      qualified[k] = (it[0].written.empty() ? it[0].text : it[0].written) + "." + it[2].text;
      continue;
    }
    it.push_back(MakeIdent("AS"));
    it.push_back(MakeName("Expr" + std::to_string(1000 + k)));
    changed = true;
  }
  if (qualifyShared)
    for (size_t k = 0; k < items.size(); ++k) {
      if (qualified[k].empty() || std::count(column.begin(), column.end(), column[k]) < 2) continue;
      items[k].push_back(MakeIdent("AS"));
      items[k].push_back(MakeName(qualified[k]));
      changed = true;
    }
  if (!changed) return;
  Seq joined = JoinCommas(items);
  s.erase(s.begin() + long(i), s.begin() + long(end));
  s.insert(s.begin() + long(i), joined.begin(), joined.end());
}

// ---------------------------------------------------------------------------------------------
// Tables named in FROM parts of joined statements

bool IsTableToken(const Tok& t) {
  return (t.type == Tok::Ident && !IsReservedWord(t)) || t.type == Tok::Name || t.type == Tok::Raw;
}

// A table alone in brackets, "(t)" or "(t AS a)", as a join's side or the whole FROM part: Access
// takes it as the table, SQLite makes its names ambiguous and the server refuses it. The brackets
// go; a join in brackets keeps them, and its first side is looked at the same way.
bool IsBracketedLoneTable(const Tok& g) {
  const Seq& k = g.kids;
  if (g.type != Tok::Group || k.empty() || !IsTableToken(k[0]) || IsKw(k[0], "SELECT")) return false;
  if (k.size() == 1) return true;
  if (k.size() == 2) return IsTableToken(k[1]);
  return k.size() == 3 && IsKw(k[1], "AS") && IsTableToken(k[2]);
}

void UnbracketLoneTables(Seq& s, bool startsWithTable) {
  bool expectTable = startsWithTable, inFrom = startsWithTable;
  for (size_t i = 0; i < s.size(); ++i) {
    Tok& t = s[i];
    if (IsKw(t, "FROM") || IsKw(t, "JOIN")) {
      expectTable = inFrom = true;
      continue;
    }
    if (IsKw(t, "WHERE") || IsKw(t, "GROUP") || IsKw(t, "ORDER") || IsKw(t, "HAVING") || IsKw(t, "SET") ||
        IsKw(t, "UNION") || IsKw(t, "SELECT") || IsKw(t, "VALUES") || IsKw(t, "ON"))
      inFrom = false;
    if (IsPunct(t, ",") && inFrom) {
      expectTable = true;
      continue;
    }
    if (t.type == Tok::Group) {
      if (expectTable && IsBracketedLoneTable(t)) {
        Seq kids = std::move(t.kids);
        s.erase(s.begin() + long(i));
        s.insert(s.begin() + long(i), kids.begin(), kids.end());
        i += kids.size() - 1;
        expectTable = false;
        continue;
      }
      // "((t))": the inner brackets first, then the outer ones hold a lone table too.
      UnbracketLoneTables(t.kids, expectTable && !(t.kids.size() > 0 && IsKw(t.kids[0], "SELECT")));
      if (expectTable && IsBracketedLoneTable(t)) {
        --i;
        continue;
      }
      SetDepth(t);
    }
    expectTable = false;
  }
}

// The index of the alias after a table reference at i ("t a" or "t AS a"), or 0 when it has none.
size_t AliasAfter(const Seq& s, size_t i) {
  size_t k = i + 1;
  if (k < s.size() && IsKw(s[k], "AS")) ++k;
  return k < s.size() && (s[k].type == Tok::Name || (s[k].type == Tok::Ident && !IsReservedWord(s[k]))) ? k : 0;
}

struct TableRef {
  Tok table;
  Tok alias;  // empty text when none
  bool hasAlias = false;
};

// Collects the table references of a FROM part (with joins and groups) in order.
void CollectTables(const Seq& s, std::vector<TableRef>& out) {
  bool expectTable = true;
  for (size_t i = 0; i < s.size(); ++i) {
    const Tok& t = s[i];
    if (t.type == Tok::Group) {
      if (expectTable && !(t.kids.size() && IsKw(t.kids[0], "SELECT"))) CollectTables(t.kids, out);
      if (expectTable && t.kids.size() && IsKw(t.kids[0], "SELECT")) {
        // A subquery used as a table: only its alias can be named.
        TableRef r;
        r.table = t;
        if (i + 2 < s.size() && IsKw(s[i + 1], "AS")) {
          r.alias = s[i + 2];
          r.hasAlias = true;
        }
        out.push_back(r);
      }
      expectTable = false;
      continue;
    }
    if (IsKw(t, "JOIN") || IsPunct(t, ",")) {
      expectTable = true;
      continue;
    }
    if (expectTable && IsTableToken(t)) {
      TableRef r;
      r.table = t;
      if (const size_t k = AliasAfter(s, i)) {
        r.alias = s[k];
        r.hasAlias = true;
        i = k;
      }
      out.push_back(r);
      expectTable = false;
      continue;
    }
    if (expectTable && !IsKw(t, "INNER") && !IsKw(t, "LEFT") && !IsKw(t, "RIGHT") && !IsKw(t, "OUTER"))
      expectTable = false;
  }
}

// The table a qualifier (table name or alias) of a joined statement stands for.
const TableRef* FindTable(const std::vector<TableRef>& tables, const Tok& qualifier) {
  std::string q = FoldName(qualifier);
  for (const TableRef& r : tables)
    if (r.hasAlias && FoldName(r.alias) == q) return &r;
  for (const TableRef& r : tables)
    if (r.table.type != Tok::Group && FoldName(r.table) == q) return &r;
  return nullptr;
}

Tok QualifierOf(const TableRef& r) {
  return r.hasAlias ? r.alias : r.table;
}

// Qualifiers (table names or aliases) of the column references in a select list; false when a
// reference is not qualified or the list uses *.
bool CollectQualifiers(const Seq& s, std::vector<std::string>& out) {
  for (size_t i = 0; i < s.size(); ++i) {
    const Tok& t = s[i];
    if (t.type == Tok::Group) {
      if (!t.kids.empty() && IsKw(t.kids[0], "SELECT")) return false;
      if (!CollectQualifiers(t.kids, out)) return false;
      continue;
    }
    if (IsKw(t, "COLLATE") || IsKw(t, "AS")) {
      ++i;  // the collation, alias or type name after it
      continue;
    }
    if (IsPunct(t, "*") && !(i > 0 && IsPunct(s[i - 1], "."))) {
      if (i == 0 || i + 1 == s.size()) return false;  // SELECT * (not a product)
      continue;
    }
    if (t.type != Tok::Ident && t.type != Tok::Name) continue;
    if (t.type == Tok::Ident && IsReservedWord(t)) continue;
    if (i + 1 < s.size() && s[i + 1].type == Tok::Group && t.type == Tok::Ident) continue;  // a call
    if (i > 0 && IsPunct(s[i - 1], ".")) continue;                                          // a column
    if (i + 1 < s.size() && IsPunct(s[i + 1], ".")) {
      out.push_back(FoldName(t));
      continue;
    }
    return false;
  }
  return true;
}

// DISTINCTROW: one row for each combination of records of the tables whose columns are shown,
// however many rows of the other joined tables match them.
// rowId: the engine's name of a row's own identity; groupItems: the select items join the
// grouping (a server groups only by what it is told).
void ApplyDistinctRow(Seq& s, size_t listBegin, size_t listEnd, const Tok& rowId, bool groupItems) {
  if (FindKw(s, "GROUP", listEnd) != std::string::npos || FindKw(s, "HAVING", listEnd) != std::string::npos)
    return;
  Seq list(s.begin() + long(listBegin), s.begin() + long(listEnd));
  if (HasAggregate(list)) return;
  std::vector<std::string> qualifiers;
  if (!CollectQualifiers(list, qualifiers)) return;
  size_t from = FindKw(s, "FROM", listEnd);
  if (from == std::string::npos) return;
  size_t end = from + 1;
  while (end < s.size() && !IsKw(s[end], "WHERE") && !IsKw(s[end], "ORDER")) ++end;
  std::vector<TableRef> tables;
  CollectTables(Seq(s.begin() + long(from + 1), s.begin() + long(end)), tables);
  if (tables.size() < 2) return;
  std::vector<const TableRef*> shown;
  for (const std::string& q : qualifiers) {
    Tok name = MakeName(q);
    const TableRef* ref = FindTable(tables, name);
    if (!ref || ref->table.type == Tok::Group) return;
    if (std::find(shown.begin(), shown.end(), ref) == shown.end()) shown.push_back(ref);
  }
  if (shown.empty() || shown.size() == tables.size()) return;
  Seq group{MakeIdent("GROUP"), MakeIdent("BY")};
  for (size_t k = 0; k < shown.size(); ++k) {
    if (k) group.push_back(MakePunct(","));
    group.push_back(QualifierOf(*shown[k]));
    group.push_back(MakePunct("."));
    group.push_back(rowId);
  }
  if (groupItems)
    for (Seq& item : SplitCommas(list)) {
      if (item.size() >= 3 && IsKw(item[item.size() - 2], "AS")) item.resize(item.size() - 2);
      group.push_back(MakePunct(","));
      group.insert(group.end(), item.begin(), item.end());
    }
  size_t order = FindKw(s, "ORDER", listEnd);
  s.insert(order == std::string::npos ? s.end() : s.begin() + long(order), group.begin(), group.end());
}

bool IsSingleTable(const Seq& from) {
  if (from.empty() || !IsTableToken(from[0])) return false;
  if (from.size() == 1) return true;
  if (from.size() == 2)
    return from[1].type == Tok::Name || (from[1].type == Tok::Ident && !IsReservedWord(from[1]));
  return from.size() == 3 && IsKw(from[1], "AS");
}

// The temporary table of an external dBase file.
bool IsExternalTemp(const Tok& t) {
  return t.type == Tok::Raw && (t.text.rfind("temp.\"jet_ext_", 0) == 0 || t.text.rfind("pg_temp.\"jet_ext_", 0) == 0);
}

// Puts the table itself in place of the reference ref in a FROM part (with joins and groups),
// under the name the statement gives it; true when found.
bool ReplaceTableRef(Seq& s, const TableRef& ref, const std::string& source) {
  bool expectTable = true;
  for (size_t i = 0; i < s.size(); ++i) {
    Tok& t = s[i];
    if (t.type == Tok::Group) {
      if (expectTable && !(t.kids.size() && IsKw(t.kids[0], "SELECT")) && ReplaceTableRef(t.kids, ref, source))
        return true;
      expectTable = false;
      continue;
    }
    if (IsKw(t, "JOIN") || IsPunct(t, ",")) {
      expectTable = true;
      continue;
    }
    if (expectTable && IsTableToken(t)) {
      const size_t k = AliasAfter(s, i);
      const bool aliased = k != 0;
      if (t.type == ref.table.type && t.text == ref.table.text && aliased == ref.hasAlias &&
          (!aliased || s[k].text == ref.alias.text)) {
        Tok name = t;
        t = MakeRaw(source);
        if (!aliased) s.insert(s.begin() + long(i + 1), {MakeIdent("AS"), name});
        return true;
      }
      if (aliased) i = k;
      expectTable = false;
      continue;
    }
    if (expectTable && !IsKw(t, "INNER") && !IsKw(t, "LEFT") && !IsKw(t, "RIGHT") && !IsKw(t, "OUTER"))
      expectTable = false;
  }
  return false;
}

// The table a joined write changes. Rows are found by their row id, which a link to a table of
// another file under another name (a view) does not have: such a target is written as the linked
// table itself, which keeps the link's name in the FROM part.
Tok WrittenTable(Seq& from, const TableRef& ref, const LinkSources* links) {
  if (!links || !*links || ref.table.type == Tok::Group || ref.table.type == Tok::Raw) return ref.table;
  std::string source = (*links)(ref.table.text);
  if (source.empty()) return ref.table;
  if (!ReplaceTableRef(from, ref, source)) Throw("cannot find the changed table in the FROM part");
  return MakeRaw(source);
}

// A statement that writes one table, named in `part` (t, t alias or t AS alias): where t is a link
// reached through a view (another name than its table's, which a trigger of the view may not reach)
// the statement writes the linked table itself, under t's name. `aliased` false: the name stands
// alone (an insert's table).
void WriteLinkedTableItself(Seq& part, const LinkSources* links, bool aliased) {
  if (!links || !*links || part.empty() || (part[0].type != Tok::Ident && part[0].type != Tok::Name)) return;
  const std::string source = (*links)(part[0].text);
  if (source.empty()) return;
  Tok name = part[0];
  part[0] = MakeRaw(source);
  if (aliased && part.size() == 1) part.insert(part.begin() + 1, {MakeIdent("AS"), name});
}

// DELETE [t.*|*] FROM t [joins] [WHERE ...]
Seq TransformDelete(Seq& s, const LinkSources* links) {
  size_t from = FindKw(s, "FROM");
  if (from == std::string::npos) Throw("DELETE needs FROM");
  Seq spec(s.begin() + 1, s.begin() + long(from));
  const Tok* target = nullptr;
  if (spec.size() == 1 && IsPunct(spec[0], "*")) {
  } else if (spec.size() == 3 && IsTableToken(spec[0]) && IsPunct(spec[1], ".") && IsPunct(spec[2], "*")) {
    target = &spec[0];
  } else if (spec.size() == 1 && IsTableToken(spec[0])) {
    target = &spec[0];
  } else if (!spec.empty()) {
    Throw("cannot read the table list of DELETE");
  }
  size_t where = FindKw(s, "WHERE", from);
  Seq fromPart(s.begin() + long(from + 1), where == std::string::npos ? s.end() : s.begin() + long(where));
  Seq cond;
  if (where != std::string::npos) cond.assign(s.begin() + long(where + 1), s.end());
  // An empty condition must not delete every row.
  if (where != std::string::npos && cond.empty()) Throw("WHERE needs a condition");
  Seq out{MakeIdent("DELETE"), MakeIdent("FROM")};
  if (IsSingleTable(fromPart)) {
    // "DELETE t.* FROM x": t must be x (or its alias), never another table's name.
    std::vector<TableRef> only;
    CollectTables(fromPart, only);
    if (target && !FindTable(only, *target)) Throw("DELETE names a table that is not in its FROM part");
    if (IsExternalTemp(fromPart[0])) Throw("dBase tables are read only here");
    WriteLinkedTableItself(fromPart, links, true);
    out.insert(out.end(), fromPart.begin(), fromPart.end());
    if (!cond.empty()) {
      out.push_back(MakeIdent("WHERE"));
      out.insert(out.end(), cond.begin(), cond.end());
    }
    return out;
  }
  std::vector<TableRef> tables;
  CollectTables(fromPart, tables);
  if (tables.empty()) Throw("DELETE names no table");
  const TableRef* ref = target ? FindTable(tables, *target) : &tables[0];
  if (!ref || ref->table.type == Tok::Group) Throw("DELETE names a table that is not in its FROM part");
  if (IsExternalTemp(ref->table)) Throw("dBase tables are read only here");
  out.push_back(WrittenTable(fromPart, *ref, links));
  out.push_back(MakeIdent("WHERE"));
  out.push_back(MakeIdent("rowid"));
  out.push_back(MakeIdent("IN"));
  Seq sub{MakeIdent("SELECT"), QualifierOf(*ref), MakePunct("."), MakeIdent("rowid"), MakeIdent("FROM")};
  sub.insert(sub.end(), fromPart.begin(), fromPart.end());
  if (!cond.empty()) {
    sub.push_back(MakeIdent("WHERE"));
    sub.insert(sub.end(), cond.begin(), cond.end());
  }
  out.push_back(MakeGroup(std::move(sub)));
  return out;
}

// UPDATE t|joins SET ... [WHERE ...]; a joined update gives one statement per updated table.
std::vector<Seq> TransformUpdate(Seq& s, const LinkSources* links) {
  size_t set = FindKw(s, "SET");
  if (set == std::string::npos) Throw("UPDATE needs SET");
  size_t where = FindKw(s, "WHERE", set);
  Seq target(s.begin() + 1, s.begin() + long(set));
  Seq assigns(s.begin() + long(set + 1), where == std::string::npos ? s.end() : s.begin() + long(where));
  Seq cond;
  if (where != std::string::npos) cond.assign(s.begin() + long(where + 1), s.end());
  // An empty condition must not change every row.
  if (where != std::string::npos && cond.empty()) Throw("WHERE needs a condition");
  struct Assign {
    Tok qualifier;
    bool qualified = false;
    Tok column;
    Seq value;
  };
  std::vector<Assign> list;
  for (Seq& a : SplitCommas(assigns)) {
    Assign as;
    size_t eq = 0;
    while (eq < a.size() && !IsPunct(a[eq], "=")) ++eq;
    if (eq == a.size() || eq + 1 == a.size()) Throw("SET needs column = value");
    if (eq == 1 && (a[0].type == Tok::Ident || a[0].type == Tok::Name)) {
      as.column = a[0];
    } else if (eq == 3 && IsTableToken(a[0]) && IsPunct(a[1], ".") &&
               (a[2].type == Tok::Ident || a[2].type == Tok::Name)) {
      as.qualifier = a[0];
      as.qualified = true;
      as.column = a[2];
    } else {
      Throw("cannot read the column assigned in SET");
    }
    as.value.assign(a.begin() + long(eq + 1), a.end());
    list.push_back(std::move(as));
  }
  if (list.empty()) Throw("SET names no column");
  std::vector<Seq> result;
  if (IsSingleTable(target)) {
    // "UPDATE x SET t.c = ...": t must be x (or its alias).
    std::vector<TableRef> only;
    CollectTables(target, only);
    for (const Assign& a : list)
      if (a.qualified && !FindTable(only, a.qualifier)) Throw("SET names a table that is not joined: " + a.qualifier.text);
    WriteLinkedTableItself(target, links, true);
    Seq out{MakeIdent("UPDATE")};
    out.insert(out.end(), target.begin(), target.end());
    out.push_back(MakeIdent("SET"));
    for (size_t k = 0; k < list.size(); ++k) {
      if (k) out.push_back(MakePunct(","));
      out.push_back(list[k].column);
      out.push_back(MakePunct("="));
      out.insert(out.end(), list[k].value.begin(), list[k].value.end());
    }
    if (!cond.empty()) {
      out.push_back(MakeIdent("WHERE"));
      out.insert(out.end(), cond.begin(), cond.end());
    }
    result.push_back(std::move(out));
    return result;
  }
  std::vector<TableRef> tables;
  CollectTables(target, tables);
  if (tables.empty() || tables[0].table.type == Tok::Group) Throw("UPDATE names no table");
  // Assignments grouped by the table they change, in order of first appearance.
  std::vector<std::pair<const TableRef*, std::vector<const Assign*>>> groups;
  for (const Assign& a : list) {
    const TableRef* ref = a.qualified ? FindTable(tables, a.qualifier) : &tables[0];
    if (!ref || ref->table.type == Tok::Group)
      Throw("SET names a table that is not joined: " + a.qualifier.text);
    if (IsExternalTemp(ref->table)) Throw("dBase tables are read only here");
    size_t g = 0;
    while (g < groups.size() && groups[g].first != ref) ++g;
    if (g == groups.size()) groups.push_back({ref, {}});
    groups[g].second.push_back(&a);
  }
  std::vector<Tok> written;
  for (const auto& g : groups) written.push_back(WrittenTable(target, *g.first, links));
  // One source of the new values, computed from the rows as they were before any change: the
  // row of each updated table and the values for it.
  Seq sub{MakeIdent("SELECT")};
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g) sub.push_back(MakePunct(","));
    sub.push_back(QualifierOf(*groups[g].first));
    sub.push_back(MakePunct("."));
    sub.push_back(MakeIdent("rowid"));
    sub.push_back(MakeIdent("AS"));
    sub.push_back(MakeName("jet_rid" + std::to_string(g + 1)));
    for (size_t k = 0; k < groups[g].second.size(); ++k) {
      sub.push_back(MakePunct(","));
      sub.push_back(MakeGroup(groups[g].second[k]->value));
      sub.push_back(MakeIdent("AS"));
      sub.push_back(MakeName("jet_v" + std::to_string(g + 1) + "_" + std::to_string(k + 1)));
    }
  }
  sub.push_back(MakeIdent("FROM"));
  sub.insert(sub.end(), target.begin(), target.end());
  if (!cond.empty()) {
    sub.push_back(MakeIdent("WHERE"));
    sub.insert(sub.end(), cond.begin(), cond.end());
  }
  // Several tables changed: the values are kept in a temporary table first, so that the update of
  // one table does not change what the next one reads (Access changes them all at once).
  bool snapshot = groups.size() > 1;
  std::string temp;
  if (snapshot) {
    temp = "temp." + QuoteName("jet_upd_" + std::to_string(++g_tempCounter));
    result.push_back({MakeRaw("DROP TABLE IF EXISTS " + temp)});
    Seq create{MakeRaw("CREATE TEMP TABLE " + temp.substr(5) + " AS")};
    create.insert(create.end(), sub.begin(), sub.end());
    result.push_back(std::move(create));
  }
  for (size_t g = 0; g < groups.size(); ++g) {
    Seq out{MakeIdent("UPDATE"), written[g], MakeIdent("SET")};
    for (size_t k = 0; k < groups[g].second.size(); ++k) {
      if (k) out.push_back(MakePunct(","));
      out.push_back(groups[g].second[k]->column);
      out.push_back(MakePunct("="));
      out.push_back(MakeName("jet_u"));
      out.push_back(MakePunct("."));
      out.push_back(MakeName("jet_v" + std::to_string(g + 1) + "_" + std::to_string(k + 1)));
    }
    out.push_back(MakeIdent("FROM"));
    out.push_back(snapshot ? MakeRaw(temp) : MakeGroup(sub));
    out.push_back(MakeIdent("AS"));
    out.push_back(MakeName("jet_u"));
    out.push_back(MakeIdent("WHERE"));
    out.push_back(written[g]);
    out.push_back(MakePunct("."));
    out.push_back(MakeIdent("rowid"));
    out.push_back(MakePunct("="));
    out.push_back(MakeName("jet_u"));
    out.push_back(MakePunct("."));
    out.push_back(MakeName("jet_rid" + std::to_string(g + 1)));
    result.push_back(std::move(out));
  }
  if (snapshot) result.push_back({MakeRaw("DROP TABLE " + temp)});
  return result;
}

// ---------------------------------------------------------------------------------------------
// DDL

std::string TableNameOf(const Tok& t) {
  if (t.type != Tok::Ident && t.type != Tok::Name) Throw("expected a table name");
  return t.text;
}

struct ColumnType {
  std::string declared;  // type as stored in the schema
  bool text = false;     // compared without case
  bool counter = false;  // numbered by the database
};

// Maps an Access type (name and optional size) to the declared type the driver's catalogue reads.
ColumnType MapType(const Seq& def, size_t& k) {
  if (k >= def.size() || def[k].type != Tok::Ident) Throw("column type expected");
  std::string name = UpperAscii(def[k].text);
  ++k;
  std::string size;
  if (k < def.size() && def[k].type == Tok::Group) {
    size = ToSql(def[k].kids);
    ++k;
  }
  if (name == "DOUBLE" && k < def.size() && IsKw(def[k], "PRECISION")) ++k;
  if (name == "LONG" && k < def.size() && IsKw(def[k], "BINARY")) {
    ++k;
    name = "LONGBINARY";
  }
  if ((name == "CHARACTER" || name == "CHAR") && k < def.size() && IsKw(def[k], "VARYING")) {
    ++k;
    if (k < def.size() && def[k].type == Tok::Group) size = ToSql(def[k++].kids);
  }
  ColumnType r;
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (name == n) return true;
    return false;
  };
  if (is({"BYTE", "TINYINT", "INTEGER1"}))
    r.declared = "BYTE";
  else if (is({"SHORT", "SMALLINT", "INTEGER2"}))
    r.declared = "SMALLINT";
  else if (is({"LONG", "INT", "INTEGER", "INTEGER4"}))
    r.declared = "INTEGER";
  else if (is({"COUNTER", "AUTOINCREMENT", "IDENTITY"})) {
    r.declared = "COUNTER";
    r.counter = true;
  } else if (is({"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"}))
    r.declared = "REAL";
  else if (is({"DOUBLE", "FLOAT", "FLOAT8", "IEEEDOUBLE", "NUMBER"}))
    r.declared = "DOUBLE";
  else if (is({"CURRENCY", "MONEY"}))
    r.declared = "CURRENCY";
  else if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"}))
    r.declared = "DATETIME";
  else if (is({"BIT", "YESNO", "LOGICAL", "LOGICAL1", "BOOLEAN"}))
    r.declared = "BIT";
  else if (is({"TEXT", "VARCHAR", "CHAR", "CHARACTER", "STRING", "ALPHANUMERIC", "NVARCHAR", "NCHAR"})) {
    r.declared = "VARCHAR(" + (size.empty() ? std::string("255") : size) + ")";
    r.text = true;
  } else if (is({"MEMO", "LONGCHAR", "LONGTEXT", "NOTE", "NTEXT"})) {
    r.declared = "LONGCHAR";
    r.text = true;
  } else if (is({"LONGBINARY", "GENERAL", "OLEOBJECT", "IMAGE", "BINARY", "VARBINARY"}))
    r.declared = "LONGBINARY";
  else if (is({"DECIMAL", "NUMERIC", "DEC"}))
    r.declared = "DECIMAL" + (size.empty() ? std::string() : "(" + size + ")");
  else if (is({"GUID", "UNIQUEIDENTIFIER"}))
    r.declared = "GUID";
  else
    Throw("unknown column type " + def[k - 1 - (size.empty() ? 0 : 1)].text);
  // COUNTER(seed, step): numbering starts after the largest value whatever the seed and step.
  return r;
}

std::string CounterTrigger(const std::string& table, const std::string& column) {
  std::string trig = QuoteName("jet_counter$" + table + "$" + column);
  std::string t = QuoteName(table), c = QuoteName(column);
  return "CREATE TRIGGER " + trig + " AFTER INSERT ON " + t + " WHEN NEW." + c + " IS NULL BEGIN UPDATE " +
         t + " SET " + c + " = (SELECT ifnull(max(" + c + "), 0) + 1 FROM " + t +
         ") WHERE rowid = NEW.rowid; END";
}

std::string IndexStatement(bool unique, const std::string& index, const std::string& table, const Seq& cols,
                           bool ignoreNull);

// One column definition: name, Access type, then constraints SQLite reads as they are.
Seq ColumnDefinition(const Seq& def, const std::string& table, std::vector<std::string>& extra) {
  if (def.empty() || (def[0].type != Tok::Ident && def[0].type != Tok::Name)) Throw("column name expected");
  size_t k = 1;
  ColumnType type = MapType(def, k);
  Seq out{def[0], MakeRaw(type.declared)};
  if (type.text) {
    out.push_back(MakeIdent("COLLATE"));
    out.push_back(MakeIdent("JETNOCASE"));
  }
  for (; k < def.size(); ++k) {
    if (IsKw(def[k], "WITH") && k + 1 < def.size() &&
        (IsKw(def[k + 1], "COMPRESSION") || IsKw(def[k + 1], "COMP"))) {
      ++k;
      continue;
    }
    // A UNIQUE column constraint becomes an index of its own, named after the constraint (else
    // "Index_<column>"), so that it can be dropped by the name the catalogue shows.
    std::string uniqueName;
    if (IsKw(def[k], "CONSTRAINT") && k + 2 < def.size() && IsKw(def[k + 2], "UNIQUE")) {
      uniqueName = TableNameOf(def[k + 1]);
      k += 2;
    }
    if (IsKw(def[k], "UNIQUE")) {
      if (uniqueName.empty()) uniqueName = "Index_" + def[0].text;
      extra.push_back(IndexStatement(true, uniqueName, table, Seq{def[0]}, false));
      continue;
    }
    out.push_back(def[k]);
  }
  if (type.counter) extra.push_back(CounterTrigger(table, def[0].text));
  return out;
}

std::vector<std::string> ColumnNames(const Seq& cols) {
  std::vector<std::string> names;
  for (const Seq& c : SplitCommas(cols)) {
    if (c.empty() || (c[0].type != Tok::Ident && c[0].type != Tok::Name))
      Throw("column name expected in index");
    names.push_back(c[0].text);
  }
  if (names.empty()) Throw("an index needs columns");
  return names;
}

std::string IndexStatement(bool unique, const std::string& index, const std::string& table, const Seq& cols,
                           bool ignoreNull) {
  std::string sql = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
                    QuoteName(IndexStorageName(table, index)) + " ON " + QuoteName(table) + " (" +
                    ToSql(cols) + ")";
  if (ignoreNull) {
    std::vector<std::string> names = ColumnNames(cols);
    for (size_t k = 0; k < names.size(); ++k)
      sql += (k ? " AND " : " WHERE ") + QuoteName(names[k]) + " IS NOT NULL";
  }
  return sql;
}

// CONSTRAINT name UNIQUE|PRIMARY KEY (cols) of ALTER TABLE ... ADD, and named UNIQUE table
// constraints of CREATE TABLE: kept as indexes named after the constraint, so that they can be
// dropped by name.
std::vector<std::string> TransformCreateTable(const Seq& s) {
  size_t k = 1;
  bool temp = false;
  if (k < s.size() && (IsKw(s[k], "TEMP") || IsKw(s[k], "TEMPORARY"))) {
    temp = true;
    ++k;
  }
  if (k >= s.size() || !IsKw(s[k], "TABLE")) Throw("CREATE TABLE expected");
  ++k;
  if (k + 1 >= s.size() || s[k + 1].type != Tok::Group) {
    if (k + 2 < s.size() && IsKw(s[k + 1], "AS")) Throw("CREATE TABLE ... AS is not Access SQL");
    Throw("CREATE TABLE needs its column list");
  }
  if (k + 2 != s.size()) Throw("unexpected words after CREATE TABLE");
  std::string table = TableNameOf(s[k]);
  std::vector<std::string> extra;
  std::vector<Seq> defs;
  for (Seq& d : SplitCommas(s[k + 1].kids)) {
    if (d.empty()) Throw("empty column definition");
    if (IsKw(d[0], "CONSTRAINT")) {
      if (d.size() >= 3 && IsKw(d[2], "UNIQUE")) {
        if (d.size() != 4 || d[3].type != Tok::Group) Throw("UNIQUE needs its columns");
        extra.push_back(IndexStatement(true, d[1].text, table, d[3].kids, false));
        continue;
      }
      defs.push_back(d);
      continue;
    }
    if (IsKw(d[0], "UNIQUE")) {
      if (d.size() != 2 || d[1].type != Tok::Group) Throw("UNIQUE needs its columns");
      std::string name = "Index";
      for (const std::string& c : ColumnNames(d[1].kids)) name += "_" + c;
      extra.push_back(IndexStatement(true, name, table, d[1].kids, false));
      continue;
    }
    if (IsKw(d[0], "PRIMARY") || IsKw(d[0], "FOREIGN") || IsKw(d[0], "CHECK")) {
      defs.push_back(d);
      continue;
    }
    defs.push_back(ColumnDefinition(d, table, extra));
  }
  std::string sql = std::string("CREATE ") + (temp ? "TEMP " : "") + "TABLE " + QuoteName(table) + " (" +
                    ToSql(JoinCommas(defs)) + ")";
  std::vector<std::string> out{sql};
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

std::vector<std::string> TransformCreateIndex(const Seq& s) {
  size_t k = 1;
  bool unique = false;
  if (IsKw(s[k], "UNIQUE")) {
    unique = true;
    ++k;
  }
  if (k + 5 > s.size() || !IsKw(s[k], "INDEX") || !IsKw(s[k + 2], "ON") || s[k + 4].type != Tok::Group)
    Throw("CREATE INDEX name ON table (columns) expected");
  std::string index = TableNameOf(s[k + 1]);
  std::string table = TableNameOf(s[k + 3]);
  const Seq& cols = s[k + 4].kids;
  bool ignoreNull = false;
  size_t w = k + 5;
  if (w < s.size()) {
    if (!IsKw(s[w], "WITH")) Throw("unexpected words after CREATE INDEX");
    for (++w; w < s.size(); ++w) {
      if (IsKw(s[w], "PRIMARY"))
        unique = true;
      else if (IsKw(s[w], "IGNORE") && w + 1 < s.size() && IsKw(s[w + 1], "NULL"))
        ignoreNull = true, ++w;
      else if (IsKw(s[w], "DISALLOW") && w + 1 < s.size() && IsKw(s[w + 1], "NULL"))
        ++w;  // not kept: SQLite has no NOT NULL on an index
      else
        Throw("unknown index option " + s[w].text);
    }
  }
  return {IndexStatement(unique, index, table, cols, ignoreNull)};
}

// DROP INDEX x ON t, DROP INDEX t.x
std::vector<std::string> TransformDropIndex(const Seq& s) {
  if (s.size() == 5 && IsKw(s[3], "ON"))
    return {"DROP INDEX " + QuoteName(IndexStorageName(TableNameOf(s[4]), TableNameOf(s[2])))};
  if (s.size() == 5 && IsPunct(s[3], "."))
    return {"DROP INDEX " + QuoteName(IndexStorageName(TableNameOf(s[2]), TableNameOf(s[4])))};
  Throw("DROP INDEX name ON table expected");
}

std::vector<std::string> TransformAlterTable(const Seq& s, Translated& alter) {
  if (s.size() < 5) Throw("incomplete ALTER TABLE");
  std::string table = TableNameOf(s[2]);
  std::string head = "ALTER TABLE " + QuoteName(table) + " ";
  size_t k = 3;
  if (IsKw(s[k], "ADD")) {
    ++k;
    if (IsKw(s[k], "CONSTRAINT")) {
      if (k + 3 < s.size() && IsKw(s[k + 2], "UNIQUE") && s[k + 3].type == Tok::Group && k + 4 == s.size())
        return {IndexStatement(true, TableNameOf(s[k + 1]), table, s[k + 3].kids, false)};
      // A primary or foreign key is part of the table in SQLite: the driver builds it anew.
      if (k + 4 < s.size() && (IsKw(s[k + 2], "PRIMARY") || IsKw(s[k + 2], "FOREIGN")) &&
          IsKw(s[k + 3], "KEY") && s[k + 4].type == Tok::Group) {
        std::string name = TableNameOf(s[k + 1]);
        bool primary = IsKw(s[k + 2], "PRIMARY");
        ColumnNames(s[k + 4].kids);
        if (primary && k + 5 != s.size()) Throw("unexpected words after PRIMARY KEY");
        if (!primary) {
          size_t r = k + 5;
          if (r + 1 >= s.size() || !IsKw(s[r], "REFERENCES")) Throw("FOREIGN KEY needs REFERENCES table");
          TableNameOf(s[r + 1]);
          if (r + 2 < s.size() && s[r + 2].type == Tok::Group) ColumnNames(s[r + 2].kids);
        }
        Seq def{MakeIdent("CONSTRAINT"), MakeName(name)};
        def.insert(def.end(), s.begin() + long(k + 2), s.end());
        alter.kind = Translated::AlterKey;
        alter.keyTable = table;
        alter.keyName = name;
        alter.keySql = ToSql(def);
        alter.keyPrimary = primary;
        return {};
      }
      Throw("this constraint cannot be added to an existing table");
    }
    if (IsKw(s[k], "COLUMN")) ++k;
    std::vector<std::string> extra;
    Seq def(s.begin() + long(k), s.end());
    if (SplitCommas(def).size() != 1) Throw("ALTER TABLE adds one column at a time");
    std::vector<std::string> out{head + "ADD COLUMN " + ToSql(ColumnDefinition(def, table, extra))};
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
  }
  if (IsKw(s[k], "DROP")) {
    ++k;
    if (IsKw(s[k], "CONSTRAINT")) {
      if (k + 2 != s.size()) Throw("DROP CONSTRAINT name expected");
      // An index kept for a UNIQUE constraint, or a key of the table: the driver finds out which.
      alter.kind = Translated::AlterKey;
      alter.keyTable = table;
      alter.keyName = TableNameOf(s[k + 1]);
      return {};
    }
    if (IsKw(s[k], "COLUMN")) ++k;
    if (k + 1 != s.size()) Throw("DROP COLUMN name expected");
    return {head + "DROP COLUMN " + QuoteName(TableNameOf(s[k]))};
  }
  Throw("ALTER TABLE ... " + s[k].text + " is not supported");
}

// ---------------------------------------------------------------------------------------------
// Statement level on the flat tokens

std::string TrimText(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n')) ++a;
  while (b > a &&
         (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n' || s[b - 1] == ';'))
    --b;
  return std::string(s.substr(a, b - a));
}

// Parameter declarations "name type, ..." (of PARAMETERS or CREATE PROCEDURE) from flat tokens
// [from, to).
void ParseParamDecls(std::string_view sql, const Seq& f, size_t from, size_t to,
                     std::vector<std::string>& names, std::vector<std::string>& types) {
  size_t k = from;
  while (k < to) {
    if (f[k].type != Tok::Ident && f[k].type != Tok::Name) Throw("parameter name expected");
    names.push_back(f[k].text);
    ++k;
    size_t start = k;
    int depth = 0;
    while (k < to && !(depth == 0 && IsPunct(f[k], ","))) {
      if (IsPunct(f[k], "(")) ++depth;
      if (IsPunct(f[k], ")")) --depth;
      ++k;
    }
    types.push_back(start < k ? TrimText(sql.substr(f[start].pos, f[k - 1].end - f[start].pos))
                              : std::string("TEXT"));
    if (k < to) ++k;  // the comma
  }
}

bool IsExternalRef(const Tok& t, std::string& folder) {
  if (t.type != Tok::Name) return false;
  std::string up = UpperAscii(t.text);
  size_t a = 0;
  while (a < up.size() && up[a] == ' ') ++a;
  if (up.compare(a, 5, "DBASE") != 0) return false;
  size_t db = up.find("DATABASE=");
  if (db == std::string::npos) Throw("external table without database=: [" + t.text + "]");
  size_t e = t.text.find(';', db);
  folder = TrimText(t.text.substr(db + 9, e == std::string::npos ? std::string::npos : e - db - 9));
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return true;
}

bool IsDatabaseFileName(const std::string& text) {
  return text.size() > 4 && UpperAscii(text.substr(text.size() - 4)) == ".MDB";
}

// A table of another database file at f[i]: [<path>.mdb].[table], or table IN '<path>' where a table
// is named (after FROM, JOIN, INTO, UPDATE, '(' or ','). Gives the file and the table; i moves to
// the last token of the reference.
bool IsDatabaseTableRef(const Seq& f, size_t& i, const Seq& before, std::string& file, std::string& table) {
  auto named = [](const Tok& t) { return t.type == Tok::Name || (t.type == Tok::Ident && !IsReservedWord(t)); };
  if (i + 2 >= f.size()) return false;
  if (f[i].type == Tok::Name && IsDatabaseFileName(f[i].text) && IsPunct(f[i + 1], ".") && named(f[i + 2])) {
    file = f[i].text;
    table = f[i + 2].text;
    i += 2;
    return true;
  }
  if (named(f[i]) && IsKw(f[i + 1], "IN") && f[i + 2].type == Tok::Str && !before.empty() &&
      (IsKw(before.back(), "FROM") || IsKw(before.back(), "JOIN") || IsKw(before.back(), "INTO") ||
       IsKw(before.back(), "UPDATE") || IsPunct(before.back(), "(") || IsPunct(before.back(), ","))) {
    table = f[i].text;
    file = f[i + 2].text;
    i += 2;
    return true;
  }
  return false;
}

// Replaces [dBase III; database=folder].[file] (or .file.ext) by the temporary table the driver
// loads the file into; so too a table of another database file.
void ReplaceExternals(Seq& f, std::vector<ExternalTable>& externals) {
  Seq out;
  // The temporary table of one external table (one per table of the statement), named by the
  // table's own name unless the statement gives an alias.
  auto place = [&](const std::string& folder, const std::string& file, bool database, size_t i,
                   const std::string& alias) {
    const ExternalTable* found = nullptr;
    for (const ExternalTable& e : externals) {
      bool sameFolder = database ? e.folder == folder : UpperAscii(e.folder) == UpperAscii(folder);
      if (e.database == database && sameFolder && UpperAscii(e.file) == UpperAscii(file)) found = &e;
    }
    if (!found) {
      externals.push_back(ExternalTable{folder, file, "jet_ext_" + std::to_string(++g_tempCounter), database});
      found = &externals.back();
    }
    out.push_back(MakeRaw("temp." + QuoteName(found->tempName)));
    bool aliased = i + 1 < f.size() && (IsKw(f[i + 1], "AS") || f[i + 1].type == Tok::Name ||
                                        (f[i + 1].type == Tok::Ident && !IsReservedWord(f[i + 1])));
    if (!aliased) {
      out.push_back(MakeIdent("AS"));
      out.push_back(MakeName(alias));
    }
  };
  // The table is read into a temporary table that lives for one statement: writing to it would
  // be lost.
  auto written = [&] {
    return !out.empty() && (IsKw(out.back(), "INTO") || IsKw(out.back(), "UPDATE") || IsKw(out.back(), "TABLE"));
  };
  for (size_t i = 0; i < f.size(); ++i) {
    std::string folder;
    std::string dbFile, dbTable;
    if (IsDatabaseTableRef(f, i, out, dbFile, dbTable)) {
      if (written()) Throw("tables of another database file are read only here: " + dbTable);
      place(dbFile, dbTable, true, i, dbTable);
      continue;
    }
    if (!IsExternalRef(f[i], folder)) {
      out.push_back(std::move(f[i]));
      continue;
    }
    if (i + 2 >= f.size() || !IsPunct(f[i + 1], ".") ||
        (f[i + 2].type != Tok::Name && f[i + 2].type != Tok::Ident))
      Throw("external table needs a file name: [" + f[i].text + "].[file]");
    if (written()) Throw("dBase tables are read only here: [" + f[i].text + "]");
    std::string file = f[i + 2].text;
    i += 2;
    if (f[i].type == Tok::Ident && i + 2 < f.size() && IsPunct(f[i + 1], ".") &&
        f[i + 2].type == Tok::Ident && f[i + 2].pos == f[i + 1].end) {
      file += "." + f[i + 2].text;  // a file name written with its extension
      i += 2;
    }
    place(folder, file, false, i, file.substr(0, file.find('.')));
  }
  f = std::move(out);
}

void TranslateFlat(std::string_view sql, Seq f, std::vector<std::string> named,
                   std::vector<std::string> types, Translated& out, const TableKeys* keys = nullptr,
                   const LinkSources* links = nullptr);

bool HandleStoredQueryForms(std::string_view sql, const Seq& f, Translated& out) {
  if (f.empty()) return false;
  // {CALL name(?, ...)} and {CALL name}
  if (IsPunct(f[0], "{")) {
    size_t k = 1;
    if (k < f.size() && f[k].type == Tok::Param) Throw("calls with a return value are not supported");
    if (k >= f.size() || !IsKw(f[k], "CALL")) return false;
    ++k;
    if (k >= f.size() || (f[k].type != Tok::Ident && f[k].type != Tok::Name))
      Throw("CALL needs a query name");
    out.kind = Translated::Call;
    out.procName = f[k].text;
    ++k;
    if (k < f.size() && IsPunct(f[k], "(")) {
      ++k;
      bool expectArg = true;
      while (k < f.size() && !IsPunct(f[k], ")")) {
        if (expectArg && f[k].type == Tok::Param) {
          ++out.callArgs;
          expectArg = false;
        } else if (!expectArg && IsPunct(f[k], ",")) {
          expectArg = true;
        } else {
          Throw("the arguments of CALL must be ? markers");
        }
        ++k;
      }
      if (k >= f.size()) Throw("missing ')' in CALL");
      if (expectArg && out.callArgs > 0) Throw("missing argument in CALL");
      ++k;
    }
    if (k >= f.size() || !IsPunct(f[k], "}")) Throw("missing '}' after CALL");
    if (k + 1 != f.size()) Throw("characters found after the end of CALL");
    out.paramCount = out.callArgs;
    return true;
  }
  bool create = IsKw(f[0], "CREATE"), drop = IsKw(f[0], "DROP");
  if ((!create && !drop) || f.size() < 2) return false;
  bool view = IsKw(f[1], "VIEW");
  if (!view && !IsKw(f[1], "PROCEDURE") && !IsKw(f[1], "PROC")) return false;
  if (f.size() < 3) Throw("query name expected");
  if (f[2].type != Tok::Ident && f[2].type != Tok::Name) Throw("query name expected");
  out.procName = f[2].text;
  out.isView = view;
  if (drop) {
    if (f.size() != 3) Throw("characters found after the query name");
    out.kind = Translated::DropProc;
    return true;
  }
  size_t k = 3;
  if (view && k < f.size() && IsPunct(f[k], "(")) {  // column names of a view: not kept
    while (k < f.size() && !IsPunct(f[k], ")")) ++k;
    ++k;
  }
  size_t as = k;
  int depth = 0;
  while (as < f.size() && !(depth == 0 && IsKw(f[as], "AS"))) {
    if (IsPunct(f[as], "(")) ++depth;
    if (IsPunct(f[as], ")")) --depth;
    ++as;
  }
  if (as >= f.size() || as + 1 >= f.size()) Throw("CREATE PROCEDURE name (parameters) AS statement expected");
  if (!view) {
    size_t a = k, b = as;
    if (a < b && IsPunct(f[a], "(")) {
      if (!IsPunct(f[b - 1], ")")) Throw("missing ')' after the parameters");
      ++a, --b;
    }
    ParseParamDecls(sql, f, a, b, out.procParams, out.procParamTypes);
  } else if (k != as) {
    Throw("unexpected words before AS");
  }
  out.procBody = TrimText(sql.substr(f[as + 1].pos));
  // A body with its own PARAMETERS clause declares the parameters there.
  Translated body;
  std::string error;
  Seq bf = Tokenize(out.procBody);
  if (!bf.empty() && IsKw(bf[0], "PARAMETERS") && out.procParams.empty()) {
    size_t semi = 1;
    while (semi < bf.size() && !IsPunct(bf[semi], ";")) ++semi;
    ParseParamDecls(out.procBody, bf, 1, semi, out.procParams, out.procParamTypes);
  }
  if (view && !out.procParams.empty()) Throw("a view takes no parameters");
  TranslateFlat(out.procBody, std::move(bf), out.procParams, out.procParamTypes, body);
  out.kind = Translated::CreateProc;
  return true;
}

// ODBC scalar functions ({fn name(...)}) that have other names or argument orders here.
void MapOdbcFunction(Seq& kids) {
  if (kids.size() != 3 || kids[1].type != Tok::Ident || kids[2].type != Tok::Group) return;
  Tok& name = kids[1];
  if (IsKw(name, "CONCAT")) {
    name.text = "jet_cat";
  } else if (IsKw(name, "CURDATE") || IsKw(name, "CURRENT_DATE")) {
    name.text = "Date";
  } else if (IsKw(name, "CURTIME") || IsKw(name, "CURRENT_TIME")) {
    name.text = "Time";
  } else if (IsKw(name, "DAYOFMONTH")) {
    name.text = "Day";
  } else if (IsKw(name, "DAYOFWEEK")) {
    name.text = "Weekday";
  } else if (IsKw(name, "LOCATE")) {  // LOCATE(sought, text[, start]) is InStr([start, ]text, sought)
    std::vector<Seq> args = SplitCommas(kids[2].kids);
    if (args.size() == 2) std::swap(args[0], args[1]);
    if (args.size() == 3) args = {args[2], args[1], args[0]};
    name.text = "InStr";
    kids[2].kids = JoinCommas(args);
  }
}

// The conversion a reference to a parameter of a declared Access type gets ("" for none): callers
// bind parameters as text, and Access gives a parameter its declared type.
std::string ParamConversion(const std::string& type) {
  std::string t = UpperAscii(type);
  size_t cut = t.find_first_of(" (");
  if (cut != std::string::npos) t.resize(cut);
  static const char* const kWhole[] = {"BYTE",    "TINYINT", "SHORT",    "SMALLINT", "LONG",
                                       "INT",     "INTEGER", "COUNTER",  "BIT",      "YESNO",
                                       "LOGICAL", "BOOLEAN", "INTEGER1", "INTEGER2", "INTEGER4"};
  static const char* const kReal[] = {"SINGLE",  "DOUBLE",  "FLOAT",  "REAL",       "CURRENCY",  "MONEY",
                                      "NUMERIC", "DECIMAL", "NUMBER", "IEEESINGLE", "IEEEDOUBLE"};
  static const char* const kDate[] = {"DATETIME", "DATE", "TIME", "TIMESTAMP"};
  for (const char* w : kWhole)
    if (t == w) return "INTEGER";
  for (const char* w : kReal)
    if (t == w) return "REAL";
  for (const char* w : kDate)
    if (t == w) return "DATE";
  return "";
}

bool IsColumnName(const Tok& t) {
  return (t.type == Tok::Ident && !IsReservedWord(t)) || t.type == Tok::Name;
}

// SELECT * over tables that share column names: the list is written out with the tables' columns,
// so that the shared names come back qualified as Access gives them (NODE.NAMENODE,
// NODE_1.NAMENODE). Left as it is when a table's columns are not known.
void ExpandSharedStar(Seq& s, const TableKeys& keys) {
  if (s.empty() || !IsKw(s[0], "SELECT")) return;
  size_t i = SelectListStart(s, 0);
  size_t end = ClauseEnd(s, i);
  if (end >= s.size() || !IsKw(s[end], "FROM")) return;
  std::vector<Seq> items = SplitCommas(Seq(s.begin() + long(i), s.begin() + long(end)));
  size_t star = items.size();
  for (size_t k = 0; k < items.size(); ++k)
    if (items[k].size() == 1 && IsPunct(items[k][0], "*")) star = k;
  if (star == items.size()) return;
  std::vector<TableRef> tables;
  CollectTables(Seq(s.begin() + long(end + 1), s.begin() + long(ClauseEnd(s, end + 1))), tables);
  if (tables.size() < 2) return;
  std::vector<std::vector<TableColumnKey>> columns;
  std::map<std::string, int> uses;
  for (const TableRef& r : tables) {
    if (!IsColumnName(r.table)) return;
    columns.push_back(keys(r.table.text));
    if (columns.back().empty()) return;
    for (const TableColumnKey& c : columns.back()) ++uses[ulm::utf8::Upper(c.name)];
  }
  if (std::none_of(uses.begin(), uses.end(), [](const auto& u) { return u.second > 1; })) return;
  Seq expanded;
  for (size_t t = 0; t < tables.size(); ++t) {
    Tok qualifier = QualifierOf(tables[t]);
    for (const TableColumnKey& c : columns[t]) {
      if (!expanded.empty()) expanded.push_back(MakePunct(","));
      expanded.push_back(qualifier);
      expanded.push_back(MakePunct("."));
      expanded.push_back(MakeName(c.name));
      if (uses[ulm::utf8::Upper(c.name)] > 1) {
        expanded.push_back(MakeIdent("AS"));
        expanded.push_back(MakeName(qualifier.text + "." + c.name));
      }
    }
  }
  items[star] = std::move(expanded);
  Seq joined = JoinCommas(items);
  s.erase(s.begin() + long(i), s.begin() + long(end));
  s.insert(s.begin() + long(i), joined.begin(), joined.end());
}

// A key column's value, checked for Null.
Seq KeyGuard(Seq value) {
  return Seq{MakeIdent("jet_key"), MakeGroup(std::move(value))};
}

// INSERT INTO t [(columns)] VALUES (...)[, (...)] or SELECT ...: the values of t's key columns are
// checked, and a key column left out is given Null, which the check refuses.
void GuardInsertKeys(Seq& t, const TableKeys& keys) {
  if (t.size() < 4 || !IsKw(t[1], "INTO") || !IsColumnName(t[2])) return;
  std::vector<TableColumnKey> cols = keys(t[2].text);
  if (cols.empty()) return;
  size_t k = 3;
  std::vector<std::string> listed;
  bool hasList = k < t.size() && t[k].type == Tok::Group;
  if (hasList) {
    for (const Seq& c : SplitCommas(t[k].kids)) {
      if (c.size() != 1 || !IsColumnName(c[0])) return;
      listed.push_back(FoldName(c[0]));
    }
    ++k;
  } else {
    for (const TableColumnKey& c : cols) listed.push_back(ulm::utf8::Upper(c.name));
  }
  if (k >= t.size() || (!IsKw(t[k], "VALUES") && !IsKw(t[k], "SELECT"))) return;
  std::vector<size_t> guarded;
  std::vector<std::string> missing;
  for (const TableColumnKey& c : cols) {
    if (!c.key) continue;
    auto at = std::find(listed.begin(), listed.end(), ulm::utf8::Upper(c.name));
    if (at != listed.end())
      guarded.push_back(size_t(at - listed.begin()));
    else if (hasList)
      missing.push_back(c.name);
  }
  if (guarded.empty() && missing.empty()) return;
  auto guardRow = [&](std::vector<Seq>& values, bool aliased) {
    for (size_t p : guarded) {
      if (p >= values.size()) continue;
      Seq& v = values[p];
      Seq alias;
      if (aliased && v.size() >= 3 && IsKw(v[v.size() - 2], "AS")) {
        alias.assign(v.end() - 2, v.end());
        v.resize(v.size() - 2);
      }
      v = KeyGuard(std::move(v));
      v.insert(v.end(), alias.begin(), alias.end());
    }
    for (size_t m = 0; m < missing.size(); ++m) values.push_back(KeyGuard({MakeIdent("NULL")}));
  };
  if (IsKw(t[k], "VALUES")) {
    for (size_t r = k + 1; r < t.size(); ++r) {
      if (t[r].type != Tok::Group) continue;
      std::vector<Seq> values = SplitCommas(t[r].kids);
      guardRow(values, false);
      t[r].kids = JoinCommas(values);
    }
  } else {
    // The select list of a plain SELECT; a list with '*' or a compound keeps its values.
    if (FindKw(t, "UNION", k) != std::string::npos) return;
    size_t i = k + 1;
    while (i < t.size() && (IsKw(t[i], "DISTINCT") || IsKw(t[i], "DISTINCTROW") || IsKw(t[i], "ALL"))) ++i;
    if (i < t.size() && IsKw(t[i], "TOP")) {
      i += 2;
      if (i < t.size() && IsKw(t[i], "PERCENT")) ++i;
    }
    size_t end = FindKw(t, "FROM", i);
    if (end == std::string::npos) end = t.size();
    for (size_t w : {FindKw(t, "WHERE", i), FindKw(t, "GROUP", i), FindKw(t, "ORDER", i)})
      end = std::min(end, w);
    std::vector<Seq> items = SplitCommas(Seq(t.begin() + long(i), t.begin() + long(end)));
    for (const Seq& it : items)
      if (it.empty() || IsPunct(it.back(), "*")) return;
    guardRow(items, true);
    Seq joined = JoinCommas(items);
    t.erase(t.begin() + long(i), t.begin() + long(end));
    t.insert(t.begin() + long(i), joined.begin(), joined.end());
  }
  if (!missing.empty()) {
    Seq& list = t[3].kids;
    for (const std::string& m : missing) {
      list.push_back(MakePunct(","));
      list.push_back(MakeName(m));
    }
  }
}

// UPDATE tables SET column = value, ... [WHERE ...]: the values given to key columns are checked.
void GuardUpdateKeys(Seq& t, const TableKeys& keys) {
  size_t set = FindKw(t, "SET");
  if (set == std::string::npos || set < 2) return;
  size_t end = FindKw(t, "WHERE", set);
  if (end == std::string::npos) end = t.size();
  std::vector<TableRef> tables;
  CollectTables(Seq(t.begin() + 1, t.begin() + long(set)), tables);
  if (tables.empty()) return;
  std::map<std::string, std::vector<TableColumnKey>> known;
  std::vector<Seq> parts = SplitCommas(Seq(t.begin() + long(set + 1), t.begin() + long(end)));
  bool changed = false;
  for (Seq& part : parts) {
    size_t eq = 0;
    while (eq < part.size() && !IsPunct(part[eq], "=")) ++eq;
    const TableRef* ref = nullptr;
    std::string column;
    if (eq == 1 && IsColumnName(part[0])) {
      ref = &tables[0];
      column = part[0].text;
    } else if (eq == 3 && IsColumnName(part[0]) && IsPunct(part[1], ".") && IsColumnName(part[2])) {
      ref = FindTable(tables, part[0]);
      column = part[2].text;
    }
    if (!ref || !IsColumnName(ref->table) || eq + 1 >= part.size()) continue;
    std::string table = ref->table.text;
    auto it = known.find(table);
    if (it == known.end()) it = known.emplace(table, keys(table)).first;
    bool key = false;
    for (const TableColumnKey& c : it->second)
      if (c.key && ulm::utf8::Upper(c.name) == ulm::utf8::Upper(column)) key = true;
    if (!key) continue;
    Seq value = KeyGuard(Seq(part.begin() + long(eq + 1), part.end()));
    part.resize(eq + 1);
    part.insert(part.end(), value.begin(), value.end());
    changed = true;
  }
  if (!changed) return;
  Seq joined = JoinCommas(parts);
  t.erase(t.begin() + long(set + 1), t.begin() + long(end));
  t.insert(t.begin() + long(set + 1), joined.begin(), joined.end());
}

// ODBC escapes: dates, times, functions and outer joins.
void ApplyOdbcEscapes(Seq& s) {
  Seq res;
  for (Tok& t : s) {
    if (t.type == Tok::Group) ApplyOdbcEscapes(t.kids);
    if (t.type != Tok::Brace) {
      res.push_back(std::move(t));
      continue;
    }
    ApplyOdbcEscapes(t.kids);
    if (t.kids.empty()) Throw("empty escape {}");
    Tok& k0 = t.kids[0];
    if ((IsKw(k0, "D") || IsKw(k0, "T") || IsKw(k0, "TS")) && t.kids.size() == 2 &&
        t.kids[1].type == Tok::Str) {
      DateParts d;
      if (!ParseDateText(t.kids[1].text, d))
        Throw("invalid date in {" + k0.text + " '" + t.kids[1].text + "'}");
      Tok v = t.kids[1];
      v.text = FormatDateText(d);
      res.push_back(v);
    } else if (IsKw(k0, "FN") || IsKw(k0, "OJ")) {
      if (IsKw(k0, "FN")) MapOdbcFunction(t.kids);
      res.insert(res.end(), std::make_move_iterator(t.kids.begin() + 1),
                 std::make_move_iterator(t.kids.end()));
    } else if (IsKw(k0, "ESCAPE")) {
      res.insert(res.end(), std::make_move_iterator(t.kids.begin()), std::make_move_iterator(t.kids.end()));
    } else if (IsKw(k0, "CALL")) {
      Throw("{CALL ...} must be the whole statement");
    } else {
      Throw("unknown escape {" + k0.text + " ...}");
    }
  }
  s = std::move(res);
}

// PARAMETERS a type, b type; statement: the declarations (unless the caller gives the names),
// and the statement without the clause.
void TakeParametersClause(std::string_view sql, Seq& f, std::vector<std::string>& named,
                          std::vector<std::string>& types) {
  if (f.empty() || !IsKw(f[0], "PARAMETERS")) return;
  size_t semi = 1;
  while (semi < f.size() && !IsPunct(f[semi], ";")) ++semi;
  if (semi >= f.size()) Throw("PARAMETERS needs ';' before the statement");
  std::vector<std::string> names, declared;
  ParseParamDecls(sql, f, 1, semi, names, declared);
  if (named.empty()) {
    named = names;
    types = declared;
  }
  f.erase(f.begin(), f.begin() + long(semi + 1));
  if (f.empty()) Throw("PARAMETERS without a statement");
}

// Parameters, [a]![b], True and False: each ? is numbered after the declared names in the order of
// the text, a declared name becomes the parameter of its place in the declaration (with its
// declared kind). A qualified name (a.b or a!b, as the count of unknown names gives them) stands
// for the whole qualified reference. Returns the number of ? markers.
int NumberParameters(Seq& f, const std::vector<std::string>& named, const std::vector<std::string>& types) {
  std::vector<std::string> folded;
  for (const std::string& n : named) folded.push_back(ulm::utf8::Upper(n));
  auto isDot = [&](size_t k) { return k < f.size() && (IsPunct(f[k], ".") || IsPunct(f[k], "!")); };
  auto isName = [&](size_t k) { return k < f.size() && (f[k].type == Tok::Ident || f[k].type == Tok::Name); };
  int positional = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    Tok& t = f[i];
    if (t.type == Tok::Param) {
      t.num = int(named.size()) + ++positional;
      t.text.clear();
      continue;
    }
    if (IsPunct(t, "!")) {
      t.text = ".";
      continue;
    }
    bool qualifiedSide = (i > 0 && isDot(i - 1)) || isDot(i + 1);
    if (t.type == Tok::Ident && !qualifiedSide && (IsKw(t, "TRUE") || IsKw(t, "FALSE"))) {
      t.text = IsKw(t, "TRUE") ? "-1" : "0";
      t.type = Tok::Num;
      continue;
    }
    if (!isName(i) || folded.empty() || (i > 0 && isDot(i - 1)) || (i > 0 && IsKw(f[i - 1], "AS"))) continue;
    // The name, or the qualified reference that begins here, and the tokens it takes.
    std::string key = ulm::utf8::Upper(t.text);
    size_t last = i;
    while (isDot(last + 1) && isName(last + 2)) {
      last += 2;
      key += "." + ulm::utf8::Upper(f[last].text);
    }
    if (last == i && i + 1 < f.size() && IsPunct(f[i + 1], "(")) continue;  // a function
    if (last == i && qualifiedSide) continue;
    for (size_t p = 0; p < folded.size(); ++p)
      if (folded[p] == key) {
        t.type = Tok::Param;
        t.num = int(p) + 1;
        t.text = p < types.size() ? ParamConversion(types[p]) : std::string();
        t.end = f[last].end;
        f.erase(f.begin() + long(i) + 1, f.begin() + long(last) + 1);
        break;
      }
  }
  return positional;
}

// An insert's closing ON CONFLICT (names) DO NOTHING, or DO UPDATE SET name = EXCLUDED.name, ...:
// a row whose key an existing row holds is left out, or written over that row, instead of failing.
// Taken off the statement and given back as the engine's text (names quoted by quote); empty when
// the statement has none. Only an insert of listed values takes it, and only those plain forms.
std::string TakeConflictClause(Seq& tree, std::string (*quote)(std::string_view)) {
  if (tree.empty() || !IsKw(tree[0], "INSERT")) return std::string();
  size_t on = 0;
  for (size_t k = 1; k + 1 < tree.size() && !on; ++k)
    if (IsKw(tree[k], "ON") && IsKw(tree[k + 1], "CONFLICT")) on = k;
  if (!on) return std::string();
  if (FindKw(tree, "SELECT") < on) Throw("ON CONFLICT is taken only by an insert of listed values");
  Seq c(tree.begin() + long(on), tree.end());
  tree.erase(tree.begin() + long(on), tree.end());
  auto name = [&](const Tok& t) {
    if (!IsColumnName(t)) Throw("ON CONFLICT: a column name expected");
    return quote(t.text);
  };
  size_t k = 2;
  if (k >= c.size() || c[k].type != Tok::Group || c[k].kids.empty())
    Throw("ON CONFLICT: the columns of a unique key expected");
  std::string sql = " ON CONFLICT (";
  bool first = true;
  for (const Seq& column : SplitCommas(c[k].kids)) {
    if (column.size() != 1) Throw("ON CONFLICT: a column name expected");
    sql += (first ? "" : ", ") + name(column[0]);
    first = false;
  }
  sql += ") DO ";
  if (++k >= c.size() || !IsKw(c[k], "DO")) Throw("ON CONFLICT: DO expected");
  ++k;
  if (k + 1 == c.size() && IsKw(c[k], "NOTHING")) return sql + "NOTHING";
  if (k + 2 >= c.size() || !IsKw(c[k], "UPDATE") || !IsKw(c[k + 1], "SET"))
    Throw("ON CONFLICT: DO NOTHING or DO UPDATE SET expected");
  sql += "UPDATE SET ";
  first = true;
  for (const Seq& a : SplitCommas(Seq(c.begin() + long(k + 2), c.end()))) {
    if (a.size() != 5 || !IsPunct(a[1], "=") || !IsKw(a[2], "EXCLUDED") || !IsPunct(a[3], ".") ||
        !IsColumnName(a[0]) || !IsColumnName(a[4]) || FoldName(a[0]) != FoldName(a[4]))
      Throw("ON CONFLICT: only column = EXCLUDED.column is taken");
    const std::string n = name(a[0]);
    sql += (first ? "" : ", ") + n + " = excluded." + n;
    first = false;
  }
  return sql;
}

void TranslateFlat(std::string_view sql, Seq f, std::vector<std::string> named,
                   std::vector<std::string> types, Translated& out, const TableKeys* keys,
                   const LinkSources* links) {
  while (!f.empty() && IsPunct(f.back(), ";")) f.pop_back();
  if (f.empty()) Throw("the statement is empty");
  TakeParametersClause(sql, f, named, types);
  if (HandleStoredQueryForms(sql, f, out)) return;
  for (const Tok& t : f)
    if (IsPunct(t, ";")) Throw("characters found after the end of the statement");

  int positional = NumberParameters(f, named, types);
  out.paramCount = positional;

  // An index on an external dBase table: the table lives for one statement, so there is
  // nothing to index; but the statement must be whole and name a file that is there and columns
  // it has. The file is read as for any statement, and the columns are selected from it.
  bool createIndex = IsKw(f[0], "CREATE") && f.size() > 1 && (IsKw(f[1], "INDEX") || IsKw(f[1], "UNIQUE"));
  bool indexStatement = createIndex || (IsKw(f[0], "DROP") && f.size() > 1 && IsKw(f[1], "INDEX"));
  bool externalIndex = false;
  if (indexStatement) {
    for (const Tok& t : f) {
      std::string folder;
      if (IsExternalRef(t, folder)) externalIndex = true;
    }
    if (externalIndex && !createIndex) {
      out.statements.push_back("SELECT 0 WHERE 0");
      return;
    }
  }
  ReplaceExternals(f, out.externals);
  if (externalIndex) {
    size_t at = 0;
    Seq t = BuildTree(f, at, nullptr);
    size_t k = IsKw(t[1], "UNIQUE") ? 2 : 1;
    // CREATE [UNIQUE] INDEX name ON <file> [AS alias] (columns) [WITH ...]
    size_t cols = k + 4;
    if (cols < t.size() && IsKw(t[cols], "AS")) cols += 2;
    else if (cols < t.size() && t[cols].type != Tok::Group) ++cols;
    if (cols >= t.size() || !IsKw(t[k], "INDEX") || !IsTableToken(t[k + 1]) || !IsKw(t[k + 2], "ON") ||
        !IsExternalTemp(t[k + 3]) || t[cols].type != Tok::Group || t[cols].kids.empty())
      Throw("CREATE INDEX name ON table (columns) expected");
    Seq probe{MakeIdent("SELECT")};
    bool firstColumn = true;
    for (Seq& c : SplitCommas(t[cols].kids)) {
      if (c.empty() || !IsColumnName(c[0]) || (c.size() == 2 && !IsKw(c[1], "ASC") && !IsKw(c[1], "DESC")) ||
          c.size() > 2)
        Throw("CREATE INDEX: a column name expected");
      if (!firstColumn) probe.push_back(MakePunct(","));
      probe.push_back(c[0]);
      firstColumn = false;
    }
    probe.push_back(MakeIdent("FROM"));
    probe.push_back(t[k + 3]);
    probe.push_back(MakeIdent("WHERE"));
    probe.push_back(MakeRaw("0"));
    out.statements.push_back(ToSql(probe));
    return;
  }

  size_t pos = 0;
  Seq tree = BuildTree(f, pos, nullptr);
  UnbracketLoneTables(tree, false);
  if (tree.empty()) Throw("the statement is empty");
  const std::string conflict = TakeConflictClause(tree, QuoteName);
  ApplyOdbcEscapes(tree);
  if (keys && *keys && IsKw(tree[0], "INSERT")) GuardInsertKeys(tree, *keys);
  if (keys && *keys && IsKw(tree[0], "UPDATE")) GuardUpdateKeys(tree, *keys);

  const Tok first = tree[0];
  auto finish = [&](const Seq& s) { out.statements.push_back(ToSql(s)); };
  if (IsKw(first, "CREATE")) {
    if (tree.size() > 1 && (IsKw(tree[1], "TABLE") || IsKw(tree[1], "TEMP") || IsKw(tree[1], "TEMPORARY"))) {
      out.statements = TransformCreateTable(tree);
      return;
    }
    if (tree.size() > 1 && (IsKw(tree[1], "INDEX") || IsKw(tree[1], "UNIQUE"))) {
      out.statements = TransformCreateIndex(tree);
      return;
    }
    Throw("CREATE " + (tree.size() > 1 ? tree[1].text : std::string()) + " is not supported");
  }
  if (IsKw(first, "ALTER")) {
    if (tree.size() < 2 || !IsKw(tree[1], "TABLE")) Throw("ALTER TABLE expected");
    out.statements = TransformAlterTable(tree, out);
    return;
  }
  if (IsKw(first, "DROP")) {
    if (tree.size() > 1 && IsKw(tree[1], "INDEX")) {
      out.statements = TransformDropIndex(tree);
      return;
    }
    if (tree.size() == 3 && IsKw(tree[1], "TABLE")) {
      finish(tree);
      return;
    }
    Throw("DROP " + (tree.size() > 1 ? tree[1].text : std::string()) + " is not supported");
  }
  TransformExpressions(tree, true);
  if (tree.empty()) Throw("the statement is empty");
  if (IsKw(tree[0], "SELECT") || first.type == Tok::Group) {
    out.isSelect = true;
    if (keys && *keys) ExpandSharedStar(tree, *keys);
    NameResultColumns(tree, 0, true);
    finish(tree);
    return;
  }
  if (IsKw(tree[0], "CREATE")) {  // SELECT ... INTO
    if (tree.size() > 4 && IsKw(tree[3], "AS")) {
      NameResultColumns(tree, 4, false);
      out.intoTable = tree[2].text;
      out.intoSelect = ToSql(Seq(tree.begin() + 4, tree.end()));
    }
    finish(tree);
    return;
  }
  if (IsKw(tree[0], "DELETE")) {
    finish(TransformDelete(tree, links));
    return;
  }
  if (IsKw(tree[0], "UPDATE")) {
    for (const Seq& s : TransformUpdate(tree, links)) finish(s);
    return;
  }
  if (IsKw(tree[0], "TRANSFORM")) Throw("crosstab queries are not supported");
  if (IsKw(tree[0], "INSERT")) {
    if (tree.size() > 2 && IsKw(tree[1], "INTO")) {
      Seq into{tree[2]};
      WriteLinkedTableItself(into, links, false);
      tree[2] = into[0];
    }
    size_t sel = FindKw(tree, "SELECT");
    if (sel != std::string::npos) {
      Seq select(tree.begin() + long(sel), tree.end());
      TransformSelect(select, false, true);
      tree.erase(tree.begin() + long(sel), tree.end());
      tree.insert(tree.end(), select.begin(), select.end());
    }
  }
  out.statements.push_back(ToSql(tree) + conflict);
}

}  // namespace

bool CountOverName(std::string_view accessSql, size_t& nameFrom, size_t& nameTo) {
  Seq f;
  try {
    f = Tokenize(accessSql);
  } catch (const Fail&) {
    return false;
  }
  size_t k = 0;
  auto next = [&](auto&& test) { return k < f.size() && test(f[k]) ? (++k, true) : false; };
  auto kw = [](const char* w) { return [w](const Tok& t) { return IsKw(t, w); }; };
  auto punct = [](const char* p) { return [p](const Tok& t) { return IsPunct(t, p); }; };
  if (!next(kw("SELECT")) || !next(kw("COUNT")) || !next(punct("(")) || !next(punct("*")) ||
      !next(punct(")")))
    return false;
  if (next(kw("AS")) && !next([](const Tok& t) { return t.type == Tok::Ident || t.type == Tok::Name; }))
    return false;
  if (!next(kw("FROM")) || k >= f.size() || (f[k].type != Tok::Ident && f[k].type != Tok::Name)) return false;
  nameFrom = f[k].pos;
  nameTo = f[k].end;
  ++k;
  next(punct(";"));
  return k == f.size();
}

std::string WithoutTrailingOrder(std::string_view accessSql) {
  Seq f;
  try {
    f = Tokenize(accessSql);
  } catch (const Fail&) {
    return std::string();
  }
  if (f.empty() || !IsKw(f[0], "SELECT")) return std::string();
  size_t order = std::string::npos, end = f.size();
  if (IsPunct(f[end - 1], ";")) --end;
  int depth = 0;
  for (size_t k = 0; k < end; ++k) {
    const Tok& t = f[k];
    if (IsPunct(t, "(") || IsPunct(t, "{")) ++depth;
    if (IsPunct(t, ")") || IsPunct(t, "}")) --depth;
    if (depth != 0) continue;
    // Rows the order chooses, more statements or parts the cut would change: the text stays whole.
    for (const char* w : {"TOP", "UNION", "LIMIT", "OFFSET", "FETCH", "WITH", "INTO", "FOR"})
      if (IsKw(t, w)) return std::string();
    if (IsPunct(t, ";")) return std::string();
    if (IsKw(t, "ORDER") && k + 1 < end && IsKw(f[k + 1], "BY")) order = k;
  }
  if (order == std::string::npos || depth != 0) return std::string();
  return TrimText(accessSql.substr(0, f[order].pos));
}

std::string UpdateAsSelect(std::string_view accessSql) {
  Seq f;
  try {
    f = Tokenize(accessSql);
  } catch (const Fail&) {
    return std::string();
  }
  size_t k = 0;
  if (!f.empty() && IsKw(f[0], "PARAMETERS"))
    while (k < f.size() && !IsPunct(f[k++], ";")) {
    }
  std::string prefix(accessSql.substr(0, k < f.size() ? f[k].pos : accessSql.size()));
  if (k >= f.size() || !IsKw(f[k], "UPDATE")) return std::string();
  if (++k < f.size() && IsKw(f[k], "DISTINCTROW")) ++k;
  // The parts at the top level: the tables, the assignments (split at commas and at their first
  // '='), the condition.
  size_t tablesFrom = k, set = std::string::npos, where = std::string::npos, end = f.size();
  std::vector<std::pair<size_t, size_t>> items;  // target and value ranges: [from, equals), [equals + 1, to)
  size_t itemFrom = 0, equals = std::string::npos;
  int depth = 0;
  auto closeItem = [&](size_t to) {
    if (equals == std::string::npos || equals == itemFrom || equals + 1 >= to) return false;
    items.emplace_back(itemFrom, equals);
    items.emplace_back(equals + 1, to);
    return true;
  };
  for (; k < f.size(); ++k) {
    const Tok& t = f[k];
    if (IsPunct(t, "(") || IsPunct(t, "{")) ++depth;
    if (IsPunct(t, ")") || IsPunct(t, "}")) --depth;
    if (depth != 0) continue;
    if (IsPunct(t, ";")) {
      end = k;
      break;
    }
    if (set == std::string::npos) {
      if (IsKw(t, "SET")) set = k, itemFrom = k + 1;
      continue;
    }
    if (where != std::string::npos) continue;
    if (IsKw(t, "WHERE")) {
      if (!closeItem(k)) return std::string();
      where = k;
    } else if (IsPunct(t, ",")) {
      if (!closeItem(k)) return std::string();
      itemFrom = k + 1, equals = std::string::npos;
    } else if (IsPunct(t, "=") && equals == std::string::npos) {
      equals = k;
    }
  }
  if (set == std::string::npos || set == tablesFrom) return std::string();
  if (where == std::string::npos && !closeItem(end)) return std::string();
  auto text = [&](size_t from, size_t to) {
    return std::string(accessSql.substr(f[from].pos, f[to - 1].end - f[from].pos));
  };
  std::string out = prefix + "SELECT ";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + text(items[i].first, items[i].second);
  out += " FROM " + text(tablesFrom, set);
  if (where != std::string::npos && where + 1 < end) out += " " + text(where, end);
  return out;
}

std::string IndexStorageName(std::string_view table, std::string_view index) {
  return std::string(table) + "$" + std::string(index);
}

std::string CounterTriggerSql(const std::string& table, const std::string& column) {
  return CounterTrigger(table, column);
}

std::string IndexAccessName(std::string_view storageName) {
  size_t p = storageName.rfind('$');
  return std::string(p == std::string_view::npos ? storageName : storageName.substr(p + 1));
}

bool Translate(std::string_view accessSql, const std::vector<std::string>& namedParams, Translated& out,
               std::string& error) {
  return Translate(accessSql, namedParams, {}, out, error);
}

bool Translate(std::string_view accessSql, const std::vector<std::string>& namedParams,
               const std::vector<std::string>& namedParamTypes, Translated& out, std::string& error) {
  return Translate(accessSql, namedParams, namedParamTypes, nullptr, out, error);
}

bool Translate(std::string_view accessSql, const std::vector<std::string>& namedParams,
               const std::vector<std::string>& namedParamTypes, const TableKeys* keys, Translated& out,
               std::string& error, const LinkSources* links) {
  out = Translated();
  error.clear();
  try {
    TranslateFlat(accessSql, Tokenize(accessSql), namedParams, namedParamTypes, out, keys, links);
    return true;
  } catch (const Fail& f) {
    error = f.message;
    out = Translated();
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// PostgreSQL's SQL from the same token tree. Plain statements only: every word, operator and
// function the emitter does not know is refused as a whole (PgRefuse), so nothing reaches the
// server half translated. Names are always quoted as written, values are literals of the text or
// parameters $1, $2 ... in order.

namespace {

// Names the server keeps for its system columns (XMIN, XMAX of the region links, ...) are stored
// under a mapped name, which the engine reports under the Access name again.
std::string PgName(std::string_view name) {
  for (const char* reserved : {"XMIN", "XMAX", "CMIN", "CMAX", "CTID", "TABLEOID"})
    if (UpperAscii(name) == reserved) return QuoteName(std::string(kPgSystemColumnPrefix) + std::string(name));
  return QuoteName(name);
}

struct PgRefuse {
  std::string what;
};

[[noreturn]] void Refuse(std::string what) {
  throw PgRefuse{std::move(what)};
}

// A call of a function the schema "jet" does not have: refused when it is one of Access's (the
// server is not given it), else the undefined function it is to Access.
[[noreturn]] void UnknownFunction(const std::string& name) {
  static const char* const kAccess[] = {"STRCONV", "DLOOKUP", "DCOUNT", "DSUM",  "DAVG", "DMIN",
                                        "DMAX",    "DFIRST",  "DLAST",  "EVAL",  "PARTITION"};
  for (const char* a : kAccess)
    if (UpperAscii(name) == a) Refuse("the function " + name);
  Throw(std::string(kUndefinedFunction) + " '" + name + "' in expression");
}

// Words PostgreSQL reads as Access does, as long as the statement kind allows them.
bool IsPgPlainWord(const Tok& t) {
  static const char* const kWords[] = {"ALL",   "AND",    "AS",    "ASC",   "BETWEEN", "BY",     "DESC",
                                       "DISTINCT", "EXISTS", "FROM", "GROUP", "HAVING",  "IN",     "INNER",
                                       "IS",    "JOIN",   "LEFT",  "NOT",   "NULL",    "ON",     "OR",
                                       "ORDER", "OUTER",  "RIGHT", "SELECT", "SET",    "VALUES", "WHERE",
                                       "UNION"};
  for (const char* w : kWords)
    if (IsKw(t, w)) return true;
  return false;
}

// Access words outside the SQLite translation's clause words, which no name may stand for here.
bool IsAccessOnlyWord(const Tok& t) {
  for (const char* w : {"DISTINCTROW", "TRANSFORM", "PIVOT", "PARAMETERS", "OWNERACCESS", "OPTION"})
    if (IsKw(t, w)) return true;
  return false;
}

bool IsPgAggregate(const Tok& t) {
  for (const char* w : {"COUNT", "SUM", "MIN", "MAX", "AVG"})
    if (IsKw(t, w)) return true;
  return false;
}

// Access's statistical totals under the server's names.
const char* PgStatistic(const Tok& t) {
  if (IsKw(t, "STDEV")) return "stddev_samp";
  if (IsKw(t, "STDEVP")) return "stddev_pop";
  if (IsKw(t, "VAR")) return "var_samp";
  if (IsKw(t, "VARP")) return "var_pop";
  return nullptr;
}

constexpr const char* kPgNoCase = "COLLATE \"jet\".\"nocase\"";

std::string PgJetName(const char* fn) {
  return std::string("\"jet\".\"") + fn + "\"";
}

// x Like p and x Not Like p as calls of the schema's pattern match (the collation that compares
// text without case cannot match patterns on the server).
void RewriteLike(Seq& s) {
  if (std::none_of(s.begin(), s.end(), [](const Tok& t) { return IsKw(t, "LIKE"); })) return;
  Seq out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (!IsKw(s[i], "LIKE")) {
      out.push_back(std::move(s[i]));
      continue;
    }
    bool negated = !out.empty() && IsKw(out.back(), "NOT");
    if (negated) out.pop_back();
    size_t ls = LeftOperandStart(out, 30);
    size_t re = RightOperandEnd(s, i + 1, 30);
    if (ls == out.size() || re == i + 1) Throw("operator Like needs an operand on each side");
    if (re < s.size() && IsKw(s[re], "ESCAPE")) Refuse("LIKE ... ESCAPE");
    Seq args(std::make_move_iterator(out.begin() + long(ls)), std::make_move_iterator(out.end()));
    out.resize(ls);
    args.push_back(MakePunct(","));
    for (size_t k = i + 1; k < re; ++k) args.push_back(std::move(s[k]));
    if (negated) out.push_back(MakeIdent("NOT"));
    out.push_back(MakeIdent("jet_like"));
    out.push_back(MakeGroup(std::move(args)));
    i = re - 1;
  }
  s = std::move(out);
}

// &: each side of the joins made at this level as Access writes it as text.
void WrapCat(Seq& s) {
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (!IsKw(s[i], "JET_CAT") || s[i + 1].type != Tok::Group) continue;
    std::vector<Seq> args = SplitCommas(s[i + 1].kids);
    for (Seq& a : args) {
      WrapCat(a);
      a = {MakeRaw(PgJetName("cstr")), MakeGroup(std::move(a))};
    }
    s[i + 1].kids = JoinCommas(args);
  }
}

// The condition of IIf and Switch: a comparison, or a number that is not 0.
Tok PgTruth(Seq cond) {
  return MakeGroup({MakeRaw(PgJetName("truth")), MakeGroup(std::move(cond))});
}

// A condition that is a constant alone (WHERE False, WHERE 1): a number taken as a truth value, as
// Access takes it (a filter of False reads a table's columns without its rows).
void ConstantConditions(Seq& s) {
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (!IsKw(s[i], "WHERE") && !IsKw(s[i], "HAVING") && !IsKw(s[i], "ON")) continue;
    Tok& c = s[i + 1];
    if (c.type != Tok::Num && !IsKw(c, "TRUE") && !IsKw(c, "FALSE")) continue;
    if (i + 2 < s.size() && !IsPunct(s[i + 2], ";") && !IsKw(s[i + 2], "GROUP") && !IsKw(s[i + 2], "ORDER") &&
        !IsKw(s[i + 2], "HAVING") && !IsKw(s[i + 2], "UNION") && !IsKw(s[i + 2], "INNER") &&
        !IsKw(s[i + 2], "LEFT") && !IsKw(s[i + 2], "RIGHT") && !IsKw(s[i + 2], "JOIN") && !IsKw(s[i + 2], "WHERE"))
      continue;
    c = PgTruth({std::move(c)});
  }
}

// Rewrites the Access expressions of one level (and those inside it) into calls of the schema
// "jet" and the server's own forms, with Access's precedence of operators.
void PgExpressions(Seq& s) {
  for (Tok& t : s)
    if (t.type == Tok::Group) {
      PgExpressions(t.kids);
      SetDepth(t);
    }
  Seq out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    Tok& t = s[i];
    bool call = t.type == Tok::Ident && i + 1 < s.size() && s[i + 1].type == Tok::Group &&
                (out.empty() || !IsPunct(out.back(), "."));
    if (!call) {
      out.push_back(std::move(t));
      continue;
    }
    std::vector<Seq> args = SplitCommas(s[i + 1].kids);
    if (args.size() == 1 && args[0].empty()) args.clear();
    Seq c;
    if (IsKw(t, "IIF")) {
      // Only the chosen branch is evaluated.
      if (args.size() != 3) Throw("IIf takes three arguments");
      c = {MakeRaw("CASE WHEN"), PgTruth(std::move(args[0])), MakeRaw("THEN"), MakeGroup(std::move(args[1])),
           MakeRaw("ELSE"),      MakeGroup(std::move(args[2])), MakeRaw("END")};
    } else if (IsKw(t, "SWITCH")) {
      if (args.empty() || args.size() % 2 != 0) Throw("Invalid procedure call or argument: Switch takes pairs of conditions and values");
      c = {MakeRaw("CASE")};
      for (size_t k = 0; k < args.size(); k += 2) {
        c.push_back(MakeRaw("WHEN"));
        c.push_back(PgTruth(std::move(args[k])));
        c.push_back(MakeRaw("THEN"));
        c.push_back(MakeGroup(std::move(args[k + 1])));
      }
      c.push_back(MakeRaw("END"));
    } else if (IsKw(t, "CHOOSE")) {
      if (args.size() < 2) Throw("Choose takes an index and values");
      c = {MakeRaw("CASE"), MakeRaw(PgJetName("fix")), MakeGroup(std::move(args[0]))};
      for (size_t k = 1; k < args.size(); ++k) {
        c.push_back(MakeRaw("WHEN " + std::to_string(k) + " THEN"));
        c.push_back(MakeGroup(std::move(args[k])));
      }
      c.push_back(MakeRaw("END"));
    } else if (IsKw(t, "ISNULL")) {
      if (args.size() != 1) Throw("IsNull takes one argument");
      c = {MakeRaw("CASE WHEN"), MakeGroup(std::move(args[0])), MakeRaw("IS NULL THEN -1 ELSE 0 END")};
    } else if (IsKw(t, "NZ") && args.size() == 2) {
      out.push_back(MakeRaw("COALESCE"));
      out.push_back(std::move(s[i + 1]));
      ++i;
      continue;
    } else {
      out.push_back(std::move(t));
      continue;
    }
    out.push_back(MakeGroup(std::move(c)));
    ++i;
  }
  s = std::move(out);
  RewriteBinary(s, OpPow, 100, "jet_pow", "^");
  RewriteBinary(s, OpIDiv, 70, "jet_idiv", "\\");
  RewriteBinary(s, OpMod, 60, "jet_mod", "Mod");
  RewriteBinary(s, OpAddSub, 50, "jet_add", "+", "jet_sub");
  RewriteBinary(s, OpCat, 40, "jet_cat", "&");
  RewriteLike(s);
  RewriteBinary(s, OpXor, 16, "jet_xor", "Xor");
  RewriteBinary(s, OpEqv, 14, "jet_eqv", "Eqv");
  RewriteBinary(s, OpImp, 12, "jet_imp", "Imp");
  WrapCat(s);
  ConstantConditions(s);
}

struct PgEmitter;
// How a SELECT names its result columns: not at all (subqueries, the rows of INSERT), as Access
// names a table's columns (SELECT ... INTO), or as Access shows a query's columns.
enum class PgNaming { None, Table, Query };
std::string PgSelect(Seq s, PgEmitter& e, PgNaming naming);

struct PgEmitter {
  const StoredNames* names = nullptr;  // the database's tables and views, when known
  int params = 0;
  int subqueries = 0;  // subqueries of FROM parts named so far
  bool allowInto = false;  // INSERT INTO: the one INTO of the statement
  bool statementWord = false;  // the first word of the statement (INSERT, UPDATE, DELETE) comes next
  bool operands = false;       // the next level is the operands of + or -

  static void Put(std::string& out, std::string_view w) {
    if (!out.empty() && out.back() != '(' && out.back() != '.' && w != ")" && w != "," && w != "." &&
        out.back() != ' ')
      out += ' ';
    out += w;
  }

  // A view has no row addresses: a joined write finds its rows by their whole value instead.
  bool IsView(const Tok& table) const {
    if (!names) return false;
    for (const StoredNames::Table& t : names->tables)
      if (t.view && ulm::utf8::Upper(t.name) == ulm::utf8::Upper(table.text)) return true;
    return false;
  }

  // One level of the tree (a statement or the inside of parentheses).
  std::string Level(const Seq& s) {
    bool first = statementWord;
    statementWord = false;
    // The operands of + and -: a #date# alone is a date there (a text would be read as a number).
    bool dateOperands = operands;
    operands = false;
    std::string out;
    bool order = false, desc = false;
    auto endOrderItem = [&] {
      if (order) Put(out, desc ? "NULLS LAST" : "NULLS FIRST");
      desc = false;
    };
    // Whether a comma of this level separates the tables of a FROM part (not select items or a
    // function's arguments).
    bool fromList = false;
    for (size_t i = 0; i < s.size(); ++i) {
      const Tok& t = s[i];
      const Tok* next = i + 1 < s.size() ? &s[i + 1] : nullptr;
      if (IsKw(t, "FROM"))
        fromList = true;
      else if (IsKw(t, "WHERE") || IsKw(t, "GROUP") || IsKw(t, "ORDER") || IsKw(t, "HAVING") || IsKw(t, "UNION") ||
               IsKw(t, "SELECT") || IsKw(t, "SET") || IsKw(t, "VALUES"))
        fromList = false;
      switch (t.type) {
        case Tok::Group:
          Put(out, "(");
          if (!t.kids.empty() && IsKw(t.kids[0], "SELECT")) {
            out += PgSelect(t.kids, *this, PgNaming::None);
            out += ")";
            // The server names every table of a FROM part: a subquery gets a name of its own.
            if (i > 0 && (IsKw(s[i - 1], "FROM") || IsKw(s[i - 1], "JOIN") || (fromList && IsPunct(s[i - 1], ","))) &&
                !(next && (IsKw(*next, "AS") || next->type == Tok::Name ||
                           (next->type == Tok::Ident && !IsReservedWord(*next)))))
              Put(out, "AS \"jet_sub" + std::to_string(++subqueries) + "\"");
          } else {
            operands = i > 0 && (IsKw(s[i - 1], "JET_ADD") || IsKw(s[i - 1], "JET_SUB"));
            out += Level(t.kids);
            out += ")";
          }
          break;
        case Tok::Str:
          if (dateOperands && t.num == kDateLiteral && (i == 0 || IsPunct(s[i - 1], ",")) &&
              (!next || IsPunct(*next, ","))) {
            Put(out, "TIMESTAMP " + QuoteString(t.text));
            break;
          }
          Put(out, QuoteString(t.text));
          // Text compares without case, also where the other side is computed.
          if (HasLetter(t.text) && !(i > 0 && IsKw(s[i - 1], "AS"))) Put(out, kPgNoCase);
          break;
        case Tok::Raw:
          Put(out, t.text);
          break;
        case Tok::Num:
          // A number with an exponent is a Double to Access (the server would read it exactly).
          if (t.text.find_first_of("eE") != std::string::npos)
            Put(out, "CAST(" + t.text + " AS DOUBLE PRECISION)");
          else
            Put(out, t.text);
          break;
        case Tok::Param:
          // Numbered in the order of the Access text, so a value used twice or moved keeps its place;
          // a declared parameter of a stored query takes its declared kind (values come as text).
          if (t.text == "INTEGER")
            Put(out, "CAST($" + std::to_string(t.num) + " AS INTEGER)");
          else if (t.text == "REAL")
            Put(out, "CAST($" + std::to_string(t.num) + " AS DOUBLE PRECISION)");
          else if (t.text == "DATE")
            Put(out, "\"jet\".\"cdate\"(CAST($" + std::to_string(t.num) + " AS TEXT))");
          else
            Put(out, "$" + std::to_string(t.num));
          params = std::max(params, t.num);
          break;
        case Tok::Name:
          if (next && next->type == Tok::Group && !(i > 0 && IsKw(s[i - 1], "INTO")))
            UnknownFunction(t.text);
          Put(out, PgName(t.text));
          break;
        case Tok::Ident:
          if (first && i == 0 && (IsKw(t, "INSERT") || IsKw(t, "UPDATE") || IsKw(t, "DELETE"))) {
            Put(out, UpperAscii(t.text));
          } else if (next && next->type == Tok::Group && !(i > 0 && (IsKw(s[i - 1], "INTO") || IsPunct(s[i - 1], "."))) &&
                     PgJetFunction(t.text)) {
            // Access functions, Left and Right among them, are the schema's.
            Put(out, PgJetName(PgJetFunction(t.text)));
          } else if (IsAccessOnlyWord(t)) {
            Refuse(UpperAscii(t.text));
          } else if (IsKw(t, "TRUE") || IsKw(t, "FALSE")) {
            Put(out, IsKw(t, "TRUE") ? "-1" : "0");
          } else if (IsKw(t, "COLLATE") && next && IsKw(*next, "BINARY")) {
            // Text compared by its bytes, with case.
            Put(out, "COLLATE \"C\"");
            ++i;
          } else if (IsKw(t, "INTO")) {
            if (!allowInto) Refuse("SELECT ... INTO");
            allowInto = false;
            Put(out, "INTO");
          } else if (IsKw(t, "IN") && !(next && next->type == Tok::Group)) {
            Refuse("a table of another database (IN)");
          } else if (IsPgPlainWord(t)) {
            if (IsKw(t, "BY") && i > 0 && IsKw(s[i - 1], "ORDER")) order = true;
            if (order && IsKw(t, "DESC")) desc = true;
            Put(out, UpperAscii(t.text));
          } else if (IsReservedWord(t)) {
            Refuse(UpperAscii(t.text));
          } else if (next && next->type == Tok::Group && !(i > 0 && IsKw(s[i - 1], "INTO"))) {
            if (IsPgAggregate(t)) {
              Put(out, UpperAscii(t.text));
            } else if (const char* stat = PgStatistic(t)) {
              Put(out, stat);
            } else {
              UnknownFunction(t.text);
            }
          } else {
            Put(out, PgName(t.text));
          }
          break;
        case Tok::Punct:
          if (IsPunct(t, ",")) {
            endOrderItem();
            Put(out, ",");
          } else if (IsPunct(t, "/")) {
            // Access divides as reals: 7/2 is 3.5.
            Put(out, "* CAST(1 AS DOUBLE PRECISION) /");
          } else if (IsPunct(t, ".") || IsPunct(t, "=") || IsPunct(t, "<>") || IsPunct(t, "<") ||
                     IsPunct(t, ">") || IsPunct(t, "<=") || IsPunct(t, ">=") || IsPunct(t, "+") ||
                     IsPunct(t, "-") || IsPunct(t, "*")) {
            Put(out, t.text);
          } else {
            Refuse("the operator " + t.text);
          }
          break;
        default:
          Refuse("'" + t.text + "'");
      }
    }
    endOrderItem();
    return out;
  }
};

size_t FindKw(const Seq& s, size_t from, const char* kw) {
  for (size_t k = from; k < s.size(); ++k)
    if (IsKw(s[k], kw)) return k;
  return s.size();
}

// The first top-level ORDER BY of a sequence, or its size.
size_t FindOrderBy(const Seq& s, size_t from) {
  for (size_t i = from; i + 1 < s.size(); ++i)
    if (IsKw(s[i], "ORDER") && IsKw(s[i + 1], "BY")) return i;
  return s.size();
}

// Splits a compound SELECT at its top-level UNION [ALL]: the parts and the words between them.
std::vector<Seq> SplitUnion(const Seq& s, std::vector<std::string>& joiners) {
  std::vector<Seq> parts(1);
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsKw(s[i], "UNION")) {
      bool all = i + 1 < s.size() && IsKw(s[i + 1], "ALL");
      joiners.push_back(all ? "UNION ALL" : "UNION");
      if (all) ++i;
      parts.emplace_back();
      continue;
    }
    parts.back().push_back(s[i]);
  }
  return parts;
}

std::string PgSelect(Seq s, PgEmitter& e, PgNaming naming) {
  if (FindKw(s, 0, "UNION") < s.size()) {
    // A part with its own TOP is limited alone, as a subquery.
    std::vector<std::string> joiners;
    std::vector<Seq> parts = SplitUnion(s, joiners);
    std::string sql;
    for (size_t k = 0; k < parts.size(); ++k) {
      Seq& part = parts[k];
      if (part.empty() || !IsKw(part[0], "SELECT")) Throw("SELECT expected after UNION");
      if (k) sql += " " + joiners[k - 1] + " ";
      bool top = FindKw(part, 0, "TOP") < part.size();
      std::string one = PgSelect(part, e, k == 0 ? naming : PgNaming::None);
      sql += top ? "SELECT * FROM (" + one + ") AS \"jet_part" + std::to_string(k + 1) + "\"" : one;
    }
    return sql;
  }
  bool distinctRow = s.size() > 1 && IsKw(s[1], "DISTINCTROW");
  if (distinctRow) s.erase(s.begin() + 1);
  size_t k = 1;
  if (k < s.size() && (IsKw(s[k], "DISTINCT") || IsKw(s[k], "ALL"))) ++k;
  std::string top;
  bool percent = false;
  if (k < s.size() && IsKw(s[k], "TOP")) {
    if (k + 1 >= s.size() || s[k + 1].type != Tok::Num) Throw("TOP needs a number");
    percent = k + 2 < s.size() && IsKw(s[k + 2], "PERCENT");
    if (!percent && s[k + 1].text.find_first_not_of("0123456789") != std::string::npos)
      Throw("TOP needs a whole number");
    top = s[k + 1].text;
    s.erase(s.begin() + long(k), s.begin() + long(k) + (percent ? 3 : 2));
  }
  size_t listEnd = ClauseEnd(s, k);
  SubstituteItemAliases(s, k, listEnd);
  HavingAsWhere(s, listEnd);
  if (distinctRow) ApplyDistinctRow(s, k, listEnd, MakeRaw("ctid"), true);
  if (naming != PgNaming::None) NameResultColumns(s, 0, naming == PgNaming::Query);
  std::string sql = e.Level(s);
  if (top.empty()) return sql;
  size_t order = FindOrderBy(s, 0);
  std::string count = top;
  if (percent) {
    // The share of the rows the statement gives, rounded up.
    Seq rows(s.begin(), s.begin() + long(order));
    PgEmitter inner = e;
    count = "(SELECT CAST(ceil(count(*) * " + top + " / 100.0) AS BIGINT) FROM (" + inner.Level(rows) +
            ") AS \"jet_all\")";
  }
  // Access keeps the rows that tie with the last one in the order.
  return sql + (order < s.size() ? " FETCH FIRST (" + count + ") ROWS WITH TIES" : " LIMIT " + count);
}

std::string PgType(const Seq& def, size_t& k) {
  ColumnType type = MapType(def, k);
  const std::string& d = type.declared;
  // Yes/No (-1/0) and Byte are small whole numbers, Single a double, under types of their own,
  // which the catalogue and the result columns read back as Access types.
  if (d == "BIT") return "\"jet\".\"yesno\"";
  if (d == "BYTE") return "\"jet\".\"byte\"";
  if (d == "SMALLINT") return "SMALLINT";
  if (d == "INTEGER") return "INTEGER";
  if (d == "COUNTER") return "INTEGER GENERATED BY DEFAULT AS IDENTITY";
  if (d == "REAL") return "\"jet\".\"single\"";
  if (d == "DOUBLE") return "DOUBLE PRECISION";
  if (d == "CURRENCY") return "NUMERIC(19,4)";
  if (d == "DATETIME") return "TIMESTAMP";
  // Text compares as Access compares it.
  if (d.rfind("VARCHAR", 0) == 0) return d + " " + kPgNoCase;
  if (d == "LONGCHAR") return std::string("TEXT ") + kPgNoCase;
  if (d == "LONGBINARY") return "BYTEA";
  if (d.rfind("DECIMAL", 0) == 0) return "NUMERIC" + d.substr(7);
  Refuse("the column type " + d);
}

// Column and table constraints PostgreSQL reads as Access writes them; a constraint name is made
// the table's own (table$name), as the schema holds one name space for them.
// An unnamed UNIQUE is called Index_<columns> (its column's name for a column's own), as on a
// file, so that it can be dropped by the name the catalogue shows.
std::string PgConstraints(const Seq& def, size_t k, const std::string& table, PgEmitter& e,
                          const std::string& column = std::string()) {
  std::string out;
  for (; k < def.size(); ++k) {
    const Tok& t = def[k];
    if (IsKw(t, "WITH") && k + 1 < def.size() && (IsKw(def[k + 1], "COMPRESSION") || IsKw(def[k + 1], "COMP"))) {
      ++k;
    } else if (IsKw(t, "UNIQUE") && !(k >= 2 && IsKw(def[k - 2], "CONSTRAINT"))) {
      std::string name = "Index";
      if (k + 1 < def.size() && def[k + 1].type == Tok::Group) {
        for (const std::string& c : ColumnNames(def[k + 1].kids)) name += "_" + c;
      } else if (!column.empty()) {
        name += "_" + column;
      } else {
        Throw("UNIQUE needs its columns");
      }
      out += " CONSTRAINT " + PgName(IndexStorageName(table, name)) + " UNIQUE";
    } else if (IsKw(t, "DEFAULT")) {
      // The value: one literal, a signed number, or an expression in parentheses.
      if (k + 1 >= def.size()) Throw("DEFAULT needs a value");
      Seq value{def[++k]};
      if ((IsPunct(value[0], "-") || IsPunct(value[0], "+")) && k + 1 < def.size()) value.push_back(def[++k]);
      out += " DEFAULT " + e.Level(value);
    } else if (IsKw(t, "CONSTRAINT")) {
      if (k + 1 >= def.size() || (def[k + 1].type != Tok::Name && def[k + 1].type != Tok::Ident))
        Throw("constraint name expected");
      out += " CONSTRAINT " + PgName(IndexStorageName(table, def[k + 1].text));
      ++k;
    } else if (IsKw(t, "PRIMARY") && !(k >= 2 && IsKw(def[k - 2], "CONSTRAINT"))) {
      // A primary key declared without a name is called PrimaryKey, as Access calls it, so that
      // ALTER TABLE ... DROP CONSTRAINT PrimaryKey finds it.
      out += " CONSTRAINT " + PgName(IndexStorageName(table, "PrimaryKey")) + " PRIMARY";
    } else if (IsKw(t, "NOT") || IsKw(t, "NULL") || IsKw(t, "PRIMARY") || IsKw(t, "KEY") || IsKw(t, "UNIQUE") ||
               IsKw(t, "FOREIGN") || IsKw(t, "REFERENCES") || IsKw(t, "ON") || IsKw(t, "DELETE") ||
               IsKw(t, "UPDATE") || IsKw(t, "CASCADE") || IsKw(t, "SET") || IsKw(t, "NO") || IsKw(t, "ACTION")) {
      out += " " + UpperAscii(t.text);
    } else if (t.type == Tok::Group || t.type == Tok::Name || (t.type == Tok::Ident && !IsReservedWord(t))) {
      Seq one{t};
      out += " " + e.Level(one);
    } else {
      Refuse("'" + t.text + "' in a table definition");
    }
  }
  return out;
}

// A COUNTER column goes on numbering after the largest value the table holds, also one written
// explicitly (the server's identity would give that number again): a trigger of the schema "jet"
// moves its numbering after each INSERT.
std::string PgCounterTrigger(const std::string& table, const std::string& column) {
  return "CREATE TRIGGER " + PgName(table + "$counter") + " AFTER INSERT ON " + PgName(table) +
         " FOR EACH STATEMENT EXECUTE FUNCTION \"jet\".\"counter_follow\"(" + QuoteString(column) + ")";
}

std::string PgCreateTable(const Seq& s, PgEmitter& e, std::vector<std::string>& after) {
  if (s.size() != 4 || (s[2].type != Tok::Name && s[2].type != Tok::Ident) || s[3].type != Tok::Group)
    Throw("CREATE TABLE name (columns) expected");
  const std::string table = s[2].text;
  std::string defs;
  for (const Seq& def : SplitCommas(s[3].kids)) {
    if (def.empty()) Throw("empty column definition");
    if (!defs.empty()) defs += ", ";
    if (IsKw(def[0], "CONSTRAINT") || IsKw(def[0], "UNIQUE") || IsKw(def[0], "PRIMARY") || IsKw(def[0], "FOREIGN")) {
      defs += PgConstraints(def, 0, table, e).substr(1);
      continue;
    }
    if (def[0].type != Tok::Ident && def[0].type != Tok::Name) Throw("column name expected");
    size_t k = 1;
    std::string type = PgType(def, k);
    if (type.rfind("INTEGER GENERATED", 0) == 0) after.push_back(PgCounterTrigger(table, def[0].text));
    defs += PgName(def[0].text) + " " + type;
    defs += PgConstraints(def, k, table, e, def[0].text);
  }
  return "CREATE TABLE " + PgName(table) + " (" + defs + ")";
}

bool IsPgTableName(const Tok& t) {
  return t.type == Tok::Name || (t.type == Tok::Ident && !IsReservedWord(t));
}

// Names as the database stores them. The server matches a quoted name only as written, where
// Access finds tables, columns and aliases in any case: every name of the statement is written as
// the table, column or alias it stands for is spelt.
class PgNameResolver {
 public:
  explicit PgNameResolver(const StoredNames& names) {
    for (const auto& t : names.tables) tables_.emplace(ulm::utf8::Upper(t.name), &t);
  }

  void Resolve(Seq& tree) {
    Tables(tree, false);
    for (const StoredNames::Table* t : used_)
      for (const std::string& c : t->columns) {
        std::string shown = c.rfind(kPgSystemColumnPrefix, 0) == 0 ? c.substr(std::strlen(kPgSystemColumnPrefix)) : c;
        columns_.emplace(ulm::utf8::Upper(shown), shown);
      }
    Columns(tree);
  }

 private:
  static bool IsName(const Seq& s, size_t i) {
    const Tok& t = s[i];
    if (t.type != Tok::Name && !(t.type == Tok::Ident && !IsReservedWord(t))) return false;
    return !(t.type == Tok::Ident && i + 1 < s.size() && s[i + 1].type == Tok::Group);  // a call
  }

  // The tables (and aliases) a level names in its FROM, JOIN, INTO, UPDATE and TABLE places.
  void Tables(Seq& s, bool startsWithTable) {
    bool expectTable = startsWithTable, inFrom = startsWithTable, afterTable = false;
    for (size_t i = 0; i < s.size(); ++i) {
      Tok& t = s[i];
      if (IsKw(t, "FROM") || IsKw(t, "JOIN") || IsKw(t, "INTO") || IsKw(t, "TABLE") || (i == 0 && IsKw(t, "UPDATE"))) {
        expectTable = true;
        inFrom = !IsKw(t, "INTO") && !IsKw(t, "TABLE");
        afterTable = false;
        continue;
      }
      if (IsKw(t, "ON") && i > 0 && s.size() > 1 && IsKw(s[0], "CREATE")) {  // CREATE INDEX x ON t
        expectTable = true;
        continue;
      }
      if (IsKw(t, "WHERE") || IsKw(t, "GROUP") || IsKw(t, "ORDER") || IsKw(t, "HAVING") || IsKw(t, "SET") ||
          IsKw(t, "UNION") || IsKw(t, "SELECT") || IsKw(t, "VALUES"))
        inFrom = false;
      if (IsPunct(t, ",") && inFrom) {
        expectTable = true;
        afterTable = false;
        continue;
      }
      if (t.type == Tok::Group) {
        bool select = !t.kids.empty() && IsKw(t.kids[0], "SELECT");
        lastTable_ = nullptr;  // a subquery's alias names no stored table
        Tables(t.kids, expectTable && !select);
        lastTable_ = nullptr;
        afterTable = expectTable;
        expectTable = false;
        continue;
      }
      if (IsKw(t, "AS") && afterTable) continue;
      if (expectTable && IsExternalTemp(t)) {
        // An external table's temporary table, under the name the statement reads it by.
        size_t k = i + 1 < s.size() && IsKw(s[i + 1], "AS") ? i + 2 : i + 1;
        if (k < s.size() && IsName(s, k)) {
          externalAliases_.insert(ulm::utf8::Upper(s[k].text));
          tableAliases_.emplace(ulm::utf8::Upper(s[k].text), s[k].text);
          s[k].defined = true;
          i = k;
        }
        expectTable = false;
        afterTable = false;
        continue;
      }
      // INSERT INTO t (columns): the table before its list of columns, not a call.
      const bool listedInto = expectTable && i > 0 && IsKw(s[i - 1], "INTO") && IsPgTableName(t);
      if ((IsName(s, i) || listedInto) && !(i + 1 < s.size() && IsPunct(s[i + 1], "."))) {
        if (expectTable) {
          auto it = tables_.find(ulm::utf8::Upper(t.text));
          lastTable_ = nullptr;
          if (it != tables_.end()) {
            t.text = it->second->name;
            lastTable_ = it->second;
            if (std::find(used_.begin(), used_.end(), it->second) == used_.end()) used_.push_back(it->second);
          }
          t.defined = true;
          expectTable = false;
          afterTable = inFrom;
          continue;
        }
        if (afterTable || (i > 0 && IsKw(s[i - 1], "AS"))) {
          // An alias of a table or of a select item: the first spelling is the alias's. Only a
          // table's alias qualifies a column: a select item may be named as a table is.
          (afterTable ? tableAliases_ : aliases_).emplace(ulm::utf8::Upper(t.text), t.text);
          if (afterTable && lastTable_) aliasTables_.emplace(ulm::utf8::Upper(t.text), lastTable_);
          t.defined = true;
        }
      }
      afterTable = false;
      expectTable = false;
    }
  }

  void Columns(Seq& s) {
    for (size_t i = 0; i < s.size(); ++i) {
      Tok& t = s[i];
      if (t.type == Tok::Group) {
        Columns(t.kids);
        continue;
      }
      if (t.defined || !IsName(s, i)) continue;
      std::string key = ulm::utf8::Upper(t.text);
      bool qualifier = i + 1 < s.size() && IsPunct(s[i + 1], ".");
      bool qualified = i > 0 && IsPunct(s[i - 1], ".");
      // The columns of an external table are as its file writes them, not those of the tables.
      if (qualified && i > 1 && externalAliases_.count(ulm::utf8::Upper(s[i - 2].text))) continue;
      if (qualifier) {
        std::string spelling = t.text;
        auto a = tableAliases_.find(key);
        if (a != tableAliases_.end()) {
          t.text = a->second;
        } else if (auto tb = tables_.find(key); tb != tables_.end()) {
          t.text = tb->second->name;
        }
        if (t.text != spelling) t.written = spelling;
        continue;
      }
      // A column qualified by a table (or its alias) takes that table's spelling: joined tables
      // may keep one name in two spellings (pump.vidobj, stateqp.VIDOBJ).
      if (qualified && i > 1) {
        if (const StoredNames::Table* owner = TableOf(s[i - 2].text)) {
          if (const std::string* own = ColumnOf(*owner, key)) {
            t.text = *own;
            continue;
          }
        }
      }
      if (auto c = columns_.find(key); c != columns_.end()) {
        t.text = c->second;
      } else if (qualified) {
      } else if (auto a = aliases_.find(key); a != aliases_.end()) {
        t.text = a->second;
      } else if (auto ta = tableAliases_.find(key); ta != tableAliases_.end()) {
        t.text = ta->second;
      }
    }
  }

  const StoredNames::Table* TableOf(const std::string& qualifier) const {
    const std::string key = ulm::utf8::Upper(qualifier);
    if (auto a = aliasTables_.find(key); a != aliasTables_.end()) return a->second;
    if (tableAliases_.count(key)) return nullptr;  // an alias of a subquery
    auto t = tables_.find(key);
    return t != tables_.end() ? t->second : nullptr;
  }
  static const std::string* ColumnOf(const StoredNames::Table& table, const std::string& key) {
    for (const std::string& c : table.columns)
      if (c.rfind(kPgSystemColumnPrefix, 0) != 0 && ulm::utf8::Upper(c) == key) return &c;
    return nullptr;
  }

  std::map<std::string, const StoredNames::Table*> tables_, aliasTables_;
  const StoredNames::Table* lastTable_ = nullptr;
  std::vector<const StoredNames::Table*> used_;
  // Aliases of select items, and of tables (with subqueries in FROM).
  std::map<std::string, std::string> columns_, aliases_, tableAliases_;
  std::set<std::string> externalAliases_;
};

// The one table a write names: a name and an optional alias, nothing joined.
bool IsPgSingleTable(const Seq& s, size_t from, size_t to) {
  size_t n = to - from;
  return n >= 1 && IsPgTableName(s[from]) &&
         (n == 1 || (n == 2 && IsPgTableName(s[from + 1])) ||
          (n == 3 && IsKw(s[from + 1], "AS") && IsPgTableName(s[from + 2])));
}

Seq Slice(const Seq& s, size_t from, size_t to) {
  return Seq(s.begin() + long(from), s.begin() + long(std::min(to, s.size())));
}

void Append(Seq& to, const Seq& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// DELETE [*|t.*|t] FROM t|joins [WHERE ...]: rows of joined tables are named by their row
// address (ctid) on the server, rows of a view (a linked table) by their whole value.
std::string PgDelete(const Seq& s, PgEmitter& e) {
  size_t from = FindKw(s, 1, "FROM");
  if (from >= s.size()) Throw("DELETE ... FROM expected");
  Seq spec = Slice(s, 1, from);
  const Tok* target = nullptr;
  if (spec.size() == 1 && IsPunct(spec[0], "*")) {
  } else if (spec.size() == 3 && IsPgTableName(spec[0]) && IsPunct(spec[1], ".") && IsPunct(spec[2], "*")) {
    target = &spec[0];
  } else if (spec.size() == 1 && IsPgTableName(spec[0])) {
    target = &spec[0];
  } else if (!spec.empty()) {
    Throw("cannot read the table list of DELETE");
  }
  size_t where = FindKw(s, from, "WHERE");
  if (where + 1 == s.size()) Throw("WHERE needs a condition");
  Seq fromPart = Slice(s, from + 1, where), cond = where < s.size() ? Slice(s, where + 1, s.size()) : Seq();
  Seq out{MakeRaw("DELETE FROM")};
  if (from + 1 < s.size() && IsExternalTemp(s[from + 1])) Throw("dBase tables are read only here");
  if (IsPgSingleTable(s, from + 1, where)) {
    // "DELETE t.* FROM x": t must be x (or its alias), never another table's name.
    std::vector<TableRef> only;
    CollectTables(fromPart, only);
    if (target && !FindTable(only, *target)) Throw("DELETE names a table that is not in its FROM part");
    Append(out, fromPart);
  } else {
    std::vector<TableRef> tables;
    CollectTables(fromPart, tables);
    const TableRef* ref = tables.empty() ? nullptr : target ? FindTable(tables, *target) : &tables[0];
    if (!ref || ref->table.type == Tok::Group) Throw("DELETE names a table that is not in its FROM part");
    if (IsExternalTemp(ref->table)) Throw("dBase tables are read only here");
    bool view = e.IsView(ref->table);
    Seq sub{MakeIdent("SELECT"), QualifierOf(*ref)};
    if (view) {
      sub.push_back(MakeRaw("::text"));
    } else {
      sub.push_back(MakePunct("."));
      sub.push_back(MakeRaw("ctid"));
    }
    sub.push_back(MakeIdent("FROM"));
    Append(sub, fromPart);
    if (!cond.empty()) {
      sub.push_back(MakeIdent("WHERE"));
      Append(sub, cond);
    }
    out.push_back(ref->table);
    out.push_back(MakeIdent("WHERE"));
    if (view) out.push_back(ref->table);
    out.push_back(MakeRaw(view ? "::text IN" : "ctid IN"));
    out.push_back(MakeGroup(std::move(sub)));
    return e.Level(out);
  }
  if (!cond.empty()) {
    out.push_back(MakeIdent("WHERE"));
    Append(out, cond);
  }
  return e.Level(out);
}

// UPDATE t|joins SET [t.]col = value, ... [WHERE ...]. A joined update computes the new values
// from the join as it was, then changes the rows of each table by their address; several tables
// change in one statement (data-changing WITH parts see the same rows), as Access changes them all
// at once.
std::string PgUpdate(const Seq& s, PgEmitter& e) {
  size_t set = FindKw(s, 1, "SET");
  if (set >= s.size()) Throw("UPDATE ... SET expected");
  size_t where = FindKw(s, set, "WHERE");
  if (where + 1 == s.size()) Throw("WHERE needs a condition");
  struct Assign {
    Tok qualifier;
    bool qualified = false;
    Tok column;
    Seq value;
  };
  std::vector<Assign> list;
  for (Seq& a : SplitCommas(Slice(s, set + 1, where))) {
    Assign as;
    size_t eq = 0;
    while (eq < a.size() && !IsPunct(a[eq], "=")) ++eq;
    if (eq == a.size() || eq + 1 == a.size()) Throw("SET needs column = value");
    if (eq == 1 && (a[0].type == Tok::Ident || a[0].type == Tok::Name)) {
      as.column = a[0];
    } else if (eq == 3 && IsPgTableName(a[0]) && IsPunct(a[1], ".") && (a[2].type == Tok::Ident || a[2].type == Tok::Name)) {
      as.qualifier = a[0];
      as.qualified = true;
      as.column = a[2];
    } else {
      Throw("cannot read the column assigned in SET");
    }
    as.value = Slice(a, eq + 1, a.size());
    list.push_back(std::move(as));
  }
  if (list.empty()) Throw("SET names no column");
  Seq cond = where < s.size() ? Slice(s, where + 1, s.size()) : Seq();
  if (IsPgSingleTable(s, 1, set)) {
    // SET t.col = ...: the server names the column alone; t must be the table (or its alias).
    std::vector<TableRef> only;
    CollectTables(Slice(s, 1, set), only);
    for (const Assign& a : list)
      if (a.qualified && !FindTable(only, a.qualifier)) Throw("SET names a table that is not joined: " + a.qualifier.text);
    Seq out{MakeRaw("UPDATE")};
    Append(out, Slice(s, 1, set));
    out.push_back(MakeIdent("SET"));
    for (size_t k = 0; k < list.size(); ++k) {
      if (k) out.push_back(MakePunct(","));
      out.push_back(list[k].column);
      out.push_back(MakePunct("="));
      Append(out, list[k].value);
    }
    if (!cond.empty()) {
      out.push_back(MakeIdent("WHERE"));
      Append(out, cond);
    }
    return e.Level(out);
  }
  Seq target = Slice(s, 1, set);
  std::vector<TableRef> tables;
  CollectTables(target, tables);
  if (tables.empty() || tables[0].table.type == Tok::Group) Throw("UPDATE names no table");
  std::vector<std::pair<const TableRef*, std::vector<const Assign*>>> groups;
  for (const Assign& a : list) {
    const TableRef* ref = a.qualified ? FindTable(tables, a.qualifier) : &tables[0];
    if (!ref || ref->table.type == Tok::Group) Throw("SET names a table that is not joined: " + a.qualifier.text);
    if (IsExternalTemp(ref->table)) Throw("dBase tables are read only here");
    size_t g = 0;
    while (g < groups.size() && groups[g].first != ref) ++g;
    if (g == groups.size()) groups.push_back({ref, {}});
    groups[g].second.push_back(&a);
  }
  auto vname = [](size_t g, size_t k) { return "jet_v" + std::to_string(g + 1) + "_" + std::to_string(k + 1); };
  // Null and parameters are the same for every row: they go straight into SET, where the column
  // gives them their type (in the select list of the values they would be texts).
  auto constant = [](const Seq& v) { return v.size() == 1 && (IsKw(v[0], "NULL") || v[0].type == Tok::Param); };
  Seq sub{MakeIdent("SELECT")};
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g) sub.push_back(MakePunct(","));
    sub.push_back(QualifierOf(*groups[g].first));
    if (e.IsView(groups[g].first->table)) {
      sub.push_back(MakeRaw("::text"));
    } else {
      sub.push_back(MakePunct("."));
      sub.push_back(MakeRaw("ctid"));
    }
    sub.push_back(MakeIdent("AS"));
    sub.push_back(MakeName("jet_rid" + std::to_string(g + 1)));
    for (size_t k = 0; k < groups[g].second.size(); ++k) {
      if (constant(groups[g].second[k]->value)) continue;
      sub.push_back(MakePunct(","));
      sub.push_back(MakeGroup(groups[g].second[k]->value));
      sub.push_back(MakeIdent("AS"));
      sub.push_back(MakeName(vname(g, k)));
    }
  }
  sub.push_back(MakeIdent("FROM"));
  Append(sub, target);
  if (!cond.empty()) {
    sub.push_back(MakeIdent("WHERE"));
    Append(sub, cond);
  }
  auto updateOf = [&](size_t g, bool inWith) {
    const TableRef* ref = groups[g].first;
    Seq u{MakeRaw("UPDATE"), ref->table, MakeIdent("SET")};
    for (size_t k = 0; k < groups[g].second.size(); ++k) {
      if (k) u.push_back(MakePunct(","));
      u.push_back(groups[g].second[k]->column);
      u.push_back(MakePunct("="));
      if (constant(groups[g].second[k]->value)) {
        Append(u, groups[g].second[k]->value);
        continue;
      }
      u.push_back(MakeName("jet_u"));
      u.push_back(MakePunct("."));
      u.push_back(MakeName(vname(g, k)));
    }
    u.push_back(MakeIdent("FROM"));
    if (groups.size() > 1) {
      u.push_back(MakeName("jet_u"));
    } else {
      u.push_back(MakeGroup(sub));
      u.push_back(MakeIdent("AS"));
      u.push_back(MakeName("jet_u"));
    }
    u.push_back(MakeIdent("WHERE"));
    u.push_back(ref->table);
    if (e.IsView(ref->table)) {
      u.push_back(MakeRaw("::text ="));
    } else {
      u.push_back(MakePunct("."));
      u.push_back(MakeRaw("ctid ="));
    }
    u.push_back(MakeName("jet_u"));
    u.push_back(MakePunct("."));
    u.push_back(MakeName("jet_rid" + std::to_string(g + 1)));
    if (inWith) u.push_back(MakeRaw("RETURNING 1"));
    return u;
  };
  Seq out;
  if (groups.size() > 1) {
    out = {MakeRaw("WITH"), MakeName("jet_u"), MakeIdent("AS"), MakeGroup(sub)};
    for (size_t g = 0; g + 1 < groups.size(); ++g) {
      out.push_back(MakePunct(","));
      out.push_back(MakeName("jet_w" + std::to_string(g + 1)));
      out.push_back(MakeIdent("AS"));
      out.push_back(MakeGroup(updateOf(g, true)));
    }
  }
  Append(out, updateOf(groups.size() - 1, false));
  return e.Level(out);
}

// CREATE [UNIQUE] INDEX x ON t (columns) [WITH PRIMARY | IGNORE NULL | DISALLOW NULL]: the index is
// the table's own (t$x), as Access names indexes per table.
std::string PgCreateIndex(const Seq& s, PgEmitter& e) {
  size_t k = 1;
  bool unique = IsKw(s[k], "UNIQUE");
  if (unique) ++k;
  if (k + 4 > s.size() || !IsKw(s[k], "INDEX") || !IsPgTableName(s[k + 1]) || !IsKw(s[k + 2], "ON") ||
      !IsPgTableName(s[k + 3]) || k + 4 >= s.size() || s[k + 4].type != Tok::Group)
    Throw("CREATE INDEX name ON table (columns) expected");
  const std::string index = s[k + 1].text, table = s[k + 3].text;
  const Seq& cols = s[k + 4].kids;
  std::string option;
  size_t w = k + 5;
  if (w < s.size()) {
    if (!IsKw(s[w], "WITH") || w + 1 >= s.size()) Throw("WITH PRIMARY, IGNORE NULL or DISALLOW NULL expected");
    if (IsKw(s[w + 1], "PRIMARY") && w + 2 == s.size())
      option = "PRIMARY";
    else if (IsKw(s[w + 1], "IGNORE") && w + 3 == s.size() && IsKw(s[w + 2], "NULL"))
      option = "IGNORE";
    else if (IsKw(s[w + 1], "DISALLOW") && w + 3 == s.size() && IsKw(s[w + 2], "NULL"))
      option = "DISALLOW";
    else
      Throw("WITH PRIMARY, IGNORE NULL or DISALLOW NULL expected");
  }
  std::string list = e.Level(cols);
  if (option == "PRIMARY") {
    Seq names;
    for (const Tok& t : cols)
      if (!IsKw(t, "ASC") && !IsKw(t, "DESC")) names.push_back(t);
    return "ALTER TABLE " + PgName(table) + " ADD CONSTRAINT " + PgName(IndexStorageName(table, index)) +
           " PRIMARY KEY (" + e.Level(names) + ")";
  }
  std::string sql = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
                    PgName(IndexStorageName(table, index)) + " ON " + PgName(table) + " (" + list + ")";
  if (option == "IGNORE") {
    // Rows with a Null in the key are left out of the index.
    std::string none;
    for (const Seq& c : SplitCommas(cols)) {
      if (c.empty() || !IsPgTableName(c[0])) Throw("column name expected");
      none += std::string(none.empty() ? "" : " AND ") + PgName(c[0].text) + " IS NOT NULL";
    }
    sql += " WHERE " + none;
  }
  return sql;
}

// ALTER TABLE t ADD [COLUMN] c type ... | ADD CONSTRAINT x ... | DROP [COLUMN] c |
// DROP CONSTRAINT x | ALTER [COLUMN] c type.
std::string PgAlterTable(const Seq& s, PgEmitter& e) {
  if (s.size() < 5 || !IsPgTableName(s[2])) Throw("ALTER TABLE name ... expected");
  const std::string table = s[2].text;
  std::string head = "ALTER TABLE " + PgName(table) + " ";
  size_t k = 4;
  if (IsKw(s[3], "ADD")) {
    if (IsKw(s[k], "CONSTRAINT")) return head + "ADD" + PgConstraints(s, k, table, e);
    if (IsKw(s[k], "COLUMN")) ++k;
    if (k >= s.size() || (s[k].type != Tok::Ident && s[k].type != Tok::Name)) Throw("column name expected");
    Seq def = Slice(s, k, s.size());
    size_t t = 1;
    std::string type = PgType(def, t);
    return head + "ADD COLUMN " + PgName(def[0].text) + " " + type + PgConstraints(def, t, table, e);
  }
  if (IsKw(s[3], "DROP")) {
    if (IsKw(s[k], "CONSTRAINT") && k + 2 == s.size() && IsPgTableName(s[k + 1])) {
      // A key, or an index made by CREATE INDEX, of that name in any case (Access keeps both as
      // indexes of the table).
      return "CALL \"jet\".\"drop_key\"(" + QuoteString(table) + ", " +
             QuoteString(IndexStorageName(table, s[k + 1].text)) + ")";
    }
    if (IsKw(s[k], "COLUMN")) ++k;
    if (k + 1 != s.size() || (s[k].type != Tok::Ident && s[k].type != Tok::Name)) Throw("column name expected");
    return head + "DROP COLUMN " + PgName(s[k].text);
  }
  if (IsKw(s[3], "ALTER")) {
    if (IsKw(s[k], "COLUMN")) ++k;
    if (k + 1 >= s.size() || (s[k].type != Tok::Ident && s[k].type != Tok::Name)) Throw("column name expected");
    Seq def = Slice(s, k, s.size());
    size_t t = 1;
    std::string type = PgType(def, t);
    if (t != def.size()) Refuse("constraints in ALTER COLUMN");
    return head + "ALTER COLUMN " + PgName(def[0].text) + " TYPE " + type;
  }
  Refuse("this form of ALTER TABLE");
}

std::string PgStatement(const Seq& tree, Translated& out, const StoredNames* names) {
  Seq s = tree;
  if (!s.empty() && IsPunct(s.back(), ";")) s.pop_back();
  if (s.empty()) Throw("the statement is empty");
  PgEmitter e;
  e.names = names;
  e.statementWord = true;
  std::string sql;
  // DISTINCTROW of a DELETE or UPDATE changes nothing.
  if ((IsKw(s[0], "DELETE") || IsKw(s[0], "UPDATE")) && s.size() > 1 && IsKw(s[1], "DISTINCTROW"))
    s.erase(s.begin() + 1);
  if (IsKw(s[0], "SELECT") || IsKw(s[0], "INSERT") || IsKw(s[0], "UPDATE") || IsKw(s[0], "DELETE")) PgExpressions(s);
  if (IsKw(s[0], "SELECT")) {
    // SELECT ... INTO t FROM ...: a new table from the rows, with the types of the columns.
    size_t into = FindKw(s, 1, "INTO");
    std::string intoTable;
    if (into < FindKw(s, 1, "FROM") && into + 1 < s.size()) {
      if (!IsPgTableName(s[into + 1])) Throw("table name expected after INTO");
      if (into + 2 < s.size() && IsKw(s[into + 2], "IN")) Refuse("a table of another database (IN)");
      intoTable = s[into + 1].text;
      s.erase(s.begin() + long(into), s.begin() + long(into) + 2);
    }
    sql = PgSelect(s, e, intoTable.empty() ? PgNaming::Query : PgNaming::Table);
    if (intoTable.empty()) {
      out.isSelect = true;
    } else {
      out.intoSelect = sql;
      sql = "CREATE TABLE " + PgName(intoTable) + " AS " + sql;
      out.intoTable = intoTable;
    }
  } else if (IsKw(s[0], "INSERT")) {
    if (s.size() < 3 || !IsKw(s[1], "INTO")) Throw("INSERT INTO expected");
    if (IsExternalTemp(s[2])) Throw("dBase tables are read only here");
    if (!IsPgTableName(s[2])) Throw("table name expected");
    e.allowInto = true;
    size_t sel = FindKw(s, 2, "SELECT");
    if (sel < s.size()) {
      sql = e.Level(Slice(s, 0, sel));
      sql += " " + PgSelect(Slice(s, sel, s.size()), e, PgNaming::None);
    } else {
      sql = e.Level(s);
    }
  } else if (IsKw(s[0], "UPDATE")) {
    sql = PgUpdate(s, e);
  } else if (IsKw(s[0], "DELETE")) {
    sql = PgDelete(s, e);
  } else if (s.size() >= 2 && IsKw(s[0], "CREATE") && IsKw(s[1], "TABLE")) {
    sql = PgCreateTable(s, e, out.statements);
  } else if (s.size() >= 2 && IsKw(s[0], "CREATE") && (IsKw(s[1], "INDEX") || IsKw(s[1], "UNIQUE"))) {
    sql = PgCreateIndex(s, e);
  } else if (s.size() >= 2 && IsKw(s[0], "ALTER") && IsKw(s[1], "TABLE")) {
    sql = PgAlterTable(s, e);
  } else if (s.size() == 3 && IsKw(s[0], "DROP") && IsKw(s[1], "TABLE") && IsPgTableName(s[2])) {
    sql = "DROP TABLE " + PgName(s[2].text);
  } else if (s.size() >= 3 && IsKw(s[0], "DROP") && IsKw(s[1], "INDEX")) {
    // DROP INDEX x ON t, DROP INDEX t.x
    if (s.size() == 5 && IsPgTableName(s[2]) && IsKw(s[3], "ON") && IsPgTableName(s[4]))
      sql = "DROP INDEX " + PgName(IndexStorageName(s[4].text, s[2].text));
    else if (s.size() == 5 && IsPgTableName(s[2]) && IsPunct(s[3], ".") && IsPgTableName(s[4]))
      sql = "DROP INDEX " + PgName(IndexStorageName(s[2].text, s[4].text));
    else
      Throw("DROP INDEX name ON table expected");
  } else {
    // Access statements the server is not given; anything else is no statement at all.
    bool access = false;
    for (const char* w : {"TRANSFORM", "PARAMETERS", "PROCEDURE", "GRANT", "REVOKE", "CREATE", "DROP", "ALTER"})
      access = access || IsKw(s[0], w);
    if (!access) Throw("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'");
    Refuse(UpperAscii(s[0].text) + " statements");
  }
  out.paramCount = e.params;
  return sql;
}

}  // namespace

bool TranslatePg(std::string_view accessSql, Translated& out, std::string& error, bool& unsupported) {
  return TranslatePg(accessSql, {}, {}, out, error, unsupported);
}

bool TranslatePg(std::string_view accessSql, const std::vector<std::string>& namedParams,
                 const std::vector<std::string>& namedParamTypes, Translated& out, std::string& error,
                 bool& unsupported, const StoredNames* names) {
  out = Translated();
  error.clear();
  unsupported = false;
  try {
    Seq flat = Tokenize(accessSql);
    std::vector<std::string> named = namedParams, types = namedParamTypes;
    TakeParametersClause(accessSql, flat, named, types);
    if (HandleStoredQueryForms(accessSql, flat, out)) return true;
    // External dBase tables: the driver loads each into a temporary table of the session before
    // the statement runs. Tables of other database files have no place on a server.
    ReplaceExternals(flat, out.externals);
    for (const ExternalTable& x : out.externals)
      if (x.database) Refuse("a table of another database file");
    for (Tok& t : flat)
      if (IsExternalTemp(t)) t.text = "pg_" + t.text;
    int positional = NumberParameters(flat, named, types);
    size_t i = 0;
    Seq tree = BuildTree(flat, i, nullptr);
    ApplyOdbcEscapes(tree);
    UnbracketLoneTables(tree, false);
    if (names) PgNameResolver(*names).Resolve(tree);
    if (!tree.empty() && IsAccessOnlyWord(tree[0])) Refuse(UpperAscii(tree[0].text));
    if (!TakeConflictClause(tree, QuoteName).empty()) Refuse("ON CONFLICT");
    for (size_t k = 0; k + 1 < tree.size(); ++k)
      if (IsPunct(tree[k], ";")) Throw("characters found after end of SQL statement");
    // Statements that follow the main one (a counter's trigger) come after it.
    std::vector<std::string> after;
    std::string main = PgStatement(tree, out, names);
    after.swap(out.statements);
    out.statements.push_back(main);
    out.statements.insert(out.statements.end(), after.begin(), after.end());
    out.paramCount = int(named.size()) + positional;
    return true;
  } catch (const Fail& f) {
    error = f.message;
  } catch (const PgRefuse& r) {
    error = r.what;
    unsupported = true;
  }
  out = Translated();
  return false;
}

std::string PgCopiedCounterSql(const std::string& table, const std::string& column) {
  const std::string t = PgName(table), c = PgName(column);
  if ((t + c).find("$ulm_counter$") != std::string::npos) return std::string();
  return "DO $ulm_counter$ BEGIN IF NOT EXISTS (SELECT 1 FROM " + t + " WHERE " + c + " IS NULL) THEN "
         "ALTER TABLE " + t + " ALTER COLUMN " + c + " SET NOT NULL; "
         "ALTER TABLE " + t + " ALTER COLUMN " + c + " ADD GENERATED BY DEFAULT AS IDENTITY; "
         "PERFORM pg_catalog.setval(pg_catalog.pg_get_serial_sequence(" + QuoteString(t) + ", " +
         QuoteString(column) + "), max(" + c + ")) FROM " + t + " HAVING max(" + c + ") IS NOT NULL; " +
         PgCounterTrigger(table, column) + "; END IF; END $ulm_counter$";
}

}  // namespace ulmjet
