/*
 * Collects helpers for profile values, SQL text, paths and file deletion, version details,
 * rounding and rectangle arithmetic. They keep no state between calls. The profile functions all
 * read through GetPPString, and SHDeleteFilesS depends on the exact way GetFilePathNameExt splits
 * a path.
 */
#include "tolvar/ProfileFunc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/MessageBox.h"
#include "res/Resources.h"
#include "core/Path.h"
#include "system/FileSystem.h"
#include "system/Module.h"
#include "system/Profile.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

CString GetPPString(CString file, CString section, CString key, CString def) {
  // Read with a buffer that grows until the whole value fits: folder paths are never cut.
  std::vector<char> buf(128);
  for (;;) {
    DWORD n = GetPrivateProfileString(section, key, "", buf.data(), static_cast<DWORD>(buf.size()), file);
    // A cut value returns the buffer size less one, so 127 from 128 bytes means "perhaps cut" and
    // the read is repeated with 512. A missing key and an empty value both give def.
    if (n + 1 < buf.size()) {
      if (n == 0) return def;
      return CString(buf.data(), static_cast<int>(n));
    }
    buf.resize(buf.size() * 4);
  }
}

double GetPPDouble(CString file, CString section, CString key, double def) {
  // A missing or empty value gives the default itself: as a text ("%f") it would keep six decimals.
  CString text = GetPPString(file, section, key, "");
  return text.IsEmpty() ? def : atof(text);
}

void WPPS(CString section, CString key, CString value, CString file) {
  CString stored = GetPPString(file, section, key, "");
  // Avoids needless writes. A missing key also reads as empty, so storing an empty value does not
  // create it.
  if (stored == value) return;
  if (!WritePrivateProfileString(section, key, value, file))
    AfxMessageBoxFE(14107, static_cast<const char*>(file), static_cast<const char*>(section),
                    static_cast<const char*>(key), static_cast<const char*>(value));
}

CString GetDSN(CString connect) {
  int p = connect.Find("DSN=");
  if (p < 0) return CString();
  // Skips the four characters of "DSN=": "DSN=Sales;UID=x" gives "Sales". The search is
  // case-sensitive.
  CString rest = connect.Mid(p + 4);
  int e = rest.Find(';');
  return e < 0 ? rest : rest.Left(e);
}

CString GetInsIntoSQL(CString sourcePrefix, CString table, CString columns, CString sourceColumns,
                      CString sourceTable) {
  // Empty source arguments mean the same columns or table as the target. All parts enter the text
  // as they are, so the caller must quote names that need it.
  if (sourceColumns.IsEmpty()) sourceColumns = columns;
  if (sourceTable.IsEmpty()) sourceTable = table;
  return "INSERT INTO " + table + "(" + columns + ") SELECT " + sourceColumns + " FROM " + sourcePrefix + sourceTable;
}

// All bits of the mask must be set: 3 contains 2, but 1 does not contain 3. A zero mask is always
// contained.
bool IsContain(long value, long mask) { return (value & mask) == mask; }

void MakeDir(CString dir) {
  if (_access(dir, 0) != 0) _mkdir(dir);
}

CString GetFullPath(CString path) {
  std::vector<char> buf(4096);
  DWORD n = GetFullPathName(path, static_cast<DWORD>(buf.size()), buf.data(), nullptr);
  // If the buffer is too small, the call returns the size it needs, so both that and a failure
  // give an empty string.
  if (n == 0 || n >= buf.size()) return CString();
  return CString(buf.data());
}

void GetFilePathNameExt(CString full, CString* path, CString* name, CString* ext) {
  int sep = ulm_max(full.ReverseFind('\\'), full.ReverseFind('/'));
  int dot = full.ReverseFind('.');
  // A dot before the last separator belongs to a folder name, so "a.b/c" has no extension.
  if (dot <= sep) dot = -1;
  if (path) *path = sep >= 0 ? full.Left(sep) : CString();
  // The name keeps its leading separator: "data/a.txt" gives "data", "/a" and "txt".
  // SHDeleteFilesS removes it again.
  int nameStart = sep >= 0 ? sep : 0;
  if (name) *name = dot >= 0 ? full.Mid(nameStart, dot - nameStart) : full.Mid(nameStart);
  if (ext) *ext = dot >= 0 ? full.Mid(dot + 1) : CString();
}

// dir and mask are joined directly, so dir must end with a separator. Returns the number of files
// deleted; each failure is reported and the loop goes on.
int DeleteFiles(CString dir, CString mask) {
  WIN32_FIND_DATA fd;
  HANDLE h = FindFirstFile(dir + mask, &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int deleted = 0;
  do {
    // continue in a do-while loop jumps to its condition, so the search still advances.
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    CString file = dir + fd.cFileName;
    if (DeleteFile(file))
      ++deleted;
    else
      AfxMessageBoxFE(14013, static_cast<const char*>(file));
  } while (FindNextFile(h, &fd));
  FindClose(h);
  return deleted;
}

int SHDeleteFilesS(CString files) {
  // The folder part and the pattern; every matching file (not folder) is deleted without asking.
  CString path, name, ext;
  GetFilePathNameExt(files, &path, &name, &ext);
  CString dir = path.IsEmpty() ? CString() : path + "/";
  CString mask = name + (ext.IsEmpty() ? CString() : "." + ext);
  if (!path.IsEmpty() && (mask.Left(1) == "/" || mask.Left(1) == "\\")) mask = mask.Mid(1);
  WIN32_FIND_DATA fd;
  HANDLE h = FindFirstFile(dir + mask, &fd);
  if (h == INVALID_HANDLE_VALUE) return 2;  // nothing found
  int failed = 0;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!DeleteFile(dir + fd.cFileName)) ++failed;
  } while (FindNextFile(h, &fd));
  FindClose(h);
  // One failure is enough for 5, but the remaining files have still been tried.
  return failed ? 5 : 0;
}

