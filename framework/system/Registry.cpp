/*
 * Answers the registry calls from one text file per root, read and parsed anew when a call needs
 * it and written back whole. A call turns its handle into a root number and path with Resolve,
 * adds a subkey with Join, then works on a Store, a map keyed by lower-case path. The current
 * user's Software\ODBC\ODBC.INI branch is instead a view of the ODBC ini file, reached through the
 * profile functions. Changes to a store hold StoreLock from load to save, so one writer does not
 * undo another's change. Only the table of open handles stays in memory, under its own mutex.
 */
#include "Registry.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Error.h"
#include "Profile.h"
#include "core/Utf8.h"

namespace {

// One named value of a key. An empty name is the key's default value.
struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;  // strings without their terminating zero
};

// Parents are not linked to children: the tree exists only in the paths, and SubKeysOf works it
// out from common prefixes.
struct Key {
  std::string path;  // as first written
  std::vector<Value> values;
};

// One root's keys by their lower-case path.
using Store = std::map<std::string, Key>;

constexpr int kRoots = 4;
// The order must match the last digit of the predefined root handles, since Resolve turns
// 0x80000000 to 0x80000003 into indexes 0 to 3 here.
const char* const kRootFiles[kRoots] = {"classes_root.reg", "current_user.reg", "local_machine.reg",
                                        "users.reg"};

// Store keys are made with this function, so a lookup or name comparison has to fold case the same
// way or it will miss entries.
std::string Lower(std::string_view s) {
  return ulm::utf8::Lower(s);
}

// ---- the store files ----

