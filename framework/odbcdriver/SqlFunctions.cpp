// The Access functions, operators, aggregates and text collation, registered on each connection.
// Text is UTF-8 and counted in characters. A Null argument gives Null (as Access propagates it);
// a value of the wrong kind gives an SQLite error with the Access message ("Type mismatch",
// "Invalid procedure call", "Overflow").
#include "SqlFunctions.h"

#include <iconv.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "AccessSqlDates.h"
#include "core/Utf8.h"

namespace ulmjet {

namespace {

namespace u8 = ulm::utf8;

// ---------------------------------------------------------------------------------------------
// Values

bool IsNull(sqlite3_value* v) {
  return sqlite3_value_type(v) == SQLITE_NULL;
}

// The text must be fetched before the byte count, because sqlite3_value_text may convert the value
// and sqlite3_value_bytes then gives the size of the converted form. The view points into memory
// SQLite owns, so it must not outlive the call, and SQL Null gives an empty view.
std::string_view TextOf(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  int n = sqlite3_value_bytes(v);
  return p ? std::string_view(reinterpret_cast<const char*>(p), size_t(n)) : std::string_view();
}

// Removes blanks and tabs from both ends but leaves line breaks. The result is an own copy, so
// callers may change it or use c_str().
std::string Trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

// Reads a whole text as a number ('.' or ',' as the decimal separator); false when it is not one.
bool ParseNumber(std::string_view text, double& out) {
  // Works on a copy because strtod needs a terminated text and the commas are replaced in place.
  // "1,5" reads as 1.5, and "1,234.5" becomes "1.234.5", which stops at the second point and is
  // refused.
  std::string t = Trimmed(text);
  if (t.empty()) return false;
  for (char& c : t)
    if (c == ',') c = '.';
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  // The whole text has to be consumed, so "12abc" fails with end at 'a'. The finite test refuses
  // "inf", "nan" and numbers too large for a double, such as "1e999".
  return end && *end == 0 && std::isfinite(out);
}

// A numeric argument: numbers as they are, texts that read as numbers, dates as day numbers.
bool NumberOf(sqlite3_value* v, double& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      out = double(sqlite3_value_int64(v));
      return true;
    case SQLITE_FLOAT:
      out = sqlite3_value_double(v);
      return true;
    case SQLITE_TEXT: {
      // The number reading comes before the date reading, so a text both would accept counts as a
      // number. DateOf tries them the other way round.
      if (ParseNumber(TextOf(v), out)) return true;
      DateParts d;
      if (ParseDateText(TextOf(v), d)) {
        out = DateToSerial(d);
        return true;
      }
      std::string t = u8::Upper(Trimmed(TextOf(v)));
      // The words stand for Access truth values, where True is -1. The text is trimmed and put in
      // upper case first, so " true " is read too.
      if (t == "TRUE") return out = -1, true;
      if (t == "FALSE") return out = 0, true;
      return false;
    }
    // Null and blobs both end here as "not a number". Callers that want Null to give Null
    // therefore have to test for it before they call.
    default:
      return false;
  }
}

// A date argument: date texts, Access #dates#, and day numbers.
bool DateOf(sqlite3_value* v, DateParts& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
      double n = sqlite3_value_double(v);
      // The range is tested before the conversion, so SerialToDate is given only day numbers
      // SerialInRange accepts. An out-of-range number makes the caller report a type mismatch.
      if (!SerialInRange(n)) return false;
      out = SerialToDate(n);
      return true;
    }
    case SQLITE_TEXT: {
      std::string t = Trimmed(TextOf(v));
      // The size test keeps a lone "#" from counting as both the opening and the closing mark.
      if (t.size() >= 2 && t.front() == '#' && t.back() == '#') t = t.substr(1, t.size() - 2);
      // Dates are tried first here, because the caller wants a date; only a text that is no date
      // is read as a day number.
      if (ParseDateText(t, out)) return true;
      double n;
      if (ParseNumber(t, n) && SerialInRange(n)) {
        out = SerialToDate(n);
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// Number as Access writes it: integers without a point, otherwise up to 15 significant digits.
std::string NumberText(double v) {
  // Below 1e15 a whole number has at most 15 digits, so "%.0f" writes it without an exponent.
  if (v == std::trunc(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    // Negative zero equals its truncation and prints as "-0"; it is turned into a plain "0".
    return std::string(buf) == "-0" ? "0" : buf;
  }
  char buf[40];
  // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 comes out as "0.3".
  // Numbers from 1e15 up also come here and get an exponent, so 1e15 is "1E+15".
  std::snprintf(buf, sizeof buf, "%.15G", v);
  std::string s = buf;
  size_t e = s.find('E');
  std::string mant = e == std::string::npos ? s : s.substr(0, e);
  std::string exp = e == std::string::npos ? "" : s.substr(e);
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  if (!exp.empty()) {  // E+020 -> E+20
    // The exponent text starts with 'E', so the sign is at index 1 and the digits start at index
    // 2. Zeros are dropped only while more than two digits remain, so "E-05" keeps its form.
    std::string sign = exp.substr(1, 1), digits = exp.substr(2);
    while (digits.size() > 2 && digits[0] == '0') digits.erase(0, 1);
    exp = "E" + sign + digits;
  }
  return mant + exp;
}

// The text form the text functions work on, so Left(12345, 2) is "12". Integers don't pass through
// a double and keep all their digits. Null gives an empty text, so functions that must return Null
// test for it first.
std::string ValueText(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return NumberText(sqlite3_value_double(v));
    default:
      return std::string(TextOf(v));
  }
}

// Whole results go back as integers, so 4.0 becomes 4. The limit 9.2e18 lies just under 2^63,
// which keeps the cast within range; infinities fail the limit and stay doubles.
void ResultNumber(sqlite3_context* ctx, double v) {
  if (v == std::trunc(v) && std::fabs(v) < 9.2e18)
    sqlite3_result_int64(ctx, (sqlite3_int64)v);
  else
    sqlite3_result_double(ctx, v);
}

// SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because callers mostly pass
// temporaries that are gone when the function returns.
void ResultText(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// SQLite has no date type, so a date leaves as text. DateOf and NumberOf read such a text back
// through ParseDateText when it is an argument of another function.
void ResultDate(sqlite3_context* ctx, const DateParts& d) {
  ResultText(ctx, FormatDateText(d));
}

// Sets the error as the result of the call. The caller must return right after it, since a result
// set later would take the error's place.
void TypeMismatch(sqlite3_context* ctx) {
  sqlite3_result_error(ctx, "Type mismatch", -1);
}
void InvalidCall(sqlite3_context* ctx) {
  sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
}
void Overflow(sqlite3_context* ctx) {
  sqlite3_result_error(ctx, "Overflow", -1);
}

bool AnyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (IsNull(argv[i])) return true;
  return false;
}

// Gets numeric argument i or reports a type mismatch.
#define NUMBER_ARG(var, i)       \
  double var;                    \
  if (!NumberOf(argv[i], var)) { \
    TypeMismatch(ctx);           \
    return;                      \
  }
// Like NUMBER_ARG, this declares the variable in the scope of the caller and may return from it,
// so it can't be wrapped in a block. It expects the names ctx and argv there.
#define DATE_ARG(var, i)       \
  DateParts var;               \
  if (!DateOf(argv[i], var)) { \
    TypeMismatch(ctx);         \
    return;                    \
  }
// Belongs before NUMBER_ARG and DATE_ARG: NumberOf and DateOf refuse Null, so in the other order a
// Null argument would give a type mismatch. Functions with optional arguments that may be Null
// test their arguments one by one instead.
#define NULL_GIVES_NULL()     \
  if (AnyNull(argc, argv)) {  \
    sqlite3_result_null(ctx); \
    return;                   \
  }

// Rounding half to even, as Access rounds.
double BankersRound(double v, int digits = 0) {
  // Moves the wanted digits in front of the point and back at the end. With 0.125 and two digits x
  // is 12.5, its floor 12 is even, and the result is 0.12.
  double scale = std::pow(10.0, digits);
  double x = v * scale;
  // The floor, not the truncation, is what makes negative halves work: -2.5 has floor -3, which is
  // odd, so the result is -3 + 1 = -2. For 3.5 the floor 3 is odd and gives 4.
  double fl = std::floor(x);
  double diff = x - fl;
  double r;
  double eps = 1e-9 * std::max(1.0, std::fabs(x));
  if (std::fabs(diff - 0.5) <= eps)
    r = std::fmod(fl, 2.0) == 0 ? fl : fl + 1;
  else
    r = std::round(x);
  return r / scale;
}

// A whole number of at most 2^53 in size (exact in a double); callers check with Fits first.
constexpr double kExact = 9007199254740992.0;
bool Fits(double v) {
  return std::isfinite(v) && std::fabs(v) <= kExact;
}
// Casting a double that is out of range is undefined in C++, hence the 0 for such values. The 0 is
// no error signal; a caller that must tell the two apart asks Fits.
long long Whole(double v) {
  return Fits(v) ? (long long)v : 0;
}

// ---------------------------------------------------------------------------------------------
// Characters

std::u32string Chars(std::string_view s) {
  // One element for each character, so that positions and lengths count characters instead of
  // bytes. The byte count is an upper limit for the reserve. The loop moves on by the length
  // Decode reports and relies on that being at least 1.
  std::u32string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    int len;
    r.push_back(u8::Decode(s.data(), s.size(), i, &len));
    i += size_t(len);
  }
  return r;
}

std::string Utf8(const std::u32string& s, size_t from = 0, size_t count = std::u32string::npos) {
  std::string r;
  // npos is tested apart because from + npos would wrap around. A count that reaches past the end
  // is cut to the size of the text.
  size_t end = count == std::u32string::npos ? s.size() : std::min(s.size(), from + count);
  for (size_t i = from; i < end; ++i) u8::Append(r, s[i]);
  return r;
}

// Byte offset of character number n (0-based) of a UTF-8 text, or the text's size.
size_t ByteOffset(std::string_view s, size_t n) {
  // Steps from one lead byte to the next. In "Да", where each letter takes two bytes, character 1
  // starts at byte 2.
  size_t i = 0;
  while (n > 0 && i < s.size()) {
    i += size_t(u8::SeqLen(static_cast<unsigned char>(s[i])));
    --n;
  }
  // A sequence cut off at the end of the text can announce more bytes than there are, so the
  // result is limited to the size. That keeps it usable as a substr position.
  return std::min(i, s.size());
}

// Maps one character to one character, so a folded text keeps its length and positions. FnInStr
// and FnReplace depend on this when they search folded copies.
char32_t Fold(char32_t c) {
  return u8::ToUpper(c);
}

// The single-byte Windows Cyrillic code page, for Asc and Chr.
const char32_t* Cp1251Table() {
  // Filled once for the whole process; call_once makes other threads wait until it is ready. After
  // that it is only read.
  static char32_t table[256];
  static std::once_flag once;
  std::call_once(once, [] {
    // Every code first stands for itself. That is right for the ASCII half, and it is what the
    // upper half keeps if iconv_open fails.
    for (int i = 0; i < 256; ++i) table[i] = char32_t(i);
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == (iconv_t)-1) return;
    // Each byte is converted on its own, and the pointers and counts are set up anew each time
    // because iconv changes them.
    for (int i = 128; i < 256; ++i) {
      char in = char(i), out[8];
      char* ip = &in;
      char* op = out;
      size_t il = 1, ol = sizeof out;
      if (iconv(cd, &ip, &il, &op, &ol) != (size_t)-1 && op > out) {
        int len;
        table[i] = u8::Decode(out, size_t(op - out), 0, &len);
      } else {
        // A byte that has no character in the code page becomes U+FFFD, the Unicode replacement
        // character.
        table[i] = 0xFFFD;
      }
    }
    iconv_close(cd);
  });
  return table;
}

// ---------------------------------------------------------------------------------------------
// Conversions

void FnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The first value is passed on with its type, not as text. With two arguments the second may
  // itself be Null, and then the result is Null.
  if (!IsNull(argv[0]))
    sqlite3_result_value(ctx, argv[0]);
  else if (argc > 1)
    sqlite3_result_value(ctx, argv[1]);
  else
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);  // a zero-length text, as Nz gives in queries
}

