// Graphic-buffer files: records, counted strings in code page 1251, the registration of buffers.
#include "krenolt/GbuFile.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "krenolt/KrenoltDoc.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrObj.h"
#include "semvolt/CurBases.h"
#include "system/CodePage.h"
#include "system/Profile.h"
#include "tolvar/ProfileFunc.h"

namespace {

// Writes and reads graphic-buffer records as packed binary, and keeps the table that ties buffer
// numbers to file names in an ini file. Fields go out one after another with no tags or padding,
// so AppendGbuRecord and ReadRecord must agree on order, widths and the system number passed in.
// Text passes through a length prefix with several forms, shared by the string writer and reader.
// The buffer functions look names up through GetBufName and change the table through SetBufName,
// after any file operation has succeeded.
template <class T>
void Put(std::string& out, T v) {
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof v);  // little-endian host, as the file
  out.append(b, sizeof b);
}

// A length in the shortest form: one byte, 0xFF and 16 bits, or 0xFF 0xFFFF and 32 bits (0xFFFE and
// 0xFFFF as 16-bit lengths are the markers of the other forms).
void PutLength(std::string& out, uint32_t n) {
  // 254 gives FE; 255 gives FF FF 00, since FF alone is the marker; 300 gives FF 2C 01; 65534
  // gives FF FF FF FE FF 00 00.
  if (n < 255) {
    Put<unsigned char>(out, (unsigned char)n);
  } else if (n < 0xFFFE) {
    Put<unsigned char>(out, 0xFF);
    Put<uint16_t>(out, uint16_t(n));
  } else {
    Put<unsigned char>(out, 0xFF);
    Put<uint16_t>(out, 0xFFFF);
    Put<uint32_t>(out, n);
  }
}

CString Lower(CString s) {
  s.MakeLower();
  return s;
}

}  // namespace

// Mode 0 is the versioned extension used for registered names, modes 2 and 3 are search patterns,
// and any other mode gives the plain extension.
CString GetGbuExt(int mode) {
  switch (mode) {
    case 0: {
      CString e;
      e.Format(".gbu%d", kGbuVersion);
      return e;
    }
    case 2: return "*.gbu";
    case 3: return "*.gbu*";
    default: return ".gbu";
  }
}