std::string Escape(std::string_view s, bool name) {
  // Makes a name or text fit on one line of the store: control bytes and the characters that shape
  // the format become "%" and two hex digits, so "a=b" is written "a%3Db" and a line feed "%0A".
  // Unescape reverses it.
  static const char hex[] = "0123456789ABCDEF";
  // The default value has no name, so "@" stands for it. A real name starting with "@" gets that
  // byte escaped as "%40" below and cannot be mistaken for it.
  if (name && s.empty()) return "@";
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    bool esc =
        c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '[' || c == ']' || (name && i == 0 && c == '@');
    if (esc) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Returns -1 for a character that is not a hex digit; ParseStore relies on that to detect damaged
// data.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Unescape(std::string_view s, bool name) {
  if (name && s == "@") return std::string();
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only a "%" followed by two hex digits is decoded. Anything else, such as the end of "100%"
    // typed by hand, is kept as it stands.
    if (s[i] == '%' && i + 2 < s.size() && isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Writes the whole store as text, keys in order of their lower-case path and values in their
// stored order. ParseStore must accept each form written here.
std::string FormatStore(const Store& store) {
  std::string out = "; Registry of the system: keys in brackets, then name=type:data lines.\n";
  for (const auto& [lower, key] : store) {
    out += "[" + Escape(key.path, false) + "]\n";
    for (const Value& v : key.values) {
      out += Escape(v.name, true) + "=";
      if (v.type == REG_SZ) {
        out += "sz:" + Escape(v.data, false);
      } else if (v.type == REG_DWORD && v.data.size() == 4) {
        uint32_t d;
        memcpy(&d, v.data.data(), 4);
        char buf[16];
        snprintf(buf, sizeof buf, "dword:%08x", d);
        out += buf;
      } else {
        // The general form carries the type as a decimal number. A REG_EXPAND_SZ holding "ab"
        // becomes "hex(2):6162".
        char buf[32];
        snprintf(buf, sizeof buf, "hex(%u):", v.type);
        out += buf;
        for (unsigned char c : v.data) {
          snprintf(buf, sizeof buf, "%02x", c);
          out += buf;
        }
      }
      out += "\n";
    }
  }
  return out;
}

// Reads a store leniently: comments, unknown data forms, and value lines before the first key are
// skipped without failing the load. What is skipped here is gone from the file after the next
// save.
Store ParseStore(const std::string& text) {
  Store store;
  Key* cur = nullptr;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    std::string line = text.substr(i, j - i);
    i = j + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    // Value lines cannot be taken for a key, because Escape never leaves a bare "[" in a name.
    if (line[0] == '[' && line.back() == ']') {
      std::string path = Unescape(std::string_view(line).substr(1, line.size() - 2), false);
      // Two sections whose paths differ only in case merge into one key, which keeps the first
      // spelling. The pointer in cur stays valid as keys are added, since std::map does not move
      // its nodes.
      Key& k = store[Lower(path)];
      if (k.path.empty()) k.path = path;
      cur = &k;
      continue;
    }
    // The first "=" is the separator; one inside a name was written as "%3D".
    size_t eq = line.find('=');
    if (!cur || eq == std::string::npos) continue;
    Value v;
    v.name = Unescape(std::string_view(line).substr(0, eq), true);
    std::string_view data = std::string_view(line).substr(eq + 1);
    if (data.substr(0, 3) == "sz:") {
      v.type = REG_SZ;
      v.data = Unescape(data.substr(3), false);
    } else if (data.substr(0, 6) == "dword:") {
      v.type = REG_DWORD;
      uint32_t d = static_cast<uint32_t>(strtoul(std::string(data.substr(6)).c_str(), nullptr, 16));
      // The number goes back to its 4 bytes in the machine's own order, the same way FormatStore
      // took them out.
      v.data.assign(reinterpret_cast<const char*>(&d), 4);
    } else if (data.substr(0, 4) == "hex(") {
      size_t close = data.find("):");
      if (close == std::string_view::npos) continue;
      v.type = static_cast<DWORD>(strtoul(std::string(data.substr(4, close - 4)).c_str(), nullptr, 10));
      std::string_view hex = data.substr(close + 2);
      // Two digits make a byte, so an odd length means damage. A bad digit stops the loop, and the
      // value collected so far is dropped.
      bool good = hex.size() % 2 == 0;
      for (size_t k = 0; good && k + 1 < hex.size(); k += 2) {
        int hi = HexDigit(hex[k]), lo = HexDigit(hex[k + 1]);
        good = hi >= 0 && lo >= 0;
        v.data += static_cast<char>(hi * 16 + lo);
      }
      if (!good) continue;  // a damaged line is skipped, the rest of the store stays readable
    } else {
      continue;
    }
    cur->values.push_back(std::move(v));
  }
  return store;
}

// The result ends with a slash, so file names are appended directly.
std::string StoreFolder() {
  return ulm::UserConfigFolder() + "registry/";
}

// Serialises changes of the store among the threads and processes of the user.
struct StoreLock : ulm::FolderLock {
  // The comma operator runs MakeFolders before the base class is constructed, because the folder
  // to be locked may not exist before the first write.
  StoreLock() : ulm::FolderLock((ulm::MakeFolders(StoreFolder()), StoreFolder())) {}
};

// A file that cannot be opened reads as empty text, which makes a root that was never saved an
// empty store.
std::string ReadFile(const std::string& path) {
  std::string data;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return data;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) data.append(buf, n);
  close(fd);
  return data;
}


// Nothing is cached between calls, so changes saved by other processes are seen at the next call.
Store LoadStore(int root) {
  return ParseStore(ReadFile(StoreFolder() + kRootFiles[root]));
}

// Replaces the root's whole file. The caller must hold StoreLock since before it loaded this
// store; otherwise a change saved in between would be overwritten.
LSTATUS SaveStore(int root, const Store& store) {
  if (!ulm::MakeFolders(StoreFolder())) return ERROR_CANTWRITE;
  return ulm::WriteFileAtomic(StoreFolder() + kRootFiles[root], FormatStore(store)) ? ERROR_SUCCESS
                                                                                    : ERROR_CANTWRITE;
}