// The value given to a key column: a key cannot hold Null (the translator wraps the values that
// statements give key columns in this).
void FnKey(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // The error ends the statement with kNullKeyMessage. Any other value goes through unchanged,
  // with its type.
  if (IsNull(argv[0])) {
    sqlite3_result_error(ctx, kNullKeyMessage, -1);
    return;
  }
  sqlite3_result_value(ctx, argv[0]);
}

// Val: the number at the start of a text, blanks ignored; 0 when there is none.
void FnVal(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  // A value that isn't text goes back as it is, with no rounding and no change of type.
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
    sqlite3_result_value(ctx, argv[0]);
    return;
  }
  // Blanks are dropped everywhere, also between digits, so "1 615 198" reads as 1615198.
  std::string t;
  for (char c : TextOf(argv[0]))
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') t += c;
  // Hexadecimal form: "&HFF" gives 255, and reading stops at the first character that is no hex
  // digit. A bare "&H" is too short for this branch and gives 0 below.
  if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) {
    ResultNumber(ctx, double(std::strtoll(t.c_str() + 2, nullptr, 16)));
    return;
  }
  size_t k = 0;
  // k moves to the end of the part that forms a number. Only '.' is a decimal separator here,
  // unlike in ParseNumber, so "12,5" gives 12.
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
  while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) ++k;
  if (k < t.size() && t[k] == '.') {
    ++k;
    while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) ++k;
  }
  // The exponent letter counts only when digits follow, with or without a sign. In "3days" the 'd'
  // is followed by 'a', so the number ends before it and the result is 3.
  if (k < t.size() && (t[k] == 'E' || t[k] == 'e' || t[k] == 'D' || t[k] == 'd')) {
    size_t e = k + 1;
    if (e < t.size() && (t[e] == '+' || t[e] == '-')) ++e;
    if (e < t.size() && std::isdigit(static_cast<unsigned char>(t[e]))) {
      // strtod doesn't know 'D' as an exponent letter, so it is rewritten: "1D3" is read as "1E3"
      // and gives 1000.
      t[k] = 'E';
      k = e;
      while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) ++k;
    }
  }
  // strtod sees only the part that was scanned, which keeps it from accepting forms of its own
  // such as "0x10" or "inf". When nothing was scanned the text is empty and the result is 0.
  double v = std::strtod(t.substr(0, k).c_str(), nullptr);
  ResultNumber(ctx, v);
}

// Numbers from zero up get a blank where the minus sign would stand: 5 gives " 5" and -5 gives
// "-5".
void FnStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(v, 0);
  ResultText(ctx, (v >= 0 ? " " : "") + NumberText(v));
}

void FnCStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  ResultText(ctx, ValueText(argv[0]));
}

template <long long Lo, long long Hi>
void FnCInteger(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(v, 0);
  // The range is tested after rounding, which decides the cases at the edge. For CInt 32767.4
  // rounds to 32767 and passes, 32767.5 rounds to 32768 and is an overflow, and -32768.5 rounds to
  // -32768 and passes.
  double r = BankersRound(v);
  if (r < double(Lo) || r > double(Hi)) {
    Overflow(ctx);
    return;
  }
  sqlite3_result_int64(ctx, (sqlite3_int64)r);
}

// The result stays a double even when it is whole, where ResultNumber would turn it into an
// integer.
void FnCDbl(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(v, 0);
  sqlite3_result_double(ctx, v);
}

void FnCSng(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(v, 0);
  // Tested before the cast to float, since converting a double beyond the range of a float is
  // undefined.
  if (std::fabs(v) > 3.402823e38) {
    Overflow(ctx);
    return;
  }
  // Keeps the precision of a single while giving a double that prints as the single does.
  char buf[32];
  // The single nearest to 0.1 is 0.100000001490116 as a double. Written with seven digits it is
  // "0.1", and reading that back gives the plain double 0.1.
  std::snprintf(buf, sizeof buf, "%.7G", double(float(v)));
  double r = std::strtod(buf, nullptr);
  sqlite3_result_double(ctx, r);
}

// Anything but zero is True, so 0.5 gives -1. Through NumberOf the words "true" and "false" are
// accepted as well.
void FnCBool(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(v, 0);
  sqlite3_result_int(ctx, v != 0 ? -1 : 0);
}

void FnCDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  DATE_ARG(d, 0);
  ResultDate(ctx, d);
}

void FnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_int(ctx, IsNull(argv[0]) ? -1 : 0);
}

// A condition that is Null or can't be read as a number counts as false and raises no error.
// SQLite has already worked out both values when this is called; the function only picks one.
void FnIIf(sqlite3_context* ctx, int, sqlite3_value** argv) {
  double c = 0;
  bool truth = !IsNull(argv[0]) && NumberOf(argv[0], c) && c != 0;
  sqlite3_result_value(ctx, truth ? argv[1] : argv[2]);
}

void FnSwitch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc % 2 != 0) {
    InvalidCall(ctx);
    return;
  }
  // Arguments come in pairs of condition and value, and the first true condition wins. As in
  // FnIIf, Null and unreadable conditions count as false. With no true condition the result is
  // Null.
  for (int i = 0; i < argc; i += 2) {
    double c = 0;
    if (!IsNull(argv[i]) && NumberOf(argv[i], c) && c != 0) {
      sqlite3_result_value(ctx, argv[i + 1]);
      return;
    }
  }
  sqlite3_result_null(ctx);
}

void FnChoose(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 2) {
    InvalidCall(ctx);
    return;
  }
  if (IsNull(argv[0])) {
    sqlite3_result_null(ctx);
    return;
  }
  NUMBER_ARG(v, 0);
  // The index is cut, not rounded: Choose(2.9, 'a', 'b', 'c') takes number 2, 'b'. Because argv[0]
  // is the index itself, argv[k] is the k-th choice without an offset. A number too large for
  // Whole becomes 0 and so gives Null.
  long long k = Whole(std::trunc(v));
  if (k < 1 || k >= argc)
    sqlite3_result_null(ctx);
  else
    sqlite3_result_value(ctx, argv[k]);
}

// ---------------------------------------------------------------------------------------------
// Text

bool CountArg(sqlite3_context* ctx, sqlite3_value* v, long long& n, long long minimum) {
  // Reads a count or position, rounding halves to even, so 2.5 counts as 2. On false the error is
  // already set, and the caller must return without using n.
  double d;
  if (!NumberOf(v, d)) {
    TypeMismatch(ctx);
    return false;
  }
  double r = BankersRound(d);
  n = Whole(r);
  // Fits has to be asked here, because Whole turns a number that is too large into 0, which would
  // pass a minimum of 0. The upper limit also keeps sums such as start - 1 + n in FnMid small.
  if (!Fits(r) || n < minimum || n > 100000000) {
    InvalidCall(ctx);
    return false;
  }
  return true;
}

void FnLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  long long n;
  if (!CountArg(ctx, argv[1], n, 0)) return;
  std::string s = ValueText(argv[0]);
  // A count beyond the end needs no test of its own: ByteOffset then gives the size, and the whole
  // text is returned.
  ResultText(ctx, s.substr(0, ByteOffset(s, size_t(n))));
}

void FnRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  long long n;
  if (!CountArg(ctx, argv[1], n, 0)) return;
  std::string s = ValueText(argv[0]);
  size_t len = u8::Count(s);
  // The comparison comes first because len - n is unsigned and would wrap around when n is larger
  // than the length.
  ResultText(ctx, n >= (long long)len ? s : s.substr(ByteOffset(s, len - size_t(n))));
}

void FnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  // The -1 stands for "no length given, take the rest". It can't be mistaken for an argument, as
  // CountArg refuses lengths below 0.
  long long start, n = -1;
  if (!CountArg(ctx, argv[1], start, 1)) return;
  if (argc > 2 && !CountArg(ctx, argv[2], n, 0)) return;
  std::string s = ValueText(argv[0]);
  // Both ends are turned from characters into bytes. For Mid("Привет", 2, 3) they are characters 1
  // and 4, bytes 2 and 8, and the result is "рив". A start past the end makes both equal to the
  // size and gives an empty text.
  size_t a = ByteOffset(s, size_t(start - 1));
  size_t b = n < 0 ? s.size() : ByteOffset(s, size_t(start - 1 + n));
  ResultText(ctx, s.substr(a, b - a));
}

void FnLen(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  // Characters of the text form, so Len(12.5) is 4.
  sqlite3_result_int64(ctx, (sqlite3_int64)u8::Count(ValueText(argv[0])));
}

// InStr([start, ]text, sought[, compare]): position in characters, 0 when absent; compare 0 is
// binary, anything else (and the default, as in queries) ignores case.
void FnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // first is the index of the text searched. With three arguments or more a start position comes
  // before it, so a compare argument can only be given together with a start.
  int first = 0;
  long long start = 1;
  bool binary = false;
  if (argc >= 3) {
    // A Null start or compare argument is an error, while a Null text gives Null below. That is
    // why this function doesn't use NULL_GIVES_NULL.
    if (IsNull(argv[0])) {
      InvalidCall(ctx);
      return;
    }
    if (!CountArg(ctx, argv[0], start, 1)) return;
    first = 1;
  }
  if (argc == 4) {
    if (IsNull(argv[3])) {
      InvalidCall(ctx);
      return;
    }
    NUMBER_ARG(cmp, 3);
    binary = cmp == 0;
  }
  if (IsNull(argv[first]) || IsNull(argv[first + 1])) {
    sqlite3_result_null(ctx);
    return;
  }
  std::u32string s = Chars(ValueText(argv[first])), t = Chars(ValueText(argv[first + 1]));
  // Both texts are folded in place. As Fold keeps positions, the place found is also the place in
  // the original text.
  if (!binary) {
    for (auto& c : s) c = Fold(c);
    for (auto& c : t) c = Fold(c);
  }
  // An empty sought text may still be found one place behind the last character: InStr(4, "abc",
  // "") gives 4 and a start of 5 gives 0. The test also keeps start - 1 within the text for find.
  if (size_t(start) > s.size() + (t.empty() ? 1 : 0)) {
    sqlite3_result_int(ctx, 0);
    return;
  }
  size_t p = s.find(t, size_t(start - 1));
  sqlite3_result_int64(ctx, p == std::u32string::npos ? 0 : (sqlite3_int64)p + 1);
}

