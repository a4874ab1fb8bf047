// Files and folders with the calls the system makes: current folder, existence checks, making and
// removing folders, moving, copying and deleting files, finding files by a pattern, full and
// temporary names. Every name goes through ulm::ResolvePath ('\' or '/', any case).
#pragma once

#include <mutex>
#include <string>

#include "core/wintypes.h"

#ifndef _FILETIME_
#define _FILETIME_
// 100-nanosecond intervals since 1601-01-01 (UTC).
typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;
#endif

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

typedef struct _WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATA, *PWIN32_FIND_DATA, *LPWIN32_FIND_DATA;

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

// Modes of _access.
#define ULM_F_OK 0
#define ULM_W_OK 2
#define ULM_R_OK 4

ULM_EXPORT DWORD GetCurrentDirectory(DWORD nBufferLength, LPTSTR lpBuffer);
ULM_EXPORT BOOL SetCurrentDirectory(LPCTSTR lpPathName);
ULM_EXPORT char* _getcwd(char* buffer, int maxlen);
ULM_EXPORT int _chdir(const char* dirname);
// 0 when the file or folder exists (and allows the access asked: 0 exists, 2 write, 4 read, 6 both),
// else -1.
ULM_EXPORT int _access(const char* path, int mode);
// 0 on success, -1 when the folder exists or cannot be made (one level).
ULM_EXPORT int _mkdir(const char* dirname);
ULM_EXPORT int _rmdir(const char* dirname);
ULM_EXPORT BOOL CreateDirectory(LPCTSTR lpPathName, void* lpSecurityAttributes);
ULM_EXPORT BOOL RemoveDirectory(LPCTSTR lpPathName);
ULM_EXPORT BOOL DeleteFile(LPCTSTR lpFileName);
// Fails when the target exists (as the platform does), unless MoveFileEx is asked to replace it.
ULM_EXPORT BOOL MoveFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName);
ULM_EXPORT BOOL MoveFileEx(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, DWORD dwFlags);
ULM_EXPORT BOOL CopyFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, BOOL bFailIfExists);
ULM_EXPORT DWORD GetFileAttributes(LPCTSTR lpFileName);
// Opens or creates a file as a handle (closed with CloseHandle), chiefly to give a started program
// its standard handles (CreateProcess with STARTF_USESTDHANDLES). Access GENERIC_READ and/or
// GENERIC_WRITE; disposition CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS or
// TRUNCATE_EXISTING. INVALID_HANDLE_VALUE on failure (ERROR_FILE_NOT_FOUND, ERROR_FILE_EXISTS,
// ERROR_ACCESS_DENIED ...).
ULM_EXPORT HANDLE CreateFile(LPCTSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, void* lpSecurityAttributes,
                             DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);

// Finding files: the pattern's last component may hold '*' and '?' (matched without regard to
// case; "*.*" matches every name). The entries "." and ".." of a folder are listed as the platform
// lists them.
ULM_EXPORT HANDLE FindFirstFile(LPCTSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData);
ULM_EXPORT BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData);
ULM_EXPORT BOOL FindClose(HANDLE hFindFile);

// The absolute name of a file (relative names against the current folder, "." and ".." removed);
// lpFilePart, when given, points at the name after the last separator. Returns the length, or the
// size needed (with the zero) when the buffer is too small.
ULM_EXPORT DWORD GetFullPathName(LPCTSTR lpFileName, DWORD nBufferLength, LPTSTR lpBuffer,
                                 LPTSTR* lpFilePart);
// The folder for temporary files, with a trailing '/'.
ULM_EXPORT DWORD GetTempPath(DWORD nBufferLength, LPTSTR lpBuffer);
// Makes a unique file "<prefix><hex>.tmp" in the folder (created empty when uUnique is 0) and
// returns the number used.
ULM_EXPORT UINT GetTempFileName(LPCTSTR lpPathName, LPCTSTR lpPrefixString, UINT uUnique,
                                LPTSTR lpTempFileName);

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
// Splits a file name into drive (always empty here), folder (with its trailing separator), name
// and extension (with its dot); any part may be null.
ULM_EXPORT void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
ULM_EXPORT void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);

struct stat;

namespace ulm {
// The user's configuration folder of the system ($XDG_CONFIG_HOME/ulmavet/ or ~/.config/ulmavet/),
// with a trailing '/'. Read afresh on each call, so that tests can point it elsewhere.
ULM_EXPORT std::string UserConfigFolder();
// Makes a folder and its missing parents; true when it exists afterwards.
ULM_EXPORT bool MakeFolders(const std::string& path);
// Replaces a file's contents in one step: the data go to a temporary file in the same folder, which
// then takes the file's name; the old contents stay whole if anything fails. Sets the last error.
// With durable the data reach the disk before the name is taken (an fsync). Without it an existing
// file is replaced through a standing hidden spare beside it (".name.spare"): the data are written
// over the spare's, their write to the disk is waited for (no flush of the disk's cache), and the
// two change names in one exchange, the spare keeping the contents replaced; a kill at any point
// leaves the old or the new file whole, and so does a crash of the machine (the file system's
// journal flushes the disk before it records the exchange). A new file, or a file system that
// cannot exchange names, takes a temporary whose data are sent on their way before the rename.
// written, when given, receives the new file's status as it was written. existing, when given, is
// the status of the file being replaced, just read by the caller (its permissions are kept).
ULM_EXPORT bool WriteFileAtomic(const std::string& path, const std::string& data, bool durable = true,
                                struct stat* written = nullptr, const struct stat* existing = nullptr);
// Whether name matches a pattern of '*' and '?' without regard to case.
ULM_EXPORT bool MatchPattern(const char* pattern, const char* name);

// Holds a folder locked against other writers (the threads of this process and other processes)
// while a file in it is read, changed and replaced, so that two writers never lose each other's
// changes. The folder must exist.
class ULM_EXPORT FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // The folder of a file name ("." for a name without one).
  static std::string FolderOf(const std::string& file);

 private:
  std::lock_guard<std::recursive_mutex> m_guard;
  int m_fd = -1;
};
}  // namespace ulm