// Keys that exist in every store: the roots of the software settings and of the ODBC sources.
std::vector<std::string> ImpliedChildren(int root, const std::string& lowerPath) {
  // Roots 1 and 2 are the current user and the local machine. The path must already be in lower
  // case, and only direct children are returned.
  if (root != 1 && root != 2) return {};
  if (lowerPath.empty()) return {"Software"};
  if (lowerPath == "software") return {"ODBC"};
  if (lowerPath == "software\\odbc" && root == 1) return {"ODBC.INI"};
  return {};
}

// Splits off the last name and looks for it among the parent's implied children: "software\odbc"
// is checked as "odbc" below "software". A root itself, the empty path, exists in any case.
bool Implied(int root, const std::string& lowerPath) {
  if (lowerPath.empty()) return true;
  size_t k = lowerPath.rfind('\\');
  std::string parent = k == std::string::npos ? std::string() : lowerPath.substr(0, k);
  std::string name = k == std::string::npos ? lowerPath : lowerPath.substr(k + 1);
  for (const std::string& c : ImpliedChildren(root, parent))
    if (Lower(c) == name) return true;
  return false;
}

// ---- the user's ODBC data sources ----

constexpr const char kOdbcKey[] = "software\\odbc\\odbc.ini";
constexpr const char kSourceList[] = "ODBC Data Sources";

// The ODBCINI variable wins if it is not empty, then .odbc.ini in the home folder, then the same
// name in the current folder.
std::string OdbcIniFile() {
  const char* e = getenv("ODBCINI");
  if (e && *e) return e;
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.odbc.ini";
}

// Whether the path lies in the ODBC sources; rest gets the part below "ODBC.INI".
bool InOdbcView(int root, const std::string& path, std::string* rest) {
  // Only the current user's root shows the ODBC sources; the same path below the local machine is
  // an ordinary stored key.
  if (root != 1) return false;
  std::string lower = Lower(path);
  size_t n = sizeof kOdbcKey - 1;
  // The match must end at the end of the path or at a separator, so "software\odbc\odbc.ini2"
  // stays outside the view.
  if (lower.compare(0, n, kOdbcKey) != 0 || (lower.size() > n && lower[n] != '\\')) return false;
  *rest = lower.size() > n ? path.substr(n + 1) : std::string();
  return true;
}

// Runs a profile function that returns a double-zero-ended list, enlarging the buffer until the
// list fits, and splits the list into strings.
std::vector<std::string> ReadList(const std::function<DWORD(char*, DWORD)>& read) {
  std::vector<char> buf(8192);
  for (;;) {
    DWORD n = read(buf.data(), static_cast<DWORD>(buf.size()));
    // A list cut short returns the size less 2: 8190 for 8192 bytes, and 8190 + 2 is not below
    // 8192, so the buffer grows to 32768. A list that fits exactly looks the same and costs one
    // more round.
    if (n + 2 < buf.size()) break;
    buf.assign(buf.size() * 4, 0);
  }
  std::vector<std::string> out;
  for (const char* p = buf.data(); *p; p += strlen(p) + 1) out.emplace_back(p);
  return out;
}

std::vector<std::string> OdbcSections() {
  std::string file = OdbcIniFile();
  return ReadList([&](char* b, DWORD n) { return GetPrivateProfileSectionNames(b, n, file.c_str()); });
}

// Presents the section's "key=value" lines as REG_SZ values, split at the first "=". Lines without
// one are left out.
std::vector<Value> OdbcSectionValues(const std::string& section) {
  std::string file = OdbcIniFile();
  std::vector<Value> values;
  for (const std::string& line : ReadList(
           [&](char*b, DWORD n) { return GetPrivateProfileSection(section.c_str(), b, n, file.c_str()); })) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    Value v;
    v.name = line.substr(0, eq);
    v.type = REG_SZ;
    v.data = line.substr(eq + 1);
    values.push_back(std::move(v));
  }
  return values;
}