void FnUCase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  ResultText(ctx, u8::Upper(ValueText(argv[0])));
}

void FnLCase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  ResultText(ctx, u8::Lower(ValueText(argv[0])));
}

template <bool Left, bool Right>
void FnTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  std::string s = ValueText(argv[0]);
  // Only blanks are removed, not tabs, which is narrower than what Trimmed does for reading
  // numbers. The template flags choose the ends: both for Trim, one each for LTrim and RTrim.
  size_t a = 0, b = s.size();
  if (Left)
    while (a < b && s[a] == ' ') ++a;
  if (Right)
    while (b > a && s[b - 1] == ' ') --b;
  ResultText(ctx, s.substr(a, b - a));
}

void FnSpace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  long long n;
  if (!CountArg(ctx, argv[0], n, 0)) return;
  ResultText(ctx, std::string(size_t(n), ' '));
}

void FnString(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  long long n;
  if (!CountArg(ctx, argv[0], n, 0)) return;
  std::string ch;
  if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
    std::string_view t = TextOf(argv[1]);
    if (t.empty()) {
      InvalidCall(ctx);
      return;
    }
    // Only the first character is repeated, taken with all of its bytes: String(3, "Да") gives
    // "ДДД".
    ch = std::string(t.substr(0, ByteOffset(t, 1)));
  } else {
    NUMBER_ARG(code, 1);
    // A code that is too large becomes -1, which the range test refuses; Whole alone would turn it
    // into the valid code 0.
    long long c = Fits(code) ? Whole(code) : -1;
    if (c < 0 || c > 255) {
      InvalidCall(ctx);
      return;
    }
    u8::Append(ch, Cp1251Table()[c]);
  }
  std::string r;
  for (long long i = 0; i < n; ++i) r += ch;
  ResultText(ctx, r);
}

// Asc and Chr work with the Windows Cyrillic code page (the system's character set); AscW and
// ChrW with Unicode.
void FnAsc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  std::u32string s = Chars(ValueText(argv[0]));
  if (s.empty()) {
    InvalidCall(ctx);
    return;
  }
  char32_t c = s[0];
  // Below 128 the code page and Unicode agree, so the table isn't needed.
  if (c < 128) {
    sqlite3_result_int(ctx, int(c));
    return;
  }
  const char32_t* table = Cp1251Table();
  // The table goes from code to character, so the way back is a search through its upper half.
  for (int i = 128; i < 256; ++i)
    if (table[i] == c) {
      sqlite3_result_int(ctx, i);
      return;
    }
  // A character the code page doesn't have gives the code of '?', 63.
  sqlite3_result_int(ctx, '?');
}

void FnAscW(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  std::u32string s = Chars(ValueText(argv[0]));
  if (s.empty()) {
    InvalidCall(ctx);
    return;
  }
  // The full code point, so a character outside the basic plane gives a number above 65535.
  sqlite3_result_int64(ctx, (sqlite3_int64)s[0]);
}

void FnChr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(v, 0);
  // A fraction is cut off, so 65.9 gives 'A'. As in FnString the -1 makes a number that is too
  // large fail the range test.
  long long c = Fits(v) ? Whole(v) : -1;
  if (c < 0 || c > 255) {
    InvalidCall(ctx);
    return;
  }
  std::string r;
  // Code 192, for example, is the Cyrillic 'А', U+0410, in the code page table; ChrW(192) gives
  // the character U+00C0 instead.
  u8::Append(r, Cp1251Table()[c]);
  ResultText(ctx, r);
}

void FnChrW(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(v, 0);
  long long c = Fits(v) ? Whole(v) : -1;
  // 0x10FFFF is the last code point Unicode has.
  if (c < 0 || c > 0x10FFFF) {
    InvalidCall(ctx);
    return;
  }
  std::string r;
  u8::Append(r, char32_t(c));
  ResultText(ctx, r);
}

// Replace(text, find, with): every occurrence, ignoring case as queries compare text.
void FnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  std::u32string s = Chars(ValueText(argv[0])), f = Chars(ValueText(argv[1])), w = Chars(ValueText(argv[2]));
  // An empty text to find would match at every position without moving i forward, and the loop
  // below would not end. The text goes back as it was.
  if (f.empty()) {
    ResultText(ctx, Utf8(s));
    return;
  }
  // The search runs on folded copies, but the pieces kept are cut from the original, so their case
  // survives: Replace("Axbx", "X", "-") gives "A-b-". Equal positions in s and fs are required for
  // this.
  std::u32string fs = s, ff = f;
  for (auto& c : fs) c = Fold(c);
  for (auto& c : ff) c = Fold(c);
  std::u32string r;
  size_t i = 0;
  while (i < s.size()) {
    size_t p = fs.find(ff, i);
    if (p == std::u32string::npos) break;
    r.append(s, i, p - i);
    r += w;
    // Goes on behind the match, so the inserted text is not searched again and matches don't
    // overlap.
    i = p + f.size();
  }
  r.append(s, i, std::u32string::npos);
  ResultText(ctx, Utf8(r));
}

// The & operator: Null counts as an empty text; Null only when both sides are Null.
void FnCat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string r;
  // Tells "all operands were Null" from "the joined text is empty": Null & "" gives an empty text,
  // Null & Null gives Null.
  bool allNull = true;
  for (int i = 0; i < argc; ++i) {
    if (IsNull(argv[i])) continue;
    allNull = false;
    r += ValueText(argv[i]);
  }
  if (allNull)
    sqlite3_result_null(ctx);
  else
    ResultText(ctx, r);
}

// The text form of a date column: 'yyyy-mm-dd hh:mm:ss'.
bool IsStoredDate(std::string_view t) {
  // Checks only the shape, digits and separators at their places. Whether the month or hour exists
  // is left to ParseDateText, which AddOperands calls as well.
  if (t.size() != 19) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    bool ok = i == 4 || i == 7     ? c == '-'
              : i == 10            ? c == ' '
              : i == 13 || i == 16 ? c == ':'
                                   : c >= '0' && c <= '9';
    if (!ok) return false;
  }
  return true;
}

// An operand of '+' and '-': a value as SQLite passes it, or the result of the step before it in
// a chain ("a + b - c"), which the next step reads exactly as SQLite would pass it.
struct Operand {
  // type says which of the fields counts: i for integers, d for floats, t for text. The other
  // fields may hold leftovers, and a blob keeps nothing but its type.
  int type = SQLITE_NULL;
  sqlite3_int64 i = 0;
  double d = 0;
  std::string t;

  // Copies text into the operand, so it no longer depends on memory SQLite owns and can be carried
  // along a chain.
  static Operand Of(sqlite3_value* v) {
    Operand o;
    o.type = sqlite3_value_type(v);
    if (o.type == SQLITE_INTEGER) o.i = sqlite3_value_int64(v);
    if (o.type == SQLITE_FLOAT) o.d = sqlite3_value_double(v);
    if (o.type == SQLITE_TEXT) o.t = std::string(TextOf(v));
    return o;
  }
  // Meaningful for integers and floats only; for other types it would return d, so callers sort
  // out texts first.
  double Number() const { return type == SQLITE_INTEGER ? double(i) : d; }
  void SetInt(sqlite3_int64 v) { type = SQLITE_INTEGER, i = v; }
  void SetReal(double v) { type = SQLITE_FLOAT, d = v; }
  // Whole numbers as integers, as ResultNumber gives them.
  void SetNumber(double v) {
    if (v == std::trunc(v) && std::fabs(v) < 9.2e18)
      SetInt(sqlite3_int64(v));
    else
      SetReal(v);
  }
  void SetText(std::string v) { type = SQLITE_TEXT, t = std::move(v); }
  void SetDate(const DateParts& v) { SetText(FormatDateText(v)); }
};

enum class OpFault { None, Mismatch, Overflow };

// '+' as Access reads it: Null with a Null operand; two texts are joined (two dates in their stored
// form add as dates); numbers add; a text that reads as a number adds to a number; a date (a date
// text) plus a number of days is a date; any other text with a number is a type mismatch.
OpFault AddOperands(const Operand& a, const Operand& b, Operand& r) {
  if (a.type == SQLITE_NULL || b.type == SQLITE_NULL) {
    r = Operand();
    return OpFault::None;
  }
  int ta = a.type, tb = b.type;
  if (ta == SQLITE_BLOB || tb == SQLITE_BLOB) return OpFault::Mismatch;
  if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) {
    // Two dates as the driver stores them (a date and a time of day, say) add as dates.
    DateParts da, db;
    // Both texts must have the stored form exactly. Dates written in another way are joined like
    // other texts, as are numbers in texts: "1" + "2" is "12".
    if (IsStoredDate(a.t) && IsStoredDate(b.t) && ParseDateText(a.t, da) && ParseDateText(b.t, db)) {
      double serial = DateToSerial(da) + DateToSerial(db);
      if (!SerialInRange(serial)) return OpFault::Overflow;
      r.SetDate(SerialToDate(serial));
      return OpFault::None;
    }
    r.SetText(a.t + b.t);
    return OpFault::None;
  }
  if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
    sqlite3_int64 v;
    // When the sum leaves the 64-bit range it is worked out in doubles instead of wrapping around,
    // at the price of exactness.
    if (!__builtin_add_overflow(a.i, b.i, &v))
      r.SetInt(v);
    else
      r.SetReal(double(a.i) + double(b.i));
    return OpFault::None;
  }
  // One text and one number.
  double x[2] = {0, 0};
  // Notes whether the sum stays a double. A float operand, or a text with a fraction, makes it one
  // even if the sum is whole: 1.5 + 1.5 gives 3.0, while "2" + 3 gives the integer 5. Pairs with a
  // float and another number also come this way.
  bool real = ta == SQLITE_FLOAT || tb == SQLITE_FLOAT;
  const Operand* ops[2] = {&a, &b};
  for (int k = 0; k < 2; ++k) {
    const Operand& v = *ops[k];
    if (v.type != SQLITE_TEXT) {
      x[k] = v.Number();
      continue;
    }
    if (ParseNumber(v.t, x[k])) {
      if (x[k] != std::trunc(x[k])) real = true;
      continue;
    }
    DateParts d;
    if (!ParseDateText(Trimmed(v.t), d)) return OpFault::Mismatch;
    // The other operand is certain to be a number here, since two texts were dealt with above, so
    // Number() is valid whichever side the date is on.
    double serial = DateToSerial(d) + ops[1 - k]->Number();
    if (!SerialInRange(serial)) return OpFault::Overflow;
    r.SetDate(SerialToDate(serial));
    return OpFault::None;
  }
  if (real)
    r.SetReal(x[0] + x[1]);
  else
    r.SetNumber(x[0] + x[1]);
  return OpFault::None;
}

