// Reading the fields of a symbol record: separators, escapes and the conversions of numbers and
// colours, shared by the readers of the symbol text and of the old symbol text.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "ostevan/Elements.h"

namespace ostevan_detail {

// Where the next unescaped separator stands from p on (end when there is none).
inline const char* FindSeparator(const char* p, const char* end, char sep) {
  for (; p < end; ++p) {
    if (*p == '\\' && p + 1 < end && (p[1] == ',' || p[1] == ';' || p[1] == '\\')) {
      ++p;
      continue;
    }
    if (*p == sep) return p;
  }
  return end;
}

inline int CharCount(const char* p, const char* end) {
  int n = 0;
  for (; p < end; ++p)
    if ((*p & 0xC0) != 0x80) ++n;
  return n;
}

// The decimal conversion of the platform: leading blanks, a sign, digits up to the first other
// character; 0 when there are none.
inline int ToInt(const std::string& s) { return (int)std::strtoll(s.c_str(), nullptr, 10); }
inline BYTE ToByte(const std::string& s) { return (BYTE)(ToInt(s) & 0xFF); }

inline DWORD ToColor(std::string s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return 0;
  s = s.substr(a);
  switch (s[0]) {
    case 'D': return SYMBOL_COLOR2;
    case 'F': return SYMBOL_COLOR3;
    case 'I': return SYMBOL_COLOR1;
    default: return (DWORD)ToInt(s);
  }
}

// The fields of one record, read from its third character on.
class Fields {
 public:
  // Fields start after the first skip characters of the record (its letter and a separator).
  explicit Fields(const char* record, int skip = 2) : m_p(record), m_end(record + std::strlen(record)) {
    for (int n = 0; n < skip && m_p < m_end; ++n)
      do ++m_p;
      while (m_p < m_end && (*m_p & 0xC0) == 0x80);
  }
  // The field up to the next ','; false when none follows or the field is 255 characters or more.
  bool Next(std::string& field) {
    const char* comma = FindSeparator(m_p, m_end, ',');
    if (comma == m_end || CharCount(m_p, comma) + 1 > 255) return false;
    field.assign(m_p, comma);
    m_p = comma + 1;
    return true;
  }
  bool Int(int& v) {
    std::string f;
    if (!Next(f)) return false;
    v = ToInt(f);
    return true;
  }
  bool Byte(BYTE& v) {
    std::string f;
    if (!Next(f)) return false;
    v = ToByte(f);
    return true;
  }
  bool Color(DWORD& v) {
    std::string f;
    if (!Next(f)) return false;
    v = ToColor(f);
    return true;
  }
  bool Text(CString& v) {
    std::string f;
    if (!Next(f)) return false;
    v = UnescapeSymbolText(CString(f.c_str()));
    return true;
  }
  // The last field: the rest of the record.
  std::string Rest() {
    std::string f(m_p, m_end);
    m_p = m_end;
    return f;
  }
  DWORD LastColor() { return ToColor(Rest()); }
  // What is left of the record, not taken.
  std::string Peek() const { return std::string(m_p, m_end); }
  bool AtEnd() const { return m_p == m_end; }

 private:
  const char* m_p;
  const char* m_end;
};

}  // namespace ostevan_detail
