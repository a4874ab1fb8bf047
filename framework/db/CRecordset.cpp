// The recordset over an ODBC statement. The driver's cursor is always read forward; a scrollable
// recordset (snapshot, dynaset, dynamic) keeps the rows it has read, so that it scrolls the same on
// every driver. A dynaset or dynamic recordset on a keyed table re-reads the current row when it
// moves onto it, so changes and deletions by other connections show.
#include "db/CRecordset.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

#include "core/CArray.h"
#include "core/COleDateTime.h"
#include "core/CTime.h"
#include "db/CRecordsetImpl.h"
#include "db/DriverStatementAttributes.h"
#include "db/KeptStatements.h"

using ulm::db::Field;
using ulm::db::Param;
using ulm::db::ParamValues;

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An empty or all-blank text gives an empty string: b runs up to e, the second loop then stops at
// once, and substr gets length 0.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string Upper(std::string s) {
  // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative numbers, for
  // which its behaviour is undefined.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Only s is folded to upper case, so word must be given in capitals. The character after the word
// decides whether it ends there: "SELECT*" and "select (a)" start with SELECT, "SELECTED" does
// not, and a text that ends right after the word counts too.
bool StartsWithWord(const std::string& s, const char* word) {
  size_t n = std::strlen(word);
  if (s.size() < n || Upper(s.substr(0, n)) != word) return false;
  return s.size() == n || IsSpace(s[n]) || s[n] == '(' || s[n] == '*';
}

// Removes the brackets of a system name "[a b]" and the blanks inside them.
std::string Unbracket(const std::string& s) {
  // The brackets go first and the quotes after them. The blanks inside brackets are trimmed, those
  // inside quotes stay: "[ a b ]" gives "a b", while "\" a\"" keeps its leading blank.
  std::string t = Trim(s);
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = Trim(t.substr(1, t.size() - 2));
  if (t.size() >= 2 && ((t.front() == '"' && t.back() == '"') || (t.front() == '`' && t.back() == '`')))
    t = t.substr(1, t.size() - 2);
  return t;
}

// Splits "[a].[b]" / "a.b" at the dots outside brackets and quotes; empty when it is not a plain name.
std::vector<std::string> SplitNameOnce(const std::string& text) {
  std::vector<std::string> parts;
  std::string t = Trim(text), part;
  char open = 0;
  for (char c : t) {
    if (open) {
      part += c;
      // A bracket is closed by its own counterpart and a quote by the same character, so a quote
      // inside brackets, or a dot inside quotes, is plain text.
      if ((open == '[' && c == ']') || (open != '[' && c == open)) open = 0;
    } else if (c == '[' || c == '"' || c == '`') {
      open = c;
      part += c;
    } else if (c == '.') {
      parts.push_back(part);
      part.clear();
    } else if (IsSpace(c) || c == '(' || c == ')' || c == ',' || c == ';' || c == '*' || c == '+' ||
               c == '-' || c == '/' || c == '\'' || c == '&' || c == '=' || c == '<' || c == '>') {
      return {};
    } else {
      part += c;
    }
  }
  // A bracket or quote left open means the text is not a name, and so does an empty part: "a..b"
  // and "a." both give an empty list.
  if (open) return {};
  parts.push_back(part);
  for (auto& p : parts) {
    p = Unbracket(p);
    if (p.empty()) return {};
  }
  return parts;
}

// The parts of a (qualified, bracketed) name as SplitNameOnce finds them, kept per thread: the same
// few column and table names are split at every open of every recordset.
std::vector<std::string> SplitName(const std::string& text) {
  thread_local std::unordered_map<std::string, std::vector<std::string>> known;
  auto it = known.find(text);
  if (it != known.end()) return it->second;
  std::vector<std::string> parts = SplitNameOnce(text);
  // The whole map is dropped at 4096 entries, which bounds its memory without any bookkeeping of
  // age. Callers hold copies, not references into the map, so the clearing cannot disturb them.
  if (known.size() >= 4096) known.clear();
  known.emplace(text, parts);
  return parts;
}

// Whether a field's name is a plain (optionally qualified, bracketed) column name, and the column's
// own name: kept per thread by the name as written.
void ColumnNameOf(const std::string& name, bool& writable, std::string& bare) {
  thread_local std::unordered_map<std::string, std::pair<bool, std::string>> known;
  auto it = known.find(name);
  if (it == known.end()) {
    std::vector<std::string> parts = SplitName(name);
    if (known.size() >= 4096) known.clear();
    // The iterator comes from the emplace, after the possible clear, because clear invalidates
    // whatever was found before it.
    it = known.emplace(name, std::make_pair(!parts.empty() && parts.size() <= 3,
                                            parts.empty() ? std::string() : parts.back()))
             .first;
  }
  writable = it->second.first;
  bare = it->second.second;
}

// The first name of a FROM text and what follows it.
bool FirstName(const std::string& text, std::string& name, std::string& rest) {
  std::string t = Trim(text);
  size_t i = 0;
  char open = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (open) {
      if ((open == '[' && c == ']') || (open != '[' && c == open)) open = 0;
      continue;
    }
    if (c == '[' || c == '"' || c == '`') {
      open = c;
      continue;
    }
    if (IsSpace(c) || c == ',' || c == ';' || c == '(' || c == ')') break;
  }
  name = t.substr(0, i);
  rest = Trim(t.substr(i));
  return !name.empty() && !SplitName(name).empty();
}

// The table a statement reads, when it reads exactly one; else empty.
std::string TableOfSQLOnce(const std::string& sql, bool isSelect) {
  std::string from = sql;
  if (isSelect) {
    std::string up = Upper(sql);
    size_t p = 0;
    for (;;) {
      p = up.find("FROM", p);
      if (p == std::string::npos) return "";
      // FROM must stand as a word of its own: in "SELECT DATEFROM FROM t" the first hit follows an
      // E, so the search goes on four characters later and finds the second one. A closing
      // parenthesis before it, or a bracket or parenthesis after it, also marks the word's edge.
      bool before = p == 0 || IsSpace(up[p - 1]) || up[p - 1] == ')';
      bool after = p + 4 >= up.size() || IsSpace(up[p + 4]) || up[p + 4] == '[' || up[p + 4] == '(';
      if (before && after) break;
      p += 4;
    }
    // The search ran on the upper-case copy, but the name is cut from the text as written, so its
    // spelling survives. Both strings have the same length, so the position fits both.
    from = sql.substr(p + 4);
  }
  std::string name, rest;
  if (!FirstName(from, name, rest)) return "";
  std::string up = Upper(rest);
  // What follows the name decides. Nothing more means one table; in a SELECT, a WHERE, ORDER,
  // GROUP or HAVING clause is accepted as well, unless " JOIN " appears later in it. "a, b" leaves
  // ", b" and "a x" leaves an alias, and both give "".
  if (up.empty() || up == ";") return name;
  if (isSelect && (StartsWithWord(up, "WHERE") || StartsWithWord(up, "ORDER") ||
                   StartsWithWord(up, "GROUP") || StartsWithWord(up, "HAVING")))
    return up.find(" JOIN ") == std::string::npos ? name : "";
  return "";
}

// TableOfSQLOnce kept per thread by the text: a recordset class opens with the same FROM text
// again and again.
std::string TableOfSQL(const std::string& sql, bool isSelect) {
  // Two maps, because the same text may mean different things: a whole SELECT statement in one
  // case, the bare text after FROM in the other.
  thread_local std::unordered_map<std::string, std::string> known[2];
  auto& map = known[isSelect ? 1 : 0];
  auto it = map.find(sql);
  if (it != map.end()) return it->second;
  std::string table = TableOfSQLOnce(sql, isSelect);
  if (map.size() >= 4096) map.clear();
  map.emplace(sql, table);
  return table;
}

// The size of a value of this kind in a row cell and in the bind buffer. 0 means the length varies
// (text and binary), and callers test for that. Long is 8 bytes here whatever the size of the
// platform's long; MemberBytes and SetMemberBytes convert through int64_t.
size_t FixedSize(RfxKind kind) {
  switch (kind) {
    case RfxKind::Bool:
    case RfxKind::Int:
      return 4;
    case RfxKind::Byte:
      return 1;
    case RfxKind::Long:
      return 8;
    case RfxKind::Single:
      return sizeof(float);
    case RfxKind::Double:
      return sizeof(double);
    case RfxKind::Date:
    case RfxKind::Time:
    case RfxKind::OleDate:
      return sizeof(TIMESTAMP_STRUCT);
    default:
      return 0;
  }
}

// Must agree with FixedSize: the driver writes a value of this C type into a buffer of that size.
// Bool is fetched as a 4-byte integer, not as a bit, so a stored -1 arrives as -1 and
// SetMemberBytes turns any non-zero number into TRUE.
SQLSMALLINT CTypeOf(RfxKind kind) {
  switch (kind) {
    case RfxKind::Bool:
    case RfxKind::Int:
      return SQL_C_SLONG;
    case RfxKind::Byte:
      return SQL_C_UTINYINT;
    case RfxKind::Long:
      return SQL_C_SBIGINT;
    case RfxKind::Single:
      return SQL_C_FLOAT;
    case RfxKind::Double:
      return SQL_C_DOUBLE;
    case RfxKind::Date:
    case RfxKind::Time:
    case RfxKind::OleDate:
      return SQL_C_TYPE_TIMESTAMP;
    case RfxKind::Text:
      return SQL_C_CHAR;
    case RfxKind::Binary:
    case RfxKind::LongBinary:
      return SQL_C_BINARY;
  }
  return SQL_C_CHAR;
}

// Decides how a column without a bound field is read: these types as raw bytes, the others as
// text.
bool IsBinarySqlType(SQLSMALLINT t) {
  return t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY;
}

// Drops an incomplete UTF-8 sequence at the end (a driver cut the text at its buffer).
void TrimPartial(std::string& s) {
  // Steps back over the continuation bytes (10xxxxxx) to the lead byte, then compares the bytes
  // present with the number the lead asks for. "a" followed by E2 82 has a lead that needs 3 bytes
  // but only 2 are there, so the text is cut to "a". A complete last character is left alone.
  size_t n = s.size();
  size_t start = n;
  while (start > 0 && (static_cast<unsigned char>(s[start - 1]) & 0xC0) == 0x80 && n - start < 4) --start;
  if (start > 0) {
    unsigned char lead = static_cast<unsigned char>(s[start - 1]);
    size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (lead >= 0xC0 && n - (start - 1) < need) s.resize(start - 1);
  }
}

// Cuts a UTF-8 text to at most nMax characters.
void CutText(std::string& s, long nMax) {
  // A maximum of zero or less means no limit. Text with no more bytes than nMax cannot have more
  // characters either, so the common short value returns without a scan.
  if (nMax <= 0 || s.size() <= static_cast<size_t>(nMax)) return;  // no more characters than bytes
  long chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only bytes that begin a character are counted, so the cut falls between characters. With
    // nMax 2, "aéb" (4 bytes) has counted two characters when it reaches "b" at byte 3, and is cut
    // there to "aé".
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == nMax) {
        s.resize(i);
        return;
      }
      ++chars;
    }
  }
}

// The member's value as bytes (the layout the row cells use).
std::string MemberBytes(const Field& f) {
  // Edit, Update and IsFieldDirty compare these bytes to find changes, so equal values must give
  // equal bytes. The time kinds start from a zeroed structure for that reason: the fraction and an
  // unset time are then plain zeros and not leftover memory.
  switch (f.kind) {
    case RfxKind::Text:
      return static_cast<CString*>(f.value)->str();
    case RfxKind::LongBinary: {
      auto* lb = static_cast<CLongBinary*>(f.value);
      return lb->m_hData ? std::string(static_cast<const char*>(lb->m_hData), lb->m_dwDataLength)
                         : std::string();
    }
    case RfxKind::Long: {
      // Widened to 8 bytes so that the cell has the layout the driver delivers for SQL_C_SBIGINT.
      int64_t v = *static_cast<long*>(f.value);
      return std::string(reinterpret_cast<const char*>(&v), 8);
    }
    case RfxKind::Binary: {
      auto* a = static_cast<CByteArray*>(f.value);
      return a->GetSize()
                 ? std::string(reinterpret_cast<const char*>(a->GetData()), static_cast<size_t>(a->GetSize()))
                 : std::string();
    }
    case RfxKind::Time: {
      const CTime& t = *static_cast<CTime*>(f.value);
      TIMESTAMP_STRUCT ts{};
      if (t.GetTime() > 0) {
        ts.year = static_cast<SQLSMALLINT>(t.GetYear());
        ts.month = static_cast<SQLUSMALLINT>(t.GetMonth());
        ts.day = static_cast<SQLUSMALLINT>(t.GetDay());
        ts.hour = static_cast<SQLUSMALLINT>(t.GetHour());
        ts.minute = static_cast<SQLUSMALLINT>(t.GetMinute());
        ts.second = static_cast<SQLUSMALLINT>(t.GetSecond());
      }
      return std::string(reinterpret_cast<const char*>(&ts), sizeof ts);
    }
    case RfxKind::OleDate: {
      const COleDateTime& t = *static_cast<COleDateTime*>(f.value);
      TIMESTAMP_STRUCT ts{};
      if (t.GetStatus() == COleDateTime::valid) {
        ts.year = static_cast<SQLSMALLINT>(t.GetYear());
        ts.month = static_cast<SQLUSMALLINT>(t.GetMonth());
        ts.day = static_cast<SQLUSMALLINT>(t.GetDay());
        ts.hour = static_cast<SQLUSMALLINT>(t.GetHour());
        ts.minute = static_cast<SQLUSMALLINT>(t.GetMinute());
        ts.second = static_cast<SQLUSMALLINT>(t.GetSecond());
      }
      return std::string(reinterpret_cast<const char*>(&ts), sizeof ts);
    }
    default:
      return std::string(static_cast<const char*>(f.value), FixedSize(f.kind));
  }
}

