// Translation of Access (Jet) statements into SQLite statements: a tokenizer, a tree of
// parenthesised groups, expression rewrites (operators and functions SQLite lacks) and statement
// rewrites (joined UPDATE and DELETE, SELECT INTO, TOP, DDL with Access types, stored queries).
#include "AccessSql.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>

#include "AccessSqlDates.h"
#include "SqlFunctions.h"
#include "core/Utf8.h"

namespace ulmjet {

namespace {

struct Tok {
  enum Type { Ident, Name, Str, Num, Param, Punct, Group, Brace, Raw };
  Type type = Punct;
  std::string text;
  std::vector<Tok> kids;
  size_t pos = 0, end = 0;  // byte range in the source text
  int num = 0;              // parameter number
};
using Seq = std::vector<Tok>;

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
  size_t n = std::char_traits<char>::length(kw);
  if (t.text.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = t.text[i];
    if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (c != kw[i]) return false;
  }
  return true;
}

bool IsPunct(const Tok& t, const char* p) {
  return t.type == Tok::Punct && t.text == p;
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
Tok MakeGroup(Seq kids) {
  Tok t;
  t.type = Tok::Group;
  t.kids = std::move(kids);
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
  static const char* const kWords[] = {
      "SELECT", "FROM",    "WHERE",  "GROUP",  "ORDER",   "HAVING", "BY",   "AS",       "ON",
      "THEN",   "WHEN",    "ELSE",   "END",    "CASE",    "SET",    "INTO", "VALUES",   "JOIN",
      "INNER",  "LEFT",    "RIGHT",  "OUTER",  "UNION",   "LIMIT",  "ALL",  "DISTINCT", "TOP",
      "ASC",    "DESC",    "INSERT", "UPDATE", "DELETE",  "AND",    "OR",   "NOT",      "XOR",
      "EQV",    "IMP",     "LIKE",   "IS",     "BETWEEN", "IN",     "MOD",  "ESCAPE",   "CROSS",
      "FULL",   "NATURAL", "USING",  "WITH",   "PERCENT", "EXISTS", "NULL"};
  if (t.type != Tok::Ident) return false;
  for (const char* w : kWords)
    if (IsKw(t, w)) return true;
  return false;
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
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      if (e == std::string_view::npos) Throw("unterminated comment");
      i = e + 2;
      continue;
    }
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
      std::string text(s.substr(i + 1, e - i - 1));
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
      if (!ParseDateText(body, d)) Throw("invalid date #" + std::string(body) + "#");
      i = e + 1;
      push(Tok::Str, FormatDateText(d), start);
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

Seq BuildTree(const Seq& flat, size_t& i, const char* close) {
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
      g.kids = BuildTree(flat, i, t.text == "(" ? ")" : "}");
      g.end = i > 0 ? flat[i - 1].end : t.end;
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
      case Tok::Param:
        out += "?" + std::to_string(t.num);
        break;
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

// Rewrites "a OP b" as "fn(a, b)" throughout one level of a sequence.
void RewriteBinary(Seq& s, bool (*isOp)(const Tok&), int level, const char* fn, const char* shown) {
  bool any = false;
  for (const Tok& t : s)
    if (isOp(t)) any = true;
  if (!any) return;
  Seq out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (!isOp(s[i])) {
      out.push_back(std::move(s[i]));
      continue;
    }
    size_t ls = level >= 100 ? LeftPrimaryStart(out) : LeftOperandStart(out, level);
    size_t re = level >= 100 ? RightPrimaryEnd(s, i + 1) : RightOperandEnd(s, i + 1, level);
    if (ls == out.size() || re == i + 1)
      Throw(std::string("operator ") + shown + " needs an operand on each side");
    Seq args(std::make_move_iterator(out.begin() + long(ls)), std::make_move_iterator(out.end()));
    out.resize(ls);
    args.push_back(MakePunct(","));
    for (size_t k = i + 1; k < re; ++k) args.push_back(std::move(s[k]));
    out.push_back(MakeIdent(fn));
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

struct Ctx {
  int depth = 0;
};

void TransformSelect(Seq& s, bool top);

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
    if (t.type == Tok::Group) TransformExpressions(t.kids, false);
  // Calls.
  Seq out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    Tok& t = s[i];
    if (IsKw(t, "DISTINCTROW")) continue;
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
      if (const char* fn = RenamedFunction(t)) t.text = fn;
    }
    out.push_back(std::move(t));
  }
  s = std::move(out);
  RewriteBinary(s, OpPow, 100, "jet_pow", "^");
  // Access divides in floating point, whole numbers too: the divisor is made a real number.
  {
    Seq divided;
    divided.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      if (!IsPunct(s[i], "/")) {
        divided.push_back(std::move(s[i]));
        continue;
      }
      size_t e = RightPrimaryEnd(s, i + 1);
      if (e == i + 1 || i == 0) Throw("operator / needs an operand on each side");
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
  RewriteBinary(s, OpCat, 40, "jet_cat", "&");
  RewriteBinary(s, OpXor, 16, "jet_xor", "Xor");
  RewriteBinary(s, OpEqv, 14, "jet_eqv", "Eqv");
  RewriteBinary(s, OpImp, 12, "jet_imp", "Imp");
  // Text literals compare without case, as all text does in Access: a comparison with a literal
  // takes the literal's collation even where the other side is computed.
  {
    bool any = false;
    for (const Tok& t : s)
      if (t.type == Tok::Str) any = true;
    if (any) {
      Seq collated;
      collated.reserve(s.size() + 8);
      for (size_t i = 0; i < s.size(); ++i) {
        bool literal = s[i].type == Tok::Str && !(i > 0 && IsKw(s[i - 1], "AS"));
        collated.push_back(std::move(s[i]));
        if (literal) {
          collated.push_back(MakeIdent("COLLATE"));
          collated.push_back(MakeIdent(kNoCaseCollation));
        }
      }
      s = std::move(collated);
    }
  }
  if (!s.empty() && IsKw(s[0], "SELECT")) TransformSelect(s, top);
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
  TransformSelect(part, false);
  if (HasTopLevelLimit(part)) {
    Seq wrapped{MakeIdent("SELECT"), MakePunct("*"), MakeIdent("FROM"), MakeGroup(std::move(part))};
    part = std::move(wrapped);
  }
}

void TransformSelect(Seq& s, bool top) {
  size_t union_ = FindKw(s, "UNION");
  if (union_ != std::string::npos) {
    Seq head(s.begin(), s.begin() + long(union_));
    size_t k = union_ + 1;
    if (k < s.size() && IsKw(s[k], "ALL")) ++k;
    Seq joiner(s.begin() + long(union_), s.begin() + long(k));
    Seq rest(s.begin() + long(k), s.end());
    if (FindKw(head, "INTO") != std::string::npos) {
      // SELECT ... INTO t FROM ... UNION ...: the whole compound fills the new table.
      TransformSelect(head, top);
    } else {
      TransformUnionPart(head);
    }
    if (!rest.empty() && IsKw(rest[0], "SELECT") && FindKw(rest, "UNION") != std::string::npos)
      TransformSelect(rest, false);
    else
      TransformUnionPart(rest);
    s = std::move(head);
    s.insert(s.end(), joiner.begin(), joiner.end());
    s.insert(s.end(), rest.begin(), rest.end());
    return;
  }
  size_t i = 1;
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
  {
    Seq list(s.begin() + long(i), s.begin() + long(listEnd));
    std::vector<Seq> items = SplitCommas(list);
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
    if (!aliases.empty()) {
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
  }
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
  // HAVING without GROUP BY on a query without totals works as a WHERE condition.
  size_t having = FindKw(s, "HAVING", listEnd);
  if (having != std::string::npos && FindKw(s, "GROUP", listEnd) == std::string::npos) {
    size_t hend = having + 1;
    while (hend < s.size() && !IsKw(s[hend], "ORDER") && !IsKw(s[hend], "UNION")) ++hend;
    Seq cond(s.begin() + long(having + 1), s.begin() + long(hend));
    Seq list(s.begin() + long(i), s.begin() + long(listEnd));
    if (!HasAggregate(cond) && !HasAggregate(list)) {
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
  if (!topCount.empty()) {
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

// ---------------------------------------------------------------------------------------------
// Tables named in FROM parts of joined statements

bool IsTableToken(const Tok& t) {
  return (t.type == Tok::Ident && !IsReservedWord(t)) || t.type == Tok::Name || t.type == Tok::Raw;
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
      size_t k = i + 1;
      if (k < s.size() && IsKw(s[k], "AS")) ++k;
      if (k < s.size() && (s[k].type == Tok::Name || (s[k].type == Tok::Ident && !IsReservedWord(s[k])))) {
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

bool IsSingleTable(const Seq& from) {
  if (from.empty() || !IsTableToken(from[0])) return false;
  if (from.size() == 1) return true;
  if (from.size() == 2)
    return from[1].type == Tok::Name || (from[1].type == Tok::Ident && !IsReservedWord(from[1]));
  return from.size() == 3 && IsKw(from[1], "AS");
}

// DELETE [t.*|*] FROM t [joins] [WHERE ...]
Seq TransformDelete(Seq& s) {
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
  out.push_back(ref->table);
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
std::vector<Seq> TransformUpdate(Seq& s) {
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
    size_t g = 0;
    while (g < groups.size() && groups[g].first != ref) ++g;
    if (g == groups.size()) groups.push_back({ref, {}});
    groups[g].second.push_back(&a);
  }
  for (auto& [ref, assigns2] : groups) {
    Seq sub{MakeIdent("SELECT"), QualifierOf(*ref), MakePunct("."),
            MakeIdent("rowid"),  MakeIdent("AS"),   MakeName("jet_rid")};
    Seq out{MakeIdent("UPDATE"), ref->table, MakeIdent("SET")};
    for (size_t k = 0; k < assigns2.size(); ++k) {
      std::string v = "jet_v" + std::to_string(k + 1);
      sub.push_back(MakePunct(","));
      sub.push_back(MakeGroup(assigns2[k]->value));
      sub.push_back(MakeIdent("AS"));
      sub.push_back(MakeName(v));
      if (k) out.push_back(MakePunct(","));
      out.push_back(assigns2[k]->column);
      out.push_back(MakePunct("="));
      out.push_back(MakeName("jet_u"));
      out.push_back(MakePunct("."));
      out.push_back(MakeName(v));
    }
    sub.push_back(MakeIdent("FROM"));
    sub.insert(sub.end(), target.begin(), target.end());
    if (!cond.empty()) {
      sub.push_back(MakeIdent("WHERE"));
      sub.insert(sub.end(), cond.begin(), cond.end());
    }
    out.push_back(MakeIdent("FROM"));
    out.push_back(MakeGroup(std::move(sub)));
    out.push_back(MakeIdent("AS"));
    out.push_back(MakeName("jet_u"));
    out.push_back(MakeIdent("WHERE"));
    out.push_back(ref->table);
    out.push_back(MakePunct("."));
    out.push_back(MakeIdent("rowid"));
    out.push_back(MakePunct("="));
    out.push_back(MakeName("jet_u"));
    out.push_back(MakePunct("."));
    out.push_back(MakeName("jet_rid"));
    result.push_back(std::move(out));
  }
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
  if (r.counter && !size.empty()) {
  }  // COUNTER(seed, step): the seed and step are not kept
  return r;
}

std::string CounterTrigger(const std::string& table, const std::string& column) {
  std::string trig = QuoteName("jet_counter$" + table + "$" + column);
  std::string t = QuoteName(table), c = QuoteName(column);
  return "CREATE TRIGGER " + trig + " AFTER INSERT ON " + t + " WHEN NEW." + c + " IS NULL BEGIN UPDATE " +
         t + " SET " + c + " = (SELECT ifnull(max(" + c + "), 0) + 1 FROM " + t +
         ") WHERE rowid = NEW.rowid; END";
}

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
    if (IsKw(d[0], "PRIMARY") || IsKw(d[0], "UNIQUE") || IsKw(d[0], "FOREIGN") || IsKw(d[0], "CHECK")) {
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

std::vector<std::string> TransformAlterTable(const Seq& s) {
  if (s.size() < 5) Throw("incomplete ALTER TABLE");
  std::string table = TableNameOf(s[2]);
  std::string head = "ALTER TABLE " + QuoteName(table) + " ";
  size_t k = 3;
  if (IsKw(s[k], "ADD")) {
    ++k;
    if (IsKw(s[k], "CONSTRAINT")) {
      if (k + 3 < s.size() && IsKw(s[k + 2], "UNIQUE") && s[k + 3].type == Tok::Group && k + 4 == s.size())
        return {IndexStatement(true, TableNameOf(s[k + 1]), table, s[k + 3].kids, false)};
      if (k + 4 < s.size() && IsKw(s[k + 2], "PRIMARY") && IsKw(s[k + 3], "KEY") &&
          s[k + 4].type == Tok::Group && k + 5 == s.size())
        return {IndexStatement(true, TableNameOf(s[k + 1]), table, s[k + 4].kids, false)};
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
      return {"DROP INDEX " + QuoteName(IndexStorageName(table, TableNameOf(s[k + 1])))};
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

std::atomic<unsigned> g_externalCounter{0};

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

// Replaces [dBase III; database=folder].[file] (or .file.ext) by the temporary table the driver
// loads the file into.
void ReplaceExternals(Seq& f, std::vector<ExternalTable>& externals) {
  Seq out;
  for (size_t i = 0; i < f.size(); ++i) {
    std::string folder;
    if (!IsExternalRef(f[i], folder)) {
      out.push_back(std::move(f[i]));
      continue;
    }
    if (i + 2 >= f.size() || !IsPunct(f[i + 1], ".") ||
        (f[i + 2].type != Tok::Name && f[i + 2].type != Tok::Ident))
      Throw("external table needs a file name: [" + f[i].text + "].[file]");
    std::string file = f[i + 2].text;
    i += 2;
    if (f[i].type == Tok::Ident && i + 2 < f.size() && IsPunct(f[i + 1], ".") &&
        f[i + 2].type == Tok::Ident && f[i + 2].pos == f[i + 1].end) {
      file += "." + f[i + 2].text;  // a file name written with its extension
      i += 2;
    }
    std::string stem = file.substr(0, file.find('.'));
    const ExternalTable* found = nullptr;
    for (const ExternalTable& e : externals)
      if (UpperAscii(e.folder) == UpperAscii(folder) && UpperAscii(e.file) == UpperAscii(file)) found = &e;
    if (!found) {
      ExternalTable e{folder, file, "jet_ext_" + std::to_string(++g_externalCounter)};
      externals.push_back(e);
      found = &externals.back();
    }
    out.push_back(MakeRaw("temp." + QuoteName(found->tempName)));
    bool aliased = i + 1 < f.size() && (IsKw(f[i + 1], "AS") || f[i + 1].type == Tok::Name ||
                                        (f[i + 1].type == Tok::Ident && !IsReservedWord(f[i + 1])));
    if (!aliased) {
      out.push_back(MakeIdent("AS"));
      out.push_back(MakeName(stem));
    }
  }
  f = std::move(out);
}

void TranslateFlat(std::string_view sql, Seq f, std::vector<std::string> named, Translated& out);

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
  TranslateFlat(out.procBody, std::move(bf), out.procParams, body);
  out.kind = Translated::CreateProc;
  return true;
}

void TranslateFlat(std::string_view sql, Seq f, std::vector<std::string> named, Translated& out) {
  while (!f.empty() && IsPunct(f.back(), ";")) f.pop_back();
  if (f.empty()) Throw("the statement is empty");
  // PARAMETERS a type, b type; statement
  if (IsKw(f[0], "PARAMETERS")) {
    size_t semi = 1;
    while (semi < f.size() && !IsPunct(f[semi], ";")) ++semi;
    if (semi >= f.size()) Throw("PARAMETERS needs ';' before the statement");
    std::vector<std::string> names, types;
    ParseParamDecls(sql, f, 1, semi, names, types);
    if (named.empty()) named = names;
    f.erase(f.begin(), f.begin() + long(semi + 1));
    if (f.empty()) Throw("PARAMETERS without a statement");
  }
  if (HandleStoredQueryForms(sql, f, out)) return;
  for (const Tok& t : f)
    if (IsPunct(t, ";")) Throw("characters found after the end of the statement");

  // Parameters, [a]![b], True and False.
  std::vector<std::string> folded;
  for (const std::string& n : named) folded.push_back(ulm::utf8::Upper(n));
  int positional = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    Tok& t = f[i];
    if (t.type == Tok::Param) {
      t.num = int(named.size()) + ++positional;
      continue;
    }
    if (IsPunct(t, "!")) {
      t.text = ".";
      continue;
    }
    bool qualifiedSide = (i > 0 && (IsPunct(f[i - 1], ".") || IsPunct(f[i - 1], "!"))) ||
                         (i + 1 < f.size() && (IsPunct(f[i + 1], ".") || IsPunct(f[i + 1], "!")));
    if (t.type == Tok::Ident && !qualifiedSide && (IsKw(t, "TRUE") || IsKw(t, "FALSE"))) {
      t.text = IsKw(t, "TRUE") ? "-1" : "0";
      t.type = Tok::Num;
      continue;
    }
    if ((t.type == Tok::Ident || t.type == Tok::Name) && !folded.empty() && !qualifiedSide &&
        !(i > 0 && IsKw(f[i - 1], "AS")) && !(i + 1 < f.size() && IsPunct(f[i + 1], "("))) {
      std::string key = ulm::utf8::Upper(t.text);
      for (size_t p = 0; p < folded.size(); ++p)
        if (folded[p] == key) {
          t.type = Tok::Param;
          t.num = int(p) + 1;
          break;
        }
    }
  }
  out.paramCount = positional;

  // An index on an external dBase table: the table lives for one statement, so there is
  // nothing to index.
  bool indexStatement =
      (IsKw(f[0], "CREATE") && f.size() > 1 && (IsKw(f[1], "INDEX") || IsKw(f[1], "UNIQUE"))) ||
      (IsKw(f[0], "DROP") && f.size() > 1 && IsKw(f[1], "INDEX"));
  if (indexStatement) {
    for (const Tok& t : f) {
      std::string folder;
      if (IsExternalRef(t, folder)) {
        out.statements.push_back("SELECT 0 WHERE 0");
        return;
      }
    }
  }
  ReplaceExternals(f, out.externals);

  size_t pos = 0;
  Seq tree = BuildTree(f, pos, nullptr);
  if (tree.empty()) Throw("the statement is empty");
  // ODBC escapes: dates, times, functions and outer joins.
  std::function<void(Seq&)> escapes = [&](Seq& s) {
    Seq res;
    for (Tok& t : s) {
      if (t.type == Tok::Group) escapes(t.kids);
      if (t.type != Tok::Brace) {
        res.push_back(std::move(t));
        continue;
      }
      escapes(t.kids);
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
  };
  escapes(tree);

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
    out.statements = TransformAlterTable(tree);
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
    finish(tree);
    return;
  }
  if (IsKw(tree[0], "CREATE")) {  // SELECT ... INTO
    finish(tree);
    return;
  }
  if (IsKw(tree[0], "DELETE")) {
    finish(TransformDelete(tree));
    return;
  }
  if (IsKw(tree[0], "UPDATE")) {
    for (const Seq& s : TransformUpdate(tree)) finish(s);
    return;
  }
  if (IsKw(tree[0], "TRANSFORM")) Throw("crosstab queries are not supported");
  if (IsKw(tree[0], "INSERT")) {
    size_t sel = FindKw(tree, "SELECT");
    if (sel != std::string::npos) {
      Seq select(tree.begin() + long(sel), tree.end());
      TransformSelect(select, false);
      tree.erase(tree.begin() + long(sel), tree.end());
      tree.insert(tree.end(), select.begin(), select.end());
    }
  }
  finish(tree);
}

}  // namespace

std::string IndexStorageName(std::string_view table, std::string_view index) {
  return std::string(table) + "$" + std::string(index);
}

std::string IndexAccessName(std::string_view storageName) {
  size_t p = storageName.rfind('$');
  return std::string(p == std::string_view::npos ? storageName : storageName.substr(p + 1));
}

bool Translate(std::string_view accessSql, const std::vector<std::string>& namedParams, Translated& out,
               std::string& error) {
  out = Translated();
  error.clear();
  try {
    TranslateFlat(accessSql, Tokenize(accessSql), namedParams, out);
    return true;
  } catch (const Fail& f) {
    error = f.message;
    out = Translated();
    return false;
  }
}

}  // namespace ulmjet
