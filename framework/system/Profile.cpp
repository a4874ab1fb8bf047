#include "Profile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "CodePage.h"
#include "Error.h"
#include "FileSystem.h"
#include "core/Path.h"
#include "core/Utf8.h"

namespace {

constexpr const char kBom[] = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string Fold(std::string_view s) {
  return ulm::utf8::Lower(Trim(s));
}

// One line of the file as it was read, with what it means.
struct Line {
  enum Kind { Other, Section, Key, Comment, Blank } kind = Other;
  std::string text;   // without the line end
  std::string name;   // section or key name, trimmed
  std::string value;  // key value, trimmed
};

// A profile file held as its lines, so that a write changes only what it must.
struct IniFile {
  bool bom = false;
  bool crlf = false;
  bool oldCodePage = false;  // read from the single-byte code page: a write stores it as UTF-8
  std::vector<Line> lines;

  // Index of the header of the first section named name, or -1.
  int FindSection(std::string_view name) const {
    std::string want = Fold(name);
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].kind == Line::Section && Fold(lines[i].name) == want) return static_cast<int>(i);
    return -1;
  }
  // One past the last line of the section whose header is at index h.
  size_t SectionEnd(size_t h) const {
    size_t i = h + 1;
    while (i < lines.size() && lines[i].kind != Line::Section) ++i;
    return i;
  }
  int FindKey(size_t h, std::string_view key) const {
    std::string want = Fold(key);
    for (size_t i = h + 1, e = SectionEnd(h); i < e; ++i)
      if (lines[i].kind == Line::Key && Fold(lines[i].name) == want) return static_cast<int>(i);
    return -1;
  }
};

Line ParseLine(std::string text) {
  Line l;
  std::string_view t = Trim(text);
  if (t.empty()) {
    l.kind = Line::Blank;
  } else if (t.front() == ';' || t.front() == '#') {
    l.kind = Line::Comment;
  } else if (t.front() == '[') {
    l.kind = Line::Section;
    size_t close = t.find(']');
    l.name =
        std::string(Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
  } else if (size_t eq = t.find('='); eq != std::string_view::npos) {
    l.kind = Line::Key;
    l.name = std::string(Trim(t.substr(0, eq)));
    l.value = std::string(Trim(t.substr(eq + 1)));
  }
  l.text = std::move(text);
  return l;
}

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (!len || (c >= 0xF0 && len != 4) || i + len > n) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// A file is UTF-8; one that is not was written in the system's old single-byte code page (1251)
// and is read in that, so that its Russian names and values come through. A later write stores it
// as UTF-8.
IniFile ParseIni(const std::string& raw) {
  const bool utf8 = IsUtf8(raw);
  const std::string& data = utf8 ? raw : ulm::FromCodePage(raw, 1251);
  IniFile f;
  f.oldCodePage = !utf8;
  size_t i = 0;
  if (data.compare(0, 3, kBom) == 0) {
    f.bom = true;
    i = 3;
  }
  bool sawEol = false;  // the first line end decides the style of lines written
  while (i < data.size()) {
    size_t j = data.find('\n', i);
    bool eol = j != std::string::npos;
    if (!eol) j = data.size();
    std::string text = data.substr(i, j - i);
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
      if (!sawEol) f.crlf = true;
    }
    if (eol) sawEol = true;
    f.lines.push_back(ParseLine(std::move(text)));
    i = j + 1;
  }
  return f;
}

std::string FormatIni(const IniFile& f) {
  std::string out;
  if (f.bom) out += kBom;
  const char* eol = f.crlf ? "\r\n" : "\n";
  for (size_t i = 0; i < f.lines.size(); ++i) {
    out += f.lines[i].text;
    out += eol;
  }
  return out;
}

// The file name of a profile as the system writes it, resolved against the current folder.
std::string ProfilePath(LPCTSTR lpFileName) {
  return ulm::ResolvePath(lpFileName);
}

// A profile's file name resolved as ProfilePath resolves it, with the file's status from the same
// look-up (found: the name exists). A name that needs no change of case costs one call, whose
// status then serves the read.
struct Located {
  std::string path;
  struct stat st;
  bool found = false;
};