// The counterpart of MemberBytes: takes a cell's bytes, or a fetched value, into the bound member.
// It does not touch isNull or dirty; each caller sets those itself. The length is capped by the
// kind's size for the fixed kinds, and by maxLength for text (in characters) and Binary (in
// bytes).
void SetMemberBytes(const Field& f, const char* p, size_t n) {
  switch (f.kind) {
    case RfxKind::Bool: {
      int32_t v = 0;
      // Copied through a local variable because a cell's bytes follow one another without
      // alignment inside the row string.
      std::memcpy(&v, p, std::min<size_t>(n, 4));
      *static_cast<BOOL*>(f.value) = v != 0 ? TRUE : FALSE;
      break;
    }
    case RfxKind::Long: {
      int64_t v = 0;
      std::memcpy(&v, p, std::min<size_t>(n, 8));
      *static_cast<long*>(f.value) = static_cast<long>(v);
      break;
    }
    case RfxKind::Text: {
      std::string s(p, n);
      CutText(s, f.maxLength);
      *static_cast<CString*>(f.value) = CString(std::move(s));
      break;
    }
    case RfxKind::LongBinary:
      static_cast<CLongBinary*>(f.value)->Assign(p, n);
      break;
    case RfxKind::Binary: {
      auto* a = static_cast<CByteArray*>(f.value);
      size_t m = f.maxLength > 0 ? std::min(n, static_cast<size_t>(f.maxLength)) : n;
      a->SetSize(static_cast<INT_PTR>(m));
      // An empty array may have no data pointer, so nothing is copied for a length of 0.
      if (m) std::memcpy(a->GetData(), p, m);
      break;
    }
    case RfxKind::Time:
    case RfxKind::OleDate: {
      TIMESTAMP_STRUCT ts{};
      std::memcpy(&ts, p, std::min(n, sizeof ts));
      if (f.kind == RfxKind::Time)
        *static_cast<CTime*>(f.value) = CTime(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
      else
        static_cast<COleDateTime*>(f.value)->SetDateTime(ts.year, ts.month, ts.day, ts.hour, ts.minute,
                                                         ts.second);
      break;
    }
    default:
      std::memcpy(f.value, p, std::min(n, FixedSize(f.kind)));
      break;
  }
}

// The value a null column leaves in its member. A null byte reads as 255 (the system relies on it);
// the numbers get values no real data has, so that an unchanged null is told from a zero.
void SetPseudoNull(const Field& f) {
  switch (f.kind) {
    case RfxKind::Bool:
      *static_cast<BOOL*>(f.value) = FALSE;
      break;
    case RfxKind::Byte:
      *static_cast<BYTE*>(f.value) = 255;
      break;
    case RfxKind::Int:
      *static_cast<int*>(f.value) = INT_MIN;
      break;
    case RfxKind::Long:
      *static_cast<long*>(f.value) = LONG_MIN;
      break;
    case RfxKind::Single:
      *static_cast<float*>(f.value) = -FLT_MAX;
      break;
    case RfxKind::Double:
      *static_cast<double*>(f.value) = -DBL_MAX;
      break;
    case RfxKind::Date:
      std::memset(f.value, 0, sizeof(TIMESTAMP_STRUCT));
      break;
    case RfxKind::Text:
      static_cast<CString*>(f.value)->Empty();
      break;
    case RfxKind::LongBinary:
      static_cast<CLongBinary*>(f.value)->Free();
      break;
    case RfxKind::Binary:
      static_cast<CByteArray*>(f.value)->SetSize(0);
      break;
    case RfxKind::Time:
      *static_cast<CTime*>(f.value) = CTime();
      break;
    case RfxKind::OleDate: {
      // The status is set after the assignment, because assigning a date of its own accord gives
      // the object a value; the null status has to be the last word.
      auto* t = static_cast<COleDateTime*>(f.value);
      *t = static_cast<DATE>(0);
      t->SetStatus(COleDateTime::null);
      break;
    }
  }
}

// Update and EncodeMembers compare a member with these bytes: a field flagged null whose member no
// longer holds them has been assigned a value by the program. Text and binary kinds are null when
// empty, so no scratch is needed for them.
std::string PseudoNullBytes(const Field& f) {
  // Computed on a scratch member of the same kind.
  Field g = f;
  switch (f.kind) {
    case RfxKind::Text:
    case RfxKind::Binary:
    case RfxKind::LongBinary:
      return std::string();
    case RfxKind::Time: {
      CTime t;
      g.value = &t;
      SetPseudoNull(g);
      return MemberBytes(g);
    }
    case RfxKind::OleDate: {
      COleDateTime t;
      g.value = &t;
      SetPseudoNull(g);
      return MemberBytes(g);
    }
    default: {
      // Large and aligned enough for the kinds that reach this branch, the largest being
      // TIMESTAMP_STRUCT. The time classes have their own cases above because they need a
      // constructed object, not raw bytes.
      alignas(16) char scratch[sizeof(TIMESTAMP_STRUCT) + sizeof(double)] = {0};
      g.value = scratch;
      SetPseudoNull(g);
      return MemberBytes(g);
    }
  }
}

// Row cells: int32 length (-1 for null) followed by the bytes.
void AppendCell(std::string& row, const char* p, int32_t len) {
  // The length -1 keeps null apart from an empty value, which has length 0: both take just the 4
  // length bytes. The text "ab" takes 6 bytes, the number 2 and then the two letters.
  row.append(reinterpret_cast<const char*>(&len), 4);
  if (len > 0) row.append(p, static_cast<size_t>(len));
}

// Walks the cells from the start, since their lengths differ; there is no index. p points into row
// and holds only while row is unchanged. False means the row has fewer cells than index asks for.
bool CellAt(const std::string& row, size_t index, const char*& p, int32_t& len) {
  size_t off = 0;
  for (size_t i = 0;; ++i) {
    if (off + 4 > row.size()) return false;
    std::memcpy(&len, row.data() + off, 4);
    off += 4;
    if (i == index) {
      p = row.data() + off;
      return true;
    }
    if (len > 0) off += static_cast<size_t>(len);
  }
}

CString FormatCell(const Field* f, const char* p, int32_t len) {
  // Null and an empty text both come out as an empty string here; a caller that must tell them
  // apart looks at the cell's length, as the CDBVariant form of GetFieldValue does.
  if (len < 0) return CString();
  // A column without a field was read as text or raw bytes, so its cell is already the result. The
  // other kinds hold binary numbers or timestamps and are printed below.
  if (!f || f->kind == RfxKind::Text || f->kind == RfxKind::Binary || f->kind == RfxKind::LongBinary)
    return CString(p, len);
  CString s;
  switch (f->kind) {
    case RfxKind::Bool:
    case RfxKind::Int: {
      int32_t v;
      std::memcpy(&v, p, 4);
      // Any non-zero truth value prints as 1, so a stored -1 and a stored 1 read the same.
      s.Format("%d", f->kind == RfxKind::Bool ? (v != 0 ? 1 : 0) : static_cast<int>(v));
      break;
    }
    case RfxKind::Byte:
      s.Format("%d", static_cast<unsigned char>(p[0]));
      break;
    case RfxKind::Long: {
      int64_t v;
      std::memcpy(&v, p, 8);
      s.Format("%lld", static_cast<long long>(v));
      break;
    }
    case RfxKind::Single: {
      float v;
      std::memcpy(&v, p, sizeof v);
      // Seven significant digits are what a float carries: 0.1f widened to double is
      // 0.100000001..., and prints as "0.1". The 15 digits used for double below follow the same
      // reasoning.
      s.Format("%.7g", static_cast<double>(v));
      break;
    }
    case RfxKind::Double: {
      double v;
      std::memcpy(&v, p, sizeof v);
      s.Format("%.15g", v);
      break;
    }
    case RfxKind::Date:
    case RfxKind::Time:
    case RfxKind::OleDate: {
      TIMESTAMP_STRUCT ts;
      std::memcpy(&ts, p, sizeof ts);
      // GetFieldValue for CDBVariant parses this very layout back with sscanf, so the two formats
      // must change together.
      s.Format("%04d-%02d-%02d %02d:%02d:%02d", ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
      break;
    }
    default:
      break;
  }
  return s;
}

[[noreturn]] void ThrowNotOpen() {
  AfxThrowDBFrameworkException(AFX_SQL_ERROR_ILLEGAL_MODE, "HY010", "The recordset is not open");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parameters

void ParamValues::Add(RfxKind kind, const std::string& bytes, bool isNull) {
  // Turns a member's bytes into the C type, SQL type and size one parameter marker is bound with.
  // Values must be added in the order of the question marks in the text, since Bind numbers them
  // by position.
  One v{};
  // For the fixed-size types the indicator matters only as null or not null. Text and binary
  // replace it below by their length in bytes, as they carry no other mark of where they end.
  v.ind = isNull ? SQL_NULL_DATA : 0;
  v.digits = 0;
  switch (kind) {
    case RfxKind::Bool: {
      int32_t x = 0;
      std::memcpy(&x, bytes.data(), std::min<size_t>(bytes.size(), 4));
      unsigned char bit = x != 0 ? 1 : 0;
      v.cType = SQL_C_BIT;
      v.sqlType = SQL_BIT;
      v.colSize = 1;
      v.bytes.assign(reinterpret_cast<const char*>(&bit), 1);
      break;
    }
    case RfxKind::Byte: {
      // A byte travels as a 4-byte integer, taken as unsigned: 200 is sent as 200 and not as -56.
      int32_t x = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
      v.cType = SQL_C_SLONG;
      v.sqlType = SQL_INTEGER;
      v.colSize = 10;
      v.bytes.assign(reinterpret_cast<const char*>(&x), 4);
      break;
    }
    case RfxKind::Int:
      v.cType = SQL_C_SLONG;
      v.sqlType = SQL_INTEGER;
      v.colSize = 10;
      v.bytes = bytes;
      break;
    case RfxKind::Long: {
      int64_t x = 0;
      std::memcpy(&x, bytes.data(), std::min<size_t>(bytes.size(), 8));
      // A value that fits 32 bits is sent as INTEGER, a larger one as BIGINT: 5 goes out in 4
      // bytes, 3000000000 in 8. A 64-bit type is thus asked of the driver only when the value
      // needs it.
      if (x >= INT32_MIN && x <= INT32_MAX) {
        int32_t y = static_cast<int32_t>(x);
        v.cType = SQL_C_SLONG;
        v.sqlType = SQL_INTEGER;
        v.colSize = 10;
        v.bytes.assign(reinterpret_cast<const char*>(&y), 4);
      } else {
        v.cType = SQL_C_SBIGINT;
        v.sqlType = SQL_BIGINT;
        v.colSize = 19;
        v.bytes.assign(reinterpret_cast<const char*>(&x), 8);
      }
      break;
    }
    case RfxKind::Single:
      v.cType = SQL_C_FLOAT;
      v.sqlType = SQL_REAL;
      v.colSize = 7;
      v.bytes = bytes;
      break;
    case RfxKind::Double:
      v.cType = SQL_C_DOUBLE;
      v.sqlType = SQL_DOUBLE;
      v.colSize = 15;
      v.bytes = bytes;
      break;
    case RfxKind::Date:
    case RfxKind::Time:
    case RfxKind::OleDate:
      v.cType = SQL_C_TYPE_TIMESTAMP;
      v.sqlType = SQL_TYPE_TIMESTAMP;
      v.colSize = 19;
      v.bytes = bytes;
      break;
    case RfxKind::Text:
      v.cType = SQL_C_CHAR;
      v.sqlType = bytes.size() > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
      // The column size is at least 1 even for an empty text, because drivers may reject a VARCHAR
      // parameter of size 0.
      v.colSize = std::max<size_t>(bytes.size(), 1);
      v.bytes = bytes;
      if (!isNull) v.ind = static_cast<SQLLEN>(bytes.size());
      break;
    case RfxKind::Binary:
    case RfxKind::LongBinary:
      v.cType = SQL_C_BINARY;
      v.sqlType = SQL_LONGVARBINARY;
      v.colSize = std::max<size_t>(bytes.size(), 1);
      v.bytes = bytes;
      if (!isNull) v.ind = static_cast<SQLLEN>(bytes.size());
      break;
  }
  // A null still gets a buffer, so that its data pointer is a real one; the indicator says that
  // the content does not count.
  if (isNull && v.bytes.empty()) v.bytes.assign(8, '\0');
  values.push_back(std::move(v));
}

// The driver keeps the addresses of bytes and ind and reads them when the statement executes. So
// values must not grow, move or be destroyed between this call and the execution; WriteOneRow
// appends the WHERE values before it lets RunWrite bind.
void ParamValues::Bind(SQLHSTMT hstmt, CRecordset* prs) {
  for (size_t i = 0; i < values.size(); ++i) {
    One& v = values[i];
    if (v.bytes.empty()) v.bytes.assign(1, '\0');
    SQLRETURN rc =
        SQLBindParameter(hstmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, v.cType, v.sqlType,
                         v.colSize, v.digits, v.bytes.data(), static_cast<SQLLEN>(v.bytes.size()), &v.ind);
    if (!SQL_SUCCEEDED(rc)) prs->ThrowDBException(rc, hstmt);
  }
}

// ---------------------------------------------------------------------------------------------
// Field exchange collection

void CFieldExchange::Exchange(RfxKind kind, LPCTSTR szName, void* pValue, long nMaxLength, int nColumnType) {
  // DoFieldExchange of a derived class ends up here, once per column or parameter. No value is
  // moved: the call records the member's address, kind and limits in call order, and that order is
  // the column or marker number later on. The member must stay at its address while the recordset
  // is open.
  CRecordsetImpl& im = *m_prs->m_pImpl;
  if (m_nFieldType == outputColumn) {
    Field f;
    f.kind = kind;
    f.name = szName ? szName : "";
    f.value = pValue;
    f.maxLength = nMaxLength;
    f.columnType = nColumnType;
    f.cType = CTypeOf(kind);
    // The name as written goes into the SELECT list; the bare name serves for keys, WHERE clauses
    // and the column lists of writes.
    ColumnNameOf(f.name, f.writable, f.bareName);
    im.fields.push_back(std::move(f));
  } else if (m_nFieldType != noFieldType) {
    Param p;
    p.kind = kind;
    p.name = szName ? szName : "";
    p.value = pValue;
    p.maxLength = nMaxLength;
    p.ioType = m_nFieldType;
    im.params.push_back(std::move(p));
  }
}

void CFieldExchange::ExchangeBulk(RfxKind kind, LPCTSTR szName, void** ppValues, long** ppLengths,
                                  long nMaxLength) {
  CRecordsetImpl& im = *m_prs->m_pImpl;
  // Bulk exchange takes output columns only, so a parameter declared there is passed over.
  if (m_nFieldType != outputColumn) return;
  Field f;
  f.kind = kind;
  f.name = szName ? szName : "";
  f.maxLength = nMaxLength;
  f.cType = CTypeOf(kind);
  // For the variable kinds nMaxLength is the width of one entry in bytes, not in characters as in
  // the single-row exchange, and for text it includes the terminating zero.
  f.bufSize = FixedSize(kind) ? FixedSize(kind) : static_cast<size_t>(nMaxLength);
  f.ppValues = ppValues;
  f.ppLengths = ppLengths;
  // Rowsets are read only; DecideUpdatable refuses bulk recordsets as well.
  f.writable = false;
  im.fields.push_back(std::move(f));
}

// ---------------------------------------------------------------------------------------------
// Construction and opening

IMPLEMENT_DYNAMIC(CRecordset, CObject)

CRecordset::CRecordset(CDatabase* pDatabase)
    : m_pDatabase(pDatabase),
      m_hstmt(SQL_NULL_HSTMT),
      m_nFields(0),
      m_nParams(0),
      m_nDefaultType(snapshot),
      m_bBOF(TRUE),
      m_bEOF(TRUE),
      m_bDeleted(FALSE),
      m_bUpdatable(FALSE),
      m_bAppendable(FALSE),
      m_bScrollable(FALSE),
      m_lRecordCount(0),
      m_nEditMode(noMode),
      m_dwRowsetSize(25),
      m_dwRowsFetched(0),
      m_nOpenType(snapshot),
      m_dwOptions(none),
      m_pImpl(std::make_unique<CRecordsetImpl>()) {}

CRecordset::~CRecordset() {
  // Close comes first because it detaches the recordset and gives up its statement while the
  // connection is still open; only then may a database the recordset made for itself be closed.
  Close();
  if (m_pImpl && m_pImpl->ownDatabase) {
    m_pImpl->ownDatabase->Close();
  }
}

CString CRecordset::GetDefaultConnect() {
  return CString("ODBC;");
}
CString CRecordset::GetDefaultSQL() {
  return CString();
}
void CRecordset::DoFieldExchange(CFieldExchange*) {}
void CRecordset::DoBulkFieldExchange(CFieldExchange*) {}

BOOL CRecordset::IsOpen() const {
  return m_hstmt != SQL_NULL_HSTMT;
}

void CRecordset::ThrowDBException(RETCODE nRetCode, SQLHSTMT hstmt) {
  // Clearing readWell makes ReleaseStatement hand the kept handle back as one that did not end
  // well, without its buffers. This also holds when the error came from a write or a re-read on
  // another handle.
  if (m_pImpl) m_pImpl->readWell = false;
  AfxThrowDBException(nRetCode, m_pDatabase, hstmt != SQL_NULL_HSTMT ? hstmt : m_hstmt);
}

void CRecordset::Check(RETCODE nRetCode) {
  // No data is not an error here; a caller that needs to know about the end tests the return code
  // itself.
  if (nRetCode == SQL_SUCCESS || nRetCode == SQL_SUCCESS_WITH_INFO || nRetCode == SQL_NO_DATA) return;
  ThrowDBException(nRetCode);
}

void CRecordset::SetRowsetSize(DWORD dwNewRowsetSize) {
  // A size of 0 counts as 1.
  DWORD size = dwNewRowsetSize ? dwNewRowsetSize : 1;
  // The arrays of an open rowset keep their size; a new size applies from the next Open.
  if (IsOpen() && m_pImpl->bulk)
    m_pImpl->pendingRowsetSize = size;
  else
    m_dwRowsetSize = size;
}

// Order matters throughout. The exchange collects fields and parameters first, as the SQL text and
// the parameter values come from them. Execute describes the columns, Bind lays out the buffers,
// DecideUpdatable sets m_bScrollable, and only then can ReadAllIfScrollable know whether to read
// everything. The final MoveNext puts the recordset on its first row.
BOOL CRecordset::Open(UINT nOpenType, LPCTSTR lpszSQL, DWORD dwOptions) {
  if (IsOpen()) Close();
  CRecordsetImpl& im = *m_pImpl;
  if (!m_pDatabase) {
    im.ownDatabase = std::make_unique<CDatabase>();
    m_pDatabase = im.ownDatabase.get();
  }
  if (!m_pDatabase->IsOpen()) {
    // A refused connection returns FALSE without an exception; failures after that point throw.
    if (!m_pDatabase->OpenEx(GetDefaultConnect(), CDatabase::noOdbcDialog)) return FALSE;
  }
  m_nOpenType = nOpenType == AFX_DB_USE_DEFAULT_TYPE ? m_nDefaultType : nOpenType;
  if (m_nOpenType > dynamic) m_nOpenType = snapshot;
  m_dwOptions = dwOptions;
  im.sourceSQL = lpszSQL ? lpszSQL : "";
  im.bulk = (dwOptions & useMultiRowset) != 0;
  // A size asked for while a rowset was open takes effect here, before the arrays are allocated. A
  // recordset without rowsets is forced to 1 after that.
  if (im.pendingRowsetSize) m_dwRowsetSize = im.pendingRowsetSize;
  im.pendingRowsetSize = 0;
  if (!im.bulk) m_dwRowsetSize = 1;

  // Collect the bindings.
  im.fields.clear();
  im.params.clear();
  if (im.fields.capacity() == 0) im.fields.reserve(std::max<size_t>(m_nFields, 8));
  {
    CFieldExchange fx(CFieldExchange::Name, this, im.bulk);
    if (im.bulk)
      DoBulkFieldExchange(&fx);
    else
      DoFieldExchange(&fx);
  }
  // Registered before Execute, so that Close in the handler below finds im.attached set and
  // detaches it even when the very first statement fails.
  m_pDatabase->Attach(this);
  im.attached = m_pDatabase;
  try {
    Execute();
    if (im.bulk) AllocateBulk();
    Bind();
    DecideUpdatable();
    ReadAllIfScrollable();
    MoveNext();
    // After the first move an empty result has both flags TRUE and a filled one has both FALSE.
    m_bBOF = m_bEOF;
    // Set last: an exception in any step above leaves it false, and the statement is then not
    // handed on for reuse.
    im.readWell = true;
  } catch (CException*) {
    // Close puts back the closed state (no handle, no fields, flags reset) before the caller sees
    // the exception, so Open can be called again on the same object.
    Close();
    throw;
  }
  return TRUE;
}

void CRecordset::BuildSQL() {
  CRecordsetImpl& im = *m_pImpl;
  std::string src = Trim(im.sourceSQL.empty() ? GetDefaultSQL().str() : im.sourceSQL);
  std::string sql;
  im.builtSelect = false;
  // A text that begins with a brace is an ODBC call escape such as "{call p(?)}". It is run as
  // given, without filter or sort, and has no table name, so it cannot be updated.
  bool isCall = !src.empty() && src[0] == '{';
  if (isCall) {
    sql = src;
    m_strTableName.Empty();
  } else if (StartsWithWord(src, "SELECT")) {
    sql = src;
    m_strTableName = TableOfSQL(src, true).c_str();
  } else {
    // An upper estimate of the text's length, reserved so that a long column list does not
    // reallocate again and again. It affects speed only.
    size_t length = 32 + src.size() + m_strFilter.str().size() + m_strSort.str().size();
    for (const Field& f : im.fields) length += f.name.size() + 2;
    sql.reserve(length);
    sql = "SELECT ";
    for (size_t i = 0; i < im.fields.size(); ++i) {
      if (i) sql += ", ";
      // The names go in as written, brackets and expressions included, in exchange order. So
      // column i+1 of the result belongs to fields[i].
      sql += im.fields[i].name;
    }
    if (im.fields.empty()) sql += "*";
    sql += " FROM ";
    sql += src;
    // RefreshCurrent relies on this flag: only a statement put together from a field list and a
    // source can be rebuilt for one row.
    im.builtSelect = true;
    m_strTableName = TableOfSQL(src, false).c_str();
  }
  if (!isCall) {
    // The filter and the sort are read here each time, so a changed m_strFilter or m_strSort takes
    // effect at the next Requery. Both are appended as plain text; a SELECT given by the caller
    // must not already hold the clause that is being added.
    if (!m_strFilter.IsEmpty()) {
      sql += " WHERE ";
      sql += m_strFilter.str();
    }
    if (!m_strSort.IsEmpty()) {
      sql += " ORDER BY ";
      sql += m_strSort.str();
    }
  }
  m_strSQL = sql.c_str();
}

namespace {

// Our driver's stamp of the handle's column description (db/DriverStatementAttributes.h); 0 where the
// driver tells none.
long long ColumnsStampOf(SQLHSTMT h) {
  long long stamp = 0;
  SQLINTEGER length = 0;
  // The length is checked as well as the return code, so that a driver which accepts the attribute
  // number but writes something of another size counts as telling no stamp.
  if (!SQL_SUCCEEDED(SQLGetStmtAttr(h, kUlmAttrColumnsStamp, &stamp, sizeof stamp, &length)) ||
      length != SQLINTEGER(sizeof stamp))
    return 0;
  return stamp;
}

// Whether the kept read h, run again, has the columns the recordset described when it ran it last
// (the driver tells the same stamp of its description): they are then in cols.
bool KeepsDescribedColumns(CRecordsetImpl& im, SQLHSTMT h) {
  // The handle alone is not enough, as the table may have changed since; the equal stamp shows
  // that the description still fits. A stamp of 0 or less never matches, so with other drivers the
  // columns are described at each run.
  if (!im.readFromKept || im.describedStamp <= 0 || im.describedHstmt != h) return false;
  if (ColumnsStampOf(h) != im.describedStamp) return false;
  // After a Close the description waits in describedCols; on a Requery it is still in cols. Where
  // both are empty the function returns false and Execute describes the columns anew.
  if (im.cols.empty()) im.cols.swap(im.describedCols);
  return !im.cols.empty();
}

}  // namespace

// Used by Open, Requery and the return to the first rowset. Leaves m_hstmt executed with its
// columns described and the whole cursor state reset, but nothing bound and no row fetched. When
// it throws, a handle it already holds stays in m_hstmt for Close to release.
void CRecordset::Execute() {
  CRecordsetImpl& im = *m_pImpl;
  BuildSQL();
  std::string native = m_pDatabase->NativeSQL(m_strSQL.str());
  // A read of single rows is kept prepared on the connection for the next recordset of its text
  // (while the driver's kept generation holds: no change of the schema, rollback or failure since).
  im.readWell = false;
  im.readFromKept = false;
  im.readGeneration = -1;
  // Remembered because ReleaseStatement must give the handle back under the connection it was
  // taken from.
  im.readHdbc = m_pDatabase->m_hdbc;
  // Rowsets and procedure calls do not take part in keeping: they run through SQLExecDirect below,
  // and ReleaseStatement frees their handles.
  im.readKeep = !im.bulk && StartsWithWord(native, "SELECT");
  if (im.readKeep) {
    m_hstmt = AfxTakeKeptRead(im.readHdbc, native, &im.readGeneration, &im.readBinding);
    im.readFromKept = m_hstmt != SQL_NULL_HSTMT;
    // The generation was set to -1 above; if it is still negative after the call, this connection
    // keeps no reads and the statement is treated as a one-time one.
    im.readKeep = im.readGeneration >= 0;
  }
  SQLRETURN rc = SQL_SUCCESS;
  if (!im.readFromKept) {
    rc = SQLAllocHandle(SQL_HANDLE_STMT, im.readHdbc, &m_hstmt);
    if (!SQL_SUCCEEDED(rc)) {
      m_hstmt = SQL_NULL_HSTMT;
      m_pDatabase->ThrowDBException(rc);
    }
  }
  m_pDatabase->OnSetOptions(m_hstmt);
  // The buffers of pv live only until this function returns, while a kept handle lives on. So the
  // parameters are bound again before each execution, also when the text is already prepared.
  ParamValues pv;
  pv.values.reserve(im.params.size());
  for (const Param& p : im.params) {
    Field f;
    // The parameter's member is read at this moment. A program may therefore change a parameter
    // member and call Requery to run the same statement with the new value.
    f.kind = p.kind;
    f.value = p.value;
    pv.Add(p.kind, MemberBytes(f), p.isNull);
  }
  pv.Bind(m_hstmt, this);
  if (im.readKeep) {
    im.readText = native;
    if (!im.readFromKept) {
      rc = SQLPrepare(m_hstmt, reinterpret_cast<SQLCHAR*>(native.data()), SQL_NTS);
      if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc);
    }
    rc = SQLExecute(m_hstmt);
  } else {
    rc = SQLExecDirect(m_hstmt, reinterpret_cast<SQLCHAR*>(native.data()), SQL_NTS);
  }
  // Some statements report no data already on execution. That is a valid empty result and goes on
  // to the description like any other.
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) ThrowDBException(rc);
  SQLSMALLINT ncols = 0;
  if (!KeepsDescribedColumns(im, m_hstmt)) {
    Check(SQLNumResultCols(m_hstmt, &ncols));
    im.cols.assign(static_cast<size_t>(ncols), CODBCFieldInfo());
    for (SQLSMALLINT c = 0; c < ncols; ++c) {
      SQLCHAR name[256] = {0};
      SQLSMALLINT nameLen = 0, type = 0, scale = 0, nullable = 0;
      SQLULEN size = 0;
      Check(SQLDescribeCol(m_hstmt, static_cast<SQLUSMALLINT>(c + 1), name, sizeof name, &nameLen, &type,
                           &size, &scale, &nullable));
      CODBCFieldInfo& info = im.cols[static_cast<size_t>(c)];
      info.m_strName = reinterpret_cast<const char*>(name);
      info.m_nSQLType = type;
      info.m_nPrecision = size;
      info.m_nScale = scale;
      info.m_nNullability = nullable;
    }
    // Only a read the connection keeps is run again on this handle.
    im.describedHstmt = im.readKeep ? m_hstmt : SQL_NULL_HSTMT;
    im.describedStamp = im.readKeep ? ColumnsStampOf(m_hstmt) : 0;
  }
  ncols = static_cast<SQLSMALLINT>(im.cols.size());
  // Fewer fields than columns is allowed, and the surplus columns are read by RowFromBuffers and
  // reached by index or name. More fields than columns would leave members without a source, so it
  // is an error that names both counts.
  if (im.fields.size() > static_cast<size_t>(ncols)) {
    CString text;
    text.Format("The statement returns %d columns, the recordset binds %d: %s", static_cast<int>(ncols),
                static_cast<int>(im.fields.size()), m_strSQL.GetString());
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_FIELD_NOT_FOUND, "07009", text);
  }
  for (size_t i = 0; i < im.fields.size(); ++i)
    im.fields[i].nullable = im.cols[i].m_nNullability != SQL_NO_NULLS;
  im.pos = -1;
  im.cache.clear();
  im.deleted.clear();
  im.allFetched = false;
  im.curValid = false;
  im.curInBuffers = false;
  im.blockFetched = 0;
  im.blockIndex = 0;
  im.rowsetIndex = -1;
  im.rowsFetched = 0;
  m_dwRowsFetched = 0;
  m_lRecordCount = 0;
  // Both flags are TRUE although no move has happened yet. Clearing started below tells Move and
  // MoveBulk that this is not the end of the data, so that the first move is let through.
  m_bBOF = m_bEOF = TRUE;
  m_bDeleted = FALSE;
  im.started = false;
}