// The "ODBC" section and the list of sources share the file with the data sources but do not
// describe one, so they are not offered as source keys.
bool IsSourceSection(const std::string& s) {
  std::string l = Lower(s);
  return l != "odbc" && l != Lower(kSourceList);
}

// Finds the section for a key name without regard to case and returns it as spelled in the file.
// The source list is found even if the file has no such section yet. Sections do not nest, so a
// deeper path finds nothing.
std::optional<std::string> OdbcSectionName(const std::string& rest) {
  if (Lower(rest) == Lower(kSourceList)) return std::string(kSourceList);
  if (rest.find('\\') != std::string::npos) return std::nullopt;
  for (const std::string& s : OdbcSections())
    if (IsSourceSection(s) && Lower(s) == Lower(rest)) return s;
  return std::nullopt;
}

// No result means the key does not exist; an empty list means it exists without values, as
// "ODBC.INI" itself does.
std::optional<std::vector<Value>> OdbcValues(const std::string& rest) {
  if (rest.empty()) return std::vector<Value>{};
  auto section = OdbcSectionName(rest);
  if (!section) return std::nullopt;
  if (*section != kSourceList) return OdbcSectionValues(*section);
  // The list of sources: what the file lists, then every other source with its driver.
  std::vector<Value> list = OdbcSectionValues(kSourceList);
  for (const std::string& s : OdbcSections()) {
    if (!IsSourceSection(s)) continue;
    bool listed = false;
    for (const Value& v : list) listed = listed || Lower(v.name) == Lower(s);
    if (listed) continue;
    // A source missing from the list is added with the text of its "Driver" key, or with empty
    // text if it has none. This happens only in the answer; the file is not changed.
    Value v{s, REG_SZ, std::string()};
    for (const Value& a : OdbcSectionValues(s))
      if (Lower(a.name) == "driver") v.data = a.data;
    list.push_back(std::move(v));
  }
  return list;
}

// ---- open keys ----

struct OpenKey {
  // Index into kRootFiles, 0 to 3.
  int root;
  std::string path;  // below the root, '\' between names; empty for the root itself
};

std::mutex g_keysLock;
// The slot number is coded into the handle: slot 2 gives 0x20000 + 2 * 0x10 = 0x20020. Closed
// slots are emptied but not reused, so an old handle cannot come to mean another key.
std::vector<std::optional<OpenKey>> g_keys;
constexpr uintptr_t kKeyBase = 0x20000;
constexpr uintptr_t kKeyStep = 0x10;

// Turns a handle into its root and path, with no result for one that is unknown or closed. It
// returns a copy, so another thread may close the handle while the call goes on.
std::optional<OpenKey> Resolve(HKEY h) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (v >= 0x80000000u && v <= 0x80000003u) return OpenKey{static_cast<int>(v - 0x80000000u), std::string()};
  std::lock_guard<std::mutex> lock(g_keysLock);
  // This also catches a null handle, and the order matters: the subtraction is meaningful only
  // once v is known to be at least kKeyBase.
  if (v < kKeyBase || (v - kKeyBase) % kKeyStep) return std::nullopt;
  size_t slot = (v - kKeyBase) / kKeyStep;
  if (slot >= g_keys.size()) return std::nullopt;
  return g_keys[slot];
}

HKEY NewHandle(const OpenKey& k) {
  std::lock_guard<std::mutex> lock(g_keysLock);
  g_keys.push_back(k);
  return reinterpret_cast<HKEY>(kKeyBase + (g_keys.size() - 1) * kKeyStep);
}

// base + "\" + sub, with separators tidied. False for a name that is not a key path.
bool Join(const std::string& base, LPCTSTR sub, std::string* out) {
  // A null subkey means the base key itself. Leading, doubled and trailing separators are dropped:
  // "\Software\\ODBC\" becomes "Software\ODBC".
  std::string s = sub ? sub : "";
  std::string tidy;
  for (char c : s) {
    if (c == '\\' && (tidy.empty() || tidy.back() == '\\')) continue;
    tidy += c;
  }
  while (!tidy.empty() && tidy.back() == '\\') tidy.pop_back();
  // The limit counts bytes of the subkey part only, without the base path.
  if (tidy.size() > 512) return false;
  *out = base.empty() ? tidy : (tidy.empty() ? base : base + "\\" + tidy);
  return true;
}

