// The view's own reader and writer of the shared settings file, byte by byte: a line ends at a line
// feed (carriage returns are not part of it), a section header is compared without regard to case
// and trailing blanks, a key without regard to case but with its blanks, and a changed or new line
// ends with CR LF. Each change is made on the file as it is on disk at that moment, under the lock
// the profile writers take, and written whole to a temporary file renamed over the old one.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/Path.h"
#include "core/Utf8.h"
#include "samlocht/TabView.h"
#include "system/FileSystem.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The next line from `at` (without its line end); false when the text has ended and the line is
// empty. `at` moves past the line end.
bool ReadLine(const std::string& bytes, size_t& at, std::string& line) {
  line.clear();
  if (at >= bytes.size()) return false;
  while (at < bytes.size()) {
    char c = bytes[at++];
    if (c == '\n') break;
    if (c != '\r') line += c;
  }
  return true;
}

bool SameNoCase(const std::string& a, const std::string& b) {
  return ulm::utf8::Lower(a) == ulm::utf8::Lower(b);
}

}  // namespace

CTextIni::~CTextIni() = default;

void CTextIni::Open(const char* name) {
  m_path = ulm::ResolvePath(name ? name : "");
  m_bytes = ReadAll(m_path);
  m_found = false;
  m_section.clear();
}

void CTextIni::Close() {
  m_bytes.clear();
  m_found = false;
}

bool CTextIni::Locate(const std::string& bytes, size_t& at) const {
  std::string wanted = "[" + m_section;
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  wanted += "]";
  size_t pos = 0;
  std::string line;
  while (ReadLine(bytes, pos, line)) {
    if (SameNoCase(line, wanted)) {
      at = pos;
      return true;
    }
  }
  return false;
}

bool CTextIni::FindSection(const char* name) {
  m_section = name ? name : "";
  m_found = Locate(m_bytes, m_sectionPos);
  return m_found;
}

bool CTextIni::Find(const char* key, size_t& start, size_t& end, CString* value) const {
  if (!m_found || !key) return false;
  size_t pos = m_sectionPos;
  std::string line;
  for (;;) {
    size_t lineStart = pos;
    if (!ReadLine(m_bytes, pos, line)) return false;
    if (!line.empty() && line[0] == '[') return false;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (!SameNoCase(line.substr(0, eq), key)) continue;
    start = lineStart;
    end = pos;
    if (value) *value = CString(line.substr(eq + 1));
    return true;
  }
}

bool CTextIni::GetInt(const char* key, int& value) {
  size_t s, e;
  CString text;
  if (!Find(key, s, e, &text)) return false;
  int v;
  if (sscanf(text, "%d", &v) == 1) value = v;
  return true;
}

bool CTextIni::GetString(const char* key, CString& value) {
  size_t s, e;
  return Find(key, s, e, &value);
}

bool CTextIni::SetInt(const char* key, int value) {
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  return SetString(key, text);
}

bool CTextIni::SetString(const char* key, const char* value) {
  return Rewrite(key, value ? value : "", false);
}

bool CTextIni::DeleteKey(const char* key) {
  return Rewrite(key, "", true);
}

bool CTextIni::Rewrite(const char* key, const char* value, bool remove) {
  if (m_path.empty() || !key || m_section.empty()) return false;
  ulm::FolderLock lock(ulm::FolderLock::FolderOf(m_path));
  // The file as it is now: another program may have written it since it was read.
  m_bytes = ReadAll(m_path);
  m_found = Locate(m_bytes, m_sectionPos);
  size_t start = 0, end = 0;
  const bool has = Find(key, start, end, nullptr);
  std::string out;
  if (remove) {
    if (!has) return false;
    out = m_bytes.substr(0, start) + m_bytes.substr(end);
  } else if (has) {
    std::string line = m_bytes.substr(start, end - start);
    std::string spelled = line.substr(0, line.find('='));
    out = m_bytes.substr(0, start) + spelled + "=" + value + "\r\n" + m_bytes.substr(end);
  } else if (m_found) {
    // A header that ends the file without a line end gets one, so that the key has its own line.
    const bool bare = m_sectionPos > 0 && m_bytes[m_sectionPos - 1] != '\n';
    out = m_bytes.substr(0, m_sectionPos) + (bare ? "\r\n" : "") + key + "=" + value + "\r\n" +
          m_bytes.substr(m_sectionPos);
  } else {
    // The section is not there: it is added at the end with its key.
    out = m_bytes;
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    out += "[" + m_section + "]\r\n" + key + "=" + value + "\r\n";
  }
  if (!ulm::WriteFileAtomic(m_path, out)) return false;
  m_bytes = out;
  m_found = Locate(m_bytes, m_sectionPos);
  return true;
}

TabViewSettings ReadTabViewSettings(const char* face) {
  TabViewSettings s;
  CTextIni ini;
  ini.Open("mnevo.ini");
  ini.FindSection("GLOBAL");
  ini.GetInt("BgColor", s.BgColor);
  ini.GetInt("TextColorsh", s.TextColorsh);
  ini.GetInt("ColorWin", s.ColorWin);
  ini.GetInt("ColorAgr", s.ColorAgr);
  ini.GetInt("SizeTableBorder", s.SizeTableBorder);
  ini.GetInt("ColorZag", s.ColorZag);
  ini.GetInt("SizeZag", s.SizeZag);
  ini.GetInt("SizeTextSh", s.SizeTextSh);
  ini.GetInt("SizeAgr", s.SizeAgr);
  ini.GetInt("TextColor", s.TextColor);
  ini.GetInt("SizeTextLine", s.SizeTextLine);
  ini.GetInt("DrawLineTab", s.DrawLineTab);
  ini.Close();
  s.face = face;
  return s;
}