// Gives each field one zeroed block for the values and one for the lengths, and writes their
// addresses into the caller's pointers. With a rowset size of 25 and entries of 51 bytes, the
// value block has 1275 bytes. With userAllocMultiRowBuffers the caller must have set those
// pointers before Open.
void CRecordset::AllocateBulk() {
  CRecordsetImpl& im = *m_pImpl;
  if (m_dwOptions & userAllocMultiRowBuffers) return;
  im.bulkStore.clear();
  size_t rows = m_dwRowsetSize;
  for (Field& f : im.fields) {
    im.bulkStore.emplace_back(new char[f.bufSize * rows]());
    *f.ppValues = im.bulkStore.back().get();
    im.bulkStore.emplace_back(new char[sizeof(long) * rows]());
    *f.ppLengths = reinterpret_cast<long*>(im.bulkStore.back().get());
  }
}

namespace {

// The bind buffers a recordset leaves with its kept read, and the layout they were bound in.
struct RecordsetBinding : AfxKeptReadBinding {
  // Where one column lies in the buffer and as what type. Two reads with equal lists have bound
  // their handle to the same addresses relative to the buffer's start.
  struct Column {
    SQLSMALLINT cType;
    size_t bufSize, offset, indOffset;
    bool operator==(const Column&) const = default;
  };
  std::vector<Column> columns;  // every field; bufSize 0 for one read with SQLGetData
  size_t rowSize = 0;
  size_t blockRows = 1;
  bool direct = false;
  std::vector<char, ulm::db::UninitAllocator<char>> buffer;
  std::vector<SQLUSMALLINT> status;  // the block's row states (the handle points to them)
};

RecordsetBinding::Column ColumnOf(const Field& f) {
  // An unbound field keeps its C type but no place, so a layout with a column read by SQLGetData
  // does not pass for one where that column is bound.
  return f.bound ? RecordsetBinding::Column{f.cType, f.bufSize, f.offset, f.indOffset}
                 : RecordsetBinding::Column{f.cType, 0, 0, 0};
}

// The bind buffers of a read that ended well, to stay bound with its kept handle.
std::unique_ptr<AfxKeptReadBinding> LeaveBinding(CRecordsetImpl& im) {
  // Called while the fields still exist, since their offsets are copied here. The buffers move by
  // swap, which keeps their memory at the same address; the handle stays bound to that address,
  // and a copy would leave it pointing at freed memory.
  if (im.bulk || im.bindBuf.empty()) return nullptr;
  auto b = std::make_unique<RecordsetBinding>();
  b->columns.reserve(im.fields.size());
  for (const Field& f : im.fields) b->columns.push_back(ColumnOf(f));
  b->rowSize = im.rowSize;
  b->blockRows = im.blockRows;
  b->direct = im.blockRows > 1;
  b->buffer.swap(im.bindBuf);
  b->status.swap(im.blockStatus);
  return b;
}

// Takes the buffers a kept read's columns are bound to, where they were bound as this read would
// bind them (a block read only where this one reads blocks too).
bool TakeBinding(CRecordsetImpl& im, AfxKeptReadBinding& kept, bool direct) {
  auto* b = dynamic_cast<RecordsetBinding*>(&kept);
  // Each test guards an address the driver will write to: same row size, same number of columns,
  // same block mode, and a buffer that holds all rows of the block. One mismatch and nothing is
  // taken over; Bind then unbinds the handle and binds it afresh.
  if (!b || b->rowSize != im.rowSize || b->columns.size() != im.fields.size() || b->direct != direct ||
      b->buffer.size() < im.rowSize * b->blockRows)
    return false;
  for (size_t i = 0; i < im.fields.size(); ++i)
    if (!(ColumnOf(im.fields[i]) == b->columns[i])) return false;
  im.blockRows = b->blockRows;
  im.bindBuf.swap(b->buffer);
  im.blockStatus.swap(b->status);
  return true;
}

}  // namespace

