/*
 * Implements a string kept as UTF-8 bytes in one std::string while callers count in characters.
 * Methods that take an index turn it into a byte offset with ByteOffset, work on the bytes, and
 * turn a found position back with CharIndex. Printf-style formatting goes through FormatInto;
 * numbered inserts are first scanned for their types, then fetched from the va_list in number
 * order, and at last placed by Substitute. Both switch the calling thread to the C locale just
 * around the printing. LoadString, AfxFormatString1 and AfxFormatString2 depend on a loader
 * registered earlier through AfxSetStringLoader.
 */
#include "CString.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <vector>

#include "Utf8.h"

using namespace ulm;

namespace {

// Shared by all strings. LoadString tests it for null before calling, so passing null to
// AfxSetStringLoader switches loading off again.
ULM_STRING_LOADER g_loader = nullptr;

// Turns one character into its UTF-8 bytes, so that the single-character overloads can reuse the
// byte-string code: U+0435 becomes the two bytes D0 B5.
std::string EncodeChar(wchar_t ch) {
  std::string s;
  utf8::Append(s, static_cast<char32_t>(ch));
  return s;
}

std::string Repeat(const std::string& unit, int n) {
  std::string s;
  // Must come before reserve: a negative n multiplied with a size_t would turn into a huge size.
  if (n <= 0) return s;
  s.reserve(unit.size() * n);
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

// Code points of a set of characters given as UTF-8.
std::u32string Chars(const char* psz) {
  std::u32string out;
  // A null set becomes an empty one. SpanIncluding then returns nothing, SpanExcluding the whole
  // string, FindOneOf -1, and the Trim methods remove nothing.
  if (!psz) return out;
  size_t n = strlen(psz);
  for (size_t i = 0; i < n;) {
    int l;
    out += utf8::Decode(psz, n, i, &l);
    i += l;
  }
  return out;
}

// Takes a decoded code point, not a byte. 0xA0 is the no-break space here, but as a byte it also
// occurs inside letters: U+0420 is D0 A0.
bool IsSpace(char32_t c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0; }

locale_t CLocale() {
  // Created on the first call and kept for the life of the process, so repeated formatting does
  // not build a locale each time.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

// printf into a std::string, numbers in the C locale whatever the process locale is.
void AppendPrintf(std::string& out, const char* fmt, va_list args) {
  // uselocale affects the calling thread alone. The old locale has to be put back before
  // returning, or the caller's own number formatting would change.
  locale_t old = uselocale(CLocale());
  va_list copy;
  // vsnprintf uses up the list it is given. Printing from a copy leaves args at its start for the
  // second attempt below.
  va_copy(copy, args);
  char buf[512];
  int n = vsnprintf(buf, sizeof buf, fmt, copy);
  va_end(copy);
  // n does not count the terminator, so 511 bytes still fit in buf and 512 go to the heap branch.
  // A negative n, an encoding error, appends nothing.
  if (n >= 0 && static_cast<size_t>(n) < sizeof buf) {
    out.append(buf, n);
  } else if (n >= 0) {
    std::vector<char> big(n + 1);
    va_copy(copy, args);
    vsnprintf(big.data(), big.size(), fmt, copy);
    va_end(copy);
    out.append(big.data(), n);
  }
  uselocale(old);
}

// Pads or cuts a string argument by characters, as %s with width and precision would for one-byte text.
std::string FormatStringArg(const char* s, bool left, int width, int precision) {
  // The whole argument is copied before any cutting, so it must be NUL-terminated even when a
  // precision is given. The "(null)" text is cut and padded like any other.
  std::string v = s ? s : "(null)";
  if (precision >= 0) {
    size_t i = 0;
    int c = 0;
    while (i < v.size() && c < precision) {
      i += utf8::SeqLen(static_cast<unsigned char>(v[i]));
      ++c;
    }
    // The lead byte of a sequence broken off at the end can announce more bytes than remain, which
    // would leave i past the end; min stops resize from growing the string.
    v.resize(std::min(i, v.size()));
  }
  int len = static_cast<int>(utf8::Count(v));
  // Width counts characters. For the six letters of "Привет" with width 5 and precision 3, the cut
  // leaves 6 bytes, len is 3 and two spaces are added.
  if (width > len) {
    std::string pad(width - len, ' ');
    v = left ? v + pad : pad + v;
  }
  return v;
}

void FormatInto(std::string& out, const char* fmt, va_list args) {
  // Fast path: no %s with width or precision, so plain printf gives the right result.
  bool needOwn = false;
  for (const char* p = fmt; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    const char* q = p;
    while (*q && strchr("-+ #0123456789.*", *q)) ++q;
    // q moved past p only if flags, a width or a precision stand before the s: "%s" stays on the
    // fast path, "%-10s" does not.
    if (*q == 's' && q != p) {
      needOwn = true;
      break;
    }
    // The format ended inside a conversion. Going on would let the loop's ++p step over the
    // terminator.
    if (!*q) break;
    p = q;
  }
  if (!needOwn) {
    AppendPrintf(out, fmt, args);
    return;
  }
  // Walk the format: each conversion is printed on its own, %s ones by character count.
  va_list ap;
  // Arguments are taken from a copy, so the caller's list is not advanced here, just as in
  // AppendPrintf.
  va_copy(ap, args);
  std::string spec;
  for (const char* p = fmt; *p;) {
    if (*p != '%') {
      const char* q = strchr(p, '%');
      size_t len = q ? static_cast<size_t>(q - p) : strlen(p);
      out.append(p, len);
      p += len;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    const char* start = p++;
    bool left = false;
    while (*p && strchr("-+ #0", *p)) {
      if (*p == '-') left = true;
      ++p;
    }
    // -1 means "not given" and differs from an explicit 0. The digits of "12" take width from -1
    // to 1 to 12.
    int width = -1, precision = -1;
    if (*p == '*') {
      width = va_arg(ap, int);
      if (width < 0) {
        left = true;
        width = -width;
      }
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') width = (width < 0 ? 0 : width * 10) + (*p++ - '0');
    }
    if (*p == '.') {
      ++p;
      // A point without digits means precision 0, so "%.s" prints nothing. A negative star value
      // stays negative and later counts as no precision.
      precision = 0;
      if (*p == '*') {
        precision = va_arg(ap, int);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
      }
    }
    const char* lenStart = p;
    while (*p && strchr("hlLqjzt", *p)) ++p;
    std::string lenMod(lenStart, p);
    char conv = *p ? *p++ : 0;
    if (conv == 's') {
      out += FormatStringArg(va_arg(ap, const char*), left, width, precision);
      continue;
    }
    // Rebuild the single conversion with the star values resolved.
    spec = "%";
    // Copies the flags from the source text and stops at the width, point or star, whose values
    // are added from the variables. "%08.3f" is rebuilt as "%", "0", "8", ".3", "f", and "%-*d"
    // with 6 as "%-6d".
    for (const char* f = start + 1; f < lenStart && strchr("-+ #0", *f); ++f) spec += *f;
    if (width >= 0) spec += std::to_string(width);
    if (precision >= 0) spec += "." + std::to_string(precision);
    spec += lenMod;
    spec += conv;
    char buf[512];
    locale_t old = uselocale(CLocale());
    int n = 0;
    // The type named in va_arg must have the size of what the caller passed, or the later
    // arguments are read from the wrong place. Values shorter than int, such as those for %c and
    // %hd, arrive promoted to int.
    switch (conv) {
      case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c':
        if (lenMod == "ll" || lenMod == "q" || lenMod == "j")
          n = snprintf(buf, sizeof buf, spec.c_str(), va_arg(ap, long long));
        else if (lenMod == "l" || lenMod == "z" || lenMod == "t")
          n = snprintf(buf, sizeof buf, spec.c_str(), va_arg(ap, long));
        else
          n = snprintf(buf, sizeof buf, spec.c_str(), va_arg(ap, int));
        break;
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        if (lenMod == "L")
          n = snprintf(buf, sizeof buf, spec.c_str(), va_arg(ap, long double));
        else
          n = snprintf(buf, sizeof buf, spec.c_str(), va_arg(ap, double));
        break;
      case 'p':
        n = snprintf(buf, sizeof buf, spec.c_str(), va_arg(ap, void*));
        break;
      // An unknown conversion, or conv 0 when the format ends inside one, adds nothing and takes
      // no argument from ap.
      default:
        n = 0;
        break;
    }
    uselocale(old);
    // snprintf returns the length the full text would need, which can exceed buf; min limits the
    // append to the 511 characters really written.
    if (n > 0) out.append(buf, std::min<size_t>(n, sizeof buf - 1));
  }
  va_end(ap);
}

// Compare code point sequences, optionally without case; ё sorts right after е when collating.
int CompareCodePoints(std::string_view a, std::string_view b, bool noCase, bool collate) {
  size_t i = 0, j = 0;
  // The key is a double so that a letter can be slotted between two neighbours: ё gets 1077.5,
  // between е (1077) and ж (1078), while its own code would put it after я. Case is folded first,
  // so the collation tests see the folded letter.
  auto key = [&](char32_t c) -> double {
    if (noCase) c = utf8::ToLower(c);
    if (collate) {
      if (c == 0x451) return 0x435 + 0.5;  // ё
      if (c == 0x401) return 0x415 + 0.5;  // Ё
    }
    return static_cast<double>(c);
  };
  while (i < a.size() && j < b.size()) {
    int la, lb;
    char32_t ca = utf8::Decode(a.data(), a.size(), i, &la);
    char32_t cb = utf8::Decode(b.data(), b.size(), j, &lb);
    double ka = key(ca), kb = key(cb);
    if (ka != kb) return ka < kb ? -1 : 1;
    i += la;
    j += lb;
  }
  // Everything compared so far was equal, so the string with text left over is the greater: "ab"
  // sorts before "abc".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

CString::CString(const char* psz) : m_str(psz ? psz : "") {}
// nBytes counts bytes, and NULs among them are kept. A null pointer or a count of zero or less
// gives an empty string.
CString::CString(const char* pch, int nBytes) {
  if (pch && nBytes > 0) m_str.assign(pch, nBytes);
}
// Stores ch as a raw byte without encoding it, unlike the wchar_t constructor, which repeats the
// whole UTF-8 sequence.
CString::CString(char ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(nRepeat, ch);
}
CString::CString(wchar_t ch, int nRepeat) : m_str(Repeat(EncodeChar(ch), nRepeat)) {}

CString& CString::operator=(const char* psz) {
  m_str = psz ? psz : "";
  return *this;
}
CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}
CString& CString::operator=(wchar_t ch) {
  m_str = EncodeChar(ch);
  return *this;
}
CString& CString::operator=(const std::string& s) {
  m_str = s;
  return *this;
}
CString& CString::operator+=(const CString& s) {
  m_str += s.m_str;
  return *this;
}
CString& CString::operator+=(const char* psz) {
  if (psz) m_str += psz;
  return *this;
}
// Adds one raw byte, so a multi-byte character can be built up byte by byte. The wchar_t overload
// encodes its character instead.
CString& CString::operator+=(char ch) {
  m_str += ch;
  return *this;
}
CString& CString::operator+=(wchar_t ch) {
  m_str += EncodeChar(ch);
  return *this;
}

bool CString::IsAscii() const { return utf8::IsAscii(m_str); }

// In pure ASCII the byte count is the answer; otherwise the characters are counted. Nothing is
// cached, so a loop should take the length once beforehand.
int CString::GetLength() const {
  if (IsAscii()) return static_cast<int>(m_str.size());
  return static_cast<int>(utf8::Count(m_str));
}

// from must be the start of a character. The walk stops at the end of the text, so a count that is
// too large gives the size, and a count of zero or less gives from itself. In "aЖb", two
// characters from 0 lead to offset 3.
size_t CString::ByteOffsetFrom(size_t from, int nChars) const {
  size_t i = from;
  const size_t n = m_str.size();
  while (nChars > 0 && i < n) {
    unsigned char c = static_cast<unsigned char>(m_str[i]);
    if (c < 0x80) {
      ++i;
    } else {
      int l;
      utf8::Decode(m_str.data(), n, i, &l);
      i += l;
    }
    --nChars;
  }
  return i;
}

size_t CString::ByteOffset(int nIndex) const {
  if (nIndex <= 0) return 0;
  return ByteOffsetFrom(0, nIndex);
}

// Returns 0 outside the text. The offset is found by walking from the front, so visiting a long
// string index by index takes quadratic time.
wchar_t CString::GetAt(int nIndex) const {
  if (nIndex < 0) return 0;
  size_t off = ByteOffset(nIndex);
  if (off >= m_str.size()) return 0;
  int l;
  return static_cast<wchar_t>(utf8::Decode(m_str.data(), m_str.size(), off, &l));
}

// The new character may need a different number of bytes, as when 'a' (1) becomes 'я' (2), so the
// tail can move and pointers got earlier can go stale. An index outside the text is ignored.
void CString::SetAt(int nIndex, wchar_t ch) {
  if (nIndex < 0) return;
  size_t off = ByteOffset(nIndex);
  if (off >= m_str.size()) return;
  int l;
  utf8::Decode(m_str.data(), m_str.size(), off, &l);
  m_str.replace(off, l, EncodeChar(ch));
}

CString CString::Left(int nCount) const {
  if (nCount <= 0) return CString();
  return CString(m_str.substr(0, ByteOffset(nCount)));
}

CString CString::Mid(int nFirst) const {
  if (nFirst < 0) nFirst = 0;
  size_t off = ByteOffset(nFirst);
  // off is at most the size, so substr cannot throw; a start past the end gives an empty string.
  return CString(m_str.substr(off));
}

CString CString::Mid(int nFirst, int nCount) const {
  // A negative start moves to 0 without shortening nCount: Mid(-2, 3) returns the first three
  // characters.
  if (nFirst < 0) nFirst = 0;
  if (nCount <= 0) return CString();
  size_t off = ByteOffset(nFirst);
  // Counting on from off avoids a second walk from the front, and also the sum nFirst + nCount,
  // which could overflow.
  size_t end = ByteOffsetFrom(off, nCount);
  return CString(m_str.substr(off, end - off));
}

CString CString::Right(int nCount) const {
  if (nCount <= 0) return CString();
  int len = GetLength();
  if (nCount >= len) return *this;
  // For "Москва" and nCount 2, len is 6, character 4 starts at byte 8, and "ва" remains.
  return CString(m_str.substr(ByteOffset(len - nCount)));
}

CString CString::SpanIncluding(const char* pszCharSet) const {
  std::u32string set = Chars(pszCharSet);
  size_t i = 0;
  while (i < m_str.size()) {
    int l;
    char32_t c = utf8::Decode(m_str.data(), m_str.size(), i, &l);
    if (set.find(c) == std::u32string::npos) break;
    i += l;
  }
  return CString(m_str.substr(0, i));
}

CString CString::SpanExcluding(const char* pszCharSet) const {
  std::u32string set = Chars(pszCharSet);
  size_t i = 0;
  while (i < m_str.size()) {
    int l;
    char32_t c = utf8::Decode(m_str.data(), m_str.size(), i, &l);
    if (set.find(c) != std::u32string::npos) break;
    i += l;
  }
  return CString(m_str.substr(0, i));
}

namespace {
// Character index of byte offset off in s.
int CharIndex(const std::string& s, size_t off) {
  // Only the part before off is examined, so an ASCII beginning skips the counting even if other
  // letters follow.
  if (utf8::IsAscii(std::string_view(s).substr(0, off))) return static_cast<int>(off);
  return static_cast<int>(utf8::Count(std::string_view(s).substr(0, off)));
}
}  // namespace

int CString::Find(wchar_t ch, int nStart) const {
  return Find(EncodeChar(ch).c_str(), nStart);
}

int CString::Find(const char* pszSub, int nStart) const {
  if (!pszSub || nStart < 0) return -1;
  size_t off = ByteOffset(nStart);
  // ByteOffset limits a start past the end to the size, so that case is caught here. A start of 0
  // is exempt, which lets an empty substring be found at 0 in an empty string.
  if (nStart > 0 && off >= m_str.size()) return -1;
  // Searching bytes is enough for valid UTF-8: lead and continuation bytes differ, so a match
  // cannot begin inside a character.
  size_t pos = m_str.find(pszSub, off);
  if (pos == std::string::npos) return -1;
  return CharIndex(m_str, pos);
}

int CString::ReverseFind(wchar_t ch) const {
  size_t pos = m_str.rfind(EncodeChar(ch));
  if (pos == std::string::npos) return -1;
  return CharIndex(m_str, pos);
}

// Counts characters while decoding, so idx is the result as it stands and needs no CharIndex.
int CString::FindOneOf(const char* pszCharSet) const {
  std::u32string set = Chars(pszCharSet);
  int idx = 0;
  for (size_t i = 0; i < m_str.size(); ++idx) {
    int l;
    char32_t c = utf8::Decode(m_str.data(), m_str.size(), i, &l);
    if (set.find(c) != std::u32string::npos) return idx;
    i += l;
  }
  return -1;
}

CString& CString::MakeUpper() {
  m_str = utf8::Upper(m_str);
  return *this;
}

CString& CString::MakeLower() {
  m_str = utf8::Lower(m_str);
  return *this;
}

CString& CString::MakeReverse() {
  std::string out;
  out.reserve(m_str.size());
  size_t i = m_str.size();
  // Walk characters backwards by collecting their start offsets.
  std::vector<std::pair<size_t, int>> pieces;
  for (size_t k = 0; k < m_str.size();) {
    int l;
    utf8::Decode(m_str.data(), m_str.size(), k, &l);
    pieces.emplace_back(k, l);
    k += l;
  }
  (void)i;
  // Reverses the order of the pieces but not the bytes within one: "aЖ" gives the pieces (0,1) and
  // (1,2) and comes out as "Жa".
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) out.append(m_str, it->first, it->second);
  m_str.swap(out);
  return *this;
}

namespace {
// Narrows the range begin..end from the chosen sides and cuts once at the end. The right pass
// never goes below begin, so a string trimmed away completely ends as an empty range.
template <typename Pred>
void TrimBy(std::string& s, bool left, bool right, Pred pred) {
  size_t begin = 0, end = s.size();
  if (left) {
    while (begin < end) {
      int l;
      char32_t c = utf8::Decode(s.data(), s.size(), begin, &l);
      if (!pred(c)) break;
      begin += l;
    }
  }
  if (right) {
    while (end > begin) {
      // Steps back over continuation bytes, those of the form 10xxxxxx, to the start of the last
      // character.
      size_t k = end - 1;
      while (k > begin && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) --k;
      int l;
      char32_t c = utf8::Decode(s.data(), s.size(), k, &l);
      if (k + l != end) {  // malformed tail: treat the last byte alone
        k = end - 1;
        // U+FFFD is not a space, so a malformed tail stops the trimming unless the caller's own
        // targets contain that character.
        c = 0xFFFD;
      }
      if (!pred(c)) break;
      end = k;
    }
  }
  s = s.substr(begin, end - begin);
}
}  // namespace

CString& CString::Trim() {
  TrimBy(m_str, true, true, IsSpace);
  return *this;
}
CString& CString::Trim(wchar_t ch) {
  TrimBy(m_str, true, true, [ch](char32_t c) { return c == static_cast<char32_t>(ch); });
  return *this;
}
CString& CString::Trim(const char* pszTargets) {
  std::u32string set = Chars(pszTargets);
  TrimBy(m_str, true, true, [&](char32_t c) { return set.find(c) != std::u32string::npos; });
  return *this;
}
CString& CString::TrimLeft() {
  TrimBy(m_str, true, false, IsSpace);
  return *this;
}
CString& CString::TrimLeft(wchar_t ch) {
  TrimBy(m_str, true, false, [ch](char32_t c) { return c == static_cast<char32_t>(ch); });
  return *this;
}
CString& CString::TrimLeft(const char* pszTargets) {
  std::u32string set = Chars(pszTargets);
  TrimBy(m_str, true, false, [&](char32_t c) { return set.find(c) != std::u32string::npos; });
  return *this;
}
CString& CString::TrimRight() {
  TrimBy(m_str, false, true, IsSpace);
  return *this;
}
CString& CString::TrimRight(wchar_t ch) {
  TrimBy(m_str, false, true, [ch](char32_t c) { return c == static_cast<char32_t>(ch); });
  return *this;
}
CString& CString::TrimRight(const char* pszTargets) {
  std::u32string set = Chars(pszTargets);
  TrimBy(m_str, false, true, [&](char32_t c) { return set.find(c) != std::u32string::npos; });
  return *this;
}

int CString::Replace(wchar_t chOld, wchar_t chNew) {
  return Replace(EncodeChar(chOld).c_str(), EncodeChar(chNew).c_str());
}

int CString::Replace(const char* pszOld, const char* pszNew) {
  // An empty pattern matches without moving pos forward, so the loop below would not end.
  if (!pszOld || !*pszOld) return 0;
  std::string from(pszOld), to(pszNew ? pszNew : "");
  int count = 0;
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t hit = m_str.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(m_str, pos, hit - pos);
    out += to;
    // The search goes on behind the hit in the old text, so inserted text is not searched again:
    // replacing "a" by "aa" in "aba" gives "aabaa" and a count of 2.
    pos = hit + from.size();
    ++count;
  }
  if (count) {
    out.append(m_str, pos, std::string::npos);
    m_str.swap(out);
  }
  return count;
}

int CString::Remove(wchar_t ch) { return Replace(EncodeChar(ch).c_str(), ""); }

int CString::Insert(int nIndex, wchar_t ch) { return Insert(nIndex, EncodeChar(ch).c_str()); }

// An index past the end appends, because ByteOffset stops at the size. The new length in
// characters is returned even when psz is null and nothing was inserted.
int CString::Insert(int nIndex, const char* psz) {
  if (nIndex < 0) nIndex = 0;
  if (psz) m_str.insert(ByteOffset(nIndex), psz);
  return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
  if (nIndex < 0) nIndex = 0;
  if (nCount > 0) {
    size_t off = ByteOffset(nIndex);
    if (off < m_str.size()) {
      // A count reaching past the end removes the rest of the text, as the walk stops there.
      size_t end = ByteOffsetFrom(off, nCount);
      m_str.erase(off, end - off);
    }
  }
  return GetLength();
}

void CString::Format(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

void CString::AppendFormat(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  AppendFormatV(pszFormat, args);
  va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args) {
  // The result is built apart and swapped in last, so an argument may point into this string's own
  // text. A null format leaves the string empty.
  std::string out;
  if (pszFormat) FormatInto(out, pszFormat, args);
  m_str.swap(out);
}

void CString::AppendFormatV(const char* pszFormat, va_list args) {
  // Appends directly to m_str, so arguments must not point into this string: when conversions are
  // printed one by one, growth can move the buffer before a later argument is read.
  if (pszFormat) FormatInto(m_str, pszFormat, args);
}

void CString::FormatMessage(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  *this = FormatNumberedV(pszFormat, args);
  va_end(args);
}

BOOL CString::LoadString(UINT nID) {
  // The loader fills a local string, so a failed lookup keeps the old text.
  std::string text;
  if (!g_loader || !g_loader(nID, text)) return FALSE;
  m_str.swap(text);
  return TRUE;
}

int CString::Compare(const char* psz) const { return CompareCodePoints(m_str, psz ? psz : "", false, false); }
int CString::CompareNoCase(const char* psz) const { return CompareCodePoints(m_str, psz ? psz : "", true, false); }
int CString::Collate(const char* psz) const { return CompareCodePoints(m_str, psz ? psz : "", false, true); }
int CString::CollateNoCase(const char* psz) const { return CompareCodePoints(m_str, psz ? psz : "", true, true); }

// Sizes are bytes. With "abc" and 260, the string grows to 260 bytes with a NUL at 3; if the
// caller writes nothing, ReleaseBuffer() brings it back to 3. Until that call the padding counts
// as part of the string.
char* CString::GetBuffer(int nMinBufLength) {
  size_t want = nMinBufLength > 0 ? static_cast<size_t>(nMinBufLength) : 0;
  size_t cur = m_str.size();
  if (want > cur) m_str.resize(want, '\0');
  // Keep room for the terminator the caller may write at position nMinBufLength.
  m_str.reserve(m_str.size() + 1);
  if (want > cur) {
    // Remember the true length: ReleaseBuffer(-1) finds it again by the terminator.
    m_str[cur] = '\0';
  }
  return m_str.data();
}

char* CString::GetBufferSetLength(int nNewLength) {
  m_str.resize(nNewLength > 0 ? nNewLength : 0, '\0');
  return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  // strnlen stops at the size, so a buffer filled without a terminator keeps its full length. The
  // limit below means this method can shorten the string but not extend it.
  if (nNewLength < 0) nNewLength = static_cast<int>(strnlen(m_str.data(), m_str.size()));
  if (static_cast<size_t>(nNewLength) > m_str.size()) nNewLength = static_cast<int>(m_str.size());
  m_str.resize(nNewLength);
}

CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }
CString operator+(const CString& a, const char* b) { return CString(a.str() + (b ? b : "")); }
CString operator+(const char* a, const CString& b) { return CString((a ? std::string(a) : std::string()) + b.str()); }
CString operator+(const CString& a, char b) { return CString(a.str() + b); }
CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.str()); }
CString operator+(const CString& a, wchar_t b) { return CString(a.str() + EncodeChar(b)); }
CString operator+(wchar_t a, const CString& b) { return CString(EncodeChar(a) + b.str()); }

