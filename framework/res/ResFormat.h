// The file format of a language resource library, shared by the resource compiler (writer) and the
// loader (reader). Everything is little-endian:
//
//   8 bytes   magic "ULMRESLB"
//   u32       format version (kFormatVersion)
//   u32       number of entries
//   entries:  u32 type (ResType), u8 1 = numbered / 0 = named, u32 number, str name, str data
//
// where str is a u32 byte count followed by the bytes. The data of a string entry is its UTF-8
// text; dialogs, menus, accelerators and tool bars are encoded by the functions below; binary
// resources are their bytes as they are.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "res/Templates.h"

namespace ulm::res::format {

inline constexpr char kMagic[8] = {'U', 'L', 'M', 'R', 'E', 'S', 'L', 'B'};
// The loader accepts exactly this number. A change to the order or width of any field below needs
// a new one, or older files would be misread instead of refused.
inline constexpr uint32_t kFormatVersion = 1;

// Thrown by the reader on a truncated or damaged file.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Builds a byte string by appending. Numbers are split with shifts, so the result is little-endian
// whatever the byte order of the host.
class Writer {
 public:
  void U8(uint8_t v) { m_out.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(v & 0xff);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8((v >> (8 * i)) & 0xff);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Str(std::string_view s) {
    U32(static_cast<uint32_t>(s.size()));
    m_out.append(s.data(), s.size());
  }
  void Raw(const void* p, size_t n) { m_out.append(static_cast<const char*>(p), n); }
  const std::string& Data() const { return m_out; }

 private:
  std::string m_out;
};

// Walks over bytes it does not own; they must outlive the reader and the views Bytes returns. Each
// read passes Need before the position moves, so short input ends in FormatError.
class Reader {
 public:
  Reader(const char* p, size_t n) : m_p(p), m_end(p + n) {}
  explicit Reader(std::string_view s) : Reader(s.data(), s.size()) {}
  uint8_t U8() {
    Need(1);
    return static_cast<uint8_t>(*m_p++);
  }
  uint16_t U16() {
    // The low byte is read in its own statement because the operands of | have no fixed order of
    // evaluation.
    uint16_t lo = U8();
    return static_cast<uint16_t>(lo | (U8() << 8));
  }
  uint32_t U32() {
    uint32_t v = 0;
    // The cast comes before the shift: a byte would otherwise be promoted to int, and 0x80 shifted
    // by 24 would reach its sign bit.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  std::string_view Bytes(size_t n) {
    Need(n);
    std::string_view s(m_p, n);
    m_p += n;
    return s;
  }
  std::string Str() { return std::string(Bytes(U32())); }
  // A count of items that each take at least minBytes: guards against absurd counts.
  uint32_t Count(size_t minBytes) {
    uint32_t n = U32();
    // Dividing avoids an overflow of n * minBytes. With 100 bytes left and minBytes 24, a count of
    // 4 passes and 5 throws, before a caller sizes a vector by it.
    if (minBytes && n > Left() / minBytes) throw FormatError("damaged count");
    return n;
  }
  size_t Left() const { return static_cast<size_t>(m_end - m_p); }
  bool AtEnd() const { return m_p == m_end; }