// Chooses between three ways of reading. A rowset is bound by column straight into the caller's
// arrays. A read whose columns are all bound fetches blocks of rows, laid out row by row in
// bindBuf. Otherwise one row at a time is fetched, with SQLGetData for the columns from the first
// LongBinary on.
void CRecordset::Bind() {
  CRecordsetImpl& im = *m_pImpl;
  if (im.bulk) {
    Check(
        SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0));
    SQLRETURN rc = SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_ARRAY_SIZE,
                                  reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(m_dwRowsetSize)), 0);
    if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc);
    // A driver may lower the array size and report it only as information. The arrays and the
    // caller's loop count on the size asked for, so a different one is refused.
    SQLULEN actual = m_dwRowsetSize;
    if (rc == SQL_SUCCESS_WITH_INFO &&
        SQL_SUCCEEDED(SQLGetStmtAttr(m_hstmt, SQL_ATTR_ROW_ARRAY_SIZE, &actual, 0, nullptr)) &&
        actual != m_dwRowsetSize) {
      AfxThrowDBFrameworkException(AFX_SQL_ERROR_INCORRECT_ROWSET, "01S02",
                                   "The driver does not fetch rowsets of the size asked for");
    }
    im.rowStatus.assign(m_dwRowsetSize, SQL_ROW_NOROW);
    Check(SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_STATUS_PTR, im.rowStatus.data(), 0));
    Check(SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROWS_FETCHED_PTR, &im.rowsFetched, 0));
    for (size_t i = 0; i < im.fields.size(); ++i) {
      Field& f = im.fields[i];
      Check(SQLBindCol(m_hstmt, static_cast<SQLUSMALLINT>(i + 1), f.cType, *f.ppValues,
                       static_cast<SQLLEN>(f.bufSize), reinterpret_cast<SQLLEN*>(*f.ppLengths)));
    }
    return;
  }
  // ODBC drivers in general allow SQLGetData only for columns after the last bound one, read in
  // ascending order. So the first LongBinary ends the bound part, and the fields after it go
  // unbound whatever their kind. Listing long binary columns last in the exchange keeps the others
  // bound.
  im.firstGetData = im.fields.size();
  for (size_t i = 0; i < im.fields.size(); ++i)
    if (im.fields[i].kind == RfxKind::LongBinary) {
      im.firstGetData = i;
      break;
    }
  size_t total = 0;
  for (size_t i = 0; i < im.fields.size(); ++i) {
    Field& f = im.fields[i];
    f.bound = i < im.firstGetData;
    if (!f.bound) continue;
    if (f.kind == RfxKind::Text)
      f.bufSize = static_cast<size_t>(f.maxLength) * 4 + 1;
    else if (f.kind == RfxKind::Binary)
      f.bufSize = static_cast<size_t>(std::max(1L, f.maxLength));
    else
      f.bufSize = FixedSize(f.kind);
    f.indOffset = total;
    total += sizeof(SQLLEN);
  }
  // The indicators, then the values of buffers within a page, then the larger ones: what a row
  // writes lies together at its start, and a long text's buffer (mostly untouched) comes last.
  constexpr size_t kSmallBuffer = 4096;
  for (const bool large : {false, true})
    for (Field& f : im.fields) {
      if (!f.bound || (f.bufSize > kSmallBuffer) != large) continue;
      f.offset = total;
      // Rounded up to a multiple of 8 so that the next value is aligned. Take an Int and a Text of
      // 50 with 8-byte indicators: the indicators lie at 0 and 8, the Int at 16, the text at 24 in
      // a slot of 208 bytes, and the row has 232 bytes.
      total += (f.bufSize + 7) & ~static_cast<size_t>(7);
    }
  im.rowSize = std::max<size_t>(total, 8);

  // A read of bound columns only fetches blocks of rows: one call of the driver manager for many
  // rows.
  im.blockRows = 1;
  // SQLGetData cannot in general be used on the rows of a block, so one unbound field, or one
  // column without a field, is enough to read row by row.
  bool direct =
      !im.fields.empty() && im.firstGetData == im.fields.size() && im.cols.size() == im.fields.size();
  std::unique_ptr<AfxKeptReadBinding> kept = std::move(im.readBinding);
  if (kept) {
    // A kept read whose columns are still bound to buffers of this same layout binds nothing.
    if (TakeBinding(im, *kept, direct)) {
      // The row count pointer still leads into the recordset that left the handle, so it is set to
      // this one's. The status array came along with the buffers and keeps its address.
      if (im.blockRows > 1) Check(SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROWS_FETCHED_PTR, &im.blockFetched, 0));
      return;
    }
    SQLFreeStmt(m_hstmt, SQL_UNBIND);
  }
  if (direct) {
    // Up to 64 rows within 256 KB. A row whose long text's buffer alone passes that (a memo of tens
    // of thousands of characters) still reads up to 16 rows a block within 4 MB: the driver writes
    // only the bytes of each value, so most of the buffer is never touched.
    constexpr size_t kBlockBytes = 256 * 1024, kLongBlockBytes = 4 * 1024 * 1024;
    // The larger of the two limits wins, and at least 1. A row of 232 bytes gives 64. A single
    // text of 65535 characters gives a row of 262152 bytes: the first limit yields 0 rows, the
    // second 15, so 15 are read at once.
    const size_t want = std::max<size_t>(
        {1, std::min<size_t>(64, kBlockBytes / im.rowSize), std::min<size_t>(16, kLongBlockBytes / im.rowSize)});
    // The row size as bind type tells the driver to add that many bytes per row to each bound
    // address, for values and indicators alike. A driver that does not accept it plainly is read
    // one row at a time.
    if (want > 1 && SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(im.rowSize),
                                   0) == SQL_SUCCESS) {
      SQLRETURN rc = SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(want), 0);
      SQLULEN actual = 1;
      // The size the driver really took is read back. A smaller one is used as it is; when it
      // stays at 1 or the call fails, both attributes are put back so that the single-row path
      // finds its defaults.
      if (SQL_SUCCEEDED(rc) &&
          SQL_SUCCEEDED(SQLGetStmtAttr(m_hstmt, SQL_ATTR_ROW_ARRAY_SIZE, &actual, 0, nullptr)) &&
          actual > 1 && actual <= want) {
        im.blockRows = actual;
      } else {
        SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
      }
    }
  }
  // Array size, status pointer and count pointer would otherwise still describe the earlier
  // recordset's memory, and the next SQLFetch would write there.
  if (im.blockRows == 1 && im.readFromKept) {
    // A kept handle may come from a recordset that read blocks of rows into its own buffers.
    SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
  }
  if (im.blockRows > 1) {
    im.blockStatus.assign(im.blockRows, SQL_ROW_NOROW);
    Check(SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_STATUS_PTR, im.blockStatus.data(), 0));
    Check(SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROWS_FETCHED_PTR, &im.blockFetched, 0));
  }
  // Must come before SQLBindCol, because growing the vector moves it and would leave the bound
  // addresses stale. A buffer that is large enough is kept as it is.
  if (im.bindBuf.size() < im.rowSize * im.blockRows) im.bindBuf.resize(im.rowSize * im.blockRows);
  for (size_t i = 0; i < im.fields.size(); ++i) {
    Field& f = im.fields[i];
    if (!f.bound) continue;
    Check(SQLBindCol(m_hstmt, static_cast<SQLUSMALLINT>(i + 1), f.cType, im.bindBuf.data() + f.offset,
                     static_cast<SQLLEN>(f.bufSize),
                     reinterpret_cast<SQLLEN*>(im.bindBuf.data() + f.indOffset)));
  }
}

// Needs the table name from BuildSQL and the fields from the exchange. Appending and updating
// differ only by the appendOnly option, which leaves AddNew allowed and refuses Edit and Delete.
void CRecordset::DecideUpdatable() {
  CRecordsetImpl& im = *m_pImpl;
  bool fieldsWritable = !im.fields.empty();
  // One field that is an expression makes the whole recordset read-only, even if a program would
  // never write that field.
  for (const Field& f : im.fields) fieldsWritable = fieldsWritable && f.writable;
  bool can = !im.bulk && !(m_dwOptions & readOnly) && m_nOpenType != forwardOnly &&
             m_pDatabase->CanUpdate() && !m_strTableName.IsEmpty() && fieldsWritable;
  if (can) {
    // Views and stored queries are read, not written.
    std::vector<std::string> parts = SplitName(m_strTableName.str());
    std::string type = Upper(m_pDatabase->TableType(parts.back()));
    if (type.find("VIEW") != std::string::npos || type.find("QUERY") != std::string::npos ||
        type.find("PROCEDURE") != std::string::npos)
      can = false;
  }
  m_bAppendable = can ? TRUE : FALSE;
  m_bUpdatable = can && !(m_dwOptions & appendOnly) ? TRUE : FALSE;
  // Independent of the right to write: a read-only snapshot still keeps its rows and scrolls.
  m_bScrollable = m_nOpenType != forwardOnly && !im.bulk ? TRUE : FALSE;
  // The keys are looked up again on first use after an Open or Requery, as the table or the field
  // list may be different by then.
  im.keysRead = false;
  im.keyFields.clear();
}

void CRecordset::ReleaseStatement() {
  // Safe to repeat: after the first call the handle is null and nothing happens.
  if (m_hstmt == SQL_NULL_HSTMT) return;
  CRecordsetImpl& im = *m_pImpl;
  if (im.readKeep) {
    // Kept for the next read of its text when this one ended well, with the buffers its columns
    // are bound to; freed otherwise.
    std::unique_ptr<AfxKeptReadBinding> binding;
    // Taken before the handle is given back, so that the buffers travel with it. Without a good
    // end they stay in the recordset.
    if (im.readWell) binding = LeaveBinding(im);
    AfxGiveBackKeptRead(im.readHdbc, im.readText, m_hstmt, im.readGeneration, im.readWell, std::move(binding));
  } else {
    SQLFreeStmt(m_hstmt, SQL_CLOSE);
    SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
  }
  m_hstmt = SQL_NULL_HSTMT;
  im.readKeep = im.readFromKept = im.readWell = false;
  im.readBinding.reset();
}