// --- numbered inserts --------------------------------------------------------------------------

namespace {

struct InsertSpec {
  std::string conv = "s";  // printf conversion of the argument
};

// Parses "%n" or "%n!fmt!" at p (p points after '%'); returns the number and advances p.
int ParseInsert(const char*& p, std::string* conv) {
  int n = 0;
  while (*p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
  conv->clear();
  if (*p == '!') {
    // Without a closing '!' nothing is consumed, and the mark stays as ordinary text. For "%12!d!
    // left" the result is 12 with conv "d", and p stands before " left".
    const char* e = strchr(p + 1, '!');
    if (e) {
      conv->assign(p + 1, e);
      p = e + 1;
    }
  }
  return n;
}

CString Substitute(const char* fmt, const std::vector<std::string>& values) {
  std::string out;
  for (const char* p = fmt; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    ++p;
    if (*p >= '1' && *p <= '9') {
      // Parsed just to move p past the "!...!" part; the values arrive already printed. A number
      // without a value disappears from the text.
      std::string conv;
      int n = ParseInsert(p, &conv);
      if (n >= 1 && static_cast<size_t>(n) <= values.size()) out += values[n - 1];
    } else if (*p == '0') {
      break;
    } else if (*p == '%') {
      out += '%';
      ++p;
    } else if (*p == 'n') {
      out += '\n';
      ++p;
    } else if (*p == 't') {
      out += '\t';
      ++p;
    } else if (*p == 'r') {
      out += '\r';
      ++p;
    } else if (*p == 'b') {
      out += ' ';
      ++p;
    } else if (*p == '!' || *p == '.' || *p == '\\') {
      out += *p++;
    } else {
      // An unknown escape keeps its percent sign. The test of *p leaves a lone '%' at the end in
      // place without stepping over the terminator.
      out += '%';
      if (*p) out += *p++;
    }
  }
  return CString(std::move(out));
}

}  // namespace

CString FormatNumberedV(const char* pszFormat, va_list args) {
  if (!pszFormat) return CString();
  // First pass: the conversion of every argument number used.
  std::vector<std::string> convs;
  for (const char* p = pszFormat; *p;) {
    if (*p++ != '%') continue;
    if (*p == '%') {
      ++p;
      continue;
    }
    if (*p < '1' || *p > '9') continue;
    std::string conv;
    int n = ParseInsert(p, &conv);
    // Limits the table to 99 entries. Larger numbers then have no value, and Substitute drops
    // them.
    if (n > 99) continue;
    if (static_cast<size_t>(n) > convs.size()) convs.resize(n);
    // The first use of a number fixes its type: in "%1!d! of %1" both places show the integer.
    if (convs[n - 1].empty()) convs[n - 1] = conv.empty() ? "s" : conv;
  }
  // Second pass: take the arguments in number order, each by its own type.
  std::vector<std::string> values(convs.size());
  va_list ap;
  va_copy(ap, args);
  for (size_t i = 0; i < convs.size(); ++i) {
    // A va_list can be walked only in order, so a number the text skips is still read, as a
    // string. For "%1 %3" the caller must pass a string or null as argument 2.
    std::string c = convs[i].empty() ? "s" : convs[i];
    char last = c.back();
    std::string spec = "%" + c;
    std::string v;
    auto print = [&](auto value) {
      char buf[256];
      locale_t old = uselocale(CLocale());
      int n = snprintf(buf, sizeof buf, spec.c_str(), value);
      uselocale(old);
      if (n > 0) v.assign(buf, std::min<size_t>(n, sizeof buf - 1));
    };
    if (last == 's') {
      const char* s = va_arg(ap, const char*);
      // Takes the conversion apart by hand so that FormatStringArg can count characters: "-10.3s"
      // gives left = true, width 10 and precision 3.
      const char* q = c.c_str();
      bool left = false;
      while (*q && strchr("-+ #0", *q)) left |= (*q++ == '-');
      int width = -1, prec = -1;
      if (*q >= '0' && *q <= '9') width = static_cast<int>(strtol(q, const_cast<char**>(&q), 10));
      if (*q == '.') prec = static_cast<int>(strtol(q + 1, const_cast<char**>(&q), 10));
      v = FormatStringArg(s, left, width, prec);
    } else if (strchr("eEfgGaA", last)) {
      print(va_arg(ap, double));
    } else if (c.find("ll") != std::string::npos || c.find("I64") != std::string::npos) {
      // "I64" is the Windows spelling of the 64-bit length prefix; "I64d" is printed as "%lld".
      // This branch must precede the test for a single 'l', which "ll" would also satisfy.
      std::string fixed = c;
      size_t k = fixed.find("I64");
      if (k != std::string::npos) fixed.replace(k, 3, "ll");
      spec = "%" + fixed;
      print(va_arg(ap, long long));
    } else if (c.find('l') != std::string::npos) {
      print(va_arg(ap, long));
    } else if (strchr("diouxXc", last)) {
      print(va_arg(ap, int));
    } else {
      (void)va_arg(ap, const char*);  // an unknown conversion still takes its argument
    }
    values[i] = v;
  }
  va_end(ap);
  return Substitute(pszFormat, values);
}

CString FormatNumbered(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  CString s = FormatNumberedV(pszFormat, args);
  va_end(args);
  return s;
}

CString FormatNumberedStrings(const char* pszFormat, const char* const* inserts, int nInserts) {
  if (!pszFormat) return CString();
  std::vector<std::string> values;
  // Strings are inserted as they are, so a width in "%1!5s!" has no effect here. A null array or
  // entry counts as empty text.
  for (int i = 0; i < nInserts; ++i) values.emplace_back(inserts && inserts[i] ? inserts[i] : "");
  return Substitute(pszFormat, values);
}

void AfxFormatStrings(CString& rString, const char* pszFormat, const char* const* rglpsz, int nString) {
  rString = FormatNumberedStrings(pszFormat, rglpsz, nString);
}

void AfxFormatString1(CString& rString, UINT nIDS, const char* psz1) {
  CString fmt;
  // The result is not tested: if the text is not found, fmt stays empty and so does rString.
  fmt.LoadString(nIDS);
  const char* a[] = {psz1};
  rString = FormatNumberedStrings(fmt, a, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, const char* psz1, const char* psz2) {
  CString fmt;
  fmt.LoadString(nIDS);
  const char* a[] = {psz1, psz2};
  rString = FormatNumberedStrings(fmt, a, 2);
}

void AfxSetStringLoader(ULM_STRING_LOADER pfn) { g_loader = pfn; }
