/*
 * Implements file objects over POSIX descriptors. CFile passes reads and writes straight to the
 * kernel, checks sharing between openers with advisory locks, and turns errno values into thrown
 * CFileException causes. CStdioFile adds a read-ahead buffer, a pending-write buffer and line-end
 * translation in text mode. Both buffers share the descriptor's one position, so pending writes go
 * out before a refill, and unread bytes are given back before a write, seek or resize.
 */
#include "CFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Path.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

// Makes a relative name absolute by text alone: in /tmp/a, "./b.txt" becomes "/tmp/a/b.txt", while
// "../b.txt" becomes "/tmp/a/../b.txt" with the dots kept. If the current directory cannot be
// read, the name comes back unchanged.
std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return path;
  std::string out = cwd;
  if (out.empty() || out.back() != '/') out.push_back('/');
  std::string rest = path;
  while (rest.rfind("./", 0) == 0) rest.erase(0, 2);
  return out + rest;
}

// The last component of a name written with either separator.
CString NamePart(const CString& path) {
  const std::string& s = path.str();
  size_t slash = s.find_last_of("/\\");
  return CString(slash == std::string::npos ? s : s.substr(slash + 1));
}

}  // namespace

// ---- CFileException ----

CFileException::CFileException(int cause, LONG lOsError, const char* lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName ? lpszArchiveName : "") {}

BOOL CFileException::GetErrorMessage(char* pszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!pszError || !nMaxError) return FALSE;
  static const char* const texts[] = {
      "No error occurred.",
      "An unexpected error occurred while accessing %s.",
      "%s was not found.",
      "%s contains an invalid path.",
      "%s could not be opened because there are too many open files.",
      "Access to %s was denied.",
      "An unsupported or invalid file handle was associated with %s.",
      "%s could not be removed because it is the current directory.",
      "%s could not be created because the directory is full.",
      "Seek failed on %s.",
      "A hardware I/O error was reported while accessing %s.",
      "A sharing violation occurred while accessing %s.",
      "A locking violation occurred while accessing %s.",
      "Disk full while accessing %s.",
      "An attempt was made to access %s past its end.",
  };
  // The cause is the index into texts, so the table must stay in the order of the enum; a cause
  // outside it gets the generic text.
  int cause = (m_cause >= 0 && m_cause <= endOfFile) ? m_cause : generic;
  return ulm::FormatFileErrorText(texts[cause], m_strFileName, pszError, nMaxError);
}

// Folds many errno values into fewer causes, so callers keep the original in m_lOsError as well.
// Open bypasses this mapping for a refused lock, which it reports as sharingViolation.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EXDEV:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EEXIST:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case EBUSY:
      return sharingViolation;
    case EWOULDBLOCK:
      return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    case EIO:
      return hardIO;
    case ESPIPE:
    case EOVERFLOW:
      return badSeek;
    case ENOTEMPTY:
      return removeCurrentDir;
    default:
      return generic;
  }
}