// Can be called on a closed or half-opened recordset, which Open's handler and the destructor do.
// The program's filter, sort and parameter members are left as they are, and so are the field
// members' last values.
void CRecordset::Close() {
  if (!m_pImpl) return;
  CRecordsetImpl& im = *m_pImpl;
  ReleaseStatement();
  // Only the database the recordset is registered with, which is alive while it is registered.
  if (im.attached) im.attached->Detach(this);
  im.attached = nullptr;
  if (im.bulk && !(m_dwOptions & userAllocMultiRowBuffers)) {
    for (Field& f : im.fields) {
      // The arrays are about to be freed, so the caller's pointers are cleared to keep them from
      // pointing at freed memory. Arrays the caller allocated are neither cleared nor freed.
      if (f.ppValues) *f.ppValues = nullptr;
      if (f.ppLengths) *f.ppLengths = nullptr;
    }
    im.bulkStore.clear();
  }
  im.fields.clear();
  im.params.clear();
  // The description stays for the next open of the same kept read (Execute).
  im.describedCols.swap(im.cols);
  im.cols.clear();
  im.cache.clear();
  im.deleted.clear();
  im.cur.clear();
  im.curValid = false;
  im.curInBuffers = false;
  im.pos = -1;
  m_nEditMode = noMode;
  m_bBOF = m_bEOF = TRUE;
  m_bDeleted = FALSE;
  m_bUpdatable = m_bAppendable = m_bScrollable = FALSE;
  m_dwRowsFetched = 0;
  m_lRecordCount = 0;
}

// Runs the statement again with the present filter, sort and parameter values, but keeps the
// bindings collected by Open; the exchange is not called again. Rowset arrays are likewise not
// reallocated, which is why SetRowsetSize defers a new size to the next Open. A failure closes the
// recordset before the exception goes on.
BOOL CRecordset::Requery() {
  if (!IsOpen()) ThrowNotOpen();
  CRecordsetImpl& im = *m_pImpl;
  // A pending AddNew or Edit is dropped without restoring the members, since MoveNext below loads
  // them anew when there is a row.
  m_nEditMode = noMode;
  ReleaseStatement();
  try {
    Execute();
    Bind();
    DecideUpdatable();
    ReadAllIfScrollable();
    MoveNext();
    m_bBOF = m_bEOF;
    im.readWell = true;
  } catch (CException*) {
    Close();
    throw;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Reading rows

bool CRecordset::FetchRow(SQLHSTMT hstmt, std::string& row) {
  // Also used by RefreshCurrent with a handle of its own, so errors are taken from the handle
  // passed in. The row is read from the start of bindBuf, so the handle must be bound to the first
  // row's place there and fetch one row at a time.
  SQLRETURN rc = SQLFetch(hstmt);
  if (rc == SQL_NO_DATA) return false;
  if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc, hstmt);
  RowFromBuffers(hstmt, row, m_pImpl->bindBuf.data());
  return true;
}

// The fetched row as cells: bound columns from the bind buffers, the others with SQLGetData.
void CRecordset::RowFromBuffers(SQLHSTMT hstmt, std::string& row, const char* base) {
  CRecordsetImpl& im = *m_pImpl;
  SQLRETURN rc = SQL_SUCCESS;
  row.clear();
  // Goes over the result's columns and not the fields, so that a column without a field gets its
  // cell as well. The cell's index is thus the column's index, which GetFieldValue relies on.
  size_t ncols = im.cols.size();
  for (size_t c = 0; c < ncols; ++c) {
    const Field* f = c < im.fields.size() ? &im.fields[c] : nullptr;
    if (f && f->bound) {
      SQLLEN ind;
      std::memcpy(&ind, base + f->indOffset, sizeof ind);
      const char* p = base + f->offset;
      if (ind == SQL_NULL_DATA) {
        AppendCell(row, "", -1);
      } else if (f->kind == RfxKind::Text) {
        // The indicator gives the full length even when the driver cut the value, or SQL_NO_TOTAL
        // when it does not know. With a maximum of 10 the buffer has 41 bytes: a value of 60 bytes
        // gives n = 40, the most that can be there before the terminating zero.
        size_t n = (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > f->bufSize - 1)
                       ? f->bufSize - 1
                       : static_cast<size_t>(ind);
        // The quick path: nothing was cut and there are no more bytes than allowed characters, so
        // the limit cannot be exceeded. Comparing ind with n again also sends SQL_NO_TOTAL down
        // the slow path.
        if (static_cast<size_t>(ind) == n && n <= static_cast<size_t>(f->maxLength)) {
          AppendCell(row, p, static_cast<int32_t>(n));
        } else {
          // The cell holds what the member gets: whole characters, at most the maximum.
          std::string s(p, n);
          TrimPartial(s);
          CutText(s, f->maxLength);
          AppendCell(row, s.data(), static_cast<int32_t>(s.size()));
        }
      } else if (f->kind == RfxKind::Binary) {
        size_t n = (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > f->bufSize) ? f->bufSize
                                                                                  : static_cast<size_t>(ind);
        AppendCell(row, p, static_cast<int32_t>(n));
      } else {
        AppendCell(row, p, static_cast<int32_t>(FixedSize(f->kind)));
      }
      continue;
    }
    // Read with SQLGetData.
    SQLSMALLINT cType = f ? f->cType : (IsBinarySqlType(im.cols[c].m_nSQLType) ? SQL_C_BINARY : SQL_C_CHAR);
    if (f && FixedSize(f->kind)) {
      char buf[32] = {0};
      SQLLEN ind = 0;
      rc = SQLGetData(hstmt, static_cast<SQLUSMALLINT>(c + 1), cType, buf, sizeof buf, &ind);
      if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc, hstmt);
      AppendCell(row, buf, ind == SQL_NULL_DATA ? -1 : static_cast<int32_t>(FixedSize(f->kind)));
      continue;
    }
    // The value is fetched in pieces until the driver reports plain success, which marks the last
    // one; success with information means that more follows. A text of 20000 bytes arrives as
    // 8191, 8191 and 3618 bytes, each text piece giving up one byte to the terminating zero.
    std::string value;
    bool isNull = false;
    char buf[8192];
    const SQLLEN term = cType == SQL_C_CHAR ? 1 : 0;
    for (;;) {
      SQLLEN ind = 0;
      rc = SQLGetData(hstmt, static_cast<SQLUSMALLINT>(c + 1), cType, buf, sizeof buf, &ind);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc, hstmt);
      if (ind == SQL_NULL_DATA) {
        isNull = true;
        break;
      }
      SQLLEN room = static_cast<SQLLEN>(sizeof buf) - term;
      // For a piece that was cut the indicator tells what remained before the call, which is more
      // than the buffer holds, so it is limited to the room.
      SQLLEN got = (ind == SQL_NO_TOTAL || ind > room) ? room : ind;
      value.append(buf, static_cast<size_t>(got));
      if (rc == SQL_SUCCESS) break;
    }
    AppendCell(row, value.data(), isNull ? -1 : static_cast<int32_t>(value.size()));
  }
}

// Loads the members straight from the bind buffers (a forward-only read of bound columns only);
// the cells of the row are made only when asked for.
void CRecordset::LoadFromBuffers() {
  CRecordsetImpl& im = *m_pImpl;
  // The row's place within the block; with single-row reads blockIndex is 0 and this is the
  // buffer's start. The function presupposes that each field is bound, which Move checks
  // beforehand.
  const char* base = im.bindBuf.data() + im.blockIndex * im.rowSize;
  for (size_t c = 0; c < im.fields.size(); ++c) {
    Field& f = im.fields[c];
    SQLLEN ind;
    std::memcpy(&ind, base + f.indOffset, sizeof ind);
    const char* p = base + f.offset;
    f.dirty = false;
    if (ind == SQL_NULL_DATA) {
      f.isNull = true;
      SetPseudoNull(f);
      continue;
    }
    f.isNull = false;
    if (f.kind == RfxKind::Text) {
      size_t n = (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > f.bufSize - 1) ? f.bufSize - 1
                                                                                   : static_cast<size_t>(ind);
      if (static_cast<size_t>(ind) == n && n <= static_cast<size_t>(f.maxLength)) {
        // Into the member's own storage, which keeps its capacity from row to row.
        CString* str = static_cast<CString*>(f.value);
        // An empty text skips the copy, and ReleaseBuffer then sets the length to 0.
        if (n) std::memcpy(str->GetBufferSetLength(static_cast<int>(n)), p, n);
        str->ReleaseBuffer(static_cast<int>(n));
      } else {
        std::string s(p, n);
        TrimPartial(s);
        SetMemberBytes(f, s.data(), s.size());
      }
    } else if (f.kind == RfxKind::Binary) {
      size_t n = (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > f.bufSize) ? f.bufSize
                                                                               : static_cast<size_t>(ind);
      SetMemberBytes(f, p, n);
    } else if (f.kind == RfxKind::Byte) {
      // The plain numbers as they lie in the buffer (a copy of their own size, no call).
      std::memcpy(f.value, p, 1);
    } else if (f.kind == RfxKind::Int) {
      std::memcpy(f.value, p, 4);
    } else if (f.kind == RfxKind::Double) {
      std::memcpy(f.value, p, sizeof(double));
    } else {
      SetMemberBytes(f, p, FixedSize(f.kind));
    }
  }
  // im.cur still holds an older row at this point. The flag tells MaterializeCurrent to build the
  // cells from the buffers, and Move clears it before the next fetch overwrites them.
  im.curInBuffers = true;
  im.curValid = true;
}

void CRecordset::MaterializeCurrent() {
  CRecordsetImpl& im = *m_pImpl;
  // Has to run before im.cur is read on behalf of the program. It does the work once per row;
  // later calls find the flag cleared.
  if (!im.curInBuffers) return;
  RowFromBuffers(m_hstmt, im.cur, im.bindBuf.data() + im.blockIndex * im.rowSize);
  im.curInBuffers = false;
}

// A scrollable recordset reads its rows when it opens and lets the driver's cursor go at once: the
// rows are then those of the moment of opening, a transaction ended later cannot take them away,
// and no read lock of the driver is held while the program works (which would block the writes of
// other programs on a file database).
void CRecordset::ReadAllIfScrollable() {
  if (!m_bScrollable) return;
  // An index that no row reaches makes the loop run until the driver has no more rows.
  EnsureCached(LONG_MAX);
  // Closing the cursor leaves columns and buffers bound. From here on rows come from im.cache,
  // which leaves bindBuf free for RefreshCurrent to fetch into.
  SQLFreeStmt(m_hstmt, SQL_CLOSE);
}

// Fetches until the row at index is in the cache or the data ends, and tells whether that row
// exists. A negative index fetches nothing and gives false. cache and deleted grow together, so
// one index serves both.
bool CRecordset::EnsureCached(long index) {
  CRecordsetImpl& im = *m_pImpl;
  while (static_cast<long>(im.cache.size()) <= index && !im.allFetched) {
    std::string row;
    bool got = false;
    if (im.blockRows > 1) {
      // Rows of the block already in memory are used up before the driver is called. With 64 rows
      // a block and 100 rows in all, SQLFetch runs three times: it brings 64 rows, then 36, then
      // the end.
      if (im.blockIndex + 1 < im.blockFetched) {
        ++im.blockIndex;
        got = true;
      } else {
        // Reset before the fetch, so that a driver which leaves the count untouched at the end is
        // not taken to have delivered another block.
        im.blockFetched = 0;
        im.blockIndex = 0;
        SQLRETURN rc = SQLFetch(m_hstmt);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) ThrowDBException(rc);
        got = rc != SQL_NO_DATA && im.blockFetched > 0;
      }
      if (got) RowFromBuffers(m_hstmt, row, im.bindBuf.data() + im.blockIndex * im.rowSize);
    } else {
      got = FetchRow(m_hstmt, row);
    }
    if (got) {
      im.cache.push_back(std::move(row));
      im.deleted.push_back(0);
    } else {
      im.allFetched = true;
    }
  }
  return index >= 0 && index < static_cast<long>(im.cache.size());
}

void CRecordset::LoadCurrent() {
  CRecordsetImpl& im = *m_pImpl;
  im.curInBuffers = false;
  size_t off = 0;
  const std::string& row = im.cur;
  for (Field& f : im.fields) {
    // A row with fewer cells than fields leaves the remaining fields null instead of reading past
    // its end.
    int32_t len = -1;
    if (off + 4 <= row.size()) {
      std::memcpy(&len, row.data() + off, 4);
      off += 4;
    }
    if (len < 0) {
      f.isNull = true;
      SetPseudoNull(f);
    } else {
      f.isNull = false;
      SetMemberBytes(f, row.data() + off, static_cast<size_t>(len));
      off += static_cast<size_t>(len);
    }
    // A freshly loaded field has no changes; Update later compares with the values Edit takes from
    // here.
    f.dirty = false;
  }
  im.curValid = true;
}