// '-' as Access reads it: Null with a Null operand; numbers (and texts that read as numbers)
// subtract; a date minus a number of days is a date; a date minus a date is the number of days
// between them; any other text is a type mismatch.
OpFault SubOperands(const Operand& a, const Operand& b, Operand& r) {
  if (a.type == SQLITE_NULL || b.type == SQLITE_NULL) {
    r = Operand();
    return OpFault::None;
  }
  int ta = a.type, tb = b.type;
  if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
    sqlite3_int64 v;
    if (!__builtin_sub_overflow(a.i, b.i, &v))
      r.SetInt(v);
    else
      r.SetReal(double(a.i) - double(b.i));
    return OpFault::None;
  }
  if (ta == SQLITE_BLOB || tb == SQLITE_BLOB) return OpFault::Mismatch;
  double v[2];
  // date marks the operands that were read as dates, because the kind of the result depends on
  // which side they stand. Unlike in AddOperands two texts also go through the loop, so "5" - "3"
  // is 2.
  bool date[2] = {false, false}, real = ta == SQLITE_FLOAT || tb == SQLITE_FLOAT;
  const Operand* ops[2] = {&a, &b};
  for (int k = 0; k < 2; ++k) {
    const Operand& o = *ops[k];
    if (o.type != SQLITE_TEXT) {
      v[k] = o.Number();
      continue;
    }
    // As with '+', the number reading goes first, and a text counts as a date only when it is no
    // number.
    if (ParseNumber(o.t, v[k])) {
      if (v[k] != std::trunc(v[k])) real = true;
      continue;
    }
    DateParts d;
    if (!ParseDateText(Trimmed(o.t), d)) return OpFault::Mismatch;
    v[k] = DateToSerial(d);
    date[k] = true;
  }
  double x = v[0] - v[1];
  // Only "date minus number" is a date again, and it must stay in the range of dates.
  if (date[0] && !date[1]) {
    if (!SerialInRange(x)) return OpFault::Overflow;
    r.SetDate(SerialToDate(x));
    return OpFault::None;
  }
  // With a date on the right the result is a number of days and stays a double, also when it is
  // whole: two dates one day apart give 1.0.
  if (date[0] || date[1] || real)
    r.SetReal(x);
  else
    r.SetNumber(x);
  return OpFault::None;
}

// Turns the outcome of a step into the SQLite result. With a fault r is ignored; an operand left
// at its default type gives Null.
void ResultOperand(sqlite3_context* ctx, OpFault fault, const Operand& r) {
  if (fault == OpFault::Mismatch) return TypeMismatch(ctx);
  if (fault == OpFault::Overflow) return Overflow(ctx);
  switch (r.type) {
    case SQLITE_INTEGER:
      return sqlite3_result_int64(ctx, r.i);
    case SQLITE_FLOAT:
      return sqlite3_result_double(ctx, r.d);
    case SQLITE_TEXT:
      return ResultText(ctx, r.t);
    default:
      return sqlite3_result_null(ctx);
  }
}

void FnAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Operand r;
  // r is passed on by reference, and the step has filled it before ResultOperand starts to read
  // it.
  ResultOperand(ctx, AddOperands(Operand::Of(argv[0]), Operand::Of(argv[1]), r), r);
}

void FnSub(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Operand r;
  ResultOperand(ctx, SubOperands(Operand::Of(argv[0]), Operand::Of(argv[1]), r), r);
}

// A chain of '+' and '-' written as one call: jet_addsub(a, '+', b, '-', c ...) is (a + b) - c,
// step by step from the left as the operators would go; a fault stops the chain where it happens.
void FnAddSub(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // A chain is one operand and then pairs of sign and operand, so the count has to be odd and at
  // least 3.
  if (argc < 3 || argc % 2 == 0) return InvalidCall(ctx);
  Operand acc = Operand::Of(argv[0]);
  for (int k = 1; k + 1 < argc; k += 2) {
    std::string_view sign = TextOf(argv[k]);
    Operand r;
    // For (10, '-', 3, '+', '2') the first step gives 7, and the second reads the text as a number
    // and gives 9. A sign other than '+' or '-', Null included, is a type mismatch.
    OpFault fault = sign == "-" ? SubOperands(acc, Operand::Of(argv[k + 1]), r)
                    : sign == "+" ? AddOperands(acc, Operand::Of(argv[k + 1]), r)
                                  : OpFault::Mismatch;
    if (fault != OpFault::None) return ResultOperand(ctx, fault, r);
    // The result becomes the left operand of the next step with its type, so a date or a Null from
    // one step is treated as such by the next.
    acc = std::move(r);
  }
  ResultOperand(ctx, OpFault::None, acc);
}

// ---------------------------------------------------------------------------------------------
// Numbers and operators

template <double (*F)(double)>
void FnMath(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(v, 0);
  // Whole results become integers, also for a float argument, so Abs(-4.0) gives 4.
  ResultNumber(ctx, F(v));
}

double Sign(double v) {
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}
// Used for Int, which goes down, while Fix uses Trunc and goes towards zero: -2.5 gives -3 with
// Int and -2 with Fix.
double Floor(double v) {
  return std::floor(v);
}
double Trunc(double v) {
  return std::trunc(v);
}
double Absolute(double v) {
  return std::fabs(v);
}

void FnSqr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(v, 0);
  if (v < 0) {
    InvalidCall(ctx);
    return;
  }
  sqlite3_result_double(ctx, std::sqrt(v));
}

void FnExp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(v, 0);
  double r = std::exp(v);
  // std::exp gives infinity when the result is too large for a double, which happens from about
  // 710 on.
  if (!std::isfinite(r)) {
    Overflow(ctx);
    return;
  }
  sqlite3_result_double(ctx, r);
}

void FnLog(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(v, 0);
  if (v <= 0) {
    InvalidCall(ctx);
    return;
  }
  sqlite3_result_double(ctx, std::log(v));
}

void FnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(v, 0);
  long long d = 0;
  if (argc > 1) {
    NUMBER_ARG(dd, 1);
    // The number of digits is cut, not rounded, and one that is too large becomes -1 so that the
    // next test refuses it.
    d = Fits(dd) ? Whole(dd) : -1;
    if (d < 0 || d > 15) {
      InvalidCall(ctx);
      return;
    }
  }
  // An integer has nothing to round and goes back without a detour through a double. The digits
  // are checked before this, so a wrong count is an error for integers too.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
    sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    return;
  }
  sqlite3_result_double(ctx, BankersRound(v, int(d)));
}

void FnPow(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(a, 0);
  NUMBER_ARG(b, 1);
  // std::pow gives NaN for a negative base with a fractional exponent, so (-8) ^ 0.5 is refused
  // beforehand.
  if (a < 0 && b != std::trunc(b)) {
    InvalidCall(ctx);
    return;
  }
  double r = std::pow(a, b);
  if (!std::isfinite(r)) {
    // With base 0 only a negative exponent leads to infinity, which is a division by zero; for
    // other bases an infinite result means the number is too large.
    if (a == 0)
      sqlite3_result_error(ctx, "Division by zero", -1);
    else
      Overflow(ctx);
    return;
  }
  ResultNumber(ctx, r);
}

// The operands of Mod and \, rounded to whole numbers; false (with the error set) when one does
// not fit or the divisor is zero.
bool WholeDivisionOperands(sqlite3_context* ctx, double a, double b, long long& x, long long& y) {
  double ra = BankersRound(a), rb = BankersRound(b);
  if (!Fits(ra) || !Fits(rb)) {
    Overflow(ctx);
    return false;
  }
  x = Whole(ra);
  y = Whole(rb);
  // The divisor is tested after rounding, so 5 Mod 0.4 is a division by zero. Since both numbers
  // passed Fits, the quotient can't overflow either.
  if (y == 0) {
    sqlite3_result_error(ctx, "Division by zero", -1);
    return false;
  }
  return true;
}

// Mod and \: both operands are rounded to whole numbers first.
void FnMod(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(a, 0);
  NUMBER_ARG(b, 1);
  long long x, y;
  // The remainder takes the sign of the left operand, as in C++: -7 Mod 3 is -1.
  if (WholeDivisionOperands(ctx, a, b, x, y)) sqlite3_result_int64(ctx, x % y);
}

void FnIDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(a, 0);
  NUMBER_ARG(b, 1);
  long long x, y;
  if (WholeDivisionOperands(ctx, a, b, x, y)) sqlite3_result_int64(ctx, x / y);
}

// Eqv, Xor and Imp on truth values (Access -1/0, SQLite 1/0) logically, on other whole numbers
// bit by bit as Access does.
template <int Op>
void FnLogic(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(a, 0);
  NUMBER_ARG(b, 1);
  double ra = BankersRound(a), rb = BankersRound(b);
  if (!Fits(ra) || !Fits(rb)) {
    Overflow(ctx);
    return;
  }
  long long x = Whole(ra), y = Whole(rb);
  // True may come as -1 or as 1, and bit by bit these differ: 1 Eqv -1 would give 1. When both
  // operands lie between -1 and 1 they are therefore compared as truth values, which gives -1
  // here.
  bool logical = x >= -1 && x <= 1 && y >= -1 && y <= 1;
  if (logical) {
    bool p = x != 0, q = y != 0;
    bool r = Op == 0 ? p == q : Op == 1 ? p != q : (!p || q);
    sqlite3_result_int(ctx, r ? -1 : 0);
    return;
  }
  // Reached when at least one operand is beyond the truth values: 5 Xor 3 is 6. Op is 0 for Eqv, 1
  // for Xor and 2 for Imp.
  long long r = Op == 0 ? ~(x ^ y) : Op == 1 ? (x ^ y) : (~x | y);
  sqlite3_result_int64(ctx, r);
}

// ---------------------------------------------------------------------------------------------
// Dates

void LocalNow(DateParts& d) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // The result is written to a local variable, as localtime_r does, so threads don't share a
  // buffer. The year counts from 1900 and the month from 0, hence the additions below.
  localtime_r(&t, &tm);
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  // A leap second may be reported as 60, which is no valid second of a time here.
  d.second = std::min(tm.tm_sec, 59);
}

