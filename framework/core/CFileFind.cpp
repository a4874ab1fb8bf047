/*
 * Reads a folder in one go, keeps the entries that match a pattern and hands them out one at a
 * time. FindFile fills and sorts m_entries but selects nothing; FindNextFile then moves m_nCurrent
 * forward, and the getters read the selected entry through Current. With nothing selected, the
 * getters defined here answer with an empty string, zero or FALSE. The entries are a snapshot, so
 * changes on disk do not show until the next FindFile.
 */
#include "CFileFind.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "CFile.h"
#include "Path.h"
#include "Utf8.h"

IMPLEMENT_DYNAMIC(CFileFind, CObject)

namespace {

// Works on code points rather than bytes, so that '?' stands for one character even where UTF-8
// needs several bytes for it.
std::u32string Fold(const char* s) {
  std::u32string out;
  size_t n = std::strlen(s);
  for (size_t i = 0; i < n;) {
    int len = 1;
    out.push_back(ulm::utf8::ToLower(ulm::utf8::Decode(s, n, i, &len)));
    i += static_cast<size_t>(len);
  }
  return out;
}

// For "a*b" against "acbb", the star first takes nothing, then "c", then "cb", until the pattern's
// 'b' meets the last character and both strings end together.
bool Match(const std::u32string& p, size_t pi, const std::u32string& s, size_t si) {
  // Iterative matching with backtracking to the last '*'.
  size_t starP = std::u32string::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == s[si])) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == U'*') {
      starP = pi++;
      starS = si;
    } else if (starP != std::u32string::npos) {
      // The star takes one more character of the name, and matching resumes just after the star.
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  // The name is used up here, so a pattern with more than stars left over has failed.
  return pi == p.size();
}

}  // namespace

BOOL UlmMatchWildcard(const char* pszPattern, const char* pszName) {
  if (!pszPattern || !pszName) return FALSE;
  std::u32string p = Fold(pszPattern);
  // "*.*" matches every name, also one without a dot.
  if (p == U"*.*") return TRUE;
  // A trailing ".*" also matches a name without an extension ("abc.*" matches "abc").
  if (p.size() >= 2 && p.substr(p.size() - 2) == U".*" &&
      Match(p.substr(0, p.size() - 2), 0, Fold(pszName), 0))
    return TRUE;
  return Match(p, 0, Fold(pszName), 0) ? TRUE : FALSE;
}

CFileFind::CFileFind() = default;
CFileFind::~CFileFind() = default;

// FindFile calls this first, so a CFileFind can be reused and a failed search leaves no entries of
// the previous one.
void CFileFind::Close() {
  m_entries.clear();
  m_nNext = 0;
  m_nCurrent = -1;
  m_strRoot.Empty();
}

BOOL CFileFind::FindFile(const char* pstrName, DWORD) {
  Close();
  std::string spec = ulm::NormalizeSeparators(pstrName && *pstrName ? pstrName : "*.*");
  std::string dir, pattern;
  size_t slash = spec.find_last_of('/');
  if (slash == std::string::npos) {
    dir = ".";
    pattern = spec;
  } else {
    dir = spec.substr(0, slash);
    pattern = spec.substr(slash + 1);
    // In "/name" the only slash is the first character, which leaves an empty folder part that
    // means the root.
    if (dir.empty()) dir = "/";
  }
  // A name ending in a separator, such as "dir/", has no pattern and finds nothing.
  if (pattern.empty()) return FALSE;
  std::string resolved = ulm::ResolvePath(dir);
  DIR* d = opendir(resolved.c_str());
  if (!d) return FALSE;
  // The folder as a full path, so that GetFilePath names the file wherever the search began.
  std::string root = resolved;
  if (root.empty() || root[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) {
      std::string base = cwd;
      // A base of "/" is dropped before joining, since it would give a double slash.
      root = root == "." ? base : (base == "/" ? "" : base) + "/" + root;
    }
  }
  while (root.size() > 2 && root.compare(root.size() - 2, 2, "/.") == 0) root.resize(root.size() - 2);
  if (root != "/" && !root.empty() && root.back() == '/') root.pop_back();
  m_strRoot = CString(root);
  bool wild = pattern.find_first_of("*?") != std::string::npos;
  while (struct dirent* e = readdir(d)) {
    const char* name = e->d_name;
    bool dots = std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
    // "." and ".." are listed for wildcard patterns alone, and not in the root folder.
    if (dots && (!wild || root == "/")) continue;
    if (!UlmMatchWildcard(pattern.c_str(), name)) continue;
    std::string full = (root == "/" ? "" : root) + "/" + name;
    struct stat st;
    // stat describes the target of a symbolic link; lstat steps in for a link whose target is
    // gone, so that the link is still listed.
    if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) continue;
    // Read-only means that the owner's write bit is missing, whoever runs the program.
    m_entries.push_back(Entry{CString(name), S_ISDIR(st.st_mode), !(st.st_mode & S_IWUSR),
                              static_cast<ULONGLONG>(st.st_size), static_cast<__time64_t>(st.st_mtime),
                              static_cast<__time64_t>(st.st_ctime), static_cast<__time64_t>(st.st_atime)});
  }
  closedir(d);
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    bool ad = a.name == "." || a.name == "..", bd = b.name == "." || b.name == "..";
    if (ad != bd) return ad;
    int c = a.name.CompareNoCase(b.name);
    // Names that differ just in case, such as "A" and "a", are ordered by the exact comparison, so
    // the result does not depend on readdir.
    return c != 0 ? c < 0 : a.name.Compare(b.name) < 0;
  });
  return m_entries.empty() ? FALSE : TRUE;
}