// The ODBC view is asked first because its keys are not in the store. Implied keys are answered
// without reading a file.
bool KeyExists(int root, const std::string& path) {
  std::string rest;
  if (InOdbcView(root, path, &rest)) return rest.empty() || OdbcSectionName(rest).has_value();
  std::string lower = Lower(path);
  if (Implied(root, lower)) return true;
  Store store = LoadStore(root);
  return store.count(lower) > 0;
}

// The store is searched before the implied keys, because an implied key gets a stored entry once a
// value is set on it.
std::optional<std::vector<Value>> ValuesOf(int root, const std::string& path) {
  std::string rest;
  if (InOdbcView(root, path, &rest)) return OdbcValues(rest);
  std::string lower = Lower(path);
  Store store = LoadStore(root);
  auto it = store.find(lower);
  if (it != store.end()) return it->second.values;
  if (Implied(root, lower)) return std::vector<Value>{};
  return std::nullopt;
}

std::optional<std::vector<std::string>> SubKeysOf(int root, const std::string& path) {
  std::string rest;
  if (InOdbcView(root, path, &rest)) {
    if (!rest.empty()) {
      if (!OdbcSectionName(rest)) return std::nullopt;
      return std::vector<std::string>{};
    }
    std::vector<std::string> keys{kSourceList};
    for (const std::string& s : OdbcSections())
      if (IsSourceSection(s)) keys.push_back(s);
    return keys;
  }
  std::string lower = Lower(path);
  Store store = LoadStore(root);
  if (!store.count(lower) && !Implied(root, lower)) return std::nullopt;
  // Sorts the names and keeps each once, however many stored paths run through it. The first
  // spelling entered stays, so implied names keep theirs.
  std::map<std::string, std::string> names;  // lower -> as written
  for (const std::string& c : ImpliedChildren(root, lower)) names.emplace(Lower(c), c);
  std::string prefix = lower.empty() ? std::string() : lower + "\\";
  for (const auto& [k, key] : store) {
    if (k.size() <= prefix.size() || k.compare(0, prefix.size(), prefix) != 0) continue;
    // Takes the child's name from the path as written. For "software", the prefix is 9 bytes; the
    // stored "software\acme\app" has 17, so the last 8 bytes of the path, "Acme\App", are the tail
    // and "Acme" is the name.
    std::string tail = key.path.substr(key.path.size() - (k.size() - prefix.size()));
    size_t slash = tail.find('\\');
    std::string name = slash == std::string::npos ? tail : tail.substr(0, slash);
    names.emplace(Lower(name), name);
  }
  std::vector<std::string> out;
  for (auto& [l, n] : names) out.push_back(n);
  return out;
}

