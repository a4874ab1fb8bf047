/*
 * Converts text between UTF-8 and the supported code pages. The public functions first return the
 * input unchanged for an unknown page, for UTF-8 and for pure ASCII. Other text goes through a
 * SingleByte table, which is built on first use by running Convert over the 128 upper bytes. A
 * page known to IconvName but not to Table still works, through Convert directly.
 */
#include "CodePage.h"

#include <errno.h>
#include <iconv.h>

#include "core/Utf8.h"

namespace {

// A null result marks an unknown page, and the public functions test for it before anything else.
const char* IconvName(UINT cp) {
  switch (cp) {
    case CP_ACP:
    case 1251:
      return "CP1251";
    case CP_OEMCP:
    case 866:
      return "CP866";
    case 1252:
      return "CP1252";
    case 1257:
      return "CP1257";
    case 20866:
      return "KOI8-R";
    case CP_UTF8:
      return "UTF-8";
    default:
      return nullptr;
  }
}

// Converts with iconv, replacing what cannot be converted by '?' (or, from UTF-8 with `references`,
// by the character's numeric reference "&#N;") and going on after it.
std::string Convert(std::string_view in, const char* from, const char* to, bool fromUtf8, bool* lossy,
                    bool references = false) {
  // iconv_open takes the target first and the source second.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    if (lossy) *lossy = true;
    return std::string(in);
  }
  std::string out;
  // Room for four bytes per input byte, the longest UTF-8 sequence; the loop still grows the
  // buffer when that is not enough.
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (srcLeft > 0) {
    // iconv moves src and dst forward and lowers both counters, so after an error the loop goes on
    // from where it stopped.
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      // Resizing may move the buffer, so the write position is kept as an offset and turned back
      // into a pointer afterwards.
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL: skip one character of the input.
    if (lossy) *lossy = true;
    size_t skip = 1;
    std::string replacement = "?";
    if (fromUtf8) {
      int len = 1;
      char32_t c = ulm::utf8::Decode(src, srcLeft, 0, &len);
      skip = len > 0 ? static_cast<size_t>(len) : 1;
      if (references && len > 0) replacement = "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
    }
    // Keeps the unsigned srcLeft from wrapping round when a sequence is cut off at the end of the
    // input.
    if (skip > srcLeft) skip = srcLeft;
    src += skip;
    srcLeft -= skip;
    while (dstLeft < replacement.size()) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
    }
    for (char r : replacement) *dst++ = r;
    dstLeft -= replacement.size();
    // Puts the converter back into its initial state before it goes on after the skipped
    // character.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(dst - out.data());
  iconv_close(cd);
  return out;
}

// A single-byte code page as tables, made once from iconv's conversion of its 128 upper bytes:
// long texts (pages, tables) convert without a call per character.
class SingleByte {
 public:
  // Fills both directions at once. For 1251, byte 0xCF is U+041F, so m_upper[0x4F] holds its UTF-8
  // form and m_byte[0x041F] holds 0xCF.
  explicit SingleByte(UINT codePage) {
    const char* name = IconvName(codePage);
    for (int b = 0x80; b < 0x100; ++b) {
      std::string one(1, char(b));
      bool lossy = false;
      std::string u = Convert(one, name, "UTF-8", false, &lossy);
      // An undefined byte leaves its m_upper entry empty, which is how To recognises it.
      if (lossy || u.empty()) continue;
      int len = 0;
      char32_t cp = ulm::utf8::Decode(u.data(), u.size(), 0, &len);
      m_upper[b - 0x80] = u;
      if (cp < 0x10000) m_byte[cp] = (unsigned char)b;
    }
  }
  // UTF-8 to the code page; what it lacks becomes '?' or, for a page, its numeric reference.
  std::string From(std::string_view text, bool* lossy, bool references) const {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
      // Copies a whole run of ASCII at once, since those bytes are the same in UTF-8 and in the
      // code page.
      size_t run = i;
      while (run < text.size() && (unsigned char)text[run] < 0x80) ++run;
      if (run > i) {
        out.append(text, i, run - i);
        i = run;
        continue;
      }
      int len = 1;
      char32_t cp = ulm::utf8::Decode(text.data(), text.size(), i, &len);
      i += len;
      // Zero means that the page lacks the character, because only bytes from 0x80 up are ever
      // stored.
      unsigned char b = cp < 0x10000 ? m_byte[cp] : 0;
      if (b) {
        out += char(b);
        continue;
      }
      if (lossy) *lossy = true;
      // U+FFFD is the replacement character, and a reference to it would show nothing useful, so
      // it becomes '?'.
      if (references && cp != 0xFFFD)
        out += "&#" + std::to_string((unsigned long)cp) + ";";
      else
        out += '?';
    }
    return out;
  }
  // The code page's bytes to UTF-8; a byte it does not define becomes '?'.
  std::string To(std::string_view bytes, bool* lossy) const {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
      if (c < 0x80) {
        out += char(c);
      } else if (!m_upper[c - 0x80].empty()) {
        out += m_upper[c - 0x80];
      } else {
        if (lossy) *lossy = true;
        out += '?';
      }
    }
    return out;
  }

 private:
  std::string m_upper[128];
  unsigned char m_byte[0x10000] = {};
};

// Each table is made at the first request for its page and lives until the program ends, so the
// pointer stays valid. Initialisation of such local statics is thread-safe in C++.
const SingleByte* Table(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case 1251: {
      static const SingleByte t(1251);
      return &t;
    }
    case CP_OEMCP:
    case 866: {
      static const SingleByte t(866);
      return &t;
    }
    case 1252: {
      static const SingleByte t(1252);
      return &t;
    }
    case 1257: {
      static const SingleByte t(1257);
      return &t;
    }
    case 20866: {
      static const SingleByte t(20866);
      return &t;
    }
    default:
      return nullptr;
  }
}

}  // namespace

namespace ulm {

std::string ToCodePage(std::string_view text, UINT codePage, bool* lossy) {
  // Cleared here because the converters only ever set it to true.
  if (lossy) *lossy = false;
  const char* name = IconvName(codePage);
  if (!name) {
    if (lossy) *lossy = true;
    return std::string(text);
  }
  if (codePage == CP_UTF8 || utf8::IsAscii(text)) return std::string(text);
  if (const SingleByte* table = Table(codePage)) return table->From(text, lossy, false);
  return Convert(text, "UTF-8", name, true, lossy);
}

// There is no loss report, since references keep the characters: in a 1252 page U+0416 becomes
// "&#1046;".
std::string ToCodePageHtml(std::string_view text, UINT codePage) {
  const char* name = IconvName(codePage);
  if (!name || codePage == CP_UTF8 || utf8::IsAscii(text)) return std::string(text);
  if (const SingleByte* table = Table(codePage)) return table->From(text, nullptr, true);
  return Convert(text, "UTF-8", name, true, nullptr, true);
}

std::string FromCodePage(std::string_view bytes, UINT codePage, bool* lossy) {
  if (lossy) *lossy = false;
  const char* name = IconvName(codePage);
  if (!name) {
    if (lossy) *lossy = true;
    return std::string(bytes);
  }
  if (codePage == CP_UTF8 || utf8::IsAscii(bytes)) return std::string(bytes);
  if (const SingleByte* table = Table(codePage)) return table->To(bytes, lossy);
  return Convert(bytes, name, "UTF-8", false, lossy);
}

}  // namespace ulm