// Returns normally when lOsError is 0, so callers must pass the errno of a call that has just
// failed.
void CFileException::ThrowOsError(LONG lOsError, const char* lpszFileName) {
  if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// Throws a heap object by pointer; whoever catches it and does not rethrow must call Delete on it,
// as the CStdioFile destructor does.
void AfxThrowFileException(int cause, LONG lOsError, const char* lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

// ---- CFile ----

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// Wraps a descriptor without owning it: the destructor leaves it open, though an explicit Close or
// Abort still closes it.
CFile::CFile(intptr_t hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(const char* lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// Uses Abort, not Close, because Close can throw and a destructor must not.
CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

// Reports failure through the return value and pError instead of throwing. m_hFile is set at the
// very end, so a failed open leaves the object closed, and a file it held before has already been
// closed by then.
BOOL CFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_hFile != hFileNull) Abort();
  auto fail = [&](int err) {
    if (pError) {
      pError->m_cause = CFileException::OsErrorToException(err);
      pError->m_lOsError = err;
      pError->m_strFileName = lpszFileName ? lpszFileName : "";
    }
    return FALSE;
  };
  if (!lpszFileName || !*lpszFileName) return fail(ENOENT);
  std::string path = ulm::ResolvePath(lpszFileName);
  // Close-on-exec keeps the descriptor out of programs started later; an inherited copy would also
  // hold on to the lock.
  int flags = O_CLOEXEC;
  switch (nOpenFlags & 3) {
    case modeRead:
      flags |= O_RDONLY;
      break;
    case modeWrite:
      flags |= O_WRONLY;
      break;
    default:
      flags |= O_RDWR;
      break;
  }
  // The file is emptied only after the sharing check has let this open through.
  bool truncate = (nOpenFlags & modeCreate) && !(nOpenFlags & modeNoTruncate);
  if (nOpenFlags & modeCreate) flags |= O_CREAT;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(errno);
  struct stat st;
  // Opening a directory read-only succeeds on POSIX systems, so it has to be refused here.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail(EISDIR);
  }
  // Sharing between openers through advisory locks held while the file is open: exclusive and
  // deny-read hold an exclusive lock, deny-write a shared one; the other modes only check that
  // nobody holds a lock that excludes them (a writer is excluded by deny-write too).
  UINT share = nOpenFlags & 0x70;
  bool writing = (nOpenFlags & 3) != modeRead;
  int lockOp = 0;
  bool keepLock = true;
  if (share == shareExclusive || share == shareDenyRead) {
    lockOp = LOCK_EX;
  } else if (share == shareDenyWrite) {
    lockOp = LOCK_SH;
  } else {
    // A writer probes with an exclusive lock and a reader with a shared one. If another opener
    // holds the deny-write lock (LOCK_SH), a reader gets through and a writer is refused.
    lockOp = writing ? LOCK_EX : LOCK_SH;
    keepLock = false;
  }
  // LOCK_NB makes a conflict fail at once instead of waiting for the other opener to close.
  if (flock(fd, lockOp | LOCK_NB) != 0) {
    // A file system without locks opens without the check.
    if (errno == EWOULDBLOCK) {
      int err = errno;
      ::close(fd);
      // Filled in by hand because fail(EWOULDBLOCK) would report lockViolation.
      if (pError) {
        pError->m_cause = CFileException::sharingViolation;
        pError->m_lOsError = err;
        pError->m_strFileName = lpszFileName;
      }
      return FALSE;
    }
  } else if (!keepLock) {
    flock(fd, LOCK_UN);
  }
  // ftruncate needs a descriptor open for writing, so a file created with modeRead is emptied by
  // its path.
  if (truncate && ((nOpenFlags & 3) == modeRead ? ::truncate(path.c_str(), 0) : ftruncate(fd, 0)) != 0) {
    int err = errno;
    ::close(fd);
    return fail(err);
  }
  m_hFile = fd;
  m_bCloseOnDelete = TRUE;
  // Stored as an absolute path so that a later change of the current directory does not alter what
  // the name means.
  m_strFileName = AbsolutePath(path);
  return TRUE;
}

// Call it directly after the failing system call, before anything else can overwrite errno.
void CFile::ThrowLastError() const {
  int err = errno;
  AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
}

// Repeats short reads until nCount bytes have arrived, so a smaller result means the end of the
// file.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  char* p = static_cast<char*>(lpBuf);
  UINT done = 0;
  while (done < nCount) {
    ssize_t n = ::read(static_cast<int>(m_hFile), p + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowLastError();
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  const char* p = static_cast<const char*>(lpBuf);
  while (nCount > 0) {
    ssize_t n = ::write(static_cast<int>(m_hFile), p, nCount);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowLastError();
    }
    // Without this a write that makes no progress would loop forever.
    if (n == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
    p += n;
    nCount -= static_cast<UINT>(n);
  }
}

// Any nFrom other than current or end counts from the start of the file. Seeking past the end is
// allowed; the file grows when something is written there.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  int whence = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
  off_t r = ::lseek(static_cast<int>(m_hFile), static_cast<off_t>(lOff), whence);
  if (r < 0) {
    int err = errno;
    // A position before the start of the file is a bad seek, not a bad argument.
    AfxThrowFileException(err == EINVAL ? CFileException::badSeek : CFileException::OsErrorToException(err),
                          err, m_strFileName);
  }
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
  struct stat st;
  if (fstat(static_cast<int>(m_hFile), &st) != 0) ThrowLastError();
  return static_cast<ULONGLONG>(st.st_size);
}

// Leaves the file position where it is; bytes added by lengthening read as zero.
void CFile::SetLength(ULONGLONG dwNewLen) {
  if (ftruncate(static_cast<int>(m_hFile), static_cast<off_t>(dwNewLen)) != 0) ThrowLastError();
}

ULONGLONG CFile::GetPosition() const {
  off_t r = ::lseek(static_cast<int>(m_hFile), 0, SEEK_CUR);
  if (r < 0) ThrowLastError();
  return static_cast<ULONGLONG>(r);
}

// CFile has no buffer of its own, so there is nothing to hand over, and no sync to disk is done.
void CFile::Flush() {
  if (m_hFile == hFileNull) return;
}

// Clears the handle and the name before throwing, so the object counts as closed even when close
// reports an error. The name is copied first for the message.
void CFile::Close() {
  int err = 0;
  if (m_hFile != hFileNull && ::close(static_cast<int>(m_hFile)) != 0) err = errno;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  CString name = m_strFileName;
  m_strFileName.Empty();
  // On Linux the descriptor is released even when close is interrupted, so EINTR is neither
  // retried nor reported.
  if (err && err != EINTR) AfxThrowFileException(CFileException::OsErrorToException(err), err, name);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) ::close(static_cast<int>(m_hFile));
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

CString CFile::GetFileName() const {
  return NamePart(m_strFileName);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  // A dot in first place is not an extension: ".profile" stays whole, and "a.tar.gz" gives
  // "a.tar".
  return dot > 0 ? name.Left(dot) : name;
}

namespace {
void FillStatus(const struct stat& st, const std::string& fullName, CFileStatus& r) {
  r.m_ctime = CTime(static_cast<__time64_t>(st.st_ctime));
  r.m_mtime = CTime(static_cast<__time64_t>(st.st_mtime));
  r.m_atime = CTime(static_cast<__time64_t>(st.st_atime));
  r.m_size = static_cast<ULONGLONG>(st.st_size);
  r.m_attribute = 0;
  if (S_ISDIR(st.st_mode)) r.m_attribute |= CFile::directory;
  // Judged by the owner's write bit alone, whoever the current user is.
  if (!(st.st_mode & S_IWUSR)) r.m_attribute |= CFile::readOnly;
  size_t slash = fullName.find_last_of('/');
  std::string last = slash == std::string::npos ? fullName : fullName.substr(slash + 1);
  if (!last.empty() && last[0] == '.' && last != "." && last != "..") r.m_attribute |= CFile::hidden;
  // strncpy adds no terminator when it cuts a long name, hence the next line.
  std::strncpy(r.m_szFullName, fullName.c_str(), MAX_PATH - 1);
  r.m_szFullName[MAX_PATH - 1] = '\0';
}
}  // namespace

// Asks the descriptor, so it still describes the open file after its path has been renamed or
// removed.
BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  struct stat st;
  if (m_hFile == hFileNull || fstat(static_cast<int>(m_hFile), &st) != 0) return FALSE;
  FillStatus(st, m_strFileName.str(), rStatus);
  return TRUE;
}