// Copies a name into a buffer counted in characters including the zero.
LSTATUS CopyName(const std::string& name, LPTSTR buf, LPDWORD cch) {
  if (!cch) return ERROR_INVALID_PARAMETER;
  // The buffer must hold the name and its zero. If it does not, the caller gets an empty string
  // and its count is left unchanged, so it does not learn the size needed.
  if (!buf || name.size() + 1 > *cch) {
    if (buf && *cch) buf[0] = '\0';
    return ERROR_MORE_DATA;
  }
  memcpy(buf, name.c_str(), name.size() + 1);
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Follows the usual two-step query: without a data buffer only type and size are reported. The
// size of a string includes the zero that is not stored, so "abc" reports 4. A buffer that is too
// small gets no data, but the needed size is set.
LSTATUS CopyData(const Value& v, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  bool isString = v.type == REG_SZ || v.type == REG_EXPAND_SZ;
  DWORD size = static_cast<DWORD>(v.data.size() + (isString ? 1 : 0));
  if (lpType) *lpType = v.type;
  if (!lpData) {
    if (lpcbData) *lpcbData = size;
    return ERROR_SUCCESS;
  }
  if (!lpcbData) return ERROR_INVALID_PARAMETER;
  if (*lpcbData < size) {
    *lpcbData = size;
    return ERROR_MORE_DATA;
  }
  memcpy(lpData, v.data.data(), v.data.size());
  if (isString) lpData[v.data.size()] = 0;
  *lpcbData = size;
  return ERROR_SUCCESS;
}

// Creates the key and the keys above it that are missing. Returns whether it was new.
LSTATUS CreatePath(int root, const std::string& path, bool* created) {
  std::string rest;
  if (InOdbcView(root, path, &rest)) {
    if (rest.empty() || OdbcSectionName(rest)) {
      *created = false;
      return ERROR_SUCCESS;
    }
    // A new data source: a section of its own in the sources' file.
    if (rest.find('\\') != std::string::npos) return ERROR_ACCESS_DENIED;
    *created = true;
    // The literal holds two zero bytes, an empty list, which creates the section without keys. A
    // null list would delete it instead.
    return WritePrivateProfileSection(rest.c_str(), "\0", OdbcIniFile().c_str()) ? ERROR_SUCCESS
                                                                                 : ERROR_CANTWRITE;
  }
  StoreLock lock;
  Store store = LoadStore(root);
  *created = false;
  // Running to i == path.size() takes in the full path as the last part: "A\B" gives "A", then
  // "A\B". Empty parts and implied keys get no entry.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\') continue;
    std::string part = path.substr(0, i);
    std::string lower = Lower(part);
    if (part.empty() || store.count(lower) || Implied(root, lower)) continue;
    store[lower].path = part;
    *created = true;
  }
  // Opening a key that is already there leaves the file untouched.
  if (!*created) return ERROR_SUCCESS;
  return SaveStore(root, store);
}

}  // namespace

