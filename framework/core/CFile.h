// Files: unbuffered binary files, text files read and written line by line, their status, and the
// exception that reports a failure with its cause. Names go through ulm::ResolvePath, so '\'
// separators and names in another case work.
#pragma once

#include "CObject.h"
#include "CString.h"
#include "CTime.h"
#include "Exception.h"
#include "wintypes.h"

class ULM_EXPORT CFileException : public CException {
 public:
  enum {
    none,
    generic,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
    genericException = generic
  };

  explicit CFileException(int cause = none, LONG lOsError = -1, const char* lpszArchiveName = nullptr);
  BOOL GetErrorMessage(char* pszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

  // The cause of an operating-system error code (errno).
  static int OsErrorToException(LONG lOsError);
  static int ErrnoToException(int nErrno) { return OsErrorToException(nErrno); }
  static void ThrowOsError(LONG lOsError, const char* lpszFileName = nullptr);
  static void ThrowErrno(int nErrno, const char* lpszFileName = nullptr) {
    ThrowOsError(nErrno, lpszFileName);
  }

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

[[noreturn]] ULM_EXPORT void AfxThrowFileException(int cause, LONG lOsError = -1,
                                                   const char* lpszFileName = nullptr);

struct ULM_EXPORT CFileStatus {
  CTime m_ctime;         // creation (here: last status change)
  CTime m_mtime;         // last modification
  CTime m_atime;         // last access
  ULONGLONG m_size = 0;  // bytes
  BYTE m_attribute = 0;  // CFile::Attribute flags
  BYTE m_padding = 0;
  char m_szFullName[MAX_PATH] = {};
};

// The share flags are kept between openers (in this and other processes) through advisory locks:
// a file opened with shareExclusive refuses every other open with sharingViolation, one opened with
// shareDenyWrite refuses openers that write.
class ULM_EXPORT CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum Attribute {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20
  };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
  static constexpr intptr_t hFileNull = -1;

  CFile();
  explicit CFile(intptr_t hFile);
  // Opens or throws CFileException.
  CFile(const char* lpszFileName, UINT nOpenFlags);
  ~CFile() override;

  virtual BOOL Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual ULONGLONG GetPosition() const;
  virtual void Flush();
  virtual void Close();
  // Closes without reporting errors.
  virtual void Abort();

  virtual CString GetFileName() const;
  virtual CString GetFilePath() const { return m_strFileName; }
  virtual CString GetFileTitle() const;
  virtual void SetFilePath(const char* lpszNewName) { m_strFileName = lpszNewName; }

  BOOL GetStatus(CFileStatus& rStatus) const;
  static BOOL GetStatus(const char* lpszFileName, CFileStatus& rStatus);
  // Sets the times and the read-only flag of a file; throws CFileException.
  static void SetStatus(const char* lpszFileName, const CFileStatus& status);
  static void Remove(const char* lpszFileName);
  static void Rename(const char* lpszOldName, const char* lpszNewName);

  intptr_t m_hFile;

 protected:
  [[noreturn]] void ThrowLastError() const;
  BOOL m_bCloseOnDelete;
  CString m_strFileName;
};

// A text file read and written line by line. In text mode (the default) a line feed is written
// as "\r\n", and "\r\n" is read as a line feed.
class ULM_EXPORT CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  CStdioFile();
  CStdioFile(const char* lpszFileName, UINT nOpenFlags);
  ~CStdioFile() override;

  BOOL Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  // The next line without its "\n" or "\r\n"; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);
  // At most nMax-1 bytes of the next line, keeping its "\n"; null at the end of the file.
  virtual char* ReadString(char* lpsz, UINT nMax);
  virtual void WriteString(const char* lpsz);

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetPosition() const override;
  void Flush() override;
  void Close() override;
  void Abort() override;

 private:
  int GetByte();         // next byte or -1 at the end
  void FlushWrite();     // writes the output buffer
  void DropReadAhead();  // gives unread buffered bytes back to the file position
  bool m_bText = true;
  std::string m_in;  // bytes read ahead
  size_t m_inPos = 0;
  std::string m_out;  // bytes waiting to be written
};