void AppendGbuString(std::string& out, const CString& text) {
  bool lossy = false;
  std::string bytes = ulm::ToCodePage(text.view(), 1251, &lossy);
  if (lossy) {
    // Characters the code page lacks: the 16-bit form, counted in 16-bit characters.
    std::u16string wide;
    std::string_view s = text.view();
    for (size_t i = 0; i < s.size();) {
      unsigned char c = (unsigned char)s[i];
      char32_t cp = c;
      int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      // Keeps the payload bits of the UTF-8 lead byte. For CE A9 the length is 2, the mask is 1F
      // and the lead gives 0E; adding the low six bits of A9 gives 3A9.
      if (len > 1) cp = c & (0xFF >> (len + 1));
      for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
      i += size_t(len);
      if (cp >= 0x10000) {
        // Above FFFF a character becomes a surrogate pair: 1F600 less 10000 is F600, giving D83D
        // and DE00. The length written below counts it as two.
        cp -= 0x10000;
        wide.push_back(char16_t(0xD800 + (cp >> 10)));
        wide.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
      } else {
        wide.push_back(char16_t(cp));
      }
    }
    Put<unsigned char>(out, 0xFF);
    Put<uint16_t>(out, 0xFFFE);
    PutLength(out, uint32_t(wide.size()));
    out.append(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    return;
  }
  PutLength(out, uint32_t(bytes.size()));
  out += bytes;
}

void AppendGbuRecord(std::string& out, const CScrObj& o, int system) {
  Put<unsigned char>(out, o.m_VIDOBJ);
  Put<int32_t>(out, o.m_NUM);
  Put<int16_t>(out, o.m_NUMPOINT);
  Put<int16_t>(out, o.m_TYPE);
  for (int i = 0; i < o.m_NUMPOINT; ++i) {
    // The point count is written from m_NUMPOINT, so a shorter m_XY is padded with (0,0) to keep
    // the following fields in place.
    CPoint p = i < o.m_XY.GetSize() ? o.m_XY[i] : CPoint(0, 0);
    Put<int32_t>(out, p.x);
    Put<int32_t>(out, p.y);
  }
  AppendGbuString(out, o.m_NAME);
  uint32_t color = o.m_COLOR;
  // For system 5 an edge's state travels in the top byte: colour 112233 with state 3 is stored as
  // 03112233. For other systems that byte is zero.
  if (o.m_VIDOBJ == VID_EDGE) color = (color & 0xFFFFFFu) | (system == 5 ? uint32_t(o.m_STATE) << 24 : 0u);
  Put<uint32_t>(out, color);
  // The code byte holds the sub-code (an edge's fitting); the high part is not kept.
  Put<unsigned char>(out, (unsigned char)(o.m_CODE % 1000u));
  Put<unsigned char>(out, o.m_DLEVEL);
  Put<unsigned char>(out, o.m_LINEMODE);
  Put<int16_t>(out, o.m_CNNUM);
  Put<int16_t>(out, o.m_NREG);
  Put<int32_t>(out, o.m_RECT.left);
  Put<int32_t>(out, o.m_RECT.top);
  Put<int32_t>(out, o.m_RECT.right);
  Put<int32_t>(out, o.m_RECT.bottom);
}

CGbuReader::CGbuReader(const char* data, size_t size) : m_p(data), m_end(data + size) {
  m_take = [this](void* out, size_t n) {
    // A short read fails without moving the position. The lambda holds this, so it works on the
    // reader that created it.
    if (size_t(m_end - m_p) < n) return false;
    std::memcpy(out, m_p, n);
    m_p += n;
    return true;
  };
}

bool CGbuReader::ReadString(CString& text) {
  // A length: one byte, or 0xFF and 16 bits, or 0xFF 0xFFFF and 32 bits; 0xFF 0xFFFE marks text
  // in 16-bit characters, whose length follows in the same forms.
  auto length = [this](uint32_t& n, bool& wide) {
    wide = false;
    unsigned char b = 0;
    if (!Take(&b, 1)) return false;
    n = b;
    if (b != 0xFF) return true;
    uint16_t w = 0;
    if (!Take(&w, 2)) return false;
    n = w;
    if (w == 0xFFFE) {
      wide = true;
      return true;
    }
    if (w == 0xFFFF) return Take(&n, 4);
    return true;
  };
  uint32_t n = 0;
  bool wideText = false;
  if (!length(n, wideText)) return false;
  if (wideText) {
    bool again = false;
    // The marker may appear only once; a second one in place of the length is rejected.
    if (!length(n, again) || again) return false;
    // Checked before allocating, so a damaged length cannot ask for a huge buffer. Dividing the
    // remainder avoids overflow in n * 2. With a null m_end the size is unknown and only Take can
    // fail.
    if (m_end && size_t(m_end - m_p) / 2 < n) return false;
    std::u16string wide(n, u'\0');
    if (n && !Take(wide.data(), size_t(n) * 2)) return false;
    std::string utf8;
    for (size_t i = 0; i < wide.size(); ++i) {
      char32_t cp = wide[i];
      // A high surrogate consumes the next unit too: D83D and DE00 give 10000 + F400 + 200 =
      // 1F600.
      if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < wide.size()) cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[++i] - 0xDC00);
      if (cp < 0x80) {
        utf8 += char(cp);
      } else if (cp < 0x800) {
        utf8 += char(0xC0 | (cp >> 6)), utf8 += char(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        utf8 += char(0xE0 | (cp >> 12)), utf8 += char(0x80 | ((cp >> 6) & 0x3F)), utf8 += char(0x80 | (cp & 0x3F));
      } else {
        utf8 += char(0xF0 | (cp >> 18)), utf8 += char(0x80 | ((cp >> 12) & 0x3F)),
            utf8 += char(0x80 | ((cp >> 6) & 0x3F)), utf8 += char(0x80 | (cp & 0x3F));
      }
    }
    text = CString(std::move(utf8));
    return true;
  }
  if (m_end && size_t(m_end - m_p) < n) return false;
  std::string bytes(n, '\0');
  if (n && !Take(bytes.data(), n)) return false;
  text = CString(ulm::FromCodePage(bytes, 1251));
  return true;
}

// On false the object may be partly filled, so the caller should discard it. A negative point
// count is accepted and leaves m_XY as it was.
bool CGbuReader::ReadRecord(CScrObj& o, int system) {
  int32_t num = 0;
  int16_t np = 0, type = 0;
  if (!Take(&o.m_VIDOBJ, 1) || !Take(&num, 4) || !Take(&np, 2) || !Take(&type, 2)) return false;
  o.m_NUM = num;
  o.m_NUMPOINT = np;
  o.m_TYPE = type;
  if (np >= 0) {
    // Each point takes 8 bytes, so the count is tested against what is left before the array
    // grows.
    if (m_end && size_t(m_end - m_p) / 8 < size_t(np)) return false;
    o.m_XY.SetSize(np, 5);
    for (int i = 0; i < np; ++i) {
      int32_t xy[2];
      if (!Take(xy, 8)) return false;
      o.m_XY[i] = CPoint(xy[0], xy[1]);
    }
  }
  if (!ReadString(o.m_NAME)) return false;
  uint32_t color = 0;
  unsigned char code = 0;
  int16_t cn = 0, reg = 0;
  int32_t r[4];
  if (!Take(&color, 4) || !Take(&code, 1) || !Take(&o.m_DLEVEL, 1) || !Take(&o.m_LINEMODE, 1) || !Take(&cn, 2) ||
      !Take(&reg, 2) || !Take(r, 16))
    return false;
  if (o.m_VIDOBJ == VID_EDGE) {
    // The state must be taken before the mask below clears the top byte. For other systems m_STATE
    // keeps its earlier value.
    if (system == 5) o.m_STATE = (unsigned char)(color >> 24);
    color &= 0xFFFFFFu;
  }
  o.m_COLOR = color;
  o.m_CODE = code;
  o.m_CNNUM = cn;
  o.m_NREG = reg;
  o.m_RECT = CRect(r[0], r[1], r[2], r[3]);
  // The rectangle came with the record, so the bounds are flagged as present.
  o.m_FLAGS |= SF_BOUNDS;
  return true;
}