// The options and access mask are accepted but not used. The result handle is cleared first, so it
// is null after a later failure.
LSTATUS RegOpenKeyEx(HKEY hKey, LPCTSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  auto base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  std::string path;
  if (!Join(base->path, lpSubKey, &path)) return ERROR_INVALID_PARAMETER;
  if (!KeyExists(base->root, path)) return ERROR_FILE_NOT_FOUND;
  *phkResult = NewHandle(OpenKey{base->root, path});
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKey(HKEY hKey, LPCTSTR lpSubKey, PHKEY phkResult) {
  return RegOpenKeyEx(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

// Class, options, access and security arguments are ignored. CreatePath also adds missing parents,
// but the disposition speaks of a new key if any part of the path was new.
LSTATUS RegCreateKeyEx(HKEY hKey, LPCTSTR lpSubKey, DWORD, LPTSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                       PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult || !lpSubKey) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  auto base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  std::string path;
  if (!Join(base->path, lpSubKey, &path)) return ERROR_INVALID_PARAMETER;
  bool created = false;
  LSTATUS r = CreatePath(base->root, path, &created);
  if (r != ERROR_SUCCESS) return r;
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = NewHandle(OpenKey{base->root, path});
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKey(HKEY hKey, LPCTSTR lpSubKey, PHKEY phkResult) {
  // Here a null subkey means the key itself, whereas RegCreateKeyEx refuses it.
  return RegCreateKeyEx(hKey, lpSubKey ? lpSubKey : "", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, phkResult,
                        nullptr);
}

LSTATUS RegCloseKey(HKEY hKey) {
  uintptr_t v = reinterpret_cast<uintptr_t>(hKey);
  // Root handles have no slot in the table and may be closed any number of times.
  if (v >= 0x80000000u && v <= 0x80000003u) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(g_keysLock);
  if (v < kKeyBase || (v - kKeyBase) % kKeyStep) return ERROR_INVALID_HANDLE;
  size_t slot = (v - kKeyBase) / kKeyStep;
  // Closing a handle twice is reported as an error, since its slot is already empty.
  if (slot >= g_keys.size() || !g_keys[slot]) return ERROR_INVALID_HANDLE;
  g_keys[slot].reset();
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY hKey, LPCTSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                        LPDWORD lpcbData) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  auto values = ValuesOf(key->root, key->path);
  if (!values) return ERROR_FILE_NOT_FOUND;  // the key was deleted meanwhile
  // A null name and an empty one both ask for the default value.
  std::string want = Lower(lpValueName ? lpValueName : "");
  for (const Value& v : *values)
    if (Lower(v.name) == want) return CopyData(v, lpType, lpData, lpcbData);
  return ERROR_FILE_NOT_FOUND;
}

LSTATUS RegSetValueEx(HKEY hKey, LPCTSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  Value nv;
  nv.name = lpValueName ? lpValueName : "";
  nv.type = dwType;
  const char* bytes = reinterpret_cast<const char*>(lpData);
  if (dwType == REG_SZ || dwType == REG_EXPAND_SZ) {
    // The text ends at its first zero or at cbData, whichever comes first, so callers may count
    // the terminating zero or not. "abc" with cbData 3 or 4 is stored as the same 3 bytes.
    size_t n = 0;
    while (n < cbData && bytes[n]) ++n;
    nv.data.assign(bytes ? bytes : "", n);
  } else if (dwType == REG_DWORD) {
    if (cbData != 4) return ERROR_INVALID_PARAMETER;
    nv.data.assign(bytes, 4);
  } else {
    nv.data.assign(bytes ? bytes : "", cbData);
  }
  std::string rest;
  if (InOdbcView(key->root, key->path, &rest)) {
    auto section = rest.empty() ? std::nullopt : OdbcSectionName(rest);
    // The ini file holds only named, one-line strings, so other types, the default value and text
    // with line breaks are refused. So is the "ODBC.INI" key itself, which has no section.
    if (!section || nv.type != REG_SZ || nv.name.empty() ||
        nv.data.find_first_of("\r\n") != std::string::npos)
      return ERROR_ACCESS_DENIED;
    return WritePrivateProfileString(section->c_str(), nv.name.c_str(), nv.data.c_str(),
                                     OdbcIniFile().c_str())
               ? ERROR_SUCCESS
               : ERROR_CANTWRITE;
  }
  StoreLock lock;
  Store store = LoadStore(key->root);
  std::string lower = Lower(key->path);
  auto it = store.find(lower);
  // A handle can outlive its key. Setting a value does not bring a deleted key back, but an
  // implied key gets its entry here with its first value.
  if (it == store.end()) {
    if (!Implied(key->root, lower)) return ERROR_KEY_DELETED;
    it = store.emplace(lower, Key{key->path, {}}).first;
  }
  std::string want = Lower(nv.name);
  bool replaced = false;
  // An existing value keeps its place and the spelling of its name; only type and data change.
  for (Value& v : it->second.values)
    if (Lower(v.name) == want) {
      v.type = nv.type;
      v.data = nv.data;
      replaced = true;
    }
  if (!replaced) it->second.values.push_back(std::move(nv));
  return SaveStore(key->root, store);
}

LSTATUS RegDeleteValue(HKEY hKey, LPCTSTR lpValueName) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  std::string name = lpValueName ? lpValueName : "";
  std::string rest;
  if (InOdbcView(key->root, key->path, &rest)) {
    auto section = rest.empty() ? std::nullopt : OdbcSectionName(rest);
    if (!section) return ERROR_ACCESS_DENIED;
    // Reads the section as it is in the file, not through OdbcValues: a source that is merely
    // added to the list in the answer has no line to delete and counts as not found.
    auto values = OdbcSectionValues(*section);
    bool found = false;
    for (const Value& v : values) found = found || Lower(v.name) == Lower(name);
    if (!found) return ERROR_FILE_NOT_FOUND;
    return WritePrivateProfileString(section->c_str(), name.c_str(), nullptr, OdbcIniFile().c_str())
               ? ERROR_SUCCESS
               : ERROR_CANTWRITE;
  }
  StoreLock lock;
  Store store = LoadStore(key->root);
  auto it = store.find(Lower(key->path));
  // An implied key without a stored entry has no values, so it ends here as well.
  if (it == store.end()) return ERROR_FILE_NOT_FOUND;
  auto& vals = it->second.values;
  auto v =
      std::find_if(vals.begin(), vals.end(), [&](const Value& x) { return Lower(x.name) == Lower(name); });
  if (v == vals.end()) return ERROR_FILE_NOT_FOUND;
  vals.erase(v);
  return SaveStore(key->root, store);
}

LSTATUS RegDeleteKey(HKEY hKey, LPCTSTR lpSubKey) {
  auto base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  std::string path;
  // An empty subkey deletes the key of the handle itself, unless that is a root, whose path is
  // empty.
  if (!lpSubKey || !Join(base->path, lpSubKey, &path) || path.empty()) return ERROR_INVALID_PARAMETER;
  std::string rest;
  if (InOdbcView(base->root, path, &rest)) {
    auto section = rest.empty() ? std::nullopt : OdbcSectionName(rest);
    if (!section) return rest.empty() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    if (*section == kSourceList) return ERROR_ACCESS_DENIED;
    // A null key name removes the whole section of the data source.
    return WritePrivateProfileString(section->c_str(), nullptr, nullptr, OdbcIniFile().c_str())
               ? ERROR_SUCCESS
               : ERROR_CANTWRITE;
  }
  StoreLock lock;
  Store store = LoadStore(base->root);
  std::string lower = Lower(path);
  if (!store.count(lower)) return Implied(base->root, lower) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
  // The separator belongs to the prefix, so deleting "a\b" is not held up by "a\bc". A key with
  // stored subkeys is refused; callers delete from the deepest key upwards.
  std::string prefix = lower + "\\";
  for (const auto& [k, key] : store)
    if (k.compare(0, prefix.size(), prefix) == 0) return ERROR_ACCESS_DENIED;
  store.erase(lower);
  return SaveStore(base->root, store);
}

LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPTSTR lpName, LPDWORD lpcchName, LPDWORD, LPTSTR lpClass,
                     LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  // The list is built again for each call, so an index is only a position in the current state.
  // Deleting keys while counting upwards shifts the rest and skips some; delete from the highest
  // index down or start again at 0.
  auto keys = SubKeysOf(key->root, key->path);
  if (!keys) return ERROR_KEY_DELETED;
  if (dwIndex >= keys->size()) return ERROR_NO_MORE_ITEMS;
  // No class names or write times are stored, so both are reported as empty or zero.
  if (lpClass && lpcchClass && *lpcchClass) {
    lpClass[0] = '\0';
    *lpcchClass = 0;
  }
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return CopyName((*keys)[dwIndex], lpName, lpcchName);
}

LSTATUS RegEnumKey(HKEY hKey, DWORD dwIndex, LPTSTR lpName, DWORD cchName) {
  // The size was passed by value, so the length that CopyName writes goes to the local copy and
  // the caller does not see it.
  return RegEnumKeyEx(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPTSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                     LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  auto values = ValuesOf(key->root, key->path);
  if (!values) return ERROR_KEY_DELETED;
  if (dwIndex >= values->size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = (*values)[dwIndex];
  // The name is copied first and must fit; if it does not, type and data are left untouched.
  LSTATUS r = CopyName(v.name, lpValueName, lpcchValueName);
  if (r != ERROR_SUCCESS) return r;
  return CopyData(v, lpType, lpData, lpcbData);
}