HINSTANCE LoadResDll(CString module) { return AfxLoadLanguageLibrary(module, "' has not been found."); }

bool IsNT() { return true; }

bool GetVerFixedInfo(VS_FIXEDFILEINFO& info, const char* file) {
  // The system's programs and libraries carry the version they were built with; a file counts as
  // one of them when it lies in the programs' folder or beside the framework's libraries and is an
  // executable image.
  std::string path;
  if (!file) {
    char self[4096];
    DWORD n = GetModuleFileName(nullptr, self, sizeof self);
    if (!n || n >= sizeof self) return false;
    path = self;
  } else {
    path = ulm::ResolvePath(GetFullPath(file).str());
    // Keeps the trailing "/" for the comparison with the two folders.
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    if (dir != ulm::ProgramFolder() && dir != ulm::FrameworkFolder()) return false;
  }
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char magic[4] = {0};
  size_t got = fread(magic, 1, 4, f);
  fclose(f);
  if (got != 4 || memcmp(magic, "\x7f" "ELF", 4) != 0) return false;
  info = VS_FIXEDFILEINFO();
  // The major number goes in the high word and the minor in the low one: 2.5 would be 0x00020005.
  info.dwFileVersionMS = info.dwProductVersionMS = (ULM_VERSION_MAJOR << 16) | ULM_VERSION_MINOR;
  info.dwFileVersionLS = info.dwProductVersionLS = (ULM_VERSION_PATCH << 16);
  info.dwFileOS = 0x40004;  // 32-bit desktop platform, as the system's programs declare
  std::string name = path.substr(path.find_last_of('/') + 1);
  info.dwFileType = (name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos) ? 2 : 1;  // library : program
  return true;
}

// Rounds down. The cast cuts toward zero, so -2.5 first becomes -2 and is then lowered to -3;
// whole numbers stay.
long ent(double x) {
  long t = static_cast<long>(x);
  if (x < 0 && static_cast<double>(t) != x) --t;
  return t;
}

// Rounds up: 2.1 gives ent(3.1) = 3. Whole numbers return early, since ent(x + 1) would be one too
// high.
long entUp(double x) {
  if (static_cast<double>(static_cast<long>(x)) == x) return static_cast<long>(x);
  return ent(x + 1);
}

POINT roundPoint(double x, double y) {
  POINT p;
  p.x = std::lround(x);
  p.y = std::lround(y);
  return p;
}

RECT roundRect(double left, double top, double right, double bottom) {
  RECT r;
  r.left = std::lround(left);
  r.top = std::lround(top);
  r.right = std::lround(right);
  r.bottom = std::lround(bottom);
  return r;
}

// Ends may come in either order, and touching counts as overlap. 0..10 with 5..20 gives 5, 10;
// with 20..5, which runs the other way, it gives 10, 5. Without overlap r1 and r2 are not set.
bool IntersectSegment(double a1, double a2, double b1, double b2, double& r1, double& r2) {
  double alo = std::min(a1, a2), ahi = std::max(a1, a2);
  double blo = std::min(b1, b2), bhi = std::max(b1, b2);
  auto in = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
  if (!in(b1, alo, ahi) && !in(b2, alo, ahi) && !in(a1, blo, bhi) && !in(a2, blo, bhi)) return false;
  double lo = std::max(alo, blo), hi = std::min(ahi, bhi);
  bool aUp = a1 <= a2, bUp = b1 <= b2;
  if (aUp == bUp) {
    r1 = lo;
    r2 = hi;
  } else {
    r1 = hi;
    r2 = lo;
  }
  return true;
}

bool IntersRect(const CRect* a, const CRect* b, CRect* out) {
  double x1, x2, y1, y2;
  if (!IntersectSegment(a->left, a->right, b->left, b->right, x1, x2)) return false;
  if (!IntersectSegment(a->top, a->bottom, b->top, b->bottom, y1, y2)) return false;
  // Written only after both axes overlap, so a false result leaves out unchanged. Rectangles that
  // merely touch give true and an empty width or height.
  if (out) {
    out->left = static_cast<LONG>(x1);
    out->right = static_cast<LONG>(x2);
    out->top = static_cast<LONG>(y1);
    out->bottom = static_cast<LONG>(y2);
  }
  return true;
}

// In all these overloads n counts elements, not bytes.
void Clear(int* a, long n) { memset(a, 0, sizeof(*a) * n); }
void Clear(long* a, long n) { memset(a, 0, sizeof(*a) * n); }
void Clear(float* a, long n) { memset(a, 0, sizeof(*a) * n); }
void Clear(double* a, long n) { memset(a, 0, sizeof(*a) * n); }
void Clear(unsigned char* a, long n) { memset(a, 0, sizeof(*a) * n); }
void Clear(void** a, long n) { memset(a, 0, sizeof(*a) * n); }
