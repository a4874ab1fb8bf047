/*
 * Collects helpers for formatting numbers, padding and replacing text, joining and laying out SQL,
 * time stamps and tracing. Functions that take a CString by value return a changed copy, while
 * trim and the AddAND family change their argument in place. Several are thin layers: despace,
 * HTMLSpace and NBSP rest on replace, and both SQL layouts on SqlLayout. strtime1 and strdate1 cut
 * fixed columns out of strdatetime1, so its layout must not shift.
 */
#include "tolvar/StrFunc.h"

#include <sys/time.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "tolvar/SysPred.h"

// Accepts only digits, at most two on each side of a single point, because the result serves as a
// printf format. "8.3" gives "%8.3f"; "123" is refused and the fallback is tried; if both fail the
// result is "%f".
CString FixedConversion(const CString& form, const CString& fallback) {
  auto widthAndDecimals = [](const CString& f) {
    if (f.IsEmpty()) return false;
    int digits = 0, points = 0;
    for (int i = 0; i < f.GetLength(); ++i) {
      const char c = f[i];
      if (c == '.') {
        if (++points > 1) return false;
        digits = 0;
      } else if (c < '0' || c > '9' || ++digits > 2) {
        return false;
      }
    }
    return true;
  };
  return "%" + (widthAndDecimals(form) ? form : widthAndDecimals(fallback) ? fallback : CString()) + "f";
}

// A width or decimals of 0 leaves that part out of the format: str(7, 3, 0) gives "  7" and
// str(2.5, 6, 1) gives "   2.5". The range is tested before the cast to int32_t, since converting
// a double outside it is undefined.
CString str(double value, BYTE width, BYTE decimals) {
  CString fmt("%");
  if (width) fmt.AppendFormat("%u", width);
  if (decimals) fmt.AppendFormat(".%u", decimals);
  // A whole value within the 32-bit range is printed as an integer, never with a point.
  bool whole = std::isfinite(value) && value >= -2147483648.0 && value <= 2147483647.0 &&
               static_cast<double>(static_cast<int32_t>(value)) == value;
  CString out;
  if (whole) {
    fmt += "li";
    out.Format(fmt, static_cast<long>(static_cast<int32_t>(value)));
  } else {
    fmt += "f";
    out.Format(fmt, value);
  }
  return out;
}

CString repeat(CString s, UINT n) {
  CString out;
  for (UINT i = 0; i < n; ++i) out += s;
  return out;
}

CString space(UINT n) { return repeat(" ", n); }

// Pads but never cuts: "ab" to length 4 with '.' gives "ab..", and text already that long comes
// back unchanged.
CString padr(CString s, int len, char c) {
  int have = s.GetLength();
  if (have >= len) return s;
  return s + CString(c, len - have);
}

CString padr(CString s, int len) { return padr(s, len, ' '); }

CString padl(CString s, int len, char c) {
  int have = s.GetLength();
  if (have >= len) return s;
  return CString(c, len - have) + s;
}

CString padl(CString s, int len) { return padl(s, len, ' '); }

CString upper(CString s) {
  s.MakeUpper();
  return s;
}

CString lower(CString s) {
  s.MakeLower();
  return s;
}

void trim(CString& s) {
  s.TrimLeft();
  s.TrimRight();
}

CString Last(CString s) {
  if (s.IsEmpty()) return CString();
  return s.Right(1);
}

CString LeftOf(CString text, CString separator) {
  int pos = text.Find(separator);
  if (pos < 0) return text;
  return text.Left(pos);
}

bool IsMeta(CString name) { return lower(name.Left(4)) == "meta"; }

// An empty string becomes a null pointer. Otherwise the pointer leads into the buffer of s, so it
// must not be used after s is changed or destroyed.
char* PStr(const CString& s) {
  if (s.IsEmpty()) return nullptr;
  return const_cast<char*>(s.GetString());
}

unsigned char* UPStr(const CString& s) { return reinterpret_cast<unsigned char*>(PStr(s)); }

// A count of 0 replaces every hit, and a negative one returns the source as it is. With
// untilStable the passes repeat, without a limit on hits, until nothing changes; the replacement
// must not keep producing the searched text, or the recursion does not end.
CString replace(CString source, CString what, CString with, int count, bool untilStable) {
  if (what.IsEmpty() || count < 0) return source;
  const std::string& src = source.str();
  const std::string& w = what.str();
  std::string out;
  size_t pos = 0;
  int done = 0;
  while (count == 0 || done < count) {
    size_t hit = src.find(w, pos);
    if (hit == std::string::npos) break;
    out.append(src, pos, hit - pos);
    out += with.str();
    // The search goes on behind the hit in the source, so inserted text is not searched within the
    // same pass.
    pos = hit + w.size();
    ++done;
  }
  out.append(src, pos, std::string::npos);
  CString result(std::move(out));
  if (untilStable && result != source) return replace(result, what, with, 0, true);
  return result;
}

// Four blanks become two in the first pass and one in the second; a third pass finds nothing to
// change.
CString despace(CString s) { return replace(s, "  ", " ", 0, true); }

CString HTMLSpace(CString s) {
  if (s.IsEmpty()) return "&nbsp";
  return replace(s, " ", "&#32;", 0, false);
}

CString NBSP(CString s) {
  if (s.IsEmpty()) return "&nbsp;";
  return replace(s, " ", "&nbsp;", 0, false);
}

