// The string class of the system: UTF-8 text whose lengths and positions count characters,
// so that Russian text is measured and cut letter by letter.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

#include "wintypes.h"

// The single data member is a std::string, so copying, moving and destruction can all be
// defaulted. GetByteLength, the constructor with nBytes and the buffer methods count bytes;
// indexes elsewhere count characters and are resolved by walking the text.
class ULM_EXPORT CString {
 public:
  CString() = default;
  CString(const CString& s) = default;
  CString(CString&& s) noexcept = default;
  // Not explicit, so a C string can be passed wherever a CString is expected. Null gives an empty
  // string.
  CString(const char* psz);
  CString(const char* pch, int nBytes);
  CString(const unsigned char* psz) : CString(reinterpret_cast<const char*>(psz)) {}
  CString(char ch, int nRepeat = 1);
  CString(wchar_t ch, int nRepeat = 1);
  // Goes through wchar_t, which holds a whole code point on platforms where it has 32 bits.
  CString(char32_t ch, int nRepeat = 1) : CString(static_cast<wchar_t>(ch), nRepeat) {}
  CString(const std::string& s) : m_str(s) {}
  CString(std::string&& s) : m_str(std::move(s)) {}
  CString(std::string_view s) : m_str(s) {}
  ~CString() = default;

  CString& operator=(const CString& s) = default;
  CString& operator=(CString&& s) noexcept = default;
  CString& operator=(const char* psz);
  CString& operator=(char ch);
  CString& operator=(wchar_t ch);
  CString& operator=(const std::string& s);

  CString& operator+=(const CString& s);
  CString& operator+=(const char* psz);
  CString& operator+=(char ch);
  CString& operator+=(wchar_t ch);

  // Access to the bytes.
  operator const char*() const { return m_str.c_str(); }
  // The pointer belongs to the string and is valid until the text is next changed or the object
  // destroyed; the same holds for view().
  const char* GetString() const { return m_str.c_str(); }
  const std::string& str() const { return m_str; }
  std::string_view view() const { return m_str; }
  // "Мир" gives 6 here and 3 from GetLength. Use this one to size byte buffers.
  int GetByteLength() const { return static_cast<int>(m_str.size()); }

  // Length and positions are in characters.
  int GetLength() const;
  // Takes constant time, whereas comparing GetLength() with 0 scans the text.
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  wchar_t GetAt(int nIndex) const;
  // A template, so that an index of whatever integer type matches exactly. With a plain int
  // parameter, s[i] for a size_t i would be ambiguous with the built-in subscript reached through
  // operator const char*. It returns a copy, so writing goes through SetAt.
  template <typename I>
    requires std::is_integral_v<I>
  wchar_t operator[](I nIndex) const { return GetAt(static_cast<int>(nIndex)); }
  void SetAt(int nIndex, wchar_t ch);

  CString Left(int nCount) const;
  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(const char* pszCharSet) const;
  CString SpanExcluding(const char* pszCharSet) const;

  int Find(wchar_t ch, int nStart = 0) const;
  // The step through unsigned char prevents sign extension: a signed char of -23 becomes U+00E9,
  // not a huge value. The char is thus taken as a code point and encoded, while the constructor
  // and += for char store the raw byte. The other char overloads below do the same.
  int Find(char ch, int nStart = 0) const { return Find(static_cast<wchar_t>(static_cast<unsigned char>(ch)), nStart); }
  int Find(const char* pszSub, int nStart = 0) const;
  int ReverseFind(wchar_t ch) const;
  int ReverseFind(char ch) const { return ReverseFind(static_cast<wchar_t>(static_cast<unsigned char>(ch))); }
  int FindOneOf(const char* pszCharSet) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();
  CString& Trim(wchar_t ch);
  CString& Trim(const char* pszTargets);
  CString& TrimLeft();
  CString& TrimLeft(wchar_t ch);
  CString& TrimLeft(const char* pszTargets);
  CString& TrimRight();
  CString& TrimRight(wchar_t ch);
  CString& TrimRight(const char* pszTargets);
  CString& Trim(char ch) { return Trim(static_cast<wchar_t>(static_cast<unsigned char>(ch))); }
  CString& TrimLeft(char ch) { return TrimLeft(static_cast<wchar_t>(static_cast<unsigned char>(ch))); }
  CString& TrimRight(char ch) { return TrimRight(static_cast<wchar_t>(static_cast<unsigned char>(ch))); }