void FnNow(sqlite3_context* ctx, int, sqlite3_value**) {
  DateParts d;
  LocalNow(d);
  ResultDate(ctx, d);
}

void FnDate(sqlite3_context* ctx, int, sqlite3_value**) {
  DateParts d;
  LocalNow(d);
  d.hour = d.minute = d.second = 0;
  ResultDate(ctx, d);
}

void FnTime(sqlite3_context* ctx, int, sqlite3_value**) {
  DateParts d, r;
  LocalNow(d);
  // Only the time of day is copied; the date part stays what a new DateParts holds.
  r.hour = d.hour, r.minute = d.minute, r.second = d.second;
  ResultDate(ctx, r);
}

void FnDateValue(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  DATE_ARG(d, 0);
  d.hour = d.minute = d.second = 0;
  ResultDate(ctx, d);
}

void FnTimeValue(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  DATE_ARG(d, 0);
  DateParts r;
  r.hour = d.hour, r.minute = d.minute, r.second = d.second;
  ResultDate(ctx, r);
}

// A date from a year, month and day that may overflow (month 13, day 0 ...), as DateSerial allows.
bool MakeDate(long long y, long long m, long long d, DateParts& out) {
  // Years below 100 get a century: 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999.
  if (y >= 0 && y < 100) y += y < 30 ? 2000 : 1900;
  // Months are counted from year 0 with January as 0, so months beyond the year carry over. For
  // 2024 and month 14 the count is 24301, which is year 2025 and month 2.
  long long months = y * 12 + (m - 1);
  // Integer division cuts towards zero; taking off 11 first makes it round down for negative
  // counts, so that mm stays between 1 and 12.
  long long yy = months >= 0 ? months / 12 : (months - 11) / 12;
  long long mm = months - yy * 12 + 1;
  // The day is added to the first of the month as a distance, which handles day 0 and days past
  // the end: day 0 of March 2024 is 29 February.
  long long days = DaysFromCivil(yy, unsigned(mm), 1) + (d - 1);
  int Y, M, D;
  CivilFromDays(days, Y, M, D);
  if (Y < 100 || Y > 9999) return false;
  out.year = Y, out.month = M, out.day = D;
  return true;
}

void FnDateSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(y, 0);
  NUMBER_ARG(m, 1);
  NUMBER_ARG(d, 2);
  DateParts r;
  double yy = BankersRound(y), mm = BankersRound(m), dd = BankersRound(d);
  // The limits are tested before any whole-number arithmetic, so nothing in MakeDate can overflow.
  // Written with "not within", the test also refuses NaN.
  if (!(std::fabs(yy) <= 1e6 && std::fabs(mm) <= 1e7 && std::fabs(dd) <= 1e8) ||
      !MakeDate(Whole(yy), Whole(mm), Whole(dd), r)) {
    InvalidCall(ctx);
    return;
  }
  ResultDate(ctx, r);
}

void FnTimeSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  NUMBER_ARG(h, 0);
  NUMBER_ARG(mi, 1);
  NUMBER_ARG(s, 2);
  // The parts are summed as seconds, so they may exceed their usual range: 90 minutes are 5400 /
  // 86400 = 0.0625 days, which is 01:30.
  double serial = (BankersRound(h) * 3600 + BankersRound(mi) * 60 + BankersRound(s)) / 86400.0;
  if (!SerialInRange(serial)) {
    InvalidCall(ctx);
    return;
  }
  ResultDate(ctx, SerialToDate(serial));
}

template <int Part>
void FnDatePartOf(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  DATE_ARG(d, 0);
  int v = Part == 0   ? d.year
          : Part == 1 ? d.month
          : Part == 2 ? d.day
          : Part == 3 ? d.hour
          : Part == 4 ? d.minute
                      : d.second;
  sqlite3_result_int(ctx, v);
}

// Day of the week 1..7 counted from firstDay (1 = Sunday).
int WeekdayOf(const DateParts& d, int firstDay) {
  // The second "% 7" brings days before 1970 into 0 to 6, since the remainder of a negative number
  // is negative. For 1970-01-01 with Monday first, sunday0 is 4 and the result is (4 - 1 + 7) % 7
  // + 1 = 4.
  long long days = DaysFromCivil(d.year, unsigned(d.month), unsigned(d.day));
  int sunday0 = int(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
  return (sunday0 - (firstDay - 1) + 7) % 7 + 1;
}

bool FirstDayArg(sqlite3_context* ctx, int argc, sqlite3_value** argv, int index, int& first) {
  // A first day that is missing or Null means Sunday.
  first = 1;
  if (argc <= index || IsNull(argv[index])) return true;
  double v;
  if (!NumberOf(argv[index], v)) {
    TypeMismatch(ctx);
    return false;
  }
  // The limit makes the cast to int valid; numbers beyond it become -1 and fail the range test
  // below.
  first = Fits(v) && std::fabs(v) < 100 ? int(v) : -1;
  if (first == 0) first = 2;  // the system setting: Monday in the system's locale
  if (first < 1 || first > 7) {
    InvalidCall(ctx);
    return false;
  }
  return true;
}

void FnWeekday(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Only a Null date gives Null. A Null first day has to reach FirstDayArg, which takes it as the
  // default.
  if (IsNull(argv[0])) {
    sqlite3_result_null(ctx);
    return;
  }
  DATE_ARG(d, 0);
  int first;
  if (!FirstDayArg(ctx, argc, argv, 1, first)) return;
  sqlite3_result_int(ctx, WeekdayOf(d, first));
}

long long DayNumber(const DateParts& d) {
  return DaysFromCivil(d.year, unsigned(d.month), unsigned(d.day));
}
// Seconds since the start of 1970, negative before it. FnDateAdd and FnDateDiff use it for steps
// and distances finer than a day.
long long SecondNumber(const DateParts& d) {
  return DayNumber(d) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

std::string IntervalOf(sqlite3_value* v) {
  return u8::Lower(Trimmed(TextOf(v)));
}

void FnDateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  std::string iv = IntervalOf(argv[0]);
  NUMBER_ARG(n, 1);
  DATE_ARG(d, 2);
  // With at most 4e9 steps even weeks, at 604800 seconds each, stay far inside 64 bits.
  if (!Fits(n) || std::fabs(n) > 4e9) {
    InvalidCall(ctx);
    return;
  }
  // A fraction of a step is cut off: adding 1.9 days adds 1.
  long long k = Whole(std::trunc(n));
  DateParts r = d;
  if (iv == "yyyy" || iv == "q" || iv == "m") {
    long long months = iv == "yyyy" ? k * 12 : iv == "q" ? k * 3 : k;
    // Same month count as in MakeDate, with January as 0 and a division that rounds down, so
    // negative steps cross year borders correctly: January 2024 minus 1 month is December 2023.
    long long total = (long long)d.year * 12 + (d.month - 1) + months;
    long long y = total >= 0 ? total / 12 : (total - 11) / 12;
    int m = int(total - y * 12 + 1);
    if (y < 100 || y > 9999) {
      InvalidCall(ctx);
      return;
    }
    r.year = int(y);
    r.month = m;
    // A day the new month doesn't have becomes its last day: 31 January 2024 plus one month is 29
    // February. The time of day was copied with d and stays.
    r.day = std::min(d.day, DaysInMonth(r.year, m));
  } else {
    long long secs;
    // The day, day of the year and weekday intervals all add whole days.
    if (iv == "d" || iv == "y" || iv == "w")
      secs = k * 86400;
    else if (iv == "ww")
      secs = k * 7 * 86400;
    else if (iv == "h")
      secs = k * 3600;
    else if (iv == "n")
      secs = k * 60;
    else if (iv == "s")
      secs = k;
    else {
      InvalidCall(ctx);
      return;
    }
    long long t = SecondNumber(d) + secs;
    // Rounds down for times before 1970 too, so rest is between 0 and 86399. For t = -1 the day is
    // -1 and rest is 86399, which is 23:59:59 on the day before.
    long long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    long long rest = t - days * 86400;
    CivilFromDays(days, r.year, r.month, r.day);
    if (r.year < 100 || r.year > 9999) {
      InvalidCall(ctx);
      return;
    }
    r.hour = int(rest / 3600), r.minute = int(rest / 60 % 60), r.second = int(rest % 60);
  }
  ResultDate(ctx, r);
}

// Start (day number) of the week containing day, weeks beginning on firstDay.
long long WeekStart(long long day, int firstDay) {
  int sunday0 = int(((day + 4) % 7 + 7) % 7);
  int offset = (sunday0 - (firstDay - 1) + 7) % 7;
  return day - offset;
}

void FnDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Only the interval and the two dates give Null when Null; a Null first day means the default.
  if (IsNull(argv[0]) || IsNull(argv[1]) || IsNull(argv[2])) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string iv = IntervalOf(argv[0]);
  DATE_ARG(a, 1);
  DATE_ARG(b, 2);
  int first;
  if (!FirstDayArg(ctx, argc, argv, 3, first)) return;
  // Most intervals count the borders crossed, not the time passed: from 31 December to 1 January
  // "yyyy" gives 1, and from 1:59 to 2:00 "h" gives 1. "w" counts full spans of seven days, "ww"
  // the week starts in between, so Saturday to Sunday is 0 and 1 with weeks from Sunday. The
  // result is negative when the second date is earlier.
  long long r;
  if (iv == "yyyy")
    r = b.year - a.year;
  else if (iv == "q")
    r = (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3);
  else if (iv == "m")
    r = (b.year * 12LL + b.month) - (a.year * 12LL + a.month);
  else if (iv == "d" || iv == "y")
    r = DayNumber(b) - DayNumber(a);
  else if (iv == "w")
    r = (DayNumber(b) - DayNumber(a)) / 7;
  else if (iv == "ww")
    r = (WeekStart(DayNumber(b), first) - WeekStart(DayNumber(a), first)) / 7;
  else if (iv == "h")
    r = (DayNumber(b) * 24 + b.hour) - (DayNumber(a) * 24 + a.hour);
  else if (iv == "n")
    r = (DayNumber(b) * 1440 + b.hour * 60 + b.minute) - (DayNumber(a) * 1440 + a.hour * 60 + a.minute);
  else if (iv == "s")
    r = SecondNumber(b) - SecondNumber(a);
  else {
    InvalidCall(ctx);
    return;
  }
  sqlite3_result_int64(ctx, r);
}

void FnDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string iv = IntervalOf(argv[0]);
  DATE_ARG(d, 1);
  int first;
  if (!FirstDayArg(ctx, argc, argv, 2, first)) return;
  long long r;
  // Used for the day of the year and the week. Week 1 is the one that holds 1 January, however
  // short: 2024 began on a Monday, so with weeks from Sunday 7 January is already in week 2.
  long long jan1 = DaysFromCivil(d.year, 1, 1);
  if (iv == "yyyy")
    r = d.year;
  else if (iv == "q")
    r = (d.month - 1) / 3 + 1;
  else if (iv == "m")
    r = d.month;
  else if (iv == "y")
    r = DayNumber(d) - jan1 + 1;
  else if (iv == "d")
    r = d.day;
  else if (iv == "w")
    r = WeekdayOf(d, first);
  else if (iv == "ww")
    r = (WeekStart(DayNumber(d), first) - WeekStart(jan1, first)) / 7 + 1;
  else if (iv == "h")
    r = d.hour;
  else if (iv == "n")
    r = d.minute;
  else if (iv == "s")
    r = d.second;
  else {
    InvalidCall(ctx);
    return;
  }
  sqlite3_result_int64(ctx, r);
}

// ---------------------------------------------------------------------------------------------
// Format

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Starts with Sunday to match WeekdayOf(d, 1) - 1 as the index.
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// Date formats: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss q y w AM/PM, literal text in
// quotes or after '\'; named formats General/Long/Medium/Short Date and Time.
std::string FormatDate(const DateParts& d, std::string_view fmt) {
  std::string f = u8::Lower(fmt);
  // The general form leaves out the time when it is midnight, so a plain date prints without
  // "00:00:00".
  if (f == "general date" || f.empty() || f == "c") {
    std::string date = Two(d.day) + "." + Two(d.month) + "." + std::to_string(d.year);
    if (d.hour || d.minute || d.second)
      return date + " " + Two(d.hour) + ":" + Two(d.minute) + ":" + Two(d.second);
    return date;
  }
  if (f == "long date")
    return std::to_string(d.day) + " " + kMonthNames[d.month - 1] + " " + std::to_string(d.year);
  if (f == "medium date")
    return Two(d.day) + "-" + std::string(kMonthNames[d.month - 1]).substr(0, 3) + "-" + Two(d.year % 100);
  if (f == "short date") return Two(d.day) + "." + Two(d.month) + "." + std::to_string(d.year);
  if (f == "long time") return Two(d.hour) + ":" + Two(d.minute) + ":" + Two(d.second);
  if (f == "medium time") {
    // Hours 0 and 12 are both written as 12 on the twelve-hour clock, and 13 is 1.
    int h = d.hour % 12 == 0 ? 12 : d.hour % 12;
    return Two(h) + ":" + Two(d.minute) + " " + (d.hour < 12 ? "AM" : "PM");
  }
  if (f == "short time") return Two(d.hour) + ":" + Two(d.minute);
  // Looked up before the loop, because the mark usually stands behind the hour it changes.
  bool ampm = f.find("am/pm") != std::string::npos;
  std::string out;
  bool lastWasHour = false;
  for (size_t i = 0; i < fmt.size();) {
    char c = char(std::tolower(static_cast<unsigned char>(fmt[i])));
    size_t run = 1;
    while (i + run < fmt.size() && std::tolower(static_cast<unsigned char>(fmt[i + run])) == c) ++run;
    if (c == '"') {
      // Quoted text is copied without its quotes; when the closing quote is missing it runs to the
      // end of the format.
      size_t e = fmt.find('"', i + 1);
      out += fmt.substr(i + 1, (e == std::string_view::npos ? fmt.size() : e) - i - 1);
      i = e == std::string_view::npos ? fmt.size() : e + 1;
      continue;
    }
    if (c == '\\' && i + 1 < fmt.size()) {
      out += fmt[i + 1];
      i += 2;
      continue;
    }
    // Has to come before the switch, which would otherwise read the two 'm' in the mark as months.
    if (f.compare(i, 5, "am/pm") == 0) {
      out += d.hour < 12 ? "AM" : "PM";
      i += 5;
      continue;
    }
    switch (c) {
      case 'd':
        if (run == 1)
          out += std::to_string(d.day);
        else if (run == 2)
          out += Two(d.day);
        else if (run == 3)
          out += std::string(kDayNames[WeekdayOf(d, 1) - 1]).substr(0, 3);
        else
          out += kDayNames[WeekdayOf(d, 1) - 1];
        break;
      case 'm':
        // The letter stands for months and for minutes. "hh:mm" writes minutes because an hour
        // came just before, "dd.mm" writes the month, and three or more letters are a month name
        // even behind an hour.
        if (lastWasHour && run <= 2) {  // minutes right after hours
          out += run == 1 ? std::to_string(d.minute) : Two(d.minute);
        } else if (run == 1)
          out += std::to_string(d.month);
        else if (run == 2)
          out += Two(d.month);
        else if (run == 3)
          out += std::string(kMonthNames[d.month - 1]).substr(0, 3);
        else
          out += kMonthNames[d.month - 1];
        break;
      case 'y':
        // Four letters write the full year, two or three its last two digits, and a single one the
        // day of the year.
        if (run >= 4)
          out += std::to_string(d.year);
        else if (run >= 2)
          out += Two(d.year % 100);
        else
          out += std::to_string(DayNumber(d) - DaysFromCivil(d.year, 1, 1) + 1);
        break;
      case 'h': {
        int h = ampm ? (d.hour % 12 == 0 ? 12 : d.hour % 12) : d.hour;
        out += run >= 2 ? Two(h) : std::to_string(h);
        break;
      }
      case 'n':
        out += run >= 2 ? Two(d.minute) : std::to_string(d.minute);
        break;
      case 's':
        out += run >= 2 ? Two(d.second) : std::to_string(d.second);
        break;
      case 'q':
        out += std::to_string((d.month - 1) / 3 + 1);
        break;
      case 'w':
        if (run >= 2)
          out += std::to_string((WeekStart(DayNumber(d), 1) - WeekStart(DaysFromCivil(d.year, 1, 1), 1)) / 7 +
                                1);
        else
          out += std::to_string(WeekdayOf(d, 1));
        break;
      default:
        // Characters without a meaning, such as '.' or '/', are copied as a whole run.
        out.append(fmt.substr(i, run));
        break;
    }
    // Blanks and colons don't end the "just after an hour" state, so the 'm' in "h : m" still
    // means minutes. Any other character handled by the switch sets it anew.
    if (c != ' ' && c != ':') lastWasHour = c == 'h';
    i += run;
  }
  return out;
}

// One section of a numeric format: 0 and # digit places, '.', ',' thousands, '%', E+ / E-,
// quoted and escaped literals.
std::string FormatNumberSection(double v, std::string_view sec, bool withSign) {
  // The section is first sorted into digit patterns and literals, then the number is built from
  // them. For 1234.5 and "#,##0.00" intPat is "###0", fracPat is "00" and thousands is set, which
  // gives "1,234.50".
  std::string prefix, suffix, intPat, fracPat, expPat;
  bool thousands = false, percent = false, inFrac = false, inExp = false, seenDigit = false;
  int expSign = 0;
  for (size_t i = 0; i < sec.size(); ++i) {
    char c = sec[i];
    std::string lit;
    if (c == '"') {
      size_t e = sec.find('"', i + 1);
      lit = std::string(sec.substr(i + 1, (e == std::string_view::npos ? sec.size() : e) - i - 1));
      i = e == std::string_view::npos ? sec.size() : e;
    } else if (c == '\\' && i + 1 < sec.size()) {
      lit = std::string(1, sec[++i]);
    } else if (c == '0' || c == '#') {
      seenDigit = true;
      if (inExp)
        expPat += c;
      else if (inFrac)
        fracPat += c;
      else
        intPat += c;
      continue;
    } else if (c == '.' && !inExp) {
      inFrac = true;
      seenDigit = true;
      continue;
    } else if (c == ',' && !inFrac && !inExp) {
      // The place of the comma doesn't matter; one anywhere in the whole part turns on grouping by
      // three.
      thousands = true;
      continue;
    } else if ((c == 'E' || c == 'e') && i + 1 < sec.size() && (sec[i + 1] == '+' || sec[i + 1] == '-')) {
      inExp = true;
      expSign = sec[i + 1] == '+' ? 1 : -1;
      ++i;
      continue;
    } else if (c == '%') {
      percent = true;
      lit = "%";
    } else {
      lit = std::string(1, c);
    }
    // Literals before the first digit place go in front of the number, and those after it go
    // behind, even when they stand between digit places.
    if (!seenDigit)
      prefix += lit;
    else
      suffix += lit;
  }
  // Applied before rounding, so the decimals count for the percentage: 0.256 with "0.00%" is
  // "25.60%".
  if (percent) v *= 100;
  bool negative = v < 0;
  double a = std::fabs(v);
  std::string exponent;
  if (inExp) {
    // Zero has no logarithm, so its exponent is set to 0.
    int e = a == 0 ? 0 : int(std::floor(std::log10(a)));
    // The number of whole places in the pattern sets how many digits stand before the point. 12345
    // is 1.23E+04 with "0.00E+00", but "00.0E+0" takes one off the exponent and leaves 12.345 E+3
    // to be rounded.
    int intDigits = std::max<int>(1, int(intPat.size()));
    e -= intDigits - 1;
    a /= std::pow(10.0, e);
    int minExp = 0;
    // The zeros in the exponent pattern are its minimum width; shorter exponents are filled up
    // with zeros.
    for (char c : expPat)
      if (c == '0') ++minExp;
    std::string digits = std::to_string(std::abs(e));
    while (int(digits.size()) < minExp) digits = "0" + digits;
    // "E+" writes the sign of a positive exponent and "E-" leaves it out; a minus is written with
    // both.
    exponent = std::string("E") + (e < 0 ? "-" : (expSign > 0 ? "+" : "")) + digits;
  }
  int decimals = int(fracPat.size());
  char buf[400];
  // The value is rounded before printing so that halves go to even: 0.125 with two decimals is
  // "0.12".
  std::snprintf(buf, sizeof buf, "%.*f", decimals, BankersRound(a, std::min(decimals, 15)));
  std::string num = buf;
  std::string ip = num.substr(0, num.find('.'));
  std::string fp = num.find('.') == std::string::npos ? "" : num.substr(num.find('.') + 1);
  // Optional decimal places (#) drop trailing zeros.
  int required = 0;
  // Everything up to the last '0' of the decimals must be shown. With "0.0#" one place is
  // required, so 1.5 becomes "1.50" and then "1.5".
  for (size_t k = 0; k < fracPat.size(); ++k)
    if (fracPat[k] == '0') required = int(k) + 1;
  while (int(fp.size()) > required && !fp.empty() && fp.back() == '0') fp.pop_back();
  int minInt = 0;
  for (char c : intPat)
    if (c == '0') ++minInt;
  // Without a '0' in the whole part a zero there isn't written: 0.5 with "#.00" is ".50".
  if (ip == "0" && minInt == 0) ip.clear();
  while (int(ip.size()) < minInt) ip = "0" + ip;
  if (thousands && ip.size() > 3) {
    std::string g;
    int cnt = 0;
    // Digits are put in from the right, with a comma after each third one. The test k > 1 keeps a
    // comma from landing in front of the first digit.
    for (size_t k = ip.size(); k > 0; --k) {
      g.insert(g.begin(), ip[k - 1]);
      if (++cnt % 3 == 0 && k > 1) g.insert(g.begin(), ',');
    }
    ip = g;
  }
  std::string out = ip;
  // The point is left out when no decimals remain of an optional pattern, so 5 with "0.##" is "5".
  // A pattern that ends in the point keeps it: "0." gives "5.".
  if (inFrac && (!fp.empty() || required > 0))
    out += "." + fp;
  else if (inFrac && fracPat.empty())
    out += ".";
  // A negative number that rounds to zero loses its minus: -0.001 with "0.00" is "0.00".
  bool zero = true;
  for (char c : out)
    if (c >= '1' && c <= '9') zero = false;
  // The minus goes before the literal text in front of the number, so -5 with "$0" is "-$5".
  return (withSign && negative && !zero ? "-" : "") + prefix + out + exponent + suffix;
}

