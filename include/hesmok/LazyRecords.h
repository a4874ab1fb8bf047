// Record arrays lent to the documents dialog with room for their limits, made only as far as the
// builder writes them. The room is taken at once (a large one is only reserved address space), but
// a record is constructed, and its memory touched, only when the builder is about to write it:
// the side headings' room for the default limits is 300,000 records, of which a document uses a few.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>

template <class T>
class LazyRecords {
 public:
  LazyRecords() = default;
  explicit LazyRecords(size_t capacity) { Reserve(capacity); }
  LazyRecords(const LazyRecords&) = delete;
  LazyRecords& operator=(const LazyRecords&) = delete;
  ~LazyRecords() { Release(); }

  // Room for `capacity` records, the first few made; false when it cannot be had.
  bool Reserve(size_t capacity) {
    Release();
    if (capacity == 0) return true;
    m_p = static_cast<T*>(::operator new(capacity * sizeof(T), std::nothrow));
    if (!m_p) return false;
    m_capacity = capacity;
    MakeThrough(m_p);
    return true;
  }
  // Makes the records up to and including `at` (a record of the room), a few more beside it.
  void MakeThrough(const T* at) {
    if (!m_p || at < m_p) return;
    const size_t index = static_cast<size_t>(at - m_p);
    if (index < m_made) return;
    const size_t want = std::min(m_capacity, (index / kStep + 1) * kStep);
    for (; m_made < want; ++m_made) new (m_p + m_made) T();
  }
  T* get() const { return m_p; }
  T* data() const { return m_p; }
  T& operator[](size_t i) const { return m_p[i]; }
  explicit operator bool() const { return m_p != nullptr; }
  size_t capacity() const { return m_capacity; }
  // The records made so far.
  size_t made() const { return m_made; }

 private:
  // Records made at a time: about four memory pages.
  static constexpr size_t kStep = std::max<size_t>(1, 16384 / sizeof(T));
  void Release() {
    for (size_t i = 0; i < m_made; ++i) m_p[i].~T();
    ::operator delete(m_p);
    m_p = nullptr;
    m_capacity = m_made = 0;
  }
  T* m_p = nullptr;
  size_t m_capacity = 0, m_made = 0;
};

// Makes the record `at` of a lazily made room before it is written; nothing when the records were
// lent made (no room).
template <class T>
inline void MakeRecord(LazyRecords<T>* room, const T* at) {
  if (room) room->MakeThrough(at);
}
