// Doubly linked lists walked with POSITION: the template CList<TYPE, ARG_TYPE>, the typed pointer
// lists and the named lists of pointers, objects and strings.
#pragma once

#include <utility>

#include "CollectionHelpers.h"

// Keeps elements in separately allocated nodes, linked both ways, and hands out node addresses as
// POSITION values. Insertions go through Link and single removals through Unlink, which together
// keep the head, the tail and the count in step. A position therefore stays valid while other
// elements come and go, until its own node is removed. Access to an empty list or through a null
// position throws instead of following the pointer. The named lists fix the element type, and
// CTypedPtrList adds casts over the pointer lists without storing anything itself.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 protected:
  // The order of the members matters: the insert methods fill a node by position, as links first
  // and data last.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  typedef TYPE BASE_TYPE;
  typedef ARG_TYPE BASE_ARG_TYPE;

  // The block size is accepted but has no effect, because nodes are allocated one by one.
  explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  // The cast is needed because AddTail takes a non-const list; it just reads the source.
  CList(const CList& src) : CObject() { AddTail(const_cast<CList*>(&src)); }
  CList& operator=(const CList& src) {
    if (this != &src) {
      // The copy is built before this list is touched, so an exception while copying leaves the
      // old contents in place. After the swap the old nodes are freed with the temporary.
      CList copy(src);
      Swap(copy);
    }
    return *this;
  }
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return Checked(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return Checked(m_pNodeHead)->data; }
  TYPE& GetTail() { return Checked(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return Checked(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* p = Checked(m_pNodeHead);
    // The value has to leave the node before Unlink deletes it.
    TYPE value = std::move(p->data);
    Unlink(p);
    return value;
  }
  TYPE RemoveTail() {
    CNode* p = Checked(m_pNodeTail);
    TYPE value = std::move(p->data);
    Unlink(p);
    return value;
  }

  POSITION AddHead(ulm::CollArg<ARG_TYPE> newElement) {
    return Link(new CNode{nullptr, nullptr, TYPE(newElement)}, nullptr, m_pNodeHead);
  }
  POSITION AddTail(ulm::CollArg<ARG_TYPE> newElement) {
    return Link(new CNode{nullptr, nullptr, TYPE(newElement)}, m_pNodeTail, nullptr);
  }
  void AddHead(CList* pNewList) {
    if (!pNewList) return;
    // Walking a copy lets a list be added to itself, since the nodes put in front are not part of
    // the walk.
    CList copy(*pNewList);
    // Going from tail to head keeps the order of the added list: 1, 2 put before 3 gives 1, 2, 3.
    for (CNode* p = copy.m_pNodeTail; p; p = p->pPrev) AddHead(p->data);
  }
  void AddTail(CList* pNewList) {
    if (!pNewList) return;
    // The count is fixed before the loop, so a list 1, 2 added to itself becomes 1, 2, 1, 2 and
    // the walk stops there.
    INT_PTR n = pNewList->m_nCount;  // the list may be this one
    CNode* p = pNewList->m_pNodeHead;
    for (INT_PTR i = 0; i < n; ++i, p = p->pNext) AddTail(p->data);
  }

  void RemoveAll() {
    CNode* p = m_pNodeHead;
    while (p) {
      // The link must be read before the node that holds it is freed.
      CNode* next = p->pNext;
      delete p;
      p = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
  }

  // An empty list gives null, so a loop that runs while the position is set does not start.
  POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
  POSITION GetTailPosition() const { return Pos(m_pNodeTail); }
  // The element at rPosition; rPosition moves to the next (null after the last).
  TYPE& GetNext(POSITION& rPosition) {
    CNode* p = Node(rPosition);
    // The position moves on before the element is returned, so a caller that saved the old
    // position can pass it to RemoveAt and go on with the loop.
    rPosition = Pos(p->pNext);
    return p->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* p = Node(rPosition);
    rPosition = Pos(p->pNext);
    return p->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* p = Node(rPosition);
    rPosition = Pos(p->pPrev);
    return p->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* p = Node(rPosition);
    rPosition = Pos(p->pPrev);
    return p->data;
  }
  TYPE& GetAt(POSITION position) { return Node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION pos, ulm::CollArg<ARG_TYPE> newElement) { Node(pos)->data = newElement; }
  // The position, and references to its element, are invalid afterwards.
  void RemoveAt(POSITION position) { Unlink(Node(position)); }

  POSITION InsertBefore(POSITION position, ulm::CollArg<ARG_TYPE> newElement) {
    // A null position means the head here, and the tail in InsertAfter.
    if (!position) return AddHead(newElement);
    CNode* at = Node(position);
    return Link(new CNode{nullptr, nullptr, TYPE(newElement)}, at->pPrev, at);
  }
  POSITION InsertAfter(POSITION position, ulm::CollArg<ARG_TYPE> newElement) {
    if (!position) return AddTail(newElement);
    CNode* at = Node(position);
    return Link(new CNode{nullptr, nullptr, TYPE(newElement)}, at, at->pNext);
  }

  // The first element equal to searchValue after startAfter (from the head when null).
  POSITION Find(ulm::CollArg<ARG_TYPE> searchValue, POSITION startAfter = nullptr) const {
    // The argument is turned into a TYPE once, so that CompareElements gets two operands of the
    // same type.
    const TYPE value(searchValue);
    // The start itself is skipped, so passing the last match finds the next one.
    CNode* p = startAfter ? Node(startAfter)->pNext : m_pNodeHead;
    for (; p; p = p->pNext)
      if (CompareElements<TYPE, TYPE>(&p->data, &value)) return Pos(p);
    return nullptr;
  }
  // Walks from the head, so the cost grows with the index; an index outside 0 to count-1 gives
  // null.
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* p = m_pNodeHead;
    while (nIndex--) p = p->pNext;
    return Pos(p);
  }

  // Stores the count and then the elements from head to tail. Loading appends to what the list
  // already holds.
  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD>(m_nCount));
      for (CNode* p = m_pNodeHead; p; p = p->pNext) SerializeElements<TYPE>(ar, &p->data, 1);
    } else {
      DWORD n = ar.ReadCount();
      for (DWORD i = 0; i < n; ++i) {
        TYPE value{};
        SerializeElements<TYPE>(ar, &value, 1);
        AddTail(value);
      }
    }
  }

  // Positions follow their nodes into the other list, as no element is copied.
  void Swap(CList& other) noexcept {
    std::swap(m_pNodeHead, other.m_pNodeHead);
    std::swap(m_pNodeTail, other.m_pNodeTail);
    std::swap(m_nCount, other.m_nCount);
  }

 protected:
  static POSITION Pos(CNode* p) { return reinterpret_cast<POSITION>(p); }
  // A null or foreign position is a programming error; it is reported, not followed.
  static CNode* Node(POSITION pos) {
    // The test covers null and the start marker used by the maps. Beyond that, the caller must
    // pass a position of this list whose node still exists.
    if (!pos || pos == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    return reinterpret_cast<CNode*>(pos);
  }
  static CNode* Checked(CNode* p) {
    if (!p) AfxThrowInvalidArgException();
    return p;
  }
  // A null prev makes p the new head and a null next the new tail; in an empty list both apply.
  // The caller must pass neighbours that are adjacent.
  POSITION Link(CNode* p, CNode* prev, CNode* next) {
    p->pPrev = prev;
    p->pNext = next;
    if (prev)
      prev->pNext = p;
    else
      m_pNodeHead = p;
    if (next)
      next->pPrev = p;
    else
      m_pNodeTail = p;
    ++m_nCount;
    return Pos(p);
  }
  // Closes the gap first and then frees the node, so p must not be used after the call.
  void Unlink(CNode* p) {
    if (p->pPrev)
      p->pPrev->pNext = p->pNext;
    else
      m_pNodeHead = p->pNext;
    if (p->pNext)
      p->pNext->pPrev = p->pPrev;
    else
      m_pNodeTail = p->pPrev;
    --m_nCount;
    delete p;
  }

  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  INT_PTR m_nCount = 0;
};