BOOL CFile::GetStatus(const char* lpszFileName, CFileStatus& rStatus) {
  if (!lpszFileName || !*lpszFileName) return FALSE;
  std::string path = ulm::ResolvePath(lpszFileName);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return FALSE;
  FillStatus(st, AbsolutePath(path), rStatus);
  return TRUE;
}

// Applies the read-only attribute and the access and modification times; the other fields of
// status are ignored. The mode is changed first, so it stays changed if setting the times fails.
void CFile::SetStatus(const char* lpszFileName, const CFileStatus& status) {
  std::string path = ulm::ResolvePath(lpszFileName ? lpszFileName : "");
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) CFileException::ThrowOsError(errno, lpszFileName);
  mode_t mode = st.st_mode & 07777;
  // Read-only clears write permission for everyone, but lifting it gives it back to the owner
  // alone: 0664 becomes 0444, then 0644.
  mode_t want = (status.m_attribute & readOnly) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  if (want != mode && ::chmod(path.c_str(), want) != 0) CFileException::ThrowOsError(errno, lpszFileName);
  struct timespec times[2];
  // A time left at zero in status keeps the file's present one through UTIME_OMIT.
  times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
  times[0].tv_sec = times[1].tv_sec = 0;
  if (status.m_atime.GetTime() != 0) {
    times[0].tv_sec = static_cast<time_t>(status.m_atime.GetTime());
    times[0].tv_nsec = 0;
  }
  if (status.m_mtime.GetTime() != 0) {
    times[1].tv_sec = static_cast<time_t>(status.m_mtime.GetTime());
    times[1].tv_nsec = 0;
  }
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) CFileException::ThrowOsError(errno, lpszFileName);
}

