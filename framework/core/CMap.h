// Hash maps: the template CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>, the typed pointer map and the named
// maps. Iteration (GetStartPosition/GetNextAssoc) runs in the order the keys were first added, so
// the same operations always give the same order.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "CollectionHelpers.h"

// Holds each entry in two structures at once: a hash bucket chain used to find it, and a doubly
// linked list that records the order of insertion. Find searches a chain, NewAssoc adds to both
// structures and RemoveKey takes an entry out of both. Entries are allocated separately and do not
// move when the table grows, so only the chains are rebuilt. Iteration, copying and serialization
// follow the insertion list, which makes them independent of the bucket count.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 protected:
  // NewAssoc fills the members by position, so their order matters. The full hash is kept so that
  // Rehash need not compute it again and most unequal keys are rejected without comparing them.
  struct CAssoc {
    CAssoc* pNextInBucket;
    CAssoc* pPrevInOrder;
    CAssoc* pNextInOrder;
    UINT nHashValue;
    KEY key;
    VALUE value;
  };

 public:
  typedef KEY BASE_KEY;
  typedef ARG_KEY BASE_ARG_KEY;
  typedef VALUE BASE_VALUE;
  typedef ARG_VALUE BASE_ARG_VALUE;

  explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  CMap(const CMap& src) : CObject() { CopyFrom(src); }
  CMap& operator=(const CMap& src) {
    // Without this test, assigning a map to itself would clear the source before copying it.
    if (this != &src) {
      RemoveAll();
      CopyFrom(src);
    }
    return *this;
  }
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  BOOL Lookup(ulm::CollArg<ARG_KEY> key, VALUE& rValue) const {
    CAssoc* p = Find(key);
    if (!p) return FALSE;
    // rValue is written only when the key is found, so a caller can preset a default.
    rValue = p->value;
    return TRUE;
  }
  // The value of key, added with a value-initialized value when missing.
  VALUE& operator[](ulm::CollArg<ARG_KEY> key) {
    CAssoc* p = Find(key);
    // Adding a key may rebuild the table, but references to values of other entries stay valid.
    if (!p) p = NewAssoc(key);
    return p->value;
  }
  // A key that is already present keeps its place in the iteration order; just its value changes.
  void SetAt(ulm::CollArg<ARG_KEY> key, ulm::CollArg<ARG_VALUE> newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ulm::CollArg<ARG_KEY> key) {
    if (m_buckets.empty()) return FALSE;
    UINT h = HashKey<ulm::CollArg<ARG_KEY>>(key);
    // pp points to the link that leads to the entry, be it the bucket head or a predecessor's
    // pNextInBucket, so both cases are unlinked by the same assignment.
    CAssoc** pp = &m_buckets[h % m_buckets.size()];
    for (; *pp; pp = &(*pp)->pNextInBucket) {
      CAssoc* p = *pp;
      if (p->nHashValue == h && CompareElements(&p->key, &key)) {
        *pp = p->pNextInBucket;
        // The entry also leaves the insertion list; a missing neighbour means that m_pFirst or
        // m_pLast must move.
        if (p->pPrevInOrder)
          p->pPrevInOrder->pNextInOrder = p->pNextInOrder;
        else
          m_pFirst = p->pNextInOrder;
        if (p->pNextInOrder)
          p->pNextInOrder->pPrevInOrder = p->pPrevInOrder;
        else
          m_pLast = p->pPrevInOrder;
        delete p;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    CAssoc* p = m_pFirst;
    while (p) {
      CAssoc* next = p->pNextInOrder;
      delete p;
      p = next;
    }
    m_pFirst = m_pLast = nullptr;
    m_nCount = 0;
    // The table keeps its size, but its heads must be cleared because they point to freed entries.
    std::fill(m_buckets.begin(), m_buckets.end(), nullptr);
  }

  // Returns a marker rather than the first entry's address; GetNextAssoc replaces it with
  // m_pFirst. An empty map gives null, so a loop does not start.
  POSITION GetStartPosition() const { return m_nCount ? BEFORE_START_POSITION : nullptr; }
  // The key and value at rNextPosition; rNextPosition moves on (null after the last). The entry
  // just returned may be removed before the next call.
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    CAssoc* p = rNextPosition == BEFORE_START_POSITION ? m_pFirst : reinterpret_cast<CAssoc*>(rNextPosition);
    // Reached with a null position, or with the start marker if the map has been emptied since.
    if (!p) AfxThrowInvalidArgException();
    rKey = p->key;
    rValue = p->value;
    rNextPosition = reinterpret_cast<POSITION>(p->pNextInOrder);
  }

  // Chooses the number of hash buckets; the table still grows with its contents.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
    (void)bAllocNow;
    // Entries already in the map are linked into the new table. A size of 0 becomes 17, as Rehash
    // divides by the bucket count.
    Rehash(hashSize ? hashSize : 17);
  }
  UINT GetHashTableSize() const { return static_cast<UINT>(m_buckets.size()); }

  // Stores the count and then key and value pairs in insertion order, so a map loaded into an
  // empty one iterates the same way. Loading keeps existing entries and overwrites the values of
  // keys that occur in both.
  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD>(m_nCount));
      for (CAssoc* p = m_pFirst; p; p = p->pNextInOrder) {
        SerializeElements<KEY>(ar, &p->key, 1);
        SerializeElements<VALUE>(ar, &p->value, 1);
      }
    } else {
      DWORD n = ar.ReadCount();
      for (DWORD i = 0; i < n; ++i) {
        KEY key{};
        VALUE value{};
        SerializeElements<KEY>(ar, &key, 1);
        SerializeElements<VALUE>(ar, &value, 1);
        (*this)[key] = value;
      }
    }
  }

 protected:
  CAssoc* Find(ulm::CollArg<ARG_KEY> key) const {
    // Before the first insertion there may be no buckets, and the modulo below would divide by
    // zero.
    if (m_buckets.empty()) return nullptr;
    UINT h = HashKey<ulm::CollArg<ARG_KEY>>(key);
    for (CAssoc* p = m_buckets[h % m_buckets.size()]; p; p = p->pNextInBucket)
      if (p->nHashValue == h && CompareElements(&p->key, &key)) return p;
    return nullptr;
  }
  // Does not look for the key: the caller must know that it is missing, or the map would hold it
  // twice.
  CAssoc* NewAssoc(ulm::CollArg<ARG_KEY> key) {
    if (m_buckets.empty()) Rehash(17);
    // Grows at two entries per bucket on average: 17 buckets become 69 when the 35th key is added.
    // This must come before the bucket is chosen, since the index depends on the table size.
    if (static_cast<size_t>(m_nCount) >= m_buckets.size() * 2)
      Rehash(static_cast<UINT>(m_buckets.size() * 4 + 1));
    UINT h = HashKey<ulm::CollArg<ARG_KEY>>(key);
    CAssoc* p = new CAssoc{nullptr, m_pLast, nullptr, h, KEY(key), VALUE()};
    if (m_pLast)
      m_pLast->pNextInOrder = p;
    else
      m_pFirst = p;
    m_pLast = p;
    // The reference to the bucket head lets the new entry go to the front of its chain without
    // walking it.
    CAssoc*& bucket = m_buckets[h % m_buckets.size()];
    p->pNextInBucket = bucket;
    bucket = p;
    ++m_nCount;
    return p;
  }
  // Drops the old chain heads and relinks the entries from the insertion list, which itself stays
  // unchanged. nBuckets must not be 0.
  void Rehash(UINT nBuckets) {
    m_buckets.assign(nBuckets, nullptr);
    for (CAssoc* p = m_pFirst; p; p = p->pNextInOrder) {
      CAssoc*& bucket = m_buckets[p->nHashValue % nBuckets];
      p->pNextInBucket = bucket;
      bucket = p;
    }
  }
  // Expects an empty map, as both callers provide. The source's keys are already distinct, so
  // NewAssoc is called without a search, and taking over its bucket count avoids growing on the
  // way.
  void CopyFrom(const CMap& src) {
    if (!src.m_buckets.empty()) Rehash(static_cast<UINT>(src.m_buckets.size()));
    for (CAssoc* p = src.m_pFirst; p; p = p->pNextInOrder) NewAssoc(p->key)->value = p->value;
  }

  // The heads of the bucket chains; empty until the first key is added or InitHashTable is called.
  std::vector<CAssoc*> m_buckets;
  // The oldest entry, where iteration starts; m_pLast is the newest, where NewAssoc appends.
  CAssoc* m_pFirst = nullptr;
  CAssoc* m_pLast = nullptr;
  INT_PTR m_nCount = 0;
};

