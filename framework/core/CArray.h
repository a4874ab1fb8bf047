// Arrays that grow: the template CArray<TYPE, ARG_TYPE>, the typed pointer arrays and the named
// arrays of strings, bytes, words, double words, unsigned ints, pointers and objects.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>

#include "CollectionHelpers.h"

// Keeps the elements in one owned block, m_pData, with m_nSize of its m_nMaxSize slots in use.
// Slots from m_nSize up hold TYPE(), because Reallocate value-initializes a new block and SetSize
// resets what it cuts off, so growing within the capacity needs no clearing. A call that grows the
// array can move the elements to another block, after which earlier pointers and references into
// it are invalid.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  typedef TYPE BASE_TYPE;
  typedef ARG_TYPE BASE_ARG_TYPE;

  CArray() = default;
  CArray(const CArray& src) : CObject() { Copy(src); }
  CArray(CArray&& src) noexcept { Swap(src); }
  CArray& operator=(const CArray& src) {
    if (this != &src) Copy(src);
    return *this;
  }
  // src takes over this array's old elements, which live on until src drops them.
  CArray& operator=(CArray&& src) noexcept {
    Swap(src);
    return *this;
  }
  ~CArray() override = default;

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  INT_PTR GetUpperBound() const { return m_nSize - 1; }

  // New elements are value-initialized (zero for numbers); a negative grow-by keeps the current one.
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize < 0) AfxThrowInvalidArgException();
    if (nNewSize > m_nMaxSize) Grow(nNewSize);
    for (INT_PTR i = nNewSize; i < m_nSize; ++i) m_pData[i] = TYPE();
    m_nSize = nNewSize;
  }
  // Shrinks the block to m_nSize slots; for an empty array Reallocate(0) leaves a null pointer.
  void FreeExtra() {
    if (m_nMaxSize == m_nSize) return;
    Reallocate(m_nSize);
  }
  // Frees the block itself, unlike SetSize(0), which keeps the capacity for reuse.
  void RemoveAll() {
    m_pData.reset();
    m_nSize = m_nMaxSize = 0;
  }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_pData[Check(nIndex)]; }
  TYPE& GetAt(INT_PTR nIndex) { return m_pData[Check(nIndex)]; }
  void SetAt(INT_PTR nIndex, ulm::CollArg<ARG_TYPE> newElement) { m_pData[Check(nIndex)] = newElement; }
  const TYPE& ElementAt(INT_PTR nIndex) const { return m_pData[Check(nIndex)]; }
  TYPE& ElementAt(INT_PTR nIndex) { return m_pData[Check(nIndex)]; }
  const TYPE* GetData() const { return m_pData.get(); }
  TYPE* GetData() { return m_pData.get(); }

  void SetAtGrow(INT_PTR nIndex, ulm::CollArg<ARG_TYPE> newElement) {
    if (nIndex < 0) AfxThrowInvalidArgException();
    if (nIndex >= m_nSize) {
      TYPE copy = newElement;  // the argument may refer into this array
      SetSize(nIndex + 1);
      m_pData[nIndex] = std::move(copy);
    } else {
      m_pData[nIndex] = newElement;
    }
  }
  INT_PTR Add(ulm::CollArg<ARG_TYPE> newElement) {
    INT_PTR nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
  }
  // Returns the index of the first appended element. An array appended to itself goes through a
  // copy, since src.m_nSize would change along with m_nSize: with 3 elements the loop would run to
  // 6 and write past the end.
  INT_PTR Append(const CArray& src) {
    INT_PTR nOldSize = m_nSize;
    if (&src == this) {
      CArray copy(src);
      return Append(copy);
    }
    SetSize(m_nSize + src.m_nSize);
    for (INT_PTR i = 0; i < src.m_nSize; ++i) m_pData[nOldSize + i] = src.m_pData[i];
    return nOldSize;
  }
  void Copy(const CArray& src) {
    if (&src == this) return;
    SetSize(src.m_nSize);
    for (INT_PTR i = 0; i < src.m_nSize; ++i) m_pData[i] = src.m_pData[i];
  }

  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

  void InsertAt(INT_PTR nIndex, ulm::CollArg<ARG_TYPE> newElement, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0) AfxThrowInvalidArgException();
    if (nCount == 0) return;
    // Taken before SetSize, which may move or free the element that newElement refers to.
    TYPE copy = newElement;
    if (nIndex >= m_nSize) {
      // Inserting past the end leaves TYPE() in the gap: with 3 elements, nIndex 5 and nCount 2
      // give size 7, and slots 3 and 4 hold defaults.
      SetSize(nIndex + nCount);
    } else {
      INT_PTR nOldSize = m_nSize;
      SetSize(m_nSize + nCount);
      // Moves from the back because the ranges can overlap: with 3 elements, nIndex 1 and nCount
      // 2, slots 1 and 2 go to 3 and 4.
      std::move_backward(m_pData.get() + nIndex, m_pData.get() + nOldSize, m_pData.get() + nOldSize + nCount);
    }
    for (INT_PTR i = 0; i < nCount; ++i) m_pData[nIndex + i] = copy;
  }
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (!pNewArray || nStartIndex < 0) AfxThrowInvalidArgException();
    if (pNewArray->GetSize() == 0) return;
    // The copy lets an array be inserted into itself; the call below opens the gap filled with
    // element 0, and the loop then overwrites it.
    CArray copy(*pNewArray);
    InsertAt(nStartIndex, copy.GetAt(0), copy.GetSize());
    for (INT_PTR i = 0; i < copy.GetSize(); ++i) m_pData[nStartIndex + i] = copy.m_pData[i];
  }
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nSize) AfxThrowInvalidArgException();
    std::move(m_pData.get() + nIndex + nCount, m_pData.get() + m_nSize, m_pData.get() + nIndex);
    SetSize(m_nSize - nCount);
  }

  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD>(m_nSize));
    } else {
      DWORD n = ar.ReadCount();
      SetSize(0);
      // Grows as elements arrive, so that a damaged count cannot reserve more than the file holds.
      INT_PTR step = 4096;
      // A count of 10000 is read in blocks of 4096, 4096 and 1808.
      for (INT_PTR done = 0; done < static_cast<INT_PTR>(n); done += step) {
        INT_PTR k = std::min<INT_PTR>(step, static_cast<INT_PTR>(n) - done);
        SetSize(done + k);
        SerializeElements<TYPE>(ar, m_pData.get() + done, k);
      }
      return;
    }
    SerializeElements<TYPE>(ar, m_pData.get(), m_nSize);
  }

  void Swap(CArray& other) noexcept {
    std::swap(m_pData, other.m_pData);
    std::swap(m_nSize, other.m_nSize);
    std::swap(m_nMaxSize, other.m_nMaxSize);
    std::swap(m_nGrowBy, other.m_nGrowBy);
  }

 protected:
  // Tests against m_nSize, not the capacity, so spare slots cannot be reached by index and an
  // empty array refuses index 0.
  INT_PTR Check(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
    return nIndex;
  }
  void Grow(INT_PTR nNewSize) {
    INT_PTR nGrowBy = m_nGrowBy;
    // Without a set grow-by the step is an eighth of the size, kept within 4 to 1024: a full array
    // of 100 that needs one more slot grows to max(101, 100 + 12) = 112.
    if (nGrowBy <= 0) nGrowBy = std::min<INT_PTR>(1024, std::max<INT_PTR>(4, m_nSize / 8));
    INT_PTR nNewMax = std::max(nNewSize, m_nMaxSize + nGrowBy);
    Reallocate(nNewMax);
  }
  // nNewMax must be at least m_nSize, since that many elements are moved over. A failed allocation
  // leaves the array as it was, because m_pData is replaced last.
  void Reallocate(INT_PTR nNewMax) {
    std::unique_ptr<TYPE[]> p(nNewMax ? new TYPE[nNewMax]() : nullptr);
    for (INT_PTR i = 0; i < m_nSize; ++i) p[i] = std::move(m_pData[i]);
    m_pData = std::move(p);
    m_nMaxSize = nNewMax;
  }

  std::unique_ptr<TYPE[]> m_pData;
  INT_PTR m_nSize = 0;
  INT_PTR m_nMaxSize = 0;
  INT_PTR m_nGrowBy = 0;
};

// The named arrays.
class ULM_EXPORT CByteArray : public CArray<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
};
class ULM_EXPORT CWordArray : public CArray<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
};
class ULM_EXPORT CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
};
class ULM_EXPORT CUIntArray : public CArray<UINT, UINT> {
  DECLARE_SERIAL(CUIntArray)
};
class ULM_EXPORT CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
};
// Declared dynamic, not serial like its neighbours: a raw pointer has no stored form, which is
// also why CArchive deletes its const void* insertion.
class ULM_EXPORT CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
};
// The objects are not owned: RemoveAll leaves them alive.
class ULM_EXPORT CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
};

// An array of pointers of one type over CPtrArray or CObArray.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
  typedef typename BASE_CLASS::BASE_TYPE BASE_PTR;

 public:
  // The static cast checks nothing at run time, so a pointer stored through the base class must
  // really be a TYPE.
  TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
  // Views the slot itself as a TYPE so that it can be assigned through; this needs TYPE and
  // BASE_PTR to hold the same address for the same object.
  TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
    BASE_CLASS::InsertAt(nIndex, newElement, nCount);
  }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) {
    BASE_CLASS::InsertAt(nStartIndex, pNewArray);
  }
  TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
  const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(BASE_CLASS::GetData()); }
  TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};
