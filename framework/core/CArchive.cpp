/*
 * Moves bytes, strings, counts and object graphs between memory and a CFile through one buffer, in
 * one direction fixed at construction. When storing, m_nBufPos counts the bytes waiting to be
 * written; when loading, the unread bytes lie between m_nBufPos and m_nBufLen. Classes and objects
 * share one numbering, so a repeat is written as a tag holding its index. Loading rebuilds that
 * numbering in three parallel arrays, so both directions must register entries in the same order.
 * Close or the destructor settles the buffer with the file.
 */
#include "CArchive.h"

#include <algorithm>
#include <cstring>

#include "CFile.h"

namespace {
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000;
// Escape for a 32-bit tag, so 0x7FFF cannot itself be a 16-bit index.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
}  // namespace

CArchiveException::CArchiveException(int cause, const char* lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName ? lpszArchiveName : "") {}

BOOL CArchiveException::GetErrorMessage(char* pszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!pszError || !nMaxError) return FALSE;
  // Indexed by cause: the order must follow the cause numbers up to badSchema, and a new cause
  // needs its text here.
  static const char* const texts[] = {
      "No error occurred.",
      "An unexpected error occurred while reading or writing %s.",
      "Tried to write to the archive %s opened for loading.",
      "An attempt was made to read beyond the end of %s.",
      "Tried to read from the archive %s opened for storing.",
      "%s has an invalid format.",
      "%s contained an unexpected object.",
      "%s contains an incorrect schema.",
  };
  int cause = (m_cause >= 0 && m_cause <= badSchema) ? m_cause : generic;
  return ulm::FormatFileErrorText(texts[cause], m_strFileName, pszError, nMaxError);
}

// Thrown by pointer: whoever catches it and does not rethrow must call Delete.
void AfxThrowArchiveException(int cause, const char* lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_nObjectSchema(static_cast<UINT>(-1)), m_pDocument(nullptr), m_pFile(pFile), m_nMode(nMode) {
  // A zero or negative size also ends here, so the buffer has room for at least 128 bytes.
  if (nBufSize < 128) nBufSize = 128;
  m_buf.resize(static_cast<size_t>(nBufSize));
  if (pFile) m_strFileName = pFile->GetFilePath();
  // Slot 0 stands for the null object, so real entries start at index 1.
  m_loadArray.push_back(nullptr);
  m_loadIsClass.push_back(false);
  m_loadSchema.push_back(0);
}

// Errors from the final flush are swallowed here, since a destructor must not throw; a caller that
// needs to know of them calls Close itself. With bNoFlushOnDelete the buffer is dropped and the
// file left alone.
CArchive::~CArchive() {
  if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
  m_pFile = nullptr;
}

// Hands the schema out once: a second call gets -1 until another class is read.
UINT CArchive::GetObjectSchema() {
  UINT n = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return n;
}

void CArchive::CheckLoading() const {
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
}

void CArchive::CheckStoring() const {
  if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

void CArchive::FillBuffer() {
  if (m_nBufPos > 0 && m_nBufPos < m_nBufLen)
    std::memmove(m_buf.data(), m_buf.data() + m_nBufPos, m_nBufLen - m_nBufPos);
  // Clamped because the unsigned length would wrap if the position were past it.
  m_nBufLen -= std::min(m_nBufPos, m_nBufLen);
  m_nBufPos = 0;
  if (m_bEof || !m_pFile) return;
  UINT n = m_pFile->Read(m_buf.data() + m_nBufLen, static_cast<UINT>(m_buf.size()) - m_nBufLen);
  if (n == 0) m_bEof = true;
  m_nBufLen += n;
}

// Returns fewer than nMax bytes only when the file gives no more; callers that need all of them
// use ReadExact.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
  CheckLoading();
  BYTE* out = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nMax) {
    if (m_nBufPos >= m_nBufLen) {
      FillBuffer();
      if (m_nBufLen == 0) break;
    }
    UINT n = std::min(nMax - done, m_nBufLen - m_nBufPos);
    std::memcpy(out + done, m_buf.data() + m_nBufPos, n);
    m_nBufPos += n;
    done += n;
  }
  return done;
}