void CRecordset::Move(long nRows, WORD wFetchType) {
  if (!IsOpen()) ThrowNotOpen();
  CRecordsetImpl& im = *m_pImpl;
  // Moving away drops a pending AddNew or Edit without writing it. This comes before any check, so
  // even a move that then throws has cancelled the edit.
  if (m_nEditMode != noMode) CancelUpdate();
  if (im.bulk) {
    MoveBulk(nRows, wFetchType);
    return;
  }
  bool forward = wFetchType == SQL_FETCH_NEXT || (wFetchType == SQL_FETCH_RELATIVE && nRows > 0);
  bool backward = wFetchType == SQL_FETCH_PRIOR || (wFetchType == SQL_FETCH_RELATIVE && nRows < 0);
  // One move past the last row is allowed and sets m_bEOF; a second one throws. On an empty
  // recordset the move in Open was already that first one. Moves by absolute position, to the
  // first or to the last row are not stopped here, so they can lead back from either end.
  if (im.started && ((forward && m_bEOF) || (backward && m_bBOF)))
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_NO_CURRENT_RECORD, "HY109",
                                 forward ? "Attempt to move past the end of the recordset"
                                         : "Attempt to move before the start of the recordset");
  im.started = true;

  if (m_nOpenType == forwardOnly) {
    if (wFetchType == SQL_FETCH_FIRST && im.pos == 0) {
      MaterializeCurrent();
      LoadCurrent();
      return;
    }
    if (!forward && !(wFetchType == SQL_FETCH_FIRST && im.pos < 0))
      AfxThrowDBFrameworkException(AFX_SQL_ERROR_RECORDSET_FORWARD_ONLY, "HY106",
                                   "A forward-only recordset moves only to the next row");
    long steps = wFetchType == SQL_FETCH_RELATIVE ? nRows : 1;
    // The same condition as in Bind: true when each column lies in the buffers, so the members can
    // be loaded without building cells.
    bool direct = im.firstGetData == im.fields.size() && im.cols.size() == im.fields.size();
    for (long s = 0; s < steps; ++s) {
      im.curInBuffers = false;
      if (im.blockRows > 1 && im.blockIndex + 1 < im.blockFetched) {
        ++im.blockIndex;  // the next row of the block already fetched
      } else {
        im.blockFetched = 0;
        im.blockIndex = 0;
        SQLRETURN rc = SQLFetch(m_hstmt);
        if (rc == SQL_NO_DATA || (rc != SQL_ERROR && im.blockRows > 1 && im.blockFetched == 0)) {
          m_bEOF = TRUE;
          // With no row read at all pos is still -1, and both flags are TRUE to mark an empty
          // result. After at least one row only m_bEOF is set.
          m_bBOF = im.pos < 0 ? TRUE : FALSE;
          im.curValid = false;
          return;
        }
        if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc);
      }
      ++im.pos;
      // Rows that are merely passed over are not decoded; only the one the move ends on is. Blocks
      // are not used when direct is false, so the buffer's start is the current row.
      if (!direct && s + 1 == steps) RowFromBuffers(m_hstmt, im.cur, im.bindBuf.data());
    }
    m_bBOF = m_bEOF = FALSE;
    m_bDeleted = FALSE;
    // A forward-only recordset knows only the rows it has passed, so the count grows with the
    // position and is the total only at the end.
    m_lRecordCount = im.pos + 1;
    if (direct)
      LoadFromBuffers();
    else
      LoadCurrent();
    return;
  }

  // From here on the recordset is scrollable. target is a zero-based index into the cache, and dir
  // is the direction in which deleted rows are skipped. The position may also be -1 (before the
  // first row) or the cache's size (after the last), so one step back from the end lands on the
  // last row.
  long target = 0;
  int dir = 1;
  switch (wFetchType) {
    case SQL_FETCH_NEXT:
      target = im.pos + 1;
      break;
    case SQL_FETCH_PRIOR:
      target = im.pos - 1;
      dir = -1;
      break;
    case SQL_FETCH_FIRST:
      target = 0;
      break;
    case SQL_FETCH_LAST:
      EnsureCached(LONG_MAX);
      target = static_cast<long>(im.cache.size()) - 1;
      dir = -1;
      break;
    case SQL_FETCH_ABSOLUTE:
      // Positive positions count from 1 at the start, negative ones from the end: of 10 rows, 3
      // gives index 2 and -1 gives index 9.
      if (nRows > 0) {
        target = nRows - 1;
      } else {
        EnsureCached(LONG_MAX);
        target = static_cast<long>(im.cache.size()) + nRows;
        dir = -1;
      }
      break;
    default:  // SQL_FETCH_RELATIVE
      target = im.pos + nRows;
      dir = nRows < 0 ? -1 : 1;
      break;
  }
  for (;;) {
    // Skips rows already known as deleted. With index 2 deleted, a step forward from 1 goes to 3
    // and a step back from 3 goes to 1. The loop also ends at either end of the cache, which the
    // two tests below then handle.
    while (target >= 0 && (m_dwOptions & skipDeletedRecords) && EnsureCached(target) && im.deleted[target])
      target += dir;
    if (target < 0) {
      im.pos = -1;
      m_bBOF = TRUE;
      m_bEOF = EnsureCached(0) ? FALSE : TRUE;
      im.curValid = false;
      return;
    }
    if (!EnsureCached(target)) {
      im.pos = static_cast<long>(im.cache.size());
      m_bEOF = TRUE;
      m_bBOF = im.cache.empty() ? TRUE : FALSE;
      m_lRecordCount = static_cast<long>(im.cache.size());
      im.curValid = false;
      return;
    }
    im.pos = target;
    im.cur = im.cache[target];
    // A deletion by another connection shows only when the row is read again, so the flag is
    // tested once more afterwards and the search goes on in the same direction.
    RefreshCurrent();
    if (im.deleted[target] && (m_dwOptions & skipDeletedRecords)) {
      target += dir;
      continue;
    }
    break;
  }
  m_bBOF = m_bEOF = FALSE;
  m_lRecordCount = std::max(m_lRecordCount, im.pos + 1);
  m_bDeleted = im.deleted[im.pos] ? TRUE : FALSE;
  // Without skipDeletedRecords the move stays on the deleted row: the position is real, but the
  // members read as null, and curValid keeps Edit, Delete and GetFieldValue away through
  // RequireCurrent.
  if (m_bDeleted) {
    for (Field& f : im.fields) {
      f.isNull = true;
      SetPseudoNull(f);
    }
    im.curValid = false;
  } else {
    LoadCurrent();
  }
}

void CRecordset::MoveBulk(long nRows, WORD wFetchType) {
  CRecordsetImpl& im = *m_pImpl;
  bool next = wFetchType == SQL_FETCH_NEXT || (wFetchType == SQL_FETCH_RELATIVE && nRows == 1);
  if (wFetchType == SQL_FETCH_FIRST) {
    if (im.rowsetIndex == 0) return;
    if (im.rowsetIndex > 0) {
      // Back to the first rowset: run the statement again.
      ReleaseStatement();
      // Execute sets rowsetIndex back to -1 and clears started, so the fetch below brings the
      // first rowset as index 0. The arrays are the same as before, and Bind attaches them to the
      // new statement.
      Execute();
      Bind();
    }
    next = true;
  }
  if (!next)
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_RECORDSET_FORWARD_ONLY, "HY106",
                                 "A rowset moves only to the next rowset or back to the first");
  if (im.started && m_bEOF)
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_NO_CURRENT_RECORD, "HY109",
                                 "Attempt to move past the end of the recordset");
  im.started = true;
  im.rowsFetched = 0;
  // Entries past the rows of a short last rowset then read as "no row" in GetRowStatus, even where
  // the driver does not write them.
  std::fill(im.rowStatus.begin(), im.rowStatus.end(), static_cast<SQLUSMALLINT>(SQL_ROW_NOROW));
  SQLRETURN rc = SQLFetchScroll(m_hstmt, SQL_FETCH_NEXT, 0);
  if (rc == SQL_NO_DATA) {
    m_dwRowsFetched = 0;
    m_bEOF = TRUE;
    m_bBOF = im.rowsetIndex < 0 ? TRUE : FALSE;
    return;
  }
  if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc);
  // Counts whole rowsets from 0 and is used only to tell the first one from later ones.
  // m_lRecordCount counts rows: 60 rows in rowsets of 25 make it 25, 50 and 60.
  ++im.rowsetIndex;
  m_dwRowsFetched = static_cast<DWORD>(im.rowsFetched);
  // Lengths never point past the entry; truth values are TRUE or FALSE.
  for (Field& f : im.fields) {
    long* lengths = *f.ppLengths;
    for (DWORD r = 0; r < m_dwRowsFetched; ++r) {
      if (lengths[r] == SQL_NULL_DATA) continue;
      if (f.kind == RfxKind::Text) {
        // A cut text reports its full length, so the length is limited to what the entry holds
        // without its terminating zero: with entries of 51 bytes, 80 becomes 50. Callers can then
        // copy by length without leaving the entry.
        long room = static_cast<long>(f.bufSize) - 1;
        if (lengths[r] == SQL_NO_TOTAL || lengths[r] > room) lengths[r] = room;
      } else if (f.kind == RfxKind::Binary) {
        long room = static_cast<long>(f.bufSize);
        if (lengths[r] == SQL_NO_TOTAL || lengths[r] > room) lengths[r] = room;
      } else if (f.kind == RfxKind::Bool) {
        BOOL* v = static_cast<BOOL*>(*f.ppValues);
        v[r] = v[r] != 0 ? TRUE : FALSE;
      }
    }
  }
  m_lRecordCount += static_cast<long>(m_dwRowsFetched);
  m_bBOF = m_bEOF = FALSE;
}

// Rows count from 1. A number outside the rowset gives "no row"; a recordset without rowsets
// ignores the number and answers for its current row.
WORD CRecordset::GetRowStatus(WORD wRow) const {
  const CRecordsetImpl& im = *m_pImpl;
  if (!im.bulk) return m_bDeleted ? SQL_ROW_DELETED : SQL_ROW_SUCCESS;
  if (wRow < 1 || wRow > im.rowStatus.size()) return SQL_ROW_NOROW;
  return im.rowStatus[wRow - 1];
}

// ---------------------------------------------------------------------------------------------
// Keys and generated statements

void CRecordset::ReadKeys() {
  CRecordsetImpl& im = *m_pImpl;
  if (im.keysRead) return;
  // Set before the work, so that a table without a usable key, or a catalog call that failed, is
  // not asked about again at each move. keyFields then stays empty until the next Open or Requery.
  im.keysRead = true;
  im.keyFields.clear();
  std::vector<std::string> parts = SplitName(m_strTableName.str());
  if (parts.empty()) return;
  std::string table = m_pDatabase->CatalogName(parts.back());
  auto fieldOf = [&](const std::string& column) -> int {
    for (size_t i = 0; i < im.fields.size(); ++i)
      if (Upper(im.fields[i].bareName) == Upper(column)) return static_cast<int>(i);
    return -1;
  };
  SQLHSTMT h = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_pDatabase->m_hdbc, &h))) return;
  // Primary key first.
  std::map<int, std::string> pk;
  if (SQL_SUCCEEDED(
          SQLPrimaryKeys(h, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(table.data()), SQL_NTS))) {
    char col[256];
    SQLSMALLINT seq = 0;
    SQLLEN colInd = 0, seqInd = 0;
    // Result columns 4 and 5 of SQLPrimaryKeys are the column name and its position in the key.
    // The map sorts by that position, so the key's columns come out in key order.
    SQLBindCol(h, 4, SQL_C_CHAR, col, sizeof col, &colInd);
    SQLBindCol(h, 5, SQL_C_SSHORT, &seq, 0, &seqInd);
    while (SQL_SUCCEEDED(SQLFetch(h)))
      if (colInd != SQL_NULL_DATA) pk[seqInd == SQL_NULL_DATA ? static_cast<int>(pk.size()) : seq] = col;
  }
  // The same handle is used for the next catalog call, so its cursor is closed and the columns
  // bound to col and seq, which are about to go out of scope, are unbound.
  SQLFreeStmt(h, SQL_CLOSE);
  SQLFreeStmt(h, SQL_UNBIND);
  std::vector<std::vector<std::string>> candidates;
  if (!pk.empty()) {
    std::vector<std::string> cols;
    for (auto& kv : pk) cols.push_back(kv.second);
    candidates.push_back(cols);
  }
  // Then the unique indexes, in the order the driver lists them.
  if (SQL_SUCCEEDED(SQLStatistics(h, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(table.data()),
                                  SQL_NTS, SQL_INDEX_UNIQUE, SQL_QUICK))) {
    char index[256], col[256];
    SQLSMALLINT nonUnique = 0, type = 0;
    SQLLEN i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    // Columns 4, 6, 7 and 9 of SQLStatistics are the non-unique mark, the index name, the row type
    // and the column name. Rows of table statistics, and those without an index or column name,
    // are passed over in the loop.
    SQLBindCol(h, 4, SQL_C_SSHORT, &nonUnique, 0, &i1);
    SQLBindCol(h, 6, SQL_C_CHAR, index, sizeof index, &i2);
    SQLBindCol(h, 7, SQL_C_SSHORT, &type, 0, &i3);
    SQLBindCol(h, 9, SQL_C_CHAR, col, sizeof col, &i4);
    std::vector<std::pair<std::string, std::vector<std::string>>> indexes;
    while (SQL_SUCCEEDED(SQLFetch(h))) {
      if (type == SQL_TABLE_STAT || i2 == SQL_NULL_DATA || i4 == SQL_NULL_DATA) continue;
      if (i1 != SQL_NULL_DATA && nonUnique != SQL_FALSE) continue;
      // The rows of one index follow one another in the result, so a changed name starts the next
      // index, and its columns gather in their listed order.
      if (indexes.empty() || indexes.back().first != index) indexes.push_back({index, {}});
      indexes.back().second.push_back(col);
    }
    for (auto& ix : indexes) candidates.push_back(ix.second);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, h);
  for (const auto& cols : candidates) {
    std::vector<size_t> found;
    for (const auto& c : cols) {
      int i = fieldOf(c);
      if (i < 0) break;
      found.push_back(static_cast<size_t>(i));
    }
    // A candidate counts only when each of its columns is a bound field, for otherwise the row's
    // key value is not known. With a primary key (A, B) and only A bound, the loop goes on to a
    // unique index, if there is one whose columns are all bound.
    if (!found.empty() && found.size() == cols.size()) {
      im.keyFields = found;
      return;
    }
  }
}

namespace {

std::string QuotedTable(const CDatabase* db, const std::string& table) {
  std::string out;
  // Each part is quoted by itself and the dots are put back between them, so a dot inside brackets
  // does not turn into a separator.
  for (const auto& part : SplitName(table)) {
    if (!out.empty()) out += ".";
    out += db->QuoteName(part.c_str()).str();
  }
  return out;
}

}  // namespace

// Appends the WHERE clause that finds the row as it was read: on the key when the table has one,
// else on every bound column that compares exactly.
void CRecordset::WhereOfRow(std::string& sql, void* pParams) {
  CRecordsetImpl& im = *m_pImpl;
  auto& params = *static_cast<ParamValues*>(pParams);
  // The caller must have put the row as it was read into im.editRow. The key is compared with that
  // row and not with the members, so a key field the program has changed still finds the old row.
  ReadKeys();
  std::vector<size_t> cols = im.keyFields;
  // A unique index lets many rows hold null in its column: a null key does not single out the row.
  for (size_t i : im.keyFields) {
    const char* p = nullptr;
    int32_t len = -1;
    CellAt(im.editRow, i, p, len);
    // The loop runs over im.keyFields because cols may be emptied on the way. One null part is
    // enough to drop the key and go over to comparing the columns.
    if (len < 0) cols.clear();
  }
  // WriteOneRow reads this flag to decide whether it must count the matching rows first, so the
  // two calls belong together.
  im.whereKeyed = !cols.empty();
  if (cols.empty())
    for (size_t i = 0; i < im.fields.size(); ++i) {
      RfxKind k = im.fields[i].kind;
      // Floating-point values may change slightly on their way through the driver, and long binary
      // data is often not comparable at all; either would make an unchanged row look changed.
      if (k != RfxKind::Single && k != RfxKind::Double && k != RfxKind::Binary && k != RfxKind::LongBinary)
        cols.push_back(i);
    }
  sql += " WHERE ";
  bool first = true;
  for (size_t i : cols) {
    const char* p = nullptr;
    int32_t len = -1;
    CellAt(im.editRow, i, p, len);
    if (!first) sql += " AND ";
    first = false;
    sql += m_pDatabase->QuoteName(im.fields[i].bareName.c_str()).str();
    if (len < 0) {
      // In SQL a comparison with null by "=" is never true, so null gets its own form and no
      // parameter.
      sql += " IS NULL";
    } else if (im.fields[i].kind == RfxKind::Bool) {
      // A truth value is true whatever non-zero number a writer stored (-1 by this driver, 1 by
      // others), so the row is found by zero or non-zero.
      int32_t v = 0;
      std::memcpy(&v, p, std::min<size_t>(static_cast<size_t>(len), 4));
      sql += v != 0 ? " <> 0" : " = 0";
    } else {
      sql += " = ?";
      params.Add(im.fields[i].kind, std::string(p, static_cast<size_t>(len)), false);
    }
  }
}