// The named maps.
class ULM_EXPORT CMapStringToPtr : public CMap<CString, const char*, void*, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)
 public:
  explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
// Keys and values are passed as const char* but stored as CString, so the map holds its own
// strings.
class ULM_EXPORT CMapStringToString : public CMap<CString, const char*, CString, const char*> {
  DECLARE_SERIAL(CMapStringToString)
 public:
  explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
// The objects are not owned: RemoveAll leaves them alive.
class ULM_EXPORT CMapStringToOb : public CMap<CString, const char*, CObject*, CObject*> {
  DECLARE_SERIAL(CMapStringToOb)
 public:
  explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
// The pointers are stored as they are; removing an entry does not free what they point to.
class ULM_EXPORT CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)
 public:
  explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
class ULM_EXPORT CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
  DECLARE_SERIAL(CMapWordToOb)
 public:
  explicit CMapWordToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
class ULM_EXPORT CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
 public:
  explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
class ULM_EXPORT CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
  DECLARE_DYNAMIC(CMapPtrToWord)
 public:
  explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// A map with pointer values (and keys) of given types over one of the named pointer maps.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
  typedef typename BASE_CLASS::BASE_KEY BASE_KEY;
  typedef typename BASE_CLASS::BASE_ARG_KEY BASE_ARG_KEY;
  typedef typename BASE_CLASS::BASE_VALUE BASE_VALUE;

 public:
  explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  BOOL Lookup(BASE_ARG_KEY key, VALUE& rValue) const {
    // The base map needs a variable of its own value type, so the result is fetched into v and
    // then cast.
    BASE_VALUE v{};
    if (!BASE_CLASS::Lookup(key, v)) return FALSE;
    rValue = (VALUE)v;
    return TRUE;
  }
  // Refers to the stored value itself, so assigning changes the map, and a missing key is added
  // first. VALUE must have the same representation as the base map's value.
  VALUE& operator[](BASE_ARG_KEY key) { return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key)); }
  void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
  BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    // The base call fills temporaries of the stored types, which are then cast to the caller's
    // types.
    BASE_KEY k{};
    BASE_VALUE v{};
    BASE_CLASS::GetNextAssoc(rPosition, k, v);
    rKey = (KEY)k;
    rValue = (VALUE)v;
  }
};
