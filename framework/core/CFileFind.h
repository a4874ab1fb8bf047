// Lists the files of a folder that match a pattern with '*' and '?' (letters compared without
// regard to case). Files are listed by name, "." and ".." first where the pattern matches them.
#pragma once

#include <vector>

#include "CObject.h"
#include "CString.h"
#include "CTime.h"
#include "wintypes.h"

class ULM_EXPORT CFileFind : public CObject {
  DECLARE_DYNAMIC(CFileFind)
 public:
  CFileFind();
  ~CFileFind() override;

  // Starts a search ("C:\\data\\*.dat", "dir/CalcList.dat"; null means "*.*" in the current
  // folder). TRUE when at least one file matches; FindNextFile then selects the first.
  BOOL FindFile(const char* pstrName = nullptr, DWORD dwUnused = 0);
  // Selects the next file; answers whether another one follows it.
  BOOL FindNextFile();
  void Close();

  CString GetFileName() const;
  CString GetFilePath() const;
  CString GetFileTitle() const;
  CString GetFileURL() const { return "file://" + GetFilePath(); }
  CString GetRoot() const { return m_strRoot; }
  ULONGLONG GetLength() const;
  BOOL GetLastWriteTime(CTime& refTime) const;
  BOOL GetCreationTime(CTime& refTime) const;
  BOOL GetLastAccessTime(CTime& refTime) const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;
  BOOL IsReadOnly() const;
  BOOL IsHidden() const;
  BOOL IsArchived() const { return !IsDirectory(); }
  BOOL IsSystem() const { return FALSE; }
  BOOL IsNormal() const { return !IsDirectory() && !IsReadOnly() && !IsHidden(); }
  BOOL MatchesMask(DWORD dwMask) const;

 private:
  struct Entry {
    CString name;
    bool isDir;
    bool readOnly;
    ULONGLONG size;
    __time64_t mtime, ctime, atime;
  };
  const Entry* Current() const;
  CString m_strRoot;  // the folder searched, ending without a separator
  std::vector<Entry> m_entries;
  INT_PTR m_nNext = 0;      // the entry that FindNextFile selects next
  INT_PTR m_nCurrent = -1;  // the selected entry
};

// Whether a name matches a pattern with '*' and '?', without regard to case.
ULM_EXPORT BOOL UlmMatchWildcard(const char* pszPattern, const char* pszName);