// The write's statement is kept prepared by its text on the connection (KeptStatements.h): a
// recordset that adds or changes many rows prepares each text once.
long CRecordset::RunWrite(const std::string& sql, const void* pParams) {
  auto& params = *const_cast<ParamValues*>(static_cast<const ParamValues*>(pParams));
  const SQLHDBC hdbc = m_pDatabase->m_hdbc;
  const std::string native = m_pDatabase->NativeSQL(sql);
  SQLRETURN rc = SQL_SUCCESS;
  SQLHSTMT failed = SQL_NULL_HSTMT;
  SQLHSTMT h = AfxTakeKeptStatement(hdbc, native, &rc, &failed);
  if (h == SQL_NULL_HSTMT) {
    // Without a failed handle no statement could be made at all, so the error is read from the
    // connection. With one, the message lies on that handle, which must stay alive until the
    // exception has been built and is then freed here.
    if (failed == SQL_NULL_HSTMT) m_pDatabase->ThrowDBException(rc);
    try {
      ThrowDBException(rc, failed);
    } catch (CException*) {
      SQLFreeHandle(SQL_HANDLE_STMT, failed);
      throw;
    }
  }
  m_pDatabase->OnSetOptions(h);
  try {
    params.Bind(h, this);
    rc = SQLExecute(h);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) ThrowDBException(rc, h);
  } catch (CException*) {
    // False says that the statement did not end well. The exception already carries the message,
    // so the handle can be given up before it goes on.
    AfxGiveBackKeptStatement(hdbc, native, h, false);
    throw;
  }
  SQLLEN count = 0;
  // Three outcomes for the caller: the number of rows, 0 when the driver reports no data, and -1
  // when it cannot tell.
  if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(SQLRowCount(h, &count))) count = rc == SQL_NO_DATA ? 0 : -1;
  // The count has to be read before this line, since the handle belongs to the connection again
  // afterwards.
  AfxGiveBackKeptStatement(hdbc, native, h, true);
  return static_cast<long>(count);
}

// Runs an UPDATE or DELETE (sql without its WHERE) that must change exactly the one row the WHERE
// finds. On a key that is certain; without one, the rows are counted first, and the write runs in a
// transaction of its own that is rolled back when it changed more than one row.
void CRecordset::WriteOneRow(const std::string& sql, void* pParams, const std::string& where,
                             void* pWhereParams, const char* pszNothing) {
  CRecordsetImpl& im = *m_pImpl;
  auto& params = *static_cast<ParamValues*>(pParams);
  auto& whereParams = *static_cast<ParamValues*>(pWhereParams);
  auto fail = [&](long count) {
    if (count == 0)
      AfxThrowDBFrameworkException(
          AFX_SQL_ERROR_NO_ROWS_AFFECTED, "01001",
          (std::string("The row was changed or deleted by another user; ") + pszNothing).c_str());
    AfxThrowDBFrameworkException(
        AFX_SQL_ERROR_MULTIPLE_ROWS_AFFECTED, "01001",
        (std::string("More than one row of the table matches the row; ") + pszNothing).c_str());
  };
  bool keyed = im.whereKeyed;
  if (!keyed) {
    // A copy, because binding stores addresses inside the values, and the originals are appended
    // to the write's parameters further down.
    ParamValues countParams = whereParams;
    SQLHSTMT h = SQL_NULL_HSTMT;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_pDatabase->m_hdbc, &h);
    if (!SQL_SUCCEEDED(rc)) m_pDatabase->ThrowDBException(rc);
    // Stays -1 if the count cannot be read; the write then goes ahead and its own row count
    // decides.
    long count = -1;
    try {
      countParams.Bind(h, this);
      std::string countSql = "SELECT COUNT(*) FROM " + QuotedTable(m_pDatabase, m_strTableName.str()) + where;
      rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(countSql.data()), SQL_NTS);
      if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc, h);
      SQLBIGINT n = 0;
      SQLLEN ind = 0;
      rc = SQLFetch(h);
      if (SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(SQLGetData(h, 1, SQL_C_SBIGINT, &n, 0, &ind)))
        count = static_cast<long>(n);
    } catch (CException*) {
      SQLFreeHandle(SQL_HANDLE_STMT, h);
      throw;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    // Nothing has been written up to here, so no transaction has to be undone.
    if (count == 0 || count > 1) fail(count);
  }
  // The values of SET come first and those of WHERE after them, in the order of the question marks
  // in sql + where. For a DELETE the first part is empty.
  for (auto& v : whereParams.values) params.values.push_back(v);
  // A transaction the program has already begun is left alone: neither committed nor rolled back
  // here, that remains with whoever began it.
  bool ownTrans = !keyed && m_pDatabase->CanTransact() && !m_pDatabase->IsInTransaction();
  if (ownTrans) m_pDatabase->BeginTrans();
  long count = 0;
  try {
    count = RunWrite(sql + where, &params);
  } catch (CException*) {
    if (ownTrans) m_pDatabase->Rollback();
    throw;
  }
  // A count of -1 passes as success, because a driver that cannot tell the number has not reported
  // a failure.
  if (count == 0 || count > 1) {
    if (ownTrans) m_pDatabase->Rollback();
    fail(count);
  }
  if (!ownTrans) return;
  // A commit that met another session's lock leaves the transaction open: the write's own
  // transaction is rolled back, so that the caller's retry starts clean and nothing stays pending.
  try {
    m_pDatabase->CommitTrans();
  } catch (CException*) {
    try {
      m_pDatabase->Rollback();
    } catch (CException* e) {
      // A failed rollback is dropped so that the caller gets the commit's error, which is the
      // cause.
      e->Delete();
    }
    throw;
  }
}

std::string CRecordset::EncodeMembers() const {
  std::string row;
  for (const Field& f : m_pImpl->fields) {
    // Both conditions are needed. The flag alone may be stale, as a program assigns the member
    // without clearing it: a null Int holds INT_MIN, and once it is set to 5 the cell stores 5 and
    // not null.
    if (f.isNull && MemberBytes(f) == PseudoNullBytes(f)) {
      AppendCell(row, "", -1);
    } else {
      std::string b = MemberBytes(f);
      AppendCell(row, b.data(), static_cast<int32_t>(b.size()));
    }
  }
  return row;
}

// ---------------------------------------------------------------------------------------------
// Writing

void CRecordset::RequireCurrent() const {
  // Covers both ends, a deleted row, and a position whose members were not loaded.
  if (m_bEOF || m_bBOF || m_bDeleted || !m_pImpl->curValid)
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_NO_CURRENT_RECORD, "HY109", "There is no current row");
}

// Needs no current row, so it works on an empty recordset too. The present members are put aside
// in saved for CancelUpdate and Update to restore, and base receives the null values, against
// which Update finds the fields the program has filled in.
void CRecordset::AddNew() {
  if (!IsOpen()) ThrowNotOpen();
  if (!m_bAppendable)
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_RECORDSET_READONLY, "HY092", "The recordset cannot add rows");
  CRecordsetImpl& im = *m_pImpl;
  if (m_nEditMode != noMode) CancelUpdate();
  im.saved.clear();
  im.savedNull.clear();
  for (Field& f : im.fields) {
    im.saved.push_back(MemberBytes(f));
    im.savedNull.push_back(f.isNull);
    SetPseudoNull(f);
    f.isNull = true;
    f.dirty = false;
  }
  im.base.clear();
  im.baseNull.clear();
  for (const Field& f : im.fields) {
    im.base.push_back(MemberBytes(f));
    im.baseNull.push_back(1);
  }
  m_nEditMode = addnew;
}

void CRecordset::Edit() {
  // Takes the members as they are now as the basis for comparison, so assignments made before Edit
  // do not count as changes.
  if (!IsOpen()) ThrowNotOpen();
  if (!m_bUpdatable)
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_RECORDSET_READONLY, "HY092", "The recordset is read-only");
  CRecordsetImpl& im = *m_pImpl;
  if (m_nEditMode != noMode) CancelUpdate();
  RequireCurrent();
  im.base.clear();
  im.baseNull.clear();
  for (Field& f : im.fields) {
    im.base.push_back(MemberBytes(f));
    im.baseNull.push_back(f.isNull);
    f.dirty = false;
  }
  // im.cur can be used as it stands: only a forward-only recordset loads past it from the buffers,
  // and that kind is not updatable.
  im.editRow = im.cur;
  m_nEditMode = edit;
}

void CRecordset::CancelUpdate() {
  CRecordsetImpl& im = *m_pImpl;
  if (m_nEditMode == noMode) return;
  // AddNew has overwritten the members with nulls, so the row before it comes from saved; in edit
  // mode base holds the row's own values.
  const auto& values = m_nEditMode == addnew ? im.saved : im.base;
  const auto& nulls = m_nEditMode == addnew ? im.savedNull : im.baseNull;
  for (size_t i = 0; i < im.fields.size() && i < values.size(); ++i) {
    SetMemberBytes(im.fields[i], values[i].data(), values[i].size());
    im.fields[i].isNull = nulls[i] != 0;
    im.fields[i].dirty = false;
  }
  m_nEditMode = noMode;
}

// On an exception from the database the edit mode stays as it was and the members keep the
// program's values, so the caller can correct them and call Update again, or drop them with
// CancelUpdate.
BOOL CRecordset::Update() {
  if (!IsOpen()) ThrowNotOpen();
  CRecordsetImpl& im = *m_pImpl;
  if (m_nEditMode == noMode)
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_ILLEGAL_MODE, "HY010", "Update without AddNew or Edit");
  // The fields to write: those changed since AddNew/Edit, or marked dirty.
  std::vector<size_t> changed;
  for (size_t i = 0; i < im.fields.size(); ++i) {
    Field& f = im.fields[i];
    // A member counts as changed when its bytes or its null flag differ from base. A null Int set
    // to 7 differs from INT_MIN, loses its flag and is written as 7; one left at INT_MIN stays
    // null and out of the statement.
    bool differs = MemberBytes(f) != im.base[i] || (f.isNull != (im.baseNull[i] != 0));
    if (differs && f.isNull && MemberBytes(f) != PseudoNullBytes(f))
      f.isNull = false;  // a value was assigned
    if (f.dirty || differs || (m_dwOptions & noDirtyFieldCheck)) changed.push_back(i);
  }
  // Nothing to write returns FALSE and ends the mode. An AddNew without any assignment therefore
  // adds no row.
  if (changed.empty()) {
    CancelUpdate();
    return FALSE;
  }
  std::string table = QuotedTable(m_pDatabase, m_strTableName.str());
  ParamValues params;
  std::string sql;
  auto valueOf = [&](size_t i) {
    Field& f = im.fields[i];
    bool isNull = f.isNull && MemberBytes(f) == PseudoNullBytes(f);
    params.Add(f.kind, MemberBytes(f), isNull);
  };
  if (m_nEditMode == addnew) {
    std::string names, marks;
    // Only changed fields are named, so the table's defaults fill the others. Name, mark and value
    // are added in one pass, which keeps their order the same.
    for (size_t i : changed) {
      if (!names.empty()) {
        names += ", ";
        marks += ", ";
      }
      names += m_pDatabase->QuoteName(im.fields[i].bareName.c_str()).str();
      marks += "?";
      valueOf(i);
    }
    sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    // The new row is not put into im.cache; a scrollable recordset shows it after a Requery.
    RunWrite(sql, &params);
    // The current row is the one before AddNew again.
    for (size_t i = 0; i < im.fields.size(); ++i) {
      SetMemberBytes(im.fields[i], im.saved[i].data(), im.saved[i].size());
      im.fields[i].isNull = im.savedNull[i] != 0;
      im.fields[i].dirty = false;
    }
    m_nEditMode = noMode;
    return TRUE;
  }

  sql = "UPDATE " + table + " SET ";
  bool first = true;
  for (size_t i : changed) {
    if (!first) sql += ", ";
    first = false;
    sql += m_pDatabase->QuoteName(im.fields[i].bareName.c_str()).str() + " = ?";
    valueOf(i);
  }
  std::string where;
  ParamValues whereParams;
  // The WHERE values go into a list of their own, because WriteOneRow may need them twice: for
  // counting and for the write.
  WhereOfRow(where, &whereParams);
  WriteOneRow(sql, &params, where, &whereParams, "nothing was written");
  // The row kept for scrolling shows what was written.
  std::string row = EncodeMembers();
  // EncodeMembers covers the bound fields only. The cells of surplus columns are carried over from
  // the old row, so that column indexes still fit and GetFieldValue finds them.
  for (size_t c = im.fields.size(); c < im.cols.size(); ++c) {
    const char* p = nullptr;
    int32_t len = -1;
    if (CellAt(im.cur, c, p, len)) AppendCell(row, p, len);
  }
  im.cur = row;
  if (m_bScrollable && im.pos >= 0 && im.pos < static_cast<long>(im.cache.size())) im.cache[im.pos] = row;
  for (Field& f : im.fields) f.dirty = false;
  m_nEditMode = noMode;
  return TRUE;
}

void CRecordset::Delete() {
  if (!IsOpen()) ThrowNotOpen();
  if (!m_bUpdatable)
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_RECORDSET_READONLY, "HY092", "The recordset is read-only");
  CRecordsetImpl& im = *m_pImpl;
  if (m_nEditMode != noMode) CancelUpdate();
  RequireCurrent();
  // Also works without a preceding Edit, so the row as read is set here for WhereOfRow.
  im.editRow = im.cur;
  ParamValues params;
  std::string sql = "DELETE FROM " + QuotedTable(m_pDatabase, m_strTableName.str());
  std::string where;
  ParamValues whereParams;
  WhereOfRow(where, &whereParams);
  WriteOneRow(sql, &params, where, &whereParams, "nothing was deleted");
  // The row keeps its place in the cache and is only marked, so the positions of the other rows do
  // not shift. The program has to move before it can edit or delete again.
  if (im.pos >= 0 && im.pos < static_cast<long>(im.deleted.size())) im.deleted[im.pos] = 1;
  m_bDeleted = TRUE;
  im.curValid = false;
}