void CFile::Remove(const char* lpszFileName) {
  std::string path = ulm::ResolvePath(lpszFileName ? lpszFileName : "");
  if (::unlink(path.c_str()) != 0) CFileException::ThrowOsError(errno, lpszFileName);
}

void CFile::Rename(const char* lpszOldName, const char* lpszNewName) {
  std::string from = ulm::ResolvePath(lpszOldName ? lpszOldName : "");
  std::string to = ulm::ResolvePath(lpszNewName ? lpszNewName : "");
  // Renaming never replaces an existing file.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  int err = errno;
  // The kernel or file system may not support RENAME_NOREPLACE; then the target is looked up
  // first. lstat makes a dangling symbolic link count as existing, and a file may be renamed to
  // its own name.
  if (err == EINVAL || err == ENOSYS) {
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0 && from != to) CFileException::ThrowOsError(EEXIST, lpszOldName);
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    err = errno;
  }
  CFileException::ThrowOsError(err, lpszOldName);
}

// ---- CStdioFile ----

CStdioFile::CStdioFile() = default;

CStdioFile::CStdioFile(const char* lpszFileName, UINT nOpenFlags) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// Has to close here, because the base destructor knows nothing of the pending writes and would
// drop them. A failure is swallowed, since a destructor must not throw.
CStdioFile::~CStdioFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

BOOL CStdioFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_in.clear();
  m_inPos = 0;
  m_out.clear();
  // Text mode is the default; typeBinary turns it off. CFile has no use for either flag, so both
  // are masked out below.
  m_bText = !(nOpenFlags & typeBinary);
  return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

void CStdioFile::FlushWrite() {
  if (m_out.empty()) return;
  std::string out;
  // Emptied before writing, so that bytes whose write failed are not sent again by a later flush
  // or Close.
  out.swap(m_out);
  CFile::Write(out.data(), static_cast<UINT>(out.size()));
}

// Brings the descriptor back to where the caller has read to: with 8192 bytes buffered and 100
// used, it seeks back 8092.
void CStdioFile::DropReadAhead() {
  if (m_inPos < m_in.size()) {
    off_t back = static_cast<off_t>(m_in.size() - m_inPos);
    ::lseek(static_cast<int>(m_hFile), -back, SEEK_CUR);
  }
  m_in.clear();
  m_inPos = 0;
}

