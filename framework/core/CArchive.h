// Binary serialization to a file: little-endian numbers, counted strings, and object graphs with
// class tags and back-references, in the class library's archive layout.
#pragma once

#include <bit>
#include <string>
#include <unordered_map>
#include <vector>

#include "CObject.h"
#include "CString.h"
#include "Exception.h"
#include "wintypes.h"

class CFile;
class CDocument;

static_assert(std::endian::native == std::endian::little, "archives are written little-endian");

class ULM_EXPORT CArchiveException : public CException {
 public:
  enum {
    none,
    generic,
    readOnly,
    endOfFile,
    writeOnly,
    badIndex,
    badClass,
    badSchema,
    genericException = generic
  };

  explicit CArchiveException(int cause = none, const char* lpszArchiveName = nullptr);
  BOOL GetErrorMessage(char* pszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] ULM_EXPORT void AfxThrowArchiveException(int cause, const char* lpszArchiveName = nullptr);

class ULM_EXPORT CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const { return m_nBufPos >= m_nBufLen; }
  CFile* GetFile() const { return m_pFile; }
  // The schema of the object being loaded; reading it resets it to (UINT)-1.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // Raw bytes. Read answers how many it could read (fewer at the end of the file).
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  void Flush();
  void Close();
  // Drops the archive without writing what is buffered; never throws.
  void Abort();

  // Lines of text: ReadString(CString&) drops the "\n" or "\r\n"; the buffer form keeps the "\n".
  BOOL ReadString(CString& rString);
  char* ReadString(char* lpsz, UINT nMax);
  void WriteString(const char* lpsz);

  CObject* ReadObject(const CRuntimeClass* pClass);
  void WriteObject(const CObject* pOb);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  void WriteClass(const CRuntimeClass* pClassRef);
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Registers an object as already written (storing) or read (loading) so that later references
  // to it are written as back-references.
  void MapObject(const CObject* pOb);

  // Element counts of the collections: a WORD, or 0xFFFF and a DWORD.
  void WriteCount(DWORD dwCount);
  DWORD ReadCount();

  CArchive& operator<<(bool v) { return WriteByte(v ? 1 : 0); }
  CArchive& operator<<(char v) { return WriteByte(static_cast<BYTE>(v)); }
  CArchive& operator<<(signed char v) { return WriteByte(static_cast<BYTE>(v)); }
  CArchive& operator<<(unsigned char v) { return WriteByte(v); }
  CArchive& operator<<(short v) { return Put(v); }
  CArchive& operator<<(unsigned short v) { return Put(v); }
  CArchive& operator<<(int v) { return Put(v); }
  CArchive& operator<<(unsigned int v) { return Put(v); }
  // long is 64 bits here (LONGLONG); the system's 32-bit fields are LONG/DWORD/int.
  CArchive& operator<<(long v) { return Put(v); }
  CArchive& operator<<(unsigned long v) { return Put(v); }
  CArchive& operator<<(long long v) { return Put(v); }
  CArchive& operator<<(unsigned long long v) { return Put(v); }
  CArchive& operator<<(float v) { return Put(v); }
  CArchive& operator<<(double v) { return Put(v); }
  // A pointer that is neither text nor an object has no stored form (it would become a bool).
  CArchive& operator<<(const void*) = delete;

  CArchive& operator>>(bool& v) {
    v = ReadByte() != 0;
    return *this;
  }
  CArchive& operator>>(char& v) {
    v = static_cast<char>(ReadByte());
    return *this;
  }
  CArchive& operator>>(signed char& v) {
    v = static_cast<signed char>(ReadByte());
    return *this;
  }
  CArchive& operator>>(unsigned char& v) {
    v = ReadByte();
    return *this;
  }
  CArchive& operator>>(short& v) { return Get(v); }
  CArchive& operator>>(unsigned short& v) { return Get(v); }
  CArchive& operator>>(int& v) { return Get(v); }
  CArchive& operator>>(unsigned int& v) { return Get(v); }
  CArchive& operator>>(long& v) { return Get(v); }
  CArchive& operator>>(unsigned long& v) { return Get(v); }
  CArchive& operator>>(long long& v) { return Get(v); }
  CArchive& operator>>(unsigned long long& v) { return Get(v); }
  CArchive& operator>>(float& v) { return Get(v); }
  CArchive& operator>>(double& v) { return Get(v); }

  // The counted string: length below 255 in one byte; else 0xFF and a WORD; when that is 0xFFFF,
  // a DWORD follows. Then the UTF-8 bytes of the text.
  void WriteCountedString(const CString& s);
  void ReadCountedString(CString& s);

  UINT m_nObjectSchema;
  CString m_strFileName;
  CDocument* m_pDocument;

 private:
  CArchive& WriteByte(BYTE b);
  BYTE ReadByte();
  template <class T>
  CArchive& Put(T v) {
    Write(&v, sizeof v);
    return *this;
  }
  template <class T>
  CArchive& Get(T& v) {
    ReadExact(&v, sizeof v);
    return *this;
  }
  // Reads exactly n bytes or throws endOfFile.
  void ReadExact(void* p, UINT n);
  void FillBuffer();
  void CheckLoading() const;
  void CheckStoring() const;
  void WriteTag(DWORD index, bool isClass);

  CFile* m_pFile;
  UINT m_nMode;
  std::vector<BYTE> m_buf;
  UINT m_nBufPos = 0;   // next byte in the buffer
  UINT m_nBufLen = 0;   // loading: bytes in the buffer; storing: unused
  bool m_bEof = false;  // loading: the file has no more bytes
  // Storing: index of every written class and object. Loading: every read class and object by index.
  std::unordered_map<const void*, DWORD> m_storeMap;
  std::vector<void*> m_loadArray;  // index 0 is the null object
  std::vector<bool> m_loadIsClass;
  std::vector<UINT> m_loadSchema;
  DWORD m_nMapCount = 1;
};

ULM_EXPORT CArchive& operator<<(CArchive& ar, const CString& s);
ULM_EXPORT CArchive& operator>>(CArchive& ar, CString& s);
// Text given as a C string is written as a counted string too.
ULM_EXPORT CArchive& operator<<(CArchive& ar, const char* psz);
ULM_EXPORT CArchive& operator<<(CArchive& ar, const CObject* pOb);
ULM_EXPORT CArchive& operator>>(CArchive& ar, CObject*& pOb);
ULM_EXPORT CArchive& operator>>(CArchive& ar, const CObject*& pOb);

// Reading a pointer to any class derived from CObject checks the class of what is read.
template <class T>
requires(std::is_base_of_v<CObject, T> && !std::is_same_v<T, CObject>) CArchive& operator>>(CArchive& ar,
                                                                                            T*& pOb) {
  pOb = static_cast<T*>(ar.ReadObject(T::GetThisClass()));
  return ar;
}