// ---- registration

CString GetNregBufKey(int buffer) {
  // The section name depends on GetCurScrNumIf at the time of the call, so one buffer number can
  // lead to different entries.
  CString s;
  s.Format("Nreg_%d_%d", GetCurScrNumIf(), buffer);
  return s;
}

bool GetBufName(int n, CString& name) {
  CString v = GetPPString(MapEnv().fasqIni, GetNregBufKey(n), "BufName", "");
  // Values of 8 characters or fewer, the empty one included, count as no registration; longer ones
  // lose their two-character prefix.
  if (v.GetLength() <= 8) return false;
  name = v.Mid(2);
  return true;
}

void SetBufName(int n, const CString& title) {
  // An empty title writes an empty value, which GetBufName then reports as unregistered.
  WPPS(GetNregBufKey(n), "BufName", title.IsEmpty() ? CString() : "b_" + title + GetGbuExt(0), MapEnv().fasqIni);
}

CString GetRegionGbuDir() {
  CString d;
  // No separator is put after gbuDir, so it must already end with one. The result ends with a
  // slash, ready for a file name.
  d.Format("%s%d/", MapEnv().gbuDir.GetString(), GetCurRegNum(14));
  return d;
}

// Returns a name without its directory. With open false and isStoreGbu set, a registered buffer
// whose file is absent gives an empty string; otherwise the disk is not consulted.
CString GetBufFileName(int n, bool open) {
  CString name;
  if (!GetBufName(n, name)) return "";
  if (!open && MapEnv().isStoreGbu) {
    CString dir = n == 1000 ? MapEnv().gbuDir : GetRegionGbuDir();
    std::error_code ec;
    if (!std::filesystem::exists((dir + name).GetString(), ec)) return "";
  }
  return name;
}

CString GetBufTitle(int n) {
  CString name = GetBufFileName(n, false);
  int dot = name.ReverseFind('.');
  // Cuts at the last dot only, so a title such as plan.v2 survives whole.
  return dot < 0 ? name : name.Left(dot);
}

// Compares without regard to case and returns the first match from 1 to maxBuffer. Zero means
// none, so it can never be a buffer number here.
int FindBufferByName(const CString& title) {
  CString want = Lower(title + GetGbuExt(0));
  for (int n = 1; n <= MapEnv().maxBuffer; ++n) {
    CString name;
    if (GetBufName(n, name) && Lower(name) == want) return n;
  }
  return 0;
}

bool IsValidBufTitle(const CString& title) {
  CString t = title;
  t.Trim();
  if (t.IsEmpty() || t == "." || title.Find("..") >= 0) return false;
  for (const char* p = title.GetString(); *p; ++p) {
    // As unsigned, bytes of non-Latin letters are above 7F and pass; as signed char they could be
    // negative and fail the control-character test.
    unsigned char c = (unsigned char)*p;
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      return false;
  }
  return true;
}

bool RenameBuffer(int n, const CString& newTitle) {
  CString old;
  if (n <= 0 || !GetBufName(n, old) || !IsValidBufTitle(newTitle)) return false;
  int other = FindBufferByName(newTitle);
  // Finding the buffer itself is allowed, which lets a title change only in case.
  if (other != 0 && other != n) return false;
  CString dir = GetRegionGbuDir();
  std::error_code ec;
  std::filesystem::path from = (dir + old).GetString(), to = (dir + newTitle + GetGbuExt(0)).GetString();
  // The file moves first, and an error leaves the registration untouched. If there is no file,
  // only the registration changes.
  if (std::filesystem::exists(from, ec)) {
    std::filesystem::rename(from, to, ec);
    if (ec) return false;
  }
  SetBufName(n, newTitle);
  return true;
}

bool DeleteBuffer(const CString& title) {
  // The title becomes part of a path below, so separators and double dots are refused first.
  if (!IsValidBufTitle(title)) return false;
  int n = FindBufferByName(title);
  if (n == 0) return false;
  std::error_code ec;
  std::filesystem::path file = (GetRegionGbuDir() + title + GetGbuExt(0)).GetString();
  if (std::filesystem::exists(file, ec)) {
    std::filesystem::remove(file, ec);
    // A file that could not be removed stays registered and can still be found by its title.
    if (ec) return false;
  }
  SetBufName(n, "");
  return true;
}
