#include "FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include "Error.h"
#include "HandleTable.h"
#include "core/Path.h"
#include "core/Utf8.h"

namespace {

std::string Resolve(LPCTSTR p) {
  return ulm::ResolvePath(p ? p : "");
}

bool IsDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ParentOf(const std::string& p) {
  size_t k = p.find_last_of('/');
  if (k == std::string::npos) return ".";
  return k == 0 ? "/" : p.substr(0, k);
}

// The error of a missing file, told apart from a missing folder on its way.
void SetNotFound(const std::string& p) {
  SetLastError(IsDir(ParentOf(p)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
}

BOOL Fail(const std::string& p) {
  if (errno == ENOENT)
    SetNotFound(p);
  else
    ulm::FailWithErrno();
  return FALSE;
}

FILETIME ToFileTime(const timespec& ts) {
  // Seconds between 1601-01-01 and 1970-01-01.
  constexpr uint64_t kEpochDiff = 11644473600ull;
  uint64_t v = (static_cast<uint64_t>(ts.tv_sec) + kEpochDiff) * 10000000ull + ts.tv_nsec / 100;
  return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}

DWORD AttributesOf(const struct stat& st, const std::string& name) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  if (!a) a = FILE_ATTRIBUTE_NORMAL;
  return a;
}

// A file marked read-only (no write permission for its owner) is not replaced or deleted.
bool IsReadOnlyFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

DWORD CopyOut(const std::string& s, DWORD n, LPTSTR buf) {
  if (!buf || s.size() + 1 > n) return static_cast<DWORD>(s.size() + 1);
  memcpy(buf, s.c_str(), s.size() + 1);
  return static_cast<DWORD>(s.size());
}

// Copies the bytes of a file into an open descriptor.
bool CopyData(int in, int out) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t off = 0; off < n;) {
      ssize_t w = write(out, buf + off, n - off);
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      off += w;
    }
  }
}

// A name for a new file beside path: unique to this process by its number and a counter, and made
// with O_EXCL, so that a name left by a process killed earlier is passed over (NextTempName).
std::string TempNameBeside(const std::string& path, unsigned attempt = 0) {
  static std::atomic<unsigned> counter{0};
  // The process number is read once; a child made by fork reads its own after the fork.
  static pid_t pid = [] {
    pthread_atfork(nullptr, nullptr, [] { pid = getpid(); });
    return getpid();
  }();
  size_t k = path.find_last_of('/');
  std::string dir = k == std::string::npos ? std::string() : path.substr(0, k + 1);
  std::string base = k == std::string::npos ? path : path.substr(k + 1);
  char tail[64];
  snprintf(tail, sizeof tail, ".%d.%u.%x.tmp", static_cast<int>(pid), counter++, attempt);
  return dir + "." + base + tail;
}

// Creates a new file beside path for writing (O_EXCL); its name goes to tmp. -1 with errno on failure.
int OpenTempBeside(const std::string& path, mode_t mode, std::string& tmp) {
  int fd = -1;
  // A name taken (left by a killed writer whose number this process now has) is passed over.
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tmp = TempNameBeside(path, attempt);
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

// A file search in progress: the matching entries, read at once and handed out in order.
class FindState : public ulm::KernelObject {
 public:
  FindState() : KernelObject(Kind::Find) {}
  std::vector<WIN32_FIND_DATA> entries;
  size_t next = 0;
};

// An open file of CreateFile: its descriptor closes with the last reference to the handle.
class FileObject : public ulm::KernelObject {
 public:
  explicit FileObject(int fd) : KernelObject(Kind::File), fd(fd) {}
  ~FileObject() override {
    if (fd >= 0) close(fd);
  }
  int fd;
};

bool HasWildcards(const std::string& s) {
  return s.find_first_of("*?") != std::string::npos;
}

bool Fill(const std::string& full, const std::string& name, WIN32_FIND_DATA* fd) {
  struct stat st;
  if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) return false;
  memset(fd, 0, sizeof *fd);
  fd->dwFileAttributes = AttributesOf(st, name);
  fd->ftCreationTime = ToFileTime(st.st_ctim);
  fd->ftLastAccessTime = ToFileTime(st.st_atim);
  fd->ftLastWriteTime = ToFileTime(st.st_mtim);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  fd->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  fd->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  size_t n = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
  while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  memcpy(fd->cFileName, name.data(), n);
  return true;
}

}  // namespace