std::vector<std::string> SplitSections(std::string_view fmt) {
  // There is at least one section, even for an empty format, so callers may use sec[0] without a
  // test.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (c == '"') quoted = !quoted;
    // Quotes and backslashes stay in the section, because FormatNumberSection interprets them
    // later. The escaped character is taken along here, so \; doesn't split and \" doesn't open a
    // quoted text.
    if (c == '\\' && i + 1 < fmt.size()) {
      out.back() += c;
      out.back() += fmt[++i];
      continue;
    }
    if (c == ';' && !quoted) {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

std::string FormatNumber(double v, std::string_view fmt) {
  std::string f = u8::Lower(fmt);
  if (f == "general number" || f.empty()) return NumberText(v);
  if (f == "fixed") return FormatNumberSection(v, "0.00", true);
  if (f == "standard") return FormatNumberSection(v, "#,##0.00", true);
  if (f == "percent") return FormatNumberSection(v, "0.00%", true);
  if (f == "scientific") return FormatNumberSection(v, "0.00E+00", true);
  // Currency is written as Standard is, without a currency sign.
  if (f == "currency") return FormatNumberSection(v, "#,##0.00", true);
  if (f == "yes/no") return v != 0 ? "Yes" : "No";
  if (f == "true/false") return v != 0 ? "True" : "False";
  if (f == "on/off") return v != 0 ? "On" : "Off";
  std::vector<std::string> sec = SplitSections(fmt);
  // The second section decides itself how a negative number looks, so it gets the positive value
  // and no minus: -5 with "0;(0)" is "(5)". If the section is missing or empty, the first one is
  // used with a minus.
  if (v < 0 && sec.size() >= 2 && !sec[1].empty()) return FormatNumberSection(-v, sec[1], false);
  if (v == 0 && sec.size() >= 3 && !sec[2].empty()) return FormatNumberSection(v, sec[2], false);
  return FormatNumberSection(v, sec[0], true);
}

bool LooksLikeDateFormat(std::string_view fmt) {
  std::string f = u8::Lower(fmt);
  // These names contain letters that would pass for date parts, such as the 'd' in "standard" or
  // the 'y' in "yes/no", so they are ruled out first.
  for (const char* named : {"general number", "currency", "fixed", "standard", "percent", "scientific",
                            "yes/no", "true/false", "on/off"})
    if (f == named) return false;
  if (f.find("date") != std::string::npos || f.find("time") != std::string::npos) return true;
  bool quoted = false;
  for (char c : f) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    // The first telling character outside quotes decides: a digit place makes it a number format
    // even if date letters follow.
    if (c == '0' || c == '#') return false;
    if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's' || c == 'q' || c == 'w')
      return true;
  }
  return false;
}

void FnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0])) {
    // The fourth section of a format is for Null: with "0;-0;0;\n\o\n\e" the result is "none".
    // Without it Null gives an empty text, not Null.
    if (argc > 1 && !IsNull(argv[1])) {
      std::vector<std::string> sec = SplitSections(TextOf(argv[1]));
      if (sec.size() >= 4) {
        ResultText(ctx, FormatNumberSection(0, sec[3], false));
        return;
      }
    }
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    return;
  }
  std::string fmt = argc > 1 && !IsNull(argv[1]) ? std::string(TextOf(argv[1])) : std::string();
  int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_TEXT) {
    double n;
    DateParts d;
    // A text that reads as a number is treated as one before a date is tried, and a date format
    // then takes it as a day number.
    if (ParseNumber(TextOf(argv[0]), n)) {
      if (LooksLikeDateFormat(fmt) && SerialInRange(n))
        ResultText(ctx, FormatDate(SerialToDate(n), fmt));
      else
        ResultText(ctx, FormatNumber(n, fmt));
      return;
    }
    if (ParseDateText(TextOf(argv[0]), d)) {
      ResultText(ctx, FormatDate(d, fmt));
      return;
    }
    // Text with a text format ('@' places, '>' upper, '<' lower) or none.
    std::string s(TextOf(argv[0]));
    if (fmt == ">")
      s = u8::Upper(s);
    else if (fmt == "<")
      s = u8::Lower(s);
    ResultText(ctx, s);
    return;
  }
  if (type == SQLITE_BLOB) {
    TypeMismatch(ctx);
    return;
  }
  double v = sqlite3_value_double(argv[0]);
  // A number outside the range of dates is written as a number even when the format looks like a
  // date format.
  if (LooksLikeDateFormat(fmt) && SerialInRange(v))
    ResultText(ctx, FormatDate(SerialToDate(v), fmt));
  else
    ResultText(ctx, FormatNumber(v, fmt));
}

// ---------------------------------------------------------------------------------------------
// Like with Access wildcards: * and % any text, ? and _ one character, # one digit, [abc],
// [a-z] and [!a-z] character lists; letters compared without case.

bool LikeMatch(const std::u32string& p, const std::u32string& s) {
  // Walks through both texts and remembers only the last '*'. On a mismatch it goes back there and
  // lets the star take one character more. With "*ab" and "aab" the first try fails at the second
  // 'a'; the star then takes one 'a' and the rest matches.
  size_t pi = 0, si = 0;
  size_t starP = std::u32string::npos, starS = 0;
  while (si < s.size()) {
    bool matched = false;
    size_t next = pi;
    if (pi < p.size()) {
      char32_t c = p[pi];
      if (c == '*' || c == '%') {
        // Notes the place of the star and first lets it stand for nothing.
        starP = pi++;
        starS = si;
        continue;
      }
      if (c == '?' || c == '_') {
        matched = true;
        next = pi + 1;
      } else if (c == '#') {
        matched = s[si] >= '0' && s[si] <= '9';
        next = pi + 1;
      } else if (c == '[') {
        size_t close = p.find(']', pi + 1);
        // A '[' that is not closed is an ordinary character.
        if (close == std::u32string::npos) {
          matched = Fold(s[si]) == '[';
          next = pi + 1;
        } else {
          size_t k = pi + 1;
          bool negate = k < close && p[k] == '!';
          if (negate) ++k;
          bool in = false;
          char32_t sc = Fold(s[si]);
          if (k == close) in = false;  // [] matches nothing here (an empty list)
          for (; k < close; ++k) {
            // A range needs a character on both sides of the '-' inside the list, so in "[a-]" the
            // '-' stands for itself. Both ends are folded like the text, and k skips the two
            // characters used besides the loop's own step.
            if (k + 2 < close && p[k + 1] == '-') {
              char32_t lo = Fold(p[k]), hi = Fold(p[k + 2]);
              if (sc >= lo && sc <= hi) in = true;
              k += 2;
            } else if (Fold(p[k]) == sc) {
              in = true;
            }
          }
          matched = negate ? !in : in;
          next = close + 1;
        }
      } else {
        matched = Fold(c) == Fold(s[si]);
        next = pi + 1;
      }
    }
    if (matched) {
      pi = next;
      ++si;
    } else if (starP != std::u32string::npos) {
      // Returning to the last star is enough; an earlier one taking more characters could not make
      // a match that this one misses.
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && (p[pi] == '*' || p[pi] == '%')) ++pi;
  // The text is used up, so only stars may be left in the pattern. An empty text thus matches ""
  // and "*" but not "?".
  return pi == p.size();
}

// Decodes a text into code points, reusing the buffer.
void DecodeInto(std::string_view s, std::u32string& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    int len;
    out.push_back(u8::Decode(s.data(), s.size(), i, &len));
    i += size_t(len);
  }
}

// SQLite calls this when it drops the stored pattern, so the pattern belongs to SQLite once it is
// handed over in FnLike.
void FreePattern(void* p) {
  delete static_cast<std::u32string*>(p);
}

void FnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  NULL_GIVES_NULL();
  // The pattern is decoded once per statement when it is a constant.
  auto* pattern = static_cast<std::u32string*>(sqlite3_get_auxdata(ctx, 0));
  if (!pattern) {
    pattern = new std::u32string(Chars(ValueText(argv[0])));
    sqlite3_set_auxdata(ctx, 0, pattern, FreePattern);
    // SQLite may drop the pattern at once and free it through FreePattern, so the old pointer must
    // not be used again; it is asked for anew.
    pattern = static_cast<std::u32string*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {  // not kept (the pattern varies): decode for this call only
      std::u32string p = Chars(ValueText(argv[0]));
      thread_local std::u32string value;
      // The text made by ValueText is a temporary that lives until DecodeInto has returned, and
      // the buffer holds its own characters from then on.
      DecodeInto(sqlite3_value_type(argv[1]) == SQLITE_TEXT ? TextOf(argv[1]) : ValueText(argv[1]), value);
      sqlite3_result_int(ctx, LikeMatch(p, value) ? 1 : 0);
      return;
    }
  }
  thread_local std::u32string value;
  // Text is decoded straight from SQLite's memory; only other types need the text form made first.
  if (sqlite3_value_type(argv[1]) == SQLITE_TEXT)
    DecodeInto(TextOf(argv[1]), value);
  else
    DecodeInto(ValueText(argv[1]), value);
  sqlite3_result_int(ctx, LikeMatch(*pattern, value) ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Collation

// Case-insensitive order by code point, with Ё right after Е as in Russian order.
long long CollationKey(char32_t c) {
  c = Fold(c);
  // Doubling the code points leaves a free place between neighbours: Е is 0x82A, Ё takes 0x82B and
  // Ж is 0x82C. Ё's own code point would put it before А.
  if (c == 0x401) return 0x415LL * 2 + 1;
  return (long long)c * 2;
}

// Lengths are in bytes and the texts aren't terminated. Indexes are kept in the order this
// function gives, so a change to it would leave existing indexes with this collation out of order.
int CompareNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
  const char* a = static_cast<const char*>(p1);
  const char* b = static_cast<const char*>(p2);
  size_t i = 0, j = 0;
  while (i < size_t(n1) && j < size_t(n2)) {
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    // While both characters are ASCII they are compared without decoding. The result is the same
    // as with CollationKey, which only doubles the upper case letters' codes.
    if (ca < 0x80 && cb < 0x80) {
      char32_t x = ca >= 'a' && ca <= 'z' ? ca - 32 : ca, y = cb >= 'a' && cb <= 'z' ? cb - 32 : cb;
      if (x != y) return x < y ? -1 : 1;
      ++i, ++j;
      continue;
    }
    int la, lb;
    char32_t ua = u8::Decode(a, size_t(n1), i, &la), ub = u8::Decode(b, size_t(n2), j, &lb);
    // The same letter needs no folding (keys run through many equal letters in a search).
    if (ua != ub) {
      long long x = CollationKey(ua), y = CollationKey(ub);
      if (x != y) return x < y ? -1 : 1;
    }
    i += size_t(la), j += size_t(lb);
  }
  // One text is the beginning of the other; the shorter one comes first.
  if (i < size_t(n1)) return 1;
  if (j < size_t(n2)) return -1;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Aggregates

struct FirstLast {
  // An own copy made by sqlite3_value_dup, freed when it is replaced or in FirstLastFinal. SQLite
  // hands out the memory filled with zeros, so a group starts with no value and set as false.
  sqlite3_value* value;
  bool set;
};

template <bool Last>
void FirstLastStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* st = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
  if (!st) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  // First keeps the value of the first row, even when that is Null, since set and not the value
  // tells whether a row was seen. Last replaces the value with each row.
  if (st->set && !Last) return;
  if (st->set) sqlite3_value_free(st->value);
  // argv is valid only during this call, so the value has to be copied to last until the end of
  // the group.
  st->value = sqlite3_value_dup(argv[0]);
  st->set = true;
}