// Returns 0 to 255, or -1 at the end of the file; the unsigned cast keeps a 0xFF byte from looking
// like the end. Pending writes go out before a refill so that reading continues after them.
int CStdioFile::GetByte() {
  if (m_inPos >= m_in.size()) {
    FlushWrite();
    m_in.resize(8192);
    UINT n = CFile::Read(m_in.data(), static_cast<UINT>(m_in.size()));
    m_in.resize(n);
    m_inPos = 0;
    if (n == 0) return -1;
  }
  return static_cast<unsigned char>(m_in[m_inPos++]);
}

// FALSE means that no byte was left. An empty line, or a last line without "\n", still returns
// TRUE. A "\r" before the line end is dropped in binary mode too.
BOOL CStdioFile::ReadString(CString& rString) {
  std::string line;
  int c = GetByte();
  if (c < 0) {
    rString.Empty();
    return FALSE;
  }
  while (c >= 0 && c != '\n') {
    line.push_back(static_cast<char>(c));
    c = GetByte();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rString = CString(std::move(line));
  return TRUE;
}

// Stores at most nMax - 1 characters and a terminator; the rest of a longer line comes with the
// next call. In text mode "ab\r\n" gives "ab\n".
char* CStdioFile::ReadString(char* lpsz, UINT nMax) {
  if (!lpsz || nMax == 0) return nullptr;
  UINT n = 0;
  while (n + 1 < nMax) {
    int c = GetByte();
    if (c < 0) break;
    if (c == '\r' && m_bText) {
      int next = GetByte();
      if (next == '\n') {
        c = '\n';
      } else if (next >= 0) {
        // GetByte has just advanced m_inPos, even after a refill, so it is at least 1 here.
        m_inPos--;  // not part of a line end: read it next time
      }
    }
    lpsz[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  lpsz[n] = '\0';
  return n ? lpsz : nullptr;
}

void CStdioFile::WriteString(const char* lpsz) {
  if (lpsz) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// Counts bytes after translation: in text mode the four bytes "a\r\nb" are returned as three.
UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  char* p = static_cast<char*>(lpBuf);
  UINT n = 0;
  while (n < nCount) {
    int c = GetByte();
    if (c < 0) break;
    if (c == '\r' && m_bText) {
      int next = GetByte();
      if (next == '\n')
        c = '\n';
      else if (next >= 0)
        m_inPos--;
    }
    p[n++] = static_cast<char>(c);
  }
  return n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  // The new bytes must land at the caller's position, not after the read-ahead.
  DropReadAhead();
  const char* p = static_cast<const char*>(lpBuf);
  if (!m_bText) {
    m_out.append(p, nCount);
  } else {
    for (UINT i = 0; i < nCount; ++i) {
      // Text mode stores "a\nb" as the four bytes "a\r\nb".
      if (p[i] == '\n') m_out.push_back('\r');
      m_out.push_back(p[i]);
    }
  }
  if (m_out.size() >= 65536) FlushWrite();
}

// Both buffers are settled first so that a relative seek starts from the caller's position.
// Offsets count bytes in the file, including each stored "\r".
ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  FlushWrite();
  DropReadAhead();
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetLength() const {
  // The system's length lacks pending bytes, so they are written first, even from this const
  // method.
  const_cast<CStdioFile*>(this)->FlushWrite();
  return CFile::GetLength();
}

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
  FlushWrite();
  DropReadAhead();
  CFile::SetLength(dwNewLen);
}

ULONGLONG CStdioFile::GetPosition() const {
  // After 10 bytes of a first 8192-byte fill this is 8192 + 0 - 8182 = 10.
  return CFile::GetPosition() + m_out.size() - (m_in.size() - m_inPos);
}

void CStdioFile::Flush() {
  FlushWrite();
}

// If the last flush fails, the descriptor is still closed through Abort and the error is passed
// on.
void CStdioFile::Close() {
  try {
    FlushWrite();
  } catch (...) {
    m_out.clear();
    CFile::Abort();
    throw;
  }
  m_in.clear();
  m_inPos = 0;
  CFile::Close();
}

// Discards pending writes, unlike Close.
void CStdioFile::Abort() {
  m_out.clear();
  m_in.clear();
  m_inPos = 0;
  CFile::Abort();
}