namespace ulm {

std::string UserConfigFolder() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  if (base.back() != '/') base += '/';
  return base + "ulmavet/";
}

bool MakeFolders(const std::string& path) {
  std::string p = NormalizeSeparators(path);
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      std::string part = p.substr(0, i);
      if (!IsDir(part) && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
        FailWithErrno();
        return false;
      }
    }
  }
  return IsDir(p);
}

namespace {

// The spare beside a file: ".name.spare" in its folder.
std::string SpareBeside(const std::string& path) {
  size_t k = path.find_last_of('/');
  std::string dir = k == std::string::npos ? std::string() : path.substr(0, k + 1);
  return dir + "." + (k == std::string::npos ? path : path.substr(k + 1)) + ".spare";
}

enum class SpareResult { Replaced, Failed, NotUsed };

// Replaces an existing file's contents through its standing spare: the data are written over the
// spare's, their write to the disk is waited for, and the spare then changes names with the file
// (one exchange), so that the spare holds the contents replaced. A kill at any point leaves the old
// or the new file whole, and so does a crash of the machine, since the new data are on the disk
// before the exchange that names them can be. The spare's blocks and inode are kept from one
// replacement to the next: no inode is made or freed and no block given back, the bulk of a
// replacement through a new temporary. NotUsed where a spare cannot serve (the file system cannot
// exchange names, or the spare is not a plain file of this user's alone): the caller then writes a
// temporary.
SpareResult ReplaceThroughSpare(const std::string& path, const std::string& data, mode_t mode, struct stat* written) {
  const std::string spare = SpareBeside(path);
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = open(spare.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return SpareResult::NotUsed;
    // Writers of the file take turns at its spare.
    struct stat own, named;
    if (flock(fd, LOCK_EX) != 0 || fstat(fd, &own) != 0 || !S_ISREG(own.st_mode) || own.st_nlink != 1 ||
        own.st_uid != geteuid()) {
      close(fd);
      return SpareResult::NotUsed;
    }
    // Another writer exchanged it while this one waited: the spare is now another file.
    if (lstat(spare.c_str(), &named) != 0 || named.st_ino != own.st_ino || named.st_dev != own.st_dev) {
      close(fd);
      continue;
    }
    size_t off = 0;
    bool ok = true;
    while (ok && off < data.size()) {
      ssize_t w = pwrite(fd, data.data() + off, data.size() - off, static_cast<off_t>(off));
      if (w < 0 && errno == EINTR) continue;
      ok = w >= 0;
      if (ok) off += static_cast<size_t>(w);
    }
    ok = ok && (own.st_size == static_cast<off_t>(data.size()) || ftruncate(fd, static_cast<off_t>(data.size())) == 0);
    if (ok && (own.st_mode & 07777) != mode) ok = fchmod(fd, mode) == 0;
    // The contents are stamped just behind the clock that stamps files: any later change of the
    // file bears a later time, so a reader that keeps what was written knows it unchanged while
    // the time stays (the file alternates between two inodes, so the inode alone cannot tell).
    // A file that keeps its own time is only read again.
    if (ok) {
      timespec times[2];
      clock_gettime(CLOCK_REALTIME_COARSE, &times[1]);
      if (times[1].tv_nsec > 0) {
        --times[1].tv_nsec;
      } else {
        --times[1].tv_sec;
        times[1].tv_nsec = 999999999;
      }
      times[0].tv_sec = 0;
      times[0].tv_nsec = UTIME_OMIT;
      (void)futimens(fd, times);
    }
    ok = ok && sync_file_range(fd, 0, 0,
                               SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) == 0;
    if (ok && written && fstat(fd, written) != 0) memset(written, 0, sizeof *written);
    if (!ok) {
      ulm::FailWithErrno();
      close(fd);
      return SpareResult::Failed;
    }
    if (renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
      // The file went meanwhile: the spare takes its name.
      const bool gone = errno == ENOENT && rename(spare.c_str(), path.c_str()) == 0;
      if (!gone) {
        const bool unsupported = errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
        if (unsupported) unlink(spare.c_str());
        else ulm::FailWithErrno();
        close(fd);
        return unsupported ? SpareResult::NotUsed : SpareResult::Failed;
      }
    }
    close(fd);
    return SpareResult::Replaced;
  }
  return SpareResult::NotUsed;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& data, bool durable, struct stat* written,
                     const struct stat* existing) {
  struct stat st;
  bool exists = existing != nullptr;
  if (existing)
    st = *existing;
  else
    exists = stat(path.c_str(), &st) == 0;
  const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
  if (!durable && exists && S_ISREG(st.st_mode)) {
    const SpareResult r = ReplaceThroughSpare(path, data, mode, written);
    if (r != SpareResult::NotUsed) return r == SpareResult::Replaced;
  }
  std::string tmp;
  int fd = OpenTempBeside(path, mode, tmp);
  if (fd < 0) {
    if (errno == ENOENT)
      SetLastError(ERROR_PATH_NOT_FOUND);
    else
      FailWithErrno();
    return false;
  }
  size_t off = 0;
  while (off < data.size()) {
    ssize_t w = write(fd, data.data() + off, data.size() - off);
    if (w < 0) {
      if (errno == EINTR) continue;
      FailWithErrno();
      close(fd);
      unlink(tmp.c_str());
      return false;
    }
    off += w;
  }
  if (!durable) (void)sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  // The renamed file keeps its inode, size and modification time; it takes the replaced file's
  // permissions where the creation mask took some away.
  struct stat made;
  const bool known = fstat(fd, &made) == 0;
  if (exists && (!known || (made.st_mode & 07777) != mode)) {
    (void)!fchmod(fd, mode);
    made.st_mode = (made.st_mode & ~07777) | mode;
  }
  if (written) {
    if (known)
      *written = made;
    else
      memset(written, 0, sizeof *written);
  }
  if ((durable && fsync(fd) != 0) || close(fd) != 0) {
    FailWithErrno();
    unlink(tmp.c_str());
    return false;
  }
  if (rename(tmp.c_str(), path.c_str()) != 0) {
    FailWithErrno();
    unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool MatchPattern(const char* pattern, const char* name) {
  std::string p = utf8::Lower(pattern), n = utf8::Lower(name);
  if (p == "*.*") p = "*";
  std::u32string P, N;
  for (size_t i = 0; i < p.size();) {
    int len;
    P.push_back(utf8::Decode(p.data(), p.size(), i, &len));
    i += len;
  }
  for (size_t i = 0; i < n.size();) {
    int len;
    N.push_back(utf8::Decode(n.data(), n.size(), i, &len));
    i += len;
  }
  // Greedy matching with back-tracking to the last '*'.
  size_t pi = 0, ni = 0, star = std::u32string::npos, mark = 0;
  while (ni < N.size()) {
    if (pi < P.size() && (P[pi] == U'?' || P[pi] == N[ni])) {
      ++pi;
      ++ni;
    } else if (pi < P.size() && P[pi] == U'*') {
      star = pi++;
      mark = ni;
    } else if (star != std::u32string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < P.size() && P[pi] == U'*') ++pi;
  // "name.*" also matches "name" (the extension may be empty), as the platform matches it.
  if (pi + 2 == P.size() && P[pi] == U'.' && P[pi + 1] == U'*') return true;
  return pi == P.size();
}

}  // namespace ulm

DWORD GetCurrentDirectory(DWORD nBufferLength, LPTSTR lpBuffer) {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) {
    ulm::FailWithErrno();
    return 0;
  }
  return CopyOut(buf, nBufferLength, lpBuffer);
}

BOOL SetCurrentDirectory(LPCTSTR lpPathName) {
  std::string p = Resolve(lpPathName);
  if (p.empty() || chdir(p.c_str()) != 0) return Fail(p);
  return TRUE;
}

char* _getcwd(char* buffer, int maxlen) {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return nullptr;
  size_t n = strlen(buf);
  if (!buffer) {
    size_t size = std::max(static_cast<size_t>(maxlen > 0 ? maxlen : 0), n + 1);
    buffer = static_cast<char*>(malloc(size));
    if (!buffer) return nullptr;
  } else if (maxlen <= 0 || n + 1 > static_cast<size_t>(maxlen)) {
    errno = ERANGE;
    return nullptr;
  }
  memcpy(buffer, buf, n + 1);
  return buffer;
}

int _chdir(const char* dirname) {
  return SetCurrentDirectory(dirname) ? 0 : -1;
}

int _access(const char* path, int mode) {
  if (!path) return -1;
  std::string p = Resolve(path);
  int m = F_OK;
  if (mode & ULM_W_OK) m |= W_OK;
  if (mode & ULM_R_OK) m |= R_OK;
  return access(p.c_str(), m) == 0 ? 0 : -1;
}

int _mkdir(const char* dirname) {
  return CreateDirectory(dirname, nullptr) ? 0 : -1;
}
int _rmdir(const char* dirname) {
  return RemoveDirectory(dirname) ? 0 : -1;
}

BOOL CreateDirectory(LPCTSTR lpPathName, void*) {
  std::string p = Resolve(lpPathName);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (mkdir(p.c_str(), 0777) != 0) {
    if (errno == ENOENT)
      SetLastError(ERROR_PATH_NOT_FOUND);
    else
      ulm::FailWithErrno();
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectory(LPCTSTR lpPathName) {
  std::string p = Resolve(lpPathName);
  if (rmdir(p.c_str()) != 0) return Fail(p);
  return TRUE;
}

BOOL DeleteFile(LPCTSTR lpFileName) {
  std::string p = Resolve(lpFileName);
  struct stat st;
  if (lstat(p.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || IsReadOnlyFile(st))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(p.c_str()) != 0) return Fail(p);
  return TRUE;
}

BOOL CopyFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, BOOL bFailIfExists) {
  std::string from = Resolve(lpExistingFileName), to = Resolve(lpNewFileName);
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(from);
  struct stat st;
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat tst;
  if (stat(to.c_str(), &tst) == 0) {
    if (bFailIfExists) {
      close(in);
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
    if (IsReadOnlyFile(tst)) {
      close(in);
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (tst.st_dev == st.st_dev && tst.st_ino == st.st_ino) {
      close(in);
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
  }
  // The copy is made under a temporary name and then takes the target's name, so an existing
  // target stays whole when the copy fails.
  std::string tmp;
  int out = OpenTempBeside(to, st.st_mode & 0777, tmp);
  if (out < 0) {
    close(in);
    return Fail(to);
  }
  bool ok = CopyData(in, out);
  close(in);
  if (ok) {
    // The copy keeps the time of the last write, as the platform's copy does.
    timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
  }
  ok = close(out) == 0 && ok;
  if (ok && bFailIfExists) {
    // link() fails when the target appeared meanwhile: never overwrite in that case.
    ok = link(tmp.c_str(), to.c_str()) == 0;
    int err = errno;
    unlink(tmp.c_str());
    if (!ok) {
      SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : ulm::ErrorFromErrno(err));
      return FALSE;
    }
    return TRUE;
  }
  if (!ok || rename(tmp.c_str(), to.c_str()) != 0) {
    ulm::FailWithErrno();
    unlink(tmp.c_str());
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileEx(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, DWORD dwFlags) {
  std::string from = Resolve(lpExistingFileName);
  if (!lpNewFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string to = Resolve(lpNewFileName);
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return Fail(from);
  bool replace = dwFlags & MOVEFILE_REPLACE_EXISTING;
  struct stat tst;
  bool sameFile = lstat(to.c_str(), &tst) == 0 && tst.st_dev == st.st_dev && tst.st_ino == st.st_ino;
  if (replace && !sameFile && lstat(to.c_str(), &tst) == 0 && IsReadOnlyFile(tst)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  int r;
  if (replace || sameFile) {
    // The same file under another case of its name is renamed, not refused.
    r = rename(from.c_str(), to.c_str());
  } else {
    r = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (r != 0 && errno == EINVAL) {
      // A file system without the flag: check, then rename.
      if (lstat(to.c_str(), &tst) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
      }
      r = rename(from.c_str(), to.c_str());
    }
  }
  if (r == 0) return TRUE;
  if (errno == EEXIST || (errno == ENOTEMPTY && !replace)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (errno == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED) && S_ISREG(st.st_mode)) {
    if (!CopyFile(from.c_str(), to.c_str(), !replace)) return FALSE;
    if (unlink(from.c_str()) != 0) return ulm::FailWithErrno();
    return TRUE;
  }
  return Fail(errno == ENOENT && lstat(from.c_str(), &st) == 0 ? to : from);
}

BOOL MoveFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName) {
  return MoveFileEx(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

DWORD GetFileAttributes(LPCTSTR lpFileName) {
  std::string p = Resolve(lpFileName);
  struct stat st;
  if (stat(p.c_str(), &st) != 0) {
    Fail(p);
    return INVALID_FILE_ATTRIBUTES;
  }
  size_t k = p.find_last_of('/');
  return AttributesOf(st, k == std::string::npos ? p : p.substr(k + 1));
}

HANDLE FindFirstFile(LPCTSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
  if (!lpFileName || !*lpFileName || !lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string pattern = ulm::NormalizeSeparators(lpFileName);
  size_t k = pattern.find_last_of('/');
  std::string dir = k == std::string::npos ? std::string() : pattern.substr(0, k + 1);
  std::string mask = k == std::string::npos ? pattern : pattern.substr(k + 1);
  std::string folder = dir.empty() ? std::string(".") : ulm::ResolvePath(dir);
  auto state = std::make_shared<FindState>();
  if (!IsDir(folder)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (folder.back() != '/') folder += '/';
  if (mask.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DIR* d = opendir(folder.c_str());
  if (!d) {
    ulm::FailWithErrno();
    return INVALID_HANDLE_VALUE;
  }
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (HasWildcards(mask) ? ulm::MatchPattern(mask.c_str(), n.c_str())
                           : ulm::utf8::Lower(n) == ulm::utf8::Lower(mask))
      names.push_back(n);
  }
  closedir(d);
  // A name spelled exactly as asked comes before its other spellings.
  std::sort(names.begin(), names.end());
  if (!HasWildcards(mask)) {
    auto exact = std::find(names.begin(), names.end(), mask);
    if (exact != names.end()) std::rotate(names.begin(), exact, exact + 1);
    if (names.size() > 1) names.resize(1);
  }
  for (const std::string& n : names) {
    WIN32_FIND_DATA fd;
    if (Fill(folder + n, n, &fd)) state->entries.push_back(fd);
  }
  if (state->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *lpFindFileData = state->entries[0];
  state->next = 1;
  return ulm::AddHandle(state);
}

BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
  auto state = ulm::LookupHandleAs<FindState>(hFindFile, ulm::KernelObject::Kind::Find);
  if (!state || !lpFindFileData) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (state->next >= state->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *lpFindFileData = state->entries[state->next++];
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (!ulm::LookupHandleAs<FindState>(hFindFile, ulm::KernelObject::Kind::Find) ||
      !ulm::RemoveHandle(hFindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFullPathName(LPCTSTR lpFileName, DWORD nBufferLength, LPTSTR lpBuffer, LPTSTR* lpFilePart) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string p = ulm::ResolvePath(lpFileName);
  if (p[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) {
      ulm::FailWithErrno();
      return 0;
    }
    p = std::string(cwd) + "/" + p;
  }
  bool trailing = p.back() == '/';
  std::vector<std::string> parts;
  for (size_t i = 0; i < p.size();) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string c = p.substr(i, j - i);
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != ".") {
      parts.push_back(c);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& c : parts) out += "/" + c;
  if (out.empty() || trailing) out += "/";
  DWORD r = CopyOut(out, nBufferLength, lpBuffer);
  if (lpFilePart && lpBuffer && r < nBufferLength) {
    char* slash = strrchr(lpBuffer, '/');
    *lpFilePart = slash && slash[1] ? slash + 1 : nullptr;
  }
  return r;
}

DWORD GetTempPath(DWORD nBufferLength, LPTSTR lpBuffer) {
  const char* t = getenv("TMPDIR");
  std::string p = t && t[0] == '/' ? t : "/tmp";
  if (p.back() != '/') p += '/';
  return CopyOut(p, nBufferLength, lpBuffer);
}

UINT GetTempFileName(LPCTSTR lpPathName, LPCTSTR lpPrefixString, UINT uUnique, LPTSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string dir = Resolve(lpPathName);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::string prefix = lpPrefixString ? std::string(lpPrefixString).substr(0, 3) : std::string();
  auto build = [&](UINT n) {
    char hex[16];
    snprintf(hex, sizeof hex, "%X", n & 0xFFFFu);
    return dir + prefix + hex + ".tmp";
  };
  if (uUnique) {
    std::string name = build(uUnique);
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_INVALID_NAME);
      return 0;
    }
    strcpy(lpTempFileName, name.c_str());
    return uUnique & 0xFFFFu;
  }
  UINT start = (static_cast<UINT>(time(nullptr)) ^ static_cast<UINT>(getpid()) * 2654435761u) & 0xFFFFu;
  for (UINT i = 0; i < 0x10000u; ++i) {
    UINT n = (start + i) & 0xFFFFu;
    if (!n) continue;
    std::string name = build(n);
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_INVALID_NAME);
      return 0;
    }
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      strcpy(lpTempFileName, name.c_str());
      return n;
    }
    if (errno != EEXIST) {
      Fail(name);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  std::string p = path ? path : "";
  size_t slash = p.find_last_of("/\\");
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = p.rfind('.');
  if (dot == std::string::npos || dot < nameStart) dot = p.size();
  auto put = [](char* out, const std::string& s, size_t max) {
    if (!out) return;
    size_t n = std::min(s.size(), max - 1);
    memcpy(out, s.data(), n);
    out[n] = '\0';
  };
  put(drive, "", _MAX_DRIVE);
  put(dir, p.substr(0, nameStart), _MAX_DIR);
  put(fname, p.substr(nameStart, dot - nameStart), _MAX_FNAME);
  put(ext, p.substr(dot), _MAX_EXT);
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (!path) return;
  std::string p;
  if (drive && *drive) p += drive;
  if (dir && *dir) {
    p += dir;
    if (p.back() != '/' && p.back() != '\\') p += '/';
  }
  if (fname) p += fname;
  if (ext && *ext) {
    if (*ext != '.') p += '.';
    p += ext;
  }
  size_t n = std::min(p.size(), static_cast<size_t>(_MAX_PATH - 1));
  memcpy(path, p.data(), n);
  path[n] = '\0';
}

namespace ulm {

namespace {
std::recursive_mutex& FolderLockMutex() {
  static std::recursive_mutex m;
  return m;
}
}  // namespace

FolderLock::FolderLock(const std::string& folder) : m_guard(FolderLockMutex()) {
  m_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd >= 0) flock(m_fd, LOCK_EX);
}

FolderLock::~FolderLock() {
  if (m_fd >= 0) {
    flock(m_fd, LOCK_UN);
    close(m_fd);
  }
}

std::string FolderLock::FolderOf(const std::string& file) {
  size_t k = file.rfind('/');
  return k == std::string::npos ? "." : (k == 0 ? "/" : file.substr(0, k));
}

}  // namespace ulm

namespace ulm {
int FileDescriptorOf(HANDLE h) {
  auto f = LookupHandleAs<FileObject>(h, KernelObject::Kind::File);
  return f ? f->fd : -1;
}
}  // namespace ulm

HANDLE CreateFile(LPCTSTR lpFileName, DWORD dwDesiredAccess, DWORD, void*, DWORD dwCreationDisposition, DWORD,
                  HANDLE) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  bool read = (dwDesiredAccess & GENERIC_READ) != 0, write = (dwDesiredAccess & GENERIC_WRITE) != 0;
  int flags = O_CLOEXEC | (read && write ? O_RDWR : (write ? O_WRONLY : O_RDONLY));
  switch (dwCreationDisposition) {
    case CREATE_NEW:
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      flags |= O_TRUNC;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  std::string path = ulm::ResolvePath(lpFileName);
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    SetLastError(errno == EEXIST ? DWORD(ERROR_FILE_EXISTS) : ulm::ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return ulm::AddHandle(std::make_shared<FileObject>(fd));
}
