/*
 * Keeps a file's bytes in one heap block, or in a buffer lent by the caller through Attach, and
 * reads and writes them at a shared position. Write and SetLength call GrowFile before they change
 * anything, so an exception there leaves length and position as they were. m_bAutoDelete tells the
 * two kinds of buffer apart: only an owned one is reallocated or freed.
 */
#include "CMemFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes ? nGrowBytes : 1024) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(0) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
  Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  // Must run while m_bAutoDelete still describes the old buffer; it also puts the position back to
  // 0.
  Close();
  m_lpBuffer = lpBuffer;
  m_nBufferSize = nBufferSize;
  m_nGrowBytes = nGrowBytes;
  // A buffer that may not grow is a file of its size; one that may grow starts empty.
  m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
  m_bAutoDelete = false;
}

BYTE* CMemFile::Detach() {
  BYTE* p = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = true;
  return p;
}

void CMemFile::Close() {
  if (m_bAutoDelete) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = true;
}

void CMemFile::GrowFile(size_t nNewLen) {
  if (nNewLen <= m_nBufferSize) return;
  // A caller's buffer, or one that may not grow, is full.
  if (!m_bAutoDelete || m_nGrowBytes == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC);
  // Capacity rises in whole steps: from 0 with a step of 1024, a need of 1500 gives 2048.
  size_t nNew = m_nBufferSize;
  while (nNew < nNewLen) nNew += m_nGrowBytes;
  BYTE* p = static_cast<BYTE*>(std::realloc(m_lpBuffer, nNew));
  if (!p) AfxThrowMemoryException();
  // Stored only after the check, because a failed realloc leaves the old block allocated and still
  // owned here.
  m_lpBuffer = p;
  m_nBufferSize = nNew;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (m_nPosition >= m_nFileSize) return 0;
  size_t n = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  size_t end = m_nPosition + nCount;
  GrowFile(end);
  // Seek may have moved past the end: with length 10 and position 15, bytes 10 to 14 are cleared,
  // since they can hold leftovers.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = end;
  if (end > m_nFileSize) m_nFileSize = end;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  // An origin other than current or end counts from the start.
  LONGLONG base = nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                                   : (nFrom == end ? static_cast<LONGLONG>(m_nFileSize) : 0);
  LONGLONG pos = base + lOff;
  if (pos < 0) AfxThrowFileException(CFileException::badSeek, EINVAL);
  m_nPosition = static_cast<size_t>(pos);
  return static_cast<ULONGLONG>(pos);
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  GrowFile(static_cast<size_t>(dwNewLen));
  if (dwNewLen > m_nFileSize)
    std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<size_t>(dwNewLen) - m_nFileSize);
  m_nFileSize = static_cast<size_t>(dwNewLen);
  if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}