// ---------------------------------------------------------------------------------------------
// Dynaset: the current row as the table has it now

void CRecordset::RefreshCurrent() {
  CRecordsetImpl& im = *m_pImpl;
  // Leaves the cached row as it is unless it can be found again: a snapshot is not re-read, a
  // statement given by the caller cannot be rebuilt for one row, and a row already marked deleted
  // stays so.
  if ((m_nOpenType != dynaset && m_nOpenType != dynamic) || !im.builtSelect || m_strTableName.IsEmpty() ||
      im.deleted[im.pos])
    return;
  ReadKeys();
  // Comparing all columns would miss a row that another connection changed and would show it as
  // deleted, so without a key nothing is re-read.
  if (im.keyFields.empty()) return;
  std::string list;
  for (const Field& f : im.fields) {
    if (!list.empty()) list += ", ";
    list += f.name;
  }
  std::string sql =
      "SELECT " + list + " FROM " + Trim(im.sourceSQL.empty() ? GetDefaultSQL().str() : im.sourceSQL);
  ParamValues params;
  im.editRow = im.cur;
  WhereOfRow(sql, &params);
  SQLHSTMT h = SQL_NULL_HSTMT;
  SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_pDatabase->m_hdbc, &h);
  if (!SQL_SUCCEEDED(rc)) m_pDatabase->ThrowDBException(rc);
  try {
    params.Bind(h, this);
    sql = m_pDatabase->NativeSQL(sql);
    rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc, h);
    for (size_t i = 0; i < im.fields.size(); ++i) {
      Field& f = im.fields[i];
      if (f.bound)
        Check(SQLBindCol(h, static_cast<SQLUSMALLINT>(i + 1), f.cType, im.bindBuf.data() + f.offset,
                         static_cast<SQLLEN>(f.bufSize),
                         reinterpret_cast<SQLLEN*>(im.bindBuf.data() + f.indOffset)));
    }
    std::string row;
    if (FetchRow(h, row)) {
      // Both copies are replaced: im.cur for the members, which Move loads next, and the cache for
      // later scrolling.
      im.cur = row;
      im.cache[im.pos] = row;
    } else {
      im.deleted[im.pos] = 1;
    }
  } catch (CException*) {
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    throw;
  }
  SQLFreeHandle(SQL_HANDLE_STMT, h);
}

// ---------------------------------------------------------------------------------------------
// Field status

int CRecordset::FieldIndex(void* pv) const {
  // A member is known by its address, as the program passes the address of the same variable it
  // named in the exchange.
  const auto& fields = m_pImpl->fields;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].value == pv) return static_cast<int>(i);
  return -1;
}

void CRecordset::SetFieldNull(void* pv, BOOL bNull) {
  auto& fields = m_pImpl->fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    Field& f = fields[i];
    // A null pv means each field. Parameters are not touched in that case; they are looked at
    // below only when the address given is not a field.
    if (pv && f.value != pv) continue;
    f.isNull = bNull != FALSE;
    if (bNull) SetPseudoNull(f);
    // Marked dirty in both directions, so Update writes the field even if its value compares
    // equal.
    f.dirty = true;
  }
  if (pv && FieldIndex(pv) < 0) {
    for (Param& p : m_pImpl->params)
      if (p.value == pv) p.isNull = bNull != FALSE;
  }
}

BOOL CRecordset::IsFieldNull(void* pv) const {
  int i = FieldIndex(pv);
  if (i >= 0) return m_pImpl->fields[static_cast<size_t>(i)].isNull ? TRUE : FALSE;
  for (const Param& p : m_pImpl->params)
    if (p.value == pv) return p.isNull ? TRUE : FALSE;
  return FALSE;
}

BOOL CRecordset::IsFieldNullable(void* pv) const {
  int i = FieldIndex(pv);
  return i >= 0 && m_pImpl->fields[static_cast<size_t>(i)].nullable ? TRUE : FALSE;
}

void CRecordset::SetFieldDirty(void* pv, BOOL bDirty) {
  for (Field& f : m_pImpl->fields)
    if (!pv || f.value == pv) f.dirty = bDirty != FALSE;
}

BOOL CRecordset::IsFieldDirty(void* pv) const {
  int i = FieldIndex(pv);
  if (i < 0) return FALSE;
  const Field& f = m_pImpl->fields[static_cast<size_t>(i)];
  // A member assigned directly leaves the flag false, so during AddNew or Edit the value is also
  // compared with the one taken at the start. Outside an edit only the flag counts.
  if (f.dirty) return TRUE;
  if (m_nEditMode == noMode || static_cast<size_t>(i) >= m_pImpl->base.size()) return FALSE;
  return MemberBytes(f) != m_pImpl->base[static_cast<size_t>(i)] ? TRUE : FALSE;
}

void CRecordset::SetParamNull(int nIndex, BOOL bNull) {
  auto& params = m_pImpl->params;
  // The index counts the parameters from 0 in exchange order. One out of range is ignored, and
  // since Open collects the parameters anew, the flag has to be set after it, for use by Requery.
  if (nIndex >= 0 && static_cast<size_t>(nIndex) < params.size())
    params[static_cast<size_t>(nIndex)].isNull = bNull != FALSE;
}

// ---------------------------------------------------------------------------------------------
// Values by column

short CRecordset::GetODBCFieldCount() const {
  return static_cast<short>(m_pImpl->cols.size());
}

int CRecordset::ColumnIndex(LPCTSTR lpszName) const {
  // The driver's column names are tried first and the bound fields after them, without regard to
  // case; of equal names the first wins.
  std::string want = Upper(Unbracket(lpszName ? lpszName : ""));
  const auto& cols = m_pImpl->cols;
  for (size_t i = 0; i < cols.size(); ++i)
    if (Upper(cols[i].m_strName.str()) == want) return static_cast<int>(i);
  // A bound field may be named with its table: "[scr].[NUM]".
  const auto& fields = m_pImpl->fields;
  for (size_t i = 0; i < fields.size(); ++i)
    if (Upper(fields[i].bareName) == want || Upper(fields[i].name) == Upper(lpszName ? lpszName : ""))
      return static_cast<int>(i);
  return -1;
}

void CRecordset::GetODBCFieldInfo(short nIndex, CODBCFieldInfo& fieldinfo) {
  if (nIndex < 0 || nIndex >= GetODBCFieldCount())
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_FIELD_NOT_FOUND, "07009", "No such column");
  const CODBCFieldInfo& c = m_pImpl->cols[static_cast<size_t>(nIndex)];
  fieldinfo.m_strName = c.m_strName;
  fieldinfo.m_nSQLType = c.m_nSQLType;
  fieldinfo.m_nPrecision = c.m_nPrecision;
  fieldinfo.m_nScale = c.m_nScale;
  fieldinfo.m_nNullability = c.m_nNullability;
}

void CRecordset::GetODBCFieldInfo(LPCTSTR lpszName, CODBCFieldInfo& fieldinfo) {
  int i = ColumnIndex(lpszName);
  if (i < 0) {
    CString text;
    text.Format("No column named %s", lpszName ? lpszName : "");
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_FIELD_NOT_FOUND, "42S22", text);
  }
  GetODBCFieldInfo(static_cast<short>(i), fieldinfo);
}

void CRecordset::GetFieldValue(LPCTSTR lpszName, CString& strValue) {
  int i = ColumnIndex(lpszName);
  if (i < 0) {
    CString text;
    text.Format("No column named %s", lpszName ? lpszName : "");
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_FIELD_NOT_FOUND, "42S22", text);
  }
  GetFieldValue(static_cast<short>(i), strValue);
}

void CRecordset::GetFieldValue(short nIndex, CString& strValue) {
  if (!IsOpen()) ThrowNotOpen();
  CRecordsetImpl& im = *m_pImpl;
  if (im.bulk)
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_ILLEGAL_MODE, "HY010",
                                 "A rowset gives its values in its arrays");
  // The checks come before the cell is built: with no current row the buffers hold nothing that
  // may be handed out.
  RequireCurrent();
  MaterializeCurrent();
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= im.cols.size())
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_FIELD_NOT_FOUND, "07009", "No such column");
  const char* p = nullptr;
  int32_t len = -1;
  CellAt(im.cur, static_cast<size_t>(nIndex), p, len);
  // The field's kind tells how the cell's bytes are to be read; without a field the cell is text
  // or raw bytes already.
  const Field* f =
      static_cast<size_t>(nIndex) < im.fields.size() ? &im.fields[static_cast<size_t>(nIndex)] : nullptr;
  strValue = FormatCell(f, p, len);
}

void CRecordset::GetFieldValue(LPCTSTR lpszName, CDBVariant& varValue, short nFieldType) {
  int i = ColumnIndex(lpszName);
  if (i < 0) {
    CString text;
    text.Format("No column named %s", lpszName ? lpszName : "");
    AfxThrowDBFrameworkException(AFX_SQL_ERROR_FIELD_NOT_FOUND, "42S22", text);
  }
  GetFieldValue(static_cast<short>(i), varValue, nFieldType);
}

void CRecordset::GetFieldValue(short nIndex, CDBVariant& varValue, short nFieldType) {
  CString text;
  // Called first for its checks too: it throws when the recordset is closed, has no current row or
  // lacks the column, and it brings im.cur up to date. The cell can then be read directly below.
  GetFieldValue(nIndex, text);
  CRecordsetImpl& im = *m_pImpl;
  const char* p = nullptr;
  int32_t len = -1;
  CellAt(im.cur, static_cast<size_t>(nIndex), p, len);
  varValue.Clear();
  // A null column leaves the variant cleared. The test uses the cell's length, because the text
  // would be empty for an empty value as well.
  if (len < 0) return;
  DWORD type = DBVT_STRING;
  SQLSMALLINT sqlType = im.cols[static_cast<size_t>(nIndex)].m_nSQLType;
  // Without a wish from the caller the column's SQL type decides. Decimal and numeric types fall
  // to the default branch and come as text, which keeps their digits exact.
  if (nFieldType == DEFAULT_FIELD_TYPE) {
    switch (sqlType) {
      case SQL_BIT:
        type = DBVT_BOOL;
        break;
      case SQL_TINYINT:
        type = DBVT_UCHAR;
        break;
      case SQL_SMALLINT:
        type = DBVT_SHORT;
        break;
      case SQL_INTEGER:
      case SQL_BIGINT:
        type = DBVT_LONG;
        break;
      case SQL_REAL:
        type = DBVT_SINGLE;
        break;
      case SQL_FLOAT:
      case SQL_DOUBLE:
        type = DBVT_DOUBLE;
        break;
      case SQL_TYPE_DATE:
      case SQL_TYPE_TIME:
      case SQL_TYPE_TIMESTAMP:
      case SQL_DATE:
      case SQL_TIME:
      case SQL_TIMESTAMP:
        type = DBVT_DATE;
        break;
      default:
        type = IsBinarySqlType(sqlType) ? DBVT_BINARY : DBVT_STRING;
        break;
    }
  } else {
    switch (nFieldType) {
      case SQL_C_BIT:
        type = DBVT_BOOL;
        break;
      case SQL_C_UTINYINT:
      case SQL_C_TINYINT:
      case SQL_C_STINYINT:
        type = DBVT_UCHAR;
        break;
      case SQL_C_SHORT:
      case SQL_C_SSHORT:
        type = DBVT_SHORT;
        break;
      case SQL_C_LONG:
      case SQL_C_SLONG:
        type = DBVT_LONG;
        break;
      case SQL_C_FLOAT:
        type = DBVT_SINGLE;
        break;
      case SQL_C_DOUBLE:
        type = DBVT_DOUBLE;
        break;
      case SQL_C_TIMESTAMP:
      case SQL_C_TYPE_TIMESTAMP:
        type = DBVT_DATE;
        break;
      case SQL_C_BINARY:
        type = DBVT_BINARY;
        break;
      default:
        type = DBVT_STRING;
        break;
    }
  }
  // Numbers and dates are converted from the formatted text, so one path serves bound fields and
  // unbound columns alike, whatever type either was fetched as.
  const char* s = text.GetString();
  switch (type) {
    case DBVT_BOOL:
      varValue.m_boolVal = std::strtol(s, nullptr, 10) != 0 ? TRUE : FALSE;
      break;
    case DBVT_UCHAR:
      varValue.m_chVal = static_cast<unsigned char>(std::strtol(s, nullptr, 10));
      break;
    case DBVT_SHORT:
      varValue.m_iVal = static_cast<short>(std::strtol(s, nullptr, 10));
      break;
    case DBVT_LONG:
      varValue.m_lVal = std::strtol(s, nullptr, 10);
      break;
    case DBVT_SINGLE:
      varValue.m_fltVal = std::strtof(s, nullptr);
      break;
    case DBVT_DOUBLE:
      varValue.m_dblVal = std::strtod(s, nullptr);
      break;
    case DBVT_DATE: {
      auto* ts = new TIMESTAMP_STRUCT();
      // All parts start at 0, so a text with a date alone, such as "2024-05-01", fills three of
      // them and leaves the time at midnight.
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
      std::sscanf(s, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &se);
      ts->year = static_cast<SQLSMALLINT>(y);
      ts->month = static_cast<SQLUSMALLINT>(mo);
      ts->day = static_cast<SQLUSMALLINT>(d);
      ts->hour = static_cast<SQLUSMALLINT>(h);
      ts->minute = static_cast<SQLUSMALLINT>(mi);
      ts->second = static_cast<SQLUSMALLINT>(se);
      varValue.m_pdate = ts;
      break;
    }
    case DBVT_BINARY: {
      auto* lb = new CLongBinary();
      // Taken from the cell and not from the text, so that the bytes arrive unformatted and zero
      // bytes count like any others.
      lb->Assign(p, static_cast<SQLULEN>(len));
      varValue.m_pbinary = lb;
      break;
    }
    default:
      varValue.m_pstring = new CString(text);
      type = DBVT_STRING;
      break;
  }
  // Set last, after the matching member has been filled, so the type names the member that holds
  // the value.
  varValue.m_dwType = type;
}
