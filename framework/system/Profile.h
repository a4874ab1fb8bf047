// Profile (ini) files: "[section]" lines followed by "key=value" lines, UTF-8.
//
// Section and key names are compared without regard to case (Cyrillic too); values are trimmed and
// a value in matching quotes loses them. A missing file reads as empty. Relative file names are
// taken in the current folder, with '\' or '/' separators and any case. A write keeps the rest of
// the file (comments, order, other sections, line ends, a byte-order mark) and replaces the file in
// one step, so that no reader ever sees half of it.
#pragma once

#include "core/wintypes.h"

// The value of a key; with a null key the names of the section's keys, with a null section the
// names of the sections, as a list of zero-terminated names ended by a second zero. Returns the
// number of bytes copied without the final zero; a list cut short returns nSize - 2, a value cut
// short nSize - 1.
ULM_EXPORT DWORD GetPrivateProfileString(LPCTSTR lpAppName, LPCTSTR lpKeyName, LPCTSTR lpDefault,
                                         LPTSTR lpReturnedString, DWORD nSize, LPCTSTR lpFileName);
// The value read as a decimal number (a leading sign and "0x" hexadecimal accepted); nDefault when
// the key is missing, 0 when the value is not a number.
ULM_EXPORT UINT GetPrivateProfileInt(LPCTSTR lpAppName, LPCTSTR lpKeyName, INT nDefault, LPCTSTR lpFileName);
// The lines "key=value" of a section as a list ended by a second zero.
ULM_EXPORT DWORD GetPrivateProfileSection(LPCTSTR lpAppName, LPTSTR lpReturnedString, DWORD nSize,
                                          LPCTSTR lpFileName);
ULM_EXPORT DWORD GetPrivateProfileSectionNames(LPTSTR lpszReturnBuffer, DWORD nSize, LPCTSTR lpFileName);
// Sets a key, creating the section and the file as needed; a null value deletes the key, a null
// key deletes the whole section. Names and values with line breaks, and key names with '=', are
// refused (FALSE, ERROR_INVALID_PARAMETER): they would change other keys of the file.
ULM_EXPORT BOOL WritePrivateProfileString(LPCTSTR lpAppName, LPCTSTR lpKeyName, LPCTSTR lpString,
                                          LPCTSTR lpFileName);
// Replaces the keys of a section by a list of "key=value" lines ended by a second zero; a null list
// deletes the section.
ULM_EXPORT BOOL WritePrivateProfileSection(LPCTSTR lpAppName, LPCTSTR lpString, LPCTSTR lpFileName);

// The same on the user's own settings file (win.ini in the user's configuration folder).
ULM_EXPORT DWORD GetProfileString(LPCTSTR lpAppName, LPCTSTR lpKeyName, LPCTSTR lpDefault,
                                  LPTSTR lpReturnedString, DWORD nSize);
ULM_EXPORT UINT GetProfileInt(LPCTSTR lpAppName, LPCTSTR lpKeyName, INT nDefault);
ULM_EXPORT BOOL WriteProfileString(LPCTSTR lpAppName, LPCTSTR lpKeyName, LPCTSTR lpString);

namespace ulm {

// While one lives on a thread, the keys that thread sets with WritePrivateProfileString are held
// and written when it ends (or at Flush), with one replacement of each file: a form that remembers
// several values replaces its settings file once. A read or another change of a file writes what is
// held for it first, so the thread always reads what it wrote. A held write answers TRUE; a file
// that then refuses it (read-only) makes Flush answer false. Nested batches join the outer one.
class ULM_EXPORT ProfileWriteBatch {
 public:
  ProfileWriteBatch();
  ~ProfileWriteBatch();
  ProfileWriteBatch(const ProfileWriteBatch&) = delete;
  ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;
  bool Flush();

 private:
  bool owner_ = false;
};

}  // namespace ulm