void FirstLastFinal(sqlite3_context* ctx) {
  // Size 0 asks for the existing memory without creating any, so a group without rows gives a null
  // pointer and the result is Null.
  auto* st = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
  if (!st || !st->set) {
    sqlite3_result_null(ctx);
    return;
  }
  if (st->value)
    sqlite3_result_value(ctx, st->value);
  else
    sqlite3_result_null(ctx);
  // sqlite3_result_value has made its copy by now, so the group's own one can be freed.
  sqlite3_value_free(st->value);
  st->value = nullptr;
  st->set = false;
}

struct Moments {
  // mean is the running average and m2 the sum of the squared distances from it, so no list of the
  // values is needed. bad notes that a value was no number.
  long long n;
  double mean, m2;
  bool bad;
};

void MomentsStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* st = static_cast<Moments*>(sqlite3_aggregate_context(ctx, sizeof(Moments)));
  if (!st) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  if (IsNull(argv[0])) return;
  double v;
  if (!NumberOf(argv[0], v)) {
    // The fault is only noted here and reported by MomentsFinal. Null rows were left out before
    // and don't count in n.
    st->bad = true;
    return;
  }
  ++st->n;
  // The distance is taken before the mean moves and again after it. For 2 and 4 the second step
  // has d = 2, the mean goes to 3 and m2 to 2 * 1 = 2; Var is then 2 and VarP is 1.
  double d = v - st->mean;
  st->mean += d / double(st->n);
  st->m2 += d * (v - st->mean);
}

// Kind: 0 StDev, 1 StDevP, 2 Var, 3 VarP.
template <int Kind>
void MomentsFinal(sqlite3_context* ctx) {
  auto* st = static_cast<Moments*>(sqlite3_aggregate_context(ctx, 0));
  if (st && st->bad) {
    TypeMismatch(ctx);
    return;
  }
  bool sample = Kind == 0 || Kind == 2;
  long long n = st ? st->n : 0;
  // A sample needs two values, as it divides by n - 1; the others need one. Without any row st is
  // null and n is 0, so the return here also guards the use of st below.
  if (n < (sample ? 2 : 1)) {
    sqlite3_result_null(ctx);
    return;
  }
  double var = st->m2 / double(sample ? n - 1 : n);
  sqlite3_result_double(ctx, Kind <= 1 ? std::sqrt(var) : var);
}

struct Scalar {
  const char* name;
  // The number of arguments SQLite is to accept; -1 allows any number, which the function then
  // checks itself if it has to.
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
  // Tells SQLite that equal arguments give equal results within a statement, so it may reuse a
  // result. The clock functions must have false.
  bool deterministic;
};

}  // namespace

// Has to run on each connection, since SQLite keeps functions and collations per connection. It
// stops at the first failure and returns that SQLite code; what was registered before stays.
int RegisterAccessFunctions(sqlite3* db) {
  // SQLite chooses by name and number of arguments, so a function with optional arguments has a
  // row for each count. Names SQLite has itself, such as Abs or Round, are replaced for these
  // counts.
  static const Scalar kScalars[] = {
      {"jet_key", 1, FnKey, true},
      {"Nz", 1, FnNz, true},
      {"Nz", 2, FnNz, true},
      {"Val", 1, FnVal, true},
      {"Str", 1, FnStr, true},
      {"CStr", 1, FnCStr, true},
      {"CInt", 1, FnCInteger<-32768, 32767>, true},
      {"CLng", 1, FnCInteger<-2147483648LL, 2147483647LL>, true},
      {"CByte", 1, FnCInteger<0, 255>, true},
      {"CDbl", 1, FnCDbl, true},
      {"CSng", 1, FnCSng, true},
      {"CBool", 1, FnCBool, true},
      {"CDate", 1, FnCDate, true},
      {"CVDate", 1, FnCDate, true},
      {"Format", 1, FnFormat, true},
      {"Format", 2, FnFormat, true},
      {"jet_left", 2, FnLeft, true},
      {"jet_right", 2, FnRight, true},
      {"Mid", 2, FnMid, true},
      {"Mid", 3, FnMid, true},
      {"Len", 1, FnLen, true},
      {"InStr", 2, FnInStr, true},
      {"InStr", 3, FnInStr, true},
      {"InStr", 4, FnInStr, true},
      {"UCase", 1, FnUCase, true},
      {"LCase", 1, FnLCase, true},
      {"Trim", 1, FnTrim<true, true>, true},
      {"LTrim", 1, FnTrim<true, false>, true},
      {"RTrim", 1, FnTrim<false, true>, true},
      {"Space", 1, FnSpace, true},
      {"String", 2, FnString, true},
      {"jet_asc", 1, FnAsc, true},
      {"AscW", 1, FnAscW, true},
      {"Chr", 1, FnChr, true},
      {"ChrW", 1, FnChrW, true},
      {"jet_replace", 3, FnReplace, true},
      {"Abs", 1, FnMath<Absolute>, true},
      {"Int", 1, FnMath<Floor>, true},
      {"Fix", 1, FnMath<Trunc>, true},
      {"Sgn", 1, FnMath<Sign>, true},
      {"Sqr", 1, FnSqr, true},
      {"Exp", 1, FnExp, true},
      {"Log", 1, FnLog, true},
      {"Round", 1, FnRound, true},
      {"Round", 2, FnRound, true},
      {"Now", 0, FnNow, false},
      {"Date", 0, FnDate, false},
      {"Time", 0, FnTime, false},
      {"DateValue", 1, FnDateValue, true},
      {"TimeValue", 1, FnTimeValue, true},
      {"DateSerial", 3, FnDateSerial, true},
      {"TimeSerial", 3, FnTimeSerial, true},
      {"Year", 1, FnDatePartOf<0>, true},
      {"Month", 1, FnDatePartOf<1>, true},
      {"Day", 1, FnDatePartOf<2>, true},
      {"Hour", 1, FnDatePartOf<3>, true},
      {"Minute", 1, FnDatePartOf<4>, true},
      {"Second", 1, FnDatePartOf<5>, true},
      {"Weekday", 1, FnWeekday, true},
      {"Weekday", 2, FnWeekday, true},
      {"DateAdd", 3, FnDateAdd, true},
      {"DateDiff", 3, FnDateDiff, true},
      {"DateDiff", 4, FnDateDiff, true},
      {"DateDiff", 5, FnDateDiff, true},
      {"DatePart", 2, FnDatePart, true},
      {"DatePart", 3, FnDatePart, true},
      {"DatePart", 4, FnDatePart, true},
      {"jet_isnull", 1, FnIsNull, true},
      {"IIf", 3, FnIIf, true},
      {"Switch", -1, FnSwitch, true},
      {"Choose", -1, FnChoose, true},
      {"jet_cat", -1, FnCat, true},
      {"jet_add", 2, FnAdd, true},
      {"jet_sub", 2, FnSub, true},
      {"jet_addsub", -1, FnAddSub, true},
      {"jet_pow", 2, FnPow, true},
      {"jet_mod", 2, FnMod, true},
      {"jet_idiv", 2, FnIDiv, true},
      {"jet_eqv", 2, FnLogic<0>, true},
      {"jet_xor", 2, FnLogic<1>, true},
      {"jet_imp", 2, FnLogic<2>, true},
      // The LIKE operator itself (pattern first, as SQLite calls it).
      {"like", 2, FnLike, true},
  };
  // None of them has side effects: they may be used in views and triggers of databases whose
  // schema is not trusted.
  const int kFlags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
  int rc = sqlite3_create_collation(db, kNoCaseCollation, SQLITE_UTF8, nullptr, CompareNoCase);
  if (rc != SQLITE_OK) return rc;
  for (const Scalar& s : kScalars) {
    int flags = kFlags | (s.deterministic ? SQLITE_DETERMINISTIC : 0);
    // A scalar function fills only the first of the three function pointers; the aggregates below
    // leave that one null and give step and final instead.
    rc = sqlite3_create_function_v2(db, s.name, s.args, flags, nullptr, s.fn, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  struct Agg {
    const char* name;
    void (*step)(sqlite3_context*, int, sqlite3_value**);
    void (*final)(sqlite3_context*);
  };
  static const Agg kAggregates[] = {
      {"jet_first", FirstLastStep<false>, FirstLastFinal},
      {"First", FirstLastStep<false>, FirstLastFinal},
      {"jet_last", FirstLastStep<true>, FirstLastFinal},
      {"Last", FirstLastStep<true>, FirstLastFinal},
      {"StDev", MomentsStep, MomentsFinal<0>},
      {"StDevP", MomentsStep, MomentsFinal<1>},
      {"Var", MomentsStep, MomentsFinal<2>},
      {"VarP", MomentsStep, MomentsFinal<3>},
  };
  for (const Agg& a : kAggregates) {
    rc = sqlite3_create_function_v2(db, a.name, 1, kFlags | SQLITE_DETERMINISTIC, nullptr, nullptr, a.step,
                                    a.final, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace ulmjet