  int Replace(wchar_t chOld, wchar_t chNew);
  int Replace(char chOld, char chNew) {
    return Replace(static_cast<wchar_t>(static_cast<unsigned char>(chOld)), static_cast<wchar_t>(static_cast<unsigned char>(chNew)));
  }
  // Returns the number of replacements. With no match the text is not touched, so pointers into it
  // stay valid.
  int Replace(const char* pszOld, const char* pszNew);
  int Remove(wchar_t ch);
  int Remove(char ch) { return Remove(static_cast<wchar_t>(static_cast<unsigned char>(ch))); }
  int Insert(int nIndex, wchar_t ch);
  int Insert(int nIndex, char ch) { return Insert(nIndex, static_cast<wchar_t>(static_cast<unsigned char>(ch))); }
  int Insert(int nIndex, const char* psz);
  int Delete(int nIndex, int nCount = 1);

  // printf semantics with numbers in the C locale; widths and precisions of %s count characters.
  void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  // The attribute lets the compiler check arguments against the format. Its indexes are 2 and 3
  // because the hidden this parameter is number 1.
  void AppendFormat(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* pszFormat, va_list args);
  void AppendFormatV(const char* pszFormat, va_list args);
  // Numbered inserts of message texts: "%1", "%2!d!", "%1!s!".
  void FormatMessage(const char* pszFormat, ...);
  BOOL LoadString(UINT nID);

  // The result is -1, 0 or 1, and a null psz counts as empty text; this holds for all four
  // comparisons.
  int Compare(const char* psz) const;
  int CompareNoCase(const char* psz) const;
  // Does not ask the process locale: the order is by code point, with ё moved next to е.
  int Collate(const char* psz) const;
  int CollateNoCase(const char* psz) const;

  // Buffer access in bytes, for code that fills a character buffer.
  char* GetBuffer(int nMinBufLength = 0);
  char* GetBufferSetLength(int nNewLength);
  // Must follow GetBuffer before the string is used as text again. With -1 the length is found by
  // the first NUL; otherwise nNewLength is in bytes.
  void ReleaseBuffer(int nNewLength = -1);
  // A request the library may ignore; if it is honoured, the text moves and older pointers become
  // invalid.
  void FreeExtra() { m_str.shrink_to_fit(); }

  friend ULM_EXPORT CString operator+(const CString& a, const CString& b);
  friend ULM_EXPORT CString operator+(const CString& a, const char* b);
  friend ULM_EXPORT CString operator+(const char* a, const CString& b);
  friend ULM_EXPORT CString operator+(const CString& a, char b);
  friend ULM_EXPORT CString operator+(char a, const CString& b);
  friend ULM_EXPORT CString operator+(const CString& a, wchar_t b);
  friend ULM_EXPORT CString operator+(wchar_t a, const CString& b);

 private:
  // Byte offset of character nIndex (clamped to the end).
  size_t ByteOffset(int nIndex) const;
  size_t ByteOffsetFrom(size_t from, int nChars) const;
  bool IsAscii() const;

  // Meant to be UTF-8 but not checked on entry, so the methods must cope with broken sequences, as
  // TrimBy does for a malformed tail.
  std::string m_str;
};

// Compares the bytes in full, including embedded NULs. The forms with const char* go through
// Compare and see the C string up to its first NUL, with null equal to empty.
inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
// The operand on the left cannot be the object, so the comparison is turned round; for the
// ordering operators the sign flips too, so a < b becomes b.Compare(a) > 0.
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const CString& b) { return !(a == b); }
// Uses plain code point order, so containers sorted with < put ё after я; Collate has to be called
// where е and ё should be neighbours.
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
inline bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
inline bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
inline bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
inline bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }

// Numbered-insert formatting of message texts. Each "%n" takes argument n; "!x!" after it gives the
// printf conversion of that argument (default "s"). "%%" is a percent sign, "%0" ends the text.
ULM_EXPORT CString FormatNumbered(const char* pszFormat, ...);
// Argument types come from the text itself and the compiler does not check them, so "%1!d!" needs
// an int and a bare "%1" a C string.
ULM_EXPORT CString FormatNumberedV(const char* pszFormat, va_list args);
// The same with string inserts only, as used for texts from the resource tables.
ULM_EXPORT CString FormatNumberedStrings(const char* pszFormat, const char* const* inserts, int nInserts);
ULM_EXPORT void AfxFormatString1(CString& rString, UINT nIDS, const char* psz1);
ULM_EXPORT void AfxFormatString2(CString& rString, UINT nIDS, const char* psz1, const char* psz2);
ULM_EXPORT void AfxFormatStrings(CString& rString, const char* pszFormat, const char* const* rglpsz, int nString);

// The resource layer registers how a text is found by its number; without it, LoadString fails.
typedef bool (*ULM_STRING_LOADER)(UINT nID, std::string& out);
// Holds one loader at a time: a later call replaces the earlier one. It should return false for an
// unknown number, which LoadString reports as FALSE.
ULM_EXPORT void AfxSetStringLoader(ULM_STRING_LOADER pfn);

// Hash of a string for the framework's maps.
template <>
struct std::hash<CString> {
  // Hashes the same bytes that operator== between two CStrings compares, so equal keys get equal
  // hashes. Letter case counts.
  size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
