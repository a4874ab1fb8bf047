/*
 * Turns the bytes of a resource file into tables in memory and answers look-ups from them. Load
 * reads the whole file, checks its header, then decodes entry by entry into one table per kind;
 * any failure discards the partly filled library. Strings are found by number alone, everything
 * else by the text Key makes, which is used both for storing and for finding, so the two sides
 * must stay in step. Look-ups return pointers into the tables, valid only while the library object
 * lives.
 */
#include "res/ResourceLibrary.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "core/Path.h"
#include "core/Utf8.h"
#include "res/ResFormat.h"

namespace ulm::res {

std::string ResourceLibrary::Key(const ResName& name) {
  return name.isNumber ? "#" + std::to_string(name.number) : ulm::utf8::Upper(name.text);
}

std::string ResourceLibrary::Key(LPCTSTR name) {
  // A number travels as the pointer value itself, so this test must come before the pointer is
  // read as text. A null pointer counts as number 0 and gives "#0".
  if (IS_INTRESOURCE(name))
    return "#" + std::to_string(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
  std::string s(name);
  // At most five digits are taken as a number, which keeps stoul in range; "#00101" becomes
  // "#101", and "#70000" wraps to "#4464". A lone "#", "#12a" or six digits stay a text.
  if (s.size() > 1 && s[0] == '#' && s.find_first_not_of("0123456789", 1) == std::string::npos &&
      s.size() < 7) {
    return "#" + std::to_string(std::stoul(s.substr(1)) & 0xFFFF);
  }
  return ulm::utf8::Upper(s);
}

std::unique_ptr<ResourceLibrary> ResourceLibrary::Load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<ResourceLibrary>();
  };
  std::string real = ulm::ResolvePath(path);
  std::ifstream in(real, std::ios::binary);
  if (!in) return fail("cannot open '" + path + "'");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string bytes = ss.str();
  // 16 bytes is the smallest library: 8 of magic, 4 of version and 4 of entry count.
  if (bytes.size() < 16 || std::memcmp(bytes.data(), format::kMagic, sizeof format::kMagic) != 0)
    return fail("'" + path + "' is not a resource library");

  // The constructor is private, so make_unique cannot be used here.
  std::unique_ptr<ResourceLibrary> lib(new ResourceLibrary);
  lib->m_path = real;
  try {
    format::Reader r(bytes.data() + 8, bytes.size() - 8);
    uint32_t version = r.U32();
    if (version != format::kFormatVersion)
      return fail("'" + path + "' has resource format " + std::to_string(version) + ", not " +
                  std::to_string(format::kFormatVersion));
    // 17 bytes is the smallest entry: 4 of type, 9 of name and 4 for the data count.
    uint32_t count = r.Count(17);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t type = r.U32();
      ResName name = format::ReadName(r);
      // A view into bytes, not a copy. Each decoder gets only this slice, so it cannot run on into
      // the next entry.
      std::string_view data = r.Bytes(r.U32());
      std::string key = Key(name);
      switch (type) {
        case kString:
          // Assigning through the index means that a later entry with the same number replaces the
          // earlier one; the tables below do the same with their keys.
          lib->m_strings[name.number] = std::string(data);
          break;
        case kDialog: {
          DialogTemplate d = format::DecodeDialog(data);
          d.name = name;
          lib->m_dialogs[key] = std::move(d);
          break;
        }
        case kMenu: {
          MenuTemplate m = format::DecodeMenu(data);
          m.name = name;
          lib->m_menus[key] = std::move(m);
          break;
        }
        case kAccelerator: {
          AcceleratorTable t = format::DecodeAccelerators(data);
          t.name = name;
          lib->m_accels[key] = std::move(t);
          break;
        }
        case kToolBar: {
          ToolBarTemplate t = format::DecodeToolBar(data);
          t.name = name;
          lib->m_toolbars[key] = std::move(t);
          break;
        }
        // Any other type is kept as raw bytes. The type is part of the key, so a bitmap and an
        // icon may both be number 101.
        default: {
          BinaryResource b;
          b.name = name;
          b.type = type;
          b.data.assign(data.begin(), data.end());
          lib->m_binaries[{type, key}] = std::move(b);
        }
      }
    }
    if (!r.AtEnd()) return fail("'" + path + "' has data after its last resource");
  } catch (const format::FormatError& e) {
    return fail("'" + path + "' is damaged: " + e.what());
  }
  return lib;
}

const std::string* ResourceLibrary::String(uint32_t id) const {
  auto it = m_strings.find(id);
  return it == m_strings.end() ? nullptr : &it->second;
}

// Null is refused before Key, which would otherwise look for number 0.
template <typename M>
static const typename M::mapped_type* FindIn(const M& m, LPCTSTR name) {
  if (!name) return nullptr;
  auto it = m.find(ResourceLibrary::Key(name));
  return it == m.end() ? nullptr : &it->second;
}

const DialogTemplate* ResourceLibrary::Dialog(LPCTSTR name) const {
  return FindIn(m_dialogs, name);
}
const MenuTemplate* ResourceLibrary::Menu(LPCTSTR name) const {
  return FindIn(m_menus, name);
}
const AcceleratorTable* ResourceLibrary::Accelerators(LPCTSTR name) const {
  return FindIn(m_accels, name);
}
const ToolBarTemplate* ResourceLibrary::ToolBar(LPCTSTR name) const {
  return FindIn(m_toolbars, name);
}

const BinaryResource* ResourceLibrary::Binary(LPCTSTR name, uint32_t type) const {
  if (!name) return nullptr;
  auto it = m_binaries.find({type, Key(name)});
  return it == m_binaries.end() ? nullptr : &it->second;
}

bool ResourceLibrary::Has(LPCTSTR name, uint32_t type) const {
  switch (type) {
    case kString: {
      // Strings are asked for by the number of their block of sixteen, as the platform keeps them.
      if (!IS_INTRESOURCE(name)) return false;
      uint32_t block = static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(name));
      // Block 0 does not exist, and (0 - 1) * 16 would wrap round in unsigned arithmetic. A null
      // name also ends here.
      if (block == 0) return false;
      // Block 7 covers ids 96 to 111, matching id / 16 + 1 for id 100. One text in the range is
      // enough.
      for (uint32_t id = (block - 1) * 16; id < block * 16; ++id)
        if (m_strings.count(id)) return true;
      return false;
    }
    case kDialog:
      return Dialog(name) != nullptr;
    case kMenu:
      return Menu(name) != nullptr;
    case kAccelerator:
      return Accelerators(name) != nullptr;
    case kToolBar:
      return ToolBar(name) != nullptr;
    default:
      return Binary(name, type) != nullptr;
  }
}

}  // namespace ulm::res
