// A file held in memory, growing in steps; archives write to it for the clipboard and other
// in-memory transfers.
#pragma once

#include "CFile.h"

class ULM_EXPORT CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  // Works on the caller's buffer; with nGrowBytes 0 the file cannot grow beyond it.
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Hands the memory (allocated with malloc) to the caller and leaves the file empty.
  BYTE* Detach();

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override { return m_nFileSize; }
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }
  // The bytes of the file (valid until the next write).
  const BYTE* GetBufferPtr() const { return m_lpBuffer; }

 private:
  void GrowFile(size_t nNewLen);
  UINT m_nGrowBytes;
  size_t m_nPosition = 0;
  size_t m_nBufferSize = 0;
  size_t m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  bool m_bAutoDelete = true;  // the buffer is ours to free
};