Located Locate(LPCTSTR lpFileName) {
  Located l;
  const std::string written = ulm::NormalizeSeparators(lpFileName ? lpFileName : "");
  l.path = written;
  if (!l.path.empty() && stat(l.path.c_str(), &l.st) == 0) {
    l.found = true;
    return l;
  }
  l.path = ulm::ResolvePath(written);
  l.found = l.path != written && !l.path.empty() && stat(l.path.c_str(), &l.st) == 0;
  return l;
}

// Parsed files, kept while the file is unchanged (same inode, size and modification time). A
// replacement through the spare gives the file back an inode it had before, so the time must tell
// every change: an entry serves only once the clock that stamps files (coarse on older kernels) had
// passed the file's time before its contents were taken; a change after that bears a later time.
// A replacement through the spare stamps the file behind that clock, so what it wrote serves at once.
struct CacheEntry {
  dev_t dev;
  ino_t ino;
  off_t size;
  timespec mtime;
  std::shared_ptr<const IniFile> ini;
  bool settled;
  std::shared_ptr<const std::string> raw;  // the bytes parsed, for a change of the file
};

// A settled entry taken from the file that still has this identity, size and time.
bool StillTheFile(const CacheEntry& e, const struct stat& st) {
  return e.settled && e.dev == st.st_dev && e.ino == st.st_ino && e.size == st.st_size &&
         e.mtime.tv_sec == st.st_mtim.tv_sec && e.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

timespec FileClock() {
  timespec now;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

// Whether the file stamping clock, read at now, had passed a file's time: a later change stamps a
// later time.
bool Settled(const timespec& mtime, const timespec& now = FileClock()) {
  return now.tv_sec > mtime.tv_sec || (now.tv_sec == mtime.tv_sec && now.tv_nsec > mtime.tv_nsec);
}
std::mutex g_cacheLock;
std::map<std::string, CacheEntry> g_cache;

// Reads a whole file. size is what its status said: a read that comes back short of the room given
// has met the end of a regular file, so a file of that size or smaller takes one read.
bool ReadAll(const std::string& path, std::string& data, struct stat* st, off_t size = 0) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (st && fstat(fd, st) != 0) {
    close(fd);
    return false;
  }
  if (st) size = st->st_size;
  std::string buf(std::max<size_t>(size_t(size) + 1, 4096), '\0');
  ssize_t n;
  while ((n = read(fd, buf.data(), buf.size())) > 0) {
    data.append(buf.data(), n);
    if (size_t(n) < buf.size()) {
      n = 0;
      break;
    }
  }
  close(fd);
  return n == 0;
}

bool FlushPending(const std::string& path);

// The file's contents; a missing or unreadable file reads as empty. status, when given, receives the
// file's status (zeroed when there is no file).
std::shared_ptr<const IniFile> Load(Located at, struct stat* status = nullptr) {
  const std::string& path = at.path;
  // Values a batch still holds for the file are written first, so that a read sees them.
  if (FlushPending(path)) at.found = stat(path.c_str(), &at.st) == 0;
  struct stat own;
  struct stat& st = status ? *status : own;
  st = at.st;
  if (!at.found || !S_ISREG(st.st_mode)) {
    memset(&st, 0, sizeof st);
    return std::make_shared<IniFile>();
  }
  {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    auto it = g_cache.find(path);
    if (it != g_cache.end() && StillTheFile(it->second, st)) return it->second.ini;
  }
  std::string data;
  struct stat st2;
  // The clock is read before the contents are.
  const timespec before = FileClock();
  if (!ReadAll(path, data, &st2)) return std::make_shared<IniFile>();
  auto ini = std::make_shared<const IniFile>(ParseIni(data));
  std::lock_guard<std::mutex> lock(g_cacheLock);
  g_cache[path] = CacheEntry{st2.st_dev, st2.st_ino, st2.st_size, st2.st_mtim, ini, Settled(st2.st_mtim, before),
                             std::make_shared<const std::string>(std::move(data))};
  return ini;
}

// Copies a value into a caller's buffer: cut (at a character boundary) to nSize - 1 bytes.
DWORD CopyValue(const std::string& v, LPTSTR buf, DWORD nSize) {
  if (!buf || nSize == 0) return 0;
  size_t n = v.size();
  if (n > nSize - 1) {
    n = nSize - 1;
    while (n > 0 && (static_cast<unsigned char>(v[n]) & 0xC0) == 0x80) --n;
  }
  memcpy(buf, v.data(), n);
  buf[n] = '\0';
  return static_cast<DWORD>(n);
}

// Copies a list of names, each followed by a zero, and a final zero. A list that does not fit is
// cut (at a character boundary) and ended by two zeros, and nSize - 2 is returned.
DWORD CopyList(const std::vector<std::string>& items, LPTSTR buf, DWORD nSize) {
  if (!buf || nSize == 0) return 0;
  std::string all;
  for (const std::string& s : items) {
    all += s;
    all += '\0';
  }
  if (all.size() + 1 <= nSize) {
    memcpy(buf, all.data(), all.size());
    buf[all.size()] = '\0';
    return static_cast<DWORD>(all.size());
  }
  if (nSize < 2) {
    buf[0] = '\0';
    return 0;
  }
  size_t n = nSize - 2;
  while (n > 0 && (static_cast<unsigned char>(all[n]) & 0xC0) == 0x80) --n;
  memcpy(buf, all.data(), n);
  memset(buf + n, 0, nSize - n);
  return nSize - 2;
}

std::string StripQuotes(const std::string& v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool HasLineBreak(LPCTSTR s) {
  return s && strpbrk(s, "\r\n") != nullptr;
}

// Reads the file, lets change() alter it, and writes it back when change() says it changed. resolved,
// when given, is the file's name as ProfilePath resolved it.
template <typename F>
BOOL Modify(LPCTSTR lpFileName, F change, const std::string* resolved = nullptr) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = resolved ? *resolved : ProfilePath(lpFileName);
  const std::string named = path;
  // Values a batch holds are written before any other change of a file.
  FlushPending(std::string());
  std::optional<ulm::FolderLock> lock;
  lock.emplace(ulm::FolderLock::FolderOf(path));
  struct stat st;
  bool exists = lstat(path.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {
    // A link is followed, so that the file it names is the one changed, under its folder's lock.
    lock.reset();
    char real[4096];
    if (realpath(path.c_str(), real)) path = real;
    lock.emplace(ulm::FolderLock::FolderOf(path));
    exists = stat(path.c_str(), &st) == 0;
  }
  std::string data;
  // A read-only file stays as it is, although replacing it would only need the folder's permission.
  if (exists && (!(st.st_mode & S_IWUSR) || access(path.c_str(), W_OK) != 0)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A file kept parsed that is still the one read (and settled) is not read again.
  std::shared_ptr<const IniFile> kept;
  if (exists) {
    std::lock_guard<std::mutex> cacheLock(g_cacheLock);
    auto it = g_cache.find(path);
    if (it != g_cache.end() && it->second.raw && StillTheFile(it->second, st)) {
      data = *it->second.raw;
      kept = it->second.ini;
    }
  }
  if (exists && !kept && !ReadAll(path, data, nullptr, st.st_size)) return ulm::FailWithErrno();
  IniFile ini = kept ? *kept : ParseIni(data);
  if (!exists) ini.crlf = false;
  if (!change(ini)) return TRUE;
  // A write that leaves the text as it was (a value remembered again) leaves the file alone.
  std::string text = FormatIni(ini);
  if (exists && text == data) return TRUE;
  // Remembered settings: replaced in one step without waiting for the disk on each key; the
  // status just read gives the copy its permissions.
  struct stat now;
  bool written = ulm::WriteFileAtomic(path, text, false, &now, exists ? &st : nullptr);
  {
    std::lock_guard<std::mutex> cacheLock(g_cacheLock);
    g_cache.erase(path);
    g_cache.erase(named);
    // The next read under the name it was written by takes the text written, while the file is
    // still the one written (the same inode, size and time).
    if (written && now.st_ino != 0)
      g_cache[named] = CacheEntry{now.st_dev, now.st_ino, now.st_size, now.st_mtim,
                                  std::make_shared<const IniFile>(ParseIni(text)), Settled(now.st_mtim),
                                  std::make_shared<const std::string>(text)};
  }
  return written ? TRUE : FALSE;
}

// Whether the parsed file holds the key's line as a write of the value would leave it.
bool HasKeyText(const IniFile& ini, std::string_view app, LPCTSTR lpKeyName, LPCTSTR lpString) {
  const int h = ini.FindSection(app);
  const int k = h >= 0 ? ini.FindKey(h, Trim(lpKeyName)) : -1;
  if (k < 0 || ini.oldCodePage) return false;
  const Line& line = ini.lines[k];
  return line.text.size() == line.name.size() + 1 + strlen(lpString) &&
         line.text.compare(0, line.name.size(), line.name) == 0 && line.text[line.name.size()] == '=' &&
         line.text.compare(line.name.size() + 1, std::string::npos, lpString) == 0;
}

// Whether the file, writable, already holds every key's line as a write of its value would leave it
// (values remembered again): read from the parsed file kept while it is unchanged, so such a write
// costs neither the folder's lock nor a read of the file. keys: (section, key, value).
using KeyText = std::tuple<std::string_view, LPCTSTR, LPCTSTR>;
bool SameKeyText(const Located& at, const std::vector<KeyText>& keys) {
  struct stat st;
  auto ini = Load(at, &st);
  for (const KeyText& k : keys)
    if (!HasKeyText(*ini, std::get<0>(k), std::get<1>(k), std::get<2>(k))) return false;
  // A read-only file refuses the write, as Modify does.
  return (st.st_mode & S_IWUSR) && access(at.path.c_str(), W_OK) == 0;
}

// Sets (null value: deletes) a key, or with a null key deletes the section; whether the lines changed.
bool SetKey(IniFile& ini, std::string_view app, LPCTSTR lpKeyName, LPCTSTR lpString) {
  int h = ini.FindSection(app);
  if (!lpKeyName) {
    // Delete the section with all its lines.
    if (h < 0) return false;
    ini.lines.erase(ini.lines.begin() + h, ini.lines.begin() + ini.SectionEnd(h));
    return true;
  }
  std::string key(Trim(lpKeyName));
  int k = h >= 0 ? ini.FindKey(h, key) : -1;
  if (!lpString) {
    if (k < 0) return false;
    ini.lines.erase(ini.lines.begin() + k);
    return true;
  }
  if (k >= 0) {
    // The key keeps its spelling in the file.
    ini.lines[k] = ParseLine(ini.lines[k].name + "=" + lpString);
    return true;
  }
  Line kl = ParseLine(key + "=" + lpString);
  if (h < 0) {
    ini.lines.push_back(ParseLine("[" + std::string(app) + "]"));
    ini.lines.push_back(kl);
    return true;
  }
  // After the section's last non-blank line.
  size_t at = ini.SectionEnd(h);
  while (at > static_cast<size_t>(h) + 1 && ini.lines[at - 1].kind == Line::Blank) --at;
  ini.lines.insert(ini.lines.begin() + at, kl);
  return true;
}

// Key values a ProfileWriteBatch of this thread holds until it ends, in the order written.
struct Pending {
  std::string file;  // as the caller named it
  std::string path;  // resolved, as reads name it
  std::string app, key, value;
};
thread_local std::vector<Pending>* t_batch = nullptr;

// Writes the values held for the file (all files when path is empty) with one replacement of each.
BOOL WritePending(const std::string& path) {
  if (!t_batch || t_batch->empty()) return TRUE;
  BOOL ok = TRUE;
  while (true) {
    auto first = t_batch->begin();
    while (first != t_batch->end() && !path.empty() && first->path != path) ++first;
    if (first == t_batch->end()) break;
    std::vector<Pending> mine;
    const std::string file = first->path;
    for (auto it = t_batch->begin(); it != t_batch->end();)
      if (it->path == file) {
        mine.push_back(std::move(*it));
        it = t_batch->erase(it);
      } else {
        ++it;
      }
    // The batch is set aside while it writes, so that the checks below read the file itself.
    std::vector<Pending>* held = t_batch;
    t_batch = nullptr;
    std::vector<KeyText> keys;
    for (const Pending& p : mine) keys.emplace_back(p.app, p.key.c_str(), p.value.c_str());
    Located at;
    at.path = file;
    at.found = stat(file.c_str(), &at.st) == 0;
    if (!SameKeyText(at, keys) && !Modify(
                                      mine.front().file.c_str(),
                                      [&](IniFile& ini) {
                                        bool changed = false;
                                        for (const Pending& p : mine)
                                          changed = SetKey(ini, p.app, p.key.c_str(), p.value.c_str()) || changed;
                                        return changed;
                                      },
                                      &file))
      ok = FALSE;
    t_batch = held;
  }
  return ok;
}

// Whether values held for the file (any file when path is empty) were written.
bool FlushPending(const std::string& path) {
  if (!t_batch || t_batch->empty()) return false;
  bool held = path.empty();
  for (const Pending& p : *t_batch) held = held || p.path == path;
  if (held) WritePending(path);
  return held;
}

}  // namespace

namespace ulm {

ProfileWriteBatch::ProfileWriteBatch() {
  if (!t_batch) {
    t_batch = new std::vector<Pending>();
    owner_ = true;
  }
}

ProfileWriteBatch::~ProfileWriteBatch() {
  if (owner_) Flush();
  if (owner_) {
    delete t_batch;
    t_batch = nullptr;
  }
}

bool ProfileWriteBatch::Flush() {
  return WritePending(std::string()) != FALSE;
}

}  // namespace ulm

namespace {

std::string UserProfile() {
  return std::string(ulm::UserConfigFolder()) + "win.ini";
}

}  // namespace

DWORD GetPrivateProfileString(LPCTSTR lpAppName, LPCTSTR lpKeyName, LPCTSTR lpDefault,
                              LPTSTR lpReturnedString, DWORD nSize, LPCTSTR lpFileName) {
  if (!lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return CopyValue(std::string(), lpReturnedString, nSize);
  }
  auto ini = Load(Locate(lpFileName));
  if (!lpAppName) {
    std::vector<std::string> names;
    std::vector<std::string> seen;
    for (const Line& l : ini->lines)
      if (l.kind == Line::Section) {
        std::string f = Fold(l.name);
        bool dup = false;
        for (const std::string& s : seen) dup = dup || s == f;
        if (dup) continue;
        seen.push_back(f);
        names.push_back(l.name);
      }
    return CopyList(names, lpReturnedString, nSize);
  }
  int h = ini->FindSection(lpAppName);
  if (!lpKeyName) {
    std::vector<std::string> keys;
    if (h >= 0)
      for (size_t i = h + 1, e = ini->SectionEnd(h); i < e; ++i)
        if (ini->lines[i].kind == Line::Key) keys.push_back(ini->lines[i].name);
    return CopyList(keys, lpReturnedString, nSize);
  }
  int k = h >= 0 ? ini->FindKey(h, lpKeyName) : -1;
  if (k >= 0) {
    SetLastError(ERROR_SUCCESS);
    return CopyValue(StripQuotes(ini->lines[k].value), lpReturnedString, nSize);
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  std::string def = lpDefault ? lpDefault : "";
  while (!def.empty() && def.back() == ' ') def.pop_back();
  return CopyValue(def, lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(LPCTSTR lpAppName, LPCTSTR lpKeyName, INT nDefault, LPCTSTR lpFileName) {
  if (!lpAppName || !lpKeyName || !lpFileName) return static_cast<UINT>(nDefault);
  auto ini = Load(Locate(lpFileName));
  int h = ini->FindSection(lpAppName);
  int k = h >= 0 ? ini->FindKey(h, lpKeyName) : -1;
  if (k < 0) return static_cast<UINT>(nDefault);
  std::string v = StripQuotes(ini->lines[k].value);
  const char* p = v.c_str();
  bool neg = false;
  if (*p == '-' || *p == '+') neg = *p++ == '-';
  long long n = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    for (p += 2; isxdigit(static_cast<unsigned char>(*p)); ++p)
      n = n * 16 + (isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (tolower(*p) - 'a' + 10));
  } else {
    for (; isdigit(static_cast<unsigned char>(*p)); ++p) n = n * 10 + (*p - '0');
  }
  return static_cast<UINT>(neg ? -n : n);
}

DWORD GetPrivateProfileSection(LPCTSTR lpAppName, LPTSTR lpReturnedString, DWORD nSize, LPCTSTR lpFileName) {
  if (!lpAppName || !lpFileName) return CopyList({}, lpReturnedString, nSize);
  auto ini = Load(Locate(lpFileName));
  std::vector<std::string> items;
  int h = ini->FindSection(lpAppName);
  if (h >= 0)
    for (size_t i = h + 1, e = ini->SectionEnd(h); i < e; ++i) {
      const Line& l = ini->lines[i];
      if (l.kind == Line::Key)
        items.push_back(l.name + "=" + l.value);
      else if (l.kind == Line::Other)
        items.push_back(std::string(Trim(l.text)));
    }
  return CopyList(items, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNames(LPTSTR lpszReturnBuffer, DWORD nSize, LPCTSTR lpFileName) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

BOOL WritePrivateProfileString(LPCTSTR lpAppName, LPCTSTR lpKeyName, LPCTSTR lpString, LPCTSTR lpFileName) {
  if (!lpAppName) {
    // With no section at all the call only asks for held writes to be written.
    if (!lpKeyName && !lpString) return WritePending(std::string());
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string_view app = Trim(lpAppName);
  if (app.empty() || HasLineBreak(lpAppName) || app.find(']') != std::string_view::npos ||
      HasLineBreak(lpKeyName) || HasLineBreak(lpString) || (lpKeyName && strchr(lpKeyName, '=')) ||
      (lpKeyName && Trim(lpKeyName).empty())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (lpKeyName && lpString && lpFileName && *lpFileName && t_batch) {
    // Kept for the batch's one replacement of the file; a name the batch holds already keeps the
    // resolution it had.
    std::string path;
    for (const Pending& p : *t_batch)
      if (p.file == lpFileName) path = p.path;
    if (path.empty()) path = ProfilePath(lpFileName);
    t_batch->push_back(Pending{lpFileName, std::move(path), std::string(app), lpKeyName, lpString});
    return TRUE;
  }
  if (lpKeyName && lpString && lpFileName && *lpFileName) {
    const Located at = Locate(lpFileName);
    if (SameKeyText(at, {KeyText(app, lpKeyName, lpString)})) return TRUE;
    return Modify(lpFileName, [&](IniFile& ini) { return SetKey(ini, app, lpKeyName, lpString); }, &at.path);
  }
  return Modify(lpFileName, [&](IniFile& ini) { return SetKey(ini, app, lpKeyName, lpString); });
}

BOOL WritePrivateProfileSection(LPCTSTR lpAppName, LPCTSTR lpString, LPCTSTR lpFileName) {
  if (!lpAppName || Trim(lpAppName).empty() || HasLineBreak(lpAppName) || strchr(lpAppName, ']')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::string> entries;
  if (lpString)
    for (const char* p = lpString; *p; p += strlen(p) + 1) {
      if (HasLineBreak(p)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      entries.emplace_back(p);
    }
  std::string app(Trim(lpAppName));
  return Modify(lpFileName, [&](IniFile& ini) {
    int h = ini.FindSection(app);
    if (!lpString) {
      if (h < 0) return false;
      ini.lines.erase(ini.lines.begin() + h, ini.lines.begin() + ini.SectionEnd(h));
      return true;
    }
    std::vector<Line> body;
    for (const std::string& e : entries) body.push_back(ParseLine(e));
    if (h < 0) {
      ini.lines.push_back(ParseLine("[" + app + "]"));
      ini.lines.insert(ini.lines.end(), body.begin(), body.end());
      return true;
    }
    // Keys and other lines of the section are replaced; its trailing blank lines stay.
    size_t end = ini.SectionEnd(h);
    size_t last = end;
    while (last > static_cast<size_t>(h) + 1 && ini.lines[last - 1].kind == Line::Blank) --last;
    ini.lines.erase(ini.lines.begin() + h + 1, ini.lines.begin() + last);
    ini.lines.insert(ini.lines.begin() + h + 1, body.begin(), body.end());
    return true;
  });
}

DWORD GetProfileString(LPCTSTR lpAppName, LPCTSTR lpKeyName, LPCTSTR lpDefault, LPTSTR lpReturnedString,
                       DWORD nSize) {
  return GetPrivateProfileString(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize,
                                 UserProfile().c_str());
}

UINT GetProfileInt(LPCTSTR lpAppName, LPCTSTR lpKeyName, INT nDefault) {
  return GetPrivateProfileInt(lpAppName, lpKeyName, nDefault, UserProfile().c_str());
}

BOOL WriteProfileString(LPCTSTR lpAppName, LPCTSTR lpKeyName, LPCTSTR lpString) {
  if (!ulm::MakeFolders(ulm::UserConfigFolder())) return FALSE;
  return WritePrivateProfileString(lpAppName, lpKeyName, lpString, UserProfile().c_str());
}