// FALSE on the last entry still selects it: with three entries the calls give TRUE, TRUE, FALSE,
// and a loop must handle the entry after that FALSE too. A further call changes nothing.
BOOL CFileFind::FindNextFile() {
  if (m_nNext >= static_cast<INT_PTR>(m_entries.size())) return FALSE;
  m_nCurrent = m_nNext++;
  return m_nNext < static_cast<INT_PTR>(m_entries.size()) ? TRUE : FALSE;
}

// The pointer goes into m_entries and is invalid after Close or a new FindFile.
const CFileFind::Entry* CFileFind::Current() const {
  if (m_nCurrent < 0 || m_nCurrent >= static_cast<INT_PTR>(m_entries.size())) return nullptr;
  return &m_entries[static_cast<size_t>(m_nCurrent)];
}

CString CFileFind::GetFileName() const {
  const Entry* e = Current();
  return e ? e->name : CString();
}

CString CFileFind::GetFilePath() const {
  const Entry* e = Current();
  if (!e) return CString();
  if (m_strRoot == "/") return "/" + e->name;
  return m_strRoot + "/" + e->name;
}

CString CFileFind::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  // A dot in first place does not start an extension: ".profile" stays whole, while "a.tar.gz"
  // gives "a.tar".
  return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const {
  const Entry* e = Current();
  return e ? e->size : 0;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const {
  const Entry* e = Current();
  if (!e) return FALSE;
  refTime = CTime(e->mtime);
  return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const {
  const Entry* e = Current();
  if (!e) return FALSE;
  // This is st_ctime, the time of the last status change.
  refTime = CTime(e->ctime);
  return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const {
  const Entry* e = Current();
  if (!e) return FALSE;
  refTime = CTime(e->atime);
  return TRUE;
}

BOOL CFileFind::IsDirectory() const {
  const Entry* e = Current();
  return e && e->isDir;
}

BOOL CFileFind::IsDots() const {
  const Entry* e = Current();
  return e && e->isDir && (e->name == "." || e->name == "..");
}

BOOL CFileFind::IsReadOnly() const {
  const Entry* e = Current();
  return e && e->readOnly;
}

BOOL CFileFind::IsHidden() const {
  const Entry* e = Current();
  return e && !IsDots() && e->name.GetLength() > 0 && e->name.GetAt(0) == L'.';
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const {
  const Entry* e = Current();
  if (!e) return FALSE;
  DWORD attrs = 0;
  if (e->isDir) attrs |= CFile::directory;
  if (e->readOnly) attrs |= CFile::readOnly;
  if (IsHidden()) attrs |= CFile::hidden;
  if (!e->isDir) attrs |= CFile::archive;
  // One shared flag is enough; a mask of 0 matches nothing.
  return (attrs & dwMask) != 0;
}