// A blank or a line feed of the source followed by word becomes brk followed by word. One pass over
// the source, so that the line feed of a break just inserted is not broken again ("\r\r\n").
CString repbr(CString s, CString word, CString brk) {
  const std::string& src = s.str();
  const std::string& w = word.str();
  // An empty word would match after each blank and line feed.
  if (w.empty()) return s;
  std::string out;
  out.reserve(src.size());
  size_t i = 0;
  while (i < src.size()) {
    // At the last character i + 1 equals the size, which compare permits; the empty rest cannot
    // equal a non-empty word.
    if ((src[i] == ' ' || src[i] == '\n') && src.compare(i + 1, w.size(), w) == 0) {
      out += brk.str();
      out += w;
      i += 1 + w.size();
    } else {
      out += src[i++];
    }
  }
  return CString(std::move(out));
}

// An empty condition changes nothing, and the first one is stored bare. With parentheses, "a=1 OR
// b=2" and "c=3" joined by "AND" give "(a=1 OR b=2) AND (c=3)", so the OR keeps its meaning.
// Without them op is inserted as it stands and must bring its own blanks.
void AddAND2(CString& filter, CString condition, bool parenthesise, CString op) {
  if (condition.IsEmpty()) return;
  if (filter.IsEmpty()) {
    filter = condition;
  } else if (!parenthesise) {
    filter = filter + op + condition;
  } else {
    filter = "(" + filter + ") " + op + " (" + condition + ")";
  }
}

void AddAND(CString& filter, CString condition, CString op) { AddAND2(filter, condition, false, op); }

void AddANDLang(CString& filter, CString condition, CString op) { AddAND2(filter, condition, true, op); }

namespace {

CString SqlLayout(CString sql, const CString& brk, const CString& indent5, const CString& indent10) {
  static const char* const keywords[] = {"INNER", "LEFT",   "RIGHT", "WHERE",  "ORDER", "GROUP",
                                         "HAVING", "SET", "PIVOT", "VALUES", "FROM"};
  // This loop must come before the " OR" replacement below: it uses up the blank in front of
  // ORDER, which would otherwise be split as an OR.
  for (const char* k : keywords) sql = repbr(sql, k, brk);
  sql = replace(sql, " ON", brk + indent5 + "ON", 0, false);
  sql = replace(sql, " AND", brk + indent10 + "AND", 0, false);
  sql = replace(sql, " OR", brk + indent10 + "OR", 0, false);
  sql = replace(sql, " UNION", brk + indent5 + "UNION", 0, false);
  return sql;
}

}  // namespace

CString SQL_HTML_EOL(CString sql) { return SqlLayout(sql, "<BR>", repeat("&nbsp", 5), repeat("&nbsp", 10)); }

CString SQL_EOL(CString sql) { return SqlLayout(sql, "\r\n", space(2), space(4)); }

CString strdatetime1At(long long seconds, int milliseconds) {
  time_t t = static_cast<time_t>(seconds);
  struct tm tmv;
  localtime_r(&t, &tmv);
  char buf[32];
  asctime_r(&tmv, buf);  // "Wed Jun  6 14:05:09 1993\n"; always English names
  // Takes 24 characters to drop the line feed that asctime_r appends.
  CString c(buf, 24);
  // Year first, then weekday, month, day and time.
  CString out = c.Mid(20, 4) + " " + c.Left(19) + ":" + str(milliseconds, 3, 0);
  // The result is 28 characters, such as "1993 Wed Jun  6 14_05_09_123", with the time at offset
  // 16. Milliseconds are padded with blanks, and no colon remains, which Windows would refuse in a
  // file name.
  out.Replace(":", "_");
  return out;
}

CString strdatetime1() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return strdatetime1At(tv.tv_sec, static_cast<int>(tv.tv_usec / 1000));
}

CString strtime1() { return strdatetime1().Mid(16, 12); }

CString strdate1() { return strdatetime1().Left(15); }

CString GetCC(int systemType, int regime) { return IsRegimeCurrent(systemType, regime) ? "c" : ""; }

// Only pieces closed by a separator count: with separator 0, the five bytes a, 0, b, 0, c give "a"
// and "b". Passing a null out just counts them.
int DivZero(const char* buffer, int length, BYTE separator, CStringArray* out) {
  if (length <= 0 || !buffer) return 0;
  int count = 0, start = 0;
  for (int i = 0; i < length; ++i) {
    // The cast keeps separators of 128 and above comparable where char is signed.
    if (static_cast<BYTE>(buffer[i]) != separator) continue;
    CString piece(buffer + start, i - start);
    if (out) out->SetAtGrow(count, piece);
    ++count;
    start = i + 1;
  }
  return count;
}

// Cuts text into pieces of at most 73 characters plus a line feed: after the first line feed if
// there is one, else at the last blank beyond index 50, else hard at 73.
std::vector<CString> TraceLongPieces(const CString& text) {
  std::vector<CString> pieces;
  CString rest = text;
  while (!rest.IsEmpty()) {
    CString piece = rest.Left(73);
    int cut;
    int lf = piece.Find('\n');
    int blank = piece.ReverseFind(' ');
    if (lf >= 0) {
      cut = lf + 1;
      piece = rest.Left(cut);
      rest = rest.Mid(cut);
    } else if (piece.GetLength() == 73 && blank > 50) {
      // The blank ends this piece and also begins the next one.
      piece = rest.Left(blank + 1);
      // The next round starts at the blank itself; since blank is above 50 here, the rest still
      // shrinks and the loop ends.
      rest = rest.Mid(blank);
    } else {
      rest = rest.Mid(piece.GetLength());
    }
    if (piece.Right(1) != "\n") piece += '\n';
    pieces.push_back(piece);
  }
  return pieces;
}

void TRACELONG(CString text) {
  // Debug tracing only: the released system writes nothing unless tracing is switched on.
  if (!getenv("ULM_TRACE")) return;
  for (const CString& p : TraceLongPieces(text)) fputs(p, stderr);
}

void TRACE_(CString) {}