// Holds bare pointers; removing an element does not free what it points to.
class ULM_EXPORT CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(INT_PTR nBlockSize = 10) : CList<void*, void*>(nBlockSize) {}
};
// The objects are not owned: RemoveAll leaves them alive.
class ULM_EXPORT CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  explicit CObList(INT_PTR nBlockSize = 10) : CList<CObject*, CObject*>(nBlockSize) {}
};
class ULM_EXPORT CStringList : public CList<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
 public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CList<CString, const CString&>(nBlockSize) {}
};

// A list of pointers of one type over CPtrList or CObList.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  // The cast reinterprets the stored pointer in place, so assigning through the reference changes
  // the list. This requires that TYPE is a pointer with the same representation and address as the
  // base list's element.
  TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
  // Declaring AddHead for one element hides the base overloads, so the form that takes a list is
  // declared again, here for lists of the same type.
  void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
  void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
  TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
  TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
  TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
  POSITION InsertBefore(POSITION position, TYPE newElement) {
    return BASE_CLASS::InsertBefore(position, newElement);
  }
  POSITION InsertAfter(POSITION position, TYPE newElement) {
    return BASE_CLASS::InsertAfter(position, newElement);
  }
  POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const {
    return BASE_CLASS::Find(searchValue, startAfter);
  }
};