void CArchive::ReadExact(void* p, UINT n) {
  if (Read(p, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

BYTE CArchive::ReadByte() {
  BYTE b;
  ReadExact(&b, 1);
  return b;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  CheckStoring();
  const BYTE* in = static_cast<const BYTE*>(lpBuf);
  while (nMax > 0) {
    // A full buffer is flushed only when another byte needs room. With 128 bytes of empty buffer,
    // a write of 300 goes as 128, 128 and 44, and the last 44 stay buffered.
    if (m_nBufPos >= m_buf.size()) Flush();
    UINT n = std::min(nMax, static_cast<UINT>(m_buf.size()) - m_nBufPos);
    std::memcpy(m_buf.data() + m_nBufPos, in, n);
    m_nBufPos += n;
    in += n;
    nMax -= n;
  }
}

CArchive& CArchive::WriteByte(BYTE b) {
  Write(&b, 1);
  return *this;
}

void CArchive::Flush() {
  if (IsStoring()) {
    if (m_nBufPos > 0 && m_pFile) {
      UINT n = m_nBufPos;
      // Reset before the write, so that if it throws, a later flush does not write the same bytes
      // again.
      m_nBufPos = 0;
      m_pFile->Write(m_buf.data(), n);
    }
    m_nBufPos = 0;
  } else if (m_pFile && m_nBufPos < m_nBufLen) {
    // Gives the unread bytes back to the file so that its position follows what was read.
    m_pFile->Seek(-static_cast<LONGLONG>(m_nBufLen - m_nBufPos), CFile::current);
    // The buffer is emptied to match the new position, and the end mark is cleared because those
    // bytes can be read again. With 4096 bytes buffered and 100 used, the seek is -3996.
    m_nBufPos = m_nBufLen = 0;
    m_bEof = false;
  }
}

void CArchive::Close() {
  if (!m_pFile) return;
  // Storing: what is buffered is written. Loading: the file is left just after what was read.
  try {
    Flush();
  } catch (...) {
    // Detached even on failure, so the destructor does not try the flush a second time.
    m_pFile = nullptr;
    throw;
  }
  m_pFile = nullptr;
}

// Drops the buffer without touching the file. When loading, the file position therefore stays
// after the last block fetched, not after the last byte used.
void CArchive::Abort() {
  m_nBufPos = m_nBufLen = 0;
  m_pFile = nullptr;
}

BOOL CArchive::ReadString(CString& rString) {
  CheckLoading();
  std::string line;
  bool any = false;
  for (;;) {
    BYTE b;
    if (Read(&b, 1) != 1) break;
    any = true;
    if (b == '\n') break;
    line.push_back(static_cast<char>(b));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rString = CString(std::move(line));
  // An empty line still returns TRUE, because its newline was read; FALSE means nothing was left.
  return any ? TRUE : FALSE;
}

// Unlike the CString form, this keeps the newline in the result and stops after nMax - 1
// characters, leaving the rest of the line for the next call. It returns null when no character
// was stored.
char* CArchive::ReadString(char* lpsz, UINT nMax) {
  CheckLoading();
  if (!lpsz || nMax == 0) return nullptr;
  UINT n = 0;
  while (n + 1 < nMax) {
    BYTE b;
    if (Read(&b, 1) != 1) break;
    if (b == '\r') {
      // "\r\n" becomes "\n".
      BYTE next;
      if (Read(&next, 1) == 1) {
        if (next == '\n') {
          lpsz[n++] = '\n';
          break;
        }
        lpsz[n++] = '\r';
        if (n + 1 >= nMax) {
          // Stepping back is possible because Read has just taken this byte from the buffer, so
          // the position is at least 1.
          m_nBufPos--;  // the byte just read stays for the next call
          break;
        }
        b = next;
      }
    }
    lpsz[n++] = static_cast<char>(b);
    if (b == '\n') break;
  }
  lpsz[n] = '\0';
  return n ? lpsz : nullptr;
}

// Writes neither a length nor a terminator, so the reader needs a newline in the text or another
// way to find its end.
void CArchive::WriteString(const char* lpsz) {
  if (lpsz) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// The length counts bytes, not characters. 254 takes one byte; 300 goes as 0xFF and a 16-bit 300.
void CArchive::WriteCountedString(const CString& s) {
  DWORD n = static_cast<DWORD>(s.GetByteLength());
  if (n < 255) {
    *this << static_cast<BYTE>(n);
  } else if (n < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
  } else {
    // 0xFFFE in the 16-bit length marks wide text in this format, 0xFFFF a 32-bit length:
    // both lengths go in the 32-bit form.
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << n;
  }
  Write(s.GetString(), n);
}

void CArchive::ReadCountedString(CString& s) {
  DWORD n = ReadByte();
  if (n == 0xFF) {
    WORD w;
    *this >> w;
    n = w;
    if (w == 0xFFFF) *this >> n;
  }
  // Read in pieces so that a damaged length cannot reserve more than the file holds.
  std::string text;
  while (text.size() < n) {
    size_t chunk = std::min<size_t>(n - text.size(), 65536);
    size_t old = text.size();
    text.resize(old + chunk);
    ReadExact(text.data() + old, static_cast<UINT>(chunk));
  }
  // Assigned only once the whole text has arrived; if the file ends early, s keeps its old value.
  s = CString(std::move(text));
}

void CArchive::WriteCount(DWORD dwCount) {
  // 0xFFFF is the escape, so a count of exactly 65535 already takes the long form.
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
  } else {
    *this << static_cast<WORD>(0xFFFF) << dwCount;
  }
}

DWORD CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD n;
  *this >> n;
  return n;
}

// Class 5 becomes 0x8005 and object 5 becomes 0x0005. From 0x7FFF on, the escape word is followed
// by 32 bits with the class mark in the top bit.
void CArchive::WriteTag(DWORD index, bool isClass) {
  if (index < kBigObjectTag) {
    *this << static_cast<WORD>(isClass ? (kClassTag | index) : index);
  } else {
    *this << kBigObjectTag << (isClass ? (kBigClassTag | index) : index);
  }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  CheckStoring();
  if (!pClassRef || (pClassRef->m_wSchema & 0xFFFF) == 0xFFFF)
    AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  // The map is keyed by address, so a stored object must stay alive until storing ends; another
  // one at the same address would be written as a reference to it.
  auto it = m_storeMap.find(pClassRef);
  if (it != m_storeMap.end()) {
    WriteTag(it->second, true);
    return;
  }
  *this << kNewClassTag;
  pClassRef->Store(*this);
  // The limit keeps indexes clear of the top bit, which marks classes.
  if (m_nMapCount >= kMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
  m_storeMap[pClassRef] = m_nMapCount++;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring())
    WriteClass(pClassRef);
  else
    ReadClass(pClassRef, &m_nObjectSchema);
}

void CArchive::WriteObject(const CObject* pOb) {
  CheckStoring();
  if (!pOb) {
    *this << kNullTag;
    return;
  }
  auto it = m_storeMap.find(pOb);
  if (it != m_storeMap.end()) {
    WriteTag(it->second, false);
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  if (m_nMapCount >= kMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
  // Numbered after its class and before its contents, so a cycle back to this object becomes a
  // reference instead of endless recursion.
  m_storeMap[pOb] = m_nMapCount++;
  const_cast<CObject*>(pOb)->Serialize(*this);
}

// Gives an object an index without writing it. Storing and loading must do this at the same point,
// or later references shift.
void CArchive::MapObject(const CObject* pOb) {
  if (IsStoring()) {
    if (pOb && !m_storeMap.count(pOb)) m_storeMap[pOb] = m_nMapCount++;
  } else {
    m_loadArray.push_back(const_cast<CObject*>(pOb));
    m_loadIsClass.push_back(false);
    m_loadSchema.push_back(0);
    m_nMapCount++;
  }
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  CheckLoading();
  WORD wTag;
  *this >> wTag;
  DWORD obTag;
  if (wTag == kBigObjectTag) {
    *this >> obTag;
  } else {
    // Brings a short tag to the 32-bit form: 0x8005 becomes 0x80000005, and 0x0005 stays 5.
    obTag = (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag);
  }
  CRuntimeClass* pClassRef = nullptr;
  UINT nSchema = 0;
  // Tested before the class bit, which 0xFFFF also has set.
  if (wTag == kNewClassTag) {
    pClassRef = CRuntimeClass::Load(*this, &nSchema);
    if (!pClassRef) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    if ((pClassRef->m_wSchema & 0xFFFF) != nSchema) {
      if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
        AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
    }
    m_loadArray.push_back(pClassRef);
    m_loadIsClass.push_back(true);
    // The schema is kept per class, because later objects of that class carry only its index.
    m_loadSchema.push_back(nSchema);
    m_nMapCount++;
  } else if (obTag & kBigClassTag) {
    DWORD index = obTag & ~kBigClassTag;
    // The index comes from the file, so its range and the kind of slot are checked before the
    // untyped pointer is cast.
    if (index == 0 || index >= m_loadArray.size() || !m_loadIsClass[index])
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    pClassRef = static_cast<CRuntimeClass*>(m_loadArray[index]);
    nSchema = m_loadSchema[index];
  } else {
    // An object reference (or the null object): no class.
    if (pObTag) *pObTag = obTag;
    return nullptr;
  }
  if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
    AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  if (pSchema) *pSchema = nSchema;
  if (pObTag) *pObTag = obTag;
  return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  CheckLoading();
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
  if (!pClassRef) {
    if (obTag == 0) return nullptr;
    if (obTag >= m_loadArray.size() || m_loadIsClass[obTag])
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    CObject* pOb = static_cast<CObject*>(m_loadArray[obTag]);
    if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    return pOb;
  }
  CObject* pOb = pClassRef->CreateObject();
  if (!pOb) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  // Registered before its contents are read, so that objects inside may refer back to it.
  size_t slot = m_loadArray.size();
  m_loadArray.push_back(pOb);
  m_loadIsClass.push_back(false);
  m_loadSchema.push_back(0);
  m_nMapCount++;
  // Serialize may read nested objects, which overwrite the current schema; the outer value is put
  // back afterwards.
  UINT nSaved = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // The half-read object is not handed out and later references do not reach it. It is not
    // freed: its own reading may already have linked it to objects outside the archive.
    m_loadArray[slot] = nullptr;
    m_nObjectSchema = nSaved;
    throw;
  }
  m_nObjectSchema = nSaved;
  return pOb;
}

CArchive& operator<<(CArchive& ar, const CString& s) {
  ar.WriteCountedString(s);
  return ar;
}

CArchive& operator<<(CArchive& ar, const char* psz) {
  // A null pointer is stored as an empty string, and the two cannot be told apart on loading.
  ar.WriteCountedString(CString(psz ? psz : ""));
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& s) {
  ar.ReadCountedString(s);
  return ar;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb) {
  ar.WriteObject(pOb);
  return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb) {
  // No class is requested, so an object of any class is accepted and the caller must check its
  // type.
  pOb = ar.ReadObject(nullptr);
  return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb) {
  pOb = ar.ReadObject(nullptr);
  return ar;
}