 private:
  void Need(size_t n) const {
    if (static_cast<size_t>(m_end - m_p) < n) throw FormatError("truncated data");
  }
  const char* m_p;
  const char* m_end;
};

// Number and text are both written whichever is in use, so a name takes at least 9 bytes: 1 + 4 +
// 4 for the count of an empty text.
inline void WriteName(Writer& w, const ResName& n) {
  w.U8(n.isNumber ? 1 : 0);
  w.U32(n.number);
  w.Str(n.text);
}
inline ResName ReadName(Reader& r) {
  ResName n;
  n.isNumber = r.U8() != 0;
  n.number = r.U32();
  n.text = r.Str();
  return n;
}

// Writes the menu and font fields even for a dialog that has neither, so the layout has no
// branches. DecodeDialog must read the same fields in the same order. The dialog's own name is
// left out, as it is stored in the header of the library entry.
inline std::string EncodeDialog(const DialogTemplate& d) {
  Writer w;
  w.U8(d.extended);
  w.I32(d.x), w.I32(d.y), w.I32(d.cx), w.I32(d.cy);
  w.U32(d.style), w.U32(d.exStyle), w.U32(d.helpId);
  w.Str(d.caption);
  w.U8(d.hasMenu);
  WriteName(w, d.menu);
  w.Str(d.className);
  w.U8(d.hasFont);
  w.I32(d.fontSize);
  w.Str(d.fontFace);
  w.I32(d.fontWeight);
  w.U8(d.fontItalic);
  w.I32(d.fontCharset);
  w.U32(static_cast<uint32_t>(d.controls.size()));
  for (const ControlTemplate& c : d.controls) {
    w.I32(c.id);
    w.Str(c.className);
    w.Str(c.text);
    w.I32(c.x), w.I32(c.y), w.I32(c.cx), w.I32(c.cy);
    w.U32(c.style), w.U32(c.exStyle), w.U32(c.helpId);
    w.Str(c.keyword);
  }
  return w.Data();
}

inline DialogTemplate DecodeDialog(std::string_view data) {
  Reader r(data);
  DialogTemplate d;
  d.extended = r.U8() != 0;
  // The comma operator evaluates left to right, so these reads follow the order of the file.
  d.x = r.I32(), d.y = r.I32(), d.cx = r.I32(), d.cy = r.I32();
  d.style = r.U32(), d.exStyle = r.U32(), d.helpId = r.U32();
  d.caption = r.Str();
  d.hasMenu = r.U8() != 0;
  d.menu = ReadName(r);
  d.className = r.Str();
  d.hasFont = r.U8() != 0;
  d.fontSize = r.I32();
  d.fontFace = r.Str();
  d.fontWeight = r.I32();
  d.fontItalic = r.U8() != 0;
  d.fontCharset = r.I32();
  uint32_t n = r.Count(48);
  d.controls.resize(n);
  for (ControlTemplate& c : d.controls) {
    c.id = r.I32();
    c.className = r.Str();
    c.text = r.Str();
    c.x = r.I32(), c.y = r.I32(), c.cx = r.I32(), c.cy = r.I32();
    c.style = r.U32(), c.exStyle = r.U32(), c.helpId = r.U32();
    c.keyword = r.Str();
  }
  if (!r.AtEnd()) throw FormatError("extra data after a dialog");
  return d;
}

// Goes depth first: each item is followed at once by its own list, which for an item without
// children is just a count of 0.
inline void WriteMenuItems(Writer& w, const std::vector<MenuItemTemplate>& items) {
  w.U32(static_cast<uint32_t>(items.size()));
  for (const MenuItemTemplate& it : items) {
    w.Str(it.text);
    w.U32(it.id), w.U32(it.flags), w.U32(it.state), w.U32(it.helpId);
    WriteMenuItems(w, it.items);
  }
}

inline void ReadMenuItems(Reader& r, std::vector<MenuItemTemplate>& items, int depth) {
  // The top list has depth 0. Every item, even a plain command, reads a child list one level
  // deeper, so items can sit at depths 0 to 63 and a list at depth 64 must be empty. This bounds
  // the recursion on damaged input.
  if (depth > 64) throw FormatError("menu nested too deep");
  // 24 bytes is an item with empty text and no children: 4 for the text count, 16 for the four
  // numbers, 4 for the child count.
  uint32_t n = r.Count(24);
  items.resize(n);
  for (MenuItemTemplate& it : items) {
    it.text = r.Str();
    it.id = r.U32(), it.flags = r.U32(), it.state = r.U32(), it.helpId = r.U32();
    ReadMenuItems(r, it.items, depth + 1);
  }
}

inline std::string EncodeMenu(const MenuTemplate& m) {
  Writer w;
  w.U8(m.extended);
  WriteMenuItems(w, m.items);
  return w.Data();
}

inline MenuTemplate DecodeMenu(std::string_view data) {
  Reader r(data);
  MenuTemplate m;
  m.extended = r.U8() != 0;
  ReadMenuItems(r, m.items, 0);
  if (!r.AtEnd()) throw FormatError("extra data after a menu");
  return m;
}

inline std::string EncodeAccelerators(const AcceleratorTable& t) {
  Writer w;
  w.U32(static_cast<uint32_t>(t.entries.size()));
  for (const AcceleratorEntry& e : t.entries) {
    w.U8(e.fVirt);
    w.U16(e.key);
    w.U16(e.cmd);
  }
  return w.Data();
}

inline AcceleratorTable DecodeAccelerators(std::string_view data) {
  Reader r(data);
  AcceleratorTable t;
  // One entry is exactly 5 bytes: 1 of flags, 2 of key and 2 of command.
  t.entries.resize(r.Count(5));
  for (AcceleratorEntry& e : t.entries) {
    e.fVirt = r.U8();
    e.key = r.U16();
    e.cmd = r.U16();
  }
  if (!r.AtEnd()) throw FormatError("extra data after accelerators");
  return t;
}

inline std::string EncodeToolBar(const ToolBarTemplate& t) {
  Writer w;
  w.I32(t.width), w.I32(t.height);
  w.U32(static_cast<uint32_t>(t.items.size()));
  for (uint32_t id : t.items) w.U32(id);
  return w.Data();
}

inline ToolBarTemplate DecodeToolBar(std::string_view data) {
  Reader r(data);
  ToolBarTemplate t;
  t.width = r.I32(), t.height = r.I32();
  // Each item is 4 bytes; separators are stored too, as 0.
  t.items.resize(r.Count(4));
  for (uint32_t& id : t.items) id = r.U32();
  if (!r.AtEnd()) throw FormatError("extra data after a tool bar");
  return t;
}

}  // namespace ulm::res::format
